#include "xpadressutil.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <mutex>

#ifdef Q_OS_WIN
// Needs iphlpapi at link time.
#include <winsock2.h>
#include <iphlpapi.h>
#endif

namespace xp {
namespace {

std::atomic<HostEnvironment::GetEnv> &getEnvHook()
{
    static std::atomic<HostEnvironment::GetEnv> hook{nullptr};
    return hook;
}

struct SysfsRoot
{
    std::mutex lock;
    QString root;
};

SysfsRoot &sysfsRootState()
{
    static SysfsRoot state;
    return state;
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

#ifdef Q_OS_WIN
QString windowsMacAddress()
{
    // The table header and one row; anything smaller holds no interface.
    constexpr ULONG MinTableSize = 864;
    ULONG size = 0;
    GetIfTable(nullptr, &size, TRUE);
    if (size < MinTableSize)
        return QString();
    std::vector<unsigned char> buffer(size);
    auto *table = reinterpret_cast<MIB_IFTABLE *>(buffer.data());
    if (GetIfTable(table, &size, TRUE) != NO_ERROR)
        return QString();
    std::vector<InterfaceRow> rows;
    rows.reserve(table->dwNumEntries);
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_IFROW &row = table->table[i];
        rows.push_back({row.dwType, row.dwOutOctets,
                        QByteArray(reinterpret_cast<const char *>(row.bPhysAddr),
                                   int(qMin<DWORD>(row.dwPhysAddrLen, MAXLEN_PHYSADDR)))});
    }
    return macFromInterfaceRows(rows);
}
#endif

} // namespace

void HostEnvironment::setGetEnv(GetEnv getEnv)
{
    getEnvHook().store(getEnv);
}

QString HostEnvironment::getEnv(const char *name)
{
    if (const auto hook = getEnvHook().load())
        return hook(name);
    return qEnvironmentVariable(name);
}

void HostEnvironment::setSysfsRoot(const QString &root)
{
    SysfsRoot &state = sysfsRootState();
    std::lock_guard<std::mutex> lock(state.lock);
    state.root = root;
}

QString HostEnvironment::sysfsRoot()
{
    SysfsRoot &state = sysfsRootState();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.root.isEmpty() ? QStringLiteral("/sys") : state.root;
}

QString hostUserName()
{
    const QString userName = HostEnvironment::getEnv("USERNAME");
    if (!userName.isEmpty())
        return userName;
    return HostEnvironment::getEnv("USER");
}

QString hostComputerName()
{
    return HostEnvironment::getEnv("COMPUTERNAME");
}

QString hostMacAddress()
{
#if defined(Q_OS_WIN)
    return windowsMacAddress();
#elif defined(Q_OS_LINUX)
    // Only eth0 is looked at: a wired interface with another name gives "".
    const QString path = HostEnvironment::sysfsRoot() + QStringLiteral("/class/net/%1/address").arg(QStringLiteral("eth0"));
    if (!QFileInfo::exists(path))
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    QByteArray line = file.readLine();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLatin1(line);
#else
    return QString();
#endif
}

QString macFromInterfaceRows(const std::vector<InterfaceRow> &rows)
{
    constexpr quint32 EthernetType = 6;
    for (const InterfaceRow &row : rows) {
        if (row.type != EthernetType || row.sentOctets == 0 || row.physicalAddress.isEmpty())
            continue;
        return QString::fromLatin1(row.physicalAddress.toHex(':').toUpper());
    }
    return QString();
}

QString applicationDir()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString bytesToHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray hexToBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const QString digits = text.mid(i, 2);
        for (QChar c : digits) {
            if (!isHexDigit(c))
                throw EConvertError(QStringLiteral("\"0x%1\" is an invalid integer").arg(digits));
        }
        bytes.append(char(digits.toUInt(nullptr, 16)));
    }
    return bytes;
}

} // namespace xp
