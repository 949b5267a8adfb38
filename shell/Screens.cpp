/*
 * Holds the program's one game, opens game screens on it, leads from each to its results screen,
 * and starts the delivery of result records still waiting.
 */
#include "shell/Screens.h"

#include "base/Settings.h"
#include "results/Courier.h"
#include "results/Outbox.h"


namespace mapovnik {

QuartetGame &programGame()
{
    static QuartetGame game;
    return game;
}

GameScreen *createGameScreen(QWidget *owner, const content::ContentRoot &content)
{
    auto *game = new GameScreen(owner, programGame(), content);
    // The handler keeps its own copy of `content`: the reference passed in need not last until the
    // game ends.
    QObject::connect(game, &GameScreen::resultsScreenRequested, game, [game, content](int score) {
        createResultsScreen(*game, score, content, programGame().bestScore());
        if (currentResultsScreen)
            currentResultsScreen->setRecord(recordOfGame(programGame(), content));
    });
    currentGameScreen = game;
    return game;
}

void deliverWaitingRecords()
{
    const QString folder = base::Settings::value(base::keys::ResultsFolder).toString();
    Outbox outbox;
    // Old delivered records are removed even when no results folder is set.
    outbox.removeOldDelivered();
    if (!folder.isEmpty() && !outbox.waiting().isEmpty())
        Courier::instance().deliverSoon(localRecordsFolder(), folder);
}

} // namespace mapovnik
