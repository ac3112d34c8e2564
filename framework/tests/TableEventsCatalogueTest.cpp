// The registered rules of the framework's tables (the tables of modules not
// built yet) against the in-process data service and PostgreSQL: the checks see real rows, the delete batches and
// copies run on the database, the boxes are real modal windows.

#include "CatalogueRulesFixture.h"

#include <QDir>
#include <QFile>

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

// Adds nothing to its base. It gives these tests their own suite name, while helpers such as
// rules(), sql(), key(), picker and people come from CatalogueRulesTest.
class Catalogue : public CatalogueRulesTest
{
};

// ---------------------------------------------------------------------------
// Usage checks: a free record passes silently, a used one shows the exact
// message with its title and is refused.

const UsageCase UsageCases[] = {
    {"people", "insert into people(lastname, firstname, patronymic) values ('Петров','Пётр','Петрович') returning mid",
     "insert into qdm_schedule(teacher_mid) values (array[1, %1])",
     "Нельзя удалить преподавателя Петров Пётр Петрович. В расписании у него есть занятия."},
    {"people", "insert into people(lastname, firstname, patronymic) values ('Сидоров','Иван','') returning mid",
     "insert into groupname(name, class_teacher) values ('Г', %1)",
     "Нельзя удалить преподавателя Сидоров Иван. Он является курсовым офицером."},
    {"people", "insert into people(lastname) values ('Орлов') returning mid", "insert into news2(mid) values (%1)",
     "Нельзя удалить преподавателя Орлов. Он ответственен за мероприятие."},
    {"xp_group", "insert into xp_group(name) values ('Кружок') returning xp_key", "insert into qdm_do_schedule(gid) values (%1)",
     "Нельзя удалить группу . Группа уже используется."},
    {"xp_news_levels", "insert into xp_news_levels(news_level) values ('Город') returning news_level_id",
     "insert into news2(news_level_id) values (%1)", "Нельзя удалить уровень мероприятия . Уровень уже используется."},
    {"educdirection", "insert into educdirection(name) values ('Патриотическое') returning edid",
     "insert into news2(edid) values (%1)",
     "Нельзя удалить Направление воспитательной работы Патриотическое. Направление воспитательной работы уже используется."},
    {"acttype", "insert into acttype(name) values ('Смотр') returning acid", "insert into news2(acid) values (%1)",
     "Нельзя удалить Форму мероприятия Смотр. Форма мероприятия работы уже используется."},
};

// A row of UsageCases gives the table, an insert that returns the new key, an insert that uses
// that key through %1, and the full expected message. The messages for xp_group and xp_news_levels
// have nothing before the full stop because those tables are registered with an empty title, so
// the record has no name to show.
TEST_F(Catalogue, UsageChecksPassFreeRecordsAndNameTheUsedOnes)
{
    checkUsageCases(UsageCases);
}

// ---------------------------------------------------------------------------
// Deletes with their statements

TEST_F(Catalogue, DeleteStatementsRemoveTheDependentRowsInTheBatch)
{
    // The fields are the table, an insert returning the record's key, an insert of a row that
    // depends on that key, and a count of the dependent rows left for it. A new table with delete
    // statements needs just one more row here.
    const DeleteStatementCase cases[] = {
        {"journal_monitoring", "insert into journal_monitoring default values returning jmid",
         "insert into evaluation_sheet(jmid) values (%1)", "select count(*) from evaluation_sheet where jmid = %1"},
    };
    checkDeleteStatementCases(cases);
}

// ---------------------------------------------------------------------------
// Curricula

TEST_F(Catalogue, ExcludedKeyListKeepsOnlyKeys)
{
    // An empty list becomes 0 because an empty pair of brackets after "in" is a syntax error in
    // PostgreSQL.
    EXPECT_EQ(xp::SafeKeyList(QString()), QStringLiteral("0"));
    EXPECT_EQ(xp::SafeKeyList(QStringLiteral("5,6")), QStringLiteral("5,6"));
    // The text is split at the commas and the pieces are trimmed. The x and the empty piece
    // between the two commas are dropped, which leaves 5 and 7.
    EXPECT_EQ(xp::SafeKeyList(QStringLiteral(" 5, x,,7 ")), QStringLiteral("5,7"));
    // There is no comma here, so the text is one piece. As a whole it is not a number, so its
    // leading 1 is not kept, and with no keys left the result falls back to 0.
    EXPECT_EQ(xp::SafeKeyList(QStringLiteral("1) or (1=1")), QStringLiteral("0"));
}

// The picker's query, the new title and the four child tables are checked on one copy, because the
// chosen group affects the query result, the title and the item rows together.
TEST_F(Catalogue, ThematicPlanCopyOffersOtherTopGroupsOfTheSpecialtyAndRebuildsTheTitle)
{
    // Plan 9201 belongs to group 9101. Group 9102 is the one valid target, and the others differ
    // from it in one respect: 9103 has another school year, 9104 another specialty, 9105 is owned
    // by 9102, and 9106 has cid 5 instead of -1. A condition dropped from the picker's query
    // therefore lets a recognisable group through.
    sql(QStringLiteral(
        "insert into school_year(xp_key, name) values (8101, '2026/2027');"
        "insert into terms(trmid, title, year) values (8201, 'Осень', 8101);"
        "insert into militaryprofession(mpid, shortname) values (8301, 'РЭБ'), (8302, 'ПВО');"
        "insert into qualif_demands(q_demand_id, mpid) values (8401, 8301);"
        "insert into curriculum(idcurriculum, cname, q_demand_id) values (8501, 'УП', 8401);"
        "insert into courses(cid, title, alias) values (8601, 'Тактика', 'ТАК');"
        "insert into curriculum_detail(id_curr_detail, idcurriculum, cid) values (8701, 8501, 8601);"
        "insert into curriculum_course(id_curriculum_course, title, id_curr_detail) values (8801, 'Курс', 8701);"
        "insert into termslist(tlid, eyid, \"number\") values (8901, 1, '2');"
        "insert into groupname(gid, name, f_militaryprofession, syid, cid, owner_gid) values "
        // А-12 a main group stored with a NULL owner, as the data exchange writes it
        "(9101, 'А-11', 8301, 8101, -1, 0), (9102, 'А-12', 8301, 8101, -1, NULL), (9103, 'А-13', 8301, 9999, -1, 0),"
        "(9104, 'А-14', 8302, 8101, -1, 0), (9105, 'А-12/1', 8301, 8101, -1, 9102), (9106, 'А-15', 8301, 8101, 5, 0);"
        "insert into group_history(gid, school_year, name, year) values (9102, 8101, 'Б-22', 2);"
        "insert into complex_thematic_planning(id_ctp, title, gid, id_curriculum_course, id_termslist, id_term) values "
        "(9201, 'А-11_ТАК_2', 9101, 8801, 8901, 8201);"
        "insert into complex_thematic_planning_grouping(id_ctp, id_event_type, grouping_type) values (9201, 1, 2);"
        "insert into complex_thematic_planning_notes(id_ctp, mid, note) values (9201, 3, 'н');"
        "insert into complex_thematic_planning_sheduled(id_ctp, id_event_type, scheduled_hours) values (9201, 1, 6);"
        "insert into complex_thematic_planning_items(id_ctp, gid, hours, \"order\") values (9201, 9101, 2, 1), (9201, 9101, 4, 2);"));
    // The choice and the button press must both be set before CopyRecord, which does not return
    // until the question and the pick have been answered.
    picker.Choice = QStringLiteral("9102");
    ModalDriver boxes;
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("complex_thematic_planning"))->CopyRecord(9201, false);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(picker.Table, QStringLiteral("groupname"));
    EXPECT_EQ(picker.Key, QStringLiteral("gid"));
    EXPECT_EQ(picker.Caption, QStringLiteral("Выберите группу"));
    // The picker's own query is run as a subquery, so this tests the rows a user would be offered
    // and not the wording of the SQL. The plan's own group 9101 must be absent as well.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(gid::text, ',') from (%1) q").arg(picker.Sql)), QStringLiteral("9102"));
    // The group part of the title is Б-22, the name group_history holds for 9102 in school year
    // 8101, and not А-12 from groupname. The rest of the old title, ТАК_2, comes out the same.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', title, gid, id_curriculum_course) from complex_thematic_planning "
                                    "where id_ctp = %1")
                         .arg(copy)),
              QStringLiteral("Б-22_ТАК_2|9102|8801"));
    // One row is expected in the first three child tables. The items must also change their group:
    // 9101 with hours 2 and 4 becomes 9102:2 and 9102:4 in the same order.
    EXPECT_EQ(scalar(QStringLiteral("select (select count(*) from complex_thematic_planning_grouping where id_ctp = %1) || '/' || "
                                    "(select count(*) from complex_thematic_planning_notes where id_ctp = %1) || '/' || (select "
                                    "count(*) from complex_thematic_planning_sheduled where id_ctp = %1) || '/' || (select "
                                    "string_agg(gid || ':' || hours, ',' order by \"order\") from "
                                    "complex_thematic_planning_items where id_ctp = %1)")
                         .arg(copy)),
              QStringLiteral("1/1/1/9102:2,9102:4"));
    // A cancelled choice copies nothing.
    picker.Choice.clear();
    // Yes is queued again so that the 0 below comes from the empty pick and not from a refused
    // question.
    boxes.press(Yes);
    EXPECT_EQ(rules(QStringLiteral("complex_thematic_planning"))->CopyRecord(9201, false), 0);
}

// The copy goes to a year picked by the user. Person and department are carried over, while the
// texts and the approval date start empty.
TEST_F(Catalogue, PersonnelPlanCopyOffersOtherYearsAndKeepsPersonDepartmentAndYear)
{
    sql(QStringLiteral("insert into school_year(xp_key, name, begdate) values (8111, 'Y1', '2024-09-01'), (8112, 'Y2', "
                       "'2025-09-01');"
                       "insert into personnel_plans(id, school_year, mid, depid, position_name, tasks, approved) values "
                       "(8121, 8111, 14, 15, 'Доцент', 'Задачи', '2024-10-01');"));
    picker.Choice = QStringLiteral("8112");
    ModalDriver boxes;
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("personnel_plans"))->CopyRecord(8121, false);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(picker.Caption, QStringLiteral("Выберите другой учебный год для копии записи"));
    // A trailing semicolon would break the query once it is wrapped as a subquery, so it is
    // removed. The commas put around the list let ",8112," match a whole key and not a part of a
    // longer one.
    const QString offered = scalar(QStringLiteral("select ','||string_agg(xp_key::text, ',')||',' from (%1) q")
                                       .arg(QString(picker.Sql).remove(QLatin1Char(';'))));
    EXPECT_TRUE(offered.contains(QLatin1String(",8112,")));
    EXPECT_FALSE(offered.contains(QLatin1String(",8111,")));
    // concat_ws skips nulls, so an empty column would vanish from the result and shift the others.
    // The coalesce calls put a dash in its place, which gives 8112|14|15 followed by three dashes.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', school_year, mid, depid, coalesce(position_name, '-'), coalesce(tasks, "
                                    "'-'), coalesce(approved::text, '-')) from personnel_plans where id = %1")
                         .arg(copy)),
              QStringLiteral("8112|14|15|-|-|-"));
}

// Covers two refusals, one warning that can be overruled, and the extra question about the
// timetable. A single driver serves the whole test, so the texts pile up in the order in which the
// boxes appeared.
TEST_F(Catalogue, AttestationSheets)
{
    const int closed = key(QStringLiteral("insert into journalcertification(closed) values (1) returning jcid"));
    const int root = key(QStringLiteral("insert into journalcertification(closed) values (0) returning jcid"));
    // This second sheet names the first as its root, which is what turns the first into a sheet
    // with retakes.
    sql(QStringLiteral("insert into journalcertification(root_jcid) values (%1)").arg(root));
    const int graded = key(QStringLiteral("insert into journalcertification default values returning jcid"));
    // Rows go into three dependent tables, so the sum checked after the delete covers each of
    // them.
    sql(QStringLiteral("insert into term_grades(jcid, grade) values (%1, '5'); insert into journalcertificationmembers(jcid) "
                       "values (%1); insert into jc_retake_students(jcid) values (%1)")
            .arg(graded));
    ModalDriver boxes;
    // The presses are queued in the order of the calls below: Ok for the closed sheet, Ok for the
    // one with retakes, Yes for the graded one.
    boxes.press(Ok);
    boxes.press(Ok);
    boxes.press(Yes);
    EXPECT_FALSE(rules(QStringLiteral("journalcertification"))->CanDelete(closed));
    EXPECT_FALSE(rules(QStringLiteral("journalcertification"))->CanDelete(root));
    // The rules object is kept because the delete is then built from the same object that allowed
    // it.
    auto r = rules(QStringLiteral("journalcertification"));
    EXPECT_TRUE(r->CanDelete(graded));
    // Without a timetable entry the statements ask nothing more.
    deleteRecord(*r, graded);
    EXPECT_EQ(texts(boxes), (QStringList{QStringLiteral("Нельзя удалить закрытую ведомость."),
                                         QStringLiteral("Нельзя удалить ведомость, есть ведомости пересдачи."),
                                         QStringLiteral("В ведомости проставлены оценки. Всё равно удалить ведомость?")}));
    // The three counts are added up, so the result is 0 just when all three tables have lost their
    // rows for this sheet.
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from term_grades where jcid = %1) + (select count(*) from "
                                   "journalcertificationmembers where jcid = %1) + (select count(*) from jc_retake_students "
                                   "where jcid = %1)")
                        .arg(graded)),
              0);

    // A sheet with its timetable entry asks once, when the statements are built.
    const int week = key(QStringLiteral("insert into qdm_weeks(week_name) values ('W') returning week_id"));
    const int lesson = key(QStringLiteral("insert into qdm_schedule(cid) values (1) returning sheid"));
    const int sheet = key(QStringLiteral("insert into journalcertification(f_qdm_weeks, f_qdm_schedule) values (%1, %2) returning "
                                         "jcid")
                              .arg(week)
                              .arg(lesson));
    // This sheet has no grades, so CanDelete shows no box and the queued Yes is used up later,
    // inside deleteRecord.
    boxes.press(Yes);
    auto s = rules(QStringLiteral("journalcertification"));
    EXPECT_TRUE(s->CanDelete(sheet));
    deleteRecord(*s, sheet);
    // The driver still holds the three texts from the first half, so mid(3) leaves the one that is
    // new.
    EXPECT_EQ(texts(boxes).mid(3), QStringList{QStringLiteral("Удалить запись в расписании для ведомости?")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from qdm_schedule where sheid = %1").arg(lesson)), 0);
}

// The rows in evaluation_sheet do not forbid the delete here. They lead to a question, and the
// answer No is what makes CanDelete return false.
TEST_F(Catalogue, ListedUsesNameTheRecordsThatHoldThem)
{
    const int row = key(QStringLiteral("insert into journal_monitoring default values returning jmid"));
    sql(QStringLiteral("insert into evaluation_sheet(jmid) values (%1)").arg(row));
    ModalDriver boxes;
    boxes.press(No);
    EXPECT_FALSE(rules(QStringLiteral("journal_monitoring"))->CanDelete(row));
    EXPECT_EQ(texts(boxes), (QStringList{QStringLiteral("В данной строке журнала проставлены оценки. Все равно удалить?")}));
}

// ---------------------------------------------------------------------------
// Calendar and facilities

// ---------------------------------------------------------------------------
// Science, documents, attachments

TEST_F(Catalogue, SelfExaminationFilesGoAfterTheDelete)
{
    // The self-examination report's folder goes with it.
    const int report = key(QStringLiteral("insert into self_examination(title) values ('С') returning id"));
    sql(QStringLiteral("insert into diagnostic_work(se_id) values (%1)").arg(report));
    // The folder name must match, letter for letter, the one AfterDelete looks in. Otherwise the
    // file would stay and the check below would fail.
    const QString folder = storePath() + QStringLiteral("/SelfExamitanion/%1").arg(report);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/a.txt"));
    // Opening for writing creates the file. The assertion matters because, without a file, the
    // later check that it is gone would pass and prove nothing.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto s = rules(QStringLiteral("self_examination"));
    deleteRecord(*s, report);
    // Files cannot be part of an SQL batch, so they are removed in a step of their own, which the
    // test calls after the delete.
    s->AfterDelete(report);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/a.txt")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from diagnostic_work where se_id = %1").arg(report)), 0);
    // A record without files has nothing to remove and says nothing.
    ModalDriver none;
    // No folder was made for this key, and no button is queued on the driver for a box.
    s->AfterDelete(report + 1000);
}

// ---------------------------------------------------------------------------
// Personal files: the check only asks, the links go in the delete's batch

TEST_F(Catalogue, PersonalFileLinksGoOnlyWithTheDelete)
{
    const int mid = key(QStringLiteral("insert into people(lastname, firstname, patronymic) values ('Кузнецов','Антон','Борисович') "
                                       "returning mid"));
    const int file = key(QStringLiteral("insert into xp_personal_file(mid) values (%1) returning xp_pf_id").arg(mid));
    sql(QStringLiteral("insert into teachers(mid) values (%1); insert into students(mid) values (%1);").arg(mid));
    // This row supplies the section name Журнал that the question must list.
    sql(QStringLiteral("insert into delete_check_reasons values ('xp_checkteacher2', %1, 'Журнал')").arg(mid));
    // Teacher and student links are counted together: 2 means both are there, 0 means both are
    // gone.
    const QString links = QStringLiteral("select (select count(*) from teachers where mid = %1) + (select count(*) from students "
                                         "where mid = %1)")
                              .arg(mid);
    ModalDriver boxes;
    boxes.press(No);
    EXPECT_FALSE(rules(QStringLiteral("xp_personal_file"))->CanDelete(file));
    // The name is shortened from the three name columns: Кузнецов, Антон, Борисович becomes
    // Кузнецов А.Б.
    EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Кузнецов А.Б. - существуют записи в разделах: \r\nЖурнал\r\nУдалить личное "
                                                       "дело, несмотря ни на что?")});
    EXPECT_EQ(count(links), 2);
    // The fixture's people object records its calls. The list fixes their order, and shows that
    // all five are made even in a run that ends with a refusal.
    EXPECT_EQ(people.Calls, (QStringList{QStringLiteral("IsSecurityAdministrator %1").arg(file),
                                         QStringLiteral("checkDeleteTeacher %1").arg(mid),
                                         QStringLiteral("askDeleteTeacher %1").arg(mid),
                                         QStringLiteral("checkDeletePeople %1").arg(mid),
                                         QStringLiteral("askDeleteStudent %1").arg(mid)}));

    boxes.press(Yes);
    auto r = rules(QStringLiteral("xp_personal_file"));
    ASSERT_TRUE(r->CanDelete(file));
    // A passed check must still leave both links in place, since the user may give up before the
    // delete runs. They go with the statements of deleteRecord.
    EXPECT_EQ(count(links), 2);
    deleteRecord(*r, file);
    EXPECT_EQ(count(links), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from xp_personal_file where xp_pf_id = %1").arg(file)), 0);
}

// The obstacles are switched on one after another, and the earlier one is cleared first, so each
// refusal comes from the obstacle under test. A missing patronymic leaves a single initial, as in
// Лебедев Ю.
TEST_F(Catalogue, PersonalFileRefusals)
{
    const int mid = key(QStringLiteral("insert into people(lastname, firstname) values ('Лебедев','Юрий') returning mid"));
    const int file = key(QStringLiteral("insert into xp_personal_file(mid) values (%1) returning xp_pf_id").arg(mid));
    ModalDriver boxes;
    people.SecAdmin = true;
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("xp_personal_file"))->CanDelete(file));
    people.SecAdmin = false;
    people.TeacherFree = false;
    people.TeacherList = QStringLiteral("Нагрузка");
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("xp_personal_file"))->CanDelete(file));
    people.TeacherFree = true;
    people.PeopleFree = false;
    people.PeopleList = QStringLiteral("Оценки");
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("xp_personal_file"))->CanDelete(file));
    // A person just enrolled may go although rows refer to him.
    people.JustEntered = true;
    // PeopleFree is still false here, so it is JustEntered that lets the delete through.
    EXPECT_TRUE(rules(QStringLiteral("xp_personal_file"))->CanDelete(file));
    // This last refusal comes from the student question answered by the people object. It adds no
    // box, which is why three texts are expected for four refusals.
    people.AskStudent = false;
    EXPECT_FALSE(rules(QStringLiteral("xp_personal_file"))->CanDelete(file));
    EXPECT_EQ(texts(boxes),
              (QStringList{QStringLiteral("Удаление запрещено. Данный пользователь включен в роль Администратор безопасности "
                                          "информации."),
                           QStringLiteral("Невозможно удалить сотрудника Лебедев Ю., поскольку он включен в список: \r\nНагрузка."),
                           QStringLiteral("Невозможно удалить сотрудника Лебедев Ю.: Оценки")}));
}

} // namespace
} // namespace xp::ds::testing

namespace xp::ds::testing {
namespace {

// Every table of the catalogue with its key column and registered title.
TEST(CatalogueRegistry, EveryTableHasItsKeyAndTitle)
{
    // A plain TEST has no fixture to register the rules, so the test does it itself before looking
    // them up.
    RegisterCatalogueTableEvents();
    // The title may be a column, an SQL expression such as the name formatting for people, or
    // empty for tables whose records have no name to show.
    const RegistryEntry entries[] = {
        {"people", "mid", "xp_format_fio(lastname,firstname,patronymic,0)"},
        {"xp_personal_file", "xp_pf_id", "xp_f_get_mid_fio(mid,0)"},
        {"xp_group", "xp_key", ""},
        {"complex_thematic_planning", "id_ctp", "title"},
        {"personnel_plans", "id", ""}, {"journalcertification", "jcid", ""}, {"journal_monitoring", "jmid", ""},
        {"self_examination", "id", ""}, {"xp_news_levels", "news_level_id", ""}, {"educdirection", "edid", "name"},
        {"acttype", "acid", "name"},
    };
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
