// The registered rules of the educational standards' tables against the
// in-process data service and PostgreSQL: the checks see real rows, the
// delete batches and copies run on the database, the boxes are real modal
// windows. The module's entry point registers them.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

// Checks the rules the module registers for its tables: names of copies, delete statements,
// dependent rows, refusals to delete, and key and title columns. Most tests only list cases, as
// SQL text and expected values, and hand them to the shared checks of the catalogue fixture. The
// refusal test builds its own rows and answers the real boxes. The function is declared at global
// scope because the fixture template takes its address as an argument.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

using Catalogue = ModuleRulesTest<&registerEducationalStandardsModule>;

TEST_F(Catalogue, CopiesOfOrdersDivisionsAndProgrammeLevelsGetUniqueNames)
{
    // The insert returns the new record's key, and %1 in the select is the place for a key.
    const CopyNameCase cases[] = {
        {"preparation_structure", "insert into preparation_structure(name) values ('Магистратура') returning ps_id",
         "select name from preparation_structure where ps_id = %1"},
    };
    checkCopyNameCases(cases);
}

TEST_F(Catalogue, DeleteStatementsRemoveTheDependentRowsInTheBatch)
{
    // The statements make a record, hang a link row on its key and count the link rows by that
    // key.
    const DeleteStatementCase cases[] = {
        {"f_doc_hs", "insert into f_doc_hs(name) values ('D') returning f_doc_hs", "insert into l_doc_hs_train_dir values (%1, 1)",
         "select count(*) from l_doc_hs_train_dir where f_doc_hs = %1"},
    };
    checkDeleteStatementCases(cases);
}

TEST_F(Catalogue, DependentsListTheRowsThatGoWithTheRecord)
{
    // Must come first: the keys 9507 and 9508 below are not inserted by this test.
    seedDependentRows();
    // The expected text reads as table=key column:record, here one standard shown as "01 П".
    const DependentsCase cases[] = {
        {"training_directions", 9507, "edu_direction=edu_direct_id:01 П"},
        {"preparation_structure", 9508, "edu_direction=edu_direct_id:01 П"},
    };
    checkDependentCases(cases);
}

TEST_F(Catalogue, ListedUsesNameTheRecordsThatHoldThem)
{
    const int direction = key(QStringLiteral("insert into training_directions(training_direct) values ('Связь') returning "
                                             "training_direct_id"));
    sql(QStringLiteral("insert into edu_direction(program_name, dir_reg_num, training_direct_id) values ('Радиосвязь', '11.05', %1)")
            .arg(direction));
    // Three levels, each held by one standard. They differ in education level, and only 9421 has a
    // listener category; each gets its own wording below.
    sql(QStringLiteral("insert into prep_struc_category(cid, name) values (9411, 'Адъюнкт');"
                       "insert into preparation_structure(ps_id, name, education_level, listener_category) values "
                       "(9421, 'Адъюнктура', 1, 9411), (9422, 'Специалитет', 2, null), (9423, 'ДПО', 3, null);"
                       "insert into edu_direction(dir_reg_num, program_level) values ('А-1', 9421), ('С-1', 9422), ('Д-1', 9423);"));
    // The four presses are queued before the calls, since each refusal opens a modal box that
    // waits for its answer.
    ModalDriver boxes;
    for (int i = 0; i < 4; ++i)
        boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("training_directions"))->CanDelete(direction));
    EXPECT_FALSE(rules(QStringLiteral("preparation_structure"))->CanDelete(9421));
    EXPECT_FALSE(rules(QStringLiteral("preparation_structure"))->CanDelete(9422));
    EXPECT_FALSE(rules(QStringLiteral("preparation_structure"))->CanDelete(9423));
    // Texts are compared in the order of the calls above, so the two lists must be changed
    // together. The T is added as a Latin letter, apart from the Cyrillic text; the Cyrillic
    // letter looks the same but would not match.
    EXPECT_EQ(texts(boxes),
              (QStringList{QStringLiteral("Нельзя удалить направление подготовки Связь. Он присутствует в ФГОС: \r\n 11.05 Радиосвязь"),
                           QStringLiteral("Нельзя удалять структуру Адъюнктура. Ссылка присутствует во ФГ") + QLatin1Char('T')
                               + QStringLiteral(" А-1."),
                           QStringLiteral("Нельзя удалять структуру Специалитет. Ссылка присутствует во ФГОС С-1."),
                           QStringLiteral("Нельзя удалять структуру ДПО. Ссылка присутствует в дополнительных профессиональных "
                                          "программах Д-1.")}));
}

} // namespace
} // namespace xp::ds::testing

namespace xp::ds::testing {
namespace {

// Every table of the module with its key column and registered title.
TEST(CatalogueRegistry, EveryTableHasItsKeyAndTitle)
{
    // A plain TEST has no fixture set-up, so the rules are registered here by hand.
    Catalogue::RegisterOnce();
    // Each entry gives table, key column and title column; f_doc_hs is expected with an empty
    // title.
    const RegistryEntry entries[] = {
        {"training_directions", "training_direct_id", "training_direct"}, {"preparation_structure", "ps_id", "name"},
        {"f_doc_hs", "f_doc_hs", ""},
    };
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
