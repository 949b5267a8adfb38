/*
 * Shows the decks of a shelf as a scrolling column of cards and lets the player pick one by mouse
 * or keys. A fixed set of ShelfCard widgets is reused: entries() builds the list, decks first and
 * folder notes after, and refresh() fills the cards from the part that starts at m_top. Hovering,
 * arrow keys and scrolling change m_selected or m_top and then call refresh(), which also runs
 * when the shelf reports a change. A click, a number key, Enter or Space leads to choose(), which
 * closes the screen and emits deckChosen for a playable deck. The shelf is held by reference and
 * must outlive the screen.
 */
#include "shell/ShelfScreen.h"

#include "content/ContentFiles.h"
#include "content/GameLayout.h"
#include "content/DeckLogo.h"
#include "content/Rules.h"
#include "base/Plural.h"
#include "widgets/ErrorGuard.h"

#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>
#include <QWheelEvent>

#include <algorithm>

namespace mapovnik {

// Set at the end of the constructor and cleared in onClosed(). The intro's decks button opens no
// second shelf while this is set.
QPointer<ShelfScreen> currentShelfScreen;

namespace {

// The layout: the heading, the line under it, then the cards, one under the
// other.
constexpr QRect HeadingRect{28, 18, 760, 46};
constexpr QRect PositionRect{28, 68, 900, 24};
constexpr int CardLeft = 28;
constexpr int CardTop = 104;
constexpr QSize CardSize{968, 106};
// Card n starts at y = 104 + 110 * n, so card 1 starts at 214, and 4 pixels stay free between
// cards 106 high.
constexpr int CardStep = 110;

// Inside a card: the number, the logo, and the column of texts beside it.
constexpr QPointF NumberCentre{30, 53};
// The circle spans x 12 to 48, left of the logo at 56; its centre at y 53 is half the card's
// height.
constexpr double NumberRadius = 18;
constexpr QPoint LogoAt{56, 3};
constexpr int TextLeft = 700;
constexpr int TextWidth = 256;

const QColor Grey{128, 128, 128};
const QColor ReasonColour{160, 32, 16};

// The keys 1 to 9, also as the top row of a Czech keyboard gives them
// without Shift; 0 for another key.
int numberKey(const QKeyEvent &event)
{
    // Shift and the keypad modifier are let through, so keypad digits count as well.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    if (event.key() >= Qt::Key_1 && event.key() <= Qt::Key_9)
        return event.key() - Qt::Key_1 + 1;
    // Besides leaving out longer texts, this stops keys without text, such as the arrows:
    // indexOf() finds an empty string at 0, which would count as key 1.
    if (event.text().size() != 1)
        return 0;
    // The position in the string plus one is the number: "š" is at 2 and gives 3. A character not
    // found gives -1 + 1 = 0. Lowering the case makes Caps Lock harmless.
    return int(QStringLiteral("+ěščřžýáí").indexOf(event.text().toLower())) + 1;
}

// The look of a deck that cannot be played: colours are dropped, then white at 150 of 255 is laid
// over, so black turns to a grey of about 150 and white stays white.
QImage greyed(const QImage &logo)
{
    QImage grey = logo.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    QPainter p(&grey);
    p.fillRect(grey.rect(), QColor(255, 255, 255, 150));
    return grey;
}

// Draws one line of the text column at `y`; text wider than TextWidth is cut and ends in an
// ellipsis, so it never runs into the card's frame. The painter keeps the font and pen set here.
void drawLine(QPainter &p, int y, int pixelHeight, const QString &text, const QColor &colour)
{
    p.setFont(screenFont(QStringLiteral("Georgia"), pixelHeight));
    p.setPen(colour);
    const QFontMetrics metrics(p.font());
    p.drawText(QRect(TextLeft, y, TextWidth, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
               metrics.elidedText(text, Qt::ElideRight, TextWidth));
}

} // namespace

// --- ShelfCard ------------------------------------------------------------

ShelfCard::ShelfCard(QWidget *parent, const QRect &geometry)
    : QWidget(parent)
{
    setGeometry(geometry);
    // Qt does not erase the background for this widget, so paintEvent() has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A card stays hidden until showDeck() or showNote() gives it something to show.
    hide();
}

void ShelfCard::showDeck(const content::ShelfDeck &deck, int index, bool current)
{
    // refresh() calls this for each visible deck at every move of the selection and every scroll.
    // A card that keeps its deck also keeps its finished logo, which is not drawn or greyed again.
    const bool sameLook = m_isDeck && deck.path == m_deck.path && deck.problem == m_deck.problem;
    m_isDeck = true;
    m_note.clear();
    m_index = index;
    m_current = current;
    if (!sameLook) {
        m_deck = deck;
        // A deck without a logo of its own shows its title as the editor
        // draws a logo from it.
        const QImage logo = deck.logo.isNull() ? content::deckLogo(deck.shownTitle(), deck.info.subtitle) : deck.logo;
        m_logo = deck.isPlayable() ? logo : greyed(logo);
    }
    setCursor(deck.isPlayable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A tooltip that looks like markup is read as markup: the path is given
    // as rich text that shows it as it is.
    setToolTip(Qt::convertFromPlainText(QDir::toNativeSeparators(deck.path), Qt::WhiteSpaceNoWrap));
    setAccessibleName(deck.shownTitle());
    setAccessibleDescription(deck.isPlayable() ? base::quartetCount(deck.quartets) : deck.problem);
    show();
    update();
}

// Turns the card into a message without a deck. Clearing m_isDeck also makes the next showDeck()
// take the deck and logo afresh, since both are dropped here. The selection is reset here because
// refresh() calls setSelected() for decks only.
void ShelfCard::showNote(const QString &note)
{
    m_isDeck = false;
    m_deck = {};
    m_logo = {};
    m_note = note;
    m_index = -1;
    m_selected = false;
    setCursor(Qt::ArrowCursor);
    setToolTip({});
    setAccessibleName(note);
    show();
    update();
}

void ShelfCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void ShelfCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_isDeck) {
        p.setPen(QPen(Grey, 2, Qt::DashLine));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        p.setFont(screenFont(QStringLiteral("Georgia"), 18));
        p.drawText(rect().adjusted(24, 8, -24, -8), Qt::AlignCenter | Qt::TextWordWrap, m_note);
        return;
    }
    const bool playable = m_deck.isPlayable();
    const QColor ink = playable ? QColor(Qt::black) : Grey;

    p.drawImage(LogoAt, m_logo, QRect(QPoint(0, 0), content::LogoSize));

    p.setRenderHint(QPainter::Antialiasing);
    // Only the first nine decks carry a number, as only the keys 1 to 9 choose directly: index 0
    // shows 1, index 8 shows 9.
    if (m_index >= 0 && m_index < 9) {
        p.setPen(Qt::NoPen);
        p.setBrush(playable ? Selection : Grey);
        p.drawEllipse(NumberCentre, NumberRadius, NumberRadius);
        p.setPen(Qt::white);
        p.setFont(screenFont(QStringLiteral("Georgia"), 22));
        p.drawText(QRectF(NumberCentre - QPointF(NumberRadius, NumberRadius), QSizeF(2, 2) * NumberRadius),
                   Qt::AlignCenter, QString::number(m_index + 1));
    }

    drawLine(p, 5, 22, m_deck.shownTitle(), ink);
    if (playable) {
        drawLine(p, 33, 15, m_deck.info.subtitle, ink);
        // "13 kvartet, ve hře 10" for a deck of shorter games.
        QString length = base::quartetCount(m_deck.quartets);
        if (m_deck.info.quartets != rules::DefaultQuartets)
            length += QStringLiteral(", ve hře %1").arg(m_deck.info.quartets);
        drawLine(p, 56, 17, length + (m_current ? QStringLiteral(" · hrajete") : QString()), ink);
        if (!m_deck.info.author.isEmpty())
            drawLine(p, 81, 15, QStringLiteral("Autor: ") + m_deck.info.author, ink);
    } else {
        p.setFont(screenFont(QStringLiteral("Georgia"), 13));
        p.setPen(ReasonColour);
        // The reason wraps within the space under the title, 106 - 34 = 72 pixels high, in place
        // of the subtitle, length and author.
        p.drawText(QRect(TextLeft, 32, TextWidth, CardSize.height() - 34), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   m_deck.problem);
    }

    // The frame: black, the selected deck's orange and thick.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    const int pen = m_selected ? 6 : 2;
    p.setPen(QPen(m_selected ? Selection : ink, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A pen paints half its width to each side of the line, so the rectangle is drawn in by that
    // half: 3 pixels for the thick frame, 1 for the thin. The whole frame then lies inside the
    // card.
    p.drawRect(QRectF(rect()).adjusted(pen / 2.0, pen / 2.0, -pen / 2.0, -pen / 2.0));
}

void ShelfCard::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held clears the flag, which cancels the click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ShelfCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs the left button both pressed and released on this card; dragging off before
    // the release calls it off.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click && isPlayable())
        Q_EMIT clicked();
}

void ShelfCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    Q_EMIT hovered();
}

// --- ShelfScreen ----------------------------------------------------------

ShelfScreen::ShelfScreen(QWidget *owner, const content::DeckShelf &shelf, const content::ContentRoot &content,
                         const QString &currentDeck)
    : Screen(owner, QStringLiteral("FBalicky"))
    , m_shelf(shelf)
    , m_content(content)
    , m_current(currentDeck)
{
    heading = new Label(page(), HeadingRect, QStringLiteral("Georgia"), 36, Label::Align::Left,
                        QStringLiteral("Vyberte balíček"));
    position = new Label(page(), PositionRect, QStringLiteral("Georgia"), 16);
    closeButton = imageButton(page(), layout::CloseButton, QStringLiteral("Zpět"));
    closeButton->setKeyName(QStringLiteral("Esc"));
    // These cards stay for the life of the screen; scrolling gives them other entries. The
    // handlers therefore ask the card for its deck index when they run instead of capturing one
    // here.
    for (int n = 0; n < VisibleCards; ++n) {
        auto *card = new ShelfCard(page(), QRect(QPoint(CardLeft, CardTop + n * CardStep), CardSize));
        connect(card, &ShelfCard::clicked, this, [this, card] {
            runHandler(this, [&] { choose(card->deckIndex()); });
        });
        connect(card, &ShelfCard::hovered, this, [this, card] {
            if (card->isPlayable())
                select(card->deckIndex());
        });
        cards[std::size_t(n)] = card;
    }
    connect(closeButton, &ImageControl::clicked, this, guarded(this, &ShelfScreen::closeButtonClicked));
    connect(&m_shelf, &content::DeckShelf::changed, this, &ShelfScreen::refresh);

    finishCreation([this] {
        closeButton->loadPicture(m_content, content::CloseButton);
        refresh();
    });
    currentShelfScreen = this;
}

// Builds the list that m_top scrolls through. The decks come first, in shelf order, so that entry
// i is deck i; select() relies on this. Folder notes follow with the deck index -1.
QList<ShelfScreen::Entry> ShelfScreen::entries() const
{
    QList<Entry> list;
    for (int i = 0; i < m_shelf.decks().size(); ++i)
        list.append(Entry{i, {}});
    for (const content::DeckShelf::FolderState &folder : m_shelf.folders()) {
        const QString shown = QDir::toNativeSeparators(folder.folder.path);
        // A school folder still being searched shows the search note, even if it has a problem
        // too. Other folders get an entry only when they have a problem.
        if (!folder.done && folder.folder.place == content::ShelfPlace::School)
            list.append(Entry{-1, QStringLiteral("Hledám balíčky ve školní složce \u201E%1\u201C…").arg(shown)});
        else if (!folder.problem.isEmpty())
            list.append(Entry{-1, folder.problem});
    }
    return list;
}

void ShelfScreen::refresh()
{
    const QList<content::ShelfDeck> &decks = m_shelf.decks();
    // The deck being played is selected until the player picks another.
    if (m_selected < 0 || m_selected >= decks.size() || !decks[m_selected].isPlayable()) {
        m_selected = -1;
        // The first playable deck is taken as a fallback, and the deck being played replaces it if
        // it comes later. With decks 1 and 2 playable and 2 being played, the loop picks 1, then
        // 2. With no playable deck the selection stays -1.
        for (int i = 0; i < decks.size(); ++i)
            if (decks[i].isPlayable() && (decks[i].path == m_current || m_selected < 0))
                m_selected = i;
    }
    const QList<Entry> list = entries();
    // The list may have become shorter since the last call. The limit keeps the last page full,
    // and a list that fits on the cards always starts at 0.
    m_top = std::clamp(m_top, 0, std::max(0, int(list.size()) - VisibleCards));
    for (int n = 0; n < VisibleCards; ++n) {
        ShelfCard *card = cards[std::size_t(n)];
        const int at = m_top + n;
        if (at >= list.size()) {
            card->hide();
            continue;
        }
        const Entry &entry = list[at];
        if (entry.deck >= 0) {
            const content::ShelfDeck &deck = decks[entry.deck];
            card->showDeck(deck, entry.deck, deck.path == m_current);
            card->setSelected(entry.deck == m_selected);
        } else {
            card->showNote(entry.note);
        }
    }
    // The range counts entries, notes included, from 1. Were six cards visible, eight entries with
    // m_top at 2 would read "3–8 z 8". A list that fits shows no range.
    const int shownCount = std::min(int(list.size()) - m_top, int(VisibleCards));
    QString where = decks.size() > VisibleCards || list.size() > VisibleCards
                        ? QStringLiteral("%1–%2 z %3 · ").arg(m_top + 1).arg(m_top + shownCount).arg(list.size())
                        : QString();
    position->setText(where + QStringLiteral("Klikněte na balíček, nebo zvolte číslem či šipkami a Enterem."));
}

// Moves the view only: the selected deck may go out of sight, and the next select() brings its
// deck back into view.
void ShelfScreen::scrollTo(int top)
{
    const int last = std::max(0, int(entries().size()) - VisibleCards);
    top = std::clamp(top, 0, last);
    if (top == m_top)
        return;
    m_top = top;
    refresh();
}

// Selects a playable deck and scrolls just far enough to show it; any other index leaves the
// selection as it was. A deck one below the last visible card moves m_top on by one.
void ShelfScreen::select(int index)
{
    const QList<content::ShelfDeck> &decks = m_shelf.decks();
    if (index < 0 || index >= decks.size() || !decks[index].isPlayable())
        return;
    m_selected = index;
    // Decks come first in the list, so a deck's index is its entry's.
    if (index < m_top)
        m_top = index;
    else if (index >= m_top + VisibleCards)
        m_top = index - VisibleCards + 1;
    refresh();
}

void ShelfScreen::moveSelection(int step)
{
    const QList<content::ShelfDeck> &decks = m_shelf.decks();
    // `step` decks on, passing over those that cannot be played; paging
    // stops at the last playable deck before the end.
    const int direction = step > 0 ? 1 : -1;
    int index = m_selected;
    // Stops at the first playable deck at least |step| away, or else keeps the farthest one
    // passed. From deck 2 with step 3 and deck 5 not playable, it passes 3 and 4 and ends on 6; if
    // nothing from 5 on is playable, it ends on 4.
    for (int i = m_selected + direction; i >= 0 && i < decks.size(); i += direction) {
        if (!decks[i].isPlayable())
            continue;
        index = i;
        if (std::abs(i - m_selected) >= std::abs(step))
            break;
    }
    // With no playable deck further on, the list still scrolls, to show the
    // decks that cannot be played and the folders' notes after them.
    if (index == m_selected)
        scrollTo(m_top + step);
    else
        select(index);
}

// An index without a playable deck is ignored, which covers a number key beyond the last deck and
// the -1 of an empty selection.
void ShelfScreen::choose(int index)
{
    const QList<content::ShelfDeck> &decks = m_shelf.decks();
    if (index < 0 || index >= decks.size() || !decks[index].isPlayable())
        return;
    // Copied before close() and the signal, so that the receivers get a path that does not depend
    // on the shelf's list staying unchanged. The intro ignores the path of the deck already being
    // played, so choosing that one only closes the shelf.
    const QString path = decks[index].path;
    close();
    Q_EMIT deckChosen(path);
}

void ShelfScreen::closeButtonClicked()
{
    close();
}

void ShelfScreen::keyPressEvent(QKeyEvent *event)
{
    // Numbers count from the top of the shelf, not of the view: key 1 chooses deck 0 even when it
    // is scrolled out of sight. Repeats of a held key are accepted but choose nothing.
    if (const int number = numberKey(*event); number > 0) {
        event->accept();
        if (!event->isAutoRepeat())
            runHandler(this, [&] { choose(number - 1); });
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up: moveSelection(-1); break;
    case Qt::Key_Down: moveSelection(1); break;
    case Qt::Key_PageUp: moveSelection(-VisibleCards); break;
    case Qt::Key_PageDown: moveSelection(VisibleCards); break;
    // Steps as long as the whole shelf are never reached, so Home and End stop at the first and
    // last playable deck. On an empty shelf the step is 0 and nothing moves.
    case Qt::Key_Home: moveSelection(-int(m_shelf.decks().size())); break;
    case Qt::Key_End: moveSelection(int(m_shelf.decks().size())); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A held key chooses once: its repeats would land on the intro.
        if (!event->isAutoRepeat())
            runHandler(this, [&] { choose(m_selected); });
        break;
    case Qt::Key_Escape:
        if (!event->isAutoRepeat())
            closeButton->click();
        break;
    default:
        Screen::keyPressEvent(event);
        // Returns before the accept() below, leaving it to Screen whether the key counts as
        // handled.
        return;
    }
    event->accept();
}

void ShelfScreen::wheelEvent(QWheelEvent *event)
{
    // A wheel notch is 120 units, positive when turned away from the user, which scrolls up: from
    // m_top 3, a turn of 240 leads to 1. scrollTo() stops at both ends.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        scrollTo(m_top - steps);
    event->accept();
}

void ShelfScreen::onClosed()
{
    // Lets the intro's decks button open a shelf again.
    currentShelfScreen = nullptr;
}

} // namespace mapovnik
