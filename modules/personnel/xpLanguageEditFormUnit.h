#pragma once

#include "xpFormUnit.h"

class TAdvGlowButton;
class TcxTextEdit;

// The name of a foreign language that a list does not hold yet; the opener
// reads edLanguage after OK.
class TxpLanguageEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpLanguageEditForm(QObject *Owner = nullptr);
    ~TxpLanguageEditForm() override;

    TcxTextEdit *edLanguage = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    void SaveButtonClick();
};
