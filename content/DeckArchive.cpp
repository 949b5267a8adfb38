#include "content/DeckArchive.h"

#include "base/ContentRead.h"
#include "base/Error.h"
#include "base/FileWrite.h"
#include "base/SystemError.h"
#include "content/ContentFiles.h"
#include "content/Deck.h"
#include "content/DeckLogo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>

#include <zip.h>

#include <ctime>
#include <memory>
#include <optional>
#include <cerrno>
#include <unistd.h>

namespace mapovnik::content {

namespace {

// A packed member may not grow more than this many times when unpacked,
// once it is larger than LargeMember: real pictures and sounds never do, a
// ZIP bomb always does.
constexpr qint64 MaxPackingRatio = 200;
constexpr qint64 LargeMember = qint64(1) << 20;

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

[[noreturn]] void refuse(const QString &archivePath, const QString &reason)
{
    throw base::Error(QStringLiteral("Balíček \u201E%1\u201C nejde otevřít: %2.")
                    .arg(QDir::toNativeSeparators(archivePath), reason));
}

// The most a member of this name may unpack to.
qint64 memberLimit(const QString &name)
{
    if (name == DeckInfoFile)
        return MaxDeckInfoBytes;
    if (name == DeckFile)
        return base::MaxDeckBytes;
    if (name.endsWith(QStringLiteral(".wav")))
        return base::MaxSoundBytes;
    if (name.endsWith(QStringLiteral(".htm")))
        return base::MaxHelpPageBytes;
    return base::MaxPictureBytes;
}

// Whether a member name could reach outside the folder it is unpacked into
// or mean something else elsewhere: absolute, "..", a drive, backslashes,
// control characters.
bool isDangerousName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':'))
        return true;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    const QStringList parts = name.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part == QStringLiteral("..") || part == QStringLiteral("."))
            return true;
        if (part.isEmpty() && i != parts.size() - 1) // "a//b"
            return true;
    }
    return false;
}

// Whether a safe member name is one the game uses: deck.ini, or one file
// straight inside img, obj, snd or help.
bool isContentMember(const QString &name)
{
    if (name == DeckInfoFile)
        return true;
    const QStringList parts = name.split(u'/');
    static const QSet<QString> folders{QStringLiteral("img"), QStringLiteral("obj"), QStringLiteral("snd"),
                                       QStringLiteral("help")};
    return parts.size() == 2 && folders.contains(parts[0]) && !parts[1].isEmpty() && parts[1].size() <= 200;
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
    date.tm_isdst = -1;
    return std::mktime(&date);
}

// Opens the ZIP archive in bytes, which must outlive it, for reading. Null
// when it cannot, with libzip's error code.
//
// Without libzip's consistency check of every local header against the
// central directory (ZIP_CHECKCONS), which reads the whole archive a member at
// a time before the first picture can be shown: what a member is and how
// much of it is ever read come from the central directory alone, checked in
// check() below, and each member's bytes are checked against its CRC when it
// is read, so a header that says otherwise changes nothing.
Archive openZip(const QByteArray &bytes, int &code)
{
    zip_error_t error;
    zip_error_init(&error);
    code = ZIP_ER_OK;
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    Archive archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    if (!archive) {
        code = zip_error_code_zip(&error);
        if (source)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    return archive;
}

// The same for the open file fd, which the archive then owns: only the parts
// asked for are ever read from the file.
Archive openZip(int fd, int &code)
{
    code = ZIP_ER_OK;
    Archive archive(zip_fdopen(fd, ZIP_RDONLY, &code));
    if (!archive)
        ::close(fd);
    return archive;
}

// The bytes of member `index`, which the archive says are `size`: never more
// are read, whatever the data says. Nothing when the member is broken (it
// cannot be opened, is longer or shorter than said, or fails its CRC).
std::optional<QByteArray> readMember(zip_t *zip, zip_uint64_t index, qint64 size)
{
    ArchiveMember in(zip_fopen_index(zip, index, 0));
    if (!in)
        return std::nullopt;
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

} // namespace

namespace {

// deck.ini's key for when the candidates' captions show, and its one value
// other than the default "always".
const QString CandidateCaptionsKey = QStringLiteral("candidatecaptions");
const QString CaptionsAfterAnswer = QStringLiteral("after-answer");
// deck.ini's key for the game's length in quartets; left out at the default.
const QString GameLengthKey = QStringLiteral("quartets");

} // namespace

DeckInfo parseDeckInfo(const QByteArray &bytes)
{
    DeckInfo info;
    bool inDeck = false;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inDeck = line == QStringLiteral("[deck]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inDeck || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("title"))
            info.title = value;
        else if (key == QStringLiteral("subtitle"))
            info.subtitle = value;
        else if (key == QStringLiteral("author"))
            info.author = value;
        else if (key == QStringLiteral("licence"))
            info.licence = value;
        else if (key == QStringLiteral("date"))
            info.date = value;
        else if (key == CandidateCaptionsKey)
            info.captionsAfterAnswer = value.compare(CaptionsAfterAnswer, Qt::CaseInsensitive) == 0;
        else if (key == GameLengthKey)
            info.quartets = value.toInt();
    }
    return info;
}

QByteArray deckInfoBytes(const DeckInfo &info)
{
    QByteArray bytes = "[deck]\n";
    const auto add = [&bytes](const char *key, const QString &value) {
        // One line each: a line break would start a new key.
        QString flat = value;
        flat.replace(u'\r', u' ').replace(u'\n', u' ');
        if (!flat.trimmed().isEmpty())
            bytes += QByteArray(key) + '=' + flat.trimmed().toUtf8() + '\n';
    };
    add("title", info.title);
    add("subtitle", info.subtitle);
    add("author", info.author);
    add("licence", info.licence);
    add("date", info.date);
    if (info.captionsAfterAnswer)
        add("candidatecaptions", CaptionsAfterAnswer);
    if (info.quartets != rules::DefaultQuartets)
        add("quartets", QString::number(info.quartets));
    return bytes;
}

bool isDeckFileName(const QString &path)
{
    return QFileInfo(path).suffix().compare(DeckFileSuffix, Qt::CaseInsensitive) == 0;
}

struct OpenedDeckFile::Private
{
    struct Member
    {
        zip_uint64_t index;
        qint64 size;
    };

    QString archivePath;
    // An archive opened from bytes reads them in place: they live as long as
    // it does. One opened from a file reads the file.
    QByteArray bytes;
    Archive archive;
    QHash<QString, Member> members;

    // Refuses the archive unless it opened (libzip's error code) and all it
    // says about its members is safe; lists the members then.
    void check(int code);
};

OpenedDeckFile::OpenedDeckFile(const QString &archivePath)
    : d(std::make_unique<Private>())
{
    d->archivePath = archivePath;
    const base::OpenResult file = base::openRegularFile(archivePath, MaxDeckArchiveBytes);
    if (file.status != base::ReadStatus::Ok)
        refuse(archivePath, file.reason);
    const int fd = ::dup(file.file->handle());
    if (fd < 0)
        refuse(archivePath, base::systemErrorReason(errno));
    int code = ZIP_ER_OK;
    d->archive = openZip(fd, code);
    d->check(code);
}

OpenedDeckFile::OpenedDeckFile(const QByteArray &bytes, const QString &archivePath)
    : d(std::make_unique<Private>())
{
    d->archivePath = archivePath;
    d->bytes = bytes;
    int code = ZIP_ER_OK;
    d->archive = openZip(d->bytes, code);
    d->check(code);
}

OpenedDeckFile::~OpenedDeckFile() = default;

void OpenedDeckFile::Private::check(int code)
{
    if (!archive)
        refuse(archivePath, code == ZIP_ER_EXISTS   ? QStringLiteral("obsahuje některý soubor dvakrát")
                            : code == ZIP_ER_MEMORY ? QStringLiteral("nedostatek paměti")
                                                    : QStringLiteral("není to balíček kvartet, nebo je poškozený"));

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > MaxDeckArchiveMembers)
        refuse(archivePath, QStringLiteral("obsahuje příliš mnoho souborů (%1, nejvýš %2)").arg(count).arg(MaxDeckArchiveMembers));

    // Everything is checked before anything is unpacked.
    QSet<QString> names;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
            || !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE))
            refuse(archivePath, QStringLiteral("je poškozený"));
        const QString name = QString::fromUtf8(stat.name);
        if (isDangerousName(name))
            refuse(archivePath, QStringLiteral("obsahuje soubor s nebezpečným jménem \u201E%1\u201C").arg(name.left(80)));
        if (names.contains(name))
            refuse(archivePath, QStringLiteral("obsahuje soubor \u201E%1\u201C dvakrát").arg(name));
        names.insert(name);
        if (name.endsWith(u'/'))
            continue; // a folder entry
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive.get(), zip_uint64_t(i), 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX) {
            // The Unix file type in the member's mode bits, whatever
            // system reads the archive.
            constexpr zip_uint32_t FileTypeBits = 0170000;
            constexpr zip_uint32_t SymbolicLink = 0120000;
            if (((attributes >> 16) & FileTypeBits) == SymbolicLink)
                refuse(archivePath, QStringLiteral("obsahuje odkaz \u201E%1\u201C místo souboru").arg(name));
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            refuse(archivePath, QStringLiteral("je zašifrovaný"));
        if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0))
            refuse(archivePath, QStringLiteral("je zabalený neznámým způsobem"));
        if (!isContentMember(name))
            continue; // not for the game; a newer editor may add such files
        const qint64 size = qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(MaxDeckUnpackedBytes) + 1));
        if (size > memberLimit(name))
            refuse(archivePath, QStringLiteral("soubor \u201E%1\u201C v něm je příliš velký").arg(name));
        if (size > LargeMember && size / MaxPackingRatio > qint64(stat.comp_size))
            refuse(archivePath, QStringLiteral("soubor \u201E%1\u201C v něm je podezřele silně zabalený").arg(name));
        total += size;
        if (total > MaxDeckUnpackedBytes)
            refuse(archivePath, QStringLiteral("rozbalený by byl příliš velký (nejvýš %1 MB)").arg(MaxDeckUnpackedBytes >> 20));
        members.insert(name, {zip_uint64_t(i), size});
    }
    if (!names.contains(DeckFile))
        refuse(archivePath, QStringLiteral("chybí v něm soubor %1 s kvartety").arg(DeckFile));

}

bool OpenedDeckFile::contains(const QString &name) const
{
    return d->members.contains(name);
}

QStringList OpenedDeckFile::names() const
{
    QStringList names = d->members.keys();
    names.sort();
    return names;
}

void OpenedDeckFile::unpack(const QString &name, const QString &folder) const
{
    const auto member = d->members.constFind(name);
    if (member == d->members.cend())
        throw base::Error(QStringLiteral("Soubor \u201E%1\u201C v balíčku \u201E%2\u201C není.")
                        .arg(name, QDir::toNativeSeparators(d->archivePath)));
    const std::optional<QByteArray> bytes = readMember(d->archive.get(), member->index, member->size);
    if (!bytes)
        refuse(d->archivePath, QStringLiteral("soubor \u201E%1\u201C v něm je poškozený").arg(name));
    const QString path = QDir(folder).filePath(name);
    const QString where = QFileInfo(path).path();
    try {
        base::createFolders(where);
    } catch (const base::Error &error) {
        throw base::Error(QStringLiteral("Balíček %1 nejde rozbalit. %2").arg(base::quotedPath(d->archivePath), error.message()));
    }
    // A new file in a fresh private folder: nothing to replace, and nothing
    // worth keeping after a crash, so no detour through a temporary file and
    // no flush to the disk. A file that cannot be written whole is removed:
    // a part of a picture must never be shown as the picture.
    QFile out(path);
    errno = 0;
    const bool created = out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner);
    if (!created || out.write(*bytes) != bytes->size() || !out.flush()) {
        const int error = errno;
        const QFileDevice::FileError fileError = out.error();
        if (created) {
            // Closed first: QFile::remove() on a file whose last bytes cannot
            // be written fails with the write and keeps the file.
            out.close();
            QFile::remove(path);
        }
        throw base::Error(QStringLiteral("Balíček %1 nejde rozbalit: soubor %2 nejde zapsat (%3).")
                        .arg(base::quotedPath(d->archivePath), base::quotedPath(path), base::fileErrorReason(fileError, error)));
    }
}

void OpenedDeckFile::unpackAll(const QString &folder) const
{
    for (const QString &name : names())
        unpack(name, folder);
}

void unpackDeckFile(const QString &archivePath, const QString &folder)
{
    OpenedDeckFile(archivePath).unpackAll(folder);
}

void unpackDeckBytes(const QByteArray &bytes, const QString &archivePath, const QString &folder)
{
    OpenedDeckFile(bytes, archivePath).unpackAll(folder);
}

QByteArray deckArchiveBytes(const QList<DeckMember> &members)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        zip_error_fini(&error);
        throw base::Error(QStringLiteral("Balíček nejde sestavit: nedostatek paměti."));
    }
    Archive archive(zip_open_from_source(buffer, ZIP_TRUNCATE, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(buffer);
        throw base::Error(QStringLiteral("Balíček nejde sestavit: nedostatek paměti."));
    }
    zip_source_keep(buffer); // read back after the archive is closed
    const auto freeBuffer = qScopeGuard([buffer] { zip_source_free(buffer); });

    const time_t stamp = fixedMemberTime();
    QList<QByteArray> contents; // libzip reads them only when the archive is closed
    contents.reserve(members.size());
    for (const DeckMember &member : members) {
        if (member.sourceFile.isEmpty()) {
            contents.append(member.bytes);
        } else {
            base::ReadResult read = base::readRegularFile(member.sourceFile, memberLimit(member.name));
            if (read.status != base::ReadStatus::Ok)
                throw base::Error(QStringLiteral("Soubor \u201E%1\u201C nejde přečíst: %2.")
                                .arg(QDir::toNativeSeparators(member.sourceFile), read.reason));
            contents.append(std::move(read.bytes));
        }
        const QByteArray &bytes = contents.last();
        zip_source_t *data = zip_source_buffer(archive.get(), bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!data)
            throw base::Error(QStringLiteral("Balíček nejde sestavit: nedostatek paměti."));
        const QByteArray name = member.name.toUtf8();
        const zip_int64_t index = zip_file_add(archive.get(), name.constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            throw base::Error(QStringLiteral("Soubor \u201E%1\u201C nejde do balíčku přidat.").arg(member.name));
        }
        // Pictures are packed already; deflating them again only costs time.
        const bool packed = member.name.endsWith(QStringLiteral(".jpg"));
        zip_set_file_compression(archive.get(), zip_uint64_t(index), packed ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive.get(), zip_uint64_t(index), stamp, 0);
        zip_file_set_external_attributes(archive.get(), zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0100644u) << 16);
    }
    if (zip_close(archive.get()) != 0)
        throw base::Error(QStringLiteral("Balíček nejde sestavit: nedostatek paměti."));
    (void)archive.release(); // zip_close freed it

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0)
        throw base::Error(QStringLiteral("Balíček nejde sestavit."));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(buffer);
    if (got != zip_int64_t(bytes.size()))
        throw base::Error(QStringLiteral("Balíček nejde sestavit."));
    return bytes;
}

QHash<QString, QByteArray> zipMembers(const QByteArray &archive, const QStringList &names, qint64 maxBytes)
{
    const QString broken = QStringLiteral("není to soubor ZIP, nebo je poškozený");
    int code = ZIP_ER_OK;
    const Archive zip = openZip(archive, code);
    if (!zip)
        throw base::Error(code == ZIP_ER_MEMORY ? QStringLiteral("nedostatek paměti") : broken);
    QHash<QString, QByteArray> found;
    for (const QString &name : names) {
        const QByteArray utf8 = name.toUtf8();
        const zip_int64_t index = zip_name_locate(zip.get(), utf8.constData(), 0);
        if (index < 0)
            continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip.get(), zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
            || !(stat.valid & ZIP_STAT_COMP_SIZE))
            throw base::Error(broken);
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            throw base::Error(QStringLiteral("je zašifrovaný"));
        if (stat.size > zip_uint64_t(maxBytes)
            || (qint64(stat.size) > LargeMember && qint64(stat.size) / MaxPackingRatio > qint64(stat.comp_size)))
            throw base::Error(QStringLiteral("je příliš velký"));
        const std::optional<QByteArray> bytes = readMember(zip.get(), zip_uint64_t(index), qint64(stat.size));
        if (!bytes)
            throw base::Error(broken);
        found.insert(name, *bytes);
    }
    return found;
}

QList<DeckMember> deckFileMembers(const QString &folder, const QString &shippedFolder)
{
    const QDir own(folder);
    const base::ReadResult deckBytes = base::readRegularFile(own.filePath(DeckFile), base::MaxDeckBytes);
    if (deckBytes.status != base::ReadStatus::Ok)
        throw base::Error(QStringLiteral("Soubor \u201E%1\u201C nejde přečíst: %2.")
                        .arg(QDir::toNativeSeparators(own.filePath(DeckFile)), deckBytes.reason));
    Deck deck;
    parseDeck(deckBytes.bytes, deck);

    QList<DeckMember> members;
    if (QFileInfo(own.filePath(DeckInfoFile)).isFile())
        members.append({DeckInfoFile, own.filePath(DeckInfoFile)});
    members.append({DeckFile, own.filePath(DeckFile)});

    QStringList rest;
    for (const Quartet &quartet : deck) {
        for (const QString &name : quartet.Pictures) {
            if (name.isEmpty() || isTextCard(name))
                continue;
            const QString file = pictureFile(name);
            if (!QFileInfo(own.filePath(file)).isFile())
                throw base::Error(QStringLiteral("Obrázek \u201E%1\u201C, který balíček používá, ve složce %2 chybí; "
                                           "balíček bez něj nejde uložit.")
                                .arg(file, QDir::toNativeSeparators(folder)));
            rest.append(file);
        }
    }
    const QDir shipped(shippedFolder);
    for (const ContentFile &file : contentFiles()) {
        if (file.path == DeckFile || !QFileInfo(own.filePath(file.path)).isFile())
            continue;
        const bool teaser = file.path.startsWith(QStringLiteral("obj/"));
        if (!teaser && !shippedFolder.isEmpty()) {
            const base::ReadResult mine = base::readRegularFile(own.filePath(file.path), base::MaxSoundBytes);
            const base::ReadResult theirs = base::readRegularFile(shipped.filePath(file.path), base::MaxSoundBytes);
            if (mine.status == base::ReadStatus::Ok && theirs.status == base::ReadStatus::Ok && mine.bytes == theirs.bytes)
                continue; // the game has it already
        }
        rest.append(file.path);
    }
    const base::ReadResult info = base::readRegularFile(own.filePath(DeckInfoFile), MaxDeckInfoBytes);
    const DeckInfo about = info.status == base::ReadStatus::Ok ? parseDeckInfo(info.bytes) : DeckInfo{};
    const bool drawLogo = !about.title.trimmed().isEmpty() && !QFileInfo(own.filePath(LogoPicture)).isFile();
    if (drawLogo)
        rest.append(LogoPicture);
    rest.sort();
    rest.removeDuplicates();
    for (const QString &name : std::as_const(rest)) {
        if (drawLogo && name == LogoPicture)
            members.append({name, {}, deckLogoBytes(about.title, about.subtitle)});
        else
            members.append({name, own.filePath(name)});
    }
    return members;
}

void saveDeckFile(const QString &folder, const QString &deckFile, const QString &shippedFolder)
{
    base::writeFileSafely(deckFile, deckArchiveBytes(deckFileMembers(folder, shippedFolder)));
}

} // namespace mapovnik::content
