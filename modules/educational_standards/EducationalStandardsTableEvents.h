#pragma once

namespace xp {
class TModuleRegistry;
}

// The delete and copy rules of the training directions, the structure of
// preparation and the documents of the higher school.
void registerEducationalStandardsTableEvents(xp::TModuleRegistry &Registry);
