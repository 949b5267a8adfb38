/*
 * Draws a logo picture from a title and a subtitle and encodes it as BMP bytes. The bundled fonts
 * are installed first, because each text is then measured at falling pixel sizes until it fits
 * between the side margins. The title is filled as a path over a shifted pale copy of itself, and
 * the subtitle goes beneath it when there is one.
 */
#include "content/DeckLogo.h"

#include "content/ContentFiles.h"
#include "content/Fonts.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace mapovnik::content {

namespace {

constexpr int Margin = 20;

// The largest pixel size from `largest` down at which text fits width.
QFont fitted(const QString &text, int largest, int width, bool bold)
{
    QFont font(QStringLiteral("Georgia"));
    font.setBold(bold);
    // Sizes are measured down to 9; 8 is returned unmeasured, so a very long text can still be
    // wider than width.
    for (int size = largest; size > 8; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            return font;
    }
    font.setPixelSize(8);
    return font;
}

} // namespace

QImage deckLogo(const QString &title, const QString &subtitle)
{
    installBundledFonts();
    QImage image(LogoSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int width = LogoSize.width() - 2 * Margin;

    // The title in the blue of the game's own logo, with its pale shadow.
    const QString shownTitle = title.simplified();
    const QFont titleFont = fitted(shownTitle, 52, width, true);
    const int baseline = subtitle.simplified().isEmpty() ? 66 : 58;
    QPainterPath path;
    path.addText(QPointF(Margin, baseline), titleFont, shownTitle);
    p.fillPath(path.translated(2, 2), QColor(0xc8, 0xd8, 0xe8));
    // The gradient moves with the baseline: at 58 it runs from y 14 to y 70, so the title is
    // shaded alike at either height.
    QLinearGradient ink(0, baseline - 44, 0, baseline + 12);
    ink.setColorAt(0, QColor(0x1f, 0x5f, 0xa8));
    ink.setColorAt(1, QColor(0x12, 0x3a, 0x70));
    p.fillPath(path, ink);

    const QString shownSubtitle = subtitle.simplified();
    if (!shownSubtitle.isEmpty()) {
        p.setFont(fitted(shownSubtitle, 20, width, false));
        p.setPen(QColor(0xc0, 0x3a, 0x2b));
        p.drawText(QRect(Margin + 4, 70, width - 4, 28), Qt::AlignLeft | Qt::AlignVCenter, shownSubtitle);
    }
    return image;
}

QByteArray deckLogoBytes(const QString &title, const QString &subtitle)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    deckLogo(title, subtitle).save(&buffer, "BMP");
    return bytes;
}

} // namespace mapovnik::content
