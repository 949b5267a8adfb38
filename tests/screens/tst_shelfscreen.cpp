// The shelf screen played with real keys, clicks and the wheel on real
// widgets: more decks than it shows at once, one of them broken.

#include "TestContent.h"
#include "TestFiles.h"

#include "content/ContentRoot.h"
#include "content/DeckShelf.h"
#include "shell/ShelfScreen.h"
#include "widgets/Application.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace mapovnik;

class TestShelfScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<content::DeckShelf> m_shelf;

private Q_SLOTS:
    void initTestCase();
    void keysSkipWhatCannotBePlayed();
    void clicksAndTheWheel();
};

void TestShelfScreen::initTestCase()
{
    setUpApplication();
    QVERIFY(testcontent::write(m_dir.filePath("hra")));
    // Nine deck folders "Balíček 1" ... "Balíček 9" of the test deck, the third and the last broken (no
    // quartet).
    const QByteArray deck = [&] {
        QFile f(m_dir.filePath("hra/obj/data.csv"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!deck.isEmpty());
    for (int n = 1; n <= 9; ++n)
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("police/Balíček %1/obj/data.csv").arg(n)),
                          n == 3 || n == 9 ? QByteArray() : deck));
    m_shelf = std::make_unique<content::DeckShelf>(QList<content::ShelfFolder>{},
                                                   QList<content::ShelfFolder>{{m_dir.filePath("police"), content::ShelfPlace::School}});
    m_shelf->start();
    QTRY_VERIFY_WITH_TIMEOUT(m_shelf->isDone(), 20000);
    QCOMPARE(m_shelf->decks().size(), 9);
    QVERIFY(!m_shelf->decks()[2].isPlayable());
}

void TestShelfScreen::keysSkipWhatCannotBePlayed()
{
    // The arrows pass over the broken deck and scroll the list to the selection; paging goes as far as it
    // can; a number key of a broken deck does nothing; Esc goes back without a choice.
    QWidget owner;
    const QString current = m_shelf->decks()[1].path;
    auto *shelf = new ShelfScreen(&owner, *m_shelf, content::ContentRoot::folder(m_dir.filePath("hra")), current);
    QSignalSpy chosen(shelf, &ShelfScreen::deckChosen);
    QCOMPARE(shelf->selected(), 1);
    QCOMPARE(shelf->top(), 0);
    QVERIFY(shelf->cards[0]->isVisible() && shelf->cards[5]->isVisible());
    QCOMPARE(shelf->cards[5]->deck().path, m_shelf->decks()[5].path);

    QTest::keyClick(shelf, Qt::Key_Down);
    QCOMPARE(shelf->selected(), 3);
    QTest::keyClick(shelf, Qt::Key_Up);
    QCOMPARE(shelf->selected(), 1);
    QTest::keyClick(shelf, Qt::Key_PageDown);
    QCOMPARE(shelf->selected(), 7);
    QCOMPARE(shelf->top(), 2);
    QCOMPARE(shelf->cards[5]->deck().path, m_shelf->decks()[7].path);
    QVERIFY(shelf->cards[5]->isSelected());
    // Past the last playable deck the list scrolls on to what follows it.
    QTest::keyClick(shelf, Qt::Key_End);
    QCOMPARE(shelf->selected(), 7);
    QCOMPARE(shelf->top(), 3);
    QCOMPARE(shelf->cards[5]->deck().path, m_shelf->decks()[8].path);
    QVERIFY(!shelf->cards[5]->isPlayable());
    QTest::keyClick(shelf, Qt::Key_Home);
    QCOMPARE(shelf->selected(), 0);
    QCOMPARE(shelf->top(), 0);

    QTest::keyClick(shelf, Qt::Key_3);
    QVERIFY(chosen.isEmpty());
    QVERIFY(shelf->isVisible());
    QTest::keyClick(shelf, Qt::Key_Escape);
    QVERIFY(chosen.isEmpty());
    QTRY_VERIFY(!currentShelfScreen);

    // Enter chooses the selected deck, a number key its own.
    auto *again = new ShelfScreen(&owner, *m_shelf, content::ContentRoot::folder(m_dir.filePath("hra")), current);
    QSignalSpy chosenAgain(again, &ShelfScreen::deckChosen);
    QTest::keyClick(again, Qt::Key_Down);
    QTest::keyClick(again, Qt::Key_Return);
    QCOMPARE(chosenAgain.size(), 1);
    QCOMPARE(chosenAgain.first().first().toString(), m_shelf->decks()[3].path);
    auto *third = new ShelfScreen(&owner, *m_shelf, content::ContentRoot::folder(m_dir.filePath("hra")), current);
    QSignalSpy chosenThird(third, &ShelfScreen::deckChosen);
    QTest::keyClick(third, Qt::Key_5);
    QCOMPARE(chosenThird.size(), 1);
    QCOMPARE(chosenThird.first().first().toString(), m_shelf->decks()[4].path);
}

void TestShelfScreen::clicksAndTheWheel()
{
    // The wheel scrolls the cards; a click on a greyed card does nothing, a click on another chooses it.
    QWidget owner;
    auto *shelf = new ShelfScreen(&owner, *m_shelf, content::ContentRoot::folder(m_dir.filePath("hra")), QString());
    QSignalSpy chosen(shelf, &ShelfScreen::deckChosen);
    QTest::mouseClick(shelf->cards[2], Qt::LeftButton, {}, QPoint(400, 50));
    QVERIFY(chosen.isEmpty());

    QWheelEvent down(QPointF(500, 400), shelf->mapToGlobal(QPointF(500, 400)), {}, QPoint(0, -240), Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(shelf, &down);
    QCOMPARE(shelf->top(), 2);
    QCOMPARE(shelf->cards[0]->deck().path, m_shelf->decks()[2].path);
    QTest::mouseClick(shelf->cards[5], Qt::LeftButton, {}, QPoint(400, 50));
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().first().toString(), m_shelf->decks()[7].path);
}

QTEST_MAIN(TestShelfScreen)
#include "tst_shelfscreen.moc"
