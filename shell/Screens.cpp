#include "shell/Screens.h"

namespace mapovnik {

QuartetGame &programGame()
{
    static QuartetGame game;
    return game;
}

GameScreen *createGameScreen(QWidget *owner, const content::ContentRoot &content)
{
    auto *game = new GameScreen(owner, programGame(), content);
    QObject::connect(game, &GameScreen::resultsScreenRequested, game, [game, content](int score) {
        createResultsScreen(*game, score, content, programGame().bestScore());
    });
    currentGameScreen = game;
    return game;
}

} // namespace mapovnik
