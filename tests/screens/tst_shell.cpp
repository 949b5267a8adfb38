// The shell: backdrop, start-up timer, intro screen and the screen chain.
// The end of the program is tested in tst_shellending.cpp.
#include "ModalWatcher.h"
#include "TestContent.h"
#include "content/ContentRoot.h"

#include "base/Random.h"
#include "content/ContentFiles.h"
#include "game/GameScreen.h"
#include "shell/Backdrop.h"
#include "shell/IntroScreen.h"
#include "shell/Screens.h"
#include "widgets/Application.h"
#include "widgets/Screen.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>
#include <set>

using namespace mapovnik;

class UrlLog : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;
    Q_INVOKABLE void open(const QUrl &url) { urls << url; }
};

class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void backdrop();
    void goTimerOpensOneIntroFromProgramFolder();
    void introIsMadeHiddenDuringTheWait();
    void introWaitsForABoxOfItsMaking();
    void introLayoutAndTeasers();
    void teasersAlwaysDifferAndStayInRange();
    void introButtons();
    void introKeysStartAGame_data();
    void introKeysStartAGame();
    void exitQuestionAnsweredNoKeepsIntro();

private:
    void scriptDraws(std::initializer_list<int> draws);

    QTemporaryDir m_content;
};

void TestShell::initTestCase()
{
    setUpApplication();
    QVERIFY(m_content.isValid());
    QVERIFY(testcontent::write(m_content.path()));
}

void TestShell::cleanup()
{
    base::setRandomScript({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestShell::scriptDraws(std::initializer_list<int> draws)
{
    auto values = std::make_shared<std::deque<int>>(draws);
    base::setRandomScript([values](int n) {
        if (values->empty())
            return 0;
        const int v = values->front();
        values->pop_front();
        return v % n;
    });
}

void TestShell::backdrop()
{
    // The backdrop is black, covers its whole monitor as a full-screen window, takes no focus and sets currentBackdrop.
    // The bundled fonts are read only once the first window is painted, from the event loop after that paint.
    const QString bundledFont = QStringLiteral("Gelasio");
    QVERIFY(!QFontDatabase::families().contains(bundledFont));
    auto bg = std::make_unique<Backdrop>();
    QCOMPARE(currentBackdrop.data(), bg.get());
    bg->show();
    QVERIFY(bg->isFullScreen());
    QCOMPARE(bg->geometry(), QGuiApplication::primaryScreen()->geometry());
    QCOMPARE(bg->windowTitle(), QStringLiteral("Mapovnik"));
#ifndef Q_OS_WIN // a window role is X11's; Qt keeps none on Windows
    QCOMPARE(bg->windowRole(), QStringLiteral("FormBg"));
#endif
    QVERIFY(bg->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(bg->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(!(bg->windowFlags() & Qt::Dialog & ~Qt::Window));
    QCOMPARE(bg->focusPolicy(), Qt::NoFocus);
    QCOMPARE(bg->grab().toImage().pixelColor(10, 10), QColor(Qt::black));
    QTRY_VERIFY(QFontDatabase::families().contains(bundledFont));
    QVERIFY(bg->introTimer->isActive());
    QVERIFY(bg->introTimer->isSingleShot());
    QCOMPARE(bg->introTimer->interval(), 100);

    // A change of its monitor puts it back over the whole of it.
    bg->setGeometry(10, 10, 50, 50);
    bg->placeChain();
    QCOMPARE(bg->geometry(), QGuiApplication::primaryScreen()->geometry());
    bg->introTimer->stop();
}

void TestShell::goTimerOpensOneIntroFromProgramFolder()
{
    // 100 ms after start the timer opens exactly one intro owned by the backdrop, of the content beside the
    // program wherever the program was started from.
    ModalWatcher watcher; // the build folder may hold no content: its boxes are answered
    const QString startedIn = QDir::currentPath();
    QElapsedTimer clock;
    clock.start();
    auto bg = std::make_unique<Backdrop>();
    bg->show();
    QVERIFY(!currentIntroScreen);
    QTRY_VERIFY_WITH_TIMEOUT(currentIntroScreen, 2000);
    QVERIFY(clock.elapsed() >= 100);
    QCOMPARE(currentIntroScreen->parentWidget(), bg.get());
    QCOMPARE(QDir::currentPath(), startedIn);
    if (QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/img/logo.bmp")))
        QVERIFY(!currentIntroScreen->logo->picture().isNull());
    QVERIFY(!bg->introTimer->isActive());
    QTest::qWait(300);
    QCOMPARE(bg->findChildren<IntroScreen *>().size(), 1);
    // The backdrop going destroys the intro without its close handler (no exit question).
    const int boxes = watcher.boxes.size();
    bg.reset();
    QVERIFY(!currentIntroScreen);
    QCOMPARE(watcher.boxes.size(), boxes);
}

void TestShell::introIsMadeHiddenDuringTheWait()
{
    // The intro is made in the backdrop's first turn of the event loop, its pictures read, hidden; the end of the
    // wait shows that same screen.
    auto bg = std::make_unique<Backdrop>(m_content.path());
    bg->show();
    QCoreApplication::sendPostedEvents(); // that turn's posted work, without the timers
    QVERIFY(bg->introTimer->isActive());
    const QPointer<IntroScreen> made = bg->findChild<IntroScreen *>();
    QVERIFY(made);
    QVERIFY(!made->isVisible());
    QVERIFY(!currentIntroScreen);
    for (const ImageControl *picture : {made->logo, made->startButton, made->teasers[0], made->teasers[3]})
        QVERIFY(!picture->picture().isNull());

    QTRY_VERIFY_WITH_TIMEOUT(currentIntroScreen, 2000);
    QCOMPARE(currentIntroScreen.data(), made.data());
    QVERIFY(made->isVisible());
    QVERIFY(made->isFullScreen());
    QCOMPARE(bg->findChildren<IntroScreen *>().size(), 1);
}

void TestShell::introWaitsForABoxOfItsMaking()
{
    // A picture of the intro cannot be read: its box, raised while the intro is made, is still open when the
    // wait ends. The intro shows once that box is answered, and only one intro.
    QTemporaryDir deck;
    QVERIFY(testcontent::write(deck.path()));
    QFile broken(deck.filePath(QStringLiteral("img/bstart.bmp")));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(broken.write("no picture") > 0);
    broken.close();
    std::unique_ptr<Backdrop> bg;
    bool waitEnded = false;
    bool introShownBeforeTheAnswer = true;
    ModalWatcher watcher([&](QMessageBox *box) {
        waitEnded = QTest::qWaitFor([&] { return !bg->introTimer->isActive(); }, 5000);
        const IntroScreen *made = bg->findChild<IntroScreen *>();
        introShownBeforeTheAnswer = currentIntroScreen || (made && made->isVisible());
        box->accept();
    });
    bg = std::make_unique<Backdrop>(deck.path());
    bg->show();
    QTRY_VERIFY_WITH_TIMEOUT(currentIntroScreen, 5000);
    QCOMPARE(watcher.boxes.size(), 1);
    QVERIFY2(watcher.boxes.first().text.contains(QStringLiteral("bstart.bmp")), qPrintable(watcher.boxes.first().text));
    QVERIFY(waitEnded);
    QVERIFY(!introShownBeforeTheAnswer);
    QVERIFY(currentIntroScreen->isVisible());
    QVERIFY(currentIntroScreen->startButton->picture().isNull());
    QVERIFY(!currentIntroScreen->logo->picture().isNull());
    QCOMPARE(bg->findChildren<IntroScreen *>().size(), 1);
}

void TestShell::introLayoutAndTeasers()
{
    // The intro shows its logo, buttons and four different teasers in its stacking order, the orange square under start.
    scriptDraws({4, 4, 9, 4, 9, 20, 78});
    QWidget owner;
    IntroScreen intro(&owner, content::ContentRoot::folder(m_content.path()));
    QVERIFY(intro.isVisible());
    QCOMPARE(intro.windowTitle(), QStringLiteral("Mapovnik"));
#ifndef Q_OS_WIN // a window role is X11's; Qt keeps none on Windows
    QCOMPARE(intro.windowRole(), QStringLiteral("FUvod"));
#endif
    QCOMPARE(intro.geometry(), QGuiApplication::primaryScreen()->geometry());
    QCOMPARE(intro.page()->size(), QSize(1024, 768));
    QCOMPARE(intro.page()->pos(), centredScreenPosition(intro.rect()));
    const QList<QWidget *> order = {intro.startFrame, intro.teaserFrames[2], intro.teaserFrames[3], intro.logo, intro.closeButton,
                                    intro.infoButton, intro.teasers[3], intro.teasers[2], intro.helpButton, intro.startButton,
                                    intro.teaserFrames[0], intro.teasers[0], intro.teaserFrames[1], intro.teasers[1],
                                    intro.decksButton};
    QCOMPARE(intro.page()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly), order);
    // With no shelf of decks there is no choice to offer.
    QVERIFY(!intro.decksButton->isVisible());
    QCOMPARE(intro.teasers[0]->pictureFile(), QStringLiteral("obj/v05.jpg"));
    QCOMPARE(intro.teasers[1]->pictureFile(), QStringLiteral("obj/v10.jpg"));
    QCOMPARE(intro.teasers[2]->pictureFile(), QStringLiteral("obj/v21.jpg"));
    QCOMPARE(intro.teasers[3]->pictureFile(), QStringLiteral("obj/v79.jpg"));
    QCOMPARE(intro.logo->pictureFile(), QStringLiteral("img/logo.bmp"));
    QCOMPARE(intro.startButton->geometry(), QRect(479, 388, 65, 65));
    QCOMPARE(intro.teasers[1]->geometry(), QRect(596, 112, 400, 300));
    QCOMPARE(intro.teaserFrames[2]->geometry(), QRect(26, 438, 404, 304));
    QCOMPARE(intro.closeButton->hint(), QStringLiteral("Ukončit program"));
    QCOMPARE(intro.infoButton->hint(), QStringLiteral("Informace"));
    QCOMPARE(intro.helpButton->hint(), QStringLiteral("Nápověda"));
    QCOMPARE(intro.startButton->hint(), QStringLiteral("Začít hru"));
    for (ImageControl *button : {intro.closeButton, intro.infoButton, intro.helpButton, intro.startButton})
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    const QImage shot = intro.page()->grab().toImage();
    QCOMPARE(shot.pixelColor(443 + 10, 352 + 10), QColor(255, 153, 0)); // orange around start
    QCOMPARE(shot.pixelColor(443, 352 + 10), QColor(Qt::black));        // its outline
    QCOMPARE(shot.pixelColor(479 + 30, 388 + 30), QColor(0, 160, 0));    // the start button over it
    QCOMPARE(shot.pixelColor(26, 600), QColor(Qt::black));               // teaser frame 2 px outside
}

void TestShell::teasersAlwaysDifferAndStayInRange()
{
    // With the real generator the four teasers always differ and come from v01..v79 only.
    QWidget owner;
    IntroScreen intro(&owner, content::ContentRoot::folder(m_content.path()));
    std::set<QString> seen;
    for (int run = 0; run < 150; ++run) {
        intro.onCreated();
        const QStringList files = {intro.teasers[0]->pictureFile(), intro.teasers[1]->pictureFile(),
                                   intro.teasers[2]->pictureFile(), intro.teasers[3]->pictureFile()};
        QCOMPARE(QSet<QString>(files.begin(), files.end()).size(), 4);
        for (const QString &file : files) {
            const int number = file.mid(5, 2).toInt();
            QVERIFY2(file.size() == 11 && number >= 1 && number <= 79, qPrintable(file));
            seen.insert(file);
        }
    }
    QVERIFY(seen.size() > 60); // 600 draws reach most of the 79
}

void TestShell::introButtons()
{
    // Start opens a fresh game screen over the intro each time; help and info hand their pages over.
    scriptDraws({0, 1, 2, 3});
    QWidget owner;
    IntroScreen intro(&owner, content::ContentRoot::folder(m_content.path()));
    UrlLog log;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &log, "open");
    QTest::mouseClick(intro.helpButton, Qt::LeftButton);
    QTest::mouseClick(intro.infoButton, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(log.urls, (QList<QUrl>{QUrl::fromLocalFile(QDir(m_content.path()).absoluteFilePath(content::HelpPage)),
                                    QUrl::fromLocalFile(QDir(m_content.path()).absoluteFilePath(content::InfoPage))}));

    base::setRandomScript({});
    QTest::mouseClick(intro.startButton, Qt::LeftButton);
    QPointer<GameScreen> first = currentGameScreen.data();
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), &intro);
    QVERIFY(intro.isVisible());
    QTest::mouseClick(first->candidates[0], Qt::LeftButton);
    QTest::mouseClick(first->closeButton, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(intro.isVisible());
    const QString teaser = intro.teasers[0]->pictureFile();

    QTest::mouseClick(intro.startButton, Qt::LeftButton);
    QVERIFY(currentGameScreen);
    QCOMPARE(currentGameScreen->remainingLabel->text(), QStringLiteral("Zbývá kvartet: 20"));
    QVERIFY(!currentGameScreen->nextButton->isVisible());
    QCOMPARE(intro.teasers[0]->pictureFile(), teaser);
}

void TestShell::introKeysStartAGame_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("starts");
    QTest::newRow("Return") << int(Qt::Key_Return) << false << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << false << true;
    QTest::newRow("held Return repeating") << int(Qt::Key_Return) << true << false;
    QTest::newRow("another key") << int(Qt::Key_A) << false << false;
}

void TestShell::introKeysStartAGame()
{
    // Enter or Space on the intro starts a game as a click on the start button does; a repeat of a held key or another key does not.
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, starts);
    scriptDraws({0, 1, 2, 3});
    QWidget owner;
    IntroScreen intro(&owner, content::ContentRoot::folder(m_content.path()));
    base::setRandomScript({});
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(&intro, &press);
    QCOMPARE(bool(currentGameScreen), starts);
    if (starts) {
        QCOMPARE(currentGameScreen->parentWidget(), &intro);
        QCOMPARE(currentGameScreen->remainingLabel->text(), QStringLiteral("Zbývá kvartet: 20"));
    }
    delete currentGameScreen.data();
}

void TestShell::exitQuestionAnsweredNoKeepsIntro()
{
    // "Ne" (Esc) to the exit question keeps the intro open and the program running.
    auto bg = std::make_unique<Backdrop>();
    bg->introTimer->stop();
    QPointer<IntroScreen> intro = new IntroScreen(bg.get(), content::ContentRoot::folder(m_content.path()));
    currentIntroScreen = intro;
    Qt::Key answer = Qt::Key_Escape;
    ModalWatcher watcher([&](QMessageBox *box) { QTest::keyClick(box->focusWidget(), answer); });
    QTest::mouseClick(intro->closeButton, Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{QStringLiteral("Ukončit program?")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(intro);
    QVERIFY(intro->isVisible());
    QCOMPARE(currentIntroScreen.data(), intro.data());
    QCOMPARE(currentBackdrop.data(), bg.get());

    // Logging off asks the same question: "Ne" keeps the session, "Ano" lets it end.
    QVERIFY(!intro->sessionMayEnd());
    answer = Qt::Key_Return;
    QVERIFY(intro->sessionMayEnd());
    QCOMPARE(watcher.texts(), QStringList(3, QStringLiteral("Ukončit program?")));
    QVERIFY(intro->isVisible());
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
