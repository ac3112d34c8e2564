#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

// A lesson class, until the reference books' lesson-type form is there.
class TLessonClassEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TLessonClassEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtTypeName = nullptr;
    TcxDBTextEdit *edtAlias = nullptr;

    void SaveButtonClick() override;
};
