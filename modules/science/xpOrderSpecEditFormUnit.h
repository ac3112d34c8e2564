#pragma once

// One specification line of an order: its kind and its name.

#include "xpEditFormUnit.h"

#include <QList>

class QLineEdit;
class TcxComboBox;

class TxpOrderSpecEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    // DateText: the order's date as an SQL date literal.
    explicit TxpOrderSpecEditForm(const QString &DateText);

    // The panels from the top; the first holds the line's kind and name.
    QList<QWidget *> Panels;
    TcxComboBox *cbSpecType = nullptr;
    QLineEdit *edtName = nullptr;

    // The order of the line, set by the opener before the show.
    qint32 OrderId = 0;
    // The key of the stored line, for the opener to focus it.
    qint32 SpecId = 0;
    QString DateText;

    void NewData() override;
    // The dialog keeps its own caption in every state.
    void SetReadOnly() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
};
