// Feeds arbitrary bytes to the spreadsheet table reader of the deck editor.
// Besides crashes and sanitizer reports it checks what must hold for any
// input: the bounds on rows and row length, rows in the order of their
// lines, and a refusal only ever as Error.

#include "content/CsvTable.h"
#include "content/Error.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace mapovnik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const content::Table table = content::readTable(bytes);
        if (table.rows.size() > content::MaxTableRows || table.rowCount < table.rows.size())
            std::abort();
        int line = 0;
        for (const content::TableRow &row : table.rows) {
            qsizetype length = 0;
            for (const QString &cell : row.cells)
                length += cell.size();
            if (row.line <= line || length > content::MaxTableRowLength || row.cells.isEmpty())
                std::abort();
            line = row.line;
        }
    } catch (const Error &) {
    }
    return 0;
}
