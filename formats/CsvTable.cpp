/*
 * Turns the raw bytes of a CSV file into numbered rows of cells. readTable() checks the size, has
 * decodeTable() choose an encoding and produce one string, refuses NUL characters and hands the
 * string to parseTable(), which picks the separator and then walks the text once, keeping track of
 * whether it is inside quotes. Encodings are tried from the most telling to the least, since
 * windows-1250 accepts whatever bytes it is given. A refused table is reported by throwing
 * base::Error.
 */
#include "formats/CsvTable.h"

#include "base/Error.h"
#include "formats/Codepage.h"

#include <QStringDecoder>

#include <optional>

namespace mapovnik::formats {

namespace {

// UTF-16 without a byte order mark: most characters of a table are ASCII,
// whose other byte is zero.
std::optional<QStringConverter::Encoding> unmarkedUtf16(const QByteArray &bytes)
{
    if (bytes.size() < 4 || bytes.size() % 2 != 0)
        return std::nullopt;
    qsizetype evenZeros = 0, oddZeros = 0;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        evenZeros += bytes[i] == '\0';
        oddZeros += bytes[i + 1] == '\0';
    }
    const qsizetype half = bytes.size() / 2;
    // In little endian the zero half of an ASCII character is its second byte. Of 100 characters,
    // more than 50 must have a zero there and at most 12 in the other byte (12 * 8 = 96 < 100), so
    // data with zeros on both sides is not taken for text.
    if (oddZeros * 2 > half && evenZeros * 8 < half)
        return QStringConverter::Utf16LE;
    if (evenZeros * 2 > half && oddZeros * 8 < half)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

QString decodeStrictly(QByteArrayView bytes, QStringConverter::Encoding encoding, const QString &name)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // Converting to QString here is what runs the decoder: decode() returns a lazy result, so
    // hasError() means something only after this line.
    QString text = decoder.decode(bytes);
    // Qt's UTF-16 decoder lets an odd last byte and half a surrogate pair pass.
    bool broken = decoder.hasError();
    if (encoding != QStringConverter::Utf8) {
        broken |= bytes.size() % 2 != 0;
        for (qsizetype i = 0; i < text.size() && !broken; ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else
                broken = text[i].isSurrogate();
        }
    }
    if (broken)
        throw base::Error(QStringLiteral("Tabulka se hlásí jako %1, ale její text v tomto kódování není zapsaný správně.")
                        .arg(name));
    return text;
}

} // namespace

QString decodeTable(const QByteArray &bytes, QString *encoding)
{
    const auto says = [encoding](const QString &name) {
        if (encoding)
            *encoding = name;
    };
    const QString utf16 = QStringLiteral("UTF-16");
    if (bytes.startsWith("\xff\xfe")) {
        says(utf16);
        return decodeStrictly(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16LE, utf16);
    }
    if (bytes.startsWith("\xfe\xff")) {
        says(utf16);
        return decodeStrictly(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16BE, utf16);
    }
    // This must come before the UTF-8 test: ASCII text in UTF-16 is also valid UTF-8, with a NUL
    // beside each letter.
    if (const auto unmarked = unmarkedUtf16(bytes)) {
        says(utf16);
        return decodeStrictly(bytes, *unmarked, utf16);
    }
    QByteArrayView text = bytes;
    const bool marked = text.startsWith("\xef\xbb\xbf");
    if (marked)
        text = text.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8.decode(text);
    if (!utf8.hasError()) {
        says(QStringLiteral("UTF-8"));
        return decoded;
    }
    // A file that carries the mark has named its encoding, so it is refused instead of being read
    // as windows-1250.
    if (marked)
        throw base::Error(QStringLiteral("Tabulka se hlásí jako UTF-8, ale její text v tomto kódování není zapsaný správně."));
    says(QStringLiteral("windows-1250"));
    return formats::codepage::decode(text);
}

Table parseTable(const QString &text)
{
    // The separator: the one the first line uses more outside quotes, ";"
    // when as many.
    int semicolons = 0, commas = 0;
    bool quoted = false;
    // A doubled quote flips the flag twice, so it needs no case of its own. A first line of 1,5;2
    // has one of each separator and gets ";".
    for (qsizetype i = 0; i < text.size() && i < MaxTableRowLength; ++i) {
        const QChar c = text[i];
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

    Table table;
    QStringList row;
    QString cell;
    quoted = false;
    bool any = false;
    int line = 1;
    int rowLine = 1;
    int quoteLine = 0;
    qsizetype rowStart = 0;
    const auto endRow = [&] {
        row << cell;
        if (table.rows.size() < MaxTableRows)
            table.rows.append(TableRow{rowLine, row});
        ++table.rowCount;
        row.clear();
        cell.clear();
        any = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Counts raw characters since the row began, quotes and separators included. Line breaks
        // inside quotes do not move rowStart, so a quote left open in a long file is stopped here
        // instead of gathering the rest into one cell.
        if (i - rowStart >= MaxTableRowLength)
            throw base::Error(QStringLiteral("Řádek %1 tabulky je delší než %2 znaků; tabulka kvartet takové řádky nemá.")
                            .arg(rowLine)
                            .arg(MaxTableRowLength));
        const QChar c = text[i];
        const bool lineBreak = c == u'\r' || c == u'\n';
        if (lineBreak && c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (lineBreak)
            ++line;
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (lineBreak) {
                cell += u'\n';
            } else {
                cell += c;
            }
            continue;
        }
        // A quote opens a quoted stretch anywhere in a cell and is itself dropped: with ";" as
        // separator, ab"c;d"e is the one cell abc;de.
        if (c == u'"') {
            quoted = true;
            quoteLine = line;
            any = true;
        } else if (c == separator) {
            row << cell;
            cell.clear();
            any = true;
        } else if (lineBreak) {
            endRow();
            rowLine = line;
            rowStart = i + 1;
        } else {
            cell += c;
            any = true;
        }
    }
    if (quoted)
        throw base::Error(QStringLiteral("Uvozovky otevřené na řádku %1 tabulky se už nezavřou; "
                                   "opravte tabulku a uložte ji znovu.")
                        .arg(quoteLine));
    // A text that ends with a line break has nothing pending and gains no extra row; "a;" at the
    // end of the text still gives two cells, the second empty.
    if (any || !cell.isEmpty())
        endRow();
    return table;
}

Table readTable(const QByteArray &bytes)
{
    if (bytes.size() > MaxTableBytes)
        throw base::Error(QStringLiteral("Tabulka je příliš velká (nejvýš %1 MB).").arg(MaxTableBytes >> 20));
    QString encoding;
    const QString text = decodeTable(bytes, &encoding);
    // UTF-8 and windows-1250 both decode a zero byte without complaint, so binary data could
    // otherwise reach the parser.
    if (text.contains(QChar(u'\0')))
        throw base::Error(QStringLiteral("Tabulka obsahuje nulové znaky; není to text uložený jako CSV."));
    Table table = parseTable(text);
    table.encoding = encoding;
    return table;
}

} // namespace mapovnik::formats
