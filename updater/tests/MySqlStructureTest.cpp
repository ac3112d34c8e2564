// The MySQL dialect of the structure document: its readers and the pieces
// of text its export derives, on fixture documents and SHOW CREATE TABLE
// texts; MySqlExportServerTest.cpp runs the export itself on a MariaDB server.
#include "mysql_structure.h"
#include "pg_structure_export.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString mysqlData(const char *name)
{
    QFile f(QStringLiteral(QOVA_UPDATER_TEST_DATA "/mysql/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList textsOf(const TObjectStrings &List)
{
    QStringList out;
    for (const auto &item : List.Items)
        out << item.Text;
    return out;
}

TEST(MySqlStructure, ConstraintActionsAndOnUpdateFromTheCreateText)
{
    const QString create = mysqlData("create_orders.txt");
    ASSERT_FALSE(create.isEmpty());
    struct Case
    {
        const char *constraint;
        qint32 flags;
    };
    for (const Case &c : {Case{"orders_client_fk", 9}, Case{"orders_kind_fk", 48}, Case{"orders_plain_fk", 0}, Case{"absent_fk", 0}})
        EXPECT_EQ(ConstraintActionsOfCreateText(create, QString::fromLatin1(c.constraint)), c.flags) << c.constraint;
    EXPECT_EQ(ColumnOnUpdateOfCreateText(create, QStringLiteral("changed")), QStringLiteral("ON UPDATE CURRENT_TIMESTAMP"));
    EXPECT_EQ(ColumnOnUpdateOfCreateText(create, QStringLiteral("note")), QString());
    EXPECT_EQ(ColumnOnUpdateOfCreateText(create, QStringLiteral("absent")), QString());
    EXPECT_EQ(ColumnOnUpdateOfCreateText(QStringLiteral("  \"t\" timestamp on update now(),\n"), QStringLiteral("t")),
              QStringLiteral("on update now()"));
    EXPECT_EQ(MySqlCharacterSet(QStringLiteral("utf8_general_ci")), QStringLiteral("utf8"));
    EXPECT_EQ(MySqlName(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST(MySqlStructure, ViewTextAndProcedureParameters)
{
    EXPECT_EQ(MySqlViewText(QStringLiteral("v"), QStringLiteral("select \"shop\".\"t\".\"a\" AS \"a\" from \"shop\".\"t\" where (1 = 1) order by 1"),
                            QStringLiteral("shop")),
              QStringLiteral("CREATE ALGORITHM=UNDEFINED SQL SECURITY INVOKER VIEW v AS\r\nselect \"t\".\"a\" AS \"a\"\r\nfrom\r\n\"t\"\r\nwhere\r\n"
                             "(1 = 1)\r\norder by\r\n1"));
    EXPECT_EQ(MySqlProcedureParams(QStringLiteral("IN a INT,\r\n  OUT b\nVARCHAR(10)")), QStringLiteral("\r\nIN a INT,\r\nOUT bVARCHAR(10)"));
    EXPECT_EQ(MySqlProcedureParams(QString()), QString());
}

TEST(MySqlStructure, ReadersOfTheDocument)
{
    const QDomDocument d = LoadXmlFromString(mysqlData("structure.xml"));
    const auto all = GetObjectLinesMySql(d, 2, QStringLiteral("p_fill"), QStringLiteral("all"));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->Items.size(), 9u);
    EXPECT_EQ(all->Items.at(5).Text, QStringLiteral("00005INSERT INTO log VALUES (*);"));
    const auto noJournal = GetObjectLinesMySql(d, 2, QStringLiteral("p_fill"), QStringLiteral("no journal"));
    ASSERT_TRUE(noJournal);
    EXPECT_EQ(textsOf(*noJournal), QStringList({QStringLiteral("00000CREATE PROCEDURE \"p_fill\"("), QStringLiteral("00001IN a INT"),
                                                QStringLiteral("00002)"), QStringLiteral("00003BEGIN"), QStringLiteral("00007SELECT a;"),
                                                QStringLiteral("00008END")}));
    ASSERT_TRUE(noJournal->Items.front().Object);
    EXPECT_EQ(textsOf(*static_cast<TObjectStrings *>(noJournal->Items.front().Object.get())), QStringList{QStringLiteral("p_fill")});
    EXPECT_EQ(textsOf(*GetObjectLinesMySql(d, 1, QStringLiteral("v_orders"), QString())).at(1), QStringLiteral("00001SELECT *"));
    EXPECT_FALSE(GetObjectLinesMySql(d, 2, QStringLiteral("p_empty"), QString()));
    EXPECT_FALSE(GetObjectLinesMySql(d, 0, QStringLiteral("orders"), QString()));
    EXPECT_FALSE(GetObjectLinesMySql(d, 3, QStringLiteral("absent"), QString()));

    EXPECT_EQ(textsOf(*ListObjectNamesMySql(d, 0)), QStringList({QStringLiteral("clients"), QStringLiteral("orders")}));
    EXPECT_EQ(textsOf(*ListObjectNamesMySql(d, 2)), QStringList({QStringLiteral("p_empty"), QStringLiteral("p_fill")}));
    EXPECT_EQ(textsOf(*ListObjectNamesMySql(d, 4)),
              QStringList({QStringLiteral("clients_ai"), QStringLiteral("orders_ai"), QStringLiteral("orders_bu")}));
    EXPECT_TRUE(ListObjectNamesMySql(d, 5)->Items.empty());
    const auto triggers = ListTriggersMySql(d);
    EXPECT_EQ(textsOf(*triggers), QStringList({QStringLiteral("clients_AFTER_INSERT"), QStringLiteral("orders_AFTER_INSERT"),
                                               QStringLiteral("orders_BEFORE_UPDATE")}));
    EXPECT_EQ(textsOf(*static_cast<TObjectStrings *>(triggers->Items.at(2).Object.get())), QStringList{QStringLiteral("orders_bu")});
}

TEST(MySqlStructure, BlankBodies)
{
    const auto list = [](const QStringList &lines) {
        auto l = std::make_unique<TObjectStrings>();
        for (const QString &s : lines)
            l->Add(QStringLiteral("00000") + s);
        return l;
    };
    struct Case
    {
        QStringList lines;
        bool blank;
    };
    const QList<Case> cases = {
        {{QStringLiteral("CREATE PROCEDURE p()"), QStringLiteral("begin"), QStringLiteral("  "), QStringLiteral("End")}, true},
        {{QStringLiteral("BEGIN"), QStringLiteral("SELECT 1;"), QStringLiteral("END")}, false},
        {{QStringLiteral("SELECT 1;")}, true},
        {{}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsBlankBody(*list(c.lines), 6), c.blank) << c.lines.join(u'|').toStdString();
}

} // namespace
