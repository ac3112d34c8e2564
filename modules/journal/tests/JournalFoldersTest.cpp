// The file-store folder names of lesson material and homework.

#include "Format.h"
#include "JournalFolders.h"
#include "QStringPrintTo.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace journal_folders;

// The three ids differ from one another, so a pattern that swaps two arguments gives another name:
// with learner and lesson exchanged, homework_student\101\1057_3 would become
// homework_student\1057\101_3 and the comparison would fail.
const int Sheid = 1057;
const int Week = 3;
const int Learner = 101;

// A row ties one folder function to its finished text and to a positional pattern with arguments.
// Both are compared with the same text, so a failure shows which of the two went astray.
struct FolderCase
{
    const char *name;
    // Wrapping the call lets functions with zero to three arguments share one table, and delays it
    // until the loop has set the trace for its row.
    std::function<QString()> folder;
    QString expected;
    // The positional spelling of the same folder and its arguments.
    QString positional;
    // The order follows the indexes of the pattern, not a fixed order: the learner is %2 below
    // homework but %0 below homework_student.
    QVariantList args;
};

TEST(JournalFolders, EveryPatternForOneOccurrenceAndLearner)
{
    const FolderCase cases[] = {
        {"planner", [] { return Planner(Sheid, Week); }, QStringLiteral("Planner\\1057_3"),
         QStringLiteral("Planner\\%0:d_%1:d"), {Sheid, Week}},
        {"lesson detail", [] { return JournalLessonDetail(Sheid, Week); },
         QStringLiteral("journal_lesson_detail\\1057_3"), QStringLiteral("journal_lesson_detail\\%0:d_%1:d"),
         {Sheid, Week}},
        {"homework", [] { return Homework(Sheid, Week); }, QStringLiteral("homework\\1057_3"),
         QStringLiteral("homework\\%0:d_%1:d"), {Sheid, Week}},
        {"homework result", [] { return HomeworkResult(Sheid, Week, Learner); },
         QStringLiteral("homework\\1057_3\\result\\101"), QStringLiteral("homework\\%0:d_%1:d\\result\\%2:d"),
         {Sheid, Week, Learner}},
        {"individual", [] { return HomeworkStudent(Learner, Sheid, Week); },
         QStringLiteral("homework_student\\101\\1057_3"), QStringLiteral("homework_student\\%0:d\\%1:d_%2:d"),
         {Learner, Sheid, Week}},
        {"individual result", [] { return HomeworkStudentResult(Learner, Sheid, Week); },
         QStringLiteral("homework_student\\101\\1057_3\\result"),
         QStringLiteral("homework_student\\%0:d\\%1:d_%2:d\\result"), {Learner, Sheid, Week}},
        {"fact", [] { return FactFiles(Sheid, Week); }, QStringLiteral("FactF\\1057_3"),
         QStringLiteral("FactF\\%0:d_%1:d"), {Sheid, Week}},
        {"homework fact", [] { return HomeworkFact(Sheid, Week); }, QStringLiteral("homeworkFact\\1057_3"),
         QStringLiteral("homeworkFact\\%0:d_%1:d"), {Sheid, Week}},
        {"individual fact", [] { return HomeworkStudentFact(Learner, Sheid, Week); },
         QStringLiteral("homework_student_Fact\\101\\1057_3"),
         QStringLiteral("homework_student_Fact\\%0:d\\%1:d_%2:d"), {Learner, Sheid, Week}},
        {"plan lesson", [] { return LessonDetail(Sheid); }, QStringLiteral("lesson_detail\\1057"),
         QStringLiteral("lesson_detail\\%0:d"), {Sheid}},
        {"plan lesson students", [] { return LessonDetailStudents(Sheid); },
         QStringLiteral("lesson_detail\\1057\\students"), QStringLiteral("lesson_detail\\%0:d\\students"), {Sheid}},
        {"plan lesson table", [] { return LessonDetailPlanTable(Sheid); },
         QStringLiteral("lesson_detail\\1057\\plantable"), QStringLiteral("lesson_detail\\%0:d\\plantable"), {Sheid}},
        {"e-test", [] { return ETest(); }, QStringLiteral("VR"), QStringLiteral("VR"), {}},
    };
    for (const FolderCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.folder(), c.expected);
        // The index picks the argument and d writes it as a decimal number: Planner\%0:d_%1:d with
        // 1057 and 3 gives Planner\1057_3. The e-test pattern has no placeholder and takes an
        // empty list.
        EXPECT_EQ(xp::format(c.positional, c.args), c.expected);
    }
}

TEST(JournalFolders, PlannedAndConductedCopiesOfOneOccurrenceDiffer)
{
    // Both calls get the same lesson and week, so the first path part alone keeps the two folders
    // apart.
    EXPECT_EQ(Planner(1057, 3), QStringLiteral("Planner\\1057_3"));
    EXPECT_EQ(FactFiles(1057, 3), QStringLiteral("FactF\\1057_3"));
    // The week is part of the name: another week of the same lesson is another folder.
    EXPECT_NE(Planner(1057, 4), Planner(1057, 3));
}

} // namespace
