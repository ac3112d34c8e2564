/*
 * Lets the user tick divisions, positions or people, or type free text, and attach them as entries
 * to the periods selected in a month tree. Showing the form reloads the three check lists from the
 * database; the current tab then decides which list the buttons act on and which type number a new
 * entry gets. Adding copies ticked items under the selected top-level nodes of vtMonths, and
 * deleting removes entries from one period at a time. The result lives in that tree: Save only
 * closes the dialog with mrOk, and the queries here just read.
 */
#include "MethodPlanEventResponsiblesUnit.h"

#include "AdvGlowButton.h"
#include "MethodPlanMonthTree.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QSet>
#include <QSplitter>

#include <memory>

namespace {

// The division-type box: all, faculties, cathedras, structural divisions.
constexpr int DivisionTypes[] = {-1, 0, 536870912, 268435456};

TAdvGlowButton *button(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    // Qt lets an auto-default button in a dialog react to Enter; switching it off keeps Enter from
    // pressing one of these by accident.
    b->setAutoDefault(false);
    return b;
}

TcxCheckListBox *checkList(QWidget *Parent, const char *Name)
{
    auto *l = new TcxCheckListBox(Parent);
    l->setObjectName(QString::fromLatin1(Name));
    return l;
}

void addChecked(QListWidget *List, const QString &Text, qint64 Key)
{
    // Passing the list as parent appends the item and gives the list ownership, so the clear() in
    // the Load methods also deletes it.
    auto *item = new QListWidgetItem(Text, List);
    // bAddClick reads the key back from Qt::UserRole as an int, so keys have to fit in 32 bits.
    item->setData(Qt::UserRole, Key);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

// Gives 0 for a period, 1 for an entry below one, and 0 for null as well.
int level(QTreeWidgetItem *Node)
{
    return Node && Node->parent() ? 1 : 0;
}

} // namespace

// The base constructor gets the deferred tag so that buildUi can create the widgets before
// FinishCreate runs.
TMethodPlanEventResponsibles::TMethodPlanEventResponsibles(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TMethodPlanEventResponsibles::buildUi()
{
    setObjectName(QStringLiteral("MethodPlanEventResponsibles"));
    setWindowTitle(QStringLiteral("Выбор ответственных"));
    resize(900, 560);
    auto *root = new QVBoxLayout(this);
    auto *split = new QHBoxLayout;
    root->addLayout(split, 1);

    auto *left = new QVBoxLayout;
    pcSelect = new TcxPageControl(this);
    pcSelect->setObjectName(QStringLiteral("pcSelect"));
    // Wraps a widget in a new tab page; the page's layout takes over as its parent. The order of
    // the calls below fixes the tab indexes 0 to 3, which pcSelectChange, currentList and
    // bAddClick rely on. The entry type is that index plus one, so reordering tabs would change
    // the types of new entries.
    const auto page = [this](const char *Name, const QString &Caption, QWidget *Content) {
        auto *p = new QWidget(pcSelect);
        p->setObjectName(QString::fromLatin1(Name));
        auto *l = new QVBoxLayout(p);
        l->addWidget(Content);
        pcSelect->addTab(p, Caption);
    };
    clbDivisions = checkList(pcSelect, "clbDivisions");
    clbPositions = checkList(pcSelect, "clbPositions");
    clbPeoples = checkList(pcSelect, "clbPeoples");
    mFree = new TcxMemo(pcSelect);
    mFree->setObjectName(QStringLiteral("mFree"));
    page("tsDivisions", QStringLiteral("Подразделения"), clbDivisions);
    page("tsPositions", QStringLiteral("Должности"), clbPositions);
    page("tsPeoples", QStringLiteral("Сотрудники"), clbPeoples);
    page("tsFree", QStringLiteral("Свободная форма"), mFree);
    left->addWidget(pcSelect, 1);
    auto *tools = new QHBoxLayout;
    cbDivisionType = new TcxComboBox(this);
    cbDivisionType->setObjectName(QStringLiteral("cbDivisionType"));
    cbDivisionType->setStyle(TComboBoxStyle::csDropDownList);
    // The captions must stay in the order of DivisionTypes, because LoadDivisions uses the box's
    // index to look up the type.
    cbDivisionType->addItems({QStringLiteral("Все"), QStringLiteral("Факультеты"), QStringLiteral("Кафедры"),
                              QStringLiteral("Структрные подразделения")});
    cbDivisionType->setCurrentIndex(0);
    cbDivisionType->loaded();
    tools->addWidget(cbDivisionType, 1);
    bAdd = button(this, "bAdd", QStringLiteral("Добавить"));
    bCheckAll = button(this, "bCheckAll", QStringLiteral("Выбрать все"));
    bUncheckAll = button(this, "bUncheckAll", QStringLiteral("Сбросить все"));
    tools->addWidget(bAdd);
    tools->addWidget(bCheckAll);
    tools->addWidget(bUncheckAll);
    left->addLayout(tools);
    split->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    vtMonths = new TVirtualStringTree(this);
    vtMonths->setObjectName(QStringLiteral("vtMonths"));
    vtMonths->setColumnCount(1);
    vtMonths->setHeaderHidden(true);
    vtMonths->SetMultiSelect(true);
    vtMonths->header()->setStretchLastSection(true);
    // The text comes from the month item attached to the node; a node without one leaves Text
    // untouched.
    vtMonths->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex, QString &Text) {
        if (const TMonthItem *d = MonthItem(Node))
            Text = d->title;
    };
    right->addWidget(vtMonths, 1);
    auto *below = new QHBoxLayout;
    bDelete = button(this, "bDelete", QStringLiteral("Удалить"));
    below->addWidget(bDelete);
    below->addStretch(1);
    right->addLayout(below);
    split->addLayout(right, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bSave = button(this, "bSave", QStringLiteral("Сохранить"));
    bCancel = button(this, "bCancel", QStringLiteral("Отменить"));
    bCancel->setProperty("cancel", true);
    bottom->addWidget(bSave);
    bottom->addWidget(bCancel);
    root->addLayout(bottom);

    // The signals are connected last on purpose. Adding the first tab already emits
    // currentChanged, and pcSelectChange would then touch buttons that had not been created yet;
    // filling the box would likewise start a query during construction.
    connect(cbDivisionType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cbDivisionTypeChange"), [this] { cbDivisionTypeChange(); }); });
    connect(pcSelect, &QTabWidget::currentChanged, this,
            [this] { Guard(QStringLiteral("pcSelectChange"), [this] { pcSelectChange(); }); });
    connect(bCheckAll, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("bCheckAllClick"), [this] { bCheckAllClick(); }); });
    connect(bUncheckAll, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("bUncheckAllClick"), [this] { bUncheckAllClick(); }); });
    connect(bAdd, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("bAddClick"), [this] { bAddClick(); }); });
    connect(bDelete, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("bDeleteClick"), [this] { bDeleteClick(); }); });
    connect(bSave, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(bCancel, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("bCancelClick"), [this] { bCancelClick(); }); });
    connect(vtMonths, &QTreeWidget::itemSelectionChanged, this, [this] { keepOneLevel(); });
}

// Keeps a multiple selection either all periods or all entries, since adding works on the former
// and deleting on the latter. For example, with two periods selected, Ctrl-clicking an entry makes
// level 1 the one to keep, and both periods are deselected.
void TMethodPlanEventResponsibles::keepOneLevel()
{
    if (m_filtering)
        return;
    const QList<PVirtualNode> selected = vtMonths->GetSelectedNodes();
    if (selected.size() < 2)
        return;
    // The node just clicked decides the level.
    const int keep = level(vtMonths->currentItem() && vtMonths->currentItem()->isSelected() ? vtMonths->currentItem()
                                                                                             : selected.first());
    // Each setSelected(false) emits itemSelectionChanged again, and the flag stops that from
    // re-entering this method halfway through the loop.
    m_filtering = true;
    for (PVirtualNode n : selected)
        if (level(n) != keep)
            n->setSelected(false);
    m_filtering = false;
}

// The viewport width leaves out the vertical scroll bar, so the single column fits without
// horizontal scrolling.
void TMethodPlanEventResponsibles::vtMonthsResize()
{
    vtMonths->header()->resizeSection(0, vtMonths->viewport()->width());
}

void TMethodPlanEventResponsibles::FormShow()
{
    TxpForm::FormShow();
    LoadDivisions();
    LoadPositions();
    LoadPeople();
    pcSelect->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits nothing when the first tab is already
    // current.
    pcSelectChange();
}

// Rebuilds the list for the chosen type, which drops its tick marks. Cathedras and structural
// divisions get their type number added to the id, so the three tables cannot clash in one list:
// cathedra 12 becomes 536870924, while faculty 12 stays 12. Type -1 satisfies the "< 0" test and
// lets all rows through.
void TMethodPlanEventResponsibles::LoadDivisions()
{
    // An empty box has index -1, which the bound turns into 0, meaning all types.
    const int type = DivisionTypes[qBound(0, cbDivisionType->currentIndex(), 3)];
    clbDivisions->clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT k, title FROM ( \r\n"
                       "  SELECT 0 AS t, f.idfaculty AS k, f.faculty AS title, 0 AS part, f.faculty AS ord FROM faculty f \r\n"
                       "  UNION ALL \r\n"
                       "  SELECT 536870912, c.idcathedra + 536870912, '   ' || c.cathedra, 0, c.cathedra FROM cathedras c \r\n"
                       "  UNION ALL \r\n"
                       "  SELECT 268435456, s.sdid + 268435456, s.divisionname, 1, s.divisionname FROM struct_divisions s \r\n"
                       ") d WHERE %0:d < 0 OR d.t = %0:d \r\nORDER BY part, ord, k"),
        {type}));
    for (q->First(); !q->Eof(); q->Next())
        addChecked(clbDivisions, xp::fieldText(*q, "title"), xp::fieldInt(*q, "k"));
}

// Offers only positions that some personnel table refers to. Names differing only in case collapse
// to the one with the lowest pid: of pids 4 and 9 with the same name, 4 is kept. PostgreSQL
// requires ORDER BY to start with the DISTINCT ON expression.
void TMethodPlanEventResponsibles::LoadPositions()
{
    clbPositions->clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "SELECT DISTINCT ON (upper(p.name)) p.pid, p.name FROM positions p \r\n"
        "WHERE p.pid IN (SELECT positionid FROM faculty_personnel UNION SELECT positionid FROM cathedra_personnel \r\n"
        "                UNION SELECT positionid FROM division_personnel) \r\n"
        "ORDER BY upper(p.name), p.pid"));
    for (q->First(); !q->Eof(); q->Next())
        addChecked(clbPositions, xp::fieldText(*q, "name"), xp::fieldInt(*q, "pid"));
}

// The title is the name plus the position's short name, or its full name if the short one is
// blank. Without a position the concatenation is NULL, and the outer COALESCE drops the comma too.
// Several vw_staff rows for one person give several lines with the same mid.
void TMethodPlanEventResponsibles::LoadPeople()
{
    clbPeoples->clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "SELECT mid, title FROM ( \r\n"
        "  SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) || COALESCE(', ' || COALESCE(NULLIF(trim(ps.shortname), ''), ps.name), '') AS title \r\n"
        "  FROM people p JOIN xp_personal_file pf ON pf.mid = p.mid \r\n"
        "  LEFT JOIN vw_staff s ON s.mid = p.mid LEFT JOIN positions ps ON ps.pid = s.positionid \r\n"
        "  WHERE pf.workstatus = 'Работает') t \r\n"
        "ORDER BY title, mid"));
    for (q->First(); !q->Eof(); q->Next())
        addChecked(clbPeoples, xp::fieldText(*q, "title"), xp::fieldInt(*q, "mid"));
}

// Ticks are lost on reload, but entries already added to periods stay.
void TMethodPlanEventResponsibles::cbDivisionTypeChange()
{
    LoadDivisions();
}

void TMethodPlanEventResponsibles::pcSelectChange()
{
    const int page = pcSelect->currentIndex();
    cbDivisionType->setVisible(page == 0);
    bCheckAll->setVisible(page < 3);
    bUncheckAll->setVisible(page < 3);
}

// Returns null on the free-text tab, which has no list; callers must check for that or rule the
// tab out first.
QListWidget *TMethodPlanEventResponsibles::currentList() const
{
    switch (pcSelect->currentIndex()) {
    case 0:
        return clbDivisions;
    case 1:
        return clbPositions;
    case 2:
        return clbPeoples;
    default:
        return nullptr;
    }
}

void TMethodPlanEventResponsibles::bCheckAllClick()
{
    if (QListWidget *l = currentList())
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(Qt::Checked);
}

void TMethodPlanEventResponsibles::bUncheckAllClick()
{
    if (QListWidget *l = currentList())
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(Qt::Unchecked);
}

void TMethodPlanEventResponsibles::bAddClick()
{
    const QList<PVirtualNode> selected = vtMonths->GetSelectedNodes();
    if (selected.isEmpty()) {
        program_messages::Information(QStringLiteral("Выделите период"));
        return;
    }
    const int page = pcSelect->currentIndex();
    for (PVirtualNode month : selected) {
        // Only periods can receive entries, so selected entries are passed over.
        if (month->parent())
            continue;
        const TMonthItem *m = MonthItem(month);
        TMonthItem entry;
        entry.year = m->year;
        entry.month = m->month;
        if (page == 3) {
            // Free text is cut to 255 characters and added without a duplicate check; the entry
            // keeps its default id.
            entry.title = mFree->toPlainText().left(255);
            entry.type = 4;
            AddMonthNode(vtMonths, month, entry);
        } else {
            // A unit, a position and a person may share a key: the pair decides.
            QSet<QPair<int, int>> held;
            for (int c = 0; c < month->childCount(); ++c)
                held.insert({MonthItem(month->child(c))->type, MonthItem(month->child(c))->id});
            QListWidget *list = currentList();
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem *item = list->item(i);
                const int key = item->data(Qt::UserRole).toInt();
                if (item->checkState() != Qt::Checked || held.contains({page + 1, key}))
                    continue;
                // Trimming removes the three spaces that LoadDivisions puts before cathedra names.
                entry.title = item->text().trimmed();
                entry.type = page + 1;
                entry.id = key;
                AddMonthNode(vtMonths, month, entry);
                // Recording the new pair also catches a key that occurs twice in the list, such as
                // a person with two staff rows; only the first ticked line is added.
                held.insert({page + 1, key});
            }
        }
        month->setExpanded(true);
    }
}

void TMethodPlanEventResponsibles::bDeleteClick()
{
    const QList<PVirtualNode> selected = vtMonths->GetSelectedNodes();
    if (selected.isEmpty()) {
        program_messages::Information(QStringLiteral("Выделите для удаления"));
        return;
    }
    // If the first node is a period, this is null and the loop below refuses on that node.
    QTreeWidgetItem *month = selected.first()->parent();
    // The whole selection is checked before anything is removed, so a refusal leaves the tree
    // unchanged.
    for (PVirtualNode n : selected)
        if (!n->parent() || n->parent() != month) {
            program_messages::Information(QStringLiteral("Удалять можно только позиции в пределах одного периода"));
            return;
        }
    // By now the nodes are all siblings, so deleting one cannot destroy another that is still in
    // the list.
    for (PVirtualNode n : selected)
        vtMonths->DeleteNode(n);
}

void TMethodPlanEventResponsibles::bCancelClick()
{
    SetModalResult(mrCancel);
}
