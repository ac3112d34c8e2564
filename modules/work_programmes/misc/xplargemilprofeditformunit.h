#pragma once

// An enlarged group of specialties: its specialties of one level and school
// year, the study groups they have in that year and the check by curricula.

#include "xpEditFormUnit.h"

class QPlainTextEdit;
class QPushButton;
class TAdvStringGrid;
class TcxButtonEdit;
class TcxComboBox;
class TcxDBTextEdit;

class TxpLargeMilProfEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpLargeMilProfEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtTitle = nullptr;
    TcxComboBox *edtSYear = nullptr;
    TcxComboBox *edtLevel = nullptr;
    TcxButtonEdit *edtMilProf = nullptr;
    QPlainTextEdit *edtQualifDemands = nullptr;
    TAdvStringGrid *Grid = nullptr;
    QPushButton *btnCheckUP = nullptr;

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void OnDoShow() override;
    void SaveButtonClick() override;

    void edtMilProfButtonClick();
    void edtSYearcxComboBoxPropertiesEditValueChanged();
    void edtLevelcxComboBoxPropertiesEditValueChanged();
    void btnCheckUPClick();

    qint32 SchoolYearKey() const { return m_yearKey; }
    qint32 LevelKey() const { return m_levelKey; }
    // The chosen specialties as a comma list of keys; empty when none.
    const QString &Specialties() const { return m_specialties; }

private:
    void ShowSpecialties();
    void FillGroupsGrid();
    int FindGroupColumn(const QString &Kurs, const QString &YearName) const;
    void AddGroupColumns();
    void SaveSpecialties();
    void ClearGrid();
    QString recordKey() const;

    qint32 m_yearKey = 0;
    qint32 m_levelKey = 0;
    QString m_specialties;
};

namespace xp {
class TModuleRegistry;
}
void registerLargeMilProfForms(xp::TModuleRegistry &Registry);
