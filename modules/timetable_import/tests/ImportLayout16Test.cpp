// Layout 16, the company sheets with platoon columns and lesson sentences,
// through the window and the real data service.
#include "fixtures/ImportMonthWorkbooks.h"
#include "fixtures/ImportWeeklyTest.h"

#include "Exception.h"
#include "ModuleSql.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

// Checks how lesson sentences are taken apart, which statements and messages a company sheet
// yields, and which lessons a full import writes. SetUp adds the periods, platoon groups, rank and
// independent work kind that the resolving step looks up, and TearDown takes back what would
// disturb other tests. ParseLayout16LessonText is tested alone first, since the script and the
// written rows rest on its fields.
class ImportLayout16 : public ImportWeeklyTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the SQL also updates rows instead of only adding them. The
        // inserts guarded by "not exists" can be repeated for each test; the two periods have no
        // such guard and rely on TearDown.
        ImportWeeklyTest::SetUp();
        // Periods named by their hours, the company's platoon groups of
        // course year 2 (one with its class), a major, and independent work.
        dm().ExecuteSQL(QStringLiteral(R"(
insert into periods (lid, name, short_name, s_year_id, starttime, stoptime, status) values
  (9405, '1-2', '1-2ч', 9001, 900, 990, 0), (9406, '3-4', '3-4ч', 9001, 1000, 1090, 1);
insert into groupname (gid, name, independent_work_rid) select 9511, '5/1', 9806 where not exists (select 1 from groupname where gid = 9511);
insert into groupname (gid, name) select 9512, '5 рота/2 взвод' where not exists (select 1 from groupname where gid = 9512);
insert into group_history (gid, school_year, name, year) select g.gid, 9001, g.name, 2 from groupname g where g.gid in (9511, 9512)
  and not exists (select 1 from group_history h where h.gid = g.gid and h.school_year = 9001);
insert into military_rank (id_mil_rank, name, short_title) select 9941, 'майор', 'майор' where not exists (select 1 from military_rank where id_mil_rank = 9941);
update xp_personal_file set "MilitaryRank" = 9941 where mid = 9952;
insert into processes (pid, name, is_independent) select 9931, 'Самостоятельная подготовка', true where not exists (select 1 from processes where pid = 9931);
update eventtools set processtypeid = 9931 where typeid = 9003;
delete from qdm_schedule where gid in (9511, 9512);
delete from organizations where cid in (9901, 9902);
)"));
        // Opened last, so that the form starts with the added periods and groups in place.
        openCounted(16, 0);
    }
    // Removes the periods that SetUp would otherwise insert a second time and resets the two
    // columns it changed. The groups, the rank and the process stay, as their inserts skip rows
    // that exist.
    void TearDown() override
    {
        // The lessons are deleted before the periods they refer to.
        dm().ExecuteSQL(QStringLiteral("delete from qdm_schedule where gid in (9511, 9512); delete from periods where lid in (9405, 9406); "
                                       "update eventtools set processtypeid = null where typeid = 9003; update xp_personal_file set "
                                       "\"MilitaryRank\" = null where mid = 9952"));
        // The base is torn down last, since the clean-up above still uses dm().
        ImportWeeklyTest::TearDown();
    }
    // "group|period|extra|hours|course|kind|rooms|teachers|theme|number|title".
    QStringList companyLessons()
    {
        // The left join keeps lessons without a theme, which an inner join would drop. The
        // coalesce calls hold the place of null fields, which concat_ws would skip.
        return column(QStringLiteral(
            "select concat_ws('|', g.name, q.period, coalesce(q.extra_periods::text, '-'), q.hours, q.cid, q.pair_type_id, coalesce(q.rid::text, "
            "'-'), coalesce(q.teacher_mid::text, '-'), coalesce(o.title_index, '-'), coalesce(q.lesson_num::text, '-'), q.title) from "
            "qdm_schedule q join groupname g on g.gid = q.gid left join organizations o on o.oid = q.f_organizations where q.gid in (9511, "
            "9512) order by g.gid, q.day_of_week, q.period"));
    }
};

// The line break "\r\n" and the blank before "values" belong to the compared text. The first value
// is the course year without quotes, then come the company and the platoon as separate texts.
QString companyInsert(const char *Values)
{
    return QStringLiteral("insert into tmp_schedule(lesson_group_year,lesson_group_main, lesson_group,lesson_date,lesson_pair, lesson_type,"
                          "lesson_course,lesson_theme,lesson_num, lesson_teacher,lesson_room) \r\nvalues (")
           + QString::fromUtf8(Values) + QStringLiteral("); ");
}

TEST_F(ImportLayout16, TheSentencesAreReadThroughThePatternsInOrder)
{
    // The order of the patterns decides the split. "Огневая подготовка Т1/2 ГЗ, 101, ..." keeps
    // "Т1/2" in the discipline, while a comma inside the discipline or a missing comma after the
    // room leads to a later pattern that gives theme Т1 and number 2. Of two theme pairs, "4/1,
    // 5/2", the first counts. "строевая подготовка" serves as kind and discipline at once and gets
    // a capital letter.
    const struct
    {
        const char *Text;
        bool Recognised;
        // Separate from Recognised, because an unread text is not always worth a message:
        // "выходной день" is passed over silently, "Тактика, 101" is reported.
        bool Report;
        const char *Fields; // kind|discipline|theme|number|room|teachers joined by ";"
    } cases[] = {
        {"Самостоятельная работа, класс взвода, Иванов И.И., Петров П.П.", true, false,
         "Самостоятельная работа||||класс взвода|Иванов И.И.; Петров П.П."},
        {"ОВП 4/1, 5/2, ПЗ, 102, Петров П.П.", true, false, "ПЗ|ОВП|4|1|102|Петров П.П."},
        {"ОВП 3/2, Лекция, 101, Иванов И.И.", true, false, "Лекция|ОВП|3|2|101|Иванов И.И."},
        {"строевая подготовка, плац, Иванов И.И.", true, false, "Строевая подготовка|Строевая подготовка|||плац|Иванов И.И."},
        {"Тактика Л, 103, Петров П.П.", true, false, "Л|Тактика|||103|Петров П.П."},
        // Pattern 5 comes first while the discipline holds no ",".
        {"Огневая подготовка Т1/2 ГЗ, 101, Иванов И.И.", true, false, "ГЗ|Огневая подготовка Т1/2|||101|Иванов И.И."},
        {"Огневая, тактическая подготовка Т1/2 ГЗ, 101, Иванов И.И.", true, false, "ГЗ|Огневая, тактическая подготовка|Т1|2|101|Иванов И.И."},
        {"Огневая подготовка Т1/2 ГЗ, 101 Иванов И.И.", true, false, "ГЗ|Огневая подготовка|Т1|2|101|Иванов И.И."},
        {"Огневая подготовка ГЗ, 101,", true, false, "ГЗ|Огневая подготовка|||101|"},
        {"Тактика семинар", true, false, "Тактика семинар|||||"},
        {"выходной день", false, false, "|||||"},
        {"Подг. к экзамену", false, true, "|||||"},
        {"Тактика, 101", false, true, "|||||"},
    };
    for (const auto &c : cases) {
        QString kind, discipline, theme, number, room;
        // Starts with an entry, so that a list the parser forgets to clear shows up in the joined
        // fields.
        QStringList teachers{QStringLiteral("x")};
        // Starts as the opposite of the expected value, so the check fails if the parser doesn't
        // set the flag.
        bool report = !c.Report;
        EXPECT_EQ(TScheduleImportForm::ParseLayout16LessonText(QString::fromUtf8(c.Text), kind, discipline, theme, number, room, teachers, report),
                  c.Recognised)
            << c.Text;
        EXPECT_EQ(report, c.Report) << c.Text;
        EXPECT_EQ(QStringList({kind, discipline, theme, number, room, teachers.join(u';')}).join(u'|'), QString::fromUtf8(c.Fields)) << c.Text;
    }
}

TEST_F(ImportLayout16, TheCompanySheetIsReadInEveryFormat)
{
    // Pairs are staged as written, even "4-3" and "2 пара", and a platoon without a known group
    // still gets its insert; both are sorted out later by the import. The unrecognised text of the
    // third pair gives no insert, only a message.
    const QStringList script{
        QStringLiteral("-- Лист 5 рота"),
        QStringLiteral("--  07.09.2026"),
        companyInsert("2,'5','1','2026-09-07','1-4', 'Лекция','Огневая подготовка','3','2', array['Иванов И.И.']::character varying[],'101'"),
        companyInsert("2,'5','1','2026-09-07','1', 'ПЗ','Огневая подготовка','4','1', array['майор Петров П.П.','Иванов "
                      "И.И.']::character varying[],'102'"),
        companyInsert("2,'5','1','2026-09-07','4-3', 'Строевая подготовка','Строевая подготовка','','', array['Иванов "
                      "И.И.']::character varying[],'плац'"),
        companyInsert("2,'5','2','2026-09-07','2 пара', 'Л','Тактика','','', array['Петров П.П.']::character varying[],'103'"),
        companyInsert("2,'5','3','2026-09-07','1', 'Л','Тактика','','', array['Петров П.П.']::character varying[],'103'"),
        QStringLiteral("--  08.09.2026"),
        companyInsert("2,'5','1','2026-09-08','2', 'Самостоятельная работа','','','', array['Иванов И.И.','Петров "
                      "П.П.']::character varying[],'класс взвода'"),
        companyInsert("2,'5','2','2026-09-08','1', 'Тактика семинар','','','', null,''")};
    // The missing group is reported with both name forms tried, "5/3" and "5 рота/3 взвод"; the
    // groups added in SetUp use one form each.
    expectEveryFormat(QStringLiteral("company"), [](const QString &P) { writeCompanySheet(P); }, &TScheduleImportForm::ParseLayout16, script,
                      QStringList{QStringLiteral("Не найдена учебная группа 2 курса : 5/3 (5 рота/3 взвод)"),
                                  QStringLiteral("Лист 5 рота, группа 2, занятие 07.09.2026:3 текст не распознан (Подг. к занятиям)"),
                                  QStringLiteral("Не найдены аудитории: класс взвода, плац"),
                                  QStringLiteral("Не найдены типы занятий: Л, ПЗ, Строевая подготовка, Тактика семинар")});
    // A text date in another form ends the reading.
    const QString path = file(QStringLiteral("late.xlsx"));
    // The second argument replaces the text date of the sheet, here with a month name that can't
    // be converted.
    writeCompanySheet(path, QStringLiteral("8 сен"));
    m_form->FFiles = {path};
    // The conversion error leaves the parser as an exception, unlike the refusals of layouts 13
    // and 14, which return false after a box.
    EXPECT_THROW(m_form->ParseLayout16(nullptr), EConvertError);
}

TEST_F(ImportLayout16, TheLessonsAreResolvedAndTheRestRecorded)
{
    const QString path = file(QStringLiteral("company.xlsx"));
    writeCompanySheet(path);
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    // Seven inserts become four rows: the reversed pair, the unknown platoon 5/3 and the "Тактика
    // семинар" line are left out. "1-4" is covered by the periods named "1-2" and "3-4", so it
    // becomes 9405 with 9406 as extra period and four hours. "класс взвода" resolves to 9806, the
    // independent work room of group 5/1, and "майор Петров П.П." to 9952, who got that rank in
    // SetUp.
    EXPECT_EQ(companyLessons(),
              (QStringList{QStringLiteral("5/1|9401|-|2|9901|9002|{9802}|{9951,9952}|4|1|Огневая подготовка"),
                           QStringLiteral("5/1|9405|{9406}|4|9901|9001|{9801}|{9951}|3|2|Огневая подготовка"),
                           QStringLiteral("5/1|9402|-|2|0|9003|{9806}|{9951,9952}|-|-|Самостоятельная работа"),
                           QStringLiteral("5 рота/2 взвод|9402|-|2|9902|9001|{9803}|{9952}|-|-|Тактика")}));
    // A range that runs backwards is logged and its lesson skipped, while the import still ends
    // normally.
    EXPECT_TRUE(m_form->LogLines().contains(QStringLiteral("не корректный номер пары 4-3"))) << m_form->LogLines().join(u'\n').toStdString();
    // SetUp emptied these disciplines, so both themes come from this import. Discipline 9902 has
    // none, because its written lesson names no theme.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', cid, title, description) from organizations where cid in (9901, 9902) order by "
                                    "title")),
              (QStringList{QStringLiteral("9901|3|Создано импортом"), QStringLiteral("9901|4|Создано импортом")}));
}

} // namespace
