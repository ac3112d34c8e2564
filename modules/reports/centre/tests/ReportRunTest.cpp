// "Предварительный просмотр" of the report centre: the common frame of a
// run (checks, common and signing variables, cursor and time-out put back),
// the variables of the special pages, the frame path and the dispatch.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "BuiltinReports.h"
#include "Clock.h"
#include "Exception.h"
#include "FakeAccess.h"
#include "ReportBridge.h"
#include "ReportRun.h"
#include "SqlText.h"
#include "StatementRecorder.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "qdmDBClient.h"
#include "report_frames/ReportsSectionStudents.h"
#include "report_frames/rptFrameUnit.h"
#include "report_frames/rptSignaturesFrameUnit.h"
#include "Report126Fixture.h"
#include "LookupChoice.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpGuardCore.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <stdexcept>
#include <vector>

// The frame module registers these from its entry point, which the
// centre's tests do not run.
void RegisterReport105Frame();
void RegisterReportFrame126();

namespace {

// A frame whose ready check refuses: it builds, but no report follows.
class TNotReadyFrame : public TReportFrame
{
public:
    using TReportFrame::TReportFrame;
    // Static because the report system creates the frame from its registered class, so a test
    // holds no instance of its own before opening the page. The count runs on for the whole
    // process; compare it with a value taken just before the click, not with a fixed number.
    static inline int Built = 0;
    void BuildData(int AReportNumber, TxpMemParamManager &Variables) override
    {
        // The base build still runs, so the run goes through the ordinary frame path up to the
        // ready check; only the count is added.
        TReportFrame::BuildData(AReportNumber, Variables);
        ++Built;
    }
    // The answer that stops the run between the build and the preview.
    bool CanShowReport() override { return false; }
};

// The whole text of the statement, since the tests compare the complete list of recorded
// statements with it. A changed space or alias in the code that sends it fails them.
const QString GouNameQuery =
    QStringLiteral("select convert_from(value, 'UTF8') as value from options o where name = 'GOU_Name1'");

// Drives a real main window with its surroundings replaced: access rights, the clock, the report
// shower and the application's exception handler. A test brings the window to a report with
// open(), may put its own preparation in place with prepareWith(), presses the print button, then
// reads what arrived: m_shower for previews, dialogs() for messages, m_errors for exceptions that
// reached the application. These parts are installed globally, so SetUp and TearDown must stay
// symmetrical.
class ReportRun : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The two options are deleted first, so the inserted values are the only ones under those
        // names. The institution's name stands here in the genitive, while SetUp gives the
        // application the nominative; a variable filled from the wrong source therefore shows.
        // Term 9601 belongs to school year 9501, so the year has to be inserted before it.
        const QString failed = db().errorOf(QStringLiteral(R"sql(
DELETE FROM options WHERE name IN ('GOU_Name1', 'address');
INSERT INTO options (name, value) VALUES ('GOU_Name1', convert_to('Военного института связи', 'UTF8')),
  ('address', convert_to('г. Тверь, ул. Лесная, д. 1', 'UTF8'));
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES (9701, 'Факультет связи', 'ФС', 'Действующий');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9501, '2026-2027', '2026-09-01', '2027-07-31');
INSERT INTO terms (trmid, title, term_begin, term_end, year) VALUES (9601, '1 семестр', '01.09.2026', '31.01.2027', 9501);
)sql"));
        // errorOf gives an empty text on success; anything else is the database's message and goes
        // into the failure.
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        RegisterReport105Frame();
        // Report 158 gets the refusing frame under its own built-in name, so open(158) finds it by
        // the usual way through the report list.
        TReportSystem::RegisterReport(BuiltinReportName(158), 158, TReportFrameClass::of<TNotReadyFrame>());
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The order matters: TearDown puts the values back by index, 0 for the full name, 1 for
        // the institution, 2 for the department.
        m_saved = {xpApp().GetUserInfo()->FullName, xpApp().GOUName, xpApp().DepName};
        xpApp().GetUserInfo()->FullName = QStringLiteral("Константинопольский Александр Владимирович");
        xpApp().GOUName = QStringLiteral("Военный институт связи");
        xpApp().DepName = QStringLiteral("Министерство обороны");
        SetAccessService(&m_access);
        // A fixed moment, set before any window is built, so nothing that takes the date from this
        // clock changes from one day to the next.
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
        setReportShower(&m_shower);
        // The handler catches what escapes a button's click and keeps the text instead of opening
        // an error box. It captures this, so it must be replaced before the fixture goes away; the
        // previous handler is kept for that.
        m_oldHandler = xp::setApplicationExceptionHandler(
            [this](const QObject *, const std::exception &E) { m_errors << QString::fromUtf8(E.what()); });
    }
    void TearDown() override
    {
        // The window goes first, while the recorder, the clock and the access service it may still
        // use are in place. It also holds a bare pointer to m_table, which outlives it this way.
        m_form.reset();
        xp::setApplicationExceptionHandler(m_oldHandler);
        setReportShower(nullptr);
        xp::setClock(nullptr);
        SetAccessService(nullptr);
        xpApp().GetUserInfo()->FullName = m_saved[0];
        xpApp().GOUName = m_saved[1];
        xpApp().DepName = m_saved[2];
        ModuleTest::TearDown();
    }
    // The window on the report's own page, as the user gets there.
    TxpLumeraMainForm &open(int Report)
    {
        // One window serves repeated calls within a test, so a second open() moves the same window
        // to another report and keeps its state. A test that needs a fresh one resets m_form
        // first.
        if (!m_form) {
            m_form = std::make_unique<TxpLumeraMainForm>();
            m_form->show();
        }
        TxpLumeraMainForm &f = *m_form;
        // A window left on a later page by an earlier call goes back to the list with a single
        // step.
        if (f.PageControl->currentWidget() != f.ReportsPage)
            f.PrevButton->click();
        f.AddReportListItem(BuiltinReportName(Report), QStringLiteral("Проба"), 0, 1000 + Report);
        f.FillReportTree(QString());
        // The loop works as an if with its own variable: g becomes null after one pass, so only
        // the first group is searched and an empty tree is skipped. If a name occurs twice, the
        // last one stays current.
        for (QTreeWidgetItem *g = f.GridReports->topLevelItem(0); g; g = nullptr)
            for (int j = 0; j < g->childCount(); ++j)
                if (g->child(j)->text(0) == BuiltinReportName(Report))
                    f.GridReports->setCurrentItem(g->child(j));
        f.NextButton->click();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method must
        // return a reference.
        EXPECT_EQ(f.FReportNo, Report);
        return f;
    }
    QString param(int Call, const char *Name) const
    {
        // Finds the first variable of that name, whatever its letter case. The call must exist, so
        // tests check the number of calls before asking.
        for (const auto &[k, v] : m_shower.Calls.at(Call).Params)
            if (k.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0)
                return v.toString();
        // A marker instead of an empty text, so that a variable never set can be told from one set
        // to nothing.
        return QStringLiteral("<none>");
    }
    QStringList dialogs() const
    {
        QStringList out;
        // Each dialog becomes one line of its operation and first text, for example "ShowWarning:
        // Выберите факультет.". Tests remember the number of calls before the click and compare
        // only the lines after it with mid().
        for (const auto &c : m_dialogs.calls())
            out << c.operation + QStringLiteral(": ") + c.texts.value(0);
        return out;
    }
    // A table holding one preparation.
    void prepareWith(int Report, TReportPreparation Prepare)
    {
        // The window must exist already, as its table pointer is replaced here. The fixture keeps
        // ownership, and each call drops the former table, so only the latest preparation is in
        // force; all other reports have none.
        m_table = std::make_unique<TReportPreparations>();
        m_table->ByReport[std::size_t(Report)] = std::move(Prepare);
        m_form->FPreparations = m_table.get();
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_shower;
    QStringList m_errors;
    xp::TApplicationExceptionHandler m_oldHandler;
    std::unique_ptr<TxpLumeraMainForm> m_form;
    std::unique_ptr<TReportPreparations> m_table;
    QStringList m_saved;
};

TEST_F(ReportRun, NoReportOrAFailedCheckRunsNothing)
{
    // Built without open(), so no report is chosen. The recorder comes after the window, which
    // keeps any statements of its construction out of the count.
    m_form = std::make_unique<TxpLumeraMainForm>();
    xp::testing::StatementRecorder sql;
    m_form->FReportNo = -1;
    m_form->PrintButtonClick();
    EXPECT_TRUE(m_shower.Calls.isEmpty());
    EXPECT_TRUE(sql.texts().isEmpty());

    // The first window is dropped so that open() builds and shows a new one.
    m_form.reset();
    TxpLumeraMainForm &f = open(14);
    ASSERT_EQ(f.PageControl->currentWidget(), f.ParamsPage);
    // Both conditions are needed for the warning: the page demands a unit, and the faculty list
    // has no current item.
    f.FUnitRequired = true;
    f.ParamControlAs<QComboBox>(QStringLiteral("edtFaculty"))->setCurrentIndex(-1);
    bool prepared = false;
    // The lambda assigns and returns true in one expression, so had the run got this far, the flag
    // would tell, and the preparation would not have stopped it.
    prepareWith(14, [&prepared](TxpLumeraMainForm &, TReportRun &) { return prepared = true; });
    const qsizetype before = m_dialogs.calls().size();
    // The recorder has been listening since before open(14); clearing it leaves only what the
    // click sends.
    sql.clear();
    f.PrintButton->click();
    EXPECT_EQ(dialogs().mid(before), QStringList{QStringLiteral("ShowWarning: Выберите факультет.")});
    EXPECT_FALSE(prepared);
    EXPECT_TRUE(m_shower.Calls.isEmpty());
    EXPECT_TRUE(sql.texts().isEmpty()) << sql.texts().join(u'\n').toStdString();
}

TEST_F(ReportRun, CommonVariablesAndTheClearedSignatures)
{
    // 14 prepares nothing: its template reads permanent tables.
    TxpLumeraMainForm &f = open(14);
    // No unit is chosen in this test; without this line the run could end at the faculty check.
    f.FUnitRequired = false;
    xp::testing::StatementRecorder sql;
    f.PrintButton->click();
    ASSERT_EQ(m_shower.Calls.size(), 1);
    const auto &call = m_shower.Calls[0];
    EXPECT_EQ(call.Name, BuiltinReportName(14));
    EXPECT_EQ(call.Mode, 0);
    EXPECT_TRUE(call.TextParams.isEmpty());
    EXPECT_FALSE(call.HasFieldValueHook);
    // The position counts here, not only the presence: PrepodName has to be the first variable
    // handed over.
    EXPECT_EQ(call.Params.value(0).first, QStringLiteral("PrepodName"));
    EXPECT_EQ(param(0, "PrepodName"), QStringLiteral("Константинопольский Александр Владимирович"));
    EXPECT_EQ(param(0, "GOU_Name"), QStringLiteral("Военный институт связи"));
    EXPECT_EQ(param(0, "GOU_Name_NoEnterOnEnd"), param(0, "GOU_Name"));
    EXPECT_EQ(param(0, "Dep_Name"), QStringLiteral("Министерство обороны"));
    EXPECT_EQ(param(0, "UserText"), QStringLiteral("<none>")) << "only with element 67";
    EXPECT_EQ(param(0, "Gou_Name_R"), QStringLiteral("Военного института связи"));
    // The signing page was not visited, so the signing variables have their cleared values:
    // Is_signed 0, BuildInfo 1, Is_approved 0. The next test visits the page, hides the builder
    // and gets BuildInfo 0.
    EXPECT_EQ(param(0, "Is_signed"), QStringLiteral("0"));
    EXPECT_EQ(param(0, "BuildInfo"), QStringLiteral("1"));
    EXPECT_EQ(param(0, "Is_approved"), QStringLiteral("0"));
    // Only the learner frame's institution name is read; nothing prepared.
    EXPECT_EQ(sql.texts(), QStringList{GouNameQuery});
    // A null override cursor means every cursor that was set has been taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ReportRun, TheSigningPageSavesBeforeThePreparationEvenWhenItFails)
{
    TxpLumeraMainForm &f = open(14);
    f.FUnitRequired = false;
    f.NextButton->click();
    ASSERT_EQ(f.PageControl->currentWidget(), f.PodpisPage);
    f.SignaturesFrame->cbHideBuilder->setChecked(true);
    TqdmConnection *c = xpDataModule()->qdmConnection();
    // An arbitrary value that the preparation then changes to 5. Reading 37 after the run shows
    // that the time-out was restored to what it had been, not reset to some default.
    c->SetTimeOut(37);
    // Counts the stored signing settings of report 14 that hide the builder: 1 once the page has
    // been saved with the box ticked.
    const QString settings = QStringLiteral(
        "SELECT count(*) FROM xp_report_sign_settings s JOIN xp_report r ON r.xp_rpt_id = s.report "
        "WHERE r.name = %1 AND s.hidebuilder").arg(qdmDataSet::SqlStringLiteral(BuiltinReportName(14)));
    QString savedBefore;
    bool waitCursor = false;
    // The state is read inside the preparation, the one moment between the saving and the end of
    // the run. The return type is written out because the body only throws: it would otherwise be
    // deduced as void and not fit a preparation that returns bool.
    prepareWith(14, [&](TxpLumeraMainForm &, TReportRun &) -> bool {
        savedBefore = scalar(settings);
        waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        c->SetTimeOut(5);
        throw std::runtime_error("ERROR:  function xp_fill_report_14() does not exist");
    });
    // Called directly, the method lets the exception through to its caller, after putting the
    // cursor and the time-out back. The click further down takes the same path, but there the
    // application's handler receives it.
    EXPECT_THROW(f.PrintButtonClick(), std::runtime_error);
    EXPECT_EQ(savedBefore, QStringLiteral("1"));
    EXPECT_TRUE(waitCursor);
    // The saved settings survive the failed preparation; they are not rolled back with it.
    EXPECT_EQ(scalar(settings), QStringLiteral("1"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(c->TimeOut(), 37);
    EXPECT_TRUE(m_shower.Calls.isEmpty());
    // Through the button the failure reaches the error box.
    f.PrintButton->click();
    EXPECT_EQ(m_errors, QStringList{QStringLiteral("ERROR:  function xp_fill_report_14() does not exist")});

    // A preparation that goes through: the page's signing variables.
    prepareWith(14, [](TxpLumeraMainForm &, TReportRun &Run) {
        Run.Variables.SetParam(QStringLiteral("Period"), QStringLiteral("за ноябрь"));
        return true;
    });
    f.PrintButton->click();
    ASSERT_EQ(m_shower.Calls.size(), 1);
    // 0 because cbHideBuilder is still ticked from the beginning of the test.
    EXPECT_EQ(param(0, "BuildInfo"), QStringLiteral("0"));
    EXPECT_EQ(param(0, "Period"), QStringLiteral("за ноябрь"));
    EXPECT_EQ(c->TimeOut(), 37);
}

TEST_F(ReportRun, ARefusalOrASilentAbortEndsTheRunWithoutAWord)
{
    TxpLumeraMainForm &f = open(14);
    f.FUnitRequired = false;
    struct Case
    {
        const char *What;
        TReportPreparation Prepare;
    };
    // The two ways to end a run quietly: returning false, and throwing EAbort. The second must not
    // reach the exception handler, unlike the runtime_error of the signing test.
    const Case cases[] = {
        {"refusal", [](TxpLumeraMainForm &, TReportRun &) { return false; }},
        {"silent abort", [](TxpLumeraMainForm &, TReportRun &) -> bool { throw EAbort(QStringLiteral("Operation aborted")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        prepareWith(14, c.Prepare);
        const qsizetype before = m_dialogs.calls().size();
        f.PrintButton->click();
        // No call is ever cleared in this loop, so a preview from either case would be seen here.
        EXPECT_TRUE(m_shower.Calls.isEmpty());
        EXPECT_EQ(m_dialogs.calls().size(), before);
        EXPECT_TRUE(m_errors.isEmpty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(ReportRun, ThePreparationGetsTheReportsListStatement)
{
    // 59 runs its list statement; 14 has none.
    for (int report : {59, 14}) {
        SCOPED_TRACE(report);
        TxpLumeraMainForm &f = open(report);
        f.FUnitRequired = false;
        // Starts as a marker, because an empty text is the right answer for 14: without it a
        // preparation that was never called would pass for that report.
        QString got = QStringLiteral("<not prepared>");
        prepareWith(report, [&got](TxpLumeraMainForm &, TReportRun &Run) {
            got = Run.ListStatement;
            return true;
        });
        // Taken before the click from the same window state the run will see, so the two texts can
        // be compared in full.
        const QString expected = f.BuildReportTableSQL(report, 10);
        f.PrintButtonClick();
        EXPECT_EQ(got, expected);
        // Guards the comparison above against two empty texts: 59 must really have a statement,
        // and only 14 may have none.
        EXPECT_EQ(got.isEmpty(), report == 14) << got.toStdString();
        m_shower.Calls.clear();
    }
}

TEST_F(ReportRun, TheVariablesOfTheSpecialPages)
{
    // The window is neither shown nor led through its pages. Each case sets the report number and
    // the controls by hand and calls SetPageReportVariables alone, so no print run takes part.
    m_form = std::make_unique<TxpLumeraMainForm>();
    TxpLumeraMainForm &f = *m_form;
    const auto date = [&f](const char *Name, const QDate &D) {
        f.ParamControlAs<TcxDateEdit>(QString::fromLatin1(Name))->setDate(D);
    };
    const auto edit = [&f](const char *Name, const QString &T) {
        f.ParamControlAs<QLineEdit>(QString::fromLatin1(Name))->setText(T);
    };
    auto *semester = f.ParamControlAs<QComboBox>(QStringLiteral("edtSemester"));
    // The item's text is what Period takes for a semester; its data is the key of the term
    // inserted for the suite.
    semester->addItem(QStringLiteral("1 семестр 2026-2027"), 9601);
    semester->setCurrentIndex(0);
    date("edtDateFrom", QDate(2026, 9, 1));
    date("edtDateTo", QDate(2026, 11, 11));
    struct Case
    {
        int Report;
        std::function<void()> Set;
        QList<QPair<QString, QString>> Want;
    };
    // The cases share one window and its controls keep their values, so the order matters: the
    // second case of 72 sets only the date. An empty number for 99 still has to arrive as an empty
    // variable, while an empty date for 59 becomes a line of underscores to be filled in by hand.
    // The last case, 14, expects no PhotoHeight although the field still holds "45" from 83: the
    // report number decides, not what the controls contain.
    const Case cases[] = {
        {17, [&] { f.ParamControlAs<QRadioButton>(QStringLiteral("rbSemester"))->setChecked(true); },
         {{"Period", "1 семестр 2026-2027"}}},
        {120, [&] { f.ParamControlAs<QRadioButton>(QStringLiteral("rbDateFromTo"))->setChecked(true); },
         {{"Period", "с 01.09.2026 по 11.11.2026"}}},
        {59, [&] { f.ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateUniversal"))->clear(); edit("edtUniversal", "12-к"); },
         {{"Gou_Name_R", "Военного института связи"}, {"Protokol_Date", "_______________"}, {"Protokol_Num", "12-к"}}},
        {99, [&] { date("edtDateUniversal", QDate(2026, 11, 5)); edit("edtUniversal", ""); },
         {{"Protokol_Date", "05.11.2026"}, {"Protokol_Num", ""}}},
        {63, [&] { f.cxDateEdit1->setDate(QDate(2026, 7, 3)); }, {{"Date_Main", "03.07.2026"}}},
        {64, [&] {
             date("edtDateDepart", QDate(2026, 11, 5));
             date("edtTermArrive", QDate(2026, 12, 1));
             f.edtArriveWhere->setText(QStringLiteral("в/ч 12345"));
             f.edtArriveWhy->setText(QStringLiteral("для прохождения службы"));
             edit("edtArriveReason", "приказ № 7");
         },
         {{"Gou_Address", "г. Тверь, ул. Лесная, д. 1"}, {"DateDepart", " 05     Ноябрь    2026"},
          {"DateTermArrive", " 01     Декабрь    2026"}, {"ArriveWhere", "в/ч 12345"},
          {"ArriveWhy", "для прохождения службы"}, {"ArriveReason", "приказ № 7"}}},
        {72, [&] {
             f.ReportSectionStudentsFrame->edtOrderNum_1->setText(QStringLiteral("101"));
             f.ReportSectionStudentsFrame->edtOrderNum_2->setText(QStringLiteral("102"));
             f.ReportSectionStudentsFrame->edtReportDate->clear();
         },
         {{"OrderNum_1", "101"}, {"OrderNum_2", "102"}, {"ReportDate", "«__» ________ 20___ года"}}},
        {72, [&] { f.ReportSectionStudentsFrame->edtReportDate->setDate(QDate(2026, 11, 5)); },
         {{"ReportDate", "«05» Ноябрь 2026 года"}}},
        {83, [&] { edit("edtPhotoSize", "45"); }, {{"PhotoHeight", "45"}}},
        {14, [] {}, {{"Gou_Name_R", "Военного института связи"}, {"Period", "<none>"}, {"PhotoHeight", "<none>"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Report);
        f.FReportNo = c.Report;
        c.Set();
        // A new set for each case, so that no variable is left over from the one before.
        TxpMemParamManager vars;
        f.SetPageReportVariables(vars);
        // Asked in lower case on purpose: GetParam finds the variable whatever the case of its
        // name. The loop below compares names exactly and so also fixes their spelling.
        EXPECT_EQ(vars.GetParam(QStringLiteral("gou_name_r")).toString(), QStringLiteral("Военного института связи"));
        for (const auto &[name, want] : c.Want) {
            QString got = QStringLiteral("<none>");
            for (int i = 0; i < vars.Count(); ++i)
                if (vars.Name(i) == name)
                    got = vars.Value(i).toString();
            EXPECT_EQ(got, want) << name.toStdString();
        }
    }
}

TEST_F(ReportRun, TheFramePathUsesOnlyTheFrameOfThisReport)
{
    TxpLumeraMainForm &f = open(105);
    ASSERT_EQ(f.PageControl->currentWidget(), f.UniversalFramesPage);
    // The frame stays with the report system, not with the page, which is why it can still be
    // there when another report is opened.
    ASSERT_NE(ReportSystem().CurrentFrame(), nullptr);

    // 159 has no frame: the frame of 105, still held, must not build it.
    TReportFrame *held = ReportSystem().CurrentFrame();
    open(159);
    // The situation under test: the window says a frame is shown, yet the current one belongs to
    // 105. Checking only that a frame exists would build the wrong report.
    ASSERT_TRUE(f.FFrameShown);
    ASSERT_EQ(ReportSystem().CurrentFrame(), held);
    xp::testing::StatementRecorder sql;
    const qsizetype before = m_dialogs.calls().size();
    // click() does nothing on a disabled button, so it is enabled by force to make sure that the
    // run itself is what refuses.
    f.PrintButton->setEnabled(true);
    f.PrintButton->click();
    EXPECT_TRUE(m_shower.Calls.isEmpty());
    EXPECT_EQ(dialogs().mid(before), QStringList{QStringLiteral("ShowInformation: ") + NoReportFrameMessage(BuiltinReportName(159))});
    // The institution's name is still read, so the common variables are prepared before the
    // missing frame is noticed.
    EXPECT_EQ(sql.texts(), QStringList{GouNameQuery}) << "no statement of another report's frame";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ReportRun, AShownFrameBuildsTheReportWithTheCommonVariables)
{
    TxpLumeraMainForm &f = open(105);
    ASSERT_EQ(f.PageControl->currentWidget(), f.UniversalFramesPage);
    TReportFrame *frame = ReportSystem().CurrentFrame();
    ASSERT_NE(frame, nullptr);
    bool dispatched = false;
    // A preparation is put in place for 105 only to show that it is not called: a report with its
    // own frame is built by the frame.
    prepareWith(105, [&dispatched](TxpLumeraMainForm &, TReportRun &) { return dispatched = true; });
    f.PrintButton->setEnabled(true);
    f.PrintButton->click();
    EXPECT_FALSE(dispatched);
    ASSERT_EQ(m_shower.Calls.size(), 1) << dialogs().join(u'\n').toStdString();
    EXPECT_EQ(m_shower.Calls[0].Name, BuiltinReportName(105));
    EXPECT_EQ(param(0, "PrepodName"), QStringLiteral("Константинопольский Александр Владимирович"));
    // GOU_Logo and UserName are checked only for presence, next to the common variables: both sets
    // must reach the same preview.
    EXPECT_NE(param(0, "GOU_Logo"), QStringLiteral("<none>")) << "the frame's own variable";
    EXPECT_NE(param(0, "UserName"), QStringLiteral("<none>"));
    EXPECT_EQ(param(0, "Is_signed"), QStringLiteral("0"));
}

TEST_F(ReportRun, AFrameThatIsNotReadyBuildsButShowsNothing)
{
    TxpLumeraMainForm &f = open(158);
    ASSERT_EQ(f.PageControl->currentWidget(), f.UniversalFramesPage);
    // Makes sure that the page holds the test's own frame; otherwise the count below would say
    // nothing.
    ASSERT_NE(dynamic_cast<TNotReadyFrame *>(ReportSystem().CurrentFrame()), nullptr);
    const int before = TNotReadyFrame::Built;
    f.PrintButton->setEnabled(true);
    f.PrintButton->click();
    EXPECT_EQ(TNotReadyFrame::Built, before + 1);
    EXPECT_TRUE(m_shower.Calls.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The teaching-materials report as its user runs it: the year taken in the
// frame's list, the other lists ticked, the form of the report chosen,
// "Предварительный просмотр". The build gets the choices and the preview the
// frame's table and its form.
class MaterialsReportRun : public ReportRun
{
protected:
    static void SetUpTestSuite()
    {
        // This function hides the one of the base class, so the base has to be called for its
        // options, terms and frames to be there.
        ReportRun::SetUpTestSuite();
        const QString failed = db().errorOf(QString::fromUtf8(report126::kMaterialsFixtureSql));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        RegisterReportFrame126();
    }
    // The item ticked as the user ticks it: clicked, then Space.
    static void tick(QListWidget *List, const QString &Text)
    {
        const QList<QListWidgetItem *> found = List->findItems(Text, Qt::MatchExactly);
        // Exactly one item may carry the text; a missing or doubled one stops here, before first()
        // is used.
        ASSERT_EQ(found.size(), 1) << Text.toStdString();
        const QRect r = List->visualItemRect(found.first());
        // The click makes the item current and Space then switches its check mark. An item that
        // was already ticked would be cleared by this, which the last check reports.
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, r.center());
        QTest::keyClick(List->viewport(), Qt::Key_Space);
        ASSERT_EQ(found.first()->checkState(), Qt::Checked) << Text.toStdString();
    }
    // The form of the report: its radio button clicked.
    static void pick(QGroupBox *Group, const QString &Text)
    {
        for (QRadioButton *b : Group->findChildren<QRadioButton *>())
            if (b->text() == Text) {
                // A hidden or disabled button would not take the click, so that is reported as its
                // own failure.
                ASSERT_TRUE(b->isVisible() && b->isEnabled()) << Text.toStdString();
                QTest::mouseClick(b, Qt::LeftButton);
                ASSERT_TRUE(b->isChecked()) << Text.toStdString();
                return;
            }
        FAIL() << "no form " << Text.toStdString();
    }
};

TEST_F(MaterialsReportRun, TheChoicesOnTheFrameReachTheBuildAndThePreview)
{
    struct Step
    {
        // The object name of a control on the frame, and the text of the item or button to take in
        // it.
        const char *box, *text;
    };
    struct Case
    {
        // Carried out in the order written, as a user would go from list to list.
        std::vector<Step> steps;
        // The complete build statement, and the variable "mode" of the preview, which repeats the
        // statement's last argument. In the statement an untouched list is NULL and an untouched
        // year is 0.
        const char *call, *mode;
        // "|"-joined per row of the frame's table.
        QStringList rows;
    };
    // The forms can be checked against each other. Mode 2, the default, gives a row per plan; mode
    // 1 adds these up by department: "Кафедра связи" has plans 1+1=2, lessons 1+0=1, with_methods
    // 1+0=1. Mode 0 gives a row per lesson, so the 2 lessons of "ТП тактика" become two rows, and
    // kit_links is null there, shown as "-".
    const Case cases[] = {
        // Nothing chosen, in each form of the report.
        {{},
         "SELECT xp_fill_report_126_2(NULL::integer[],NULL::integer[],NULL::integer[], 0,NULL::integer[],NULL::integer[], 2);",
         "2",
         {QStringLiteral("1|Кафедра связи|План ВО|Связь|ТП связь|-|1|1|0|1|0"),
          QStringLiteral("2|Кафедра связи|План СПО|Связь|ТП связь СПО|-|1|0|0|0|0"),
          QStringLiteral("3|Кафедра тактики|План ВО|Тактика|ТП тактика|-|1|2|1|1|2")}},
        {{{"rbMode", "Краткий по кафедрам"}},
         "SELECT xp_fill_report_126_2(NULL::integer[],NULL::integer[],NULL::integer[], 0,NULL::integer[],NULL::integer[], 1);",
         "1",
         {QStringLiteral("1|Кафедра связи|-|-|-|-|2|1|0|1|0"), QStringLiteral("2|Кафедра тактики|-|-|-|-|1|2|1|1|2")}},
        {{{"rbMode", "Полный"}},
         "SELECT xp_fill_report_126_2(NULL::integer[],NULL::integer[],NULL::integer[], 0,NULL::integer[],NULL::integer[], 0);",
         "0",
         {QStringLiteral("1|Кафедра связи|План ВО|Связь|ТП связь|1.1 Радиосвязь|1|1|0|1|-"),
          QStringLiteral("2|Кафедра связи|План СПО|Связь|ТП связь СПО|-|1|0|0|0|-"),
          QStringLiteral("3|Кафедра тактики|План ВО|Тактика|ТП тактика|1.1 Наступательный бой|1|1|1|1|-"),
          QStringLiteral("4|Кафедра тактики|План ВО|Тактика|ТП тактика|1.2 Оборонительный бой|1|1|0|0|-")}},
        // The level of a curriculum comes from its standard's program_level,
        // the one the standards' form stores: a level alone chooses its
        // curricula's plans.
        {{{"listLevels", "СПО"}},
         "SELECT xp_fill_report_126_2(ARRAY[2]::integer[],NULL::integer[],NULL::integer[], 0,NULL::integer[],NULL::integer[], 2);",
         "2",
         {QStringLiteral("1|Кафедра связи|План СПО|Связь|ТП связь СПО|-|1|0|0|0|0")}},
        {{{"cbYear", "2026/2027"}, {"ListCathedras", "Кафедра связи"}},
         "SELECT xp_fill_report_126_2(NULL::integer[],ARRAY[2]::integer[],NULL::integer[], 2,NULL::integer[],NULL::integer[], 2);",
         "2",
         {QStringLiteral("1|Кафедра связи|План ВО|Связь|ТП связь|-|1|1|0|1|0")}},
        // Every list in its order.
        {{{"listLevels", "ВО"},
          {"ListCathedras", "Кафедра связи"},
          {"ListCathedras", "Кафедра тактики"},
          {"cbYear", "2026/2027"},
          {"cbCurriculum", "План ВО"},
          {"ListCourses", "Связь"},
          {"ListPlans", "ТП связь"}},
         "SELECT xp_fill_report_126_2(ARRAY[1]::integer[],ARRAY[2,1]::integer[],ARRAY[1]::integer[], 2,ARRAY[2]::integer[],"
         "ARRAY[2]::integer[], 2);",
         "2",
         {QStringLiteral("1|Кафедра связи|План ВО|Связь|ТП связь|-|1|1|0|1|0")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        // A fresh window for every case, since ticks and choices would otherwise carry over into
        // the next one.
        m_form.reset();
        m_shower.Calls.clear();
        TxpLumeraMainForm &f = open(126);
        ASSERT_EQ(f.PageControl->currentWidget(), f.UniversalFramesPage);
        TReportFrame *frame = ReportSystem().CurrentFrame();
        ASSERT_TRUE(frame);
        for (const Step &step : c.steps) {
            const QString box = QString::fromLatin1(step.box), text = QString::fromUtf8(step.text);
            // The kind of control decides how it is operated. findChild matches both type and
            // name, so the first kind that has the name is the right one, and an unknown name ends
            // the test.
            if (auto *combo = frame->findChild<QComboBox *>(box))
                xp::testing::clickInList(combo, text);
            else if (auto *list = frame->findChild<QListWidget *>(box))
                tick(list, text);
            else if (auto *group = frame->findChild<QGroupBox *>(box))
                pick(group, text);
            else
                FAIL() << "no list " << step.box;
        }
        // Here the button has to be enabled by the page itself, even with nothing chosen; the test
        // does not force it.
        ASSERT_TRUE(f.PrintButton->isEnabled());
        // Set up after the choices, so that statements sent while the lists are being used are not
        // recorded.
        xp::testing::StatementRecorder sql;
        QTest::mouseClick(f.PrintButton, Qt::LeftButton);
        ASSERT_EQ(m_shower.Calls.size(), 1) << dialogs().join(u'\n').toStdString();
        EXPECT_EQ(m_shower.Calls[0].Name, BuiltinReportName(126));
        EXPECT_EQ(param(0, "mode"), QString::fromLatin1(c.mode));
        // Other statements of the run are left out, but every fill call is kept: building twice
        // would fail as well as building with wrong arguments.
        QStringList calls;
        for (const QString &text : sql.texts())
            if (text.contains(QStringLiteral("xp_fill_report_126_2")))
                calls << text;
        EXPECT_EQ(calls, QStringList{QString::fromUtf8(c.call)});
        QString rows;
        // concat_ws leaves out nulls, which would shift the later columns to the left; coalesce
        // puts "-" there and keeps eleven fields in every row. kit_links is cast to text first
        // because "-" is not a number.
        dm().GetStringFromSQL(rows, QStringLiteral("SELECT string_agg(concat_ws('|', rn, cathedra_name, coalesce(curriculum_name, '-'), "
                                                   "coalesce(course_name, '-'), coalesce(plan_name, '-'), "
                                                   "coalesce(lesson_name, '-'), plans, lessons, with_books, with_methods, "
                                                   "coalesce(kit_links::text, '-')), ';' ORDER BY rn) FROM tmp_report_126"));
        EXPECT_EQ(rows.split(u';'), c.rows);
    }
}

} // namespace
