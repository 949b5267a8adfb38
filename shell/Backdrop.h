#pragma once

#include "content/ContentRoot.h"
#include "widgets/Screen.h"

#include <QPointer>
#include <QTimer>

class QScreen;

namespace mapovnik {

// The black backdrop behind the screens and the application's main form.
// It covers the whole monitor that held the mouse pointer at start-up, panels
// included, as a full-screen window; when monitors change it moves with its
// whole chain of screens to the monitor it is on now (the primary one if its
// own is gone). It takes no input, never takes the keyboard focus and never comes in front
// of a screen (the screens are its owned dialogs). On X11 the X server
// paints it, so it holds no picture of its own. Its one-shot timer opens
// the deck and then the intro screen.
class Backdrop : public Screen
{
    Q_OBJECT

public:
    // deckPath names the deck to play, a deck file or a content folder;
    // empty for the content shipped with the game.
    explicit Backdrop(const QString &deckPath = QString());

    QTimer *introTimer;

    void openIntro();

    // Puts the backdrop and every screen above it full screen on its
    // monitor.
    void placeChain();

protected:
    void onClosed() override;
    QScreen *chosenMonitor() const override;

private:
    void paintByWindowSystem();
    void openContent();
    void watchMonitor(QScreen *monitor);

    QPointer<QScreen> m_monitor;
    QMetaObject::Connection m_monitorGeometry;
    QString m_deckPath;
    // The deck's content; an unpacked deck file lives as long as this.
    content::ContentRoot m_content;
    // Why the deck asked for could not be opened, until the intro says so.
    QString m_deckProblem;
    bool m_contentOpened = false;
};

// The backdrop, or empty once it has closed.
extern QPointer<Backdrop> currentBackdrop;

} // namespace mapovnik
