/*
 * Counts the days of calendar terms, edits their date intervals in memory and writes groups, terms
 * and intervals to the database. Ranges include both end days throughout, and the counting
 * functions return 0 for an invalid or reversed range. The statistics and the process summary clip
 * each interval to their range before counting, and they share the working-day count, which asks
 * the server for holidays. The editing functions change the caller's list in place, and a row key
 * below 1 marks a row that the next save has to insert.
 */
#include "xpStudyPlanModel.h"

#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QVariant>

#include <algorithm>
#include <functional>
#include <optional>

namespace xp::studyplan {

// Course 1 is the base year itself: a base of 1 September 2023 with course 3 gives 1 September
// 2025.
QDate TermDate(const QDate &Base, int Course)
{
    const int year = Base.year() + Course - 1;
    int day = Base.day();
    // QDate would be invalid for 29 February of a common year, so the day is lowered before the
    // date is built.
    if (Base.month() == 2 && day == 29)
        day = 28;
    return QDate(year, Base.month(), day);
}

int SundaysIn(const QDate &A, const QDate &B)
{
    if (!A.isValid() || !B.isValid() || B < A)
        return 0;
    // Moves to the first Sunday on or after A; the outer remainder keeps A itself when it is a
    // Sunday. From Wednesday 1 May 2024 the step is 4 days, to 5 May; up to 31 May there are 26
    // days left, 26 / 7 = 3, plus one gives 4 Sundays.
    const QDate first = A.addDays((7 - A.dayOfWeek()) % 7);
    return first > B ? 0 : int(first.daysTo(B) / 7) + 1;
}

int HolidaysIn(const QDate &A, const QDate &B)
{
    if (!A.isValid() || !B.isValid() || B < A)
        return 0;
    QVariant n;
    // A holiday row with fromdate counts on that day instead of its own date, and the union counts
    // a day named by several rows once. Sundays are left out because CountWorkingDays subtracts
    // them separately and would otherwise take them off twice.
    xpDataModule()->GetValueFromSQL(
        n, xp::format(QStringLiteral("select count(*) from ( select date from holidays where date between %0:s and %1:s and "
                                     "WeekDay(date)<>6 and fromdate is null union select fromdate from holidays where fromdate "
                                     "between %0:s and %1:s and WeekDay(fromdate)<>6 ) t"),
                      {SqlDateLiteral(A), SqlDateLiteral(B)}));
    return n.toInt();
}

// Saturdays count as working days. For 1 to 31 May 2024 with two weekday holidays the result is 31
// - 4 - 2 = 25. Each call with a valid range runs a holiday query.
int CountWorkingDays(const QDate &A, const QDate &B)
{
    if (!A.isValid() || !B.isValid() || B < A)
        return 0;
    return int(A.daysTo(B)) + 1 - SundaysIn(A, B) - HolidaysIn(A, B);
}

// Besides the term's counters this overwrites the day counts of every interval passed in, measured
// on the part inside the term. An interval outside the term, or any interval of a term without
// valid dates, gets zeros.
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
        // The interval's own dates are tested as well as the clipped ones: an invalid DateFrom
        // compares as earlier than any real date, so the maximum above would quietly replace it
        // with the term's start.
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
        // Every group above 0 takes its working days out of the study days, including a group that
        // has no counter in the switch, such as 4. Group 0 leaves them untouched.
        if (i.SummaryGroup > 0)
            Term.StudyDays -= i.WorkingDays;
    }
    Term.Reserve = Term.StudyDays - (Term.TeacherHours / 6 + Term.PracticeDays + Term.SessionDays + Term.AttestationDays);
}

namespace {

// "0" and the keys of the stored rows, for "not in".
template <class T> QString storedKeys(const QList<T> &Rows)
{
    // The leading 0 keeps the list from being empty, since "not in ()" is not valid SQL. With no
    // stored rows the condition then matches every positive key, and all old rows of the calendar
    // are deleted.
    QString keys = QStringLiteral("0");
    for (const T &r : Rows)
        if (r.Id >= 1)
            keys += QLatin1Char(',') + QString::number(r.Id);
    return keys;
}

} // namespace

// Links are replaced as a whole rather than compared, so the delete must stand first in the batch.
// A general calendar sends just the delete.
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
    // The delete comes before the inserts, because the new rows' keys are not in the list and a
    // later delete would remove them again. Those keys are not read back either: saving the same
    // list twice without reloading deletes the rows inserted the first time and inserts them anew.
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

// An update leaves eyid, tlid and qualif_process as stored; they are written when the row is
// inserted. A change to them in memory does not reach an existing row.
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

QList<TProcessDays> ProcessSummary(const QDate &Start, const QDate &End, const QList<TDateInterval> &Intervals)
{
    QList<TProcessDays> out;
    if (!Start.isValid() || !End.isValid() || End < Start)
        return out;
    for (const TDateInterval &i : Intervals) {
        if (!i.DateFrom.isValid() || !i.DateTo.isValid())
            continue;
        const QDate from = std::max(i.DateFrom, Start), to = std::min(i.DateTo, End);
        if (to < from)
            continue;
        // Leave is counted here in calendar days, whereas RecalcTermStatistics adds it up in
        // working days, so the two figures can differ for the same interval.
        const int days = i.SummaryGroup == 5 ? int(from.daysTo(to)) + 1 : CountWorkingDays(from, to);
        // Intervals are joined by process key, and the name and colour come from the first one
        // found.
        auto it = std::find_if(out.begin(), out.end(), [&i](const TProcessDays &D) { return D.Process == i.ProcessId; });
        if (it == out.end())
            out.append({i.ProcessId, i.ProcessName, i.Color, days});
        else
            it->Days += days;
    }
    return out;
}

void StepInterval(QList<TDateInterval> &Intervals, int Index, const QList<qint32> &ShownTerms, const QDate &S, const QDate &E,
                  TIntervalStep Step)
{
    if (Index < 0 || Index >= Intervals.size())
        return;
    // A day is free when it lies in S..E and no other interval of a shown term covers it. The
    // moved interval is skipped, or it would block itself; intervals of hidden terms do not block.
    const auto free = [&](const QDate &D) {
        if (!D.isValid() || D < S || E < D)
            return false;
        for (int i = 0; i < Intervals.size(); ++i)
            if (i != Index && ShownTerms.contains(Intervals[i].TlId) && Intervals[i].DateFrom <= D && D <= Intervals[i].DateTo)
                return false;
        return true;
    };
    TDateInterval &d = Intervals[Index];
    const bool longerThanADay = d.DateFrom < d.DateTo;
    switch (Step) {
    case TIntervalStep::Later:
        if (free(d.DateTo.addDays(1))) {
            d.DateFrom = d.DateFrom.addDays(1);
            // With 1 to 7 September and the 8th taken, the step cannot move the interval and the
            // branch below shortens it to 2 to 7 September.
            d.DateTo = d.DateTo.addDays(1);
        } else if (longerThanADay)
            d.DateFrom = d.DateFrom.addDays(1);
        break;
    case TIntervalStep::Earlier:
        // An interval that began before S and ends on S would otherwise go to the shrinking branch
        // and end up wholly outside the grid.
        if (d.DateTo <= S)
            break;
        if (free(d.DateFrom.addDays(-1))) {
            d.DateFrom = d.DateFrom.addDays(-1);
            d.DateTo = d.DateTo.addDays(-1);
        } else if (longerThanADay)
            d.DateTo = d.DateTo.addDays(-1);
        break;
    case TIntervalStep::Longer:
        if (free(d.DateTo.addDays(1)))
            d.DateTo = d.DateTo.addDays(1);
        break;
    case TIntervalStep::Shorter:
        if (longerThanADay && S < d.DateTo)
            d.DateTo = d.DateTo.addDays(-1);
        break;
    }
}

// F must not be after T, as this is not checked here. The work goes in stages: sort the shown
// intervals by how they meet the range, change them in place, then remove, append and reorder. A
// result of -1 also covers the case where the range already has process P and nothing is changed.
int ApplyProcess(QList<TDateInterval> &Intervals, const QList<qint32> &ShownTerms, const TTermInterval &CurrentTerm,
                 QDate F, QDate T, const TProcessChoice &P)
{
    const auto shown = [&](int i) { return ShownTerms.contains(Intervals[i].TlId); };
    const auto take = [&P](TDateInterval &I) {
        I.ProcessId = P.Id;
        I.SummaryGroup = P.SummaryGroup;
        I.ProcessName = P.Name;
        I.Color = P.Color;
    };
    int container = -1, left = -1, right = -1;
    QList<int> inside;
    for (int i = Intervals.size() - 1; i >= 0; --i) {
        if (!shown(i))
            continue;
        const TDateInterval &d = Intervals[i];
        // An interval equal to the range passes this test first and so counts as the container,
        // not as one inside. For a range of 10 to 12 September, 11 to 11 is inside, 1 to 10 is
        // left and 12 to 20 is right.
        if (d.DateFrom <= F && T <= d.DateTo) {
            container = i;
            break;
        }
        if (F <= d.DateFrom && d.DateTo <= T)
            inside << i;
        else if (d.DateFrom <= F && F <= d.DateTo)
            left = i;
        else if (d.DateFrom <= T && T <= d.DateTo)
            right = i;
    }
    if (container >= 0 && Intervals[container].ProcessId == P.Id)
        return -1;
    // These pointers point into the list and hold while nothing is added or removed. That is why
    // the split part is kept aside and the removals are just noted until the edits through the
    // pointers are done.
    TDateInterval *c = container >= 0 ? &Intervals[container] : nullptr;
    TDateInterval *l = left >= 0 ? &Intervals[left] : nullptr;
    TDateInterval *r = right >= 0 ? &Intervals[right] : nullptr;
    bool makeNew = false;
    bool removeContainer = false, removeRight = false;
    std::optional<TDateInterval> split;
    if (c) {
        if (c->DateFrom == F && c->DateTo == T) {
            // Ordinary study is stored as the absence of an interval, so choosing it for exactly
            // these days removes the interval.
            if (P.Id == StudyProcess)
                removeContainer = true;
            else
                take(*c);
        } else {
            if (F == c->DateFrom)
                c->DateFrom = T.addDays(1);
            else if (T == c->DateTo)
                c->DateTo = F.addDays(-1);
            else {
                // Cutting 10 to 12 out of 1 to 30 September leaves this copy with 1 to 9 and the
                // original with 13 to 30. The copy's key is cleared so that SaveIntervals inserts
                // it; with the old key both parts would update the same row.
                TDateInterval copy = *c;
                copy.Id = 0;
                copy.QualifProcess = 0;
                copy.DateTo = F.addDays(-1);
                split = copy;
                c->DateFrom = T.addDays(1);
            }
            makeNew = P.Id != StudyProcess;
        }
    } else if (l && r && l->ProcessId == P.Id && r->ProcessId == P.Id) {
        // With P on both sides the left interval is stretched to the right one's end and the right
        // one goes, which leaves a single interval in place of two.
        l->DateTo = r->DateTo;
        removeRight = true;
    } else {
        bool grown = false;
        if (l) {
            if (l->ProcessId == P.Id) {
                // If the left one is P with 1 to 10 and the right one another process with 12 to
                // 20, the range 10 to 12 gives 1 to 12 and 13 to 20.
                l->DateTo = T;
                grown = true;
            } else
                l->DateTo = F.addDays(-1);
        }
        if (r) {
            if (r->ProcessId == P.Id) {
                r->DateFrom = F;
                grown = true;
            } else
                r->DateFrom = T.addDays(1);
        }
        // A neighbour of P grown over the range already covers it.
        makeNew = P.Id != StudyProcess && !grown;
    }
    QList<int> gone = inside;
    if (removeContainer)
        gone << container;
    if (removeRight)
        gone << right;
    // Removing from the highest index down keeps the remaining indexes correct.
    std::sort(gone.begin(), gone.end(), std::greater<int>());
    for (int i : gone)
        Intervals.removeAt(i);
    int selected = -1;
    if (split) {
        Intervals.append(*split);
        selected = int(Intervals.size()) - 1;
    }
    if (makeNew) {
        TDateInterval n;
        n.TlId = CurrentTerm.TlId;
        n.EyId = CurrentTerm.EyId;
        take(n);
        n.DateFrom = F;
        n.DateTo = T;
        Intervals.append(n);
    }
    // The shown intervals in date order, in the places they hold.
    QList<int> places;
    // Intervals of hidden terms keep their indexes: the shown ones are taken out, sorted and put
    // back into the same set of slots.
    QList<TDateInterval> ordered;
    for (int i = 0; i < Intervals.size(); ++i)
        if (shown(i)) {
            places << i;
            ordered << Intervals[i];
        }
    const TDateInterval *chosen = selected >= 0 ? &Intervals[selected] : nullptr;
    // The start date is copied now because the write-back below may put another interval into this
    // slot. Afterwards the pointer serves merely as a flag, and the date finds the split part
    // again.
    const QDate chosenFrom = chosen ? chosen->DateFrom : QDate();
    std::stable_sort(ordered.begin(), ordered.end(), [](const TDateInterval &A, const TDateInterval &B) {
        return A.DateFrom != B.DateFrom ? A.DateFrom < B.DateFrom : A.DateTo < B.DateTo;
    });
    for (int k = 0; k < places.size(); ++k)
        Intervals[places[k]] = ordered[k];
    if (chosen) {
        selected = -1;
        for (int i : places)
            if (Intervals[i].DateFrom == chosenFrom) {
                selected = i;
                break;
            }
    }
    return selected;
}

} // namespace xp::studyplan
