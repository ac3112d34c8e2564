// The password check at login, its security-log records and the blocking of
// an account after repeated failures, the card logins and the stored password
// form. The typed password is never written to the database or a log.
#include "xpMessageUnit.h"

#include "Exception.h"
#include "Format.h"
#include "ProtocolCodes.h"
#include "TextUtils.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QCryptographicHash>

#include <utility>

namespace {

QString Subsystem()
{
    return QStringLiteral("ЭФЦ ВУЗ");
}

QString WrongPassword()
{
    return QStringLiteral("Неверное имя пользователя или пароль");
}

// The workstation's address as the service reported it: the host part of
// its endpoint.
QString workstationAddress(TxpDataModule &dm)
{
    const QString endPoint = dm.qdmConnection()->EndPoint();
    const qsizetype colon = endPoint.indexOf(u':');
    return colon < 0 ? endPoint : endPoint.left(colon);
}

void writeFailedLogin(TxpDataModule &dm, const QString &login, qint32 mid)
{
    const TxpApp &app = xpApp();
    dm.ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO security_log (issue_time, fromip, mid, username, computername, subsystem, version, "
                       "issue_type, messagetype, message, frommac) VALUES (NOW(), %s, %d, %s, %s, %s, %s, 1, %s, %s, %s);"),
        {SqlStringLiteral(workstationAddress(dm)), mid, SqlStringLiteral(login),
         SqlStringLiteral(app.WindowsUser + u'@' + app.ComputerName), SqlStringLiteral(Subsystem()),
         SqlStringLiteral(app.AppVersion), SqlStringLiteral(WrongPassword()), SqlStringLiteral(WrongPassword()),
         SqlStringLiteral(xp::workstationMacAddress())}));
}

QString blockedLogRow(TxpDataModule &dm, const QString &login, qint32 mid)
{
    const TxpApp &app = xpApp();
    return xp::format(
        QStringLiteral("INSERT INTO security_log (issue_time, fromip, mid, username, computername, subsystem, version, "
                       "issue_type, messagetype, message) VALUES (NOW(), %s, %d, %s, %s, %s, %s, 6, %s, %s);"),
        {SqlStringLiteral(workstationAddress(dm)), mid, SqlStringLiteral(login),
         SqlStringLiteral(app.WindowsUser + u'@' + app.ComputerName), SqlStringLiteral(Subsystem()),
         SqlStringLiteral(app.AppVersion), SqlStringLiteral(QStringLiteral("Подбор пароля")),
         SqlStringLiteral(QStringLiteral("Пользователь заблокирован (подбор пароля)"))});
}

// password_min and password_count; 0 for anything that is not a number.
void readBlockingOptions(TxpDataModule &dm, int &minutes, int &count)
{
    minutes = 0;
    count = 0;
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
        QStringLiteral("SELECT name,value FROM options WHERE name IN (  'password_min',  'password_count') "));
    for (q->First(); !q->Eof(); q->Next()) {
        const QString name = q->FieldByName(u"name")->AsString();
        const int value = xp::strToIntDef(q->FieldByName(u"value")->AsString().trimmed(), 0);
        if (name == QLatin1String("password_min"))
            minutes = value;
        else if (name == QLatin1String("password_count"))
            count = value;
    }
}

// Failures and the block go by the person found, not by the typed text: a
// login typed in other letter case is the same account.
void blockAfterRepeatedFailures(TxpDataModule &dm, const QString &login, qint32 mid)
{
    int minutes = 0;
    int count = 0;
    readBlockingOptions(dm, minutes, count);
    if (minutes <= 0 || count <= 0)
        return;
    QVariant failures;
    dm.GetValueFromSQL(failures,
                       xp::format(QStringLiteral("SELECT count(*) FROM security_log WHERE mid = %d AND issue_type = 1 "
                                                 "AND issue_time >= now() - %d * interval '1 minute'"),
                                  {mid, minutes}));
    if (xp::varIsEmptyOrNull(failures) || failures.toLongLong() < count)
        return;
    // A block without its log row (or the row without the block) is never left behind.
    TxpTransaction::RunBatch(
        dm, {xp::format(QStringLiteral("UPDATE people SET blocked = 1, date_blocked = now(), block_mid=mid WHERE mid = %d"), {mid}),
             blockedLogRow(dm, login, mid)});
}

} // namespace

QString DoubleSha1Hex(const QString &Text)
{
    const QByteArray once = QCryptographicHash::hash(Text.toUtf8(), QCryptographicHash::Sha1);
    const QByteArray twice = QCryptographicHash::hash(once, QCryptographicHash::Sha1);
    return u'*' + QString::fromLatin1(twice.toHex().toUpper());
}

QString PasswordHash(const QString &Password)
{
    QString doubled = Password;
    doubled.replace(u'\\', QStringLiteral("\\\\"));
    return DoubleSha1Hex(doubled);
}

void ReloadUserContext()
{
    dataModule().RefreshLocalInfo();
    xpApp().ReloadSettings();
}

bool CheckPassword(const QString &Login, const QString &Password, int &State)
{
    TxpDataModule &dm = dataModule();
    TxpApp &app = xpApp();
    TxpUserInfo &user = *app.GetUserInfo();
    // The domain step vouches for one login and for one attempt only.
    const QString domainLogin = std::exchange(app.DomainLoginUser, QString());
    user.TypedPassword.clear();

    if (hasFeature(dm.qdmConnection()->Features(), TServerFeature::Authentication)) {
        if (!dm.Login(0, Login, PasswordHash(Password)))
            return false;
        State = 0;
        ReloadUserContext();
        app.FindUserByMid(user.Mid);
        user.TypedPassword = Password;
        return true;
    }

    State = 1;
    ReloadUserContext();
    if (!app.FindUserByLogin(Login))
        return false;
    const bool domainAccepted = !domainLogin.isEmpty() && domainLogin.compare(Login, Qt::CaseInsensitive) == 0;
    if (PasswordHash(Password) == user.StoredPassword || domainAccepted) {
        ReloadUserContext();
        State = 0;
        user.TypedPassword = Password;
        return true;
    }
    State = 2;
    const qint32 mid = user.Mid;
    writeFailedLogin(dm, Login, mid);
    blockAfterRepeatedFailures(dm, Login, mid);
    return false;
}

bool LoginByRfid(const QString &Rfid, QString &Login)
{
    TxpApp &app = xpApp();
    app.GetUserInfo()->TypedPassword.clear();
    if (!app.FindLoginByRfid(Rfid))
        return false;
    ReloadUserContext();
    Login = app.GetUserInfo()->Login;
    return true;
}

bool LoginByPersonalNumber(const QString &Number, QString &Login)
{
    TxpApp &app = xpApp();
    app.GetUserInfo()->TypedPassword.clear();
    if (!app.FindLoginByMilitaryNumber(Number))
        return false;
    ReloadUserContext();
    Login = app.GetUserInfo()->Login;
    return true;
}

bool LoginByPersonalNumberChecked(const QString &Number, const QString &HolderName, QString &Login)
{
    TxpApp &app = xpApp();
    app.GetUserInfo()->TypedPassword.clear();
    if (!app.FindLoginByMilitaryNumber(Number))
        return false;
    if (app.GetUserInfo()->FullName.compare(HolderName, Qt::CaseInsensitive) != 0)
        return false;
    ReloadUserContext();
    Login = app.GetUserInfo()->Login;
    return true;
}
