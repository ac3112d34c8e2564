// The theme tree's statements run against real temporary tables of the
// connection: the roll-ups of deeper themes come before their ancestors'.
#include "ModuleTest.h"

#include "CurriculumModuleUtils.h"
#include "QStringPrintTo.h"
#include "xpDataModuleUnit.h"

namespace {

// Adds nothing to ModuleTest; it gives the test below its own suite name and access to dm().
class ThemeTreeSql : public xp::testing::ModuleTest
{
};

TEST_F(ThemeTreeSql, TheRollUpsSumTheHoursOfEveryLevel)
{
    // Dropping both tables first lets the script run again on a connection that still holds them.
    // The three rows are the leaf themes' own hours, each with a curriculum detail id.
    dm().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_themes; drop table if exists tmp_hours; "
        "create temporary table tmp_themes (mode integer, cid integer, tlid integer, id integer, oid integer, "
        "top integer, title text, level integer, sortnum integer); "
        "create temporary table tmp_hours (mode integer, cid integer, tlid integer, oid integer, "
        "id_curriculum_course_details integer, total numeric, hours_1 numeric); "
        "insert into tmp_hours values (0, 5, 3, 11, 501, 4, 2), (0, 5, 3, 12, 502, 6, 1), (0, 5, 3, 20, 503, 5, 5)"));
    // Section 10 > sub-section 13 > themes 11 and 12; theme 20 alone.
    TThemeTree root(-3, QStringLiteral("1 семестр"));
    // Paths run from the leaf up to the root section, and the node returned is the leaf, which
    // takes the detail id. The quotes in the section title check that text is escaped in the
    // generated SQL.
    root.AddPath({{QStringLiteral("Тема 1"), 11}, {QStringLiteral("Подраздел"), 13}, {QStringLiteral("Раздел 'А'"), 10}})
        ->Id = 501;
    root.AddPath({{QStringLiteral("Тема 2"), 12}, {QStringLiteral("Подраздел"), 13}, {QStringLiteral("Раздел 'А'"), 10}})
        ->Id = 502;
    root.AddPath({{QStringLiteral("Тема 3"), 20}})->Id = 503;
    qint32 counter = 0;
    // Numbering runs parent first and must precede WriteSQL, which writes the numbers as sortnum:
    // 10, 13, 11, 12, 20 become 1 to 5.
    root.Number(counter);
    QStringList sql;
    root.WriteSQL(0, 5, 3, QStringLiteral(", sum(h.hours_1) as hours_1"), sql);
    dm().ExecuteSQL(sql.join(QString()));
    auto value = [this](const QString &q) {
        QString text;
        dm().GetStringFromSQL(text, q);
        return text;
    };
    EXPECT_EQ(value(QStringLiteral("select string_agg(oid || ':' || top || ':' || title || ':' || level || ':' || sortnum, ' ' "
                                   "order by sortnum) from tmp_themes")),
              QStringLiteral("10:-3:Раздел 'А':1:1 13:10:Подраздел:2:2 11:13:Тема 1:3:3 12:13:Тема 2:3:4 20:-3:Тема 3:1:5"));
    // Theme 13 sums its leaves, 4 + 6 = 10 and 2 + 1 = 3; section 10 repeats that through 13.
    // Theme 20 has no children, so no roll-up row appears for it.
    EXPECT_EQ(value(QStringLiteral("select string_agg(oid || '=' || total || '/' || hours_1, ' ' order by oid) from tmp_hours "
                                   "where id_curriculum_course_details is null")),
              QStringLiteral("10=10/3 13=10/3"));

    // Practice mode: no roll-up text, no roll-ups.
    QStringList practice;
    root.WriteSQL(1, 5, 3, QString(), practice);
    // One insert per node: 10, 13, 11, 12 and 20.
    EXPECT_EQ(practice.size(), 5);
    for (const QString &s : practice)
        EXPECT_TRUE(s.startsWith(QStringLiteral("insert into tmp_themes"))) << s.toStdString();
}

} // namespace
