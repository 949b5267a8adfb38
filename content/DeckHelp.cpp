/*
 * Makes the help page and result pictures of a deck that brings its own content. The page is a
 * template from the program's resources, filled in as Unicode text and encoded only at the end.
 * The pictures come back as member names paired with source files; their bytes are not read here.
 */
#include "content/DeckHelp.h"

#include "base/Error.h"
#include "content/ContentFiles.h"
#include "content/Deck.h"
#include "formats/Codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mapovnik::content {

QByteArray deckHelpPageBytes(const DeckInfo &info)
{
    QFile file(QStringLiteral(":/help/deck-help.htm"));
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("Šablona nápovědy chybí v programu."));
    QString page = QString::fromUtf8(file.readAll());
    const QString title = info.title.trimmed().isEmpty() ? QStringLiteral("Kvarteto") : info.title.trimmed();
    QString text;
    // Blank lines make no paragraph: "a\n\n b " gives two, "a" and "b". The text is escaped before
    // the tags go round it.
    for (const QString &paragraph : info.description.split(u'\n', Qt::SkipEmptyParts))
        if (!paragraph.trimmed().isEmpty())
            text += QStringLiteral("<p>") + paragraph.trimmed().toHtmlEscaped() + QStringLiteral("</p>\n");
    const QString subtitle = info.subtitle.trimmed().isEmpty()
                                 ? QString()
                                 : QStringLiteral("<p class=\"subtitle\">") + info.subtitle.trimmed().toHtmlEscaped()
                                       + QStringLiteral("</p>");
    page.replace(QStringLiteral("@TITLE@"), title.toHtmlEscaped());
    page.replace(QStringLiteral("@SUBTITLE@"), subtitle);
    page.replace(QStringLiteral("@TEXT@"), text);
    // CR LF, as every text file of the content folder.
    if (page.endsWith(u'\n'))
        page.chop(1);
    // With the last line break chopped off, split() yields no empty final piece, which would add a
    // blank line.
    QByteArray bytes;
    for (const QString &line : page.split(u'\n'))
        bytes += formats::codepage::encodeForHtml(line) + "\r\n";
    return bytes;
}

QList<DeckMember> deckResultPictures(const QString &folder, const QList<Quartet> &quartets)
{
    QStringList pictures;
    for (const Quartet &quartet : quartets) {
        const QString name = quartet.Pictures[0];
        // Repeats are dropped so that the spread below counts different pictures.
        if (!name.isEmpty() && isSafePictureName(name) && !pictures.contains(name)
            && QFileInfo(QDir(folder).filePath(pictureFile(name))).isFile())
            pictures.append(name);
    }
    QList<DeckMember> members;
    if (pictures.isEmpty())
        return members;
    for (int n = 1; n <= ResultPictureCount; ++n) {
        // Rounding down keeps the index below pictures.size(). For ten results, 25 pictures give
        // 0, 2, 5, 7 up to 22; 3 pictures give 0 four times, then 1 and 2 three times each.
        const qsizetype at = (qsizetype(n - 1) * pictures.size()) / ResultPictureCount;
        members.append({resultPictureFile(n), QDir(folder).filePath(pictureFile(pictures[at]))});
    }
    return members;
}

} // namespace mapovnik::content
