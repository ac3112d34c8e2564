#pragma once

// A column of a tree list made in code: the name forms find it by, the
// caption, the value type ("Integer", "String", "Boolean", ...), the width.

#include <QString>

class TcxTreeList;
class TcxTreeListColumn;

namespace xp {

TcxTreeListColumn *addTreeListColumn(TcxTreeList *Grid, const char *Name, const QString &Caption, const char *Type,
                                     int Width, bool Visible = true);

} // namespace xp
