/*
 * Shows a help page in a window of the program when the desktop does not open it. OpenPage() gives
 * the file to OpenDocument() with a callback that reuses the asking screen's visible PageWindow or
 * builds a new one. load() puts a page and its title on show, and followLink() comes back to it
 * for pages in or below the folder fixed at construction. load() lets errors through, so its
 * callers need runHandler() around them.
 */
#include "widgets/PageWindow.h"

#include "content/ContentFiles.h"
#include "content/GameLayout.h"
#include "platform/OpenDocument.h"
#include "widgets/ErrorGuard.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextDocument>

namespace mapovnik {

namespace {

bool isPage(const QFileInfo &file)
{
    const QString suffix = file.suffix().toLower();
    return suffix == u"htm" || suffix == u"html";
}

} // namespace

PageWindow::PageWindow(QWidget *owner, const QString &path, const content::ContentRoot &content)
    : Screen(owner, QStringLiteral("FStranka"))
    , m_folder(QFileInfo(path).absoluteDir().canonicalPath())
{
    page()->setFont(screenFont(QStringLiteral("Georgia"), 13));

    titleLabel = new Label(page(), {32, 32, 900, 25}, QStringLiteral("Georgia"), 21, Label::Align::Left);
    pageFrame = new Frame(page(), {30, 81, 964, 671});
    closeButton = imageButton(page(), layout::CloseButton, QStringLiteral("Zavřít"));
    closeButton->setKeyName(QStringLiteral("Esc"));
    pageViewer = new HtmlViewer(page());
    pageViewer->setGeometry(32, 83, 960, 667);
    pageViewer->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pageViewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Keyboard scrolling (arrows, Page Up/Down) and links by Tab and Enter.
    pageViewer->setTextInteractionFlags(Qt::TextBrowserInteraction);
    pageViewer->setFocus(Qt::OtherFocusReason);

    // Comes before finishCreation(), so an unreadable page throws out of the constructor with
    // nothing shown yet.
    load(path);

    connect(closeButton, &ImageControl::clicked, this, guarded(this, &PageWindow::closeButtonClicked));
    connect(pageViewer, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &link) { runHandler(this, [&] { followLink(link); }); });

    finishCreation([this, content] { closeButton->loadPicture(content, content::CloseButton); });
}

void PageWindow::load(const QString &path)
{
    // Throws before the title is touched, so the old page and its title stay together.
    pageViewer->loadFile(path);
    QString title = pageViewer->documentTitle().simplified();
    if (title.isEmpty())
        title = QFileInfo(path).fileName();
    titleLabel->setText(title);
    setWindowTitle(title);
}

void PageWindow::followLink(const QUrl &link)
{
    // A bare "#top" is settled here: the base URL is the folder, not the page, so resolving it
    // would lose the page's name.
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        pageViewer->scrollToAnchor(link.fragment());
        return;
    }
    const QUrl target = pageViewer->document()->baseUrl().resolved(link);
    if (target.isLocalFile()) {
        const QFileInfo file(target.toLocalFile());
        const QString folder = file.absoluteDir().canonicalPath();
        // The added slash keeps out neighbours: with m_folder "/deck/help", "/deck/help/maps"
        // passes and "/deck/help2" does not. A folder that does not exist has an empty canonical
        // path and goes to the desktop.
        if (isPage(file) && !folder.isEmpty() && (folder == m_folder || folder.startsWith(m_folder + u'/'))) {
            load(file.absoluteFilePath());
            if (target.hasFragment())
                pageViewer->scrollToAnchor(target.fragment());
            return;
        }
    }
    QDesktopServices::openUrl(target);
}

void PageWindow::closeButtonClicked()
{
    close();
}

void PageWindow::onClosed()
{
    if (QWidget *owner = parentWidget())
        owner->activateWindow();
}

void PageWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        closeButton->click();
        return;
    }
    Screen::keyPressEvent(event);
}

void OpenPage(QWidget *screen, const content::ContentRoot &content, const QString &name)
{
    const QString absolute = QFileInfo(content.filePath(name)).absoluteFilePath();
    // Turns null if the screen is deleted before the callback runs.
    QPointer<QWidget> owner = screen;
    OpenDocument(absolute, [owner, absolute, content] {
        if (!owner || !owner->isVisible())
            return;
        runHandler(owner, [&] {
            // A closed window stays a child until deleteLater() takes effect, hence the visibility
            // test.
            if (auto *open = owner->findChild<PageWindow *>(QString(), Qt::FindDirectChildrenOnly);
                open && open->isVisible()) {
                open->load(absolute);
                open->raise();
                open->activateWindow();
                return;
            }
            // Owned by its parent; Screen::closeEvent() disposes of it.
            new PageWindow(owner, absolute, content);
        });
    });
}

} // namespace mapovnik
