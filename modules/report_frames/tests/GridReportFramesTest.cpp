// The frames of the exam-session results and of the current progress: their
// lists, view modes, checks, the statements they send and the grids they
// show, driven in the report centre's calling order.
#include "FramePageTest.h"

#include "Clock.h"
#include "Colors.h"
#include "LayoutCheck.h"
#include "Report20FrameUnit.h"
#include "Report6FrameUnit.h"
#include "StatementRecorder.h"
#include "TestLog.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>


namespace {

// Drives two report frames through the report centre against seeded rows and checks their lists,
// their grids, the SQL they send and the dialogs they raise. A test shows a frame by caption and
// number, sets its combos or view mode, runs a build, then reads the grid, a StatementRecorder and
// the recorded dialog calls. The clock and the file dialog runner are hooks that outlive a single
// test, so the fixture resets them on teardown. The day has to be set before a frame is shown,
// because terms and default dates are picked at that moment. The last suites cover a build that
// fails after a good one and the demo database.
const QString kCaption20 = QStringLiteral("Сведения об успеваемости в ходе экзаменационной сессии");
const QString kCaption6 = QStringLiteral("Сведения о текущей успеваемости");

// Two school years; the groups study in the second one only. Faculties
// named with and without a leading number, one closed; two cadets of 111,
// one of 211, with exam results of the autumn term 2026.
const char *const kFixtureSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (1, '2025/2026', '2025-09-01', '2026-08-31'), (2, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (1, 'Осенний 2025', 1, '01.09.2025', '31.01.2026', 1), (2, 'Весенний 2026', 1, '01.02.2026', '30.06.2026', 1),
  (3, 'Осенний 2026', 2, '01.09.2026', '31.01.2027', 1), (4, 'Весенний 2027', 2, '01.02.2027', '30.06.2027', 1);
INSERT INTO faculty (idfaculty, faculty, state) VALUES
  (1, '10 факультет', 'Действующий'), (2, '2 факультет', 'Действующий'), (3, 'Командный факультет', 'Действующий'),
  (4, '5 факультет', 'Закрыт');
INSERT INTO cathedras (idcathedra, cathedra, state, faculty) VALUES
  (1, 'Кафедра тактики', 'Действующая', 2), (2, 'Кафедра связи', 'Действующая', 1);
INSERT INTO preparation_structure (ps_id, okin_level) VALUES (1, 'Специалитет');
INSERT INTO edu_direction (edu_direct_id, name, program_level, dir_state) VALUES (1, 'Связь', 1, true);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (1, 'Связь', 1);
INSERT INTO groupname (gid, name, year, idfaculty, idcathedra, f_militaryprofession) VALUES
  (1, '111', 1, 2, 1, 1), (2, '121', 2, 2, 1, 1), (3, '211', 1, 1, 2, 1);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (1, 2, '111', 1, 1), (2, 2, '121', 2, 1), (3, 2, '211', 1, 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (101, 'Белов', 'Денис', 'Андреевич'), (102, 'Орлова', 'Елена', 'Игоревна'), (103, 'Воронин', 'Павел', 'Сергеевич');
INSERT INTO groupuser (mid, gid, cid) VALUES (101, 1, -1), (102, 1, -1), (103, 3, -1);
INSERT INTO courses (cid, title, _idcathedra) VALUES (1, 'Тактика', 1), (2, 'Радиосвязь', 2);
INSERT INTO term_grades (jcid, mid, grade, trmid, cid, trmtid) VALUES
  (0, 101, '5', 3, 1, 9), (0, 101, '4', 3, 2, 7), (0, 102, '3', 3, 1, 9), (0, 102, '5', 3, 1, 9),
  (0, 103, '4', 3, 2, 9), (0, 103, 'Н', 3, 1, 9);
)SQL";

// The day the tests' clock stands on.
QDate g_today;
// Reads g_today on every call, so assigning a new date moves the clock without installing another
// function.
QDateTime clockOnToday()
{
    return QDateTime(g_today, QTime(9, 0));
}

// Cells takes the column first and the row second. The index in the returned list equals the
// column, so mid(3, 4) on the result means columns 3 to 6.
QStringList gridRow(const TColumnModelGrid *Grid, int Row)
{
    QStringList cells;
    for (int c = 0; c < Grid->ColCount(); ++c)
        cells << Grid->Cells(c, Row);
    return cells;
}

// Returns whole statements in the order they were recorded. Comparing the result with a
// one-element list therefore checks the exact text and also that the statement was sent once.
QStringList statementsLike(const xp::testing::StatementRecorder &Recorder, const QString &Part)
{
    QStringList found;
    for (const QString &text : Recorder.texts())
        if (text.contains(Part))
            found << text;
    return found;
}

// Base for the tests on seeded rows. A derived suite runs SetUpTestSuite again for itself, as
// GoogleTest calls it once per suite.
class GridFrames : public xp::testing::FramePageTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // An ASSERT inside LoadFixture leaves only that function: when the SQL is rejected, the
        // frames are not registered and the suite's later steps have nothing to show.
        LoadFixture(kFixtureSql);
    }
    void SetUp() override
    {
        FramePageTest::SetUp();
        // 11 November 2026 lies in the term with id 3 and in the school year 2026/2027. The 3 in
        // the expected statements and the default period 11.10.2026 to 11.11.2026 follow from this
        // day.
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(9, 0)); });
        // Starts disabled, so that an enabled button after ShowFrame proves the frame switched it
        // on.
        printButton.setEnabled(false);
    }
    void TearDown() override
    {
        xp::setClock(nullptr);
        // The export test installs a runner that captures its locals by reference, so the runner
        // must not survive that test.
        xp::setFileDialogRunner(nullptr);
        FramePageTest::TearDown();
    }
    template <class T> T *show(const QString &Caption, int Number) { return ShowFrame<T>(Caption, Number); }
    // Gives the texts of every recorded call of one dialog operation since the recording began,
    // the parts of one call joined by '|'. A test that raises several dialogs has to remember the
    // earlier count and compare the rest.
    QStringList messages(const QString &Operation) const
    {
        QStringList found;
        for (const auto &call : m_dialogs.calls())
            if (call.operation == Operation)
                found << call.texts.join(u'|');
        return found;
    }
};

TEST_F(GridFrames, Frame20InitFillsItsListsAndIsReady)
{
    TReportFrame20 *f = show<TReportFrame20>(kCaption20, 20);
    ASSERT_TRUE(f);
    // Terms of both school years, the newest first.
    EXPECT_EQ(ComboTexts(f->cxTerms), (QStringList{QStringLiteral("Весенний 2027"), QStringLiteral("Осенний 2026"),
                                              QStringLiteral("Весенний 2026"), QStringLiteral("Осенний 2025")}));
    EXPECT_EQ(f->cxTerms->currentText(), QStringLiteral("Осенний 2026"));
    // Faculties sort by their leading number as a number, so 2 comes before 10, and names without
    // a number follow. The closed "5 факультет" is left out.
    EXPECT_EQ(ComboTexts(f->cxFaculty), (QStringList{QStringLiteral("Все"), QStringLiteral("2 факультет"),
                                                QStringLiteral("10 факультет"), QStringLiteral("Командный факультет")}));
    // Sorted by name: "Кафедра связи" comes first although its id is 2.
    EXPECT_EQ(ComboTexts(f->cxCathedra),
              (QStringList{QStringLiteral("Все"), QStringLiteral("Кафедра связи"), QStringLiteral("Кафедра тактики")}));
    // The courses run from 1 to 5 whatever groups exist; the seeded groups reach course 2 only.
    EXPECT_EQ(ComboTexts(f->cxYear), (QStringList{QStringLiteral("Все"), QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_EQ(ComboTexts(f->cxGroup),
              (QStringList{QStringLiteral("Все"), QStringLiteral("111"), QStringLiteral("121"), QStringLiteral("211")}));
    EXPECT_EQ(f->ViewMode(), 0);
    // Mode 0 locks the faculty but leaves the cathedra open, as the cathedra narrows every mode.
    EXPECT_FALSE(f->cxFaculty->isEnabled());
    EXPECT_TRUE(f->cxCathedra->isEnabled());
    EXPECT_TRUE(f->Ready);
    EXPECT_TRUE(printButton.isEnabled());
    // Being ready and having the print button on does not make CanShowReport true for this frame.
    EXPECT_FALSE(f->CanShowReport());
    // Before the first build the grid is a single cell; a failed build returns it to the same
    // state.
    EXPECT_EQ(f->Grid->RowCount(), 1);
    EXPECT_EQ(f->Grid->ColCount(), 1);
}

TEST_F(GridFrames, Frame20CurrentTermByTheClock)
{
    struct Case
    {
        QDate today;
        QString term;
    };
    // The last day of a term still belongs to it (31.01.2027). A day after a term's end keeps the
    // latest term begun: 15.08.2027 gives the spring term that ended on 30.06.2027. A day before
    // the first term selects nothing, hence the empty text.
    for (const Case &c : {Case{QDate(2026, 11, 11), QStringLiteral("Осенний 2026")},
                          Case{QDate(2027, 1, 31), QStringLiteral("Осенний 2026")},
                          Case{QDate(2027, 8, 15), QStringLiteral("Весенний 2027")},
                          Case{QDate(2020, 1, 1), QString()}}) {
        // Has to precede show, which picks the term while the frame opens.
        g_today = c.today;
        xp::setClock(clockOnToday);
        TReportFrame20 *f = show<TReportFrame20>(kCaption20, 20);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cxTerms->currentText(), c.term) << c.today.toString().toStdString();
        // Freed so that the next case opens a new frame under its own date.
        ReportSystem().FreeFrame();
    }
}

// A mode that reports on one faculty, course or group drops "Все" from that list, so its first
// real item becomes the choice. The other lists keep "Все", which goes into the statement as 0.
TEST_F(GridFrames, Frame20ViewModes)
{
    TReportFrame20 *f = show<TReportFrame20>(kCaption20, 20);
    ASSERT_TRUE(f);
    struct Case
    {
        int mode;
        bool faculty, course, group;
        QString firstFaculty, firstCourse, firstGroup;
        QString statement;
    };
    const QString all = QStringLiteral("Все");
    // The arguments are mode, term, cathedra, faculty, course and group. In mode 1 the first
    // faculty is "2 факультет" with id 2, which gives (1, 3, 0, 2, 0, 0); in mode 3 the first
    // group "111" has id 1, which gives the final 1. The closing return to mode 0 checks that
    // "Все" comes back into the lists that lost it.
    for (const Case &c :
         {Case{0, false, false, false, all, all, all, QStringLiteral("SELECT xp_fill_report_20(0, 3, 0, 0, 0, 0);")},
          Case{1, true, false, false, QStringLiteral("2 факультет"), all, all,
               QStringLiteral("SELECT xp_fill_report_20(1, 3, 0, 2, 0, 0);")},
          Case{2, true, true, false, all, QStringLiteral("1"), all,
               QStringLiteral("SELECT xp_fill_report_20(2, 3, 0, 0, 1, 0);")},
          Case{3, true, true, true, all, all, QStringLiteral("111"),
               QStringLiteral("SELECT xp_fill_report_20(3, 3, 0, 0, 0, 1);")},
          Case{0, false, false, false, all, all, all, QStringLiteral("SELECT xp_fill_report_20(0, 3, 0, 0, 0, 0);")}}) {
        f->SetViewMode(c.mode);
        const std::string label = "mode " + std::to_string(c.mode);
        EXPECT_EQ(f->cxFaculty->isEnabled(), c.faculty) << label;
        EXPECT_EQ(f->cxYear->isEnabled(), c.course) << label;
        EXPECT_EQ(f->cxGroup->isEnabled(), c.group) << label;
        EXPECT_TRUE(f->cxCathedra->isEnabled()) << label;
        EXPECT_EQ(f->cxFaculty->itemText(0), c.firstFaculty) << label;
        EXPECT_EQ(f->cxFaculty->currentIndex(), 0) << label;
        EXPECT_EQ(f->cxYear->currentText(), c.firstCourse) << label;
        EXPECT_EQ(f->cxGroup->currentText(), c.firstGroup) << label;
        // A new recorder per case, so that the comparison sees this build's statement alone.
        xp::testing::StatementRecorder recorder;
        TxpMemParamManager v;
        f->BuildReport(20, v, &indicator);
        EXPECT_EQ(statementsLike(recorder, QStringLiteral("xp_fill_report_20")), QStringList{c.statement}) << label;
    }
    // Every mode picked a valid item by itself, so no build had to ask for a choice.
    EXPECT_TRUE(messages(QStringLiteral("ShowInformation")).isEmpty());
    // The cathedra goes into every mode.
    f->cxCathedra->SetItemIndex(2);
    xp::testing::StatementRecorder recorder;
    TxpMemParamManager v;
    f->BuildReport(20, v, &indicator);
    EXPECT_EQ(statementsLike(recorder, QStringLiteral("xp_fill_report_20")),
              QStringList{QStringLiteral("SELECT xp_fill_report_20(0, 3, 1, 0, 0, 0);")});
}

TEST_F(GridFrames, Frame20MissingChoicesAreReportedWithoutAStatement)
{
    TReportFrame20 *f = show<TReportFrame20>(kCaption20, 20);
    ASSERT_TRUE(f);
    // Mode 3 needs a group, so "Все" leaves the list and "111" is selected.
    f->SetViewMode(3);
    EXPECT_EQ(f->cxGroup->currentText(), QStringLiteral("111"));
    // A change of faculty refills the groups with "Все" first.
    f->cxFaculty->SetItemIndex(1);
    EXPECT_EQ(ComboTexts(f->cxGroup), (QStringList{QStringLiteral("Все"), QStringLiteral("111"), QStringLiteral("121")}));
    EXPECT_EQ(f->cxGroup->currentIndex(), 0);
    // A term without groups leaves "Все" alone.
    f->cxTerms->SetItemIndex(f->cxTerms->findText(QStringLiteral("Весенний 2026")));
    EXPECT_EQ(ComboTexts(f->cxGroup), QStringList{QStringLiteral("Все")});
    xp::testing::StatementRecorder recorder;
    TxpMemParamManager v;
    // With "Все" selected in a mode that needs a group, the build stops at the message and never
    // reaches the server function.
    f->BuildReport(20, v, &indicator);
    EXPECT_TRUE(statementsLike(recorder, QStringLiteral("xp_fill_report_20")).isEmpty());
    EXPECT_EQ(messages(QStringLiteral("ShowInformation")), QStringList{QStringLiteral("Выберите группу")});
    // The same group query again: no refill.
    recorder.clear();
    // FillGroups skips the query when nothing it depends on has changed since the last fill; the
    // combos must not be touched between the two calls for this to hold.
    f->FillGroups();
    EXPECT_TRUE(statementsLike(recorder, QStringLiteral("FROM groupname")).isEmpty());
    // An empty list keeps "Все" only.
    TcxComboBox empty;
    // Disallowing "Все" normally removes it, but with no other item to select it stays and is
    // selected.
    f->SetAllItemAllowed(&empty, false);
    EXPECT_EQ(ComboTexts(&empty), QStringList{QStringLiteral("Все")});
    EXPECT_EQ(empty.currentIndex(), 0);
}

TEST_F(GridFrames, Frame20ShowsTheSessionResults)
{
    TReportFrame20 *f = show<TReportFrame20>(kCaption20, 20);
    ASSERT_TRUE(f);
    // Mode 1 selects "2 факультет", so cadet 103 of the other faculty does not enter the figures.
    f->SetViewMode(1);
    TxpMemParamManager v;
    f->BuildReport(20, v, &indicator);
    TColumnModelGrid *g = f->Grid;
    // Two header rows, one row for the faculty's first course, and the total.
    ASSERT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->FixedRows(), 2);
    EXPECT_EQ(g->FixedCols(), 2);
    EXPECT_EQ(gridRow(g, 1).mid(3, 4),
              (QStringList{QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2")}));
    // Орлова's exam counts once, with its later grade.
    EXPECT_EQ(gridRow(g, 2), (QStringList{QStringLiteral("2 факультет"), QStringLiteral("1 курс"), QStringLiteral("2"),
                                          QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"),
                                          QStringLiteral("0"), QStringLiteral("4,67"), QStringLiteral("100")}));
    // Both fixed cells of the total carry the same text, which lets them be shown as one merged
    // block.
    EXPECT_EQ(gridRow(g, 3).mid(0, 2), (QStringList{QStringLiteral("Итого"), QStringLiteral("Итого")}));
    // Column 4 of row 3, the total row, has its own background.
    EXPECT_EQ(g->GetCellProperties(4, 3)->Color, xp::colorToRgb(0x00C0FFFF, g->palette()));
    // "Получено оценок" over the four grade columns, "Итого" across both fixed columns.
    EXPECT_EQ(g->BlockOf(3, 0).Right, 6);
    EXPECT_EQ(g->BlockOf(0, 3).Right, 1);
}

TEST_F(GridFrames, Frame20ExportsThroughTheSaveDialog)
{
    TReportFrame20 *f = show<TReportFrame20>(kCaption20, 20);
    ASSERT_TRUE(f);
    TxpMemParamManager v;
    // The export takes the grid as it stands, so a build has to come first.
    f->BuildReport(20, v, &indicator);
    xpApp().GOUShort = QStringLiteral("Военная академия связи");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("итоги.xlsx"));
    QString suffix;
    QStringList filters;
    // Stands in for the modal dialog: it notes how the frame configured the dialog and returns a
    // path as if the user had chosen it.
    xp::setFileDialogRunner([&](QFileDialog &dialog) {
        suffix = dialog.defaultSuffix();
        filters = dialog.nameFilters();
        return file;
    });
    f->XLSButton->click();
    EXPECT_EQ(suffix, QStringLiteral("xlsx"));
    EXPECT_EQ(filters, xp::filterToNameFilters(
                           QStringLiteral("Файлы Excel (xls)|*.xls|Электронная таблица MS Excel (xlsx)|*.xlsx")));
    // The file is complete when click returns, as the export runs within the handler.
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(4).toHex(), QByteArray("d0cf11e0"));
    EXPECT_EQ(messages(QStringLiteral("ShowInformation")), QStringList{QStringLiteral("Экспорт выполнен")});
}

// Both frames are laid out on the same page, one after the other; an empty list means that the
// layout check found nothing to report.
TEST_F(GridFrames, FramesFitTheScreen)
{
    for (int number : {20, 6}) {
        // The cast gives both branches of the conditional a common type, as the two frame classes
        // do not convert to each other.
        TReportFrame *f = number == 20 ? static_cast<TReportFrame *>(show<TReportFrame20>(kCaption20, 20))
                                       : show<TReport6Frame>(kCaption6, 6);
        ASSERT_TRUE(f);
        EXPECT_EQ(xp::testing::layoutOffences(page.get()), QStringList()) << number;
        ReportSystem().FreeFrame();
    }
}

TEST_F(GridFrames, Frame6OpensByEducationLevel)
{
    TReport6Frame *f = show<TReport6Frame>(kCaption6, 6);
    ASSERT_TRUE(f);
    // This frame opens in mode 4, where the education level is the subject and the four lists
    // below are locked on "Все".
    EXPECT_EQ(f->ViewMode(), 4);
    for (TcxComboBox *combo : {f->cbFaculty, f->cbCathedra, f->cbYear, f->cbGroup}) {
        EXPECT_FALSE(combo->isEnabled()) << combo->objectName().toStdString();
        EXPECT_EQ(combo->currentText(), QStringLiteral("Все")) << combo->objectName().toStdString();
    }
    EXPECT_EQ(ComboTexts(f->edtEducationLevel), QStringList{QStringLiteral("Специалитет")});
    EXPECT_EQ(f->cbSchoolYear->currentText(), QStringLiteral("2026/2027"));
    EXPECT_EQ(f->cbTerms->currentText(), QStringLiteral("Все"));
    EXPECT_TRUE(f->rbTerm->isChecked());
    EXPECT_TRUE(f->cbTerms->isEnabled());
    // The period is either a term or a pair of dates; the radio button in force decides which
    // controls are enabled.
    EXPECT_FALSE(f->edtDateFrom->isEnabled());
    EXPECT_EQ(f->edtDateFrom->Date(), QDate(2026, 10, 11));
    EXPECT_EQ(f->edtDateTo->Date(), QDate(2026, 11, 11));
    // Unlike the first frame, the courses come from the seeded groups, which have 1 and 2 only.
    EXPECT_EQ(ComboTexts(f->cbYear), (QStringList{QStringLiteral("Все"), QStringLiteral("1"), QStringLiteral("2")}));
    // Opening does not make this frame ready, and the print button stays as SetUp left it.
    EXPECT_FALSE(f->Ready);
    EXPECT_FALSE(printButton.isEnabled());

    // The whole school year for the term "Все"; zeros for the disabled lists.
    xp::testing::StatementRecorder recorder;
    f->btnReload->click();
    EXPECT_EQ(statementsLike(recorder, QStringLiteral("xp_fill_report_6")),
              QStringList{QStringLiteral("SELECT xp_fill_report_6(4, 2562, 0, 0, 0, 0, %1, %2);")
                              .arg(SqlDateLiteral(QDate(2026, 9, 1)), SqlDateLiteral(QDate(2027, 8, 31)))});
    // The refresh runs behind the centre's progress window.
    EXPECT_EQ(indicator.windowTitle(), QStringLiteral("Загрузка..."));
    EXPECT_FALSE(indicator.isVisible());
    EXPECT_EQ(f->Grid->FixedRows(), 2);
    EXPECT_EQ(gridRow(f->Grid, 0).mid(0, 3),
              (QStringList{QStringLiteral("Уровень образования"), QStringLiteral("Факультет"),
                           QStringLiteral("Получено оценок")}));
    // A refresh that passes its checks raises no dialog at all.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// One month back from the 31st falls on the last day of a shorter month: 28 February in 2027 and
// 29 February in the leap year 2028.
TEST_F(GridFrames, Frame6DateOneMonthBack)
{
    for (const auto &[today, from] : {std::pair{QDate(2027, 3, 31), QDate(2027, 2, 28)},
                                      std::pair{QDate(2028, 3, 31), QDate(2028, 2, 29)}}) {
        g_today = today;
        xp::setClock(clockOnToday);
        TReport6Frame *f = show<TReport6Frame>(kCaption6, 6);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->edtDateFrom->Date(), from);
        EXPECT_EQ(f->edtDateTo->Date(), today);
        ReportSystem().FreeFrame();
    }
}

TEST_F(GridFrames, Frame6ChecksInTheirOrder)
{
    TReport6Frame *f = show<TReport6Frame>(kCaption6, 6);
    ASSERT_TRUE(f);
    // QApplication::focusWidget reports focus within the active window only, so without this line
    // the focus checks below would see no widget.
    QApplication::setActiveWindow(page.get());
    struct Case
    {
        std::function<void()> arrange;
        QString message;
        QWidget *focus;
    };
    // The cases depend on their order. Each arrange step that follows a bad value repairs it
    // before breaking the next one, so the click gets past the earlier checks and stops at the one
    // under test.
    const std::vector<Case> cases{
        {[&] { f->edtEducationLevel->SetItemIndex(-1); }, QStringLiteral("Выберите уровень образования."),
         f->edtEducationLevel},
        {[&] {
             f->edtEducationLevel->SetItemIndex(0);
             f->cbSchoolYear->SetItemIndex(-1);
         },
         QStringLiteral("Выберите учебный год."), f->cbSchoolYear},
        {[&] {
             f->cbSchoolYear->SetItemIndex(0);
             f->rbPeriodDates->setChecked(true);
             f->edtDateFrom->setDate(QDate());
         },
         QStringLiteral("Укажите период."), f->edtDateFrom},
        {[&] {
             // 1 March after 28 February 2027: both dates are set, and only their order is wrong.
             f->edtDateFrom->setDate(QDate(2027, 3, 1));
             f->edtDateTo->setDate(QDate(2027, 2, 28));
         },
         QStringLiteral("Дата начала периода не может быть позже даты окончания."), f->edtDateFrom},
        {[&] {
             // With the end still at 28.02.2027 the period is valid again, so the remaining cases
             // reach the choice their mode requires.
             f->edtDateFrom->setDate(QDate(2026, 10, 1));
             f->SetViewMode(0);
         },
         QStringLiteral("Выберите группу."), f->cbGroup},
        {[&] { f->SetViewMode(1); }, QStringLiteral("Выберите курс."), f->cbYear},
        {[&] { f->SetViewMode(2); }, QStringLiteral("Выберите кафедру."), f->cbCathedra},
        {[&] { f->SetViewMode(3); }, QStringLiteral("Выберите факультет."), f->cbFaculty},
    };
    for (const Case &c : cases) {
        c.arrange();
        // Warnings add up over the cases; mid(before) below leaves those of this click, and
        // exactly one is expected.
        const qsizetype before = messages(QStringLiteral("ShowWarning")).size();
        xp::testing::StatementRecorder recorder;
        f->btnReload->click();
        EXPECT_EQ(messages(QStringLiteral("ShowWarning")).mid(before), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.message.toStdString();
        // A refused refresh must not reach the server.
        EXPECT_TRUE(statementsLike(recorder, QStringLiteral("xp_fill_report_6")).isEmpty()) << c.message.toStdString();
    }
    // The last case left mode 3 without a faculty. Choosing one satisfies the final check, and
    // CanShowReport then answers true without a dialog.
    f->cbFaculty->SetItemIndex(1);
    const qsizetype shown = m_dialogs.calls().size();
    EXPECT_TRUE(f->CanShowReport());
    EXPECT_EQ(m_dialogs.calls().size(), shown);
}

TEST_F(GridFrames, Frame6ModesAndVanishedChoices)
{
    TReport6Frame *f = show<TReport6Frame>(kCaption6, 6);
    ASSERT_TRUE(f);
    f->SetViewMode(2);
    EXPECT_TRUE(f->cbCathedra->isEnabled());
    // A choice made here must not survive the change to a mode in which the list is locked;
    // otherwise a hidden restriction would stay in force.
    f->cbCathedra->SetItemIndex(1);
    f->SetViewMode(1);
    EXPECT_FALSE(f->cbCathedra->isEnabled());
    EXPECT_EQ(f->cbCathedra->currentText(), QStringLiteral("Все"));
    EXPECT_FALSE(f->cbGroup->isEnabled());
    // Course 2 exists on "2 факультет" only.
    f->cbYear->SetItemIndex(f->cbYear->findText(QStringLiteral("2")));
    f->cbFaculty->SetItemIndex(f->cbFaculty->findText(QStringLiteral("10 факультет")));
    EXPECT_EQ(ComboTexts(f->cbYear), (QStringList{QStringLiteral("Все"), QStringLiteral("1")}));
    EXPECT_EQ(f->cbYear->currentIndex(), -1);
    // The faculty chosen above stays selected in mode 3. Its id 1 is the fourth argument below,
    // while the vanished course goes as 0 and raises no warning.
    f->SetViewMode(3);
    f->rbPeriodDates->setChecked(true);
    EXPECT_FALSE(f->cbTerms->isEnabled());
    EXPECT_TRUE(f->edtDateTo->isEnabled());
    xp::testing::StatementRecorder recorder;
    f->btnReload->click();
    EXPECT_EQ(statementsLike(recorder, QStringLiteral("xp_fill_report_6")),
              QStringList{QStringLiteral("SELECT xp_fill_report_6(3, 2562, 0, 1, 0, 0, %1, %2);")
                              .arg(SqlDateLiteral(QDate(2026, 10, 11)), SqlDateLiteral(QDate(2026, 11, 11)))});
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// A build that fails after a good one: the function, then the grid load.
class GridFrameFailures : public GridFrames
{
};

TEST_F(GridFrameFailures, AFailedBuildLeavesAnEmptyGridAndALogLine)
{
    // Comes before the failing builds, whose log lines are counted below.
    xp::testing::useTestLogFolder();
    TReportFrame20 *f = show<TReportFrame20>(kCaption20, 20);
    ASSERT_TRUE(f);
    TxpMemParamManager v;
    // A good build first, so that the single empty cell afterwards proves the old rows were
    // cleared.
    f->BuildReport(20, v, &indicator);
    ASSERT_GT(f->Grid->RowCount(), 2);
    struct Case
    {
        QString body;
        QString logged;
    };
    // The first body fails inside the server function. The second succeeds there but describes a
    // column without "align", so the failure comes later, while the grid loads its columns.
    for (const Case &c :
         {Case{QStringLiteral("BEGIN RAISE EXCEPTION 'сессия не посчитана'; END"), QStringLiteral("сессия не посчитана")},
          Case{QStringLiteral("BEGIN DROP TABLE IF EXISTS tmp_report_20_columns; CREATE TEMPORARY TABLE "
                              "tmp_report_20_columns (meta text); INSERT INTO tmp_report_20_columns VALUES "
                              "('{\"settings\": {\"fixed_cols\": 0}, \"columns\": [{\"field_name\": \"unit\", "
                              "\"column_title\": [\"Факультет\"], \"width\": 0}]}'); END"),
               QStringLiteral("\"align\"")}}) {
        // PostgreSQL refuses to rename parameters when it replaces a function, and other types
        // would create an overload, so the signature has to match the existing one exactly.
        const QString error = db().errorOf(
            QStringLiteral("CREATE OR REPLACE FUNCTION xp_fill_report_20(p_mode integer, p_trmid integer, p_cathedra integer, "
                           "p_faculty integer, p_course integer, p_gid integer) RETURNS void LANGUAGE plpgsql AS $$ %1 $$;")
                .arg(c.body));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The log keeps the lines of earlier cases, so the counts are compared before and after
        // the build.
        const int before = xp::testing::logOccurrences(QStringLiteral("reports"), c.logged);
        const int failures = xp::testing::logOccurrences(QStringLiteral("reports"), QStringLiteral("!!!ERROR!!!"));
        f->BuildReport(20, v, &indicator);
        EXPECT_EQ(f->Grid->RowCount(), 1) << c.logged.toStdString();
        EXPECT_EQ(f->Grid->ColCount(), 1);
        EXPECT_EQ(f->Grid->Cells(0, 0), QString());
        EXPECT_EQ(f->Grid->ColumnData(0), nullptr);
        EXPECT_GT(xp::testing::logOccurrences(QStringLiteral("reports"), c.logged), before);
        // One error entry per failed build, whereas the text of the failure may occur in the log
        // more than once.
        EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("reports"), QStringLiteral("!!!ERROR!!!")), failures + 1);
    }
}

// The run command's demo database: both frames open on data.
class GridFramesDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(9, 0)); });
        // This suite does not derive from the page fixture, so it registers the frames itself.
        xp::TModuleRegistry registry;
        registerReportFramesModule(registry);
        page.show();
    }
    void TearDown() override
    {
        // The frame has to go before the page, the progress window and the button it was shown
        // with, which are members destroyed after TearDown.
        ReportSystem().FreeFrame();
        xp::setClock(nullptr);
        DemoModuleTest::TearDown();
    }
    QWidget page;
    TxpFindIndicatorForm indicator;
    QPushButton printButton;
};

TEST_F(GridFramesDemo, BothGridsShowRowsOfBothFaculties)
{
    ASSERT_TRUE(ReportSystem().SelectReport(kCaption20));
    ReportSystem().ShowFrame(20, &page, &indicator, &printButton);
    auto *f20 = dynamic_cast<TReportFrame20 *>(ReportSystem().CurrentFrame());
    ASSERT_TRUE(f20);
    TxpMemParamManager v;
    f20->BuildReport(20, v, &indicator);
    // Two header rows, two faculties and the total.
    ASSERT_EQ(f20->Grid->RowCount(), 5);
    EXPECT_EQ(f20->Grid->Cells(0, 2), QStringLiteral("Факультет управления"));
    EXPECT_TRUE(f20->Grid->Cells(0, 3).startsWith(QStringLiteral("Факультет эксплуатации")));
    // In mode 0 there is no course column, so the merged header of the grades starts at column 2,
    // not 3.
    EXPECT_GT(f20->Grid->BlockOf(2, 0).Right, 2);
    ReportSystem().FreeFrame();

    ASSERT_TRUE(ReportSystem().SelectReport(kCaption6));
    ReportSystem().ShowFrame(6, &page, &indicator, &printButton);
    auto *f6 = dynamic_cast<TReport6Frame *>(ReportSystem().CurrentFrame());
    ASSERT_TRUE(f6);
    f6->btnReload->click();
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    ASSERT_GE(f6->Grid->RowCount(), 5);
    QStringList faculties;
    // Starts below the header rows; column 1 holds the faculty, as column 0 holds the education
    // level.
    for (int r = f6->Grid->FixedRows(); r < f6->Grid->RowCount(); ++r)
        faculties << f6->Grid->Cells(1, r);
    EXPECT_TRUE(faculties.contains(QStringLiteral("Факультет управления")));
    // The name has a longer ending in the data, so it is matched by its beginning, and exactly one
    // row may carry it.
    EXPECT_TRUE(faculties.filter(QStringLiteral("Факультет эксплуатации")).size() == 1);
    EXPECT_GT(f6->Grid->BlockOf(2, 0).Right, 2);
}

} // namespace
