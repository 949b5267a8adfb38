#pragma once

#include "editor/Pictures.h"

#include <QImage>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mapovnik::editor {

class DeckDocument;

// Where a slot's picture and caption lie on the game screen, and the font
// the game draws its caption in.
QRect gamePictureRect(int slot);
QRect gameCaptionRect(int slot);
QFont gameCaptionFont(int slot);
// How many pixels the caption is wider than its label in the game (0 when
// it fits).
int captionOverflow(int slot, const QString &text);

// One slot's picture, drawn like the game draws it: unscaled from the top
// left corner. Takes a click (choose a picture) and a dropped file.
class PictureSlot : public QWidget
{
    Q_OBJECT

public:
    PictureSlot(int slot, QWidget *parent);
    void setPicture(const QImage &picture);
    // A card of words: its caption drawn as the game draws it; empty for a
    // card with a picture.
    void setCardText(const QString &text);
    const QString &cardText() const { return m_cardText; }
    const QImage &picture() const { return m_picture; }

Q_SIGNALS:
    void clicked(int slot);
    void dropped(int slot, const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int m_slot;
    QImage m_picture;
    QString m_cardText;
};

// One quartet laid out like the game screen: the big picture and the four
// candidates at their game places and sizes, each caption in the game's font
// in a field of its label's width. The correct candidate (slot 1) has a
// green frame.
class QuartetPreview : public QWidget
{
    Q_OBJECT

public:
    // Game coordinates minus this are preview coordinates.
    static constexpr QPoint Origin{50, 60};

    explicit QuartetPreview(DeckDocument *document, QWidget *parent = nullptr);
    void showQuartet(int k);
    int quartet() const { return m_k; }

    PictureSlot *pictureSlot(int slot) const { return m_pictures[slot]; }
    QLineEdit *captionEdit(int slot) const { return m_captions[slot]; }
    QComboBox *fitChoice(int slot) const { return m_fits[slot]; }
    QPushButton *pictureButton(int slot) const { return m_buttons[slot]; }
    QCheckBox *textOnlyBox(int slot) const { return m_textOnly[slot]; }

    // The captions too wide for their labels, as warnings for the teacher.
    QStringList warnings() const;

Q_SIGNALS:
    void pictureRequested(int slot);
    void pictureDropped(int slot, const QString &path);
    // A caption the teacher typed that cannot be saved; the field keeps its
    // previous text.
    void captionRefused(const QString &why);
    void warningsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Undo and redo in a caption go to the deck's history, not the field's.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void captionEdited(int slot, const QString &text);
    void markOverflow(int slot);

    DeckDocument *m_document;
    int m_k = 1;
    std::array<PictureSlot *, 5> m_pictures{};
    std::array<QLineEdit *, 5> m_captions{};
    std::array<QComboBox *, 5> m_fits{};
    std::array<QPushButton *, 5> m_buttons{};
    std::array<QCheckBox *, 5> m_textOnly{};
};

} // namespace mapovnik::editor
