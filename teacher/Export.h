#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the teacher's view exports: sheets of cells, as a LibreOffice
// (.ods) or Excel (.xlsx) workbook or a CSV text, the kind by the file's
// suffix.
namespace mapovnik::teacher {

struct Sheet
{
    QString name;
    QStringList header;
    QList<QVariantList> rows; // each cell a text or a number
};

class ClassResults;
struct Filter;

// What the view shows, as sheets: "Žáci" (per pupil), "Kvarteta" (per
// quartet, hardest first) and "Hry" (every game, for each pupil's history).
QList<Sheet> resultSheets(const ClassResults &results, const Filter &filter);

// A share as a whole percentage.
int percent(int part, int whole);

enum class ExportKind { Csv, Ods, Xlsx };

// The kind a file name asks for; false for a suffix that is none of them.
bool exportKindOf(const QString &path, ExportKind *kind);

// UTF-8 with its mark (so Excel reads the Czech letters), ";" between
// cells; the sheets one after another, each under a line with its name
// and a blank line between them.
QByteArray csvBytes(const QList<Sheet> &sheets);
QByteArray odsBytes(const QList<Sheet> &sheets);
QByteArray xlsxBytes(const QList<Sheet> &sheets);

// Writes the sheets to path in the kind its suffix names, so that a failed
// write leaves any file there as it was. Throws base::Error in Czech.
void exportSheets(const QList<Sheet> &sheets, const QString &path);

} // namespace mapovnik::teacher
