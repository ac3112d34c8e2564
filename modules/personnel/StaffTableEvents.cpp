/*
 * Supplies the staff table's part in deleting and copying a record: the SQL that removes dependent
 * rows before a delete, the select list a copied row is built from, and the work that follows a
 * copy. AfterCopy needs the new row to exist already, because it renames that row by its key.
 */
#include "StaffTableEvents.h"

#include "Format.h"
#include "xpDataModuleUnit.h"

#include <QStringList>

QString TxpTableEvents_staff::GetKeyField() const
{
    return QStringLiteral("id");
}

QString TxpTableEvents_staff::DeleteSQLBefore(int Id)
{
    return xp::format(QStringLiteral("DELETE FROM staff_divisions WHERE staffid = %0:d; \r\n"
                                     "DELETE FROM staff_positions WHERE staffid = %0:d;"),
                      {qint64(Id)});
}

// Yields one item for each field in the order given, so the list lines up with a column list in
// the same order. Names are matched in lower case but quoted as received, since PostgreSQL keeps
// the case of quoted names. Fields id, status and datestart give "id",1,NULL.
QString TxpTableEvents_staff::CopySelectList(int, const TCopyFields &Fields)
{
    QStringList items;
    for (const TCopyField &f : Fields) {
        const QString name = f.Name.toLower();
        if (name == QLatin1String("status"))
            items << QStringLiteral("1");
        else if (name == QLatin1String("datestart") || name == QLatin1String("datecreate") ||
                 name == QLatin1String("dateclose") || name == QLatin1String("oldstaffname") ||
                 name == QLatin1String("ordername"))
            items << QStringLiteral("NULL");
        else
            items << QLatin1Char('"') + f.Name + QLatin1Char('"');
    }
    return items.join(QLatin1Char(','));
}

void TxpTableEvents_staff::AfterCopy(int NewId, int OldId)
{
    // In both inserts argument 0 is the source and argument 1 the copy: with OldId 7 and NewId 12,
    // rows of list 7 are read and inserted under 12.
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO staff_divisions(staffid, depid, sort)\r\nSELECT %1:d, depid, sort \r\n"
                                            "FROM staff_divisions \r\nWHERE staffid = %0:d;"),
                             {qint64(OldId), qint64(NewId)}));
    dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO staff_positions(staffid, depid, posid, quantity, code3, code3_1, code2, "
                                            "code,\r\nrankid, vus, comment, comment_code, sort)\r\n"
                                            "SELECT %1:d, depid, posid, quantity, code3, code3_1, code2, code,\r\n"
                                            "rankid, vus, comment, comment_code, sort\r\nFROM staff_positions\r\n"
                                            "WHERE staffid = %0:d;"),
                             {qint64(OldId), qint64(NewId)}));
    // The prefix takes 6 of the 100 characters, so a name longer than 94 loses its end.
    dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE staff SET staffname = left('Копия '||staffname, 100) WHERE id = %d;"),
                             {qint64(NewId)}));
}
