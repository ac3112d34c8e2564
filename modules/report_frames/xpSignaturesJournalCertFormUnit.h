/*
 * Declares the form, its frame and the option block behind the sheet's signing dialog. The form
 * owns the sheet mark and decides whether the dialog counts as saved, while the frame owns the
 * signature blocks and the examiner list. The caller fills ReportID, Params and SheetID, and the
 * form hands the first two to the frame before loading. The blocks are created during that load,
 * so saving is valid only after the form has been shown.
 */
#pragma once

// The signing dialog of an attestation sheet: the standard signature lines,
// a second chief, the sheet's examiners and commission as signer rows, and
// the print options of the sheet.

#include "xpMainSignaturesFrameUnit.h"
#include "xpSignatures.h"
#include "xpSignaturesForms.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TcxTreeListNode;

namespace journal_cert_signatures {

// The seven print options, each stored as "1" or "0".
class TCheckValues : public TSignature
{
public:
    // The boxes are not owned and must outlive this object. Load() goes through them in the given
    // order, which matters when ticking one box changes another.
    TCheckValues(qint32 ReportId, qint32 UserMid, std::vector<std::pair<QCheckBox *, QString>> Boxes)
        : TSignature(ReportId, UserMid), m_boxes(std::move(Boxes))
    {
    }
    void Save(const QString &Name) override;
    void Load(const QString &Name) override;
    void ToReport(const QString &Prefix, TxpMemParamManager &Params) override;
    static QString BoolText(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

private:
    std::vector<std::pair<QCheckBox *, QString>> m_boxes;
};

} // namespace journal_cert_signatures

// One examiner as read from the database; PostId 0 means no post, with PostName empty.
struct TExamTeacher
{
    qint32 Mid = 0;
    QString Name;
    qint32 PostId = 0;
    QString PostName;
};

class TxpSignaturesJournalCertFrame : public TMainSignatureFrame
{
    Q_OBJECT
public:
    explicit TxpSignaturesJournalCertFrame(QWidget *Parent = nullptr);
    ~TxpSignaturesJournalCertFrame() override;

    QCheckBox *cxCheckBox1 = nullptr, *cxCheckBox2 = nullptr, *cxCheckBox3 = nullptr, *cxCheckBox4 = nullptr,
              *cxCheckBox5 = nullptr, *cxShowStatStrings = nullptr, *cxHideCalculate = nullptr,
              *chbHideTeachersFullName = nullptr, *chbHideCalculationResults = nullptr;
    TqdmButtonEdit *cxButtonEdit1 = nullptr, *cxButtonEdit2 = nullptr;
    QLabel *cxLabel4 = nullptr;

    // Null until LoadSignatures(), which builds both blocks anew on each call.
    std::unique_ptr<journal_cert_signatures::TCheckValues> CheckValues;
    std::unique_ptr<TBoss> ExtendedBoss;
    std::vector<TExamTeacher> ExamTeachers;

    void LoadSignatures() override;
    void SaveSignatures() override;
    // Appends to ExamTeachers and adds the grid rows; call it after LoadSignatures(), which
    // empties the list.
    void LoadExamTeachers(qint32 SheetId);
    void AddExamTeacherRows();
    void RemoveExamTeacherRows();
    void FillAddSignatures();
    // Empty when the person is no examiner of the sheet.
    QString ExamTeacherName(qint32 Mid) const;
    // The first row with that person, or null; the tree keeps ownership of the node.
    TcxTreeListNode *FindSignerRow(qint32 Mid) const;
    void ClearExamTeachers();

    void cxCheckBox1Click();
    void cxButtonEdit1PropertiesButtonClick();
    void cxButtonEdit2PropertiesButtonClick();
    void cxShowStatStringsChange();
};

class TxpSignaturesJournalCertForm : public QDialog
{
    Q_OBJECT
public:
    explicit TxpSignaturesJournalCertForm(QWidget *Parent = nullptr);
    ~TxpSignaturesJournalCertForm() override;

    qint32 ReportID = 0;
    // Not owned; must stay alive until the dialog has closed.
    TxpMemParamManager *Params = nullptr;
    qint32 SheetID = 0;
    // Becomes true after all saves have succeeded, so closing the window by any other way leaves
    // it false.
    bool Saved = false;
    // Created in FormShow(); SaveButtonClick() uses it without a check.
    std::unique_ptr<TSignature> SheetBlock;

    TxpSignaturesJournalCertFrame *xpSignaturesJournalCertFrame = nullptr;
    QFrame *Panel1 = nullptr, *Panel2 = nullptr;
    QCheckBox *cbTitleE = nullptr, *cbTitleZ = nullptr;
    QPushButton *SaveButton = nullptr, *CancelButton = nullptr;

    void FormShow();
    void SaveButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    bool m_shown = false;
};

// The dialog for the signing entry point.
bool RunSignaturesJournalCertForm(TSigningDialogRun &Run);
