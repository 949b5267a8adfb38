#pragma once

#include "content/ContentRoot.h"
#include "content/DeckShelf.h"
#include "widgets/Screen.h"

#include <QPointer>
#include <QTimer>

class QScreen;

namespace mapovnik {

class IntroScreen;

// The black backdrop behind the screens and the application's main form.
// It covers the whole monitor that held the mouse pointer at start-up, panels
// included, as a full-screen window; when monitors change it moves with its
// whole chain of screens to the monitor it is on now (the primary one if its
// own is gone). It takes no input, never takes the keyboard focus and never comes in front
// of a screen (the screens are its owned dialogs). On X11 the X server
// paints it, so it holds no picture of its own. Its one-shot timer opens
// the intro screen, which is made of the deck while the timer waits.
class Backdrop : public Screen
{
    Q_OBJECT

public:
    // deckPath names the deck to play, a deck file or a content folder;
    // empty for the content shipped with the game.
    explicit Backdrop(const QString &deckPath = QString());

    // Opens the intro 100 ms after the backdrop was made; the intro is made,
    // hidden, during that wait. Stopped before then, it opens no intro.
    QTimer *introTimer;

    void openIntro();

    // Every deck the game can offer, listed in the background from start-up
    // on.
    content::DeckShelf *shelf() const { return m_shelf; }
    // Plays the deck at `path` (a deck file or content folder, as the shelf
    // found it): its intro replaces the one shown. Throws Error when the
    // deck cannot be opened; the intro shown stays.
    void playDeck(const QString &path);

    // Puts the backdrop and every screen above it full screen on its
    // monitor.
    void placeChain();

protected:
    void onClosed() override;
    QScreen *chosenMonitor() const override;

private:
    void paintByWindowSystem();
    void prepareIntro();
    void makeIntro();
    void showIntro();
    void openContent();
    IntroScreen *newIntro(Show when);
    void watchMonitor(QScreen *monitor);

    QPointer<QScreen> m_monitor;
    QMetaObject::Connection m_monitorGeometry;
    QString m_deckPath;
    // The deck's content; an unpacked deck file lives as long as this.
    content::ContentRoot m_content;
    // Why the deck asked for could not be opened, until the intro says so.
    QString m_deckProblem;
    enum class IntroState { None, Making, Made, Shown };
    IntroState m_introState = IntroState::None;
    QPointer<IntroScreen> m_intro;
    content::DeckShelf *m_shelf;
    // The deck played, by its path on the shelf.
    QString m_deckOnShelf;
    // The timer has ended its wait.
    bool m_waitOver = false;
};

// The backdrop, or empty once it has closed.
extern QPointer<Backdrop> currentBackdrop;

} // namespace mapovnik
