/*
 * Shows a folder of game records as tables and a chart, and sends the same view to a file or a
 * printer. openFolder() reads the records into m_read and m_results and refills the filters.
 * refresh() then computes the sheets for the current filter and hands them to the tables, the
 * chart and the status line. Changing a filter runs refresh() again without reading the disk.
 * showHistory() looks up the selected table row in m_pupils, so that list and the pupils' table
 * have to stay in the same order. Export and printing compute their sheets afresh from m_results
 * and the filter.
 */
#include "teacher/ResultsWindow.h"

#include "base/Error.h"
#include "teacher/Export.h"
#include "teacher/ScoreChart.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace mapovnik::teacher {

namespace {

const QString Title = QStringLiteral("Výsledky třídy");

// The columns are fixed here by the caller's header and fill() places cells by position, so each
// header has to follow the cell order of the sheet shown in it. Sorting stays off because
// showHistory() uses a row number as an index into m_pupils.
QTableWidget *newTable(const QStringList &header, QWidget *parent)
{
    auto *table = new QTableWidget(0, int(header.size()), parent);
    table->setHorizontalHeaderLabels(header);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSortingEnabled(false);
    return table;
}

// Fills a table from a sheet: numbers aligned right and sorted as numbers.
void fill(QTableWidget *table, const Sheet &sheet)
{
    // With sorting on, each setItem() could move the row being filled, and later cells would land
    // in another one.
    table->setSortingEnabled(false);
    table->clearContents();
    table->setRowCount(int(sheet.rows.size()));
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QVariantList &row = sheet.rows.at(r);
        // Both limits matter: a row longer than the table is cut at the last column, a shorter one
        // leaves its remaining cells without an item.
        for (int c = 0; c < row.size() && c < table->columnCount(); ++c) {
            auto *item = new QTableWidgetItem;
            // The cell goes in as a QVariant rather than as text, so a number keeps its type in
            // the item.
            item->setData(Qt::DisplayRole, row.at(c));
            if (row.at(c).typeId() == QMetaType::Int)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
}

// Builds the table as one string for the rich text of QTextDocument. Names, headings and cells are
// escaped, so a pupil's name such as "A<B" is printed as written and does not open a tag.
QString htmlTable(const Sheet &sheet)
{
    QString html = QStringLiteral("<h2>%1</h2><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>")
                       .arg(sheet.name.toHtmlEscaped());
    for (const QString &title : sheet.header)
        html += QStringLiteral("<th>%1</th>").arg(title.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const QVariantList &row : sheet.rows) {
        html += QStringLiteral("<tr>");
        for (const QVariant &cell : row)
            html += QStringLiteral("<td>%1</td>").arg(cell.toString().toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

} // namespace

// Builds the widgets first and connects the filters last. Qt's parent links own the widgets, so
// the public pointers stay valid as long as the window does. Nothing is read here: the tables stay
// empty until openFolder() is called.
ResultsWindow::ResultsWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(Title);
    resize(1100, 720);

    QToolBar *tools = addToolBar(QStringLiteral("Nástroje"));
    tools->setMovable(false);
    QAction *open = tools->addAction(QStringLiteral("Otevřít složku…"), this, &ResultsWindow::chooseFolder);
    open->setShortcut(QKeySequence::Open);
    // Until a folder has been opened m_folder is empty and this does nothing.
    QAction *reload = tools->addAction(QStringLiteral("Načíst znovu"), this, [this] {
        if (!m_folder.isEmpty())
            openFolder(m_folder);
    });
    reload->setShortcut(QKeySequence::Refresh);
    QAction *exportAction = tools->addAction(QStringLiteral("Exportovat…"), this, &ResultsWindow::chooseExport);
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction *printAction = tools->addAction(QStringLiteral("Tisk…"), this, &ResultsWindow::print);
    printAction->setShortcut(QKeySequence::Print);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *filters = new QHBoxLayout;
    classFilter = new QComboBox(central);
    deckFilter = new QComboBox(central);
    fromFilter = new QDateEdit(central);
    toFilter = new QDateEdit(central);
    for (QDateEdit *edit : {fromFilter, toFilter}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("d. M. yyyy"));
    }
    // The buddy makes the letter after "&" in the label a shortcut that moves the focus to the
    // field, as Alt+B does for the deck.
    const auto labelled = [central, filters](const QString &text, QWidget *field) {
        auto *label = new QLabel(text, central);
        label->setBuddy(field);
        filters->addWidget(label);
        filters->addWidget(field);
    };
    labelled(QStringLiteral("&Třída:"), classFilter);
    labelled(QStringLiteral("&Balíček:"), deckFilter);
    labelled(QStringLiteral("&Od:"), fromFilter);
    labelled(QStringLiteral("&Do:"), toFilter);
    filters->addStretch();
    layout->addLayout(filters);

    tabs = new QTabWidget(central);
    auto *pupilsPage = new QSplitter(Qt::Vertical, tabs);
    pupilTable = newTable({QStringLiteral("Třída"), QStringLiteral("Jméno"), QStringLiteral("Her"),
                           QStringLiteral("Nejlepší"), QStringLiteral("Z"), QStringLiteral("Poslední"),
                           QStringLiteral("Z"), QStringLiteral("Naposledy")},
                          pupilsPage);
    historyTable = newTable({QStringLiteral("Kdy"), QStringLiteral("Balíček"), QStringLiteral("Body"),
                             QStringLiteral("Z")},
                            pupilsPage);
    pupilsPage->addWidget(pupilTable);
    pupilsPage->addWidget(historyTable);
    // Extra height is shared 3 to 1 between the pupils and the history of the selected one.
    pupilsPage->setStretchFactor(0, 3);
    pupilsPage->setStretchFactor(1, 1);
    tabs->addTab(pupilsPage, QStringLiteral("Žáci"));
    quartetTable = newTable({QStringLiteral("Balíček"), QStringLiteral("Řádek"), QStringLiteral("Kvarteto"),
                             QStringLiteral("Odpovědí"), QStringLiteral("Správně %"),
                             QStringLiteral("S nápovědou 50:50"), QStringLiteral("Nejčastější chyba"),
                             QStringLiteral("Kolikrát")},
                            tabs);
    tabs->addTab(quartetTable, QStringLiteral("Kvarteta"));
    chart = new ScoreChart(tabs);
    tabs->addTab(chart, QStringLiteral("Graf"));
    layout->addWidget(tabs);
    setCentralWidget(central);

    summary = new QLabel(this);
    statusBar()->addWidget(summary, 1);
    summary->setText(QStringLiteral("Otevřete složku s výsledky (Ctrl+O)."));

    // Connected at the end because refresh() touches the filters, the tables, the chart and the
    // summary, which all have to exist by then.
    connect(classFilter, &QComboBox::currentIndexChanged, this, &ResultsWindow::refresh);
    connect(deckFilter, &QComboBox::currentIndexChanged, this, &ResultsWindow::refresh);
    connect(fromFilter, &QDateEdit::dateChanged, this, &ResultsWindow::refresh);
    connect(toFilter, &QDateEdit::dateChanged, this, &ResultsWindow::refresh);
    connect(pupilTable, &QTableWidget::itemSelectionChanged, this, &ResultsWindow::showHistory);
}

// Replaces what was shown before, filters included: both boxes return to "všechny" and the dates
// to the full span. The reload action comes through here too, so it resets the filters as well.
void ResultsWindow::openFolder(const QString &folder)
{
    m_folder = folder;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_read = readRecordFolder(folder);
    m_results = ClassResults(m_read.records);
    QApplication::restoreOverrideCursor();

    // The filters offer what the records hold; the dates span them all.
    const QSignalBlocker blockClass(classFilter), blockDeck(deckFilter), blockFrom(fromFilter), blockTo(toFilter);
    // Without the blockers above, clear(), the first addItem() and setDate() would each run
    // refresh() on half-filled filters. The blockers last to the end of the function, so the call
    // below is the one refresh.
    classFilter->clear();
    classFilter->addItem(QStringLiteral("všechny"), QString());
    for (const QString &name : m_results.classes())
        classFilter->addItem(name, name);
    deckFilter->clear();
    deckFilter->addItem(QStringLiteral("všechny"), QString());
    // The label is what the user reads, the fingerprint is what filter() returns, so two decks
    // with the same label remain separate choices.
    for (const DeckVersion &deck : m_results.decks())
        deckFilter->addItem(deck.label, deck.fingerprint);
    const QList<GameRecord> &records = m_results.records();
    // Takes the ends of the list as the ends of the span, which relies on records() being in order
    // of time. Without records both dates are today.
    const QDate first = records.isEmpty() ? QDate::currentDate() : records.first().time.date();
    const QDate last = records.isEmpty() ? QDate::currentDate() : records.last().time.date();
    fromFilter->setDate(first);
    toFilter->setDate(last);
    // The arg() with two strings replaces both places in one pass, so a folder name that contains
    // "%1" is left as it is.
    setWindowTitle(QStringLiteral("%1 – %2").arg(Title, QDir::toNativeSeparators(folder)));
    refresh();
}

// Reads the data of the chosen items, not their text. "všechny" carries an empty string, and so
// does a box with no items yet, whose currentData() is an invalid QVariant.
Filter ResultsWindow::filter() const
{
    return {classFilter->currentData().toString(), deckFilter->currentData().toString(), fromFilter->date(),
            toFilter->date()};
}

// Uses one Filter for the tables, the chart and the counts, so that they agree with each other.
// Relies on the sheet order of resultSheets(): pupils at 0, quartets at 1. The third sheet, with
// the games, is not shown here but goes into an export.
void ResultsWindow::refresh()
{
    const Filter current = filter();
    const QList<Sheet> sheets = resultSheets(m_results, current);
    fill(pupilTable, sheets.at(0));
    fill(quartetTable, sheets.at(1));
    // Kept for showHistory(), which needs the pupils in the order of the rows just filled.
    m_pupils = m_results.pupils(current);
    chart->setData(m_pupils, m_results.quartets(current));
    historyTable->setRowCount(0);

    const int games = int(m_results.games(current).size());
    // The first number follows the filter, the second does not: with 40 records of which 12 pass,
    // the line starts "Her: 12 z 40".
    QString text = QStringLiteral("Her: %1 z %2, žáků: %3.").arg(games).arg(m_results.records().size()).arg(m_pupils.size());
    if (m_read.skipped > 0) {
        QStringList why;
        // Each entry of problems becomes its value followed by the name of its key, and the
        // entries are joined by commas inside the brackets.
        for (auto it = m_read.problems.cbegin(); it != m_read.problems.cend(); ++it)
            why.append(QStringLiteral("%1 %2").arg(it.value()).arg(problemName(it.key())));
        text += QStringLiteral(" Přeskočené soubory: %1 (%2).").arg(m_read.skipped).arg(why.join(QStringLiteral(", ")));
    }
    if (m_read.duplicates > 0)
        text += QStringLiteral(" Hry nalezené dvakrát: %1 (počítány jednou).").arg(m_read.duplicates);
    summary->setText(text);
}

// Runs on every change of the selection in the pupils' table. The old history is removed before
// the checks, so an empty selection leaves an empty table.
void ResultsWindow::showHistory()
{
    const QList<QTableWidgetItem *> selected = pupilTable->selectedItems();
    historyTable->setRowCount(0);
    if (selected.isEmpty())
        return;
    // The table selects whole rows, one at a time, so any selected item gives the row. The check
    // below it keeps at() within m_pupils.
    const int row = selected.first()->row();
    if (row < 0 || row >= m_pupils.size())
        return;
    // Name and headings stay empty because fill() reads nothing but the rows.
    Sheet history{QString(), {}, {}};
    // Times are turned to the zone of this computer: a game stored as 08:05 UTC reads 10:05 in
    // Czech summer time.
    for (const PupilGame &game : m_pupils.at(row).history)
        history.rows.append({game.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), game.deck,
                             game.score, game.bestScore});
    fill(historyTable, history);
}

void ResultsWindow::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Složka s výsledky"), m_folder);
    if (!folder.isEmpty())
        openFolder(folder);
}

// Writes all the sheets of resultSheets(), for the filter as it is set at the moment of the call.
// A base::Error passes through to the caller.
void ResultsWindow::exportTo(const QString &path) const
{
    exportSheets(resultSheets(m_results, filter()), path);
}

void ResultsWindow::chooseExport()
{
    // The suffix of the returned path decides the format, as exportSheets() does not learn which
    // entry of the list was chosen. A cancelled dialog returns an empty path.
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Exportovat výsledky"), QStringLiteral("vysledky.xlsx"),
        QStringLiteral("Sešit Excel (*.xlsx);;Sešit LibreOffice (*.ods);;Text CSV (*.csv)"));
    if (path.isEmpty())
        return;
    try {
        exportTo(path);
    } catch (const base::Error &error) {
        // The message quotes the file's path: shown as it is, never read as markup.
        QMessageBox box(QMessageBox::Warning, Title, error.message(), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

// The picture is named by the address "chart:", which means something only in a document where
// printTo() has registered the image. The status line goes in as text, so the page also says how
// many games it covers.
QString ResultsWindow::printedHtml() const
{
    const Filter current = filter();
    const QList<Sheet> sheets = resultSheets(m_results, current);
    QString html = QStringLiteral("<h1>%1</h1><p>%2</p><p><img src=\"chart:\" width=\"640\"></p>")
                       .arg(Title, summary->text().toHtmlEscaped());
    html += htmlTable(sheets.at(0));
    html += htmlTable(sheets.at(1));
    return html;
}

void ResultsWindow::print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
}

// Draws the chart afresh through ScoreChart::paint(), which does not depend on the widget's size,
// so it prints alike even if its tab was never opened. The image has 1280 pixels for the 640 units
// given in the HTML, two per unit, for a sharper print.
void ResultsWindow::printTo(QPrinter &printer) const
{
    QTextDocument document;
    QImage image(1280, 640, QImage::Format_RGB32);
    // A new QImage holds undefined pixels and paint() draws no background of its own.
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is handed to the document.
        QPainter painter(&image);
        QFont font = painter.font();
        // paint() takes its margins and row heights from the font, so this size sets the
        // proportions of the whole picture. At half scale 18 pixels come out as 9 units.
        font.setPixelSize(18);
        painter.setFont(font);
        chart->paint(painter, image.rect());
    }
    // Must use the same address as the img tag in printedHtml(), or the document would not find
    // the picture.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart:")), image);
    document.setHtml(printedHtml());
    document.print(&printer);
}

} // namespace mapovnik::teacher
