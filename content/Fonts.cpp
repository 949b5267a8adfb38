#include "content/Fonts.h"

#include "content/GameLayout.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QResource>
#include <QStringList>

#include <algorithm>

static void initFontResources()
{
    Q_INIT_RESOURCE(fonts);
}

namespace mapovnik::content {

void installBundledFonts()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    initFontResources();
    for (const char *file : {":/fonts/Gelasio-Regular.ttf", ":/fonts/Gelasio-Bold.ttf"}) {
        // The fonts are built in uncompressed (see CMakeLists.txt), so the
        // font database reads them where they lie in the program instead of
        // from a copy on the heap, and touches only the parts it uses.
        const QResource resource(QString::fromLatin1(file));
        if (!resource.isValid())
            continue;
        const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
            : resource.uncompressedData();
        QFontDatabase::addApplicationFontFromData(data);
    }
    QFont::insertSubstitution(QStringLiteral("Georgia"), QStringLiteral("Gelasio"));
    // Liberation Sans is the system's (fonts-liberation2, which the package
    // depends on): carrying a second copy would only cost memory, since the
    // font database prefers the installed one anyway.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

CaptionLabel captionLabel(int candidate)
{
    // The big picture's caption is slot 0's; a candidate may land in any of
    // the slots 1 to 4, whose captions are alike.
    const std::size_t slot = candidate == 0 ? 0 : 1;
    const layout::Font font = layout::SlotCaptionFont[slot];
    return {QString::fromUtf16(font.face), font.pixelHeight, layout::SlotCaption[slot].width()};
}

int captionWidth(int candidate, const QString &text)
{
    const CaptionLabel label = captionLabel(candidate);
    return QFontMetrics(gameFont(label.face, label.pixelHeight)).horizontalAdvance(text);
}

QFont gameFont(const QString &face, int pixelHeight)
{
    // The bundled fonts stand in for the faces from the first text on.
    installBundledFonts();
    QFont font(face);
    font.setPixelSize(pixelHeight);
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    // Unhinted: the autohinter would lift the accents of capitals above the
    // line, where a label one line tall cuts them off (a háček read as a dot).
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QRect textCardArea(QSize picture)
{
    constexpr int Margin = 8;
    return QRect(QPoint(0, 0), picture).adjusted(Margin, Margin, -Margin, -Margin);
}

TextCardLayout textCardLayout(QSize picture, const QString &text)
{
    const QRect area = textCardArea(picture);
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QString face = QString::fromUtf16(layout::ScreenFont.face);
    for (int pixels = std::max(picture.height() / 5, TextCardSmallest); pixels >= TextCardSmallest; --pixels) {
        const QFontMetrics metrics(gameFont(face, pixels));
        const bool wordsFit = std::all_of(words.begin(), words.end(), [&](const QString &word) {
            return metrics.horizontalAdvance(word) <= area.width();
        });
        if (!wordsFit)
            continue;
        const QRect needed = metrics.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, text);
        if (needed.width() <= area.width() && needed.height() <= area.height())
            return {pixels, true};
    }
    return {TextCardSmallest, false};
}

int textCardFlags(const TextCardLayout &layout)
{
    return Qt::AlignCenter | (layout.fits ? Qt::TextWordWrap : Qt::TextWrapAnywhere);
}

void drawTextCard(QPainter &painter, QSize picture, const QString &text, const TextCardLayout &layout)
{
    painter.setFont(gameFont(QString::fromUtf16(layout::ScreenFont.face), layout.pixelHeight));
    painter.setPen(Qt::black);
    painter.drawText(textCardArea(picture), textCardFlags(layout), text);
}

} // namespace mapovnik::content
