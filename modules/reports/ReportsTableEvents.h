#pragma once

namespace xp {
class TModuleRegistry;
}

// The delete and copy rules of the report templates.
void registerReportsTableEvents(xp::TModuleRegistry &Registry);
