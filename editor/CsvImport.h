#pragma once

#include "content/Deck.h"
#include "content/DeckArchive.h"
#include "editor/Pictures.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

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
    // What the import passed over on purpose, for the teacher to know: a
    // title above the header, headings of groups, the table's encoding.
    QStringList notes;
};

// How many rows a header may have above it (a title, an empty row).
inline constexpr int MaxRowsAboveHeader = 5;

// Reads a spreadsheet: the first sheet of a LibreOffice (.ods) or Excel
// (.xlsx) file (formats::readSpreadsheet()), or one saved as CSV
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

// What deck.ini of the deck in `folder` says; the defaults when it has none.
content::DeckInfo folderDeckInfo(const QString &folder);

// The longest game that `complete` quartets give when a game of `quartets`
// is too long for them; 0 when it is not, or when they give no game at all.
int shorterGameLength(int complete, int quartets);

// After an import without a window, which saves at once: when the game of
// the deck in `folder` (its deck.ini) is longer than its `complete`
// quartets can give, makes it shorterGameLength() in deck.ini and says so in
// one Czech sentence; otherwise changes nothing (empty). Throws Error when
// deck.ini cannot be written.
QString fitGameLength(const QString &folder, int complete);

// importSpreadsheet() in three steps, so that the long one runs off the
// window's thread and can be stopped: readImport() reads the table,
// fitImportPictures() fits every picture it names, one at a time (both on
// any thread); finishImport() names the pictures in the document (on its
// thread) and gives the deck. Nothing reaches the document before
// finishImport().
struct ImportPlan
{
    struct Picture
    {
        QString path;
        QSize size;
        FittedPicture fitted; // once fitted
        QString problem;      // why it could not be
    };
    // A problem, or a picture to put into quartet k's slot, in the table's
    // order.
    struct Step
    {
        ImportProblem problem;
        int k = 0;
        int slot = 0;
        int picture = -1; // into pictures
    };
    QString shown;
    Deck deck; // the captions
    int count = 0;
    std::array<int, DeckSize + 1> rows{}; // the table's row of quartet k
    QStringList notes;
    QList<Step> steps;
    QList<Picture> pictures;
};

// Throws Error as importSpreadsheet() does when the table cannot be read.
ImportPlan readImport(const QString &csvPath);
// How many pictures fitImportPictures() fits at the same time, at most.
inline constexpr int ImportThreads = 2;

// goOn(done, total) is asked before each picture (from the threads that fit
// them); false stops the fitting and makes this return false.
bool fitImportPictures(ImportPlan &plan, const std::function<bool(int done, int total)> &goOn = {});
// Throws Error when the table gives not one whole quartet.
ImportResult finishImport(const ImportPlan &plan, DeckDocument &document);

// A table's first row is a header when a cell holds a word columns are
// headed with ("obrázek", "popisek", "dvojice", "správná", ...) and no cell
// names a picture file. Missing pictures never make a header.
bool isHeaderRow(const QStringList &cells);

} // namespace mapovnik::editor
