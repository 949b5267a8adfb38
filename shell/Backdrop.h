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
// paints it, so it holds no picture of its own. Its one-shot timer Go
// moves to the program's folder and opens the intro screen.
class TFormBg : public Screen
{
    Q_OBJECT

public:
    TFormBg();

    QTimer *Go;

    void GoTimer();

protected:
    void FormClose() override;

private:
    void paintByXServer();
    void followWorkArea(QScreen *screen);
    void fillWorkArea();

    QMetaObject::Connection m_workArea;
};

// The backdrop, or empty once it has closed.
extern QPointer<TFormBg> FormBg;

} // namespace mapovnik
