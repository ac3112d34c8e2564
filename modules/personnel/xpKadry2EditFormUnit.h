#pragma once

#include "PersonalFileShared.h"
#include "xpEditFormUnit.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QScrollArea;
class QTabWidget;
class QWidget;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBImage;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxMaskEdit;
class TcxRxDBDateEdit;
class TcxTextEdit;
class TcxTreeList;
class TcxTreeListNode;
class TqdmButtonEdit;
class TqdmQuery;
class TxpFilesFrame;
class TPECReader;
class TPersFrameCollection;
class TPersonalTableFrame;

// The staff personal file: the person row (people) and the personal-file
// row (xp_personal_file) of one member of staff, with the person's lists on
// tabs and the table frames made when their tab is first shown.
class TxpKadry2EditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpKadry2EditForm(QObject *Owner = nullptr);
    ~TxpKadry2EditForm() override;

    // --- datasets
    std::unique_ptr<TqdmTable> PeopleTable;
    TDataSource *PeopleDataSource = nullptr;
    TDataSource *PersonalFileDataSource = nullptr;

    // --- pages
    QTabWidget *PageControl = nullptr;
    QWidget *MainPage = nullptr, *tbAdditional = nullptr, *EduOsnPage = nullptr, *OtherPage = nullptr,
            *EduPage = nullptr, *DocPage = nullptr, *AwardsPage = nullptr, *StagPage = nullptr,
            *BiographyPage = nullptr, *CoursesPage = nullptr, *EventsPage = nullptr, *FamilyPage = nullptr,
            *SciencePage = nullptr, *EquipmentPage = nullptr, *ScanDocPage = nullptr, *CertificationPage = nullptr,
            *OtpuskPage = nullptr, *PrivelegePage = nullptr, *cxEduSheet = nullptr, *PortfolioPage = nullptr,
            *SportPage = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QFrame *Panel10 = nullptr;
    QFrame *Panel1 = nullptr;

    // --- main tab
    TcxDBTextEdit *LastNameEdit = nullptr, *FirstNameEdit = nullptr, *PatronymicEdit = nullptr, *LoginEdit = nullptr;
    TcxDBCheckBox *cbPatronymic = nullptr;
    TAdvGlowButton *FIOHistory = nullptr;
    TcxRxDBDateEdit *BirthdayEdit = nullptr, *RegistrationDateEdit = nullptr;
    TcxDBCombobox *SexEdit = nullptr, *cxWorkStatus = nullptr, *PersStateEdit = nullptr, *cxPersType = nullptr,
                  *KindWorkEdit = nullptr, *edtCategory = nullptr, *FamilyStatusEdit = nullptr;
    TcxDBTextEdit *EmployerNameEdit = nullptr, *PhoneWorkEdit = nullptr, *NumberEdit = nullptr,
                  *ShedulingNameEdit = nullptr, *BirthplaceEdit = nullptr, *MIdNEdit = nullptr, *edtEmail = nullptr,
                  *ResidingIndexEdit = nullptr;
    TcxDBMemo *ResidingAddressEdit = nullptr, *RegistrationAddressEdit = nullptr;
    TcxDBLookupComboBox *CitizenOKINEdit = nullptr, *NationalityEdit = nullptr, *MilitaryRankEdit = nullptr;
    QLabel *MilitaryRankLabel = nullptr;
    TcxDBImage *PhotoImage = nullptr;
    TcxMaskEdit *INILA_cxDBMaskEdit = nullptr, *INNMaskEdit = nullptr, *CellularFatherEdit = nullptr,
                *ResidenceRegPhoneEdit = nullptr, *HomePhoneEdit = nullptr;
    TcxComboBox *cxExternalWorker = nullptr;
    TcxTextEdit *ePosition = nullptr, *eDivision = nullptr, *eRate = nullptr;
    TAdvGlowButton *ClearPosition = nullptr;
    TcxTreeList *GridOverlay = nullptr;

    // --- additional tab
    TcxDBTextEdit *AllExpEdit = nullptr, *PedExpEdit = nullptr, *SciencePedExpEdit = nullptr, *NagruzkaEdit = nullptr,
                  *MilitaryOfficeNameEdit = nullptr, *TroopsCommandNumEdit = nullptr, *RFIDIDEdit = nullptr,
                  *AssignmentEdit = nullptr, *LiterEdit = nullptr;
    TcxDBCombobox *RazryadEdit = nullptr, *PedCatEdit = nullptr;
    TcxDBMemo *CommentsEdit = nullptr;
    TcxDBCheckBox *PEKOffEdit = nullptr, *PEKBlockEdit = nullptr;
    TcxDBLookupComboBox *XpClientsEdit = nullptr, *SVORankEdit = nullptr;
    TcxRxDBDateEdit *cxDBDateEdit1 = nullptr;
    TcxTextEdit *edtVus = nullptr;
    TAdvGlowButton *btGetDataFromCard = nullptr;

    // --- education tab
    TcxDBLookupComboBox *SpecialisationIdEdit = nullptr, *EducationProfileEdit = nullptr,
                        *AcademicDegreeEdit = nullptr, *AcademicTitleEdit = nullptr,
                        *cbScienceSpecialization = nullptr, *cbScienceSpecialization2 = nullptr,
                        *ForeignLanguage1Edit = nullptr, *ForeignLanguage2Edit = nullptr,
                        *ForeignLanguage3Edit = nullptr, *ForeignLevel1Edit = nullptr, *ForeignLevel2Edit = nullptr,
                        *ForeignLevel3Edit = nullptr, *OfficerLevelEdit = nullptr, *EduFormEdit = nullptr;
    TcxDBCombobox *SpecialisationEdit = nullptr, *VUZEdit = nullptr, *cbEducationLevel = nullptr;
    TcxDBTextEdit *GraduationCertificateNumberEdit = nullptr, *EducationalInstitutionNameEdit = nullptr;
    TcxRxDBDateEdit *GraduationDateEdit3 = nullptr, *GraduationDateEdit = nullptr, *GraduationDateEdit1 = nullptr,
                    *GraduationDateEdit2 = nullptr;
    TcxDBCheckBox *EquivalentRankedEdit = nullptr;
    TqdmButtonEdit *edtEducation = nullptr;
    TcxComboBox *cbSciencField = nullptr, *cxEduCountry = nullptr, *cxEduDocKind = nullptr;
    QCheckBox *cxEduMilitary = nullptr;

    // --- other data, qualification
    TcxDBTextEdit *BloodGroupEdit = nullptr, *RhEdit = nullptr, *PhysicalFitnessDescEdit = nullptr,
                  *MilitaryServiceTrainingEdit = nullptr;
    TcxComboBox *cbTrackQualifyUpdate = nullptr;

    // --- documents tab
    TcxDBCombobox *DocumentTypeEdit = nullptr, *OldDocumentTypeEdit = nullptr, *ContractTypeEdit = nullptr,
                  *ContractSolderTermEdit = nullptr;
    TcxDBTextEdit *DocumentSeriaEdit = nullptr, *DocumentNumberEdit = nullptr, *DocumentWhoGiveEdit = nullptr,
                  *PassportIssuerEntityCodeEdit = nullptr, *OldDocumentSeriaEdit = nullptr,
                  *OldDocumentNumberEdit = nullptr, *OldDocumentCodeOfUnitEdit = nullptr,
                  *OldDocumentWhoGiveEdit = nullptr, *PassportSeriaEdit = nullptr, *PassportNumberEdit = nullptr,
                  *MilDocSeriesEdit = nullptr, *MilDocNumberEdit = nullptr, *MilDocIssuerEntityNameEdit = nullptr,
                  *MilPersIdentitySeriesEdit = nullptr, *MilPersIdentityNumberEdit = nullptr,
                  *MilPersIdentityIssuerEntityNameEdit = nullptr, *MilitaryPersonalNumberEdit = nullptr,
                  *DrivingLicenseTypeEdit = nullptr, *DrivingLicenseSeriesEdit = nullptr,
                  *DrivingLicenseNumberEdit = nullptr, *VehicleCategoryEdit = nullptr, *ContractNumberEdit = nullptr,
                  *ContractTextEdit = nullptr, *ContractEndPrikazEdit = nullptr, *ContractEndOsnovanieEdit = nullptr,
                  *ContractSolderNumberEdit = nullptr, *ContractWhoseOrderEdit = nullptr;
    TcxRxDBDateEdit *DocumentWhenGiveEdit = nullptr, *PassportIssueDateEdit = nullptr,
                    *DocumentWhenGiveEdit1 = nullptr, *PassportDateEdit = nullptr, *MilDocIssueDateEdit = nullptr,
                    *MilDocExpireDateEdit = nullptr, *MilPersIdentityIssueDateEdit = nullptr,
                    *MilPersIdentityExpireDateEdit = nullptr, *DrivingLicenseIssueDateEdit = nullptr,
                    *DrivingLicenseExpireDateEdit = nullptr, *DateIncludingPansionEdit = nullptr,
                    *ContractEndDateEdit = nullptr, *contractSolderDate = nullptr;
    TcxComboBox *MilDocTypeEdit = nullptr, *MilPersIdentityTypeEdit = nullptr;
    TcxTextEdit *DrivingLicenceIssuerEdit = nullptr;
    TAdvGlowButton *CopyDataToOldBtn = nullptr;

    // --- list tabs
    TcxTreeList *CoursesGrid = nullptr, *FamilyGrid = nullptr, *EventsGrid = nullptr, *ScienceGrid = nullptr,
                *EquipmentGrid = nullptr, *CertificationGrid = nullptr, *GridPortfolio = nullptr,
                *SportResultGrid = nullptr, *EduLerningGrid = nullptr, *EduLerningGrid2 = nullptr;
    TcxDBMemo *BiographyMemo = nullptr;
    TcxComboBox *SchoolYearEdit = nullptr;
    TAdvGlowButton *FamilyAddButton = nullptr, *FamilyEditButton = nullptr, *FamilyDeleteButton = nullptr,
                   *EduLerningAddButton = nullptr, *EduLerningEditButton = nullptr, *EduLerningDeleteButton = nullptr,
                   *EduJournalButton = nullptr, *CertificationPrintButton = nullptr, *AddCourseButton = nullptr,
                   *DeleteCourseButton = nullptr, *btnPortfolioAdd = nullptr, *btnPortfolioEdit = nullptr,
                   *btnPortfolioDelete = nullptr, *btnPortfolioPrint = nullptr;
    TxpFilesFrame *FilesFrame = nullptr;
    TcxDBTextEdit *SportBallEdit = nullptr, *SportRankYearEdit = nullptr;
    TcxDBCombobox *SportEdit = nullptr, *SportRankEdit = nullptr;

    // --- bottom panel
    QLabel *WhoCreateLabel = nullptr, *WhoChangeLabel = nullptr;
    TAdvGlowButton *ChangePasswordButton = nullptr;

    // --- private state (public for the other parts of the form and tests)
    QVariant PersonId = QVariant(qint32(0));
    qint32 SourcePersonId = 0;
    QString WorkStatusAtLoad;
    qint32 NameChangeId = 0;
    std::unique_ptr<TPersFrameCollection> Frames;
    QStringList DynamicLoadList;
    qint32 PositionCount = 0;
    bool ApplyTabRights = true;

    // --- overrides
    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void OnDoShow() override;
    bool TreeListNodeIsValid(TcxTreeList *TreeList, TcxTreeListNode *Node, QString &Message) override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    void CancelEdit() override;
    bool ValidateData() override;
    static int MatchRecordPath(const QString &Path);
    void FormCreate() override;
    void SaveButtonClick() override;

    // --- handlers
    void FormDestroy();
    void FormClose() {}
    void PageControlChange();
    void PageControlChanging(bool &AllowChange);
    void PeopleTableAfterPost();
    void PeopleTableBeforePost() {}
    void PeopleDataSourceDataChange();
    void ClearPositionClick();
    void ScrollBox1MouseWheelDown(bool &Handled);
    void ScrollBox1MouseWheelUp(bool &Handled);
    void edtEducationPropertiesButtonClick();
    void cbScienceSpecializationPropertiesChange() {}
    void cxWorkStatusChange();
    // Handlers of the file's other parts (name history, account, documents,
    // card, family, learning history, certification); bound by name here,
    // their parts give them their work.
    void FIOHistoryClick();
    // The patronymic rules: unticking clears it, typing ticks the box.
    void cbPatronymicClick();
    void PatronymicEditChange();
    void ChangePasswordButtonClick();
    void CopyDataToOldBtnClick();
    void btGetDataFromCardClick();
    void FamilyAddButtonClick();
    void FamilyEditButtonClick();
    void FamilyDeleteButtonClick();
    void EduLerningAddButtonClick();
    void EduLerningEditButtonClick();
    void EduLerningDeleteButtonClick();
    void EduJournalButtonClick();
    void CertificationPrintButtonClick() {}

    // --- the learning history tab
    QTabWidget *EduLerningPageControl = nullptr;
    QWidget *EduClassPage = nullptr, *EduSubGroupPage = nullptr;
    TcxTextEdit *edtCurFaculty = nullptr, *edtCurCathedra = nullptr, *edtCurGroup = nullptr,
                *edtCurEduProgram = nullptr, *edtCurTraining = nullptr, *edtCurMilitaryProf = nullptr;
    TcxDBLookupComboBox *category = nullptr;
    TAdvGlowButton *ClearTrainCategory = nullptr;
    // The tab's page control, texts, category and their handlers.
    void BindStudyHandlers();
    void EduLerningPageControlChange();
    void EduLerningGridDblClick();
    void EduLerningGrid2DblClick();
    void ClearTrainCategoryClick();
    void LoadGroupHistory();
    void LoadSubgroupHistory();
    void LoadCurrentStudy();
    void EditGroupTransfer(qint32 Key);
    void EditSubgroupTransfer(qint32 Key);
    // Why the movement may not be deleted; empty when it may.
    QString GroupMovementRefusal(qint32 Key);
    QString SubgroupMovementRefusal(qint32 Key);

    // --- the portfolio tab
    void BindPortfolioHandlers();
    void LoadPortfolio();
    void btnPortfolioAddClick();
    void btnPortfolioEditClick();
    void btnPortfolioDeleteClick();
    void btnPortfolioPrintClick();
    // The portfolio form through the edit-form registry; nullptr when none
    // is registered.
    bool EditPortfolio(qint32 Key, bool ReadOnlyView, qint32 &SavedKey);

    // --- the physical training tab
    QLabel *lblAge = nullptr, *lblAgeCategory = nullptr, *lblStudentCategory = nullptr;
    TAdvGlowButton *AddSport = nullptr, *EditSport = nullptr, *DeleteSport = nullptr;
    // The tab's labels, buttons, the sport list and their handlers.
    void BindSportHandlers();
    void LoadSport();
    void EditSportClick();
    void DeleteSportClick();
    static void cxDBSpinEdit1KeyPress(QObject *Sender, QChar &Key);
    // The age group of an age in full years; a negative age gives the last.
    static QString SportAgeGroup(int Age, const QString &Sex);
    static QString ServiceCategoryOfCode(const QString &Code);
    // The 135 kinds of sport in their order.
    static const QStringList &SportKinds();

    // --- operations
    void OpenLookUps();
    void LoadQueryConnection(const QString &QueryName);
    TqdmQuery *LookupQuery(const QString &QueryName) const;
    bool HoldsPosition() const { return PositionCount > 0; }
    void FillDistinctCombos();
    bool IsDateEditValid(TcxRxDBDateEdit *Editor);
    bool CheckVus();
    bool GetDateRangeError();
    bool CheckDateNotBeforeBirthday(QWidget *Tab, TcxRxDBDateEdit *Editor);
    bool CheckDuplicateName();
    void BlockAccount();
    // The document register and the driving licence's issuer: filled by
    // the documents' part of the form.
    void SaveDocuments();
    void LoadDrivingLicenceIssuer();
    // "NULL" for an editor without a date, else the date as a quoted literal.
    static QString DateEditToSQL(TcxRxDBDateEdit *Editor);
    // The input filters of the document and service-years editors.
    static void DocumentSeriaEditKeyPress(QObject *Sender, QChar &Key);
    static void DrivingLicenseTypeEditKeyPress(QObject *Sender, QChar &Key);
    void DrivingLicenseTypeEditContextPopup();
    void cxDBTextEdit6EditingDone(QObject *Sender);
    static void edtVusKeyPress(QObject *Sender, QChar &Key);
    void edtVusEditingDone();
    // Attaches the filters above to their editors (once, when made).
    void BindDocumentHandlers();

    // The personal electronic card read once per click; the reader comes
    // from the factory when one is set (tests), else pcsc-lite's.
    void OnCardData(TPECReader *Reader);
    std::function<std::unique_ptr<TPECReader>()> CardReaderFactory;

    // The list tabs: courses taught, family, part-time positions, events,
    // science work and equipment.
    void CoursesGridLoaded() {}
    void FamilyGridLoaded() {}
    void GridOverlayLoaded() {}
    void EventsGridLoaded() {}
    void ScienceGridLoaded() {}
    void EquipmentGridLoaded() {}
    void AddCourseButtonClick();
    void DeleteCourseButtonClick();
    void SchoolYearEditPropertiesChange();
    void LoadCourses();
    void LoadFamily();
    void EditFamilyMember(qint32 FamilyKey);
    void LoadOverlays();
    void LoadScience();
    void LoadEquipment();
    // The course key a row of the courses list keeps.
    static qint32 CourseKeyOf(TcxTreeListNode *Node);
    // Binds the list tabs' buttons, grid callbacks and year list.
    void BindListHandlers();

    // The biography tab: the text as typed (Markdown) and its HTML.
    void LoadBiography();
    void SaveBiography();

    // The form-wide rights, the tab rights and button rights when shown, and
    // the view of one's own file from the main window.
    void SetAccess() override;
    void FormShow() override;
    void SetSelfViewMode();
    static void DisableChildControls(QWidget *Control);
    // The level index of a rights text: 0 "Нет", 1 "Чтение", 2 "Полный",
    // -1 for any other text; letter case ignored.
    static int AccessLevelIndex(const QString &Level);
    bool SelfViewMode = false;

    // Copying an earlier person record of the same human being into a new
    // file: the fields when the file is made, the folder's files and the
    // personal rows after its first save.
    void CopyFromSourcePerson();
    void CopySourceFiles(qint32 NewPersonKey);
    void CopySourceRows(qint32 NewPersonKey, qint32 SourcePersonKey);
    // The person key followed by the keys of its earlier records, oldest
    // last, joined by commas.
    QString GetLinkedMids();
    // The mask and phone editors, which are not bound, from Table.
    void ReadUnboundEditors();

    // The years of service at entry the length-of-service frame takes.
    struct TYearsAtEntry
    {
        qint32 AllExp = 0;
        qint32 PedExp = 0;
        qint32 SciencePedExp = 0;
    };
    // The frame a tab shows, made on its first showing: its class test and
    // maker and the control it fills. The frames' own units add theirs.
    struct TTabFrame
    {
        std::function<bool(TPersonalTableFrame *)> IsOfClass;
        std::function<TPersonalTableFrame *(QWidget *)> Create;
        QWidget *Parent = nullptr;
        // The length-of-service tab only, on every entry: the frame takes
        // the years at entry of the file and recalculates its totals.
        std::function<void(TPersonalTableFrame *, const TYearsAtEntry &)> TakeYearsAtEntry;
    };
    // `All exp`, `Ped exp` and `sciencepedexp` of the file as now edited.
    TYearsAtEntry YearsAtEntry() const;
    void SetTabFrame(QWidget *Tab, TTabFrame Frame);
    qint32 TabPersonKey() const;
    // The main position query of the personal file.
    static QString MainPositionSQL(qint32 PersonalFileId);
    // The random password that replaces a dismissed person's one.
    static QString RandomPassword();
    // Seam: the read of loading step 3 (the person's stored birth date).
    std::function<void(const QString &SQL)> ReadBirthDate;

    int personKey() const;
    bool tabVisible(QWidget *Tab) const;
    void showTab(QWidget *Tab);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void bindEditor(QWidget *Editor, TDataSource *Source, const QString &Field);
    QWidget *pageOf(QWidget *Editor) const;
    bool refuse(QWidget *Tab, QWidget *Editor, const QString &Message, bool Information = false);
    void addLookup(const QString &Name, const QString &SQL);
    // The rows of one save, in the order of the save.
    void saveRows();

    TxpNamedLookups m_lookups{this};
    // The Save button of a dismissal or transfer: the save blocks the account.
    bool m_blockOnSave = false;
    QMap<QWidget *, TTabFrame> m_tabFrames;
    bool m_changingTab = false;
};
