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

// The completeness figure of the personal file, 0 to 100, over the aliases
// p (people), pf (xp_personal_file) and psc (prep_struc_category).
QString CompletenessSql();

} // namespace xp::all_students
