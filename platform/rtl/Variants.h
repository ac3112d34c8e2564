#pragma once

#include <QMetaType>
#include <QVariant>

namespace xp {

// The one Null value. An invalid QVariant is "empty" (unassigned); Null is a
// value of its own, as a database NULL. QVariant::isNull() is not used for
// this: it is also true for a null QString.
struct TNull
{
    bool operator==(const TNull &) const { return true; }
};

QVariant varNull();
bool varIsNull(const QVariant &v);
inline bool varIsEmpty(const QVariant &v) { return !v.isValid(); }
inline bool varIsEmptyOrNull(const QVariant &v) { return !v.isValid() || varIsNull(v); }

} // namespace xp

Q_DECLARE_METATYPE(xp::TNull)
