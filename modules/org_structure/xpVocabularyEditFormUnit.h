#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

// A term of the interface and the institution's word for it; a term is
// kept once.
class TxpVocabularyEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpVocabularyEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtTerm = nullptr;
    TcxDBTextEdit *edtInterpretation = nullptr;

    // Its own checks, then the base handler.
    void SaveButtonClick() override;

private:
    void buildUi();
};
