// A desktop scale factor does not stretch the screens: one layout pixel is
// one screen pixel.
#include "platform/Application.h"
#include "platform/Screen.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

using namespace mapovnik;

class TestScaling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screensIgnoreDesktopScaling();
};

namespace {

class PlainScreen : public Screen
{
public:
    PlainScreen()
        : Screen(nullptr, QStringLiteral("Plain"))
    {
        finishCreation([] {});
    }
};

} // namespace

void TestScaling::screensIgnoreDesktopScaling()
{
    // With the desktop asking for 2x and 1.5x scaling a screen still covers 1024 x 768 device pixels.
    PlainScreen screen;
    QVERIFY(screen.windowHandle());
    QCOMPARE(screen.devicePixelRatioF(), 1.0);
    QCOMPARE(screen.windowHandle()->devicePixelRatio(), 1.0);
    QCOMPARE(screen.grab().size(), QSize(1024, 768));
}

int main(int argc, char *argv[])
{
    // What a desktop set to 200 % (or a user's environment) would hand the program.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("QT_SCREEN_SCALE_FACTORS", "1.5");
    prepareDisplayScaling();
    QApplication app(argc, argv);
    setUpApplication();
    TestScaling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaling.moc"
