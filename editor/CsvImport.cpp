#include "editor/CsvImport.h"

#include "content/Codepage.h"
#include "content/ContentRead.h"
#include "content/Error.h"
#include "editor/DeckDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace mapovnik::editor {

namespace {

constexpr qint64 MaxSpreadsheetBytes = 16 * 1024 * 1024;
const QStringList PictureExtensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                    QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("webp"),
                                    QStringLiteral("svg")};

// The picture file a cell names, beside the spreadsheet; empty when none.
QString pictureFileFor(const QDir &beside, const QString &cell)
{
    const QString name = cell.trimmed();
    if (name.isEmpty())
        return {};
    const QString direct = beside.filePath(name);
    if (QFileInfo(direct).isFile())
        return direct;
    // Named without its extension, as in the deck.
    for (const QString &extension : PictureExtensions)
        for (const QString &e : {extension, extension.toUpper()})
            if (const QString path = direct + u'.' + e; QFileInfo(path).isFile())
                return path;
    return {};
}

} // namespace

QString ImportProblem::toString() const
{
    QString where;
    if (row > 0)
        where = QStringLiteral("řádek %1").arg(row);
    if (column > 0)
        where += QStringLiteral(", sloupec %1").arg(column);
    return where.isEmpty() ? message : where + QStringLiteral(": ") + message;
}

QList<QStringList> parseCsv(const QString &text)
{
    // The separator: the one the first line uses outside quotes, ";" when
    // it has as many.
    int semicolons = 0, commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u',')
            ++commas;
    }
    const QChar separator = commas > semicolons ? u',' : u';';

    QList<QStringList> rows;
    QStringList row;
    QString cell;
    quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == separator) {
            row << cell;
            cell.clear();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    if (any || !cell.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

ImportResult importSpreadsheet(const QString &csvPath, DeckDocument &document)
{
    const QString shown = QDir::toNativeSeparators(csvPath);
    content::ReadResult read = content::readRegularFile(csvPath, MaxSpreadsheetBytes);
    switch (read.status) {
    case content::ReadStatus::Ok:
        break;
    case content::ReadStatus::Missing:
    case content::ReadStatus::NotRegular:
        throw Error(QStringLiteral("Tabulka %1 neexistuje nebo není soubor.").arg(shown));
    case content::ReadStatus::TooLarge:
        throw Error(QStringLiteral("Tabulka %1 je příliš velká.").arg(shown));
    case content::ReadStatus::Failed:
        throw Error(QStringLiteral("Tabulku %1 nejde otevřít: %2").arg(shown, read.reason));
    }
    QByteArray bytes = std::move(read.bytes);
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3);

    ImportResult result;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        text = codepage::decode(bytes);
        result.problems << ImportProblem{0, 0, QStringLiteral("tabulka není v UTF-8, čte se jako windows-1250")};
    }

    const QDir beside = QFileInfo(csvPath).dir();
    QList<QStringList> rows = parseCsv(text);
    int firstRow = 1;
    // A header names no picture file.
    if (!rows.isEmpty()) {
        bool namesPicture = false;
        for (int c = 0; c < 10; c += 2)
            namesPicture |= !pictureFileFor(beside, rows[0].value(c)).isEmpty();
        if (!namesPicture) {
            rows.removeFirst();
            firstRow = 2;
        }
    }
    // Empty rows at the end are no quartets.
    while (!rows.isEmpty() && rows.last().join(QString()).trimmed().isEmpty())
        rows.removeLast();

    for (qsizetype r = 0; r < rows.size(); ++r) {
        const int rowNumber = int(r) + firstRow;
        const QStringList &cells = rows[r];
        if (r >= DeckSize) {
            result.problems << ImportProblem{rowNumber, 0,
                                             QStringLiteral("balíček má jen %1 kvartet, řádky od tohoto dál se nepoužijí")
                                                 .arg(DeckSize)};
            break;
        }
        TKvar &q = result.deck[r + 1];
        if (cells.size() != 10)
            result.problems << ImportProblem{rowNumber, 0,
                                             QStringLiteral("řádek má %1 sloupců, kvarteto jich má 10").arg(cells.size())};
        for (int c = 0; c < 5; ++c) {
            const int pictureColumn = 2 * c + 1;
            const QString cell = cells.value(2 * c).trimmed();
            if (cell.isEmpty()) {
                result.problems << ImportProblem{rowNumber, pictureColumn, QStringLiteral("chybí obrázek")};
            } else if (const QString path = pictureFileFor(beside, cell); path.isEmpty()) {
                result.problems << ImportProblem{rowNumber, pictureColumn,
                                                 QStringLiteral("obrázek „%1“ vedle tabulky není").arg(cell)};
            } else {
                try {
                    q.Pictures[c] = document.makePicture(path, slotSize(c), Fit::Crop);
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
    if (rows.size() < DeckSize)
        result.problems << ImportProblem{0, 0,
                                         QStringLiteral("tabulka má %1 kvartet, hra jich potřebuje %2")
                                             .arg(std::min<qsizetype>(rows.size(), DeckSize))
                                             .arg(DeckSize)};
    return result;
}

} // namespace mapovnik::editor
