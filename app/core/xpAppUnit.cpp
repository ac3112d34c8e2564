/*
 * Keeps the state of the running application in one object: workstation, version, settings and
 * current user. The constructor fills in machine, system user and version, while the command line,
 * the settings and the user are loaded by separate calls. The look-ups by card or military number
 * find a login and go on to FindUserByLogin(); there takeUser() fills UserInfo and LoadRoles()
 * adds the roles. WriteLocalInfo() copies the login and workstation data into a temporary table,
 * so the user must be known before it runs.
 */
#include "xpAppUnit.h"

#include "DateFormat.h"
#include "Format.h"
#include "Registry.h"
#include "TextUtils.h"
#include "VarUtils.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMacAdressUtil.h"
#include "xpUtilUnit.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QSysInfo>

#ifndef QOVA_VERSION_MAJOR
// Only the major number is tested above, so a build that defines it must define the other three as
// well. Without them AppVersion reads 0.0.0.0.
#define QOVA_VERSION_MAJOR 0
#define QOVA_VERSION_MINOR 0
#define QOVA_VERSION_PATCH 0
#define QOVA_VERSION_TWEAK 0
#endif

QString xp::workstationName()
{
    const QString name = qEnvironmentVariable("COMPUTERNAME");
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

// Asks TUTilMac first and treats an exception like an empty answer. The fallback is the first
// interface that is up, is not loopback and has a non-zero hardware address. An empty string means
// none was found.
QString xp::workstationMacAddress()
{
    QString mac;
    try {
        mac = TUTilMac::GetMacAddress();
    } catch (const std::exception &) {
        mac.clear();
    }
    if (!mac.isEmpty())
        return mac;
    // Containers often have no eth0.
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp))
            continue;
        const QString address = i.hardwareAddress();
        if (!address.isEmpty() && address != QLatin1String("00:00:00:00:00:00"))
            return address;
    }
    return QString();
}

// ----- TxpLockList

int TxpLockList::AddLock(const QString &, const QVariant &)
{
    return 1;
}

void TxpLockList::GetLockInfo(QString &text, int, const QString &)
{
    text = QStringLiteral("нет данных");
}

void TxpLockList::RemoveLock(int)
{
}

void TxpLockList::Clear()
{
}

// ----- TxpApp

TxpApp &xpApp()
{
    // Built on the first call and destroyed at program exit. The TxpApp constructor must not call
    // xpApp() itself, as that would re-enter this initialisation.
    static const std::unique_ptr<TxpApp> app = std::make_unique<TxpApp>();
    return *app;
}

TxpApp::TxpApp()
    : UserInfo(std::make_unique<TxpUserInfo>(this))
    , LockList(std::make_unique<TxpLockList>())
{
    ComputerName = xp::workstationName();
    WindowsUser = GetWindowsUserName();
    LoadVersionInfo();
}

TxpApp::~TxpApp()
{
    LockList->Clear();
}

void TxpApp::ReadCommandLine()
{
    ReadCommandLine(QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList());
}

// Argument 0 is the program, so the positions are fixed: "app cons menu" sets both modes, while
// "app menu" sets neither.
void TxpApp::ReadCommandLine(const QStringList &arguments)
{
    // The floating-point control word of the original (all exceptions masked,
    // round to nearest) is what C++ starts with.
    MenuMode = arguments.size() > 2 && arguments.at(2).compare(QLatin1String("menu"), Qt::CaseInsensitive) == 0;
    ConsMode = arguments.size() > 1 && arguments.at(1).compare(QLatin1String("cons"), Qt::CaseInsensitive) == 0;
}

void TxpApp::LoadVersionInfo()
{
    VersionDate = xp::strToDate(QStringLiteral("2026/10/15"), QStringLiteral("YYYY/MM/DD"), u'/');
    AppVersion = xp::format(QStringLiteral("%d.%d.%d.%d"),
                            {QOVA_VERSION_MAJOR, QOVA_VERSION_MINOR, QOVA_VERSION_PATCH, QOVA_VERSION_TWEAK});
}

void TxpApp::LoadLocalSettings()
{
    // These values are set before anything is read, so a read that throws does not leave the
    // previous ones behind.
    IsLessonPair = true;
    GOUName.clear();
    DepName.clear();
    EduPeriod.clear();
    Language.clear();
    ResidingTown.clear();

    // Only the exact text 1 counts as true; "true" or "yes" would give false.
    IsLessonPair = GetOption(QStringLiteral("Is_lesson_pair"), QStringLiteral("1")) == QLatin1String("1");
    ShowKioskWebFooter = GetOption(QStringLiteral("Show_kiosk_web_footer"), QStringLiteral("0")) == QLatin1String("1");
    GOUName = GetOption(QStringLiteral("GOU_Name"), QString());
    GOUShort = GetOption(QStringLiteral("GOU_Short"), GOUName);
    // The default above serves an option that is not there; this serves one that is stored empty.
    if (GOUShort.isEmpty())
        GOUShort = GOUName;
    DepName = GetOption(QStringLiteral("Dep_Name"), QString());
    EduPeriod = GetOption(QStringLiteral("edu_period"), QStringLiteral("Триместр"));
    ResidingTown = GetOption(QStringLiteral("ResidingTown"), QString());
    SchoolType = xp::strToIntDef(GetOption(QStringLiteral("SchoolType"), QStringLiteral("0")), 0);
    ShowHidenDivisions = GetOptionBool(QStringLiteral("showhidendivisions"), false);
    SchoolTypeIsOne = SchoolType == 1;
    CheckVus = GetOptionBool(QStringLiteral("check_vus"), false);
    LoadOptionBlob(QStringLiteral("GOU_Logo"), GOULogo);
    LoadOptionBlob(QStringLiteral("Dep_Logo"), DepLogo);

    // The language is a setting of the system user, not a stored option. If the key cannot be
    // opened, it stays empty as cleared above.
    TRegistry reg(xp::RootCurrentUser);
    if (reg.OpenKey(QStringLiteral("\\Software\\xpLumera\\\\LocalSettings\\"), true))
        Language = reg.ReadString(QStringLiteral("Language"));
}

namespace {

// The one person row a user look-up found, into the user; false for none or several.
bool takeUser(TqdmQuery &q, QStringView nameField, TxpUserInfo &user)
{
    // Several matches are refused like none, so an ambiguous login does not pick an arbitrary
    // person.
    if (q.RecordCount() != 1)
        return false;
    q.First();
    user.Mid = q.FieldByName(u"mid")->AsInteger();
    user.Login = q.FieldByName(u"Login")->AsString();
    user.StoredPassword = q.FieldByName(u"Password")->AsString();
    user.FullName = q.FieldByName(nameField)->AsString();
    // Holds until LoadRoles() finds a group for this person.
    user.NoRole = true;
    return true;
}

} // namespace

// The login is matched without regard to case. UserInfo takes the typed login first and, once the
// person is found, the stored spelling. After a failed look-up the typed login stays, with the
// roles empty. LoadRoles() has to come last because it needs the Mid that takeUser() sets.
bool TxpApp::FindUserByLogin(const QString &login)
{
    UserInfo->Login = login;
    UserInfo->Roles.clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT p.mid, p.Login, p.Password, xp_format_fio(p.LastName,p.firstName,p.Patronymic,1) "
                                  "as fio \r\nFROM people p\r\nWHERE UPPER(Login) = UPPER(%s)"),
                   {SqlStringLiteral(login)}));
    if (!takeUser(*q, u"fio", *UserInfo))
        return false;
    LoadRoles();
    return true;
}

// FullName is only the last name at first; LoadRoles() replaces it with the formatted name if the
// person has a group, otherwise the last name stays.
bool TxpApp::FindUserByMid(qint32 mid)
{
    UserInfo->Mid = mid;
    UserInfo->Roles.clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT p.mid, p.Login, p.Password, p.LastName\r\nFROM people p\r\nWHERE mid = %d"), {mid}));
    if (!takeUser(*q, u"LastName", *UserInfo))
        return false;
    LoadRoles();
    return true;
}

// The inner join yields no row for a person without groups, so NoRole and FullName then keep what
// takeUser() set. Otherwise Roles receives the distinct group names joined by commas.
void TxpApp::LoadRoles()
{
    TxpDataModule &dm = dataModule();
    const qint32 mid = UserInfo->Mid;
    {
        const std::unique_ptr<TqdmQuery> roles = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("select p.mid, xp_format_fio(p.lastname,p.firstname,p.patronymic,1) as fio, r.role from ( "
                           "select p.mid, string_agg(distinct pg.name,',') as role from permission2mid p join "
                           "permission_groups pg on pg.pmid=p.pmid where p.mid=%d group by p.mid ) r join people p on "
                           "p.mid=r.mid "),
            {mid}));
        if (!roles->IsEmpty()) {
            roles->First();
            UserInfo->NoRole = false;
            UserInfo->FullName = roles->FieldByName(u"fio")->AsString();
            UserInfo->Roles = roles->FieldByName(u"role")->AsString();
        }
    }
    // The shared start of both counts. It ends before the WHERE, which each query adds with its
    // own group names.
    const QString countHead = QStringLiteral("SELECT Count(*) AS F\r\nFROM permission_groups G\r\nINNER JOIN permission2mid "
                                             "P ON P.pmid = G.pmid AND P.mid = ")
                              + QString::number(mid) + QStringLiteral("\r\n");
    QVariant count;
    dm.GetValueFromSQL(count, countHead
                                  + QStringLiteral("WHERE name in ( 'Администратор безопасности информации', "
                                                   "'Администраторы безопасности информации' );"));
    SecurityAdmin = xp::varToInt64(count) > 0;
    dm.GetValueFromSQL(count, countHead + QStringLiteral("WHERE name = 'Группа администрирования';"));
    AdminGroup = xp::varToInt64(count) > 0;
}

// The value is quoted as a literal, but the column name goes into the SQL as it stands, so it must
// be a fixed name from the code, as in both callers. An empty value is refused at once, since it
// could match files where the column is empty.
bool TxpApp::FindLoginBy(const QString &column, const QString &value)
{
    if (value.isEmpty())
        return false;
    QString login;
    dataModule().GetStringFromSQL(login, QStringLiteral("SELECT p.Login\r\nFROM people p\r\nINNER JOIN xp_personal_file pf "
                                                        "on pf.mid = p.mid\r\nWHERE pf.")
                                             + column + QStringLiteral(" = ") + SqlStringLiteral(value));
    if (login.isEmpty())
        return false;
    return FindUserByLogin(login);
}

bool TxpApp::FindLoginByRfid(const QString &rfidId)
{
    return FindLoginBy(QStringLiteral("rfidid"), rfidId);
}

bool TxpApp::FindLoginByMilitaryNumber(const QString &number)
{
    // The double quotes belong to the SQL and keep the mixed-case column name from being folded.
    return FindLoginBy(QStringLiteral("\"MIdN\""), number);
}

// Dropping the table first lets this run again in the same session, for instance after another
// user is found. A temporary table ends with its session, so a new connection needs a new call.
// HostName holds the system user and computer as user@computer.
void TxpApp::WriteLocalInfo()
{
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(
        xp::format(QStringLiteral("drop table if exists LocalInfo;\r\ncreate temporary table LocalInfo (HostName varchar(100), "
                                  "HostIP varchar(23), UserLogin varchar(50), MacAddress varchar(50)) /* ENGINE = MYISAM "
                                  "*/;\r\ninsert into LocalInfo (HostName, HostIP, UserLogin, MacAddress)\r\nselect %s, %s, "
                                  "%s, %s;"),
                   {SqlStringLiteral(WindowsUser + u'@' + ComputerName), SqlStringLiteral(dm.qdmConnection()->EndPoint()),
                    SqlStringLiteral(UserInfo->Login), SqlStringLiteral(xp::workstationMacAddress())}),
        true);
}
