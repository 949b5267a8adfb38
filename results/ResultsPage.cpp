#include "results/ResultsPage.h"

#include "base/Error.h"
#include "base/FileWrite.h"
#include "base/Plural.h"
#include "base/SystemError.h"
#include "content/ContentFiles.h"
#include "formats/Codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <cstdio>

namespace mapovnik {

namespace {

const QString PageFileName = QStringLiteral("0.htm");

// The pages this run wrote and the folder of its own, all removed when the
// program ends (static objects go after main() returns, also when a signal
// of the system ended the event loop).
struct RunFolders
{
    std::unique_ptr<QTemporaryDir> fallback;
    QString fallbackParent;
    QString lastPage;

    ~RunFolders()
    {
        if (!lastPage.isEmpty()) {
            QFile::remove(lastPage);
            // Only once empty: another program's page may lie there.
            QDir().rmdir(QFileInfo(lastPage).path());
        }
        // The folder of this run goes with what is in it (QTemporaryDir).
    }
};

RunFolders &runFolders()
{
    static RunFolders folders;
    return folders;
}

QStringList gradeRows(int score, int bestScore)
{
    const QString open = QStringLiteral("<tr><td align=\"center\"><font size=\"4\">");
    const QString close = QStringLiteral("</font></td></tr>");
    if (score == 0)
        return {open + QStringLiteral("Bohužel jsi nezískal žádný bod.") + close,
                open + QStringLiteral("Nevzdávej se a zkus to znovu.") + close};
    if (score == bestScore)
        return {open + QStringLiteral("Získáváš plný počet bodů - %1.").arg(bestScore) + close,
                open + QStringLiteral("Gratuluji!") + close};
    return {open + QStringLiteral("Získáváš ")
            + base::czechCount(score, QStringLiteral("bod"), QStringLiteral("body"), QStringLiteral("bodů"))
            + QLatin1Char('.') + close};
}

} // namespace

// Counts whole code points, and dropped ones do not use up the limit. Cleaning a clean name
// returns it unchanged; the name field's textChanged handler relies on this, since its own setText
// calls the handler again and only an equal text ends the cycle.
QString cleanPlayerName(const QString &name)
{
    QString clean;
    int characters = 0;
    for (qsizetype i = 0; i < name.size() && characters < MaxNameLength; ++i) {
        char32_t c = name[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c)) {
            // Half of a surrogate pair is no character, so it is dropped without being counted.
            if (i + 1 >= name.size() || !QChar::isLowSurrogate(name[i + 1].unicode()))
                continue;
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            units = 2;
        } else if (QChar::isLowSurrogate(c)) {
            continue;
        }
        const bool control = QChar::category(c) == QChar::Other_Control;
        // Invisible direction controls and marks, which could reorder the text shown around the
        // name.
        const bool bidi = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
                          || c == 0x200E || c == 0x200F || c == 0x061C;
        if (!control && !bidi) {
            clean += name.sliced(i, units);
            ++characters;
        }
        // The loop adds one itself, so a pair at index 4 moves i to 5 here and the next round
        // starts at 6.
        i += units - 1;
    }
    return clean;
}

QByteArray resultsPageBytes(const QString &name, int score, int pictureNumber,
                            const QString &contentFolder, int bestScore, const QString &deckTitle,
                            const QDate &day)
{
    const QString emptyRow = QStringLiteral("<tr><td align=\"center\">&nbsp;</td></tr>");
    QStringList lines = {
        QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=windows-1250\"></head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<table border=\"0\" align=\"center\">"),
        QStringLiteral("<tr><td align=\"center\"><font size=\"4\">Mapovnik</font></td></tr>"),
    };
    if (!deckTitle.trimmed().isEmpty()) {
        // "Evropa, 3. 1. 2027", as Czech writes a date.
        QString line = deckTitle.trimmed().toHtmlEscaped();
        if (day.isValid())
            line += QStringLiteral(", %1. %2. %3").arg(day.day()).arg(day.month()).arg(day.year());
        lines += QStringLiteral("<tr><td align=\"center\"><font size=\"4\">") + line + QStringLiteral("</font></td></tr>");
    }
    lines += {
        QStringLiteral("<tr><td align=\"center\"><font size=\"6\"><b>") + name.toHtmlEscaped()
            + QStringLiteral("</b></font></td></tr>"),
        emptyRow,
        QStringLiteral("<tr><td align=\"center\"><img src=\"")
            + QString(contentFolder + content::resultPictureFile(pictureNumber)).toHtmlEscaped()
            + QStringLiteral("\"></td></tr>"),
        emptyRow,
    };
    lines += gradeRows(score, bestScore);
    lines += QStringLiteral("</table></body></html>");

    QByteArray bytes;
    for (const QString &line : std::as_const(lines))
        bytes += formats::codepage::encodeForHtml(line) + "\r\n";
    return bytes;
}

QString fallbackFolder()
{
    RunFolders &folders = runFolders();
    const QString parent = QDir::tempPath();
    if (!folders.fallback || !folders.fallback->isValid() || folders.fallbackParent != parent
        || !QFileInfo(folders.fallback->path()).isDir()) {
        // A name nobody can have taken, made open to this user alone
        // (mkdtemp on POSIX).
        auto fresh = std::make_unique<QTemporaryDir>(QDir(parent).filePath(QStringLiteral("mapovnik-XXXXXX")));
        if (!fresh->isValid())
            return {};
        folders.fallback = std::move(fresh);
        folders.fallbackParent = parent;
    }
    return folders.fallback->path() + QLatin1Char('/');
}

QString writeResultsPageBytes(const QByteArray &bytes)
{
    // A new file beside the old one, checked, flushed and renamed over it: a
    // link planted at the page's name is replaced, never followed, and a
    // failed write (a full disk) leaves the earlier page whole.
    QString target;
    try {
        target = TempFolder() + PageFileName;
        base::writeFileSafely(target, bytes, 0600);
    } catch (const base::Error &first) {
        const QString folder = fallbackFolder();
        if (folder.isEmpty() || target.startsWith(folder))
            throw;
        target = folder + PageFileName;
        try {
            base::writeFileSafely(target, bytes, 0600);
        } catch (const base::Error &) {
            // The reason told is that of the folder the page belongs in.
            throw first;
        }
    }
    RunFolders &folders = runFolders();
    if (!folders.lastPage.isEmpty() && folders.lastPage != target)
        QFile::remove(folders.lastPage);
    folders.lastPage = target;
    return target;
}

} // namespace mapovnik
