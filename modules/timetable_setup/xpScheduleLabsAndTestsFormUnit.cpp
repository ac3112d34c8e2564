/*
 * Shows the laboratory and test lessons of one cathedra in one term, optionally for a single
 * teacher, and exports the list to a spreadsheet. On show, ApplyPresets fills the filters in order
 * of dependence and loads the list. Later filter changes only refill the dependent combo boxes;
 * the rows follow when Refresh runs, with GetSQL passing the selected keys to ListSql. The
 * m_filling flag silences the change handlers while the presets are applied.
 */
#include "xpScheduleLabsAndTestsFormUnit.h"

#include "AdvGlowButton.h"
#include "CathedraListExport.h"
#include "CathedraListPanel.h"
#include "CathedraViewLoading.h"
#include "Exception.h"
#include "Format.h"
#include "ProgramMessages.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpUtilUnit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QScopeGuard>

namespace {

// Returns no rows but still has the sheid column, which the form uses as its key field, so the
// grid can open without a valid filter.
const QString LabsEmptySql = QStringLiteral("SELECT NULL::integer AS sheid WHERE FALSE");

} // namespace

// The filter controls are built before FinishLookCreate completes the deferred base creation, so
// code run from there can already use them.
TxpScheduleLabsAndTestsForm::TxpScheduleLabsAndTestsForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{}), m_presets(Owner)
{
    setObjectName(QStringLiteral("xpScheduleLabsAndTestsForm"));
    QHBoxLayout *row = xp::cathedraListFilterRow(ClientArea());
    cbCathedra = xp::cathedraListCombo(row, "cbCathedra", QStringLiteral("Кафедра"), 220);
    cbStudyYear = xp::cathedraListCombo(row, "cbStudyYear", QStringLiteral("Учебный год"), 120);
    cbStudySemestr = xp::cathedraListCombo(row, "cbStudySemestr", QStringLiteral("Период"), 160);
    cbTeacher = xp::cathedraListCombo(row, "cbTeacher", QStringLiteral("Преподаватель"), 200);
    btnRefresh = xp::cathedraListButton(row->parentWidget(), "btnRefresh", QStringLiteral("Обновить"));
    row->addWidget(btnRefresh, 0, Qt::AlignBottom);
    row->addStretch(1);
    btnExportToExcel = xp::cathedraListButton(BottomPanel, "btnExportToExcel", QStringLiteral("Выгрузить в эл. таблицу"));
    // Export stays off until Refresh has found at least one row.
    btnExportToExcel->setEnabled(false);
    if (auto *buttons = qobject_cast<QHBoxLayout *>(BottomPanel->layout()))
        buttons->insertWidget(0, btnExportToExcel);
    ExportDialog = new QFileDialog(this);
    ExportDialog->setObjectName(QStringLiteral("ExportDialog"));
    // These three filters decide which teachers are offered. The teacher box has no handler of its
    // own; its value is read when the list is loaded.
    cbCathedra->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("cbCathedraChange"), [this] { cbCathedraChange(); }); });
    cbStudyYear->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("cbStudyYearChange"), [this] { cbStudyYearChange(); }); });
    cbStudySemestr->Properties()->setOnChange(
        [this](QObject *) { Guard(QStringLiteral("cbStudySemestrChange"), [this] { cbStudySemestrChange(); }); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    connect(btnExportToExcel, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnExportToExcelClick"), [this] { btnExportToExcelClick(); }); });
    setWindowTitle(QStringLiteral("График учебных заданий"));
    FinishLookCreate();
    SetKeyField(QStringLiteral("sheid"));
}

TxpScheduleLabsAndTestsForm::~TxpScheduleLabsAndTestsForm() = default;

void TxpScheduleLabsAndTestsForm::FormCreate()
{
    TxpLookForm::FormCreate();
    xp::hideCathedraListButtons(*this);
}

// Runs the base part first, then sets the filters to their presets and loads the list.
void TxpScheduleLabsAndTestsForm::OnDoShow()
{
    TxpLookForm::OnDoShow();
    ApplyPresets();
}

void TxpScheduleLabsAndTestsForm::ApplyPresets()
{
    {
        // The flag covers the inner block only, and the scope guard resets it even if a preset
        // throws. Without it, each preset would run a change handler and query the teachers again.
        m_filling = true;
        const auto filled = qScopeGuard([this] { m_filling = false; });
        // The order matters: terms belong to a year, and the teachers depend on both the cathedra
        // and the term, so they are filled once at the end.
        m_presets.PresetCathedra(cbCathedra);
        m_presets.PresetSchoolYear(cbStudyYear);
        m_presets.PresetTerm(cbStudySemestr);
        FillTeachers();
    }
    // Without a cathedra there is nothing to list, so the other filters and the refresh button are
    // disabled and no query is run.
    const bool withCathedra = cbCathedra->count() > 0;
    for (QWidget *w : {static_cast<QWidget *>(cbStudyYear), static_cast<QWidget *>(cbStudySemestr),
                       static_cast<QWidget *>(cbTeacher), static_cast<QWidget *>(btnRefresh)})
        w->setEnabled(withCathedra);
    if (!withCathedra) {
        btnExportToExcel->setEnabled(false);
        return;
    }
    btnRefresh->setFocus();
    Refresh();
}

// Expects the query around it to name eventtools "e". A lesson kind matches by a part of its name
// or by its whole alias, ignoring case: the alias "ЛР" matches, "ЛР2" does not. The patterns
// contain percent signs, so they are passed as arguments and not written in the format text, where
// a percent sign starts a placeholder.
QString TxpScheduleLabsAndTestsForm::LabOrTestCondition()
{
    return xp::format(QStringLiteral("(e.typename ILIKE %0:s OR btrim(e.alias) ILIKE %1:s \r\n"
                                     "   OR e.typename ILIKE %2:s OR e.alias ILIKE %3:s)"),
                      {SqlStringLiteral(QStringLiteral("%Лабораторная работа%")), SqlStringLiteral(QStringLiteral("ЛР")),
                       SqlStringLiteral(QStringLiteral("%Контрольная работа%")), SqlStringLiteral(QStringLiteral("КР"))});
}

// Offers only those teachers of the cathedra who have at least one matching lesson in the term.
// EXISTS stops a teacher with many lessons from being repeated, and DISTINCT covers repeated
// personnel rows. Sorting is by the second column, the formatted name.
QString TxpScheduleLabsAndTestsForm::TeachersSql(qint64 Cathedra, qint64 Term)
{
    return xp::format(QStringLiteral("SELECT DISTINCT p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 6) AS fio \r\n"
                                     "FROM cathedra_personnel cp \r\n"
                                     "JOIN people p ON p.mid = cp.mid \r\n"
                                     "WHERE cp.cid = %0:d AND EXISTS ( \r\n"
                                     "  SELECT 1 FROM vw_schedule v \r\n"
                                     "  JOIN qdm_schedule s ON s.sheid = v.sheid \r\n"
                                     "  JOIN term_weeks tw ON tw.week_id = v.week_id AND tw.trmid = %1:d \r\n"
                                     "  JOIN eventtools e ON e.typeid = s.pair_type_id \r\n"
                                     "  WHERE p.mid = ANY(v.teacher_mid) AND %2:s) \r\n"
                                     "ORDER BY 2"),
                      {Cathedra, Term, LabOrTestCondition()});
}

void TxpScheduleLabsAndTestsForm::FillTeachers()
{
    // A missing selection gives -1, which leads to the empty query and leaves no teacher rows.
    const qint64 cathedra = GetSelectedKey(cbCathedra, -1);
    const qint64 term = GetSelectedKey(cbStudySemestr, -1);
    // "Все" alone through the same fill, so its cache stays true to the box.
    const QString sql = cathedra >= 1 && term >= 1 ? TeachersSql(cathedra, term)
                                                   : QStringLiteral("SELECT NULL::integer, NULL::text WHERE FALSE");
    dataModule().FillComboFromSQL(cbTeacher, sql, true, false);
    // The choice goes back to the first item without raising events, so a teacher picked for the
    // previous cathedra or term is not kept. An empty box gets index -1.
    cbTeacher->SetEventsLocked(true, false);
    cbTeacher->setCurrentIndex(cbTeacher->count() > 0 ? 0 : -1);
    cbTeacher->SetEventsLocked(false, false);
}

void TxpScheduleLabsAndTestsForm::cbCathedraChange()
{
    if (!m_filling)
        FillTeachers();
}

void TxpScheduleLabsAndTestsForm::cbStudyYearChange()
{
    if (m_filling)
        return;
    // The terms of the new year must be in place first, because FillTeachers reads the selected
    // term.
    FillTermCombo(cbStudySemestr, GetSelectedKey(cbStudyYear, 0), false);
    FillTeachers();
}

void TxpScheduleLabsAndTestsForm::cbStudySemestrChange()
{
    if (!m_filling)
        FillTeachers();
}

// Builds the list query; a cathedra or term below 1 gives the empty one. Teacher 0 switches the
// teacher filter off: the condition becomes (0 = 0 OR ...), true for each row, while 57 gives (57
// = 0 OR 57 = ANY(...)). The cathedra is tested with EXISTS, so a lesson with two of its teachers
// appears once. Left joins keep lessons that have no group, period or topic, and a group with a
// nonzero owner_gid is shown under its owner's name.
QString TxpScheduleLabsAndTestsForm::ListSql(qint64 Cathedra, qint64 Term, qint64 Teacher)
{
    if (Cathedra < 1 || Term < 1)
        return LabsEmptySql;
    return xp::format(
        QStringLiteral(
            "SELECT v.sheid, v.lesson_date AS \"Дата\", \r\n"
            "  CASE s.day_of_week WHEN 1 THEN 'Пн' WHEN 2 THEN 'Вт' WHEN 3 THEN 'Ср' WHEN 4 THEN 'Чт' \r\n"
            "    WHEN 5 THEN 'Пт' WHEN 6 THEN 'Сб' WHEN 7 THEN 'Вс' ELSE '' END AS \"День недели\", \r\n"
            "  p.name AS \"Период\", \r\n"
            "  get_peoples_sheduling_name(v.teacher_mid, ', ') AS \"Преподаватели\", \r\n"
            "  coalesce(nullif(c.alias, ''), nullif(mc.shortname, ''), c.title, '') AS \"Дисциплина\", \r\n"
            "  xp_fget_group_name(CASE WHEN coalesce(g.owner_gid, 0) <> 0 THEN g.owner_gid ELSE g.gid END, t.year) AS \"Группа\", \r\n"
            "  get_rooms_short_name(v.rid, ', ') AS \"Аудитории\", \r\n"
            "  coalesce(nullif(btrim(e.alias), ''), e.typename) AS \"Тип занятия\", \r\n"
            "  coalesce(o.title_index::text, '') AS \"Тема\", \r\n"
            "  CASE WHEN coalesce(s.lesson_num, 0) <> 0 THEN s.lesson_num::text ELSE '' END AS \"Номер\" \r\n"
            "FROM vw_schedule v \r\n"
            "JOIN qdm_schedule s ON s.sheid = v.sheid \r\n"
            "JOIN term_weeks tw ON tw.week_id = v.week_id AND tw.trmid = %1:d \r\n"
            "JOIN terms t ON t.trmid = tw.trmid \r\n"
            "JOIN courses c ON c.cid = v.cid \r\n"
            "JOIN eventtools e ON e.typeid = s.pair_type_id \r\n"
            "LEFT JOIN groupname g ON g.gid = v.gid \r\n"
            "LEFT JOIN meta_course mc ON mc.id = c.meta_course \r\n"
            "LEFT JOIN periods p ON p.lid = v.period \r\n"
            "LEFT JOIN organizations o ON o.oid = s.f_organizations \r\n"
            "WHERE %3:s \r\n"
            "  AND EXISTS (SELECT 1 FROM cathedra_personnel cp WHERE cp.cid = %0:d AND cp.mid = ANY(v.teacher_mid)) \r\n"
            "  AND (%2:d = 0 OR %2:d = ANY(v.teacher_mid)) \r\n"
            "ORDER BY v.lesson_date, p.starttime"),
        {Cathedra, Term, Teacher, LabOrTestCondition()});
}

// The defaults differ on purpose: -1 for cathedra or term yields the empty list, while 0 for the
// teacher means no restriction by teacher.
void TxpScheduleLabsAndTestsForm::GetSQL(QString &SQL)
{
    SQL = ListSql(GetSelectedKey(cbCathedra, -1), GetSelectedKey(cbStudySemestr, -1), GetSelectedKey(cbTeacher, 0));
}

void TxpScheduleLabsAndTestsForm::Refresh()
{
    // Switched off before loading, so it stays off if the reload fails, and is enabled again only
    // when rows have arrived.
    btnExportToExcel->setEnabled(false);
    xp::reloadCathedraList(*this, HostIndicator.data(), [this] {
        // The qualified name calls the base version; a plain Refresh() would enter this method
        // again.
        TxpLookForm::Refresh();
        btnExportToExcel->setEnabled(xp::listGridRows(*this) > 0);
    });
}

void TxpScheduleLabsAndTestsForm::btnRefreshClick()
{
    Refresh();
}

void TxpScheduleLabsAndTestsForm::btnExportToExcelClick()
{
    // The row count is checked again at the click, so an empty grid never reaches the file dialog.
    if (xp::listGridRows(*this) == 0)
        return;
    ExportDialog->setNameFilters(xp::filterToNameFilters(QStringLiteral("Excel files (*.xlsx)|*.XLSX")));
    ExportDialog->setDefaultSuffix(QStringLiteral("*.xlsx"));
    // The suggested name ends with the selected term's text. An empty result means no file was
    // chosen, and the export ends without a message.
    const QString fileName =
        ChooseSpreadsheetFileName(ExportDialog, QStringLiteral("График учебных заданий ") + cbStudySemestr->currentText());
    if (fileName.isEmpty())
        return;
    // Only a failure to create the file is reported here as a busy file, and the return skips the
    // success message. Other exceptions pass on to the Guard around the click handler.
    try {
        xp::writeListGrid(*this, windowTitle(), fileName);
    } catch (const EFCreateError &) {
        program_messages::Warning(QStringLiteral("Файл занят другим процессом."));
        return;
    }
    program_messages::Information(QStringLiteral("Сохранение завершено!"));
}
