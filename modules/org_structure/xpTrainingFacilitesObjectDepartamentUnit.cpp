/*
 * Offers a list of units and study groups from which several can be picked. The caller supplies
 * the query, GetSQL adds the group filter to it, and after the modal run the caller reads
 * Confirmed first and then ChosenIds. Marks in the grid carry the selection until the OK button
 * turns them into a list of ids. The column with the unit kind is needed by the data but not by
 * the user, so it is hidden again after every refresh made here.
 */
#include "xpTrainingFacilitesObjectDepartamentUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "qdm_data_components.h"
#include "xpGridEhDataSourseUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHBoxLayout>

TxpTrainingFacilitesObjectDepartamentForm::TxpTrainingFacilitesObjectDepartamentForm(QObject *Owner,
                                                                                     const QString &ListSQL)
    : TxpLookForm(Owner, TDeferredLookCreate{}), m_listSQL(ListSQL)
{
    setObjectName(QStringLiteral("xpTrainingFacilitesObjectDepartamentForm"));
    setWindowTitle(QStringLiteral("Подразделения"));
    auto *panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("PickerPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    chkShowGroups = new QCheckBox(QStringLiteral("Показывать учебные группы"), panel);
    chkShowGroups->setObjectName(QStringLiteral("chkShowGroups"));
    chkShowGroups->setChecked(true);
    chkSelectAll = new QCheckBox(QStringLiteral("Отметить все"), panel);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    chkSearchFromStart = new QCheckBox(QStringLiteral("Искать с начала строки"), panel);
    chkSearchFromStart->setObjectName(QStringLiteral("chkSearchFromStart"));
    btnOk = new TAdvGlowButton(panel);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setText(QStringLiteral("Ок"));
    btnOk->setAutoDefault(false);
    btnClose = new TAdvGlowButton(panel);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setText(QStringLiteral("Выход"));
    btnClose->setAutoDefault(false);
    row->addWidget(chkShowGroups);
    row->addWidget(chkSelectAll);
    row->addWidget(chkSearchFromStart);
    row->addStretch(1);
    row->addWidget(btnOk);
    row->addWidget(btnClose);
    // The panel is placed under the list built by the base form, and only if that form's client
    // area has a box layout.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->addWidget(panel);
    connect(btnOk, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnOkClick"), [this] { btnOkClick(); }); });
    connect(btnClose, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnCloseClick"), [this] { btnCloseClick(); }); });
    // clicked reports the user's action, not a setChecked call made in code.
    connect(chkSelectAll, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("chkSelectAllClick"), [this] { chkSelectAllClick(); }); });
    connect(chkShowGroups, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("chkShowGroupsClick"), [this] { chkShowGroupsClick(); }); });
    connect(chkSearchFromStart, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("chkSearchFromStartClick"), [this] { chkSearchFromStartClick(); }); });
    // Has to come last: FormCreate reads chkSearchFromStart, so the check boxes must exist before
    // creation is completed.
    FinishLookCreate();
}

void TxpTrainingFacilitesObjectDepartamentForm::FormCreate()
{
    TxpLookForm::FormCreate();
    SetTableName(QStringLiteral("vw_divisions_and_group"));
    SetKeyField(QStringLiteral("id"));
    DataGrid->setMultiSelect(true);
    DataGrid->setRowSelect(true);
    chkSearchFromStartClick();
    // A pick list: the list's own record buttons stay away.
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CloneButton})
        b->setVisible(false);
}

// The list names its columns by position: the kind is found by its caption.
void TxpTrainingFacilitesObjectDepartamentForm::hideKindColumn()
{
    // An index is looked up by caption, then turned into the field name, then into the grid
    // column. If the caption is not found or no data is loaded, there is nothing to hide.
    const int index = DataSource()->IndexOfColumn(QStringLiteral("kind"));
    if (index < 0 || !DataSource()->MemTable())
        return;
    if (TColumnEh *kind = DataSource()->ColumnByField(DataSource()->MemTable()->column(index).Name))
        kind->SetVisible(false);
}

void TxpTrainingFacilitesObjectDepartamentForm::FormShow()
{
    TxpLookForm::FormShow();
    // The columns are looked up in the loaded data, so the refresh comes before the hiding.
    Refresh();
    hideKindColumn();
}

void TxpTrainingFacilitesObjectDepartamentForm::GetSQL(QString &SQL)
{
    // The filter is appended as plain text, so the caller's query must name the view d and must
    // not end in a WHERE or ORDER BY of its own.
    SQL = m_listSQL;
    if (!chkShowGroups->isChecked())
        SQL += QStringLiteral(" where d.kind <> 3 ");
}

void TxpTrainingFacilitesObjectDepartamentForm::chkShowGroupsClick()
{
    Refresh();
    hideKindColumn();
}

void TxpTrainingFacilitesObjectDepartamentForm::chkSelectAllClick()
{
    // Unticking drops all marks, including those the user set one by one.
    if (!chkSelectAll->isChecked()) {
        DataGrid->clearMarks();
        return;
    }
    // Marks go by row number over the rows currently loaded; with groups hidden, those groups are
    // therefore not marked.
    const int count = DataSource()->MemTable() ? DataSource()->MemTable()->recordCount() : 0;
    for (int r = 0; r < count; ++r)
        DataGrid->setMarked(r, true);
}

// Typing in the list finds a unit by any part of its name unless ticked.
void TxpTrainingFacilitesObjectDepartamentForm::chkSearchFromStartClick()
{
    DataGrid->setIncrementalSearchMatch(chkSearchFromStart->isChecked() ? TGridFindOptions::Match::FromStart
                                                                        : TGridFindOptions::Match::AnyPart);
}

void TxpTrainingFacilitesObjectDepartamentForm::btnOkClick()
{
    // Without marks the focused row is the choice.
    m_chosen.clear();
    // Collects the ids as one text, which the caller splits at commas.
    DataSource()->SelectedIDs(m_chosen);
    Accepted = true;
    close();
}

void TxpTrainingFacilitesObjectDepartamentForm::btnCloseClick()
{
    // m_chosen is not cleared here, so the ids mean something only when Confirmed returns true.
    Accepted = false;
    close();
}
