// The frame of the term thematic-plan control: its lists, the hours the
// build finds in curricula and plans, and its restrictions.
#include "FramePageTest.h"

#include "Clock.h"
#include "LayoutCheck.h"
#include "StatementRecorder.h"
#include "reportctpframeunit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"


namespace {

// Caption under which the tests open the frame.
const QString kCTPCaption = QStringLiteral("Контроль списка КТП дисциплин на семестр");

// One curriculum of the first course with tactics (72 hours) and topography
// (2 credit units); 111 and 112 of the command faculty plan tactics (16 and 8
// hours, 112 also 4 hours in a stream), 211 of the engineering faculty has a
// topography plan without lessons.
const char *const kPlansFixtureSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (1, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (1, 'Осенний 2026', 1, '01.09.2026', '31.01.2027', 1), (2, 'Весенний 2027', 1, '01.02.2027', '30.06.2027', 1);
INSERT INTO educationyears (eyid, name, number) VALUES (1, '1 курс', 1);
INSERT INTO termslist (tlid, eyid, name, sorting) VALUES (1, 1, '1 семестр', 1), (2, 1, '2 семестр', 2);
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES
  (1, 'Командный факультет', '1 КФ', 'Действующий'), (2, 'Инженерный факультет', '2 ИФ', 'Действующий');
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty) VALUES
  (1, 'Кафедра тактики', 'КТ', 1), (2, 'Кафедра топографии', NULL, 2);
INSERT INTO groupname (gid, name, year, idfaculty, syid, f_militaryprofession) VALUES
  (1, '111', 1, 1, 1, 1), (2, '112', 1, 1, 1, 1), (3, '211', 1, 2, 1, 1);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (1, 1, '111', 1, 1), (2, 1, '112', 1, 1), (3, 1, '211', 1, 1);
INSERT INTO courses (cid, title) VALUES (1, 'Тактика'), (2, 'Топография');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (1, 1, 1), (2, 2, 1);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (1, 1, 'Связь');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (1, 'План набора 2026 года', 1);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (1, 1);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (1, 1, 1), (2, 1, 2);
INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES
  (1, 1, 72, 't'), (1, 1, 3, 'i'), (2, 1, 2, 'i'), (1, 2, 40, 't');
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail) VALUES (1, 'Тактика', 1), (2, 'Топография', 2);
INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_term, id_school_year, status) VALUES
  (1, 'КТП 111', 1, 1, 1, 1, 1), (2, 'КТП 112', 2, 1, 1, 1, 1), (3, 'КТП 211', 3, 2, 1, 1, 1),
  (4, 'КТП 111 весна', 1, 1, 2, 1, 1);
INSERT INTO complex_thematic_planning_items (id_ctp, hours) VALUES (1, 10), (1, 6), (2, 8), (4, 30);
INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_term) VALUES (1, 'Поток 1 курса', 1);
INSERT INTO complex_thematic_planning_stream_groups (id_ctps, gid, id_curriculum_course) VALUES (1, 2, 1);
INSERT INTO complex_thematic_planning_stream_items (id_ctps, hours) VALUES (1, 4);
)SQL";

// Opens the real frame on a page and drives it through its controls. The plans are loaded once for
// the suite, while the clock is set and cleared around each test.
class ReportCTPFrameTest : public xp::testing::FramePageTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        LoadFixture(kPlansFixtureSql);
    }
    void SetUp() override
    {
        FramePageTest::SetUp();
        // The frame preselects the school year and the term by the current date. 11.11.2026 lies
        // in 2026/2027 and in the autumn term (01.09.2026 to 31.01.2027); with the real clock the
        // expected choice would depend on the day of the run. The frame must therefore be opened
        // after this line, which the tests do through show().
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(9, 0)); });
    }
    void TearDown() override
    {
        // Takes the fixed time back so that it does not reach tests that run later in the same
        // process.
        xp::setClock(nullptr);
        FramePageTest::TearDown();
    }
    TReportCTPFrame *show() { return ShowFrame<TReportCTPFrame>(kCTPCaption, 107); }
    // Read on the frame's own session: the table is temporary.
    QStringList table()
    {
        // One text per group and course, ending with the curriculum hours and the planned hours.
        // Faculty, cathedra and term may be NULL and are replaced by an empty text; a NULL in
        // another column would drop the whole row from the list. Sorting by faculty name puts the
        // engineering faculty before the command faculty.
        QString text;
        dm().GetStringFromSQL(text, QStringLiteral("SELECT string_agg(coalesce(faculty_name, '') || '|' || group_name || "
                                                   "'|' || course_name || '|' || coalesce(reading_cathedra, '') || '|' "
                                                   "|| coalesce(term_name, '') || '|' || hoursbyplan || '|' || "
                                                   "hoursbyktp, ';' ORDER BY faculty_name, group_name) FROM tmp_ctp_term"));
        return text.isEmpty() ? QStringList() : text.split(u';');
    }
};

// Checks the lists and choices of a freshly opened frame, then how the choices act on each other,
// and last a build without a term.
TEST_F(ReportCTPFrameTest, InitFillsTheListsAndIsReady)
{
    TReportCTPFrame *f = show();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbYear->currentText(), QStringLiteral("2026/2027"));
    EXPECT_EQ(ComboTexts(f->fltTerm), (QStringList{QStringLiteral("Осенний 2026"), QStringLiteral("Весенний 2027")}));
    EXPECT_EQ(f->fltTerm->currentText(), QStringLiteral("Осенний 2026"));
    // Item 0 is "Все", so the faculties start at index 1: 1 is the command faculty, 2 the
    // engineering one.
    EXPECT_EQ(ComboTexts(f->cbFaculty), (QStringList{QStringLiteral("Все"), QStringLiteral("Командный факультет"),
                                                QStringLiteral("Инженерный факультет")}));
    EXPECT_EQ(ComboTexts(f->fltGroup),
              (QStringList{QStringLiteral("Все"), QStringLiteral("111"), QStringLiteral("112"), QStringLiteral("211")}));
    EXPECT_EQ(ComboTexts(f->fltCathedra),
              (QStringList{QStringLiteral("Все"), QStringLiteral("Кафедра тактики"), QStringLiteral("Кафедра топографии")}));
    // With "Все" chosen there is no single group whose curriculum could be shown.
    EXPECT_EQ(f->lbPlan->text(), QString());
    EXPECT_TRUE(f->Ready);
    EXPECT_TRUE(printButton.isEnabled());
    EXPECT_EQ(xp::testing::layoutOffences(page.get()), QStringList());

    // A faculty narrows the groups; a group shows its curriculum.
    f->cbFaculty->SetItemIndex(2);
    // The group list is refilled, so its indexes change their meaning: 1 was 111 and is now 211.
    EXPECT_EQ(ComboTexts(f->fltGroup), (QStringList{QStringLiteral("Все"), QStringLiteral("211")}));
    f->fltGroup->SetItemIndex(1);
    // 211 is of school year 1, which studyyears2curriculum ties to curriculum 1.
    EXPECT_EQ(f->lbPlan->text(), QStringLiteral("План набора 2026 года"));
    // The year without a current term: nothing chosen, key 0, an empty table.
    f->fltTerm->SetItemIndex(-1);
    TxpMemParamManager v;
    // The engineering faculty and group 211 are still chosen, and with the autumn term they have a
    // topography row. The empty table is therefore due to the term alone, and the build has to
    // cope with it without an error.
    f->BuildReport(107, v, &indicator);
    EXPECT_EQ(table(), QStringList());
}

// Builds the report under several restrictions on one open frame and checks the hours of both
// sources.
TEST_F(ReportCTPFrameTest, BuildFindsPlanAndPlannedHours)
{
    TReportCTPFrame *f = show();
    ASSERT_TRUE(f);
    // 72 is the value of type "t" for the first semester; the 3 of type "i" beside it is not
    // added. The 40 hours of the second semester and the 30 hours of the spring plan stay out
    // because the autumn term is chosen.
    const QString tactics111 = QStringLiteral("Командный факультет|111|Тактика|КТ|1 семестр|72|28");
    const QString tactics112 = QStringLiteral("Командный факультет|112|Тактика|КТ|1 семестр|72|28");
    // Topography has no value of type "t", only 2 credit units, from which 72 hours are expected,
    // that is 36 per unit. Its cathedra has no short name, so the full one stands there. Plan 3
    // has no items, hence 0.
    const QString topography = QStringLiteral("Инженерный факультет|211|Топография|Кафедра топографии|1 семестр|72|0");
    struct Case
    {
        // Positions in the combo boxes, not database keys; 0 is "Все".
        int faculty, group, cathedra;
        // Keeps only the rows with no planned hours. Topography stays although plan 3 exists,
        // since a plan without items gives 0 hours.
        bool noPlan;
        QStringList rows;
    };
    // The planned hours count every group of the restriction: 16 + 8 + the
    // stream's 4 for tactics in both rows, 8 + 4 with 112 alone.
    for (const Case &c :
         {Case{0, 0, 0, false, {topography, tactics111, tactics112}},
          Case{1, 0, 0, false, {tactics111, tactics112}},
          Case{0, 2, 0, false, {QStringLiteral("Командный факультет|112|Тактика|КТ|1 семестр|72|12")}},
          Case{0, 0, 2, false, {topography}},
          Case{0, 0, 0, true, {topography}}}) {
        // The frame is reused, so each pass sets all four controls and nothing is carried over
        // from the case before. The faculty comes first because changing it refills the group
        // list, and the group index is meant for the refilled list: with "Все" index 2 is 112.
        f->cbFaculty->SetItemIndex(c.faculty);
        f->fltGroup->SetItemIndex(c.group);
        f->fltCathedra->SetItemIndex(c.cathedra);
        f->cbNoKTP->setChecked(c.noPlan);
        TxpMemParamManager v;
        f->BuildReport(107, v, &indicator);
        // The term is never touched in this test, so it is still the one the frame chose by the
        // clock.
        EXPECT_EQ(v.GetParam(QStringLiteral("term_name")).toString(), QStringLiteral("Осенний 2026"));
        EXPECT_EQ(table(), c.rows) << c.faculty << " " << c.group << " " << c.cathedra << " " << c.noPlan;
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

} // namespace
