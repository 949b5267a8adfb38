#pragma once

#include <QPoint>
#include <QString>

namespace mapovnik {

// The controls of the game screen that the rules act on.
enum class GameControl : int {
    Kv0, Kv1, Kv2, Kv3, Kv4,          // slot pictures, 0 = the big picture
    Tx0, Tx1, Tx2, Tx3, Tx4,          // slot captions
    Shape1, Shape2, Shape3, Shape4,   // candidate frames
    LSpravne, LSpatne, Vysv,          // feedback labels, explanation line
    TxBodu, TxZbyva,                  // score number, quartets to go
    BClose, BHelp, BNext, BTxHlp,     // image buttons
    P1,                               // first of the 40 score pips; P1 + k - 1 is pip k
    PipsEnd = P1 + 40,
};

constexpr GameControl slotPicture(int slot) { return GameControl(int(GameControl::Kv0) + slot); }
constexpr GameControl slotCaption(int slot) { return GameControl(int(GameControl::Tx0) + slot); }
constexpr GameControl slotFrame(int slot) { return GameControl(int(GameControl::Shape1) + slot - 1); }
constexpr GameControl pip(int k) { return GameControl(int(GameControl::P1) + k - 1); }

enum class FrameColor { Black, Lime, Red };

// What the rules need of the game screen. The real screen carries these out
// on its widgets; tests use a substitute that records every call.
class GameScreen
{
public:
    virtual ~GameScreen() = default;

    // Loads a BMP or JPEG file (by extension) into an image control.
    // Throws Error naming the file when it cannot be loaded; the control
    // keeps its previous picture.
    virtual void loadPicture(GameControl control, const QString &path) = 0;

    virtual void setCaption(GameControl label, const QString &text) = 0;
    virtual QString caption(GameControl label) const = 0;
    virtual void setShown(GameControl control, bool shown) = 0;
    virtual void setEnabled(GameControl control, bool enabled) = 0;
    virtual void setPenColor(GameControl frame, FrameColor color) = 0;
    virtual void setHint(GameControl button, const QString &hint) = 0;

    // Starts a WAV file playing and returns at once; a new sound replaces the
    // one playing. A missing or unplayable file is silent and never throws.
    virtual void playSound(const QString &path) = 0;

    // The mouse pointer in screen coordinates.
    virtual QPoint pointerPos() const = 0;
    virtual void setPointerPos(QPoint pos) = 0;

    // Creates the results screen, owned by the game screen.
    virtual void createResultsScreen() = 0;
};

} // namespace mapovnik
