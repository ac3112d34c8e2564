#pragma once

#include "xpFormUnit.h"

class QPushButton;
class QTableWidget;

// The institution's full name in the five oblique cases; row 0 is the
// nominative, shown and never written. Writes at once on "OK".
class TFlexEditForm : public TxpForm
{
    Q_OBJECT
public:
    TFlexEditForm(QObject *Owner, const QString &KeyBase);

    QTableWidget *FlexGrid = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QString KeyBase;

    void FormShow() override;
    void LoadCases();
    void SaveCases();
    // The statement text SaveCases sends.
    QString SaveCasesSql() const;
    void Button1Click();
    void Button2Click();
};
