#include "shell/FBg.h"

#include "platform/ErrorGuard.h"
#include "shell/FUvod.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <xcb/xcb.h>

namespace mapovnik {

QPointer<TFormBg> FormBg;

TFormBg::TFormBg()
    : Screen(nullptr, QStringLiteral("FormBg"))
{
    FormBg = this;
    setMainForm(true);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setGeometry(268, 150, 800, 600);
    setFont(screenFont(QStringLiteral("Arial"), 13));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    paintByXServer();

    followWorkArea(QGuiApplication::primaryScreen());
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &TFormBg::followWorkArea);

    Go = new QTimer(this);
    Go->setInterval(100);
    Go->setSingleShot(true);
    connect(Go, &QTimer::timeout, this, guarded(this, &TFormBg::GoTimer));
    Go->start();
}

void TFormBg::paintByXServer()
{
    // On X11 the window gets a black background, which the X server paints
    // on every exposure, and the widget itself never paints: Qt then keeps
    // no client-side image of the whole work area just to show black.
    // Elsewhere the widget paints its black palette as any screen does.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != u"xcb" || !x11 || !x11->connection())
        return;
    // Black is pixel 0 in the true-colour visuals Qt paints on.
    const uint32_t blackPixel = 0;
    xcb_change_window_attributes(x11->connection(), static_cast<xcb_window_t>(winId()),
                                 XCB_CW_BACK_PIXEL, &blackPixel);
    xcb_flush(x11->connection());
    setUpdatesEnabled(false);
}

void TFormBg::followWorkArea(QScreen *screen)
{
    if (!screen)
        return;
    disconnect(m_workArea);
    m_workArea = connect(screen, &QScreen::availableGeometryChanged, this, &TFormBg::fillWorkArea);
    fillWorkArea();
}

void TFormBg::fillWorkArea()
{
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        setGeometry(primary->availableGeometry());
}

void TFormBg::GoTimer()
{
    Go->stop();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    auto *intro = new TFormUvod(this);
    FormUvod = intro;
}

void TFormBg::FormClose()
{
    FormBg = nullptr;
}

} // namespace mapovnik
