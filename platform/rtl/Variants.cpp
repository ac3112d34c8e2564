#include "Variants.h"

namespace xp {

QVariant varNull()
{
    return QVariant::fromValue(TNull{});
}

bool varIsNull(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<TNull>();
}

} // namespace xp
