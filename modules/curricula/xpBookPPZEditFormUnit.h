#pragma once

// One book of a lesson's literature list: only the comment can be changed.

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

class TxpBookPPZEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpBookPPZEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *cxTextEdit1 = nullptr;
    TcxDBTextEdit *cxTextEdit2 = nullptr;

    // Confirming always writes the row.
    void SaveData() override;
    void cxTextEdit1Change() {}
};

namespace xp {
class TModuleRegistry;
}
void registerBookPPZEditForm(xp::TModuleRegistry &Registry);
