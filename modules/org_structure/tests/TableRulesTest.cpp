// The registered rules of the organisation structure's tables against the
// in-process data service and PostgreSQL: the checks see real rows, the
// delete batches and copies run on the database, the boxes are real modal
// windows. The module's entry point registers them.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

// The address of this function is the template argument of the Catalogue alias, so it must be
// declared first and at global scope. Inside the namespaces below the same line would name a
// different function.
void registerOrgStructureModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

using Catalogue = ModuleRulesTest<&registerOrgStructureModule>;

// In each row the first insert returns the key of a new record, and that key replaces %1 in the
// second insert, which creates the use that blocks deletion. The last text is the refusal, with
// the record's own name and sometimes the user's name in it. An f_owner that points at a cathedra
// is the key combined with 536870912, so a plain key there would not be the same reference.
const UsageCase UsageCases[] = {
    {"faculty", "insert into faculty(faculty) values ('Инженерный') returning idfaculty",
     "insert into cathedras(cathedra, faculty) values ('К1', %1)", "Нельзя удалить факультет Инженерный. Он уже используется."},
    {"faculty", "insert into faculty(faculty) values ('Штабной') returning idfaculty",
     "insert into faculty_personnel(facultyid, mid) values (%1, 7)", "Нельзя удалить факультет Штабной. Есть сотрудники."},
    {"cathedras", "insert into cathedras(cathedra) values ('Тактики') returning idcathedra",
     "insert into groupname(name, idcathedra) values ('Г', %1)", "Нельзя удалить кафедру Тактики. Она уже используется (группы)."},
    {"cathedras", "insert into cathedras(cathedra) values ('Физики') returning idcathedra",
     "insert into courses(title, _idcathedra) values ('Д', %1)", "Нельзя удалить кафедру Физики. Она уже используется (дисциплины)."},
    {"cathedras", "insert into cathedras(cathedra) values ('Связи') returning idcathedra",
     "insert into l_cath_milprof (f_cathedras, f_militaryprofession) values (%1, 999999)", "Нельзя удалить кафедру Связи. Есть связанные военные специальности."},
    {"cathedras", "insert into cathedras(cathedra) values ('Химии') returning idcathedra",
     "insert into cathedra_personnel(cid, mid) values (%1, 3)", "Нельзя удалить кафедру Химии. Есть сотрудники."},
    {"cathedras", "insert into cathedras(cathedra) values ('Истории') returning idcathedra",
     "insert into struct_divisions(divisionname, f_owner) values ('Лаборатория', %1 | 536870912)",
     "Нельзя удалить кафедру Истории. Есть подчиненные подразделения: Лаборатория"},
    {"struct_divisions", "insert into struct_divisions(divisionname) values ('Отдел кадров') returning sdid",
     "insert into division_personnel(sdid, mid) values (%1, 5)", "Невозможно удалить подразделение Отдел кадров, присутствуют сотрудники"},
    {"MilitaryProfession", "insert into militaryprofession(shortname) values ('ВС-1') returning mpid",
     "insert into qualif_demands(mpid) values (%1)",
     "Нельзя удалять специальность ВС-1. Ссылка присутствует в квалификационных требованиях."},
    {"militaryprofession", "insert into militaryprofession(shortname) values ('ВС-2') returning mpid",
     "insert into l_cath_milprof (f_cathedras, f_militaryprofession) values (999999, %1)", "Нельзя удалять специальность ВС-2. Ссылка присутствует в кафедре."},
    {"schools", "insert into schools(schoolname) values ('Школа 5') returning idschool",
     "insert into xp_applicant(idschool) values (%1)",
     "Нельзя удалить Учебное заведение Школа 5. Учебное заведение уже используется."},
    {"schools", "insert into schools(schoolname) values ('Лицей 2') returning idschool",
     "insert into xp_personal_file(mid, idschool) values (1, %1)",
     "Нельзя удалить Учебное заведение Лицей 2. Учебное заведение уже используется."},
    {"xp_eat_group", "insert into xp_eat_group(name) values ('Первая') returning xp_key",
     "insert into xp_eat_period(xp_eat_group) values (%1)",
     "Нельзя удалить группу питания . Существуют связанные периоды питания."},
    {"diagnoses", "insert into diagnoses(diagnosis) values ('ОРВИ') returning iddiagnosis",
     "insert into med_visites(iddiagnosis) values (%1)", "Нельзя удалить диагноз ОРВИ. Он уже используется."},
    {"discharges", "insert into discharges(discharge) values ('От строевой') returning iddischarge",
     "insert into med_visites(iddischarge) values (%1)", "Нельзя удалить освобождение От строевой. Оно уже используется."},
    {"muz_instrument", "insert into muz_instrument(name) values ('Труба') returning xp_key",
     "insert into muz_instruments2ansambl values (%1, 1)",
     "Нельзя удалить музыкальный инструмент Труба. Он участвует в ансамбле."},
};

TEST_F(Catalogue, ServerChecksAllowAnEmptyAnswerAndShowTheReasons)
{
    // The key that rid returns ties the room to its check function, xp_checkrooms, and the last
    // text is the reason to be shown.
    const ServerCheckCase cases[] = {
        {"rooms", "insert into rooms(name) values ('101') returning rid", "xp_checkrooms", "Есть занятия"},
    };
    checkServerCases(cases);
    // The kinds of lessons show their reasons as information.
    const int tool = key(QStringLiteral("insert into eventtools(name) values ('Лекция') returning typeid"));
    // The reason is stored under the check's name and the record's key, so it has to be in place
    // before CanDelete runs and must carry the key just returned for this lesson kind.
    sql(QStringLiteral("insert into delete_check_reasons values ('check_delete_eventtools', %1, 'В планах')").arg(tool));
    ModalDriver boxes;
    // The answer is queued before the call because the box is modal: CanDelete does not return
    // until the box is closed, so a press placed after it would come too late.
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("eventtools"))->CanDelete(tool));
    // ASSERT stops the test here when no box appeared; first() on an empty list is not allowed.
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Удаление запрещено\r\nВ планах"));
    EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Информация"));
}

TEST_F(Catalogue, CopiesOfOrdersDivisionsAndProgrammeLevelsGetUniqueNames)
{
    // The insert and the select must address the same table and key column, because the key put in
    // place of %1 is the only link between a record and the name read back.
    const CopyNameCase cases[] = {
        {"struct_divisions", "insert into struct_divisions(divisionname) values ('Склад') returning sdid",
         "select divisionname from struct_divisions where sdid = %1"},
    };
    checkCopyNameCases(cases);
}

TEST_F(Catalogue, FirstFindingDecidesAndLaterChecksAreSkipped)
{
    const int faculty = key(QStringLiteral("insert into faculty(faculty) values ('Командный') returning idfaculty"));
    // Three uses of one faculty exist at once: a cathedra, a staff member and a subordinate
    // division. A single arg() call fills all three places, since Qt replaces every occurrence of
    // the lowest-numbered marker. Here f_owner is the plain faculty key, with no extra bit.
    sql(QStringLiteral("insert into cathedras(cathedra, faculty) values ('Кафедра А', %1);"
                       "insert into faculty_personnel(facultyid, mid) values (%1, 9);"
                       "insert into struct_divisions(divisionname, f_owner) values ('Отдел', %1);")
            .arg(faculty));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("faculty"))->CanDelete(faculty));
    // Comparing the whole list checks two things: the cathedra is the reported reason, and neither
    // the staff nor the division caused a second box.
    EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Нельзя удалить факультет Командный. Он уже используется.")});
}

TEST_F(Catalogue, DivisionWithChildUnitsListsThemAfterTheTitle)
{
    const int division = key(QStringLiteral("insert into struct_divisions(divisionname) values ('Управление') returning sdid"));
    // A division as owner is written as its key combined with 268435456, unlike the cathedra owner
    // in UsageCases. For key 12 the stored value is 268435468. The bitwise OR equals addition only
    // while the key itself stays below that bit.
    sql(QStringLiteral("insert into struct_divisions(divisionname, f_owner) values ('Отдел 1', %1 | 268435456);"
                       "insert into struct_divisions(divisionname, f_owner) values ('Отдел 2', %1 | 268435456);")
            .arg(division));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("struct_divisions"))->CanDelete(division));
    ASSERT_EQ(boxes.seen().size(), 1);
    const QString text = boxes.seen().first().text;
    const QString head = QStringLiteral("Нельзя удалить подразделение Управление. Есть подчиненные подразделения: ");
    // The rest of the test cuts the text at the length of this heading, so a different beginning
    // must end the test here; otherwise the split would work on an arbitrary piece of the message.
    ASSERT_TRUE(text.startsWith(head)) << text.toStdString();
    // The children are compared as a sorted list, so "Отдел 2,Отдел 1" passes as well as the
    // reverse. The separator is a bare comma: a space after it would stay in the second name and
    // fail the comparison.
    QStringList names = text.mid(head.size()).split(QLatin1Char(','));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Отдел 1"), QStringLiteral("Отдел 2")}));
}

TEST_F(Catalogue, VusInUseListsHeadingsThroughTheVocabularyWithIndentedNames)
{
    // Only the term for cathedras gets a replacement, so the message must show "Циклы" for it,
    // while "Постоянный состав" has no entry here and is expected unchanged.
    sql(QStringLiteral("insert into xp_vocabulary (term, interpretation) values ('Кафедры', 'Циклы')"));
    // The vocabulary row went straight into the database, so the data module is refreshed before
    // the rules look the term up.
    dm().RefreshLocalInfo();
    const int vus = key(QStringLiteral("insert into vus(code) values ('100200') returning id"));
    const int mid = key(QStringLiteral("insert into people(lastname, firstname, patronymic) values ('Зайцев','Олег','Ильич') "
                                       "returning mid"));
    // The fixed keys 9001 and 9002 let the staff rows name their cathedras without reading keys
    // back. The first arg() fills every %1 with the vus key, the second fills %2 with the person;
    // swapping the calls would swap the references.
    sql(QStringLiteral("insert into cathedras(idcathedra, cathedra) values (9001, 'Альфа'), (9002, 'Бета');"
                       "insert into cathedra_personnel(cid, vus) values (9001, '%1'), (9002, '%1');"
                       "insert into xp_personal_file(mid, vus) values (%2, '%1');")
            .arg(vus)
            .arg(mid));
    // This is the order with Альфа first; the other accepted order is derived from it by
    // exchanging the names through a temporary "#". Without that step, replacing Альфа by Бета and
    // then Бета by Альфа would leave Альфа on both lines.
    const QString lines = QStringLiteral("Циклы:\r\n    Альфа\r\n    Бета\r\nПостоянный состав:\r\n    Зайцев Олег Ильич\r\n");
    ModalDriver boxes;
    // Two answers are queued, one for the refused deletion and one for the refused edit, and they
    // are used up in that order.
    boxes.press(Ok);
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("vus"))->CanDelete(vus));
    EXPECT_FALSE(rules(QStringLiteral("vus"))->CanEdit(vus));
    // DISTINCT gives the cathedras in no fixed order.
    const QString swapped = QString(lines).replace(QStringLiteral("Альфа"), QStringLiteral("#")).replace(QStringLiteral("Бета"), QStringLiteral("Альфа")).replace(QStringLiteral("#"), QStringLiteral("Бета"));
    const QStringList shown = texts(boxes);
    // Both positions are read below, so exactly two boxes are required first: index 0 belongs to
    // CanDelete and index 1 to CanEdit.
    ASSERT_EQ(shown.size(), 2);
    const QString deleting = QStringLiteral("Данную запись нельзя удалить. Она используется в режимах\r\n");
    const QString editing = QStringLiteral("Данную запись нельзя изменять. Она используется в режимах\r\n");
    EXPECT_TRUE(shown.at(0) == deleting + lines || shown.at(0) == deleting + swapped) << shown.at(0).toStdString();
    EXPECT_TRUE(shown.at(1) == editing + lines || shown.at(1) == editing + swapped) << shown.at(1).toStdString();
}

TEST_F(Catalogue, MilitaryRankChecksInOrderThroughTheVocabulary)
{
    // The term is the complete refusal sentence, not a heading, so the whole message is replaced.
    // The text must match the rule's wording exactly for the replacement to show.
    sql(QStringLiteral("insert into xp_vocabulary (term, interpretation) values "
                       "('В данных семьи переменного или постоянного состава есть ссылка на звание, удаление невозможно', "
                       "'Звание указано у родственника')"));
    dm().RefreshLocalInfo();
    const int rank = key(QStringLiteral("insert into military_rank(title) values ('Майор') returning id_mil_rank"));
    {
        // With no reference to the rank yet, deletion is allowed and no box is expected, so no
        // answer is queued. The braces end this driver before the next one is created.
        ModalDriver none;
        EXPECT_TRUE(rules(QStringLiteral("military_rank"))->CanDelete(rank));
    }
    // The family row holds the rank as text rather than as a key, and in lower case: "майор" has
    // to match the title "Майор".
    sql(QStringLiteral("insert into xp_personal_file_family(militaryrank) values ('майор')"));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("military_rank"))->CanDelete(rank));
    // The family row is still there when this second use is added. The next refusal names the
    // career record instead, which shows that the career check comes before the family check.
    sql(QStringLiteral("insert into f_career(c_milrank) values (%1)").arg(rank));
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("military_rank"))->CanDelete(rank));
    // One driver collects the texts of both calls, so the list is in call order: first the family
    // reason in its vocabulary wording, then the career reason, which has no replacement and
    // appears as written.
    EXPECT_EQ(texts(boxes),
              (QStringList{QStringLiteral("Звание указано у родственника"),
                           QStringLiteral("В данных карьерной траектории переменного состава есть ссылка на звание, удаление "
                                          "невозможно")}));
}

TEST_F(Catalogue, DishInMenusGoesAfterTheQuestionWithItsPeriodsAndLinks)
{
    const int dish = key(QStringLiteral("insert into xp_dish(name) values ('Борщ') returning xp_key"));
    sql(QStringLiteral("insert into xp_dish_period(xp_dish, xp_date) values (%1, '2026-01-10'), (%1, '2026-01-11');"
                       "insert into xp_dish_link(xp_dish) values (%1);")
            .arg(dish));
    ModalDriver boxes;
    // Answering No makes CanDelete return false, and the dish with its menu days must survive,
    // because the same record is used again for the Yes branch.
    boxes.press(No);
    EXPECT_FALSE(rules(QStringLiteral("xp_dish"))->CanDelete(dish));
    boxes.press(Yes);
    // One rules object is kept for both steps, so the deletion runs on the object whose question
    // was answered with Yes.
    auto r = rules(QStringLiteral("xp_dish"));
    ASSERT_TRUE(r->CanDelete(dish));
    // value(0) gives an empty string when no text was recorded, so a missing question shows up as
    // a failed comparison rather than an invalid access.
    EXPECT_EQ(texts(boxes).value(0), QStringLiteral("Данное блюдо присутствует в меню и будет удалено из него. Удалить блюдо?"));
    deleteRecord(*r, dish);
    // Before the deletion this sum is 1 dish + 2 menu days + 1 link = 4. Counts cannot be
    // negative, so a total of 0 proves that all three tables are free of this dish.
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from xp_dish where xp_key = %1) + (select count(*) from "
                                   "xp_dish_period where xp_dish = %1) + (select count(*) from xp_dish_link where xp_dish = %1)")
                        .arg(dish)),
              0);
    // In a cascade the menu days are listed as dependents.
    const int other = key(QStringLiteral("insert into xp_dish(name) values ('Щи') returning xp_key"));
    sql(QStringLiteral("insert into xp_dish_period(xp_dish, xp_date) values (%1, '2026-02-01')").arg(other));
    TxpDependentList dependents;
    // Unlike CanDelete, this call is expected to put no question for a dish that is in a menu: no
    // answer is queued for it, and the menu day is returned in the list instead.
    EXPECT_TRUE(rules(QStringLiteral("xp_dish"))->CollectDependents(other, dependents));
    ASSERT_EQ(dependents.Count(), 1);
    // A group is named by its table and key column joined with "=", and its items hold the texts
    // to display. The day stored as 2026-02-01 appears as 01.02.2026, with the day first.
    EXPECT_EQ(dependents.Names(0), QStringLiteral("xp_dish_period=xp_key"));
    ASSERT_EQ(dependents.Items(0).Count(), 1);
    EXPECT_EQ(dependents.Items(0).Strings(0), QStringLiteral("01.02.2026"));
}

TEST_F(Catalogue, GradeValueIsInUseOnlyWhereNoLongerValueContainsIt)
{
    const int five = key(QStringLiteral("insert into schedule_grades_values(value) values ('5') returning valid"));
    const int fivePlus = key(QStringLiteral("insert into schedule_grades_values(value) values ('5+') returning valid"));
    // Both texts contain "5", but only as part of "5+", which is a grade value of its own. They
    // therefore count as uses of "5+" and leave "5" free to delete.
    sql(QStringLiteral("insert into qdm_sh_grades(grade) values ('5+'), ('4/5+')"));
    {
        ModalDriver none;
        EXPECT_TRUE(rules(QStringLiteral("schedule_grades_values"))->CanDelete(five));
    }
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("schedule_grades_values"))->CanDelete(fivePlus));
    // "4/5" contains "5" but not "5+", so this row is what turns "5" into a used value. It also
    // sits in another table than the earlier grades, so both places have to be searched.
    sql(QStringLiteral("insert into term_grades(grade) values ('4/5')"));
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("schedule_grades_values"))->CanDelete(five));
    EXPECT_EQ(texts(boxes), (QStringList{QStringLiteral("Нельзя удалить значение оценки 5+. Оценка уже используется."),
                                         QStringLiteral("Нельзя удалить значение оценки 5. Оценка уже используется.")}));
}

TEST_F(Catalogue, StandardRecordsAreNeitherCopiedNorDeletedAndUsedOnesListTheirUsers)
{
    const int standard = key(QStringLiteral("insert into roomtypes(name, standard_type) values ('Лекционная', 1) returning rtid"));
    const int own = key(QStringLiteral("insert into roomtypes(name) values ('Своя') returning rtid"));
    sql(QStringLiteral("insert into rooms(\"name\", \"type\") values ('101', %1), ('102', %1)").arg(own));
    ModalDriver boxes;
    // The queue follows the calls below: Ok closes the refusal to delete, Yes confirms the
    // question about an exact copy, and Ok closes the refusal to copy. Changing the order of the
    // calls means changing this order too.
    boxes.press(Ok);
    boxes.press(Yes);
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("roomtypes"))->CanDelete(standard));
    // The refusal comes only after the user has confirmed the copy, and a result of 0 means that
    // no new record was made.
    EXPECT_EQ(rules(QStringLiteral("roomtypes"))->CopyRecord(standard, false), 0);
    QString memo;
    // This is arranged before the CanDelete call that opens the window with the list of users, and
    // memo is compared only after that call has returned.
    readMemo(boxes, memo);
    EXPECT_FALSE(rules(QStringLiteral("roomtypes"))->CanDelete(own));
    // Only the first three texts belong to the plain messages; the list of rooms that follows is
    // checked through memo.
    EXPECT_EQ(texts(boxes).mid(0, 3), (QStringList{QStringLiteral("Нельзя удалить эту запись"),
                                                  QStringLiteral("Создать точную копию записи?"),
                                                  QStringLiteral("Нельзя копировать эту запись")}));
    EXPECT_EQ(memo, QStringLiteral("Невозможно удалить запись, так как она используется \nв списке \"Элементы УМБ / Аудиторный "
                                   "фонд\" в записях:\n101\n102"));
    // The pattern has wildcards on both sides, so a copy with a changed name would be counted as
    // well. One match means the standard record was neither copied nor deleted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from roomtypes where name like '%Лекционная%'")), 1);

    const int equip = key(QStringLiteral("insert into equip_type(name, standard_type) values ('ПК', 1) returning id"));
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("equip_type"))->CanDelete(equip));
    const int base = key(QStringLiteral("insert into training_facilites_object_bases(title) values ('База') returning tfobid"));
    // The user is listed by its full_title, so "Полигон" is the line expected at the end of the
    // second memo text.
    sql(QStringLiteral("insert into training_facilites_objects(full_title, baseid) values ('Полигон', %1)").arg(base));
    readMemo(boxes, memo);
    EXPECT_FALSE(rules(QStringLiteral("training_facilites_object_bases"))->CanDelete(base));
    EXPECT_EQ(memo, QStringLiteral("Невозможно удалить запись, так как она используется \nв справочнике \"Объекты "
                                   "учебно-материальной базы\" в записях:\nПолигон"));
}

TEST_F(Catalogue, DeleteStatementsRemoveTheDependentRowsInTheBatch)
{
    // Each final query counts the dependent rows for the deleted key; for mater_group it adds two
    // tables so that a row left in either shows. Keep mid at 0 in the faculty row: a staff row
    // with mid 7 is the data for which UsageCases expects a refusal. The insert into
    // muz_instruments2ansambl has no column list, so position decides, and the ensemble key comes
    // second.
    const DeleteStatementCase cases[] = {
        {"faculty", "insert into faculty(faculty) values ('Ф') returning idfaculty",
         "insert into faculty_personnel(facultyid, mid) values (%1, 0)", "select count(*) from faculty_personnel where facultyid = %1"},
        {"mater_group", "insert into mater_group(name) values ('М') returning mgid",
         "insert into mater_group2material_values values (%1, 1); insert into mater_group2people values (%1, 1)",
         "select (select count(*) from mater_group2material_values where mgid = %1) + (select count(*) from "
         "mater_group2people where mgid = %1)"},
        {"muz_ansambl", "insert into muz_ansambl(name) values ('А') returning xp_key",
         "insert into muz_instruments2ansambl values (1, %1)", "select count(*) from muz_instruments2ansambl where ansambl = %1"},
    };
    checkDeleteStatementCases(cases);
}

TEST_F(Catalogue, DependentsListTheRowsThatGoWithTheRecord)
{
    // The expected result below refers to the fixed key 9506, so these rows must be in place
    // before the cases are checked.
    seedDependentRows();
    // The expected text joins groups with ";", each written as table=key column:item. Personal
    // files are shown by surname, while staff rows show the unit and the post, as in "Ф/Инженер".
    const DependentsCase cases[] = {
        {"vus", 9506,
         "xp_personal_file=xp_pf_id:Ветров;faculty_personnel=fpid:Ф/Инженер;cathedra_personnel=cpid:К/Инженер;"
         "division_personnel=dpid:Д/Инженер"},
    };
    checkDependentCases(cases);
}

TEST_F(Catalogue, ListedUsesNameTheRecordsThatHoldThem)
{
    const int position = key(QStringLiteral("insert into positions(name) values ('Доцент') returning pid"));
    // The staff row names no person, yet the position already counts as used. The fixed key 9401
    // connects the row to the cathedra whose name must appear under the message.
    sql(QStringLiteral("insert into cathedras(idcathedra, cathedra) values (9401, 'Кафедра Д');"
                       "insert into cathedra_personnel(cid, positionid) values (9401, %1);")
            .arg(position));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("positions"))->CanDelete(position));
    EXPECT_EQ(texts(boxes),
              (QStringList{QStringLiteral("Чтобы удалить должность, сначала удалите её из штата подразделений: \r\nКафедра Д")}));
}

} // namespace
} // namespace xp::ds::testing

namespace xp::ds::testing {
namespace {

// Every table of the module with its key column and registered title.
TEST(CatalogueRegistry, EveryTableHasItsKeyAndTitle)
{
    // This is a plain TEST without the fixture class, so registration has to be requested here
    // before any rule is looked up.
    Catalogue::RegisterOnce();
    // An empty third field means that no title is expected for that table, as with positions and
    // vus. A table added to the module needs a row here to be covered by this check.
    const RegistryEntry entries[] = {
        {"faculty", "idfaculty", "faculty"}, {"cathedras", "idcathedra", "cathedra"},
        {"struct_divisions", "sdid", "divisionname"}, {"positions", "pid", ""}, {"vus", "id", ""},
        {"military_rank", "id_mil_rank", ""}, {"MilitaryProfession", "mpid", "shortname"},
        {"schools", "idschool", "schoolname"}, {"diagnoses", "iddiagnosis", "diagnosis"},
        {"discharges", "iddischarge", "discharge"}, {"xp_dish", "xp_key", ""}, {"xp_eat_group", "xp_key", ""},
        {"muz_instrument", "xp_key", "name"}, {"muz_ansambl", "xp_key", "name"}, {"mater_group", "mgid", "name"},
        {"schedule_grades_values", "valid", "value"}, {"rooms", "rid", "name"}, {"roomtypes", "rtid", ""},
        {"equip_type", "id", ""}, {"training_facilites_object_types", "tfotid", ""},
        {"training_facilites_object_bases", "tfobid", ""}, {"eventtools", "typeid", ""},
    };
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
