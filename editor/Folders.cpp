/*
 * Finds and compares content folders, and copies one into an empty folder as the start of a new
 * deck. A copy first checks the target, then makes it, then copies file by file, with the base
 * helpers throwing on failure.
 */
#include "editor/Folders.h"

#include "base/Error.h"
#include "base/FileWrite.h"
#include "content/ContentFiles.h"
#include "content/ContentRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace mapovnik::editor {

namespace {

void copyFile(const QString &from, const QString &to)
{
    base::createFolders(QFileInfo(to).path());
    // Checked to the last byte: a full disk leaves no half-copied file.
    base::copyFileSafely(from, to);
}

} // namespace

QString shippedContentFolder()
{
    return content::ContentRoot::shippedFolder();
}

bool sameFolder(const QString &a, const QString &b)
{
    // Canonical paths resolve links and dots, but are empty for a path that does not exist;
    // without the check two missing folders would count as the same.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void copyContentFolder(const QString &from, const QString &to)
{
    const QDir target(to);
    if (target.exists() && !target.isEmpty())
        throw base::Error(QStringLiteral("Složka %1 není prázdná. Nový balíček potřebuje prázdnou složku.")
                        .arg(QDir::toNativeSeparators(to)));
    base::createFolders(to);
    const QDir source(from);
    for (const QString &sub : {QStringLiteral("img"), QStringLiteral("obj"), QStringLiteral("snd"), QStringLiteral("help")}) {
        QDirIterator it(source.filePath(sub), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The path relative to the source keeps the subfolders: obj/a/b.jpg lands in
            // obj/a/b.jpg of the target.
            copyFile(file, target.filePath(source.relativeFilePath(file)));
        }
    }
}

QString gameProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mapovnik" MAPOVNIK_EXECUTABLE_SUFFIX));
}

} // namespace mapovnik::editor
