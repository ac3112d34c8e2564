#pragma once

// Quick entry of a learner: the person, his personal file, learner row,
// logins, the admission and the group enrolment in one save, and his pass.

#include "xpEditFormUnit.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QCheckBox;
class QColor;
class QWidget;
class TAdvGlowButton;
class TDataSource;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBImage;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxMaskEdit;
class TcxRxDBDateEdit;
class TcxRxDateEdit;
class TqdmButtonEdit;
class TqdmQuery;
class TqdmTable;
class TxpDataModule;

// The pass of a learner: rebuilds the temporary table tmp_pass_rpt for the
// person, then prints the report "Пропуск" with the report variable Color
// (an RGB integer).
void PrintPass(qint32 PersonId, int Color);

// One entry of a validation run: the control, its warning, and whether it
// is tested at all.
struct TComponentWithMsg
{
    QWidget *Control = nullptr;
    QString Message;
    bool Check = true;
};

class TxpPersonPass : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpPersonPass(QObject *Owner = nullptr);
    ~TxpPersonPass() override;

    std::unique_ptr<TqdmTable> tblPeople;
    TDataSource *dsPeople = nullptr;
    std::unique_ptr<TqdmQuery> qryCategory;
    TDataSource *dsCategory = nullptr;

    // The person's mid; 0 until the people row of a new entry is posted.
    qint32 PersonId = 0;

    TcxDBTextEdit *edEduInstitution = nullptr;
    TcxDBLookupComboBox *cbCategory = nullptr;
    TcxDBTextEdit *edSurename = nullptr, *edName = nullptr, *edPatronymic = nullptr;
    TcxDBCheckBox *chkPatronymic = nullptr;
    TcxRxDBDateEdit *dtBirthday = nullptr;
    QWidget *PhotoPanel = nullptr;
    TcxDBImage *PhotoEdit = nullptr;
    TcxMaskEdit *edPhoneNumber = nullptr;
    TcxComboBox *cbGroup = nullptr;
    TqdmButtonEdit *edtOrder = nullptr;
    TcxRxDateEdit *dtOrderDate = nullptr;
    QCheckBox *chkSameOrder = nullptr;
    TqdmButtonEdit *edtOrderGroup = nullptr;
    TcxRxDateEdit *dtOrderGroupDate = nullptr;
    TcxDBTextEdit *edPass = nullptr;
    TcxRxDBDateEdit *dtPassDate = nullptr;
    TAdvGlowButton *btnRptColor = nullptr;
    TAdvGlowButton *btnClear = nullptr;
    TAdvGlowButton *btnPrint = nullptr;

    // The pass colour as an RGB integer; white at first.
    int PassColor = 0xFFFFFF;

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SaveButtonClick() override;
    void SetReadOnly() override;

    void ClearEntry();
    void btnClearClick();
    void btnPrintClick();
    void btnRptColorClick();
    void chkPatronymicClick();
    void chkSameOrderChange();
    void edtOrderButtonClick();
    void edtOrderGroupButtonClick();
    void SelectAdmissionOrder(TqdmButtonEdit *OrderEdit, TcxRxDateEdit *DateEdit, const QString &SQL);
    void PhotoEditMouseDown(Qt::MouseButton Button);
    void tblPeopleAfterPost();

    // The empty test of one validation entry by the control's class.
    bool CheckFilled(QWidget *Control) const;

    // The admission orders; with a date only those in force on or after it.
    static QString AdmissionOrdersSQL(const QDate &From = QDate());
    // The study groups with a history row in the school year holding Now.
    static QString GroupListSQL(const QDateTime &Now);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void LoadGroups();
    void EnableRecordDates();
    QList<TComponentWithMsg> ValidationList() const;
    // The statements of one save, inside its transaction.
    void savePassRows(TxpDataModule &dm);
};
