#include "platform/Application.h"

#include "content/Fonts.h"
#include "content/Translations.h"
#include "platform/ErrorGuard.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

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

void prepareDisplayScaling()
{
    // The screens are laid out in device pixels. A scale factor of the
    // desktop or of the environment would stretch them and blur their
    // pictures, so scaling is off for this program.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

void installFonts()
{
    content::installBundledFonts();
}

void setUpApplication()
{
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
