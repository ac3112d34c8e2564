#pragma once

// The training facilities: facility objects, their bases, the rooms; one
// registration call for the module's entry point, and the grid columns the
// facility forms build alike.

#include <QString>

class TcxTreeList;
class TcxTreeListColumn;

namespace xp {
class TModuleRegistry;

void registerTrainingFacilityForms(TModuleRegistry &Registry);

// A column of a facility grid: Type is the value type ("Integer",
// "String"); an editable column takes in-place edits.
TcxTreeListColumn *addFacilityGridColumn(TcxTreeList *Grid, const char *Name, const QString &Caption,
                                         const char *Type, int Width, bool Visible, bool Editable = false);
} // namespace xp
