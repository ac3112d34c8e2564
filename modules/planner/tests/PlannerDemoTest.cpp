// The planner wizard as a newcomer meets it on the demo institution of the
// run command (db/demo): its defaults, then every step up to a saved plan.

#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpqdmSchedulingFormUnit_v_2_0.h"

#include <QApplication>
#include <QPushButton>

#include <memory>

namespace {

class PlannerDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
    }
    QStringList dialogs() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out << c.operation + QStringLiteral(": ") + c.texts.join(u'|');
        return out;
    }
};

TEST_F(PlannerDemo, ANewcomersRunOfTheWizardReachesASavedPlan)
{
    auto f = std::make_unique<TxpqdmSchedulingForm_v_2_0>();
    f->show();
    QApplication::processEvents();
    // The current main year with its autumn term, not the graduating course's sub-year nor the
    // next intake's year.
    EXPECT_EQ(GetSelectedKey(f->school_year_cxComboBox, -1),
              scalar(QStringLiteral("SELECT xp_key FROM school_year WHERE main IS NULL AND begdate <= current_date ORDER BY "
                     "begdate DESC LIMIT 1")).toInt());
    ASSERT_GT(f->terms_cxComboBox->count(), 0);
    EXPECT_EQ(f->TermId, 5);
    f->ThreadsCount = 2;
    // The clash reports answered as the user who goes on.
    f->ClashReport = [](const TxpSchedulePlannerInitial &, const std::vector<TxpSchedulePlannerFinding> &, bool,
                        TxpSchedulePlannerClashReportForm::TMode) { return true; };
    for (QPushButton *step : {f->e01_CheckGraph_Button, f->e02_CheckKTP_Button, f->e03_SetLessons_Button,
                              f->e04_GetSchedule_Button}) {
        SCOPED_TRACE(step->objectName().toStdString());
        ASSERT_TRUE(step->isEnabled()) << dialogs().join(u'\n').toStdString();
        step->click();
        QApplication::processEvents();
    }
    EXPECT_TRUE(dialogs().contains(QStringLiteral("ShowInformation: Вариант расписания составлен.")))
        << dialogs().join(u'\n').toStdString();
    EXPECT_TRUE(f->e05_CheckSchedule_Button->isEnabled());
    // Theory lessons among the saved rows.
    const QString master = scalar(QStringLiteral("SELECT max(f_qdm_schedule_variants_master) FROM qdm_schedule_variants_master "
                                                 "WHERE f_terms = 5"));
    ASSERT_FALSE(master.isEmpty());
    EXPECT_GT(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule s JOIN qdm_schedule_variants v ON v.sh_var_id = "
                                    "s.sh_var_id JOIN eventtools e ON e.typeid = s.pair_type_id JOIN processes p ON "
                                    "p.pid = e.processtypeid WHERE v.f_qdm_schedule_variants_master = %1 AND p.name = "
                                    "'Теоретическое обучение'")
                             .arg(master))
                  .toInt(),
              0);
}

} // namespace
