#pragma once

// The order record: kind and sub-kind, number and dates, whose order it is,
// the signatories and approvers, the divisions, the attached files and the
// specification lines. The science-work panels of the shared layout are kept
// hidden here; the research-work record shows them.

#include "xpEditFormUnit.h"

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TAdvGlowButton;
class TDataSource;
class TcxComboBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTreeList;
class TqdmButtonEdit;
class TqdmQuery;
class TxpFilesFrame;

class TOrderEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TOrderEditForm(QObject *Owner = nullptr);
    ~TOrderEditForm() override;

    static int MatchRecordPath(const QString &Path);

    // --- components
    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsSign = nullptr, *tsOrder = nullptr, *tsPhases = nullptr;
    QLabel *lblDocType = nullptr, *lblOrderNum = nullptr, *lblTitle = nullptr, *lblOrderDate = nullptr,
           *lblActualDate = nullptr, *lblDivision = nullptr, *lblStatus = nullptr, *lblCloseDate = nullptr,
           *lblComment = nullptr;
    TcxDBLookupComboBox *cxDBLookupCBxDocType = nullptr, *edtOrderSubType = nullptr;
    TcxDBCombobox *cbxOrderNum = nullptr;
    TcxDBTextEdit *edtTitle = nullptr;
    TcxRxDBDateEdit *deOrderDate = nullptr, *deActualDate = nullptr, *deCloseDate = nullptr;
    QLineEdit *edtDivision = nullptr;
    TcxComboBox *cxCbxStatus = nullptr;
    QWidget *pnlSpec = nullptr, *pnlSpecButtons = nullptr, *pnlComment = nullptr, *pnlScience = nullptr;
    TcxTreeList *GridSpec = nullptr;
    TAdvGlowButton *btnAddSpec = nullptr, *btnEditSpec = nullptr, *btnDelSpec = nullptr;
    QGroupBox *gbFile = nullptr;
    TxpFilesFrame *FilesFrame = nullptr;
    TcxDBMemo *memComment = nullptr;
    TqdmButtonEdit *Podpisant1Edit = nullptr, *Podpisant2Edit = nullptr, *Podpisant3Edit = nullptr;
    TcxTreeList *SignaturesList = nullptr;
    TAdvGlowButton *AddSignature = nullptr, *RemoveSignature = nullptr;
    // The science-work values the order form carries back unchanged.
    TcxComboBox *cbDeadlineYear = nullptr, *cbCategory = nullptr;
    QRadioButton *rbDeadlineYear = nullptr, *rbDeadlinePeriod = nullptr;
    TAdvGlowButton *ApplyButton = nullptr;

    // --- state
    // The order's divisions as comma text of encoded ids.
    QString DivisionIds;
    // "O" unless the owner list says otherwise.
    QString DocKind = QStringLiteral("O");
    bool NewDefaults = false;
    bool ApproversChanged = false;

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void UpdateLayout(const QString &KindName, const QString &SubKindName);
    void LoadDivisions();
    void LoadSpecification();
    void LoadApprovers();
    void MoveLegacyFiles();
    void OpenFileFolder();
    void UploadPendingFiles();
    void SaveApprovers();
    void SaveDivisions();

    // --- handlers
    void cxDBLookupCBxDocTypePropertiesChange();
    void edtOrderSubTypePropertiesChange();
    void edtOrderSubTypePropertiesEditValueChanged();
    void cxCbxStatusPropertiesChange();
    void btnAddSpecClick();
    void PodpisantEditButtonClick(int Index);
    void PodpisantEditChange(int Index);
    void AddSignatureClick();
    void RemoveSignatureClick();
    void ApplyButtonClick();

    // The names the kind and sub-kind boxes show (empty without a choice).
    QString KindText() const;
    QString SubKindText() const;

private:
    void buildUi();
    void presetFromOwner();
    void setSignatoryText(int Index, const QString &Text);
    TqdmButtonEdit *signatoryEdit(int Index) const;
    void addApproverRows(const QString &Sql, bool WithRowId);
    qint32 orderId() const;
    void clearOrderFields(const QStringList &Columns);

    std::unique_ptr<TqdmQuery> m_kinds, m_subKinds;
    TDataSource *m_kindsSource = nullptr, *m_subKindsSource = nullptr;
    // While set, a signatory text set by the form is not the user's edit.
    int m_holdSignatoryChange = 0;
    bool m_specHidden = false;
    QString m_deadlineYear;
    int m_category = 0;
    // Copies of the science texts taken before the post.
    QString m_ordContent, m_nirCharacter, m_nirDirect, m_nirContent, m_nirResult, m_nirPhases;
};
