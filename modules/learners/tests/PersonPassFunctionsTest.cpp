// The database functions of the quick entry: the next pass number and the
// namesake search.
#include "ModuleTest.h"

#include "QStringPrintTo.h"

namespace {

class PersonPassFunctions : public xp::testing::ModuleTest
{
};

// The number is compared as a number and not as text: as text ' 98 ' or 'П-5000' could outrank
// '1000'. Padding is tolerated, while a prefixed or null number plays no part.
TEST_F(PersonPassFunctions, TheNextPassNumberFollowsTheLargestNumericOne)
{
    // Asked before the insert, so this fixes the starting value when no file has a number yet.
    EXPECT_EQ(scalar(QStringLiteral("select xp_fget_new_certificate_number()")), QStringLiteral("1"));
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "insert into people (mid, lastname) values (8701, 'А'), (8702, 'Б'), (8703, 'В'), (8704, 'Г');"
                                 "insert into xp_personal_file (mid, certificatenumber) values (8701, ' 98 '), (8702, '1000'),"
                                 " (8703, 'П-5000'), (8704, null);"))
                    .isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select xp_fget_new_certificate_number()")), QStringLiteral("1001"));
}

TEST_F(PersonPassFunctions, ANamesakeIsFoundByTheThreeNames)
{
    // 8712 and 8713 share all three names; what tells them apart is that 8713 also has a row in
    // teachers. 8711 has a null patronymic.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "insert into people (mid, lastname, firstname, patronymic) values"
                                 " (8711, 'Д''Артаньян', 'Шарль', null), (8712, 'Орлов', 'Ян', 'Ильич'), (8713, 'Орлов', 'Ян', 'Ильич');"
                                 "insert into teachers (mid, cid) values (8713, -1);"))
                    .isEmpty());
    // The fourth argument picks between the two namesakes: 0 finds 8712, 1 finds 8713 from
    // teachers. Case and outer spaces do not matter. An empty patronymic matches the null one of
    // 8711 but not 'Ильич', so the third case yields null, turned into 'нет'.
    const struct {
        const char *sql, *result;
    } cases[] = {{"select find_people_by_name(' орлов', 'ЯН ', 'ильич', 0)", "8712"},
                 {"select find_people_by_name('Орлов', 'Ян', 'Ильич', 1)", "8713"},
                 {"select coalesce(find_people_by_name('Орлов', 'Ян', '', 0)::text, 'нет')", "нет"},
                 {"select find_people_by_name(E'Д\\'Артаньян', 'Шарль', '', 0)", "8711"}};
    for (const auto &c : cases)
        EXPECT_EQ(scalar(QString::fromUtf8(c.sql)), QString::fromUtf8(c.result)) << c.sql;
}

} // namespace
