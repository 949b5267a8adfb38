// Feeds arbitrary bytes to the SVG cleaner of the deck editor. Besides
// crashes and sanitizer reports it checks what must hold for any input: a
// document it lets through is well-formed, within the bounds, and cleaning
// it again gives the same bytes (nothing is left that a second look would
// refuse or change).

#include "base/Error.h"
#include "formats/SvgClean.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace mapovnik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray clean;
    try {
        clean = formats::cleanSvg(bytes);
    } catch (const base::Error &) {
        return 0;
    }
    try {
        if (formats::cleanSvg(clean) != clean)
            std::abort();
    } catch (const base::Error &) {
        std::abort();
    }
    return 0;
}
