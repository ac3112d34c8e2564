/*
 * Supplies the deletion rules for education standards: a check that stops when military
 * specialties still refer to the standard, and the SQL that clears its requirement rows. Both work
 * from the numeric key and touch the database through plain text queries.
 */
#include "EduDirectionTableEvents.h"

#include "Format.h"
#include "VarUtils.h"
#include "xpMessageUnit.h"

QString TxpTableEvents_EduDirection::GetKeyField() const
{
    return QStringLiteral("edu_direct_id");
}

// Returns true when no specialty uses the standard; an empty or null count is taken as zero.
// Otherwise it shows the standard's title with the specialty names, one per line, and returns
// false. The dependents list is left untouched, so the message is the only place the names appear.
bool TxpTableEvents_EduDirection::CollectDependents(int Id, TxpDependentList &)
{
    const QString id = QString::number(Id);
    const QVariant used =
        xp::tablesql::Value(QStringLiteral("select count(*) as f from militaryprofession where edu_direct_id = ") + id);
    if (xp::varIsEmptyOrNull(used) || xp::varToInt64(used) == 0)
        return true;
    const QString title = GetRecordTitle(Id);
    const QString specialties = xp::tablesql::Text(QStringLiteral("select STRING_AGG(name, E'\\n' order by name) from militaryprofession "
                                                                  "where edu_direct_id = ")
                                                   + id + QStringLiteral(" limit 30"));
    ShowInformation(xp::format(QStringLiteral("Ссылка на стандарт ФГОС(ДПО) \"%0:s\" присутствует в воинских специальностях:\r\n%1:s"),
                               {title, specialties}));
    return false;
}

// Returns three statements, one for each requirement table, each closed by a semicolon so they can
// be sent as one text. For Id 7 each ends in "where edu_direct_id = 7;".
QString TxpTableEvents_EduDirection::DeleteSQLBefore(int Id)
{
    const QString id = QString::number(Id);
    return QStringLiteral("delete from direct_demand_2\r\nwhere edu_direct_id = ") + id + QStringLiteral(";\r\n")
           + QStringLiteral("delete from direct_demand_3\r\n") + QStringLiteral("where edu_direct_id = ") + id
           + QStringLiteral(";\r\n") + QStringLiteral("delete from direct_demand_3a\r\n")
           + QStringLiteral("where edu_direct_id = ") + id + QStringLiteral(";\r\n");
}
