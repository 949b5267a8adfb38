#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

// ZIP archives, read and written with libzip: the deck files and the
// spreadsheets (LibreOffice, Excel) are ZIP archives. Reading trusts only
// the central directory and never reads more of a member than it says it
// holds; what a caller allows (names, sizes, how many) it checks itself.
namespace mapovnik::formats {

// A member may not grow more than this many times when unpacked, once it is
// larger than LargeZipMember: real pictures, sounds and tables never do, a
// ZIP bomb always does.
inline constexpr qint64 MaxPackingRatio = 200;
inline constexpr qint64 LargeZipMember = qint64(1) << 20;

// True when a member of `size` bytes packed into `packedSize` grew past
// MaxPackingRatio.
constexpr bool isPackedTooTightly(qint64 size, qint64 packedSize)
{
    return size > LargeZipMember && size / MaxPackingRatio > packedSize;
}

// One member, as the central directory says.
struct ZipEntry
{
    QString name;             // UTF-8 decoded; a folder's ends in "/"
    qint64 size = 0;          // unpacked
    qint64 packedSize = 0;
    bool symbolicLink = false; // by its Unix mode bits
    bool encrypted = false;
    bool knownMethod = true;  // a compression libzip can unpack
};

class ZipReader
{
public:
    // Why an archive did not open.
    enum class Failure { None, DuplicateName, OutOfMemory, Broken };

    // Opens the archive in `bytes` (kept as long as the reader lives), or
    // the open file `fd`, which the reader then owns: only the parts asked
    // for are read from it. Never throws; failure() says whether it opened.
    //
    // Without libzip's consistency check of every local header against the
    // central directory (ZIP_CHECKCONS), which reads the whole archive a
    // member at a time before the first member can be used: what a member
    // is and how much of it is ever read come from the central directory
    // alone, and each member's bytes are checked against its CRC when it is
    // read, so a header that says otherwise changes nothing.
    explicit ZipReader(QByteArray bytes);
    explicit ZipReader(int fd);
    ~ZipReader();
    ZipReader(ZipReader &&) noexcept;
    ZipReader &operator=(ZipReader &&) noexcept;

    Failure failure() const { return m_failure; }
    bool isOpen() const { return m_failure == Failure::None; }

    qint64 count() const;
    // Member `index` (0..count() - 1), or nothing when the directory's
    // entry for it is broken.
    std::optional<ZipEntry> entry(qint64 index) const;
    // The index of the member of this name, or -1.
    qint64 indexOf(const QString &name) const;
    // Two members whose packed bytes overlap, by name: one packed stream
    // counted as many members, each of a harmless size and packing, that
    // together unpack to many times what any of them says (the ZIP bomb that
    // needs no ZIP inside a ZIP). Nothing when every member has bytes of its
    // own. Read from the central directory and each member's local header
    // as the archive opens; an archive where they cannot be read does not
    // open (Failure::Broken).
    std::optional<std::pair<QString, QString>> sharedData() const;
    // The bytes of member `index`, which the directory says are `size`:
    // never more are read, whatever the data says. Nothing when the member
    // is broken (it cannot be opened, is longer or shorter than said, or
    // fails its CRC).
    std::optional<QByteArray> read(qint64 index, qint64 size) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
    Failure m_failure = Failure::Broken;
};

// One member to write: its name and its bytes, stored as they are (already
// packed, a JPEG) or deflated.
struct ZipMemberBytes
{
    QString name;
    QByteArray bytes;
    bool stored = false;
};

// A ZIP archive of the members in their order, the same bytes wherever and
// whenever it is made: every member stamped with one fixed local time and
// the Unix mode 0644. Throws Error when it cannot be made (memory).
QByteArray zipArchiveBytes(const QList<ZipMemberBytes> &members);

// The members of `names` that the ZIP archive in `archive` holds, each at
// most maxBytes unpacked, by name; names the archive lacks are left out.
// Throws Error with a Czech reason ("není to soubor ZIP, nebo je
// poškozený", "je zašifrovaný", "je příliš velký", "nedostatek paměti").
QHash<QString, QByteArray> zipMembers(const QByteArray &archive, const QStringList &names, qint64 maxBytes);

} // namespace mapovnik::formats
