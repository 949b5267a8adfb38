// The Qt layer under the screens: placement, the close operation, the error
// box, picture/label/frame controls, the WAV reader and player, the message
// dialog and the desktop hand-off.
#include "ModalWatcher.h"
#include "TestContent.h"

#include "base/Error.h"
#include "content/ContentFiles.h"
#include "content/ContentRoot.h"
#include "formats/Codepage.h"
#include "platform/OpenDocument.h"
#include "platform/Sound.h"
#include "widgets/Application.h"
#include "widgets/Controls.h"
#include "widgets/ErrorGuard.h"
#include "widgets/MessageDialog.h"
#include "widgets/PageWindow.h"
#include "widgets/Screen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QGraphicsView>
#include <QLineEdit>
#include <QTest>

#include <sys/stat.h>

Q_DECLARE_METATYPE(mapovnik::Answer)

using namespace mapovnik;

namespace {

void writeHostileFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A screen that counts its close handler runs and answers its close query
// as told.
class ProbeScreen : public Screen
{
public:
    explicit ProbeScreen(QWidget *owner, bool mayClose = true, std::function<void()> create = {})
        : Screen(owner, QStringLiteral("Probe"))
        , m_mayClose(mayClose)
    {
        finishCreation([&] {
            if (create)
                create();
            createdToEnd = true;
        });
    }

    bool m_mayClose;
    bool createdToEnd = false;
    int closeHandlerRuns = 0;
    int queries = 0;
    std::function<void()> onClose;

protected:
    bool mayClose() override
    {
        ++queries;
        return m_mayClose;
    }
    void onClosed() override
    {
        ++closeHandlerRuns;
        if (onClose)
            onClose();
    }
};

} // namespace

// Stands in for the desktop's file opener, which the offscreen platform lacks.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;
    Q_INVOKABLE void open(const QUrl &url) { urls << url; }
};

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void centredPosition_data();
    void centredPosition();
    void screenWindow();
    void pageBelowScaleOneIsShownSmaller();
    void closeOperation();
    void handlerMayCloseItsOwnScreen();
    void ownerDestroysOwnedScreensWithoutCloseHandlers();
    void errorBoxAtHandlerBoundary();
    void failedCreationStillOpensScreen();

    void pictureByExtension_data();
    void pictureByExtension();
    void pictureDrawnUnscaledAndClipped();
    void coveredScreenPaintsItsPicturesAgain();
    void pictureClicks();
    void labelAndFrameLook();

    void unplayableSoundIsSilent();
    void silentSoundServerHoldsNothingUp();

    void yesNoQuestion_data();
    void yesNoQuestion();
    void openDocumentHandsOverAbsoluteFileUrl();
    void openPageFallsBackToOwnWindow();
    void pageWindowLinks_data();
    void pageWindowLinks();
    void pageWindowClosesByButtonOrEsc();

private:
    content::ContentRoot content() const { return content::ContentRoot::folder(m_dir.path()); }

    QTemporaryDir m_dir;
};

void TestPlatform::initTestCase()
{
    installFonts();
    QVERIFY(m_dir.isValid());
    QVERIFY(testcontent::write(m_dir.path()));
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestPlatform::centredPosition_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("1280x1024") << QRect(0, 0, 1280, 1024) << QPoint(128, 128);
    QTest::newRow("exact fit") << QRect(0, 0, 1024, 768) << QPoint(0, 0);
    QTest::newRow("odd margins round down") << QRect(0, 0, 1367, 771) << QPoint(171, 1);
    QTest::newRow("smaller: top-left corner") << QRect(0, 0, 800, 600) << QPoint(0, 0);
    QTest::newRow("narrower only") << QRect(0, 0, 1000, 1000) << QPoint(0, 116);
    QTest::newRow("screen not at origin") << QRect(1920, 0, 1920, 1080) << QPoint(1920 + 448, 156);
}

void TestPlatform::centredPosition()
{
    // A screen is centred in whole pixels, each margin raised to 0 when negative.
    QFETCH(QRect, screen);
    QFETCH(QPoint, expected);
    QCOMPARE(centredScreenPosition(screen), expected);
}

void TestPlatform::screenWindow()
{
    // A screen is a frameless dialog window of its owner, 1024 x 768, white, shown at the centre.
    QWidget owner;
    ProbeScreen screen(&owner);
    QVERIFY(screen.isWindow());
    QVERIFY(screen.isVisible());
    QCOMPARE(screen.windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint), Qt::Dialog | Qt::FramelessWindowHint);
    // The window covers the monitor, black, its white page at the centre.
    QVERIFY(screen.windowState() & Qt::WindowFullScreen);
    QCOMPARE(screen.geometry(), QGuiApplication::primaryScreen()->geometry());
    QCOMPARE(screen.page()->size(), QSize(1024, 768));
    QCOMPARE(screen.page()->pos(), centredScreenPosition(screen.rect()));
    QCOMPARE(screen.page()->grab().toImage().pixelColor(500, 500), QColor(Qt::white));
    const QImage shot = screen.grab().toImage();
    QCOMPARE(shot.pixelColor(screen.page()->geometry().center()), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(Qt::black));
    QCOMPARE(screen.devicePixelRatioF(), 1.0);
}

void TestPlatform::pageBelowScaleOneIsShownSmaller()
{
    // A monitor smaller than the layout: the page is drawn at half its size
    // at the centre of the window, black around it, and takes clicks and
    // keys through the view it is shown in.
    setPageScale(0.5);
    const auto restore = qScopeGuard([] { setPageScale(1); });
    QWidget owner;
    ImageControl *button = nullptr;
    QLineEdit *edit = nullptr;
    ProbeScreen screen(&owner, true, [&] {
        new Frame(screen.page(), {0, 0, 1024, 200}, Qt::black, Qt::red);
        button = new ImageControl(screen.page(), {900, 700, 100, 60});
        edit = new QLineEdit(screen.page());
        edit->setGeometry(100, 100, 300, 30);
        edit->setFocus();
        // White controls on the white page, at places that fall between
        // pixels at the scale.
        for (int k = 0; k < 4; ++k) {
            auto *white = new QWidget(screen.page());
            white->setGeometry(101 + 75 * k, 301 + 33 * k, 67, 31);
            white->setAutoFillBackground(true);
            white->setPalette(QPalette(Qt::white));
        }
    });
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.geometry(), QGuiApplication::primaryScreen()->geometry());
    QCOMPARE(screen.page()->size(), QSize(1024, 768));
    QCOMPARE(Screen::of(button), &screen);

    const QImage shot = screen.grab().toImage();
    const QRect drawn(centredScreenPosition(QRect(QPoint(), shot.size() * 2)) / 2, QSize(512, 384));
    const auto isRed = [&](QPoint point) { return shot.pixelColor(point) == QColor(Qt::red); };
    // The red band across the top of the page: 1024 x 200, drawn 512 x 100.
    QVERIFY(isRed(drawn.topLeft() + QPoint(4, 4)) && isRed(drawn.topLeft() + QPoint(508, 96)));
    QVERIFY(!isRed(drawn.topLeft() + QPoint(516, 50)) && !isRed(drawn.topLeft() + QPoint(250, 104)));
    QCOMPARE(shot.pixelColor(drawn.topLeft() + QPoint(250, 104)), QColor(Qt::white));
    if (drawn.left() > 4)
        QCOMPARE(shot.pixelColor(drawn.left() - 4, drawn.center().y()), QColor(Qt::black));
    // No seam shows where they meet the page.
    const QRect whites(drawn.topLeft() + QPoint(90, 290) / 2, QSize(320, 150) / 2);
    for (int y = whites.top(); y <= whites.bottom(); ++y)
        for (int x = whites.left(); x <= whites.right(); ++x)
            QVERIFY2(shot.pixelColor(x, y) == QColor(Qt::white), qPrintable(QStringLiteral("a seam at %1,%2").arg(x).arg(y)));

    // A click at the button's drawn place is the button's click.
    QSignalSpy clicks(button, &ImageControl::clicked);
    QWidget *viewport = screen.findChild<QGraphicsView *>()->viewport();
    const QPoint at = viewport->mapFrom(&screen, drawn.topLeft() + QPoint(950, 730) / 2);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QCOMPARE(clicks.size(), 1);
    // Typing reaches the edit given the focus as the screen was made.
    QTest::keyClicks(viewport, QStringLiteral("Eva"));
    QCOMPARE(edit->text(), QStringLiteral("Eva"));
}

void TestPlatform::closeOperation()
{
    // A refused close query keeps the screen; an accepted one runs the close handler and frees the screen after the event.
    QWidget owner;
    QPointer<ProbeScreen> screen = new ProbeScreen(&owner, false);
    QVERIFY(!screen->close());
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->queries, 1);
    QCOMPARE(screen->closeHandlerRuns, 0);

    screen->m_mayClose = true;
    QVERIFY(screen->close());
    QCOMPARE(screen->closeHandlerRuns, 1);
    QVERIFY(screen); // freed only once the running event is done
    QVERIFY(!screen->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screen);
}

void TestPlatform::handlerMayCloseItsOwnScreen()
{
    // A click handler that closes its own screen goes on to its end on a live screen.
    QWidget owner;
    QPointer<ProbeScreen> screen = new ProbeScreen(&owner);
    auto *button = new ImageControl(screen, {0, 0, 65, 65});
    button->show();
    bool ranToEnd = false;
    connect(button, &ImageControl::clicked, screen, [&] {
        runHandler(screen, [&] {
            screen->close();
            screen->setWindowTitle(QStringLiteral("still alive"));
            ranToEnd = true;
        });
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(ranToEnd);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screen);
}

void TestPlatform::ownerDestroysOwnedScreensWithoutCloseHandlers()
{
    // Destroying an owner destroys the screens it owns, running none of their close handlers.
    auto owner = std::make_unique<ProbeScreen>(nullptr);
    int handlerRuns = 0;
    QPointer<ProbeScreen> child = new ProbeScreen(owner.get());
    QPointer<ProbeScreen> grandchild = new ProbeScreen(child);
    child->onClose = [&] { ++handlerRuns; };
    grandchild->onClose = [&] { ++handlerRuns; };
    // A deferred free still pending when the owner goes does nothing.
    grandchild->deleteLater();
    owner.reset();
    QVERIFY(!child);
    QVERIFY(!grandchild);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(handlerRuns, 0);
}

void TestPlatform::errorBoxAtHandlerBoundary()
{
    // An error escaping a handler skips its rest and shows the error box captioned "Mapovnik"; the program goes on.
    ModalWatcher watcher;
    QWidget screen;
    screen.show();
    int steps = 0;
    const bool finished = runHandler(&screen, [&] {
        ++steps;
        throw base::Error(QStringLiteral("Obrázek „obj/x.jpg“ nelze načíst."));
        ++steps;
    });
    QVERIFY(!finished);
    QCOMPARE(steps, 1);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes[0].title, QStringLiteral("Mapovnik"));
    QCOMPARE(watcher.boxes[0].text, QStringLiteral("Obrázek „obj/x.jpg“ nelze načíst."));
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes[0].owner, &screen);
    QVERIFY(runHandler(&screen, [&] { ++steps; }));
    QCOMPARE(steps, 2);
    QCOMPARE(watcher.boxes.size(), 1);
}

void TestPlatform::failedCreationStillOpensScreen()
{
    // An error in a creation handler is shown over the owner, the rest of the handler skipped, and the screen still opens.
    ModalWatcher watcher;
    QWidget owner;
    owner.show();
    ProbeScreen screen(&owner, true, [] { throw base::Error(QStringLiteral("chyba")); });
    QCOMPARE(watcher.texts(), QStringList{QStringLiteral("chyba")});
    QCOMPARE(watcher.boxes[0].owner, &owner);
    QVERIFY(!screen.createdToEnd);
    QVERIFY(screen.isVisible());
    QCOMPARE(screen.geometry(), QGuiApplication::primaryScreen()->geometry());
}

void TestPlatform::pictureByExtension_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");
    QTest::newRow("bmp") << QStringLiteral("img/bnext.bmp") << true;
    QTest::newRow("jpg") << QStringLiteral("obj/v01.jpg") << true;
    QTest::newRow("jpeg") << QStringLiteral("copy.jpeg") << true;
    QTest::newRow("upper-case JPG") << QStringLiteral("COPY.JPG") << true;
    QTest::newRow("JPEG named .bmp") << QStringLiteral("jpeg-inside.bmp") << false;
    QTest::newRow("BMP named .jpg") << QStringLiteral("bmp-inside.jpg") << false;
    QTest::newRow("other extension") << QStringLiteral("picture.png") << false;
    QTest::newRow("missing") << QStringLiteral("obj/none.jpg") << false;
    QTest::newRow("empty file") << QStringLiteral("empty.bmp") << false;
    QTest::newRow("FIFO") << QStringLiteral("fifo.jpg") << false;
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero.bmp") << false;
    QTest::newRow("folder") << QStringLiteral("folder.jpg") << false;
    QTest::newRow("RLE BMP claiming 5600 x 5600") << QStringLiteral("huge.bmp") << false;
    QTest::newRow("JPEG claiming 5700 x 5700") << QStringLiteral("huge.jpg") << false;
    QTest::newRow("JPEG claiming 3000 x 2000") << QStringLiteral("large.jpg") << true;
}

void TestPlatform::pictureByExtension()
{
    // The picture format follows the extension; a failed load raises the load error and keeps the previous picture.
    QFETCH(QString, file);
    QFETCH(bool, loads);
    QFile::copy(QStringLiteral("obj/v01.jpg"), QStringLiteral("copy.jpeg"));
    QFile::copy(QStringLiteral("obj/v01.jpg"), QStringLiteral("COPY.JPG"));
    QFile::copy(QStringLiteral("obj/v01.jpg"), QStringLiteral("jpeg-inside.bmp"));
    QFile::copy(QStringLiteral("img/bnext.bmp"), QStringLiteral("bmp-inside.jpg"));
    QFile::copy(QStringLiteral("img/bnext.bmp"), QStringLiteral("picture.png"));
    QFile(QStringLiteral("empty.bmp")).open(QIODevice::WriteOnly);
    if (!QFileInfo::exists(QStringLiteral("fifo.jpg")))
        QCOMPARE(::mkfifo("fifo.jpg", 0600), 0);
    QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("zero.bmp"));
    QDir().mkpath(QStringLiteral("folder.jpg"));
    writeHostileFile(QStringLiteral("huge.bmp"), testcontent::hugeRleBmp(5600, 5600));
    writeHostileFile(QStringLiteral("huge.jpg"), testcontent::claimedSizeJpeg(5700, 5700));
    writeHostileFile(QStringLiteral("large.jpg"), testcontent::claimedSizeJpeg(3000, 2000));

    QWidget parent;
    ImageControl image(&parent, {0, 0, 400, 300});
    image.loadPicture(QStringLiteral("img/point1.bmp"));
    try {
        image.loadPicture(file);
        QVERIFY(loads);
        QCOMPARE(image.pictureFile(), file);
        QVERIFY(!image.picture().isNull());
        // No more is decoded than the control shows.
        QVERIFY(image.picture().width() <= 400 && image.picture().height() <= 300);
    } catch (const base::Error &error) {
        QVERIFY(!loads);
        QCOMPARE(error.message(), content::pictureLoadMessage(file));
        QCOMPARE(image.pictureFile(), QStringLiteral("img/point1.bmp"));
        QCOMPARE(image.picture().size(), QSize(20, 40));
    }
}

void TestPlatform::pictureDrawnUnscaledAndClipped()
{
    // A picture is drawn at its own size from the corner: a larger one is cut off, a smaller one shows what lies beneath.
    QWidget parent;
    parent.resize(300, 300);
    auto *below = new Frame(&parent, {0, 0, 300, 300}, Qt::black, QColor(255, 153, 0));
    auto *small = new ImageControl(&parent, {10, 10, 100, 100});
    auto *big = new ImageControl(&parent, {150, 150, 100, 100});
    small->loadPicture(QStringLiteral("img/bnext.bmp")); // 65 x 65
    big->loadPicture(QStringLiteral("obj/v01.jpg"));     // 400 x 300
    Q_UNUSED(below);
    const QImage shot = parent.grab().toImage();
    QCOMPARE(shot.pixelColor(10 + 30, 10 + 30), QColor(0, 200, 200));
    QCOMPARE(shot.pixelColor(10 + 70, 10 + 30), QColor(255, 153, 0)); // beside the small picture
    QCOMPARE(shot.pixelColor(10 + 30, 10 + 70), QColor(255, 153, 0)); // below it
    QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::black));             // its corner mark: not centred
    QVERIFY(shot.pixelColor(150, 150).value() < 12);                 // the big one from its corner too
    QVERIFY(shot.pixelColor(249, 249) != QColor(255, 153, 0));
    QCOMPARE(shot.pixelColor(251, 251), QColor(255, 153, 0));         // cut off at the control's edge
    QCOMPARE(big->size(), QSize(100, 100));
}

void TestPlatform::coveredScreenPaintsItsPicturesAgain()
{
    // A screen covered by one it owns lets go of its decoded JPEGs meanwhile; uncovered, it paints as before.
    ProbeScreen owner(nullptr);
    auto *jpeg = new ImageControl(&owner, {10, 10, 100, 100});
    auto *bmp = new ImageControl(&owner, {150, 10, 100, 100});
    auto *whole = new ImageControl(&owner, {300, 10, 400, 300});
    jpeg->loadPicture(QStringLiteral("obj/v01.jpg")); // 400 x 300, cut to the control
    bmp->loadPicture(QStringLiteral("img/bnext.bmp"));
    whole->loadPicture(QStringLiteral("obj/v02.jpg"));
    const QImage before = owner.grab().toImage();

    QPointer<ProbeScreen> top = new ProbeScreen(&owner);
    QVERIFY(top->isVisible());
    QVERIFY(top->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!top);

    QCOMPARE(owner.grab().toImage(), before);
    QCOMPARE(jpeg->picture().size(), QSize(100, 100));
    QCOMPARE(whole->picture().size(), QSize(400, 300));
    QCOMPARE(jpeg->pictureFile(), QStringLiteral("obj/v01.jpg"));
}

void TestPlatform::pictureClicks()
{
    // A left click on an enabled picture clicks it; a disabled one keeps its look and ignores clicks.
    QWidget parent;
    parent.resize(200, 200);
    auto *image = new ImageControl(&parent, {0, 0, 100, 100});
    image->loadPicture(QStringLiteral("img/b50.bmp"));
    image->setHandPointer(true);
    image->setHint(QStringLiteral("Nápověda 50:50"));
    parent.show();
    QSignalSpy clicks(image, &ImageControl::clicked);
    QTest::mouseClick(image, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    QTest::mouseClick(image, Qt::RightButton);
    QCOMPARE(clicks.size(), 1);
    QTest::mousePress(image, Qt::LeftButton, {}, {10, 10});
    QTest::mouseRelease(image, Qt::LeftButton, {}, {150, 150}); // released elsewhere
    QCOMPARE(clicks.size(), 1);

    const QImage enabledLook = parent.grab().toImage();
    image->setEnabled(false);
    QCOMPARE(parent.grab().toImage(), enabledLook);
    QTest::mouseClick(image, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(image->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(image->toolTip(), QStringLiteral("Nápověda 50:50"));
}

void TestPlatform::labelAndFrameLook()
{
    // A label fills its background and cuts off text that does not fit; a frame is a 2 px outline in its pen colour.
    QWidget parent;
    parent.resize(400, 200);
    parent.setStyleSheet(QString());
    QPalette white;
    white.setColor(QPalette::Window, Qt::white);
    parent.setPalette(white);
    parent.setAutoFillBackground(true);
    auto *label = new Label(&parent, {10, 10, 60, 20}, QStringLiteral("Georgia"), 19, Label::Align::Left,
                            QStringLiteral("Zbývá kvartet: 20 a ještě mnohem delší text"));
    label->setBackground(QColor(0, 255, 0));
    auto *frame = new Frame(&parent, {100, 50, 204, 104});
    frame->setPenColor(QColor(255, 0, 0));
    const QImage shot = parent.grab().toImage();
    QCOMPARE(label->size(), QSize(60, 20));
    QCOMPARE(shot.pixelColor(69, 29), QColor(0, 255, 0)); // background to the corner
    QCOMPARE(shot.pixelColor(71, 15), QColor(Qt::white)); // nothing drawn past the edge
    bool ink = false;
    for (int x = 10; x < 70; ++x)
        ink |= shot.pixelColor(x, 20).value() < 100;
    QVERIFY(ink);
    for (const QPoint &p : {QPoint(100, 100), QPoint(101, 100), QPoint(302, 100), QPoint(303, 100),
                            QPoint(200, 50), QPoint(200, 51), QPoint(200, 152), QPoint(200, 153)})
        QCOMPARE(shot.pixelColor(p), QColor(255, 0, 0));
    QCOMPARE(shot.pixelColor(102, 100), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(99, 100), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(200, 100), QColor(Qt::white)); // no fill
}

void TestPlatform::unplayableSoundIsSilent()
{
    // A missing, broken or special sound file plays nothing, raises nothing,
    // blocks nothing and stops the sound that was playing.
    QFile broken(QStringLiteral("snd/broken.wav"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("RIFF....WAVEjunk");
    broken.close();
    QCOMPARE(::mkfifo("snd/fifo.wav", 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("snd/zero.wav")));
    for (const QString &file : {QStringLiteral("snd/none.wav"), QStringLiteral("snd/broken.wav"),
                                QStringLiteral("img/logo.bmp"), QStringLiteral("snd/fifo.wav"),
                                QStringLiteral("snd/zero.wav")}) {
        playSound(content::RightSound);
        playSound(file);
        QVERIFY(SoundPlayer::instance().currentFile().isEmpty());
        QCOMPARE(SoundPlayer::instance().lastRequested(), file);
    }
}

void TestPlatform::silentSoundServerHoldsNothingUp()
{
    // A sound server that takes the connection and never answers (a hung
    // desktop service): sounds are handed over and stay silent, and neither
    // starting, replacing nor stopping a sound waits for the server.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QLocalServer server;
    QVERIFY(server.listen(folder.filePath(QStringLiteral("native"))));
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(server.fullServerName()));
    const auto restore = qScopeGuard([&] {
        SoundPlayer::instance().stop();
        if (previous.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", previous);
    });

    // (A connection an earlier sound began, to no server, is dropped once it
    // has failed; the next sound then connects here.)
    bool connected = false;
    for (int i = 0; i < 100 && !connected; ++i) {
        playSound(content::RightSound);
        connected = server.waitForNewConnection(100);
    }
    QVERIFY(connected);
    std::unique_ptr<QLocalSocket> client(server.nextPendingConnection());
    QVERIFY(client);
    for (int i = 0; i < 5; ++i) {
        playSound(content::WrongSound);
        playSound(content::RightSound);
    }
    QCOMPARE(SoundPlayer::instance().currentFile(), content::RightSound);
    SoundPlayer::instance().stop();
    QVERIFY(SoundPlayer::instance().currentFile().isEmpty());
    // The program's side said what it is and waits for the answer.
    QTRY_VERIFY(client->bytesAvailable() > 0);
}

void TestPlatform::yesNoQuestion_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<Answer>("expected");
    QTest::newRow("Enter") << QStringLiteral("Return") << Answer::Yes;
    QTest::newRow("keypad Enter") << QStringLiteral("Enter") << Answer::Yes;
    QTest::newRow("Esc") << QStringLiteral("Escape") << Answer::No;
    QTest::newRow("access letter A") << QStringLiteral("A") << Answer::Yes;
    QTest::newRow("access letter N") << QStringLiteral("N") << Answer::No;
    QTest::newRow("click Ne") << QStringLiteral("click Ne") << Answer::No;
    QTest::newRow("close box") << QStringLiteral("close") << Answer::Closed;
}

void TestPlatform::yesNoQuestion()
{
    // The exit question: "Dotaz", question icon, "Ano" default and focused, "Ne" on Esc; the close box gives cancel.
    QFETCH(QString, answer);
    QFETCH(Answer, expected);
    QString yesText, noText;
    bool yesDefault = false, yesFocused = false;
    ModalWatcher watcher([&](QMessageBox *box) {
        auto *yes = qobject_cast<QPushButton *>(box->button(QMessageBox::Yes));
        auto *no = qobject_cast<QPushButton *>(box->button(QMessageBox::No));
        yesText = yes->text();
        noText = no->text();
        yesDefault = yes->isDefault() && !no->isDefault();
        yesFocused = box->focusWidget() == yes;
        const QMap<QString, Qt::Key> keys = {{QStringLiteral("Return"), Qt::Key_Return},
                                             {QStringLiteral("Enter"), Qt::Key_Enter},
                                             {QStringLiteral("Escape"), Qt::Key_Escape},
                                             {QStringLiteral("A"), Qt::Key_A},
                                             {QStringLiteral("N"), Qt::Key_N}};
        if (answer == u"close")
            box->close();
        else if (answer == u"click Ne")
            QTest::mouseClick(no, Qt::LeftButton);
        else
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, keys.value(answer));
    });
    const Answer result = askYesNo(nullptr, QStringLiteral("Dotaz"), QStringLiteral("Ukončit program?"));
    QCOMPARE(result, expected);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes[0].title, QStringLiteral("Dotaz"));
    QCOMPARE(watcher.boxes[0].text, QStringLiteral("Ukončit program?"));
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Question);
    QCOMPARE(yesText, QStringLiteral("&Ano"));
    QCOMPARE(noText, QStringLiteral("&Ne"));
    QVERIFY(yesDefault);
    QVERIFY(yesFocused);
}

void TestPlatform::openDocumentHandsOverAbsoluteFileUrl()
{
    // A document is handed to the desktop as the file URL of its absolute path, missing or not, without waiting.
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    OpenDocument(content::HelpPage);
    OpenDocument(QStringLiteral("help/none.htm"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(recorder.urls.size(), 2);
    QCOMPARE(recorder.urls[0], QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("help/help.htm"))));
    QCOMPARE(recorder.urls[1].toLocalFile(), QDir::current().absoluteFilePath(QStringLiteral("help/none.htm")));
}

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A help folder of pages linking to each other, a subfolder, the outside
// and the web; "long" scrolls.
QString writePages(const QString &root)
{
    const auto write = [&](const QString &name, const QString &title, const QString &body) {
        return writeFile(root + u'/' + name,
                         formats::codepage::encodeForHtml(QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>\r\n")
                                                            .arg(title, body)));
    };
    QDir(root).mkpath(QStringLiteral("pages/sub"));
    QString filler;
    for (int i = 0; i < 200; ++i)
        filler += QStringLiteral("<p>Řádek %1 nápovědy, šťastný Žďár.</p>").arg(i);
    bool ok = write(QStringLiteral("pages/a.htm"), QStringLiteral("Stránka A"),
                    QStringLiteral("<p><a href=\"b.htm\">dál na B</a> <a href=\"sub/c.htm\">do C</a> "
                                   "<a href=\"#konec\">na konec</a> <a href=\"../outside.htm\">ven</a> "
                                   "<a href=\"https://example.org/mapy\">na web</a> <a href=\"b.txt\">text</a></p>")
                        + filler + QStringLiteral("<p><a name=\"konec\"></a>Konec.</p>"));
    ok &= write(QStringLiteral("pages/b.htm"), QStringLiteral("Stránka B"), QStringLiteral("<p>Tady je B.</p>"));
    ok &= write(QStringLiteral("pages/sub/c.htm"), QStringLiteral("Stránka C"), QStringLiteral("<p>Tady je C.</p>"));
    ok &= write(QStringLiteral("outside.htm"), QStringLiteral("Venku"), QStringLiteral("<p>Venku.</p>"));
    ok &= writeFile(root + QStringLiteral("/pages/b.txt"), "text");
    return ok ? root + QStringLiteral("/pages/a.htm") : QString();
}

// Clicks the link whose text is `text` in the page window's viewer.
void clickLink(PageWindow &window, const QString &text)
{
    QTextCursor found = window.pageViewer->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    found.setPosition(found.selectionStart() + 1);
    window.pageViewer->ensureCursorVisible();
    const QPoint at = window.pageViewer->cursorRect(found).center();
    QTest::mouseClick(window.pageViewer->viewport(), Qt::LeftButton, {}, at);
}

PageWindow *pageWindowOf(QWidget &owner)
{
    return owner.findChild<PageWindow *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void TestPlatform::openPageFallsBackToOwnWindow()
{
    // A page the desktop opens stays with the desktop; one it cannot open shows in the program's own window, once.
    ProbeScreen owner(nullptr);
    UrlRecorder desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    OpenPage(&owner, content(), content::HelpPage);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath(content::HelpPage))});
    QVERIFY(!pageWindowOf(owner));

    // The offscreen platform has no desktop to hand the page to.
    ModalWatcher boxes;
    OpenPage(&owner, content(), content::HelpPage);
    QPointer<PageWindow> window = pageWindowOf(owner);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window->page()->size(), QSize(1024, 768));
    QCOMPARE(window->titleLabel->text(), QStringLiteral("Nápověda"));
    QVERIFY(window->pageViewer->toPlainText().contains(QStringLiteral("Nápověda ke hře.")));
    QCOMPARE(window->closeButton->pictureFile(), content::CloseButton);
    QCOMPARE(window->closeButton->toolTip(), QStringLiteral("Zavřít (Esc)"));
    QCOMPARE(window->pageViewer->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // The viewer lies in its frame, on the window's page.
    const auto inWindow = [&](const QWidget *widget) {
        return QRect(widget->mapTo(window.data(), QPoint()), widget->size());
    };
    QCOMPARE(inWindow(window->pageFrame).adjusted(2, 2, -2, -2), inWindow(window->pageViewer));
    QCOMPARE(inWindow(window->pageFrame).topLeft(), window->page()->pos() + QPoint(30, 81));
    QVERIFY(boxes.boxes.isEmpty());

    // Asked again, the window already open shows the page.
    OpenPage(&owner, content(), content::InfoPage);
    QCOMPARE(owner.findChildren<PageWindow *>().size(), 1);
    QCOMPARE(window->pageViewer->document()->baseUrl(), QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("help/"))));

    // A page that cannot be read gives the error box and no window.
    ProbeScreen other(nullptr);
    OpenPage(&other, content(), QStringLiteral("help/none.htm"));
    QVERIFY(!pageWindowOf(other));
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("help/none.htm")), qPrintable(boxes.boxes[0].text));
}

void TestPlatform::pageWindowLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("title");        // of the page shown after the click
    QTest::addColumn<QString>("handedOver");   // the URL the desktop got, relative to the temporary root
    QTest::newRow("next page of the folder") << "dál na B" << "Stránka B" << "";
    QTest::newRow("page of a subfolder") << "do C" << "Stránka C" << "";
    QTest::newRow("anchor on the page") << "na konec" << "Stránka A" << "";
    QTest::newRow("page outside the folder") << "ven" << "Stránka A" << "outside.htm";
    QTest::newRow("web") << "na web" << "Stránka A" << "https://example.org/mapy";
    QTest::newRow("no page") << "text" << "Stránka A" << "pages/b.txt";
}

void TestPlatform::pageWindowLinks()
{
    // Links to pages of the help folder open in the window; anchors scroll; everything else goes to the desktop.
    QFETCH(QString, link);
    QFETCH(QString, title);
    QFETCH(QString, handedOver);
    QTemporaryDir root;
    const QString first = writePages(root.path());
    QVERIFY(!first.isEmpty());
    ProbeScreen owner(nullptr);
    PageWindow window(&owner, first, content());
    QVERIFY(window.isVisible());
    QCOMPARE(window.titleLabel->text(), QStringLiteral("Stránka A"));
    QVERIFY(window.pageViewer->verticalScrollBar()->isVisible());
    QCOMPARE(window.pageViewer->verticalScrollBar()->value(), 0);

    UrlRecorder desktop;
    for (const char *scheme : {"file", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "open");
    ModalWatcher boxes;
    clickLink(window, link);
    for (const char *scheme : {"file", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));

    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(window.titleLabel->text(), title);
    if (handedOver.isEmpty()) {
        QCOMPARE(desktop.urls, QList<QUrl>());
    } else {
        const QUrl expected = handedOver.startsWith(u"https:") ? QUrl(handedOver)
                                                               : QUrl::fromLocalFile(root.filePath(handedOver));
        QCOMPARE(desktop.urls, QList<QUrl>{expected});
    }
    if (link == u"na konec")
        QVERIFY(window.pageViewer->verticalScrollBar()->value() > 0);
    if (title == u"Stránka B")
        QVERIFY(window.pageViewer->toPlainText().contains(QStringLiteral("Tady je B.")));
}

void TestPlatform::pageWindowClosesByButtonOrEsc()
{
    // The close button and Esc close the page window and leave the screen beneath as it was.
    ProbeScreen owner(nullptr);
    for (const bool byEsc : {false, true}) {
        QPointer<PageWindow> window = new PageWindow(&owner, content::HelpPage, content());
        QVERIFY(window->isVisible());
        if (byEsc)
            QTest::keyClick(window->pageViewer, Qt::Key_Escape);
        else
            QTest::mouseClick(window->closeButton, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QVERIFY(owner.isVisible());
        QCOMPARE(owner.closeHandlerRuns, 0);
    }
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
