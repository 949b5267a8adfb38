#include "platform/Workarounds.h"

#include <QGuiApplication>
#include <QWidget>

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
    xcb_change_window_attributes(x11->connection(), static_cast<xcb_window_t>(window.winId()),
                                 XCB_CW_BACK_PIXEL, &background);
    xcb_flush(x11->connection());
    window.setUpdatesEnabled(false);
    return true;
#else
    Q_UNUSED(window)
    Q_UNUSED(pixel)
    return false;
#endif
}

} // namespace mapovnik::workaround
