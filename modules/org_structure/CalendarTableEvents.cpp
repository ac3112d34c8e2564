// Rules of the calendar reference books: school years, terms, lesson periods,
// types of processes, course years and their semesters.

#include "CalendarTableEvents.h"

#include "Format.h"
#include "ModuleContract.h"
#include "TableEvents.h"
#include "TableEventsCatalogue.h"
#include "VarUtils.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

namespace {

const QString CalendarCRLF = QStringLiteral("\r\n");

bool calendarNothing(const QVariant &V)
{
    if (xp::varIsEmptyOrNull(V))
        return true;
    if (V.typeId() == QMetaType::Bool)
        return !V.toBool();
    bool ok = false;
    const qlonglong n = V.toLongLong(&ok);
    return ok && n == 0;
}

QString calendarText(const QString &FormatText, int Id)
{
    return xp::tablesql::Text(xp::format(FormatText, {Id}));
}

// The school year and the term hand the check to a server function that
// lists the reasons against the delete.
class TxpServerReasonsRules : public TxpRuleTableEvents
{
public:
    TxpServerReasonsRules(QObject *Owner, const QString &TableName, const QString &KeyField, const QString &TitleField,
                          const QString &ParamText, std::shared_ptr<const TxpTableRules> Rules, QString Query,
                          QString Message)
        : TxpRuleTableEvents(Owner, TableName, KeyField, TitleField, ParamText, std::move(Rules))
        , m_query(std::move(Query))
        , m_message(std::move(Message))
    {
    }
    bool CanDelete(int Id) override
    {
        RecordTitle = GetRecordTitle(Id);
        const QString reasons = calendarText(m_query, Id);
        if (reasons.isEmpty())
            return true;
        ShowWarning(xp::format(m_message, {RecordTitle}) + CalendarCRLF + reasons);
        return false;
    }

private:
    QString m_query;
    QString m_message;
};

std::shared_ptr<const TxpTableRules> SchoolYearRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("xp_key");
        r.DeleteAfter = {TKeyedSql::Prefix(QStringLiteral("DELETE FROM periods WHERE s_year_id = ")),
                         TKeyedSql::Prefix(QStringLiteral("DELETE FROM qdm_schedule_variants WHERE s_year_id = ")),
                         TKeyedSql::Prefix(QStringLiteral("DELETE FROM qdm_do_schedule_variants WHERE s_year_id = "))};
        r.CopyNameColumn = QStringLiteral("name");
        r.CopyNameUpdate = QStringLiteral("UPDATE school_year SET name = %s WHERE xp_key = %d");
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

class TxpTableEvents_school_year : public TxpServerReasonsRules
{
public:
    TxpTableEvents_school_year(QObject *Owner, const QString &TableName, const QString &KeyField, const QString &TitleField,
                               const QString &ParamText)
        : TxpServerReasonsRules(Owner, TableName, KeyField, TitleField, ParamText, SchoolYearRules(),
                                QStringLiteral("select check_delete_school_year(%d);"),
                                QStringLiteral("Нельзя удалить учебный год %s."))
    {
    }
};

std::shared_ptr<const TxpTableRules> TermsRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("trmid");
        r.CopyNameColumn = QStringLiteral("title");
        r.CopyNameUpdate = QStringLiteral("UPDATE terms SET title = %s WHERE trmid = %d");
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

class TxpTableEvents_terms : public TxpServerReasonsRules
{
public:
    TxpTableEvents_terms(QObject *Owner, const QString &TableName, const QString &KeyField, const QString &TitleField,
                         const QString &ParamText)
        : TxpServerReasonsRules(Owner, TableName, KeyField, TitleField, ParamText, TermsRules(),
                                QStringLiteral("select check_delete_terms(%d);"),
                                QStringLiteral("Нельзя удалить учебный период %s."))
    {
    }
};

// Lesson-time schedules: one used by the timetable offers the list of its
// lessons and is refused in any case.
class TxpTableEvents_periods : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("lid"); }
    bool CanDelete(int Id) override
    {
        RecordTitle = GetRecordTitle(Id);
        const QString lessons = xp::format(
            QStringLiteral("SELECT groupname as \"Группа\", lesson_date as \"Дата занятия\" FROM vw_schedule WHERE period = %0:d "
                           "or %0:d = ANY(extra_periods) ORDER BY groupname, lesson_date"),
            {Id});
        QVariant count;
        xpDataModule()->GetValueFromSQLDef(count, xp::format(QStringLiteral("SELECT COUNT(*) FROM (%s) as t;"), {lessons}),
                                           QVariant(0));
        if (calendarNothing(count))
            return CheckByServerFunction(QStringLiteral("xp_CheckPeriods"), Id);
        if (ConfirmYesNoCancel(xp::format(QStringLiteral("Нельзя удалить распорядок %s. Распорядок присутствует в расписании.\r\n"
                                                         "Показать детальную информацию?"),
                                          {RecordTitle}))
            == mrYes)
            CataloguePicker().ShowList(QStringLiteral("Выбор значения"), lessons);
        return false;
    }
};

class TxpTableEvents_processes : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("pid"); }
    bool CanDelete(int Id) override
    {
        if (!calendarNothing(xp::tablesql::Value(
                xp::format(QStringLiteral("SELECT COUNT(*) FROM eventtools WHERE processtypeid = %d"), {Id})))) {
            ShowInformation(QStringLiteral("Запись используется в справочнике \"Виды занятий\""));
            return false;
        }
        if (!calendarNothing(xp::tablesql::Value(
                xp::format(QStringLiteral("SELECT COUNT(*) FROM schedule_calendar_dates WHERE process_id = %d"), {Id})))) {
            ShowInformation(QStringLiteral("Запись используется в \"График-календаре\""));
            return false;
        }
        return true;
    }
    QString DeleteSQLBefore(int Id) override
    {
        return QStringLiteral("DELETE FROM schedule_calendar_dates WHERE process_id = ") + QString::number(Id)
               + QStringLiteral(";\r\n");
    }
};

// The first kind of use found refuses the delete and names up to ten of
// the titles that use the semester.
struct TSemesterUse
{
    const char16_t *Titles;
    const char16_t *Message;
};

const TSemesterUse SemesterUses[] = {
    {u"select string_agg(title, ', ') from (select title from complex_thematic_planning where id_termslist = %0:d "
     u"order by title limit 10) t",
     u"Невозможно удалить семестр он используется в КТП: %s"},
    {u"select string_agg(title, ', ') from (select distinct s.title from complex_thematic_planning_stream s left join "
     u"complex_thematic_planning_stream_groups g on g.id_ctps = s.id_ctps where s.id_termslist = %0:d or g.tlid = %0:d "
     u"order by s.title limit 10) t",
     u"Невозможно удалить семестр он используется в КТП потоков: %s"},
    {u"select string_agg(title, ', ') from (select distinct cc.title from curriculum_course_attestation_questions q join "
     u"curriculum_course cc on cc.id_curriculum_course = q.id_curriculum_course where q.tlid = %0:d order by cc.title "
     u"limit 10) t",
     u" Невозможно удалить семестр он используется в РПД (вопросы): %s"},
    {u"select string_agg(title, ', ') from (select distinct cc.title from curriculum_course_attestation_tasks q join "
     u"curriculum_course cc on cc.id_curriculum_course = q.id_curriculum_course where q.tlid = %0:d order by cc.title "
     u"limit 10) t",
     u"Невозможно удалить семестр он используется в РПД (практические задания): %s"},
    {u"select string_agg(title, ', ') from (select distinct cc.title from curriculum_course_details q join "
     u"curriculum_course cc on cc.id_curriculum_course = q.id_curriculum_course where q.tlid = %0:d order by cc.title "
     u"limit 10) t",
     u"Невозможно удалить семестр он используется в РПД (темы занятий): %s"},
    {u"select string_agg(cname, ', ') from (select distinct c.cname from curriculum c where c.idcurriculum in (select "
     u"cd.idcurriculum from curriculum_detail cd join study_by_terms sbt on sbt.id_curr_detail = cd.id_curr_detail where "
     u"sbt.tlid = %0:d and (sbt.trim_time > 0 or (sbt.tt_type in ('o','e') and %0:d = any(coalesce(cd.fin_exam, '{}') || "
     u"coalesce(cd.fin_test, '{}') || coalesce(cd.fin_test_with_grade, '{}') || coalesce(cd.fin_test_work, '{}')))) "
     u"union select mt.idcurriculum from module_test mt join study_by_terms sbt on sbt.module_test = mt.id where "
     u"sbt.tlid = %0:d and (sbt.trim_time > 0 or sbt.tt_type in ('o','e'))) order by c.cname limit 10) t",
     u"Невозможно удалить семестр он используется в учебных планах: %s"},
    {u"select string_agg(cname, ', ') from (select distinct c.cname from study_by_terms_tsu s join curriculum_detail_tsu d "
     u"on d.id_curr_detail_tsu = s.id_curr_detail_tsu join curriculum c on c.idcurriculum = d.idcurriculum where s.tlid = "
     u"%0:d and s.trim_time > 0 order by c.cname limit 10) t",
     u"Невозможно удалить семестр он используется в учебных планах (ТСУ): %s"},
    {u"select string_agg(d_num, ', ') from (select distinct qd.d_num from q_demand_practice p join qualif_demands qd on "
     u"qd.q_demand_id = p.q_demand_id where p.tlid = %0:d order by qd.d_num limit 10) t",
     u"Невозможно удалить семестр он используется в РУП (практики): %s"},
    {u"select string_agg(d_num, ', ') from (select distinct qd.d_num from q_gos_attestat a join qualif_demands qd on "
     u"qd.q_demand_id = a.q_demand_id where a.tlid = %0:d order by qd.d_num limit 10) t",
     u"Невозможно удалить семестр он используется в РУП (итоговая аттестация): %s"},
    {u"select string_agg(f, ', ') from (select distinct concat_ws('/', xp_f_get_mid_fio(m.mid, 0), y.name, c.title) as f "
     u"from methodical_work_accounting m left join school_year y on y.xp_key = m.school_year left join courses c on "
     u"c.cid = m.cid where m.tlid = %0:d order by 1 limit 10) t",
     u"Невозможно удалить семестр он используется в учете методической работы: %s"},
};

class TxpTableEvents_termslist : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("tlid"); }
    bool CanDelete(int Id) override
    {
        for (const TSemesterUse &use : SemesterUses) {
            const QString titles = calendarText(QString::fromUtf16(use.Titles), Id);
            if (titles.isEmpty())
                continue;
            ShowWarning(xp::format(QString::fromUtf16(use.Message), {titles}));
            return false;
        }
        return true;
    }
    QString DeleteSQLBefore(int Id) override
    {
        return xp::format(QStringLiteral("delete from study_by_terms where tlid=%0:d; delete from study_by_terms_tsu where "
                                         "tlid=%0:d; "),
                          {Id});
    }
    QString DeleteSQLAfter(int Id) override
    {
        return xp::format(QStringLiteral("delete from curriculum_course_questions where tlid=%0:d; delete from "
                                         "curriculum_course_hours where tlid=%0:d; "),
                          {Id});
    }
};

TxpTableRules EducationYearsRules()
{
    TxpTableRules r;
    r.KeyField = QStringLiteral("eyid");
    r.UsageChecks = {TUsageCheck{TKeyedSql::Prefix(QStringLiteral("SELECT\r\n COUNT(*) FROM study_by_terms\r\n WHERE eyid = ")),
                                 QStringLiteral("Нельзя удалить курс %s. Существуют учебные программы.")},
                     TUsageCheck{TKeyedSql::Prefix(QStringLiteral("SELECT\r\n COUNT(*) FROM termslist\r\n WHERE eyid = ")),
                                 QStringLiteral("Нельзя удалить курс %s. Существуют семестры.")}};
    return r;
}

} // namespace

void registerCalendarTableEvents(xp::TModuleRegistry &Registry)
{
    Registry.RegisterTableRules<TxpTableEvents_school_year>(QStringLiteral("school_year"), QStringLiteral("name"));
    Registry.RegisterTableRules<TxpTableEvents_terms>(QStringLiteral("terms"), QStringLiteral("title"));
    Registry.RegisterTableRules<TxpTableEvents_periods>(QStringLiteral("periods"), QStringLiteral("name"));
    Registry.RegisterTableRules<TxpTableEvents_processes>(QStringLiteral("processes"), QStringLiteral("name"));
    Registry.RegisterTableRules(QStringLiteral("EducationYears"), QStringLiteral("name"), EducationYearsRules());
    Registry.RegisterTableRules<TxpTableEvents_termslist>(QStringLiteral("termslist"), QStringLiteral("name"));
}
