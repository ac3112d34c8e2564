#pragma once

#include "xpEditFormUnit.h"

#include <array>

class QLineEdit;
class TcxDBTextEdit;

// An allowed client address: four parts, each a number 0 to 255 or "*" for
// any, and a comment.
class TIPEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TIPEditForm(QObject *Owner = nullptr);

    std::array<QLineEdit *, 4> Parts{};
    TcxDBTextEdit *edComment = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
};
