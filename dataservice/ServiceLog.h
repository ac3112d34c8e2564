#pragma once

#include <QFile>
#include <QString>

#include <mutex>

namespace xp::ds {

// The service's own log: time-stamped lines to "<folder>/dataservice.log",
// and to standard error when asked (the command-line service). Lines must
// never carry passwords.
class ServiceLog
{
public:
    ServiceLog(const QString &folder, bool toStderr);
    ~ServiceLog();
    ServiceLog(const ServiceLog &) = delete;
    ServiceLog &operator=(const ServiceLog &) = delete;

    void line(const QString &text);
    // Security events when the database has no table for them.
    void securityLine(const QString &text);
    QString folder() const { return m_folder; }

private:
    void write(QFile &file, const QString &text);

    std::mutex m_lock;
    QString m_folder;
    bool m_toStderr;
    QFile m_main;
    QFile m_security;
};

} // namespace xp::ds
