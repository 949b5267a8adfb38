// The deck file reader and writer: line ends, field splitting, code page,
// picture names, and a deck written to be read back.

#include "base/Error.h"
#include "content/ContentFiles.h"
#include "content/Deck.h"

#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace mapovnik;

namespace {

Quartet record(QStringList fields)
{
    Quartet r;
    for (int i = 0; i < 5; ++i) {
        r.Pictures[i] = fields.value(2 * i);
        r.Captions[i] = fields.value(2 * i + 1);
    }
    return r;
}

QByteArray cp1250(const QString &text)
{
    QStringEncoder encoder("windows-1250");
    return encoder.encode(text);
}

} // namespace

class DeckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsLines_data();
    void splitsLines();
    void cutsFileIntoLines_data();
    void cutsFileIntoLines();
    void decodesWindows1250();
    void readsOnlyTheFirst89Lines();
    void missingFileKeepsTheDeck();
    void pictureNamesFindUtf8Files();
    void refusesNamesOutsideTheFolder_data();
    void refusesNamesOutsideTheFolder();
    void writesWhatItReads();
    void refusesFieldsThatWouldNotComeBack_data();
    void refusesFieldsThatWouldNotComeBack();
    void failedSaveKeepsTheOldFile();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
};

void DeckTest::splitsLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields"); // in column order

    QTest::newRow("nine separators") << QStringLiteral("a;A;b;B;c;C;d;D;e;E")
                                     << QStringList{"a", "A", "b", "B", "c", "C", "d", "D", "e", "E"};
    QTest::newRow("more separators go to the last caption")
        << QStringLiteral("a;A;b;B;c;C;d;D;e;E;x;y;")
        << QStringList{"a", "A", "b", "B", "c", "C", "d", "D", "e", "E;x;y;"};
    QTest::newRow("three separators") << QStringLiteral("a;A;b;last")
                                      << QStringList{"a", "A", "b", "", "", "", "", "", "", "last"};
    QTest::newRow("no separator") << QStringLiteral("only text")
                                  << QStringList{"", "", "", "", "", "", "", "", "", "only text"};
    QTest::newRow("empty line") << QString() << QStringList{};
    QTest::newRow("spaces and quotes stay")
        << QStringLiteral(" a ;\"A\";b;B;c;C;d;D;e; E ")
        << QStringList{" a ", "\"A\"", "b", "B", "c", "C", "d", "D", "e", " E "};
    QTest::newRow("empty fields") << QStringLiteral(";;;;;;;;;")
                                  << QStringList{"", "", "", "", "", "", "", "", "", ""};
}

// A line fills the fields in column order; the last caption takes the rest.
void DeckTest::splitsLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    // Column order alternates picture and caption, which is record()'s order.
    QCOMPARE(splitDeckLine(line), record(fields));
}

void DeckTest::cutsFileIntoLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lastCaptions"); // Captions[4] of records 1.. until the rest are empty

    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\nc\r\n") << QStringList{"a", "b", "c"};
    QTest::newRow("lone CR") << QByteArray("a\rb\rc") << QStringList{"a", "b", "c"};
    QTest::newRow("lone LF") << QByteArray("a\nb\nc\n") << QStringList{"a", "b", "c"};
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("empty lines") << QByteArray("a\r\n\r\nc") << QStringList{"a", "", "c"};
    QTest::newRow("no end at end of file") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("Ctrl+Z ends the file") << QByteArray("a\r\nb\x1a" "c\r\nd\r\n") << QStringList{"a", "b"};
    QTest::newRow("Ctrl+Z at line start") << QByteArray("a\r\n\x1a" "b\r\n") << QStringList{"a"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

// Lines end at CR LF, a lone CR or a lone LF; Ctrl+Z ends the file; missing
// lines give empty records.
void DeckTest::cutsFileIntoLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lastCaptions);

    Deck deck;
    deck.fill(record({"old", "old", "old", "old", "old", "old", "old", "old", "old", "old"}));
    parseDeck(bytes, deck);
    for (int k = 1; k <= DeckSize; ++k) {
        const QString expected = lastCaptions.value(k - 1);
        QCOMPARE(deck[k], record({"", "", "", "", "", "", "", "", "", expected}));
    }
}

// Czech texts in windows-1250 come out as the right letters.
void DeckTest::decodesWindows1250()
{
    const QString line = QStringLiteral("praha;Praha;cesko;Česko;slov;Slovensko;pol;Polsko;"
                                        "zlutoucky kun;Žluťoučký kůň úpěl ďábelské ódy – €");
    Deck deck;
    parseDeck(cp1250(line) + "\r\n", deck);
    QCOMPARE(deck[1].Captions[1], QStringLiteral("Česko"));
    QCOMPARE(deck[1].Captions[4], QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy – €"));
    QCOMPARE(deck[1].Pictures[4], QStringLiteral("zlutoucky kun"));
}

// The 89th line is the last one read; record k comes from line k.
void DeckTest::readsOnlyTheFirst89Lines()
{
    QByteArray bytes;
    for (int line = 1; line <= 95; ++line)
        bytes += "p;c;p;c;p;c;p;c;p;" + QByteArray::number(line) + "\r\n";
    Deck deck;
    parseDeck(bytes, deck);
    for (int k = 1; k <= DeckSize; ++k)
        QCOMPARE(deck[k].Captions[4], QString::number(k));
}

// A deck file that cannot be opened raises an error naming it and leaves the
// deck of the previous game in place.
void DeckTest::missingFileKeepsTheDeck()
{
    QTemporaryDir dir;
    Deck deck;
    deck[1] = record({"a", "b"});
    const QString path = dir.filePath(QStringLiteral("obj/data.csv"));
    try {
        loadDeck(path, deck);
        QFAIL("no error for a missing deck file");
    } catch (const base::Error &error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
    }
    QCOMPARE(deck[1], record({"a", "b"}));

    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("obj")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(cp1250(QStringLiteral("x;X;y;Y;z;Z;u;U;v;Věra\r\n")));
    file.close();
    loadDeck(path, deck);
    QCOMPARE(deck[1], record({"x", "X", "y", "Y", "z", "Z", "u", "U", "v", "Věra"}));
    QCOMPARE(deck[2], Quartet());
}

// A Czech picture name finds its file, whose name on disk is UTF-8.
void DeckTest::pictureNamesFindUtf8Files()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("obj")));
    const QString name = QStringLiteral("žluťoučký kůň");
    QFile file(dir.filePath(QStringLiteral("obj/") + name + QStringLiteral(".jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("obj/\u017elu\u0165ou\u010dk\u00fd k\u016f\u0148.jpg"))));

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    Deck deck;
    parseDeck(cp1250(QStringLiteral("a;b;c;d;e;f;g;h;") + name + QStringLiteral(";i")), deck);
    const bool found = QFile::exists(content::pictureFile(deck[1].Pictures[4]));
    QVERIFY(QDir::setCurrent(previous));
    QVERIFY(found);
    QCOMPARE(content::pictureFile(QStringLiteral("a. b.c")), QStringLiteral("obj/a. b.c.jpg"));
}

void DeckTest::refusesNamesOutsideTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << QStringLiteral("..");
    QTest::newRow("self") << QStringLiteral(".");
    QTest::newRow("climbs out") << QStringLiteral("../../etc/passwd");
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd");
    QTest::newRow("subfolder") << QStringLiteral("sub/picture");
}

// A picture name is a bare file name: anything that would reach outside obj/
// is refused with the same error as a missing picture.
void DeckTest::refusesNamesOutsideTheFolder()
{
    QFETCH(QString, name);
    const QString path = QStringLiteral("obj/") + name + QStringLiteral(".jpg");
    try {
        content::pictureFile(name);
        QFAIL("name accepted");
    } catch (const base::Error &error) {
        QCOMPARE(error.message(), content::pictureLoadMessage(path));
    }
}

// A written deck is windows-1250 with CR LF line ends and reads back as the
// same quartets.
void DeckTest::writesWhatItReads()
{
    QList<Quartet> quartets;
    for (int k = 1; k <= DeckSize; ++k)
        quartets << record({QStringLiteral("mapa_%1").arg(k), QStringLiteral("Praha – €%1").arg(k), "vlajka", "Česko",
                            "b", "Ďáblice", "c", "", "d", QStringLiteral("Žďár %1").arg(k)});
    const QByteArray bytes = deckFileBytes(quartets);
    QCOMPARE(bytes.count("\r\n"), DeckSize);
    QVERIFY(bytes.startsWith(cp1250(QStringLiteral("mapa_1;Praha – €1;vlajka;Česko;b;Ďáblice;c;;d;Žďár 1\r\n"))));
    Deck deck;
    parseDeck(bytes, deck);
    for (int k = 1; k <= DeckSize; ++k)
        QCOMPARE(deck[k], quartets[k - 1]);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    saveDeck(path, quartets);
    Deck loaded;
    loadDeck(path, loaded);
    QCOMPARE(loaded, deck);
}

void DeckTest::refusesFieldsThatWouldNotComeBack_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("named"); // pieces of the message
    QTest::newRow("separator in a caption") << 4 << "Česko; Slovensko" << QStringList{"sloupec 4", "„;“"};
    QTest::newRow("separator in the last caption") << 10 << "a;b" << QStringList{"sloupec 10", "„;“"};
    QTest::newRow("line end in a name") << 3 << "vla\njka" << QStringList{"sloupec 3", "konec řádku"};
    QTest::newRow("CR in a caption") << 2 << "Praha\r" << QStringList{"sloupec 2", "konec řádku"};
    QTest::newRow("Ctrl+Z") << 6 << "a\x1a" "b" << QStringList{"sloupec 6", "Ctrl+Z"};
    QTest::newRow("Spanish letter") << 8 << "Coruña" << QStringList{"sloupec 8", "„ñ“"};
    QTest::newRow("two characters it lacks")
        << 2 << "Łódź ☃ ñ ☃" << QStringList{"„☃“", "„ñ“"};
}

// Text that would not read back as written (a separator, a line end, a
// character windows-1250 lacks) is refused, naming the quartet, the column
// and the characters; nothing is written.
void DeckTest::refusesFieldsThatWouldNotComeBack()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QStringList, named);
    QList<Quartet> quartets(3, record({"a", "A", "b", "B", "c", "C", "d", "D", "e", "E"}));
    Quartet &bad = quartets[1];
    (column % 2 == 1 ? bad.Pictures : bad.Captions)[std::size_t(column - 1) / 2] = text;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    try {
        saveDeck(path, quartets);
        QFAIL("deck written");
    } catch (const base::Error &error) {
        QVERIFY2(error.message().contains(QStringLiteral("Kvarteto 2")), qPrintable(error.message()));
        for (const QString &piece : named)
            QVERIFY2(error.message().contains(piece), qPrintable(error.message()));
    }
    QVERIFY(!QFileInfo::exists(path));
}

// A save that fails leaves the deck file that was there as it was.
void DeckTest::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    const QList<Quartet> old{record({"a", "A", "b", "B", "c", "C", "d", "D", "e", "Staré"})};
    saveDeck(path, old);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    QVERIFY_THROWS_EXCEPTION(base::Error, saveDeck(path, QList<Quartet>{record({"a", "A", "b", "B", "c", "C", "d", "D", "e", "☃"})}));
    // The folder can take no new file: the old one stays whole.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool writable = QFileInfo(dir.path()).isWritable() && QFile(dir.filePath("probe")).open(QIODevice::WriteOnly);
    if (!writable)
        QVERIFY_THROWS_EXCEPTION(base::Error, saveDeck(path, QList<Quartet>{record({"x", "X"})}));
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void DeckTest::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("disk");  // "tmpfs" or "limit"
    QTest::addColumn<qint64>("room");   // bytes left on the tmpfs, or the file size limit
    QTest::addColumn<QString>("reason");

    QTest::newRow("full disk") << "tmpfs" << qint64(0) << "na disku není dost místa";
    QTest::newRow("disk with 8 KiB left") << "tmpfs" << qint64(8192) << "na disku není dost místa";
    QTest::newRow("file size limit") << "limit" << qint64(6000) << "větší, než systém dovoluje";
}

// A save that does not fit leaves the old deck file whole and no new file
// behind, and says why; the file size limit does not end the program.
void DeckTest::fullDiskKeepsTheOldFile()
{
    QFETCH(QString, disk);
    QFETCH(qint64, room);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    std::optional<fulldisk::SmallDisk> small;
    if (disk == "tmpfs") {
        small.emplace(dir.path(), 256 * 1024);
        if (!small->ok())
            QSKIP(qPrintable("no tmpfs here: " + small->why()));
    }
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    saveDeck(path, QList<Quartet>{record({"a", "A", "b", "B", "c", "C", "d", "D", "e", "Staré"})});
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!before.isEmpty());

    // 89 long lines, some 20 KB.
    QList<Quartet> deck;
    for (int k = 1; k <= DeckSize; ++k)
        deck << record({"obrazek", QString(40, u'ř'), "b", QString(40, u'b'), "c", QString(40, u'c'), "d",
                        QString(40, u'd'), "e", QString(60, u'e')});
    QString message;
    {
        std::optional<fulldisk::FileSizeLimit> limit;
        if (disk == "tmpfs") {
            QVERIFY(small->fill(room));
        } else {
            limit.emplace(room);
            QVERIFY(limit->ok());
        }
        try {
            saveDeck(path, deck);
        } catch (const base::Error &error) {
            message = error.message();
        }
    }
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY(message.contains("data.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             disk == "tmpfs" ? QStringList({"data.csv", "filler"}) : QStringList({"data.csv"}));
}

QTEST_GUILESS_MAIN(DeckTest)
#include "tst_deck.moc"
