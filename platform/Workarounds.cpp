/*
 * Sends two window requests to the X server through libxcb, on the connection Qt already holds.
 * Each function looks for that connection first and returns false with the window untouched when
 * there is none; a build without MAPOVNIK_HAVE_XCB leaves only that false path. xcb buffers what
 * it is given, so both end with a flush.
 */
#include "platform/Workarounds.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>

#ifdef MAPOVNIK_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace mapovnik::workaround {

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == u"xcb";
}

} // namespace

bool paintBackgroundByXServer(QWidget &window, quint32 pixel)
{
#ifdef MAPOVNIK_HAVE_XCB
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!onX11() || !x11 || !x11->connection())
        return false;
    const uint32_t background = pixel;
    // winId() creates the native window if there is none yet, so this also works before the first
    // show.
    xcb_change_window_attributes(x11->connection(), static_cast<xcb_window_t>(window.winId()),
                                 XCB_CW_BACK_PIXEL, &background);
    xcb_flush(x11->connection());
    // Left enabled, the widget would paint over the server's background.
    window.setUpdatesEnabled(false);
    return true;
#else
    Q_UNUSED(window)
    Q_UNUSED(pixel)
    return false;
#endif
}

bool skipTaskBar(QWidget &window)
{
#ifdef MAPOVNIK_HAVE_XCB
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!onX11() || !x11 || !x11->connection())
        return false;
    xcb_connection_t *connection = x11->connection();
    const auto atom = [connection](const char *name) {
        // Waits for the server's answer, one round trip per name. The 0 has an unknown atom
        // created, so XCB_ATOM_NONE here means a failed request.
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
    // Append leaves states already in the property in place.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()), state,
                        XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(window)
    return false;
#endif
}

} // namespace mapovnik::workaround
