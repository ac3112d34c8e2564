#pragma once

// The one list of the orders table for both of its kinds: orders ("O") with
// their period, number and kind filters and the order printouts, science
// works ("S") with their division, kind, status, category, number and year
// or period filters, the science-works report and the plan.

#include "xpLookFormUnit.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QRadioButton;
class TAdvGlowButton;
class TcxRxDateEdit;
class TxpMemParamManager;

class TxpOrdersLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpOrdersLookForm(QObject *Owner = nullptr);
    ~TxpOrdersLookForm() override;

    // --- orders panel
    QWidget *OrdersPanel = nullptr;
    TcxRxDateEdit *edtDateFrom = nullptr;
    TcxRxDateEdit *edtDateTo = nullptr;
    QComboBox *cbOrderNum = nullptr;
    QComboBox *cbOrderType = nullptr;
    TAdvGlowButton *AdvGlowButton2 = nullptr;
    // --- science panel
    QWidget *SciencePanel = nullptr;
    QComboBox *cbDivision = nullptr;
    QComboBox *cbWorkType = nullptr;
    QComboBox *cbStatus = nullptr;
    QComboBox *cbCategory = nullptr;
    QLineEdit *edtNumber = nullptr;
    QRadioButton *rbYear = nullptr;
    QRadioButton *rbPeriod = nullptr;
    QComboBox *cbYear = nullptr;
    TcxRxDateEdit *edtSDateFrom = nullptr;
    TcxRxDateEdit *edtSDateTo = nullptr;
    TAdvGlowButton *AdvGlowButton3 = nullptr;
    // --- bottom
    TAdvGlowButton *PrintButton = nullptr;
    TAdvGlowButton *PrintButtonPlan = nullptr;

    // "O" or "S", set by the creator before the form is shown; the only
    // source of the kind letter the list query quotes.
    QString DocType = QStringLiteral("O");
    QString AccessSection;
    QString GetAccessSection() const override { return AccessSection; }

    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void AdvGlowButton2Click();
    void RadioButtonsClick();
    void PrintButtonClick();
    void PrintButtonPlanClick();
    void PrintOrder();
    void PrintScienceWorks();
    void PrintSciencePlan();
    void PrepareOrderSignatures(qint32 Id, TxpMemParamManager &Variables);

private:
    void buildUi();
    bool OrdersMode() const { return DocType == QLatin1String("O"); }
    // The record form's presets from the current filters.
    void PublishPresets();
    // False (with the warning) when the user may not build the report.
    bool MayPrint(const QString &ReportName);
};

TxpOrdersLookForm *CreateOrdersLookForm(const QString &TableName, const QString &KeyField, QObject *Owner);
