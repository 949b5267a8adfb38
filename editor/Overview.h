#pragma once

#include <QString>

class QPagedPaintDevice;

namespace mapovnik::editor {

class DeckDocument;

// How many quartets one page of the overview holds.
inline constexpr int OverviewQuartetsPerPage = 6;

// The whole deck on paper, for the class wall or a worksheet: a row for
// each quartet with its big picture and caption, the right pair (framed
// green) and the wrong candidates, OverviewQuartetsPerPage to a page under
// the title. Returns the number of pages.
int paintOverview(const DeckDocument &document, QPagedPaintDevice &device, const QString &title);

} // namespace mapovnik::editor
