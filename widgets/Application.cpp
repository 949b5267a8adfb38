#include "widgets/Application.h"

#include "content/Fonts.h"
#include "content/Translations.h"
#include "widgets/ErrorGuard.h"

#include "widgets/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace mapovnik {

namespace {

// The sizes a window's icon comes in. Each size is handed to the window
// system as an image the program keeps for as long as it runs; the larger
// ones (a quarter of a megabyte at 256 pixels) are left to the icon theme,
// which desktops take for menus, docks and task switchers by the menu entry
// the windows name.
constexpr int WindowIconSizes[] = {16, 22, 24, 32, 48, 64};

// The theme's icon in the window icon sizes.
QIcon windowIcon(const QIcon &themed)
{
    QIcon icon;
    for (int size : WindowIconSizes) {
        const QPixmap pixmap = themed.pixmap(QSize(size, size));
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

// The icon built into the program, one PNG per window icon size (the build
// puts in those only). Each is read as the PNG it is: left to guess the
// format from the contents, Qt would load every picture plug-in there is
// (TIFF, WebP, MNG, ...) to ask each one first.
QIcon builtInIcon()
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    // (No name filter: a wildcard would bring in the regular expression
    // engine for nothing; the folder holds the PNGs only.)
    for (const QString &name : folder.entryList(QDir::Files)) {
        QImageReader reader(folder.filePath(name), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

double fittingScale(QSize monitor)
{
    if (monitor.isEmpty())
        return 1.0;
    // Not below 1: Qt 6.4's painter takes a paint device's pixel ratio below
    // 1 as 1 (its device transform stays unscaled), while the window, its
    // backing store and the clip of each widget are scaled. Every widget of a
    // screen would be drawn at its unscaled size and place and cut off by its
    // scaled rectangle, Qt's own widgets as much as ours. A smaller monitor
    // shows the screens at 1 from its top-left corner instead.
    return std::max(1.0, std::min(double(monitor.width()) / ScreenWidth, double(monitor.height()) / ScreenHeight));
}

double parseScale(const QByteArray &text)
{
    bool ok = false;
    const double scale = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(scale) && scale > 0 ? scale : 0.0;
}

namespace {

// The display variables the scale is handed to Qt in, and what they held
// before, put back once the application object has read them so programs
// started from this one (the help page's viewer) get the desktop's own.
constexpr const char *ScalingVariables[] = {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR",
                                            "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"};
std::optional<std::vector<std::optional<QByteArray>>> savedScalingVariables;

// The monitor under the mouse pointer, in pixels, asked of the display with
// Qt's scaling off; an empty size where the display is not X11 or has no
// monitor.
QSize pointerMonitorSize(int &argc, char **argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    const QGuiApplication probe(argc, argv);
    if (QGuiApplication::platformName() != u"xcb")
        return {};
    const QScreen *monitor = QGuiApplication::screenAt(QCursor::pos());
    if (!monitor)
        monitor = QGuiApplication::primaryScreen();
    return monitor ? monitor->geometry().size() : QSize();
}

} // namespace

double prepareDisplayScaling(int &argc, char **argv)
{
    std::vector<std::optional<QByteArray>> saved;
    for (const char *name : ScalingVariables)
        saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    savedScalingVariables = saved;

    double scale = 0;
    if (qEnvironmentVariableIsSet("MAPOVNIK_SCALE")) {
        scale = parseScale(qgetenv("MAPOVNIK_SCALE"));
        if (scale == 0)
            std::fprintf(stderr, "mapovnik: MAPOVNIK_SCALE=%s is no positive number; the scale is chosen by the screen.\n",
                         qgetenv("MAPOVNIK_SCALE").constData());
    }
    if (scale == 0 && qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        scale = parseScale(qgetenv("QT_SCALE_FACTOR"));
    if (scale == 0)
        scale = fittingScale(pointerMonitorSize(argc, argv));

    // One factor for the whole program: Qt's per-screen factors and the
    // desktop's font resolution would change it from monitor to monitor.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'g', 10));
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    // A factor such as 1.40625 is kept as it is, not rounded to 1.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    return scale;
}

void installFonts()
{
    content::installBundledFonts();
}

void setUpApplication()
{
    if (savedScalingVariables) {
        for (std::size_t i = 0; i < std::size(ScalingVariables); ++i) {
            if (const auto &value = (*savedScalingVariables)[i])
                qputenv(ScalingVariables[i], *value);
            else
                qunsetenv(ScalingVariables[i]);
        }
        savedScalingVariables.reset();
    }
    // The title names the application (task bar, message boxes). It is not
    // set as the display name, which Qt would append to every window title.
    QGuiApplication::setApplicationName(QString::fromUtf16(ApplicationTitle));
    // The installed menu entry (packaging/), so desktops match the windows
    // to it. The icon theme's icon, or the same icon built into the program
    // where there is no theme.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.mapovnik.Mapovnik"));
    const QString themeIcon = QStringLiteral("mapovnik");
    QGuiApplication::setWindowIcon(QIcon::hasThemeIcon(themeIcon) ? windowIcon(QIcon::fromTheme(themeIcon))
                                                                  : builtInIcon());
    // Only the main form's close ends the program; Qt's own ending on the
    // last window closed would first close every screen, running their
    // close queries and handlers.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    installFonts();
    content::installQtTranslations();
}

} // namespace mapovnik
