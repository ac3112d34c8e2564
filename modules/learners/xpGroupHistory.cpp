/*
 * Keeps the school-year history of one study group: it loads the rows as linked objects, rates how
 * their periods adjoin, plans and checks changes, and writes the rows back. Load runs LoadSQL,
 * makes one object per record through Append and then sets the period states; a caller that later
 * changes dates or the chain has to call UpdatePeriodStates again. The checks get the grid's
 * school years as arguments or read the database, and change nothing. Write runs the statements of
 * WriteStatements as one batch. HistoryItems owns the row objects; the Data, Prev and Next
 * pointers only borrow them.
 */
#include "xpGroupHistory.h"

#include "Exception.h"
#include "Field.h"
#include "VarUtils.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <algorithm>

namespace {

// An empty date counts as day 0 of the old date type, as the stored rows'
// empty dates always did: a row without dates overlaps everything before it.
qint64 historyDay(const QDate &Date)
{
    static const qint64 zero = QDate(1899, 12, 30).toJulianDay();
    return Date.isValid() ? Date.toJulianDay() : zero;
}

// Compares whole days. With a previous finish of 31.12.2023, a start of 31.12.2023 gives 2,
// 01.01.2024 gives 1 and 09.01.2024 gives 0. Two empty dates are the same day 0 and so give 2.
qint32 periodState(const QDate &Start, const QDate &PrevFinish)
{
    const qint64 start = historyDay(Start);
    const qint64 finish = historyDay(PrevFinish);
    if (start <= finish)
        return 2;
    return start == finish + 1 ? 1 : 0;
}

// One period's term: the limit's term within the school year, else the
// stored term, else the year's first (by begin) or last (by end) term.
QString historyTermJoin(const char *Alias, const char *Limit, const char *Stored, bool First)
{
    // "nulls last" keeps undated terms behind the dated ones; in a descending order PostgreSQL
    // would otherwise put them first and an undated term would win.
    const QString order = First ? QStringLiteral("to_date(nullif(t.term_begin,''),'dd.mm.yyyy') nulls last")
                                : QStringLiteral("to_date(nullif(t.term_end,''),'dd.mm.yyyy') desc nulls last");
    // The limit 1 stops the join from multiplying history rows, and "on true" keeps a row whose
    // year has no terms. Without a limit its trmid is null, the first case branch does not hold
    // and the stored term ranks best. Only terms of the row's own school year are candidates, so a
    // limit or a stored term of another year cannot win.
    return QStringLiteral("left join lateral (select t.trmid, t.term_begin, t.term_end from terms t where t.year = sy.xp_key\r\n"
                          "  order by case when t.trmid = %2.trmid then 0 when t.trmid = h.%3 then 1 else 2 end, %4, t.trmid\r\n"
                          "  limit 1) %1 on true\r\n")
        .arg(QLatin1String(Alias), QLatin1String(Limit), QLatin1String(Stored), order);
}

// A limit's dates win over the term's one by one: a term of 01.09.2023 to 28.12.2023 with a limit
// that sets only the finish 15.12.2023 gives 01.09.2023 to 15.12.2023. Both aliases must already
// be joined in the query that takes these columns.
QString historyPeriodColumns(const char *Term, const char *Limit, const char *Suffix)
{
    // concat reads a null date as empty text, so a period with only a start is named
    // "01.09.2023-". The name is fully empty only when there is neither a term nor a limit.
    return QStringLiteral("coalesce(%2.period_start, to_date(nullif(%1.term_begin,''),'dd.mm.yyyy')) as start%3,\r\n"
                          "coalesce(%2.period_finish, to_date(nullif(%1.term_end,''),'dd.mm.yyyy')) as finish%3,\r\n"
                          "case when %1.trmid is null and %2.id is null then '' else\r\n"
                          "  concat(coalesce(to_char(%2.period_start,'dd.mm.yyyy'), %1.term_begin), '-',\r\n"
                          "         coalesce(to_char(%2.period_finish,'dd.mm.yyyy'), %1.term_end)) end as term_name%3")
        .arg(QLatin1String(Term), QLatin1String(Limit), QLatin1String(Suffix));
}


} // namespace

// With two terms in each year, the intake's second year holds terms 3 and 4, so the plan's terms
// numbered 3 and 4 are found there. A plan number that is not all digits becomes null and matches
// nothing; the case also keeps the cast from failing on it. An unset is_general counts as general.
// The period columns become part of the format string, so they must stay free of percent signs.
QString TxpGroupHistory::PlanPeriodsSQL(qint32 Gid, qint32 Syid, qint32 MilitaryProfession, qint32 SchoolYear)
{
    // The plan's term numbered n is the n-th term counted from the intake's
    // first school year on; a plan of the group comes before a general one.
    return xp::format(
        QStringLiteral("select t.trmid, coalesce(spt.trimid, 0) as trimid,\r\n") +
            historyPeriodColumns("t", "l", "") +
            QStringLiteral(
                "\r\nfrom (select sp.id from studyplans sp\r\n"
                "  join curriculum cl on cl.idcurriculum = sp.idcurriculum\r\n"
                "  join qualif_demands q on q.q_demand_id = cl.q_demand_id and q.mpid = %2:d\r\n"
                "  left join studyplan_groups spg on spg.studyplan_id = sp.id and spg.group_id = %0:d\r\n"
                "  where sp.syid = %1:d and sp.status = 1 and (spg.group_id is not null or coalesce(sp.is_general, true))\r\n"
                "  order by (spg.group_id is null), sp.id limit 1) p\r\n"
                "join studyplan_terms spt on spt.studyplan = p.id\r\n"
                "join termslist tl on tl.tlid = spt.tlid\r\n"
                "join (select tr.trmid, tr.year, tr.term_begin, tr.term_end, row_number() over (order by sy.begdate,\r\n"
                "        to_date(nullif(tr.term_begin,''),'dd.mm.yyyy'), tr.trmid) as n\r\n"
                "      from school_year fy join school_year sy on sy.begdate >= fy.begdate\r\n"
                "      join terms tr on tr.year = sy.xp_key\r\n"
                "      where fy.xp_key = (select min(school_year) from studyyears where syid = %1:d)) t\r\n"
                "  on t.year = %3:d and t.n = case when tl.\"number\" ~ '^[0-9]+$' then tl.\"number\"::integer end\r\n"
                "left join term_limits l on l.id = spt.trimid\r\n"
                "order by t.n\r\nlimit 2"),
        {qint64(Gid), qint64(Syid), qint64(MilitaryProfession), qint64(SchoolYear)});
}

// The order of the joins matters: the lateral terms refer to h, l1 and l2, so these come first.
// term1 and term2 are the terms those joins chose, which may differ from the stored trmid and
// trmid2, and a loaded row that is saved again stores the chosen ones. Load relies on the sort by
// begdate when it links each record to the one before it.
QString TxpGroupHistory::LoadSQL(qint32 Gid)
{
    return QStringLiteral("select h.school_year as school_year_id, sy.name as school_year, h.name, h.year, h.liter,\r\n"
                          "sy.begdate, sy.enddate, h.term_type_id, tt.term_type_name,\r\n"
                          "t1.trmid as term1, t2.trmid as term2, coalesce(h.trimid,0) as trim1, coalesce(h.trimid2,0) as trim2,\r\n") +
           historyPeriodColumns("t1", "l1", "1") + QStringLiteral(",\r\n") + historyPeriodColumns("t2", "l2", "2") +
           QStringLiteral("\r\nfrom group_history h\r\n"
                          "join school_year sy on sy.xp_key = h.school_year\r\n"
                          "left join term_types tt on tt.term_type_id = h.term_type_id\r\n"
                          "left join term_limits l1 on l1.id = h.trimid\r\n"
                          "left join term_limits l2 on l2.id = h.trimid2\r\n") +
           historyTermJoin("t1", "l1", "trmid", true) + historyTermJoin("t2", "l2", "trmid2", false) +
           xp::format(QStringLiteral("where h.gid = %d\r\norder by sy.begdate, sy.enddate, h.year"), {Gid});
}

QList<THistoryRowValues> TxpGroupHistory::Load(TxpDataModule &Dm, qint32 Gid)
{
    // Destroys the objects of the previous load, so every THistoryData pointer taken from it is
    // invalid from here on.
    HistoryItems.clear();
    QList<THistoryRowValues> rows;
    std::unique_ptr<TqdmQuery> q = Dm.CreateDataSetFromSQL(LoadSQL(Gid));
    THistoryData *prev = nullptr;
    // A null query ends in an empty list, the same result as a group without history.
    while (q && !q->Eof()) {
        THistoryData *d = Append(prev);
        d->SchoolYear = xp::fieldInt(*q, "school_year_id");
        d->BegDate = xp::fieldDate(*q, "begdate");
        d->EndDate = xp::fieldDate(*q, "enddate");
        d->Term1 = xp::fieldInt(*q, "term1");
        d->Term2 = xp::fieldInt(*q, "term2");
        d->Limit1 = xp::fieldInt(*q, "trim1");
        d->Limit2 = xp::fieldInt(*q, "trim2");
        d->Start1 = xp::fieldDate(*q, "start1");
        d->Finish1 = xp::fieldDate(*q, "finish1");
        d->Start2 = xp::fieldDate(*q, "start2");
        d->Finish2 = xp::fieldDate(*q, "finish2");
        THistoryRowValues row;
        // Borrowed from HistoryItems, so the returned rows are usable only until the next load.
        row.Data = d;
        row.SchoolYearName = q->FieldByName(QStringLiteral("school_year"))->AsVariant();
        row.Name = q->FieldByName(QStringLiteral("name"))->AsVariant();
        row.Year = q->FieldByName(QStringLiteral("year"))->AsVariant();
        row.Liter = q->FieldByName(QStringLiteral("liter"))->AsVariant();
        row.TermTypeId = q->FieldByName(QStringLiteral("term_type_id"))->AsVariant();
        row.TermTypeName = q->FieldByName(QStringLiteral("term_type_name"))->AsVariant();
        row.TermName1 = xp::fieldText(*q, "term_name1");
        row.TermName2 = xp::fieldText(*q, "term_name2");
        rows.append(row);
        prev = d;
        q->Next();
    }
    // A row's states need its own dates and the Finish2 of the row before it, so they are set once
    // all records are in.
    for (const THistoryRowValues &row : rows)
        UpdatePeriodStates(*row.Data);
    return rows;
}

// Without Prev the new row starts unlinked. Otherwise it goes right after Prev, also in the middle
// of the chain: with A linked to B, Append(A) gives A, new row, B. No states are computed here,
// because the new row has no dates yet.
THistoryData *TxpGroupHistory::Append(THistoryData *Prev)
{
    // The vector may move its pointers as it grows, but the objects themselves stay in place, so
    // the raw links between rows remain valid.
    HistoryItems.push_back(std::make_unique<THistoryData>());
    THistoryData *d = HistoryItems.back().get();
    if (Prev) {
        // The new row takes over Prev's old successor before Prev is pointed at it; the other way
        // round the rest of the chain would be lost.
        d->Next = Prev->Next;
        if (Prev->Next)
            Prev->Next->Prev = d;
        Prev->Next = d;
        d->Prev = Prev;
    }
    return d;
}

// Ties the two neighbours to each other. The row that followed now has another Prev, and its
// State1 still describes the old one until UpdatePeriodStates runs for it.
void TxpGroupHistory::Unlink(THistoryData &Row)
{
    if (Row.Prev)
        Row.Prev->Next = Row.Next;
    if (Row.Next)
        Row.Next->Prev = Row.Prev;
    // Cleared last, since both neighbours are reached through these links.
    Row.Prev = nullptr;
    Row.Next = nullptr;
}

// State1 sets the first period against the second period of the row before, State2 the row's
// second period against its first. Changing Finish2 of a row therefore also calls for an update of
// the next row.
void TxpGroupHistory::UpdatePeriodStates(THistoryData &Row)
{
    // The first row of the chain has nothing before it and counts as adjoining, not as a gap.
    Row.State1 = Row.Prev ? periodState(Row.Start1, Row.Prev->Finish2) : 1;
    Row.State2 = periodState(Row.Start2, Row.Finish1);
}

// The comparison follows the Prev links and not the order of the list, so the links must be right
// before the call. Null entries are skipped.
void TxpGroupHistory::UpdatePeriodStates(const QList<THistoryData *> &Rows)
{
    for (THistoryData *row : Rows)
        if (row)
            UpdatePeriodStates(*row);
}

namespace {

// The leading 0 keeps "in (...)" valid SQL when there are no keys: an empty list gives "0", the
// keys 5 and 7 give "0,5,7".
QString historyKeys(const QList<qint32> &Keys)
{
    QStringList keys{QStringLiteral("0")};
    for (qint32 k : Keys)
        keys << QString::number(k);
    return keys.join(u',');
}

} // namespace

// A programme of 3 years and 10 months gives 4, and so does one of exactly 4 years. An unset
// number of years makes the sum null, which the outer coalesce turns into 0; PlanNewRow then
// refuses any new row.
qint32 TxpGroupHistory::CourseLimit(TxpDataModule &Dm, qint32 MilitaryProfession)
{
    QVariant v;
    Dm.GetValueFromSQL(v, xp::format(QStringLiteral("select coalesce((select e.p_mastering_y + case when coalesce(e.p_mastering_m, 0) > 0"
                                                    " or coalesce(e.p_mastering_w, 0) > 0 then 1 else 0 end\r\n"
                                                    "from militaryprofession m join edu_direction e on e.edu_direct_id = "
                                                    "m.edu_direct_id where m.mpid = %d), 0)"),
                                     {MilitaryProfession}));
    return VarToIntDef(v, 0);
}

// Every check but the last returns at the first refusal. Callers must test Refusal before using
// the plan, since a refused one may already carry a school year and a course. Nothing is stored
// here.
THistoryRowPlan TxpGroupHistory::PlanNewRow(TxpDataModule &Dm, qint32 MilitaryProfession, qint32 RowCount,
                                            const THistoryData *Last, qint32 LastCourse, qint32 Syid, bool CourseChosen,
                                            qint32 ChosenCourse, const QList<qint32> &UsedSchoolYears)
{
    THistoryRowPlan plan;
    if (RowCount >= CourseLimit(Dm, MilitaryProfession)) {
        plan.Refusal = QStringLiteral("Достигнут лимит курсов по учебной программе!");
        return plan;
    }
    if (Last) {
        // Takes the earliest year that begins on or after the end of the last row's year: after a
        // year ending 31.08.2024, one from 01.09.2024 fits and one from 01.02.2024 does not. Of
        // two years with the same begin, the one that ends first is taken.
        std::unique_ptr<TqdmQuery> q = Dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("select y.xp_key, y.name from school_year y where y.begdate >= (select enddate from school_year "
                           "where xp_key = %d)\r\norder by y.begdate, y.enddate limit 1"),
            {Last->SchoolYear}));
        if (!q || q->Eof()) {
            plan.Refusal = QStringLiteral("Следующий учебный год не найден в справочнике учебных годов");
            return plan;
        }
        plan.SchoolYear = xp::fieldInt(*q, "xp_key");
        plan.Course = LastCourse + 1;
        QVariant found;
        // The course must be listed in educationyears: after course 4, a record numbered 5 has to
        // exist.
        Dm.GetValueFromSQL(found, xp::format(QStringLiteral("select count(*) from educationyears where number = %d"), {plan.Course}));
        if (VarToIntDef(found, 0) == 0) {
            plan.Refusal = xp::format(QStringLiteral("Курс %d не найден в справочнике курсов"), {plan.Course});
            return plan;
        }
    } else {
        if (Syid < 1) {
            plan.Refusal = QStringLiteral("Укажите год набора группы на вкладке \"Главная\"");
            return plan;
        }
        if (!CourseChosen) {
            plan.Refusal = QStringLiteral("Укажите курс набора группы на вкладке \"Главная\"");
            return plan;
        }
        // The intake's first year is the smallest school year key listed for it, not the earliest
        // date. An intake without school years gives 0 and is refused below.
        QVariant first;
        Dm.GetValueFromSQL(first, xp::format(QStringLiteral("SELECT coalesce((SELECT min(school_year) FROM studyyears WHERE syid = %d), 0)"),
                                             {Syid}));
        plan.SchoolYear = VarToIntDef(first, 0);
        if (plan.SchoolYear <= 0) {
            plan.SchoolYear = 0;
            plan.Refusal = QStringLiteral("Не найден учебный год для года набора группы");
            return plan;
        }
        plan.Course = ChosenCourse;
    }
    QVariant name;
    Dm.GetValueFromSQL(name, xp::format(QStringLiteral("select name from school_year where xp_key = %d"), {plan.SchoolYear}));
    plan.SchoolYearName = xp::varToStr(name);
    // Checked for both branches, and last because the text needs the year's name. The year, its
    // name and the course stay filled beside this refusal.
    if (UsedSchoolYears.contains(plan.SchoolYear))
        plan.Refusal = QStringLiteral("Запись за учебный год \"%1\" уже существует в истории").arg(plan.SchoolYearName);
    return plan;
}

// The position in the history is checked first, so a row that is not the last is refused without a
// query.
QString TxpGroupHistory::DeleteRefusal(TxpDataModule &Dm, qint32 Gid, bool IsLastRow, qint32 SchoolYear)
{
    if (!IsLastRow)
        return QStringLiteral("Удаление разрешено только для последней записи истории");
    // Lessons are looked up by the group's key, so a group without a positive one skips this
    // check.
    if (Gid > 0) {
        QVariant lessons;
        // A lesson counts by its main_gid when that is set and by its gid otherwise, so lessons of
        // another gid whose main_gid is this group block the delete too.
        Dm.GetValueFromSQL(lessons, xp::format(QStringLiteral("SELECT count(*) FROM vw_schedule ns WHERE COALESCE(ns.main_gid, ns.gid) = "
                                                              "%0:d AND ns.school_year = %1:d "),
                                               {Gid, SchoolYear}));
        if (VarToIntDef(lessons, 0) > 0)
            return QStringLiteral("Удаление запрещено: по данной записи истории уже имеется расписание учебной группы");
    }
    return QString();
}

// A used year holds the intake year when its key or its main equals it: with intake year 10, a row
// of year 12 whose main is 10 gives 0. The used years come from the caller, so rows not yet saved
// count as well. An intake without school years also gives 0.
qint32 TxpGroupHistory::MissingIntakeYear(TxpDataModule &Dm, qint32 Syid, const QList<qint32> &UsedSchoolYears)
{
    QVariant first;
    Dm.GetValueFromSQL(first, xp::format(QStringLiteral("SELECT coalesce((SELECT min(school_year) FROM studyyears WHERE syid = %d), 0)"),
                                         {Syid}));
    const qint32 year = VarToIntDef(first, 0);
    if (year <= 0)
        return 0;
    QVariant held;
    Dm.GetValueFromSQL(held, xp::format(QStringLiteral("select count(*) from school_year y where xp_key in (%s) and %d in (y.xp_key,y.main) "),
                                        {historyKeys(UsedSchoolYears), year}));
    return VarToIntDef(held, 0) > 0 ? 0 : year;
}

// The group's own rows are left out by gid, so keeping a name unchanged is no clash.
bool TxpGroupHistory::NameTakenInYear(TxpDataModule &Dm, qint32 SchoolYear, qint32 Gid, const QString &Name)
{
    QVariant n;
    Dm.GetValueFromSQL(n, xp::format(QStringLiteral("select count(*) from group_history where school_year=%d and gid<>%d and name=%s"),
                                     {SchoolYear, Gid, qdmDataSet::SqlStringLiteral(Name)}));
    return VarToIntDef(n, 0) > 0;
}

// The key is found by the year's name, the smallest one if several years share it. An unknown
// name, or the year that is already stored, returns before the calendars are read.
QString TxpGroupHistory::ApprovedCalendarsWarning(TxpDataModule &Dm, const QString &SchoolYearName, qint32 StoredKey)
{
    QVariant key;
    Dm.GetValueFromSQL(key, xp::format(QStringLiteral("select min(xp_key) from school_year where name = %s"),
                                       {qdmDataSet::SqlStringLiteral(SchoolYearName)}));
    const qint32 year = VarToIntDef(key, 0);
    if (year <= 0 || year == StoredKey)
        return QString();
    QVariant titles;
    // Any status but 0 counts as approved. string_agg gives null when no calendar matches, so an
    // empty list means there is nothing to warn about.
    Dm.GetValueFromSQL(titles, xp::format(QStringLiteral("select string_agg(c.title, ', ' order by c.title) from schedule_calendar c"
                                                         " join terms t on t.trmid = c.term_id where t.year = %d and c.status <> 0"),
                                          {year}));
    const QString list = xp::varToStr(titles);
    if (list.isEmpty())
        return QString();
    return QStringLiteral("Существуют утвержденные календари по ") + SchoolYearName + QStringLiteral(" году \r\n") + list;
}

// ViewSchoolYear must be a year without a main of its own; otherwise sm finds no row and the
// result is 0. With view year 10 and used years 12 and 13, both with main 10, the result is 12.
qint32 TxpGroupHistory::ViewYearRow(TxpDataModule &Dm, qint32 ViewSchoolYear, const QList<qint32> &UsedSchoolYears)
{
    QVariant v;
    Dm.GetValueFromSQL(v, xp::format(QStringLiteral("select coalesce((select min(sy.xp_key) from school_year sy  join school_year sm on "
                                                    "sm.main is null and sm.xp_key in (sy.main, sy.xp_key) where sm.xp_key=%d and "
                                                    "sy.xp_key in (%s)),0) "),
                                     {ViewSchoolYear, historyKeys(UsedSchoolYears)}));
    return VarToIntDef(v, 0);
}

// A key without a school_year record gives the text without a name instead of an error.
QString TxpGroupHistory::ViewYearLabel(TxpDataModule &Dm, qint32 SchoolYear)
{
    QStringList names;
    std::unique_ptr<TqdmQuery> q =
        Dm.CreateDataSetFromSQL(xp::format(QStringLiteral("select name from school_year where xp_key = %d"), {SchoolYear}));
    while (q && !q->Eof()) {
        names << xp::fieldText(*q, "name");
        q->Next();
    }
    return QStringLiteral("на ") + names.join(QStringLiteral("\r\n")) + QStringLiteral(" учебный год");
}

// Reads the stored rows, unlike MissingIntakeYear and ViewYearRow, so rows that exist only in the
// grid do not count.
bool TxpGroupHistory::GroupHoldsSchoolYear(TxpDataModule &Dm, qint32 Gid, qint32 SchoolYear)
{
    QVariant n;
    Dm.GetValueFromSQL(n, xp::format(QStringLiteral("select count(*) from group_history where gid = %0:d  and school_year in (select "
                                                    "xp_key from school_year where %1:d in (xp_key,main)); "),
                                     {Gid, SchoolYear}));
    return VarToIntDef(n, 0) > 0;
}

// The insert adds a row only where it is missing and the update then sets the same columns, so new
// and stored rows take one path and a repeated run ends in the same state. If two rows share a
// school year, the later one wins. term_type_id is not among the written columns, so a stored row
// keeps its value.
QStringList TxpGroupHistory::WriteStatements(qint32 Gid, const QList<THistoryWriteRow> &Rows)
{
    // The 0 keeps the "not in" list valid when no row is kept; the delete then clears the group's
    // history.
    QStringList kept{QStringLiteral("0")};
    QStringList perRow;
    for (const THistoryWriteRow &row : Rows) {
        // A row skipped here is also absent from the kept keys, so nothing of it is written.
        if (!row.Data || row.Data->SchoolYear <= 0)
            continue;
        const THistoryData &d = *row.Data;
        kept << QString::number(d.SchoolYear);
        const QString name = qdmDataSet::SqlStringLiteral(xp::varToStr(row.Name));
        const QString liter = qdmDataSet::SqlStringLiteral(xp::varToStr(row.Liter));
        // An empty or non-numeric course cell is stored as 0.
        const int year = VarToIntDef(row.Year, 0);
        perRow << xp::format(QStringLiteral("insert into group_history (gid, school_year, name, year, liter, trmid, trmid2, "
                                            "trimid, trimid2)\r\nselect %0:d, %1:d, %2:s, %3:d, %4:s, %5:d, %6:d, %7:d, %8:d\r\n"
                                            "where not exists (select 1 from group_history where gid=%0:d and school_year=%1:d)"),
                             {Gid, d.SchoolYear, name, year, liter, d.Term1, d.Term2, d.Limit1, d.Limit2});
        perRow << xp::format(QStringLiteral("update group_history set name=%2:s, year=%3:d, liter=%4:s, trmid=%5:d, "
                                            "trmid2=%6:d, trimid=%7:d, trimid2=%8:d\r\nwhere gid=%0:d and school_year=%1:d"),
                             {Gid, d.SchoolYear, name, year, liter, d.Term1, d.Term2, d.Limit1, d.Limit2});
    }
    // The kept keys are complete only after the loop, so the delete is built last although it runs
    // first.
    QStringList statements{xp::format(QStringLiteral("delete from group_history where gid=%0:d and school_year not in (%1:s); \r\n"),
                                      {Gid, kept.join(u',')})};
    statements << perRow;
    return statements;
}

// Returns normally only when the batch ran without an exception. Otherwise the caller gets one
// Exception whose text puts the cause between a fixed heading and the note that nothing was saved.
void TxpGroupHistory::Write(TxpDataModule &Dm, qint32 Gid, const QList<THistoryWriteRow> &Rows)
{
    static const TxpTransaction::Texts texts{QStringLiteral("start transaction;\r\n"), QStringLiteral("commit;"),
                                             QStringLiteral("rollback;")};
    QString message;
    try {
        TxpTransaction::RunBatch(Dm, WriteStatements(Gid, Rows), texts);
        return;
    } catch (const Exception &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    }
    throw Exception(QStringLiteral("Ошибка при переходе на новый учебный год:\r\n") + message + QStringLiteral("\r\n") +
                    QStringLiteral("Сохранение не выполнено."));
}
