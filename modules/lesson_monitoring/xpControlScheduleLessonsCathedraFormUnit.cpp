#include "xpControlScheduleLessonsCathedraFormUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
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

#include <QCoreApplication>

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCabinetSection = QStringLiteral("Личный кабинет начальника кафедры");
const QString kModes = QStringLiteral("Режимы");
const QString kNoRights = QStringLiteral("Отсутствуют права доступа!");
const QString kManagementColumn = QStringLiteral("Руководящий состав");
// A cathedra's division key is its own key with this bit set.
constexpr qint64 kCathedraDivisionBit = 536870912;

bool anyGranted(const QStringList &Sections)
{
    for (const QString &s : Sections)
        if (AccessObjecLocal(kModes, s).compare(QStringLiteral("Нет"), Qt::CaseInsensitive) != 0)
            return true;
    return false;
}

} // namespace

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
    // The month matrix behind the summary page and its export are not in
    // this build yet: neither is offered.
    cxPageControl->setTabVisible(cxPageControl->indexOf(TabSummaryView), false);
    if (auto *client = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        client->addWidget(cxPageControl, 1);

    btnExportToExcel = xp::cathedraListButton(BottomPanel, "btnExportToExcel", QStringLiteral("Выгрузить в эл. таблицу"));
    btnGoToPlanControl = xp::cathedraListButton(BottomPanel, "btnGoToPlanControl", QStringLiteral("Перейти в план контроля"));
    btnGoToJournalControl =
        xp::cathedraListButton(BottomPanel, "btnGoToJournalControl", QStringLiteral("Перейти в журнал контроля"));
    if (auto *buttons = qobject_cast<QHBoxLayout *>(BottomPanel->layout())) {
        buttons->insertWidget(0, btnGoToJournalControl);
        buttons->insertWidget(0, btnGoToPlanControl);
        buttons->insertWidget(0, btnExportToExcel);
    }
    btnExportToExcel->hide();
    cbStudyYear->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("cbStudyYearChange"), [this] { cbStudyYearChange(); }); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    connect(btnGoToJournalControl, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnGoToJournalControlClick"), [this] { btnGoToJournalControlClick(); }); });
    connect(btnGoToPlanControl, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnGoToPlanControlClick"), [this] { btnGoToPlanControlClick(); }); });
    setWindowTitle(QStringLiteral("График контроля занятий кафедры"));
    FinishLookCreate();
    SetTableName(QStringLiteral("schedule_with_plan"));
    SetKeyField(QStringLiteral("sheid"));
}

TxpControlScheduleLessonsCathedraForm::~TxpControlScheduleLessonsCathedraForm() = default;

void TxpControlScheduleLessonsCathedraForm::FormCreate()
{
    TxpLookForm::FormCreate();
    xp::hideCathedraListButtons(*this);
    // The close button stays for the main window's host; the cabinet hides nothing else.
    CloseButton->setVisible(qobject_cast<QWidget *>(Owner()) == nullptr);
}

void TxpControlScheduleLessonsCathedraForm::OnDoShow()
{
    TxpLookForm::OnDoShow();
    if (DataGrid->parentWidget() != TabTableView) {
        DataGrid->setParent(TabTableView);
        TabTableView->layout()->addWidget(DataGrid);
        DataGrid->show();
    }
    CopyGridLook();
    const TxpUserInfo *user = xpApp().GetUserInfo();
    UserMid = user ? user->Mid : 0;
    QVariant section;
    dataModule().GetValueFromSQLDef(section,
                                    xp::format(QStringLiteral("SELECT xp_key            FROM xp_access_rasdel WHERE name = %0:s       "),
                                               {SqlStringLiteral(kCabinetSection)}),
                                    0);
    SectionKey = section.toLongLong();
    FillFilters();
    btnExportToExcel->setEnabled(false);
    if (cbCathedra->count() > 0)
        btnRefresh->setFocus();
    else
        LockForm();
}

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

void TxpControlScheduleLessonsCathedraForm::FillControlKinds()
{
    dataModule().FillComboFromSQL(cbControlKind,
                                  QStringLiteral("SELECT 0 AS id, 'Все'::text AS name UNION ALL "
                                                 "(SELECT id, name FROM xp_control_kind WHERE is_active = true ORDER BY id)"),
                                  false, false);
    cbControlKind->setCurrentIndex(cbControlKind->count() > 1 ? 1 : cbControlKind->count() - 1);
}

void TxpControlScheduleLessonsCathedraForm::FillFilters()
{
    m_filling = true;
    const auto filled = qScopeGuard([this] { m_filling = false; });
    FillCathedras();
    PresetYearAndTerm();
    FillControlKinds();
}

void TxpControlScheduleLessonsCathedraForm::cbStudyYearChange()
{
    if (!m_filling)
        FillTermCombo(cbStudySemestr, GetSelectedKey(cbStudyYear, 0), false);
}

QString TxpControlScheduleLessonsCathedraForm::ControlKindCondition(qint64 Kind)
{
    if (Kind < 1)
        return QString();
    return xp::format(QStringLiteral(" AND ctrl.control_kind = (SELECT code FROM xp_control_kind WHERE id = %0:d)"), {Kind});
}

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

void TxpControlScheduleLessonsCathedraForm::GetSQL(QString &SQL)
{
    SQL = TableSql(GetSelectedKey(cbCathedra, 0), GetSelectedKey(cbStudyYear, 0), GetSelectedKey(cbStudySemestr, 0),
                   GetSelectedKey(cbControlKind, 0));
}

void TxpControlScheduleLessonsCathedraForm::Refresh()
{
    TCathedraViewLoading loading(this, HostIndicator.data(), Owner(), 2, 1);
    TxpGridEhDataSourse *source = DataSource();
    const bool ownBusy = source->ShowIndicator;
    source->ShowIndicator = false;
    const auto restore = qScopeGuard([source, ownBusy] { source->ShowIndicator = ownBusy; });
    TxpLookForm::Refresh();
    if (TColumnEh *teachers = DataGrid->ColumnByField(QStringLiteral("f4")))
        teachers->SetWidth(250);
    // The server cuts names past 63 bytes: these two titles are set here in full.
    for (const auto &[field, title] : {std::pair{"f11", "тип контроля (плановый/внеплановый)"},
                                       std::pair{"f13", "ФИО должностного лица, назначенного для контроля"}})
        if (TColumnEh *column = DataGrid->ColumnByField(QString::fromLatin1(field)))
            column->SetTitle(QString::fromUtf8(title));
    loading.Step();
}

void TxpControlScheduleLessonsCathedraForm::btnRefreshClick()
{
    Refresh();
    btnExportToExcel->setEnabled(true);
    IsManagementRow();
}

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
    column->SetVisible(false);
    const xp::MemTable *table = DataGrid->memTable();
    if (!table || !table->active() || table->recordCount() == 0)
        return false;
    const int record = DataGrid->currentRecord();
    const int field = table->indexOfField(column->FieldName());
    if (record < 0 || field < 0)
        return false;
    const QVariant value = table->value(record, field);
    return !value.isNull() && value.toBool();
}

void TxpControlScheduleLessonsCathedraForm::LockForm()
{
    const QList<QWidget *> inClose = CloseButton ? CloseButton->findChildren<QWidget *>() : QList<QWidget *>();
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w == CloseButton || inClose.contains(w))
            continue;
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w))
            w->setEnabled(false);
    }
    if (CloseButton && CloseButton->isVisible() && CloseButton->isEnabled())
        CloseButton->setFocus();
    else
        setFocus();
}

void TxpControlScheduleLessonsCathedraForm::runModal(QWidget *Form)
{
    Form->show();
    while (Form->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
}

void TxpControlScheduleLessonsCathedraForm::btnGoToJournalControlClick()
{
    if (!anyGranted({QStringLiteral("Журнал контроля занятий"), QStringLiteral("Журнал контроля занятий. Администратор"),
                     QStringLiteral("Журнал контроля учебных занятий руководящим составом")})) {
        program_messages::Warning(kNoRights);
        return;
    }
    dataModule().CheckConnected();
    const bool management = IsManagementRow();
    std::unique_ptr<TxpMonitoringLookForm> journal(new TxpMonitoringLookForm(this));
    journal->setWindowFlag(Qt::Window);
    journal->SetManagementMode(management);
    journal->setWindowTitle(management ? QStringLiteral("Журнал контроля учебных занятий руководящим составом")
                                       : QStringLiteral("Журнал контроля занятий кафедр, факультетов"));
    journal->show();
    for (auto [combo, key] : {std::pair{journal->cxCbxCath, GetSelectedKey(cbCathedra, 0)},
                              std::pair{journal->YearEdit, GetSelectedKey(cbStudyYear, 0)},
                              std::pair{journal->TrimestrEdit, GetSelectedKey(cbStudySemestr, 0)}})
        if (!SelectComboByKey(combo, key))
            combo->setCurrentIndex(-1);
    journal->Refresh();
    runModal(journal.get());
}

void TxpControlScheduleLessonsCathedraForm::btnGoToPlanControlClick()
{
    if (!anyGranted({QStringLiteral("План контроля учебных занятий"), QStringLiteral("План контроля учебных занятий. Администратор"),
                     QStringLiteral("План контроля учебных занятий руководящим составом")})) {
        program_messages::Warning(kNoRights);
        return;
    }
    const QString name = QStringLiteral("CreateStudyCtrlGraphLookForm");
    xp::TModuleShell *shell = xp::moduleShell();
    if (!shell || !shell->HasForm(name)) {
        program_messages::Warning(xp::moduleNotAvailableText(name));
        return;
    }
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.TableName = QStringLiteral("f_stdyctrlgraph");
    request.KeyField = QStringLiteral("f_stdyctrlgraph");
    request.Manager = IsManagementRow();
    request.ManagementMode = request.Manager;
    request.AccessGroup = kModes;
    request.AccessSection = QStringLiteral("План контроля учебных занятий");
    std::unique_ptr<QWidget> plan(shell->CreateForm(request));
    if (!plan)
        return;
    plan->setWindowFlag(Qt::Window);
    runModal(plan.get());
}

QString TxpControlScheduleLessonsCathedraForm::MonthName(int Month)
{
    static const char *const names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                        "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    return Month >= 1 && Month <= 12 ? QString::fromUtf8(names[Month - 1]) : QString();
}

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
        if (std::none_of(months.cbegin(), months.cend(), [m](const TMonthColumn &c) { return c.Month == m; }))
            months.append(TMonthColumn{MonthName(m), m, 0});
    }
    return months;
}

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
    return Month != 0 && Slot >= 1 && second + 1 < Name.size();
}

void registerControlScheduleLessonsCathedraForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpControlScheduleLessonsCathedraForm(r.Owner); };
    entry.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpControlScheduleLessonsCathedraForm *>(w))
            f->btnRefreshClick();
    };
    Registry.RegisterForm(QStringLiteral("TxpControlScheduleLessonsCathedraForm"), entry);
}
