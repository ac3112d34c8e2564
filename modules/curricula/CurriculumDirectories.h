#pragma once

// The teaching-resource form, the competence picker, the disciplines list
// and the small directories curricula are built from.

namespace xp {
class TModuleRegistry;
}

void registerCurriculumCompetenceForms(xp::TModuleRegistry &Registry);
