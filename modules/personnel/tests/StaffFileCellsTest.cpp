// The list tabs of the staff file whose rows are edited in the grid, as the
// user edits them from the teachers' list: the tab clicked, a row added with
// the frame's own button (or a stored row), each cell typed into its own
// editor, then "Сохранить" and the person's rows read back.
#include "Kadry2FormFixture.h"
#include "TreeListCells.h"

#include "AdvGlowButton.h"
#include "cxTreeList.h"
#include "perstabframeunit.h"
#include "xpKadry2EditFormUnit.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <utility>
#include <vector>

namespace {

// 9371 has one course of qualification improvement and one award typed by
// hand; 9379 is the user.
const char *const CellsFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, haspatronymic) values"
    " (9371, 'Орлов', 'Павел', 'Сергеевич', 'orlov', 1), (9379, 'Сидоров', 'Олег', 'Ильич', 'sidorov', 1);"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, category_stat) values"
    " (9471, 9371, 'Работает', 'мужской', '1981-02-03', 'Преподавательский состав'),"
    " (9479, 9379, 'Работает', 'мужской', '1970-07-07', 'Руководящий состав');"
    "insert into xp_teacher_edu (mid, dateedubegin, dateedu, \"Type\", name, docnum, inctraining) values"
    " (9371, '2024-02-01', '2024-03-01', 'Стажировка в войсках', 'в/ч 11111', '1', -1);"
    "insert into xp_teacher_awards (mid, name, idokin, codeokinhand, acting_mo, docname, docnum, reason) values"
    " (9371, 'Грамота', 0, 'Г1', false, 'Приказ', '1', null);";

// One row drives the whole test for one tab, so a further tab needs a new row and no new code.
// Grid and column names are decoded with fromLatin1 and must stay plain ASCII; typed and expected
// texts are decoded as UTF-8 and may be Cyrillic.
struct CellsCase
{
    const char *label;
    // A pointer to member lets the table name a page before any form exists; the test resolves it
    // with f->*c.page once the form is open.
    QWidget *TxpKadry2EditForm::*page;
    const char *grid;
    bool addRow; // a row added with "Добавить строку", else the stored row
    std::vector<std::pair<const char *, const char *>> cells; // column name, text typed
    // One query that yields one string: string_agg puts ';' between rows, so an unwanted second
    // row shows up in the comparison. concat_ws skips nulls, so a column left null shortens the
    // string instead of leaving an empty place between bars.
    const char *stored;                                        // the person's rows after the save
    const char *expected;
    std::vector<const char *> fixed = {}; // columns that open no editor
};

class StaffFileCells : public Kadry2FormTest, public ::testing::WithParamInterface<CellsCase>
{
protected:
    StaffFileCells() : Kadry2FormTest(CellsFixture, 9379) {}
};

TEST_P(StaffFileCells, WhatIsTypedInTheCellsIsStored)
{
    const CellsCase &c = GetParam();
    // The form is opened by xp_pf_id 9471, while the queries that read the rows back go by mid
    // 9371; the fixture ties the two together.
    TxpKadry2EditForm *f = open(9471);
    ASSERT_TRUE(f);
    f->activateWindow();
    // Typed keys reach an editor through keyboard focus, which needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QWidget *page = f->*c.page;
    QTabBar *tabs = f->PageControl->tabBar();
    // The index is looked up from the page, so the tab order may change without touching the
    // cases.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(f->PageControl->indexOf(page)).center());
    ASSERT_EQ(f->PageControl->currentWidget(), page);
    // The search starts at the page, not at the form, so the frame of another tab can't be picked
    // up.
    auto *frame = page->findChild<TPersonalTableFrame *>();
    ASSERT_TRUE(frame);
    auto *grid = frame->findChild<TcxTreeList *>(QString::fromLatin1(c.grid));
    ASSERT_TRUE(grid);
    if (c.addRow)
        QTest::mouseClick(frame->AddRow, Qt::LeftButton);
    // For an added row the test relies on the button leaving the focus on it. Otherwise the first
    // node is the stored one, as the fixture gives 9371 a single row in each of those tables.
    TcxTreeListNode *node = c.addRow ? grid->GetFocusedNode() : grid->GetFirstNode();
    ASSERT_TRUE(node);
    for (const auto &[name, text] : c.cells) {
        TcxTreeListColumn *column = grid->ColumnByName(QString::fromLatin1(name));
        ASSERT_TRUE(column) << name;
        ASSERT_TRUE(xp::testing::typeIntoCell(grid, column, node, QString::fromUtf8(text))) << name;
        // The shown text is checked apart from the stored one, which separates a fault in the cell
        // from a fault in saving.
        EXPECT_EQ(node->GetDisplayText(column), QString::fromUtf8(text)) << name;
    }
    for (const char *name : c.fixed) {
        TcxTreeListColumn *column = grid->ColumnByName(QString::fromLatin1(name));
        ASSERT_TRUE(column) << name;
        EXPECT_EQ(xp::testing::openCell(grid, column, node), nullptr) << name;
    }
    // Read before the click on the save button, so it reflects the edits alone.
    EXPECT_TRUE(frame->Modified);
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    // Stops here on a failed save, as the query below would then only compare unsaved rows.
    ASSERT_TRUE(f->LastSaveOK);
    // For "qualification" the stored row goes from name "в/ч 11111" and number 1 to "ВУНЦ ВВС, г.
    // Воронеж" and 245, gains "Связь", and keeps its untouched type in front.
    EXPECT_EQ(scalar(QString::fromUtf8(c.stored)), QString::fromUtf8(c.expected));
}

// The label becomes the end of the test's name, so it has to be unique and made of letters, digits
// or underscores. The fixture stores no vacation or privilege, so those two cases add their row.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaffFileCells,
    ::testing::Values(
        CellsCase{"vacation",
                  &TxpKadry2EditForm::OtpuskPage,
                  "OtpuskGrid",
                  true,
                  {{"OtpuskTypeColumn", "Основной"}, {"OtpuskDaysCountColumn", "28"}, {"OtpuskTextColumn", "Приказ № 5"}},
                  "select string_agg(concat_ws('|', \"Type\", dayscount, text), ';') from xp_teacher_otpusk"
                  " where mid = 9371",
                  "Основной|28|Приказ № 5"},
        CellsCase{"privilege",
                  &TxpKadry2EditForm::PrivelegePage,
                  "PrivelegeGrid",
                  true,
                  {{"PrivelegeNameColumn", "Бесплатный проезд"},
                   {"PrivelegeDocNumColumn", "17"},
                   {"PrivelegeDocTextColumn", "Приказ начальника"}},
                  "select string_agg(concat_ws('|', name, docnum, doctext), ';') from xp_teacher_privelege"
                  " where mid = 9371",
                  "Бесплатный проезд|17|Приказ начальника"},
        CellsCase{"qualification",
                  &TxpKadry2EditForm::EduPage,
                  "EduGrid",
                  false,
                  {{"EduNameColumn", "ВУНЦ ВВС, г. Воронеж"}, {"EduDocNumColumn", "245"}, {"EduDocSpecColumn", "Связь"}},
                  "select string_agg(concat_ws('|', \"Type\", name, docnum, docspec), ';') from xp_teacher_edu"
                  " where mid = 9371",
                  "Стажировка в войсках|ВУНЦ ВВС, г. Воронеж|245|Связь",
                  {"EduFormColumn"}},
        CellsCase{"award",
                  &TxpKadry2EditForm::AwardsPage,
                  "AwardsGrid",
                  false,
                  {{"AwardsDocNameColumn", "Приказ начальника"},
                   {"AwardsDocNumColumn", "44"},
                   {"AwardsReasonColumn", "За отличие в службе"}},
                  "select string_agg(concat_ws('|', name, codeokinhand, docname, docnum, reason), ';')"
                  " from xp_teacher_awards where mid = 9371",
                  "Грамота|Г1|Приказ начальника|44|За отличие в службе",
                  {"AwardsGridColumnCode", "AwardsNameColumn", "AwardsGridColumnDirection"}}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
