#pragma once

#include <QString>

// The filters of a restriction list ("Выписки по преподавателям", "Выписки
// по аудиториям", "Выписки по дополнительным ограничениям") that a record
// form opened from it takes over for a new record.
class IxpScheduleRestrictionList
{
public:
    virtual ~IxpScheduleRestrictionList() = default;
    // The table whose rows the list shows.
    virtual QString RestrictionTableName() const = 0;
    // The key of the list's selected term (its Term filter), 0 when none.
    virtual qint32 RestrictionTermKey() const = 0;
    // The list's selected teacher (teacher list) or room (room list), 0 when none.
    virtual qint32 RestrictionSubjectKey() const = 0;
};
