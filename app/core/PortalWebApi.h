#pragma once

#include <QString>

// The learning portal's small JSON web API beside the data service: the
// dashboard figures per speciality and the sign-in token. GUI thread; each
// call waits in a local loop.
//
// The first three routines talk plain HTTP to the data service's host. The
// password and the token travel in the clear there, so they are sent only
// when that host is this computer (localhost, 127.0.0.1, ::1); for any other
// host nothing is sent and one line naming the deciding setting goes to the
// data log.

// True when the data-service host of the connection settings is this
// computer, i.e. the plain-HTTP portal routines may send.
bool PortalHostIsLocal();
// The text of that refusal, for the log and for a caller's warning.
QString PortalHostRefusalText();

// Posts the user's login and typed password to the portal's token address of
// the connection's database. True with the reply's member "token" when it is
// not empty; every failure (refused host, transport, not a JSON object) False.
bool RequestIndicatorsToken(QString &Token);
// Drop and create tmp_indicators_high / tmp_indicators_middle, then, when
// Enabled and Authorization is not empty, fill them from the dashboard
// replies. A request that does not complete leaves the table empty; a reply
// that is not an array of objects with "statistic" raises.
void LoadHighIndicators(const QString &Authorization, bool Enabled);
void LoadMiddleIndicators(const QString &Authorization, bool Enabled);

// Posts login and password as JSON to "Url/Path" (redirects followed). True
// with Text the token when the reply is a 2xx JSON object with "token" and
// without "error"; else False with Text the reply body or the error message.
// An http:// address to a host other than this computer is refused before
// any socket opens. Never raises.
bool RequestAuthToken(const QString &Url, const QString &Path, const QString &Login, const QString &Password,
                      QString &Text, int TimeoutMs = 15000);

namespace xp {

// The port of the plain-HTTP routines; 0 (the default) is HTTP's own. For
// tests against a local server.
void SetPortalHttpPort(quint16 Port);
// The host the plain-HTTP routines take instead of the connection's data
// service host; empty (the default) takes the connection's. For tests of a
// caller on a connection that stays open.
void SetPortalHostOverride(const QString &Host);

// The portal address with the token as the query value "login" and the
// URL-encoded text '' as "password"; the bare address without a token.
QString portalLoginUrl(const QString &Url, const QString &Token);

// The basic credentials the dashboard loaders take: Base64 of the token, a
// colon and the portal's fixed placeholder password.
QString portalIndicatorsAuthorization(const QString &Token);

} // namespace xp
