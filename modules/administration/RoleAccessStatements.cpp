/*
 * Builds the SQL for editing role rights in a temporary table, xp_Access_tmp, and holds small
 * helpers for levels and role names. fillWorkTableSql recreates the table from xp_access,
 * objectStatements and applyRoleTypeStatements change it, and saveStatements copies it back.
 * Nothing is executed here. The texts have to run in one database session, with the fill first,
 * because a temporary table is visible only to its session. OrgMode must stay the same throughout,
 * as it decides whether the table has a column Org_id or syid.
 */
#include "RoleAccessStatements.h"

#include "xpUtilUnit.h"

#include <algorithm>
#include <numeric>

namespace xp::rights {

namespace {

QString lit(const QString &Text)
{
    return SqlStringLiteral(Text);
}

// The column that carries a school year or, in organisation mode, the
// organisation.
QString yearColumn(bool OrgMode)
{
    return OrgMode ? QStringLiteral("Org_id") : QStringLiteral("syid");
}

// The SQL counterpart of levelRank; the two must give the same ranks. NULL or an unknown level
// ranks 0, below 'Нет'.
QString rankOf(const QString &Expr)
{
    return QStringLiteral("(CASE %1 WHEN 'Полный' THEN 3 WHEN 'Чтение' THEN 2 WHEN 'Нет' THEN 1 ELSE 0 END)").arg(Expr);
}

} // namespace

// The ids 3, 7 and 12 give "3,7,12". An empty list gives an empty text, which cannot stand inside
// IN (), so fillWorkTableSql needs at least one role.
QString idText(const QList<qint32> &Ids)
{
    QStringList parts;
    for (qint32 id : Ids)
        parts << QString::number(id);
    return parts.join(u',');
}

// The left joins keep sections and objects for which none of the roles has a right: they come as
// one row with role_id NULL and 'Нет'. If only role 3 of roles 3 and 7 has a right, there is a row
// for 3 and none for 7. Running the text again drops the work table and with it any unsaved
// changes.
QString fillWorkTableSql(const QList<qint32> &RoleIds, bool OrgMode)
{
    const QString ids = idText(RoleIds);
    const QString col = yearColumn(OrgMode);
    QString sql = QStringLiteral("DROP TABLE IF EXISTS xp_Access_tmp; "
                                 "CREATE TEMP TABLE xp_Access_tmp (Rasdel integer NOT NULL DEFAULT 0, "
                                 "Value varchar(50) NOT NULL DEFAULT '', Report_id integer DEFAULT NULL, "
                                 "%1 integer DEFAULT NULL, role_id integer DEFAULT NULL); ")
                      .arg(col);
    // Rows that carry a school year or an organisation come in with their own
    // objects below; taken here they would turn into general rows.
    sql += QStringLiteral("INSERT INTO xp_Access_tmp (Rasdel, Value, Report_id, %1, role_id) "
                          "SELECT r.xp_key, coalesce(a.value, 'Нет'), a.report_id, 0, a.role "
                          "FROM xp_access_rasdel r LEFT JOIN xp_access a ON a.rasdel = r.xp_key AND a.role IN (%2) "
                          "AND coalesce(a.syid, 0) = 0 AND coalesce(a.org_id, 0) = 0 "
                          "UNION "
                          "SELECT 21, coalesce(a.value, 'Нет'), rp.xp_rpt_id, 0, a.role "
                          "FROM xp_report rp LEFT JOIN xp_access a ON a.rasdel = 21 "
                          "AND coalesce(a.report_id, 0) = rp.xp_rpt_id AND a.role IN (%2) "
                          "WHERE coalesce(rp.category, '') <> 'Service' AND coalesce(rp.enabled, 1) <> 0 ")
               .arg(col, ids);
    // The text so far has no closing semicolon; whichever branch runs adds the last SELECT and
    // ends the statement. UNION also merges a report right that both SELECTs above deliver.
    if (OrgMode)
        sql += QStringLiteral("UNION "
                              "SELECT 207, coalesce(a.value, 'Нет'), NULL, o.idorganization, a.role "
                              "FROM xp_organizations o LEFT JOIN xp_access a ON a.rasdel = 207 "
                              "AND coalesce(a.org_id, 0) = o.idorganization AND a.role IN (%1) "
                              "WHERE trim(coalesce(o.orgdbname, '')) <> ''; ")
                   .arg(ids);
    else
        sql += QStringLiteral("UNION "
                              "SELECT 337, coalesce(a.value, 'Нет'), NULL, sy.xp_key, a.role "
                              "FROM school_year sy LEFT JOIN xp_access a ON a.rasdel = 337 "
                              "AND coalesce(a.syid, 0) = sy.xp_key AND a.role IN (%1) "
                              "WHERE sy.main IS NULL; ")
                   .arg(ids);
    return sql;
}

// The condition that picks one object's rows in the work table. Key is the section number for
// General and the object's own id otherwise: SchoolYear with key 12 gives Rasdel = 337, no report
// and syid = 12. The coalesce calls make NULL and 0 equal.
QString objectMatch(ObjectKind Kind, qint32 Key, bool OrgMode)
{
    const QString col = yearColumn(OrgMode);
    switch (Kind) {
    case ObjectKind::Report:
        return QStringLiteral("Rasdel = 21 AND coalesce(Report_id, 0) = %1").arg(Key);
    case ObjectKind::SchoolYear:
        return QStringLiteral("Rasdel = 337 AND coalesce(Report_id, 0) = 0 AND coalesce(%1, 0) = %2").arg(col).arg(Key);
    case ObjectKind::Organisation:
        return QStringLiteral("Rasdel = 207 AND coalesce(Report_id, 0) = 0 AND coalesce(%1, 0) = %2").arg(col).arg(Key);
    // General leaves the switch for the return below, which asks for no report and no year, so a
    // section's general right is not mixed up with those of its objects.
    case ObjectKind::General:
        break;
    }
    return QStringLiteral("Rasdel = %1 AND coalesce(Report_id, 0) = 0 AND coalesce(%2, 0) = 0").arg(Key).arg(col);
}

// Sets one role's level for one object in three steps: insert a row if the role has none, update
// the level, then delete the object's row without a role, which is no longer needed. The update
// covers a row that was already there.
QStringList objectStatements(ObjectKind Kind, qint32 Key, qint32 RoleId, const QString &Level, bool OrgMode)
{
    const QString col = yearColumn(OrgMode);
    const QString match = objectMatch(Kind, Key, OrgMode);
    // These defaults are the General case. The year is 0, not NULL, as fillWorkTableSql writes it.
    QString rasdel = QString::number(Key), report = QStringLiteral("NULL"), year = QStringLiteral("0");
    switch (Kind) {
    case ObjectKind::Report:
        rasdel = QString::number(ReportsSection);
        report = QString::number(Key);
        break;
    case ObjectKind::SchoolYear:
        rasdel = QString::number(SchoolYearsSection);
        year = QString::number(Key);
        break;
    case ObjectKind::Organisation:
        rasdel = QString::number(OrganisationsSection);
        year = QString::number(Key);
        break;
    case ObjectKind::General:
        break;
    }
    // The multi-argument arg() replaces all places in one pass, so a percent sign inside Level is
    // not taken for a placeholder.
    return {
        QStringLiteral("INSERT INTO xp_Access_tmp (Rasdel, Value, Report_id, %1, role_id) SELECT %2, %3, %4, %5, %6 "
                       "WHERE NOT EXISTS (SELECT 1 FROM xp_Access_tmp WHERE role_id = %6 AND %7);")
            .arg(col, rasdel, lit(Level), report, year, QString::number(RoleId), match),
        QStringLiteral("UPDATE xp_Access_tmp SET Value = %1 WHERE role_id = %2 AND %3;")
            .arg(lit(Level), QString::number(RoleId), match),
        QStringLiteral("DELETE FROM xp_Access_tmp WHERE role_id IS NULL AND %1;").arg(match),
    };
}

// Two statements per role: the INSERT adds rights that xp_access lacks, the UPDATE writes the
// levels of those it has. Nothing is deleted, so a withdrawn right stays as a row with 'Нет'. Rows
// with role_id NULL match no role and are never saved.
QStringList saveStatements(const QList<qint32> &RoleIds, bool OrgMode)
{
    const QString col = yearColumn(OrgMode);
    const QString stored = OrgMode ? QStringLiteral("org_id") : QStringLiteral("syid");
    QStringList out;
    for (qint32 id : RoleIds) {
        const QString role = QString::number(id);
        // NULL = NULL is not true in SQL, hence coalesce on both sides: a stored NULL year and the
        // work table's 0 count as the same right and no second row is inserted.
        const QString same = QStringLiteral("a.rasdel = t.Rasdel AND coalesce(a.report_id, 0) = coalesce(t.Report_id, 0) "
                                            "AND coalesce(a.%1, 0) = coalesce(t.%2, 0)")
                                 .arg(stored, col);
        out << QStringLiteral("INSERT INTO xp_access (role, rasdel, value, report_id, %1) "
                              "SELECT %2, t.Rasdel, t.Value, t.Report_id, t.%3 FROM xp_Access_tmp t "
                              "WHERE t.role_id = %2 AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = %2 AND %4);")
                   .arg(stored, role, col, same);
        out << QStringLiteral("UPDATE xp_access a SET value = t.Value FROM xp_Access_tmp t "
                              "WHERE a.role = %1 AND t.role_id = %1 AND %2;")
                   .arg(role, same);
    }
    return out;
}

// Brings the roles up to the levels recommended for a role type, in the work table only.
// Recommendations of 'Нет' are left out, and only general rows are inserted or updated.
QStringList applyRoleTypeStatements(const QList<qint32> &RoleIds, qint32 RoleTypeId, bool OrgMode)
{
    const QString col = yearColumn(OrgMode);
    const QString type = QString::number(RoleTypeId);
    const QString recommended = QStringLiteral("ra.role_type_id = %1 AND ra.access_value <> 'Нет'").arg(type);
    QStringList out;
    for (qint32 id : RoleIds) {
        const QString role = QString::number(id);
        out << QStringLiteral("INSERT INTO xp_Access_tmp (Rasdel, Value, %1, role_id) "
                              "SELECT ra.access_rasdel_id, ra.access_value, 0, %2 FROM role_type_access ra "
                              "JOIN xp_access_rasdel r ON r.xp_key = ra.access_rasdel_id WHERE %3 "
                              "AND NOT EXISTS (SELECT 1 FROM xp_Access_tmp t WHERE t.role_id = %2 "
                              "AND t.Rasdel = ra.access_rasdel_id AND coalesce(t.Report_id, 0) = 0 AND coalesce(t.%1, 0) = 0);")
                   .arg(col, role, recommended);
        // Raises a level but never lowers it: 'Чтение' (2) replaces 'Нет' (1) but leaves 'Полный'
        // (3) alone.
        out << QStringLiteral("UPDATE xp_Access_tmp t SET Value = ra.access_value FROM role_type_access ra "
                              "WHERE %1 AND t.role_id = %2 AND t.Rasdel = ra.access_rasdel_id "
                              "AND coalesce(t.Report_id, 0) = 0 AND coalesce(t.%3, 0) = 0 AND %4 > %5;")
                   .arg(recommended, role, col, rankOf(QStringLiteral("ra.access_value")),
                        rankOf(QStringLiteral("coalesce(t.Value, 'Нет')")));
    }
    // After the loop each listed role has its own row for the recommended sections, so the rows
    // without a role can go.
    out << QStringLiteral("DELETE FROM xp_Access_tmp t USING role_type_access ra "
                          "WHERE %1 AND t.role_id IS NULL AND t.Rasdel = ra.access_rasdel_id;")
               .arg(recommended);
    return out;
}

// A higher number means more rights; an unknown level gives 0. Keep in step with rankOf.
int levelRank(const QString &Level)
{
    if (Level == LevelFull)
        return 3;
    if (Level == LevelRead)
        return 2;
    if (Level == LevelNone)
        return 1;
    return 0;
}

// Returns indexes into Names, best match first, and drops none. Searching "уч" in "Завуч", "Мой
// ученик", "Учитель", "Гость" gives 2, 1, 0, 3: the start of the name, the start of a later word,
// inside a word, no match.
QList<int> searchOrder(const QStringList &Names, const QString &Search)
{
    QList<int> order(Names.size());
    std::iota(order.begin(), order.end(), 0);
    const QString s = Search.trimmed().toLower();
    if (s.isEmpty())
        return order;
    // Tier, then the position that ranks within it.
    auto keyOf = [&](int i) -> std::pair<int, qsizetype> {
        const QString low = Names[i].toLower();
        if (low.startsWith(s))
            return {0, 0};
        const qsizetype word = low.indexOf(u' ' + s);
        if (word >= 0)
            return {1, word};
        const qsizetype any = low.indexOf(s);
        if (any >= 0)
            return {2, any};
        return {3, 0};
    };
    // The sort is stable, so names of tier 1 or 2 with the match at the same position keep their
    // given order. Tiers 0 and 3 have no useful position and go by name instead.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto ka = keyOf(a), kb = keyOf(b);
        if (ka.first != kb.first)
            return ka.first < kb.first;
        if (ka.first == 0)
            return Names[a] < Names[b];
        if (ka.first == 3)
            return Names[a].toLower() < Names[b].toLower();
        return ka.second < kb.second;
    });
    return order;
}

// The dots come on top of MaxChars: "Директор" cut to 5 becomes "Дирек...", 8 characters long.
QString cutName(const QString &Name, int MaxChars)
{
    if (Name.size() <= MaxChars)
        return Name;
    return Name.left(MaxChars) + QStringLiteral("...");
}

qint32 levelColour(const QString &Level)
{
    if (Level == LevelFull)
        return 0x008000;
    if (Level == LevelRead)
        return 0xFF0000;
    if (Level == LevelNone)
        return 0x0000FF;
    // An unknown level gets -1, which none of the three colours equals, so the caller can tell it
    // apart.
    return -1;
}

} // namespace xp::rights
