/*
 * Writes timestamped lines to a main and a security log, both opened for appending, with standard
 * error as an optional copy. The public methods take the lock and hand over to write, which takes
 * none itself and so must run with m_lock held.
 */
#include "ServiceLog.h"

#include <QDateTime>
#include <QDir>

#include <cstdio>

namespace xp::ds {

ServiceLog::ServiceLog(const QString &folder, bool toStderr) : m_folder(folder), m_toStderr(toStderr)
{
    if (m_folder.isEmpty())
        return;
    QDir().mkpath(m_folder);
    m_main.setFileName(QDir(m_folder).filePath(QStringLiteral("dataservice.log")));
    m_main.open(QIODevice::WriteOnly | QIODevice::Append);
    m_security.setFileName(QDir(m_folder).filePath(QStringLiteral("security.log")));
}

ServiceLog::~ServiceLog() = default;

void ServiceLog::write(QFile &file, const QString &text)
{
    const QByteArray line = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                             + QLatin1Char('\t') + text + QLatin1Char('\n'))
                                .toUtf8();
    if (file.isOpen()) {
        file.write(line);
        file.flush();
    }
    // Lines that go to the open security file are not copied here; main lines are, even when no
    // file is open.
    if (m_toStderr && (&file == &m_main || !file.isOpen()))
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

void ServiceLog::line(const QString &text)
{
    std::lock_guard lock(m_lock);
    write(m_main, text);
}

void ServiceLog::securityLine(const QString &text)
{
    std::lock_guard lock(m_lock);
    // Opened at the first security line; if that fails, each later line tries again.
    if (!m_security.isOpen() && !m_security.fileName().isEmpty())
        m_security.open(QIODevice::WriteOnly | QIODevice::Append);
    if (m_security.isOpen())
        write(m_security, text);
    else
        write(m_main, QStringLiteral("security: ") + text);
}

} // namespace xp::ds
