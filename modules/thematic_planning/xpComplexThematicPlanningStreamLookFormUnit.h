#pragma once

// The list of the stream thematic plans of one school year, filtered by
// period, cathedra, curriculum and discipline; the administrator section of
// the stream plans narrows what a user sees and deletes.

#include "xpLookFormUnit.h"

class TcxComboBox;

class TxpComplexThematicPlanningStreamLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpComplexThematicPlanningStreamLookForm(QObject *Owner = nullptr);

    TcxComboBox *SchoolYear = nullptr;
    TcxComboBox *Term = nullptr;
    TcxComboBox *Cathedra = nullptr;
    TcxComboBox *Curriculum = nullptr;
    TcxComboBox *Course = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;

    void FillTermFilter();
    void SchoolYearChange();
    void CathedraPropertiesChange();
    void CurriculumPropertiesChange();
    void RefreshButtonClick();
    void DeleteButtonClick();

private:
    bool m_filtersReady = false;
};
