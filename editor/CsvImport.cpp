#include "editor/CsvImport.h"

#include "base/ContentRead.h"
#include "base/Error.h"
#include "base/Plural.h"
#include "content/Spreadsheet.h"
#include "editor/DeckDocument.h"
#include "formats/CsvTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

#include <algorithm>

namespace mapovnik::editor {

namespace {

const QStringList PictureExtensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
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

bool insideFolder(const QString &path, const QString &canonicalFolder)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && !canonicalFolder.isEmpty()
        && canonical.startsWith(canonicalFolder + u'/');
}

PictureLookup pictureFileFor(const QDir &beside, const QString &cell)
{
    const QString name = cell.trimmed();
    if (name.isEmpty())
        return {};
    const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(name));
    if (QDir::isAbsolutePath(cleaned) || cleaned == u".." || cleaned.startsWith(QStringLiteral("../"))
        || name.startsWith(u'~') || name.contains(QStringLiteral(":/")))
        return {{}, QStringLiteral("obrázek „%1“ není ve složce tabulky; obrázky musí být ve stejné složce "
                                   "jako tabulka nebo v její podsložce").arg(name)};
    const QString folder = QFileInfo(beside.path()).canonicalFilePath();
    const QString direct = beside.filePath(cleaned);
    QStringList candidates{direct};
    // Named without its extension, as in the deck.
    for (const QString &extension : PictureExtensions)
        for (const QString &e : {extension, extension.toUpper()})
            candidates << direct + u'.' + e;
    for (const QString &path : std::as_const(candidates)) {
        if (!QFileInfo(path).isFile())
            continue;
        if (!insideFolder(path, folder))
            return {{}, QStringLiteral("obrázek „%1“ odkazuje mimo složku tabulky").arg(name)};
        return {path, {}};
    }
    return {{}, QStringLiteral("obrázek „%1“ vedle tabulky není").arg(name)};
}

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
    bool worded = false;
    for (const QString &cell : cells) {
        QString plain;
        for (const QChar c : cell.trimmed().toLower().normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                plain += c;
        // A picture file name is data, whatever it is called.
        const qsizetype dot = plain.lastIndexOf(u'.');
        if (dot > 0 && PictureExtensions.contains(plain.mid(dot + 1)))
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
    const bool spreadsheet = content::isSpreadsheetFile(csvPath);
    base::ReadResult read =
        base::readRegularFile(csvPath, spreadsheet ? content::MaxSpreadsheetBytes : formats::MaxTableBytes);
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
        table = spreadsheet ? content::readSpreadsheet(read.bytes) : formats::readTable(read.bytes);
    } catch (const base::Error &error) {
        throw base::Error(QStringLiteral("Tabulka %1: %2").arg(shown, error.message()) + kept);
    }

    ImportPlan plan;
    plan.shown = shown;
    const auto problem = [&plan](int row, int column, const QString &message) {
        plan.steps.append({ImportProblem{row, column, message}});
    };
    if (table.encoding == u"windows-1250")
        problem(0, 0, QStringLiteral("tabulka je uložená ve starším kódování Windows; zkontrolujte, "
                                     "že se písmena s háčky a čárkami načetla správně"));

    const QDir beside = QFileInfo(csvPath).dir();
    QList<formats::TableRow> &rows = table.rows;
    // A header is told by its words; a first row of data stays, even when
    // its pictures are not found.
    if (!rows.isEmpty() && isHeaderRow(rows[0].cells))
        rows.removeFirst();
    // Empty rows at the end are no quartets.
    while (!rows.isEmpty() && rows.last().cells.join(QString()).trimmed().isEmpty())
        rows.removeLast();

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
            } else if (const PictureLookup found = pictureFileFor(beside, cell); found.path.isEmpty()) {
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
    }
    if (rows.size() < QuartetsPerGame)
        problem(0, 0,
                QStringLiteral("tabulka má jen %1, hra jich potřebuje aspoň %2")
                    .arg(base::quartetCount(rows.size()))
                    .arg(QuartetsPerGame));
    plan.count = int(std::min<qsizetype>(rows.size(), DeckSize));
    return plan;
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
                picture.fitted = fittedPicture(readSourceBytes(picture.path), picture.path, picture.size, Fit::Crop);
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
    fitImportPictures(plan);
    return finishImport(plan, document);
}

} // namespace mapovnik::editor
