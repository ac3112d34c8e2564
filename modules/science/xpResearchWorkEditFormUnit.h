#pragma once

// The research-work record: a row of "orders" of the kind "S" in the order
// record's layout, with the problem area, the people and co-executors, the
// stamps, acts and the technical task, the memos of the work, its files and
// the page of its phases.

#include "xpOrderRecordFormUnit.h"

class QRadioButton;
class TcxDBCheckBox;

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
    void LoadPhaseFiles();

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

    // The all-divisions query the form keeps open (flag, then name).
    TqdmQuery *DivisionsQuery() const { return m_divisions.get(); }

private:
    void buildUi();
    void pickPerson(TqdmButtonEdit *Box, const char *IdColumn);
    void showPerson(TqdmButtonEdit *Box, const char *IdColumn, const char *TextColumn);
    QString mainExecutorText(int Mid) const;
    static QString divisionNames(const QString &Ids);
    QString peopleNames(const QString &Ids) const;
    void setOrderField(const char *Name, const QVariant &Value);

    std::unique_ptr<TqdmQuery> m_contracts, m_divisions;
    TDataSource *m_contractsSource = nullptr;
};
