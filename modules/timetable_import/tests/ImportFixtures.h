#pragma once

// Timetable files built in code for the recognisers and the window.

#include <QString>
#include <QStringList>

#include <functional>

namespace xp {
class Worksheet;
}

namespace import_fixtures {

// A workbook of one sheet filled by Fill, written to Path by its extension
// (an ".xlsm" name is written as XLSX).
void writeSheet(const QString &Path, const std::function<void(xp::Worksheet &)> &Fill);
// The layout-2 table: "№_недели" at (3,0), the weekdays in row 3 from
// column 2, column 2 filled down to LastRow, FirstLesson at (4,2).
void fillLayout2(xp::Worksheet &Sheet, const QString &FirstLesson, int LastRow = 20);
// Text written as windows-1251 bytes.
void writeAnsi(const QString &Path, const QString &Text);

// The last (first) item of a list, an empty one when the list is empty: a
// case whose import stopped early fails its checks and the program goes on.
template <class List> typename List::value_type lastOf(const List &Items)
{
    return Items.isEmpty() ? typename List::value_type() : Items.last();
}
template <class List> typename List::value_type firstOf(const List &Items)
{
    return Items.isEmpty() ? typename List::value_type() : Items.first();
}

} // namespace import_fixtures
