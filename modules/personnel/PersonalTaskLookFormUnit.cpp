/*
 * Lists the employees' plans under three filters whose chosen keys go straight into the list's
 * SQL, where key 0 switches a filter off. The filters are built before FinishLookCreate and filled
 * in FormShow. Choosing a year or an employee reloads the list, while choosing a division first
 * refills the employees and then reloads. The same keys are handed to an edit form when it is
 * created.
 */
#include "PersonalTaskLookFormUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Format.h"
#include "PoTranslator.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Row must already be the layout of a widget, because the label and the box take that widget as
// their parent.
TcxComboBox *taskListFilter(QHBoxLayout *Row, const char *Name, const QString &Caption, int Width)
{
    QWidget *parent = Row->parentWidget();
    auto *label = new QLabel(Caption, parent);
    auto *c = new TcxComboBox(parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setStyle(TComboBoxStyle::csDropDownList);
    c->setMinimumWidth(Width);
    c->loaded();
    label->setBuddy(c);
    Row->addWidget(label);
    Row->addWidget(c);
    return c;
}

} // namespace

TPersonalTaskLookForm::TPersonalTaskLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("PersonalTaskLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    // Index 0 puts the filter panel above whatever the base form has already laid out.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    fltYear = taskListFilter(row, "fltYear", QStringLiteral("Уч. год"), 120);
    fltDivision = taskListFilter(row, "fltDivision", QStringLiteral("Подразделение"), 260);
    fltStaff = taskListFilter(row, "fltStaff", QStringLiteral("Сотрудник"), 260);
    row->addStretch(1);
    // Choosing in a filter shows its plans; the division refills the staff.
    connect(fltYear, qOverload<int>(&QComboBox::activated), this,
            [this] { Guard(QStringLiteral("fltYearChange"), [this] { Refresh(); }); });
    connect(fltDivision, qOverload<int>(&QComboBox::activated), this,
            [this] { Guard(QStringLiteral("fltDivisionCloseUp"), [this] { fltDivisionCloseUp(); }); });
    connect(fltStaff, qOverload<int>(&QComboBox::activated), this,
            [this] { Guard(QStringLiteral("fltStaffChange"), [this] { Refresh(); }); });
    // The copy asks first.
    disconnect(CloneButton, &QPushButton::clicked, this, nullptr);
    // The connections from this button's click to the form were dropped just before, so a click
    // runs the asking handler, which calls the base one itself.
    connect(CloneButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CloneButtonClick"), [this] { CloneButtonClick(); }); });
    // Called last, when the filter boxes exist: GetSQL reads them through the key methods.
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Задачи"));
}

TPersonalTaskLookForm::~TPersonalTaskLookForm() = default;

// The table, key and parameter are set before the base handler is called, so that it finds them in
// place.
void TPersonalTaskLookForm::FormCreate()
{
    SetTableName(QStringLiteral("personnel_plans"));
    SetKeyField(QStringLiteral("id"));
    UnitName = QStringLiteral("PersonnelTaskLookFormUnit");
    SetParamText(QStringLiteral("tasks"));
    TxpLookForm::FormCreate();
}

// The division is passed twice: with 0 the first half of the condition is true for every row, with
// 7 only main positions in division 7 count. A person with two such positions gives one row, the
// position names joined by commas.
QString TPersonalTaskLookForm::StaffSQL(qint64 Division)
{
    return xp::format(
        QStringLiteral("select p.mid, concat(xp_format_fio(p.lastname, p.firstname, p.patronymic, 1), ' - ',\r\n"
                       "  string_agg(coalesce(nullif(pos.shortname, ''), pos.name), ',' order by s.id)) as name\r\n"
                       "from people p\r\n"
                       "join vw_staff s on s.mid = p.mid and s.is_main and (%d = 0 or s.depid = %d)\r\n"
                       "left join positions pos on pos.pid = s.positionid\r\n"
                       "where exists (select 1 from xp_personal_file pf where pf.mid = p.mid and pf.workstatus = 'Работает')\r\n"
                       "group by p.mid, p.lastname, p.firstname, p.patronymic\r\n"
                       "order by p.lastname, p.firstname, p.patronymic, p.mid"),
        {Division, Division});
}

QString TPersonalTaskLookForm::DivisionsSQL()
{
    return QStringLiteral("select id,owner_dep,name from vw_divisions d where id in (select depid from vw_staff) "
                          "order by kind,owner_dep,name");
}

// Years and divisions are filled first, since the final fltDivisionCloseUp reads the division key
// for the staff list and then loads the plans.
void TPersonalTaskLookForm::FormShow()
{
    TxpLookForm::FormShow();
    TxpDataModule &dm = dataModule();
    dm.FillComboFromSQL(fltYear,
                        QStringLiteral("select xp_key, name from school_year where main is null order by begdate desc"),
                        true, false);
    SelectComboByKey(fltYear, 0);
    TStringList divisions;
    dm.FillTreeListFromSQL(&divisions, DivisionsSQL(), QStringLiteral("id"), QStringLiteral("owner_dep"),
                           QStringLiteral("name"), QString(), false);
    {
        // Signals are held back while the box is cleared and refilled, so nobody sees the
        // half-filled states.
        const QSignalBlocker quiet(fltDivision);
        fltDivision->clear();
        // The entry for all divisions is added by hand with key 0, the value that the queries take
        // as no restriction.
        fltDivision->addItem(ApplyVocabulary(QStringLiteral("Все")), QVariant(qint64(0)));
        for (int i = 0; i < divisions.Count(); ++i)
            fltDivision->addItem(divisions.Strings(i), divisions.Objects(i));
        fltDivision->setCurrentIndex(0);
    }
    fltDivisionCloseUp();
}

// The employee goes back to key 0, because the one chosen before may not belong to the new
// division.
void TPersonalTaskLookForm::fltDivisionCloseUp()
{
    dataModule().FillComboFromSQL(fltStaff, StaffSQL(DivisionKey()), true, false);
    SelectComboByKey(fltStaff, 0);
    Refresh();
}

// This and the two methods below fall back to 0 when nothing is chosen, which means no filter in
// GetSQL.
qint64 TPersonalTaskLookForm::YearKey() const
{
    return GetSelectedKey(fltYear, 0);
}

qint64 TPersonalTaskLookForm::DivisionKey() const
{
    return GetSelectedKey(fltDivision, 0);
}

qint64 TPersonalTaskLookForm::StaffKey() const
{
    return GetSelectedKey(fltStaff, 0);
}

// Placeholder 0 is the division, 1 the year and 2 the employee, and the division is used several
// times. The status indexes an array that starts at 1: null or 0 gives 'Черновик', 2 gives
// 'Утвержден'.
void TPersonalTaskLookForm::GetSQL(QString &SQL)
{
    // Positions: for all divisions each with its division, for one the
    // position names only.
    SQL = xp::format(
        QStringLiteral(
            "select pln.id, sy.name as \"Уч. год\",\r\n"
            "  xp_format_fio(p.lastname, p.firstname, p.patronymic, 1) as \"Сотрудник\",\r\n"
            "  (select string_agg(case when %0:d = 0\r\n"
            "      then concat(coalesce(nullif(d.shortname, ''), d.name), ':', coalesce(nullif(pos.shortname, ''), pos.name))\r\n"
            "      else coalesce(nullif(pos.shortname, ''), pos.name) end, ',' order by s.id)\r\n"
            "     from vw_staff s\r\n"
            "     left join positions pos on pos.pid = s.positionid\r\n"
            "     left join vw_divisions d on d.id = s.depid\r\n"
            "    where s.mid = p.mid and s.is_main and (%0:d = 0 or s.depid = %0:d)) as \"Должность\",\r\n"
            "  (array['Черновик','Рассмотрен','Утвержден'])[ifnull(pln.status,0)+1] as \"Статус\"\r\n"
            "from personnel_plans pln\r\n"
            "join people p on p.mid = pln.mid\r\n"
            "left join school_year sy on sy.xp_key = pln.school_year\r\n"
            "where exists (select 1 from xp_personal_file pf where pf.mid = p.mid and pf.workstatus = 'Работает')\r\n"
            "  and exists (select 1 from vw_staff s where s.mid = p.mid and s.is_main and (%0:d = 0 or s.depid = %0:d))\r\n"
            "  and (%1:d = 0 or pln.school_year = %1:d)\r\n"
            "  and (%2:d = 0 or pln.mid = %2:d)\r\n"
            "order by p.lastname, p.firstname, p.patronymic, p.mid, pln.id"),
        {DivisionKey(), YearKey(), StaffKey()});
}

void TPersonalTaskLookForm::EditFormCreated(QObject *Sender, TxpForm *Form)
{
    TxpLookForm::EditFormCreated(Sender, Form);
    if (!Form)
        return;
    // The filter choice is passed on as parameters, 0 standing for a filter left open.
    Form->setParam(QStringLiteral("year"), qint32(YearKey()));
    Form->setParam(QStringLiteral("department"), qint32(DivisionKey()));
    Form->setParam(QStringLiteral("teacher"), qint32(StaffKey()));
}

void TPersonalTaskLookForm::CloneButtonClick()
{
    if (!DataGrid->hasDataRows())
        return;
    // The base copy runs only after a yes; without data rows the question is not even asked.
    if (ConfirmYesNo(QStringLiteral("Создать точную копию записи?\n\nНужно будет выбрать другой учебный год!")))
        TxpLookForm::CloneButtonClick();
}
