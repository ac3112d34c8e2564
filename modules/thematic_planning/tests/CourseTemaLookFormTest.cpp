// The list of thematic plans against the real database: the rights on the
// rows, the plans made for a curriculum, the upgrade on opening, the delete
// rules with their refusals, the copy of a plan and the rollback item.

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TestDataService.h"
#include "TestModuleShell.h"

#include "CourseTemaEditFormUnit.h"
#include "CourseTemaLookFormUnit.h"
#include "ModuleContract.h"
#include "ThematicPlanOpeners.h"
#include "DBGridEh.h"
#include "cxComboBox.h"
#include "xpGridEhDataSourseUnit.h"
#include "messagesGUIunit.h"
#include "Streams.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>

// Drives the list form of thematic plans and the rules of its table against rows seeded in a real
// database. The fixture loads the plans, signs the user in, swaps in a fake access service and
// registers the module, so the form is created through the registry by its name. Tests then set
// filters or rights, call the form's handlers and read the outcome back with SQL. Modal windows
// block their caller, so their answers are queued before the action that raises them. Other tests
// skip the form and call the table's rule object directly, where a copy depends on the order
// CanCopy, CopySelectList, insert, AfterCopy.
void registerThematicPlanningModule(xp::TModuleRegistry &Registry);

namespace {

// Two curricula (one of the old version) of study set 95701; disciplines
// of two cathedras; four plans: the user's cathedra's plan with a lesson in
// the timetable, one with a group plan, a free one of the other cathedra
// and an old-version one.
const char *const PlansFixture = R"(
INSERT INTO school_year (xp_key, name, begdate) VALUES (95601, '2026/2027', '2026-09-01');
INSERT INTO StudyYears (syid, name, school_year) VALUES (95701, 'Набор 2026', 95601);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", state) VALUES (95811, 'Кафедра тактики', 'КТ', 'Действующая'),
  (95812, 'Кафедра связи', 'КС', 'Действующая');
INSERT INTO meta_course (id, name) VALUES (95851, 'Тактика'), (95852, 'Связь');
INSERT INTO courses (cid, title, course_index, alias, meta_course) VALUES (95801, 'Общая тактика', 'Б1.О.07', 'ОТ', 95851),
  (95802, 'Связь', 'Б1.О.09', '', 95852);
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (95801, 95811, 1), (95802, 95812, 1);
INSERT INTO cathedra_personnel (cid, mid) VALUES (95811, 95501);
INSERT INTO curriculum (idcurriculum, cname, lazarus_version) VALUES (95821, 'УП 2026', 2), (95822, 'УП 2019', 1);
INSERT INTO StudyYears2curriculum (idcurriculum, syid) VALUES (95821, 95701);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (95871, 95821, 95801), (95872, 95821, 95802),
  (95873, 95822, 95801);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version) VALUES
  (95881, 'РП по тактике', 95871, 2, 2), (95882, 'РП по связи', 95872, 2, 2), (95883, 'РП по тактике (новая)', 95871, 2, 2);
INSERT INTO termslist (tlid, name, number) VALUES (95891, 'Семестр 1', '1');
INSERT INTO organizations (oid, cid, title_index, title) VALUES (95901, 95801, '1', 'Оборона'), (95902, 95801, '2', 'Оборона (новая)');
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid) VALUES
  (95911, 95881, 95891, 95901), (95912, 95883, 95891, 95902);
INSERT INTO course_tema_plan (id, cid, id_curriculum_course, name, status, ver) VALUES
  (95951, 95801, 95881, 'ТП тактика', 2, 2), (95952, 95801, 95881, 'ТП тактика (КТП)', 2, 2),
  (95953, 95802, 95882, 'ТП связь', 0, 2), (95954, 95801, 95881, 'ТП тактика старый', 1, 1);
INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, tema, eventtool, hours) VALUES
  (95961, 95951, 95911, 'Оборона', 51, 2), (95962, 95951, 95911, 'Оборона взвода', 45, 2);
INSERT INTO lesson_parts (course_tema_detail, part, num, name, part_time) VALUES (95961, 0, 0, 'Вводная часть', 5);
INSERT INTO ppz_literature (id_course_tema_detail, title, literature_type_id) VALUES (95961, 'Устав', 1);
INSERT INTO groupname (gid, name) VALUES (95711, 'ВИ-11');
INSERT INTO group_history (gid, school_year, name) VALUES (95711, 95601, 'ВИ-11');
INSERT INTO qdm_schedule_variants (sh_var_id, s_year_id) VALUES (95721, 95601);
INSERT INTO qdm_weeks (week_id, sh_var_id, wstart_date) VALUES (95731, 95721, '2026-09-07');
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, gid, cid, course_tema_detail_id) VALUES (95741, 95721, 1, 95711, 95801, 95961);
INSERT INTO complex_thematic_planning (id_ctp, title, course_tema_plan, id_school_year) VALUES (95761, 'КТП ВИ-11', 95952, 95601);
)";

// Shared ground for the tests of the list. The access fake is declared before the form, so it
// would outlive the form even without the explicit reset in TearDown.
class CourseTemaList : public xp::testing::ModuleTest
{
protected:
    // A failed ASSERT here ends SetUp and GoogleTest then skips the test body, but TearDown still
    // runs, so TearDown must cope with a form that was never opened.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(PlansFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The number matches the row of cathedra_personnel that puts this user in cathedra 95811.
        // That row makes 95951, 95952 and 95954 the plans of the user's own cathedra, and the same
        // number is expected later in whochange_mid.
        xpApp().GetUserInfo()->Mid = 95501;
        // The service receives the address of a fixture member, so TearDown has to withdraw it
        // before the fixture is destroyed.
        SetAccessService(&m_access);
        registerThematicPlanningModule(m_modules);
    }
    void TearDown() override
    {
        // The form goes first, while the access service, the hooks and the base fixture it may
        // lean on are still in place. Resetting an empty pointer does nothing, which covers tests
        // that never call open().
        m_form.reset();
        // The hooks set by the tests are lambdas, and some hold references to locals of a test
        // body that has already ended. Clearing them keeps a later test from calling into dead
        // variables.
        SetTemaPlanCloneDialog(nullptr);
        SetTemaPlanUpgrades(nullptr, nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Builds the form the way the module registers it and shows it with the study year filter at
    // its first entry. The fixture owns the result. A second call builds the new form and then
    // destroys the previous one, so a pointer kept from an earlier call must not be used again.
    // Returns null if the registry gives no form of this type, hence the ASSERT in the callers.
    TCourseTemaLookForm *open()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TCourseTemaLookForm");
        m_form.reset(qobject_cast<TCourseTemaLookForm *>(m_modules.CreateForm(request)));
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        m_form->show();
        // The filters start with a study year: the list shows every plan.
        m_form->cbStudyYears->setCurrentIndex(0);
        return m_form.get();
    }
    // Checks the filters through the query the form builds, not through the rows of the grid. The
    // query is wrapped as a subselect, so it must expose an id column and must not end with a
    // semicolon. Sorting by id inside the aggregate makes the result independent of the order the
    // list itself uses, for example "95951 95952 95954".
    QString listed(TCourseTemaLookForm *F)
    {
        QString sql;
        F->GetSQL(sql);
        return scalar(QStringLiteral("SELECT string_agg(id::text, ' ' ORDER BY id) FROM (%1) t").arg(sql));
    }
    // Runs an action that may raise modal boxes, presses the given buttons in order and returns
    // the texts of the boxes seen. An empty button list is used where no box is expected, and the
    // caller then compares the result with an empty list.
    QStringList answering(const std::function<void()> &Action, const QStringList &Buttons)
    {
        // The driver must exist and hold its presses before Action runs, because a modal box keeps
        // Action from returning until somebody answers it.
        xp::testing::ModalDriver boxes;
        for (const QString &b : Buttons)
            boxes.press(b);
        Action();
        QStringList texts;
        for (const auto &s : boxes.seen())
            texts << s.text;
        return texts;
    }
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TCourseTemaLookForm> m_form;
};

// Plan 95953 is the telling row: its discipline 95802 belongs to cathedra 95812, where the user is
// not on the staff. It disappears when the administrator right is "Нет", and also under "Чтение"
// once the own-plans box is ticked.
TEST_F(CourseTemaList, TheRightsDecideWhichPlansAreListed)
{
    // One row per situation: the level of the administrator right, the state of the cbSelfIds box,
    // the ids expected in the list, and whether the panel with that box is shown. The panel is
    // expected under "Чтение" and hidden under "Полный" and "Нет".
    struct Case
    {
        const char *admin;
        bool self;
        const char *ids;
        bool panel;
    };
    for (const Case c : {Case{"Полный", false, "95951 95952 95953 95954", false},
                         Case{"Нет", false, "95951 95952 95954", false},
                         Case{"Чтение", false, "95951 95952 95953 95954", true},
                         Case{"Чтение", true, "95951 95952 95954", true}}) {
        SCOPED_TRACE(c.admin);
        // The level is set before open(), so each case gets a new form built under its own right
        // and carries nothing over from the previous one.
        m_access.Levels = {{QStringLiteral("Тематическое планирование. Администратор"), QString::fromUtf8(c.admin)}};
        TCourseTemaLookForm *f = open();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Тематические планы занятий"));
        EXPECT_EQ(f->pnlSelfIds->isVisible(), c.panel);
        f->cbSelfIds->setChecked(c.self);
        EXPECT_EQ(listed(f), QString::fromLatin1(c.ids));
    }
    // The filters: a cathedra, then a curriculum.
    m_access.Levels.clear();
    TCourseTemaLookForm *f = open();
    // Cathedra 95812 is linked to discipline 95802 alone, and 95953 is the one plan of that
    // discipline.
    ASSERT_TRUE(SelectComboByKey(f->edCathedra, 95812));
    EXPECT_EQ(listed(f), QStringLiteral("95953"));
    // The cathedra filter is put back to its first entry before the curriculum is chosen. Left on
    // 95812 it would still narrow the list, and the four plans of curriculum 95821 could not all
    // appear.
    f->edCathedra->setCurrentIndex(0);
    ASSERT_TRUE(SelectComboByKey(f->cbCurriculum, 95821));
    EXPECT_EQ(listed(f), QStringLiteral("95951 95952 95953 95954"));
}

// Covers both outcomes of the button: a refusal for a curriculum with lazarus_version 1, then the
// making of plans for one with version 2.
TEST_F(CourseTemaList, PlansAreMadeOnceForACurriculumOfTheCurrentVersion)
{
    TCourseTemaLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->btnProduce->isEnabled());
    // Curriculum 95822 has lazarus_version 1, so one box naming it is expected in place of new
    // plans.
    ASSERT_TRUE(SelectComboByKey(f->cbCurriculum, 95822));
    EXPECT_EQ(answering([f] { f->btnProduceClick(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Учебный план УП 2019 был создан в старой версии программы. Обновите учебный план.")});
    ASSERT_TRUE(SelectComboByKey(f->cbCurriculum, 95821));
    // Pressed twice on purpose. The first press gives programme 95883 its plan; the second finds
    // each programme of the curriculum already supplied and must add nothing. A duplicate would
    // show up below as a second item after " ; ".
    f->btnProduceClick();
    f->btnProduceClick();
    // Only the programme without a plan gets one, named by the alias and index.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', cid, id_curriculum_course, name, status, ver, whochange_mid), "
                                    "' ; ' ORDER BY id) FROM course_tema_plan WHERE id NOT BETWEEN 95951 AND 95954")),
              QStringLiteral("95801|95883|ТП-ОТ-Б1.О.07|2|2|95501"));
}

// "Добавить" opens a new plan on the study years, curriculum and discipline
// chosen in the list's filters.
TEST_F(CourseTemaList, ANewPlanStartsFromTheListsFilters)
{
    // PlansFixture leaves its curricula without a qualification demand. These rows give curriculum
    // 95821 one and list both disciplines under it.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO qualif_demands (q_demand_id, name) VALUES (95831, 'ФГОС 2026'); "
                                          "UPDATE curriculum SET q_demand_id = 95831 WHERE idcurriculum = 95821; "
                                          "INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (95831, 95801), (95831, 95802);")),
              QString());
    TCourseTemaLookForm *f = open();
    ASSERT_TRUE(f);
    // The fixture ties curriculum 95821 to study set 95701 and leaves 95822 untied, so the three
    // choices agree with one another. Each is asserted, because a filter that silently stayed
    // empty would make the later comparison meaningless.
    ASSERT_TRUE(SelectComboByKey(f->cbStudyYears, 95701));
    ASSERT_TRUE(SelectComboByKey(f->cbCurriculum, 95821));
    ASSERT_TRUE(SelectComboByKey(f->cbCourse, 95801));
    // The values start at -1, which is no key of the fixture, so the checks at the end fail if the
    // dialog never opened or had nothing selected.
    qint64 curriculum = -1, course = -1;
    QString courseText;
    xp::testing::ModalDriver d;
    d.passBusyWindows();
    // Runs while the edit form is open. The selections are copied into locals here because the
    // form is then cancelled and should not be read afterwards. A failed ASSERT leaves just this
    // lambda, not the test.
    d.then([&](QWidget *W) {
        auto *plan = qobject_cast<TCourseTemaEditForm *>(W);
        ASSERT_TRUE(plan);
        curriculum = GetSelectedKey(plan->cbCurriculum, -1);
        course = GetSelectedKey(plan->cbCourse, -1);
        courseText = plan->cbCourse->currentText();
        QTest::mouseClick(plan->CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(f->AddButton, Qt::LeftButton);
    // Nothing pending means the queued step was used, so the edit form really appeared.
    EXPECT_EQ(d.pending(), 0);
    EXPECT_EQ(curriculum, 95821);
    EXPECT_EQ(course, 95801);
    // The text joins the title of the discipline and its course_index in brackets.
    EXPECT_EQ(courseText, QStringLiteral("Общая тактика (Б1.О.07)"));
}

// Upgrading is decided by the plan's ver: 95951 has 2 and opens at once, 95954 has 1 and must be
// upgraded first or stay closed.
TEST_F(CourseTemaList, AnOldPlanIsUpgradedBeforeItOpens)
{
    TCourseTemaLookForm *f = open();
    ASSERT_TRUE(f);
    f->Refresh();
    QStringList upgraded;
    // Both upgrade paths are replaced by recorders that report success and leave the database
    // alone. Plan 95954 therefore keeps ver 1 and can serve three cases in a row. The prefix in
    // the record tells which path was taken.
    SetTemaPlanUpgrades([&upgraded](qint32 Plan) { upgraded << QStringLiteral("form %1").arg(Plan); return true; },
                        [&upgraded](qint32 Plan) { upgraded << QStringLiteral("quiet %1").arg(Plan); return true; });
    // A null answer stands for a case in which no question may appear. The last field is the
    // record of upgrades, empty when none may run.
    struct Case
    {
        qint32 plan;
        bool assigned;
        const char *answer;
        bool allowed;
        const char *done;
    };
    // The cases run in a fixed order. The row inserted for the assigned case stays in place for
    // the rest of the test, so that case has to come last; otherwise the question expected for
    // 95954 would no longer be asked.
    for (const Case c : {Case{95951, false, nullptr, true, ""}, Case{95954, false, "Нет", false, ""},
                         Case{95954, false, "Да", true, "form 95954"}, Case{95954, true, nullptr, true, "quiet 95954"}}) {
        SCOPED_TRACE(c.plan);
        upgraded.clear();
        // With a curr_event_assign row present for the plan's curriculum, the upgrade is expected
        // to run quietly, with no question.
        if (c.assigned) {
            const QString error = db().errorOf(QStringLiteral("INSERT INTO curr_event_assign (idcurriculum, typeid, arrayid) "
                                                              "VALUES (95821, 51, 0)"));
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
        f->DataSource()->LocateID(c.plan);
        // BeforeEdit is given no plan id, so the test first makes sure that the current row is the
        // intended one.
        ASSERT_EQ(f->DataSource()->CurrentID(), c.plan);
        // Starts as true, so a false afterwards can only come from BeforeEdit. That is expected
        // once, when the user answers "Нет".
        bool allow = true;
        const QStringList seen = answering([f, &allow] { f->BeforeEdit(f, allow); },
                                           c.answer ? QStringList{QString::fromUtf8(c.answer)} : QStringList{});
        EXPECT_EQ(seen, c.answer ? QStringList{QStringLiteral("Выбранный тематический план был создан в старой версии программы. "
                                                              "\r\nВы хотите обновить его до новой версии?")}
                                 : QStringList{});
        EXPECT_EQ(allow, c.allowed);
        EXPECT_EQ(upgraded.join(u','), QString::fromLatin1(c.done));
    }
}

// First the two reasons that block a delete, then the clearing of dependent rows once the block is
// gone.
TEST_F(CourseTemaList, ADeleteIsRefusedWhileThePlanIsUsed)
{
    struct Case
    {
        qint32 plan;
        const char *message;
    };
    // The shell is given the address of this registry, so the registry is declared first and
    // outlives it.
    xp::TModuleRegistry none;
    xp::testing::TestModuleShell shell(&none);
    // Plan 95951 is held by timetable row 95741, which points at its lesson 95961. The date in the
    // message follows from the week starting on 2026-09-07 and day_of_week 1, giving 07.09.2026.
    // Plan 95952 is held by group plan 95761.
    for (const Case c : {Case{95951, "Нельзя удалить тематический план ТП тактика. Существуют занятия по расписанию: \r\n"
                                     "2026/2027/07.09.2026/ВИ-11"},
                         Case{95952, "Нельзя удалить тематический план ТП тактика (КТП). Существуют КТП: \r\n"
                                     "КТП ВИ-11 (2026/2027)"}}) {
        SCOPED_TRACE(c.plan);
        TxpTableEvents_course_tema_plan rules(nullptr, QStringLiteral("course_tema_plan"), QStringLiteral("id"),
                                              QStringLiteral("name"), QString());
        EXPECT_EQ(answering([&rules, c] { EXPECT_FALSE(rules.CanDelete(c.plan)); }, {QStringLiteral("Ок")}),
                  QStringList{QString::fromUtf8(c.message)});
    }
    // A free plan goes with its lessons, their parts, literature and files.
    TxpTableEvents_course_tema_plan rules(nullptr, QStringLiteral("course_tema_plan"), QStringLiteral("id"),
                                          QStringLiteral("name"), QString());
    // Removing the timetable row frees plan 95951. The three file rows test the match on the
    // folder: two lie in the folder of lesson 95961 or below it, while the third belongs to
    // 959610, whose number merely begins with the same digits.
    const QString error = db().errorOf(QStringLiteral(
        "DELETE FROM qdm_schedule WHERE sheid = 95741; INSERT INTO files (file_path, file_name) VALUES "
        "('lesson_detail\\95961\\', 'a.doc'), ('lesson_detail\\95961\\students\\', 'b.doc'), ('lesson_detail\\959610\\', 'c.doc');"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(rules.CanDelete(95951));
    // The method hands back SQL text and the test executes it, so the counts below measure that
    // text alone. The row of the plan itself is not deleted here.
    const QString before = rules.DeleteSQLBefore(95951);
    ASSERT_TRUE(db().errorOf(before).isEmpty()) << before.toStdString();
    // Lessons, parts and literature must be down to zero. The file query takes what is left under
    // the lesson prefix, so c.doc alone proves that the neighbour 959610 was spared.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', (SELECT count(*) FROM course_tema_detail WHERE course_tema_plan = 95951), "
                                    "(SELECT count(*) FROM lesson_parts WHERE course_tema_detail = 95961), (SELECT count(*) FROM "
                                    "ppz_literature WHERE id_course_tema_detail = 95961), (SELECT string_agg(file_name, ',') FROM files "
                                    "WHERE file_path LIKE 'lesson_detail%'))")),
              QStringLiteral("0|0|0|c.doc"));
}

// Three plans are marked and each meets a different fate: 95951 is deleted, 95952 is refused
// because of its group plan, 95953 is refused for lack of rights.
TEST_F(CourseTemaList, DeletingMarkedPlansSumsUpTheRefusals)
{
    // Under "Чтение" the list still shows the plans of other cathedras, so 95953 can be marked at
    // all, yet the right does not extend to deleting it.
    m_access.Levels = {{QStringLiteral("Тематическое планирование. Администратор"), QStringLiteral("Чтение")}};
    TCourseTemaLookForm *f = open();
    ASSERT_TRUE(f);
    f->Refresh();
    // Without its timetable row 95951 has nothing left to block the delete. With it the summary
    // would read 0 of 3.
    const QString error = db().errorOf(QStringLiteral("DELETE FROM qdm_schedule WHERE sheid = 95741"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The free plan of the user's cathedra, the one with a group plan, and
    // a plan of another cathedra.
    for (qint32 plan : {95951, 95952, 95953}) {
        // Marking works on the current record of the grid, so the row is located first.
        f->DataSource()->LocateID(plan);
        f->DataGrid->setMarked(f->DataGrid->currentRecord(), true);
    }
    ASSERT_EQ(f->DataSource()->SelectedCount(), 3);
    // The question, the two busy windows (left alone), the summary.
    xp::testing::ModalDriver boxes;
    // The steps are used up in the order the windows appear, so the queue has to mirror that order
    // exactly. The two empty steps account for the busy windows without pressing anything in them.
    boxes.press(QStringLiteral("Да"));
    for (int i = 0; i < 2; ++i)
        boxes.then([](QWidget *) {});
    boxes.press(QStringLiteral("Ок"));
    f->DeleteButtonClick();
    QStringList seen;
    for (const auto &b : boxes.seen())
        seen << b.text;
    // Asserted, not merely expected, because the lines below index up to seen[3].
    ASSERT_EQ(seen.size(), 4) << seen.join(QStringLiteral(" || ")).toStdString();
    EXPECT_EQ(seen[0], QStringLiteral("Удалить отмеченные записи?"));
    EXPECT_EQ(seen[1], QStringLiteral("Производится удаление"));
    // The refusals in the order of the list.
    EXPECT_EQ(seen[3], QStringLiteral("Удалено тематических планов: 1 из 3.\r\n\r\nНе удалены:\r\n"
                                      "Нет прав на удаление тематического плана ТП связь\r\n"
                                      "Нельзя удалить тематический план ТП тактика (КТП). Существуют КТП: \r\nКТП ВИ-11 (2026/2027)"));
    // 95954 was never marked and must survive together with the two refused plans.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(id::text, ' ' ORDER BY id) FROM course_tema_plan")),
              QStringLiteral("95952 95953 95954"));
}

// Walks through a copy by hand in the order the rules need. The choice made in the dialog during
// CanCopy is not passed to CopySelectList or AfterCopy, so the same rules object has to serve all
// three calls.
TEST_F(CourseTemaList, ACopyTakesTheMappedLessonsAndTheirParts)
{
    TxpTableEvents_course_tema_plan rules(nullptr, QStringLiteral("course_tema_plan"), QStringLiteral("id"),
                                          QStringLiteral("name"), QString());
    // Plan 95954 has ver 1 and is turned down with a message. No dialog hook is set yet at this
    // point.
    EXPECT_EQ(answering([&rules] { EXPECT_FALSE(rules.CanCopy(95954)); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Тематический план создан в предыдщей версии программы, копирование невозможно")});
    // Stands in for the dialog and fills in its answer. The mapping leads the lesson from term
    // 95891 and section 95901 to the same term and section 95902, which in programme 95883 is
    // detail row 95912. Returning true counts as confirmation.
    SetTemaPlanCloneDialog([](qint32 Plan, TTemaPlanCloneChoice &Choice) {
        EXPECT_EQ(Plan, 95951);
        Choice.CopyLessons = true;
        Choice.TargetCid = 95801;
        Choice.TargetProgramme = 95883;
        Choice.Name = QStringLiteral("ТП тактика (копия)");
        // The practical lessons (45) are skipped.
        Choice.MappingSql = QStringLiteral("SELECT 95891 AS old_term, 95901 AS old_oid, 95891 AS new_term, 95902 AS new_oid, "
                                           "ARRAY[45] AS skip_types");
        return true;
    });
    ASSERT_TRUE(rules.CanCopy(95951));
    // The result is placed straight into a SELECT, so the columns are asked for in the same order
    // as in the INSERT. The chosen name, discipline and programme take the place of the source's
    // values, while status and ver come out as 2 and 2.
    const QString list = rules.CopySelectList(95951, {{QStringLiteral("name"), 0}, {QStringLiteral("cid"), 0},
                                                      {QStringLiteral("id_curriculum_course"), 0}, {QStringLiteral("status"), 0},
                                                      {QStringLiteral("ver"), 0}});
    const QString copied = scalar(QStringLiteral("INSERT INTO course_tema_plan (name, cid, id_curriculum_course, status, ver) "
                                                 "SELECT %1 FROM course_tema_plan WHERE id = 95951 RETURNING id").arg(list));
    // An empty key means the insert failed; the generated list is printed to show why.
    ASSERT_FALSE(copied.isEmpty()) << list.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', name, cid, id_curriculum_course, status, ver) FROM course_tema_plan "
                                    "WHERE id = %1").arg(copied)),
              QStringLiteral("ТП тактика (копия)|95801|95883|2|2"));
    // The new plan comes first, the source second.
    rules.AfterCopy(copied.toInt(), 95951);
    // The lecture with its parts and its topic text renamed; no literature.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', d.id_curriculum_course_details, d.tema, d.eventtool, "
                                    "(SELECT count(*) FROM lesson_parts p WHERE p.course_tema_detail = d.id), (SELECT count(*) FROM "
                                    "ppz_literature l WHERE l.id_course_tema_detail = d.id), d.whochange_mid), ' ; ') "
                                    "FROM course_tema_detail d WHERE d.course_tema_plan = %1").arg(copied)),
              QStringLiteral("95912|Оборона (новая)|51|1|0|95501"));
}

// A copy takes the plan's files, those of its own folder and those an older
// version kept under the lessons' prefix, into the new plan's own folder:
// a lesson whose key is the new plan's never sees them.
TEST_F(CourseTemaList, ACopiedPlansFilesGoToItsOwnFolder)
{
    // The two source folders come first, then the two possible targets for plan 95993. Index 2 is
    // the lesson prefix, which must stay empty, and index 3 is the plan's own folder, which must
    // receive the files.
    const QStringList folders{QStringLiteral("lesson_detail\\95951\\"), QStringLiteral("course_tema_plan\\95951\\"),
                              QStringLiteral("lesson_detail\\95993\\"), QStringLiteral("course_tema_plan\\95993\\")};
    const auto clear = [folders] {
        for (const QString &folder : folders)
            xp::testing::TestDataService::emptyStoreFolder(folder);
    };
    // Files in the store are not rows of a table, so they are cleared explicitly. Clearing
    // beforehand removes what an aborted run may have left behind.
    clear();
    // The guard clears the folders on every way out of the test, including the return caused by a
    // failed ASSERT.
    const auto cleanup = qScopeGuard(clear);
    const QList<QPair<QString, QString>> stored{{folders[0], QStringLiteral("методичка.doc")},
                                               {folders[1], QStringLiteral("план.doc")}};
    // Each file needs both halves: its content in the store and its row in files. The content is
    // simply the name in UTF-8.
    for (const auto &[folder, name] : stored) {
        TMemoryStream file(name.toUtf8());
        dm().qdmConnection()->UploadStream(file, folder + name, false);
        const QString error = db().errorOf(
            QStringLiteral("INSERT INTO files (file_path, file_name, file_description, teacher_access) VALUES (%1, %2, %3, 1)")
                .arg(SqlStringLiteral(folder), SqlStringLiteral(name), SqlStringLiteral(QStringLiteral("к плану"))));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO course_tema_plan (id, cid, id_curriculum_course, name, status, ver) VALUES (95993, 95801, 95883, "
        "'ТП тактика (копия)', 2, 2)"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpTableEvents_course_tema_plan rules(nullptr, QStringLiteral("course_tema_plan"), QStringLiteral("id"),
                                          QStringLiteral("name"), QString());
    // The target row was inserted by hand and no dialog was answered for this rules object, so the
    // check is about the files alone.
    rules.AfterCopy(95993, 95951);
    // Four backslashes in the source become two in the SQL, and LIKE reads those as one literal
    // backslash. The pattern matches folder 95993 under either prefix, so a file copied to the
    // wrong one would appear in the result.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', file_path, file_name, file_description, teacher_access), "
                                    "' ; ' ORDER BY file_name) FROM files WHERE file_path LIKE '%\\\\95993\\\\%'")),
              QStringLiteral("course_tema_plan\\95993\\|методичка.doc|к плану|1 ; course_tema_plan\\95993\\|план.doc|к плану|1"));
    TStringList names;
    dm().qdmConnection()->GetDirectoryListing(folders[3], names);
    EXPECT_EQ(names.Count(), 2);
    // Emptied so that the names of the first listing cannot count towards the second.
    names.Clear();
    dm().qdmConnection()->GetDirectoryListing(folders[2], names);
    EXPECT_EQ(names.Count(), 0);
}

// The option decides whether the item is visible, and the plan's version decides whether it is
// enabled: 95951 with ver 2 can be rolled back, 95954 with ver 1 cannot.
TEST_F(CourseTemaList, TheRollbackItemFollowsTheOption)
{
    struct Case
    {
        bool option;
        qint32 plan;
        bool visible, enabled;
    };
    for (const Case c : {Case{false, 95951, false, false}, Case{true, 95951, true, true}, Case{true, 95954, true, false}}) {
        SCOPED_TRACE(c.plan);
        // The option is deleted before it is inserted, so each case starts from a known state and
        // no second row piles up. The form is opened afterwards and thus meets the new value.
        const QString error = db().errorOf(
            QStringLiteral("DELETE FROM options WHERE name = 'ShowRollbackFunctions';") +
            (c.option ? QStringLiteral("INSERT INTO options (name, value) VALUES ('ShowRollbackFunctions', '1');") : QString()));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        TCourseTemaLookForm *f = open();
        ASSERT_TRUE(f);
        f->Refresh();
        f->DataSource()->LocateID(c.plan);
        f->UpdateRollbackItem();
        EXPECT_EQ(f->MenuItem1->isVisible(), c.visible);
        EXPECT_EQ(f->MenuItem1->isEnabled(), c.enabled);
        // The click runs just for the enabled case and takes ver from 2 to 1. That changes 95951
        // for good, which does no harm because the last case uses 95954.
        if (c.enabled) {
            f->MenuItem1Click();
            EXPECT_EQ(scalar(QStringLiteral("SELECT ver FROM course_tema_plan WHERE id = %1").arg(c.plan)), QStringLiteral("1"));
        }
    }
}

} // namespace
