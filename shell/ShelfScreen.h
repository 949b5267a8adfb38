#pragma once

#include "content/ContentRoot.h"
#include "content/DeckShelf.h"
#include "widgets/Controls.h"
#include "widgets/Screen.h"

#include <QImage>
#include <QList>
#include <QPointer>

namespace mapovnik {

// One deck on the shelf screen, or a note about a folder (still being read,
// or not to be reached): the deck's logo, title, subtitle, length and author,
// large enough to read on a projector. A deck that cannot be played is
// greyed, with the reason.
class ShelfCard : public QWidget
{
    Q_OBJECT

public:
    ShelfCard(QWidget *parent, const QRect &geometry);

    // Shows deck `index` of the shelf, `deck`; the first nine show their
    // number, which is their key. `current` marks the deck being played.
    void showDeck(const content::ShelfDeck &deck, int index, bool current);
    // Shows a note in place of a deck.
    void showNote(const QString &note);

    bool isDeck() const { return m_isDeck; }
    bool isPlayable() const { return m_isDeck && m_deck.isPlayable(); }
    const content::ShelfDeck &deck() const { return m_deck; }
    // The deck's index on the shelf, -1 for a note.
    int deckIndex() const { return m_isDeck ? m_index : -1; }
    const QString &note() const { return m_note; }

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    static constexpr QColor Selection{255, 153, 0};

Q_SIGNALS:
    // A left click on a deck that can be played.
    void clicked();
    // The pointer came over the card.
    void hovered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    content::ShelfDeck m_deck;
    QImage m_logo;
    QString m_note;
    int m_index = -1;
    bool m_isDeck = false;
    bool m_current = false;
    bool m_selected = false;
    bool m_pressed = false;
};

// The shelf screen: every deck the game can offer, to choose the one to
// play. It lies over the intro. A click on a deck, or its number key, or the
// arrows and Enter, choose it; Esc and the close button go back to the intro
// as it was. Decks that come in while it is shown are added in their place.
class ShelfScreen : public Screen
{
    Q_OBJECT

public:
    // The shelf `shelf`, with the deck at `currentDeck` (its path as found
    // on the shelf, or the deck's source) selected; owned by `owner` (the
    // intro screen). The buttons' pictures come from `content`.
    ShelfScreen(QWidget *owner, const content::DeckShelf &shelf, const content::ContentRoot &content,
                const QString &currentDeck);

    // Cards shown at a time.
    static constexpr int VisibleCards = 6;

    Label *heading;
    Label *position;
    ImageControl *closeButton;
    std::array<ShelfCard *, VisibleCards> cards{};

    // The index into the shelf's decks of the deck selected, -1 for none.
    int selected() const { return m_selected; }
    // Selects the playable deck `index` and scrolls it into view.
    void select(int index);
    // Chooses the playable deck `index`: deckChosen(), then the screen
    // closes.
    void choose(int index);
    // The first entry shown (scrolled by the wheel, the arrows and paging).
    int top() const { return m_top; }

    void closeButtonClicked();

Q_SIGNALS:
    // The player chose the deck at `path`.
    void deckChosen(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void onClosed() override;

private:
    // What the list shows: each deck, then a note for each folder that is
    // still being read or cannot be reached.
    struct Entry
    {
        int deck = -1;
        QString note;
    };
    void refresh();
    void scrollTo(int top);
    void moveSelection(int step);
    QList<Entry> entries() const;

    const content::DeckShelf &m_shelf;
    const content::ContentRoot m_content;
    QString m_current;
    int m_selected = -1;
    int m_top = 0;
};

// The live shelf screen, or empty.
extern QPointer<ShelfScreen> currentShelfScreen;

} // namespace mapovnik
