#pragma once

#include "xpEditFormUnit.h"

class QLabel;
class TcxCheckBox;
class TcxComboBox;
class TcxDBCombobox;
class TcxDBTextEdit;

// A value a teacher may put into a journal cell: a grade or a mark of
// absence, with its note.
class TxpGradesValuesEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpGradesValuesEditForm(QObject *Owner = nullptr);

    TcxDBCombobox *edtValue = nullptr;
    TcxDBTextEdit *edtText = nullptr;
    TcxCheckBox *IsGradeEdit = nullptr;
    TcxCheckBox *PositiveEdit = nullptr;
    TcxCheckBox *IsAbsentLetter = nullptr;
    TcxCheckBox *GoodReasonEdit = nullptr;
    QLabel *lblAbsentType = nullptr;
    TcxComboBox *cbAbsentType = nullptr;
    // Whether journal grades hold the value (its text then stays).
    bool ValueInUse = false;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void FormCreate() override;
    void FormShow() override;
    void OnDoShow() override;
    void IsGradeEditcxEditPropertiesChange();
    void IsAbsentLettercxEditPropertiesChange();
    void IsAbsentLetterChange();

private:
    void buildUi();
    void UpdateCheckBoxes();
    void FillValues();
    bool m_shown = false;
};
