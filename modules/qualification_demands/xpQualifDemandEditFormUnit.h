#pragma once

#include "xpEditFormUnit.h"

#include <QString>
#include <QStringList>

#include <array>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QWidget;
class TAdvGlowButton;
class TcxDBDateEdit;
class TcxDBTextEdit;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TProcessGridEditFrame;

// The working curriculum of a military profession (qualif_demands). Every
// child list is edited in a temporary table of the connection (tmp_q_...)
// and written back in one transaction when the record is saved.
class TxpQualifDemandEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpQualifDemandEditForm(QObject *Owner = nullptr);
    ~TxpQualifDemandEditForm() override;

    // --- the page control and its tabs
    QTabWidget *cxQualifDemandPageControl = nullptr;
    QWidget *cxTabSheetMain = nullptr;
    QWidget *cxTabSheetDis2 = nullptr;
    QWidget *cxTabSheetDis3 = nullptr;
    QWidget *cxTabSheetBudget = nullptr;
    QWidget *cxTabSheetCalendar = nullptr;
    QWidget *cxTabSheetPractice = nullptr;
    QWidget *cxTabSheetAtt = nullptr;
    QWidget *cxTabSheetTSU = nullptr;
    QWidget *cxTabSheetOVP = nullptr;
    QWidget *cxTabSheetReq = nullptr;
    QWidget *cxTabSheetUMK = nullptr;
    QWidget *cxTabSheetFiles = nullptr;

    // --- main tab
    QLabel *cxMilitaryProf = nullptr;
    QToolButton *sbMilitaryProf = nullptr;
    TcxDBTextEdit *cxDBEdtDNum = nullptr;
    TcxDBDateEdit *cxDBDtEdtDDate = nullptr;
    QComboBox *cbStatus = nullptr;
    QLabel *lbTrDirect = nullptr;
    QLabel *cxDBLbTrDirect = nullptr;
    QLabel *cxDBLbSpec = nullptr;
    QLabel *cxDBLbName = nullptr;
    QLabel *cxDBLbStudyTime = nullptr;
    QLabel *lbFGOSVPO = nullptr;
    QLabel *cxDBLbFGOSVPO = nullptr;
    QLabel *lbLabel1 = nullptr;
    QLabel *cxDBLabel1 = nullptr;
    QLabel *cxDBLabel2 = nullptr;
    QLabel *lbLabel3 = nullptr;
    QLabel *cxDBLabel3 = nullptr;
    QLabel *cxMilitarySpec = nullptr;
    QLabel *cxMilitaryAbbr = nullptr;
    QLabel *cxKT = nullptr;
    QLabel *cxMaket = nullptr;

    // --- generation-2 disciplines
    TcxTreeList *GridDemandDis = nullptr;
    TcxTreeListColumn *dis_cycle_id_Column = nullptr;
    TcxTreeListColumn *q_discipline_id_Column = nullptr;
    TcxTreeListColumn *dis_group_id_Column = nullptr;
    TcxTreeListColumn *cid_Column = nullptr;
    TcxTreeListColumn *idx_Column = nullptr;
    TcxTreeListColumn *discipl_Column = nullptr;
    TcxTreeListColumn *hours_total_Column = nullptr;
    TAdvGlowButton *AddButton = nullptr;
    TAdvGlowButton *EditButton = nullptr;
    TAdvGlowButton *DeleteButton = nullptr;
    TAdvGlowButton *BtSetDisGroup = nullptr;
    TAdvGlowButton *ImportButton = nullptr;

    // --- FGOS disciplines
    TcxTreeList *GridDemandDis3 = nullptr;
    TcxTreeListColumn *NodeCheckColumn = nullptr;
    TcxTreeListColumn *idx_Column3 = nullptr;
    TcxTreeListColumn *discipl_Column3 = nullptr;
    TcxTreeListColumn *compet_code_Column3 = nullptr;
    TcxTreeListColumn *labour_intensity_Column = nullptr;
    TcxTreeListColumn *NodeIntBaseCol = nullptr;
    TcxTreeListColumn *NodeIntVarCol = nullptr;
    TcxTreeListColumn *NodeReqCol = nullptr;
    TcxTreeListColumn *NodeReqBaseCol = nullptr;
    TcxTreeListColumn *NodeReqVarCol = nullptr;
    TcxTreeListColumn *NodeKTHours = nullptr;
    TcxTreeListColumn *cathedraCol = nullptr;
    TcxTreeListColumn *D3LidCol = nullptr;
    TcxTreeListColumn *D3IDCol = nullptr;
    TcxTreeListColumn *NodePIDColumn3 = nullptr;
    TcxTreeListColumn *NodeTypeColumn3 = nullptr;
    TcxTreeListColumn *NodeChangedColumn3 = nullptr;
    TcxTreeListColumn *NodePartCol = nullptr;
    TcxTreeListColumn *NodeReqMinCol = nullptr;
    TcxTreeListColumn *NodeReqMaxCol = nullptr;
    TAdvGlowButton *AddButton3 = nullptr;
    TAdvGlowButton *EditButton3 = nullptr;
    TAdvGlowButton *DeleteButton3 = nullptr;
    TAdvGlowButton *BtSetDisGroup3 = nullptr;
    TAdvGlowButton *ImportButton3 = nullptr;
    TcxDBTextEdit *edtZE = nullptr;
    QLabel *lbStylesInfo = nullptr;

    // --- the other tabs (filled by their own parts)
    QLabel *lbBudgetError = nullptr;
    // The standard budget's total row shows an error in its credit units;
    // set by the time-budget tab.
    bool BudgetEdited = false;
    bool BudgetTotalError = false;
    bool BudgetHasTotal = false;
    TProcessGridEditFrame *ProcessGridEditFrame1 = nullptr;
    QWidget *pnlCalendarLabels = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    TcxTreeList *GridPractice = nullptr;
    TcxTreeListColumn *q_practice_id_Column = nullptr;
    TAdvGlowButton *CloneButton = nullptr;
    TAdvGlowButton *ApplyButton = nullptr;
    QPlainTextEdit *edtUMK = nullptr;
    QListWidget *lbFiles = nullptr;
    TcxStyleRepository *cxStyleRepository1 = nullptr;

    // --- state read by the tabs
    int ProgramKind = 0;
    int StandardGeneration = 0;
    int UnitHours = 36;
    int ByCompetences = 0;
    qint32 EduDirectId = 0;
    int ListenerCategory = 1;
    int IsAdjunct = 0;
    qint32 MilitaryProfessionId = 0;
    qint32 UmkId = 0;
    std::array<bool, 25> TabQuestionAnswered{};
    bool DateWasEmpty = false;
    // The question asked when the budget tab is left with a wrong total.
    static QString BudgetQuestionText();

    // --- overrides
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    static int MatchRecordPath(const QString &Path);
    void FormCreate() override;
    void FormShow() override;

    // --- the frame
    void BuildWorkTables();
    void ShowProgramKindTabs(int Kind);
    void FillProfessionLabels();
    void FillStandardLabels();
    void FillKTLabels();
    void FillCalendarLabels();
    void LoadUmkDescription();
    void SaveUmkDescription();
    void TableAfterOpen();
    void TableAfterPost();
    void sbMilitaryProfClick();
    // Remembers the profession and takes its KT project (none, the only one,
    // or the user's pick).
    void SetMilitaryProfession(qint32 Mpid);
    void cxQualifDemandPageControlChanging(int OldIndex);
    void CloneButtonClick();
    // The copy of one practice row, edited in the row form.
    void ClonePractice(qint32 PracticeKey);
    void ApplyButtonClick();
    void SaveButtonClick() override;

    // --- members of later tabs; nothing until they are built
    void LoadTimeBudget();
    void SaveTimeBudget();
    void SaveTimeBudgetDPO();
    void LoadPractices();
    void LoadAttestations();
    void LoadTSU();
    void LoadOVP();
    void LoadRequirements();

    // --- disciplines
    void LoadDisciplines2();
    void LoadDisciplines3(int FirstLevel);
    void ReloadDisciplines3();
    void FocusDiscipline3(qint32 Key);
    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void BtSetDisGroupClick();
    void GridDemandDisFocusedNodeChanged();
    void AddButton3Click();
    void EditButton3Click();
    void DeleteButton3Click();
    void BtSetDisGroup3Click();
    void GridDemandDis3FocusedNodeChanged();
    // Sets the mark of the node and its descendants and settles the ancestors.
    void SetNodeChecked(TcxTreeListNode *Node, bool Checked);
    void UpdateDis3Buttons();
    // The labour cell of a discipline node typed as Text.
    void EditDiscipline3Labour(TcxTreeListNode *Node, const QString &Text);
    // Reads a typed labour cell: labour and hours by the programme kind.
    static void ParseLabourText(const QString &Text, int Kind, int UnitHours, double &Labour, int &Hours);
    static QString LabourText(double Labour, int Hours, int Kind);
    // The total of the generation-2 list, -1 when it has no rows.
    int Dis2Total = -1;
    // Nodes whose descendants are partly checked.
    bool NodeIsMixed(TcxTreeListNode *Node) const;
    TcxStyle *Dis3ContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node) const;

    // --- checks before saving
    QString CheckCathedras();
    QString CheckBlocks();
    QString CheckKTHours();
    QString CheckAttestationLoad();
    QString CheckPracticeLabour();
    QString CheckActiveCurricula();

    bool Editable() const;

private:
    void buildUi();
    void buildMainTab();
    void buildDisciplineTabs();
    void buildOtherTabs();
    QString workTableKey() const;
    qint32 currentKey() const;
    int currentUnitHours() const;
    QVariant fieldValue(const char *Name) const;
    void setFieldValue(const char *Name, const QVariant &Value);
    int readProgramKind(qint32 Mpid) const;
    int tabIndex(QWidget *Page) const;
    void setTabShown(QWidget *Page, bool Shown);
    void activateTab(QWidget *Page);
    QList<TcxTreeListNode *> checkedDisciplines() const;
    void removeOrphanRows();
    int m_previousTab = 0;
    bool m_writeBackFailed = false;
    // tmp_q_dis3 was built for this record (the checks read it).
    bool m_dis3Loaded = false;
    bool m_inApply = false;
};
