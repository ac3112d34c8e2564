#pragma once

#include <QByteArray>
#include <QString>

// What the role forms and the journals share: the protected names, the
// division paths and the sort key of the journals.
namespace xp::roles {

inline const QString DivisionStructTable = QStringLiteral("tmp_division_struct");
inline const QString DivisionPickerStructTable = QStringLiteral("tmp_division_struct_1");

// The protected name as listed when Name is one of them in any letter case,
// else empty.
QString protectedRoleName(const QString &Name);

// Drops and builds the connection's table (id, division_struct) of every
// division with staff and its path of names from a root, joined by " / ".
QString divisionStructSql(const QString &Table);
// Runs it on the data module.
void buildDivisionStruct(const QString &Table);

// The sort key of a journal's text column: only the Latin letters a to z
// folded to upper case, then the UTF-8 bytes compared.
QByteArray journalSortKey(const QString &Text);

} // namespace xp::roles
