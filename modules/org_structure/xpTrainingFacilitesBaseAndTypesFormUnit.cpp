/*
 * Shows a two-level, read-only tree of standard facility bases and the standard types that belong
 * to them. LoadTree rebuilds the whole tree from the database, both when the form is shown and
 * when the refresh button is pressed. Bases are read first and become the top-level nodes; the
 * rows of three type tables are then hung under the base whose key they carry. Each node keeps its
 * kind, key and title as one value in its first column, which is how a parent is found again. A
 * delegate sizes the rows to fit wrapped titles.
 */
#include "xpTrainingFacilitesBaseAndTypesFormUnit.h"

#include "Field.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

// Lets QVariant carry a TNodeData, which LoadTree stores in the nodes and NodeData reads back.
Q_DECLARE_METATYPE(TxpTrainingFacilitesBaseAndTypesForm::TNodeData)

namespace {

constexpr QRgb BaseTypesBaseColour = 0xA6CAF0;
constexpr int BaseTypesMinRowHeight = 20;

// Multi-line rows at least 20 pixels high (the title's wrapped height), and
// white text on a selected row.
class TBaseTypesDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The title column decides the height for whichever cell is asked about, so both cells of a
    // row agree. With the column 600 wide the title wraps at 592 pixels; a title needing 48 pixels
    // of text gives 52, while a one-line title of 14 gives 18 and is lifted to 20. The lower bound
    // of 20 on the width keeps wrapping possible when the column is dragged almost shut.
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(Option, Index);
        int height = qMax(s.height(), BaseTypesMinRowHeight);
        if (const auto *tree = qobject_cast<const QTreeWidget *>(parent())) {
            const QString title = Index.siblingAtColumn(1).data().toString();
            const int width = qMax(20, tree->columnWidth(1) - 8);
            height = qMax(height, Option.fontMetrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, title).height() + 4);
        }
        return {s.width(), height};
    }
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        Option->palette.setColor(QPalette::HighlightedText, Qt::white);
    }
};

} // namespace

TxpTrainingFacilitesBaseAndTypesForm::TxpTrainingFacilitesBaseAndTypesForm(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpTrainingFacilitesBaseAndTypesForm::buildUi()
{
    setObjectName(QStringLiteral("xpTrainingFacilitesBaseAndTypesForm"));
    setWindowTitle(QStringLiteral("Базы объектов УМБ - Типы объектов УМБ (нередактируемый)"));
    resize(760, 560);
    auto *root = new QVBoxLayout(ClientArea());
    Grid = new QTreeWidget(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(2);
    Grid->setHeaderLabels({QStringLiteral("Раздел"), QStringLiteral("Наименование")});
    Grid->setColumnWidth(0, 120);
    Grid->setColumnWidth(1, 600);
    Grid->setWordWrap(true);
    // Rows differ in height once titles wrap; uniform heights would size them all alike and cut
    // off the longer ones.
    Grid->setUniformRowHeights(false);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setItemDelegate(new TBaseTypesDelegate(Grid));
    root->addWidget(Grid, 1);
    auto *bottom = new QWidget(ClientArea());
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), bottom);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    CancelButton = new QPushButton(QStringLiteral("Закрыть"), bottom);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setProperty("cancel", true);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    row->addWidget(CancelButton);
    for (QPushButton *b : {RefreshButton, CancelButton})
        b->setAutoDefault(false);
    root->addWidget(bottom);
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
}

QString TxpTrainingFacilitesBaseAndTypesForm::KindText(int Kind)
{
    switch (Kind) {
    case 0: return QStringLiteral("База");
    case 1: return QStringLiteral("Тип объекта");
    case 2: return QStringLiteral("Тип элемента");
    case 3: return QStringLiteral("Тип средства");
    default: return QString();
    }
}

// A null node yields a default value whose Kind is 0, the same as a base, so a caller that may
// hold null has to test the pointer itself.
TxpTrainingFacilitesBaseAndTypesForm::TNodeData TxpTrainingFacilitesBaseAndTypesForm::NodeData(const QTreeWidgetItem *Node)
{
    return Node ? Node->data(0, Qt::UserRole).value<TNodeData>() : TNodeData();
}

void TxpTrainingFacilitesBaseAndTypesForm::LoadTree()
{
    // Painting is held back until the tree is complete and expanded, so the user does not see it
    // being filled row by row.
    Grid->setUpdatesEnabled(false);
    Grid->clear();
    TxpDataModule &dm = dataModule();
    const auto addNode = [this](QTreeWidgetItem *Parent, const TNodeData &Data) {
        auto *node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Grid);
        node->setData(0, Qt::UserRole, QVariant::fromValue(Data));
        node->setText(0, KindText(Data.Kind));
        node->setText(1, Data.Title);
        // Kind is the index into this table. Entry 0 is a placeholder, since bases get a
        // background colour and keep their normal text colour.
        node->setFlags(node->flags() & ~Qt::ItemIsEditable);
        // Object types blue, room types green, equipment types olive.
        constexpr QRgb text[] = {0, 0x0000FF, 0x008000, 0x808000};
        for (int c = 0; c < 2; ++c) {
            if (Data.Kind == 0)
                node->setBackground(c, QColor(BaseTypesBaseColour));
            else
                node->setForeground(c, QColor(text[Data.Kind]));
        }
    };
    {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            QStringLiteral("SELECT * \r\nFROM training_facilites_object_bases tfob \r\nWHERE standard_type IS NOT NULL \r\n"
                           "ORDER BY standard_type;"));
        for (q->First(); !q->Eof(); q->Next())
            addNode(nullptr, {0, q->FieldByName(u"tfobid")->AsInteger(), q->FieldByName(u"title")->AsString()});
    }
    struct TTypeQuery
    {
        quint8 Kind;
        const char *SQL;
        const char16_t *Key;
        const char16_t *Title;
    };
    // The three tables differ in the names of their key and title columns, so those names travel
    // with the query. The array order is also the order of the groups under a base: object types,
    // room types, equipment types.
    const TTypeQuery types[] = {
        {1, "SELECT * FROM training_facilites_object_types WHERE standard_type IS NOT NULL ORDER BY standard_type;", u"tfotid",
         u"title"},
        {2, "SELECT * FROM roomtypes WHERE standard_type IS NOT NULL ORDER BY standard_type;", u"rtid", u"name"},
        {3, "SELECT * FROM equip_type WHERE standard_type IS NOT NULL ORDER BY standard_type;", u"id", u"name"},
    };
    for (const TTypeQuery &t : types) {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QString::fromLatin1(t.SQL));
        for (q->First(); !q->Eof(); q->Next()) {
            // Types without a base, or whose base is not among the standard ones loaded above,
            // have no node to hang from and are left out.
            TField *base = q->FieldByName(u"tfobid");
            if (!base || base->IsNull())
                continue;
            QTreeWidgetItem *parent = nullptr;
            for (int i = 0; i < Grid->topLevelItemCount() && !parent; ++i) {
                const TNodeData d = NodeData(Grid->topLevelItem(i));
                // For example, a room type with rtid 5 and tfobid 2 is added as kind 2, key 5
                // under the top-level node whose key is 2. The kind is stored because keys from
                // different tables may coincide.
                if (d.Kind == 0 && d.Id == base->AsInteger())
                    parent = Grid->topLevelItem(i);
            }
            if (!parent)
                continue;
            addNode(parent, {t.Kind, q->FieldByName(QStringView(t.Key))->AsInteger(),
                             q->FieldByName(QStringView(t.Title))->AsString()});
        }
    }
    Grid->expandAll();
    Grid->setUpdatesEnabled(true);
}

void TxpTrainingFacilitesBaseAndTypesForm::FormShow()
{
    TxpForm::FormShow();
    LoadTree();
}

void TxpTrainingFacilitesBaseAndTypesForm::RefreshButtonClick()
{
    LoadTree();
}

void TxpTrainingFacilitesBaseAndTypesForm::CancelButtonClick()
{
    SetModalResult(mrCancel);
    close();
}
