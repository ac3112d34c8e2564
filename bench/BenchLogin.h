#pragma once

// The benchmarks' clients log in as the test fixtures do (testing/FixtureLogin.h):
// the services they meet check logins, as deployed.
#include "FixtureLogin.h"

#include <stdexcept>

namespace xp::bench {

// Logs a connection component in with the fixtures' account; throws when the service refuses.
template <class Connection> void logIn(Connection &C)
{
    if (!xp::testing::logInAsFixture(C))
        throw std::runtime_error("the data service refused the bench's login");
}

} // namespace xp::bench
