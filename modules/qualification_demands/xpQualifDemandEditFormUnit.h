#pragma once

#include "UmkDescriptionCard.h"
#include "xpEditFormUnit.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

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
class TxpEditForm;
class TProcessGridEditFrame;

// The working curriculum of a military profession (qualif_demands). Every
// child list is edited in a temporary table of the connection (tmp_q_...)
// and written back in one transaction when the record is saved.
class TxpQualifDemandEditForm : public TxpEditForm, public UmkDescriptionCard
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

    // --- the time budget: 38 columns whose index is the bit of the masks
    // (the confirmation mask is stored: keep the order)
    TcxTreeList *SummaryGrid = nullptr;
    TcxTreeListColumn *SYIDCol = nullptr, *KursCol = nullptr, *AllWeeksCol = nullptr, *AllWeeksStrCol = nullptr,
                      *TheoryWeeksCol = nullptr, *TheoryWeeksStrCol = nullptr, *HolidayWeeksCol = nullptr,
                      *HolidayWeeksStrCol = nullptr, *LabourWeeksCol = nullptr, *LabourWeeksStrCol = nullptr,
                      *LabourHoursCol = nullptr, *LabourCol = nullptr, *ScheduledWeeksCol = nullptr,
                      *ScheduledWeeksStrCol = nullptr, *ScheduledHoursCol = nullptr, *ScheduledLabourCol = nullptr,
                      *AuditoryHoursCol = nullptr, *IndependHoursCol = nullptr, *ExamWeeksCol = nullptr,
                      *ExamWeeksStrCol = nullptr, *ExamHoursCol = nullptr, *ExamLabourCol = nullptr,
                      *PracticWeeksCol = nullptr, *PracticWeeksStrCol = nullptr, *PracticHoursCol = nullptr,
                      *PracticLabourCol = nullptr, *GIAWeeksCol = nullptr, *GIAWeeksStrCol = nullptr,
                      *GIAHoursCol = nullptr, *GIALabourCol = nullptr, *TrainingWeeksCol = nullptr,
                      *TrainingWeeksStrCol = nullptr, *TrainingHoursCol = nullptr, *ReserveCol = nullptr,
                      *ReserveStrCol = nullptr, *SummaryIDCol = nullptr, *SummaryChangeMaskColumn = nullptr,
                      *SummaryConfirmCol = nullptr;
    QLabel *lblStyleNew = nullptr;
    QLabel *lblErrorMessage = nullptr;
    TAdvGlowButton *AddSummary = nullptr;
    TAdvGlowButton *DeleteSummary = nullptr;
    TAdvGlowButton *btnFromCurr = nullptr;
    // The never shown tab of the additional-education budget.
    QWidget *PageSummaryDPO = nullptr;
    TcxTreeList *SummaryGridDPO = nullptr;
    // The edited mark of the budget grid (read when the tab is left).
    bool BudgetEdited = false;
    // The standard budget has its total row and its labour cell is in error.
    bool BudgetTotalError = false;
    bool BudgetHasTotal = false;
    double StandardLabour = 0;
    int BudgetHoursPerCredit = 54;
    TProcessGridEditFrame *ProcessGridEditFrame1 = nullptr;
    QWidget *pnlCalendarLabels = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    // --- practices and final attestations
    TcxTreeList *GridDemandPractice = nullptr;
    TcxTreeListColumn *q_practice_id_Column = nullptr, *p_type_Column = nullptr, *pr_cid_Column = nullptr,
                      *tlid_Column = nullptr, *practice_type_Column = nullptr, *discipline_Column = nullptr,
                      *course_Column = nullptr, *week_duration_Column = nullptr, *strweek_duration_Column = nullptr,
                      *study_place_Column = nullptr, *ZE_Pract_Column = nullptr;
    TAdvGlowButton *AddPracticeButton = nullptr, *EditPracticeButton = nullptr, *DeletePracticeButton = nullptr;
    TAdvGlowButton *CloneButton = nullptr;
    TcxTreeList *GridDemandAttestation = nullptr;
    TcxTreeListColumn *q_attestat_id_Column = nullptr, *attestat_type_id_Column = nullptr, *q_demand_id_Column = nullptr,
                      *att_tlid_Column = nullptr, *attestat_type_Column = nullptr, *AttestatCourseColumn = nullptr,
                      *q_att_demands_Column = nullptr, *term_name_Column = nullptr, *AttestatWeekColumn = nullptr,
                      *ZE_att_column = nullptr;
    TAdvGlowButton *AddAttButton = nullptr, *EditAttButton = nullptr, *DeleteAttButton = nullptr;
    // --- field exits, all-arms training, additional requirements
    TcxTreeList *TSU_cxTreeList = nullptr;
    TcxTreeListColumn *TSU_id_cxTreeListColumn = nullptr, *TSU_index_cxTreeListColumn = nullptr,
                      *TSU_discip_cxTreeListColumn = nullptr, *TSU_hrs_cxTreeListColumn = nullptr;
    TAdvGlowButton *TSU_add_AdvGlowButton = nullptr, *TSU_edit_AdvGlowButton = nullptr, *TSU_del_AdvGlowButton = nullptr;
    TcxTreeList *OVP_cxTreeList = nullptr;
    TcxTreeListColumn *OVP_id_cxTreeListColumn = nullptr, *OVP_index_cxTreeListColumn = nullptr,
                      *OVP_discip_cxTreeListColumn = nullptr, *OVP_hrs_cxTreeListColumn = nullptr,
                      *OVP_comp_cxTreeListColumn = nullptr, *OVP_ZECol = nullptr, *OVP_cid_cxTreeListColumn = nullptr;
    TAdvGlowButton *OVP_add_AdvGlowButton = nullptr, *OVP_edit_AdvGlowButton = nullptr, *OVP_del_AdvGlowButton = nullptr;
    TcxTreeList *AddReq_grid = nullptr;
    TcxTreeListColumn *CompReqIDColumn = nullptr, *CompReqCIDColumn = nullptr, *CompReqCodeIDColumn = nullptr,
                      *CompReqIndex = nullptr, *CompReqCourse = nullptr, *CompReqLoad = nullptr, *CompReqCC = nullptr;
    TAdvGlowButton *Req_add = nullptr, *Req_edit = nullptr, *Req_delete = nullptr;
    // The sort of the requirements: its column and whether descending.
    TcxTreeListColumn *ReqSortColumn = nullptr;
    bool ReqSortDescending = false;
    // --- files
    TAdvGlowButton *btnAddFile = nullptr, *btnDeleteFile = nullptr, *btnViewFile = nullptr, *btnGetFile = nullptr;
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
    // Set by a teaching kit opening the form as its card: 1 the kit's
    // description is read-only, 0 editable; -1 the form's own rights decide.
    int UmkDescriptionReadOnly = -1;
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
    void LoadUmkDescription() override;
    void SaveUmkDescription() override;
    void SetUmkKey(qint32 Kit) override { UmkId = Kit; }
    qint32 UmkKey() const override { return UmkId; }
    void SetUmkDescriptionReadOnly(bool ReadOnly) override;
    bool UmkCardModified() const override;
    void ShowUmkPage() override;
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

    // --- the time budget
    void LoadTimeBudget();
    void SaveTimeBudget();
    void SaveTimeBudgetDPO();
    int StudyYearCount();
    TcxTreeListNode *FindOrAddYearRow(const QVariant &Eyid, const QString &Name);
    TcxTreeListNode *FindYearRow(const QString &Eyid) const;
    // The weeks text of a number of weeks (sixths of a week).
    static QString FormatWeeks(double Weeks);
    // A part's hours, credit units and weeks text agree.
    static bool BudgetPartIsConsistent(int Hours, double Labour, const QString &WeeksText, int HoursPerCredit);
    bool BudgetPartIsConsistent(TcxTreeListNode *Row, int Band) const;
    // Column nullptr: every numeric column; Row then gives no value.
    void RecalcBudgetTotal(TcxTreeListNode *Row = nullptr, TcxTreeListColumn *Column = nullptr,
                           const QVariant &Value = QVariant());
    double BudgetCheckTotal(TcxTreeListColumn *Column) const;
    // Stores a differing value and sets the column's bit in Mask.
    void SetTrackedValue(TcxTreeListNode *Row, TcxTreeListColumn *Column, const QVariant &Value, qint64 &Mask);
    void SummaryGridClick();
    void SummaryGridCanSelectNode(TcxTreeListNode *Node, bool &Allow);
    QString SummaryGridCellHint(TcxTreeListColumn *Column, TcxTreeListNode *Node);
    TcxStyle *SummaryGridContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node);
    void AddSummaryClick();
    void DeleteSummaryClick();
    void RecalcBudgetTotalsDPO();
    int DPOScheduledHoursSum() const;
    int DPOComponentHours(TcxTreeListNode *Row) const;
    void SummaryGridDPOClick();
    TcxStyle *SummaryGridDPOcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node);
    void AddSummaryDPOClick();
    void DeleteSummaryDPOClick();
    void btnFromCurrClick();
    // The total row of the layout in use, none before the first load.
    TcxTreeListNode *BudgetTotalRow() const;
    int BudgetColumnIndex(const TcxTreeListColumn *Column) const;
    int BudgetBandOf(const TcxTreeListColumn *Column) const;
    // The budget columns in index order.
    QList<TcxTreeListColumn *> BudgetColumns() const;
    // What the label fill puts into the total row: the standard's labour,
    // or the programme's hours for kind 3.
    void SetBudgetStandardValue(const QVariant &Value);

    // --- practices, attestations, field exits, all-arms training, requirements
    void LoadPractices();
    void LoadAttestations();
    void LoadTSU();
    void LoadOVP();
    void LoadRequirements();
    QString BuildAllowedCIDs() const;
    QString BuildAddedCIDs() const;
    void AddPracticeButtonClick();
    void EditPracticeButtonClick();
    void DeletePracticeButtonClick();
    void AddAttButtonClick();
    void EditAttButtonClick();
    void DeleteAttButtonClick();
    void TSU_add_AdvGlowButtonClick();
    void TSU_edit_AdvGlowButtonClick();
    void TSU_del_AdvGlowButtonClick();
    void OVP_add_AdvGlowButtonClick();
    void OVP_edit_AdvGlowButtonClick();
    void OVP_del_AdvGlowButtonClick();
    void Req_addClick();
    void Req_editClick();
    void Req_deleteClick();
    void TColumnCollection3HeaderClick(TcxTreeListColumn *Column);
    // --- files
    void btnAddFileClick();
    void btnDeleteFileClick();
    void btnViewFileClick();
    void btnGetFileClick();
    QString FilesFolder() const;
    // --- the spreadsheet imports of the discipline tabs
    void ImportExcel2Click();
    void ImportExcel3Click();
    // The rows of the first worksheet (cell texts by column and row) into
    // tmp_q_dd3 (Fgos) or tmp_q_dd2.
    void runDisciplineImport(bool Fgos, const std::function<QString(int, int)> &Cell);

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
    void buildBudgetTab();
    void buildListTabs();
    void buildFilesTab();
    // The lists of the working tables that row forms edit.
    enum class TWorkList { Practices, Attestations, TSU, OVP, Requirements };
    struct TWorkListInfo
    {
        TcxTreeList *Grid;
        TcxTreeListColumn *KeyColumn;
        const char *Table;
        const char *KeyField;
        void (TxpQualifDemandEditForm::*Load)();
    };
    TWorkListInfo workList(TWorkList List) const;
    // The row form of a list (Key 0 adds one); the list reloads when it saved.
    void editListRow(TWorkList List, qint32 Key);
    qint32 focusedKey(TWorkList List) const;
    void editFocusedRow(TWorkList List);
    void deleteFocusedRow(TWorkList List);
    void layoutBudget();
    void updateBudgetTotalState();
    void selectYears(QStringList &Eyids, QStringList &Names);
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
    // tmp_q_dis3 was built for this record (the checks read it).
    bool m_dis3Loaded = false;
    bool m_inApply = false;
    // The total row of the budget and whether it is the additional-education one.
    TcxTreeListNode *m_budgetTotal = nullptr;
    bool m_budgetDPO = false;
};
