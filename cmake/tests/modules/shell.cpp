/*
 * Exits with 0 only when betaSeen is 7 after registration.
 */
#include "qova_modules.h"

namespace xp {
class TModuleRegistry
{
};
} // namespace xp

extern int betaSeen;

int main()
{
    xp::TModuleRegistry registry;
    registerBuiltModules(registry);
    return betaSeen == 7 ? 0 : 1;
}
