#pragma once

// How the import reads a sheet's cells as text.

#include <QString>
#include <QStringList>

namespace xp {
class Worksheet;
}

// The cell's text; a cell that does not exist reads as the empty text.
QString SheetCellText(const xp::Worksheet &Sheet, int Row, int Column);
// The same with every run of whitespace and control characters one blank.
QString SheetCellCollapsed(const xp::Worksheet &Sheet, int Row, int Column);
// A cell inside a merged range read from the range's top-left cell.
QString SheetCellTextMerged(const xp::Worksheet &Sheet, int Row, int Column);
// The weekday names in lower case, Monday first.
const QStringList &ScheduleImportWeekdays();
// The open-dialog filter of the modules that read any workbook format.
QString ScheduleImportWorkbookFilter();
// A module of one chosen group: False with the warning when none is chosen.
bool ScheduleImportGroupChosen(int Group, QString &Message);
