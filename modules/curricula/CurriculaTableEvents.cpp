// Rules of the curriculum data: disciplines with their groups and cycles,
// curricula, study tracks and their profiles, additional courses and the
// links of course material to stored resources.

#include "CurriculaTableEvents.h"

#include "ModuleContract.h"
#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "PoTranslator.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

// Named so that the unity batches keep these rules apart from the other files'.
namespace curricula_table_events {

using namespace xp::catalogue;

namespace {

// Builds the rule set on the first call and hands out the same shared read-only object afterwards.
// The function itself is the template argument of TxpCatalogueRules, which is how the class below
// gets its key field.
std::shared_ptr<const TxpTableRules> CoursesRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("cid");
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

// Disciplines of the work programme.
class TxpTableEvents_courses : public TxpCatalogueRules<CoursesRules>
{
public:
    using TxpCatalogueRules::TxpCatalogueRules;

    // Runs the checks in turn and stops at the first refusal: timetable, curricula, the two listed
    // uses, then the server function. RecordTitle is filled first because the messages name the
    // discipline.
    bool CanDelete(int Id) override
    {
        RecordTitle = GetRecordTitle(Id);
        if (!IsNothing(Value(QStringLiteral("SELECT count(*) FROM qdm_schedule WHERE CID>0 AND CID = ") + QString::number(Id)))) {
            ShowWarning(xp::format(QStringLiteral("Нельзя удалить дисциплину РПД %s. Она присутствует в расписании."),
                                   {RecordTitle}));
            return false;
        }
        // string_agg yields null when no row matches, so an empty text means that no curriculum
        // uses the discipline; otherwise the text is the list of names for the message.
        const QString curricula =
            Text(QStringLiteral("SELECT  string_agg(clm.cname, ', ')  FROM curriculum clm   JOIN curriculum_detail cd ON "
                                "cd.idcurriculum = clm.idcurriculum AND cd.cid>0                              AND cd.cid = ")
                 + QString::number(Id));
        if (!curricula.isEmpty()) {
            ShowWarning(xp::format(QStringLiteral("Нельзя удалить дисциплину РПД %s. Она используется в учебных планах %s."),
                                   {RecordTitle, curricula}));
            return false;
        }
        // True here means that no use was found, so the negation is the refusal. Each pair holds a
        // query, which takes the key, and a message, whose two %s take the title and the list the
        // query returned.
        if (!FirstListedUse(
                *this, Id,
                {{QStringLiteral("select string_agg(concat_ws(' - ',xp_f_get_mid_fio(a.mid,1),y.name), ',') as plans from "
                                 "methodical_work_accounting a left join school_year y on y.xp_key=a.school_year where "
                                 "a.cid=%d; "),
                  QStringLiteral("Нельзя удалить дисциплину РПД %s. Она используется в индивидуальных планах %s.")},
                 {QStringLiteral("select string_agg(DISTINCT d_num, ', ') as rup from q_demand_disciplines qdd left join "
                                 "qualif_demands qd ON qdd.q_demand_id = qd.q_demand_id where qdd.cid = %0:d;"),
                  QStringLiteral("Нельзя удалить дисциплину РПД %s. Она используется в рабочих учебных планах %s.")}}))
            return false;
        return CheckByServerFunction(QStringLiteral("xp_CheckCourses"), Id);
    }

    // Only builds the text and runs nothing itself. For key 15 the first of the five statements is
    // "DELETE FROM direct_demand_2 WHERE cid = 15; ". A further table keyed by cid can be added to
    // the list, provided its rows may go together with the discipline.
    QString DeleteSQLBefore(int Id) override
    {
        QStringList statements;
        for (const char *table : {"direct_demand_2", "q_demand_practice", "q_demand_ovp", "q_demand_req", "q_demand_tsu"})
            statements.append(QStringLiteral("DELETE FROM ") + QLatin1String(table) + QStringLiteral(" WHERE cid = ")
                              + QString::number(Id) + QStringLiteral("; "));
        return statements.join(CRLF);
    }

    // The width specifiers without an index take the arguments in order.
    void AfterCopy(int NewId, int OldId) override
    {
        // Gives the copy the same departments as the source, including the is_main mark. The
        // select puts NewId in place of the old cid, and the source rows stay as they are.
        Exec(xp::format(QStringLiteral("INSERT INTO course2cathedra(cid, cathedraid, is_main) \r\n"
                                       "SELECT %0:d, c2c.cathedraid, c2c.is_main\r\n"
                                       "FROM course2cathedra c2c \r\n"
                                       "WHERE c2c.cid = %1.d"),
                        {NewId, OldId}));
        // OldId is passed twice because each specifier here uses up one argument: the two
        // subselects read the source discipline and the last argument, NewId, picks the row to
        // update. Changing the order of the list would write the groups to the wrong discipline.
        Exec(xp::format(QStringLiteral("UPDATE courses \r\n"
                                       "SET dis_group_id = (SELECT dis_group_id FROM courses c1 WHERE c1.cid = %0.d LIMIT 1), \r\n"
                                       "dis_group_ids = (SELECT dis_group_ids FROM courses c2 WHERE c2.cid = %1.d LIMIT 1) \r\n"
                                       "WHERE cid = %2.d"),
                        {OldId, OldId, NewId}));
    }
};

// Built once and shared, like the rules of the disciplines. It names the programmes that depend on
// a curriculum and the detail rows to be deleted with it.
std::shared_ptr<const TxpTableRules> CurriculumRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("idcurriculum");
        // The || puts the key list and the single key of a programme into one array, so a
        // programme is found whichever of the two columns links it to a detail row of the
        // curriculum.
        r.Dependents = {{QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"),
                         QStringLiteral("select c.id_curriculum_course, c.title from curriculum_course c join "
                                        "curriculum_detail d on d.id_curr_detail = any(c.id_curr_details || "
                                        "c.id_curr_detail) where d.idcurriculum = %d order by 2")}};
        // The order matters at both ends: study_by_terms has no curriculum key and is found
        // through curriculum_detail, so it must go first and curriculum_detail last. With the
        // details gone, the subselect would be empty and the term rows would stay. Every %0:d
        // takes the same single argument.
        r.DeleteAfter = {F(QStringLiteral("DELETE FROM study_by_terms WHERE id_curr_detail IN (SELECT id_curr_detail FROM "
                                          "curriculum_detail WHERE idcurriculum = %0:d); \r\n"
                                          "DELETE FROM curr_detail_assign_tsu WHERE idcurriculum = %0:d ; \r\n"
                                          "DELETE FROM curr_detail_assign_ovp WHERE idcurriculum = %0:d ; \r\n"
                                          "DELETE FROM curr_detail_assign WHERE idcurriculum = %0:d ; \r\n"
                                          "DELETE FROM curriculum_detail WHERE idcurriculum = %0:d ; \r\n"))};
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

// Guards deletion and carries a copy through two calls. CanCopy stores the user's choices in the
// fields and AfterCopy reads them, so the same object has to serve both calls and CanCopy has to
// come first.
class TxpTableEvents_curriculum : public TxpCatalogueRules<CurriculumRules>
{
public:
    using TxpCatalogueRules::TxpCatalogueRules;

    bool CopyDistribution = false;
    QString ExcludedCourseIds;
    int NewQDemandId = 0;
    QString NewName;

    // Programmes that refer to the plan forbid the deletion outright, while a plan with only
    // detail rows may go once the user confirms. A plan with neither is accepted without a
    // question.
    bool CanDelete(int Id) override
    {
        RecordTitle = GetRecordTitle(Id);
        // The limit sits in the inner select, so at most 20 titles are joined and the message
        // stays readable; the outcome depends only on whether the text is empty.
        const QString programmes =
            TextFor(QStringLiteral("select string_agg(cc.title, ', ') from   (select c.title from curriculum_course c join "
                                   "curriculum_detail d   on d.id_curr_detail = any(c.id_curr_details || c.id_curr_detail) "
                                   "where d.idcurriculum = %d limit 20) cc;"),
                    Id);
        if (!programmes.isEmpty()) {
            ShowWarning(xp::format(QStringLiteral("Нельзя удалить учебный план %s. Ссылка присутствует в учебных программах (%s)."),
                                   {RecordTitle, programmes}));
            return false;
        }
        if (IsNothing(Value(QStringLiteral("select\r\n  exists(select 1 from curriculum_detail where idcurriculum = ")
                            + QString::number(Id) + QStringLiteral(") as f;"))))
            return true;
        return ConfirmYesNo(xp::format(QStringLiteral("Присутствует план учебного процесса. Удалить уч.план %s?"), {RecordTitle}));
    }

    // Asks for the settings of the copy before anything is written. The request goes out with the
    // source's values as defaults and comes back with the user's choices; a false result ends the
    // copy and leaves the fields for name, demand and distribution untouched.
    bool CanCopy(int Id) override
    {
        // Starts from a valid list, so a cancelled copy does not leave the keys of an earlier one
        // behind.
        ExcludedCourseIds = QStringLiteral("0");
        if (!TxpTableEvents::CanCopy(Id))
            return false;
        TCopyCurriculumRequest request;
        request.SourceId = Id;
        request.SourceQDemandId =
            IntFromSQL(QStringLiteral("select c.q_demand_id from curriculum c where c.idcurriculum = ") + QString::number(Id));
        request.Name = QStringLiteral("Копия ")
                       + Text(QStringLiteral("select c.cname from curriculum c where c.idcurriculum = ") + QString::number(Id));
        if (!CurriculumServices().CopyCurriculum(Owner, request))
            return false;
        CopyDistribution = request.Distribution;
        // The list goes into "NOT cid IN (...)": keys only, and never empty.
        ExcludedCourseIds = xp::SafeKeyList(request.ExcludedCourseIds);
        NewQDemandId = request.QDemandId;
        NewName = request.Name;
        return true;
    }

    // Completes the new curriculum row, then copies the distribution if it was asked for. The
    // details must be inserted before the term rows, which look up the new detail keys.
    void AfterCopy(int NewId, int OldId) override
    {
        // The copy does not inherit the source's confirmation, opening and closing dates. The %2:s
        // stands without quotes in the template, so quoting the name is left to SqlStringLiteral.
        Exec(xp::format(QStringLiteral("UPDATE curriculum SET confirm_date = null, open_date = null, close_date = null, status = "
                                       "0, q_demand_id = %1:d, cname = %2:s WHERE idcurriculum = %0:d;"),
                        {NewId, NewQDemandId, SqlStringLiteral(NewName)}));
        // The name, demand and dates are set by now, so they apply even when the distribution is
        // not copied.
        if (!CopyDistribution)
            return;
        // The field is public and its text goes straight into SQL, so it is filtered again at the
        // point of use.
        const QString excluded = xp::SafeKeyList(ExcludedCourseIds);
        // The target key %0:d stands in the select list at the position of idcurriculum, so both
        // column lists must keep the same order. id_curr_detail is left out, because the copied
        // rows need keys of their own. DISTINCT turns source rows that agree in all listed columns
        // into one.
        Exec(xp::format(
            QStringLiteral(
                "INSERT INTO curriculum_detail (cid, "
                "with_lecturer,lecturing,seminar,laboratory_works,practical_training,group_exercises,group_classes, "
                "tactical_exercises,war_games,course_work,ind_with_lecturer,test,interm_test, idcurriculum, "
                "fin_exam,fin_test,fin_test_with_grade,control_work,umk_desc,fin_test_work) SELECT DISTINCT cid, "
                "with_lecturer,lecturing,seminar,laboratory_works,practical_training,group_exercises,group_classes, "
                "tactical_exercises,war_games,course_work,ind_with_lecturer,test,interm_test, %0:d, "
                "fin_exam,fin_test,fin_test_with_grade,control_work,umk_desc,fin_test_work FROM curriculum_detail WHERE "
                "idcurriculum=%1:d AND NOT cid IN (%2:s); "),
            {NewId, OldId, excluded}));
        Exec(xp::format(QStringLiteral("INSERT INTO curr_detail_assign(cid,idcurriculum,lesson_class,units) SELECT DISTINCT "
                                       "a.cid,%0:d,a.lesson_class,a.units FROM  curr_detail_assign a  JOIN curriculum_detail cd "
                                       "ON cd.cid=a.cid and cd.idcurriculum=a.idcurriculum where cd.idcurriculum=%1:d; "),
                        {NewId, OldId}));
        Exec(xp::format(QStringLiteral("INSERT INTO curriculum_detail_ovp(cid,idcurriculum,with_lecturer) SELECT DISTINCT "
                                       "d.cid,%0:d,d.with_lecturer FROM curriculum_detail_ovp d WHERE d.idcurriculum=%1:d AND "
                                       "NOT d.cid IN (%2:s); "),
                        {NewId, OldId, excluded}));
        Exec(xp::format(QStringLiteral("INSERT INTO curr_detail_assign_ovp(cid,idcurriculum,typeid,units) SELECT DISTINCT "
                                       "a.cid,%0:d,a.typeid,a.units FROM curr_detail_assign_ovp a WHERE a.idcurriculum=%1:d "
                                       "AND NOT a.cid IN (%2:s); "),
                        {NewId, OldId, excluded}));
        // Pairs old and new details by discipline. If detail 40 of the old plan and detail 77 of
        // the new one both have cid 12, the term rows of 40 are added again under 77. An excluded
        // discipline has no new detail, so its terms drop out without a condition. The specifiers
        // have no index, hence OldId comes first here, unlike above.
        Exec(xp::format(QStringLiteral("INSERT INTO study_by_terms(id_curr_detail,tlid,eyid,trim_time,tt_type,cathedra) SELECT "
                                       "DISTINCT   cd2.id_curr_detail,   sbt.tlid,sbt.eyid,sbt.trim_time,sbt.tt_type, "
                                       "sbt.cathedra FROM study_by_terms sbt  JOIN curriculum_detail cd1 ON "
                                       "cd1.id_curr_detail=sbt.id_curr_detail AND cd1.idcurriculum=%d   JOIN curriculum_detail "
                                       "cd2 ON cd2.cid=cd1.cid AND cd2.idcurriculum=%d; "),
                        {OldId, NewId}));
    }

    // Only rows that name a parent which is gone: a row without the
    // reference is no orphan (a term row without a module test is common),
    // and "NULL not in (...)" would purge it whenever the parent table is
    // empty.
    void DeleteOrphans() override
    {
        // Builds one delete statement. The "is not null" inside the subselect is needed too: a
        // single null among the parent keys would keep "not in" from ever being true, and no
        // orphan would be found.
        auto orphans = [](const QString &table, const QString &column, const QString &parent, const QString &parentColumn) {
            return QStringLiteral("delete from ") + table + QStringLiteral(" where ") + column + QStringLiteral(" is not null and ")
                   + column + QStringLiteral(" not in (select ") + parentColumn + QStringLiteral(" from ") + parent
                   + QStringLiteral(" where ") + parentColumn + QStringLiteral(" is not null); \r\n");
        };
        QString sql;
        // The tables that refer to the curriculum directly come first. Their purge can leave new
        // orphans one level down, which the statements after the loop pick up in the same run.
        for (const char *table : {"curriculum_detail", "curr_detail_assign", "curr_detail_assign_tsu", "curr_detail_assign_ovp",
                                  "curr_event_assign", "curriculum_detail_tsu", "curriculum_detail_ovp", "module_test",
                                  "month_theme_plan", "organization_requirements", "studyyears2curriculum", "umk"})
            sql += orphans(QLatin1String(table), QStringLiteral("idcurriculum"), QStringLiteral("curriculum"),
                           QStringLiteral("idcurriculum"));
        // Must follow the purge of curriculum_detail. If curriculum 7 is gone, its detail 40 is
        // deleted in the loop, and only then do the term rows of detail 40 count as orphans.
        sql += orphans(QStringLiteral("study_by_terms"), QStringLiteral("id_curr_detail"), QStringLiteral("curriculum_detail"),
                       QStringLiteral("id_curr_detail"));
        sql += orphans(QStringLiteral("study_by_terms_tsu"), QStringLiteral("id_curr_detail_tsu"),
                       QStringLiteral("curriculum_detail_tsu"), QStringLiteral("id_curr_detail_tsu"));
        // A second pass over study_by_terms through another column: a row that names a vanished
        // module test is deleted whole, even if its detail still exists. The loop has already
        // purged module_test.
        sql += orphans(QStringLiteral("study_by_terms"), QStringLiteral("module_test"), QStringLiteral("module_test"),
                       QStringLiteral("id"));
        Exec(sql);
    }
};

// Refuses to delete a cycle that still has discipline groups and lists those groups to the user,
// one per line.
class TxpTableEvents_DisciplineCycles : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("dis_cycle_id"); }
    bool CanDelete(int Id) override
    {
        const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT \r\n"
                                      "  COUNT(dis_group_id) AS cnt, \r\n"
                                      "  STRING_AGG(discipline_group, E'\\n') AS title \r\n"
                                      "FROM discipline_groups \r\n"
                                      "WHERE dis_cycle_id = %0:d "),
                       {Id}));
        // An aggregate query without GROUP BY returns one row even when nothing matches, so the
        // count decides and the test for an empty set is only a guard.
        if (q->IsEmpty() || q->FieldByName(u"cnt")->AsInteger() < 1)
            return true;
        ShowInformationForm(QStringLiteral("Нельзя удалить, цикл дисциплин используется в блоках дисциплин: \r\n")
                            + q->FieldByName(u"title")->AsString());
        return false;
    }
};

// Links between course material and stored resources.
class TxpTableEvents_MetaCourseResources : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("mcrid"); }
    // A link still counted is refused without a message; the refusal is
    // logged so that a silent "nothing happened" can be traced.
    bool CanDelete(int Id) override
    {
        // The decision rests on the stored ref_count; the references themselves are not counted
        // here.
        const int count =
            IntOf(TextFor(QStringLiteral("SELECT ref_count FROM meta_course_resources WHERE mcrid = %d; "), Id));
        if (count == 0)
            return true;
        TLogSystem::GetLogger(QStringLiteral("forms"))
            ->Log(1, QStringLiteral("TxpTableEvents_MetaCourseResources.CanDelete: mcrid %1 has ref_count %2, not deleted")
                         .arg(Id)
                         .arg(count));
        return false;
    }
    // The event gets the key of the link, but the service works with the key of the resource, so
    // resid is read from the new row first.
    void AfterInsert(int Id) override
    {
        const int resource =
            IntOf(TextFor(QStringLiteral("SELECT resid FROM meta_course_resources WHERE mcrid = %d; "), Id));
        CurriculumServices().GetResourceRefCount(resource);
    }
};

// Makes the rules of a table that needs no class of its own: a key field, queries that look for
// uses, and optionally a server function. The list is taken by value so that it can be moved into
// the result.
TxpTableRules Checks(const QString &Key, QList<TUsageCheck> UsageChecks, const QString &Function = QString())
{
    TxpTableRules r;
    r.KeyField = Key;
    r.UsageChecks = std::move(UsageChecks);
    r.CheckFunction = Function;
    return r;
}

} // namespace

} // namespace curricula_table_events

// Ties each table name to its rules. Tables with logic of their own name a class as the template
// argument, while the others pass plain data made by Checks.
void registerCurriculaTableEvents(xp::TModuleRegistry &Registry)
{
    using namespace curricula_table_events;
    Registry.RegisterTableRules<TxpTableEvents_courses>(QStringLiteral("courses"), QStringLiteral("title"));
    Registry.RegisterTableRules<TxpTableEvents_curriculum>(QStringLiteral("curriculum"), QStringLiteral("cname"));
    Registry.RegisterTableRules<TxpTableEvents_DisciplineCycles>(QStringLiteral("discipline_cycles"), QString());
    // Shared by tracks and xp_tracks, which differ only in the key and the link table they look
    // into.
    const QString tracksMessage = QStringLiteral("Нельзя удалить учебный план %s, поскольку для него прописаны предметы.");
    // The query is given in two parts with the key between them: for group 4 it asks whether a
    // course with dis_group_id = 4 exists. The closing bracket belongs to the second part, so the
    // parts must be changed together.
    Registry.RegisterTableRules(
        QStringLiteral("discipline_groups"), QStringLiteral("discipline_index"),
        Checks(QStringLiteral("dis_group_id"),
               {Use(P(QStringLiteral("select\r\n  exists(select 1 from courses where dis_group_id = "), QStringLiteral(") as f;")),
                    QStringLiteral("Нельзя удалить группу дисциплин %s. Существуют предметы, связанные с данной группой."))}));
    Registry.RegisterTableRules(QStringLiteral("tracks"), QString(),
                                Checks(QStringLiteral("trid"),
                                       {Use(P(QStringLiteral("SELECT EXISTS(SELECT * FROM tracks2course WHERE trid = "),
                                              QStringLiteral(") AS F;")),
                                            tracksMessage)}));
    Registry.RegisterTableRules(QStringLiteral("xp_tracks"), QString(),
                                Checks(QStringLiteral("xp_key"),
                                       {Use(P(QStringLiteral("SELECT EXISTS(SELECT * FROM xp_track2course WHERE xp_tracks = "),
                                              QStringLiteral(") AS F;")),
                                            tracksMessage)}));
    // Looks into the same link table as the tracks, but by its profile column, which holds the
    // trp_id of the profile.
    Registry.RegisterTableRules(QStringLiteral("track_profile"), QString(),
                                Checks(QStringLiteral("trp_id"),
                                       {Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT trid FROM tracks2course WHERE profile = "),
                                              QStringLiteral(") AS F;")),
                                            QStringLiteral("Нельзя удалить профиль обучения %s. Существуют учебные планы с этим профилем."))}));
    // The list of usage queries is empty on purpose of the call's form: the function name is the
    // third argument, and the check is left to the server.
    Registry.RegisterTableRules(QStringLiteral("xp_courses"), QString(), Checks(QStringLiteral("xp_key"), {}, QStringLiteral("xp_CheckDoCourses")));
    Registry.RegisterTableRules<TxpTableEvents_MetaCourseResources>(QStringLiteral("meta_course_resources"), QString());
}
