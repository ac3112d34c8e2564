// The cathedra views of a day, a teacher's term, a discipline by groups and
// the teachers' month, with their exports.

#include "CathedraCabinetFixture.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "WindowDriver.h"

#include "DateFormat.h"
#include "Variants.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpScheduleCathedraFormUnit.h"
#include "xpScheduleCathedraGroupFormUnit.h"
#include "xpScheduleCathedraTeacherFormUnit.h"
#include "xpScheduleCathedraTeacherMonthFormUnit.h"
#include "Clock.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace {

// Returns the captions in list order, so the comparisons below cover sorting as well as content.
QStringList viewItems(const QComboBox *Combo)
{
    QStringList out;
    for (int i = 0; i < Combo->count(); ++i)
        out << Combo->itemText(i);
    return out;
}

// Asks the grid's style handler directly, with the same arguments a cell would have, so no
// painting is needed. The handler returns its choice through the last argument; null means that no
// handler is set or that it left the cell at the default.
TcxStyle *styleOf(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    TcxStyle *style = nullptr;
    TcxCustomTreeList *grid = Column->TreeList();
    if (grid->Styles()->OnGetContentStyle())
        grid->Styles()->OnGetContentStyle()(grid, Column, Node, style);
    return style;
}

// The rows are loaded once for the suite, while each test makes its own form. The helpers
// dayView() and teacherView() make the common choices; the group and month tests set up their
// forms themselves.
class CathedraViews : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(cathedra_cabinet_test::Fixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void SetUp() override
    {
        ModuleTest::SetUp();
        // The current user has to be set before a form is created. It is the same person as
        // teacher 96101 in the tests.
        xpApp().GetUserInfo()->Mid = 96101;
    }

    void TearDown() override
    {
        // The runners the tests install capture local variables by reference, so they must not
        // stay installed once the test body has ended.
        xp::setFileDialogRunner(nullptr);
        ModuleTest::TearDown();
    }

    // First text of each recorded dialog of one kind, in the order the dialogs were raised.
    QStringList shown(const char *Operation) const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            if (c.operation == QLatin1String(Operation))
                out << c.texts.value(0);
        return out;
    }

    // Takes the expected name from the database, so the tests do not repeat its format.
    QString fio(int Mid) { return scalar(QStringLiteral("SELECT xp_f_get_mid_fio(%1, 0)").arg(Mid)); }

    // The day view on 2 September 2024 for the cathedra of communications.
    std::unique_ptr<TxpScheduleCathedraForm> dayView(bool Sampo, int Mode)
    {
        auto f = std::make_unique<TxpScheduleCathedraForm>();
        // Shown before any choice is made, so nothing done on showing can overwrite the choices
        // below.
        f->show();
        SelectComboByKey(f->cbCathedra, 96051);
        f->edDate->setDate(QDate(2024, 9, 2));
        f->cbCourseNameType->setCurrentIndex(Mode);
        f->chkIndependentPrep->setChecked(Sampo);
        // The click comes last, because the load reads the date, name mode and check box as they
        // stand at that moment.
        f->btnRefresh->click();
        return f;
    }

    // The teacher view on the autumn term of 2024 for the teacher.
    std::unique_ptr<TxpScheduleCathedraTeacher> teacherView(int Mid)
    {
        auto f = std::make_unique<TxpScheduleCathedraTeacher>();
        f->show();
        SelectComboByKey(f->cbCathedra, 96051);
        // The year goes before the term, since choosing a year also sets the term.
        SelectComboByKey(f->cbSchoolYears, 96003);
        SelectComboByKey(f->cbTerm, 96013);
        // Passing 0 leaves the teacher the form selects itself. The expectation catches a key that
        // is not in the list, which would otherwise test another teacher.
        if (Mid) {
            EXPECT_TRUE(SelectComboByKey(f->cbTeacher, Mid));
        }
        // The form is returned without a load; the tests click Refresh themselves, because some
        // need the state before it.
        return f;
    }
};

// --- the day view

TEST_F(CathedraViews, DayViewSendsTheChoicesAndBuildsOneBandPerPair)
{
    auto f = std::make_unique<TxpScheduleCathedraForm>();
    // Standing alone, the view loads the lists of the cabinet itself.
    EXPECT_EQ(viewItems(f->cbCathedra), QStringList({"Кафедра автоматики", "Кафедра связи"}));
    EXPECT_EQ(f->cbCourseNameType->currentIndex(), 0);
    EXPECT_EQ(f->edDate->Date(), xp::today());
    SelectComboByKey(f->cbCathedra, 96051);
    f->edDate->setDate(QDate(2024, 9, 2));
    f->cbCourseNameType->setCurrentIndex(1);
    f->chkIndependentPrep->setChecked(true);
    // The statement is built from the controls and can be read without being run: ISO date,
    // cathedra key, index of the name mode, and the self-study flag.
    EXPECT_EQ(f->FillStatement(),
              QStringLiteral("select xp_fill_cathedra_teachers_schedule('2024-09-02', 96051, 1, true); "));

    auto plain = dayView(false, 0);
    QStringList bands;
    // The first two bands are fixed, and each pair adds one after them.
    for (int i = 2; i < plain->Grid->Bands().Count(); ++i) {
        TcxTreeListBand *b = plain->Grid->Bands().GetItem(i);
        bands << b->Caption()->Text();
        // An index of -1 means that the band is not nested inside another one.
        EXPECT_EQ(b->Position()->BandIndex(), -1);
        // Fatal, because columns 5 and 6 are read right after it.
        ASSERT_EQ(b->GetColumnCount(), TxpScheduleCathedraForm::TemplateColumnCount);
        EXPECT_EQ(b->getColumn(0)->Caption()->Text(), QStringLiteral("Дисциплина"));
        // The last two columns are hidden but still hold data: the colour test below reads the
        // replacement mark from column 5.
        EXPECT_FALSE(b->getColumn(5)->Visible());
        EXPECT_FALSE(b->getColumn(6)->Visible());
    }
    EXPECT_EQ(bands, QStringList({"1 пара", "2 пара", "3 пара"}));
    EXPECT_EQ(plain->FindPeriodBand(96022)->Caption()->Text(), QStringLiteral("2 пара"));
    // Pair 96024 is self-study, which gets no band while the box is off, and the search answers
    // with null.
    EXPECT_EQ(plain->FindPeriodBand(96024), nullptr);
    auto withSampo = dayView(true, 0);
    EXPECT_EQ(withSampo->Grid->Bands().Count(), 2 + 4);
    EXPECT_EQ(withSampo->Grid->Bands().GetItem(5)->Caption()->Text(), QStringLiteral("Самоподготовка"));
    // A second load replaces the bands.
    withSampo->chkIndependentPrep->setChecked(false);
    withSampo->btnRefresh->click();
    // Five bands and not nine: the four pair bands of the first load are gone, not added to.
    EXPECT_EQ(withSampo->Grid->Bands().Count(), 2 + 3);
}

TEST_F(CathedraViews, DayViewGivesATeacherWithTwoLessonsInOnePairASecondRowUnderOneCell)
{
    auto f = dayView(false, 0);
    TcxCustomTreeList *g = f->Grid;
    // Teacher 96101 needs two rows for the two lessons of pair 1, and teacher 96102 needs one.
    ASSERT_EQ(g->Root()->GetCount(), 3);
    TcxTreeListNode *r1 = g->getItem(0);
    TcxTreeListNode *r2 = g->getItem(1);
    TcxTreeListNode *r3 = g->getItem(2);
    const int fioCol = f->colFIO->GetItemIndex();
    // The name cell holds an object inside the variant, not a text, so the value has to be
    // unwrapped and cast before its fields can be read.
    auto *ivanov = dynamic_cast<TTeacherInfo *>(VarToCellData(r1->getValue(fioCol)));
    ASSERT_NE(ivanov, nullptr);
    EXPECT_EQ(ivanov->Mid, 96101);
    EXPECT_EQ(ivanov->GetText(), fio(96101));
    // The same object in both rows: one merged cell.
    EXPECT_EQ(VarToCellData(r2->getValue(fioCol)), ivanov);
    EXPECT_EQ(dynamic_cast<TTeacherInfo *>(VarToCellData(r3->getValue(fioCol)))->Mid, 96102);
    TcxTreeListBand *p1 = f->FindPeriodBand(96021);
    TcxTreeListBand *p2 = f->FindPeriodBand(96022);
    TcxTreeListBand *p3 = f->FindPeriodBand(96023);
    // A band counts its own columns, while a node's values are indexed over the whole grid;
    // GetItemIndex() translates between the two. Within a band 0 is the discipline, 1 the type, 2
    // the rooms, 3 the group and 4 the topic with the lesson number.
    auto cell = [](TcxTreeListNode *N, TcxTreeListBand *B, int C) { return N->getValue(B->getColumn(C)->GetItemIndex()); };
    // Both rows hold a lesson of pair 1; pair 2's lesson went into the second.
    const std::set<QString> pairOne = {cell(r1, p1, 3).toString(), cell(r2, p1, 3).toString()};
    EXPECT_EQ(pairOne, (std::set<QString>{"С-11", "С-12"}));
    EXPECT_TRUE(xp::varIsEmptyOrNull(cell(r1, p2, 0)));
    EXPECT_EQ(cell(r2, p2, 0).toString(), QStringLiteral("РС"));
    EXPECT_EQ(cell(r2, p2, 1).toString(), QStringLiteral("ПЗ"));
    // A lesson in several rooms lists them in one cell; the second has no short form here and
    // appears under its full name.
    EXPECT_EQ(cell(r2, p2, 2).toString(), QStringLiteral("101, Класс связи"));
    EXPECT_EQ(cell(r3, p3, 0).toString(), QStringLiteral("Тактика"));
    // The self-study lesson has no band without the check box.
    EXPECT_EQ(f->TeacherInfos.size(), 2u);
}

TEST_F(CathedraViews, DayViewColoursControlledLessonsRedAndReplacedOnesYellow)
{
    auto f = dayView(false, 0);
    TcxTreeListBand *p1 = f->FindPeriodBand(96021);
    // Both styles must exist, otherwise a null from styleOf() would match a missing style and the
    // checks below would prove nothing.
    ASSERT_NE(f->stlChange, nullptr);
    ASSERT_NE(f->stlIsControlled, nullptr);
    int seen = 0;
    // The first two rows are those of teacher 96101. The group tells the lessons apart, so the
    // test does not depend on their order.
    for (int i = 0; i < 2; ++i) {
        TcxTreeListNode *n = f->Grid->getItem(i);
        const QString group = n->getValue(p1->getColumn(3)->GetItemIndex()).toString();
        TcxStyle *style = styleOf(n, p1->getColumn(0));
        if (group == QStringLiteral("С-11")) {
            // In the control plan, not replaced.
            EXPECT_EQ(style, f->stlIsControlled);
            // Topic index 1.1 and lesson number 1 are joined with a slash.
            EXPECT_EQ(n->getValue(p1->getColumn(4)->GetItemIndex()).toString(), QStringLiteral("1.1/1"));
            ++seen;
        } else {
            // In the control plan and replaced: the replacement wins.
            EXPECT_EQ(n->getValue(p1->getColumn(5)->GetItemIndex()).toString(), QStringLiteral("Замена"));
            EXPECT_EQ(style, f->stlChange);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 2);
    // Petrov's row has no lesson in pair 1: the default.
    EXPECT_EQ(styleOf(f->Grid->getItem(2), p1->getColumn(0)), nullptr);
    // The colour belongs to the lesson's cells and does not reach the name column.
    EXPECT_EQ(styleOf(f->Grid->getItem(0), f->colFIO), nullptr);
}

TEST_F(CathedraViews, DayViewNamesTheDisciplineByTheChosenMode)
{
    const struct
    {
        int Mode;
        const char *Name;
    } cases[] = {{0, "РС"}, {1, "Б1.О.05"}, {2, "РС-01"}};
    // A new form per mode, because the names are fixed when the data is loaded. The lesson read is
    // the one of pair 2, which sits in the second row as shown above.
    for (const auto &c : cases) {
        auto f = dayView(false, c.Mode);
        TcxTreeListBand *p2 = f->FindPeriodBand(96022);
        EXPECT_EQ(f->Grid->getItem(1)->getValue(p2->getColumn(0)->GetItemIndex()).toString(), QString::fromUtf8(c.Name))
            << c.Mode;
    }
}

TEST_F(CathedraViews, DayViewExportDoesNothingOnAnEmptyGridAndWritesTheFileOtherwise)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("день.xlsx"));
    int asked = 0;
    QStringList filters;
    // Stands in for the file dialog: it counts the openings, notes the filters offered and answers
    // with a path in the temporary folder.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        ++asked;
        filters = d.nameFilters();
        return file;
    });
    auto empty = std::make_unique<TxpScheduleCathedraForm>();
    empty->btnExportExcel->click();
    // With an empty grid the export ends before the dialog and, unlike in the other views, without
    // a warning.
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    auto f = dayView(false, 0);
    f->btnExportExcel->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(filters.join(QLatin1Char(' ')).contains(QStringLiteral("*.ods")));
    const xp::Workbook book = xp::readWorkbook(file);
    ASSERT_EQ(book.sheetCount(), 1);
    // The sheet takes the full name of the file, extension included.
    EXPECT_EQ(book.sheet(0).name(), QStringLiteral("день.xlsx"));
}

// --- the teacher view

TEST_F(CathedraViews, TeacherViewListsTheWorkingStaffWithLessonsInTheTerm)
{
    auto f = teacherView(0);
    // Sidorov has lessons but no longer works; Kuznetsov is of another cathedra.
    EXPECT_EQ(viewItems(f->cbTeacher), QStringList({fio(96101), fio(96102)}));
    // A teacher is selected as soon as the list is filled, so a load works without a further
    // choice.
    EXPECT_EQ(f->cbTeacher->currentIndex(), 0);
    EXPECT_FALSE(f->PresetPending);
    // The first show applied the presets; a second one keeps the choices.
    f->hide();
    f->show();
    // The presets would bring back their own year, 96004, so finding 96003 proves that they did
    // not run again.
    EXPECT_EQ(GetSelectedKey(f->cbSchoolYears, 0), 96003);
}

TEST_F(CathedraViews, TeacherViewWarnsForAMissingTermOrTeacher)
{
    auto f = std::make_unique<TxpScheduleCathedraTeacher>();
    f->show();
    // With the term cleared, the click stops at the first check and says nothing of the teacher.
    f->cbTerm->setCurrentIndex(-1);
    f->btnRefresh->click();
    SelectComboByKey(f->cbSchoolYears, 96003);
    // The spring term has no weeks: nobody to choose.
    SelectComboByKey(f->cbTerm, 96014);
    EXPECT_EQ(f->cbTeacher->count(), 0);
    f->btnRefresh->click();
    EXPECT_EQ(shown("ShowWarning"), QStringList({"Укажите учебный период", "Укажите преподавателя"}));
    // Neither refused click may mark the view as loaded, since the export relies on this flag to
    // warn.
    EXPECT_FALSE(f->DataLoaded);
}

TEST_F(CathedraViews, TeacherViewHasWeekColumnsUnderTheMonthsOfTheirMondays)
{
    auto f = teacherView(96101);
    f->btnRefresh->click();
    ASSERT_TRUE(f->DataLoaded);
    TcxCustomTreeList *g = f->Grid;
    // Band 0 is not a month, so the months are read from band 1.
    QStringList months;
    for (int i = 1; i < g->Bands().Count(); ++i)
        months << g->Bands().GetItem(i)->Caption()->Text();
    EXPECT_EQ(months, QStringList({"Сентябрь", "Октябрь", "Ноябрь", "Декабрь", "Январь"}));
    // From the Monday before the Wednesday the term begins to the week it ends.
    ASSERT_EQ(f->WeekDates.size(), 20u);
    EXPECT_EQ(f->WeekDates.front(), QDate(2024, 9, 2));
    EXPECT_EQ(f->WeekDates.back(), QDate(2025, 1, 13));
    TcxTreeListBand *sep = g->Bands().GetItem(1);
    // A week column is captioned with the day of the month of its Monday.
    EXPECT_EQ(sep->getColumn(0)->Caption()->Text(), QStringLiteral("2"));
    EXPECT_EQ(sep->getColumn(0)->Width(), 70);
    EXPECT_EQ(sep->getColumn(0)->Tag(), 0);
    // The week of 30 December stays under December.
    TcxTreeListBand *dec = g->Bands().GetItem(4);
    EXPECT_EQ(dec->getColumn(dec->GetColumnCount() - 1)->Caption()->Text(), QStringLiteral("30"));
    // Rows: weekday 1-6 x the three pairs of the year, self-study left out.
    ASSERT_EQ(g->Root()->GetCount(), 18);
    EXPECT_EQ(g->getItem(0)->getValue(f->WeekDayCol->GetItemIndex()).toString(), QStringLiteral("Пн"));
    EXPECT_EQ(g->getItem(0)->getValue(f->PairCol->GetItemIndex()).toString(), QStringLiteral("1 пара"));
    EXPECT_EQ(g->getItem(2)->getValue(f->PairCol->GetItemIndex()).toString(), QStringLiteral("3 пара"));
    EXPECT_EQ(g->getItem(17)->getValue(f->WeekDayCol->GetItemIndex()).toString(), QStringLiteral("Сб"));
    EXPECT_EQ(f->NodeDatas.size(), 18u);
    // Rows run through the pairs within a day: row 4 is 1 * 3 + 1, so it is the second weekday and
    // the second pair.
    EXPECT_EQ(static_cast<TNodeData *>(g->getItem(4)->Data())->DayOfWeek, 2);
    EXPECT_EQ(static_cast<TNodeData *>(g->getItem(4)->Data())->PeriodId, 96022);
}

TEST_F(CathedraViews, TeacherViewGroupsTheCellTextsAndStylesThem)
{
    auto f = teacherView(96101);
    f->btnRefresh->click();
    TcxTreeListNode *node = nullptr;
    int col = -1;
    // Two lessons of one discipline in one pair: one entry with both groups.
    ASSERT_TRUE(f->FindCell(QDate(2024, 9, 2), 96021, node, col));
    // The cell has three lines: type, discipline and groups. The style handler later relies on the
    // type coming first.
    EXPECT_EQ(node->getValue(col).toString(), QStringLiteral("ЛР\nРС\nС-11, С-12"));
    TcxTreeListColumn *firstWeek = f->Grid->Bands().GetItem(1)->getColumn(0);
    EXPECT_EQ(firstWeek->GetItemIndex(), col);
    // Monday and Tuesday of the first week are before the term: grey wins.
    EXPECT_EQ(styleOf(node, firstWeek), f->StyleOutOfPeriod);
    ASSERT_TRUE(f->FindCell(QDate(2024, 9, 4), 96021, node, col));
    // The same column two days later: the date checked is that of the single cell, not that of the
    // whole week.
    EXPECT_NE(styleOf(node, firstWeek), f->StyleOutOfPeriod);
    // The exam on 1 January, in the week of 30 December.
    ASSERT_TRUE(f->FindCell(QDate(2025, 1, 1), 96021, node, col));
    EXPECT_EQ(node->getValue(col).toString(), QStringLiteral("ЭКЗ\nРС\nС-11"));
    TcxTreeListBand *dec = f->Grid->Bands().GetItem(4);
    // The date lies in January, but the cell is in the last column of December, because columns
    // are filed by their Monday.
    EXPECT_EQ(styleOf(node, dec->getColumn(dec->GetColumnCount() - 1)), f->stlGrade);
    // A Sunday has no row.
    EXPECT_FALSE(f->FindCell(QDate(2024, 9, 8), 96021, node, col));
    EXPECT_EQ(node, nullptr);
    EXPECT_GE(col, 0);
    // The self-study pair has no rows in this view, so the search fails even on a day that is
    // shown.
    EXPECT_FALSE(f->FindCell(QDate(2024, 9, 2), 96024, node, col));
    // The day and pair columns keep the default.
    EXPECT_EQ(styleOf(f->Grid->getItem(0), f->WeekDayCol), nullptr);
}

TEST_F(CathedraViews, TeacherViewStylesByThePairTypePrefixInOrder)
{
    auto f = teacherView(96101);
    f->btnRefresh->click();
    TcxTreeListNode *node = nullptr;
    int col = -1;
    // Thursday 5 September lies in the term.
    ASSERT_TRUE(f->FindCell(QDate(2024, 9, 5), 96021, node, col));
    TcxTreeListColumn *column = f->Grid->Bands().GetItem(1)->getColumn(0);
    // The style follows from how the text begins. "ЛР" also begins with "Л", so lab work has to be
    // tested before lectures or it would be styled as one. "ПЗ" matches none of the prefixes and
    // an empty cell has none; both keep the default.
    const struct
    {
        const char *Text;
        TcxStyle *Style;
    } cases[] = {{"ЛР\nРС\nС-11", f->stlLabWork}, {"Л\nРС\nС-11", f->stlLecture}, {"ЭКЗ\nРС", f->stlGrade},
                 {"ЗАЧ\nРС", f->stlGrade},         {"ЗЧ\nРС", f->stlGrade},       {"ЗО\nРС", f->stlGrade},
                 {"А.ЗВКР\nРС", f->stlGrade},      {"А.ГЭС\nРС", f->stlGrade},    {"ЗКР\nРС", f->stlGrade},
                 {"ПЗ\nРС", nullptr},              {"", nullptr}};
    for (const auto &c : cases) {
        // The handler reads the text the cell holds now, so writing it directly tries each type
        // without a lesson in the database.
        node->setValue(col, QString::fromUtf8(c.Text));
        EXPECT_EQ(styleOf(node, column), c.Style) << c.Text;
    }
}

TEST_F(CathedraViews, TeacherViewFillsItsOwnTableAndLeavesTheEditorsWorkTableAlone)
{
    // The timetable editor's unsaved edits of the same connection.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS SchedulingT; CREATE TEMP TABLE SchedulingT (sheid integer,"
                                   " coursename text); INSERT INTO SchedulingT VALUES (1, 'правка редактора');"));
    auto f = teacherView(96101);
    f->btnRefresh->click();
    ASSERT_TRUE(f->DataLoaded);
    QVariant v;
    dm().GetValueFromSQL(v, QStringLiteral("SELECT string_agg(coursename, ',') FROM SchedulingT"));
    // The aggregate joins the texts of the remaining rows, so a deleted, changed or added row
    // would alter the result.
    EXPECT_EQ(v.toString(), QStringLiteral("правка редактора"));
    dm().GetValueFromSQL(v, QStringLiteral("SELECT count(*) FROM schedulingt_cathedra"));
    // Proves that the view did write rows, so the untouched table above is not the effect of a
    // load that did nothing.
    EXPECT_GT(v.toInt(), 0);
}

TEST_F(CathedraViews, TeacherViewExportWarnsBeforeALoadAndProposesTheTeacherAndTerm)
{
    auto f = teacherView(96101);
    int asked = 0;
    QString proposed;
    QStringList filters;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("teacher.ods"));
    xp::setFileDialogRunner([&](QFileDialog &d) {
        ++asked;
        // The name the view proposed is already selected when the dialog is about to open.
        proposed = d.selectedFiles().value(0);
        filters = d.nameFilters();
        return file;
    });
    f->btnExportExcel->click();
    // The teacher and term are chosen, yet the export still refuses: it needs a finished load, not
    // just complete filters.
    EXPECT_EQ(shown("ShowWarning"), QStringList({"Нет данных для выгрузки. Нажмите «Обновить»."}));
    EXPECT_EQ(asked, 0);
    f->btnRefresh->click();
    f->btnExportExcel->click();
    ASSERT_EQ(asked, 1);
    // The proposal contains the teacher's name and the term title; the folder and the extension
    // around them are not fixed here.
    EXPECT_TRUE(proposed.contains(fio(96101) + QStringLiteral(" Осенний семестр")));
    // The dialog's own filter was replaced.
    EXPECT_FALSE(filters.join(QLatin1Char(' ')).contains(QStringLiteral("Excel 2007+")));
    const xp::Workbook book = xp::readWorkbook(file);
    // Sheet names are limited to 31 characters, so a longer name is cut and the expectation has to
    // cut it too.
    EXPECT_EQ(book.sheet(0).name(), fio(96101).left(31));
}

// --- the group view

TEST_F(CathedraViews, GroupViewWarnsForMissingFiltersWithTheirFocus)
{
    auto f = std::make_unique<TxpScheduleCathedraGroup>();
    f->show();
    // A combo box may pass the focus to an inner edit field, so a child of the box counts as well.
    // focusWidget() answers for the form itself and does not need its window to be active.
    const auto focusedIn = [&f](const QWidget *Box) {
        const QWidget *w = f->focusWidget();
        return w && (w == Box || Box->isAncestorOf(w));
    };
    f->cbTerm->setCurrentIndex(-1);
    // The focus is moved to the button before each click; otherwise a box that still had it from
    // before would pass the check.
    f->btnRefresh->setFocus();
    f->btnRefresh->click();
    EXPECT_TRUE(focusedIn(f->cbTerm));
    SelectComboByKey(f->cbSchoolYears, 96003);
    // This cathedra leaves the view without a discipline, which brings the click to the second
    // check.
    SelectComboByKey(f->cbCathedra, 96053);
    f->btnRefresh->setFocus();
    f->btnRefresh->click();
    EXPECT_TRUE(focusedIn(f->cbDiscipline));
    f->cbCathedra->setCurrentIndex(-1);
    // Without a cathedra the discipline would be refused first, so an entry is added by hand to
    // get as far as the check of the cathedra.
    f->cbDiscipline->addItem(QStringLiteral("Радиосвязь"), 96111);
    f->cbDiscipline->setCurrentIndex(0);
    f->btnRefresh->setFocus();
    f->btnRefresh->click();
    EXPECT_TRUE(focusedIn(f->cbCathedra));
    // The checks run in the order term, discipline, cathedra, and each click reports the first one
    // that fails.
    EXPECT_EQ(shown("ShowWarning"), QStringList({"Укажите учебный период", "Укажите дисциплину", "Укажите кафедру"}));
}

TEST_F(CathedraViews, GroupViewFillsItsListsFromTheCabinetsChoices)
{
    auto f = std::make_unique<TxpScheduleCathedraGroup>();
    f->show();
    SelectComboByKey(f->cbCathedra, 96051);
    EXPECT_EQ(viewItems(f->cbDiscipline), QStringList({"Радиосвязь"}));
    SelectComboByKey(f->cbSchoolYears, 96003);
    // Choosing the year selects its term as well; the test does not touch the term box.
    EXPECT_EQ(GetSelectedKey(f->cbTerm, 0), 96013);
    const QStringList faculties = viewItems(f->cbFaculty);
    EXPECT_EQ(faculties.value(0), QStringLiteral("Все"));
    EXPECT_TRUE(faculties.contains(QStringLiteral("Факультет связи")));
    EXPECT_FALSE(faculties.contains(QStringLiteral("Старый факультет")));
    EXPECT_EQ(viewItems(f->cbCourse), QStringList({"Все", "1", "2"}));
    // The groups stay at "Все" until both a faculty and a course year are chosen, as the next two
    // steps show.
    EXPECT_EQ(viewItems(f->cbGroup), QStringList({"Все"}));
    SelectComboByKey(f->cbFaculty, 96151);
    SelectComboByKey(f->cbCourse, 1);
    EXPECT_EQ(viewItems(f->cbGroup), QStringList({"Все", "С-11", "С-12"}));
}

TEST_F(CathedraViews, GroupViewGroupsByTheLevelsLeftAtAll)
{
    auto f = std::make_unique<TxpScheduleCathedraGroup>();
    f->show();
    SelectComboByKey(f->cbCathedra, 96051);
    SelectComboByKey(f->cbSchoolYears, 96003);
    SelectComboByKey(f->cbDiscipline, 96111);
    // The rows of the grouping levels carry their caption in this column, while lesson rows use
    // the other columns.
    const int group = f->colGroup->GetItemIndex();
    // Everything "Все": faculty, course year, group, lessons.
    f->btnRefresh->click();
    ASSERT_TRUE(f->DataLoaded);
    TcxCustomTreeList *g = f->Grid;
    // The discipline's lesson of И-21 belongs to the automation cathedra by
    // its own key: no engineering faculty.
    ASSERT_EQ(g->Root()->GetCount(), 1);
    TcxTreeListNode *faculty = g->getItem(0);
    EXPECT_EQ(faculty->getValue(group).toString(), QStringLiteral("Факультет: Факультет связи"));
    // LevelOf() gives 1 for a faculty, 2 for a course year and 0 for a lesson row.
    EXPECT_EQ(TxpScheduleCathedraGroup::LevelOf(faculty), 1);
    // The style depends on the level of the row, so a column without text in that row is enough to
    // test it.
    EXPECT_EQ(styleOf(faculty, f->colDate), f->StyleFaculty);
    ASSERT_EQ(faculty->GetCount(), 1);
    TcxTreeListNode *course = faculty->getItem(0);
    EXPECT_EQ(course->getValue(group).toString(), QStringLiteral("Курс 1"));
    EXPECT_EQ(styleOf(course, f->colDate), f->StyleCourse);
    ASSERT_EQ(course->GetCount(), 2);
    TcxTreeListNode *c11 = course->getItem(0);
    EXPECT_EQ(c11->getValue(group).toString(), QStringLiteral("Группа: С-11"));
    EXPECT_EQ(styleOf(c11, f->colDate), f->StyleGroupNode);
    // С-11's lessons by date and start time, whoever teaches them.
    ASSERT_EQ(c11->GetCount(), 6);
    TcxTreeListNode *first = c11->getItem(0);
    EXPECT_EQ(first->getValue(f->colDate->GetItemIndex()).toString(), QStringLiteral("02.09.2024"));
    EXPECT_EQ(first->getValue(f->colDayOfWeek->GetItemIndex()).toString(), QStringLiteral("Пн"));
    EXPECT_EQ(first->getValue(f->colPair->GetItemIndex()).toString(), QStringLiteral("1 пара"));
    EXPECT_EQ(first->getValue(f->colEventType->GetItemIndex()).toString(), QStringLiteral("Л"));
    EXPECT_EQ(first->getValue(f->colTemaNum->GetItemIndex()).toString(), QStringLiteral("1.1"));
    EXPECT_EQ(first->getValue(f->colLessonNum->GetItemIndex()).toString(), QStringLiteral("1"));
    EXPECT_EQ(first->getValue(f->colRoom->GetItemIndex()).toString(), QStringLiteral("101"));
    EXPECT_EQ(TxpScheduleCathedraGroup::LevelOf(first), 0);
    EXPECT_EQ(styleOf(first, f->colDate), nullptr);
    // The lesson over two pairs on Wednesday.
    TcxTreeListNode *wed = c11->getItem(3);
    EXPECT_EQ(wed->getValue(f->colDayOfWeek->GetItemIndex()).toString(), QStringLiteral("Ср"));
    // A lesson over two pairs stays one row, with both pair names joined by a comma.
    EXPECT_EQ(wed->getValue(f->colPair->GetItemIndex()).toString(), QStringLiteral("1 пара, 2 пара"));
    EXPECT_EQ(wed->getValue(f->colLessonNum->GetItemIndex()).toString(), QStringLiteral("2"));

    // One group chosen, faculty and course year "Все": no group level.
    SelectComboByKey(f->cbFaculty, 96151);
    SelectComboByKey(f->cbCourse, 1);
    SelectComboByKey(f->cbGroup, 96162);
    // Setting the two boxes back to "Все" would otherwise refresh the group list and lose the
    // chosen group. With events locked, the combination of one group and open upper levels can be
    // reached.
    f->cbFaculty->SetEventsLocked(true, false);
    f->cbCourse->SetEventsLocked(true, false);
    f->cbFaculty->setCurrentIndex(0);
    f->cbCourse->setCurrentIndex(0);
    f->btnRefresh->click();
    ASSERT_EQ(g->Root()->GetCount(), 1);
    ASSERT_EQ(g->getItem(0)->GetCount(), 1);
    TcxTreeListNode *only = g->getItem(0)->getItem(0);
    // The lesson hangs directly under the course year: a level is built for a filter left at
    // "Все", and the group is fixed.
    EXPECT_EQ(TxpScheduleCathedraGroup::LevelOf(only), 2);
    ASSERT_EQ(only->GetCount(), 1);
    EXPECT_EQ(TxpScheduleCathedraGroup::LevelOf(only->getItem(0)), 0);

    // Everything chosen: the lessons at the top.
    SelectComboByKey(f->cbFaculty, 96151);
    SelectComboByKey(f->cbCourse, 1);
    SelectComboByKey(f->cbGroup, 96162);
    f->btnRefresh->click();
    // With the three filters fixed no grouping level is left, so the root node's child is the
    // lesson itself.
    ASSERT_EQ(g->Root()->GetCount(), 1);
    EXPECT_EQ(TxpScheduleCathedraGroup::LevelOf(g->getItem(0)), 0);
    // Teachers are written by their scheduling names, so the expected text comes from the database
    // function for those and not from fio().
    EXPECT_EQ(g->getItem(0)->getValue(f->colTeacher->GetItemIndex()).toString(),
              scalar(QStringLiteral("SELECT get_peoples_sheduling_name('{96101}', ', ')")));
}

TEST_F(CathedraViews, GroupViewExportWarnsBeforeALoadAndNamesTheSheetAfterTheDiscipline)
{
    auto f = std::make_unique<TxpScheduleCathedraGroup>();
    f->show();
    SelectComboByKey(f->cbCathedra, 96051);
    SelectComboByKey(f->cbSchoolYears, 96003);
    QString proposed;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("group.xlsx"));
    xp::setFileDialogRunner([&](QFileDialog &d) {
        proposed = d.selectedFiles().value(0);
        return file;
    });
    f->btnExportExcel->click();
    EXPECT_EQ(shown("ShowWarning"), QStringList({"Нет данных для выгрузки. Нажмите «Обновить»."}));
    // No discipline is chosen in this test; the cathedra has a single one, and the load goes
    // through with it.
    f->btnRefresh->click();
    f->btnExportExcel->click();
    EXPECT_TRUE(proposed.contains(QStringLiteral("Радиосвязь Осенний семестр")));
    // The sheet is named after the discipline alone, while the proposed file name also has the
    // term.
    EXPECT_EQ(xp::readWorkbook(file).sheet(0).name(), QStringLiteral("Радиосвязь"));
}

// --- the month view

TEST_F(CathedraViews, MonthViewListsTheMonthsOfTheYear)
{
    auto f = std::make_unique<TxpScheduleCathedraTeacherMonth>();
    f->show();
    // The current year of the presets; its current month chosen.
    EXPECT_EQ(GetSelectedKey(f->cbSchoolYears, 0), 96004);
    const QDate today = xp::today();
    // The key of a month is the day number of its first day, so it also identifies the year.
    EXPECT_EQ(GetSelectedKey(f->cbMonth, 0), qint64(xp::dateToDays(QDate(today.year(), today.month(), 1))));
    SelectComboByKey(f->cbSchoolYears, 96003);
    // The list covers the months of the school year in order and ends with July, so August is
    // missing.
    EXPECT_EQ(viewItems(f->cbMonth),
              QStringList({"Сентябрь", "Октябрь", "Ноябрь", "Декабрь", "Январь", "Февраль", "Март", "Апрель", "Май",
                           "Июнь", "Июль"}));
    // In a year that does not contain the current month the first entry is selected.
    EXPECT_EQ(GetSelectedKey(f->cbMonth, 0), qint64(xp::dateToDays(QDate(2024, 9, 1))));
    // Every show applies the presets again.
    f->hide();
    f->show();
    // The choice of 96003 is gone after hiding and showing, which is the opposite of the teacher
    // view.
    EXPECT_EQ(GetSelectedKey(f->cbSchoolYears, 0), 96004);
}

// Minimised and restored, the month view keeps the user's year and month and
// the grid it loaded: the presets run once per opening.
TEST_F(CathedraViews, ARestoredMonthViewKeepsTheChosenYearAndMonth)
{
    auto f = std::make_unique<TxpScheduleCathedraTeacherMonth>();
    f->show();
    // The window has to be really on screen first, or minimising it would not produce the events
    // this test is about.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    SelectComboByKey(f->cbCathedra, 96051);
    // Year and month both differ from the presets, so another run of the presets would change
    // either of them visibly.
    SelectComboByKey(f->cbSchoolYears, 96003);
    const qint64 october = xp::dateToDays(QDate(2024, 10, 1));
    ASSERT_TRUE(SelectComboByKey(f->cbMonth, october));
    f->btnRefresh->click();
    ASSERT_TRUE(f->DataLoaded);
    ASSERT_TRUE(xp::testing::minimiseAndRestore(f.get()));
    EXPECT_EQ(GetSelectedKey(f->cbSchoolYears, 0), 96003);
    EXPECT_EQ(GetSelectedKey(f->cbMonth, 0), october);
    // The caption and the 31 days belong to the loaded grid, so they show that it was kept along
    // with the filters.
    EXPECT_EQ(f->Grid->Bands().GetItem(1)->Caption()->Text(), QStringLiteral("Октябрь"));
    EXPECT_EQ(f->DaysInMonth, 31);
}

TEST_F(CathedraViews, MonthViewListsEachDaysPairsInStartOrder)
{
    auto f = std::make_unique<TxpScheduleCathedraTeacherMonth>();
    f->show();
    SelectComboByKey(f->cbCathedra, 96051);
    SelectComboByKey(f->cbSchoolYears, 96003);
    // The month is not chosen here: selecting the year has already set September, its first month.
    f->btnRefresh->click();
    ASSERT_TRUE(f->DataLoaded);
    EXPECT_EQ(f->DaysInMonth, 30);
    ASSERT_EQ(f->DayColumns.size(), 30u);
    EXPECT_EQ(f->DayColumns[0]->Width(), 35);
    // The tag holds the day of the month, while the position in DayColumns is one less.
    EXPECT_EQ(f->DayColumns[0]->Tag(), 1);
    EXPECT_EQ(f->Grid->Bands().GetItem(1)->Caption()->Text(), QStringLiteral("Сентябрь"));
    TcxCustomTreeList *g = f->Grid;
    // Two rows, one per teacher, whatever the number of lessons.
    ASSERT_EQ(g->Root()->GetCount(), 2);
    EXPECT_EQ(g->getItem(0)->getValue(f->colTeacher->GetItemIndex()).toString(), fio(96101));
    EXPECT_EQ(TxpScheduleCathedraTeacherMonth::PersonOf(g->getItem(0)), 96101);
    // Days count from 1 and the columns from 0, so day 2 is read from DayColumns[1].
    auto day = [&](int Row, int Day) { return g->getItem(Row)->getValue(f->DayColumns[size_t(Day - 1)]->GetItemIndex()).toString(); };
    // Pairs of one day share a cell, and self-study is listed too, although the teacher view
    // leaves it out.
    EXPECT_EQ(day(0, 2), QStringLiteral("1 пара, 2 пара, Самоподготовка"));
    // Pairs 3 and 1 on one day: pair 1 first.
    EXPECT_EQ(day(1, 3), QStringLiteral("1 пара, 3 пара"));
    EXPECT_EQ(day(1, 4), QStringLiteral("1 пара"));
    EXPECT_EQ(day(0, 10), QString());
    // 1 September 2024 is a Sunday.
    EXPECT_EQ(styleOf(g->getItem(0), f->DayColumns[0]), f->StyleSunday);
    // The shade depends on the date of the column: the Monday next to it has none, and the teacher
    // column has no date at all.
    EXPECT_EQ(styleOf(g->getItem(0), f->DayColumns[1]), nullptr);
    EXPECT_EQ(styleOf(g->getItem(0), f->colTeacher), nullptr);
}

TEST_F(CathedraViews, MonthViewWarnsAndShowsTheLeapFebruary)
{
    auto f = std::make_unique<TxpScheduleCathedraTeacherMonth>();
    f->show();
    f->cbCathedra->setCurrentIndex(-1);
    f->btnRefresh->click();
    SelectComboByKey(f->cbCathedra, 96051);
    // Each refusal is provoked alone by clearing one box and filling it again afterwards, which
    // shows the order cathedra, year, month.
    f->cbSchoolYears->setCurrentIndex(-1);
    f->btnRefresh->click();
    SelectComboByKey(f->cbSchoolYears, 96006);
    f->cbMonth->setCurrentIndex(-1);
    f->btnRefresh->click();
    EXPECT_EQ(shown("ShowWarning"), QStringList({"Укажите кафедру", "Укажите учебный год", "Укажите месяц"}));
    ASSERT_TRUE(SelectComboByKey(f->cbMonth, qint64(xp::dateToDays(QDate(2024, 2, 1)))));
    f->btnRefresh->click();
    // The number of columns follows the calendar, so the leap year gives 29.
    ASSERT_EQ(f->DayColumns.size(), 29u);
    QList<int> sundays;
    // Reads the shaded columns back through their tags. The result is every seventh day from the
    // 4th, which proves that the weekday is worked out for the chosen year.
    for (TcxTreeListColumn *c : f->DayColumns)
        if (styleOf(f->Grid->getItem(0), c) == f->StyleSunday)
            sundays << int(c->Tag());
    EXPECT_EQ(sundays, QList<int>({4, 11, 18, 25}));
}

TEST_F(CathedraViews, MonthViewExportWarnsBeforeALoadAndProposesTheMonth)
{
    auto f = std::make_unique<TxpScheduleCathedraTeacherMonth>();
    f->show();
    SelectComboByKey(f->cbCathedra, 96051);
    SelectComboByKey(f->cbSchoolYears, 96003);
    QString proposed;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("month.xlsx"));
    xp::setFileDialogRunner([&](QFileDialog &d) {
        proposed = d.selectedFiles().value(0);
        return file;
    });
    f->btnExportExcel->click();
    EXPECT_EQ(shown("ShowWarning"), QStringList({"Нет данных для выгрузки. Нажмите «Обновить»."}));
    f->btnRefresh->click();
    f->btnExportExcel->click();
    // The file name has the month after the title, while the sheet below carries the title alone.
    EXPECT_TRUE(proposed.contains(QStringLiteral("График задействования ППС Сентябрь")));
    EXPECT_EQ(xp::readWorkbook(file).sheet(0).name(), QStringLiteral("График задействования ППС"));
}

} // namespace
