#pragma once

#include "xpEditFormUnit.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;
class TAdvGlowButton;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxDateEdit;
class TcxTreeList;
class TcxTreeListNode;
class QTreeWidgetItem;
class TVirtualStringTree;

// "План научной работы ввуза за год и плановый период посл. двух лет": a
// year's science plan of the institution or of one division — its status,
// three signature blocks, the stamp, the approval sheet, the appendix, the
// instructions and the signed document in the file store.
class TSciencePlanEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TSciencePlanEditForm(QObject *Owner = nullptr);

    // --- set by the opener
    bool DivisionMode = false;
    qint32 PresetDivisionID = 0;

    // --- state
    qint32 DivisionID = 0;
    // 2 "Полный", 1 "Чтение", 0 none on the administrator section.
    int AdminLevel2 = 0;
    QString FolderName;
    QString DocumentName;
    bool NewDocument = false;
    QStringList NullFields;
    // The tree-list grids of the sections by number (2 and 7).
    QMap<int, TcxTreeList *> SectionGrids;
    // Section I, IV, V and VI tree views, section III's conferences.
    TVirtualStringTree *Grid = nullptr;
    TVirtualStringTree *GridDocum = nullptr;
    TVirtualStringTree *GridInv = nullptr;
    TVirtualStringTree *GridDis = nullptr;
    TcxTreeList *Forums = nullptr;

    // The record a tree-view row carries (section I: Id is the research
    // section, Kind 0 section, 1 division, 2 work; items and dissertations:
    // Id is the row's id).
    struct TPlanRow
    {
        qint32 Id = 0;
        int Kind = 0;
        QStringList Texts;
        double Load = 0;
    };

    // --- components
    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr;
    QList<QWidget *> SectionTabs;
    QWidget *tsApproval = nullptr;
    QWidget *tsAppendix = nullptr;
    QWidget *tsUkaz = nullptr;
    QFrame *pTop = nullptr;
    QFrame *pSign = nullptr;
    QFrame *pNote = nullptr;
    TcxDBTextEdit *edtYear = nullptr;
    TcxDBTextEdit *edtTitle = nullptr;
    QLabel *lblDate = nullptr;
    TcxDateEdit *cxDate = nullptr;
    TcxComboBox *cbStatus = nullptr;
    QLabel *lblScan = nullptr;
    QLineEdit *edtScan = nullptr;
    TAdvGlowButton *sbScanUpload = nullptr;
    TAdvGlowButton *sbScanDelete = nullptr;
    TAdvGlowButton *sbScanDownload = nullptr;
    QLabel *lblDivision = nullptr;
    TcxComboBox *cbDivision = nullptr;
    TcxDBMemo *mComment = nullptr;
    TcxDBCheckBox *cxMarking = nullptr;
    TcxDBMemo *mMarking = nullptr;
    TAdvGlowButton *PrintButtonPlan = nullptr;
    TAdvGlowButton *ApplyButton = nullptr;
    // The seven approval-sheet memos and their buttons, sections I to VII.
    QList<TcxDBMemo *> ApprovalMemos;
    QList<TAdvGlowButton *> ApprovalButtons;
    QList<TcxDBMemo *> GoalMemos;
    QList<TAdvGlowButton *> GoalButtons;
    QCheckBox *cbAppendixInclude = nullptr;
    TcxDBMemo *mUkaz = nullptr;
    QCheckBox *cbUkazInclude = nullptr;
    // The Add, Delete and Edit buttons of sections II, III, IV, V and VII.
    QMap<int, QList<TAdvGlowButton *>> SectionButtons;

    // One signature block: 1 approve, 2 agree, 3 sign.
    struct TSignBlock
    {
        TcxDBCheckBox *Check = nullptr;
        QList<QWidget *> Controls;
        TcxDBTextEdit *Position = nullptr;
        TAdvGlowButton *PositionButton = nullptr;
        TcxDBTextEdit *Person = nullptr;
        TAdvGlowButton *PersonButton = nullptr;
        TcxDBTextEdit *Rank = nullptr;
        TcxDateEdit *Date = nullptr;
        qint32 PositionID = 0;
        qint32 PersonID = 0;
    };
    TSignBlock Blocks[3];

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void FormCreate() override;
    void FormShow() override;

    void ApplyStatusLock(bool Locked);
    void UpdateSignBlock(int Block);
    void PickSignPosition(int Block);
    void PickSignPerson(int Block);
    // What a choice in the pickers does (the position's pid, the staff
    // assignment's id).
    void TakeSignPosition(int Block, qint32 PositionID);
    void TakeSignPerson(int Block, qint32 StaffID);
    void FillDivisions();
    void CollectNullFields();
    void WriteNullFields();
    bool UploadScan();
    void DownloadScan();
    void DeleteScan();
    // The approval-sheet lines of the chosen persons appended to a memo.
    void AddApprovalLines(int Section, const QString &Ids);

    // The section loaders (in their order at every load) and the conference save.
    void LoadSections();
    void LoadResearchWorks();
    void LoadDissertations();
    void LoadForums();
    void LoadItemGrid(TVirtualStringTree *Tree, int Section);
    void LoadItemTree(TcxTreeList *Tree);
    void SaveForums();
    QTreeWidgetItem *FindSectionNode(qint32 Section) const;
    QTreeWidgetItem *FindDivisionNode(QTreeWidgetItem *SectionNode, const QString &Title) const;
    void OpenItemFromTree(TcxTreeList *Tree, qint32 ItemID);
    void AddItemToGrid(TVirtualStringTree *Tree, int Section);
    void EditItemInGrid(TVirtualStringTree *Tree, int Section);
    void DeleteItemFromGrid(TVirtualStringTree *Tree, int Section);
    static TPlanRow *RowOf(QTreeWidgetItem *Node);
    // The item id of a tree list's focused row; 0 for none and for headers.
    static qint32 FocusedItemID(TcxTreeList *Tree);

    void ResearchAddButtonClick(TcxTreeList *Tree);
    void GridEditButtonClickNoProtected(TcxTreeList *Tree);
    void ResearchDeleteButtonClick(TcxTreeList *Tree);
    void ForumsAddButtonClick();
    void ForumsEditButtonClick();
    void ForumsDeleteButtonClick();

    void PrintButtonPlanClick();
    void ApplyButtonClick();
    void sbScanUploadClick();
    void sbScanDeleteClick();
    void sbScanDownloadClick();
    void btnApprovalSheetClick(int Section);
    void AppendixEditClick(int Goal);
    void cxApproveDateChange();
    void cxDateChange();

private:
    void buildUi();
    void buildSection(int Number, QWidget *Tab);
    bool itemReadOnly() const;
    // Runs the item form; true when it was accepted.
    bool runItemForm(int Section, qint32 ItemID, bool GroupRequired, bool NameRequired);
    QWidget *buildSignBlock(int Index, const QString &Caption, const char *Prefix);
    bool checkStatusChange(int NewStatus);
    bool failOn(QWidget *Focus, const QString &Message, bool ToMain);
    QString fieldText(const char *Field) const;
    bool m_mirroring = false;
};
