/*
 * Shows the list of yearly plans for one school year and division, and creates, opens, prints,
 * deletes and copies them. SetAccess turns the user's rights into levels, and GetSQL turns these
 * levels into both the row filter and two flags per row, index_editing and index_deleting.
 * updateRowButtons and EditButtonClick then read the flags back from the grid, so what a user may
 * do with a row is settled in the query. New plans come from vw_staff through CandidatesSQL and
 * formrecordsButtonClick. The table-events class at the end supplies the SQL that deletes a plan's
 * dependent rows and the steps of a copy, where CanCopy must run before CopySelectList.
 */
#include "xpIndividualPlanLookFormUnit.h"

#include "AdvGlowButton.h"
#include "IndPlanCloneDialogUnit.h"
#include "IndividualPlanPrint.h"
#include "DBGridEh.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpIndividualPlanEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QLabel>

namespace {

// The common stem of the rights objects. SetAccess appends suffixes such as ". Подразделение" to
// it, dot and space included, so changing this text changes every right that is looked up.
const QString PlansObject = QStringLiteral("Индивидуальные планы работы преподавателя");

} // namespace

// buildUi runs before FinishLookCreate, while the inherited buttons and the grid are touched only
// after it. Keep that order when adding controls or connections.
TxpIndividualPlanLookForm::TxpIndividualPlanLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
    SetTableName(QStringLiteral("individual_plans"));
    SetKeyField(QStringLiteral("id"));
    // The first load comes with the show.
    AutoRefresh = true;
    // Plans are not added one by one here: formrecordsButton creates them from the staff
    // positions, and a copy goes through the table rules below.
    AddButton->setVisible(false);
    // Null receiver and method drop every handler of the click, so that only the one connected
    // next runs. Without this, a handler attached earlier would run as well on the same click.
    disconnect(EditButton, &QPushButton::clicked, nullptr, nullptr);
    m_dblClickAttached = false;
    connect(EditButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("EditButtonClick"), [this] { EditButtonClick(); }); });
    // A double click on a column title is ignored, because it concerns the column and must not
    // open the current plan.
    connect(DataGrid, &TDBGridEh::DblClick, this, [this] {
        if (!DataGrid->lastDoubleClickOnTitle())
            Guard(QStringLiteral("DataGridDblClick"), [this] { DataGridDblClick(); });
    });
    // The row flags differ from plan to plan, so the buttons are set again whenever the current
    // record changes.
    connect(DataGrid, &TDBGridEh::CurrentRecordChanged, this, [this] {
        Guard(QStringLiteral("DataGridSelectedRowsItemChanged"), [this] { DataGridSelectedRowsItemChanged(); });
    });
}

TxpIndividualPlanLookForm::~TxpIndividualPlanLookForm() = default;

void TxpIndividualPlanLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpIndividualPlanLookForm"));
    setWindowTitle(QStringLiteral("Индивидуальные планы работы преподавателей на год"));
    UnitName = QStringLiteral("xpIndividualPlanLookFormUnit");
    auto *panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    lblYear = new QLabel(QStringLiteral("Учебный год"), panel);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    cbYear = new TcxComboBox(panel);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbYear->setStyle(TComboBoxStyle::csDropDownList);
    cbYear->loaded();
    cbYear->setMinimumWidth(150);
    lblYear->setBuddy(cbYear);
    lblFaculty = new QLabel(QStringLiteral("Подразделение"), panel);
    lblFaculty->setObjectName(QStringLiteral("lblFaculty"));
    cxDepartmentSelector = new TcxComboBox(panel);
    cxDepartmentSelector->setObjectName(QStringLiteral("cxDepartmentSelector"));
    cxDepartmentSelector->setStyle(TComboBoxStyle::csDropDownList);
    cxDepartmentSelector->loaded();
    cxDepartmentSelector->setMinimumWidth(360);
    lblFaculty->setBuddy(cxDepartmentSelector);
    RefreshButton = new TAdvGlowButton(panel);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setCaption(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    row->addWidget(lblYear);
    row->addWidget(cbYear);
    row->addWidget(lblFaculty);
    row->addWidget(cxDepartmentSelector);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    // The filter panel goes above everything already in the client area. This works only while
    // that area has a box layout; with another layout the panel stays a child that nothing
    // positions.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, panel);

    Print_AdvGlowButton = AddCommandButton("Print_AdvGlowButton", QStringLiteral("Печать"), [this] { Print_AdvGlowButtonClick(); },
                                           TCommandPlace::BeforeClose);
    formrecordsButton = AddCommandButton("formrecordsButton", QStringLiteral("Сформировать"), [this] { formrecordsButtonClick(); },
                                         TCommandPlace::BeforeClose);
    // Stays off until the division handler finds both the right to form plans and a chosen
    // division.
    formrecordsButton->setEnabled(false);

    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(cxDepartmentSelector, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cxDepartmentSelectorcxComboBoxPropertiesChange"),
              [this] { cxDepartmentSelectorcxComboBoxPropertiesChange(); });
    });
}

// Callers treat 0 as "no division": GetSQL then leaves out the division filter and
// formrecordsButtonClick refuses to run.
qint32 TxpIndividualPlanLookForm::Division() const
{
    return qint32(GetSelectedKey(cxDepartmentSelector, 0));
}

qint32 TxpIndividualPlanLookForm::Year() const
{
    return qint32(GetSelectedKey(cbYear, 0));
}

// The year is chosen before the base show because GetSQL puts Year() into the query of the first
// load. The division selector is filled last; it depends on AdminLevel, so SetAccess must have run
// by then.
void TxpIndividualPlanLookForm::OnDoShow()
{
    AccessObject = PlansObject;
    SetTableName(QStringLiteral("individual_plans"));
    SetKeyField(QStringLiteral("id"));
    FillSchoolYearCombo(cbYear, false);
    const int current = xp::sqlInt(QStringLiteral("select xp_fget_cur_school_year(current_date) as F"));
    // Falls back to the first year only when the current one is unknown or not in the list, and
    // only if nothing is selected yet. An empty list leaves Year() without a selection.
    if (current <= 0 || !SelectComboByKey(cbYear, current))
        if (cbYear->count() > 0 && cbYear->currentIndex() < 0)
            cbYear->setCurrentIndex(0);
    TxpLookForm::OnDoShow();
    FillDepartmentSelector();
}

// A user with any administrator level, even read only, gets all active divisions that allow plans.
// Others get just those where vw_personnel lists them, for example "d.id in (select depid from
// vw_personnel where mid=57)" for user 57.
void TxpIndividualPlanLookForm::FillDepartmentSelector()
{
    QString sql;
    DivisionTreeListSQL(sql, 0,
                        AdminLevel != 0 ? QStringLiteral(" and d.active and d.allow_plans ")
                                        : xp::format(QStringLiteral(" and d.active and d.allow_plans and d.id in (select "
                                                                    "depid from vw_personnel where mid=%d) "),
                                                     {qint64(PlanUserMid())}));
    dataModule().FillComboFromSQL(cxDepartmentSelector, sql, true, false);
    // An empty list needs -1, since it has no row 0 to select.
    cxDepartmentSelector->setCurrentIndex(cxDepartmentSelector->count() > 0 ? 0 : -1);
    // Called directly because currentIndexChanged is not emitted when the index stays the same,
    // and the state of formrecordsButton must still follow the new list.
    cxDepartmentSelectorcxComboBoxPropertiesChange();
}

// Levels are 0 for none, 1 for reading and 2 for full. They are kept apart instead of being merged
// into one, because GetSQL combines them differently for seeing, editing and deleting.
void TxpIndividualPlanLookForm::SetAccess()
{
    ReadOnly = false;
    NoAccess = false;
    AdminLevel = PlanRightLevel(PlansObject + QStringLiteral(". Администратор"));
    DepartmentLevel = PlanRightLevel(PlansObject + QStringLiteral(". Подразделение"));
    OwnLevel = PlanRightLevel(PlansObject);
    // Checking and forming are yes-or-no rights: level 1 counts as not having them.
    CanCheck = PlanRightLevel(PlansObject + QStringLiteral(". Проверка и утверждение")) == 2;
    CanForm = PlanRightLevel(PlansObject + QStringLiteral(". Сформировать")) == 2;
    // This is only the form-wide condition. updateRowButtons repeats it and adds the current row's
    // own flag, so a change here has to be made there too.
    DeleteButton->setEnabled(AdminLevel == 2 || DepartmentLevel == 2 || OwnLevel == 2 || CanForm);
}

// Builds the list query in two steps: first which plans are visible, then which of them may be
// edited or deleted. With an administrator level, only the chosen division narrows the rows.
void TxpIndividualPlanLookForm::GetSQL(QString &SQL)
{
    const qint64 user = PlanUserMid();
    const qint32 division = Division();
    QString divisionCondition = division != 0 ? xp::format(QStringLiteral(" AND ip.depid = %d"), {qint64(division)}) : QString();
    QString userCondition;
    if (AdminLevel == 0) {
        // With a department level and a chosen division, the division filter alone applies.
        // Without one, the list is limited to people who share at least one unit with the user in
        // vw_personnel_with_dep.
        if (DepartmentLevel > 0) {
            if (division == 0)
                userCondition = xp::format(QStringLiteral(" AND ip.mid IN (SELECT DISTINCT w.mid FROM vw_personnel_with_dep w "
                                                          "WHERE w.depid IN (SELECT u.depid FROM vw_personnel_with_dep u WHERE "
                                                          "u.mid = %d))"),
                                           {user});
        } else {
            // Replaces the division filter instead of adding to it: a user with neither level sees
            // their own plans from all divisions, whatever the selector shows. For user 57 and
            // division 12 the condition is just "ip.mid = 57".
            divisionCondition = xp::format(QStringLiteral(" AND ip.mid = %d"), {user});
        }
    }
    QString edit = QStringLiteral("0");
    QString remove = CanForm ? QStringLiteral("1") : QStringLiteral("0");
    if (AdminLevel == 2) {
        edit = remove = QStringLiteral("1");
    } else if (DepartmentLevel == 2) {
        // The flag is a constant 1 except when AdminLevel is 1 and no division is chosen. Then the
        // subquery decides row by row, giving 1 if the plan's teacher and the user have a unit in
        // common.
        edit = remove = division != 0 || AdminLevel == 0
            ? QStringLiteral("1")
            : xp::format(QStringLiteral("(SELECT CAST(count(*) > 0 AS int) FROM vw_personnel_with_dep pwd JOIN "
                                        "vw_personnel_with_dep pwd1 ON pwd.depid = pwd1.depid WHERE pwd.mid = %d AND "
                                        "pwd1.mid = t.mid)"),
                         {user});
    } else if (OwnLevel == 2) {
        // Rows of other people can still be listed here, for instance with a department level of
        // 1, so the flag is compared per row: 1 for the user's own plan, 0 for the rest.
        edit = remove = xp::format(QStringLiteral("CASE WHEN t.mid = %d THEN 1 ELSE 0 END"), {user});
    }
    // These two overrides must stay after the branches above, which assign both flags. With
    // OwnLevel 2 and CanForm, remove first becomes the CASE expression and only here turns into 1
    // for all listed rows.
    if (CanCheck)
        edit = QStringLiteral("1");
    if (CanForm)
        remove = QStringLiteral("1");
    // The inner select carries ip.mid so that the flag expressions can use t.mid without showing
    // it as a column. The rate is stored in hundredths: 50 appears as "(0.50)", with trim removing
    // the blank that to_char keeps for the sign. In the yearly sum, coalesce lets a row with 30
    // hours in one term and null in the other count as 30, and nullif shows a zero total as empty.
    // ORDER BY goes by position, so moving the first columns changes the sorting.
    SQL = xp::format(
        QStringLiteral("SELECT t.id, t.\"Фамилия Имя Отчество\", t.\"Должность\", t.\"Ученое звание (уч. степень)\", "
                       "t.\"I семестр, ч.\", t.\"II семестр, ч.\", t.\"всего бюджет служ.времени, ч.\", t.\"Статус\", "
                       "\r\n  (%4:s)::int as index_editing, \r\n  (%5:s)::int as index_deleting \r\n"
                       "FROM (SELECT ip.id, ip.mid, xp_f_get_mid_fio(ip.mid, 0)::varchar(190) AS \"Фамилия Имя Отчество\", "
                       "(p.name || ' (' || trim(to_char(ip.rate / 100.0, '0.00')) || ')')::varchar(254) AS \"Должность\", "
                       "left(concat_ws(' ', at.name, '(' || ad.name || ')'), 254)::varchar(254) AS \"Ученое звание (уч. "
                       "степень)\", \r\n  (SELECT sum(b.plan_1) FROM individual_plan_budget b WHERE b.ip_id = ip.id) AS \"I "
                       "семестр, ч.\", \r\n  (SELECT sum(b.plan_2) FROM individual_plan_budget b WHERE b.ip_id = ip.id) AS "
                       "\"II семестр, ч.\", \r\n  (SELECT nullif(sum(coalesce(b.plan_1, 0) + coalesce(b.plan_2, 0)), 0) FROM "
                       "individual_plan_budget b WHERE b.ip_id = ip.id) AS \"всего бюджет служ.времени, ч.\", \r\n"
                       "  ip.status AS \"Статус\" \r\n  FROM individual_plans ip \r\n  JOIN positions p ON p.pid = "
                       "ip.positionid \r\n  JOIN xp_personal_file pf ON pf.mid = ip.mid \r\n  LEFT JOIN academicdegree ad ON "
                       "ad.agid = pf.\"AcademicDegree\" \r\n  LEFT JOIN academictitle at ON at.atid = pf.\"AcademicTitle\" "
                       "\r\n WHERE ip.school_year = %0:d%1:s%2:s) t \r\nORDER BY 2,3,4; "),
        {qint64(Year()), divisionCondition, userCondition, QString(), edit, remove});
}

// After a reload the current row may be another one or gone, so the buttons are worked out anew.
void TxpIndividualPlanLookForm::Refresh()
{
    TxpLookForm::Refresh();
    updateRowButtons();
}

// Without a current record both flags count as 0, which gives the caption "Просмотр" and a
// disabled delete button. A row with editing 1 and deleting 0 gives "Изменить" and still no
// deletion.
void TxpIndividualPlanLookForm::updateRowButtons()
{
    const bool rows = DataGrid->currentRecord() >= 0;
    const int editing = rows ? DataGrid->FieldValue(QStringLiteral("index_editing")).toInt() : 0;
    const int deleting = rows ? DataGrid->FieldValue(QStringLiteral("index_deleting")).toInt() : 0;
    EditButton->setCaption(editing != 0 ? QStringLiteral("Изменить") : QStringLiteral("Просмотр"));
    DeleteButton->setEnabled(rows && (AdminLevel == 2 || DepartmentLevel == 2 || OwnLevel == 2 || CanForm)
                             && deleting == 1);
}

void TxpIndividualPlanLookForm::DataGridSelectedRowsItemChanged()
{
    updateRowButtons();
}

void TxpIndividualPlanLookForm::RefreshButtonClick()
{
    Refresh();
}

void TxpIndividualPlanLookForm::EditButtonClick()
{
    const qint32 id = DataSource()->CurrentID();
    // The key comes from the data source but the editing flag from the grid's current record, so
    // both have to be present before going on.
    if (id <= 0 || DataSource()->SelectedCount() < 1 || DataGrid->currentRecord() < 0)
        return;
    const bool editable = DataGrid->FieldValue(QStringLiteral("index_editing")).toInt() == 1;
    // The reference owns the form for the length of this method; plan is only a typed view of it
    // and must not be kept after the return.
    TxpEditFormRef form = CreateEditForm(QStringLiteral("individual_plans"), QStringLiteral("id"), this, QString(), id);
    auto *plan = qobject_cast<TxpIndividualPlanEditForm *>(form.get());
    if (!plan)
        return;
    // Has to be set before ShowModal, which returns only when the form is closed.
    plan->Editable = editable;
    plan->ShowModal();
    // The list is not refreshed after the record.
}

void TxpIndividualPlanLookForm::DataGridDblClick()
{
    EditButtonClick();
}

// Only the button reacts to a new division. This handler does not reload the list; GetSQL reads
// the selector at the next refresh.
void TxpIndividualPlanLookForm::cxDepartmentSelectorcxComboBoxPropertiesChange()
{
    formrecordsButton->setEnabled(CanForm && Division() != 0);
}

void TxpIndividualPlanLookForm::cxDepartmentSelectorcxComboBoxPropertiesInitPopup()
{
    if (QAbstractItemView *view = cxDepartmentSelector->view())
        view->setMinimumWidth(cxDepartmentSelector->width());
}

// Lists the staff positions of the chosen division that have no plan yet for the chosen year. A
// plan is matched by year, division, position and person together, so someone holding two
// positions can have a plan for each. The coalesce on category_stat matters: null NOT IN (...) is
// null, which would drop people without a category. The text is also used as a subquery, so its
// last line must not be an SQL comment, which would swallow the closing bracket.
QString TxpIndividualPlanLookForm::CandidatesSQL() const
{
    const qint64 division = Division();
    const qint64 year = Year();
    // The own-position line stands alone so that it can be commented out.
    const QString own = AdminLevel == 0 && DepartmentLevel == 0
        ? xp::format(QStringLiteral("AND vs.mid = %d"), {qint64(PlanUserMid())})
        : xp::format(QStringLiteral("-- AND vs.mid = %d"), {qint64(PlanUserMid())});
    return xp::format(
        QStringLiteral("SELECT vs.id, xp_f_get_mid_fio(vs.mid, 0)::varchar(190) AS \"ФИО\", coalesce(r.name, '')::varchar(100) "
                       "AS \"Звание\", p.name AS \"Должность\", d.name AS \"Подразделение\" \r\n  FROM vw_staff vs \r\n"
                       "  JOIN xp_personal_file pf ON pf.mid = vs.mid \r\n  JOIN positions p ON p.pid = vs.positionid \r\n"
                       "  JOIN vw_divisions d ON d.id = vs.depid \r\n  LEFT JOIN military_rank r ON r.id_mil_rank = "
                       "pf.\"MilitaryRank\" \r\n WHERE vs.depid = %0:d \r\n   AND coalesce(pf.category_stat, '') NOT IN "
                       "('Инженерно-технический состав ИТС', 'Административно-хозяйственный состав АХС') \r\n"
                       "   AND NOT EXISTS (SELECT 1 FROM individual_plans ip WHERE ip.school_year = %1:d AND ip.depid = %0:d "
                       "AND ip.cpid = vs.id AND ip.mid = vs.mid) \r\n   %2:s\r\n ORDER BY 2"),
        {division, year, own});
}

// Collects the candidates, lets the user choose among them and inserts one plan per chosen
// position. Division, position and rate are written into the plan row itself, so the plan keeps
// the values of the moment it was formed.
void TxpIndividualPlanLookForm::formrecordsButtonClick()
{
    const qint32 division = Division();
    const qint32 year = Year();
    if (!CanForm || division == 0 || year == 0)
        return;
    const QString candidates = CandidatesSQL();
    // Starts with the keys of all candidates, such as "4,9,15". STRING_AGG over no rows gives
    // null, which the empty check below turns into the message. The same variable is read again
    // after the dialog.
    QString keys = xp::sqlText(xp::format(QStringLiteral("SELECT STRING_AGG(id::varchar, ',') FROM (%s) q"), {candidates}));
    if (keys.isEmpty()) {
        ShowInformation(QStringLiteral("Нет данных"));
        return;
    }
    if (!SelectValues(candidates, QStringLiteral("vw_staff"), QStringLiteral("id"), this, QVariant(), keys, QString(),
                      QString(), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    // The key text is turned into numbers and built again by IntArrayToCsv, so only integers reach
    // the IN list. A piece that is not a number becomes 0.
    QList<int> chosen;
    for (const QString &k : ParseKeyList(keys, u','))
        chosen << k.toInt();
    // An empty choice must stop here, because "IN ()" is not valid SQL.
    if (chosen.isEmpty())
        return;
    // The candidates' condition again: never a second plan of a staff
    // position, year and division.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO individual_plans (school_year, mid, cpid, status, discussed, protocol_number, "
                       "protocol_date, performed, verified, approved, verified_mid, approved_mid, depid, positionid, rate) "
                       "\r\nSELECT %0:d, vs.mid, vs.id, 'Новый', 0, '', null, 0, 0, 0, 0, 0, vs.depid, vs.positionid, "
                       "vs.rate FROM vw_staff vs WHERE vs.depid = %1:d AND vs.id IN (%2:s) AND NOT EXISTS (SELECT 1 FROM "
                       "individual_plans ip WHERE ip.school_year = %0:d AND ip.depid = %1:d AND ip.cpid = vs.id AND ip.mid = "
                       "vs.mid)"),
        {qint64(year), qint64(division), IntArrayToCsv(chosen)}));
    Refresh();
}

// Prints all selected plans in one call, not just the current one; with nothing selected it does
// nothing.
void TxpIndividualPlanLookForm::Print_AdvGlowButtonClick()
{
    if (DataSource()->SelectedCount() < 1)
        return;
    QString keys;
    DataSource()->SelectedIDs(keys);
    PrintIndividualPlans(this, keys);
}

void TxpIndividualPlanLookForm::BeforeDeleteRecord(QObject *Sender, qint32 Id, bool &Allow)
{
    // Only the base hook: the plan's rows go in the delete's own batch (the
    // table rules), so a refused lock or a failed delete leaves them.
    TxpLookForm::BeforeDeleteRecord(Sender, Id, Allow);
}

// --- table rules

bool TxpTableEvents_individual_plans::CanDelete(int)
{
    return true;
}

// The order is essential: the detail rows are found only through their budget rows. If the budget
// went first, the subquery would find nothing and the details would stay behind.
QString TxpTableEvents_individual_plans::DeleteSQLAfter(int Id)
{
    return xp::format(QStringLiteral("delete from individual_plan_details where budget_id in (select id from "
                                     "individual_plan_budget where ip_id=%0:d); delete from individual_plan_budget where "
                                     "ip_id=%0:d; delete from individual_plan_tasks where ip_id=%0:d; "),
                      {qint64(Id)});
}

// Asks for the target year and staff position, then keeps that position's division, rate and post
// in members for CopySelectList. Returning false when the dialog is not confirmed leaves those
// three unchanged.
bool TxpTableEvents_individual_plans::CanCopy(int Id)
{
    if (!ShowIndPlanCloneDialog(Id, SchoolYear, StaffPosition))
        return false;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        // Staff keys repeat across the kinds of units: the teacher's own post.
        xp::format(QStringLiteral("select depid,rate,positionid from vw_staff where id=%d and mid=(select mid from "
                                  "individual_plans where id=%d)"),
                   {qint64(StaffPosition), qint64(Id)}));
    Division = xp::fieldInt(*q, "depid");
    Rate = xp::fieldInt(*q, "rate");
    Position = xp::fieldInt(*q, "positionid");
    q->Close();
    return true;
}

// Builds one expression per field, in the order of Fields, because the names and expressions are
// paired by position. A chosen field gets its new value, so with SchoolYear 12 the school_year
// expression is "12". The approval fields become NULL so that the copy does not inherit the old
// plan's approval. A field in neither list, such as mid, keeps an empty expression.
QString TxpTableEvents_individual_plans::CopySelectList(int, const TCopyFields &Fields)
{
    static const QStringList cleared{QStringLiteral("status"),       QStringLiteral("discussed"),
                                     QStringLiteral("protocol_number"), QStringLiteral("protocol_date"),
                                     QStringLiteral("performed"),    QStringLiteral("verified"),
                                     QStringLiteral("approved"),     QStringLiteral("verified_mid"),
                                     QStringLiteral("approved_mid"), QStringLiteral("sign_date")};
    const QList<std::pair<QString, qint32>> chosen{{QStringLiteral("school_year"), SchoolYear},
                                                   {QStringLiteral("cpid"), StaffPosition},
                                                   {QStringLiteral("depid"), Division},
                                                   {QStringLiteral("positionid"), Position},
                                                   {QStringLiteral("rate"), Rate}};
    QStringList exprs;
    for (const TCopyField &f : Fields) {
        QString expr;
        for (const auto &[name, value] : chosen)
            if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
                expr = QString::number(value);
        if (cleared.contains(f.Name, Qt::CaseInsensitive))
            expr = QStringLiteral("NULL");
        // Appended even when empty; skipping a field would shift every later expression onto the
        // wrong column.
        exprs << expr;
    }
    return CopyFieldList(FieldNames(Fields), exprs);
}

// Runs once the new plan has its key, which the copied budget and task rows need as ip_id. Their
// own id is left out of the column lists, and ORDER BY id inserts them in the order of the old
// plan.
void TxpTableEvents_individual_plans::AfterCopy(int NewId, int OldId)
{
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO individual_plan_budget (ip_id, meth_id, plan_1, fact_1, plan_2, fact_2, cid, gids1, gids2, "
                       "hiden, termdate, sorting) SELECT %0:d, meth_id, plan_1, fact_1, plan_2, fact_2, cid, gids1, gids2, "
                       "hiden, termdate, sorting FROM individual_plan_budget WHERE ip_id = %1:d ORDER BY id; \r\n"
                       "INSERT INTO individual_plan_tasks (ip_id, task, term, performed, mode) SELECT %0:d, task, term, "
                       "performed, mode FROM individual_plan_tasks WHERE ip_id = %1:d ORDER BY id; "),
        {qint64(NewId), qint64(OldId)}));
}
