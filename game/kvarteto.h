#pragma once

#include "game/GameScreen.h"
#include "game/QuartetGame.h"
#include "platform/Controls.h"
#include "platform/Screen.h"

#include <QPointer>

#include <array>

namespace mapovnik {

// The game screen: the big picture and four candidates with their captions
// and frames, the feedback labels, the explanation line, the score with its
// 40 pips, the count of quartets to go and four image buttons. Its creation
// starts a game; the rules (QuartetGame) act on it through GameScreen. It
// holds no game state of its own.
class TFKvarteto : public Screen, public GameScreen
{
    Q_OBJECT

public:
    // Builds the layout, runs game start and shows the screen, owned by
    // `owner` (the intro screen).
    explicit TFKvarteto(QWidget *owner);

    // The controls, declared in the order in which they are stacked (each is
    // drawn over those before it).
    Frame *Shape4, *Shape2, *Shape3, *Shape5, *Shape1;
    ImageControl *Kv0, *Kv1, *Kv3, *Kv2, *Kv4;
    Label *Tx0, *Tx1, *Tx3, *Tx2, *Tx4;
    Label *Label1;
    ImageControl *BClose, *BHelp;
    Label *TxZbyva;
    Label *Label2, *TxBodu;
    ImageControl *BNext;
    Label *LSpravne, *LSpatne, *Vysv;
    ImageControl *BTxHlp;
    // P[k - 1] is score pip k, 1 leftmost.
    std::array<ImageControl *, 40> P{};

    // The widget behind a control the rules name.
    QWidget *control(GameControl control) const;

    // Event handlers.
    void BCloseClick();
    void BHelpClick();
    void BNextClick();
    void BTxHlpClick();
    void Kv1Click();
    void Kv2Click();
    void Kv3Click();
    void Kv4Click();

    // GameScreen
    void loadPicture(GameControl control, const QString &path) override;
    void setCaption(GameControl label, const QString &text) override;
    QString caption(GameControl label) const override;
    void setShown(GameControl control, bool shown) override;
    void setEnabled(GameControl control, bool enabled) override;
    void setPenColor(GameControl frame, FrameColor color) override;
    void setHint(GameControl button, const QString &hint) override;
    void playSound(const QString &path) override;
    QPoint pointerPos() const override;
    void setPointerPos(QPoint pos) override;
    // Emits resultsScreenRequested().
    void createResultsScreen() override;

    using QWidget::setEnabled;

Q_SIGNALS:
    // The next click after the 20th answer asks for the results screen. The
    // shell, which creates the game screen, connects this to
    // createResultsScreen() of results/FHodnoceni.h.
    void resultsScreenRequested();

protected:
    void FormClose() override;
    // The keyboard plays as the mouse does: 1 to 4 click the candidates in
    // reading order, Enter or Space the next button, 5 or H the 50:50 help,
    // F1 the help button, each only when its control would take a click.
    void keyPressEvent(QKeyEvent *event) override;

private:
    ImageControl *image(GameControl control) const;
    Label *label(GameControl control) const;

    QuartetGame m_game;
};

// The live game screen, or empty. Set by whoever creates it once its creation
// has finished; cleared by its close handler.
extern QPointer<TFKvarteto> FKvarteto;

} // namespace mapovnik
