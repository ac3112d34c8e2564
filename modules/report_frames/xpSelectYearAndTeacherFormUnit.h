#pragma once

// The target of a copy of a discipline structure: curriculum, discipline and
// module; a module that already holds structure rows is refused.

#include "xpFormUnit.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;
class TAdvGlowButton;

class TxpSelectYearAndTeacherForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpSelectYearAndTeacherForm(QObject *Owner = nullptr);

    QLabel *lblCurriculum = nullptr;
    QComboBox *cbCurriculum = nullptr;
    QLabel *lblPredmet = nullptr;
    QComboBox *cbPredmet = nullptr;
    QWidget *pnlModule = nullptr;
    QCheckBox *cbOriginalModule = nullptr;
    QComboBox *cbModules = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    qint32 Curriculum = 0;
    qint32 Discipline = 0;
    qint32 Module = 0;
    qint32 SavedCurriculum = 0;
    qint32 SavedDiscipline = 0;
    // -1: the source has no module.
    qint32 SavedModule = 0;
    QString TableName;

    // Runs each time the dialog is shown.
    void UpdateAccess() override;
    void RestoreSelection();
    // Fills cbModules for the discipline; returns the resulting flag.
    bool FillModules(bool SourceModule, qint32 DisciplineKey);

    void cbCurriculumPropertiesEditValueChanged();
    void cbPredmetPropertiesEditValueChanged();
    void cbOriginalModulePropertiesEditValueChanged();
    void cbModulesPropertiesEditValueChanged();
    void SaveButtonClick();
    void CancelButtonClick();

private:
    void buildUi();
    bool sourceInModule() const { return SavedModule > 0 || SavedModule == -1; }
    void fillDisciplines();
    int m_filling = 0;
};
