#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace xp {

// Where the host look-ups read from. Tests replace the environment and the
// sysfs root so that results do not depend on the machine.
class HostEnvironment
{
public:
    using GetEnv = QString (*)(const char *name);

    // nullptr restores the process environment.
    static void setGetEnv(GetEnv getEnv);
    static QString getEnv(const char *name);

    // An empty root restores "/sys".
    static void setSysfsRoot(const QString &root);
    static QString sysfsRoot();
};

// One row of the Windows interface table, as far as the MAC choice needs it.
struct InterfaceRow
{
    quint32 type = 0;        // 6 = Ethernet
    quint32 sentOctets = 0;
    QByteArray physicalAddress;
};

// The shared implementation behind TAddressUtils and TUTilMac.
QString hostUserName();
QString hostComputerName();
// Linux: first line of <sysfs>/class/net/eth0/address, empty when missing;
// raises EInOutError when the file exists but cannot be read.
QString hostMacAddress();
// First Ethernet row that has sent bytes and has an address, as "00:1A:...".
QString macFromInterfaceRows(const std::vector<InterfaceRow> &rows);
QString applicationDir();
QString bytesToHex(const QByteArray &bytes);
// Two digits to a byte, a last single digit forms a byte of its own; raises
// EConvertError on a character that is not a hexadecimal digit.
QByteArray hexToBytes(const QString &text);

} // namespace xp

// Values the client sends when it identifies itself to the data service.
class TAddressUtils
{
public:
    TAddressUtils() = delete;

    static QString GetUserName() { return xp::hostUserName(); }
    static QString GetComputerName() { return xp::hostComputerName(); }
    static QString GetMacAddress() { return xp::hostMacAddress(); }
    static QString GetAppDir() { return xp::applicationDir(); }
    static QString BytesToHex(const QByteArray &bytes) { return xp::bytesToHex(bytes); }
    static QByteArray HexToBytes(const QString &text) { return xp::hexToBytes(text); }
};
