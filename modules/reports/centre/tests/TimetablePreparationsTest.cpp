// The timetable reports' preparations where the report list cannot take
// them: report 126 (its page is a frame, which prepares the print itself)
// and the load charts with none of their period radio buttons checked.
#include "ModuleTest.h"

#include "Clock.h"
#include "ReportRun.h"
#include "StatementRecorder.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <memory>

namespace {

// Runs single timetable preparations on a window that is never shown and checks the exact
// statements they send and the variables they leave. The tests set the controls directly, which
// allows states the report pages do not offer. prepare() looks up the registered preparation,
// records its statements and returns them, while the variables stay in the fixture to be examined
// afterwards. They also stay between calls within one test.
class TimetablePreparations : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
        m_form = std::make_unique<TxpLumeraMainForm>();
    }
    void TearDown() override
    {
        m_form.reset();
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    QComboBox *combo(const char *Name) const { return m_form->ParamControlAs<QComboBox>(QString::fromLatin1(Name)); }
    void uncheckAll(std::initializer_list<const char *> Names)
    {
        for (const char *name : Names) {
            auto *b = m_form->ParamControlAs<QRadioButton>(QString::fromLatin1(name));
            ASSERT_NE(b, nullptr) << name;
            // Qt does not let the checked button of an exclusive group be unchecked, so
            // setChecked(false) alone would leave one period chosen.
            b->setAutoExclusive(false);
            b->setChecked(false);
        }
    }
    // Runs the report's preparation; the statements it sent.
    QStringList prepare(int Report)
    {
        TReportRun run{m_variables, m_parameters, {}};
        const TReportPreparation *prepare = ReportPreparations().Find(Report);
        EXPECT_NE(prepare, nullptr);
        if (!prepare)
            return {};
        // Created just before the call, so the list holds only what the preparation itself sends.
        xp::testing::StatementRecorder recorder;
        EXPECT_TRUE((*prepare)(*m_form, run));
        return recorder.texts();
    }
    std::unique_ptr<TxpLumeraMainForm> m_form;
    TxpMemParamManager m_variables, m_parameters;
};

TEST_F(TimetablePreparations, MaterialsLoadSendsEveryPlanOfTheListForTheAllItem)
{
    const struct
    {
        int Index;
        const char *Statement;
    } cases[] = {
        {0, "SELECT xp_fill_report_126(array[0,0,54831,54832]::int[], 0);"},
        {2, "SELECT xp_fill_report_126(array[54832]::int[], 0);"},
    };
    for (const auto &c : cases) {
        QComboBox *plans = combo("edtTemaPlan");
        // The list is filled anew for each case, so its items are not added a second time.
        plans->clear();
        plans->addItem(QStringLiteral("Все"), 0);
        plans->addItem(QStringLiteral("Тематический план ТЭС"), 54831);
        plans->addItem(QStringLiteral("Тематический план ТЭС (сборы)"), 54832);
        plans->setCurrentIndex(c.Index);
        EXPECT_EQ(prepare(126), QStringList{QString::fromUtf8(c.Statement)}) << c.Index;
    }
}

TEST_F(TimetablePreparations, TeacherChartWithoutAPeriodSendsNothing)
{
    uncheckAll({"rbSemester", "rbMonth", "rbWeek"});
    // The preparation still succeeds, as prepare() expects true; it merely sends nothing. The
    // school year is set and the teacher is not, so it ends between the two.
    EXPECT_EQ(prepare(45), QStringList());
    EXPECT_GE(m_variables.IndexOf(QStringLiteral("УчГод")), 0);
    EXPECT_LT(m_variables.IndexOf(QStringLiteral("Преподаватель")), 0);
}

TEST_F(TimetablePreparations, RoomChartWithoutAPeriodMakesOnlyItsTables)
{
    const QString division = QStringLiteral(" SELECT name FROM vw_divisions WHERE id = 0");
    // Both passes write to the same variables, so the second also shows that "unused" goes from 0
    // to 1 and is not left at its first value.
    for (const bool unused : {false, true}) {
        uncheckAll({"rbSchoolYear", "rbSemester", "rbMonth", "rbWeek"});
        m_form->cbCommon_01->setChecked(unused);
        const QStringList sent = prepare(46);
        // ASSERT, because the elements 0 and 1 are read next.
        ASSERT_EQ(sent.size(), 2) << unused;
        EXPECT_EQ(sent[0], division);
        // The check box decides which script is sent: ticked, it begins by dropping tmp_periods
        // and does not mention tmp_free_rooms; unticked, it is the other way round.
        EXPECT_EQ(sent[1].startsWith(QStringLiteral("drop table if exists tmp_periods; ")), unused);
        EXPECT_EQ(sent[1].contains(QStringLiteral("tmp_free_rooms")), !unused);
        EXPECT_LT(m_variables.IndexOf(QStringLiteral("time_mode")), 0);
        EXPECT_LT(m_variables.IndexOf(QStringLiteral("Семестр")), 0);
        EXPECT_EQ(m_variables.GetParam(QStringLiteral("unused")).toInt(), unused ? 1 : 0);
    }
}

} // namespace
