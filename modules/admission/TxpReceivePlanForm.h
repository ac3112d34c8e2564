#pragma once

#include "xpFormUnit.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class TAdvGlowButton;
class TcxStyle;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
namespace receive_plan {
template <class TData>
class TNodeStore;
}

// One node of the plan-set tree: a year (kind 0) or a plan set of one level
// (kind 1) with its period and sums.
struct TPlanTreeNode
{
    qint32 id = 0;
    qint32 kind = 0;
    QString text;
    QDateTime periodStart;
    QDateTime periodEnd;
    qint32 total = 0;
    qint32 female = 0;
    qint32 foreign = 0;
};

// The admission years with the plan sets of each year and their totals.
class TxpReceivePlanForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpReceivePlanForm(QObject *Owner = nullptr);
    ~TxpReceivePlanForm() override;

    TcxTreeList *PlanGrid1 = nullptr;
    TcxTreeListColumn *colName = nullptr;
    TcxTreeListColumn *colPeriod = nullptr;
    TcxTreeListColumn *colTotal = nullptr;
    TcxTreeListColumn *colFemale = nullptr;
    TcxTreeListColumn *colForeign = nullptr;
    TAdvGlowButton *AddButton = nullptr;
    TAdvGlowButton *EditButton = nullptr;
    TAdvGlowButton *DeleteButton = nullptr;
    TAdvGlowButton *CloneButton = nullptr;
    TAdvGlowButton *CloseButton = nullptr;

    QString GetAccessSection() const override;
    void SetAccess() override;
    void FormShow() override;

    void LoadPlans();
    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void CloseButtonClick();

    static TPlanTreeNode *NodeData(const TcxTreeListNode *Node);
    // The year the editor of a new set opens with: that of the focused level
    // node, else the first year whose school year begins after now, else 0.
    qint32 YearForNewSet();
    // The statements that delete the plans of one set with their pass grades.
    static QStringList DeleteSetSQL(qint32 Year, qint32 Level, const QDateTime &Start, const QDateTime &End);

    // Tests replace the modal show of the editor; the default shows it.
    using TEditorRunner = std::function<void(class TxpReceivePlanEditForm &Editor)>;
    TEditorRunner RunEditor;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildUi();
    void clearTree();
    TcxTreeListNode *appendNode(TcxTreeListNode *Parent, std::unique_ptr<TPlanTreeNode> Data);
    void showNode(TcxTreeListNode *Node);
    void openEditor(const QVariant &Year, const QVariant &Start, const QVariant &End, const QVariant &Level, bool New);

    std::unique_ptr<receive_plan::TNodeStore<TPlanTreeNode>> m_nodes;
    std::unique_ptr<TcxStyle> m_yearStyle;
    std::unique_ptr<TcxStyle> m_whiteStyle;
};
