// The database-filling report's frame: its indicator table, the parameters
// and the tree, the calculation for the institution, one division and every
// division, and what the print adds.
#include "ModuleTest.h"

#include "ModuleContract.h"
#include "PortalWebApi.h"
#include "QStringPrintTo.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "rptStructUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include "HttpStub.h"
#include "LayoutCheck.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>
#include <set>

// Runs the database-filling report against a test database with a small institution and compares
// the results with numbers counted by hand. The fixture loads the data once and opens the frame
// for each test; a test sets the parameters, presses the calculation button and reads the values
// from the tree and from the temporary tables, which must agree. BuildData then turns a finished
// calculation into the print's variables, and Ready tells whether the calculation still fits the
// parameters. Portal port and host are process-wide settings, so each test sets what it needs and
// the teardown resets them.
void registerReportFramesModule(xp::TModuleRegistry &Registry);

namespace {

// SelectReport finds the report by this caption, so it has to match the registered one letter for
// letter; otherwise no test of the frame gets past show().
const QString kStructReportCaption = QStringLiteral("Информация о степени заполнения базы данных СПО «Люмера»");

// Two school years (the current one with two terms), two faculties, three
// cathedras of which one is fictive, two study rooms and a store room, one
// of the study rooms timetabled in the first term.
const char *const kInstitutionSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (1, '2025/2026', '2025-09-01', '2026-08-31'), (2, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES
  (21, '2 семестр 2026/2027', 2, '01.02.2027', '30.06.2027'), (20, '1 семестр 2026/2027', 2, '01.09.2026', '31.01.2027');
INSERT INTO faculty (idfaculty, faculty, subdivision_code, f_owner, state) VALUES
  (1, 'Командный факультет', '01', 0, 'Действующий'), (2, 'Инженерный факультет', '02', 0, 'Действующий');
INSERT INTO cathedras (idcathedra, cathedra, subdivision_code, faculty, fictive, state) VALUES
  (1, 'Кафедра тактики', '1', 1, false, 'Действующая'), (2, 'Кафедра связи', '2', 2, false, 'Действующая'),
  (3, 'Общая кафедра', '3', 2, true, 'Действующая');
INSERT INTO roomtypes (rtid, name, purpose) VALUES (1, 'Лекционная', 'учебная'), (2, 'Склад', 'служебная');
INSERT INTO rooms (rid, name, type, div_id, status) VALUES
  (1, 'Ауд. 101', 1, 536870913, 1), (2, 'Ауд. 201', 1, 536870914, 1), (3, 'Склад 1', 2, 536870914, 1),
  (4, 'Ауд. 301', 1, 536870914, 0);
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (1, 'Основной', 2);
INSERT INTO qdm_weeks (week_id, sh_var_id, wstart_date, wend_date) VALUES (1, 1, '2026-11-09', '2026-11-15');
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, rid, idcathedra) VALUES
  (1, 1, 1, 1, null, null, '{1}', 1);
INSERT INTO training_facilites_objects (tfoid, short_title, isactive) VALUES (1, 'Полигон', 1), (2, 'Старый парк', 0);
INSERT INTO options (name, value) VALUES ('struct_report_article', convert_to('п. 12', 'UTF8'));
INSERT INTO people (mid, lastname, firstname, login) VALUES
  (100, 'Петров', 'Пётр', 'petrov'), (101, 'Сидоров', 'Семён', 'sidorov'), (102, 'Орлов', 'Олег', null);
INSERT INTO xp_personal_file (mid, workstatus, external_worker, category_stat) VALUES
  (100, 'Работает', 0, 'Преподавательский состав'), (101, null, 0, null), (102, null, 0, null);
INSERT INTO teachers (mid) VALUES (100);
INSERT INTO cathedra_personnel (cid, mid) VALUES (1, 100);
INSERT INTO students (mid) VALUES (101), (102);
INSERT INTO groupname (gid, name, idfaculty, idcathedra, yeargraduation, syid) VALUES (1, 'КС-11', 1, 1, 0, 1);
INSERT INTO curriculum (idcurriculum, cname, status, confirm_date) VALUES (1, 'УП КС', 1, null);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (1, 1);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (1, 1, 1);
INSERT INTO study_by_terms (id_curr_detail) VALUES (1);
INSERT INTO groupuser (mid, gid) VALUES (101, 1), (102, 1);
INSERT INTO courses (cid, title) VALUES (1, 'Тактика');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (1, 1, 1);
UPDATE qdm_schedule SET gid = 1, cid = 1, teacher_mid = '{100}' WHERE sheid = 1;
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade, teacher_mid) VALUES (101, 1, 1, '5', 100);
INSERT INTO xp_login_register (login, mid, dateenter, computername) VALUES
  ('petrov', 100, now() - interval '2 days', 'petrov@ARM-1@10.1.1.5'),
  ('sidorov', 101, now() - interval '1 day', 'sidorov@ARM-2@10.1.1.6'),
  ('sidorov', 101, now() - interval '1 day', 'sidorov@ARM-2');
-- The first course's two semesters: the group studies discipline 1 in the
-- first, discipline 2 in the second.
UPDATE groupname SET year = 1 WHERE gid = 1;
INSERT INTO educationyears (eyid, name, number) VALUES (1, '1 курс', 1);
INSERT INTO termslist (tlid, eyid, name, sorting, number) VALUES (1, 1, '1 семестр', 1, '1'), (2, 1, '2 семестр', 2, '2');
UPDATE study_by_terms SET tlid = 1;
INSERT INTO courses (cid, title) VALUES (2, 'Связь');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (2, 2, 1);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (2, 1, 2);
INSERT INTO study_by_terms (id_curr_detail, tlid) VALUES (2, 2);
-- The year's groups by their transfers: the command group, a foreign group
-- of the other faculty, and a group whose learner 111 leaves in March.
INSERT INTO groupname (gid, name, idfaculty, foreigngroup) VALUES (2, 'ИН-11', 2, 1), (3, 'СВ-31', 2, 0);
INSERT INTO people (mid, lastname, firstname) VALUES (111, 'Волков', 'Виктор');
INSERT INTO students (mid) VALUES (111);
INSERT INTO groupuser_transfer (mid, cid, group_to, group_from, xp_date) VALUES
  (101, -1, 1, 0, '2025-09-01'), (102, -1, 1, 0, '2025-09-01'), (110, -1, 2, 0, '2026-09-01'),
  (111, -1, 3, 0, '2024-09-01'), (111, -1, 0, 3, '2027-03-01');
-- Qualification demands: the group's curriculum lacks the plan of discipline
-- 2; the second curriculum has all its own.
INSERT INTO qualif_demands (q_demand_id, name) VALUES (1, 'КТ КС'), (2, 'КТ ИС');
INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (1, 1), (1, 2), (2, 1);
UPDATE curriculum SET q_demand_id = 1 WHERE idcurriculum = 1;
INSERT INTO curriculum (idcurriculum, cname, status, q_demand_id) VALUES (2, 'УП ИС', 1, 2);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (3, 2, 1);
INSERT INTO curriculum_course (id_curriculum_course, id_curr_detail, status) VALUES (1, 1, 2), (2, 3, 2);
INSERT INTO course_tema_plan (id, id_curriculum_course, status) VALUES (1, 1, 0), (2, 2, 0);
-- Plan 1's lessons: a bare double lesson, official literature, a literature
-- row, a deleted one, an attached file, and session hours left out.
INSERT INTO course_tema_detail (id, course_tema_plan, hours, in_session, official_books) VALUES
  (1, 1, 4, 0, null), (2, 1, 2, 0, 'Боевой устав'), (3, 1, 2, 0, null), (4, 1, 2, 0, null), (5, 1, 2, 0, null),
  (6, 1, 6, 1, null);
INSERT INTO ppz_literature (id_course_tema_detail, title, is_deleted) VALUES (3, 'Учебник', 0), (4, 'Старый учебник', 1);
INSERT INTO files (file_path, file_name) VALUES ('lesson_detail\5\', 'схема.pdf');
-- Kits: one of cathedra 2 for a discipline of cathedra 1, one without its own.
INSERT INTO umk (id, idcurriculum, cid, idcathedra) VALUES (1, 1, 1, 2), (2, 2, 1, null);
-- Standards: a master's level, an adjuncts' level, a cadets' one, continuing
-- education, a closed standard and one without a level.
INSERT INTO prep_struc_category (cid, name) VALUES (3, 'Адъюнкт'), (1, 'Курсант') ON CONFLICT (cid) DO NOTHING;
INSERT INTO preparation_structure (ps_id, education_level, name, listener_category) VALUES
  (1, 2, 'Магистратура', 1), (2, 1, 'Адъюнктура', 3), (3, 1, 'Специалитет', 1), (4, 3, 'ДПО', 1);
INSERT INTO edu_direction (edu_direct_id, name, program_level, active) VALUES
  (1, 'М', 1, 1), (2, 'А', 2, 1), (3, 'С', 3, 1), (4, 'Д', 4, 1), (5, 'Закрытый', 1, 0), (6, 'Без уровня', null, 1);
-- Three more lessons of discipline 2 without a group: a self-study one of
-- teacher 105, one of 106 with a question set and a term grade, one of 107
-- (of both cathedras) without its own cathedra, with an empty homework;
-- 108 sits on the sheet of lesson 1 and grades nothing.
INSERT INTO processes (pid, name, summary_group) VALUES (901, 'Самостоятельная работа', 2);
INSERT INTO eventtools (typeid, name, processtypeid) VALUES (901, 'Самоподготовка', 901);
INSERT INTO people (mid, lastname, firstname) VALUES (105, 'Козлов', 'Кирилл'), (106, 'Лебедев', 'Лев'),
  (107, 'Морозов', 'Марк'), (108, 'Никитин', 'Нил');
INSERT INTO cathedra_personnel (cid, mid) VALUES (1, 107), (2, 107);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, cid, teacher_mid, idcathedra, pair_type_id) VALUES
  (2, 1, 2, 1, 2, '{105}', 2, 901), (3, 1, 3, 1, 2, '{106}', 2, null), (4, 1, 4, 1, 2, '{107}', null, null);
INSERT INTO qdm_homework (sheid, week_id, teacher_mid, text, questionset) VALUES
  (1, 1, 100, 'Повторить тему', null), (3, 1, 106, '', 5), (4, 1, 107, '', null);
INSERT INTO journalcertification (jcid, f_qdm_schedule, f_qdm_weeks, cid, gid) VALUES (1, 1, 1, 1, 1);
INSERT INTO journalcertificationmembers (jcid, mid) VALUES (1, 108);
INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid) VALUES (0, 101, '5', 106, 20, 2);
-- Learner 101's file adds its town and social origin and status; 102 is a
-- foreign citizen whose zero country key and empty photo count as not filled.
UPDATE xp_personal_file SET residingtown = 'Москва', "SocialSostav" = 'Служащие', "SocialStatusID" = 1 WHERE mid = 101;
UPDATE xp_personal_file SET foreigncitizen = 1, residingcountry = 0, photo = '' WHERE mid = 102;
)SQL";

// "Сформировать" clicked as the user clicks it.
void prepare(TTReportStructFrame *Frame)
{
    // A fatal assertion leaves only this helper, not the calling test, so later checks of the test
    // still run after a failure here. The visibility check also means that the page holding the
    // frame must have been shown.
    ASSERT_TRUE(Frame);
    ASSERT_TRUE(Frame->Prepare->isVisible() && Frame->Prepare->isEnabled());
    QTest::mouseClick(Frame->Prepare, Qt::LeftButton);
}

// The institution is loaded once for the suite and all tests share it. A test that changes its
// tables has to put them back, or the hand-counted numbers of the others no longer hold.
class StructReport : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base class goes first because db() is used right after it. A failing statement stops
        // the setup with its message, so the tests do not run on half of the data.
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kInstitutionSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        xp::TModuleRegistry registry;
        registerReportFramesModule(registry);
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Points the portal at a local port where nothing listens, so a print gets no portal
        // figures unless a test starts its own stub.
        xp::SetPortalHttpPort(xp::testing::closedLocalPort());
        page = std::make_unique<QWidget>();
        // The page has to be shown: a Qt widget counts as visible only when its parents are, and
        // prepare() insists on a visible button.
        page->show();
    }
    void TearDown() override
    {
        // The frame goes before the page it was shown on, so it is freed while its host still
        // exists. The port and the host override are reset afterwards, because they would
        // otherwise carry over into the next test.
        ReportSystem().FreeFrame();
        page.reset();
        xp::SetPortalHttpPort(0);
        xp::SetPortalHostOverride(QString());
        ModuleTest::TearDown();
    }
    // Opens the frame as the report list does. It uses EXPECT because a fatal assertion cannot
    // stand in a function that returns a value, so the result may be null if the report is not
    // found. The pause is set to zero to keep the runs short.
    TTReportStructFrame *show()
    {
        EXPECT_TRUE(ReportSystem().SelectReport(kStructReportCaption));
        EXPECT_EQ(ReportSystem().ShowFrame(111, page.get(), &indicator, &printButton), 1);
        auto *frame = dynamic_cast<TTReportStructFrame *>(ReportSystem().CurrentFrame());
        if (frame)
            frame->PauseMs = 0;
        return frame;
    }
    // Gives the single value of a query as text. Queries that must tell a null from an empty text
    // wrap the value in coalesce with a visible marker.
    QString text(const QString &sql)
    {
        QString result;
        dm().GetStringFromSQL(result, sql);
        return result;
    }
    // code=value pairs of tmp_struct_values for a division, by code.
    QString values(int division)
    {
        return text(QStringLiteral("select string_agg(code || '=' || coalesce(value, '<null>'), ';' order by code) from "
                                   "tmp_struct_values where division=%1")
                        .arg(division));
    }
    // Codes count from 1 and Index from 0, so code 22 is the indicator with Index 21. Group rows
    // are skipped first, because their Index can equal that of an indicator. Gives null if the
    // tree has no such code.
    static QTreeWidgetItem *indicatorNode(TTReportStructFrame *frame, int code)
    {
        for (QTreeWidgetItemIterator it(frame->OptionTree); *it; ++it) {
            const TStructNodeData *data = TTReportStructFrame::NodeData(*it);
            if (!data->IsGroup && data->Index + 1 == code)
                return *it;
        }
        return nullptr;
    }
    // Column 1 holds the value as the user sees it. The code has to be in the tree, since the node
    // found is passed on unchecked.
    static QString shown(TTReportStructFrame *frame, int code)
    {
        return frame->OptionTree->Text(indicatorNode(frame, code), 1);
    }
    // Selects by the key of the item, not by its position: term key 20 stands at position 1, and
    // key 0 is the entry for everything.
    static void selectKey(TcxComboBox *combo, int key)
    {
        combo->SetItemIndex(IndexOfItemId(*combo, QVariant(key), -1));
    }
    std::unique_ptr<QWidget> page;
    // The progress window handed to the frame. It outlives the run, so tests can read its maximum
    // and whether it was hidden again.
    TxpFindIndicatorForm indicator;
    QPushButton printButton;
};

TEST(StructIndicatorTable, GroupsCodesAndFlagsAreThoseOfTheReport)
{
    const std::vector<TStructIndicator> &indicators = StructIndicators();
    ASSERT_EQ(indicators.size(), 45u);
    ASSERT_EQ(StructIndicatorGroups().size(), 8);
    // The ten codes that make sense only for the institution as a whole. The remaining 35 can be
    // computed for a division, and that number returns in the row counts of the division runs.
    const std::set<int> global = {1, 2, 3, 9, 11, 12, 13, 18, 21, 31};
    const std::set<int> noSchedule = {5, 6, 25, 27, 29, 37, 39, 45};
    // The first code of each group 0..7 (groups 2 and 5 hold only subgroups' indicators or their own).
    const std::vector<int> groupOfCode = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 3, 3,
                                          3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7};
    // The table is ordered by code, so entry code - 1 belongs to the code: code 31 is entry 30.
    // Inserting an entry in the middle renumbers all that follow, and with them the codes stored
    // in the temporary tables.
    for (int code = 1; code <= 45; ++code) {
        const TStructIndicator &i = indicators.at(size_t(code - 1));
        SCOPED_TRACE(code);
        EXPECT_EQ(i.GroupIndex, groupOfCode.at(size_t(code - 1)));
        EXPECT_EQ(i.IsGlobal, global.count(code) == 1);
        EXPECT_EQ(i.NoScheduleMark, noSchedule.count(code) == 1);
        EXPECT_FALSE(i.SingleQuery.isEmpty());
        // A global indicator has no division query and every other one has it. The two fields must
        // change together when an indicator is added or turned global.
        EXPECT_EQ(i.DivisionQuery.isEmpty(), i.IsGlobal);
    }
    EXPECT_EQ(QString::fromUtf16(indicators.at(0).Name), QStringLiteral("Количество факультетов"));
    EXPECT_EQ(QString::fromUtf16(indicators.at(30).Name),
              QStringLiteral("Количество переменного, состава, распределенного по учебным группам"));
    EXPECT_EQ(QString::fromUtf16(indicators.at(44).Name),
              QStringLiteral("Количество дисциплин, включенных в расписание, не имеющих ни одной оценки / общее кол-во "
                             "дисциплин включенных в расписание"));
    EXPECT_EQ(StructIndicatorGroups().at(3), QStringLiteral("-Постоянный состав"));
    // The key's length matters to the print: it is repeated over the QR text, so byte 36 of the
    // text meets byte 0 of the key again.
    EXPECT_EQ(QByteArray(StructReportQrKey).size(), 36);
}

TEST_F(StructReport, InitFillsTheParametersAndTheTreeForTheDvoReport)
{
    TTReportStructFrame *frame = show();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->Ready);
    // The tests' clock is 11.11.2026: the year 2026/2027, its terms by start.
    EXPECT_EQ(frame->cbYear->currentText(), QStringLiteral("2026/2027"));
    // The fixture inserts the second term before the first and gives it the higher key, so this
    // list comes out right only if the terms are sorted and not taken as stored.
    QStringList terms;
    for (int i = 0; i < frame->cbSemester->count(); ++i)
        terms << frame->cbSemester->itemText(i);
    EXPECT_EQ(terms, QStringList({QStringLiteral("Все"), QStringLiteral("1 семестр 2026/2027"),
                                  QStringLiteral("2 семестр 2026/2027")}));
    EXPECT_EQ(frame->cbDivision->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(frame->cbDivision->currentIndex(), 0);
    EXPECT_GE(frame->cbDivision->count(), 6);
    // The text comes from the options row struct_report_article, which stores it as UTF-8 bytes.
    EXPECT_EQ(frame->edtExtraText->text(), QStringLiteral("п. 12"));
    EXPECT_EQ(xp::testing::layoutOffences(page.get()), QStringList());
    // Eight groups, the "-" ones under the group before them.
    ASSERT_EQ(frame->OptionTree->topLevelItemCount(), 4);
    EXPECT_EQ(frame->OptionTree->topLevelItem(2)->childCount(), 3); // one indicator, two subgroups
    EXPECT_EQ(TTReportStructFrame::NodeData(frame->OptionTree->topLevelItem(2)->child(1))->Name,
              QStringLiteral("Постоянный состав"));
    int indicators = 0;
    for (QTreeWidgetItemIterator it(frame->OptionTree); *it; ++it) {
        const TStructNodeData *data = TTReportStructFrame::NodeData(*it);
        // Every node is checked although no check box is shown: the DVO report covers all
        // indicators, so the choice is fixed and not merely empty.
        EXPECT_TRUE(data->Checked);
        indicators += data->IsGroup ? 0 : 1;
        // The report for the DVO: no check boxes.
        EXPECT_EQ(frame->OptionTree->CheckType(*it), TCheckType::ctNone);
    }
    EXPECT_EQ(indicators, 45);
    EXPECT_TRUE(frame->cbDVO->isChecked());
    EXPECT_TRUE(frame->cbIndictors->isChecked());
    for (QWidget *w : std::initializer_list<QWidget *>{frame->cbIndictors, frame->cbDistribute, frame->cbPlans,
                                                       frame->cbDivision, frame->cbExcludeForeign, frame->cbExcludeDPO})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(frame->cbDistribute->isChecked());
    EXPECT_FALSE(frame->cbPlans->isChecked());
    // Leaving the DVO mode unlocks all the parameters and brings the check boxes back. The tests
    // that choose a division or indicators do this first.
    frame->cbDVO->setChecked(false);
    for (QWidget *w : std::initializer_list<QWidget *>{frame->cbIndictors, frame->cbDistribute, frame->cbPlans,
                                                       frame->cbDivision, frame->cbExcludeForeign, frame->cbExcludeDPO})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(frame->OptionTree->CheckType(frame->OptionTree->topLevelItem(0)), TCheckType::ctCheckBox);
}

TEST_F(StructReport, ACheckFollowsTheSubtreeAndMarksTheAncestors)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    TVirtualStringTree *tree = frame->OptionTree;
    QTreeWidgetItem *people = tree->topLevelItem(2);
    // Child 0 of this group is an indicator, so the first subgroup is child 1.
    QTreeWidgetItem *staff = people->child(1);
    tree->ToggleCheck(people);
    EXPECT_FALSE(TTReportStructFrame::NodeData(people)->Checked);
    EXPECT_FALSE(TTReportStructFrame::NodeData(staff)->Checked);
    EXPECT_FALSE(TTReportStructFrame::NodeData(staff->child(0))->Checked);
    // One indicator of the unchecked subgroup checks the subgroup and the group.
    QTreeWidgetItem *one = staff->child(2);
    // The check travels upwards only: the subgroup and the group become checked, while the
    // neighbouring indicators keep their state.
    tree->ToggleCheck(one);
    EXPECT_TRUE(TTReportStructFrame::NodeData(one)->Checked);
    EXPECT_TRUE(TTReportStructFrame::NodeData(staff)->Checked);
    EXPECT_TRUE(TTReportStructFrame::NodeData(people)->Checked);
    EXPECT_FALSE(TTReportStructFrame::NodeData(staff->child(1))->Checked);
    // Unchecking the last checked child clears them again.
    tree->ToggleCheck(one);
    // The earlier uncheck had cleared the rest of the subtree, so no checked child is left at
    // either level and both ancestors follow.
    EXPECT_FALSE(TTReportStructFrame::NodeData(staff)->Checked);
    EXPECT_FALSE(TTReportStructFrame::NodeData(people)->Checked);
    EXPECT_FALSE(frame->Ready);
}

TEST_F(StructReport, TheInstitutionRunComputesAndStoresEveryIndicator)
{
    TTReportStructFrame *frame = show();
    prepare(frame);
    EXPECT_TRUE(frame->Ready);
    EXPECT_EQ(indicator.GetMax(), 104);
    // A run for the whole institution uses a single made-up division with key 0, and all its
    // values are stored under that key.
    EXPECT_EQ(text(QStringLiteral("select string_agg(concat_ws('|', id, name, level, dnum), ';') from tmp_divisions")),
              QStringLiteral("0|ВУЗ|0|0"));
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_struct_values where division=0")), QStringLiteral("45"));
    // Two examples. Code 22 is the teacher's filled share of the file, 2 of 17 or 11,76. Code 32
    // averages the two learners, 5 of 27 (18.52) and 2 of 10 (20), which gives 19,26. The decimal
    // comma and the two digits are part of the expected text.
    struct Case
    {
        int Code;
        QString Value;
    };
    // Hand-counted on the fixture: faculties, cathedras without the fictive
    // one, active facilities, study rooms in use, one of two timetabled; one
    // working teacher (2 of 17 personal-file fields; the learners 5 of 27 and 2 of 10)
    // who taught and graded lesson 1; four lessons, five teachers and sheet
    // members of whom three graded nothing; two learners of whom one has a
    // login, a grade and an addressed workstation; the teacher's workstation
    // has one too; the group's unconfirmed curriculum with two disciplines
    // without books, one of them planned and timetabled; of the two
    // curricula one has every plan; 3 of 6 plan lessons without material;
    // two of the year's groups (the third left in March), one timetabled;
    // both timetabled disciplines graded, the second only by a term grade.
    for (const Case &c : {Case{1, QStringLiteral("2")}, Case{2, QStringLiteral("2")}, Case{3, QStringLiteral("1")},
                          Case{4, QStringLiteral("2")}, Case{5, QStringLiteral("50,00")}, Case{6, QStringLiteral("50,00")},
                          Case{7, QStringLiteral("2")}, Case{8, QStringLiteral("2")}, Case{20, QStringLiteral("2")},
                          Case{21, QStringLiteral("1")}, Case{22, QStringLiteral("11,76")}, Case{23, QStringLiteral("1,00")},
                          Case{24, QStringLiteral("1")}, Case{25, QStringLiteral("100,00")}, Case{26, QStringLiteral("3")},
                          Case{27, QStringLiteral("60,00")}, Case{30, QStringLiteral("100,00")}, Case{31, QStringLiteral("2")},
                          Case{32, QStringLiteral("19,26")}, Case{33, QStringLiteral("1,00")}, Case{34, QStringLiteral("1")}, Case{35, QStringLiteral("50,00")},
                          Case{36, QStringLiteral("4")}, Case{37, QStringLiteral("50,00")},
                          Case{14, QStringLiteral("3,00")}, Case{15, QStringLiteral("50,00")}, Case{40, QStringLiteral("1")},
                          Case{11, QStringLiteral("2")}, Case{12, QStringLiteral("0")}, Case{13, QStringLiteral("50,00")},
                          Case{16, QStringLiteral("2")}, Case{17, QStringLiteral("100,00")}, Case{38, QStringLiteral("0,50")},
                          Case{39, QStringLiteral("50,00")}, Case{42, QStringLiteral("0,50")},
                          Case{41, QStringLiteral("0,50")}, Case{43, QStringLiteral("0")}, Case{44, QStringLiteral("1")},
                          Case{45, QStringLiteral("0/2")}}) {
        // Each value is checked twice, as shown in the tree and as stored for the print. The
        // stored text is trimmed, so padding around a number does not count as a difference.
        EXPECT_EQ(shown(frame, c.Code), c.Value) << c.Code;
        EXPECT_EQ(text(QStringLiteral("select trim(value) from tmp_struct_values where code=%1").arg(c.Code)), c.Value)
            << c.Code;
    }
    // The lesson kinds: every row of the kinds' table, one more after an insert.
    const QString kinds = text(QStringLiteral("select count(*) from eventtools"));
    ASSERT_GT(kinds.toInt(), 0);
    EXPECT_EQ(shown(frame, 18), kinds);
    EXPECT_EQ(text(QStringLiteral("select trim(value) from tmp_struct_values where code=18")), kinds);
    dm().ExecuteSQL(QStringLiteral("INSERT INTO eventtools (typeid, typename) VALUES (99881, 'Проверочный вид')"));
    // The second run has to count the row just added, which shows that a repeated calculation
    // reads the tables again. The row is deleted before the check so that the shared data is back
    // in order.
    prepare(frame);
    dm().ExecuteSQL(QStringLiteral("DELETE FROM eventtools WHERE typeid = 99881"));
    EXPECT_EQ(shown(frame, 18), QString::number(kinds.toInt() + 1));
}

TEST_F(StructReport, AFailingStatementTakesTheProgressWindowAway)
{
    TTReportStructFrame *frame = show();
    // Renaming a table that the calculation reads makes one of its statements fail in the middle
    // of a run, with the progress window already in use.
    dm().ExecuteSQL(QStringLiteral("ALTER TABLE studyyears2curriculum RENAME TO studyyears2curriculum_gone"));
    bool raised = false;
    try {
        // Calls the handler directly and not by a mouse click: the exception has to reach this try
        // block, and Qt does not support exceptions thrown through its event handling.
        frame->PrepareClick();
    } catch (const std::exception &) {
        raised = true;
    }
    // The table gets its name back before anything is checked, so neither a failed check nor a
    // later test meets the renamed one.
    dm().ExecuteSQL(QStringLiteral("ALTER TABLE studyyears2curriculum_gone RENAME TO studyyears2curriculum"));
    EXPECT_TRUE(raised);
    EXPECT_FALSE(indicator.isVisible());
    EXPECT_FALSE(frame->Ready);
}

TEST_F(StructReport, OneDivisionLeavesTheGlobalIndicatorsOut)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    selectKey(frame->cbDivision, 2);
    prepare(frame);
    // The chosen faculty is the only division of the run and stands at level 0, whatever its place
    // in the institution.
    EXPECT_EQ(text(QStringLiteral("select string_agg(concat_ws('|', id, name, level, dnum), ';') from tmp_divisions")),
              QStringLiteral("2|Инженерный факультет|0|0"));
    // A global indicator gets a text in the tree but no row in the table, so 45 - 10 = 35 rows are
    // left.
    EXPECT_EQ(shown(frame, 1), QStringLiteral("не применимо"));
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_struct_values where code in (1,2,3,9,11,12,13,18,21,31)")),
              QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_struct_values")), QStringLiteral("35"));
    // The faculty's one study room (the fictive cathedra's faculty), not timetabled.
    EXPECT_EQ(shown(frame, 4), QStringLiteral("1"));
    // Codes 5 and 6 are the two sides of one share: the faculty has one room and it has no lesson,
    // so 0 of 1 is timetabled and 1 of 1 is not.
    EXPECT_EQ(shown(frame, 5), QStringLiteral("0,00"));
    EXPECT_EQ(shown(frame, 6), QStringLiteral("100,00"));
    // Null (no staff of the faculty to average over): an empty value, stored as empty text.
    EXPECT_EQ(shown(frame, 22), QString());
    // The comparison yields 1 only for an empty text. For a stored null it would be null, so the
    // check tells the two apart, which the tree cannot.
    EXPECT_EQ(text(QStringLiteral("select (value = '')::int from tmp_struct_values where code=22")), QStringLiteral("1"));
}

TEST_F(StructReport, ThePerDivisionRunFillsEveryDivision)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    frame->cbDistribute->setChecked(true);
    prepare(frame);
    EXPECT_EQ(indicator.GetMax(), 149);
    // The fictive cathedra has no row of its own.
    EXPECT_EQ(text(QStringLiteral("select string_agg(id::text, ',' order by dnum) from tmp_divisions")),
              QStringLiteral("1,536870913,2,536870914"));
    // A row for every division of the list and queued indicator.
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_struct_values")),
              text(QStringLiteral("select count(*) * 35 from tmp_divlist")));
    EXPECT_EQ(text(QStringLiteral("select value from tmp_struct_values where division=536870913 and code=4")),
              QStringLiteral("1"));
    // The room of cathedra 2 had no lesson: "нет расписания" for a share of the timetable.
    EXPECT_EQ(text(QStringLiteral("select coalesce(value, '<null>') from tmp_struct_values where division=1 and code=5")),
              QStringLiteral("нет расписания"));
    // The same division without data is recorded differently by kind: a share of the timetable
    // gets the text about the missing timetable, a plain count stays null and not 0.
    EXPECT_EQ(text(QStringLiteral("select coalesce(value, '<null>') from tmp_struct_values where division=1 and code=4")),
              QStringLiteral("<null>"));
    // The plan lessons without material: the institution run's text for the same number.
    EXPECT_EQ(text(QStringLiteral("select string_agg(trim(value), ',' order by division) from tmp_struct_values where code=14 "
                                  "and value is not null")),
              QStringLiteral("3,00"));
}

TEST_F(StructReport, TheFacultyOfTheTeacherAndTheLearnersByCode)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    // The command faculty with its one cathedra.
    selectKey(frame->cbDivision, 1);
    prepare(frame);
    struct Case
    {
        int Code;
        QString Value;
    };
    // The faculty has one room, and that room is timetabled, so codes 5 and 6 are the reverse of
    // those for the other faculty. Code 45 reads as disciplines without a grade over all
    // timetabled ones, here 0 of 1.
    for (const Case &c : {Case{4, QStringLiteral("1")}, Case{5, QStringLiteral("100,00")}, Case{6, QStringLiteral("0,00")},
                          Case{7, QStringLiteral("2")}, Case{10, QStringLiteral("0")},
                          Case{15, QStringLiteral("50,00")}, Case{22, QStringLiteral("11,76")},
                          Case{25, QStringLiteral("100,00")}, Case{26, QStringLiteral("0")}, Case{27, QStringLiteral("0,00")},
                          Case{36, QStringLiteral("2")}, Case{38, QStringLiteral("0,50")}, Case{40, QStringLiteral("1")},
                          Case{45, QStringLiteral("0/1")}}) {
        EXPECT_EQ(shown(frame, c.Code), c.Value) << c.Code;
        EXPECT_EQ(text(QStringLiteral("select trim(value) from tmp_struct_values where division=1 and code=%1").arg(c.Code)),
                  c.Value)
            << c.Code;
    }
}

TEST_F(StructReport, EveryDivisionByCode)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    frame->cbDistribute->setChecked(true);
    prepare(frame);
    struct Case
    {
        // Divisions are sorted by their numeric key, and a dash stands for a stored null. Some
        // values hold a decimal comma, the same sign that separates the pairs, so the whole string
        // is compared and never split.
        int Code;
        // division:value in key order: the two faculties, then their cathedras.
        QString Values;
    };
    const QString none = QStringLiteral("нет расписания");
    for (const Case &c :
         {Case{4, QStringLiteral("1:-,2:-,536870913:1,536870914:1")},
          Case{5, QStringLiteral("1:%1,2:%1,536870913:100,00,536870914:0,00").arg(none)},
          Case{6, QStringLiteral("1:%1,2:%1,536870913:0,00,536870914:100,00").arg(none)},
          Case{7, QStringLiteral("1:1,2:-,536870913:1,536870914:-")}, Case{10, QStringLiteral("1:-,2:-,536870913:-,536870914:-")},
          Case{15, QStringLiteral("1:-,2:-,536870913:50,00,536870914:-")},
          Case{22, QStringLiteral("1:-,2:-,536870913:11,76,536870914:-")},
          Case{25, QStringLiteral("1:%1,2:%1,536870913:100,00,536870914:%1").arg(none)},
          Case{26, QStringLiteral("1:-,2:-,536870913:0,536870914:-")},
          Case{27, QStringLiteral("1:%1,2:%1,536870913:0,00,536870914:%1").arg(none)},
          Case{36, QStringLiteral("1:1,2:-,536870913:2,536870914:3")},
          // An average is formatted as the institution run shows it.
          Case{38, QStringLiteral("1:0,50,2:-,536870913:-,536870914:-")},
          Case{40, QStringLiteral("1:1,2:-,536870913:1,536870914:-")},
          Case{45, QStringLiteral("1:%1,2:%1,536870913:0/1,536870914:0/1").arg(none)}}) {
        // Null becomes a dash before the rows are joined. In PostgreSQL a null operand makes the
        // whole concatenation null and string_agg skips it, so without this an unfilled division
        // would vanish from the list unnoticed.
        EXPECT_EQ(text(QStringLiteral("select string_agg(division || ':' || coalesce(trim(value), '-'), ',' order by division) "
                                      "from tmp_struct_values where code=%1")
                           .arg(c.Code)),
                  c.Values)
            << c.Code;
    }
}

TEST_F(StructReport, ThePrintAddsTheParametersTheVariablesAndTheQrText)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    // The group rows share the codes of the first indicators; the text pairs
    // the indicators' running numbers only with their values.
    // The first subgroup left out: its indicators are not listed.
    frame->OptionTree->ToggleCheck(frame->OptionTree->topLevelItem(2)->child(1));
    prepare(frame);
    TxpMemParamManager variables;
    frame->BuildData(111, variables);
    EXPECT_EQ(variables.GetParam(QStringLiteral("indicators")).toInt(), 1);
    // Sorting numbers the groups and indicators in one sequence. Row 1 is the first group, so the
    // indicator of code 1 has number 2 and that of code 2 has number 3. The group row carries code
    // 1 as well, so is_group is needed to tell them apart.
    EXPECT_EQ(text(QStringLiteral("select string_agg(concat_ws('|', level, is_group, sorting, code, global), ';' order by "
                                  "sorting) from tmp_struct_params where sorting <= 3")),
              QStringLiteral("0|1|1|1|f;1|0|2|1|t;1|0|3|2|t"));
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_struct_params where is_group=0")), QStringLiteral("35"));
    // Nothing answers on the portal port, so the table of portal figures exists but stays empty,
    // and the print is still built.
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_indicators_high")), QStringLiteral("0"));
    EXPECT_EQ(variables.GetParam(QStringLiteral("period")).toString(), QStringLiteral("2026/2027 учебный год"));
    EXPECT_EQ(variables.GetParam(QStringLiteral("division")).toInt(), 0);
    EXPECT_EQ(variables.GetParam(QStringLiteral("UserText")).toString(), QStringLiteral("п. 12"));
    // The template database carries its version row.
    QString number;
    TDateTime date = 0;
    // The expected version and date are read from the same database row that the print uses. A
    // date of 0 means there is none, and the print then shows a fixed text instead.
    ASSERT_TRUE(dm().GetDatabaseVersion(number, date));
    EXPECT_EQ(variables.GetParam(QStringLiteral("dbversion")).toString(), number);
    EXPECT_EQ(variables.GetParam(QStringLiteral("synchdate")).toString(),
              date > 0 ? DateToStrFormat(date, QStringLiteral("dd.mm.yyyy")) : QStringLiteral("(дата обновления неизвестна)"));
    const QStringList qr = variables.GetParam(QStringLiteral("qr")).toString().split(QStringLiteral("\r\n"));
    ASSERT_EQ(qr.size(), 2);
    EXPECT_EQ(qr.at(0), xpApp().AppVersion);
    const QByteArray scrambled = QByteArray::fromHex(qr.at(1).toLatin1());
    const QByteArray key(StructReportQrKey);
    QByteArray plain;
    // Undoes the scrambling: each byte is combined by XOR with the repeating key, and applying the
    // same key a second time gives the plain bytes back. The second QR line carries them as hex
    // digits; the first is the plain program version.
    for (int i = 0; i < scrambled.size(); ++i)
        plain += char(scrambled.at(i) ^ key.at(i % key.size()));
    // The text opens with the date and then pairs of running number and value. Numbers 2 and 3 are
    // the first two indicators, two faculties and two cathedras, hence 2=2 and 3=2.
    const QString expected = text(QStringLiteral("select to_char(now(),'dd.mm.yyyy')")) + QStringLiteral(": 2=2,3=2,");
    EXPECT_TRUE(QString::fromUtf8(plain).startsWith(expected)) << plain.left(60).toStdString();
    // No group row's number is paired.
    const QStringList pairs = QString::fromUtf8(plain).section(QStringLiteral(": "), 1).split(u',');
    // The equals sign is part of the comparison, so group number 1 does not match a pair that
    // starts with 10 or 12.
    for (const QString &group : text(QStringLiteral("select string_agg(sorting::text, ',') from tmp_struct_params where is_group=1")).split(u','))
        for (const QString &pair : pairs)
            EXPECT_FALSE(pair.startsWith(group + u'=')) << pair.toStdString();
    EXPECT_EQ(text(QStringLiteral("select convert_from(value, 'UTF8') from options where name='struct_report_article'")),
              QStringLiteral("п. 12"));

    // A parameter changed after the calculation: only "indicators".
    frame->cbYear->SetItemIndex(IndexOfItemId(*frame->cbYear, QVariant(1), -1));
    EXPECT_FALSE(frame->Ready);
    TxpMemParamManager after;
    frame->BuildData(111, after);
    EXPECT_EQ(after.GetParam(QStringLiteral("indicators")).toInt(), 1);
    EXPECT_ANY_THROW(after.GetParam(QStringLiteral("qr")));
    EXPECT_ANY_THROW(after.GetParam(QStringLiteral("period")));
}

// The indicators whose rules reach past a plain count: the period limits
// the plan pairs and the year's groups, the exclusions the groups, and each
// has its own reading of materials, kits, homework and levels.
TEST_F(StructReport, PeriodExclusionsAndDivisionShapeTheIndicatorsWithRules)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    // Code 37 shows how the filters work, as the share of groups that are timetabled. Over the
    // year it is 1 of 2, or 50,00. In the first term the group that loses its member in March
    // still counts, so it is 1 of 3, or 33,33. Without the foreign group only the timetabled one
    // is left of the year, which gives 100,00.
    struct Case
    {
        // Keys and not positions: 20 is the first term, and 0 in the term or the division means no
        // limit.
        int Term;
        bool ExcludeForeign;
        int Division;
        int Code;
        QString Value;
    };
    const QString noLessons = QStringLiteral("занятия отсутствуют");
    // Hand-counted on the fixture. Standards: the master's, the cadets' and
    // the one without a level. Plan lessons without material: the bare
    // double lesson and the one whose literature row is deleted. Kits: one
    // per cathedra, the first by its own. Homework: of the three teachers of
    // ordinary lessons only 107 set none (an empty text is none); 105's
    // lesson is self-study. The year's groups: the first term keeps the group
    // whose member leaves in March, and with it that learner, who never
    // logged in nor got a grade; the foreign group is left out on request; the
    // first term plans only discipline 1, timetabled once.
    const std::vector<Case> cases = {
        {0, false, 0, 9, QStringLiteral("3")},         {0, false, 0, 14, QStringLiteral("3,00")},
        {0, false, 0, 19, QStringLiteral("2")},        {0, false, 0, 28, QStringLiteral("1")},
        {0, false, 0, 29, QStringLiteral("33,33")},    {0, false, 0, 37, QStringLiteral("50,00")},
        {20, false, 0, 37, QStringLiteral("33,33")},   {20, false, 0, 38, QStringLiteral("1,00")},
        {20, false, 0, 39, QStringLiteral("100,00")},  {20, false, 0, 42, QStringLiteral("1,00")},
        {0, true, 0, 37, QStringLiteral("100,00")},    {0, false, 1, 19, QStringLiteral("1")},
        {0, false, 1, 37, QStringLiteral("100,00")},   {0, false, 2, 15, noLessons},
        {0, false, 2, 19, QStringLiteral("1")},        {0, false, 2, 36, QStringLiteral("3")},
        {0, false, 2, 37, QStringLiteral("0,00")},     {0, false, 2, 28, QStringLiteral("нет расписания")},
        {20, false, 0, 35, QStringLiteral("33,33")},   {20, false, 0, 41, QStringLiteral("0,33")},
        {20, false, 0, 44, QStringLiteral("2")},       {20, false, 2, 44, QStringLiteral("1")},
    };
    // Each case sets all three parameters again and recalculates, so the rows of the table do not
    // depend on their order and can be added anywhere.
    for (const Case &c : cases) {
        selectKey(frame->cbSemester, c.Term);
        frame->cbExcludeForeign->setChecked(c.ExcludeForeign);
        selectKey(frame->cbDivision, c.Division);
        prepare(frame);
        const QString where = QStringLiteral("term %1, foreign %2, division %3, code %4")
                                  .arg(c.Term)
                                  .arg(c.ExcludeForeign)
                                  .arg(c.Division)
                                  .arg(c.Code);
        EXPECT_EQ(shown(frame, c.Code), c.Value) << where.toStdString();
        EXPECT_EQ(text(QStringLiteral("select trim(value) from tmp_struct_values where code=%1").arg(c.Code)), c.Value)
            << where.toStdString();
    }
    // The plan pairs of the first term and of the whole year.
    selectKey(frame->cbDivision, 0);
    // The pairs are group and discipline. The first term plans only discipline 1; the whole year
    // adds discipline 2, which belongs to the second term.
    selectKey(frame->cbSemester, 20);
    prepare(frame);
    EXPECT_EQ(text(QStringLiteral("select string_agg(gid || ':' || cid, ',' order by cid) from tmp_all_plans")),
              QStringLiteral("1:1"));
    selectKey(frame->cbSemester, 0);
    frame->cbDistribute->setChecked(true);
    prepare(frame);
    EXPECT_EQ(text(QStringLiteral("select string_agg(gid || ':' || cid, ',' order by cid) from tmp_all_plans")),
              QStringLiteral("1:1,1:2"));
    // In the per-division run both pairs fall to faculty 1, the group's own, although discipline 2
    // belongs to a cathedra of the other faculty.
    EXPECT_EQ(text(QStringLiteral("select string_agg(division || ':' || gid || ':' || cid, ',' order by cid) from "
                                  "tmp_div_plans")),
              QStringLiteral("1:1:1,1:1:2"));
    // Per division: the kits by their cathedra, the homework by the teacher's
    // department (only the staff member 100, who set homework).
    EXPECT_EQ(text(QStringLiteral("select string_agg(division || ':' || coalesce(value, '-'), ',' order by division) "
                                  "from tmp_struct_values where code=19")),
              QStringLiteral("1:-,2:-,536870913:1,536870914:1"));
    EXPECT_EQ(text(QStringLiteral("select string_agg(division || ':' || coalesce(value, '-'), ',' order by division) "
                                  "from tmp_struct_values where code=28")),
              QStringLiteral("1:-,2:-,536870913:0,536870914:-"));
}

// The portal figures need the data service on this computer: for another
// host the print warns, naming the setting, and sends nothing.
TEST_F(StructReport, ThePrintWarnsAndSendsNothingForAnotherDataServiceHost)
{
    // The token, then the two dashboards with one speciality each.
    xp::testing::HttpStub stub(QList<xp::testing::HttpStub::Answer>{
        {200, R"({"token":"abc"})", {}},
        {200, R"([{"mpid":7,"name":"Связь","statistic":{"min":1,"max":5,"average":3}}])", {}}});
    // Replaces the closed port from the setup with the stub's own, so a request that is sent would
    // be recorded.
    xp::SetPortalHttpPort(stub.port());
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    // The override makes the data service look remote. The print is built without a calculation
    // here, so the host check does not depend on Ready.
    xp::SetPortalHostOverride(QStringLiteral("db.example"));
    TxpMemParamManager variables;
    frame->BuildData(111, variables);
    const QString refusal = PortalHostRefusalText();
    EXPECT_TRUE(refusal.contains(QStringLiteral("db.example")) && refusal.contains(QStringLiteral("хост сервиса данных")))
        << refusal.toStdString();
    EXPECT_EQ(frame->PortalWarning, refusal);
    QStringList warnings;
    // Other dialogs may have been recorded too, so only the warnings are collected. The list must
    // hold exactly one, with the same text as PortalWarning.
    for (const xp::testing::DialogCall &call : m_dialogs.calls())
        if (call.operation == QStringLiteral("ShowWarning"))
            warnings << call.texts;
    EXPECT_EQ(warnings, QStringList{refusal});
    // Not even the token may be asked for: the host is checked before the first request.
    EXPECT_TRUE(stub.Requests.isEmpty());
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_indicators_high")), QStringLiteral("0"));
    // The print itself goes on without the portal figures, as the variable is still set.
    EXPECT_EQ(variables.GetParam(QStringLiteral("indicators")).toInt(), 1);

    // This computer: no warning, the token is asked for.
    xp::SetPortalHostOverride(QString());
    TxpMemParamManager local;
    frame->BuildData(111, local);
    EXPECT_TRUE(frame->PortalWarning.isEmpty());
    // One request for the token and one for each of the two dashboards.
    ASSERT_EQ(stub.Requests.size(), 3);
    EXPECT_TRUE(stub.Requests.at(0).line().contains("/token?")) << stub.Requests.at(0).line().toStdString();
    EXPECT_EQ(text(QStringLiteral("select concat_ws('|', mpid, name) from tmp_indicators_high")), QStringLiteral("7|Связь"));
    int after = 0;
    // The recorded calls add up over the whole test, so the 1 is the warning of the first print
    // and shows that the second raised none.
    for (const xp::testing::DialogCall &call : m_dialogs.calls())
        after += call.operation == QStringLiteral("ShowWarning") ? 1 : 0;
    EXPECT_EQ(after, 1);
}

// The run command's demo institution: every group of the tree shows values.
class StructReportDemo : public xp::testing::DemoModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // The demo base class brings its own data, so nothing is loaded here; only the module has
        // to be registered before the report can be selected.
        DemoModuleTest::SetUpTestSuite();
        xp::TModuleRegistry registry;
        registerReportFramesModule(registry);
    }
    void TearDown() override
    {
        ReportSystem().FreeFrame();
        xp::SetPortalHttpPort(0);
        DemoModuleTest::TearDown();
    }
};

TEST_F(StructReportDemo, EveryGroupShowsValuesOnTheDemoInstitution)
{
    xp::SetPortalHttpPort(xp::testing::closedLocalPort());
    QWidget page;
    page.show();
    TxpFindIndicatorForm indicator;
    QPushButton printButton;
    ASSERT_TRUE(ReportSystem().SelectReport(kStructReportCaption));
    ASSERT_EQ(ReportSystem().ShowFrame(111, &page, &indicator, &printButton), 1);
    auto *frame = dynamic_cast<TTReportStructFrame *>(ReportSystem().CurrentFrame());
    ASSERT_NE(frame, nullptr);
    // As in the other fixture, the pause of the run is switched off; this test opens its frame
    // without show() and has to do it itself.
    frame->PauseMs = 0;
    prepare(frame);
    std::map<int, int> nonZero;
    for (QTreeWidgetItemIterator it(frame->OptionTree); *it; ++it) {
        const TStructNodeData *data = TTReportStructFrame::NodeData(*it);
        if (data->IsGroup)
            continue;
        const QString value = data->Value.trimmed();
        // An empty text and both spellings of zero count as no value; any other text counts. The
        // group is looked up in the indicator table, so an indicator in a subgroup counts for the
        // subgroup and not for its parent.
        if (!value.isEmpty() && value != QStringLiteral("0") && value != QStringLiteral("0,00"))
            ++nonZero[StructIndicators().at(size_t(data->Index)).GroupIndex];
    }
    // Group 5 is left out because no indicator belongs to it directly, only its subgroups have
    // them. A group without a single value is missing from the map, and reading it gives 0, so the
    // check fails with the group's number.
    for (int group : {0, 1, 2, 3, 4, 6, 7})
        EXPECT_GT(nonZero[group], 0) << group;
}

} // namespace
