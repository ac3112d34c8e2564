// Layout 7, the day grid with one column per group, through the window and
// the real data service.
#include "fixtures/ImportWeeklyTest.h"
#include "fixtures/ImportWeeklyWorkbooks.h"

#include "ModalDriver.h"
#include "ModuleSql.h"
#include "xpDataModuleUnit.h"

#include <QDate>
#include <QFile>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

// Checks the day grid in two stages: ParseLayout7 turning a file into FScript and log lines, and
// importFile carrying the same grid into qdm_schedule. kGridScript is the shared expectation for
// the first stage, and the import tests show which of its rows survive the second. The periods
// added in SetUp link the two, since a lesson's pair label must match one of them to be placed.
// The last test repeats the import over a graded lesson with each answer to the question.
class ImportLayout7 : public ImportWeeklyTest
{
protected:
    void SetUp() override
    {
        // The labels must equal the grid's text: '1-2 час' leads to 9411. '1 час' has no period
        // here, which is why the parser reports it as an unknown interval. The guard tests 9411
        // alone but decides about both rows.
        ImportWeeklyTest::SetUp();
        // The grid's pair labels as periods of the year (not in the
        // routine, so other layouts' pair numbers stay).
        dm().ExecuteSQL(QStringLiteral("insert into periods (lid, name, short_name, s_year_id, starttime, stoptime, status) select v.* "
                                       "from (values (9411, '1-2 час', '1-2', 9001, 540, 630, 0), (9412, '3-4 час', '3-4', 9001, 640, "
                                       "730, 0)) v where not exists (select 1 from periods where lid = 9411)"));
        openCounted(7, 0).spGroupCount->setValue(2);
    }
    // Occupies Monday, period 9411 of variant 9201, the very place of the grid's lesson of 7
    // September. The grade is what makes the import ask before clearing it.
    int addGradedLesson()
    {
        const int sheid = xp::sqlInt(QStringLiteral("insert into qdm_schedule (sh_var_id, day_of_week, period, gid, cid, pair_type_id) "
                                                    "values (9201, 1, 9411, 9501, 9901, 9001) returning sheid"));
        dm().ExecuteSQL(xp::format(QStringLiteral("insert into qdm_sh_grades (sheid, week_id, student_mid, grade) values (%d, 9301, 9951, "
                                                  "'5')"),
                                   {sheid}));
        return sheid;
    }
};

QString gridInsert(const char *Values)
{
    return QStringLiteral("INSERT INTO tmp_schedule values (") + QString::fromUtf8(Values) + QStringLiteral("); ");
}

// The last number is the weekday, counted from Monday as 1 but with Sunday as 0: 2026-09-13 gives
// 0, 2026-09-21 gives 1. array[0] stands where no teacher was found. The theme keeps its lesson
// number after the slash; it is split only on import, 'Тема1/3' into Тема1 and 3.
const QStringList kGridScript{gridInsert("9501, '2026-09-02', array[9951,9952]::integer[], 'ОВП', 'Л', '101', '1/2', '1 час', 3"),
                              gridInsert("9501, '2026-09-07', array[9951,9952]::integer[], 'ОВП', 'Л', '101,102', 'Тема1/3', '1-2 час', 1"),
                              gridInsert("9501, '2026-09-08', array[0]::integer[], 'ОВП', 'ЗЗ', '999', 'Тема2/1', '1-2 час', 2"),
                              gridInsert("9501, '2026-09-09', array[9952]::integer[], 'ТП', 'ПЗ', '103', 'Т3/1', '3-4 час', 3"),
                              gridInsert("9501, '2026-09-13', array[9951]::integer[], 'ОВП', 'Л', '101', 'Т4/2', '1-2 час', 0"),
                              gridInsert("9501, '2026-09-21', array[9951]::integer[], 'ОВП', 'Л', '101', 'Т5/1', '1-2 час', 1")};

TEST_F(ImportLayout7, EveryFormatGivesTheSameScript)
{
    // The content decides the reader: an ODS file named .xlsx reads too.
    const QString ods = file(QStringLiteral("grid.ods")), disguised = file(QStringLiteral("grid-ods.xlsx"));
    writeDayGrid(ods);
    // QFile::copy refuses to overwrite, so the target must not exist yet.
    ASSERT_TRUE(QFile::copy(ods, disguised));
    const QStringList paths{file(QStringLiteral("grid.xlsx")), file(QStringLiteral("grid.xls")), ods, disguised};
    writeDayGrid(paths[0]);
    writeDayGrid(paths[1]);
    for (const QString &path : paths) {
        // One window serves all four files, so script, log and lookup counter are reset to judge
        // each format on its own.
        m_form->FFiles = {path};
        m_form->FScript.clear();
        m_form->Memo1->clear();
        m_lookups = 0;
        ASSERT_TRUE(m_form->ParseLayout7(nullptr)) << path.toStdString();
        EXPECT_EQ(m_form->FScript, kGridScript) << path.toStdString();
        // Иванов И, Петров П and Неизвестный Н once each.
        EXPECT_EQ(m_lookups, 3) << path.toStdString();
        // An ODS file keeps no cell without a value: there the empty lesson
        // is no cell at all.
        QStringList log{QStringLiteral("999 не найдена в базе. Пропуск."), QStringLiteral("Не найдены учебные интервалы: 1 час")};
        // Matches grid.ods and also grid-ods.xlsx, whose content is ODS despite its ending. The
        // skipped lesson is logged before the other two lines, hence the prepend.
        if (!path.contains(QStringLiteral("ods")))
            log.prepend(QStringLiteral("Пропущено занятие 1-2 час на дату 14.09.2026"));
        EXPECT_EQ(m_form->LogLines(), log) << path.toStdString();
    }
}

TEST_F(ImportLayout7, TheFirstDayIsReadFromTextOrDate)
{
    // The year comes from the study year, not from the cell: September gives 2026, January 2027,
    // and the date cell of 2020 becomes 2026-10-03. The weekday follows from the resulting date,
    // so 5 January is 2 although the text says четверг. A plain number is neither text nor date
    // and is refused.
    const struct
    {
        QVariant First;
        const char *Date; // of the lesson in the first row; null: none
        int Weekday;
    } cases[] = {
        {QStringLiteral("2 сентября"), "2026-09-02", 3},
        {QStringLiteral("5  января\r\nчетверг"), "2027-01-05", 2},
        {QDate(2020, 10, 3), "2026-10-03", 6},
        {7.0, nullptr, 0},
    };
    const QString path = file(QStringLiteral("first.xlsx"));
    for (const auto &c : cases) {
        writeFirstDayGrid(path, c.First);
        m_form->FFiles = {path};
        m_form->FScript.clear();
        m_form->Memo1->clear();
        const bool parsed = m_form->ParseLayout7(nullptr);
        if (!c.Date) {
            EXPECT_FALSE(parsed);
            EXPECT_TRUE(m_form->FScript.isEmpty());
            // value(0) yields an empty string on an empty log, so a missing message fails the
            // comparison instead of reading out of range.
            EXPECT_EQ(m_form->LogLines().value(0), QStringLiteral("Не удалось определить первый день."));
            continue;
        }
        ASSERT_TRUE(parsed) << c.Date;
        // The temporary UTF-8 buffer lives until the end of the full expression, long enough for
        // gridInsert to copy it into a QString.
        EXPECT_EQ(m_form->FScript,
                  QStringList{gridInsert(xp::format(QStringLiteral("9501, '%s', array[0]::integer[], 'ОВП', '', '', '', '1 час', %d"),
                                                {QString::fromLatin1(c.Date), c.Weekday})
                                         .toUtf8()
                                         .constData())});
    }
}

TEST_F(ImportLayout7, AnUnreadableFileIsRefused)
{
    const QString path = file(QStringLiteral("broken.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    // Closing flushes the buffered text; before that the parser could find an empty file.
    f.close();
    m_form->FFiles = {path};
    EXPECT_FALSE(m_form->ParseLayout7(nullptr));
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(lastOf(m_dialogs.calls()).texts.value(0),
              QStringLiteral("Не удается распознать файл.\r\nПересохраните файл импорта в формат ODS, через LibreOffice."));
    EXPECT_TRUE(m_form->FScript.isEmpty());
}

TEST_F(ImportLayout7, TheLessonsWithATeacherAreWrittenAndTheRestReported)
{
    const QString path = file(QStringLiteral("grid.xlsx"));
    writeDayGrid(path);
    importFile(path);
    // Of the six rows in kGridScript three are written. The row of 2 September lies outside the
    // term, that of the 8th has no teacher, and ТП on the 9th matches no course.
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    // The Sunday keeps its 0; the week without variant got one; the
    // lessons without a first teacher or without a course are not written.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("101|Вариант 1|0|9411|9901|9001|101|{9951}|Т4|2|9991|Л Огневая подготовка"),
                                      QStringLiteral("101|Вариант 1|1|9411|9901|9001|101,102|{9951,9952}|Тема1|3|9991|Л Огневая подготовка"),
                                      QStringLiteral("101|Расписание на 3 неделя|1|9411|9901|9001|101|{9951}|Т5|1|9991|Л Огневая подготовка")}));
    // Four headings with one entry each. The lesson of 8 September stands under three of them: one
    // unknown name does not end the checks on the rest of the row.
    EXPECT_EQ(logFrom(QStringLiteral("Не найдены дисциплины РПД:"), 8),
              (QStringList{QStringLiteral("Не найдены дисциплины РПД:"),
                           QStringLiteral("  Группа: 101. Дата: 09.09.2026. Занятие: 3-4 час. Дисциплина: ТП"),
                           QStringLiteral("Не найдены виды занятий:"),
                           QStringLiteral("  Группа: 101. Дата: 08.09.2026. Занятие: 1-2 час. Вид занятий: ЗЗ"),
                           QStringLiteral("Не найдены аудитории:"),
                           QStringLiteral("  Группа: 101. Дата: 08.09.2026. Занятие: 1-2 час. Аудитория: 999"),
                           QStringLiteral("Не найдены преподаватели:"), QStringLiteral("  Группа: 101. Дата: 08.09.2026. Занятие: 1-2 час")}));
    EXPECT_EQ(xp::sqlText(QStringLiteral("select sh_var_comments from qdm_schedule_variants where sh_var_name = 'Расписание на 3 неделя' "
                                         "and s_year_id = 9001")),
              QStringLiteral("Создано импортом из файла ") + path);
}

TEST_F(ImportLayout7, DatesOutsideTheTermStageNothingYetTheImportSucceeds)
{
    const QString path = file(QStringLiteral("early.xlsx"));
    // The same cell parses into one insert in the first-day test, so the empty result here comes
    // from the import stage and not from the parser.
    writeFirstDayGrid(path, QStringLiteral("2 сентября"));
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен."));
    // Also relies on tmp_schedule still existing after the import; the query would fail otherwise.
    EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from tmp_schedule")), 0);
    EXPECT_TRUE(lessons().isEmpty());
}

TEST_F(ImportLayout7, TheAnswerDecidesAboutAGradedLesson)
{
    // Нет and Отмена leave the graded lesson and its place in the same state; the last log line is
    // what tells a finished import from an interrupted one.
    const struct
    {
        const char *Button;
        bool GradedKept;
        bool NewWritten;
        const char *Last;
    } cases[] = {
        {"Да", false, true, "Импорт завершен."},
        {"Нет", true, false, "Импорт завершен."},
        {"Отмена", true, false, "Импорт прерван."},
    };
    const QString path = file(QStringLiteral("grid.xlsx"));
    writeDayGrid(path);
    for (const auto &c : cases) {
        // An earlier case may have deleted the graded lesson or created the variant for the third
        // week, so the data is seeded again before the lesson is added.
        seedModuleData(dm());
        const int graded = addGradedLesson();
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Filled through the pointer while the import runs, so it has to outlive importFile.
        QString question;
        answerWith(driver, QString::fromUtf8(c.Button), &question);
        importFile(path);
        EXPECT_EQ(lastOf(m_form->LogLines()), QString::fromUtf8(c.Last)) << c.Button;
        EXPECT_EQ(question, QStringLiteral("В существующем расписании имеются занятия с оценками или планом проведения занятия.\n"
                                           "Произвести очистку в расписании?\n"
                                           "Дата: 07.09.2026 Группа: 101 Дисциплина: Огневая подготовка\n"))
            << c.Button;
        EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {graded})), c.GradedKept ? 1 : 0)
            << c.Button;
        // The grade shares the fate of its lesson: after Да both counts are 0, otherwise both stay
        // 1.
        EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_sh_grades where sheid = %d"), {graded})), c.GradedKept ? 1 : 0)
            << c.Button;
        EXPECT_EQ(lessons().contains(QStringLiteral("101|Вариант 1|1|9411|9901|9001|101,102|{9951,9952}|Тема1|3|9991|Л Огневая подготовка")),
                  c.NewWritten)
            << c.Button;
        // The variant of the new week stays even when the user cancels.
        EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from qdm_schedule_variants v join qdm_weeks w on w.sh_var_id = v.sh_var_id "
                                            "where w.week_id = 9304 and v.sh_var_name = 'Расписание на 3 неделя'")),
                  1)
            << c.Button;
    }
}

} // namespace
