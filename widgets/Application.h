#pragma once


#include <QByteArray>
#include <QSize>

namespace mapovnik {

// The scale at which the 1024 x 768 screens fill a monitor of the given size
// in pixels as far as they can without being cut: above 1 on a large one,
// below 1 on one smaller than the layout; 1 when the size is not known.
double fittingScale(QSize monitor);

// A scale given as text ("1", "1.5"): the number when it is a positive,
// finite number, otherwise 0.
double parseScale(const QByteArray &text);

// Must run before the QApplication is built (argc and argv are those it will
// get): chooses the scale of the screens, in this order: MAPOVNIK_SCALE when
// it holds a positive number (1 is one layout pixel per screen pixel), a
// QT_SCALE_FACTOR set by hand, or on X11 the scale that fits the monitor
// under the mouse pointer (fittingScale(), asked of the display directly:
// monitorUnderPointer()). A scale above 1 is Qt's own scale factor, so text
// and frames are drawn sharp at it; the desktop's font resolution and
// per-screen factors do not add to it. A scale below 1 is the screens' page
// scale (setPageScale()), with Qt's factor 1. Returns the scale.
double prepareDisplayScaling(int &argc, char **argv);

// Registers the bundled fonts and makes them stand in for Georgia, Arial and
// Courier New, so the screens look the same on every machine.
void installFonts();

// installFonts() from the event loop once the first window has been
// painted: the first screen (the intro shows pictures only) is up before the
// font database is read. Anything that takes a screen font (screenFont())
// before that installs them at once.
void installFontsAfterFirstPaint();

// For an existing application: the application title "Mapovnik", the window
// icon, Qt's Czech translations, the fonts after the first paint (above),
// and the program ends only when its main form closes; the shell and the
// tests call this right after building the QApplication
// (prepareDisplayScaling() must already have run).
void setUpApplication();

} // namespace mapovnik
