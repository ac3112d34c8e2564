/*
 * Checks how query results become the items of lists, combo boxes, check lists and trees, and how
 * the ready-made filters for years, terms, courses, divisions and groups are filled. Items carry
 * the row's id: string lists as a number in the object slot, combo boxes as item data, with 0 for
 * the "all" item and -1 for the "none" item. The fixture supplies a small table with untidy names,
 * and tests that use the shared tables add their own rows and take them out again. Trees adds a
 * table of nested rows, and UploadSize tests the size limit for uploads.
 */
#include "DataModuleFixture.h"

#include "StringList.h"
#include "TUniversalFilters.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QStandardItemModel>
#include <QStringListModel>

namespace xp::ds::testing {
namespace {

// Gives the tests a connected module, a two-row table and helpers that turn filled targets into
// plain lists to compare.
class Fills : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        sql(QStringLiteral("create table t_kinds (id int, name varchar(50))"));
        // The trailing spaces and the tab are there on purpose: the expected texts below lack
        // them, so the fill has to trim.
        sql(QStringLiteral("insert into t_kinds values (5, 'Лекция  '), (7, E'Семинар\\t')"));
    }

    static QStringList texts(const TStringList &items)
    {
        return items.toStringList();
    }
    static QList<qint64> ids(const TStringList &items)
    {
        QList<qint64> out;
        // The object slot holds the id itself and no real object, so it must be read back as a
        // number and not followed.
        for (int i = 0; i < items.Count(); ++i)
            out.append(xp::objectToInt(items.Objects(i)));
        return out;
    }
    static QStringList texts(const QComboBox &combo)
    {
        QStringList out;
        for (int i = 0; i < combo.count(); ++i)
            out.append(combo.itemText(i));
        return out;
    }

    const QString kinds = QStringLiteral("select id, name from t_kinds order by id");
};

TEST_F(Fills, AllAndNoneFrameTheRowsAfterVocabulary)
{
    // Only one of the two framing words gets a replacement. The "none" item therefore keeps its
    // own text in the expected list.
    sql(QStringLiteral("insert into xp_vocabulary (term, interpretation) values ('Все', 'Любые')"));
    // The module must take the new vocabulary row in before the fill can use it.
    dm().RefreshLocalInfo();
    TStringList items;
    // An item from before, to show that a fill replaces the content and does not add to it.
    items.Add(QStringLiteral("old"));
    dm().SetItemsFromSQL(&items, kinds, true, true);
    EXPECT_EQ(texts(items), (QStringList{QStringLiteral("Любые"), QStringLiteral("Лекция"), QStringLiteral("Семинар"),
                                         QStringLiteral("Нет")}));
    EXPECT_EQ(ids(items), (QList<qint64>{0, 5, 7, -1}));
    dm().SetItemsFromSQL(&items, kinds, false, false);
    EXPECT_EQ(ids(items), (QList<qint64>{5, 7}));
    // A null target must be accepted without an exception.
    dm().SetItemsFromSQL(nullptr, kinds, true, true);
    // The list holds 5 and 7 now. Id 7 is at index 1, a null id falls back to the default 5 at
    // index 0, and 9 is not there, which gives -1.
    EXPECT_EQ(IndexOfItemId(items, 7, 0), 1);
    EXPECT_EQ(IndexOfItemId(items, xp::varNull(), 5), 0);
    EXPECT_EQ(IndexOfItemId(items, 9, 0), -1);
}

TEST_F(Fills, ComboBoxesCarryTheIdAsItemData)
{
    QComboBox combo;
    dm().SetComboItemsFromSQL(&combo, kinds, true, false);
    EXPECT_EQ(texts(combo), (QStringList{QStringLiteral("Все"), QStringLiteral("Лекция"), QStringLiteral("Семинар")}));
    EXPECT_EQ(combo.itemData(0).toLongLong(), 0);
    EXPECT_EQ(combo.itemData(2).toLongLong(), 7);
    EXPECT_EQ(IndexOfItemId(combo, 5, 0), 1);
    // The box has three items and still none is chosen.
    EXPECT_EQ(combo.currentIndex(), -1);
    // This way of filling keeps no cache entry; only FillComboFromSQL does.
    EXPECT_EQ(dm().ComboCacheCount(), 0);
}

// Filling chooses nothing, and says so once: the first item Qt picks on the
// first add is never announced, so a form's cascade does not run on it.
TEST_F(Fills, FillingAnnouncesOnlyTheLossOfTheChoice)
{
    QComboBox combo;
    QList<int> seen;
    // Connected before the first fill, so that a signal sent while items are being added would be
    // caught.
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&seen](int index) { seen.append(index); });
    dm().SetComboItemsFromSQL(&combo, kinds, false, false);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(seen.isEmpty()) << "an empty box filled: nothing was chosen, nothing is announced";
    combo.setCurrentIndex(1);
    // Drops the signal of the choice just made, leaving only what the refill sends.
    seen.clear();
    dm().SetComboItemsFromSQL(&combo, kinds, true, false);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(seen, QList<int>{-1}) << "a chosen item lost by the refill is announced once";
}

TEST_F(Fills, TheSameFillTwiceQueriesOnceAndAnotherKeyRefills)
{
    // Recording starts here, so the counts below cover the fills alone and not the set-up.
    record();
    {
        // The inner block ends the life of two boxes before the cache is counted again.
        QComboBox first;
        dm().FillComboFromSQL(&first, kinds, true, false);
        dm().FillComboFromSQL(&first, kinds, true, false);
        // The second call has the same query and flags and finds the box filled, so it sends
        // nothing.
        EXPECT_EQ(sqlOf(QueryCode).size(), 1);
        EXPECT_EQ(first.count(), 3);
        // Only WithNone changes: refilled.
        dm().FillComboFromSQL(&first, kinds, true, true);
        EXPECT_EQ(sqlOf(QueryCode).size(), 2);
        EXPECT_EQ(first.count(), 4);
        EXPECT_EQ(first.itemData(3).toLongLong(), -1);
        // An emptied box is filled again whatever its key.
        first.clear();
        dm().FillComboFromSQL(&first, kinds, true, true);
        EXPECT_EQ(sqlOf(QueryCode).size(), 3);
        // The cache knows what a box holds, not the rows themselves, so another box with the same
        // key queries for itself.
        QComboBox second;
        dm().FillComboFromSQL(&second, kinds, true, true);
        EXPECT_EQ(sqlOf(QueryCode).size(), 4);
        // One entry a box, although the first was filled under two keys.
        EXPECT_EQ(dm().ComboCacheCount(), 2);
    }
    // Destroyed boxes leave the cache.
    EXPECT_EQ(dm().ComboCacheCount(), 0);
    // A new box may get the address of a destroyed one. An entry left behind would then pass for
    // its own and keep it empty.
    QComboBox third;
    dm().FillComboFromSQL(&third, kinds, true, true);
    EXPECT_EQ(sqlOf(QueryCode).size(), 5);
}

TEST_F(Fills, CheckComboItemsAreUncheckedEnabledWithIdsAndCached)
{
    QComboBox combo;
    // Check items need a QStandardItemModel; with the box as its parent it is deleted along with
    // it.
    auto *model = new QStandardItemModel(&combo);
    combo.setModel(model);
    record();
    dm().SetCheckComboItemsFromSQL(&combo, kinds, true, true);
    ASSERT_EQ(model->rowCount(), 3); // WithNone only changes the key
    EXPECT_EQ(combo.currentIndex(), -1);
    const QStringList expected{QStringLiteral("Все"), QStringLiteral("Лекция"), QStringLiteral("Семинар")};
    const QList<qint64> expectedIds{0, 5, 7};
    // The items start out unchecked but can be checked, and their ids lie under Qt::UserRole,
    // where a combo box also looks for its item data.
    for (int i = 0; i < 3; ++i) {
        const QStandardItem *item = model->item(i);
        EXPECT_EQ(item->text(), expected[i]);
        EXPECT_EQ(item->data(Qt::UserRole).toLongLong(), expectedIds[i]);
        EXPECT_EQ(item->checkState(), Qt::Unchecked);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_TRUE(item->isEnabled());
    }
    // The repeated call is answered from the cache. Changing only the last flag queries again,
    // though the rows come out the same.
    dm().SetCheckComboItemsFromSQL(&combo, kinds, true, true);
    EXPECT_EQ(sqlOf(QueryCode).size(), 1);
    dm().SetCheckComboItemsFromSQL(&combo, kinds, true, false);
    EXPECT_EQ(sqlOf(QueryCode).size(), 2);
    EXPECT_EQ(model->rowCount(), 3);
    // A combo box without an item model cannot take check items.
    QComboBox plain;
    plain.setModel(new QStringListModel(&plain));
    EXPECT_THROW(dm().SetCheckComboItemsFromSQL(&plain, kinds, false, false), Exception);
}

TEST_F(Fills, SchoolYearFilterListsTheMainYearsNewestFirstWithTheirKeys)
{
    // Row 704 names 703 as its main year and must stay out of the list. The years go in out of
    // order, so the insertion order cannot pass for the sorted one.
    sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate, main) values "
                       "(701, '2024-2025', '2024-09-01', '2025-07-31', null), "
                       "(703, '2026-2027', '2026-09-01', '2027-07-31', null), "
                       "(702, '2025-2026', '2025-09-01', '2026-07-31', null), "
                       "(704, '2026-2027 (1) ', '2026-09-01', '2027-07-31', 703)"));
    // One case gives the two flags and what both kinds of target must then show.
    struct Case
    {
        bool all, none;
        QStringList names;
        QList<qint64> keys;
    };
    const Case cases[] = {
        {false, false, {QStringLiteral("2026-2027"), QStringLiteral("2025-2026"), QStringLiteral("2024-2025")},
         {703, 702, 701}},
        {true, true,
         {QStringLiteral("Все"), QStringLiteral("2026-2027"), QStringLiteral("2025-2026"), QStringLiteral("2024-2025"),
          QStringLiteral("Нет")},
         {0, 703, 702, 701, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.names.size());
        QComboBox combo;
        ASSERT_TRUE(UniversalFilters()->FillSchoolYears(&combo, c.all, c.none));
        EXPECT_EQ(texts(combo), c.names);
        QList<qint64> keys;
        for (int i = 0; i < combo.count(); ++i)
            keys.append(combo.itemData(i).toLongLong());
        EXPECT_EQ(keys, c.keys);
        // Unlike the plain fill, the filter chooses its first item.
        EXPECT_EQ(combo.currentIndex(), 0);

        TStringList items;
        items.Add(QStringLiteral("old"));
        // The same method takes a string list, whose old item must be gone afterwards.
        ASSERT_TRUE(UniversalFilters()->FillSchoolYears(&items, c.all, c.none));
        EXPECT_EQ(texts(items), c.names);
        EXPECT_EQ(ids(items), c.keys);
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    // The table is shared with other tests, so the rows added here are removed.
    sql(QStringLiteral("delete from school_year where xp_key between 701 and 704"));
}

TEST_F(Fills, SchoolYearFilterThatCannotBeFilledReportsAndAnswersFalse)
{
    // Taking the table away makes the query fail.
    sql(QStringLiteral("alter table school_year rename to school_year_away"));
    QComboBox combo;
    const bool filled = UniversalFilters()->FillSchoolYears(&combo);
    TStringList items;
    const bool listed = UniversalFilters()->FillSchoolYears(&items, true, false);
    // Put back before the first check: a failed ASSERT leaves the test at once and would leave
    // later tests without the table.
    sql(QStringLiteral("alter table school_year_away rename to school_year"));
    EXPECT_FALSE(filled);
    EXPECT_FALSE(listed);
    // Two failed fills give two reports, one each for the box and the list.
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    for (const auto &call : m_dialogs.calls()) {
        EXPECT_EQ(call.operation, QStringLiteral("ShowErrorReport"));
        ASSERT_FALSE(call.texts.isEmpty());
        EXPECT_TRUE(call.texts.first().startsWith(QStringLiteral("Ошибка заполнения фильтра. "))) << call.texts.first().toStdString();
        // The report must carry the database's own message, which names the missing table.
        EXPECT_TRUE(call.texts.first().contains(QStringLiteral("school_year"))) << call.texts.first().toStdString();
    }
    // A null target is answered with false as well.
    EXPECT_FALSE(UniversalFilters()->FillSchoolYears(static_cast<QComboBox *>(nullptr)));
}

TEST_F(Fills, TermFilterListsTheYearsTermsByBeginDateAndEveryTermForZeroOrMinusOne)
{
    // The dates are stored as text with the day first. As text '01.02.2026' comes before
    // '15.09.2025', although it is the later day.
    sql(QStringLiteral("insert into terms (trmid, title, year, term_begin, term_end) values "
                       "(7101, 'Весенний', 702, '01.02.2026', '30.06.2026'), "
                       "(7102, 'Осенний', 702, '15.09.2025', '31.01.2026'), "
                       "(7103, 'Осенний', 703, '01.09.2026', '31.01.2027')"));
    struct Case
    {
        int year;
        QStringList names;
        QList<qint64> keys;
    };
    const QString autumn = QStringLiteral("Осенний (15.09.2025-31.01.2026)");
    const QString spring = QStringLiteral("Весенний (01.02.2026-30.06.2026)");
    const QString next = QStringLiteral("Осенний (01.09.2026-31.01.2027)");
    // The begin texts sort the other way round: the order is by the date.
    const Case cases[] = {
        {702, {autumn, spring}, {7102, 7101}},
        {0, {autumn, spring, next}, {7102, 7101, 7103}},
        {-1, {autumn, spring, next}, {7102, 7101, 7103}},
        {705, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        QComboBox combo;
        // True also for year 705, which has no terms: an empty result is no failure.
        ASSERT_TRUE(UniversalFilters()->FillTerms(&combo, c.year));
        EXPECT_EQ(texts(combo), c.names);
        QList<qint64> keys;
        for (int i = 0; i < combo.count(); ++i)
            keys.append(combo.itemData(i).toLongLong());
        EXPECT_EQ(keys, c.keys);
        // With no items there is nothing to choose, so the index stays at -1.
        EXPECT_EQ(combo.currentIndex(), c.keys.isEmpty() ? -1 : 0);

        TStringList items;
        ASSERT_TRUE(UniversalFilters()->FillTerms(&items, c.year, true, false));
        // The "all" item is added even when the year has no terms, so 705 gives a list of one.
        EXPECT_EQ(texts(items), QStringList{QStringLiteral("Все")} + c.names);
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    sql(QStringLiteral("delete from terms where trmid between 7101 and 7103"));
}

TEST_F(Fills, TermFilterThatCannotBeFilledReportsAndAnswersFalse)
{
    // Same method as for the school years: the table is away only during the fill and returns
    // before the checks.
    sql(QStringLiteral("alter table terms rename to terms_away"));
    QComboBox combo;
    const bool filled = UniversalFilters()->FillTerms(&combo, 702);
    sql(QStringLiteral("alter table terms_away rename to terms"));
    EXPECT_FALSE(filled);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().first().operation, QStringLiteral("ShowErrorReport"));
    EXPECT_TRUE(m_dialogs.calls().first().texts.first().startsWith(QStringLiteral("Ошибка заполнения фильтра. ")));
}

TEST_F(Fills, TermFilterListsATermWithoutBeginWhereEmptyDatesSort)
{
    // The term without a begin date has the lower number and goes in first, so only the sort by
    // date can move it to the end.
    sql(QStringLiteral("insert into terms (trmid, title, year, term_begin, term_end) values "
                       "(7111, 'Летний', 706, '', '31.08.2026'), "
                       "(7112, 'Весенний', 706, '01.02.2026', '30.06.2026')"));
    TStringList items;
    ASSERT_TRUE(UniversalFilters()->FillTerms(&items, 706));
    // Removed before the comparisons, which work on the list already filled.
    sql(QStringLiteral("delete from terms where trmid in (7111, 7112)"));
    // No begin date reads as NULL, which sorts last.
    EXPECT_EQ(texts(items), (QStringList{QStringLiteral("Весенний (01.02.2026-30.06.2026)"),
                                         QStringLiteral("Летний (-31.08.2026)")}));
    EXPECT_EQ(ids(items), (QList<qint64>{7112, 7111}));
}

TEST_F(Fills, CourseFacultyAndCathedraFiltersOrderByTheLeadingNumberAndHideClosedDivisions)
{
    // As text '10 ф' would sort before '2 ф'; by the leading number 2 comes first. Blank short
    // names give way to the full name and go last. One faculty and one cathedra are in a closed
    // state, to be shown only on request.
    sql(QStringLiteral("insert into educationyears (eyid, number, name) values (811, 2, '2 курс'), (812, 1, '1 курс');"
                       "insert into faculty (idfaculty, faculty, \"ShortName\", state) values "
                       "(801, 'Факультет связи', '10 ф', 'Действующий'), (802, 'Факультет радиотехники', '2 ф', "
                       "'Действующий'), (803, 'Командный факультет', '  ', 'Действующий'), "
                       "(804, 'Факультет заочного обучения', '3 ф', 'Закрыт');"
                       "insert into cathedras (idcathedra, cathedra, \"ShortName\", state) values "
                       "(821, 'Кафедра тактики', '12 к', 'Действующая'), (822, 'Кафедра связи', '', 'Действующая'), "
                       "(823, 'Кафедра физики', '1 к', 'Расформирована');"));
    using Fill = bool (TUniversalFilters::*)(const TFillTarget &, bool, bool);
    // The member pointer lets one loop run the three fillers, whose parameters are alike.
    struct Case
    {
        Fill fill;
        bool showHidden;
        QStringList names;
        QList<qint64> keys;
    };
    // The course keys are the numbers 1 and 2 and not the row ids 812 and 811. Showing hidden
    // divisions puts them in their sorted place: faculty 804 with '3 ф' lands between 2 and 10.
    const Case cases[] = {
        {&TUniversalFilters::FillCourses, false, {QStringLiteral("1 курс"), QStringLiteral("2 курс")}, {1, 2}},
        {&TUniversalFilters::FillFaculties, false,
         {QStringLiteral("2 ф"), QStringLiteral("10 ф"), QStringLiteral("Командный факультет")}, {802, 801, 803}},
        {&TUniversalFilters::FillFaculties, true,
         {QStringLiteral("2 ф"), QStringLiteral("3 ф"), QStringLiteral("10 ф"), QStringLiteral("Командный факультет")},
         {802, 804, 801, 803}},
        {&TUniversalFilters::FillCathedras, false, {QStringLiteral("12 к"), QStringLiteral("Кафедра связи")},
         {821, 822}},
        {&TUniversalFilters::FillCathedras, true,
         {QStringLiteral("1 к"), QStringLiteral("12 к"), QStringLiteral("Кафедра связи")}, {823, 821, 822}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.names.join(u',').toStdString());
        // An application-wide setting, given anew for each case because the fillers have no
        // parameter for it.
        xpApp().ShowHidenDivisions = c.showHidden;
        TStringList items;
        items.Add(QStringLiteral("old"));
        ASSERT_TRUE((UniversalFilters()->*c.fill)(&items, false, false));
        EXPECT_EQ(texts(items), c.names);
        EXPECT_EQ(ids(items), c.keys);

        QComboBox combo;
        // The box is filled with both framing items, so the sorted names must lie between them and
        // the first one must be the current text.
        ASSERT_TRUE((UniversalFilters()->*c.fill)(&combo, true, true));
        EXPECT_EQ(texts(combo), QStringList{QStringLiteral("Все")} + c.names + QStringList{QStringLiteral("Нет")});
        EXPECT_EQ(combo.currentText(), QStringLiteral("Все"));
    }
    // Set back so that later tests do not see closed divisions.
    xpApp().ShowHidenDivisions = false;
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    sql(QStringLiteral("delete from educationyears where eyid in (811, 812); delete from faculty where idfaculty "
                       "between 801 and 804; delete from cathedras where idcathedra between 821 and 823"));
}

TEST_F(Fills, GroupFilterListsTheCurrentGroupsOrTheNamesOfAYearAndIgnoresTheCourseWithoutAYear)
{
    // Group 903 has graduated and 904 differs from the others by its cid of 55. Group 902 has a
    // history row for year 721 only, so it must be absent from the lists for 720.
    sql(QStringLiteral(
        "insert into educationyears (eyid, number, name) values (811, 1, '1 курс'), (812, 2, '2 курс'), (813, 4, '4 курс');"
        "insert into groupname (gid, cid, name, year, liter, idfaculty, yeargraduation) values "
        "(901, -1, 'ИВТ-11', 1, 'а', 801, 0), (902, -1, 'ИВТ-21', 2, 'а', 802, 0), "
        "(903, -1, 'ИВТ-41', 4, 'а', 801, 720), (904, 55, 'Факультатив', 1, 'а', 801, 0), "
        "(905, -1, 'ИВТ-12', 1, 'б', 801, 0);"
        "insert into group_history (gid, school_year, name, year, liter) values "
        "(901, 720, 'ПР-01', 1, 'а'), (905, 720, 'ПР-02', 1, 'б'), (903, 720, 'ПР-31', 4, 'а'), "
        "(904, 720, 'ФАК', 1, 'а'), (902, 721, 'ПР-11', 2, 'а');"));
    // Both 0 and -1 are tried for the year and the faculty, and both mean no restriction.
    struct Case
    {
        int year, course, faculty;
        QList<qint64> keys;
        QStringList names;
    };
    // A label is the group's name followed by the course name, which is found by the course
    // number: number 4 gives '4 курс', whatever the row id.
    const QString g11 = QStringLiteral("ИВТ-11 (1 курс)"), g12 = QStringLiteral("ИВТ-12 (1 курс)"),
                  g21 = QStringLiteral("ИВТ-21 (2 курс)");
    const QString h01 = QStringLiteral("ПР-01 (1 курс)"), h02 = QStringLiteral("ПР-02 (1 курс)"),
                  h31 = QStringLiteral("ПР-31 (4 курс)");
    // In the first case course 2 would leave only 902 if it were obeyed. In the last one faculty
    // 802 owns just 902, which has no name for year 720, so the list is empty and the fill still
    // succeeds.
    const Case cases[] = {
        // Without a school year the course is ignored; graduated and
        // elective groups never show.
        {0, 2, -1, {901, 905, 902}, {g11, g12, g21}},
        {-1, 1, 0, {901, 905, 902}, {g11, g12, g21}},
        {0, 0, 801, {901, 905}, {g11, g12}},
        {0, 0, 802, {902}, {g21}},
        // A year's names, graduated groups among them.
        {720, 0, -1, {901, 905, 903}, {h01, h02, h31}},
        {720, 4, 0, {903}, {h31}},
        {720, 1, 801, {901, 905}, {h01, h02}},
        {720, 1, 802, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.year).arg(c.course).arg(c.faculty).toStdString());
        TStringList items;
        ASSERT_TRUE(UniversalFilters()->FillGroups(&items, c.year, c.course, c.faculty));
        // The keys are the gid of the group also where the name comes from the history.
        EXPECT_EQ(ids(items), c.keys);
        EXPECT_EQ(texts(items), c.names);
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    sql(QStringLiteral("delete from group_history where gid between 901 and 905; delete from groupname where gid "
                       "between 901 and 905; delete from educationyears where eyid between 811 and 813"));
}

TEST_F(Fills, FilterMachineFillsComboBoxesAndListsAndLeavesOtherTargetsAlone)
{
    // A combo box is set to its first item also when its items were kept.
    QComboBox combo;
    TFillItemsMachine first(kinds, &combo, true, false);
    ASSERT_TRUE(first.Execute());
    // Moves the choice off the first item, so the second run has something to put back.
    combo.setCurrentIndex(2);
    TFillItemsMachine again(kinds, &combo, true, false);
    EXPECT_TRUE(again.Execute());
    EXPECT_EQ(texts(combo), (QStringList{QStringLiteral("Все"), QStringLiteral("Лекция"), QStringLiteral("Семинар")}));
    EXPECT_EQ(combo.currentIndex(), 0);

    // A list widget is neither a combo box nor a string list. The machine answers false and adds
    // nothing, and no dialog appears, since this is not a database error.
    QListWidget other;
    TFillItemsMachine wrong(kinds, &other, true, true);
    EXPECT_FALSE(wrong.Execute());
    EXPECT_EQ(other.count(), 0);
    // The same refusal, reached through a filter that is handed a plain QObject pointer.
    EXPECT_FALSE(UniversalFilters()->FillCourses(static_cast<QObject *>(&other)));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    // A failing query: the box, false, the target as it was.
    TStringList items;
    TFillItemsMachine failing(QStringLiteral("select id, name from t_no_such_table"), &items, false, false);
    EXPECT_FALSE(failing.Execute());
    // Only the failing query reports, so exactly one dialog has come by now.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().first().operation, QStringLiteral("ShowErrorReport"));
    EXPECT_TRUE(m_dialogs.calls().first().texts.first().startsWith(QStringLiteral("Ошибка заполнения фильтра. ")));
    EXPECT_TRUE(m_dialogs.calls().first().texts.first().contains(QStringLiteral("t_no_such_table")));
}

TEST_F(Fills, CurrentSchoolYearIsTheRunningMainYearElseTheLastEndedElseZero)
{
    // The rows are the VALUES part of an insert; null leaves the table empty, for which 0 is
    // expected.
    struct Case
    {
        const char *rows;
        int expected;
    };
    // Dates relative to now, so the cases hold on any day.
    const Case cases[] = {
        {"(711, 'прошлый', now() - interval '800 days', now() - interval '500 days', null), "
         "(712, 'текущий', now() - interval '100 days', now() + interval '100 days', null), "
         "(713, 'текущий (1)', now() - interval '50 days', now() + interval '50 days', 712)",
         712},
        // None running: of the ended ones (whatever their main) the one begun last.
        {"(711, 'давний', now() - interval '800 days', now() - interval '500 days', null), "
         "(714, 'прошлый (1)', now() - interval '400 days', now() - interval '300 days', 711), "
         "(715, 'будущий', now() + interval '100 days', now() + interval '400 days', null)",
         714},
        {nullptr, 0},
    };
    // The suite's own years come back afterwards.
    sql(QStringLiteral("create table school_year_kept as select * from school_year"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case starts from an empty table, so the rows of the one before cannot decide the
        // answer.
        sql(QStringLiteral("delete from school_year"));
        if (c.rows)
            sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate, main) values ")
                + QString::fromUtf8(c.rows));
        // EXPECT and not ASSERT, so that a wrong answer does not skip the restoring of the table
        // below.
        EXPECT_EQ(UniversalFilters()->CurrentSchoolYear(), c.expected);
    }
    // The last case's rows must go before the kept ones return, or they would stay in the shared
    // table.
    sql(QStringLiteral("delete from school_year"));
    sql(QStringLiteral("insert into school_year select * from school_year_kept"));
    sql(QStringLiteral("drop table school_year_kept"));
}

// Adds a table that mixes shown and hidden rows at several depths, so one set of rows serves the
// list and the check list.
class Trees : public Fills
{
protected:
    void SetUp() override
    {
        Fills::SetUp();
        // 1 root (shown)
        //   2 hidden, selectable
        //     3 shown
        //     4 hidden
        //   5 shown
        // 6 hidden root
        //   7 shown
        // 8 parent 99 (never reached)
        sql(QStringLiteral("create table t_tree (id int, parent int, name text, shown int, pick int)"));
        // A root has a null parent, as row 1, or parent 0, as row 6. Both forms are here so that
        // both must be recognised.
        sql(QStringLiteral("insert into t_tree values (1, null, 'Корень', 1, 0), (2, 1, 'Скрытый', 0, 1), (3, 2, 'Лист', 1, 0), "
                           "(4, 2, 'Скрытый лист', 0, 0), (5, 1, 'Второй', 1, 1), (6, 0, 'Скрытый корень', 0, 0), "
                           "(7, 6, 'Под скрытым', 1, 0), (8, 99, 'Сирота', 1, 0)"));
    }
    const QString tree = QStringLiteral("select * from t_tree order by id");
};

TEST_F(Trees, WithoutShowFieldEveryReachableRowIsIndented)
{
    TStringList items;
    // The show field is empty, so nothing is hidden, and the last argument asks for the "all"
    // item.
    dm().FillTreeListFromSQL(&items, tree, QStringLiteral("id"), QStringLiteral("parent"), QStringLiteral("name"), QString(), true);
    EXPECT_EQ(texts(items), (QStringList{QStringLiteral("Все"), QStringLiteral("Корень"), QStringLiteral("  Скрытый"),
                                         QStringLiteral("    Лист"), QStringLiteral("    Скрытый лист"),
                                         QStringLiteral("  Второй"), QStringLiteral("Скрытый корень"),
                                         QStringLiteral("  Под скрытым")}));
    // The first item is the "all" entry and is skipped. Row 8 is missing, since no row has the id
    // 99 it hangs on.
    EXPECT_EQ(ids(items).mid(1), (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Trees, HiddenParentsLeaveTheirChildrenAtTheirOwnIndent)
{
    TStringList items;
    // Now the shown column decides. Row 6 is hidden and takes no level, so its child 7 stands
    // without indent, while 2 and 4 appear because the root above them is shown.
    dm().FillTreeListFromSQL(&items, tree, QStringLiteral("id"), QStringLiteral("parent"), QStringLiteral("name"),
                             QStringLiteral("shown"), false);
    // Below a shown row everything is shown.
    EXPECT_EQ(texts(items), (QStringList{QStringLiteral("Корень"), QStringLiteral("  Скрытый"), QStringLiteral("    Лист"),
                                         QStringLiteral("    Скрытый лист"), QStringLiteral("  Второй"),
                                         QStringLiteral("Под скрытым")}));
}

TEST_F(Trees, CheckListMarksSelectableRowsAndShowsWhatTheyHold)
{
    QListWidget list;
    // With the root shown, all below it would appear; hiding it leaves the decision to the rows
    // further down.
    sql(QStringLiteral("update t_tree set shown = 0 where id = 1"));
    dm().FillTreeCheckListFromSQL(&list, tree, QStringLiteral("id"), QStringLiteral("parent"), QStringLiteral("name"),
                                  QStringLiteral("pick"), QStringLiteral("shown"));
    QStringList shown;
    QList<int> checked;
    for (int i = 0; i < list.count(); ++i) {
        shown.append(list.item(i)->text());
        // Turned into 1 and 0, to compare the marks of the whole list in one go.
        checked.append(list.item(i)->checkState() == Qt::Checked ? 1 : 0);
    }
    // 1 hidden: its children stay at level 0; 2 hidden but 3 shown; 5 shown and
    // selectable; 7 under a hidden root.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Лист"), QStringLiteral("Второй"), QStringLiteral("Под скрытым")}));
    // Only row 5 is both listed and picked. Row 2 is picked as well, but it is hidden and has no
    // line.
    EXPECT_EQ(checked, (QList<int>{0, 1, 0}));
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toLongLong(), 5);

    // A shown selectable row shows all it holds.
    sql(QStringLiteral("update t_tree set shown = 1, pick = 1 where id = 2"));
    // The same widget is filled again, so the five lines expected next also show that the old ones
    // were removed.
    dm().FillTreeCheckListFromSQL(&list, tree, QStringLiteral("id"), QStringLiteral("parent"), QStringLiteral("name"),
                                  QStringLiteral("pick"), QStringLiteral("shown"));
    shown.clear();
    for (int i = 0; i < list.count(); ++i)
        shown.append(list.item(i)->text());
    // Row 2 stands at level 0 because its parent is hidden, and its children one step deeper. Row
    // 4 is listed although its own shown value is 0.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Скрытый"), QStringLiteral("  Лист"), QStringLiteral("  Скрытый лист"),
                                  QStringLiteral("Второй"), QStringLiteral("Под скрытым")}));
}

// Makes files of an exact size and collects the warnings, so a test can check both the answer and
// what the user was told.
class UploadSize : public Fills
{
protected:
    // The size is set without writing data. The checks are EXPECT because the ASSERT macros cannot
    // be used in a function that returns a value.
    QString file(const QString &name, qint64 size)
    {
        const QString path = m_home->filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(size));
        return path;
    }
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out.append(c.texts.value(0));
        return out;
    }
};

TEST_F(UploadSize, LimitInMegabytesIsInclusive)
{
    SetOption(QStringLiteral("MaxFileSize"), QStringLiteral("1"));
    // One megabyte counts as 1048576 bytes. A file of just that size passes without a warning and
    // one byte more is refused.
    EXPECT_TRUE(CheckUploadFileSize(file(QStringLiteral("exact.bin"), 1048576)));
    EXPECT_FALSE(CheckUploadFileSize(file(QStringLiteral("over.bin"), 1048577)));
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Указанный файл слишком большой для загрузки. Предельный размер: 1 Мб.")});
}

TEST_F(UploadSize, DefaultLimitHoldsForFilesOverFourGigabytes)
{
    // With the option gone the limit is the default of 20 megabytes. The next file has 4294967297
    // bytes: cut to 32 bits its size would read as 1 and pass.
    sql(QStringLiteral("delete from options where name = 'MaxFileSize'"));
    // Sparse: no disk space is taken.
    EXPECT_FALSE(CheckUploadFileSize(file(QStringLiteral("huge.bin"), (qint64(4) << 30) + 1)));
    // Exactly 20971520 bytes, so the default limit is inclusive too.
    EXPECT_TRUE(CheckUploadFileSize(file(QStringLiteral("small.bin"), 20 * 1048576)));
    // A value that is no number must lead back to the default, not to zero or to no limit.
    SetOption(QStringLiteral("MaxFileSize"), QStringLiteral("много"));
    EXPECT_FALSE(CheckUploadFileSize(file(QStringLiteral("over20.bin"), 20 * 1048576 + 1)));
    EXPECT_EQ(warnings(), (QStringList{QStringLiteral("Указанный файл слишком большой для загрузки. Предельный размер: 20 Мб."),
                                       QStringLiteral("Указанный файл слишком большой для загрузки. Предельный размер: 20 Мб.")}));
}

TEST_F(UploadSize, MissingFileOrFolderIsRefused)
{
    EXPECT_FALSE(CheckUploadFileSize(m_home->filePath(QStringLiteral("absent.bin"))));
    // A folder exists but is no file to upload, and it gets the same message as a missing file.
    EXPECT_FALSE(CheckUploadFileSize(m_home->path()));
    EXPECT_EQ(warnings(), (QStringList{QStringLiteral("Указанный файл не найден."), QStringLiteral("Указанный файл не найден.")}));
}

} // namespace
} // namespace xp::ds::testing
