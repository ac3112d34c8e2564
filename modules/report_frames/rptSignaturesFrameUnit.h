#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QFrame;
class QLineEdit;
class TAdvGlowButton;
class TcxRxDateEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TxpMemParamManager;

// The signing page of a report: an approver, the builder's footer tick and
// the ordered signer rows, stored per report for all users.
class TSignaturesFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TSignaturesFrame(QWidget *Parent = nullptr);
    ~TSignaturesFrame() override;

    TcxTreeList *SignTree = nullptr;
    TcxTreeListColumn *SignPostColumn = nullptr, *SignFIOColumn = nullptr, *SignPostIDCol = nullptr,
                      *SignFIOIDCol = nullptr, *SignRoleColumn = nullptr, *SignTypeColumn = nullptr,
                      *SignReadOnlyColumn = nullptr, *SignDateColumn = nullptr;
    TAdvGlowButton *AddSignature = nullptr, *RemoveSignature = nullptr;
    TcxRxDateEdit *ReportSignDate = nullptr;
    QCheckBox *cbHideBuilder = nullptr, *cbReportAccept = nullptr;
    QFrame *pnlApprove = nullptr;
    QLineEdit *edtReportAcceptPost = nullptr, *edtReportAcceptFIO = nullptr;
    // Rows without post and person are saved too.
    bool KeepEmptyRows = false;

    // Non-zero when the signer rows must be rewritten on saving.
    int SignersChanged() const;
    void SetSignersChanged(int Value);
    int ApprovalPost() const;
    int ApprovalPerson() const;

    void LoadSignatures(const QString &ReportName, const TxpMemParamManager *Params);
    void SaveSignatures(const QString &ReportName);
    void SetReportVariables(const QString &ReportName, TxpMemParamManager &Params);
    void ClearReportVariables(TxpMemParamManager &Params);
    void SetSignerRoles(const QStringList &Roles);
    static bool PersonHoldsPost(int Post, int Person);
    static int FirstWorkingHolder(int Post);

    void SignTreeLoaded();
    void AddSignatureClick();
    void RemoveSignatureClick();
    void SignTreeEdited();
    // True when the key is discarded.
    bool SignTreeKeyPress(const QString &Text);
    void cbReportAcceptPropertiesEditValueChanged();
    // The pickers of a signer row's post and person and of the approver.
    void SignPostColumnPropertiesButtonClick();
    void SignFIOColumnPropertiesButtonClick();
    void edtReportAcceptPostPropertiesButtonClick();
    void edtReportAcceptFIOPropertiesButtonClick();
    // Tests replace the modal list picker (SQL, table, key field, caption);
    // the default shows it. The chosen key, empty when cancelled.
    using TPickerRunner = std::function<QString(const QString &SQL, const QString &Table, const QString &Key)>;
    TPickerRunner RunPicker;

private:
    QString pick(const QString &SQL, const QString &Table, const QString &Key);
    void appendSigner(int Post, int Person, const QString &PostText, const QString &Name, const QVariant &Role,
                      const QVariant &Type, bool ReadOnly);
};
