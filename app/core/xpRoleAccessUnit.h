#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

// Who answers the current user's access level for a rights section and an
// object in it ("Нет", "Чтение" or "Полный"). The rights lookup below
// (TxpRoleAccess) implements it; start-up installs it.
class TxpAccessService
{
public:
    virtual ~TxpAccessService() = default;
    // Asked from the server.
    virtual QString GetAccess(const QString &Group, const QString &Section) = 0;
    // From the local cache; a service without one answers as GetAccess.
    virtual QString AccessObjecLocal(const QString &Section, const QString &Object) { return GetAccess(Section, Object); }
    // The user changed or his rights did: rebuild the server query.
    virtual void PrepareAccessQuery() {}
    // (Re)loads the local cache; may raise.
    virtual void LoadLocalRasdels() {}
    virtual void ClearLocalRasdels() {}
};

// Not owned; nullptr removes it.
void SetAccessService(TxpAccessService *service);
TxpAccessService *AccessService();

// One entry of the local rights cache.
class TAccessTableLocal
{
public:
    QString RasdelName;
    QString ObjectName;
    QString value;
};

// The rights lookup of the current user against the rights tables, through
// the data module. One process-wide instance (RoleAccess()); GUI thread.
class TxpRoleAccess : public TxpAccessService
{
public:
    // Steps after the "both empty" answer of ::GetAccess: the read-only
    // sentinel, then the server; "Нет" on every failure.
    QString GetAccess(const QString &Section, const QString &Object) override;
    // The sentinel, then the cache (loaded on first use); "Нет" on failure.
    QString AccessObjecLocal(const QString &Section, const QString &Object) override;
    void PrepareAccessQuery() override;
    // Logs to "forms" and raises again on failure.
    void LoadLocalRasdels() override;
    void ClearLocalRasdels() override;

    // The access format, empty until first needed.
    QString AccessFormat() const { return m_accessFormat; }
    // nullptr until the cache was first loaded.
    const QList<TAccessTableLocal> *LocalRasdels() const { return m_cache ? &*m_cache : nullptr; }

private:
    std::optional<QList<TAccessTableLocal>> m_cache;
    QString m_accessFormat;
};

TxpRoleAccess &RoleAccess();

// The object name read-only list forms ask for in "Справочники".
inline constexpr QStringView ReadOnlySentinelObject(u"KiwoPalTems", 11);

// The rights query of the current user: one row (rasdelname, objectname,
// value) per section object, report and, in organisation-rights mode,
// organisation he has a grant on, with the highest level over his roles.
QString BuildRightsQuery();
// Through the installed service.
void PrepareAccessQuery();
// "Полный" when both are empty; else the installed service's answer, "Нет"
// without one or when it fails (a form then opens read-only).
QString GetAccess(const QString &Group, const QString &Section);
// Raises what the load raised.
void LoadLocalRasdels();
// Never raises; "Нет" without a service.
QString AccessObjecLocal(const QString &Section, const QString &Object);
void ClearLocalRasdels();

// Whether the connection's remote host is one of the two development servers
// named in the settings file (section "Options", keys "DeveloperServer1" and
// "DeveloperServer2"), compared ignoring ASCII case. False without a data
// module or when none is configured.
bool IsDeveloperServer();
// Replaces the configured names (empty texts: none).
void SetDeveloperServerHosts(const QStringList &Hosts);
// Drops them; the next use reads the settings file again.
void ResetDeveloperServerHosts();
// The configured names; read from the settings file on first use.
QStringList DeveloperServerHosts();
