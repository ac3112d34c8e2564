#pragma once

// The record form of a qualification-requirement project 2.0: the level of
// education and the direction of training (chosen once, for a new record),
// the military specialty, specialization and VUS numbers, and the volumes of
// the level.

#include "xpEditFormUnit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

class TKT2EditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TKT2EditForm(QObject *Owner = nullptr);

    QTabWidget *PageControl = nullptr;
    QWidget *GeneralPage = nullptr;
    QWidget *RequirementsPage = nullptr;
    QComboBox *cbEduLevel = nullptr;
    QLineEdit *edtDirection = nullptr;
    QToolButton *btnPickDirection = nullptr;
    QLineEdit *edtGroup = nullptr;
    QWidget *MilitaryPanel = nullptr;
    QComboBox *cbMilProf = nullptr;
    QLabel *lblMilProfEmpty = nullptr;
    QLineEdit *edtMilSpec = nullptr;
    QLineEdit *edtVUS = nullptr;
    QToolButton *btnVUS = nullptr;
    QWidget *SPOPanel = nullptr;
    QLineEdit *edtQualSPO = nullptr, *edtFormSPO = nullptr, *edtTermYSPO = nullptr, *edtTermMSPO = nullptr,
              *edtVolumeSPO = nullptr, *edtMandatorySPO = nullptr, *edtBudgetHoursSPO = nullptr;
    QWidget *MagistraturaPanel = nullptr;
    QLineEdit *edtQualMag = nullptr, *edtFormMag = nullptr, *edtTermYMag = nullptr, *edtVolumeMag = nullptr,
              *edtBudgetZEMag = nullptr, *edtBudgetHoursMag = nullptr;
    QWidget *SpecialitetPanel = nullptr;
    QLineEdit *edtSpecializationSpec = nullptr, *edtQualSpec = nullptr, *edtFormSpec = nullptr, *edtTermYSpec = nullptr,
              *edtTermMSpec = nullptr, *edtVolumeSpec = nullptr, *edtMandatorySpec = nullptr, *edtBudgetZESpec = nullptr,
              *edtBudgetHoursSpec = nullptr;
    TAdvGlowButton *SaveAndContinueBtn = nullptr;

    // 0 none, 1 secondary vocational, 2 master's, 3 specialist.
    int FLevel = 0;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetReadOnly() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void btnPickDirectionClick();
    void cbMilProfChange();
    void btnVUSClick();
    void SaveAndContinueBtnClick();

    qint32 DirectionId() const;
    // The level of a training index: its 5th character '2', '4', '5'.
    static int LevelOfIndex(const QString &TrainingIndex);
    // The picker's query of the directions of the level chosen.
    QString DirectionSQL() const;
    void LoadDirection(qint32 Id);
    void ShowLevelPanels();
    void LoadMilitaryProfessions(qint32 DirectionId);
    void ShowVUS();

private:
    void buildUi();
    void setField(const QString &Name, const QVariant &Value);
    QString fieldText(const QString &Name) const;
    bool m_saving = false;
};
