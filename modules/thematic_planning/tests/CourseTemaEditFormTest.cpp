// The thematic plan of a discipline: its record form, the lesson tree, the
// generators, the numbering and the operations on lessons, against the real
// database.

#include "QStringPrintTo.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "CourseTemaEditFormUnit.h"
#include "CourseTemaLessonsUnit.h"
#include "Field.h"
#include "ModuleContract.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpFilesFrameUnit.h"

#include "messagesGUIunit.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <functional>

#include <ostream>

// Tests the plan form end to end: a form is created through CreateEditForm, its handlers are
// called directly, and the outcome is read from widgets, from the lesson tree and by SQL from the
// tables. The module has to be registered and the access service set before a form is created, so
// both fixtures do this in SetUp. They keep the open form in m_ref and release it first in
// TearDown. Most cases write lessons into course_tema_detail with a generator and then edit,
// number, check or delete them. Modal questions are answered by buttons queued beforehand, and the
// question texts are compared as well.
void registerThematicPlanningModule(xp::TModuleRegistry &Registry);

namespace {

// A programme of general tactics: term 1 with a section, its subsection and
// two topics (hours per kind), a topic of the section with a required
// control lesson, an examination in the session; term 2 with a topic of
// legacy hours only and a credit in term time.
const char *const PlanFixture = R"(
INSERT INTO eventtools (typeid, alias, typename, lessontype) VALUES
  (51, 'Л', 'Лекция', 1), (45, 'ПЗ', 'Практическое занятие', 2), (46, 'КР', 'Контрольная работа', 3),
  (47, 'С', 'Семинар', 4) ON CONFLICT (typeid) DO UPDATE SET lessontype = EXCLUDED.lessontype, typename = EXCLUDED.typename;
INSERT INTO meta_course (id, name) VALUES (96851, 'Общая тактика');
INSERT INTO courses (cid, title, course_index, meta_course) VALUES (96801, 'Общая тактика', 'Б1.О.07', 96851),
  (96802, 'Топография', 'Б1.О.08', NULL);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName") VALUES (96811, 'Кафедра тактики', 'КТ');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (96801, 96811, 1);
INSERT INTO l_mcourse_cathedra (meta_course, idcathedra) VALUES (96851, 96811);
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (96861, 1, 'Специалитет');
INSERT INTO edu_direction (edu_direct_id, program_level, name, "Gen_GOS") VALUES (96862, 96861, 'Тактика', '3++');
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (96863, 'Командир взвода', 96862);
INSERT INTO qualif_demands (q_demand_id, mpid, name, intensity_unit_hrs) VALUES (96864, 96863, 'ФГОС 3++', 36);
INSERT INTO program_lesson_classes (ps_id, lesson_class, sorting) VALUES (96861, 51, 1), (96861, 45, 2), (96861, 46, 3), (96861, 47, 4);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (96821, 'Учебный план 2026', 96864),
  (96822, 'Учебный план 2027', 96864);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (96871, 96821, 96801), (96872, 96822, 96801),
  (96873, 96821, 96802);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details, version) VALUES
  (96881, 'Рабочая программа по общей тактике', 96871, '{96872}', 2),
  (96882, 'Рабочая программа по топографии', 96873, NULL, 2);
INSERT INTO termslist (tlid, name, sorting, number) VALUES (96891, 'Семестр 1', 1, '1'), (96892, 'Семестр 2', 2, '2');
INSERT INTO organizations (oid, cid, title_index, title, level, prev_ref) VALUES
  (96901, 96801, '1', 'Основы общевойскового боя', 0, -1),
  (96902, 96801, '1.1', 'Оборона', 1, 96901),
  (96903, 96801, '1.1.1', 'Оборона взвода', 2, 96902),
  (96904, 96801, '1.1.2', 'Оборона роты', 2, 96903),
  (96905, 96801, '1.2', 'Контроль по разделу', 1, 96904),
  (96906, 96801, '2', 'Наступление', 0, -1),
  (96907, 96802, '1', 'Карта', 0, -1);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid, "order",
  independent_work, interm_test, test, lecturing, seminar) VALUES
  (96911, 96881, 96891, NULL, 0, 10, NULL, NULL, NULL, NULL),
  (96912, 96881, 96891, 96903, 1, 4, NULL, NULL, NULL, NULL),
  (96913, 96881, 96891, 96904, 2, 0, NULL, NULL, NULL, NULL),
  (96914, 96881, 96891, 96905, 3, 0, NULL, NULL, NULL, NULL),
  (96915, 96881, 96891, -3, 4, 0, 0, 1, NULL, NULL),
  (96921, 96881, 96892, 96906, 1, 2, NULL, NULL, 4, 2),
  (96922, 96881, 96892, -1, 2, 0, 2, 0, NULL, NULL),
  (96931, 96882, 96891, 96907, 1, 0, NULL, NULL, 2, NULL);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (96912, 51, 6), (96912, 45, 4), (96913, 51, 7), (96914, 46, 2);
INSERT INTO curriculum_course_control (id_curriculum_course, oid, hours, lesson_type) VALUES (96881, 96905, 2, 3);
INSERT INTO curriculum_course_equipment (id_curriculum_course, name) VALUES (96881, 'Карта района обороны'),
  (96881, 'Макет местности');
INSERT INTO umk_links (id, description, razdel) VALUES (96941, 'Боевой устав. Часть 2', 'Общие положения'),
  (96942, 'Тактика. Учебник', 'Оборона');
INSERT INTO curriculum_course_books (id_curriculum_course, bookid, part, num) VALUES (96881, 96941, 1, 1), (96881, 96942, 2, 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (96501, ' Петров ', 'Иван', 'Сергеевич ');
INSERT INTO course_tema_plan (id, cid, id_curriculum_course, name, status, ver, whochange_mid, whenchange) VALUES
  (96951, 96801, 96881, 'ТП по общей тактике', 2, 2, 96501, '2026-03-04 10:11:12'),
  (96952, 96802, 96882, 'ТП по топографии', 2, 2, NULL, NULL);
)";

// Base of the cases that run on PlanFixture. The fixture holds programme rows but no lessons, so
// course_tema_detail starts empty and a case that needs lessons generates them itself.
class CourseTemaEdit : public xp::testing::ModuleTest
{
protected:
    // The base class goes first because it provides db(). The user id 96501 is the person inserted
    // by the fixture; it is what a save writes to whochange_mid and what the own-discipline checks
    // compare with cathedra_personnel. A failed insert ends SetUp by a fatal assertion, and
    // googletest then skips the test body.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(PlanFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        xpApp().GetUserInfo()->Mid = 96501;
        SetAccessService(&m_access);
        registerThematicPlanningModule(m_modules);
    }
    void TearDown() override
    {
        // The form goes while the access service and the database are still in place. Clearing the
        // service first would leave a living form without it.
        m_ref.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Opens the plan with this id; 0 opens a new one. The returned pointer is borrowed from m_ref,
    // so it is valid only until the next call or a reset, and tree items taken from the old form
    // go with it. A form of another class gives null, hence the ASSERT_TRUE(f) in the callers.
    TCourseTemaEditForm *plan(int Id)
    {
        m_ref = CreateEditForm(QStringLiteral("course_tema_plan"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TCourseTemaEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (f)
            EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Runs SQL past the form, so an open form knows nothing of the change until it reads the rows
    // again. The fatal assertion leaves only this helper; the calling test goes on, though it is
    // marked as failed.
    void run(const QString &Sql)
    {
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Runs the action and answers the modal windows with the buttons in order.
    QStringList answering(const std::function<void()> &Action, const QStringList &Buttons)
    {
        // The buttons are queued before the action starts, because a modal window does not return
        // control until it is closed. The driver lives to the end of the function, so the texts
        // can be collected after the action.
        xp::testing::ModalDriver boxes;
        for (const QString &b : Buttons)
            boxes.press(b);
        Action();
        // The texts come back in the order the windows appeared. An action expected to ask nothing
        // is run with an empty button list and must return an empty list.
        QStringList texts;
        for (const auto &s : boxes.seen())
            texts << s.text;
        return texts;
    }
    // The lessons of a plan: "row:num:hours:eventtool" in id order.
    QString lessons(int Plan = 96951, const QString &Columns = QStringLiteral("id_curriculum_course_details, coalesce(num::text, '-'), hours, eventtool"))
    {
        // concat_ws leaves out null values together with their separator, which would shift the
        // fields, so the default column list turns a null num into '-'. Callers that pass plain
        // columns get a shorter entry for a null.
        return scalar(QStringLiteral("SELECT string_agg(concat_ws(':', %1), ' ' ORDER BY id) FROM course_tema_detail "
                                     "WHERE course_tema_plan = %2")
                          .arg(Columns)
                          .arg(Plan));
    }
    // The tree as "kind|num|title|hours" per node in tree order.
    static QStringList tree(TCourseTemaEditForm *F)
    {
        QStringList r;
        // Walks the nodes depth first, a parent before its children. Kind is filled in by a call
        // of its own; the three cell texts go in together, so a percent sign in a title is not
        // taken for a place marker. The kinds seen in the results are -1 for a term, -3 for a
        // section, -2 for a topic and 0 for a lesson.
        for (QTreeWidgetItem *n = F->DetailGrid->GetFirst(); n; n = F->DetailGrid->GetNext(n))
            r << QStringLiteral("%1|%2|%3|%4").arg(F->Node(n)->Kind).arg(F->CellText(n, 0), F->CellText(n, 2), F->CellText(n, 3));
        return r;
    }
    void generate(TCourseTemaEditForm *F, const QString &Length)
    {
        // The length is chosen before the click because the handler takes no argument. The
        // question comes even when the plan has no lessons yet, so one "Да" is queued on a first
        // generation too; the comparison also proves that nothing else was asked.
        F->SplitValue->setCurrentText(Length);
        const QStringList seen = answering([F] { F->FillProgramClick(); }, {QStringLiteral("Да")});
        EXPECT_EQ(seen, QStringList{QStringLiteral("Будет удалена разбивка по занятиям, а также информация внесенная в "
                                                   "планы проведения занятий. Продолжить?")});
    }

    xp::TModuleRegistry m_modules;
    // Answers with "Полный" for a section without an entry of its own in Levels; a case lowers one
    // section by setting its entry before it opens the form. Asked collects the questions as
    // "group/section".
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
};

TEST_F(CourseTemaEdit, TheTableOpensThePlanFormInTheModesGroup)
{
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Режимы"));
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("Тематическое планирование"));
    // The form really asked for the right under this group and section, which the two getters
    // alone would not prove. If ReadOnly fails below, the collected questions are printed.
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Режимы/Тематическое планирование")));
    EXPECT_FALSE(f->ReadOnly) << m_access.Asked.join(QLatin1Char(',')).toStdString();
}

TEST_F(CourseTemaEdit, ANewPlanIsAProjectAndSavesItsProgramme)
{
    // Id 0 stands for a record not yet in the table. Lessons refer to their plan by its id, and
    // the lesson buttons stay disabled in this state.
    TCourseTemaEditForm *f = plan(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Проект"));
    // The casts give the braced list one element type; without a common type the range-for could
    // not deduce it.
    for (QWidget *b : {static_cast<QWidget *>(f->SplitButton), static_cast<QWidget *>(f->DeleteButton),
                       static_cast<QWidget *>(f->UpButton), static_cast<QWidget *>(f->DownButton),
                       static_cast<QWidget *>(f->EditButton), static_cast<QWidget *>(f->FillProgram)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Both curricula use a programme with rows; the discipline list follows the curriculum.
    ASSERT_TRUE(SelectComboByKey(f->cbCurriculum, 96821));
    // Curriculum 96821 has two detail rows, 96871 for tactics and 96873 for topography, and each
    // is used by a programme, so both disciplines are offered, each with its index in brackets.
    QStringList courses;
    for (int i = 0; i < f->cbCourse->count(); ++i)
        courses << f->cbCourse->itemText(i);
    EXPECT_EQ(courses, (QStringList{QStringLiteral("Общая тактика (Б1.О.07)"), QStringLiteral("Топография (Б1.О.08)")}));
    ASSERT_TRUE(SelectComboByKey(f->cbCourse, 96801));
    // Choosing the discipline narrows the programmes to the one built on it, 96881, and sets its
    // main department. The single programme is offered but not selected: the second refusal below
    // still asks for it.
    ASSERT_EQ(f->cbProgram->count(), 1);
    EXPECT_EQ(f->MainCathedra, 96811);
    // Neither a name nor a programme: refused in that order.
    EXPECT_EQ(answering([f] { EXPECT_FALSE(f->ValidateData()); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Задайте название")});
    f->edtPlanName->setText(QStringLiteral("Новый план"));
    EXPECT_EQ(answering([f] { EXPECT_FALSE(f->ValidateData()); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Задайте учебную программу")});
    // Selecting the only entry fills the last missing field, so the save goes through without a
    // question.
    f->cbProgram->setCurrentIndex(0);
    // The saved row is found by its name, since the new id is not known here. whenchange is
    // reduced to a comparison with the last hour, which prints as t, because the exact moment
    // cannot be predicted.
    f->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', name, cid, id_curriculum_course, status, ver, whochange_mid, "
                                    "whenchange > now() - interval '1 hour') FROM course_tema_plan WHERE name = 'Новый план'")),
              QStringLiteral("Новый план|96801|96881|2|2|96501|t"));
}

// A new plan shows the old list form: two thirds of the page above the
// grid, its list half of it; the grid's text columns share their width.
TEST_F(CourseTemaEdit, TheLiteraturePageKeepsItsProportionsOnResize)
{
    // A new plan is enough here, as only the geometry is measured and not the contents of the
    // grids.
    TCourseTemaEditForm *f = plan(0);
    ASSERT_TRUE(f);
    // Widgets on a page that is not current are not visible and may not have been laid out, so the
    // page is brought to the front before anything is measured.
    f->PageControl1->setCurrentWidget(f->LiteraturePage);
    for (const QSize size : {QSize(900, 700), QSize(1200, 900)}) {
        f->resize(size);
        // The layout follows a resize through events; without processing them the heights and
        // widths read below could still belong to the previous size.
        QCoreApplication::processEvents();
        ASSERT_TRUE(f->BooksPanel1->isVisible());
        const int panel = f->BooksPanel1->height(), grid = f->GridBook1->height();
        // The share is taken of panel and grid together, so the tabs and margins around them do
        // not count. A panel of 400 over a grid of 200 gives 0.667; the tolerance of 0.03 absorbs
        // rounding and the gap between them.
        EXPECT_NEAR(double(panel) / (panel + grid), 2.0 / 3.0, 0.03) << size.width();
        EXPECT_NEAR(f->lbBooks1->height(), f->edtLiterature->height(), 2) << size.width();
        const int title = f->GridBook1->columnWidth(1), name = f->GridBook1->columnWidth(2);
        EXPECT_GT(title, f->GridBook1->columnWidth(0)) << size.width();
        // The two text columns may differ by one pixel when the width left for them is odd.
        // Together with the first column they must fill the viewport, again to within a pixel.
        EXPECT_NEAR(title, name, 1) << size.width();
        EXPECT_GE(f->GridBook1->columnWidth(0) + title + name, f->GridBook1->viewport()->width() - 1) << size.width();
    }
}

TEST_F(CourseTemaEdit, ShortOfFullAdministrationTheListsKeepTheUsersDisciplines)
{
    // Level and personnel row are both in place before the form opens. The row ties user 96501 to
    // department 96811, which course2cathedra links to tactics. Topography has no department in
    // the fixture, so it drops out of a list that shows both disciplines under full
    // administration.
    m_access.Levels[QStringLiteral("Тематическое планирование. Администратор")] = QStringLiteral("Чтение");
    run(QStringLiteral("INSERT INTO cathedra_personnel (cid, mid) VALUES (96811, 96501)"));
    TCourseTemaEditForm *f = plan(0);
    ASSERT_TRUE(f);
    ASSERT_TRUE(SelectComboByKey(f->cbCurriculum, 96821));
    QStringList courses;
    for (int i = 0; i < f->cbCourse->count(); ++i)
        courses << f->cbCourse->itemText(i);
    EXPECT_EQ(courses, QStringList{QStringLiteral("Общая тактика (Б1.О.07)")});
}

TEST_F(CourseTemaEdit, ASavedPlanShowsItsCurriculaFilesAndLastChange)
{
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    // The programme names its first curriculum in id_curr_detail (96871, the plan of 2026) and
    // further ones in the array id_curr_details ({96872}, the plan of 2027). The form joins the
    // two names with a comma.
    EXPECT_EQ(f->cbCurriculum->currentText(), QStringLiteral("Учебный план 2026, Учебный план 2027"));
    // The curriculum box of a saved plan puts its text back when it is overwritten, whereas the
    // discipline and programme boxes are simply disabled.
    f->cbCurriculum->setEditText(QStringLiteral("другое"));
    EXPECT_EQ(f->cbCurriculum->currentText(), QStringLiteral("Учебный план 2026, Учебный план 2027"));
    EXPECT_FALSE(f->cbCourse->isEnabled());
    EXPECT_FALSE(f->cbProgram->isEnabled());
    // A saved plan shows the bare title of the discipline, without the index that the choice list
    // of a new plan adds.
    EXPECT_EQ(f->cbCourse->currentText(), QStringLiteral("Общая тактика"));
    EXPECT_EQ(f->cbProgram->currentText(), QStringLiteral("Рабочая программа по общей тактике"));
    // The fixture stores the surname as ' Петров ' and the patronymic with a trailing blank; the
    // label has to trim the parts, or double spaces would appear. The line break inside the label
    // is \r\n.
    EXPECT_EQ(f->WhoChangeLabel->text(), QStringLiteral("Изменил: Петров Иван Сергеевич\r\n04.03.2026 10:11:12"));
    EXPECT_EQ(f->Files->Options(), 12);
    // The plan's own folder takes new files; files kept with the plan before stay listed.
    EXPECT_EQ(f->Files->DefaultFolder(), QStringLiteral("course_tema_plan\\96951\\"));
    EXPECT_TRUE(f->Files->Folders().contains(QStringLiteral("lesson_detail\\96951\\")));
    // The part column of curriculum_course_books decides the grid: part 1 goes to GridBook1, part
    // 2 to GridBook2. Column 1 holds the section of the literature list and column 2 the
    // description.
    EXPECT_EQ(f->GridBook1->topLevelItemCount(), 1);
    EXPECT_EQ(f->GridBook1->topLevelItem(0)->text(2), QStringLiteral("Боевой устав. Часть 2"));
    EXPECT_EQ(f->GridBook2->topLevelItem(0)->text(1), QStringLiteral("Оборона"));
}

TEST_F(CourseTemaEdit, TheWholePlanGeneratorCutsTheHoursByTheLessonLength)
{
    // One lesson length with the start of the expected lesson list, written in the default format
    // of lessons(): programme row, number, hours, event type.
    struct Case
    {
        const char *Length;
        // Rows 96912 (6 h lectures, 4 h practice), 96913 (7 h lectures).
        const char *Topics;
    };
    // Length 4 traced: 6 h of lectures become 4 + 2, practice is one lesson of 4, and 7 h of
    // lectures become 4 + 2 with the odd hour left out. A lesson moves the number on by one for
    // every 2 h, so the numbers run 1, 3, 4, 6, 8. With length 2 the same topics take 1 to 8 one
    // by one.
    for (const Case c : {Case{"2", "96912:1:2:51 96912:2:2:51 96912:3:2:51 96912:4:2:45 96912:5:2:45 "
                                   "96913:6:2:51 96913:7:2:51 96913:8:2:51"},
                         Case{"4", "96912:1:4:51 96912:3:2:51 96912:4:4:45 96913:6:4:51 96913:8:2:51"}}) {
        SCOPED_TRACE(c.Length);
        TCourseTemaEditForm *f = plan(96951);
        ASSERT_TRUE(f);
        generate(f, QString::fromLatin1(c.Length));
        // Only the beginning is compared; the control lesson, the attestations and the second term
        // follow in the same string. The second pass generates over the lessons of the first, so
        // it also shows that the old ones are removed and not added to.
        const QString all = lessons();
        EXPECT_TRUE(all.startsWith(QString::fromLatin1(c.Topics))) << all.toStdString();
        // The form is released before the next pass opens the same record. After the loop the
        // table holds the result for length 4, on which the checks below rest.
        m_ref.reset();
    }
    // The examination lies in the session: 1 credit unit of a 3++ standard, no number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', coalesce(num::text, '-'), hours, in_session, eventtool) "
                                    "FROM course_tema_detail WHERE id_curriculum_course_details = 96915")),
              QStringLiteral("-:36:1:54"));
    // Legacy hours of term 2, then the term-time credit; the numbers run on.
    EXPECT_EQ(lessons(96951, QStringLiteral("id_curriculum_course_details, num, hours, eventtool, in_session, hw_hours, tema"))
                  .section(QLatin1Char(' '), -3),
              QStringLiteral("96921:10:4:51:0:2:Наступление 96921:12:2:47:0:2:Наступление 96922:13:2:49:0:0"));
    // The names from curriculum_course_equipment are joined by a newline and a blank into one
    // text, which the generator stores with the lessons.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DISTINCT equipment FROM course_tema_detail WHERE course_tema_plan = 96951")),
              QStringLiteral("Карта района обороны\n Макет местности"));
    // Below higher education (the programme's level as the standards' forms
    // write it) the 1 stays an hour.
    run(QStringLiteral("UPDATE preparation_structure SET education_level = 2 WHERE ps_id = 96861"));
    // The form is opened anew after the update, so that it works with the changed level. At level
    // 1 the examination was 1 × 36 = 36 hours; at level 2 the plain 1 remains.
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    generate(f, QStringLiteral("2"));
    m_ref.reset();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', coalesce(num::text, '-'), hours, in_session, eventtool) "
                                    "FROM course_tema_detail WHERE id_curriculum_course_details = 96915")),
              QStringLiteral("-:1:1:54"));
    // The case's rows are put back after it by the test harness, whatever its outcome.
}

TEST_F(CourseTemaEdit, TheTreeShowsTermsSectionsTopicsAndLessons)
{
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    generate(f, QStringLiteral("4"));
    // Hours of lessons stand before the brackets, those of the programme inside them when the two
    // differ. Term 1 has 10 + 6 + 2 = 18 against 10 + 7 + 2 = 19, so the 36 h of the examination
    // are not part of the sum. In term 2 the lessons add up to 4 + 2 + 2 = 8. Attestations hang
    // directly under their term. A top-level theme without subsections, such as 2, becomes a topic
    // and not a section.
    const QStringList expected{
        QStringLiteral("-1||Семестр 1|18 (19)"),
        QStringLiteral("-3|1|Основы общевойскового боя|18 (19)"),
        QStringLiteral("-3|1.1|Оборона|16 (17)"),
        QStringLiteral("-2||1.1.1 Оборона взвода|10"),
        QStringLiteral("0|1,2|Оборона взвода|4"),
        QStringLiteral("0|3|Оборона взвода|2"),
        QStringLiteral("0|4,5|Оборона взвода|4"),
        QStringLiteral("-2||1.1.2 Оборона роты|6 (7)"),
        QStringLiteral("0|6,7|Оборона роты|4"),
        QStringLiteral("0|8|Оборона роты|2"),
        QStringLiteral("-2||1.2 Контроль по разделу|2"),
        QStringLiteral("0|9|Контроль по разделу|2"),
        QStringLiteral("0||Экзамен|36"),
        QStringLiteral("-1||Семестр 2|8 (2)"),
        QStringLiteral("-2||2 Наступление|6"),
        QStringLiteral("0|10,11|Наступление|4"),
        QStringLiteral("0|12|Наступление|2"),
        QStringLiteral("0|13|Зачет без оценки|2"),
    };
    EXPECT_EQ(tree(f), expected);
    // The path down is term, section 1, section 1.1, topic 1.1.1, lesson. A change in the
    // fixture's nesting breaks these child indexes before it breaks the checks.
    QTreeWidgetItem *term = f->DetailGrid->topLevelItem(0);
    QTreeWidgetItem *section = term->child(0);
    QTreeWidgetItem *topic = section->child(0)->child(0);
    QTreeWidgetItem *lesson = topic->child(0);
    EXPECT_EQ(f->RowColor(term), QColor(250, 198, 190));
    EXPECT_EQ(f->RowColor(topic), QColor(192, 192, 192));
    // An invalid QColor means the row has no colour of its own.
    EXPECT_EQ(f->RowColor(lesson), QColor());
    // Child 1 of the term is the examination: a lesson by its kind, yet coloured like a topic.
    EXPECT_EQ(f->RowColor(term->child(1)), QColor(192, 192, 192));
    // Numbered after generation: the kind with topic and lesson number.
    EXPECT_EQ(f->CellText(lesson, 1), QStringLiteral("Лекция 1.1"));
    // Each kind of lesson is counted separately within a topic. Child 2 is the third lesson, after
    // lectures of 4 h and 2 h, but the first practical one, so it is 1.1 again.
    EXPECT_EQ(f->CellText(topic->child(2), 1), QStringLiteral("Практическое занятие 1.1"));
    // Independent work: the programme gives the topic 4 h, each of its three lessons carries 4,
    // and the topic therefore shows 3 × 4 = 12 against the 4 in brackets.
    EXPECT_EQ(f->CellText(topic, 5), QStringLiteral("12 (4)"));
    EXPECT_EQ(f->CellText(lesson, 5), QStringLiteral("4"));
    // setChecked does not emit clicked, so the click handler is called by hand. The department
    // column is put in at index 5, where independent work stood a moment ago, and is taken out
    // again when the box is cleared.
    f->cbCathedra->setChecked(true);
    f->cbCathedraClick();
    EXPECT_EQ(f->DetailGrid->columnCount(), 7);
    EXPECT_EQ(f->CellText(lesson, 5), QStringLiteral("КТ"));
    f->cbCathedra->setChecked(false);
    f->cbCathedraClick();
    EXPECT_EQ(f->DetailGrid->columnCount(), 6);
}

TEST_F(CourseTemaEdit, NumberingFollowsTheOneNumberSwitchAndTheStartTopic)
{
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    generate(f, QStringLiteral("6"));
    // 6 h of lectures as one lesson with number 1 occupies 1, 2 and 3.
    QTreeWidgetItem *topic = f->FindNode(PlanNodeTopic, 96912);
    ASSERT_TRUE(topic);
    EXPECT_EQ(f->CellText(topic->child(0), 0), QStringLiteral("1,2,3"));
    // The switch alone changes nothing in the tree; the lessons get their new numbers from the
    // renumbering button. With one number per lesson the 6 h lecture takes just 1 and the next
    // lesson 2.
    f->cbOneNumber->setChecked(true);
    f->ReNumberingButtonClick();
    EXPECT_EQ(f->CellText(topic->child(0), 0), QStringLiteral("1"));
    EXPECT_EQ(f->CellText(topic->child(1), 0), QStringLiteral("2"));
    f->cbOneNumber->setChecked(false);
    // "Номер темы" 5 on term 2: its first topic group is 5; num counts from the top.
    f->cxStartThemeNum->setText(QStringLiteral("5"));
    // The numbering handlers work on the focused node, here the whole second term.
    f->DetailGrid->SetFocusedNode(f->DetailGrid->topLevelItem(1));
    f->bNumberingClick();
    // Four hours of lectures do not fill a lesson of 6, so they lie there as two of 2 h, followed
    // by the seminar and the credit. The numbers start at 10 because the first term occupies 3 + 2
    // + 3 + 1 = 9 with the one-number switch off again, although its stored numbers still come
    // from the run with the switch on. The tool number starts again for each kind.
    QTreeWidgetItem *attack = f->FindNode(PlanNodeTopic, 96921);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', num, theme_number, tool_number), ' ' ORDER BY id) "
                                    "FROM course_tema_detail WHERE id_curriculum_course_details IN (96921, 96922)")),
              QStringLiteral("10:5:1 11:5:2 12:5:1 13:5:1"));
    EXPECT_EQ(f->CellText(attack->child(0), 1), QStringLiteral("Лекция 5.1"));
    // A lesson: "Пронумеровать" does nothing, "Очистить" zeroes its numbers.
    QTreeWidgetItem *lesson = attack->child(1);
    const int id = f->Node(lesson)->Id;
    // 99 is a value no numbering would give here, so it reveals whether the next click writes to
    // the row at all.
    run(QStringLiteral("UPDATE course_tema_detail SET num = 99 WHERE id = %1").arg(id));
    f->DetailGrid->SetFocusedNode(lesson);
    f->bNumberingClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT num FROM course_tema_detail WHERE id = %1").arg(id)), QStringLiteral("99"));
    // Clearing sets the topic and tool numbers to 0 but works out num afresh from the lesson's
    // place: the marker 99 becomes 11 again, as the second lecture of the term.
    f->bClearClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', num, theme_number, tool_number) FROM course_tema_detail WHERE id = %1").arg(id)),
              QStringLiteral("11:0:0"));
    // The examination in the session is never numbered.
    f->bClearAllClick();
    // Even clearing the whole plan leaves num null for the session examination; coalesce makes
    // this visible as '-'.
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(num::text, '-') FROM course_tema_detail WHERE id_curriculum_course_details = 96915")),
              QStringLiteral("-"));
}

TEST_F(CourseTemaEdit, OneHourLessonsShareANumberUntilNumbered)
{
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    f->cxEndToEndNumbering->setChecked(false);
    f->SplitValue->setCurrentText(QStringLiteral("1"));
    // The generator is called directly, without the button and its question. The tree does not
    // learn of the new rows this way, hence the LoadTree before the numbering below, which walks
    // the nodes of the grid.
    xp::thematic::GeneratePlanLessons(f->LessonContext(), 1);
    // Nothing before an attestation moves the number on.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(DISTINCT num::text, ',') FROM course_tema_detail "
                                    "WHERE id_curriculum_course_details IN (96912, 96913, 96914)")),
              QStringLiteral("1"));
    f->LoadTree();
    // No start node is given, so the whole plan is numbered. The topic before has 6 + 4 = 10
    // lessons of one hour, each taking one number, so the seven lessons of this topic get 11 to
    // 17.
    xp::thematic::NumberLessons(f->DetailGrid, nullptr, false, f->NumberingOptions());
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(num::text, ',' ORDER BY num) FROM course_tema_detail "
                                    "WHERE id_curriculum_course_details = 96913")),
              QStringLiteral("11,12,13,14,15,16,17"));
}

TEST_F(CourseTemaEdit, TheSplitButtonDuplicatesALessonAndRegeneratesATopic)
{
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    generate(f, QStringLiteral("2"));
    // Index and name are set in the table only, after the tree was loaded. A copy that carries
    // them must come from the stored row and not from what the form remembers.
    run(QStringLiteral("UPDATE course_tema_detail SET index = '7а', name = 'Копия' WHERE id_curriculum_course_details = 96914"));
    QTreeWidgetItem *control = f->FindNode(PlanNodeTopic, 96914);
    ASSERT_TRUE(control);
    // The focused node decides what the button does: a lesson is copied at once and without a
    // question, a topic is generated again after a confirmation.
    f->DetailGrid->SetFocusedNode(control->child(0));
    EXPECT_TRUE(answering([f] { f->SplitButtonClick(); }, {}).isEmpty());
    // Original and copy agree in all four fields, the number 9 included, so the same entry occurs
    // twice. Copying does not renumber.
    EXPECT_EQ(lessons(96951, QStringLiteral("num, hours, index, name")).count(QStringLiteral("9:2:7а:Копия")), 2);
    // The topic generator: 7 h of lectures make three 2-h and one 1-h lesson,
    // numbered after the 10 h of the topic before it.
    QTreeWidgetItem *company = f->FindNode(PlanNodeTopic, 96913);
    f->DetailGrid->SetFocusedNode(company);
    EXPECT_EQ(answering([f] { f->SplitButtonClick(); }, {QStringLiteral("Да")}),
              QStringList{QStringLiteral("Будет удалена разбивка по занятиям 1.1.2 Оборона роты, а также информация "
                                         "внесенная в планы проведения занятий. Продолжить?")});
    // Unlike the generator for the whole plan, which stops at 6 of the 7 hours, this one keeps the
    // remainder as a lesson of 1 h. The 10 h before it fill the numbers 1 to 5, so it starts at 6.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', num, hours, lesson_type, eventtool), ' ' ORDER BY id) "
                                    "FROM course_tema_detail WHERE id_curriculum_course_details = 96913")),
              QStringLiteral("6:2:0:51 7:2:0:51 8:2:0:51 9:1:0:51"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM course_tema_detail WHERE id_curriculum_course_details = 96913 "
                                    "AND equipment = E'Карта района обороны\\n Макет местности'")),
              QStringLiteral("4"));
    // Regenerating leaves the focus on the same topic, found by its programme row id. The null
    // check comes first because Node is read through the focused item.
    ASSERT_TRUE(f->DetailGrid->FocusedNode());
    EXPECT_EQ(f->Node(f->DetailGrid->FocusedNode())->Id, 96913);
}

TEST_F(CourseTemaEdit, UpAndDownExchangeNumbersOfLessonsAndOrdersOfTopics)
{
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    generate(f, QStringLiteral("2"));
    QTreeWidgetItem *platoon = f->FindNode(PlanNodeTopic, 96912);
    QTreeWidgetItem *first = platoon->child(0);
    QTreeWidgetItem *second = platoon->child(1);
    // The ids are kept because positions change below; they identify the rows in the table
    // whatever place their nodes have.
    const int a = f->Node(first)->Id, b = f->Node(second)->Id;
    // The first lesson up and the last down: nothing.
    f->DetailGrid->SetFocusedNode(first);
    f->UpButtonClick();
    f->DetailGrid->SetFocusedNode(platoon->child(platoon->childCount() - 1));
    f->DownButtonClick();
    // Items are compared by pointer: a move shifts the existing item and does not rebuild the
    // tree, so platoon, first and second remain usable.
    EXPECT_EQ(platoon->child(0), first);
    f->DetailGrid->SetFocusedNode(first);
    f->DownButtonClick();
    EXPECT_EQ(platoon->child(1), first);
    // The rows keep their ids and swap only num. The tree has to show the same, so the text of the
    // moved node is checked after the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(id || ':' || num, ' ' ORDER BY id) FROM course_tema_detail WHERE id IN (%1, %2)")
                         .arg(a)
                         .arg(b)),
              QStringLiteral("%1:2 %2:1").arg(a).arg(b));
    EXPECT_EQ(f->Node(first)->NumText, QStringLiteral("2"));
    // Two topics exchange their order in the programme; a topic and a section do nothing.
    QTreeWidgetItem *company = f->FindNode(PlanNodeTopic, 96913);
    // For topics it is the "order" column of the programme rows that is exchanged, 1 and 2 here,
    // and not anything in the lessons.
    f->DetailGrid->SetFocusedNode(company);
    f->UpButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(id_curriculum_course_details || ':' || \"order\", ' ' ORDER BY id_curriculum_course_details) "
                                    "FROM curriculum_course_details WHERE id_curriculum_course_details IN (96912, 96913)")),
              QStringLiteral("96912:2 96913:1"));
    // Above topic 1.2 stands section 1.1 and not another topic, so there is no partner for an
    // exchange and it stays at index 1 of section 1.
    QTreeWidgetItem *control = f->FindNode(PlanNodeTopic, 96914);
    f->DetailGrid->SetFocusedNode(control);
    f->UpButtonClick();
    EXPECT_EQ(control->parent()->indexOfChild(control), 1);
}

TEST_F(CourseTemaEdit, LessonsInUseAreNotCleared)
{
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    generate(f, QStringLiteral("2"));
    QTreeWidgetItem *company = f->FindNode(PlanNodeTopic, 96913);
    // A single lesson in use is enough to stop the deletion of the whole topic, so only the first
    // one is referenced below.
    const int lesson = f->Node(company->child(0))->Id;
    // Insert takes the lesson id for its %1. Cleanup removes the reference, so that the next case
    // meets its own question and not the one before.
    struct Case
    {
        QString Insert, Question, Cleanup;
    };
    const Case cases[] = {
        {QStringLiteral("INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id, course_tema_detail) VALUES (1, 1, 1, %1)"),
         QStringLiteral("По теме имеются проведенные занятия, показать список?"), QStringLiteral("DELETE FROM qdm_sh_module_fact")},
        {QStringLiteral("INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, course_tema_detail) VALUES (1, 1, 1, %1)"),
         QStringLiteral("Задано тематическое планирование, показать список?"), QStringLiteral("DELETE FROM qdm_schedule_modules")},
        {QStringLiteral("INSERT INTO qdm_schedule (course_tema_detail_id) VALUES (%1)"),
         QStringLiteral("Тема используется в расписании, показать список?"), QStringLiteral("DELETE FROM qdm_schedule")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Question.toStdString());
        run(c.Insert.arg(lesson));
        // The focus is set on each pass, as the button acts on the focused node and a pass must
        // not depend on what the last one left focused.
        f->DetailGrid->SetFocusedNode(company);
        // "Нет" declines only the list of the uses; the deletion is off in any case, which the
        // unchanged count of 3 lessons confirms.
        EXPECT_EQ(answering([f] { f->DeleteButtonClick(); }, {QStringLiteral("Нет")}), QStringList{c.Question});
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM course_tema_detail WHERE id_curriculum_course_details = 96913")),
                  QStringLiteral("3"));
        run(c.Cleanup);
    }
    // Free again: the topic's lessons go with their files, in one text.
    run(QStringLiteral("INSERT INTO files (file_path, file_name) VALUES ('lesson_detail\\%1\\', 'a.doc'), "
                       "('lesson_detail\\%1\\sub\\', 'b.doc'), ('course_tema_plan\\%1\\', 'plan.doc')")
            .arg(lesson));
    f->DetailGrid->SetFocusedNode(company);
    // Three lessons, because the whole-plan generator made 2 + 2 + 2 of the 7 hours.
    EXPECT_EQ(answering([f] { f->DeleteButtonClick(); }, {QStringLiteral("Да")}),
              QStringList{QStringLiteral("Будет удалено записей: 3. Продолжить?")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM course_tema_detail WHERE id_curriculum_course_details = 96913")),
              QStringLiteral("0"));
    // The files in the lesson's folder and in its subfolder are gone. plan.doc lies in a folder
    // with the same number but another first part, so the path must be matched from its start and
    // not by the id alone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(file_name, ',') FROM files")), QStringLiteral("plan.doc"));
    // A topic left without lessons disappears from the tree, although its programme row still
    // exists. company must not be used from here on.
    EXPECT_FALSE(f->FindNode(PlanNodeTopic, 96913));
    // A lesson: the topic and the term lose its hours.
    QTreeWidgetItem *platoon = f->FindNode(PlanNodeTopic, 96912);
    // Read before the deletion, since the node is updated in place. One lesson of 2 h takes the
    // topic from 10 to 8 and the term down by the same 2.
    const int termHours = f->Node(f->DetailGrid->topLevelItem(0))->Hours;
    f->DetailGrid->SetFocusedNode(platoon->child(0));
    answering([f] { f->DeleteButtonClick(); }, {QStringLiteral("Да")});
    EXPECT_EQ(f->Node(platoon)->Hours, 8);
    EXPECT_EQ(f->Node(f->DetailGrid->topLevelItem(0))->Hours, termHours - 2);
}

TEST_F(CourseTemaEdit, TheAttestationRefreshAddsMissingRowsOnce)
{
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    // The plan has no lessons at all at this point, and only the two attestation rows are added,
    // not the topics. The values differ from the generator's: the examination has 1 hour and not
    // 36, eventtool holds the oid of the programme row (-3 and -1), and num is 4 and 2, the same
    // as that row's order.
    f->UpdateControlClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', id_curriculum_course_details, lesson_type, num, hours, "
                                    "eventtool, tema), ' ' ORDER BY id_curriculum_course_details) FROM course_tema_detail "
                                    "WHERE course_tema_plan = 96951")),
              QStringLiteral("96915:-5:4:1:-3:Экзамен 96922:-5:2:2:-1:Зачет без оценки"));
    // Pressed again first with the tree as it is and then after a reload; in both states the
    // existing rows have to be recognised and not doubled.
    f->UpdateControlClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM course_tema_detail WHERE course_tema_plan = 96951")), QStringLiteral("2"));
    f->LoadTree();
    f->UpdateControlClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM course_tema_detail WHERE course_tema_plan = 96951")), QStringLiteral("2"));
}

TEST_F(CourseTemaEdit, ControlLessonsAreCheckedBeforeSaving)
{
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    generate(f, QStringLiteral("2"));
    const QString tail = QStringLiteral("\r\n\r\n Продолжить сохранение?");
    struct Case
    {
        // An empty Message marks the state that passes without a question.
        QString Update, Message;
    };
    // The updates build on one another in this order. The programme demands a control of 2 h with
    // lesson type 3 for topic 1.2, and event type 46 has that lesson type. Event type 51 has type
    // 1 and is refused; the last case puts 46 back and adds a second control lesson, which makes 2
    // + 2 = 4 h instead of 2.
    const Case cases[] = {
        {QStringLiteral("UPDATE course_tema_detail SET control = 0"),
         QStringLiteral("У следующих тем (1.2 Контроль по разделу) не указано контрольное занятие.")},
        {QStringLiteral("UPDATE course_tema_detail SET control = 1 WHERE id_curriculum_course_details = 96914"), QString()},
        {QStringLiteral("UPDATE course_tema_detail SET control = 1, eventtool = 51 WHERE id_curriculum_course_details = 96914"),
         QStringLiteral("У следующих тем (1.2 Контроль по разделу (9)) неверно заданы типы контольныъ занятий.")},
        {QStringLiteral("UPDATE course_tema_detail SET control = 1, eventtool = 46, hours = 2 WHERE id_curriculum_course_details = 96914; "
                        "INSERT INTO course_tema_detail (course_tema_plan, id_curriculum_course_details, num, hours, eventtool, control) "
                        "VALUES (96951, 96914, 10, 2, 46, 1)"),
         QStringLiteral("У следующих тем (1.2 Контроль по разделу) неверно заданы часы контольныъ занятий.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Message.toStdString());
        run(c.Update);
        // The rows were changed by SQL, so the tree is loaded again before the check. The main
        // page is then brought forward, since otherwise the jump to the lessons page after a
        // refusal could not be seen.
        f->LoadTree();
        f->PageControl1->setCurrentWidget(f->MainPage);
        if (c.Message.isEmpty()) {
            EXPECT_TRUE(answering([f] { EXPECT_TRUE(f->ValidateData()); }, {}).isEmpty());
            continue;
        }
        EXPECT_EQ(answering([f] { EXPECT_FALSE(f->ValidateData()); }, {QStringLiteral("Нет")}), QStringList{c.Message + tail});
        EXPECT_EQ(f->PageControl1->currentWidget(), f->LessonsPage);
        // The findings do not block a save: the same state passes once the single question is
        // answered with "Да".
        EXPECT_EQ(answering([f] { EXPECT_TRUE(f->ValidateData()); }, {QStringLiteral("Да")}).size(), 1);
    }
}

TEST_F(CourseTemaEdit, StatusAndRightsDecideWhatMayBeChanged)
{
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->LessonsPage);
    EXPECT_TRUE(f->SplitButton->isEnabled());
    EXPECT_TRUE(f->EditButton->isEnabled());
    // This status locks the generator and the attestation refresh at once and brings up the
    // approval date.
    f->cbStatus->setCurrentIndex(0);
    EXPECT_FALSE(f->FillProgram->isEnabled());
    EXPECT_FALSE(f->UpdateControl->isEnabled());
    // isHidden reports only whether the widget itself was hidden. isVisible would also be false
    // because its page is not the current one.
    EXPECT_FALSE(f->dateApproved->isHidden());
    // The lesson buttons are checked after the page has been left and entered again, which gives
    // the form the occasion to set their state.
    f->PageControl1->setCurrentWidget(f->MainPage);
    f->PageControl1->setCurrentWidget(f->LessonsPage);
    EXPECT_FALSE(f->SplitButton->isEnabled());
    EXPECT_FALSE(f->DeleteButton->isEnabled());
    f->cbStatus->setCurrentIndex(2);
    EXPECT_TRUE(f->dateApproved->isHidden());
    m_ref.reset();
}

// A saved plan by the levels of the section and of its administration: at
// "Чтение" administration only the user's own disciplines stay editable.
TEST_F(CourseTemaEdit, TheRightsOfASavedPlanByTheLevels)
{
    // section and admin are the access levels of the two sections; own tells whether the user
    // belongs to the department of the discipline.
    struct Case
    {
        const char *section;
        const char *admin;
        bool own;
        bool readOnly;
    };
    // Read as rules: full administration makes the plan editable even with "Чтение" on the
    // section. Administration at "Чтение" demands a full section and the user's own discipline.
    // With administration at "Нет" the section level decides, so a full one opens another's plan
    // and "Чтение" locks even one's own.
    const Case cases[] = {
        {"Полный", "Полный", false, false}, {"Полный", "Чтение", false, true}, {"Полный", "Нет", false, false},
        {"Полный", "Чтение", true, false},  {"Чтение", "Нет", true, true},     {"Чтение", "Полный", false, false},
        {"Нет", "Чтение", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.admin + (c.own ? " / own" : " / another's"));
        // Both levels are overwritten on each pass, because the entries outlive the form. The form
        // is opened only after levels and personnel row are set.
        m_access.Levels[QStringLiteral("Тематическое планирование")] = QString::fromUtf8(c.section);
        m_access.Levels[QStringLiteral("Тематическое планирование. Администратор")] = QString::fromUtf8(c.admin);
        run(c.own ? QStringLiteral("INSERT INTO cathedra_personnel (cid, mid) VALUES (96811, 96501)")
                  : QStringLiteral("DELETE FROM cathedra_personnel WHERE cid = 96811 AND mid = 96501"));
        TCourseTemaEditForm *f = plan(96951);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ReadOnly, c.readOnly);
        // The lesson bar is disabled as a whole, so its single buttons need no check here. Saving
        // and adding files follow the same flag.
        EXPECT_EQ(f->LessonsBar->isEnabled(), !c.readOnly);
        EXPECT_EQ(f->SaveAndWorkButton->isEnabled(), !c.readOnly);
        EXPECT_EQ(f->Files->btnAddFile->isEnabled(), !c.readOnly);
        // The form goes first, then the personnel row, so that the next pass with own set does not
        // insert a second one.
        m_ref.reset();
        run(QStringLiteral("DELETE FROM cathedra_personnel WHERE cid = 96811 AND mid = 96501"));
    }
}

TEST_F(CourseTemaEdit, SaveAndContinueKeepsTheFormOpenForEditing)
{
    TCourseTemaEditForm *f = plan(96951);
    ASSERT_TRUE(f);
    // A text field, a memo and a check box are changed, so the save is seen to carry each sort of
    // editor into its column.
    f->edtPlanName->setText(QStringLiteral("ТП по общей тактике, ред. 2"));
    f->edtMethodical->setPlainText(QStringLiteral("Занятия проводятся на учебном поле."));
    f->cbOneNumber->setChecked(true);
    // The topic with a required control lesson has none yet: asked, and saved on yes.
    EXPECT_EQ(answering([f] { f->SaveAndWorkButtonClick(); }, {QStringLiteral("Да")}),
              QStringList{QStringLiteral("У следующих тем (1.2 Контроль по разделу) не указано контрольное занятие.\r\n"
                                         "\r\n Продолжить сохранение?")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', name, methodical, is_single_number, ver) FROM course_tema_plan WHERE id = 96951")),
              QStringLiteral("ТП по общей тактике, ред. 2|Занятия проводятся на учебном поле.|t|2"));
    EXPECT_TRUE(f->FillProgram->isEnabled());
    // The record is open for editing again right after the save, so further changes need no
    // reopening of the form.
    EXPECT_TRUE(f->Table->State() == dsEdit);
}

// The plan's own part of the teaching-kit protocol: the kit's text shown on
// the description page, and written back as the memo holds it. When the kit
// editor writes it (after a saved plan only) is tested with the kit editor.
TEST_F(CourseTemaEdit, TheKitDescriptionPageShowsAndWritesTheKitText)
{
    // The first kit has no text (null), the second a stored one; between them they cover both
    // states of desc_tema on loading.
    run(QStringLiteral("INSERT INTO umk (id, cid, desc_tema) VALUES (96961, 96801, NULL), (96962, 96801, 'Описание ТП');"));
    // param is the parameter string given to the form, and memoBefore the text expected in the
    // memo once the form is shown.
    struct Case
    {
        const char *name;
        int kit;
        const char *param;
        const char *memoBefore;
        bool readOnly;
    };
    for (const Case c : {Case{"null", 96961, "", "", false}, Case{"stored", 96962, "", "Описание ТП", false},
                         Case{"read-only kit editor", 96962, "readonly", "Описание ТП", true}}) {
        SCOPED_TRACE(c.name);
        // The plan() helper does not fit here: it shows the form at once, while the kit id and the
        // description have to be set before the form appears.
        m_ref = CreateEditForm(QStringLiteral("course_tema_plan"), QStringLiteral("id"), nullptr,
                               QString::fromLatin1(c.param), 96951);
        auto *f = qobject_cast<TCourseTemaEditForm *>(m_ref.get());
        ASSERT_TRUE(f);
        // setProperty returns true only for a property declared in the class; for an unknown name
        // it would quietly add a dynamic one and return false.
        ASSERT_TRUE(f->setProperty("KitId", c.kit));
        // The method is called by its name, so the compiler does not notice a renaming; the
        // returned false does.
        ASSERT_TRUE(QMetaObject::invokeMethod(f, "LoadUmkDescription"));
        ASSERT_TRUE(f->ShowIfUnlocked());
        EXPECT_TRUE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->UmkPage)));
        // With a kit loaded, the form opens on the description page, and a null text shows as an
        // empty memo.
        EXPECT_EQ(f->PageControl1->currentWidget(), f->UmkPage);
        EXPECT_EQ(f->edtUMK->toPlainText(), QString::fromUtf8(c.memoBefore));
        EXPECT_EQ(f->ReadOnly, c.readOnly);
        m_ref.reset();
    }
    // An empty memo is written as an empty literal, not as null.
    m_ref = CreateEditForm(QStringLiteral("course_tema_plan"), QStringLiteral("id"), nullptr, QString(), 96951);
    auto *f = qobject_cast<TCourseTemaEditForm *>(m_ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->setProperty("KitId", 96961));
    ASSERT_TRUE(QMetaObject::invokeMethod(f, "LoadUmkDescription"));
    // The form is not shown in this part; loading and saving the description work without it.
    f->edtUMK->clear();
    ASSERT_TRUE(QMetaObject::invokeMethod(f, "SaveUmkDescription"));
    // quote_nullable tells the two empties apart: an empty string comes back as two quotes, a null
    // as the word NULL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT quote_nullable(desc_tema) FROM umk WHERE id = 96961")), QStringLiteral("''"));
    f->edtUMK->setPlainText(QStringLiteral("Новое описание"));
    ASSERT_TRUE(QMetaObject::invokeMethod(f, "SaveUmkDescription"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT quote_nullable(desc_tema) FROM umk WHERE id = 96961")), QStringLiteral("'Новое описание'"));
    m_ref.reset();
}

// The run command's demo plan of general tactics.
class CourseTemaDemo : public xp::testing::DemoModuleTest
{
protected:
    // No rows are inserted and no user id is set here; the case reads the data that the demo base
    // class provides.
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
        registerThematicPlanningModule(m_modules);
    }
    void TearDown() override
    {
        // The same order as in the other fixture: the form before the access service and the base
        // class.
        m_ref.reset();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
};

TEST_F(CourseTemaDemo, ThePlanShowsItsTermSectionsTopicsAndBooks)
{
    // 1 is the id of the plan in the demo data.
    m_ref = CreateEditForm(QStringLiteral("course_tema_plan"), QStringLiteral("id"), nullptr, QString(), 1);
    auto *f = qobject_cast<TCourseTemaEditForm *>(m_ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    // Fatal, because the first top-level item is used right below and would be null in an empty
    // tree.
    ASSERT_GE(f->DetailGrid->topLevelItemCount(), 1);
    QTreeWidgetItem *term = f->DetailGrid->topLevelItem(0);
    EXPECT_EQ(f->Node(term)->Kind, PlanNodeTerm);
    QTreeWidgetItem *section = f->FindNode(PlanNodeSection, 1);
    ASSERT_TRUE(section);
    // The section lies directly under the first term, with no level between them.
    EXPECT_EQ(section->parent(), term);
    EXPECT_EQ(f->CellText(section, 2), QStringLiteral("Основы общевойскового боя"));
    EXPECT_EQ(section->childCount(), 2);
    EXPECT_TRUE(f->WhoChangeLabel->text().startsWith(QStringLiteral("Изменил: ")));
    EXPECT_FALSE(f->edtMethodical->toPlainText().isEmpty());
    // The books are counted over both grids, so the demo data may put them in either part.
    EXPECT_GT(f->GridBook1->topLevelItemCount() + f->GridBook2->topLevelItemCount(), 0);
}

} // namespace
