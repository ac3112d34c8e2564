#pragma once

#include "xpLookFormUnit.h"

class QLabel;
class TcxComboBox;

// The meta-courses, the head disciplines of the working programmes' ones.
class TDisciplinesSimpleLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TDisciplinesSimpleLookForm(QObject *Owner = nullptr);

    QLabel *lbStatus = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TAdvGlowButton *NextButton = nullptr;

    void GetSQL(QString &SQL) override;
    bool CanDeleteRecord(QObject *Sender, qint32 Id) override;
    void FormCreate() override;
    void NextButtonClick();
    void cbStatuscxComboBoxPropertiesChange() {}
};

TDisciplinesSimpleLookForm *CreateDisciplinesSimpleLookForm(const QString &TableName, const QString &KeyField,
                                                            QObject *Owner, const QString &TitleField);
