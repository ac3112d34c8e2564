#pragma once

// A discipline with its total hours in the working copy tmp_dd2 of a
// second-generation standard.

#include "xpDirectDemandEditFrame.h"

class TcxDBTextEdit;
class TqdmButtonEdit;

class TxpDirectDemand2EditForm : public TxpDirectDemandEditForm
{
    Q_OBJECT
public:
    explicit TxpDirectDemand2EditForm(QObject *Owner = nullptr);

    TqdmButtonEdit *qdmBtDiscipline = nullptr;
    TcxDBTextEdit *cxDBEdtHoursTotal = nullptr;
    // The last verdict of the hours editor's check.
    bool HoursValid = true;

    void FormCreate() override;
    bool ValidateData() override;
    void TableAfterOpen();
    void cxDBEdtHoursTotalcxEditPropertiesValidate(QVariant &DisplayValue, QString &ErrorText, bool &Error);

protected:
    QString TargetColumn() const override { return QStringLiteral("cid"); }
    qint32 TargetId() const override;
    QWidget *TargetControl() const override;
    bool EditorTextsFit() override;
};
