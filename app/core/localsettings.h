#pragma once

#include <QString>

// Per-workstation values in the current user's registry, key
// "SOFTWARE\Selvaro\QOVA\Settings" ("PECCardReader", "PFFolder").
class TLocalSettings
{
public:
    TLocalSettings() = delete;

    // Default when the key or the value does not exist.
    static QString ReadString(const QString &Name, const QString &Default);
    // Creates the key when missing.
    static void WriteString(const QString &Name, const QString &Value);
};
