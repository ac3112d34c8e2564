#pragma once

namespace xp {
class TModuleRegistry;
}

// The cathedra record form, under its table; it claims its files' folders.
void registerCathedraForms(xp::TModuleRegistry &Registry);
