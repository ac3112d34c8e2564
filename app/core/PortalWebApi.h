#pragma once

#include <QString>

// The learning portal's JSON web API next to the data service: the token of
// the logged-in user and the accreditation dashboard figures, copied into the
// connection's temporary tables tmp_indicators_high and tmp_indicators_middle.
// The portal is addressed on the host of the data-service connection; the
// credentials travel over plain HTTP, so they are sent only when that host is
// the local machine. GUI thread; each call waits for its own request.

// Posts the login and password of the session to the token address; true
// with the reply's "token" when it is not empty. Never raises.
bool RequestIndicatorsToken(QString &Token);
// Drop and re-create their table; when Enabled and Authorization is not
// empty, fetch the figures with "Authorization: Basic <Authorization>" and
// insert one row per element. A transport failure leaves the table empty;
// a reply that is not an array of objects with "statistic" raises.
void LoadHighIndicators(const QString &Authorization, bool Enabled);
void LoadMiddleIndicators(const QString &Authorization, bool Enabled);

namespace xp {
// The portal's port; 0, the default, is HTTP's own. A setting for tests.
void setPortalPort(int Port);
int portalPort();
// The basic credentials the callers hand the loaders: Base64 of the token, a
// colon and the fixed placeholder password.
QString portalIndicatorsAuthorization(const QString &Token);
} // namespace xp
