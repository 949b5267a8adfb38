// The editor's deck document without a window: the round trip of the
// shipped deck, the bulk import of the fixture spreadsheet, pictures of any
// kind fitted to their slots, captions the game cannot show, bad deck files
// and saves that fail.

#include "EditorFixture.h"
#include "FullDisk.h"

#include "base/Error.h"
#include "content/ContentCheck.h"
#include "content/ContentFiles.h"
#include "editor/CsvImport.h"
#include "editor/DeckDocument.h"
#include "editor/Overview.h"
#include "editor/Pictures.h"

#include <QImageReader>
#include <QPdfWriter>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QSet>
#include <QThread>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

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
                                   << "useknuty.jpg" << "nejde přečíst: soubor je poškozený";
        QTest::newRow("missing") << QByteArray() << "" << "neexistuje";
        // An iPhone's photo, named as a JPEG: what to do about it is said.
        QTest::newRow("HEIC") << QByteArray("\0\0\0\x18""ftypheic\0\0\0\0mif1heic", 24) << "IMG_0042.jpg"
                              << "ve formátu HEIC (z telefonu)";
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
        const Quartet before = document.quartet(7);
        try {
            document.setPicture(7, 2, path, Fit::Crop);
            QFAIL("the picture was read");
        } catch (const base::Error &error) {
            QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QFileInfo(path).fileName()), qPrintable(error.message()));
        }
        QCOMPARE(document.quartet(7).Pictures, before.Pictures);
        QVERIFY(!document.isModified());
    }

    // SVG pictures that would hang the editor or copy other files into the
    // deck are refused within seconds, with a message saying why; a picture
    // and a reference held within the SVG itself are drawn.
    void hostileSvg_data()
    {
        QTest::addColumn<QByteArray>("svg"); // FIFO and SECRET stand for the paths of a FIFO and a picture
        QTest::addColumn<QString>("expected"); // part of the message, empty when it is drawn

        const QByteArray open = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" height=\"30\">";
        const QByteArray close = "</svg>";
        const auto image = [&](const QByteArray &attribute, const QByteArray &href) -> QByteArray {
            return open + "<image " + attribute + "=\"" + href + "\" width=\"40\" height=\"30\"/>" + close;
        };
        const QString linked = "odkazuje na jiný soubor";
        QTest::newRow("FIFO href") << image("xlink:href", "FIFO") << linked;
        QTest::newRow("FIFO plain href") << image("href", "FIFO") << linked;
        QTest::newRow("local file href") << image("xlink:href", "SECRET") << linked;
        QTest::newRow("relative file href") << image("xlink:href", "tajne.png") << linked;
        QTest::newRow("file:// href") << image("xlink:href", "file://SECRET") << linked;
        QTest::newRow("href on another element") << open + "<use xlink:href=\"SECRET#a\"/>" + close << linked;
        const QByteArray nested = image("xlink:href", "SECRET");
        QTest::newRow("SVG within a data: URI")
            << image("xlink:href", "data:image/png;base64," + nested.toBase64()) << "vložený obrázek";
        QByteArray many = open;
        for (int i = 0; i < 100000; ++i)
            many += "<rect x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>";
        QTest::newRow("huge element count") << many + close << "víc než 20000 prvků";
        QTest::newRow("28 MB") << open + QByteArray(28 << 20, ' ') + close << "příliš velký";
        QTest::newRow("deep nesting") << open + QByteArray("<g>").repeated(200) + QByteArray("</g>").repeated(200) + close
                                      << "vnořený";
        QTest::newRow("entities") << "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">"
                                     "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                                     + open + "<text>&b;</text>" + close
                                  << "entity";
        QTest::newRow("style sheet import") << open + "<style>@import url(SECRET);</style>" + close << "@import";

        QByteArray png;
        {
            QImage red(4, 4, QImage::Format_RGB32);
            red.fill(Qt::red);
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            red.save(&buffer, "PNG");
        }
        QTest::newRow("picture and reference within") << open + "<defs><rect id=\"r\" width=\"40\" height=\"30\" "
                                                                "fill=\"blue\"/></defs><use xlink:href=\"#r\"/>"
                                                                "<image xlink:href=\"data:image/png;base64,"
                                                                + png.toBase64() + "\" width=\"20\" height=\"30\"/>"
                                                                + close
                                                        << "";
    }
    void hostileSvg()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString fifo = dir.filePath("roura");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString secret = dir.filePath("tajne.png");
        QVERIFY(QFile::copy(sourceDir() + "/tests/editor/fixture/cervena.png", secret));
        svg.replace("FIFO", QFile::encodeName(fifo)).replace("SECRET", QFile::encodeName(secret));
        const QString path = dir.filePath("obrazek.svg");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(svg);
        file.close();

        // On a thread of its own: a read that hangs fails the test instead
        // of stopping it.
        struct Outcome
        {
            std::atomic<bool> done{false};
            QString message;
            QImage picture;
        };
        auto outcome = std::make_shared<Outcome>();
        std::thread([outcome, path] {
            try {
                outcome->picture = readSourcePicture(path, BigPictureSize, Fit::Pad);
            } catch (const base::Error &error) {
                outcome->message = error.message();
            }
            outcome->done = true;
        }).detach();
        QDeadlineTimer deadline(20000);
        while (!outcome->done && !deadline.hasExpired())
            QThread::msleep(10);
        QVERIFY2(outcome->done, "the picture was still being read after 20 s");

        if (expected.isEmpty()) {
            QVERIFY2(outcome->message.isEmpty(), qPrintable(outcome->message));
            QVERIFY(!outcome->picture.isNull());
            const QImage fitted = fitPicture(outcome->picture, BigPictureSize, Fit::Crop);
            QCOMPARE(QColor(fitted.pixel(100, 150)), QColor(Qt::red));
            QCOMPARE(QColor(fitted.pixel(300, 150)), QColor(Qt::blue));
        } else {
            QVERIFY2(outcome->message.contains(expected), qPrintable(outcome->message));
            QVERIFY(outcome->message.contains("obrazek.svg"));
        }
    }

    // A caption the deck file cannot hold is refused, naming the character;
    // nothing changes.
    void captions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: taken
        QTest::newRow("Czech") << "Žluťoučký kůň úpěl ďábelské ódy" << "";
        QTest::newRow("Polish and German") << "Łódź, Straße" << "";
        QTest::newRow("Spanish ñ") << "España" << "Znak „ñ“ nejde v balíčku uložit";
        QTest::newRow("emoji") << QString::fromUtf8("Pes 🐕") << "„🐕“";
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
        const Quartet before = document.quartet(5);
        try {
            document.setCaption(5, 2, text);
            QVERIFY2(refusal.isEmpty(), "the caption was taken");
            QCOMPARE(document.quartet(5).Captions[2], text);
            document.save();
            DeckDocument again;
            again.open(folder);
            QCOMPARE(again.quartet(5).Captions[2], text);
        } catch (const base::Error &error) {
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
        QVERIFY(document.openNotes().join(' ').contains("jiném kódování znaků"));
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

        // Fewer lines, an empty one among them: no note; the save writes the
        // lines up to the last quartet, the empty one kept, none after.
        const QByteArray first = shipped.left(shipped.indexOf("\r\n") + 2);
        write(first + "\r\n" + first);
        document.open(folder);
        QVERIFY(document.openNotes().isEmpty());
        QCOMPARE(document.completeCount(), 2);
        document.setCaption(3, 0, "Jiný");
        document.save();
        QCOMPARE(readAll(deckFile).count("\r\n"), 3);
        QVERIFY(readAll(deckFile).startsWith(QByteArray(first + "\r\n")));

        // Not a file at all: refused at once, the open deck kept.
        QFile::remove(deckFile);
        QVERIFY(::mkfifo(QFile::encodeName(deckFile).constData(), 0644) == 0);
        const QString before = document.quartet(1).Captions[0];
        try {
            document.open(folder);
            QFAIL("a FIFO was opened as a deck");
        } catch (const base::Error &error) {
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
        const Quartet q = document.quartet(1);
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
            } catch (const base::Error &error) {
                // Why, in Czech, naming the picture's file.
                const QString picture = QDir::toNativeSeparators(folder + "/obj/" + document.quartet(7).Pictures[2]);
                QVERIFY2(error.message().contains("zůstal beze změny")
                             && error.message().contains("„" + picture + ".jpg“ nelze uložit: do složky nemáte právo zapisovat."),
                         qPrintable(error.message()));
            }
        }
        QCOMPARE(fingerprint(folder), before);
        QVERIFY(document.isModified());
        document.save();
        QCOMPARE(QImageReader(folder + "/obj/" + document.quartet(7).Pictures[2] + ".jpg").size(), CandidateSize);
    }

    // A save onto a full disk or past the file size limit fails with a
    // message saying why; the old deck file stays whole, no picture is left
    // half written or empty, and the next save with room writes everything.
    void saveOntoFullDisk_data()
    {
        QTest::addColumn<QString>("disk"); // "tmpfs", "read-only" (a tmpfs) or "limit"
        QTest::addColumn<qint64>("room");  // bytes left on the tmpfs, or the file size limit
        QTest::addColumn<QString>("reason");

        QTest::newRow("full disk") << "tmpfs" << qint64(0) << "na disku není dost místa";
        QTest::newRow("read-only disk") << "read-only" << qint64(0) << "disk je jen pro čtení";
        QTest::newRow("room for a few pictures") << "tmpfs" << qint64(24 * 1024) << "na disku není dost místa";
        // The candidates' pictures fit, the big pictures and the deck file not.
        QTest::newRow("file size limit") << "limit" << qint64(2000) << "větší, než systém dovoluje";
    }
    void saveOntoFullDisk()
    {
        QFETCH(QString, disk);
        QFETCH(qint64, room);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        std::optional<fulldisk::SmallDisk> small;
        if (disk != "limit") {
            small.emplace(dir.path(), 2 * 1024 * 1024);
            if (!small->ok())
                QSKIP(qPrintable("no tmpfs here: " + small->why()));
        }
        const QString folder = deckOnlyFolder(dir);
        const QByteArray before = readAll(folder + "/obj/data.csv");
        QVERIFY(!before.isEmpty());
        DeckDocument document;
        document.open(folder);
        const ImportResult result = importSpreadsheet(fixtureSpreadsheet(), document);
        QVERIFY(result.problems.isEmpty());
        document.replaceDeck(result.deck, "import");

        QString message;
        {
            std::optional<fulldisk::FileSizeLimit> limit;
            if (disk == "tmpfs") {
                QVERIFY(small->fill(room));
            } else if (disk == "read-only") {
                QVERIFY(small->setReadOnly(true));
            } else {
                limit.emplace(room);
                QVERIFY(limit->ok());
            }
            try {
                document.save();
            } catch (const base::Error &error) {
                message = error.message();
            }
        }
        // The file that could not be written is named, in the folder's own
        // path (the disk's in the message about the deck file).
        QVERIFY2(message.contains(reason) && message.contains("zůstal beze změny")
                     && message.contains("„" + QDir::toNativeSeparators(folder + "/obj/")),
                 qPrintable(message));
        QCOMPARE(readAll(folder + "/obj/data.csv"), before);
        QVERIFY(document.isModified());
        const auto pictureFilesAreWhole = [&] {
            for (const QFileInfo &file : QDir(folder + "/obj").entryInfoList(QDir::Files | QDir::Hidden)) {
                if (file.fileName() == "data.csv")
                    continue;
                QVERIFY2(file.fileName().endsWith(".jpg"), qPrintable(file.fileName()));
                QVERIFY2(!QImage(file.filePath()).isNull(), qPrintable(file.fileName()));
            }
        };
        pictureFilesAreWhole();
        if (QTest::currentTestFailed())
            return;

        if (disk == "read-only")
            QVERIFY(small->setReadOnly(false));
        else if (small)
            QVERIFY(QFile::remove(dir.filePath("filler")));
        document.save();
        QVERIFY(!document.isModified());
        pictureFilesAreWhole();
        for (int k = 1; k <= DeckSize; ++k)
            for (const QString &name : document.quartet(k).Pictures)
                QVERIFY2(QFileInfo(folder + "/obj/" + name + ".jpg").isFile(), qPrintable(name));
    }

    // A picture deleted as unused comes back with the save when the deck uses
    // it again: by undo, or chosen again; made in this session or one that
    // came with the folder.
    void removedPictureComesBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("made here, undo") << "undo";
        QTest::newRow("made here, chosen again") << "again";
        QTest::newRow("from the folder, undo") << "folder";
    }
    void removedPictureComesBack()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString folder = newDeckFolder(dir);
        DeckDocument document;
        document.open(folder);
        const QString gif = sourceDir() + "/tests/editor/fixture/zluta.gif";
        const QString png = sourceDir() + "/tests/editor/fixture/cervena.png";
        const QString original = document.quartet(7).Pictures[0];
        document.setPicture(7, 0, gif, Fit::Crop);
        document.save();
        const QString made = document.quartet(7).Pictures[0];
        document.setPicture(7, 0, png, Fit::Crop);
        document.save();

        const QString removed = how == "folder" ? original : made;
        const QByteArray bytes = readAll(folder + "/obj/" + removed + ".jpg");
        QVERIFY(!bytes.isEmpty());
        QVERIFY(document.unusedPictures().contains(removed));
        document.removePictures({removed});
        QVERIFY(!QFile::exists(folder + "/obj/" + removed + ".jpg"));

        if (how == "again") {
            document.setPicture(7, 0, gif, Fit::Crop);
        } else {
            document.undoStack()->undo();
            if (how == "folder")
                document.undoStack()->undo();
        }
        QCOMPARE(document.quartet(7).Pictures[0], removed);
        document.save();
        QCOMPARE(readAll(folder + "/obj/" + removed + ".jpg"), bytes);
        QVERIFY(check::checkContentFolder(folder).isEmpty());
    }

    // A change naming a picture that is gone from obj/ is not saved, and the
    // message names the picture and its quartet; a picture the deck on disk
    // already named and that is gone lets the save go on, with a warning.
    void saveWithMissingPicture()
    {
        QTemporaryDir dir;
        const QString folder = newDeckFolder(dir);
        DeckDocument document;
        document.open(folder);
        document.setPicture(7, 2, sourceDir() + "/tests/editor/fixture/zluta.gif", Fit::Crop);
        document.save();
        const QString made = document.quartet(7).Pictures[2];
        document.undoStack()->undo();
        document.save();
        document.setCaption(3, 1, "Jinak");
        document.undoStack()->undo();
        document.undoStack()->redo();
        QVERIFY(QFile::remove(folder + "/obj/" + made + ".jpg"));
        // The picture is made again: it is written back, not missed.
        document.setPicture(7, 2, sourceDir() + "/tests/editor/fixture/zluta.gif", Fit::Crop);
        QCOMPARE(document.quartet(7).Pictures[2], made);
        QCOMPARE(document.save(), QString());
        QVERIFY(QFileInfo(folder + "/obj/" + made + ".jpg").isFile());

        // A picture name typed into the deck by hand, of a file not there.
        Deck deck = document.deck();
        deck[9].Pictures[1] = "neni_tu";
        document.replaceDeck(deck, "test");
        const QByteArray before = readAll(folder + "/obj/data.csv");
        try {
            document.save();
            QFAIL("a deck naming a missing picture was saved");
        } catch (const base::Error &error) {
            QVERIFY2(error.message().contains("neni_tu.jpg (kvarteto 9)"), qPrintable(error.message()));
            QVERIFY2(error.message().contains("nebyl uložen"), qPrintable(error.message()));
        }
        QCOMPARE(readAll(folder + "/obj/data.csv"), before);
        QVERIFY(document.isModified());
        document.undoStack()->undo();

        // Gone from the folder behind the editor's back: saved, with a warning.
        const QString old = document.quartet(5).Pictures[3];
        QVERIFY(QFile::remove(folder + "/obj/" + old + ".jpg"));
        document.setCaption(3, 1, "Ještě jinak");
        const QString warning = document.save();
        QVERIFY2(warning.contains(old + ".jpg (kvarteto 5)") && warning.contains("chybí"), qPrintable(warning));
        QVERIFY(!document.isModified());
    }

    // A link planted at a picture's name is replaced by the picture, never
    // written through; the leftovers of a killed save go when the deck is
    // opened, a teacher's own files of similar names stay.
    void linksAndLeftovers()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString folder = newDeckFolder(dir);
        const QString target = outside.filePath("ukradeno.jpg");
        QVERIFY(QFile::link(target, folder + "/obj/zluta.jpg"));
        const QStringList leftovers{"data.csv.mapovnik-Ab12Cd", "mapa_al.jpg.mapovnik-zz99ZZ"};
        const QStringList kept{"data.csv.backup", "data.csv.mapovnik-12", "poznamky.txt.mapovnik-Ab12Cd"};
        for (const QString &name : leftovers + kept) {
            QFile file(folder + "/obj/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("half");
        }

        DeckDocument document;
        document.open(folder);
        for (const QString &name : leftovers)
            QVERIFY2(!QFile::exists(folder + "/obj/" + name), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(QFile::exists(folder + "/obj/" + name), qPrintable(name));

        document.setPicture(7, 2, sourceDir() + "/tests/editor/fixture/zluta.gif", Fit::Crop);
        QCOMPARE(document.quartet(7).Pictures[2], QString("zluta"));
        document.save();
        const QFileInfo written(folder + "/obj/zluta.jpg");
        QVERIFY(!written.isSymLink());
        QVERIFY(written.isFile());
        QCOMPARE(QImageReader(written.filePath()).size(), CandidateSize);
        QVERIFY(!QFile::exists(target));
    }

    // Tables as spreadsheets save them: UTF-16 by its mark (or without),
    // and broken ones that must change nothing: a quote never closed, a row
    // of absurd length, a table too large, a table of no whole quartet.
    void importTables_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("complete"); // whole quartets, or -1 for a refused table
        QTest::addColumn<QString>("message");

        const QByteArray utf8 = readAll(fixtureSpreadsheet());
        const QString text = QString::fromUtf8(utf8);
        const auto utf16 = [&](QStringConverter::Encoding encoding, const QByteArray &mark) -> QByteArray {
            QStringEncoder encoder(encoding);
            return mark + QByteArray(encoder.encode(text));
        };
        QStringList lines = QString(text).remove('\r').split('\n');
        QStringList sixLines = lines.mid(0, 6);
        sixLines[5].replace(",Barva 5,", ",\"Barva 5,");
        QStringList longRow = lines.mid(0, 4);
        longRow[2] += QString(5000, 'x');

        QTest::newRow("UTF-8") << utf8 << DeckSize << "";
        QTest::newRow("UTF-16 LE") << utf16(QStringConverter::Utf16LE, "\xff\xfe") << DeckSize << "";
        QTest::newRow("UTF-16 BE") << utf16(QStringConverter::Utf16BE, "\xfe\xff") << DeckSize << "";
        QTest::newRow("UTF-16 LE without its mark") << utf16(QStringConverter::Utf16LE, "") << DeckSize << "";
        QTest::newRow("quote never closed") << sixLines.join('\n').toUtf8() << -1
                                            << "Uvozovky otevřené na řádku 6 tabulky se už nezavřou";
        QTest::newRow("row too long") << longRow.join('\n').toUtf8() << -1 << "Řádek 3 tabulky je delší";
        QTest::newRow("too large") << QByteArray(3 << 20, ';') << -1 << "příliš velká";
        QTest::newRow("header alone") << lines[0].toUtf8() << -1 << "ani jedno celé kvarteto";
        QTest::newRow("no picture found") << QByteArray("a;b;c;d;e;f;g;h;i;j\r\nk;l;m;n;o;p;q;r;s;t\r\n") << -1
                                          << "ani jedno celé kvarteto";
        QTest::newRow("UTF-16 mark, broken text") << QByteArray("\xff\xfe\x00\xd8;\x00", 6) << -1
                                                  << "Tabulka se hlásí jako UTF-16";
    }
    void importTables()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, complete);
        QFETCH(QString, message);

        QTemporaryDir dir;
        const QString folder = newDeckFolder(dir);
        QTemporaryDir tableDir;
        for (const QString &file : QDir(sourceDir() + "/tests/editor/fixture").entryList(QDir::Files))
            QVERIFY(QFile::copy(sourceDir() + "/tests/editor/fixture/" + file, tableDir.filePath(file)));
        QFile table(tableDir.filePath("tabulka.csv"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write(bytes);
        table.close();

        DeckDocument document;
        document.open(folder);
        const Deck before = document.deck();
        if (complete < 0) {
            try {
                importSpreadsheet(table.fileName(), document);
                QFAIL("the table was taken");
            } catch (const base::Error &error) {
                QVERIFY2(error.message().contains(message), qPrintable(error.message()));
                QVERIFY2(error.message().contains("zůstal beze změny"), qPrintable(error.message()));
            }
            QVERIFY(document.deck() == before);
            QVERIFY(!document.isModified());
            return;
        }
        const ImportResult result = importSpreadsheet(table.fileName(), document);
        QStringList problems;
        for (const auto &p : result.problems)
            problems << p.toString();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        document.replaceDeck(result.deck, "import");
        QCOMPARE(document.completeCount(), complete);
        QCOMPARE(document.quartet(1).Captions[3], QString("Modrá, tmavá"));
        QCOMPARE(document.quartet(5).Captions[1], QString("Fialová"));
    }

    // A LibreOffice or Excel file is read as its first sheet and gives the same deck as the table saved as
    // CSV; a file of that name that is not one is refused with a message, the deck as it was.
    void importSpreadsheetFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes"); // empty: the fixture of that name
        QTest::addColumn<QString>("message");
        QTest::newRow("LibreOffice") << "kvarteta.ods" << QByteArray() << "";
        QTest::newRow("Excel") << "kvarteta.xlsx" << QByteArray() << "";
        QTest::newRow("CSV named .ods") << "tabulka.ods" << readAll(fixtureSpreadsheet()) << "není to soubor ZIP";
        QTest::newRow("ZIP of something else") << "tabulka.xlsx" << readAll(sourceDir() + "/tests/fuzz/seeds/archive/small.kvarteto")
                                               << "není to tabulka LibreOffice (.ods) ani Excelu (.xlsx)";
    }
    void importSpreadsheetFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir tableDir;
        for (const QString &name : QDir(sourceDir() + "/tests/editor/fixture").entryList(QDir::Files))
            QVERIFY(QFile::copy(sourceDir() + "/tests/editor/fixture/" + name, tableDir.filePath(name)));
        if (!bytes.isEmpty()) {
            QFile table(tableDir.filePath(file));
            QVERIFY(table.open(QIODevice::WriteOnly));
            table.write(bytes);
        }
        QTemporaryDir dir;
        DeckDocument document;
        document.open(newDeckFolder(dir));
        const Deck before = document.deck();
        if (!message.isEmpty()) {
            try {
                importSpreadsheet(tableDir.filePath(file), document);
                QFAIL("the file was taken");
            } catch (const base::Error &error) {
                QVERIFY2(error.message().contains(message), qPrintable(error.message()));
            }
            QVERIFY(document.deck() == before);
            return;
        }
        QTemporaryDir csvDir;
        DeckDocument csvDocument;
        csvDocument.open(newDeckFolder(csvDir));
        const ImportResult fromCsv = importSpreadsheet(tableDir.filePath("kvarteta.csv"), csvDocument);
        const ImportResult result = importSpreadsheet(tableDir.filePath(file), document);
        QStringList problems;
        for (const auto &p : result.problems)
            problems << p.toString();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QCOMPARE(result.deck.size(), fromCsv.deck.size());
        for (std::size_t k = 0; k < result.deck.size(); ++k) {
            QCOMPARE(result.deck[k].Captions, fromCsv.deck[k].Captions);
            QCOMPARE(result.deck[k].Pictures, fromCsv.deck[k].Pictures);
        }
        document.replaceDeck(result.deck, "import");
        QCOMPARE(document.completeCount(), DeckSize);
    }

    // Wrong candidates left empty are taken from the other quartets' correct
    // partners: three different ones, never the quartet's own answer or
    // picture, never one it offers already, the same every time.
    void deckCandidates_data()
    {
        QTest::addColumn<int>("pairs");      // quartets 1..pairs: bK "Big K", partner pK "Partner K"
        QTest::addColumn<QString>("change"); // "k:slot:picture:caption" set by hand first, or empty
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("candidates"); // pictures of candidates 2..4 as filled

        QTest::newRow("the next three") << 25 << "" << 1 << "p2 p3 p4";
        QTest::newRow("round from the top") << 25 << "" << 24 << "p25 p1 p2";
        QTest::newRow("the same answer elsewhere is skipped") << 25 << "3:1:p3:Partner 1" << 1 << "p2 p4 p5";
        QTest::newRow("the own picture elsewhere is skipped") << 25 << "2:1:b1:Partner 2" << 1 << "p3 p4 p5";
        QTest::newRow("a candidate set by hand stays") << 25 << "1:3:p2:Partner 2" << 1 << "p3 p2 p4";
        QTest::newRow("too few pairs leave a gap") << 3 << "" << 1 << "p2 p3 ";
    }
    void deckCandidates()
    {
        QFETCH(int, pairs);
        QFETCH(QString, change);
        QFETCH(int, k);
        QFETCH(QString, candidates);

        Deck deck;
        for (int i = 1; i <= pairs; ++i) {
            deck[i].Pictures[0] = QString("b%1").arg(i);
            deck[i].Captions[0] = QString("Big %1").arg(i);
            deck[i].Pictures[1] = QString("p%1").arg(i);
            deck[i].Captions[1] = QString("Partner %1").arg(i);
        }
        if (!change.isEmpty()) {
            const QStringList parts = change.split(':');
            deck[parts[0].toInt()].Pictures[parts[1].toInt()] = parts[2];
            deck[parts[0].toInt()].Captions[parts[1].toInt()] = parts[3];
        }
        const Quartet q = withDeckCandidates(deck, pairs, k);
        QCOMPARE(QStringList({q.Pictures[2], q.Pictures[3], q.Pictures[4]}).join(' '), candidates);
        QVERIFY(withDeckCandidates(deck, pairs, k) == q);
        for (int c = 2; c <= 4; ++c) {
            if (q.Pictures[c].isEmpty())
                continue;
            QCOMPARE(q.Captions[c], deck[q.Pictures[c].mid(1).toInt()].Captions[1]);
            QVERIFY(q.Captions[c] != q.Captions[1]);
        }
        QCOMPARE(isComplete(q), !candidates.endsWith(' '));
    }

    // A pairs table (four columns, ";" and a header of words) makes whole
    // quartets: the deck fills their wrong candidates, the preview's
    // document shows them, and the save writes ordinary ten-column lines.
    void importPairs()
    {
        QTemporaryDir tableDir;
        const QStringList pictures{"cervena.png", "zelena.jpg", "modra.bmp", "zluta.gif", "fialova.webp", "tyrkysova.svg"};
        for (const QString &file : pictures)
            QVERIFY(QFile::copy(sourceDir() + "/tests/editor/fixture/" + file, tableDir.filePath(file)));
        QByteArray bytes = "Obrázek;Název;Dvojice;Název dvojice\r\n";
        for (int i = 0; i < 6; ++i)
            bytes += QString("%1;Věc %2;%3;Pár %2\r\n").arg(pictures[i]).arg(i + 1).arg(pictures[(i + 1) % 6]).toUtf8();
        QFile table(tableDir.filePath("dvojice.csv"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write(bytes);
        table.close();

        QTemporaryDir dir;
        const QString folder = dir.filePath("novy");
        DeckDocument document;
        document.create(folder);
        const ImportResult result = importSpreadsheet(table.fileName(), document);
        QStringList problems;
        for (const auto &p : result.problems)
            problems << p.toString();
        // Whole: that six are fewer than a game needs is the deck's to say.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        document.replaceDeck(result.deck, "import");
        QCOMPARE(document.count(), 6);
        QCOMPARE(document.completeCount(), 6);
        QVERIFY(document.isFromDeck(1, 2));
        QCOMPARE(document.quartet(1).Captions[0], QString("Věc 1"));
        QCOMPARE(QStringList({document.quartet(1).Captions[2], document.quartet(1).Captions[3],
                              document.quartet(1).Captions[4]}).join(','),
                 QString("Pár 2,Pár 3,Pár 4"));
        QVERIFY(!document.picture(1, 4).isNull());

        // Written as ordinary lines; the editor reads them back the same.
        document.save();
        const QList<QByteArray> lines = readAll(folder + "/obj/data.csv").split('\n');
        QCOMPARE(lines.size(), 7);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(lines[i].count(';'), 9);
        DeckDocument reopened;
        reopened.open(folder);
        QCOMPARE(reopened.completeCount(), 6);
        QVERIFY(!reopened.isFromDeck(1, 2));
        QVERIFY(reopened.quartet(1) == document.quartet(1));
    }

    // A first row is a header by its words, never because its pictures are
    // missing: a row of data stays a quartet.
    void headerRow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("header");
        QTest::newRow("the fixture's") << "velký obrázek,popisek,správná dvojice,popisek,špatný 1,popisek,špatný 2,popisek,"
                                          "špatný 3,popisek" << true;
        QTest::newRow("pairs") << "Obrázek;Kraj;Obrázek sídla;Sídlo" << true;
        QTest::newRow("without diacritics, capitals") << "OBRAZEK;NAZEV;DVOJICE;NAZEV" << true;
        QTest::newRow("English") << "Picture;Caption;Partner picture;Caption" << true;
        QTest::newRow("data with picture files") << "kocka.jpg;Kočka;kote.JPG;Kotě" << false;
        QTest::newRow("data naming missing pictures") << "kocka;Kočka;kote;Kotě" << false;
        QTest::newRow("a picture file named like a header") << "obrazek.png;Popisek;par.png;Popisek" << false;
        QTest::newRow("places") << "praha;Hlavní město Praha;praha_znak;Znak Prahy" << false;
    }
    void headerRow()
    {
        QFETCH(QString, row);
        QFETCH(bool, header);
        QCOMPARE(isHeaderRow(row.split(row.contains(';') ? ';' : ',')), header);
    }

    // The overview on paper: six quartets to a page, with their pictures.
    void overviewPages()
    {
        QTemporaryDir dir;
        const QString folder = newDeckFolder(dir);
        DeckDocument document;
        document.open(folder);
        const QString pdf = dir.filePath("prehled.pdf");
        int pages = 0;
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            pages = paintOverview(document, writer, "Zeměpis");
        }
        QCOMPARE(pages, (DeckSize + OverviewQuartetsPerPage - 1) / OverviewQuartetsPerPage);
        const QByteArray bytes = readAll(pdf);
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), qsizetype(pages));
        QVERIFY(bytes.count("/Subtype /Image") >= 5);
    }

    // Tables as teachers keep them: a title above the header and headings
    // of groups (skipped and told), an empty row, picture names in another
    // case, in decomposed Unicode (macOS) or bare for a file in a subfolder,
    // a name two files answer, a Windows path, a caption the game would cut,
    // a table saved as windows-1250. Each table ends in four whole pairs so
    // that it imports.
    void teachersTables_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("quartets");   // quartets of the rows before the four pairs
        QTest::addColumn<int>("found");      // of them, with their big picture found
        QTest::addColumn<QString>("problem"); // in the problems, or none
        QTest::addColumn<QString>("note");    // in the notes, or none

        QTest::newRow("title, header, headings, empty row")
            << QByteArray("Zvířata a jejich mláďata;;;\nZvíře;Popisek;Mládě;Popisek\nNa statku;;;\n"
                          "koza.jpg;Koza;kote.png;Kůzle\n;;;\nV lese;;;\nkote.png;Kočka;koza.jpg;Kotě\n")
            << 2 << 2 << "" << "Přeskočeno 2 řádky s jedinou vyplněnou buňkou (nadpisy skupin): 3, 6.";
        QTest::newRow("title above the header") << QByteArray("Zvířata;;;\nObrázek;Název;Dvojice;Název\nkoza.jpg;Koza;kote.png;Kůzle\n")
                                                << 1 << 1 << "" << "Nad záhlavím tabulky je nadpis (řádek 1)";
        QTest::newRow("another case") << QByteArray("Koza.JPG;Koza;KOTE.png;Kůzle\n") << 1 << 1 << "" << "";
        QTest::newRow("decomposed letters")
            << QString("zirafa.png;Žirafa;kote.png;Mládě\n").replace("zirafa", QString("žirafa").normalized(QString::NormalizationForm_D)).toUtf8()
            << 1 << 1 << "" << "";
        QTest::newRow("bare name in a subfolder") << QByteArray("kočka.jpg;Kočka;kote;Kotě\n") << 1 << 1 << "" << "";
        QTest::newRow("subfolder in another case") << QByteArray("OBRÁZKY\\Kočka;Kočka;kote;Kotě\n") << 1 << 1 << "" << "";
        QTest::newRow("two files of the name") << QByteArray("pes.png;Pes;kote.png;Štěně\n") << 1 << 0
                                               << "řádek 1, sloupec 1: obrázek „pes.png“ je ve složce tabulky víckrát (a/pes.png, b/pes.png)" << "";
        QTest::newRow("Windows path") << QByteArray("C:\\Users\\Jana\\Obrázky\\koza.jpg;Koza;kote.png;Kůzle\n") << 1 << 0
                                      << "je zadaný celou cestou na počítači, kde tabulka vznikla" << "";
        QTest::newRow("caption too wide")
            << QByteArray("koza.jpg;Spojené království Velké Británie a Severního Irska;kote.png;Kůzle\n") << 1 << 1
            << "řádek 1, sloupec 2: popisek „Spojené království Velké Británie a Severního Irska“ je o " << "";
        QTest::newRow("missing") << QByteArray("ovce.jpg;Ovce;kote.png;Jehně\n") << 1 << 0
                                 << "obrázek „ovce.jpg“ není ve složce tabulky ani v jejích podsložkách" << "";
        QStringEncoder windows("windows-1250");
        QTest::newRow("windows-1250") << QByteArray(windows.encode(QString("koza.jpg;Koza;kote.png;Kůzle\n")))
                                      << 1 << 1 << "" << "windows-1250";
    }
    void teachersTables()
    {
        QFETCH(QByteArray, rows);
        QFETCH(int, quartets);
        QFETCH(int, found);
        QFETCH(QString, problem);
        QFETCH(QString, note);

        QTemporaryDir tableDir;
        const QString fixtures = sourceDir() + "/tests/editor/fixture/";
        for (const char *file : {"cervena.png", "zelena.jpg", "modra.bmp", "zluta.gif", "fialova.webp", "tyrkysova.svg"})
            QVERIFY(QFile::copy(fixtures + file, tableDir.filePath(file)));
        for (const char *dir : {"obrázky", "a", "b"})
            QVERIFY(QDir(tableDir.path()).mkpath(dir));
        const QList<std::pair<QString, QString>> copies{{"zelena.jpg", "koza.jpg"}, {"cervena.png", "kote.png"},
                                                       {"modra.bmp", "obrázky/kočka.jpg"}, {"zluta.gif", "žirafa.png"},
                                                       {"cervena.png", "a/pes.png"}, {"zelena.jpg", "b/pes.png"}};
        for (const auto &[from, to] : copies)
            QVERIFY(QFile::copy(fixtures + from, tableDir.filePath(to)));
        QFile table(tableDir.filePath("tabulka.csv"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write(rows + "cervena.png;Barva 1;zelena.jpg;Par 1\nmodra.bmp;Barva 2;zluta.gif;Par 2\n"
                           "fialova.webp;Barva 3;tyrkysova.svg;Par 3\nzelena.jpg;Barva 4;modra.bmp;Par 4\n");
        table.close();

        QTemporaryDir dir;
        DeckDocument document;
        document.create(dir.filePath("novy"));
        const ImportResult result = importSpreadsheet(table.fileName(), document);
        QStringList problems;
        for (const auto &p : result.problems)
            problems << p.toString();
        const QString shown = problems.join('\n') + "\n--\n" + result.notes.join('\n');
        document.replaceDeck(result.deck, "import");
        QCOMPARE(document.count(), quartets + 4);
        QCOMPARE(document.completeCount(), found + 4);
        int withPicture = 0;
        for (int k = 1; k <= quartets; ++k)
            withPicture += !result.deck[k].Pictures[0].isEmpty();
        QCOMPARE(withPicture, found);
        if (problem.isEmpty())
            QVERIFY2(problems.isEmpty(), qPrintable(shown));
        else
            QVERIFY2(problems.size() == 1 && problems[0].contains(problem), qPrintable(shown));
        if (note.isEmpty())
            QVERIFY2(result.notes.isEmpty(), qPrintable(shown));
        else
            QVERIFY2(result.notes.join('\n').contains(note), qPrintable(shown));
        QCOMPARE(document.quartet(quartets + 1).Captions[0], QString("Barva 1"));
    }

    // Pictures come only from the table's folder and below it: no absolute
    // path, no "..", no link pointing out; each refused cell is named with
    // its line and column.
    void picturesOnlyFromTheTablesFolder()
    {
        QTemporaryDir outside;
        QVERIFY(QFile::copy(sourceDir() + "/tests/editor/fixture/cervena.png", outside.filePath("tajne.png")));
        const QString tableFolder = outside.filePath("tabulka");
        QVERIFY(QDir().mkpath(tableFolder + "/obrazky"));
        QVERIFY(QFile::copy(sourceDir() + "/tests/editor/fixture/zelena.jpg", tableFolder + "/obrazky/zelena.jpg"));
        QVERIFY(QFile::copy(sourceDir() + "/tests/editor/fixture/modra.bmp", tableFolder + "/modra.bmp"));
        QVERIFY(QFile::link(outside.filePath("tajne.png"), tableFolder + "/odkaz.png"));
        QFile table(tableFolder + "/t.csv");
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write(("modra.bmp;Modrá;obrazky/zelena.jpg;Zelená;modra;Modrá 2;obrazky/zelena;Zelená 2;modra.bmp;M\n"
                     "../tajne.png;A;" + outside.filePath("tajne.png") + ";B;odkaz.png;C;file://" +
                     outside.filePath("tajne.png") + ";D;obrazky/../../tajne.png;E\n").toUtf8());
        table.close();

        QTemporaryDir dir;
        DeckDocument document;
        document.open(newDeckFolder(dir));
        const ImportResult result = importSpreadsheet(table.fileName(), document);
        QCOMPARE(result.deck[1].Pictures[1].isEmpty(), false);
        QStringList refused;
        for (const auto &p : result.problems)
            if (p.row == 2)
                refused << QString::number(p.column);
        QCOMPARE(refused, QStringList({"1", "3", "5", "7", "9"}));
        for (int c = 0; c < 5; ++c)
            QVERIFY(result.deck[2].Pictures[c].isEmpty());
        for (const auto &p : result.problems)
            QVERIFY2(p.row != 2 || p.message.contains("mimo složku tabulky") || p.message.contains("není ve složce tabulky"),
                     qPrintable(p.toString()));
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
