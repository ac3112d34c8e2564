/*
 * Prepares the data and the surroundings that a test of a stream plan needs. SetUp runs the SQL
 * text in one go, sets the current user, puts a fake access service in place and registers the
 * module, after which a test can create its form and hold it in m_ref. TearDown takes this apart
 * again, the form first. The static helpers boxes and propose queue their answers to modal windows
 * before they start the action, because the action does not return until those windows are closed,
 * and they hand back what the windows showed.
 */
#pragma once

// Two curricula of one cathedra for a stream of the second course: the
// tactics curriculum whose groups МСВ-21 and МСВ-22 study general tactics,
// and the signals curriculum whose СВ-21 studies the tactics of units (same
// meta course). Stream 97501 holds the three groups and МСВ-23, which has no
// history row in the year and does not show; МСВ-22 has a group plan.

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "ModuleContract.h"
#include "ThematicPlanOpeners.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"

#include "cxComboBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextCursor>

#include <functional>

// Declared by hand, so the signature has to match the definition exactly; a different parameter
// type would compile here and fail at link time.
void registerThematicPlanningModule(xp::TModuleRegistry &Registry);
// Installs, among the rest, the proposal dialog the plans open.
void registerCurriculaModule(xp::TModuleRegistry &Registry);

namespace stream_tests {

// Rows stand in the order of their references, parents before children, so a new row goes below
// the rows it names. The lesson kinds may exist already, hence the ON CONFLICT clause. Many
// expectations are sums over these numbers: two themes of 20 lecture and 12 seminar hours make 40
// and 24, and the stored items of 4 and 2.5 hours leave 36 and 21.5. The raw string ends at the
// first closing bracket followed directly by a double quote, so a quoted column name needs a space
// after a bracket.
inline const char *const StreamFixture = R"(
INSERT INTO eventtools (typeid, alias, typename) VALUES
  (51, 'Л', 'Лекция'), (47, 'С', 'Семинар'), (45, 'ПЗ', 'Практическое занятие'), (75, 'ЛР', 'Лабораторная работа')
  ON CONFLICT (typeid) DO UPDATE SET typename = EXCLUDED.typename;
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (97001, '2026/2027', '2026-09-01', '2027-08-31'), (97002, '2025/2026', '2025-09-01', '2026-08-31'),
  (97003, '2024/2025', '2024-09-01', '2025-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES
  (97012, 'Весенний семестр 2027', 97001, '01.02.2027', '30.06.2027'),
  (97011, 'Осенний семестр 2026', 97001, '01.09.2026', '31.12.2026'),
  (97013, 'Осенний семестр 2024', 97003, '01.09.2024', '31.12.2024');
INSERT INTO educationyears (eyid, name, number) VALUES (97031, '1 курс', 1), (97032, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, sorting, number) VALUES
  (97041, 97031, '1 семестр', 1, '1'), (97042, 97031, '2 семестр', 2, '2'),
  (97043, 97032, '3 семестр', 3, '3'), (97044, 97032, '4 семестр', 4, '4');
INSERT INTO meta_course (id, name) VALUES (97101, 'Тактика');
INSERT INTO courses (cid, title, course_index, meta_course) VALUES
  (97111, 'Общая тактика', 'Б1.О.10', 97101), (97112, 'Тактика подразделений', 'Б1.О.11', 97101),
  (97113, 'Топография', 'Б1.О.12', NULL);
INSERT INTO faculty (idfaculty, faculty, "ShortName") VALUES (97131, 'Командный факультет', 'КФ'), (97132, 'Факультет связи', 'ФС');
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty) VALUES (97121, 'Кафедра тактики', 'КТ', 97131);
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (97111, 97121, 1);
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (97135, 1, 'Специалитет');
INSERT INTO edu_direction (edu_direct_id, program_level, name) VALUES (97136, 97135, 'Тактика');
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES
  (97141, 'Командир мотострелкового взвода', 97136), (97142, 'Командир взвода связи', 97136);
INSERT INTO program_lesson_classes (ps_id, lesson_class, sorting) VALUES (97135, 51, 1), (97135, 47, 2), (97135, 45, 3);
INSERT INTO l_cath_milprof (f_cathedras, f_militaryprofession) VALUES (97121, 97141), (97121, 97142);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (97151, 97141, 'ФГОС МСВ'), (97152, 97142, 'ФГОС связи');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (97161, 'УП МСВ 2024', 97151), (97162, 'УП связи 2025', 97152);
INSERT INTO studyyears (syid, name, school_year) VALUES (97021, 'Набор 2024', 97003), (97022, 'Набор 2025', 97002);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (97161, 97021), (97162, 97022);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES
  (97171, 97161, 97111), (97172, 97162, 97112), (97173, 97161, 97113);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, version) VALUES
  (97181, 'РП по общей тактике', 97171, 2), (97182, 'РП по тактике подразделений', 97172, 0),
  (97183, 'РП по топографии', 97173, 1);
INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES
  (97171, 97043, 60, 't'), (97172, 97043, 40, 't'), (97173, 97043, 20, 't');
INSERT INTO organizations (oid, cid, title_index, title) VALUES
  (97801, 97111, '1', 'Основы общевойскового боя'), (97802, 97111, '2', 'Оборона взвода'),
  (97811, 97112, '1', 'Основы боя подразделений связи'), (97812, 97112, '2', 'Оборона узла связи');
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, "order", oid,
  lecturing, seminar, practical_training) VALUES
  (97301, 97181, 97043, 1, 97801, NULL, NULL, NULL), (97303, 97181, 97043, 2, 97802, NULL, NULL, NULL),
  (97302, 97181, 97044, 1, NULL, NULL, NULL, NULL),
  (97311, 97183, 97043, 1, NULL, 10, 0, 6), (97321, 97182, 97043, 1, 97811, 20, 12, NULL),
  (97322, 97182, 97043, 2, 97812, 20, 12, NULL);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (97301, 51, 20), (97301, 47, 12), (97301, 45, 0), (97303, 51, 20), (97303, 47, 12), (97302, 75, 8);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, name, ver) VALUES
  (97401, 97181, 97111, 'ТП по общей тактике', 2), (97402, 97182, 97112, 'ТП по тактике подразделений', 2);
INSERT INTO groupname (gid, name, syid, f_militaryprofession, idfaculty, idcathedra) VALUES
  (97201, 'МСВ-21', 97021, 97141, 97131, 97121), (97202, 'МСВ-22', 97021, 97141, 97131, 97121),
  (97203, 'МСВ-11', 97021, 97141, 97131, 97121), (97204, 'СВ-21', 97022, 97142, 97132, NULL),
  (97205, 'МСВ-23', 97021, 97141, 97131, 97121);
INSERT INTO group_history (gid, school_year, name, year, liter) VALUES
  (97201, 97001, 'МСВ-21', 2, '1'), (97202, 97001, 'МСВ-22', 2, '2'), (97203, 97001, 'МСВ-11', 1, '1'),
  (97204, 97001, 'СВ-21', 2, '1');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (97701, 'Сидоров', 'Пётр', 'Иванович'), (97702, 'Орлов', 'Андрей', 'Викторович');
INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_school_year, id_term, id_termslist, status, id_event_type,
  start_from_week) VALUES
  (97501, 'Поток 2 курса: общая тактика', 97001, 97011, 97043, 0, '{51,47}', 1),
  (97502, 'Поток без групп', 97001, 97011, 97043, 0, '{51}', 0);
INSERT INTO complex_thematic_planning_stream_groups (id_ctps, gid, id_curriculum_course, course_tema_plan, is_main) VALUES
  (97501, 97201, 97181, 97401, -1), (97501, 97202, 97181, 97401, 1), (97501, 97204, 97182, 97402, 0),
  (97501, 97205, 97181, NULL, -1);
INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, oid, eventtool, hours, num, tema) VALUES
  (97901, 97401, 97301, 97801, 51, 4, 1, 'Современный общевойсковой бой'),
  (97902, 97401, 97301, 97801, 51, 2, 3, 'Виды боя'),
  (97911, 97402, 97321, 97811, 51, 4, 1, 'Бой подразделений связи');
INSERT INTO rooms (rid, name, short_name) VALUES (97851, 'Аудитория 101', '101'), (97852, 'Класс тактики', 'КТ-1');
INSERT INTO teachers (mid, cid) VALUES (97701, 97111);
INSERT INTO complex_thematic_planning_stream_items (id_ctpsi, id_ctps, event_tools_id, hours, hours_per_lesson, "order",
  ctpso_group) VALUES
  (97601, 97501, 51, 4, 2, 1, 0), (97602, 97501, 47, 2.5, 2, 2, 1);
INSERT INTO complex_thematic_planning_stream_items_groups (id_ctpsi, gid, mid, rid) VALUES
  (97601, '{97201,97202,97204,97205}', '{97701}', '{97851}'), (97602, '{97204}', '{}', '{}');
INSERT INTO complex_thematic_planning_stream_organizations (id_ctps, id_curriculum_course, oid, course_tema_detail, ctpso_group) VALUES
  (97501, 97181, 97801, 97901, 0), (97501, 97182, 97811, 97911, 0), (97501, 97181, 97802, NULL, 1),
  (97501, 97182, 97812, NULL, 1);
INSERT INTO complex_thematic_planning (title, id_school_year, id_term, id_termslist, gid, id_curriculum_course) VALUES
  ('КТП МСВ-22: общая тактика', 97001, 97011, 97043, 97202, 97181);
INSERT INTO complex_thematic_planning_stream_notes (id_ctps, mid, note, "date") VALUES
  (97501, 97701, 'Лекции ставить в первую половину дня', '2026-09-10 10:00:00'),
  (97501, 97702, 'Перенести семинар на среду', '2026-09-11 11:00:00');
)";

// The base class brings the database and the dialog records used through db() and m_dialogs. A
// derived fixture with its own SetUp or TearDown has to call these as well.
class StreamTest : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The database must be ready before db() is used, so the base runs first.
        ModuleTest::SetUp();
        // The text holds Cyrillic names in UTF-8, so it is converted explicitly. An empty result
        // means success; other text fails the test with that message, and the assertion returns
        // before the services below are set.
        const QString error = db().errorOf(QString::fromUtf8(StreamFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The current user is one of the two people in the data and the author of one of the two
        // stream notes; the other note belongs to 97701.
        xpApp().GetUserInfo()->Mid = 97702;
        // The service is handed over as a pointer to a member, so TearDown has to withdraw it
        // before the fixture is destroyed.
        SetAccessService(&m_access);
        registerThematicPlanningModule(m_modules);
    }
    // Google Test calls this even when SetUp stopped at its assertion, so the steps have to work
    // with no form open and nothing installed.
    void TearDown() override
    {
        // Released while the access service and the database are still in place, so whatever the
        // form does on its way out finds them.
        m_ref.reset();
        // Clears the hook that installProposalDialog may have filled, so that the next test does
        // not start with it.
        SetProposalDialog(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // For rows that a single test adds to the common data. The assertion leaves only this method,
    // so the test body goes on after a failure, with the failure recorded.
    void run(const QString &Sql)
    {
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The texts of the message boxes the action shows, each answered "Ок".
    static QStringList boxes(const std::function<void()> &Action, int Count = 1)
    {
        xp::testing::ModalDriver driver;
        // Queued before Action runs, because a modal box blocks it until someone answers. With
        // Count 0 nothing is queued, and callers compare the result with an empty list.
        for (int i = 0; i < Count; ++i)
            driver.press(QStringLiteral("Ок"));
        Action();
        QStringList texts;
        for (const auto &s : driver.seen())
            texts << s.text;
        return texts;
    }
    // The warnings that went through the user dialogs.
    QStringList dialogWarnings() const
    {
        QStringList r;
        // Other operations are skipped. value(0) yields an empty string where a warning carried no
        // text, so the entry still counts.
        for (const auto &c : m_dialogs.calls())
            if (c.operation == QStringLiteral("ShowWarning"))
                r << c.texts.value(0);
        return r;
    }

    // The proposal dialog as the curricula module installs it at start-up.
    void installProposalDialog() { registerCurriculaModule(m_curricula); }
    // Snapshot of the dialog taken while it is open, as plain values, so it stays usable after the
    // widgets are gone. It keeps its defaults if the window was not the proposal dialog.
    struct TShownProposal
    {
        QString Caption, Authors, Hint, Memo;
        QStringList Boxes;
        bool SaveShown = false, SaveEnabled = false;
    };
    // Presses Button; in the dialog it opens Text is typed into the memo (in
    // place of its text when Clear) and "Подтвердить" pressed, or "Отменить"
    // when not Confirm. Boxes message boxes before the dialog are answered "Ок".
    static TShownProposal propose(QAbstractButton *Button, const QString &Text, bool Confirm = true, int Boxes = 0,
                                  bool Clear = false)
    {
        // Declared before the driver, so the queued steps, which hold it by reference, do not
        // outlive it.
        TShownProposal shown;
        xp::testing::ModalDriver driver;
        // One step per expected box, queued ahead of the dialog's step in the order in which the
        // windows appear.
        for (int i = 0; i < Boxes; ++i)
            driver.then([&](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (box)
                    shown.Boxes << box->text();
                else
                    ADD_FAILURE() << "no box before the dialog: " << w->metaObject()->className();
                // Pressed even after the failure above, which does not stop the step, so that the
                // window can close and the click below can return.
                xp::testing::clickButton(w, QStringLiteral("Ок"));
            });
        driver.then([&](QWidget *w) {
            shown.Caption = w->windowTitle();
            auto *authors = w->findChild<TcxComboBox *>(QStringLiteral("cbTeacherFIO"));
            auto *memo = w->findChild<QPlainTextEdit *>(QStringLiteral("cxRecChangesMemo"));
            auto *save = w->findChild<QAbstractButton *>(QStringLiteral("SaveButton"));
            // Going on with another window would follow a null pointer, and leaving it open would
            // block the click that opened it, so it is closed and the step ends.
            if (!authors || !memo || !save) {
                ADD_FAILURE() << "not the proposal dialog: " << w->metaObject()->className();
                w->close();
                return;
            }
            // Joined with a bar below, so a test compares the names and their order in one string.
            QStringList names;
            for (int i = 0; i < authors->count(); ++i)
                names << authors->itemText(i);
            shown.Authors = names.join(u'|');
            // The tooltip counts only while hints are switched on; otherwise Hint stays empty
            // whatever text is stored.
            shown.Hint = authors->ShowHint() ? authors->toolTip() : QString();
            // Both button states are read before typing, so they describe the dialog as it opened.
            shown.SaveShown = save->isVisible();
            shown.SaveEnabled = save->isEnabled();
            memo->setFocus();
            if (Clear) {
                memo->selectAll();
                QTest::keyClick(memo, Qt::Key_Delete);
            }
            // New text goes after what is already there: without Clear, a memo holding "ab" and a
            // Text of "c" give "abc".
            memo->moveCursor(QTextCursor::End);
            // Qt key codes of Latin letters equal the capital letter, so 'a' is sent as key 0x41
            // with "a" as its text. The memo inserts the text argument, which keeps the case and
            // lets Cyrillic through.
            for (const QChar c : Text)
                QTest::sendKeyEvent(QTest::Click, memo, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
            // Read before the button ends the dialog, so it also holds the text of a cancelled
            // one.
            shown.Memo = memo->toPlainText();
            xp::testing::clickButton(w, Confirm ? QStringLiteral("Подтвердить") : QStringLiteral("Отменить"));
        });
        // The click opens the dialog, whose event loop runs the queued steps, and control comes
        // back after it has closed. Button must not be null.
        QTest::mouseClick(Button, Qt::LeftButton);
        return shown;
    }
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Keeps the form alive between its creation in a test and TearDown.
    TxpEditFormRef m_ref;
    // Separate from m_modules and left empty until installProposalDialog is called, so a test can
    // also run without that dialog installed.
    xp::TModuleRegistry m_curricula;
};

} // namespace stream_tests
