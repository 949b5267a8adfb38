#include "shell/Backdrop.h"

#include "base/Error.h"
#include "base/Settings.h"
#include "platform/WindowSystem.h"
#include "shell/IntroScreen.h"
#include "widgets/ErrorGuard.h"
#include "widgets/WindowRoles.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <utility>

namespace mapovnik {

QPointer<Backdrop> currentBackdrop;

Backdrop::Backdrop(const QString &deckPath)
    : Screen(nullptr, roles::Backdrop, Page::None)
    , m_deckPath(deckPath)
{
    currentBackdrop = this;
    setMainForm(true);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    paintByWindowSystem();

    // The monitor in front of the player: the one under the mouse pointer.
    QScreen *monitor = QGuiApplication::screenAt(QCursor::pos());
    watchMonitor(monitor ? monitor : QGuiApplication::primaryScreen());
    // The window manager puts a full-screen window above panels and docks.
    cover(m_monitor);
    // Monitors come and go (a projector plugged in, the primary one
    // changed): once Qt has settled its screens, the chain follows.
    const auto later = [this] { QTimer::singleShot(0, this, &Backdrop::placeChain); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, later);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, later);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, later);

    // The shelf is listed while the intro is made: a share that does not
    // answer holds only its own thread.
    const QString shipped = content::ContentRoot::shippedFolder();
    m_deckOnShelf = m_deckPath.isEmpty() ? shipped : m_deckPath;
    m_shelf = new content::DeckShelf({{shipped, content::ShelfPlace::Shipped}, {m_deckPath, content::ShelfPlace::Own}},
                                     content::DeckShelf::standardFolders(
                                         shipped, base::Settings::value(base::keys::DecksFolder).toString()),
                                     this);
    m_shelf->start();

    introTimer = new QTimer(this);
    introTimer->setInterval(100);
    introTimer->setSingleShot(true);
    // The same wait at every start: a coarse timer may end it 5 % early or
    // late.
    introTimer->setTimerType(Qt::PreciseTimer);
    connect(introTimer, &QTimer::timeout, this, guarded(this, &Backdrop::openIntro));
    introTimer->start();
    // The intro is made while it waits for its timer, once the backdrop is
    // up: the deck opened, the pictures read, the window made, hidden.
    QTimer::singleShot(0, this, guarded(this, &Backdrop::prepareIntro));
}

void Backdrop::prepareIntro()
{
    // A stopped timer calls the intro off.
    if (introTimer->isActive())
        makeIntro();
}

void Backdrop::makeIntro()
{
    if (m_introState != IntroState::None)
        return;
    m_introState = IntroState::Making;
    openContent();
    m_intro = newIntro(Show::Later);
    m_introState = IntroState::Made;
    // The wait ended while a box of its making was open.
    if (m_waitOver)
        showIntro();
}

void Backdrop::openIntro()
{
    introTimer->stop();
    m_waitOver = true;
    if (m_introState == IntroState::None)
        makeIntro();
    else if (m_introState == IntroState::Made)
        showIntro();
    // While it is being made (a box of its making is open), it shows once
    // made.
}

void Backdrop::showIntro()
{
    m_introState = IntroState::Shown;
    if (!m_deckProblem.isEmpty()) {
        const QString problem = std::exchange(m_deckProblem, QString());
        showErrorBox(this, problem);
    }
    if (!m_intro)
        return;
    m_intro->showCreated();
    currentIntroScreen = m_intro;
}

IntroScreen *Backdrop::newIntro(Show when)
{
    auto *intro = new IntroScreen(this, m_content, when);
    intro->offerShelf(m_shelf, m_deckOnShelf);
    connect(intro, &IntroScreen::deckChosen, this,
            [this](const QString &path) { runHandler(currentIntroScreen, [&] { playDeck(path); }); });
    return intro;
}

void Backdrop::playDeck(const QString &path)
{
    const content::ContentRoot shipped = content::ContentRoot::shipped();
    const content::ContentRoot chosen =
        path == shipped.deckFolder() || path == content::ContentRoot::shippedFolder()
            ? shipped
            : content::ContentRoot::openDeck(path, shipped);
    m_content = chosen;
    m_deckOnShelf = path;
    // The new intro comes over the old, which goes without its close
    // handler (that would end the program) and with whatever lies over it.
    QPointer<IntroScreen> old = m_intro;
    m_intro = newIntro(Show::Now);
    currentIntroScreen = m_intro;
    if (old)
        old->deleteLater();
}

void Backdrop::openContent()
{
    m_content = content::ContentRoot::shipped();
    if (m_deckPath.isEmpty())
        return;
    // A deck that cannot be opened is said so once, as the intro opens; the
    // shipped deck is played instead.
    try {
        m_content = content::ContentRoot::openDeck(m_deckPath, m_content);
    } catch (const base::Error &error) {
        m_deckProblem = error.message();
    }
}

void Backdrop::paintByWindowSystem()
{
    // A Qt behaviour worked around: README.md, "Qt behaviours we work around".
    // Elsewhere the widget paints its black palette as any screen does.
    // Black is pixel 0 in the true-colour visuals Qt paints on.
    paintBackgroundByWindowSystem(*this, 0);
}

void Backdrop::watchMonitor(QScreen *monitor)
{
    if (monitor == m_monitor)
        return;
    disconnect(m_monitorGeometry);
    m_monitor = monitor;
    if (monitor)
        m_monitorGeometry = connect(monitor, &QScreen::geometryChanged, this,
                                    [this] { QTimer::singleShot(0, this, &Backdrop::placeChain); });
}

QScreen *Backdrop::chosenMonitor() const
{
    return m_monitor;
}

void Backdrop::placeChain()
{
    // Still on a monitor that exists: the one its window is on now.
    QScreen *monitor = m_monitor && QGuiApplication::screens().contains(m_monitor.data())
                           ? m_monitor.data()
                           : QGuiApplication::primaryScreen();
    if (!monitor)
        return;
    watchMonitor(monitor);
    cover(monitor);
    for (Screen *screen : findChildren<Screen *>())
        if (screen->isWindow())
            screen->cover(monitor);
}

void Backdrop::onClosed()
{
    currentBackdrop = nullptr;
}

} // namespace mapovnik
