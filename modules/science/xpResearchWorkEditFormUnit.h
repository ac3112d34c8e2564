#pragma once

// The research-work record: a row of "orders" of the kind "S" in the order
// record's layout, with the problem area, the people and co-executors, the
// stamps, acts and the technical task, the memos of the work, its files and
// the page of its phases.

#include "xpOrderRecordFormUnit.h"

#include <QDate>

#include <vector>

class QListWidget;
class QRadioButton;
class TcxDBCheckBox;
class TcxCustomTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

class TxpResearchWorkEditForm : public TxpOrderRecordForm
{
    Q_OBJECT
public:
    explicit TxpResearchWorkEditForm(QObject *Owner = nullptr);
    ~TxpResearchWorkEditForm() override;

    // --- components
    QWidget *pnlNirSpec = nullptr, *PnlScience1 = nullptr, *NIRPanel = nullptr, *pnlOkrSpec = nullptr, *pnltz = nullptr;
    TqdmButtonEdit *qdmBtedtField = nullptr, *bePersonal = nullptr, *qdmBtEdtInstructor = nullptr,
                   *qdmBtEdtSubInstructor = nullptr, *qdmButtonEditMainExecutor = nullptr, *qdmButtonEditClient = nullptr,
                   *cxButtonEditKafedraCoExecutors = nullptr, *cxButtonEditOrgCoExecutors = nullptr;
    TcxDBLookupComboBox *edtContract = nullptr;
    TcxDBCombobox *edtGrif = nullptr, *edtGrifTZ = nullptr, *edtOkrRole = nullptr;
    TcxDBTextEdit *edtOkrCaseNumber = nullptr, *edtOkrCode = nullptr, *edtOkrIndex = nullptr, *edtAcceptAct = nullptr,
                  *edtReleaseAct = nullptr, *edtOkrSpecification = nullptr;
    TcxRxDBDateEdit *edtDeadlinePeriod = nullptr, *edtDateAccept = nullptr, *edtDateRelease = nullptr,
                    *edtTzDateApprov = nullptr, *edtTzDateBeg = nullptr, *edtTzDateEnd = nullptr, *edtDocSent = nullptr;
    TcxComboBox *cbCategory = nullptr, *edDeadlinesYear = nullptr, *cxSection = nullptr;
    QRadioButton *rbDeadlineYear = nullptr, *rbDeadlinePeriod = nullptr;
    TcxDBCheckBox *cbHasTZ = nullptr, *cbHasProgram = nullptr, *cbHasPlan = nullptr, *cbTzComplement = nullptr,
                  *cbPlanComplement = nullptr;
    TcxDBMemo *cxDBMemoOrdContent = nullptr, *memNirCharacter = nullptr, *memNirDirect = nullptr, *memNirContent = nullptr,
              *memNirResult = nullptr, *memPurpose = nullptr, *memNirRequire = nullptr;

    // The page "Этапы": phases, their documents and councils, the files.
    TcxTreeList *GridOkrPhases = nullptr, *GridOkrDocs = nullptr, *GridOkrCouncil = nullptr;
    TcxTreeListColumn *ColOkrPhasesId = nullptr, *ColOkrPhasesTitle = nullptr, *ColOkrPhasesPhaseType = nullptr,
                      *ColOkrPhasesBeginDate = nullptr, *ColOkrPhasesEndDate = nullptr,
                      *ColOkrPhasesAcceptanceCertificate = nullptr, *ColOkrPhasesAcceptanceCertificateDate = nullptr,
                      *ColOkrPhasesReportRype = nullptr, *ColOkrPhasesOrganizations = nullptr, *ColOkrPhasesPeoples = nullptr,
                      *ColOkrPhasesMids = nullptr;
    TcxTreeListColumn *ColOkrDocsId = nullptr, *ColOkrDocsPhase = nullptr, *ColOkrDocsTitle = nullptr, *ColOkrDocsType = nullptr,
                      *ColOkrDocsNumber = nullptr, *ColOkrDocsDate = nullptr;
    TcxTreeListColumn *ColOkrCouncilId = nullptr, *ColOkrCouncilPhase = nullptr, *ColOkrCouncilTitle = nullptr,
                      *ColOkrCouncilDate = nullptr;
    TAdvGlowButton *OkrPhasesAdd = nullptr, *OkrPhasesDelete = nullptr, *OkrDocAdd = nullptr, *OkrDocEdit = nullptr,
                   *OkrDocDelete = nullptr, *OkrCouncilAdd = nullptr, *OkrCouncilEdit = nullptr, *OkrCouncilDelete = nullptr;
    QWidget *pOkrPhasesFiles = nullptr;
    QListWidget *lbOkrPhasesFiles = nullptr;
    TAdvGlowButton *btnOkrPhasesFileAdd = nullptr, *btnOkrPhasesFileDelete = nullptr, *btnOkrPhasesFileGet = nullptr,
                   *btnOkrPhasesFileView = nullptr;

    // --- state (the head-executor divisions are DivisionIds)
    QString PerformerIDs, CathedraCoExecutorIDs, OrgCoExecutorIDs;
    QString PhaseFilesFolder;
    // 0 none, 1 read, 2 full.
    int DocsAccess = 0, CouncilsAccess = 0;
    int PhaseKindDropDownWidth = 0;

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void UpdateLayout(const QString &KindName, const QString &SubKindName) override;
    void ApplyLayout(const QString &KindName, const QString &SubKindName);
    void SetDivisionsQuery();
    void OpenFilesFolder() { OpenFileFolder(); }
    void LoadSpecifications() { LoadSpecification(); }

    void LoadPeople();
    void SavePeople();
    void LoadCoExecutors();
    void SaveCoExecutors();

    // The phases, their documents, councils and files: the page "Этапы".
    void LoadPhases();
    void SavePhases();
    void LoadPhaseDocs();
    void LoadPhaseCouncils();
    // The phase row of the id; nullptr when the grid has none.
    TcxTreeListNode *FindPhaseRow(int PhaseId) const;
    void FilterDocsByPhase();
    void FilterCouncilsByPhase();
    void SetPhasePeople(TcxTreeListNode *Row, const QString &Ids);
    void LoadPhaseFiles();
    void UploadPhaseFile();
    void DownloadPhaseFile();
    void DeletePhaseFile();
    void ViewPhaseFile();
    // The kind column's editor gets PhaseKindDropDownWidth for its list.
    void ColOkrPhasesPhaseType_Column_Click(TcxTreeListColumn *Sender, TcxTreeListNode *Node);
    void ColOkrPhasesPhaseType_Column_GetDisplayText(TcxTreeListColumn *Sender, TcxTreeListNode *Node, QString &Value);
    // The phase, document and council buttons by selection and rights.
    void UpdatePhaseButtons();
    // The focused phase's id; 0 for none or a row not yet saved.
    int FocusedPhaseId() const;
    void SetPhaseKindDropDownWidth(TcxTreeListColumn *Column);
    // The title of the column's item whose key is Value.
    static void ShowItemTitle(TcxTreeListColumn *Column, QString &Value);
    // The error box of a phase file that could not be written.
    void ShowPhaseFileFailure(const QString &Name, const std::exception &E);
    // Downloads a phase file to a local path, the boxes shown on a failure.
    bool DownloadPhaseFileTo(const QString &Name, const QString &Local);

    // --- handlers
    void edtGrifChange();
    void cbHasTZcxCheckBoxPropertiesChange();
    void ApplyButtonClick();
    void beStructPropertiesButtonClick();
    void bePersonalButtonClick();
    void qdmBtEdtInstructorButtonClick();
    void qdmBtEdtSubInstructorButtonClick();
    void qdmButtonEditMainExecutorButtonClick();
    void qdmButtonEditClientButtonClick();
    void qdmBtedtFieldButtonClick();
    void cxButtonEditKafedraCoExecutorsButtonClick();
    void cxButtonEditOrgCoExecutorsButtonClick();
    // The KeyDown handlers of the boxes that clear: Delete or Backspace
    // without Shift, Ctrl or Alt asks, "Да" empties the box and its value.
    void ClearBoxKeyDown(TqdmButtonEdit *Box, int Key, Qt::KeyboardModifiers Shift);
    void GridOkrPhasesClick();
    // A visible column narrower than 50 pixels under the mouse widens to 50.
    void GridOkrPhasesMouseMove(TcxCustomTreeList *Grid, int X, int Y);
    void OkrPhasesAddClick();
    void OkrPhasesDeleteClick();
    void ColOkrPhasesPeoplesPropertiesButtonClick();
    void OkrDocAddClick();
    void OkrDocEditClick();
    void OkrDocDeleteClick();
    void OkrCouncilAddClick();
    void OkrCouncilEditClick();
    void OkrCouncilDeleteClick();

    // The all-divisions query the form keeps open (flag, then name).
    TqdmQuery *DivisionsQuery() const { return m_divisions.get(); }

private:
    void buildUi();
    void buildPhasesPage();
    // The act rule: a bound or edited document's act data into the focused
    // phase row and the work's row.
    void carryActs(TqdmQuery &Docs);
    struct PhaseLink
    {
        int Id, Phase;
        QString Title, Type, Number;
        QDate Date;
    };
    std::vector<PhaseLink> m_docs, m_councils;
    void showLinked(TcxTreeList *Grid, const std::vector<PhaseLink> &Links, bool Documents);
    void pickPerson(TqdmButtonEdit *Box, const char *IdColumn);
    void showPerson(TqdmButtonEdit *Box, const char *IdColumn, const char *TextColumn);
    QString mainExecutorText(int Mid) const;
    static QString divisionNames(const QString &Ids);
    QString peopleNames(const QString &Ids) const;
    void setOrderField(const char *Name, const QVariant &Value);

    std::unique_ptr<TqdmQuery> m_contracts, m_divisions;
    TDataSource *m_contractsSource = nullptr;
};
