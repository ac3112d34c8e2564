#pragma once

#include "DateUtils.h"

#include <QString>
#include <QStringList>

// Keeps a person's document register (xp_documents) and addresses
// (xp_personal_address) in step with the personal file. Only the person's
// own rows (directory 0) are touched; applicants' rows stay as they are.
// Each statement runs by itself: a failure leaves the earlier ones applied
// and reaches the caller.
void SyncPersonalDocuments(int Mid);

// The person ids of a comma list of personal-file ids, comma-separated and
// ordered by last name, first name, patronymic and id (empty when none).
// The keys are parsed as integers before they reach the query.
void SortedMidList(QString &Result, const QString &PersonalFileIds);
// The picker over former learners not yet copied into TableName (a table
// with old_mid, named by the caller's code): the chosen person id, 0 when
// cancelled.
int SelectFormerStudentToCopy(const QString &TableName);
// The same former learners united with the staff who are no learners, not
// yet copied into TableName.
int SelectPersonToCopy(const QString &TableName);

// Fills the target person's empty personal-file columns (NULL, or a number
// or boolean 0; an empty text is a value) from the source person's file;
// nothing unless both ids are above 0 and both have a personal file.
void MergePersonalFile(int Target, int Source);

// True when the teacher has no lesson on or after Date; else Text names the
// first one ("Расписание. " and the lesson).
bool CheckTransferTeacher(int Mid, TDateTime Date, QString &Text);

// The comma list of the ids of the division and all its descendants in
// vw_divisions (every root for DivisionId 0), fictive divisions left out but
// walked through; a line feed after every LineLength-th comma (none below 1).
// Empty when there is no such division.
void DivisionIdList(QString &Result, int DivisionId, int LineLength);
// The query (not run) of the non-fictive division tree with its row numbers
// dNum in the order of the path of "code. name": id, name, level, dNum from
// every root (DivisionId 0), id, name, dNum from one division.
void DivisionTreeSQL(QString &Sql, int DivisionId);
// The query (not run) of the division tree of vw_divisions: id and the name
// indented by one blank a level, in the order of the path of names, from
// every root (Division 0) or from one division. Condition is appended to
// "where true" and may name the division as d: it comes from code only.
void DivisionTreeListSQL(QString &Result, int Division, const QString &Condition);

namespace xp {
// The query of the former-learner picker for the table.
QString SelectFormerStudentToCopySQL(const QString &TableName);
QString SelectPersonToCopySQL(const QString &TableName);
// The six statements SyncPersonalDocuments runs, in order.
QStringList SyncPersonalDocumentsStatements(int Mid);
} // namespace xp
