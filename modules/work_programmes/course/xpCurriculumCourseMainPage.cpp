// The main page of the work-programme editor: curriculum and discipline,
// the further curricula sharing the programme, access, status and the
// checks before saving.
#include "xpCurriculumCourseEditFormUnit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

namespace {

const char *const CourseMainAccessGroup = "Справочники";
const char *const CourseMainSection = "Рабочие программы дисциплин (модулей)";
const char *const CourseMainAdminSection = "Рабочие программы дисциплин (модулей). Администратор";

// The section names are UTF-8 byte literals and need fromUtf8 here. The result is the name of a
// right, which callers compare with texts such as "Полный" and "Чтение".
QString courseMainAccess(const char *Object)
{
    return GetAccess(QString::fromUtf8(CourseMainAccessGroup), QString::fromUtf8(Object));
}

// The further details of other curricula that may share the programme:
// the same discipline, generation and level, equal hours and forms of
// control, curricula not closed unless already linked.
const char *const CourseMainExtraSQL =
    "with main as ( \r\n"
    "  select cc.id_curriculum_course, cc.id_curr_detail as main_detail, coalesce(cc.id_curr_details, '{}') as extra, \r\n"
    "    cd.*, coalesce(ed.\"Gen_GOS\", '') as gen, coalesce(ps.education_level, 1) as level, \r\n"
    "    (select coalesce(string_agg(concat_ws(':', s.tlid, s.eyid, s.trim_time, s.tt_type), ',' \r\n"
    "       order by s.tlid, s.eyid, s.tt_type, s.trim_time), '') from study_by_terms s \r\n"
    "       where s.id_curr_detail = cd.id_curr_detail and s.trim_time > 0) as terms, \r\n"
    "    (select coalesce(string_agg(concat_ws(':', a.lesson_class, a.units), ',' order by a.lesson_class, a.units), '') \r\n"
    "       from curr_detail_assign a where a.idcurriculum = cd.idcurriculum and a.cid = cd.cid and a.units > 0) as lessons \r\n"
    "  from curriculum_course cc \r\n"
    "    join curriculum_detail cd on cd.id_curr_detail = cc.id_curr_detail \r\n"
    "    join curriculum c on c.idcurriculum = cd.idcurriculum \r\n"
    "    left join qualif_demands q on q.q_demand_id = c.q_demand_id \r\n"
    "    left join militaryprofession mp on mp.mpid = q.mpid \r\n"
    "    left join edu_direction ed on ed.edu_direct_id = mp.edu_direct_id \r\n"
    "    left join preparation_structure ps on ps.ps_id = ed.program_level \r\n"
    "  where cc.id_curriculum_course = %0:d) \r\n"
    "select cd2.id_curr_detail, concat(c2.cname, '/', mp2.shortname) as cname, \r\n"
    "  (cd2.id_curr_detail = m.main_detail or cd2.id_curr_detail = any(m.extra)) as selected \r\n"
    "from main m \r\n"
    "  join curriculum_detail cd2 on cd2.cid = m.cid and cd2.idcurriculum <> m.idcurriculum \r\n"
    "  join curriculum c2 on c2.idcurriculum = cd2.idcurriculum \r\n"
    "  left join qualif_demands q2 on q2.q_demand_id = c2.q_demand_id \r\n"
    "  left join militaryprofession mp2 on mp2.mpid = q2.mpid \r\n"
    "  left join edu_direction ed2 on ed2.edu_direct_id = mp2.edu_direct_id \r\n"
    "  left join preparation_structure ps2 on ps2.ps_id = ed2.program_level \r\n"
    "where coalesce(ed2.\"Gen_GOS\", '') = m.gen and coalesce(ps2.education_level, 1) = m.level \r\n"
    "  and cd2.with_lecturer is not distinct from m.with_lecturer and cd2.test is not distinct from m.test \r\n"
    "  and cd2.interm_test is not distinct from m.interm_test \r\n"
    "  and coalesce(cd2.fin_exam, '{}') = coalesce(m.fin_exam, '{}') and coalesce(cd2.fin_test, '{}') = coalesce(m.fin_test, '{}') \r\n"
    "  and coalesce(cd2.fin_test_with_grade, '{}') = coalesce(m.fin_test_with_grade, '{}') \r\n"
    "  and coalesce(cd2.fin_test_work, '{}') = coalesce(m.fin_test_work, '{}') \r\n"
    "  and (select coalesce(string_agg(concat_ws(':', s.tlid, s.eyid, s.trim_time, s.tt_type), ',' \r\n"
    "       order by s.tlid, s.eyid, s.tt_type, s.trim_time), '') from study_by_terms s \r\n"
    "       where s.id_curr_detail = cd2.id_curr_detail and s.trim_time > 0) = m.terms \r\n"
    "  and (select coalesce(string_agg(concat_ws(':', a.lesson_class, a.units), ',' order by a.lesson_class, a.units), '') \r\n"
    "       from curr_detail_assign a where a.idcurriculum = cd2.idcurriculum and a.cid = cd2.cid and a.units > 0) = m.lessons \r\n"
    "  and (c2.close_date is null or cd2.id_curr_detail = any(m.extra)) \r\n"
    "order by 2";

// The details still linked that no longer match (%3:s: the matching keys).
const char *const CourseMainMismatchSQL =
    "select cd.id_curr_detail, concat(c.cname, '/', mp.shortname) as cname \r\n"
    "from curriculum_course cc \r\n"
    "  join curriculum_detail cd on cd.id_curr_detail = any(cc.id_curr_details) \r\n"
    "  join curriculum c on c.idcurriculum = cd.idcurriculum \r\n"
    "  left join qualif_demands q on q.q_demand_id = c.q_demand_id \r\n"
    "  left join militaryprofession mp on mp.mpid = q.mpid \r\n"
    "where cc.id_curriculum_course = %0:d and cd.id_curr_detail <> cc.id_curr_detail \r\n"
    "  and cd.id_curr_detail not in (%3:s) \r\n"
    "order by 2";

} // namespace

// With CurriculumId 0 the condition lets every curriculum through; with 12 it becomes
// "idCurriculum=12 or 12=0" and leaves that one alone. Filter further requires a curriculum to be
// confirmed and not closed, even the one already set.
void TxpCurriculumCourseEditForm::FillCurriculumCombo(bool Filter)
{
    EditCurriculum->setCurrentIndex(-1);
    EditCurriculum->SetEventsLocked(true, false);
    QString sql = QStringLiteral("select distinct c.idcurriculum, c.cname from curriculum c where (idCurriculum=%0:d or %0:d=0) ");
    if (Filter)
        sql += QStringLiteral(" and c.confirm_date is not null and c.close_date is null ");
    sql += QStringLiteral("order by c.cname");
    dataModule().FillComboFromSQL(EditCurriculum, xp::format(sql, {CurriculumId}), false, false);
    EditCurriculum->SetEventsLocked(false, true);
    // A lone entry is selected after the events are unlocked, so that this selection is not among
    // the locked ones and can bring in the disciplines and details of the curriculum.
    if (EditCurriculum->count() == 1)
        EditCurriculum->setCurrentIndex(0);
}

// Everything that depends on the curriculum is rebuilt here: the list of disciplines, the
// direction and speciality texts, and the ids and education level kept in the form. The chosen
// discipline is dropped, so a stored one has to be selected after this has run.
void TxpCurriculumCourseEditForm::EditCurriculumcxComboBoxPropertiesChange()
{
    // Without the full right to the administrator section the list is narrowed to the courses of
    // the user's departments. With that right the filter is an SQL line comment, so the line break
    // put before "order by" below is essential: without it the sorting would become part of the
    // comment.
    const QString filter = courseMainAccess(CourseMainAdminSection) != QStringLiteral("Полный")
                               ? QStringLiteral(" AND c.cid IN (") + GetUserCathedraCoursesFilter() + QStringLiteral(") ")
                               : QStringLiteral("-- Admin, no courses filter;");
    MilitaryProfession->clear();
    // With nothing selected the id already held is kept, and the queries below run on it.
    if (EditCurriculum->currentIndex() >= 0)
        CurriculumId = qint32(GetSelectedKey(EditCurriculum, 0));
    // The lock covers both the filling and the reset to no selection, so that neither is taken for
    // the user choosing a discipline.
    EditCourse->SetEventsLocked(true, false);
    dataModule().FillComboFromSQL(EditCourse,
                                  QStringLiteral("select distinct c.cid, c.title\r\nfrom courses c\r\n"
                                                 "  inner join curriculum_detail cd on cd.cid = c.cid\r\n"
                                                 "where cd.idcurriculum = ")
                                      + QString::number(CurriculumId) + QStringLiteral("\r\n") + filter
                                      + QStringLiteral("\r\norder by c.title"),
                                  false, false);
    EditCourse->setCurrentIndex(-1);
    EditCourse->SetEventsLocked(false, true);

    lblTrainingDirection->clear();
    lbTrainingSpec->clear();
    lbMilitarySpec->clear();
    // The left joins keep the row when the speciality has no direction, level or training
    // direction. A missing level is read as 1, and the specialisation comes from the military
    // profession first and from the education direction only if that one is null.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT mp.mpid,q.q_demand_id,  concat_ws(' ',td.training_index,td.training_direct) as prof, "
                       "coalesce(mp.ed_specialization,ed.specialization) as spec,  concat_ws(' ',mp.shortname,mp.name) as "
                       "milprof, mp.specialization as milspec,  coalesce(ps.education_level,1) as level \r\n"
                       "FROM curriculum clm \r\n"
                       "  JOIN qualif_demands q ON q.q_demand_id = clm.q_demand_id \r\n"
                       "  JOIN militaryprofession mp ON mp.mpid = q.mpid \r\n"
                       "  LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                       "  LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
                       "  LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
                       "WHERE clm.idcurriculum=%d"),
        {CurriculumId}));
    // The texts were cleared above, so a curriculum without a matching row shows empty fields
    // rather than those of the previous choice.
    if (!q->Eof()) {
        lblTrainingDirection->setText(q->FieldByName(QStringLiteral("prof"))->AsString());
        MilitaryProfession->setPlainText(q->FieldByName(QStringLiteral("milprof"))->AsString());
        lbTrainingSpec->setPlainText(q->FieldByName(QStringLiteral("spec"))->AsString());
        lbMilitarySpec->setPlainText(q->FieldByName(QStringLiteral("milspec"))->AsString());
        MilProfId = q->FieldByName(QStringLiteral("mpid"))->AsInteger();
        QDemandId = q->FieldByName(QStringLiteral("q_demand_id"))->AsInteger();
        EducationLevel = EducationLevelCode(q->FieldByName(QStringLiteral("level"))->AsVariant());
    }
    UpdateExamPeriodCaption();
    if (IsNewRecord())
        MarkChanged();
}

void TxpCurriculumCourseEditForm::EditCoursecxComboBoxPropertiesChange()
{
    // Loading selects the stored discipline: no change of a stored programme.
    if (IsNewRecord())
        MarkChanged();
    CourseId = qint32(GetSelectedKey(EditCourse, 0));
    // Below 1 means no discipline, and the departments come in plain alphabetical order. Otherwise
    // the sort keys put the main department of the discipline first (0,0), its other departments
    // next (1,0) and the unlinked ones last (1,1), by name within a group; the left join is what
    // keeps the unlinked ones selectable.
    const QString sql =
        CourseId < 1
            ? QStringLiteral("SELECT cs.idcathedra,cs.cathedra::varchar(254) from cathedras cs ORDER BY cs.cathedra")
            : xp::format(QStringLiteral("SELECT cs.idcathedra,cs.cathedra::varchar(254) from cathedras cs LEFT JOIN "
                                        "course2cathedra c2c on c2c.cathedraid=cs.idcathedra and c2c.cid=%0:d ORDER BY "
                                        "IF(c2c.is_main<>0,0,1),IF(c2c.cid IS NULL,1,0),cs.cathedra "),
                         {CourseId});
    reopen(qryCathedra.get(), sql);
}

// Two passes fill the list, and the sign of the key tells them apart. Matching details get a
// positive key and are ticked if already linked; linked details that no longer match get a
// negative key and a tick, so they stay linked until the user clears them. With links {41,57}
// where only 41 still matches, the list holds 41 and -57, both ticked.
void TxpCurriculumCourseEditForm::LoadExtraPrograms()
{
    ExtraPrograms->clear();
    const qint32 key = qint32(xp::varToInt64(ID));
    // Starting with 0 keeps "not in (...)" valid SQL when nothing matches; with matches 41 and 43
    // the text becomes "0,41,43".
    QString keys = QStringLiteral("0");
    auto addItem = [this](const QString &Text, qint32 Key, bool Checked) {
        // Passing the list to the constructor both adds the item and hands its ownership to the
        // list.
        auto *item = new QListWidgetItem(Text, ExtraPrograms);
        item->setData(Qt::UserRole, Key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
    };
    {
        // The query compares hours as sorted text: class 1 with 10 units and class 2 with 6 become
        // "1:10,2:6", so one equality checks the whole set, and rows with zero hours do not count.
        // Flags are compared with "is not distinct from", which makes two nulls equal.
        std::unique_ptr<TqdmQuery> q =
            dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(CourseMainExtraSQL), {key, CurriculumId}));
        for (; !q->Eof(); q->Next()) {
            const qint32 detail = q->FieldByName(QStringLiteral("id_curr_detail"))->AsInteger();
            addItem(q->FieldByName(QStringLiteral("cname"))->AsString(), detail,
                    q->FieldByName(QStringLiteral("selected"))->AsBoolean());
            keys += u',' + QString::number(detail);
        }
    }
    // The placeholders are numbered, so the 0 merely holds position 2 and lets the keys land in
    // %3. This query must follow the first loop, which collects the keys to be left out.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QString::fromUtf8(CourseMainMismatchSQL), {key, CurriculumId, 0, keys}));
    for (; !q->Eof(); q->Next())
        addItem(QStringLiteral("- расхождение УП: ") + q->FieldByName(QStringLiteral("cname"))->AsString(),
                -q->FieldByName(QStringLiteral("id_curr_detail"))->AsInteger(), true);
}

// The stored links are replaced as a whole by what is ticked, so unlinking means leaving a key
// out. LoadExtraPrograms must have filled the list before, or the existing links would be lost.
// Nothing is written for a programme without a key or in a read-only form.
void TxpCurriculumCourseEditForm::SaveExtraPrograms()
{
    const qint32 key = qint32(xp::varToInt64(ID));
    if (key <= 0 || !m_inMainCurriculum || ReadOnly)
        return;
    // The array starts with 0, so it is never empty: no ticks give ARRAY[0], ticks on 41 and -57
    // give ARRAY[0,41,57].
    QString list = QStringLiteral("0");
    for (int i = 0; i < ExtraPrograms->count(); ++i) {
        QListWidgetItem *item = ExtraPrograms->item(i);
        // The absolute value removes the mismatch mark, so the real detail id is stored.
        if (item->checkState() == Qt::Checked)
            list += u',' + QString::number(std::abs(item->data(Qt::UserRole).toInt()));
    }
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("update curriculum_course set  id_curr_details=ARRAY[%s]::integer[] where id_curriculum_course=%d; "),
                   {list, key}));
}

// The inherited rights are applied first, and this method can only narrow them: it may turn the
// form read-only but does not lift that state.
void TxpCurriculumCourseEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // The buttons followed the state at loading; rights may have made the
    // form read-only since.
    const auto buttons = qScopeGuard([this] {
        if (ReadOnly)
            ApplyReadOnlyToButtons();
    });
    if (IsNewRecord())
        return;
    // The ownership test below concerns just one combination, full right to the section together
    // with reading right to the administrator section. For any other the inherited result stands.
    if (courseMainAccess(CourseMainSection) != QStringLiteral("Полный")
        || courseMainAccess(CourseMainAdminSection) != QStringLiteral("Чтение"))
        return;
    QVariant own;
    // The main detail is joined to the linked ones, as in 12 || {41,57} = {12,41,57}. One of them
    // belonging to a course of the user's departments is enough to keep editing; no row gives the
    // default 0 and leads to read-only.
    dataModule().GetValueFromSQLDef(
        own,
        xp::format(QStringLiteral("SELECT 1 FROM curriculum_course cc JOIN curriculum_detail cd ON cd.id_curr_detail = "
                                  "ANY(cc.id_curr_detail || cc.id_curr_details) WHERE id_curriculum_course = %0:d AND cd.cid IN "
                                  "(%1:s) "),
                   {qint32(xp::varToInt64(ID)), GetUserCathedraCoursesFilter()}),
        0);
    if (xp::varToInt64(own) != 0)
        return;
    ReadOnly = true;
    // An edit or insert already begun is cancelled before the table becomes read-only, which
    // discards its unposted values and returns the table to browsing.
    if (Table->Active() && Table->State() != dsBrowse)
        Table->Cancel();
    Table->ReadOnly = true;
}

void TxpCurriculumCourseEditForm::cbStatusChange()
{
    // Index 0 is the one status in which these buttons work; no selection (-1) disables them just
    // as the later statuses do.
    const bool project = !ReadOnly && cbStatus->currentIndex() == 0;
    for (QPushButton *b : {AddOrganizationButton, DeleteOrganizationButton, UpButton, DownButton, AddReq})
        b->setEnabled(project);
    // Must come after the loop, because it reads the state AddReq has just been given. It also
    // needs at least one required course.
    AddCompReq->setEnabled(AddReq->isEnabled() && RequiredCourseCount > 0);
}

void TxpCurriculumCourseEditForm::cbConfirmChange()
{
    // Ticking the confirmation lifts an unset or first status to index 1. A higher status is left
    // alone, and clearing the tick does not move the status back.
    if (cbConfirm->isChecked() && cbStatus->currentIndex() <= 0)
        cbStatus->setCurrentIndex(1);
}

// Guards the change to the status at index 2: it is refused while plans of this programme are
// still active. Other statuses pass without a query.
bool TxpCurriculumCourseEditForm::CheckActivePlans()
{
    if (cbStatus->currentIndex() != 2)
        return true;
    const qint32 key = qint32(xp::varToInt64(ID));
    QString names;
    dataModule().GetStringFromSQL(
        names, xp::format(QStringLiteral("select string_agg(p.name,', ') from course_tema_plan p where id_curriculum_course=%d "
                                         "and status = 0 "),
                          {key}));
    QString refusal;
    if (!names.isEmpty())
        refusal = QStringLiteral("Существуют действующие тематические планы: \r\n") + names;
    else {
        // Asked only if the first query found nothing, so the user sees one kind of obstacle at a
        // time. The union covers plans tied to the programme directly and those reached through
        // the groups of a stream, and it drops repeated titles.
        dataModule().GetStringFromSQL(
            names, xp::format(QStringLiteral("select string_agg(p.title,', ') from ( select title from "
                                             "complex_thematic_planning p where id_curriculum_course=%0:d and status in (1) "
                                             "union select s.title from complex_thematic_planning_stream s  join  "
                                             "complex_thematic_planning_stream_groups g on g.id_ctps=s.id_ctps where "
                                             "g.id_curriculum_course=%0:d and s.status in (1) ) p "),
                              {key}));
        if (!names.isEmpty())
            refusal = QStringLiteral("Существуют действующие КТП: \r\n") + names;
    }
    if (refusal.isEmpty())
        return true;
    ShowWarning(refusal);
    // The page is brought forward before the focus is set, so the user sees the field that has to
    // be changed.
    PageControl1->setCurrentWidget(MainPage);
    cbStatus->setFocus();
    return false;
}

// The checks run in order and stop at the first refusal: the head fields, then the pairing of
// discipline and curriculum, then the active plans. The pairing query relies on both having been
// chosen, so the head check has to come first.
bool TxpCurriculumCourseEditForm::ValidateData()
{
    if (!CheckProgrammeHead(PageControl1, EditTitle, EditCurriculum, EditCourse))
        return false;
    // The pairing is checked only while the discipline can be edited; with the box disabled the
    // user could not correct it.
    if (EditCourse->isEnabled()) {
        QVariant found;
        dataModule().GetValueFromSQLDef(found,
                                        QStringLiteral("select count(id_curr_detail) as c from curriculum_detail where idcurriculum = ")
                                            + QString::number(CurriculumId) + QStringLiteral(" ") + QStringLiteral("  and cid = ")
                                            + QString::number(CourseId),
                                        0);
        // The default for a missing value is also 0, so no result is refused in the same way as a
        // count of zero.
        if (xp::varToInt64(found) == 0)
            return RefuseOnFirstPage(PageControl1, EditCourse, QStringLiteral("Дисциплина не найдена в указанном курсе"));
    }
    return CheckActivePlans();
}
