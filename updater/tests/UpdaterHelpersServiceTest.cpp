// The updater's SQL helpers against the data service and PostgreSQL: texts
// written as literals come back as they were; the openers and their failures.
#include "PgTestDatabase.h"
#include "TestDataService.h"
#include "FixtureLogin.h"
#include "UtilsUnit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using xp::testing::PgTestDatabase;
using xp::testing::TestDataService;

class UpdaterHelpersService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestDataService::available()) << "a DATASERVICE test: the ctest fixture runs the service";
        m_db = std::make_unique<PgTestDatabase>();
    }
    std::unique_ptr<TqdmConnection> open(qint32 timeOut = 0)
    {
        const TestDataService service;
        std::unique_ptr<TqdmConnection> c =
            OpenConnection(service.host(), service.port(), m_db->name(), QStringLiteral("test"), timeOut);
        EXPECT_TRUE(xp::testing::logInAsFixture(*c));
        return c;
    }
    std::unique_ptr<PgTestDatabase> m_db;
};

// Random texts of the characters the literal writer escapes, Cyrillic and
// plain letters; never NUL.
QString randomText(QRandomGenerator &random)
{
    static const QString alphabet = QString::fromUtf16(u"'\"\\\t\r\n\x1A\b aZ09Жжё€%_{}$");
    QString text;
    const int length = int(random.bounded(40));
    for (int i = 0; i < length; ++i)
        text += alphabet.at(random.bounded(int(alphabet.size())));
    return text;
}

TEST_F(UpdaterHelpersService, TextsComeBackFromTheirLiterals)
{
    auto connection = open();
    QRandomGenerator random(188);
    for (int round = 0; round < 200; ++round) {
        const QString text = randomText(random);
        auto query = OpenQuery(connection.get(), QStringLiteral("select ") + SqlStringLiteral(text));
        ASSERT_FALSE(query->IsEmpty());
        EXPECT_EQ(query->Fields()[0]->AsString(), text) << SqlStringLiteral(text).toStdString();
    }
}

TEST_F(UpdaterHelpersService, AQuotedNameIsOneIdentifier)
{
    auto connection = open();
    const QString name = QStringLiteral("a\"b; x");
    auto query = OpenQuery(connection.get(), QStringLiteral("select 7 as ") + QuoteSqlName(name));
    ASSERT_EQ(query->Fields().Count(), 1);
    EXPECT_EQ(query->Fields()[0]->FieldName(), name);
}

TEST_F(UpdaterHelpersService, TheConnectionIsTheUpdatersWithItsTimeOut)
{
    auto connection = open(0);
    EXPECT_TRUE(connection->Connected());
    EXPECT_EQ(connection->TimeOut(), 60);
    EXPECT_EQ(connection->ClientRunMode, rmClientUpdater);
    EXPECT_EQ(connection->ConnectionTag, QStringLiteral("UPDATER"));
    EXPECT_EQ(open(45)->TimeOut(), 45);

    auto table = OpenTable(connection.get(), QStringLiteral("xp_version"), QStringLiteral("id"));
    EXPECT_TRUE(table->Active());
}

TEST_F(UpdaterHelpersService, FailuresAreWrappedWithTheirStep)
{
    auto connection = open();
    try {
        OpenQuery(connection.get(), QStringLiteral("select * from no_such_table_here"));
        FAIL() << "no exception";
    } catch (const TqdmException &e) {
        EXPECT_EQ(e.Context, QStringLiteral("[OpenQuery]"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_table_here"))) << e.message().toStdString();
        EXPECT_EQ(e.TrailCount, 1);
    }
    try {
        OpenTable(connection.get(), QStringLiteral("no_such_table_here"), QStringLiteral("id"));
        FAIL() << "no exception";
    } catch (const TqdmException &e) {
        EXPECT_EQ(e.Context, QStringLiteral("[OpenTable]"));
    }

    // Nothing listens on port 1.
    const QString db = m_db->name();
    try {
        OpenConnection(QStringLiteral("127.0.0.1"), 1, db, QStringLiteral("Эталон"), 5);
        FAIL() << "no exception";
    } catch (const TqdmException &e) {
        EXPECT_EQ(e.Context, QStringLiteral("OpenConnection(Эталон - 127.0.0.1:1, %1)").arg(db));
        EXPECT_FALSE(e.message().isEmpty());
    }
    try {
        SetupConnection(QStringLiteral("127.0.0.1"), 1, db, QStringLiteral("Эталон"), 5);
        FAIL() << "no exception";
    } catch (const TqdmException &) {
        FAIL() << "a plain exception expected";
    } catch (const Exception &e) {
        const QString head = QStringLiteral("[SetupConnection] 127.0.0.1:1/") + db + QStringLiteral(" Ошибка: ");
        EXPECT_TRUE(e.message().startsWith(head)) << e.message().toStdString();
        EXPECT_GT(e.message().size(), head.size());
    }
}

} // namespace
