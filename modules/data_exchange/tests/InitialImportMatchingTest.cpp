// How the initial import matches the rows of its organisation structure and
// positions sheets to what is stored: a unit by its code and name, a
// position by its name and its civil or military mark.

#include "InitialImportTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Rows = initial_import_test::Rows;

// Adds nothing to the run fixture but a suite name of its own. No rows are seeded for the suite,
// so each test first inserts the units and positions it matches against.
class InitialImportMatching : public initial_import_test::RunFixture
{
};

// Two rows with the stored unit's code go in one after the other. The order of the cases matters:
// the first must leave the unit as inserted, and the second then changes it.
TEST_F(InitialImportMatching, AUnitIsUpdatedOnlyByARowOfItsCodeAndName)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO struct_divisions (sdid, divisionname, code, shortname, status, allow_plans) "
                                            "VALUES (8101, 'Отдел кадров', '0190', 'ОК', 0, false);"))
                    .isEmpty());
    const struct
    {
        const char *Name;
        QStringList Row;
        // The one row expected in struct_divisions afterwards, as id, code, name, short name and
        // the plans flag, which concat_ws writes as t or f.
        const char *Stored;
    } cases[] = {
        {"another name: the stored unit stays as it was",
         {QStringLiteral("0190"), QStringLiteral("Отдел связи"), QStringLiteral("ОС"), QString(), QStringLiteral("Да"),
          QStringLiteral("Да")},
         "8101|0190|Отдел кадров|ОК|f"},
        {"its own name: the unit takes the row's values",
         {QStringLiteral("0190"), QStringLiteral("Отдел кадров"), QStringLiteral("ОтдК"), QString(), QStringLiteral("Да"),
          QStringLiteral("Да")},
         "8101|0190|Отдел кадров|ОтдК|t"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        fill(1, {c.Row});
        run();
        EXPECT_TRUE(shown(QStringLiteral("ShowWarning")).isEmpty()) << shown(QStringLiteral("ShowWarning")).join(u'\n').toStdString();
        // With no WHERE, the query also proves that the row with another name added no unit of its
        // own. concat_ws skips nulls, so coalesce keeps a null flag from dropping out of the text.
        EXPECT_EQ(table(QStringLiteral("SELECT concat_ws('|', sdid, code, divisionname, shortname, coalesce(allow_plans, false)) "
                                       "FROM struct_divisions ORDER BY sdid")),
                  QStringList{QString::fromUtf8(c.Stored)});
    }
}

// The mark is part of a position's identity: ВС is stored as 1 and ГП as 0. A match by name alone
// would merge the two kinds.
TEST_F(InitialImportMatching, APositionOfOneNameIsKeptOnceAsCivilAndOnceAsMilitary)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO struct_divisions (sdid, divisionname, code, status) VALUES (8102, 'Строевой отдел', '0290', 0);"
                                 "INSERT INTO positions (name, shortname, civil_or_military, razdel) VALUES ('Инспектор', 'Инсп.', 0, 0);"))
                    .isEmpty());
    // Инспектор is stored as civil and comes here as military, so a second position is needed.
    // Дежурный is not stored at all and comes once with each mark.
    fill(4, {{QStringLiteral("Инспектор"), QStringLiteral("Инсп."), QStringLiteral("011"), QStringLiteral("ВС"),
              QStringLiteral("0290"), QString()},
             {QStringLiteral("Дежурный"), QStringLiteral("Деж."), QStringLiteral("012"), QStringLiteral("ГП"),
              QStringLiteral("0290"), QString()},
             {QStringLiteral("Дежурный"), QStringLiteral("Деж."), QStringLiteral("013"), QStringLiteral("ВС"),
              QStringLiteral("0290"), QString()}});
    run();
    EXPECT_TRUE(shown(QStringLiteral("ShowWarning")).isEmpty()) << shown(QStringLiteral("ShowWarning")).join(u'\n').toStdString();
    // One stored position and three new ones make four. The stored civil Инспектор must keep its
    // 0, not be turned into the military one.
    EXPECT_EQ(table(QStringLiteral("SELECT name || '|' || civil_or_military FROM positions ORDER BY name, civil_or_military")),
              (QStringList{QStringLiteral("Дежурный|0"), QStringLiteral("Дежурный|1"), QStringLiteral("Инспектор|0"),
                           QStringLiteral("Инспектор|1")}));
    // Each staff position of the sheet on the position of its own mark.
    EXPECT_EQ(table(QStringLiteral("SELECT dp.code3 || '|' || p.name || '|' || p.civil_or_military FROM division_personnel dp "
                                   "JOIN positions p ON p.pid = dp.positionid WHERE dp.sdid = 8102 ORDER BY dp.code3")),
              (QStringList{QStringLiteral("011|Инспектор|1"), QStringLiteral("012|Дежурный|0"), QStringLiteral("013|Дежурный|1")}));
}

} // namespace
