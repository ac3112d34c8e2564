/*
 * Runs a modal dialog that turns ticked grid rows into newly inserted groups.
 * ShowDPORecreateDialog builds the form, and Prepare stores the arguments before it fills the year
 * combo, the term combo that depends on it, and the grid. Each grid node carries its own
 * TDPOGroupRow: LoadGroups fills it, editing the second column changes its NewName, and the check
 * boxes decide which rows CheckedNodes passes on. Button1Click lets ValidateGroups refuse the
 * input before CreateGroups writes to the database, and the modal result becomes the return value
 * of the static call.
 */
#include "dlgdporecreateformunit.h"

#include "ModuleSql.h"
#include "VirtualStringTree.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpVSTComboBox.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

using attestation::TDPOGroupRow;

// The base is constructed with TDeferredCreate and completed by FinishCreate, so the widgets made
// in buildUi already exist when creation is finished.
TdlgDPOrecReateForm::TdlgDPOrecReateForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TdlgDPOrecReateForm::~TdlgDPOrecReateForm() = default;

void TdlgDPOrecReateForm::buildUi()
{
    setObjectName(QStringLiteral("dlgDPOrecReateForm"));
    UnitName = QStringLiteral("dlgdporecreateformunit");
    setWindowTitle(QStringLiteral("Создать группы ДПО"));
    auto *root = new QVBoxLayout(ClientArea());
    GroupGrid = new TVirtualStringTree(ClientArea());
    GroupGrid->setObjectName(QStringLiteral("GroupGrid"));
    GroupGrid->setRootIsDecorated(false);
    GroupGrid->setHeaderLabels({QStringLiteral("Название"), QStringLiteral("Новое название")});
    root->addWidget(GroupGrid, 1);
    auto *form = new QFormLayout;
    cbYear = new QComboBox(ClientArea());
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbTerm = new QComboBox(ClientArea());
    cbTerm->setObjectName(QStringLiteral("cbTerm"));
    form->addRow(QStringLiteral("Год набора"), cbYear);
    form->addRow(QStringLiteral("Семестр набора"), cbTerm);
    root->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Buttons line up in the order of the calls, so Button3 stands between Button1 and Button2.
    // With autoDefault off, Enter in another field of the dialog does not press one of them.
    const auto button = [this, buttons](const char *Name, const QString &Caption) {
        auto *b = new QPushButton(Caption, ClientArea());
        b->setObjectName(QString::fromLatin1(Name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    Button1 = button("Button1", QStringLiteral("Создать группы"));
    Button3 = button("Button3", QStringLiteral("Пропустить"));
    Button2 = button("Button2", QStringLiteral("Отмена"));
    root->addLayout(buttons);
    resize(520, 420);

    connect(Button1, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Button1Click"), [this] { Button1Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Button3Click"), [this] { Button3Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(cbYear, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cbYearChange"), [this] { cbYearChange(); }); });
    GroupGrid->OnInitNode = [](TVirtualStringTree *Sender, PVirtualNode Node) {
        Sender->SetCheckType(Node, TCheckType::ctCheckBox);
    };
    GroupGrid->OnGetText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const TDPOGroupRow *r = rowOf(Node);
        Text = !r ? QString() : Column == 0 ? r->Name : Column == 1 ? r->NewName : QString();
    };
    // Only the new name can be edited; the old one in column 0 stays as loaded.
    GroupGrid->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex Column, bool &Allowed) { Allowed = Column == 1; };
    GroupGrid->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex) -> std::shared_ptr<IVTEditLink> {
        auto *edit = new QLineEdit;
        if (const TDPOGroupRow *r = rowOf(Node))
            edit->setText(r->NewName);
        return std::make_shared<TStringEditLink>(edit, TVTEditedEvent());
    };
    GroupGrid->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        GroupGridNewText(Node, Column, Text);
    };
}

// Returns the data held by the node itself, so a write through the pointer changes the row that
// the grid shows. A null node gives null, which GroupRow relies on for an index outside the grid.
TDPOGroupRow *TdlgDPOrecReateForm::rowOf(QTreeWidgetItem *Node) const
{
    return Node ? TVirtualStringTree::GetNodeData<TDPOGroupRow>(Node) : nullptr;
}

QTreeWidgetItem *TdlgDPOrecReateForm::GroupNode(int Row) const
{
    return Row >= 0 && Row < GroupGrid->topLevelItemCount() ? GroupGrid->topLevelItem(Row) : nullptr;
}

const TDPOGroupRow *TdlgDPOrecReateForm::GroupRow(int Row) const
{
    return rowOf(GroupNode(Row));
}

// The dialog has no owner, so the unique_ptr destroys it after exec. True means that it was closed
// with OK, not that a group was made: OK is also possible with no row checked.
bool TdlgDPOrecReateForm::ShowDPORecreateDialog(const QString &Groups, qint32 Year1, qint32 Year2, const QDate &Date)
{
    auto dialog = std::make_unique<TdlgDPOrecReateForm>(nullptr);
    dialog->Prepare(Groups, Year1, Year2, Date);
    return dialog->exec() == QDialog::Accepted;
}

// The fields are set first because both loaders read them. FGroups is later pasted into the SQL of
// LoadGroups as text, which is why the list goes through SafeKeyList here.
void TdlgDPOrecReateForm::Prepare(const QString &Groups, qint32 Year1, qint32 Year2, const QDate &Date)
{
    FGroups = xp::SafeKeyList(Groups);
    FYear1 = Year1;
    FYear2 = Year2;
    FDate = Date;
    LoadSchoolYears();
    LoadGroups();
}

void TdlgDPOrecReateForm::LoadSchoolYears()
{
    {
        // Filling the combo would otherwise fire cbYearChange for passing states. The explicit
        // call after this block then loads the terms once, even if the index ended where it began
        // or the list is empty.
        const QSignalBlocker block(cbYear);
        // The comparison is strict: a school year that ends on FDate itself is left out. The
        // earliest remaining year comes first and is preselected.
        dataModule().FillComboFromSQL(
            cbYear,
            xp::format(QStringLiteral("select sy.xp_key, y.name from school_year sy join studyyears y on y.school_year=sy.xp_key where "
                                      "sy.xp_key in (%d,%d)  and %2:s<sy.enddate order by sy.begdate "),
                       {FYear1, FYear2, SqlDateLiteral(FDate)}),
            false, false);
        cbYear->setCurrentIndex(cbYear->count() > 0 ? 0 : -1);
    }
    cbYearChange();
}

void TdlgDPOrecReateForm::cbYearChange()
{
    const QSignalBlocker block(cbTerm);
    cbTerm->clear();
    // With no year selected the key falls back to 0, the query is skipped and the term list stays
    // empty, which ValidateGroups later reports.
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    // The column term_end is text, so it is converted before comparing and sorting. As plain text
    // 31.01.2027 would sort after 01.06.2027.
    if (year > 0)
        dataModule().FillComboFromSQL(
            cbTerm,
            xp::format(QStringLiteral("select trmid,title from terms where year=%d and %s < to_date(term_end,'dd.mm.yyyy') order by "
                                      "to_date(term_end,'dd.mm.yyyy') "),
                       {year, SqlDateLiteral(FDate)}),
            false, false);
    cbTerm->setCurrentIndex(cbTerm->count() > 0 ? 0 : -1);
}

void TdlgDPOrecReateForm::LoadGroups()
{
    GroupGrid->Clear();
    // The inner join takes names from the history of FYear1, so a group without a history row for
    // that year is not listed. An empty key list becomes 0, since "in ()" is not valid SQL.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select g.gid,gh.name from groupname g join group_history gh on gh.gid=g.gid  and "
                                  "gh.school_year=%d where g.gid in (%s) order by gh.name "),
                   {FYear1, FGroups.isEmpty() ? QStringLiteral("0") : FGroups}));
    for (; q && !q->Eof(); q->Next()) {
        TDPOGroupRow *r = rowOf(GroupGrid->AddChild(nullptr));
        r->Gid = xp::fieldInt(*q, "gid");
        r->Name = xp::fieldText(*q, "name");
        r->NewName = r->Name;
    }
}

QList<QTreeWidgetItem *> TdlgDPOrecReateForm::CheckedNodes() const
{
    QList<QTreeWidgetItem *> out;
    for (int i = 0; i < GroupGrid->topLevelItemCount(); ++i)
        if (GroupGrid->Checked(GroupNode(i)))
            out << GroupNode(i);
    return out;
}

void TdlgDPOrecReateForm::GroupGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text)
{
    if (TDPOGroupRow *r = rowOf(Node); r && Column == 1)
        r->NewName = Text;
}

// Stops at the first problem, focuses the field or row concerned and returns false. Rows that are
// not checked are not examined, so an empty new name there does no harm.
bool TdlgDPOrecReateForm::ValidateGroups()
{
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    if (cbYear->currentIndex() < 0 || year == 0) {
        cbYear->setFocus();
        ShowWarning(QStringLiteral("Задайте год набора"));
        return false;
    }
    if (cbTerm->currentIndex() < 0) {
        cbTerm->setFocus();
        ShowWarning(QStringLiteral("Задайте семестр набора"));
        return false;
    }
    const QList<QTreeWidgetItem *> checked = CheckedNodes();
    for (QTreeWidgetItem *n : checked) {
        const TDPOGroupRow *r = rowOf(n);
        QString message;
        if (r->NewName.isEmpty())
            message = QStringLiteral("Задайте название");
        else if (xp::sqlInt(xp::format(QStringLiteral("select count(*) from group_history where gid=%d and school_year=%d and name=%s"),
                                       {r->Gid, year, SqlStringLiteral(r->NewName)}))
                 > 0)
            message = QStringLiteral("Группа с таким названием уже существует в выбранном учебном году");
        if (!message.isEmpty()) {
            GroupGrid->SetFocusedNode(n);
            ShowWarning(message);
            return false;
        }
    }
    // With nothing checked the loop above had no work, and the user's answer becomes the result.
    // After a yes CreateGroups returns without running any SQL.
    if (checked.isEmpty())
        return ConfirmYesNo(QStringLiteral("Группы не выбраны. Произвести выпуск без создания новых групп?"));
    return true;
}

void TdlgDPOrecReateForm::CreateGroups()
{
    const QList<QTreeWidgetItem *> checked = CheckedNodes();
    if (checked.isEmpty())
        return;
    // The seed row names the columns gid and newname and lets each group be appended in the same
    // form, for example "union select 15, 'A'" for group 15.
    QString names = QStringLiteral("select 0 as gid, '' as newname ");
    for (QTreeWidgetItem *n : checked) {
        const TDPOGroupRow *r = rowOf(n);
        names += QStringLiteral("\r\n") + xp::format(QStringLiteral("union select %d, %s"), {r->Gid, SqlStringLiteral(r->NewName)});
    }
    // The statement below passes the keys generated for the new groups through RETURNING to the
    // insert into group_history, so both tables get matching rows. It joins studyyears on the
    // chosen year, as LoadSchoolYears does, so an offered year has a row to join.
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    const qint32 term = qint32(GetSelectedKey(cbTerm, 0));
    // One statement: every checked group or none.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("WITH names AS (%0:s), created AS (INSERT INTO groupname (cid, name, year, owner_gid, syid, trmid, liter, "
                       "class_teacher, class_teacher2, idcathedra, ideducationlevel, foreigngroup, country, f_militaryprofession, "
                       "independent_work_rid, tfoid, idfaculty, array_country, sdid) SELECT -1, n.newname, 1, 0, y.syid, %2:d, "
                       "g.liter, g.class_teacher, g.class_teacher2, g.idcathedra, g.ideducationlevel, g.foreigngroup, g.country, "
                       "g.f_militaryprofession, g.independent_work_rid, g.tfoid, g.idfaculty, g.array_country, g.sdid FROM "
                       "groupname g JOIN names n ON n.gid = g.gid JOIN studyyears y ON y.school_year = %1:d RETURNING gid, name, "
                       "liter) INSERT INTO group_history (gid, school_year, name, liter, year) SELECT c.gid, %1:d, c.name, "
                       "coalesce(c.liter, ''), 1 FROM created c"),
        {names, year, term}));
}

// A refused validation leaves the dialog open with its input intact. The result is set last, so an
// exception from CreateGroups would not close the dialog as OK.
void TdlgDPOrecReateForm::Button1Click()
{
    if (!ValidateGroups())
        return;
    CreateGroups();
    SetModalResult(mrOk);
}

void TdlgDPOrecReateForm::Button3Click()
{
    CreateGroups();
    SetModalResult(mrOk);
}
