#pragma once

#include "platform/Controls.h"
#include "platform/HtmlViewer.h"
#include "platform/Screen.h"

#include <QLineEdit>
#include <QPointer>

namespace mapovnik {

class TFKvarteto;

// The results screen. It asks for the player's name; the next button writes
// the results page with that name and the game screen's score, shows it in
// the viewer, plays the closing music and, for a score above 0, offers the
// print button (one print per screen). Closing it silences the music and
// closes the game screen as well, which brings the intro screen back.
//
// Owned by the game screen it was created for; which controls are visible is
// the whole of its progress.
class TFormHodnoceni : public Screen
{
    Q_OBJECT

public:
    // Builds the layout, runs FormCreate and shows the screen, owned by the
    // game screen `owner`, whose score label it reads on the next click.
    explicit TFormHodnoceni(TFKvarteto *owner);

    ImageControl *BClose;
    QLineEdit *Jmeno;
    Frame *Shape1;
    Label *Label1;
    HtmlViewer *htm;
    Frame *Shape2;
    ImageControl *BPrint;
    ImageControl *BNext;

    // Event handlers. Each may throw Error; the click connections run them
    // inside the error guard.
    void FormCreate();
    void BCloseClick();
    void BNextClick();
    void BPrintClick();

protected:
    void FormClose() override;
    // Enter in the name field is a click on the next button.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TFKvarteto> m_game;
};

// The live results screen, or empty; cleared by its close handler.
extern QPointer<TFormHodnoceni> FormHodnoceni;

// Creates the results screen owned by the game screen, shows it and stores
// it in FormHodnoceni.
void createResultsScreen(TFKvarteto &owner);

} // namespace mapovnik
