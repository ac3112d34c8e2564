// The learning portal's token request and dashboard loaders against a small
// HTTP server on 127.0.0.1 and the data service's session.

#include "DataModuleFixture.h"

#include "HttpStub.h"
#include "PortalWebApi.h"
#include "QStringPrintTo.h"
#include "TestLog.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace xp::ds::testing {
namespace {

using xp::testing::HttpStub;

// Each test starts with a connected module and a known user, then starts its own stub server and
// points the portal port at it before calling the code under test. The password is Cyrillic, so
// the request bodies also show that text goes out as UTF-8.
class PortalWebApi : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        xpApp().UserInfo->Login = QStringLiteral("ivanov");
        xpApp().UserInfo->TypedPassword = QStringLiteral("пароль");
    }
    void TearDown() override
    {
        // The port is set through a free function and not held by the fixture, so it would outlast
        // the test and aim the next one at a stub that is gone.
        xp::SetPortalHttpPort(0);
        DataModuleTest::TearDown();
    }
    QString rowsOf(const QString &table, const QString &columns)
    {
        return value(QStringLiteral("select coalesce(string_agg(concat_ws('|', %1), ';' order by mpid), '<none>') from %2")
                         .arg(columns, table));
    }
    // The order here fixes the places in the expected strings below. The middle table has no ege
    // and no teachers column, so its rows are two values shorter.
    static constexpr const char *HighColumns = "mpid, name, ege, eios, teachers, workers, students, vsoko, min_val, max_val, value";
    static constexpr const char *MiddleColumns = "mpid, name, eios, students, workers, vsoko, min_val, max_val, value";
};

TEST_F(PortalWebApi, TheTokenRequestPostsTheTemplateToTheDatabasesAddress)
{
    HttpStub stub(R"({"token":"abc"})");
    xp::SetPortalHttpPort(stub.port());
    // Starts with a value so that the check shows a success overwrites it.
    QString token = QStringLiteral("old");
    ASSERT_TRUE(RequestIndicatorsToken(token));
    EXPECT_EQ(token, QStringLiteral("abc"));
    ASSERT_EQ(stub.Requests.size(), 1);
    const HttpStub::Request &request = stub.Requests.at(0);
    EXPECT_EQ(request.line(), QStringLiteral("POST /wxe/api/v1.0/%1/token? HTTP/1.1").arg(db().name()).toUtf8());
    // An ordinary login keeps the template's bytes; the request document ends with a line break.
    EXPECT_EQ(QString::fromUtf8(request.Body), QStringLiteral("{\"username\":\"ivanov\", \"password\":\"пароль\"}\n"));
}

TEST_F(PortalWebApi, APasswordWithQuotesAndBackslashesReachesTheParserWhole)
{
    HttpStub stub(R"({"token":"abc"})");
    xp::SetPortalHttpPort(stub.port());
    // The value is a"b\c. Put into the JSON template unescaped, its quote would end the string
    // early and the body would not parse.
    xpApp().UserInfo->TypedPassword = QStringLiteral("a\"b\\c");
    QString token;
    ASSERT_TRUE(RequestIndicatorsToken(token));
    ASSERT_EQ(stub.Requests.size(), 1);
    QJsonParseError error;
    const QJsonObject body = QJsonDocument::fromJson(stub.Requests.at(0).Body, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << stub.Requests.at(0).Body.toStdString();
    // QJsonObject returns its keys sorted, so password comes first although the template sends
    // username first.
    EXPECT_EQ(body.keys(), QStringList({QStringLiteral("password"), QStringLiteral("username")}));
    EXPECT_EQ(body.value(QStringLiteral("password")).toString(), QStringLiteral("a\"b\\c"));
}

TEST_F(PortalWebApi, NoTokenIsFalse)
{
    // Valid JSON without the key, an empty token, text that is not JSON, and an array in place of
    // an object. Each is answered over a working connection, so one request is counted every time.
    for (const QByteArray &answer : {QByteArray(R"({"user":"x"})"), QByteArray(R"({"token":""})"), QByteArray("<html>"),
                                     QByteArray(R"(["abc"])")}) {
        HttpStub stub(answer);
        xp::SetPortalHttpPort(stub.port());
        QString token;
        EXPECT_FALSE(RequestIndicatorsToken(token)) << answer.toStdString();
        EXPECT_EQ(stub.Requests.size(), 1);
        EXPECT_TRUE(token.isEmpty());
    }
    // With nobody listening the connection itself fails, and that too comes back as false rather
    // than as an exception.
    xp::SetPortalHttpPort(xp::testing::closedLocalPort());
    QString token;
    EXPECT_FALSE(RequestIndicatorsToken(token));
}

TEST_F(PortalWebApi, TheLoadersFillTheirTablesFromTheDashboard)
{
    // The first element mixes a negative, a fraction and a text among its results. The second
    // leaves out the name and most results and has an empty statistic.
    const QByteArray high = R"([{"mpid":7,"name":"Связь 'Ц' \\ «Р»","ege_result":-1,"eioc_result":2.6,
        "teachers_result":"x","workers_result":4,"students_result":5,"vsoko_result":6,
        "statistic":{"min":1,"max":9,"average":5}},
        {"mpid":8,"ege_result":5,"statistic":{}}])";
    struct Case
    {
        const char *What;
        QByteArray Reply;
        QString Authorization;
        bool Enabled;
        int Requests;
        QString High;
        QString Middle;
    };
    // In the high table ege -1 becomes the "не учитывается" text, 2.6 is rounded to 3, and "x"
    // counts as 0. Minimum 1, maximum 9 and average 5 fill the last three columns. In the second
    // element missing numbers become 0 and the missing name an empty string.
    const QList<Case> cases = {
        {"disabled", high, QStringLiteral("dG9rOmVtcHR5"), false, 0, QStringLiteral("<none>"), QStringLiteral("<none>")},
        {"no authorization", high, QString(), true, 0, QStringLiteral("<none>"), QStringLiteral("<none>")},
        {"two elements", high, QStringLiteral("dG9rOmVtcHR5"), true, 2,
         QStringLiteral("7|Связь 'Ц' \\ «Р»|не учитывается|3|0|4|5|6|1|9|5;8||5|0|0|0|0|0|0|0|0"),
         QStringLiteral("7|Связь 'Ц' \\ «Р»|3|5|4|6|1|9|5;8||0|0|0|0|0|0|0")},
        {"empty array", "[]", QStringLiteral("dG9rOmVtcHR5"), true, 2, QStringLiteral("<none>"), QStringLiteral("<none>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        HttpStub stub(c.Reply);
        xp::SetPortalHttpPort(stub.port());
        LoadHighIndicators(c.Authorization, c.Enabled);
        LoadMiddleIndicators(c.Authorization, c.Enabled);
        EXPECT_EQ(rowsOf(QStringLiteral("tmp_indicators_high"), QLatin1String(HighColumns)), c.High);
        EXPECT_EQ(rowsOf(QStringLiteral("tmp_indicators_middle"), QLatin1String(MiddleColumns)), c.Middle);
        // Stops here on a wrong count, because the checks below index into the list.
        ASSERT_EQ(stub.Requests.size(), c.Requests);
        if (c.Requests == 2) {
            EXPECT_EQ(stub.Requests.at(0).line(),
                      QStringLiteral("GET /wxe/api/v1.0/%1/dashboard/ap/stats? HTTP/1.1").arg(db().name()).toUtf8());
            EXPECT_EQ(stub.Requests.at(1).line(),
                      QStringLiteral("GET /wxe/api/v1.0/%1/dashboard/ap/college? HTTP/1.1").arg(db().name()).toUtf8());
            for (const HttpStub::Request &request : stub.Requests)
                EXPECT_EQ(request.header("Authorization"), QByteArray("Basic dG9rOmVtcHR5"));
        }
    }
}

TEST_F(PortalWebApi, AMalformedDashboardRaisesAndAFailedTransportLeavesTheTableEmpty)
{
    // An element without statistic, an object in place of the array, an element that is no object,
    // and plain text. Compare the empty statistic object above, which is accepted.
    for (const QByteArray &reply : {QByteArray(R"([{"mpid":1}])"), QByteArray(R"({"mpid":1,"statistic":{}})"),
                                    QByteArray("[1]"), QByteArray("not json")}) {
        HttpStub stub(reply);
        xp::SetPortalHttpPort(stub.port());
        EXPECT_ANY_THROW(LoadHighIndicators(QStringLiteral("a"), true)) << reply.toStdString();
        EXPECT_ANY_THROW(LoadMiddleIndicators(QStringLiteral("a"), true)) << reply.toStdString();
    }
    xp::SetPortalHttpPort(xp::testing::closedLocalPort());
    EXPECT_NO_THROW(LoadHighIndicators(QStringLiteral("a"), true));
    EXPECT_NO_THROW(LoadMiddleIndicators(QStringLiteral("a"), true));
    // Both tables can still be queried after the failed transport and hold no rows.
    EXPECT_EQ(rowsOf(QStringLiteral("tmp_indicators_high"), QLatin1String(HighColumns)), QStringLiteral("<none>"));
    EXPECT_EQ(rowsOf(QStringLiteral("tmp_indicators_middle"), QLatin1String(MiddleColumns)), QStringLiteral("<none>"));
}

TEST_F(PortalWebApi, ADataServiceOnAnotherHostGetsNoPassword)
{
    HttpStub stub(R"({"token":"abc"})");
    xp::SetPortalHttpPort(stub.port());
    // The module aimed at another host, not connected: the address alone decides.
    dm().qdmConnection()->Close();
    dm().qdmConnection()->SetRemoteHost(QStringLiteral("db.example"));
    EXPECT_FALSE(PortalHostIsLocal());
    const QString refusal = PortalHostRefusalText();
    EXPECT_TRUE(refusal.contains(QStringLiteral("db.example")) && refusal.contains(QStringLiteral("хост сервиса данных")))
        << refusal.toStdString();
    // The log may hold the same line from earlier, so the test compares the count before and
    // after.
    const int before = xp::testing::logOccurrences(QStringLiteral("data"), refusal);
    QString token;
    EXPECT_FALSE(RequestIndicatorsToken(token));
    // The stub is listening on the configured port, so an empty list means that nothing was sent
    // at all.
    EXPECT_TRUE(stub.Requests.isEmpty());
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("data"), refusal), before + 1);
    // Loopback counts as local by name, by IPv4 and by IPv6 address, and letter case does not
    // matter.
    for (const char *host : {"localhost", "127.0.0.1", "::1", "LOCALHOST"}) {
        dm().qdmConnection()->SetRemoteHost(QString::fromLatin1(host));
        EXPECT_TRUE(PortalHostIsLocal()) << host;
    }
}

} // namespace
} // namespace xp::ds::testing
