#pragma once

#include "xpEditFormUnit.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QEvent;
class QMouseEvent;
class QWheelEvent;
class TApplicationExceptionHook;
class TPECReader;
class TLearnerScanViewer;
class TcxDBCombobox;
class TcxDBImage;
class QFrame;
class QLabel;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QWidget;
class TBufDataset;
class TcxCheckComboBox;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxMaskEdit;
class TcxRxDBDateEdit;
class TcxTextEdit;
class TcxTreeList;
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
    // The sport-rank year (sport tab).
    TcxDBTextEdit *cxDBTextEdit2 = nullptr;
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
    TcxRxDBDateEdit *edtRegistryDate = nullptr;
    TcxTextEdit *EgeRusLangEdit = nullptr, *EgeMathemEdit = nullptr, *EgePhysicsEdit = nullptr,
                *EgeInformatEdit = nullptr, *EgeHistoryEdit = nullptr, *EgeGeographicEdit = nullptr,
                *EgeLangEdit = nullptr, *EgeSocialEdit = nullptr, *EgeChemistryEdit = nullptr,
                *EgeBiologyEdit = nullptr, *EgeGrade1 = nullptr, *EgeGrade2 = nullptr, *EgeGrade3 = nullptr,
                *EgeGrade4 = nullptr, *cxTactTheory = nullptr, *cxTactPractice = nullptr;
    QFrame *pListenerScore = nullptr;
    // The ten state-exam editors, in the order of the validation.
    QList<TcxTextEdit *> StateExamEdits() const;

    // --- education and document dates
    TcxRxDBDateEdit *GraduationDateEdit3 = nullptr, *GraduationDateEdit = nullptr, *DateLeavePansionEdit = nullptr,
                    *DocumentWhenGiveEdit = nullptr, *PassportDateEdit = nullptr, *oldDocumentWhenGiveEdit1 = nullptr,
                    *InsuranceDateEdit = nullptr, *MilPersIdentityIssueDateEdit = nullptr,
                    *MilPersIdentityExpireDateEdit = nullptr, *MilDocIssueDateEdit = nullptr,
                    *MilDocExpireDateEdit = nullptr, *DrivingLicenseIssueDateEdit = nullptr,
                    *DrivingLicenseExpireDateEdit = nullptr, *ContractDateEdit = nullptr;

    // --- the rating-indicator labels
    QLabel *IndicatorDesc = nullptr, *IndConfName = nullptr, *IndConfDoc = nullptr, *IndConfGrif = nullptr,
           *IndConfResult = nullptr, *IndConfInfo = nullptr, *IndConfFile = nullptr, *IndConfDate = nullptr,
           *IndConfTerm = nullptr;

    // --- the scanned pages of the paper file (the viewer owns them)
    QScrollArea *PFScroll = nullptr;
    QLabel *cxPFImage = nullptr, *lbNumFromCount = nullptr;
    TAdvGlowButton *advGlBtBack = nullptr, *advGlBtNext = nullptr, *btnRotateLeft = nullptr,
                   *btnRotateRight = nullptr;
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
    TcxTextEdit *SubjectEdit = nullptr;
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
    static bool IsIntInRange(const QString &Text, int Maximum);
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
    void LoadEgeGrades() {}
    void LoadEntranceDisciplineCaptions() {}
    void FillTermCombo() {}
    void InitFinalRating() {}
    void LoadFitnessLabels() {}
    void FillRatingSchemas() {}
    void ResolveImagesFolder();
    void cxPersTypeChange() {}
    virtual void SaveEgeGrades() {}
    void LoadCurrentGroupInfo() {}
    // The save's hooks, in the order SaveData calls them after the post.
    virtual void SyncIdentityDocuments();
    virtual void SaveGrades() {}
    virtual void SaveGroupHistorySnapshot() {}
    virtual void CopySourcePersonFiles(qint32 NewPersonId);
    virtual void CopySourcePersonRows(qint32 NewPersonId, qint32 SourceId);
    virtual void SaveLanguages();
    void FillFromSourcePerson();
    void LoadLanguages();
    void FillDistributionLists() {}
    void PenAddButtonClick() {}
    // The pages' loaders, called on a page's showing after the load.
    void LoadGrades() {}
    void LoadOldGrades() {}
    void LoadPenalties() {}
    void LoadGroupHistory() {}
    void LoadSubgroupHistory() {}
    void LoadAcademicDebts() {}
    void LoadEvents() {}
    void LoadPrevEducation() {}
    void LoadScientific() {}
    void LoadSportArt() {}
    void LoadSocialLife() {}
    void LoadPortfolioGrid() {}
    void LoadScience() {}
    void LoadEquipment() {}
    void SetTrainingFieldStates() {}
    void PenDeleteButtonClick() {}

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
    void addLookup(const QString &Name, const QString &SQL);
    void initFrame(TPersonalTableFrame *Frame, QWidget *Tab, bool ReadOnly);
    void showTab(QWidget *Tab);
    // Turns a control on by the enabling rules: never against the tab's "Чтение".
    void enableByRule(QWidget *Control, bool Enabled);

    struct TLookup;
    std::vector<std::unique_ptr<TLookup>> m_lookups;
    QMap<QWidget *, QString> m_tabLevels;
    bool m_loaded = false;
    std::unique_ptr<TApplicationExceptionHook> m_errorHook;
    std::unique_ptr<TLearnerScanViewer> m_scans;
};
