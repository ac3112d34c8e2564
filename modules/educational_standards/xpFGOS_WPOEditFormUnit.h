#pragma once

// The record form of an educational standard: its level, direction, form of
// study, registration, period and volume, and the requirement rows edited in
// working copies (temporary tables of the connection) until the save.

#include "UmkDescriptionCard.h"
#include "xpEditFormUnit.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPainter;
class QTabWidget;
class TAdvGlowButton;
class TDataSource;
class TcxCheckListBox;
class TcxComboBox;
class TcxMemo;
class TMaskEdit;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListEditCellViewInfo;
class TcxTreeListNode;
class TqdmButtonEdit;
class TqdmQuery;
class TxpCompCodesEditForm;
class TxpFilesFrame;

class TxpFGOS_WPOEditForm : public TxpEditForm, public UmkDescriptionCard
{
    Q_OBJECT
public:
    explicit TxpFGOS_WPOEditForm(QObject *Owner = nullptr);
    ~TxpFGOS_WPOEditForm() override;

    static int MatchRecordPath(const QString &Path);

    // --- components
    QTabWidget *cxFGOS_WPOPageControl = nullptr;
    QWidget *cxTabSheetMain = nullptr, *cxTabSheetGOS2 = nullptr, *cxTabSheetGOS3 = nullptr, *cxTabSheetTimes = nullptr,
            *cxTabSheetStaff = nullptr, *cxTabSheetFiles = nullptr, *UMKPage = nullptr, *cxTabSheetResult = nullptr,
            *cxTabSheetTaskType = nullptr;
    TAdvGlowButton *ApplyButton = nullptr;
    TqdmButtonEdit *Level = nullptr;
    TcxDBLookupComboBox *cxDBLookupCBxTrDirect = nullptr;
    QLineEdit *roQualify = nullptr;
    TcxDBTextEdit *specializationEdit = nullptr, *cxDBEdtRegNum = nullptr, *cxDBSpinEdMasteringY = nullptr,
                  *cxDBSpinEdMasteringM = nullptr, *cxDBSpinEdMasteringW = nullptr, *cxDBEdtLabourIntens = nullptr,
                  *cxDBEdtHoursTotal = nullptr, *cxDBEdtYearLoad = nullptr, *cxDBEdtHoursTotal1 = nullptr;
    TcxDBCombobox *EduForm = nullptr;
    TcxRxDBDateEdit *cxDBDtEdtRegDate = nullptr;
    QLabel *cxLbTotalHrs = nullptr, *cxLbYearLoadUnit = nullptr, *cxLbGen_GOS = nullptr;
    TcxComboBox *cxCbxStatus = nullptr, *cxcbxGen_GOS = nullptr;
    TcxDBCheckBox *ByCompetences = nullptr;
    TcxDBMemo *Description = nullptr;
    TxpFilesFrame *Files = nullptr;
    // GOS-2 tab.
    TcxTreeList *GridGOS2 = nullptr;
    TcxTreeListColumn *cxGOSIndexColumn = nullptr, *cxDisciplineColumn = nullptr, *cxHoursColumn = nullptr,
                      *cxdis_cycle_idColumn = nullptr, *cxdis_group_idColumn = nullptr, *cxcidColumn = nullptr,
                      *cxdirect_demand2_idColumn = nullptr;
    TAdvGlowButton *AddButton = nullptr, *EditButton = nullptr, *DeleteButton = nullptr, *BtSetDisGroup = nullptr;
    // Made by the FGOS, qualification-requirement and staff tabs when they
    // are built; the frame's rules skip what is not there.
    TAdvGlowButton *AddButton3 = nullptr, *EditButton3 = nullptr, *DeleteButton3 = nullptr, *BtSetDisGroup3 = nullptr;
    // FGOS tab.
    TcxTreeList *GridGOS3 = nullptr;
    TcxTreeListColumn *cxGOS3IndexColumn = nullptr, *cxDiscipline3Column = nullptr, *cxIntensColumn = nullptr,
                      *cxdis_cycle_id3Column = nullptr, *cxdis_group_id3Column = nullptr, *cxcompet_codeColumn = nullptr,
                      *cxcid3Column = nullptr, *cxdirect_demand3_idColumn = nullptr, *IsGroupColumn = nullptr,
                      *GridGOS3NodeTypeColumn = nullptr;
    TAdvGlowButton *AddButton3M = nullptr, *ImportExcel3 = nullptr;
    TcxStyleRepository *cxStyleRepository1 = nullptr;
    TcxStyle *StyleBlock = nullptr, *StyleCycle = nullptr, *StyleGroup = nullptr, *StyleModule = nullptr,
             *StyleSummary = nullptr;
    TAdvGlowButton *ImportExcel2 = nullptr;
    // Qualification-requirement tab: the time budget, most of it unbound.
    QTabWidget *PCKTReq = nullptr, *PCKadryReq = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr;
    TcxRxDBDateEdit *deKTApproval = nullptr;
    TcxDBTextEdit *cxDBTextEdit2 = nullptr, *KTYears = nullptr, *edtOOPWork2 = nullptr, *EdtTeachingLoad = nullptr,
                  *EdtAudMin = nullptr, *EdtAudMax = nullptr, *EdtVacationTime = nullptr, *EdtVacationTimeWinter = nullptr;
    TMaskEdit *edtKTNum = nullptr, *edtOOPLoad = nullptr, *edtHoliDaysDiv = nullptr, *edtHolidaysMod = nullptr,
              *edtReserveDiv = nullptr, *edtReserveMod = nullptr, *EdtSessions = nullptr, *EdtStudyTrain = nullptr,
              *EdtPractTrain = nullptr, *EdtStateSertif = nullptr, *edtOOPWork = nullptr, *roOOPWorkHrs = nullptr,
              *edtCrsDop = nullptr, *edtReserve = nullptr, *roOOPWork2 = nullptr, *edtBaseLoad = nullptr,
              *roBaseLoad = nullptr, *edtYearLoad = nullptr, *roYearLoad = nullptr, *edtMilitaryLoad = nullptr,
              *roMilitaryLoad = nullptr, *edtWinterHolidays = nullptr, *edtSummerHolidays = nullptr;
    // Staff tab: the bound shares.
    QWidget *pKadryReqSPO = nullptr, *pKadryReqVO = nullptr;
    TcxDBTextEdit *ranked_all_cxDBTextEdit = nullptr, *doctors_all_cxDBTextEdit = nullptr, *equal_all_cxDBTextEdit = nullptr,
                  *doctors_pro_cxDBTextEdit = nullptr, *teachers_org_cxDBTextEdit = nullptr, *ranked_adj_cxDBTextEdit = nullptr,
                  *teachers_with_expr_label_cxDBTextEdit1 = nullptr, *teachers_dir_cxDBTextEdit = nullptr,
                  *ranked_pro_cxDBTextEdit = nullptr, *teachers_pro_cxDBTextEdit2 = nullptr, *ranked_all_cxDBTextEdit2 = nullptr,
                  *equal_all_cxDBTextEdit2 = nullptr, *teachers_dir_cxDBTextEdit2 = nullptr;
    TcxDBCheckBox *cbEqRank = nullptr;
    QLineEdit *SpoShareEdit = nullptr;
    // Kit tab.
    TcxComboBox *cbUMKPredmet = nullptr;
    TcxMemo *edtUMK = nullptr;
    // Task-type tab.
    TcxCheckListBox *clbTaskTypes = nullptr;
    QLineEdit *edtCustomTaskType = nullptr;
    TAdvGlowButton *btnAddCustomTaskType = nullptr;
    TcxTreeListNode *TotalRowNode = nullptr;
    // Results tab: the competences of the two kinds.
    QLabel *lblCompetenceA = nullptr, *lblCompetenceB = nullptr;
    TcxTreeList *CompetenceGridA = nullptr, *CompetenceGridB = nullptr;
    TcxTreeListColumn *colCompACategory = nullptr, *colCompACode = nullptr, *colCompAName = nullptr, *colCompBCategory = nullptr,
                      *colCompBCode = nullptr, *colCompBName = nullptr;
    TAdvGlowButton *AddCompetenceAButton = nullptr, *EditCompetenceAButton = nullptr, *DeleteCompetenceAButton = nullptr,
                   *AddCompetenceBButton = nullptr, *EditCompetenceBButton = nullptr, *DeleteCompetenceBButton = nullptr;

    // --- state
    qint32 UnitMode = 0;
    qint32 PresetProgramLevel = 0;
    qint32 KitId = 0;
    bool NewRecordFlag = false;
    bool FgosTreeLoaded = false;
    bool CompetencesLoaded = false;
    bool TaskQuestionSuppressed = false;
    qint32 RememberedDirection = 0;
    // A direction changed but not yet settled (stepped to by the arrows);
    // the list just closed, so that the change that follows is a choice.
    bool DirectionPending = false;
    bool DirectionListClosed = false;
    bool Busy = false;
    // The fields that were empty before the post, set to null after it.
    QStringList NullFields;

    // --- overrides
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void SaveButtonClick() override;
    void FormShow() override;

    // --- frame
    void FormCreate() override;
    void ApplyButtonClick();
    void cxFGOS_WPOPageControlChange();
    void LevelButtonClick();
    void LevelChange();
    void UpdateUnitControls();
    void cxDBLookupCBxTrDirectcxLookupComboBoxPropertiesChange();
    void cxDBLookupCBxTrDirectKeyDown(int Key);
    void ShowQualification();
    // The task-type step for the direction the user settled on, once.
    void SettleDirection();
    void cxcbxGen_GOScxComboBoxPropertiesChange();
    void cxcbxGen_GOScxComboBoxPropertiesEditValueChanged();
    void cxCbxStatuscxComboBoxPropertiesChange();
    void ByCompetencescxEditPropertiesChange();
    void cxDBEdtLabourIntenscxEditPropertiesEditValueChanged();
    void cxDBEdtHoursTotalcxEditPropertiesEditValueChanged();
    void cxDBEdtHoursTotal1cxEditPropertiesEditValueChanged();
    void KeyPressKeyPressEditor(QObject *Sender, QChar &Key);
    void TableAfterOpen();
    void TableAfterInsert();
    void TableAfterPost();

    // --- requirement rows and the GOS-2 tab
    void LoadDemands();
    void LoadGos2Tree();
    bool CheckGos2Totals();
    // The requirement rows being saved against the standard's labour
    // intensity: a warning when they exceed it.
    bool CheckFgosTotals();
    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void BtSetDisGroupClick();
    void GridGOS2DblClick();
    void GridGOS2KeyDown(int &Key);
    void GridGOS2FocusedNodeChanged();
    void GridGOS2CustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done);
    void GridGOS2Loaded();
    // Whether the working copies of the connection are still the ones this
    // form built (no other form rebuilt them since).
    bool HoldsDemandCopies() const;

    // --- the tabs built by their own pieces; until then they do nothing
    // --- the results tab
    enum TCompetenceList { CompetenceListA = 1, CompetenceListB = 2 };
    void UpdateCompetenceCaptions();
    // The id of the list's kind in xp_list_values, 0 when there is none.
    qint32 GetMainFeature(qint32 List);
    // The code proposed for a new competence of the list, empty without a prefix.
    QString NextCompetenceCode(qint32 List, qint32 Kind);
    void LoadCompetenceGrid(qint32 List);
    void AddCompetenceButtonClick(QObject *Sender);
    void EditCompetenceButtonClick(QObject *Sender);
    void DeleteCompetenceButtonClick(QObject *Sender);
    void CompetenceGridAFocusedNodeChanged();
    void CompetenceGridALoaded();
    void CompetenceGridBLoaded();
    // The competence of a list's node.
    static qint32 CompetenceOf(TcxTreeListNode *Node);
    // While a competence form is open the standard form waits for it.
    bool WaitingForCompetence() const { return m_waitingForCompetence; }

    // --- the task-type tab
    void UpdateTaskTypesTab();
    void LoadTaskTypes(qint32 Direction);
    void SaveTaskTypes();
    bool HasCheckedTaskTypes() const;
    void btnAddCustomTaskTypeClick();
    void edtCustomTaskTypeKeyPress(QChar &Key);
    // The task-type step of a direction change.
    void TaskTypesDirectionChange(qint32 Direction);

    // --- the qualification-requirement and staff tabs
    void SetWeeksAndThirds(const QVariant &Holidays, const QVariant &Reserve);
    // The trimmed text as an integer, null when empty or no integer.
    static QVariant TextToIntValue(const QString &Text);
    void LoadKtFields();
    void SaveKtFields();
    bool CheckPercentFields();
    bool CheckDevelopmentTime();
    void edtBaseLoadChange();
    void edtMilitaryLoadChange();
    void edtYearLoadChange();
    void edtOOPWorkChange();
    void edtOOPWork2Change();
    void roOOPWorkHrsEditingDone();
    void edtCrsDopChange(QObject *Sender);
    void NumericValueChange(QObject *Sender);
    void edtHoliDaysDivEditingDone(QObject *Sender);
    void edtHolidaysModEditingDone(QObject *Sender);
    void DefaultNumerable(QObject *Sender);

    // --- the kit tab, for the teaching-kit form
    void FillUmkCourses();
    void LoadUmkDescription() override;
    void SaveUmkDescription() override;
    void SetUmkKey(qint32 Kit) override { KitId = Kit; }
    qint32 UmkKey() const override { return KitId; }
    void SetUmkDescriptionReadOnly(bool ReadOnly) override;
    bool UmkCardModified() const override;
    void ShowUmkPage() override;

    // --- the GOS-2 import
    void ImportExcel2Click();
    // The rows of the first worksheet; Cell(column, row) gives a cell's text.
    void RunGos2Import(const std::function<QString(int, int)> &Cell);

    // --- the FGOS tab
    // The layout of the tree: by the generation, then by the by-competences value.
    enum class TFgosLayout { None, ByCycles, ByBlocks, Groups, BlockParts };
    void ReloadFgosTree();
    void LoadFgosTreeByCycles();
    void LoadFgosTreeByBlocks();
    void LoadFgosGroupsTree();
    void LoadFgosBlockPartsTree();
    // The kind of a row a loader reads (Layout 3 or 4): 0 discipline, then 2
    // (3) or 1 (4) for a row without group, else 3.
    static qint32 GetFgosNodeType(const QVariant &Discipline, const QVariant &Group, qint32 Layout);
    TFgosLayout FgosLayout() const { return m_fgosLayout; }
    void AddButton3Click();
    void EditButton3Click();
    void DeleteButton3Click();
    void BtSetDisGroup3Click();
    void GridGOS3DblClick();
    void GridGOS3KeyDown(int &Key);
    void GridGOS3FocusedNodeChanged();
    void GridGOS3cxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);
    void GridGOS3Collapsing(TcxTreeListNode *Node, bool &Allow);
    void GridGOS3CustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done);
    void GridGOS3Loaded();
    void cxStyleRepository1Loaded();


private:
    void buildUi();
    void buildGos2Tab();
    void buildGos3Tab();
    void buildResultTab();
    void buildTaskTypesTab();
    void buildKtTabs();
    void buildUmkTab();
    // Weeks times three plus thirds of the two edits, 0 for what is no integer.
    qint32 thirdsOf(TMaskEdit *Weeks, TMaskEdit *Thirds) const;
    qint32 competenceListOf(QObject *Sender) const;
    // Shows the competence form, lets Prepare set it, waits until it is gone.
    void runCompetenceForm(qint32 Id, qint32 Kind, const std::function<void(TxpCompCodesEditForm *)> &Prepare);
    QString competencePrefix(qint32 List) const;
    QString competenceKindName(qint32 List) const;
    void loadFgosTree(TFgosLayout Layout);
    void openFgosRow(const QString &TableName, const QString &KeyField, qint32 Id, qint32 Tag);
    bool fgosByCompetences() const;
    qint32 fgosMaxIntensity() const;
    qint32 standardId() const;
    QString genText() const;
    void setField(const QString &Name, const QVariant &Value);
    bool fieldIsNull(const QString &Name) const;
    void showLevelName(qint32 LevelId);
    void applyGenerationRules(const QString &Gen);
    void openDemandRow(qint32 Id);
    bool focusedDiscipline(qint32 &Cid, qint32 &DemandId, qint32 &Group) const;
    bool tableEditing() const;

    std::unique_ptr<TqdmQuery> qdmqryTrainingDirect, EducProfiles_qdmQuery;
    TDataSource *dsTrainingDirect = nullptr;
    // The oids of the copies as this form built them.
    QString m_copyOids;
    TFgosLayout m_fgosLayout = TFgosLayout::None;
    bool m_waitingForCompetence = false;
    // The share edits the percentage check reads, in its order, with their captions.
    std::vector<std::pair<TcxDBTextEdit *, QLabel *>> m_shareEdits;

protected:
    void closeEvent(QCloseEvent *e) override;
};
