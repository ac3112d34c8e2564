// The report centre window against the seeded database: the list a user's
// rights give, the grouped tree with its favourites and search, the
// navigation between the pages, the saved texts of reports 60 and 64 and the
// report-63 page.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "BuiltinReports.h"
#include "Clock.h"
#include "FakeAccess.h"
#include "StatementRecorder.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "report_frames/rptSignaturesFrameUnit.h"
#include "xpAppUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <memory>

namespace {

// The same number is spelled out in the seed SQL and in several queries below, so a change here
// has to be made in those texts too.
constexpr qint32 UserMid = 9101;
// Holds only role 9201 and starts with no favourite rows, which the tests about a first favourite
// rely on.
constexpr qint32 OtherMid = 9102;

// Tests address reports by number and turn the number into the name here, because the window's
// list, the tree nodes and the seed rows are all matched by name.
QString n(int No)
{
    return BuiltinReportName(No);
}

// The seed rows are inserted once for the suite, while the user, the access service and the clock
// are global state set before each test and put back after it. Several tests therefore delete or
// restore the rows they change.
class ReportCentre : public xp::testing::ModuleTest
{
protected:
    // A static suite set-up hides the base one instead of overriding it, so the base call has to
    // be explicit, and it comes before the first use of db().
    static void SetUpTestSuite()
    {
        // In the grants, the CASE at the end applies to names that occur in several rows. For
        // reports 5 and 7 (%2 and %3) it links just the disabled or consolidated row, so that an
        // enabled row of the same name gets no right. For the other names it links the enabled,
        // non-consolidated row.
        ModuleTest::SetUpTestSuite();
        // Roles 9201 and 9202 are the user's, 9203 nobody's; the reports' rows
        // are the seed's, the odd ones added here.
        const QString sql = QStringLiteral(R"sql(
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (9101, 'Константинопольский', 'Александр', 'Владимирович', 'centre'),
  (9102, 'Петров', 'Пётр', 'Петрович', 'centre2');
INSERT INTO permission_groups (pmid, name, enablelogon) VALUES
  (9201, 'Центр: полный', 1), (9202, 'Центр: нет', 1), (9203, 'Центр: чужая', 1);
INSERT INTO permission2mid (pmid, mid) VALUES (9201, 9101), (9202, 9101), (9201, 9102);
INSERT INTO xp_report (name, category, "Order", enabled, isconsolidated) VALUES
  ('Отчёт вне таблицы', 'А-тест', 1, 1, 0),
  (upper(%1), 'А-тест', 2, 1, 0),
  (%2, 'А-тест', 3, 0, 0),
  (%3, 'А-тест', 4, 1, 1);
UPDATE xp_report SET category = 'А-тест', "Order" = v.o FROM (VALUES (%4, 5), (%5, 6)) v(n, o) WHERE name = v.n;
UPDATE xp_report SET category = 'Б-тест', "Order" = v.o FROM (VALUES (%6, 2), (%7, NULL), (%8, 1), (%9, 1),
  (%10, 3), (%11, 4), (%12, 5), (%13, 6)) v(n, o) WHERE name = v.n;
UPDATE xp_report SET category = '' WHERE name = %14;
UPDATE xp_report SET category = NULL WHERE name = %15;
INSERT INTO xp_access (role, rasdel, value, report_id)
SELECT v.role, 21, v.value, r.xp_rpt_id FROM xp_report r JOIN (VALUES
  (9201, 'Полный', 'Отчёт вне таблицы'), (9201, 'Полный', upper(%1)), (9201, 'Полный', %2), (9201, 'Полный', %3),
  (9201, 'Полный', %4), (9202, 'Нет', %4), (9202, 'Нет', %5), (9203, 'Полный', %6),
  (9201, 'Чтение', %7), (9201, 'Полный', %8), (9201, 'Полный', %9), (9201, 'Полный', %10),
  (9201, 'Полный', %11), (9201, 'Полный', %12), (9201, 'Полный', %13), (9201, 'Полный', %14),
  (9201, 'Полный', %15), (9202, 'Полный', %16)) v(role, value, name) ON v.name = r.name
 WHERE CASE WHEN r.name IN (%2, %3) THEN r.enabled = 0 OR r.isconsolidated = 1
             ELSE r.enabled = 1 AND r.isconsolidated = 0 END;
INSERT INTO xp_report_favorites (xp_rpt_id, mid) SELECT xp_rpt_id, 9101 FROM xp_report WHERE name = %9;
INSERT INTO studyyears (syid, number, name, school_year) VALUES (71, '2025', 'Набор 2025 года', 0), (72, '2026', 'Набор 2026 года', 0);
INSERT INTO xp_applicant (xp_key, child_lastname, child_firstname, child_midname, studyyear, CauseFailureID) VALUES
  (9301, 'Сидоров', 'Иван', 'Ильич', 72, 801), (9302, 'Орлова', 'Анна', 'Юрьевна', 72, 801),
  (9303, 'Беляев', 'Олег', 'Олегович', 72, 0), (9304, 'Зайцев', 'Глеб', 'Ефимович', 71, 801);
INSERT INTO sport_groups (id, name, test_date, cert_mid) VALUES (9401, 'ФП-7', '2026-10-06', 9102), (9402, 'ФП-8', '2026-11-03', 9102);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9501, '2026-2027', '2026-09-01', '2027-07-31');
INSERT INTO terms (trmid, title, term_begin, term_end, year) VALUES (9601, '1 семестр', '01.09.2026', '31.01.2027', 9501);
)sql");
        // Rows: 0 (case twin), 5 (disabled), 7 (consolidated), 0/3 in А-тест,
        // the ordered ones in Б-тест, 9 and 10 without a category.
        const QStringList names{n(0), n(5), n(7), n(0), n(1), n(2), n(3), n(63), n(99), n(72), n(20), n(127), n(60),
                                n(9), n(10), n(64)};
        // Placeholder %i takes names[i - 1], so %8 is report 63 and %16 is report 64. Inserting a
        // name in the middle of the list shifts every later placeholder.
        QString text = sql;
        // Counts down from 16 because %1 is also the beginning of %10 to %16. Replacing it first
        // would turn %16 into the first name's literal followed by a stray 6.
        for (int i = names.size(); i >= 1; --i)
            text.replace(QStringLiteral("%") + QString::number(i), qdmDataSet::SqlStringLiteral(names[i - 1]));
        // errorOf() gives the error text, empty on success, so a broken seed stops here with the
        // server's message rather than as puzzling failures in the tests.
        const QString failed = db().errorOf(text);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }

    // Runs before a window exists, so a test that wants another user changes Mid again before it
    // calls open(). FullName and Roles are written afresh for each test, which lets the header
    // test change them freely.
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_savedMid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = UserMid;
        xpApp().GetUserInfo()->FullName = QStringLiteral("Константинопольский Александр Владимирович");
        xpApp().GetUserInfo()->Roles = QStringLiteral("Центр: полный, Центр: нет");
        // Each change of Mid in this file is followed by PrepareAccessQuery(), here, in TearDown
        // and in the tests that switch the user. Keep the two together.
        RoleAccess().PrepareAccessQuery();
        SetAccessService(&RoleAccess());
        // The fixed day, 11 November 2026, is what the report-63 page is expected to show as its
        // date.
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
    }
    // Takes back the clock, the access service and the user before the base clean-up. Clearing the
    // service also drops the pointer to a test's local FakeAccess when a failed ASSERT left that
    // test before its own reset.
    void TearDown() override
    {
        xp::setClock(nullptr);
        SetAccessService(nullptr);
        xpApp().GetUserInfo()->Mid = m_savedMid;
        RoleAccess().PrepareAccessQuery();
        ModuleTest::TearDown();
    }

    // The list is read for the user who is current at this moment, so user and rights must be in
    // place first. The window has to become active because the focus checks depend on it. EXPECT
    // is used since ASSERT cannot return from a function with a result.
    std::unique_ptr<TxpLumeraMainForm> open()
    {
        auto f = std::make_unique<TxpLumeraMainForm>();
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }
    // Keeps the order of ReportList, so an index found in this list can be used directly in
    // ReportList.
    static QStringList listed(const TxpLumeraMainForm &F)
    {
        QStringList out;
        for (const TReportListItem &e : F.ReportList)
            out << e.Name;
        return out;
    }
    // The tree as "group: report*, report" lines (* a favourite's image).
    static QStringList tree(const TxpLumeraMainForm &F)
    {
        QStringList out;
        for (int i = 0; i < F.GridReports->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *g = F.GridReports->topLevelItem(i);
            QStringList kids;
            for (int j = 0; j < g->childCount(); ++j)
                kids << g->child(j)->text(0) + (g->child(j)->data(0, Qt::UserRole + 1).toInt() == 1 ? QStringLiteral("*") : QString());
            out << g->text(0) + QStringLiteral(": ") + kids.join(QStringLiteral(", "));
        }
        return out;
    }
    // A favourite stands in the tree twice, under "Избранное" and under its category, and the flag
    // says which copy is wanted. The name is compared with letter case, which keeps report 0 and
    // its upper-cased twin apart. Gives null when there is no such node.
    static QTreeWidgetItem *node(const TxpLumeraMainForm &F, const QString &Name, bool Favourites = false)
    {
        for (int i = 0; i < F.GridReports->topLevelItemCount(); ++i) {
            QTreeWidgetItem *g = F.GridReports->topLevelItem(i);
            // Skips the groups of the other kind: with the flag false it passes over "Избранное",
            // with the flag true it passes over everything else.
            if ((g->text(0) == QStringLiteral("Избранное")) != Favourites)
                continue;
            for (int j = 0; j < g->childCount(); ++j)
                if (g->child(j)->text(0) == Name)
                    return g->child(j);
        }
        return nullptr;
    }
    // Selects the copy under the category, not the one among the favourites. A failed ASSERT here
    // leaves only this helper, and the calling test goes on.
    static void choose(TxpLumeraMainForm &F, const QString &Name)
    {
        QTreeWidgetItem *item = node(F, Name);
        ASSERT_NE(item, nullptr) << Name.toStdString();
        F.GridReports->setCurrentItem(item);
    }
    // Pages are told apart by object name, so the checks do not depend on tab order or captions.
    static QString page(const TxpLumeraMainForm &F)
    {
        return F.PageControl->currentWidget()->objectName();
    }
    // Picks the ShowWarning calls out of the recorded dialogs and takes the first text of each; a
    // call without texts gives an empty string.
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            if (c.operation == QLatin1String("ShowWarning"))
                out << c.texts.value(0);
        return out;
    }

    // The user object is global and outlives the fixture, so its former id is kept for TearDown.
    qint32 m_savedMid = 0;
};

TEST_F(ReportCentre, ListsTheTableReportsTheUsersRolesGrant)
{
    const auto f = open();
    const QStringList names = listed(*f);
    // 'Полный' by one role and 'Нет' by another: once.
    EXPECT_EQ(names.count(n(0)), 1);
    // 'Нет' only; a role without a link to the user; a name outside the
    // table; only a disabled or a consolidated row granted.
    for (const QString &absent : {n(1), n(2), QStringLiteral("Отчёт вне таблицы"), n(5), n(7)})
        EXPECT_FALSE(names.contains(absent)) << absent.toStdString();
    // Report 3 is granted with 'Чтение' alone and report 64 through the second role alone: a read
    // right is enough, and so is a right from either of the user's roles.
    for (const QString &present : {n(3), n(63), n(99), n(72), n(20), n(127), n(60), n(9), n(10), n(64)})
        EXPECT_EQ(names.count(present), 1) << present.toStdString();
    // The upper-cased twin of row 0 is listed (the list compares in upper
    // case); choosing it finds no row of the table (below).
    EXPECT_TRUE(names.contains(n(0).toUpper()));
    // The ten reports of the loop, report 0 and its upper-cased twin.
    EXPECT_EQ(names.size(), 12);

    // Empty and null categories under "- Без категории"; inside a category
    // by "Order" (null last), then by name; categories in the server's order.
    QStringList categories;
    std::map<QString, QStringList> byCategory;
    for (const TReportListItem &e : f->ReportList) {
        // A category is noted whenever it differs from the previous entry's. Were the entries of
        // one category not adjacent, it would appear twice and the checks of the order and of the
        // number of categories would fail.
        if (categories.isEmpty() || categories.last() != e.Category)
            categories << e.Category;
        byCategory[e.Category] << e.Name;
    }
    EXPECT_EQ(byCategory[QStringLiteral("- Без категории")], (QStringList{n(9), n(10)})) << "their \"Order\" is the number";
    // The twin has "Order" 2 and report 0 has 5.
    EXPECT_EQ(byCategory[QStringLiteral("А-тест")], (QStringList{n(0).toUpper(), n(0)}));
    // Reports 63 and 99 share "Order" 1, so the name decides between them. Report 2 would come
    // next with 2 but is not granted, and report 3 has a null "Order" and goes last.
    EXPECT_EQ(byCategory[QStringLiteral("Б-тест")], (QStringList{n(63), n(99), n(72), n(20), n(127), n(60), n(3)}));
    QStringList quoted;
    for (const QString &c : categories)
        quoted << SqlStringLiteral(c);
    // The expected order is sorted by the server too, because its collation decides how "- Без
    // категории" stands against the Cyrillic names.
    EXPECT_EQ(categories.join(u'|'),
              scalar(QStringLiteral("SELECT string_agg(c, '|' ORDER BY c) FROM (VALUES (%1)) v(c)")
                         .arg(quoted.join(QStringLiteral("), (")))));
    // The three categories checked above and the one the seed gives report 64.
    EXPECT_EQ(categories.size(), 4);
    EXPECT_EQ(f->ReportList[std::size_t(names.indexOf(n(99)))].IsFavourite, true);
    EXPECT_EQ(f->ReportList[std::size_t(names.indexOf(n(63)))].IsFavourite, false);
}

// Compares the tree with ReportList, so it covers how the list is grouped and filtered and not
// which reports are granted.
TEST_F(ReportCentre, TreeGroupsFavouritesFirstAndSearchesNamesOnly)
{
    const auto f = open();
    const QStringList t = tree(*f);
    ASSERT_FALSE(t.isEmpty());
    // Comparing the whole line also proves that the group has just this one child, the only
    // favourite in the seed.
    EXPECT_EQ(t.first(), QStringLiteral("Избранное: ") + n(99) + u'*');
    EXPECT_TRUE(f->GridReports->topLevelItem(0)->isExpanded());
    ASSERT_NE(node(*f, n(99)), nullptr);
    // The copy under the category carries the favourite's image as well.
    EXPECT_EQ(node(*f, n(99))->data(0, Qt::UserRole + 1).toInt(), 1);
    EXPECT_EQ(node(*f, n(72))->data(0, Qt::UserRole + 1).toInt(), 0);

    // "ВЕДОМ" in capitals keeps 99 ("...ведомость...") and drops groups
    // that keep nothing; a category text never matches.
    f->rptSearch->setText(QStringLiteral("ВЕДОМ"));
    QStringList all;
    // The expectation is built from ReportList in its own order, so the comparison below checks
    // the order of the hits as well as the hits themselves.
    for (const TReportListItem &e : f->ReportList)
        if (e.Name.toLower().contains(QStringLiteral("ведом")))
            all << e.Name;
    QStringList shown;
    for (int i = 0; i < f->GridReports->topLevelItemCount(); ++i) {
        QTreeWidgetItem *g = f->GridReports->topLevelItem(i);
        EXPECT_GT(g->childCount(), 0) << g->text(0).toStdString();
        // Favourites are left out of the collected names, otherwise report 99 would be counted
        // twice.
        if (g->text(0) != QStringLiteral("Избранное"))
            for (int j = 0; j < g->childCount(); ++j)
                shown << g->child(j)->text(0);
    }
    EXPECT_EQ(shown, all);
    f->rptSearch->setText(QStringLiteral("Б-тест"));
    EXPECT_EQ(f->GridReports->topLevelItemCount(), 0);
    f->rptSearch->clear();
    // Clearing the search has to bring back the same groups, reports and images in the same order.
    EXPECT_EQ(tree(*f), t);

    // Down or Tab with nothing selected selects the first node; Tab keeps the focus.
    f->GridReports->setCurrentItem(nullptr);
    f->rptSearch->setFocus();
    QTest::keyClick(f->rptSearch, Qt::Key_Tab);
    EXPECT_EQ(f->GridReports->currentItem(), f->GridReports->topLevelItem(0));
    EXPECT_TRUE(f->rptSearch->hasFocus());
    // The selection is cleared again because the node chosen by Tab would already satisfy the next
    // check. Unlike Tab, Down also moves the focus into the tree.
    f->GridReports->setCurrentItem(nullptr);
    QTest::keyClick(f->rptSearch, Qt::Key_Down);
    EXPECT_EQ(f->GridReports->currentItem(), f->GridReports->topLevelItem(0));
    EXPECT_TRUE(f->GridReports->hasFocus());
}

// Follows the favourite from the mouse click through the queued toggle to the table row and both
// copies of the node.
TEST_F(ReportCentre, AClickOnTheImageTogglesTheFavouriteAfterTheMouseHandler)
{
    const auto f = open();
    // Counts by report name for user 9101, so "0" and "1" tell whether the favourite is stored.
    // Results of scalar() are compared as text.
    const auto favourite = [this](const QString &Name) {
        return scalar(QStringLiteral("SELECT count(*) FROM xp_report_favorites x JOIN xp_report r ON r.xp_rpt_id = "
                                     "x.xp_rpt_id WHERE x.mid = 9101 AND r.name = %1")
                          .arg(SqlStringLiteral(Name)));
    };
    const auto favourites = [this] { return scalar(QStringLiteral("SELECT count(*) FROM xp_report_favorites WHERE mid = 9101")); };
    // Aims 8 pixels into the image, which starts 16 pixels in, plus one indentation for a report
    // under a group. With an indentation of 20, a group is clicked at x = 24 and a report at x =
    // 44. The item must be scrolled into view, since its rectangle is relative to the viewport.
    const auto clickImage = [&f](QTreeWidgetItem *item) {
        const QRect r = f->GridReports->visualItemRect(item);
        const int left = 16 + f->GridReports->indentation() * (item->parent() ? 1 : 0);
        QTest::mouseClick(f->GridReports->viewport(), Qt::LeftButton, {}, QPoint(left + 8, r.center().y()));
    };
    // A group node: nothing.
    clickImage(f->GridReports->topLevelItem(1));
    // Lets a queued toggle run, if there were one; without this the unchanged count would prove
    // nothing.
    QApplication::processEvents();
    EXPECT_EQ(favourites(), QStringLiteral("1"));

    // Adding: written after the handler returned, shown in both places.
    QTreeWidgetItem *item = node(*f, n(72));
    ASSERT_NE(item, nullptr);
    f->GridReports->scrollToItem(item);
    clickImage(item);
    EXPECT_EQ(favourite(n(72)), QStringLiteral("0")) << "the toggle runs queued, not in the mouse handler";
    // Delivers the queued toggle. Until then the table still has no row for report 72.
    QApplication::processEvents();
    EXPECT_EQ(favourite(n(72)), QStringLiteral("1"));
    EXPECT_EQ(favourites(), QStringLiteral("2"));
    // The nodes are looked up anew instead of using item again, so the checks hold even if the
    // toggle rebuilt the tree.
    ASSERT_NE(node(*f, n(72), true), nullptr);
    EXPECT_EQ(node(*f, n(72), true)->data(0, Qt::UserRole + 1).toInt(), 1);
    EXPECT_EQ(node(*f, n(72))->data(0, Qt::UserRole + 1).toInt(), 1);

    // Removing: one row deleted; the node stays under "Избранное", plain,
    // also through a search.
    f->ToggleFavourite(node(*f, n(99)));
    // A direct call to ToggleFavourite() writes at once, so no event processing is needed before
    // the check.
    EXPECT_EQ(favourite(n(99)), QStringLiteral("0"));
    EXPECT_EQ(favourites(), QStringLiteral("1"));
    ASSERT_NE(node(*f, n(99), true), nullptr);
    EXPECT_EQ(node(*f, n(99), true)->data(0, Qt::UserRole + 1).toInt(), 0);
    // The search fills the tree again, yet report 99 has to stay among the favourites although its
    // row is already deleted.
    f->rptSearch->setText(QStringLiteral("сводная"));
    ASSERT_NE(node(*f, n(99), true), nullptr);
    EXPECT_EQ(node(*f, n(99), true)->data(0, Qt::UserRole + 1).toInt(), 0);
}

// Starts from a user without favourites, for whom the tree has no "Избранное" group at all.
TEST_F(ReportCentre, TheFirstFavouriteCreatesTheGroupOnTop)
{
    xpApp().GetUserInfo()->Mid = OtherMid;
    RoleAccess().PrepareAccessQuery();
    const auto f = open();
    ASSERT_GT(f->GridReports->topLevelItemCount(), 0);
    EXPECT_NE(f->GridReports->topLevelItem(0)->text(0), QStringLiteral("Избранное"));
    f->ToggleFavourite(node(*f, n(60)));
    EXPECT_EQ(f->GridReports->topLevelItem(0)->text(0), QStringLiteral("Избранное"));
    ASSERT_EQ(f->GridReports->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(f->GridReports->topLevelItem(0)->child(0)->text(0), n(60));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_favorites WHERE mid = 9102")), QStringLiteral("1"));
    // The next test uses the same user and also expects exactly one row, so this one is removed.
    scalar(QStringLiteral("DELETE FROM xp_report_favorites WHERE mid = 9102"));
}

// The loaded tree shows report 60 as plain while the table already has its row. The toggle must
// act on what the user sees, that is add, without a second row and without an exception.
TEST_F(ReportCentre, AFavouriteAnotherWorkstationAddedMeanwhileIsAddedOnce)
{
    xpApp().GetUserInfo()->Mid = OtherMid;
    RoleAccess().PrepareAccessQuery();
    const auto f = open();
    // The same user on another workstation, after this tree was loaded.
    scalar(QStringLiteral("INSERT INTO xp_report_favorites (xp_rpt_id, mid) SELECT xp_rpt_id, 9102 FROM xp_report WHERE name = %1")
               .arg(SqlStringLiteral(n(60))));
    EXPECT_NO_THROW(f->ToggleFavourite(node(*f, n(60))));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_favorites WHERE mid = 9102")), QStringLiteral("1"));
    ASSERT_EQ(f->GridReports->topLevelItem(0)->text(0), QStringLiteral("Избранное"));
    ASSERT_EQ(f->GridReports->topLevelItem(0)->childCount(), 1);
    // The tree ends up showing the favourite, in agreement with the row that was there before the
    // toggle.
    EXPECT_EQ(f->GridReports->topLevelItem(0)->child(0)->data(0, Qt::UserRole + 1).toInt(), 1);
    scalar(QStringLiteral("DELETE FROM xp_report_favorites WHERE mid = 9102"));
}

// The short name comes from the same server function that the expectation calls, so the test does
// not repeat its format.
TEST_F(ReportCentre, HeaderShowsTheShortNameOfALongOneAndTheRoles)
{
    const auto f = open();
    // 42 characters, 80 bytes: the server's short form.
    EXPECT_EQ(f->UserNameLabel->text(), scalar(QStringLiteral("select xp_f_get_mid_fio(9101, 1)")));
    EXPECT_NE(f->UserNameLabel->text(), xpApp().GetUserInfo()->FullName);
    EXPECT_EQ(f->UserPositionLabel->text(), QStringLiteral("Центр: полный, Центр: нет"));
    EXPECT_GE(f->GOU_Label->font().pointSize(), 14);
    EXPECT_LE(f->GOU_Label->font().pointSize(), 17);
    f->close();
    xpApp().GetUserInfo()->FullName = QStringLiteral("Ким Ли");
    // The changed name is checked in a second window, opened after the change.
    const auto g = open();
    EXPECT_EQ(g->UserNameLabel->text(), QStringLiteral("Ким Ли"));
}

// Walks each kind of report from the list to its page and on to signing, then back again, checking
// the button's caption, image and state at each stop.
TEST_F(ReportCentre, NavigationByPageReportAndRight)
{
    struct Case
    {
        int Report;
        const char *Page;
        const char *Caption;
        int Image;
        bool NextEnabled;
    };
    const Case cases[] = {
        {14, "ParamsPage", "Подпись", 5, true},         {63, "tshReport63", "Подпись", 5, true},
        {72, "tshStudentFilters", "Подпись", 5, true},  {99, "sportsPage", "Подпись", 5, true},
        {20, "UniversalFramesPage", "Подпись", 5, false}, {159, "UniversalFramesPage", "Подпись", 5, true},
    };
    // Answers 'Полный' unless Levels holds another answer for the name, so the seeded roles play
    // no part in the navigation. It is declared before the windows and therefore outlives them.
    xp::testing::FakeAccess access(QStringLiteral("Полный"));
    SetAccessService(&access);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Report);
        const auto f = open();
        // The list: "Далее", enabled once a report is chosen, no print.
        EXPECT_EQ(f->NextButton->text(), QStringLiteral("Далее"));
        EXPECT_EQ(f->NextButton->property("ImageIndex").toInt(), 1);
        EXPECT_FALSE(f->NextButton->isEnabled());
        EXPECT_FALSE(f->PrintButton->isEnabled());
        // Reports such as 14 and 159 are not granted by the seed, so an entry is added by hand.
        // The tree is then filled again with an empty search, because choose() looks for the node
        // there.
        f->AddReportListItem(n(c.Report), QStringLiteral("Проба"), 0, 1000 + c.Report);
        f->FillReportTree(QString());
        choose(*f, n(c.Report));
        EXPECT_TRUE(f->NextButton->isEnabled());
        f->NextButton->click();
        EXPECT_EQ(f->FReportNo, c.Report);
        EXPECT_EQ(page(*f), QString::fromLatin1(c.Page));
        EXPECT_EQ(f->NextButton->text(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(f->NextButton->property("ImageIndex").toInt(), c.Image);
        EXPECT_EQ(f->NextButton->isEnabled(), c.NextEnabled);
        EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->currentIndex()));
        // Both reports lead to the shared frame page. Report 20 leaves "Подпись" disabled, while
        // 159 enables it and puts no widget on the page.
        if (c.Report == 20 || c.Report == 159) {
            EXPECT_TRUE(f->FFrameShown);
            if (c.Report == 159)
                EXPECT_EQ(f->UniversalFramesPage->findChildren<QWidget *>().size(), 0);
            // The steps through the signing page below are not run for these two.
            continue;
        }
        // On to the signing page: "Составить", disabled.
        f->NextButton->click();
        EXPECT_EQ(page(*f), QStringLiteral("PodpisPage"));
        EXPECT_EQ(f->lblReportName1->text(), n(c.Report));
        EXPECT_EQ(f->NextButton->text(), QStringLiteral("Составить"));
        EXPECT_EQ(f->NextButton->property("ImageIndex").toInt(), 2);
        EXPECT_FALSE(f->NextButton->isEnabled());
        // Back to the report's page, back to the list.
        f->PrevButton->click();
        EXPECT_EQ(page(*f), QString::fromLatin1(c.Page));
        // Set by hand so that the check after the way back shows it being cleared; a flag that was
        // false already would pass without proving anything.
        f->FFrameShown = true;
        f->PrevButton->click();
        EXPECT_EQ(page(*f), QStringLiteral("ReportsPage"));
        EXPECT_FALSE(f->FFrameShown);
        EXPECT_FALSE(f->PrintButton->isEnabled());
    }
    // The right "Нет": a warning and the list stays.
    access.Levels.insert(n(1), QStringLiteral("Нет"));
    const auto f = open();
    f->AddReportListItem(n(1), QStringLiteral("Проба"), 0, 1001);
    f->FillReportTree(QString());
    choose(*f, n(1));
    f->NextButton->click();
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Вы не имеете права составлять данный отчёт.")});
    EXPECT_EQ(page(*f), QStringLiteral("ReportsPage"));
    // The refusal comes before a report number is taken, and -1 stands for no report.
    EXPECT_EQ(f->FReportNo, -1);
    // The right is asked for under the section's name followed by the report's name, not by
    // number.
    EXPECT_TRUE(access.Asked.contains(QStringLiteral("Отчётность/") + n(1)));
    SetAccessService(&RoleAccess());
}

// The list matches names in upper case but the table of reports matches them exactly, so an entry
// can be chosen and still have no report number. Here the real access service answers, not a fake
// one.
TEST_F(ReportCentre, AnEntryOutsideTheTableByLetterCaseOpensNothing)
{
    const auto f = open();
    choose(*f, n(0).toUpper());
    f->NextButton->click();
    EXPECT_EQ(f->FReportNo, -1);
    EXPECT_EQ(page(*f), QStringLiteral("ReportsPage"));
    // The real rights of the listed twin answer 'Полный', no warning.
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(ReportCentre, TheSigningPageFollowsTheElementsAndReport127)
{
    // Type and Role stand for one column each. Approval covers the date column and the three
    // acceptance controls together.
    struct Case
    {
        int Report;
        bool Type, Role, Approval;
    };
    xp::testing::FakeAccess access(QStringLiteral("Полный"));
    SetAccessService(&access);
    for (const Case &c : {Case{59, true, false, true}, Case{79, false, true, true}, Case{127, false, false, false},
                          Case{14, false, false, true}}) {
        SCOPED_TRACE(c.Report);
        const auto f = open();
        f->AddReportListItem(n(c.Report), QStringLiteral("Проба"), 0, 1000 + c.Report);
        f->FillReportTree(QString());
        choose(*f, n(c.Report));
        f->NextButton->click();
        // The first click opens the report's own page, the second the signing page.
        f->NextButton->click();
        ASSERT_EQ(page(*f), QStringLiteral("PodpisPage"));
        TSignaturesFrame *s = f->SignaturesFrame;
        EXPECT_EQ(s->SignTypeColumn->Visible(), c.Type);
        EXPECT_EQ(s->SignRoleColumn->Visible(), c.Role);
        EXPECT_EQ(s->SignDateColumn->Visible(), c.Approval);
        // isVisible() is true only when the parents are shown too, so these checks need the
        // signing page to be the current one.
        EXPECT_EQ(s->cbReportAccept->isVisible(), c.Approval);
        EXPECT_EQ(s->edtReportAcceptPost->isVisible(), c.Approval);
        EXPECT_EQ(s->edtReportAcceptFIO->isVisible(), c.Approval);
    }
    SetAccessService(&RoleAccess());
}

// Only Mid changes, while Roles keeps the text from SetUp. The empty list therefore shows that the
// rights follow the user's id and not the displayed role names.
TEST_F(ReportCentre, NoReportForAUserWithoutRights)
{
    xpApp().GetUserInfo()->Mid = 9999;
    RoleAccess().PrepareAccessQuery();
    const auto f = open();
    EXPECT_TRUE(f->ReportList.empty());
    EXPECT_EQ(f->GridReports->topLevelItemCount(), 0);
    EXPECT_FALSE(f->NextButton->isEnabled());
    EXPECT_TRUE(f->GetSelectedReportName().isEmpty());
}

TEST_F(ReportCentre, SavedTextsOfReports60And64)
{
    const auto f = open();
    // The apostrophe would end an SQL literal and the backslash could be read as an escape, so the
    // text comes back unchanged only if it was quoted properly.
    const QString place = QStringLiteral("ул. Д'Артаньяна, 5 \\ КПП");
    f->edtPlaceCollect->setText(place);
    f->edtPassage->setText(QStringLiteral("автобус № 8"));
    f->SaveReportTextsFor(60);
    f->edtArriveWhy->clear();
    f->edtArriveWhere->clear();
    f->SaveReportTextsFor(64);
    // Empty texts must be stored as empty strings: a null value would make its whole piece null,
    // and string_agg would drop it, losing "64:1:" and "64:2:" from the result.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(xp_rpt_id || ':' || property_type || ':' || property_value, '|' "
                                    "ORDER BY xp_rpt_id, property_type) FROM xp_report_saves")),
              QStringLiteral("60:1:") + place + QStringLiteral("|60:2:автобус № 8|64:1:|64:2:"));
    f->edtPlaceCollect->clear();
    f->edtPassage->clear();
    // The old text has two uses: loading report 60 must leave it alone, and loading report 64 must
    // overwrite it with the saved empty string.
    f->edtArriveWhy->setText(QStringLiteral("старое"));
    f->LoadSavedReportTexts(60);
    EXPECT_EQ(f->edtPlaceCollect->text(), place);
    EXPECT_EQ(f->edtPassage->text(), QStringLiteral("автобус № 8"));
    EXPECT_EQ(f->edtArriveWhy->text(), QStringLiteral("старое"));
    f->LoadSavedReportTexts(64);
    EXPECT_TRUE(f->edtArriveWhy->text().isEmpty());
    EXPECT_TRUE(f->edtArriveWhere->text().isEmpty());
    // Other reports neither read nor write the table; the write is one text
    // in one transaction.
    {
        // Records the statements run inside this block. Report 61 has to leave no trace of the
        // table, so the single text found later belongs to report 64.
        xp::testing::StatementRecorder rec;
        f->LoadSavedReportTexts(61);
        f->SaveReportTextsFor(61);
        EXPECT_TRUE(rec.texts().filter(QStringLiteral("xp_report_saves")).isEmpty());
        f->SaveReportTextsFor(64);
        const QStringList writes = rec.texts().filter(QStringLiteral("xp_report_saves"));
        ASSERT_EQ(writes.size(), 1);
        // The old rows are deleted in the same text that writes the new ones, so saving again
        // replaces them.
        EXPECT_TRUE(writes[0].startsWith(QStringLiteral("start transaction; DELETE FROM xp_report_saves WHERE xp_rpt_id = 64")))
            << writes[0].toStdString();
    }
    scalar(QStringLiteral("DELETE FROM xp_report_saves"));
}

// Goes through the page in one window: its first filling, the load of candidates, leaving and
// coming back, and the table built for the run.
TEST_F(ReportCentre, Report63PageKeepsWhatTheUserSetWhileActive)
{
    const auto f = open();
    choose(*f, n(63));
    f->NextButton->click();
    ASSERT_EQ(page(*f), QStringLiteral("tshReport63"));
    EXPECT_EQ(f->cxDateEdit1->Date(), QDate(2026, 11, 11));
    ASSERT_GE(f->edtStudyYear1->count(), 2);
    EXPECT_EQ(f->edtStudyYear1->currentIndex(), 0);
    // Years are listed by name in descending order, so the newest is preselected.
    EXPECT_EQ(f->edtStudyYear1->itemText(0),
              scalar(QStringLiteral("SELECT name FROM studyyears ORDER BY name DESC LIMIT 1")));
    EXPECT_EQ(f->lblReportName2->text(), n(63));
    EXPECT_TRUE(f->PrintButton->isEnabled());

    // Nothing loaded: the run's table covers every refused applicant.
    const QString base = f->BuildReport63Table();
    EXPECT_FALSE(base.contains(QStringLiteral("xp_key in")));
    // With an empty grid there is no focused candidate, which is why the text above has no key
    // filter.
    EXPECT_TRUE(f->FocusedCandidateIds(true).isEmpty());

    // "Обновить" for 2026: the refused ones, surname in capitals.
    f->edtStudyYear1->setCurrentIndex(f->edtStudyYear1->findText(QStringLiteral("Набор 2026 года")));
    f->btnUpdate->click();
    QStringList fio;
    for (int i = 0; i < f->Grid->Root()->GetCount(); ++i)
        fio << f->Grid->Root()->getItem(i)->getValue(f->colStudentFIO->ItemIndex()).toString();
    // Sorted because the order of the grid's rows is not what is checked.
    fio.sort();
    // Of the four seeded applicants, 9303 has no refusal cause and 9304 belongs to 2025, which
    // leaves two.
    EXPECT_EQ(fio, (QStringList{QStringLiteral("ОРЛОВА Анна Юрьевна"), QStringLiteral("СИДОРОВ Иван Ильич")}));

    // Entering again while the page is active keeps date and year.
    f->cxDateEdit1->setDate(QDate(2026, 12, 1));
    f->NextButton->click();
    // Comes back from the signing page to this one. If the page were filled anew, the date would
    // be 11 November and the year the first in the list.
    f->PrevButton->click();
    ASSERT_EQ(page(*f), QStringLiteral("tshReport63"));
    f->NextButton->click();
    EXPECT_EQ(f->cxDateEdit1->Date(), QDate(2026, 12, 1));
    EXPECT_EQ(f->edtStudyYear1->currentText(), QStringLiteral("Набор 2026 года"));

    // The run's table: the focused candidate only.
    EXPECT_EQ(f->FocusedCandidateIds(false).count(u',') + 1, 2);
    // Without the focus limit the ids come as a comma-separated list, one comma for two
    // candidates. Focusing a node narrows the list to its id and adds just the key condition to
    // the earlier text.
    TcxTreeListNode *second = f->Grid->Root()->getItem(1);
    f->Grid->SetFocusedNode(second);
    const QString id = second->getValue(f->colStudentId->ItemIndex()).toString();
    EXPECT_EQ(f->FocusedCandidateIds(true), id);
    EXPECT_EQ(f->BuildReport63Table(), base + QStringLiteral(" AND app.xp_key in (") + id + u')');
    // The text is also run, which proves that it is valid SQL and that the table holds the one
    // focused candidate.
    dm().ExecuteSQL(f->BuildReport63Table());
    QString count;
    dm().GetStringFromSQL(count, QStringLiteral("SELECT count(*) FROM tmpr_rpt_63_temp"));
    EXPECT_EQ(count, QStringLiteral("1"));

    // Another year without refused applicants: an empty grid.
    f->edtStudyYear1->setCurrentIndex(f->edtStudyYear1->findText(QStringLiteral("Набор 2025 года")) + 0);
    // Applicant 9304 is the only refused one of 2025, so clearing the cause empties that year. The
    // last line of the test puts it back, as the seed is inserted only once.
    scalar(QStringLiteral("UPDATE xp_applicant SET causefailureid = 0 WHERE xp_key = 9304"));
    f->btnUpdate->click();
    EXPECT_EQ(f->Grid->Root()->GetCount(), 0);
    scalar(QStringLiteral("UPDATE xp_applicant SET causefailureid = 801 WHERE xp_key = 9304"));
}

TEST_F(ReportCentre, SportsPageListsTheStatementsWithNoneLast)
{
    const auto f = open();
    choose(*f, n(99));
    f->NextButton->click();
    ASSERT_EQ(page(*f), QStringLiteral("sportsPage"));
    const QString tester = scalar(QStringLiteral("select xp_f_get_mid_fio(9102, 1)"));
    // The two seeded statements and the closing "Нет".
    ASSERT_GE(f->edtSportStatement->count(), 3);
    EXPECT_EQ(f->edtSportStatement->itemText(f->edtSportStatement->count() - 1), QStringLiteral("Нет"));
    // The date is shown by day, month and year: 2026-10-06 in the table becomes 06.10.2026. The
    // name in brackets is the short form the server gives for cert_mid.
    EXPECT_TRUE(f->edtSportStatement->findText(QStringLiteral("№ ФП-7 от 06.10.2026 (") + tester + u')') >= 0);
    EXPECT_EQ(f->edtSportStatement->currentIndex(), 0);
    EXPECT_TRUE(f->PrintButton->isEnabled());
    // The first statement fills and disables the date; "Нет" enables it.
    EXPECT_EQ(f->edtDateSport->Date(), QDate(2026, 10, 6));
    EXPECT_FALSE(f->edtDateSport->isEnabled());
    f->edtSportStatement->setCurrentIndex(f->edtSportStatement->count() - 1);
    // The handler is run explicitly after the index is set from code, and the date field is
    // checked after that.
    f->RunChangeHandler(f->edtSportStatement);
    EXPECT_TRUE(f->edtDateSport->isEnabled());
}

// Moves a control away from its place by hand and lets RestoreControlLayout() bring it back from
// the lines in FLayout.
TEST_F(ReportCentre, DesignPositionsComeBackOnTheWayBack)
{
    const auto f = open();
    ASSERT_FALSE(f->FLayout.isEmpty());
    const QString line = f->FLayout.filter(QStringLiteral("edtPlaceCollect=")).value(0);
    const QRect was = f->edtPlaceCollect->geometry();
    // A line holds top, height, left and width in that order. A control at x 10, y 20, 100 wide
    // and 24 high would read "edtPlaceCollect=20 24 10 100".
    EXPECT_EQ(line, QStringLiteral("edtPlaceCollect=%1 %2 %3 %4").arg(was.y()).arg(was.height()).arg(was.x()).arg(was.width()));
    EXPECT_TRUE(f->FLayout.filter(QStringLiteral("lblPlaceCollect=")).isEmpty()) << "labels are not kept";
    f->edtPlaceCollect->setGeometry(was.translated(40, 30));
    f->RestoreControlLayout();
    EXPECT_EQ(f->edtPlaceCollect->geometry(), was);
}

} // namespace
