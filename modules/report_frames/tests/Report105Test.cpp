// The frame of report 105 as the report centre shows and prints it.
#include "ModuleTest.h"

#include "Clock.h"
#include "ModuleContract.h"
#include "Report105_GraduatesTrainingIndUnit.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpSignFormOpener.h"
#include "xpSignFormUnit.h"

#include <QPushButton>
#include <QRadioButton>

// The declaration stands outside the unnamed namespace because inside it would name a different,
// local function, and the link would fail.
void registerReportFramesModule(xp::TModuleRegistry &Registry);

namespace {

const QString kCaption = QStringLiteral("Показатели служебной деятельности выпускников по видам подготовки");

// Two faculties, a cathedra of each; a group of each graduated in 2025/2026,
// one learner of the first group outside the year.
const char *const kGraduatesSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (1, '2024/2025', '2024-09-01', '2025-08-31'), (2, '2025/2026', '2025-09-01', '2026-08-31');
INSERT INTO faculty (idfaculty, faculty) VALUES (1, 'Командный факультет'), (2, 'Инженерный факультет');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (1, 'Кафедра тактики', 1), (2, 'Кафедра связи', 2);
INSERT INTO groupname (gid, name, idfaculty, idcathedra) VALUES (1, 'К-51', 1, 1), (2, 'И-52', 2, 2);
INSERT INTO groupuser_transfer (mid, xp_status, xp_date, group_from) VALUES
  (10, 4, '2026-06-30', 1), (11, 4, '2026-06-30', 1), (12, 4, '2026-07-01', 2), (13, 4, '2025-06-30', 1),
  (14, 5, '2026-03-01', 2);
)SQL";

// Each test shows the frame through show(), builds into a temporary table and reads that back with
// table(). The database rows are loaded once for the suite; the page, indicator and button are new
// for every test.
class Report105 : public xp::testing::ModuleTest
{
protected:
    // errorOf returns the error text of the statements it ran, so an empty string means success.
    // The registry is local and is gone when this method ends; the tests never refer to it.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kGraduatesSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        xp::TModuleRegistry registry;
        registerReportFramesModule(registry);
    }
    // The button starts disabled, so finding it enabled later proves that the frame switched it
    // on.
    void SetUp() override
    {
        ModuleTest::SetUp();
        page = std::make_unique<QWidget>();
        page->show();
        printButton.setEnabled(false);
    }
    // The frame goes before the page it was shown on; in the other order the page could take the
    // frame down while the report system still refers to it. The clock is reset here and not in
    // the test, so the fixed date is dropped even when an assertion ends the test early.
    void TearDown() override
    {
        ReportSystem().FreeFrame();
        page.reset();
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // These checks are EXPECT because ASSERT cannot be used in a function that returns a value. A
    // wrong frame type comes back as null, so callers assert the pointer. The caption is passed in
    // capitals and must still select the report.
    TReport105_GraduatesTrainingInd *show()
    {
        EXPECT_TRUE(ReportSystem().SelectReport(kCaption.toUpper()));
        EXPECT_EQ(ReportSystem().ShowFrame(105, page.get(), &indicator, &printButton), 1);
        return dynamic_cast<TReport105_GraduatesTrainingInd *>(ReportSystem().CurrentFrame());
    }
    // Read on the frame's own session: the table is temporary.
    QStringList table()
    {
        QString text;
        dm().GetStringFromSQL(text, QStringLiteral("SELECT string_agg(division || '|' || training_kind || '|' || graduates "
                                                   "|| '|' || groups, ';' ORDER BY division) FROM tmp_report_105"));
        // string_agg over no rows gives null, read here as empty text. Splitting empty text would
        // give a list with one empty string, so the empty table is turned into an empty list
        // explicitly.
        return text.isEmpty() ? QStringList() : text.split(u';');
    }
    std::unique_ptr<QWidget> page;
    TxpFindIndicatorForm indicator;
    QPushButton printButton;
};

TEST_F(Report105, InitSelectsTheLatestYearAndIsReady)
{
    TReport105_GraduatesTrainingInd *f = show();
    ASSERT_TRUE(f);
    EXPECT_EQ(xp::TComboStrings(f->edtSchoolYear).toStringList(),
              (QStringList{QStringLiteral("2025/2026"), QStringLiteral("2024/2025")}));
    EXPECT_EQ(f->edtSchoolYear->currentIndex(), 0);
    EXPECT_TRUE(f->Ready);
    EXPECT_TRUE(printButton.isEnabled());
    EXPECT_TRUE(f->rbFacultyData->isChecked());
}

TEST_F(Report105, BuildDataPerFacultyAndPerCathedra)
{
    // The clock is fixed before the frame is shown, so that everything the frame does runs under
    // the same date; the CurrDate parameter below depends on it.
    xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(9, 0)); });
    TReport105_GraduatesTrainingInd *f = show();
    ASSERT_TRUE(f);
    // One pass of the build: which radio button is on, the heading expected for it, and the rows
    // in the order table() sorts them, by division name.
    struct Case
    {
        bool perCathedra;
        QString razdel;
        QStringList rows;
    };
    // The groups keep the default education level.
    const QString level = QStringLiteral("Высшее образование");
    // Of the transfers, 10 and 11 left group 1 and 12 left group 2 with status 4 within 2025/2026,
    // giving 2 and 1 graduates. 13 is dated in the year before and 14 has status 5, so neither
    // counts. Both passes use the same frame, so the second build must also replace the rows of
    // the first.
    for (const Case &c :
         {Case{false, QStringLiteral("Факультет"),
               {QStringLiteral("Инженерный факультет|") + level + QStringLiteral("|1|1"),
                QStringLiteral("Командный факультет|") + level + QStringLiteral("|2|1")}},
          Case{true, QStringLiteral("Кафедра"),
               {QStringLiteral("Кафедра связи|") + level + QStringLiteral("|1|1"),
                QStringLiteral("Кафедра тактики|") + level + QStringLiteral("|2|1")}}}) {
        (c.perCathedra ? f->rbCathedraData : f->rbFacultyData)->setChecked(true);
        // A new manager for each pass keeps the parameters of the first build from satisfying the
        // checks of the second.
        TxpMemParamManager v;
        f->BuildReport(105, v, &indicator);
        EXPECT_EQ(v.GetParam(QStringLiteral("RazdelName")).toString(), c.razdel);
        EXPECT_EQ(v.GetParam(QStringLiteral("Period")).toString(), QStringLiteral("2025/2026"));
        EXPECT_EQ(v.GetParam(QStringLiteral("CurrDate")).toString(), QStringLiteral("11.11.2026"));
        EXPECT_EQ(table(), c.rows) << c.razdel.toStdString();
    }
}

TEST_F(Report105, AnEmptyYearListIsReadyAndPassesKeyZero)
{
    // The years are removed before show(), since the frame fills its list while being shown.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM school_year;")).isEmpty());
    TReport105_GraduatesTrainingInd *f = show();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtSchoolYear->count(), 0);
    EXPECT_TRUE(printButton.isEnabled());
    TxpMemParamManager v;
    f->BuildReport(105, v, &indicator);
    // No school year can match, so no learner is counted and the period text stays empty, yet the
    // build runs through.
    EXPECT_EQ(table(), QStringList());
    EXPECT_EQ(v.GetParam(QStringLiteral("Period")).toString(), QString());
    // The suite's rows are loaded once, so the years are put back with the same keys and dates for
    // tests that run later.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES "
                                            "(1, '2024/2025', '2024-09-01', '2025-08-31'), "
                                            "(2, '2025/2026', '2025-09-01', '2026-08-31');"))
                    .isEmpty());
}

// The module's entry point puts the print signing dialog behind the prints
// that sign through the opener.
TEST(ReportFramesModule, InstallsThePrintSigningDialogAsTheSignFormOpener)
{
    // The suite set-up above may already have installed an opener. Swapping in an empty one first
    // ensures that the one found later was put there by the registration in this test; the earlier
    // one is kept for restoring.
    const xp::TSignFormOpener before = xp::setSignFormOpener({});
    xp::TModuleRegistry registry;
    registerReportFramesModule(registry);
    // One call both fetches the opener just installed and restores the earlier one. It comes
    // before the assertions, so a failure cannot leave the wrong opener behind.
    const xp::TSignFormOpener installed = xp::setSignFormOpener(before);
    using TRun = void (*)(const QString &, TxpMemParamManager &);
    // target returns null unless the stored callable has exactly this function pointer type, so a
    // lambda that merely calls RunSignForm would not pass. It returns a pointer to the stored
    // pointer, hence the dereference in the comparison.
    ASSERT_TRUE(installed.target<TRun>());
    EXPECT_EQ(*installed.target<TRun>(), &RunSignForm);
}

} // namespace
