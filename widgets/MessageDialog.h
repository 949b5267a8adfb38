#pragma once

#include <QString>

class QWidget;

namespace mapovnik {

// The message dialog's kinds, buttons and result codes.
enum class DialogKind { Warning, Error, Information, Confirmation };
enum DialogButton { mbYes = 1, mbNo = 2 };
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// A modal message dialog centred over `parent` (on the screen when null):
// the kind's icon, the message, a button per member of `buttons` ("Ano" for
// yes, "Ne" for no, yes first, each with its access letter). The button
// whose result is `defaultResult` is the default and focused one (Enter);
// "Ne" answers Esc. Returns the result code of the button pressed, or
// mrCancel when the dialog was closed by its close box.
int AskDialog(QWidget *parent, const QString &caption, const QString &message,
              DialogKind kind, int buttons, int defaultResult, int helpContext);

} // namespace mapovnik
