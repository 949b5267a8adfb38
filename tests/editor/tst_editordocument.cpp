// The editor's deck document without a window: the round trip of the
// shipped deck, the bulk import of the fixture spreadsheet, pictures of any
// kind fitted to their slots, captions the game cannot show, bad deck files
// and saves that fail.

#include "EditorFixture.h"

#include "content/ContentCheck.h"
#include "content/ContentFiles.h"
#include "content/Error.h"
#include "editor/CsvImport.h"
#include "editor/DeckDocument.h"
#include "editor/Pictures.h"

#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace mapovnik;
using namespace mapovnik::editor;
using namespace editortest;

class TestEditorDocument : public QObject
{
    Q_OBJECT

private:
    QString newDeckFolder(QTemporaryDir &dir)
    {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        const QString folder = dir.filePath(QStringLiteral("balicek"));
        if (!copyShipped(folder))
            return {};
        return folder;
    }

    // A folder with the shipped deck file alone, for tests of captions and
    // deck files.
    QString deckOnlyFolder(QTemporaryDir &dir)
    {
        const QString folder = dir.filePath(QStringLiteral("balicek"));
        QDir().mkpath(folder + "/obj");
        QFile::copy(sourceDir() + "/data/obj/data.csv", folder + "/obj/data.csv");
        return folder;
    }

private Q_SLOTS:
    // Opening the shipped deck and saving it unchanged writes the same bytes
    // and touches no picture.
    void shippedDeckRoundTrip()
    {
        QTemporaryDir dir;
        const QString folder = newDeckFolder(dir);
        QVERIFY(!folder.isEmpty());
        const QByteArray before = readAll(folder + "/obj/data.csv");
        auto files = fingerprint(folder);
        files.remove("obj/data.csv");

        DeckDocument document;
        document.open(folder);
        QVERIFY(document.openNotes().isEmpty());
        QCOMPARE(document.completeCount(), DeckSize);
        QCOMPARE(document.quartet(1).Captions[1], QString("Albánie"));
        document.save();

        QCOMPARE(readAll(folder + "/obj/data.csv"), before);
        auto after = fingerprint(folder);
        after.remove("obj/data.csv");
        QCOMPARE(after, files);
    }

    // One caption changed: that line alone differs, written in windows-1250
    // with CR LF, and undo brings the old bytes back.
    void changedCaptionSavedAndUndone()
    {
        QTemporaryDir dir;
        const QString folder = newDeckFolder(dir);
        const QByteArray before = readAll(folder + "/obj/data.csv");
        DeckDocument document;
        document.open(folder);
        document.setCaption(3, 1, "Rakousko – Vídeň");
        QVERIFY(document.isModified());
        document.save();
        QVERIFY(!document.isModified());
        const QList<QByteArray> lines = readAll(folder + "/obj/data.csv").split('\n');
        QCOMPARE(lines.size(), DeckSize + 1);
        QVERIFY(lines[2].contains(";Rakousko \x96 V\xed\x64\x65\xf2;"));
        QVERIFY(lines[2].endsWith('\r'));
        QCOMPARE(lines[1] + '\n', before.split('\n')[1] + '\n');

        document.undoStack()->undo();
        QVERIFY(document.isModified());
        document.save();
        QCOMPARE(readAll(folder + "/obj/data.csv"), before);
    }

    // The fixture spreadsheet (UTF-8, a header, quoted cells, pictures in
    // every format at odd sizes, named with and without extension) becomes a
    // deck the checker passes, every picture a JPEG of its slot's size, each
    // source picture made once per slot size.
    void fixtureImportPassesTheChecker()
    {
        QTemporaryDir dir;
        const QString folder = newDeckFolder(dir);
        DeckDocument document;
        document.open(folder);
        const auto unusedBefore = document.unusedPictures();
        QVERIFY(unusedBefore.isEmpty());
        const ImportResult result = importSpreadsheet(fixtureSpreadsheet(), document);
        QStringList problems;
        for (const auto &p : result.problems)
            problems << p.toString();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        document.replaceDeck(result.deck, "import");
        QCOMPARE(document.completeCount(), DeckSize);
        QCOMPARE(document.quartet(3).Captions[4], QString("Tyrkysová"));
        QCOMPARE(document.quartet(1).Captions[3], QString("Modrá, tmavá"));
        // The deck file on disk still uses the old pictures until the save.
        QVERIFY(document.unusedPictures().isEmpty());
        document.save();

        const auto checked = check::checkContentFolder(folder);
        QStringList found;
        for (const auto &p : checked)
            found << p.toString();
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));

        QSet<QString> names;
        for (int k = 1; k <= DeckSize; ++k) {
            for (int slot = 0; slot < 5; ++slot) {
                const QString name = document.quartet(k).Pictures[slot];
                QVERIFY2(QRegularExpression("^[a-z0-9_-]{1,24}$").match(name).hasMatch(), qPrintable(name));
                QImageReader reader(folder + "/obj/" + name + ".jpg");
                QCOMPARE(reader.format(), QByteArray("jpeg"));
                QCOMPARE(reader.size(), slotSize(slot));
                names.insert(name);
            }
        }
        // Six pictures, each as a big picture and as a candidate.
        QCOMPARE(names.size(), 12);
        // The old deck's pictures are no longer used, and listed as such.
        QVERIFY(document.unusedPictures().contains("mapa_al"));
        QVERIFY(!document.unusedPictures().contains("v01"));
    }

    // A picture fills its slot cut or shrinks onto white.
    void fitting_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("fit");
        QTest::addColumn<bool>("cornerWhite");
        QTest::newRow("wide, crop, candidate") << QSize(300, 100) << 1 << int(Fit::Crop) << false;
        QTest::newRow("wide, pad, candidate") << QSize(300, 100) << 1 << int(Fit::Pad) << true;
        QTest::newRow("tall, pad, big") << QSize(7, 301) << 0 << int(Fit::Pad) << true;
        QTest::newRow("tiny, crop, big") << QSize(3, 2) << 0 << int(Fit::Crop) << false;
        QTest::newRow("same shape, pad") << QSize(800, 600) << 0 << int(Fit::Pad) << false;
    }
    void fitting()
    {
        QFETCH(QSize, source);
        QFETCH(int, slot);
        QFETCH(int, fit);
        QFETCH(bool, cornerWhite);
        QImage picture(source, QImage::Format_ARGB32);
        picture.fill(QColor(200, 20, 20));
        const QImage fitted = fitPicture(picture, slotSize(slot), Fit(fit));
        QCOMPARE(fitted.size(), slotSize(slot));
        QCOMPARE(fitted.pixelColor(fitted.width() / 2, fitted.height() / 2), QColor(200, 20, 20));
        QCOMPARE(fitted.pixelColor(0, 0) == QColor(Qt::white), cornerWhite);
    }

    // Pictures the editor refuses with a message naming the file, before
    // they can take the memory.
    void badPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // A BMP header announcing 15000 × 15000 pixels.
        QByteArray huge("BM");
        auto le32 = [](QByteArray &b, qint32 v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff)); };
        auto le16 = [](QByteArray &b, qint16 v) { b.append(char(v & 0xff)); b.append(char((v >> 8) & 0xff)); };
        le32(huge, 54 + 16);
        le32(huge, 0);
        le32(huge, 54);
        le32(huge, 40);
        le32(huge, 15000);
        le32(huge, 15000);
        le16(huge, 1);
        le16(huge, 24);
        for (int i = 0; i < 6; ++i)
            le32(huge, 0);
        huge.append(16, '\0');
        QTest::newRow("huge") << huge << "obrovsky.bmp" << "příliš velký";
        QTest::newRow("not a picture") << QByteArray("just text, really") << "text.png" << "není obrázek";
        QTest::newRow("cut short") << readAll(sourceDir() + "/tests/editor/fixture/zelena.jpg").left(120)
                                   << "useknuty.jpg" << "nejde přečíst";
        QTest::newRow("missing") << QByteArray() << "" << "neexistuje";
        // A FIFO would block the editor for ever.
        QTest::newRow("FIFO") << QByteArray("fifo") << "roura.png" << "není soubor s obrázkem";
    }
    void badPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(name.isEmpty() ? "nic.png" : name);
        if (bytes == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (!name.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        DeckDocument document;
        document.open(deckOnlyFolder(dir));
        const TKvar before = document.quartet(7);
        try {
            document.setPicture(7, 2, path, Fit::Crop);
            QFAIL("the picture was read");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QFileInfo(path).fileName()), qPrintable(error.message()));
        }
        QCOMPARE(document.quartet(7).Pictures, before.Pictures);
        QVERIFY(!document.isModified());
    }

    // A caption the deck file cannot hold is refused, naming the character;
    // nothing changes.
    void captions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: taken
        QTest::newRow("Czech") << "Žluťoučký kůň úpěl ďábelské ódy" << "";
        QTest::newRow("Polish and German") << "Łódź, Straße" << "";
        QTest::newRow("Spanish ñ") << "España" << "„ñ“ (U+00F1)";
        QTest::newRow("emoji") << QString::fromUtf8("Pes 🐕") << "(U+1F415)";
        QTest::newRow("semicolon") << "a;b" << "„;“";
        QTest::newRow("line break") << "a\nb" << "jednom řádku";
    }
    void captions()
    {
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString folder = deckOnlyFolder(dir);
        DeckDocument document;
        document.open(folder);
        const TKvar before = document.quartet(5);
        try {
            document.setCaption(5, 2, text);
            QVERIFY2(refusal.isEmpty(), "the caption was taken");
            QCOMPARE(document.quartet(5).Captions[2], text);
            document.save();
            DeckDocument again;
            again.open(folder);
            QCOMPARE(again.quartet(5).Captions[2], text);
        } catch (const Error &error) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(error.message()));
            QVERIFY2(error.message().contains(refusal), qPrintable(error.message()));
            QCOMPARE(document.quartet(5), before);
            QVERIFY(!document.isModified());
        }
    }

    // Deck files the game would read wrongly or not at all: a clear message,
    // and nothing of them lost.
    void unusualDeckFiles()
    {
        QTemporaryDir dir;
        const QString folder = deckOnlyFolder(dir);
        const QString deckFile = folder + "/obj/data.csv";
        const QByteArray shipped = readAll(deckFile);
        auto write = [&](const QByteArray &bytes) {
            QFile f(deckFile);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        };
        DeckDocument document;

        // UTF-8: read as written, saved as windows-1250.
        write(QString::fromLatin1(shipped.left(shipped.indexOf("\r\n"))).toUtf8() + "\r\n");
        write(QStringLiteral("mapa_al;Tirana;vlajka_al;Albánie;vlajka_me;Černá Hora;x;y;z;ž\r\n").toUtf8());
        document.open(folder);
        QVERIFY(document.openNotes().join(' ').contains("UTF-8"));
        QCOMPARE(document.quartet(1).Captions[2], QString("Černá Hora"));
        document.save();
        QVERIFY(readAll(deckFile).startsWith("mapa_al;Tirana;vlajka_al;Alb\xe1nie;vlajka_me;\xc8" "ern\xe1 Hora;"));

        // Too many lines: the extra ones stay as they were.
        QByteArray longer = shipped + "navic;radek\r\ndalsi\r\n";
        write(longer);
        document.open(folder);
        QVERIFY(document.openNotes().join(' ').contains("víc než 89"));
        document.setCaption(89, 0, "Jiný");
        document.save();
        QVERIFY(readAll(deckFile).endsWith("\r\nnavic;radek\r\ndalsi\r\n"));
        QCOMPARE(readAll(deckFile).count("\r\n"), 91);

        // Too few lines: empty quartets, a note, 89 lines on save.
        write(shipped.left(shipped.indexOf("\r\n") + 2));
        document.open(folder);
        QVERIFY(document.openNotes().join(' ').contains("jen 1 řádků"));
        QCOMPARE(document.completeCount(), 1);
        document.save();
        QCOMPARE(readAll(deckFile).count("\r\n"), DeckSize);

        // Not a file at all: refused at once, the open deck kept.
        QFile::remove(deckFile);
        QVERIFY(::mkfifo(QFile::encodeName(deckFile).constData(), 0644) == 0);
        const QString before = document.quartet(1).Captions[0];
        try {
            document.open(folder);
            QFAIL("a FIFO was opened as a deck");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains("není obyčejný soubor"), qPrintable(error.message()));
        }
        QCOMPARE(document.quartet(1).Captions[0], before);
    }

    // A picture of the deck that is no plain file is shown as none: a FIFO
    // would block the editor, /dev/zero would fill the memory.
    void specialPictureFilesShowNothing()
    {
        QTemporaryDir dir;
        const QString folder = newDeckFolder(dir);
        QVERIFY(!folder.isEmpty());
        DeckDocument document;
        document.open(folder);
        const TKvar q = document.quartet(1);
        const auto file = [&](int slot) { return QDir(folder).filePath(content::pictureFile(q.Pictures[slot])); };
        QVERIFY(QFile::remove(file(0)));
        QCOMPARE(::mkfifo(QFile::encodeName(file(0)).constData(), 0600), 0);
        QVERIFY(QFile::remove(file(1)));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file(1)));

        QVERIFY(document.picture(1, 0).isNull());
        QVERIFY(document.thumbnail(1).isNull());
        QVERIFY(document.picture(1, 1).isNull());
        QCOMPARE(document.picture(1, 2).size(), CandidateSize);
    }

    // A save into a folder that cannot be written fails with a message; the
    // old deck and pictures stay whole and the changes stay unsaved.
    void saveIntoReadOnlyFolder()
    {
        QTemporaryDir dir;
        const QString folder = newDeckFolder(dir);
        DeckDocument document;
        document.open(folder);
        document.setPicture(7, 2, sourceDir() + "/tests/editor/fixture/zluta.gif", Fit::Pad);
        document.setCaption(7, 2, "Žlutá");
        const auto before = fingerprint(folder);
        {
            ReadOnlyFolder readOnly(folder);
            try {
                document.save();
                QFAIL("the save into a read-only folder succeeded");
            } catch (const Error &error) {
                QVERIFY2(error.message().contains("zůstal beze změny"), qPrintable(error.message()));
            }
        }
        QCOMPARE(fingerprint(folder), before);
        QVERIFY(document.isModified());
        document.save();
        QCOMPARE(QImageReader(folder + "/obj/" + document.quartet(7).Pictures[2] + ".jpg").size(), CandidateSize);
    }

    // Picture names: short ASCII from the file name, unique in obj/, never a
    // teaser's, and the same name for the same picture again.
    void pictureNames()
    {
        QCOMPARE(baseNameFor("Žluťoučký kůň (1).PNG"), QString("zlutoucky_kun_1"));
        QCOMPARE(baseNameFor("v12.png"), QString("o_v12"));
        QCOMPARE(baseNameFor("???.gif"), QString("obrazek"));

        QTemporaryDir dir;
        const QString folder = newDeckFolder(dir);
        DeckDocument document;
        document.open(folder);
        // mapa_al.jpg is there already: a file of that name gets another name.
        QTemporaryDir sources;
        QVERIFY(QFile::copy(sourceDir() + "/tests/editor/fixture/cervena.png", sources.filePath("vlajka_al.png")));
        const QString first = document.makePicture(sources.filePath("vlajka_al.png"), CandidateSize, Fit::Crop);
        QCOMPARE(first, QString("vlajka_al2"));
        QCOMPARE(document.makePicture(sources.filePath("vlajka_al.png"), CandidateSize, Fit::Crop), first);
        QVERIFY(document.makePicture(sources.filePath("vlajka_al.png"), CandidateSize, Fit::Pad) != first);
        QCOMPARE(document.makePicture(sources.filePath("vlajka_al.png"), BigPictureSize, Fit::Crop),
                 QString("vlajka_al_v"));
    }
};

QTEST_MAIN(TestEditorDocument)
#include "tst_editordocument.moc"
