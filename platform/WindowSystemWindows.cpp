// The window system on Windows. The backdrop paints itself, and the screens,
// owned by the backdrop, get no task-bar button of their own from Windows
// itself: both behave as Qt makes them. The monitor under the pointer is
// asked of Windows before Qt starts.
#include "platform/WindowSystem.h"

#include <windows.h>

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
    POINT pointer{};
    if (!::GetCursorPos(&pointer))
        pointer = POINT{0, 0};
    const HMONITOR monitor = ::MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!monitor || !::GetMonitorInfoW(monitor, &info))
        return {};
    // Before Qt makes the program aware of the monitors' resolutions,
    // Windows may report a scaled monitor smaller than it is; its display
    // mode gives its pixels.
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (::EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) && mode.dmPelsWidth > 0
        && mode.dmPelsHeight > 0)
        return QSize(int(mode.dmPelsWidth), int(mode.dmPelsHeight));
    return QSize(int(info.rcMonitor.right - info.rcMonitor.left), int(info.rcMonitor.bottom - info.rcMonitor.top));
}

bool displayAvailable()
{
    // A Windows desktop always has one.
    return true;
}

} // namespace mapovnik
