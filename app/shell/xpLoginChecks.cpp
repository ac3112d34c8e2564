// The checks of the login sequence and the registration of the session.
#include "xpLoginFormUnit.h"

#include "Format.h"
#include "ProtocolCodes.h"
#include "TextUtils.h"
#include "genmessagesunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QProgressBar>

namespace {

QString computerText()
{
    const TxpApp &app = xpApp();
    return xp::format(QStringLiteral("%s@%s"), {app.WindowsUser, app.ComputerName});
}

// The default 0 is the refusing value: CheckStartRights tests each count for more than 0.
qint64 countFromSql(const QString &sql)
{
    QVariant value;
    dataModule().GetValueFromSQL(value, sql);
    return VarToIntDef(value, 0);
}

} // namespace

// Takes what follows the first blank, so "pc7 anna b" gives "anna b". A name without a blank is
// its own key, and a name that ends at its first blank gives an empty key. CheckSessionLimits
// compares these keys to find sessions of one user.
QString ClientUserKey(const QString &ClientName)
{
    const qsizetype blank = ClientName.indexOf(u' ');
    if (blank < 0)
        return ClientName;
    return ClientName.mid(blank + 1).trimmed();
}

// Repaint draws the bar at once instead of waiting for the event loop, which the checks do not
// return to between steps. QProgressBar ignores a value above its maximum, so surplus steps change
// nothing.
void TxpLoginForm::advanceProgress()
{
    ProgressBar1->setValue(ProgressBar1->value() + 10);
    ProgressBar1->repaint();
}

// Goes one of two ways and not both: a service with the ServerSecurityLog feature writes the entry
// itself, otherwise the row is inserted from here. The inserted row carries no mid, as the
// workstation checks can fail before a user is known.
void TxpLoginForm::writeSecurityLog(int IssueType, const QString &IssueText, const QString &LogMessage)
{
    TxpDataModule &dm = dataModule();
    TqdmConnection &c = *dm.qdmConnection();
    if (hasFeature(c.Features(), TServerFeature::ServerSecurityLog)) {
        c.WriteServerLog(IssueType, IssueText, LogMessage);
        return;
    }
    dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO security_log (issue_time, fromip, computername, subsystem, "
                                            "\"version\", issue_type, messagetype, message, frommac) VALUES (NOW(), %s, "
                                            "%s, %s, %s, %d, %s, %s, %s)"),
                             {SqlStringLiteral(c.EndPoint()), SqlStringLiteral(computerText()),
                              SqlStringLiteral(QStringLiteral("ЭФЦ ВУЗ")), SqlStringLiteral(xpApp().AppVersion),
                              IssueType, SqlStringLiteral(IssueText), SqlStringLiteral(LogMessage),
                              SqlStringLiteral(xp::workstationMacAddress())}),
                  true);
}

// True means the check passed. An empty path and a path whose first key is absent both pass, so a
// refusal needs a half-present key path. A refusal is logged and shown with the configured
// message, or with the default one when none is configured.
bool TxpLoginForm::CheckRegistryPath(const QString &Path, const QString &Message, const QString &DefaultMessage,
                                     const QString &IssueText, const QString &LogMessage)
{
    // Only a path whose first key exists and whose whole key does not fails.
    if (Path.isEmpty() || !RegistryTopKeyExists(Path) || RegistryKeyExists(Path))
        return true;
    // The entry is written before the warning opens, so it does not wait for the user to close the
    // dialog.
    writeSecurityLog(4, IssueText, LogMessage);
    if (TUserDialogs *d = dialogs())
        d->ShowWarning(Message.isEmpty() ? DefaultMessage : Message);
    return false;
}

bool TxpLoginForm::CheckHardwareSecurity()
{
    // A check that is switched off passes at once and leaves the progress bar where it is.
    if (!GetOptionBool(QStringLiteral("HWSecurity"), false))
        return true;
    const QString message = GetOption(QStringLiteral("HWSecurityMessage"), QString());
    // The option is written with a backquote in place of each backslash, and these are turned back
    // before the registry is asked. An option that is not set gives an empty path, which
    // CheckRegistryPath lets pass.
    const QString path = GetOption(QStringLiteral("HWSecurityPath"), QString()).replace(u'`', u'\\');
    const bool result = CheckRegistryPath(
        path, message,
        QStringLiteral("На АРМ не установлены Средства Защиты Информации!\rТекущие настройки безопасности не разрешают "
                       "запуск приложения.\rОбратитесь к администратору безопасности."),
        QStringLiteral("Нет аппаратных средств защиты"),
        QStringLiteral("Попытка входа с неустановленными средствами защиты информации"));
    advanceProgress();
    return result;
}

// Works like CheckHardwareSecurity with its own options and texts. Login asks for the hardware
// check first and stops at a failure, so a user sees one of the two refusals at a time.
bool TxpLoginForm::CheckAntivirus()
{
    if (!GetOptionBool(QStringLiteral("AVSecurity"), false))
        return true;
    const QString message = GetOption(QStringLiteral("AVSecurityMessage"), QString());
    const QString path = GetOption(QStringLiteral("AVSecurityPath"), QString()).replace(u'`', u'\\');
    // The "c" of "cредства" is a Latin letter, as the institution's texts have it.
    const bool result = CheckRegistryPath(
        path, message,
        QStringLiteral("На АРМ не установлены cредства антивирусной защиты!\rТекущие настройки безопасности не "
                       "разрешают запуск приложения.\rОбратитесь к администратору безопасности."),
        QStringLiteral("Нет антивирусных средств защиты"),
        QStringLiteral("Попытка входа с неустановленными средствами антивирусной защиты"));
    advanceProgress();
    return result;
}

// An empty table admits everyone; otherwise one matching row is enough. For a service with the
// AddressWhiteList feature the look-up here is skipped.
bool TxpLoginForm::CheckIpWhiteList()
{
    TxpDataModule &dm = dataModule();
    TqdmConnection &c = *dm.qdmConnection();
    if (hasFeature(c.Features(), TServerFeature::AddressWhiteList))
        return true;
    const QStringList parts = c.EndPoint().split(u'.');
    const std::unique_ptr<TqdmQuery> rows = dm.CreateDataSetFromSQL(QStringLiteral("SELECT ip1,ip2,ip3,ip4 FROM ip_white_list"));
    bool result = rows->IsEmpty();
    for (rows->First(); !result && !rows->Eof(); rows->Next()) {
        bool match = true;
        for (int n = 1; n <= 4 && match; ++n) {
            // A NULL column matches any value: the row 10, 1, NULL, NULL admits every end point
            // whose first two parts are 10 and 1. Parts compare as text, so "010" does not match
            // "10", and a part the end point lacks is matched by NULL alone.
            TField *f = rows->FieldByName(QStringLiteral("ip%1").arg(n));
            match = f->IsNull() || (n - 1 < parts.size() && f->AsString() == parts.at(n - 1));
        }
        result = match;
    }
    if (!result)
        writeSecurityLog(3, QStringLiteral("Незарегистрированный IP"), QStringLiteral("Попытка доступа с неверного адреса"));
    advanceProgress();
    return result;
}

// Rows are tried in the order of their id and the loop ends at the first failure, so one call
// gives at most one warning and one log entry. An empty table passes.
bool TxpLoginForm::CheckRegistryKeys()
{
    const std::unique_ptr<TqdmQuery> rows =
        dataModule().CreateDataSetFromSQL(QStringLiteral("select * from security_check_register order by id;"));
    bool result = true;
    for (rows->First(); result && !rows->Eof(); rows->Next())
        result = CheckRegistryPath(rows->FieldByName(u"registerKey")->AsString(), rows->FieldByName(u"message")->AsString(),
                                   QStringLiteral("Не пройдена дополнительная проверка реестра"),
                                   QStringLiteral("Нет ключа реестра"),
                                   QStringLiteral("Попытка входа с отсутствующим ключом реестра"));
    advanceProgress();
    return result;
}

// COALESCE turns both a missing person and a NULL into 0, which counts as not blocked. Any text
// other than "0" refuses, and so does the empty string that the variable starts with.
bool TxpLoginForm::CheckBlocked(qint32 Mid)
{
    QString blocked;
    dataModule().GetStringFromSQL(
        blocked, xp::format(QStringLiteral("SELECT COALESCE((SELECT blocked from people where mid = %d), 0)"), {Mid}));
    advanceProgress();
    if (blocked == QLatin1String("0"))
        return true;
    if (TUserDialogs *d = dialogs())
        d->ShowWarning(QStringLiteral("Обратитесь в службу ЗГТ для разблокировки учетной записи."));
    return false;
}

bool TxpLoginForm::CheckVersions(bool &NeedUpdate)
{
    advanceProgress();
    NeedUpdate = false;
    TxpApp &app = xpApp();
    const QString appVersion = app.AppVersion;
    QString dbVersion;
    // When the service gives no version the login is not held up, and app.DatabaseVersion keeps
    // its former value.
    if (!dataModule().GetServerDatabaseVersion(dbVersion))
        return true;
    app.DatabaseVersion = dbVersion;
    const QStringList mine = appVersion.split(u'.');
    const QStringList theirs = dbVersion.split(u'.');
    TUserDialogs *d = dialogs();
    // Only the parts that both versions have are compared, so 3.4 and 3.4.7 count as equal.
    for (qsizetype n = 0; n < std::min(mine.size(), theirs.size()); ++n) {
        // Parts compare as texts: "10" sorts before "9".
        const int order = QString::compare(mine.at(n), theirs.at(n), Qt::CaseSensitive);
        if (order < 0) {
            QString updater;
            if (Context.findUpdater(updater)) {
                // The result stays false even when the user agrees: this login ends and NeedUpdate
                // tells the caller why. The placeholders are numbered, so %1 is the application's
                // version although it comes first in the text.
                NeedUpdate = d && d->ConfirmYesNo(xp::format(
                                      QStringLiteral("Версия приложения %1:s не соответствует версии базы данных %0:s. "
                                                     "Произвести обновление? "),
                                      {dbVersion, appVersion}));
            } else if (d) {
                d->ShowWarning(xp::format(QStringLiteral("Версия приложения %1:s не соответствует версии базы данных "
                                                         "%0:s. Произведите обновление. "),
                                          {dbVersion, appVersion}));
            }
            return false;
        }
        // For a newer application the user's consent lets the login go on. Without a dialog object
        // the answer counts as no.
        if (order > 0)
            return d && d->ConfirmYesNo(xp::format(
                            QStringLiteral("Версия базы данных  %0:s не соответствует версии приложения %1:s. Продолжить? "),
                            {dbVersion, appVersion}));
    }
    return true;
}

// Tests the limit for all users (code 9), then the limit for this user (code 10), and only then
// notifies the user's other sessions, so a login refused by a limit sends no notices. A limit of 0
// or less is switched off. On success Message may still hold a note about other sessions.
bool TxpLoginForm::CheckSessionLimits(int &Code, QString &Message)
{
    OtherSessionsTold = false;
    Message.clear();
    TxpDataModule &dm = dataModule();
    TqdmConnection &c = *dm.qdmConnection();
    const QString myName = dm.GetClientName();
    const int loginLimit = GetOptionInt(QStringLiteral("LoginLimit"), 0);
    const int usersLimit = GetOptionInt(QStringLiteral("UsersLimit"), 0);
    const QString myKey = ClientUserKey(myName);
    // One client list serves all three loops below, which is why each of them begins with First.
    const std::unique_ptr<TqdmIDDataSet> clients = c.GetClients();
    const qint64 myId = c.NewService ? c.GetClientID() : 0;
    const QString myEndPoint = c.RemoteHost() + u':' + QString::number(c.RemotePort());
    // Leaves out the caller's own connection, by ID with NewService and by host and port
    // otherwise. If it were counted, a limit of 1 would refuse a user's first session.
    auto isOther = [&]() {
        if (c.NewService)
            return clients->FieldByName(u"ID")->AsString().toLongLong() != myId;
        return clients->FieldByName(u"EndPoint")->AsString() != myEndPoint;
    };
    // Works on the row the list stands on. A client without a name does not count as the same
    // user, even if the own key is empty too.
    auto sameUser = [&]() {
        const QString name = clients->FieldByName(u"ClientName")->AsString();
        return !name.isEmpty() && ClientUserKey(name) == myKey && isOther();
    };

    if (usersLimit > 0) {
        int count = 0;
        for (clients->First(); !clients->Eof(); clients->Next())
            if (clients->FieldByName(u"ClientType")->AsInteger() == 1 && isOther())
                ++count;
        // The count holds the other sessions only: with a limit of 5, four others admit this one
        // and five refuse it.
        if (count >= usersLimit) {
            Message = QStringLiteral("Превышено максимальное количество одновременных сеансов.");
            Code = 9;
            return false;
        }
    }
    if (loginLimit > 0) {
        int count = 0;
        QStringList addresses;
        for (clients->First(); !clients->Eof(); clients->Next()) {
            if (!sameUser())
                continue;
            ++count;
            const QString endPoint = clients->FieldByName(u"EndPoint")->AsString();
            // The refusal lists hosts without their ports: "host1:4210" is shown as "host1", and
            // text without a colon is shown whole.
            const qsizetype colon = endPoint.indexOf(u':');
            addresses.append((colon < 0 ? endPoint : endPoint.left(colon)).trimmed());
        }
        if (count >= loginLimit) {
            Message = xp::format(QStringLiteral("Превышено число параллельных сеансов работы %s : \r\n"), {myKey})
                      + addresses.join(QStringLiteral(", \r\n"));
            Code = 10;
            return false;
        }
    }
    for (clients->First(); !clients->Eof(); clients->Next()) {
        if (!sameUser())
            continue;
        c.SendMessage(clients->FieldByName(u"ID")->AsInteger(), myName,
                      QStringLiteral("Повторная регистрация пользователя в системе."));
        OtherSessionsTold = true;
    }
    if (OtherSessionsTold)
        Message = QStringLiteral("Указанный пользователь уже зарегистрирован в системе.");
    return true;
}

// Asks up to three questions, each only when the one before it passed: a group that allows logon,
// a personal file with one of the listed work statuses, and a right to one of the given sections.
// Silent suppresses the dialog, but Message is filled on a refusal either way, so the caller can
// show it elsewhere.
bool TxpLoginForm::CheckStartRights(bool Silent, const TAccessModes &Sections, QString &Message)
{
    const qint32 mid = xpApp().UserInfo->Mid;
    const QString m = QString::number(mid);
    bool allowed = countFromSql(QStringLiteral("SELECT Count(*) Count\r\nFROM permission_groups G\r\nINNER JOIN "
                                               "permission2mid M ON M.pmid = G.pmid AND M.mid = ")
                                + m + QStringLiteral("\r\n") + QStringLiteral("WHERE G.EnableLogon <> 0"))
                   > 0;
    if (allowed)
        allowed = countFromSql(QStringLiteral("SELECT Count(*) Count\r\nFROM xp_personal_file PF\r\nINNER JOIN teachers "
                                              "T ON T.MID = PF.mid\r\nWHERE PF.WorkStatus in ('Работает', 'Внешний "
                                              "совместитель', 'Служебная учётная запись') AND PF.mid = ")
                               + m)
                  > 0;
    // One section out of the list is enough. An empty list must skip the query, as its IN clause
    // would have nothing in it.
    if (allowed && !Sections.isEmpty()) {
        QStringList literals;
        for (const QString &s : Sections)
            literals.append(SqlStringLiteral(s));
        allowed = countFromSql(xp::format(
                      QStringLiteral(" select count(*) from permission2mid u   join permission_groups g on "
                                     "g.pmid=u.pmid    join xp_access a on a.role=g.pmid     join xp_access_rasdel r on "
                                     "r.xp_key=a.rasdel      join xp_access_rasdel rp on rp.xp_key=r.parent where "
                                     "u.mid=%0:d and concat_ws('/',rp.name,r.name) in (%1:s) "),
                      {mid, literals.join(u',')}))
                  > 0;
    }
    if (allowed)
        return true;
    Message = QStringLiteral("Данному пользователю запрещён запуск программы.");
    if (!Silent)
        if (TUserDialogs *d = dialogs())
            d->ShowWarning(Message);
    return false;
}

// The INSERT goes through GetValueFromSQL because its RETURNING clause yields the new row's key,
// kept in LoginRegister, or 0 when no usable key came back. Method is stored as the way of login:
// 0, 1 or 2 from Login and 7 from the domain login.
void TxpLoginForm::RegisterSession(int Method)
{
    ShowState(0, QStringLiteral("Регистрация в системе"));
    TxpDataModule &dm = dataModule();
    TxpApp &app = xpApp();
    TxpUserInfo &user = *app.UserInfo;
    const QString computer =
        xp::format(QStringLiteral("%s@%s[%s]"), {app.WindowsUser, app.ComputerName, dm.qdmConnection()->EndPoint()});
    QVariant key;
    dm.GetValueFromSQL(
        key, xp::format(QStringLiteral("INSERT into xp_Login_Register(subsystem,Login, mid, isParent, DateEnter, IsWeb, "
                                       "ComputerName, version, authentificate_method, frommac) VALUES (%s, %s,%d,0,now(),"
                                       "0,%s,%s, %d,%s) returning xp_key;"),
                        {SqlStringLiteral(Context.ApplicationTitle), SqlStringLiteral(user.Login), user.Mid,
                         SqlStringLiteral(computer), SqlStringLiteral(app.AppVersion), Method,
                         SqlStringLiteral(xp::workstationMacAddress())}));
    user.LoginRegister = VarToIntDef(key, 0);
}
