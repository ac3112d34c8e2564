// The counting of an academic calendar's days against the real data service:
// term dates by course year, working days with Sundays and holidays, and the
// day counters of a term by the summary groups of its intervals.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "calendars/xpStudyPlanModel.h"

namespace {

// 8 March a Saturday, 9 March a Sunday; a holiday moved to Friday 2 May.
const char *const kHolidaysSql = R"SQL(
INSERT INTO holidays (hid, name, date, fromdate) VALUES
  (16701, 'Женский день', '2025-03-08', NULL),
  (16702, 'Воскресный праздник', '2025-03-09', NULL),
  (16703, 'Перенос', '2025-05-10', '2025-05-02');
)SQL";

// The holiday rows go in once for the whole suite, and no test here changes them, so the tests do
// not depend on each other's order.
class StudyPlanCounting : public xp::testing::ModuleTest
{
protected:
    // The base set-up has to come first, because the insert already goes through db(). An insert
    // that fails is reported with its own message, which is easier to trace than the wrong day
    // counts it would cause further down.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kHolidaysSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

TEST_F(StudyPlanCounting, TermDatesMoveByCourseAndLeaveOutTheLeapDay)
{
    using xp::studyplan::TermDate;
    // Course n adds n - 1 years, and 29 February becomes the 28th before or after that, whatever
    // the target year. Course 1 stays in 2024 and still gives the 28th; course 5 lands in 2028, a
    // leap year, and gives the 28th too.
    EXPECT_EQ(TermDate(QDate(2024, 2, 29), 1), QDate(2024, 2, 28));
    EXPECT_EQ(TermDate(QDate(2024, 2, 29), 2), QDate(2025, 2, 28));
    EXPECT_EQ(TermDate(QDate(2024, 2, 29), 5), QDate(2028, 2, 28));
    EXPECT_EQ(TermDate(QDate(2024, 9, 1), 3), QDate(2026, 9, 1));
}

TEST_F(StudyPlanCounting, WorkingDaysLeaveOutSundaysAndOtherHolidays)
{
    // In each row the working days are the days of the range less Sundays and holidays, with a
    // holiday on a Sunday left to the Sundays. For 1 to 10 May 2025 that is 10 days, less Sunday
    // the 4th and the holiday moved to Friday the 2nd, so 8; if Saturday the 10th counted as well,
    // the result would be 7.
    const struct
    {
        QDate a, b;
        int sundays, holidays, working;
    } cases[] = {
        {QDate(2025, 2, 3), QDate(2025, 2, 9), 1, 0, 6},   // Monday to Sunday, no holiday
        {QDate(2025, 3, 9), QDate(2025, 3, 9), 1, 0, 0},   // a Sunday that is a holiday counts once
        {QDate(2025, 3, 3), QDate(2025, 3, 7), 0, 0, 5},
        {QDate(2025, 3, 3), QDate(2025, 3, 9), 1, 1, 5},   // Saturday 8 March
        {QDate(2025, 5, 1), QDate(2025, 5, 10), 1, 1, 8},  // the moved day counts, not its row's date
        {QDate(2025, 3, 9), QDate(2025, 3, 3), 0, 0, 0},   // an empty range
    };
    for (const auto &c : cases) {
        EXPECT_EQ(xp::studyplan::SundaysIn(c.a, c.b), c.sundays) << c.a.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(xp::studyplan::HolidaysIn(c.a, c.b), c.holidays) << c.a.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(xp::studyplan::CountWorkingDays(c.a, c.b), c.working) << c.a.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(StudyPlanCounting, TermCountersFollowTheSummaryGroups)
{
    // The term runs from Monday 3 March to Sunday 16 March: 14 days, Sundays on the 9th and 16th,
    // and one holiday on Saturday the 8th. That leaves 11 working days, from which the groups
    // below are taken.
    TTermInterval term;
    term.Start = QDate(2025, 3, 3);
    term.End = QDate(2025, 3, 16);
    // Not a multiple of six on purpose of the reserve check below: the hours become days by whole
    // division, and the remainder of 1 is dropped.
    term.TeacherHours = 13;
    const auto interval = [](int group, QDate from, QDate to) {
        TDateInterval i;
        i.SummaryGroup = group;
        i.DateFrom = from;
        i.DateTo = to;
        return i;
    };
    QList<TDateInterval> shown{
        interval(2, QDate(2025, 3, 1), QDate(2025, 3, 4)),   // session, partly before the term
        interval(3, QDate(2025, 3, 5), QDate(2025, 3, 5)),   // attestation
        interval(1, QDate(2025, 3, 10), QDate(2025, 3, 12)), // practice
        interval(0, QDate(2025, 3, 13), QDate(2025, 3, 14)), // counted nowhere
        interval(4, QDate(2025, 3, 15), QDate(2025, 3, 15)), // leaves the study days only
        interval(5, QDate(2025, 3, 16), QDate(2025, 3, 20)), // leave from a Sunday
        interval(1, QDate(2025, 4, 1), QDate(2025, 4, 2)),   // outside the term
    };
    // The call fills both arguments: the counters of the term, and the calendar and working days
    // of each interval in the list. That is why the list is a plain variable and is checked again
    // after the term.
    xp::studyplan::RecalcTermStatistics(term, shown);
    EXPECT_EQ(term.CalendarDays, 14);
    EXPECT_EQ(term.Sundays, 2);
    EXPECT_EQ(term.Holidays, 1);
    EXPECT_EQ(term.SessionDays, 2);
    EXPECT_EQ(term.AttestationDays, 1);
    EXPECT_EQ(term.PracticeDays, 3);
    // The leave of 16 to 20 March meets the term on the 16th alone, and that is a Sunday, so no
    // working day is left to count.
    EXPECT_EQ(term.LeaveDays, 0);
    // 11 working days less session, attestation, practice and group 4.
    EXPECT_EQ(term.StudyDays, 4);
    // 13 div 6 = 2.
    EXPECT_EQ(term.Reserve, 4 - (2 + 3 + 2 + 1));
    // Each interval is counted only where it overlaps the term. The session of 1 to 4 March has
    // four days of its own but gets 2 here, the leave gets one calendar day and no working day,
    // and the April practice gets zeros.
    const int calendar[] = {2, 1, 3, 2, 1, 1, 0};
    const int working[] = {2, 1, 3, 2, 1, 0, 0};
    for (int n = 0; n < shown.size(); ++n) {
        EXPECT_EQ(shown[n].CalendarDays, calendar[n]) << n;
        EXPECT_EQ(shown[n].WorkingDays, working[n]) << n;
    }
}

} // namespace

namespace {

class StudyPlanSaving : public xp::testing::ModuleTest
{
protected:
    // Splits a comma-joined aggregate into keys, in the order the query gave them. Empty parts are
    // skipped, so an empty text gives an empty list and not a single key of 0.
    static QList<qint32> ids(const QString &Sql)
    {
        QList<qint32> l;
        for (const QString &v : db().scalar(Sql).split(QLatin1Char(','), Qt::SkipEmptyParts))
            l << v.toInt();
        return l;
    }
};

TEST_F(StudyPlanSaving, ASecondSaveUpdatesTheRowsAndDropsTheRemovedOnes)
{
    // Neither term is given an Id, which marks it as not stored yet; the first save has to insert
    // both.
    TTermInterval first, second;
    first.TlId = 1;
    first.Start = QDate(2025, 9, 1);
    first.End = QDate(2026, 1, 31);
    second.TlId = 2;
    second.Start = QDate(2026, 2, 9);
    second.End = QDate(2026, 6, 30);
    QList<TTermInterval> terms{first, second};
    xp::studyplan::SaveTerms(16801, terms);
    // Sorted by tlid so that the keys line up with the list, where term 1 stands before term 2.
    // The keys are then put into the terms, and the next save can recognise its rows by them.
    const QList<qint32> termIds = ids(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY tlid) FROM studyplan_terms WHERE studyplan = 16801"));
    ASSERT_EQ(termIds.size(), 2);
    terms[0].Id = termIds[0];
    terms[1].Id = termIds[1];
    terms[1].End = QDate(2026, 7, 5);
    xp::studyplan::SaveTerms(16801, terms);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(id || ' ' || tlid || ' ' || period_start || ' ' || period_finish, '; ' "
                                    "ORDER BY tlid) FROM studyplan_terms WHERE studyplan = 16801")),
              QStringLiteral("%1 1 2025-09-01 2026-01-31; %2 2 2026-02-09 2026-07-05").arg(termIds[0]).arg(termIds[1]));
    // The list handed over is the whole set for the calendar: a stored term that is missing from
    // it loses its row, while the remaining one keeps its key.
    terms.removeFirst();
    xp::studyplan::SaveTerms(16801, terms);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(id::text, ',') FROM studyplan_terms WHERE studyplan = 16801")),
              QString::number(termIds[1]));

    TDateInterval practice;
    practice.EyId = 1;
    practice.TlId = 2;
    practice.QualifProcess = 7;
    practice.Hours = 108;
    // 1.5 and the later 2.25 are exact in binary, so the float comes back from the database as the
    // same text and can be compared as a string.
    practice.Units = 1.5f;
    practice.ProcessId = 4;
    practice.DateFrom = QDate(2026, 6, 1);
    practice.DateTo = QDate(2026, 6, 14);
    QList<TDateInterval> intervals{practice};
    xp::studyplan::SaveIntervals(16801, intervals);
    intervals[0].Id = scalar(QStringLiteral("SELECT id FROM studyplan_dates WHERE studyplan = 16801")).toInt();
    ASSERT_GT(intervals[0].Id, 0);
    intervals[0].DateTo = QDate(2026, 6, 20);
    intervals[0].Units = 2.25f;
    xp::studyplan::SaveIntervals(16801, intervals);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(' ', id, eyid, tlid, qualif_process, hours, units, process_id, "
                                    "date_from, date_to), '; ') FROM studyplan_dates WHERE studyplan = 16801")),
              QStringLiteral("%1 1 2 7 108 2.25 4 2026-06-01 2026-06-20").arg(intervals[0].Id));
}

TEST_F(StudyPlanSaving, AGeneralCalendarKeepsNoGroupLinks)
{
    // The flag in each record says whether the group is chosen, so 16812 must not be stored. The
    // second argument of the save is the general mark: once it is true, the links go even though
    // two groups are still flagged.
    const QList<TGroupRecord> groups{{16811, QStringLiteral("101"), true}, {16812, QStringLiteral("102"), false},
                                     {16813, QStringLiteral("103"), true}};
    xp::studyplan::SaveGroups(16802, false, groups);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(group_id::text, ',' ORDER BY group_id) FROM studyplan_groups WHERE "
                                    "studyplan_id = 16802")),
              QStringLiteral("16811,16813"));
    xp::studyplan::SaveGroups(16802, true, groups);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM studyplan_groups WHERE studyplan_id = 16802")), QStringLiteral("0"));
}

} // namespace
