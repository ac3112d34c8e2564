#pragma once

namespace xp {
class TModuleRegistry;
// The course map and the checks of curricula against working programmes,
// thematic plans and the file store.
void registerCurriculaCheckForms(TModuleRegistry &Registry);
} // namespace xp
