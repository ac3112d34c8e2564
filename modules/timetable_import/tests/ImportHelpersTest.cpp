// The helpers the built-in layouts share, on a small fixture of the real
// database: the date walk, the cell values, the row sources, the checks and
// the script runner.
#include "ModuleTest.h"

#include "ImportFixtures.h"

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

// Gives each test its own import form with full access over the module's test database. Dialogs
// are recorded in m_dialogs, so a test can compare both their texts and their number.
class ImportHelpers : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The access service is set before the form is built and withdrawn after it is destroyed,
        // so the form has one for its whole life.
        SetAccessService(&m_access);
        m_form = std::make_unique<TScheduleImportForm>();
    }
    void TearDown() override
    {
        m_form.reset();
        SetAccessService(nullptr);
        // Objects released with deleteLater wait for an event loop that does not run here. Their
        // deletion is forced now, before the base class takes down what they may still use.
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
    // Surrounding spaces, letter case and whatever follows the abbreviation do not matter. "мая"
    // gives 0 because it does not begin with "май", and Latin letters are not recognised. Zero
    // means no month.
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
    // A day below the current one belongs to the next month: from 30 January "2" gives 2 February,
    // and from 15 December "3" gives 3 January of the next year. A day not below it stays in the
    // month, so "31" after 30 April fails, and "30" after 31 January fails as a day of February. A
    // failed step leaves the date as it was. With skip set, 30 and 31 are passed over without
    // moving the date, until "1" starts September.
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
        // The list of dialogs grows over the cases, so each case is measured against the count
        // before its own call.
        const qsizetype before = m_dialogs.calls().size();
        EXPECT_EQ(m_form->AdvanceLessonDate(QString::fromUtf8(c.text)), c.ok) << c.text;
        EXPECT_EQ(m_form->FCurrentDate.date(), c.after) << c.text;
        if (c.message.isEmpty()) {
            EXPECT_EQ(m_dialogs.calls().size(), before) << c.text;
        } else {
            // Fatal on purpose: without a new dialog the next line would compare the text of an
            // earlier case.
            ASSERT_EQ(m_dialogs.calls().size(), before + 1) << c.text;
            EXPECT_EQ(import_fixtures::lastOf(m_dialogs.calls()).texts, (QStringList{c.message, QStringLiteral("Ошибка")})) << c.text;
        }
        // Reaching the 1st ends the skipping, so the days after it are read as ordinary lesson
        // dates again.
        if (c.skip && QString::fromUtf8(c.text) == u"1")
            EXPECT_FALSE(m_form->FSkipPreviousMonth);
    }
}

TEST_F(ImportHelpers, CellValuesByTheirKind)
{
    xp::Workbook book;
    xp::Worksheet &s = book.addSheet(QStringLiteral("Лист1"));
    s.setValue(0, 0, QStringLiteral("  верх  "));
    // The merge spans (0,0) to (1,1). Asking for (1,1) must give the text of the top left cell,
    // with its outer spaces kept.
    s.mergeCells({0, 0, 1, 1});
    s.setValue(2, 0, 12.5);
    s.setValue(3, 0, QStringLiteral("итог\n  за   неделю"));
    // Turns the text above into the result of a formula. Such text has its line break and runs of
    // spaces reduced to single spaces, unlike the plain text in the merged cell.
    s.setFormula(3, 0);
    // Creates a cell that has a format but no value. It reads as an empty string, while a null
    // cell pointer in the last check reads as an invalid QVariant, so callers can tell the two
    // apart.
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
    // An empty list still yields a complete query with one typed null row, so it can stand in a
    // FROM clause without a special case.
    EXPECT_EQ(sql, QStringLiteral("select null:: character varying[] as value "));
    // The three items cover a value of two parts joined by "###", an empty string, which is left
    // out of the query, and an apostrophe, which has to go through SqlStringLiteral to keep the
    // statement whole.
    TScheduleImportForm::BuildArrayValuesQuery({QStringLiteral("Тактика###101"), QString(), QStringLiteral("О'Нил")}, sql);
    EXPECT_EQ(sql, QStringLiteral("select null:: character varying[] as value \r\nunion select string_to_array('Тактика###101','###') "
                                  "as value \r\nunion select string_to_array(")
                       + SqlStringLiteral(QStringLiteral("О'Нил")) + QStringLiteral(",'###') as value "));
    TScheduleImportForm::BuildSplitValuesQuery({QStringLiteral("Иванов,Петров")}, QStringLiteral(","), sql);
    // The splitting is done by the server: one item "Иванов,Петров" becomes two rows through
    // unnest. The leading row here is an empty string, not a null array.
    EXPECT_EQ(sql, QStringLiteral("select '':: character varying as value \r\nunion select "
                                  "unnest(regexp_split_to_array('Иванов,Петров',',')) as value "));
    // The sources run on the server.
    TScheduleImportForm::BuildArrayValuesQuery({QStringLiteral("a###b"), QStringLiteral("c")}, sql);
    // The first part of "a###b" is a. The leading null row has no first element, and string_agg
    // passes over nulls, so only "a,c" remains.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(value[1], ',' order by value[1]) from (") + sql + QStringLiteral(") t")),
              QStringLiteral("a,c"));
    QStringList items;
    // Items are trimmed and inner runs of spaces reduced before the comparison. The second text is
    // therefore a duplicate of the first, and the blank one is not added.
    TScheduleImportForm::AddDistinctItem(items, QStringLiteral("  Огневая   подготовка "));
    TScheduleImportForm::AddDistinctItem(items, QStringLiteral("Огневая подготовка"));
    TScheduleImportForm::AddDistinctItem(items, QStringLiteral("   "));
    EXPECT_EQ(items, QStringList{QStringLiteral("Огневая подготовка")});
}

TEST_F(ImportHelpers, ChecksListWhatTheDatabaseDoesNotKnow)
{
    // One known record of each kind, under keys the checks can reach through school year 501. The
    // closing select ends the batch with a row for scalar().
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
        // Keeps the box from announcing the new item and index, so no handler of the form runs
        // while the year is put in. The block ends the silence before the checks start.
        const QSignalBlocker quiet(m_form->cxcbxSchoolYears);
        m_form->cxcbxSchoolYears->addItem(QStringLiteral("2026-2027"), 501);
        m_form->cxcbxSchoolYears->setCurrentIndex(0);
    }
    // Missing names come back sorted and joined, so 999 and 998 are listed as "998, 999". The
    // number passed to a check chooses what is compared. For lesson kinds -1 accepts a match in
    // any name column, in any letter case, while 0 takes the alias only, so "Лекция" is missing
    // although the kind exists. Rooms match by short name or as "УК1/204", and mode 1 first splits
    // the cell at commas.
    const struct
    {
        const char *what;
        // For teachers -1 compares the code, 0 the full name, 1 the last name with initials after
        // it, 7 initials before the last name, and 999 the last name alone. In mode 7 a cell may
        // hold several people, and only the unknown one is named.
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
        // The log gathers lines over calls, so without this a case would also see the lines of the
        // cases before it.
        m_form->Memo1->clear();
        // The returned flag and the log must agree: true goes with no line at all, false with
        // exactly one.
        EXPECT_EQ(c.check(), c.line.isEmpty()) << c.what;
        EXPECT_EQ(m_form->LogLines(), c.line.isEmpty() ? QStringList() : QStringList{c.line}) << c.what;
    }
}

TEST_F(ImportHelpers, TheScriptRunsInBatchesOfFiftyAndShowsItsSections)
{
    QStringList sent;
    // Takes the place of the database, so the batches can be compared as text.
    m_form->ScriptExecutor = [&](const QString &Sql) { sent << Sql; };
    // 120 statements in batches of 50 make 50, 50 and 20. The last, incomplete batch must be sent
    // too.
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
    // Statements are numbered from 0, so the second batch begins with number 50: nothing is lost
    // or repeated at the border.
    EXPECT_TRUE(sent[1].startsWith(QStringLiteral("select 50;\r\n")));
    // Progress counts statements, not batches.
    EXPECT_EQ(busy.GetPosition(), 120);

    sent.clear();
    // A line beginning with "--" closes the batch gathered so far and is not sent itself, hence
    // three short batches. The terminator is added without looking at the statement, so "select
    // 2;" ends in two semicolons.
    m_form->FScript = {QStringLiteral("select 1"), QStringLiteral("-- недели"), QStringLiteral("select 2;"), QStringLiteral("-- #"),
                       QStringLiteral("select 3")};
    TxpFindIndicatorForm sections;
    m_form->RunImportScript(&sections, false);
    EXPECT_EQ(sent, (QStringList{QStringLiteral("select 1;\r\n"), QStringLiteral("select 2;;\r\n"), QStringLiteral("select 3;\r\n")}));
    // The detail is the text after the two dashes, with its leading space. The later "-- #" line
    // also splits the batch but does not replace the text shown.
    EXPECT_EQ(sections.Detail(), QStringLiteral(" недели"));

    sent.clear();
    m_form->FScript = {QStringLiteral("select 1"), QStringLiteral("select 2")};
    TxpFindIndicatorForm single;
    QStringList titles;
    QObject::connect(&single, &TxpFindIndicatorForm::TitleChanged, [&](const QString &T) { titles << T; });
    // With true each statement is sent alone and without a terminator, and the title counts them
    // from 1.
    m_form->RunImportScript(&single, true);
    EXPECT_EQ(sent, (QStringList{QStringLiteral("select 1"), QStringLiteral("select 2")}));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Обновление БД. 1 из 2"), QStringLiteral("Обновление БД. 2 из 2")}));
}

TEST_F(ImportHelpers, AFailingStatementIsLoggedAndTheRunGoesOn)
{
    // The middle statement fails on the server. ScriptExecutor is left as the form set it up, so
    // the error comes from a real call.
    m_form->FScript = {QStringLiteral("select 1"), QStringLiteral("select no_such_column from no_such_table"), QStringLiteral("select 2")};
    TxpFindIndicatorForm busy;
    // The error must neither leave the call nor open a dialog, otherwise one bad line would stop
    // an unattended run.
    EXPECT_NO_THROW(m_form->RunImportScript(&busy, true));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(ImportHelpers, AddsTheDisciplinesOfTheDemandOnlyForTitlesOfOneCourse)
{
    // Only "Тактика" names exactly one course of status 0. "Связь" names two, so the choice would
    // be arbitrary, and "Архив" has status 1.
    scalar(QStringLiteral("insert into qualif_demands (q_demand_id) values (41);"
                          "insert into courses (cid, title, status) values (51, 'Тактика', 0), (52, 'Связь', 0), (53, 'Связь', 0),"
                          " (54, 'Архив', 1);"
                          "select 1"));
    m_form->FQDemandId = 41;
    QStringList items{QStringLiteral("Тактика"), QStringLiteral("Связь"), QStringLiteral("Архив")};
    // 227 unknown titles bring the list to 230 items and must add nothing.
    for (int i = 0; i < 227; ++i)
        items << QStringLiteral("Нет такой %1").arg(i);
    m_form->AddDemandDisciplines(items, 0);
    // The second call repeats the first. A discipline added twice would show as "51,51" below.
    m_form->AddDemandDisciplines(items, 0);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cid::text, ',') from q_demand_disciplines where q_demand_id = 41")),
              QStringLiteral("51"));
}

// A group of a profession with a dated demand, its curriculum of the
// group's intake, a programme of a discipline and its thematic plan.
const char *const kDemandFixture = R"SQL(
insert into school_year (xp_key, name, main, begdate, enddate) values (501, '2026-2027', null, '2026-09-01', '2027-08-31');
insert into terms (trmid, title, year, term_begin, term_end) values (511, 'Осенний семестр', 501, '01.09.2026', '31.01.2027');
insert into educationyears (eyid, name) values (2, '2 курс');
insert into qualif_demands (q_demand_id, mpid, name, d_date) values (41, 7, 'Требования', '2025-06-01');
insert into curriculum (idcurriculum, q_demand_id) values (61, 41);
insert into studyyears2curriculum (idcurriculum, syid) values (61, 2025);
insert into groupname (gid, name, owner_gid, f_militaryprofession, syid) values (601, '101', 0, 7, 2025);
insert into group_history (gid, school_year, name, year) values (601, 501, '101', 2);
insert into courses (cid, title, alias, status) values (51, 'Тактика', 'ТАК', 0), (52, 'Связь', 'СВ', 0), (53, 'Связь', 'СВ2', 0);
insert into q_demand_disciplines (q_demand_id, cid) values (41, 51);
insert into people (mid, lastname, firstname, patronymic) values (1001, 'Орлов', 'Андрей', 'Викторович');
insert into xp_personal_file (mid, liter, workstatus) values (1001, 'ОАВ', 'Работает');
insert into teachers (mid) values (1001);
insert into organizations (oid, cid, title, title_index, archive) values (71, 51, 'Оборона', '1.1', 0);
select 1
)SQL";

TEST_F(ImportHelpers, DemandDisciplinesAndThemesOfTheFile)
{
    scalar(QString::fromUtf8(kDemandFixture));
    {
        // Year 501, term 511 and group 601 are the keys of the fixture's rows. Index 1 passes over
        // "Все", whose key is 0. The signals are held back so that the boxes do not reload each
        // other.
        const QSignalBlocker quiet(m_form->cxcbxSchoolYears);
        m_form->cxcbxSchoolYears->addItem(QStringLiteral("2026-2027"), 501);
        m_form->cxcbxSchoolYears->setCurrentIndex(0);
        m_form->TrimestrEdit->addItem(QStringLiteral("Осенний семестр"), 511);
        m_form->TrimestrEdit->setCurrentIndex(0);
        m_form->ClassNameEdit->addItem(QStringLiteral("Все"), 0);
        m_form->ClassNameEdit->addItem(QStringLiteral("101"), 601);
        m_form->ClassNameEdit->setCurrentIndex(1);
    }
    // The name ends up in the description of the inserted themes, which is compared below.
    m_form->FFiles = {QStringLiteral("/tmp/осень.xlsx")};

    // Without the chosen group's demand: the groups' demand through the file's
    // group names; "Связь" names two courses, so none of them.
    m_form->FQDemandId = 0;
    // An item here is the discipline and the group. Course 51 is already in the demand by the
    // fixture, so the unchanged "51" proves both that it is not doubled and that "Связь" is not
    // added.
    m_form->AddDemandDisciplines({QStringLiteral("Тактика###101"), QStringLiteral("Связь###101")}, 0);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cid::text, ',' order by cid) from q_demand_disciplines where q_demand_id = 41")),
              QStringLiteral("51"));
    // The three branches of the discipline check.
    m_form->Memo1->clear();
    // The pair with group 999 is not reported: a missing discipline is named only for a group that
    // exists.
    EXPECT_FALSE(m_form->CheckDisciplines({QStringLiteral("Тактика###101"), QStringLiteral("Огневая###101"),
                                           QStringLiteral("Огневая###999")}, 0));
    EXPECT_EQ(m_form->LogLines(), QStringList{QStringLiteral("Не найдены дисциплины: Огневая - группа 101")});
    m_form->FQDemandId = 41;
    m_form->Memo1->clear();
    // With a demand chosen the items carry no group. "ТАК" is found by its alias, while "СВ" is a
    // real course but not one of demand 41, so it is missing.
    EXPECT_FALSE(m_form->CheckDisciplines({QStringLiteral("ТАК"), QStringLiteral("СВ")}, 0));
    EXPECT_EQ(m_form->LogLines(), QStringList{QStringLiteral("Не найдены дисциплины: СВ")});
    m_form->FQDemandId = 0;
    m_form->Memo1->clear();
    EXPECT_FALSE(m_form->CheckDisciplines({QStringLiteral("ТАК")}, 1));
    EXPECT_EQ(m_form->LogLines(), QStringList{QStringLiteral("Не найдены дисциплины: ТАК")}) << "no course of a cathedra";

    // Themes: a new text per mode, never twice; the teacher by code.
    m_form->FQDemandId = 41;
    // An item is theme, discipline, teacher and an empty tail. The cases share one table and
    // depend on their order: the fourth inserts the index "Оборона", which the fifth then finds.
    // Mode 0 looks at title and index, mode 1 at titles and mode 2 at indexes, so "Оборона" is new
    // in mode 2 although a title of that name exists.
    const struct
    {
        int mode;
        const char *item;
        const char *column;
        bool inserted;
    } cases[] = {
        {0, "Оборона###ТАК###ОАВ###", "title", false},     // the title is there
        {0, "1.1###ТАК###ОАВ###", "title", false},         // so is the index, in mode 0
        {1, "1.1/часть###ТАК###ОАВ###", "title", true},    // mode 1 compares titles only
        {2, "Оборона###Тактика######", "title_index", true},
        {2, "Оборона###Тактика######", "title_index", false},
    };
    for (const auto &c : cases) {
        // Counted anew for each case, because the earlier cases may have added rows.
        const QString before = scalar(QStringLiteral("select count(*) from organizations"));
        m_form->InsertImportedThemes({QString::fromUtf8(c.item)}, c.mode, nullptr);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from organizations")).toInt(), before.toInt() + (c.inserted ? 1 : 0))
            << c.mode << c.item;
    }
    // "1.1/часть" is stored as "1.1": the part from the slash on is cut off. The teacher comes
    // from the code ОАВ and the year from the box.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', cid, title, __teacher_mid, __s_year_id, description) from organizations "
                                    "where title = '1.1'")),
              QStringLiteral("51|1.1|1001|501|Получено импортом из /tmp/осень.xlsx"));
    // The item's teacher part was empty, so the column stays null. The coalesce makes that
    // visible, since concat_ws would drop a null.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', title_index, coalesce(__teacher_mid, 0)) from organizations where "
                                    "title_index = 'Оборона'")),
              QStringLiteral("Оборона|0"));

    // Without the chosen group's demand the group is the item's third part
    // and the teacher its fourth, by name; the busy form counts every item.
    m_form->FQDemandId = 0;
    // "ТАК" leads to course 51 through the demand of group 101, and "ОРЛОВ А.В." to teacher 1001
    // in spite of the capitals.
    QStringList items{QStringLiteral("Манёвр###ТАК###101###ОРЛОВ А.В.")};
    // 229 themes of an unknown discipline bring the list to 230. None may be inserted, but each
    // still moves the progress, so the bar reaches its end.
    for (int i = 0; i < 229; ++i)
        items << QStringLiteral("Тема %1###Нет такой###101###").arg(i);
    TxpFindIndicatorForm busy;
    m_form->InsertImportedThemes(items, 1, &busy);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', cid, __teacher_mid) from organizations where title = 'Манёвр'")),
              QStringLiteral("51|1001"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from organizations where title like 'Тема %'")), QStringLiteral("0"));
    EXPECT_EQ(busy.GetMax(), 230);
    EXPECT_EQ(busy.GetPosition(), 230);
}

TEST_F(ImportHelpers, TheLinkStatementBindsLessonsToTheirThematicPlanLines)
{
    scalar(QString::fromUtf8(kDemandFixture));
    scalar(QStringLiteral(
        "insert into curriculum_detail (id_curr_detail, idcurriculum, cid) values (81, 61, 51);"
        "insert into curriculum_course (id_curriculum_course, id_curr_detail) values (82, 81);"
        "insert into curriculum_course_details (id_curriculum_course_details, id_curriculum_course, oid) values (83, 82, 71);"
        "insert into course_tema_plan (id, id_curriculum_course, cid, status) values (84, 82, 51, 0);"
        "insert into eventtools (typeid, alias) values (85, 'Л');"
        "insert into course_tema_detail (id, course_tema_plan, tema_num, eventtool, id_curriculum_course_details) values "
        "(86, 84, '3', 85, 83);"
        "insert into qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) values (87, 'Основной', 501);"
        "insert into qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) values (88, '1 неделя', '2026-09-07', "
        "'2026-09-13', 87);"
        "insert into qdm_schedule (sheid, sh_var_id, day_of_week, gid, cid, pair_type_id, f_organizations, lesson_num) values "
        "(91, 87, 2, 601, 51, 85, 71, 3), (92, 87, 2, 601, 51, 85, 71, 4), (93, 87, 5, 601, 51, 85, 71, 3);"
        "select 1"));
    // Stages week 88, day 2 only. A temporary table is visible just to the session that made it,
    // so the script below has to run through the same dm().
    dm().ExecuteSQL(QStringLiteral("create temporary table tmp_schedule (week_id integer, day_of_week integer); "
                                   "insert into tmp_schedule values (88, 2)"));
    m_form->AddThemeDetailLinkStatement();
    ASSERT_EQ(m_form->FScript.size(), 1);
    m_form->ScriptExecutor = [this](const QString &Sql) { dm().ExecuteSQL(Sql); };
    // Runs without a busy form, so a null pointer has to be accepted.
    m_form->RunImportScript(nullptr, true);
    QVariant linked;
    // Without the coalesce an unlinked lesson would turn its whole text into null and vanish from
    // the list instead of showing 0.
    dm().GetValueFromSQL(linked, QStringLiteral("select string_agg(sheid || ':' || coalesce(course_tema_detail_id, 0), ',' order by "
                                                "sheid) from qdm_schedule"));
    // Only the lesson of the staged day with the line's number and class.
    EXPECT_EQ(linked.toString(), QStringLiteral("91:86,92:0,93:0"));
}

} // namespace
