#pragma once

#include "xpLookFormUnit.h"

class QLabel;
class QWidget;
class TAdvGlowButton;
class TcxComboBox;

// "Расписание промежуточной аттестации": the consultations and the exams
// or credit tests of one study period by faculty and course, read-only,
// printed as "Расписание экзаменов".
class TExamScheduleLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TExamScheduleLookForm(QObject *Owner = nullptr);

    QWidget *Panel1 = nullptr;
    QLabel *cxLabel1 = nullptr;
    TcxComboBox *cbYear = nullptr;
    QLabel *cxLabel2 = nullptr;
    TcxComboBox *cbPeriod = nullptr;
    QLabel *cxLabel3 = nullptr;
    TcxComboBox *cbType = nullptr;
    QLabel *cxLabel4 = nullptr;
    TcxComboBox *cbFaculty = nullptr;
    QLabel *cxLabel5 = nullptr;
    TcxComboBox *cbKurs = nullptr;
    TAdvGlowButton *PrintButton = nullptr;

    // False until the first showing has finished.
    bool Loaded() const { return m_loaded; }

    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    void OnDoShow() override;

    void cbYearPropertiesEditValueChanged();
    void cbPeriodPropertiesEditValueChanged();
    void PrintButtonClick();

private:
    // The period, the type, the faculty and the course of the filters.
    QVariantList filterValues() const;
    bool m_loaded = false;
};
