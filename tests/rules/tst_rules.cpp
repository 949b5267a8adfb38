// The rules of a game on their own, by their outcomes, fed a deck held in
// memory: game start, the deal, answers and their worth, the 50:50 help, the
// next quartet, the end of a game, games of each length, and the fairness of
// the draws.

#include "base/Error.h"
#include "base/Random.h"
#include "game/QuartetGame.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <random>

using namespace mapovnik;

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
        base::setRandomScript([this](int n) {
            bounds << n;
            if (!values.isEmpty())
                return values.takeFirst();
            return std::uniform_int_distribution<int>(0, n - 1)(engine);
        });
    }
};

// Which candidate of its quartet a slot holds, from the test deck's
// captions: 1 the partner ("Right K"), 2 to 4 the wrong ones ("Wrong Ka" ...).
int candidateIn(const QuartetGame &game, int slot)
{
    const QString caption = game.slot(slot).caption;
    return caption.startsWith(u"Right") ? 1 : caption.back().unicode() - 'a' + 2;
}

} // namespace

class RulesTest : public QObject
{
    Q_OBJECT

private:
    Deck m_deck;
    Draws m_draws;

    // Quartet k: big picture "bK" captioned "Big K", partner "cK" ("Right K"),
    // wrong candidates "wKa", "wKb", "wKc".
    static QByteArray deckLine(int k)
    {
        return QStringLiteral("b%1;Big %1;c%1;Right %1;w%1a;Wrong %1a;w%1b;Wrong %1b;w%1c;Wrong %1c").arg(k).toLatin1();
    }
    // A deck of `lines` such quartets.
    static Deck deckOf(int lines)
    {
        QByteArray bytes;
        for (int k = 1; k <= lines; ++k)
            bytes += deckLine(k) + "\r\n";
        Deck deck;
        parseDeck(bytes, deck);
        return deck;
    }
    static content::DeckInfo gameOf(int quartets)
    {
        content::DeckInfo info;
        info.quartets = quartets;
        return info;
    }

    // Starts a game on quartet 5 with candidates 3, 1, 4, 2 in slots 1..4,
    // so the partner lies in slot 2.
    void startStandardGame(QuartetGame &game)
    {
        m_draws.values = {4, 2, 0, 3, 1};
        game.start(m_deck);
        QCOMPARE(game.correctSlot(), 2);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_deck = deckOf(DeckSize);
    }
    void cleanupTestCase()
    {
        base::setRandomScript({});
    }
    void init()
    {
        m_draws = Draws();
        m_draws.install();
    }

    // Game start deals one quartet: its big picture in slot 0, its four
    // candidates each in one slot, drawn again while already placed; score
    // 0, nothing answered, 20 to go.
    void startDealsTheFirstQuartet()
    {
        QuartetGame game;
        QSignalSpy changed(&game, &QuartetGame::changed);
        QSignalSpy dealt(&game, &QuartetGame::dealt);
        m_draws.values = {4, 2, 2, 2, 0, 3, 0, 2, 0, 1};
        game.start(m_deck);

        QVERIFY(changed.count() >= 1);
        QCOMPARE(dealt.count(), 1);
        QCOMPARE(m_draws.bounds, QList<int>({89, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
        QCOMPARE(game.slot(0).picture, QString("b5"));
        QCOMPARE(game.slot(0).caption, QString("Big 5"));
        QCOMPARE(game.slot(1).picture, QString("w5b"));
        QCOMPARE(game.slot(2).picture, QString("c5"));
        QCOMPARE(game.slot(2).caption, QString("Right 5"));
        QCOMPARE(game.slot(3).picture, QString("w5c"));
        QCOMPARE(game.slot(4).picture, QString("w5a"));
        QCOMPARE(game.correctSlot(), 2);
        QCOMPARE(game.score(), 0);
        QCOMPARE(game.worth(), 2);
        QCOMPARE(game.answeredCount(), 0);
        QCOMPARE(game.remainingCount(), 20);
        QVERIFY(!game.isAnswered());
        QVERIFY(!game.isFiftyFiftyUsed());
        for (int k = 1; k <= DeckSize; ++k)
            QCOMPARE(game.isDealt(k), k == 5);
        QCOMPARE(game.deck()[89].Captions[4], QString("Wrong 89c"));
    }

    void answers_data()
    {
        QTest::addColumn<bool>("fiftyFifty");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("score");

        // The partner lies in slot 2; the help takes slots 1 and 4 away.
        QTest::newRow("right") << false << 2 << 2;
        QTest::newRow("right after the 50:50 help") << true << 2 << 1;
        QTest::newRow("wrong") << false << 4 << 0;
        QTest::newRow("wrong after the 50:50 help") << true << 3 << 0;
    }

    // An answer counts, right or wrong; a right one adds the quartet's worth
    // (2, or 1 after the help), a wrong one nothing; the quartet is answered
    // once, and later picks change nothing.
    void answers()
    {
        QFETCH(bool, fiftyFifty);
        QFETCH(int, chosen);
        QFETCH(int, score);

        QuartetGame game;
        startStandardGame(game);
        if (fiftyFifty) {
            m_draws.values = {0, 3};
            game.useFiftyFifty();
            QCOMPARE(game.worth(), 1);
        }
        QSignalSpy changed(&game, &QuartetGame::changed);
        QSignalSpy answered(&game, &QuartetGame::answered);
        game.answer(chosen);

        QCOMPARE(changed.count(), 1);
        QCOMPARE(answered.count(), 1);
        QCOMPARE(answered.first().first().toBool(), chosen == 2);
        QVERIFY(game.isAnswered());
        QCOMPARE(game.chosenSlot(), chosen);
        QCOMPARE(game.isAnswerRight(), chosen == 2);
        QCOMPARE(game.score(), score);
        QCOMPARE(game.answeredCount(), 1);
        QCOMPARE(game.remainingCount(), 19);
        QCOMPARE(game.correctSlot(), 2);

        for (int slot = 1; slot <= 4; ++slot)
            game.answer(slot);
        game.useFiftyFifty();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(answered.count(), 1);
        QCOMPARE(game.chosenSlot(), chosen);
        QCOMPARE(game.score(), score);
        QCOMPARE(game.answeredCount(), 1);
    }

    // The 50:50 help removes two different wrong slots, drawing again past
    // the right slot and past the first pick; it works once per quartet, and
    // a removed slot cannot be picked.
    void fiftyFiftyRemovesTwoWrongSlots()
    {
        QuartetGame game;
        startStandardGame(game);
        m_draws.bounds.clear();

        QSignalSpy used(&game, &QuartetGame::fiftyFiftyUsed);
        m_draws.values = {1, 1, 0, 1, 0, 0, 3};
        game.useFiftyFifty();
        QCOMPARE(used.count(), 1);
        QCOMPARE(m_draws.bounds, QList<int>({4, 4, 4, 4, 4, 4, 4}));
        QVERIFY(game.isFiftyFiftyUsed());
        QCOMPARE(game.worth(), 1);
        const QList<bool> removed{game.isRemoved(1), game.isRemoved(2), game.isRemoved(3), game.isRemoved(4)};
        QCOMPARE(removed, QList<bool>({true, false, false, true}));

        m_draws.bounds.clear();
        game.useFiftyFifty();
        QVERIFY(m_draws.bounds.isEmpty());
        QCOMPARE(used.count(), 1);
        game.answer(1);
        game.answer(4);
        QVERIFY(!game.isAnswered());
        game.answer(3);
        QVERIFY(game.isAnswered());
        QCOMPARE(game.score(), 0);
    }

    // Over many uses each of the three wrong candidates is the one left in
    // about a third of the cases, and the right one is never removed.
    void fiftyFiftyLeavesEachWrongOneEvenly()
    {
        QuartetGame game;
        game.start(m_deck);
        constexpr int Runs = 6000;
        std::array<int, 5> uses{};                  // [right slot]
        std::array<std::array<int, 5>, 5> left{};   // [right slot][slot left]
        for (int run = 0; run < Runs; ++run) {
            const int correct = game.correctSlot();
            game.useFiftyFifty();
            ++uses[correct];
            int removed = 0;
            for (int slot = 1; slot <= 4; ++slot) {
                if (game.isRemoved(slot)) {
                    QVERIFY(slot != correct);
                    ++removed;
                } else if (slot != correct) {
                    ++left[correct][slot];
                }
            }
            QCOMPARE(removed, 2);
            game.answer(correct);
            if (game.isLastAnswerGiven())
                game.start(m_deck);
            else
                game.next();
        }
        for (int correct = 1; correct <= 4; ++correct) {
            const double expected = uses[correct] / 3.0;
            const double tolerance = 5 * std::sqrt(uses[correct] * 2.0 / 9.0); // five standard deviations
            for (int slot = 1; slot <= 4; ++slot) {
                if (slot == correct)
                    continue;
                QVERIFY2(std::abs(left[correct][slot] - expected) < tolerance,
                         qPrintable(QStringLiteral("right %1, left %2: %3 of %4")
                                        .arg(correct).arg(slot).arg(left[correct][slot]).arg(uses[correct])));
            }
        }
    }

    // The next quartet waits only for an answer: it deals a quartet not yet
    // dealt (drawing again past used ones), worth 2 again with every slot
    // back, and keeps the score and the count.
    void nextDealsAnotherQuartet()
    {
        QuartetGame game;
        startStandardGame(game);
        QSignalSpy changed(&game, &QuartetGame::changed);
        QSignalSpy dealt(&game, &QuartetGame::dealt);
        game.next();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(dealt.count(), 0);
        QCOMPARE(game.slot(0).picture, QString("b5"));

        m_draws.values = {1, 1, 0, 1, 0, 0, 3};
        game.useFiftyFifty();
        game.answer(2);
        QCOMPARE(game.score(), 1);

        // Quartet 5 is used: drawn again first, then quartet 9 is taken.
        m_draws.values = {4, 8, 0, 0, 0, 0};
        changed.clear();
        game.next();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(dealt.count(), 1);
        QCOMPARE(game.slot(0).caption, QString("Big 9"));
        QCOMPARE(game.correctSlot(), 1);
        QVERIFY(game.isDealt(5));
        QVERIFY(game.isDealt(9));
        QVERIFY(!game.isAnswered());
        QCOMPARE(game.chosenSlot(), 0);
        QVERIFY(!game.isFiftyFiftyUsed());
        QCOMPARE(game.worth(), 2);
        for (int slot = 1; slot <= 4; ++slot)
            QVERIFY(!game.isRemoved(slot));
        QCOMPARE(game.score(), 1);
        QCOMPARE(game.answeredCount(), 1);
    }

    void wholeGame_data()
    {
        QTest::addColumn<int>("quartets");
        QTest::addColumn<int>("score");
        // Every fourth quartet with the help, every fifth answered wrong.
        QTest::newRow("10 quartets") << 10 << 2 * 6 + 2;  // rounds 4, 8 helped
        QTest::newRow("15 quartets") << 15 << 2 * 9 + 3;  // rounds 4, 8, 12 helped
        QTest::newRow("20 quartets") << 20 << 2 * 12 + 4; // rounds 4, 8, 12, 16 helped
    }

    // A whole game of its length: that many different quartets, the partner
    // always in the right slot, twice that many points at best, and after
    // the last answer next() says finished with the score and deals nothing
    // more.
    void wholeGame()
    {
        QFETCH(int, quartets);
        QFETCH(int, score);
        QuartetGame game;
        QSignalSpy finished(&game, &QuartetGame::finished);
        QSignalSpy dealt(&game, &QuartetGame::dealt);
        game.start(m_deck, gameOf(quartets));
        QCOMPARE(game.quartetsPerGame(), quartets);
        QCOMPARE(game.bestScore(), 2 * quartets);
        QCOMPARE(game.remainingCount(), quartets);
        QSet<QString> bigPictures;
        for (int round = 1; round <= quartets; ++round) {
            bigPictures << game.slot(0).picture;
            const QString number = game.slot(0).picture.mid(1);
            QCOMPARE(game.slot(game.correctSlot()).picture, QStringLiteral("c%1").arg(number));
            QSet<QString> candidates;
            for (int slot = 1; slot <= 4; ++slot)
                candidates << game.slot(slot).picture;
            QCOMPARE(candidates.size(), 4);

            QVERIFY(!game.isLastAnswerGiven());
            // Every fourth quartet with the help, every fifth answered wrong.
            if (round % 4 == 0)
                game.useFiftyFifty();
            int chosen = game.correctSlot();
            if (round % 5 == 0) {
                chosen = 1;
                while (chosen == game.correctSlot() || game.isRemoved(chosen))
                    ++chosen;
            }
            game.answer(chosen);
            QCOMPARE(game.remainingCount(), quartets - round);
            if (round < quartets)
                game.next();
            QCOMPARE(finished.count(), 0);
        }
        QVERIFY(game.isLastAnswerGiven());
        QCOMPARE(bigPictures.size(), quartets);
        QCOMPARE(dealt.count(), quartets);
        QCOMPARE(game.score(), score);

        const QString lastBigPicture = game.slot(0).picture;
        QSignalSpy changed(&game, &QuartetGame::changed);
        game.next();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), score);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(dealt.count(), quartets);
        QCOMPARE(game.slot(0).picture, lastBigPicture);
        QCOMPARE(game.answeredCount(), quartets);
        QVERIFY(game.isAnswered());
    }

    // A new game on the same model starts afresh: nothing dealt but its
    // first quartet, score and count 0.
    void startAgainBeginsAFreshGame()
    {
        QuartetGame game;
        game.start(m_deck);
        for (int round = 1; round <= 3; ++round) {
            game.answer(game.correctSlot());
            game.next();
        }
        game.useFiftyFifty();
        game.start(m_deck);
        QCOMPARE(game.score(), 0);
        QCOMPARE(game.answeredCount(), 0);
        QVERIFY(!game.isFiftyFiftyUsed());
        int dealt = 0;
        for (int k = 1; k <= DeckSize; ++k)
            dealt += game.isDealt(k);
        QCOMPARE(dealt, 1);
    }

    // Each of the four candidates lands in each slot a quarter of the time.
    void candidatesLandUniformly()
    {
        QuartetGame game;
        game.start(m_deck);
        constexpr int Deals = 8000;
        std::array<std::array<int, 5>, 5> count{}; // [candidate][slot]
        for (int deal = 0; deal < Deals; ++deal) {
            for (int slot = 1; slot <= 4; ++slot)
                ++count[candidateIn(game, slot)][slot];
            game.answer(game.correctSlot());
            if (game.isLastAnswerGiven())
                game.start(m_deck);
            else
                game.next();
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

    // A start refused for its deck has still begun the new game: score and
    // count 0, nothing dealt, nothing on show. The deck of the game before
    // stays, so the game can be played on: an answer before any deal is
    // wrong, and the next quartets come from that deck up to the end of the
    // game.
    void refusedStartKeepsTheDeckBefore()
    {
        QuartetGame game;
        game.start(m_deck);
        for (int round = 1; round <= 5; ++round) {
            game.answer(game.correctSlot());
            game.next();
        }
        QVERIFY_THROWS_EXCEPTION(base::Error, game.start(Deck()));

        QCOMPARE(game.score(), 0);
        QCOMPARE(game.answeredCount(), 0);
        QCOMPARE(game.correctSlot(), 0);
        QVERIFY(game.slot(0).picture.isEmpty());
        for (int k = 1; k <= DeckSize; ++k)
            QVERIFY(!game.isDealt(k));

        QSignalSpy finished(&game, &QuartetGame::finished);
        game.answer(1);
        QVERIFY(game.isAnswered());
        QCOMPARE(game.score(), 0);
        for (int round = 2; round <= rules::DefaultQuartets; ++round) {
            game.next();
            QVERIFY(game.slot(0).caption.startsWith(u"Big "));
            game.answer(game.correctSlot());
        }
        game.next();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), 2 * (rules::DefaultQuartets - 1));
    }

    // The game deals only complete quartets (all five pictures and captions),
    // each at most once, and needs as many as it is long: a deck of 20 to 89
    // lines plays games of 20, 14 lines games of 10; lines between them may
    // be empty or half made, and a deck with fewer is refused at start with
    // one message, keeping the deck before. So is a length no game has.
    void deckSize_data()
    {
        QTest::addColumn<int>("quartets");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("complete");
        QTest::addColumn<QString>("refusal");

        QList<int> first20, first19, all89, gaps, gaps19;
        for (int k = 1; k <= 20; ++k)
            first20 << k;
        first19 = first20.first(19);
        for (int k = 1; k <= 89; ++k)
            all89 << k;
        for (int k = 3; k <= 89; k += 4)
            gaps << k; // 22 quartets, each after three that are not
        gaps19 = gaps.first(19);
        QTest::newRow("20 lines") << 20 << 20 << first20 << QString();
        QTest::newRow("89 lines") << 20 << 89 << all89 << QString();
        QTest::newRow("gaps between complete quartets") << 20 << 89 << gaps << QString();
        QTest::newRow("19 lines") << 20 << 19 << first19 << QString(
            "Balíček má jen 19 kvartet se všemi obrázky a popisky, hra jich potřebuje aspoň 20.");
        QTest::newRow("19 among 89 lines") << 20 << 89 << gaps19 << QString(
            "Balíček má jen 19 kvartet se všemi obrázky a popisky, hra jich potřebuje aspoň 20.");
        QTest::newRow("2 among 40 lines") << 20 << 40 << QList<int>{7, 33} << QString(
            "Balíček má jen 2 kvarteta se všemi obrázky a popisky, hra jich potřebuje aspoň 20.");
        QTest::newRow("empty file") << 20 << 0 << QList<int>{} << QString(
            "Balíček má jen 0 kvartet se všemi obrázky a popisky, hra jich potřebuje aspoň 20.");
        const QList<int> first14 = first20.first(14);
        QTest::newRow("14 lines, games of 10") << 10 << 14 << first14 << QString();
        QTest::newRow("14 lines, games of 15") << 15 << 14 << first14 << QString(
            "Balíček má jen 14 kvartet se všemi obrázky a popisky, hra jich potřebuje aspoň 15.");
        QTest::newRow("9 lines, games of 10") << 10 << 9 << first14.first(9) << QString(
            "Balíček má jen 9 kvartet se všemi obrázky a popisky, hra jich potřebuje aspoň 10.");
        QTest::newRow("games of 17") << 17 << 89 << all89 << QString(
            "Hra balíčku nemůže mít 17 kvartet (deck.ini, quartets), jen 10, 15 nebo 20 kvartet.");
        QTest::newRow("a length that is no number") << 0 << 89 << all89 << QString(
            "Hra balíčku nemůže mít 0 kvartet (deck.ini, quartets), jen 10, 15 nebo 20 kvartet.");
    }
    void deckSize()
    {
        QFETCH(int, quartets);
        QFETCH(int, lines);
        QFETCH(QList<int>, complete);
        QFETCH(QString, refusal);

        QuartetGame game;
        game.start(m_deck); // the full deck of init()

        // Lines that are not complete quartets, in turn: empty, a pair
        // without wrong candidates, a caption of spaces only.
        QByteArray bytes;
        for (int k = 1; k <= lines; ++k) {
            if (complete.contains(k))
                bytes += deckLine(k);
            else if (k % 3 == 1)
                bytes += QStringLiteral("b%1;Big %1;c%1;Right %1").arg(k).toLatin1();
            else if (k % 3 == 2)
                bytes += QStringLiteral("b%1;Big %1;c%1;Right %1;w%1a; ;w%1b;Wrong;w%1c;Wrong").arg(k).toLatin1();
            bytes += "\r\n";
        }
        Deck deck;
        parseDeck(bytes, deck);
        m_draws.bounds.clear();

        if (!refusal.isEmpty()) {
            QString message;
            try {
                game.start(deck, gameOf(quartets));
            } catch (const base::Error &error) {
                message = error.message();
            }
            QCOMPARE(message, refusal);
            QCOMPARE(game.deck()[89].Captions[4], QString("Wrong 89c"));
            return;
        }

        game.start(deck, gameOf(quartets));
        QSet<QString> dealt;
        for (int round = 1; round <= quartets; ++round) {
            const QString big = game.slot(0).picture;
            QVERIFY2(complete.contains(big.mid(1).toInt()), qPrintable(big));
            QVERIFY2(!dealt.contains(big), qPrintable(big));
            dealt.insert(big);
            game.answer(game.correctSlot());
            game.next();
        }
        QCOMPARE(dealt.size(), quartets);
        // Every quartet draw is among the complete quartets only.
        for (const int bound : std::as_const(m_draws.bounds))
            QVERIFY(bound == CandidateSlots || bound == complete.size());
        QVERIFY(m_draws.bounds.count(int(complete.size())) >= quartets);
    }

    // A quartet that cannot be shown whole is set aside: another is dealt in
    // its place with nothing counted, and it never comes back in the game.
    // With no quartet left the one on show stays, unanswered and answerable.
    // Before any deal and after an answer nothing is set aside.
    void setAsideDealsAnotherInItsPlace()
    {
        QuartetGame fresh;
        QSignalSpy untouched(&fresh, &QuartetGame::changed);
        fresh.setAside();
        QCOMPARE(untouched.count(), 0);

        const Deck deck = deckOf(rules::DefaultQuartets + 1);
        QuartetGame game;
        m_draws.values = {4, 2, 0, 3, 1};
        game.start(deck);
        game.answer(2);
        game.next();
        game.useFiftyFifty();
        const QString setAside = game.slot(0).picture;

        QSignalSpy changed(&game, &QuartetGame::changed);
        QSignalSpy dealt(&game, &QuartetGame::dealt);
        game.setAside();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(dealt.count(), 1);
        QVERIFY(game.slot(0).picture != setAside);
        QCOMPARE(game.setAsideCount(), 1);
        QCOMPARE(game.score(), 2);
        QCOMPARE(game.answeredCount(), 1);
        QVERIFY(!game.isAnswered());
        QVERIFY(!game.isFiftyFiftyUsed());
        QCOMPARE(game.worth(), 2);
        QCOMPARE(candidateIn(game, game.correctSlot()), 1);

        // The other 20 quartets of the deck make the game; the one set aside
        // is not among them.
        QSet<QString> shown{QStringLiteral("b5")};
        QSignalSpy finished(&game, &QuartetGame::finished);
        while (true) {
            const QString big = game.slot(0).picture;
            QVERIFY2(big != setAside && !shown.contains(big), qPrintable(big));
            shown.insert(big);
            if (game.answeredCount() == rules::DefaultQuartets - 1) {
                // The deck is used up: the last quartet stays on show.
                changed.clear();
                QVERIFY_THROWS_EXCEPTION(base::Error, game.setAside());
                QCOMPARE(changed.count(), 0);
                QCOMPARE(game.slot(0).picture, big);
                QVERIFY(!game.isAnswered());
            }
            game.answer(game.correctSlot());
            if (game.isLastAnswerGiven())
                break;
            game.next();
        }
        changed.clear();
        game.setAside();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(game.setAsideCount(), 1);
        game.next();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), 2 * rules::DefaultQuartets);
        QCOMPARE(shown.size(), rules::DefaultQuartets);

        game.start(deck);
        QCOMPARE(game.setAsideCount(), 0);
    }
};

QTEST_GUILESS_MAIN(RulesTest)
#include "tst_rules.moc"
