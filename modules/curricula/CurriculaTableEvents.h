#pragma once

namespace xp {
class TModuleRegistry;
}

// The delete and copy rules of the curricula's tables.
void registerCurriculaTableEvents(xp::TModuleRegistry &Registry);
