/*
 * Edits one semester: number and sorting are bound to the row, while the name and the chosen
 * course are held outside it, copied in by LoadData and written back by SaveData.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;
class TcxTextEdit;
class TqdmButtonEdit;

// A semester of a course year.
class TxpTermsListEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpTermsListEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtNumber = nullptr;
    TcxTextEdit *edtName = nullptr;
    TcxDBTextEdit *edtSorting = nullptr;
    TqdmButtonEdit *EducationYearsEdit = nullptr;

    // The chosen course year, 0 for none.
    qint64 EducationYear = 0;

    void FormCreate() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void EducationYearsEditButtonClick();

private:
    void buildUi();
    void ShowCourse();
};
