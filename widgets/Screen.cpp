#include "widgets/Screen.h"

#include "platform/WindowSystem.h"
#include "widgets/Controls.h"
#include "widgets/ErrorGuard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QScreen>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace mapovnik {

QPoint centredScreenPosition(const QRect &screenGeometry)
{
    const int left = std::max(0, (screenGeometry.width() - ScreenWidth) / 2);
    const int top = std::max(0, (screenGeometry.height() - ScreenHeight) / 2);
    return screenGeometry.topLeft() + QPoint(left, top);
}

namespace {

double chosenPageScale = 1.0;

// A screen's page, which knows its screen also where it is shown in a view
// (and so is a top-level widget of its own).
class ScreenPage : public QWidget
{
public:
    explicit ScreenPage(Screen *screen)
        : QWidget(screen)
        , m_screen(screen)
    {
    }

    Screen *screen() const { return m_screen; }

private:
    Screen *m_screen;
};

// A Qt behaviour worked around: README.md, "Qt behaviours we work around".
// The view a page is shown in below a scale of 1: the page drawn at the
// scale at the centre, black around it. It only shows the page: keys the
// page does not take go on to the screen, and nothing scrolls. The page,
// with every control on it, moves from the screen into the view's scene,
// which owns it from then on.
class PageView : public QGraphicsView
{
public:
    PageView(Screen *screen, QWidget *page, double scale)
        : QGraphicsView(screen)
    {
        page->setParent(nullptr);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setBackgroundBrush(Qt::black);
        // No antialiasing of shapes: the page is painted region by region, and
        // antialiased edges of each region would show as seams on the page.
        setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        setAlignment(Qt::AlignCenter);
        auto *scene = new QGraphicsScene(this);
        scene->addWidget(page);
        scene->setSceneRect(0, 0, ScreenWidth, ScreenHeight);
        setScene(scene);
        setTransform(QTransform::fromScale(scale, scale));
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        QCoreApplication::sendEvent(scene(), event);
    }
};

} // namespace

void setPageScale(double scale)
{
    chosenPageScale = scale > 0 && scale < 1 ? scale : 1.0;
}

double pageScale()
{
    return chosenPageScale;
}

Screen::Screen(QWidget *owner, const QString &formName)
    : Screen(owner, formName, Page::White)
{
}

Screen::Screen(QWidget *owner, const QString &formName, Page page)
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    releaseOwnerPictures();
    setWindowTitle(QString::fromUtf16(ApplicationTitle));
    setWindowRole(formName);
    // The size of its page until it covers its monitor.
    resize(ScreenWidth, ScreenHeight);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    if (page == Page::White) {
        m_page = new ScreenPage(this);
        m_page->setFixedSize(ScreenWidth, ScreenHeight);
        QPalette white = m_page->palette();
        white.setColor(QPalette::Window, Qt::white);
        m_page->setPalette(white);
        m_page->setAutoFillBackground(true);
    }
}

Screen *Screen::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *page = dynamic_cast<const ScreenPage *>(w))
            return page->screen();
        if (const auto *screen = qobject_cast<const Screen *>(w))
            return const_cast<Screen *>(screen);
    }
    return nullptr;
}

bool Screen::mayClose()
{
    return true;
}

void Screen::onClosed()
{
}

void Screen::cover(QScreen *monitor)
{
    if (!monitor)
        return;
    const QRect area = monitor->geometry();
    if (screen() == monitor && geometry() == area && (windowState() & Qt::WindowFullScreen))
        return;
    // A full-screen window is moved as a normal one, then made full screen
    // again where it now is.
    const bool shown = isVisible();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    setScreen(monitor);
    setGeometry(area);
    setWindowState(windowState() | Qt::WindowFullScreen);
    if (shown)
        show();
}

void Screen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_pageView)
        m_pageView->setGeometry(rect());
    else if (m_page)
        m_page->move(centredScreenPosition(rect()));
}

QScreen *Screen::chosenMonitor() const
{
    return nullptr;
}

QScreen *Screen::chainMonitor(const QWidget &widget)
{
    const QWidget *bottom = &widget;
    while (bottom->parentWidget())
        bottom = bottom->parentWidget()->window();
    if (const auto *screen = qobject_cast<const Screen *>(bottom)) {
        QScreen *chosen = screen->chosenMonitor();
        if (chosen && QGuiApplication::screens().contains(chosen))
            return chosen;
    }
    if (QScreen *monitor = bottom->screen())
        return monitor;
    return QGuiApplication::primaryScreen();
}

void Screen::finishCreation(const std::function<void()> &formCreate, Show when)
{
    runHandler(this, formCreate);
    // Below a scale of 1 the page goes into its view once it holds its
    // controls: a control made on a page already shown would stay hidden.
    // The control given the keyboard focus keeps it there.
    if (m_page && pageScale() < 1 && !m_pageView) {
        if (QWidget *focused = focusWidget(); focused && m_page->isAncestorOf(focused))
            m_pageFocus = focused;
        m_pageView = new PageView(this, m_page, pageScale());
        m_pageView->setGeometry(rect());
    }
    cover(chainMonitor(*this));
    // One task-bar entry for the whole chain: the backdrop's (a Qt behaviour
    // worked around: README.md, "Qt behaviours we work around").
    if (parentWidget())
        skipTaskBar(*this);
#ifdef __GLIBC__
    // The pictures of the screen beneath (and what building this screen left
    // behind) were freed in the middle of the heap, where the C library
    // would keep the pages until something else fits there.
    if (parentWidget())
        malloc_trim(0);
#endif
    if (when == Show::Now)
        showCreated();
    else
        create(); // its window too, so that showing it only maps it
}

void Screen::showCreated()
{
    if (isVisible())
        return;
    // The monitors may have changed since the screen was made.
    cover(chainMonitor(*this));
    show();
    activateWindow();
    if (m_pageView) {
        m_pageView->setFocus(Qt::ActiveWindowFocusReason);
        if (m_pageFocus)
            m_pageFocus->setFocus(Qt::OtherFocusReason);
    }
}

void Screen::releaseOwnerPictures()
{
    // The screen beneath (same size, same place) is covered from now until
    // this one closes: its big decoded pictures are let go before this
    // screen decodes its own, and decoded again when it is painted next.
    if (auto *owner = qobject_cast<Screen *>(parentWidget()); owner && owner->page()) {
        for (ImageControl *picture : owner->page()->findChildren<ImageControl *>(Qt::FindDirectChildrenOnly))
            picture->releaseDecodedPicture();
    }
}

void Screen::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    bool allowed = false;
    if (!runHandler(this, [&] { allowed = mayClose(); }) || !allowed) {
        event->ignore();
        return;
    }
    // A failing close handler keeps the screen open, as its action was
    // never set.
    if (!runHandler(this, [&] { onClosed(); })) {
        event->ignore();
        return;
    }
    event->accept();
    m_closed = true;
    if (m_mainForm)
        // exit(), not quit(): quit() would first ask every window to close,
        // running the close queries and handlers of the screens above.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                  Qt::QueuedConnection);
    else
        deleteLater();
}

} // namespace mapovnik
