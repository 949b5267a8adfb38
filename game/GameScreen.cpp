#include "game/GameScreen.h"

#include "content/ContentFiles.h"
#include "base/Error.h"
#include "content/Deck.h"
#include "content/GameLayout.h"
#include "platform/Sound.h"
#include "widgets/ErrorGuard.h"
#include "widgets/PageWindow.h"
#include "widgets/ReadAloud.h"
#include "widgets/WindowRoles.h"

#include <QCursor>
#include <QKeyEvent>
#include <QScopeGuard>

#include <memory>
#include <optional>
#include <utility>

namespace mapovnik {

// Being a QPointer, it also turns empty by itself when the screen is destroyed.
QPointer<GameScreen> currentGameScreen;

namespace {

// Lime stands for right and red for wrong, on the verdict labels and on the frames alike.
constexpr QColor Lime(0, 255, 0);
constexpr QColor Red(255, 0, 0);

QString remainingText(int remaining)
{
    return QStringLiteral("Zbývá kvartet: ") + QString::number(remaining);
}

Label *text(QWidget *parent, const QRect &geometry, layout::Font font, Label::Align align,
            const QString &text = QString())
{
    return new Label(parent, geometry, QString::fromUtf16(font.face), font.pixelHeight, align, text);
}

// The caption starts empty; drawDeal() fills it with the text of the slot.
Label *caption(QWidget *parent, int slot)
{
    return text(parent, layout::SlotCaption[std::size_t(slot)], layout::SlotCaptionFont[std::size_t(slot)],
                Label::Align::Centre);
}

ImageControl *candidate(QWidget *parent, const QRect &geometry)
{
    auto *picture = new ImageControl(parent, geometry);
    picture->setHandPointer(true);
    return picture;
}

// The control a key clicks on the game screen, or none. Digits count from
// the top row and from the keypad, with Num Lock on or off. On a Czech
// keyboard the top row gives "+ěščř" without Shift, so those letters stand
// for 1 to 5 as well.
// A control of the game screen that a key clicks.
enum class KeyTarget { Candidate1, Candidate2, Candidate3, Candidate4, FiftyFifty, Next, Help };

// Tries the plain keys first, then the keypad without Num Lock, then the typed character, and
// gives nullopt for a key that the game does not use.
std::optional<KeyTarget> keyTarget(const QKeyEvent &event)
{
    // Shift is left out of this test, so a digit typed with Shift on a Czech keyboard still
    // counts.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_1: return KeyTarget::Candidate1;
    case Qt::Key_2: return KeyTarget::Candidate2;
    case Qt::Key_3: return KeyTarget::Candidate3;
    case Qt::Key_4: return KeyTarget::Candidate4;
    case Qt::Key_5:
    case Qt::Key_H: return KeyTarget::FiftyFifty;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: return KeyTarget::Next;
    case Qt::Key_F1: return KeyTarget::Help;
    default: break;
    }
    // The default case returns at once, so the keypad's plus key never reaches the match with "+"
    // below and does not answer with candidate 1.
    if (event.modifiers() & Qt::KeypadModifier) {
        // The keypad's digits with Num Lock off.
        switch (event.key()) {
        case Qt::Key_End: return KeyTarget::Candidate1;
        case Qt::Key_Down: return KeyTarget::Candidate2;
        case Qt::Key_PageDown: return KeyTarget::Candidate3;
        case Qt::Key_Left: return KeyTarget::Candidate4;
        case Qt::Key_Clear: return KeyTarget::FiftyFifty;
        default: return std::nullopt;
        }
    }
    // An empty text must stop here: indexOf() finds an empty string at 0, so a key that types
    // nothing, such as Shift alone, would choose candidate 1.
    if (event.text().size() != 1)
        return std::nullopt;
    // Lower case makes the letters work with Caps Lock on as well.
    const qsizetype n = QStringLiteral("+ěščř").indexOf(event.text().toLower());
    if (n < 0)
        return std::nullopt;
    // The cast relies on the four candidates being the first values of KeyTarget, in order: "č" is
    // at index 3 and gives Candidate4, "ř" at index 4 gives the 50:50 help.
    return n < 4 ? KeyTarget(n) : KeyTarget::FiftyFifty;
}

// The key that asks for a caption to be read: R for the big caption (-1),
// Ctrl with a candidate's key for that candidate (1 to 4), else 0.
int readingKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && event.key() == Qt::Key_R)
        return -1;
    if (modifiers != Qt::ControlModifier)
        return 0;
    switch (event.key()) {
    case Qt::Key_1:
    case Qt::Key_Plus: return 1;
    case Qt::Key_2:
    case 0x11A: return 2; // Ě, the Czech keyboard's 2
    case Qt::Key_3:
    case 0x160: return 3; // Š
    case Qt::Key_4:
    case 0x10C: return 4; // Č
    default: return 0;
    }
}

} // namespace

GameScreen::GameScreen(QWidget *owner, QuartetGame &game, const content::ContentRoot &content)
    : Screen(owner, roles::Game)
    , m_game(game)
    , m_content(content)
{
    page()->setFont(screenFont(QString::fromUtf16(layout::ScreenFont.face), layout::ScreenFont.pixelHeight));

    frames[3] = new Frame(page(), layout::slotFrame(4));
    frames[1] = new Frame(page(), layout::slotFrame(2));
    frames[2] = new Frame(page(), layout::slotFrame(3));
    bigFrame = new Frame(page(), layout::slotFrame(0));
    frames[0] = new Frame(page(), layout::slotFrame(1));
    bigPicture = new ImageControl(page(), layout::SlotPicture[0]);
    candidates[0] = candidate(page(), layout::SlotPicture[1]);
    candidates[2] = candidate(page(), layout::SlotPicture[3]);
    candidates[1] = candidate(page(), layout::SlotPicture[2]);
    candidates[3] = candidate(page(), layout::SlotPicture[4]);
    bigCaption = caption(page(), 0);
    captions[0] = caption(page(), 1);
    captions[2] = caption(page(), 3);
    captions[1] = caption(page(), 2);
    captions[3] = caption(page(), 4);
    instruction = text(page(), layout::Instruction, layout::InstructionFont, Label::Align::Centre,
                       QStringLiteral("K velkému obrázku vyber další do dvojice:"));
    closeButton = imageButton(page(), layout::CloseButton, QStringLiteral("Přerušit hru"));
    helpButton = imageButton(page(), layout::HelpButton, QStringLiteral("Nápověda"));
    remainingLabel = text(page(), layout::RemainingLabel, layout::CountFont, Label::Align::Left,
                        QStringLiteral("Zbývá kvartet:  20"));
    // The pips overlap nothing, so where they stand among the controls
    // changes nothing on the screen.
    for (int k = 1; k <= layout::PipCount; ++k)
        pips[std::size_t(k - 1)] = new ImageControl(page(), layout::pip(k));
    scoreTitle = text(page(), layout::ScoreTitle, layout::CountFont, Label::Align::Left,
                       QStringLiteral("Počet bodů:"));
    scoreTitle->setAutoSize(true);
    scoreLabel = text(page(), layout::ScoreLabel, layout::CountFont, Label::Align::Left,
                       QStringLiteral("5"));
    nextButton = imageButton(page(), layout::NextButton, QStringLiteral("Pokračovat"));
    nextButton->hide();
    rightLabel = text(page(), layout::RightLabel, layout::VerdictFont, Label::Align::Centre,
                         QStringLiteral("Správně"));
    rightLabel->setBackground(Lime);
    rightLabel->hide();
    wrongLabel = text(page(), layout::WrongLabel, layout::VerdictFont, Label::Align::Centre,
                        QStringLiteral("Špatně"));
    wrongLabel->setBackground(Red);
    wrongLabel->hide();
    explanation = text(page(), layout::Explanation, layout::ExplanationFont, Label::Align::Centre);
    explanation->hide();
    fiftyFiftyButton = imageButton(page(), layout::FiftyFiftyButton, QStringLiteral("Nápověda 50:50"));
    for (int slot = 1; slot <= CandidateSlots; ++slot) {
        marks[std::size_t(slot - 1)] = new AnswerMark(page(), layout::answerMark(slot));
        marks[std::size_t(slot - 1)]->hide();
    }
    // Reading aloud: the speaker button over everything, shown while it is on.
    speakerButton = new SpeakerButton(page(), layout::SpeakerButton, QStringLiteral("Přečíst nahlas"));
    speakerButton->setKeyName(QStringLiteral("R"));
    m_readAloud = new ReadAloud(this, m_content);
    speakerButton->setVisible(m_readAloud->isOn());
    connect(speakerButton, &ImageControl::clicked, this, &GameScreen::readBigCaption);
    connect(m_readAloud, &ReadAloud::switched, this, [this](bool on) {
        speakerButton->setVisible(on);
        if (on)
            readBigCaption();
    });
    // A candidate's caption is read when the pointer rests on it.
    m_restTimer.setSingleShot(true);
    m_restTimer.setInterval(600);
    connect(&m_restTimer, &QTimer::timeout, this, [this] { readCandidate(m_restingOn); });
    for (ImageControl *candidate : candidates)
        candidate->installEventFilter(this);

    helpButton->setKeyName(QStringLiteral("F1"));
    nextButton->setKeyName(QStringLiteral("Enter"));
    fiftyFiftyButton->setKeyName(QStringLiteral("5 nebo H"));

    connect(closeButton, &ImageControl::clicked, this, guarded(this, &GameScreen::closeButtonClicked));
    connect(helpButton, &ImageControl::clicked, this, guarded(this, &GameScreen::helpButtonClicked));
    connect(nextButton, &ImageControl::clicked, this, guarded(this, &GameScreen::nextButtonClicked));
    connect(fiftyFiftyButton, &ImageControl::clicked, this, guarded(this, &GameScreen::fiftyFiftyButtonClicked));
    connect(candidates[0], &ImageControl::clicked, this, guarded(this, &GameScreen::candidate1Clicked));
    connect(candidates[1], &ImageControl::clicked, this, guarded(this, &GameScreen::candidate2Clicked));
    connect(candidates[2], &ImageControl::clicked, this, guarded(this, &GameScreen::candidate3Clicked));
    connect(candidates[3], &ImageControl::clicked, this, guarded(this, &GameScreen::candidate4Clicked));

    // What the game tells is drawn as it happens. A picture that cannot be
    // loaded stops the drawing of that event and is shown in the error box,
    // as any event handler's failure is.
    connect(&m_game, &QuartetGame::dealt, this, guarded(this, &GameScreen::drawDeal));
    connect(&m_game, &QuartetGame::answered, this, [this](bool right) { runHandler(this, [&] { drawAnswer(right); }); });
    connect(&m_game, &QuartetGame::fiftyFiftyUsed, this, guarded(this, &GameScreen::drawFiftyFifty));
    connect(&m_game, &QuartetGame::finished, this, &GameScreen::resultsScreenRequested);

    // The new game's score and count are on show before anything that can
    // fail: a start that stops at a missing file must not show the layout's
    // sample score.
    finishCreation([this] {
        m_game.reset();
        drawWaiting();
        loadButtons();
        auto deck = std::make_unique<Deck>();
        loadDeck(m_content, *deck);
        m_game.start(*deck, m_content.info());
    });
}

// Slot 0 is the big picture, slots 1 to 4 are candidates[0] to candidates[3]. A slot outside 0 to
// 4 makes at() throw std::out_of_range.
ImageControl *GameScreen::slotPicture(int slot) const
{
    const std::array<ImageControl *, 5> all{bigPicture, candidates[0], candidates[1], candidates[2], candidates[3]};
    return all.at(std::size_t(slot));
}

Label *GameScreen::slotCaption(int slot) const
{
    const std::array<Label *, 5> all{bigCaption, captions[0], captions[1], captions[2], captions[3]};
    return all.at(std::size_t(slot));
}

Frame *GameScreen::slotFrame(int slot) const
{
    const std::array<Frame *, 5> all{bigFrame, frames[0], frames[1], frames[2], frames[3]};
    return all.at(std::size_t(slot));
}

void GameScreen::closeButtonClicked()
{
    close();
}

void GameScreen::helpButtonClicked()
{
    OpenPage(this, m_content, content::HelpPage);
}

void GameScreen::nextButtonClicked()
{
    m_game.next();
}

void GameScreen::fiftyFiftyButtonClicked()
{
    m_game.useFiftyFifty();
}

void GameScreen::candidate1Clicked() { m_game.answer(1); }
void GameScreen::candidate2Clicked() { m_game.answer(2); }
void GameScreen::candidate3Clicked() { m_game.answer(3); }
void GameScreen::candidate4Clicked() { m_game.answer(4); }

void GameScreen::onClosed()
{
    // The game outlives the screen; a closed screen no longer draws it.
    disconnect(&m_game, nullptr, this, nullptr);
    currentGameScreen = nullptr;
}

bool GameScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        m_restTimer.stop();
        for (int slot = 1; slot <= CandidateSlots; ++slot) {
            if (watched == slotPicture(slot) && event->type() == QEvent::Enter) {
                m_restingOn = slot;
                m_restTimer.start();
            }
        }
    }
    return Screen::eventFilter(watched, event);
}

void GameScreen::readBigCaption()
{
    m_readAloud->say(m_game.slot(0).caption, m_game.slot(0).picture);
}

void GameScreen::readCandidate(int slot)
{
    // Only a caption the player can see: a deck may keep them until the
    // answer, and a removed candidate has none.
    const Slot &shown = m_game.slot(slot);
    if (m_game.correctSlot() == 0 || m_game.isRemoved(slot)
        || (!m_game.areCandidateCaptionsShown() && !content::isTextCard(shown.picture)))
        return;
    m_readAloud->say(shown.caption, shown.picture);
}

void GameScreen::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat()) {
        if (event->key() == Qt::Key_F2) {
            event->accept();
            m_readAloud->toggle();
            return;
        }
        if (const int slot = readingKey(*event); slot != 0) {
            event->accept();
            if (slot == -1) {
                if (speakerButton->isVisible())
                    readBigCaption();
            } else {
                readCandidate(slot);
            }
            return;
        }
    }
    const std::optional<KeyTarget> target = keyTarget(*event);
    if (!target) {
        Screen::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key answers once: its repeats would run on into the next
    // quartet or the results screen.
    if (event->isAutoRepeat())
        return;
    switch (*target) {
    case KeyTarget::FiftyFifty: fiftyFiftyButton->click(); break;
    case KeyTarget::Next: nextButton->click(); break;
    case KeyTarget::Help: helpButton->click(); break;
    default: slotPicture(int(*target) + 1)->click(); break;
    }
}

void GameScreen::loadButtons()
{
    closeButton->loadPicture(m_content, content::CloseButton);
    helpButton->loadPicture(m_content, content::HelpButton);
    nextButton->loadPicture(m_content, content::NextButton);
    fiftyFiftyButton->loadPicture(m_content, content::FiftyFiftyButton);
}

void GameScreen::drawWaiting()
{
    scoreLabel->setText(QString::number(m_game.score()));
    remainingLabel->setText(remainingText(m_game.remainingCount()));
    for (QWidget *answerOnly : std::initializer_list<QWidget *>{nextButton, rightLabel, wrongLabel, explanation})
        answerOnly->hide();
    for (AnswerMark *mark : marks)
        mark->hide();
    for (int slot = 1; slot <= CandidateSlots; ++slot) {
        slotFrame(slot)->setPenColor(Qt::black);
        const bool shown = !m_game.isRemoved(slot);
        slotPicture(slot)->setVisible(shown);
        slotCaption(slot)->setVisible(isCaptionShown(slot));
        slotFrame(slot)->setVisible(shown);
        slotPicture(slot)->setEnabled(true);
        slotPicture(slot)->setAccessibleDescription(QStringLiteral("Možnost %1 (klávesa %1)").arg(slot));
    }
}

void GameScreen::drawDeal()
{
    // The replacement deals of the loop below are drawn by the loop.
    if (m_replacingDeal)
        return;
    drawWaiting();
    // A quartet is on show whole or not at all, so the player is only ever
    // asked about what the screen shows: one whose pictures do not all load
    // is set aside, unanswered and uncounted, and another dealt in its place
    // until one loads whole. The first time in a game the player is told;
    // each one is logged for the teacher.
    QString first;
    while (!showDeal()) {
        const QString problem = std::exchange(m_unshownDeal, QString());
        qWarning("%s", qUtf8Printable(problem));
        if (first.isEmpty())
            first = problem;
        try {
            m_replacingDeal = true;
            const auto replaced = qScopeGuard([this] { m_replacingDeal = false; });
            m_game.setAside();
        } catch (const base::Error &) {
            drawNoQuartet();
            throw base::Error(problem
                              + QStringLiteral(" V balíčku už není jiné kvarteto, které by šlo ukázat celé, "
                                               "a tak hra nemůže pokračovat."));
        }
    }
    fiftyFiftyButton->setVisible(!m_game.isFiftyFiftyUsed());
    if (m_game.answeredCount() == 0) {
        drawScore();
    } else {
        // Nudging the pointer makes the platform look again at what lies
        // under it, so the hand cursor and tooltips match the new deal.
        const QPoint pointer = QCursor::pos();
        QCursor::setPos(pointer.x() + 1, pointer.y());
    }
    if (!first.isEmpty() && !std::exchange(m_toldSetAside, true))
        throw base::Error(first + QStringLiteral(" Hra toto kvarteto vynechá a rozdá místo něj jiné."));
}

void GameScreen::drawFiftyFifty()
{
    for (int slot = 1; slot <= CandidateSlots; ++slot) {
        if (m_game.isRemoved(slot)) {
            slotPicture(slot)->hide();
            slotCaption(slot)->hide();
            slotFrame(slot)->hide();
        }
    }
    fiftyFiftyButton->hide();
}

bool GameScreen::showDeal()
{
    // Every picture is read before any is shown: a picture that fails leaves
    // the screen as it was, and the quartet is replaced (drawDeal()).
    std::array<ImageControl::LoadedPicture, CandidateSlots + 1> loaded;
    for (int slot = 0; slot <= CandidateSlots; ++slot) {
        const Slot &shown = m_game.slot(slot);
        if (content::isTextCard(shown.picture))
            continue;
        try {
            loaded[std::size_t(slot)] = slotPicture(slot)->readPicture(m_content, content::pictureFile(shown.picture));
        } catch (const base::Error &error) {
            m_unshownDeal = error.message();
            return false;
        }
    }
    for (int slot = 0; slot <= CandidateSlots; ++slot) {
        const Slot &shown = m_game.slot(slot);
        // A card of words shows its caption in the picture's place, and not
        // again under it.
        if (content::isTextCard(shown.picture))
            slotPicture(slot)->showText(shown.caption);
        else
            slotPicture(slot)->showPicture(std::move(loaded[std::size_t(slot)]));
        slotCaption(slot)->setText(shown.caption);
    }
    bigCaption->setVisible(isCaptionShown(0));
    bigPicture->setAccessibleName(QStringLiteral("Velký obrázek: ") + m_game.slot(0).caption);
    nameCandidates();
    readBigCaption();
    return true;
}

bool GameScreen::isCaptionShown(int slot) const
{
    // A card of words shows its caption in its picture's place, not under it.
    if (content::isTextCard(m_game.slot(slot).picture))
        return false;
    return slot == 0 || (!m_game.isRemoved(slot) && m_game.areCandidateCaptionsShown());
}

void GameScreen::nameCandidates()
{
    // A screen reader names each candidate by its caption, once the caption
    // is on show.
    const bool captions = m_game.areCandidateCaptionsShown();
    for (int slot = 1; slot <= CandidateSlots; ++slot) {
        const Slot &shown = m_game.slot(slot);
        slotPicture(slot)->setAccessibleName(captions || content::isTextCard(shown.picture)
                                                 ? shown.caption
                                                 : QStringLiteral("Možnost %1").arg(slot));
    }
}

void GameScreen::drawNoQuartet()
{
    for (int slot = 0; slot <= CandidateSlots; ++slot) {
        slotPicture(slot)->clearPicture();
        slotCaption(slot)->setText(QString());
        slotPicture(slot)->setAccessibleName(QString());
        if (slot != 0)
            slotPicture(slot)->setEnabled(false);
    }
    fiftyFiftyButton->hide();
}

void GameScreen::drawScore()
{
    const int score = m_game.score();
    scoreLabel->setText(QString::number(score));
    // A pip for each point the game can score.
    const int shown = m_game.bestScore();
    for (int k = 1; k <= int(pips.size()); ++k)
        pips[std::size_t(k - 1)]->setVisible(k <= shown);
    for (int k = 1; k <= shown; ++k)
        pips[std::size_t(k - 1)]->loadPicture(m_content, content::PipNotEarned);
    for (int k = shown; k >= 1; --k) {
        if (score >= k)
            pips[std::size_t(k - 1)]->loadPicture(m_content, content::PipEarned);
    }
}

void GameScreen::showMark(int slot, AnswerMark::Kind kind)
{
    AnswerMark *mark = marks[std::size_t(slot - 1)];
    mark->setKind(kind);
    mark->show();
    const bool right = kind == AnswerMark::Kind::Right;
    slotPicture(slot)->setAccessibleDescription(slot != m_game.chosenSlot() ? QStringLiteral("Správná odpověď")
                                                : right                     ? QStringLiteral("Tvoje volba, správně")
                                                                            : QStringLiteral("Tvoje volba, špatně"));
}

void GameScreen::drawAnswer(bool right)
{
    for (int slot = 1; slot <= CandidateSlots; ++slot) {
        slotPicture(slot)->setEnabled(false);
        // Captions kept until the answer show now, for the candidates still
        // on the table.
        slotCaption(slot)->setVisible(isCaptionShown(slot));
    }
    nameCandidates();
    fiftyFiftyButton->hide();
    (right ? rightLabel : wrongLabel)->show();
    playSound(m_content.filePath(right ? content::RightSound : content::WrongSound));
    if (right)
        drawScore();

    const int correct = m_game.correctSlot();
    QString pair;
    if (!right) {
        // Before any deal there is no right slot to mark.
        if (correct != 0) {
            slotFrame(correct)->setPenColor(Lime);
            showMark(correct, AnswerMark::Kind::Right);
        }
        pair = QStringLiteral("Správná odpověď: ");
    }
    pair += m_game.slot(0).caption + QStringLiteral(" \u2013 ")
            + (correct != 0 ? m_game.slot(correct).caption : QString());
    explanation->setText(pair);
    // The verdict's sound first, then the explanation.
    m_readAloud->sayAfterSound(pair);
    slotFrame(m_game.chosenSlot())->setPenColor(right ? Lime : Red);
    showMark(m_game.chosenSlot(), right ? AnswerMark::Kind::Right : AnswerMark::Kind::Wrong);
    explanation->show();
    if (m_game.isLastAnswerGiven())
        nextButton->setHint(QStringLiteral("Hodnocení"));
    remainingLabel->setText(remainingText(m_game.remainingCount()));
    nextButton->show();
}

} // namespace mapovnik
