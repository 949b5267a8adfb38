#pragma once

#include "teacher/ClassResults.h"

#include <QWidget>

namespace mapovnik::teacher {

// The chart of the view: each pupil's last score as a bar (share of the
// best score), and the hardest quartets with their share of right answers.
// Drawn with QPainter, on the screen and on paper alike.
class ScoreChart : public QWidget
{
    Q_OBJECT

public:
    explicit ScoreChart(QWidget *parent = nullptr);

    void setData(const QList<PupilSummary> &pupils, const QList<QuartetSummary> &quartets);
    // Draws the chart into area of painter.
    void paint(QPainter &painter, const QRect &area) const;

    // How many of the hardest quartets are shown.
    static constexpr int HardestShown = 10;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<PupilSummary> m_pupils;
    QList<QuartetSummary> m_hardest;
};

} // namespace mapovnik::teacher
