/*
 * Registering alpha stores alphaPrivate(), 1, in a global beta reads.
 */
#include "AlphaPrivate.h"
namespace xp { class TModuleRegistry; }
int alphaRegistered = 0;
void registerAlphaModule(xp::TModuleRegistry &) { alphaRegistered = alphaPrivate(); }
