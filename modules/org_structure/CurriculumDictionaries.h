#pragma once

// The record forms of the curriculum-side dictionaries: training
// directions, military and science specialities.

namespace xp {
class TModuleRegistry;
}

void registerCurriculumDictionaryForms(xp::TModuleRegistry &Registry);
