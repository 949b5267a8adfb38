#pragma once

#include "platform/Screen.h"

#include <QPointer>
#include <QTimer>

class QScreen;

namespace mapovnik {

// The black backdrop behind the screens and the application's main form.
// It fills the work area of the primary screen and follows its changes,
// takes no input, never takes the keyboard focus and never comes in front
// of a screen (the screens are its owned dialogs). On X11 the X server
// paints it, so it holds no picture of its own. Its one-shot timer
// moves to the program's folder and opens the intro screen.
class Backdrop : public Screen
{
    Q_OBJECT

public:
    Backdrop();

    QTimer *introTimer;

    void openIntro();

protected:
    void onClosed() override;

private:
    void paintByXServer();
    void followWorkArea(QScreen *screen);
    void fillWorkArea();

    QMetaObject::Connection m_workArea;
};

// The backdrop, or empty once it has closed.
extern QPointer<Backdrop> currentBackdrop;

} // namespace mapovnik
