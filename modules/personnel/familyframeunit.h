#pragma once

#include "perstabeditframeunit.h"

class TcxTreeList;

// A person's family members. Each member is stored by the member form at
// once under the frame's person key; the frame lists and refreshes them,
// and copies them to another person on Save.
class TFamilyFrame : public TPersonalEditFrame
{
    Q_OBJECT
public:
    explicit TFamilyFrame(QWidget *Owner = nullptr);
    ~TFamilyFrame() override;

    // --- components
    TcxTreeList *PeopleGrid = nullptr;
    TcxTreeListColumn *IDPFFamilyColumn = nullptr;
    TcxTreeListColumn *FamilyNameColumn = nullptr;
    TcxTreeListColumn *FirstNameColumn = nullptr;
    TcxTreeListColumn *PatronymicColumn = nullptr;
    TcxTreeListColumn *BirthYearColumn = nullptr;
    TcxTreeListColumn *RankColumn = nullptr;
    TcxTreeListColumn *BranchColumn = nullptr;
    TcxTreeListColumn *RelationshipColumn = nullptr;

    // --- state
    TcxTreeListNode *EditedNode = nullptr;
    qint32 EditedId = 0;

    // --- frame operations
    void Load() override;
    bool AppendRow() override;
    bool ChangeRow() override;
    bool RemoveRow() override;
    void RefreshView() override;
    void RefreshEditedRow() override;
    void Save(qint32 PersonKey) override;

    // --- handlers
    void PeopleGridLoaded();
    void PeopleGridEdited();

private:
    void buildGrid();
    // The member form of the registry for Key; shown modally, True when saved.
    bool RunMemberForm(qint32 Key, qint32 *SavedKey);
};
