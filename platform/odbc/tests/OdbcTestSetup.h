#pragma once

// A throwaway ODBC set-up for tests: the SQLite ODBC driver registered in a
// temporary odbcinst.ini under the desktop-database driver's name, one data
// source over an SQLite file in a temporary odbc.ini, both made current
// through ODBCSYSINI and ODBCINI for this process.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace xp::odbc::testing {

inline const char *SqliteOdbcDriverPath()
{
    return "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

class OdbcTestSetup
{
public:
    // Registers Driver and, when DataSource is not empty, the data source
    // over a new SQLite file made from the script.
    OdbcTestSetup(const QString &Driver, const QString &DataSource)
        : m_driver(Driver), m_dataSource(DataSource)
    {
        m_oldSys = qgetenv("ODBCSYSINI");
        m_oldIni = qgetenv("ODBCINI");
        m_hadSys = qEnvironmentVariableIsSet("ODBCSYSINI");
        m_hadIni = qEnvironmentVariableIsSet("ODBCINI");
        write(QStringLiteral("odbcinst.ini"), QStringLiteral("[%1]\nDescription=test driver\nDriver=%2\nSetup=%2\n")
                                                  .arg(Driver, QString::fromLatin1(SqliteOdbcDriverPath())));
        registerDataSource(!DataSource.isEmpty());
        qputenv("ODBCSYSINI", m_dir.path().toLocal8Bit());
        qputenv("ODBCINI", (m_dir.path() + QStringLiteral("/odbc.ini")).toLocal8Bit());
    }
    ~OdbcTestSetup()
    {
        restore("ODBCSYSINI", m_hadSys, m_oldSys);
        restore("ODBCINI", m_hadIni, m_oldIni);
    }
    OdbcTestSetup(const OdbcTestSetup &) = delete;
    OdbcTestSetup &operator=(const OdbcTestSetup &) = delete;

    static bool DriverInstalled() { return QFile::exists(QString::fromLatin1(SqliteOdbcDriverPath())); }

    QString DatabaseFile() const { return m_dir.path() + QStringLiteral("/desktop.sqlite"); }

    // Runs SQL on the SQLite file through the sqlite3 shell.
    bool Exec(const QString &Sql) const
    {
        const QString script = m_dir.path() + QStringLiteral("/script.sql");
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(Sql.toUtf8());
        f.close();
        const QByteArray cmd = QStringLiteral("sqlite3 '%1' < '%2'").arg(DatabaseFile(), script).toLocal8Bit();
        return std::system(cmd.constData()) == 0;
    }

private:
    void registerDataSource(bool Present)
    {
        write(QStringLiteral("odbc.ini"),
              Present ? QStringLiteral("[%1]\nDriver=%2\nDatabase=%3\n").arg(m_dataSource, m_driver, DatabaseFile())
                      : QString());
    }

    void write(const QString &Name, const QString &Text)
    {
        QFile f(m_dir.path() + u'/' + Name);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(Text.toUtf8());
    }
    static void restore(const char *Name, bool Had, const QByteArray &Value)
    {
        if (Had)
            qputenv(Name, Value);
        else
            qunsetenv(Name);
    }

    QTemporaryDir m_dir;
    QString m_driver;
    QString m_dataSource;
    QByteArray m_oldSys;
    QByteArray m_oldIni;
    bool m_hadSys = false;
    bool m_hadIni = false;
};

} // namespace xp::odbc::testing
