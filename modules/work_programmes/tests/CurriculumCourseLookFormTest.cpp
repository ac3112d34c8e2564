// The list of work programmes against the real data service: the years and
// the curriculum chain, the list queries of the three kinds, creating the
// missing programmes of a curriculum, and the version check before a
// programme opens.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "LookupChoice.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "list/xpCurriculumCourseLookFormUnit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpLookupFormUnit.h"
#include "MemTable.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);
// Called by the last test alone; SetUp registers just the work-programme module.
void registerCurriculaModule(xp::TModuleRegistry &Registry);

namespace {

// Curriculum 2851 of the current intake (disciplines 2861 with a programme
// in version 2, 2862 with one in version -1, 2863 without one; practice
// 2864 of its demand; module 2891 of discipline 2861); curriculum 2852 of
// another intake.
const char *const kListSql = R"SQL(
INSERT INTO education_levels (ideducationlevel, levelname, shortname, title) VALUES (1, 'Высшее образование', 'ВО', 'ВО')
  ON CONFLICT DO NOTHING;
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (2891, '2026/2027 (тест)', '2026-09-01', '2027-08-31'),
  (2892, '2025/2026 (тест)', '2025-09-01', '2026-08-31');
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (2891, '2026', 'Набор 2026 (тест)', 2891), (2892, '2025', 'Набор 2025 (тест)', 2892);
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (2851, 1, 'Специалитет');
INSERT INTO edu_direction (edu_direct_id, ps_id, program_level, "Gen_GOS") VALUES (2851, 2851, 2851, '3++');
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES (2851, 'ВУС-851', 'Связист', 2851);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (2851, 2851, 'КТ-2851');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, status) VALUES (2851, 'План связистов 2026', 2851, 1),
  (2852, 'План связистов 2025', 2851, 1);
INSERT INTO StudyYears2curriculum (idcurriculum, syid) VALUES (2851, 2891), (2852, 2892);
INSERT INTO c_edcycle (c_edcycle, number, name) VALUES (2891, '1', 'Модуль связи');
INSERT INTO courses (cid, title, alias, course_index, c_edcycle) VALUES (2861, 'Радиосвязь', 'РС', 'Б1.О.40', 2891),
  (2862, 'Проводная связь', '', 'Б1.О.41', NULL), (2863, 'Электропитание', 'ЭП', 'Б1.О.42', NULL),
  (2864, 'Войсковая стажировка', 'ВС', 'Б2.О.40', NULL);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours) VALUES (2851, 2861, 72), (2851, 2862, 36), (2851, 2863, 36);
INSERT INTO q_demand_practice (q_demand_id, cid) VALUES (2851, 2864);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer) VALUES
  (28511, 2851, 2861, 40), (28512, 2851, 2862, 20), (28513, 2851, 2863, 20), (28514, 2851, 2864, 0), (28521, 2852, 2861, 40);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version) VALUES
  (2850, 'РПД Радиосвязь', 28511, 2, 2), (2853, 'РПД Проводная связь', 28512, 1, -1), (2854, 'РПД Радиосвязь (архив)', 28511, 3, 2);
INSERT INTO curriculum_course_details (id_curriculum_course, tlid, oid, interm_test) VALUES (2850, 1, 1, 2);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, status) VALUES (2853, 'План связистов 2025 (сокращённый)', 2851, 1);
INSERT INTO StudyYears2curriculum (idcurriculum, syid) VALUES (2853, 2892);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer) VALUES (28531, 2853, 2861, 30);
)SQL";

// Holds one list form at a time in m_form. The seed is inserted once for the suite, so a test that
// edits seeded rows has to think of the tests that follow it.
class CurriculumCourseLook : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kListSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        SetAccessService(&m_access);
    }
    // Works whether or not the test left a form open: m_form turns null when the form is
    // destroyed, and deleting null does nothing. The form is removed before the access service it
    // was created under.
    void TearDown() override
    {
        if (m_form)
            m_form->close();
        delete m_form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Creates the form by its class name through the module registry, so the registration is
    // tested along with the form. The fixture deletes the form in TearDown. A second call
    // overwrites m_form, so a test that opens several forms must delete the earlier one itself.
    TxpCurriculumCourseLookForm *open()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpCurriculumCourseLookForm");
        m_form = qobject_cast<TxpCurriculumCourseLookForm *>(m_modules.CreateForm(request));
        EXPECT_TRUE(m_form);
        if (m_form)
            m_form->show();
        // Lets events queued by showing the form run before the test looks at its boxes.
        QCoreApplication::processEvents();
        return m_form;
    }
    static QStringList items(const QComboBox *Combo)
    {
        QStringList l;
        for (int i = 0; i < Combo->count(); ++i)
            l << Combo->itemText(i);
        return l;
    }
    // The list query's captions, then its rows "a|b|…" without the key.
    static QStringList listed(TxpCurriculumCourseLookForm *Form)
    {
        // Runs the form's SQL in a separate query, so the checks concern the text built by GetSQL
        // and not what the grid has loaded.
        QString sql;
        Form->GetSQL(sql);
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
        QStringList captions, rows;
        // Field 0 is the key and is skipped here and in the rows below, which keeps captions and
        // cells aligned.
        for (int i = 1; i < q->FieldCount(); ++i)
            captions << q->Fields()[i]->FieldName();
        for (; !q->Eof(); q->Next()) {
            QStringList cells;
            for (int i = 1; i < q->FieldCount(); ++i)
                cells << q->Fields()[i]->AsString();
            rows << cells.join(u'|');
        }
        // Sorting frees the expectations from the order the query returns. The captions are put in
        // front after the sort, so value(0) is the caption line whatever the rows contain.
        rows.sort();
        rows.prepend(captions.join(u'|'));
        return rows;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // A QPointer, because the form can be deleted inside a test and TearDown has to notice that.
    QPointer<TxpCurriculumCourseLookForm> m_form;
};

// Intake 2891 is linked to curriculum 2851 alone. The box therefore holds "Все" and one plan, the
// plan is selected without a click, and that selection in turn fills the profession and the
// disciplines.
TEST_F(CurriculumCourseLook, TheCurrentIntakeIsChosenAndItsOnlyCurriculumSelectsItself)
{
    TxpCurriculumCourseLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Рабочие программы  дисциплин (модулей)"));
    EXPECT_EQ(f->cbStudyYears->currentText(), QStringLiteral("Набор 2026 (тест)"));
    // Compares the first entry alone, so the number and order of the other intakes do not matter.
    EXPECT_EQ(items(f->cbStudyYears).mid(0, 1), QStringList{QStringLiteral("Все")});
    EXPECT_EQ(f->cbEducationLevel->DisplayText(), QStringLiteral("Все"));
    // With no level ticked the list stands for all three levels, not for an empty filter; one tick
    // narrows it, as the next test shows with "2".
    EXPECT_EQ(f->LevelList(), QStringLiteral("1,2,3"));
    EXPECT_EQ(items(f->cbCurriculum), QStringList({"Все", "План связистов 2026"}));
    EXPECT_EQ(f->cbCurriculum->currentIndex(), 1);
    EXPECT_EQ(f->MilitaryProfession->text(), QStringLiteral("ВУС-851"));
    // The entries are in title order with the index in brackets. Practice 2864 is among them
    // because it too has a curriculum_detail row.
    EXPECT_EQ(items(f->cbCourse), QStringList({"Все", "Войсковая стажировка (Б2.О.40)", "Проводная связь (Б1.О.41)", "Радиосвязь (Б1.О.40)",
                                               "Электропитание (Б1.О.42)"}));
    // All intakes: both curricula, "Все" kept.
    f->cbStudyYears->setCurrentIndex(0);
    // Without the intake filter, plans 2852 and 2853 join 2851. In name order the selected plan
    // moves from index 1 to index 3, so the refill has to keep the choice by plan and not by
    // position.
    EXPECT_EQ(items(f->cbCurriculum), QStringList({"Все", "План связистов 2025", "План связистов 2025 (сокращённый)", "План связистов 2026"}));
    EXPECT_EQ(f->cbCurriculum->currentText(), QStringLiteral("План связистов 2026"));
}

// Closing the level box after changing its ticks refills the curricula and,
// through the curriculum, the disciplines.
TEST_F(CurriculumCourseLook, ClosingTheLevelBoxRefillsCurriculaAndDisciplines)
{
    TxpCurriculumCourseLookForm *f = open();
    ASSERT_TRUE(f);
    ASSERT_EQ(items(f->cbCurriculum), QStringList({"Все", "План связистов 2026"}));
    TcxCheckComboBox *levels = f->cbEducationLevel;
    // The user opens the list, clicks the named level and closes it by Escape.
    const auto choose = [levels](const QString &Level) {
        levels->showPopup();
        QAbstractItemView *list = levels->view();
        const int i = levels->findText(Level);
        // A failed ASSERT leaves the lambda, not the test, so the checks after the call still run.
        ASSERT_GE(i, 0);
        // Item views take mouse input on their viewport, and visualRect gives the item's place in
        // viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(levels->model()->index(i, 0)).center());
        QTest::keyClick(list, Qt::Key_Escape);
        // The refill hangs on the closing of the list, so the checks that follow mean something
        // only if Escape really closed it.
        ASSERT_FALSE(levels->DroppedDown());
    };
    // The seeded plans hang on preparation structure 2851 of education level 1. Level 2 therefore
    // matches none of them, and the emptied curriculum box must also clear the disciplines and the
    // profession.
    choose(QStringLiteral("СПО"));
    EXPECT_EQ(f->LevelList(), QStringLiteral("2"));
    EXPECT_EQ(items(f->cbCurriculum), QStringList{QStringLiteral("Все")});
    EXPECT_EQ(items(f->cbCourse), QStringList{QStringLiteral("Все")});
    EXPECT_TRUE(f->MilitaryProfession->text().isEmpty());
    // The earlier tick is not taken off here; level 1 is added to level 2, which is enough to
    // bring the plan back.
    choose(QStringLiteral("ВО"));
    EXPECT_EQ(items(f->cbCurriculum), QStringList({"Все", "План связистов 2026"}));
    EXPECT_EQ(items(f->cbCourse), QStringList({"Все", "Войсковая стажировка (Б2.О.40)", "Проводная связь (Б1.О.41)", "Радиосвязь (Б1.О.40)",
                                               "Электропитание (Б1.О.42)"}));
}

// "Откат к предыдущей версии" is an item of the grid's own menu, opened by the
// right button, and follows the option and the programme's version.
TEST_F(CurriculumCourseLook, TheRollbackItemIsInTheGridsMenu)
{
    // Three states of the item: hidden with the option off, shown but disabled for 2853 at version
    // -1, enabled for 2850 at version 2. The enabled case stands last because its click changes
    // the version of 2850, which the first case relies on.
    const struct
    {
        bool option;
        qint32 programme;
        bool visible, enabled;
    } cases[] = {{false, 2850, false, false}, {true, 2853, true, false}, {true, 2850, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.option).arg(c.programme).toStdString());
        // The option row is deleted in each pass and inserted again just for the cases that need
        // it, before the form opens, so a pass does not depend on the previous one.
        ASSERT_EQ(db().errorOf(QStringLiteral("DELETE FROM options WHERE name = 'ShowRollbackFunctions';")
                               + (c.option ? QStringLiteral("INSERT INTO options (name, value) VALUES ('ShowRollbackFunctions', '1');")
                                           : QString())),
                  QString());
        TxpCurriculumCourseLookForm *f = open();
        ASSERT_TRUE(f);
        // Gives the grid room, since the click position is taken from the visible rectangle of the
        // current cell.
        f->resize(1200, 800);
        f->Refresh();
        f->DataSource()->LocateID(c.programme);
        // Guards against a failed search: the menu would otherwise be judged for some other
        // programme.
        ASSERT_EQ(f->DataSource()->CurrentID(), c.programme);
        TDBGridEh *grid = f->DataSource()->Grid();
        const QPoint at = grid->visualRect(grid->currentIndex()).center();
        QContextMenuEvent right(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        // sendEvent delivers the event at once, so the menu can be examined on the next lines.
        // This works because the menu is still open when the call returns.
        QApplication::sendEvent(grid->viewport(), &right);
        QMenu *menu = grid->popupMenu();
        ASSERT_TRUE(menu && menu->isVisible());
        QAction *rollback = nullptr;
        // The hidden item stays among the menu's actions, so it is found by text in every case and
        // its visibility is checked separately.
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Откат к предыдущей версии"))
                rollback = a;
        ASSERT_TRUE(rollback);
        EXPECT_EQ(rollback->isVisible(), c.visible);
        EXPECT_EQ(rollback->isEnabled(), c.enabled);
        if (c.enabled)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rollback).center());
        menu->hide();
        // Expected versions by case: 2850 with the option off keeps 2, 2853 keeps its seeded -1,
        // and 2850 after the click goes from 2 to -1.
        EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(version, 0) FROM curriculum_course WHERE id_curriculum_course = %1").arg(c.programme)),
                  c.enabled ? QStringLiteral("-1") : c.programme == 2850 ? QStringLiteral("2") : QStringLiteral("-1"));
        // open() will overwrite m_form in the next pass, so this pass disposes of its own form.
        m_form->close();
        delete m_form.data();
    }
    // Puts back the seeded version and removes the option, because other tests expect 2850 to be
    // at version 2.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE curriculum_course SET version = 2 WHERE id_curriculum_course = 2850; "
                                          "DELETE FROM options WHERE name = 'ShowRollbackFunctions';")),
              QString());
}

TEST_F(CurriculumCourseLook, TheListQueriesOfTheThreeKinds)
{
    TxpCurriculumCourseLookForm *f = open();
    ASSERT_TRUE(f);
    // One curriculum: the archived programme left out, the hours not given to themes.
    EXPECT_EQ(listed(f), QStringList({"Название|Воен.специальн.|Учебный план|Дисциплина РПД|Нераспределено|Файлы|Кафедра|Статус",
                                      "РПД Проводная связь|ВУС-851|План связистов 2026|Б1.О.41 Проводная связь|20|False||проект",
                                      "РПД Радиосвязь|ВУС-851|План связистов 2026|Б1.О.40 Радиосвязь|38|False||утвержденная"}));
    // With "Все" chosen the query has another shape: the column of unassigned hours goes, and the
    // discipline's index gets a column of its own. The archived programme, status 3, comes in
    // through the check box.
    f->cbCurriculum->setCurrentIndex(0);
    f->cbWithArchive->setChecked(true);
    const QStringList all = listed(f);
    EXPECT_EQ(all.value(0), QStringLiteral("Название|Воен.специальн.|Учебный план|Индекс дисциплины|Дисциплина РПД|Файлы|Кафедра|Статус"));
    EXPECT_TRUE(all.contains(QStringLiteral("РПД Радиосвязь (архив)|ВУС-851|План связистов 2026|Б1.О.40|Радиосвязь|False||архив")))
        << all.join(u'\n').toStdString();
    // Switching the kind changes the table, the key field and the contents of the curriculum box
    // together, so the selection is checked again afterwards.
    f->rbPractice->setChecked(true);
    EXPECT_EQ(f->TableName(), QStringLiteral("curriculum_practice"));
    // The only curriculum with practices is chosen by itself: its hours column too.
    EXPECT_EQ(f->cbCurriculum->currentText(), QStringLiteral("План связистов 2026"));
    EXPECT_EQ(listed(f).value(0), QStringLiteral("Уровень|Название|Уч. план|Дисциплина|ВС|Индекс|Кафедра|Статус|Нераспределено"));
    f->rbModule->setChecked(true);
    EXPECT_EQ(f->KeyField(), QStringLiteral("id"));
    EXPECT_EQ(listed(f).value(0), QStringLiteral("Уровень|Название|Уч. план|Модуль|Статус"));
    // isVisible() is false for any child of a form that is not shown; the check carries weight
    // because open() has shown it.
    EXPECT_FALSE(f->cbMetaCourse->isVisible());
}

TEST_F(CurriculumCourseLook, FillingCreatesTheMissingProgrammesOnce)
{
    TxpCurriculumCourseLookForm *f = open();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->cbCurriculum->currentText(), QStringLiteral("План связистов 2026"));
    ASSERT_TRUE(f->FillButton->isEnabled());
    // One line for the whole curriculum, title:status:version:discipline for each programme. The
    // explicit order makes it comparable as a string. concat_ws drops nulls, so a missing version
    // would shorten an entry.
    const auto programmes = [this] {
        return scalar(QStringLiteral("SELECT string_agg(concat_ws(':', cc.title, cc.status, cc.version, cd.cid), ' ' ORDER BY cd.cid, cc.title) "
                                     "FROM curriculum_course cc JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail "
                                     "WHERE cd.idcurriculum = 2851"));
    };
    f->FillButton->click();
    // Discipline 2863 was the one without a programme and gets "РПД.ЭП", named by its alias, with
    // status 1 and version 2. The seeded three keep their status and version, and practice 2864
    // gets nothing in this table.
    EXPECT_EQ(programmes(), QStringLiteral("РПД Радиосвязь:2:2:2861 РПД Радиосвязь (архив):3:2:2861 РПД Проводная связь:1:-1:2862 "
                                           "РПД.ЭП:1:2:2863"));
    f->FillButton->click();
    // Three seeded programmes and one created make 4; a second click that ignored existing
    // programmes would raise the count.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM curriculum_course cc JOIN curriculum_detail cd ON cd.id_curr_detail = "
                                    "cc.id_curr_detail WHERE cd.idcurriculum = 2851")),
              QStringLiteral("4"));
    // Both clicks come before the single query: a duplicate would show up as a second entry in the
    // aggregated string. The same holds for the modules below.
    f->rbPractice->setChecked(true);
    f->FillButton->click();
    f->FillButton->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', title, status, cid), ' ') FROM curriculum_practice WHERE idcurriculum = 2851")),
              QStringLiteral("РПП.ВС:1:2864"));
    f->rbModule->setChecked(true);
    f->FillButton->click();
    f->FillButton->click();
    // One row is expected because 2861 is the sole discipline of the plan that belongs to a
    // module; the others have no c_edcycle.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', title, status, c_edcycle), ' ') FROM curriculum_module WHERE idcurriculum = 2851")),
              QStringLiteral("РП_План связистов 2026_1:1:2891"));
}

TEST_F(CurriculumCourseLook, FillingWithoutACurriculumAsksForOne)
{
    TxpCurriculumCourseLookForm *f = open();
    ASSERT_TRUE(f);
    f->cbCurriculum->setCurrentIndex(0);
    xp::testing::ModalDriver driver;
    driver.then([](QWidget *w) { w->close(); });
    // Calls the handler directly, so the check for a curriculum is tested whatever state the
    // button is in.
    f->FillButtonClick();
    // Fatal, because first() on an empty list is not allowed.
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen().first().text, QStringLiteral("Укажите учебный план"));
}

TEST_F(CurriculumCourseLook, AProgrammeOfTheCurrentVersionOpensAndOneMarkedForRollBackAsks)
{
    TxpCurriculumCourseLookForm *f = open();
    ASSERT_TRUE(f);
    f->Refresh();
    f->DataSource()->LocateID(2850);
    ASSERT_EQ(f->DataSource()->CurrentID(), 2850);
    bool allow = true;
    // allow is passed by reference and is the method's verdict. For version 2 it stays true, and
    // the plan and intake of the row are left as parameters for the form that opens.
    f->BeforeEdit(nullptr, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(f->getParam(QStringLiteral("idcurriculum")), 2851);
    EXPECT_EQ(f->getParam(QStringLiteral("syid")), 2891);
    f->DataSource()->LocateID(2853);
    ASSERT_EQ(f->DataSource()->CurrentID(), 2853);
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Нет"));
    // Set to true again, so that the false below can come from nowhere but this call.
    allow = true;
    f->BeforeEdit(nullptr, allow);
    EXPECT_FALSE(allow);
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen().first().text, QStringLiteral("Текущая рабочая программа была создана в старой версии программы. \r\n"
                                                         "Вы хотите обновить её до новой версии?"));
}

TEST_F(CurriculumCourseLook, AProgrammeIsLinkedToTheCompatibleCurriculaOnlyAndOnlyOnce)
{
    TxpCurriculumCourseLookForm *f = open();
    ASSERT_TRUE(f);
    f->Refresh();
    f->DataSource()->LocateID(2850);
    ASSERT_EQ(f->DataSource()->CurrentID(), 2850);
    // Picks the curricula, closes the Boxes boxes that follow.
    const auto link = [f](const QString &Pick, int Boxes) {
        QStringList offered, texts;
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *p = qobject_cast<TxpLookupForm *>(w);
            if (!p) {
                ADD_FAILURE() << xp::testing::ModalDriver::describe(w).className.toStdString() << " "
                              << xp::testing::ModalDriver::describe(w).text.toStdString();
                // Closes the stray window so that the click on AddCurrButton can return and the
                // failure be reported.
                w->close();
                return;
            }
            xp::MemTable *t = p->DataSource()->MemTable();
            // Each offered row is recorded as key|plan|intake before anything is marked.
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, 0) + u'|' + t->text(r, 1) + u'|' + t->text(r, 2);
            p->MarkKeys(Pick);
            p->SelectButtonClick();
        });
        // The message boxes are queued up front as well, since they appear one after another
        // within the same click. Too small a number for Boxes would leave a window without an
        // answer.
        for (int i = 0; i < Boxes; ++i)
            driver.then([](QWidget *w) { w->close(); });
        f->AddCurrButton->click();
        // The driver also records the busy windows it lets through; they are left out by class
        // name so that the texts do not depend on whether one appeared.
        for (const auto &seen : driver.seen())
            if (seen.className != QLatin1String("TxpFindIndicatorForm"))
                texts << seen.text;
        // The first text belongs to the picker itself and is dropped. The "--" entry separates the
        // offered rows from the messages.
        return offered + QStringList{QStringLiteral("--")} + texts.mid(1);
    };
    // Programme 2850 teaches 2861 with 40 hours. Plan 2852 gives the same discipline 40 hours and
    // is linked; plan 2853 gives it 30 and is reported as a mismatch. The two plans thus bring one
    // message each, which is why two boxes are queued.
    EXPECT_EQ(link(QStringLiteral("2852,2853"), 2),
              QStringList({"2852|План связистов 2025|Набор 2025 (тест)", "2853|План связистов 2025 (сокращённый)|Набор 2025 (тест)",
                           "2851|План связистов 2026|Набор 2026 (тест)", "--",
                           "Дисциплины связаны с дополнительным учебным планом: \r\nРПД Радиосвязь связана с План связистов 2025",
                           "Не совпадает распределение часов для дисциплин учебных планов: \r\nРПД Радиосвязь (Радиосвязь) для учебного "
                           "плана: План связистов 2025 (сокращённый)"}));
    // The link is stored as the key of the other plan's detail row, 28521, and not as the plan's
    // own key. The user who made the change is recorded with it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', id_curr_details::text, whochange_mid) FROM curriculum_course WHERE id_curriculum_course = 2850")),
              QStringLiteral("{28521}|") + QString::number(xpApp().GetUserInfo()->Mid));
    // Linking the same plan again must leave one element in the array, not {28521,28521}. The
    // returned texts are ignored; the stored value decides.
    link(QStringLiteral("2852"), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_curr_details::text FROM curriculum_course WHERE id_curriculum_course = 2850")),
              QStringLiteral("{28521}"));
}

} // namespace

// A new module added from the list of module programmes starts on the
// curriculum and the module the list is filtered by.
TEST_F(CurriculumCourseLook, ANewModuleTakesTheListsCurriculumAndModule)
{
    // A second module in the curriculum, so that the new record cannot take the only one.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO c_edcycle (c_edcycle, number, name) VALUES (2892, '2', 'Модуль питания'); "
                                            "UPDATE courses SET c_edcycle = 2892 WHERE cid = 2863;"))
                    .isEmpty());
    // Must come before AddButton is clicked, as the new module record is opened with this module
    // registered too.
    registerCurriculaModule(m_modules);
    TxpCurriculumCourseLookForm *f = open();
    ASSERT_TRUE(f);
    // The kind's switch and the module's list, as the user works them.
    QTest::mouseClick(f->rbModule, Qt::LeftButton, {}, QPoint(8, f->rbModule->height() / 2));
    ASSERT_TRUE(f->rbModule->isChecked());
    ASSERT_EQ(f->TableName(), QStringLiteral("curriculum_module"));
    ASSERT_EQ(GetSelectedKey(f->cbCurriculum, 0), 2851);
    // Looks at the last two entries, so whatever precedes the modules in the box is left open.
    ASSERT_EQ(items(f->cbCourse).mid(items(f->cbCourse).size() - 2), QStringList({"Модуль питания", "Модуль связи"}));
    xp::testing::chooseInList(f->cbCourse, QStringLiteral("Модуль питания"));
    // The start values tell failures apart: -1 means the window's step never ran, -2 that the
    // named box was not found in it.
    qint64 curriculum = -1, chosen = -1;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([&](QWidget *w) {
        // The new record's boxes are found by object name and read while the window is open, since
        // it is gone once the click on AddButton returns.
        const auto *c = w->findChild<QComboBox *>(QStringLiteral("EditCurriculum"));
        const auto *m = w->findChild<QComboBox *>(QStringLiteral("EditModule"));
        curriculum = c ? GetSelectedKey(c, 0) : -2;
        chosen = m ? GetSelectedKey(m, 0) : -2;
        xp::testing::clickButton(w, QStringLiteral("Отмена"));
    });
    // The new record is given up unsaved.
    driver.press(QStringLiteral("Нет"));
    QTest::mouseClick(f->AddButton, Qt::LeftButton);
    QStringList titles;
    for (const auto &seen : driver.seen())
        if (seen.className != QLatin1String("TxpFindIndicatorForm"))
            titles << seen.title;
    // Exactly two windows in this order: the new record, then the question raised by cancelling
    // it.
    EXPECT_EQ(titles, QStringList({"Новая запись", "Подтверждение"}));
    EXPECT_EQ(curriculum, 2851);
    // 2892 is the key of the module chosen in the list, so the new record took over the filter and
    // not the other module, 2891.
    EXPECT_EQ(chosen, 2892);
    // Declining to save must leave no row behind, even though the record was prefilled.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM curriculum_module")), QStringLiteral("0"));
}
