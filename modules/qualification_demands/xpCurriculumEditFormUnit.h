/*
 * Declares the curriculum card as an edit form that overrides the base form's steps for creating,
 * loading, saving, validating and locking a record, and adds button handlers and fill helpers of
 * its own. The widgets are public raw pointers that start null, so code using the form may touch
 * them only after they have been assigned. The chosen demand and position are kept as plain keys
 * beside the widgets.
 */
#pragma once

// The card of one curriculum: its qualification demand, intake years,
// status by the approval and closing dates, and the signatures of its
// printout.

#include "xpEditFormUnit.h"

#include <memory>

// Forward declarations keep the widget headers out of this one; a file that uses a member of these
// classes has to include the class's own header.
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TDataSource;
class TcxCheckListBox;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TqdmButtonEdit;
class TqdmQuery;

class TxpCurriculumEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpCurriculumEditForm(QObject *Owner = nullptr);
    // Must be defined where TqdmQuery is a complete type, because destroying m_signers deletes the
    // query and this header only forward-declares it.
    ~TxpCurriculumEditForm() override;

    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr;
    QWidget *tsPrint = nullptr;
    QWidget *tsGroups = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TqdmButtonEdit *edtMilitaryProfession = nullptr;
    QLabel *lbKT1 = nullptr;
    QLabel *lbKT = nullptr;
    QLabel *lbCathedra = nullptr;
    TcxDBTextEdit *edtIntensity = nullptr;
    TcxDBCheckBox *cbControlFin = nullptr;
    QLineEdit *edtStatus = nullptr;
    TcxRxDBDateEdit *deConfirmDate = nullptr;
    TcxRxDBDateEdit *deCloseDate = nullptr;
    QToolButton *sbClearConfirmDate = nullptr;
    QToolButton *sbClearCloseDate = nullptr;
    TcxCheckListBox *clbStudyYears = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    // "СОГЛАСОВАНО"
    TcxDBMemo *mmAgreePost = nullptr;
    TcxDBCombobox *cbAgreeRank = nullptr;
    TcxDBTextEdit *edtAgreeFio = nullptr;
    TcxRxDBDateEdit *deAgreeDate = nullptr;
    // "УТВЕРЖДАЕТ"
    TqdmButtonEdit *ConfirmPost = nullptr;
    TcxDBCombobox *cbConfirmRank = nullptr;
    TcxComboBox *cbConfirmFio = nullptr;
    TcxRxDBDateEdit *deConfirmDate2 = nullptr;
    // "ПОДПИСАН"
    TcxDBLookupComboBox *lcSigner = nullptr;
    TcxRxDBDateEdit *deSignDate = nullptr;
    // "Учебный план одобрен на"
    TcxDBMemo *mmApprovePlace = nullptr;
    TcxDBTextEdit *edtApproveNum = nullptr;
    TcxRxDBDateEdit *deApproveDate = nullptr;
    QCheckBox *cbPrintPageCert = nullptr;
    QCheckBox *cbPrintPageTsu = nullptr;
    QCheckBox *cbPrintPageMil = nullptr;
    TcxDBCheckBox *cbDetailedGia = nullptr;
    QTableWidget *sgGroups = nullptr;

    // Both keys start at 0, before any demand or position has been selected.
    qint32 SelectedQDemand = 0;
    qint32 SelectedPosition = 0;

    void FormCreate() override;
    void SetReadOnly() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void edtMilitaryProfessionButtonClick();
    void edtMilitaryProfessionChange();
    void ConfirmPostButtonClick();
    void CheckBox2Click();
    void sbClearConfirmDateClick();
    void sbClearCloseDateClick();

    void UpdateCurriculumStatus();
    void FillStudyYears();
    void FillConfirmer();
    void FillStudyGroups();
    void ShowQDemandProfession();
    bool CheckApprovedWorkProgrammes();

private:
    void buildUi();
    void setField(const QString &Name, const QVariant &Value);
    QVariant fieldValue(const QString &Name) const;
    qint32 recordKey() const;
    QString checkedYears() const;
    void fillPersonsOfPosition(qint32 Position);
    bool refuse(QWidget *Focus, const QString &Text, bool Warning);

    // Owned by the form. As a member it is destroyed before the QObject base deletes the form's
    // children, so a child's destructor must not reach for this query.
    std::unique_ptr<TqdmQuery> m_signers;
    TDataSource *m_signersSource = nullptr;
    // The position button was used since the form was opened.
    bool m_positionChosen = false;
};
