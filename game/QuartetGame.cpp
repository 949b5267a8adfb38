#include "game/QuartetGame.h"

#include "content/ContentFiles.h"
#include "content/Error.h"
#include "game/Random.h"

#include <algorithm>

namespace mapovnik {

namespace {

constexpr quint8 FullValue = 2;
constexpr quint8 HelpedValue = 1;
constexpr int PipCount = 40;

bool isCandidateSlot(int slot)
{
    return slot >= 1 && slot <= 4;
}

QString remainingText(quint8 answered)
{
    return QStringLiteral("Zbývá kvartet: ") + QString::number(QuartetsPerGame - answered);
}

} // namespace

GameState &gameState()
{
    static GameState state;
    return state;
}

QuartetGame::QuartetGame(GameState &state, GameScreen &screen)
    : m_state(state)
    , m_screen(screen)
{
}

void QuartetGame::FormCreate()
{
    randomize();

    // The counters, the used flags and the labels that show the counters
    // start afresh before anything that can fail: a game whose start stops
    // at a missing file must not carry on the previous game's score and
    // count, nor show the layout's sample score.
    m_state.QuartetUsed.fill(false);
    m_state.Score = 0;
    m_state.QuestionValue = FullValue;
    m_state.AnsweredCount = 0;
    m_screen.setCaption(GameControl::TxBodu, QString::number(m_state.Score));
    m_screen.setCaption(GameControl::TxZbyva, remainingText(m_state.AnsweredCount));

    m_screen.loadPicture(GameControl::BClose, content::CloseButton);
    m_screen.loadPicture(GameControl::BHelp, content::HelpButton);
    m_screen.loadPicture(GameControl::BNext, content::NextButton);
    m_screen.loadPicture(GameControl::BTxHlp, content::FiftyFiftyButton);

    loadDeck(content::DeckFile, m_state.QuartetDeck);
    DealQuartet();
    DrawBody(0);
}

void QuartetGame::BNextClick()
{
    if (m_state.AnsweredCount == QuartetsPerGame) {
        m_screen.createResultsScreen();
        return;
    }

    for (GameControl control : {GameControl::BNext, GameControl::LSpravne, GameControl::LSpatne,
                                GameControl::Vysv})
        m_screen.setShown(control, false);
    for (int slot = 1; slot <= 4; ++slot)
        m_screen.setPenColor(slotFrame(slot), FrameColor::Black);
    for (int slot = 1; slot <= 4; ++slot) {
        m_screen.setShown(slotPicture(slot), true);
        m_screen.setShown(slotCaption(slot), true);
        m_screen.setShown(slotFrame(slot), true);
    }
    for (int slot = 1; slot <= 4; ++slot)
        m_screen.setEnabled(slotPicture(slot), true);

    DealQuartet();
    m_state.QuestionValue = FullValue;
    m_screen.setShown(GameControl::BTxHlp, true);

    // Nudging the pointer makes the platform re-evaluate what lies under it,
    // so the hand cursor and tooltips match the new deal.
    const QPoint pointer = m_screen.pointerPos();
    m_screen.setPointerPos(QPoint(pointer.x() + 1, pointer.y()));
}

void QuartetGame::KvClick(int slot)
{
    m_state.ChosenSlot = quint8(slot);
    Reseni();
}

void QuartetGame::DealQuartet()
{
    // Draw until an unused quartet comes up; with none left the draw could
    // never end, so the deal refuses instead.
    if (std::all_of(m_state.QuartetUsed.begin() + 1, m_state.QuartetUsed.end(), [](bool used) { return used; }))
        throw Error(QStringLiteral("Všechna kvarteta této hry už byla rozdána."));
    int current = random(DeckSize) + 1;
    while (m_state.QuartetUsed[current])
        current = random(DeckSize) + 1;
    m_state.QuartetUsed[current] = true;

    const TKvar &quartet = m_state.QuartetDeck[current];
    PicToKar(0, quartet.Pictures[0]);
    Tx(0, quartet.Captions[0]);

    std::array<bool, 5> placed{};
    for (quint8 slot = 1; slot <= 4; ++slot) {
        int candidate = random(4) + 1;
        while (placed[candidate])
            candidate = random(4) + 1;
        placed[candidate] = true;
        PicToKar(slot, quartet.Pictures[candidate]);
        Tx(slot, quartet.Captions[candidate]);
        if (candidate == 1)
            m_state.CorrectSlot = slot;
    }
}

void QuartetGame::Reseni()
{
    for (int slot = 1; slot <= 4; ++slot)
        m_screen.setEnabled(slotPicture(slot), false);
    m_screen.setShown(GameControl::BTxHlp, false);
    ++m_state.AnsweredCount;
    m_screen.setCaption(GameControl::Vysv, QString());

    const int correct = m_state.CorrectSlot;
    FrameColor chosenColor;
    if (m_state.ChosenSlot == m_state.CorrectSlot) {
        m_screen.setShown(GameControl::LSpravne, true);
        m_screen.playSound(content::RightSound);
        m_state.Score += m_state.QuestionValue;
        DrawBody(m_state.Score);
        chosenColor = FrameColor::Lime;
    } else {
        m_screen.setShown(GameControl::LSpatne, true);
        m_screen.playSound(content::WrongSound);
        if (isCandidateSlot(correct))
            m_screen.setPenColor(slotFrame(correct), FrameColor::Lime);
        m_screen.setCaption(GameControl::Vysv, QStringLiteral("Správná odpověď: "));
        chosenColor = FrameColor::Red;
    }

    // A deal that failed before placing the correct partner leaves no valid
    // correct slot; its caption then counts as empty.
    const QString correctCaption = isCandidateSlot(correct)
        ? m_screen.caption(slotCaption(correct)) : QString();
    m_screen.setCaption(GameControl::Vysv, m_screen.caption(GameControl::Vysv)
                        + m_screen.caption(GameControl::Tx0) + QStringLiteral(" \u2013 ")
                        + correctCaption);
    if (isCandidateSlot(m_state.ChosenSlot))
        m_screen.setPenColor(slotFrame(m_state.ChosenSlot), chosenColor);
    m_screen.setShown(GameControl::Vysv, true);
    if (m_state.AnsweredCount == QuartetsPerGame)
        m_screen.setHint(GameControl::BNext, QStringLiteral("Hodnocení"));
    m_screen.setCaption(GameControl::TxZbyva, remainingText(m_state.AnsweredCount));
    m_screen.setShown(GameControl::BNext, true);
}

void QuartetGame::DrawBody(quint8 points)
{
    m_screen.setCaption(GameControl::TxBodu, QString::number(points));
    for (int k = 1; k <= PipCount; ++k)
        m_screen.loadPicture(pip(k), content::PipNotEarned);
    for (int k = PipCount; k >= 1; --k) {
        if (points >= k)
            m_screen.loadPicture(pip(k), content::PipEarned);
    }
}

void QuartetGame::BTxHlpClick()
{
    m_state.QuestionValue = HelpedValue;
    m_screen.setShown(GameControl::BTxHlp, false);

    quint8 first = quint8(random(4) + 1);
    while (first == m_state.CorrectSlot)
        first = quint8(random(4) + 1);
    quint8 second = quint8(random(4) + 1);
    while (second == m_state.CorrectSlot || second == first)
        second = quint8(random(4) + 1);

    for (quint8 slot : {first, second}) {
        m_screen.setShown(slotPicture(slot), false);
        m_screen.setShown(slotCaption(slot), false);
        m_screen.setShown(slotFrame(slot), false);
    }
}

void QuartetGame::PicToKar(quint8 slot, const QString &name)
{
    if (slot > 4)
        return;
    m_screen.loadPicture(slotPicture(slot), content::pictureFile(name));
}

void QuartetGame::Tx(quint8 slot, const QString &text)
{
    if (slot > 4)
        return;
    m_screen.setCaption(slotCaption(slot), text);
}

} // namespace mapovnik
