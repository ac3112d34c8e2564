// The main page of the practice-programme editor: curriculum and practice,
// cathedras, labour and duration, approval, the place of the practice,
// the checks before saving and who may edit.
#include "xpcurriculumpracticeeditformunit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// UTF-8 byte strings that SetAccess converts with QString::fromUtf8 and passes to GetAccess as
// lookup names. Changing a letter here changes which right is asked for, so the wording must stay
// in step with the access settings.
const char *const PracticeAccessGroup = "Справочники";
const char *const PracticeAccessSection = "Рабочие программы дисциплин (модулей)";
const char *const PracticeAccessAdminSection = "Рабочие программы дисциплин (модулей). Администратор";

// The user (%0:d) is linked to the practice's discipline by a cathedra, as
// its teacher, or by lessons of the current school year's timetable.
const char *const PracticeOwnerSQL =
    "select 1 from curriculum_practice cc \r\n"
    "where cc.id_curriculum_practice = %1:s \r\n"
    "  and (exists (select 1 from cathedra_personnel ctp \r\n"
    "               join course2cathedra c2c on c2c.cathedraid = ctp.cid \r\n"
    "               where ctp.mid = %0:d and c2c.cid = cc.cid) \r\n"
    "    or exists (select 1 from teachers tt where tt.mid = %0:d and tt.cid = cc.cid) \r\n"
    "    or exists (select 1 from qdm_schedule sh \r\n"
    "               join qdm_weeks w ON w.sh_var_id = sh.sh_var_id \r\n"
    "               join term_weeks tw ON w.week_id = tw.week_id \r\n"
    "               join terms t ON t.trmid = tw.trmid \r\n"
    "               where sh.cid = cc.cid and %0:d = any(sh.teacher_mid) \r\n"
    "                 and t.year = xp_fget_cur_school_year(Now())))";

} // namespace

// Fills both combos from scratch, with no curriculum chosen. Filter narrows the curricula to those
// confirmed and not yet closed; the course list is not affected by it.
void TxpCurriculumPracticeEditForm::FillCurriculumCombo(bool Filter)
{
    EditCurriculum->setCurrentIndex(-1);
    EditCurriculum->SetEventsLocked(true, false);
    // The query is built from pieces, so each piece carries its own spaces. Without the blank
    // after the closing bracket or around the filter, "order by" would run into the text before
    // it.
    QString sql = QStringLiteral("select  c.idcurriculum, c.cname from curriculum c where c.q_demand_id in (select q_demand_id from "
                                 "q_demand_practice) ");
    if (Filter)
        sql += QStringLiteral(" and c.confirm_date is not null and c.close_date is null ");
    sql += QStringLiteral("order by c.cname");
    dataModule().FillComboFromSQL(EditCurriculum, sql, false, false);
    EditCourse->SetEventsLocked(true, false);
    // Until a curriculum is picked, the list offers the courses of all practices.
    // EditCurriculumcxComboBoxPropertiesChange later replaces it with those of one curriculum.
    dataModule().FillComboFromSQL(EditCourse,
                                  QStringLiteral("select  c.cid, concat_ws(' ',c.title,c.course_index) as title from courses c  where "
                                                 "c.cid in (select cid from q_demand_practice) order by c.title"),
                                  false, false);
    EditCourse->setCurrentIndex(-1);
    EditCourse->SetEventsLocked(false, false);
    EditCurriculum->SetEventsLocked(false, true);
}

// Rebuilds the list for the current CourseId, so CourseId must be set before the call. The list is
// cleared on the way, and a caller that wants to keep the selection has to save and restore it.
void TxpCurriculumPracticeEditForm::FillCathedraCombo()
{
    // The LEFT JOIN keeps cathedras that have no link to the course. They sort in three groups, by
    // name within each: the main cathedra of the course, its other linked cathedras, then the
    // rest. With no course there is nothing to rank by, so plain name order is used.
    const QString sql =
        CourseId < 1
            ? QStringLiteral("SELECT cs.idcathedra,cs.cathedra::varchar(254) from cathedras cs ORDER BY cs.cathedra")
            : xp::format(QStringLiteral("SELECT cs.idcathedra,cs.cathedra::varchar(254) from cathedras cs LEFT JOIN course2cathedra c2c "
                                        "on c2c.cathedraid=cs.idcathedra and c2c.cid=%0:d ORDER BY "
                                        "IF(c2c.is_main<>0,0,1),IF(c2c.cid IS NULL,1,0),cs.cathedra "),
                         {CourseId});
    cbCathedra->clear();
    dataModule().FillComboFromSQL(cbCathedra, sql, false, false);
}

void TxpCurriculumPracticeEditForm::EditCurriculumcxComboBoxPropertiesChange()
{
    // While TrackChanges is off, a value set by code neither marks the form as changed nor reloads
    // the dependent lists.
    if (!TrackChanges)
        return;
    MarkChanged();
    // Stays -1 when the selection has been emptied, so the former curriculum is not used in the
    // queries below.
    CurriculumId = -1;
    MilitaryProfession->clear();
    if (EditCurriculum->currentIndex() >= 0)
        CurriculumId = qint32(GetSelectedKey(EditCurriculum, -1));
    EditCourse->SetEventsLocked(true, false);
    EditCourse->clear();
    // With "select distinct" PostgreSQL sorts only by selected expressions, hence "order by 2",
    // the joined title and index.
    dataModule().FillComboFromSQL(
        EditCourse,
        xp::format(QStringLiteral("select distinct c.cid, concat_ws(' ',c.title, c.course_index) as title from courses c where c.cid in "
                                  "(select p.cid  from q_demand_practice p  join qualif_demands d on d.q_demand_id=p.q_demand_id  join "
                                  "curriculum clm on clm.q_demand_id=d.q_demand_id where clm.idcurriculum = %0:d) order by 2"),
                   {CurriculumId}),
        false, false);
    EditCourse->setCurrentIndex(-1);
    EditCourse->SetEventsLocked(false, true);
    // Needs the new CurriculumId. It also sets QDemandId, which the course handler uses to look up
    // the default place.
    LoadSpecialtyTexts();
    LoadLabour();
}

void TxpCurriculumPracticeEditForm::LoadSpecialtyTexts()
{
    // Cleared before the query, so that a curriculum without a matching row shows blanks and not
    // the texts of the one chosen before.
    lblTrainingDirection->clear();
    lbTrainingSpec->clear();
    MilitaryProfession->clear();
    lbMilitarySpec->clear();
    // All joins are inner: if one link from the curriculum to the training direction is missing,
    // no row comes back and all four texts stay empty. The specialization of the military
    // profession takes precedence over that of the education direction.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT mp.mpid,q.q_demand_id,  concat_ws(' ',td.training_index,td.training_direct) as prof, "
                       "coalesce(mp.ed_specialization,ed.specialization) as spec,  concat_ws(' ',mp.shortname,mp.name) as milprof, "
                       "mp.specialization as milspec \r\n"
                       "FROM curriculum clm \r\n"
                       " JOIN qualif_demands q ON q.q_demand_id=clm.q_demand_id \r\n"
                       "  JOIN militaryprofession mp ON mp.mpid=q.mpid \r\n"
                       "   JOIN edu_direction ed ON ed.edu_direct_id=mp.edu_direct_id \r\n"
                       "    JOIN training_directions td ON td.training_direct_id=ed.training_direct_id \r\n"
                       "WHERE clm.idcurriculum=%d"),
        {CurriculumId}));
    if (q->Eof())
        return;
    lblTrainingDirection->setText(q->FieldByName(QStringLiteral("prof"))->AsString());
    MilitaryProfession->setPlainText(q->FieldByName(QStringLiteral("milprof"))->AsString());
    lbTrainingSpec->setPlainText(q->FieldByName(QStringLiteral("spec"))->AsString());
    lbMilitarySpec->setPlainText(q->FieldByName(QStringLiteral("milspec"))->AsString());
    QDemandId = q->FieldByName(QStringLiteral("q_demand_id"))->AsInteger();
}

// Hours come from the row itself or, if null, from labour intensity times the curriculum's hours
// per unit, 36 by default: 3 units without hours give 108. Two discipline rows of 72 and 36 hours
// with two practice rows of 2 weeks give 108 hours and 4 weeks, not 216 and 8.
void TxpCurriculumPracticeEditForm::LoadLabour()
{
    // The demand's rows of the discipline and its practice rows are summed
    // each on its own: joined, a practice held in two terms counted its
    // hours twice and a practice with two discipline rows its weeks twice.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select sum(coalesce(d.hours,d.labour_intensity*coalesce(clm.intensity_unit_hrs,36))) as hours, "
                       "sum(d.labour_intensity) as labour_intensity, \r\n"
                       "       (select weeks2string(sum(p.weeks_duration)) from q_demand_practice p \r\n"
                       "         join curriculum c2 on c2.q_demand_id = p.q_demand_id where c2.idcurriculum=%0:d and p.cid=%1:d) as weeks \r\n"
                       " from q_demand_disciplines d \r\n"
                       "  join curriculum clm on clm.q_demand_id=d.q_demand_id \r\n"
                       "where clm.idcurriculum=%0:d and d.cid=%1:d \r\n"
                       "  and exists (select 1 from q_demand_practice p where p.q_demand_id = clm.q_demand_id and p.cid=d.cid)"),
        {CurriculumId, CourseId}));
    // An aggregate without "group by" returns one row even when nothing matches, so there is no
    // Eof check. The sums are then null, which the tests below handle.
    TField *hours = q->FieldByName(QStringLiteral("hours"));
    TField *labour = q->FieldByName(QStringLiteral("labour_intensity"));
    // Rounded to the nearest whole hour, so 107.5 becomes 108. Null counts as 0 here and in the
    // total label, while roLabour is left blank.
    PlannedHours = hours->IsNull() ? 0 : qint32(std::lround(hours->AsFloat()));
    if (LabourInHours())
        roLabour->setText(hours->IsNull() ? QString() : QString::number(PlannedHours));
    else
        roLabour->setText(labour->IsNull() ? QString() : QString::number(labour->AsFloat()));
    lblContentTotal->setText(QStringLiteral("Всего часов на практику по учебному плану: ") + QString::number(PlannedHours));
    TField *weeks = q->FieldByName(QStringLiteral("weeks"));
    roWeeks->setText(weeks->IsNull() ? QString() : weeks->AsString());
}

void TxpCurriculumPracticeEditForm::EditCoursecxComboBoxPropertiesChange()
{
    if (!TrackChanges)
        return;
    MarkChanged();
    // Read before FillCathedraCombo clears the list, and selected again afterwards, so changing
    // the course does not lose the chosen cathedra.
    const qint64 cathedra = GetSelectedKey(cbCathedra, 0);
    CourseId = qint32(GetSelectedKey(EditCourse, 0));
    FillCathedraCombo();
    SelectComboByKey(cbCathedra, cathedra);
    DefaultPlace.clear();
    // Only a new record takes its place from the demand; an existing one keeps the study_place it
    // was saved with.
    if (IsNewRecord()) {
        // A practice may have several rows in one demand. "distinct" names each place once: rows
        // with A, A and B give "A, B".
        dataModule().GetStringFromSQL(
            DefaultPlace,
            xp::format(QStringLiteral("select string_agg(distinct study_place, ', ') from q_demand_practice where q_demand_id = %0:d "
                                      "and cid = %1:d "),
                       {QDemandId, CourseId}));
        // The field is written only while the table is already being edited or inserted into; this
        // handler does not open an edit itself.
        if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
            Table->FieldByName(QStringLiteral("study_place"))->SetAsString(DefaultPlace);
    }
    // The labour of the chosen practice at once, not only after a reload.
    LoadLabour();
}

void TxpCurriculumPracticeEditForm::cbConfirmChange()
{
    // Covers both no selection (-1) and the first item (0). A status further down the list is
    // kept, and unticking the box does not set the status back.
    if (cbConfirm->isChecked() && cbStatus->currentIndex() <= 0)
        cbStatus->setCurrentIndex(1);
}

// Appends the picked titles to the text already there: "A" and "B, C" give "A, B, C". A former
// text that is empty or only blanks adds no leading comma.
QString TxpCurriculumPracticeEditForm::JoinPlaceText(const QString &Former, const QString &Titles)
{
    const QString former = Former.trimmed();
    return former.isEmpty() ? Titles : former + QStringLiteral(", ") + Titles;
}

void TxpCurriculumPracticeEditForm::btnTFOBButtonClick()
{
    QString keys;
    if (!SelectValues(QStringLiteral("select tfobid, title as \"Место проведения практики\" from training_facilites_object_bases order by "
                                     "title"),
                      QStringLiteral("training_facilites_object_bases"), QStringLiteral("tfobid"), this, QVariant(), keys,
                      QStringLiteral("Места проведения практики"), QString(), false, true, 0, QString(), QString(), QString(), false,
                      false)
        || keys.trimmed().isEmpty())
        return;
    QStringList numbers;
    // Each key goes through a number before it enters the SQL text, so the "in" list holds nothing
    // but integers: "3, 7" becomes "3,7", and a part that is not a number becomes 0.
    for (const QString &k : keys.split(u',', Qt::SkipEmptyParts))
        numbers << QString::number(k.trimmed().toLongLong());
    QString titles;
    dataModule().GetStringFromSQL(
        titles, xp::format(QStringLiteral("select string_agg(title, ', ') from training_facilites_object_bases where tfobid in (%s) "),
                           {numbers.join(u',')}));
    if (!Table->Active())
        return;
    // The table must be in an editing state before the field is set. An edit or insert already
    // under way is continued.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    TField *place = Table->FieldByName(QStringLiteral("study_place"));
    place->SetAsString(JoinPlaceText(place->AsString(), titles));
}

bool TxpCurriculumPracticeEditForm::ValidateData()
{
    return CheckProgrammeHead(PageControl1, EditTitle, EditCurriculum, EditCourse);
}

// Runs after the base class and only narrows what it allowed. A new record is left alone, as it
// has no saved practice whose discipline could be compared with the user.
void TxpCurriculumPracticeEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    if (IsNewRecord())
        return;
    // Ownership matters only for the pair of full access to the section and read access to the
    // administrator section. Any other pair, such as full access to both, keeps the result of the
    // base class.
    if (GetAccess(QString::fromUtf8(PracticeAccessGroup), QString::fromUtf8(PracticeAccessSection)) != QStringLiteral("Полный")
        || GetAccess(QString::fromUtf8(PracticeAccessGroup), QString::fromUtf8(PracticeAccessAdminSection)) != QStringLiteral("Чтение"))
        return;
    TxpUserInfo *user = xpApp().GetUserInfo();
    QVariant own;
    // PracticeOwnerSQL yields 1 for a linked user and no row otherwise, in which case the default
    // 0 stands. Without user info the query runs with Mid 0.
    dataModule().GetValueFromSQLDef(own,
                                    xp::format(QString::fromUtf8(PracticeOwnerSQL),
                                               {user ? user->Mid : 0, QString::number(key())}),
                                    0);
    if (xp::varToInt64(own) != 0)
        return;
    ReadOnly = true;
    // The open edit is cancelled before the table is made read-only, so unsaved changes to the
    // record are dropped and no edit stays pending.
    if (Table->Active() && Table->State() != dsBrowse)
        Table->Cancel();
    Table->ReadOnly = true;
}
