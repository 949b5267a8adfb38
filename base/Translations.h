#pragma once

namespace mapovnik::base {

// Puts Qt's own Czech texts (file dialogs, standard buttons, the menu of a
// text field, the system's file errors) in place of the English ones:
// qtbase_cs.qm from Qt's translations folder, installed on the running
// application. False when it is not there; Qt then speaks English.
bool installQtTranslations();

} // namespace mapovnik::base
