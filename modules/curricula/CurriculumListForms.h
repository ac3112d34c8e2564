#pragma once

namespace xp {
class TModuleRegistry;
}

// The curriculum list, its converter and dialogs: what they register, and
// the services of the curricula subsystem the table rules call.
void registerCurriculumListForms(xp::TModuleRegistry &Registry);
