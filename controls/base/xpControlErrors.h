#pragma once

#include "Exception.h"

// Errors the class library's persistent objects and variants raise.
XP_DECLARE_EXCEPTION(EInvalidCast, Exception)
XP_DECLARE_EXCEPTION(EVariantInvalidArgError, EVariantError)

namespace xp {

// The class library's assignment error: EConvertError
// "Cannot assign a <source class> to a <target class>." ("Nil" without source).
[[noreturn]] void assignError(const QString &sourceClass, const QString &targetClass);
// EInvalidCast "Invalid type cast".
[[noreturn]] void invalidCast();

} // namespace xp
