#pragma once

// What the block, cycle and group forms share: the check that nothing in
// force is left below a record put into the archive, and the digits-only
// filter of their plain sort editors.

#include <QString>

class QLineEdit;
class TcxComboBox;
class TxpEditForm;

namespace xp {

// Runs only while the status combo is on "Архив": the rows in force below
// the record (SQL formatted with its key, columns key, "Тип записи",
// "Наименование") are shown in the value picker under Title and the save is
// refused whatever the user does there. True when nothing is left in force.
bool disciplineArchiveAllowed(TxpEditForm *Form, const TcxComboBox *Status, const char *SQL, const QString &KeyField,
                              const QString &Title);

// The rows in force below a block, a cycle or a group, by its key.
extern const char *const DisciplineBlockInForceSQL;
extern const char *const DisciplineCycleInForceSQL;
extern const char *const DisciplineGroupInForceSQL;

// Digits and backspace only, for an editor that is bound to no field.
void setPlainDigitsOnly(QLineEdit *Edit);

} // namespace xp
