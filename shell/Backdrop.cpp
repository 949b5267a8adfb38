#include "shell/Backdrop.h"

#include "platform/ErrorGuard.h"
#include "platform/Workarounds.h"
#include "shell/IntroScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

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
    // Elsewhere the widget paints its black palette as any screen does.
    // Black is pixel 0 in the true-colour visuals Qt paints on.
    workaround::paintBackgroundByXServer(*this, 0);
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
