/*
 * Declares the form for lesson cancellation reasons; edtName is not bound to the table, hence the
 * overrides that load and save it.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;
class TcxTextEdit;

class TxpCancelLessonReasonsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpCancelLessonReasonsEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtNumber = nullptr;
    TcxTextEdit *edtName = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
