#pragma once

// The objects of an academic calendar and the counting of its days: a term
// date in a given course year, working days of a range, the day counters of
// a term by the summary groups of its intervals.

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

struct TDateInterval
{
    qint32 Id = 0;
    qint32 EyId = 0;
    qint32 TlId = 0;
    qint32 Hours = 0;
    float Units = 0;
    QDate DateFrom;
    QDate DateTo;
    qint32 RupStart = 0;
    qint32 RupLength = 0;
    qint32 ProcessId = 0;
    qint32 SummaryGroup = 0;
    qint32 QualifProcess = 0;
    qint32 Color = 0;
    QString ProcessName;
    // Days of the range inside the term last measured.
    qint32 CalendarDays = 0;
    qint32 WorkingDays = 0;
};

struct TTermInterval
{
    bool IsYear = false;
    qint32 Id = 0;
    qint32 EyId = 0;
    qint32 TlId = 0;
    qint32 Course = 0;
    qint32 Term = 0;
    qint32 RupDays = 0;
    QString Name;
    QDate Start;
    QDate End;
    qint32 CalendarDays = 0;
    qint32 StudyDays = 0;
    qint32 Sundays = 0;
    qint32 Holidays = 0;
    qint32 LeaveDays = 0;
    qint32 PracticeDays = 0;
    qint32 SessionDays = 0;
    qint32 AttestationDays = 0;
    qint32 TeacherHours = 0;
    qint32 SelfHours = 0;
    qint32 Reserve = 0;
};

struct TGroupRecord
{
    qint32 Gid = 0;
    QString Name;
    bool Selected = false;
};

// A study process as a range of days takes it.
struct TProcessChoice
{
    qint32 Id = 0;
    qint32 SummaryGroup = 0;
    qint32 Color = 0;
    QString Name;
};

// One process's days in a course year.
struct TProcessDays
{
    qint32 Process = 0;
    QString Name;
    qint32 Color = 0;
    qint32 Days = 0;
};

namespace xp::studyplan {

// The process key of ordinary study: days without an interval.
constexpr qint32 StudyProcess = 2;

// Gives the days F..T process P among the intervals of the shown terms
// (ShownTerms holds their tlid); the others are left alone. Intervals inside
// the range go, a containing one is recoloured, cut or split, neighbours of
// P grow over the range and others are cut; a new interval of the current
// term covers the range unless P is ordinary study or a neighbour of P was
// grown over it. The shown intervals end up in date order. Returns the index
// of the interval to select after a split, else -1.
// The days of the intervals inside Start..End by process, in order of first
// appearance: calendar days for summary group 5 (leave), else working days.
QList<TProcessDays> ProcessSummary(const QDate &Start, const QDate &End, const QList<TDateInterval> &Intervals);
// The one-day steps of an interval inside the year grid's days S..E: later
// and earlier move it when the day it moves onto is free, else shrink it
// from the front (later) or the back (earlier) while longer than a day;
// longer grows it onto a free next day; shorter drops its last day. A step
// never covers a day of another shown interval nor leaves S..E.
enum class TIntervalStep { Later, Earlier, Longer, Shorter };
void StepInterval(QList<TDateInterval> &Intervals, int Index, const QList<qint32> &ShownTerms, const QDate &S, const QDate &E,
                  TIntervalStep Step);
int ApplyProcess(QList<TDateInterval> &Intervals, const QList<qint32> &ShownTerms, const TTermInterval &CurrentTerm,
                 QDate F, QDate T, const TProcessChoice &P);

// The base date moved to the given course year; 29 February becomes 28
// February in every course year, the first included.
QDate TermDate(const QDate &Base, int Course);
// Sundays in A..B.
int SundaysIn(const QDate &A, const QDate &B);
// Holidays in A..B that are not Sundays, counted by the server.
int HolidaysIn(const QDate &A, const QDate &B);
// Days of A..B less Sundays and the other holidays.
int CountWorkingDays(const QDate &A, const QDate &B);
// The term's counters from its dates, the intervals shown and its hours.
void RecalcTermStatistics(TTermInterval &Term, QList<TDateInterval> &Intervals);

// The saving batches, each one command: the calendar's group links (a
// general calendar keeps none), its terms and its intervals; rows not in the
// lists are deleted, rows with a key updated, the others inserted.
void SaveGroups(qint32 StudyPlan, bool IsGeneral, const QList<TGroupRecord> &Groups);
void SaveTerms(qint32 StudyPlan, const QList<TTermInterval> &Terms);
void SaveIntervals(qint32 StudyPlan, const QList<TDateInterval> &Intervals);

} // namespace xp::studyplan
