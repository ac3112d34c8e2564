#pragma once

// Record forms that save their row and its dependent rows in one
// transaction. When it fails nothing stayed in the database: the row is
// reopened as it was (a new one appended again) with the values the user
// typed, and waits for the next save.

#include "Exception.h"

#include <QList>
#include <QVariantList>

#include <functional>

class QObject;
class TqdmTable;
class TxpEditForm;

namespace xp::record_form {

// A part of a record's save that failed, its message the error box that
// tells it: the outermost save scope shows the box once the save is taken
// back (nothing of it holds a row behind the box), then the save ends as
// after an EAbort.
XP_DECLARE_EXCEPTION(ESavePartFailed, EAbort)

// One scope of a form's save (the base save, SaveInOneTransaction). In its
// catch, after its transaction was left: Rethrow shows an ESavePartFailed's
// box when this scope is the form's outermost and raises EAbort; anything
// else, and an inner scope, goes on unchanged.
class TSaveScope
{
public:
    explicit TSaveScope(const TxpEditForm &Form);
    ~TSaveScope();
    TSaveScope(const TSaveScope &) = delete;
    TSaveScope &operator=(const TSaveScope &) = delete;
    [[noreturn]] void Rethrow() const;

private:
    const TxpEditForm *m_form;
    int m_depth;
};

// The values of the table's fields, in field order.
QVariantList FieldValues(TqdmTable &Table);
// The table reopened on Key with Values in its fields but the key: a new row
// appended (Append), else the row edited.
void ReopenWithValues(TqdmTable &Table, qint64 Key, bool Append, const QVariantList &Values);
// ReopenWithValues after a failed save; never raises: a failure is logged,
// so that the save's own error is the one shown, and the row stays editable
// with Values where the table is still open.
void ReopenAfterFailedSave(const QObject *Sender, TqdmTable &Table, qint64 Key, bool Append, const QVariantList &Values);
// Key: the record's key before the save (unused for a new record, whose ID
// goes back to 0). The key field keeps what the table gives it. The form
// stays unsaved; never raises (ReopenAfterFailedSave).
void RestoreAfterFailedSave(TxpEditForm &Form, bool WasNew, qint64 Key, const QVariantList &Values);
// Body, the base save and the rows the form writes with it, in one
// transaction (a savepoint of a transaction the caller holds). When it fails
// after the record went out the form is put back as RestoreAfterFailedSave
// does, and the error goes on.
void SaveInOneTransaction(TxpEditForm &Form, const std::function<void()> &Body);
// The same for a save that posts, beside the record, rows of other tables
// (the person a personal file belongs to): when it fails, each of them whose
// row went out is put back as the record is, a new row appended again, an
// edited one reopened on its key, with the values it held when the save
// began. A key the form took from such a row is the form's to forget.
void SaveInOneTransaction(TxpEditForm &Form, const QList<TqdmTable *> &AlsoPosted, const std::function<void()> &Body);

} // namespace xp::record_form
