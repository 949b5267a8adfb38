#pragma once

#include "widgets/Controls.h"
#include "widgets/HtmlViewer.h"
#include "widgets/Screen.h"

#include "content/ContentRoot.h"

#include <QUrl>

namespace mapovnik {

// The program's own window for a help page, for when the desktop cannot
// open it: a screen over the screen that asked for it, with the page's title,
// the page in the windows-1250 page viewer (scroll bars when the page is
// longer or wider) and a close button. Links to other pages of the page's
// folder open in the window; every other link goes to the desktop.
class PageWindow : public Screen
{
    Q_OBJECT

public:
    // Loads `path` and shows the window over `owner`, its close button from
    // `content`. Throws Error, before anything is shown, when the page cannot
    // be read.
    PageWindow(QWidget *owner, const QString &path, const content::ContentRoot &content);

    ImageControl *closeButton;
    Label *titleLabel;
    Frame *pageFrame;
    HtmlViewer *pageViewer;

    // Shows another page in the window. Throws Error when it cannot be read;
    // the page shown stays.
    void load(const QString &path);
    // What a click on a link of the page does.
    void followLink(const QUrl &link);

    void closeButtonClicked();

protected:
    // The screen beneath gets the keyboard back.
    void onClosed() override;
    // Esc closes the window, as its close button does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_folder;  // canonical path of the first page's folder
};

// Hands help page `name` ("help/help.htm") of `content` to the desktop; when
// the desktop cannot open it, shows it in a PageWindow over `screen` instead
// (the one already open there, if any). A page that cannot be read then
// gives the error box.
void OpenPage(QWidget *screen, const content::ContentRoot &content, const QString &name);

} // namespace mapovnik
