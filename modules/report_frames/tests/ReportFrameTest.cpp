// The frame registry and the base frame in the report centre's calling
// order, driven here with frame classes of the tests' own beside the real one.
#include "ModuleTest.h"

#include "Clock.h"
#include "Exceptions.h"
#include "ModalDriver.h"
#include "TestLog.h"
#include "TUniversalFilters.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "rptFrameUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// What the test frames saw and answer; reset by every case.
struct Probe
{
    // Counts the set-ups, which tells a frame that was kept from one built anew.
    int inits = 0;
    int showState = 0;
    bool readyAfterInit = false;
    int readyChanged = 0;
    // Run inside the transaction of BuildReport.
    std::function<void(TxpMemParamManager &)> build;
    // The progress window while BuildData ran: title, text, max, position, shown.
    QStringList indicatorSeen;
};
// The static is made on first use and handed out by reference, so assigning a new Probe to it
// resets the state that all test frames share.
Probe &probe()
{
    static Probe p;
    return p;
}

// A real TReportFrame whose overrides record their calls in the probe and take their answers from
// it. The cases can thus steer a frame that the registry creates for itself, by setting the probe
// before the frame is shown.
class TestFrame : public TReportFrame
{
public:
    TestFrame(QWidget *Owner, int Number, int Row, const QString &Caption) : TReportFrame(Owner, Number, Row, Caption)
    {
        // Made in the constructor, so it comes before any control that a case adds later; the
        // order of the collected values depends on that.
        Combo = new TcxComboBox(this);
    }
    void Init(int Number) override
    {
        TReportFrame::Init(Number);
        ++probe().inits;
        Combo->addItems({QStringLiteral("первый"), QStringLiteral("второй")});
        if (probe().readyAfterInit)
            SetReady(true);
    }
    int GetShowState() override { return probe().showState; }
    void ReadyChanged() override { ++probe().readyChanged; }
    void BuildData(int Number, TxpMemParamManager &Variables) override
    {
        TReportFrame::BuildData(Number, Variables);
        // The window is read here, while it is open, because BuildReport has hidden it again by
        // the time it returns.
        if (Indicator)
            probe().indicatorSeen = {Indicator->windowTitle(), Indicator->Title(), QString::number(Indicator->GetMax()),
                                     QString::number(Indicator->GetPosition()),
                                     QString::fromLatin1(Indicator->isVisible() ? "shown" : "hidden")};
        // Calling an empty std::function throws, so a case without a build step must pass by here.
        if (probe().build)
            probe().build(Variables);
    }
    TcxComboBox *Combo;
};

// The refusal is a static member, so it can be asked of the class before any frame exists.
class RefusingFrame : public TestFrame
{
public:
    using TestFrame::TestFrame;
    static bool AcceptsReport(int) { return false; }
};

const QString kTestCaption = QStringLiteral("Проверочный отчёт рамки");
const QString kRefusingCaption = QStringLiteral("Отказывающийся отчёт");
const QString kPracticeCaption = QStringLiteral("Проверочная практика");
const QString kNoClassCaption = QStringLiteral("Отчёт без рамки");

void registerTestFrames()
{
    // The registry appends without looking for duplicates and outlives a single case, so
    // registering in every SetUp would pile up entries.
    static bool done = false;
    if (done)
        return;
    done = true;
    TReportSystem::RegisterReport(kTestCaption, 900, TReportFrameClass::of<TestFrame>());
    TReportSystem::RegisterReport(kRefusingCaption, 901, TReportFrameClass::of<RefusingFrame>());
    TReportSystem::RegisterReport(kPracticeCaption, 7362, TReportFrameClass::of<TestFrame>());
    // An entry with an empty frame class can be selected, but there is nothing to create for it.
    TReportSystem::RegisterReport(kNoClassCaption, 902, TReportFrameClass());
}

class ReportFrames : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerTestFrames();
        // The registry is shared by the whole program, so a frame still held there is freed before
        // the probe is reset and the new page made.
        ReportSystem().FreeFrame();
        probe() = Probe();
        page = std::make_unique<QWidget>();
        page->resize(600, 400);
        // Qt reports a child as visible only when its parents are visible too, so without this the
        // visibility checks on the frame would fail.
        page->show();
    }
    void TearDown() override
    {
        // The frame holds pointers to the indicator and the button of this fixture, so it has to
        // go before they are destroyed.
        ReportSystem().FreeFrame();
        page.reset();
        // Undone here and not in the case that sets the clock, because a failed ASSERT leaves the
        // case early while TearDown still runs.
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // Goes the way of the report centre: select by caption, then show for a row. Returns the state
    // that ShowFrame gives. EXPECT is used because ASSERT cannot stand in a function that returns
    // a value.
    int show(const QString &Caption, int Row)
    {
        EXPECT_TRUE(ReportSystem().SelectReport(Caption));
        return ReportSystem().ShowFrame(Row, page.get(), &indicator, &printButton);
    }
    // Null when there is no frame or when it is not a TestFrame, so the cases check it before use.
    TestFrame *frame() { return dynamic_cast<TestFrame *>(ReportSystem().CurrentFrame()); }

    std::unique_ptr<QWidget> page;
    TxpFindIndicatorForm indicator;
    QPushButton printButton;
};

TEST_F(ReportFrames, RegistrationsAppendAndSelectIgnoringCase)
{
    TReportSystem &rs = ReportSystem();
    // Counted relative to the present size, since the registry already holds other entries.
    const size_t before = rs.Configs().size();
    TReportSystem::RegisterReport(kTestCaption, 900, TReportFrameClass::of<TestFrame>());
    ASSERT_EQ(rs.Configs().size(), before + 1);
    EXPECT_EQ(rs.Configs().back()->Caption, kTestCaption);
    EXPECT_EQ(rs.Configs().back()->Number, 900);

    // The caption is Cyrillic, so ignoring case has to work beyond ASCII.
    ASSERT_TRUE(rs.SelectReport(kTestCaption.toUpper()));
    EXPECT_EQ(rs.State(), 1);
    const TReportConfig *selected = rs.SelectedConfig();
    ASSERT_NE(selected, nullptr);
    // The first of the duplicates.
    EXPECT_NE(selected, rs.Configs().back().get());
    EXPECT_EQ(selected->Caption, kTestCaption);

    EXPECT_FALSE(rs.SelectReport(QStringLiteral("Нет такого отчёта")));
    EXPECT_EQ(rs.State(), -1);
    // A failed selection sets the state to -1 but keeps the earlier configuration, so
    // SelectedConfig() alone does not tell whether the last call succeeded.
    EXPECT_EQ(rs.SelectedConfig(), selected);
}

TEST_F(ReportFrames, ShowFrameKeepsOrRenewsTheFrame)
{
    // The same row twice: the same frame, set up once, the choice kept.
    EXPECT_EQ(show(kTestCaption, 900), 1);
    // A QPointer turns null when its object is deleted. A plain pointer could not show this, as a
    // new frame may get the same address.
    QPointer<TReportFrame> first = frame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentWidget(), page.get());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->ReportCaption, kTestCaption);
    EXPECT_EQ(first->RowNumber, 900);
    EXPECT_EQ(first->ActionControl, &printButton);
    EXPECT_EQ(first->Indicator, &indicator);
    EXPECT_FALSE(first->Ready);
    // Moved off the first item, so that a frame set up again would show by losing the choice.
    frame()->Combo->setCurrentIndex(1);
    EXPECT_EQ(show(kTestCaption, 900), 1);
    EXPECT_EQ(frame(), first.data());
    EXPECT_EQ(probe().inits, 1);
    EXPECT_EQ(frame()->Combo->currentIndex(), 1);

    // Another row: the old frame deleted, a new one set up.
    EXPECT_EQ(show(kPracticeCaption, 7362), 1);
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(frame());
    EXPECT_EQ(probe().inits, 2);

    // Registered as 7362, shown for row 158: new at every call.
    probe().inits = 0;
    // Here the row (158) differs from the registered number (7362), and two calls give two
    // set-ups, where row 900 shown twice gave one.
    show(kPracticeCaption, 158);
    QPointer<TReportFrame> practice = frame();
    EXPECT_EQ(practice->ReportNumber, 7362);
    EXPECT_EQ(practice->RowNumber, 158);
    show(kPracticeCaption, 158);
    EXPECT_TRUE(practice.isNull());
    ASSERT_TRUE(frame());
    EXPECT_EQ(probe().inits, 2);
}

TEST_F(ReportFrames, ARefusingClassGetsAFrameThatIsNotSetUp)
{
    TReportSystem &rs = ReportSystem();
    ASSERT_TRUE(rs.SelectReport(kRefusingCaption));
    // The refusal shows right after the selection, before any frame is asked for.
    EXPECT_EQ(rs.State(), 0);
    EXPECT_EQ(rs.ShowFrame(901, page.get(), &indicator, &printButton), 0);
    // A frame object exists all the same, but Init has not run, it is hidden and it has no button.
    // Callers have to go by the returned 0 and not by CurrentFrame() being set.
    ASSERT_TRUE(frame());
    EXPECT_EQ(probe().inits, 0);
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_EQ(frame()->ActionControl, nullptr);
}

TEST_F(ReportFrames, WithoutAUsableSelectionNothingIsCreated)
{
    TReportSystem &rs = ReportSystem();
    ASSERT_TRUE(rs.SelectReport(kNoClassCaption));
    // The selection itself succeeds; the 0 comes from the entry having no class.
    EXPECT_EQ(rs.ShowFrame(902, page.get(), &indicator, &printButton), 0);
    EXPECT_EQ(rs.CurrentFrame(), nullptr);
    EXPECT_TRUE(page->findChildren<TReportFrame *>().isEmpty());
}

TEST_F(ReportFrames, TheShowStateGivesTheState)
{
    struct Case
    {
        int showState;
        bool ready;
        int expected;
    };
    // A show state of 0 gives state 1 whether the frame is ready or not, 5 gives 2 and -1 gives 3.
    // The last two differ in readiness as well, but the first pair shows that readiness does not
    // decide.
    for (const Case &c : {Case{0, false, 1}, Case{0, true, 1}, Case{5, false, 2}, Case{-1, true, 3}}) {
        // Without this the frame would be kept for the same row and Init would not read the new
        // answers.
        ReportSystem().FreeFrame();
        probe().showState = c.showState;
        probe().readyAfterInit = c.ready;
        EXPECT_EQ(show(kTestCaption, 900), c.expected) << c.showState << c.ready;
        EXPECT_EQ(ReportSystem().State(), c.expected);
        EXPECT_EQ(frame()->Ready, c.ready);
    }
}

TEST_F(ReportFrames, AFrameFreedByItsPageLeavesFreeFrameNothingToDo)
{
    show(kTestCaption, 900);
    ASSERT_TRUE(frame());
    // Deleting the page deletes the frame as its child. The registry must notice this, or
    // FreeFrame would delete the frame a second time.
    page.reset();
    EXPECT_EQ(ReportSystem().CurrentFrame(), nullptr);
    ReportSystem().FreeFrame();
    EXPECT_EQ(ReportSystem().CurrentFrame(), nullptr);
}

TEST_F(ReportFrames, SetReadyFollowsWithTheButtonAndTellsOfNoData)
{
    show(kTestCaption, 900);
    TestFrame *f = frame();
    ASSERT_TRUE(f);
    xp::testing::ModalDriver boxes;
    f->SetReady(true);
    EXPECT_TRUE(f->Ready);
    EXPECT_TRUE(printButton.isEnabled());
    // The hook runs on every SetReady here, on the way to ready and on the way back.
    EXPECT_EQ(probe().readyChanged, 1);
    f->SetReady(false);
    EXPECT_FALSE(f->Ready);
    EXPECT_FALSE(printButton.isEnabled());
    EXPECT_EQ(probe().readyChanged, 2);
    // As long as DataCount is left as the frame sets it, neither change brings up a message.
    EXPECT_TRUE(boxes.seen().isEmpty());

    // A count of 0 is what makes the next SetReady(true) report that there is no data.
    f->DataCount = 0;
    // The answer is arranged beforehand, since a modal box holds up the code that opens it until
    // it is closed.
    boxes.closeWindow();
    f->SetReady(true);
    EXPECT_EQ(probe().readyChanged, 3);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Для указанных параметров отчета данные отсутствуют."));
}

// The isolation level a transaction block reports; outside one the default.
QString isolationOf(TxpDataModule &Dm)
{
    // The setting belongs to the session that asks, so the query must run on the data module's own
    // connection.
    QString text;
    Dm.GetStringFromSQL(text, QStringLiteral("SELECT current_setting('transaction_isolation')"));
    return text;
}

TEST_F(ReportFrames, BuildReportFillsTheDataInOneTransaction)
{
    // An ordinary table and not a temporary one, because the rows have to be counted from another
    // session.
    db().errorOf(QStringLiteral("CREATE TABLE IF NOT EXISTS t_frame_build (n int)"));
    xpApp().GOUName = QStringLiteral("Военный институт");
    xpApp().DepName = QStringLiteral("Учебный отдел");
    show(kTestCaption, 900);
    TestFrame *f = frame();
    ASSERT_TRUE(f);
    QStringList inside;
    // The step captures locals by reference, so it may run only while this case does; the next
    // SetUp clears it with the probe.
    probe().build = [&](TxpMemParamManager &V) {
        inside << isolationOf(dm());
        // The pushes follow the order of the expected list below: isolation, the two names and
        // logos, then the count seen from outside.
        inside << V.GetParam(QStringLiteral("GOU_Name")).toString() << V.GetParam(QStringLiteral("GOU_Logo")).toString()
               << V.GetParam(QStringLiteral("Dep_Name")).toString() << V.GetParam(QStringLiteral("Dep_Logo")).toString();
        EXPECT_GE(V.IndexOf(QStringLiteral("UserName")), 0);
        dm().ExecuteSQL(QStringLiteral("INSERT INTO t_frame_build VALUES (1);"));
        // Not visible to another session before the commit.
        inside << scalar(QStringLiteral("SELECT count(*) FROM t_frame_build"));
    };
    // The first run sees 0 rows from outside while it builds and leaves 1; the second sees 1 and
    // leaves 2. The second run also shows that the first one closed its transaction.
    for (int run = 1; run <= 2; ++run) {
        inside.clear();
        TxpMemParamManager v;
        f->BuildReport(900, v, &indicator);
        EXPECT_EQ(inside, (QStringList{QStringLiteral("read uncommitted"), QStringLiteral("Военный институт"),
                                       QStringLiteral("GOU_Logo"), QStringLiteral("Учебный отдел"),
                                       QStringLiteral("Dep_Logo"), QString::number(run - 1)}));
        // The window has a maximum of 4 and already stands at 1 when BuildData runs.
        EXPECT_EQ(probe().indicatorSeen, (QStringList{QStringLiteral("Загрузка..."), QStringLiteral("Идет загрузка данных"),
                                                      QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("shown")}));
        EXPECT_FALSE(indicator.isVisible());
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_frame_build")), QString::number(run));
        // Back at the default, so the lower isolation level ended with the transaction and did not
        // stick to the session.
        EXPECT_EQ(isolationOf(dm()), QStringLiteral("read committed"));
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(ReportFrames, ARaisingBuildIsRolledBackLoggedAndThePrintGoesOn)
{
    db().errorOf(QStringLiteral("CREATE TABLE IF NOT EXISTS t_frame_fail (n int)"));
    xp::testing::useTestLogFolder();
    show(kTestCaption, 900);
    TestFrame *f = frame();
    ASSERT_TRUE(f);
    // The insert comes before the throw, so there is a row that the rollback has to take away.
    probe().build = [&](TxpMemParamManager &) {
        dm().ExecuteSQL(QStringLiteral("INSERT INTO t_frame_fail VALUES (1);"));
        throw std::runtime_error("построение не удалось");
    };
    // The log may hold the same text from before, so the difference is checked and not the total.
    const int before = xp::testing::logOccurrences(QStringLiteral("reports"), QStringLiteral("построение не удалось"));
    TxpMemParamManager v;
    // BuildReport keeps the exception to itself: the caller learns of the failure neither by a
    // throw nor by a dialog, and the log is where it shows.
    EXPECT_NO_THROW(f->BuildReport(900, v, &indicator));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_frame_fail")), QStringLiteral("0"));
    // If the failed transaction were still open, this would give the level of the block.
    EXPECT_EQ(isolationOf(dm()), QStringLiteral("read committed"));
    // The session is outside a transaction: its insert is seen at once.
    dm().ExecuteSQL(QStringLiteral("INSERT INTO t_frame_fail VALUES (2);"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t_frame_fail")), QStringLiteral("1"));
    EXPECT_FALSE(indicator.isVisible());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("reports"), QStringLiteral("построение не удалось")), before + 1);
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("reports"), QStringLiteral("!!!ERROR!!!")) > 0, true);
}

QDate fixedToday()
{
    return QDate(2026, 11, 11);
}

TEST_F(ReportFrames, FillSchoolYearsSelectsTheCurrentOrTheLast)
{
    // The keys do not follow the names (2026/2027 has key 3, 2024/2025 has key 1), so sorting by
    // key would show. 2027/2028 begins after the fixed day, which makes the last year differ from
    // the current one.
    const QString error = db().errorOf(QStringLiteral(
        "DELETE FROM school_year; INSERT INTO school_year (xp_key, name, begdate, enddate, main) VALUES "
        "(3, '2026/2027', '2026-09-01', '2027-08-31', NULL), (1, '2024/2025', '2024-09-01', '2025-08-31', NULL), "
        "(2, '2025/2026', '2025-09-01', '2026-08-31', NULL), (4, '2027/2028', '2027-09-01', '2028-08-31', NULL);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Set before the box is filled, as the current year depends on the day the clock gives.
    xp::setClock([] { return QDateTime(fixedToday(), QTime(10, 0)); });
    show(kTestCaption, 900);
    TestFrame *f = frame();
    ASSERT_TRUE(f);
    // A local with the frame as its parent: it is destroyed at the end of the case, before
    // TearDown frees the frame, so it is not deleted twice.
    TcxComboBox combo(f);
    int changes = 0;
    combo.Properties()->setOnChange([&](QObject *) { ++changes; });

    f->FillSchoolYears(&combo, false);
    EXPECT_EQ(xp::TComboStrings(&combo).toStringList(),
              (QStringList{QStringLiteral("2024/2025"), QStringLiteral("2025/2026"), QStringLiteral("2026/2027"),
                           QStringLiteral("2027/2028")}));
    // Without the wish for the current year the last one is taken, index 3 of four.
    EXPECT_EQ(combo.currentIndex(), 3);
    // Filling and selecting together raise one change event, not one per added item.
    EXPECT_EQ(changes, 1);

    QString current;
    // The expected key is asked from the database with the same day that the clock gives; the date
    // here must be kept equal to fixedToday().
    dm().GetStringFromSQL(current, QStringLiteral("select xp_fget_cur_school_year('2026-11-11')"));
    f->FillSchoolYears(&combo, true);
    EXPECT_EQ(GetSelectedKeyStr(&combo), current);
    EXPECT_EQ(changes, 2);

    // With the lock no change event.
    f->SetComboIndex(&combo, 0, true);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(changes, 2);
    f->SetComboIndex(&combo, 1, false);
    EXPECT_EQ(changes, 3);

    // errorOf gives an empty text when the statement succeeds.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM school_year;")).isEmpty());
    TcxComboBox empty(f);
    f->FillSchoolYears(&empty, false);
    EXPECT_EQ(empty.count(), 0);
    // With no years there is nothing to select, and the index stays at -1.
    EXPECT_EQ(empty.currentIndex(), -1);
}

TEST_F(ReportFrames, CollectControlValuesInComponentOrder)
{
    show(kTestCaption, 900);
    TestFrame *f = frame();
    ASSERT_TRUE(f);
    f->Combo->setCurrentIndex(1);
    // The layout is a child object of the frame too, but it adds no value.
    auto *layout = new QVBoxLayout;
    f->setLayout(layout);
    auto *tick = new QCheckBox(f);
    // A checked box is collected as "-1" and an unchecked one as "0".
    tick->setChecked(true);
    auto *untick = new QCheckBox(f);
    auto *radio = new QRadioButton(f);
    auto *group = new QGroupBox(f);
    auto *buttons = new QButtonGroup(group);
    for (int i = 0; i < 3; ++i)
        buttons->addButton(new QRadioButton(group));
    // The three grouped buttons give a single value, the position of the checked one, here 2.
    buttons->buttons()[2]->setChecked(true);
    auto *list = new QListWidget(f);
    list->addItems({QStringLiteral("а"), QStringLiteral("б")});
    list->setCurrentRow(1);
    auto *skipped = new QCheckBox(f);
    // A Tag of -1 keeps a control out of the collected values.
    skipped->setProperty("Tag", -1);
    // A push button has no value to collect and leaves no gap in the list.
    auto *other = new QPushButton(f);
    (void)other;
    (void)untick;
    (void)radio;

    QStringList values;
    f->CollectControlValues(values);
    // In order of creation: the text of Combo, "-1" and "0" for the two check boxes, "0" for the
    // lone radio button, "2" for the group and "1" for the current row of the list.
    EXPECT_EQ(values, (QStringList{QStringLiteral("второй"), QStringLiteral("-1"), QStringLiteral("0"),
                                   QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1")}));
}

// The filters tell a check combo box from a combo box of the frames by its
// class: the one gets check items, the other its first item chosen.
TEST_F(ReportFrames, FiltersFillCheckComboBoxesAndComboBoxesEachTheirWay)
{
    // Ids and numbers run opposite ways: 961 is course 2 and 962 is course 1. The lists must
    // therefore go by number, and the keys 1 and 2 below are numbers, not ids.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO educationyears (eyid, number, name) VALUES (961, 2, '2 курс'), "
                                            "(962, 1, '1 курс')"))
                    .isEmpty());
    TcxCheckComboBox checks;
    // With these flags "Все" is put in front under key 0; with the flags swapped, as for the combo
    // box below, "Нет" is put at the end instead.
    ASSERT_TRUE(UniversalFilters()->FillCourses(&checks, true, false));
    ASSERT_EQ(checks.Count(), 3);
    EXPECT_EQ(checks.Items(), (QStringList{QStringLiteral("Все"), QStringLiteral("1 курс"), QStringLiteral("2 курс")}));
    EXPECT_EQ((QList<qint64>{checks.GetItemKey(0), checks.GetItemKey(1), checks.GetItemKey(2)}),
              (QList<qint64>{0, 1, 2}));
    for (int i = 0; i < checks.Count(); ++i)
        EXPECT_FALSE(checks.Checked(i)) << i;

    TcxComboBox combo;
    ASSERT_TRUE(UniversalFilters()->FillCourses(&combo, false, true));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("1 курс"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("Нет"));
    // Takes the two rows out again, so that they do not turn up in the course lists of other
    // cases.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM educationyears WHERE eyid IN (961, 962)")).isEmpty());
}

} // namespace
