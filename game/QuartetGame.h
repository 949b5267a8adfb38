#pragma once

#include "content/Deck.h"
#include "game/GameScreen.h"

#include <QtGlobal>

#include <array>

namespace mapovnik {

inline constexpr int QuartetsPerGame = 20;

// The program-wide game state. It outlives the game screen; every game start
// resets it. Index 0 of the deck and of the used flags is never used.
struct GameState
{
    Deck QuartetDeck;
    std::array<bool, DeckSize + 1> QuartetUsed{};
    quint8 CorrectSlot = 0;
    quint8 ChosenSlot = 0;
    quint8 Score = 0;
    quint8 QuestionValue = 0;
    quint8 AnsweredCount = 0;
};

GameState &gameState();

// The rules of one game, acting on the state and on a game screen. Each
// handler throws Error when a load fails; the steps before it stay done.
class QuartetGame
{
public:
    QuartetGame(GameState &state, GameScreen &screen);

    // Game start: seed, button pictures, clear the used flags, load the
    // deck, first deal, score 0, 20 quartets to go.
    void FormCreate();
    // Next quartet, or the results screen after the 20th answer.
    void BNextClick();
    // A click on candidate picture 1..4.
    void KvClick(int slot);
    // The 50:50 help.
    void BTxHlpClick();

    void DealQuartet();
    void Reseni();
    void DrawBody(quint8 points);
    // Slot operations; a slot above 4 is ignored.
    void PicToKar(quint8 slot, const QString &name);
    void Tx(quint8 slot, const QString &text);

private:
    GameState &m_state;
    GameScreen &m_screen;
};

} // namespace mapovnik
