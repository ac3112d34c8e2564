// Layout 3, the semicolon-separated lesson export, through the window and
// the real data service.
#include "fixtures/ImportInstitutionTest.h"
#include "fixtures/ImportLayoutWorkbooks.h"

#include "ModuleSql.h"
#include "xpDataModuleUnit.h"
#include "xpScheduleImportFormUnit.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

class ImportLayout3 : public ImportInstitutionTest
{
protected:
    void SetUp() override
    {
        ImportInstitutionTest::SetUp();
        // The groups' themes are stored for groups of a study year.
        placeGroupsInStudyYear(dm());
        openWindow(3, 0);
    }
    QStringList lessons()
    {
        return column(QStringLiteral("select concat_ws('|', q.sh_var_id, q.gid, q.day_of_week, q.period, q.cid, q.pair_type_id, "
                                     "coalesce(q.rid::text, '-'), coalesce(q.teacher_mid::text, '-'), coalesce(o.title_index, '-'), "
                                     "coalesce(q.lesson_num::text, '-'), coalesce(q.idcathedra::text, '-'), q.title) from qdm_schedule "
                                     "q left join organizations o on o.oid = q.f_organizations where q.gid in (9501, 9502) order by "
                                     "q.sh_var_id, q.gid, q.day_of_week, q.period"));
    }
};

QString insert(const char *Values)
{
    return QStringLiteral("insert into tmp_schedule(lesson_group,day_of_week,lesson_pair,lesson_room,lesson_group2,lesson_teacher,"
                          "lesson_course,lesson_type,lesson_date,lesson_theme) values (")
           + QString::fromUtf8(Values) + QStringLiteral("); ");
}

TEST_F(ImportLayout3, EachLineBecomesOneInsertUntilAnEmptyDate)
{
    const QString path = file(QStringLiteral("export.csv"));
    writeLessonExport(path);
    m_form->FFiles = {path};
    ASSERT_TRUE(m_form->ParseLayout3(nullptr));
    // Fields collapsed, filled up to 22 or cut; empty day, pair and subgroup
    // are "0"; the kind without its "-"; a subject equal to the group none.
    EXPECT_EQ(m_form->FScript,
              (QStringList{insert("'101','1','2','101','1','Иванов И.И.','ОВП','лекция', to_date('09.09.2026','dd.mm.yyyy'),'Тема 1/2'"),
                           insert("'102','0','1','101','0','Петров П.П.','Тактика','ПЗ', to_date('14.09.2026','dd.mm.yyyy'),''"),
                           insert("'101','4','3','101','2','Иванов И.И.','','Л', to_date('10.09.2026','dd.mm.yyyy'),'Без темы/3'"),
                           insert("'101','0','0','101','0','Иванов И.И.','ОВП','Л', to_date('11.09.2026','dd.mm.yyyy'),''"),
                           insert("'101','0','1','101','0','Иванов И.И.','ОВП','Л', to_date('01.02.2027','dd.mm.yyyy'),''")}));
    // The kinds are checked against the aliases; the dates against the term.
    EXPECT_EQ(m_form->LogLines(), (QStringList{QStringLiteral("Не найдены типы занятий: лекция"),
                                               QStringLiteral("Даты занятий не входят в учебный период: 01.02.2027")}));
    // The theme is stored while parsing, under its course, by its index.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', cid, title_index, __teacher_mid) from organizations where cid in (9901, "
                                    "9902) order by oid")),
              QStringList{QStringLiteral("9901|Тема 1|9951")});
}

TEST_F(ImportLayout3, DatesOutsideTheTermAreListed)
{
    const struct
    {
        QStringList dates;
        int format;
        const char *line;
    } cases[] = {
        {{QStringLiteral("2026-09-01"), QStringLiteral("2027-01-31")}, 0, nullptr},
        {{QStringLiteral("31.08.2026"), QStringLiteral("01.09.2026"), QStringLiteral("01.02.2027"), QString()}, 1,
         "Даты занятий не входят в учебный период: 01.02.2027, 31.08.2026"},
        {{QStringLiteral("15-03-2027")}, 2, "Даты занятий не входят в учебный период: 15-03-2027"},
    };
    for (const auto &c : cases) {
        m_form->Memo1->clear();
        EXPECT_EQ(m_form->CheckLessonDatesInTerm(c.dates, c.format), c.line == nullptr) << c.format;
        EXPECT_EQ(m_form->LogLines(), c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList()) << c.format;
    }
}

TEST_F(ImportLayout3, ALineThatIsNoNumberFailsItsBatchOnly)
{
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("101;;%1;1;101;;%2;Иванов И.И.;;ОВП;Л;07.09.2026;;;").arg(i == 55 ? QStringLiteral("пн") : QStringLiteral("1"),
                                                                                         i == 57 ? QStringLiteral("а") : QString());
    const QString path = file(QStringLiteral("many.csv"));
    writeExportLines(path, lines);
    m_form->FFiles = {path};
    ASSERT_TRUE(m_form->ParseLayout3(nullptr));
    m_form->CreateStagingLayout3();
    m_form->RunImportScript(nullptr, false);
    EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from tmp_schedule")), 50);
}

TEST_F(ImportLayout3, TheLessonsAreWrittenForEveryGroupOfTheFile)
{
    const QString path = file(QStringLiteral("export.csv"));
    writeLessonExport(path);
    importFile(path);
    // Pair 3 is the third period in use (the break does not count); the
    // line without a pair and the one outside the weeks are dropped; the
    // theme of another title keeps its number.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("9201|9501|3|9402|9901|9001|{9801}|{9951}|Тема 1|2|9991|Л ОВП"),
                                      QStringLiteral("9201|9501|4|9403|0|9001|{9801}|{9951}|-|3|-|Л "),
                                      QStringLiteral("9202|9502|1|9401|9902|9002|{9801}|{9952}|-|-|-|ПЗ Тактика")}));
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен."));
}

} // namespace
