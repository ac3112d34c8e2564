#pragma once

// The work programme of a discipline (curriculum_course): one record form
// on twelve tab sheets. Each sheet is read on its first visit and written
// after the record when one of its controls was marked changed.

#include "UmkDescriptionCard.h"
#include "StringList.h"
#include "varcellunit.h"
#include "xpProgrammeEditForm.h"
#include "xpProgrammeHelpers.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QFileDialog;
class QLabel;
class QMenu;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class TAdvGlowButton;
class TDataSource;
class TcxCheckListBox;
class TcxComboBox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTreeList;
class TqdmQuery;
class TxpFilesFrame;
class TxpMemParamManager;
class TVirtualStringTree;
class TContentTreeData;
class QTreeWidgetItem;
class QPainter;
class QKeyEvent;
class QFont;
class QRect;

// A row of the room list: key 0 for a row added since loading; the room's
// rid above 0, a room type's negated rtid below 0, 0 for a named row.
struct TCourseRoomData
{
    qint32 Id = 0;
    QString Name;
    qint32 RoomKey = 0;
};

// A row of the equipment list; Reid null for equipment typed by hand.
struct TCourseToolData
{
    qint32 Id = 0;
    QVariant Reid;
    QVariant Name;
};

// An attestation question or task of the current term; FileName empty for
// none.
struct TAttestationItemData
{
    qint32 Tlid = 0;
    qint32 Number = 0;
    QString Text;
    QString FileName;
};

// A row of the required disciplines' tree. Kind: 0 discipline, 1 theme,
// 2 competence, 3 indicator; the text rows below a competence or indicator
// -1 know, -2 be able, -3 master, -4 practical experience. Id is the stored
// row's key, 0 for a row added since loading and for text rows.
struct TRequirementNodeData
{
    qint32 Id = 0;
    qint32 Ref = 0;
    qint32 ReqCid = 0;
    QString Code;
    QString Name;
    QString Description;
    qint32 Kind = 0;
};


// A row of the two theme-link trees: a discipline row (themes 0) with its
// theme rows; Id is the stored link's key, 0 for a link added since loading
// and for discipline rows.
struct TThemeLinkNodeData
{
    qint32 Id = 0;
    qint32 OtherCourse = 0;
    QString Text;
    qint32 OtherTheme = 0;
    qint32 OwnTheme = 0;
};

// The question text of one linked question; all grid rows of the question
// carry the same object, so the grid draws one merged cell.
class TQuestionInfo : public TCellData
{
public:
    explicit TQuestionInfo(const QString &Text) : Text(Text) {}
    QString GetText() const override { return Text; }
    QString Text;
};

// A learning result attached to a question: the programme's competence row
// or indicator row (0 for none) and what the grid shows of it.
struct TPendingResultItem
{
    qint32 ResultType = 0;
    qint32 CompetenceRow = 0;
    qint32 IndicatorRow = 0;
    QString TypeName;
    QString Code;
    QString Text;
};

// The complete result list of a touched question: a link key, or the
// temporary key of a question chosen since the last save.
struct TPendingQuestion
{
    qint32 Key = 0;
    std::vector<std::unique_ptr<TPendingResultItem>> Items;
};

struct TPendingEnrollAdd
{
    qint32 QuestionKey = 0;
    QString Text;
    qint32 TempKey = 0;
};

struct TPendingEnrollDelete
{
    qint32 LinkKey = 0;
};

// A section or theme of the milestone control: the control type's name
// (empty for none) and the hours.
struct TThemeControlNodeData
{
    qint32 Oid = 0;
    QString Code;
    QString Title;
    QString ControlType;
    double Hours = 0;
};

class TxpCurriculumCourseEditForm : public TxpProgrammeEditForm, public UmkDescriptionCard
{
    Q_OBJECT
public:
    explicit TxpCurriculumCourseEditForm(QObject *Owner = nullptr);
    ~TxpCurriculumCourseEditForm() override;

    // --- the frame
    QTabWidget *PageControl1 = nullptr;
    QWidget *MainPage = nullptr;
    QWidget *StructPage = nullptr;
    QWidget *ResultPage = nullptr;
    QWidget *VolumePage = nullptr;
    QWidget *ThemePage = nullptr;
    QWidget *MethodPage = nullptr;
    QWidget *BooksPage = nullptr;
    // The current-control sheet.
    QWidget *PageControl = nullptr;
    QWidget *AttestationPage = nullptr;
    QWidget *RoomsPage = nullptr;
    QWidget *UMKPage = nullptr;
    QWidget *FilesPage = nullptr;
    TAdvGlowButton *SaveAndWorkButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    // The printout repeats the whole header of its table III.2 on each page.
    QCheckBox *cbRepeatHeaderTable_III_2 = nullptr;

    // --- the main page
    TcxDBTextEdit *EditTitle = nullptr;
    TcxComboBox *EditCurriculum = nullptr;
    TcxComboBox *EditCourse = nullptr;
    QLabel *lblTrainingDirection = nullptr;
    QPlainTextEdit *lbTrainingSpec = nullptr;
    QPlainTextEdit *MilitaryProfession = nullptr;
    QPlainTextEdit *lbMilitarySpec = nullptr;
    TcxCheckListBox *ExtraPrograms = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TcxDBLookupComboBox *cbAuthor = nullptr;
    TcxDBLookupComboBox *cbEditor = nullptr;
    QCheckBox *cbConfirm = nullptr;
    TcxDBLookupComboBox *cbApprove = nullptr;
    TcxRxDBDateEdit *DBDateEdit1 = nullptr;
    QCheckBox *cbSign = nullptr;
    TcxDBLookupComboBox *cbPeopleSign = nullptr;
    TcxDBLookupComboBox *cbCahedra = nullptr;
    TcxDBTextEdit *edtProtocol = nullptr;
    TcxRxDBDateEdit *edtProtocolDate = nullptr;
    QLabel *WhoChangeLabel = nullptr;
    // The person lists and the cathedras of the discipline.
    std::unique_ptr<TqdmQuery> qryAuthor, qryEditor, qryApprove, qryPeopleSign, qryCathedra;

    // --- the other pages' controls
    TVirtualStringTree *reqGrid = nullptr;
    QPlainTextEdit *ReqDetail = nullptr;
    QSplitter *Splitter3 = nullptr;
    QPushButton *AddReq = nullptr;
    QPushButton *RemoveReq = nullptr;
    QPushButton *AddCompReq = nullptr;
    QPushButton *AddTemaReq = nullptr;
    // The group of the following disciplines stays hidden.
    QWidget *NextCoursePanel = nullptr;
    TVirtualStringTree *NextCourseGrid = nullptr;
    QPushButton *CompetenceAdd = nullptr;
    QPushButton *CompetenceDelete = nullptr;
    QMenu *pmCompetence = nullptr;
    QPushButton *AddNextCourse = nullptr;
    QPushButton *RemoveNextCourse = nullptr;
    TVirtualStringTree *PlanGrid = nullptr;
    TVirtualStringTree *ReqThemes = nullptr;
    TVirtualStringTree *NextThemes = nullptr;
    QPushButton *AddOrganizationButton = nullptr;
    QPushButton *DeleteOrganizationButton = nullptr;
    QPushButton *UpButton = nullptr;
    QPushButton *DownButton = nullptr;
    QPushButton *AddReqTema = nullptr;
    QPushButton *RemoveReqTema = nullptr;
    QPushButton *AddNextTema = nullptr;
    QPushButton *RemoveNextTema = nullptr;
    QPushButton *btnAddFilePlanner = nullptr;
    QPushButton *btnDeleteFilePlanner = nullptr;
    // The documents of the focused grid row.
    QWidget *FilesPanel = nullptr;
    QWidget *ThemeFilesPanel = nullptr;
    QListWidget *TemaFiles = nullptr;
    QPushButton *btnSaveFilePlanner = nullptr;
    QPushButton *btnViewFilePlanner = nullptr;
    QPushButton *ImportButton = nullptr;
    QPushButton *ExportButton = nullptr;
    TxpFilesFrame *MethodFiles = nullptr;
    TcxTreeList *BookGrid = nullptr;
    TcxTreeList *ExtraBooks = nullptr;
    QListWidget *AddBooks = nullptr;
    QListWidget *Sites = nullptr;
    QPushButton *AddBook1 = nullptr;
    QPushButton *DeleteBook1 = nullptr;
    QPushButton *AddExtra = nullptr;
    QPushButton *DeleteExtra = nullptr;
    QPushButton *AddBook2 = nullptr;
    QPushButton *RemoveBook2 = nullptr;
    QPushButton *AddBook3 = nullptr;
    QPushButton *RemoveBook3 = nullptr;
    // The button panels of the four lists, in list order.
    QWidget *Panel11 = nullptr;
    QWidget *Panel12 = nullptr;
    QWidget *Panel13 = nullptr;
    QWidget *Panel14 = nullptr;
    TVirtualStringTree *TemaControlGrid = nullptr;
    TcxTreeList *QuestionsGrid = nullptr;
    QPushButton *btnQuestionsCreate = nullptr;
    QPushButton *btnQuestionsEdit = nullptr;
    // Hidden; does nothing.
    QPushButton *btnQuestionsBrowse = nullptr;
    // The columns of QuestionsGrid by role; their item indexes are bound by
    // name when the grid is loaded.
    enum TQuestionColumnRole {
        qCCEQIDCol,
        qNameCol,
        qResultsCol,
        qCodeCol,
        qResultTypeCol,
        qResultIDCol,
        qResultTypeIntCol,
        qCompetCodeIDCol,
        qIndicCodeIDCol,
        QuestionColumnCount
    };
    std::array<int, QuestionColumnCount> QuestionColumns{};
    int qcol(TQuestionColumnRole Role) const { return QuestionColumns[size_t(Role)]; }
    QPushButton *btnQuestionsAdd = nullptr;
    QPushButton *btnQuestionsDel = nullptr;
    QPushButton *btnQuestionResultAdd = nullptr;
    QPushButton *btnQuestionResultDel = nullptr;
    TcxComboBox *cbAttestationTerms = nullptr;
    TVirtualStringTree *vtQuestions = nullptr;
    TVirtualStringTree *vtTasks = nullptr;
    QPushButton *bAttestationQuestionAdd = nullptr;
    QPushButton *bAttestationQuestionDelete = nullptr;
    QPushButton *bAttestationQuestionUp = nullptr;
    QPushButton *bAttestationQuestionDown = nullptr;
    QPushButton *bAttestationTaskAdd = nullptr;
    QPushButton *bAttestationTaskDelete = nullptr;
    QPushButton *bAttestationTaskUp = nullptr;
    QPushButton *bAttestationTaskDown = nullptr;
    QPushButton *bAttestationQuestionEdit = nullptr;
    QPushButton *bAttestationTaskEdit = nullptr;
    TVirtualStringTree *RoomGrid = nullptr;
    TVirtualStringTree *ToolGrid = nullptr;
    QPushButton *AddRoom = nullptr;
    QPushButton *AdvGlowButton10 = nullptr;
    QPushButton *AddTool = nullptr;
    QPushButton *AdvGlowButton12 = nullptr;
    QPushButton *bAddEquipment = nullptr;
    QPlainTextEdit *edtUMK = nullptr;
    TxpFilesFrame *CourseFiles = nullptr;

    // --- form state
    qint32 CurriculumId = 0;
    qint32 CourseId = 0;
    qint32 QDemandId = 0;
    qint32 MilProfId = 0;
    // 0..4 from preparation_structure.education_level.
    qint32 EducationLevel = 0;
    // 1..5 for "2", "3", "3+", "3++", "4"; 0 for anything else.
    qint32 GosGeneration = 0;
    qint32 UmkId = 0;
    qint32 RequiredCourseCount = 0;
    qint32 CurrentAttestationTerm = 0;
    // The column the book grids keep their sort value in.
    int BookSortCol = -1;
    int ExtraBookSortCol = -1;
    qint32 TempKeyCounter = -1;
    // The current-control questions: the cell objects of the grid (emptied
    // at every rebuild) and the changes not yet written.
    std::vector<std::unique_ptr<TQuestionInfo>> QuestionInfos;
    std::vector<std::unique_ptr<TPendingQuestion>> PendingQuestions;
    std::vector<std::unique_ptr<TPendingEnrollAdd>> PendingEnrollAdds;
    std::vector<std::unique_ptr<TPendingEnrollDelete>> PendingEnrollDeletes;
    // Names of the controls whose data are not yet written.
    QStringList ChangedControls;
    // The lesson types of the plan grid: alias with typeid as object.
    TStringList LessonTypes;
    // The theme the theme-link lists are filtered to.
    qint32 CurrentReqTheme = 0;
    qint32 CurrentNextTheme = 0;

    static int MatchRecordPath(const QString &Path);
    static int EducationLevelCode(const QVariant &StoredLevel);
    static int GosGenerationCode(const QString &GenGos);
    static QString PersonListSQL(qint32 StoredMid);
    static const QString DefaultMaterialText;

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    void SetAccess() override;
    bool ValidateData() override;
    void SaveButtonClick() override;
    void SaveAndWorkButtonClick();

    // --- the page protocol
    void LoadPage(QWidget *Page);
    void SavePage(QWidget *Page);
    void MarkControlChanged(QWidget *Control);
    void UnmarkControlChanged(QWidget *Control);
    bool IsControlChanged(QWidget *Control) const;
    static int PageState(const QWidget *Page);
    static void SetPageState(QWidget *Page, int State);
    void PageControl1Change();
    void PageControl1Changing(bool &AllowChange);
    void ApplyReadOnlyToButtons();
    void FormResize();
    bool Splitter3CanResize(int NewSize) const;
    void ImportButtonClick() {}
    void ExportButtonClick() {}

    // --- scan
    void LoadAttestationTerms();
    // --- the documents of the focused plan row
    void btnAddFilePlannerClick();
    void btnDeleteFilePlannerClick();
    void btnSaveFilePlannerClick();
    void btnViewFilePlannerClick();
    // Fills the item's rectangle for a curriculum detail that no longer
    // matches; true when it painted.
    bool ExtraProgramsDrawItem(QPainter *Painter, const QRect &Rect, int Index);

    // --- the main page's rules
    void FillCurriculumCombo(bool Filter);
    void EditCurriculumcxComboBoxPropertiesChange();
    void EditCoursecxComboBoxPropertiesChange();
    void LoadExtraPrograms();
    void SaveExtraPrograms();
    bool CheckActivePlans();
    void cbStatusChange();
    void cbConfirmChange();

    // --- the pages of the other rules; a page not built yet reads and
    // writes nothing
    void LoadRequirements();
    void SaveRequirements();
    // --- the required disciplines, themes, competences and indicators
    static TRequirementNodeData *RequirementData(QTreeWidgetItem *Node);
    void AddReqClick();
    void RemoveReqClick();
    void AddTemaReqClick();
    void AddCompReqClick();
    void ReqDetailChange();
    void reqGridFocusChanging(QTreeWidgetItem *Node);
    void reqGridFocusChanged(QTreeWidgetItem *Node);
    void CollectRequirementIds(QTreeWidgetItem *Node, QString &Keys) const;
    void AddDescriptionUpdates(QTreeWidgetItem *Node, QStringList &Statements) const;
    // The practical-experience mode: the fourth text is the experience.
    bool ExperienceMode() const { return EducationLevel == 1; }
    void LoadNextCourses();
    void SaveNextCourses();
    // --- the following disciplines and the theme links
    static TNextCourseNodeData *NextCourseData(QTreeWidgetItem *Node);
    static TThemeLinkNodeData *ThemeLinkData(QTreeWidgetItem *Node);
    void AddNextCourseClick();
    void RemoveNextCourseClick();
    void AddReqTemaClick();
    void RemoveReqTemaClick();
    void AddNextTemaClick();
    void RemoveNextTemaClick();
    void InsertReqThemes();
    void InsertNextThemes();
    void LoadCompetenceGrid();
    void SaveCompetenceGrid();
    // --- the linked competences and indicators with their learning results
    void CompetenceAddClick() override;
    void CompetenceDeleteClick() override;
    void pmCompetenceRevertAllClick() override;
    void pmCompetenceRevertClick() override;
    QTreeWidgetItem *AddCompetenceNode(qint32 CategoryKey, const QString &CategoryName, qint32 CompetenceKey, const QString &Code,
                                       const QString &Result, const QString &Know, const QString &BeAble, const QString &Have,
                                       const QString &Experience);
    void AddIndicatorNode(QTreeWidgetItem *Competence, qint32 IndicatorKey, const QString &Code, const QString &Name,
                          const QString &Know, const QString &BeAble, const QString &Have) override;
    // True when a text changed.
    bool RevertCompetenceNode(QTreeWidgetItem *Node);
    void AddCompetenceStatements(QTreeWidgetItem *Node, QString &Competences, QString &Indicators, QStringList &Statements) const;
    void CompetenceGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text) override;
    // True when the grid holds rows that have to be stored.
    bool LoadPlanGrid(bool WithIndicator);
    void SavePlanGrid();
    void UpdateExamPeriodCaption();
    // --- the plan grid
    enum class TSectionChainMode { Load, Insert };
    static TContentTreeData *RowData(QTreeWidgetItem *Row);
    // The column's tag: 0 fixed columns, typeid, -1 tests, -2 self-study,
    // -3 exam period, -4 files.
    int ColumnTag(int Column) const;
    int TagColumn(int Tag) const;
    QTreeWidgetItem *TotalRow() const;
    QTreeWidgetItem *CurriculumRow() const;
    QTreeWidgetItem *SelfStudyRow() const;
    // The top-level term row the row lies in; nullptr outside the terms.
    QTreeWidgetItem *TermOfRow(QTreeWidgetItem *Row) const;
    void RenumberRows();
    void SavePlanRow(QTreeWidgetItem *Row, qint32 Tlid, qint32 Eyid);
    void SaveSelfStudyRow(QTreeWidgetItem *Row);
    void RecalcRow(QTreeWidgetItem *Row);
    void RecalcTotals();
    QTreeWidgetItem *FindTermRow(qint32 Tlid, qint32 Eyid) const;
    QTreeWidgetItem *FindContentRow(QTreeWidgetItem *Parent, qint32 Oid) const;
    QTreeWidgetItem *EnsureSectionChain(TSectionChainMode Mode, QTreeWidgetItem *Container, qint32 Oid, qint32 Level);
    int CountRowFiles(QTreeWidgetItem *Row);
    QString RowFolderPath(QTreeWidgetItem *Row) const;
    bool HasThemeRows(QTreeWidgetItem *Row) const;
    static QString FilesFlagLiteral(const TContentTreeData *Data);
    void AfterHoursEdited(QTreeWidgetItem *TermRow);
    QString PlanCellText(QTreeWidgetItem *Row, int Column) const;
    // The fill of a cell and of a header section; invalid for none.
    QColor PlanCellColor(QTreeWidgetItem *Row, int Column) const;
    QColor PlanHeaderColor(int Column) const;
    void PlanGridEditing(QTreeWidgetItem *Row, int Column, bool &Allowed);
    void PlanGridNewText(QTreeWidgetItem *Row, int Column, const QString &Text);
    void PlanGridEdited(QTreeWidgetItem *Row, int Column);
    void PlanGridKeyPress(QKeyEvent *Event, bool &Handled);
    void PlanGridPaintText(QFont &Font, QTreeWidgetItem *Row, int Column);
    void PlanGridFocusChanged(QTreeWidgetItem *Row, int Column);
    // --- the content tree
    void AddOrganizationButtonClick();
    void DeleteOrganizationButtonClick();
    void UpButtonClick();
    void DownButtonClick();
    void AddThemes(const QList<qint32> &Oids) override;
    bool CanDeleteContentRows(QTreeWidgetItem *Row);
    void ShowRowFiles(QTreeWidgetItem *Row);
    void FilterReqThemes(qint32 Oid);
    void FilterNextThemes(qint32 Oid);
    void LoadReqThemes();
    void LoadNextThemes();
    void SaveThemeLinks();
    void LoadBookLists();
    void SaveBookLists();
    // --- the literature lists; a list's "Tag" property is its part
    enum TBookColumn { BookIDCol, BookNumCol, BookGroupCol, BookDescCol, BookBookIdCol };
    void LoadBooks(TcxTreeList *Grid);
    void LoadBookList(QListWidget *List, int Part);
    void SaveBooks(TcxTreeList *Grid);
    void SaveBookList(QListWidget *List);
    void RenumberBooks(TcxTreeList *Grid);
    int BookSortColumn(const TcxTreeList *Grid) const;
    // Adds links of the discipline's teaching kit to the list of the button.
    void AddBook(QObject *Button);
    void DeleteBook1Click();
    void DeleteExtraClick();
    // The focused book of the grid goes, unless the lesson plan's list of
    // the same kind uses it (InUse is then shown).
    void DeleteBookRow(TcxTreeList *Grid, const QString &InUse);
    void RemoveBook2Click();
    void RemoveBook3Click();
    // Moves the current entry of the list up (Tag 1) or down (Tag 2).
    void btnOrderClick(QWidget *List, int Tag);
    // The list whose up and down buttons the button is one of.
    QWidget *BookListOfButton(const QObject *Button) const;
    void LoadThemeControl();
    void SaveThemeControl();
    // --- the milestone control of the sections and themes
    static TThemeControlNodeData *ThemeControlData(QTreeWidgetItem *Node);
    void AddThemeControlNodes(QTreeWidgetItem *Item, QTreeWidgetItem *Parent, QString &Keys);
    QTreeWidgetItem *FindThemeControlNode(qint32 Oid) const;
    void AddThemeControlStatements(QTreeWidgetItem *Node, QString &Keys, QStringList &Statements) const;
    // The typed hours: a number not below 0 rounded to hundredths, else 0.
    static double ParseControlHours(const QString &Text);
    // "0.##" with the separator given.
    static QString FormatControlHours(double Hours, QChar Separator);
    void TemaControlGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text);
    void LoadEnrollQuestions();
    void ApplyPendingEnrollChanges();
    // --- the current-control questions and their learning results
    void QuestionsGridLoaded();
    void btnQuestionsCreateClick();
    void btnQuestionsAddClick();
    void btnQuestionsDelClick();
    void btnQuestionResultAddClick();
    void btnQuestionResultDelClick();
    void btnQuestionsEditClick();
    void ClearQuestionInfos();
    bool IsPendingEnrollDelete(qint32 Key) const;
    TPendingQuestion *FindPendingQuestion(qint32 Key) const;
    TPendingQuestion *GetPendingQuestion(qint32 Key);
    void AddQuestionRows(qint32 Key, const TPendingQuestion *Pending, TQuestionInfo *Cell);
    void AddQuestionResults(qint32 Key);
    void LoadAttestationQuestions();
    void LoadAttestationTasks();
    void SaveAttestationQuestions();
    void SaveAttestationTasks();
    void cbAttestationTermsChange();
    // --- the attestation questions and tasks of the current term
    static TAttestationItemData *AttestationItem(QTreeWidgetItem *Node);
    void bAttestationTasksAdd();
    void bAttestationQuestionDeleteClick();
    void bAttestationQuestionUpClick();
    void bAttestationQuestionDownClick();
    void bAttestationQuestionEditClick();
    void bAttestationTaskAddClick();
    void bAttestationTaskDeleteClick();
    void bAttestationTaskUpClick();
    void bAttestationTaskDownClick();
    void bAttestationTaskEditClick();
    void RenumberAttestationQuestions();
    void RenumberAttestationTasks();
    // The last term box item holding the term; -1 for none.
    int IndexOfAttestationTerm(qint32 Tlid) const;
    // The delete button of CourseFiles: a file the attestation names stays.
    void btnDeleteFileClick();
    void LoadRoomLists();
    void SaveRooms();
    void SaveEquipment();
    // --- rooms and equipment
    void LoadRooms();
    void LoadEquipment();
    static TCourseRoomData *RoomData(QTreeWidgetItem *Node);
    static TCourseToolData *ToolData(QTreeWidgetItem *Node);
    QTreeWidgetItem *AddRoomRow(qint32 Id, const QString &Name, qint32 RoomKey);
    QTreeWidgetItem *AddToolRow(qint32 Id, const QVariant &Reid, const QVariant &Name);
    void AddRoomClick();
    void AdvGlowButton10Click();
    void AddToolClick();
    void AdvGlowButton12Click();
    void bAddEquipmentClick();
    void RoomGridGetText(QTreeWidgetItem *Node, int Column, QString &Text);
    void RoomGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text);
    void ToolGridClick(QTreeWidgetItem *Node, int Column);
    void ToolGridEditing(QTreeWidgetItem *Node, int Column, bool &Allowed);
    void ToolGridEdited(QTreeWidgetItem *Node, int Column);
    void ToolGridGetText(QTreeWidgetItem *Node, int Column, QString &Text);
    void ToolGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text);
    void LoadUmkDescription() override;
    void SaveUmkDescription() override;
    void SetUmkKey(qint32 Kit) override { UmkId = Kit; }
    qint32 UmkKey() const override { return UmkId; }
    void SetUmkDescriptionReadOnly(bool ReadOnly) override;
    bool UmkCardModified() const override;
    void edtUMKEditingDone();
    // --- the printout: the session's temporary tables the stored report
    // reads and its variables (the second list stays empty), then the report
    void PrintButtonClick();
    void PreparePrint(TxpMemParamManager &Params, TxpMemParamManager &TextParams);

protected:
    void DoClose() override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildUi();
    void buildMainPage();
    void buildOtherPages();
    void buildPlanGrid(QWidget *Parent);
    QTreeWidgetItem *addPlanRow(QTreeWidgetItem *Parent, quint8 Kind);
    void setPlanColumns();
    void movePlanRow(bool Up);
    void reopen(TqdmQuery *Query, const QString &SQL);
    void setAttestationButtons(bool Enabled);
    void setupAttestationLists();
    void setupThemeControlGrid();
    void setupRequirementGrid();
    void setupCompetenceGrid();
    QTreeWidgetItem *addRequirementRow(QTreeWidgetItem *Parent, const TRequirementNodeData &Data);
    // The know, be-able and master (or experience) rows of the non-empty texts.
    void addRequirementTexts(QTreeWidgetItem *Row, const QString &Know, const QString &BeAble, const QString &Master,
                             qint32 MasterKind, const QString &MasterCaption);
    void countRequiredCourses();
    void updateAddCompReq();
    void loadAttestationList(TVirtualStringTree *List);
    void saveAttestationList(TVirtualStringTree *List);
    void editAttestationItem(TVirtualStringTree *List, bool Add);
    void moveAttestationItem(TVirtualStringTree *List, bool Up);
    void deleteAttestationItem(TVirtualStringTree *List);
    static void renumberAttestationList(TVirtualStringTree *List);
    void setupRoomGrids();
    void setupThemeLinkTrees();
    void setupQuestionsGrid();
    void loadThemeLinks(TVirtualStringTree *Tree, const QString &SQL, bool Next);
    void addThemeLinks(TVirtualStringTree *Tree, bool Next);
    void removeThemeLink(TVirtualStringTree *Tree);
    // The questions tab is marked changed directly (the grid is no working copy).
    void markQuestionsChanged();
    qint32 focusedQuestionKey() const;
    void setupFilesFrame(TxpFilesFrame *Frame, const QString &Folder, const QString &Filter);
    void applyMaterialDefault();
    void setMemoScrollBars();
    void endTemaControlEdit();
    // Ends a pending edit of the kit description as leaving the memo does.
    void endUmkEdit();
    void loadChangeLabel();
    QString fieldText(const char *Name) const;
    void FillRequirementPrintTables();
    void CreateThemeControlPrintTable();
    void setPrintVariables(TxpMemParamManager &Params);

    std::vector<TDataSource *> m_lookupSources;
    QWidget *m_lastPage = nullptr;
    // Shown in its main curriculum: the further curricula may be changed.
    bool m_inMainCurriculum = true;
    bool m_pageSwitching = false;
    // The requirement row whose description the memo shows.
    QTreeWidgetItem *m_reqFocused = nullptr;
};

namespace xp {
class TModuleRegistry;
}
void registerCurriculumCourseForms(xp::TModuleRegistry &Registry);
