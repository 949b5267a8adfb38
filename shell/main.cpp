#include "platform/Application.h"
#include "shell/FBg.h"
#include "shell/FUvod.h"
#include "shell/Screens.h"

#include <QApplication>
#include <QSessionManager>

#include <cstdio>
#include <memory>

namespace {

// Qt's own message for a missing display is a cryptic abort; say plainly
// what is wrong before it comes to that.
bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char *argv[])
{
    if (!haveDisplay()) {
        std::fputs("mapovnik: no graphical display here (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Start it from a desktop session, or on a virtual display with tools/play.sh.\n",
                   stderr);
        return 2;
    }

    mapovnik::prepareDisplayScaling();
    QApplication app(argc, argv);
    mapovnik::setUpApplication();

    // Logging off asks the same exit question as the intro's close button;
    // "Ne" asks the session not to end.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager &manager) {
        if (!mapovnik::FormUvod || !manager.allowsInteraction())
            return;
        const bool mayEnd = mapovnik::FormUvod->sessionMayEnd();
        manager.release();
        if (!mayEnd)
            manager.cancel();
    });

    const auto backdrop = std::make_unique<mapovnik::TFormBg>();
    backdrop->show();
    return app.exec();
}
