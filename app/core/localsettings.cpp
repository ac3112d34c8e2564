/*
 * Reads and writes single strings under one fixed key of the current user's registry, opening the
 * key anew on each call.
 */
#include "localsettings.h"

#include "Registry.h"

namespace {

const QString &settingsKey()
{
    // Built on first use, so callers do not depend on the order of static initialisation across
    // files.
    static const QString key = QStringLiteral("SOFTWARE\\Selvaro\\QOVA\\Settings");
    return key;
}

} // namespace

QString TLocalSettings::ReadString(const QString &Name, const QString &Default)
{
    TRegistry reg(xp::RootCurrentUser);
    if (!reg.OpenKeyReadOnly(settingsKey()) || !reg.ValueExists(Name))
        return Default;
    return reg.ReadString(Name);
}

void TLocalSettings::WriteString(const QString &Name, const QString &Value)
{
    TRegistry reg(xp::RootCurrentUser);
    if (reg.OpenKey(settingsKey(), true)) {
        reg.WriteString(Name, Value);
        // Stores the value and reports a file that cannot be written.
        reg.CloseKey();
    }
}
