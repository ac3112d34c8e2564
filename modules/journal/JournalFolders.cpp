/*
 * Composes folder names from lesson, week and learner keys without touching the store. Two private
 * helpers fix the two basic shapes, and subfolder names are built on the function of their parent
 * folder, so a changed parent name carries through to them.
 */
#include "JournalFolders.h"

namespace journal_folders {

namespace {

// pair("Planner", 12, 3) gives "Planner\12_3". The arg calls are chained, so a root must not
// contain a marker such as %2, which the next call would fill.
QString pair(const char *root, int a, int b)
{
    return QStringLiteral("%1\\%2_%3").arg(QLatin1String(root)).arg(a).arg(b);
}

// The learner is a folder level of its own above the occurrence: learner 7 gives root\7\12_3.
QString learnerPair(const char *root, int mid, int sheid, int weekId)
{
    return QStringLiteral("%1\\%2\\%3_%4").arg(QLatin1String(root)).arg(mid).arg(sheid).arg(weekId);
}

} // namespace

QString Planner(int sheid, int weekId) { return pair("Planner", sheid, weekId); }
QString JournalLessonDetail(int sheid, int weekId) { return pair("journal_lesson_detail", sheid, weekId); }
QString Homework(int sheid, int weekId) { return pair("homework", sheid, weekId); }

// Here the learner comes last, as in homework\12_3\result\7.
QString HomeworkResult(int sheid, int weekId, int mid)
{
    return Homework(sheid, weekId) + QStringLiteral("\\result\\%1").arg(mid);
}

QString HomeworkStudent(int mid, int sheid, int weekId) { return learnerPair("homework_student", mid, sheid, weekId); }

QString HomeworkStudentResult(int mid, int sheid, int weekId)
{
    return HomeworkStudent(mid, sheid, weekId) + QStringLiteral("\\result");
}

QString FactFiles(int sheid, int weekId) { return pair("FactF", sheid, weekId); }
QString HomeworkFact(int sheid, int weekId) { return pair("homeworkFact", sheid, weekId); }

QString HomeworkStudentFact(int mid, int sheid, int weekId)
{
    return learnerPair("homework_student_Fact", mid, sheid, weekId);
}

QString LessonDetail(int courseTemaDetail) { return QStringLiteral("lesson_detail\\%1").arg(courseTemaDetail); }
QString LessonDetailStudents(int courseTemaDetail) { return LessonDetail(courseTemaDetail) + QStringLiteral("\\students"); }
QString LessonDetailPlanTable(int courseTemaDetail) { return LessonDetail(courseTemaDetail) + QStringLiteral("\\plantable"); }
QString ETest() { return QStringLiteral("VR"); }

} // namespace journal_folders
