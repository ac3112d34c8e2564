#pragma once

namespace xp {
class TModuleRegistry;
}

// The calendar reference books: school years and terms, the daily routine,
// process types, calendar groups, holidays, the vocabulary, sport tests,
// course years, semesters and study years, with their delete rules.
void registerCalendarReferenceBooks(xp::TModuleRegistry &Registry);
