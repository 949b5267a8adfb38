#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QGraphicsView;
class QScreen;

namespace mapovnik {

inline constexpr int ScreenWidth = 1024;
inline constexpr int ScreenHeight = 768;

// Top-left corner of a 1024 x 768 page centred in an area of the given
// geometry: (W - 1024) / 2 and (H - 768) / 2 in whole pixels, each raised to
// 0 when negative, measured from the area's own corner.
QPoint centredScreenPosition(const QRect &screenGeometry);

// The scale of the screens' pages below 1, for a monitor smaller than the
// layout (1 otherwise: the scale above 1 is Qt's own, for the whole
// program). Set once, before the first screen is built.
void setPageScale(double scale);
double pageScale();

// A screen of the program: a frameless top-level window owned by the screen
// that created it (its QObject parent), so it stays above its owner (it is
// the owner's transient window), is left out of the task bar and is
// destroyed with it. Every screen is titled with the application title; its
// form name is its window role, by which tools tell the screens apart.
//
// A screen covers its whole monitor as a full-screen window, black, and
// its controls lie on its page: 1024 x 768, white, centred on the monitor.
// A window manager keeps a window that is not full screen out of the room
// of its panels, and may move it there; a full-screen one it leaves whole.
// At a page scale below 1 (pageScale()) the page is shown in a graphics
// view, drawn smaller and taking its input through the view: Qt 6.4 draws
// nothing below a pixel ratio of 1 (its painter takes such a ratio as 1).
//
// Closing (QWidget::close(), a window manager's close request, ...) runs the
// close operation: mayClose() may refuse; otherwise onClosed() runs,
// the window hides, and the screen is freed once the event being handled is
// finished (deleteLater), so a handler may close its own screen and go on to
// its end. The main form (the backdrop) ends the application instead. An
// owner being destroyed destroys its screens without running onClosed().
class Screen : public QWidget
{
    Q_OBJECT

public:
    // A screen with the window role `formName`, owned by `owner`, with its
    // white page.
    Screen(QWidget *owner, const QString &formName);

    // The 1024 x 768 white page that the screen's controls lie on, centred
    // in the window (centredScreenPosition()); null for a screen without one.
    QWidget *page() const { return m_page; }

    // The screen whose page or window holds `widget`, or null.
    static Screen *of(const QWidget *widget);

    // Makes the screen cover `monitor` full screen, its page at the centre.
    void cover(QScreen *monitor);

    // Whether a screen shows as soon as it is made, or once its maker asks.
    enum class Show { Now, Later };
    // Shows a screen made to be shown later (finishCreation() with
    // Show::Later): over the chain's monitor, in front, with the keyboard
    // focus. Does nothing more for a screen already shown.
    void showCreated();

    // The monitor that the chain of screens holding `widget` is shown on: the
    // one its bottom screen (the backdrop) chose (chosenMonitor()), else
    // the one that screen's window is on, else the primary one.
    static QScreen *chainMonitor(const QWidget &widget);

protected:
    enum class Page { White, None };
    // A screen without a page when `page` is None: the black backdrop.
    Screen(QWidget *owner, const QString &formName, Page page);

    // Whether the screen may close. Default: yes.
    virtual bool mayClose();
    // The close handler. Every screen of this program frees itself on close.
    virtual void onClosed();

    // Marks this screen as the application's main form: closing it ends the
    // application once the events already queued are handled.
    void setMainForm(bool mainForm) { m_mainForm = mainForm; }
    // The monitor the screens above this bottom screen are placed on, when
    // it chose one (default: none, the one its window is on). The window
    // manager may show the window on another monitor for a moment before it
    // moves it where it was asked to go; the screens go where it was asked
    // to go.
    virtual QScreen *chosenMonitor() const;

    // The end of a screen's construction: runs the creation handler inside
    // the error guard (a failure shows the error box and skips the rest of
    // the handler), then puts the screen over the chain's monitor
    // (chainMonitor()) and shows it (showCreated()), also when the handler
    // failed. With Show::Later the screen is made whole, its window
    // included, but stays hidden until showCreated(). The owner, a screen
    // of the same size and place, lies covered from the new screen's
    // construction on: it lets go of its decoded JPEGs then, before this
    // screen decodes its own, until it is painted again (ImageControl).
    void finishCreation(const std::function<void()> &formCreate, Show when = Show::Now);

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void releaseOwnerPictures();

    QWidget *m_page = nullptr;
    // The view the page is shown in at a page scale below 1, else null.
    QGraphicsView *m_pageView = nullptr;
    // The control on the page that had the keyboard focus as the screen was
    // made, given it again in the view once the screen shows.
    QPointer<QWidget> m_pageFocus;
    bool m_mainForm = false;
    // Closed already, waiting for its deletion: a later close request (the
    // window system closes a screen whose owner went, under Wayland) asks
    // nothing again.
    bool m_closed = false;
};

} // namespace mapovnik
