#pragma once

// What the two room views of a cathedra share: the rooms of the cathedra
// and the styles of the lesson kinds.

#include "xpComponent.h"

#include <QString>

class TcxComboBox;
class TcxStyle;
class TcxStyleRepository;

namespace xp {

// The condition on r (rooms) of the cathedra's active rooms, one of them
// when Room is above 0.
QString cathedraRoomsCondition(qint64 Cathedra, qint64 Room);
// The cathedra's active rooms (rid, room_name) ordered by the shown name.
QString cathedraRoomsSql(qint64 Cathedra, qint64 Room);
// Empties the box; for a cathedra above 0 fills it with its rooms ("Все"
// first when asked) and selects the first item.
void fillCathedraRooms(TcxComboBox *Combo, qint64 Cathedra, bool WithAll);

TcxStyle *cathedraRoomsStyle(TcxStyleRepository *Repository, const char *Name, TColor Color, TColor Text);

} // namespace xp
