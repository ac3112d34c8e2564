#pragma once

#include "Exception.h"

namespace xp::report {

// Errors of the report engine. Their messages name the object (memo, band,
// page) and the expression or script line; the report stays usable for the
// next preparation.
XP_DECLARE_EXCEPTION(EReportError, Exception)
XP_DECLARE_EXCEPTION(EReportExpressionError, EReportError)
XP_DECLARE_EXCEPTION(EReportScriptError, EReportError)
XP_DECLARE_EXCEPTION(EReportXmlError, EReportError)
// No printer where the engine needs one (no printer installed).
XP_DECLARE_EXCEPTION(EReportPrinterError, EReportError)

} // namespace xp::report
