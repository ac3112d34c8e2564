// Layout 1, one lesson per row for many groups, on the import institution
// through the window and the real data service.
#include "fixtures/ImportInstitutionTest.h"
#include "fixtures/ImportModuleWorkbooks.h"

#include "ModalDriver.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpScheduleImportFormUnit.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

class ImportLayout1 : public ImportInstitutionTest
{
protected:
    void SetUp() override
    {
        ImportInstitutionTest::SetUp();
        openWindow(1, 0);
    }
};

TEST_F(ImportLayout1, EveryRowBecomesOneInsertInEveryFormat)
{
    const QStringList expected{
        QStringLiteral("insert into tmp_schedule values ('08.09.2026','1','101','','Иванов','Иван','Иванович','Огневая подготовка',"
                       "'Лекция','101, 205','Лекция №3. Введение','http://lms/1'); "),
        QStringLiteral("insert into tmp_schedule values ('09.09.2026','2 пара','101','','иванов','Иван','Иванович','ТП',"
                       "'Практическое занятие','102','Разбор задач',''); "),
        // A number in the date column repeats the date before it.
        QStringLiteral("insert into tmp_schedule values ('09.09.2026','1','Ч99','','Петров','Пётр','Петрович','Огневая подготовка',"
                       "'Лекция','','',''); "),
        QStringLiteral("insert into tmp_schedule values ('21.09.2026','1','101','','Петров','Пётр','Петрович','Огневая подготовка',"
                       "'Лекция','103','',''); ")};
    for (const char *format : {"xlsx", "xls", "ods"}) {
        const QString path = file(QStringLiteral("rows.") + QString::fromLatin1(format));
        writeLessonRows(path);
        m_form->FFiles = {path};
        m_form->FScript.clear();
        m_form->Memo1->clear();
        ASSERT_TRUE(m_form->ParseLayout1(nullptr)) << format;
        EXPECT_EQ(m_form->FScript, expected) << format;
        // The six checks in their order; the known names say nothing.
        EXPECT_EQ(m_form->LogLines(), (QStringList{QStringLiteral("Не найдены учебные группы: Ч99"),
                                                   QStringLiteral("Не найдены дисциплины: ТП - группа 101")}))
            << format;
    }
}

TEST_F(ImportLayout1, TheRowsBecomeLessonsAndNewWeeksGetTheirVariant)
{
    const QString path = file(QStringLiteral("rows.xlsx"));
    writeLessonRows(path);
    m_answers << path;
    m_form->btnFileClick();
    ASSERT_TRUE(m_form->btnImport->isEnabled());
    m_form->Memo1->clear();
    m_form->btnImportClick();
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    const QString variant = xp::sqlText(QStringLiteral("select sh_var_id from qdm_weeks where week_id = 9304"));
    ASSERT_FALSE(variant.isEmpty());
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', sh_var_name, s_year_id, sh_var_comments, coalesce(f_qdm_schedule_variants_master, "
                                    "0)) from qdm_schedule_variants where sh_var_id = ")
                     + variant),
              QStringList{QStringLiteral("Расписание на 3 неделя|9001|Создано импортом из файла ") + path + QStringLiteral("|0")});
    // The demand's course by its title, the other one 0 with the kind alone
    // as title; rooms of one short name once; the number of the theme.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', case when sh_var_id = 9201 then 'v1' else 'new' end, gid, day_of_week, period, "
                                    "cid, pair_type_id, rid, teacher_mid, title, xp_part, coalesce((select o.title from organizations o "
                                    "where o.oid = s.f_organizations and o.cid = 0), '-'), coalesce(lesson_num, 0), coalesce(idcathedra, "
                                    "0)) from qdm_schedule s where gid = 9501 order by day_of_week")),
              (QStringList{QStringLiteral("new|9501|1|9401|9901|9001|{9803}|{9952}|Л Огневая подготовка|0|-|0|9991"),
                           QStringLiteral("v1|9501|2|9401|9901|9001|{9801,9806}|{9951}|Л Огневая подготовка|0|Введение|3|9991"),
                           QStringLiteral("v1|9501|3|9402|0|9002|{9802}|{9951}|ПЗ|0|-|0|0")}));
    EXPECT_EQ(column(QStringLiteral("select title from organizations where cid = 0 and title in ('Введение', 'Разбор задач')")),
              QStringList{QStringLiteral("Введение")});
}

TEST_F(ImportLayout1, ALessonWithAGradeIsAskedAboutWithItsGroup)
{
    const int lesson = xp::sqlInt(QStringLiteral("insert into qdm_schedule (sh_var_id, day_of_week, period, gid, cid) values (9201, 2, "
                                                 "9401, 9501, 9901) returning sheid"));
    dm().ExecuteSQL(xp::format(QStringLiteral("insert into qdm_sh_grades (sheid, week_id, student_mid, grade) values (%d, 9301, 9951, '4')"),
                               {lesson}));
    const QString path = file(QStringLiteral("rows.ods"));
    writeLessonRows(path);
    m_answers << path;
    m_form->btnFileClick();
    m_form->Memo1->clear();
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    QString text;
    answerWith(driver, QStringLiteral("Отмена"), &text);
    m_form->btnImportClick();
    EXPECT_EQ(text, QStringLiteral("В существующем расписании имеются занятия с оценками или планом проведения занятия.\nПроизвести "
                                   "очистку в расписании?\nДата: 08.09.2026 Группа: 101 Дисциплина: Огневая подготовка\n"));
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт прерван."));
    EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from qdm_schedule where gid = 9501")), 1);
    EXPECT_TRUE(xp::sqlText(QStringLiteral("select sh_var_id from qdm_weeks where week_id = 9304")).isEmpty());
}

} // namespace
