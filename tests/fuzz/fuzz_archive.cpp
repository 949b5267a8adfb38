// Feeds arbitrary bytes to the deck file reader. Besides crashes and
// sanitizer reports it checks what must hold for any input: whatever is
// unpacked lies inside the folder it was unpacked into, as regular files
// only, within the bounds.

#include "base/Error.h"
#include "content/DeckArchive.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace mapovnik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir outside;
    const QString folder = outside.filePath(QStringLiteral("deck"));
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        std::abort();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        content::unpackDeckBytes(bytes, QStringLiteral("fuzz.kvarteto"), folder);
    } catch (const base::Error &) {
    }
    // Nothing beside the folder, nothing but regular files and folders in it.
    if (QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)
        != QStringList{QStringLiteral("deck")})
        std::abort();
    qint64 total = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.isSymLink() || !(file.isFile() || file.isDir()))
            std::abort();
        total += file.size();
    }
    if (total > content::MaxDeckUnpackedBytes)
        std::abort();
    return 0;
}
