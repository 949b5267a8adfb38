/*
 * Lays the deck out in rows on a paged device. The painter maps the page to a window 1000 units
 * wide, so the sizes and positions are in those units whatever the device's resolution. Each row
 * takes one quartet and its pictures from the document and draws slot 0 large, then slots 1 to 4
 * beside it.
 */
#include "editor/Overview.h"

#include "editor/DeckDocument.h"
#include "editor/Pictures.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace mapovnik::editor {

int paintOverview(const DeckDocument &document, QPagedPaintDevice &device, const QString &title)
{
    QPainter painter(&device);
    // The painter stays inactive when the device cannot be started; 0 pages tells the caller that
    // nothing was drawn.
    if (!painter.isActive())
        return 0;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A page 1000 units wide, as high as the paper allows.
    const QRect page = painter.viewport();
    const int height = page.width() > 0 ? 1000 * page.height() / page.width() : 1414;
    painter.setWindow(0, 0, 1000, height);
    const int top = 60;
    const int row = (height - top) / OverviewQuartetsPerPage;
    QFont captionFont = painter.font();
    captionFont.setPixelSize(15);
    QFont bigFont = captionFont;
    bigFont.setBold(true);
    bigFont.setPixelSize(17);
    QFont titleFont = bigFont;
    titleFont.setPixelSize(26);

    const int count = document.count();
    // Rounds up: 13 quartets give (13 + 5) / 6 = 3 pages. An empty deck still gets one page with
    // its title.
    const int pages = std::max(1, (count + OverviewQuartetsPerPage - 1) / OverviewQuartetsPerPage);
    for (int p = 0; p < pages; ++p) {
        // Starting the painter has already opened the first page.
        if (p > 0)
            device.newPage();
        painter.setFont(titleFont);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, 1000, top - 10), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 (%2/%3)").arg(title).arg(p + 1).arg(pages));
        for (int i = 0; i < OverviewQuartetsPerPage; ++i) {
            // Quartets count from 1: the first row of the second page is 1 * 6 + 0 + 1 = 7.
            const int k = p * OverviewQuartetsPerPage + i + 1;
            if (k > count)
                break;
            const Quartet q = document.quartet(k);
            const int y = top + i * row;
            // The 40 units left under the picture hold its caption, which starts just below the
            // frame and is 30 high.
            const int pictureHeight = row - 40;
            // The big picture at its shape, then the four candidates.
            const QRect big(0, y, pictureHeight * 4 / 3, pictureHeight);
            const auto draw = [&](int slot, const QRect &place, const QFont &font) {
                const QImage picture = document.picture(k, slot);
                // A slot without a picture keeps its frame and caption.
                if (!picture.isNull())
                    painter.drawImage(place, picture);
                painter.setPen(slot == 1 ? QPen(QColor(0, 170, 0), 4) : QPen(Qt::black, 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(place);
                painter.setPen(Qt::black);
                painter.setFont(font);
                painter.drawText(QRect(place.left() - 10, place.bottom() + 4, place.width() + 20, 30),
                                 Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, q.Captions[slot]);
            };
            painter.setFont(captionFont);
            painter.drawText(QRect(0, y - 2, 40, 20), Qt::AlignLeft, QString::number(k));
            draw(0, big.translated(30, 0), bigFont);
            // At height 1414 a row is 225 and the big picture 246 × 185, so side is min(185, 695 /
            // 4 - 20) = 153 and the last candidate ends at 977, within the 1000.
            const int side = std::min(pictureHeight, (1000 - big.right() - 60) / 4 - 20);
            for (int slot = 1; slot < 5; ++slot)
                draw(slot, QRect(big.right() + 60 + (slot - 1) * (side + 20), y, side, side), captionFont);
        }
    }
    return pages;
}

} // namespace mapovnik::editor
