#pragma once

#include "personnel/PersonalFileShared.h"
#include "xpEditFormUnit.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QCheckBox;
class QColor;
class QEvent;
class QMouseEvent;
class QWheelEvent;
class TApplicationExceptionHook;
class TPECReader;
class TLearnerScanViewer;
class TcxDBCombobox;
class TcxDBImage;
class QFrame;
class QFileDialog;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidgetItem;
class TVirtualStringTree;
class QLabel;
class QListWidget;
class QScrollArea;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QWidget;
class TBufDataset;
class TDBGridEh;
class TColumnEh;
namespace xp {
class MemTable;
}
class TcxCheckComboBox;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxMaskEdit;
class TcxRxDBDateEdit;
class TcxTextEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TcxCustomTreeList;
class TcxTreeListEditCellViewInfo;
class TcxStyle;
class TcxStyleRepository;
class QPainter;
class TqdmButtonEdit;
class TqdmQuery;
class TxpFilesFrame;
class TEducationFrame;
class TPersonalAwardsFrame;
class TVacationFrame;
class TFrameTrajectory;
class TFamilyFrame;
class TSportEditFrame;
class TMilitaryActionFrame;
class TPersonalTableFrame;

// The learner's personal file: the person row (people) and the personal-file
// row (xp_personal_file) of one learner, with the learner's lists on tabs.
// Rights act tab by tab, not on the whole record.
class TxpKadryEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpKadryEditForm(QObject *Owner = nullptr);
    ~TxpKadryEditForm() override;

    // --- datasets
    std::unique_ptr<TqdmTable> PeopleTable;
    std::unique_ptr<TqdmTable> tblApplicant;
    std::unique_ptr<TqdmTable> tEgeGrades;
    std::unique_ptr<TqdmTable> qdmTMG;
    std::unique_ptr<TBufDataset> bdsGrades2;
    TDataSource *PersonalFileDataSource = nullptr;
    TDataSource *PeopleDataSource = nullptr;
    TDataSource *dsApplicant = nullptr;

    // --- pages
    QTabWidget *PageControl = nullptr;
    QWidget *MainPage = nullptr, *cxTabSheet1 = nullptr, *EducationPage = nullptr, *SpecPage = nullptr,
            *GradesTabSheet = nullptr, *Grades2TabSheet = nullptr, *PenaltyPage = nullptr, *cxTabSheet2 = nullptr,
            *ScanDocPage = nullptr, *VacationPage = nullptr, *DossierPage1 = nullptr, *portfolioPage = nullptr,
            *DocPage = nullptr, *OtherPage = nullptr, *CareerPage = nullptr, *SportResultPage = nullptr,
            *SciencePage = nullptr, *EquipmentPage = nullptr, *RatingPage = nullptr, *TrainingPage = nullptr;
    QTabWidget *LerningPageControl = nullptr;
    QWidget *ClassPage = nullptr, *SubGroupPage = nullptr, *DebtPage = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QFrame *pnlPFImages = nullptr;
    QSplitter *Splitter = nullptr;

    // --- bottom panel
    QLabel *WhoCreateLabel = nullptr, *WhoChangeLabel = nullptr, *lblColor = nullptr;
    TAdvGlowButton *ChangePasswordButton = nullptr, *btnDepersonalizePF = nullptr, *btnPrintPass = nullptr,
                   *btnRptColor = nullptr;

    // --- main tab
    TcxDBTextEdit *LastNameEdit = nullptr, *FirstNameEdit = nullptr, *PatronymicEdit = nullptr;
    TcxDBCheckBox *cbPatronymic = nullptr, *foreigncitizenEdit = nullptr, *cbxPEKOff = nullptr,
                  *cbxPEKBlock = nullptr;
    TAdvGlowButton *FIOHistory = nullptr, *JournalButton = nullptr, *CardButton = nullptr;
    TcxRxDBDateEdit *BirthdayEdit = nullptr;
    TcxDBLookupComboBox *edtCategory = nullptr;
    TcxDBTextEdit *RFIDIDEdit = nullptr, *LoginEdit = nullptr, *MIdNEdit = nullptr, *BirthplaceEdit = nullptr,
                  *NomerEdit = nullptr;
    TcxDBCombobox *SexEdit = nullptr;
    // The sport tab: age, age group and category labels, sport data.
    TcxDBTextEdit *cxDBTextEdit2 = nullptr, *cxDBTextEdit1 = nullptr;
    TcxDBCombobox *cxDBComboBox1 = nullptr, *cxDBComboBox2 = nullptr;
    QLabel *lblAge = nullptr, *lblAgeCategory = nullptr, *lblStudentCategory = nullptr;
    void cxDBTextEdit2EditingDone();
    void SportFrameAddClick();
    // The pass in the colour of btnRptColor (an RGB integer, shown as the
    // button's colour).
    int PassColor = 0xFFFFFF;
    void btnPrintPassClick();
    void btnRptColorClick();
    // The age group of an age in full years and a sex.
    static QString AgeCategory(int Age, const QString &Sex);
    TcxDBImage *PhotoEdit = nullptr;
    TcxRxDBDateEdit *edtRankDate = nullptr, *edtCertificateNumberDate = nullptr;
    TAdvGlowButton *btGetDataFromCard = nullptr;
    TcxMaskEdit *PhoneHomeEdit = nullptr, *PhoneCellEdit = nullptr, *INILA_cxDBMaskEdit = nullptr,
                *INNMaskEdit = nullptr, *ResidenceRegPhoneEdit = nullptr;
    QLabel *lblDis_p = nullptr, *lblDis_k = nullptr;
    TcxTextEdit *edtDis_p = nullptr, *edtDis_k = nullptr;

    // --- admission: the commissariat, the registry date and the entrance scores
    TcxDBLookupComboBox *MilitaryDistrictArrivalEdit = nullptr, *cbCommissariat = nullptr,
                        *cxDBLookupComboBox2 = nullptr;
    // The applicant's record (read only) and the file's admission fields.
    TcxDBCombobox *CourseYEarEdit = nullptr, *categoryapplicantedit = nullptr;
    TcxDBLookupComboBox *cbFaculty = nullptr, *edu_program_Edit = nullptr, *training_directEdit = nullptr,
                        *militaryprofessionEdit = nullptr, *cbAdvantageToEnter = nullptr, *cbBasicOfLearning = nullptr;
    TcxDBTextEdit *ApplicantVVKEdit = nullptr, *ApplicantPhisPodEdit = nullptr, *ApplicantGPPEdit = nullptr,
                  *EnterAvgGradeEdit = nullptr;
    TcxDBCheckBox *chkIndividualPlan = nullptr;
    TcxRxDBDateEdit *edtRegistryDate = nullptr;
    TcxTextEdit *EgeRusLangEdit = nullptr, *EgeMathemEdit = nullptr, *EgePhysicsEdit = nullptr,
                *EgeInformatEdit = nullptr, *EgeHistoryEdit = nullptr, *EgeGeographicEdit = nullptr,
                *EgeLangEdit = nullptr, *EgeSocialEdit = nullptr, *EgeChemistryEdit = nullptr,
                *EgeBiologyEdit = nullptr, *EgeGrade1 = nullptr, *EgeGrade2 = nullptr, *EgeGrade3 = nullptr,
                *EgeGrade4 = nullptr, *cxTactTheory = nullptr, *cxTactPractice = nullptr;
    QFrame *pListenerScore = nullptr;
    // The entrance disciplines: subject boxes and the applicant's captions.
    TcxComboBox *cxEgeDisc1 = nullptr, *cxEgeDisc2 = nullptr, *cxEgeDisc3 = nullptr, *cxEgeDisc4 = nullptr;
    QLabel *EnterDisc01 = nullptr, *EnterDisc02 = nullptr, *EnterDisc03 = nullptr, *EnterDisc04 = nullptr;
    void FillEgeSubjects(TcxComboBox *Box);
    // A grade text as an SQL value: NULL for empty, "0" or no integer.
    static QString EgeValueSql(const QString &Text);
    // True for an empty text or an integer from 1 to Maximum.
    static bool ValidateEgeGrade(const QString &Text, int Maximum);
    void EgeComboBoxPropertiesChange();
    void EgeGradesOnlyNumber();
    void edu_program_EditcxLookupComboBoxPropertiesChange();
    // The ten state-exam editors, in the order of the validation.
    QList<TcxTextEdit *> StateExamEdits() const;

    // --- education and document dates
    TcxRxDBDateEdit *GraduationDateEdit3 = nullptr, *GraduationDateEdit = nullptr, *DateLeavePansionEdit = nullptr,
                    *DocumentWhenGiveEdit = nullptr, *PassportDateEdit = nullptr, *oldDocumentWhenGiveEdit1 = nullptr,
                    *InsuranceDateEdit = nullptr, *MilPersIdentityIssueDateEdit = nullptr,
                    *MilPersIdentityExpireDateEdit = nullptr, *MilDocIssueDateEdit = nullptr,
                    *MilDocExpireDateEdit = nullptr, *DrivingLicenseIssueDateEdit = nullptr,
                    *DrivingLicenseExpireDateEdit = nullptr, *ContractDateEdit = nullptr;

    // --- passports and document numbers
    TcxDBTextEdit *DocumentTypeEdit = nullptr, *DocumentSeriaEdit = nullptr, *DocumentNumberEdit = nullptr,
                  *DocumentWhoGiveEdit = nullptr, *PassportIssuerEntityCodeEdit = nullptr,
                  *oldDocumentTypeEdit = nullptr, *oldDocumentSeriaEdit = nullptr, *oldDocumentNumberEdit = nullptr,
                  *oldDocumentWhoGiveEdit = nullptr, *oldPassportIssuerEntityCodeEdit = nullptr,
                  *MilPersIdentityNumberEdit = nullptr, *MilDocNumberEdit = nullptr, *MilDocTypeEdit = nullptr,
                  *DrivingLicenseNumberEdit = nullptr, *DrivingLicenseTypeEdit = nullptr;
    // The five number editors whose text must be an integer.
    QList<TcxDBTextEdit *> IntValueEdits() const;
    void CopyDataToOldBtnClick();
    void IntValueEditingDone(TcxDBTextEdit *Edit);

    // --- person type, category and the labels of required fields
    TcxDBCombobox *cxPersType = nullptr;
    TcxDBLookupComboBox *MilitaryRankEdit = nullptr, *SVOCategory = nullptr;
    // The residence, nationality and family status under their captions.
    TcxDBLookupComboBox *ResidingCountryEdit = nullptr, *ResidingSubjectEdit = nullptr, *NationalityEdit = nullptr;
    TcxDBTextEdit *ResidingIndexEdit = nullptr, *ResidingTownEdit = nullptr;
    TcxDBMemo *ResidingAddressEdit = nullptr, *RegistrationAddressEdit = nullptr;
    TcxDBCombobox *FamilyStatusEdit = nullptr;
    // The previous education and the social data under their captions.
    TcxDBTextEdit *EducationalInstitutionEdit = nullptr, *GraduationCertificateEdit = nullptr,
                  *SocialSostavEdit = nullptr;
    TcxDBLookupComboBox *SocialStatusEdit = nullptr;
    // The box bound to the personal file's field, its list from the lookup.
    void BindLookup(TcxDBLookupComboBox *Box, const char *Field, const char *Query, const char *Key, const char *List);
    QLabel *lbType = nullptr;
    QLabel *lbNumber = nullptr, *lblCountry = nullptr, *lblSubject = nullptr, *lblNation = nullptr, *lblIndex = nullptr,
           *lblCity = nullptr, *lblAddress = nullptr, *lblFamily = nullptr, *lblRegistration = nullptr,
           *lblRank = nullptr, *lblCatSVO = nullptr, *lblLevel = nullptr, *lblGradDate = nullptr, *lblVUZ = nullptr,
           *lblDiplom = nullptr, *lblSocial1 = nullptr, *lblSocial2 = nullptr, *lblDocType = nullptr,
           *lblDocSeria = nullptr, *lblDocNumber = nullptr, *lblDocDate = nullptr, *lblDocGiver = nullptr,
           *lblDocUnit = nullptr;
    // The 23 labels in the order of the list of required fields.
    QList<QLabel *> RequiredLabels() const;
    void UpdateRequiredLabels();
    void RefreshRankList();
    void foreigncitizenEditcxCheckBoxPropertiesEditValueChanged();
    void foreigncitizenEditClick() {}
    void PhoneHomeEditChange() {}
    void edtCategoryChange();
    // The name of the record's category; empty without one.
    QString CategoryName() const;
    // Names.
    QStringList SavedNames;
    void cbPatronymicClick();
    void PatronymicEditChange();
    void FIOHistoryClick();
    void btnDepersonalizePFClick();
    // Distribution.
    QListWidget *sMilitaryRegion = nullptr, *sMilitaryBranch = nullptr;
    void sMilitaryRegionClick();
    void sMilitaryBranchClick();
    // Doctoral studies.
    TcxDBCombobox *cxDBCombobox3 = nullptr, *cxDBCombobox4 = nullptr, *cxDBCombobox5 = nullptr,
                  *cxDBCombobox6 = nullptr;
    TcxDBCheckBox *cxDBCheckBox1 = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox3 = nullptr;
    void UpdateDoctoralControls();
    void cxDBCombobox3cxComboBoxPropertiesEditValueChanged();
    void cxDBCheckBox1cxCheckBoxPropertiesEditValueChanged();
    void edtEducationButtonClick();
    void cxCheckComboLangs1CloseUp() {}
    void cxCheckComboLangs1ItemChange() {}
    // Set while the form is destroyed: the change events still fire then.
    bool Destroying = false;

    // --- the rating-indicator labels
    // --- the rating indicators of one schema and period
    TcxComboBox *cbRatingYear = nullptr, *cbRatingSchema = nullptr, *cbRatingPeriod = nullptr;
    QLabel *RatingItog = nullptr, *RatingPlace = nullptr;
    TVirtualStringTree *RatingTree = nullptr;
    QLineEdit *IndConfName = nullptr, *IndConfDoc = nullptr, *IndConfGrif = nullptr, *IndConfResult = nullptr,
              *IndConfInfo = nullptr, *IndConfFile = nullptr, *IndConfDate = nullptr, *IndConfTerm = nullptr;
    QPlainTextEdit *IndicatorDesc = nullptr;
    TAdvGlowButton *SpeedButton1 = nullptr;
    // The save dialog of a value's document runs through this; tests replace it.
    // Returns the chosen file, empty when cancelled.
    std::function<QString(QFileDialog &)> IndicatorSaveDlg;
    // One indicator of the tree: the form owns it beside its tree item.
    struct TRatingNode
    {
        qint32 Id = 0, GroupId = 0;
        QString Title, Alias, Description, Hint;
        double Weight = 0, Value = 0, Points = 0;
        qint32 ValueType = 0, Calculation = 0, Place = 0, ValueId = 0;
        bool HasDocument = false;
        QString DocumentName, DocumentNumber, ClassificationMark, Information, Result, Link;
        double DocumentDate = 0, ValidUntil = 0;
        qint32 LinkType = 0;
        bool ForGrant = false, Stipend = false;
        QTreeWidgetItem *Item = nullptr;
    };
    void cbRatingSchemaChange();
    void cbRatingYearChange();
    void cbRatingPeriodChange();
    void FillRatingYears(qint32 Schema);
    void FillRatingPeriodList(qint32 Schema, qint32 Year);
    void LoadRatingTree(qint32 Schema, qint32 Period, const QList<qint32> &Expand = {});
    void AggregateIndicator(TRatingNode *Node);
    // The group node of Id: Last first, then the whole tree from the root.
    TRatingNode *FindIndicatorNode(qint32 Id, TRatingNode *Last) const;
    TRatingNode *RatingNodeOf(QTreeWidgetItem *Item) const;
    int RatingTreeGetNodeDataSize() const { return int(sizeof(TRatingNode)); }
    QString RatingTreeGetText(const TRatingNode *Node, int Column) const;
    // The cell's background; invalid keeps the tree's own.
    QColor RatingTreeBeforeCellPaint(const TRatingNode *Node, int Column) const;
    void RatingTreeFocusChanged(QTreeWidgetItem *Item);
    void RatingTreeFreeNode();
    static int RatingTreeCompareNodes(const TRatingNode *, const TRatingNode *) { return 0; }
    void SpeedButton1Click();
    const std::vector<std::unique_ptr<TRatingNode>> &RatingNodes() const { return m_ratingNodes; }

    // --- the scanned pages of the paper file (the viewer owns them)
    QScrollArea *PFScroll = nullptr;
    QLabel *cxPFImage = nullptr, *lbNumFromCount = nullptr;
    TAdvGlowButton *advGlBtBack = nullptr, *advGlBtNext = nullptr, *btnRotateLeft = nullptr,
                   *btnRotateRight = nullptr;
    QCheckBox *RSCheckBox = nullptr;
    QString ImagesFolder;

    // --- admission, education, documents
    TqdmButtonEdit *edtEducation = nullptr, *StudentPosition = nullptr;
    QCheckBox *cxEduMilitary = nullptr;
    TcxComboBox *cxEduCountry = nullptr, *cxEduDocKind = nullptr, *cbPreparationLevel = nullptr,
                *edtEducationLevel = nullptr, *MilPersIdentityTypeEdit = nullptr;
    TcxCheckComboBox *cxCheckComboLangs = nullptr;
    TAdvGlowButton *LangAddButton = nullptr, *CopyDataToOldBtn = nullptr;
    TcxTreeList *LerningGrid = nullptr, *LerningGrid2 = nullptr;
    TAdvGlowButton *LerningAddButton = nullptr, *LerningEditButton = nullptr, *LerningDeleteButton = nullptr;

    // --- specialist notes, grades, penalties, portfolio
    TcxTreeList *SpecGrid = nullptr, *GradesGrid = nullptr, *PenGrid = nullptr, *GridPortfolio = nullptr;
    QFrame *Panel7 = nullptr, *Panel10 = nullptr;
    TcxComboBox *TrimestrEdit = nullptr;
    QLabel *TrimLabel = nullptr;
    TAdvGlowButton *AdvGlowButton1 = nullptr, *AdvGlowButton2 = nullptr, *AdvGlowButton3 = nullptr;
    TcxComboBox *SubjectEdit = nullptr;
    TAdvGlowButton *SubjectAddButton = nullptr, *PenAddButton = nullptr, *PenEditButton = nullptr,
                   *PenDeleteButton = nullptr, *btnPortfolioEdit = nullptr, *btnPortfolioPrint = nullptr;

    // --- frames
    TEducationFrame *EducationFrame1 = nullptr;
    TPersonalAwardsFrame *AwardFrame = nullptr;
    TVacationFrame *VacationFrame1 = nullptr;
    TFrameTrajectory *CareerFrame = nullptr;
    TFamilyFrame *FamilyFrame1 = nullptr;
    TSportEditFrame *SportEditFrame1 = nullptr;
    TMilitaryActionFrame *MilitaryActionFrame1 = nullptr;
    TxpFilesFrame *FilesFrame = nullptr, *PortfolioFiles = nullptr;

    // --- state
    qint32 PersonId = 0;
    qint32 SourcePersonId = 0;
    qint32 NameChangeId = 0;
    QString StatusAtLoad;
    QString PresetCategory;
    QStringList NullColumns;
    QStringList OpenedLookups;
    bool ApplyTabRights = true;
    bool Depersonalised = false;
    bool IsMilitary = false;
    // Cleared by the own-file view.
    bool OwnFileFlag = false;
    bool EgeChanged = false;
    // The pen grid's add and delete shortcuts are bound.
    bool PenShortcutsBound = false;

    // --- overrides
    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void OnDoShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    void CancelEdit() override;
    bool ValidateData() override;
    static int MatchRecordPath(const QString &Path);
    void FormCreate() override;
    void FormShow() override;

    // --- operations
    static void DisableChildControls(QWidget *Control);
    bool CheckDuplicateName();
    void GetLastStatus(QString &Status);
    bool StatusChanged();
    void OpenPageLookups();
    void OpenLookupOnce(TqdmQuery *DataSet);
    void PageControlChanging(bool &AllowChange);
    void PageControlChange();
    void LerningPageControlChange();
    void PeopleTableAfterPost();
    void ApplyPresetCategory();
    // ИНН and СНИЛС into their boxes from the row, a stored value the save
    // would refuse marked with its message.
    void ShowPersonNumbers();
    // What the boxes showed when the row was loaded: only a number the user
    // changed is checked on save.
    QString m_shownInn, m_shownSnils;
    void CopyGraduationData();
    void SetSelfViewMode();
    void FormDestroy();
    void HandleEditError(const QObject *Sender, const std::exception &E);
    void PeopleDataSourceDataChange();
    // The wheel over a scroll box: 20 pixels within the range; true (handled).
    static bool ScrollBox1MouseWheelDown(QScrollArea *Box);
    static bool ScrollBox1MouseWheelUp(QScrollArea *Box);
    void ChangePasswordButtonClick();
    // The validation's pieces.
    bool CheckDateText(TcxRxDBDateEdit *Edit);
    bool CheckDateNotBeforeBirth(QWidget *Page, TcxRxDBDateEdit *Edit);
    bool CheckScoreField(TcxTextEdit *Edit, int Maximum, const QString &Message);
    // The scanned pages.
    void LoadScanPages();
    void advGlBtNextClick();
    void advGlBtBackClick();
    void btnRotateLeftClick();
    void btnRotateRightClick();
    // The card.
    void btGetDataFromCardClick();
    void OnCardRead(TPECReader *Reader);
    // The card reader of a click; tests give a scripted one.
    std::function<std::unique_ptr<TPECReader>()> CardReaderFactory;
    void LangAddButtonClick();
    // Field handlers of the admission tab.
    void cbCommissariatPropertiesEditValueChanged();
    void StudentPositionPropertiesButtonClick();
    // A date editor was cleared or got a date: the column goes into or out
    // of NullColumns, each name once.
    void DateCleared(const QString &Column);
    void DateEntered(const QString &Column);
    TqdmQuery *LookupQuery(const QString &Name) const;
    // The SQL of qryAdvantageToEnter before formatting.
    QString AdvantageToEnterTemplate;
    // The rights level of a tab as the show found it; "Полный" unless rights apply.
    QString TabLevel(QWidget *Tab) const;

    // --- steps the next parts of the file fill; empty until then
    void LoadEgeGrades();
    void LoadEntranceDisciplineCaptions();
    // --- the education history ("Обучение"): the grids' Tag is the property "Tag"
    TcxTextEdit *edtCurGroup = nullptr, *edtCurCathedra = nullptr, *edtCurFaculty = nullptr,
                *edtCurMilitaryProf = nullptr, *edtCurEduProgram = nullptr, *edtCurTraining = nullptr;
    QList<TcxTextEdit *> CurrentGroupFields() const;
    // The history's query with its condition on gut (groupuser_transfer).
    static QString GroupHistorySQL(const QString &Condition);
    static QString SubgroupHistorySQL(const QString &Condition);
    void LerningAddButtonClick();
    void LerningEditButtonClick();
    void LerningDeleteButtonClick();
    void LerningGridDblClick();
    void LerningGrid2DblClick();
    void EditGroupMovement(qint32 Key);
    void EditSubgroupMovement(qint32 Key);
    // The current education into the previous education, the fields refilled.
    void MoveCurrentEducation();
    // The refusal of a deletion, empty when it may go.
    QString GroupMovementRefusal(qint32 Key);
    QString SubgroupMovementRefusal(qint32 Key);
    // The statements of a group movement's deletion, in order.
    QStringList GroupMovementDeletion(qint32 Key);
    QString GroupHistorySnapshotSQL();
    // The learner's terms with certification journals, newest first.
    void FillTermCombo();
    // The final-rating controls shown, the latest school year and its terms chosen.
    void InitFinalRating();
    void FillRatingPeriods();
    QList<QWidget *> FinalRatingControls() const;
    // The rating of the chosen year or term: average and ranks in group, course and faculty.
    void CalcRating();
    QString RatingGradesSQL(const QString &Terms) const;
    void cbRaitingYearPropertiesChange();
    void cxRaitingPeriodPropertiesChange();
    void rbRatingYearClick();
    void rbRatingPeriodClick();
    // The record book and the study card.
    QCheckBox *cbNeedFillRecordBook = nullptr;
    void JournalButtonClick();
    void CardButtonClick();
    QString SaveGradesSQL() const;
    void GradesGrid2AdvDrawDataCell(TColumnEh *Column, int Record, QColor &Background);
    TcxComboBox *cbTrimester = nullptr, *cbRaitingYear = nullptr, *cxRaitingPeriod = nullptr;
    QLabel *cxLabel93 = nullptr, *edRatingBall = nullptr, *edRaitnigGroup = nullptr, *edRaitnigCourse = nullptr,
           *edRaitnigFacult = nullptr;
    QRadioButton *rbRatingYear = nullptr, *rbRatingPeriod = nullptr;
    TcxDBTextEdit *edtGradeBook = nullptr;
    void LoadFitnessLabels();
    void FillRatingSchemas();
    void ResolveImagesFolder();
    void cxPersTypeChange();
    virtual void SaveEgeGrades();
    void LoadCurrentGroupInfo();
    // The file's rows written after its post, in their order (an existing
    // file's grades, a new one's learner row, the frames, the source's rows).
    void SaveFileParts(bool IsNew);
    // The save's hooks, in the order SaveData calls them after the post.
    virtual void SyncIdentityDocuments();
    virtual void SaveGrades();
    virtual void SaveGroupHistorySnapshot();
    virtual void CopySourcePersonFiles(qint32 NewPersonId);
    virtual void CopySourcePersonRows(qint32 NewPersonId, qint32 SourceId);
    virtual void SaveLanguages();
    void FillFromSourcePerson();
    void LoadLanguages();
    void FillDistributionLists();
    // The penalty dialog on the record (0 for a new one); the row rewritten from the stored record.
    void EditPenalty(qint32 Key);
    void PenAddButtonClick();
    void PenEditButtonClick();
    // Double click presses "Изменить" of the tab.
    void SpecGridDblClick();
    // The old grade grid: a stored "0" on admission shows as an empty cell.
    void GradeValueColumnGetDisplayText(TcxTreeListColumn *Sender, TcxTreeListNode *Node, QString &Value);
    void GridPortfolioDblClick();
    // The pages' loaders, called on a page's showing after the load.
    // The intermediate-attestation tab: the working copy tmp_pfg, bdsGrades2
    // and the grid of its title columns (a column's index is its semester).
    void LoadGrades();
    void RefreshGradesGrid2();
    // The grid's selected column, -1 without one.
    int SelectedGradeColumn() const;
    void bGradeAddClick();
    void EditButtonClick();
    void bGradeDeleteClick();
    // The grade dialog of attestation by name; nullptr (and the module
    // warning) when it is not registered.
    std::unique_ptr<TxpEditForm> CreateGradeDialog(qint32 Key, qint32 Course, qint32 Semester);
    TDBGridEh *GradesGrid2 = nullptr;
    // Owned by the grid.
    xp::MemTable *GradesGrid2View = nullptr;
    QStringList GradesGrid2Fields, GradesGrid2Captions;
    TAdvGlowButton *bGradeAdd = nullptr, *EditButton = nullptr, *bGradeDelete = nullptr,
                   *bGradeDisciplineAdd = nullptr, *bGradeDisciplineDel = nullptr;
    // The first grid column at or after the admission.
    qint32 AdmissionTermColumn = 0;
    // The old grade matrix (only while the grid's "Tag" property is 0).
    void LoadOldGrades();
    QString OldGradesSQL() const;
    static bool OldGradeColumnEditable(const TcxTreeListColumn *Column);
    void GradesGridCustomDrawDataCell(TcxCustomTreeList *Sender, QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo,
                                      bool &Done);
    bool IsSubjectInGrid();
    void SubjectAddButtonClick();
    void GradesGridEdited();
    void LoadPenalties();
    void LoadGroupHistory();
    void LoadSubgroupHistory();
    void LoadDebts();
    void LoadEvents();
    void LoadPrevEducation();
    void LoadScientific();
    void LoadSportArt();
    void LoadSocialLife();
    // The notes tab: the term list filled once, then the notes of the term.
    void SpecPageShow();
    void TrimestrEditPropertiesChange();
    void AdvGlowButton1Click();
    void AdvGlowButton2Click();
    void AdvGlowButton3Click();
    void AdvGlowButton4Click();
    void PrintSpecialistNotes();
    void btnPortfolioAddClick();
    void btnPortfolioEditClick();
    void btnPortfolioDeleteClick();
    void btnPortfolioPrintClick();
    void PenGridCustomDrawDataCell(TcxCustomTreeList *Sender, QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo,
                                   bool &Done);
    void LoadPortfolio();
    void LoadScienceWorks();
    void LoadEquipment();
    // The notes of the chosen term ("Все": all) from the routine's table of this connection.
    void LoadSpecNotes();
    // Re-reads the one note of the node after its dialog.
    void RefreshSpecNote(TcxTreeListNode *Node);
    // The highlight of the note-like lists.
    void SpecGridCustomDrawDataCell(TcxCustomTreeList *Sender, QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo,
                                    bool &Done);
    void AwardFrameAddClick();
    void AwardFrameDeleteClick();
    void AddRowClick();
    // After a list loads a stored layout: its columns looked up again by name.
    void DebtGridLoaded();
    void EquipmentGridLoaded();
    void GradesGridLoaded();
    void GridPortfolioLoaded();
    void LerningGridLoaded();
    void LerningGrid2Loaded();
    void NewsMemberLoaded();
    void PenGridLoaded();
    void PrevEducationGridLoaded();
    void ScienceGridLoaded();
    void ScientificGridLoaded();
    void SocialLifeGridLoaded();
    void SpecGridLoaded();
    void SportArtGridLoaded();
    void cxStyleRepository1Loaded();
    TcxStyleRepository *cxStyleRepository1 = nullptr;
    TcxStyle *HeaderStyle = nullptr, *FocusedCellStyle = nullptr;
    TcxTreeList *ScienceGrid = nullptr, *NewsMember = nullptr, *PrevEducationGrid = nullptr,
                *ScientificGrid = nullptr, *SocialLifeGrid = nullptr, *SportArtGrid = nullptr, *DebtGrid = nullptr;
    TAdvGlowButton *AdvGlowButton4 = nullptr, *btnPortfolioAdd = nullptr, *btnPortfolioDelete = nullptr;
    // The columns of the lists, as their "Loaded" handlers find them.
    TcxTreeListColumn *DebtCourseColumn = nullptr, *DebtDateColumn = nullptr, *DebtGradeColumn = nullptr,
                      *DebtTeacherColumn = nullptr;
    TcxTreeListColumn *EquipmentIDCol = nullptr, *EquipmentNameCol = nullptr, *EquipmentYearsCol = nullptr,
                      *EquipmentNormCol = nullptr, *EquipmentCondCol = nullptr, *EquipmentDateCol = nullptr,
                      *EquipmentStatusCol = nullptr, *EquipmentInvCol = nullptr;
    TcxTreeListColumn *GradeIDColumn = nullptr, *GradeNameColumn = nullptr, *GradeValueColumn = nullptr,
                      *Grade0ValueColumn = nullptr, *Grade1ValueColumn = nullptr, *Grade2ValueColumn = nullptr,
                      *Grade3ValueColumn = nullptr, *Grade4ValueColumn = nullptr, *Grade5ValueColumn = nullptr,
                      *c00_01_GradesGridColumn = nullptr, *c00_02_GradesGridColumn = nullptr,
                      *c01_01_GradesGridColumn = nullptr, *c01_02_GradesGridColumn = nullptr,
                      *c02_03_GradesGridColumn = nullptr, *c02_04_GradesGridColumn = nullptr,
                      *c03_05_GradesGridColumn = nullptr, *c03_06_GradesGridColumn = nullptr,
                      *c04_07_GradesGridColumn = nullptr, *c04_08_GradesGridColumn = nullptr,
                      *c05_09_GradesGridColumn = nullptr, *c05_10_GradesGridColumn = nullptr,
                      *c06_11_GradesGridColumn = nullptr, *c06_12_GradesGridColumn = nullptr,
                      *Hours_GradesGridColumn = nullptr, *Diplom_GradesGridColumn = nullptr;
    TcxTreeListColumn *PortfolioIdColumn = nullptr, *PortfolioYearColumn = nullptr, *PortfolioClassColumn = nullptr,
                      *GridPortfolioStatusColumn = nullptr;
    TcxTreeListColumn *TransDateColumn = nullptr, *TransYearColumn = nullptr, *ResultColumn = nullptr,
                      *GroupFromColumn = nullptr, *PrikazColumn = nullptr, *GroupToColumn = nullptr,
                      *LerningIDColumn = nullptr, *GroupToIDColumn = nullptr, *GroupFromIDColumn = nullptr,
                      *YearFromIDColumn = nullptr, *YearToIDColumn = nullptr;
    TcxTreeListColumn *LerningIDColumn2 = nullptr, *YearColumn2 = nullptr, *CourseColumn2 = nullptr,
                      *GroupColumn2 = nullptr, *GroupToColumn2 = nullptr, *ClassColumn2 = nullptr,
                      *ClassToColumn2 = nullptr, *CIDColumn2 = nullptr, *GroupToIDColumn2 = nullptr;
    TcxTreeListColumn *NewDate = nullptr, *NameNew = nullptr, *ResultNew = nullptr;
    TcxTreeListColumn *PenIDColumn = nullptr, *PenTypeColumn = nullptr, *PenDateColumn = nullptr,
                      *PenReasonColumn = nullptr, *PenReasonVidColumn = nullptr, *PenWhoCreateColumn = nullptr,
                      *PenWhenCreateColumn = nullptr;
    TcxTreeListColumn *IDPrevEducationColumn = nullptr, *PeriodsColumn = nullptr, *InstututionColumn = nullptr,
                      *MajorColumn = nullptr;
    TcxTreeListColumn *ScienceGridTitleColumn = nullptr, *ScienceGridPartColumn = nullptr,
                      *ScienceGridTypeColumn = nullptr, *ScienceGridStartColumn = nullptr,
                      *ScienceGridEndColumn = nullptr;
    TcxTreeListColumn *IDScientificColumn = nullptr, *NameColumn = nullptr, *ParticipationColumn = nullptr,
                      *ResultsColumn = nullptr;
    TcxTreeListColumn *IDSocialLifeColumn = nullptr, *SocialLifeNameColumn = nullptr,
                      *SocialLifeParticipationColumn = nullptr, *SocialLifeResultsColumn = nullptr;
    TcxTreeListColumn *IDColumn = nullptr, *SectionColumn = nullptr, *AuthorColumn = nullptr, *WhenColumn = nullptr,
                      *ContentColumn = nullptr, *Content2Column = nullptr, *TrimestrColumn = nullptr;
    TcxTreeListColumn *IDSportArtColumn = nullptr, *SportArtNameColumn = nullptr,
                      *SportArtParticipationColumn = nullptr, *SportArtResultsColumn = nullptr;
    // The learner's key and those of all his predecessor person rows, joined by ",".
    QString GetLinkedMids();
    TcxTreeList *EquipmentGrid = nullptr;
    void PenDeleteButtonClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    void buildUi();
    void buildMainPage();
    void buildAdmissionPage();
    void buildEducationPage();
    void buildSpecPage();
    void buildGradesPages();
    void buildPenaltyPage();
    void buildEventsPage();
    void buildScanDocPage();
    void buildVacationPage();
    void buildDossierPage();
    void buildPortfolioPage();
    void buildDocPage();
    void buildOtherPage();
    void buildCareerPage();
    void buildSportPage();
    void buildListPages();
    void buildBottomPanel();
    void buildScanViewer();
    void buildRatingPage();
    void buildListColumns();
    void loadDossierList(TcxTreeList *Grid, const QString &SQL, std::initializer_list<TcxTreeListColumn *> Columns);
    void groupHistoryRow(TcxTreeListNode *Node, TqdmQuery *Q);
    void subgroupHistoryRow(TcxTreeListNode *Node, TqdmQuery *Q);
    void addLookup(const QString &Name, const QString &SQL);
    void initFrame(TPersonalTableFrame *Frame, QWidget *Tab, bool ReadOnly);
    void showTab(QWidget *Tab);
    // Turns a control on by the enabling rules: never against the tab's "Чтение".
    void enableByRule(QWidget *Control, bool Enabled);

    TxpNamedLookups m_lookups{this};
    QMap<QWidget *, QString> m_tabLevels;
    bool m_loaded = false;
    std::unique_ptr<TApplicationExceptionHook> m_errorHook;
    std::unique_ptr<TLearnerScanViewer> m_scans;
    std::vector<std::unique_ptr<TRatingNode>> m_ratingNodes;
    void clearRatingDetails();
};
