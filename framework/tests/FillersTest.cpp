#include "DataModuleFixture.h"

#include "DateFormat.h"
#include "Exceptions.h"
#include "ModalDriver.h"
#include "messagesGUIunit.h"
#include "xpMessageUnit.h"
#include "Clock.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

QString dmy(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString iso(const QDate &d)
{
    return QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\'');
}

QStringList texts(const QComboBox &combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out.append(combo.itemText(i));
    return out;
}

QList<qint64> keys(const QComboBox &combo)
{
    QList<qint64> out;
    for (int i = 0; i < combo.count(); ++i)
        out.append(ItemKey(&combo, i));
    return out;
}

// A calendar around today: last year, this year (holding today) and next
// year, the main ones; a variant of this year; terms and weeks of this year.
class Fillers : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        today = xp::today();
        const QDate thisStart = today.addDays(-100), thisEnd = today.addDays(200);
        sql(QStringLiteral("insert into school_year (xp_key, name, main, begdate, enddate) values "
                           "(10, 'Прошлый год', null, %1, %2), (11, 'Этот год', null, %3, %4), "
                           "(12, 'Будущий год', null, %5, %6), (13, 'Вариант этого года', 11, %3, %4)")
                .arg(iso(thisStart.addDays(-365)), iso(thisStart.addDays(-1)), iso(thisStart), iso(thisEnd),
                     iso(thisEnd.addDays(1)), iso(thisEnd.addDays(365))));
        // Term 21 holds today; 20 is over; 22 is to come.
        sql(QStringLiteral("insert into terms (trmid, title, year, term_begin, term_end) values "
                           "(22, 'Третий', 11, '%5', '%6'), (20, 'Первый', 11, '%1', '%2'), "
                           "(21, 'Второй', 11, '%3', '%4')")
                .arg(dmy(thisStart), dmy(today.addDays(-31)), dmy(today.addDays(-30)), dmy(today.addDays(30)),
                     dmy(today.addDays(31)), dmy(thisEnd)));
    }

    // The queries sent since record(), without the line break the query's
    // SQL lines end with.
    QStringList sent() const
    {
        QStringList out = sqlOf(QueryCode);
        for (QString &q : out)
            if (q.endsWith(QLatin1Char('\n')))
                q.chop(q.endsWith(QStringLiteral("\r\n")) ? 2 : 1);
        return out;
    }

    QDate today;
};

TEST_F(Fillers, SchoolYearsSendTheirQueriesAndSelectTheCurrentYear)
{
    QComboBox combo;
    record();
    FillSchoolYearCombo(&combo, true);
    EXPECT_EQ(sent(),
              QStringList({QStringLiteral("SELECT xp_key, Name::varchar(254) FROM school_year WHERE main IS NULL ORDER BY "
                                          "BegDate DESC"),
                           QStringLiteral("SELECT coalesce((SELECT xp_key FROM school_year WHERE main IS NULL AND BegDate =  "
                                          "(SELECT Max(BegDate) FROM school_year WHERE main IS NULL AND BegDate <= now())), "
                                          "0) AS F;")}));
    EXPECT_EQ(texts(combo), QStringList({QStringLiteral("Все"), QStringLiteral("Будущий год"), QStringLiteral("Этот год"),
                                         QStringLiteral("Прошлый год")}));
    EXPECT_EQ(keys(combo), QList<qint64>({0, 12, 11, 10}));
    EXPECT_EQ(GetSelectedKey(&combo, -1), 11);

    QComboBox all;
    record();
    FillAllSchoolYearsCombo(&all, false, true);
    const QStringList queries = sent();
    ASSERT_EQ(queries.size(), 2);
    EXPECT_EQ(queries[0], QStringLiteral("SELECT xp_key, \"name\" FROM school_year ORDER BY begdate DESC"));
    EXPECT_TRUE(queries[1].contains(QStringLiteral("(SELECT xp_key FROM school_year WHERE NOW() BETWEEN begdate AND enddate "
                                                   "ORDER BY main IS NOT NULL, begdate DESC LIMIT 1)")));
    EXPECT_TRUE(queries[1].contains(
        QStringLiteral("(SELECT xp_key FROM school_year WHERE begdate < NOW() ORDER BY begdate DESC LIMIT 1)")));
    EXPECT_EQ(all.count(), 4);
    // The main year and its variant both hold today: the main year.
    EXPECT_EQ(GetSelectedKey(&all, -1), 11);

    all.setCurrentIndex(0);
    record();
    SelectCurrentSchoolYear(&all);
    EXPECT_EQ(sent(), QStringList({QStringLiteral("SELECT xp_fget_cur_school_year(Now());")}));
    EXPECT_EQ(GetSelectedKey(&all, -1), 11);
}

TEST_F(Fillers, SchoolYearWithoutAYearBegunSelectsNothing)
{
    sql(QStringLiteral("delete from school_year where xp_key in (10, 11, 13)"));
    QComboBox combo;
    FillSchoolYearCombo(&combo, false);
    EXPECT_EQ(texts(combo), QStringList({QStringLiteral("Будущий год")}));
    EXPECT_EQ(combo.currentIndex(), -1);
    // Not listed: SelectCurrentSchoolYear changes nothing.
    combo.setCurrentIndex(0);
    SelectCurrentSchoolYear(&combo);
    EXPECT_EQ(combo.currentIndex(), 0);
    QComboBox all;
    FillAllSchoolYearsCombo(&all, false, true);
    EXPECT_EQ(all.currentIndex(), 0);
}

TEST_F(Fillers, TermsInDateOrderWithTheCurrentOneSelected)
{
    QComboBox combo;
    record();
    FillTermCombo(&combo, 11, false);
    EXPECT_EQ(sent(),
              QStringList({QStringLiteral("SELECT trmid, title \r\nFROM terms \r\nWHERE YEAR = 11 \r\nORDER BY "
                                          "str_to_date(term_begin, '%d.%m.%Y') "),
                           QStringLiteral("SELECT COALESCE((SELECT trmid \r\nFROM terms \r\nWHERE YEAR =11 \r\nAND NOW() "
                                          "BETWEEN to_date(term_begin, ' dd.mm.yyyy') AND to_date(term_end, ' "
                                          "dd.mm.yyyy')), 0) ")}));
    EXPECT_EQ(texts(combo), QStringList({QStringLiteral("Первый"), QStringLiteral("Второй"), QStringLiteral("Третий")}));
    EXPECT_EQ(GetSelectedKey(&combo, -1), 21);

    // No current term: the first item.
    sql(QStringLiteral("delete from terms where trmid = 21"));
    QComboBox other;
    FillTermCombo(&other, 11, true);
    EXPECT_EQ(texts(other), QStringList({QStringLiteral("Все"), QStringLiteral("Первый"), QStringLiteral("Третий")}));
    EXPECT_EQ(other.currentIndex(), 0);
}

TEST_F(Fillers, WeeksOfTheYearWithTheLatestBegunSelected)
{
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // 31 and 32 begin on the same latest day before now: the larger key wins.
    sql(QStringLiteral("insert into qdm_weeks (week_id, week_name, wstart_date, wend_date) values "
                       "(30, 'Неделя 1', %1, %2), (32, 'Неделя 2б', %3, %4), (31, 'Неделя 2', %3, %4), "
                       "(33, 'Неделя 3', %5, %6), (34, 'Чужая', %3, %4)")
            .arg(iso(monday.addDays(-7)), iso(monday.addDays(-2)), iso(monday), iso(monday.addDays(5)),
                 iso(monday.addDays(7)), iso(monday.addDays(12))));
    sql(QStringLiteral("insert into term_weeks (week_id, trmid) values (30, 20), (31, 21), (32, 21), (33, 21), "
                       "(31, 22)"));
    QComboBox combo;
    FillWeekCombo(&combo, 11);
    EXPECT_EQ(keys(combo), QList<qint64>({30, 31, 32, 33}));
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Неделя 1 (%1-%2)").arg(dmy(monday.addDays(-7)), dmy(monday.addDays(-2))));
    EXPECT_EQ(GetSelectedKey(&combo, -1), 32);

    // Nothing begun yet: the first item.
    sql(QStringLiteral("update qdm_weeks set wstart_date = wstart_date + 30, wend_date = wend_date + 30"));
    QComboBox later;
    FillWeekCombo(&later, 11);
    EXPECT_EQ(later.currentIndex(), 0);
    QComboBox none;
    FillWeekCombo(&none, 99);
    EXPECT_EQ(none.count(), 0);
}

TEST_F(Fillers, MonthsFromTheFirstToTheLastDay)
{
    sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values (40, 'Год', '2025-09-01', "
                       "'2026-07-31')"));
    sql(QStringLiteral("insert into terms (trmid, title, year, term_begin, term_end) values "
                       "(41, 'Осень', 40, '15.09.2025', '28.12.2025'), (42, 'Весна', 40, '12.01.2026', '30.03.2026')"));
    QComboBox combo;
    record();
    FillMonthCombo(&combo, 40, 42);
    EXPECT_EQ(sent(),
              QStringList({QStringLiteral(
                  "select  sy.xp_key,   coalesce(MIN(to_date(t.term_begin,'dd.mm.yyyy')),sy.begdate) as start,   "
                  "coalesce(MAX(to_date(t.term_end,'dd.mm.yyyy')),sy.enddate) as finish from school_year sy   left join "
                  "terms t on t.year=sy.xp_key and (t.trmid=42 or 42=0) where sy.xp_key=40 group by sy.xp_key ")}));
    EXPECT_EQ(texts(combo), QStringList({QStringLiteral("Все месяцы"), QStringLiteral("Январь"), QStringLiteral("Февраль"),
                                         QStringLiteral("Март")}));
    EXPECT_EQ(keys(combo), QList<qint64>({0, 1, 2, 3}));
    EXPECT_EQ(combo.currentIndex(), 0);

    FillMonthCombo(&combo, 40, 0);
    EXPECT_EQ(keys(combo), QList<qint64>({0, 9, 10, 11, 12, 1, 2, 3}));
    // A year without terms runs over its own dates.
    sql(QStringLiteral("delete from terms where year = 40"));
    FillMonthCombo(&combo, 40, 0);
    EXPECT_EQ(keys(combo), QList<qint64>({0, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7}));
    FillMonthCombo(&combo, 999, 0);
    EXPECT_EQ(texts(combo), QStringList({QStringLiteral("Все месяцы")}));
}

TEST_F(Fillers, DivisionsByTableWithTheirActiveFilters)
{
    sql(QStringLiteral("insert into faculty (idfaculty, faculty, state) values (1, '10 факультет', 'Действующий'), "
                       "(2, '2 факультет', 'Действующий'), (3, 'Архивный', 'Архив')"));
    sql(QStringLiteral("insert into cathedras (idcathedra, cathedra, faculty, state) values (5, 'Кафедра А', 1, "
                       "'Действующая'), (6, 'Кафедра Б', 1, null), (7, 'Кафедра В', 2, 'Действующая')"));
    sql(QStringLiteral("insert into struct_divisions (sdid, divisionname, status) values (8, 'Отдел', 0), (9, 'Склад', 1)"));
    struct Case
    {
        const char *table;
        const char *condition;
        bool activeOnly;
        bool showHidden;
        const char *sql;
        QList<qint64> keys;
    };
    const Case cases[] = {
        {"faculty", "", true, false,
         "SELECT idfaculty, faculty from faculty where coalesce(state, '') = 'Действующий' ORDER BY "
         "for_sorted_with_numder4(faculty)",
         {2, 1}},
        {"Faculty", "", true, false,
         "SELECT idfaculty, faculty from Faculty where coalesce(state, '') = 'Действующий' ORDER BY "
         "for_sorted_with_numder4(faculty)",
         {2, 1}},
        {"faculty", "", false, false, "SELECT idfaculty, faculty from faculty ORDER BY for_sorted_with_numder4(faculty)",
         {2, 1, 3}},
        {"cathedras", "faculty = 1", true, false,
         "SELECT idcathedra, cathedra from cathedras where faculty = 1 and (coalesce(state, '') = 'Действующая' or "
         "false) ORDER BY for_sorted_with_numder4(cathedra)",
         {5}},
        {"CATHEDRAS", "faculty = 1", true, true,
         "SELECT idcathedra, cathedra from CATHEDRAS where faculty = 1 and (coalesce(state, '') = 'Действующая' or "
         "true) ORDER BY for_sorted_with_numder4(cathedra)",
         {5, 6}},
        {"cathedras", "faculty = 1", false, false,
         "SELECT idcathedra, cathedra from cathedras where faculty = 1 ORDER BY for_sorted_with_numder4(cathedra)",
         {5, 6}},
        {"struct_divisions", "", true, false,
         "SELECT sdid, divisionname from struct_divisions where coalesce(status, 0) = 0 ORDER BY "
         "for_sorted_with_numder4(divisionname)",
         {8}},
    };
    for (const Case &c : cases) {
        const QString table = QString::fromUtf8(c.table);
        const QString field = table.toLower() == QLatin1String("faculty")     ? QStringLiteral("faculty")
                              : table.toLower() == QLatin1String("cathedras") ? QStringLiteral("cathedra")
                                                                              : QStringLiteral("divisionname");
        xpApp().ShowHidenDivisions = c.showHidden;
        QComboBox combo;
        record();
        FillDivisionsComboBox(&combo, table, field, QString::fromUtf8(c.condition), 0, false, c.activeOnly);
        EXPECT_EQ(sent(), QStringList({QString::fromUtf8(c.sql)})) << c.table;
        EXPECT_EQ(keys(combo), c.keys) << c.table;
        EXPECT_EQ(combo.currentIndex(), 0);
    }
    xpApp().ShowHidenDivisions = false;

    QComboBox combo;
    FillDivisionsComboBox(&combo, QStringLiteral("faculty"), QStringLiteral("faculty"), QString(), 1, true, true);
    EXPECT_EQ(keys(combo), QList<qint64>({0, 2, 1}));
    EXPECT_EQ(GetSelectedKey(&combo, -1), 1);
}

TEST_F(Fillers, UnknownDivisionTableShowsTheErrorReportAndLeavesTheCombo)
{
    QComboBox combo;
    AddComboItem(&combo, 4, QStringLiteral("было"));
    ModalDriver driver;
    driver.press(QStringLiteral("Ок"));
    record();
    FillDivisionsComboBox(&combo, QStringLiteral("rooms"), QStringLiteral("name"), QString(), 0, false, true);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(texts(combo), QStringList({QStringLiteral("было")}));
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen().first().title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(driver.seen().first().text.endsWith(
        QStringLiteral("\r\nПроцедура FillDivisionsComboBox() не работает с именем таблицы 'rooms'.")));
}

TEST_F(Fillers, ComboFromNameAndKeyColumns)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("старое"));
    FillComboFromSQL(&combo, QStringLiteral("select name, xp_key from school_year where main is null order by xp_key"));
    EXPECT_EQ(texts(combo), QStringList({QStringLiteral("Прошлый год"), QStringLiteral("Этот год"),
                                         QStringLiteral("Будущий год")}));
    EXPECT_EQ(keys(combo), QList<qint64>({10, 11, 12}));
    EXPECT_THROW(FillComboFromSQL(&combo, QStringLiteral("select no_such_column from school_year")), Exception);
}

TEST_F(Fillers, LoginUniqueness)
{
    const qint32 ivanov = addPerson(QStringLiteral("Ivanov"), QStringLiteral("Иванов"));
    sql(QStringLiteral("update people set login_parent = 'mama' where mid = %1").arg(ivanov));
    EXPECT_TRUE(CheckLoginUnique(0, QStringLiteral("  "), QStringLiteral("student")));
    EXPECT_TRUE(CheckLoginUnique(ivanov, QStringLiteral("ivanov"), QStringLiteral("student")));
    EXPECT_TRUE(CheckLoginUnique(0, QStringLiteral("petrov"), QStringLiteral("student")));
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        EXPECT_FALSE(CheckLoginUnique(0, QStringLiteral("IVANOV"), QStringLiteral("Student")));
        EXPECT_EQ(driver.seen().first().text, QStringLiteral("Нарушение уникальности логина."));
    }
    ModalDriver driver;
    driver.press(QStringLiteral("Ок"));
    EXPECT_FALSE(CheckLoginUnique(0, QStringLiteral("Mama"), QStringLiteral("parent")));
    EXPECT_EQ(driver.seen().first().text, QStringLiteral("Нарушение уникальности родительского логина."));
}

TEST_F(Fillers, ConfirmWithGridShowsTheRowsUnderTheText)
{
    ModalDriver driver;
    QStringList cells, headers;
    QString label;
    driver.then([&](QWidget *w) {
        auto *grid = w->findChild<QTableWidget *>();
        ASSERT_NE(grid, nullptr);
        for (int c = 0; c < grid->columnCount(); ++c)
            headers << grid->horizontalHeaderItem(c)->text();
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                cells << grid->item(r, c)->text();
        label = w->findChild<QLabel *>(QStringLiteral("MsgText"))->text();
        xp::testing::clickButton(w, QStringLiteral("Да"));
    });
    EXPECT_EQ(ConfirmWithGrid(QStringLiteral("select title as \"Период\", year from terms order by trmid"),
                              QStringLiteral("Удалить периоды?")),
              mrYes);
    EXPECT_EQ(headers, QStringList({QStringLiteral("Период"), QStringLiteral("year")}));
    EXPECT_EQ(cells, QStringList({QStringLiteral("Первый"), QStringLiteral("11"), QStringLiteral("Второй"),
                                  QStringLiteral("11"), QStringLiteral("Третий"), QStringLiteral("11")}));
    EXPECT_EQ(label, QStringLiteral("Удалить периоды?"));
    const xp::testing::ModalSeen &seen = driver.seen().first();
    EXPECT_EQ(seen.title, QStringLiteral("Подтверждение"));
    EXPECT_EQ(seen.buttons, QStringList({QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
    EXPECT_EQ(seen.defaultButton, QStringLiteral("Отмена"));
    EXPECT_EQ(seen.cancelButton, QStringLiteral("Отмена"));
}

TEST_F(Fillers, ConfirmWithGridResultsAndAFailingQuery)
{
    for (const auto &[press, result] : {std::pair{"Нет", mrNo}, std::pair{"Отмена", mrCancel}}) {
        ModalDriver driver;
        driver.press(QString::fromUtf8(press));
        EXPECT_EQ(ConfirmWithGrid(QStringLiteral("select 1"), QString()), result);
    }
    ModalDriver driver;
    EXPECT_THROW(ConfirmWithGrid(QStringLiteral("select * from no_such_table"), QStringLiteral("?")), Exception);
    EXPECT_TRUE(driver.seen().isEmpty());
}

} // namespace
} // namespace xp::ds::testing
