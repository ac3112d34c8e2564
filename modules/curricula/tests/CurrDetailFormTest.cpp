// The plan of the educational process against the real data service: the
// fill, the loaded grid, rights, refresh, the prints, the export and the
// teaching-kit view, all on the data module's one connection.
#include "CurrDetailFixture.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "TestLog.h"
#include "TPlanNodeData.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "reports/ReportBridge.h"
#include "xpCurrDetailFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpRoleAccessUnit.h"
#include "AdvGlowButton.h"
#include "CurriculumListForms.h"
#include "FixtureLogin.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "qdmDBClient.h"
#include "xpCurriculumLookFormUnit.h"
#include "xpGridEhDataSourseUnit.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

#include <csignal>
#include <sys/resource.h>

namespace {

// Files of this process grow no larger than Bytes until the guard goes; a
// write past it fails (EFBIG) instead of raising SIGXFSZ.
auto limitFileSize(rlim_t Bytes)
{
    // The limit in force is kept first, as the guard puts back exactly this value.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // The signal is ignored before the limit drops, so no write can meet the small limit while the
    // default action, ending the process, still applies.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges may raise its soft limit no further than the hard one and could not go back
    // otherwise.
    small.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    // The caller has to keep the result in a named variable: a discarded guard is destroyed at the
    // end of the statement and lifts the limit at once. The limit is restored before the signal
    // handler, the reverse of the order in which they were set.
    return qScopeGuard([old, oldHandler] {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    });
}

// An old-classification plan over four terms (for the generations "2" and
// "3"), and a "3++" plan at the adjunct level.
const char *const kMorePlansSql = R"SQL(
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (4, 2, '4 семестр', 4, '4');
INSERT INTO prep_struc_category (cid, name) VALUES (7, 'Адъюнкт');
INSERT INTO preparation_structure (ps_id, education_level, shortname, listener_category) VALUES (3, 1, 'Адъюнктура', 7);
INSERT INTO edu_direction (edu_direct_id, name, "Gen_GOS", ps_id, program_level) VALUES
  (3, 'ГОС 2', '2', 1, 1), (4, 'ФГТ адъюнктуры', '3++', 3, 3);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (3, 'Спец. 3', 3), (4, 'Адъюнктура 2.3.5', 4);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (3, 3, 'КТ-3'), (4, 4, 'КТ-4');
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES (3, 101, 144, 4), (4, 101, 144, 4);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs, lazarus_version) VALUES
  (3, 'План ГОС 2', 3, 36, NULL), (4, 'План адъюнктуры', 4, 36, 2);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, lecturing, seminar, practical_training,
                               test, interm_test, certificate_test) VALUES
  (701, 3, 101, 80.5, 30, 20, 30, 0, 0, 0), (801, 4, 101, 48, NULL, NULL, NULL, 1, 0, 4);
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (3, 1, true, 1);
INSERT INTO curr_detail_assign (idcurriculum, cid, lesson_class, units, cathedra) VALUES (4, 101, 1, 48, NULL);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra, module_test) VALUES
  (701, 1, 1, 20, 'i', NULL, NULL), (701, 2, 1, 20, 'i', NULL, NULL), (701, 3, 2, 20, 'i', NULL, NULL),
  (701, 4, 2, 20, 'i', NULL, NULL), (701, 4, 2, 10, 's', NULL, NULL), (701, 1, 1, 99, 't', NULL, NULL),
  (801, 1, 1, 48, 't', NULL, NULL);
)SQL";

// Adds curriculum 3, whose lesson hours stand in the fixed columns of curriculum_detail (30, 20
// and 30), and curriculum 4, whose 48 hours stand in curr_detail_assign by lesson class.
class CurrDetailMorePlans : public CurrDetailForm
{
protected:
    static void SetUpTestSuite()
    {
        // The base rows go in first: the added ones refer to its course year 2, course 101 and
        // cycles of education level 1.
        CurrDetailForm::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kMorePlansSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // As the curriculum list opens it: the adjunct flag before the load.
    TxpCurrDetailForm *openAdjunct(int Curriculum)
    {
        // Follows the steps of open(), with the generation fixed and no curriculum name, since the
        // test that uses it prints nothing.
        m_form = std::make_unique<TxpCurrDetailForm>();
        m_form->CurriculumId = Curriculum;
        m_form->StandardGeneration = QStringLiteral("3++");
        m_form->IsAdjunct = true;
        dm().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_new2(%1); ").arg(Curriculum));
        m_form->LoadPlan();
        return m_form.get();
    }
};

TEST_F(CurrDetailMorePlans, OldPlansOfGenerationsTwoAndThreeShowTheFixedKindsAndTheIndividualHoursOfFourTerms)
{
    // The stored 80.5 is the same for both generations. "2" shows whole numbers with halves going
    // to the even neighbour, so 80.5 becomes 80, while "3" keeps up to two decimals and shows
    // 80.5.
    const struct
    {
        const char *generation, *withLecturer;
    } cases[] = {{"2", "80"}, {"3", "80.5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.generation);
        TxpCurrDetailForm *f = open(3, c.generation);
        // The nine fixed kinds of the old classification, by their negative keys.
        ASSERT_EQ(f->LessonTypeColumns.size(), 9);
        // The name counts from 1 and the tag is the same number negated, so LTColumnStd4 carries
        // -4. Columns made from lesson classes carry the positive class number instead, which
        // keeps the two sorts apart.
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(f->LessonTypeColumns[i]->Name(), QStringLiteral("LTColumnStd%1").arg(i + 1));
            EXPECT_EQ(f->LessonTypeColumns[i]->Tag(), -(i + 1));
            EXPECT_EQ(f->LessonTypeColumns[i]->Width(), 40);
        }
        TcxTreeListNode *tactics = row(0, 101);
        ASSERT_NE(tactics, nullptr);
        // The fixture stores 30 for lecturing, 20 for seminar and 30 for practical_training, and
        // they land in columns 1, 2 and 4. Column 3 has no hours and stays empty rather than
        // showing 0.
        EXPECT_EQ(cell(tactics, "LTColumnStd1"), QStringLiteral("30"));
        EXPECT_EQ(cell(tactics, "LTColumnStd2"), QStringLiteral("20"));
        EXPECT_EQ(cell(tactics, "LTColumnStd3"), QString());
        EXPECT_EQ(cell(tactics, "LTColumnStd4"), QStringLiteral("30"));
        EXPECT_EQ(cell(row(3, 12), "LTColumnStd4"), QStringLiteral("30")) << "the group sums the fixed kinds too";
        EXPECT_EQ(cell(tactics, "cxTLwith_lecturer"), QString::fromLatin1(c.withLecturer));
        // Four terms of two course years: 30 px each, the individual hours first.
        ASSERT_EQ(f->TermBands.size(), 4);
        // Term 4 belongs to course year 2, so its band hangs under the second year band.
        EXPECT_EQ(f->TermBands[3]->Position()->ParentBand(), f->YearBands[1]);
        // Two columns for each of four terms. The widths checked in these tests share out 120
        // pixels: 120 for one term, 40 for three and 30 for four.
        ASSERT_EQ(f->TermColumns.size(), 8);
        for (TcxTreeListColumn *t : f->TermColumns)
            EXPECT_EQ(t->Width(), 30) << t->Name().toStdString();
        EXPECT_EQ(f->TermColumns[0]->Caption()->Text().toStdString(), "з.е.");
        EXPECT_EQ(f->TermColumns[1]->Caption()->Text().toStdString(), "сам. раб.");
        // TermKinds is read from index 1, matching the number after the underscore in a column
        // name: TermCol1_1 takes the kind at index 1, TermCol1_2 the one at index 2.
        EXPECT_EQ(f->TermKinds[1], QStringLiteral("i"));
        EXPECT_EQ(f->TermKinds[2], QStringLiteral("s"));
        // Term 1 holds 20 hours of kind "i" and a decoy of 99 hours of kind "t". A loader that
        // ignored the plan's kinds would show 99 or 119 here.
        EXPECT_EQ(cell(tactics, "TermCol1_1"), QStringLiteral("20")) << "hours of the kind \"t\" are not this plan's";
        EXPECT_EQ(cell(tactics, "TermCol4_1"), QStringLiteral("20"));
        EXPECT_EQ(cell(tactics, "TermCol4_2"), QStringLiteral("10"));
        // The sum takes the first column of the terms, 20 + 20 + 20 + 20 = 80. The 10 hours of
        // kind "s" in term 4 are not part of it.
        EXPECT_EQ(cell(tactics, "ColSumBySemester"), QStringLiteral("80"));
        // Not "3++": the totals keep their caption and the tests stay editable.
        EXPECT_NE(f->cxTLwith_lecturer->Caption()->Text().toStdString(), "Всего по видам");
        EXPECT_TRUE(f->cxTLtest->Options().contains(TcxTreeDataOption::tlEditing));
    }
}

// Opens curriculum 4 twice, with and without the adjunct flag, to show that the attestation column
// and the captions follow the flag and not the data.
TEST_F(CurrDetailMorePlans, AnAdjunctPlanShowsTheAttestationAndTheScienceAndEducationComponents)
{
    TxpCurrDetailForm *f = openAdjunct(4);
    EXPECT_TRUE(f->cxTCertificate_Test->Visible());
    EXPECT_EQ(f->IntBaseCol->Caption()->Text().toStdString(), "науч. к.");
    EXPECT_EQ(f->IntVarCol->Caption()->Text().toStdString(), "обр. к.");
    EXPECT_EQ(f->HoursMode, 2) << "the adjunct level belongs to education level 1";
    TcxTreeListNode *tactics = row(0, 101);
    ASSERT_NE(tactics, nullptr);
    EXPECT_EQ(cell(tactics, "cxTCertificate_Test").toDouble(), 4.0);
    EXPECT_EQ(cell(tactics, "LTColumnUsr1"), QStringLiteral("48"));
    // The plan has hours in term 1 alone, which gives one term with its two columns.
    EXPECT_EQ(f->TermColumns.size(), 2);
    EXPECT_EQ(f->TermColumns[0]->Width(), 120) << "one term takes the whole width";
    // The same plan outside the adjunct level keeps the column hidden.
    open(4, "3++");
    // open() has destroyed the form behind f, so from here on the new one is reached through
    // m_form.
    EXPECT_FALSE(m_form->cxTCertificate_Test->Visible());
    EXPECT_EQ(m_form->IntBaseCol->Caption()->Text().toStdString(), "баз.");
}

// Checks the layout LoadPlan() builds on top of the fixed bands, and that a second load replaces
// the dynamic part instead of adding to it.
TEST_F(CurrDetailForm, LoadPlanBuildsTheBandsAndTheDynamicColumns)
{
    TxpCurrDetailForm *f = open(1, "3++");
    TcxTreeListBands &bands = f->PlanGrid->Bands();
    // Bands 0 to 13 are the fixed ones; the year and term bands come on top of these 14.
    ASSERT_GE(bands.Count(), 14);
    EXPECT_EQ(bands[0]->Caption()->Text().toStdString(), "Наименование учебных циклов, дисциплин (модулей), разделов");
    EXPECT_EQ(bands[9]->Caption()->Text().toStdString(),
              "Распределение объема дисциплины (практики) по курсам и семестрам обучения");
    EXPECT_EQ(bands[13]->Position()->ParentBand(), bands[4]);
    EXPECT_EQ(bands[11]->Position()->ParentBand(), bands[10]);
    EXPECT_EQ(bands[12]->Caption()->Text().toStdString(), "Зачёты по дисциплинам");
    // One lesson-type column per class, in the programme's order.
    ASSERT_EQ(f->LessonTypeColumns.size(), 2);
    EXPECT_EQ(f->LessonTypeColumns[0]->Name(), QStringLiteral("LTColumnUsr1"));
    // The tag holds the lesson class, 2 for the second column, which is how hours stored by class
    // find their column.
    EXPECT_EQ(f->LessonTypeColumns[1]->Tag(), 2);
    EXPECT_EQ(f->LessonTypeColumns[0]->Width(), 40);
    EXPECT_EQ(f->LessonTypeColumns[0]->Band(), bands[13]);
    // Two course years under band 9, three terms, two columns each, 40 px for three terms.
    ASSERT_EQ(f->YearBands.size(), 2);
    EXPECT_EQ(f->YearBands[0]->Position()->ParentBand(), bands[9]);
    EXPECT_EQ(f->YearBands[1]->Caption()->Text().toStdString(), "2 курс");
    ASSERT_EQ(f->TermBands.size(), 3);
    EXPECT_EQ(f->TermBands[2]->Position()->ParentBand(), f->YearBands[1]);
    ASSERT_EQ(f->TermColumns.size(), 6);
    // Columns run term by term and, within a term, kind by kind. Index 2 is therefore the first
    // kind of term 2, after the two columns of term 1.
    EXPECT_EQ(f->TermColumns[2]->Name(), QStringLiteral("TermCol2_1"));
    EXPECT_EQ(f->TermColumns[3]->Tag(), 2);
    EXPECT_EQ(f->TermColumns[0]->Width(), 40);
    EXPECT_EQ(f->TermColumns[0]->Caption()->Text().toStdString(), "час.");
    // The band is looked up by course year and term together. Term 3 lies in year 2, so asking for
    // it under year 1 finds nothing.
    EXPECT_EQ(f->FindTermBand(2, 3), f->TermBands[2]);
    EXPECT_EQ(f->FindTermBand(1, 3), nullptr);
    // Level 1, "3++": credit units, totals by kinds, teacher kind "t".
    EXPECT_EQ(f->HoursMode, 2);
    // This curriculum stores NULL in intensity_unit_hrs, and the form still works with 36 hours to
    // a credit unit.
    EXPECT_EQ(f->HoursPerCreditUnit, 36);
    EXPECT_EQ(f->cxTLtest->Caption()->Text().toStdString(), "з.е.");
    EXPECT_TRUE(f->cxTLIntensityCol->Visible());
    EXPECT_FALSE(f->cxTCertificate_Test->Visible());
    EXPECT_EQ(f->cxTLwith_lecturer->Caption()->Text().toStdString(), "Всего по видам");
    // With credit units shown, the column cannot be edited by the user, unlike in the older
    // generations.
    EXPECT_FALSE(f->cxTLtest->Options().contains(TcxTreeDataOption::tlEditing));
    EXPECT_EQ(f->TermKinds[1], QStringLiteral("t"));
    // A reload gives the same columns, not twice as many.
    f->LoadPlan();
    EXPECT_EQ(f->TermColumns.size(), 6);
    // 14 fixed bands, 2 course years and 3 terms make 19. Year or term bands left over from the
    // first load would raise the count.
    EXPECT_EQ(f->PlanGrid->Bands().Count(), 14 + 2 + 3);
    EXPECT_NE(f->PlanGrid->ColumnByName(QStringLiteral("TermCol3_2")), nullptr);
}

// Follows the fixture's hours through the levels: a discipline shows its own values, while the
// module, group and block rows above it show the sums of their disciplines.
TEST_F(CurrDetailForm, RowsCarryKindKeyAndTheSumsOfTheirDisciplines)
{
    TxpCurrDetailForm *f = open(1, "3++");
    // One grid row for each row of tmp_plan, the summary rows included.
    ASSERT_EQ(f->PlanGrid->Root()->GetCount(), session(QStringLiteral("select count(*) from tmp_plan")).toInt());
    // Rows keep the order of the plan table, so block 10, sorted first, is at the top. A row is
    // identified by its kind and key together; kind 1 is a block.
    TcxTreeListNode *first = f->PlanGrid->Root()->getItem(0);
    EXPECT_EQ(cell(first, "PlanNodeTypeColumn"), QStringLiteral("1"));
    EXPECT_EQ(cell(first, "cxTLCID"), QStringLiteral("10"));
    TcxTreeListNode *tactics = row(0, 101);
    ASSERT_NE(tactics, nullptr);
    EXPECT_EQ(cell(tactics, "cxTLCurrID"), QStringLiteral("501"));
    EXPECT_EQ(cell(tactics, "LTColumnUsr1"), QStringLiteral("40"));
    // Term 1 has 40 teacher hours. In term 2 the same discipline also has a row of 30 hours for
    // cathedra 1: that is a cathedra's share of the 40 and does not add to it, as the sums below
    // show.
    EXPECT_EQ(cell(tactics, "TermCol1_1"), QStringLiteral("40"));
    EXPECT_EQ(cell(tactics, "TermCol2_2"), QStringLiteral("28"));
    EXPECT_EQ(cell(tactics, "cxTLwith_lecturer"), QStringLiteral("80.5"));
    EXPECT_EQ(cell(tactics, "cxTLFinExam"), QStringLiteral("2"));
    EXPECT_EQ(f->PlanGrid->RowHeights(tactics->Row()), 30);
    // 40 + 40 over the terms. The 28 hours of kind "s" and the cathedra's share of 30 stay out.
    EXPECT_EQ(cell(tactics, "ColSumBySemester"), QStringLiteral("80"));
    // 40 + 40 by lesson class plus 2 from interm_test give 82.
    EXPECT_EQ(cell(tactics, "ColSumStudies"), QStringLiteral("82")) << "lesson classes and the term tests";
    // Stored as 12.346 and rounded to two decimals for the cell.
    EXPECT_EQ(cell(row(0, 102), "cxTLtest"), QStringLiteral("12.35"));
    // The module carries the tactics sums; the group both disciplines'.
    TcxTreeListNode *module = row(4, 13);
    // The module row has no curriculum_detail of its own. Its cxTLCurrID is the key of its
    // module_test row, 77, where a discipline row has its id_curr_detail.
    EXPECT_EQ(cell(module, "ModuleExamCol"), QStringLiteral("true"));
    EXPECT_EQ(cell(module, "cxTLCurrID"), QStringLiteral("77"));
    EXPECT_EQ(cell(module, "LTColumnUsr2"), QStringLiteral("40"));
    TcxTreeListNode *group = row(3, 12);
    // Tactics gives 40 and history 30 for lesson class 1, 70 together. In term 1 it is 40 + 60 =
    // 100.
    EXPECT_EQ(cell(group, "LTColumnUsr1"), QStringLiteral("70"));
    EXPECT_EQ(cell(group, "TermCol1_1"), QStringLiteral("100"));
    EXPECT_EQ(cell(row(1, 10), "TermCol2_1"), QStringLiteral("40"));
    // The one stored row for term 3 is the module's test of kind "e", which feeds neither of the
    // term columns.
    EXPECT_EQ(cell(row(1, 10), "TermCol3_1"), QString()) << "a sum of nothing stays empty";
    // The practice shows weeks; its block none of the lesson hours.
    EXPECT_EQ(cell(row(0, 104), "TermCol2_1"), QStringLiteral(" 2 + 1/2"));
    EXPECT_EQ(cell(row(0, 104), "cxTLAllHours"), QStringLiteral(" 2 + 1/2"));
    EXPECT_EQ(cell(row(1, 20), "LTColumnUsr1"), QString());
    // The node tree beside the rows.
    // Blocks and the summary rows hang at the root, the summaries as rows of kind 0.
    ASSERT_EQ(f->RootNode->Children.size(), 4u);
    EXPECT_EQ(f->RootNode->Children[0]->NodeType, 1);
    EXPECT_EQ(f->RootNode->Children[3]->NodeType, 5);
    // The grid row points to its node through Data(), and the node points back through GridNode.
    // The two number their levels differently for a discipline: it is kind 0 in the grid and type
    // 5 in the tree. Its parent here is the module, type 4, and above that stands the group.
    auto *node = static_cast<TPlanNodeData *>(tactics->Data());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->NodeType, 5);
    EXPECT_EQ(node->Parent->NodeType, 4);
    EXPECT_EQ(node->Parent->Parent->GridNode, group);
    // The summary of hours takes its term values through its anchor.
    TcxTreeListNode *summary = f->PlanGrid->Root()->getItem(f->PlanGrid->Root()->GetCount() - 1);
    EXPECT_EQ(cell(summary, "cxTLnull_flag"), QStringLiteral("1"));
    // Tactics and history again, 40 + 60. The practice is counted in weeks and is not mixed into
    // the hours.
    EXPECT_EQ(cell(summary, "TermCol1_1"), QStringLiteral("100"));
    EXPECT_EQ(cell(summary, "BlockTypeCol"), QStringLiteral("10"));
    // The summary of the practices shows its term values as weeks, as the practice does.
    TcxTreeListNode *weeks = f->PlanGrid->Root()->getItem(f->PlanGrid->Root()->GetCount() - 2);
    ASSERT_NE(weeks, nullptr);
    EXPECT_EQ(cell(weeks, "cxTLnull_flag"), QStringLiteral("100"));
    EXPECT_EQ(cell(weeks, "TermCol2_1"), QStringLiteral(" 2 + 1/2"));
    EXPECT_EQ(cell(weeks, "cxTLAllHours"), QStringLiteral(" 2 + 1/2"));
}

TEST_F(CurrDetailForm, AFailingRowIsLoggedAndTheLoadingGoesOn)
{
    xp::testing::useTestLogFolder();
    // The log may already hold such entries, so the test compares with the count before and not
    // with a fixed number.
    const int before = xp::testing::logOccurrences(QStringLiteral("currdetail"), QStringLiteral("PlanGrid.Add"));
    // The first load succeeds. The table is damaged after it and LoadPlan() is called directly,
    // because another open() would fill the tables again.
    TxpCurrDetailForm *f = open(1, "3++");
    // Rows from the cycle on fail: their index column is gone.
    dm().ExecuteSQL(QStringLiteral("alter table tmp_plan drop column idx; "));
    EXPECT_NO_THROW(f->LoadPlan());
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("currdetail"), QStringLiteral("PlanGrid.Add")), before + 1);
    // BeginUpdate and EndUpdate have to stay paired on the failing path as well, or the grid would
    // remain frozen.
    EXPECT_FALSE(f->PlanGrid->IsUpdating());
    // The row added before the failure stays, with the columns built before it.
    ASSERT_EQ(f->PlanGrid->Root()->GetCount(), 1);
    EXPECT_EQ(f->TermColumns.size(), 6);
}

// The counterpart of the failure on an early row: here the rows are all but done, and the steps
// after the row loop have to run regardless.
TEST_F(CurrDetailForm, AfterALastRowFailsTheHoursTheTermsAndTheSumsStillLoad)
{
    xp::testing::useTestLogFolder();
    const int before = xp::testing::logOccurrences(QStringLiteral("currdetail"), QStringLiteral("PlanGrid.Add"));
    TxpCurrDetailForm *f = open(1, "3++");
    // The last row, the summary of hours, fails: its extra hours do not fit an integer.
    dm().ExecuteSQL(QStringLiteral("alter table tmp_plan alter column extra_hours type bigint; update tmp_plan set "
                                   "extra_hours = 10000000000 where null_flag = 1; "));
    EXPECT_NO_THROW(f->LoadPlan());
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("currdetail"), QStringLiteral("PlanGrid.Add")), before + 1);
    // The failing summary row is counted too, so its node was already in the grid when reading its
    // value failed.
    EXPECT_EQ(f->PlanGrid->Root()->GetCount(), session(QStringLiteral("select count(*) from tmp_plan")).toInt());
    TcxTreeListNode *tactics = row(0, 101);
    ASSERT_NE(tactics, nullptr);
    // The three groups of checks stand for the three later steps: hours by lesson class, hours by
    // term, and the sums across a row.
    EXPECT_EQ(cell(tactics, "LTColumnUsr1"), QStringLiteral("40")) << "hours by lesson type";
    EXPECT_EQ(cell(row(3, 12), "LTColumnUsr1"), QStringLiteral("70"));
    EXPECT_EQ(cell(tactics, "TermCol2_2"), QStringLiteral("28")) << "hours by term";
    EXPECT_EQ(cell(tactics, "ColSumBySemester"), QStringLiteral("80")) << "the row sums";
    EXPECT_EQ(cell(tactics, "ColSumStudies"), QStringLiteral("82"));
}

TEST_F(CurrDetailForm, FindRowNodeTriesThePreviousRowFirst)
{
    TxpCurrDetailForm *f = open(1, "3++");
    TcxTreeListNode *tactics = row(0, 101);
    // LastFindRowScanned tells how many rows the latest search looked at. Without a hint this is
    // the length of the walk to the tactics row.
    const int scanned = f->LastFindRowScanned;
    EXPECT_GT(scanned, 3);
    EXPECT_EQ(f->FindRowNode(101, 0, tactics), tactics);
    EXPECT_EQ(f->LastFindRowScanned, 1);
    // A wrong hint costs one extra look before the full search, hence scanned + 1. The inner
    // row(0, 102) is evaluated first, so the counter holds the outer search when it is read.
    EXPECT_EQ(f->FindRowNode(101, 0, row(0, 102)), tactics);
    EXPECT_EQ(f->LastFindRowScanned, scanned + 1);
    EXPECT_EQ(f->FindRowNode(999, 0, tactics), nullptr);
    EXPECT_EQ(f->FindRowNode(101, 2, nullptr), nullptr) << "kind and key must both match";
}

// Table tests of the form's static helpers, which need neither a loaded plan nor a grid.
TEST_F(CurrDetailForm, CellValuesLevelsAndWeeks)
{
    // Generation "2" rounds to whole numbers with halves to the even side: 12.5 gives 12 and 13.5
    // gives 14. The others round to two decimals with halves away from zero. 1.005 has to give
    // 1.01 although the nearest double lies just below 1.005, so plain binary rounding would give
    // 1 instead. Zero becomes an empty cell in either case.
    const struct
    {
        const char *value, *generation, *shown;
    } values[] = {{"12.346", "3+", "12.35"}, {"12.346", "2", "12"}, {"12.345", "3", "12.35"}, {"1.005", "3++", "1.01"},
                  {"-1.005", "3+", "-1.01"}, {"0", "3+", ""}, {"0.00", "2", ""}, {"7", "2", "7"},
                  {"12.6", "2", "13"}, {"12.5", "2", "12"}, {"13.5", "2", "14"}};
    for (const auto &c : values) {
        // The value goes in as text, so the decimal digits reach the function exactly as written.
        const QVariant v = TxpCurrDetailForm::FieldToCellValue(QVariant(QString::fromLatin1(c.value)),
                                                               QString::fromLatin1(c.generation));
        // An invalid variant stands for an empty cell and is compared as an empty string.
        EXPECT_EQ(v.isValid() ? v.toString().toStdString() : std::string(), c.shown) << c.value << " " << c.generation;
    }
    EXPECT_FALSE(TxpCurrDetailForm::FieldToCellValue(xp::varNull(), QStringLiteral("3+")).isValid());
    // The expected texts fit rounding the fraction to sixths, ties to the even sixth, and then
    // reducing it. 0.25 is 1.5 sixths and goes to 2, shown as 1/3; 0.75 is 4.5 sixths and goes to
    // 4, shown as 2/3. 1.99 fills all six sixths and carries over to 2. Each text starts with a
    // space.
    const struct
    {
        double weeks;
        const char *text;
    } weeks[] = {{2.5, " 2 + 1/2"}, {0.3333, " 1/3"}, {1.99, " 2"}, {0.6667, " 2/3"}, {3, " 3"}, {1.1667, " 1 + 1/6"},
                 {0.0833, " 0"}, {0.25, " 1/3"}, {0.75, " 2/3"}, {2.9999, " 3"}};
    for (const auto &c : weeks)
        EXPECT_EQ(TxpCurrDetailForm::WeeksText(c.weeks).toStdString(), c.text) << c.weeks;
    // The deepest level with a key decides: with a discipline the row is kind 0, without it the
    // module (4), then group (3), cycle (2) and block (1). A negative cycle key gives kind -2 and
    // is kept as the key. A row with no keys at all gives 0 and 0.
    const struct
    {
        int block, cycle, group, module, cid, kind, key;
    } levels[] = {{1, 2, 3, 4, 5, 0, 5}, {1, 2, 3, 4, 0, 4, 4}, {1, 2, 3, 0, 0, 3, 3}, {1, 2, 0, 0, 0, 2, 2},
                  {1, 0, 0, 0, 0, 1, 1},  {1, -7, 0, 0, 0, -2, -7}, {0, 0, 0, 0, 0, 0, 0}};
    for (const auto &c : levels)
        EXPECT_EQ(TxpCurrDetailForm::RowLevel(c.block, c.cycle, c.group, c.module, c.cid), std::make_pair(c.kind, c.key));
}

// Curriculum 2 has no rows in study_by_terms, so its hours by term can only come from the load
// itself. Curriculum 1 spreads its hours over several terms and must be left as it was filled.
TEST_F(CurrDetailForm, OneTermTakesTheUndistributedHoursAndTwoTermsMoveNothing)
{
    // "3+": self-study is what the teacher's hours leave of the volume.
    TxpCurrDetailForm *f = open(2, "3+");
    ASSERT_EQ(f->TermBands.size(), 1);
    EXPECT_EQ(f->HoursMode, 1) << "level 2";
    EXPECT_EQ(f->cxTLtest->Caption()->Text().toStdString(), "час");
    EXPECT_FALSE(f->cxTLIntensityCol->Visible());
    // The volume is 108 hours and the teacher's part 50, so self-study gets 108 - 50 = 58.
    EXPECT_EQ(cell(row(0, 102), "TermCol1_1"), QStringLiteral("50"));
    EXPECT_EQ(cell(row(0, 102), "TermCol1_2"), QStringLiteral("58"));
    // The distribution is written to the temporary table as well, not just shown in the grid.
    EXPECT_EQ(session(QStringLiteral("select string_agg(tt_type || trim_time, ',' order by tt_type) from tmp_plan_terms "
                                     "where cid = 102")),
              QStringLiteral("s58,t50"));
    const QString before = session(QStringLiteral("select count(*) || '/' || sum(trim_time) from tmp_plan_terms"));
    open(1, "3++");
    // open() has already loaded the plan once. The second fill gives fresh contents, so the state
    // can be taken before LoadPlan() and compared after it.
    dm().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_new2(1); "));
    const QString filled = session(QStringLiteral("select count(*) || '/' || sum(trim_time) from tmp_plan_terms"));
    m_form->LoadPlan();
    EXPECT_EQ(session(QStringLiteral("select count(*) || '/' || sum(trim_time) from tmp_plan_terms")), filled);
    // Shows that the table really holds curriculum 1 now and not what curriculum 2 left there.
    EXPECT_NE(filled, before);
}

// The plan as the curriculum list opens it, with full rights: a new
// curriculum under the list's lock is edited; an approved one, or one another
// client holds, only shown.
TEST_F(CurrDetailForm, TheListOpensANewPlanEditableAndAnApprovedOrLockedOneReadOnly)
{
    // A standard of one year: its two terms are in the dictionaries.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE edu_direction SET p_mastering_y = 1 WHERE edu_direct_id = 1")).isEmpty());
    // Runs on each way out, a failed ASSERT included. The shower is withdrawn because its lambda
    // refers to a local variable of the test.
    const auto restore = qScopeGuard([] {
        TxpCurriculumLookForm::SetPlanShower(nullptr);
        db().errorOf(QStringLiteral("UPDATE edu_direction SET p_mastering_y = NULL WHERE edu_direct_id = 1; "
                                    "UPDATE curriculum SET confirm_date = NULL WHERE idcurriculum = 1"));
    });
    xp::TModuleRegistry lists;
    registerCurriculumListForms(lists);
    xp::TFormRequest request;
    request.Name = QStringLiteral("CreateCurriculumLookForm");
    request.TableName = QStringLiteral("curriculum");
    request.KeyField = QStringLiteral("idcurriculum");
    request.AccessGroup = QStringLiteral("Справочники");
    request.AccessSection = QStringLiteral("Учебные планы");
    std::unique_ptr<TxpCurriculumLookForm> list(qobject_cast<TxpCurriculumLookForm *>(lists.CreateForm(request)));
    ASSERT_TRUE(list);
    list->show();
    lists.FindForm(request.Name)->Refresh(list.get());
    // The plan form belongs to the list's code, so the state of its controls is copied out while
    // the callback runs.
    struct TSeen
    {
        bool Shown = false, Save = false, Distribute = false, Editing = false, RowSelect = false;
    } seen;
    TxpCurriculumLookForm::SetPlanShower([&seen](TxpCurrDetailForm &Plan) {
        // Showing the form makes it apply the access rights; reading the controls before that
        // would miss this step.
        Plan.show();
        seen.Shown = true;
        seen.Save = Plan.OkButton->isEnabled();
        seen.Distribute = Plan.DistributeToCathedras->isEnabled();
        seen.Editing = Plan.PlanGrid->OptionsData().contains(TcxTreeDataOption::tlEditing);
        seen.RowSelect = Plan.PlanGrid->Options().contains(TGridOption::goRowSelect);
        Plan.close();
    });
    // Another client, for the lock.
    TqdmConnection *mine = dm().qdmConnection();
    TqdmConnection other;
    other.SetRemoteHost(mine->RemoteHost());
    other.SetRemotePort(mine->RemotePort());
    other.Database = mine->Database;
    other.SetTimeOut(20);
    other.Open();
    ASSERT_TRUE(xp::testing::logInAsFixture(other));
    // The approved case stands last because confirm_date stays set until the guard clears it. The
    // locked case expects one message box; the approved plan opens read-only without one.
    const struct
    {
        const char *state;
        bool locked, approved, editable;
        int boxes;
    } cases[] = {{"new", false, false, true, 0}, {"locked elsewhere", true, false, false, 1}, {"approved", false, true, false, 0}};
    for (const auto &c : cases) {
        if (c.locked)
            other.AddLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), 1);
        if (c.approved)
            ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE curriculum SET confirm_date = '2024-06-01' WHERE idcurriculum = 1")).isEmpty());
        list->cbState->setCurrentIndex(0);
        // The list is reloaded to pick up the changed state, and the curriculum is then located
        // again before the click acts on the current row.
        list->Refresh();
        list->DataSource()->LocateID(1);
        ASSERT_EQ(list->DataSource()->CurrentID(), 1) << c.state;
        // Cleared for each case, so a plan that was not shown cannot pass with the values of the
        // previous one.
        seen = TSeen{};
        {
            xp::testing::ModalDriver boxes;
            // Windows that merely report progress are let through; message boxes have to be
            // answered by the queued presses.
            boxes.passBusyWindows();
            for (int i = 0; i < c.boxes; ++i)
                boxes.press(QStringLiteral("Ок"));
            // This button opens the plan. The shower registered above runs inside the click, so
            // seen is complete when the click returns.
            QTest::mouseClick(list->btCopyPeriods, Qt::LeftButton);
        }
        EXPECT_TRUE(seen.Shown) << c.state;
        EXPECT_EQ(seen.Save, c.editable) << c.state;
        EXPECT_EQ(seen.Distribute, c.editable) << c.state;
        EXPECT_EQ(seen.Editing, c.editable) << c.state;
        if (!c.editable)
            EXPECT_FALSE(seen.RowSelect) << c.state;
        // Released at once, or the approved case would meet the lock and its message box as well.
        if (c.locked)
            other.RemoveLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), 1);
    }
    // The group and section of the form request are what the access service is asked for.
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Справочники/Учебные планы")));
}

TEST_F(CurrDetailForm, RefreshRefillsAndAsksOnlyWhenModified)
{
    TxpCurrDetailForm *f = open(1, "3++");
    // The row is removed from the temporary table alone, so it can come back only if the button
    // runs the fill again and does not merely reload the grid.
    dm().ExecuteSQL(QStringLiteral("delete from tmp_plan where cid = 102;"));
    {
        xp::testing::ModalDriver boxes; // any question fails
        f->RefreshButton->click();
        EXPECT_TRUE(boxes.seen().isEmpty());
    }
    EXPECT_NE(row(0, 102), nullptr) << "the temporary tables come from the permanent ones again";
    // Set by hand in place of an edit in the grid. The answer "Нет" drops the change, and the
    // refresh then leaves the flag cleared.
    f->Modified = true;
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Нет"));
        f->RefreshButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text.toStdString(), "Данные были изменены. Сохранить изменения?");
    }
    EXPECT_FALSE(f->Modified);
    // A driver without queued answers: the test expects that no box appears at all.
    xp::testing::ModalDriver boxes;
    f->close();
    EXPECT_TRUE(boxes.seen().isEmpty()) << "an unchanged plan closes without a question";
}

TEST_F(CurrDetailForm, AReadingRightMakesThePlanReadOnlyAsViewOnlyDoes)
{
    // The right is looked up by section name. Reading access takes the place of the full access
    // the fixture grants by default.
    m_access.Levels.insert(QStringLiteral("Учебные планы"), QStringLiteral("Чтение"));
    TxpCurrDetailForm *f = open(1, "3++");
    // Called directly because the form is not shown here.
    f->SetAccess();
    // ViewOnly is the caller's wish and stays false, while ReadOnly is the outcome that the
    // controls follow; here the right alone sets it.
    EXPECT_FALSE(f->ViewOnly);
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_FALSE(f->OkButton->isEnabled());
    EXPECT_FALSE(f->DistributeToCathedras->isEnabled());
    EXPECT_TRUE(f->PlanGrid->OptionsData().isEmpty());
    EXPECT_FALSE(f->PlanGrid->Options().contains(TGridOption::goRowSelect));
}

TEST_F(CurrDetailForm, ClosingAModifiedPlanAsksOnceAndSavesOnlyOnYes)
{
    // "Нет" has to come first: it expects the fixture's 60 still in the table, and "Да" then
    // replaces it with 64.
    const struct
    {
        const char *answer, *stored;
        bool saved;
    } cases[] = {{"Нет", "60", false}, {"Да", "64", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        TxpCurrDetailForm *f = open(1, "3++");
        f->show();
        // The change goes straight into the temporary table, past the grid, so the Modified flag
        // has to be set along with it.
        dm().ExecuteSQL(QStringLiteral("update tmp_plan set with_lecturer = 64 where cid = 102;"));
        f->Modified = true;
        {
            xp::testing::ModalDriver boxes;
            boxes.passBusyWindows();
            boxes.press(QString::fromUtf8(c.answer));
            f->close();
            // One answer is queued in both cases. Saving brings up a second window that needs no
            // press, which makes two seen on "Да".
            ASSERT_EQ(boxes.seen().size(), c.saved ? 2 : 1);
            EXPECT_EQ(boxes.seen()[0].text.toStdString(), "Данные были изменены. Сохранить изменения?");
        }
        EXPECT_FALSE(f->isVisible());
        // Read from the permanent table, as the temporary one holds 64 in both cases. The cast to
        // float8 prints the number without trailing zeros.
        EXPECT_EQ(scalar(QStringLiteral("select with_lecturer::float8 from curriculum_detail where id_curr_detail = 502")),
                  QString::fromLatin1(c.stored));
    }
}

TEST_F(CurrDetailForm, TheKitViewRunsModallyAndWritesItsTextBackAfterClosing)
{
    int rows = 0;
    bool readOnly = false, saveHidden = false;
    const QString edited = QStringLiteral("Изучается во 2 и 3 семестрах");
    {
        // The driver is prepared beforehand because OpenKitView() does not return until the view
        // is closed. What the test wants to know is copied into local variables, as the form may
        // be gone by then.
        xp::testing::ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *f = qobject_cast<TxpCurrDetailForm *>(w);
            ASSERT_NE(f, nullptr) << xp::testing::ModalDriver::describe(w).className.toStdString();
            rows = f->PlanGrid->Root()->GetCount();
            readOnly = f->ReadOnly;
            saveHidden = f->OkButton->isHidden();
            f->edtUMK->setPlainText(edited);
            f->close();
        });
        TxpCurrDetailForm::OpenKitView(nullptr, 1, QStringLiteral("3++"), 5, QStringLiteral("(3++)"));
        // Nothing pending means the view did appear and the callback ran; otherwise the checks
        // below would see the initial values.
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(rows, 4) << "the kit's cycle, group, module and discipline";
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(saveHidden);
    EXPECT_EQ(scalar(QStringLiteral("select desc_plan from umk where id = 5")), edited);
    // Closed unchanged, the text shown is written back all the same.
    {
        xp::testing::ModalDriver driver;
        // The row is changed while the view is open and its editor untouched. On closing, the text
        // read at opening replaces the changed one.
        driver.then([](QWidget *w) {
            EXPECT_EQ(db().errorOf(QStringLiteral("update umk set desc_plan = 'Правка из другого окна' where id = 5")),
                      QString());
            w->close();
        });
        TxpCurrDetailForm::OpenKitView(nullptr, 1, QStringLiteral("3++"), 5, QStringLiteral("(3++)"));
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("select desc_plan from umk where id = 5")), edited);
}

// Drives the print dialog and leaves the result in two places: the rows in tmp_print_plan and the
// report call in m_reports.
class CurrDetailPrint : public CurrDetailForm
{
protected:
    // Prints through the dialog: the cathedra by its caption, the grouping.
    QStringList print(const QString &Cathedra, bool Grouped)
    {
        QStringList items;
        xp::testing::ModalDriver boxes;
        // The callback runs inside the dialog's own event loop, during the click below. Capturing
        // local variables by reference is therefore fine, as print() has not returned yet.
        boxes.then([&](QWidget *modal) {
            auto *combo = modal->findChild<QComboBox *>(QStringLiteral("cbCathedras"));
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            // findText() gives -1 for an unknown caption, which leaves the combo box without a
            // selection.
            combo->setCurrentIndex(combo->findText(Cathedra));
            modal->findChild<QCheckBox *>(QStringLiteral("cbGroup"))->setChecked(Grouped);
            xp::testing::clickButton(modal, QStringLiteral("Печать"));
        });
        m_form->CathedraLoad->click();
        EXPECT_EQ(boxes.seen().size(), 1);
        // EXPECT does not stop the function, so the list is checked before its first element is
        // read.
        if (!boxes.seen().isEmpty()) {
            EXPECT_EQ(boxes.seen()[0].title.toStdString(), "Режим печати");
        }
        return items;
    }
};

TEST_F(CurrDetailPrint, AllCathedrasNotGroupedTakeTheLevelRowsOfTheirDisciplines)
{
    // The returned captions show which cathedras are offered. "Кафедра связи" exists in the
    // dictionary but is tied to no discipline of the plan, so it is missing.
    open(1, "3++");
    EXPECT_EQ(print(QStringLiteral("Все"), false),
              (QStringList{QStringLiteral("Все"), QStringLiteral("Кафедра истории"), QStringLiteral("Кафедра тактики")}));
    // Block 10, cycle, group, module and both disciplines; not the practice, not the summaries.
    EXPECT_EQ(session(QStringLiteral("select string_agg(format('%s/%s', cid, dis_module_id), ' ' order by id_row) from "
                                     "tmp_print_plan")),
              QStringLiteral("0/0 0/0 0/0 102/0 0/13 101/13"));
    // A cathedra appears by its short name and, where that is empty as for history, by its full
    // name. The hours are the discipline's whole 40 + 40, not one cathedra's share.
    EXPECT_EQ(session(QStringLiteral("select cathedra || '|' || cathedra_hours from tmp_print_plan where cid = 101")),
              QStringLiteral("Кафедра истории, КТ|80"));
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Name.toStdString(), "Учебный план (распределение по кафедрам)");
    EXPECT_EQ(m_reports.Calls[0].Params,
              (QList<QPair<QString, QVariant>>{{QStringLiteral("groupCathedras"), 0},
                                               {QStringLiteral("Plan"), QStringLiteral("План 3++")}}));
}

TEST_F(CurrDetailPrint, GroupedGivesOneRowPerCathedraWithItsShare)
{
    // Grouping gives a row per pair of discipline and cathedra. For the tactics cathedra this is
    // discipline 101 with the 30 hours stored for cathedra 1, not the full 80.
    open(1, "3++");
    print(QStringLiteral("Кафедра тактики"), true);
    EXPECT_EQ(session(QStringLiteral("select string_agg(format('%s:%s:%s', cid, idcathedra, cathedra_hours), ' ') from "
                                     "tmp_print_plan")),
              QStringLiteral("101:1:30"));
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Params.value(0).second, QVariant(1));
    print(QStringLiteral("Все"), true);
    // Three pairs: tactics with both of its cathedras, history with its own.
    EXPECT_EQ(session(QStringLiteral("select count(*) from tmp_print_plan")), QStringLiteral("3"));
}

TEST_F(CurrDetailPrint, OneCathedraNotGroupedTakesOnlyItsDisciplinesWithItsShare)
{
    open(1, "3++");
    print(QStringLiteral("Кафедра тактики"), false);
    EXPECT_EQ(session(QStringLiteral("select string_agg(format('%s|%s|%s', cid, cathedra, cathedra_hours), ' ' order by "
                                     "id_row) from tmp_print_plan")),
              QStringLiteral("101|КТ|30"))
        << "no level rows, the cathedra's own name and hours";
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Params.value(0).second, QVariant(0));
    // The history cathedra reads history and shares tactics.
    print(QStringLiteral("Кафедра истории"), false);
    EXPECT_EQ(session(QStringLiteral("select string_agg(format('%s|%s', cid, cathedra), ' ' order by id_row) from "
                                     "tmp_print_plan")),
              QStringLiteral("102|Кафедра истории 101|Кафедра истории"));
    // The recorder keeps collecting, so the second print makes two calls in total.
    EXPECT_EQ(m_reports.Calls.size(), 2);
}

TEST_F(CurrDetailPrint, ACathedraThatTeachesNothingPrintsNothing)
{
    // The history cathedra is in the list; its disciplines leave the plan
    // while the dialog is open.
    open(1, "3++");
    // A table left by an earlier print on this connection would spoil the later check that none
    // was created.
    dm().ExecuteSQL(QStringLiteral("drop table if exists tmp_print_plan;"));
    {
        xp::testing::ModalDriver boxes;
        boxes.then([this](QWidget *modal) {
            auto *combo = modal->findChild<QComboBox *>(QStringLiteral("cbCathedras"));
            combo->setCurrentIndex(combo->findText(QStringLiteral("Кафедра истории")));
            // The dialog has filled its list by now, so the cathedra can still be chosen although
            // its disciplines have just gone from the plan.
            dm().ExecuteSQL(QStringLiteral("delete from tmp_plan where cid in (101, 102);"));
            xp::testing::clickButton(modal, QStringLiteral("Печать"));
        });
        m_form->CathedraLoad->click();
        EXPECT_EQ(boxes.seen().size(), 1);
    }
    EXPECT_TRUE(m_reports.Calls.isEmpty());
    // to_regclass() gives NULL for a name that does not exist, so the query asks for the table
    // without raising an error.
    EXPECT_EQ(session(QStringLiteral("select to_regclass('tmp_print_plan') is null")), QStringLiteral("True"));
    // Cancel prints nothing either.
    xp::testing::ModalDriver cancel;
    cancel.press(QStringLiteral("Отмена"));
    m_form->CathedraLoad->click();
    EXPECT_EQ(cancel.seen().size(), 1);
    EXPECT_TRUE(m_reports.Calls.isEmpty());
}

TEST_F(CurrDetailPrint, TheCompetenceMatrixNeedsIndicators)
{
    open(1, "3++");
    {
        // No indicators are stored yet, so the button answers with a message and no report is
        // requested.
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        m_form->Competences->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text.toStdString(), "Нет индикаторов компетенций связанных с дисциплинами учебного плана");
    }
    EXPECT_TRUE(m_reports.Calls.isEmpty());
    // The two programmes are tied to their disciplines in different ways: the first by
    // id_curr_detail 501, the second by the array holding 502. The first claims competence 1 only
    // but also lists indicator 3, which belongs to competence 2.
    dm().ExecuteSQL(QStringLiteral(
        "insert into competence_codes (compet_code_id, compet_code) values (1, 'УК-1'), (2, 'ОПК-3');"
        "insert into competence_indicators (id, compet_code_id, code) values (1, 1, 'УК-1.1'), (2, 1, 'УК-1.2'), (3, 2, 'ОПК-3.1');"
        "insert into curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details) values "
        "(1, 'РП тактики', 501, null), (2, 'РП истории', 0, array[502]);"
        "insert into curriculum_course_competences (id_curriculum_course, compet_code_id) values (1, 1), (2, 2);"
        "insert into curriculum_course_indicators (id_curriculum_course, indic_code_id) values (1, 2), (1, 1), (1, 3), (2, 3);"));
    xp::testing::ModalDriver boxes;
    m_form->Competences->click();
    EXPECT_TRUE(boxes.seen().isEmpty());
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Name.toStdString(), "Матрица компетенций");
    // The matrix has a column named after each competence code. Indicators 2 and 1 were stored in
    // that order and come out sorted. The cell for "ОПК-3" stays empty, as tactics does not claim
    // that competence despite its indicator.
    EXPECT_EQ(session(QStringLiteral("select format('%s|%s|%s', \"УК-1\", \"ОПК-3\", cathedra) from "
                                     "tmp_competences_matrix where discipline = 'Тактика'")),
              QStringLiteral("УК-1.1, УК-1.2||КТ, Кафедра истории"));
    EXPECT_EQ(session(QStringLiteral("select \"ОПК-3\" from tmp_competences_matrix where discipline = 'История'")),
              QStringLiteral("ОПК-3.1"));
}

TEST_F(CurrDetailForm, ExportWritesTheGridToTheChosenFile)
{
    QTemporaryDir dir;
    TxpCurrDetailForm *f = open(1, "3++");
    int asked = 0;
    QString answer = dir.filePath(QStringLiteral("План учебного процесса на 2024-2025 учебный год.xlsx"));
    // Stands in for the file dialog and counts its calls. The answer is captured by reference, so
    // a later assignment changes what the next export is told.
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++asked;
        return answer;
    });
    f->Export_AdvGlowButton->click();
    ASSERT_EQ(asked, 1);
    QProcess p;
    // The file is read back by an independent library, which shows that it is a valid workbook and
    // not just that a file exists.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]; "
                                                  "print(ws.title); print(ws['A1'].value); print(ws.max_row)"),
             answer});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n');
    ASSERT_EQ(out.size(), 3) << p.readAllStandardError().toStdString();
    // The sheet takes its name from the file name, cut to the 31 characters a sheet name may have;
    // here the cut falls right after "2024-".
    EXPECT_EQ(out[0].toStdString(), "План учебного процесса на 2024-");
    EXPECT_EQ(out[1].toStdString(), "Наименование учебных циклов, дисциплин (модулей), разделов");
    // Three band rows, the column headers and one row per plan row.
    EXPECT_EQ(out[2].toInt(), 3 + 1 + f->PlanGrid->Root()->GetCount());
    // A file that cannot be written: the warning, no error box.
    answer = dir.filePath(QStringLiteral("нет/папки.ods"));
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->Export_AdvGlowButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text.toStdString(),
                  "Сохранение в выбранный файл невозможно, вероятно он используется другим приложением.");
    }
    // An empty grid asks nothing.
    dm().ExecuteSQL(QStringLiteral("delete from tmp_plan;"));
    f->LoadPlan();
    f->Export_AdvGlowButton->click();
    // The two exports above asked once each; the export of the empty grid adds nothing.
    EXPECT_EQ(asked, 2);
}

// A file name with characters a sheet name may not hold gives a sheet with
// them replaced, cut to 31 characters; a failure of the write itself gives
// the warning and no error box.
TEST_F(CurrDetailForm, ExportCleansTheSheetNameAndWarnsOnEveryWriteFailure)
{
    QTemporaryDir dir;
    TxpCurrDetailForm *f = open(1, "3++");
    QString answer;
    xp::setFileDialogRunner([&](QFileDialog &) { return answer; });
    struct Case
    {
        const char *file;
        const char *sheet;
    };
    // Each forbidden character becomes one underscore, so "]:" turns into two. The extension
    // belongs to the name and survives when the whole fits, as in the first two cases; the third
    // is cut at 31 characters, in the middle of a word.
    const Case cases[] = {
        {"План [2024]: 1*2?3\\4.xlsx", "План _2024__ 1_2_3_4.xlsx"},
        {"План [2024]: 1*2?3\\4.ods", "План _2024__ 1_2_3_4.ods"},
        {"[Учебный план] подготовки офицеров связи.xlsx", "_Учебный план_ подготовки офице"},
    };
    for (const Case &c : cases) {
        answer = dir.filePath(QString::fromUtf8(c.file));
        xp::testing::ModalDriver boxes;
        f->Export_AdvGlowButton->click();
        // Two places are checked, as a plain message box and a call recorded in m_dialogs are seen
        // by different helpers.
        EXPECT_TRUE(boxes.seen().isEmpty()) << c.file;
        EXPECT_TRUE(m_dialogs.calls().isEmpty()) << c.file;
        QProcess p;
        // The script picks its reader by the extension, as the two formats need different
        // libraries.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys\n"
                                "if sys.argv[1].endswith('.ods'):\n"
                                "    from odf.opendocument import load\n"
                                "    from odf.table import Table\n"
                                "    print(load(sys.argv[1]).spreadsheet.getElementsByType(Table)[0].getAttribute('name'))\n"
                                "else:\n"
                                "    import openpyxl\n"
                                "    print(openpyxl.load_workbook(sys.argv[1]).worksheets[0].title)\n"),
                 answer});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString(), std::string(c.sheet))
            << c.file << ": " << p.readAllStandardError().toStdString();
    }
    // A write that fails half-way (here the files may grow no larger than
    // a kilobyte) is no failure to create the file.
    for (const char *file : {"большой.xlsx", "большой.ods"}) {
        answer = dir.filePath(QString::fromUtf8(file));
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        {
            // The limit covers the click alone, so that nothing else the test writes is cut off.
            // Creating the file still works under it; it is the writing past 1024 bytes that
            // fails.
            const auto restore = limitFileSize(1024);
            f->Export_AdvGlowButton->click();
        }
        ASSERT_EQ(boxes.seen().size(), 1) << file;
        EXPECT_EQ(boxes.seen()[0].text.toStdString(),
                  "Сохранение в выбранный файл невозможно, вероятно он используется другим приложением.");
        EXPECT_TRUE(m_dialogs.calls().isEmpty()) << file << ": " << (m_dialogs.calls().isEmpty() ? std::string() : m_dialogs.calls().first().texts.join(u'|').toStdString());
    }
}

TEST_F(CurrDetailForm, KitViewShowsTheKitsDisciplineReadOnlyAndKeepsItsText)
{
    // Prepares the view without running it modally, so the form can be examined step by step.
    m_form = std::make_unique<TxpCurrDetailForm>();
    TxpCurrDetailForm *f = m_form.get();
    f->PrepareKitView(1, QStringLiteral("3++"), 5, QStringLiteral("(3++)"));
    EXPECT_EQ(f->windowTitle().toStdString(), "План учебного процесса (3++)");
    QStringList rows;
    for (int i = 0; i < f->PlanGrid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = f->PlanGrid->Root()->getItem(i);
        rows << cell(n, "PlanNodeTypeColumn") + u':' + cell(n, "cxTLCID");
    }
    // The cycle, the group, the discipline's module and the discipline.
    EXPECT_EQ(rows.join(u' ').toStdString(), "2:11 3:12 4:13 0:101");
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_TRUE(f->OkButton->isHidden());
    EXPECT_FALSE(f->DistributeToCathedras->isEnabled());
    EXPECT_TRUE(f->PlanGrid->OptionsData().isEmpty());
    EXPECT_FALSE(f->edtUMK->isHidden());
    EXPECT_EQ(f->edtUMK->toPlainText().toStdString(), "Изучается во 2 семестре");
    // The rights pass of showing keeps the view read-only.
    f->SetAccess();
    EXPECT_TRUE(f->ReadOnly);
    // Quotes, a backslash, a line break and a percent sign are characters that would break or
    // change a text pasted carelessly into an SQL statement.
    const QString text = QStringLiteral("Текст с 'кавычкой', \"двойной\" и \\ обратной чертой\r\n%d");
    f->edtUMK->setPlainText(text);
    f->SaveDescPlan();
    // Compared with the editor's text and not with the string above, because QPlainTextEdit turns
    // the "\r\n" into a single line feed.
    EXPECT_EQ(scalar(QStringLiteral("select desc_plan from umk where id = 5")), f->edtUMK->toPlainText());
    EXPECT_TRUE(f->edtUMK->toPlainText().contains(QStringLiteral("\\ обратной")));
    // "Обновить" keeps the filter.
    f->RefreshButton->click();
    // The refresh fills the tables again, and the same four rows must remain instead of the whole
    // plan.
    EXPECT_EQ(f->PlanGrid->Root()->GetCount(), 4);
}

} // namespace
