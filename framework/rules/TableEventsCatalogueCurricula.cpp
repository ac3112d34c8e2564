// Rules of complex thematic plans, personnel plans, attestation sheets and
// journal monitoring rows.

#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "PoTranslator.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

using namespace xp::catalogue;

namespace {

// Copies a complex thematic plan to another top-level group of the same
// military specialty and school year.
class TxpTableEvents_complex_thematic_planning : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    // The group picked in CanCopy. CopySelectList and AfterCopy read it later, so one copy must go
    // through the same object, with CanCopy first.
    int NewGroupId = 0;

    QString GetKeyField() const override { return QStringLiteral("id_ctp"); }

    bool CanCopy(int Id) override
    {
        // Asked first, so that the picker does not open for a copy that is refused anyway.
        if (!TxpTableEvents::CanCopy(Id))
            return false;
        // Goes from the plan through its curriculum course, detail, curriculum and qualification
        // demand to the military profession, and from there to the groups of that profession. A
        // course may name one detail in id_curr_detail or several in the array id_curr_details,
        // hence the two-part join. The source's own group is left out, and syid must match.
        const QString sql = xp::format(
            QStringLiteral("SELECT g.gid,g.name as \"Группа\"   FROM complex_thematic_planning ctp   JOIN groupname g2 ON "
                           "g2.gid=ctp.gid   JOIN curriculum_course cc ON cc.id_curriculum_course=ctp.id_curriculum_course   "
                           "JOIN curriculum_detail cd ON ( cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not "
                           "null and cd.id_curr_detail=any(cc.id_curr_details) )   JOIN curriculum clm ON "
                           "clm.idcurriculum=cd.idcurriculum   JOIN qualif_demands q ON q.q_demand_id=clm.q_demand_id   JOIN "
                           "militaryprofession mp ON mp.mpid=q.mpid   JOIN groupname g ON g.f_militaryprofession=mp.mpid AND "
                           "g.gid<>g2.gid AND g.syid=g2.syid AND g.cid=-1 AND xp_is_main_group(g.owner_gid)  WHERE ctp.id_ctp=%0:d  ORDER BY "
                           "g.name"),
            {Id});
        QString chosen;
        // Cancelling the picker refuses the copy and leaves NewGroupId as it was.
        if (!CataloguePicker().SelectValue(sql, QStringLiteral("groupname"), QStringLiteral("gid"),
                                           QStringLiteral("Выберите группу"), chosen))
            return false;
        // The picker returns the key as text; text that is no number would become 0.
        NewGroupId = IntOf(chosen);
        return true;
    }

    QString CopySelectList(int, const TCopyFields &Fields) override
    {
        // The names and the replacement values are parallel lists. With group 31 picked, the gid
        // column is selected as the constant 31 and the other columns come from the source row.
        return FieldListWithOverrides(FieldNames(Fields), {QStringLiteral("gid")}, {QString::number(NewGroupId)});
    }

    void AfterCopy(int NewId, int OldId) override
    {
        // Builds the title from the group name, the course alias and the term number, such as
        // "A1_MATH_2"; concat_ws leaves out a null part, so without an alias it is "A1_2". The
        // query reads the new row, which already holds the picked group, so the name is that
        // group's. The name from the group's history for that school year and year of study has
        // priority over the current one.
        const QString title = xp::format(
            QStringLiteral("select concat_ws('_',coalesce(gh.name,g.name),crs.alias,tl.\"number\") from complex_thematic_planning "
                           "ctp join curriculum_course cc on cc.id_curriculum_course=ctp.id_curriculum_course join "
                           "curriculum_detail cd on cd.id_curr_detail=cc.id_curr_detail join courses crs on crs.cid=cd.cid join "
                           "termslist tl on tl.tlid=ctp.id_termslist join terms t on t.trmid=ctp.id_term  join school_year sy on "
                           "sy.xp_key=t.year join groupname g on g.gid=ctp.gid  left join group_history gh on gh.gid=g.gid and "
                           "gh.school_year=t.year and gh.year::character varying=tl.\"number\" where ctp.id_ctp=%d "),
            {NewId});
        // The query is embedded as a subquery. When one of its joins finds nothing it yields null,
        // and coalesce keeps the title that the copy already has. It must not return more than one
        // row, which would fail the update.
        Exec(xp::format(QStringLiteral("UPDATE complex_thematic_planning SET title=coalesce((%s),title) where id_ctp=%d"),
                        {title, NewId}));
        // Here %0:d is the source plan, %1:d the new plan and %2:d the picked group. With 7, 20
        // and 31 the items are read where id_ctp is 7 and inserted with id_ctp 20 and gid 31. The
        // gid of an item must be replaced like that of the plan, or the new plan's items would
        // still point at the old group. A new column in one of these four tables has to be added
        // to both lists of its statement to be copied.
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
    // The school year picked in CanCopy and written by CopySelectList, so CanCopy has to run first
    // on the same object.
    int NewSchoolYear = 0;

    QString GetKeyField() const override { return QStringLiteral("id"); }

    bool CanCopy(int Id) override
    {
        if (!TxpTableEvents::CanCopy(Id))
            return false;
        QString chosen;
        // Offers the school years except the one of the plan being copied, the latest first.
        // Cancelling refuses the copy.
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
        // Must get exactly one entry per field, in the order of Fields, because it is paired with
        // the field names below. Fields mid, depid, school_year, note with year 12 picked give "",
        // "", "12", "null".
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

    // The two outright refusals, for a closed sheet and for one with retakes, come before the
    // question about grades, so that the user is not asked to confirm a delete that is then
    // refused.
    bool CanDelete(int Id) override
    {
        // COUNT gives a row even when nothing matches, so the answer is a number: 1 for a closed
        // sheet, 0 for an open one, and IsNothing takes 0 as no.
        if (!IsNothing(Value(xp::format(
                QStringLiteral("SELECT COUNT(jcid) FROM journalcertification WHERE jcid = %0:d AND closed = 1; "), {Id})))) {
            ShowInformation(QStringLiteral("Нельзя удалить закрытую ведомость."));
            return false;
        }
        // A retake sheet points to its original through root_jcid, so deleting the original would
        // leave that reference without a target.
        if (!IsNothing(
                Value(xp::format(QStringLiteral("SELECT COUNT(jcid) FROM journalcertification WHERE root_jcid = %0:d; "), {Id})))) {
            ShowInformation(QStringLiteral("Нельзя удалить ведомость, есть ведомости пересдачи."));
            return false;
        }
        // Grades do not forbid the delete. On a yes the statements of DeleteSQLBefore remove them
        // together with the sheet.
        if (!IsNothing(Value(
                xp::format(QStringLiteral("SELECT COUNT(id_term_grades) FROM term_grades tg WHERE jcid = %0:d; "), {Id}))))
            return ConfirmYesNo(QStringLiteral("В ведомости проставлены оценки. Всё равно удалить ведомость?"));
        return true;
    }

    // Asks about the timetable entry while the text is built, before anything
    // is deleted; the data source requests it once per delete.
    QString DeleteSQLBefore(int Id) override
    {
        // The members, the retake students and the grades refer to the sheet by jcid and go before
        // it. One argument serves the three places, since they share the index 0.
        QString sql = xp::format(QStringLiteral("DELETE FROM journalcertificationmembers WHERE jcid = %0:d; \r\n"
                                                "DELETE FROM jc_retake_students WHERE jcid = %0:d; \r\n"
                                                "DELETE FROM term_grades tg WHERE jcid = %0:d; "),
                                 {Id});
        // An entry counts when both the week and the timetable row that the sheet names exist; the
        // inner joins give 0 if either is gone, and then no question is asked.
        const bool scheduled = !IsNothing(Value(xp::format(QStringLiteral("SELECT COUNT(sheid) \r\n"
                                                                          "FROM journalcertification jc \r\n"
                                                                          "JOIN qdm_weeks w ON jc.f_qdm_weeks = w.week_id \r\n"
                                                                          "JOIN qdm_schedule s ON jc.f_qdm_schedule = s.sheid  \r\n"
                                                                          "WHERE jc.jcid = %0:d; "),
                                                           {Id})));
        // A no keeps the timetable entry but does not stop the delete of the sheet. The added
        // statement finds the entry through the sheet's own row, so it has to run while that row
        // still exists.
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

// Marks in evaluation_sheet belong to a journal row. CanDelete warns about them, and
// DeleteSQLBefore removes them.
class TxpTableEvents_JournalMonitoring : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("jmid"); }
    bool CanDelete(int Id) override
    {
        // A row without marks is deleted without a question from this check.
        if (IsNothing(Value(xp::format(QStringLiteral("SELECT COUNT(jmid) FROM evaluation_sheet es WHERE jmid = %d"), {Id}))))
            return true;
        return ConfirmYesNo(ApplyVocabulary(QStringLiteral("В данной строке журнала проставлены оценки. Все равно удалить?")));
    }
    QString DeleteSQLBefore(int Id) override
    {
        // Needs no test for marks: with none, the statement deletes nothing.
        return xp::format(QStringLiteral("DELETE FROM evaluation_sheet WHERE jmid = %d; "), {Id});
    }
};

} // namespace

void RegisterCurriculaTableEvents()
{
    // The plan registers its title column; the other three tables here are registered without one.
    RegisterTableEvents<TxpTableEvents_complex_thematic_planning>(QStringLiteral("complex_thematic_planning"),
                                                                  QStringLiteral("title"));
    RegisterTableEvents<TxpTableEvents_personnel_plans>(QStringLiteral("personnel_plans"), QString());
    RegisterTableEvents<TxpTableEvents_JournalCertification>(QStringLiteral("journalcertification"), QString());
    RegisterTableEvents<TxpTableEvents_JournalMonitoring>(QStringLiteral("journal_monitoring"), QString());
}
