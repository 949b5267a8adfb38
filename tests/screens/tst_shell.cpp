// The shell: backdrop, start-up timer, intro screen and the screen chain.
// The end of the program is tested in tst_shellending.cpp.
#include "ModalWatcher.h"
#include "TestContent.h"

#include "content/ContentFiles.h"
#include "content/Random.h"
#include "game/GameScreen.h"
#include "platform/Application.h"
#include "platform/Screen.h"
#include "shell/Backdrop.h"
#include "shell/IntroScreen.h"
#include "shell/Screens.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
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
    void introLayoutAndTeasers();
    void teasersAlwaysDifferAndStayInRange();
    void introButtons();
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
    QVERIFY(QDir::setCurrent(m_content.path()));
}

void TestShell::cleanup()
{
    setRandomScript({});
    QDir::setCurrent(m_content.path());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestShell::scriptDraws(std::initializer_list<int> draws)
{
    auto values = std::make_shared<std::deque<int>>(draws);
    setRandomScript([values](int n) {
        if (values->empty())
            return 0;
        const int v = values->front();
        values->pop_front();
        return v % n;
    });
}

void TestShell::backdrop()
{
    // The backdrop is black, fills the work area and follows it, takes no focus and sets FormBg.
    auto bg = std::make_unique<TFormBg>();
    QCOMPARE(FormBg.data(), bg.get());
    bg->show();
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(bg->geometry(), workArea);
    QCOMPARE(bg->windowTitle(), QStringLiteral("FormBg"));
    QVERIFY(bg->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(bg->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(!(bg->windowFlags() & Qt::Dialog & ~Qt::Window));
    QCOMPARE(bg->focusPolicy(), Qt::NoFocus);
    QCOMPARE(bg->grab().toImage().pixelColor(10, 10), QColor(Qt::black));
    QVERIFY(bg->Go->isActive());
    QVERIFY(bg->Go->isSingleShot());
    QCOMPARE(bg->Go->interval(), 100);

    // A change of the work area moves it back over the whole of it.
    bg->setGeometry(10, 10, 50, 50);
    Q_EMIT QGuiApplication::primaryScreen()->availableGeometryChanged(workArea);
    QCOMPARE(bg->geometry(), workArea);
    bg->Go->stop();
}

void TestShell::goTimerOpensOneIntroFromProgramFolder()
{
    // 100 ms after start the timer moves to the program's folder and opens exactly one intro owned by the backdrop.
    ModalWatcher watcher; // the build folder may hold no content: its boxes are answered
    QDir::setCurrent(QDir::tempPath());
    QElapsedTimer clock;
    clock.start();
    auto bg = std::make_unique<TFormBg>();
    bg->show();
    QVERIFY(!FormUvod);
    QTRY_VERIFY_WITH_TIMEOUT(FormUvod, 2000);
    QVERIFY(clock.elapsed() >= 100);
    QCOMPARE(FormUvod->parentWidget(), bg.get());
    QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());
    QVERIFY(!bg->Go->isActive());
    QTest::qWait(300);
    QCOMPARE(bg->findChildren<TFormUvod *>().size(), 1);
    // The backdrop going destroys the intro without its close handler (no exit question).
    const int boxes = watcher.boxes.size();
    bg.reset();
    QVERIFY(!FormUvod);
    QCOMPARE(watcher.boxes.size(), boxes);
}

void TestShell::introLayoutAndTeasers()
{
    // The intro shows its logo, buttons and four different teasers in its stacking order, the orange square under start.
    scriptDraws({4, 4, 9, 4, 9, 20, 78});
    QWidget owner;
    TFormUvod intro(&owner);
    QVERIFY(intro.isVisible());
    QCOMPARE(intro.windowTitle(), QStringLiteral("FUvod"));
    QCOMPARE(intro.size(), QSize(1024, 768));
    QCOMPARE(intro.pos(), centredScreenPosition(QGuiApplication::primaryScreen()->geometry()));
    const QList<QWidget *> order = {intro.Shape2, intro.Shape5, intro.Shape1, intro.Logo, intro.BClose,
                                    intro.BInfo, intro.Obr4, intro.Obr3, intro.BHelp, intro.BStart,
                                    intro.Shape3, intro.Obr1, intro.Shape4, intro.Obr2};
    QCOMPARE(intro.findChildren<QWidget *>(Qt::FindDirectChildrenOnly), order);
    QCOMPARE(intro.Obr1->pictureFile(), QStringLiteral("obj/v05.jpg"));
    QCOMPARE(intro.Obr2->pictureFile(), QStringLiteral("obj/v10.jpg"));
    QCOMPARE(intro.Obr3->pictureFile(), QStringLiteral("obj/v21.jpg"));
    QCOMPARE(intro.Obr4->pictureFile(), QStringLiteral("obj/v79.jpg"));
    QCOMPARE(intro.Logo->pictureFile(), QStringLiteral("img/logo.bmp"));
    QCOMPARE(intro.BStart->geometry(), QRect(479, 388, 65, 65));
    QCOMPARE(intro.Obr2->geometry(), QRect(596, 112, 400, 300));
    QCOMPARE(intro.Shape5->geometry(), QRect(26, 438, 404, 304));
    QCOMPARE(intro.BClose->hint(), QStringLiteral("Ukončit program"));
    QCOMPARE(intro.BInfo->hint(), QStringLiteral("Informace"));
    QCOMPARE(intro.BHelp->hint(), QStringLiteral("Nápověda"));
    QCOMPARE(intro.BStart->hint(), QStringLiteral("Začít hru"));
    for (ImageControl *button : {intro.BClose, intro.BInfo, intro.BHelp, intro.BStart})
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    const QImage shot = intro.grab().toImage();
    QCOMPARE(shot.pixelColor(443 + 10, 352 + 10), QColor(255, 153, 0)); // orange around start
    QCOMPARE(shot.pixelColor(443, 352 + 10), QColor(Qt::black));        // its outline
    QCOMPARE(shot.pixelColor(479 + 30, 388 + 30), QColor(0, 160, 0));    // the start button over it
    QCOMPARE(shot.pixelColor(26, 600), QColor(Qt::black));               // teaser frame 2 px outside
}

void TestShell::teasersAlwaysDifferAndStayInRange()
{
    // With the real generator the four teasers always differ and come from v01..v79 only.
    QWidget owner;
    TFormUvod intro(&owner);
    std::set<QString> seen;
    for (int run = 0; run < 150; ++run) {
        intro.FormCreate();
        const QStringList files = {intro.Obr1->pictureFile(), intro.Obr2->pictureFile(),
                                   intro.Obr3->pictureFile(), intro.Obr4->pictureFile()};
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
    TFormUvod intro(&owner);
    UrlLog log;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &log, "open");
    QTest::mouseClick(intro.BHelp, Qt::LeftButton);
    QTest::mouseClick(intro.BInfo, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(log.urls, (QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath(content::HelpPage)),
                                    QUrl::fromLocalFile(QDir::current().absoluteFilePath(content::InfoPage))}));

    setRandomScript({});
    QTest::mouseClick(intro.BStart, Qt::LeftButton);
    QPointer<TFKvarteto> first = FKvarteto.data();
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), &intro);
    QVERIFY(intro.isVisible());
    QTest::mouseClick(first->Kv1, Qt::LeftButton);
    QTest::mouseClick(first->BClose, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(intro.isVisible());
    const QString teaser = intro.Obr1->pictureFile();

    QTest::mouseClick(intro.BStart, Qt::LeftButton);
    QVERIFY(FKvarteto);
    QCOMPARE(FKvarteto->TxZbyva->text(), QStringLiteral("Zbývá kvartet: 20"));
    QVERIFY(!FKvarteto->BNext->isVisible());
    QCOMPARE(intro.Obr1->pictureFile(), teaser);
}

void TestShell::exitQuestionAnsweredNoKeepsIntro()
{
    // "Ne" (Esc) to the exit question keeps the intro open and the program running.
    auto bg = std::make_unique<TFormBg>();
    bg->Go->stop();
    QPointer<TFormUvod> intro = new TFormUvod(bg.get());
    FormUvod = intro;
    Qt::Key answer = Qt::Key_Escape;
    ModalWatcher watcher([&](QMessageBox *box) { QTest::keyClick(box->focusWidget(), answer); });
    QTest::mouseClick(intro->BClose, Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{QStringLiteral("Ukončit program?")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(intro);
    QVERIFY(intro->isVisible());
    QCOMPARE(FormUvod.data(), intro.data());
    QCOMPARE(FormBg.data(), bg.get());

    // Logging off asks the same question: "Ne" keeps the session, "Ano" lets it end.
    QVERIFY(!intro->sessionMayEnd());
    answer = Qt::Key_Return;
    QVERIFY(intro->sessionMayEnd());
    QCOMPARE(watcher.texts(), QStringList(3, QStringLiteral("Ukončit program?")));
    QVERIFY(intro->isVisible());
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
