#include "PgTestDatabase.h"

#include <gtest/gtest.h>

using xp::testing::PgTestDatabase;

namespace {

class Functions : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { db = new PgTestDatabase; }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    static PgTestDatabase *db;
};
PgTestDatabase *Functions::db = nullptr;

TEST_F(Functions, FormatFioFullNameAndInitials)
{
    const struct
    {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"select xp_format_fio('Иванов', 'Иван', 'Иванович', 0)", "Иванов Иван Иванович"},
        {"select xp_format_fio('Иванов', 'Иван', 'Иванович', 1)", "Иванов И.И."},
        {"select xp_format_fio(' Петров ', 'Пётр', null, 1)", "Петров П."},
        {"select xp_format_fio('Сидоров', '', '', 0)", "Сидоров"},
        {"select xp_format_fio(null, 'Анна', 'Сергеевна', 0)", "Анна Сергеевна"},
        {"select xp_format_fio(p.lastname, p.firstname, p.patronymic, 1) from (select 'Ким'::varchar(255) lastname, "
         "'Юрий'::varchar(255) firstname, 'Ли'::varchar(255) patronymic) p",
         "Ким Ю.Л."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(db->scalar(QString::fromUtf8(c.sql)).toStdString(), c.expected) << c.sql;
    EXPECT_NE(db->errorOf(QStringLiteral("select xp_format_fio('a', 'b', 'c', 99)")), QString());
}

} // namespace
