#pragma once

#include <QList>
#include <QString>

namespace mapovnik::editor {

class DeckDocument;

// One problem of a quartet as the deck stands in the editor, saved or not.
struct QuartetProblem
{
    int quartet = 0; // 1..89
    int slot = -1;   // the slot it concerns, -1 for the whole quartet
    QString message;
    bool duplicate = false; // it asks the same as another quartet
};

// Every problem of quartet k: what would keep the game from showing it as
// meant.
QList<QuartetProblem> quartetProblems(const DeckDocument &document, int k);

} // namespace mapovnik::editor
