#pragma once

#include "content/Deck.h"
#include "content/DeckArchive.h"
#include "content/Rules.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <array>

namespace mapovnik {

inline constexpr int CandidateSlots = 4;

// One place of the quartet on show: slot 0 is the big picture, slots 1 to 4
// the candidates (1 top left, 2 top right, 3 bottom left, 4 bottom right).
struct Slot
{
    QString picture; // the picture's name in the deck, without folder or extension
    QString caption;
};

// One answered quartet of a game.
struct AnsweredQuartet
{
    int deckLine = 0;        // the quartet's line in the deck, from 1
    int chosenCandidate = 0; // 1 the right partner, 2 to 4 the wrong candidates
    bool fiftyFifty = false;
    qint64 milliseconds = 0; // from the deal to the answer

    bool isRight() const { return chosenCandidate == 1; }
};

// The rules of a game: which quartets of the deck this game has dealt, the
// quartet on show, the answer, the score and the count. It knows nothing of
// widgets or files; a screen draws it and calls its steps. It says what
// happened (dealt(), answered(), fiftyFiftyUsed(), finished()) and, after
// each step that changed something, changed().
//
// One game lives as long as the program: every start() begins a new game on
// it, and what a start that stops half-way leaves (the deck of the game
// before) stays usable, as it did in the original game.
//
// The draws come from the program's random generator (base/Random.h), which
// tests script.
class QuartetGame : public QObject
{
    Q_OBJECT

public:
    explicit QuartetGame(QObject *parent = nullptr);

    // The steps of a game. Each emits changed() when it changed anything.

    // A new game: seeds the random generator, forgets which quartets were
    // dealt, score and count 0, no quartet on show. The deck stays.
    void reset();
    // reset(), then takes `deck` and deals its first quartet; the game is
    // info.quartets long and shows the candidates' captions as info says.
    // Throws Error when the length is none of rules::GameLengths or the deck
    // has fewer complete quartets than that; the reset stays done and the
    // deck of the game before stays.
    void start(const Deck &deck, const content::DeckInfo &info = {});
    // The player picks candidate `slot` (1 to 4). Ignored once the quartet is
    // answered and for a slot the 50:50 help removed.
    void answer(int slot);
    // Removes two wrong candidates; a right answer is then worth 1 point.
    // Ignored once used on this quartet and once the quartet is answered.
    void useFiftyFifty();
    // After an answer: deals the next quartet, or after the last answer of
    // the game emits finished(score) and changes nothing. Ignored before the
    // answer. Throws Error when every quartet of the deck is dealt.
    void next();
    // The quartet on show cannot be shown whole (a picture of it does not
    // load): it is set aside, not dealt again in this game, and another
    // quartet is dealt in its place. Nothing is counted: the score and the
    // quartets to go stay. Ignored once the quartet is answered and before
    // any deal. Throws Error when the deck has no quartet left to deal; the
    // quartet set aside stays on show then, unanswered.
    void setAside();

    // The state, for the screens.
    const Slot &slot(int slot) const { return m_slots[std::size_t(slot)]; }
    // The slot of the right partner, 1 to 4; 0 while nothing has been dealt.
    int correctSlot() const { return m_correctSlot; }
    bool isAnswered() const { return m_chosenSlot != 0; }
    // The slot the player picked; 0 before the answer.
    int chosenSlot() const { return m_chosenSlot; }
    bool isAnswerRight() const { return isAnswered() && m_chosenSlot == m_correctSlot; }
    bool isFiftyFiftyUsed() const { return m_fiftyFiftyUsed; }
    bool isRemoved(int slot) const { return m_removed[std::size_t(slot)]; }
    // Whether the candidates' captions are on show: always, or for a deck
    // that keeps them until the answer (DeckInfo::captionsAfterAnswer) once
    // the quartet is answered. The big picture's caption always shows.
    bool areCandidateCaptionsShown() const { return !m_captionsAfterAnswer || isAnswered(); }
    int score() const { return m_score; }
    // What a right answer to the quartet on show earns: 2, or 1 after the
    // 50:50 help.
    int worth() const { return m_fiftyFiftyUsed ? rules::PointsAfterHelp : rules::PointsPerAnswer; }
    // The game's length in quartets and the most it can score.
    int quartetsPerGame() const { return m_quartets; }
    int bestScore() const { return rules::bestScore(m_quartets); }
    int answeredCount() const { return m_answeredCount; }
    int remainingCount() const { return m_quartets - m_answeredCount; }
    bool isLastAnswerGiven() const { return m_answeredCount == m_quartets; }
    bool isDealt(int deckIndex) const { return m_dealt[std::size_t(deckIndex)]; }
    // The quartets of this game set aside so far.
    int setAsideCount() const { return m_setAsideCount; }
    const Deck &deck() const { return m_deck; }
    // The quartets answered in this game, in the order they were dealt.
    const QList<AnsweredQuartet> &answers() const { return m_answers; }

Q_SIGNALS:
    void changed();
    // A quartet is on show: the first of a game (answeredCount() is 0) or
    // the next one.
    void dealt();
    // The player answered the quartet on show, rightly or not; the score
    // already counts it.
    void answered(bool right);
    // The 50:50 help removed two wrong candidates.
    void fiftyFiftyUsed();
    // next() after the last answer of the game: the game is over with this
    // score.
    void finished(int score);

private:
    // Puts a quartet not yet dealt in this game on show, its candidates in
    // random slots. Throws Error when none is left.
    void dealQuartet();

    Deck m_deck;
    // The complete quartets of m_deck, the only ones dealt.
    QList<int> m_playable;
    // Index 0 is not a quartet: the deck counts from 1.
    std::array<bool, DeckSize + 1> m_dealt{};
    std::array<Slot, CandidateSlots + 1> m_slots{};
    std::array<bool, CandidateSlots + 1> m_removed{};
    // The quartet on show: its deck line, and which candidate each slot
    // holds.
    int m_onShow = 0;
    std::array<int, CandidateSlots + 1> m_candidateOf{};
    QElapsedTimer m_sinceDeal;
    QList<AnsweredQuartet> m_answers;
    int m_correctSlot = 0;
    int m_chosenSlot = 0;
    bool m_fiftyFiftyUsed = false;
    // The deck of this game shows its candidates' captions only after the
    // answer.
    bool m_captionsAfterAnswer = false;
    int m_quartets = rules::DefaultQuartets;
    int m_score = 0;
    int m_answeredCount = 0;
    int m_setAsideCount = 0;
};

} // namespace mapovnik
