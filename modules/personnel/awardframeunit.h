#pragma once

#include "perstabframeunit.h"

#include <QString>
#include <QVariant>

class TStringList;
class TxpTreeList;

// A person's awards: classifier awards (sections 55, 66, 67) or awards typed
// by hand, with the awarding document, the kind and the reason. Edited in
// the grid; the award itself is picked in the award chooser.
class TPersonalAwardsFrame : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TPersonalAwardsFrame(QWidget *Owner = nullptr);
    ~TPersonalAwardsFrame() override;

    // --- components
    TxpTreeList *AwardsGrid = nullptr;
    TcxTreeListColumn *AwardsGridColumnIdOkin = nullptr;
    TcxTreeListColumn *AwardsGridColumnCode = nullptr;
    TcxTreeListColumn *AwardsNameColumn = nullptr;
    TcxTreeListColumn *AwardsDocNameColumn = nullptr;
    TcxTreeListColumn *AwardsDocNumColumn = nullptr;
    TcxTreeListColumn *AwardsDocDateColumn = nullptr;
    TcxTreeListColumn *AwardsGridColumnActingMO = nullptr;
    TcxTreeListColumn *AwardsGridColumnKind = nullptr;
    TcxTreeListColumn *AwardsGridColumnDirection = nullptr;
    TcxTreeListColumn *AwardsReasonColumn = nullptr;

    // --- frame operations
    void Load() override;
    void Save(qint32 PersonKey) override;
    bool AppendRow() override;
    bool RemoveRow() override;
    void RefreshView() override;
    bool ValidateRow(TcxTreeListNode *Node, TcxTreeListColumn *&Column, QString &Message) override;
    bool Validate() override;

    // Runs the chooser on the focused node; True when the user chose.
    bool ChooseAward(const QVariant &InitialKey, bool EditMode);
    // The id of the first kind (list order) whose name occurs in the award
    // name, letter case ignored; 0 when none does.
    static qint64 FindKindId(const QString &AwardName, const TStringList &Kinds);
    // The direction text of a classifier section code; empty for others.
    static QString DirectionOfSection(const QString &SectionCode);
    // The direction text of a chooser list index.
    static QString DirectionOfListIndex(int Index);

    // --- handlers
    void AwardsGridLoaded();
    void AwardsGridEdited();
    void AwardsGridDblClick();

    // The text of the document date cell as the user sees it.
    QString DocDateText(TcxTreeListNode *Node) const;

private:
    void buildGrid();
};
