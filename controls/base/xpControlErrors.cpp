/*
 * Both functions build their message and throw, so control never comes back to the caller.
 */
#include "xpControlErrors.h"

namespace xp {

void assignError(const QString &sourceClass, const QString &targetClass)
{
    // One arg() call fills both places in a single pass.
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2.")
                            .arg(sourceClass.isEmpty() ? QStringLiteral("Nil") : sourceClass, targetClass));
}

void invalidCast()
{
    throw EInvalidCast(QStringLiteral("Invalid type cast"));
}

} // namespace xp
