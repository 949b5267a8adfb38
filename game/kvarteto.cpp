/*
 * Builds the game screen's controls at fixed pixel positions and carries traffic both ways between
 * them and the rules in m_game. Mouse clicks reach a handler by signal, and keys are first turned
 * into a click on the matching control, so both take the same path. Most handlers only pass the
 * click on to m_game, which answers by calling the GameScreen methods; these find the widget
 * through control(). The constructor must have made and connected every control before the game
 * starts, because the rules may address them from then on.
 */
#include "game/kvarteto.h"

#include "content/ContentFiles.h"
#include "platform/PageWindow.h"
#include "platform/ErrorGuard.h"
#include "platform/Sound.h"

#include <QCursor>
#include <QKeyEvent>

#include <optional>

namespace mapovnik {

// A closed screen may live on for a while, and QPointer empties itself only when the object is
// destroyed, so FormClose() also clears this by hand.
QPointer<TFKvarteto> FKvarteto;

namespace {

const QString Georgia = QStringLiteral("Georgia");
const QString Arial = QStringLiteral("Arial");
// Shared by the verdict labels and the candidate frames, so the two kinds of feedback show exactly
// the same colours.
constexpr QColor Lime(0, 255, 0);
constexpr QColor Red(255, 0, 0);

// Pips are 20 pixels wide with a gap of 4. Pip 1 starts at x = 32, pip 31 at 32 + 24 * 30 = 752,
// and pip 40 at 968, ending at 988 within the 1024 pixel screen.
QRect pipRect(int k)
{
    return {32 + 24 * (k - 1), 688, 20, 40};
}

// The hand pointer marks a picture as clickable; the big picture Kv0 is built without it, since no
// click on it is connected.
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
std::optional<GameControl> keyTarget(const QKeyEvent &event)
{
    // Shift is left out of this test on purpose: a Czech top row needs it to give real digits.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_1: return slotPicture(1);
    case Qt::Key_2: return slotPicture(2);
    case Qt::Key_3: return slotPicture(3);
    case Qt::Key_4: return slotPicture(4);
    case Qt::Key_5:
    case Qt::Key_H: return GameControl::BTxHlp;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: return GameControl::BNext;
    case Qt::Key_F1: return GameControl::BHelp;
    default: break;
    }
    // Without this check the ordinary End, Down, Page Down and Left keys would pick candidates
    // too.
    if (event.modifiers() & Qt::KeypadModifier) {
        // The keypad's digits with Num Lock off.
        switch (event.key()) {
        case Qt::Key_End: return slotPicture(1);
        case Qt::Key_Down: return slotPicture(2);
        case Qt::Key_PageDown: return slotPicture(3);
        case Qt::Key_Left: return slotPicture(4);
        case Qt::Key_Clear: return GameControl::BTxHlp;
        // Returning here keeps the keypad's plus key from reaching the text test below, where "+"
        // stands for candidate 1.
        default: return std::nullopt;
        }
    }
    // Keys such as Shift give no text, and indexOf() finds an empty string at position 0, which
    // would count as candidate 1.
    if (event.text().size() != 1)
        return std::nullopt;
    const qsizetype n = QStringLiteral("+ěščř").indexOf(event.text().toLower());
    if (n < 0)
        return std::nullopt;
    // "š" is at index 2 and picks slot 3; "ř" at index 4 is the fifth key, the 50:50 help.
    // Lower-casing above makes the letters work with Caps Lock on.
    return n < 4 ? slotPicture(int(n) + 1) : GameControl::BTxHlp;
}

} // namespace

// m_game receives this screen while the control pointers are still unset, so nothing may go
// through control() before the body below has filled them in.
TFKvarteto::TFKvarteto(QWidget *owner)
    : Screen(owner, QStringLiteral("FKvarteto"))
    , m_game(gameState(), *this)
{
    setFont(screenFont(Georgia, 13));

    // Creation order is stacking order. Frames come first and are 2 pixels larger on each side
    // than their pictures, so only a thin border stays visible around each.
    Shape4 = new Frame(this, {752, 342, 204, 204});
    Shape2 = new Frame(this, {752, 86, 204, 204});
    Shape3 = new Frame(this, {64, 342, 204, 204});
    Shape5 = new Frame(this, {310, 86, 404, 304});
    Shape1 = new Frame(this, {64, 86, 204, 204});
    Kv0 = new ImageControl(this, {312, 88, 400, 300});
    Kv1 = candidate(this, {66, 88, 200, 200});
    Kv3 = candidate(this, {66, 344, 200, 200});
    Kv2 = candidate(this, {754, 88, 200, 200});
    Kv4 = candidate(this, {754, 344, 200, 200});
    Tx0 = new Label(this, {323, 400, 379, 19}, Arial, 16, Label::Align::Centre);
    Tx1 = new Label(this, {67, 296, 198, 16}, Georgia, 13, Label::Align::Centre);
    Tx3 = new Label(this, {67, 552, 198, 16}, Georgia, 13, Label::Align::Centre);
    Tx2 = new Label(this, {755, 296, 198, 16}, Georgia, 13, Label::Align::Centre);
    Tx4 = new Label(this, {755, 552, 198, 16}, Georgia, 13, Label::Align::Centre);
    Label1 = new Label(this, {120, 32, 785, 24}, Arial, 21, Label::Align::Centre,
                       QStringLiteral("K velkému obrázku vyber další do dvojice:"));
    BClose = imageButton(this, {952, 8, 65, 65}, QStringLiteral("Přerušit hru"));
    BHelp = imageButton(this, {871, 8, 65, 65}, QStringLiteral("Nápověda"));
    TxZbyva = new Label(this, {720, 648, 217, 23}, Georgia, 19, Label::Align::Left,
                        QStringLiteral("Zbývá kvartet:  20"));
    // The pips are made in three runs (1 to 30, 31 to 35, 36 to 40) to keep their places in the
    // stacking order among the other controls.
    for (int k = 1; k <= 30; ++k)
        P[k - 1] = new ImageControl(this, pipRect(k));
    Label2 = new Label(this, {144, 648, 116, 23}, Georgia, 19, Label::Align::Left,
                       QStringLiteral("Počet bodů:"));
    Label2->setAutoSize(true);
    TxBodu = new Label(this, {272, 648, 49, 25}, Georgia, 19, Label::Align::Left,
                       QStringLiteral("5"));
    for (int k = 31; k <= 35; ++k)
        P[k - 1] = new ImageControl(this, pipRect(k));
    BNext = imageButton(this, {648, 445, 65, 65}, QStringLiteral("Pokračovat"));
    BNext->hide();
    LSpravne = new Label(this, {428, 552, 167, 41}, Georgia, 35, Label::Align::Centre,
                         QStringLiteral("Správně"));
    LSpravne->setBackground(Lime);
    LSpravne->hide();
    // Lies over almost the same spot as LSpravne, so only one of the two can be shown at a time.
    LSpatne = new Label(this, {437, 552, 151, 41}, Georgia, 35, Label::Align::Centre,
                        QStringLiteral("Špatně"));
    LSpatne->setBackground(Red);
    LSpatne->hide();
    Vysv = new Label(this, {11, 600, 1001, 25}, Georgia, 21, Label::Align::Centre);
    Vysv->hide();
    BTxHlp = imageButton(this, {480, 445, 65, 65}, QStringLiteral("Nápověda 50:50"));
    for (int k = 36; k <= 40; ++k)
        P[k - 1] = new ImageControl(this, pipRect(k));

    // These names tell the player which keys work, so they have to agree with keyTarget(). BClose
    // has no key there and gets no name.
    BHelp->setKeyName(QStringLiteral("F1"));
    BNext->setKeyName(QStringLiteral("Enter"));
    BTxHlp->setKeyName(QStringLiteral("5 nebo H"));

    // A step of the game can throw Error, and Qt does not support exceptions leaving a slot, hence
    // guarded() around each handler.
    connect(BClose, &ImageControl::clicked, this, guarded(this, &TFKvarteto::BCloseClick));
    connect(BHelp, &ImageControl::clicked, this, guarded(this, &TFKvarteto::BHelpClick));
    connect(BNext, &ImageControl::clicked, this, guarded(this, &TFKvarteto::BNextClick));
    connect(BTxHlp, &ImageControl::clicked, this, guarded(this, &TFKvarteto::BTxHlpClick));
    connect(Kv1, &ImageControl::clicked, this, guarded(this, &TFKvarteto::Kv1Click));
    connect(Kv2, &ImageControl::clicked, this, guarded(this, &TFKvarteto::Kv2Click));
    connect(Kv3, &ImageControl::clicked, this, guarded(this, &TFKvarteto::Kv3Click));
    connect(Kv4, &ImageControl::clicked, this, guarded(this, &TFKvarteto::Kv4Click));

    // Comes last: the game's start may set pictures, captions and visibility on any control made
    // above.
    finishCreation([this] { m_game.FormCreate(); });
}

// Shape5, Label1 and Label2 have no case here, so the rules cannot reach them.
QWidget *TFKvarteto::control(GameControl c) const
{
    const int id = int(c);
    // Relies on the pip values being consecutive and on PipsEnd being one past the last: P1 gives
    // index 0, and the value 39 above it gives index 39, pip 40.
    if (id >= int(GameControl::P1) && id < int(GameControl::PipsEnd))
        return P[std::size_t(id - int(GameControl::P1))];
    switch (c) {
    case GameControl::Kv0: return Kv0;
    case GameControl::Kv1: return Kv1;
    case GameControl::Kv2: return Kv2;
    case GameControl::Kv3: return Kv3;
    case GameControl::Kv4: return Kv4;
    case GameControl::Tx0: return Tx0;
    case GameControl::Tx1: return Tx1;
    case GameControl::Tx2: return Tx2;
    case GameControl::Tx3: return Tx3;
    case GameControl::Tx4: return Tx4;
    case GameControl::Shape1: return Shape1;
    case GameControl::Shape2: return Shape2;
    case GameControl::Shape3: return Shape3;
    case GameControl::Shape4: return Shape4;
    case GameControl::LSpravne: return LSpravne;
    case GameControl::LSpatne: return LSpatne;
    case GameControl::Vysv: return Vysv;
    case GameControl::TxBodu: return TxBodu;
    case GameControl::TxZbyva: return TxZbyva;
    case GameControl::BClose: return BClose;
    case GameControl::BHelp: return BHelp;
    case GameControl::BNext: return BNext;
    case GameControl::BTxHlp: return BTxHlp;
    default: break;
    }
    return nullptr;
}

ImageControl *TFKvarteto::image(GameControl c) const
{
    // Null both for an unknown control and for one of another type, which is why the setters below
    // test the result and quietly do nothing.
    return qobject_cast<ImageControl *>(control(c));
}

Label *TFKvarteto::label(GameControl c) const
{
    return qobject_cast<Label *>(control(c));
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
    m_game.BNextClick();
}

void TFKvarteto::BTxHlpClick()
{
    m_game.BTxHlpClick();
}

void TFKvarteto::Kv1Click() { m_game.KvClick(1); }
void TFKvarteto::Kv2Click() { m_game.KvClick(2); }
void TFKvarteto::Kv3Click() { m_game.KvClick(3); }
void TFKvarteto::Kv4Click() { m_game.KvClick(4); }

void TFKvarteto::FormClose()
{
    FKvarteto = nullptr;
}

void TFKvarteto::keyPressEvent(QKeyEvent *event)
{
    const std::optional<GameControl> target = keyTarget(*event);
    if (!target) {
        Screen::keyPressEvent(event);
        return;
    }
    // Repeats are accepted as well, so a held game key is not handed on to the base class or the
    // parent.
    event->accept();
    // A held key answers once: its repeats would run on into the next
    // quartet or the results screen.
    if (!event->isAutoRepeat())
        image(*target)->click();
}

void TFKvarteto::loadPicture(GameControl c, const QString &path)
{
    if (ImageControl *picture = image(c))
        picture->loadPicture(path);
}

void TFKvarteto::setCaption(GameControl c, const QString &text)
{
    if (Label *l = label(c))
        l->setText(text);
}

QString TFKvarteto::caption(GameControl c) const
{
    const Label *l = label(c);
    return l ? l->text() : QString();
}

void TFKvarteto::setShown(GameControl c, bool shown)
{
    if (QWidget *w = control(c))
        w->setVisible(shown);
}

void TFKvarteto::setEnabled(GameControl c, bool enabled)
{
    if (QWidget *w = control(c))
        w->setEnabled(enabled);
}

void TFKvarteto::setPenColor(GameControl c, FrameColor color)
{
    auto *frame = qobject_cast<Frame *>(control(c));
    if (!frame)
        return;
    switch (color) {
    case FrameColor::Black: frame->setPenColor(Qt::black); break;
    case FrameColor::Lime: frame->setPenColor(Lime); break;
    case FrameColor::Red: frame->setPenColor(Red); break;
    }
}

void TFKvarteto::setHint(GameControl c, const QString &hint)
{
    if (ImageControl *button = image(c))
        button->setHint(hint);
}

void TFKvarteto::playSound(const QString &path)
{
    // The namespace is needed: a plain playSound(path) would find this method first and call
    // itself without end.
    mapovnik::playSound(path);
}

QPoint TFKvarteto::pointerPos() const
{
    // Global screen coordinates, the same kind setPointerPos() takes, so a position read here can
    // be handed back unchanged.
    return QCursor::pos();
}

void TFKvarteto::setPointerPos(QPoint pos)
{
    QCursor::setPos(pos);
}

void TFKvarteto::createResultsScreen()
{
    Q_EMIT resultsScreenRequested();
}

} // namespace mapovnik
