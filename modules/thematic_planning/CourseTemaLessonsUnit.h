#pragma once

// The lessons of a thematic plan: the record of a node of the plan's lesson
// tree, the generators that cut a programme's hours into lessons, and the
// numbering walk. The statements run at once, outside the plan's own row.

#include <QString>
#include <QStringList>

class QTreeWidgetItem;
class TVirtualStringTree;

// One node of the lesson tree: a term (Kind -1), section (-3), topic (-2)
// or lesson (0). Attestation rows carry LessonType -4 (in the session) or
// -5 (in term time).
struct TPlanNode
{
    QString NumText;
    QString Title;
    QString TypeName;
    int Hours = 0;
    QString Homework;
    double HwHours = 0;
    double HwRequired = 0;
    int Id = 0;
    int Kind = 0;
    int Order = 0;
    int Planned = 0;
    int LessonType = 0;
    int MainType = 0;
    int Num = 0;
    int NumEnd = 0;
    int ThemeNumber = 0;
    int ToolNumber = 0;
    int Control = 0;
    int ControlHours = 0;
    QString Cathedra;
};

enum : int {
    PlanNodeLesson = 0,
    PlanNodeTerm = -1,
    PlanNodeTopic = -2,
    PlanNodeSection = -3,
    PlanLessonInSession = -4,
    PlanLessonInTerm = -5,
};

namespace xp::thematic {

// What every generated or renumbered lesson is stamped with.
struct TLessonContext
{
    qint32 Plan = 0;
    qint32 Programme = 0;
    // The discipline's main cathedra: the cid of generated lessons.
    qint32 Cathedra = 0;
    qint32 User = 0;
};

// The rows of the programme (term, row: 0 all) with their hours lists.
QString ProgrammeRowsSQL(qint32 Programme, qint32 Term, qint32 Row);
// The lesson length of the length box: 2 when the text is no integer.
int LessonLength(const QString &Text);
// "lesson_detail\<id>\" of a lesson's files, as its deletion matches them.
QString LessonFilesDeleteSQL(qint32 LessonId);
// NumText of a lesson: num, then each further number for every 2 hours
// beyond the first two unless one number is used for long lessons.
QString LessonNumText(int Num, int Hours, bool SingleNumber);

// The whole plan from the programme (no question, no guard).
void GeneratePlanLessons(const TLessonContext &Ctx, int Length);
// One topic of a term; the ids made, joined by ",".
QString GenerateTopicLessons(const TLessonContext &Ctx, qint32 Term, qint32 TopicRow, int Length);
void DuplicateLesson(qint32 LessonId, qint32 User);
// Teaching aids from the programme's equipment: of every lesson of the plan,
// or of the lessons in Ids when it is not empty.
void FillLessonsEquipment(qint32 Plan, const QString &Ids = QString());

struct TNumbering
{
    bool SingleNumber = false;
    // "Номер темы": the first topic number of a numbered subtree.
    QString StartThemeText;
    qint32 User = 0;
};
// Numbers the lessons of the tree from Start's subtree (nullptr: all) and
// writes them in one statement text. Numbers always count from the top.
void NumberLessons(TVirtualStringTree *Tree, QTreeWidgetItem *Start, bool Clearing, const TNumbering &Options);

} // namespace xp::thematic
