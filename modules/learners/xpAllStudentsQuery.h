#pragma once

#include <QString>

// Pieces of the learners' list query that do not depend on the form, so
// that they can be run on their own.
namespace xp::all_students {

// The heading of the list for the category the main window passes; any
// other text keeps the form's own heading.
QString CategoryHeading(const QString &Category);

// The base condition: every person with a learner row, or the category by
// name (as a literal).
QString BaseCondition(const QString &Category);

// The learner's current status: the xp_status row (alias st) of his newest
// movement, joined to people p.
QString CurrentStatusJoin();

// The status condition of the list, one line: the group keys as a comma
// list, the chosen school year's key (0 for "Все"), and for "Новый" the
// rights of a user who is not the administrator.
QString StatusCondition(const QString &Status, const QString &GroupKeys, int YearKey, bool IsAdministrator,
                        int UserMid);

// The completeness figure of the personal file, 0 to 100, over the aliases
// p (people), pf (xp_personal_file) and psc (prep_struc_category).
QString CompletenessSql();

} // namespace xp::all_students
