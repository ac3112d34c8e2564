// The cathedra's week timetable: the filter cascade, the grid of day and pair
// blocks with its learner counts and colours, the export and the print.

#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "CathedraScheduleUnit.h"
#include "ModuleContract.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpDataModuleUnit.h"

#include <QPushButton>
#include <QTemporaryDir>

// Declared by hand because the tests need nothing else from the module: open() passes it an empty
// registry, and the form then comes out of that registry by its name.
void registerTimetableSetupModule(xp::TModuleRegistry &Registry);

namespace {

// The rows differ on purpose in ways the expected values below depend on. С-11 has three learners,
// С-12 two and С-21 four. Lessons hang on a week through its variant, so 9701 to 9706 belong to
// week 9521, 9707 and 9708 to week 9522. Empty short names (discipline 9552, room 9592) and the
// null scheduling name of teacher 9601 exercise the fallback texts. Lesson 9703 has a null
// cathedra where its neighbours have 0, and 9708 carries its own. Changing a row here means
// recalculating the totals, row counts and shades in several tests.
const char *const CathedraWeekFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9501, '2024-2025', current_date - 30, current_date + 300);"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (9511, 'Осенний семестр', 9501, '01.09.2024', '31.01.2025');"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9531, 'Неделя 1', 9501), (9532, 'Неделя 2', 9501);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (9521, '1 неделя', '2024-09-02', '2024-09-07', 9531), (9522, '2 неделя', '2024-09-09', '2024-09-14', 9532);"
    "INSERT INTO term_weeks (week_id, trmid, num) VALUES (9521, 9511, 1), (9522, 9511, 2);"
    "INSERT INTO cathedras (idcathedra, cathedra) VALUES (9541, 'Кафедра связи'), (9542, 'Кафедра тактики');"
    "INSERT INTO meta_course (id, name, shortname) VALUES (9551, 'Радиосвязь', 'РС'), (9552, 'Тактика', '');"
    "INSERT INTO courses (cid, title, alias, meta_course) VALUES (9561, 'Радиосвязь (курс)', '', 9551),"
    " (9562, 'Тактика', 'Такт.', 9552);"
    "INSERT INTO course2cathedra (cid, cathedraid) VALUES (9561, 9541), (9562, 9542);"
    "INSERT INTO periods (lid, name, s_year_id, starttime, stoptime) VALUES (9571, '1 пара', 9501, 540, 630),"
    " (9572, '2 пара', 9501, 640, 730);"
    "INSERT INTO eventtools (typeid, alias, typename) VALUES (9581, 'Л', 'Лекция'), (9582, 'ПЗ', 'Практическое занятие');"
    "INSERT INTO rooms (rid, name, short_name) VALUES (9591, 'Аудитория 101', '101'), (9592, 'Класс связи', '');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9601, 'Иванов', 'Иван', 'Иванович'),"
    " (9602, 'Петров', 'Пётр', 'Петрович');"
    "INSERT INTO xp_personal_file (mid, workstatus, \"ShedulingName\") VALUES (9601, 'Работает', NULL),"
    " (9602, 'Работает', 'Петров П.');"
    "INSERT INTO organizations (oid, cid, title_index, title) VALUES (9631, 9561, '1.2', 'Радиостанции');"
    "INSERT INTO groupname (gid, cid, name, year, owner_gid) VALUES (9611, -1, 'С-11', 1, 0), (9612, -1, 'С-12', 1, 0),"
    " (9613, -1, 'С-21', 2, 0);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (9611, 9501, 'С-11', 1), (9612, 9501, 'С-12', 1),"
    " (9613, 9501, 'С-21', 2);"
    "INSERT INTO groupuser (mid, gid, cid) VALUES (9651, 9611, -1), (9652, 9611, -1), (9653, 9611, -1),"
    " (9654, 9612, -1), (9655, 9612, -1), (9656, 9613, -1), (9657, 9613, -1), (9658, 9613, -1), (9659, 9613, -1);"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, pair_type_id,"
    " idcathedra, lesson_num, f_organizations) VALUES"
    " (9701, 9531, 1, 9571, 9611, 9561, '{9601}', '{9591}', 9581, 0, 3, 9631),"
    " (9702, 9531, 1, 9571, 9611, 9561, '{9601,9602}', '{9592}', 9582, 0, 0, NULL),"
    " (9703, 9531, 1, 9571, 9613, 9561, '{9602}', '{9591}', 9581, NULL, 0, NULL),"
    " (9704, 9531, 2, 9571, 9612, 9561, '{9601}', '{}', 9581, 0, 0, NULL),"
    " (9705, 9531, 3, 9572, 9612, 9561, '{9601}', '{9591}', 9581, 0, 0, NULL),"
    " (9706, 9531, 3, 9571, 9613, 9562, '{9602}', '{9592}', 9581, 0, 0, NULL),"
    " (9707, 9532, 1, 9571, 9611, 9561, '{9601}', '{9591}', 9581, 0, 0, NULL),"
    " (9708, 9532, 2, 9571, 9613, 9562, '{9602}', '{9591}', 9581, 9542, 0, NULL);";

// Keeps the order of the list, so a comparison also proves the sorting and that "Все" comes first.
QStringList items(const QComboBox *Combo)
{
    QStringList out;
    for (int i = 0; i < Combo->count(); ++i)
        out << Combo->itemText(i);
    return out;
}

// Each test builds its own form through open() or loaded(), while the rows of the fixture are
// inserted once for the whole suite. A test that changes the learners of a group therefore has to
// put them back itself.
class CathedraWeek : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base must run first, since db() is used on the next line.
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(CathedraWeekFixture));
        // errorOf() gives an empty text on success, so a failed statement shows its message here
        // instead of surfacing later as odd grid values.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void TearDown() override
    {
        // The form goes before the base class tears down what it works with.
        m_form.reset();
        // The print test registers a recorder that lives on its own stack and is gone by now.
        // Clearing the pointer here also covers a test that stopped early on a failed ASSERT.
        setReportShower(nullptr);
        ModuleTest::TearDown();
    }

    // The form as the registered factory makes it.
    TCathedraSchedule *open()
    {
        xp::TModuleRegistry registry;
        registerTimetableSetupModule(registry);
        xp::TFormRequest request;
        request.Name = QStringLiteral("TCathedraSchedule");
        // The cast yields null if the name produces a form of another class.
        m_form.reset(qobject_cast<TCathedraSchedule *>(registry.CreateForm(request)));
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_NE(m_form, nullptr);
        // The pointer is borrowed: m_form keeps ownership, and the next open() or TearDown()
        // destroys the form.
        return m_form.get();
    }

    // Week 1 and the cathedra of communications, loaded.
    TCathedraSchedule *loaded()
    {
        TCathedraSchedule *f = open();
        // The week has to come first, because the cathedra list is empty until a week is chosen
        // and key 9541 could not be found in it.
        SelectComboByKey(f->cbWeek, 9521);
        SelectComboByKey(f->cbCathedra, 9541);
        f->RefreshButton->click();
        return f;
    }

    // Collects the first text of each recorded dialog call of one kind, in call order, so a test
    // can check both the wording and the sequence of the refusals. A call without texts adds an
    // empty string.
    QStringList shown(const char *Operation) const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            if (c.operation == QLatin1String(Operation))
                out << c.texts.value(0);
        return out;
    }

    // Reads one day block of a row. Col is the first column of the block: 1 for the first day, 9
    // for the second, 17 for the third.
    static QStringList rowCells(TCathedraSchedule *F, int Col, int Row)
    {
        QStringList out;
        for (int k = 0; k < 8; ++k)
            out << F->Grid->Cells(Col + k, Row);
        return out;
    }

    // Returns -1 for a cell without properties of its own, which sets an uncoloured cell apart
    // from the $BBGGRR shades the tests expect.
    static qint32 color(TCathedraSchedule *F, int Col, int Row)
    {
        TCellProperties *p = F->Grid->ExistingProperties(Col, Row);
        return p ? p->Color : -1;
    }

    // Owner of the form under test; the raw pointers the tests hold are valid as long as this one
    // is not reset.
    std::unique_ptr<TCathedraSchedule> m_form;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

TEST_F(CathedraWeek, AfterCreationTheYearAndItsWeeksAndSixEmptyDays)
{
    TCathedraSchedule *f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Расписание учебных занятий кафедры"));
    EXPECT_EQ(GetSelectedKey(f->cbYear, 0), 9501);
    EXPECT_EQ(items(f->cbWeek), QStringList({"1 неделя (02.09.2024-07.09.2024)", "2 неделя (09.09.2024-14.09.2024)"}));
    // The year is preselected but the week is not, which is why the dependent lists checked next
    // are still empty.
    EXPECT_EQ(f->cbWeek->currentIndex(), -1);
    for (QComboBox *c : {f->cbCathedra, f->cbCourse, f->cbTeacher, f->cbRoom})
        EXPECT_EQ(c->count(), 0);
    EXPECT_FALSE(f->ExportButton->isEnabled());
    // One column for the pair names and six days of eight columns: 1 + 6 * 8 = 49.
    EXPECT_EQ(f->Grid->ColCount(), 49);
    // Row 0 holds the day names, row 1 the column captions, and one empty row stands where the
    // first pair would begin.
    EXPECT_EQ(f->Grid->RowCount(), 3);
    ASSERT_EQ(f->DayInfos.size(), 6u);
    EXPECT_EQ(f->Grid->Cells(1, 0), QStringLiteral("понедельник"));
    EXPECT_EQ(f->Grid->Cells(41, 0), QStringLiteral("суббота"));
    // The sixth block starts after five others: 1 + 5 * 8 = 41.
    EXPECT_EQ(f->DayInfos[5]->FirstCol, 41);
    EXPECT_EQ(rowCells(f, 1, 1), QStringList({"Кол-во", "Курс", "Кол-во", "Группа", "п/с", "Дисциплина",
                                              "Вид занятия, тема/номер", "Преподаватель, ауд."}));
    const int widths[8] = {64, 44, 64, 64, 44, 100, 140, 150};
    // The offset of 1 skips the column of pair names.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(f->Grid->ColWidths(1 + k), widths[k]) << k;
}

TEST_F(CathedraWeek, FilterCascade)
{
    TCathedraSchedule *f = open();
    SelectComboByKey(f->cbWeek, 9521);
    EXPECT_EQ(f->WeekId, 9521);
    EXPECT_EQ(items(f->cbCathedra), QStringList({"Кафедра связи", "Кафедра тактики"}));
    EXPECT_EQ(f->cbCathedra->currentIndex(), -1);
    EXPECT_EQ(items(f->cbCourse), QStringList({"Все", "Радиосвязь", "Тактика"}));
    EXPECT_EQ(f->cbCourse->currentText(), QStringLiteral("Все"));
    // Teacher 9601 has no scheduling name and is shown by surname and initials; for 9602 the
    // stored scheduling name is taken as it is, with a single initial.
    EXPECT_EQ(items(f->cbTeacher), QStringList({"Все", "Иванов И.И.", "Петров П."}));
    // No cathedra: the rooms of lessons without one of their own.
    EXPECT_EQ(items(f->cbRoom), QStringList({"Все", "101", "Класс связи"}));

    SelectComboByKey(f->cbCathedra, 9542);
    EXPECT_EQ(f->CathedraId, 9542);
    // Lesson 9706 is the one lesson of cathedra 9542 in this week, so each list shrinks to its
    // single value after "Все". Its room has an empty short name and appears under the full one.
    EXPECT_EQ(items(f->cbCourse), QStringList({"Все", "Тактика"}));
    EXPECT_EQ(items(f->cbTeacher), QStringList({"Все", "Петров П."}));
    EXPECT_EQ(items(f->cbRoom), QStringList({"Все", "Класс связи"}));

    SelectComboByKey(f->cbCathedra, 9541);
    // The key is that of the discipline (meta_course 9551), not of the course 9561 that the
    // lessons refer to.
    SelectComboByKey(f->cbCourse, 9551);
    EXPECT_EQ(f->CourseId, 9551);
    SelectComboByKey(f->cbTeacher, 9602);
    // Teacher 9602 takes part in lesson 9702 in room 9592 and in 9703 in room 9591, so narrowing
    // by teacher still leaves both rooms.
    EXPECT_EQ(items(f->cbRoom), QStringList({"Все", "101", "Класс связи"}));

    // The cathedra stays chosen in a week where it has lessons.
    SelectComboByKey(f->cbWeek, 9522);
    EXPECT_EQ(f->cbCathedra->currentText(), QStringLiteral("Кафедра связи"));
    // Lesson 9707 of the new week is in the same discipline, so the return to "Все" comes from the
    // change of week and not from a missing entry.
    EXPECT_EQ(f->cbCourse->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(f->CourseId, 0);
}

TEST_F(CathedraWeek, RefreshRefusesWithoutWeekOrCathedra)
{
    TCathedraSchedule *f = open();
    // Nothing is chosen yet, and a single warning appears: the check of the week ends the refresh
    // before the cathedra is looked at.
    f->RefreshButton->click();
    SelectComboByKey(f->cbWeek, 9521);
    f->RefreshButton->click();
    EXPECT_EQ(shown("ShowWarning"), QStringList({"Укажите неделю", "Укажите кафедру"}));
    // A refused refresh leaves the empty six-day grid as it was.
    EXPECT_EQ(f->Grid->ColCount(), 49);
    EXPECT_FALSE(f->ExportButton->isEnabled());
}

TEST_F(CathedraWeek, DaysPairsAndCellBlocks)
{
    TCathedraSchedule *f = loaded();
    EXPECT_TRUE(f->ExportButton->isEnabled());
    // Monday to Wednesday: three blocks.
    EXPECT_EQ(f->Grid->ColCount(), 25);
    ASSERT_EQ(f->DayInfos.size(), 3u);
    EXPECT_EQ(f->Grid->Cells(1, 0), QStringLiteral("понедельник, 02.09.2024"));
    EXPECT_EQ(f->Grid->Cells(9, 0), QStringLiteral("вторник, 03.09.2024"));
    EXPECT_EQ(f->Grid->Cells(17, 0), QStringLiteral("среда, 04.09.2024"));
    EXPECT_EQ(f->DayInfos[1]->LessonDate, QDate(2024, 9, 3));
    // The first pair takes the three rows of its busiest day.
    ASSERT_EQ(f->PeriodInfos.size(), 2u);
    // Monday's first pair has lessons 9701, 9702 and 9703, one row each; Tuesday has a single
    // lesson in the same pair and leaves two rows blank.
    EXPECT_EQ(f->PeriodInfos[0]->LessonRows, 3);
    // Two header rows and the three rows of the first pair put the second pair at row 5, and its
    // single row makes six in all.
    EXPECT_EQ(f->PeriodInfos[1]->FirstRow, 5);
    EXPECT_EQ(f->Grid->RowCount(), 6);
    EXPECT_EQ(f->Grid->Cells(0, 2), QStringLiteral("1 пара"));
    EXPECT_EQ(f->Grid->Cells(0, 5), QStringLiteral("2 пара"));

    // Monday, first pair: two lessons of С-11 count its learners twice.
    EXPECT_EQ(rowCells(f, 1, 2), QStringList({"10", "1", "6", "С-11", "3", "РС", "Л 1.2/3", "Иванов И.И., 101"}));
    // Block and year totals are written in the first row of their span, hence the blanks here.
    // Without topic and number the type keeps its trailing space, which the comparison includes.
    EXPECT_EQ(rowCells(f, 1, 3),
              QStringList({"", "", "", "С-11", "3", "РС", "ПЗ ", "Иванов И.И.,\nПетров П., Класс связи"}));
    EXPECT_EQ(rowCells(f, 1, 4), QStringList({"", "2", "4", "С-21", "4", "РС", "Л ", "Петров П., 101"}));
    // Two teachers are written on two lines, so the row is twice the default height.
    EXPECT_EQ(f->Grid->RowHeights(3), 2 * f->Grid->DefaultRowHeight());
    EXPECT_EQ(f->Grid->RowHeights(2), f->Grid->DefaultRowHeight());
    // Tuesday: one lesson; its block total spans that row only.
    EXPECT_EQ(rowCells(f, 9, 2), QStringList({"2", "1", "2", "С-12", "2", "РС", "Л ", "Иванов И.И."}));
    EXPECT_EQ(f->Grid->Cells(9, 3), QString());

    // The chessboard of blocks and the shades of the years ($BBGGRR).
    struct Shade
    {
        int Col, Row;
        qint32 Color;
    };
    // The block shade alternates with day and pair together: Monday pair 1 is blue, Tuesday pair 1
    // green, and Wednesday pair 2 green again, because it is two days and one pair away from the
    // start. The year columns take a tint of that shade by course year, so years 1 and 2 differ
    // within Monday. The last column of a block, here 8, stays uncoloured.
    for (const Shade &s : {Shade{1, 2, 0xFFD0D0}, Shade{2, 2, 0xF0E0D0}, Shade{7, 3, 0xF0E0D0}, Shade{2, 4, 0xF0D0E0},
                           Shade{9, 2, 0xD0FFD0}, Shade{10, 2, 0xE0F0D0}, Shade{17, 5, 0xD0FFD0}, Shade{8, 2, -1}})
        EXPECT_EQ(color(f, s.Col, s.Row), s.Color) << s.Col << "," << s.Row;
}

// Lessons on Saturday and on Sunday each get their own day's name.
TEST_F(CathedraWeek, WeekendDayBlocksAreNamedByTheirWeekday)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid,"
                                 " rid, pair_type_id, idcathedra, lesson_num) VALUES"
                                 " (9709, 9531, 6, 9571, 9611, 9561, '{9601}', '{9591}', 9581, 0, 0),"
                                 " (9710, 9531, 7, 9572, 9612, 9561, '{9601}', '{9591}', 9581, 0, 0);"))
                    .isEmpty());
    TCathedraSchedule *f = loaded();
    // Monday to Wednesday from the fixture plus the two added days; Thursday and Friday have no
    // lessons and get no block.
    ASSERT_EQ(f->DayInfos.size(), 5u);
    EXPECT_EQ(f->DayInfos[3]->DayOfWeek, 6);
    EXPECT_EQ(f->Grid->Cells(f->DayInfos[3]->FirstCol, 0), QStringLiteral("суббота, 07.09.2024"));
    EXPECT_EQ(f->DayInfos[4]->DayOfWeek, 7);
    EXPECT_EQ(f->Grid->Cells(f->DayInfos[4]->FirstCol, 0), QStringLiteral("воскресенье, 08.09.2024"));
    // The Sunday lesson sits in its own block, not under Saturday's.
    EXPECT_EQ(f->Grid->Cells(f->DayInfos[4]->FirstCol + 3, f->PeriodInfos[1]->FirstRow), QStringLiteral("С-12"));
}

TEST_F(CathedraWeek, LearnersAreCountedOncePerGroupAndDate)
{
    TCathedraSchedule *f = loaded();
    // The entries are pairs of group and date: С-11 and С-21 on Monday, С-12 on Tuesday and on
    // Wednesday. The fifth lesson shares the entry of С-11 on Monday.
    EXPECT_EQ(f->GroupCounts.size(), 4u);
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO groupuser (mid, gid, cid) VALUES (9660, 9611, -1);")).isEmpty());
    f->RefreshButton->click();
    EXPECT_EQ(f->GroupCounts.size(), 4u);
    // Still three although the group now has four learners: the second refresh reuses the count it
    // already holds for this group and date.
    EXPECT_EQ(f->Grid->Cells(5, 2), QStringLiteral("3"));
    // Takes the extra learner out again, since the other tests expect three in С-11.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM groupuser WHERE mid = 9660;")).isEmpty());
}

TEST_F(CathedraWeek, ChosenDisciplineHidesItsColumnsAndTeacherNarrows)
{
    TCathedraSchedule *f = open();
    SelectComboByKey(f->cbWeek, 9521);
    SelectComboByKey(f->cbCathedra, 9541);
    SelectComboByKey(f->cbCourse, 9551);
    SelectComboByKey(f->cbTeacher, 9602);
    f->RefreshButton->click();
    // Petrov teaches this discipline on Monday only.
    EXPECT_EQ(f->Grid->ColCount(), 9);
    // The column is hidden by zero width and not removed, so the offsets within the block remain
    // the same with or without a chosen discipline.
    EXPECT_EQ(f->Grid->ColWidths(6), 0);
    EXPECT_EQ(f->Grid->ColWidths(7), 140);
    EXPECT_EQ(rowCells(f, 1, 2).mid(3, 2), QStringList({"С-11", "3"}));
    EXPECT_EQ(rowCells(f, 1, 3).mid(3, 2), QStringList({"С-21", "4"}));
    // Lessons 9702 and 9703 remain, giving 3 + 4 = 7.
    EXPECT_EQ(f->Grid->Cells(1, 2), QStringLiteral("7"));
}

TEST_F(CathedraWeek, ExportWritesTheFilterLinesAndTheGrid)
{
    TCathedraSchedule *f = open();
    SelectComboByKey(f->cbWeek, 9521);
    SelectComboByKey(f->cbCathedra, 9541);
    SelectComboByKey(f->cbCourse, 9551);
    // The teacher is left at "Все" and so gets no filter line: two lines precede the grid in the
    // sheet.
    SelectComboByKey(f->cbRoom, 9591);
    f->RefreshButton->click();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("week.xlsx"));
    f->ExportToFile(file);
    const xp::Workbook book = xp::readWorkbook(file);
    ASSERT_EQ(book.sheetCount(), 1);
    const xp::Worksheet &sheet = book.sheet(0);
    // The sheet is named after the bracketed dates of the week's caption.
    EXPECT_EQ(sheet.name(), QStringLiteral("(02.09.2024-07.09.2024)"));
    auto text = [&](int row, int col) {
        // A cell that was never written comes back as null and is read as an empty text.
        const xp::Cell *c = sheet.cell(row, col);
        return c ? c->value.toString() : QString();
    };
    EXPECT_EQ(QStringList({text(0, 0), text(0, 3), text(1, 0), text(1, 3)}),
              QStringList({"Дисциплина:", "Радиосвязь", "Аудитория:", "101"}));
    // Grid row r lands in sheet row r + 2, below the two filter lines, while the columns keep
    // their numbers.
    EXPECT_EQ(text(2, 1), QStringLiteral("понедельник, 02.09.2024"));
    EXPECT_EQ(text(3, 4), QStringLiteral("Группа"));
    EXPECT_EQ(text(4, 4), QStringLiteral("С-11"));
    // A filter caption spans columns 0 to 2 and its value runs from column 3 to the last column of
    // the grid.
    const auto merged = sheet.mergedRangeAt(0, 1);
    ASSERT_TRUE(merged.has_value());
    EXPECT_EQ(merged->lastColumn, 2);
    const auto value = sheet.mergedRangeAt(1, 5);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->lastColumn, f->Grid->ColCount() - 1);
}

TEST_F(CathedraWeek, PrintRefusesThenRecreatesTheTableAndCallsTheReport)
{
    TReportShowRecorder reports;
    setReportShower(&reports);
    TCathedraSchedule *f = open();
    {
        TcxComboBox *year = f->cbYear;
        const int kept = year->currentIndex();
        // The form preselects a year, so the refusal for a missing one needs it cleared by hand.
        // With events locked, clearing and restoring the index does not start the filter cascade.
        year->SetEventsLocked(true, false);
        year->setCurrentIndex(-1);
        f->PrintButton->click();
        year->setCurrentIndex(kept);
        year->SetEventsLocked(false, false);
    }
    f->PrintButton->click();
    SelectComboByKey(f->cbWeek, 9521);
    f->PrintButton->click();
    // The checks run in the order year, week, cathedra, one message per click. Printing reports
    // them as information, where the refresh shows warnings.
    EXPECT_EQ(shown("ShowInformation"), QStringList({"Укажите учебный год", "Укажите неделю", "Укажите кафедру"}));
    EXPECT_TRUE(reports.Calls.isEmpty());

    SelectComboByKey(f->cbCathedra, 9541);
    f->PrintButton->click();
    ASSERT_EQ(reports.Calls.size(), 1);
    const TReportShowRecorder::Call &call = reports.Calls.first();
    EXPECT_EQ(call.Name, QStringLiteral("Расписание учебных занятий кафедры"));
    QStringList params;
    // The week's dates as the week table gives them.
    for (const auto &p : call.Params)
        params << p.first + u'=' +
                      (p.second.typeId() == QMetaType::QDateTime ? p.second.toDate().toString(Qt::ISODate)
                                                                  : p.second.toString());
    EXPECT_EQ(params, QStringList({"Year=2024-2025", "Week=1 неделя (02.09.2024-07.09.2024)", "wstart_date=2024-09-02",
                                   "wend_date=2024-09-07", "Cathedra=Кафедра связи", "Course=Все", "Teacher=Все",
                                   "Room=Все"}));
    // Checked apart from the list, because a plain text with the same date would have passed the
    // comparison above.
    EXPECT_EQ(call.Params.at(2).second.typeId(), QMetaType::QDateTime);
    EXPECT_TRUE(call.TextParams.isEmpty());
    EXPECT_EQ(call.Mode, 0);
    EXPECT_FALSE(call.HasFieldValueHook);
    // The template the call finds: one stored report that reads the table.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_report where upper(name) = upper('Расписание учебных занятий кафедры') "
                                    "and templatearh is not null")),
              QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select q.sql from xp_report_query q join xp_report r on r.xp_rpt_id = q.xp_rpt_id "
                                    "where r.name = 'Расписание учебных занятий кафедры'")),
              QStringLiteral("select * from tmp_cathedra_schedule"));

    QStringList rows;
    // Line breaks inside a cell become "~", so each row of the table fits on one comparable line.
    const auto q = dm().CreateDataSetFromSQL(QStringLiteral(
        "select teacher || '|' || lesson_date || '|' || period_title || '|' || replace(cell_data, chr(10), '~') "
        "from tmp_cathedra_schedule"));
    for (q->First(); !q->Eof(); q->Next())
        rows << q->Fields().Fields(0)->AsString();
    // One row per teacher, day and pair, with the lessons of that pair merged: groups, types,
    // discipline, topic and rooms. Lesson 9702 has two teachers and counts in both Monday rows.
    // Here the lesson number is padded to two digits (1.2/03), unlike in the grid, and teacher
    // 9602 appears with both initials.
    EXPECT_EQ(rows, QStringList({"Иванов И.И.|2, пн|1 пара|С-11~Л / ПЗ~РС~1.2/03~101 / Класс связи",
                                 "Иванов И.И.|3, вт|1 пара|С-12~Л~РС~~", "Иванов И.И.|4, ср|2 пара|С-12~Л~РС~~101",
                                 "Петров П.П.|2, пн|1 пара|С-11 / С-21~Л / ПЗ~РС~~101 / Класс связи"}));
}

} // namespace
