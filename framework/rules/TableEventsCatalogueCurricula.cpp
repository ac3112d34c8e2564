// Rules of the curriculum data: disciplines with their groups and cycles,
// training directions, the structure of preparation, study
// years, curricula, study tracks, methodical work kinds, complex thematic
// plans, personnel plans, attestation sheets, journal monitoring rows and
// grade values.

#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "PoTranslator.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

using namespace xp::catalogue;

namespace {

// Shows Format(Message, [RecordTitle, S]) for the first lookup S that is
// not empty.
bool FirstListedUse(TxpTableEvents &Rules, int Id, std::initializer_list<std::pair<QString, QString>> Lookups)
{
    for (const auto &[query, message] : Lookups) {
        const QString found = TextFor(query, Id);
        if (!found.isEmpty()) {
            ShowWarning(xp::format(message, {Rules.RecordTitle, found}));
            return false;
        }
    }
    return true;
}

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

    bool CanDelete(int Id) override
    {
        RecordTitle = GetRecordTitle(Id);
        if (!IsNothing(Value(QStringLiteral("SELECT count(*) FROM qdm_schedule WHERE CID>0 AND CID = ") + QString::number(Id)))) {
            ShowWarning(xp::format(QStringLiteral("Нельзя удалить дисциплину РПД %s. Она присутствует в расписании."),
                                   {RecordTitle}));
            return false;
        }
        const QString curricula =
            Text(QStringLiteral("SELECT  string_agg(clm.cname, ', ')  FROM curriculum clm   JOIN curriculum_detail cd ON "
                                "cd.idcurriculum = clm.idcurriculum AND cd.cid>0                              AND cd.cid = ")
                 + QString::number(Id));
        if (!curricula.isEmpty()) {
            ShowWarning(xp::format(QStringLiteral("Нельзя удалить дисциплину РПД %s. Она используется в учебных планах %s."),
                                   {RecordTitle, curricula}));
            return false;
        }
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
        Exec(xp::format(QStringLiteral("INSERT INTO course2cathedra(cid, cathedraid, is_main) \r\n"
                                       "SELECT %0:d, c2c.cathedraid, c2c.is_main\r\n"
                                       "FROM course2cathedra c2c \r\n"
                                       "WHERE c2c.cid = %1.d"),
                        {NewId, OldId}));
        Exec(xp::format(QStringLiteral("UPDATE courses \r\n"
                                       "SET dis_group_id = (SELECT dis_group_id FROM courses c1 WHERE c1.cid = %0.d LIMIT 1), \r\n"
                                       "dis_group_ids = (SELECT dis_group_ids FROM courses c2 WHERE c2.cid = %1.d LIMIT 1) \r\n"
                                       "WHERE cid = %2.d"),
                        {OldId, OldId, NewId}));
    }
};

std::shared_ptr<const TxpTableRules> CurriculumRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("idcurriculum");
        r.Dependents = {{QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"),
                         QStringLiteral("select c.id_curriculum_course, c.title from curriculum_course c join "
                                        "curriculum_detail d on d.id_curr_detail = any(c.id_curr_details || "
                                        "c.id_curr_detail) where d.idcurriculum = %d order by 2")}};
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

class TxpTableEvents_curriculum : public TxpCatalogueRules<CurriculumRules>
{
public:
    using TxpCatalogueRules::TxpCatalogueRules;

    bool CopyDistribution = false;
    QString ExcludedCourseIds;
    int NewQDemandId = 0;
    QString NewName;

    bool CanDelete(int Id) override
    {
        RecordTitle = GetRecordTitle(Id);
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

    bool CanCopy(int Id) override
    {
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

    void AfterCopy(int NewId, int OldId) override
    {
        Exec(xp::format(QStringLiteral("UPDATE curriculum SET confirm_date = null, open_date = null, close_date = null, status = "
                                       "0, q_demand_id = %1:d, cname = %2:s WHERE idcurriculum = %0:d;"),
                        {NewId, NewQDemandId, SqlStringLiteral(NewName)}));
        if (!CopyDistribution)
            return;
        const QString excluded = xp::SafeKeyList(ExcludedCourseIds);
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
        auto orphans = [](const QString &table, const QString &column, const QString &parent, const QString &parentColumn) {
            return QStringLiteral("delete from ") + table + QStringLiteral(" where ") + column + QStringLiteral(" is not null and ")
                   + column + QStringLiteral(" not in (select ") + parentColumn + QStringLiteral(" from ") + parent
                   + QStringLiteral(" where ") + parentColumn + QStringLiteral(" is not null); \r\n");
        };
        QString sql;
        for (const char *table : {"curriculum_detail", "curr_detail_assign", "curr_detail_assign_tsu", "curr_detail_assign_ovp",
                                  "curr_event_assign", "curriculum_detail_tsu", "curriculum_detail_ovp", "module_test",
                                  "month_theme_plan", "organization_requirements", "studyyears2curriculum", "umk"})
            sql += orphans(QLatin1String(table), QStringLiteral("idcurriculum"), QStringLiteral("curriculum"),
                           QStringLiteral("idcurriculum"));
        sql += orphans(QStringLiteral("study_by_terms"), QStringLiteral("id_curr_detail"), QStringLiteral("curriculum_detail"),
                       QStringLiteral("id_curr_detail"));
        sql += orphans(QStringLiteral("study_by_terms_tsu"), QStringLiteral("id_curr_detail_tsu"),
                       QStringLiteral("curriculum_detail_tsu"), QStringLiteral("id_curr_detail_tsu"));
        sql += orphans(QStringLiteral("study_by_terms"), QStringLiteral("module_test"), QStringLiteral("module_test"),
                       QStringLiteral("id"));
        Exec(sql);
    }
};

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
        if (q->IsEmpty() || q->FieldByName(u"cnt")->AsInteger() < 1)
            return true;
        ShowInformationForm(QStringLiteral("Нельзя удалить, цикл дисциплин используется в блоках дисциплин: \r\n")
                            + q->FieldByName(u"title")->AsString());
        return false;
    }
};

std::shared_ptr<const TxpTableRules> TrainingDirectionsRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("training_direct_id");
        r.Dependents = {{QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"),
                         QStringLiteral("select edu_direct_id, concat_ws(' ',dir_reg_num,program_name) from edu_direction "
                                        "where training_direct_id=%d order by 2")}};
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

class TxpTableEvents_training_directions : public TxpCatalogueRules<TrainingDirectionsRules>
{
public:
    using TxpCatalogueRules::TxpCatalogueRules;
    bool CanDelete(int Id) override
    {
        RecordTitle = GetRecordTitle(Id);
        const QString id = QString::number(Id);
        if (IsNothing(Value(QStringLiteral("SELECT count(*) FROM edu_direction WHERE training_direct_id = ") + id)))
            return true;
        const QString standards = Text(QStringLiteral("SELECT string_agg(trim(concat(dir_reg_num, ' ', program_name)), E'\\n')  "
                                                      "FROM edu_direction WHERE training_direct_id = ")
                                       + id);
        ShowWarning(xp::format(QStringLiteral("Нельзя удалить направление подготовки %0:s. Он присутствует в ФГОС: \r\n %1:s"),
                               {RecordTitle, standards}));
        return false;
    }
};

std::shared_ptr<const TxpTableRules> PreparationStructureRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("ps_id");
        r.Dependents = {{QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"),
                         QStringLiteral("select edu_direct_id, concat_ws(' ',dir_reg_num,program_name) from edu_direction "
                                        "where program_level=%d order by 2 ")}};
        r.CopyNameColumn = QStringLiteral("name");
        r.CopyNameUpdate = QStringLiteral("UPDATE preparation_structure SET name = %s WHERE ps_id = %d");
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

class TxpTableEvents_preparation_structure : public TxpCatalogueRules<PreparationStructureRules>
{
public:
    using TxpCatalogueRules::TxpCatalogueRules;
    bool CanDelete(int Id) override
    {
        RecordTitle = GetRecordTitle(Id);
        return FirstListedUse(
            *this, Id,
            {{QStringLiteral("SELECT string_agg(ed.dir_reg_num,', ') FROM preparation_structure ps  JOIN edu_direction ed ON "
                             "ed.program_level=ps.ps_id  JOIN prep_struc_category cat ON ps.listener_category = cat.cid \r\n"
                             "WHERE ps.education_level=1 and cat.name='Адъюнкт'  AND ps.ps_id=%d "),
              QStringLiteral("Нельзя удалять структуру %s. Ссылка присутствует во ФГT %s.")},
             {QStringLiteral("SELECT string_agg(ed.dir_reg_num,', ') FROM preparation_structure ps  JOIN edu_direction ed ON "
                             "ed.program_level=ps.ps_id WHERE coalesce(ps.education_level,1)<>3  AND ps.ps_id=%d "),
              QStringLiteral("Нельзя удалять структуру %s. Ссылка присутствует во ФГОС %s.")},
             {QStringLiteral("SELECT string_agg(ed.dir_reg_num,', ') FROM preparation_structure ps  JOIN edu_direction ed ON "
                             "ed.program_level=ps.ps_id WHERE ps.education_level=3  AND ps.ps_id=%d "),
              QStringLiteral("Нельзя удалять структуру %s. Ссылка присутствует в дополнительных профессиональных программах %s.")}});
    }
};

std::shared_ptr<const TxpTableRules> MethodicalWorkKindsRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("kid");
        r.UsageChecks = {Use(P(QStringLiteral("SELECT COUNT(1) FROM methodical_work_accounting WHERE kind = ")),
                             QStringLiteral("Нельзя удалить вид методической работы %s. Он указывается в методической работе."))};
        r.Dependents = {{QStringLiteral("methodical_work_accounting"), QStringLiteral("aid"),
                         QStringLiteral("select a.aid, concat_ws(' ',y.name,c.title) from methodical_work_accounting a join "
                                        "courses c on c.cid=a.cid join school_year y on y.xp_key=a.school_year where a.kind=%d "
                                        "order by 2 ")}};
        r.DeleteBefore = {F(QStringLiteral("delete from methodical_work_accounting where kind=%d; "))};
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

// Copies a complex thematic plan to another top-level group of the same
// military specialty and school year.
class TxpTableEvents_complex_thematic_planning : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    int NewGroupId = 0;

    QString GetKeyField() const override { return QStringLiteral("id_ctp"); }

    bool CanCopy(int Id) override
    {
        if (!TxpTableEvents::CanCopy(Id))
            return false;
        const QString sql = xp::format(
            QStringLiteral("SELECT g.gid,g.name as \"Группа\"   FROM complex_thematic_planning ctp   JOIN groupname g2 ON "
                           "g2.gid=ctp.gid   JOIN curriculum_course cc ON cc.id_curriculum_course=ctp.id_curriculum_course   "
                           "JOIN curriculum_detail cd ON ( cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not "
                           "null and cd.id_curr_detail=any(cc.id_curr_details) )   JOIN curriculum clm ON "
                           "clm.idcurriculum=cd.idcurriculum   JOIN qualif_demands q ON q.q_demand_id=clm.q_demand_id   JOIN "
                           "militaryprofession mp ON mp.mpid=q.mpid   JOIN groupname g ON g.f_militaryprofession=mp.mpid AND "
                           "g.gid<>g2.gid AND g.syid=g2.syid AND g.cid=-1 AND g.owner_gid=0  WHERE ctp.id_ctp=%0:d  ORDER BY "
                           "g.name"),
            {Id});
        QString chosen;
        if (!CataloguePicker().SelectValue(sql, QStringLiteral("groupname"), QStringLiteral("gid"),
                                           QStringLiteral("Выберите группу"), chosen))
            return false;
        NewGroupId = IntOf(chosen);
        return true;
    }

    QString CopySelectList(int, const TCopyFields &Fields) override
    {
        return FieldListWithOverrides(FieldNames(Fields), {QStringLiteral("gid")}, {QString::number(NewGroupId)});
    }

    void AfterCopy(int NewId, int OldId) override
    {
        const QString title = xp::format(
            QStringLiteral("select concat_ws('_',coalesce(gh.name,g.name),crs.alias,tl.\"number\") from complex_thematic_planning "
                           "ctp join curriculum_course cc on cc.id_curriculum_course=ctp.id_curriculum_course join "
                           "curriculum_detail cd on cd.id_curr_detail=cc.id_curr_detail join courses crs on crs.cid=cd.cid join "
                           "termslist tl on tl.tlid=ctp.id_termslist join terms t on t.trmid=ctp.id_term  join school_year sy on "
                           "sy.xp_key=t.year join groupname g on g.gid=ctp.gid  left join group_history gh on gh.gid=g.gid and "
                           "gh.school_year=t.year and gh.year::character varying=tl.\"number\" where ctp.id_ctp=%d "),
            {NewId});
        Exec(xp::format(QStringLiteral("UPDATE complex_thematic_planning SET title=coalesce((%s),title) where id_ctp=%d"),
                        {title, NewId}));
        Exec(xp::format(
            QStringLiteral(
                "INSERT INTO complex_thematic_planning_grouping  (id_ctp, id_event_type, grouping_type)  SELECT %1:d as id_ctp, "
                "id_event_type, grouping_type  FROM complex_thematic_planning_grouping  WHERE id_ctp=%0:d; INSERT INTO "
                "complex_thematic_planning_notes  (id_ctp, mid, note, date)  SELECT %1:d, mid, note, date  FROM "
                "complex_thematic_planning_notes  WHERE id_ctp=%0:d; INSERT INTO complex_thematic_planning_sheduled  (id_ctp, "
                "id_event_type, scheduled_hours)  SELECT %1:d, id_event_type, scheduled_hours  FROM "
                "complex_thematic_planning_sheduled  WHERE id_ctp=%0:d; INSERT INTO complex_thematic_planning_items  (id_ctp, "
                "event_tools_id, gid, mid, rid, oid, hours, works,checked_work, \"order\", hours_per_lesson, "
                "after_id_ctpsi,course_tema_detail)  SELECT %1:d, event_tools_id, %2:d, mid, rid, oid, hours, "
                "works,checked_work, \"order\", hours_per_lesson, after_id_ctpsi,course_tema_detail  FROM "
                "complex_thematic_planning_items  WHERE id_ctp=%0:d; "),
            {OldId, NewId, NewGroupId}));
    }
};

// Copies a personnel plan to another school year: the person and the
// department stay, everything else starts empty.
class TxpTableEvents_personnel_plans : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    int NewSchoolYear = 0;

    QString GetKeyField() const override { return QStringLiteral("id"); }

    bool CanCopy(int Id) override
    {
        if (!TxpTableEvents::CanCopy(Id))
            return false;
        QString chosen;
        if (!CataloguePicker().SelectValue(
                xp::format(QStringLiteral("select y.xp_key, y.name as \"Учебный год\", y.begdate as \"Дата начала\", y.enddate "
                                          "as \"Дата завершения\"\r\n"
                                          "from school_year y\r\n"
                                          "where y.xp_key not in (\r\n"
                                          "\tselect p.school_year from personnel_plans p\r\n"
                                          "where p.id = %0:d\r\n"
                                          ")\r\n"
                                          "order by y.begdate desc;"),
                           {Id}),
                QStringLiteral("school_year"), QStringLiteral("xp_key"),
                QStringLiteral("Выберите другой учебный год для копии записи"), chosen))
            return false;
        NewSchoolYear = IntOf(chosen);
        return true;
    }

    QString CopySelectList(int, const TCopyFields &Fields) override
    {
        QStringList exprs;
        for (const TCopyField &f : Fields) {
            if (f.Name.compare(QLatin1String("school_year"), Qt::CaseInsensitive) == 0)
                exprs.append(QString::number(NewSchoolYear));
            else if (f.Name.compare(QLatin1String("mid"), Qt::CaseInsensitive) == 0
                     || f.Name.compare(QLatin1String("depid"), Qt::CaseInsensitive) == 0)
                exprs.append(QString());
            else
                exprs.append(QStringLiteral("null"));
        }
        return CopyFieldList(FieldNames(Fields), exprs);
    }
};

// Attestation sheets.
class TxpTableEvents_JournalCertification : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("jcid"); }

    bool CanDelete(int Id) override
    {
        if (!IsNothing(Value(xp::format(
                QStringLiteral("SELECT COUNT(jcid) FROM journalcertification WHERE jcid = %0:d AND closed = 1; "), {Id})))) {
            ShowInformation(QStringLiteral("Нельзя удалить закрытую ведомость."));
            return false;
        }
        if (!IsNothing(
                Value(xp::format(QStringLiteral("SELECT COUNT(jcid) FROM journalcertification WHERE root_jcid = %0:d; "), {Id})))) {
            ShowInformation(QStringLiteral("Нельзя удалить ведомость, есть ведомости пересдачи."));
            return false;
        }
        if (!IsNothing(Value(
                xp::format(QStringLiteral("SELECT COUNT(id_term_grades) FROM term_grades tg WHERE jcid = %0:d; "), {Id}))))
            return ConfirmYesNo(QStringLiteral("В ведомости проставлены оценки. Всё равно удалить ведомость?"));
        return true;
    }

    // Asks about the timetable entry while the text is built, before anything
    // is deleted; the data source requests it once per delete.
    QString DeleteSQLBefore(int Id) override
    {
        QString sql = xp::format(QStringLiteral("DELETE FROM journalcertificationmembers WHERE jcid = %0:d; \r\n"
                                                "DELETE FROM jc_retake_students WHERE jcid = %0:d; \r\n"
                                                "DELETE FROM term_grades tg WHERE jcid = %0:d; "),
                                 {Id});
        const bool scheduled = !IsNothing(Value(xp::format(QStringLiteral("SELECT COUNT(sheid) \r\n"
                                                                          "FROM journalcertification jc \r\n"
                                                                          "JOIN qdm_weeks w ON jc.f_qdm_weeks = w.week_id \r\n"
                                                                          "JOIN qdm_schedule s ON jc.f_qdm_schedule = s.sheid  \r\n"
                                                                          "WHERE jc.jcid = %0:d; "),
                                                           {Id})));
        if (scheduled && ConfirmYesNo(QStringLiteral("Удалить запись в расписании для ведомости?")))
            sql += CRLF
                   + xp::format(QStringLiteral("DELETE FROM qdm_schedule \r\n"
                                               "WHERE sheid IN ( \r\n"
                                               "  SELECT sheid \r\n"
                                               "  FROM journalcertification jc \r\n"
                                               "  JOIN qdm_weeks w ON jc.f_qdm_weeks = w.week_id \r\n"
                                               "  JOIN qdm_schedule s ON jc.f_qdm_schedule = s.sheid  \r\n"
                                               "  WHERE jc.jcid = %0:d); "),
                                {Id});
        return sql;
    }
};

class TxpTableEvents_JournalMonitoring : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("jmid"); }
    bool CanDelete(int Id) override
    {
        if (IsNothing(Value(xp::format(QStringLiteral("SELECT COUNT(jmid) FROM evaluation_sheet es WHERE jmid = %d"), {Id}))))
            return true;
        return ConfirmYesNo(ApplyVocabulary(QStringLiteral("В данной строке журнала проставлены оценки. Все равно удалить?")));
    }
    QString DeleteSQLBefore(int Id) override
    {
        return xp::format(QStringLiteral("DELETE FROM evaluation_sheet WHERE jmid = %d; "), {Id});
    }
};

TxpTableRules Checks(const QString &Key, QList<TUsageCheck> UsageChecks, const QString &Function = QString())
{
    TxpTableRules r;
    r.KeyField = Key;
    r.UsageChecks = std::move(UsageChecks);
    r.CheckFunction = Function;
    return r;
}

void RegisterDataDrivenCurricula()
{
    const QString tracksMessage = QStringLiteral("Нельзя удалить учебный план %s, поскольку для него прописаны предметы.");
    RegisterTableRules(
        QStringLiteral("discipline_groups"), QStringLiteral("discipline_index"),
        Checks(QStringLiteral("dis_group_id"),
               {Use(P(QStringLiteral("select\r\n  exists(select 1 from courses where dis_group_id = "), QStringLiteral(") as f;")),
                    QStringLiteral("Нельзя удалить группу дисциплин %s. Существуют предметы, связанные с данной группой."))}));
    RegisterTableRules(QStringLiteral("tracks"), QString(),
                       Checks(QStringLiteral("trid"),
                              {Use(P(QStringLiteral("SELECT EXISTS(SELECT * FROM tracks2course WHERE trid = "),
                                     QStringLiteral(") AS F;")),
                                   tracksMessage)}));
    RegisterTableRules(QStringLiteral("xp_tracks"), QString(),
                       Checks(QStringLiteral("xp_key"),
                              {Use(P(QStringLiteral("SELECT EXISTS(SELECT * FROM xp_track2course WHERE xp_tracks = "),
                                     QStringLiteral(") AS F;")),
                                   tracksMessage)}));
    RegisterTableRules(QStringLiteral("track_profile"), QString(),
                       Checks(QStringLiteral("trp_id"),
                              {Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT trid FROM tracks2course WHERE profile = "),
                                     QStringLiteral(") AS F;")),
                                   QStringLiteral("Нельзя удалить профиль обучения %s. Существуют учебные планы с этим профилем."))}));
    RegisterTableRules(QStringLiteral("xp_courses"), QString(), Checks(QStringLiteral("xp_key"), {}, QStringLiteral("xp_CheckDoCourses")));
    RegisterTableRules(QStringLiteral("methodical_work_kinds"), QStringLiteral("kind_name"), *MethodicalWorkKindsRules());
    // A grade text uses the value when it contains it and no other value
    // that itself contains this one ("5" in "5+" is not a use of "5").
    RegisterTableRules(
        QStringLiteral("schedule_grades_values"), QStringLiteral("value"),
        Checks(QStringLiteral("valid"),
               {Use(F(QStringLiteral(
                        "SELECT \r\n"
                        "  EXISTS(SELECT * FROM qdm_sh_grades T \r\n"
                        "         WHERE grade LIKE CONCAT('%%', (SELECT Value FROM schedule_grades_values WHERE ValID = %0:d), "
                        "'%%') AND \r\n"
                        "           NOT EXISTS(SELECT * FROM schedule_grades_values \r\n"
                        "                      WHERE ValID <> %0:d AND T.grade LIKE CONCAT('%%', Value, '%%') AND \r\n"
                        "                        Value LIKE CONCAT('%%', (SELECT Value FROM schedule_grades_values WHERE ValID "
                        "= %0:d), '%%')))::INTEGER + \r\n"
                        "  EXISTS(SELECT * FROM term_grades T \r\n"
                        "         WHERE grade LIKE CONCAT('%%', (SELECT Value FROM schedule_grades_values WHERE ValID = %0:d), "
                        "'%%') AND \r\n"
                        "           NOT EXISTS(SELECT * FROM schedule_grades_values \r\n"
                        "                      WHERE ValID <> %0:d AND T.grade LIKE CONCAT('%%', Value, '%%') AND \r\n"
                        "                        Value LIKE CONCAT('%%', (SELECT Value FROM schedule_grades_values WHERE ValID "
                        "= %0:d \r\n"
                        "), '%%')))::INTEGER AS F; ")),
                    QStringLiteral("Нельзя удалить значение оценки %s. Оценка уже используется."))}));
}

} // namespace

void RegisterCurriculaTableEvents()
{
    RegisterTableEvents<TxpTableEvents_courses>(QStringLiteral("courses"), QStringLiteral("title"));
    RegisterTableEvents<TxpTableEvents_curriculum>(QStringLiteral("curriculum"), QStringLiteral("cname"));
    RegisterTableEvents<TxpTableEvents_DisciplineCycles>(QStringLiteral("discipline_cycles"), QString());
    RegisterTableEvents<TxpTableEvents_training_directions>(QStringLiteral("training_directions"),
                                                            QStringLiteral("training_direct"));
    RegisterTableEvents<TxpTableEvents_preparation_structure>(QStringLiteral("preparation_structure"), QStringLiteral("name"));
    RegisterTableEvents<TxpTableEvents_complex_thematic_planning>(QStringLiteral("complex_thematic_planning"),
                                                                  QStringLiteral("title"));
    RegisterTableEvents<TxpTableEvents_personnel_plans>(QStringLiteral("personnel_plans"), QString());
    RegisterTableEvents<TxpTableEvents_JournalCertification>(QStringLiteral("journalcertification"), QString());
    RegisterTableEvents<TxpTableEvents_JournalMonitoring>(QStringLiteral("journal_monitoring"), QString());
    RegisterDataDrivenCurricula();
}
