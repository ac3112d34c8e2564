#pragma once

#include <QString>

// Posts {"username": Login, "password": Password} as JSON to Url joined with
// Path by a slash and waits up to TimeoutMs in a local loop. True with the
// answer's member "token" when the answer is a JSON object without "error".
// Neither the body nor the password is logged. GUI thread.
bool RequestAuthToken(const QString &Url, const QString &Path, const QString &Login, const QString &Password,
                      QString &Token, int TimeoutMs = 15000);

namespace xp {

// The portal address with the token as the query value "login" and the
// URL-encoded text '' as "password"; the bare address without a token.
QString portalLoginUrl(const QString &Url, const QString &Token);

} // namespace xp
