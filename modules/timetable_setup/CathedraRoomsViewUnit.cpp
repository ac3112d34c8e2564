/*
 * Supplies the room queries, the room combo and the colour styles for a cathedra's room views. The
 * condition is kept apart from the full query so that other queries on rooms can use the same rule
 * for which rooms belong to a cathedra.
 */
#include "CathedraRoomsViewUnit.h"

#include "Format.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "xpDataModuleUnit.h"


namespace xp {

// The text names the table by the alias r, so a query that embeds it must use that alias.
QString cathedraRoomsCondition(qint64 Cathedra, qint64 Room)
{
    QString text = format(QStringLiteral("r.status = 1 AND r.div_id = (%0:d | 536870912)"), {Cathedra});
    if (Room > 0)
        text += format(QStringLiteral(" AND r.rid = %0:d"), {Room});
    return text;
}

QString cathedraRoomsSql(qint64 Cathedra, qint64 Room)
{
    return QStringLiteral("SELECT r.rid, coalesce(nullif(btrim(r.short_name), ''), r.name) AS room_name \r\n"
                          "FROM rooms r \r\n"
                          "WHERE ")
           + cathedraRoomsCondition(Cathedra, Room) + QStringLiteral(" \r\nORDER BY 2");
}

void fillCathedraRooms(TcxComboBox *Combo, qint64 Cathedra, bool WithAll)
{
    // The empty query keeps the box's fill cache true to its items.
    const QString sql = Cathedra > 0 ? cathedraRoomsSql(Cathedra, 0) : QStringLiteral("SELECT NULL::integer, NULL::text WHERE FALSE");
    // The "all" entry is dropped when there is no cathedra, which leaves the box really empty.
    dataModule().FillComboFromSQL(Combo, sql, WithAll && Cathedra > 0, false);
    Combo->SetEventsLocked(true, false);
    Combo->setCurrentIndex(Combo->count() > 0 ? 0 : -1);
    Combo->SetEventsLocked(false, false);
}

TcxStyle *cathedraRoomsStyle(TcxStyleRepository *Repository, const char *Name, TColor Color, TColor Text)
{
    TcxStyle *s = Repository->Styles().Add();
    s->setName(QString::fromLatin1(Name));
    s->setColor(Color);
    s->setTextColor(Text);
    // Just these two attributes are marked as set by the style.
    s->setAssignedValues({TcxStyleValue::svColor, TcxStyleValue::svTextColor});
    return s;
}

} // namespace xp
