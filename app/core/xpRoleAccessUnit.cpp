/*
 * Answers which of three levels the current user has for a section and object, either by a server
 * query per question or from rows loaded once. The free functions forward to the installed
 * service, and TxpRoleAccess is the implementation here. Both routes build on BuildRightsQuery,
 * which fixes the user and the mode at the moment it is called. The access functions turn failures
 * into "Нет", whereas the loading functions let them through. The last part compares the connected
 * host with names from the settings file.
 */
#include "xpRoleAccessUnit.h"

#include "Format.h"
#include "IniFile.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

namespace {

// Holds a bare pointer that is not owned: the service must outlive its use here or be removed with
// nullptr first.
TxpAccessService *&service()
{
    static TxpAccessService *current = nullptr;
    return current;
}

QString noneLevel()
{
    return QStringLiteral("Нет");
}

QString readLevel()
{
    return QStringLiteral("Чтение");
}

QString fullLevel()
{
    return QStringLiteral("Полный");
}

// This one pair answers "Чтение" in both lookups before any connection is checked, so it holds
// offline too.
bool isSentinel(const QString &Section, const QString &Object)
{
    return Object == ReadOnlySentinelObject && Section == QStringLiteral("Справочники");
}

// With needDatabase the connection must also name a database; the cache route asks only for an
// open connection.
bool connected(bool needDatabase)
{
    TxpDataModule *dm = xpDataModule();
    if (!dm || !dm->qdmConnection() || !dm->qdmConnection()->Connected())
        return false;
    return !needDatabase || !dm->qdmConnection()->Database.isEmpty();
}

// Sections and objects, reports; the user's id twice.
constexpr char16_t RightsQuery[] =
    u"SELECT    parent.Name RasdelName,    xp_access_rasdel.Name ObjectName,    CASE Max(FIND_IN_SET(xp_access.value, "
    u"'Нет,Чтение,Полный'))     WHEN 2 THEN 'Чтение'     WHEN 3 THEN 'Полный'     ELSE 'Нет'   "
    u"END \"value\" FROM xp_access INNER JOIN xp_access_rasdel ON xp_access_rasdel.xp_Key = xp_access.Rasdel "
    u"INNER JOIN xp_access_rasdel parent ON xp_access_rasdel.parent = parent.xp_Key   AND parent.parent "
    u"= 0 AND parent.xp_Key <>  21 INNER JOIN permission2mid ON xp_access.Role = permission2mid.pmid "
    u"AND permission2mid.mid = %d GROUP BY RasdelName, ObjectName UNION SELECT   parent.Name RasdelName,   "
    u"xp_report.Name ObjectName,   CASE Max(FIND_IN_SET(xp_access.value, 'Нет,Чтение,Полный'))     "
    u"WHEN 2 THEN 'Чтение'     WHEN 3 THEN 'Полный'     ELSE 'Нет'   END \"value\" FROM xp_access "
    u"INNER JOIN xp_report ON xp_report.xp_rpt_id = xp_access.Report_id INNER JOIN xp_access_rasdel "
    u"parent ON xp_access.Rasdel = parent.xp_Key   AND parent.parent = 0 AND parent.xp_Key =  "
    u"21 INNER JOIN permission2mid ON xp_access.Role = permission2mid.pmid AND permission2mid.mid "
    u"= %d GROUP BY RasdelName, ObjectName";

// Organisations, appended in organisation-rights mode.
constexpr char16_t OrganisationRights[] =
    u"UNION SELECT   parent.Name RasdelName,   xp_organizations.OrgName ObjectName,   CASE Max(FIND_IN_SET(xp_access.value, "
    u"'Нет,Чтение,Полный'))     WHEN 2 THEN 'Чтение'     WHEN 3 THEN 'Полный'     ELSE 'Нет'   "
    u"END \"value\" FROM xp_access INNER JOIN xp_organizations ON xp_organizations.idOrganization "
    u"= xp_access.Org_id INNER JOIN xp_access_rasdel parent ON xp_access.Rasdel = parent.xp_Key   "
    u"AND parent.parent = 0 AND parent.xp_Key =  207"
    u" "
    u"INNER JOIN permission2mid ON xp_access.Role = permission2mid.pmid AND permission2mid.mid "
    u"= %d GROUP BY RasdelName, ObjectName";

// Unset means not read yet, while an empty list means known to have no names; only the former
// triggers reading the file.
std::optional<QStringList> &developerHosts()
{
    static std::optional<QStringList> hosts;
    return hosts;
}

} // namespace

void SetAccessService(TxpAccessService *s)
{
    service() = s;
}

TxpAccessService *AccessService()
{
    return service();
}

// ----- the rights lookup

TxpRoleAccess &RoleAccess()
{
    static const std::unique_ptr<TxpRoleAccess> access = std::make_unique<TxpRoleAccess>();
    return *access;
}

// FIND_IN_SET gives the position in the list, 1 for "Нет", 2 for "Чтение" and 3 for "Полный", and
// Max keeps the best over the user's roles. Roles with "Чтение" and "Полный" thus give 3, which is
// "Полный".
QString BuildRightsQuery()
{
    const qint32 mid = xpApp().GetUserInfo()->Mid;
    QString sql = xp::format(QString::fromUtf16(RightsQuery), {mid, mid});
    // One blank keeps the appended part a separate word.
    if (xpApp().ConsMode)
        sql += u' ' + xp::format(QString::fromUtf16(OrganisationRights), {mid});
    return sql;
}

// Wraps the rights query so that one pair can be asked for. The user's id is already filled in, so
// the text must be rebuilt when the user or ConsMode changes; the two named places stay open for
// each lookup. The local cache is not touched by this.
void TxpRoleAccess::PrepareAccessQuery()
{
    // The highest rank over the rows of a pair: max() over the level texts
    // would rank "Чтение" above "Полный".
    m_accessFormat = QStringLiteral("SELECT COALESCE((SELECT CASE max(CASE t.value WHEN 'Полный' THEN 3 WHEN 'Чтение' "
                                    "THEN 2 ELSE 1 END) WHEN 3 THEN 'Полный' WHEN 2 THEN 'Чтение' ELSE 'Нет' END FROM (")
                     + BuildRightsQuery()
                     + QStringLiteral(") t WHERE t.RasdelName=%0:s AND t.ObjectName=%1:s),'Нет') ");
}

QString TxpRoleAccess::GetAccess(const QString &Section, const QString &Object)
{
    if (Section.isEmpty() && Object.isEmpty())
        return fullLevel();
    if (isSentinel(Section, Object))
        return readLevel();
    try {
        if (!connected(true))
            return noneLevel();
        if (m_accessFormat.isEmpty())
            PrepareAccessQuery();
        QString level;
        // Both names go in as SQL literals, so quotes within them do not break the statement.
        xpDataModule()->GetStringFromSQL(level,
                                         xp::format(m_accessFormat, {SqlStringLiteral(Section), SqlStringLiteral(Object)}));
        return level.isEmpty() ? noneLevel() : level;
    } catch (...) {
        // Failing towards "Нет" means an error cannot widen the user's rights.
        return noneLevel();
    }
}

void TxpRoleAccess::LoadLocalRasdels()
{
    m_cache.reset();
    // From here the cache counts as loaded, even if there is no connection or the query fails.
    // Lookups then find no entry and answer "Нет" until it is loaded again or cleared.
    m_cache.emplace();
    try {
        if (!connected(false))
            return;
        const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(BuildRightsQuery());
        TField *value = q->FieldByName(u"value");
        TField *section = q->FieldByName(u"RasdelName");
        TField *object = q->FieldByName(u"ObjectName");
        for (q->First(); !q->Eof(); q->Next())
            m_cache->append({section->AsString(), object->AsString(), value->AsString()});
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("forms"))->LogException(nullptr, e, QStringLiteral("LoadLocalRasdels"));
        // Raised again for direct callers; when AccessObjecLocal started the load, its outer catch
        // turns this into "Нет".
        throw;
    }
}

QString TxpRoleAccess::AccessObjecLocal(const QString &Section, const QString &Object)
{
    if (isSentinel(Section, Object))
        return readLevel();
    try {
        // Checked before the cache, so a lost connection answers "Нет" even when the rows are
        // already loaded.
        if (!connected(false))
            return noneLevel();
        if (!m_cache)
            LoadLocalRasdels();
        try {
            // Both names must match exactly, including case. The levels are those at loading time,
            // so changed rights show only after a reload.
            for (const TAccessTableLocal &entry : *m_cache)
                if (entry.RasdelName == Section && entry.ObjectName == Object)
                    return entry.value;
        } catch (const std::exception &e) {
            TLogSystem::GetLogger(QStringLiteral("qova"))
                ->LogException(nullptr, e, xp::format(QStringLiteral("AccessObjecLocal(%s\\%s)"), {Section, Object}));
        }
    } catch (...) {
    }
    return noneLevel();
}

void TxpRoleAccess::ClearLocalRasdels()
{
    // Unset rather than emptied, so the next AccessObjecLocal loads the rows anew.
    m_cache.reset();
}

// ----- free functions

void PrepareAccessQuery()
{
    if (service())
        service()->PrepareAccessQuery();
}

QString GetAccess(const QString &Group, const QString &Section)
{
    // Stands before the service check, so a form that names no right gets full access even with no
    // service installed.
    if (Group.isEmpty() && Section.isEmpty())
        return fullLevel();
    if (!service())
        return noneLevel();
    try {
        return service()->GetAccess(Group, Section);
    } catch (...) {
        // The rights lookup answers "Нет" on every failure.
        return noneLevel();
    }
}

void LoadLocalRasdels()
{
    if (service())
        service()->LoadLocalRasdels();
}

QString AccessObjecLocal(const QString &Section, const QString &Object)
{
    if (!service())
        return noneLevel();
    try {
        return service()->AccessObjecLocal(Section, Object);
    } catch (...) {
        return noneLevel();
    }
}

void ClearLocalRasdels()
{
    if (service())
        service()->ClearLocalRasdels();
}

// ----- development servers

void SetDeveloperServerHosts(const QStringList &Hosts)
{
    QStringList names;
    for (const QString &h : Hosts)
        if (!h.trimmed().isEmpty())
            names.append(h.trimmed());
    // Assigned even when nothing is left after trimming, so the settings file is not read again
    // until a reset.
    developerHosts() = names;
}

void ResetDeveloperServerHosts()
{
    developerHosts().reset();
}

QStringList DeveloperServerHosts()
{
    if (!developerHosts()) {
        const TIniFile ini(GetSettingsFileName());
        SetDeveloperServerHosts({ini.ReadString(QStringLiteral("Options"), QStringLiteral("DeveloperServer1"), QString()),
                                 ini.ReadString(QStringLiteral("Options"), QStringLiteral("DeveloperServer2"), QString())});
    }
    return *developerHosts();
}

// The host and the configured names are both trimmed and compared ignoring case, so a host "Dev1"
// matches a configured " dev1 ".
bool IsDeveloperServer()
{
    TxpDataModule *dm = xpDataModule();
    if (!dm || !dm->qdmConnection())
        return false;
    const QString host = dm->qdmConnection()->RemoteHost().trimmed();
    if (host.isEmpty())
        return false;
    for (const QString &name : DeveloperServerHosts())
        if (host.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
