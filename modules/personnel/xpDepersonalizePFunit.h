#pragma once

#include "xpFormUnit.h"

#include <QString>

class TAdvGlowButton;
class TcxCheckBox;
class TcxTextEdit;

// Depersonalisation of a personal file: the name parts replaced by hand or
// by a filler repeated once per character; the opener takes the texts of
// the three edits after a confirmation.
class TxpDepersonalizePFForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpDepersonalizePFForm(QObject *Owner = nullptr);
    ~TxpDepersonalizePFForm() override;

    // The name handed in by the opener, shown when the form is.
    QString LastName, Patronymic, FirstName;

    TcxTextEdit *edSurname = nullptr, *edName = nullptr, *edPatronymic = nullptr, *edSymbol = nullptr;
    TcxCheckBox *chbChangeAllOnAsterisk = nullptr;
    TAdvGlowButton *btnConfirm = nullptr, *btnCancel = nullptr;

    void FormShow() override;
    void chbChangeAllOnAsteriskClick();

private:
    // The texts of the edits when the filler was applied.
    QString m_keptSurname, m_keptName, m_keptPatronymic;
};
