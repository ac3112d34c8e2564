#pragma once

#include "xpEditFormUnit.h"

#include <QDate>

#include <memory>

class QLabel;
class TDataSource;
class TPersonnelDBSpinEdit;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTextEdit;
class TqdmQuery;

// The lookup lists both physical-fitness forms show: the exercises by
// number and the working teachers by name.
QString sportTestsListSql();
QString sportTeachersListSql();

// One physical-fitness result of a person: up to three exercises with their
// results and scores, the grades and the tester. A result of a statement
// takes its number, date, tester and exercises from the statement.
class TSportResultEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TSportResultEditForm(QObject *Owner = nullptr);
    ~TSportResultEditForm() override;

    QLabel *lblFIO = nullptr;
    TcxDBTextEdit *edtCert = nullptr;
    TcxRxDBDateEdit *edtDate = nullptr;
    TcxDBLookupComboBox *edtTeacher = nullptr;
    TcxDBLookupComboBox *cbEx1 = nullptr;
    TcxDBLookupComboBox *cbEx2 = nullptr;
    TcxDBLookupComboBox *cbEx3 = nullptr;
    TcxDBTextEdit *edtRes1 = nullptr;
    TcxDBTextEdit *edtRes2 = nullptr;
    TcxDBTextEdit *edtRes3 = nullptr;
    TPersonnelDBSpinEdit *edtBall1 = nullptr;
    TPersonnelDBSpinEdit *edtBall2 = nullptr;
    TPersonnelDBSpinEdit *edtBall3 = nullptr;
    TcxTextEdit *edtSum = nullptr;
    TPersonnelDBSpinEdit *edtGrade = nullptr;
    TPersonnelDBSpinEdit *edtTheory = nullptr;
    TPersonnelDBSpinEdit *edtMethod = nullptr;
    TPersonnelDBSpinEdit *edtTotal = nullptr;
    TcxDBTextEdit *edtQualify = nullptr;
    std::unique_ptr<TqdmQuery> qryTests;
    std::unique_ptr<TqdmQuery> qryTeachers;

    // Only the staff file sets the birth date; null otherwise.
    QDate BirthDate;
    qint32 Mid = 0;
    // The statement's key; 0 for an individual result.
    qint32 SportGroup = 0;

    void FormCreate() override;
    void FormShow() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
    TDataSource *m_testsSource = nullptr;
    TDataSource *m_teachersSource = nullptr;
};
