/*
 * Shows a modal tree picker over the table ek_001 and hands back the ekid of a class. Execute
 * builds the form, puts the preset into ekid, fills the tree and runs the dialog. A node carries
 * its whole database row in Qt::UserRole of column 0, so the handlers read it through NodeData and
 * send no further queries. Moving the focus rewrites ekid and the two memos; the buttons set
 * Selected, which Execute reads after the dialog has closed. The preset must be in ekid before
 * LoadClassifierTree runs, because the load ends by searching for it.
 */
#include "xpEk001FormUnit.h"

#include "Field.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

// Lets the row struct travel in a QVariant: addNode packs it with fromValue and NodeData unpacks
// it with value.
Q_DECLARE_METATYPE(TxpEk001Form::TEk001NodeData)

namespace {

// Group rows: the system colour $00F0CAA6 (blue, green, red), RGB A6CAF0.
constexpr QRgb Ek001GroupColour = 0xA6CAF0;
constexpr int Ek001CodeWidth = 100;
constexpr int Ek001TitleWidth = 503;

// The row is as high as its taller cell needs, plus 4 pixels.
class TEk001RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // Measures both cells of the row whichever column is asked for, so the two columns report
        // the same height. The wrap width is the column width less 8 pixels, at least 20; the
        // 100000 is just a height no text should reach.
        QSize s = QStyledItemDelegate::sizeHint(Option, Index);
        const auto *tree = qobject_cast<const QTreeWidget *>(parent());
        int height = s.height();
        if (tree) {
            const QModelIndex row0 = Index.siblingAtColumn(0);
            for (int c = 0; c < 2; ++c) {
                const QString text = row0.siblingAtColumn(c).data().toString();
                const int width = qMax(20, tree->columnWidth(c) - 8);
                height = qMax(height, Option.fontMetrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text)
                                          .height() + 4);
            }
        }
        return {s.width(), height};
    }
};

} // namespace

TxpEk001Form::TxpEk001Form(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpEk001Form::buildUi()
{
    setObjectName(QStringLiteral("xpEk001Form"));
    setWindowTitle(QStringLiteral("Классификатор ЕК-001-2023"));
    resize(640, 560);
    auto *root = new QVBoxLayout(ClientArea());
    Grid = new QTreeWidget(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(2);
    Grid->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Описание")});
    Grid->setColumnWidth(0, Ek001CodeWidth);
    Grid->setColumnWidth(1, Ek001TitleWidth);
    Grid->setWordWrap(true);
    Grid->setUniformRowHeights(false);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setItemDelegate(new TEk001RowDelegate(Grid));
    root->addWidget(Grid, 1);
    auto *memos = new QWidget(ClientArea());
    auto *memoRow = new QHBoxLayout(memos);
    memoRow->setContentsMargins(0, 0, 0, 0);
    const std::pair<QPlainTextEdit **, const char *> m[] = {{&mInclude, "mInclude"}, {&mExclude, "mExclude"}};
    const char *captions[] = {"Также включает", "Не включает"};
    int i = 0;
    for (const auto &[memo, name] : m) {
        auto *box = new QWidget(memos);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(QString::fromUtf8(captions[i++]), box);
        *memo = new QPlainTextEdit(box);
        (*memo)->setObjectName(QString::fromLatin1(name));
        (*memo)->setReadOnly(true);
        label->setBuddy(*memo);
        l->addWidget(label);
        l->addWidget(*memo);
        memoRow->addWidget(box);
    }
    root->addWidget(memos);
    auto *bottom = new QWidget(ClientArea());
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    SelectButton = new QPushButton(QStringLiteral("Выбрать"), bottom);
    SelectButton->setObjectName(QStringLiteral("SelectButton"));
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), bottom);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setProperty("cancel", true);
    for (QPushButton *b : {SelectButton, CloseButton}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    root->addWidget(bottom);

    connect(Grid, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *Node) {
        Guard(QStringLiteral("GridFocusChanged"), [this, Node] { GridFocusChanged(Node); });
    });
    connect(SelectButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SelectButtonClick"), [this] { SelectButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CloseButtonClick"), [this] { CloseButtonClick(); }); });
}

std::optional<TxpEk001Form::TEk001NodeData> TxpEk001Form::NodeData(const QTreeWidgetItem *Node)
{
    // Accepts null because currentItemChanged and currentItem both deliver null when the tree has
    // no current item.
    if (!Node)
        return std::nullopt;
    const QVariant v = Node->data(0, Qt::UserRole);
    if (!v.canConvert<TEk001NodeData>())
        return std::nullopt;
    return v.value<TEk001NodeData>();
}

QString TxpEk001Form::CodeText(const TEk001NodeData &Data)
{
    return Data.ek_class == 0 ? QStringLiteral("Группа ") + QString::number(Data.ek_group)
                              : QStringLiteral("Класс ") + QString::number(Data.ek_class);
}

QTreeWidgetItem *TxpEk001Form::addNode(QTreeWidgetItem *Parent, const TEk001NodeData &Data)
{
    auto *node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Grid);
    node->setData(0, Qt::UserRole, QVariant::fromValue(Data));
    node->setText(0, CodeText(Data));
    node->setText(1, Data.ek_title);
    // A zero ek_class marks a group, so both its cells are tinted. QColor built from a QRgb
    // ignores the alpha byte, so the colour is opaque although the constant has none.
    if (Data.ek_class == 0)
        for (int c = 0; c < 2; ++c)
            node->setBackground(c, QColor(Ek001GroupColour));
    return node;
}

void TxpEk001Form::LoadClassifierTree()
{
    Grid->setUpdatesEnabled(false);
    // Lives until the function returns. GridFocusChanged writes ekid, and ekid still holds the
    // preset while the tree is being rebuilt, so the handler must not run before the search below.
    const QSignalBlocker quiet(Grid);
    Grid->clear();
    TxpDataModule &dm = dataModule();
    const auto read = [](TqdmQuery &q, bool Group) {
        TEk001NodeData d;
        d.ekid = q.FieldByName(u"ekid")->AsInteger();
        d.ek_group = q.FieldByName(u"ek_group")->AsInteger();
        // The group query returns rows whose ek_class is NULL; they get 0 here, the value that
        // CodeText, addNode and SelectButtonClick test for.
        d.ek_class = Group ? 0 : q.FieldByName(u"ek_class")->AsInteger();
        d.ek_title = q.FieldByName(u"ek_title")->AsString();
        d.ek_include = q.FieldByName(u"ek_include")->AsString();
        d.ek_exclude = q.FieldByName(u"ek_exclude")->AsString();
        return d;
    };
    {
        const std::unique_ptr<TqdmQuery> q =
            dm.CreateDataSetFromSQL(QStringLiteral("SELECT * FROM ek_001 WHERE ek_class IS NULL; "));
        for (q->First(); !q->Eof(); q->Next())
            addNode(nullptr, read(*q, true));
    }
    {
        const std::unique_ptr<TqdmQuery> q =
            dm.CreateDataSetFromSQL(QStringLiteral("SELECT * FROM ek_001 WHERE ek_class IS NOT NULL ORDER BY ek_class; "));
        for (q->First(); !q->Eof(); q->Next()) {
            const TEk001NodeData d = read(*q, false);
            QTreeWidgetItem *group = nullptr;
            // Finds the group by its ek_group number among the top-level nodes, which is why the
            // groups are loaded first. The ek_class test skips classes that stand at the top level
            // themselves.
            for (int i = 0; i < Grid->topLevelItemCount() && !group; ++i) {
                const std::optional<TEk001NodeData> top = NodeData(Grid->topLevelItem(i));
                if (top && top->ek_class == 0 && top->ek_group == d.ek_group)
                    group = Grid->topLevelItem(i);
            }
            // With no matching group the parent is null and addNode puts the class at the top
            // level, so it can still be picked.
            addNode(group, d);
        }
    }
    Grid->setUpdatesEnabled(true);
    if (ekid <= 0)
        return;
    // The preset class, searched in tree order.
    for (QTreeWidgetItemIterator it(Grid); *it; ++it) {
        const std::optional<TEk001NodeData> d = NodeData(*it);
        if (!d || d->ekid != ekid)
            continue;
        QTreeWidgetItem *node = *it;
        node->setExpanded(true);
        if (node->parent())
            node->parent()->setExpanded(true);
        Grid->setCurrentItem(node);
        Grid->scrollToItem(node);
        // Called by hand because the grid's signals are still blocked: setCurrentItem alone would
        // leave the two memos empty.
        GridFocusChanged(node);
        break;
    }
}

void TxpEk001Form::GridFocusChanged(QTreeWidgetItem *Node)
{
    const std::optional<TEk001NodeData> d = NodeData(Node);
    if (!d)
        return;
    ekid = d->ekid;
    mInclude->setPlainText(d->ek_include);
    mExclude->setPlainText(d->ek_exclude);
}

void TxpEk001Form::SelectButtonClick()
{
    const std::optional<TEk001NodeData> d = NodeData(Grid->currentItem());
    // A group has ek_class 0 and is refused with a message, leaving the form open. For a class,
    // ekid needs no copying, since GridFocusChanged stored it when the node got the focus.
    if (d && d->ek_class > 0) {
        Selected = true;
        SetModalResult(mrOk);
        close();
        return;
    }
    ShowInformation(QStringLiteral("Выберите класс"));
}

void TxpEk001Form::CloseButtonClick()
{
    Selected = false;
    SetModalResult(mrCancel);
    close();
}

bool TxpEk001Form::Execute(QObject *Owner, qint32 Preset, qint32 &Chosen)
{
    TxpEk001Form form(Owner);
    form.ekid = Preset;
    form.LoadClassifierTree();
    form.ShowModal();
    // Selected decides, not the modal result. It starts false, so closing the window without the
    // select button also counts as no choice, and Chosen keeps the caller's value.
    if (!form.Selected)
        return false;
    Chosen = form.ekid;
    return true;
}
