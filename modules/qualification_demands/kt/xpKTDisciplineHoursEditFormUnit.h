#pragma once

// The range of the volume of one discipline of a KT project ("с" … "по");
// the project editor reads both values when FConfirmed is set.

#include "xpFormUnit.h"

class QPushButton;
class TcxSpinEdit;

class TxpKTDisciplineHoursEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpKTDisciplineHoursEditForm(QObject *Owner = nullptr);
    ~TxpKTDisciplineHoursEditForm() override;

    TcxSpinEdit *valueFrom = nullptr;
    TcxSpinEdit *valueTo = nullptr;
    QPushButton *btnSaveTimeSummary = nullptr;
    QPushButton *btnCancel = nullptr;
    bool FConfirmed = false;

    void FormCreate() override;
    void FormShow() override;
    void valueFromChange();
    void btnSaveTimeSummaryClick();
    void btnCancelClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    bool m_attached = false;
};
