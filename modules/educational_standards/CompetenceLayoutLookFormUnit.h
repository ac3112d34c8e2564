#pragma once

// The programme passports of an intake year: one row per programme with the
// share of its fully covered competences; Edit opens the passport window.

#include "xpLookFormUnit.h"

class TcxComboBox;

class TCompetenceLayoutLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TCompetenceLayoutLookForm(QObject *Owner = nullptr);

    TcxComboBox *cbStudyYear = nullptr, *cbProgLevel = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;

    void FormCreate() override;
    void GetSQL(QString &SQL) override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void FillStudyYears();
    void FillProgLevels();
    void cbStudyYearPropertiesChange();
    void RefreshButtonClick();
    qint32 StudyYear() const;
    qint32 ProgLevel() const;
};
