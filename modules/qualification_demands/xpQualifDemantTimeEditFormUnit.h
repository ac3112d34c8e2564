#pragma once

#include "xpFormUnit.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TcxCalcEdit;
class TcxSpinEdit;

// Durations of the budget dialogs: whole weeks of six study days and 0 to 5
// days; a stored value is weeks + days / 6.
struct TxpBudgetDuration
{
    int Weeks = 0;
    int Days = 0;
    static TxpBudgetDuration FromValue(double Value);
    double Value() const { return Weeks + Days / 6.0; }
    QString Text() const;
    // A - B with the days brought back into 0..5; negative when Weeks < 0.
    static TxpBudgetDuration Difference(TxpBudgetDuration A, TxpBudgetDuration B);
    // The same with the days borrowed from the weeks at most once.
    static TxpBudgetDuration DifferenceOnce(TxpBudgetDuration A, TxpBudgetDuration B);
    bool Negative() const { return Weeks < 0; }
};

// The whole-year values of one row of a demand's time budget. The caller
// fills the public fields, shows the dialog modally and reads them back
// when FConfirmed.
class TxpQualifDemandTimeEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpQualifDemandTimeEditForm(QObject *Owner = nullptr);
    ~TxpQualifDemandTimeEditForm() override;

    double FCalendarWeeks = 0;
    double FTheoryWeeks = 0;
    double FHolidayWeeks = 0;
    double FReserveWeeks = 0;
    double FTrainingWeeks = 0;
    int FTrainingHours = 0;
    double FLabourWeeks = 0;
    double FLabourCredits = 0;
    bool FConfirmed = false;

    TcxSpinEdit *cxWeeksCalend = nullptr;
    TcxSpinEdit *cxDaysCalend = nullptr;
    QLabel *lbWeeksAndDaysCalend = nullptr;
    TcxSpinEdit *cxWeeksTheory = nullptr;
    TcxSpinEdit *cxDaysTheory = nullptr;
    QLabel *lbWeeksAndDaysTheory = nullptr;
    TcxSpinEdit *cxWeeksHolidays = nullptr;
    TcxSpinEdit *cxDaysHolidays = nullptr;
    QLabel *lbWeeksAndDaysHolidays = nullptr;
    TcxSpinEdit *cxWeeksReserve = nullptr;
    TcxSpinEdit *cxDaysReserve = nullptr;
    QLabel *lbWeeksAndDaysReserve = nullptr;
    TcxSpinEdit *cxWeeksTraining = nullptr;
    TcxSpinEdit *cxDaysTraining = nullptr;
    QLabel *lbWeeksAndDaysTraining = nullptr;
    TcxSpinEdit *cxHoursTraining = nullptr;
    TcxSpinEdit *cxWeeksLabour = nullptr;
    TcxSpinEdit *cxDaysLabour = nullptr;
    QLabel *lbWeeksAndDaysLabour = nullptr;
    TcxCalcEdit *cxZeLabour = nullptr;
    QCheckBox *cbZeLabourEn = nullptr;
    QPushButton *btnSaveTimeSummary = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void btnSaveTimeSummaryClick();
    void btnCancelClick();

    // The user's changes, by the quantity changed.
    void CalendarChange();
    void TheoryChange();
    void HolidaysChange();
    void ReserveChange();
    void LabourChange();
    void TrainingChange();
    void HoursTrainingChange();
    void cbZeLabourEnChange();
    void cxZeLabourChange();
    void cxDaysCalendEditingDone();

private:
    struct TDurationEdits
    {
        TcxSpinEdit *Weeks;
        TcxSpinEdit *Days;
        QLabel *Text;
        double *Field;
    };
    void buildUi();
    TDurationEdits edits(int Which);
    TxpBudgetDuration read(int Which);
    // A write of the dialog: the edits, the field and the text; no rule runs.
    void write(int Which, TxpBudgetDuration Value);
    void userChanged(int Which);
    bool ruleV();
    void ruleL();
    void labourFollows();
    bool m_attached = false;
    bool m_writing = false;
};
