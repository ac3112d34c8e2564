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

namespace xp::all_students {

// What the list query depends on: the filters and the user's rights.
struct TListFilter
{
    QString Category;
    QString Status;
    // Comma list of group keys; empty becomes "0".
    QString GroupKeys;
    // The chosen school year's key, 0 for "Все".
    int YearKey = 0;
    bool IsAdministrator = false;
    int UserMid = 0;
};

// The whole list query of the learners' list.
QString ListSql(const TListFilter &Filter);

// The rights condition on study groups (alias gn) for a user who is not the
// administrator; empty for the administrator.
QString GroupRightsFilter(bool IsAdministrator, int UserMid);

// The filter lists: key and text of each row.
QString FacultiesSql(bool IsAdministrator, bool ShowHidden, int UserMid);
QString CathedrasSql(bool IsAdministrator, bool ShowHidden, int UserMid, int FacultyKey);
QString CoursesSql(bool IsAdministrator, int UserMid, int YearKey, int FacultyKey, int CathedraKey);
// YearChosen: the year combo's index is at least 1 (then YearKey applies).
QString GroupsSql(bool IsAdministrator, int UserMid, bool YearChosen, int YearKey, int FacultyKey, int CathedraKey,
                  int CourseKey);
// The curator's (class_teacher) or the mentor's (class_teacher2) label text.
QString TeacherLabelSql(const QString &Caption, const QString &Column, int GroupKey);

} // namespace xp::all_students
