#pragma once

#include "xpEditFormUnit.h"

class TcxDBImage;
class TcxDBTextEdit;

// "Информационный ресурс": a resource of the start page with its emblem.
class TIOSLinkEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TIOSLinkEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtTitle = nullptr;
    TcxDBTextEdit *edtLink = nullptr;
    TcxDBImage *imgIcon = nullptr;

    bool ValidateData() override;
    void SaveData() override;
};
