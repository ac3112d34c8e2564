#pragma once

#include <QString>

// The cipher of the settings file's connection text: triple DES under a key
// derived from a configured secret (never from the program), written as
// upper-case hexadecimal; the empty text is "EMPTY".
//
// The secret is the environment variable QOVA_SETTINGS_KEY, else the value
// "SettingsKey" of the machine's registry key "SOFTWARE\Selvaro\QOVA\Settings".
// It is never logged or shown.

// Raise ECipherError when no secret is configured.
QString EncryptSetting(const QString &text);
// Raises ECipherError for a text that does not decipher (not hex, damaged,
// another key) and when no secret is configured.
QString DecryptSetting(const QString &text);

namespace xp {

// The configured secret, empty when there is none.
QByteArray settingsCipherSecret();

} // namespace xp
