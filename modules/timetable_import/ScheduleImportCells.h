#pragma once

// How the import reads a sheet's cells as text.

#include <QString>

namespace xp {
class Worksheet;
}

// The cell's text; a cell that does not exist reads as the empty text.
QString SheetCellText(const xp::Worksheet &Sheet, int Row, int Column);
// The same with every run of whitespace and control characters one blank.
QString SheetCellCollapsed(const xp::Worksheet &Sheet, int Row, int Column);
// A cell inside a merged range read from the range's top-left cell.
QString SheetCellTextMerged(const xp::Worksheet &Sheet, int Row, int Column);
