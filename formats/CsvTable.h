#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A spreadsheet saved as CSV, as the deck editor imports it. The file comes
// from anywhere (a colleague, a web page), so everything is bounded: the
// file's size, the length of a row, the rows kept.
namespace mapovnik::formats {

// The largest table read; 89 quartets need some 20 KB.
inline constexpr qint64 MaxTableBytes = 2 << 20;
// The longest row, in characters: ten picture names and captions.
inline constexpr int MaxTableRowLength = 4096;
// Rows kept; the rest are only counted (a deck has 89 quartets).
inline constexpr int MaxTableRows = 200;

struct TableRow
{
    int line = 0;      // the line of the file it starts on, from 1
    QStringList cells;
};

struct Table
{
    QList<TableRow> rows;     // at most MaxTableRows
    int rowCount = 0;         // all rows, also those not kept
    QString encoding;         // "UTF-8", "UTF-16" or "windows-1250"
};

// Decodes the bytes of a table: UTF-16 (little or big endian) by its byte
// order mark, or without one when every other byte is zero; UTF-8 with or
// without its mark; otherwise windows-1250.
QString decodeTable(const QByteArray &bytes, QString *encoding = nullptr);

// Cuts the text of a table into rows of cells: "," or ";" separated
// (whichever the first row uses more outside quotes; ";" when as many),
// a cell in double quotes may hold the separator, line breaks and "" for a
// quote. Lines end at CR LF, CR or LF. Throws Error with a Czech message
// naming the line for a quote that is never closed and for a row longer
// than MaxTableRowLength characters.
Table parseTable(const QString &text);

// decodeTable() and parseTable() in one. Throws Error for text that is not
// a table (its encoding cannot be told, NUL characters) and as parseTable().
Table readTable(const QByteArray &bytes);

} // namespace mapovnik::formats
