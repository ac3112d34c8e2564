/*
 * Declares a form that shows admission plans as a tree of years, levels and plans. The tree's data
 * lives in TPlan2TreeNode records: appendNode takes each one over together with the parent node it
 * goes under, m_nodes is the store for that type, and NodeData leads from a tree node back to its
 * record. Record editing goes through openEditor, with RunEditor as the replaceable step.
 */
#pragma once

#include "xpFormUnit.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TAdvGlowButton;
class TcxStyle;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpReceivePlan2EditForm;
namespace receive_plan {
template <class TData>
class TNodeStore;
}

// One node of the campaign tree: a year (kind 0), a level (1) or a plan (2).
struct TPlan2TreeNode
{
    quint8 kind = 0;
    qint32 planid = 0;
    QDateTime periodStart;
    QDateTime periodEnd;
    qint32 mpid = 0;
    QString mpName;
    qint32 edu_direct_id = 0;
    QString program_name;
    QString eduForm;
    qint32 edu_funde_id = 0;
    QString fundeName;
    qint32 total = 0;
    qint32 quota = 0;
    qint32 ps_id = 0;
    QString levelName;
    qint32 yearid = 0;
    QString yearName;
};

// The campaign plans by admission year and level, one record form per plan.
class TxpReceivePlan2Form : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpReceivePlan2Form(QObject *Owner = nullptr);
    // Has to be defined where TcxStyle and TNodeStore are complete types, because the unique_ptr
    // members below cannot destroy types that are only forward declared here.
    ~TxpReceivePlan2Form() override;

    TcxTreeList *PlanGrid = nullptr;
    TcxTreeListColumn *colDirection = nullptr;
    TcxTreeListColumn *colMilProf = nullptr;
    TcxTreeListColumn *colPeriod = nullptr;
    TcxTreeListColumn *colEduForm = nullptr;
    TcxTreeListColumn *colFunde = nullptr;
    TcxTreeListColumn *colTotal = nullptr;
    TcxTreeListColumn *colQuota = nullptr;
    TAdvGlowButton *AddButton = nullptr;
    TAdvGlowButton *EditButton = nullptr;
    TAdvGlowButton *DeleteButton = nullptr;
    TAdvGlowButton *CloseButton = nullptr;

    QString GetAccessSection() const override;
    void SetAccess() override;
    void FormShow() override;

    void LoadPlans();
    void PlanGridFocusChanged();
    void AddButtonClick();
    void EditButtonClick();
    void CloseButtonClick();

    static TPlan2TreeNode *NodeData(const TcxTreeListNode *Node);

    // Tests replace the show of the record form and the wait for its close.
    using TEditorRunner = std::function<void(TxpReceivePlan2EditForm &Editor)>;
    // Empty by default. Calling an empty std::function throws, so test it before the call.
    TEditorRunner RunEditor;

private:
    void buildUi();
    void clearTree();
    // Data is moved in, so the caller's pointer is null afterwards; fill the record before the
    // call.
    TcxTreeListNode *appendNode(TcxTreeListNode *Parent, std::unique_ptr<TPlan2TreeNode> Data);
    void showNode(TcxTreeListNode *Node);
    void openEditor(qint32 Key);

    std::unique_ptr<receive_plan::TNodeStore<TPlan2TreeNode>> m_nodes;
    std::unique_ptr<TcxStyle> m_yearStyle;
    std::unique_ptr<TcxStyle> m_levelStyle;
    std::unique_ptr<TcxStyle> m_planStyle;
};
