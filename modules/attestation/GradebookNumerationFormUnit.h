#pragma once

// The numbering of the record books of the learners chosen in the learners'
// list: a constant part taken from a first number and a running number of
// fixed width, written into the session table the list made.

#include "xpLookFormUnit.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TGradebookNumerationForm : public TxpLookForm
{
    Q_OBJECT
    // Set by "Сохранить": the opener copies the new numbers then.
    Q_PROPERTY(bool Accepted READ Saved)
public:
    explicit TGradebookNumerationForm(QObject *Owner = nullptr);
    ~TGradebookNumerationForm() override;

    QLineEdit *eFirstNumber = nullptr;
    QComboBox *cbConstPartLength = nullptr;
    QSpinBox *seMaxLen = nullptr;
    QPushButton *CheckButton = nullptr;
    QPushButton *SaveButton = nullptr;

    bool Saved() const { return FSaved; }
    int NumberLength() const { return FLength; }
    int ConstLength() const { return FConstLength; }
    QString ConstPart() const { return FConstPart; }
    qint64 FirstVariable() const { return FFirst; }

    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void Refresh() override;
    void SetAccess() override;

    void UpdateLengths();
    // The checks of the first number; false (with the message) at the first
    // that fails.
    bool ParseFirstNumber();
    void CheckButtonClick();
    void SaveButtonClick();
    void CloseButtonClick();
    // The constant part and the running number written with the variable
    // part's digits.
    QString NumberText(qint64 Running) const;

private:
    void buildUi();
    bool FSaved = false;
    int FLength = 15;
    int FConstLength = 9;
    QString FConstPart;
    qint64 FFirst = 0;
};
