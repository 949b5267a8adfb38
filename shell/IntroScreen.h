#pragma once

#include "content/ContentRoot.h"
#include "content/DeckShelf.h"
#include "widgets/Controls.h"
#include "widgets/Screen.h"

#include <QPointer>

#include <array>

namespace mapovnik {

// The intro screen: the logo, four random teaser pictures and the buttons
// to start a game, open the help and information pages and end the program.
// Closing it asks "Ukončit program?"; "Ano" ends the program through the
// backdrop.
class IntroScreen : public Screen
{
    Q_OBJECT

public:
    // The intro of the deck of `content`, owned by `owner` (the backdrop),
    // shown as it is made or, with Show::Later, made whole (its pictures
    // read) but hidden until showCreated().
    IntroScreen(QWidget *owner, const content::ContentRoot &content, Show when = Show::Now);

    // The controls, declared in the order in which they are stacked.
    // teasers[n - 1] is teaser n (1 top left, 2 top right, 3 bottom left,
    // 4 bottom right) and teaserFrames[n - 1] its frame. They are created in
    // this order: the start button's frame, the frames of teasers 3 and 4,
    // the logo, the close and info buttons, teasers 4 and 3, the help and
    // start buttons, then frame and teaser 1, and frame and teaser 2.
    Frame *startFrame;
    std::array<Frame *, 4> teaserFrames{};
    ImageControl *logo, *closeButton, *infoButton, *helpButton, *startButton;
    std::array<ImageControl *, 4> teasers{};
    // The button to the shelf, over all the others; shown only while the
    // shelf offers more than one deck to play.
    ImageControl *decksButton;

    // Offers the decks of `shelf` (which outlives the intro) through the
    // decks button, with the deck at `deckOnShelf` (its path on the shelf)
    // as the one being played.
    void offerShelf(const content::DeckShelf *shelf, const QString &deckOnShelf);

    void onCreated();
    void startButtonClicked();
    void helpButtonClicked();
    void infoButtonClicked();
    void closeButtonClicked();
    void decksButtonClicked();

Q_SIGNALS:
    // The player chose the deck at `path` on the shelf.
    void deckChosen(const QString &path);

public:
    // The desktop session is ending (log-off, shut-down): the intro answers
    // with the exit question; true when the player answered "Ano".
    bool sessionMayEnd() { return mayClose(); }

protected:
    // Enter or Space starts a game, as a click on the start button; B opens
    // the shelf, as a click on the decks button.
    void keyPressEvent(QKeyEvent *event) override;
    bool mayClose() override;
    void onClosed() override;

private:
    void loadTeasers();
    void loadDeckPictures();

    void updateDecksButton();

    const content::ContentRoot m_content;
    QPointer<const content::DeckShelf> m_shelf;
    QString m_deckOnShelf;
    bool m_decksPictureRead = false;
};

// The live intro screen, or empty.
extern QPointer<IntroScreen> currentIntroScreen;

} // namespace mapovnik
