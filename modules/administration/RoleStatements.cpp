/*
 * Recognises the protected role names, builds the SQL for a temporary table of division paths, and
 * folds text into a byte key for sorting journals. divisionStructSql returns the text alone and
 * buildDivisionStruct runs it, so the table belongs to the data module's database session and goes
 * when that session ends.
 */
#include "RoleStatements.h"

#include "Format.h"
#include "xpDataModuleUnit.h"

namespace xp::roles {

QString protectedRoleName(const QString &Name)
{
    static const QString names[] = {QStringLiteral("Администратор безопасности информации"),
                                    QStringLiteral("Администраторы безопасности информации")};
    // The whole name must match, so a protected name with a word or a space added is not
    // recognised.
    for (const QString &role : names)
        if (Name.compare(role, Qt::CaseInsensitive) == 0)
            return role;
    return QString();
}

// Ordering by depth makes DISTINCT ON keep the shortest path when an id is reached more than once.
QString divisionStructSql(const QString &Table)
{
    // Ids carry the kind bits, so owners and ids are compared whole; a
    // broken chain stops at 32 steps.
    return xp::format(QStringLiteral("DROP TABLE IF EXISTS %0:s;\r\n"
                                     "CREATE TEMPORARY TABLE %0:s AS\r\n"
                                     "WITH RECURSIVE tree AS (\r\n"
                                     "  SELECT d.id, d.name::text AS path, 1 AS depth FROM vw_divisions d\r\n"
                                     "   WHERE coalesce(d.owner_dep, 0) = 0\r\n"
                                     "  UNION ALL\r\n"
                                     "  SELECT c.id, t.path || ' / ' || c.name, t.depth + 1 FROM tree t\r\n"
                                     "    JOIN vw_divisions c ON c.owner_dep = t.id AND c.id <> t.id\r\n"
                                     "   WHERE t.depth < 32)\r\n"
                                     "SELECT DISTINCT ON (t.id) t.id, t.path::character varying AS division_struct\r\n"
                                     "  FROM tree t\r\n"
                                     " WHERE EXISTS (SELECT 1 FROM vw_staff s WHERE s.depid = t.id)\r\n"
                                     " ORDER BY t.id, t.depth;"),
                      {Table});
}

void buildDivisionStruct(const QString &Table)
{
    xpDataModule()->ExecuteSQL(divisionStructSql(Table));
}

QByteArray journalSortKey(const QString &Text)
{
    QByteArray bytes = Text.toUtf8();
    // UTF-8 builds other letters from bytes of 0x80 and above, so none of their bytes falls
    // between a and z: "abЖ" becomes "ABЖ".
    for (char &c : bytes)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return bytes;
}

} // namespace xp::roles
