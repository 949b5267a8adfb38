// Feeds arbitrary bytes to the reader of LibreOffice and Excel tables.
// Besides crashes and sanitizer reports it checks what must hold for any
// input: the table it gives keeps the bounds of a table.

#include "base/Error.h"
#include "formats/Spreadsheet.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace mapovnik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    formats::Table table;
    try {
        table = formats::readSpreadsheet(bytes);
    } catch (const base::Error &) {
        return 0;
    }
    if (table.rows.size() > formats::MaxTableRows || table.rowCount < table.rows.size())
        std::abort();
    for (const formats::TableRow &row : std::as_const(table.rows)) {
        qsizetype length = 0;
        for (const QString &cell : row.cells)
            length += cell.size() + 1;
        if (row.cells.isEmpty() || length > formats::MaxTableRowLength)
            std::abort();
    }
    return 0;
}
