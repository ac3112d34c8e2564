#include "alpha/AlphaCells.h"
#ifdef BETA_USES_PRIVATE
#include "AlphaPrivate.h"
#endif
namespace xp { class TModuleRegistry; }
extern int alphaRegistered;
int betaSeen = 0;
// Registered after alpha: alpha's entry point has run.
void registerBetaModule(xp::TModuleRegistry &) { betaSeen = alphaRegistered * alphaCells(); }
