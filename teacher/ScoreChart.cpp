/*
 * Draws two bar charts side by side: the pupils' last scores on the left, the hardest quartets on
 * the right. setData() keeps copies of the lists and asks for a repaint, and paintEvent() passes
 * the widget's area to paint(). paint() works on any painter and rectangle and derives its spacing
 * from the painter's font, which lets the results window draw the same chart into an image for
 * printing.
 */
#include "teacher/ScoreChart.h"

#include <QPainter>
#include <QPaintEvent>

namespace mapovnik::teacher {

namespace {

const QColor Bar(52, 101, 164);
// For shares below one half; exactly one half still gets Bar.
const QColor Weak(204, 0, 0);
const QColor Grid(210, 210, 210);

} // namespace

ScoreChart::ScoreChart(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(480, 260);
    // paint() leaves the background alone, so the widget fills its own in white.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

// Expects the quartets hardest first, as it simply keeps the first HardestShown. mid() copes with
// a shorter list and returns what there is.
void ScoreChart::setData(const QList<PupilSummary> &pupils, const QList<QuartetSummary> &quartets)
{
    m_pupils = pupils;
    m_hardest = quartets.mid(0, HardestShown);
    update();
}

void ScoreChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect());
}

// Saves and restores the painter, so the caller gets back its own pen and hints. With an area of
// 1280 by 640 at 0,0 and a line height of 20, the left half starts at x 20, the right at x 660,
// each 600 by 600.
void ScoreChart::paint(QPainter &painter, const QRect &area) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(painter.font());
    const int line = metrics.height();
    const int gap = line;
    const QRect left(area.left() + gap, area.top() + gap, area.width() / 2 - 2 * gap, area.height() - 2 * gap);
    const QRect right(area.left() + area.width() / 2 + gap, left.top(), left.width(), left.height());

    // The pupils' last scores, as shares of the best score.
    painter.setPen(Qt::black);
    painter.drawText(QRect(left.left(), left.top(), left.width(), line), Qt::AlignLeft,
                     QStringLiteral("Poslední hra každého žáka (%)"));
    // Leaves room for the scale's numbers on the left, for the heading above and one line below.
    const QRect bars = left.adjusted(metrics.horizontalAdvance(QStringLiteral("100 ")), 2 * line, 0, -line);
    painter.setPen(Grid);
    for (int p = 0; p <= 100; p += 25) {
        // Multiplied before dividing, to stay exact in integers: with bars 540 high, the line for
        // 25 lies 135 above the bottom.
        const int y = bars.bottom() - bars.height() * p / 100;
        painter.drawLine(bars.left(), y, bars.right(), y);
        painter.setPen(Qt::darkGray);
        painter.drawText(QRect(left.left(), y - line / 2, bars.left() - left.left() - 4, line),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(p));
        painter.setPen(Grid);
    }
    if (!m_pupils.isEmpty()) {
        const double width = double(bars.width()) / m_pupils.size();
        for (int i = 0; i < m_pupils.size(); ++i) {
            const PupilSummary &pupil = m_pupils.at(i);
            // A pupil whose lastOf is 0 gets a share of 0 instead of a division by zero.
            const double share = pupil.lastOf > 0 ? double(pupil.last) / pupil.lastOf : 0;
            // The bar takes the middle 70 % of its slot: 28 pupils on 560 pixels have slots of 20
            // and bars of 14.
            const QRectF bar(bars.left() + i * width + width * 0.15, bars.bottom() - bars.height() * share,
                             width * 0.7, bars.height() * share);
            painter.fillRect(bar, share < 0.5 ? Weak : Bar);
        }
    } else {
        painter.setPen(Qt::darkGray);
        painter.drawText(bars, Qt::AlignCenter, QStringLiteral("Žádné hry"));
    }

    // The hardest quartets: a bar for the share of right answers.
    painter.setPen(Qt::black);
    painter.drawText(QRect(right.left(), right.top(), right.width(), line), Qt::AlignLeft,
                     QStringLiteral("Nejtěžší kvarteta (správně %)"));
    // Divides by HardestShown, not by the rows present, so a short list keeps the same row height.
    // A row is never lower than a line of text plus 4.
    const int rowHeight = std::max(line + 4, (right.height() - 2 * line) / HardestShown);
    const int labelWidth = right.width() * 2 / 5;
    for (int i = 0; i < m_hardest.size(); ++i) {
        const QuartetSummary &quartet = m_hardest.at(i);
        const int y = right.top() + 2 * line + i * rowHeight;
        const QRect label(right.left(), y, labelWidth - 6, rowHeight);
        painter.setPen(Qt::black);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(quartet.caption, Qt::ElideRight, label.width()));
        // Room for the widest percentage is set aside, so the number fits beside even a full bar.
        const int full = right.width() - labelWidth - metrics.horizontalAdvance(QStringLiteral(" 100 %"));
        const double share = quartet.rightShare();
        const QRectF bar(right.left() + labelWidth, y + rowHeight * 0.2, full * share, rowHeight * 0.6);
        // The grey track shows the whole 100 %, and the coloured bar is painted over it.
        painter.fillRect(QRectF(bar.left(), bar.top(), full, bar.height()), Grid);
        painter.fillRect(bar, share < 0.5 ? Weak : Bar);
        // The number is rounded but the colour is not: 0.496 reads "50 %" and is still drawn in
        // Weak.
        painter.drawText(QRect(right.left() + labelWidth + full + 4, y, right.right() - full, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1 %").arg(qRound(share * 100)));
    }
    painter.restore();
}

} // namespace mapovnik::teacher
