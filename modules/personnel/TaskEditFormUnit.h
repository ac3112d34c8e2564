#pragma once

#include "xpEditFormUnit.h"

class TcxComboBox;
class TcxDBDateEdit;
class TcxDBTextEdit;
class TcxTreeList;

// The title data of one employee's plan of tasks for a school year;
// registered for personnel_plans with the parameter text "tasks". The
// list sets its parameters "year", "department" and "teacher".
class TTaskEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TTaskEditForm(QObject *Owner = nullptr);
    ~TTaskEditForm() override;

    TcxComboBox *cbDivision = nullptr, *edtStaff = nullptr, *cbYear = nullptr, *cbApprove = nullptr,
                *cbStatus = nullptr;
    TcxDBDateEdit *edtReview = nullptr, *edtApproved = nullptr;
    TcxDBTextEdit *edtProtocol = nullptr;
    // The tabs no behaviour of this system fills.
    TcxTreeList *TasksGrid = nullptr;

    // The working staff with a main position in the division (0 for all).
    static QString EmployeesSQL(qint64 Division);

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    // Another division reloads its employees; the chosen one stays when
    // the new list holds him.
    void cbDivisionPropertiesChange();

private:
    void fillEmployees(qint64 Division);
    bool m_filling = false;
};
