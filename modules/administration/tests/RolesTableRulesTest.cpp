// The rules of the roles' table, registered by the module's entry point,
// against the in-process data service and PostgreSQL.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

// Runs the delete, copy and registration rules of the tables permission_groups and qdm_datasets.
// The tests insert rows with SQL, ask the rules object of the table for a verdict, then compare
// the message boxes and what the database holds. Simple refusals go through the fixture's case
// tables; copying is driven by hand, because it asks a question first. Answers to boxes are queued
// before the call that opens them.
void registerAdministrationModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using RolesRules = ModuleRulesTest<&registerAdministrationModule>;
using xp::testing::ModalDriver;

TEST_F(RolesRules, ARoleWithMembersIsKept)
{
    // A case reads as table, insert that returns the key, statement that puts the row in use, and
    // the expected refusal. The %1 of the third part stands for the key returned by the second.
    const UsageCase cases[] = {
        {"permission_groups", "insert into permission_groups(name) values ('Кураторы') returning pmid",
         "insert into permission2mid values (%1, 1)", "Нельзя удалить роль Кураторы, поскольку к ней привязаны пользователи."},
    };
    checkUsageCases(cases);
}

TEST_F(RolesRules, ProtectedRoleInLowerCaseIsNeitherDeletedNorCopied)
{
    // The name is stored in lower case to prove that the protection ignores case. The refusal to
    // delete repeats the stored spelling, while the refusal to copy shows its own spelling with a
    // capital letter.
    const int role = key(QStringLiteral("insert into permission_groups(name) values ('администратор безопасности информации') "
                                        "returning pmid"));
    ModalDriver boxes;
    // The queue must follow the order of the boxes: Ok closes the refusal to delete, then Yes
    // answers the copy question and Ok closes the refusal to copy.
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("permission_groups"))->CanDelete(role));
    boxes.press(Yes);
    boxes.press(Ok);
    EXPECT_EQ(rules(QStringLiteral("permission_groups"))->CopyRecord(role, false), 0);
    EXPECT_EQ(texts(boxes), (QStringList{QStringLiteral("Роль «администратор безопасности информации» запрещена к удалению."),
                                         QStringLiteral("Создать точную копию записи?"),
                                         QStringLiteral("Роль «Администратор безопасности информации» запрещена к копированию.")}));
    // Two such roles are in the database beforehand, so with the inserted one the count is 3. A
    // copy made in spite of the refusal would give 4.
    EXPECT_EQ(count(QStringLiteral("select count(*) from permission_groups where lower(name) like 'администратор%'")), 3);
}

TEST_F(RolesRules, AdministratorRolesAreNotCopied)
{
    // Neither name is a protected one, so the refusals below can come only from the flags
    // is_sec_admin and is_admin.
    const int sec = key(QStringLiteral("insert into permission_groups(name, is_sec_admin) values ('СБ', 1) returning pmid"));
    const int adm = key(QStringLiteral("insert into permission_groups(name, is_admin) values ('Админы', 1) returning pmid"));
    ModalDriver boxes;
    boxes.press(Yes);
    boxes.press(Ok);
    boxes.press(Yes);
    boxes.press(Ok);
    EXPECT_EQ(rules(QStringLiteral("permission_groups"))->CopyRecord(sec, false), 0);
    EXPECT_EQ(rules(QStringLiteral("permission_groups"))->CopyRecord(adm, false), 0);
    const QStringList shown = texts(boxes);
    // Stops the test before at() is called with an index that does not exist. Texts 0 and 2 are
    // the copy questions, 1 and 3 the refusals.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(1), QStringLiteral("Роли администраторов безопасности запрещены к копированию!"));
    EXPECT_EQ(shown.at(3), QStringLiteral("Роли администраторов запрещены к копированию!"));
}

TEST_F(RolesRules, RoleCopyGetsAUniqueNameAndEveryRightOfTheSource)
{
    const int role = key(QStringLiteral("insert into permission_groups(name) values ('Преподаватели') returning pmid"));
    // One right has null report_id and syid and the other has both filled, so the copy is checked
    // for nulls as well as values.
    sql(QStringLiteral("insert into xp_access(role, rasdel, value, report_id, syid) values (%1, 11, 'Полный', null, null),"
                       " (%1, 12, 'Чтение', 4, 2)")
            .arg(role));
    ModalDriver boxes;
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("permission_groups"))->CopyRecord(role, false);
    // A refused copy returns 0, as in the tests above; a real one returns the key of the new row,
    // which is higher than the source's.
    ASSERT_GT(copy, role);
    EXPECT_EQ(scalar(QStringLiteral("select name from permission_groups where pmid = %1").arg(copy)),
              QStringLiteral("Преподаватели_копия"));
    // concat_ws skips nulls, so the first right reads 11:Полный and the second 12:Чтение:4:2.
    // Ordering by rasdel keeps the joined text stable.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', rasdel, value, report_id, syid), ',' order by rasdel) "
                                    "from xp_access where role = %1")
                         .arg(copy)),
              QStringLiteral("11:Полный,12:Чтение:4:2"));
}

// A described table stays while the log holds rows of it or the table
// exists; a free one goes with its fields.
TEST_F(RolesRules, ADescribedTableStaysWhileLoggedOrPresent)
{
    // The first case is held by a log row with the same table name. The second is inserted as
    // rooms_copy and then renamed to rooms, a table that exists, so it is the presence check that
    // refuses.
    const UsageCase cases[] = {
        {"qdm_datasets", "insert into qdm_datasets(dsname, dstype) values ('gone_table', 't') returning dataset_id",
         "insert into xp_log(tablename) values ('gone_table')",
         "Нельзя удалить таблицу gone_table. Имеются данные в журнале событий."},
        {"qdm_datasets", "insert into qdm_datasets(dsname, dstype) values ('rooms_copy', 't') returning dataset_id",
         "update qdm_datasets set dsname = 'rooms' where dataset_id = %1",
         "Нельзя удалить таблицу. Таблица присутствует в базе данных."},
    };
    checkUsageCases(cases);
    // The name x has neither a log row nor a table, so deletion goes ahead; the last query counts
    // the field rows still tied to the deleted key.
    const DeleteStatementCase deletes[] = {
        {"qdm_datasets", "insert into qdm_datasets(dsname) values ('x') returning dataset_id",
         "insert into qdm_fields(dataset_id, fname) values (%1, 'f')", "select count(*) from qdm_fields where dataset_id = %1"},
    };
    checkDeleteStatementCases(deletes);
}

TEST(RolesRulesRegistry, TheRolesHaveTheirKeyAndTitle)
{
    // This is a plain TEST without the fixture's set-up, so it has to see to the registration
    // itself before looking at the entries.
    RolesRules::RegisterOnce();
    const RegistryEntry entries[] = {{"permission_groups", "pmid", "name"}, {"qdm_datasets", "dataset_id", "dsname"}};
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
