#pragma once

#include <QVariant>
#include <QVariantMap>

#include <functional>

class TxpEditForm;

// The edit forms whose record and its dependent rows are saved in one
// transaction: when that rolls back, the form goes on with the user's input
// as unsaved, a new record as a new one again.

// The fields of the form's record but its key, as they stand before the save.
QVariantMap UnsavedFieldValues(const TxpEditForm &Form);

// After a rolled-back save: the form is unsaved again with its old id, and its
// record, back in edit (or appended when it was new), holds Values. Rebind runs
// after the values are back. A failure here is logged, not thrown, so that the
// caller can rethrow the save's own.
void RestoreUnsavedRecord(TxpEditForm &Form, bool WasNew, const QVariant &OldId, const QVariantMap &Values,
                          const std::function<void()> &Rebind = {});
