// The results page file: its bytes, the grade rows, escaping, and the
// private folder it is written to.

#include "base/Error.h"
#include "results/ResultsPage.h"

#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <optional>

using namespace mapovnik;

namespace {

// The fixed parts of the page are spelled out here rather than taken from the program, so a change
// to the page's markup has to be repeated in these constants and row helpers.
const QByteArray Head =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\"></head>\r\n"
    "<body>\r\n"
    "<table border=\"0\" align=\"center\">\r\n"
    "<tr><td align=\"center\"><font size=\"4\">Mapovnik</font></td></tr>\r\n";
const QByteArray EmptyRow = "<tr><td align=\"center\">&nbsp;</td></tr>\r\n";
const QByteArray Tail = "</table></body></html>\r\n";

// Inserts the bytes as they are: the caller passes the name already escaped and encoded, so the
// expectation does not depend on the escaping under test.
QByteArray nameRow(const QByteArray &name)
{
    return "<tr><td align=\"center\"><font size=\"6\"><b>" + name + "</b></font></td></tr>\r\n";
}

QByteArray pictureRow(const QByteArray &path)
{
    return "<tr><td align=\"center\"><img src=\"" + path + "\"></td></tr>\r\n";
}

QByteArray grade(const QByteArray &text)
{
    return "<tr><td align=\"center\"><font size=\"4\">" + text + "</font></td></tr>\r\n";
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, and shows up in the
    // output of a failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class ResultsPageTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_runtime;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_runtime.isValid());
        QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Set again each time because fallsBackToTheTemporaryFolder() leaves the variable pointing
        // at a path that does not exist.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // Two removals, since unsafeFolders() can leave a link or a plain file at this name. The
        // first clears a real folder with its contents, the second a file or a link whose target
        // is already gone.
        QDir(m_runtime.filePath("mapovnik")).removeRecursively();
        QFile::remove(m_runtime.filePath("mapovnik"));
    }

    void gradeRows_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("best"); // 0: left to the page, the shipped game's 40

        QTest::newRow("0") << 0 << grade("Bohu\x9e" "el jsi nez\xedskal \x9e\xe1" "dn\xfd bod.")
                                         + grade("Nevzd\xe1vej se a zkus to znovu.") << 0;
        QTest::newRow("1") << 1 << grade("Z\xed" "sk\xe1v\xe1\x9a 1 bod.") << 0;
        QTest::newRow("2") << 2 << grade("Z\xed" "sk\xe1v\xe1\x9a 2 body.") << 0;
        QTest::newRow("4") << 4 << grade("Z\xed" "sk\xe1v\xe1\x9a 4 body.") << 0;
        QTest::newRow("5") << 5 << grade("Z\xed" "sk\xe1v\xe1\x9a 5 bod\xf9.") << 0;
        QTest::newRow("21") << 21 << grade("Z\xed" "sk\xe1v\xe1\x9a 21 bod\xf9.") << 0;
        QTest::newRow("22") << 22 << grade("Z\xed" "sk\xe1v\xe1\x9a 22 bod\xf9.") << 0;
        QTest::newRow("39") << 39 << grade("Z\xed" "sk\xe1v\xe1\x9a 39 bod\xf9.") << 0;
        QTest::newRow("40") << 40 << grade("Z\xed" "sk\xe1v\xe1\x9a pln\xfd po\xe8" "et bod\xf9 - 40.")
                                           + grade("Gratuluji!") << 0;
        // Shorter games: full marks at their best score, which names it.
        QTest::newRow("20 of 20") << 20 << grade("Z\xed" "sk\xe1v\xe1\x9a pln\xfd po\xe8" "et bod\xf9 - 20.")
                                             + grade("Gratuluji!") << 20;
        QTest::newRow("20 of 30") << 20 << grade("Z\xed" "sk\xe1v\xe1\x9a 20 bod\xf9.") << 30;
        QTest::newRow("30 of 30") << 30 << grade("Z\xed" "sk\xe1v\xe1\x9a pln\xfd po\xe8" "et bod\xf9 - 30.")
                                             + grade("Gratuluji!") << 30;
        QTest::newRow("0 of 20") << 0 << grade("Bohu\x9e" "el jsi nez\xedskal \x9e\xe1" "dn\xfd bod.")
                                             + grade("Nevzd\xe1vej se a zkus to znovu.") << 20;
    }

    // The whole page, byte for byte in windows-1250 with CR LF after every
    // line; the grade rows and the plural follow the score.
    void gradeRows()
    {
        QFETCH(int, score);
        QFETCH(QByteArray, rows);
        QFETCH(int, best);
        const QByteArray expected = Head + nameRow("Jan Nov\xe1k") + EmptyRow
            + pictureRow("/opt/mapovnik/img/h07.jpg") + EmptyRow + rows + Tail;
        // The shipped game of 20 quartets, best 40, is the page's default.
        if (best == 0)
            QCOMPARE(resultsPageBytes("Jan Novák", score, 7, "/opt/mapovnik/"), expected);
        else
            QCOMPARE(resultsPageBytes("Jan Novák", score, 7, "/opt/mapovnik/", best), expected);
    }

    void insertedTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("picture");
        QTest::addColumn<QByteArray>("nameBytes");
        QTest::addColumn<QByteArray>("pictureBytes");

        QTest::newRow("empty name, picture 1") << "" << "/a/" << 1 << QByteArray() << QByteArray("/a/img/h01.jpg");
        QTest::newRow("picture 10") << "x" << "/a/" << 10 << QByteArray("x") << QByteArray("/a/img/h10.jpg");
        QTest::newRow("markup in the name")
            << "<script>&\"x\"" << "/a/" << 3 << QByteArray("&lt;script&gt;&amp;&quot;x&quot;")
            << QByteArray("/a/img/h03.jpg");
        // Letters the code page has stay single bytes, while the others turn into decimal
        // references. The emoji is two UTF-16 units but must give one reference, 128512, not one
        // for each half.
        QTest::newRow("outside the code page")
            << "Łukasz Ø 😀 ß" << "/a/" << 3 << QByteArray("\xa3ukasz &#216; &#128512; \xdf")
            << QByteArray("/a/img/h03.jpg");
        QTest::newRow("quote and ampersand in the folder")
            << "x" << "/home/a\"b&c/Mapovník/" << 2 << QByteArray("x")
            << QByteArray("/home/a&quot;b&amp;c/Mapovn\xedk/img/h02.jpg");
        QTest::newRow("spaces stay") << "  Eva  " << "/a/" << 5 << QByteArray("  Eva  ") << QByteArray("/a/img/h05.jpg");
    }

    // The name and the folder are escaped so typed markup stays text, and
    // characters windows-1250 lacks become character references.
    void insertedTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(int, picture);
        QFETCH(QByteArray, nameBytes);
        QFETCH(QByteArray, pictureBytes);
        const QByteArray expected = Head + nameRow(nameBytes) + EmptyRow + pictureRow(pictureBytes)
            + EmptyRow + grade("Z\xed" "sk\xe1v\xe1\x9a 9 bod\xf9.") + Tail;
        // The score stays at 9 in every row, so a failure here points to the name, the folder or
        // the picture number.
        QCOMPARE(resultsPageBytes(name, 9, picture, folder), expected);
    }

    // A deck with a title of its own is named, with the day, under the program's name; markup in the
    // title stays text; an empty or blank title, the game's own deck, adds nothing.
    void deckTitleAndDay()
    {
        const QByteArray rest = nameRow("Eva") + EmptyRow + pictureRow("/a/img/h02.jpg") + EmptyRow
            + grade("Z\xed" "sk\xe1v\xe1\x9a 9 bod\xf9.") + Tail;
        const QDate day(2027, 1, 3);
        QCOMPARE(resultsPageBytes("Eva", 9, 2, "/a/", 40, QStringLiteral("Vlajky světa"), day),
                 Head + "<tr><td align=\"center\"><font size=\"4\">Vlajky sv\xECta, 3. 1. 2027</font></td></tr>\r\n" + rest);
        QCOMPARE(resultsPageBytes("Eva", 9, 2, "/a/", 40, QStringLiteral("<b>Kraje</b> & města"), day),
                 Head + "<tr><td align=\"center\"><font size=\"4\">&lt;b&gt;Kraje&lt;/b&gt; &amp; m\xECsta, 3. 1. 2027</font></td></tr>\r\n"
                     + rest);
        for (const QString &none : {QString(), QStringLiteral("  ")})
            QCOMPARE(resultsPageBytes("Eva", 9, 2, "/a/", 40, none, day), Head + rest);
    }

    // The page goes to a private folder and replaces an older, longer page
    // without leaving its tail.
    void writesAndReplaces()
    {
        const QString folder = TempFolder();
        QCOMPARE(folder, m_runtime.filePath("mapovnik") + '/');
        QFileInfo info(m_runtime.filePath("mapovnik"));
        QVERIFY(info.isDir());
        QCOMPARE(int(info.permissions() & 0x0077), 0); // nothing for group or others

        writeResultsPageBytes(resultsPageBytes(QString(30, QChar('W')), 0, 10, "/a/very/long/program/folder/"));
        writeResultsPageBytes(resultsPageBytes("Jan Novák", 7, 1, "/a/"));
        QCOMPARE(readFile(folder + "0.htm"), resultsPageBytes("Jan Novák", 7, 1, "/a/"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"0.htm"}));
    }

    // A page that does not fit (a full disk, the file size limit) goes to
    // the run's own folder; where it fits nowhere it is reported. The
    // earlier page stays whole and nothing is left beside it.
    void fullDiskKeepsTheEarlierPage_data()
    {
        QTest::addColumn<QString>("disk"); // "tmpfs" or "limit"
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk") << "tmpfs" << "na disku není dost místa";
        QTest::newRow("file size limit") << "limit" << "větší, než systém dovoluje";
    }
    void fullDiskKeepsTheEarlierPage()
    {
        QFETCH(QString, disk);
        QFETCH(QString, reason);
        std::optional<fulldisk::SmallDisk> small;
        if (disk == "tmpfs") {
            small.emplace(m_runtime.path(), 64 * 1024);
            if (!small->ok())
                QSKIP(qPrintable("no tmpfs here: " + small->why()));
            QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QString folder = TempFolder();
        writeResultsPageBytes(resultsPageBytes("Eva", 3, 2, "/a/"));
        const QByteArray earlier = readFile(folder + "0.htm");
        // Far longer than the earlier page.
        const QByteArray page = resultsPageBytes("Jan", 7, 1, "/" + QString(8000, 'a') + "/");
        QString message;
        {
            std::optional<fulldisk::FileSizeLimit> limit;
            if (small)
                QVERIFY(small->fill(0));
            else
                limit.emplace(earlier.size() + 100);
            qputenv("TMPDIR", "/proc"); // no folder can be made there, not even by root
            try {
                writeResultsPageBytes(page);
            } catch (const base::Error &error) {
                message = error.message();
            }
            QVERIFY2(message.contains(reason) && message.contains("0.htm") && message.contains(folder), qPrintable(message));
            QCOMPARE(readFile(folder + "0.htm"), earlier);
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"0.htm"}));
            QTemporaryDir tmp;
            qputenv("TMPDIR", QFile::encodeName(tmp.path()));
            QString written;
            try {
                written = writeResultsPageBytes(page);
            } catch (const base::Error &) {
            }
            qunsetenv("TMPDIR");
            if (small) {
                // The new page in the run's folder; the earlier one, with
                // its pupil's name, gone.
                QVERIFY2(written.startsWith(tmp.filePath("mapovnik-")), qPrintable(written));
                QCOMPARE(readFile(written), page);
                QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
            }
        }
    }

    // A link planted at the page's name is replaced, not followed.
    void plantedLinkIsNotFollowed()
    {
        const QString folder = TempFolder();
        const QString victim = m_runtime.filePath("victim.txt");
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        file.close();
        QVERIFY(QFile::link(victim, folder + "0.htm"));

        writeResultsPageBytes(resultsPageBytes("Eva", 3, 2, "/a/"));
        QCOMPARE(readFile(victim), QByteArray("keep me"));
        QVERIFY(!QFileInfo(folder + "0.htm").isSymLink());
        QCOMPARE(readFile(folder + "0.htm"), resultsPageBytes("Eva", 3, 2, "/a/"));
    }

    void unsafeFolders_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symlink") << "symlink";
        QTest::newRow("file") << "file";
        QTest::newRow("open to others") << "open";
    }

    // A results folder that others could reach into is not used: the page
    // goes to a fresh private folder instead; with no such folder to be had
    // either, the error names the refused folder and nothing is written.
    void unsafeFolders()
    {
        QFETCH(QString, kind);
        const QString folder = m_runtime.filePath("mapovnik");
        QTemporaryDir elsewhere;
        QTemporaryDir tmp;
        if (kind == "symlink") {
            QVERIFY(QFile::link(elsewhere.path(), folder));
        } else if (kind == "file") {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        }
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        const QString written = writeResultsPageBytes(resultsPageBytes("Eva", 3, 2, "/a/"));
        QCOMPARE(QFileInfo(written).dir().dirName().left(9), QString("mapovnik-"));
        QCOMPARE(QFileInfo(QFileInfo(written).path()).path(), tmp.path());
        struct stat status{};
        QCOMPARE(::lstat(QFile::encodeName(QFileInfo(written).path()).constData(), &status), 0);
        QVERIFY(S_ISDIR(status.st_mode));
        QCOMPARE(status.st_mode & 0777, mode_t(0700));
        QCOMPARE(readFile(written), resultsPageBytes("Eva", 3, 2, "/a/"));

        qputenv("TMPDIR", "/proc"); // no folder can be made there, not even by root
        try {
            writeResultsPageBytes(resultsPageBytes("Eva", 3, 2, "/a/"));
            QFAIL("an unsafe folder was used");
        } catch (const base::Error &error) {
            QVERIFY2(error.message().contains(folder), qPrintable(error.message()));
        }
        qunsetenv("TMPDIR");
        QVERIFY(!QFile::exists(elsewhere.filePath("0.htm")));
        QVERIFY(!QFile::exists(folder + "/0.htm"));
    }

    // A per-user folder in the temporary folder that someone else made
    // (another user's /tmp/mapovnik-UID) is not used: the run's own folder
    // is, the same one game after game.
    void someoneElsesFolderGivesOneFolderPerRun()
    {
        if (::geteuid() != 0)
            QSKIP("a folder of another user is made by root");
        qputenv("XDG_RUNTIME_DIR", "/nonexistent/runtime");
        QTemporaryDir tmp;
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        const QString taken = tmp.filePath(QStringLiteral("mapovnik-%1").arg(::geteuid()));
        QVERIFY(QDir().mkdir(taken));
        QVERIFY(::chown(QFile::encodeName(taken).constData(), 65534, 65534) == 0);
        QStringList pages;
        for (const char *name : {"Eva", "Jan", "Ota"})
            pages << writeResultsPageBytes(resultsPageBytes(name, 3, 2, "/a/"));
        qunsetenv("TMPDIR");
        QCOMPARE(pages[1], pages[0]);
        QCOMPARE(pages[2], pages[0]);
        QVERIFY2(pages[0].startsWith(tmp.filePath("mapovnik-")) && !pages[0].startsWith(taken), qPrintable(pages[0]));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
        QCOMPARE(readFile(pages[0]), resultsPageBytes("Ota", 3, 2, "/a/"));
        QVERIFY(QDir(taken).isEmpty());
    }

    // Without a usable runtime folder the page goes to a per-user folder in
    // the system temporary folder.
    void fallsBackToTheTemporaryFolder()
    {
        qputenv("XDG_RUNTIME_DIR", "/nonexistent/runtime");
        QTemporaryDir tmp;
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        const QString folder = TempFolder();
        // Unset before the comparisons, because a failing QCOMPARE returns at once and would leave
        // later tests with a TMPDIR that has been deleted.
        qunsetenv("TMPDIR");
        QCOMPARE(folder, tmp.filePath(QStringLiteral("mapovnik-%1/").arg(::geteuid())));
        QVERIFY(QFileInfo(folder).isDir());
    }

    void playerName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString emoji = QString::fromUtf8("\U0001F600");
        const QString letters29 = QString(29, u'a');
        QTest::newRow("plain Czech name") << "Žofie Nováková" << "Žofie Nováková";
        QTest::newRow("30 letters") << QString(30, u'x') << QString(30, u'x');
        QTest::newRow("31 letters cut to 30") << QString(31, u'x') << QString(30, u'x');
        // This is 30 characters but 31 UTF-16 units, so a cut at 30 units would keep just the
        // first half of the emoji.
        QTest::newRow("29 letters and an emoji: the emoji whole")
            << letters29 + emoji + "b" << letters29 + emoji;
        QTest::newRow("30 letters and an emoji: no half emoji") << QString(30, u'a') + emoji << QString(30, u'a');
        QTest::newRow("30 emoji kept, 31st cut") << emoji.repeated(31) << emoji.repeated(30);
        QTest::newRow("lone high surrogate dropped") << "ab" + QString(QChar(0xD83D)) + "c" << "abc";
        QTest::newRow("lone low surrogate dropped") << "ab" + QString(QChar(0xDE00)) << "ab";
        QTest::newRow("right-to-left override dropped") << QString::fromUtf8("\u202Eevil") << "evil";
        QTest::newRow("bidi isolates and marks dropped")
            << QString::fromUtf8("a\u2066b\u2069c\u200Fd\u202Ae") << "abcde";
        QTest::newRow("control characters dropped")
            << QStringLiteral("Jan\tNo\nv\r") + QChar(0) + QChar(0x7f) + QChar(0x85) + QStringLiteral("ák")
            << "JanNovák";
        // 40 units go in. Cutting to 30 before dropping the 10 line feeds would leave 20 letters,
        // so the filter has to come first.
        QTest::newRow("controls do not count towards 30")
            << QString(10, u'\n') + QString(30, u'y') << QString(30, u'y');
        QTest::newRow("empty") << "" << "";
    }

    // The name counts characters, not UTF-16 units, never keeps half a
    // pair, and loses controls and bidi overrides.
    void playerName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(cleanPlayerName(typed), kept);
        // The page then holds no character reference to half a pair.
        const QByteArray page = resultsPageBytes(cleanPlayerName(typed), 7, 1, "/p/");
        // Halves of a pair have decimal codes from 55296 to 57343: the lone ones typed above would
        // give &#55357; and &#56832;. A whole emoji gives &#128512; and matches neither pattern.
        QVERIFY(!page.contains("&#55"));
        QVERIFY(!page.contains("&#56"));
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(ResultsPageTest)
#include "tst_resultspage.moc"
