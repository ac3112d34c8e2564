#pragma once

// The record forms of the curriculum-side dictionaries: training
// directions, military and science specialities, discipline blocks,
// cycles and groups, grade values and kinds of lessons, customers and
// kinds of work.

namespace xp {
class TModuleRegistry;
}

void registerCurriculumDictionaryForms(xp::TModuleRegistry &Registry);
