#pragma once

// The statements and files of a lesson occurrence's fact that the class
// journal and the stream journal both use: the fact built from the plan, its
// parts, the homework fact with the learners' tasks, the row the right parts
// show, the plan copied into the timetable rows and the fact's folders.
// Every number goes in as an integer.

#include "xpDataModuleUnit.h"

#include <QString>
#include <QStringList>

namespace lesson_facts {

// "start transaction;", "commit;", "rollback;": each statement goes on its own.
const TxpTransaction::Texts &TransactionTexts();

// The fact of (Sheid, Week) from its plan, only when none exists yet;
// returns sh_mod_fact_id (no row when a fact was there already).
QString InsertSQL(int Sheid, int Week);
// The same values into the fact FactId, the teacher's note set to null.
QString UpdateSQL(int Sheid, int Week, int FactId);
// The plan's parts copied as parts of the fact FactId. The plan topic and its
// parts are outer joins: with KeepBareRow a lesson without them still gets one
// part row holding only isfact and sh_mod_id, otherwise no row.
QString PartsSQL(int Sheid, int Week, int FactId, bool Distinct, bool KeepBareRow = false);
// The parts of the fact FactId.
QString FactPartsDeleteSQL(int FactId);
// The plan homework copied as the homework fact; returns its hwid.
QString HomeworkFactInsertSQL(int Sheid, int Week);
// The learners' own tasks of the plan homework (type 2) as tasks of the
// homework fact Hwid (type 4).
QString LearnerTasksCopySQL(int Hwid, int Sheid, int Week);
// The learners' tasks (type 4) of the occurrence's homework facts.
QString LearnerTasksDeleteSQL(int Sheid, int Week);
// The occurrence's homework facts.
QString HomeworkFactDeleteSQL(int Sheid, int Week);
// One row of the right part: sh_mod_fact_id (0 without fact), Passed (1 or 0),
// event_type, typename, module_id, FactTheme, hw_text, teacher_comments,
// homefactid, lesson_number.
QString RowSQL(int Sheid, int Week);

// Sheid, then every whole number of FurtherSheids not listed yet, comma-separated.
QString PlanToScheduleSheids(int Sheid, const QString &FurtherSheids);
// The planned kind, topic, thematic-plan lesson and number of (Sheid, Week)
// into the timetable rows of Sheid and FurtherSheids.
QString ApplyPlanToScheduleSQL(int Sheid, int Week, const QString &FurtherSheids);
// Runs it when the lesson has exactly one occurrence: the timetable row of a
// lesson held on several dates keeps its values.
void ApplyPlanToSchedule(TxpDataModule &Dm, int Sheid, int Week, const QString &FurtherSheids);

// The names a folder of the file store lists (a fresh listing each time).
QStringList FolderFiles(TxpDataModule &Dm, const QString &Folder);
// Deletes every file the folder lists.
void RemoveFolderFiles(TxpDataModule &Dm, const QString &Folder);

} // namespace lesson_facts
