#pragma once

// A discipline with its labour intensity in the working copy tmp_dd3.

#include "xpDirectDemandEditFrame.h"

class TcxDBTextEdit;
class TqdmButtonEdit;

class TxpDirectDemand3EditForm : public TxpDirectDemandEditForm
{
    Q_OBJECT
public:
    explicit TxpDirectDemand3EditForm(QObject *Owner = nullptr);

    TqdmButtonEdit *qdmBtDiscipline = nullptr;
    TcxDBTextEdit *cxDBTxtEdtLbIntens = nullptr;
    // The last verdict of the intensity editor's check.
    bool IntensityValid = true;

    void FormCreate() override;
    void LoadData() override;
    bool ValidateData() override;
    void TableAfterOpen();
    void cxDBTxtEdtLbIntenscxEditPropertiesValidate(QVariant &DisplayValue, QString &ErrorText, bool &Error);

protected:
    QString TargetColumn() const override { return QStringLiteral("cid"); }
    qint32 TargetId() const override;
    QWidget *TargetControl() const override;
    void StoreValues() override;
    void AfterPost(qint32 Key) override;
    bool EditorTextsFit() override;
};
