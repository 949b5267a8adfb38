#include "widgets/HtmlViewer.h"

#include "base/ContentRead.h"
#include "base/Error.h"
#include "base/SystemError.h"
#include "formats/Codepage.h"
#include "formats/HtmlBounds.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPalette>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QUrl>

namespace mapovnik {

namespace {

constexpr int MarginWidth = 10;  // left and right, pixels
constexpr int MarginHeight = 5;  // top and bottom, pixels
constexpr int DefaultPointSize = 12;
constexpr qint64 MaxPageBytes = 4 * 1024 * 1024;
constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;

// A picture of a format its extension names, decoded by that format's
// decoder alone; null for any other (or one that its decoder refuses), which
// is left to the document. Left to the document, Qt would guess the format
// from the contents and load every picture plug-in there is to ask each one.
QPixmap decodedByExtension(const QByteArray &bytes, const QString &suffix)
{
    // (Not QImageReader::supportedImageFormats(): that loads the plug-ins.)
    const QString lower = suffix.toLower();
    const QByteArray format = lower == u"jpg" ? QByteArray("jpeg") : lower.toLatin1();
    if (bytes.isEmpty() || (format != "jpeg" && format != "bmp" && format != "png"))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

HtmlViewer::HtmlViewer(QWidget *parent)
    : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    // Selectable with the mouse and copied with Ctrl+C; no text cursor.
    setTextInteractionFlags(Qt::TextSelectableByMouse);

    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);

    QFont font(QStringLiteral("Georgia"));
    font.setPointSize(DefaultPointSize);
    document()->setDefaultFont(font);
    document()->setDefaultStyleSheet(
        QStringLiteral("pre, tt, code, kbd, samp { font-family: 'Courier New'; }"));
    document()->setDocumentMargin(0);
    applyPageMargins();
}

void HtmlViewer::loadFile(const QString &path)
{
    // Only a plain file of page size, read into a buffer of its own size: a
    // FIFO or a device would never end.
    const base::ReadResult page = base::readRegularFile(path, MaxPageBytes);
    if (page.status == base::ReadStatus::Missing)
        throw base::Error(QStringLiteral("Can't locate file: ") + path);
    if (page.status != base::ReadStatus::Ok)
        throw base::Error(QStringLiteral("Soubor nelze přečíst: ") + path);
    // A page whose layout would keep the window's thread busy for long is
    // refused before Qt lays out any of it.
    if (const QString problem = formats::htmlLayoutProblem(formats::codepage::decode(page.bytes)); !problem.isEmpty())
        throw base::Error(QStringLiteral("Stránku %1 nejde ukázat: %2.").arg(base::quotedPath(path), problem));
    showPage(page.bytes, QFileInfo(path).absolutePath());
}

void HtmlViewer::showPage(const QByteArray &bytes, const QString &folder)
{
    const QString html = formats::codepage::decode(bytes);
    document()->setBaseUrl(QUrl::fromLocalFile(folder + u'/'));
    setHtml(html);
    applyPageMargins();
    clearHistory();
}

QVariant HtmlViewer::loadResource(int type, const QUrl &name)
{
    // What a page uses (pictures, style sheets) is read here, whole, and only
    // from plain files of picture size.
    if (name.isLocalFile() || name.scheme().isEmpty()) {
        const QUrl url = name.isRelative() ? document()->baseUrl().resolved(name) : name;
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
        // A refused file is an empty picture, not no answer: given none, the
        // document would open the file itself.
        const QByteArray bytes = base::readRegularFile(path, MaxPictureBytes).bytes;
        if (type == QTextDocument::ImageResource) {
            const QPixmap picture = decodedByExtension(bytes, QFileInfo(path).suffix());
            if (!picture.isNull())
                return picture;
        }
        // The document decodes the bytes.
        return bytes;
    }
    return QTextBrowser::loadResource(type, name);
}

// setHtml() resets the root frame, so the margins are set again after each load.
void HtmlViewer::applyPageMargins()
{
    QTextFrameFormat format = document()->rootFrame()->frameFormat();
    format.setLeftMargin(MarginWidth);
    format.setRightMargin(MarginWidth);
    format.setTopMargin(MarginHeight);
    format.setBottomMargin(MarginHeight);
    document()->rootFrame()->setFrameFormat(format);
}

} // namespace mapovnik
