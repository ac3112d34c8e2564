// Giving a range of days of a calendar a process: containers recoloured,
// cut or split, intervals inside removed, neighbours grown or cut, and never
// two intervals over one day.
#include "QStringPrintTo.h"

#include "calendars/xpStudyPlanModel.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Days of September 2025; the shown term is tlid 1, another term tlid 9.
QDate day(int D)
{
    return QDate(2025, 9, 1).addDays(D - 1);
}

// "pid:from-to" per interval, an optional "@tlid" for another term.
QList<TDateInterval> intervals(const QString &Spec)
{
    QList<TDateInterval> list;
    for (const QString &part : Spec.split(u',', Qt::SkipEmptyParts)) {
        TDateInterval d;
        const QString body = part.section(u'@', 0, 0);
        d.TlId = part.contains(u'@') ? part.section(u'@', 1).toInt() : 1;
        d.Id = int(list.size()) + 100;
        d.ProcessId = body.section(u':', 0, 0).toInt();
        d.DateFrom = day(body.section(u':', 1).section(u'-', 0, 0).toInt());
        d.DateTo = day(body.section(u':', 1).section(u'-', 1, 1).toInt());
        list << d;
    }
    return list;
}

QString shown(const QList<TDateInterval> &List)
{
    QStringList out;
    for (const TDateInterval &d : List)
        out << QStringLiteral("%1:%2-%3%4")
                   .arg(d.ProcessId)
                   .arg(QDate(2025, 9, 1).daysTo(d.DateFrom) + 1)
                   .arg(QDate(2025, 9, 1).daysTo(d.DateTo) + 1)
                   .arg(d.TlId == 1 ? QString() : u'@' + QString::number(d.TlId));
    return out.join(u',');
}

// No day of the shown term is covered twice.
bool overlapFree(const QList<TDateInterval> &List)
{
    for (int i = 0; i < List.size(); ++i)
        for (int j = i + 1; j < List.size(); ++j)
            if (List[i].TlId == List[j].TlId && List[i].DateFrom <= List[j].DateTo && List[j].DateFrom <= List[i].DateTo)
                return false;
    return true;
}

struct Case
{
    const char *What;
    const char *Before;
    int From, To, Process;
    const char *After;
};

TEST(StudyPlanApplyProcess, TheRangeTakesTheProcessAndNoDayIsCoveredTwice)
{
    const Case cases[] = {
        {"inside an interval of the same process", "5:1-20", 5, 8, 5, "5:1-20"},
        {"the middle of a practice to session", "5:1-20", 10, 12, 6, "5:1-9,6:10-12,5:13-20"},
        {"an interval exactly, to ordinary study", "5:1-20,6:21-25", 1, 20, 2, "6:21-25"},
        {"an interval exactly, to another process", "5:1-20", 1, 20, 7, "7:1-20"},
        {"the start of a container", "5:1-20", 1, 4, 6, "6:1-4,5:5-20"},
        {"the end of a container to ordinary study", "5:1-20", 15, 20, 2, "5:1-14"},
        {"between two of the process", "6:1-5,6:10-15", 4, 11, 6, "6:1-15"},
        {"left of the process, right of another", "6:1-5,5:10-15", 4, 11, 6, "6:1-11,5:12-15"},
        {"left of another, right of the process", "5:1-5,6:10-15", 4, 11, 6, "5:1-3,6:4-15"},
        {"both of another", "5:1-5,7:10-15", 4, 11, 6, "5:1-3,6:4-11,7:12-15"},
        {"both of another, to ordinary study", "5:1-5,7:10-15", 4, 11, 2, "5:1-3,7:12-15"},
        {"free days", "5:1-5", 10, 12, 6, "5:1-5,6:10-12"},
        {"an interval inside the range goes", "5:3-4,7:20-22", 2, 6, 6, "6:2-6,7:20-22"},
        {"another term's interval is left alone", "5:1-20@9", 3, 5, 6, "5:1-20@9,6:3-5"},
    };
    TTermInterval term;
    term.TlId = 1;
    term.EyId = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        QList<TDateInterval> list = intervals(QString::fromUtf8(c.Before));
        const TProcessChoice p{c.Process, c.Process == 6 ? 3 : 1, 0xA6CAF0 + c.Process, QStringLiteral("Процесс %1").arg(c.Process)};
        xp::studyplan::ApplyProcess(list, {1}, term, day(c.From), day(c.To), p);
        EXPECT_EQ(shown(list), QString::fromUtf8(c.After));
        EXPECT_TRUE(overlapFree(list));
        // A new interval carries the process's name and colour.
        for (const TDateInterval &d : list)
            if (d.Id == 0 && d.ProcessId == c.Process) {
                EXPECT_EQ(d.ProcessName, p.Name);
                EXPECT_EQ(d.Color, p.Color);
            }
    }
}

TEST(StudyPlanApplyProcess, ASplitKeepsTheFrontAsANewRecordAndMakesTheRangeATermInterval)
{
    QList<TDateInterval> list = intervals(QStringLiteral("5:1-20"));
    list[0].Hours = 36;
    list[0].QualifProcess = 4;
    TTermInterval term;
    term.TlId = 1;
    term.EyId = 3;
    const int selected = xp::studyplan::ApplyProcess(list, {1}, term, day(10), day(12), {6, 3, 255, QStringLiteral("Сессия")});
    ASSERT_EQ(list.size(), 3);
    ASSERT_EQ(selected, 0);
    // The front is the copy: no key, no plan process, the hours kept.
    EXPECT_EQ(list[0].Id, 0);
    EXPECT_EQ(list[0].QualifProcess, 0);
    EXPECT_EQ(list[0].Hours, 36);
    // The new interval: the current term, nothing from the plan.
    EXPECT_EQ(list[1].Id, 0);
    EXPECT_EQ(list[1].EyId, 3);
    EXPECT_EQ(list[1].SummaryGroup, 3);
    EXPECT_EQ(list[1].Hours, 0);
    EXPECT_EQ(list[1].RupLength, 0);
    // The stored record keeps its key and the back part.
    EXPECT_EQ(list[2].Id, 100);
    EXPECT_EQ(list[2].QualifProcess, 4);
    EXPECT_EQ(list[2].DateFrom, day(13));

    // Recoloured as a whole: the record keeps its key and takes the process.
    QList<TDateInterval> whole = intervals(QStringLiteral("5:1-20"));
    EXPECT_EQ(xp::studyplan::ApplyProcess(whole, {1}, term, day(1), day(20), {7, 1, 4242, QStringLiteral("Отпуск")}), -1);
    ASSERT_EQ(whole.size(), 1);
    EXPECT_EQ(whole[0].Id, 100);
    EXPECT_EQ(whole[0].ProcessName, QStringLiteral("Отпуск"));
    EXPECT_EQ(whole[0].Color, 4242);
}

// The day steps of an interval: they move it onto free days, shrink it where
// the way is taken, and stop at the grid's edges (here 1 to 30 September).
TEST(StudyPlanApplyProcess, TheDayStepsMoveOrShrinkAndStopAtOthersAndTheEdges)
{
    using Step = xp::studyplan::TIntervalStep;
    struct StepCase
    {
        const char *What;
        const char *Before;
        Step How;
        int Times;
        const char *After;
    };
    const StepCase cases[] = {
        {"later onto free days", "5:3-5", Step::Later, 1, "5:4-6"},
        {"a week later", "5:3-5", Step::Later, 7, "5:10-12"},
        {"later against another shrinks from the front", "5:3-5,6:6-8", Step::Later, 1, "5:4-5,6:6-8"},
        {"later against another stops at one day", "5:3-5,6:6-8", Step::Later, 7, "5:5-5,6:6-8"},
        {"later at the grid's end shrinks", "5:28-30", Step::Later, 1, "5:29-30"},
        {"another term's interval is no obstacle", "5:3-5,6:6-8@9", Step::Later, 1, "5:4-6,6:6-8@9"},
        {"earlier onto free days", "5:10-12", Step::Earlier, 7, "5:3-5"},
        {"earlier against another shrinks from the back", "6:1-4,5:5-7", Step::Earlier, 1, "6:1-4,5:5-6"},
        {"earlier at the grid's start shrinks", "5:1-3", Step::Earlier, 1, "5:1-2"},
        {"earlier on the first day does nothing", "5:1-1", Step::Earlier, 1, "5:1-1"},
        {"longer onto a free day", "5:3-5", Step::Longer, 1, "5:3-6"},
        {"a week longer stops before another", "5:3-5,6:9-10", Step::Longer, 7, "5:3-8,6:9-10"},
        {"longer at the grid's end", "5:29-30", Step::Longer, 1, "5:29-30"},
        {"shorter", "5:3-5", Step::Shorter, 1, "5:3-4"},
        {"shorter stops at one day", "5:3-5", Step::Shorter, 7, "5:3-3"},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.What);
        QList<TDateInterval> list = intervals(QString::fromUtf8(c.Before));
        const int index = list[0].ProcessId == 5 ? 0 : 1;
        for (int i = 0; i < c.Times; ++i)
            xp::studyplan::StepInterval(list, index, {1}, day(1), day(30), c.How);
        EXPECT_EQ(shown(list), QString::fromUtf8(c.After));
        EXPECT_TRUE(overlapFree(list));
    }
}

} // namespace
