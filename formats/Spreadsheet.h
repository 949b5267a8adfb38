#pragma once

#include "formats/CsvTable.h"

#include <QByteArray>
#include <QString>

// Spreadsheets as teachers keep them, read straight from their files: an
// OpenDocument spreadsheet (.ods, LibreOffice) or an Office Open XML
// workbook (.xlsx, Excel). Both are ZIP archives of XML; the first sheet's
// cell texts are read, nothing else (no formulas, formats or pictures),
// within the bounds of a CSV table.
namespace mapovnik::formats {

// The largest spreadsheet file read.
inline constexpr qint64 MaxSpreadsheetBytes = qint64(16) << 20;

// Whether path names a spreadsheet file this reads (by its suffix).
bool isSpreadsheetFile(const QString &path);

// The first sheet of the .ods or .xlsx file in bytes as a table (encoding
// "UTF-8"): its rows in order, each cut after its last filled cell, a row's
// line its number in the sheet. Throws Error with a Czech message when the
// bytes are not such a file or it is broken.
formats::Table readSpreadsheet(const QByteArray &bytes);

} // namespace mapovnik::formats
