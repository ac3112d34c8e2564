#pragma once

// The record form of one issued education document: the register data, the
// commission's decision, the programme data printed on the document, the
// recipient chosen from the persons of a category, and the scans.

#include "xpEditFormUnit.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TAdvGlowButton;
class TDataSource;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TqdmQuery;
class TxpFilesFrame;

class TxpDocsJournalEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpDocsJournalEditForm(QObject *Owner = nullptr);
    ~TxpDocsJournalEditForm() override;

    // The document of a file-store path "People\<person>\Documents\<djid>\".
    static int MatchRecordPath(const QString &Path);
    // A period-of-study box's unit word for its text (Which: 'y', 'm', 'w').
    static QString PeriodUnit(char Which, const QString &Text);
    // Whether a kind's name allows the manual entry of disciplines.
    static bool AllowsManualEntry(const QString &KindName);

    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsFiles = nullptr;
    TcxDBTextEdit *edRegistrNr = nullptr, *edSeries = nullptr, *edNr = nullptr, *edNumProtocol = nullptr,
                  *edChiefGak = nullptr, *edSecretary = nullptr, *edComment = nullptr, *edSupplementSeries = nullptr,
                  *edSupplementNr = nullptr, *edDepartSeries = nullptr, *edDepartNumber = nullptr,
                  *edRepresentative = nullptr, *edGraduationCertificate = nullptr, *edTrainingQualif = nullptr,
                  *edBossFIO = nullptr;
    TcxDBTextEdit *cxDBSpinEdMasteringY = nullptr, *cxDBSpinEdMasteringM = nullptr, *cxDBSpinEdMasteringW = nullptr;
    QLabel *lblMasteringY = nullptr, *lblMasteringM = nullptr, *lblMasteringW = nullptr;
    TcxDBLookupComboBox *cbxOwnerKind = nullptr, *cbxDocKinds = nullptr;
    TcxDBCombobox *cbxEducationLevel = nullptr, *cbxTrainingDirect = nullptr;
    TcxRxDBDateEdit *edDateIssued = nullptr, *edDateGAK = nullptr;
    TcxDBMemo *mAdditionalInf = nullptr;
    QLineEdit *eFIO = nullptr, *eCurriculum = nullptr, *eMilProf = nullptr;
    TAdvGlowButton *sbSelectPeople = nullptr;
    QCheckBox *cbPerfect = nullptr, *cbDuplicate = nullptr, *cbManualyOrders = nullptr;
    TxpFilesFrame *Files = nullptr;

    QString CourseListSQL;
    bool IsNewDocument = false;
    QString ProgramLevelTitle;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void FormCreate() override;
    void FormShow() override;
    void OnDoShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SetAccess() override;

    void sbSelectPeopleClick();
    void cbxOwnerKindPropertiesChange();
    void cbxDocKindsPropertiesChange();
    void MasteringChange(char Which);
    void MasteringEditingDone(char Which);
    // The picker of the persons of a category: the chosen mid, 0 for none.
    virtual qint32 ShowGraduatesPicker(qint32 Category);

private:
    TcxDBTextEdit *masteringBox(char Which) const;
    std::unique_ptr<TqdmQuery> m_ownerKinds, m_docKinds;
};
