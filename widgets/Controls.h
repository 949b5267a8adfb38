#pragma once

#include "content/Fonts.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace mapovnik {

namespace content {
class ContentRoot;
}

// A picture control. The picture is drawn at its own size from the top-left
// corner, clipped at the control's edges; the uncovered rest shows whatever
// lies beneath (the screen's white, or a sibling below it). A disabled
// control keeps its look and ignores clicks.
class ImageControl : public QWidget
{
    Q_OBJECT

public:
    ImageControl(QWidget *parent, const QRect &geometry);

    // Loads a BMP (".bmp") or JPEG (".jpg", ".jpeg") file, the format taken
    // from the extension. Throws Error with content::pictureLoadMessage(path)
    // when the file is missing or cannot be decoded; the previous picture
    // stays.
    void loadPicture(const QString &path);
    // Loads content file `name` ("img/logo.bmp") of `content` the same way;
    // the message and pictureFile() name it by `name`.
    void loadPicture(const content::ContentRoot &content, const QString &name);
    // Shows `text` in place of a picture: a card of words, drawn as large
    // as it fits (content::textCardLayout()). An empty text shows nothing.
    void showText(const QString &text);
    const QString &cardText() const { return m_cardText; }

    // A picture read and decoded for a control, not yet shown: a screen
    // that must show several pictures together or none reads them all first.
    struct LoadedPicture
    {
        QPixmap pixmap;
        QByteArray bytes;  // kept to decode again, else empty
        QByteArray format;
        QString file;
    };
    // Reads content file `name` of `content` as loadPicture() does, decoded
    // for this control's size, and changes nothing on show. Throws Error as
    // loadPicture() does.
    LoadedPicture readPicture(const content::ContentRoot &content, const QString &name) const;
    // Shows a picture that readPicture() of this control gave.
    void showPicture(LoadedPicture picture);
    // Shows no picture.
    void clearPicture();
    const QPixmap &picture() const;
    // The file of the picture shown, empty when none.
    const QString &pictureFile() const { return m_file; }

    // Hand pointer and tooltip, as the image buttons and candidates have.
    void setHandPointer(bool hand);
    // Whether the control takes clicks (it has the hand pointer).
    bool isClickable() const { return m_clickable; }
    void setHint(const QString &hint);
    const QString &hint() const { return m_hint; }
    // The key that clicks this control, named in the tooltip after the hint:
    // "Pokračovat (Enter)".
    void setKeyName(const QString &key);

    // Lets go of the decoded picture of a compressed file (a JPEG) while its
    // screen lies covered; it is decoded again from the file's bytes, kept
    // for this, when it is next painted or asked for. Other pictures stay.
    void releaseDecodedPicture();

    // A click from the keyboard: emits clicked() exactly when a mouse click
    // would be taken, i.e. the control is shown and enabled. True when it was.
    bool click();

Q_SIGNALS:
    // A left click: pressed and released over the enabled, visible control
    // of the topmost screen. The second press of a double click is no click.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Reads the picture in `file`, named `path` (which gives its format).
    LoadedPicture readPictureFile(const QString &file, const QString &path) const;
    bool onTopScreen() const;
    void updateToolTip();

    // Mutable: a released picture is decoded again on demand.
    mutable QPixmap m_picture;
    // The bytes of a picture whose decoded form may be released, else empty.
    QByteArray m_bytes;
    QByteArray m_format;
    QString m_file;
    QString m_hint;
    QString m_keyName;
    QString m_cardText;
    content::TextCardLayout m_cardLayout;
    bool m_pressed = false;
    bool m_clickable = false;
};

// The speaker button of a screen that reads aloud: a loudspeaker drawn on a
// disc, as round as the screens' image buttons.
class SpeakerButton : public ImageControl
{
    Q_OBJECT

public:
    SpeakerButton(QWidget *parent, const QRect &geometry, const QString &hint);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// An image button: a picture control with the hand pointer and a tooltip.
ImageControl *imageButton(QWidget *parent, const QRect &geometry, const QString &hint);

// A one-line text on an opaque background. The text is drawn from the top,
// left-aligned or centred, never wrapped, and cut off at the label's edges.
class Label : public QWidget
{
    Q_OBJECT

public:
    enum class Align { Left, Centre };

    // `face` is "Georgia" or "Arial" (stand-ins are registered for both);
    // pixelHeight is the character height. Text is bold and black.
    Label(QWidget *parent, const QRect &geometry, const QString &face, int pixelHeight,
          Align align = Align::Left, const QString &text = {});

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    void setBackground(const QColor &color);
    QColor background() const { return m_background; }
    // Keeps the label's size fitted to its text (for a label sized to its text).
    void setAutoSize(bool autoSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitToText();

    QString m_text;
    QColor m_background = Qt::white;
    Align m_align;
    bool m_autoSize = false;
};

// A rectangle outline 2 px wide lying inside the control's bounds, with a
// settable pen colour, optionally filled.
class Frame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PenWidth = 2;

    Frame(QWidget *parent, const QRect &geometry, const QColor &pen = Qt::black,
          const QColor &fill = Qt::transparent);

    void setPenColor(const QColor &color);
    QColor penColor() const { return m_pen; }
    QColor fillColor() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_pen;
    QColor m_fill;
};

// The mark of an answered candidate: a tick on a green disc for the right
// one, a cross on a red disc for a wrong choice. The two differ in shape,
// not only in colour, and the white sign stands out on its disc for every
// kind of colour vision.
class AnswerMark : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Right, Wrong };

    AnswerMark(QWidget *parent, const QRect &geometry);

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }

    static constexpr QColor RightDisc{0, 128, 0};
    static constexpr QColor WrongDisc{200, 0, 0};

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind = Kind::Right;
};

// The bold screen font of the given face and character height in pixels.
QFont screenFont(const QString &face, int pixelHeight);

} // namespace mapovnik
