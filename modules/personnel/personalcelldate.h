#pragma once

#include "VarUtils.h"

#include <QDate>
#include <QVariant>

// The date a grid cell of a personal-file frame holds: a date value as the
// date editor leaves it, or text in the short date format; a null date for
// an empty cell or a text that does not parse.
inline QDate personalCellDate(const QVariant &Value)
{
    if (Value.typeId() == QMetaType::QDate)
        return Value.toDate();
    if (Value.typeId() == QMetaType::QDateTime)
        return Value.toDateTime().date();
    if (xp::varIsEmptyOrNull(Value))
        return QDate();
    return QDate::fromString(xp::varToStr(Value).trimmed(), QStringLiteral("dd.MM.yyyy"));
}
