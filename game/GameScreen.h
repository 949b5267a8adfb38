#pragma once

#include "content/ContentRoot.h"
#include "content/GameLayout.h"
#include "game/QuartetGame.h"
#include "widgets/Controls.h"
#include "widgets/ReadAloud.h"
#include "widgets/Screen.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <exception>

namespace mapovnik {

// The game screen: the big picture and four candidates with their captions
// and frames, the feedback labels, the explanation line, the score with a
// pip for each point the game can score, the count of quartets to go and
// four image buttons. Its creation reads the deck and starts a game on
// `game`; it draws what the game tells as it happens and turns clicks and
// keys into the game's steps. It holds no game state of its own.
class GameScreen : public Screen
{
    Q_OBJECT

public:
    // Builds the layout, starts a game on `game` with the deck of `content`
    // and shows the screen, owned by `owner` (the intro screen). The game
    // outlives the screen.
    GameScreen(QWidget *owner, QuartetGame &game, const content::ContentRoot &content);

    // The controls. They are created in the order in which they are stacked
    // (each is drawn over those before it): the frames of slots 4, 2, 3, 0
    // and 1, the big picture, the candidates of slots 1, 3, 2 and 4 and their
    // captions in the same order, then as declared below.
    // candidates[n - 1], captions[n - 1] and frames[n - 1] belong to slot n.
    std::array<Frame *, 4> frames{};
    Frame *bigFrame;
    ImageControl *bigPicture;
    std::array<ImageControl *, 4> candidates{};
    Label *bigCaption;
    std::array<Label *, 4> captions{};
    Label *instruction;
    ImageControl *closeButton, *helpButton;
    Label *remainingLabel;
    Label *scoreTitle, *scoreLabel;
    ImageControl *nextButton;
    Label *rightLabel, *wrongLabel, *explanation;
    ImageControl *fiftyFiftyButton;
    // pips[k - 1] is score pip k, 1 leftmost; those past the game's best
    // score are hidden.
    std::array<ImageControl *, layout::PipCount> pips{};
    // marks[n - 1] marks candidate n after an answer; stacked over all else.
    std::array<AnswerMark *, 4> marks{};
    // Reads the big caption again; shown only while captions are read aloud.
    SpeakerButton *speakerButton;

    // The picture, caption and frame of slot 0 to 4 (slot 0 has a frame
    // that never changes).
    ImageControl *slotPicture(int slot) const;
    Label *slotCaption(int slot) const;
    Frame *slotFrame(int slot) const;

    QuartetGame &game() const { return m_game; }

    // Event handlers.
    void closeButtonClicked();
    void helpButtonClicked();
    void nextButtonClicked();
    void fiftyFiftyButtonClicked();
    void candidate1Clicked();
    void candidate2Clicked();
    void candidate3Clicked();
    void candidate4Clicked();


Q_SIGNALS:
    // The next click after the last answer asks for the results screen of a
    // game that scored `score`. The shell, which creates the game screen,
    // connects this to createResultsScreen() of results/ResultsScreen.h.
    void resultsScreenRequested(int score);

protected:
    void onClosed() override;
    // The keyboard plays as the mouse does: 1 to 4 click the candidates in
    // reading order, Enter or Space the next button, 5 or H the 50:50 help,
    // F1 the help button, each only when its control would take a click.
    //
    // While captions are read aloud: R (or the speaker button) reads the big
    // caption again, Ctrl with a candidate's key reads that candidate's
    // caption, as resting the pointer on it does; F2 switches reading aloud
    // on and off.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Each draws what the game told, in the order the player sees it
    // change. The pictures of a deal and the pips of a new score are loaded
    // from their files; the first that cannot be loaded throws, leaving what
    // comes after it as it was.
    void drawWaiting();
    void drawDeal();
    // Shows the five pictures and captions of the deal on show, all or none:
    // false when a picture cannot be loaded, its message in m_unshownDeal.
    bool showDeal();
    // The deal on show could not be shown and none can take its place: an
    // empty quartet that cannot be answered.
    void drawNoQuartet();
    void drawScore();
    void drawFiftyFifty();
    void drawAnswer(bool right);
    void showMark(int slot, AnswerMark::Kind kind);
    void nameCandidates();
    void readBigCaption();
    void readCandidate(int slot);
    bool isCaptionShown(int slot) const;
    void loadButtons();

    QuartetGame &m_game;
    // Where the deck, pictures, sounds and help come from.
    const content::ContentRoot m_content;
    // Why the deal on show could not be shown (a picture's message), until
    // drawDeal() replaces it; empty when it is on show.
    QString m_unshownDeal;
    // Whether the player has been told that a quartet was set aside.
    bool m_toldSetAside = false;
    // Set while drawDeal() deals in place of a quartet it could not show:
    // it draws that deal itself.
    bool m_replacingDeal = false;
    ReadAloud *m_readAloud;
    QTimer m_restTimer;
    int m_restingOn = 0;
};

// The live game screen, or empty. Set by whoever creates it once its creation
// has finished; cleared by its close handler.
extern QPointer<GameScreen> currentGameScreen;

} // namespace mapovnik
