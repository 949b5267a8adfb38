/*
 * Reads ZIP archives from memory or a descriptor and builds new ones in memory, with libzip doing
 * the unpacking and packing. Next to libzip, memberLayout reads the central directory itself to
 * learn where each member's packed bytes lie; the constructors turn an unreadable layout or a
 * differing member count into a failure, and sharedData reports members that overlap. zipMembers
 * shows the intended order: open, check the failure, check sharedData, find an entry, check its
 * sizes, and only then read it. zipArchiveBytes goes the other way, from a list of members to the
 * bytes of an archive.
 */
#include "formats/Zip.h"

#include "base/Error.h"

#include <QScopeGuard>

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>
#include <unistd.h>

namespace mapovnik::formats {

namespace {

// Discards instead of closing, so nothing is written when an archive goes out of scope. That suits
// reading, and it abandons a half-built archive when an exception passes.
struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;
using ArchiveMember = std::unique_ptr<zip_file_t, ZipFileCloser>;

ZipReader::Failure failureOf(int code)
{
    switch (code) {
    case ZIP_ER_OK: return ZipReader::Failure::None;
    case ZIP_ER_EXISTS: return ZipReader::Failure::DuplicateName;
    case ZIP_ER_MEMORY: return ZipReader::Failure::OutOfMemory;
    // A code not listed above counts as a broken archive, so it can never pass for success.
    default: return ZipReader::Failure::Broken;
    }
}

// The time stamped on every member: the same local date and time wherever
// and whenever the file is written (ZIP stores local time).
time_t fixedMemberTime()
{
    std::tm date{};
    date.tm_year = 2000 - 1900;
    date.tm_mon = 0;
    date.tm_mday = 1;
    date.tm_hour = 12;
    // Lets mktime find out whether summer time applies; a wrong fixed answer would shift the hour
    // that comes out as local time.
    date.tm_isdst = -1;
    return std::mktime(&date);
}

// Reads `size` bytes of an archive from `offset`; fewer at its end.
using ArchiveReader = std::function<QByteArray(qint64 offset, qint64 size)>;

// Little-endian fields, read byte by byte; the callers check the bounds.
template <typename T>
T littleEndian(const QByteArray &bytes, qsizetype at)
{
    T value = 0;
    // Goes from the highest byte down, with a signed index so that the loop can end below zero.
    // The bytes 34 12 give 0x12 first and then 0x1234. The cast to quint8 keeps bytes from 0x80 up
    // from being sign-extended into the higher bits.
    for (qsizetype k = qsizetype(sizeof(T)) - 1; k >= 0; --k)
        value = T(value << 8) | T(quint8(bytes.at(at + k)));
    return value;
}
quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return littleEndian<quint16>(bytes, at);
}
quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return littleEndian<quint32>(bytes, at);
}
quint64 u64(const QByteArray &bytes, qsizetype at)
{
    return littleEndian<quint64>(bytes, at);
}

// A central directory larger than this is no archive of ours.
constexpr qint64 MaxCentralDirectoryBytes = qint64(8) << 20;

// Where the members' packed bytes lie.
struct Layout
{
    bool readable = false;
    quint64 members = 0;
    std::optional<std::pair<QString, QString>> shared;
};

// Walks from the end record through the central directory to each member's local header, and
// collects the stretch of the archive that each member takes. Each offset and size comes from the
// file, so it is compared with the archive's size before it is used, and a short read counts as a
// mismatch. Any early return leaves readable false; it is set only once all entries have been
// followed.
Layout memberLayout(const ArchiveReader &read, qint64 archiveSize)
{
    Layout layout;
    // The end of central directory record: 22 bytes and a comment of up to
    // 65535 at the end of the archive.
    const qint64 tailSize = std::min<qint64>(archiveSize, 22 + 0xffff);
    const QByteArray tail = read(archiveSize - tailSize, tailSize);
    const qsizetype end = tail.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    if (end < 0 || end + 22 > tail.size())
        return layout;
    quint64 entries = u16(tail, end + 10);
    quint64 directorySize = u32(tail, end + 12);
    quint64 directoryOffset = u32(tail, end + 16);
    // A field with all its bits set means that the real value did not fit and stands in the ZIP64
    // record.
    if (entries == 0xffff || directorySize == 0xffffffff || directoryOffset == 0xffffffff) {
        // ZIP64: its locator lies just before the record and names where its
        // own end of central directory record is.
        const qint64 locatorAt = archiveSize - tailSize + end - 20;
        const QByteArray locator = locatorAt >= 0 ? read(locatorAt, 20) : QByteArray();
        if (locator.size() != 20 || !locator.startsWith("PK\x06\x07"))
            return layout;
        const quint64 recordAt = u64(locator, 8);
        const QByteArray record = recordAt < quint64(archiveSize) ? read(qint64(recordAt), 56) : QByteArray();
        if (record.size() != 56 || !record.startsWith("PK\x06\x06"))
            return layout;
        entries = u64(record, 32);
        directorySize = u64(record, 40);
        directoryOffset = u64(record, 48);
    }
    // The offset is checked before it is subtracted, as the unsigned difference would wrap
    // otherwise. An entry takes at least 46 bytes, so the last condition caps the claimed count,
    // at most 182361 for a directory of 8 MiB, before memory is reserved for it.
    if (directorySize > quint64(MaxCentralDirectoryBytes) || directoryOffset > quint64(archiveSize)
        || directorySize > quint64(archiveSize) - directoryOffset || entries > directorySize / 46)
        return layout;
    const QByteArray directory = read(qint64(directoryOffset), qint64(directorySize));
    if (directory.size() != qsizetype(directorySize))
        return layout;

    struct Range
    {
        quint64 begin, end;
        QByteArray name;
    };
    std::vector<Range> ranges;
    ranges.reserve(std::size_t(entries));
    qsizetype at = 0;
    for (quint64 i = 0; i < entries; ++i) {
        if (at + 46 > directory.size() || !directory.sliced(at).startsWith("PK\x01\x02"))
            return layout;
        quint64 packed = u32(directory, at + 20);
        const quint32 unpacked = u32(directory, at + 24);
        const qsizetype nameLength = u16(directory, at + 28);
        const qsizetype extraLength = u16(directory, at + 30);
        const qsizetype commentLength = u16(directory, at + 32);
        quint64 offset = u32(directory, at + 42);
        // The name, the extra field and the comment follow the fixed 46 bytes. Their lengths are
        // checked together here, so the reads below stay inside the directory.
        const qsizetype extraEnd = at + 46 + nameLength + extraLength;
        if (extraEnd + commentLength > directory.size())
            return layout;
        const QByteArray name = directory.mid(at + 46, nameLength);
        // The ZIP64 sizes and offset, in this order, of the fields that are full.
        for (qsizetype e = at + 46 + nameLength; e + 4 <= extraEnd;) {
            const quint16 id = u16(directory, e);
            const qsizetype length = u16(directory, e + 2);
            if (e + 4 + length > extraEnd)
                return layout;
            if (id == 0x0001) {
                qsizetype field = e + 4;
                const auto next = [&](quint64 &value) {
                    if (field + 8 > e + 4 + length)
                        return false;
                    value = u64(directory, field);
                    field += 8;
                    return true;
                };
                // The field holds only those values whose 32-bit places are full, so the unpacked
                // size must be stepped over although it is not needed. If it and the offset are
                // full but the packed size is not, the offset is the second 8 bytes, not the
                // third.
                quint64 ignored = 0;
                if ((unpacked == 0xffffffff && !next(ignored)) || (packed == 0xffffffff && !next(packed))
                    || (offset == 0xffffffff && !next(offset)))
                    return layout;
            }
            e += 4 + length;
        }
        at = extraEnd + commentLength;

        // The member's local header: 30 bytes, its name and extra field, then
        // the packed bytes.
        const QByteArray local = offset < quint64(archiveSize) ? read(qint64(offset), 30) : QByteArray();
        if (local.size() != 30 || !local.startsWith("PK\x03\x04"))
            return layout;
        // The lengths are taken from the local header because its extra field may differ in length
        // from the one in the central directory.
        const quint64 dataBegin = offset + 30 + u16(local, 26) + u16(local, 28);
        if (dataBegin > quint64(archiveSize) || packed > quint64(archiveSize) - dataBegin)
            return layout;
        // The range starts at the local header, not at the data, so a member whose bytes run into
        // another's header counts as overlapping too.
        ranges.push_back({offset, dataBegin + packed, name});
    }
    layout.readable = true;
    layout.members = entries;
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.begin < b.begin; });
    // After sorting, neighbours are enough: if a range reaches into any later one, it also reaches
    // into the next, which begins no later. Ranges 0 to 100 and 60 to 160 overlap as 60 is below
    // 100, while one that begins exactly at 100 does not. Two entries naming the same local header
    // have equal beginnings and are caught as well.
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].begin < ranges[i - 1].end) {
            layout.shared = {QString::fromUtf8(ranges[i - 1].name), QString::fromUtf8(ranges[i].name)};
            break;
        }
    }
    return layout;
}

} // namespace

struct ZipReader::Private
{
    // An archive opened from bytes reads them in place: they live as long
    // as it does.
    QByteArray bytes;
    // Declared after bytes and therefore destroyed before them, as libzip may use the buffer until
    // the archive is discarded.
    Archive archive;
    Layout layout;

    // The failure of an archive that libzip opened: none, unless its
    // members' places cannot be read or libzip counts other members.
    Failure checked(qint64 count) const
    {
        return layout.readable && layout.members == quint64(count) ? Failure::None : Failure::Broken;
    }
};

// The bytes are moved into Private before libzip is given their address. Moving the reader later
// moves only the pointer to Private, so that address stays valid.
ZipReader::ZipReader(QByteArray bytes)
    : d(std::make_unique<Private>())
{
    d->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(d->bytes.constData(), zip_uint64_t(d->bytes.size()), 0, &error);
    d->archive.reset(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    if (d->archive) {
        const QByteArray &in = d->bytes;
        d->layout = memberLayout([&in](qint64 offset, qint64 size) { return in.mid(offset, size); }, in.size());
        m_failure = d->checked(count());
    } else {
        m_failure = failureOf(source ? zip_error_code_zip(&error) : ZIP_ER_MEMORY);
        // libzip takes over the source only when opening succeeds; after a failure it still has to
        // be freed here.
        if (source)
            zip_source_free(source);
    }
    zip_error_fini(&error);
}

// Takes over the descriptor whether or not opening succeeds, so the caller must not close it.
ZipReader::ZipReader(int fd)
    : d(std::make_unique<Private>())
{
    // Read before libzip is given the descriptor: it reads at offsets of
    // its own, from where it sets them.
    const qint64 size = qint64(::lseek(fd, 0, SEEK_END));
    d->layout = memberLayout(
        [fd](qint64 offset, qint64 length) {
            QByteArray bytes(qsizetype(std::max<qint64>(length, 0)), Qt::Uninitialized);
            if (::lseek(fd, off_t(offset), SEEK_SET) != off_t(offset))
                return QByteArray();
            qsizetype done = 0;
            while (done < bytes.size()) {
                const auto got = ::read(fd, bytes.data() + done, unsigned(std::min<qsizetype>(bytes.size() - done, 1 << 20)));
                // An error and the end of the file both end the loop with fewer bytes, which
                // memberLayout notices by their number.
                if (got <= 0)
                    break;
                done += got;
            }
            bytes.truncate(done);
            return bytes;
        },
        std::max<qint64>(size, 0));
    ::lseek(fd, 0, SEEK_SET);
    int code = ZIP_ER_OK;
    d->archive.reset(zip_fdopen(fd, ZIP_RDONLY, &code));
    // libzip leaves the descriptor open when it fails, so it is closed here.
    if (!d->archive)
        ::close(fd);
    // Without an archive the failure must not be None, so a missing error code is replaced by one
    // that maps to Broken.
    m_failure = d->archive ? d->checked(count()) : failureOf(code == ZIP_ER_OK ? ZIP_ER_INCONS : code);
}

ZipReader::~ZipReader() = default;
ZipReader::ZipReader(ZipReader &&) noexcept = default;
ZipReader &ZipReader::operator=(ZipReader &&) noexcept = default;

qint64 ZipReader::count() const
{
    return d->archive ? qint64(zip_get_num_entries(d->archive.get(), 0)) : 0;
}

// Gives nothing when the archive is not open, the index is out of range, or libzip does not know
// the name or either size. The sizes are what the archive claims; read() finds out whether the
// unpacked one is true.
std::optional<ZipEntry> ZipReader::entry(qint64 index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (!d->archive || zip_stat_index(d->archive.get(), zip_uint64_t(index), 0, &stat) != 0
        || !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE))
        return std::nullopt;
    ZipEntry entry;
    entry.name = QString::fromUtf8(stat.name);
    // Sizes beyond what any caller allows are kept just past it.
    constexpr zip_uint64_t Largest = zip_uint64_t(1) << 62;
    entry.size = qint64(std::min(stat.size, Largest));
    entry.packedSize = qint64(std::min(stat.comp_size, Largest));
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(d->archive.get(), zip_uint64_t(index), 0, &system, &attributes) == 0
        && system == ZIP_OPSYS_UNIX) {
        // The Unix file type in the member's mode bits, whatever system
        // reads the archive.
        constexpr zip_uint32_t FileTypeBits = 0170000;
        constexpr zip_uint32_t SymbolicLink = 0120000;
        // The mode is in the upper 16 bits. Mode 0120777 masks to 0120000, a link, while 0100644
        // masks to 0100000, a regular file.
        entry.symbolicLink = ((attributes >> 16) & FileTypeBits) == SymbolicLink;
    }
    entry.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    // A method that libzip does not report counts as known; the 0 asks about unpacking, not
    // packing.
    entry.knownMethod = !(stat.valid & ZIP_STAT_COMP_METHOD) || zip_compression_method_supported(stat.comp_method, 0);
    return entry;
}

// An empty result means that no members overlap only if the layout was readable.
std::optional<std::pair<QString, QString>> ZipReader::sharedData() const
{
    return d->layout.shared;
}

qint64 ZipReader::indexOf(const QString &name) const
{
    if (!d->archive)
        return -1;
    const QByteArray utf8 = name.toUtf8();
    return qint64(zip_name_locate(d->archive.get(), utf8.constData(), 0));
}

// Returns the member only if it unpacks to exactly size bytes. The buffer is allocated before
// anything is unpacked, so the caller must first check size against a limit of its own.
std::optional<QByteArray> ZipReader::read(qint64 index, qint64 size) const
{
    if (!d->archive)
        return std::nullopt;
    ArchiveMember in(zip_fopen_index(d->archive.get(), zip_uint64_t(index), 0));
    if (!in)
        return std::nullopt;
    // The one extra byte reveals a member longer than it claims: with size 10, an eleventh byte
    // fills the buffer and the read fails, while an honest member leaves room for the call that
    // returns 0 at the end.
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(in.get(), bytes.data() + done, zip_uint64_t(bytes.size() - done));
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += qsizetype(got);
        if (done == bytes.size())
            return std::nullopt;
    }
    if (done != size)
        return std::nullopt;
    bytes.truncate(done);
    return bytes;
}

QByteArray zipArchiveBytes(const QList<ZipMemberBytes> &members)
{
    const QString noMemory = QStringLiteral("Balíček nejde sestavit: nedostatek paměti.");
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        zip_error_fini(&error);
        throw base::Error(noMemory);
    }
    // libzip is told to start empty, so it does not try to parse the empty buffer as an archive.
    Archive archive(zip_open_from_source(buffer, ZIP_TRUNCATE, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(buffer);
        throw base::Error(noMemory);
    }
    // The archive owns one reference to the buffer and drops it when closed. This second one keeps
    // the buffer alive for reading, and the guard below gives it back on each way out.
    zip_source_keep(buffer); // read back after the archive is closed
    const auto freeBuffer = qScopeGuard([buffer] { zip_source_free(buffer); });

    // libzip reads the members' bytes only when the archive is closed: they
    // live in `members` until then.
    const time_t stamp = fixedMemberTime();
    for (const ZipMemberBytes &member : members) {
        zip_source_t *data =
            zip_source_buffer(archive.get(), member.bytes.constData(), zip_uint64_t(member.bytes.size()), 0);
        if (!data)
            throw base::Error(noMemory);
        const QByteArray name = member.name.toUtf8();
        const zip_int64_t index = zip_file_add(archive.get(), name.constData(), data, ZIP_FL_ENC_UTF_8);
        // Only a successful add hands the source to the archive. A name that occurs twice in
        // members ends up here, as replacing was not asked for.
        if (index < 0) {
            zip_source_free(data);
            throw base::Error(QStringLiteral("Soubor \u201E%1\u201C nejde do balíčku přidat.").arg(member.name));
        }
        zip_set_file_compression(archive.get(), zip_uint64_t(index), member.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive.get(), zip_uint64_t(index), stamp, 0);
        // Marks each member as a regular file with mode 644, so entry() does not see it as a
        // symbolic link.
        zip_file_set_external_attributes(archive.get(), zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0100644u) << 16);
    }
    // The packing happens here. If it fails, the archive is still allocated and its deleter
    // discards it; after success it must be released, or it would be freed twice.
    if (zip_close(archive.get()) != 0)
        throw base::Error(noMemory);
    (void)archive.release(); // zip_close freed it

    zip_stat_t stat;
    zip_stat_init(&stat);
    // The finished size is known only after closing, and the source must be opened again before it
    // can be read.
    if (zip_source_stat(buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0)
        throw base::Error(QStringLiteral("Balíček nejde sestavit."));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(buffer);
    if (got != zip_int64_t(bytes.size()))
        throw base::Error(QStringLiteral("Balíček nejde sestavit."));
    return bytes;
}

// A name that is not in the archive is simply absent from the result, so the caller must look for
// the ones it needs. maxBytes limits each member by itself, not their sum.
QHash<QString, QByteArray> zipMembers(const QByteArray &archive, const QStringList &names, qint64 maxBytes)
{
    const QString broken = QStringLiteral("není to soubor ZIP, nebo je poškozený");
    const ZipReader zip(archive);
    if (!zip.isOpen())
        throw base::Error(zip.failure() == ZipReader::Failure::OutOfMemory ? QStringLiteral("nedostatek paměti") : broken);
    // Members lying over the same packed bytes can together unpack to far more than the archive's
    // size suggests, which the checks of single members below cannot see.
    if (zip.sharedData())
        throw base::Error(QStringLiteral("jeho soubory sdílejí tatáž data"));
    QHash<QString, QByteArray> found;
    for (const QString &name : names) {
        const qint64 index = zip.indexOf(name);
        if (index < 0)
            continue;
        const std::optional<ZipEntry> entry = zip.entry(index);
        if (!entry)
            throw base::Error(broken);
        if (entry->encrypted)
            throw base::Error(QStringLiteral("je zašifrovaný"));
        // Must come before read(), which allocates as many bytes as the entry claims.
        if (entry->size > maxBytes || isPackedTooTightly(entry->size, entry->packedSize))
            throw base::Error(QStringLiteral("je příliš velký"));
        const std::optional<QByteArray> bytes = zip.read(index, entry->size);
        if (!bytes)
            throw base::Error(broken);
        found.insert(name, *bytes);
    }
    return found;
}

} // namespace mapovnik::formats
