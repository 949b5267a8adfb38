#pragma once

#include <QString>

#include <functional>
#include <utility>

class QWidget;

namespace mapovnik {

// The caption of the error box and of plain message boxes.
inline constexpr auto ApplicationTitle = u"Mapovnik";

// Shows the program's error box: modal, captioned "Mapovnik", error icon,
// one OK button, the message as plain text. Returns when the player has dismissed it.
void showErrorBox(QWidget *parent, const QString &message);

// The handler boundary. Runs one event handler; an Error (or any other
// std::exception) escaping it skips the rest of that handler and is shown in
// the error box over `screen`. Returns true when the handler ran to its end.
bool runHandler(QWidget *screen, const std::function<void()> &handler);

// Wraps a member handler for connect(): every click handler of every screen
// is connected through this, so each event handler runs inside runHandler.
//     connect(closeButton, &ImageControl::clicked, this, guarded(this, &GameScreen::closeButtonClicked));
template <class Screen, class Handler>
auto guarded(Screen *screen, Handler handler)
{
    return [screen, handler] { runHandler(screen, [&] { (screen->*handler)(); }); };
}

} // namespace mapovnik
