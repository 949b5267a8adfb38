#include "editor/CsvImport.h"

#include "content/ContentRead.h"
#include "content/CsvTable.h"
#include "content/Spreadsheet.h"
#include "content/Error.h"
#include "content/Plural.h"
#include "editor/DeckDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace mapovnik::editor {

namespace {

const QStringList PictureExtensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                    QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("webp"),
                                    QStringLiteral("svg")};

// Where a cell's picture file would be: in the spreadsheet's folder or
// below it, never an absolute path or one that climbs out with "..". A
// table shared by a colleague must not reach into the teacher's files.
struct PictureLookup
{
    QString path;    // the file, when found
    QString problem; // why the cell names no usable picture, when not found
};

bool insideFolder(const QString &path, const QString &canonicalFolder)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && !canonicalFolder.isEmpty()
        && canonical.startsWith(canonicalFolder + u'/');
}

PictureLookup pictureFileFor(const QDir &beside, const QString &cell)
{
    const QString name = cell.trimmed();
    if (name.isEmpty())
        return {};
    const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(name));
    if (QDir::isAbsolutePath(cleaned) || cleaned == u".." || cleaned.startsWith(QStringLiteral("../"))
        || name.startsWith(u'~') || name.contains(QStringLiteral(":/")))
        return {{}, QStringLiteral("obrázek „%1“ není ve složce tabulky; obrázky musí být ve stejné složce "
                                   "jako tabulka nebo v její podsložce").arg(name)};
    const QString folder = QFileInfo(beside.path()).canonicalFilePath();
    const QString direct = beside.filePath(cleaned);
    QStringList candidates{direct};
    // Named without its extension, as in the deck.
    for (const QString &extension : PictureExtensions)
        for (const QString &e : {extension, extension.toUpper()})
            candidates << direct + u'.' + e;
    for (const QString &path : std::as_const(candidates)) {
        if (!QFileInfo(path).isFile())
            continue;
        if (!insideFolder(path, folder))
            return {{}, QStringLiteral("obrázek „%1“ odkazuje mimo složku tabulky").arg(name)};
        return {path, {}};
    }
    return {{}, QStringLiteral("obrázek „%1“ vedle tabulky není").arg(name)};
}

} // namespace

bool isHeaderRow(const QStringList &cells)
{
    // Words teachers head their columns with, without diacritics.
    static const QStringList words{
        QStringLiteral("obrazek"), QStringLiteral("obrazky"), QStringLiteral("obr."), QStringLiteral("popisek"),
        QStringLiteral("popis"), QStringLiteral("nazev"), QStringLiteral("dvojice"), QStringLiteral("par"),
        QStringLiteral("spravn"), QStringLiteral("spatn"), QStringLiteral("kandidat"), QStringLiteral("odpoved"),
        QStringLiteral("foto"), QStringLiteral("soubor"), QStringLiteral("picture"), QStringLiteral("image"),
        QStringLiteral("caption"), QStringLiteral("answer")};
    bool worded = false;
    for (const QString &cell : cells) {
        QString plain;
        for (const QChar c : cell.trimmed().toLower().normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                plain += c;
        // A picture file name is data, whatever it is called.
        const qsizetype dot = plain.lastIndexOf(u'.');
        if (dot > 0 && PictureExtensions.contains(plain.mid(dot + 1)))
            return false;
        const QStringList cellWords = plain.split(QRegularExpression(QStringLiteral("[^a-z0-9.]+")), Qt::SkipEmptyParts);
        for (const QString &word : cellWords)
            for (const QString &header : words)
                worded |= word.startsWith(header);
    }
    return worded;
}

QString ImportProblem::toString() const
{
    QString where;
    if (row > 0)
        where = QStringLiteral("řádek %1").arg(row);
    if (column > 0)
        where += QStringLiteral(", sloupec %1").arg(column);
    return where.isEmpty() ? message : where + QStringLiteral(": ") + message;
}

ImportResult importSpreadsheet(const QString &csvPath, DeckDocument &document)
{
    const QString shown = QDir::toNativeSeparators(csvPath);
    const bool spreadsheet = content::isSpreadsheetFile(csvPath);
    content::ReadResult read =
        content::readRegularFile(csvPath, spreadsheet ? content::MaxSpreadsheetBytes : content::MaxTableBytes);
    const QString kept = QStringLiteral("\nBalíček zůstal beze změny.");
    switch (read.status) {
    case content::ReadStatus::Ok:
        break;
    case content::ReadStatus::Missing:
    case content::ReadStatus::NotRegular:
        throw Error(QStringLiteral("Tabulka %1 neexistuje nebo není soubor.").arg(shown) + kept);
    case content::ReadStatus::TooLarge:
        throw Error(QStringLiteral("Tabulka %1 je příliš velká: %2.").arg(shown, read.reason) + kept);
    case content::ReadStatus::Failed:
        throw Error(QStringLiteral("Tabulku %1 nejde otevřít: %2").arg(shown, read.reason) + kept);
    }
    content::Table table;
    try {
        table = spreadsheet ? content::readSpreadsheet(read.bytes) : content::readTable(read.bytes);
    } catch (const Error &error) {
        throw Error(QStringLiteral("Tabulka %1: %2").arg(shown, error.message()) + kept);
    }

    ImportResult result;
    if (table.encoding == u"windows-1250")
        result.problems << ImportProblem{0, 0, QStringLiteral("tabulka je uložená ve starším kódování Windows; zkontrolujte, "
                                                            "že se písmena s háčky a čárkami načetla správně")};

    const QDir beside = QFileInfo(csvPath).dir();
    QList<content::TableRow> &rows = table.rows;
    // A header is told by its words; a first row of data stays, even when
    // its pictures are not found.
    if (!rows.isEmpty() && isHeaderRow(rows[0].cells))
        rows.removeFirst();
    // Empty rows at the end are no quartets.
    while (!rows.isEmpty() && rows.last().cells.join(QString()).trimmed().isEmpty())
        rows.removeLast();

    for (qsizetype r = 0; r < rows.size(); ++r) {
        const int rowNumber = rows[r].line;
        const QStringList &cells = rows[r].cells;
        if (r >= DeckSize) {
            result.problems << ImportProblem{rowNumber, 0,
                                             QStringLiteral("balíček pojme nejvýš %1, řádky od tohoto dál se nepoužijí")
                                                 .arg(quartetCount(DeckSize))};
            break;
        }
        Quartet &q = result.deck[r + 1];
        // A pair (four columns) leaves its wrong candidates to the deck.
        const bool pair = cells.size() == 4;
        if (cells.size() != 10 && !pair)
            result.problems << ImportProblem{rowNumber, 0,
                                             QStringLiteral("řádek má %1, kvarteto jich má 10 (nebo 4 pro dvojici)")
                                                 .arg(czechCount(cells.size(), QStringLiteral("sloupec"),
                                                                 QStringLiteral("sloupce"), QStringLiteral("sloupců")))};
        for (int c = 0; c < (pair ? 2 : 5); ++c) {
            const int pictureColumn = 2 * c + 1;
            const QString cell = cells.value(2 * c).trimmed();
            if (cell.isEmpty()) {
                result.problems << ImportProblem{rowNumber, pictureColumn, QStringLiteral("chybí obrázek")};
            } else if (const PictureLookup found = pictureFileFor(beside, cell); found.path.isEmpty()) {
                result.problems << ImportProblem{rowNumber, pictureColumn, found.problem};
            } else {
                try {
                    q.Pictures[c] = document.makePicture(found.path, slotSize(c), Fit::Crop);
                } catch (const Error &error) {
                    result.problems << ImportProblem{rowNumber, pictureColumn, error.message()};
                }
            }
            const QString caption = cells.value(2 * c + 1).trimmed();
            if (caption.isEmpty()) {
                result.problems << ImportProblem{rowNumber, pictureColumn + 1, QStringLiteral("chybí popisek")};
            } else if (const QString problem = DeckDocument::captionProblem(caption); !problem.isEmpty()) {
                result.problems << ImportProblem{rowNumber, pictureColumn + 1, problem};
            } else {
                q.Captions[c] = caption;
            }
        }
    }
    if (rows.size() < QuartetsPerGame)
        result.problems << ImportProblem{0, 0,
                                         QStringLiteral("tabulka má jen %1, hra jich potřebuje aspoň %2")
                                             .arg(quartetCount(rows.size()))
                                             .arg(QuartetsPerGame)};
    // A table that gives nothing would replace the deck with an empty one.
    // Pairs count once the deck fills their wrong candidates.
    bool anyWhole = false;
    const int count = int(std::min<qsizetype>(rows.size(), DeckSize));
    for (int k = 1; k <= count && !anyWhole; ++k)
        anyWhole = isComplete(withDeckCandidates(result.deck, count, k));
    if (!anyWhole) {
        QStringList first;
        for (const ImportProblem &problem : std::as_const(result.problems).first(std::min<qsizetype>(result.problems.size(), 5)))
            first << problem.toString();
        throw Error(QStringLiteral("Z tabulky %1 nevzniklo ani jedno celé kvarteto, balíček zůstal beze změny.%2")
                        .arg(shown, first.isEmpty() ? QString() : QStringLiteral("\n") + first.join(u'\n')));
    }
    return result;
}

} // namespace mapovnik::editor
