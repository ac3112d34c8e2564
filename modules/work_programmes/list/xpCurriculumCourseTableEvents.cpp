/*
 * Decides whether a work programme may be deleted, builds the SQL and the file list for that
 * delete, and chooses the column values of a copied programme. A delete passes through CanDelete,
 * then DeleteSQLAfter, which fills PendingFileRemovals, and then AfterDelete, which empties that
 * list; the order matters because the file folders are found through rows that the delete removes.
 * Queries that yield one value go through courseRulesText, where an empty string means that
 * nothing was found. The registration at the end also covers the practice programme rules.
 */
#include "xpCurriculumCourseTableEvents.h"

#include "Format.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "VarUtils.h"
#include "Exception.h"
#include "messagesGUIunit.h"
#include "xpMessageUnit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QDate>

namespace {

const char *const CourseRulesGroup = "Справочники";
const char *const CourseRulesSection = "Рабочие программы дисциплин (модулей)";
const char *const CourseRulesAdmin = "Рабочие программы дисциплин (модулей). Администратор";

// A curriculum detail of the programme whose discipline the user is tied
// to: by a cathedra, as a teacher, or in the timetable of the school year.
const char *const CourseOwnershipSQL =
    "SELECT count(*) FROM curriculum_course cc \r\n"
    "JOIN curriculum_detail cd ON cd.id_curr_detail = ANY(cc.id_curr_detail || cc.id_curr_details) \r\n"
    "WHERE cc.id_curriculum_course = %0:d AND ( \r\n"
    "  EXISTS (SELECT 1 FROM course2cathedra c2c JOIN cathedra_personnel cp ON cp.cid = c2c.cathedraid \r\n"
    "    WHERE c2c.cid = cd.cid AND cp.mid = %1:d) \r\n"
    "  OR EXISTS (SELECT 1 FROM teachers t WHERE t.cid = cd.cid AND t.mid = %1:d) \r\n"
    "  OR EXISTS (SELECT 1 FROM term_weeks tw JOIN terms tr ON tr.trmid = tw.trmid \r\n"
    "    JOIN qdm_weeks w ON w.week_id = tw.week_id \r\n"
    "    JOIN qdm_schedule s ON s.sh_var_id = coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id) \r\n"
    "    WHERE s.cid = cd.cid AND %1:d = ANY(s.teacher_mid) AND tr.year = xp_fget_cur_school_year(Now())))";
const char *const CoursePlansSQL = "select string_agg(name,', ') from  course_tema_plan where id_curriculum_course = %d ";
// concat treats a null as empty text, so a plan without a school year still appears, as "Title
// ()". Joining with || would turn the whole label null, string_agg would skip it, and CanDelete
// would not see the plan.
const char *const CourseCtpSQL =
    "select string_agg(concat(p.title, ' (', sy.name, ')'), ', ') from complex_thematic_planning p \r\n"
    "left join school_year sy on sy.xp_key = p.id_school_year where p.id_curriculum_course = %d";
// The distinct is needed because a stream is linked through its groups: a programme used by three
// groups of one stream would otherwise list that stream three times.
const char *const CourseStreamSQL =
    "select string_agg(concat(s.title, ' (', sy.name, ')'), ', ') from (select distinct st.id_ctps, st.title, st.id_term \r\n"
    "  from complex_thematic_planning_stream st join complex_thematic_planning_stream_groups g on g.id_ctps = st.id_ctps \r\n"
    "  where g.id_curriculum_course = %d) s \r\n"
    "left join terms tr on tr.trmid = s.id_term left join school_year sy on sy.xp_key = tr.year";

// Each name is put into a DELETE that filters on id_curriculum_course, so a table added here must
// have that column.
const char *const CourseChildTables[] = {
    "curriculum_course_before",      "curriculum_course_books",    "curriculum_course_competences",
    "curriculum_course_control",     "curriculum_course_equipment", "curriculum_course_homework_details",
    "curriculum_course_indicators",  "curriculum_course_questions", "curriculum_course_rooms",
};
// DeleteOrphans compares id_curriculum_course of each of these tables with the existing
// programmes, so the column is required here too.
const char *const CourseOrphanTables[] = {
    "curriculum_course_attestation_questions", "curriculum_course_attestation_tasks", "curriculum_course_before",
    "curriculum_course_books",                 "curriculum_course_competences",       "curriculum_course_control",
    "curriculum_course_details",               "curriculum_course_equipment",         "curriculum_course_homework_details",
    "curriculum_course_indicators",            "curriculum_course_questions",         "curriculum_course_rooms",
};

// The text starts empty, and callers rely on that: toInt turns an empty answer into 0, and isEmpty
// reads it as no dependents.
QString courseRulesText(const QString &Sql)
{
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    return text;
}

QString courseAccess(const char *Object)
{
    return GetAccess(QString::fromUtf8(CourseRulesGroup), QString::fromUtf8(Object));
}

} // namespace

QString TxpTableEvents_curriculum_course::GetKeyField() const
{
    return QStringLiteral("id_curriculum_course");
}

// Makes two checks in turn: the user's tie to the discipline, then the plans that still use the
// programme. The first obstacle shows its own warning and returns false, so a user sees one
// message per attempt.
bool TxpTableEvents_curriculum_course::CanDelete(int Id)
{
    const QString title = courseRulesText(
        QStringLiteral("select title from curriculum_course where id_curriculum_course = ") + QString::number(Id));
    // The ownership query runs only for this exact pair of rights, full on the section and read on
    // the administrator entry. With any other pair the method goes straight to the dependent
    // plans.
    if (courseAccess(CourseRulesSection) == QStringLiteral("Полный") && courseAccess(CourseRulesAdmin) == QStringLiteral("Чтение")) {
        TxpUserInfo *user = xpApp().GetUserInfo();
        // Without user info the id is 0, and the ownership query is then asked for person 0.
        const qint32 mid = user ? user->Mid : 0;
        if (courseRulesText(xp::format(QString::fromUtf8(CourseOwnershipSQL), {qint32(Id), mid})).toInt() == 0) {
            ShowWarning(QStringLiteral("Нет доступа к данной учебной программе."));
            return false;
        }
    }
    const struct
    {
        const char *Query;
        const char *Message;
    } uses[] = {
        {CoursePlansSQL, "Нельзя удалить учебную программу %s. Существуют тематические планы занятий: "},
        {CourseCtpSQL, "Нельзя удалить учебную программу %s. Существуют КТП: "},
        {CourseStreamSQL, "Нельзя удалить учебную программу %s. Существуют КТП потока: "},
    };
    // Each query returns the names joined by commas, or an empty text when there are none. With
    // two thematic plans "A" and "B" the warning ends in "A, B" on its own line, and the later
    // queries are not run.
    for (const auto &u : uses) {
        const QString list = courseRulesText(xp::format(QString::fromUtf8(u.Query), {qint32(Id)}));
        if (!list.isEmpty()) {
            ShowWarning(xp::format(QString::fromUtf8(u.Message), {title}) + QStringLiteral("\r\n") + list);
            return false;
        }
    }
    return true;
}

QString TxpTableEvents_curriculum_course::DeleteSQLAfter(int Id)
{
    // The homework detail ids are read now because curriculum_course_homework_details is among the
    // tables the returned SQL clears; afterwards the folder names could no longer be worked out.
    const QString oids = courseRulesText(
        xp::format(QStringLiteral("SELECT STRING_AGG(oid::text, ',') FROM curriculum_course_homework_details WHERE id_curriculum_course = %0:d"),
                   {qint32(Id)}));
    QString sql;
    for (const char *table : CourseChildTables)
        sql += xp::format(QStringLiteral("DELETE FROM %s WHERE id_curriculum_course = %d; "), {QString::fromLatin1(table), qint32(Id)});
    // Starting from an empty list keeps files noted for an earlier delete that never reached
    // AfterDelete from being removed along with this programme.
    PendingFileRemovals.clear();
    TqdmConnection *connection = dataModule().qdmConnection();
    // The folder must end in a backslash, since the file name is appended directly to it.
    const auto listFolder = [&](const QString &Folder) {
        TStringList files;
        connection->GetDirectoryListing(Folder, files);
        for (int i = 0; i < files.Count(); ++i)
            PendingFileRemovals << Folder + files.Strings(i);
    };
    listFolder(xp::format(QStringLiteral("curriculum-course\\%d\\files\\"), {qint32(Id)}));
    for (const QString &oid : oids.split(u',', Qt::SkipEmptyParts)) {
        bool number = false;
        const qint64 key = oid.trimmed().toLongLong(&number);
        if (number)
            listFolder(xp::format(QStringLiteral("curriculum-course-homework-details\\%0:d\\%1:s\\"), {qint32(Id), QString::number(key)}));
    }
    return sql;
}

void TxpTableEvents_curriculum_course::AfterDelete(int)
{
    // The list is taken over and cleared before the first removal, so the member is already empty
    // whatever happens in the loop.
    const QStringList files = PendingFileRemovals;
    PendingFileRemovals.clear();
    // The delete is committed: a file store failure cannot undo it, so the
    // other files still go and the first failure is told.
    QString error;
    for (const QString &file : files) {
        try {
            dataModule().qdmConnection()->RemoveFile(file);
        } catch (const std::exception &e) {
            if (error.isEmpty()) {
                error = xp::exceptionMessage(e);
            }
        }
    }
    if (!error.isEmpty())
        ShowWarning(error);
}

// Offers the same three kinds of plan that block CanDelete, each as an id and a label. The stream
// query uses IN on the groups, so a stream appears once however many of its groups use the
// programme. PostgreSQL sorts nulls first in descending order, so plans without a school year head
// their list.
bool TxpTableEvents_curriculum_course::CollectDependents(int Id, TxpDependentList &Dependents)
{
    AddDependents(Id, Dependents, QStringLiteral("course_tema_plan"), QStringLiteral("id"),
                  QStringLiteral("select id,name from course_tema_plan where id_curriculum_course=%d order by name"));
    AddDependents(Id, Dependents, QStringLiteral("complex_thematic_planning"), QStringLiteral("id_ctp"),
                  QStringLiteral("select p.id_ctp, concat(p.title, ' (', sy.name, ')') from complex_thematic_planning p "
                                 "left join school_year sy on sy.xp_key = p.id_school_year where p.id_curriculum_course=%d "
                                 "order by sy.begdate desc, p.title"));
    AddDependents(Id, Dependents, QStringLiteral("complex_thematic_planning_stream"), QStringLiteral("id_ctps"),
                  QStringLiteral("select s.id_ctps, concat(s.title, ' (', sy.name, ')') from complex_thematic_planning_stream s "
                                 "left join terms tr on tr.trmid = s.id_term left join school_year sy on sy.xp_key = tr.year "
                                 "where s.id_ctps in (select g.id_ctps from complex_thematic_planning_stream_groups g "
                                 "where g.id_curriculum_course=%d) order by sy.begdate desc, s.title"));
    return true;
}

QString TxpTableEvents_curriculum_course::CopySelectList(int, const TCopyFields &Fields)
{
    TxpUserInfo *user = xpApp().GetUserInfo();
    // An unquoted title is the column itself, so the copy takes the source's value; a new title
    // goes in as a quoted literal. The detail below works the same way: TargetDetail 40 writes 40,
    // while 0 leaves the column name.
    const QString title = NewTitle.isEmpty()
                              ? QStringLiteral("title")
                              : SqlStringLiteral(NewTitle);
    const QString detail = TargetDetail > 0 ? QString::number(TargetDetail) : QStringLiteral("id_curr_detail");
    // The names and the values are matched by position, so both lists must change together. The
    // copy starts with status 1, the current user and today's date as its last change, and no
    // confirmation or signature.
    return FieldListWithOverrides(
        FieldNames(Fields),
        {QStringLiteral("title"), QStringLiteral("id_curr_detail"), QStringLiteral("status"), QStringLiteral("whochange_mid"),
         QStringLiteral("whenchange"), QStringLiteral("confirm_mid"), QStringLiteral("confirm_date"), QStringLiteral("sign_mid")},
        {title, detail, QStringLiteral("1"), QString::number(user ? user->Mid : 0), SqlDateLiteral(xp::today()),
         QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("null")});
}

void TxpTableEvents_curriculum_course::DeleteOrphans()
{
    QString sql;
    for (const char *table : CourseOrphanTables)
        sql += xp::format(QStringLiteral("delete from %s where id_curriculum_course not in (select id_curriculum_course from "
                                         "curriculum_course); "),
                          {QString::fromLatin1(table)});
    // These two deletes must follow the loop, which has just removed orphaned rows from
    // curriculum_course_details. Only then do the hours and theme rows that hung on them fail the
    // lookup and go as well.
    sql += QStringLiteral("delete from curriculum_course_detail_hours where id_curriculum_course_details not in (select "
                          "id_curriculum_course_details from curriculum_course_details); "
                          "delete from course_tema_detail where id_curriculum_course_details not in (select "
                          "id_curriculum_course_details from curriculum_course_details); ");
    dataModule().ExecuteSQL(sql);
}

void registerCurriculumCourseTableRules(xp::TModuleRegistry &Registry)
{
    Registry.RegisterTableRules<TxpTableEvents_curriculum_course>(QStringLiteral("curriculum_course"), QString());
    Registry.RegisterTableRules<TxpTableEvents_curriculum_practice>(QStringLiteral("curriculum_practice"), QString());
}
