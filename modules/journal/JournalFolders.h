#pragma once

// The file-store folders of lesson material and homework. Every form of the
// journals and lesson editors takes its folder names from here; the names
// keep their letter case (the data service creates a folder in the case of
// its first writer). No folder ends with a backslash; a file name is joined
// after one more backslash (ConcatPaths).

#include <QString>

namespace journal_folders {

// The teacher's lesson material of the planned occurrence.
QString Planner(int sheid, int weekId);
// Further lesson detail files of the planned occurrence.
QString JournalLessonDetail(int sheid, int weekId);
// The common homework of the planned occurrence, and a learner's answer to it.
QString Homework(int sheid, int weekId);
QString HomeworkResult(int sheid, int weekId, int mid);
// A learner's individual assignment of the planned occurrence, and the answer.
QString HomeworkStudent(int mid, int sheid, int weekId);
QString HomeworkStudentResult(int mid, int sheid, int weekId);
// Copies of the material and homework of the conducted occurrence.
QString FactFiles(int sheid, int weekId);
QString HomeworkFact(int sheid, int weekId);
QString HomeworkStudentFact(int mid, int sheid, int weekId);
// The thematic plan's own material of a plan lesson and its two subfolders.
QString LessonDetail(int courseTemaDetail);
QString LessonDetailStudents(int courseTemaDetail);
QString LessonDetailPlanTable(int courseTemaDetail);
// The exchange folder of the e-test stations.
QString ETest();

} // namespace journal_folders
