#pragma once

#include "xpAllTeachersFormUnit.h"

class QLabel;
class TcxComboBox;

// The staff list narrowed, for the photo import, to staff being certified
// (members of an active adjuncts' group) or certified in a school year;
// the rows of the list stay those of the staff list.
class TxpCertTeachersForm : public TxpAllTeachersForm
{
    Q_OBJECT
public:
    explicit TxpCertTeachersForm(QObject *Owner = nullptr);
    ~TxpCertTeachersForm() override;

    QComboBox *cxCertStatus = nullptr;
    QLabel *cxLabel_IN = nullptr;
    TcxComboBox *cbYear = nullptr;
    QLabel *cxLabel_StudyYear = nullptr;

    void UpdateButtons() override;
    void GetSQL(QString &SQL) override;
    void cxCertStatusPropertiesChange();
};
