#pragma once

#include "xpComponent.h"
#include "xpFormUnit.h"

#include <QWidget>

class QLabel;
class QPushButton;
class TcxCalcEdit;
class TcxCheckBox;
class TcxSpinEdit;

// A coloured box framing a label or an editor of the time-summary dialog.
class TxpShape : public QWidget
{
    Q_OBJECT
public:
    TxpShape(TColor BrushColor, QWidget *parent = nullptr);
    TColor BrushColor;
    int PenWidth = 2;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One line of a qualification demand's time budget: weeks and days, the
// hours that follow (54 a week, 9 a day) and the credit units (36 hours
// each). The owner sets the inputs, shows it modally and reads the outputs
// when Confirmed.
class TxpQualifDemandTimeSummaryEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpQualifDemandTimeSummaryEditForm(QObject *Owner = nullptr);
    ~TxpQualifDemandTimeSummaryEditForm() override;

    quint16 Weeks = 0;
    quint16 Days = 0;
    quint16 Hours = 0;
    double WeeksValue = 0;
    QString WeeksText;
    double Labour = 0;
    bool LabourMode = false;
    bool Confirmed = false;

    QWidget *PanelMain = nullptr;
    QWidget *PanelBottom = nullptr;
    QLabel *lbWeeksEdit = nullptr;
    QLabel *lbAbsent = nullptr;
    TcxSpinEdit *cxWeeksSpinEdit = nullptr;
    TcxSpinEdit *cxDaysSpinEdit = nullptr;
    TxpShape *YellowShape = nullptr;
    QLabel *lbWeeksYellow = nullptr;
    TxpShape *LilyShape = nullptr;
    QLabel *lbDaysLily = nullptr;
    TxpShape *GreenShape = nullptr;
    QLabel *lbWeeks = nullptr;
    QLabel *lbWeeksGreen = nullptr;
    TxpShape *OrangeShape = nullptr;
    QLabel *lbHours = nullptr;
    QLabel *lbHoursOrange = nullptr;
    TcxSpinEdit *cxHoursSpinEdit = nullptr;
    TxpShape *BlueShape = nullptr;
    QLabel *lbLabour = nullptr;
    QLabel *lbLabourBlue = nullptr;
    TcxCalcEdit *LabourSpinEdit = nullptr;
    TcxCheckBox *cbAltEval = nullptr;
    TcxCheckBox *cbUserEval = nullptr;
    TcxCheckBox *cbUserLabour = nullptr;
    QLabel *lbWeekHours = nullptr;
    QPushButton *btnSaveTimeSummary = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void cbAltEvalChange();
    void cxWeeksSpinEditChange();
    void cxDaysSpinEditChange();
    void cxHoursSpinEditChange();
    void LabourSpinEditChange();
    void LabourSpinEditKeyUp(int Key);
    void LabourSpinEditExit();
    void SpinEditKeyPress();
    void SpinCheckPositive(TcxSpinEdit *Editor);
    void btnSaveTimeSummaryClick();
    void btnCancelClick();

    void RecalcFromWeeks(bool Initial);
    void RecalcFromLabour(bool Initial);
    void UpdateWeeksText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void snapLabour();
    void placeIn(QWidget *Control, TxpShape *Shape);
    QString fixed(double Value) const;

    // The four editors' change handlers; off until the show has set them.
    bool m_handlersAttached = false;
};
