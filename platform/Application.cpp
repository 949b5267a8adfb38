#include "platform/Application.h"

#include "content/Fonts.h"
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

// The icon built into the program, one PNG per size. Each is read as the
// PNG it is: left to guess the format from the contents, Qt would load every
// picture plug-in there is (TIFF, WebP, MNG, ...) to ask each one first.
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
    QGuiApplication::setWindowIcon(QIcon::hasThemeIcon(themeIcon) ? QIcon::fromTheme(themeIcon)
                                                                  : builtInIcon());
    // Only the main form's close ends the program; Qt's own ending on the
    // last window closed would first close every screen, running their
    // close queries and handlers.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    installFonts();
}

} // namespace mapovnik
