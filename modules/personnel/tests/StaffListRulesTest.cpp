// The rules of the staff lists: deleting and copying a list with its units
// and posts.

#include "ModuleTest.h"

#include "QStringPrintTo.h"
#include "StaffTableEvents.h"
#include "xpDataModuleUnit.h"

namespace {

// Two lists: the approved one with two units and three posts (its number 98
// characters long), and one in preparation with a unit and a post of its own.
const char *const StaffListFixture =
    "INSERT INTO positions (pid, name, civil_or_military) VALUES (9101, 'Начальник отдела', 1), (9102, 'Инженер', 0);"
    "INSERT INTO staff (id, staffname, oldstaffname, ordername, datecreate, datestart, dateclose, status) VALUES "
    "(9901, repeat('Ш', 90) || ' № 12/2026', '11/2024', 'Приказ начальника института № 15', '2026-01-01', "
    "'2026-02-01', NULL, 3), (9902, '13/2027', NULL, NULL, NULL, NULL, NULL, 1);"
    "INSERT INTO staff_divisions (staffid, depid, sort) VALUES (9901, 268435457, 0), (9901, 268435458, 1), "
    "(9902, 268435459, 0);"
    "INSERT INTO staff_positions (staffid, depid, posid, quantity, code3, code3_1, code2, code, rankid, vus, comment, "
    "comment_code, sort) VALUES "
    "(9901, 268435457, 9101, 1, '24030', NULL, '01', '010', NULL, '021100', 'т. 30', '1', 0), "
    "(9901, 268435458, 9102, 3, NULL, NULL, '02', '050', NULL, NULL, NULL, NULL, 0), "
    "(9901, 268435458, 9101, 1, NULL, '24031', '02', '010', NULL, '021200', NULL, NULL, 1), "
    "(9902, 268435459, 9102, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0);"
    "SELECT setval('staff_id_seq', 9950);";

// The rules are called directly, with no list form open. The tests take the structure of a list as
// text before and after a call, so a change in any unit or post shows as a plain text difference.
class StaffListRules : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(StaffListFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The units and posts of a list, in order, without the list's key.
    QString structure(qint64 Staff)
    {
        // Both %1 marks receive the same list key, which is itself left out of the text so that a
        // copy can equal its original. concat_ws skips null columns: the post 9102 of list 9901
        // reads 268435458/9102/3/02/050/0. A list without units gives an empty part, since concat
        // treats null as empty text.
        return scalar(QStringLiteral("SELECT concat((SELECT string_agg(depid || '/' || sort, ',' ORDER BY sort) FROM "
                                     "staff_divisions WHERE staffid = %1), ' | ', (SELECT string_agg(concat_ws('/', depid, "
                                     "posid, quantity, code3, code3_1, code2, code, rankid, vus, comment, comment_code, sort), "
                                     "',' ORDER BY depid, sort) FROM staff_positions WHERE staffid = %1))")
                          .arg(Staff));
    }
    TxpTableEvents_staff m_rules{nullptr, QStringLiteral("staff"), QStringLiteral("id"), QStringLiteral("staffname"),
                                 QString()};
};

// The name arithmetic: the stored name has 90 letters and the 10 characters of the number part.
// With the 6 characters of the prefix that makes 106, so the last six, 2/2026, are cut and the
// copy's name ends in № 1.
TEST_F(StaffListRules, ACopyIsAListInPreparationWithTheSameUnitsAndPostsAndAPrefixedName)
{
    const QString before = structure(9901);
    const int copy = m_rules.CopyRecord(9901, true);
    // The fixture sets the key sequence to 9950, so a new list gets a key above the two stored
    // ones. A result of 0 or an old key stops the test here.
    ASSERT_GT(copy, 9902);
    // Nulls are printed as dashes because concat_ws would drop them and hide which column was
    // empty. The original has all but dateclose filled and status 3.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', status, coalesce(oldstaffname, '-'), coalesce(ordername, '-'), "
                                    "coalesce(datecreate::text, '-'), coalesce(datestart::text, '-'), "
                                    "coalesce(dateclose::text, '-')) FROM staff WHERE id = %1")
                         .arg(copy)),
              QStringLiteral("1|-|-|-|-|-"));
    // The prefix goes in front and the name is cut at 100 characters.
    EXPECT_EQ(scalar(QStringLiteral("SELECT staffname FROM staff WHERE id = %1").arg(copy)),
              QStringLiteral("Копия ") + QString(90, QChar(u'Ш')) + QStringLiteral(" № 1"));
    EXPECT_EQ(structure(copy), before);
    EXPECT_EQ(structure(9901), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', staffname, status) FROM staff WHERE id = 9902")),
              QStringLiteral("13/2027|1"));
}

TEST_F(StaffListRules, ADeletedListTakesOnlyItsOwnUnitsAndPostsWithIt)
{
    const QString other = structure(9902);
    // DeleteSQLBefore only returns SQL text. It has to run ahead of the DELETE on staff, because
    // stored units hold on to their list.
    ASSERT_TRUE(db().errorOf(m_rules.DeleteSQLBefore(9901) + QStringLiteral(" DELETE FROM staff WHERE id = 9901;")).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM staff_divisions WHERE staffid = 9901")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM staff_positions WHERE staffid = 9901")), QStringLiteral("0"));
    EXPECT_EQ(structure(9902), other);
    // Without the rules' statements the stored units keep the list from going.
    EXPECT_FALSE(db().errorOf(QStringLiteral("DELETE FROM staff WHERE id = 9902;")).isEmpty());
}

class StaffListDemo : public xp::testing::DemoModuleTest
{
};

TEST_F(StaffListDemo, TheDemoHasOneApprovedListOneInPreparationAndACancelledOne)
{
    // Booleans come out as t and f, so 3:t:f is the approved list, started and not closed.
    // string_agg covers the whole table, so an additional list would fail the comparison too.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', status, datestart IS NOT NULL, dateclose IS NOT NULL), ',' "
                                    "ORDER BY status) FROM staff")),
              QStringLiteral("1:f:f,3:t:f,5:t:t"));
    // The approved list's units follow the hierarchy: each unit after the unit above it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM staff_divisions sd JOIN staff s ON s.id = sd.staffid AND s.status = 3 "
                                    "JOIN vw_divisions d ON d.id = sd.depid JOIN staff_divisions up ON up.staffid = sd.staffid "
                                    "AND up.depid = d.owner_dep WHERE up.sort > sd.sort")),
              QStringLiteral("0"));
    // The approved list must hold both kinds of position, a post with more than one place, and at
    // least one post where rank, vus and code are filled together on the same row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', count(DISTINCT p.civil_or_military), bool_or(sp.quantity > 1), "
                                    "bool_or(sp.rankid IS NOT NULL AND sp.vus IS NOT NULL AND sp.code IS NOT NULL)) "
                                    "FROM staff_positions sp JOIN staff s ON s.id = sp.staffid AND s.status = 3 "
                                    "JOIN positions p ON p.pid = sp.posid")),
              QStringLiteral("2:t:t"));
}

} // namespace
