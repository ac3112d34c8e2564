// Layout 17, the group rows against date and pair columns, through the
// window and the real data service.
#include "fixtures/ImportMonthWorkbooks.h"
#include "fixtures/ImportWeeklyTest.h"

#include "ImportFixtures.h"
#include "ModalDriver.h"
#include "ModuleSql.h"
#include "Workbook.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

class ImportLayout17 : public ImportWeeklyTest
{
protected:
    void SetUp() override
    {
        ImportWeeklyTest::SetUp();
        openCounted(17, 0);
    }
};

QString rowInsert(const char *Values)
{
    return QStringLiteral("insert into tmp_schedule(lesson_date, lesson_pair_start, lesson_pair_end, lesson_group, lesson_course, "
                          "lesson_theme, lesson_num, lesson_type, lesson_teacher, lesson_room) \r\nvalues (")
           + QString::fromUtf8(Values) + QStringLiteral("); ");
}

TEST_F(ImportLayout17, EveryLessonIsStagedOncePerGroupInEveryFormat)
{
    const QStringList script{
        rowInsert("'2026-09-07', '1 пара', '2 пара', '101', 'ОВП', '1', '2', 'Л', array['Петров П','Сидоров','Иванов И']::character "
                  "varying[], '101'"),
        rowInsert("'2026-09-07', '1 пара', '2 пара', '102', 'ОВП', '1', '2', 'Л', array['Петров П','Сидоров','Иванов И']::character "
                  "varying[], '101'"),
        rowInsert("'2026-09-07', '1 пара', '2 пара', '999', 'ОВП', '1', '2', 'Л', array['Петров П','Сидоров','Иванов И']::character "
                  "varying[], '101'"),
        rowInsert("'2026-09-08', '2 пара', '3 пара', '101', 'Химия', '', '', '', null, ''"),
        rowInsert("'2026-09-09', '1 пара', '1 пара', '101', 'ОВП', '', '', '', null, ''"),
        rowInsert("'2026-09-10', '2 пара', '2 пара', '102', 'Тактика', '', '', '', null, ''"),
        rowInsert("'2026-09-08', '1 пара', '3 пара', '102', 'Тактика', 'Т2', '', 'ПЗ', null, '205'")};
    expectEveryFormat(QStringLiteral("rows"), [](const QString &P) { writeGroupRows(P); }, &TScheduleImportForm::ParseLayout17, script,
                      QStringList{QStringLiteral("Не найдены учебные группы: 999"), QStringLiteral("Не найдены дисциплины: Химия")});
    // A file the reader cannot read.
    const QString broken = file(QStringLiteral("broken.xlsx"));
    writeAnsi(broken, QStringLiteral("не таблица"));
    m_form->FFiles = {broken};
    m_form->FScript.clear();
    EXPECT_FALSE(m_form->ParseLayout17(nullptr));
    EXPECT_EQ(lastOf(m_dialogs.calls()).texts.value(0),
              QStringLiteral("Не удается распознать файл.\r\nПересохраните файл импорта в формат ODS, через LibreOffice."));
}

TEST_F(ImportLayout17, TheLessonTextAndTheDateHeadersAreRead)
{
    const struct
    {
        const char *Text;
        const char *Fields; // discipline|theme|number|kind|room|teachers joined by ";"
    } cases[] = {
        {"ОВП 1/2 Л Петров А Сидоров\nИванов И\n101, корп.2", "ОВП|1|2|Л|101|Петров А;Сидоров;Иванов И"},
        {"ОВП 1/2 Л Иванов И И", "ОВП|1|2|Л||Иванов И"},
        {"ОВП", "ОВП|||||"},
        {"ОВП Т3 ПЗ\r\n, 205 ,\r\n\r\n", "ОВП|Т3||ПЗ|205|"},
        {"  \n", "|||||"},
    };
    for (const auto &c : cases) {
        QString discipline, theme, number, kind, room;
        QStringList teachers{QStringLiteral("x")};
        TScheduleImportForm::SplitLayout17LessonText(QString::fromUtf8(c.Text), discipline, theme, number, kind, room, teachers);
        EXPECT_EQ(QStringList({discipline, theme, number, kind, room, teachers.join(u';')}).join(u'|'), QString::fromUtf8(c.Fields)) << c.Text;
    }
    xp::Workbook book;
    xp::Worksheet &S = book.addSheet(QStringLiteral("Даты"));
    const struct
    {
        QVariant Value;
        const char *Date; // empty: none
    } dates[] = {{QDate(2030, 2, 3), "2026-02-03"}, {QDate(2030, 10, 3), "2025-10-03"}, {QStringLiteral("05.09.2024"), "2024-09-05"},
                 {QStringLiteral("05.09.24"), "2024-09-05"}, {QStringLiteral("5 сен"), "2025-09-05"}, {QStringLiteral("5 янв"), "2026-01-05"},
                 {QStringLiteral("сентябрь"), ""},           {12.0, ""}};
    for (int c = 0; c < int(std::size(dates)); ++c)
        S.setValue(0, c, dates[c].Value);
    for (int c = 0; c < int(std::size(dates)); ++c)
        EXPECT_EQ(TScheduleImportForm::Layout17ColumnDate(S, c, 0, 2025).toString(Qt::ISODate), QString::fromUtf8(dates[c].Date))
            << dates[c].Value.toString().toStdString();
    EXPECT_EQ(TScheduleImportForm::Layout17CellText(S, 7, 0), QStringLiteral("12"));
}

TEST_F(ImportLayout17, TheLessonsAreWrittenAndTheRestRecorded)
{
    const QString path = file(QStringLiteral("rows.ods"));
    writeGroupRows(path);
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("101|Вариант 1|1|9401|9901|9001|101|{9952,9953,9951}|-|2|9991|Огневая подготовка"),
                                      QStringLiteral("101|Вариант 1|3|9401|9901|0|-|-|-|-|9991|Огневая подготовка"),
                                      QStringLiteral("102|Вариант 1|2|9401|9902|9002|205|-|-|-|-|Тактика"),
                                      QStringLiteral("102|Вариант 1|4|9402|9902|0|-|-|-|-|-|Тактика")}));
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', g.name, q.period, q.extra_periods, q.hours) from qdm_schedule q join groupname g on "
                                    "g.gid = q.gid where q.gid in (9501, 9502) and q.extra_periods is not null order by g.name")),
              (QStringList{QStringLiteral("101|9401|{9402}|4"), QStringLiteral("102|9401|{9402,9403}|6")}));
    EXPECT_EQ(logFrom(QStringLiteral("не найдена учебная группа 999"), 3),
              (QStringList{QStringLiteral("не найдена учебная группа 999"), QStringLiteral("Химия дисциплина не найдена, группа 101"),
                           QStringLiteral("ОВП дисциплина не найдена, группа 102")}));
}

TEST_F(ImportLayout17, LessonsWithSheetsAreAskedAboutFirst)
{
    const struct
    {
        const char *Answer;
        int Lessons; // of group 101 afterwards
        const char *Last;
    } cases[] = {{"Да", 2, "Импорт завершен."}, {"Отмена", 1, "Импорт прерван."}};
    const QString path = file(QStringLiteral("rows.ods"));
    writeGroupRows(path);
    for (const auto &c : cases) {
        seedModuleData(dm());
        const int sheet = xp::sqlInt(QStringLiteral("insert into qdm_schedule (sh_var_id, day_of_week, period, gid, cid, pair_type_id) values "
                                                    "(9201, 1, 9401, 9501, 9901, 9001) returning sheid"));
        dm().ExecuteSQL(xp::format(QStringLiteral("insert into journalcertification (f_qdm_schedule, f_qdm_weeks, gid) values (%d, 9301, 9501)"),
                                   {sheet}));
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        QString question;
        answerWith(driver, QString::fromUtf8(c.Answer), &question);
        importFile(path);
        EXPECT_EQ(lastOf(m_form->LogLines()), QString::fromUtf8(c.Last)) << c.Answer;
        EXPECT_EQ(question, QStringLiteral("Следующие занятия имеют сформированные ведомости и не могут быть перезаписаны:\n"
                                           "Дата: 07.09.2026  Группа: 101  Дисциплина: Огневая подготовка\n\n"
                                           "Пропустить такие занятия (не импортировать их)?"))
            << c.Answer;
        // The lesson with its sheet stays; the file's lesson at its place is skipped.
        EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {sheet})), 1) << c.Answer;
        EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from qdm_schedule where gid = 9501")), c.Lessons) << c.Answer;
    }
}

} // namespace
