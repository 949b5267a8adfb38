// Deck files and content roots: a deck file written and read back, the same
// bytes wherever it is written, hostile archives refused before anything is
// unpacked, and a deck's files found over the shipped content file by file.

#include <QtGlobal>
#ifndef Q_OS_WIN
#include "FullDisk.h"
#endif
#include "TestFiles.h"

#include "base/Error.h"
#include "content/ContentFiles.h"
#include "content/ContentRoot.h"
#include "content/DeckArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QDateTime>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zip.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <csignal>
#include <ctime>
#include <cstdlib>

using namespace mapovnik;
using namespace mapovnik::content;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One member of a hand-made archive.
struct Member
{
    QByteArray name;
    QByteArray bytes;
    bool symlink = false;
    bool encrypted = false;
};

// A ZIP archive of members made with libzip, deflated, as any ZIP tool
// would make it.
QByteArray zipOf(const QList<Member> &members)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    for (const Member &member : members) {
        zip_source_t *data = zip_source_buffer(archive, member.bytes.constData(), zip_uint64_t(member.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, member.name.constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            qFatal("zip_file_add %s: %s", member.name.constData(), zip_strerror(archive));
        if (member.symlink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16); // a Unix link
        if (member.encrypted && zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, "heslo") != 0)
            qFatal("zip_file_set_encryption: %s", zip_strerror(archive));
    }
    if (zip_close(archive) != 0)
        qFatal("zip_close: %s", zip_strerror(archive));
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    zip_source_open(buffer);
    zip_source_read(buffer, bytes.data(), stat.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

const QByteArray DeckLine = "a;A;b;B;c;C;d;D;e;E\r\n";

// Every file under folder, relative, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A deck file whose picture obj/a.jpg was changed after packing, so that it
// fails its check sum; obj/b.jpg is whole.
QByteArray damagedDeckFile()
{
    QByteArray bytes = deckArchiveBytes({{QStringLiteral("obj/data.csv"), {}, DeckLine},
                                         {QStringLiteral("obj/a.jpg"), {}, QByteArray("PICTURE").repeated(1000)},
                                         {QStringLiteral("obj/b.jpg"), {}, QByteArray("JPEG").repeated(1000)}});
    bytes.replace("PICTUREPICTURE", "PICTUREPICTURX");
    return bytes;
}

// The ZIP bomb that needs no ZIP inside a ZIP: a deck file whose fifteen
// pictures, each of a harmless size and packing, are all one packed stream
// (their central directory entries point at the first one's local header).
QByteArray overlappingDeckFile()
{
    QByteArray picture;
    for (int i = 0; picture.size() < 64 * 1024; ++i)
        picture += QByteArray::number(i * 7919 % 1000);
    QList<Member> members{{"obj/data.csv", DeckLine}};
    for (int k = 1; k <= 15; ++k)
        members.append({QStringLiteral("obj/a%1.jpg").arg(k, 2, 10, QLatin1Char('0')).toUtf8(), picture});
    QByteArray bytes = zipOf(members);
    quint32 first = 0;
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
        const QByteArray name = bytes.mid(at + 46, qFromLittleEndian<quint16>(bytes.constData() + at + 28));
        if (name == "obj/a01.jpg")
            first = qFromLittleEndian<quint32>(bytes.constData() + at + 42);
        else if (name.startsWith("obj/a"))
            qToLittleEndian<quint32>(first, bytes.data() + at + 42);
    }
    return bytes;
}

} // namespace

class TestDeckArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writtenDeckFileReadsBack();
    void sameBytesInEveryTimeZone();
    void deckInfo();
    void hostileArchiveIsRefused_data();
    void hostileArchiveIsRefused();
    void damagedMemberIsNeverShown();
    void specialFilesAreRefused();
    void foldersOfEndedProgramsAreRemoved();
    void deckOverShippedContent();
    void openDeckRefusals();
    void unpackOntoAFullOrReadOnlyDisk_data();
    void unpackOntoAFullOrReadOnlyDisk();
};

void TestDeckArchive::writtenDeckFileReadsBack()
{
    // Members written into a deck file come back byte for byte, names with Czech letters and spaces included,
    // and an unpacked deck opens as a content root.
    QTemporaryDir source;
    QVERIFY(writeFile(source.filePath("data.csv"), DeckLine.repeated(3)));
    QVERIFY(writeFile(source.filePath("žirafa s mládětem.jpg"), QByteArray(5000, 'j')));
    QVERIFY(writeFile(source.filePath("deck.ini"), deckInfoBytes({QStringLiteral("Zvířata"), {}, {}, {}, {}})));
    const QByteArray archive = deckArchiveBytes({{QStringLiteral("deck.ini"), source.filePath("deck.ini")},
                                                 {QStringLiteral("obj/data.csv"), source.filePath("data.csv")},
                                                 {QStringLiteral("obj/žirafa s mládětem.jpg"), source.filePath("žirafa s mládětem.jpg")}});
    QTemporaryDir where;
    const QString file = where.filePath("Zvířata a mláďata.kvarteto");
    QVERIFY(writeFile(file, archive));
    QVERIFY(isDeckFileName(file));

    // To play, a file is unpacked when it is first asked for; the editor gets the whole deck at once.
    ContentRoot root = ContentRoot::openDeck(file, ContentRoot());
    QVERIFY(root.deckFolder().startsWith(QDir::tempPath()));
#ifndef Q_OS_WIN // there the user's own temporary folder keeps it to the user (its access list)
    QCOMPARE(QFileInfo(root.deckFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
#endif
    QCOMPARE(filesUnder(root.deckFolder()), QStringList{"obj/data.csv"});
    QCOMPARE(root.read(DeckFile, base::MaxDeckBytes).bytes, DeckLine.repeated(3));
    QCOMPARE(readFile(root.filePath(QStringLiteral("obj/žirafa s mládětem.jpg"))), QByteArray(5000, 'j'));
    QCOMPARE(readFile(root.filePath(QStringLiteral("obj/žirafa s mládětem.jpg"))), QByteArray(5000, 'j'));
    QCOMPARE(root.info().title, QStringLiteral("Zvířata"));
    QCOMPARE(root.source(), file);
    const QStringList whole{"deck.ini", "obj/data.csv", QStringLiteral("obj/žirafa s mládětem.jpg")};
    QCOMPARE(filesUnder(root.deckFolder()), whole);
    QCOMPARE(filesUnder(ContentRoot::unpackDeck(file, ContentRoot()).deckFolder()), whole);

    // The unpacked folder goes with the last copy of the root.
    const QString unpacked = root.deckFolder();
    {
        const ContentRoot copy = root;
        Q_UNUSED(copy);
    }
    QVERIFY(QFileInfo::exists(unpacked));
    root = ContentRoot();
    QVERIFY(!QFileInfo::exists(unpacked));
}

void TestDeckArchive::sameBytesInEveryTimeZone()
{
    // A deck file records no time of its making: two builds anywhere give the same bytes.
    QTemporaryDir source;
    QVERIFY(writeFile(source.filePath("data.csv"), DeckLine));
    const QList<DeckMember> members{{QStringLiteral("obj/data.csv"), source.filePath("data.csv")}};
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "UTC");
    tzset();
    const QByteArray utc = deckArchiveBytes(members);
    qputenv("TZ", "Pacific/Kiritimati");
    tzset();
    const QByteArray kiritimati = deckArchiveBytes(members);
    if (previous.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
    QCOMPARE(utc, kiritimati);
}

void TestDeckArchive::deckInfo()
{
    // deck.ini: the [deck] group's known keys; comments, other groups, unknown keys and a line break in a
    // value change nothing else.
    const DeckInfo info = parseDeckInfo("; komentář\n[jiné]\ntitle=Ne\n[deck]\r\ntitle = Kraje ČR \r\nsubtitle=Krajská města\n"
                                        "author=Jana Nováková\nbarva=modrá\n# konec\nlicence=CC BY 4.0\ndate=2026-12-16\n");
    QCOMPARE(info, (DeckInfo{QStringLiteral("Kraje ČR"), QStringLiteral("Krajská města"), QStringLiteral("Jana Nováková"),
                             QStringLiteral("CC BY 4.0"), QStringLiteral("2026-12-16")}));
    QCOMPARE(parseDeckInfo(deckInfoBytes(info)), info);
    const DeckInfo broken{QStringLiteral("Dva\nřádky"), {}, {}, {}, {}};
    QCOMPARE(parseDeckInfo(deckInfoBytes(broken)).title, QStringLiteral("Dva řádky"));
    QCOMPARE(parseDeckInfo(deckInfoBytes(broken)).author, QString());

    // Captions after the answer: said in any case, kept through a rewrite; any other value is the default.
    QVERIFY(!info.captionsAfterAnswer);
    DeckInfo flags = parseDeckInfo("[deck]\ncandidatecaptions = After-Answer\n");
    QVERIFY(flags.captionsAfterAnswer);
    QVERIFY(deckInfoBytes(flags).contains("candidatecaptions=after-answer\n"));
    QCOMPARE(parseDeckInfo(deckInfoBytes(flags)), flags);
    QVERIFY(!parseDeckInfo("[deck]\ncandidatecaptions=always\n").captionsAfterAnswer);
    QVERIFY(!deckInfoBytes(info).contains("candidatecaptions"));

    // Reading aloud: asked for by yes (or ano), kept through a rewrite; anything else leaves it off.
    QVERIFY(!info.readAloud);
    QVERIFY(parseDeckInfo("[deck]\nreadaloud=Ano\n").readAloud);
    const DeckInfo speaking = parseDeckInfo("[deck]\nreadaloud = yes\n");
    QVERIFY(speaking.readAloud);
    QCOMPARE(parseDeckInfo(deckInfoBytes(speaking)), speaking);
    QVERIFY(!parseDeckInfo("[deck]\nreadaloud=no\n").readAloud);
    QVERIFY(!deckInfoBytes(info).contains("readaloud"));

    // The game's length: 20 unless said, written only when not 20, and a
    // value that is no length is kept as read for the checks to name.
    QCOMPARE(info.quartets, 20);
    QVERIFY(!deckInfoBytes(info).contains("quartets"));
    DeckInfo shorter = parseDeckInfo("[deck]\nquartets = 10\n");
    QCOMPARE(shorter.quartets, 10);
    QVERIFY(deckInfoBytes(shorter).contains("quartets=10\n"));
    QCOMPARE(parseDeckInfo(deckInfoBytes(shorter)), shorter);
    QCOMPARE(parseDeckInfo("[deck]\nquartets=17\n").quartets, 17);
    QCOMPARE(parseDeckInfo("[deck]\nquartets=deset\n").quartets, 0);

    // The pupils' description keeps its paragraphs and backslashes on its one line.
    DeckInfo described;
    described.description = QStringLiteral("Kraje a jejich města.\nC:\\nic\\ zůstane.\r\nKonec");
    const QByteArray bytes = deckInfoBytes(described);
    QCOMPARE(bytes.count('\n'), 2);
    QCOMPARE(parseDeckInfo(bytes).description, QStringLiteral("Kraje a jejich města.\nC:\\nic\\ zůstane.\nKonec"));
}

void TestDeckArchive::hostileArchiveIsRefused_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("reason");

    const Member deck{"obj/data.csv", DeckLine};
    const auto with = [&](const QList<Member> &more) {
        QList<Member> members{deck};
        members += more;
        return zipOf(members);
    };
    QTest::newRow("not a ZIP at all") << QByteArray("a;b;c;d\r\n").repeated(100) << "není to balíček kvartet";
    const QByteArray whole = with({{"obj/a.jpg", QByteArray(20000, 'x')}});
    QTest::newRow("truncated") << whole.left(whole.size() / 2) << "není to balíček kvartet";
    QTest::newRow("no deck inside") << zipOf({{"obj/a.jpg", "x"}}) << "chybí v něm soubor obj/data.csv";
    QTest::newRow("parent folder") << with({{"../x", "x"}}) << "nebezpečným jménem „../x“";
    QTest::newRow("parent inside") << with({{"obj/../../x.jpg", "x"}}) << "nebezpečným jménem";
    QTest::newRow("absolute") << with({{"/etc/x", "x"}}) << "nebezpečným jménem „/etc/x“";
    QTest::newRow("drive") << with({{"C:\\x", "x"}}) << "nebezpečným jménem";
    QTest::newRow("symlink member") << with({{"obj/a.jpg", "/etc/passwd", true}}) << "obsahuje odkaz „obj/a.jpg“";
    QTest::newRow("encrypted") << with({{"obj/a.jpg", QByteArray(100, 'x'), false, true}}) << "je zašifrovaný";

    // Two members of one name: made under two names of one length, then renamed in the raw bytes.
    QByteArray twice = with({{"obj/a.jpg", "first"}, {"obj/b.jpg", "second"}});
    twice.replace("obj/b.jpg", "obj/a.jpg");
    QTest::newRow("duplicate names") << twice << "obsahuje soubor „obj/a.jpg“ dvakrát";

    QTest::newRow("damaged picture") << damagedDeckFile() << "soubor „obj/a.jpg“ v něm je poškozený";
    QTest::newRow("members sharing their data") << overlappingDeckFile() << "v něm sdílejí tatáž data";
    QList<Member> many;
    for (int i = 0; i <= MaxDeckArchiveMembers; ++i)
        many.append({QStringLiteral("obj/%1.jpg").arg(i).toUtf8(), {}});
    QTest::newRow("thousands of members") << with(many) << "příliš mnoho souborů";
    // A ZIP bomb: a picture's worth of zeros packs to almost nothing.
    QTest::newRow("packed too well") << with({{"obj/a.jpg", QByteArray(20 << 20, '\0')}}) << "podezřele silně zabalený";
    QTest::newRow("huge member") << with({{"snd/spravne.wav", QByteArray(base::MaxSoundBytes + 1, '\0')}}) << "je příliš velký";
    QTest::newRow("deck.ini of 100 MB") << with({{"deck.ini", QByteArray(100 << 20, ' ')}}) << "„deck.ini“ v něm je příliš velký";
}

void TestDeckArchive::hostileArchiveIsRefused()
{
    // Each gives one Czech message naming the deck file and the reason, and writes nothing anywhere: the
    // folder it was to go into stays empty and nothing appears beside it.
    QFETCH(QByteArray, archive);
    QFETCH(QString, reason);
    QTemporaryDir where;
    const QString file = where.filePath("balíček.kvarteto");
    QVERIFY(writeFile(file, archive));
    const QString target = where.filePath("sem/uvnitř");
    QVERIFY(QDir().mkpath(target));
    try {
        unpackDeckFile(file, target);
        QFAIL("the archive was unpacked");
    } catch (const base::Error &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("Balíček „%1“ nejde otevřít: ").arg(QDir::toNativeSeparators(file))),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
    QCOMPARE(filesUnder(where.path()), QStringList{QStringLiteral("balíček.kvarteto")});
    // Opened to play, it is refused at once as well, before any of it is shown; only a damaged member is
    // found when it is first read (damagedMemberIsNeverShown).
    if (QByteArray(QTest::currentDataTag()) != "damaged picture")
        QVERIFY_THROWS_EXCEPTION(base::Error, ContentRoot::openDeck(file, ContentRoot()));
}

void TestDeckArchive::damagedMemberIsNeverShown()
{
    // A deck file opened to play is read a file at a time: the damaged picture is found when it is asked for,
    // and reads as broken, never as its damaged bytes; the rest of the deck plays.
    QTemporaryDir where;
    const QString file = where.filePath("balíček.kvarteto");
    QVERIFY(writeFile(file, damagedDeckFile()));
    const ContentRoot root = ContentRoot::openDeck(file, ContentRoot());
    QCOMPARE(root.read(DeckFile, base::MaxDeckBytes).bytes, DeckLine);
    QCOMPARE(root.read(QStringLiteral("obj/a.jpg"), base::MaxPictureBytes).status, base::ReadStatus::Missing);
    QCOMPARE(root.read(QStringLiteral("obj/b.jpg"), base::MaxPictureBytes).bytes, QByteArray("JPEG").repeated(1000));
}

void TestDeckArchive::specialFilesAreRefused()
{
    // A FIFO or a device given as a deck file is refused at once, never waited for or read without end, and
    // no folder is left made to unpack it into.
#ifdef Q_OS_WIN
    // Device names, which Windows opens as the device (Wine only outside a folder). The temporary folder
    // cannot be changed for the program once it runs: the folders in it are compared instead.
    const QDir temporary(QDir::tempPath());
    const auto folders = [&temporary] {
        return temporary.entryList({QStringLiteral("mapovnik-deck-*")}, QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    const QStringList before = folders();
    for (const QString &path : {QStringLiteral("NUL"), QStringLiteral("\\\\.\\NUL")})
        QVERIFY_THROWS_EXCEPTION(base::Error, ContentRoot::openDeck(path, ContentRoot()));
    QCOMPARE(folders(), before);
#else
    QTemporaryDir where, temporary;
    const QString fifo = where.filePath("roura.kvarteto");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    for (const QString &path : {fifo, QStringLiteral("/dev/zero")}) {
        try {
            (void)ContentRoot::openDeck(path, ContentRoot());
            QFAIL(qPrintable(path + " was opened"));
        } catch (const base::Error &error) {
            QVERIFY2(error.message().contains(QStringLiteral("není to obyčejný soubor")), qPrintable(error.message()));
        }
    }
    qputenv("TMPDIR", previous);
    QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
#endif
}

void TestDeckArchive::foldersOfEndedProgramsAreRemoved()
{
    // A program killed while it played a deck file leaves its private folder behind; the next deck file
    // opened removes it once it is a minute old, and only such folders: not one whose program still runs,
    // not one changed within the minute (another program may be just making it), not a link, not another
    // user's, not anything else.
#ifdef Q_OS_WIN
    QSKIP("a program killed outright is made with fork(), which Windows has not");
#else
    QTemporaryDir where, temporary;
    const QString file = where.filePath("balíček.kvarteto");
    QVERIFY(writeFile(file, damagedDeckFile()));
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", previous); });
    const QDir tmp(temporary.path());
    const auto ours = [&tmp] {
        return tmp.entryList({QStringLiteral("mapovnik-deck-*")}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    };
    // Ages are set by the program's own clock, which the folders' ages are
    // measured by: the file system's times (the kernel's clock) may run
    // apart from it (a faked or a skewed clock).
    const auto changedSecondsAgo = [](const QString &path, int seconds) {
        const timeval then{std::time(nullptr) - seconds, 0};
        const timeval times[2] = {then, then};
        return ::lutimes(QFile::encodeName(path).constData(), times) == 0;
    };
    const auto age = [&](const QString &path) { return changedSecondsAgo(path, 120); };
    // The folder of a program killed while it played.
    const auto killedProgramsFolder = [&]() -> QString {
        const QStringList before = ours();
        const pid_t child = ::fork();
        if (child == 0) {
            const ContentRoot root = ContentRoot::openDeck(file, ContentRoot());
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status))
            return {};
        QStringList after = ours();
        for (const QString &name : before)
            after.removeAll(name);
        return after.size() == 1 ? after.first() : QString();
    };

    // (Renamed: a forked child draws the same "random" name as the one before it.)
    const QString killedLongAgo = QStringLiteral("mapovnik-deck-killed");
    const QString killed = killedProgramsFolder();
    QVERIFY(!killed.isEmpty());
    QVERIFY(QDir(temporary.path()).rename(killed, killedLongAgo));
    QVERIFY(age(tmp.filePath(killedLongAgo)));
    const QString killedJustNow = killedProgramsFolder();
    QVERIFY(!killedJustNow.isEmpty());
    QVERIFY(changedSecondsAgo(tmp.filePath(killedJustNow), 0));
    QTemporaryDir elsewhere;
    QVERIFY(writeFile(QDir(elsewhere.path()).filePath("keep.txt"), "keep"));
    QVERIFY(age(elsewhere.path()));
    QVERIFY(QFile::link(elsewhere.path(), tmp.filePath("mapovnik-deck-link12")));
    QVERIFY(age(tmp.filePath("mapovnik-deck-link12")));
    QVERIFY(tmp.mkpath("mapovnik-other"));
    QVERIFY(age(tmp.filePath("mapovnik-other")));
    const bool root = ::geteuid() == 0;
    if (root) {
        QVERIFY(tmp.mkpath("mapovnik-deck-nobody"));
        QCOMPARE(::chown(QFile::encodeName(tmp.filePath("mapovnik-deck-nobody")).constData(), 65534, 65534), 0);
        QVERIFY(age(tmp.filePath("mapovnik-deck-nobody")));
    }

    {
        const ContentRoot running = ContentRoot::openDeck(file, ContentRoot());
        QVERIFY(!ours().contains(killedLongAgo));
        for (const QString &kept : {killedJustNow, QStringLiteral("mapovnik-deck-link12")})
            QVERIFY2(ours().contains(kept), qPrintable(kept));
        QVERIFY(!root || ours().contains("mapovnik-deck-nobody"));
        QVERIFY(QFile::exists(QDir(elsewhere.path()).filePath("keep.txt")));
        QVERIFY(tmp.exists("mapovnik-other"));

        // Another program's open leaves the folder of one still running alone, however old.
        const QString own = running.deckFolder();
        QVERIFY(age(own));
        const ContentRoot second = ContentRoot::openDeck(file, ContentRoot());
        QVERIFY(QFileInfo(own).isDir());
        QCOMPARE(running.read(DeckFile, base::MaxDeckBytes).bytes, DeckLine);
    }
    // The roots gone, their folders are gone with them.
    QCOMPARE(ours().size(), root ? 3 : 2);
#endif
}

void TestDeckArchive::deckOverShippedContent()
{
    // File by file, a deck's own file wins and the shipped one fills in; the deck itself is never the shipped
    // one; teasers count only when the deck has its own.
    QTemporaryDir shipped, deck;
    for (const QString &name : {DeckFile, LogoPicture, CloseButton, teaserFile(1), RightSound})
        QVERIFY(writeFile(QDir(shipped.path()).filePath(name), "shipped " + name.toUtf8()));
    QVERIFY(writeFile(QDir(deck.path()).filePath(LogoPicture), "own logo"));
    QVERIFY(writeFile(QDir(deck.path()).filePath(DeckFile), "own deck"));

    ContentRoot root = ContentRoot::openDeck(deck.path() + "/", ContentRoot::folder(shipped.path()));
    QCOMPARE(root.read(LogoPicture, base::MaxPictureBytes).bytes, QByteArray("own logo"));
    QCOMPARE(root.read(CloseButton, base::MaxPictureBytes).bytes, "shipped " + CloseButton.toUtf8());
    QCOMPARE(root.folderOf(CloseButton), shipped.path() + "/");
    QCOMPARE(root.folderOf(LogoPicture), deck.path() + "/");
    QVERIFY(!root.hasOwnTeasers());
    QCOMPARE(root.read(DeckFile, base::MaxDeckBytes).bytes, QByteArray("own deck"));
    QVERIFY(QFile::remove(QDir(deck.path()).filePath(DeckFile)));
    QCOMPARE(root.read(DeckFile, base::MaxDeckBytes).status, base::ReadStatus::Missing);
    QCOMPARE(root.filePath(PrintButton), QDir(deck.path()).filePath(PrintButton)); // missing everywhere
    QVERIFY(ContentRoot::folder(shipped.path()).hasOwnTeasers());

#ifndef Q_OS_WIN // where QFile::link() makes a shortcut file, not a link
    // A dangling link in the deck is the deck's own broken file, not a reason to take the shipped one.
    QVERIFY(QFile::link(deck.filePath("nowhere"), QDir(deck.path()).filePath(CloseButton)));
    QCOMPARE(root.read(CloseButton, base::MaxPictureBytes).status, base::ReadStatus::Missing);
#endif

    // With no content at all nothing is read from the working folder.
    QVERIFY(QDir::setCurrent(shipped.path()));
    QCOMPARE(ContentRoot().read(DeckFile, base::MaxDeckBytes).status, base::ReadStatus::Missing);
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
}

void TestDeckArchive::openDeckRefusals()
{
    // What cannot be opened as a deck says which file and why.
    QTemporaryDir where;
    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {where.filePath("není.kvarteto"), QStringLiteral("Balíček „%1“ nejde otevřít: soubor neexistuje.").arg(QDir::toNativeSeparators(where.filePath("není.kvarteto")))},
        {where.path(), QStringLiteral("Ve složce „%1“ není balíček kvartet: chybí v ní soubor obj/data.csv.").arg(QDir::toNativeSeparators(where.path()))},
    };
    for (const auto &c : cases) {
        try {
            ContentRoot::openDeck(c.path, ContentRoot());
            QFAIL(qPrintable(c.path));
        } catch (const base::Error &error) {
            QCOMPARE(error.message(), c.message);
        }
    }
}

void TestDeckArchive::unpackOntoAFullOrReadOnlyDisk_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("message"); // %1 the deck file, %2 the target folder
    QTest::newRow("full disk") << false
                               << "Balíček „%1“ nejde rozbalit: soubor „%2/obj/data.csv“ nejde zapsat "
                                  "(na disku není dost místa).";
    QTest::newRow("read-only disk") << true
                                    << "Balíček „%1“ nejde rozbalit. Složku „%2/obj“ nejde vytvořit: "
                                       "disk je jen pro čtení.";
}

void TestDeckArchive::unpackOntoAFullOrReadOnlyDisk()
{
    // A deck file unpacked where nothing can be written says which file and why, in Czech, and leaves no part
    // of the file behind for anything to read as the whole.
    QFETCH(bool, readOnly);
    QFETCH(QString, message);
#ifdef Q_OS_WIN
    Q_UNUSED(readOnly);
    Q_UNUSED(message);
    QSKIP("a small disk of its own is made with a Linux mount namespace");
#else
    QTemporaryDir where;
    const QString file = where.filePath("balíček.kvarteto");
    QVERIFY(writeFile(file, deckArchiveBytes({{DeckFile, {}, DeckLine.repeated(400)}})));
    const QString target = where.filePath("disk");
    QVERIFY(QDir().mkpath(target));
    fulldisk::SmallDisk disk(target, 64 * 1024);
    if (!disk.ok())
        QSKIP(qPrintable("no tmpfs here: " + disk.why()));
    // Room for a part of the deck, not for all of it.
    QVERIFY(readOnly ? disk.setReadOnly(true) : disk.fill(4096));
    try {
        unpackDeckFile(file, target);
        QFAIL("unpacked");
    } catch (const base::Error &error) {
        QCOMPARE(error.message(), message.arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(target)));
    }
    QVERIFY2(!filesUnder(target).contains(QStringLiteral("obj/data.csv")), qPrintable(filesUnder(target).join(u' ')));
#endif
}

QTEST_GUILESS_MAIN(TestDeckArchive)
#include "tst_deckarchive.moc"
