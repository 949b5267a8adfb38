#include "shell/Screens.h"

namespace mapovnik {

QuartetGame &programGame()
{
    static QuartetGame game;
    return game;
}

GameScreen *createGameScreen(QWidget *owner)
{
    auto *game = new GameScreen(owner, programGame());
    QObject::connect(game, &GameScreen::resultsScreenRequested, game,
                     [game](int score) { createResultsScreen(*game, score); });
    currentGameScreen = game;
    return game;
}

} // namespace mapovnik
