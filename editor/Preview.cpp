/*
 * Draws one quartet as the game shows it and lets the teacher change it in place. QuartetPreview
 * puts five picture slots, with their caption fields and buttons, at the game's coordinates
 * shifted by Origin, and showQuartet() fills them from the deck document. Edits of a caption, a
 * fit or a text card go straight to the document, while clicks and dropped files only leave as
 * signals with the slot number. A refusal comes back as base::Error and goes out through
 * captionRefused(). Overflow is measured on the texts in the fields, so these must be set before
 * markOverflow() or warnings() runs.
 */
#include "editor/Preview.h"

#include "base/Error.h"
#include "content/ContentFiles.h"
#include "content/Fonts.h"
#include "content/GameLayout.h"
#include "editor/Background.h"
#include "editor/DeckDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace mapovnik::editor {

namespace {

// The game screen's layout: picture and caption label of each slot.
constexpr std::array<QRect, 5> PictureRects = layout::SlotPicture;
constexpr std::array<QRect, 5> CaptionRects = layout::SlotCaption;

// paintEvent() uses it through darker(120), which divides the brightness by 1.2: 255 becomes about
// 212.
const QColor Lime(0, 255, 0);

// Gives the path of a drag that carries exactly one file of this computer, otherwise an empty
// string: two files, a web link or plain text all yield nothing. Both drag handlers take the empty
// string as a refusal.
QString localFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    return urls.size() == 1 && urls[0].isLocalFile() ? urls[0].toLocalFile() : QString();
}

} // namespace

// The slot must be 0 to 4, as the array is indexed without a check.
QRect gamePictureRect(int slot)
{
    return PictureRects[slot];
}

QRect gameCaptionRect(int slot)
{
    return CaptionRects[slot];
}

// The bundled fonts have to be installed before the QFont is used, or Qt would quietly put another
// family in place of a missing face. The size is in pixels, so the screen's DPI does not change
// it.
QFont gameCaptionFont(int slot)
{
    content::installBundledFonts();
    const content::CaptionLabel label = content::captionLabel(slot);
    QFont font(label.face);
    font.setPixelSize(label.pixelHeight);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting); // as the game's labels draw
    return font;
}

// Clamped at 0, so a caption with room to spare gives no negative number: 130 px of text on a 120
// px label gives 10, 100 px gives 0.
int captionOverflow(int slot, const QString &text)
{
    return std::max(0, content::captionWidth(slot, text) - content::captionLabel(slot).width);
}

PictureSlot::PictureSlot(int slot, QWidget *parent)
    : QWidget(parent)
    , m_slot(slot)
{
    // The widget is exactly as large as the slot's picture, so paintEvent() can draw that unscaled
    // at (0, 0).
    setFixedSize(slotSize(slot));
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Kliknutím vyberete obrázek, nebo ho sem přetáhněte."));
}

void PictureSlot::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

// Empty text stands for a card with a picture. A card of words that has no caption yet must still
// pass something, which is why showQuartet() sends a space for it.
void PictureSlot::setCardText(const QString &text)
{
    if (text == m_cardText)
        return;
    m_cardText = text;
    update();
}

// A card text wins over a picture, and a picture over the grey invitation, so the two setters can
// be called in either order.
void PictureSlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_cardText.isEmpty()) {
        content::drawTextCard(painter, size(), m_cardText, content::textCardLayout(size(), m_cardText));
        return;
    }
    if (!m_picture.isNull()) {
        painter.drawImage(QPoint(0, 0), m_picture);
        return;
    }
    painter.fillRect(rect(), QColor(236, 236, 236));
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Klikněte sem a vyberte obrázek,\nnebo ho sem přetáhněte"));
}

void PictureSlot::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked(m_slot);
}

// Qt delivers the drop only if the drag was accepted here, so an unusable drag is turned away
// before the button is released.
void PictureSlot::dragEnterEvent(QDragEnterEvent *event)
{
    if (!localFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PictureSlot::dropEvent(QDropEvent *event)
{
    const QString path = localFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    Q_EMIT dropped(m_slot, path);
}

QuartetPreview::QuartetPreview(DeckDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFixedSize(920, 565);

    for (int slot = 0; slot < 5; ++slot) {
        auto *picture = new PictureSlot(slot, this);
        // Origin is taken off the game position: a picture at game (60, 70) would sit at (10, 10)
        // here.
        picture->move(PictureRects[slot].topLeft() - Origin);
        connect(picture, &PictureSlot::clicked, this, &QuartetPreview::pictureRequested);
        connect(picture, &PictureSlot::dropped, this, &QuartetPreview::pictureDropped);
        m_pictures[slot] = picture;

        auto *caption = new QLineEdit(this);
        caption->setObjectName(QStringLiteral("caption%1").arg(slot));
        caption->setFrame(false);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(gameCaptionFont(slot));
        caption->setTextMargins(0, 0, 0, 0);
        // The field keeps its label's width but gains 2 px above and below, so the centred text
        // stays at the same height.
        caption->setGeometry(QRect(CaptionRects[slot].topLeft() - Origin, CaptionRects[slot].size())
                                 .adjusted(0, -2, 0, 2));
        caption->setPlaceholderText(slot == 0 ? QStringLiteral("popisek velkého obrázku") : QStringLiteral("popisek"));
        // textEdited comes from the teacher's editing, not from setText(), so filling the fields
        // in showQuartet() writes nothing to the deck.
        connect(caption, &QLineEdit::textEdited, this, [this, slot](const QString &text) { captionEdited(slot, text); });
        caption->installEventFilter(this);
        m_captions[slot] = caption;

        // QRect::bottom() is the last row inside the label. The field reaches 2 rows below it, so
        // starting 5 below leaves 2 free rows between field and button.
        const QRect below(CaptionRects[slot].left() - Origin.x(), CaptionRects[slot].bottom() + 5 - Origin.y(),
                          CaptionRects[slot].width(), 22);
        auto *button = new QPushButton(QStringLiteral("Obrázek…"), this);
        button->setGeometry(below.left(), below.top(), 86, below.height());
        button->setToolTip(QStringLiteral("Vybrat obrázek ze souboru"));
        connect(button, &QPushButton::clicked, this, [this, slot] { Q_EMIT pictureRequested(slot); });
        m_buttons[slot] = button;

        auto *fit = new QComboBox(this);
        // The order of the entries matters: showQuartet() selects index 0 for Crop and 1 for Pad.
        fit->addItem(QStringLiteral("Oříznout"), int(Fit::Crop));
        fit->addItem(QStringLiteral("Na bílou"), int(Fit::Pad));
        fit->setToolTip(QStringLiteral("Oříznout: obrázek vyplní celé místo a přečnívající okraje se odříznou.\n"
                                       "Na bílou: celý obrázek se zmenší a doplní bílou."));
        // The button's 86 px and a gap of 4 make the 90. The list gets the rest of the label's
        // width, up to 110: a label 180 px wide leaves it 90.
        fit->setGeometry(below.left() + 90, below.top(), std::min(110, below.width() - 90), below.height());
        connect(fit, &QComboBox::activated, this, [this, slot, fit](int index) {
            // Kept before the background work, so the result goes to the quartet it was asked for
            // even if m_k changes meanwhile.
            const int k = m_k;
            const Fit wanted = Fit(fit->itemData(index).toInt());
            // activated also comes when the entry already chosen is picked again. Then, or with no
            // source file to read anew, there is nothing to do.
            const QString source = m_document->sourceOf(k, slot);
            if (source.isEmpty() || m_document->fitOf(k, slot) == wanted)
                return;
            try {
                // A large photo takes a moment to fit again: the window
                // stays alive.
                FittedPicture fitted;
                if (!runInBackground(window(), QStringLiteral("Přizpůsobuji obrázek…"), [&](Progress &progress) {
                        fitted = fittedPicture(readSourceBytes(source), source, slotSize(slot), wanted,
                                               [&progress] { return progress.isCanceled(); });
                    })) {
                    showQuartet(k); // the fit it had
                    return;
                }
                // The deck is changed only after the work has ended, so a cancelled or failed
                // fitting leaves it as it was.
                m_document->setFit(k, slot, fitted);
            } catch (const base::Error &error) {
                Q_EMIT captionRefused(error.message());
            }
        });
        m_fits[slot] = fit;

        // A card of words, in the picture's bottom left corner.
        auto *textOnly = new QCheckBox(QStringLiteral("jen text"), this);
        textOnly->setObjectName(QStringLiteral("textOnly%1").arg(slot));
        textOnly->setToolTip(QStringLiteral("Karta bez obrázku: ve hře se místo obrázku ukáže popisek, velkým písmem"));
        textOnly->setAutoFillBackground(true);
        // The size is settled first because the position below depends on the height. Created
        // after the picture slot, the box is stacked above it and stays visible.
        textOnly->adjustSize();
        textOnly->move(PictureRects[slot].bottomLeft() - Origin + QPoint(4, -4 - textOnly->height()));
        connect(textOnly, &QCheckBox::toggled, this, [this, slot](bool on) {
            try {
                m_document->setTextCard(m_k, slot, on);
            } catch (const base::Error &error) {
                Q_EMIT captionRefused(error.message());
            }
        });
        m_textOnly[slot] = textOnly;
    }
    auto *legend = new QLabel(QStringLiteral("Zelený rámeček: správná dvojice k velkému obrázku. "
                                             "Ve hře se obrázky k výběru rozmístí náhodně."),
                              this);
    legend->setGeometry(14, 542, 900, 20);
    legend->setStyleSheet(QStringLiteral("color: #555"));
}

bool QuartetPreview::eventFilter(QObject *watched, QEvent *event)
{
    // A caption field would take Ctrl+Z for its own history, out of step
    // with the deck's. Left unaccepted, the key goes to the window's undo
    // and redo (every caption edit is already a step there).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Y is named on its own because a platform's standard redo keys need not include it.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuartetPreview::showQuartet(int k)
{
    m_k = k;
    const Quartet &q = m_document->quartet(k);
    for (int slot = 0; slot < 5; ++slot) {
        const bool textOnly = content::isTextCard(q.Pictures[slot]);
        m_pictures[slot]->setPicture(textOnly ? QImage() : m_document->picture(k, slot));
        m_pictures[slot]->setCardText(textOnly ? (q.Captions[slot].isEmpty() ? QStringLiteral(" ") : q.Captions[slot])
                                               : QString());
        {
            // setChecked() emits toggled() when the state changes, and its handler calls
            // setTextCard(): without the blocker, merely showing a quartet would edit the deck.
            const QSignalBlocker blocker(m_textOnly[slot]);
            m_textOnly[slot]->setChecked(textOnly);
        }
        const bool fromDeck = m_document->isFromDeck(k, slot);
        m_pictures[slot]->setToolTip(
            q.Pictures[slot].isEmpty()
                ? QStringLiteral("Kliknutím vyberete obrázek, nebo ho sem přetáhněte.")
            : textOnly ? QStringLiteral("Karta jen s textem: ukazuje popisek. Kliknutím vyberete obrázek.")
            : fromDeck ? QStringLiteral("Špatnou odpověď editor doplnil ze správné dvojice jiného kvarteta. "
                                        "Kliknutím vyberete vlastní obrázek.")
                       : QStringLiteral("obj/%1.jpg – kliknutím vyberete jiný").arg(q.Pictures[slot]));
        // Filled from the deck: shown greyed, until the teacher makes it her own.
        m_captions[slot]->setProperty("fromDeck", fromDeck);
        // A text that is already there is left alone, because setText() would throw the cursor to
        // the end while the teacher types. A new text is shown from its beginning.
        if (m_captions[slot]->text() != q.Captions[slot]) {
            m_captions[slot]->setText(q.Captions[slot]);
            m_captions[slot]->setCursorPosition(0);
        }
        // Must follow the text and the fromDeck property, as it reads both.
        markOverflow(slot);
        const std::optional<Fit> fit = m_document->fitOf(k, slot);
        const QSignalBlocker blocker(m_fits[slot]);
        // A slot without a fit has its list disabled and resting on Crop.
        m_fits[slot]->setEnabled(fit.has_value());
        m_fits[slot]->setCurrentIndex(fit.value_or(Fit::Crop) == Fit::Crop ? 0 : 1);
    }
    update();
    // Sent once, after all five fields are filled, so a listener that calls warnings() does not
    // read captions of the quartet shown before.
    Q_EMIT warningsChanged();
}

void QuartetPreview::captionEdited(int slot, const QString &text)
{
    try {
        m_document->setCaption(m_k, slot, text);
    } catch (const base::Error &error) {
        // Refused as typed: the field goes back to what the deck holds.
        const int cursor = m_captions[slot]->cursorPosition();
        // setText() does not emit textEdited, so this does not come back here. It does move the
        // cursor to the end, hence the position read beforehand; one step back makes up for a
        // typed character, from 6 to 5.
        m_captions[slot]->setText(m_document->quartet(m_k).Captions[slot]);
        m_captions[slot]->setCursorPosition(std::max(0, cursor - 1));
        Q_EMIT captionRefused(error.message());
        return;
    }
    markOverflow(slot);
    Q_EMIT warningsChanged();
}

// Background (too wide) and text colour (filled from the deck) go into one style sheet, because
// each setStyleSheet() call replaces the previous one.
void QuartetPreview::markOverflow(int slot)
{
    const bool over = captionOverflow(slot, m_captions[slot]->text()) > 0;
    const QString text = m_captions[slot]->property("fromDeck").toBool() ? QStringLiteral("color: #777; font-style: italic;")
                                                                         : QStringLiteral("color: black;");
    m_captions[slot]->setStyleSheet((over ? QStringLiteral("background: #ffd0d0; ") : QStringLiteral("background: white; "))
                                    + text);
    m_captions[slot]->setProperty("tooWide", over);
}

// Measures what the fields hold, not the deck, so the list matches the red fields on the screen.
QStringList QuartetPreview::warnings() const
{
    QStringList list;
    for (int slot = 0; slot < 5; ++slot) {
        const QString text = m_captions[slot]->text();
        if (const int over = captionOverflow(slot, text); over > 0)
            list << QStringLiteral("Popisek „%1“ je širší než místo ve hře; hra ho na konci ořízne. Zkraťte ho.")
                        .arg(text);
    }
    return list;
}

void QuartetPreview::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    for (int slot = 0; slot < 5; ++slot) {
        // The game's frames lie 2 px outside each picture, 2 px wide.
        const QRect picture = PictureRects[slot].translated(-Origin);
        painter.setPen(QPen(slot == 1 ? Lime.darker(120) : QColor(Qt::black), 2, Qt::SolidLine, Qt::SquareCap,
                            Qt::MiterJoin));
        painter.drawRect(QRectF(picture).adjusted(-1, -1, 1, 1));
    }
    QFont headings = font();
    headings.setBold(true);
    painter.setFont(headings);
    painter.setPen(QColor(0, 128, 0));
    painter.drawText(QRect(PictureRects[1].left() - Origin.x(), 4, 200, 20), Qt::AlignLeft,
                     QStringLiteral("✔ správná dvojice"));
    painter.setPen(Qt::black);
    painter.drawText(QRect(PictureRects[0].left() - Origin.x(), 4, 400, 20), Qt::AlignHCenter,
                     QStringLiteral("Kvarteto %1 – velký obrázek").arg(m_k));
    painter.drawText(QRect(PictureRects[2].left() - Origin.x(), 4, 200, 20), Qt::AlignLeft,
                     QStringLiteral("✘ špatné odpovědi (3)"));
}

} // namespace mapovnik::editor
