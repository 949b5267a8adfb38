#include "shell/Screens.h"

#include "game/kvarteto.h"
#include "shell/FBg.h"
#include "shell/FUvod.h"

namespace mapovnik {

QPointer<TFormBg> FormBg;
QPointer<TFormUvod> FormUvod;
QPointer<TFKvarteto> FKvarteto;
QPointer<TFormHodnoceni> FormHodnoceni;

} // namespace mapovnik
