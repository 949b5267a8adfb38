#pragma once

namespace mapovnik {

// Makes the picture controls, labels and answer marks known to screen
// readers (Orca, Narrator) through Qt's accessibility interface: an image
// that takes clicks is a button named by its accessible name or its hint,
// and pressed as a click would; a label is static text named by what it
// shows; a mark says "správně" or "špatně". Called by the controls' own
// constructors; installing twice is harmless.
void installAccessibleControls();

} // namespace mapovnik
