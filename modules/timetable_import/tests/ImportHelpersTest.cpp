// The helpers the built-in layouts share, on a small fixture of the real
// database: the date walk, the cell values, the row sources, the checks and
// the script runner.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "Workbook.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpScheduleImportFormUnit.h"
#include "xpUtilUnit.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

class ImportHelpers : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        m_form = std::make_unique<TScheduleImportForm>();
    }
    void TearDown() override
    {
        m_form.reset();
        SetAccessService(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    QStringList shown() const
    {
        QStringList texts;
        for (const auto &c : m_dialogs.calls())
            texts << c.texts.value(0);
        return texts;
    }
    xp::testing::FakeAccess m_access{QStringLiteral("full")};
    std::unique_ptr<TScheduleImportForm> m_form;
};

TEST_F(ImportHelpers, MonthsFromTheirAbbreviations)
{
    const struct
    {
        const char *text;
        int month;
    } cases[] = {{" сентябрь", 9}, {"Sep", 0}, {"мая", 0}, {"МАЙ", 5}, {"дек.", 12}, {"янв", 1}, {"", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TScheduleImportForm::MonthFromAbbreviation(QString::fromUtf8(c.text)), c.month) << c.text;
}

TEST_F(ImportHelpers, TheLessonDateWalksTheMonthsDays)
{
    const struct
    {
        QDate current;
        const char *text;
        bool skip;
        bool ok;
        QDate after;
        QString message;
    } cases[] = {
        {{2019, 1, 30}, "2", false, true, {2019, 2, 2}, {}},
        {{2019, 4, 30}, "31", false, false, {2019, 4, 30}, QStringLiteral("Некорректная дата: \"31.4.2019\".")},
        {{2019, 1, 31}, "30", false, false, {2019, 1, 31}, QStringLiteral("Некорректная дата: 30")},
        {{2019, 12, 15}, "3", false, true, {2020, 1, 3}, {}},
        {{2019, 8, 29}, "30", true, true, {2019, 8, 29}, {}},
        {{2019, 8, 29}, "31", true, true, {2019, 8, 29}, {}},
        {{2019, 8, 29}, "1", true, true, {2019, 9, 1}, {}},
        {{2019, 8, 29}, "x", false, false, {2019, 8, 29}, QStringLiteral("Некорректная дата: x")},
    };
    for (const auto &c : cases) {
        m_form->FCurrentDate = QDateTime(c.current, QTime(0, 0));
        m_form->FSkipPreviousMonth = c.skip;
        const qsizetype before = m_dialogs.calls().size();
        EXPECT_EQ(m_form->AdvanceLessonDate(QString::fromUtf8(c.text)), c.ok) << c.text;
        EXPECT_EQ(m_form->FCurrentDate.date(), c.after) << c.text;
        if (c.message.isEmpty()) {
            EXPECT_EQ(m_dialogs.calls().size(), before) << c.text;
        } else {
            ASSERT_EQ(m_dialogs.calls().size(), before + 1) << c.text;
            EXPECT_EQ(m_dialogs.calls().last().texts, (QStringList{c.message, QStringLiteral("Ошибка")})) << c.text;
        }
        if (c.skip && QString::fromUtf8(c.text) == u"1")
            EXPECT_FALSE(m_form->FSkipPreviousMonth);
    }
}

TEST_F(ImportHelpers, CellValuesByTheirKind)
{
    xp::Workbook book;
    xp::Worksheet &s = book.addSheet(QStringLiteral("Лист1"));
    s.setValue(0, 0, QStringLiteral("  верх  "));
    s.mergeCells({0, 0, 1, 1});
    s.setValue(2, 0, 12.5);
    s.setValue(3, 0, QStringLiteral("итог\n  за   неделю"));
    s.setFormula(3, 0);
    s.setFormatId(4, 0, 0);
    EXPECT_EQ(TScheduleImportForm::CellValue(s, s.cell(1, 1), 1, 1), QVariant(QStringLiteral("  верх  ")));
    EXPECT_EQ(TScheduleImportForm::CellValue(s, s.cell(2, 0), 2, 0), QVariant(12.5));
    EXPECT_EQ(TScheduleImportForm::CellValue(s, s.cell(3, 0), 3, 0), QVariant(QStringLiteral("итог за неделю")));
    EXPECT_EQ(TScheduleImportForm::CellValue(s, s.cell(4, 0), 4, 0), QVariant(QString()));
    EXPECT_FALSE(TScheduleImportForm::CellValue(s, nullptr, 9, 9).isValid());
}

TEST_F(ImportHelpers, RowSourcesOfItemLists)
{
    QString sql;
    TScheduleImportForm::BuildArrayValuesQuery({}, sql);
    EXPECT_EQ(sql, QStringLiteral("select null:: character varying[] as value "));
    TScheduleImportForm::BuildArrayValuesQuery({QStringLiteral("Тактика###101"), QString(), QStringLiteral("О'Нил")}, sql);
    EXPECT_EQ(sql, QStringLiteral("select null:: character varying[] as value \r\nunion select string_to_array('Тактика###101','###') "
                                  "as value \r\nunion select string_to_array(")
                       + SqlStringLiteral(QStringLiteral("О'Нил")) + QStringLiteral(",'###') as value "));
    TScheduleImportForm::BuildSplitValuesQuery({QStringLiteral("Иванов,Петров")}, QStringLiteral(","), sql);
    EXPECT_EQ(sql, QStringLiteral("select '':: character varying as value \r\nunion select "
                                  "unnest(regexp_split_to_array('Иванов,Петров',',')) as value "));
    // The sources run on the server.
    TScheduleImportForm::BuildArrayValuesQuery({QStringLiteral("a###b"), QStringLiteral("c")}, sql);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(value[1], ',' order by value[1]) from (") + sql + QStringLiteral(") t")),
              QStringLiteral("a,c"));
    QStringList items;
    TScheduleImportForm::AddDistinctItem(items, QStringLiteral("  Огневая   подготовка "));
    TScheduleImportForm::AddDistinctItem(items, QStringLiteral("Огневая подготовка"));
    TScheduleImportForm::AddDistinctItem(items, QStringLiteral("   "));
    EXPECT_EQ(items, QStringList{QStringLiteral("Огневая подготовка")});
}

TEST_F(ImportHelpers, ChecksListWhatTheDatabaseDoesNotKnow)
{
    scalar(QStringLiteral(
        "insert into school_year (xp_key, name, main, begdate, enddate) values (501, '2026-2027', 1, '2026-09-01', '2027-08-31');"
        "insert into groupname (gid, name, owner_gid) values (601, '101', 0);"
        "insert into group_history (gid, school_year, name) values (601, 501, '101');"
        "insert into periods (lid, name, short_name, s_year_id) values (701, '1 пара', '1', 501);"
        "insert into eventtools (typeid, alias, typename, alias_plan, alias_shedule) values (801, 'Л', 'Лекция', 'лек', 'лк');"
        "insert into training_facilites_objects (tfoid, short_title) values (901, 'УК1');"
        "insert into rooms (rid, name, short_name, tfoid) values (911, 'Аудитория 204', '204', 901);"
        "insert into people (mid, lastname, firstname, patronymic) values (1001, 'Орлов', 'Андрей', 'Викторович');"
        "insert into xp_personal_file (mid, liter, workstatus) values (1001, 'ОАВ', 'Работает');"
        "insert into teachers (mid) values (1001);"
        "select 1"));
    {
        const QSignalBlocker quiet(m_form->cxcbxSchoolYears);
        m_form->cxcbxSchoolYears->addItem(QStringLiteral("2026-2027"), 501);
        m_form->cxcbxSchoolYears->setCurrentIndex(0);
    }
    const struct
    {
        const char *what;
        std::function<bool()> check;
        QString line;
    } cases[] = {
        {"groups", [&] { return m_form->CheckGroups({QStringLiteral("101"), QStringLiteral("999"), QStringLiteral("998")}); },
         QStringLiteral("Не найдены учебные группы: 998, 999")},
        {"periods", [&] { return m_form->CheckPeriods({QStringLiteral("1"), QStringLiteral("1 пара"), QStringLiteral("7")}); },
         QStringLiteral("Не найдены учебные интервалы: 7")},
        {"lesson kinds, all columns", [&] { return m_form->CheckLessonTypes({QStringLiteral("лк"), QStringLiteral("ЛЕКЦИЯ")}, -1); }, {}},
        {"lesson kinds, alias only", [&] { return m_form->CheckLessonTypes({QStringLiteral("Лекция")}, 0); },
         QStringLiteral("Не найдены типы занятий: Лекция")},
        {"rooms", [&] { return m_form->CheckRooms({QStringLiteral("204"), QStringLiteral("УК1/204"), QStringLiteral("305")}, 0); },
         QStringLiteral("Не найдены аудитории: 305")},
        {"rooms split", [&] { return m_form->CheckRooms({QStringLiteral("204, 306")}, 1); }, QStringLiteral("Не найдены аудитории: 306")},
        {"teachers by code", [&] { return m_form->CheckTeachers({QStringLiteral("ОАВ"), QStringLiteral("ХХХ")}, -1); },
         QStringLiteral("Не найдены преподаватели: ХХХ")},
        {"teachers by full name", [&] { return m_form->CheckTeachers({QStringLiteral("ОРЛОВ АНДРЕЙ ВИКТОРОВИЧ")}, 0); }, {}},
        {"teachers by signature", [&] { return m_form->CheckTeachers({QStringLiteral("А.Орлов, Б.Сидоров")}, 7); },
         QStringLiteral("Не найдены преподаватели: Б.Сидоров")},
        {"teachers by last name", [&] { return m_form->CheckTeachers({QStringLiteral("орлов"), QStringLiteral("Петров")}, 999); },
         QStringLiteral("Не найдены преподаватели: Петров")},
        {"teachers by initials", [&] { return m_form->CheckTeachers({QStringLiteral("Орлов А.В.")}, 1); }, {}},
        {"an empty list", [&] { return m_form->CheckGroups({}); }, {}},
    };
    for (const auto &c : cases) {
        m_form->Memo1->clear();
        EXPECT_EQ(c.check(), c.line.isEmpty()) << c.what;
        EXPECT_EQ(m_form->LogLines(), c.line.isEmpty() ? QStringList() : QStringList{c.line}) << c.what;
    }
}

TEST_F(ImportHelpers, TheScriptRunsInBatchesOfFiftyAndShowsItsSections)
{
    QStringList sent;
    m_form->ScriptExecutor = [&](const QString &Sql) { sent << Sql; };
    for (int i = 0; i < 120; ++i)
        m_form->FScript << QStringLiteral("select %1").arg(i);
    TxpFindIndicatorForm busy;
    m_form->RunImportScript(&busy, false);
    ASSERT_EQ(sent.size(), 3);
    const int sizes[] = {50, 50, 20};
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(sent[b].count(QStringLiteral(";\r\n")), sizes[b]);
        EXPECT_TRUE(sent[b].endsWith(QStringLiteral(";\r\n")));
    }
    EXPECT_TRUE(sent[1].startsWith(QStringLiteral("select 50;\r\n")));
    EXPECT_EQ(busy.GetPosition(), 120);

    sent.clear();
    m_form->FScript = {QStringLiteral("select 1"), QStringLiteral("-- недели"), QStringLiteral("select 2;"), QStringLiteral("-- #"),
                       QStringLiteral("select 3")};
    TxpFindIndicatorForm sections;
    m_form->RunImportScript(&sections, false);
    EXPECT_EQ(sent, (QStringList{QStringLiteral("select 1;\r\n"), QStringLiteral("select 2;;\r\n"), QStringLiteral("select 3;\r\n")}));
    EXPECT_EQ(sections.Detail(), QStringLiteral(" недели"));

    sent.clear();
    m_form->FScript = {QStringLiteral("select 1"), QStringLiteral("select 2")};
    TxpFindIndicatorForm single;
    QStringList titles;
    QObject::connect(&single, &TxpFindIndicatorForm::TitleChanged, [&](const QString &T) { titles << T; });
    m_form->RunImportScript(&single, true);
    EXPECT_EQ(sent, (QStringList{QStringLiteral("select 1"), QStringLiteral("select 2")}));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Обновление БД. 1 из 2"), QStringLiteral("Обновление БД. 2 из 2")}));
}

TEST_F(ImportHelpers, AFailingStatementIsLoggedAndTheRunGoesOn)
{
    m_form->FScript = {QStringLiteral("select 1"), QStringLiteral("select no_such_column from no_such_table"), QStringLiteral("select 2")};
    TxpFindIndicatorForm busy;
    EXPECT_NO_THROW(m_form->RunImportScript(&busy, true));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(ImportHelpers, AddsTheDisciplinesOfTheDemandOnlyForTitlesOfOneCourse)
{
    scalar(QStringLiteral("insert into qualif_demands (q_demand_id) values (41);"
                          "insert into courses (cid, title, status) values (51, 'Тактика', 0), (52, 'Связь', 0), (53, 'Связь', 0),"
                          " (54, 'Архив', 1);"
                          "select 1"));
    m_form->FQDemandId = 41;
    QStringList items{QStringLiteral("Тактика"), QStringLiteral("Связь"), QStringLiteral("Архив")};
    for (int i = 0; i < 227; ++i)
        items << QStringLiteral("Нет такой %1").arg(i);
    m_form->AddDemandDisciplines(items, 0);
    m_form->AddDemandDisciplines(items, 0);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cid::text, ',') from q_demand_disciplines where q_demand_id = 41")),
              QStringLiteral("51"));
}

} // namespace
