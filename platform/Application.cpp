#include "platform/Application.h"

#include "content/Fonts.h"
#include "platform/ErrorGuard.h"

#include <QApplication>
#include <QGuiApplication>

namespace mapovnik {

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
    QGuiApplication::setDesktopFileName(QStringLiteral("mapovnik"));
    // Only the main form's close ends the program; Qt's own ending on the
    // last window closed would first close every screen, running their
    // close queries and handlers.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    installFonts();
}

} // namespace mapovnik
