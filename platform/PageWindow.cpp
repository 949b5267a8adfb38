/*
 * Shows a local HTML page in a window of the program when the desktop cannot open it. OpenPage()
 * tries OpenDocument() first, and only its failure callback brings up a PageWindow, reusing one
 * that is still visible. load() fills the viewer and sets the titles, while followLink() decides
 * whether a clicked link stays in the viewer or goes to the desktop, judged by the folder of the
 * page the window was created with.
 */
#include "platform/PageWindow.h"

#include "content/ContentFiles.h"
#include "platform/Desktop.h"
#include "platform/ErrorGuard.h"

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

PageWindow::PageWindow(QWidget *owner, const QString &path)
    : Screen(owner, QStringLiteral("FStranka"))
    , m_folder(QFileInfo(path).absoluteDir().canonicalPath())
{
    setFont(screenFont(QStringLiteral("Georgia"), 13));

    Title = new Label(this, {32, 32, 900, 25}, QStringLiteral("Georgia"), 21, Label::Align::Left);
    Shape1 = new Frame(this, {30, 81, 964, 671});
    BClose = imageButton(this, {952, 8, 65, 65}, QStringLiteral("Zavřít"));
    BClose->setKeyName(QStringLiteral("Esc"));
    htm = new HtmlViewer(this);
    htm->setGeometry(32, 83, 960, 667);
    htm->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    htm->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Keyboard scrolling (arrows, Page Up/Down) and links by Tab and Enter.
    htm->setTextInteractionFlags(Qt::TextBrowserInteraction);
    htm->setFocus(Qt::OtherFocusReason);

    // load() writes to htm and Title, so both must exist by now.
    load(path);

    connect(BClose, &ImageControl::clicked, this, guarded(this, &PageWindow::BCloseClick));
    connect(htm, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &link) { runHandler(this, [&] { followLink(link); }); });

    finishCreation([this] { BClose->loadPicture(content::CloseButton); });
}

void PageWindow::load(const QString &path)
{
    htm->loadFile(path);
    QString title = htm->documentTitle().simplified();
    // A title of nothing but whitespace is empty after simplified() and also gives way to the file
    // name.
    if (title.isEmpty())
        title = QFileInfo(path).fileName();
    Title->setText(title);
    setWindowTitle(title);
}

void PageWindow::followLink(const QUrl &link)
{
    // A bare "#part" scrolls the page already shown, without reading the file again.
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        htm->scrollToAnchor(link.fragment());
        return;
    }
    const QUrl target = htm->document()->baseUrl().resolved(link);
    if (target.isLocalFile()) {
        const QFileInfo file(target.toLocalFile());
        const QString folder = file.absoluteDir().canonicalPath();
        // The added slash keeps out siblings: with m_folder "/a/doc", "/a/doc/img" passes but
        // "/a/docs" does not. canonicalPath() is empty for a folder that does not exist, so such a
        // link goes to the desktop.
        if (isPage(file) && !folder.isEmpty() && (folder == m_folder || folder.startsWith(m_folder + u'/'))) {
            load(file.absoluteFilePath());
            if (target.hasFragment())
                htm->scrollToAnchor(target.fragment());
            return;
        }
    }
    QDesktopServices::openUrl(target);
}

void PageWindow::BCloseClick()
{
    close();
}

void PageWindow::FormClose()
{
    if (QWidget *owner = parentWidget())
        owner->activateWindow();
}

void PageWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        BClose->click();
        return;
    }
    Screen::keyPressEvent(event);
}

void OpenPage(QWidget *screen, const QString &path)
{
    // Made absolute now, because the callback may run later, when the current directory could be
    // another.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The screen may be destroyed before the launcher fails; the pointer is then null and no page
    // opens.
    QPointer<QWidget> owner = screen;
    OpenDocument(path, [owner, absolute] {
        if (!owner || !owner->isVisible())
            return;
        runHandler(owner, [&] {
            if (auto *open = owner->findChild<PageWindow *>(QString(), Qt::FindDirectChildrenOnly);
                open && open->isVisible()) {
                open->load(absolute);
                open->raise();
                open->activateWindow();
                return;
            }
            new PageWindow(owner, absolute);
        });
    });
}

} // namespace mapovnik
