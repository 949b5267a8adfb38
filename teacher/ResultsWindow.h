#pragma once

#include "teacher/ClassResults.h"

#include <QMainWindow>

class QComboBox;
class QPrinter;
class QDateEdit;
class QLabel;
class QTabWidget;
class QTableWidget;

namespace mapovnik::teacher {

class ScoreChart;

// "Výsledky třídy": the teacher's view of a results folder. Per pupil the
// games, best and last score and their history; per quartet how the class
// answered it; a chart; filters by class, deck and date; export and print.
class ResultsWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit ResultsWindow(QWidget *parent = nullptr);

    // Reads the folder's records and shows them.
    void openFolder(const QString &folder);
    QString folder() const { return m_folder; }
    // What the filters let through now.
    Filter filter() const;

    QComboBox *classFilter;
    QComboBox *deckFilter;
    QDateEdit *fromFilter;
    QDateEdit *toFilter;
    QTableWidget *pupilTable;
    QTableWidget *historyTable;
    QTableWidget *quartetTable;
    ScoreChart *chart;
    QTabWidget *tabs;
    QLabel *summary;

    // Writes what is shown to path (.xlsx, .ods, .csv). Throws base::Error.
    void exportTo(const QString &path) const;
    // The page that is printed: what is shown, as HTML, with the chart.
    QString printedHtml() const;
    // Prints what is shown on printer: the chart and the tables.
    void printTo(QPrinter &printer) const;

private:
    void chooseFolder();
    void chooseExport();
    void print();
    void refresh();
    void showHistory();

    QString m_folder;
    RecordFolder m_read;
    ClassResults m_results;
    QList<PupilSummary> m_pupils;
};

} // namespace mapovnik::teacher
