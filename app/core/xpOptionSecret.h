#pragma once

#include <QString>

// The protected form of the secrets kept in options (the mail passwords):
// "enc1:" and base64 of nonce, ciphertext and tag, AES-256-GCM under a key
// derived from the configured secret of the settings cipher
// (xp::settingsCipherSecret). A fresh nonce per value.
namespace xp {

inline const QString OptionSecretMarker = QStringLiteral("enc1:");

// Whether the stored text is in the protected form.
bool isProtectedOptionSecret(const QString &Stored);
// The protected form of Plain; false (Protected empty) when no secret is
// configured. The empty text stays empty.
bool protectOptionSecret(const QString &Plain, QString &Protected);
// The plain text of a protected form; false when no secret is configured or
// the text does not decipher under it. A text not in the protected form (an
// earlier version's plain value) is given back as it stands.
bool unprotectOptionSecret(const QString &Stored, QString &Plain);

} // namespace xp
