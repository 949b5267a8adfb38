#include "editor/CsvImport.h"

#include "base/ContentRead.h"
#include "base/Error.h"
#include "base/FileWrite.h"
#include "base/Plural.h"
#include "content/DeckArchive.h"
#include "content/Rules.h"
#include "formats/Spreadsheet.h"
#include "editor/DeckDocument.h"
#include "editor/Preview.h"
#include "formats/CsvTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

#include <algorithm>

namespace mapovnik::editor {

namespace {

const QStringList PictureExtensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jfif"),
                                    QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("webp"),
                                    QStringLiteral("svg")};

// Where a cell's picture file would be: in the spreadsheet's folder or
// below it, never an absolute path or one that climbs out with "..". A
// table shared by a colleague must not reach into the teacher's files.
struct PictureLookup
{
    QString path;    // the file, when found
    QString problem; // why the cell names no usable picture, when not found
};

// Compares canonical paths, so a symbolic link inside the folder that leads elsewhere is refused.
// The added slash keeps "/a/table2/x.png" from passing as inside "/a/table". canonicalFilePath()
// is empty for a file that does not exist, and that counts as outside.
bool insideFolder(const QString &path, const QString &canonicalFolder)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && !canonicalFolder.isEmpty()
        && canonical.startsWith(canonicalFolder + u'/');
}

// A name as another system may have written it: Windows ignores case, macOS
// writes letters with accents in two parts (NFD).
QString folded(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// The files under the table's folder, looked at once and only when a name
// is not found as written: a table made on Windows names "Koza.JPG" for
// koza.jpg, a bare "kočka.jpg" may lie in a subfolder.
class PictureFinder
{
public:
    explicit PictureFinder(const QDir &beside)
        : m_beside(beside)
        , m_folder(QFileInfo(beside.path()).canonicalFilePath())
    {
    }

    PictureLookup find(const QString &cell)
    {
        const QString name = cell.trimmed();
        if (name.isEmpty())
            return {};
        // A path of a Windows computer: C:\..., \\server\...
        static const QRegularExpression windowsPath(QStringLiteral("^([A-Za-z]:[\\\\/]|\\\\\\\\)"));
        if (windowsPath.match(name).hasMatch())
            return {{}, QStringLiteral("obrázek „%1“ je zadaný celou cestou na počítači, kde tabulka vznikla; "
                                       "dejte obrázek do stejné složky jako tabulka (nebo do její podsložky) "
                                       "a do tabulky napište jen jeho jméno").arg(name)};
        const QString cleaned = QDir::cleanPath(QString(name).replace(u'\\', u'/'));
        if (QDir::isAbsolutePath(cleaned) || cleaned == u".." || cleaned.startsWith(QStringLiteral("../"))
            || name.startsWith(u'~') || name.contains(QStringLiteral(":/")))
            return {{}, QStringLiteral("obrázek „%1“ není ve složce tabulky; obrázky musí být ve stejné složce "
                                       "jako tabulka nebo v její podsložce").arg(name)};
        const QString direct = m_beside.filePath(cleaned);
        QStringList candidates{direct};
        // Named without its extension, as in the deck.
        for (const QString &extension : PictureExtensions)
            for (const QString &e : {extension, extension.toUpper()})
                candidates << direct + u'.' + e;
        for (const QString &path : std::as_const(candidates)) {
            if (!QFileInfo(path).isFile())
                continue;
            if (!insideFolder(path, m_folder))
                return {{}, QStringLiteral("obrázek „%1“ odkazuje mimo složku tabulky").arg(name)};
            return {path, {}};
        }

        // Not as written: by its name in any case and form, a bare name in
        // any subfolder too.
        index();
        const qsizetype slash = cleaned.lastIndexOf(u'/');
        const QString folder = slash < 0 ? QString() : folded(cleaned.left(slash));
        const QString file = folded(cleaned.mid(slash + 1));
        QStringList found;
        for (const QString &wanted : fileNames(file))
            for (const QString &relative : m_files.values(wanted))
                if (slash < 0 || folded(QFileInfo(relative).path()) == folder)
                    if (!found.contains(relative))
                        found << relative;
        if (found.size() > 1) {
            found.sort();
            return {{}, QStringLiteral("obrázek „%1“ je ve složce tabulky víckrát (%2); napište do tabulky, "
                                       "ze které podsložky ho vzít, třeba „%3“")
                            .arg(name, found.mid(0, 3).join(QStringLiteral(", ")), found[0])};
        }
        if (found.size() == 1) {
            const QString path = m_beside.filePath(found[0]);
            if (!insideFolder(path, m_folder))
                return {{}, QStringLiteral("obrázek „%1“ odkazuje mimo složku tabulky").arg(name)};
            return {path, {}};
        }
        return {{}, QStringLiteral("obrázek „%1“ není ve složce tabulky ani v jejích podsložkách").arg(name)};
    }

private:
    // A name as written, and with each picture extension after it.
    static QStringList fileNames(const QString &name)
    {
        QStringList names{name};
        for (const QString &extension : PictureExtensions)
            names << name + u'.' + extension;
        return names;
    }

    void index()
    {
        if (m_indexed)
            return;
        m_indexed = true;
        // A table kept in a large folder (the whole Documents) is looked
        // through only so far.
        constexpr int MaxFiles = 20000;
        constexpr int MaxDepth = 4;
        QDirIterator it(m_beside.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        for (int n = 0; n < MaxFiles && it.hasNext(); ++n) {
            const QString relative = m_beside.relativeFilePath(it.next());
            if (relative.count(u'/') < MaxDepth)
                m_files.insert(folded(it.fileName()), relative);
        }
    }

    QDir m_beside;
    QString m_folder;
    bool m_indexed = false;
    QMultiHash<QString, QString> m_files; // folded file name -> path under the table's folder
};

} // namespace

bool isHeaderRow(const QStringList &cells)
{
    // Words teachers head their columns with, without diacritics.
    static const QStringList words{
        QStringLiteral("obrazek"), QStringLiteral("obrazky"), QStringLiteral("obr."), QStringLiteral("popisek"),
        QStringLiteral("popis"), QStringLiteral("nazev"), QStringLiteral("dvojice"), QStringLiteral("par"),
        QStringLiteral("spravn"), QStringLiteral("spatn"), QStringLiteral("kandidat"), QStringLiteral("odpoved"),
        QStringLiteral("foto"), QStringLiteral("soubor"), QStringLiteral("picture"), QStringLiteral("image"),
        QStringLiteral("caption"), QStringLiteral("answer")};
    // A title above the table is one cell, whatever it says.
    if (std::count_if(cells.begin(), cells.end(), [](const QString &cell) { return !cell.trimmed().isEmpty(); }) < 2)
        return false;
    bool worded = false;
    for (const QString &cell : cells) {
        QString plain;
        for (const QChar c : cell.trimmed().toLower().normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                plain += c;
        // A picture file name (or a path) is data, whatever it is called.
        const qsizetype dot = plain.lastIndexOf(u'.');
        if ((dot > 0 && PictureExtensions.contains(plain.mid(dot + 1))) || plain.contains(u'/') || plain.contains(u'\\'))
            return false;
        const QStringList cellWords = plain.split(QRegularExpression(QStringLiteral("[^a-z0-9.]+")), Qt::SkipEmptyParts);
        for (const QString &word : cellWords)
            for (const QString &header : words)
                worded |= word.startsWith(header);
    }
    return worded;
}

QString ImportProblem::toString() const
{
    QString where;
    if (row > 0)
        where = QStringLiteral("řádek %1").arg(row);
    if (column > 0)
        where += QStringLiteral(", sloupec %1").arg(column);
    return where.isEmpty() ? message : where + QStringLiteral(": ") + message;
}

ImportPlan readImport(const QString &csvPath)
{
    const QString shown = QDir::toNativeSeparators(csvPath);
    const bool spreadsheet = formats::isSpreadsheetFile(csvPath);
    base::ReadResult read =
        base::readRegularFile(csvPath, spreadsheet ? formats::MaxSpreadsheetBytes : formats::MaxTableBytes);
    const QString kept = QStringLiteral("\nBalíček zůstal beze změny.");
    switch (read.status) {
    case base::ReadStatus::Ok:
        break;
    case base::ReadStatus::Missing:
    case base::ReadStatus::NotRegular:
        throw base::Error(QStringLiteral("Tabulka %1 neexistuje nebo není soubor.").arg(shown) + kept);
    case base::ReadStatus::TooLarge:
        throw base::Error(QStringLiteral("Tabulka %1 je příliš velká: %2.").arg(shown, read.reason) + kept);
    case base::ReadStatus::Failed:
        throw base::Error(QStringLiteral("Tabulku %1 nejde otevřít: %2.").arg(shown, read.reason) + kept);
    }
    formats::Table table;
    try {
        table = spreadsheet ? formats::readSpreadsheet(read.bytes) : formats::readTable(read.bytes);
    } catch (const base::Error &error) {
        throw base::Error(QStringLiteral("Tabulka %1: %2").arg(shown, error.message()) + kept);
    }

    ImportPlan plan;
    plan.shown = shown;
    const auto problem = [&plan](int row, int column, const QString &message) {
        plan.steps.append({ImportProblem{row, column, message}});
    };
    // Czech Excel saves CSV so: read right, and said only as a note.
    if (table.encoding == u"windows-1250")
        plan.notes << QStringLiteral("Tabulka je uložená v kódování Windows (windows-1250); písmena s háčky a čárkami "
                                     "se načetla podle něj.");

    PictureFinder finder(QFileInfo(csvPath).dir());
    QList<formats::TableRow> &rows = table.rows;
    const auto lines = [](const QList<int> &numbers) {
        QStringList shown;
        for (int n : numbers)
            shown << QString::number(n);
        return shown.join(QStringLiteral(", "));
    };
    // A header is told by its words, in the first rows: a title may stand
    // above it. A first row of data stays, even when its pictures are not
    // found.
    for (qsizetype r = 0; r < std::min<qsizetype>(rows.size(), MaxRowsAboveHeader + 1); ++r) {
        if (!isHeaderRow(rows[r].cells))
            continue;
        QList<int> above;
        for (qsizetype i = 0; i < r; ++i)
            if (!rows[i].cells.join(QString()).trimmed().isEmpty())
                above << rows[i].line;
        if (!above.isEmpty())
            plan.notes << QStringLiteral("Nad záhlavím tabulky je nadpis (%1 %2), do balíčku nepatří.")
                              .arg(above.size() == 1 ? QStringLiteral("řádek") : QStringLiteral("řádky"), lines(above));
        rows.remove(0, r + 1);
        break;
    }
    // Empty rows are no quartets; a row of one filled cell is the heading of
    // a group of them ("Na statku", "V lese").
    QList<int> headings;
    rows.removeIf([&headings](const formats::TableRow &row) {
        const qsizetype filled =
            std::count_if(row.cells.begin(), row.cells.end(), [](const QString &cell) { return !cell.trimmed().isEmpty(); });
        if (filled == 1)
            headings << row.line;
        return filled <= 1;
    });
    if (!headings.isEmpty())
        plan.notes << QStringLiteral("Přeskočeno %1 s jedinou vyplněnou buňkou (nadpisy skupin): %2.")
                          .arg(base::czechCount(headings.size(), QStringLiteral("řádek"), QStringLiteral("řádky"),
                                                QStringLiteral("řádků")),
                               lines(headings));

    // Each picture file is fitted once for each size it is needed in.
    QHash<QString, int> known;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const int rowNumber = rows[r].line;
        const QStringList &cells = rows[r].cells;
        if (r >= DeckSize) {
            problem(rowNumber, 0,
                    QStringLiteral("balíček pojme nejvýš %1, řádky od tohoto dál se nepoužijí").arg(base::quartetCount(DeckSize)));
            break;
        }
        const int k = int(r) + 1;
        Quartet &q = plan.deck[k];
        // A pair (four columns) leaves its wrong candidates to the deck.
        const bool pair = cells.size() == 4;
        if (cells.size() != 10 && !pair)
            problem(rowNumber, 0,
                    QStringLiteral("řádek má %1, kvarteto jich má 10 (nebo 4 pro dvojici)")
                        .arg(base::czechCount(cells.size(), QStringLiteral("sloupec"), QStringLiteral("sloupce"),
                                        QStringLiteral("sloupců"))));
        for (int c = 0; c < (pair ? 2 : 5); ++c) {
            const int pictureColumn = 2 * c + 1;
            const QString cell = cells.value(2 * c).trimmed();
            if (cell.isEmpty()) {
                problem(rowNumber, pictureColumn, QStringLiteral("chybí obrázek"));
            } else if (const PictureLookup found = finder.find(cell); found.path.isEmpty()) {
                problem(rowNumber, pictureColumn, found.problem);
            } else {
                const QSize size = slotSize(c);
                const QString key = QStringLiteral("%1 %2x%3").arg(found.path).arg(size.width()).arg(size.height());
                int index = known.value(key, -1);
                if (index < 0) {
                    index = int(plan.pictures.size());
                    known.insert(key, index);
                    plan.pictures.append({found.path, size, {}, {}});
                }
                plan.steps.append({ImportProblem{rowNumber, pictureColumn, {}}, k, c, index});
            }
            const QString caption = cells.value(2 * c + 1).trimmed();
            if (caption.isEmpty()) {
                problem(rowNumber, pictureColumn + 1, QStringLiteral("chybí popisek"));
            } else if (const QString why = DeckDocument::captionProblem(caption); !why.isEmpty()) {
                problem(rowNumber, pictureColumn + 1, why);
            } else {
                q.Captions[c] = caption;
            }
        }
        plan.rows[k] = rowNumber;
    }
    plan.count = int(std::min<qsizetype>(rows.size(), DeckSize));
    return plan;
}

content::DeckInfo folderDeckInfo(const QString &folder)
{
    const QString path = QDir(folder).filePath(content::DeckInfoFile);
    const base::ReadResult current = base::readRegularFile(path, content::MaxDeckInfoBytes);
    return current.status == base::ReadStatus::Ok ? content::parseDeckInfo(current.bytes) : content::DeckInfo{};
}

QString fitGameLength(const QString &folder, int complete)
{
    content::DeckInfo info = folderDeckInfo(folder);
    const QString path = QDir(folder).filePath(content::DeckInfoFile);
    const int shorter = shorterGameLength(complete, info.quartets);
    if (shorter == 0)
        return {};
    info.quartets = shorter;
    base::writeFileSafely(path, content::deckInfoBytes(info));
    return QStringLiteral("Hra bude mít %1, na delší balíček zatím nestačí.").arg(base::quartetCount(shorter));
}

int shorterGameLength(int complete, int quartets)
{
    if (complete >= quartets)
        return 0;
    int longest = 0;
    for (int length : rules::GameLengths)
        if (length <= complete)
            longest = length;
    return longest;
}

bool fitImportPictures(ImportPlan &plan, const std::function<bool(int, int)> &goOn)
{
    const int total = int(plan.pictures.size());
    // Most of the time goes into decoding the photos: two are fitted side
    // by side, one on each core of a small machine. Each is decoded at the
    // size its slot needs, so memory holds two photo files and two small
    // pictures at a time, never a whole camera photo.
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stopped{false};
    const auto fitSome = [&] {
        while (!stopped) {
            if (goOn && !goOn(done, total)) {
                stopped = true;
                return;
            }
            const int i = next++;
            if (i >= total)
                return;
            ImportPlan::Picture &picture = plan.pictures[i];
            try {
                picture.fitted = fittedPicture(readSourceBytes(picture.path), picture.path, picture.size, Fit::Crop,
                                               [&] { return stopped || (goOn && !goOn(done, total)); });
            } catch (const base::Error &error) {
                picture.problem = error.message();
            }
            ++done;
        }
    };
    const int helpers = std::min(ImportThreads, QThread::idealThreadCount()) - 1;
    std::vector<std::thread> threads;
    for (int t = 0; t < helpers && total > 1; ++t)
        threads.emplace_back(fitSome);
    fitSome();
    for (std::thread &thread : threads)
        thread.join();
    return !stopped && (!goOn || goOn(total, total));
}

ImportResult finishImport(const ImportPlan &plan, DeckDocument &document)
{
    ImportResult result;
    result.deck = plan.deck;
    result.notes = plan.notes;
    for (const ImportPlan::Step &step : plan.steps) {
        if (step.picture < 0) {
            result.problems << step.problem;
            continue;
        }
        const ImportPlan::Picture &picture = plan.pictures[step.picture];
        if (!picture.problem.isEmpty() || picture.fitted.jpeg.isEmpty())
            result.problems << ImportProblem{step.problem.row, step.problem.column,
                                             picture.problem.isEmpty() ? QStringLiteral("obrázek nebyl načten")
                                                                       : picture.problem};
        else
            result.deck[step.k].Pictures[step.slot] = document.adoptPicture(picture.fitted);
    }
    // Captions the game would cut off, measured in its fonts (here, on the
    // window's thread).
    for (int k = 1; k <= plan.count; ++k)
        for (int c = 0; c < 5; ++c)
            if (const int over = captionOverflow(c, plan.deck[k].Captions[c]); over > 0)
                result.problems << ImportProblem{plan.rows[k], 2 * c + 2,
                                                 QStringLiteral("popisek „%1“ je o %2 širší než místo ve hře; hra ho "
                                                                "na konci ořízne, zkraťte ho")
                                                     .arg(plan.deck[k].Captions[c],
                                                          base::czechCount(over, QStringLiteral("bod"),
                                                                           QStringLiteral("body"), QStringLiteral("bodů")))};
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const ImportProblem &a, const ImportProblem &b) { return a.row < b.row; });
    // A table that gives nothing would replace the deck with an empty one.
    // Pairs count once the deck fills their wrong candidates.
    bool anyWhole = false;
    for (int k = 1; k <= plan.count && !anyWhole; ++k)
        anyWhole = isComplete(withDeckCandidates(result.deck, plan.count, k));
    if (!anyWhole) {
        QStringList first;
        for (const ImportProblem &problem : std::as_const(result.problems).first(std::min<qsizetype>(result.problems.size(), 5)))
            first << problem.toString();
        throw base::Error(QStringLiteral("Z tabulky %1 nevzniklo ani jedno celé kvarteto, balíček zůstal beze změny.%2")
                        .arg(plan.shown, first.isEmpty() ? QString() : QStringLiteral("\n") + first.join(u'\n')));
    }
    return result;
}

ImportResult importSpreadsheet(const QString &csvPath, DeckDocument &document)
{
    ImportPlan plan = readImport(csvPath);
    // The result can be ignored: without goOn nothing stops the fitting, and failed pictures are
    // recorded in the plan.
    fitImportPictures(plan);
    return finishImport(plan, document);
}

} // namespace mapovnik::editor
