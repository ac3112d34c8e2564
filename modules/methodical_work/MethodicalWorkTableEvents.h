#pragma once

namespace xp {
class TModuleRegistry;
}

// The delete rules of the kinds of work of the teachers' plans and accounting.
void registerMethodicalWorkTableEvents(xp::TModuleRegistry &Registry);
