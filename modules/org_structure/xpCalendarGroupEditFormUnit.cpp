/*
 * Edits a calendar group together with two lists that live outside its row: subgroups, stored in
 * the same table under owner_group, and the school years ticked for it. LoadData reads the group
 * and then both lists; user edits set GroupsChanged or AssignChanged, while m_loading keeps the
 * code's own filling from counting as an edit. SaveData writes the row first and the changed lists
 * after it in one transaction. Saving the subgroups also rewrites the year assignments, since new
 * subgroups need them too.
 */
#include "xpCalendarGroupEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "CalendarBookHelpers.h"
#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

TxpCalendarGroupEditForm::TxpCalendarGroupEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpCalendarGroupEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpCalendarGroupEditForm"));
    setWindowTitle(QStringLiteral("Календарная группа"));
    Table->SetTableName(QStringLiteral("calendar_groups"));
    Table->KeyField = QStringLiteral("id");
    PageControl = xp::addFormPageControl(this);
    tsGeneral = xp::addFormPage(PageControl, QStringLiteral("tsGeneral"), QStringLiteral("Общие"));
    tsYears = xp::addFormPage(PageControl, QStringLiteral("tsYears"), QStringLiteral("Учебные периоды"));

    xp::TRefBookEditors e(this, tsGeneral);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("name"), 60);
    edtFullName = e.Text(QStringLiteral("edtFullName"), QStringLiteral("Полное название"), QStringLiteral("fullname"), 160);
    cbGroups = e.Check(QStringLiteral("cbGroups"), QStringLiteral("Подразделение на группы"), QStringLiteral("is_group"));
    // clicked comes from the user and not from setChecked, so showing a record cannot clear its
    // subgroups.
    connect(cbGroups, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("cbGroupsClick"), [this] { cbGroupsClick(); }); });

    auto *subgroups = new QWidget(tsGeneral);
    subgroups->setObjectName(QStringLiteral("pnlSubgroups"));
    auto *subLayout = new QVBoxLayout(subgroups);
    subLayout->setContentsMargins(0, 0, 0, 0);
    GroupsList = xp::calendar::makeList(subgroups, QStringLiteral("GroupsList"),
                                        {QStringLiteral("id"), QStringLiteral("№"), QStringLiteral("Название")});
    GroupsList->setColumnHidden(SubId, true);
    GroupsList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::SelectedClicked);
    subLayout->addWidget(GroupsList);
    auto *buttons = new QHBoxLayout;
    AddGroup = new QPushButton(QStringLiteral("Добавить"), subgroups);
    AddGroup->setObjectName(QStringLiteral("AddGroup"));
    DeleteGroup = new QPushButton(QStringLiteral("Удалить"), subgroups);
    DeleteGroup->setObjectName(QStringLiteral("DeleteGroup"));
    for (QPushButton *b : {AddGroup, DeleteGroup}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    subLayout->addLayout(buttons);
    e.Row(QString(), subgroups);
    connect(AddGroup, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("AddGroupClick"), [this] { AddGroupClick(); }); });
    connect(DeleteGroup, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteGroupClick"), [this] { DeleteGroupClick(); }); });
    connect(GroupsList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int column) {
        // A change of the number column is the code's own renumbering, not an edit; only the name
        // counts.
        if (!m_loading && column == SubName) {
            GroupsChanged = true;
            MarkModified();
        }
    });

    auto *years = new QVBoxLayout(tsYears);
    AssignList = xp::calendar::makeList(tsYears, QStringLiteral("AssignList"),
                                        {QStringLiteral("xp_key"), QStringLiteral("Учебный год"),
                                         QStringLiteral("Назначен"), QStringLiteral("assign")});
    AssignList->setColumnHidden(YearId, true);
    AssignList->setColumnHidden(YearAssign, true);
    years->addWidget(AssignList);
    connect(AssignList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int column) {
        if (!m_loading && column == YearAssigned) {
            AssignChanged = true;
            MarkModified();
        }
    });
    // A new group starts without subgroups until the box is ticked.
    enableSubgroups(false);
}

void TxpCalendarGroupEditForm::enableSubgroups(bool Enabled)
{
    GroupsList->setEnabled(Enabled);
    AddGroup->setEnabled(Enabled);
    DeleteGroup->setEnabled(Enabled);
}

void TxpCalendarGroupEditForm::cbGroupsClick()
{
    const bool on = cbGroups->isChecked();
    enableSubgroups(on);
    // The emptied list is what deletes the subgroups: SaveSubgroups removes those not listed. The
    // rows are gone from the form at once, so ticking the box again starts from nothing.
    if (!on && GroupsList->topLevelItemCount() > 0) {
        GroupsList->clear();
        GroupsChanged = true;
    }
}

// An invalid Id marks a row not yet stored, which SaveSubgroups inserts instead of updating. The
// item joins the list on construction, so the count already includes it and the first row gets
// number 1.
QTreeWidgetItem *TxpCalendarGroupEditForm::addSubgroupRow(const QVariant &Id, const QString &Name)
{
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    auto *row = new QTreeWidgetItem(GroupsList);
    row->setData(SubId, Qt::UserRole, Id);
    row->setText(SubNumber, QString::number(GroupsList->topLevelItemCount()));
    row->setText(SubName, Name);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    return row;
}

void TxpCalendarGroupEditForm::AddGroupClick()
{
    GroupsList->setCurrentItem(addSubgroupRow(QVariant(), QString()));
    GroupsChanged = true;
    MarkModified();
}

void TxpCalendarGroupEditForm::DeleteGroupClick()
{
    QTreeWidgetItem *focused = GroupsList->currentItem();
    if (!focused)
        return;
    {
        m_loading = true;
        const auto done = qScopeGuard([this] { m_loading = false; });
        // Rows below the deleted one move up by one: deleting 2 of 1, 2, 3, 4 turns 3 and 4 into 2
        // and 3. This runs before the delete, while the focused row's index can still be found.
        for (int i = GroupsList->indexOfTopLevelItem(focused) + 1; i < GroupsList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = GroupsList->topLevelItem(i);
            row->setText(SubNumber, QString::number(row->text(SubNumber).toInt() - 1));
        }
        delete focused;
    }
    GroupsChanged = true;
    MarkModified();
}

void TxpCalendarGroupEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // The subgroup box is fixed once a group is loaded; the list and its buttons follow the state
    // it shows.
    cbGroups->setEnabled(false);
    enableSubgroups(cbGroups->isChecked());
    LoadSubgroups();
    LoadYearAssignments();
}

void TxpCalendarGroupEditForm::LoadSubgroups()
{
    GroupsList->clear();
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("select id, sorting, name from calendar_groups WHERE owner_group = ") + QString::number(xp::varToInt64(ID))
        + QStringLiteral(" ORDER BY sorting "));
    for (q->First(); !q->Eof(); q->Next())
        addSubgroupRow(q->FieldByName(u"id")->AsLargeInt(), q->FieldByName(u"name")->AsString());
    GroupsChanged = false;
}

void TxpCalendarGroupEditForm::LoadYearAssignments()
{
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    AssignList->clear();
    // The left join lists each school year, with assign null where the group does not have it.
    // Years already assigned come first, because false sorts before true, and within each part the
    // latest start comes first.
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT y.xp_key,  y.name as YearName,  a.id  as assign FROM school_year y   LEFT JOIN "
                                  "cg_assign a ON a.school_year= y.xp_key AND a.calendar_group = %d ORDER BY a.id IS NULL , "
                                  "y.BegDate DESC "),
                   {xp::varToInt64(ID)}));
    for (q->First(); !q->Eof(); q->Next()) {
        auto *row = new QTreeWidgetItem(AssignList);
        row->setData(YearId, Qt::UserRole, q->FieldByName(u"xp_key")->AsLargeInt());
        // The unquoted alias YearName comes back from PostgreSQL in lower case.
        row->setText(YearName, q->FieldByName(u"yearname")->AsString());
        TField *assign = q->FieldByName(u"assign");
        row->setData(YearAssign, Qt::UserRole, assign->IsNull() ? QVariant() : QVariant(assign->AsLargeInt()));
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(YearAssigned, assign->IsNull() ? Qt::Unchecked : Qt::Checked);
    }
    AssignChanged = false;
}

bool TxpCalendarGroupEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    bool ok = true;
    // Both checks run even when the first one fails. The page is switched before the message so
    // that the refused editor can be seen.
    const auto check = [this, &ok](TcxDBTextEdit *editor, const QString &message) {
        if (!editor->Text().isEmpty())
            return;
        PageControl->setCurrentWidget(tsGeneral);
        xp::refuseCheck(editor, message);
        ok = false;
    };
    check(edtName, QStringLiteral("Введите название"));
    check(edtFullName, QStringLiteral("Введите полное название"));
    return ok;
}

void TxpCalendarGroupEditForm::SaveData()
{
    Accepted = true;
    // The record and what its save writes after it: all or nothing; a failed
    // save leaves its lists to be saved again.
    const bool wasGroupsChanged = GroupsChanged;
    const bool wasAssignChanged = AssignChanged;
    try {
        xp::record_form::SaveInOneTransaction(*this, [&] {
            TxpEditForm::SaveData();
            if (Table->ReadOnly)
                return;
            // SaveSubgroups ends by saving the years as well, so the second branch is for a change
            // of years alone.
            if (GroupsChanged)
                SaveSubgroups();
            else if (AssignChanged)
                SaveYearAssignments();
        });
    } catch (...) {
        // SaveSubgroups clears GroupsChanged as soon as its batch has run, yet the year batch
        // after it can still fail and undo both; without the old values the next save would skip
        // the lists.
        GroupsChanged = wasGroupsChanged;
        AssignChanged = wasAssignChanged;
        throw;
    }
}

void TxpCalendarGroupEditForm::SaveSubgroups()
{
    const qint64 group = xp::varToInt64(ID);
    QStringList statements;
    // Starting from 0 keeps the NOT IN list valid when no stored row is left, in which case the
    // delete takes all subgroups of the group.
    QString kept = QStringLiteral("0");
    QStringList inserts;
    for (int i = 0; i < GroupsList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = GroupsList->topLevelItem(i);
        row->setText(SubNumber, QString::number(i + 1));
        const QVariant id = row->data(SubId, Qt::UserRole);
        const QString name = SqlStringLiteral(row->text(SubName));
        if (id.isValid()) {
            statements.append(xp::format(QStringLiteral("UPDATE calendar_groups SET name=%s, sorting=%d WHERE id=%d; "),
                                         {name, i + 1, id.toLongLong()}));
            kept += QLatin1Char(',') + QString::number(id.toLongLong());
        } else {
            inserts.append(xp::format(QStringLiteral("INSERT INTO calendar_groups(name,sorting,owner_group) VALUES(%s,%d,%d);"),
                                      {name, i + 1, group}));
        }
    }
    // Order matters: new rows have no id in kept, so inserting them before this delete would
    // remove them again. With rows 11, 14 and a new one, the list is 0,11,14, the old rows get
    // sorting 1 and 2, other subgroups are deleted, and the new row is inserted with sorting 3.
    statements.append(
        xp::format(QStringLiteral("DELETE FROM calendar_groups WHERE owner_group = %d AND id NOT IN (%s);"), {group, kept}));
    statements += inserts;
    TxpTransaction::RunBatch(*xpDataModule(), statements);
    GroupsChanged = false;
    // Runs after the inserts, because its statements find the subgroups by owner_group and so
    // reach the new ones.
    SaveYearAssignments();
}

// A year stays assigned to the group and to every subgroup while it is
// ticked; unticking it takes it from all of them.
void TxpCalendarGroupEditForm::SaveYearAssignments()
{
    const qint64 group = xp::varToInt64(ID);
    // As in SaveSubgroups, 0 keeps the list non-empty; with no year ticked the delete takes every
    // assignment of the group and its subgroups.
    QString ticked = QStringLiteral("0");
    QStringList inserts;
    for (int i = 0; i < AssignList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = AssignList->topLevelItem(i);
        if (row->checkState(YearAssigned) != Qt::Checked)
            continue;
        const qint64 year = row->data(YearId, Qt::UserRole).toLongLong();
        ticked += QLatin1Char(',') + QString::number(year);
        // One statement per ticked year adds the missing pairs only: for group 7 with subgroups 11
        // and 14, where 7 and 11 already have the year, just the row for 14 is inserted.
        inserts.append(xp::format(
            QStringLiteral("INSERT INTO cg_assign(calendar_group,school_year) SELECT g.id, %1:d FROM (SELECT %0:d as id UNION "
                           "SELECT id FROM calendar_groups WHERE owner_group = %0:d) g WHERE NOT EXISTS (SELECT 1 FROM "
                           "cg_assign a WHERE a.calendar_group = g.id AND a.school_year = %1:d); "),
            {group, year}));
    }
    QStringList statements{xp::format(
        QStringLiteral("DELETE FROM cg_assign WHERE (calendar_group  = %0:d  OR calendar_group IN (SELECT id FROM "
                       "calendar_groups WHERE owner_group = %0:d))  AND school_year NOT IN (%1:s); "),
        {group, ticked})};
    statements += inserts;
    TxpTransaction::RunBatch(*xpDataModule(), statements);
    AssignChanged = false;
}
