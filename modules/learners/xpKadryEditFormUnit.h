#pragma once

#include "xpEditFormUnit.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QCheckBox;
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
    TcxDBTextEdit *RFIDIDEdit = nullptr;
    TcxMaskEdit *PhoneHomeEdit = nullptr, *PhoneCellEdit = nullptr, *INILA_cxDBMaskEdit = nullptr,
                *INNMaskEdit = nullptr, *ResidenceRegPhoneEdit = nullptr;
    QLabel *lblDis_p = nullptr, *lblDis_k = nullptr;
    TcxTextEdit *edtDis_p = nullptr, *edtDis_k = nullptr;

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
    void ResolveImagesFolder() {}
    void cxPersTypeChange() {}
    void SaveEgeGrades() {}
    void LoadCurrentGroupInfo() {}
    void SaveGrades() {}
    void SaveGroupHistorySnapshot() {}
    void FillFromSourcePerson() {}
    void CopySourcePersonFiles(qint32) {}
    void CopySourcePersonRows(qint32, qint32) {}
    void LoadLanguages() {}
    void SaveLanguages() {}
    void FillDistributionLists() {}
    void PenAddButtonClick() {}
    void PenDeleteButtonClick() {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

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
    void addLookup(const QString &Name, const QString &SQL);
    void initFrame(TPersonalTableFrame *Frame, QWidget *Tab, bool ReadOnly);
    void showTab(QWidget *Tab);
    // Turns a control on by the enabling rules: never against the tab's "Чтение".
    void enableByRule(QWidget *Control, bool Enabled);

    struct TLookup;
    std::vector<std::unique_ptr<TLookup>> m_lookups;
    QMap<QWidget *, QString> m_tabLevels;
    bool m_loaded = false;
};
