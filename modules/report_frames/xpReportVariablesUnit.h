#pragma once

// Report variables that many reports share: the head and his deputies, the
// institution's name in its cases, a learner's group, and the bounds of a
// term or school year for report queries.

#include <QString>

class TxpMemParamManager;

// Boss_*, Zam1_*, Zam2_* (Position, Rank, Name, ShortName) from the posts
// named by the options "position", "Zam1" and "Zam2".
void SetManagementVariables(TxpMemParamManager &Variables);
// GOU_Name and GOU_Name1..GOU_Name5; the flag is kept for the callers and
// changes nothing.
void SetOrganizationNameVariables(TxpMemParamManager &Variables, bool Unused = false);
// Group, Cathedra and Faculty of the learner's current group.
void SetStudentGroupVariables(TxpMemParamManager &Variables, int Mid);
// Kind 0: a term (terms.trmid), 1: a school year (school_year.xp_key). The
// bounds as SQL date literals; today for a missing date.
void GetPeriodBoundsSQL(int Key, int Kind, QString &Begin, QString &End);
