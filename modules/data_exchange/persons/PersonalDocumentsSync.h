#pragma once

#include <QStringList>

// Keeps a person's document register (xp_documents) and addresses
// (xp_personal_address) in step with the personal file. Only the person's
// own rows (directory 0) are touched; applicants' rows stay as they are.
// Each statement runs by itself: a failure leaves the earlier ones applied
// and reaches the caller.
void SyncPersonalDocuments(int Mid);

namespace xp {
// The six statements SyncPersonalDocuments runs, in order.
QStringList SyncPersonalDocumentsStatements(int Mid);
} // namespace xp
