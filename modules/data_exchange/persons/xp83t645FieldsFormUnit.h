#pragma once

#include "DateUtils.h"

#include <QString>
#include <QStringList>

// Where a person (people.mid) is still referenced, the questions about the
// personal data a delete would take along, and the removal of the person's
// links. No state of their own; all through the data module's SQL.
//
// The reads catch their own errors: they log them to "data", show what the
// caller's flow needs and answer False, so a read error stops a delete or a
// move. IsTeacher, IsSecurityAdministrator and the link removals raise.

// True when no staff-flagged reference names the person; else Details lists
// the references, one "description: samples" per line.
bool checkDeleteTeacher(int Mid, QString &Details);
// The same over the learner-flagged references, descriptions only.
bool checkDeletePeople(int Mid, QString &Details);
// The same over every reference.
bool checkDeletePersonAll(int Mid, QString &Details);
// The person's latest status is one of those of a just enrolled learner.
bool IsHumanJustEntered(int Mid);
// True to go on: no personal data of the kind, or the user said yes.
bool askDeleteTeacher(int Mid);
bool askDeleteStudent(int Mid);
bool askDeletePersonAll(int Mid);
// True when the teacher has no lesson on or after Date; else Text names the
// first one ("Расписание. " and the lesson).
bool CheckTransferTeacher(int Mid, TDateTime Date, QString &Text);
bool IsTeacher(int Mid);
// The person of the personal file is in a role of security administrators.
bool IsSecurityAdministrator(int PersonalFileId);
// Clear the references to the person and delete his rows: staff-only,
// learner-only, or all of them with the people row. No transaction of their
// own: the caller decides about one.
void DeleteTeacherLinks(int Mid);
void DeleteStudentLinks(int Mid);
void DeletePersonLinks(int Mid);

namespace xp {

// The statement batches the link removals run, in order; each batch is one
// ExecuteSQL. Every statement ends with ";".
QStringList DeleteTeacherLinksBatches(int Mid);
QStringList DeleteStudentLinksBatches(int Mid);
QStringList DeletePersonLinksBatches(int Mid);

// The query texts of the checks, as they reach the data service.
QString checkDeleteTeacherSQL(int Mid);
QString checkDeletePeopleSQL(int Mid);
QString checkDeletePersonAllSQL(int Mid);

} // namespace xp
