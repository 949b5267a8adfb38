// The content checker: clean on the shipped folder, and every fault of a
// small broken folder reported once, with its file, line and column.

#include "content/ContentCheck.h"
#include "content/ContentRoot.h"
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

using mapovnik::check::Problem;
using mapovnik::check::checkContentFolder;

namespace {

// Creates missing parent folders and replaces an existing file whole, which is how a mutation
// overwrites a file of the clean fixture. A failed QVERIFY2 marks the test as failed but by
// default returns only from this helper. The data reaches the disk when f is closed at the end of
// the scope.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes);
}

// The format is passed on its own and not taken from the file name, so a case can store a PNG
// under a .jpg name.
void writePicture(const QString &path, QSize size, const char *format, QColor colour = Qt::darkCyan)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(colour);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY2(image.save(path, format), qPrintable(path));
}

// Builds the smallest usual WAV: a 44-byte header and then silence, 16-bit mono at 22050 Hz. By
// default 100 samples give 200 data bytes and 244 bytes in all. Another formatTag changes only
// that field, so the file stays well formed in every other way.
QByteArray wav(quint16 formatTag = 1, quint32 samples = 100)
{
    QByteArray data(int(samples * 2), '\0');
    QByteArray out;
    // RIFF numbers are little-endian whatever the machine: 22050 is 0x5622 and is written as 22
    // 56.
    auto u16 = [&](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    // The low half goes first, which together with u16 gives the four bytes in little-endian
    // order.
    auto u32 = [&](quint32 v) { u16(quint16(v & 0xffff)); u16(quint16(v >> 16)); };
    out.append("RIFF");
    // The RIFF size counts all that follows it: 4 bytes of "WAVE", 24 of the fmt chunk with its
    // header, 8 of the data chunk's header, then the samples. With 200 data bytes it is 236.
    u32(36 + data.size());
    out.append("WAVEfmt ");
    u32(16);
    u16(formatTag);
    u16(1);
    u32(22050);
    // Bytes per second, not a sample rate: 22050 samples of one channel at 2 bytes each. It must
    // change along with the rate, the channels or the sample width.
    u32(44100);
    u16(2);
    u16(16);
    out.append("data");
    u32(data.size());
    out.append(data);
    return out;
}

// Ten columns, a picture name before each caption: odd columns are pictures, even ones captions.
// The number in the first caption keeps the quartets different, since two with the same big
// caption are reported as a problem.
QString deckLine(int k)
{
    return QStringLiteral("big;Praha %1;c1;Česko;c2;Slovensko;c3;Polsko;c4;Maďarsko").arg(k);
}

// Uses Qt's converter and not the program's own table, so the fixtures do not rest on the code
// being tested. It needs a Qt that knows windows-1250 by name.
QByteArray cp1250(const QString &text)
{
    QStringEncoder encoder("windows-1250");
    return encoder.encode(text);
}

// Ends every line with CR LF, the last one too. Entry n of the list becomes line n of the file,
// the number the expected problems use.
QByteArray deckBytes(const QStringList &lines)
{
    return cp1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// 89 is the longest deck that passes; a 90th line is reported. Each call returns a fresh list, so
// a case may change its copy freely. Quartet k is at index k - 1.
QStringList cleanDeckLines()
{
    QStringList lines;
    for (int k = 1; k <= 89; ++k)
        lines << deckLine(k);
    return lines;
}

// The bytes e1 and ec are Czech letters in windows-1250, matching the declared charset. The
// literal is split after \xec because a hex escape takes every hex digit that follows, and the
// "da" of the next piece would be read as part of it.
const char *helpPage = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">"
                       "</head><body>N\xe1pov\xec" "da</body></html>";

// A small content folder with every file the game reads, all correct.
void makeCleanFolder(const QString &root)
{
    writeBytes(root + "/obj/data.csv", deckBytes(cleanDeckLines()));
    writePicture(root + "/obj/big.jpg", {400, 300}, "JPEG");
    for (int c = 1; c <= 4; ++c)
        writePicture(root + QStringLiteral("/obj/c%1.jpg").arg(c), {200, 200}, "JPEG");
    // Width 2, base 10 and a zero as filler give the names v01 to v79. These pictures are not
    // named in the deck, so their faults are reported against the file itself.
    for (int n = 1; n <= 79; ++n)
        writePicture(root + QStringLiteral("/obj/v%1.jpg").arg(n, 2, 10, QChar('0')), {400, 300}, "JPEG");
    for (int n = 1; n <= 10; ++n)
        writePicture(root + QStringLiteral("/img/h%1.jpg").arg(n, 2, 10, QChar('0')), {280, 280}, "JPEG");
    writePicture(root + "/img/logo.bmp", {630, 100}, "BMP");
    for (const char *b : {"bstart", "binfo", "bclose", "bhelp", "bnext", "b50", "bprint", "bdecks"})
        writePicture(root + "/img/" + b + ".bmp", {65, 65}, "BMP");
    writePicture(root + "/img/point0.bmp", {20, 40}, "BMP");
    writePicture(root + "/img/point1.bmp", {20, 40}, "BMP");
    for (const char *s : {"spravne", "spatne", "song", "song0", "empty"})
        writeBytes(root + "/snd/" + s + ".wav", wav());
    writeBytes(root + "/help/help.htm", helpPage);
    writeBytes(root + "/help/info.htm", helpPage);
}

using Mutation = std::function<void(const QString &root)>;

// Takes the line number from 1, as the checker reports it. The whole deck is written anew from the
// clean lines, so a second replacement applied to the same folder undoes the first and does not
// add to it.
Mutation replaceDeckLine(int k, const QString &line)
{
    // Captures by value, because the mutation runs long after this call has returned, when the
    // test row is executed.
    return [=](const QString &root) {
        QStringList lines = cleanDeckLines();
        lines[k - 1] = line;
        writeBytes(root + "/obj/data.csv", deckBytes(lines));
    };
}

// Fails when there was nothing to remove, so a mistyped path cannot pass for a missing file.
Mutation removeFile(const QString &relative)
{
    return [=](const QString &root) { QVERIFY(QFile::remove(root + u'/' + relative)); };
}

// One expected problem: file, line, column and a piece of the message.
struct Expected
{
    // Relative to the content folder, with forward slashes, as in "obj/data.csv".
    QString file;
    // Counted from 1; 0 means the problem belongs to the file as a whole.
    int line;
    // The column of the deck line, counted from 1 by separators and not by characters; 0 when
    // there is none.
    int column;
    // Only has to occur somewhere in the message, so the wording around it may change.
    QString text;
};

// Puts one problem on each line for the failure messages, so a failed comparison shows everything
// that was reported. An empty list gives an empty string.
QString describe(const QList<Problem> &problems)
{
    QStringList lines;
    for (const Problem &p : problems)
        lines << p.toString();
    return lines.join(u'\n');
}

} // namespace

// Needed for addColumn and QFETCH to carry these types. The macro specialises a global template,
// so it has to stand outside the unnamed namespace and after the types are complete.
Q_DECLARE_METATYPE(Mutation)
Q_DECLARE_METATYPE(QList<Expected>)

class TestContentCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each of these slots as a test. One ending in _data is not a test itself: it is
    // called first, to fill the rows for the slot whose name it shares.
    void shippedFolderIsClean();
    void shippedDeckFileIsTheFolder();
    void cleanFixtureIsClean();
    void brokenFolderIsReported_data();
    void brokenFolderIsReported();
    void commandLineListsProblemsAndFails();
    void quartetOfAnEditorIsChecked_data();
    void quartetOfAnEditorIsChecked();
    void oneFileOrLineIsChecked();
    void fullTemporaryFolderIsToldFirst();
};

void TestContentCheck::shippedFolderIsClean()
{
    // The content folder shipped with the game has no problem at all.
    const QList<Problem> problems = checkContentFolder(MAPOVNIK_SOURCE_DIR "/data");
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));

    // The same folder goes through the command-line program as well, which covers its exit code
    // and its output on success.
    QProcess check;
    check.start(MAPOVNIK_CHECK_EXE, {MAPOVNIK_SOURCE_DIR "/data"});
    // False both after a minute without an end and when the program could not be started, so the
    // exit code below belongs to a finished run.
    QVERIFY(check.waitForFinished(60000));
    QCOMPARE(check.exitCode(), 0);
    QVERIFY(QString::fromUtf8(check.readAllStandardOutput()).startsWith("V pořádku"));
}

void TestContentCheck::shippedDeckFileIsTheFolder()
{
    // The build's deck file of the shipped deck, opened over the shipped content, gives every file the game
    // reads byte for byte as the folder does, and the checker passes it.
    const mapovnik::content::ContentRoot folder = mapovnik::content::ContentRoot::folder(MAPOVNIK_SOURCE_DIR "/data");
    // With the folder given as the second argument, files that the deck file does not hold are
    // found in the folder. Further down, the same deck file is opened with an empty root to show
    // which files are its own.
    const mapovnik::content::ContentRoot deckFile = mapovnik::content::ContentRoot::openDeck(MAPOVNIK_DECK_FILE, folder);
    // Gathers the fixed files of the game and then each picture the deck names. A picture used by
    // several quartets is listed, and compared, more than once.
    QStringList names;
    for (const mapovnik::content::ContentFile &file : mapovnik::content::contentFiles())
        names << file.path;
    mapovnik::Deck deck;
    mapovnik::loadDeck(folder, deck);
    for (const mapovnik::Quartet &quartet : deck)
        for (const QString &picture : quartet.Pictures)
            if (!picture.isEmpty())
                names << mapovnik::content::pictureFile(picture);
    // Guards the loop below: with a short list it would pass after comparing next to nothing.
    QVERIFY(names.size() > 400);
    // The deck file alone holds the deck, its pictures and its teasers, and none of the files the game
    // ships already.
    const mapovnik::content::ContentRoot alone = mapovnik::content::ContentRoot::openDeck(MAPOVNIK_DECK_FILE, {});
    for (const QString &name : std::as_const(names)) {
        const mapovnik::base::ReadResult a = folder.read(name, mapovnik::base::MaxSoundBytes);
        // Must come before the comparison of bytes. Two reads that both failed could have equal,
        // empty bytes and would look like a match.
        QCOMPARE(a.status, mapovnik::base::ReadStatus::Ok);
        QVERIFY2(deckFile.read(name, mapovnik::base::MaxSoundBytes).bytes == a.bytes, qPrintable(name));
        // The folder decides who owns a file: obj/v01.jpg has to come from the deck file alone
        // with the same bytes, while img/logo.bmp has to be reported there as missing.
        const bool own = name.startsWith(QStringLiteral("obj/"));
        const mapovnik::base::ReadResult b = alone.read(name, mapovnik::base::MaxSoundBytes);
        QVERIFY2(own ? b.bytes == a.bytes : b.status == mapovnik::base::ReadStatus::Missing, qPrintable(name));
    }
    QVERIFY(deckFile.hasOwnTeasers());

    QProcess check;
    check.start(MAPOVNIK_CHECK_EXE, {MAPOVNIK_DECK_FILE});
    QVERIFY(check.waitForFinished(60000));
    QCOMPARE(check.exitCode(), 0);
}

// When this fails, look here before the rows of brokenFolderIsReported: they also compare the
// number of problems, so one extra fault in the fixture fails them all.
void TestContentCheck::cleanFixtureIsClean()
{
    // The fixture the broken cases start from is itself clean, so each case reports only its own fault.
    QTemporaryDir dir;
    makeCleanFolder(dir.path());
    const QList<Problem> problems = checkContentFolder(dir.path());
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
}

// Each row pairs a change to the clean folder with the full list of problems it must cause; an
// empty list means the change is allowed. Building the rows touches no file, since the mutations
// run later, each in a temporary folder of its own.
void TestContentCheck::brokenFolderIsReported_data()
{
    QTest::addColumn<Mutation>("mutation");
    QTest::addColumn<QList<Expected>>("expected");
    const QString deck = "obj/data.csv";

    // A wrong number of columns is reported at the last column present, but not past the tenth:
    // nine columns give 9, four give 4 and eleven give 10.
    QTest::newRow("line with nine columns")
        << replaceDeckLine(5, "big;Praha;c1;Česko;c2;Slovensko;c3;Polsko;c4")
        << QList<Expected>{{deck, 5, 9, "9 sloupců"}};
    QTest::newRow("line with eleven columns")
        << replaceDeckLine(6, deckLine(6) + ";navíc")
        << QList<Expected>{{deck, 6, 10, "11 sloupců"}};
    // The Czech noun changes with the number, "4 sloupce" but "9 sloupců", so this row also covers
    // the other plural form.
    QTest::newRow("line with four columns, a pair")
        << replaceDeckLine(5, "big;Praha;c1;Česko")
        << QList<Expected>{{deck, 5, 4, "má 4 sloupce"}};
    // The 88 quartets that remain are far above the minimum, so the gap itself is all that is
    // tested.
    QTest::newRow("empty line between quartets is no fault")
        << replaceDeckLine(12, "")
        << QList<Expected>{};
    QTest::newRow("picture without file")
        << replaceDeckLine(7, "big;Praha;c1;Česko;nic;Slovensko;c3;Polsko;c4;Maďarsko")
        << QList<Expected>{{deck, 7, 5, "obj/nic.jpg chybí"}};
    // The message has to name the file as it is spelled on the disk, not merely say that velky.jpg
    // is missing.
    QTest::newRow("picture in other letter case")
        << Mutation([](const QString &root) {
               writePicture(root + "/obj/Velky.jpg", {400, 300}, "JPEG");
               // A mutation is a plain function, so one can run another by calling it with the
               // same root.
               replaceDeckLine(2, "velky;Praha;c1;Česko;c2;Slovensko;c3;Polsko;c4;Maďarsko")(root);
           })
        << QList<Expected>{{deck, 2, 1, "obj/Velky.jpg"}};
    QTest::newRow("empty picture name")
        << replaceDeckLine(3, ";Praha;c1;Česko;c2;Slovensko;c3;Polsko;c4;Maďarsko")
        << QList<Expected>{{deck, 3, 1, "chybí název obrázku"}};
    // The name is refused for what it contains, before any question of whether such a file exists.
    QTest::newRow("picture name reaching out of obj")
        << replaceDeckLine(4, "../img/logo;Praha;c1;Česko;c2;Slovensko;c3;Polsko;c4;Maďarsko")
        << QList<Expected>{{deck, 4, 1, "nesmí obsahovat"}};
    QTest::newRow("empty caption")
        << replaceDeckLine(9, "big;Praha;c1;;c2;Slovensko;c3;Polsko;c4;Maďarsko")
        << QList<Expected>{{deck, 9, 4, "chybí popisek"}};
    // The message states the room there is: 198 for the caption of a candidate and, in the next
    // row, 379 for the big one.
    QTest::newRow("caption wider than its label")
        << replaceDeckLine(11, "big;Praha;c1;Česko;c2;Spojené království Velké Británie a Severního Irska;c3;Polsko;c4;Maďarsko")
        << QList<Expected>{{deck, 11, 6, "vejde se jen 198"}};
    QTest::newRow("big caption wider than its label")
        << replaceDeckLine(13, "big;Hlavní město Spojeného království Velké Británie a Severního Irska;c1;Česko;c2;Slovensko;c3;Polsko;c4;Maďarsko")
        << QList<Expected>{{deck, 13, 2, "vejde se jen 379"}};
    // An asterisk in place of a picture name makes a card of words. Its text is measured against
    // the card and not against a label, so the last caption may be longer than a label would hold.
    QTest::newRow("cards of words that fit: a word, a sentence, a long caption under no label")
        << replaceDeckLine(14, "*;Býk;*;Samec krávy, má rohy a bučí.;*;Mládě koně;c3;Polsko;*;"
                               "Bystrozraký byl ten, kdo dobře viděl i na velkou dálku")
        << QList<Expected>{};
    QTest::newRow("recorded captions: one plays, one is no WAV")
        << Mutation([](const QString &root) {
               writeBytes(root + "/obj/c1.wav", wav());
               writeBytes(root + "/obj/slovo.wav", "RIFF, but not really");
               replaceDeckLine(17, "big;Praha;c1;Česko;*slovo;Slovensko;c3;Polsko;c4;Maďarsko")(root);
           })
        << QList<Expected>{{"obj/slovo.wav", 0, 0, "není přehratelný soubor WAV"}};
    // A single word cannot be wrapped, so its width alone can make it too big for the card.
    QTest::newRow("card of words with one word too long for it")
        << replaceDeckLine(15, "big;Praha;*;Nejneobhospodařovávatelnějšími;c2;Slovensko;c3;Polsko;c4;Maďarsko")
        << QList<Expected>{{deck, 15, 4, "se na kartu 200 × 200 bodů nevejde"}};
    // Many short words wrap well, so here the height runs out, even at the smallest size the
    // message mentions.
    QTest::newRow("card of words with too many words for it")
        << replaceDeckLine(16, "*;" + QString("slovo ").repeated(150).trimmed() + ";c1;Česko;c2;Slovensko;c3;Polsko;c4;Maďarsko")
        << QList<Expected>{{deck, 16, 2, "se na kartu 400 × 300 bodů nevejde ani písmem 18 bodů"}};
    // Column 3 holds the correct picture. The repeat in column 5 is the one reported, so a single
    // fault gives a single problem.
    QTest::newRow("wrong candidate is the correct picture")
        << replaceDeckLine(8, "big;Praha;c1;Česko;c1;Slovensko;c3;Polsko;c4;Maďarsko")
        << QList<Expected>{{deck, 8, 5, "týž obrázek"}};
    QTest::newRow("picture file that does not decode")
        << Mutation([](const QString &root) {
               writeBytes(root + "/obj/c2.jpg", "not a picture");
               // Only line 1 names c2; the other lines name four other candidates.
               QStringList lines = cleanDeckLines();
               for (int k = 2; k <= 89; ++k)
                   lines[k - 1] = QStringLiteral("big;Praha %1;c1;Česko;c4;Slovensko;c3;Polsko;big2;Maďarsko").arg(k);
               writeBytes(root + "/obj/data.csv", deckBytes(lines));
               // Despite its name this is a candidate picture, hence 200 × 200.
               writePicture(root + "/obj/big2.jpg", {200, 200}, "JPEG");
           })
        << QList<Expected>{{deck, 1, 5, "nejde přečíst"}};
    // Every line uses big.jpg, so one bad file gives 89 problems, one for each line. The lambda is
    // called on the spot to build that list.
    QTest::newRow("big picture of the wrong size")
        << Mutation([](const QString &root) { writePicture(root + "/obj/big.jpg", {300, 300}, "JPEG"); })
        << [] {
               QList<Expected> all;
               for (int k = 1; k <= 89; ++k)
                   all.append({"obj/data.csv", k, 1, "300 × 300 bodů, velký obrázek musí mít 400 × 300 bodů"});
               return all;
           }();
    QTest::newRow("candidate of the wrong size, PNG under a .jpg name")
        << Mutation([](const QString &root) {
               writePicture(root + "/obj/c3.jpg", {400, 300}, "PNG");
               QStringList lines = cleanDeckLines();
               for (int k = 2; k <= 89; ++k)
                   lines[k - 1] = QStringLiteral("big;Praha %1;c1;Česko;c2;Slovensko;c4;Polsko;big3;Maďarsko").arg(k);
               writeBytes(root + "/obj/data.csv", deckBytes(lines));
               writePicture(root + "/obj/big3.jpg", {200, 200}, "JPEG");
           })
        << QList<Expected>{{deck, 1, 7, "má být JPEG, je to PNG"}, {deck, 1, 7, "obrázek k výběru musí mít 200 × 200 bodů"}};
    // Two quartets asking the same ("Středočeský kraj" twice, with
    // different answers): each names the other; case and spaces aside.
    QTest::newRow("same big caption twice")
        << Mutation([](const QString &root) {
               QStringList lines = cleanDeckLines();
               lines[4] = "big;Středočeský kraj;c1;Praha;c2;Slovensko;c3;Polsko;c4;Maďarsko";
               // Differs from quartet 5 in its first letter, a doubled space and a trailing space,
               // and still counts as the same. The message quotes it with the spaces tidied but
               // the letter case kept.
               lines[30] = "big;středočeský  kraj ;c2;Kutná Hora;c1;Slovensko;c3;Polsko;c4;Maďarsko";
               writeBytes(root + "/obj/data.csv", deckBytes(lines));
           })
        << QList<Expected>{{deck, 5, 2, "stejný popisek „Středočeský kraj“ jako kvarteto 31"},
                           {deck, 31, 2, "stejný popisek „středočeský kraj“ jako kvarteto 5"}};
    QTest::newRow("deck saved as UTF-8")
        << Mutation([](const QString &root) {
               writeBytes(root + "/obj/data.csv", (cleanDeckLines().join("\r\n") + "\r\n").toUtf8());
           })
        << QList<Expected>{{deck, 1, 4, "UTF-8"}};
    QTest::newRow("byte that windows-1250 lacks")
        << Mutation([](const QString &root) {
               QByteArray bytes = deckBytes(cleanDeckLines());
               // The semicolon is part of the pattern so that only quartet 3 matches and not
               // quartets 30 to 39.
               bytes.replace("Praha 3;", "Pr\x81ha 3;");
               writeBytes(root + "/obj/data.csv", bytes);
           })
        << QList<Expected>{{deck, 3, 2, "0x81"}};
    QTest::newRow("deck of 20 lines is no fault")
        << Mutation([](const QString &root) { writeBytes(root + "/obj/data.csv", deckBytes(cleanDeckLines().mid(0, 20))); })
        << QList<Expected>{};
    QTest::newRow("20 quartets among empty lines is no fault")
        << Mutation([](const QString &root) {
               QStringList lines;
               for (int k = 1; k <= 20; ++k)
                   lines << "" << deckLine(k) << "";
               writeBytes(root + "/obj/data.csv", deckBytes(lines));
           })
        << QList<Expected>{};
    // One below the minimum; the row with 20 lines above is the other side of the limit. The fault
    // belongs to no single line, hence 0 and 0.
    QTest::newRow("deck of 19 quartets")
        << Mutation([](const QString &root) { writeBytes(root + "/obj/data.csv", deckBytes(cleanDeckLines().mid(0, 19))); })
        << QList<Expected>{{deck, 0, 0, "Balíček má jen 19 kvartet se všemi obrázky a popisky, hra jich potřebuje aspoň 20."}};
    QTest::newRow("deck of 19 quartets and a half-made one")
        << Mutation([](const QString &root) {
               writeBytes(root + "/obj/data.csv",
                          deckBytes(cleanDeckLines().mid(0, 19) << "big;Praha;c1;Česko;c2;;c3;Polsko;c4;Maďarsko"));
           })
        << QList<Expected>{{deck, 20, 6, "chybí popisek"}, {deck, 0, 0, "jen 19 kvartet"}};
    // A deck of 14 plays games of 10 when deck.ini says so, and not of 15;
    // a length no game has is the fault of deck.ini.
    QTest::newRow("deck of 14 quartets for games of 10")
        << Mutation([](const QString &root) {
               writeBytes(root + "/obj/data.csv", deckBytes(cleanDeckLines().mid(0, 14)));
               writeBytes(root + "/deck.ini", "[deck]\nquartets=10\n");
           })
        << QList<Expected>{};
    QTest::newRow("deck of 14 quartets for games of 15")
        << Mutation([](const QString &root) {
               writeBytes(root + "/obj/data.csv", deckBytes(cleanDeckLines().mid(0, 14)));
               writeBytes(root + "/deck.ini", "[deck]\nquartets=15\n");
           })
        << QList<Expected>{{deck, 0, 0, "jen 14 kvartet se všemi obrázky a popisky, hra jich potřebuje aspoň 15."}};
    // The deck still has its 89 quartets, so the only fault is the number 12 in deck.ini, and that
    // is the file named.
    QTest::newRow("game of a length there is none of")
        << Mutation([](const QString &root) { writeBytes(root + "/deck.ini", "[deck]\nquartets=12\n"); })
        << QList<Expected>{{"deck.ini", 0, 0, "Hra balíčku nemůže mít 12 kvartet (deck.ini, quartets), jen 10, 15 nebo 20 kvartet."}};
    // An empty file is there but holds no quartet, which is a different message from the one for a
    // missing deck.
    QTest::newRow("empty deck file")
        << Mutation([](const QString &root) { writeBytes(root + "/obj/data.csv", ""); })
        << QList<Expected>{{deck, 0, 0, "jen 0 kvartet"}};
    // The first line past the limit is named, with column 0 because the line as a whole is too
    // many.
    QTest::newRow("deck longer than 89 lines")
        << Mutation([](const QString &root) {
               writeBytes(root + "/obj/data.csv", deckBytes(cleanDeckLines() << deckLine(90)));
           })
        << QList<Expected>{{deck, 90, 0, "prvních 89"}};
    QTest::newRow("deck missing") << removeFile(deck) << QList<Expected>{{deck, 0, 0, "chybí"}};
    QTest::newRow("teaser missing") << removeFile("obj/v42.jpg") << QList<Expected>{{"obj/v42.jpg", 0, 0, "chybí"}};
    QTest::newRow("teaser of the wrong size")
        << Mutation([](const QString &root) { writePicture(root + "/obj/v07.jpg", {200, 200}, "JPEG"); })
        << QList<Expected>{{"obj/v07.jpg", 0, 0, "musí mít 400 × 300 bodů"}};
    QTest::newRow("result picture missing") << removeFile("img/h10.jpg") << QList<Expected>{{"img/h10.jpg", 0, 0, "chybí"}};
    QTest::newRow("button missing") << removeFile("img/bprint.bmp") << QList<Expected>{{"img/bprint.bmp", 0, 0, "chybí"}};
    QTest::newRow("button of the wrong size")
        << Mutation([](const QString &root) { writePicture(root + "/img/b50.bmp", {64, 64}, "BMP"); })
        << QList<Expected>{{"img/b50.bmp", 0, 0, "64 × 64 bodů"}};
    // The size is right, so only the format can be the fault.
    QTest::newRow("button that is a JPEG")
        << Mutation([](const QString &root) { writePicture(root + "/img/bnext.bmp", {65, 65}, "JPEG"); })
        << QList<Expected>{{"img/bnext.bmp", 0, 0, "má být BMP"}};
    QTest::newRow("logo of the wrong size")
        << Mutation([](const QString &root) { writePicture(root + "/img/logo.bmp", {600, 100}, "BMP"); })
        << QList<Expected>{{"img/logo.bmp", 0, 0, "630 × 100"}};
    QTest::newRow("pip of the wrong size")
        << Mutation([](const QString &root) { writePicture(root + "/img/point1.bmp", {20, 20}, "BMP"); })
        << QList<Expected>{{"img/point1.bmp", 0, 0, "20 × 40"}};
    QTest::newRow("pip missing") << removeFile("img/point0.bmp") << QList<Expected>{{"img/point0.bmp", 0, 0, "chybí"}};
    QTest::newRow("sound missing") << removeFile("snd/song0.wav") << QList<Expected>{{"snd/song0.wav", 0, 0, "chybí"}};
    QTest::newRow("sound that is no WAV")
        << Mutation([](const QString &root) { writeBytes(root + "/snd/spravne.wav", "ID3 mp3 data"); })
        << QList<Expected>{{"snd/spravne.wav", 0, 0, "RIFF"}};
    // Identical to a good sound except for the format tag, so nothing but the tag can cause the
    // report.
    QTest::newRow("compressed WAV")
        << Mutation([](const QString &root) { writeBytes(root + "/snd/spatne.wav", wav(2)); })
        << QList<Expected>{{"snd/spatne.wav", 0, 0, "PCM"}};
    // Special and huge files: reported with their path and what is wrong,
    // never waited for, never read whole.
    const auto fifo = [](const QString &relative) {
        // With no writer at the other end, an ordinary blocking open for reading would wait
        // forever, so the row hangs if the checker opens the file without looking at its kind
        // first.
        return Mutation([=](const QString &root) {
            const QString path = root + u'/' + relative;
            // mkfifo fails when the path already exists, so the clean file has to go first.
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        });
    };
    // Reading /dev/zero never reaches an end, and the link itself looks like an ordinary name, so
    // the checker has to judge what the link leads to.
    const auto zeroLink = [](const QString &relative) {
        return Mutation([=](const QString &root) {
            const QString path = root + u'/' + relative;
            QFile::remove(path);
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        });
    };
    QTest::newRow("deck is a FIFO") << fifo(deck) << QList<Expected>{{deck, 0, 0, "FIFO"}};
    QTest::newRow("deck is a link to /dev/zero") << zeroLink(deck) << QList<Expected>{{deck, 0, 0, "zařízení"}};
    QTest::newRow("teaser is a FIFO") << fifo("obj/v07.jpg") << QList<Expected>{{"obj/v07.jpg", 0, 0, "FIFO"}};
    QTest::newRow("sound is a FIFO") << fifo("snd/spravne.wav") << QList<Expected>{{"snd/spravne.wav", 0, 0, "FIFO"}};
    QTest::newRow("sound is a link to /dev/zero")
        << zeroLink("snd/empty.wav") << QList<Expected>{{"snd/empty.wav", 0, 0, "zařízení"}};
    QTest::newRow("2 GiB WAV")
        << Mutation([](const QString &root) {
               QFile f(root + "/snd/song.wav");
               QVERIFY(f.open(QIODevice::ReadWrite));
               // The cast comes before the shift because 2 << 30 is 2147483648, one more than an
               // int holds. The valid header stays in front, so only the size is wrong.
               QVERIFY(f.resize(qint64(2) << 30)); // sparse
           })
        << QList<Expected>{{"snd/song.wav", 0, 0, "příliš velký"}};
    QTest::newRow("BMP claiming 5600 × 5600")
        << Mutation([](const QString &root) {
               // A bitmap header of 5600 x 5600 with no pixels behind it.
               QFile f(root + "/img/logo.bmp");
               // ReadWrite keeps the existing bitmap; opening it with Truncate would lose the
               // header around the two changed fields.
               QVERIFY(f.open(QIODevice::ReadWrite));
               // Width and height stand at offsets 18 and 22 of a BMP, 32 bits each and
               // little-endian: e0 15 00 00 is 0x15e0, which is 5600.
               QVERIFY(f.seek(18));
               const char size[8] = {'\xe0', '\x15', 0, 0, '\xe0', '\x15', 0, 0};
               QCOMPARE(f.write(size, 8), qint64(8));
           })
        << QList<Expected>{{"img/logo.bmp", 0, 0, "příliš velký"}};
    QTest::newRow("help page missing") << removeFile("help/info.htm") << QList<Expected>{{"help/info.htm", 0, 0, "chybí"}};
    QTest::newRow("help page in UTF-8 declaring windows-1250")
        << Mutation([](const QString &root) {
               writeBytes(root + "/help/help.htm",
                          QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                         "charset=windows-1250\"></head><body>Nápověda</body></html>").toUtf8());
           })
        << QList<Expected>{{"help/help.htm", 0, 0, "uložená v UTF-8"}};
    // Twenty levels against the limit of four that the message states.
    QTest::newRow("help page of 20 nested tables")
        << Mutation([](const QString &root) {
               writeBytes(root + "/help/info.htm", QByteArray("<table><tr><td>").repeated(20) + "x"
                                                       + QByteArray("</td></tr></table>").repeated(20));
           })
        << QList<Expected>{{"help/info.htm", 0, 0, "tabulky vnořené do sebe ve více než 4 úrovních; hra ji ve vlastním okně neukáže"}};
}

void TestContentCheck::brokenFolderIsReported()
{
    // Each fault is reported with its file, line and column, and nothing else is reported.
    QFETCH(Mutation, mutation);
    QFETCH(QList<Expected>, expected);
    QTemporaryDir dir;
    makeCleanFolder(dir.path());
    // Runs after the clean folder is complete, since mutations replace or remove files that must
    // already be there.
    mutation(dir.path());

    const QList<Problem> problems = checkContentFolder(dir.path());
    for (const Expected &e : expected) {
        // Place and text have to match in the same problem; the right message at the wrong column
        // does not count.
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const Problem &p) {
            return p.file == e.file && p.line == e.line && p.column == e.column && p.message.contains(e.text);
        });
        QVERIFY2(found, qPrintable(QStringLiteral("expected %1:%2:%3: …%4… in\n%5")
                                       .arg(e.file).arg(e.line).arg(e.column).arg(e.text, describe(problems))));
    }
    // The loop above proves that nothing expected is absent; the equal count then rules out extra
    // or repeated reports.
    QVERIFY2(problems.size() == expected.size(), qPrintable(describe(problems)));
}

void TestContentCheck::commandLineListsProblemsAndFails()
{
    // The program prints every problem as "file:line:column: message" and exits 1; a missing folder exits 2.
    // A deck folder is checked as the game plays it: what it lacks comes from the shipped content, what it
    // has is its own, broken or not.
    QTemporaryDir dir;
    makeCleanFolder(dir.path());
    replaceDeckLine(5, "big;Praha;c1;Česko;c2;Slovensko;c3;Polsko;c4")(dir.path());
    // This one is expected not to appear in the output: the program takes a missing file from the
    // shipped content, while checkContentFolder reports it, as the row "button missing" shows.
    removeFile("img/bnext.bmp")(dir.path());
    {
        // The inner block closes the file, and so writes it out, before the program is started.
        QFile broken(dir.filePath("img/bhelp.bmp"));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("BM not a picture");
    }

    QProcess check;
    check.start(MAPOVNIK_CHECK_EXE, {dir.path()});
    QVERIFY(check.waitForFinished(60000));
    QCOMPARE(check.exitCode(), 1);
    const QStringList lines = QString::fromUtf8(check.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Two problems and a closing line with their number.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("obj/data.csv:5:9: "));
    // A problem of a whole file is printed without line and column, so the message follows the
    // name directly.
    QVERIFY(lines[1].startsWith("img/bhelp.bmp: "));
    QVERIFY(lines[2].contains(": 2"));

    // A NUL in a picture name does not cut the output short.
    replaceDeckLine(5, QStringLiteral("big;Praha;c1;Česko;c2;Slovensko;a") + QChar(0) + "b;Polsko;c4;Maďarsko")(dir.path());
    check.start(MAPOVNIK_CHECK_EXE, {dir.path()});
    QVERIFY(check.waitForFinished(60000));
    const QString output = QString::fromUtf8(check.readAllStandardOutput());
    // The NUL is printed as the four visible characters \x00. The problem of bhelp.bmp, checked
    // next, shows that the list goes on after it.
    QVERIFY2(output.contains(QStringLiteral("obj/a\\x00b.jpg chybí")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("img/bhelp.bmp: ")), qPrintable(output));

    check.start(MAPOVNIK_CHECK_EXE, {dir.path() + "/no-such-folder"});
    QVERIFY(check.waitForFinished(60000));
    QCOMPARE(check.exitCode(), 2);

    // --version names the upstream version of the newest entry of
    // debian/changelog: its numbers, without epoch and Debian revision.
    QFile changelog(MAPOVNIK_SOURCE_DIR "/debian/changelog");
    QVERIFY(changelog.open(QIODevice::ReadOnly));
    // For a first line beginning "mapovnik (1:2.3.4-1)" the optional group skips "1:", the capture
    // takes 2.3.4, and the rest up to the bracket is passed over.
    const auto version = QRegularExpression(QStringLiteral("^mapovnik \\((?:[0-9]+:)?([0-9]+(?:\\.[0-9]+)*)[^)]*\\)"))
                             .match(QString::fromUtf8(changelog.readLine()));
    QVERIFY(version.hasMatch());
    check.start(MAPOVNIK_CHECK_EXE, {QStringLiteral("--version")});
    QVERIFY(check.waitForFinished(60000));
    QCOMPARE(check.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(check.readAllStandardOutput()), "mapovnik-check " + version.captured(1) + '\n');
}

// The column says which field of a good quartet is replaced by the text. An empty problem means
// that no report is expected.
void TestContentCheck::quartetOfAnEditorIsChecked_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::newRow("fine") << 4 << "Česko" << QString();
    // A separator inside a caption would split it into two columns once saved. Only an editor can
    // hold such a text, and the same goes for the line end in the next row.
    QTest::newRow("caption with a separator") << 4 << "Česko;Morava" << "„;“";
    QTest::newRow("name with a line end") << 5 << "c2\n" << "konec řádku";
    QTest::newRow("letter windows-1250 lacks") << 8 << "Coruña" << "„ñ“";
    QTest::newRow("caption too wide") << 2 << QString(60, u'W') << "vejde se jen 379";
    QTest::newRow("missing picture file") << 9 << "c9" << "obj/c9.jpg chybí";
}

void TestContentCheck::quartetOfAnEditorIsChecked()
{
    // A quartet as an editor holds it gets the same rules as a deck line, plus the texts a file could not hold.
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    makeCleanFolder(dir.path());
    // Starts from a good quartet and replaces one field. Odd columns are pictures and even ones
    // captions, both at index (column - 1) / 2: column 5 is Pictures[2] and column 8 is
    // Captions[3].
    mapovnik::Quartet quartet = mapovnik::splitDeckLine(deckLine(7));
    (column % 2 == 1 ? quartet.Pictures : quartet.Captions)[std::size_t(column - 1) / 2] = text;

    mapovnik::check::ContentChecker checker(dir.path());
    const QList<Problem> problems = checker.checkQuartet(7, quartet);
    // Every message contains the empty string, so the row without a problem needs its own check
    // and an early return.
    if (problem.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
        return;
    }
    QVERIFY2(problems.size() == 1, qPrintable(describe(problems)));
    QCOMPARE(problems[0].file, QStringLiteral("obj/data.csv"));
    // The number passed to checkQuartet comes back as the line, though no file was read for this
    // quartet.
    QCOMPARE(problems[0].line, 7);
    QCOMPARE(problems[0].column, column);
    QVERIFY2(problems[0].message.contains(problem), qPrintable(problems[0].message));
}

void TestContentCheck::oneFileOrLineIsChecked()
{
    // A single deck line or content file is checked on its own, with the same verdict as in the whole folder.
    QTemporaryDir dir;
    makeCleanFolder(dir.path());
    writePicture(dir.path() + "/img/b50.bmp", {64, 64}, "BMP");
    mapovnik::check::ContentChecker checker(dir.path());

    const QList<Problem> line = checker.checkDeckLine(4, cp1250("big;Praha;c1;Česko;c2;Slovensko;c3;Polsko;c4"));
    QVERIFY2(line.size() == 1 && line[0].line == 4 && line[0].column == 9, qPrintable(describe(line)));
    QVERIFY(checker.checkDeckLine(4, cp1250(deckLine(4))).isEmpty());

    // Deck bytes not yet saved get the file's rules.
    QVERIFY(checker.checkDeckBytes(deckBytes(cleanDeckLines())).isEmpty());
    QVERIFY(checker.checkDeckBytes(deckBytes(cleanDeckLines().mid(0, 20))).isEmpty());
    // Three takes the other plural, "kvarteta", where 19 has "kvartet".
    const QList<Problem> shortDeck = checker.checkDeckBytes(deckBytes(cleanDeckLines().mid(0, 3)));
    QVERIFY2(shortDeck.size() == 1 && shortDeck[0].line == 0 && shortDeck[0].message.contains("jen 3 kvarteta"),
             qPrintable(describe(shortDeck)));

    const auto &files = mapovnik::content::contentFiles();
    const auto button = std::find_if(files.begin(), files.end(), [](const auto &f) { return f.path == "img/b50.bmp"; });
    QVERIFY(button != files.end());
    const QList<Problem> buttonProblems = checker.checkFile(*button);
    QVERIFY2(buttonProblems.size() == 1 && buttonProblems[0].message.contains("64 × 64"), qPrintable(describe(buttonProblems)));
    // The wrong button is the only fault in the folder, so the full check must return exactly what
    // the check of the single file did.
    QCOMPARE(checker.checkFolder(), buttonProblems);

    // Files read once are read again after forgetFiles().
    writePicture(dir.path() + "/img/b50.bmp", {65, 65}, "BMP");
    // The file is right by now, but the checker answers from what it read before. A caller that
    // changes files has to call forgetFiles() to see the change.
    QCOMPARE(checker.checkFile(*button), buttonProblems);
    checker.forgetFiles();
    QVERIFY(checker.checkFile(*button).isEmpty());
}

// Unlike the guiless variant, this creates a GUI application object, which Qt requires before
// fonts can be used; captions are held against the widths of their labels here.
QTEST_MAIN(TestContentCheck)
void TestContentCheck::fullTemporaryFolderIsToldFirst()
{
    // A deck file checked with a temporary folder that holds its deck but not its pictures: the cause comes
    // first and once, before the pictures it leaves unreadable.
#ifdef Q_OS_WIN
    QSKIP("a small disk of its own is made with a Linux mount namespace");
#else
    QTemporaryDir dir;
    // Declared after dir and therefore destroyed before it, while the folder it was set up on
    // still exists. The size is 1048576 bytes.
    fulldisk::SmallDisk disk(dir.path(), 1 << 20);
    // Whether such a disk can be made depends on the machine, so its absence skips the test and
    // does not fail it.
    if (!disk.ok())
        QSKIP(qPrintable("no tmpfs here: " + disk.why()));
    QVERIFY(disk.fill(64 * 1024));
    QProcess check;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt takes its temporary folder from TMPDIR on Unix. The variable is set only for the child
    // process, on top of a copy of the current environment.
    environment.insert(QStringLiteral("TMPDIR"), dir.path());
    check.setProcessEnvironment(environment);
    check.start(MAPOVNIK_CHECK_EXE, {MAPOVNIK_DECK_FILE});
    QVERIFY(check.waitForFinished(60000));
    QCOMPARE(check.exitCode(), 1);
    const QStringList lines = QString::fromUtf8(check.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // More than two lines means that other reports follow the cause, without which "first" would
    // prove little.
    QVERIFY(lines.size() > 2);
    QVERIFY2(lines[0].contains("nejde rozbalit") && lines[0].contains("na disku není dost místa"), qPrintable(lines[0]));
    // filter() keeps the lines containing the text, so the full disk may be mentioned once only,
    // however many pictures it leaves unreadable.
    QCOMPARE(lines.filter("na disku není dost místa").size(), 1);
#endif
}

#include "tst_contentcheck.moc"
