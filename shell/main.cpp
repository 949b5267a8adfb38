#include "platform/Termination.h"
#include "platform/WindowSystem.h"
#include "shell/Backdrop.h"
#include "shell/IntroScreen.h"
#include "shell/Screens.h"
#include "widgets/Application.h"

#include <QApplication>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Qt's own message for a missing display is a cryptic abort; say plainly
// what is wrong before it comes to that.
const char *const StartHint = "Start it from a desktop session, or on a virtual display with tools/play.sh.\n";

const char *const Usage =
    "Usage: mapovnik [DECK]\n"
    "Mapovník, a picture quiz played as a quartet card game.\n"
    "\n"
    "DECK is a deck to play: a deck file (.kvarteto) or a content folder\n"
    "holding obj/data.csv. Without it the game plays the deck it came with.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n";

// While the application object connects to the display, a fatal message
// from Qt means there is no display to be had (set but unreachable, or a
// platform that does not exist): Qt would abort with its advice to
// reinstall. Say plainly what is wrong and end with status 2 instead.
void displayFailure(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    std::fprintf(stderr, "mapovnik: no graphical display here (cannot open the display%s%s%s%s).\n",
                 display.isEmpty() ? "" : " DISPLAY=", display.constData(),
                 platform.isEmpty() ? "" : " with QT_QPA_PLATFORM=", platform.constData());
    std::fputs(StartHint, stderr);
    std::fflush(stderr);
    std::_Exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    // The version and the help need no display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("mapovnik " MAPOVNIK_VERSION);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (!mapovnik::displayAvailable()) {
        std::fputs("mapovnik: no graphical display here (neither DISPLAY nor WAYLAND_DISPLAY is set).\n", stderr);
        std::fputs(StartHint, stderr);
        return 2;
    }

    const QtMessageHandler previous = qInstallMessageHandler(displayFailure);
    mapovnik::prepareDisplayScaling(argc, argv);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    mapovnik::setUpApplication();
    mapovnik::quitOnTerminationRequest();

    // What is left once Qt took its own options: at most the deck. "--"
    // ends the options, for a deck whose name begins with "-".
    QStringList arguments = app.arguments().mid(1);
    const bool optionsEnded = !arguments.isEmpty() && arguments.first() == QStringLiteral("--");
    if (optionsEnded)
        arguments.removeFirst();
    if (arguments.size() > 1 || (!optionsEnded && !arguments.isEmpty() && arguments.first().startsWith(u'-'))) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const QString deck = arguments.isEmpty() ? QString() : arguments.first();

    // Logging off asks the same exit question as the intro's close button;
    // "Ne" asks the session not to end.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager &manager) {
        if (!mapovnik::currentIntroScreen || !manager.allowsInteraction())
            return;
        const bool mayEnd = mapovnik::currentIntroScreen->sessionMayEnd();
        manager.release();
        if (!mayEnd)
            manager.cancel();
    });

    // Records of earlier games that the results folder did not get yet.
    mapovnik::deliverWaitingRecords();

    const auto backdrop = std::make_unique<mapovnik::Backdrop>(deck);
    backdrop->show();
    return app.exec();
}
