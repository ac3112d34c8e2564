#pragma once

namespace xp {
class TModuleRegistry;
}

// The discipline structure editor under its class name.
void registerCourseStructureForms(xp::TModuleRegistry &Registry);
