// The group term editor's print of the group's term and its comparison with
// the curriculum.

#include "xpSchedulingGroupFormUnit.h"
#include "xpqdmSchedulingFormUnit.h"

#include "timetable_setup/PrintTextLayoutUnit.h"

#include "BufDataset.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QVariant>
#include <QPushButton>

#include <memory>

QVariant TxpSchedulingGroupForm::PrintFieldValue(const QString &FieldName, const QVariant &Value)
{
    // Only the two lesson text fields, compared without regard to case, go through the text
    // layout; any other value reaches the report unchanged. PrintButtonClick calls this from a
    // lambda that captures nothing, so it must not depend on a form object.
    if (FieldName.compare(QLatin1String("cell"), Qt::CaseInsensitive) == 0
        || FieldName.compare(QLatin1String("lesson_desc"), Qt::CaseInsensitive) == 0)
        return PrintTextLayout(Value.toString(), QChar(36), 7);
    return Value;
}

void TxpSchedulingGroupForm::PrintButtonClick()
{
    const qint32 term = qint32(GetSelectedKey(Term, 0));
    if (term <= 0)
        return;
    const qint32 group = qint32(GetSelectedKey(Group, 0));
    TxpDataModule &dm = *xpDataModule();
    qint32 year = qint32(GetSelectedKey(SchoolYear, 0));
    // Without a selected school year the year stored with the term is used, so that the year's
    // name and the group's name and course are still looked up for the right year. If the term has
    // none, 0 remains.
    if (year == 0) {
        QVariant v;
        dm.GetValueFromSQL(v, xp::format(QStringLiteral("select \"year\" from terms where trmid = %d"), {term}));
        year = xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
    }
    QString termTitle, yearName, faculty, groupName, course;
    dm.GetStringFromSQL(termTitle, xp::format(QStringLiteral("select title from terms where trmid = %d"), {term}));
    dm.GetStringFromSQL(yearName, xp::format(QStringLiteral("select name from school_year where xp_key = %d"), {year}));
    dm.GetStringFromSQL(faculty, xp::format(QStringLiteral("select \"ShortName\" from faculty where idfaculty = %d"),
                                            {qint32(GetSelectedKey(Facult, 0))}));
    dm.GetStringFromSQL(groupName, xp::format(QStringLiteral("select name from group_history where gid = %d and school_year = %d"),
                                              {group, year}));
    dm.GetStringFromSQL(course, xp::format(QStringLiteral("select year::text from group_history where gid = %d and school_year = %d"),
                                           {group, year}));
    TxpMemParamManager params;
    // Each heading value brings its own line end, so the report's text can set them one after
    // another without adding breaks.
    params.SetParam(QStringLiteral("Период"), termTitle + QStringLiteral("\r\n"));
    params.SetParam(QStringLiteral("уч. год"), yearName + QStringLiteral(" учебный год") + QStringLiteral("\r\n"));
    params.SetParam(QStringLiteral("Факультет"), QStringLiteral("Факультет ") + faculty + QStringLiteral("\r\n"));
    params.SetParam(QStringLiteral("уч.гр"), groupName + QStringLiteral("\r\n"));
    params.SetParam(QStringLiteral("курс"), course + QStringLiteral("\r\n"));
    // The order matters: the server function runs first, then the rows of periods with status 0
    // are deleted from tmpGrSchedule unless the box is checked, and the report opens last.
    // Deleting before the fill would leave those periods in the print.
    dm.ExecuteSQL(xp::format(QStringLiteral("select qdm_fill_group_schedule_1h(%d, %d);"), {term, group}));
    if (!cbStatus0->isChecked())
        dm.ExecuteSQL(QStringLiteral("DELETE FROM tmpGrSchedule WHERE lid IN (SELECT lid FROM periods WHERE status = 0); "));
    xp::ShowReportWithParam(QStringLiteral("Расписание по группе"), params, nullptr, 0,
                        [](QVariant &Result, const QString &, const QString &FieldName, const QVariant &Value) {
                            Result = PrintFieldValue(FieldName, Value);
                        });
}

void TxpSchedulingGroupForm::CheckButtonClick()
{
    const qint32 group = qint32(GetSelectedKey(Group, 0));
    if (group <= 0) {
        ShowInformation(QStringLiteral("Выберите группу"));
        return;
    }
    // Finds the first week that lies wholly inside the loaded term. If a term begins on 01.09 and
    // a week starts that same day, the strict comparison passes over it and the week of 08.09 is
    // taken.
    QString first;
    // The term's dates are texts; the bounds are strict.
    xpDataModule()->GetStringFromSQL(
        first, xp::format(QStringLiteral("SELECT to_char(w.wstart_date, 'dd.mm.yyyy') FROM qdm_weeks w JOIN terms trm ON "
                                         "trm.trmid = %d WHERE w.wstart_date > to_date(trm.term_begin, 'dd.mm.yyyy') AND "
                                         "w.wend_date < to_date(trm.term_end, 'dd.mm.yyyy') ORDER BY w.wstart_date LIMIT 1"),
                          {LoadedTermId}));
    // The pattern matches the to_char format of the query, but Qt writes the month as MM, while mm
    // would mean minutes. An empty or unreadable result gives an invalid date, which is reported
    // as a missing term.
    const QDate start = QDate::fromString(first.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!start.isValid()) {
        ShowInformation(QStringLiteral("Не найден семестр для группы"));
        return;
    }
    // The form is reached through a registered function; if none is set, the click has no effect.
    // It gets the found week as its period, for example 08.09 to 14.09, since six days are added
    // to the start.
    if (const TScheduleCurriculumHours &form = scheduleCurriculumHours())
        form(this, group, start, start, start.addDays(6));
}

void TxpSchedulingGroupForm::FixRUPClick()
{
    if (!FocusedCellInfo())
        return;
    TxpDataModule &dm = *xpDataModule();
    // The temporary table collects the replacements confirmed below. It lives as long as the
    // database session, so it is dropped first; a second click would otherwise fail on create or
    // find the rows of the first.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_rup; create temporary table tmp_rup (q_demand_id integer, "
                                 "sh_cid integer, rup_cid integer); "));
    // Lists the courses of the work table that are missing from the disciplines of the group's
    // curriculum, one row per course and demand. The order puts the rows of one q_demand_id next
    // to each other, and the loop below depends on that to form its groups. The text is used
    // twice, for the count and for the rows.
    const QString list = xp::format(
        QStringLiteral("SELECT c.cid, mp.shortname, q.d_num, q.q_demand_id, mp.mpid, "
                       "string_agg(DISTINCT gn.name, ', ') AS groups "
                       "FROM (SELECT DISTINCT sh_cid, gid FROM SchedulingT WHERE coalesce(sh_cid, 0) <> 0) t "
                       "JOIN courses c ON c.cid = t.sh_cid "
                       "JOIN groupname gn ON gn.gid = t.gid "
                       "JOIN group_history gh ON gh.gid = gn.gid "
                       "JOIN school_year sy ON sy.xp_key = gh.school_year AND (sy.xp_key = %d OR sy.main = %d) "
                       "JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession "
                       "JOIN qualif_demands q ON q.mpid = mp.mpid "
                       "JOIN curriculum cur ON cur.q_demand_id = q.q_demand_id "
                       "JOIN studyyears2curriculum sc ON sc.idcurriculum = cur.idcurriculum AND sc.syid = gn.syid "
                       "WHERE NOT EXISTS (SELECT 1 FROM q_demand_disciplines qdd WHERE qdd.q_demand_id = q.q_demand_id "
                       "AND qdd.cid = c.cid) "
                       "GROUP BY c.cid, mp.shortname, q.d_num, q.q_demand_id, mp.mpid, c.alias, c.title, c.course_index "
                       "ORDER BY mp.shortname, mp.mpid, q.d_num, q.q_demand_id, c.alias, c.title, c.course_index, c.cid"),
        {qint32(GetSelectedKey(SchoolYear, 0)), qint32(GetSelectedKey(SchoolYear, 0))});
    QVariant count;
    dm.GetValueFromSQL(count, xp::format(QStringLiteral("select count(*) from (%s) t"), {list}));
    if (count.toInt() == 0) {
        ShowInformation(QStringLiteral("Дисциплины расписания соответствуют учебному плану"));
        return;
    }
    bool confirmed = false, stopped = false;
    const QString caption = Group->currentText();
    // Offers the courses of one demand for replacement. Result 1 accepts, and the returned text
    // completes the insert into tmp_rup. Result 5 passes over this demand and goes on with the
    // next. Any other result stops the questions, as does 3, which is used when no form is
    // registered.
    const auto offer = [&](qint32 Demand, const QStringList &Keys) {
        if (Demand <= 0 || Keys.isEmpty())
            return;
        QString replacement;
        const TScheduleCourseReplace &form = scheduleCourseReplace();
        const int result = form ? form(this, Keys.join(QLatin1Char(',')), Demand, caption, replacement) : 3;
        if (result == 1) {
            dm.ExecuteSQL(QStringLiteral("INSERT INTO  tmp_rup(q_demand_id, sh_cid, rup_cid) ") + replacement);
            confirmed = true;
        } else if (result != 5) {
            stopped = true;
        }
    };
    {
        std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(list);
        qint32 demand = 0;
        QStringList keys;
        for (q->First(); !q->Eof() && !stopped; q->Next()) {
            const qint32 d = q->FieldByName(QStringLiteral("q_demand_id"))->AsInteger();
            // Courses are gathered until the demand changes. For the rows (7,101), (7,102),
            // (9,103) the third row triggers the offer of "101,102" for demand 7. On the first row
            // the demand is still 0 and the list empty, which offer ignores.
            if (d != demand) {
                offer(demand, keys);
                if (stopped)
                    break;
                demand = d;
                keys.clear();
            }
            keys << QString::number(q->FieldByName(QStringLiteral("cid"))->AsInteger());
        }
        // The last group has no following row to trigger it, so it is offered after the loop, here
        // demand 9 with "103".
        if (!stopped)
            offer(demand, keys);
    }
    // Runs after the dataset has been released at the end of the block, and also when the
    // questions were stopped, so replacements confirmed up to then still count. The extra text
    // marks the changed rows as edited.
    dm.ExecuteSQL(TxpqdmSchedulingForm::CurriculumFixSql(QStringLiteral("SchedulingT"), QStringLiteral(", IsEdited = 1"),
                                                         QString(), QString()));
    // Without a confirmed replacement the grid is not reloaded and the OK button keeps its state.
    if (!confirmed)
        return;
    OkButton->setEnabled(true);
    LoadGrid();
}
