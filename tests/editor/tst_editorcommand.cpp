// The editor's command line as run over SSH: no display at all, and a Qt
// platform that would need one. Help, version and import must still work,
// and an import never leaves a deck worse than it found it.

#include "EditorFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace editortest;

class TestEditorCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void command_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // Lines of the deck file in the last argument's folder afterwards;
        // -1: the copy of the shipped deck must be left exactly as it was.
        QTest::addColumn<int>("deckLines");

        QTest::newRow("help") << QStringList{"--help"} << 0 << "Použití: mapovnik-editor" << -1;
        QTest::newRow("version") << QStringList{"--version"} << 0 << "mapovnik-editor " MAPOVNIK_VERSION << -1;
        QTest::newRow("unknown option") << QStringList{"--nic"} << 2 << "Použití" << -1;
        QTest::newRow("import of a table without quartets")
            << QStringList{"--import", "@header-only.csv", "@deck"} << 2 << "ani jedno celé kvarteto" << -1;
        QTest::newRow("import into a missing folder")
            << QStringList{"--import", "@fixture", "@new/deck"} << 0 << "hotovo 89 kvartet" << 89;
        QTest::newRow("import into an empty folder")
            << QStringList{"--import", "@fixture", "@empty"} << 0 << "hotovo 89 kvartet" << 89;
    }
    void command()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QFETCH(int, deckLines);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString deck = dir.filePath("deck");
        QVERIFY(copyShipped(deck));
        QVERIFY(QDir().mkpath(dir.filePath("empty")));
        {
            QFile table(dir.filePath("header-only.csv"));
            QVERIFY(table.open(QIODevice::WriteOnly));
            table.write(readAll(fixtureSpreadsheet()).split('\n').first() + "\n");
        }
        for (QString &arg : args) {
            if (arg == u"@fixture")
                arg = fixtureSpreadsheet();
            else if (arg == u"@deck")
                arg = deck;
            else if (arg.startsWith(u'@'))
                arg = dir.filePath(arg.mid(1));
        }
        const auto before = fingerprint(deck);

        QProcess editor;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::MergedChannels);
        editor.start(MAPOVNIK_EDITOR_EXE, args);
        QVERIFY(editor.waitForFinished(120000));
        const QString output = QString::fromUtf8(editor.readAll());
        QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
        QVERIFY2(editor.exitCode() == exitCode, qPrintable(output));
        QVERIFY2(output.contains(says), qPrintable(output));

        if (deckLines < 0) {
            QCOMPARE(fingerprint(deck), before);
        } else {
            const QByteArray made = readAll(args.last() + "/obj/data.csv");
            QCOMPARE(made.count("\r\n"), deckLines);
        }
    }
};

QTEST_GUILESS_MAIN(TestEditorCommand)
#include "tst_editorcommand.moc"
