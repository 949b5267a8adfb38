#include "widgets/Controls.h"

#include "widgets/AccessibleControls.h"
#include "widgets/Screen.h"

#include "base/ContentRead.h"
#include "base/Error.h"
#include "content/ContentFiles.h"
#include "content/ContentRoot.h"
#include "content/Fonts.h"
#include "content/GameLayout.h"

#include <QAccessible>
#include <QBuffer>
#include <QCoreApplication>

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <deque>
#include <utility>

namespace mapovnik {

namespace {

// The decoder for a picture file, chosen by its extension.
QByteArray pictureFormat(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"bmp")
        return "bmp";
    if (suffix == u"jpg" || suffix == u"jpeg")
        return "jpeg";
    return {};
}

// The few pictures decoded last, by their bytes and the part shown: the 40
// score pips show one of two small files and are redrawn after every right
// answer, so each file is decoded once and its pixmap shared.
struct DecodedPicture
{
    QByteArray bytes;
    QByteArray format;
    QSize shown;
    QPixmap pixmap;
};

constexpr qsizetype MaxSharedBytes = 64 * 1024;
constexpr int SharedPictures = 4;

std::deque<DecodedPicture> &sharedPictures()
{
    static std::deque<DecodedPicture> pictures;
    static const bool releasedWithApplication = [] {
        // Pixmaps go before the application object that they belong to.
        qAddPostRoutine([] { sharedPictures().clear(); });
        return true;
    }();
    Q_UNUSED(releasedWithApplication);
    return pictures;
}

// Decodes no more of the picture than a control of size `shown` shows: a
// picture is drawn unscaled from the corner and cut at the control's edges.
// A picture claiming more than MaxPictureSide on a side is refused before
// anything is decoded, so a tiny file cannot make the program allocate
// gigabytes.
QPixmap decodePicture(const QString &path, const QByteArray &bytes, const QByteArray &format,
                      QSize shown)
{
    const bool shareable = bytes.size() <= MaxSharedBytes;
    auto &shared = sharedPictures();
    if (shareable) {
        for (auto it = shared.begin(); it != shared.end(); ++it) {
            if (it->shown == shown && it->format == format && it->bytes == bytes) {
                std::rotate(shared.begin(), it, it + 1);
                return shared.front().pixmap;
            }
        }
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // Only the decoder of the extension's format: with detection on, a BMP
    // (decoded by Qt itself) would first have every picture plug-in loaded
    // and asked whether it reads the file.
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    const QSize full = reader.size();
    if (!full.isValid() || full.width() > base::MaxPictureSide
        || full.height() > base::MaxPictureSide)
        throw base::Error(content::pictureLoadMessage(path));
    const QRect visible = QRect(QPoint(0, 0), full).intersected(QRect(QPoint(0, 0), shown));
    if (!visible.isEmpty() && visible.size() != full)
        reader.setClipRect(visible);
    QImage image = reader.read();
    if (image.isNull())
        throw base::Error(content::pictureLoadMessage(path));
    QPixmap pixmap = QPixmap::fromImage(std::move(image));

    if (shareable) {
        shared.push_front({bytes, format, shown, pixmap});
        if (shared.size() > SharedPictures)
            shared.pop_back();
    }
    return pixmap;
}

} // namespace

QFont screenFont(const QString &face, int pixelHeight)
{
    return content::gameFont(face, pixelHeight);
}

// --- ImageControl ---------------------------------------------------------

ImageControl::ImageControl(QWidget *parent, const QRect &geometry)
    : QWidget(parent)
{
    installAccessibleControls();
    setGeometry(geometry);
}

void ImageControl::loadPicture(const QString &path)
{
    showPicture(readPictureFile(path, path));
}

void ImageControl::loadPicture(const content::ContentRoot &content, const QString &name)
{
    showPicture(readPicture(content, name));
}

ImageControl::LoadedPicture ImageControl::readPicture(const content::ContentRoot &content, const QString &name) const
{
    return readPictureFile(content.filePath(name), name);
}

ImageControl::LoadedPicture ImageControl::readPictureFile(const QString &file, const QString &path) const
{
    const QByteArray format = pictureFormat(path);
    if (format.isEmpty())
        throw base::Error(content::pictureLoadMessage(path));
    const base::ReadResult read = base::readRegularFile(file, base::MaxPictureBytes);
    if (read.status != base::ReadStatus::Ok)
        throw base::Error(content::pictureLoadMessage(path));
    LoadedPicture picture{decodePicture(path, read.bytes, format, size()), {}, {}, path};
    // Worth keeping to decode again only where the file is much smaller than
    // its pixels (a 400 x 300 JPEG: 20 kB against 480 kB); a BMP is not.
    const qint64 pixelBytes = qint64(picture.pixmap.width()) * picture.pixmap.height() * 4;
    if (read.bytes.size() * 4 <= pixelBytes) {
        picture.bytes = read.bytes;
        picture.format = format;
    }
    return picture;
}

void ImageControl::showPicture(LoadedPicture picture)
{
    m_picture = std::move(picture.pixmap);
    m_bytes = std::move(picture.bytes);
    m_format = std::move(picture.format);
    m_file = std::move(picture.file);
    m_cardText.clear();
    update();
}

void ImageControl::clearPicture()
{
    showPicture({});
}

void ImageControl::showText(const QString &text)
{
    m_picture = QPixmap();
    m_bytes.clear();
    m_format.clear();
    m_file.clear();
    m_cardText = text;
    m_cardLayout = content::textCardLayout(size(), text);
    update();
}

const QPixmap &ImageControl::picture() const
{
    if (m_picture.isNull() && !m_bytes.isEmpty()) {
        // The same bytes were decoded before; should memory run short now,
        // the control shows nothing rather than break off a paint.
        try {
            m_picture = decodePicture(m_file, m_bytes, m_format, size());
        } catch (...) {
            m_picture = QPixmap();
        }
    }
    return m_picture;
}

void ImageControl::releaseDecodedPicture()
{
    if (!m_bytes.isEmpty())
        m_picture = QPixmap();
}

void ImageControl::setHandPointer(bool hand)
{
    m_clickable = hand;
    if (hand)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void ImageControl::setHint(const QString &hint)
{
    m_hint = hint;
    updateToolTip();
}

void ImageControl::setKeyName(const QString &key)
{
    m_keyName = key;
    updateToolTip();
}

void ImageControl::updateToolTip()
{
    if (m_keyName.isEmpty() || m_hint.isEmpty())
        setToolTip(m_hint);
    else
        setToolTip(m_hint + QStringLiteral(" (") + m_keyName + u')');
}

bool ImageControl::click()
{
    if (!isVisible() || !isEnabled())
        return false;
    Q_EMIT clicked();
    return true;
}

ImageControl *imageButton(QWidget *parent, const QRect &geometry, const QString &hint)
{
    auto *button = new ImageControl(parent, geometry);
    button->setHandPointer(true);
    button->setHint(hint);
    return button;
}

void ImageControl::paintEvent(QPaintEvent *)
{
    if (!m_cardText.isEmpty()) {
        QPainter painter(this);
        content::drawTextCard(painter, size(), m_cardText, m_cardLayout);
        return;
    }
    const QPixmap &shown = picture();
    if (shown.isNull())
        return;
    QPainter painter(this);
    // At a scale other than 1 the picture is resampled to the screen's
    // pixels: smoothly, not by repeating or dropping pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(0, 0, shown);
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Every button acts once per click. The second press of a double click
    // is no new click: it would start a second game or results screen, or
    // land on the button of the screen that the first click uncovered.
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    event->accept();
}

bool ImageControl::onTopScreen() const
{
    // A screen covered by a screen it owns takes no clicks; the clicks
    // queued for it before the new screen came up are dropped here.
    const QWidget *screen = Screen::of(this);
    if (!screen)
        screen = window();
    for (const QObject *child : screen->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget && widget->isWindow() && widget->isVisible())
            return false;
    }
    return true;
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    // A click queued for a button that its own handler (or an earlier
    // click) has hidden or disabled in the meantime does nothing.
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint()) && isVisible()
                       && isEnabled() && onTopScreen();
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

// --- SpeakerButton --------------------------------------------------------

SpeakerButton::SpeakerButton(QWidget *parent, const QRect &geometry, const QString &hint)
    : ImageControl(parent, geometry)
{
    setHandPointer(true);
    setHint(hint);
}

void SpeakerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    const auto at = [side](qreal x, qreal y) { return QPointF(x * side / 100, y * side / 100); };
    painter.setPen(QPen(QColor(20, 70, 90), side * 0.03));
    painter.setBrush(QColor(0, 128, 160));
    painter.drawEllipse(QRectF(at(3, 3), at(97, 97)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const QPointF cone[] = {at(22, 40), at(36, 40), at(54, 24), at(54, 76), at(36, 60), at(22, 60)};
    painter.drawPolygon(cone, 6);
    painter.setPen(QPen(Qt::white, side * 0.06, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(at(46, 34), at(70, 66)), -50 * 16, 100 * 16);
    painter.drawArc(QRectF(at(46, 24), at(82, 76)), -50 * 16, 100 * 16);
}

// --- Label ----------------------------------------------------------------

Label::Label(QWidget *parent, const QRect &geometry, const QString &face, int pixelHeight,
             Align align, const QString &text)
    : QWidget(parent)
    , m_text(text)
    , m_align(align)
{
    setGeometry(geometry);
    setFont(screenFont(face, pixelHeight));
    setAttribute(Qt::WA_OpaquePaintEvent);
    installAccessibleControls();
}

void Label::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_autoSize)
        fitToText();
    update();
    // A screen reader hears the new text as the label's new name.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void Label::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

void Label::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (autoSize)
        fitToText();
}

void Label::fitToText()
{
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(m_text), metrics.height());
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setPen(Qt::black);
    painter.setFont(font());
    const int horizontal = m_align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
    painter.drawText(rect(), horizontal | Qt::AlignTop | Qt::TextSingleLine, m_text);
}

// --- Frame ----------------------------------------------------------------

Frame::Frame(QWidget *parent, const QRect &geometry, const QColor &pen, const QColor &fill)
    : QWidget(parent)
    , m_pen(pen)
    , m_fill(fill)
{
    setGeometry(geometry);
    // The frame takes no clicks: a click on its edge or inside goes to
    // what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Frame::setPenColor(const QColor &color)
{
    if (color == m_pen)
        return;
    m_pen = color;
    update();
}

void Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    if (m_fill.alpha() != 0)
        painter.fillRect(r.adjusted(PenWidth, PenWidth, -PenWidth, -PenWidth), m_fill);
    const int w = r.width();
    const int h = r.height();
    painter.fillRect(0, 0, w, PenWidth, m_pen);
    painter.fillRect(0, h - PenWidth, w, PenWidth, m_pen);
    painter.fillRect(0, 0, PenWidth, h, m_pen);
    painter.fillRect(w - PenWidth, 0, PenWidth, h, m_pen);
}

// --- AnswerMark -----------------------------------------------------------

AnswerMark::AnswerMark(QWidget *parent, const QRect &geometry)
    : QWidget(parent)
{
    installAccessibleControls();
    setGeometry(geometry);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AnswerMark::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    update();
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void AnswerMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Sizes in hundredths of the side, so the mark keeps its proportions
    // at any side the layout gives it.
    const qreal side = std::min(width(), height());
    const auto at = [side](qreal x, qreal y) { return QPointF(x * side / 100, y * side / 100); };

    // A white ring with a thin dark edge keeps the disc apart from any
    // picture beneath it.
    painter.setPen(QPen(QColor(40, 40, 40), side * 0.03));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(at(1.5, 1.5), at(98.5, 98.5)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_kind == Kind::Right ? RightDisc : WrongDisc);
    painter.drawEllipse(QRectF(at(9, 9), at(91, 91)));

    QPen sign(Qt::white, side * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(sign);
    painter.setBrush(Qt::NoBrush);
    if (m_kind == Kind::Right) {
        const QPointF tick[] = {at(28, 52), at(44, 68), at(73, 34)};
        painter.drawPolyline(tick, 3);
    } else {
        painter.drawLine(at(33, 33), at(67, 67));
        painter.drawLine(at(67, 33), at(33, 67));
    }
}

} // namespace mapovnik
