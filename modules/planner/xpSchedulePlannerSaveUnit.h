#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TxpSchedulePlannerFullSchedule;
class TxpSchedulePlannerInitial;

// Saving a planned grid as timetable variants, one per calendar week of the
// term: the texts and the walk over the slots, without a window or a server,
// so that each step can be checked on its own.
namespace planner_save {

// One calendar week of the term as it is saved: its number within the school
// year (zero-based) and its first and last day; the first week starts on the
// term's first day, every week ends on a Sunday.
struct TWeek
{
    int Number = 0;
    QDate From;
    QDate To;
};

// The zero-based number of the week of Start within the school year that
// begins on YearBegin: Monday-to-Sunday weeks between the two.
int WeekIndex(const QDate &YearBegin, const QDate &Start);
// The week's number as written: Number + 1 on two digits.
QString WeekNumberText(int Number);
QString WeekVariantName(const TWeek &Week);
// The busy window's line while the week is written.
QString WeekCaption(const TWeek &Week);

// The pairs of a day in the year: pair q is period L[q - 1].
QString PeriodListSql(int SchoolYearId);
// Raises unless the list has a period for every pair of the model's day.
void CheckPeriodList(const TxpSchedulePlannerInitial &Model, const std::vector<int> &Periods);
QString MasterInsert(int TermId, const QDateTime &At);
QString WeekVariantInsert(const TWeek &Week, int SchoolYearId, int MasterId);
// The row of the lesson that slot Slot of row Row holds; the course title and
// the cathedra of the first teacher are looked up by the statement itself.
QString ScheduleInsert(const TxpSchedulePlannerInitial &Model, const TxpSchedulePlannerFullSchedule &Grid, int Row,
                       int Slot, int VariantId, int Period, int DayOfWeek);
// The key a RETURNING gave back as text; raises unless it is a positive
// integer.
int ReturnedKey(const QString &Text, const QString &Sql);

// Walks the slots of the term from its first day: NewWeek is asked for the
// variant key of each calendar week as the walk enters it (also for a week
// without lessons), Step is called once per slot and per task row. Returns
// the inserts of the lessons in walk order.
QStringList SlotWalk(const TxpSchedulePlannerInitial &Model, const TxpSchedulePlannerFullSchedule &Grid,
                     int FirstWeek, const std::vector<int> &Periods, const std::function<int(const TWeek &)> &NewWeek,
                     const std::function<void()> &Step = nullptr);

// The statements joined into texts of at most Size statements each, every
// statement followed by ";\r\n".
QStringList Batches(const QStringList &Statements, int Size = 25);

} // namespace planner_save
