/*
 * Builds the SQL that lists a group's members and records their movements between groups, and
 * picks the school year a movement belongs to. ActionYears collects candidate years around a date
 * and ChooseYear takes one of them by status type; TargetGroupsSQL and OrderPickerSQL list the
 * groups and orders to choose from. The methods that build inserts only return text and run
 * nothing. Each such text ends with a semicolon and a line break, so a caller can join several
 * into one batch.
 */
#include "xpGroupMembers.h"

#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QStringList>

// An empty list becomes "0", because "in ()" is not valid SQL; the keys 5 and 7 give "5,7".
QString TxpGroupMembers::KeyList(const QList<qint32> &Keys)
{
    QStringList keys;
    for (qint32 k : Keys)
        keys << QString::number(k);
    return keys.isEmpty() ? QStringLiteral("0") : keys.join(u',');
}

// The condition on gn.gid drops people without a matching groupuser row, so the left joins act as
// inner ones here. The column named year holds a date, the newest movement within Cid. The status
// in result comes from movements with cid -1 whatever Cid is, and on equal dates the higher status
// key wins.
QString TxpGroupMembers::LoadSQL(qint32 Gid, qint32 Cid)
{
    return xp::format(
        QStringLiteral("select p.mid, concat(p.lastname, ' ', p.firstname, ' ', p.patronymic) as student, gn.name as class,\r\n"
                       "(select max(t.xp_date) from groupuser_transfer t where t.mid = p.mid and t.cid = %1:d) as year,\r\n"
                       "coalesce((select s.name from groupuser_transfer t join xp_status s on s.xp_key = t.xp_status\r\n"
                       "  where t.mid = p.mid and t.cid = -1 order by t.xp_date desc, t.xp_status desc limit 1), '') as result,\r\n"
                       "xp_fget_student_groupname(p.mid) as \"RealClass\"\r\n"
                       "from people p\r\n"
                       "left join groupuser gu on gu.mid = p.mid and gu.cid = %1:d\r\n"
                       "left join groupname gn on gn.gid = gu.gid\r\n"
                       "where gn.gid = %0:d\r\n"
                       "order by 2, 1"),
        {Gid, Cid});
}

// y and y0 contain the date in the whole year and in its study range; y1 and y3 have already
// begun, y2 and y4 have not yet ended. Take a year from 01.09.2023 to 31.08.2024 with terms until
// 30.06.2024, followed by a like one. For 15.07.2024, y, y1, y3 and y4 are the first year, y2 is
// the next one and y0 is 0. A year without dated terms uses its own begin and end as its study
// range.
TActionYears TxpGroupMembers::ActionYears(TxpDataModule &Dm, qint32 Gid, const QDate &Date)
{
    const QString d = SqlDateLiteral(Date);
    // a year's study range: its terms, each by the limit this group's row of
    // that year names for it, else by the term's own dates
    const QString sql = xp::format(
        QStringLiteral("with r as (select y.xp_key, y.begdate, y.enddate,\r\n"
                       "  coalesce(min(coalesce(l.period_start, to_date(nullif(t.term_begin,''),'dd.mm.yyyy'))), y.begdate) as s,\r\n"
                       "  coalesce(max(coalesce(l.period_finish, to_date(nullif(t.term_end,''),'dd.mm.yyyy'))), y.enddate) as f\r\n"
                       "  from school_year y\r\n"
                       "  left join terms t on t.year = y.xp_key\r\n"
                       "  left join group_history h on h.gid = %0:d and h.school_year = y.xp_key\r\n"
                       "  left join term_limits l on l.trmid = t.trmid and l.id in (h.trimid, h.trimid2)\r\n"
                       "  group by y.xp_key, y.begdate, y.enddate)\r\n"
                       "select coalesce((select xp_key from r where %1:s between begdate and enddate order by xp_key limit 1), 0) as y,\r\n"
                       " coalesce((select xp_key from r where %1:s between s and f order by xp_key limit 1), 0) as y0,\r\n"
                       " coalesce((select xp_key from r where s <= %1:s order by s desc, xp_key limit 1), 0) as y1,\r\n"
                       " coalesce((select xp_key from r where f >= %1:s order by f, xp_key limit 1), 0) as y2,\r\n"
                       " coalesce((select xp_key from r where begdate <= %1:s order by begdate desc, xp_key limit 1), 0) as y3,\r\n"
                       " coalesce((select xp_key from r where enddate >= %1:s order by enddate, xp_key limit 1), 0) as y4"),
        {Gid, d});
    TActionYears years;
    std::unique_ptr<TqdmQuery> q = Dm.CreateDataSetFromSQL(sql);
    if (q && !q->Eof()) {
        years.y = xp::fieldInt(*q, "y");
        years.y0 = xp::fieldInt(*q, "y0");
        years.y1 = xp::fieldInt(*q, "y1");
        years.y2 = xp::fieldInt(*q, "y2");
        years.y3 = xp::fieldInt(*q, "y3");
        years.y4 = xp::fieldInt(*q, "y4");
    }
    return years;
}

// The first candidate goes by the study range and the second by the whole year's dates, or by y
// for type 4. For 15.07.2024 in the example at ActionYears, types 1 and 2 give the year just
// studied, type 3 the next one, and type 4 finds no y0 and takes y. An unknown type gives 0, no
// year.
qint32 TxpGroupMembers::ChooseYear(const TActionYears &Years, qint32 StatusTypeId)
{
    switch (StatusTypeId) {
    case 0: return Years.y;
    case 1:
    case 2: return FirstPositive({Years.y1, Years.y3});
    case 3: return FirstPositive({Years.y2, Years.y4});
    case 4: return FirstPositive({Years.y0, Years.y});
    default: return 0;
    }
}

// The following year is the earliest that begins on or after the end of Year, and only that one is
// tested: a history row for a still later year does not count. An unknown Year makes the
// comparison null, so the answer is false.
bool TxpGroupMembers::HasFollowingYearRow(TxpDataModule &Dm, qint32 Gid, qint32 Year)
{
    QVariant n;
    Dm.GetValueFromSQL(n, xp::format(QStringLiteral("select count(*) from group_history h where h.gid = %0:d and h.school_year = "
                                                    "(select y.xp_key from school_year y where y.begdate >= (select enddate from "
                                                    "school_year where xp_key = %1:d) order by y.begdate, y.xp_key limit 1)"),
                                     {Gid, Year}));
    return VarToIntDef(n, 0) > 0;
}

// The result goes straight into an "in (...)" list, so it must never be empty. TargetGroupsSQL
// reads an unset group level as 0, so an unknown owner level finds just the groups without a
// level.
QString TxpGroupMembers::LevelsFor(qint32 OwnerLevel)
{
    switch (OwnerLevel) {
    case 1: return QStringLiteral("1");
    case 2: return QStringLiteral("2,3");
    case 3: return QStringLiteral("2,3,4");
    case 4: return QStringLiteral("3,4");
    default: return QStringLiteral("0");
    }
}

// A group is offered only if its history has a row for exactly this school year and its graduation
// year is unset or 0. Without a chosen year the key becomes -1, both in the history test and in
// the group's name.
QString TxpGroupMembers::TargetGroupsSQL(qint32 SchoolYear, qint32 OwnerLevel)
{
    return xp::format(QStringLiteral("select g.gid, xp_fget_group_fullname(g.gid, %0:d) as name from groupname g\r\n"
                                     "where g.cid = -1 and coalesce(g.yeargraduation, 0) = 0\r\n"
                                     "  and exists (select 1 from group_history h where h.gid = g.gid and h.school_year = %0:d)\r\n"
                                     "  and coalesce(g.ideducationlevel, 0) in (%1:s)\r\n"
                                     "order by 2, 1"),
                      {SchoolYear > 0 ? SchoolYear : -1, LevelsFor(OwnerLevel)});
}

// Several statuses share one kind of order. A status not listed gives an empty text, so callers
// need to handle the case without a kind. OrderPickerSQL takes a number, not this text.
QString TxpGroupMembers::OrderSubTypeName(qint32 StatusKey)
{
    switch (StatusKey) {
    case 1:
    case 12: return QStringLiteral("о переводе на следующий курс");
    case 2:
    case 3: return QStringLiteral("о переводе в другую группу");
    case 4: return QStringLiteral("о выпуске");
    case 5:
    case 6:
    case 8: return QStringLiteral("об отчислении");
    case 7:
    case 9:
    case 11:
    case 13: return QStringLiteral("о приеме");
    default: return QString();
    }
}

// Both ends of the range count: for 15.07.2024, orders from 15.04.2024 to 15.07.2024 are listed,
// and later ones are not. An order without a target gets the general label. The quoted aliases are
// Russian column names, so changing them changes the names of the result's fields.
QString TxpGroupMembers::OrderPickerSQL(qint32 OrderSubType, const QDate &Date)
{
    const QString d = SqlDateLiteral(Date);
    return xp::format(
        QStringLiteral("select o.idorder, o.ordernum as \"№ приказа\", o.orderdate as \"дата приказа\", o.nir_name as \"Название "
                       "приказа\",\r\n"
                       "coalesce(xp_get_order_target(o.idorder), 'Общеакадемический') as \"Подразделения\"\r\n"
                       "from orders o\r\n"
                       "where o.order_type_id = 3 and o.doc_type = 'O' and o.order_sub_type = %0:d\r\n"
                       "  and o.orderdate between (%1:s::date - interval '3 months')::date and %1:s::date\r\n"
                       "order by o.orderdate desc, o.idorder desc"),
        {OrderSubType, d});
}

// The coalesce stands outside the inner select, so an unknown group gives one row with an empty
// text instead of no row.
QString TxpGroupMembers::GroupTextSQL(qint32 Gid, qint32 SchoolYear)
{
    return QStringLiteral("select coalesce((select xp_fget_group_name(g.gid,") + QString::number(SchoolYear) +
           QStringLiteral(") as name from groupname g where gid = ") + QString::number(Gid) + QStringLiteral("), '') as F");
}

// One statement with a row per learner; all other values are the same for each. Rows.Mids must not
// be empty, since "values" needs at least one row. GroupFromText and GroupToText are put in as
// they are and must already be complete SQL expressions, while Prikaz is quoted here.
QString TxpGroupMembers::InsertSQL(const TMovementRows &Rows)
{
    QStringList values;
    for (qint32 mid : Rows.Mids)
        values << xp::format(QStringLiteral("(%d, %d, %s, %d, %s, %s, %d, %s, %d, %d, now(), %d, %d)"),
                             {mid, Rows.GroupFrom, Rows.GroupFromText, Rows.GroupTo, Rows.GroupToText,
                              SqlDateLiteral(Rows.Date), Rows.Status, SqlStringLiteral(Rows.Prikaz), Rows.Cid, Rows.Who,
                              Rows.OrderId, Rows.TransferYear});
    return QStringLiteral("insert into groupuser_transfer (mid, group_from, group_from_text, group_to, group_to_text, xp_date, "
                          "xp_status, prikaz, cid, who, \"when\", order_id, transfer_year) values\r\n") +
           values.join(QStringLiteral(",\r\n")) + QStringLiteral(";\r\n");
}

// Writes an exit, a movement to group 0, for every membership of these learners in groups whose
// owner is Gid; memberships with cid -1 are left out. The temporary table fixes the list of
// memberships before the first insert. It lives as long as the session, so the leading drop clears
// a leftover that would make the create fail. An empty list of learners writes nothing for real
// keys.
QString TxpGroupMembers::SubgroupExitsSQL(const QList<qint32> &Mids, qint32 Gid, const QDate &Date, qint32 Who)
{
    return xp::format(
        QStringLiteral("drop table if exists temp_groupuser_transfer;\r\n"
                       "create temp table temp_groupuser_transfer as\r\n"
                       "  select gu.mid, gu.gid, gu.cid from groupuser gu join groupname g on g.gid = gu.gid\r\n"
                       "  where gu.mid in (%0:s) and gu.cid <> -1 and g.owner_gid = %1:d;\r\n"
                       "insert into groupuser_transfer (mid, group_from, group_to, xp_date, xp_status, prikaz, cid, who, \"when\", "
                       "order_id)\r\n"
                       "  select t.mid, t.gid, 0, %2:s, 0, '', t.cid, %3:d, now(), 0 from temp_groupuser_transfer t;\r\n"
                       "drop table if exists temp_groupuser_transfer;\r\n"),
        {KeyList(Mids), Gid, SqlDateLiteral(Date), Who});
}

// Same steps as SubgroupExitsSQL, but for xp_group_structure and without a group filter: the
// learners leave every xp_group they are in.
QString TxpGroupMembers::SecondGroupingExitsSQL(const QList<qint32> &Mids, const QDate &Date)
{
    return xp::format(QStringLiteral("drop table if exists tempt2;\r\n"
                                     "create temp table tempt2 as\r\n"
                                     "  select s.mid, s.xp_group from xp_group_structure s where s.mid in (%0:s);\r\n"
                                     "insert into xp_group_transfer (mid, xp_group_from, xp_group_to, xp_date)\r\n"
                                     "  select t.mid, t.xp_group, 0, %1:s from tempt2 t;\r\n"
                                     "drop table if exists tempt2;\r\n"),
                      {KeyList(Mids), SqlDateLiteral(Date)});
}

// The same reason and group are stored for each learner. Mids must hold at least one key for the
// values list to be valid.
QString TxpGroupMembers::DismissedSQL(const QList<qint32> &Mids, const QString &Reason, qint32 Gid)
{
    QStringList values;
    for (qint32 mid : Mids)
        values << xp::format(QStringLiteral("(%d, %s, %d)"), {mid, SqlStringLiteral(Reason), Gid});
    return QStringLiteral("insert into dismissed_people (mid, name, gid) values ") + values.join(QStringLiteral(", ")) +
           QStringLiteral(";\r\n");
}

// Enters the learners into Gid from group 0. The delete has to come first: it removes movements of
// the same Cid from Date on, and after the insert it would take the new rows too. For 01.10.2024,
// movements of 01.10.2024 and 05.11.2024 go, while one of 10.09.2024 stays. Mids must not be
// empty, as the insert needs at least one row.
QString TxpGroupMembers::SubgroupEnrolSQL(const QList<qint32> &Mids, qint32 Gid, qint32 Cid, const QDate &Date, qint32 Who)
{
    QStringList values;
    for (qint32 mid : Mids)
        values << xp::format(QStringLiteral("(%d, 0, %d, %s, 0, '', %d, %d, now())"), {mid, Gid, SqlDateLiteral(Date), Cid, Who});
    return xp::format(QStringLiteral("delete from groupuser_transfer where mid in (%0:s) and cid = %1:d and xp_date >= %2:s;\r\n"),
                      {KeyList(Mids), Cid, SqlDateLiteral(Date)}) +
           QStringLiteral("insert into groupuser_transfer (mid, group_from, group_to, xp_date, xp_status, prikaz, cid, who, "
                          "\"when\") values\r\n") +
           values.join(QStringLiteral(",\r\n")) + QStringLiteral(";\r\n");
}
