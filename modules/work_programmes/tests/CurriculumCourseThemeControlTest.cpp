// The milestone control of the work-programme editor against the real data
// service: the tree built from the content tree, the stored rows shown, the
// control types offered, the typed hours and the save.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "ModuleContract.h"
#include "VirtualStringTree.h"
#include "course/xpContentTreeData.h"
#include "course/xpCourseControlTypes.h"
#include "course/xpCurriculumCourseEditFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>

// Opens the work-programme editor on seeded programme 2050 and works on its milestone-control grid
// as a user would, reading the result back from the grid and from the table. Each test gets its
// form from open(), which shows the editor and turns to the page under test, and then addresses
// rows by their place in the tree walk. The seeded control rows are shared by the suite, so the
// test that saves puts them back. Parsing and formatting of hours are checked on static functions
// first and then through the grid.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// The content of programme 2050: in term А section 2081 with themes 2082 and
// 2083 and theme 2084; in term Б section 2081 with theme 2082 again; the
// self-study block holds section 2085 with theme 2086. Stored control rows
// for 2082, 2084 and the self-study theme 2086.
const char *const kThemeControlSql = R"SQL(
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (2051, 2, 'Специалитет');
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES (2051, '11.05.01', 'Радиоэлектронные системы');
INSERT INTO edu_direction (edu_direct_id, program_level, training_direct_id, specialization, "Gen_GOS") VALUES (2051, 2051, 2051, 'Радиолокация', '3++');
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, specialization) VALUES (2051, 'ВУС-310', 'Радиолокация', 2051, 'Радиолокационные станции');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (2051, 2051, 'КТ-2051');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, intensity_unit_hrs) VALUES (2051, 'План радиолокации 2024', 2051, '2024-06-01', 36);
INSERT INTO courses (cid, title, course_index) VALUES (2061, 'Радиолокация', 'Б1.О.21');
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES (2051, 2061, 108, 3);
INSERT INTO termslist (tlid, eyid, name, sorting) VALUES (2051, 2051, 'Семестр А', 1), (2052, 2051, 'Семестр Б', 2);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, fin_exam, fin_test, fin_test_with_grade, fin_test_work) VALUES
  (20511, 2051, 2061, 50, 4, 2, ARRAY[2051], ARRAY[2052], ARRAY[2051], ARRAY[2051]);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra) VALUES
  (20511, 2051, 2051, 30, 't', NULL), (20511, 2051, 2051, 10, 's', NULL), (20511, 2051, 2051, 4, 'e', NULL),
  (20511, 2051, 2051, 2, 'o', NULL), (20511, 2052, 2051, 20, 't', NULL), (20511, 2052, 2051, 6, 's', NULL);
INSERT INTO eventtools (typeid, alias, typename) VALUES (2071, 'Л', 'Лекция'), (2072, 'С', 'Семинар'), (2073, 'ЛР', 'Лабораторная работа');
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (2051, 2071, true, 1), (2051, 2072, true, 2), (2051, 2073, true, 3);
INSERT INTO curr_detail_assign (cid, idcurriculum, lesson_class, units) VALUES (2061, 2051, 2071, 16), (2061, 2051, 2072, 20);
INSERT INTO organizations (oid, cid, title_index, title, level, prev_ref) VALUES
  (2081, 2061, '1', 'Основы радиолокации', 0, -1), (2082, 2061, '1.1', 'Принцип радиолокации', 1, 2081),
  (2083, 2061, '1.2', 'Дальность обнаружения', 1, 2082), (2084, 2061, '2', 'Помехи', 0, 2083),
  (2085, 2061, '3', 'Антенные системы', 0, 2084), (2086, 2061, '3.1', 'Фазированные решётки', 1, 2085);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version) VALUES (2050, 'РПД Радиолокация', 20511, 1, 2);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, "order", test, interm_test, independent_work) VALUES
  (20901, 2050, 2051, 2051, NULL, 0, NULL, NULL, NULL), (20902, 2050, 2051, 2051, 2082, 2, NULL, NULL, NULL),
  (20903, 2050, 2051, 2051, 2083, 3, NULL, NULL, NULL), (20904, 2050, 2051, 2051, 2084, 4, NULL, NULL, NULL),
  (20905, 2050, 2051, 2051, -3, 5, 4, NULL, 0), (20906, 2050, 2052, 2051, 2082, 8, NULL, NULL, NULL);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (20902, 2071, 6), (20902, 2072, 4), (20903, 2071, 6), (20903, 2073, 2), (20904, 2072, 8), (20906, 2071, 4);
INSERT INTO curriculum_course_homework_details (id, id_curriculum_course, oid, "order") VALUES (20951, 2050, 2086, 12);
INSERT INTO curriculum_course_control (id_curriculum_course, oid, lesson_type, hours) VALUES
  (2050, 2082, 9, 2.5), (2050, 2084, 11, 1), (2050, 2086, 4, 3);
)SQL";

// Holds at most one open editor per test and takes it down again with the access service and the
// form registry, both of which outlive a single test.
class CurriculumCourseThemeControl : public xp::testing::ModuleTest
{
protected:
    // Seeded once for all the tests here, so a test that changes these rows has to restore them
    // itself.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kThemeControlSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The registry is shared by the process. It is emptied before the module registers its
        // forms, so that the lookup in open() finds just the ones registered here.
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Полный"));
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The pointer is already null if the form was destroyed during the test or never created.
        if (m_form) {
            // Has to be set before close(): the hours test leaves the grid changed, and nobody is
            // there to answer a question about saving.
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        // Lets go of the form before the deferred deletes are flushed on the next line.
        m_ref = {};
        // Objects given to deleteLater() wait for an event loop, which does not run between tests.
        // Flushing here destroys the form while the access service and m_access still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Keeps the owning reference in m_ref and returns a plain pointer to the form, or null when
    // the form has another type. Callers assert on the result, as this function cannot use a fatal
    // assertion itself: it returns a value.
    TxpCurriculumCourseEditForm *open()
    {
        m_ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr, QString(), 2050);
        m_form = qobject_cast<TxpCurriculumCourseEditForm *>(m_ref.get());
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        // The page controls are nested: the page chosen in PageControl1 is itself the PageControl
        // that holds further pages.
        m_form->PageControl1->setCurrentWidget(m_form->PageControl);
        return m_form;
    }
    // "depth oid code title|type|hours|open" per node, as shown.
    QStringList tree() const
    {
        // The walk also visits the children of collapsed nodes, so the list shows the whole tree
        // and the last field tells whether a node is open.
        QStringList l;
        TVirtualStringTree *g = m_form->TemaControlGrid;
        for (PVirtualNode n = g->GetFirst(); n; n = g->GetNext(n)) {
            int depth = 0;
            // A top-level item has no parent, so sections come out with depth 0 and their themes
            // with 1.
            for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
                ++depth;
            l << QStringLiteral("%1 %2 %3 %4|%5|%6|%7")
                     .arg(depth)
                     .arg(TxpCurriculumCourseEditForm::ThemeControlData(n)->Oid)
                     .arg(g->Text(n, 0), g->Text(n, 1), g->Text(n, 2), g->Text(n, 3))
                     .arg(g->Expanded(n) ? 1 : 0);
        }
        return l;
    }
    // Counts in the same order as tree(): 0 is section 2081, 1 theme 2082, 2 theme 2083, 3 theme
    // 2084, and 4 and 5 are section 2081 and theme 2082 again in the second term. Gives null past
    // the end.
    PVirtualNode node(int Index) const
    {
        TVirtualStringTree *g = m_form->TemaControlGrid;
        PVirtualNode n = g->GetFirst();
        for (int i = 0; n && i < Index; ++i)
            n = g->GetNext(n);
        return n;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
    // Clears itself when the form is destroyed, which is what lets TearDown test it.
    QPointer<TxpCurriculumCourseEditForm> m_form;
};

TEST_F(CurriculumCourseThemeControl, TheTreeMirrorsTheContentWithoutTheSelfStudyBlockAndOpensWhereRowsAreStored)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // The content tab is loaded first.
    EXPECT_GE(f->PageState(f->ThemePage), 1);
    QTreeWidgetItem *h = f->TemaControlGrid->headerItem();
    EXPECT_EQ(QStringList({h->text(0), h->text(1), h->text(2), h->text(3)}),
              QStringList({"Код", "Тема (раздел)", "Тип контрольного занятия", "Кол-во часов"}));
    // The stored row of 2082, type 9 with 2.5 hours, appears at its first place only; the one in
    // the second term stays blank, as a stored row names a theme but no term. Only the first
    // section is open, because a theme below it has a row. Theme 2086 has a row as well but
    // belongs to the self-study block and is absent.
    EXPECT_EQ(tree(), QStringList({"0 2081 1 Основы радиолокации||0|1", "1 2082 1.1 Принцип радиолокации|Контр. раб.|2,5|0",
                                   "1 2083 1.2 Дальность обнаружения||0|0", "0 2084 2 Помехи|Зачёт|1|0",
                                   "0 2081 1 Основы радиолокации||0|0", "1 2082 1.1 Принцип радиолокации||0|0"}));
    // Filling the grid from the database must not count as an edit.
    EXPECT_FALSE(f->IsControlChanged(f->TemaControlGrid));
}

TEST_F(CurriculumCourseThemeControl, ABranchIsOfferedOnlyTheEmptyTypeAndALeafEveryName)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    QStringList all;
    for (const char *name : ControlTypeNames)
        all << QString::fromUtf8(name);
    // One case each for a section with themes, a theme with a stored type and a theme without one.
    const struct
    {
        int index;
        QStringList offered;
        QString current;
    } cases[] = {{0, {QString()}, QString()}, {1, all, QStringLiteral("Контр. раб.")}, {2, all, QString()}};
    for (const auto &c : cases) {
        // Column 2 is the control type. The editor widget exists only while the node is being
        // edited, so it is looked up after this call.
        ASSERT_TRUE(f->TemaControlGrid->EditNode(node(c.index), 2)) << c.index;
        auto *combo = qobject_cast<QComboBox *>(f->TemaControlGrid->EditLink()->EditorWidget());
        ASSERT_TRUE(combo) << c.index;
        QStringList offered;
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        EXPECT_EQ(offered, c.offered) << c.index;
        EXPECT_EQ(combo->currentText(), c.current) << c.index;
        EXPECT_FALSE(combo->isEditable());
        // Closes the editor without taking its value, so the next case starts from an unchanged
        // grid.
        f->TemaControlGrid->CancelEditNode();
    }
}

TEST_F(CurriculumCourseThemeControl, TypedHoursAreReadWithPointOrCommaAndRoundedToHundredths)
{
    // Negative, empty and unreadable input all give 0. A tie goes to the even hundredth: 0.125 is
    // 12.5 hundredths and becomes 0.12, while 0.135 is 13.5 and becomes 0.14.
    const struct
    {
        const char *typed;
        double hours;
    } cases[] = {{"1.5", 1.5}, {"1,5", 1.5}, {"-2", 0}, {"abc", 0}, {"0.125", 0.12}, {"0,135", 0.14}, {"", 0}, {"12", 12}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(TxpCurriculumCourseEditForm::ParseControlHours(QString::fromUtf8(c.typed)), c.hours) << c.typed;
    // The separator is passed in, and trailing zeros are dropped: 3 gives "3" and not "3.00".
    EXPECT_EQ(TxpCurriculumCourseEditForm::FormatControlHours(2.5, u','), QStringLiteral("2,5"));
    EXPECT_EQ(TxpCurriculumCourseEditForm::FormatControlHours(0.12, u'.'), QStringLiteral("0.12"));
    EXPECT_EQ(TxpCurriculumCourseEditForm::FormatControlHours(3, u'.'), QStringLiteral("3"));

    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // Goes through the grid's own handler for column 3: typed with a point, rounded from 1.256 to
    // 1.26 and shown with a comma.
    f->TemaControlGridNewText(node(2), 3, QStringLiteral("1.256"));
    EXPECT_EQ(f->TemaControlGrid->Text(node(2), 3), QStringLiteral("1,26"));
    EXPECT_TRUE(f->IsControlChanged(f->TemaControlGrid));
}

TEST_F(CurriculumCourseThemeControl, SavingUpdatesOrInsertsTypedRowsAndDeletesTheRest)
{
    // Set up before anything is changed, so the seeded rows come back on each way out of the test,
    // a failed assertion included. The other tests expect exactly these three rows.
    const auto cleanup = qScopeGuard([] {
        db().errorOf(QStringLiteral("DELETE FROM curriculum_course_control WHERE id_curriculum_course = 2050; "
                                    "INSERT INTO curriculum_course_control (id_curriculum_course, oid, lesson_type, hours) VALUES "
                                    "(2050, 2082, 9, 2.5), (2050, 2084, 11, 1), (2050, 2086, 4, 3)"));
    });
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // Theme 2083 has no stored row yet, so a type and hours given here lead to an insert; it is
    // stored as type 3 with 0.5 hours.
    f->TemaControlGridNewText(node(2), 2, QStringLiteral("Лаб. работа"));
    f->TemaControlGridNewText(node(2), 3, QStringLiteral("0.5"));
    // Theme 2082 keeps its type 9 and only its hours change from 2.5 to 4, which is the update
    // case.
    f->TemaControlGridNewText(node(1), 3, QStringLiteral("4"));
    // No type: the stored row goes.
    f->TemaControlGridNewText(node(3), 2, QString());
    // Of the three seeded rows only the one for 2082 is left afterwards. The row of 2084 goes
    // because its type was emptied, and that of 2086 because the self-study theme has no node in
    // this tree. The query casts the hours to float8 so that they print as 4 and 0.5 whatever
    // scale the column has.
    f->SaveThemeControl();
    EXPECT_FALSE(f->IsControlChanged(f->TemaControlGrid));
    // Theme 2082 is also listed, without a type, under term Б: its row stays.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', oid, lesson_type, hours::float8), ',' ORDER BY oid) "
                                    "FROM curriculum_course_control WHERE id_curriculum_course = 2050")),
              QStringLiteral("2082:9:4,2083:3:0.5"));
}

} // namespace
