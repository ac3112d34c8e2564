#pragma once

#include "xpadressutil.h"

// The MAC address and friends for the programs' own code (logins, security
// log, update lists); the same results as TAddressUtils.
class TUTilMac
{
public:
    TUTilMac() = delete;

    static QString GetUserName() { return xp::hostUserName(); }
    static QString GetMacAddress() { return xp::hostMacAddress(); }
    static QString GetAppDir() { return xp::applicationDir(); }
    static QString BytesToHex(const QByteArray &bytes) { return xp::bytesToHex(bytes); }
    static QByteArray HexToBytes(const QString &text) { return xp::hexToBytes(text); }
};
