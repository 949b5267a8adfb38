// The window system on X11, asked through libxcb on Qt's own connection. On
// another Qt platform (Wayland, offscreen) nothing is asked.
#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace mapovnik {

namespace {

// Qt's connection to the X server, or null when the program is not on X11.
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != u"xcb")
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

bool paintBackgroundByWindowSystem(QWidget &window, quint32 pixel)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    // The X server paints the window's background pixel on every exposure.
    const uint32_t background = pixel;
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window.winId()), XCB_CW_BACK_PIXEL,
                                 &background);
    xcb_flush(connection);
    window.setUpdatesEnabled(false);
    return true;
}

bool skipTaskBar(QWidget &window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    const auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    };
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const xcb_atom_t skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return false;
    // Qt keeps window states it did not set itself when it maps the window.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()), state,
                        XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
    return true;
}

} // namespace mapovnik
