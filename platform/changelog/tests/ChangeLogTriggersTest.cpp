/*
 * Checks the generated trigger texts as plain strings, without a database. Whole function texts
 * are compared with stored golden files, other texts are searched for exact fragments, and the
 * name filter runs over a table of fit and unfit names. The tests share only the golden reader and
 * a constant field list, so they can run in any order.
 */
#include "ChangeLogTriggers.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The file is opened without QIODevice::Text, so its line ends reach the comparison unchanged. A
// file that does not open gives a text holding its name, which then shows up in the failed
// comparison.
QString golden(const QString &Name)
{
    QFile f(QStringLiteral(QOVA_CHANGELOG_DATA "/") + Name);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing ") + Name + u'>';
    return QString::fromUtf8(f.readAll());
}

const QStringList Fields{QStringLiteral("name"), QStringLiteral("seats")};

TEST(ChangeLogTriggers, TheThreeFunctionTextsEqualTheGoldenTextsByteForByte)
{
    using namespace xp::changelog;
    EXPECT_EQ(InsertFunctionText(QStringLiteral("zz_log_rooms"), QStringLiteral("id"), Fields), golden(QStringLiteral("zz_log_rooms_insert.sql")));
    EXPECT_EQ(UpdateFunctionText(QStringLiteral("zz_log_rooms"), QStringLiteral("id"), Fields), golden(QStringLiteral("zz_log_rooms_update.sql")));
    EXPECT_EQ(DeleteFunctionText(QStringLiteral("zz_log_rooms"), QStringLiteral("id")), golden(QStringLiteral("zz_log_rooms_delete.sql")));
}

TEST(ChangeLogTriggers, NoLoggedFieldLeavesABareNullValueListAndNoBlocks)
{
    const QString text = xp::changelog::InsertFunctionText(QStringLiteral("t"), QStringLiteral("id"), {});
    // Without fields the value list is NULL alone; the exact spaces and line ends are part of the
    // check.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n NULL), 200), u.MacAddress \r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("END IF; \r\n  \r\nRETURN NEW; ")));
    EXPECT_FALSE(text.contains(QStringLiteral("xp_log_fields")));
}

TEST(ChangeLogTriggers, OnlyPlainNamesAreFit)
{
    struct Case {
        const char *name;
        bool fit;
    };
    const Case cases[] = {
        {"rooms", true},     {"Rooms_Old2", true}, {"_x", true},          {"Rooms Old", false}, {"rooms;", false},
        {"a$BODY$b", false}, {"ro\"oms", false},   {"ro'oms", false},     {"ro\\oms", false},  {"1id", false},
        {"", false},         {"комнаты", false},   {"id);drop", false},
    };
    QStringList fields;
    QStringList expected;
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(xp::changelog::IsPlainName(name), c.fit) << c.name;
        fields << name;
        if (c.fit)
            expected << name;
    }
    // The earlier entry shows that PlainNames appends and does not clear. Of the 13 names 3 are
    // fit, so Refused ends with 1 + 13 - 3 = 11 entries, and index 1 holds the first name refused
    // here.
    QStringList refused{QStringLiteral("earlier")};
    EXPECT_EQ(xp::changelog::PlainNames(fields, refused), expected);
    EXPECT_EQ(refused.size(), 1 + fields.size() - expected.size());
    EXPECT_EQ(refused.value(1), QStringLiteral("Rooms Old"));
}

TEST(ChangeLogTriggers, TheDropTextCoversBothNamings)
{
    const QString text = xp::changelog::DropTriggersText(QStringLiteral("rooms"));
    for (const char *name : {"rooms_insert_log", "rooms_update_log", "rooms_delete_log", "xp_rooms_insert_log", "xp_rooms_update_log",
                             "xp_rooms_delete_log"})
        EXPECT_TRUE(text.contains(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\" ON \"rooms\";").arg(QString::fromUtf8(name)))) << name;
    // A double quote in the name stays inside its identifier.
    const QString odd = xp::changelog::DropTriggersText(QStringLiteral("a\"; DROP TABLE people; --"));
    // The quote must be doubled in both places, the trigger name and the table name; otherwise the
    // identifier would end there and the rest would run as SQL.
    EXPECT_TRUE(odd.startsWith(QStringLiteral(" DROP TRIGGER IF EXISTS \"a\"\"; DROP TABLE people; --_insert_log\" ON "
                                              "\"a\"\"; DROP TABLE people; --\";  DROP TRIGGER")))
        << odd.toStdString();
}

} // namespace
