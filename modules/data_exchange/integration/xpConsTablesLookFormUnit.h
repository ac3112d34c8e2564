#pragma once

// The consolidation exchange's table description: the described fields of
// the exchanged table chosen at the top. Its add and edit buttons open the
// registered field editor, which takes the table from this list's Tag.

#include "xpLookFormUnit.h"

class TcxComboBox;

class TxpConsTablesLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpConsTablesLookForm(QObject *Owner = nullptr);

    TcxComboBox *cbTables = nullptr;

    void FormCreate() override;
    void GetSQL(QString &SQL) override;
    // The chosen table's id: the list's Tag and its rows.
    void cbTablesChange();
};

namespace xp {
class TModuleRegistry;
}
void registerConsTablesLookForm(xp::TModuleRegistry &Registry);
