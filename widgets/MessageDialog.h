#pragma once

#include <QString>

class QWidget;

namespace mapovnik {

// How a yes/no question was answered; Closed when its close box closed it.
enum class Answer { Yes, No, Closed };

// Asks a yes/no question in a modal dialog centred over `parent` (on the
// screen when null): the question icon, the text, "Ano" and "Ne" with their
// access letters. "Ano" is the default and focused button (Enter); "Ne"
// answers Esc.
Answer askYesNo(QWidget *parent, const QString &caption, const QString &question);

} // namespace mapovnik
