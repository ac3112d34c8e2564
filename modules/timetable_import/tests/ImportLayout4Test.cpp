// Layout 4, the month-block workbook of one group, through the window and
// the real data service.
#include "fixtures/ImportInstitutionTest.h"
#include "fixtures/ImportLayoutWorkbooks.h"

#include "ModuleSql.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpDataModuleUnit.h"
#include "xpScheduleImportFormUnit.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

class ImportLayout4 : public ImportInstitutionTest
{
protected:
    void SetUp() override
    {
        ImportInstitutionTest::SetUp();
        // A week of the term's list that lies after the term's end.
        dm().ExecuteSQL(QStringLiteral("insert into qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) select 9305, "
                                       "'22 неделя', '2027-02-01', '2027-02-07', 0 where not exists (select 1 from qdm_weeks where "
                                       "week_id = 9305); insert into term_weeks (week_id, trmid) select 9305, 9101 where not exists "
                                       "(select 1 from term_weeks where week_id = 9305); update qdm_weeks set sh_var_id = 0 where "
                                       "week_id = 9305"));
        placeGroupsInStudyYear(dm());
        openWindow(4, kGroup);
    }
    // The dates of the parsed inserts, in their order.
    QStringList parsedDates(const std::vector<TMonthBlockRow> &Rows)
    {
        const QString path = file(QStringLiteral("months.xlsx"));
        writeMonthBlocks(path, Rows);
        m_form->FFiles = {path};
        m_form->FScript.clear();
        m_form->Memo1->clear();
        m_form->ParseLayout4(nullptr);
        QStringList dates;
        static const QRegularExpression date(QStringLiteral("values\\('(\\d{4}-\\d\\d-\\d\\d)'::date,'(\\d)'"));
        for (const QString &line : std::as_const(m_form->FScript)) {
            const QRegularExpressionMatch m = date.match(line);
            dates << (m.hasMatch() ? m.captured(1) + u'/' + m.captured(2) : line);
        }
        return dates;
    }
    QStringList lessons()
    {
        return column(QStringLiteral("select concat_ws('|', q.sh_var_id, q.day_of_week, q.period, q.cid, q.pair_type_id, "
                                     "coalesce(q.rid::text, '-'), coalesce(q.teacher_mid::text, '-'), coalesce(o.title_index, '-'), "
                                     "coalesce(q.lesson_num::text, '-'), coalesce(q.idcathedra::text, '-'), q.title) from qdm_schedule "
                                     "q left join organizations o on o.oid = q.f_organizations where q.gid = 9501 order by q.sh_var_id, "
                                     "q.day_of_week, q.period"));
    }
};

TEST_F(ImportLayout4, TheBlocksBecomeDatedInserts)
{
    const QString path = file(QStringLiteral("months.xlsx"));
    writeMonthBlocks(path, {{"СЕНТЯБРЬ", 7, 8}, {"СЕНТЯБРЬ", 14, 15}});
    // The writer keeps the empty cell that moves Tuesday's pairs.
    ASSERT_NE(xp::readXlsx(path).sheet(0).cell(3, 6), nullptr);
    m_form->FFiles = {path};
    ASSERT_TRUE(m_form->ParseLayout4(nullptr));
    const auto insert = [](const char *Date, const char *Pair, const char *Kind, const char *Theme, const char *Room, const char *T1,
                           const char *T2) {
        return QStringLiteral("insert into tmp_schedule(lesson_date,lesson_pair, lesson_course,lesson_type,lesson_theme, lesson_room, "
                              "lesson_teacher1,lesson_teacher2) values('%1'::date,'%2', 'ОВП','%3','%4', '%5', '%6','%7'); ")
            .arg(QString::fromUtf8(Date), QString::fromUtf8(Pair), QString::fromUtf8(Kind), QString::fromUtf8(Theme), QString::fromUtf8(Room),
                 QString::fromUtf8(T1), QString::fromUtf8(T2));
    };
    // The pair without course adds nothing.
    EXPECT_EQ(m_form->FScript, (QStringList{insert("2026-09-07", "1", "Л", "Тема 1/2", "101", "ИВ", "ПТ"),
                                            insert("2026-09-08", "1", "ПЗ", "", "102", "СС1", ""),
                                            insert("2026-09-14", "1", "Л", "Тема 1/2", "101", "ИВ", "ПТ"),
                                            insert("2026-09-15", "1", "ПЗ", "", "102", "СС1", "")}));
    EXPECT_EQ(m_form->LogLines(), QStringList());
}

TEST_F(ImportLayout4, MonthsAndYearsOfTheBlocks)
{
    const struct
    {
        std::vector<TMonthBlockRow> rows;
        QStringList dates;
    } cases[] = {
        // A first block in spring belongs to the year's second half.
        {{{"ЯНВАРЬ", 11, 12}}, {"2027-01-11/1", "2027-01-12/1"}},
        // December then January: the year moves on.
        {{{"ДЕКАБРЬ", 28, 29}, {"Январь", 4, 5}}, {"2026-12-28/1", "2026-12-29/1", "2027-01-04/1", "2027-01-05/1"}},
        // Two runs, the first after the 22nd: it is the previous month's.
        {{{"ОКТЯБРЬ", 28, 29}, {"ОКТЯБРЬ", 1, 2}}, {"2026-09-28/1", "2026-09-29/1", "2026-10-01/1", "2026-10-02/1"}},
        // A second run that starts early in the first run's month stays.
        {{{"ОКТЯБРЬ", 5, 6}, {"ОКТЯБРЬ", 12, 13}}, {"2026-10-05/1", "2026-10-06/1", "2026-10-12/1", "2026-10-13/1"}},
        // Three runs: the previous month, the block's, the next.
        {{{"ЯНВАРЬ", 30, 1}, {"ЯНВАРЬ", 28, 2}}, {"2026-12-30/1", "2027-01-01/1", "2027-01-28/1", "2027-02-02/1"}},
        // 29 February of a year without one is the 28th.
        {{{"ФЕВРАЛЬ", 22, 29}}, {"2027-02-22/1", "2027-02-28/1"}},
        // A day 0 ends its row; a month that is none ends the walk.
        {{{"МАРТ", 0, 2}, {"МАРТ", 8, 9}, {"Мартобрь", 15, 16}, {"МАРТ", 22, 23}}, {"2027-03-08/1", "2027-03-09/1"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parsedDates(c.rows), c.dates) << c.rows.front().Month;
        EXPECT_TRUE(m_dialogs.calls().isEmpty()) << c.rows.front().Month;
    }
}

TEST_F(ImportLayout4, AnImpossibleDateDropsTheRestOfItsBlock)
{
    EXPECT_EQ(parsedDates({{"ФЕВРАЛЬ", 10, 30}, {"ФЕВРАЛЬ", 12, 13}, {"МАРТ", 1, 2}}),
              (QStringList{"2027-02-10/1", "2027-03-01/1", "2027-03-02/1"}));
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(firstOf(m_dialogs.calls()).texts.value(0), QStringLiteral("Не удается преобразовать дату 30.2.2027"));
}

TEST_F(ImportLayout4, ASecondParseStartsFromNoMonth)
{
    const std::vector<TMonthBlockRow> rows{{"СЕНТЯБРЬ", 7, 8}, {"ДЕКАБРЬ", 7, 8}};
    const QStringList first = parsedDates(rows);
    EXPECT_EQ(first, (QStringList{"2026-09-07/1", "2026-09-08/1", "2026-12-07/1", "2026-12-08/1"}));
    EXPECT_EQ(m_form->FLastMonth, 12);
    EXPECT_EQ(parsedDates(rows), first);
}

TEST_F(ImportLayout4, TheGroupsLessonsOfTheTermAreWritten)
{
    const QString path = file(QStringLiteral("months.xlsx"));
    writeMonthBlocks(path, {{"СЕНТЯБРЬ", 7, 8}, {"Январь", 11, 12}, {"ФЕВРАЛЬ", 1, 2}});
    importFile(path);
    // Teachers by their codes, the theme by its index with its number; the
    // February week lies after the term and gets no lessons, though its
    // variant key 0 counts as none and a variant is made for it.
    const QStringList log = m_form->LogLines();
    EXPECT_EQ(lastOf(log), QStringLiteral("Импорт завершен.")) << log.join(u'\n').toStdString();
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("9201|1|9401|9901|9001|{9801}|{9951,9952}|Тема 1|2|9991|Л Огневая подготовка"),
                                      QStringLiteral("9201|2|9401|9901|9002|{9802}|{9953}|-|-|9991|ПЗ Огневая подготовка"),
                                      QStringLiteral("9203|1|9401|9901|9001|{9801}|{9951,9952}|Тема 1|2|9991|Л Огневая подготовка"),
                                      QStringLiteral("9203|2|9401|9901|9002|{9802}|{9953}|-|-|9991|ПЗ Огневая подготовка")}));
    EXPECT_EQ(column(QStringLiteral("select v.sh_var_name from qdm_weeks w join qdm_schedule_variants v on v.sh_var_id = w.sh_var_id where "
                                    "w.week_id = 9305")),
              QStringList{QStringLiteral("Расписание на 22 неделя")});
}

} // namespace
