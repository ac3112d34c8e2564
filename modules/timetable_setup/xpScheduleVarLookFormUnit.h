#pragma once

#include "xpLookFormUnit.h"

class QWidget;
class TcxComboBox;

// "Варианты расписания": the main timetable's variants of one school year.
class TxpScheduleVarLookFormUnit : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpScheduleVarLookFormUnit(QObject *Owner = nullptr);

    QWidget *pnlFilter = nullptr;
    TcxComboBox *cbYear = nullptr;

    void GetSQL(QString &SQL) override;
    void FormShow() override;
    void cbYearcxComboBoxPropertiesChange();
};
