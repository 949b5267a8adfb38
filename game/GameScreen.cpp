#include "game/GameScreen.h"

#include "content/ContentFiles.h"
#include "content/GameLayout.h"
#include "platform/PageWindow.h"
#include "platform/ErrorGuard.h"
#include "platform/Sound.h"

#include <QCursor>
#include <QKeyEvent>

#include <optional>
#include <utility>

namespace mapovnik {

QPointer<TFKvarteto> FKvarteto;

namespace {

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

std::optional<KeyTarget> keyTarget(const QKeyEvent &event)
{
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
    if (event.text().size() != 1)
        return std::nullopt;
    const qsizetype n = QStringLiteral("+ěščř").indexOf(event.text().toLower());
    if (n < 0)
        return std::nullopt;
    return n < 4 ? KeyTarget(n) : KeyTarget::FiftyFifty;
}

} // namespace

TFKvarteto::TFKvarteto(QWidget *owner, QuartetGame &game)
    : Screen(owner, QStringLiteral("FKvarteto"))
    , m_game(game)
    , m_drawnDeal(game.dealNumber())
{
    setFont(screenFont(QString::fromUtf16(layout::ScreenFont.face), layout::ScreenFont.pixelHeight));

    Shape4 = new Frame(this, layout::slotFrame(4));
    Shape2 = new Frame(this, layout::slotFrame(2));
    Shape3 = new Frame(this, layout::slotFrame(3));
    Shape5 = new Frame(this, layout::slotFrame(0));
    Shape1 = new Frame(this, layout::slotFrame(1));
    Kv0 = new ImageControl(this, layout::SlotPicture[0]);
    Kv1 = candidate(this, layout::SlotPicture[1]);
    Kv3 = candidate(this, layout::SlotPicture[3]);
    Kv2 = candidate(this, layout::SlotPicture[2]);
    Kv4 = candidate(this, layout::SlotPicture[4]);
    Tx0 = caption(this, 0);
    Tx1 = caption(this, 1);
    Tx3 = caption(this, 3);
    Tx2 = caption(this, 2);
    Tx4 = caption(this, 4);
    Label1 = text(this, layout::Instruction, layout::InstructionFont, Label::Align::Centre,
                       QStringLiteral("K velkému obrázku vyber další do dvojice:"));
    BClose = imageButton(this, layout::CloseButton, QStringLiteral("Přerušit hru"));
    BHelp = imageButton(this, layout::HelpButton, QStringLiteral("Nápověda"));
    TxZbyva = text(this, layout::RemainingLabel, layout::CountFont, Label::Align::Left,
                        QStringLiteral("Zbývá kvartet:  20"));
    for (int k = 1; k <= 30; ++k)
        P[k - 1] = new ImageControl(this, layout::pip(k));
    Label2 = text(this, layout::ScoreTitle, layout::CountFont, Label::Align::Left,
                       QStringLiteral("Počet bodů:"));
    Label2->setAutoSize(true);
    TxBodu = text(this, layout::ScoreLabel, layout::CountFont, Label::Align::Left,
                       QStringLiteral("5"));
    for (int k = 31; k <= 35; ++k)
        P[k - 1] = new ImageControl(this, layout::pip(k));
    BNext = imageButton(this, layout::NextButton, QStringLiteral("Pokračovat"));
    BNext->hide();
    LSpravne = text(this, layout::RightLabel, layout::VerdictFont, Label::Align::Centre,
                         QStringLiteral("Správně"));
    LSpravne->setBackground(Lime);
    LSpravne->hide();
    LSpatne = text(this, layout::WrongLabel, layout::VerdictFont, Label::Align::Centre,
                        QStringLiteral("Špatně"));
    LSpatne->setBackground(Red);
    LSpatne->hide();
    Vysv = text(this, layout::Explanation, layout::ExplanationFont, Label::Align::Centre);
    Vysv->hide();
    BTxHlp = imageButton(this, layout::FiftyFiftyButton, QStringLiteral("Nápověda 50:50"));
    for (int k = 36; k <= 40; ++k)
        P[k - 1] = new ImageControl(this, layout::pip(k));

    BHelp->setKeyName(QStringLiteral("F1"));
    BNext->setKeyName(QStringLiteral("Enter"));
    BTxHlp->setKeyName(QStringLiteral("5 nebo H"));

    connect(BClose, &ImageControl::clicked, this, guarded(this, &TFKvarteto::BCloseClick));
    connect(BHelp, &ImageControl::clicked, this, guarded(this, &TFKvarteto::BHelpClick));
    connect(BNext, &ImageControl::clicked, this, guarded(this, &TFKvarteto::BNextClick));
    connect(BTxHlp, &ImageControl::clicked, this, guarded(this, &TFKvarteto::BTxHlpClick));
    connect(Kv1, &ImageControl::clicked, this, guarded(this, &TFKvarteto::Kv1Click));
    connect(Kv2, &ImageControl::clicked, this, guarded(this, &TFKvarteto::Kv2Click));
    connect(Kv3, &ImageControl::clicked, this, guarded(this, &TFKvarteto::Kv3Click));
    connect(Kv4, &ImageControl::clicked, this, guarded(this, &TFKvarteto::Kv4Click));

    connect(&m_game, &QuartetGame::changed, this, &TFKvarteto::drawOnChange);
    connect(&m_game, &QuartetGame::finished, this, &TFKvarteto::resultsScreenRequested);

    // The new game's score and count are on show before anything that can
    // fail: a start that stops at a missing file must not show the layout's
    // sample score.
    finishCreation([this] {
        play([this] {
            m_game.reset();
            loadButtons();
            m_game.start();
        });
    });
}

ImageControl *TFKvarteto::slotPicture(int slot) const
{
    const std::array<ImageControl *, 5> pictures{Kv0, Kv1, Kv2, Kv3, Kv4};
    return pictures.at(std::size_t(slot));
}

Label *TFKvarteto::slotCaption(int slot) const
{
    const std::array<Label *, 5> captions{Tx0, Tx1, Tx2, Tx3, Tx4};
    return captions.at(std::size_t(slot));
}

Frame *TFKvarteto::slotFrame(int slot) const
{
    const std::array<Frame *, 5> frames{Shape5, Shape1, Shape2, Shape3, Shape4};
    return frames.at(std::size_t(slot));
}

void TFKvarteto::BCloseClick()
{
    close();
}

void TFKvarteto::BHelpClick()
{
    OpenPage(this, content::HelpPage);
}

void TFKvarteto::BNextClick()
{
    play([this] { m_game.next(); });
}

void TFKvarteto::BTxHlpClick()
{
    play([this] { m_game.useFiftyFifty(); });
}

void TFKvarteto::Kv1Click() { play([this] { m_game.answer(1); }); }
void TFKvarteto::Kv2Click() { play([this] { m_game.answer(2); }); }
void TFKvarteto::Kv3Click() { play([this] { m_game.answer(3); }); }
void TFKvarteto::Kv4Click() { play([this] { m_game.answer(4); }); }

void TFKvarteto::FormClose()
{
    // The game outlives the screen; a closed screen no longer draws it.
    disconnect(&m_game, nullptr, this, nullptr);
    FKvarteto = nullptr;
}

void TFKvarteto::keyPressEvent(QKeyEvent *event)
{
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
    case KeyTarget::FiftyFifty: BTxHlp->click(); break;
    case KeyTarget::Next: BNext->click(); break;
    case KeyTarget::Help: BHelp->click(); break;
    default: slotPicture(int(*target) + 1)->click(); break;
    }
}

void TFKvarteto::play(const std::function<void()> &step)
{
    m_drawFailure = nullptr;
    try {
        step();
    } catch (...) {
        m_drawFailure = nullptr;
        throw;
    }
    if (m_drawFailure)
        std::rethrow_exception(std::exchange(m_drawFailure, nullptr));
}

void TFKvarteto::drawOnChange()
{
    // One failure per step: once a load has failed, nothing more is drawn
    // until the step is over, as a handler stops at its first failure.
    if (m_drawFailure)
        return;
    try {
        draw();
    } catch (...) {
        m_drawFailure = std::current_exception();
    }
}

void TFKvarteto::draw()
{
    if (m_game.isAnswered()) {
        if (!m_answerShown)
            drawAnswer();
        return;
    }
    drawWaiting(m_game.dealNumber() != m_drawnDeal);
}

void TFKvarteto::loadButtons()
{
    BClose->loadPicture(content::CloseButton);
    BHelp->loadPicture(content::HelpButton);
    BNext->loadPicture(content::NextButton);
    BTxHlp->loadPicture(content::FiftyFiftyButton);
}

void TFKvarteto::drawWaiting(bool newDeal)
{
    m_answerShown = false;
    TxBodu->setText(QString::number(m_game.score()));
    TxZbyva->setText(remainingText(m_game.remainingCount()));
    for (QWidget *answerOnly : std::initializer_list<QWidget *>{BNext, LSpravne, LSpatne, Vysv})
        answerOnly->hide();
    for (int slot = 1; slot <= CandidateSlots; ++slot) {
        slotFrame(slot)->setPenColor(Qt::black);
        const bool shown = !m_game.isRemoved(slot);
        slotPicture(slot)->setVisible(shown);
        slotCaption(slot)->setVisible(shown);
        slotFrame(slot)->setVisible(shown);
        slotPicture(slot)->setEnabled(true);
    }
    if (!newDeal) {
        BTxHlp->setVisible(!m_game.isFiftyFiftyUsed());
        return;
    }

    m_drawnDeal = m_game.dealNumber();
    const bool firstDeal = std::exchange(m_firstDeal, false);
    drawDeal();
    BTxHlp->setVisible(!m_game.isFiftyFiftyUsed());
    if (firstDeal) {
        drawScore();
    } else {
        // Nudging the pointer makes the platform look again at what lies
        // under it, so the hand cursor and tooltips match the new deal.
        const QPoint pointer = QCursor::pos();
        QCursor::setPos(pointer.x() + 1, pointer.y());
    }
}

void TFKvarteto::drawDeal()
{
    for (int slot = 0; slot <= CandidateSlots; ++slot) {
        slotPicture(slot)->loadPicture(content::pictureFile(m_game.slot(slot).picture));
        slotCaption(slot)->setText(m_game.slot(slot).caption);
    }
}

void TFKvarteto::drawScore()
{
    const int score = m_game.score();
    TxBodu->setText(QString::number(score));
    for (ImageControl *pip : P)
        pip->loadPicture(content::PipNotEarned);
    for (int k = int(P.size()); k >= 1; --k) {
        if (score >= k)
            P[std::size_t(k - 1)]->loadPicture(content::PipEarned);
    }
}

void TFKvarteto::drawAnswer()
{
    m_answerShown = true;
    for (int slot = 1; slot <= CandidateSlots; ++slot)
        slotPicture(slot)->setEnabled(false);
    BTxHlp->hide();
    const bool right = m_game.isAnswerRight();
    (right ? LSpravne : LSpatne)->show();
    playSound(right ? content::RightSound : content::WrongSound);
    if (right)
        drawScore();

    const int correct = m_game.correctSlot();
    QString explanation;
    if (!right) {
        // Before any deal there is no right slot to mark.
        if (correct != 0)
            slotFrame(correct)->setPenColor(Lime);
        explanation = QStringLiteral("Správná odpověď: ");
    }
    explanation += m_game.slot(0).caption + QStringLiteral(" \u2013 ")
                   + (correct != 0 ? m_game.slot(correct).caption : QString());
    Vysv->setText(explanation);
    slotFrame(m_game.chosenSlot())->setPenColor(right ? Lime : Red);
    Vysv->show();
    if (m_game.isLastAnswerGiven())
        BNext->setHint(QStringLiteral("Hodnocení"));
    TxZbyva->setText(remainingText(m_game.remainingCount()));
    BNext->show();
}

} // namespace mapovnik
