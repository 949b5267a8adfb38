#include "shell/Screens.h"

namespace mapovnik {

QuartetGame &programGame()
{
    static QuartetGame game;
    return game;
}

TFKvarteto *createGameScreen(QWidget *owner)
{
    auto *game = new TFKvarteto(owner, programGame());
    QObject::connect(game, &TFKvarteto::resultsScreenRequested, game,
                     [game](int score) { createResultsScreen(*game, score); });
    FKvarteto = game;
    return game;
}

} // namespace mapovnik
