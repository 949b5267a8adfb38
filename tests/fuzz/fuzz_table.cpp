// Feeds arbitrary bytes to the spreadsheet table reader of the deck editor.
// Besides crashes and sanitizer reports it checks what must hold for any
// input: the bounds on rows and row length, rows in the order of their
// lines, and a refusal only ever as Error.

#include "base/Error.h"
#include "formats/CsvTable.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace mapovnik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const formats::Table table = formats::readTable(bytes);
        if (table.rows.size() > formats::MaxTableRows || table.rowCount < table.rows.size())
            std::abort();
        int line = 0;
        for (const formats::TableRow &row : table.rows) {
            qsizetype length = 0;
            for (const QString &cell : row.cells)
                length += cell.size();
            if (row.line <= line || length > formats::MaxTableRowLength || row.cells.isEmpty())
                std::abort();
            line = row.line;
        }
    } catch (const base::Error &) {
    }
    return 0;
}
