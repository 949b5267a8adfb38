#pragma once

#include "platform/Controls.h"
#include "platform/Screen.h"

#include <QPointer>

namespace mapovnik {

// The intro screen: the logo, four random teaser pictures and the buttons
// to start a game, open the help and information pages and end the program.
// Closing it asks "Ukončit program?"; "Ano" ends the program through the
// backdrop.
class TFormUvod : public Screen
{
    Q_OBJECT

public:
    explicit TFormUvod(QWidget *owner);

    // The controls, declared in the order in which they are stacked.
    Frame *Shape2, *Shape5, *Shape1;
    ImageControl *Logo, *BClose, *BInfo, *Obr4, *Obr3, *BHelp, *BStart;
    Frame *Shape3;
    ImageControl *Obr1;
    Frame *Shape4;
    ImageControl *Obr2;

    void FormCreate();
    void BStartClick();
    void BHelpClick();
    void BInfoClick();
    void BCloseClick();

    // The desktop session is ending (log-off, shut-down): the intro answers
    // with the exit question; true when the player answered "Ano".
    bool sessionMayEnd() { return FormCloseQuery(); }

protected:
    bool FormCloseQuery() override;
    void FormClose() override;
};

// The live intro screen, or empty.
extern QPointer<TFormUvod> FormUvod;

} // namespace mapovnik
