/*
 * Writes the teacher's results out as a spreadsheet in CSV, ODS or XLSX. The class results first
 * become plain sheets, each a name, a header and rows of QVariant cells, and from there on the
 * writers know nothing of pupils or quartets. The path's suffix picks the writer, which builds the
 * whole file in memory before it is handed over for saving. A cell's QVariant type alone decides
 * whether it is written as a number or as text. The ODS and XLSX writers put together XML by hand
 * and pack it as a zip archive, so ids, part names and counts must agree between their pieces.
 */
#include "teacher/Export.h"

#include "base/Error.h"
#include "base/FileWrite.h"
#include "base/SystemError.h"
#include "formats/Zip.h"
#include "teacher/ClassResults.h"

#include <QFileInfo>

namespace mapovnik::teacher {

namespace {

// Serves both element text and attribute values such as sheet names, hence the escaped quotation
// mark. One pass over the input keeps the "&" of an escape from being escaped again: "A&B" becomes
// "A&amp;B". The result is UTF-8, as the XML headers declare.
QByteArray xmlText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // Control characters have no place in XML 1.0.
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n')
            continue;
        switch (c.unicode()) {
        case u'&':
            escaped += QStringLiteral("&amp;");
            break;
        case u'<':
            escaped += QStringLiteral("&lt;");
            break;
        case u'>':
            escaped += QStringLiteral("&gt;");
            break;
        case u'"':
            escaped += QStringLiteral("&quot;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped.toUtf8();
}

// Goes by the stored type, not the look: a class named "5" is a string and stays text. A number of
// a type not listed here, such as an unsigned one, would be written as text too.
bool isNumber(const QVariant &cell)
{
    return cell.typeId() == QMetaType::Int || cell.typeId() == QMetaType::Double ||
           cell.typeId() == QMetaType::LongLong;
}

// The text is read by programs, so a double gets a decimal point whatever the locale. Fifteen
// significant digits hide binary noise: 0.1 + 0.2 comes out as 0.3.
QString numberText(const QVariant &cell)
{
    return cell.typeId() == QMetaType::Double ? QString::number(cell.toDouble(), 'g', 15) : cell.toString();
}

// Puts the header in front as an ordinary row, so that the writers need one loop. Its titles are
// strings and so become text cells.
QList<QVariantList> withHeader(const Sheet &sheet)
{
    QList<QVariantList> rows;
    QVariantList header;
    for (const QString &title : sheet.header)
        header.append(title);
    // This append adds the header as a single row, while the next one takes a list of rows and
    // adds them one by one.
    rows.append(header);
    rows.append(sheet.rows);
    return rows;
}

// Quotes a cell only if it holds the separator, a quotation mark or a line break; quotation marks
// inside are doubled. So a;b becomes "a;b" and 5" becomes "5""".
QString csvCell(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    // The copy is needed because replace() changes the string it is called on.
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// The column letters of a cell reference: A ... Z, AA ...
QByteArray columnName(int column)
{
    // The column counts from 0. There is no zero digit in this numbering, so 1 is taken off before
    // each division: 25 gives Z, 26 gives AA and 27 gives AB. Letters come out last first, hence
    // the prepend.
    QByteArray name;
    for (++column; column > 0; column = (column - 1) / 26)
        name.prepend(char('A' + (column - 1) % 26));
    return name;
}

// Sheet names: Excel takes at most 31 characters and none of []:*?/\.
QString sheetName(const QString &name)
{
    // Characters are dropped before the cut, so the 31 are counted on what remains. Names of
    // sheets in one file must still differ after this, as a workbook cannot hold two sheets of the
    // same name.
    QString clean;
    for (const QChar c : name)
        if (!QStringLiteral("[]:*?/\\").contains(c))
            clean += c;
    return clean.left(31);
}

} // namespace

// Rounds to the nearest whole percent in integers, halves upwards: 2 of 3 gives (400 + 3) / 6 = 67
// and 1 of 8 gives (200 + 8) / 16 = 13. The product is 64-bit so that large counts do not
// overflow, and a whole of 0 gives 0. The part is expected not to be negative.
int percent(int part, int whole)
{
    return whole > 0 ? int((qint64(part) * 200 + whole) / (2 * qint64(whole))) : 0;
}

// Shown in the time zone of the computer that exports. The cell is text, but year first with fixed
// widths, so sorting it as text sorts it by time.
static QString timeText(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Cells match their headers by position alone, so a column added to a header needs its value at
// the same place in the rows. Counts go in as int, which makes them number cells.
QList<Sheet> resultSheets(const ClassResults &results, const Filter &filter)
{
    Sheet pupils{QStringLiteral("Žáci"),
                 {QStringLiteral("Třída"), QStringLiteral("Jméno"), QStringLiteral("Her"), QStringLiteral("Nejlepší"),
                  QStringLiteral("Z"), QStringLiteral("Poslední"), QStringLiteral("Z"), QStringLiteral("Naposledy")},
                 {}};
    Sheet games{QStringLiteral("Hry"),
                {QStringLiteral("Kdy"), QStringLiteral("Třída"), QStringLiteral("Jméno"), QStringLiteral("Balíček"),
                 QStringLiteral("Body"), QStringLiteral("Z")},
                {}};
    for (const PupilSummary &pupil : results.pupils(filter)) {
        pupils.rows.append({pupil.className, pupil.name, pupil.games, pupil.best, pupil.bestOf, pupil.last,
                            pupil.lastOf, timeText(pupil.lastTime)});
        // The games come from the pupils' histories, so they are grouped by pupil and run by time
        // only within each one. Class and name are taken from the summary, so that both sheets
        // spell a pupil alike.
        for (const PupilGame &game : pupil.history)
            games.rows.append({timeText(game.time), pupil.className, pupil.name, game.deck, game.score, game.bestScore});
    }
    Sheet quartets{QStringLiteral("Kvarteta"),
                   {QStringLiteral("Balíček"), QStringLiteral("Řádek"), QStringLiteral("Kvarteto"),
                    QStringLiteral("Odpovědí"), QStringLiteral("Správně %"), QStringLiteral("S nápovědou 50:50"),
                    QStringLiteral("Nejčastější chyba"), QStringLiteral("Kolikrát")},
                   {}};
    // The rows keep the order of quartets(), hardest first.
    for (const QuartetSummary &quartet : results.quartets(filter))
        quartets.rows.append({quartet.deck, quartet.line, quartet.caption, quartet.answered,
                              percent(quartet.right, quartet.answered), quartet.fiftyFifty, quartet.commonWrong,
                              quartet.commonWrongCount});
    // The order here is the order of the sheets in the exported file.
    return {pupils, quartets, games};
}

// Only the part after the last dot counts, in either case: "trida.5.CSV" is CSV. On false, *kind
// is left untouched.
bool exportKindOf(const QString &path, ExportKind *kind)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv")
        *kind = ExportKind::Csv;
    else if (suffix == u"ods")
        *kind = ExportKind::Ods;
    else if (suffix == u"xlsx")
        *kind = ExportKind::Xlsx;
    else
        return false;
    return true;
}

// CSV has no notion of sheets, so they follow one another in one text, each under a line with its
// name and parted by an empty line. The names are not shortened here as they are for the other
// formats.
QByteArray csvBytes(const QList<Sheet> &sheets)
{
    // The byte order mark lets Excel recognise the text as UTF-8; without it the Czech letters may
    // come out garbled.
    QString text = QString(QChar(0xFEFF));
    bool first = true;
    for (const Sheet &sheet : sheets) {
        if (!first)
            text += QStringLiteral("\r\n");
        first = false;
        text += csvCell(sheet.name) + QStringLiteral("\r\n");
        for (const QVariantList &row : withHeader(sheet)) {
            QStringList cells;
            for (const QVariant &cell : row)
                cells.append(csvCell(isNumber(cell) ? numberText(cell) : cell.toString()));
            text += cells.join(u';') + QStringLiteral("\r\n");
        }
    }
    return text.toUtf8();
}

// Builds content.xml with one table per sheet and packs it with the manifest and the "mimetype"
// member. Cells follow one another without coordinates, so a cell's place is given by its order
// alone.
QByteArray odsBytes(const QList<Sheet> &sheets)
{
    QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet>";
    for (const Sheet &sheet : sheets) {
        content += "<table:table table:name=\"" + xmlText(sheetName(sheet.name)) + "\">";
        for (const QVariantList &row : withHeader(sheet)) {
            content += "<table:table-row>";
            for (const QVariant &cell : row) {
                // The office:value attribute is what a spreadsheet calculates with; the paragraph
                // inside holds the same number as text to show.
                if (isNumber(cell))
                    content += "<table:table-cell office:value-type=\"float\" office:value=\"" +
                               numberText(cell).toLatin1() + "\"><text:p>" + numberText(cell).toLatin1() +
                               "</text:p></table:table-cell>";
                else
                    content += "<table:table-cell office:value-type=\"string\"><text:p>" + xmlText(cell.toString()) +
                               "</text:p></table:table-cell>";
            }
            content += "</table:table-row>";
        }
        content += "</table:table>";
    }
    content += "</office:spreadsheet></office:body></office:document-content>\n";
    // The media type of "/" must be the same as the content of the "mimetype" member below, and
    // content.xml must be listed for the package to be complete.
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
        " manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
        " manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>\n";
    // "mimetype" comes first and is stored as it is, so that tools tell
    // the file's kind by its first bytes.
    return formats::zipArchiveBytes({
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true},
        {QStringLiteral("META-INF/manifest.xml"), manifest},
        {QStringLiteral("content.xml"), content},
    });
}

// Builds the parts of the workbook package. The lists of types, sheets and relationships grow
// together in the loop over the sheets, stay open until it ends and are closed after it.
QByteArray xlsxBytes(const QList<Sheet> &sheets)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                       "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"" + main +
                          "\" xmlns:r=\"" + relationships + "\"><sheets>";
    QByteArray workbookRels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    QList<formats::ZipMemberBytes> members;
    for (int s = 0; s < sheets.size(); ++s) {
        // One number ties a sheet's pieces together: the first is sheet1.xml, sheetId 1 and rId1.
        // If the type, the workbook entry, the relationship and the member's name did not agree,
        // the sheet would not be found.
        const QByteArray number = QByteArray::number(s + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + number +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        workbook += "<sheet name=\"" + xmlText(sheetName(sheets[s].name)) + "\" sheetId=\"" + number +
                    "\" r:id=\"rId" + number + "\"/>";
        workbookRels += "<Relationship Id=\"rId" + number + "\" Type=\"" + relationships +
                        "/worksheet\" Target=\"worksheets/sheet" + number + ".xml\"/>";
        QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" +
                           main + "\"><sheetData>";
        const QList<QVariantList> rows = withHeader(sheets[s]);
        for (int r = 0; r < rows.size(); ++r) {
            // Rows count from 1 in the file, so the header is row 1 and the first data row is row
            // 2.
            const QByteArray rowNumber = QByteArray::number(r + 1);
            sheet += "<row r=\"" + rowNumber + "\">";
            // The header row in bold (style 1).
            const QByteArray style = r == 0 ? " s=\"1\"" : "";
            for (int c = 0; c < rows[r].size(); ++c) {
                const QVariant &cell = rows[r][c];
                // Column 2 in the fifth row, for example, gives "C5".
                const QByteArray ref = columnName(c) + rowNumber;
                // Text stands in the cell itself as an inline string, so no shared string table is
                // needed. xml:space keeps spaces at its beginning and end.
                if (isNumber(cell))
                    sheet += "<c r=\"" + ref + "\"" + style + "><v>" + numberText(cell).toLatin1() + "</v></c>";
                else
                    sheet += "<c r=\"" + ref + "\"" + style + " t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
                             xmlText(cell.toString()) + "</t></is></c>";
            }
            sheet += "</row>";
        }
        sheet += "</sheetData></worksheet>\n";
        members.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1), sheet});
    }
    // The styles take the first id after the sheets, rId4 for three sheets, as ids must be unique
    // within the workbook's relationships.
    const QByteArray stylesId = "rId" + QByteArray::number(sheets.size() + 1);
    workbookRels += "<Relationship Id=\"" + stylesId + "\" Type=\"" + relationships +
                    "/styles\" Target=\"styles.xml\"/></Relationships>\n";
    types += "</Types>\n";
    workbook += "</sheets></workbook>\n";
    // Cells refer to cellXfs by position: entry 0 is plain, entry 1 uses the bold font and is the
    // style 1 of the header row. The count attributes must follow when an entry is added. The
    // first two fills are reserved by Excel, which is why both are there though the cells use only
    // the first.
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet xmlns=\"" + main +
        "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
        "</styleSheet>\n";
    // The way into the package: a reader starts from this part to find the workbook. Its rId1 does
    // not clash with the first sheet's, since ids belong to their own relationships part.
    const QByteArray rootRels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"rId1\" Type=\"" + relationships +
                                "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>\n";
    // Each prepend goes in front of the last, so the archive begins with [Content_Types].xml and
    // ends with the sheets. These parts must be finished by now, as the list takes their bytes as
    // they are.
    members.prepend({QStringLiteral("xl/styles.xml"), styles});
    members.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels});
    members.prepend({QStringLiteral("xl/workbook.xml"), workbook});
    members.prepend({QStringLiteral("_rels/.rels"), rootRels});
    members.prepend({QStringLiteral("[Content_Types].xml"), types});
    return formats::zipArchiveBytes(members);
}

// Throws base::Error, with a message for the user, if the suffix is none of the three; nothing has
// been built or written by then.
void exportSheets(const QList<Sheet> &sheets, const QString &path)
{
    ExportKind kind{};
    if (!exportKindOf(path, &kind))
        throw base::Error(QStringLiteral("Soubor %1 nejde vytvořit: vyberte soubor .xlsx, .ods nebo .csv.")
                              .arg(base::quotedPath(path)));
    // All bytes are ready before the target is touched, so running out of memory or another
    // failure while building leaves an existing file as it was.
    const QByteArray bytes =
        kind == ExportKind::Csv ? csvBytes(sheets) : kind == ExportKind::Ods ? odsBytes(sheets) : xlsxBytes(sheets);
    base::writeFileSafely(path, bytes);
}

} // namespace mapovnik::teacher
