#include "game/QuartetGame.h"

#include "base/Error.h"
#include "base/Random.h"

#include <algorithm>

namespace mapovnik {

namespace {

bool isCandidateSlot(int slot)
{
    return slot >= 1 && slot <= CandidateSlots;
}

} // namespace

QuartetGame::QuartetGame(QObject *parent)
    : QObject(parent)
{
}

void QuartetGame::reset()
{
    base::randomize();
    m_dealt.fill(false);
    m_slots.fill(Slot());
    m_removed.fill(false);
    m_correctSlot = 0;
    m_chosenSlot = 0;
    m_fiftyFiftyUsed = false;
    m_score = 0;
    m_answeredCount = 0;
    m_setAsideCount = 0;
    m_onShow = 0;
    m_answers.clear();
    Q_EMIT changed();
}

void QuartetGame::start(const Deck &deck, const content::DeckInfo &info)
{
    reset();
    // A deck that cannot give a whole game is refused before anything of it
    // is taken: the deck of the game before stays.
    QList<int> complete = completeQuartets(deck);
    if (const QString problem = gamePlayProblem(int(complete.size()), info.quartets); !problem.isEmpty())
        throw base::Error(problem);
    m_deck = deck;
    m_playable = std::move(complete);
    m_captionsAfterAnswer = info.captionsAfterAnswer;
    m_quartets = info.quartets;
    dealQuartet();
    Q_EMIT dealt();
    Q_EMIT changed();
}

void QuartetGame::answer(int slot)
{
    if (isAnswered() || !isCandidateSlot(slot) || isRemoved(slot))
        return;
    m_chosenSlot = slot;
    ++m_answeredCount;
    const bool right = m_chosenSlot == m_correctSlot;
    m_answers.append({m_onShow, m_candidateOf[std::size_t(slot)], m_fiftyFiftyUsed, m_sinceDeal.elapsed()});
    if (right)
        m_score += worth();
    Q_EMIT answered(right);
    Q_EMIT changed();
}

void QuartetGame::useFiftyFifty()
{
    if (m_fiftyFiftyUsed || isAnswered())
        return;
    m_fiftyFiftyUsed = true;

    // Two different wrong slots, each drawn again until it is neither the
    // right one nor the first: each wrong candidate is the one left a third
    // of the time.
    int first = base::random(CandidateSlots) + 1;
    while (first == m_correctSlot)
        first = base::random(CandidateSlots) + 1;
    int second = base::random(CandidateSlots) + 1;
    while (second == m_correctSlot || second == first)
        second = base::random(CandidateSlots) + 1;
    m_removed[std::size_t(first)] = true;
    m_removed[std::size_t(second)] = true;
    Q_EMIT fiftyFiftyUsed();
    Q_EMIT changed();
}

void QuartetGame::next()
{
    if (!isAnswered())
        return;
    if (isLastAnswerGiven()) {
        Q_EMIT finished(m_score);
        return;
    }
    dealQuartet();
    Q_EMIT dealt();
    Q_EMIT changed();
}

void QuartetGame::setAside()
{
    if (isAnswered() || m_correctSlot == 0)
        return;
    dealQuartet();
    ++m_setAsideCount;
    Q_EMIT dealt();
    Q_EMIT changed();
}

void QuartetGame::dealQuartet()
{
    // Draw among the complete quartets until one not dealt in this game
    // comes up; with none left the draw could never end, so the deal refuses
    // instead. A deck of 89 complete quartets draws random(89) + 1.
    if (m_playable.isEmpty())
        throw base::Error(deckTooSmallProblem(0, m_quartets));
    if (std::all_of(m_playable.begin(), m_playable.end(), [this](int k) { return m_dealt[std::size_t(k)]; }))
        throw base::Error(QStringLiteral("Všechna kvarteta této hry už byla rozdána."));
    const auto draw = [this] { return m_playable[base::random(int(m_playable.size()))]; };
    int current = draw();
    while (m_dealt[std::size_t(current)])
        current = draw();
    m_dealt[std::size_t(current)] = true;

    const Quartet &quartet = m_deck[current];
    m_slots[0] = {quartet.Pictures[0], quartet.Captions[0]};

    // Slot by slot, a candidate not yet placed: the four land in a uniformly
    // random order. Candidate 1 is the right partner.
    std::array<bool, CandidateSlots + 1> placed{};
    for (int slot = 1; slot <= CandidateSlots; ++slot) {
        int candidate = base::random(CandidateSlots) + 1;
        while (placed[std::size_t(candidate)])
            candidate = base::random(CandidateSlots) + 1;
        placed[std::size_t(candidate)] = true;
        m_slots[std::size_t(slot)] = {quartet.Pictures[candidate], quartet.Captions[candidate]};
        m_candidateOf[std::size_t(slot)] = candidate;
        if (candidate == 1)
            m_correctSlot = slot;
    }

    m_removed.fill(false);
    m_chosenSlot = 0;
    m_fiftyFiftyUsed = false;
    m_onShow = current;
    m_sinceDeal.start();
}

} // namespace mapovnik
