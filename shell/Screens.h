#pragma once

#include <QPointer>

// The program's screens and their program-wide references. Each reference is
// empty or points to the one live screen of its kind; it is set once the
// screen's creation (creation handler included) has finished and cleared by
// the screen's close handler. Being QPointers, they also clear themselves
// when an owner destroys its screens without running their close handlers.
namespace mapovnik {

class TFormBg;        // shell/FBg.h: the black backdrop, the main form
class TFormUvod;      // shell/FUvod.h: the intro screen, owned by FormBg
class TFKvarteto;     // game/kvarteto.h: the game screen, owned by FormUvod
class TFormHodnoceni; // results/FHodnoceni.h: the results screen, owned by FKvarteto

extern QPointer<TFormBg> FormBg;
extern QPointer<TFormUvod> FormUvod;
extern QPointer<TFKvarteto> FKvarteto;
extern QPointer<TFormHodnoceni> FormHodnoceni;

// Creates the results screen owned by the game screen, shows it and stores
// it in FormHodnoceni. Defined with the results screen (results/FHodnoceni.cpp).
void createResultsScreen(TFKvarteto &owner);

} // namespace mapovnik
