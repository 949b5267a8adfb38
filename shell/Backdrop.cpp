#include "shell/Backdrop.h"

#include "content/Error.h"
#include "platform/ErrorGuard.h"
#include "platform/Workarounds.h"
#include "shell/IntroScreen.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace mapovnik {

QPointer<Backdrop> currentBackdrop;

Backdrop::Backdrop(const QString &deckPath)
    : Screen(nullptr, QStringLiteral("FormBg"))
    , m_deckPath(deckPath)
{
    currentBackdrop = this;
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
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &Backdrop::followWorkArea);

    introTimer = new QTimer(this);
    introTimer->setInterval(100);
    introTimer->setSingleShot(true);
    connect(introTimer, &QTimer::timeout, this, guarded(this, &Backdrop::openIntro));
    introTimer->start();
}

void Backdrop::paintByXServer()
{
    // Elsewhere the widget paints its black palette as any screen does.
    // Black is pixel 0 in the true-colour visuals Qt paints on.
    workaround::paintBackgroundByXServer(*this, 0);
}

void Backdrop::followWorkArea(QScreen *screen)
{
    if (!screen)
        return;
    disconnect(m_workArea);
    m_workArea = connect(screen, &QScreen::availableGeometryChanged, this, &Backdrop::fillWorkArea);
    fillWorkArea();
}

void Backdrop::fillWorkArea()
{
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        setGeometry(primary->availableGeometry());
}

void Backdrop::openIntro()
{
    introTimer->stop();
    m_content = content::ContentRoot::shipped();
    if (!m_deckPath.isEmpty()) {
        // A deck that cannot be opened is said so once; the shipped deck
        // is played instead.
        try {
            m_content = content::ContentRoot::openDeck(m_deckPath, m_content);
        } catch (const Error &error) {
            showErrorBox(this, error.message());
        }
    }
    auto *intro = new IntroScreen(this, m_content);
    currentIntroScreen = intro;
}

void Backdrop::onClosed()
{
    currentBackdrop = nullptr;
}

} // namespace mapovnik
