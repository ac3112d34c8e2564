/*
 * Checks the helpers behind the access rights editor without a database or a window. Values go in,
 * and the returned text, order, rank or colour is compared with literals. The statements are
 * examined as text only and are not executed here.
 */
#include "RoleAccessStatements.h"

#include <gtest/gtest.h>

using namespace xp::rights;

TEST(RoleAccessStatements, IdTextIsBuiltFromNumbers)
{
    EXPECT_EQ(idText({7, 12, 3}), QStringLiteral("7,12,3"));
    // QString comparison treats null and empty alike, so either passes for an empty list.
    EXPECT_EQ(idText({}), QString());
}

TEST(RoleAccessStatements, SearchOrderFollowsFourTiers)
{
    struct Case
    {
        QStringList names;
        QString search;
        // Positions in names, in the order they should be shown.
        QList<int> expected;
    };
    // In the first case the text is trimmed and case is ignored. "Журнал Б" (2) still precedes
    // "журнал А" (4), because a capital letter sorts before a small one by plain name.
    const QList<Case> cases{
        // prefix (by plain name), word start, anywhere, the rest by lower case
        {{"Бюджет", "Отчёт журнал", "Журнал Б", "Кожура", "журнал А", "аист"}, " Жур ", {2, 4, 1, 3, 5, 0}},
        // ties keep their order
        {{"х ab", "у ab", "abc"}, "ab", {2, 0, 1}},
        // the earlier word or occurrence first
        {{"ккк ab", "к ab", "xxab", "xab"}, "ab", {1, 0, 3, 2}},
        // an empty text keeps the loaded order
        {{"в", "а", "б"}, "  ", {0, 1, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(searchOrder(c.names, c.search), c.expected) << c.search.toStdString();
}

TEST(RoleAccessStatements, LevelRanksAndColours)
{
    EXPECT_EQ(levelRank(LevelNone), 1);
    EXPECT_EQ(levelRank(LevelRead), 2);
    EXPECT_EQ(levelRank(LevelFull), 3);
    // Mixed ranks below LevelNone, and its colour is -1, outside the 24-bit values of the others.
    EXPECT_EQ(levelRank(LevelMixed), 0);
    EXPECT_EQ(levelColour(LevelFull), 0x008000);
    EXPECT_EQ(levelColour(LevelRead), 0xFF0000);
    EXPECT_EQ(levelColour(LevelNone), 0x0000FF);
    EXPECT_EQ(levelColour(LevelMixed), -1);
}

TEST(RoleAccessStatements, NameCutAtThirtySevenCharacters)
{
    const QString longName = QString(40, u'ж');
    // The limit counts the kept characters only: 40 become 37 plus three dots.
    EXPECT_EQ(cutName(longName, 37), QString(37, u'ж') + QStringLiteral("..."));
    EXPECT_EQ(cutName(QStringLiteral("Кафедра"), 37), QStringLiteral("Кафедра"));
}

TEST(RoleAccessStatements, ObjectStatementsKeyTheRightColumn)
{
    // For General the id 40 is the Rasdel itself. The other kinds have a fixed Rasdel, and the id
    // goes to Report_id (8), the fourth value (3) or, with the last argument true, Org_id (4).
    const QStringList general = objectStatements(ObjectKind::General, 40, 5, LevelRead, false);
    ASSERT_EQ(general.size(), 3);
    EXPECT_TRUE(general[0].contains(QStringLiteral("SELECT 40, 'Чтение', NULL, 0, 5")));
    EXPECT_TRUE(general[1].startsWith(QStringLiteral("UPDATE xp_Access_tmp SET Value = 'Чтение' WHERE role_id = 5 AND Rasdel = 40")));
    EXPECT_TRUE(general[2].startsWith(QStringLiteral("DELETE FROM xp_Access_tmp WHERE role_id IS NULL AND Rasdel = 40")));
    EXPECT_TRUE(objectStatements(ObjectKind::Report, 8, 5, LevelFull, false)[0].contains(QStringLiteral("SELECT 21, 'Полный', 8, 0, 5")));
    EXPECT_TRUE(objectStatements(ObjectKind::SchoolYear, 3, 5, LevelFull, false)[0].contains(QStringLiteral("SELECT 337, 'Полный', NULL, 3, 5")));
    const QString org = objectStatements(ObjectKind::Organisation, 4, 5, LevelFull, true)[0];
    EXPECT_TRUE(org.contains(QStringLiteral("(Rasdel, Value, Report_id, Org_id, role_id) SELECT 207, 'Полный', NULL, 4, 5")));
}
