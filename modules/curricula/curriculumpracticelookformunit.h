/*
 * Extends the base lookup form with four combo boxes and a refresh button and supplies its query
 * through GetSQL; the widget pointers stay null until assigned.
 */
#pragma once

#include "xpLookFormUnit.h"

class TcxComboBox;

// The practice programmes of the curricula.
class TCurriculumPracticeLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TCurriculumPracticeLookForm(QObject *Owner = nullptr);

    TcxComboBox *cbLevel = nullptr;
    TcxComboBox *cbPlan = nullptr;
    TcxComboBox *cbType = nullptr;
    TcxComboBox *cbTerm = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;

    void FormCreate() override;
    void GetSQL(QString &SQL) override;
    void RefreshButtonClick();
};
