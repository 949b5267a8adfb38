#include "platform/Workarounds.h"

#include <QAudioFormat>
#include <QAudioSink>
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

void askForFreshAudioBuffer(QAudioSink &sink, const QAudioFormat &format)
{
    sink.setBufferSize(format.bytesForDuration(200000));
}

IdleAudioStreamCloser::IdleAudioStreamCloser(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_sink && m_sink->state() == QAudio::IdleState)
            m_sink->stop();
    });
}

void IdleAudioStreamCloser::watch(QAudioSink *sink)
{
    m_sink = sink;
    connect(sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState)
            m_timer.start();
    });
}

void IdleAudioStreamCloser::cancel()
{
    m_timer.stop();
}

} // namespace mapovnik::workaround
