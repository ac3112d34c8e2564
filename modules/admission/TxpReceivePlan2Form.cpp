/*
 * Shows admission plans as a tree of year, level and plan, and opens the editor for adding or
 * changing one. A single sorted query feeds LoadPlans, which turns each change of year or level
 * into a parent row and sums the places into it. Every row has a TPlan2TreeNode held by m_nodes,
 * whose kind (0 year, 1 level, 2 plan) decides the cells filled, the row colour and whether Edit
 * is enabled. Adding and editing both pass through openEditor, which rebuilds the tree afterwards,
 * so node pointers must not be kept across it.
 */
#include "TxpReceivePlan2Form.h"
#include "WindowRun.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "ReceivePlanTree.h"
#include "TxpReceivePlan2EditForm.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// In hex these are 0x808080 and 0xC0C0C0: equal bytes, so greys whatever the channel order, darker
// for years than for levels.
constexpr TColor ReceivePlan2YearColor = 8421504;
constexpr TColor ReceivePlan2LevelColor = 12632256;
constexpr TColor ReceivePlan2PlanColor = 0xFFFFFF;
} // namespace

TxpReceivePlan2Form::TxpReceivePlan2Form(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{}), m_nodes(std::make_unique<receive_plan::TNodeStore<TPlan2TreeNode>>())
{
    // The widgets must exist before FinishCreate runs, which is why the base is constructed with
    // TDeferredCreate.
    buildUi();
    FinishCreate();
}

TxpReceivePlan2Form::~TxpReceivePlan2Form()
{
    // Runs in the destructor body because m_nodes is still alive here; the members are destroyed
    // straight after it.
    clearTree();
}

void TxpReceivePlan2Form::buildUi()
{
    setObjectName(QStringLiteral("xpReceivePlan2Form"));
    setWindowTitle(QStringLiteral("Планирование приёма"));
    AccessGroup = QStringLiteral("Режимы");
    resize(1100, 600);
    m_yearStyle = std::make_unique<TcxStyle>();
    m_yearStyle->setColor(ReceivePlan2YearColor);
    m_levelStyle = std::make_unique<TcxStyle>();
    m_levelStyle->setColor(ReceivePlan2LevelColor);
    m_planStyle = std::make_unique<TcxStyle>();
    m_planStyle->setColor(ReceivePlan2PlanColor);

    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(4, 4, 4, 4);
    PlanGrid = new TcxTreeList(ClientArea());
    PlanGrid->setObjectName(QStringLiteral("PlanGrid"));
    TcxTreeListBand *band = PlanGrid->Bands().Add();
    auto column = [&](const char *name, const QString &caption, const char *type, int width) {
        return receive_plan::AddColumn(PlanGrid, band, name, caption, type, width);
    };
    colDirection = column("colDirection", QStringLiteral("Направление подготовки"), "String", 300);
    colMilProf = column("colMilProf", QStringLiteral("Военная специальность"), "String", 220);
    colPeriod = column("colPeriod", QStringLiteral("Период приема"), "String", 160);
    colEduForm = column("colEduForm", QStringLiteral("Форма обучения"), "String", 100);
    colFunde = column("colFunde", QStringLiteral("Основа обучения"), "String", 110);
    colTotal = column("colTotal", QStringLiteral("Общее количество мест"), "Integer", 100);
    colQuota = column("colQuota", QStringLiteral("Количество квотных мест"), "Integer", 100);
    // The grid receives raw pointers to styles that the form owns, so the form must keep them as
    // long as the grid can paint. A row without data is drawn as a plan.
    PlanGrid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style) {
            const TPlan2TreeNode *d = NodeData(Node);
            Style = !d || d->kind == 2 ? m_planStyle.get() : d->kind == 1 ? m_levelStyle.get() : m_yearStyle.get();
        });
    // The handler uses EditButton and DeleteButton, which are created further down, so no row may
    // gain focus before buildUi ends.
    PlanGrid->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) {
        Guard(QStringLiteral("PlanGridFocusChanged"), [this] { PlanGridFocusChanged(); });
    });
    PlanGrid->loaded();
    root->addWidget(PlanGrid, 1);

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom);
    auto button = [&](const char *name, const QString &caption) {
        return receive_plan::AddButton(this, bottom, name, caption);
    };
    AddButton = button("AddButton", QStringLiteral("Добавить"));
    EditButton = button("EditButton", QStringLiteral("Изменить"));
    // Enabled on plan rows; deleting plans from this list is not offered.
    DeleteButton = button("DeleteButton", QStringLiteral("Удалить"));
    bottom->addStretch(1);
    CloseButton = button("CloseButton", QStringLiteral("Закрыть"));
    CloseButton->setProperty("cancel", true);
    connect(AddButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("AddButtonClick"), [this] { AddButtonClick(); }); });
    connect(EditButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("EditButtonClick"), [this] { EditButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CloseButtonClick"), [this] { CloseButtonClick(); }); });
}

QString TxpReceivePlan2Form::GetAccessSection() const
{
    // Spelled with е where the window title has ё, so the two strings are not interchangeable.
    return QStringLiteral("Планирование приема");
}

void TxpReceivePlan2Form::SetAccess()
{
    TxpForm::SetAccess();
    // ReadOnly is only ever raised here; a value already set by the base call is kept.
    if (receive_plan::ReadOnlyByAccess(*this))
        ReadOnly = true;
}

void TxpReceivePlan2Form::FormShow()
{
    TxpForm::FormShow();
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton})
        b->setEnabled(!ReadOnly);
    LoadPlans();
}

// The result can be null, and the focus, edit and style handlers test for it. showNode and
// LoadPlans do not, because their nodes come from appendNode, which always attaches data.
TPlan2TreeNode *TxpReceivePlan2Form::NodeData(const TcxTreeListNode *Node)
{
    return receive_plan::TNodeStore<TPlan2TreeNode>::Data(Node);
}

void TxpReceivePlan2Form::clearTree()
{
    m_nodes->Clear(PlanGrid);
}

// Takes over Data and draws the row at once, so kind and the other fields must be filled in before
// the call.
TcxTreeListNode *TxpReceivePlan2Form::appendNode(TcxTreeListNode *Parent, std::unique_ptr<TPlan2TreeNode> Data)
{
    TcxTreeListNode *node = m_nodes->Append(PlanGrid, Parent, std::move(Data));
    showNode(node);
    return node;
}

// The cells hold values set here, not a live view of the data, so call this again after changing a
// node. Year and level rows fill only the first column and the two counts.
void TxpReceivePlan2Form::showNode(TcxTreeListNode *Node)
{
    const TPlan2TreeNode *d = NodeData(Node);
    if (d->kind == 0) {
        Node->setValue(colDirection->GetItemIndex(), d->yearName);
    } else if (d->kind == 1) {
        Node->setValue(colDirection->GetItemIndex(), d->levelName);
    } else {
        Node->setValue(colDirection->GetItemIndex(), d->program_name);
        Node->setValue(colMilProf->GetItemIndex(), d->mpName);
        Node->setValue(colPeriod->GetItemIndex(), receive_plan::PeriodText(d->periodStart, d->periodEnd));
        Node->setValue(colEduForm->GetItemIndex(), d->eduForm);
        Node->setValue(colFunde->GetItemIndex(), d->fundeName);
    }
    Node->setValue(colTotal->GetItemIndex(), d->total);
    Node->setValue(colQuota->GetItemIndex(), d->quota);
}

void TxpReceivePlan2Form::LoadPlans()
{
    // Grouping relies on this order. The ids follow the date and the name so that two years with
    // the same start, or two levels with the same name, do not interleave. The profession and
    // funding joins are outer, and the razdel_code test sits in the join condition, so plans
    // lacking either still appear.
    const auto q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "SELECT rp.planid, rp.date_start, rp.date_finish, mp.mpid, mp.name AS mp_name, ed.edu_direct_id, ed.program_name, "
        "ed.\"EduForm\" AS edu_form, rp.edu_funde_id, sc.name AS funde_name, rp.amount, rp.amount_quota, ps.ps_id, "
        "ps.name AS level_name, sy.syid, sy.name AS year_name "
        "FROM receiveplan rp JOIN edu_direction ed ON ed.edu_direct_id = rp.edudirection "
        "JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
        "JOIN education_levels el ON el.ideducationlevel = ps.education_level "
        "JOIN studyyears sy ON sy.syid = rp.yearid JOIN school_year s ON s.xp_key = sy.school_year "
        "LEFT JOIN militaryprofession mp ON mp.mpid = rp.militaryprofession "
        "LEFT JOIN svo_codes sc ON sc.id = rp.edu_funde_id AND sc.razdel_code = '790002' "
        "WHERE ps.name ILIKE '%магистратура%' OR ps.name ILIKE '%бакалавр%' OR ps.name ILIKE '%адъюнкт%' "
        "OR ps.name ILIKE '%среднее профессиональное%' OR ps.name ILIKE '%специалит%' "
        "ORDER BY s.begdate, sy.syid, ps.name, ps.ps_id, ed.program_name, ed.edu_direct_id, mp.name, rp.date_start"));
    PlanGrid->BeginUpdate();
    try {
        clearTree();
        TcxTreeListNode *year = nullptr;
        TcxTreeListNode *level = nullptr;
        for (; !q->Eof(); q->Next()) {
            auto d = std::make_unique<TPlan2TreeNode>();
            d->kind = 2;
            d->planid = q->FieldByName(u"planid")->AsInteger();
            d->periodStart = q->FieldByName(u"date_start")->AsDateTime();
            d->periodEnd = q->FieldByName(u"date_finish")->AsDateTime();
            d->mpid = q->FieldByName(u"mpid")->AsInteger();
            d->mpName = q->FieldByName(u"mp_name")->AsString();
            d->edu_direct_id = q->FieldByName(u"edu_direct_id")->AsInteger();
            d->program_name = q->FieldByName(u"program_name")->AsString();
            d->eduForm = q->FieldByName(u"edu_form")->AsString();
            d->edu_funde_id = q->FieldByName(u"edu_funde_id")->AsInteger();
            d->fundeName = q->FieldByName(u"funde_name")->AsString();
            d->total = q->FieldByName(u"amount")->AsInteger();
            d->quota = q->FieldByName(u"amount_quota")->AsInteger();
            d->ps_id = q->FieldByName(u"ps_id")->AsInteger();
            d->levelName = q->FieldByName(u"level_name")->AsString();
            d->yearid = q->FieldByName(u"syid")->AsInteger();
            d->yearName = q->FieldByName(u"year_name")->AsString();
            bool newYear = false;
            if (!year || NodeData(year)->yearid != d->yearid) {
                // The copy brings along every field of the first plan, planid included, so tell
                // row types apart by kind and not by planid.
                auto y = std::make_unique<TPlan2TreeNode>(*d);
                y->kind = 0;
                y->total = y->quota = 0;
                year = appendNode(nullptr, std::move(y));
                newYear = true;
            }
            // A new year forces a new level even when ps_id is unchanged. If one year ends with
            // level 5 and the next begins with level 5, comparing ids alone would hang the plan
            // under the earlier year.
            if (!level || newYear || NodeData(level)->ps_id != d->ps_id) {
                auto l = std::make_unique<TPlan2TreeNode>(*d);
                l->kind = 1;
                l->total = l->quota = 0;
                level = appendNode(year, std::move(l));
            }
            // Parents grow plan by plan: with amounts 20 and 15 in one level, its total goes 0,
            // 20, 35. This has to come before the append below, which moves d away and leaves it
            // null.
            for (TcxTreeListNode *n : {year, level}) {
                NodeData(n)->total += d->total;
                NodeData(n)->quota += d->quota;
                showNode(n);
            }
            appendNode(level, std::move(d));
        }
        PlanGrid->FullExpand();
    } catch (...) {
        // Closes the BeginUpdate on the failure path too, before the error goes on to the caller.
        PlanGrid->EndUpdate();
        throw;
    }
    PlanGrid->EndUpdate();
    // Sets the buttons for the rebuilt tree without relying on a focus event; with no plan row
    // focused both end up disabled.
    PlanGridFocusChanged();
}

void TxpReceivePlan2Form::PlanGridFocusChanged()
{
    const TPlan2TreeNode *d = NodeData(PlanGrid->GetFocusedNode());
    const bool plan = d && d->kind == 2;
    EditButton->setEnabled(plan);
    DeleteButton->setEnabled(plan);
}

// Key 0 opens a new plan, any other value the plan with that planid. The inner block destroys the
// editor before the reload, which happens whether or not anything was saved or the editor could be
// shown. RunEditor, when set, replaces the normal display.
void TxpReceivePlan2Form::openEditor(qint32 Key)
{
    {
        TxpReceivePlan2EditForm editor(this);
        editor.ID = QVariant(Key);
        if (RunEditor) {
            RunEditor(editor);
        } else if (editor.ShowIfUnlocked()) {
            // The editor is a local object, so this call has to last until its window is closed.
            xp::runWhileShown(&editor);
        }
    }
    LoadPlans();
}

void TxpReceivePlan2Form::AddButtonClick()
{
    openEditor(0);
}

void TxpReceivePlan2Form::EditButtonClick()
{
    const TPlan2TreeNode *d = NodeData(PlanGrid->GetFocusedNode());
    if (d && d->planid > 0)
        openEditor(d->planid);
}

void TxpReceivePlan2Form::CloseButtonClick()
{
    close();
}
