#pragma once

#include "content/Deck.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mapovnik::editor {

class DeckDocument;

// One problem of a spreadsheet, with its row and column (1-based; 0 when
// they do not apply).
struct ImportProblem
{
    int row = 0;
    int column = 0;
    QString message;

    QString toString() const;
};

struct ImportResult
{
    Deck deck;
    QList<ImportProblem> problems;
};

// Cuts CSV text into rows of cells: "," or ";" separated (whichever the
// first row uses for its columns), cells in double quotes may hold the
// separator, line breaks and "" for a quote.
QList<QStringList> parseCsv(const QString &text);

// Reads a spreadsheet saved as CSV (UTF-8, or windows-1250 when it is not
// UTF-8): ten columns like the deck, picture columns naming picture files
// beside the spreadsheet, in any size and format the editor reads. Every
// picture is fitted to its slot (cut to fill) and named by the document.
// A first row that names no picture file is taken for a header. Every
// problem is listed; a cell with a problem stays empty. Throws Error when
// the spreadsheet itself cannot be read.
ImportResult importSpreadsheet(const QString &csvPath, DeckDocument &document);

} // namespace mapovnik::editor
