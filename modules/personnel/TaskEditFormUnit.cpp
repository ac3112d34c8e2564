/*
 * Edits one row of personnel_plans. The dates and the protocol are bound to the row, while the
 * combo boxes are filled, selected and read back by code. FormCreate fills the approver and year
 * lists, which do not depend on the row; NewData or LoadData then fills divisions and employees
 * and makes the selections. Choosing a division refills the employee list, and m_filling holds
 * that reaction back while the code itself is filling. SaveData copies the combo choices into the
 * row before the base class saves it.
 */
#include "TaskEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "PersonalTaskLookFormUnit.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A plan stores its status as a position in this list, 0 to 2. Reordering the entries or inserting
// one in the middle would change what the rows already saved mean.
const QStringList &taskStatuses()
{
    static const QStringList list{QStringLiteral("Черновик"), QStringLiteral("Рассмотрен"), QStringLiteral("Утвержден")};
    return list;
}

// The drop-down list style allows picking but no typing, so a value can only be one of the filled
// items.
TcxComboBox *taskCombo(QWidget *Parent, const char *Name)
{
    auto *c = new TcxComboBox(Parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setStyle(TComboBoxStyle::csDropDownList);
    c->loaded();
    return c;
}

} // namespace

TTaskEditForm::TTaskEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("TaskEditForm"));
    setWindowTitle(QStringLiteral("Задачи"));
    UnitName = QStringLiteral("TaskEditFormUnit");
    Table->SetTableName(QStringLiteral("personnel_plans"));
    Table->KeyField = QStringLiteral("id");
    TableName = QStringLiteral("personnel_plans");
    auto *v = new QVBoxLayout(ClientPanel);
    // Form rows: the fields take the window's width, a long division or
    // employee name shows cut in its box and whole in its list.
    auto *grid = new QFormLayout;
    cbDivision = taskCombo(ClientPanel, "cbDivision");
    edtStaff = taskCombo(ClientPanel, "edtStaff");
    cbYear = taskCombo(ClientPanel, "cbYear");
    cbApprove = taskCombo(ClientPanel, "cbApprove");
    cbStatus = taskCombo(ClientPanel, "cbStatus");
    cbStatus->addItems(taskStatuses());
    // Editors made here read and write the row through the data source, which is why LoadData and
    // SaveData do not mention them.
    const auto date = [this](const char *Name, const char *Field) {
        auto *d = new TcxDBDateEdit(ClientPanel);
        d->setObjectName(QString::fromLatin1(Name));
        d->SetDataSource(DataSource);
        d->SetDataField(QString::fromLatin1(Field));
        return d;
    };
    edtReview = date("edtReview", "review");
    edtApproved = date("edtApproved", "approved");
    edtProtocol = new TcxDBTextEdit(ClientPanel);
    edtProtocol->setObjectName(QStringLiteral("edtProtocol"));
    edtProtocol->setMaxLength(255);
    edtProtocol->SetDataSource(DataSource);
    edtProtocol->SetDataField(QStringLiteral("protocol"));
    const auto add = [&](const QString &Caption, QWidget *Editor) { grid->addRow(new QLabel(Caption, ClientPanel), Editor); };
    add(QStringLiteral("Подразделение"), cbDivision);
    add(QStringLiteral("Сотрудник"), edtStaff);
    add(QStringLiteral("Уч. год"), cbYear);
    add(QStringLiteral("Статус"), cbStatus);
    add(QStringLiteral("Рассмотрен"), edtReview);
    add(QStringLiteral("Утверждён"), edtApproved);
    add(QStringLiteral("Утверждает"), cbApprove);
    add(QStringLiteral("Протокол"), edtProtocol);
    v->addLayout(grid);
    auto *tabs = new QTabWidget(ClientPanel);
    tabs->setObjectName(QStringLiteral("PageControl"));
    auto *tasks = new QWidget(tabs);
    tasks->setObjectName(QStringLiteral("TasksPage"));
    auto *tv = new QVBoxLayout(tasks);
    auto *buttons = new QHBoxLayout;
    for (const auto &[name, caption] : {std::pair{"btnAddFromCathedra", "Добавить из задач кафедры"},
                                        std::pair{"btnIndividualTasks", "Индивидуальные задачи"}}) {
        auto *b = new TAdvGlowButton(tasks);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    tv->addLayout(buttons);
    TasksGrid = new TcxTreeList(tasks);
    TasksGrid->setObjectName(QStringLiteral("TasksGrid"));
    TcxTreeListBand *band = TasksGrid->Bands().Add();
    for (const char *caption : {"Выполнена", "Задачи по видам деятельности", "Срок выполнения"})
        TasksGrid->CreateColumn(band)->Caption()->setText(QString::fromUtf8(caption));
    TasksGrid->loaded();
    tv->addWidget(TasksGrid, 1);
    tabs->addTab(tasks, QStringLiteral("Задачи"));
    auto *budget = new QWidget(tabs);
    budget->setObjectName(QStringLiteral("BudgetPage"));
    tabs->addTab(budget, QStringLiteral("Бюджет"));
    v->addWidget(tabs, 1);
    // currentIndexChanged fires for changes made by code as well as by the user, so the handler
    // has to tell the two apart itself.
    connect(cbDivision, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("cbDivisionPropertiesChange"), [this] { cbDivisionPropertiesChange(); });
    });
    // activated fires only when the user picks an item, so filling and selecting from code does
    // not mark the form as changed. The division combo is not among these: it only narrows the
    // employee list and is not saved.
    for (QComboBox *c : {static_cast<QComboBox *>(edtStaff), static_cast<QComboBox *>(cbYear),
                         static_cast<QComboBox *>(cbApprove), static_cast<QComboBox *>(cbStatus)})
        connect(c, qOverload<int>(&QComboBox::activated), this, [this] { MarkChanged(); });
    resize(720, 560);
    // Has to stay last, because FormCreate fills combo boxes that are created above.
    FinishCreate();
}

TTaskEditForm::~TTaskEditForm() = default;

// Lists working people who hold a main post, one line each, with their post names joined by
// commas; an empty or null short name gives way to the full one. Division 0 switches the filter
// off: the condition becomes (0 = 0 or s.depid = 0), true for each row, while 5 gives (5 = 0 or
// s.depid = 5).
QString TTaskEditForm::EmployeesSQL(qint64 Division)
{
    return xp::format(
        QStringLiteral("select p.mid, concat(xp_format_fio(p.lastname, p.firstname, p.patronymic, 1), ' - ',\r\n"
                       "  string_agg(coalesce(nullif(pos.shortname, ''), pos.name), ',' order by s.id))::varchar(200) as name\r\n"
                       "from people p\r\n"
                       "join vw_staff s on s.mid = p.mid and s.is_main and (%d = 0 or s.depid = %d)\r\n"
                       "left join positions pos on pos.pid = s.positionid\r\n"
                       "where exists (select 1 from xp_personal_file pf where pf.mid = p.mid and pf.workstatus = 'Работает')\r\n"
                       "group by p.mid, p.lastname, p.firstname, p.patronymic\r\n"
                       "order by p.lastname, p.firstname, p.patronymic, p.mid"),
        {Division, Division});
}

void TTaskEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    if (!xpDataModule())
        return;
    TxpDataModule &dm = dataModule();
    // Unlike the employee list, this one is not limited to a division or to people marked as
    // working; a main post is enough to appear as approver.
    dm.FillComboFromSQL(
        cbApprove,
        QStringLiteral("select p.mid, concat(xp_format_fio(p.lastname,p.firstname,p.patronymic,0), ' ',\r\n"
                       "  string_agg(concat(d.name, '/', pos.name), ',' order by s.id)) as name\r\n"
                       "from people p\r\n"
                       "join vw_staff s on s.mid = p.mid and s.is_main\r\n"
                       "left join positions pos on pos.pid = s.positionid\r\n"
                       "left join vw_divisions d on d.id = s.depid\r\n"
                       "group by p.mid, p.lastname, p.firstname, p.patronymic\r\n"
                       "order by p.lastname, p.firstname, p.patronymic, p.mid"),
        false, false);
    dm.FillComboFromSQL(cbYear, QStringLiteral("select xp_key,name from school_year order by begdate desc"), false, false);
}

// The chosen key is read before the refill replaces the items and is selected again afterwards, so
// an employee who also appears in the new list stays chosen. A key of 0 means that nobody was
// chosen.
void TTaskEditForm::fillEmployees(qint64 Division)
{
    const qint64 chosen = GetSelectedKey(edtStaff, 0);
    dataModule().FillComboFromSQL(edtStaff, EmployeesSQL(Division), false, false);
    if (chosen > 0)
        SelectComboByKey(edtStaff, chosen);
}

void TTaskEditForm::cbDivisionPropertiesChange()
{
    // Skips changes made while NewData or LoadData is filling, and the index -1 that a combo
    // without a selection reports.
    if (m_filling || cbDivision->currentIndex() < 0)
        return;
    fillEmployees(GetSelectedKey(cbDivision, 0));
}

void TTaskEditForm::NewData()
{
    TxpEditForm::NewData();
    m_filling = true;
    // Lowers the flag on each way out of the method, an exception included. If it stayed up,
    // picking a division would no longer refill the employees.
    const auto done = qScopeGuard([this] { m_filling = false; });
    const qint32 department = getParam(QStringLiteral("department"));
    TxpDataModule &dm = dataModule();
    {
        // Clearing, adding and selecting would each send a change signal. They are blocked for
        // this scope, and the employees are loaded once after it ends.
        const QSignalBlocker quiet(cbDivision);
        // A department of 1 or more restricts the combo to that one division; otherwise the whole
        // division tree is listed.
        if (department >= 1) {
            dm.FillComboFromSQL(cbDivision,
                                xp::format(QStringLiteral("select id,name from vw_divisions d where id=%d"), {department}),
                                false, false);
        } else {
            TStringList divisions;
            dm.FillTreeListFromSQL(&divisions, TPersonalTaskLookForm::DivisionsSQL(), QStringLiteral("id"),
                                   QStringLiteral("owner_dep"), QStringLiteral("name"), QString(), false);
            cbDivision->clear();
            // Each entry carries its key along with the name, because later steps look the
            // division up by key and not by its text.
            for (int i = 0; i < divisions.Count(); ++i)
                cbDivision->addItem(divisions.Strings(i), divisions.Objects(i));
        }
        cbDivision->setCurrentIndex(cbDivision->count() > 0 ? 0 : -1);
    }
    fillEmployees(department >= 1 ? department : 0);
    // fillEmployees may have restored an earlier choice, so the selection is cleared after it: a
    // new plan starts without an employee.
    edtStaff->setCurrentIndex(-1);
    if (!SelectComboByKey(cbYear, getParam(QStringLiteral("year"))))
        cbYear->setCurrentIndex(-1);
    cbStatus->setCurrentIndex(0);
}

void TTaskEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // Without an open table there is no row to read, so the combo boxes are left as they were.
    if (!Table->Active())
        return;
    m_filling = true;
    const auto done = qScopeGuard([this] { m_filling = false; });
    const TField *mid = Table->FieldByName(u"mid");
    const qint32 person = mid->IsNull() ? 0 : mid->AsInteger();
    {
        const QSignalBlocker quiet(cbDivision);
        // The plan does not store a division. It is derived from the person's main post, so only
        // divisions where that person has one are offered, and the combo stays empty if there are
        // none.
        dataModule().FillComboFromSQL(
            cbDivision,
            xp::format(QStringLiteral("select d.id, d.name from vw_staff s  join vw_divisions d on d.id=s.depid where "
                                      "s.mid=%0:d and s.is_main order by d.name "),
                       {person}),
            false, false);
        cbDivision->setCurrentIndex(cbDivision->count() > 0 ? 0 : -1);
    }
    // An empty division combo gives key 0, which makes fillEmployees list people from all
    // divisions.
    fillEmployees(GetSelectedKey(cbDivision, 0));
    // The person can be absent from the list, for instance when no personal file marks them as
    // working; the combo then shows no selection instead of someone else.
    if (!SelectComboByKey(edtStaff, person))
        edtStaff->setCurrentIndex(-1);
    const TField *year = Table->FieldByName(u"school_year");
    if (year->IsNull() || !SelectComboByKey(cbYear, year->AsInteger()))
        cbYear->setCurrentIndex(-1);
    const TField *approver = Table->FieldByName(u"approve_mid");
    if (approver->IsNull() || !SelectComboByKey(cbApprove, approver->AsInteger()))
        cbApprove->setCurrentIndex(-1);
    const TField *status = Table->FieldByName(u"status");
    const int place = status->IsNull() ? 0 : status->AsInteger();
    // Values outside the list fall back to the first status: 2 selects the third entry, while 3,
    // -1 and null all select entry 0.
    cbStatus->setCurrentIndex(place >= 0 && place < taskStatuses().size() ? place : 0);
}

void TTaskEditForm::SaveData()
{
    if (!Table->ReadOnly) {
        // The combo boxes are not bound to the row, so nothing may have put it into edit state
        // yet, and assigning a field requires edit or insert.
        if (Table->State() != dsEdit && Table->State() != dsInsert)
            Table->Edit();
        // A combo without a selection reports -1, which is stored as status 0.
        Table->FieldByName(u"status")->SetAsInteger(qMax(cbStatus->currentIndex(), 0));
        // Stores a positive key as it is and anything else as null, not 0. LoadData relies on this
        // when it tests the year and the approver for null before looking up a key.
        const auto key = [this](const char16_t *Field, QComboBox *Combo) {
            const qint64 chosen = GetSelectedKey(Combo, 0);
            if (chosen > 0)
                Table->FieldByName(Field)->SetAsInteger(int(chosen));
            else
                Table->FieldByName(Field)->Clear();
        };
        key(u"mid", edtStaff);
        key(u"school_year", cbYear);
        key(u"approve_mid", cbApprove);
        // Set without comparing old and new values, so saving an unchanged plan also counts as a
        // modification.
        Modified = true;
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
