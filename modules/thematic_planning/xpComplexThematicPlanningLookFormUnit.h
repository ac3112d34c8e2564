#pragma once

// The list of the complex thematic plans of groups of one school year,
// filtered by period, faculty, curriculum and discipline; the hours count
// the plan's own items and the stream lessons of the group.

#include "xpLookFormUnit.h"

class TcxComboBox;

class TxpComplexThematicPlanningLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpComplexThematicPlanningLookForm(QObject *Owner = nullptr);

    TcxComboBox *SchoolYear = nullptr;
    TcxComboBox *Term = nullptr;
    TcxComboBox *Faculty = nullptr;
    TcxComboBox *Curriculum = nullptr;
    TcxComboBox *Course = nullptr;
    TAdvGlowButton *btnRefresh = nullptr;
    QString AdminLevel;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;

    void FillFilterCombo(TcxComboBox *Combo, const QString &Sql, bool WithAll);
    void LoadTermFilter();
    void LoadFacultyFilter();
    void LoadCurriculumFilter();
    void LoadCourseFilter();
    void btnRefreshClick();

private:
    bool m_ready = false;
};
