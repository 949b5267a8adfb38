/*
 * Reads, checks, unpacks and builds deck files, which are ZIP archives holding a deck's content
 * folder. Opening one runs check() over the archive's whole list of members before any is
 * unpacked, and from then on the members table holds just those the game uses; contains(), names()
 * and unpack() work from that table alone. Saving goes the other way: deckFileMembers() picks the
 * files out of a folder, deckArchiveBytes() packs them, and saveDeckFile() writes the result. Both
 * directions share memberLimit(), and deck.ini is turned into a DeckInfo and back by
 * parseDeckInfo() and deckInfoBytes(). Failures leave as base::Error with a Czech message.
 */
#include "content/DeckArchive.h"

#include "base/ContentRead.h"
#include "base/Error.h"
#include "base/FileWrite.h"
#include "base/SystemError.h"
#include "content/ContentFiles.h"
#include "content/Deck.h"
#include "content/DeckLogo.h"
#include "formats/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <memory>
#include <optional>
#include <unistd.h>

namespace mapovnik::content {

namespace {

// The reason is set between a colon and a full stop, so callers pass a lower-case clause without
// its own full stop. Since it never returns, code after a call may rely on the condition that was
// tested.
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
    // Whatever no rule above names is held to the picture bound, whatever its extension.
    return base::MaxPictureBytes;
}

// Whether a member name could reach outside the folder it is unpacked into
// or mean something else elsewhere: absolute, "..", a drive, backslashes,
// control characters.
bool isDangerousName(const QString &name)
{
    // A leading "/" makes the path absolute, and ":" covers drive names such as "C:".
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':'))
        return true;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    const QStringList parts = name.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        // Whole parts are compared, so "img/a..b.jpg" passes while "img/../x" does not.
        if (part == QStringLiteral("..") || part == QStringLiteral("."))
            return true;
        // An empty last part is allowed because a folder entry ends in "/": "img/" splits into
        // "img" and "".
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
    // "img/a.jpg" has two parts and passes; "img/" fails on its empty second part and
    // "img/x/a.jpg" on its three. The comparison minds case, so "IMG/a.jpg" is not a content
    // member.
    return parts.size() == 2 && folders.contains(parts[0]) && !parts[1].isEmpty() && parts[1].size() <= 200;
}

// deck.ini's key for when the candidates' captions show, and its one value
// other than the default "always".
const QString CandidateCaptionsKey = QStringLiteral("candidatecaptions");
const QString CaptionsAfterAnswer = QStringLiteral("after-answer");
// deck.ini's key for the game's length in quartets; left out at the default.
const QString GameLengthKey = QStringLiteral("quartets");
// The pupils' description, its line breaks written "\n" (and a backslash
// "\\") so that it stays one line of deck.ini.
const QString DescriptionKey = QStringLiteral("description");

// Carriage returns are dropped, so a CR LF pair comes out as one written break. Backslashes are
// doubled so that a backslash followed by "n" in the pupils' text is not read back as a line
// break.
QString escapeLines(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c != u'\r')
            out += c;
    }
    return out;
}

// Undoes escapeLines() in a single pass, stepping over both characters of a pair. Two separate
// replacements would go wrong on an escaped backslash followed by "n", taking its second half for
// the start of a break. A backslash before any other character, or at the very end, stays as it
// is, which keeps hand-written text readable.
QString unescapeLines(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'n' || text[i + 1] == u'\\')) {
            out += text[i + 1] == u'n' ? u'\n' : u'\\';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// Keys count only inside [deck], and they and the section name must match in case. Unknown keys
// are passed over, fields without a key keep their defaults, and when a key is repeated the last
// one wins.
DeckInfo parseDeckInfo(const QByteArray &bytes)
{
    DeckInfo info;
    bool inDeck = false;
    for (const QByteArray &raw : bytes.split('\n')) {
        // Trimming also takes off the CR of a file with CR LF line ends.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inDeck = line == QStringLiteral("[deck]");
            continue;
        }
        // The first "=" divides the line, so a value may itself contain "=".
        const qsizetype equals = line.indexOf(u'=');
        if (!inDeck || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Values are stored without being judged here. A "quartets" that is not a number becomes
        // 0, not the default; gameLengthProblem() is what tells whether a length can be played.
        // For "readaloud", anything outside the four listed words means no.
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
        else if (key == QStringLiteral("readaloud"))
            info.readAloud = QStringList{QStringLiteral("yes"), QStringLiteral("ano"), QStringLiteral("true"), QStringLiteral("1")}
                                 .contains(value.toLower());
        else if (key == CandidateCaptionsKey)
            info.captionsAfterAnswer = value.compare(CaptionsAfterAnswer, Qt::CaseInsensitive) == 0;
        else if (key == GameLengthKey)
            info.quartets = value.toInt();
        else if (key == DescriptionKey)
            info.description = unescapeLines(value);
    }
    return info;
}

// Writes only what differs from the defaults: blank texts, switches that are off and the default
// game length get no line, and parseDeckInfo() fills them in again.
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
    if (info.readAloud)
        add("readaloud", QStringLiteral("yes"));
    if (info.quartets != rules::DefaultQuartets)
        add("quartets", QString::number(info.quartets));
    // Escaping has to come before add(), which would otherwise turn the line breaks into spaces.
    // Trimming comes first so that breaks at either end are not written out as escapes.
    add("description", escapeLines(info.description.trimmed()));
    return bytes;
}

// Judges by the last suffix alone, in any case; the file is not opened and need not exist.
bool isDeckFileName(const QString &path)
{
    return QFileInfo(path).suffix().compare(DeckFileSuffix, Qt::CaseInsensitive) == 0;
}

struct OpenedDeckFile::Private
{
    struct Member
    {
        // The position in the archive, by which the reader finds the data again.
        qint64 index;
        // The unpacked size that check() accepted, handed to the reader when the member is
        // unpacked.
        qint64 size;
    };

    explicit Private(formats::ZipReader zip)
        : archive(std::move(zip))
    {
    }

    QString archivePath;
    formats::ZipReader archive;
    QHash<QString, Member> members;

    // Refuses the archive unless it opened and all it says about its
    // members is safe; lists the members then.
    void check();
};

namespace {

// The deck file at archivePath opened for reading: the reader owns a
// descriptor of its own, and reads only the parts asked for.
formats::ZipReader openDeckArchive(const QString &archivePath)
{
    const base::OpenResult file = base::openRegularFile(archivePath, MaxDeckArchiveBytes);
    if (file.status != base::ReadStatus::Ok)
        refuse(archivePath, file.reason);
    // The first descriptor belongs to `file`, which goes away when this function returns; the
    // duplicate stays open for the reader.
    const int fd = ::dup(file.file->handle());
    if (fd < 0)
        refuse(archivePath, base::systemErrorReason(errno));
    return formats::ZipReader(fd);
}

} // namespace

OpenedDeckFile::OpenedDeckFile(const QString &archivePath)
    : d(std::make_unique<Private>(openDeckArchive(archivePath)))
{
    // Set before check(), whose refusals name the path. If check() throws, d is already built and
    // is released with the reader in it.
    d->archivePath = archivePath;
    d->check();
}

// Here the path only names the deck in messages; the data comes from the bytes.
OpenedDeckFile::OpenedDeckFile(const QByteArray &bytes, const QString &archivePath)
    : d(std::make_unique<Private>(formats::ZipReader(bytes)))
{
    d->archivePath = archivePath;
    d->check();
}

OpenedDeckFile::~OpenedDeckFile() = default;

void OpenedDeckFile::Private::check()
{
    using Failure = formats::ZipReader::Failure;
    if (!archive.isOpen())
        refuse(archivePath, archive.failure() == Failure::DuplicateName ? QStringLiteral("obsahuje některý soubor dvakrát")
                            : archive.failure() == Failure::OutOfMemory ? QStringLiteral("nedostatek paměti")
                                                    : QStringLiteral("není to balíček kvartet, nebo je poškozený"));

    const qint64 count = archive.count();
    if (count > MaxDeckArchiveMembers)
        refuse(archivePath, QStringLiteral("obsahuje příliš mnoho souborů (%1, nejvýš %2)").arg(count).arg(MaxDeckArchiveMembers));
    if (const auto shared = archive.sharedData())
        refuse(archivePath, QStringLiteral("soubory \u201E%1\u201C a \u201E%2\u201C v něm sdílejí tatáž data")
                                .arg(shared->first.left(80), shared->second.left(80)));

    // Everything is checked before anything is unpacked.
    QSet<QString> names;
    qint64 total = 0;
    for (qint64 i = 0; i < count; ++i) {
        const std::optional<formats::ZipEntry> entry = archive.entry(i);
        if (!entry)
            refuse(archivePath, QStringLiteral("je poškozený"));
        const QString &name = entry->name;
        // Names are tested before asking whether the game uses the member, so one bad name refuses
        // the deck even on a file that would be skipped.
        if (isDangerousName(name))
            refuse(archivePath, QStringLiteral("obsahuje soubor s nebezpečným jménem \u201E%1\u201C").arg(name.left(80)));
        if (names.contains(name))
            refuse(archivePath, QStringLiteral("obsahuje soubor \u201E%1\u201C dvakrát").arg(name));
        names.insert(name);
        if (name.endsWith(u'/'))
            continue; // a folder entry
        if (entry->symbolicLink)
            refuse(archivePath, QStringLiteral("obsahuje odkaz \u201E%1\u201C místo souboru").arg(name));
        if (entry->encrypted)
            refuse(archivePath, QStringLiteral("je zašifrovaný"));
        if (!entry->knownMethod)
            refuse(archivePath, QStringLiteral("je zabalený neznámým způsobem"));
        // Skipped members have passed the name, link, encryption and method tests, but do not
        // count towards the total size.
        if (!isContentMember(name))
            continue; // not for the game; a newer editor may add such files
        // Capping keeps the sum below from overflowing on an absurd declared size: the total is at
        // most the limit before each addition, and at most the limit plus one is added. A capped
        // size still breaks the total limit by itself, so a size that gets stored is the declared
        // one.
        const qint64 size = std::min(entry->size, MaxDeckUnpackedBytes + 1);
        if (size > memberLimit(name))
            refuse(archivePath, QStringLiteral("soubor \u201E%1\u201C v něm je příliš velký").arg(name));
        if (formats::isPackedTooTightly(size, entry->packedSize))
            refuse(archivePath, QStringLiteral("soubor \u201E%1\u201C v něm je podezřele silně zabalený").arg(name));
        total += size;
        if (total > MaxDeckUnpackedBytes)
            refuse(archivePath, QStringLiteral("rozbalený by byl příliš velký (nejvýš %1 MB)").arg(MaxDeckUnpackedBytes >> 20));
        members.insert(name, {i, size});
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
    // The hash has no fixed order; sorting makes unpackAll() go through the members the same way
    // each time.
    QStringList names = d->members.keys();
    names.sort();
    return names;
}

// Only names that check() listed are accepted, so the path built here stays inside the folder. The
// file must not exist yet: unpacking the same member twice into one folder throws.
void OpenedDeckFile::unpack(const QString &name, const QString &folder) const
{
    const auto member = d->members.constFind(name);
    if (member == d->members.cend())
        throw base::Error(QStringLiteral("Soubor \u201E%1\u201C v balíčku \u201E%2\u201C není.")
                        .arg(name, QDir::toNativeSeparators(d->archivePath)));
    const std::optional<QByteArray> bytes = d->archive.read(member->index, member->size);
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
    // Cleared so that a failure which sets no errno is not explained by an older, unrelated one.
    errno = 0;
    const bool created = out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner);
    // QFile buffers, so a full disk may show only at flush(); write() alone returning the full
    // size proves nothing.
    if (!created || out.write(*bytes) != bytes->size() || !out.flush()) {
        // Both are saved before close() and remove(), which can change them.
        const int error = errno;
        const QFileDevice::FileError fileError = out.error();
        // When open() failed, a file at this path may be one that was there before, so it is left
        // alone.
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

// Stops at the first member that fails; files unpacked before it stay in the folder for the caller
// to clear away.
void OpenedDeckFile::unpackAll(const QString &folder) const
{
    for (const QString &name : names())
        unpack(name, folder);
}

void unpackDeckFile(const QString &archivePath, const QString &folder)
{
    // The constructor checks the whole archive first, so a refused deck leaves nothing in the
    // folder.
    OpenedDeckFile(archivePath).unpackAll(folder);
}

void unpackDeckBytes(const QByteArray &bytes, const QString &archivePath, const QString &folder)
{
    OpenedDeckFile(bytes, archivePath).unpackAll(folder);
}

// Holds all members in memory at once. A member with a source file is read from it and its own
// bytes are ignored; one without, such as a drawn logo, is packed from its bytes.
QByteArray deckArchiveBytes(const QList<DeckMember> &members)
{
    QList<formats::ZipMemberBytes> zipped;
    zipped.reserve(members.size());
    for (const DeckMember &member : members) {
        QByteArray bytes = member.bytes;
        if (!member.sourceFile.isEmpty()) {
            // The same bound as on opening, so a file too big for check() already fails here.
            base::ReadResult read = base::readRegularFile(member.sourceFile, memberLimit(member.name));
            if (read.status != base::ReadStatus::Ok)
                throw base::Error(QStringLiteral("Soubor \u201E%1\u201C nejde přečíst: %2.")
                                .arg(QDir::toNativeSeparators(member.sourceFile), read.reason));
            bytes = std::move(read.bytes);
        }
        // Pictures are packed already; deflating them again only costs time.
        const bool packed = member.name.endsWith(QStringLiteral(".jpg"));
        zipped.append({member.name, std::move(bytes), packed});
    }
    return formats::zipArchiveBytes(zipped);
}

void orderDeckMembers(QList<DeckMember> &members)
{
    // deck.ini, then the deck, then the rest by name.
    const auto rank = [](const DeckMember &member) {
        return member.name == DeckInfoFile ? 0 : member.name == DeckFile ? 1 : 2;
    };
    std::stable_sort(members.begin(), members.end(), [&rank](const DeckMember &a, const DeckMember &b) {
        // Members of equal rank below 2 compare as equal, which keeps the ordering consistent as
        // the sort requires.
        return rank(a) != rank(b) ? rank(a) < rank(b) : (rank(a) == 2 && a.name < b.name);
    });
}

// Lists what a deck file made from the folder should hold, without packing anything. A picture
// named by the deck must be there, or it throws; recordings, deck.ini and the other content files
// are taken only where present.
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
            // A caption's recording goes with its card.
            if (const QString recording = captionRecordingFile(name);
                !recording.isEmpty() && QFileInfo(own.filePath(recording)).isFile())
                rest.append(recording);
            // Comes after the recording, since a text card has no picture file but may have a
            // recording. Empty names, as in the unused record 0 or missing lines, end here too.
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
        // Teasers go in even when equal to the shipped ones, because a deck without any shows its
        // big pictures instead, and dropping them would change how it looks.
        const bool teaser = file.path.startsWith(QStringLiteral("obj/"));
        // An empty folder name must not reach the comparison: QDir takes it for the current
        // directory.
        if (!teaser && !shippedFolder.isEmpty()) {
            const base::ReadResult mine = base::readRegularFile(own.filePath(file.path), base::MaxSoundBytes);
            const base::ReadResult theirs = base::readRegularFile(shipped.filePath(file.path), base::MaxSoundBytes);
            // Left out only when both files were read and match byte for byte; if either cannot be
            // read, the deck's file goes in.
            if (mine.status == base::ReadStatus::Ok && theirs.status == base::ReadStatus::Ok && mine.bytes == theirs.bytes)
                continue; // the game has it already
        }
        rest.append(file.path);
    }
    const base::ReadResult info = base::readRegularFile(own.filePath(DeckInfoFile), MaxDeckInfoBytes);
    const DeckInfo about = info.status == base::ReadStatus::Ok ? parseDeckInfo(info.bytes) : DeckInfo{};
    // A logo is drawn only for a deck that has a title and no logo of its own.
    const bool drawLogo = !about.title.trimmed().isEmpty() && !QFileInfo(own.filePath(LogoPicture)).isFile();
    if (drawLogo)
        rest.append(LogoPicture);
    // One picture may serve several quartets, and an archive holding a name twice is refused when
    // opened.
    rest.removeDuplicates();
    for (const QString &name : std::as_const(rest)) {
        if (drawLogo && name == LogoPicture)
            members.append({name, {}, deckLogoBytes(about.title, about.subtitle)});
        else
            members.append({name, own.filePath(name)});
    }
    orderDeckMembers(members);
    return members;
}

void saveDeckFile(const QString &folder, const QString &deckFile, const QString &shippedFolder)
{
    // The archive is complete in memory before writing starts, so a missing picture or unreadable
    // file leaves an existing deck file untouched.
    base::writeFileSafely(deckFile, deckArchiveBytes(deckFileMembers(folder, shippedFolder)));
}

} // namespace mapovnik::content
