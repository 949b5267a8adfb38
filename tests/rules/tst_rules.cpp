// The rules of a game against a screen that records every call: game start,
// the deal, answers, the 50:50 help, the next quartet and where failures stop.

#include "RecordingScreen.h"

#include "game/QuartetGame.h"
#include "game/Random.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using namespace mapovnik;
using mapovnik::test::RecordingScreen;

namespace {

// Scripted draws: each random(n) takes the next value of the list and the
// bound n is logged. Past the end of the list a seeded generator answers.
struct Draws
{
    QList<int> values;
    QList<int> bounds;
    std::mt19937 engine{12345};

    void install()
    {
        setRandomScript([this](int n) {
            bounds << n;
            if (!values.isEmpty())
                return values.takeFirst();
            return std::uniform_int_distribution<int>(0, n - 1)(engine);
        });
    }
};

QStringList pipLoads(const QString &path, int from, int to, int step)
{
    QStringList calls;
    for (int k = from; k != to + step; k += step)
        calls << QStringLiteral("load P%1 %2").arg(k).arg(path);
    return calls;
}

} // namespace

class RulesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    Draws m_draws;

    // Quartet k: big picture "bK" captioned "Big K", partner "cK" ("Right K"),
    // wrong candidates "wKa", "wKb", "wKc".
    void writeDeck(int lines = DeckSize)
    {
        QByteArray bytes;
        for (int k = 1; k <= lines; ++k)
            bytes += QStringLiteral("b%1;Big %1;c%1;Right %1;w%1a;Wrong %1a;w%1b;Wrong %1b;w%1c;Wrong %1c\r\n")
                         .arg(k).toLatin1();
        QFile file(m_dir.filePath("obj/data.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Starts a game on quartet 5 with candidates 3, 1, 4, 2 in slots 1..4,
    // so the partner lies in slot 2.
    void startStandardGame(QuartetGame &game)
    {
        m_draws.values = {4, 2, 0, 3, 1};
        game.FormCreate();
        QCOMPARE(gameState().CorrectSlot, quint8(2));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath("obj"));
        m_previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }
    void cleanupTestCase()
    {
        QDir::setCurrent(m_previousDir);
        setRandomScript({});
    }
    void init()
    {
        writeDeck();
        gameState() = GameState();
        m_draws = Draws();
        m_draws.install();
    }

    // Game start shows score 0 and 20 to go, then loads the buttons and the
    // deck and deals, in that order; redraws of placed candidates are the
    // only way on.
    void gameStartCalls()
    {
        RecordingScreen screen;
        QuartetGame game(gameState(), screen);
        m_draws.values = {4, 2, 2, 2, 0, 3, 0, 2, 0, 1};
        game.FormCreate();

        QStringList expected = {
            "caption TxBodu 0", "caption TxZbyva Zbývá kvartet: 20",
            "load BClose img/bclose.bmp", "load BHelp img/bhelp.bmp",
            "load BNext img/bnext.bmp", "load BTxHlp img/b50.bmp",
            "load Kv0 obj/b5.jpg", "caption Tx0 Big 5",
            "load Kv1 obj/w5b.jpg", "caption Tx1 Wrong 5b",
            "load Kv2 obj/c5.jpg", "caption Tx2 Right 5",
            "load Kv3 obj/w5c.jpg", "caption Tx3 Wrong 5c",
            "load Kv4 obj/w5a.jpg", "caption Tx4 Wrong 5a",
            "caption TxBodu 0"};
        expected += pipLoads("img/point0.bmp", 1, 40, 1);
        QCOMPARE(screen.take(), expected);
        QCOMPARE(m_draws.bounds, QList<int>({89, 4, 4, 4, 4, 4, 4, 4, 4, 4}));

        const GameState &state = gameState();
        QCOMPARE(state.CorrectSlot, quint8(2));
        QCOMPARE(state.Score, quint8(0));
        QCOMPARE(state.QuestionValue, quint8(2));
        QCOMPARE(state.AnsweredCount, quint8(0));
        QCOMPARE(std::count(state.QuartetUsed.begin(), state.QuartetUsed.end(), true), 1);
        QVERIFY(state.QuartetUsed[5]);
        QCOMPARE(state.QuartetDeck[89].Captions[4], QString("Wrong 89c"));
    }

    // A right answer counts, adds the quartet's worth, redraws the pips and
    // explains the pair without a prefix.
    void rightAnswer()
    {
        RecordingScreen screen;
        QuartetGame game(gameState(), screen);
        startStandardGame(game);
        screen.take();

        game.KvClick(2);
        QStringList expected = {"disable Kv1", "disable Kv2", "disable Kv3", "disable Kv4",
                                "hide BTxHlp", "caption Vysv ", "show LSpravne",
                                "play snd/spravne.wav", "caption TxBodu 2"};
        expected += pipLoads("img/point0.bmp", 1, 40, 1);
        expected += pipLoads("img/point1.bmp", 2, 1, -1);
        expected += {"caption Vysv Big 5 – Right 5", "pen Shape2 lime", "show Vysv",
                     "caption TxZbyva Zbývá kvartet: 19", "show BNext"};
        QCOMPARE(screen.take(), expected);
        QCOMPARE(gameState().Score, quint8(2));
        QCOMPARE(gameState().AnsweredCount, quint8(1));
        QCOMPARE(gameState().ChosenSlot, quint8(2));
    }

    // A wrong answer scores nothing, marks the right frame lime and the chosen
    // one red, and prefixes the explanation.
    void wrongAnswer()
    {
        RecordingScreen screen;
        QuartetGame game(gameState(), screen);
        startStandardGame(game);
        screen.take();

        game.KvClick(4);
        const QStringList expected = {
            "disable Kv1", "disable Kv2", "disable Kv3", "disable Kv4", "hide BTxHlp",
            "caption Vysv ", "show LSpatne", "play snd/spatne.wav", "pen Shape2 lime",
            "caption Vysv Správná odpověď: ", "caption Vysv Správná odpověď: Big 5 – Right 5",
            "pen Shape4 red", "show Vysv", "caption TxZbyva Zbývá kvartet: 19", "show BNext"};
        QCOMPARE(screen.take(), expected);
        QCOMPARE(gameState().Score, quint8(0));
        QCOMPARE(gameState().AnsweredCount, quint8(1));
    }

    // The 50:50 help hides two wrong slots (redrawing past the correct slot
    // and the first pick), and a right answer then earns one point.
    void fiftyFiftyThenRight()
    {
        RecordingScreen screen;
        QuartetGame game(gameState(), screen);
        startStandardGame(game);
        screen.take();
        m_draws.bounds.clear();

        m_draws.values = {1, 1, 0, 1, 0, 0, 3};
        game.BTxHlpClick();
        QCOMPARE(screen.take(), QStringList({"hide BTxHlp", "hide Kv1", "hide Tx1", "hide Shape1",
                                             "hide Kv4", "hide Tx4", "hide Shape4"}));
        QCOMPARE(m_draws.bounds, QList<int>({4, 4, 4, 4, 4, 4, 4}));
        QCOMPARE(gameState().QuestionValue, quint8(1));

        game.KvClick(2);
        QCOMPARE(gameState().Score, quint8(1));
        const QStringList calls = screen.take();
        QVERIFY(calls.contains("caption TxBodu 1"));
        QVERIFY(calls.contains("load P1 img/point1.bmp"));
        QVERIFY(!calls.contains("load P2 img/point1.bmp"));
    }

    // Over many uses each of the three wrong candidates is the one left in
    // about a third of the cases, and the correct one is never hidden.
    void fiftyFiftyLeavesEachWrongOneEvenly()
    {
        RecordingScreen screen;
        QuartetGame game(gameState(), screen);
        constexpr int Runs = 6000;
        std::array<std::array<int, 5>, 5> left{}; // [correct slot][slot left]
        for (int run = 0; run < Runs; ++run) {
            const quint8 correct = quint8(run % 4 + 1);
            gameState().CorrectSlot = correct;
            screen.shown.clear();
            game.BTxHlpClick();
            int hidden = 0;
            for (int slot = 1; slot <= 4; ++slot) {
                if (screen.shown.value(slotPicture(slot), true)) {
                    if (slot != correct)
                        ++left[correct][slot];
                } else {
                    QVERIFY(slot != correct);
                    ++hidden;
                }
            }
            QCOMPARE(hidden, 2);
        }
        for (int correct = 1; correct <= 4; ++correct) {
            for (int slot = 1; slot <= 4; ++slot) {
                if (slot == correct)
                    continue;
                // Expected 500 of the 1500 runs; five standard deviations is ~90.
                QVERIFY2(qAbs(left[correct][slot] - 500) < 90,
                         qPrintable(QStringLiteral("correct %1, left %2: %3")
                                        .arg(correct).arg(slot).arg(left[correct][slot])));
            }
        }
    }

    // The next quartet resets the screen, deals, restores the full worth,
    // shows the help again and nudges the pointer one pixel right.
    void nextQuartetCalls()
    {
        RecordingScreen screen;
        QuartetGame game(gameState(), screen);
        startStandardGame(game);
        m_draws.values = {1, 1, 0, 1, 0, 0, 3};
        game.BTxHlpClick();
        game.KvClick(1);
        screen.take();

        // Quartet 5 is used: draw it again first, then take quartet 9.
        m_draws.values = {4, 8, 0, 0, 0, 0};
        game.BNextClick();
        QStringList expected = {"hide BNext", "hide LSpravne", "hide LSpatne", "hide Vysv",
                                "pen Shape1 black", "pen Shape2 black", "pen Shape3 black", "pen Shape4 black"};
        for (int slot = 1; slot <= 4; ++slot)
            expected += {QStringLiteral("show Kv%1").arg(slot), QStringLiteral("show Tx%1").arg(slot),
                         QStringLiteral("show Shape%1").arg(slot)};
        expected += {"enable Kv1", "enable Kv2", "enable Kv3", "enable Kv4",
                     "load Kv0 obj/b9.jpg", "caption Tx0 Big 9",
                     "load Kv1 obj/c9.jpg", "caption Tx1 Right 9"};
        const QStringList calls = screen.take();
        QCOMPARE(calls.mid(0, expected.size()), expected);
        QCOMPARE(calls.mid(calls.size() - 2), QStringList({"show BTxHlp", "pointer 101,200"}));
        QCOMPARE(gameState().QuestionValue, quint8(2));
        QCOMPARE(gameState().CorrectSlot, quint8(1));
        QCOMPARE(gameState().AnsweredCount, quint8(1));
        QCOMPARE(gameState().Score, quint8(0));
        QVERIFY(!calls.join('\n').contains("TxBodu"));
        QVERIFY(!calls.join('\n').contains("TxZbyva"));
    }

    // A whole game: 20 different quartets, the partner always where the
    // correct slot says, hint "Hodnocení" only after the 20th answer, then
    // the next click opens the results and does nothing else.
    void wholeGame()
    {
        RecordingScreen screen;
        QuartetGame game(gameState(), screen);
        game.FormCreate();
        QSet<QString> bigPictures;
        for (int round = 1; round <= QuartetsPerGame; ++round) {
            const int correct = gameState().CorrectSlot;
            const QString big = screen.pictures.value(GameControl::Kv0);
            bigPictures << big;
            const QString number = big.mid(5).chopped(4); // obj/bK.jpg
            QCOMPARE(screen.pictures.value(slotPicture(correct)), QStringLiteral("obj/c%1.jpg").arg(number));
            QSet<QString> candidates;
            for (int slot = 1; slot <= 4; ++slot)
                candidates << screen.pictures.value(slotPicture(slot));
            QCOMPARE(candidates.size(), 4);

            QVERIFY(!screen.hints.contains(GameControl::BNext));
            game.KvClick(correct);
            QCOMPARE(screen.captions.value(GameControl::TxZbyva),
                     QStringLiteral("Zbývá kvartet: %1").arg(20 - round));
            if (round < QuartetsPerGame)
                game.BNextClick();
        }
        QCOMPARE(bigPictures.size(), QuartetsPerGame);
        QCOMPARE(screen.captions.value(GameControl::TxBodu), QString("40"));
        QCOMPARE(screen.hints.value(GameControl::BNext), QString("Hodnocení"));
        QCOMPARE(screen.pointer, QPoint(100 + 19, 200));
        for (int k = 1; k <= 40; ++k)
            QCOMPARE(screen.pictures.value(pip(k)), QString("img/point1.bmp"));

        screen.take();
        game.BNextClick();
        QCOMPARE(screen.take(), QStringList({"results screen"}));
    }

    // Each of the four candidates lands in each slot a quarter of the time.
    void candidatesLandUniformly()
    {
        RecordingScreen screen;
        QuartetGame game(gameState(), screen);
        game.FormCreate();
        constexpr int Deals = 8000;
        std::array<std::array<int, 5>, 5> count{}; // [candidate][slot]
        for (int deal = 0; deal < Deals; ++deal) {
            gameState().QuartetUsed.fill(false);
            game.DealQuartet();
            for (int slot = 1; slot <= 4; ++slot) {
                const QString caption = screen.captions.value(slotCaption(slot));
                const int candidate = caption.startsWith("Right") ? 1 : caption.back().unicode() - 'a' + 2;
                ++count[candidate][slot];
            }
        }
        for (int candidate = 1; candidate <= 4; ++candidate) {
            for (int slot = 1; slot <= 4; ++slot) {
                // Expected 2000; the standard deviation is ~39.
                QVERIFY2(qAbs(count[candidate][slot] - 2000) < 200,
                         qPrintable(QStringLiteral("candidate %1 in slot %2: %3")
                                        .arg(candidate).arg(slot).arg(count[candidate][slot])));
            }
        }
    }

    void gameStartFailures_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("lastCall");
        QTest::addColumn<int>("used");        // quartet marked used, or 0
        QTest::addColumn<int>("correctSlot"); // expected CorrectSlot afterwards

        QTest::newRow("button picture") << "img/bnext.bmp" << "load BNext img/bnext.bmp" << 0 << 3;
        QTest::newRow("deck file") << "obj/data.csv" << "load BTxHlp img/b50.bmp" << 0 << 3;
        QTest::newRow("big picture") << "obj/b5.jpg" << "load Kv0 obj/b5.jpg" << 5 << 3;
        QTest::newRow("partner after placing") << "obj/w5c.jpg" << "load Kv3 obj/w5c.jpg" << 5 << 2;
        QTest::newRow("partner's own picture") << "obj/c5.jpg" << "load Kv2 obj/c5.jpg" << 5 << 3;
    }

    // A failing load stops game start at that step: the steps before stay
    // done. The counters, the used flags and their labels are reset before
    // the first load, so nothing of the previous game is left over.
    void gameStartFailures()
    {
        QFETCH(QString, missing);
        QFETCH(QString, lastCall);
        QFETCH(int, used);
        QFETCH(int, correctSlot);

        GameState &state = gameState();
        state.Score = 17;
        state.QuestionValue = 1;
        state.AnsweredCount = 20;
        state.CorrectSlot = 3;
        state.QuartetUsed[40] = true;

        RecordingScreen screen;
        if (missing == "obj/data.csv")
            QVERIFY(QFile::remove(missing));
        else
            screen.missingFiles << missing;
        QuartetGame game(state, screen);
        m_draws.values = {4, 2, 0, 3, 1};
        QVERIFY_THROWS_EXCEPTION(Error, game.FormCreate());

        QCOMPARE(screen.calls.last(), lastCall);
        QVERIFY(!state.QuartetUsed[40]);
        QCOMPARE(std::count(state.QuartetUsed.begin(), state.QuartetUsed.end(), true), used ? 1 : 0);
        if (used)
            QVERIFY(state.QuartetUsed[used]);
        QCOMPARE(state.CorrectSlot, quint8(correctSlot));
        QCOMPARE(state.Score, quint8(0));
        QCOMPARE(state.QuestionValue, quint8(2));
        QCOMPARE(state.AnsweredCount, quint8(0));
        QCOMPARE(screen.captions.value(GameControl::TxBodu), QString("0"));
        QCOMPARE(screen.captions.value(GameControl::TxZbyva), QString("Zbývá kvartet: 20"));
    }

    // A finished game, then a game whose start stops at a missing button
    // picture, played on regardless: it counts down from 20 and ends at the
    // 20th answer with the results, never going past it.
    void failedStartThenPlay()
    {
        GameState &state = gameState();
        {
            RecordingScreen first;
            QuartetGame game(state, first);
            game.FormCreate();
            for (int round = 1; round <= QuartetsPerGame; ++round) {
                game.KvClick(state.CorrectSlot);
                if (round < QuartetsPerGame)
                    game.BNextClick();
            }
            QCOMPARE(state.Score, quint8(40));
        }

        RecordingScreen screen;
        screen.missingFiles << "img/bnext.bmp";
        QuartetGame game(state, screen);
        QVERIFY_THROWS_EXCEPTION(Error, game.FormCreate());
        QCOMPARE(screen.captions.value(GameControl::TxBodu), QString("0"));
        for (int round = 1; round <= QuartetsPerGame; ++round) {
            game.KvClick(1);
            QCOMPARE(screen.captions.value(GameControl::TxZbyva),
                     QStringLiteral("Zbývá kvartet: %1").arg(20 - round));
            QVERIFY(state.Score <= 2 * round);
            game.BNextClick();
        }
        QCOMPARE(screen.resultsScreens, 1);
        QCOMPARE(std::count(state.QuartetUsed.begin(), state.QuartetUsed.end(), true), 19);
    }

    // With every quartet of the deck dealt, a deal fails with an error
    // instead of drawing for ever.
    void dealWithNothingLeftFails()
    {
        RecordingScreen screen;
        QuartetGame game(gameState(), screen);
        gameState().QuartetUsed.fill(true);
        try {
            game.DealQuartet();
            QFAIL("the deal did not fail");
        } catch (const Error &error) {
            QVERIFY(!error.message().isEmpty());
        }
        QVERIFY(screen.calls.isEmpty());
    }

    // A picture of the next quartet missing: the resets are done and the new
    // quartet is used, but the worth stays, the help stays hidden and the
    // pointer does not move.
    void nextQuartetFailure()
    {
        RecordingScreen screen;
        QuartetGame game(gameState(), screen);
        startStandardGame(game);
        m_draws.values = {1, 1, 0, 1, 0, 0, 3};
        game.BTxHlpClick();
        game.KvClick(2);

        screen.missingFiles << "obj/w9c.jpg";
        m_draws.values = {8, 2, 0, 3};
        QVERIFY_THROWS_EXCEPTION(Error, game.BNextClick());
        QCOMPARE(screen.calls.last(), QString("load Kv3 obj/w9c.jpg"));
        QVERIFY(gameState().QuartetUsed[9]);
        QCOMPARE(gameState().CorrectSlot, quint8(2));
        QCOMPARE(screen.pictures.value(GameControl::Kv2), QString("obj/c9.jpg"));
        QCOMPARE(screen.pictures.value(GameControl::Kv3), QString("obj/w5c.jpg"));
        QCOMPARE(screen.pictures.value(GameControl::Kv4), QString("obj/w5a.jpg"));
        QCOMPARE(gameState().QuestionValue, quint8(1));
        QVERIFY(!screen.shown.value(GameControl::BTxHlp));
        QVERIFY(screen.enabled.value(GameControl::Kv4));
        QCOMPARE(screen.pointer, QPoint(100, 200));
    }

    void pipFailures_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("lastCall");
        QTest::newRow("pip not earned") << "img/point0.bmp" << "load P1 img/point0.bmp";
        QTest::newRow("pip earned") << "img/point1.bmp" << "load P2 img/point1.bmp";
    }

    // A pip picture missing stops a right answer inside the score display:
    // counted and scored, but no explanation, frames, count or next button.
    void pipFailures()
    {
        QFETCH(QString, missing);
        QFETCH(QString, lastCall);
        RecordingScreen screen;
        QuartetGame game(gameState(), screen);
        startStandardGame(game);
        screen.take();

        screen.missingFiles << missing;
        QVERIFY_THROWS_EXCEPTION(Error, game.KvClick(2));
        QCOMPARE(screen.calls.last(), lastCall);
        QVERIFY(screen.calls.contains("play snd/spravne.wav"));
        QCOMPARE(screen.captions.value(GameControl::TxBodu), QString("2"));
        QCOMPARE(gameState().Score, quint8(2));
        QCOMPARE(gameState().AnsweredCount, quint8(1));
        QVERIFY(!screen.shown.value(GameControl::Vysv));
        QVERIFY(!screen.shown.value(GameControl::BNext));
        QVERIFY(!screen.pens.contains(GameControl::Shape2));
    }

    // A record left empty by a short deck file is dealt like any other and
    // fails on its picture, named ".jpg" with nothing before the dot.
    void emptyRecordFailsOnItsPicture()
    {
        writeDeck(3);
        RecordingScreen screen;
        screen.missingFiles << "obj/.jpg";
        QuartetGame game(gameState(), screen);
        m_draws.values = {50};
        QVERIFY_THROWS_EXCEPTION(Error, game.FormCreate());
        QCOMPARE(screen.calls.last(), QString("load Kv0 obj/.jpg"));
    }

    // Slot operations ignore slots above 4.
    void slotsAboveFourAreIgnored()
    {
        RecordingScreen screen;
        QuartetGame game(gameState(), screen);
        game.PicToKar(5, "x");
        game.Tx(5, "x");
        game.PicToKar(255, "x");
        QVERIFY(screen.calls.isEmpty());
        game.Tx(4, QString());
        QCOMPARE(screen.take(), QStringList({"caption Tx4 "}));
    }
};

QTEST_GUILESS_MAIN(RulesTest)
#include "tst_rules.moc"
