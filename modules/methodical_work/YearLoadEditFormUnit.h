#pragma once

// "Учебная нагрузка, установленная приказом начальника вуза": the year's
// budget of working time and teaching load of military and civilian
// teaching staff, one record per school year.

#include "xpEditFormUnit.h"

class TcxComboBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;

class TYearLoadEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TYearLoadEditForm(QObject *Owner = nullptr);

    TcxComboBox *edtYear = nullptr;
    TcxDBTextEdit *edtPrikaz = nullptr;
    TcxRxDBDateEdit *edtOrderDate = nullptr;
    TcxDBTextEdit *edtTotal = nullptr;
    TcxDBTextEdit *edtLesson = nullptr;
    TcxDBTextEdit *edtTotalCivil = nullptr;
    TcxDBTextEdit *edtLessonCivil = nullptr;

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

private:
    void buildUi();
};
