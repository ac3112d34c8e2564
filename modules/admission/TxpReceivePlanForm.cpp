/*
 * Keeps a two-level tree of admission years and their plan sets, and opens or deletes the set
 * under the focus. LoadPlans turns one grouped query into TPlanTreeNode records held through
 * m_nodes, and showNode copies each record into the grid cells. A level node knows its own level
 * and period but not its year, so the handlers take the year from its parent node. Adding and
 * editing go through openEditor, which rebuilds the tree afterwards; deleting runs the statements
 * of DeleteSetSQL as one batch.
 */
#include "TxpReceivePlanForm.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "ReceivePlanTree.h"
#include "TxpReceivePlanEditForm.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr TColor ReceivePlanYearColor = 12763070;
constexpr TColor ReceivePlanWhite = 0xFFFFFF;
} // namespace

// The base is built with TDeferredCreate so that buildUi can first create the widgets and set
// AccessGroup; FinishCreate comes after it and finds them in place.
TxpReceivePlanForm::TxpReceivePlanForm(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{}), m_nodes(std::make_unique<receive_plan::TNodeStore<TPlanTreeNode>>())
{
    buildUi();
    FinishCreate();
}

// Empties the tree while both the grid and m_nodes still exist: members are destroyed after this
// body, and child widgets later still, in the QObject base. After an accepted close the tree is
// already empty and this is a second clearing.
TxpReceivePlanForm::~TxpReceivePlanForm()
{
    clearTree();
}

void TxpReceivePlanForm::buildUi()
{
    setObjectName(QStringLiteral("xpReceivePlanForm"));
    setWindowTitle(QStringLiteral("Планирование приема"));
    AccessGroup = QStringLiteral("Режимы");
    resize(900, 560);
    // The form owns both styles because the style callback below hands the grid bare pointers to
    // them.
    m_yearStyle = std::make_unique<TcxStyle>();
    m_yearStyle->setColor(ReceivePlanYearColor);
    m_whiteStyle = std::make_unique<TcxStyle>();
    m_whiteStyle->setColor(ReceivePlanWhite);

    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(4, 4, 4, 4);
    PlanGrid1 = new TcxTreeList(ClientArea());
    PlanGrid1->setObjectName(QStringLiteral("PlanGrid1"));
    TcxTreeListBand *band = PlanGrid1->Bands().Add();
    auto column = [&](const char *name, const QString &caption, const char *type, int width) {
        return receive_plan::AddColumn(PlanGrid1, band, name, caption, type, width);
    };
    colName = column("colName", QStringLiteral("Год набора/уровень образования"), "String", 320);
    colPeriod = column("colPeriod", QStringLiteral("Период приема"), "String", 160);
    colTotal = column("colTotal", QStringLiteral("План набора, чел"), "Integer", 110);
    colFemale = column("colFemale", QStringLiteral("В т.ч. граждан женского пола"), "Integer", 150);
    colForeign = column("colForeign", QStringLiteral("В т.ч. иностранных граждан"), "Integer", 150);
    // Chosen per row from the node's data: kind 0 gets the year colour, while a level node, or a
    // node without data, gets white.
    PlanGrid1->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style) {
            const TPlanTreeNode *data = NodeData(Node);
            Style = data && data->kind == 0 ? m_yearStyle.get() : m_whiteStyle.get();
        });
    PlanGrid1->loaded();
    root->addWidget(PlanGrid1, 1);

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom);
    // Builds a bottom-row button and, if there is a handler, runs it through Guard under a name
    // such as AddButtonClick. The connection keeps only the pointer in name, so pass a string
    // literal. A null handler leaves the button unconnected.
    auto button = [&](const char *name, const QString &caption, void (TxpReceivePlanForm::*handler)()) {
        TAdvGlowButton *b = receive_plan::AddButton(this, bottom, name, caption);
        if (handler)
            connect(b, &QPushButton::clicked, this, [this, name, handler] {
                Guard(QString::fromLatin1(name) + QStringLiteral("Click"), [this, handler] { (this->*handler)(); });
            });
        return b;
    };
    AddButton = button("AddButton", QStringLiteral("Добавить"), &TxpReceivePlanForm::AddButtonClick);
    EditButton = button("EditButton", QStringLiteral("Изменить"), &TxpReceivePlanForm::EditButtonClick);
    DeleteButton = button("DeleteButton", QStringLiteral("Удалить"), &TxpReceivePlanForm::DeleteButtonClick);
    // Kept hidden: plan sets are not copied.
    CloneButton = button("CloneButton", QStringLiteral("Копировать"), nullptr);
    CloneButton->hide();
    bottom->addStretch(1);
    CloseButton = button("CloseButton", QStringLiteral("Закрыть"), &TxpReceivePlanForm::CloseButtonClick);
    CloseButton->setProperty("cancel", true);
}

QString TxpReceivePlanForm::GetAccessSection() const
{
    return QStringLiteral("Планирование приема");
}

// Can only switch ReadOnly on. When the access is not read-only, the value left by the base stays
// as it is.
void TxpReceivePlanForm::SetAccess()
{
    TxpForm::SetAccess();
    if (receive_plan::ReadOnlyByAccess(*this))
        ReadOnly = true;
}

// Carries ReadOnly over to the editing buttons, so it must be settled by the time the base call
// returns; CloseButton stays out of the list and usable. The load here also refills a tree that
// closeEvent has emptied.
void TxpReceivePlanForm::FormShow()
{
    TxpForm::FormShow();
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CloneButton})
        b->setEnabled(!ReadOnly);
    LoadPlans();
}

TPlanTreeNode *TxpReceivePlanForm::NodeData(const TcxTreeListNode *Node)
{
    return receive_plan::TNodeStore<TPlanTreeNode>::Data(Node);
}

void TxpReceivePlanForm::clearTree()
{
    m_nodes->Clear(PlanGrid1);
}

TcxTreeListNode *TxpReceivePlanForm::appendNode(TcxTreeListNode *Parent, std::unique_ptr<TPlanTreeNode> Data)
{
    TcxTreeListNode *node = m_nodes->Append(PlanGrid1, Parent, std::move(Data));
    showNode(node);
    return node;
}

// The cells hold copies of the values, so a change to a node's record shows only after another
// call to this method.
void TxpReceivePlanForm::showNode(TcxTreeListNode *Node)
{
    const TPlanTreeNode *d = NodeData(Node);
    Node->setValue(colName->GetItemIndex(), d->text);
    Node->setValue(colPeriod->GetItemIndex(), receive_plan::PeriodText(d->periodStart, d->periodEnd));
    Node->setValue(colTotal->GetItemIndex(), d->total);
    Node->setValue(colFemale->GetItemIndex(), d->female);
    Node->setValue(colForeign->GetItemIndex(), d->foreign);
}

// Makes one level node per query row, which is one combination of year, level and period; a level
// with two periods in a year therefore appears twice. The joins are inner, so plans without a
// matching direction, level or year are not listed. An exception from the query itself leaves the
// old tree on screen, since clearing starts later.
void TxpReceivePlanForm::LoadPlans()
{
    const auto q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "SELECT ps.name AS prep_level, sy.name AS year_name, rp.yearid, ps.ps_id, rp.date_start, rp.date_finish, "
        "SUM(rp.amount) AS total, SUM(rp.amount_female) AS female, SUM(rp.amount_foreign) AS foreign "
        "FROM receiveplan rp JOIN edu_direction ed ON ed.edu_direct_id = rp.edudirection "
        "JOIN preparation_structure ps ON ps.ps_id = ed.program_level JOIN studyyears sy ON sy.syid = rp.yearid "
        "JOIN school_year s ON s.xp_key = sy.school_year "
        "GROUP BY s.BegDate, ps.name, rp.date_start, rp.date_finish, sy.syid, sy.name, ps.ps_id, rp.yearid "
        "ORDER BY s.BegDate, sy.syid, rp.date_start, rp.date_finish, ps.name"));
    // Each BeginUpdate needs its EndUpdate, hence the catch that ends the update and passes the
    // exception on.
    PlanGrid1->BeginUpdate();
    try {
        clearTree();
        TcxTreeListNode *year = nullptr;
        for (; !q->Eof(); q->Next()) {
            const qint32 yearId = q->FieldByName(u"yearid")->AsInteger();
            auto sums = [&](TPlanTreeNode &n) {
                n.total = q->FieldByName(u"total")->AsInteger();
                n.female = q->FieldByName(u"female")->AsInteger();
                n.foreign = q->FieldByName(u"foreign")->AsInteger();
            };
            // A year node is started when the year id differs from that of the previous row, which
            // works only because the query sorts by school year start and syid. Rows with years 3,
            // 3, 4 give two year nodes, the first with two children; unsorted rows would repeat a
            // year. The new node takes the period of its first row, and its sums start at 0.
            if (!year || NodeData(year)->id != yearId) {
                auto y = std::make_unique<TPlanTreeNode>();
                y->id = yearId;
                y->kind = 0;
                y->text = q->FieldByName(u"year_name")->AsString();
                y->periodStart = q->FieldByName(u"date_start")->AsDateTime();
                y->periodEnd = q->FieldByName(u"date_finish")->AsDateTime();
                year = appendNode(nullptr, std::move(y));
            }
            auto l = std::make_unique<TPlanTreeNode>();
            l->id = q->FieldByName(u"ps_id")->AsInteger();
            l->kind = 1;
            l->text = q->FieldByName(u"prep_level")->AsString();
            l->periodStart = q->FieldByName(u"date_start")->AsDateTime();
            l->periodEnd = q->FieldByName(u"date_finish")->AsDateTime();
            sums(*l);
            // Adds the set to its year: sets of 30 and 20 places bring the year total to 50. This
            // has to precede the move below, which leaves l null, and the year is shown again
            // because its cells were written before the sums grew.
            TPlanTreeNode *y = NodeData(year);
            y->total += l->total;
            y->female += l->female;
            y->foreign += l->foreign;
            appendNode(year, std::move(l));
            showNode(year);
        }
        PlanGrid1->FullExpand();
    } catch (...) {
        PlanGrid1->EndUpdate();
        throw;
    }
    PlanGrid1->EndUpdate();
}

// A focused year node does not count here: with kind 0 it falls through to the query, just as no
// focus does.
qint32 TxpReceivePlanForm::YearForNewSet()
{
    TcxTreeListNode *focused = PlanGrid1->GetFocusedNode();
    if (const TPlanTreeNode *d = NodeData(focused); d && d->kind == 1 && focused->Parent())
        return NodeData(focused->Parent())->id;
    return xp::sqlInt(QStringLiteral("SELECT sy.syid FROM studyyears sy JOIN school_year s ON sy.school_year=s.xp_key "
                                     "WHERE s.begDate>NOW() ORDER BY s.begdate  LIMIT 1"),
                      0);
}

// Reloads the tree whatever the outcome of the editor, so node and record pointers taken before
// the call are no longer valid after it. The inner block destroys the editor before the reload.
void TxpReceivePlanForm::openEditor(const QVariant &Year, const QVariant &Start, const QVariant &End,
                                    const QVariant &Level, bool New)
{
    {
        TxpReceivePlanEditForm editor(this);
        editor.InitPlanSet(Year, Start, End, Level, New);
        if (RunEditor)
            RunEditor(editor);
        else
            editor.exec();
    }
    LoadPlans();
}

// Only the year is known for a new set, so the period and level go in as invalid QVariants.
void TxpReceivePlanForm::AddButtonClick()
{
    openEditor(YearForNewSet(), QVariant(), QVariant(), QVariant(), true);
}

void TxpReceivePlanForm::EditButtonClick()
{
    TcxTreeListNode *focused = PlanGrid1->GetFocusedNode();
    const TPlanTreeNode *d = NodeData(focused);
    if (!d || d->kind != 1 || !focused->Parent())
        return;
    // The arguments are copied into QVariants before the call, so they survive the reload that
    // discards d.
    openEditor(NodeData(focused->Parent())->id, d->periodStart, d->periodEnd, d->id, false);
}

// A set is matched by exact year, level and both dates, with the time of day dropped. Military and
// civil plans are not told apart, so both go. The condition names the alias rp, and each statement
// using it must give receiveplan that alias. The placeholders are numbered, which lets %2 and %3
// stand before %1.
QStringList TxpReceivePlanForm::DeleteSetSQL(qint32 Year, qint32 Level, const QDateTime &Start, const QDateTime &End)
{
    const QString set = xp::format(QStringLiteral("rp.yearid=%0:d  AND rp.date_start=%2:s AND rp.date_finish=%3:s  AND "
                                                  "rp.edudirection IN (SELECT edu_direct_id FROM edu_direction WHERE "
                                                  "program_level=%1:d)"),
                                   {Year, Level, SqlDateLiteral(Start.date()), SqlDateLiteral(End.date())});
    // The pass grades hang on the plans by key only: they go first.
    const QString plans = QStringLiteral("(SELECT rp.planid FROM receiveplan rp WHERE ") + set + QStringLiteral(")");
    // The grade statements find their plans by a subquery on receiveplan; with the plans deleted
    // first it would return no keys.
    return {QStringLiteral("DELETE FROM receive_pass_grade WHERE planid IN ") + plans + QStringLiteral("; "),
            QStringLiteral("DELETE FROM receive_pass_grade_hs WHERE planid IN ") + plans + QStringLiteral("; "),
            QStringLiteral("DELETE FROM receiveplan rp WHERE  ") + set + QStringLiteral("; ")};
}

// A focused level node deletes one set and reloads the tree; a focused year node deletes the sets
// below it and removes their nodes by hand.
void TxpReceivePlanForm::DeleteButtonClick()
{
    TcxTreeListNode *focused = PlanGrid1->GetFocusedNode();
    const TPlanTreeNode *d = NodeData(focused);
    if (!d)
        return;
    if (d->kind == 1) {
        if (!ConfirmYesNo(QStringLiteral("Удалить запись?")))
            return;
        TxpTransaction::RunBatch(dataModule(), DeleteSetSQL(NodeData(focused->Parent())->id, d->id, d->periodStart, d->periodEnd));
        LoadPlans();
        return;
    }
    if (!ConfirmYesNo(QStringLiteral("Удалить все планы набора на год?")))
        return;
    QStringList statements;
    // Gathers three statements per child, so a year with four sets gives twelve. Only sets present
    // in the tree are covered, not ones stored since the last load.
    for (TcxTreeListNode *child = focused->GetLastChild(); child; child = child->GetPrevSibling()) {
        const TPlanTreeNode *c = NodeData(child);
        statements << DeleteSetSQL(d->id, c->id, c->periodStart, c->periodEnd);
    }
    // A year whose sets were just deleted keeps its node without children, and a further delete on
    // it ends here.
    if (statements.isEmpty())
        return;
    TxpTransaction::RunBatch(dataModule(), statements);
    PlanGrid1->BeginUpdate();
    while (focused->HasChildren())
        focused->GetLastChild()->Delete();
    PlanGrid1->EndUpdate();
}

void TxpReceivePlanForm::CloseButtonClick()
{
    close();
}

// The base decides first whether the form may close; a refused close keeps the tree as it was.
void TxpReceivePlanForm::closeEvent(QCloseEvent *e)
{
    TxpForm::closeEvent(e);
    if (e->isAccepted())
        clearTree();
}
