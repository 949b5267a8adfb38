/*
 * Reads the first sheet of an OpenDocument or Excel file into the same Table that the CSV reader
 * fills. readSpreadsheet() takes the XML parts it needs out of the archive and goes by which of
 * them are there: content.xml leads to readOpenDocument(), xl/workbook.xml to firstExcelSheet()
 * and then readExcel(). Both readers stream through the sheet once and hand its rows to addRow(),
 * which applies the table's bounds. The cell helpers leave the shared XML reader on the end tag of
 * their element, and the callers' loops rely on that.
 */
#include "formats/Spreadsheet.h"

#include "base/Error.h"
#include "formats/Zip.h"

#include <QFileInfo>
#include <QXmlStreamReader>

namespace mapovnik::formats {

namespace {

// An unpacked XML part of a spreadsheet: a sheet of 200 rows is far below.
constexpr qint64 MaxPartBytes = qint64(32) << 20;
// A repeat count is honoured only this far: a sheet may claim a million
// empty rows or columns to its edge.
constexpr int MaxRepeat = 1000;
constexpr int MaxColumns = 64;

// Being [[noreturn]], it can end a lambda that has to return a value, as the catch block in
// readSpreadsheet() does.
[[noreturn]] void broken(const QString &what)
{
    throw base::Error(QStringLiteral("Tabulku nejde přečíst: %1.").arg(what));
}

// Adds a row to the table within the table's bounds; trailing empty cells
// are dropped, and empty rows are counted but not kept.
void addRow(formats::Table &table, int line, QStringList cells)
{
    while (!cells.isEmpty() && cells.last().trimmed().isEmpty())
        cells.removeLast();
    // A row left with nothing returns before rowCount rises. The caller has already settled its
    // line number, so later rows keep theirs.
    if (cells.isEmpty())
        return;
    qsizetype length = 0;
    // The extra one per cell stands for a separator, as a CSV row would have.
    for (const QString &cell : std::as_const(cells))
        length += cell.size() + 1;
    if (length > formats::MaxTableRowLength)
        throw base::Error(QStringLiteral("Řádek %1 tabulky je delší než %2 znaků.").arg(line).arg(formats::MaxTableRowLength));
    ++table.rowCount;
    if (table.rows.size() < formats::MaxTableRows)
        table.rows.append({line, cells});
}

int repeat(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    // A missing, malformed or overflowing count reads as 0 and becomes 1; a count of 1048576
    // becomes 1000.
    const int n = attributes.value(name).toInt();
    return std::clamp(n, 1, MaxRepeat);
}

// The text of an OpenDocument cell: its paragraphs joined by line breaks,
// text:s as its count of spaces, tabs and line breaks as themselves.
QString odsCellText(QXmlStreamReader &xml)
{
    QString text;
    int paragraphs = 0;
    // The reader stands on the cell's start tag, so depth begins at 1 and reaches 0 at the cell's
    // own end tag. Broken XML ends the loop too, through atEnd(); the text is then partial, and
    // the hasError() check in readOpenDocument() refuses the table.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        // The break goes before the second and later paragraphs, so "Praha" and "Brno" are joined
        // without one at the end. For an annotation, skipCurrentElement() also consumes the end
        // tag, so depth is lowered by hand; the note's own paragraphs stay out of the cell's text.
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == u"p" && paragraphs++ > 0)
                text += u'\n';
            else if (xml.name() == u"s")
                text += QString(std::clamp(xml.attributes().value(QLatin1String("text:c")).toInt(), 1, 100), u' ');
            else if (xml.name() == u"tab")
                text += u'\t';
            else if (xml.name() == u"line-break")
                text += u'\n';
            else if (xml.name() == u"annotation")
                xml.skipCurrentElement(), --depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        default:
            break;
        }
        if (text.size() > formats::MaxTableRowLength)
            broken(QStringLiteral("buňka je příliš dlouhá"));
    }
    return text;
}

formats::Table readOpenDocument(const QByteArray &content)
{
    formats::Table table;
    table.encoding = QStringLiteral("UTF-8");
    QXmlStreamReader xml(content);
    int line = 0;
    bool inTable = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"table" && xml.namespaceUri().endsWith(u":table:1.0")) {
            inTable = true;
        } else if (xml.isEndElement() && xml.name() == u"table" && inTable) {
            break; // the first sheet only
        } else if (inTable && xml.isStartElement() && xml.name() == u"table-row") {
            const int rows = repeat(xml.attributes(), QLatin1String("table:number-rows-repeated"));
            QStringList cells;
            while (!(xml.isEndElement() && xml.name() == u"table-row") && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && (xml.name() == u"table-cell" || xml.name() == u"covered-table-cell")) {
                    const int columns = repeat(xml.attributes(), QLatin1String("table:number-columns-repeated"));
                    // odsCellText() consumes everything up to the cell's end tag, so elements
                    // inside a cell cannot end the row loop.
                    const QString text = odsCellText(xml);
                    for (int c = 0; c < columns && cells.size() < MaxColumns; ++c)
                        cells.append(text);
                }
            }
            for (int r = 0; r < rows; ++r)
                addRow(table, ++line, cells);
        }
    }
    // atEnd() is true after an error as well as at the end of the document, so it takes this check
    // to tell a damaged sheet from a complete one.
    if (xml.hasError())
        broken(QStringLiteral("její obsah je poškozený"));
    return table;
}

// The column of an Excel cell reference ("C7" is 2), or -1.
int columnOf(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        // Letters are base 26 digits that run from 1, not 0: BL is 2 * 26 + 12 = 64, so column 63,
        // the last one kept; BM is 65 and gives -1. Leaving at once also keeps a long run of
        // letters from overflowing column.
        column = column * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
        if (column > MaxColumns)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

// The text of the <si> or <is> element the reader stands on: its <t>
// elements, without phonetic readings.
QString excelText(QXmlStreamReader &xml)
{
    QString text;
    // The name is saved because the loop moves the reader on. Text split into formatted runs is
    // joined: "Pra" and "ha" give "Praha".
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == end)
            break;
        if (xml.isStartElement() && xml.name() == u"rPh")
            xml.skipCurrentElement();
        else if (xml.isStartElement() && xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (text.size() > formats::MaxTableRowLength)
            broken(QStringLiteral("buňka je příliš dlouhá"));
    }
    return text;
}

formats::Table readExcel(const QHash<QString, QByteArray> &parts, const QByteArray &sheet)
{
    QStringList shared;
    {
        QXmlStreamReader xml(parts.value(QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
                // Cells refer to these texts by position, so an empty one is added too; leaving it
                // out would shift all that follow. Without the shared strings part the list stays
                // empty.
                shared.append(excelText(xml));
                if (shared.size() > 100000)
                    broken(QStringLiteral("má příliš mnoho textů"));
            }
        }
    }
    formats::Table table;
    table.encoding = QStringLiteral("UTF-8");
    QXmlStreamReader xml(sheet);
    int lastLine = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!(xml.isStartElement() && xml.name() == u"row"))
            continue;
        int line = xml.attributes().value(QLatin1String("r")).toInt();
        if (line <= lastLine)
            line = lastLine + 1;
        lastLine = line;
        QStringList cells;
        while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == u"row")) {
            xml.readNext();
            if (!(xml.isStartElement() && xml.name() == u"c"))
                continue;
            const QString type = xml.attributes().value(QLatin1String("t")).toString();
            int column = xml.attributes().hasAttribute(QLatin1String("r")) ? columnOf(xml.attributes().value(QLatin1String("r")))
                                                              : int(cells.size());
            QString value;
            while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == u"c")) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v")
                    value = xml.readElementText();
                else if (xml.isStartElement() && xml.name() == u"is")
                    value = excelText(xml);
            }
            // Type s stores an index into shared instead of the text. One that is not a number or
            // lies out of range gives an empty cell; other types keep the text as stored.
            if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                value = ok ? shared.value(index) : QString();
            }
            if (column < 0 || column >= MaxColumns)
                continue;
            // Excel may leave empty cells out of a row, so the gap is filled: a C7 right after A7
            // adds empty cells at 1 and 2, then sets 2.
            while (cells.size() <= column)
                cells.append(QString());
            cells[column] = value;
        }
        addRow(table, line, cells);
    }
    if (xml.hasError())
        broken(QStringLiteral("její list je poškozený"));
    return table;
}

// The path inside the archive of the workbook's first sheet.
QString firstExcelSheet(const QHash<QString, QByteArray> &parts)
{
    QString id;
    QXmlStreamReader workbook(parts.value(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd() && id.isEmpty()) {
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == u"sheet") {
            for (const QXmlStreamAttribute &attribute : workbook.attributes()) {
                // name() comes without the prefix, so r:id matches and sheetId does not.
                if (attribute.name() == u"id")
                    id = attribute.value().toString();
            }
        }
    }
    QXmlStreamReader relations(parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!relations.atEnd() && !id.isEmpty()) {
        if (relations.readNext() == QXmlStreamReader::StartElement && relations.name() == u"Relationship"
            && relations.attributes().value(QLatin1String("Id")) == id) {
            // A target is relative to xl/ or, with a leading slash, to the archive's root:
            // worksheets/sheet1.xml and /xl/worksheets/sheet1.xml both give
            // xl/worksheets/sheet1.xml.
            QString target = relations.attributes().value(QLatin1String("Target")).toString();
            if (target.startsWith(u'/'))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    // Used when no relation matches; readSpreadsheet() then checks that the archive has this part.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

} // namespace

// Looks only at the last suffix, in upper or lower case, without opening the file.
bool isSpreadsheetFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"ods" || suffix == u"xlsx";
}

formats::Table readSpreadsheet(const QByteArray &bytes)
{
    // The archive's own faults are told as the table's.
    const auto parts = [&bytes](const QStringList &names) {
        try {
            return zipMembers(bytes, names, MaxPartBytes);
        } catch (const base::Error &error) {
            broken(error.message());
        }
    };
    const QHash<QString, QByteArray> found =
        parts({QStringLiteral("content.xml"), QStringLiteral("xl/workbook.xml"),
               QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl/sharedStrings.xml")});
    if (found.contains(QStringLiteral("content.xml")))
        return readOpenDocument(found.value(QStringLiteral("content.xml")));
    if (!found.contains(QStringLiteral("xl/workbook.xml")))
        broken(QStringLiteral("není to tabulka LibreOffice (.ods) ani Excelu (.xlsx)"));
    const QString sheet = firstExcelSheet(found);
    // The sheet's path is known only once the workbook's parts are read, hence the second call for
    // the archive's members.
    const QHash<QString, QByteArray> sheets = parts({sheet});
    if (!sheets.contains(sheet))
        broken(QStringLiteral("chybí v ní list"));
    return readExcel(found, sheets.value(sheet));
}

} // namespace mapovnik::formats
