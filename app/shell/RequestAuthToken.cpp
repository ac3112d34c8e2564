/*
 * Fetches a login token over HTTP by blocking in a local event loop, and builds the portal address
 * that carries a token. RequestAuthToken refuses a bad address, posts the credentials, waits, then
 * checks the transport result and the JSON before it writes Token. An empty token makes
 * portalLoginUrl return the bare address.
 */
#include "RequestAuthToken.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

bool RequestAuthToken(const QString &Url, const QString &Path, const QString &Login, const QString &Password,
                      QString &Token, int TimeoutMs)
{
    QString address = Url;
    while (address.endsWith(u'/'))
        address.chop(1);
    const QUrl url(address + u'/' + Path);
    if (!url.isValid() || url.host().isEmpty())
        return false;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=UTF-8"));
    request.setRawHeader("Accept", "application/json");
    // This limit counts time without transferred bytes, while the timer below bounds the whole
    // wait.
    request.setTransferTimeout(TimeoutMs);
    QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("username"), Login},
                                                {QStringLiteral("password"), Password}})
                          .toJson(QJsonDocument::Compact);
    QNetworkReply *reply = manager.post(request, body);
    // The body carries the password: no copy of it outlives the request.
    body.fill('\0');

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(TimeoutMs);
    // A reply already finished would emit no further signal, and the loop would then run until the
    // timer. User input is held back so that no click re-enters the program meanwhile.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        return false;
    }
    const QByteArray answer = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    reply->deleteLater();
    if (failed)
        return false;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(answer, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    if (object.contains(QStringLiteral("error")))
        return false;
    // An object without a string "token" leaves Token empty and still returns true.
    Token = object.value(QStringLiteral("token")).toString();
    return true;
}

QString xp::portalLoginUrl(const QString &Url, const QString &Token)
{
    if (Token.isEmpty())
        return Url;
    QUrl url(Url);
    QUrlQuery query;
    // Encoded beforehand because QUrlQuery leaves a plus sign as it is: "a+b" goes out as a%2Bb,
    // which a server cannot read as a space.
    query.addQueryItem(QStringLiteral("login"), QString::fromLatin1(QUrl::toPercentEncoding(Token)));
    query.addQueryItem(QStringLiteral("password"), QStringLiteral("%27%27"));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}
