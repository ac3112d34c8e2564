/*
 * Keeps the query texts as inline constants, so the sources that include them share one object for
 * each. Some are whole statements, others are fragments that start or end with a blank or line
 * break so that they can be joined. The schema queries also depend on order: SchemaTables makes
 * the temporary table that DBTablesList and DBTablesNewCount read, on the same connection.
 */
#pragma once

#include "UnreadAnnouncementsSql.h"

#include <QString>

// The fixed SQL texts of the main window and its commands; placeholders are
// filled with xp::format.
namespace xp::mainsql {

// An empty short name is turned into null by nullif, so the full name takes its place.
inline const QString MainPosition = QStringLiteral("select ifnull(nullif(p.shortname,''),p.name) as pos from vw_staff s join positions p on p.pid=s.positionid where s.is_main and s.mid=%d limit 1 ");
// FormShow compares the value with "1"; another value or no row hides the item.
inline const QString ControlPlanManager = QStringLiteral("SELECT value::bytea FROM options where name = 'control_plan_manager' ");
// What the notice counts and its link lists: the one condition of the announcements list.
inline const QString &CountUnreadAnnouncements = xp::announcements::CountUnread();
// Each chat stores two marks, one for each side, and IF picks the one of the user's side. Messages
// with a greater id count as new: with mark 40 and messages 38, 41 and 42 the chat gives 2. Chats
// hidden by the user are left out. Without chats SUM is null, which intFromSql turns into 0.
inline const QString CountUnreadMessages = QStringLiteral("SELECT \r\n    SUM(CountNew) AS CountNew \r\nFROM ( \r\n    SELECT \r\n        IF(%0:d = mc.from , mc.from_last_viewed, mc.to_last_viewed) LastViewed, \r\n        (SELECT COUNT(mm.id) FROM messages_messages mm \r\n         WHERE mm.chat = mc.id AND mm.id > IF(%0:d= mc.from , mc.from_last_viewed, mc.to_last_viewed)) CountNew \r\n    FROM messages_chats mc \r\n    WHERE \r\n    ((mc.from = %0:d) OR (mc.to = %0:d)) AND \r\n    IF(mc.from = %0:d, mc.from_hide, mc.to_hide) = 0 \r\n    ORDER BY updated DESC) t; ");
// lAnnouncementInfoClick reads the columns ids, min_date and cnt from the result, so these names
// must stay.
inline const QString &UnreadAnnouncementList = xp::announcements::ListUnread();
// The text ends open; the caller appends the mid as a number.
inline const QString OwnPersonalFile = QStringLiteral("select coalesce(xp_pf_id, 0) from xp_Personal_File where mid = ");
// The outer COALESCE gives one row with an empty text even when the option's row is absent.
inline const QString PortalUrl = QStringLiteral("SELECT COALESCE((select value::bytea from options where name = 'portal_url'), '') as value");
inline const QString LibraryUrl = QStringLiteral("SELECT COALESCE((select value::bytea from options where name = 'library_url'), '') as value");
// The subquery takes the status of the latest transfer. A person without transfers gets ' '
// instead of null, because null NOT IN (...) is not true and would drop the row.
inline const QString RecordCardFiles = QStringLiteral("SELECT PF.xp_pf_id,\r\n\txp_f_get_mid_fio(PF.mid, 0) AS \"Курсант (слушатель)\",\r\n\tg.year as \"Курс\",\r\n\tg.name as \"Группа\"\r\nFROM xp_personal_file PF\r\nINNER JOIN students S ON S.mid = PF.mid\r\nINNER JOIN groupuser gu ON gu.mid=PF.mid AND gu.cid=-1\r\nINNER JOIN groupname g ON g.gid=gu.gid AND g.cid=-1 AND xp_is_main_group(g.owner_gid)\r\nWHERE coalesce((SELECT st.\"Type\"\r\n\t\tFROM groupuser_transfer gut\r\n\t\tLEFT OUTER JOIN xp_status st ON st.xp_key = gut.xp_status\r\n\t\tWHERE gut.cid = -1 AND gut.mid = PF.MID\r\n\t\tORDER BY xp_date DESC\r\n\t\tLIMIT 1), ' ')\r\n\tNOT IN ('Отчисление', 'Выпуск', 'Архивная запись')\r\nORDER BY 2;");
// The list put in for %s must hold at least one id, as IN () is a syntax error.
inline const QString RecordCardNames = QStringLiteral("SELECT mid, xp_f_get_mid_fio(mid, 0) FROM xp_personal_file WHERE xp_pf_id IN (%s) ");
inline const QString TeacherLoadCathedraFilter = QStringLiteral(" and cs.idcathedra in (select cid from cathedra_personnel where mid=%d) \r\n");
// "where true" lets further conditions be appended with "and". The distributed hours add up the
// five kinds: study 100 and science 50 give 150, while a sum of 0 becomes null and shows as blank.
// A missing status counts as a draft.
inline const QString TeacherLoadList = QStringLiteral("select b.id, sy.name as \"Уч. год\",cs.cathedra as \"Кафедра\", \r\n(select sum(total) from teacher_budget where budget=b.id) as \"Бюджет времени\", (select nullif(sum(coalesce(study,0)+coalesce(methodical,0)+coalesce(science,0)+coalesce(tutor,0)+coalesce(other,0)),0) from teacher_budget where budget=b.id) as \"Распределено\", \r\ncase coalesce(b.status,0) when 0 then 'проект' when 1 then concat_ws(' ','утвержден',to_char(b.confirm_date,'dd.mm.yyyy')) when 2 then 'архивный' end as \"Статус\" \r\nfrom budget_cathedra b \r\n join cathedras cs on cs.idcathedra=b.cathedra  join school_year sy on sy.xp_key=b.school_year \r\nwhere true ");
// The temporary table lives as long as the session, so the drop in front allows the text to be run
// again.
inline const QString SchemaTables = QStringLiteral("drop table if exists tmp_schema_tables;\r\ncreate temporary table tmp_schema_tables as\r\nselect TABLE_NAME\r\nfrom INFORMATION_SCHEMA.TABLES\r\nwhere table_schema = current_schema\r\nand table_catalog = current_database()");
// The left join keeps described tables that the schema lacks and marks them in the name. The list
// of excluded tables is repeated in DBTablesNewCount and must be changed in both.
inline const QString DBTablesList = QStringLiteral("select d.dataset_id,\r\n\tcase when t.TABLE_NAME is null then concat(d.DSName, ' (отсутствует в БД)') else d.DSName end \"Таблица\",\r\n\td.DSTranslate \"Наименование\", d.DSDescript \"Описание\"\r\nfrom qdm_datasets d\r\nleft join tmp_schema_tables t on (d.DSName = t.TABLE_NAME)\r\nwhere d.DSType = 't'\r\n\tand d.DSName not in ('qdm_datasets', 'qdm_fields', 'xp_log', 'xp_log_fields', 'xp_log_settings')");
inline const QString DBTablesDescribedOnly = QStringLiteral("\tand trim(coalesce(d.DSTranslate, '')) <> '' and trim(coalesce(d.DSDescript, '')) <> ''");
inline const QString DBTablesNewCount = QStringLiteral("select count(*)\r\nfrom tmp_schema_tables t\r\nwhere not exists(select 1 from qdm_datasets d where d.DSName = t.TABLE_NAME)\r\nand t.TABLE_NAME not in ('qdm_datasets', 'qdm_fields', 'xp_log', 'xp_log_fields', 'xp_log_settings')");
// Zero means that there is no such record yet; InfoRecordInsertHistory creates one under the same
// cid and returns its key.
inline const QString InfoRecordKeyHistory = QStringLiteral("SELECT COALESCE((SELECT min(postid) from posts3 WHERE cid=-10),0)");
inline const QString InfoRecordInsertHistory = QStringLiteral("INSERT INTO posts3(cid,posted,mid,name) values (-10,NOW(),%d,'Историческая справка') returning postid; ");
inline const QString InfoRecordInsertArticle = QStringLiteral("INSERT INTO posts3(cid,posted,mid,name) values (-20,NOW(),%d,'Информационная статья') returning postid; ");
inline const QString EventToolsPictures = QStringLiteral("select typename,alias,bmp from eventtools where bmp is not null");

} // namespace xp::mainsql
namespace xp::mainsql {

inline const QString MidFio = QStringLiteral("select xp_f_get_mid_fio(%d, 1) as f");
// Unlike PortalUrl it returns no row for an absent option; TestButtonClick treats the resulting
// empty text as not configured.
inline const QString TestUrl = QStringLiteral("select value::bytea from options where name = 'test_url'");
inline const QString IsUrl = QStringLiteral("select value from options where name ='is_url'");
// The gap takes the session's database name: "campus" gives wxe/api/v1.0/campus/token.
inline const QString TokenPath = QStringLiteral("wxe/api/v1.0/%s/token");
inline const QString InfoRecordKeyArticle = QStringLiteral("SELECT COALESCE((SELECT min(postid) from posts3 WHERE cid=-20),0)");
inline const QString FillReportCard = QStringLiteral("SELECT xp_fill_report_card(%s, %s)");
inline const QString TeacherLoadOrder = QStringLiteral("order by sy.begdate desc, cs.cathedra ");
// The explicit cast cuts a longer title to 150 characters without an error.
inline const QString CompetenceCategoryField = QStringLiteral("title::varchar(150) AS \"Категория\"");
inline const QString CompetenceCategoryUsage = QStringLiteral("SELECT category FROM competence_codes WHERE category = %s");

} // namespace xp::mainsql
