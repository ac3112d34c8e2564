// The numbers of learners, streams, groups and subgroups of a school year:
// the tree by level and course, the stored numbers, combining and
// separating streams, "По набору"; the teaching-load tables and the report.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"
#include "StreamDistributionFormUnit.h"
#include "TestModuleShell.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace streamdistributiontest {
namespace {

// School year 15761 without sizes (and an older one with a stream 1 of its
// own). Levels ВО (15751) and СПО (15752); АСУ and РЭБ of ВО on course 1 (95
// and 20 learners), Связь of СПО on course 2 (10); a subgroup and an
// elective membership that do not count; 30 applicants for АСУ.
const char *const StreamSQL = R"SQL(
INSERT INTO school_year (xp_key, name, begdate) VALUES (15761, '2024/2025', '2024-09-01');
INSERT INTO school_year (xp_key, name, begdate, group_size, stream_size, small_size) VALUES (15762, '2023/2024', '2023-09-01', 25, 75, 12);
INSERT INTO preparation_structure (ps_id, education_level, abbreviation) VALUES (15751, 3, 'ВО'), (15752, 2, 'СПО');
INSERT INTO edu_direction (edu_direct_id, ps_id, program_level) VALUES (15741, 15751, 15751), (15742, 15752, 15752);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES
  (15731, 'АСУ', 'Применение АСУ', 15741), (15732, 'РЭБ', 'Радиоэлектронная борьба', 15741), (15733, 'Связь', 'Связь', 15742);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (15721, 15731, 'РУП АСУ'), (15722, 15732, 'РУП РЭБ'), (15723, 15733, 'РУП связи');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (15711, 'УП АСУ', 15721), (15712, 'УП РЭБ', 15722), (15713, 'УП связи', 15723);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (15711, 15701), (15712, 15702), (15713, 15703);
INSERT INTO StudyYears (syid, name, school_year) VALUES (15705, 'Набор 2024', 15761);
-- СВ-21 is a main group stored with a NULL owner, as the data exchange writes it.
INSERT INTO groupname (gid, name, syid, f_militaryprofession, owner_gid) VALUES
  (15771, 'АСУ-11', 15701, 15731, 0), (15772, 'РЭБ-11', 15702, 15732, 0), (15773, 'СВ-21', 15703, 15733, NULL),
  (15774, 'АСУ-11/1', 15701, 15731, 15771);
INSERT INTO group_history (gid, school_year, year, name) VALUES
  (15771, 15761, 1, 'АСУ-11'), (15772, 15761, 1, 'РЭБ-11'), (15773, 15761, 2, 'СВ-21'), (15774, 15761, 1, 'АСУ-11/1');
INSERT INTO groupuser (mid, gid, cid) SELECT 157000 + n, 15771, -1 FROM generate_series(1, 95) n;
INSERT INTO groupuser (mid, gid, cid) SELECT 157200 + n, 15772, -1 FROM generate_series(1, 20) n;
INSERT INTO groupuser (mid, gid, cid) SELECT 157300 + n, 15773, -1 FROM generate_series(1, 10) n;
INSERT INTO groupuser (mid, gid, cid) VALUES (157001, 15774, -1), (157002, 15771, 15791);
INSERT INTO xp_applicant ("MilitaryProfession", studyyear) SELECT 15731, 15705 FROM generate_series(1, 30);
INSERT INTO streams (mpid, year, school_year, stream_num) VALUES (15733, 2, 15762, 1);
)SQL";

// Hours of the programmes: tactics for АСУ (its detail) and РЭБ (in the
// detail array), lectures of history for АСУ; course 1 is education year 15756.
const char *const LoadSQL = R"SQL(
INSERT INTO educationyears (eyid, name, number) VALUES (15756, '1 курс', 1);
INSERT INTO courses (cid, title) VALUES (15791, 'Тактика'), (15792, 'История');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (15791, 15801, 1), (15792, 15802, 1), (15792, 15801, 0);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (15781, 15711, 15791), (15782, 15712, 15791), (15783, 15711, 15792);
INSERT INTO curriculum_course (id_curriculum_course, id_curr_detail, id_curr_details, practical_training) VALUES
  (15761, 15781, '{15782}', 1), (15762, 15783, NULL, NULL);
INSERT INTO curriculum_course_details (id_curriculum_course, eyid, lecturing, laboratory_works, practical_training, tactical_exercises) VALUES
  (15761, 15756, 10, 4, 6, 8), (15762, 15756, 20, NULL, NULL, NULL);
)SQL";

// Fixture that loads StreamSQL into the test database and then opens the form on it, so each test
// starts from the same three specialties with no stored numbers. Tests drive the form through its
// combo boxes, buttons and CountGrid, then check both sides: the tree as text through Tree() and
// Node(), and the tables through scalar() or Read().
class StreamDistributionDb : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The rows must be in place before the form is built, because the constructor already
        // fills the school year and level lists that the tests choose from. If the script fails,
        // the assertion ends SetUp here, the test body is skipped and form stays null.
        const QString error = db().errorOf(QString::fromUtf8(StreamSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        form = std::make_unique<TStreamDistributionForm>();
    }
    void TearDown() override
    {
        // The form goes before the base class tears down what the form was working on. After a
        // failed SetUp the pointer is null and reset() does nothing.
        form.reset();
        ModuleTest::TearDown();
    }
    // The tree as lines: depth-indented names and, for specialty and stream
    // nodes, the six numbers.
    QStringList Tree() const
    {
        QStringList out;
        TVirtualStringTree *t = form->CountGrid;
        for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n)) {
            // Depth is the number of ancestors, so a root node gets no indent. The same specialty
            // stands at depth 2 when all levels are shown and at depth 1 when one level is chosen.
            int depth = 0;
            for (PVirtualNode p = t->NodeParent(n); p; p = t->NodeParent(p))
                ++depth;
            QStringList cells;
            for (int c = 0; c < 7; ++c)
                cells << t->Text(n, c);
            // Level and course nodes have empty number cells. Trimming the empty tail leaves just
            // the name, while an empty cell in front of a filled one is kept so that the later
            // columns do not shift.
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            out << QString(depth * 2, u' ') + cells.join(u'|');
        }
        return out;
    }
    PVirtualNode Node(const QString &Name) const
    {
        // Returns the first node with this name in tree order, so a course name is unambiguous
        // only while a single level has that course. Node pointers are looked up again after each
        // reload of the tree instead of being kept.
        for (PVirtualNode n = form->CountGrid->GetFirst(); n; n = form->CountGrid->GetNext(n))
            if (TStreamDistributionForm::NodeData(n)->name == Name)
                return n;
        // ADD_FAILURE marks the test as failed but does not stop it. Returning the first node
        // gives the caller something to work with, so a missing name is reported as such and does
        // not end in a null dereference, provided the tree has nodes.
        ADD_FAILURE() << "no node " << Name.toStdString();
        return form->CountGrid->GetFirst();
    }
    // A text that is not in the list gives index -1, which leaves the combo box without a
    // selection.
    void SelectLevel(const QString &Text) { form->cbLevel->setCurrentIndex(form->cbLevel->findText(Text)); }
    // Queries through xpDataModule(), unlike scalar(). The load test reads the tmp_ tables this
    // way and the stored tables with scalar(). The result stays an empty string when the query
    // assigns nothing.
    QString Read(const QString &Sql)
    {
        QString v;
        xpDataModule()->GetStringFromSQL(v, Sql);
        return v;
    }
    std::unique_ptr<TStreamDistributionForm> form;
};

TEST_F(StreamDistributionDb, TheTreeByLevelAndCourseWithTheComputedNumbersStoredOnce)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Сведения о численности, потоках, группах и подгруппах"));
    EXPECT_EQ(form->edtSchoolYear->currentText(), QStringLiteral("2024/2025"));
    EXPECT_EQ(form->cbLevel->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(form->cbLevel->itemText(1), QStringLiteral("ВО"));
    EXPECT_EQ(form->cbCathedra->itemText(0), QStringLiteral("Все"));
    // The button is clicked here to prove that it is connected; the later refreshes call the
    // handler directly.
    form->AdvGlowButton1->click();
    // No sizes stored: groups of 30, streams of 100, small subgroups of 3.
    EXPECT_EQ(form->CountGrid->headerItem()->text(2), QStringLiteral("Кол-во уч. потоков\n(по 100 ч.)"));
    EXPECT_EQ(form->CountGrid->headerItem()->text(3), QStringLiteral("Уч. групп\n(по 30 ч.)"));
    EXPECT_EQ(form->CountGrid->headerItem()->text(6), QStringLiteral("до 3 чел."));
    // Each number is the learner count divided by the size in the column and rounded up. For АСУ
    // with 95 learners: 95/100 gives 1 stream, 95/30 gives 4 groups, 95/15 gives 7, 95/8 gives 12
    // and 95/3 gives 32. The subgroup member and the membership with a course id would have made
    // it more than 95.
    EXPECT_EQ(Tree(), (QStringList{QStringLiteral("СПО"), QStringLiteral("  2-й курс"),
                                   QStringLiteral("    Связь|10|1|1|1|2|4"), QStringLiteral("ВО"),
                                   QStringLiteral("  1-й курс"), QStringLiteral("    АСУ|95|1|4|7|12|32"),
                                   QStringLiteral("    РЭБ|20|1|1|2|3|7")}));
    // 95 + 20 + 10 learners over both levels.
    EXPECT_EQ(form->edTotal->text(), QStringLiteral("125"));
    const QString stored = QStringLiteral("select string_agg(type || ':' || ps_id || ':' || profid || ':' || kurs || ':' || "
                                          "cnt_group, ' ' order by profid) from stream_distributions");
    // One row of type 1 for each specialty and course, keyed by level, specialty and course. The
    // last figure is the group count, the same 4, 1 and 1 that the tree shows.
    EXPECT_EQ(scalar(stored), QStringLiteral("1:15751:15731:1:4 1:15751:15732:1:1 1:15752:15733:2:1"));
    EXPECT_GT(TStreamDistributionForm::NodeData(Node(QStringLiteral("АСУ")))->id, 0);
    // A second refresh, and a third with a level chosen, must find the stored rows instead of
    // inserting them again. The count of 3 further down checks this.
    form->AdvGlowButton1Click();
    SelectLevel(QStringLiteral("ВО"));
    form->AdvGlowButton1Click();
    // One level chosen: the courses at the root.
    EXPECT_EQ(Tree(), (QStringList{QStringLiteral("1-й курс"), QStringLiteral("  АСУ|95|1|4|7|12|32"),
                                   QStringLiteral("  РЭБ|20|1|1|2|3|7")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from stream_distributions")), QStringLiteral("3"));
    // The total follows the chosen level: 95 + 20, without the 10 learners of СПО.
    EXPECT_EQ(form->edTotal->text(), QStringLiteral("115"));
}

TEST_F(StreamDistributionDb, AnEditedNumberIsStoredAndWinsOverTheLearnerCount)
{
    form->AdvGlowButton1Click();
    PVirtualNode asu = Node(QStringLiteral("АСУ"));
    // Columns 2 to 6 map to cnt_stream, cnt_group, cnt_15, cnt_8 and cnt_less. The edit is written
    // to the row at once, without a save step.
    form->CountGrid->SetText(asu, 3, QStringLiteral("5"));
    // Text that is not a number is ignored, so cnt_8 keeps its computed 12.
    form->CountGrid->SetText(asu, 5, QStringLiteral("пять"));
    form->CountGrid->SetText(asu, 6, QStringLiteral("30"));
    EXPECT_EQ(scalar(QStringLiteral("select cnt_stream || ' ' || cnt_group || ' ' || cnt_15 || ' ' || cnt_8 || ' ' || "
                                    "cnt_less from stream_distributions where profid = 15731")),
              QStringLiteral("1 5 7 12 30"));
    bool allowed = true;
    // OnEditing answers through its last argument. The learner column is refused even on a
    // specialty node, and a course node is refused in a number column as well.
    form->CountGrid->OnEditing(form->CountGrid, asu, 1, allowed);
    EXPECT_FALSE(allowed) << "the learners are counted";
    form->CountGrid->OnEditing(form->CountGrid, Node(QStringLiteral("1-й курс")), 3, allowed);
    EXPECT_FALSE(allowed);
    // The flag is still false from the calls above, so the handler has to set it to true itself
    // for an editable cell.
    form->CountGrid->OnEditing(form->CountGrid, asu, 3, allowed);
    EXPECT_TRUE(allowed);
    // The new ids 157101 to 157140 do not overlap the first 95, so the specialty grows to 135
    // distinct learners.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO groupuser (mid, gid, cid) SELECT 157100 + n, 15771, -1 FROM "
                                            "generate_series(1, 40) n"))
                    .isEmpty());
    form->AdvGlowButton1Click();
    // The learner count is taken afresh on each refresh, while the planned numbers come from the
    // stored row.
    EXPECT_EQ(form->CountGrid->Text(Node(QStringLiteral("АСУ")), 1), QStringLiteral("135"));
    EXPECT_EQ(form->CountGrid->Text(Node(QStringLiteral("АСУ")), 3), QStringLiteral("5"));
    // Shows that the stored number is used: 135 learners at 100 to a stream would compute to 2,
    // but the row was stored with 1 when there were 95.
    EXPECT_EQ(form->CountGrid->Text(Node(QStringLiteral("АСУ")), 2), QStringLiteral("1"));
}

TEST_F(StreamDistributionDb, CombiningAndSeparatingAStreamOfACourse)
{
    form->AdvGlowButton1Click();
    TVirtualStringTree *t = form->CountGrid;
    // A course node among the selection stops the combination.
    t->SetSelected(Node(QStringLiteral("АСУ")), true);
    t->SetSelected(Node(QStringLiteral("1-й курс")), true);
    t->SetFocusedNode(Node(QStringLiteral("АСУ")));
    // Selected once more after the focus has moved, so that the course node is certain to be in
    // the selection when the combination starts.
    t->SetSelected(Node(QStringLiteral("1-й курс")), true);
    form->CombineButtonClick();
    // The year filter matters, because the fixture already holds a stream of year 15762.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from streams where school_year = 15761")), QStringLiteral("0"));
    // A focused course node does nothing either.
    t->clearSelection();
    t->SetFocusedNode(Node(QStringLiteral("1-й курс")));
    form->CombineButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from streams where school_year = 15761")), QStringLiteral("0"));

    t->clearSelection();
    t->SetFocusedNode(Node(QStringLiteral("АСУ")));
    t->SetSelected(Node(QStringLiteral("АСУ")), true);
    t->SetSelected(Node(QStringLiteral("РЭБ")), true);
    form->CombineButton->click();
    // Both specialties share stream number 1. Numbers run within a school year, so the stream 1 of
    // the older year does not push this one to 2.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(mpid || ':' || year || ':' || stream_num, ' ' order by mpid) from "
                                    "streams where school_year = 15761")),
              QStringLiteral("15731:1:1 15732:1:1"));
    // The combined node is computed from the joint 115 learners and is not the sum of its parts:
    // 115/30 gives 4 groups where 4 + 1 would be 5, and 115/100 gives 2 streams.
    EXPECT_EQ(Tree(), (QStringList{QStringLiteral("СПО"), QStringLiteral("  2-й курс"),
                                   QStringLiteral("    Связь|10|1|1|1|2|4"), QStringLiteral("ВО"),
                                   QStringLiteral("  1-й курс"), QStringLiteral("    АСУ, РЭБ|115|2|4|8|15|39")}));
    // The stream has a row of type 2 whose profid holds the stream number, here 1, not a specialty
    // key. It replaces the type 1 rows of АСУ and РЭБ; the row of Связь is untouched.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(type || ':' || profid, ' ' order by type, profid) from "
                                    "stream_distributions")),
              QStringLiteral("1:15733 2:1"));
    // A stream of one specialty: Связь gets number 2 of this year.
    t->clearSelection();
    t->SetFocusedNode(Node(QStringLiteral("Связь")));
    t->SetSelected(Node(QStringLiteral("Связь")), true);
    form->CombineButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select stream_num from streams where school_year = 15761 and mpid = 15733")),
              QStringLiteral("2"));

    t->clearSelection();
    t->SetFocusedNode(Node(QStringLiteral("АСУ, РЭБ")));
    form->DivideButton->click();
    // Separating removes only the stream with this number in this year. Stream 2 of Связь stays,
    // and so does the older year's stream, although it also has number 1.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(school_year || ':' || stream_num, ' ' order by school_year) from "
                                    "streams")),
              QStringLiteral("15761:2 15762:1"));
    // The specialties are back as nodes of their own with their own numbers: 95 learners give 4
    // groups again.
    EXPECT_EQ(t->Text(Node(QStringLiteral("АСУ")), 3), QStringLiteral("4"));
    EXPECT_EQ(t->Text(Node(QStringLiteral("РЭБ")), 1), QStringLiteral("20"));
}

TEST_F(StreamDistributionDb, ACombinationOrSeparationThatFailsHalfwayChangesNothing)
{
    // Shown because this test uses real mouse clicks on the buttons instead of calling the
    // handlers.
    form->show();
    QTest::mouseClick(form->AdvGlowButton1, Qt::LeftButton);
    TVirtualStringTree *t = form->CountGrid;
    // Lists the streams of both years, so a change to the older year would be noticed too.
    // string_agg over no rows yields NULL, which coalesce turns into a dash.
    const auto streams = [this] {
        return scalar(QStringLiteral("select coalesce(string_agg(school_year || ':' || mpid || ':' || stream_num, ' ' order by "
                                     "school_year, mpid), '-') from streams"));
    };
    const QString before = streams();
    const QString rows = QStringLiteral("select string_agg(type || ':' || profid, ' ' order by type, profid) from stream_distributions");
    const QString distributions = scalar(rows);
    {
        // The rows the stream replaces cannot go: the stream is not stored either.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("stream_distributions"), QStringLiteral("DELETE"),
                                            QStringLiteral("занято"));
        t->clearSelection();
        t->SetFocusedNode(Node(QStringLiteral("АСУ")));
        t->SetSelected(Node(QStringLiteral("АСУ")), true);
        t->SetSelected(Node(QStringLiteral("РЭБ")), true);
        QTest::mouseClick(form->CombineButton, Qt::LeftButton);
    }
    // Storing the stream and deleting the rows it replaces have to succeed or fail together. A
    // stream left without its type 2 row, or next to the old type 1 rows, would make the two
    // tables disagree.
    EXPECT_EQ(streams(), before);
    EXPECT_EQ(scalar(rows), distributions);

    // Combined, then separated while the stream's row cannot go: the stream stays.
    t->clearSelection();
    // The same steps as in the refused attempt, now outside the trigger's scope, so the
    // combination goes through.
    t->SetFocusedNode(Node(QStringLiteral("АСУ")));
    t->SetSelected(Node(QStringLiteral("АСУ")), true);
    t->SetSelected(Node(QStringLiteral("РЭБ")), true);
    QTest::mouseClick(form->CombineButton, Qt::LeftButton);
    const QString combined = streams();
    // Without a stream actually stored, the comparison after the refused separation would prove
    // nothing.
    ASSERT_NE(combined, before);
    {
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("stream_distributions"), QStringLiteral("DELETE"),
                                            QStringLiteral("занято"));
        t->clearSelection();
        t->SetFocusedNode(Node(QStringLiteral("АСУ, РЭБ")));
        QTest::mouseClick(form->DivideButton, Qt::LeftButton);
    }
    EXPECT_EQ(streams(), combined);
    // The stream's own row must survive along with its members in streams.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from stream_distributions where type = 2")), QStringLiteral("1"));
}

TEST_F(StreamDistributionDb, ByAdmissionTheGroupsMoveUpAndTheApplicantsFormCourseOne)
{
    form->cbApplicant->setChecked(true);
    SelectLevel(QStringLiteral("ВО"));
    form->AdvGlowButton1Click();
    // The applicants' study year belongs to the chosen school year, so they make up course 1: 30
    // learners give exactly 1 group of 30, 2 of 15, 4 of 8 and 10 of 3. РЭБ has no applicants and
    // therefore appears only on course 2, where last year's course 1 groups now stand.
    EXPECT_EQ(Tree(), (QStringList{QStringLiteral("1-й курс"), QStringLiteral("  АСУ|30|1|1|2|4|10"),
                                   QStringLiteral("2-й курс"), QStringLiteral("  АСУ|95|1|4|7|12|32"),
                                   QStringLiteral("  РЭБ|20|1|1|2|3|7")}));
}

TEST_F(StreamDistributionDb, TheLoadTablesSplitTheHoursByGroupTypeAndGoToTheReport)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(LoadSQL)).isEmpty());
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO cathedras (idcathedra, cathedra, state) VALUES (15801, 'Кафедра "
                                            "тактики', 'Действующая'), (15802, 'Кафедра истории', 'Действующая')"))
                    .isEmpty());
    // The form from SetUp was built before the cathedras were inserted. A new one is needed for
    // cbCathedra to offer them.
    form = std::make_unique<TStreamDistributionForm>();
    SelectLevel(QStringLiteral("ВО"));
    form->AdvGlowButton1Click();
    form->CountGrid->SetFocusedNode(Node(QStringLiteral("АСУ")));
    form->CountGrid->SetSelected(Node(QStringLiteral("АСУ")), true);
    form->CountGrid->SetSelected(Node(QStringLiteral("РЭБ")), true);
    // Combined first, so that the load is split for a stream, a row of type 2, and not for single
    // specialties.
    form->CombineButtonClick();

    QList<xp::TReportRequest> printed;
    xp::testing::TestModuleShell shell(nullptr, [&](const xp::TReportRequest &r) {
        // The callback only records the request, so the test can look at it after the click has
        // returned.
        printed.append(r);
        // The parameter sets live only during the call.
        xp::TReportRequest &copy = printed.last();
        copy.ParamNames.clear();
        for (int i = 0; r.Params && i < r.Params->Count(); ++i) {
            copy.ParamNames << r.Params->Name(i);
            copy.ParamValues << r.Params->Value(i);
        }
        // The text parameter is appended to the names as "name=value", which makes it the last
        // entry and leaves it without a counterpart in ParamValues.
        if (r.TextParams)
            copy.ParamNames << r.TextParams->Name(0) + u'=' + r.TextParams->Value(0).toString();
        // The pointers are cleared in the copy, since what they point to is gone once the callback
        // returns.
        copy.Params = nullptr;
        copy.TextParams = nullptr;
    });
    form->PrintLoadButton->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].Name, QStringLiteral("Учебная загрузка"));
    EXPECT_EQ(printed[0].ParamNames, (QStringList{QStringLiteral("UserName"), QStringLiteral("GOU_Logo"), QStringLiteral("Dep_Logo"),
                                                 QStringLiteral("GOU_Name"), QStringLiteral("Dep_Name"), QStringLiteral("Year"),
                                                 QStringLiteral("**ReportSubTitle=2024/2025_ВО")}));
    // Index 5 is the place of "Year" in the list of names above.
    EXPECT_EQ(printed[0].ParamValues.at(5).toString(), QStringLiteral("2024/2025"));

    // Both specialties' tactics under the stream: lectures to the stream,
    // laboratory works to up to 8, practical training to the group the
    // programme names, tactical exercises to up to 15.
    EXPECT_EQ(Read(QStringLiteral("select string_agg(distinct grp_name || ':' || type || ':' || profid, ' ') from tmp_mp_hours")),
              QStringLiteral("поток 1:2:1"));
    // Tactics counts for both specialties, so its 10, 4, 6 and 8 hours double to 20, 8, 12 and 16,
    // together 56. History belongs to АСУ alone and has 20 lecture hours; its empty kinds of work
    // count as 0. Its cathedra is 15802, the one marked is_main, although 15801 is linked to it
    // too.
    EXPECT_EQ(Read(QStringLiteral("select string_agg(title || ':' || hours_total || ':' || hrs_stream_lecturing || ':' || "
                                  "hrs_8_laboratory_works || ':' || hrs_group_practical_training || ':' || "
                                  "hrs_15_tactical_exercises || ':' || lecturing || ':' || hrs_stream || ':' || idcathedra || ':' "
                                  "|| \"Zero\", ' ' order by title) from tmp_load")),
              QStringLiteral("История:20:20:0:0:0:20:20:15802:0 Тактика:56:20:8:12:16:20:20:15801:0"));
    EXPECT_EQ(Read(QStringLiteral("select count(*) from tmp_groups")), QStringLiteral("1"));
    // The escaped underscores are literal and the last one matches any single character, so this
    // counts names made of the prefix plus one character.
    EXPECT_EQ(Read(QStringLiteral("select count(*) from pg_indexes where indexname like '\\_I\\_temp\\__'")), QStringLiteral("5"));

    // One cathedra: only its disciplines in the rows, the totals over everything.
    form->cbCathedra->setCurrentIndex(form->cbCathedra->findText(QStringLiteral("Кафедра тактики")));
    form->PrintLoadButtonClick();
    EXPECT_EQ(Read(QStringLiteral("select string_agg(title, ' ') from tmp_load")), QStringLiteral("Тактика"));
    // The lecture total 40 is 20 of tactics plus 20 of history, though history is filtered out of
    // tmp_load. It also shows that a second print builds the tables anew and does not add to the
    // first.
    EXPECT_EQ(Read(QStringLiteral("select hrs_stream_lecturing || ':' || hrs_15_tactical_exercises || ':' || \"Zero\" from "
                                  "tmp_load_fields")),
              QStringLiteral("40:16:0"));
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[1].ParamNames.last(), QStringLiteral("**ReportSubTitle=2024/2025_ВО_Кафедра тактики"));

    // The stored template reads these tables.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_report where name = 'Учебная загрузка' and templatearh is not "
                                    "null")),
              QStringLiteral("1"));
    QStringList counts;
    const QString queries = scalar(QStringLiteral("select string_agg(q.sql, E'\\n' order by q.name) from xp_report_query q join "
                                                  "xp_report r on r.xp_rpt_id = q.xp_rpt_id where r.name = 'Учебная загрузка'"));
    // The queries were joined with line breaks, so each has to be a single line to survive the
    // split. Each one also has to work as a subquery.
    for (const QString &sql : queries.split(u'\n'))
        counts << Read(QStringLiteral("select count(*) from (%1) t").arg(sql));
    EXPECT_EQ(counts, (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
}

} // namespace
} // namespace streamdistributiontest

namespace streamdistributiontest {
namespace {

// Runs on the demo data instead of the fixture script. The form is local to the test, so no setup
// is needed here.
class StreamDistributionDemo : public xp::testing::DemoModuleTest
{
};

// Specialty and stream rows as "course name|the five planned numbers".
QStringList demoRows(TStreamDistributionForm &Form)
{
    // Only nodes with a positive type carry planned numbers; levels and courses are skipped. The
    // learner count in column 1 is left out, and the parent's text supplies the course.
    QStringList out;
    TVirtualStringTree *t = Form.CountGrid;
    for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n))
        if (TStreamDistributionForm::NodeData(n)->type > 0) {
            QStringList cells{t->Text(n, 0)};
            for (int c = 2; c < 7; ++c)
                cells << t->Text(n, c);
            out << t->Text(t->NodeParent(n), 0) + u' ' + cells.join(u'|');
        }
    return out;
}

TEST_F(StreamDistributionDemo, TheDemoShowsTheHandSetNumbersAndTheStreamOfTheIntake)
{
    TStreamDistributionForm form;
    const QString stored = QStringLiteral("select count(*) from stream_distributions");
    // The years are picked by the key kept as item data, not by their visible names.
    form.edtSchoolYear->setCurrentIndex(form.edtSchoolYear->findData(3));
    form.AdvGlowButton1Click();
    const QStringList current = demoRows(form);
    EXPECT_TRUE(current.contains(QStringLiteral("1-й курс 09.05.01|1|1|1|1|2"))) << current.join(u'/').toStdString();
    EXPECT_TRUE(current.contains(QStringLiteral("2-й курс 56.05.01|1|1|1|1|2"))) << current.join(u'/').toStdString();
    // The first refresh may store rows that were still lacking; from then on a repeated refresh
    // must not add any.
    const QString once = scalar(stored);
    form.AdvGlowButton1Click();
    EXPECT_EQ(scalar(stored), once);
    // The admission year by admission: the stream of two specialties.
    form.edtSchoolYear->setCurrentIndex(form.edtSchoolYear->findData(5));
    form.cbApplicant->setChecked(true);
    form.AdvGlowButton1Click();
    const QStringList intake = demoRows(form);
    // The intake stream appears under course 1 as one row named after both specialties, with one
    // set of numbers for the two.
    EXPECT_TRUE(intake.contains(QStringLiteral("1-й курс 09.05.01, 11.05.02|1|1|1|1|2"))) << intake.join(u'/').toStdString();
    EXPECT_FALSE(intake.contains(QStringLiteral("1-й курс 09.05.01|1|1|1|1|1"))) << "in the stream, not on its own";
}

} // namespace
} // namespace streamdistributiontest
