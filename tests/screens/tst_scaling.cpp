// The scale of the screens: chosen to fit the monitor, or set by hand, and
// applied as Qt's own scale factor above 1 and as the pages' scale below 1,
// so a screen keeps its 1024 x 768 layout.
#include "widgets/Application.h"
#include "widgets/Screen.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

using namespace mapovnik;

class TestScaling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fittingScaleFillsWithoutCutting_data();
    void fittingScaleFillsWithoutCutting();
    void parseScale_data();
    void parseScale();
    void handSetScaleWinsOverDesktopScaling();
    void handSetScaleBelowOneIsThePages_data();
    void handSetScaleBelowOneIsThePages();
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

void TestScaling::fittingScaleFillsWithoutCutting_data()
{
    QTest::addColumn<QSize>("monitor");
    QTest::addColumn<double>("scale");
    QTest::newRow("1024x768") << QSize(1024, 768) << 1.0;
    QTest::newRow("1366x768 laptop") << QSize(1366, 768) << 1.0;
    QTest::newRow("800x600") << QSize(800, 600) << 0.78125;
    QTest::newRow("1024x600 netbook") << QSize(1024, 600) << 0.78125;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 1.40625;
    QTest::newRow("3840x2160") << QSize(3840, 2160) << 2.8125;
    QTest::newRow("1280x1024 upright") << QSize(1280, 1024) << 1.25;
    QTest::newRow("no monitor") << QSize() << 1.0;
}

void TestScaling::fittingScaleFillsWithoutCutting()
{
    QFETCH(QSize, monitor);
    QFETCH(double, scale);
    QCOMPARE(fittingScale(monitor), scale);
    if (!monitor.isEmpty()) {
        // The scaled screen is inside the monitor and touches two of its edges.
        QVERIFY(ScreenWidth * scale <= monitor.width() && ScreenHeight * scale <= monitor.height());
        QVERIFY(ScreenWidth * scale == monitor.width() || ScreenHeight * scale == monitor.height());
    }
}

void TestScaling::parseScale_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("scale");
    QTest::newRow("one") << QByteArray("1") << 1.0;
    QTest::newRow("fraction") << QByteArray(" 1.5 ") << 1.5;
    QTest::newRow("below one") << QByteArray("0.75") << 0.75;
    QTest::newRow("zero") << QByteArray("0") << 0.0;
    QTest::newRow("negative") << QByteArray("-2") << 0.0;
    QTest::newRow("word") << QByteArray("big") << 0.0;
    QTest::newRow("empty") << QByteArray() << 0.0;
    QTest::newRow("infinite") << QByteArray("inf") << 0.0;
    QTest::newRow("not a number") << QByteArray("nan") << 0.0;
}

void TestScaling::parseScale()
{
    QFETCH(QByteArray, text);
    QFETCH(double, scale);
    QCOMPARE(mapovnik::parseScale(text), scale);
}

void TestScaling::handSetScaleWinsOverDesktopScaling()
{
    // MAPOVNIK_SCALE=1.5 with the desktop asking for 2 (QT_SCALE_FACTOR) and
    // 3 (per screen): the screen is drawn at 1.5 alone, its layout still
    // 1024 x 768.
    PlainScreen screen;
    QVERIFY(screen.windowHandle());
    QCOMPARE(screen.page()->size(), QSize(1024, 768));
    QCOMPARE(screen.devicePixelRatioF(), 1.5);
    QCOMPARE(screen.page()->grab().size(), QSize(1536, 1152));
    // Programs started from this one get the desktop's own variables back.
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    QCOMPARE(qgetenv("QT_SCREEN_SCALE_FACTORS"), QByteArray("3"));
    QVERIFY(!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"));
}

void TestScaling::handSetScaleBelowOneIsThePages_data()
{
    QTest::addColumn<QByteArray>("mapovnikScale");
    QTest::addColumn<QByteArray>("qtScale");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("qtFactor");
    QTest::addColumn<double>("page");
    QTest::newRow("MAPOVNIK_SCALE 0.5") << QByteArray("0.5") << QByteArray() << 0.5 << 1.0 << 0.5;
    QTest::newRow("QT_SCALE_FACTOR 0.8") << QByteArray() << QByteArray("0.8") << 0.8 << 1.0 << 0.8;
    QTest::newRow("MAPOVNIK_SCALE 0.999 over QT_SCALE_FACTOR 3") << QByteArray("0.999") << QByteArray("3") << 0.999
                                                                 << 1.0 << 0.999;
    QTest::newRow("MAPOVNIK_SCALE 2") << QByteArray("2") << QByteArray() << 2.0 << 2.0 << 1.0;
}

void TestScaling::handSetScaleBelowOneIsThePages()
{
    // Qt 6.4 cannot draw a window below a factor of 1: a scale below 1 set
    // by hand is the screens' page scale, and Qt's factor stays 1. (Only the
    // environment is read: no monitor is asked when a scale is set.)
    QFETCH(QByteArray, mapovnikScale);
    QFETCH(QByteArray, qtScale);
    const QByteArray savedMapovnik = qgetenv("MAPOVNIK_SCALE");
    const QByteArray savedQt = qgetenv("QT_SCALE_FACTOR");
    const auto restore = qScopeGuard([&] {
        qputenv("MAPOVNIK_SCALE", savedMapovnik);
        qputenv("QT_SCALE_FACTOR", savedQt);
    });
    const auto set = [](const char *name, const QByteArray &value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("MAPOVNIK_SCALE", mapovnikScale);
    set("QT_SCALE_FACTOR", qtScale);
    int argc = 1;
    char name[] = "mapovnik";
    char *argv[] = {name, nullptr};
    QFETCH(double, scale);
    QFETCH(double, qtFactor);
    QFETCH(double, page);
    const auto pageBack = qScopeGuard([] { setPageScale(1); });
    QCOMPARE(prepareDisplayScaling(argc, argv), scale);
    // The factor Qt is handed, and the pages'.
    QCOMPARE(qgetenv("QT_SCALE_FACTOR").toDouble(), qtFactor);
    QCOMPARE(pageScale(), page);
}

int main(int argc, char *argv[])
{
    // What a desktop set to 200 % (or a user's environment) would hand the
    // program, and a scale set by hand.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("QT_SCREEN_SCALE_FACTORS", "3");
    qputenv("MAPOVNIK_SCALE", "1.5");
    if (prepareDisplayScaling(argc, argv) != 1.5)
        return 1;
    QApplication app(argc, argv);
    setUpApplication();
    TestScaling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaling.moc"
