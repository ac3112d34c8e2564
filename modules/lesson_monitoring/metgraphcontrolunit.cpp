/*
 * Collects the filters of a report in a modal dialog. ShowMetGraphControlDialog sets the term and
 * the division, fills the positions with all of them checked, fills the employees from the checked
 * positions and only then shows the dialog. Ticking a position rereads the employees, and changing
 * the count rereads the positions. Both queries take the same division condition and the same
 * optional condition on teaching in the term.
 */
#include "metgraphcontrolunit.h"

#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <memory>

TMetGraphControlDialog::TMetGraphControlDialog(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TMetGraphControlDialog::~TMetGraphControlDialog() = default;

void TMetGraphControlDialog::buildUi()
{
    setObjectName(QStringLiteral("MetGraphControlDialog"));
    setWindowTitle(QStringLiteral("Контроль методических занятий"));
    UnitName = QStringLiteral("metgraphcontrolunit");
    auto *grid = new QGridLayout(ClientArea());
    cbCount = new TcxComboBox(ClientArea());
    cbCount->setObjectName(QStringLiteral("cbCount"));
    cbCount->setStyle(TComboBoxStyle::csDropDownList);
    cbCount->loaded();
    // The order of the entries is fixed: CountFilter subtracts 2 from the index, and teachesInTerm
    // separates the first two entries from the others by index.
    cbCount->addItems({QStringLiteral("все"), QStringLiteral("нет"), QStringLiteral("1"), QStringLiteral("2")});
    cbCount->setCurrentIndex(0);
    cbTeacher = new TcxComboBox(ClientArea());
    cbTeacher->setObjectName(QStringLiteral("cbTeacher"));
    cbTeacher->setStyle(TComboBoxStyle::csDropDownList);
    cbTeacher->loaded();
    cbTeacher->setMinimumWidth(300);
    cbPosition = new QListWidget(ClientArea());
    cbPosition->setObjectName(QStringLiteral("cbPosition"));
    cbPosition->setMinimumSize(300, 180);
    Label1 = new QLabel(QStringLiteral("Количество контролируемых занятий"), ClientArea());
    Label1->setBuddy(cbCount);
    Label2 = new QLabel(QStringLiteral("Сотрудник"), ClientArea());
    Label2->setBuddy(cbTeacher);
    Label3 = new QLabel(QStringLiteral("Должности"), ClientArea());
    Label3->setBuddy(cbPosition);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cbCount, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cbTeacher, 1, 1);
    grid->addWidget(Label3, 2, 0, Qt::AlignTop);
    grid->addWidget(cbPosition, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("Составить"), ClientArea());
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Отмена"), ClientArea());
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    BtnCancel->setProperty("cancel", true);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);

    connect(BtnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Connected after the box has received its items, so building the form runs no query while
    // TermId and DivisionId are still 0.
    connect(cbCount, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cbCountChange"), [this] { cbCountChange(); }); });
    connect(cbPosition, &QListWidget::itemChanged, this,
            [this] { Guard(QStringLiteral("cbPositionClickCheck"), [this] { cbPositionClickCheck(); }); });
}

QString TMetGraphControlDialog::teachesInTerm(const QString &Mid) const
{
    // The entries "все" and "нет" add no condition, so staff without lessons in the term stay in
    // the lists.
    if (cbCount->currentIndex() <= 1)
        return QString();
    // Mid is a column expression of the calling query, vs.mid or p.mid, not a key.
    return xp::format(QStringLiteral(" and %s in (select unnest(q.teacher_mid) from vw_schedule s join qdm_schedule q on "
                                     "q.sheid = s.sheid where s.std_trmid = %d)"),
                      {Mid, TermId});
}

void TMetGraphControlDialog::FillPositions()
{
    // Setting an item's check state signals itemChanged, which would otherwise read the employees
    // again for each position added.
    const QSignalBlocker block(cbPosition);
    cbPosition->clear();
    // In PostgreSQL the bit operator binds tighter than the comparison, so the cathedra bit is
    // added to the key first: division 3 looks for depid 536870915. Division 0 lifts the
    // condition.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select distinct p.pid, p.name from positions p join vw_staff vs on vs.positionid = p.pid and "
                       "vs.is_main and vs.is_teacher where (depid=%0:d | 536870912 or %0:d=0)%1:s order by p.name"),
        {DivisionId, teachesInTerm(QStringLiteral("vs.mid"))}));
    for (q->First(); !q->Eof(); q->Next()) {
        auto *item = new QListWidgetItem(q->FieldByName(u"name")->AsString(), cbPosition);
        item->setData(Qt::UserRole, q->FieldByName(u"pid")->AsInteger());
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TMetGraphControlDialog::FillTeachers()
{
    const QSignalBlocker block(cbTeacher);
    // With no position checked the IN list is 0 alone. The teacher and staff tests are exists
    // clauses, so several matching rows there do not repeat a person.
    dataModule().SetComboItemsFromSQL(
        cbTeacher,
        xp::format(QStringLiteral("select p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) as fio from people p "
                                  "join xp_personal_file pf on pf.mid = p.mid and pf.workstatus = 'Работает' "
                                  "where exists (select 1 from teachers t where t.mid = p.mid) "
                                  "and exists (select 1 from vw_staff vs where vs.mid = p.mid and vs.is_main and vs.is_teacher "
                                  "and (depid=%0:d | 536870912 or %0:d=0) and vs.positionid in (%1:s))%2:s order by fio"),
                   {DivisionId, PositionList(), teachesInTerm(QStringLiteral("p.mid"))}),
        true, false);
    // An employee picked earlier is dropped at each refill, since he may no longer be in the list.
    cbTeacher->setCurrentIndex(0);
}

void TMetGraphControlDialog::cbCountChange()
{
    FillPositions();
    // The blocker inside FillPositions is gone by now. Without this one, five positions would mean
    // five runs of FillTeachers; the opener runs it once afterwards.
    const QSignalBlocker block(cbPosition);
    for (int i = 0; i < cbPosition->count(); ++i)
        cbPosition->item(i)->setCheckState(Qt::Checked);
}

void TMetGraphControlDialog::cbPositionClickCheck()
{
    FillTeachers();
}

int TMetGraphControlDialog::CountFilter() const
{
    return cbCount->currentIndex() - 2;
}

qint32 TMetGraphControlDialog::EmployeeId() const
{
    return qint32(GetSelectedKey(cbTeacher, 0));
}

QString TMetGraphControlDialog::PositionList() const
{
    // Keys read back from the list, integers only.
    QString list = QStringLiteral("0");
    // Positions 3 and 8 checked give "0,3,8".
    for (int i = 0; i < cbPosition->count(); ++i)
        if (cbPosition->item(i)->checkState() == Qt::Checked)
            list += u',' + QString::number(cbPosition->item(i)->data(Qt::UserRole).toInt());
    return list;
}

bool ShowMetGraphControlDialog(qint32 TermId, qint32 DivisionId, int &CountFilter, qint32 &EmployeeId,
                               QString &PositionList)
{
    auto dialog = std::make_unique<TMetGraphControlDialog>();
    // Both keys go into the queries of the two fills below, so they must be set first.
    dialog->TermId = TermId;
    dialog->DivisionId = DivisionId;
    dialog->cbCountChange();
    dialog->FillTeachers();
    if (dialog->ShowModal() != mrOk)
        return false;
    CountFilter = dialog->CountFilter();
    EmployeeId = dialog->EmployeeId();
    PositionList = dialog->PositionList();
    return true;
}
