/*
 * Shows a modal tree of one division's folders and files and hands the picked file's id and name
 * back to the caller. SelectMethodicalFile is the way in: it asks the installed hook if there is
 * one, else runs the form and copies its result. FormCreate fills the division combo and then the
 * tree, and a later change of division rebuilds the tree. Nodes carry their own
 * TMethodicalNodeData, so the lookup by id and the final choice read that record and not the
 * displayed text.
 */
#include "MethodicalSelectorUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "genmessagesunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <memory>

namespace {

// Role under which column 0 of a node holds its TMethodicalNodeData. LoadTree writes it and
// NodeData reads it, so both must use the same column and role.
constexpr int MethodicalDataRole = Qt::UserRole + 1;

// Keeps the replacement selector in a function-local static, built on first use, so a call made
// during static initialisation still finds a constructed, empty function.
xp::TMethodicalFileSelector &methodicalSelectorHook()
{
    static xp::TMethodicalFileSelector hook;
    return hook;
}

} // namespace

TMethodicalSelector::TMethodicalSelector(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // FormCreate works on edtFaculty and Grid, so the widgets are built before creation is
    // finished.
    buildUi();
    FinishCreate();
}

void TMethodicalSelector::buildUi()
{
    setObjectName(QStringLiteral("MethodicalSelector"));
    setWindowTitle(QStringLiteral("Выбор методических материалов"));
    resize(640, 520);
    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout;
    lblFaculty = new QLabel(QStringLiteral("Подразделение"), ClientArea());
    edtFaculty = new TcxComboBox(ClientArea());
    edtFaculty->setObjectName(QStringLiteral("edtFaculty"));
    edtFaculty->setStyle(TComboBoxStyle::csDropDownList);
    edtFaculty->loaded();
    lblFaculty->setBuddy(edtFaculty);
    top->addWidget(lblFaculty);
    top->addWidget(edtFaculty, 1);
    root->addLayout(top);
    Grid = new TVirtualStringTree(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(3);
    Grid->setHeaderLabels({QStringLiteral("Название"), QStringLiteral("Обучающиеся"), QStringLiteral("Преподаватели")});
    root->addWidget(Grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Сохранить"));
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Отмена"));
    bottom->addWidget(SaveButton);
    bottom->addWidget(CancelButton);
    root->addLayout(bottom);
    connect(SaveButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    connect(edtFaculty, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("edtFacultyPropertiesEditValueChanged"), [this] { edtFacultyPropertiesEditValueChanged(); });
    });
}

void TMethodicalSelector::FormCreate()
{
    TxpForm::FormCreate();
    LoadDivisions();
}

void TMethodicalSelector::LoadDivisions()
{
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    {
        // Filling the combo and setting its index could fire currentIndexChanged and load the tree
        // early; with signals blocked, the LoadTree call below does it once.
        const QSignalBlocker block(edtFaculty);
        dm->FillComboFromSQL(edtFaculty,
                             QStringLiteral("SELECT id, name FROM vw_divisions WHERE id IN (SELECT idfaculty FROM "
                                            "methodical_room) ORDER BY kind DESC, name"),
                             false, false);
        // An empty list gives index -1, which makes LoadTree clear the grid and skip the query.
        edtFaculty->setCurrentIndex(edtFaculty->count() > 0 ? 0 : -1);
    }
    LoadTree();
}

void TMethodicalSelector::edtFacultyPropertiesEditValueChanged()
{
    LoadTree();
}

// Leaves Data untouched when it returns false, which happens for a null node, such as no current
// item, and for a node with no stored entry.
bool TMethodicalSelector::NodeData(QTreeWidgetItem *Node, TMethodicalNodeData &Data) const
{
    if (!Node)
        return false;
    const QVariant v = Node->data(0, MethodicalDataRole);
    if (!v.canConvert<TMethodicalNodeData>())
        return false;
    Data = v.value<TMethodicalNodeData>();
    return true;
}

// Walks the tree and compares stored ids, so it finds only nodes already added. LoadTree calls it
// for each row that has a parent, so the cost grows steeply with the number of rows.
QTreeWidgetItem *TMethodicalSelector::FindNodeByID(qint32 Id) const
{
    for (QTreeWidgetItemIterator it(Grid); *it; ++it) {
        TMethodicalNodeData d;
        if (NodeData(*it, d) && d.Id == Id)
            return *it;
    }
    return nullptr;
}

void TMethodicalSelector::LoadTree()
{
    // Repainting is held back while nodes are added one by one; the matching call at the end must
    // be reached, or the grid stays frozen.
    Grid->setUpdatesEnabled(false);
    Grid->clear();
    const qint64 division = GetSelectedKey(edtFaculty, -1);
    if (TxpDataModule *dm = xpDataModule(); dm && edtFaculty->currentIndex() >= 0) {
        // The query starts at the division's rows with parent 0 and descends by mr_parent, so a
        // row that no such root leads to is not listed. Within one parent, files come before
        // folders, as mr_isfile sorts descending, and then names decide.
        std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(
            QStringLiteral("WITH RECURSIVE mr_tree AS ( \r\n"
                           "  SELECT mrid, mr_parent, mr_name, mr_isfile, access_students, access_teachers \r\n"
                           "  FROM methodical_room WHERE idfaculty = %1 AND mr_parent = 0 \r\n"
                           "  UNION ALL \r\n"
                           "  SELECT m.mrid, m.mr_parent, m.mr_name, m.mr_isfile, m.access_students, m.access_teachers \r\n"
                           "  FROM methodical_room m JOIN mr_tree t ON m.mr_parent = t.mrid \r\n"
                           ") \r\n"
                           "SELECT * FROM mr_tree mrt ORDER BY mrt.mr_parent, mrt.mr_isfile DESC, mrt.mr_name ")
                .arg(division));
        for (q->First(); !q->Eof(); q->Next()) {
            TMethodicalNodeData d;
            d.Id = q->FieldByName(QStringLiteral("mrid"))->AsInteger();
            d.ParentId = q->FieldByName(QStringLiteral("mr_parent"))->AsInteger();
            d.Name = q->FieldByName(QStringLiteral("mr_name"))->AsString();
            d.IsFile = q->FieldByName(QStringLiteral("mr_isfile"))->AsInteger();
            d.AccessStudents = q->FieldByName(QStringLiteral("access_students"))->AsInteger();
            d.AccessTeachers = q->FieldByName(QStringLiteral("access_teachers"))->AsInteger();
            // Parent 0 marks a top-level row. A row with mrid 7 and mr_parent 3 goes under the
            // node whose stored Id is 3.
            QTreeWidgetItem *parent = d.ParentId == 0 ? nullptr : FindNodeByID(d.ParentId);
            auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Grid);
            node->setData(0, MethodicalDataRole, QVariant::fromValue(d));
            node->setText(0, d.Name);
            if (!d.IsFile)
                node->setIcon(0, Grid->style()->standardIcon(QStyle::SP_DirIcon));
            // Only the value 1 shows as checked; any other value shows as unchecked.
            node->setCheckState(1, d.AccessStudents == 1 ? Qt::Checked : Qt::Unchecked);
            node->setCheckState(2, d.AccessTeachers == 1 ? Qt::Checked : Qt::Unchecked);
            // The boxes only display the access values: without this flag the user cannot toggle
            // them.
            node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
        }
    }
    Grid->expandAll();
    Grid->setUpdatesEnabled(true);
}

// Accepts only a file: with no current node it does nothing, and with a folder it tells the user
// and leaves the form open. The result fields are set before mrOk, since SelectMethodicalFile
// reads them once ShowModal returns.
void TMethodicalSelector::SaveButtonClick()
{
    TMethodicalNodeData d;
    if (!NodeData(Grid->currentItem(), d))
        return;
    if (!d.IsFile) {
        ShowInformation(QStringLiteral("Выберите файл"));
        return;
    }
    SelectedId = d.Id;
    SelectedName = d.Name;
    SetModalResult(mrOk);
}

void TMethodicalSelector::CancelButtonClick()
{
    close();
}

bool SelectMethodicalFile(qint32 &Id, QString &FileName)
{
    // An installed hook decides the whole outcome, including what Id and FileName hold on false,
    // and no form is created.
    if (methodicalSelectorHook())
        return methodicalSelectorHook()(Id, FileName);
    std::unique_ptr<TMethodicalSelector> f(new TMethodicalSelector(nullptr));
    if (f->ShowModal() == mrOk) {
        Id = f->SelectedId;
        FileName = f->SelectedName;
        return true;
    }
    // Id keeps the caller's value here, so callers must go by the returned bool and not by the id.
    FileName.clear();
    return false;
}

namespace xp {

void setMethodicalFileSelector(TMethodicalFileSelector Selector)
{
    // The hook stays in force for the whole process until it is set again.
    methodicalSelectorHook() = std::move(Selector);
}

} // namespace xp
