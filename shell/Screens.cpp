#include "shell/Screens.h"

namespace mapovnik {

TFKvarteto *createGameScreen(QWidget *owner)
{
    auto *game = new TFKvarteto(owner);
    QObject::connect(game, &TFKvarteto::resultsScreenRequested, game, [game] { createResultsScreen(*game); });
    FKvarteto = game;
    return game;
}

} // namespace mapovnik
