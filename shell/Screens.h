#pragma once

#include "game/GameScreen.h"
#include "results/ResultsScreen.h"
#include "shell/Backdrop.h"
#include "shell/IntroScreen.h"

// The program's screens and their program-wide references, each declared
// with its screen: currentBackdrop (the black backdrop, the main form), currentIntroScreen (the
// intro screen, owned by currentBackdrop), currentGameScreen (the game screen, owned by
// currentIntroScreen) and currentResultsScreen (the results screen, owned by currentGameScreen). Each
// reference is empty or points to the one live screen of its kind; it is set
// once the screen's creation (creation handler included) has finished and
// cleared by the screen's close handler. Being QPointers, they also clear
// themselves when an owner destroys its screens without running their close
// handlers.
namespace mapovnik {

// The program's one game. It outlives every game screen: each new game
// screen starts a new game on it.
QuartetGame &programGame();

// Creates a game screen owned by `owner` (the intro screen), playing the
// program's game with the deck of `content`, whose last answer leads to the
// results screen, and stores it in currentGameScreen.
GameScreen *createGameScreen(QWidget *owner, const content::ContentRoot &content);

// Removes the old delivered records and sends on those still waiting, when
// a results folder is set: at start-up.
void deliverWaitingRecords();

} // namespace mapovnik
