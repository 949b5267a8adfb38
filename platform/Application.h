#pragma once

namespace mapovnik {

// Must run before the QApplication is built: one layout pixel is one screen
// pixel whatever the display's scaling, so the 1024 x 768 screens keep their
// size and their pictures stay sharp.
void prepareDisplayScaling();

// Registers the bundled fonts and makes them stand in for Georgia, Arial and
// Courier New, so the screens look the same on every machine.
void installFonts();

// Both of the above for an existing application plus the application title
// "Mapovnik", and the program ends only when its main form closes; the
// shell and the tests call this right after building the
// QApplication (prepareDisplayScaling() must already have run).
void setUpApplication();

} // namespace mapovnik
