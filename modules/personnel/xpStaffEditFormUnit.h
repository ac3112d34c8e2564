#pragma once

// One staff list of the institution: its header (number, order, dates,
// status) and its structure, the units of the list with their posts.

#include "xpEditFormUnit.h"

#include <QString>

class QLabel;
class QTreeWidgetItem;
class TAdvGlowButton;
class TcxComboBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTextEdit;
class TVirtualStringTree;

// The record of a node of the structure tree: a unit, or a post of it.
struct TStaffStructNode
{
    bool IsUnit = false;
    qint32 DepId = 0;
    // 0 for a post not stored yet.
    qint32 SpId = 0;
    qint32 PosId = 0;
    QString Name;
    QString Code3, Code3_1, Code2, Code;
    QString Comment, CommentCode;
    qint32 RankId = 0;
    QString RankName;
    QString Vus;
    qint32 Quantity = 0;
    // "гражд." or "воен.".
    QString Type;
};

// An entry of the position list.
struct TStaffPositionEntry
{
    qint32 PId = 0;
    QString Name, Code3, Code3_1, Comment, CommentCode;
    qint32 Type = 0;
};

class TxpStaffEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpStaffEditForm(QObject *Owner = nullptr);
    ~TxpStaffEditForm() override;

    TcxDBTextEdit *edtStaffName = nullptr, *edtStaffName1 = nullptr, *edtOrder = nullptr;
    TcxRxDBDateEdit *edtDateCreate = nullptr, *edtDateStart = nullptr, *edtDateClose = nullptr;
    TcxComboBox *edtStatus = nullptr;
    TAdvGlowButton *ApplyButton = nullptr, *PrintButton = nullptr;
    TAdvGlowButton *btnStructUpdate = nullptr, *btnStaffLoad = nullptr;
    QWidget *StructButtonPanel = nullptr, *PositionButtonPanel = nullptr;
    TAdvGlowButton *IncButton = nullptr, *DecButton = nullptr, *DelButton = nullptr, *UpButton = nullptr,
                   *DownButton = nullptr, *EditButton = nullptr, *AddButton = nullptr;
    TcxTextEdit *edtStructSearch = nullptr, *edtPositionSearch = nullptr;
    TAdvGlowButton *AdvGlowButton2 = nullptr, *AdvGlowButton3 = nullptr, *AdvGlowButton4 = nullptr,
                   *AdvGlowButton5 = nullptr;
    TVirtualStringTree *StructTreeView = nullptr, *PositionTreeView = nullptr;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void edtStatusChange();
    void ApplyButtonClick();
    void PrintButtonClick();

    // --- the structure
    void LoadStructure();
    void SaveStructure();
    void LoadPositions();
    void UpdateEditable();
    void AddPosition();
    // Tag 0 "+1", tag 1 "-1".
    void IncButtonClick(int Tag);
    void DelButtonClick();
    void UpButtonClick();
    void DownButtonClick();
    void StructTreeViewDblClick();
    void AdvGlowButton2Click();
    void AdvGlowButton3Click();
    void AdvGlowButton4Click();
    void AdvGlowButton5Click();
    void btnStructUpdateClick();
    void btnStaffLoadClick();

    bool StructureChanged() const { return m_structureChanged; }
    bool StructureEditable() const { return m_editable; }
    bool SavedOnce() const { return m_savedOnce; }
    static TStaffStructNode *NodeOf(QTreeWidgetItem *Node);
    static TStaffPositionEntry *EntryOf(QTreeWidgetItem *Node);
    // The "Код" column of a post.
    static QString CodeText(const TStaffStructNode &N);

protected:
    void DoClose() override;

private:
    qint32 key() const;
    void setStructureChanged();
    QTreeWidgetItem *unitNode(qint32 DepId) const;
    QTreeWidgetItem *addPost(QTreeWidgetItem *Unit, const TStaffStructNode &Post);
    void moveFocused(bool Up);
    // Next (Forward) or previous match of the trimmed text in the tree.
    static void search(TVirtualStringTree *Tree, const QString &Text, bool Forward);
    void mergePosts(QTreeWidgetItem *Post);

    bool m_structureChanged = false;
    bool m_editable = false;
    bool m_savedOnce = false;
};
