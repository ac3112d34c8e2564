#pragma once

// The work programme of a practice (curriculum_practice): one record form on
// thirteen tab sheets. Every list is read with the record and written on
// each save, after the record.

#include "UmkDescriptionCard.h"
#include "StringList.h"
#include "course/xpProgrammeEditForm.h"
#include "course/xpProgrammeHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TxpLookupForm;
class QColor;
class QCheckBox;
class QFileDialog;
class TxpFilesFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;
class QKeyEvent;
class TAdvGlowButton;
class TDataSource;
class TcxComboBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TqdmQuery;
class TVirtualStringTree;
class TxpMemParamManager;
class TcxTreeList;
class TAdvStringGrid;

// A row of the content tree. Kind: 2 term, 4 section, 0 practice row (a
// theme of a term). Id: the term's tlid, or the stored row's key (0 for a
// row added since loading). Hours: a practice row's own, else the sum below.
struct TPracticeContentNodeData
{
    qint32 Id = 0;
    qint32 Number = 0;
    QString Title;
    qint32 Hours = 0;
    QString WorkType;
    QString ControlForm;
    qint32 ControlFormId = 0;
    qint32 Oid = 0;
    quint8 Kind = 0;
};

// A place of the material base: the stored row (0 since loading), the
// training facility and its short title.
struct TPracticePlaceData
{
    qint32 Id = 0;
    QString Name;
    qint32 Tfoid = 0;
};

// An equipment row: a picked piece (Reid) or a typed entry (Reid null).
struct TPracticeToolData
{
    qint32 Id = 0;
    QVariant Reid;
    QString Name;
};

// A required discipline with the text of what the practice needs of it.
struct TPracticeRequirementNodeData
{
    qint32 Cid = 0;
    QString Code;
    QString Title;
    QString Text;
};

// A question or task of the evaluation fund; FileName empty for none.
struct TPracticeAttestationItemData
{
    qint32 Number = 0;
    QString Text;
    QString FileName;
};

class TxpCurriculumPracticeEditForm : public TxpProgrammeEditForm, public UmkDescriptionCard
{
    Q_OBJECT
public:
    explicit TxpCurriculumPracticeEditForm(QObject *Owner = nullptr);
    ~TxpCurriculumPracticeEditForm() override;

    enum TContentKind : quint8 { ckPracticeRow = 0, ckTermRow = 2, ckSectionRow = 4 };
    enum class TSectionChainMode { Load, Insert };

    // --- the frame
    QTabWidget *PageControl1 = nullptr;
    QWidget *MainPage = nullptr;
    QWidget *Page1 = nullptr;
    QWidget *StructPage = nullptr;
    QWidget *Page3 = nullptr;
    QWidget *Page4 = nullptr;
    QWidget *ResultPage = nullptr;
    QWidget *ThemePage = nullptr;
    QWidget *TabSheet6 = nullptr;
    QWidget *tsAttestation = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet5 = nullptr;
    QWidget *UMKPage = nullptr;
    QWidget *tsFiles = nullptr;
    TAdvGlowButton *SaveAndWorkButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;

    // --- the main page
    TcxDBTextEdit *EditTitle = nullptr;
    TcxComboBox *EditCurriculum = nullptr;
    TcxComboBox *EditCourse = nullptr;
    QLabel *lblTrainingDirection = nullptr;
    QPlainTextEdit *lbTrainingSpec = nullptr;
    QPlainTextEdit *MilitaryProfession = nullptr;
    QPlainTextEdit *lbMilitarySpec = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TcxDBLookupComboBox *cbAuthor = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox1 = nullptr;
    QCheckBox *cbConfirm = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox2 = nullptr;
    TcxRxDBDateEdit *cxRxDBDateEdit1 = nullptr;
    QCheckBox *cbSign = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox3 = nullptr;
    TcxRxDBDateEdit *cxRxDBDateEdit2 = nullptr;
    TcxComboBox *cbCathedra = nullptr;
    TcxDBTextEdit *edtProtocol = nullptr;
    TcxRxDBDateEdit *edtProtocolDate = nullptr;
    QLabel *WhoChangeLabel = nullptr;
    // The attached files and the teaching kit's description.
    TxpFilesFrame *CourseFiles = nullptr;
    QPlainTextEdit *edtUMK = nullptr;
    std::unique_ptr<TqdmQuery> qryAuthor, qryEditor, qryApprove, qryPeopleSign;

    // --- the bound pages
    TcxDBMemo *cxDBMemo4 = nullptr;
    TcxDBMemo *cxDBMemo1 = nullptr;
    TcxDBMemo *cxDBMemo2 = nullptr;
    TcxDBCombobox *cxDBCombobox1 = nullptr;
    TcxDBCombobox *cxDBCombobox2 = nullptr;
    QLineEdit *roLabour = nullptr;
    QLabel *Label7 = nullptr;
    QLineEdit *roWeeks = nullptr;
    TcxDBTextEdit *edtTFOB = nullptr;
    QPushButton *btnTFOB = nullptr;
    TcxDBMemo *DBMemo1 = nullptr;
    TcxDBMemo *DBMemo2 = nullptr;
    TcxDBMemo *DBMemo3 = nullptr;
    TcxDBMemo *edtCertDesc = nullptr;
    TcxDBMemo *DBMemo4 = nullptr;

    // --- the competences
    QPushButton *CompetenceAdd = nullptr;
    QPushButton *CompetenceDelete = nullptr;
    QMenu *pmCompetence = nullptr;

    // --- the content tree
    TVirtualStringTree *PlanGrid = nullptr;
    QPushButton *AddOrganizationButton = nullptr;
    QPushButton *DeleteOrganizationButton = nullptr;
    QPushButton *UpButton = nullptr;
    QPushButton *DownButton = nullptr;
    QLabel *lblContentTotal = nullptr;

    // --- the place of the practice and the evaluation fund
    TVirtualStringTree *ReqGrid = nullptr;
    QPlainTextEdit *mDisciplineText = nullptr;
    QPushButton *AddReqTheme = nullptr;
    QPushButton *AddReqCompetence = nullptr;
    TVirtualStringTree *NextCourseGrid = nullptr;
    QPlainTextEdit *roControlForm = nullptr;
    // --- the editing buttons of the other lists
    QPushButton *AddReq = nullptr;
    QPushButton *RemoveReq = nullptr;
    QPushButton *AddNextCourse = nullptr;
    QPushButton *RemoveNextCourse = nullptr;
    QPushButton *AddBook1 = nullptr;
    QPushButton *DeleteBook1 = nullptr;
    QPushButton *AddExtra = nullptr;
    QPushButton *DeleteExtra = nullptr;
    QPushButton *AddBook2 = nullptr;
    QPushButton *RemoveBook2 = nullptr;
    QPushButton *AddBook3 = nullptr;
    QPushButton *RemoveBook3 = nullptr;
    TVirtualStringTree *vtQuestions = nullptr;
    TVirtualStringTree *vtTasks = nullptr;
    QPushButton *bAttestationQuestionAdd = nullptr;
    QPushButton *bAttestationQuestionDelete = nullptr;
    QPushButton *bAttestationQuestionUp = nullptr;
    QPushButton *bAttestationQuestionDown = nullptr;
    QPushButton *bAttestationQuestionEdit = nullptr;
    QPushButton *bAttestationTaskAdd = nullptr;
    QPushButton *bAttestationTaskDelete = nullptr;
    QPushButton *bAttestationTaskUp = nullptr;
    QPushButton *bAttestationTaskDown = nullptr;
    QPushButton *bAttestationTaskEdit = nullptr;
    // The literature lists share BookGrid's column positions.
    enum TBookColumn { BookIDCol, BookNumCol, BookDescCol, BookGroupCol, BookBookIdCol };
    TcxTreeList *BookGrid = nullptr;
    TcxTreeList *ExtraBooks = nullptr;
    TAdvStringGrid *InfoTechGrid = nullptr;
    TAdvStringGrid *SitesGrid = nullptr;
    QWidget *Panel11 = nullptr;
    QWidget *Panel12 = nullptr;
    QWidget *Panel13 = nullptr;
    QWidget *Panel14 = nullptr;
    // The key columns of the two grids are hidden.
    enum TRoomColumn { RoomIDCol, RoomNameCol, RoomRIDCOl };
    enum TToolColumn { ToolIdCol, ToolReidCol, ToolNameCol };
    TVirtualStringTree *RoomGrid = nullptr;
    TVirtualStringTree *ToolGrid = nullptr;
    QPushButton *AddRoom = nullptr;
    QPushButton *RemoveRoom = nullptr;
    QPushButton *AddTool = nullptr;
    QPushButton *bAddEquipment = nullptr;
    QPushButton *AdvGlowButton12 = nullptr;

    // --- form state
    qint32 CurriculumId = 0;
    qint32 CourseId = 0;
    qint32 QDemandId = 0;
    // 0..4 from education_levels.ideducationlevel; 1 and 3 count hours.
    qint32 EducationLevel = 0;
    qint32 PlannedHours = 0;
    QString DefaultPlace;
    // The names of control_forms with their keys as objects.
    std::unique_ptr<TStringList> ControlForms;
    qint32 UmkId = 0;
    // The hidden sort column of each literature grid.
    int BookSortCol = -1;
    int ExtraBookSortCol = -1;

    static int MatchRecordPath(const QString &Path);
    static int EducationLevelCode(const QVariant &StoredLevel);
    bool LabourInHours() const { return EducationLevel == 1 || EducationLevel == 3; }

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    void SetAccess() override;
    bool ValidateData() override;
    void SaveAndWorkButtonClick();
    void ApplyReadOnlyToButtons();
    void FormResize();

    // --- the main page's rules
    void FillCurriculumCombo(bool Filter);
    void FillCathedraCombo();
    void LoadSpecialtyTexts();
    void LoadLabour();
    void EditCurriculumcxComboBoxPropertiesChange();
    void EditCoursecxComboBoxPropertiesChange();
    void cbConfirmChange();
    void btnTFOBButtonClick();
    // The place text with the picked titles after it.
    static QString JoinPlaceText(const QString &Former, const QString &Titles);

    // --- the content tree
    static TPracticeContentNodeData *ContentData(QTreeWidgetItem *Node);
    void LoadContentTree();
    void UpdateContentTotal();
    QTreeWidgetItem *EnsureSectionChain(TSectionChainMode Mode, QTreeWidgetItem *TermRow, qint32 Oid, qint32 Level);
    QTreeWidgetItem *FindContentNodeByTheme(QTreeWidgetItem *Row, qint32 Oid) const;
    void AddThemes(const QList<qint32> &Oids) override;
    QList<qint32> CollectContentThemes(QTreeWidgetItem *Row) const;
    void RecalcContentHours();
    void AddContentRowStatements(QTreeWidgetItem *Row, qint32 &Term, QString &Keys, QStringList &Statements) const;
    QString ContentRowStatement(QTreeWidgetItem *Row, qint32 Term) const;
    void SaveContentTree();
    void UpdatePickerSelectButton(QObject *Sender);
    void AddOrganizationButtonClick();
    void DeleteOrganizationButtonClick();
    void UpButtonClick();
    void DownButtonClick();
    void PlanGridEditing(QTreeWidgetItem *Node, int Column, bool &Allowed);
    void PlanGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text);
    void PlanGridEdited(QTreeWidgetItem *Node, int Column);
    void PlanGridKeyPress(QKeyEvent *Event, bool &Handled);
    void PlanGridFocusChanged(QTreeWidgetItem *Node, int Column);

    // --- literature, technologies, internet resources (parts 1 to 4)
    int BookSortColumn(const TcxTreeList *Grid) const;
    void LoadBooks(TcxTreeList *Grid);
    void SaveBooks(TcxTreeList *Grid);
    void RenumberBooks(TcxTreeList *Grid);
    void AddBooksFromKit(TcxTreeList *Grid, int Subtype);
    // Appends the chosen kit entries and moves the last one to its place.
    void AppendKitBooks(TcxTreeList *Grid, int Subtype, const QString &Keys);
    void LoadInfoTech();
    void LoadSites();
    void SaveInfoTech();
    void SaveSites();
    // The chosen entries into the grid's empty keyless row, then appended.
    void AppendKitEntries(TAdvStringGrid *Grid, const QString &Keys);
    void AddBook1Click();
    void DeleteBook1Click();
    void AddExtraClick();
    void DeleteExtraClick();
    void AddBook2Click();
    void RemoveBook2Click();
    void AddBook3Click();
    void RemoveBook3Click();
    void btnOrderClick(QObject *Button);
    QWidget *BookListOfButton(const QObject *Button) const;
    // --- required and following disciplines, attestation forms, questions and tasks
    static TPracticeRequirementNodeData *RequirementData(QTreeWidgetItem *Node);
    static TNextCourseNodeData *NextCourseData(QTreeWidgetItem *Node);
    static TPracticeAttestationItemData *AttestationItem(QTreeWidgetItem *Node);
    void LoadRequirements();
    void SaveRequirements();
    void AppendRequirements(const QString &Keys);
    void AddReqClick();
    void RemoveReqClick();
    void ReqGridFocusChanging(QTreeWidgetItem *Node);
    void ReqGridFocusChanged(QTreeWidgetItem *Node);
    void mDisciplineTextExit();
    void UpdateRequirementButtons();
    // The lines of the chosen competences and indicators (indicators with
    // bit 268435456), CR LF between them, into the memo at the cursor.
    void InsertCompetenceTexts(const QString &Keys);
    void AddReqCompetenceClick();
    // The competence picker: no re-sorting by a title click, competence
    // rows (_row_type 0) painted sky blue above their indicators.
    void SetupCompetencePicker(TxpLookupForm *Picker);
    void PaintPickerRow(TxpLookupForm *Picker, int Record, QColor &Background);
    // The index and title of the chosen sections and themes into the memo
    // at the cursor.
    void InsertThemeTexts(const QString &Keys);
    void AddReqThemeClick();
    void LoadNextCourses();
    void SaveNextCourses();
    void AppendNextCourses(const QString &Keys);
    void AddNextCourseClick();
    void RemoveNextCourseClick();
    void LoadControlFormText();
    void LoadAttestationQuestions();
    void LoadAttestationTasks();
    void SaveAttestationQuestions();
    void SaveAttestationTasks();
    void RenumberAttestationQuestions();
    void RenumberAttestationTasks();
    void bAttestationTasksAdd();
    void bAttestationQuestionEditClick();
    void bAttestationQuestionDeleteClick();
    void bAttestationQuestionUpClick();
    void bAttestationQuestionDownClick();
    void bAttestationTaskAddClick();
    void bAttestationTaskEditClick();
    void bAttestationTaskDeleteClick();
    void bAttestationTaskUpClick();
    void bAttestationTaskDownClick();
    // True when no question or task names the file.
    bool AttestationFileFree(const QString &FileName);
    // --- places and equipment
    static TPracticePlaceData *PlaceData(QTreeWidgetItem *Node);
    static TPracticeToolData *ToolData(QTreeWidgetItem *Node);
    void LoadPlaces();
    void LoadEquipment();
    void SavePlaces();
    void SaveEquipment();
    void AppendPlaceRows(const QString &Keys);
    void AppendEquipmentRows(const QString &Keys);
    void AddRoomClick();
    void RemoveRoomClick();
    // The facility chosen in the name cell's editor becomes the focused
    // place's key.
    void RoomGridOnEditValueChanged(QWidget *Editor);
    // The name column takes the grid's client width less 50.
    void RoomGridResize();
    void ToolGridResize();
    void bAddEquipmentClick();
    void AddToolClick();
    void AdvGlowButton12Click();

    // --- the signed document, the attached files, the kit description
    void SetupScanAndFiles();
    void btnDeleteFileClick();
    void LoadUmkDescription() override;
    void SaveUmkDescription() override;
    void SetUmkKey(qint32 Kit) override { UmkId = Kit; }
    qint32 UmkKey() const override { return UmkId; }
    void SetUmkDescriptionReadOnly(bool ReadOnly) override;
    bool UmkCardModified() const override;

    // --- the printout
    void BuildPrintContent();
    void PreparePrint(TxpMemParamManager &Params, TxpMemParamManager &TextParams);
    void PrintButtonClick();

    // --- the competences and indicators
    void LoadCompetenceGrid();
    void SaveCompetenceGrid();
    QTreeWidgetItem *AddCompetenceNode(qint32 CategoryKey, const QString &CategoryName, qint32 CompetenceKey, const QString &Code,
                                       const QString &Result, const QString &Know, const QString &BeAble, const QString &Have);
    void AddIndicatorNode(QTreeWidgetItem *Competence, qint32 IndicatorKey, const QString &Code, const QString &Name,
                          const QString &Know, const QString &BeAble, const QString &Have) override;
    void RevertCompetenceNode(QTreeWidgetItem *Node);
    void AddCompetenceStatements(QTreeWidgetItem *Node, QString &Competences, QString &Indicators, QStringList &Statements) const;
    void CompetenceAddClick() override;
    void CompetenceDeleteClick() override;
    void pmCompetenceRevertAllClick() override;
    void pmCompetenceRevertClick() override;
    void CompetenceGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text) override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildUi();
    void buildMainPage();
    void buildOtherPages();
    void setupPlanGrid();
    void setupCompetenceGrid();
    void buildBookPage();
    void buildStructPage();
    void buildFilePages();
    void buildAttestationPage();
    void loadAttestationList(TVirtualStringTree *List);
    void saveAttestationList(TVirtualStringTree *List);
    void editAttestationItem(TVirtualStringTree *List, bool Add);
    void deleteAttestationItem(TVirtualStringTree *List);
    void moveAttestationItem(TVirtualStringTree *List, bool Up);
    static void renumberAttestationList(TVirtualStringTree *List);
    void buildRoomPage();
    void loadKitGrid(TAdvStringGrid *Grid, const QString &ListSQL, const char *Second);
    void saveKitGrid(TAdvStringGrid *Grid, int Part);
    void removeKitRow(TAdvStringGrid *Grid);
    void loadChangeLabel();
    void reopen(TqdmQuery *Query, const QString &SQL);
    QTreeWidgetItem *addContentRow(QTreeWidgetItem *Parent, const TPracticeContentNodeData &Data);
    void movePracticeRow(bool Up);
    qint32 key() const;

    std::vector<TDataSource *> m_lookupSources;
};

namespace xp {
class TModuleRegistry;
}
void registerCurriculumPracticeForms(xp::TModuleRegistry &Registry);
