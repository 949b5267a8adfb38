#pragma once

#include <QString>
#include <QStringView>

// Bounds on the work an HTML page asks of the page viewer's layout (Qt's
// rich text). A page from a deck is read as hostile: a kilobyte of tables
// nested in each other keeps the layout busy for minutes, on the window's
// thread, where nothing else (not even the end of the program) can run. Qt
// lays out the cells of a table again for every table around it, so the work
// doubles with each level of tables; a word it cannot break grows with its
// square, and so does a row of many columns. The page viewer shows only a
// page within these bounds, and the content checker holds deck pages to the
// same; at the bounds the layout takes well under a second.
namespace mapovnik::formats {

// Tables inside tables inside tables inside tables, no deeper.
inline constexpr int MaxHtmlTableDepth = 4;
// Elements inside each other, of any kind.
inline constexpr int MaxHtmlElementDepth = 200;
// Columns of one table row, colspans counted.
inline constexpr int MaxHtmlRowColumns = 100;
// Characters of one word (no space to break the line at).
inline constexpr int MaxHtmlWordLength = 2000;
// The layout work of a whole page: a character of text is 1, an element 10,
// a table or a table cell 100, each place of a table's grid (its rows times
// its widest row's columns) 30, each of them twice as much inside each table
// around it.
inline constexpr qint64 MaxHtmlLayoutWork = 1'000'000;

// Empty when the page `html` (decoded text) lies within the bounds above;
// otherwise why it does not, in Czech for the teacher, as the rest of "the
// page cannot be shown: ...": "tabulky jsou v ní vnořené víc než 4krát do
// sebe". Reads the page once, without building it.
QString htmlLayoutProblem(QStringView html);

} // namespace mapovnik::formats
