// The window system on X11, asked through libxcb on Qt's own connection. On
// another Qt platform (Wayland, offscreen) nothing is asked.
#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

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
    // winId() makes Qt create the native window if there is none yet, so this also works on a
    // widget that was never shown.
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window.winId()), XCB_CW_BACK_PIXEL,
                                 &background);
    // libxcb only queues a request that has no reply; the flush sends it now instead of whenever
    // this connection is next written to.
    xcb_flush(connection);
    // Turned off only after the server has been given the pixel, so on the early return above the
    // widget goes on painting itself.
    window.setUpdatesEnabled(false);
    return true;
}

bool skipTaskBar(QWidget &window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    // Each lookup waits for the server's answer. The 0 lets the server create a missing atom, so
    // XCB_ATOM_NONE here stands for a failed request. The reply is malloc'ed by libxcb and has to
    // be freed by its receiver.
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

namespace {

// libxcb replies come from malloc, so they need free(), not delete; the smart pointer does it on
// every return path of monitorUnderPointer().
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

struct Disconnect
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

} // namespace

// Narrows down in steps: first the X screen, then its monitors. A failure before the screen is
// known gives an empty size, a failure after that the size of the whole screen.
QSize monitorUnderPointer(const QByteArray &display)
{
    // Only where Qt itself will be on X11.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((display.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        || (!platform.isEmpty() && !platform.startsWith("xcb")))
        return {};
    int screenNumber = 0;
    // xcb_connect() returns an object even when it fails, so the error is asked for separately and
    // the object is still disconnected. It also fills screenNumber from the display name: ":0.1"
    // gives 1.
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber));
    if (xcb_connection_has_error(connection.get()))
        return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    // Screen 1 takes one step from the first root; rem falls to 0 when the server has fewer
    // screens than that.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return {};
    const xcb_screen_t *screen = screens.data;
    const QSize whole(screen->width_in_pixels, screen->height_in_pixels);

    // The monitors as RandR 1.5 lists them, which are the screens Qt makes.
    const ReplyPointer<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection.get(), xcb_query_pointer(connection.get(), screen->root), nullptr));
    const ReplyPointer<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        connection.get(), xcb_randr_query_version(connection.get(), 1, 5), nullptr));
    // Version 1.4 stops here with the whole screen, while 1.5 and 2.0 go on to the monitor list.
    if (!pointer || !version || version->major_version < 1
        || (version->major_version == 1 && version->minor_version < 5))
        return whole;
    const ReplyPointer<xcb_randr_get_monitors_reply_t> monitors(xcb_randr_get_monitors_reply(
        connection.get(), xcb_randr_get_monitors(connection.get(), screen->root, 1), nullptr));
    if (!monitors)
        return whole;
    QSize primary, first;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t &monitor = *it.data;
        const QSize size(monitor.width, monitor.height);
        if (first.isEmpty())
            first = size;
        if (monitor.primary)
            primary = size;
        // The right and bottom edges lie outside: with two monitors 1920 pixels wide side by side,
        // x = 1919 is on the first and x = 1920 on the second.
        if (pointer->root_x >= monitor.x && pointer->root_x < monitor.x + monitor.width
            && pointer->root_y >= monitor.y && pointer->root_y < monitor.y + monitor.height)
            return size;
    }
    if (!primary.isEmpty())
        return primary;
    return first.isEmpty() ? whole : first;
}

bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace mapovnik
