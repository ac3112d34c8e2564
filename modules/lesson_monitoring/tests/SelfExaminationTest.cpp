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
#include "ModuleSql.h"
#include "PgTestDatabase.h"

#include <QTest>

namespace {

using xp::testing::ModalDriver;

// Drives the report list against a real test database: open() builds the form,
// makeSpecialtyReport() puts specialty 1 into a known state, a press of AddButton1 creates the
// reports, and reportGroups() reads from the tables what came of it. Results are checked in the
// database rather than in the grid, so the presses need no refresh between them.
class SelfExamination : public lesson_monitoring_tests::MonitoringFormTest<TxpSelfExaminationLookForm>
{
protected:
    // Goes through the shell with a full request, so caption, table and key field reach the form
    // the way a form request brings them. m_form owns the form from here on; the reference
    // returned is valid only as long as m_form holds it.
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
        // Has to be in place before show() and Refresh(), because busy windows that come up during
        // loading are passed by it; it lives until open() returns.
        ModalDriver busy;
        busy.passBusyWindows();
        f->show();
        m_registry.FindForm(request.Name)->Refresh(f);
        return *f;
    }
    // The key comes back as text because it is pasted into further SQL; where a number is
    // compared, the test converts it.
    QString year() { return scalar(QStringLiteral("SELECT xp_fget_cur_school_year(current_date)")); }
    // The groups of the learners' rows of the year's report of specialty 1.
    QString reportGroups()
    {
        // DISTINCT inside string_agg also sorts, as text, so two lists built this way can be
        // compared as plain strings: groups 9 and 10 give "10,9" on both sides. Without learners'
        // rows the aggregate is NULL, which the tests read as an empty string.
        return scalar(QStringLiteral("SELECT string_agg(DISTINCT dw.gid::text, ',') FROM diagnostic_work dw JOIN "
                                     "self_examination se ON se.id = dw.se_id WHERE se.mpid = 1 AND se.syid = %1")
                          .arg(year()));
    }
    // Specialty 1 without reports, its programme level of education level
    // Level named by the classifier entry OkinLevel (by default the
    // secondary vocational level, one of those that report).
    void makeSpecialtyReport(const QString &MasteringYears, const QString &MasteringMonths, int Level = 1,
                             const QString &OkinLevel = QStringLiteral("Среднее профессиональное образование"))
    {
        // The learners' rows go first, since they are found through the reports that the second
        // statement deletes. Years and months are pasted unquoted, so the text NULL becomes an SQL
        // NULL, while the level's name is quoted by SqlStringLiteral. okin is emptied so that the
        // level is given by okin_level alone. The four values go in by one arg() call, so a
        // percent sign in one of them is not replaced again.
        const QString error = db().errorOf(
            QStringLiteral("DELETE FROM diagnostic_work WHERE se_id IN (SELECT id FROM self_examination WHERE mpid = 1); "
                           "DELETE FROM self_examination WHERE mpid = 1; "
                           "UPDATE preparation_structure SET okin = NULL, okin_level = %3, education_level = %4 WHERE ps_id = "
                           "(SELECT program_level FROM edu_direction WHERE edu_direct_id = (SELECT edu_direct_id FROM "
                           "militaryprofession WHERE mpid = 1)); "
                           "UPDATE edu_direction SET p_mastering_y = %1, p_mastering_m = %2 WHERE edu_direct_id = (SELECT "
                           "edu_direct_id FROM militaryprofession WHERE mpid = 1)")
                .arg(MasteringYears, MasteringMonths, SqlStringLiteral(OkinLevel), QString::number(Level)));
        // A fatal failure here leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

// Also shows that choosing another year does not reload the list by itself: the row count changes
// only after the button is pressed.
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
    // Column 0 is left out of the comparison, so the four captions belong to columns 1 to 4;
    // text(0, 4) below is therefore the first row's "Соответствует".
    for (int i = 1; i < t->fieldCount(); ++i)
        captions << t->column(i).Caption();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Военная специальность"), QStringLiteral("Специализация"),
                                     QStringLiteral("Учебный год"), QStringLiteral("Соответствует")}));
    EXPECT_EQ(t->text(0, 4), QStringLiteral("Нет"));
    // Another year: only with "Обновить".
    f.cbYear->setCurrentIndex(f.cbYear->currentIndex() == 0 ? 1 : 0);
    // Still the one row of the current year: the new choice in cbYear has not been applied yet.
    EXPECT_EQ(t->recordCount(), 1);
    f.RefreshButton->click();
    // The table is asked for again instead of using t, so the check does not depend on the refresh
    // keeping the same MemTable object.
    EXPECT_EQ(f.DataSource()->MemTable()->recordCount(), 0);
}

// A server whose current-year function gives 0 (between two years): the list
// opens on the latest year begun, not on the next one, not yet begun.
TEST_F(SelfExamination, WithoutACurrentYearTheLatestYearBegunIsChosen)
{
    // Read before the function is replaced: afterwards year() would give 0 and there would be
    // nothing to compare the chosen year with.
    const QString begun = year();
    // Both changes are made before open(), since the form picks its year while it opens. The added
    // year 2027-2028 is the trap: choosing simply the latest begin date would land on key 9801.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9801, '2027-2028', '2027-09-01', '2028-07-31'); "
        "CREATE OR REPLACE FUNCTION xp_fget_cur_school_year(moment timestamp with time zone) RETURNS integer "
        "LANGUAGE sql STABLE AS $$ SELECT 0 $$;"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpSelfExaminationLookForm &f = open();
    EXPECT_EQ(QString::number(GetSelectedKey(f.cbYear, 0)), begun);
    EXPECT_EQ(f.DataSource()->MemTable()->recordCount(), 1) << "its reports listed";
}

// The length of the programme gives the final study year, with a started year counted as a whole
// one: 1 year 6 months ends in study year 2, 1 year 0 months in year 1. Empty months count as 0,
// and without a number of years the groups of every study year report.
TEST_F(SelfExamination, TheFinalStudyYearDecidesWhichGroupsReport)
{
    // The expected groups are worked out independently of the form. The join with groupuser drops
    // groups without learners, which is needed because reportGroups() sees a group only through
    // its learners' rows.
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
        // Deletes the previous case's report as well as setting the new length; with a report
        // already there the press would make nothing and the old groups would be compared.
        makeSpecialtyReport(QString::fromLatin1(c.Years), QString::fromLatin1(c.Months));
        const QString expected = scalar(groupsOfYear.arg(QString::fromLatin1(c.StudyYears)));
        // Without this guard a case with no matching groups would pass by comparing two empty
        // strings.
        ASSERT_FALSE(expected.isEmpty());
        f.AddButton1->click();
        EXPECT_EQ(reportGroups(), expected);
    }
    // Pressed again: nothing more to make.
    f.AddButton1->click();
    // The last case's report is still in the tables, so this press finds the specialty already
    // done: it says so and leaves the count at 1 instead of adding a second report.
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")), QStringList{QStringLiteral("Нет данных для формирования")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM self_examination WHERE mpid = 1")), QStringLiteral("1"));
    // A foreign specialty never reports.
    makeSpecialtyReport(QStringLiteral("NULL"), QStringLiteral("NULL"));
    // The call before it removed the report and set the length to NULL, NULL, which made every
    // group report in the loop above. The foreign mark is thus the only reason left for a count of
    // 0.
    db().errorOf(QStringLiteral("UPDATE militaryprofession SET foreign_mp = 1 WHERE mpid = 1"));
    f.AddButton1->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM self_examination WHERE mpid = 1")), QStringLiteral("0"));
}

// The reports and their learners go in one transaction: when the learners
// are refused, no report stays behind, and the next press makes both.
TEST_F(SelfExamination, ARefusedLearnerListLeavesNoReportAndTheNextPressMakesBoth)
{
    TxpSelfExaminationLookForm &f = open();
    makeSpecialtyReport(QStringLiteral("NULL"), QStringLiteral("NULL"));
    const QString reports = QStringLiteral("SELECT count(*) FROM self_examination WHERE mpid = 1");
    {
        // Lives only inside this block, so that the insert is possible again at the second press.
        // The learners' rows point to their report by se_id, which makes a refusal here the case
        // where a report without learners could remain.
        const xp::testing::RefusingTrigger refuse(db(), QStringLiteral("diagnostic_work"), QStringLiteral("INSERT"),
                                                  QStringLiteral("список занят"));
        QTest::mouseClick(f.AddButton1, Qt::LeftButton);
    }
    EXPECT_EQ(scalar(reports), QStringLiteral("0"));
    EXPECT_TRUE(reportGroups().isEmpty());
    QTest::mouseClick(f.AddButton1, Qt::LeftButton);
    // The first press must leave no trace that makes the specialty look done, otherwise this press
    // would answer "Нет данных для формирования"; the last check of the test covers that message.
    EXPECT_EQ(scalar(reports), QStringLiteral("1"));
    EXPECT_FALSE(reportGroups().isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("ShowInformation")).isEmpty());
}

// Neither the level number nor the classifier name decides alone: "Адъюнктура" reports with level
// 2 but not with level 1, and "Специалитет" with level 1 but not with level 3.
TEST_F(SelfExamination, TheLevelIsMatchedByItsClassifierName)
{
    // Adds the classifier entry the cases below name, before the form is opened. errorOf gives an
    // empty text on success, and a null QString compares equal to an empty one.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO okin (idokin, code, name, idrazdel) VALUES (9901, '09', 'Адъюнктура', 8)")),
              QString());
    // education level, the level's classifier name, whether it reports
    const struct
    {
        int Level;
        const char *OkinLevel;
        bool Reports;
    } cases[] = {{1, "Специалитет", true},
                 {1, "Бакалавриат", true},
                 {1, "Адъюнктура", false},
                 {2, "Адъюнктура", true},
                 {3, "Специалитет", false}};
    TxpSelfExaminationLookForm &f = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.OkinLevel);
        SCOPED_TRACE(c.Level);
        // Years and months are NULL so that no group is held back by its study year and the level
        // is all that differs between the cases. The names are Cyrillic and need fromUtf8;
        // fromLatin1 would garble them.
        makeSpecialtyReport(QStringLiteral("NULL"), QStringLiteral("NULL"), c.Level, QString::fromUtf8(c.OkinLevel));
        f.AddButton1->click();
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM self_examination WHERE mpid = 1")),
                  c.Reports ? QStringLiteral("1") : QStringLiteral("0"));
        // Report and learners appear together or not at all, so the list of groups is empty
        // exactly in the cases that do not report.
        EXPECT_EQ(reportGroups().isEmpty(), !c.Reports);
    }
}

} // namespace

#include "TestModuleShell.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpFilesFrameUnit.h"
#include "xpSelfExaminationEditFormUnit.h"

#include "TreeListCells.h"

#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QPlainTextEdit>

namespace {

// Opens the edit form of one stored report directly, without a form request. The shell is there to
// catch what the form prints: its callback appends to m_prints, and the signature dialog is
// replaced by the test that needs it.
class SelfExaminationRecord : public lesson_monitoring_tests::MonitoringTest
{
protected:
    void SetUp() override
    {
        MonitoringTest::SetUp();
        // On an empty table min(id) is NULL and toInt() makes it 0, which the next check turns
        // into a failure before any test opens a form.
        m_id = scalar(QStringLiteral("SELECT min(id) FROM self_examination")).toInt();
        ASSERT_GT(m_id, 0);
    }
    void TearDown() override
    {
        // A test's factory may hold references to its local variables, which are gone by the time
        // TearDown runs, so it is taken out before anything else happens.
        SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), nullptr);
        if (m_form) {
            // Set before close(), because a test may stop with unsaved edits and a question at
            // that point would have nobody to answer it.
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_form.reset();
        MonitoringTest::TearDown();
    }
    // Each call replaces the form in m_form, so a reference from an earlier call must not be used
    // after it. The ID is set before show(); 0 stands for a record never saved.
    TxpSelfExaminationEditForm &open()
    {
        m_form = std::make_unique<TxpSelfExaminationEditForm>();
        m_form->ID = QVariant(m_id);
        m_form->show();
        return *m_form;
    }
    // The results' page as its user opens it: its tab clicked.
    static void showResults(TxpSelfExaminationEditForm &F)
    {
        // The click goes to the middle of the tab's rectangle, in the tab bar's own coordinates.
        // Events are processed afterwards so that the page is laid out before a test types into
        // its grid.
        QTabBar *bar = F.PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(F.PageControl1->indexOf(F.TabSheet2)).center());
        ASSERT_EQ(F.PageControl1->currentWidget(), F.TabSheet2);
        QApplication::processEvents();
    }
    qint32 m_id = 0;
    std::unique_ptr<TxpSelfExaminationEditForm> m_form;
    QList<lesson_monitoring_tests::PrintedReport> m_prints;
    // Declared after m_prints and therefore destroyed before it, so the callback has its list for
    // as long as the shell exists.
    xp::testing::TestModuleShell m_shell{nullptr, [this](const xp::TReportRequest &R) {
                                             m_prints << lesson_monitoring_tests::PrintedReport::of(R);
                                         }};
};

TEST_F(SelfExaminationRecord, TheReportShowsItsYearSpecialtyAndLearners)
{
    TxpSelfExaminationEditForm &f = open();
    EXPECT_EQ(f.edtSchoolYear->text(), scalar(QStringLiteral("SELECT sy.name FROM self_examination se JOIN school_year sy ON "
                                                             "sy.xp_key = se.syid WHERE se.id = %1").arg(m_id)));
    EXPECT_TRUE(f.edtMilProf->toPlainText().contains(QStringLiteral("Тыловое обеспечение (Продовольственное обеспечение)")))
        << f.edtMilProf->toPlainText().toStdString();
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet1);
    EXPECT_EQ(f.FilesFrame->DefaultFolder(), QStringLiteral("SelfExamitanion\\%1\\").arg(m_id));
    // The folder and the match share the spelling "SelfExamitanion", and a path is recognised by
    // exactly that: with "SelfExamination" and id 5 the result is 0, meaning no record.
    EXPECT_EQ(TxpSelfExaminationEditForm::MatchRecordPath(QStringLiteral("SelfExamitanion\\%1\\").arg(m_id)), m_id);
    EXPECT_EQ(TxpSelfExaminationEditForm::MatchRecordPath(QStringLiteral("SelfExamination\\5\\")), 0);
    // Counts while checking, since the loop alone would also pass on an empty grid; the comparison
    // with the table and the check for more than zero rows rule that out.
    int rows = 0;
    for (TcxTreeListNode *n = f.StudentGrid->GetFirstNode(); n; n = n->GetNextSibling(), ++rows)
        EXPECT_EQ(n->getValue(f.ResultColumn->ItemIndex()).toInt(), 78);
    EXPECT_EQ(rows, scalar(QStringLiteral("SELECT count(*) FROM diagnostic_work WHERE se_id = %1").arg(m_id)).toInt());
    EXPECT_GT(rows, 0);
}

TEST_F(SelfExaminationRecord, AVerdictWithoutTheReportIsRefusedAndOnlyEditedResultsAreWritten)
{
    TxpSelfExaminationEditForm &f = open();
    // "Соответствует" without an attachment: refused, nothing written.
    f.cbCorrect->setChecked(true);
    f.SaveButton->click();
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")),
              QStringList{QStringLiteral("Отсутствует вложение с отчетом о самообследовании")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT correct::text FROM self_examination WHERE id = %1").arg(m_id)),
              QStringLiteral("false"));
    // Unticked, saved; the results untouched while the grid was not edited.
    db().errorOf(QStringLiteral("UPDATE diagnostic_work SET res = 55 WHERE se_id = %1").arg(m_id));
    // The grid was loaded before the 55 was written and still holds the old results. A save that
    // wrote the grid regardless would put them back, so a remaining 55 proves that the untouched
    // grid was skipped.
    f.cbCorrect->setChecked(false);
    f.SaveButton->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(DISTINCT res::text, ',') FROM diagnostic_work WHERE se_id = %1").arg(m_id)),
              QStringLiteral("55"));
    // An edited grid: every row written, an empty cell as 0.
    m_form.reset();
    // A newly built form reads the results again, so its grid starts from 55 rather than from the
    // old values.
    TxpSelfExaminationEditForm &g = open();
    TcxTreeListNode *first = g.StudentGrid->GetFirstNode();
    ASSERT_NE(first, nullptr);
    showResults(g);
    ASSERT_TRUE(xp::testing::typeIntoCell(g.StudentGrid, g.ResultColumn, first, QString()));
    g.SaveButton->click();
    // Clearing a cell is an edit like any other, and the row is stored as 0, not as NULL. The row
    // is looked up by the record id the grid keeps in RecIdColumn.
    EXPECT_EQ(scalar(QStringLiteral("SELECT res FROM diagnostic_work WHERE id = %1")
                         .arg(first->getValue(g.RecIdColumn->ItemIndex()).toInt())),
              QStringLiteral("0"));
}

// The record and the learners' results are one save: the results refused
// leave the verdict as stored and the form unsaved with both edits; the next
// "Сохранить" stores both.
TEST_F(SelfExaminationRecord, ARefusedResultLeavesTheRecordAsStoredAndTheNextSaveStoresBoth)
{
    // Set directly in the table, because the form refuses to store a ticked verdict without an
    // attached report.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE self_examination SET correct = true WHERE id = %1").arg(m_id)).isEmpty());
    // Verdict and results come back as one string, so a half-done save shows at once: "false|78"
    // would mean that the record was written without its results.
    const QString stored = QStringLiteral("SELECT concat_ws('|', se.correct::text, (SELECT string_agg(DISTINCT dw.res::text, ',') "
                                          "FROM diagnostic_work dw WHERE dw.se_id = se.id)) FROM self_examination se WHERE se.id = %1")
                               .arg(m_id);
    ASSERT_EQ(scalar(stored), QStringLiteral("true|78"));
    TxpSelfExaminationEditForm &f = open();
    ASSERT_TRUE(f.cbCorrect->isChecked());
    f.cbCorrect->setFocus();
    // Space on the focused box toggles it through the same path as a user's key press.
    QTest::keyClick(f.cbCorrect, Qt::Key_Space);
    ASSERT_FALSE(f.cbCorrect->isChecked());
    showResults(f);
    TcxTreeListNode *first = f.StudentGrid->GetFirstNode();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(xp::testing::typeIntoCell(f.StudentGrid, f.ResultColumn, first, QStringLiteral("91")));
    {
        // Refuses the update of the results only. The record itself could still be written, so the
        // verdict keeps its old value only if both belong to one transaction.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("diagnostic_work"), QStringLiteral("UPDATE"),
                                            QStringLiteral("результат не принимается"));
        QTest::mouseClick(f.SaveButton, Qt::LeftButton);
    }
    EXPECT_EQ(shown(QStringLiteral("ShowErrorReport")).size(), 1);
    EXPECT_EQ(scalar(stored), QStringLiteral("true|78"));
    ASSERT_TRUE(f.isVisible());
    // The failed save must leave the form marked as changed and the edits on screen, since the
    // next press is made without typing anything again.
    EXPECT_TRUE(f.Modified);
    EXPECT_FALSE(f.cbCorrect->isChecked());
    EXPECT_EQ(first->getValue(f.ResultColumn->ItemIndex()).toInt(), 91);

    // As an unedited grid is not written, the grid must still count as edited after the refusal;
    // otherwise this save would store the verdict and lose the 91.
    QTest::mouseClick(f.SaveButton, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    // DISTINCT leaves a single 91, so this expects one learner's row in the record; a second,
    // unedited row would give "false|78,91".
    EXPECT_EQ(scalar(stored), QStringLiteral("false|91"));
}

TEST_F(SelfExaminationRecord, ThePrintAsksForTheSignaturesThenFillsTheReport)
{
    int asked = 0;
    bool confirm = false;
    // Stands in for the signature dialog: the count tells whether it was reached, and the returned
    // value plays the user's answer, false for cancel. Both are captured by reference, so changing
    // confirm later affects the next press.
    SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), [&](TSigningDialogRun &) {
        ++asked;
        return confirm;
    });
    TxpSelfExaminationEditForm &f = open();
    f.PrintButton->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(m_prints.isEmpty());
    confirm = true;
    f.PrintButton->click();
    ASSERT_EQ(m_prints.size(), 1);
    EXPECT_EQ(m_prints[0].Name, QStringLiteral("Отчет о самообследовании"));
    // The rows prepared for the report are compared with the learners stored for this record, one
    // for one.
    EXPECT_EQ(xp::sqlInt(QStringLiteral("SELECT count(*) FROM tmp_diagnostic_work")),
              scalar(QStringLiteral("SELECT count(*) FROM diagnostic_work WHERE se_id = %1").arg(m_id)).toInt());
    // A record never saved prints nothing.
    m_form.reset();
    m_id = 0;
    TxpSelfExaminationEditForm &fresh = open();
    fresh.PrintButton->click();
    // Still the 2 from the presses above, although confirm is true: a record without an id is
    // turned away before the signatures are asked for, not just before printing.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(m_prints.size(), 1);
}

} // namespace
