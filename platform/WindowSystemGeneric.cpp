// Where the program has no way to ask the window system for more than Qt
// offers: every window behaves as Qt makes it.
#include "platform/WindowSystem.h"

namespace mapovnik {

bool paintBackgroundByWindowSystem(QWidget &, quint32)
{
    return false;
}

bool skipTaskBar(QWidget &)
{
    return false;
}

QSize monitorUnderPointer(const QByteArray &)
{
    return {};
}

bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace mapovnik
