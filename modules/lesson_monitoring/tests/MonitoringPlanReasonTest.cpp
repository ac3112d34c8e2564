// The reason of an inspector change as the plan row of the inspected lesson
// keeps it after the record form's save.
#include "MonitoringFixture.h"

#include "AdvGlowButton.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "xpEvaluationSheetFrameUnit.h"
#include "xpMonitoringEditFormUnit.h"

#include <memory>

namespace {

using lesson_monitoring_tests::MonitoringTest;

// The form is held by the fixture rather than by the test body, so when a failed ASSERT returns
// from the test at once, TearDown still finds the form and closes it.
class MonitoringPlanReason : public MonitoringTest
{
protected:
    void TearDown() override
    {
        if (m_form) {
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_form.reset();
        EditFormRegistry().Clear();
        MonitoringTest::TearDown();
    }
    // Record 3 with inspector Mid picked and Reason typed over the proposed one
    // (kept when Reason is empty), saved.
    void saveWithInspector(qint32 Mid, const QString &Reason)
    {
        m_form = std::make_unique<TxpMonitoringEditForm>(nullptr);
        m_form->ID = QVariant(3);
        m_form->show();
        // Answers in place of a user: it hands the id back as text and reports a choice with true.
        // Mid is captured by value because the form still holds the function after this method has
        // returned.
        m_form->InspectorPicker = [Mid](QString &Key) {
            Key = QString::number(Mid);
            return true;
        };
        m_form->cxAuditor->ButtonClick();
        // The text goes in after the pick, since it has to replace the reason which the pick
        // proposes.
        if (!Reason.isEmpty())
            m_form->cxAuditorChangeReason->setText(Reason);
        m_form->SaveButton->click();
    }
    std::unique_ptr<TxpMonitoringEditForm> m_form;
};

TEST_F(MonitoringPlanReason, ThePlanRowTakesTheReasonOfTheRecord)
{
    // The seminar's plan row; the record's own remark differs from any reason.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "UPDATE journal_monitoring SET checktext = 'Замечания проверяющего' WHERE jmid = 3; "
                                 "INSERT INTO f_stdyctrlgraph (f_stdyctrlgraph, sheid, \"date\", f_people_tchr, f_people_ctrl) "
                                 "SELECT 811, jm.f_sheid, jm.checkdate, 2, 1 FROM journal_monitoring jm WHERE jm.jmid = 3"))
                    .isEmpty());
    // The names come from the same database as the form's data. Person 1 is the inspector each
    // case starts from, person 3 the one it picks.
    const QString proposed = QStringLiteral("Замена \"%1\" на \"%2\"")
                                 .arg(scalar(QStringLiteral("SELECT xp_f_get_mid_fio(1, 0)")),
                                      scalar(QStringLiteral("SELECT xp_f_get_mid_fio(3, 0)")));
    const struct
    {
        const char *Name;
        QString Typed;
        QString Stored;
    } cases[] = {
        {"the proposed reason", QString(), proposed},
        {"a reason typed by the user", QStringLiteral("Болезнь проверяющего"), QStringLiteral("Болезнь проверяющего")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Both rows go back to inspector 1 without a reason, so the second case makes a real
        // change from 1 to 3 and can't pass on values left by the first.
        ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE journal_monitoring SET execmid = 1, execmid_change_reason = NULL "
                                                "WHERE jmid = 3; UPDATE f_stdyctrlgraph SET f_people_ctrl = 1, "
                                                "change_reason = NULL WHERE f_stdyctrlgraph = 811"))
                        .isEmpty());
        saveWithInspector(3, c.Typed);
        EXPECT_TRUE(m_form->Accepted);
        // concat_ws skips nulls, so a reason that was not stored gives "3" without the bar and
        // fails the comparison.
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', execmid, execmid_change_reason) FROM journal_monitoring "
                                        "WHERE jmid = 3")),
                  QStringLiteral("3|") + c.Stored);
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', f_people_ctrl, change_reason) FROM f_stdyctrlgraph "
                                        "WHERE f_stdyctrlgraph = 811")),
                  QStringLiteral("3|") + c.Stored);
        // Closed within the loop, because make_unique would otherwise build the next form while
        // this one still exists.
        m_form->CloseWithoutQuestion = true;
        m_form->close();
        m_form.reset();
    }
}

} // namespace
