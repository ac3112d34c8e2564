// The self-examination reports of a school year: the list and the reports
// "Сформировать" creates for the graduating groups' specialties.
#include "MonitoringFixture.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "ModalDriver.h"
#include "MemTable.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpSelfExaminationLookFormUnit.h"

namespace {

using xp::testing::ModalDriver;

class SelfExamination : public lesson_monitoring_tests::MonitoringFormTest<TxpSelfExaminationLookForm>
{
protected:
    TxpSelfExaminationLookForm &open()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpSelfExaminationLookForm");
        request.Caption = QStringLiteral("Отчеты о самообследовании/диагностической работе");
        request.TableName = QStringLiteral("self_examination");
        request.KeyField = QStringLiteral("id");
        request.AutoRefresh = true;
        auto *f = qobject_cast<TxpSelfExaminationLookForm *>(m_shell.CreateForm(request));
        EXPECT_NE(f, nullptr);
        m_form.reset(f);
        ModalDriver busy;
        busy.passBusyWindows();
        f->show();
        m_registry.FindForm(request.Name)->Refresh(f);
        return *f;
    }
    QString year() { return scalar(QStringLiteral("SELECT xp_fget_cur_school_year(current_date)")); }
    // The groups of the learners' rows of the year's report of specialty 1.
    QString reportGroups()
    {
        return scalar(QStringLiteral("SELECT string_agg(DISTINCT dw.gid::text, ',') FROM diagnostic_work dw JOIN "
                                     "self_examination se ON se.id = dw.se_id WHERE se.mpid = 1 AND se.syid = %1")
                          .arg(year()));
    }
    // Specialty 1 reports at the bachelor's level of the classifier.
    void makeSpecialtyReport(const QString &MasteringYears, const QString &MasteringMonths)
    {
        ASSERT_TRUE(db().errorOf(QStringLiteral(
                        "DELETE FROM diagnostic_work WHERE se_id IN (SELECT id FROM self_examination WHERE mpid = 1); "
                        "DELETE FROM self_examination WHERE mpid = 1; "
                        "UPDATE preparation_structure SET okin = 1676, education_level = 1 WHERE ps_id = (SELECT "
                        "program_level FROM edu_direction WHERE edu_direct_id = (SELECT edu_direct_id FROM "
                        "militaryprofession WHERE mpid = 1)); "
                        "UPDATE edu_direction SET p_mastering_y = %1, p_mastering_m = %2 WHERE edu_direct_id = (SELECT "
                        "edu_direct_id FROM militaryprofession WHERE mpid = 1)")
                                     .arg(MasteringYears, MasteringMonths))
                        .isEmpty());
    }
};

TEST_F(SelfExamination, TheListShowsTheCurrentYearsReports)
{
    TxpSelfExaminationLookForm &f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Отчеты о самообследовании/диагностической работе"));
    EXPECT_EQ(f.GetAccessSection(), QStringLiteral("Отчеты о самообследовании/диагностической работе"));
    EXPECT_EQ(GetSelectedKey(f.cbYear, 0), year().toLongLong());
    EXPECT_FALSE(f.AddButton->isVisible());
    EXPECT_EQ(f.AddButton1->text(), QStringLiteral("Сформировать"));
    const xp::MemTable *t = f.DataSource()->MemTable();
    ASSERT_EQ(t->recordCount(), 1);
    QStringList captions;
    for (int i = 1; i < t->fieldCount(); ++i)
        captions << t->column(i).Caption();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Военная специальность"), QStringLiteral("Специализация"),
                                     QStringLiteral("Учебный год"), QStringLiteral("Соответствует")}));
    EXPECT_EQ(t->text(0, 4), QStringLiteral("Нет"));
    // Another year: only with "Обновить".
    f.cbYear->setCurrentIndex(f.cbYear->currentIndex() == 0 ? 1 : 0);
    EXPECT_EQ(t->recordCount(), 1);
    f.RefreshButton->click();
    EXPECT_EQ(f.DataSource()->MemTable()->recordCount(), 0);
}

TEST_F(SelfExamination, TheFinalStudyYearDecidesWhichGroupsReport)
{
    const QString groupsOfYear = QStringLiteral(
        "SELECT string_agg(DISTINCT gu.gid::text, ',') FROM groupuser gu JOIN groupname g ON g.gid = gu.gid JOIN "
        "group_history gh ON gh.gid = g.gid AND gh.school_year = xp_fget_cur_school_year(current_date) WHERE "
        "g.f_militaryprofession = 1 AND g.cid = -1 AND (%1)");
    // years, months of the direction: the study years that report
    const struct
    {
        const char *Years, *Months, *StudyYears;
    } cases[] = {{"1", "6", "gh.year = 2"}, {"1", "0", "gh.year = 1"}, {"1", "NULL", "gh.year = 1"}, {"NULL", "NULL", "true"}};
    TxpSelfExaminationLookForm &f = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Years);
        SCOPED_TRACE(c.Months);
        makeSpecialtyReport(QString::fromLatin1(c.Years), QString::fromLatin1(c.Months));
        const QString expected = scalar(groupsOfYear.arg(QString::fromLatin1(c.StudyYears)));
        ASSERT_FALSE(expected.isEmpty());
        f.AddButton1->click();
        EXPECT_EQ(reportGroups(), expected);
    }
    // Pressed again: nothing more to make.
    f.AddButton1->click();
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")), QStringList{QStringLiteral("Нет данных для формирования")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM self_examination WHERE mpid = 1")), QStringLiteral("1"));
    // A foreign specialty never reports.
    makeSpecialtyReport(QStringLiteral("NULL"), QStringLiteral("NULL"));
    db().errorOf(QStringLiteral("UPDATE militaryprofession SET foreign_mp = 1 WHERE mpid = 1"));
    f.AddButton1->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM self_examination WHERE mpid = 1")), QStringLiteral("0"));
}

} // namespace
