// The printout of a curriculum and the control report of the curriculum
// list against the real data service: the temporary tables the templates
// read, the variables, the template by level and generation, the calendar
// layouts, the footer totals, the control report's gate and question, and
// the two server fills of the field exits and all-arms plans.
#include "ModuleTest.h"

#include "DBGridEh.h"
#include "PreviewWindow.h"
#include "DateFormat.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "qdmDBClient.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpAppUnit.h"
#include "xpCurriculumLookFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include "CurriculumListForms.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <functional>
#include <memory>

namespace {

// Curricula of every level: 1 level 1 "3++" with a plan, a time budget, a
// calendar and the final attestation; 2 level 2 "3++"; 3 level 2 "3+"; 4
// level 3 with a budget of 52 weeks; 5 level NULL (adjunct listeners); 6
// level 3 without a budget; 7 a level outside 0..3; 8 in the old format.
const char *const kPrintSql = R"SQL(
INSERT INTO prep_struc_category (cid, name) VALUES (7, 'Адъюнкт');
INSERT INTO preparation_structure (ps_id, education_level, shortname, name, listener_category) VALUES
  (1, 1, 'Специалитет', 'Специалитет', NULL), (2, 2, 'СПО', 'Среднее профессиональное', NULL),
  (3, 3, 'ДПО', 'Дополнительное профессиональное', NULL), (4, NULL, 'Адъюнктура', 'Адъюнктура', 7),
  (5, 7, 'Прочее', 'Прочее', NULL);
INSERT INTO training_directions (training_direct_id, training_index, training_direct, qualification) VALUES
  (1, '09.05.01', 'Применение и эксплуатация автоматизированных систем', 'инженер');
INSERT INTO edu_direction (edu_direct_id, name, "Gen_GOS", program_level, training_direct_id, specialization,
                           p_mastering_y, p_mastering_m, p_mastering_w, hours_total, labour_intensity) VALUES
  (1, 'ФГОС ВО 09.05.01', '3++', 1, 1, 'Автоматизированные системы управления', 5, 0, 0, 10800, 300.4),
  (2, 'ФГОС СПО 3++', '3++', 2, NULL, NULL, 3, 10, 0, 5940, NULL),
  (3, 'ФГОС СПО 3+', '3+', 2, NULL, NULL, 2, 10, 0, 4464, NULL),
  (4, 'Программа ДПО', '3++', 3, NULL, NULL, 0, 3, 2, 500, NULL),
  (5, 'ФГТ адъюнктуры', '3+', 4, NULL, NULL, 3, 0, 0, 6480, 180),
  (6, 'Прочая программа', '3++', 5, NULL, NULL, 1, 0, 0, 100, NULL);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, specialization, purposegraduates, ed_specialization) VALUES
  (1, '09.05.01', 'Применение АСУ', 1, 'Связь', '  Командир взвода  ', 'АСУ войсками'),
  (2, 'СПО-1', 'Техник связи', 2, NULL, NULL, NULL), (3, 'СПО-2', 'Техник', 3, NULL, NULL, NULL),
  (4, 'ДПО-1', 'Курсы', 4, NULL, NULL, NULL), (5, 'АД-1', 'Адъюнктура', 5, NULL, NULL, NULL),
  (6, 'ДПО-2', 'Курсы без бюджета', 4, NULL, NULL, NULL), (7, 'ПР-1', 'Прочее', 6, NULL, NULL, NULL);
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num) VALUES (1, 1, 'РУП-1', '1'), (2, 2, 'РУП-2', '2'),
  (3, 3, 'РУП-3', '3'), (4, 4, 'РУП-4', '4'), (5, 5, 'РУП-5', '5'), (6, 6, 'РУП-6', '6'), (7, 7, 'РУП-7', '7');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, lazarus_version, confirm_date, print_view, print_page_tsu,
                        confirm_post_text, confirm_rank, confirm_fio, agree_post, agree_rank, agree_fio, agree_date,
                        approve_place, approve_num, approve_date, sign_post, sign_rank, sign_fio, detailed_gia) VALUES
  (1, 'План 09.05.01', 1, 2, '2024-05-09', 1, NULL, 'Начальник института', 'без звания', 'И.И. Иванов',
   'Заместитель', 'без звания', 'П.П. Петров', NULL, 'Учёный совет', '7', '2024-05-09', 'Начальник отдела',
   'полковник', 'С.С. Сидоров', 1),
  (2, 'План СПО 3++', 2, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 'План СПО 3+', 3, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, 'План ДПО', 4, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (5, 'План адъюнктуры', 5, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (6, 'План ДПО без бюджета', 6, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (7, 'План прочий', 7, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (8, 'План старый', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO options (name, value) VALUES ('GOU_Name1', convert_to('Военного института связи', 'UTF8'));

INSERT INTO educationyears (eyid, name, number) VALUES (1, '1 курс', 1), (2, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (1, 1, '1 семестр', 1, '1'), (2, 1, '2 семестр', 2, '2');
INSERT INTO discipline_blocks (id, index, name, block_type, sorting) VALUES (1, 'Б1', 'Дисциплины', 0, 1),
  (2, 'Б2', 'Практика', 1, 2);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, dis_cycle_sort, block) VALUES
  (1, 'Б1.О', 'Обязательная часть', 1, 1), (2, 'Б2.О', 'Практики', 2, 2);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, sorting) VALUES
  (1, 'Б1.О', 'Дисциплины обязательной части', 1, 1), (2, 'Б2.О', 'Практики обязательной части', 2, 1);
INSERT INTO meta_course (id, name, code, shortname) VALUES (1, 'История', 'УМК-01', 'Ист');
INSERT INTO courses (cid, title, course_index, dis_group_id, meta_course, isservice) VALUES
  (1, 'История России', 'Б1.О.01', 1, 1, false), (2, 'Учебная практика', 'Б2.О.01(У)', 2, NULL, false),
  (3, 'Самоподготовка', 'Б1.О.99', 1, NULL, true);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity, dis_group_id) VALUES
  (1, 1, 144, 4, 1), (1, 2, 108, 3, 2), (1, 3, 36, 1, 1);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test) VALUES
  (1, 1, 1, 72, 1, 2), (2, 1, 2, 108, 0, 0), (3, 1, 3, 36, 0, 0);
INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES (1, 1, 72, 't'), (1, 1, 36, 's'),
  (2, 2, 2.5, 't');
INSERT INTO eventtools (typeid, alias, typename) VALUES (1, 'Л', 'Лекции'), (2, 'С', 'Семинары');
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (1, 1, true, 1), (1, 2, true, 2);
INSERT INTO curr_detail_assign (idcurriculum, cid, lesson_class, units) VALUES (1, 1, 1, 40);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity, dis_group_id) VALUES (3, 1, 90, 2.5, 1);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test) VALUES (4, 3, 1, 60, 0, 0);
INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES (4, 1, 10, 's');

INSERT INTO qualif_summary (q_demand_id, eyid, weeks_total, theory, holiday, labour, reserve, scheduled_weeks,
                            scheduled_hours, exam_weeks, practice_weeks, gia_weeks) VALUES
  (1, 1, 52, 34.3333, 8, 60.005, 2, 34, 1836.456, 5.5, 2, 0),
  (1, 2, NULL, 33, 8, 60, 2, 33, 1782, 5, 4, 0),
  (4, 1, 52, 4, 0, 6, 0, 2.9, 100, 1, 1, 0);
INSERT INTO q_demand_processes (q_demand, process, weeks, week_start, day_of_week, eyid) VALUES
  (1, 3, 2.5, 18, 1, 1), (1, 1, 1, 1, NULL, 1);
INSERT INTO qdm_FinalCert (id, index, Name) VALUES (1, 'Б3.01', 'Государственный экзамен'), (2, 'Б3.02', 'Защита ВКР');
INSERT INTO q_gos_attestat (q_demand_id, tlid, attestat_type_id, att_disciplines) VALUES
  (1, 2, 1, ARRAY[2, 1, 1]), (1, 2, 2, NULL);
INSERT INTO q_demand_tsu (q_demand_id, cid, labour_intensity) VALUES (1, 1, 2);
INSERT INTO q_demand_ovp (q_demand_id, cid, labour_intensity, hours) VALUES (1, 1, 2, 72);

-- The programmes and thematic plans of the control report: approved and
-- project programmes, plans in force and projects, a plan row without a
-- theme that never counts.
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details, status) VALUES
  (1, 'РПД История', 1, NULL, 2), (2, 'РПД История (проект)', NULL, ARRAY[1], 1);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid) VALUES
  (1, 1, 1, 5), (2, 1, 1, 6), (3, 2, 1, 5), (4, 1, 1, NULL);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (1, 1, 40), (2, 2, 32), (3, 1, 10), (4, 1, 500);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, name) VALUES
  (1, 1, 1, 0, 'ТП История'), (2, 1, 1, 2, 'ТП История (проект)');
INSERT INTO course_tema_detail (course_tema_plan, id_curriculum_course_details, hours) VALUES (1, 1, 60), (1, 4, 99), (2, 1, 12);
)SQL";

QVariant paramOf(const TReportShowRecorder::Call &Call, const QString &Name)
{
    // Params is walked as an ordered list of name and value pairs, so for a duplicate name the
    // earlier entry wins.
    for (const auto &p : Call.Params)
        if (p.first == Name)
            return p.second;
    // A sentinel rather than an empty QVariant, because several printed variables are expected to
    // be empty and an absent one has to look different.
    return QVariant(QStringLiteral("<none>"));
}

// Fixture for the tests on the hand-written curricula of kPrintSql. The rows are loaded once for
// the suite, while the form, the registry and the report recorder are new for each test. A print
// is observed in two places: the recorder holds the template name and the variables, and temp()
// reads the tables the print left in the form's session.
class CurriculumPrint : public xp::testing::ModuleTest
{
protected:
    // The base class goes first because db() is used right after it. The data is shared by the
    // tests of the suite, so a test that adds rows either takes free ids or deletes its rows
    // through a scope guard.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // errorOf hands back the error text, and an empty text means the script ran. The whole
        // script goes in one call, so the order of its INSERT statements is the order in which
        // rows may refer to one another.
        const QString error = db().errorOf(QString::fromUtf8(kPrintSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        // The base comes first, then the access service and the form registration, since open()
        // relies on both. The recorder takes the place of the report shower, so a print ends as an
        // entry in m_reports.Calls. The three names given to xpApp() are the values the tests
        // later expect in the variables of the reports.
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        registerCurriculumListForms(m_registry);
        setReportShower(&m_reports);
        xpApp().GOUName = QStringLiteral("Военный институт связи");
        xpApp().DepName = QStringLiteral("Учебный отдел");
        xpApp().ResidingTown = QStringLiteral("Новосибирск");
    }
    void TearDown() override
    {
        // LevelOneBuildsItsTablesAndVariables installs an observer that refers to a local list of
        // its own body. It has to be dropped here, before another print could call it with that
        // list gone.
        TxpCurriculumLookForm::SetPrintProgressObserver(nullptr);
        setReportShower(nullptr);
        // The form goes while the access service is still set and before the base class tears down
        // what it set up.
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Opens the list form by way of the registry: the request names the creator, the table, its
    // key and the access section, and the entry found under the same name then refreshes the form.
    // m_form owns the result, so the returned pointer is good until TearDown or another call of
    // open().
    TxpCurriculumLookForm *open()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("CreateCurriculumLookForm");
        request.TableName = QStringLiteral("curriculum");
        request.KeyField = QStringLiteral("idcurriculum");
        request.AccessGroup = QStringLiteral("Справочники");
        request.AccessSection = QStringLiteral("Учебные планы");
        m_form.reset(qobject_cast<TxpCurriculumLookForm *>(m_registry.CreateForm(request)));
        // EXPECT and not ASSERT, because the fatal form returns without a value and so compiles
        // only in functions that return void.
        EXPECT_NE(m_form, nullptr);
        m_form->show();
        // The refresh comes after show() and goes through the registered entry, so a test receives
        // a form that has already been through both steps.
        m_registry.FindForm(request.Name)->Refresh(m_form.get());
        return m_form.get();
    }
    // A value of the suite's temporary tables, read on the form's connection.
    QString temp(const QString &Sql)
    {
        QString text;
        // PostgreSQL keeps a temporary table private to the session that created it. Reading
        // through dm() therefore sees what the print built, whereas db() serves the stored tables.
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
    // Runs Act while a driver answers its modal boxes, and returns the texts of the boxes in the
    // order they appeared. The presses are button captions used in sequence, so a test scripts a
    // whole dialogue with one list. Without presses it expects that no scripted answer is left,
    // which holds trivially.
    QStringList boxes(const std::function<void()> &Act, const QStringList &Presses = {})
    {
        xp::testing::ModalDriver driver;
        // The answers are queued before Act, because a modal box blocks inside the click and
        // nothing after Act() could reach it.
        for (const QString &p : Presses)
            driver.press(p);
        Act();
        QStringList out;
        for (const auto &seen : driver.seen())
            out << seen.text;
        // An answer left over means that an expected question did not come, so the scripted
        // dialogue and the real one differ even if the texts seen look right.
        EXPECT_EQ(driver.pending(), 0) << "every scripted answer was used";
        return out;
    }
    // Replaces the marked rows of the grid by the given curricula. A row has to be in the current
    // list to be found, so the callers first set cbState to index 0 and refresh.
    void mark(TxpCurriculumLookForm *F, std::initializer_list<int> Ids)
    {
        // Without this the marks of an earlier round in the same test would add to the new ones.
        F->DataGrid->clearMarks();
        for (int id : Ids) {
            F->DataSource()->LocateID(id);
            // Checks that the cursor really landed on the row, as the next line marks whatever
            // record is current. In this helper ASSERT leaves only mark(), and the calling test
            // goes on with its failure recorded.
            ASSERT_EQ(F->DataSource()->CurrentID(), id);
            F->DataGrid->setMarked(F->DataGrid->currentRecord(), true);
        }
    }

    // Members are destroyed in reverse order, so the access object and the registry declared here
    // outlive the form below them even if TearDown did not reset it.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    std::unique_ptr<TxpCurriculumLookForm> m_form;
    // Collects the report requests of a test. It keeps adding entries, so tests that print in a
    // loop clear Calls before each round.
    TReportShowRecorder m_reports;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

// A plain TEST, since the choice of the template is a static function of level and generation and
// needs neither a form nor the database.
TEST(CurriculumPrintTemplate, ByLevelAndGeneration)
{
    // One row for each decision: the level, the generation text, and the template expected, where
    // an empty name stands for no template.
    struct Case
    {
        int level;
        const char *generation;
        const char *report;
    };
    // Levels 0 and 1 ask only whether the generation is "3++": both "3+" and "2" lead to the same
    // other template. Level 2 does the same, so even an empty generation takes the "3+" variant.
    // Level 3 has one template whatever the generation. Levels outside 0 to 3, here 4 and -1, give
    // an empty name.
    const Case cases[] = {
        {0, "3++", "Учебный план 3++"},     {0, "3+", "Учебный план (новый)"},     {1, "3++", "Учебный план 3++"},
        {1, "2", "Учебный план (новый)"},   {2, "3++", "Учебный план СПО 3++"},    {2, "3+", "Учебный план СПО 3+"},
        {2, "", "Учебный план СПО 3+"},     {3, "3++", "Учебный план (ДПО)"},      {3, "3+", "Учебный план (ДПО)"},
        {4, "3++", ""},                     {-1, "3++", ""},
    };
    // The names are compared as std::string so that a failure prints readable text, and the level
    // and generation are added to tell which row failed.
    for (const Case &c : cases)
        EXPECT_EQ(TxpCurriculumLookForm::PrintTemplateName(c.level, QString::fromUtf8(c.generation)).toStdString(),
                  std::string(c.report))
            << c.level << " " << c.generation;
}

// Runs the same choice from stored rows. The level is reached from the curriculum through its
// demand, its profession and the education direction to the preparation structure. Curriculum 4,
// for instance, goes demand 4, profession 4, direction 4, structure 3, which has education level
// 3.
TEST_F(CurriculumPrint, EachCurriculumRunsTheTemplateOfItsLevel)
{
    TxpCurriculumLookForm *f = open();
    struct Case
    {
        int id;
        const char *report; // "" none
        int planLevel;
        int isAdjunct;
    };
    // Curriculum 5 has a NULL level: it is passed as level 0 with the adjunct mark set, and its
    // "3+" generation then selects the template that levels 0 and 1 use for it. Curriculum 7 has
    // level 7, which has no template, so its last two numbers are not compared.
    const Case cases[] = {
        {1, "Учебный план 3++", 1, 0},       {2, "Учебный план СПО 3++", 2, 0}, {3, "Учебный план СПО 3+", 2, 0},
        {4, "Учебный план (ДПО)", 3, 0},     {5, "Учебный план (новый)", 0, 1}, {6, "Учебный план (ДПО)", 3, 0},
        {7, "", 7, 0},
    };
    for (const Case &c : cases) {
        // Each round starts from an empty list, so the size check below counts the requests of
        // this curriculum alone.
        m_reports.Calls.clear();
        f->PrintCurriculum(c.id);
        // No template means no request at all, not a request with an empty name.
        if (*c.report == 0) {
            EXPECT_TRUE(m_reports.Calls.isEmpty()) << c.id;
            continue;
        }
        // A fatal check, because first() on an empty list is not allowed.
        ASSERT_EQ(m_reports.Calls.size(), 1) << c.id;
        const auto &call = m_reports.Calls.first();
        EXPECT_EQ(call.Name.toStdString(), std::string(c.report)) << c.id;
        EXPECT_EQ(paramOf(call, QStringLiteral("PlanLevel")).toInt(), c.planLevel) << c.id;
        EXPECT_EQ(paramOf(call, QStringLiteral("IsAdjunct")).toInt(), c.isAdjunct) << c.id;
        // The adjunct mark travels under two names, once as a number and once as a bool, and both
        // have to agree.
        EXPECT_EQ(paramOf(call, QStringLiteral("is_adjunct")).toBool(), c.isAdjunct == 1) << c.id;
        EXPECT_TRUE(call.TextParams.isEmpty()) << "the second list stays empty";
    }
}

// Follows one full print of curriculum 1 from the progress stages through the variables to the
// temporary tables. The later checks read what this single print left in the session, so another
// print in between would change their subject.
TEST_F(CurriculumPrint, LevelOneBuildsItsTablesAndVariables)
{
    TxpCurriculumLookForm *f = open();
    QStringList stages;
    // Each report of progress becomes one text, with an empty detail leaving two bars side by
    // side. The lambda refers to the local list, which is why TearDown removes the observer.
    TxpCurriculumLookForm::SetPrintProgressObserver([&stages](const QString &Title, const QString &Detail, int Position) {
        stages << Title + QStringLiteral("|") + Detail + QStringLiteral("|") + QString::number(Position);
    });
    f->PrintCurriculum(1);
    // Comparing the whole list pins the order of the stages as well as their number. Position 5
    // comes twice: first with the title alone, then with the first detail.
    EXPECT_EQ(stages, (QStringList{
                          QStringLiteral("Построение отчета||5"), QStringLiteral("Построение отчета|Заполнение полей|5"),
                          QStringLiteral("Построение отчета|Заполнение гос аттестации|10"),
                          QStringLiteral("Построение отчета|Построение графика|15"),
                          QStringLiteral("Построение отчета|Выборка данных|35"),
                          QStringLiteral("Построение отчета|Итоги по модулям|55"),
                          QStringLiteral("Построение отчета|Итоги по группам|75"),
                          QStringLiteral("Построение отчета|Итоги по циклам|85"),
                          QStringLiteral("Построение отчета|Итоги по блокам|90"),
                          QStringLiteral("Построение отчета|Распределение по семестрам|95"),
                      }));
    // The search is among the children of the form, so a progress window that was left open or
    // merely hidden would be found too.
    EXPECT_TRUE(f->findChildren<TxpFindIndicatorForm *>().isEmpty()) << "the progress window is freed";
    ASSERT_EQ(m_reports.Calls.size(), 1);
    const auto &call = m_reports.Calls.first();
    // Several values are formed and not copied: a labour of 300.4 prints as 300, the purpose loses
    // its outer spaces, 5 years 0 months reads as five years only, and a day below 10 is padded
    // with a space. The rank text for "no rank" becomes empty while a real rank stays. A NULL
    // agreement date gives an empty text, and a NULL print_page_tsu gives 0.
    const std::pair<const char *, const char *> expected[] = {
        {"ВоеннаяСпециальность", "Применение АСУ"},
        {"ВоеннаяСпециализация", "Связь"},
        {"Специальность", "09.05.01 Применение и эксплуатация автоматизированных систем"},
        {"Специализация", "Автоматизированные системы управления"},
        {"Предназначение", "Командир взвода"},
        {"Квалификация", "инженер"},
        {"Срок", "5 лет"},
        {"Трудоемкость", "300 зачётных единиц"},
        {"TitleView", "1"},
        {"PrintPageCert", "0"},
        {"PrintPageTsu", "0"},
        {"gen_gos", "3++"},
        {"СпециализацияФГОС", "АСУ войсками"},
        {"НазваниеЗаведения", "Военный институт связи"},
        {"НазваниеЗаведенияРодительный", "Военного института связи"},
        {"Утв_Должность", "Начальник института"},
        {"Утв_Звание", ""},
        {"Утв_ФИО", "И.И. Иванов"},
        {"Согл_Звание", ""},
        {"Утв_Место", "Учёный совет"},
        {"Утв_Протокол", "7"},
        {"Подп_Звание", "полковник"},
        {"Прот_Дата", "« 9» мая 2024г."},
        {"Утв_Дата", "« 9» мая 2024г."},
        {"Согл_Дата", ""},
        {"Boss_Position", " "},
        {"Zam2_ShortName", " "},
        {"Prof", "09.05.01 Применение и эксплуатация автоматизированных систем"},
        {"Military", "Применение АСУ"},
        {"Qualification", "инженер"},
        {"Develop", "5 лет"},
        {"Years", "5"},
        {"Hours", "10800"},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(paramOf(call, QString::fromUtf8(name)).toString().toStdString(), std::string(value)) << name;

    // The final attestation: the distinct disciplines of each kind, 0 for none.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', detailed_gia, id, att_disciplines::text, index, gos), ';' "
                                  "ORDER BY id) FROM tmp_report_gos_att"))
                  .toStdString(),
              "1/1/{1,2}/Б3.01/Государственный экзамен;1/2/{0}/Б3.02/Защита ВКР");
    // The dates of the fixed school year without Sundays; the month of the week's Thursday.
    EXPECT_EQ(temp(QStringLiteral("SELECT concat_ws('/', count(*), min(cal_date), max(cal_date), max(week_num), "
                                  "count(*) FILTER (WHERE extract(isodow FROM cal_date) = 7)) FROM tmp_calendar_days"))
                  .toStdString(),
              "312/2014-09-01/2015-08-29/52/0");
    // Week 1 starts on Monday 1 September, so week 9 starts 8 × 7 = 56 days later, on 27 October,
    // and its Thursday is the 30th. DISTINCT shows that the whole week carries one month name,
    // Saturday 1 November included.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(DISTINCT month_name, ',') FROM tmp_calendar_days WHERE week_num = 9"))
                  .toStdString(),
              "Октябрь") << "the week of 27 October to 2 November belongs to October";
    // There are 19 dates but 8 different names, since one holiday may cover several days.
    EXPECT_EQ(temp(QStringLiteral("SELECT concat_ws('/', count(*), count(DISTINCT name)) FROM tmp_holidays")).toStdString(),
              "19/8");
    // 2.5 weeks from Monday 29 December: 14 whole days, then Monday to Friday.
    EXPECT_EQ(temp(QStringLiteral("SELECT concat_ws('/', count(*), min(cal_date), max(cal_date)) FROM tmp_cal_values "
                                  "WHERE pid = 3"))
                  .toStdString(),
              "19/2014-12-29/2015-01-16");
    // Looks at the half week by itself. Week 18 begins 17 × 7 = 119 days after 1 September, on 29
    // December; two whole weeks run to Sunday 11 January, and the remaining 0.5 gives the five
    // days from the 12th to the 16th.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(extract(isodow FROM cal_date)::text, ',' ORDER BY cal_date) "
                                  "FROM tmp_cal_values WHERE pid = 3 AND cal_date > '2015-01-11'"))
                  .toStdString(),
              "1,2,3,4,5");
    // count(*) counts rows and count(cal_date) skips NULL, so the difference is the empty row. The
    // 26 dates are the 19 of the process above and 7 of the one-week process. Sundays are counted
    // here, although the table of calendar days leaves them out.
    EXPECT_EQ(temp(QStringLiteral("SELECT concat_ws('/', count(*), count(cal_date)) FROM tmp_cal_values")).toStdString(),
              "27/26") << "one leading empty row, a week of theory from Monday";
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(eyid::text, ',' ORDER BY eyid) FROM tmp_educationyears")).toStdString(),
              "1,2");
    // The time budget, rounded; no calendar weeks read as 52.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', kurs_name, weeks_total, theory, labour, scheduled_hours), "
                                  "';' ORDER BY eyid) FROM tmp_q_summary"))
                  .toStdString(),
              "1 курс/52/34.33/60.01/1836.46;2 курс/52/33.00/60.00/1782.00");
    EXPECT_EQ(temp(QStringLiteral("SELECT concat_ws('/', count(*), max(spec_lity)) FROM tmp_params")).toStdString(),
              "1/09.05.01 Применение и эксплуатация автоматизированных систем");
    // One type and term row for each plan row printed; the classes with hours only.
    auto rowOf = [](const char *Table, const char *Prefix) {
        // Builds a subquery that counts the rows of a column table belonging to one plan row. It
        // refers to the outer table as p, so the enclosing query has to use that alias. Ten keys
        // are compared; null_flag has the same name on both sides and the other nine take the
        // prefix type or term. A NULL key equals nothing, so such a row would count as unmatched.
        return QStringLiteral("(SELECT count(*) FROM %1 x WHERE x.null_flag = p.null_flag AND x.%2_block_id = p.dis_block_id "
                              "AND x.%2_cycle_id = p.dis_cycle_id AND x.%2_group_id = p.dis_group_id AND x.%2_module_id = "
                              "p.dis_module_id AND x.%2_cid = p.cid AND x.%2_block_footer_flag = p.block_footer_flag AND "
                              "x.%2_cycle_footer_flag = p.cycle_footer_flag AND x.%2_group_footer_flag = p.group_footer_flag "
                              "AND x.%2_module_footer_flag = p.module_footer_flag)")
            .arg(QLatin1String(Table), QLatin1String(Prefix));
    };
    // The test for a count other than 1 catches a missing row and a duplicate alike. Either would
    // show in the printout, where the three tables are read side by side.
    EXPECT_EQ(temp(QStringLiteral("SELECT count(*) FROM tmp_plan p WHERE %1 <> 1 OR %2 <> 1")
                       .arg(rowOf("tmp_types", "type"), rowOf("tmp_terms", "term")))
                  .toStdString(),
              "0");
    // The first ten columns are the keys, so the filter on attnum leaves the lesson-class columns.
    // Class 2 is active for the programme but has no units in this curriculum, and so it gets no
    // column.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(attname, ',' ORDER BY attnum) FROM pg_attribute WHERE attrelid = "
                                  "'tmp_types'::regclass AND attnum > 10 AND NOT attisdropped"))
                  .toStdString(),
              "type_field1");
    // The lecture units of course 1 are 40. Its term figures split by kind: the 72 hours stored as
    // "t" arrive in the column ending in _r and the 36 stored as "s" in the one ending in _s.
    EXPECT_EQ(temp(QStringLiteral("SELECT concat_ws('/', \"type_field1\", t.term_field1_r, t.term_field1_s) FROM tmp_types y "
                                  "JOIN tmp_terms t ON t.term_cid = y.type_cid WHERE y.type_cid = 1"))
                  .toStdString(),
              "40/72/36");
    // The stored figure is 2.5. The leading space is part of the text and of the comparison.
    EXPECT_EQ(temp(QStringLiteral("SELECT term_field2_r FROM tmp_terms WHERE term_cid = 2")).toStdString(), " 2 + 1/2")
        << "a practice block shows weeks";
    // The field exits and all-arms plans the templates print too.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', cid, discipline, hours_total), ';' ORDER BY npp) "
                                  "FROM tmp_plan_tsu"))
                  .toStdString(),
              "0/Полевые выходы и ТСУ/72.00;1/История России/72.00");
    // The row with cid 0 is the total and has the lowest npp, so it comes before the disciplines.
    // With a single discipline of 2 units and 72 hours, both rows show the same figures.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', cid, labour_intensity, hours_total), ';' ORDER BY npp) "
                                  "FROM tmp_plan_ovp"))
                  .toStdString(),
              "0/2/72;1/2/72");
}

// Prints two curricula on one form, one of generation "3+" and one of "3++", to show that only the
// first has its self-study worked out anew.
TEST_F(CurriculumPrint, ThirdPlusGenerationRecountsSelfStudy)
{
    TxpCurriculumLookForm *f = open();
    // "3+": the total less the hours with a teacher, not the self-study by terms.
    f->PrintCurriculum(3);
    // 90 hours less 60 with a teacher give 30. The terms of this curriculum store 10 hours of
    // self-study, so the two sources cannot be confused.
    EXPECT_EQ(temp(QStringLiteral("SELECT concat_ws('/', hrs, with_lecturer, independent_work) FROM tmp_plan WHERE cid = 1"))
                  .toStdString(),
              "90/60/30");
    // The second print rebuilds tmp_plan in the same session, so the query below reads the rows of
    // curriculum 1 only.
    f->PrintCurriculum(1);
    // Here the subtraction would give 144 - 72 = 72, while the terms hold 36, and 36 is what has
    // to appear.
    EXPECT_EQ(temp(QStringLiteral("SELECT concat_ws('/', hrs, with_lecturer, independent_work) FROM tmp_plan WHERE cid = 1"))
                  .toStdString(),
              "144/72/36") << "other generations keep the self-study of the terms";
}

// Level 3 courses have no fixed school year, so their calendar counts days from 1 instead of using
// dates. The test prints one curriculum with a time budget and then one without it on the same
// form.
TEST_F(CurriculumPrint, LevelThreeCalendarByDayNumbers)
{
    TxpCurriculumLookForm *f = open();
    f->PrintCurriculum(4);
    // 52 weeks of 7 days make 364. Unlike the dated calendar of level 1, this table keeps the
    // seventh day of each week.
    EXPECT_EQ(temp(QStringLiteral("SELECT concat_ws('/', count(*), min(cal_date), max(cal_date), max(week_num)) "
                                  "FROM tmp_calendar_days"))
                  .toStdString(),
              "364/1/364/52");
    // The only free days are the multiples of 7, one for each of the 52 weeks, from day 7 to day
    // 364. The count of rows divisible by 7 equals the count of all rows, so no other day is
    // present.
    EXPECT_EQ(temp(QStringLiteral("SELECT concat_ws('/', count(*), min(h_date), max(h_date), count(*) FILTER (WHERE h_date % 7 "
                                  "= 0), min(name)) FROM tmp_holidays"))
                  .toStdString(),
              "52/7/364/52/Воскресенье");
    // 2.9 scheduled weeks read as 2, then a week of practice and one of exams.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws(':', pid, count, lo, hi), ',' ORDER BY lo) FROM (SELECT pid, "
                                  "count(*) AS count, min(cal_date) AS lo, max(cal_date) AS hi FROM tmp_cal_values "
                                  "WHERE cal_date IS NOT NULL GROUP BY pid) t"))
                  .toStdString(),
              "2:14:1:14,5:7:15:21,3:7:22:28");
    // The leading row without a day is there in this layout as well; the query before this one
    // filters it out.
    EXPECT_EQ(temp(QStringLiteral("SELECT count(*) FROM tmp_cal_values WHERE cal_date IS NULL")).toStdString(), "1");

    // Curriculum 6 shares its education direction with curriculum 4, but its demand has no row in
    // qualif_summary. Printing it after curriculum 4 also shows that the 364 days of the previous
    // print do not stay behind.
    f->PrintCurriculum(6);
    EXPECT_EQ(temp(QStringLiteral("SELECT concat_ws('/', (SELECT count(*) FROM tmp_calendar_days), "
                                  "(SELECT count(*) FROM tmp_holidays), (SELECT count(*) FROM tmp_cal_values), "
                                  "(SELECT count(*) FROM tmp_educationyears))"))
                  .toStdString(),
              "0/0/0/0") << "no time budget: empty day-number tables";
}

// Fills the three plan tables by hand instead of printing, so that the copying step is tested
// alone on a few rows whose outcome is easy to follow.
TEST_F(CurriculumPrint, FooterTotalsReachTheHeaderRowsOnly)
{
    // The form has to exist first: the method under test belongs to it, and the hand-made tables
    // are created through dm(), the connection that temp() reads.
    TxpCurriculumLookForm *f = open();
    // A group header and its footer, a module header inside the group, and
    // a discipline; the types and terms of the same rows.
    dm().ExecuteSQL(QStringLiteral(
        "DROP TABLE IF EXISTS tmp_plan; CREATE TEMPORARY TABLE tmp_plan (id_row integer, null_flag integer, dis_block_id integer, "
        "dis_cycle_id integer, dis_group_id integer, dis_module_id integer, cid integer, block_footer_flag integer, "
        "cycle_footer_flag integer, group_footer_flag integer, module_footer_flag integer, hrs numeric, labour_intensity "
        "numeric, with_lecturer numeric, ind_with_lecturer numeric, test numeric, interm_test numeric, independent_work "
        "numeric, base_int numeric, var_int numeric); "
        "INSERT INTO tmp_plan VALUES (1, 0, 1, 1, 5, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "(2, 0, 1, 1, 5, 3, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "(3, 0, 1, 1, 5, 3, 7, 0, 0, 0, 0, 144, 4, 72, 2, 36, 2, 34, 4, 0), "
        "(4, 0, 1, 1, 5, 0, 0, 0, 0, 1, 0, 144, 4, 72, 2, 36, 2, 34, 4, 0), "
        "(5, 0, 1, 1, 6, 0, 0, 0, 0, 1, 0, 99, 9, 9, 9, 9, 9, 9, 9, 9); "
        "DROP TABLE IF EXISTS tmp_plan_types; CREATE TEMPORARY TABLE tmp_plan_types AS SELECT dis_block_id, dis_cycle_id, "
        "dis_group_id, dis_module_id, cid, null_flag, block_footer_flag, cycle_footer_flag, group_footer_flag, "
        "module_footer_flag, 1 AS lcid, CASE WHEN group_footer_flag = 1 THEN 40 END::numeric AS units FROM tmp_plan; "
        "DROP TABLE IF EXISTS tmp_plan_terms; CREATE TEMPORARY TABLE tmp_plan_terms AS SELECT dis_block_id, dis_cycle_id, "
        "dis_group_id, dis_module_id, cid, null_flag, block_footer_flag, cycle_footer_flag, group_footer_flag, "
        "module_footer_flag, 2 AS tlid, 't'::text AS tt_type, CASE WHEN group_footer_flag = 1 THEN 72 END::numeric AS trim_time "
        "FROM tmp_plan;"));
    // The arguments are the flag that marks the footer, the column that identifies the level, and
    // the deeper level columns. Row 4, the footer of group 5, is the source and row 1 the target.
    // Row 2 has module 3 and row 3 is a discipline, so neither is a group header. Row 5 is the
    // footer of group 6, and its 99 and 9s must not reach group 5.
    f->CopyFooterTotals(QStringLiteral("group_footer_flag"), QStringLiteral("dis_group_id"), {QStringLiteral("dis_module_id")});
    // concat_ws leaves out NULL, so a row that received nothing shrinks to its id. That is why row
    // 2 reads as a bare 2, while row 1 shows all nine figures of the footer.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', id_row, hrs, labour_intensity, with_lecturer, "
                                  "ind_with_lecturer, test, interm_test, independent_work, base_int, var_int), ';' ORDER BY "
                                  "id_row) FROM tmp_plan WHERE id_row IN (1, 2)"))
                  .toStdString(),
              "1/144/4/72/2/36/2/34/4/0;2") << "the module header inside the group is left alone";
    // The same copy has to happen in the lesson-class table: the 40 units of the footer reach the
    // header with module 0 and cid 0, while the module header and discipline 7 still have NULL.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', dis_module_id, cid, units), ';' ORDER BY dis_module_id, cid) "
                                  "FROM tmp_plan_types WHERE group_footer_flag = 0 AND dis_group_id = 5"))
                  .toStdString(),
              "0/0/40;3/0;3/7");
    // The term table is the third target, here with 72 hours. The keys are the same as in the
    // other two tables, so the header row is chosen in the same way.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', dis_module_id, cid, trim_time), ';' ORDER BY dis_module_id, "
                                  "cid) FROM tmp_plan_terms WHERE group_footer_flag = 0 AND dis_group_id = 5"))
                  .toStdString(),
              "0/0/72;3/0;3/7");
}

// Tests two steps that follow the totals, in the order used here: the footers of modules turn into
// exam rows, and then the footers that are not printed are deleted.
TEST_F(CurriculumPrint, ModuleFootersPrintAsExamsAndOtherFootersGo)
{
    TxpCurriculumLookForm *f = open();
    // Block 1 holds disciplines, block 2 practices: a module footer, a group,
    // a cycle and a block footer of each, and a discipline.
    dm().ExecuteSQL(QStringLiteral(
        "DROP TABLE IF EXISTS tmp_plan; CREATE TEMPORARY TABLE tmp_plan (id_row integer, dis_block_id integer, cid integer, "
        "block_footer_flag integer, cycle_footer_flag integer, group_footer_flag integer, module_footer_flag integer, "
        "discipline text, hrs numeric, base_hrs numeric, var_hrs numeric, labour_intensity numeric, base_int numeric, "
        "var_int numeric, with_lecturer numeric, ind_with_lecturer numeric, independent_work numeric, test numeric, "
        "interm_test numeric, certificate_test numeric, course_work numeric, extra_hours numeric, teacher_hrs numeric, "
        "teacher_labour numeric); "
        "INSERT INTO tmp_plan SELECT r, b, c, bf, cf, gf, mf, 'Строка ' || r, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, "
        "21, 22, 23, 24, 25 FROM (VALUES (1, 1, 7, 0, 0, 0, 0), (2, 1, 0, 0, 0, 0, 1), (3, 1, 0, 0, 0, 1, 0), "
        "(4, 1, 0, 0, 1, 0, 0), (5, 1, 0, 1, 0, 0, 0), (6, 2, 0, 0, 0, 0, 1), (7, 2, 0, 1, 0, 0, 0), "
        "(8, 2, 8, 0, 0, 0, 0)) v(r, b, c, bf, cf, gf, mf);"));
    // Acts on the rows whose module_footer_flag is 1, which are 2 and 6, one in the block of
    // disciplines and one in the block of practices.
    f->MarkModuleExamRows();
    // The table was filled with the different numbers 10 to 25 in its sixteen figure columns. A
    // result of id and name alone therefore proves that all sixteen became NULL, since concat_ws
    // skips them.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', id_row, discipline, hrs, base_hrs, var_hrs, "
                                  "labour_intensity, base_int, var_int, with_lecturer, ind_with_lecturer, independent_work, "
                                  "test, interm_test, certificate_test, course_work, extra_hours, teacher_hrs, teacher_labour), "
                                  "';' ORDER BY id_row) FROM tmp_plan WHERE id_row IN (2, 6)"))
                  .toStdString(),
              "2/Экзамен по модулю;6/Экзамен по модулю");
    // Row 1 is a discipline and row 3 a group footer. The first and the last figure, 10 and 25,
    // are compared to show that these rows were not emptied.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', id_row, discipline, hrs, teacher_labour), ';' ORDER BY "
                                  "id_row) FROM tmp_plan WHERE module_footer_flag = 0 AND id_row IN (1, 3)"))
                  .toStdString(),
              "1/Строка 1/10/25;3/Строка 3/10/25") << "other rows keep their names and hours";

    // Rows 3 and 4 go as group and cycle footers, and row 7 as the block footer of the practices.
    // Row 5, the block footer of the disciplines, stays, and so do rows 2 and 6, which now stand
    // for the module exams.
    f->DeletePrintedFooterRows();
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(id_row::text, ',' ORDER BY id_row) FROM tmp_plan")).toStdString(),
              "1,2,5,6,8") << "group and cycle footers go, and the footer of the practice block";
}

// A plan as the fill gives it, with a module that has its own exam and one
// that has none: the block, cycle, group and module rows print the sums of
// their disciplines by lesson class and term, the module with its exam gets
// the exam row after its disciplines, and only the block footer stays.
TEST_F(CurriculumPrint, ThePrintoutTotalsTheLevelRowsOfThePlanFill)
{
    // Adds curriculum 9 under ids that kPrintSql does not use. Hours are 108 + 72 + 72 + 36 = 288
    // and lecture units 20 + 10 + 6 + 4 = 40. Term 1 has 60 + 30 = 90 and term 2 has 40 + 20 = 60.
    // Module 31 holds the first two courses and has an exam in term 2; module 32 holds the fourth
    // and has none. The third course belongs to no module and stands directly in the group.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO courses (cid, title, course_index, dis_group_id) VALUES (11, 'Тактика', 'Б1.О.11', 1), "
        "(12, 'Огневая подготовка', 'Б1.О.12', 1), (13, 'Физика', 'Б1.О.13', 1), (14, 'Химия', 'Б1.О.14', 1); "
        "INSERT INTO c_edcycle (c_edcycle, number, name, sorting, exam) VALUES (31, 'М.1', 'Модуль тактики', 1, true), "
        "(32, 'М.2', 'Модуль естественных наук', 2, false); "
        "INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num) VALUES (9, 1, 'РУП-9', '9'); "
        "INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity, dis_group_id) VALUES "
        "(9, 11, 108, 3, 1), (9, 12, 72, 2, 1), (9, 13, 72, 2, 1), (9, 14, 36, 1, 1); "
        "INSERT INTO curriculum (idcurriculum, cname, q_demand_id, lazarus_version) VALUES (9, 'План с модулями', 9, 2); "
        "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, c_edcycle) VALUES "
        "(91, 9, 11, 60, 0, 0, 31), (92, 9, 12, 40, 0, 0, 31), (93, 9, 13, 30, 0, 0, NULL), (94, 9, 14, 20, 0, 0, 32); "
        "INSERT INTO module_test (id, idcurriculum, c_edcycle, fin_exam) VALUES (95, 9, 31, ARRAY[2]); "
        "INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES (91, 1, 60, 't'), (92, 2, 40, 't'), "
        "(93, 1, 30, 't'), (94, 2, 20, 't'); "
        "INSERT INTO curr_detail_assign (idcurriculum, cid, lesson_class, units) VALUES (9, 11, 1, 20), (9, 12, 1, 10), "
        "(9, 13, 1, 6), (9, 14, 1, 4);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpCurriculumLookForm *f = open();
    // The recorder is still installed, so this builds the tables and notes the request without
    // opening a preview.
    f->PrintCurriculum(9);
    ASSERT_EQ(m_reports.Calls.size(), 1);
    // The rows in print order with their hours, lesson-class and term figures
    // (a discipline's term without hours reads 0, as the fill gives it).
    EXPECT_EQ(temp(QStringLiteral(
                       "SELECT string_agg(concat_ws('/', p.discipline, p.hrs, p.fin_exam_str, y.type_field1, t.term_field1_r, "
                       "t.term_field2_r), ';' ORDER BY p.id_row) FROM tmp_plan p "
                       "JOIN tmp_types y ON y.null_flag = p.null_flag AND y.type_block_id = p.dis_block_id AND y.type_cycle_id "
                       "= p.dis_cycle_id AND y.type_group_id = p.dis_group_id AND y.type_module_id = p.dis_module_id AND "
                       "y.type_cid = p.cid AND y.type_block_footer_flag = p.block_footer_flag AND y.type_cycle_footer_flag = "
                       "p.cycle_footer_flag AND y.type_group_footer_flag = p.group_footer_flag AND y.type_module_footer_flag "
                       "= p.module_footer_flag "
                       "JOIN tmp_terms t ON t.null_flag = p.null_flag AND t.term_block_id = p.dis_block_id AND t.term_cycle_id "
                       "= p.dis_cycle_id AND t.term_group_id = p.dis_group_id AND t.term_module_id = p.dis_module_id AND "
                       "t.term_cid = p.cid AND t.term_block_footer_flag = p.block_footer_flag AND t.term_cycle_footer_flag = "
                       "p.cycle_footer_flag AND t.term_group_footer_flag = p.group_footer_flag AND t.term_module_footer_flag "
                       "= p.module_footer_flag WHERE p.null_flag = 0"))
                  .toStdString(),
              "Дисциплины/288/40/90/60;"
              "Обязательная часть/288/40/90/60;"
              "Дисциплины обязательной части/288/40/90/60;"
              "Физика/72/6/30/0;"
              "Модуль тактики/180/2/30/60/40;"
              "Тактика/108/20/60/0;"
              "Огневая подготовка/72/10/0/40;"
              "Экзамен по модулю/2;"
              "Модуль естественных наук/36/4/0/20;"
              "Химия/36/4/0/20;"
              "Дисциплины/288/40/90/60");
    // The block header and the block footer carry the same name, so only the flags tell them
    // apart. The name filter matches whole names, which keeps the longer name of the discipline
    // group out of the result.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', block_footer_flag, cycle_footer_flag, group_footer_flag, "
                                  "module_footer_flag), ';' ORDER BY id_row) FROM tmp_plan WHERE discipline IN "
                                  "('Экзамен по модулю', 'Дисциплины')"))
                  .toStdString(),
              "0/0/0/0;0/0/0/1;1/0/0/0") << "the exam row is the module's footer, the last row the block's";

    // The stored template of the printout lays the rows out with their totals.
    const TReportShowRecorder::Call call = m_reports.Calls.first();
    // The recorded variables are put back into a parameter list, so the template below runs with
    // exactly what the print passed and with the tables it left in the session.
    TxpMemParamManager params;
    for (const auto &p : call.Params)
        params.SetParam(p.first, p.second);
    // While the recorder is set, a request ends in its list. Without it, the same request lays out
    // the stored template.
    setReportShower(nullptr);
    {
        xp::testing::ModalDriver none; // any box fails the test
        ShowReportWithParam(call.Name, params, nullptr, 1);
        PreviewPreparedReport();
        EXPECT_TRUE(none.seen().isEmpty());
    }
    // The preview is not handed back by the calls above, so it is looked up among the top-level
    // windows of the application.
    xp::report::PreviewWindow *preview = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<xp::report::PreviewWindow *>(w))
            preview = p;
    ASSERT_NE(preview, nullptr);
    // Set only after the pointer was checked. It closes the window on every way out of the test,
    // so that it is not found by a later search.
    const auto close = qScopeGuard([preview] { preview->close(); });
    QStringList texts;
    // Flattens the text objects of all pages into one list, which the checks below search for
    // whole texts.
    for (const auto &page : preview->pages().pages())
        for (const auto &o : page.objects)
            texts << o.text;
    EXPECT_GE(preview->pages().pageCount(), 1);
    // Each entry has to equal the full text of an object. "Л 30" is the lecture total of the first
    // module, 20 + 10, and "Л 40" that of the block. "1: 90; 2: 60" are the block's terms and "1:
    // 60; 2: 40" those of the first module. In "2: 20" the first term is missing, because a term
    // with 0 hours is not printed.
    for (const char *text : {"УЧЕБНЫЙ ПЛАН", "Военный институт связи", "Модуль тактики", "Экзамен по модулю",
                             "Итого по блоку Б1", "Л 30", "Л 40", "1: 90; 2: 60", "1: 60; 2: 40", "2: 20", "288"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // Two modules are printed but only one has an exam, so the label must occur exactly once.
    EXPECT_EQ(texts.count(QStringLiteral("Экзамен по модулю")), 1);
}

// The demo institution, as the run command has it: "Печать" of each of
// its curricula lays out a document whose level rows carry their totals.
class CurriculumDemoPrint : public xp::testing::ModuleTest
{
protected:
    // Loads the demo scripts on top of the base setup, once for the suite.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        QDir dir(QStringLiteral(QOVA_DEMO_DIR));
        // The files are run sorted by name, so a script may build on the rows of those sorted
        // before it, and a new script needs a name that puts it in the right place.
        for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            // Each failure names the script, as the error text alone would not tell which of the
            // files it came from.
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            const QString error = db().errorOf(QString::fromUtf8(f.readAll()));
            ASSERT_TRUE(error.isEmpty()) << name.toStdString() << ": " << error.toStdString();
        }
    }
    // A test that stops at a failed ASSERT may leave a preview open, so the windows are closed
    // here before the form and the access service go.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<xp::report::PreviewWindow *>(w))
                w->close();
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    // Reset by hand in TearDown, while the access service is still set.
    std::unique_ptr<TxpCurriculumLookForm> m_form;
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

// Prints each demo curriculum twice over: the first pass records the request and builds the
// tables, the second runs the stored template with the recorded variables. What is checked is the
// laid-out text and not the tables, so no figures of the demo data are written into the test.
TEST_F(CurriculumDemoPrint, EachDemoCurriculumPrintsWithItsTotals)
{
    SetAccessService(&m_access);
    registerCurriculumListForms(m_registry);
    // The form is created directly here and not through the registry, since the test calls
    // PrintCurriculum itself and needs no list on the screen.
    m_form = std::make_unique<TxpCurriculumLookForm>();
    // An empty function takes the place of the report's sleep, so its waiting costs the test no
    // time.
    setReportSleeper([](int) {});
    // The recorder below lives for one round of the loop. If an ASSERT leaves the test early, this
    // guard takes the pointer to it out of the shower and puts the default sleeper back.
    const auto restore = qScopeGuard([] {
        setReportShower(nullptr);
        setReportSleeper(nullptr);
    });
    // Takes the ids from the data, so a curriculum added to the demo is covered without a change
    // here. Those not yet in the current format are left out.
    const QStringList ids = db().scalar(QStringLiteral("SELECT string_agg(idcurriculum::text, ',' ORDER BY idcurriculum) "
                                                       "FROM curriculum WHERE lazarus_version = 2"))
                                .split(u',');
    ASSERT_FALSE(ids.isEmpty());
    for (const QString &id : ids) {
        // The printout's tables and variables; then the stored template.
        TReportShowRecorder recorder;
        // A new recorder for each curriculum, so its first entry belongs to the current id.
        setReportShower(&recorder);
        {
            // The braces end this driver before the next one starts. It lets the busy windows of
            // the print pass, while the second driver below has no answers prepared.
            xp::testing::ModalDriver boxes; // the progress window only
            boxes.passBusyWindows();
            m_form->PrintCurriculum(id.toInt());
        }
        // Fatal, because the rest of the round reads the first recorded request.
        ASSERT_EQ(recorder.Calls.size(), 1) << id.toStdString();
        TxpMemParamManager params;
        for (const auto &p : recorder.Calls.first().Params)
            params.SetParam(p.first, p.second);
        // Has to come before the template is run; otherwise the request would be recorded a second
        // time and no preview would open.
        setReportShower(nullptr);
        {
            xp::testing::ModalDriver none; // any box fails the test
            ShowReportWithParam(recorder.Calls.first().Name, params, nullptr, 1);
            PreviewPreparedReport();
        }
        xp::report::PreviewWindow *preview = nullptr;
        // The preview of the previous round has been closed but may still be listed among the
        // top-level widgets, so only a visible one counts.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<xp::report::PreviewWindow *>(w); p && p->isVisible())
                preview = p;
        ASSERT_NE(preview, nullptr) << id.toStdString();
        QStringList texts;
        for (const auto &page : preview->pages().pages())
            for (const auto &o : page.objects)
                texts << o.text;
        // The texts have been copied, so the window can be closed at once. That leaves no visible
        // preview for the search of the next round.
        preview->close();
        EXPECT_TRUE(texts.contains(QStringLiteral("УЧЕБНЫЙ ПЛАН"))) << id.toStdString();
        // The first block's header (index, name ...) and its footer (name ...) print the
        // same totals by lesson class.
        const qsizetype footer = texts.indexOf(QStringLiteral("Итого по блоку Б1"));
        // indexOf compares whole texts, so this finds the cell that holds the block index alone
        // and not the longer footer title that ends with it.
        const qsizetype header = texts.indexOf(QStringLiteral("Б1"));
        ASSERT_GE(footer, 0) << id.toStdString();
        ASSERT_GE(header, 0) << id.toStdString();
        // The header row begins with an index cell that the footer row lacks, so the lesson-class
        // cell is 8 places on in the header and 7 in the footer. value() gives an empty text
        // beyond the end of the list. Requiring the word for lectures first keeps two empty texts
        // from passing as equal below.
        EXPECT_TRUE(texts.value(header + 8).contains(QStringLiteral("Лекции"))) << texts.value(header + 8).toStdString();
        EXPECT_EQ(texts.value(footer + 7), texts.value(header + 8)) << id.toStdString();
        // An exam is expected if the curriculum has a module_test row whose module is itself
        // marked as having an exam; a row for a module without the mark does not count.
        const bool exam = db().scalar(QStringLiteral("SELECT count(*) FROM module_test t JOIN c_edcycle m ON m.c_edcycle = "
                                                     "t.c_edcycle AND m.exam WHERE t.idcurriculum = ")
                                      + id)
                          != QStringLiteral("0");
        // Compares in both directions: the label must be there when an exam exists and must be
        // absent when there is none.
        EXPECT_EQ(texts.contains(QStringLiteral("Экзамен по модулю")), exam) << id.toStdString();
    }
}

// Tests the step that turns the long lists of lesson classes and terms into tables with one column
// per class and four per term, using a few rows made by hand.
TEST_F(CurriculumPrint, TypeAndTermColumns)
{
    TxpCurriculumLookForm *f = open();
    // A discipline and a practice; a class without hours and one of the old
    // classification (a negative key).
    dm().ExecuteSQL(QStringLiteral(
        "DROP TABLE IF EXISTS tmp_plan; CREATE TEMPORARY TABLE tmp_plan (id_row integer, null_flag integer, dis_block_id integer, "
        "dis_cycle_id integer, dis_group_id integer, dis_module_id integer, cid integer, block_footer_flag integer, "
        "cycle_footer_flag integer, group_footer_flag integer, module_footer_flag integer, idcurriculum integer); "
        "INSERT INTO tmp_plan VALUES (1, 0, 1, 1, 1, 0, 1, 0, 0, 0, NULL, 1), (2, 0, 2, 2, 2, 0, 2, 0, 0, 0, 0, 1); "
        "DROP TABLE IF EXISTS tmp_plan_types; CREATE TEMPORARY TABLE tmp_plan_types AS SELECT p.*, v.lcid, v.alias, v.sorting, "
        "v.units FROM tmp_plan p JOIN (VALUES (1, 5, 'ПЗ', 2, 30::numeric), (1, 6, 'ЛР', 1, 0), (1, -1, 'Л', 3, 12), "
        "(2, 5, 'ПЗ', 2, NULL)) v(cid, lcid, alias, sorting, units) ON v.cid = p.cid; "
        "DROP TABLE IF EXISTS tmp_plan_terms; CREATE TEMPORARY TABLE tmp_plan_terms AS SELECT p.*, v.tlid, v.term_order, "
        "v.tt_type, v.trim_time FROM tmp_plan p JOIN (VALUES (1, 4, 1, 't', 36.00::numeric), (1, 4, 1, 's', 12.50), "
        "(1, 4, 1, 'e', 1), (2, 3, 2, 't', 2.5)) v(cid, tlid, term_order, tt_type, trim_time) ON v.cid = p.cid;"));
    // Reads the three tables filled above and leaves the results in tmp_types and tmp_terms, which
    // the queries below examine first by their columns and then by their rows.
    f->BuildTypeAndTermColumns();
    // Class 6 has 0 units and gets no column. The others follow their sorting, 2 for class 5 and 3
    // for class -1. The key goes into the name as it is, so the minus sign makes quotes necessary
    // wherever SQL names that column.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(attname, ',' ORDER BY attnum) FROM pg_attribute WHERE attrelid = "
                                  "'tmp_types'::regclass AND attnum > 0 AND NOT attisdropped"))
                  .toStdString(),
              "null_flag,type_block_id,type_cycle_id,type_group_id,type_module_id,type_cid,type_block_footer_flag,"
              "type_cycle_footer_flag,type_group_footer_flag,type_module_footer_flag,type_field5,type_field-1");
    // Plan row 1 has a NULL module footer flag and still finds its 30 and 12 units. The practice
    // has only a NULL figure, so concat_ws leaves its id alone.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', type_cid, type_field5, \"type_field-1\"), ';' ORDER BY "
                                  "type_cid) FROM tmp_types"))
                  .toStdString(),
              "1/30/12;2") << "a NULL footer flag matches 0";
    // Each term gives four columns in the order s, r, o, e, even for a kind without any hours, as
    // "o" here. Term 4 stands before term 3 because term_order decides and not the key.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(attname, ',' ORDER BY attnum) FROM pg_attribute WHERE attrelid = "
                                  "'tmp_terms'::regclass AND attnum > 10 AND NOT attisdropped"))
                  .toStdString(),
              "term_field4_s,term_field4_r,term_field4_o,term_field4_e,term_field3_s,term_field3_r,term_field3_o,"
              "term_field3_e");
    // The self-study figure keeps its decimals as 12.50, whereas 36.00 loses its zeros. The kind
    // "o" is NULL and drops out, so the last 1 belongs to "e". The practice in block 2 prints its
    // 2.5 as weeks in the same way as in a full print.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', term_cid, term_field4_s, term_field4_r, term_field4_o, "
                                  "term_field4_e, term_field3_r), ';' ORDER BY term_cid) FROM tmp_terms"))
                  .toStdString(),
              "1/12.50/36/1;2/ 2 + 1/2");
}

// A print that breaks off must clean up after itself: the exception reaches the caller, the
// progress window is gone and no report is requested.
TEST_F(CurriculumPrint, AFailureFreesTheProgressWindow)
{
    TxpCurriculumLookForm *f = open();
    // Renaming a table that the print reads makes a query fail inside PrintCurriculum, without any
    // change to its rows.
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE qualif_summary RENAME TO qualif_summary_away")).isEmpty());
    // The tables are shared by the suite, so the name has to come back on every way out, and the
    // guard is set right after the rename. Its own check reports a table that could not be renamed
    // back.
    const auto restore = qScopeGuard(
        [] { EXPECT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE qualif_summary_away RENAME TO qualif_summary")).isEmpty()); });
    EXPECT_ANY_THROW(f->PrintCurriculum(1));
    EXPECT_TRUE(f->findChildren<TxpFindIndicatorForm *>().isEmpty());
    EXPECT_TRUE(m_reports.Calls.isEmpty());
}

// Goes through the button instead of calling PrintCurriculum, which tests that the id of the
// current row is passed on.
TEST_F(CurriculumPrint, ThePrintButtonPrintsTheCurrentCurriculum)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(0);
    f->Refresh();
    // Curriculum 3 is a telling choice: it is the one curriculum here with the "3+" template of
    // level 2, so the name of the report shows which row was printed.
    f->DataSource()->LocateID(3);
    ASSERT_EQ(f->DataSource()->CurrentID(), 3);
    f->PrintButton->click();
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls.first().Name.toStdString(), "Учебный план СПО 3+");
}

// With an empty list the report ends after one message. The comparison with a one-item list also
// shows that no other question follows.
TEST_F(CurriculumPrint, ControlReportWithoutRowsTellsAndStops)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(3); // "Закрыт": none
    f->Refresh();
    EXPECT_EQ(boxes([f] { f->OVP_AdvGlowButton1->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Не выбраны учебные планы для формирования отчёта.")});
    EXPECT_TRUE(m_reports.Calls.isEmpty());
}

// The only marked curriculum is in the old format and its conversion is declined, so nothing is
// left to report on.
TEST_F(CurriculumPrint, ControlReportAllDeclinedShowsNothing)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(0);
    f->Refresh();
    mark(f, {8});
    const QStringList seen = boxes([f] { f->OVP_AdvGlowButton1->click(); }, {QStringLiteral("Нет")});
    // Exactly one box: after the refusal neither the message about excluded curricula nor the
    // question about projects appears.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("Выбранный учебный план был создан в старой версии"))) << seen[0].toStdString();
    EXPECT_TRUE(m_reports.Calls.isEmpty());
}

// Marks a current curriculum together with an old one and agrees to the conversion, so both have
// to appear in one report.
TEST_F(CurriculumPrint, ControlReportConvertsAnOldCurriculumAfterAsking)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(0);
    f->Refresh();
    mark(f, {1, 8});
    // The converter window takes the next answer again when its own question
    // closes; the projects question comes last.
    const QStringList seen = boxes([f] { f->OVP_AdvGlowButton1->click(); },
                                   {QStringLiteral("Да"), QStringLiteral("Сохранить"), QStringLiteral("Да"), QStringLiteral("Нет"),
                                    QStringLiteral("Нет")});
    // Five answers are scripted for four boxes, for the reason given above. The count is fatal
    // because seen[3] is read next.
    ASSERT_EQ(seen.size(), 4) << seen.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(seen[3].toStdString(), "Включать РПД и ТП со статусом \"Проект\"?") << "no exclusion message";
    // The conversion has to be saved, so this looks at the stored curriculum and not at a table of
    // the session.
    EXPECT_EQ(scalar(QStringLiteral("SELECT lazarus_version FROM curriculum WHERE idcurriculum = 8")).toStdString(), "2");
    // The table has a row for each discipline, hence the DISTINCT. Curriculum 8 shares demand 1
    // with curriculum 1 but starts without any curriculum_detail rows of its own.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(DISTINCT plan_name, ';' ORDER BY plan_name) FROM tmp_cur_rpd_tp_control"))
                  .toStdString(),
              "План 09.05.01;План старый");
    ASSERT_EQ(m_reports.Calls.size(), 1);
}

// Runs the same report twice, refusing and then accepting project programmes and plans, and
// refuses the conversion of curriculum 8 both times.
TEST_F(CurriculumPrint, ControlReportCountsProjectsOnlyWhenAsked)
{
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(0);
    f->Refresh();
    struct Case
    {
        const char *answer;
        const char *rows;
    };
    // Accepting projects raises the programme hours from 74 to 84 by the 10 of the second
    // programme, and the plan hours from 62 to 74 by the 12 of the second plan, and adds both
    // titles. The 500 and 99 hours stored for the row without a theme appear in neither case.
    const Case cases[] = {
        {"Нет", "План 09.05.01|Б1.О.01 История России|74|РПД История|74|ТП История|62"},
        {"Да", "План 09.05.01|Б1.О.01 История России|74|РПД История, РПД История (проект)|84|ТП История, ТП История "
               "(проект)|74"},
    };
    for (const Case &c : cases) {
        // The recorder and the marks are set anew for each answer, so the second round does not
        // depend on the first.
        m_reports.Calls.clear();
        mark(f, {1, 8});
        const QStringList seen =
            boxes([f] { f->OVP_AdvGlowButton1->click(); }, {QStringLiteral("Нет"), QStringLiteral("Ок"), QString::fromUtf8(c.answer)});
        // Three boxes in a fixed order: the conversion, the notice about the excluded curriculum,
        // and the projects question, which takes the answer of the case.
        ASSERT_EQ(seen.size(), 3) << seen.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(seen[1].toStdString(), "Учебные планы, не переведённые в актуальное поколение, исключены из отчёта.");
        EXPECT_EQ(seen[2].toStdString(), "Включать РПД и ТП со статусом \"Проект\"?");
        // 72 lecturer hours + 2 intermediate tests; the programme's 40 + 32
        // (+ 10 of the project) + 2, the plan's 60 (+ 12 of the project) + 2;
        // the test hours of a level-1 "3++" plan are credit units: 1 × 36.
        EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('|', plan_name, dis, dis_hour, rpd, rpd_hour, "
                                      "tplan, tplan_hour), ';') FROM tmp_cur_rpd_tp_control"))
                      .toStdString(),
                  std::string(c.rows))
            << c.answer;
        // Of the three courses of curriculum 1 only the history course remains. Its stored value
        // of 1 test unit becomes 1 × 36 = 36 hours, and the kit code comes from its meta course.
        EXPECT_EQ(temp(QStringLiteral("SELECT concat_ws('/', count(*), max(curriculum_test_hours), max(kit_code)) FROM tmp_hours"))
                      .toStdString(),
                  "1/36/УМК-01") << "the service course and the practice are left out";
        ASSERT_EQ(m_reports.Calls.size(), 1);
        const auto &call = m_reports.Calls.first();
        EXPECT_EQ(call.Name.toStdString(), "Контроль списка рабочих программ дисциплин и тематических планов");
        // Joining names and values into one list lets a single comparison pin the number of
        // variables, their order and their contents.
        QStringList names;
        for (const auto &p : call.Params)
            names << p.first + QStringLiteral("=") + p.second.toString();
        EXPECT_EQ(names, (QStringList{QStringLiteral("GOU_Logo=GOU_Logo"), QStringLiteral("Dep_Logo=Dep_Logo"),
                                      QStringLiteral("Dep_Name=Учебный отдел"), QStringLiteral("GOU_Name=Военный институт связи"),
                                      QStringLiteral("city=Новосибирск")}));
    }
}

// The block of a discipline comes from the cycle its demand row was saved
// in, then from its group's, then from its course's group.
TEST_F(CurriculumPrint, ControlReportFindsTheBlockThroughTheDemandRowsCycle)
{
    // As the demand's save writes them: the group chosen and that group's
    // cycle. Group 3 was moved to the practices after the demand's save.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, sorting) "
                    "VALUES (3, 'Б1.В', 'Дисциплины по выбору', 2, 2);"
                    "INSERT INTO courses (cid, title, course_index, dis_group_id, dis_group_ids) VALUES "
                    "(4, 'Военная история', 'Б1.В.01', 1, ARRAY[1, 3]), (5, 'Войсковая стажировка', 'Б2.О.02(П)', 1, ARRAY[1, 2]), "
                    "(6, 'Ознакомительная практика', 'Б2.О.03(У)', 2, NULL);"
                    "INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, dis_group_id, dis_cycle_id) VALUES "
                    "(3, 4, 72, 3, 1), (3, 5, 72, 2, 2), (3, 6, 36, NULL, NULL);"))
                    .isEmpty());
    // Removes the added rows in the reverse order of their creation: the demand rows, then the
    // courses they name, then the group.
    const auto restore = qScopeGuard([] {
        db().errorOf(QStringLiteral("DELETE FROM q_demand_disciplines WHERE cid IN (4, 5, 6); DELETE FROM courses WHERE cid IN (4, 5, 6); "
                                    "DELETE FROM discipline_groups WHERE dis_group_id = 3;"));
    });
    TxpCurriculumLookForm *f = open();
    f->cbState->setCurrentIndex(0);
    f->Refresh();
    // Curriculum 3 belongs to demand 3, to which the rows above were added.
    mark(f, {3});
    const QStringList seen = boxes([f] { f->OVP_AdvGlowButton1->click(); }, {QStringLiteral("Нет")});
    // A single box, the projects question: this curriculum is already in the current format, so
    // there is nothing to convert or exclude.
    ASSERT_EQ(seen.size(), 1) << seen.join(QStringLiteral(" | ")).toStdString();
    // Course 4 stays because its demand row names cycle 1, although its group now lies in cycle 2.
    // Course 5 goes because its row names cycle 2, although its course has group 1. Course 6 has
    // neither in its row and falls back to its course's group 2, a practice. Course 1 has no cycle
    // in its row and is placed through group 1.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(dis, ';' ORDER BY dis) FROM tmp_cur_rpd_tp_control")).toStdString(),
              "Б1.В.01 Военная история;Б1.О.01 История России")
        << "the practices placed in their cycle, by group or by the course's group, are left out";
}

// Calls the two server functions directly, without a print, after storing rows of their own for
// field exits and all-arms training.
TEST_F(CurriculumPrint, FieldExitsAndAllArmsFillsReadTheStoredRows)
{
    open();
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO curriculum_detail_tsu (id_curr_detail_tsu, idcurriculum, cid, with_lecturer) "
                                 "VALUES (901, 1, 1, 40);"
                                 "INSERT INTO study_by_terms_tsu (id_curr_detail_tsu, tlid, eyid, trim_time, tt_type) VALUES "
                                 "(901, 1, 1, 30, 't'), (901, 1, 1, 6, 's');"
                                 "INSERT INTO curr_detail_assign_tsu (idcurriculum, cid, lesson_class, units) VALUES (1, 1, 2, 24);"
                                 "INSERT INTO curriculum_detail_ovp (id, cid, idcurriculum, with_lecturer) VALUES (902, 1, 1, 12.5);"
                                 "INSERT INTO curr_detail_assign_ovp (cid, idcurriculum, typeid, units) VALUES (1, 1, 1, 12.5);"))
                    .isEmpty());
    // Ids 901 and 902 mark the rows to delete. The two assignment tables are emptied completely,
    // which is possible because kPrintSql puts nothing in them.
    const auto cleanup = qScopeGuard([] {
        db().errorOf(QStringLiteral("DELETE FROM study_by_terms_tsu WHERE id_curr_detail_tsu = 901; DELETE FROM "
                                    "curriculum_detail_tsu WHERE id_curr_detail_tsu = 901; DELETE FROM curr_detail_assign_tsu; "
                                    "DELETE FROM curriculum_detail_ovp WHERE id = 902; DELETE FROM curr_detail_assign_ovp;"));
    });
    // This function leaves three temporary tables: the plan, its lesson classes and its terms.
    // They are read before the second function is called.
    dm().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_tsu_new(1);"));
    // The total row repeats the 72 hours and the 40 with a teacher of the only discipline. It has
    // no detail row behind it, so its id is NULL and drops out of the text.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', cid, npp, discipline, hours_total, with_lecturer, "
                                  "id_curr_detail_tsu), ';' ORDER BY npp) FROM tmp_plan_tsu"))
                  .toStdString(),
              "0/0/Полевые выходы и ТСУ/72.00/40;1/1/История России/72.00/40/901");
    // Each plan row is paired with both active classes of the programme, whether they have units
    // or not. Only seminars have some, 24, so the lecture rows end after the alias.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', cid, lcid, alias, units), ';' ORDER BY cid, sorting) "
                                  "FROM tmp_plan_types"))
                  .toStdString(),
              "0/1/Л;0/2/С/24;1/1/Л;1/2/С/24");
    EXPECT_EQ(temp(QStringLiteral("SELECT count(*) FROM tmp_plan_terms")).toStdString(), "8")
        << "two rows, two terms of the plan, two kinds";
    // Term 1 holds the stored 30 and 6 hours. The row with cid 0 sums the disciplines, and with
    // only one of them it shows the same numbers.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', cid, year_name, term_name, tt_type, trim_time), ';' "
                                  "ORDER BY cid, tlid, tt_type) FROM tmp_plan_terms WHERE tlid = 1"))
                  .toStdString(),
              "0/1 курс/1 семестр/s/6;0/1 курс/1 семестр/t/30;1/1 курс/1 семестр/s/6;1/1 курс/1 семестр/t/30");
    dm().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_ovp(1);"));
    // Self-study is the rest of the total: 72 - 12.5 = 59.5. The fraction is kept both for the
    // discipline and for the total row.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', cid, npp, discipline, labour_intensity, hours_total, "
                                  "with_lecturer, independent_work, id_curr_detail_ovp), ';' ORDER BY npp) FROM tmp_plan_ovp"))
                  .toStdString(),
              "0/0/Общевойсковая подготовка/2/72/12.5/59.5;1/1/История России/2/72/12.5/59.5/902");
    // The classes of this plan go to a table with a name of its own and carry the full class name
    // instead of the alias. The seminars have no units, so their rows end with the name.
    EXPECT_EQ(temp(QStringLiteral("SELECT string_agg(concat_ws('/', cid, lcid, lcname, units), ';' ORDER BY cid, sorting) "
                                  "FROM tmp_plan_types_ovp"))
                  .toStdString(),
              "0/1/Лекции/12.5;0/2/Семинары;1/1/Лекции/12.5;1/2/Семинары");
}

} // namespace
