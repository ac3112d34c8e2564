#pragma once

#include "xpEditFormUnit.h"
#include "cxDBControls.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <memory>
#include <utility>

class QComboBox;
class QImage;
class QLabel;
class QScrollArea;
class QWidget;
class TAdvGlowButton;
class TDataSource;
class TcxCheckBox;
class TcxCheckListBox;
class TcxCheckComboBox;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBImage;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxMaskEdit;
class TcxPageControl;
class TcxSpinEdit;
class TcxTreeList;
class TcxTreeListColumn;
class QFrame;
class QFormLayout;
class QGroupBox;
class TcxRxDBDateEdit;
class TcxRxDateEdit;
class TqdmQuery;
class TcxImage;

// A bound fixed list over an integer column that holds the chosen item's
// index (NULL for none), where the plain bound list would store its text.
class TxpDBIndexCombobox : public TcxDBCombobox
{
public:
    using TcxDBCombobox::TcxDBCombobox;

protected:
    void DataChange() override;
    void UpdateData() override;
};

// What the list of applicants tells a new record it opens: its four filters.
class IxpApplicantListFilters
{
public:
    virtual ~IxpApplicantListFilters() = default;
    // The intake year's key; 0 when the list shows all years.
    virtual int ApplicantFilterYear() const = 0;
    // The programme (preparation_structure key), 0 for none.
    virtual int ApplicantFilterProgramme() const = 0;
    // The faculty key when one is chosen, else 0.
    virtual int ApplicantFilterFaculty() const = 0;
    // The category text ("Все" or one of ApplicantCategories()).
    virtual QString ApplicantFilterCategory() const = 0;
};

// The six candidate categories as stored in category_aplicant; the record's
// list and the list's filter both use these texts.
const QStringList &ApplicantCategories();

// One row of the age limits asked about on save.
struct TApplicantAgeLimit
{
    int Above;
    QString Category;
    QString Question;
};
// The age questions by category (the third keyed to a text no list item has).
const std::array<TApplicantAgeLimit, 4> &ApplicantAgeLimits();

// Whole years between the birth date and now (days / 365.25, truncated).
int ApplicantAgeYears(const QDate &Birth, const QDateTime &Now);
// The question for the age and category, empty when none is asked.
QString ApplicantAgeQuestion(int Age, const QString &Category);
// The size of the picture written in its own format.
qint64 ApplicantPhotoSize(const QImage &Picture, const QByteArray &Format);
constexpr qint64 ApplicantPhotoLimit = 524288;
// As long an institution name as the learner's file keeps at the enrolment,
// and the refusal of a longer one.
constexpr qsizetype ApplicantInstitutionLimit = 255;
QString ApplicantInstitutionMessage();
// The registration number of a letter code and an ordinal ("%.2d%.3d").
QString ApplicantRegistrationNumber(int Code, int Number);
// One row of a missing-documents grid: its key (NULL or empty for a new row),
// the document's name and the note.
struct TApplicantNeedDoc
{
    QVariant Key;
    QString Name, Note;
};
// The statements that bring the applicant's stored rows of one type in line
// with the grid rows; ChangeList holds the keys of edited rows. An applicant
// not Stored before (posted by this save) has no rows to delete.
QString ApplicantNeedDocsSQL(const QVector<TApplicantNeedDoc> &Rows, int DocType, int Applicant,
                             const QStringList &ChangeList, bool Stored = true);
// One row of the anthropometric grid: its stored key (0 for none), the
// parameter and the value.
struct TApplicantAntroValue
{
    int Key = 0;
    QVariant IdAntro;
    QString Value;
};
// The statements of the anthropometric grid; ChangeList holds the edited idAntro.
QString ApplicantAntroSQL(const QVector<TApplicantAntroValue> &Rows, int Applicant, const QStringList &ChangeList);

// The eleven medical notes, in bit order.
const QStringList &ApplicantMedicalNotes();

// The religions as i_religion counts them (1-based), and the list's items:
// the same names indented by blanks to show their grouping.
const QStringList &ApplicantReligionTable();
const QStringList &ApplicantReligionItems();
// The items of one social-profile list, by its column (i_school_level ...).
const QStringList &ApplicantSocialItems(const QString &Column);
// The save dialog's filter of a scan.
inline const QString ApplicantScanFilter = QStringLiteral("JPEG image|*.jpg,*.jpeg|All files|*.*");
// The one command that copies a person's records (CopyMID) to a new applicant.
QString ApplicantCopyRecordsSQL(int Applicant, int Person);

// The militarydistrict query of the parents' lists: districts, fleets,
// flotillas, the rest, each by name.
QString ApplicantMilitaryDistrictSQL();

// The record of one applicant: identity, registration, programme choice
// with the entrance-test group, and the pages the later parts fill.
class TxpApplicantEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpApplicantEditForm(QObject *Owner = nullptr);
    ~TxpApplicantEditForm() override;

    TcxPageControl *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsEnter = nullptr, *tsMedicine = nullptr, *tsPrivileges = nullptr,
            *tsEducation = nullptr, *tsSocial = nullptr, *tsSuitability = nullptr, *tsParents = nullptr;
    QScrollArea *MainScrollBox = nullptr;

    // Identity and registration.
    TcxDBTextEdit *LastNameEdit = nullptr, *FirstNameEdit = nullptr, *MidNameEdit = nullptr;
    TcxRxDBDateEdit *BirthDayEdit = nullptr;
    TcxRxDBDateEdit *RecordDateEdit = nullptr;
    TcxDBCombobox *SexEdit = nullptr, *categoryapplicantedit = nullptr, *CategoryEdit = nullptr,
                  *SocialStatusEdit = nullptr, *CourseYEarEdit = nullptr;
    TcxDBTextEdit *PersFileNrEdit = nullptr;
    // Registration of the documents sent and the personal numbers.
    TcxDBTextEdit *NumberInEdit = nullptr, *NumberOutEdit = nullptr, *MilitaryNumberEdit = nullptr, *MIdNEdit = nullptr;
    TcxRxDBDateEdit *DocSentDateEdit = nullptr;
    TcxDBCheckBox *chbDocsSent = nullptr;
    TcxDBLookupComboBox *edtMilStruct = nullptr, *edtDistrict = nullptr, *cmbRank = nullptr;
    TcxDBLookupComboBox *edtStudyYear = nullptr, *cxDBCountry = nullptr, *edtNationality = nullptr,
                        *edtBasicOfLearning = nullptr, *edtSubject = nullptr, *edtCommissariat = nullptr;
    TcxDBCheckBox *chbMilReserve = nullptr;
    TcxMaskEdit *edINILA = nullptr, *edINN = nullptr;
    TcxDBImage *Photo = nullptr;
    QLabel *lblGradeAvg = nullptr, *lblIndividualProgress = nullptr;
    TcxDBTextEdit *edGradeAvg = nullptr, *edIndividualProgress = nullptr, *edPortfolioGrade = nullptr;
    // The state-exam block: the ten grades in the order of their checks
    // (six subjects, the four slots), with their captions.
    TcxCheckBox *cbShowEGE = nullptr;
    QFrame *pnlEGE = nullptr;
    std::array<TcxDBTextEdit *, 10> GradeEdits{};
    TcxDBTextEdit *edBody = nullptr, *edRFIDID = nullptr;
    // The officers' selection: the eight rows with their tags.
    TcxCheckBox *cbShowOfficerGrades = nullptr;
    QFrame *pnlOfficerGrades = nullptr;
    QGroupBox *gbOfficerGrades = nullptr;
    struct TOfficerRow
    {
        int Tag = 0;
        TcxComboBox *Combo = nullptr;
        TcxSpinEdit *Spin = nullptr;
    };
    std::array<TOfficerRow, 8> OfficerRows{};
    TcxSpinEdit *RxSpinEdit1 = nullptr, *RxSpinEdit10 = nullptr;
    QLabel *lblTheoreticalPart = nullptr, *lblPracticalPart = nullptr;
    TcxDBTextEdit *edVVK = nullptr, *edPhisPod = nullptr, *edGPP = nullptr, *edProfRes = nullptr;
    TAdvGlowButton *btGetDataFromCard = nullptr;
    // The passport blocks: the previous one folds unless its box is ticked.
    TAdvGlowButton *CopyDataToOldBtn = nullptr;
    TcxCheckBox *CheckBoxOldPasport = nullptr;
    QFrame *pnlOldPasport = nullptr;
    // Programme choice.
    TcxComboBox *cbFaculty = nullptr, *cbEducationLevel = nullptr, *cbTrainDir = nullptr, *cbMilProf = nullptr,
                *cbMilSpec = nullptr, *cbPreparationLevel = nullptr;
    TcxCheckBox *chbAllFaculties = nullptr;
    // State-exam discipline slots.
    std::array<TcxDBLookupComboBox *, 4> EGEDisc{};
    // Admission page.
    TcxDBCombobox *edGroupNo = nullptr;
    TcxDBTextEdit *edNo = nullptr;
    TcxDBLookupComboBox *edtRightToEnter = nullptr, *edtAdvantageToEnter = nullptr, *edtCauseFailure = nullptr;
    TcxDBCheckBox *chbIsStudent = nullptr;
    TAdvGlowButton *sbAdvantageSelect = nullptr;
    TcxCheckComboBox *cxCheckComboLanguages = nullptr;
    // The page "Льготы".
    TcxTreeList *PrivilegeGrid = nullptr;
    TcxTreeListColumn *PrivilegeIDColumn = nullptr, *PrivilegeNameColumn = nullptr, *PrivilegeWhoColumn = nullptr;
    TAdvGlowButton *PrivilegeAddButton = nullptr, *PrivilegeEditButton = nullptr, *PrivilegeDeleteButton = nullptr;
    TAdvGlowButton *LangAddButton = nullptr;
    TcxComboBox *stateEdit = nullptr;
    // "Медико-психологические характеристики": item i is bit i of i_medicalinfo.
    TcxCheckListBox *clbMedicalInfo = nullptr;
    QLabel *lblWhenArrived = nullptr;
    TcxRxDBDateEdit *edWhenArrived = nullptr;
    // Hidden: the refusal reasons are rows of applicant_failure, kept elsewhere.
    QWidget *cbRefusalReasons = nullptr;
    TcxComboBox *cbScanSize = nullptr;
    // Missing documents (type 0 on "Поступление", 1 on "Медицина") and the
    // anthropometric values.
    TcxTreeList *GridMainDocs = nullptr, *GridMedDocs = nullptr, *GridAntro = nullptr;
    TcxTreeListColumn *GridMainDocsIdColumn = nullptr, *GridMainDocsDocNameColumn = nullptr,
                      *GridMainDocsDescriptionColumn = nullptr;
    TcxTreeListColumn *GridMedDocsIdColumn = nullptr, *GridMedDocsDocNameColumn = nullptr,
                      *GridMedDocsDescriptionColumn = nullptr;
    TcxTreeListColumn *GridAntroIdAntroColumn = nullptr, *GridAntroKeyColumn = nullptr, *GridAntroNameColumn = nullptr,
                      *GridAntroValueColumn = nullptr;
    TAdvGlowButton *AddMainDocButton = nullptr, *DeleteMainDocButton = nullptr, *AddMedDocButton = nullptr,
                   *DeleteMedDocButton = nullptr;
    // Suitability, education, parents.
    TcxComboBox *EditProfCompetenceResult = nullptr, *EditProfCompetenceCategory = nullptr;
    TcxRxDateEdit *EditProfCompetenceDate = nullptr;
    TcxDBCombobox *edDU = nullptr;
    TcxDBCombobox *officer_level_year_from = nullptr, *army_year_from = nullptr;
    TcxComboBox *cbMotherDistrict = nullptr, *cbFatherDistrict = nullptr, *cbTrusteeDistrict = nullptr;
    QScrollArea *ParentsScrollBox = nullptr;
    // The identity documents' types (indexes of their lists).
    TxpDBIndexCombobox *DocumentTypeEdit = nullptr, *oldDocumentTypeEdit = nullptr;
    // "Наличие документов:": the marks store "1" and "0"; two lists hold an index.
    TcxDBCheckBox *cbPassport = nullptr, *cbCertificate = nullptr, *cbPrivBuss = nullptr, *cbKPPO = nullptr,
                  *cbMedCard = nullptr, *cbSSGT = nullptr, *cbMVD = nullptr, *cbCriminal = nullptr;
    TxpDBIndexCombobox *comboPrivBuss = nullptr, *comboSSGT = nullptr;
    // The course of admission.
    TcxDBCheckBox *cbAllowedToSurrend = nullptr, *cbIncCompList = nullptr, *cbTestReady = nullptr;
    TcxDBLookupComboBox *edtGroundsRefusal = nullptr, *edtReasonNotArrived = nullptr;
    // The social profile: each list's code is its index plus 1.
    TcxComboBox *cbSchoolLevel = nullptr, *cbFamilyExt = nullptr, *cbFamilyStatus = nullptr, *cbDidBefore = nullptr,
                *cbAsocial = nullptr, *cbBeliever = nullptr, *cbReligion = nullptr, *cbWantToServe = nullptr;
    QLabel *lblReligion = nullptr;
    TcxDBCombobox *edHasChildren = nullptr;
    TcxDBCheckBox *cbIsChecked = nullptr;
    // The scan viewer on "Профпригодность"; the shown index is imgScan's Tag.
    QScrollArea *ScanScrollBox = nullptr;
    TcxImage *imgScan = nullptr;
    TAdvGlowButton *btnScanPrev = nullptr, *btnScanNext = nullptr, *btnScanDelete = nullptr, *btnScanDownload = nullptr;

    // The lookup lists, by the names FormCreate opens them under.
    std::unique_ptr<TqdmQuery> qrySubjects, qryMotherSubjects, qryFatherSubjects, qryTrusteeSubjects, qryCountries,
        qryNationality, qryCommissariat, qryCommissariatDep, qryCauseFailure, qryCauseFailureEmpty, qryBasisOfLearning,
        qryOrderPositions, qryRanks, qryStudyYears, qryRightToEnter, qryAdvantageToEnter, qryMilitaryDistricts;
    std::array<std::unique_ptr<TqdmQuery>, 4> qryCourses;

    // The scan files of the applicant's folder.
    std::unique_ptr<QStringList> ScanFileList;
    std::unique_ptr<QStringList> AntroChangeList, MainDocsChangeList, MedDocsChangeList;
    // The person whose personal file seeds a new applicant; 0 once copied.
    int CopyMID = 0;
    QString LastIndividualProgress;
    bool DisciplineRequery = false;

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    // Programme choice.
    void RefillProgrammeLists(int Level);
    void FillFaculties(int Year, int Country, const QString &Sex);
    void FillTrainingDirections(int Year, int Faculty, int Country, int EducationLevel, const QString &Sex);
    void FillMilitaryProfessions(int Year, int Faculty, int Country, int EducationLevel, int Direction,
                                 const QString &Sex);
    void FillEducationLevels();
    void FillGroupNumbers();
    // NULL (invalid), or whether the military plans of the level prevail.
    QVariant PlanKindOfLevel(int EducationLevel, int StudyYear, const QDateTime &RecordDate);
    bool CheckGroupLevel();
    QString NextRegistrationNumber(const QString &LastName, int StudyYear);
    // The remembered key of a choice list.
    static qint64 RememberedKey(const QComboBox *Box);
    static void Remember(QComboBox *Box, qint64 Key);

    // Handlers.
    void edtStudyYearPropertiesEditValueChanged();
    void cbFacultyChange();
    void cbEducationLevelChange();
    void cbTrainDirChange();
    void cbTrainDircxComboBoxPropertiesChange();
    void cbMilProfChange();
    void cbMilProfcxComboBoxPropertiesChange();
    void chbAllFacultiesChange();
    void edGroupNoChange();
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void sbAdvantageSelectClick();
    void LoadPrivileges();
    void EditPrivilege(int Key);
    void PrivilegeAddButtonClick();
    void PrivilegeEditButtonClick();
    void PrivilegeDeleteButtonClick();
    void PrivilegeGridLoaded();
    void LangAddButtonClick();
    // The statement SaveLanguages sends: the delete, then one insert per ticked item.
    QString LanguagesSQL(int Key) const;

    // Entrance grades.
    static const QStringList &GradeCaptions();
    void FillStateExamDisciplines(int Slot);
    void RequeryStateExamDisciplines();
    void EGEDiscPropertiesChange(int Slot);
    void cxDBTextEditIndividualProgressPropertiesChange();
    void cbShowEGEChange();
    void cbShowOfficerGradesChange();
    void cbPreparationLevelcxComboBoxPropertiesChange();
    void edtHSCourseTeor1Change();
    void FillOfficerDisciplineLists();
    void ResetOfficerTotals();
    void ApplyOfficerDisciplines(int StudyYear, const QVariant &Profession);
    void ApplyOfficerDiscipline(int TagHS, qint64 Discipline, int MaxValue);
    void LoadOfficerGrades();
    // The statements SaveOfficerGrades runs in one transaction.
    QStringList OfficerGradeStatements(int Key) const;

    // The steps the later pages fill in.
    void ApplyPassCourses();
    void SaveLanguages();
    void LoadLanguages();
    // The admission state: set on load, written on save.
    void ShowState();
    void stateEditPropertiesChange();
    void SaveSocialProfile();
    void LoadMedicalInfo();
    void SaveMedicalInfo();
    // The current and the previous passport.
    void CopyDataToOldBtnClick();
    void CheckBoxOldPasportClick();
    void FoldPanel(QWidget *Panel, int DesignHeight, bool Open, QWidget *Header = nullptr);
    int DesignScrollRange() const { return m_designRange; }
    void UpdateMainRange();
    // Missing documents and anthropometry.
    void LoadNeedDocs(TcxTreeList *Grid, int DocType);
    void LoadAntro();
    void GridMainDocsLoaded();
    void GridMedDocsLoaded();
    void GridAntroLoaded();
    void GridDocsEditValueChanged(TcxTreeList *Grid);
    void AddDocButtonClick(TcxTreeList *Grid);
    void DeleteDocButtonClick(TcxTreeList *Grid);
    QStringList *ChangeListOf(const TcxTreeList *Grid) const;
    QString BuildAntroSQL();
    QString BuildNeedDocsSQL(int DocType);
    void SaveProfCompetence();
    void LoadProfCompetence();
    void SaveOfficerGrades();
    // The social profile and the course of admission.
    void LoadSocialProfile();
    void UpdateAdmissionControls();
    void cbBelieverPropertiesChange();
    void FillCommissariats();
    // The handed-in marks.
    void cbPrivBussClick();
    void cbSSGTClick();
    void cbPrivBusscxCheckBoxPropertiesEditValueChanged();
    void cbSSGTcxCheckBoxPropertiesEditValueChanged();
    // The scans of the applicant's folder in the file store.
    static QString ScanFolder(int Key);
    void LoadScans(int Key, const QString &FileName);
    void ShowScan(int Key, int Index);
    void FitScan();
    int ScanIndex() const;
    void btnScanPrevClick();
    void btnScanNextClick();
    void btnScanDeleteClick();
    void btnScanDownloadClick();
    void cbScanSizePropertiesChange();
    // The wheel: consumed over the page control and the lists; the two
    // scroll boxes move by 20 pixels.
    bool CategoryEditMouseWheel(QObject *Watched, QEvent *Event);
    bool ScrollBoxMouseWheelDown(QScrollArea *Box);
    bool ScrollBoxMouseWheelUp(QScrollArea *Box);
    void CopyFromPersonalFile(int Mid);
    void CopyPersonalRecords(int Mid);
    bool CheckStateExamDisciplines();
    bool CheckStateExamRange();

private:
    void buildUi();
    // The documents' marks, the admission controls, the social profile, the
    // scans and the parents' scroll box.
    void buildRecordPages(QFormLayout *Main, QFormLayout *Enter, QWidget *SuitabilityLeft);
    void installWheelFilters();
    bool recordPagesEventFilter(QObject *Watched, QEvent *Event);
    void openLookup(TqdmQuery &Query, const QString &SQL);
    void showGradeAvgFor(const QString &LevelText);
    bool isEditingRow() const;
    int rowInt(const char *Field, int Default = 0) const;
    void fail(QWidget *Focus, const QString &Message, bool MainPage = true);
    // The stored numbers and institution the save or the enrolment would
    // refuse, marked with their messages; what ИНН and СНИЛС showed on load.
    void ShowStoredValueMarks();
    QString m_shownInn, m_shownSnils;
    void fillDistricts(TcxComboBox *Box);
    // The parents' district lists and the columns that keep their keys.
    std::array<std::pair<TcxComboBox *, const char *>, 3> parentDistricts() const;
    QString m_advantageSQL;
    QWidget *m_mainContent = nullptr;
    // The main page's scroll range as the design counts it; the page is never
    // lower than its rows need.
    int m_designRange = 1400;
    bool m_savingNew = false;
    void dataFieldChanged(TField *Field);
};
