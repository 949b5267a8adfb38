// The results page's private folder on Windows: "Mapovnik" in the user's
// local application data (%LOCALAPPDATA%), which the system opens to that
// user alone; a real folder there, never a link or a junction to elsewhere.
// Where it cannot be had, the run's own folder in the user's temporary
// folder.
#include "results/ResultsPage.h"

#include "base/Error.h"
#include "base/FileWrite.h"
#include "base/SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace mapovnik {

namespace {

QString ownFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        throw base::Error(QStringLiteral("Složku pro výsledky nelze najít: systém neříká, kde má uživatel svá data."));
    const QString folder = QDir(base).filePath(QStringLiteral("Mapovnik"));
    base::createFolders(folder);
    const QFileInfo info(folder);
    if (info.isSymLink() || info.isJunction())
        throw base::Error(QStringLiteral("Složku pro výsledky %1 nelze použít: je to odkaz, ne složka.")
                        .arg(base::quotedPath(folder)));
    if (!info.isDir())
        throw base::Error(QStringLiteral("Složku pro výsledky %1 nelze použít: není to složka.")
                        .arg(base::quotedPath(folder)));
    return folder + QLatin1Char('/');
}

} // namespace

QString TempFolder()
{
    try {
        return ownFolder();
    } catch (const base::Error &) {
        // The user's temporary folder is the user's alone as well.
        const QString fresh = fallbackFolder();
        if (fresh.isEmpty())
            throw;
        return fresh;
    }
}

} // namespace mapovnik
