// The record a finished game leaves for the teacher: what a played game
// gives, the file's exact fields, its name, and what a reader refuses.

#include "content/ContentRoot.h"
#include "game/QuartetGame.h"
#include "results/GameRecord.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace mapovnik;

// Checks how a finished quartet game becomes a result record, how that record is written as JSON
// and read back, how its file is named, and which bytes the reader turns away. A temporary content
// folder with a made-up deck is built once before the tests, and the played games draw from it.
// The other tests start from one fixed sample record, whose written bytes are compared field by
// field or damaged one field at a time. The registration here lets the expected problem travel as
// a column of a data table.
Q_DECLARE_METATYPE(mapovnik::RecordProblem)

namespace {

// The slot of the quartet on show whose caption starts with prefix.
int slotCaptioned(const QuartetGame &game, const QString &prefix)
{
    // Slot 0 holds the caption being asked about, so the search starts at 1. Slots emptied by the
    // 50:50 help are skipped, as a player could not choose them.
    for (int slot = 1; slot <= CandidateSlots; ++slot)
        if (!game.isRemoved(slot) && game.slot(slot).caption.startsWith(prefix))
            return slot;
    // 0 is free to mean "none", since it is never searched; the caller checks for it before
    // answering.
    return 0;
}

QSet<QString> keysOf(const QJsonObject &object)
{
    // The list needs a name: both iterators must come from the same list, and two calls of keys()
    // would give two. As a set, the result compares without regard to field order.
    const QStringList keys = object.keys();
    return {keys.begin(), keys.end()};
}

} // namespace

class RecordTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    content::ContentRoot m_content;

    // A played record, as the results screen completes it.
    GameRecord sample() const
    {
        GameRecord record;
        record.name = QStringLiteral("Žofie Nováková");
        record.className = QStringLiteral("3.A");
        record.time = QDateTime(QDate(2027, 1, 3), QTime(9, 15, 2), Qt::OffsetFromUTC, 3600);
        record.computer = QStringLiteral("UCEBNA-07");
        record.deckTitle = QStringLiteral("Hlavní města");
        record.deckFingerprint = QStringLiteral("0123456789abcdef0123456789abcdef");
        // The score must agree with the quartets below, or the reader refuses the record: a right
        // answer counts 2, one after the 50:50 help 1. Here that is 1 + 2 = 3, and the best for
        // two quartets is 2 * 2 = 4.
        record.score = 3;
        record.bestScore = 4;
        record.quartets = {{12, QStringLiteral("Ammán"), QStringLiteral("Jordánsko"), true, true, 4.2},
                           {3, QStringLiteral("Praha"), QStringLiteral("Česko"), true, false, 1.5}};
        return record;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath("obj"));
        // Quartet k: "Big K" with the partner "Right K", wrong "Wrong Ka" ...
        QByteArray bytes;
        // The line number is written into every caption, so a test can tell from the text alone
        // which line was dealt. For k = 7 the line begins "b7;Big 7;c7;Right 7;w7a;Wrong 7a".
        for (int k = 1; k <= DeckSize; ++k)
            bytes += QStringLiteral("b%1;Big %1;c%1;Right %1;w%1a;Wrong %1a;w%1b;Wrong %1b;w%1c;Wrong %1c\r\n")
                         .arg(k).toLatin1();
        QFile file(m_dir.filePath("obj/data.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        m_content = content::ContentRoot::folder(m_dir.path());
    }

    // A game played to its end by plan (R right, W wrong, F the 50:50 help
    // then right), with the real draws: the record names each quartet
    // dealt, in order, with what was chosen.
    void recordOfAPlayedGame_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<int>("score");
        QTest::newRow("perfect") << QString(rules::DefaultQuartets, u'R') << 2 * rules::DefaultQuartets;
        QTest::newRow("zero") << QString(rules::DefaultQuartets, u'W') << 0;
        // Against a perfect game each F costs 1 and each W costs 2. The plan has 20 steps with two
        // of each, so the expected score, 40 - 6 = 34, holds only while DefaultQuartets is 20; a
        // larger value would also run past the plan's end.
        QTest::newRow("with 50:50") << QStringLiteral("FRWRRRRRRRRRRRRRRRFW").left(rules::DefaultQuartets)
                                    << 2 * rules::DefaultQuartets - 1 - 2 - 1 - 2;
    }

    void recordOfAPlayedGame()
    {
        QFETCH(QString, plan);
        QFETCH(int, score);
        QuartetGame game;
        Deck deck;
        loadDeck(m_content, deck);
        game.start(deck, m_content.info());
        QList<int> dealt;
        for (int q = 0; q < rules::DefaultQuartets; ++q) {
            // The draw is random, so the line is read from the caption before answering: "Big 12"
            // without its first 4 characters gives 12.
            dealt.append(game.slot(0).caption.mid(4).toInt());
            const QChar step = plan.at(q);
            if (step == u'F')
                game.useFiftyFifty();
            // Looked up after the help, so that the slots it removed are already out of the
            // search.
            const int slot = step == u'W' ? slotCaptioned(game, QStringLiteral("Wrong"))
                                          : slotCaptioned(game, QStringLiteral("Right"));
            QVERIFY(slot != 0);
            game.answer(slot);
            game.next();
        }

        const GameRecord record = recordOfGame(game, m_content);
        QCOMPARE(record.score, score);
        QCOMPARE(record.bestScore, 2 * rules::DefaultQuartets);
        QCOMPARE(record.quartets.size(), rules::DefaultQuartets);
        QVERIFY(!record.deckTitle.isEmpty());
        QCOMPARE(record.deckFingerprint.size(), 32);
        for (int q = 0; q < rules::DefaultQuartets; ++q) {
            const RecordedQuartet &quartet = record.quartets.at(q);
            const int line = dealt.at(q);
            QCOMPARE(quartet.line, line);
            QCOMPARE(quartet.caption, QStringLiteral("Big %1").arg(line));
            QCOMPARE(quartet.right, plan.at(q) != u'W');
            QCOMPARE(quartet.fiftyFifty, plan.at(q) == u'F');
            if (quartet.right)
                QCOMPARE(quartet.chosen, QStringLiteral("Right %1").arg(line));
            else
                QVERIFY2(quartet.chosen.startsWith(QStringLiteral("Wrong %1").arg(line)), qPrintable(quartet.chosen));
            // Real time passes here, so only a range can be checked, not an exact value.
            QVERIFY(quartet.seconds >= 0 && quartet.seconds < 60);
        }
        // A sound record by the reader's own checks once it has a name.
        GameRecord named = record;
        // The game supplies neither the player's name nor the time used here; both are filled in
        // before the reader sees the record.
        named.name = QStringLiteral("Jan");
        named.time = QDateTime::currentDateTime();
        QVERIFY(parseRecord(recordBytes(named)).has_value());
    }

    // The deck's fingerprint follows its lines: the same deck gives the same
    // one, a caption edited another.
    void fingerprintTellsEditedDecksApart()
    {
        const QStringList deck{QStringLiteral("a;Praha;b;Česko;c;x;d;y;e;z")};
        QStringList edited = deck;
        // Changing the copy detaches it, so deck keeps "Praha" and the two lists differ in one
        // caption.
        edited[0].replace(QStringLiteral("Praha"), QStringLiteral("Brno"));
        QCOMPARE(deckFingerprint(deck), deckFingerprint(QStringList(deck)));
        QVERIFY(deckFingerprint(deck) != deckFingerprint(edited));
    }

    // The file holds the listed fields and nothing else, and reads back the
    // same.
    void fileHoldsTheListedFieldsOnly()
    {
        const GameRecord record = sample();
        const QByteArray bytes = recordBytes(record);
        const QJsonObject object = QJsonDocument::fromJson(bytes).object();
        QCOMPARE(keysOf(object), (QSet<QString>{"format", "version", "name", "class", "time", "computer", "deck",
                                                "score", "bestScore", "quartets"}));
        QCOMPARE(object.value("format").toString(), QString("mapovnik-vysledek"));
        QCOMPARE(object.value("version").toInt(), 1);
        // The time keeps its own offset: 3600 seconds appear as +01:00, unlike the file name,
        // which uses UTC.
        QCOMPARE(object.value("time").toString(), QString("2027-01-03T09:15:02+01:00"));
        QCOMPARE(keysOf(object.value("deck").toObject()), (QSet<QString>{"title", "fingerprint"}));
        QCOMPARE(keysOf(object.value("quartets").toArray().at(0).toObject()),
                 (QSet<QString>{"line", "caption", "chosen", "right", "fiftyFifty", "seconds"}));
        // Checked on the raw bytes: letters stay plain UTF-8 and one space follows the colon. The
        // replacements in readerRefuses_data rely on this same layout.
        QVERIFY(bytes.contains("\"name\": \"Žofie Nováková\""));

        const auto back = parseRecord(bytes);
        QVERIFY(back.has_value());
        QCOMPARE(*back, record);

        // Without a class the field is left out.
        GameRecord unknown = record;
        unknown.className.clear();
        QVERIFY(!QJsonDocument::fromJson(recordBytes(unknown)).object().contains("class"));
        QCOMPARE(parseRecord(recordBytes(unknown))->className, QString());
    }

    void readerRefuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<RecordProblem>("problem");

        const QByteArray good = recordBytes(sample());
        // If the text to replace is not found, the bytes stay good, the reader accepts them and
        // the row fails, so a changed layout cannot pass unnoticed.
        const auto changed = [&good](const QByteArray &from, const QByteArray &to) {
            QByteArray bytes = good;
            bytes.replace(from, to);
            return bytes;
        };
        QTest::newRow("half a file") << good.left(good.size() / 2) << RecordProblem::NotJson;
        QTest::newRow("empty") << QByteArray() << RecordProblem::NotJson;
        // Spaces alone are not JSON either, so expecting TooLarge also fixes the order: size is
        // checked before parsing.
        QTest::newRow("too large") << QByteArray(MaxRecordBytes + 1, ' ') << RecordProblem::TooLarge;
        QTest::newRow("another program's JSON") << QByteArray("{\"name\": \"x\", \"score\": 3}")
                                                << RecordProblem::NotRecord;
        // Valid JSON, yet reported as NotJson, because a record must be an object at the top
        // level.
        QTest::newRow("a JSON array") << QByteArray("[1, 2]") << RecordProblem::NotJson;
        QTest::newRow("a later version") << changed("\"version\": 1", "\"version\": 2")
                                         << RecordProblem::OtherVersion;
        // 4 is still within the best score, so only adding up the answers (1 + 2) reveals it.
        QTest::newRow("a score the answers do not give") << changed("\"score\": 3", "\"score\": 4")
                                                         << RecordProblem::Broken;
        QTest::newRow("a best score of another game") << changed("\"bestScore\": 4", "\"bestScore\": 40")
                                                      << RecordProblem::Broken;
        QTest::newRow("a name that is a number") << changed("\"name\": \"Žofie Nováková\"", "\"name\": 7")
                                                 << RecordProblem::Broken;
        QTest::newRow("a line beyond a deck") << changed("\"line\": 12", "\"line\": 900") << RecordProblem::Broken;
        QTest::newRow("a fraction of a line") << changed("\"line\": 12", "\"line\": 1.5") << RecordProblem::Broken;
        QTest::newRow("negative seconds") << changed("\"seconds\": 4.2", "\"seconds\": -1") << RecordProblem::Broken;
        QTest::newRow("no time") << changed("\"time\": \"2027-01-03T09:15:02+01:00\"", "\"time\": \"včera\"")
                                 << RecordProblem::Broken;
        // The name becomes 1000 characters long, and the refusal expected is for the field, not
        // for the size of the file.
        QTest::newRow("a name of a megabyte")
            << changed("Žofie Nováková", QByteArray(1000, 'x')) << RecordProblem::Broken;
    }

    void readerRefuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(RecordProblem, problem);
        // Starts as None, so a refusal that gives no reason fails the comparison below.
        RecordProblem why = RecordProblem::None;
        QVERIFY(!parseRecord(bytes, &why).has_value());
        QCOMPARE(why, problem);
    }

    // Time, computer, a random part: never the player's name, never the same
    // twice, and in order when sorted.
    void fileName()
    {
        const QDateTime time(QDate(2027, 1, 3), QTime(9, 15, 2), Qt::OffsetFromUTC, 3600);
        const QString name = recordFileName(time, QStringLiteral("Učebna 7/../x"));
        // 09:15:02 at +01:00 becomes 08:15:02 UTC. From the computer's name only plain letters and
        // digits remain, so "Učebna 7/../x" gives "Uebna7x" and no path separator gets into the
        // file name.
        QVERIFY2(QRegularExpression("^20270103T081502Z-Uebna7x-[a-z0-9]{8}\\.json$").match(name).hasMatch(),
                 qPrintable(name));
        QVERIFY(recordFileName(time, "pc") != recordFileName(time, "pc"));
        // One second is enough: the time comes first in the name, so it decides the order before
        // the random part is reached.
        QVERIFY(recordFileName(time, "pc") < recordFileName(time.addSecs(1), "pc"));
        // An empty computer name is replaced by "pc", so the middle part is never blank.
        QVERIFY(recordFileName(time, "").contains("-pc-"));
    }
};

QTEST_GUILESS_MAIN(RecordTest)
#include "tst_record.moc"
