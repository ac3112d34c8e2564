#include "PortalWebApi.h"

#include "Exception.h"
#include "Format.h"
#include "LogCategories.h"
#include "SqlText.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <cmath>
#include <optional>

namespace {

int g_portalPort = 0;

// The portal's password of the token's basic credentials.
constexpr char16_t PortalPlaceholderPassword[] = u"empty";
constexpr int PortalTimeoutMs = 30000;

bool portalHostIsLocal(const QString &Host)
{
    const QString h = Host.trimmed().toLower();
    return h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") || h == QLatin1String("::1");
}

// The address of a portal path, or nothing when the data-service host is not
// this machine (the credentials would cross the network in the clear).
std::optional<QUrl> portalUrl(const QString &PathFormat)
{
    TqdmConnection *connection = dataModule().qdmConnection();
    const QString host = connection ? connection->RemoteHost() : QString();
    if (!portalHostIsLocal(host)) {
        dataLog()->Log(0, QStringLiteral("Портал: запрос не отправлен: адрес сервера данных в настройках подключения "
                                      "(\"%1\") не локальный, а портал принимает учётные данные без шифрования")
                           .arg(host));
        return std::nullopt;
    }
    QUrl url(xp::format(PathFormat, {host, connection->Database}));
    if (g_portalPort > 0)
        url.setPort(g_portalPort);
    return url;
}

// One request in a local event loop; the body of a completed request (any
// status), nothing when it did not complete.
std::optional<QByteArray> portalSend(const QUrl &Url, const QByteArray &Authorization, const QByteArray *Body)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(Url);
    request.setTransferTimeout(PortalTimeoutMs);
    if (!Authorization.isEmpty())
        request.setRawHeader("Authorization", "Basic " + Authorization);
    QNetworkReply *reply = Body ? manager.post(request, *Body) : manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const bool completed = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const QByteArray answer = completed ? reply->readAll() : QByteArray();
    reply->deleteLater();
    if (!completed)
        return std::nullopt;
    return answer;
}

// A value as a JSON string's inner text, so that quotes and backslashes of a
// password stay inside its member.
QString jsonInner(const QString &Value)
{
    const QByteArray array = QJsonDocument(QJsonArray{Value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(2, array.size() - 4));
}

int jsonInt(const QJsonObject &Object, const QString &Name)
{
    const QJsonValue v = Object.value(Name);
    return v.isDouble() ? int(std::lround(v.toDouble())) : 0;
}

QString jsonName(const QJsonObject &Object)
{
    const QJsonValue v = Object.value(QStringLiteral("name"));
    return v.isString() ? v.toString() : QString();
}

struct IndicatorTable
{
    const char16_t *Create;
    const char16_t *Path;
    const char16_t *Insert;
    // The members in the insert's order after mpid and name (statistic's
    // three follow).
    std::initializer_list<const char16_t *> Members;
};

const IndicatorTable HighTable{
    u"DROP TABLE IF EXISTS tmp_indicators_high; CREATE TEMPORARY TABLE tmp_indicators_high (mpid integer, "
    u"name character varying, ege character varying, eios integer, teachers integer, workers integer, "
    u"students integer, vsoko integer, min_val integer, max_val integer, value integer)",
    u"http://%s/wxe/api/v1.0/%s/dashboard/ap/stats?",
    u"insert into tmp_indicators_high (mpid,name,ege,eios,teachers, workers, students,vsoko,min_val,max_val,value ) "
    u"values \r\n(%0:d,%1:s, case %2:d when -1 then 'не учитывается' else (%2:d) :: character varying end, "
    u"%3:d,%4:d,%5:d,%6:d,%7:d, %8:d,%9:d,%10:d ); \r\n",
    {u"ege_result", u"eioc_result", u"teachers_result", u"workers_result", u"students_result", u"vsoko_result"}};

const IndicatorTable MiddleTable{
    u"DROP TABLE IF EXISTS tmp_indicators_middle; CREATE TEMPORARY TABLE tmp_indicators_middle (mpid integer, "
    u"name character varying, eios integer, workers integer, students integer, vsoko integer, min_val integer, "
    u"max_val integer, value integer)",
    u"http://%s/wxe/api/v1.0/%s/dashboard/ap/college?",
    u"insert into tmp_indicators_middle (mpid,name,eios, students, workers, vsoko,min_val,max_val,value ) values "
    u"\r\n(%0:d,%1:s, %2:d,%3:d,%4:d,%5:d, %6:d,%7:d,%8:d ); \r\n",
    {u"eioc_result", u"students_result", u"workers_result", u"vsoko_result"}};

void loadIndicators(const IndicatorTable &Table, const QString &Authorization, bool Enabled)
{
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(QString::fromUtf16(Table.Create));
    if (!Enabled || Authorization.isEmpty())
        return;
    const std::optional<QUrl> url = portalUrl(QString::fromUtf16(Table.Path));
    if (!url)
        return;
    const std::optional<QByteArray> body = portalSend(*url, Authorization.toUtf8(), nullptr);
    if (!body)
        return;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(*body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw Exception(QStringLiteral("Ответ портала не разобран: ") + parseError.errorString());
    if (!doc.isArray())
        throw Exception(QStringLiteral("Ответ портала не является массивом"));
    QString batch;
    for (const QJsonValue &item : doc.array()) {
        if (!item.isObject())
            throw Exception(QStringLiteral("Элемент ответа портала не является объектом"));
        const QJsonObject object = item.toObject();
        if (!object.contains(QStringLiteral("statistic")))
            throw Exception(QStringLiteral("В элементе ответа портала нет члена \"statistic\""));
        const QJsonObject statistic = object.value(QStringLiteral("statistic")).toObject();
        QVariantList args{jsonInt(object, QStringLiteral("mpid")), SqlStringLiteral(jsonName(object))};
        for (const char16_t *member : Table.Members)
            args.append(jsonInt(object, QString::fromUtf16(member)));
        args.append(jsonInt(statistic, QStringLiteral("min")));
        args.append(jsonInt(statistic, QStringLiteral("max")));
        args.append(jsonInt(statistic, QStringLiteral("average")));
        batch += xp::format(QString::fromUtf16(Table.Insert), args);
    }
    if (!batch.isEmpty())
        dm.ExecuteSQL(batch);
}

} // namespace

bool RequestIndicatorsToken(QString &Token)
{
    try {
        const std::optional<QUrl> url = portalUrl(QStringLiteral("http://%s/wxe/api/v1.0/%s/token?"));
        if (!url)
            return false;
        const TxpUserInfo *user = xpApp().GetUserInfo();
        // The request document is one line of text.
        QByteArray body = QStringLiteral("{\"username\":\"%1\", \"password\":\"%2\"}\n")
                              .arg(jsonInner(user ? user->Login : QString()),
                                   jsonInner(user ? user->TypedPassword : QString()))
                              .toUtf8();
        const std::optional<QByteArray> answer = portalSend(*url, QByteArray(), &body);
        body.fill('\0');
        if (!answer)
            return false;
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(*answer, &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            return false;
        Token = doc.object().value(QStringLiteral("token")).toString();
        return !Token.isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

void LoadHighIndicators(const QString &Authorization, bool Enabled)
{
    loadIndicators(HighTable, Authorization, Enabled);
}

void LoadMiddleIndicators(const QString &Authorization, bool Enabled)
{
    loadIndicators(MiddleTable, Authorization, Enabled);
}

void xp::setPortalPort(int Port)
{
    g_portalPort = Port;
}

int xp::portalPort()
{
    return g_portalPort;
}

QString xp::portalIndicatorsAuthorization(const QString &Token)
{
    return QString::fromLatin1((Token + u':' + QString::fromUtf16(PortalPlaceholderPassword)).toUtf8().toBase64());
}
