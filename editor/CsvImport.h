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

// Reads a spreadsheet: the first sheet of a LibreOffice (.ods) or Excel
// (.xlsx) file (content::readSpreadsheet()), or one saved as CSV
// (content::readTable(): UTF-8, UTF-16 or windows-1250; "," or ";"): ten columns like the deck, or four for a pair
// (big picture, caption, partner, caption) whose wrong candidates the deck
// fills (withDeckCandidates()); picture columns naming picture
// files in the spreadsheet's folder or below it, in any size and format the
// editor reads. Every picture is fitted to its slot (cut to fill) and named
// by the document. A first row is a header by its words (isHeaderRow()).
// Every problem is listed with the line it is on; a cell with a
// problem stays empty. Throws Error when the spreadsheet itself cannot be
// read (too large, a quote never closed, a row too long) and when it gives
// not one whole quartet, so that an import never replaces a deck with
// nothing.
ImportResult importSpreadsheet(const QString &csvPath, DeckDocument &document);

// A table's first row is a header when a cell holds a word columns are
// headed with ("obrázek", "popisek", "dvojice", "správná", ...) and no cell
// names a picture file. Missing pictures never make a header.
bool isHeaderRow(const QStringList &cells);

} // namespace mapovnik::editor
