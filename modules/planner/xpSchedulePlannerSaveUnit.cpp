/*
 * Builds the SQL texts that store a planned grid and runs none of them: its functions return text
 * or a checked number, and executing is left to the caller. SlotWalk goes through the slots in
 * time order, gets a variant key per calendar week through NewWeek, and has ScheduleInsert write
 * one row per lesson cell. The keys form a chain: the master row's key goes into each week
 * variant, and a variant's key into the lessons of that week. ReturnedKey turns the server's
 * answer into such a key, and Batches packs the finished inserts for sending.
 */
#include "xpSchedulePlannerSaveUnit.h"

#include "DateUtils.h"
#include "Exception.h"
#include "Format.h"
#include "SqlText.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpUtilUnit.h"

#include <QList>
#include <QStringBuilder>

#include <cstdint>
#include <vector>

namespace planner_save {

namespace {

QString dateText(const QDate &Date)
{
    return Date.toString(QStringLiteral("dd.MM.yyyy"));
}

// An integer array of the ids; an empty one typed, or the server refuses it.
QString intArray(const std::vector<std::int32_t> &Ids)
{
    if (Ids.empty())
        return QStringLiteral("'{}'::integer[]");
    return qdmDataSet::IntArrayToSqlArray(QList<int>(Ids.begin(), Ids.end()));
}

} // namespace

// Steps from YearBegin in whole weeks until Start is reached or passed. Landing on an earlier
// weekday than Start's means the last step crossed into the next Monday-to-Sunday week, so it is
// taken back. With a year that begins on a Monday and a Start nine days later, a Wednesday, two
// steps land on day 14, a Monday; 1 < 3 gives week 1.
int WeekIndex(const QDate &YearBegin, const QDate &Start)
{
    QDate d = YearBegin;
    int n = 0;
    while (d < Start) {
        d = d.addDays(7);
        ++n;
    }
    if (d.dayOfWeek() < Start.dayOfWeek())
        --n;
    return n;
}

QString WeekNumberText(int Number)
{
    // Adding 101 yields the leading zero: 0 becomes 101 and then "01", 11 becomes 112 and then
    // "12". Only the last two digits are kept, so 99 would give "00".
    return QString::number(Number + 101).right(2);
}

QString WeekVariantName(const TWeek &Week)
{
    return QStringLiteral("Неделя ") % WeekNumberText(Week.Number) % QStringLiteral(" (") % dateText(Week.From)
           % QStringLiteral(" - ") % dateText(Week.To) % QStringLiteral(")");
}

QString WeekCaption(const TWeek &Week)
{
    return QStringLiteral("Формирование Нед. ") % WeekNumberText(Week.Number) % QStringLiteral(" (")
           % dateText(Week.From) % QStringLiteral(" - ") % dateText(Week.To) % QStringLiteral(")...");
}

QString PeriodListSql(int SchoolYearId)
{
    return xp::format(
        QStringLiteral("select p.lid From periods p where p.s_year_id = %d and p.status = 1 order by starttime"),
        {SchoolYearId});
}

QString MasterInsert(int TermId, const QDateTime &At)
{
    return xp::format(QStringLiteral("INSERT INTO qdm_schedule_variants_master (f_terms, gen_timestamp) VALUES (%d, "),
                      {TermId})
           + SqlDateTimeLiteral(At) + QStringLiteral(") RETURNING f_qdm_schedule_variants_master");
}

QString WeekVariantInsert(const TWeek &Week, int SchoolYearId, int MasterId)
{
    return QStringLiteral("INSERT INTO qdm_schedule_variants (sh_var_name, s_year_id, sh_var_comments, "
                          "f_qdm_schedule_variants_master) VALUES (")
           + SqlStringLiteral(WeekVariantName(Week))
           + xp::format(QStringLiteral(", %d, 'auto', %d) RETURNING sh_var_id"), {SchoolYearId, MasterId});
}

QString ScheduleInsert(const TxpSchedulePlannerInitial &Model, const TxpSchedulePlannerFullSchedule &Grid, int Row,
                       int Slot, int VariantId, int Period, int DayOfWeek)
{
    // The cell must hold a theme with a work, as both are dereferenced unchecked; SlotWalk tests
    // for them before it calls.
    const TxpScedulePlannerScheduleItem &item = Grid[std::size_t(Row)][Slot];
    const TxpScedulePlannerInitialWorkTheme &theme = *item.Theme;
    const TxpSchedulePlannerInitialWork &work = *theme.Work();
    const TxpSchedulePlannerRepository &repo = Model.Repository();
    // Each row is its own group's lesson, also where a stream lesson is
    // held by several rows.
    const TxpSchedulePlannerInitialTask &task = *Model.Tasks()[std::size_t(Row)];
    const std::vector<std::int32_t> teachers = repo.Teachers.IdsOf(theme.Teachers());
    // The rooms come from the cell and not from the theme, because resolving room conflicts may
    // have moved this one slot to another room.
    const std::vector<std::int32_t> rooms = repo.Rooms.IdsOf(Grid.RoomList(item));
    const int group = task.Groups().empty() ? 0 : repo.Groups.Ids(task.Groups().front());
    const QString cathedra =
        teachers.empty() ? QStringLiteral("NULL")
                         : xp::format(QStringLiteral("(SELECT cp.cid FROM cathedra_personnel cp WHERE cp.mid = %d "
                                                     "ORDER BY cp.cpid LIMIT 1)"),
                                      {teachers.front()});
    return xp::format(QStringLiteral("INSERT INTO qdm_schedule (sh_var_id, title, cid, rid, gid, teacher_mid, idcathedra, "
                                     "pair_type_id, period, f_organizations, day_of_week, xp_part) VALUES (%d, "
                                     "(SELECT COALESCE(c.title, c.alias) FROM courses c WHERE c.cid = %d), %d, "),
                      {VariantId, work.CourseId(), work.CourseId()})
           + intArray(rooms) + xp::format(QStringLiteral(", %d, "), {group}) + intArray(teachers)
           + QStringLiteral(", ") + cathedra
           + xp::format(QStringLiteral(", %d, %d, %d, %d, 0)"),
                        {work.EventToolId(), Period, theme.OrgId, DayOfWeek});
}

int ReturnedKey(const QString &Text, const QString &Sql)
{
    // toInt leaves ok false for an empty or non-numeric text, so an empty answer raises here
    // instead of going on as key 0.
    bool ok = false;
    const int key = Text.trimmed().toInt(&ok);
    if (!ok || key <= 0)
        throw Exception(QStringLiteral("Запрос не вернул ключ новой записи:\r\n\r\n") + Sql);
    return key;
}

void CheckPeriodList(const TxpSchedulePlannerInitial &Model, const std::vector<int> &Periods)
{
    const int pairs = Model.Repository().PairsPerDay();
    if (int(Periods.size()) < pairs)
        throw Exception(xp::format(QStringLiteral("В учебном году задано пар в день: %d, а нужно: %d."),
                                   {int(Periods.size()), pairs}));
}

QStringList SlotWalk(const TxpSchedulePlannerInitial &Model, const TxpSchedulePlannerFullSchedule &Grid,
                     int FirstWeek, const std::vector<int> &Periods, const std::function<int(const TWeek &)> &NewWeek,
                     const std::function<void()> &Step)
{
    const TxpSchedulePlannerRepository &repo = Model.Repository();
    // Checked before the first call of NewWeek: a short list raises while no week has been asked
    // for yet, and Periods[i] below stays within the list.
    CheckPeriodList(Model, Periods);
    const int pairs = repo.PairsPerDay();
    const QDate start = xp::dayZero().date().addDays(repo.StartDay());
    // The first week may be short: a start on a Wednesday (3) ends it four days later, and a start
    // on a Sunday makes it one day long.
    TWeek week{FirstWeek, start, start.addDays(7 - start.dayOfWeek())};
    int w = start.dayOfWeek() - 1;
    int i = 0;
    int lastWritten = -1;
    int variant = 0;
    QStringList statements;
    const int slotCount = repo.SlotsCount();
    const std::size_t rows = Model.Tasks().size();
    for (int k = 0; k < slotCount; ++k) {
        if (Step)
            Step();
        if (week.Number != lastWritten) {
            variant = NewWeek(week);
            lastWritten = week.Number;
        }
        for (std::size_t t = 0; t < rows; ++t) {
            if (Step)
                Step();
            const TxpScedulePlannerScheduleItem &item = Grid[t][k];
            // Only lessons: a blocked slot carries the busy mark, no work.
            if (item.Theme && item.Theme->Work())
                statements << ScheduleInsert(Model, Grid, int(t), k, variant, Periods[std::size_t(i)], w + 1);
        }
        // After a day's last pair i returns to 0, and after a Sunday the week moves on to the
        // seven days from the next Monday. If the term's last slot is on a Sunday, this happens
        // once more without a NewWeek, because the loop is over.
        if (++i == pairs) {
            i = 0;
            if (++w == 7) {
                w = 0;
                week.Number += 1;
                week.From = week.To.addDays(1);
                week.To = week.From.addDays(6);
            }
        }
    }
    return statements;
}

QStringList Batches(const QStringList &Statements, int Size)
{
    QStringList batches;
    // 60 statements with a Size of 25 give texts of 25, 25 and 10; no statements give no text.
    // Size must be at least 1, as b advances by it.
    for (qsizetype b = 0; b < Statements.size(); b += Size) {
        QString text;
        for (qsizetype j = b; j < Statements.size() && j < b + Size; ++j)
            text += Statements.at(j) + QStringLiteral(";\r\n");
        batches << text;
    }
    return batches;
}

} // namespace planner_save
