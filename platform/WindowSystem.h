#pragma once

#include <QSize>
#include <QtGlobal>

class QWidget;

// What the program asks of the window system beyond what Qt offers, one
// implementation per window system the program is built for
// (WindowSystemX11.cpp: X11 through libxcb; WindowSystemWindows.cpp;
// WindowSystemGeneric.cpp: none).
// Each returns false and changes nothing where the window system cannot do
// it; the window then behaves as Qt makes it.
namespace mapovnik {

// Has the window system paint the background of the top-level `window` in
// `pixel` on every exposure, and stops the widget painting; the widget keeps
// no client-side image of its size. Elsewhere the widget paints its palette
// as any widget does.
// Works around a Qt behaviour: README.md, "Qt behaviours we work around".
bool paintBackgroundByWindowSystem(QWidget &window, quint32 pixel);

// Keeps the top-level `window` out of the task bar. Called before the window
// is first shown.
// Works around a Qt behaviour: README.md, "Qt behaviours we work around".
bool skipTaskBar(QWidget &window);

// The size in pixels of the monitor under the mouse pointer (the primary
// one when the pointer is on none), asked before any application object
// exists of the display Qt will use: `display` (Qt's -display option) when
// not empty, otherwise the one the environment names. A connection of its
// own, a few requests, closed again. An empty size where this window system
// cannot tell or the display cannot be reached.
QSize monitorUnderPointer(const QByteArray &display);

// Whether a graphical display may be had: on X11 and Wayland, whether the
// environment names one (DISPLAY, WAYLAND_DISPLAY, or a Qt platform set by
// hand); on Windows, always.
bool displayAvailable();

} // namespace mapovnik
