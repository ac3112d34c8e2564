/*
 * Seeds a small set of directions, levels and standards once for a test suite, then opens the
 * standard's form on them as the application's registry would. A test calls open() with a
 * standard's id, drives the form through answer() or apply(), and reads the result from the form,
 * its table field or the database. Message boxes are modal, so the answers are queued before the
 * action that opens them. Opened forms are both owned and watched by the fixture, which closes
 * them without questions before it takes the access service and the registry away.
 */
#pragma once

// The standard's record form opened against the real data service, for the
// tests of its task-type, qualification-requirement, staff and kit tabs and
// of the GOS-2 import.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "Variants.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFGOS_WPOEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <vector>

// Declared by hand, so its parameters must match the module's definition or the tests do not link.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace stdtabs {

// Levels 14201 (education level 1) and 14202 (2); directions 14201 and
// 14202 with their classifier codes and offered task types, 14203 without a
// code; the standards of each test; a kit of 14211's demand.
inline const char *const kTabsSql = R"SQL(
INSERT INTO prep_struc_category (cid, name) VALUES (14201, 'Курсант');
INSERT INTO preparation_structure (ps_id, education_level, name, abbreviation, listener_category, okin_level) VALUES
  (14201, 1, 'Специалитет', 'ВО', 14201, 'Специалитет'),
  (14202, 2, 'Среднее профессиональное', 'СПО', 14201, NULL);
INSERT INTO training_directions (training_direct_id, training_index, training_direct, qualification, okso) VALUES
  (14201, '11.05.01', 'Радиоэлектронные системы и комплексы', 'Инженер', 4201),
  (14202, '12.05.01', 'Электронные и оптико-электронные приборы', 'Инженер', 4202),
  (14203, '20.05.01', 'Пожарная безопасность', 'Специалист', NULL);
INSERT INTO training_direction_prof_task_types (id, task_type_text, c_okso) VALUES
  (14201, 'проектно-конструкторская', 4201), (14202, 'проектная', 4201), (14203, 'design', 4201),
  (14204, 'эксплуатационная', 4201), (14211, 'научно-исследовательская', 4202), (14212, 'эксплуатационная', 4202);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle) VALUES (14201, 'ОПД', 'Общепрофессиональные дисциплины');
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id) VALUES
  (14201, 'ОПД.Ф', 'Федеральный компонент', 14201);
INSERT INTO courses (cid, title, dis_group_id, course_index) VALUES
  (14201, 'Физика', 14201, 'ОПД.Ф.10'), (14202, 'Математика', 14201, 'ОПД.Ф.2'), (14203, 'Тактика', NULL, 'Т.1');
INSERT INTO edu_direction (edu_direct_id, "Gen_GOS", program_level, training_direct_id, dir_state, p_mastering_y, labour_intensity,
  hours_total, time_of_development, dir_reg_num, "EduForm") VALUES
  (14211, '3++', 14201, 14201, true, 5, 300, 10800, 200, '1101', 'Очное'),
  (14212, '3++', 14201, 14201, true, 5, 300, 10800, 200, '1102', 'Очное'),
  (14213, '3++', 14201, 14201, true, 5, 300, 10800, 200, '1103', 'Очное'),
  (14214, '3++', 14201, 14201, true, 5, 300, 10800, 200, '1104', 'Очное'),
  (14222, '3++', 14202, 14201, true, 3, 200, 7200, 150, '2201', 'Очное'),
  (14231, '2', 14201, 14201, true, 5, 300, 10800, 200, '0201', 'Очное'),
  (14232, '2', 14201, 14201, true, 5, 300, 10800, 200, '0202', 'Очное');
INSERT INTO edu_direction (edu_direct_id, "Gen_GOS", program_level, training_direct_id, dir_state, p_mastering_y, labour_intensity,
  hours_total, time_of_development, dir_reg_num, "EduForm", kt_code, oop_load, holidays_w3, reserve, sessions_count,
  study_training, practical_training, state_sertification, total_ze, discipline_dop, reserve_hrs, base_part, year_load,
  military_load, vacation_time, vacation_time_w, ranked_pro, teachers_dir) VALUES
  (14221, '3++', 14201, 14201, true, 5, 300, 10800, 52, '2101', 'Очное', 'КТ-17', 40, 31, 5, 10, 4, 8, 6, 300, 120,
   90, 240, 60, 30, 10, 2, 70, 80),
  (14223, '2', 14201, 14201, true, 5, 300, 10800, 52, '2102', 'Очное', NULL, 40, 31, 5, NULL, NULL, NULL, NULL, 300, NULL,
   NULL, NULL, NULL, NULL, 42, 14, NULL, NULL);
INSERT INTO edu_direct_prof_task_types (edu_direct_id, task_type_text, is_custom, is_selected, preloaded_id) VALUES
  (14211, 'Проектная', false, true, 14202), (14211, 'Снятая с перечня', true, true, NULL),
  (14211, 'эксплуатационная', false, false, 14204),
  (14212, 'проектная', false, true, 14202), (14212, 'эксплуатационная', false, true, 14204),
  (14213, 'проектная', false, true, 14202), (14213, 'эксплуатационная', false, true, 14204),
  (14214, 'проектная', false, true, 14202), (14214, 'эксплуатационная', false, true, 14204);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (14201, 'Инженер радиолокационных систем', 14211);
INSERT INTO qualif_demands (q_demand_id, mpid) VALUES (14201, 14201);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (14201, 'План 2024', 14201);
INSERT INTO curriculum_detail (idcurriculum, cid) VALUES (14201, 14201), (14201, 14202);
INSERT INTO umk (id, idcurriculum, cid, desc_fgos) VALUES (14201, 14201, 14201, NULL), (14202, 14201, 14202, 'Старое описание');
)SQL";

class StandardTabsTest : public xp::testing::ModuleTest
{
protected:
    // Runs once for a suite, and SetUp does not seed again. The script uses fixed ids, so a new
    // row must take one that is free in its table.
    static void SetUpTestSuite()
    {
        // The base comes first: the script below needs the database that db() returns.
        ModuleTest::SetUpTestSuite();
        // The script holds Cyrillic text, hence fromUtf8. An empty error text means that it ran;
        // otherwise the text is printed with the failure.
        const QString error = db().errorOf(QString::fromUtf8(kTabsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Clears what may be left in the shared registry, so that the forms come from this test's
        // registration.
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The entries are QPointers and turn null when a form is destroyed, so a form already gone
        // is skipped.
        for (TxpEditForm *f : m_open)
            if (f) {
                // Without this a changed form could ask whether to save, and no driver is left
                // here to answer the box.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // Forms may be deleted through deleteLater; those deletions are carried out now, before
        // the access service and the registry are emptied.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The form of the standard, made as the registry makes it; Prepare runs
    // before it is shown.
    TxpFGOS_WPOEditForm *open(qint32 Id, qint32 Preset = 0,
                              const std::function<void(TxpFGOS_WPOEditForm *)> &Prepare = nullptr)
    {
        // Id 0 opens a new standard, and Preset then gives its level: open(0, 14201) is a new
        // standard of level 14201, while open(14211) loads a seeded one.
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), nullptr,
                                            QStringLiteral("fgos"), Id);
        auto *f = qobject_cast<TxpFGOS_WPOEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // Set before the form is shown, as Prepare is run, so that both are in place when it
        // opens.
        f->PresetProgramLevel = Preset;
        if (Prepare)
            Prepare(f);
        // m_open only watches the form; m_refs, filled next, owns it.
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        // Opening is expected to raise no box. One that does appear is recorded and fails the
        // check below, whose message calls first() only on failure, when the list is not empty.
        const QList<xp::testing::ModalSeen> seen = answer([f] { EXPECT_TRUE(f->ShowIfUnlocked()); }, {});
        EXPECT_TRUE(seen.isEmpty()) << seen.first().text.toStdString();
        return f;
    }
    // Runs Action; the message boxes it opens are answered with Presses in
    // order (busy windows go by). What they showed comes back.
    static QList<xp::testing::ModalSeen> answer(const std::function<void()> &Action, const QStringList &Presses,
                                                const std::function<void(QWidget *)> &First = nullptr)
    {
        // A driver lives for one call, so boxes from separate actions are not mixed.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // First is queued ahead of the presses and so handles the first window.
        if (First)
            driver.then(First);
        for (const QString &p : Presses)
            driver.press(p);
        Action();
        // An answer left over means that an expected box did not open. With Presses {"Нет"} and
        // one question, nothing is pending and one entry comes back.
        EXPECT_EQ(driver.pending(), 0);
        QList<xp::testing::ModalSeen> shown;
        // Leaves out busy windows and the indicator form, so callers can compare the exact list of
        // boxes. A window that is already gone has a null widget; it is kept, and the null test
        // also keeps isBusyWindow from being called on it.
        for (const xp::testing::ModalSeen &s : driver.seen())
            if (s.className != QLatin1String("TxpFindIndicatorForm") && (!s.widget || !xp::testing::ModalDriver::isBusyWindow(s.widget)))
                shown << s;
        return shown;
    }
    static QStringList texts(const QList<xp::testing::ModalSeen> &Seen)
    {
        QStringList r;
        for (const xp::testing::ModalSeen &s : Seen)
            r << s.text;
        return r;
    }
    // Through the service's connection: the form's temporary tables live there.
    QString work(const QString &Sql)
    {
        QVariant v;
        dm().GetValueFromSQL(v, Sql);
        // A NULL and an empty text both come back as an empty string here, unlike field(), which
        // marks NULL with "~".
        return xp::varIsEmptyOrNull(v) ? QString() : v.toString();
    }
    static bool tabShown(TxpFGOS_WPOEditForm *f, QWidget *Page)
    {
        // A page that is not in the control has index -1, for which isTabVisible gives false.
        return f->cxFGOS_WPOPageControl->isTabVisible(f->cxFGOS_WPOPageControl->indexOf(Page));
    }
    static QString field(TxpFGOS_WPOEditForm *f, const char *Name)
    {
        TField *v = f->Table->FieldByName(QString::fromLatin1(Name));
        // "~" stands for NULL, so a test can tell a field without a value from one holding empty
        // text.
        return v->IsNull() ? QStringLiteral("~") : v->AsString();
    }
    // "Сохранить и продолжить" pressed; the boxes on the way are answered with Presses.
    QStringList apply(TxpFGOS_WPOEditForm *f, const QStringList &Presses = {})
    {
        // A disabled button ignores the click, so its state is checked first to make that failure
        // plain.
        EXPECT_TRUE(f->ApplyButton->isVisible() && f->ApplyButton->isEnabled());
        // An empty result means that the save went through without a box; a test that expects one
        // must pass its answer in Presses.
        return texts(answer([f] { QTest::mouseClick(f->ApplyButton, Qt::LeftButton); }, Presses));
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    // Not owning: tests may close a form themselves, and TearDown must not touch one that was
    // deleted.
    QList<QPointer<TxpEditForm>> m_open;
};

} // namespace stdtabs
