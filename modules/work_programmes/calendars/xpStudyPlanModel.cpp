#include "xpStudyPlanModel.h"

#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QVariant>

#include <algorithm>

namespace xp::studyplan {

QDate TermDate(const QDate &Base, int Course)
{
    const int year = Base.year() + Course - 1;
    int day = Base.day();
    if (Base.month() == 2 && day == 29)
        day = 28;
    return QDate(year, Base.month(), day);
}

int SundaysIn(const QDate &A, const QDate &B)
{
    if (!A.isValid() || !B.isValid() || B < A)
        return 0;
    const QDate first = A.addDays((7 - A.dayOfWeek()) % 7);
    return first > B ? 0 : int(first.daysTo(B) / 7) + 1;
}

int HolidaysIn(const QDate &A, const QDate &B)
{
    if (!A.isValid() || !B.isValid() || B < A)
        return 0;
    QVariant n;
    xpDataModule()->GetValueFromSQL(
        n, xp::format(QStringLiteral("select count(*) from ( select date from holidays where date between %0:s and %1:s and "
                                     "WeekDay(date)<>6 and fromdate is null union select fromdate from holidays where fromdate "
                                     "between %0:s and %1:s and WeekDay(fromdate)<>6 ) t"),
                      {SqlDateLiteral(A), SqlDateLiteral(B)}));
    return n.toInt();
}

int CountWorkingDays(const QDate &A, const QDate &B)
{
    if (!A.isValid() || !B.isValid() || B < A)
        return 0;
    return int(A.daysTo(B)) + 1 - SundaysIn(A, B) - HolidaysIn(A, B);
}

void RecalcTermStatistics(TTermInterval &Term, QList<TDateInterval> &Intervals)
{
    const QDate s = Term.Start, e = Term.End;
    const bool dated = s.isValid() && e.isValid() && s <= e;
    Term.CalendarDays = dated ? int(s.daysTo(e)) + 1 : 0;
    Term.Sundays = SundaysIn(s, e);
    Term.Holidays = HolidaysIn(s, e);
    Term.StudyDays = Term.CalendarDays - Term.Sundays - Term.Holidays;
    Term.LeaveDays = Term.PracticeDays = Term.SessionDays = Term.AttestationDays = 0;
    for (TDateInterval &i : Intervals) {
        const QDate from = dated ? std::max(i.DateFrom, s) : QDate();
        const QDate to = dated ? std::min(i.DateTo, e) : QDate();
        if (!dated || !i.DateFrom.isValid() || !i.DateTo.isValid() || to < from) {
            i.CalendarDays = i.WorkingDays = 0;
            continue;
        }
        i.CalendarDays = int(from.daysTo(to)) + 1;
        i.WorkingDays = CountWorkingDays(from, to);
        switch (i.SummaryGroup) {
        case 1:
            Term.PracticeDays += i.WorkingDays;
            break;
        case 2:
            Term.SessionDays += i.WorkingDays;
            break;
        case 3:
            Term.AttestationDays += i.WorkingDays;
            break;
        case 5:
            Term.LeaveDays += i.WorkingDays;
            break;
        default:
            break;
        }
        if (i.SummaryGroup > 0)
            Term.StudyDays -= i.WorkingDays;
    }
    Term.Reserve = Term.StudyDays - (Term.TeacherHours / 6 + Term.PracticeDays + Term.SessionDays + Term.AttestationDays);
}

namespace {

// "0" and the keys of the stored rows, for "not in".
template <class T> QString storedKeys(const QList<T> &Rows)
{
    QString keys = QStringLiteral("0");
    for (const T &r : Rows)
        if (r.Id >= 1)
            keys += QLatin1Char(',') + QString::number(r.Id);
    return keys;
}

} // namespace

void SaveGroups(qint32 StudyPlan, bool IsGeneral, const QList<TGroupRecord> &Groups)
{
    QString sql = xp::format(QStringLiteral("DELETE FROM studyplan_groups WHERE studyplan_id = %d; "), {StudyPlan});
    if (!IsGeneral)
        for (const TGroupRecord &g : Groups)
            if (g.Selected)
                sql += QStringLiteral("\r\n") +
                       xp::format(QStringLiteral("INSERT INTO studyplan_groups(studyplan_id, group_id) VALUES (%0:d, %1:d); "),
                                  {StudyPlan, g.Gid});
    xpDataModule()->ExecuteSQL(sql);
}

void SaveTerms(qint32 StudyPlan, const QList<TTermInterval> &Terms)
{
    QString sql = xp::format(QStringLiteral("delete from studyplan_terms where studyplan=%d and id not in (%s); "),
                             {StudyPlan, storedKeys(Terms)});
    for (const TTermInterval &t : Terms) {
        sql += QStringLiteral("\r\n");
        if (t.Id < 1)
            sql += xp::format(QStringLiteral("insert into studyplan_terms(studyplan, tlid, period_start, period_finish) values (%d,%d, "
                                             "%s, %s); "),
                              {StudyPlan, t.TlId, SqlDateLiteral(t.Start), SqlDateLiteral(t.End)});
        else
            sql += xp::format(QStringLiteral("update studyplan_terms p set tlid=%0:d, period_start=%1:s, period_finish=%2:s where "
                                             "p.id=%3:d; "),
                              {t.TlId, SqlDateLiteral(t.Start), SqlDateLiteral(t.End), t.Id});
    }
    xpDataModule()->ExecuteSQL(sql);
}

void SaveIntervals(qint32 StudyPlan, const QList<TDateInterval> &Intervals)
{
    QString sql = xp::format(QStringLiteral("delete from  studyplan_dates where studyplan=%d and id not in (%s); "),
                             {StudyPlan, storedKeys(Intervals)});
    for (const TDateInterval &i : Intervals) {
        sql += QStringLiteral("\r\n");
        if (i.Id < 1)
            sql += xp::format(QStringLiteral("insert into studyplan_dates(studyplan, eyid,tlid, qualif_process, hours,units, "
                                             "process_id,date_from,date_to) values (%d, %d,%d, %d, %d,%s, %d, %s,%s); "),
                              {StudyPlan, i.EyId, i.TlId, i.QualifProcess, i.Hours, FloatToSqlStr(i.Units), i.ProcessId,
                               SqlDateLiteral(i.DateFrom), SqlDateLiteral(i.DateTo)});
        else
            sql += xp::format(QStringLiteral("update studyplan_dates set  process_id=%d, hours=%d, units=%s, date_from=%s, date_to=%s "
                                             "where id=%d; "),
                              {i.ProcessId, i.Hours, FloatToSqlStr(i.Units), SqlDateLiteral(i.DateFrom), SqlDateLiteral(i.DateTo),
                               i.Id});
    }
    xpDataModule()->ExecuteSQL(sql);
}

} // namespace xp::studyplan
