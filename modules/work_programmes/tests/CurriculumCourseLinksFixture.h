/*
 * Seeds the database once for the suite and gives each test a curriculum-course edit form to work
 * with. SetUp empties the global edit form registry, registers the work-programme module into it
 * and installs a fake access service; TearDown undoes this after the form is gone. A test calls
 * open() with a programme key, acts on the form it gets back, and wraps an action that raises a
 * lookup window in pick(), which answers the window and reports what it offered. The form is held
 * by m_ref and merely watched by m_form, so close() has to deal with both.
 */
#pragma once

// The fixture of the following disciplines, theme links and current-control
// questions of the work-programme editor: programme 2550 of discipline 2561
// in curriculum 2551, whose other disciplines 2562, 2563 and 2564 have
// programmes with themes; programme 2570 of the same discipline in a
// second-level curriculum (the practical-experience mode).

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "course/xpCurriculumCourseEditFormUnit.h"
#include "xpEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>

// Declared at global scope: inside the namespace below it would name a different function and the
// call in SetUp would not link.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace course_links_test {

// The differences between similar rows are deliberate input, so keep them when editing: mode is 0
// in most links and NULL in 25903, links 25921 and 25931 carry no themes, and the unfilled texts
// appear as '', ' ' and NULL. The setval calls at the end move three sequences past the explicit
// keys; the next generated id is 30001, which cannot collide with a row such as 25931 or 2642.
inline const char *const kLinksSql = R"SQL(
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (2551, 1, 'Специалитет'), (2571, 2, 'СПО');
INSERT INTO edu_direction (edu_direct_id, ps_id, program_level, "Gen_GOS") VALUES (2551, 2551, 2551, '3++'), (2571, 2571, 2571, '3++');
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (2551, 'Командир взвода', 2551), (2571, 'Командир отделения', 2571);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (2551, 2551, 'КТ-2551'), (2571, 2571, 'КТ-2571');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (2551, 'План командиров 2024', 2551), (2571, 'План сержантов 2024', 2571);
INSERT INTO courses (cid, title, course_index) VALUES (2561, 'Тактика', 'Б1.О.01'), (2562, 'Огневая подготовка', 'Б1.О.02'),
  (2563, 'Топография', 'Б1.О.03'), (2564, 'Физическая подготовка', 'Б1.О.04');
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (2551, 2551, 'Семестр 1', 1, '1'), (2552, 2551, 'Семестр 2', 2, '2');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES
  (25511, 2551, 2561), (25512, 2551, 2562), (25513, 2551, 2563), (25514, 2551, 2564), (25711, 2571, 2561);
INSERT INTO educationyears (eyid, name, number) VALUES (2551, '1 курс', 1);
INSERT INTO eventtools (typeid, alias, typename) VALUES (2591, 'Л', 'Лекция');
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (2551, 2591, true, 1);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES (25511, 2551, 2551, 20, 't'), (25511, 2551, 2551, 10, 's');
INSERT INTO organizations (oid, cid, title_index, title, level) VALUES
  (2581, 2561, '1', 'Бой', 0), (2585, 2561, '2', 'Марш', 0),
  (2582, 2562, '1.1', 'Стрельба', 1), (2583, 2562, '1.2', 'Оружие', 1), (2584, 2563, '1', 'Карты', 0), (2586, 2564, '1', 'Бег', 0);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version) VALUES
  (2550, 'РПД Тактика', 25511, 1, 2), (2552, 'РПД Огневая', 25512, 2, 2), (2553, 'РПД Топография', 25513, 2, 2),
  (2554, 'РПД Физподготовка', 25514, 2, 2), (2570, 'РПД Тактика (сержанты)', 25711, 1, 2);
INSERT INTO curriculum_course_details (id_curriculum_course, tlid, eyid, oid, "order") VALUES
  (2550, 2551, 2551, 2581, 1), (2550, 2551, 2551, 2585, 2), (2552, 2551, 2551, 2582, 1), (2552, 2552, 2551, 2583, 2),
  (2553, 2551, 2551, 2584, 1), (2554, 2552, 2551, 2586, 1);
INSERT INTO organization_requirements (id, idcurriculum, mode, cid, oid, req_cid, req_oid) VALUES
  (25901, 2551, 0, 2562, 2582, 2561, 2581), (25902, 2551, 0, 2563, 2584, 2561, 2581), (25903, 2551, NULL, 2562, 2583, 2561, 2585),
  (25904, 2551, 0, 2562, 2584, 2561, 2581),
  (25911, 2551, 0, 2561, 2581, 2563, 2584), (25912, 2551, 0, 2561, 2585, 2562, 2582),
  (25921, 2551, 0, 2563, NULL, 2561, NULL), (25931, 2551, 0, 2561, NULL, 2563, NULL);
INSERT INTO enroll_questions (id, q_name, cid) VALUES (2601, 'Виды боя', 2561), (2602, 'Марш', 2561), (2603, 'Оборона', 2561),
  (2604, 'Разведка', 2561), (2605, 'Стрельба с места', 2562);
INSERT INTO competence_codes (compet_code_id, compet_code, experience) VALUES (2621, 'ОК-1', 'Опыт боя');
INSERT INTO competence_indicators (id, compet_code_id, code) VALUES (2622, 2621, 'ОК-1.1');
INSERT INTO curriculum_course_competences (id, id_curriculum_course, compet_code_id, know, be_able, have) VALUES
  (2611, 2550, 2621, 'Знает бой', 'Умеет вести бой', 'Владеет боем'), (2613, 2570, 2621, '', NULL, 'Владеет отделением');
INSERT INTO curriculum_course_indicators (id, id_curriculum_course, indic_code_id, know, be_able, have) VALUES
  (2612, 2550, 2622, 'Знает индикатор', ' ', 'Владеет индикатором'), (2614, 2570, 2622, NULL, NULL, 'Владеет приёмом');
INSERT INTO curriculum_course_enroll_questions (id, id_curriculum_course, id_question) VALUES (2631, 2550, 2601), (2632, 2550, 2602),
  (2633, 2570, 2601);
INSERT INTO curriculum_course_question_results (id, id_cc_question, result_type, compet_code_id, indic_code_id) VALUES
  (2641, 2631, 0, 2611, NULL), (2642, 2631, 2, NULL, 2612);
SELECT setval('organization_requirements_id_seq', 30000);
SELECT setval('curriculum_course_enroll_questions_id_seq', 30000);
SELECT setval('curriculum_course_question_results_id_seq', 30000);
)SQL";

class CourseLinksTest : public xp::testing::ModuleTest
{
protected:
    // The static function hides the base one instead of overriding it, so the base call is written
    // out, and it comes first because the script needs db(). The script has fixed keys and
    // therefore runs once per suite, not per test.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kLinksSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The registry outlives a single test, so it is emptied before registering and again in
        // TearDown; otherwise entries of one test would still be there for the next.
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Полный"));
        // The service is handed over as the address of a fixture member, so TearDown must take it
        // back before the fixture object is destroyed.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the registrations it was opened under
        // are still in place.
        close();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The returned pointer is not owned by the caller and is valid until close(). It is null when
    // no form of the expected type was created, and the test has then already failed.
    TxpCurriculumCourseEditForm *open(qint32 Key)
    {
        m_ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr, QString(), Key);
        m_form = qobject_cast<TxpCurriculumCourseEditForm *>(m_ref.get());
        // EXPECT with a manual return, since ASSERT macros need a function that returns void.
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        return m_form;
    }
    // May be called by a test and again by TearDown: once the form is destroyed m_form reads null
    // and the first block is skipped.
    void close()
    {
        if (m_form) {
            // Set before close(), so that a form with edits is not held up by a question nobody
            // answers.
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        // No event loop runs between tests, so pending deleteLater() calls are carried out here;
        // without this the form could outlive the access service.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs Action with a picker that marks Pick; the offered rows (the
    // shown columns joined by "|") and the column captions.
    QStringList pick(const std::function<void()> &Action, const QString &Pick, QStringList *Columns = nullptr)
    {
        QStringList offered;
        // The answer is queued before Action() runs, because Action() does not return until the
        // modal window has closed.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *p = qobject_cast<TxpLookupForm *>(w);
            if (!p) {
                ADD_FAILURE() << xp::testing::ModalDriver::describe(w).className.toStdString();
                // Closing an unexpected window lets Action() return, so the test fails instead of
                // hanging.
                w->close();
                return;
            }
            xp::MemTable *t = p->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < t->columnCount(); ++c)
                    cells << t->text(r, c);
                offered << cells.join(u'|');
            }
            // Captions start at column 1 while the row texts start at column 0: with three columns
            // a row reads "a|b|c" but two captions are added.
            if (Columns)
                for (int c = 1; c < t->columnCount(); ++c)
                    *Columns << t->column(c).Caption();
            // An empty pick closes the picker without a choice.
            if (Pick.isEmpty()) {
                w->close();
                return;
            }
            p->MarkKeys(Pick);
            p->SelectButtonClick();
        });
        Action();
        // Shows that a window did appear; an action that opened nothing would otherwise look like
        // a picker without rows.
        EXPECT_EQ(driver.pending(), 0);
        return offered;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Declared after m_access, so even without close() it is destroyed before the service.
    TxpEditFormRef m_ref;
    QPointer<TxpCurriculumCourseEditForm> m_form;
};

} // namespace course_links_test
