#pragma once

#include "ProtocolCodes.h"

#include <QString>
#include <QtGlobal>

namespace xp::testing {

// The login the fixtures' sessions make: the services of the tests check
// logins (feature bit 0) and serve nothing before one. A domain account that
// their configuration maps to a user number (login mode -1), so that it holds
// whatever rows a case leaves in people. The ctest fixture's service
// (scripts/dataservice-fixture.sh) and the in-process one both map it.
inline QString fixtureAccount()
{
    return QStringLiteral("QOVA-TESTS\\fixture");
}
// The key of the mapping: the service reads '\' in a domain login as '/'.
inline QString fixtureAccountKey()
{
    return QStringLiteral("qova-tests/fixture");
}
inline constexpr qint32 FixtureUserId = 1;
inline constexpr qint32 DomainLoginMode = -1;

// Logs a connection component in as the fixture when its service checks
// logins (a service that does not serves every session as it is); false
// when the service refuses.
template <class Connection> bool logInAsFixture(Connection &C)
{
    if (!hasFeature(C.Features(), TServerFeature::Authentication))
        return true;
    return C.Login(DomainLoginMode, fixtureAccount(), QString()) == FixtureUserId;
}

// Opens a connection component, logs it in as the fixture and closes it
// again: the credentials it keeps let a program that opens its connection
// anew by itself (the updater's connect and reconnect) log in again.
template <class Connection> bool keepFixtureLogin(Connection &C)
{
    C.Open();
    const bool loggedIn = logInAsFixture(C);
    C.Close();
    return loggedIn;
}

} // namespace xp::testing
