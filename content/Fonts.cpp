#include "content/Fonts.h"

#include "content/GameLayout.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QResource>
#include <QStringList>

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
    installBundledFonts();
    const CaptionLabel label = captionLabel(candidate);
    QFont font(label.face);
    font.setPixelSize(label.pixelHeight);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting); // as the labels draw
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace mapovnik::content
