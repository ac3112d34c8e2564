/*
 * Shows which of a cathedra's lessons are inspected in a term, as a flat lesson table and as a
 * teacher-by-month summary. The keys picked in the filter combos feed two SQL builders: Refresh()
 * loads the table through the base form, then LoadSummary() turns the second query into Months and
 * Teachers and pivots them into an in-memory dataset. The pivot's field names, such as M9_C2_DATE,
 * encode month, slot and part, and cell colouring and export parse them back to find the control
 * behind a cell. The current table row also decides whether the journal and the plan open in
 * management mode.
 */
#include "xpControlScheduleLessonsCathedraFormUnit.h"

#include "AdvGlowButton.h"
#include "BufDataset.h"
#include "DBGridEh.h"
#include "DataSource.h"
#include "Exception.h"
#include "Format.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "ProgramMessages.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "timetable_setup/CathedraListPanel.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMonitoringLookFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "DateFormat.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "qdm_data_components.h"

#include <QCoreApplication>
#include "WindowRun.h"
#include <QFileDialog>
#include <QFontMetrics>

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Matched by name against xp_access_rasdel to find the section key, so it has to equal the stored
// name exactly.
const QString kCabinetSection = QStringLiteral("Личный кабинет начальника кафедры");
const QString kModes = QStringLiteral("Режимы");
const QString kNoRights = QStringLiteral("Отсутствуют права доступа!");
// Equals the last column alias in TableSql(). IsManagementRow() finds the column by this title, so
// the two texts change together.
const QString kManagementColumn = QStringLiteral("Руководящий состав");
// A cathedra's division key is its own key with this bit set.
constexpr qint64 kCathedraDivisionBit = 536870912;
// These two texts are also written as literals in the CASE of SummarySql(). Roles are compared as
// strings, so a change on one side alone would empty the counters and turn the white cells grey.
const QString kSelfControl = QStringLiteral("КОНТРОЛЬ САМ");
const QString kHisControl = QStringLiteral("КОНТРОЛЬ ЕГО");
// Shared by the on-screen colouring and the export, which keeps the two looks the same.
const QColor kOwnLessonGrey(230, 230, 230);

// The summary's rows: every cell centred, the teacher's name left-aligned.
class TSummaryTable : public xp::MemTable
{
public:
    using xp::MemTable::MemTable;
    // Only the alignment role is answered here; text, colours and the other roles go to the base
    // table.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::TextAlignmentRole)
            return xp::MemTable::data(index, role);
        // The column is looked up by field name rather than by a fixed number, since the dataset's
        // layout is rebuilt on each load.
        const bool name = index.column() == indexOfField(u"teacher_name");
        return QVariant::fromValue(name ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) : Qt::Alignment(Qt::AlignCenter));
    }
};

// One section is enough: the first whose access value is anything other than «Нет», in any letter
// case, ends the search with true. An empty list gives false.
bool anyGranted(const QStringList &Sections)
{
    for (const QString &s : Sections)
        if (AccessObjecLocal(kModes, s).compare(QStringLiteral("Нет"), Qt::CaseInsensitive) != 0)
            return true;
    return false;
}

} // namespace

// The base gets the deferred tag and its creation is completed by FinishLookCreate() near the end,
// when the filters, tabs, buttons and handlers of this class exist. A virtual call made inside the
// base constructor could not reach the overrides here.
TxpControlScheduleLessonsCathedraForm::TxpControlScheduleLessonsCathedraForm(QObject *Owner)
    : TxpLookForm(Owner, TDeferredLookCreate{}), m_presets(Owner)
{
    setObjectName(QStringLiteral("xpControlScheduleLessonsCathedraForm"));
    QHBoxLayout *row = xp::cathedraListFilterRow(ClientArea());
    pFilters = row->parentWidget();
    cbCathedra = xp::cathedraListCombo(row, "cbCathedra", QStringLiteral("Кафедра"), 220);
    cbStudyYear = xp::cathedraListCombo(row, "cbStudyYear", QStringLiteral("Учебный год"), 120);
    cbStudySemestr = xp::cathedraListCombo(row, "cbStudySemestr", QStringLiteral("Период"), 160);
    cbControlKind = xp::cathedraListCombo(row, "cbControlKind", QStringLiteral("Вид контроля"), 220);
    btnRefresh = xp::cathedraListButton(pFilters, "btnRefresh", QStringLiteral("Обновить"));
    row->addWidget(btnRefresh, 0, Qt::AlignBottom);
    row->addStretch(1);

    cxPageControl = new QTabWidget(ClientArea());
    cxPageControl->setObjectName(QStringLiteral("cxPageControl"));
    TabTableView = new QWidget(cxPageControl);
    TabTableView->setObjectName(QStringLiteral("TabTableView"));
    // The layout stays empty for now; OnDoShow() moves the inherited DataGrid into it.
    TabTableView->setLayout(new QVBoxLayout);
    TabTableView->layout()->setContentsMargins(0, 0, 0, 0);
    TabSummaryView = new QWidget(cxPageControl);
    TabSummaryView->setObjectName(QStringLiteral("TabSummaryView"));
    auto *summaryLayout = new QVBoxLayout(TabSummaryView);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    DataGridSummary = new TDBGridEh(TabSummaryView);
    DataGridSummary->setObjectName(QStringLiteral("DataGridSummary"));
    summaryLayout->addWidget(DataGridSummary);
    cxPageControl->addTab(TabTableView, QStringLiteral("Табличное представление"));
    cxPageControl->addTab(TabSummaryView, QStringLiteral("Сводное представление"));
    cxPageControl->setCurrentIndex(0);
    // Stretch 1 lets the tabs take the height left over by the filter row.
    if (auto *client = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        client->addWidget(cxPageControl, 1);

    btnExportToExcel = xp::cathedraListButton(BottomPanel, "btnExportToExcel", QStringLiteral("Выгрузить в эл. таблицу"));
    btnGoToPlanControl = xp::cathedraListButton(BottomPanel, "btnGoToPlanControl", QStringLiteral("Перейти в план контроля"));
    btnGoToJournalControl =
        xp::cathedraListButton(BottomPanel, "btnGoToJournalControl", QStringLiteral("Перейти в журнал контроля"));
    // Each insertion at index 0 pushes the previous one to the right, so the row reads export,
    // plan, journal and then whatever it already held.
    if (auto *buttons = qobject_cast<QHBoxLayout *>(BottomPanel->layout())) {
        buttons->insertWidget(0, btnGoToJournalControl);
        buttons->insertWidget(0, btnGoToPlanControl);
        buttons->insertWidget(0, btnExportToExcel);
    }
    SaveDialog = new QFileDialog(this, QStringLiteral("Сохранить в файл электронной таблицы"));
    // The unique_ptr owns the query and qSummary is a plain alias to it. SummaryData below is
    // paired with m_summaryData in the same way, and has to be reassigned whenever that owner gets
    // a new dataset.
    m_summaryQuery = std::make_unique<TqdmQuery>();
    qSummary = m_summaryQuery.get();
    qSummary->Name = QStringLiteral("qSummary");
    m_summaryData = std::make_unique<TBufDataset>();
    SummaryData = m_summaryData.get();
    dsSummary = new TDataSource(this);
    m_summaryTable = new TSummaryTable(this);
    DataGridSummary->setMultiTitle(true);
    // The callback may change only the background passed by reference; leaving it untouched keeps
    // the grid's own colour.
    DataGridSummary->setOnGetCellParams(
        [this](TColumnEh *column, int record, QColor &background) { DataGridSummaryGetCellParams(column, record, background); });
    cbStudyYear->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("cbStudyYearChange"), [this] { cbStudyYearChange(); }); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    connect(btnGoToJournalControl, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnGoToJournalControlClick"), [this] { btnGoToJournalControlClick(); }); });
    connect(btnGoToPlanControl, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnGoToPlanControlClick"), [this] { btnGoToPlanControlClick(); }); });
    connect(btnExportToExcel, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnExportToExcelClick"), [this] { btnExportToExcelClick(); }); });
    setWindowTitle(QStringLiteral("График контроля занятий кафедры"));
    FinishLookCreate();
    // schedule_with_plan is the name of a CTE inside TableSql(), not of a stored table; sheid is
    // the first column that query selects.
    SetTableName(QStringLiteral("schedule_with_plan"));
    SetKeyField(QStringLiteral("sheid"));
}

TxpControlScheduleLessonsCathedraForm::~TxpControlScheduleLessonsCathedraForm()
{
    // The grid and the source let go of the table and the dataset before they go.
    DataGridSummary->setMemTable(nullptr);
    // dsSummary is a Qt child, deleted in the base destructor, while m_summaryData is freed
    // earlier with this class's members. Without this line the source would point at a destroyed
    // dataset in between.
    dsSummary->SetDataSet(nullptr);
}

// The close button's visibility is set last, so it holds whatever the base creation and the hiding
// helper did to that button before. An owner that is a widget hides it; any other owner, or none,
// leaves it visible.
void TxpControlScheduleLessonsCathedraForm::FormCreate()
{
    TxpLookForm::FormCreate();
    xp::hideCathedraListButtons(*this);
    // The close button stays for the main window's host; the cabinet hides nothing else.
    CloseButton->setVisible(qobject_cast<QWidget *>(Owner()) == nullptr);
}

// The order matters: the user's key and the section key must be known before FillFilters(),
// because the cathedra list is selected by both. The result of that fill then decides between a
// working form and a locked one.
void TxpControlScheduleLessonsCathedraForm::OnDoShow()
{
    TxpLookForm::OnDoShow();
    // The move happens once; on a later show the grid already sits in the tab and the block is
    // skipped. QWidget::setParent() hides the widget it moves, hence the explicit show().
    if (DataGrid->parentWidget() != TabTableView) {
        DataGrid->setParent(TabTableView);
        TabTableView->layout()->addWidget(DataGrid);
        DataGrid->show();
    }
    CopyGridLook();
    const TxpUserInfo *user = xpApp().GetUserInfo();
    // With no user the key becomes 0, and the cathedra list is then queried for person 0.
    UserMid = user ? user->Mid : 0;
    QVariant section;
    // The section's key is read by its name, with 0 passed as the default value. CathedrasSql()
    // compares it with the section of each access record.
    dataModule().GetValueFromSQLDef(section,
                                    xp::format(QStringLiteral("SELECT xp_key            FROM xp_access_rasdel WHERE name = %0:s       "),
                                               {SqlStringLiteral(kCabinetSection)}),
                                    0);
    SectionKey = section.toLongLong();
    FillFilters();
    // Export stays off until btnRefreshClick() has loaded data, also when the form is shown again.
    btnExportToExcel->setEnabled(false);
    // The filters are useless without a cathedra to choose, so an empty list locks the form
    // instead of offering a refresh.
    if (cbCathedra->count() > 0)
        btnRefresh->setFocus();
    else
        LockForm();
}

// The summary grid follows the main grid in one direction only. It runs on show and again on each
// summary load, so later changes to the main grid's fonts or palette carry over. Read-only is the
// exception: it is forced on whatever the main grid says.
void TxpControlScheduleLessonsCathedraForm::CopyGridLook()
{
    DataGridSummary->setEnabled(DataGrid->isEnabled());
    DataGridSummary->setPalette(DataGrid->palette());
    DataGridSummary->setFont(DataGrid->font());
    DataGridSummary->header()->setFont(DataGrid->header()->font());
    DataGridSummary->setRowSelect(DataGrid->rowSelect());
    DataGridSummary->setReadOnly(true);
    DataGridSummary->setToolTip(DataGrid->toolTip());
}

// Two sources are joined by UNION: divisions granted to the person's permission groups with the
// value «Полный» in this section, and cathedras where the person is on the staff. Granted keys are
// division keys, so the bit is subtracted to get the cathedra: 536870929 becomes 17. A smaller key
// without the bit turns negative. The join to vw_divisions goes the other way, 17 | 536870912 =
// 536870929, and keeps divisions of kind 1.
QString TxpControlScheduleLessonsCathedraForm::CathedrasSql(int Mid, qint64 Section)
{
    return xp::format(
        QStringLiteral(
            "SELECT c.idcathedra, c.cathedra FROM cathedras c \r\n"
            "JOIN vw_divisions d ON d.id = (c.idcathedra | %3:d) AND d.kind = 1 \r\n"
            "WHERE c.idcathedra IN ( \r\n"
            "  SELECT unnest(pg.sdid) - %3:d FROM permission_groups pg \r\n"
            "  JOIN permission2mid pm ON pm.pmid = pg.pmid AND pm.mid = %0:d \r\n"
            "  JOIN xp_access a ON a.role = pg.pmid AND a.rasdel = %1:d AND a.value = %2:s \r\n"
            "  WHERE pg.sdid IS NOT NULL \r\n"
            "  UNION SELECT cp.cid FROM cathedra_personnel cp WHERE cp.mid = %0:d) \r\n"
            "ORDER BY for_sorted_with_numder4(c.cathedra)"),
        {Mid, Section, SqlStringLiteral(QStringLiteral("Полный")), kCathedraDivisionBit});
}

// Selects the first cathedra, or nothing when the query found none; OnDoShow() relies on the
// combo's count being 0 in that case.
void TxpControlScheduleLessonsCathedraForm::FillCathedras()
{
    dataModule().FillComboFromSQL(cbCathedra, CathedrasSql(UserMid, SectionKey), false, false);
    cbCathedra->setCurrentIndex(cbCathedra->count() > 0 ? 0 : -1);
}

void TxpControlScheduleLessonsCathedraForm::PresetYearAndTerm()
{
    m_presets.PresetSchoolYear(cbStudyYear);
    m_presets.PresetTerm(cbStudySemestr);
}

// Row 0 is «Все» with key 0, which ControlKindCondition() reads as no filter; the active kinds
// follow.
void TxpControlScheduleLessonsCathedraForm::FillControlKinds()
{
    dataModule().FillComboFromSQL(cbControlKind,
                                  QStringLiteral("SELECT 0 AS id, 'Все'::text AS name UNION ALL "
                                                 "(SELECT id, name FROM xp_control_kind WHERE is_active = true ORDER BY id)"),
                                  false, false);
    // The first real kind is preferred to «Все». With four rows the index is 1, with «Все» alone
    // it is 1 - 1 = 0, and with an empty combo it is -1, no selection.
    cbControlKind->setCurrentIndex(cbControlKind->count() > 1 ? 1 : cbControlKind->count() - 1);
}

// Filling the combos changes their selection, which can fire the year handler. The flag keeps that
// handler from refilling the terms over the presets, and the scope guard clears it even if a query
// throws.
void TxpControlScheduleLessonsCathedraForm::FillFilters()
{
    m_filling = true;
    const auto filled = qScopeGuard([this] { m_filling = false; });
    FillCathedras();
    PresetYearAndTerm();
    FillControlKinds();
}

// Reloads the terms when the user picks another year, since a term key belongs to a particular
// year's list.
void TxpControlScheduleLessonsCathedraForm::cbStudyYearChange()
{
    if (!m_filling)
        FillTermCombo(cbStudySemestr, GetSelectedKey(cbStudyYear, 0), false);
}

// The result is pasted directly after an existing WHERE condition, so it starts with AND and needs
// the plan table to be aliased ctrl, as both queries do. The combo holds the kind's id while the
// plan stores its code, hence the subquery. A key below 1 gives an empty string and leaves the
// kinds unfiltered.
QString TxpControlScheduleLessonsCathedraForm::ControlKindCondition(qint64 Kind)
{
    if (Kind < 1)
        return QString();
    return xp::format(QStringLiteral(" AND ctrl.control_kind = (SELECT code FROM xp_control_kind WHERE id = %0:d)"), {Kind});
}

// A plan row is tied to a lesson by lesson key, teacher, course, group and pair, so a plan that no
// longer agrees with the timetable drops out. Journal data is left-joined: a lesson without a
// journal row still appears, as «Плановый». A stored grade of 0 to 3 is shown plus two, so 3 reads
// as 5. The inspector is the planned one, else the one recorded in the journal. Refresh()
// addresses columns by position (f4, f11, f13, counted from 0), so reordering the select list
// breaks its titles and widths.
QString TxpControlScheduleLessonsCathedraForm::TableSql(qint64 Cathedra, qint64 SchoolYear, qint64 Term, qint64 Kind)
{
    // A sheet saved without a grade keeps -1: only 0..3 are grades, else the journal's text.
    return xp::format(
        QStringLiteral(
            "WITH cathedra_teachers AS (SELECT DISTINCT mid FROM cathedra_personnel WHERE cid = %0:d), \r\n"
            "control_plan AS (SELECT ctrl.sheid, ctrl.f_people_tchr AS teacher_mid, ctrl.f_people_ctrl AS controller_mid, \r\n"
            "    ctrl.f_courses AS cid, ctrl.f_groupname AS gid, ctrl.\"date\" AS plan_date, ctrl.f_periods AS pair_num, \r\n"
            "    ctrl.lesson_type, ctrl.cathedra, ctrl.control_kind, ctrl.event_kind, ctrl.new_control, ctrl.canceled, ctrl.guest \r\n"
            "  FROM f_stdyctrlgraph ctrl WHERE ctrl.f_people_tchr IN (SELECT mid FROM cathedra_teachers)%3:s), \r\n"
            "schedule_with_plan AS (SELECT v.sheid, v.lesson_date, s.day_of_week, p.name AS period_name, v.teacher_mid, \r\n"
            "    cp.teacher_mid AS plan_teacher_mid, v.rid, e.typename AS event_type, s.f_organizations, s.lesson_num, \r\n"
            "    v.cid, v.gid, v.school_year, v.trmid, cp.controller_mid \r\n"
            "  FROM vw_schedule v \r\n"
            "  JOIN qdm_schedule s ON s.sheid = v.sheid \r\n"
            "  JOIN control_plan cp ON cp.sheid = v.sheid AND cp.teacher_mid = ANY(v.teacher_mid) \r\n"
            "    AND cp.cid = v.cid AND cp.gid = v.gid AND cp.pair_num = v.period \r\n"
            "  LEFT JOIN periods p ON p.lid = v.period \r\n"
            "  LEFT JOIN eventtools e ON e.typeid = s.pair_type_id \r\n"
            "  WHERE v.school_year = %1:d AND v.trmid = %2:d), \r\n"
            "journal_info AS (SELECT jm.jmid, jm.f_sheid, jm.unplanned, jm.checktext AS evaluation, \r\n"
            "    jm.execmid AS actual_controller_mid, jm.\"IsManagment\" \r\n"
            "  FROM journal_monitoring jm WHERE jm.f_sheid IN (SELECT sheid FROM schedule_with_plan)) \r\n"
            "SELECT swp.sheid, swp.lesson_date AS \"дата\", \r\n"
            "  CASE swp.day_of_week WHEN 1 THEN 'Понедельник' WHEN 2 THEN 'Вторник' WHEN 3 THEN 'Среда' \r\n"
            "    WHEN 4 THEN 'Четверг' WHEN 5 THEN 'Пятница' WHEN 6 THEN 'Суббота' WHEN 7 THEN 'Воскресенье' ELSE '' END AS \"день недели\", \r\n"
            "  swp.period_name AS \"пара\", \r\n"
            "  (SELECT string_agg(concat_ws(' ', coalesce(pp.lastname, ''), coalesce(pp.firstname, ''), coalesce(pp.patronymic, '')), ', ' \r\n"
            "      ORDER BY t.n) FROM unnest(swp.teacher_mid) WITH ORDINALITY t(mid, n) JOIN people pp ON pp.mid = t.mid) AS \"ФИО преподавателя\", \r\n"
            "  mc.name AS \"дисциплина\", g.name AS \"группа\", \r\n"
            "  get_rooms_short_name(swp.rid, ', ') AS \"аудитория\", swp.event_type AS \"вид занятия\", \r\n"
            "  o.title AS \"№ темы\", swp.lesson_num AS \"№ занятия\", \r\n"
            "  CASE WHEN ji.unplanned THEN 'Внеплановый' ELSE 'Плановый' END AS control_type, \r\n"
            "  CASE WHEN es.common_eval BETWEEN 0 AND 3 THEN (es.common_eval + 2)::text ELSE ji.evaluation END AS \"оценка\", \r\n"
            "  coalesce(pc.lastname || ' ' || pc.firstname || ' ' || pc.patronymic, \r\n"
            "    pa.lastname || ' ' || pa.firstname || ' ' || pa.patronymic) AS controller, \r\n"
            "  ji.\"IsManagment\" AS \"Руководящий состав\" \r\n"
            "FROM schedule_with_plan swp \r\n"
            "LEFT JOIN journal_info ji ON ji.f_sheid = swp.sheid \r\n"
            "LEFT JOIN evaluation_sheet es ON es.jmid = ji.jmid AND es.mid = swp.plan_teacher_mid \r\n"
            "LEFT JOIN courses c ON c.cid = swp.cid \r\n"
            "LEFT JOIN meta_course mc ON mc.id = c.meta_course \r\n"
            "LEFT JOIN groupname g ON g.gid = swp.gid \r\n"
            "LEFT JOIN organizations o ON o.oid = swp.f_organizations \r\n"
            "LEFT JOIN people pc ON pc.mid = swp.controller_mid \r\n"
            "LEFT JOIN people pa ON pa.mid = ji.actual_controller_mid \r\n"
            "ORDER BY swp.lesson_date, swp.period_name"),
        {Cathedra, SchoolYear, Term, ControlKindCondition(Kind)});
}

// Hands the base form the table query for the current selection. It reads the combos afresh on
// each call, so a changed filter takes effect at the next refresh.
void TxpControlScheduleLessonsCathedraForm::GetSQL(QString &SQL)
{
    SQL = TableSql(GetSelectedKey(cbCathedra, 0), GetSelectedKey(cbStudyYear, 0), GetSelectedKey(cbStudySemestr, 0),
                   GetSelectedKey(cbControlKind, 0));
}

// Loads the flat table first and the summary second, under one loading display that is advanced
// between them.
void TxpControlScheduleLessonsCathedraForm::Refresh()
{
    TCathedraViewLoading loading(this, HostIndicator.data(), Owner(), 2, 1);
    TxpGridEhDataSourse *source = DataSource();
    const bool ownBusy = source->ShowIndicator;
    // The source's own indicator is switched off so that it does not appear next to the form's.
    // The guard puts back the previous value, not simply true, and does so on an exception as
    // well.
    source->ShowIndicator = false;
    const auto restore = qScopeGuard([source, ownBusy] { source->ShowIndicator = ownBusy; });
    TxpLookForm::Refresh();
    // Fields are named by their position in the select list: f4 is the teacher's full name, the
    // fifth column. The null check covers a grid in which the column was not created.
    if (TColumnEh *teachers = DataGrid->ColumnByField(QStringLiteral("f4")))
        teachers->SetWidth(250);
    // The server cuts names past 63 bytes: these two titles are set here in full.
    for (const auto &[field, title] : {std::pair{"f11", "тип контроля (плановый/внеплановый)"},
                                       std::pair{"f13", "ФИО должностного лица, назначенного для контроля"}})
        if (TColumnEh *column = DataGrid->ColumnByField(QString::fromLatin1(field)))
            column->SetTitle(QString::fromUtf8(title));
    loading.Step();
    LoadSummary();
}

// Refresh() alone does not enable the export; going through this handler does. The registered
// form's refresh entry calls it for the same reason.
void TxpControlScheduleLessonsCathedraForm::btnRefreshClick()
{
    Refresh();
    btnExportToExcel->setEnabled(true);
    // Called for its side effect of hiding the service column; the returned flag is not needed
    // here.
    IsManagementRow();
}

// Does two things: hides the service column and tells whether the current lesson was inspected by
// the management. The column is found by its title, because the field name depends on its position
// in the query.
bool TxpControlScheduleLessonsCathedraForm::IsManagementRow()
{
    TColumnEh *column = nullptr;
    for (TColumnEh *c : DataGrid->Columns())
        if (c->Title().compare(kManagementColumn, Qt::CaseInsensitive) == 0) {
            column = c;
            break;
        }
    if (!column)
        return false;
    // Hidden before the data is checked, so the column disappears from an empty table too.
    column->SetVisible(false);
    const xp::MemTable *table = DataGrid->memTable();
    if (!table || !table->active() || table->recordCount() == 0)
        return false;
    const int record = DataGrid->currentRecord();
    const int field = table->indexOfField(column->FieldName());
    // No current row, or a column unknown to the table, counts as an ordinary lesson.
    if (record < 0 || field < 0)
        return false;
    const QVariant value = table->value(record, field);
    // The flag is null for a lesson with no journal row, and null is read as false.
    return !value.isNull() && value.toBool();
}

// Disables the combos, buttons and labels at all depths and leaves the grids alone, so that
// closing is what remains possible.
void TxpControlScheduleLessonsCathedraForm::LockForm()
{
    // The widgets inside the close button are exempt as well; a label within it would otherwise be
    // greyed while the button still works.
    const QList<QWidget *> inClose = CloseButton ? CloseButton->findChildren<QWidget *>() : QList<QWidget *>();
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w == CloseButton || inClose.contains(w))
            continue;
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w))
            w->setEnabled(false);
    }
    // Focus goes to the close button only if it can take it. With a widget as owner the button is
    // hidden, and the form itself gets the focus.
    if (CloseButton && CloseButton->isVisible() && CloseButton->isEnabled())
        CloseButton->setFocus();
    else
        setFocus();
}

// Opens the journal with this form's cathedra, year and term. Access to one of three sections is
// enough, and the current row selects the ordinary or the management variant.
void TxpControlScheduleLessonsCathedraForm::btnGoToJournalControlClick()
{
    if (!anyGranted({QStringLiteral("Журнал контроля занятий"), QStringLiteral("Журнал контроля занятий. Администратор"),
                     QStringLiteral("Журнал контроля учебных занятий руководящим составом")})) {
        program_messages::Warning(kNoRights);
        return;
    }
    dataModule().CheckConnected();
    const bool management = IsManagementRow();
    // The journal lives for the duration of this call: the unique_ptr deletes it when
    // runWhileShown() returns or when something throws earlier.
    std::unique_ptr<TxpMonitoringLookForm> journal(new TxpMonitoringLookForm(this));
    journal->setWindowFlag(Qt::Window);
    journal->SetManagementMode(management);
    journal->setWindowTitle(management ? QStringLiteral("Журнал контроля учебных занятий руководящим составом")
                                       : QStringLiteral("Журнал контроля занятий кафедр, факультетов"));
    // Showing comes before presetting, because the journal fills its own filters on show and would
    // overwrite values set earlier.
    journal->show();
    // A key that the journal's list does not contain clears the combo. Otherwise the journal would
    // keep its own default and quietly show another cathedra or term than the one chosen here.
    for (auto [combo, key] : {std::pair{journal->cxCbxCath, GetSelectedKey(cbCathedra, 0)},
                              std::pair{journal->YearEdit, GetSelectedKey(cbStudyYear, 0)},
                              std::pair{journal->TrimestrEdit, GetSelectedKey(cbStudySemestr, 0)}})
        if (!SelectComboByKey(combo, key))
            combo->setCurrentIndex(-1);
    // Loads only after the three filters are in place, so the first data shown matches them.
    journal->Refresh();
    // The form was shown by the caller; one closed while it loaded is not
    // shown again (its show would fill its filters anew, without the caller's).
    xp::runWhileShown(journal.get());
}

void TxpControlScheduleLessonsCathedraForm::btnGoToPlanControlClick()
{
    if (!anyGranted({QStringLiteral("План контроля учебных занятий"), QStringLiteral("План контроля учебных занятий. Администратор"),
                     QStringLiteral("План контроля учебных занятий руководящим составом")})) {
        program_messages::Warning(kNoRights);
        return;
    }
    // Without a shell there is nobody to open the form by name, and the click ends without a
    // message.
    xp::TModuleShell *shell = xp::moduleShell();
    if (!shell)
        return;
    // The plan belongs to the methodical work, which builds on this module:
    // it is opened by name, with this form's filters as its presets.
    const bool management = IsManagementRow();
    // The management flag from the current row is passed in three fields, Mode, Manager and
    // ManagementMode, which have to agree.
    xp::TFormRequest request;
    request.Name = QStringLiteral("CreateStudyCtrlGraphLookForm");
    request.Owner = this;
    request.TableName = QStringLiteral("f_stdyctrlgraph");
    request.KeyField = QStringLiteral("f_stdyctrlgraph");
    request.Mode = management ? 1 : 0;
    request.Manager = management;
    request.ManagementMode = management;
    request.AccessGroup = kModes;
    request.AccessSection = QStringLiteral("План контроля учебных занятий");
    // The presets travel as combo keys, not as displayed texts. The map's key names are a contract
    // with the form that receives the request.
    request.Tag = QVariantMap{{QStringLiteral("SchoolYear"), GetSelectedKey(cbStudyYear, 0)},
                              {QStringLiteral("Term"), GetSelectedKey(cbStudySemestr, 0)},
                              {QStringLiteral("Cathedra"), GetSelectedKey(cbCathedra, 0)}};
    shell->OpenForm(request, QLatin1Char('M'));
}

// Takes 1 to 12; any other number gives an empty string, which the title builder replaces with
// «Месяц» and the number.
QString TxpControlScheduleLessonsCathedraForm::MonthName(int Month)
{
    static const char *const names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                        "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    return Month >= 1 && Month <= 12 ? QString::fromUtf8(names[Month - 1]) : QString();
}

// Steps month by month from the begin date and stops at the first step past the end. From 31
// January to 31 March the steps are 31 January, the last day of February and 31 March; stepping
// from the February date would have lost the 31st. An invalid date, or an end before the begin,
// gives an empty list and thus a summary without month columns.
QList<TMonthColumn> TxpControlScheduleLessonsCathedraForm::MonthsOfTerm(const QDate &Begin, const QDate &End)
{
    QList<TMonthColumn> months;
    if (!Begin.isValid() || !End.isValid())
        return months;
    // Each step from the begin date itself, so a short month does not pull later steps back.
    for (int k = 0;; ++k) {
        const QDate step = Begin.addMonths(k);
        if (step > End)
            break;
        const int m = step.month();
        // A calendar month is listed once even if the term runs past a year: the month number is
        // the key of the columns and of the teachers' lists, so a second entry would create
        // duplicate field names.
        if (std::none_of(months.cbegin(), months.cend(), [m](const TMonthColumn &c) { return c.Month == m; }))
            months.append(TMonthColumn{MonthName(m), m, 0});
    }
    return months;
}

// Reverses the names made in BuildSummaryDataset(). For M9_C2_DATE the underscores are at 2 and 5,
// so the month is the text from 1, «9», and the slot is the 5 - 2 - 2 = 1 character from 4, «2».
// M9_EMPTY has no second underscore and is refused, though Month is already 9 by then: the outputs
// count only when the result is true.
bool TxpControlScheduleLessonsCathedraForm::ParseMatrixColumn(const QString &Name, int &Month, int &Slot)
{
    Month = 0;
    Slot = 0;
    if (!Name.startsWith(QLatin1Char('M')))
        return false;
    const qsizetype first = Name.indexOf(QLatin1Char('_'));
    if (first < 0)
        return false;
    Month = Name.mid(1, first - 1).toInt();
    const qsizetype second = Name.indexOf(QLatin1Char('_'), first + 1);
    if (second < 0 || Name.mid(first + 1, 1) != QStringLiteral("C"))
        return false;
    Slot = Name.mid(first + 2, second - first - 2).toInt();
    // toInt() yields 0 for text that is not a number, so these checks also reject malformed names.
    // The upper bound of the month is left to Item().
    return Month != 0 && Slot >= 1 && second + 1 < Name.size();
}

// Month and slot both count from 1, so month 9, slot 2 reads Months[8][1]. Outside the range the
// result is null, which is normal for a teacher with fewer controls than the busiest one. The
// pointer leads into the list and is valid until Teachers changes.
const TControlItem *TTeacherControls::Item(int Month, int Slot) const
{
    // The month is tested before it is used as an index in the last condition; keep this order.
    if (Month < 1 || Month > 12 || Slot < 1 || Slot > Months[size_t(Month - 1)].size())
        return nullptr;
    return &Months[size_t(Month - 1)][Slot - 1];
}

// Starts from the teachers, so one without controls still gets a row, with nulls. A control joins
// by inspected teacher or by inspector: when both belong to the cathedra it appears twice, as
// «КОНТРОЛЬ ЕГО» for one and «КОНТРОЛЬ САМ» for the other. The inspector test comes first in the
// CASE. The position is the short name, or the first 10 characters of the full name when the short
// one is blank. Sorting by date within a teacher later fixes the order of the slots.
QString TxpControlScheduleLessonsCathedraForm::SummarySql(qint64 Cathedra, qint64 SchoolYear, qint64 Term, qint64 Kind)
{
    // The inspector's position: of his main staff records the cathedra's first.
    return xp::format(
        QStringLiteral(
            "WITH cathedra_teachers AS (SELECT DISTINCT cp.mid, p.lastname, p.firstname, p.patronymic \r\n"
            "  FROM cathedra_personnel cp JOIN people p ON p.mid = cp.mid WHERE cp.cid = %0:d), \r\n"
            "schedule_controls AS (SELECT v.sheid, v.lesson_date, v.teacher_mid, v.cid, v.gid FROM vw_schedule v \r\n"
            "  WHERE v.school_year = %1:d AND v.trmid = %2:d), \r\n"
            "control_plan AS (SELECT DISTINCT ctrl.sheid, ctrl.f_people_tchr AS teacher_mid, ctrl.f_people_ctrl AS controller_mid, \r\n"
            "    ctrl.\"date\" AS control_date, ctrl.control_kind, ctrl.new_control, \r\n"
            "    (SELECT coalesce(nullif(trim(pos.shortname), ''), trim(left(pos.name, 10))) FROM vw_staff st \r\n"
            "       JOIN positions pos ON pos.pid = st.positionid \r\n"
            "      WHERE st.mid = ctrl.f_people_ctrl AND st.is_main = true \r\n"
            "      ORDER BY (st.depid & %4:d) <> 0 DESC, st.id LIMIT 1) AS controller_position \r\n"
            "  FROM f_stdyctrlgraph ctrl WHERE ctrl.sheid IN (SELECT sheid FROM schedule_controls)%3:s), \r\n"
            "journal_info AS (SELECT jm.f_sheid, jm.checktext AS evaluation, jm.unplanned, jm.jmid FROM journal_monitoring jm \r\n"
            "  WHERE jm.f_sheid IN (SELECT sheid FROM control_plan)), \r\n"
            "all_controls AS (SELECT cp.*, ji.evaluation, ji.unplanned, ji.jmid, es.common_eval FROM control_plan cp \r\n"
            "  LEFT JOIN journal_info ji ON ji.f_sheid = cp.sheid \r\n"
            "  LEFT JOIN evaluation_sheet es ON es.jmid = ji.jmid AND es.mid = cp.teacher_mid) \r\n"
            "SELECT trim(concat_ws(' ', coalesce(t.lastname, ''), coalesce(t.firstname, ''), coalesce(t.patronymic, ''))) AS teacher_name, \r\n"
            "  t.mid AS teacher_id, ac.control_date, extract(month FROM ac.control_date)::integer AS month_num, \r\n"
            "  to_char(ac.control_date, 'DD.MM') AS date_str, ac.control_kind, ac.controller_position, \r\n"
            "  CASE WHEN ac.common_eval BETWEEN 0 AND 3 THEN (ac.common_eval + 2)::text ELSE ac.evaluation END AS evaluation, \r\n"
            "  ac.unplanned, ac.new_control, ac.jmid, ac.sheid, \r\n"
            "  CASE WHEN ac.controller_mid = t.mid THEN 'КОНТРОЛЬ САМ' WHEN ac.teacher_mid = t.mid THEN 'КОНТРОЛЬ ЕГО' END AS control_role \r\n"
            "FROM cathedra_teachers t \r\n"
            "LEFT JOIN all_controls ac ON ac.teacher_mid = t.mid OR ac.controller_mid = t.mid \r\n"
            "ORDER BY t.lastname, t.firstname, t.patronymic, ac.control_date"),
        {Cathedra, SchoolYear, Term, ControlKindCondition(Kind), kCathedraDivisionBit});
}

// Reads the same four combos as GetSQL(), so both tabs describe one selection.
QString TxpControlScheduleLessonsCathedraForm::GetSummarySQL()
{
    return SummarySql(GetSelectedKey(cbCathedra, 0), GetSelectedKey(cbStudyYear, 0), GetSelectedKey(cbStudySemestr, 0),
                      GetSelectedKey(cbControlKind, 0));
}

// LoadControlMatrix() must run before BuildSummaryDataset(), which reads the months, slot counts
// and teachers it leaves behind. The grid is detached first so that it shows no old rows while
// they are replaced.
void TxpControlScheduleLessonsCathedraForm::LoadSummary()
{
    DataGridSummary->setMemTable(nullptr);
    // Closed before the connection and the text are replaced; the query is reused from one refresh
    // to the next.
    qSummary->Close();
    qSummary->SetConnection(dataModule().qdmConnection());
    qSummary->SetSQL(GetSummarySQL());
    qSummary->Open();
    CopyGridLook();
    LoadControlMatrix();
    BuildSummaryDataset();
}

// Turns the selected term into the list of month columns; the slot counts stay 0 until
// LoadControlMatrix() knows the controls.
void TxpControlScheduleLessonsCathedraForm::BuildMonthList()
{
    const qint64 term = GetSelectedKey(cbStudySemestr, 0);
    // A missing date comes back as the first day of the era.
    const auto date = [term](const char *Sql) {
        const QDate d = xp::daysToDate(dataModule().GetDateFromSQL(xp::format(QString::fromLatin1(Sql), {term})));
        // Year 1 marks a missing date and becomes an invalid QDate, for which MonthsOfTerm()
        // returns no months.
        return d.year() > 1 ? d : QDate();
    };
    Months = MonthsOfTerm(date("SELECT term_begin FROM terms WHERE trmid = %0:d"), date("SELECT term_end FROM terms WHERE trmid = %0:d"));
}

// Searches by key, so two teachers with the same full name keep separate rows. Returns -1 when the
// key is not there.
int TxpControlScheduleLessonsCathedraForm::FindTeacherRow(int Mid) const
{
    for (int i = 0; i < Teachers.size(); ++i)
        if (Teachers[i].Mid == Mid)
            return i;
    return -1;
}

// Groups the flat query rows by teacher and month, then sets the width of each month by its
// busiest teacher. Months, counts and teachers are all reset first, so nothing remains from an
// earlier selection; an inactive query leaves the teacher list empty.
void TxpControlScheduleLessonsCathedraForm::LoadControlMatrix()
{
    BuildMonthList();
    SlotCounts.fill(0);
    Teachers.clear();
    const auto listed = [this](int Month) {
        return std::any_of(Months.cbegin(), Months.cend(), [Month](const TMonthColumn &m) { return m.Month == Month; });
    };
    if (qSummary->Active()) {
        TField *id = qSummary->FieldByName(u"teacher_id");
        TField *name = qSummary->FieldByName(u"teacher_name");
        TField *month = qSummary->FieldByName(u"month_num");
        TField *date = qSummary->FieldByName(u"control_date");
        TField *role = qSummary->FieldByName(u"control_role");
        TField *position = qSummary->FieldByName(u"controller_position");
        TField *result = qSummary->FieldByName(u"evaluation");
        TField *unplanned = qSummary->FieldByName(u"unplanned");
        TField *kind = qSummary->FieldByName(u"control_kind");
        for (qSummary->First(); !qSummary->Eof(); qSummary->Next()) {
            int row = FindTeacherRow(id->AsInteger());
            // The teacher is added before the month is checked, so a person whose controls are
            // absent or fall outside the listed months still gets a row.
            if (row < 0) {
                TTeacherControls teacher;
                teacher.Name = name->AsString();
                teacher.Mid = id->AsInteger();
                Teachers.append(teacher);
                row = int(Teachers.size()) - 1;
            }
            // A teacher without controls comes with a null month. It becomes 0, which is never
            // listed, and the row adds no item.
            const int m = month->IsNull() ? 0 : month->AsInteger();
            if (!listed(m))
                continue;
            TControlItem item;
            item.Date = date->AsDateTime();
            item.Role = role->AsString();
            item.Position = position->AsString();
            item.Result = result->AsString();
            // Null means there is no journal row or no mark in it, and is treated as planned.
            item.Unplanned = !unplanned->IsNull() && unplanned->AsBoolean();
            // Keeps just the fact that the kind's code is 3; colouring and export need nothing
            // more of the kind.
            item.Kind3 = !kind->IsNull() && kind->AsInteger() == 3;
            // Rows arrive in date order, so slot 1 holds the teacher's earliest control of the
            // month.
            Teachers[row].Months[size_t(m - 1)].append(item);
        }
    }
    // If three teachers have 0, 2 and 3 controls in a month, it gets 3 slots, which makes 9
    // columns. A month that stays at 0 gets a single empty column instead.
    for (TMonthColumn &m : Months) {
        int busiest = 0;
        for (const TTeacherControls &t : Teachers)
            busiest = std::max(busiest, int(t.Months[size_t(m.Month - 1)].size()));
        m.Slots = busiest;
        SlotCounts[size_t(m.Month - 1)] = busiest;
    }
}

namespace {

// The first text is the field name's suffix, the second its title. Rows match kSlotSizes by index,
// and the suffixes are repeated as literals where cells are written and coloured.
const char *const kSlotLabels[][2] = {{"DATE", "Дата"}, {"POS", "Должность"}, {"RES", "Результат"}};
constexpr int kSlotSizes[] = {10, 250, 15};

} // namespace

// Builds the pivot: one row per teacher, with three fields per control slot of each month. The
// dataset is copied into the grid's table, and titles and widths are set after that, because they
// need the columns and texts.
void TxpControlScheduleLessonsCathedraForm::BuildSummaryDataset()
{
    // The grid and the source are released first, because the dataset they show is destroyed
    // further down.
    DataGridSummary->setMemTable(nullptr);
    dsSummary->SetDataSet(nullptr);
    // With no teachers the grid stays without a table, which btnExportToExcelClick() recognises as
    // nothing to export.
    if (Teachers.isEmpty()) {
        m_summaryTable->close();
        return;
    }
    // Hidden while columns and widths change one by one; shown again at the end.
    DataGridSummary->hide();
    // A new dataset each time: the month columns differ from term to term.
    m_summaryData = std::make_unique<TBufDataset>();
    // The previous dataset is gone after the assignment above, so the alias must be moved to the
    // new one at once.
    SummaryData = m_summaryData.get();
    SummaryData->Name = QStringLiteral("SummaryData");
    TFieldDefs &defs = SummaryData->FieldDefs();
    // Hidden from the user later but kept in the table: cellItem() uses it to get from a grid row
    // to the teacher.
    defs.Add(QStringLiteral("teacher_id"), ftInteger);
    defs.Add(QStringLiteral("teacher_name"), ftString, 255);
    defs.Add(QStringLiteral("self_control"), ftInteger);
    defs.Add(QStringLiteral("his_control"), ftInteger);
    QHash<QString, QString> titles{{QStringLiteral("teacher_name"), QStringLiteral("ФИО преподавателя")},
                                   {QStringLiteral("self_control"), QStringLiteral("Контроль | сам")},
                                   {QStringLiteral("his_control"), QStringLiteral("Контроль | его")}};
    for (const TMonthColumn &m : Months) {
        // A month without controls stays visible as one blank column, such as M9_EMPTY, whose name
        // ParseMatrixColumn() refuses.
        if (m.Slots == 0) {
            const QString field = QStringLiteral("M%1_EMPTY").arg(m.Month);
            defs.Add(field, ftString, 50);
            titles.insert(field, m.Name.isEmpty() ? QStringLiteral("Месяц ") + QString::number(m.Month) : m.Name);
            continue;
        }
        for (int c = 1; c <= m.Slots; ++c)
            for (int k = 0; k < 3; ++k) {
                const QString field = QStringLiteral("M%1_C%2_%3").arg(m.Month).arg(c).arg(QLatin1String(kSlotLabels[k][0]));
                defs.Add(field, ftString, kSlotSizes[k]);
                const QString label = QString::fromUtf8(kSlotLabels[k][1]);
                // The bar separates title levels, for the grid and for the export. One slot gives
                // «Сентябрь|Дата»; with several, the slot number is added, as in «Сентябрь |
                // К2|Дата».
                QString title;
                if (m.Name.isEmpty())
                    title = QStringLiteral("Месяц ") + QString::number(m.Month);
                else if (m.Slots < 2)
                    title = m.Name + QLatin1Char('|') + label;
                else
                    title = m.Name + QStringLiteral(" | К") + QString::number(c) + QLatin1Char('|') + label;
                titles.insert(field, title);
            }
    }
    SummaryData->CreateDataset();
    for (const TTeacherControls &t : Teachers) {
        SummaryData->Append();
        SummaryData->FieldByName(u"teacher_id")->SetAsInteger(t.Mid);
        SummaryData->FieldByName(u"teacher_name")->SetAsString(t.Name);
        int own = 0;
        int his = 0;
        for (const TMonthColumn &m : Months)
            for (int c = 1; c <= m.Slots; ++c) {
                const TControlItem *item = t.Item(m.Month, c);
                // Slots are filled from 1 without gaps, so the first missing item ends this
                // teacher's month.
                if (!item)
                    break;
                const QString prefix = QStringLiteral("M%1_C%2_").arg(m.Month).arg(c);
                SummaryData->FieldByName(QString(prefix + QStringLiteral("DATE")))->SetAsString(item->Date.toString(QStringLiteral("dd.MM")));
                SummaryData->FieldByName(QString(prefix + QStringLiteral("POS")))->SetAsString(item->Position);
                SummaryData->FieldByName(QString(prefix + QStringLiteral("RES")))->SetAsString(item->Result);
                if (item->Role == kSelfControl)
                    ++own;
                else if (item->Role == kHisControl)
                    ++his;
            }
        // A zero count is left unset, which keeps the cell blank; the export colours only cells
        // with text.
        if (own > 0)
            SummaryData->FieldByName(u"self_control")->SetAsInteger(own);
        if (his > 0)
            SummaryData->FieldByName(u"his_control")->SetAsInteger(his);
        SummaryData->Post();
    }
    SummaryData->First();
    dsSummary->SetDataSet(SummaryData);
    // The table is filled before the grid receives it, so the columns looped over below belong to
    // the new layout.
    m_summaryTable->loadFrom(*SummaryData);
    DataGridSummary->setMemTable(m_summaryTable);

    const QFontMetrics titleFont(DataGridSummary->header()->font());
    const QFontMetrics cellFont(DataGridSummary->font());
    for (TColumnEh *column : DataGridSummary->Columns()) {
        const QString title = titles.value(column->FieldName(), column->FieldName());
        column->SetTitle(title);
        // The width fits the title plus 30 pixels or the longest cell plus 15, whichever is
        // greater, within 50 to 400. A title of 100 pixels gives 130, a cell text of 200 gives
        // 215, and the column gets 215.
        int width = titleFont.horizontalAdvance(title) + 30;
        const int field = m_summaryTable->indexOfField(column->FieldName());
        for (int r = 0; r < m_summaryTable->recordCount(); ++r)
            width = std::max(width, cellFont.horizontalAdvance(m_summaryTable->text(r, field)) + 15);
        column->SetWidth(std::clamp(width, 50, 400));
    }
    // Set after the loop so that it overrides the measured width.
    if (TColumnEh *name = DataGridSummary->ColumnByField(QStringLiteral("teacher_name")))
        name->SetWidth(250);
    if (TColumnEh *id = DataGridSummary->ColumnByField(QStringLiteral("teacher_id")))
        id->SetVisible(false);
    DataGridSummary->show();
    DataGridSummary->viewport()->update();
}

// Finds the control behind a summary cell: the field name gives month and slot, and the hidden
// teacher_id of the record gives the teacher. Null covers non-matrix columns, records out of range
// and slots the teacher does not fill. The pointer must not be kept past the next
// LoadControlMatrix().
const TControlItem *TxpControlScheduleLessonsCathedraForm::cellItem(const QString &FieldName, int Record) const
{
    int month = 0;
    int slot = 0;
    if (!FieldName.startsWith(QLatin1Char('M')) || !FieldName.contains(QStringLiteral("_C"))
        || !ParseMatrixColumn(FieldName, month, slot))
        return nullptr;
    const int id = m_summaryTable->indexOfField(u"teacher_id");
    if (id < 0 || Record < 0 || Record >= m_summaryTable->recordCount())
        return nullptr;
    const int row = FindTeacherRow(m_summaryTable->value(Record, id).toInt());
    return row < 0 ? nullptr : Teachers[row].Item(month, slot);
}

// White marks controls the teacher carries out and grey those carried out on him; date cells may
// then get a stronger colour.
void TxpControlScheduleLessonsCathedraForm::DataGridSummaryGetCellParams(TColumnEh *Column, int Record, QColor &Background)
{
    // The row under the pointer keeps the grid's own highlight, so its background is left alone.
    if (!Column || !m_summaryTable->active() || m_summaryTable->recordCount() == 0 || Record == DataGridSummary->hotRecord())
        return;
    const QString name = Column->FieldName();
    const int field = m_summaryTable->indexOfField(name);
    if (name.compare(QStringLiteral("self_control"), Qt::CaseInsensitive) == 0
        || name.compare(QStringLiteral("his_control"), Qt::CaseInsensitive) == 0) {
        if (m_summaryTable->value(Record, field).toInt() > 0)
            Background = name.compare(QStringLiteral("self_control"), Qt::CaseInsensitive) == 0 ? QColor(Qt::white) : kOwnLessonGrey;
        return;
    }
    const TControlItem *item = cellItem(name, Record);
    if (!item)
        return;
    Background = item->Role == kSelfControl ? QColor(Qt::white) : kOwnLessonGrey;
    // Only the date cell of a slot shows the special cases. Unplanned is tested first, so an
    // unplanned control of kind 3 is pink, not blue.
    if (name.endsWith(QStringLiteral("_DATE")) && !m_summaryTable->text(Record, field).isEmpty()) {
        if (item->Unplanned)
            Background = QColor(255, 200, 200);
        else if (item->Kind3)
            Background = QColor(152, 152, 255);
    }
}

// Exports the grid of the open tab, whichever it is.
void TxpControlScheduleLessonsCathedraForm::btnExportToExcelClick()
{
    TDBGridEh *grid = cxPageControl->currentWidget() == TabSummaryView ? DataGridSummary : DataGrid;
    if (!grid->memTable() || !grid->memTable()->active()) {
        program_messages::Warning(QStringLiteral("Нет данных для выгрузки!"));
        return;
    }
    // The term's text becomes part of the suggested file name; without a selection that part is
    // empty.
    const QString term = cbStudySemestr->currentIndex() >= 0 ? cbStudySemestr->currentText() : QString();
    const QString fileName = ChooseSpreadsheetFileName(SaveDialog, QStringLiteral("График контроля ") + term);
    // An empty name means that no file was chosen, and nothing is written.
    if (fileName.isEmpty())
        return;
    exportGrid(grid, fileName);
    program_messages::Information(QStringLiteral("Сохранение завершено! Файл: ") + fileName);
}

// Writes two header rows and then the visible columns as text. The summary also gets its colours,
// taken through cellItem() like those on screen.
void TxpControlScheduleLessonsCathedraForm::exportGrid(TDBGridEh *Grid, const QString &FileName)
{
    const bool summary = Grid == DataGridSummary;
    // The grid is not repainted while its rows are read; back in every case.
    Grid->setEnabled(false);
    if (summary)
        SummaryData->DisableControls();
    // Runs on an exception too, so a failed write does not leave the grid disabled or the
    // dataset's controls switched off.
    const auto restore = qScopeGuard([this, Grid, summary] {
        if (summary)
            SummaryData->EnableControls();
        Grid->setEnabled(true);
    });
    const xp::MemTable *table = Grid->memTable();
    xp::Workbook book;
    xp::Worksheet &sheet = book.addSheet(QStringLiteral("График контроля"));

    xp::CellFormat titleFormat;
    titleFormat.bold = true;
    titleFormat.background = qRgb(192, 192, 192);
    titleFormat.horizontal = xp::HorizontalAlignment::Center;
    titleFormat.vertical = xp::VerticalAlignment::Center;
    titleFormat.setBorders(xp::BorderStyle::Thin);
    const int titleId = book.addFormat(titleFormat);

    // Columns go out in their on-screen order without the hidden ones. The list index is therefore
    // the sheet column, while the data has to be read through the column's own Index().
    QList<TColumnEh *> columns;
    for (TColumnEh *c : Grid->ColumnsByPosition())
        if (c->Visible())
            columns << c;

    // Row 0: the first level, equal neighbouring levels merged; row 1: the rest.
    int groupStart = -1;
    QString groupText;
    // Ends the open group at the given column and merges its header cells if it spans more than
    // one. With no open group it merges nothing, so it can be called for plain titles as well.
    const auto closeGroup = [&](int last) {
        if (groupStart >= 0 && last > groupStart)
            sheet.mergeCells({0, groupStart, 0, last});
        groupStart = -1;
        groupText.clear();
    };
    bool nameMerged = false;
    for (int i = 0; i < columns.size(); ++i) {
        const QString title = columns[i]->Title();
        // Both header cells get the title format even when they stay blank, so that borders and
        // background cover merged areas.
        sheet.setCell(0, i, QVariant(), titleId);
        sheet.setCell(1, i, QVariant(), titleId);
        const qsizetype bar = title.indexOf(QLatin1Char('|'));
        if (bar < 0) {
            closeGroup(i - 1);
            sheet.setCell(0, i, title, titleId);
        } else {
            const QString first = title.left(bar).trimmed();
            // Only neighbours are grouped. Six columns «Сентябрь | К1|Дата» to «Сентябрь |
            // К2|Результат» share one merged «Сентябрь», and row 1 reads «К1|Дата» and so on,
            // since the title is split at the first bar only.
            if (groupStart < 0 || first != groupText) {
                closeGroup(i - 1);
                groupStart = i;
                groupText = first;
                sheet.setCell(0, i, first, titleId);
            }
            sheet.setCell(1, i, title.mid(bar + 1).trimmed(), titleId);
        }
    }
    // A group is closed by the column that follows it, so the last one needs this extra call.
    closeGroup(int(columns.size()) - 1);
    for (int i = 0; i < columns.size(); ++i) {
        const QString name = columns[i]->FieldName();
        const bool isName = !nameMerged && name.compare(QStringLiteral("teacher_name"), Qt::CaseInsensitive) == 0;
        // The teacher's name and the empty months have no second level, so their two header cells
        // become one. The flag lets the name be merged once at most.
        if (isName || (name.startsWith(QLatin1Char('M')) && name.contains(QStringLiteral("_EMPTY")))) {
            sheet.mergeCells({0, i, 1, i});
            nameMerged = nameMerged || isName;
        }
    }

    // Counted for the teacher_name field alone. The flat table's fields are named by position, so
    // there it stays 0 and the default width below applies.
    int longestName = 0;
    for (int r = 0; r < table->recordCount(); ++r)
        for (int i = 0; i < columns.size(); ++i) {
            const QString name = columns[i]->FieldName();
            const QString text = table->text(r, columns[i]->Index());
            xp::CellFormat format;
            format.setBorders(xp::BorderStyle::Thin);
            format.vertical = xp::VerticalAlignment::Center;
            const bool isName = name.compare(QStringLiteral("teacher_name"), Qt::CaseInsensitive) == 0;
            format.horizontal = isName ? xp::HorizontalAlignment::Left : xp::HorizontalAlignment::Center;
            if (isName)
                longestName = std::max(longestName, int(text.size()));
            // Blank cells keep no fill, which leaves unused slots white in the sheet.
            if (summary && !text.isEmpty()) {
                if (name.compare(QStringLiteral("self_control"), Qt::CaseInsensitive) == 0)
                    format.background = qRgb(255, 255, 255);
                else if (name.compare(QStringLiteral("his_control"), Qt::CaseInsensitive) == 0)
                    format.background = kOwnLessonGrey.rgb();
                else if (const TControlItem *item = cellItem(name, r)) {
                    format.background = item->Role == kSelfControl ? qRgb(255, 255, 255) : kOwnLessonGrey.rgb();
                    // In the sheet a date is marked by its font colour, red for unplanned or blue
                    // for kind 3, and keeps the fill of its role; on screen the fill itself
                    // changes.
                    if (name.endsWith(QStringLiteral("_DATE"))) {
                        if (item->Unplanned)
                            format.fontColor = qRgb(255, 0, 0);
                        else if (item->Kind3)
                            format.fontColor = qRgb(0, 0, 255);
                    }
                }
            }
            // Data starts at row 2, under the two header rows.
            sheet.setCell(r + 2, i, text, book.addFormat(format));
        }
    // Widths in characters of the default font (7 pixels each and 5 of margin).
    const auto characters = [&sheet](int column, int count) { sheet.setColumnWidthPixels(column, count * 7 + 5, 96); };
    // The first column holds the name in the summary: 25 characters give 35 with the reserve, or
    // 35 * 7 + 5 = 250 pixels. With no names counted it takes 20 characters, 145 pixels; the other
    // columns take 15, or 110.
    for (int i = 0; i < columns.size(); ++i)
        characters(i, i == 0 ? (longestName > 0 ? longestName + 10 : 20) : 15);
    // The save dialog asked before an existing file was chosen: it is replaced.
    xp::writeWorkbook(book, FileName);
}

// Makes the form available by name to modules that do not include its header. The string is the
// lookup key, so renaming it breaks requests that use it.
void registerControlScheduleLessonsCathedraForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpControlScheduleLessonsCathedraForm(r.Owner); };
    // Goes through the button's handler rather than Refresh(), so the export is enabled and the
    // service column hidden as after a click. A widget of another class is ignored.
    entry.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpControlScheduleLessonsCathedraForm *>(w))
            f->btnRefreshClick();
    };
    Registry.RegisterForm(QStringLiteral("TxpControlScheduleLessonsCathedraForm"), entry);
}
