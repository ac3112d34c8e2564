// Layout 6, week columns with four-line lesson cells, through the window
// and the real data service.
#include "fixtures/ImportInstitutionTest.h"
#include "fixtures/ImportLayoutWorkbooks.h"

#include "ImportFixtures.h"
#include "ModalDriver.h"
#include "ModuleSql.h"
#include "Workbook.h"
#include "xpDataModuleUnit.h"
#include "xpScheduleImportFormUnit.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

// Runs the four-line cell workbook through two levels and compares exact results. The parse test
// calls ParseLayout6 and reads the statements left in FScript; the other two go through importFile
// and read qdm_schedule back with lessons(). SetUp adds a cathedra and teachers to the base data
// before the window opens for one group, so names in the cells can be matched. Dialogs are read
// from m_dialogs, except the question about graded lessons, which a ModalDriver answers.
class ImportLayout6 : public ImportInstitutionTest
{
protected:
    void SetUp() override
    {
        ImportInstitutionTest::SetUp();
        // КОП is the short name that a cell gives in place of a discipline; it must exist here for
        // that lesson to end with cathedra 9991. The guard on teachers looks at the course, not at
        // each person: if course 9901 has even one teacher, neither 9951 nor 9952 is added.
        dm().ExecuteSQL(QStringLiteral(
            "insert into cathedras (idcathedra, cathedra, \"ShortName\") select 9991, 'Кафедра огневой подготовки', 'КОП' where not "
            "exists (select 1 from cathedras where idcathedra = 9991); insert into teachers (mid, cid) select m, 9901 from (values "
            "(9951), (9952)) v(m) where not exists (select 1 from teachers where cid = 9901)"));
        openWindow(6, kGroup);
    }
    // Nulls become '-' because concat_ws skips them and later fields would shift. Rooms and title
    // are not covered: a lesson with neither loses both fields, so one from addLesson reads
    // 9201|1|9401|9901|9001|-|-|-|-, nine fields instead of eleven.
    QStringList lessons()
    {
        return column(QStringLiteral(
            "select concat_ws('|', q.sh_var_id, q.day_of_week, q.period, q.cid, q.pair_type_id, (select string_agg(r.short_name, ',' "
            "order by r.short_name) from rooms r where r.rid = any(q.rid)), coalesce(q.teacher_mid::text, '-'), coalesce(o.title_index, "
            "'-'), coalesce(q.lesson_num::text, '-'), coalesce(q.idcathedra::text, '-'), q.title) from qdm_schedule q left join "
            "organizations o on o.oid = q.f_organizations where q.gid = 9501 order by q.sh_var_id, q.day_of_week, q.period"));
    }
    // Returns the new sheid, so a test can attach a grade to the lesson and later count it by key.
    int addLesson(int Variant, int Weekday, int Period)
    {
        return xp::sqlInt(xp::format(QStringLiteral("insert into qdm_schedule (sh_var_id, day_of_week, period, gid, cid, pair_type_id) "
                                                    "values (%d, %d, %d, 9501, 9901, 9001) returning sheid"),
                                     {Variant, Weekday, Period}));
    }
};

// The space after the semicolon belongs to the expected text, since the script lines are compared
// whole.
QString cellRow(const char *Values)
{
    return QStringLiteral("INSERT INTO tmp_schedule values (") + QString::fromUtf8(Values) + QStringLiteral("); ");
}

TEST_F(ImportLayout6, EveryFourLineCellBecomesOneInsert)
{
    const QString path = file(QStringLiteral("weeks.xlsx"));
    writeFourLineCells(path);
    m_form->FFiles = {path};
    ASSERT_TRUE(m_form->ParseLayout6(nullptr));
    // The quoted number is the pair, the bare one after it the weekday: 2026-09-08 with '3', 2 is
    // pair 3 on a Tuesday. The fourth row has no discipline and carries КОП in the field before
    // it.
    EXPECT_EQ(m_form->FScript, (QStringList{cellRow("9501, '2026-09-07', 0,'', 'ОВП', 'Л', '101,102', 'Тема1/2', '1', 1, 'И. Иванов'"),
                                            cellRow("9501, '2026-09-07', 0,'', 'ОВП', 'Л', '101', 'Тема2/3', '2', 1, 'И. Иванов'"),
                                            cellRow("9501, '2026-09-08', 0,'', 'ОВП', 'ПЗ', '101', '', '3', 2, 'П. Петров'"),
                                            cellRow("9501, '2026-09-14', 0,'КОП', '', 'СР', '101', 'Тема/1', '1', 1, ''"),
                                            cellRow("9501, '2026-09-15', 0,'', 'ОВП', 'ПЗ', '102', '', '3', 2, 'П. Петров'")}));
    // Without the month row.
    writeSheet(path, [](xp::Worksheet &S) { S.setValue(3, 0, QStringLiteral("понедельник")); });
    m_form->FScript.clear();
    EXPECT_FALSE(m_form->ParseLayout6(nullptr));
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(lastOf(m_dialogs.calls()).texts.value(0), QStringLiteral("Не удалось определить первый месяц расписания."));
}

TEST_F(ImportLayout6, TheLessonsAreWrittenAndProtectedLessonsKept)
{
    // A graded lesson at an imported place and a plain one elsewhere on an
    // imported weekday; the user keeps the graded one, which the weekday's
    // replacement must then spare.
    const int graded = addLesson(9201, 1, 9401), plain = addLesson(9201, 1, 9403);
    dm().ExecuteSQL(xp::format(QStringLiteral("insert into qdm_sh_grades (sheid, week_id, student_mid, grade) values (%d, 9301, 9951, '5')"),
                               {graded}));
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Must be set up before importFile, as the question comes up while that call is still running.
    answerWith(driver, QStringLiteral("Нет"));
    const QString path = file(QStringLiteral("weeks.xlsx"));
    writeFourLineCells(path);
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    // One of the two lessons is left, and the next check shows it is the graded one. The plain
    // lesson at 9403 is gone although the workbook has nothing for that period on Monday: the
    // whole weekday is replaced.
    EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid in (%d, %d)"), {graded, plain})), 1);
    EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {graded})), 1);
    // A row's teacher is one named with its discipline anywhere in the file.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("9201|1|9401|9901|9001|-|-|-|-"),
                                      QStringLiteral("9201|1|9402|9901|9001|101|{9951}|Тема2|3|9991|Л Огневая подготовка"),
                                      QStringLiteral("9201|2|9403|9901|9002|101|{9951}|-|-|9991|ПЗ Огневая подготовка"),
                                      QStringLiteral("9202|1|9401|0|9003|101|-|-|1|9991|СР"),
                                      QStringLiteral("9202|2|9403|9901|9002|102|{9951}|-|-|9991|ПЗ Огневая подготовка")}));
}

TEST_F(ImportLayout6, UnknownNamesStopTheImport)
{
    const QString path = file(QStringLiteral("weeks.xlsx"));
    writeFourLineCells(path, true);
    importFile(path);
    const QStringList log = m_form->LogLines();
    // The report is found by its first heading because other lines may precede it. Ten lines
    // follow as five headings with one entry each; the cell of 8 September accounts for four of
    // them.
    const qsizetype from = log.indexOf(QStringLiteral("Не найдены занятия:"));
    ASSERT_GE(from, 0) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.mid(from, 10), (QStringList{QStringLiteral("Не найдены занятия:"), QStringLiteral("7"),
                                              QStringLiteral("Не найдены дисциплины РПД:"), QStringLiteral("  Дата: 08.09.2026. Дисциплина: XXX"),
                                              QStringLiteral("Не найдены аудитории:"), QStringLiteral("  Дата: 08.09.2026. Аудитория: 999"),
                                              QStringLiteral("Не найдены преподаватели:"), QStringLiteral("  Дата: 08.09.2026. ФИО: Н. Неизвестный"),
                                              QStringLiteral("Не найден вид занятия:"), QStringLiteral("  Дата: 08.09.2026. Вид занятия: ЗЗ")}));
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(lastOf(m_dialogs.calls()).texts.value(0), QStringLiteral("Обнаружены ошибки. Импорт не состоялся."));
    // The refusal covers the whole file: cells whose names are all known are not written either.
    EXPECT_TRUE(lessons().isEmpty());
}

} // namespace
