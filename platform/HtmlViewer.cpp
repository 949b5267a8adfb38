#include "platform/HtmlViewer.h"

#include "content/Codepage.h"
#include "content/ContentRead.h"
#include "content/Error.h"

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
    const content::ReadResult file = content::readRegularFile(path, MaxPageBytes);
    if (file.status == content::ReadStatus::Missing)
        throw Error(QStringLiteral("Can't locate file: ") + path);
    if (file.status != content::ReadStatus::Ok)
        throw Error(QStringLiteral("Soubor nelze přečíst: ") + path);
    showPage(file.bytes, QFileInfo(path).absolutePath());
}

void HtmlViewer::showPage(const QByteArray &bytes, const QString &folder)
{
    const QString html = codepage::decode(bytes);
    document()->setBaseUrl(QUrl::fromLocalFile(folder + u'/'));
    setHtml(html);
    applyPageMargins();
    clearHistory();
}

QVariant HtmlViewer::loadResource(int type, const QUrl &name)
{
    // A page's pictures are read whole: only plain files of picture size.
    QString suffix;
    if (name.isLocalFile() || name.scheme().isEmpty()) {
        const QFileInfo info(name.isLocalFile() ? name.toLocalFile() : name.path());
        if (!info.isFile() || info.size() > MaxPictureBytes)
            return {};
        suffix = info.suffix().toLower();
    }
    QVariant resource = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::ImageResource || resource.userType() != QMetaType::QByteArray)
        return resource;
    // A picture of a format its extension names is decoded by that format's
    // decoder alone. Left to the page, Qt would guess the format from the
    // contents and load every picture plug-in there is to ask each one.
    // Anything else (or a picture that its decoder refuses) is left to Qt.
    // (Not QImageReader::supportedImageFormats(): that loads the plug-ins.)
    const QByteArray format = suffix == u"jpg" ? QByteArray("jpeg") : suffix.toLatin1();
    if (format != "jpeg" && format != "bmp" && format != "png")
        return resource;
    QBuffer buffer;
    buffer.setData(resource.toByteArray());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        return resource;
    return QPixmap::fromImage(image);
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
