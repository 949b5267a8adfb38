/*
 * Turns the content checker's findings about one quartet into messages tied to a slot of the
 * editor. Problems of the quartet itself come first, then those it shares with other quartets,
 * marked as duplicates.
 */
#include "editor/Problems.h"

#include "editor/DeckDocument.h"
#include "content/ContentCheck.h"

namespace mapovnik::editor {

// An empty quartet gives a single entry and skips the checks, which would otherwise run on its
// blank fields.
QList<QuartetProblem> quartetProblems(const DeckDocument &document, int k)
{
    QList<QuartetProblem> problems;
    if (document.quartet(k) == Quartet{}) {
        problems.append({k, -1, QStringLiteral("prázdné kvarteto")});
        return problems;
    }
    // The checker's columns: 1, 3, 5, 7, 9 pictures, the next ones captions.
    static const QStringList columns{QStringLiteral("velký obrázek"), QStringLiteral("popisek velkého obrázku"),
                                     QStringLiteral("správná dvojice"), QStringLiteral("její popisek"),
                                     QStringLiteral("špatná odpověď 1"), QStringLiteral("její popisek"),
                                     QStringLiteral("špatná odpověď 2"), QStringLiteral("její popisek"),
                                     QStringLiteral("špatná odpověď 3"), QStringLiteral("její popisek")};
    // Two columns make one slot: column 5 gives (5 - 1) / 2 = 2, and column 6, its caption, 5 / 2
    // = 2 as well. A column outside 1 to 10 gives slot -1 and no prefix.
    const auto add = [&](const check::Problem &p, bool duplicate) {
        const bool placed = p.column >= 1 && p.column <= 10;
        problems.append({k, placed ? (p.column - 1) / 2 : -1,
                         placed ? columns[p.column - 1] + QStringLiteral(": ") + p.message : p.message, duplicate});
    };
    for (const check::Problem &p : document.checkQuartet(k))
        add(p, false);
    // Asked the same as another quartet: a warning of the deck as a whole.
    for (const check::Problem &p : check::duplicateProblems(document.deck(), document.count(), k))
        add(p, true);
    return problems;
}

} // namespace mapovnik::editor
