#pragma once

#include "perstabeditframeunit.h"

class TqdmQuery;

// A person's physical-fitness results, newest first; each is written by the
// result form at once, so the frame only shows and refreshes rows.
class TSportEditFrame : public TPersonalEditFrame
{
    Q_OBJECT
public:
    explicit TSportEditFrame(QWidget *Owner = nullptr);
    ~TSportEditFrame() override;

    TcxTreeList *SportResultGrid = nullptr;
    TcxTreeListColumn *SportTestIDColumn = nullptr;
    TcxTreeListColumn *SportTestDateColumn = nullptr;
    TcxTreeListColumn *SportTestNameColumn = nullptr;
    TcxTreeListColumn *SportTestEx1NumColumn = nullptr;
    TcxTreeListColumn *SportTestEx2NumColumn = nullptr;
    TcxTreeListColumn *SportTestEx3NumColumn = nullptr;
    TcxTreeListColumn *SportTestEx1ResColumn = nullptr;
    TcxTreeListColumn *SportTestEx2ResColumn = nullptr;
    TcxTreeListColumn *SportTestEx3ResColumn = nullptr;
    TcxTreeListColumn *SportTestEx1BallColumn = nullptr;
    TcxTreeListColumn *SportTestEx2BallColumn = nullptr;
    TcxTreeListColumn *SportTestEx3BallColumn = nullptr;
    TcxTreeListColumn *SportTestGradeColumn = nullptr;
    TcxTreeListColumn *SportTestTheoryColumn = nullptr;
    TcxTreeListColumn *SportTestLevelColumn = nullptr;
    TcxTreeListColumn *SportTestMethodColumn = nullptr;
    TcxTreeListColumn *SportTestTotalColumn = nullptr;
    TcxTreeListColumn *SportTestSummaryColumn = nullptr;
    TcxTreeListColumn *SportTestTesterColumn = nullptr;
    TcxTreeListColumn *SportTestGroupColumn = nullptr;

    // The node the last AppendRow or ChangeRow added or edited, and its key.
    TcxTreeListNode *EditedNode = nullptr;
    qint32 EditedId = 0;

    void Load() override;
    bool AppendRow() override;
    bool ChangeRow() override;
    bool RemoveRow() override;
    void RefreshView() override;
    void RefreshEditedRow() override;

    void SportResultGridLoaded();

    // The frame's result query with Condition (its WHERE and ORDER BY).
    static QString ResultSql(const QString &Condition);

private:
    void buildGrid();
    void fillNode(TcxTreeListNode *Node, TqdmQuery &Row);
};
