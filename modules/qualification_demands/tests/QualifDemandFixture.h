/*
 * Seeds a test database with one SQL batch and drives the real demand form over it through the
 * module registry. A test first queues its answers on the modal driver and then opens the form or
 * calls the method that shows a window, because a modal window holds up the call that shows it.
 * Opened forms are kept to the end of the test, so the raw pointers handed to tests stay valid.
 * Stored rows are read over the test's own connection, while the form works in the session of its
 * data module.
 */
#pragma once

// A small institution for the demand form: professions on standards of each
// generation and level, the classification of disciplines with a module, a
// KT project, and two demands with child rows in every list.

#include "LayoutCheck.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "TestModuleShell.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpQualifDemandEditFormUnit.h"

#include "cxTreeList.h"
#include "xpGridEhDataSourseUnit.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

void registerQualificationDemandsModule(xp::TModuleRegistry &Registry);

namespace qdtest {

// Tests name these rows by number, so a changed key or amount has to be followed there. Parents
// come before the rows that refer to them. Discipline hours of demand 14701 are units times its 36
// hours: 1.5 units give 54. Demand 14702 has zero state, zero unit hours and no date, which the
// test of mending needs; two of its rows name a group or a cycle instead of a discipline.
// Professions 14531, 14532 and 14533 have one, two and no KT projects in status 1, the three ways
// a pick can go.
inline const char *const QualifDemandFixtureSQL = R"SQL(
INSERT INTO prep_struc_category (cid, name) VALUES (14591, 'Курсант'), (14592, 'Адъюнкт');
INSERT INTO preparation_structure (ps_id, education_level, listener_category, name) VALUES
  (14501, 1, 14591, 'Специалитет'), (14502, 2, 14591, 'СПО'), (14503, 3, 14591, 'ДПО'), (14504, 4, 14591, 'Иное'),
  (14505, 1, 14592, 'Адъюнктура');
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES
  (14511, '09.05.01', 'Применение и эксплуатация АСУ');
INSERT INTO pek_okso (code, number, name, classificationname) VALUES ('14.05.01', '1', 'Инженер', 'Специалист');
INSERT INTO edu_direction (edu_direct_id, "Gen_GOS", program_level, training_direct_id, code, p_mastering_y,
                           p_mastering_m, labour_intensity, total_ze, time_of_development, hours_total, by_competences) VALUES
  (14521, '3++', 14501, 14511, '14.05.01', 5, 6, 300, 300, 260, 10800, false),
  (14522, '2', 14502, 14511, NULL, 4, NULL, NULL, NULL, 200, 5000, false),
  (14523, '3', 14503, 14511, NULL, NULL, NULL, NULL, NULL, 20, 500, false),
  (14524, '4', 14504, 14511, NULL, NULL, NULL, NULL, NULL, NULL, NULL, false),
  (14525, '', 14501, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, false),
  (14526, '5x', 14501, 14511, NULL, NULL, NULL, NULL, NULL, NULL, NULL, false),
  (14527, '3+', 14505, 14511, NULL, NULL, NULL, NULL, NULL, NULL, NULL, true),
  (14528, '3', 14502, 14511, NULL, NULL, NULL, NULL, NULL, NULL, NULL, false);
INSERT INTO militaryprofession (mpid, name, shortname, specialization, edu_direct_id, status) VALUES
  (14531, 'Применение АСУ', 'АСУ', 'Командная', 14521, 2),
  (14532, 'Связь (ГОС-2)', 'СВ2', 'Связь', 14522, 2),
  (14533, 'Курсы ДПО', 'ДПО', 'Переподготовка', 14523, 2),
  (14534, 'Иной уровень', 'ИУ', '', 14524, 2),
  (14535, 'Без поколения', 'БП', '', 14525, 2),
  (14536, 'Странное поколение', 'СП', '', 14526, 2),
  (14537, 'Адъюнктура', 'АД', '', 14527, 2),
  (14538, 'Без стандарта', 'БС', 'Ничья', NULL, 2),
  (14539, 'Третье поколение', 'Т3', '', 14528, 2);
INSERT INTO discipline_blocks (id, index, name, block_type, sorting, hide) VALUES
  (14541, 'Б1', 'Дисциплины', 0, 1, false), (14542, 'Б3', 'ГИА', 2, 3, false), (14543, 'Б9', 'Скрытый', 0, 9, true);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, block, dis_cycle_sort, hide) VALUES
  (14551, 'Б1.1', 'Общий цикл', 14541, 1, false), (14552, 'Б3.1', 'Итоговый цикл', 14542, 1, false),
  (14553, 'Б9.1', 'Цикл скрытого блока', 14543, 1, false);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, part, sorting, hide) VALUES
  (14561, 'Б1.О', 'Обязательная', 14551, 0, 1, false), (14562, 'Б1.В', 'Вариативная', 14551, 1, 2, false),
  (14563, 'Б3.О', 'Экзамен', 14552, 0, 1, false), (14564, 'Б9.О', 'Группа скрытого блока', 14553, 0, 1, false),
  (14565, 'Б1.С', 'Смешанная', 14551, 2, 3, false);
INSERT INTO c_edcycle (c_edcycle, "number", name, sorting) VALUES (14571, 'М.1', 'Модуль первый', 1);
INSERT INTO meta_course (id, name) VALUES (14575, 'Тактика'), (14576, 'История');
INSERT INTO courses (cid, title, course_index, dis_group_id, dis_group_ids, c_edcycle, meta_course, xp_sort) VALUES
  (14581, 'Тактика', 'Б1.О.01', 14561, '{14562}', NULL, 14575, 1),
  (14582, 'История', 'Б1.О.02', 14561, NULL, 14571, 14576, 2),
  (14583, 'Философия', 'Б1.В.01', 14562, NULL, NULL, NULL, 3),
  (14584, 'Госэкзамен', 'Б3.О.01', 14563, NULL, NULL, NULL, 4),
  (14585, 'Без группы', 'Х.01', NULL, NULL, NULL, NULL, 5),
  (14586, 'Скрытая', 'Б9.О.01', 14564, NULL, NULL, NULL, 6),
  (14587, 'Требуемая', 'Б1.О.09', 14561, NULL, NULL, NULL, 7);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName") VALUES (14591, 'Кафедра тактики', 'КТак');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (14581, 14591, 1), (14582, 14591, 1), (14583, 14591, 1),
  (14584, 14591, 1), (14585, 14591, 1), (14586, 14591, 1), (14587, 14591, 1);
INSERT INTO direct_demand_3b (edu_direct_id, discipline_block, labour_intensity1, labour_intensity2, base_intensity_from,
                              base_intensity_to, var_intensity_from, var_intensity_to) VALUES
  (14521, 14541, 8, 8, 5, 0, 0, 3);
INSERT INTO direct_demand_3 (edu_direct_id, cid, labour_intensity) VALUES (14528, 14587, 4), (14528, 14581, 5);
INSERT INTO xp_kt_maket (id, name) VALUES (14599, 'Макет');
INSERT INTO xp_kt_proekt (id, kt_maket, name, num, mpid, status, range_volume) VALUES
  (14601, 14599, 'КТ АСУ', '1', 14531, 1, true),
  (14602, 14599, 'КТ связи 1', '2', 14532, 1, false), (14603, 14599, 'КТ связи 2', '3', 14532, 1, false),
  (14604, 14599, 'КТ ДПО старый', '4', 14533, 2, false);
INSERT INTO kt_metacourses (kt_project, meta_course, labour, labour_to) VALUES (14601, 14575, 720000, 1080000),
  (14601, 14576, 20000, 0);
INSERT INTO qualif_demands (q_demand_id, mpid, d_num, d_date, state, intensity_unit_hrs, kt_project_id) VALUES
  (14701, 14531, 'РУП-1', '2024-06-01', 1, 36, 14601),
  (14702, 14532, 'РУП-2', NULL, 0, 0, NULL),
  (14703, 14539, 'РУП-3', '2024-06-01', 1, 36, NULL);
INSERT INTO q_demand_disciplines (q_discipline_id, q_demand_id, cid, dis_group_id, labour_intensity, hours, base_labour,
                                  var_labour, base_hours, var_hours) VALUES
  (14711, 14701, 14581, NULL, 2, 72, NULL, NULL, NULL, NULL),
  (14712, 14701, 14582, NULL, 1.5, 54, NULL, NULL, NULL, NULL),
  (14713, 14701, 14583, NULL, 3, 108, NULL, NULL, NULL, NULL),
  (14714, 14701, 14584, NULL, 3, 108, NULL, NULL, NULL, NULL),
  (14715, 14701, 14585, NULL, 1, 36, NULL, NULL, NULL, NULL),
  (14716, 14701, 14586, NULL, 2, 72, NULL, NULL, NULL, NULL);
INSERT INTO q_demand_disciplines (q_discipline_id, q_demand_id, cid, dis_group_id, dis_cycle_id, labour_intensity) VALUES
  (14721, 14702, 14581, NULL, NULL, 100),
  (14722, 14702, 14583, NULL, NULL, 50),
  (14723, 14702, NULL, 14563, NULL, 30),
  (14724, 14702, NULL, NULL, 14551, 40),
  (14725, 14702, 14585, NULL, NULL, 20);
INSERT INTO q_demand_disciplines (q_discipline_id, q_demand_id, cid, labour_intensity, hours) VALUES
  (14731, 14703, 14581, 5, 180);
INSERT INTO q_demand_practice (q_practice_id, q_demand_id, cid, tlid, laborcontent, hours) VALUES
  (14741, 14701, 14584, 1, 3, 108), (14742, 14701, 14581, 1, 1, 36);
INSERT INTO q_gos_attestat (q_attestat_id, q_demand_id, tlid, att_disciplines, laborcontent) VALUES
  (14751, 14701, 1, '{14584}', 4), (14752, 14701, 1, '{14585}', 0);
INSERT INTO q_demand_tsu (q_tsu_id, q_demand_id, cid, labour_intensity) VALUES (14761, 14701, 14581, 1);
INSERT INTO q_demand_ovp (q_ovp_id, q_demand_id, cid, labour_intensity, hours) VALUES (14771, 14701, 14583, 1, 36);
INSERT INTO q_demand_req (q_req_id, q_demand_id, cid, labour_intensity) VALUES (14781, 14701, 14582, 1);
)SQL";

// The layout check's captions that stand without their value in Form.
inline QStringList captionsAlone(QWidget *Form)
{
    // The filter matches the wording of the layout check's message. If that wording changes, this
    // must change with it, or the list comes back empty for every form.
    QStringList alone;
    for (const QString &line : xp::testing::layoutOffences(Form))
        if (line.contains(QLatin1String("a caption with no control beside it")))
            alone << line;
    return alone;
}

class QualifDemandTest : public xp::testing::ModuleTest
{
protected:
    // The base goes first because the database it prepares is used on the next line. The registry
    // is filled before the shell receives a pointer to it.
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The batch holds Cyrillic text, so it is decoded as UTF-8. An empty string from errorOf
        // means that the whole batch ran.
        const QString error = db().errorOf(QString::fromUtf8(QualifDemandFixtureSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        registerQualificationDemandsModule(m_registry);
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_registry);
        m_boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    // The reverse of SetUp: the forms go while the shell and the driver still exist, and the base
    // closes last. A scripted step that no window has used up fails the test here, so a test must
    // queue exactly as many steps as windows appear.
    void TearDown() override
    {
        m_forms.clear();
        EXPECT_EQ(m_boxes->pending(), 0) << "a scripted window was not shown";
        m_boxes.reset();
        m_shell.reset();
        ModuleTest::TearDown();
    }
    // The form on the record (0: a new one), shown as the registry opens it.
    TxpQualifDemandEditForm *open(qint32 Key, const QString &Param = QString())
    {
        // Steps are used up in order, one for each window. Without this one the busy window would
        // take the answer that the test has queued for a later window.
        m_boxes->leaveOpen(); // the registry's busy window
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("qualif_demands"), QStringLiteral("q_demand_id"), nullptr, Param, Key);
        auto *f = qobject_cast<TxpQualifDemandEditForm *>(ref.get());
        EXPECT_TRUE(f);
        // Ownership moves into the list, but the form itself does not move, so the returned
        // pointer is good until TearDown clears the list. Forms opened earlier in the same test
        // stay alive beside it.
        m_forms.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        // Lets the events posted while showing run, so that the test sees the settled form.
        QApplication::processEvents();
        return f;
    }
    // Tests also send UPDATE statements through this and ignore the result. It runs outside the
    // form's session, so it sees only what the form has committed.
    QString sql(const QString &Text) { return scalar(Text); }
    // Demand 14701 without the block, KT, attestation and practice questions.
    void passChecks()
    {
        // The new amounts equal the units of the same discipline in the demand: attestation 14751
        // goes from 4 to the 3 of discipline 14584, and practice 14742 from 1 to the 2 of
        // discipline 14581. Call it before open, since the form reads these rows while loading.
        const QString error = db().errorOf(QStringLiteral(
            "DELETE FROM direct_demand_3b WHERE edu_direct_id = 14521; "
            "UPDATE qualif_demands SET kt_project_id = NULL WHERE q_demand_id = 14701; "
            "UPDATE q_gos_attestat SET laborcontent = 3 WHERE q_attestat_id = 14751; "
            "UPDATE q_demand_practice SET laborcontent = 2 WHERE q_practice_id = 14742;"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The texts of the message boxes seen since Mark.
    QStringList seenSince(qsizetype Mark) const
    {
        // Mark is the size of seen() taken before the action under test; if nothing was shown
        // since then, the result is empty.
        QStringList out;
        for (qsizetype i = Mark; i < m_boxes->seen().size(); ++i)
            out << m_boxes->seen().at(i).text;
        return out;
    }
    bool tabShown(TxpQualifDemandEditForm *f, QWidget *Page) const
    {
        // Asks the tab bar and not the page: a page that is not the current one is invisible as a
        // widget even when its tab is shown.
        return f->cxQualifDemandPageControl->isTabVisible(f->cxQualifDemandPageControl->indexOf(Page));
    }
    // Answers the next message form (its text in a memo) with Button and
    // keeps its text in m_formTexts.
    void answerForm(const QString &Button)
    {
        // The handler runs later, when the window appears, so the button's text is captured by
        // value.
        m_boxes->then([this, Button](QWidget *w) {
            auto *memo = w->findChild<QPlainTextEdit *>(QStringLiteral("Memo"));
            EXPECT_TRUE(memo) << xp::testing::ModalDriver::describe(w).title.toStdString();
            // The text is taken before the click, which may close the window. A window without a
            // memo adds an empty string, so the list still has one entry for each answered form.
            m_formTexts << (memo ? memo->toPlainText() : QString());
            // Captions carry an ampersand for the keyboard shortcut, which is dropped before
            // comparing.
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text().remove(u'&') == Button) {
                    b->click();
                    return;
                }
            // With no matching button the window is closed all the same; otherwise its modal loop
            // would hold up the test.
            ADD_FAILURE() << "no button " << Button.toStdString();
            w->close();
        });
    }
    QStringList m_formTexts;
    // Picks Key in the lookup form that opens next, or cancels it (0).
    void pick(qint32 Key)
    {
        // Busy windows of the picker's load are left to themselves.
        m_boxes->then([this, Key](QWidget *w) {
            // The step cannot know which window comes next. If it gets something other than a
            // picker, it queues itself again and leaves that window alone: with one busy window
            // before the picker the handler runs twice.
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            if (!picker) {
                pick(Key);
                return;
            }
            // The picker's own list loaded and nothing above it.
            const QPointer<TxpLookupForm> alive(picker);
            // The wait keeps events running, so the picker can be destroyed in the meantime. The
            // guarded pointer then turns null and ends the wait at once, not after the full
            // minute.
            if (!QTest::qWaitFor([alive] { return !alive || (QApplication::activeModalWidget() == alive && alive->DataSource()->Loaded()); },
                                 60000)) {
                ADD_FAILURE() << "the picker's list did not load";
                picker->close();
                return;
            }
            if (!alive) {
                ADD_FAILURE() << "the picker closed before its list loaded";
                return;
            }
            if (Key == 0) {
                picker->close();
                return;
            }
            // The select button takes no key, so the wanted row has to be made current first.
            picker->DataSource()->LocateID(Key);
            picker->SelectButtonClick();
        });
    }

    // Declared before the shell, which keeps a pointer to it, so it is also destroyed after the
    // shell.
    xp::TModuleRegistry m_registry;
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::unique_ptr<xp::testing::ModalDriver> m_boxes;
    std::vector<TxpEditFormRef> m_forms;
};

} // namespace qdtest
