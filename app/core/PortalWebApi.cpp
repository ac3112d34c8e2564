#include "PortalWebApi.h"

#include "Exception.h"
#include "Format.h"
#include "LogCategories.h"
#include "xpUtilUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace {

quint16 g_httpPort = 0;
constexpr int PlainHttpTimeoutMs = 15000;

bool isLocalHost(QString Host)
{
    Host = Host.trimmed().toLower();
    if (Host.startsWith(u'[') && Host.endsWith(u']'))
        Host = Host.mid(1, Host.size() - 2);
    return Host == QLatin1String("localhost") || Host == QLatin1String("127.0.0.1") || Host == QLatin1String("::1");
}

QString g_hostOverride;

QString dataServiceHost()
{
    if (!g_hostOverride.isEmpty())
        return g_hostOverride;
    const TqdmConnection *connection = dataModule().qdmConnection();
    return connection ? connection->RemoteHost() : QString();
}

QString dataServiceDatabase()
{
    const TqdmConnection *connection = dataModule().qdmConnection();
    return connection ? connection->Database : QString();
}

// A JSON string's content: quotes, backslashes and control characters
// escaped, everything else as it is, so an ordinary value keeps its bytes.
QString jsonEscaped(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text) {
        if (c == u'"' || c == u'\\') {
            result += u'\\';
            result += c;
        } else if (c.unicode() < 0x20) {
            result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            result += c;
        }
    }
    return result;
}

struct HttpAnswer
{
    // False when no reply arrived (no connection, time-out).
    bool Completed = false;
    int Status = 0;
    QByteArray Body;
    QString ErrorText;
};

HttpAnswer sendRequest(QNetworkRequest Request, const QByteArray &Verb, const QByteArray &Body, int TimeoutMs)
{
    QNetworkAccessManager manager;
    Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    Request.setTransferTimeout(TimeoutMs);
    QNetworkReply *reply = manager.sendCustomRequest(Request, Verb, Body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(TimeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    HttpAnswer answer;
    if (!reply->isFinished()) {
        reply->abort();
        answer.ErrorText = QStringLiteral("Operation timed out");
    } else {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        answer.Completed = status.isValid();
        answer.Status = status.toInt();
        answer.Body = reply->readAll();
        answer.ErrorText = reply->errorString();
    }
    delete reply;
    return answer;
}

QUrl plainPortalUrl(const QString &Path)
{
    QString host = dataServiceHost();
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';
    QUrl url(xp::format(QStringLiteral("http://%s/wxe/api/v1.0/%s/%s"), {host, dataServiceDatabase(), Path}));
    if (g_httpPort != 0)
        url.setPort(g_httpPort);
    return url;
}

// A number member of a dashboard element: missing or not a number is 0, a
// fraction rounds half away from zero.
qint64 memberInt(const QJsonObject &Object, const QString &Name)
{
    const QJsonValue value = Object.value(Name);
    return value.isDouble() ? std::llround(value.toDouble()) : 0;
}

QJsonArray dashboardArray(const QByteArray &Body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(Body, &error);
    if (error.error != QJsonParseError::NoError)
        throw Exception(error.errorString());
    if (!document.isArray())
        throw Exception(QStringLiteral("Порталом получен не массив JSON"));
    return document.array();
}

QJsonObject dashboardElement(const QJsonValue &Value, QJsonObject &Statistic)
{
    if (!Value.isObject())
        throw Exception(QStringLiteral("Элемент ответа портала не является объектом JSON"));
    const QJsonObject object = Value.toObject();
    const QJsonValue statistic = object.value(QStringLiteral("statistic"));
    if (!statistic.isObject())
        throw Exception(QStringLiteral("В элементе ответа портала нет объекта \"statistic\""));
    Statistic = statistic.toObject();
    return object;
}

QString elementName(const QJsonObject &Object)
{
    const QJsonValue name = Object.value(QStringLiteral("name"));
    return SqlStringLiteral(name.isString() ? name.toString() : QString());
}

using TStatementMaker = QString (*)(const QJsonObject &Element, const QJsonObject &Statistic);

void loadIndicators(const QString &Table, const QString &Columns, const QString &Path, const QString &Authorization,
                    bool Enabled, TStatementMaker Statement)
{
    dataModule().ExecuteSQL(xp::format(QStringLiteral("drop table if exists %0:s; create temporary table %0:s (%1:s); "),
                                       {Table, Columns}));
    if (!Enabled || Authorization.isEmpty())
        return;
    if (!PortalHostIsLocal()) {
        dataLog()->Log(1, PortalHostRefusalText());
        return;
    }
    QNetworkRequest request(plainPortalUrl(Path));
    request.setRawHeader("Authorization", "Basic " + Authorization.toUtf8());
    const HttpAnswer answer = sendRequest(request, "GET", QByteArray(), PlainHttpTimeoutMs);
    if (!answer.Completed)
        return;
    QStringList statements;
    for (const QJsonValue &value : dashboardArray(answer.Body)) {
        QJsonObject statistic;
        const QJsonObject element = dashboardElement(value, statistic);
        statements << Statement(element, statistic);
    }
    if (!statements.isEmpty())
        TxpTransaction::RunBatch(dataModule(), statements);
}

QString highStatement(const QJsonObject &E, const QJsonObject &S)
{
    return xp::format(
        QStringLiteral("insert into tmp_indicators_high (mpid,name,ege,eios,teachers, workers, students,vsoko,min_val,"
                       "max_val,value ) values \r\n(%0:d,%1:s, case %2:d when -1 then 'не учитывается' else (%2:d) :: "
                       "character varying end, %3:d,%4:d,%5:d,%6:d,%7:d, %8:d,%9:d,%10:d ); \r\n"),
        {memberInt(E, QStringLiteral("mpid")), elementName(E), memberInt(E, QStringLiteral("ege_result")),
         memberInt(E, QStringLiteral("eioc_result")), memberInt(E, QStringLiteral("teachers_result")),
         memberInt(E, QStringLiteral("workers_result")), memberInt(E, QStringLiteral("students_result")),
         memberInt(E, QStringLiteral("vsoko_result")), memberInt(S, QStringLiteral("min")),
         memberInt(S, QStringLiteral("max")), memberInt(S, QStringLiteral("average"))});
}

QString middleStatement(const QJsonObject &E, const QJsonObject &S)
{
    return xp::format(
        QStringLiteral("insert into tmp_indicators_middle (mpid,name,eios, students, workers, vsoko,min_val,max_val,value "
                       ") values \r\n(%0:d,%1:s, %2:d,%3:d,%4:d,%5:d, %6:d,%7:d,%8:d ); \r\n"),
        {memberInt(E, QStringLiteral("mpid")), elementName(E), memberInt(E, QStringLiteral("eioc_result")),
         memberInt(E, QStringLiteral("students_result")), memberInt(E, QStringLiteral("workers_result")),
         memberInt(E, QStringLiteral("vsoko_result")), memberInt(S, QStringLiteral("min")),
         memberInt(S, QStringLiteral("max")), memberInt(S, QStringLiteral("average"))});
}

} // namespace

bool PortalHostIsLocal()
{
    return isLocalHost(dataServiceHost());
}

QString PortalHostRefusalText()
{
    return xp::format(QStringLiteral("Учебный портал: запрос на «%s» не отправлен. Пароль и токен передаются без "
                                     "шифрования, поэтому только на этот компьютер: задайте в настройках подключения "
                                     "хост сервиса данных localhost."),
                      {dataServiceHost()});
}

bool RequestIndicatorsToken(QString &Token)
{
    Token.clear();
    if (!PortalHostIsLocal()) {
        dataLog()->Log(1, PortalHostRefusalText());
        return false;
    }
    const TxpUserInfo *user = xpApp().GetUserInfo();
    const QString login = user ? user->Login : QString();
    const QString password = user ? user->TypedPassword : QString();
    // The request document is a string list: its one line ends with a line break.
    QByteArray body = (xp::format(QStringLiteral("{\"username\":\"%s\", \"password\":\"%s\"}"),
                                  {jsonEscaped(login), jsonEscaped(password)})
                       + u'\n')
                          .toUtf8();
    const HttpAnswer answer = sendRequest(QNetworkRequest(plainPortalUrl(QStringLiteral("token?"))), "POST", body,
                                          PlainHttpTimeoutMs);
    body.fill('\0');
    if (!answer.Completed)
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer.Body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    Token = document.object().value(QStringLiteral("token")).toString();
    return !Token.isEmpty();
}

void LoadHighIndicators(const QString &Authorization, bool Enabled)
{
    loadIndicators(QStringLiteral("tmp_indicators_high"),
                   QStringLiteral("mpid integer, name character varying, ege character varying, eios integer, teachers "
                                  "integer, workers integer, students integer, vsoko integer, min_val integer, max_val "
                                  "integer, value integer"),
                   QStringLiteral("dashboard/ap/stats?"), Authorization, Enabled, highStatement);
}

void LoadMiddleIndicators(const QString &Authorization, bool Enabled)
{
    loadIndicators(QStringLiteral("tmp_indicators_middle"),
                   QStringLiteral("mpid integer, name character varying, eios integer, workers integer, students integer, "
                                  "vsoko integer, min_val integer, max_val integer, value integer"),
                   QStringLiteral("dashboard/ap/college?"), Authorization, Enabled, middleStatement);
}

bool RequestAuthToken(const QString &Url, const QString &Path, const QString &Login, const QString &Password,
                      QString &Text, int TimeoutMs)
{
    Text.clear();
    try {
        const QUrl url(xp::format(QStringLiteral("%s/%s"), {Url, Path}));
        if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && !isLocalHost(url.host())) {
            Text = QStringLiteral("Адрес портала (параметр is_url) не защищён: пароль передаётся только по https:// "
                                  "или на этот компьютер.");
            return false;
        }
        QNetworkRequest request(url);
        request.setRawHeader("User-Agent", "Mozilla/5.0 (compatible; fpweb)");
        request.setRawHeader("Content-Type", "application/json; charset=UTF-8");
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Authorization", "Basic " + (Login + u':' + Password).toUtf8().toBase64());
        QByteArray body = xp::format(QStringLiteral("{\"username\": \"%s\", \"password\": \"%s\"}"),
                                     {jsonEscaped(Login), jsonEscaped(Password)})
                              .toUtf8();
        const HttpAnswer answer = sendRequest(request, "POST", body, TimeoutMs);
        body.fill('\0');
        if (!answer.Completed) {
            Text = answer.ErrorText;
            return false;
        }
        Text = QString::fromUtf8(answer.Body);
        if (answer.Status != 0 && (answer.Status < 200 || answer.Status > 299))
            return false;
        const QJsonDocument document = QJsonDocument::fromJson(answer.Body);
        if (!document.isObject())
            return false;
        const QJsonObject object = document.object();
        if (object.contains(QStringLiteral("error")) || !object.contains(QStringLiteral("token")))
            return false;
        Text = object.value(QStringLiteral("token")).toVariant().toString();
        return true;
    } catch (const std::exception &e) {
        Text = QString::fromUtf8(e.what());
        return false;
    } catch (...) {
        Text = QStringLiteral("Unknown error");
        return false;
    }
}

void xp::SetPortalHttpPort(quint16 Port)
{
    g_httpPort = Port;
}

void xp::SetPortalHostOverride(const QString &Host)
{
    g_hostOverride = Host;
}

QString xp::portalLoginUrl(const QString &Url, const QString &Token)
{
    if (Token.isEmpty())
        return Url;
    QUrl url(Url);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("login"), QString::fromLatin1(QUrl::toPercentEncoding(Token)));
    query.addQueryItem(QStringLiteral("password"), QStringLiteral("%27%27"));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

QString xp::portalIndicatorsAuthorization(const QString &Token)
{
    return QString::fromLatin1((Token + QStringLiteral(":empty")).toUtf8().toBase64());
}
