#pragma once

// The lock rows of sh_var_lock by which the timetable editors hold variants
// (and groups) against other users: each caller writes its own queries, the
// steps are shared.

#include <QString>
#include <QtGlobal>

namespace xp {

// The key of the caller's own row: what FindSQL gives, else the key that
// InsertSQL returns; 0 when neither gives one.
qint32 OwnVariantLockRow(const QString &FindSQL, const QString &InsertSQL);
// The user that holds a taken row HolderSQL finds (columns client, user);
// 0 when there is none or it names no user.
qint32 VariantLockHolder(const QString &HolderSQL);
// The holder's name as the message shows it.
QString VariantLockHolderName(qint32 User);
// Marks the row taken by User and confirms it now (the confirmation timer
// repeats it while the editor holds the row).
void ConfirmVariantLockRow(qint32 LockId, qint32 User);

} // namespace xp
