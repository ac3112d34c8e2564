// The list of lesson plans against the real database: its rows per plan and
// semester with their hours and states, the filters and the topics list.

#include "FakeAccess.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "CourseTemaLookFormUnit.h"
#include "LessonPlanLookFormUnit.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"

#include <QLabel>
#include <QTest>

#include <memory>

// Fills a test database with one group, its curriculum and two plans, then opens the list of
// lesson plans through the module registry and compares what it lists with expected text. Checks
// go two ways: rows() runs the SQL that the form builds from its current filters, while the grid
// and the hours label are read after a refresh. The user and the access service are global, so
// they are set before open(). The school year is chosen before the other filters, because the
// query gives nothing without it. A second fixture runs the two thematic lists on the demo
// database.
void registerThematicPlanningModule(xp::TModuleRegistry &Registry);

namespace {

// School year 2026/2027: group ВИ-11 of study set 99701 in course year 1 of
// the tactics curriculum; its plan of status 0 has two semesters: the first
// with a lecture taught by a teacher and a seminar without one, the second
// with a practical lesson only. A second plan (status 2) is not listed.
const char *const ListFixture = R"(
INSERT INTO eventtools (typeid, alias, typename, lessontype) VALUES (51, 'Л', 'Лекция', 1), (47, 'С', 'Семинар', 4),
  (45, 'ПЗ', 'Практическое занятие', 2) ON CONFLICT (typeid) DO UPDATE SET typename = EXCLUDED.typename, alias = EXCLUDED.alias;
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (99601, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO faculty (idfaculty, faculty) VALUES (99611, 'Факультет управления');
INSERT INTO meta_course (id, code, name) VALUES (99851, 'Б1', 'Тактика');
INSERT INTO courses (cid, title, course_index, meta_course) VALUES (99801, 'Общая тактика', 'Б1.О.07', 99851),
  (99802, 'Топография', 'Б1.О.08', NULL);
INSERT INTO militaryprofession (mpid, name) VALUES (99863, 'Командир взвода');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (99864, 99863, 'ФГОС');
INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (99864, 99801), (99864, 99802);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (99821, 'УП тактика 2026', 99864);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (99871, 99821, 99801), (99872, 99821, 99802);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (99821, 99701);
INSERT INTO groupname (gid, name, syid, f_militaryprofession, idfaculty) VALUES (99711, 'ВИ-11', 99701, 99863, 99611);
INSERT INTO group_history (gid, school_year, name, year) VALUES (99711, 99601, 'ВИ-11', 1);
INSERT INTO educationyears (eyid, name, number) VALUES (99721, '1 курс', 1);
INSERT INTO termslist (tlid, eyid, name, sorting, number) VALUES (99891, 99721, 'Семестр 1', 1, '1'),
  (99892, 99721, 'Семестр 2', 2, '2');
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES
  (99871, 99891, 99721, 40, 't'), (99871, 99892, 99721, 20, 't'), (99872, 99891, 99721, 10, 't');
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, version, status) VALUES
  (99881, 'РП по тактике', 99871, 2, 2), (99882, 'РП по топографии', 99872, 2, 2);
INSERT INTO organizations (oid, cid, title_index, title) VALUES (99901, 99801, '1.1', 'Оборона');
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid) VALUES
  (99911, 99881, 99891, 99901), (99912, 99881, 99892, 99901), (99913, 99882, 99891, NULL);
INSERT INTO course_tema_plan (id, cid, id_curriculum_course, name, status, ver) VALUES
  (99951, 99801, 99881, 'ТП по тактике', 0, 2), (99952, 99802, 99882, 'ТП по топографии', 2, 2);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (99501, 'Орлов', 'Игорь', 'Андреевич');
INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, eventtool, num, hours, tema, status) VALUES
  (99961, 99951, 99911, 51, 1, 2, 'Бой', 1), (99962, 99951, 99911, 47, 2, 4, 'Оборона взвода', 1),
  (99963, 99951, 99912, 45, 3, 2, 'Наступление', 0);
INSERT INTO qdm_schedule (sheid, course_tema_detail_id, teacher_mid, cid) VALUES
  (99971, 99961, '{99501}', 99801), (99972, 99962, '{0}', 99801), (99973, 99963, '{99501}', 99801);
)";

// GoogleTest builds a new object of this class for each test, so the form and the levels changed
// in m_access do not carry over. The user's Mid lives in the application object and is therefore
// set again in SetUp.
class LessonPlanList : public xp::testing::ModuleTest
{
protected:
    // The base SetUp comes first because db() is used right after it. A failed insert is fatal,
    // and GoogleTest then skips the test body, so no test runs on a partly filled database.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ListFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // 99501 is the teacher in the timetable rows of the lecture and of the practical lesson. A
        // test about another user overwrites this before it calls open().
        xpApp().GetUserInfo()->Mid = 99501;
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form is destroyed while the access service is still set. The global pointer to
        // m_access is cleared after that, before the member itself goes away.
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Creates the form by its class name, as the application shell would, and shows it. The
    // fixture keeps ownership, so the returned pointer is valid until the next open() or TearDown.
    // A fatal ASSERT cannot be used in a function that returns a value; hence the EXPECT with a
    // null return, which callers must check.
    TLessonPlanLookForm *open()
    {
        xp::TModuleRegistry registry;
        registerThematicPlanningModule(registry);
        xp::TFormRequest request;
        request.Name = QStringLiteral("TLessonPlanLookForm");
        m_form.reset(qobject_cast<TLessonPlanLookForm *>(registry.CreateForm(request)));
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        m_form->show();
        return m_form.get();
    }
    // The rows of the list query: "plan|semester|hours|status|lecturer|others".
    QString rows(TLessonPlanLookForm *F)
    {
        QString sql;
        F->GetSQL(sql);
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('|', planid, \"Семестр\", \"Всего часов\", \"Статус\", "
                                     "\"Лектор\", \"Др. виды занятий\", \"Уч. план\", \"Курс\", \"Дисциплина\"), ' ; ') FROM (%1) t")
                          .arg(sql));
    }
    // Returns the texts in the order of the combo, so a comparison checks the sorting and the
    // leading "Все" entry along with the content.
    static QStringList items(const QComboBox *Combo)
    {
        QStringList r;
        for (int i = 0; i < Combo->count(); ++i)
            r << Combo->itemText(i);
        return r;
    }
    // The level given here answers for rights that have no entry in Levels; a test lowers a single
    // right by adding one.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TLessonPlanLookForm> m_form;
};

// The first semester adds the lecture's 2 hours and the seminar's 4 to 6, and the second has the
// practical lesson's 2. The seminar's teacher list is {0}, which counts as nobody assigned, so the
// first row reads "Назначен|Нет" and the second, with a teacher but no lecture, "Нет|Назначен".
TEST_F(LessonPlanList, EachPlanAndSemesterIsARowWithItsStates)
{
    TLessonPlanLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Планы проведения занятий"));
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Режимы/План проведения занятий. Администратор")));
    EXPECT_FALSE(f->AddButton->isVisible());
    EXPECT_FALSE(f->DeleteButton->isEnabled());
    // Without a school year the list is empty.
    EXPECT_EQ(rows(f), QString());
    ASSERT_TRUE(SelectComboByKey(f->cbYear, 99601));
    EXPECT_EQ(items(f->cbCurriculum), (QStringList{QStringLiteral("Все"), QStringLiteral("УП тактика 2026")}));
    // The lecture has its teacher; the seminar's timetable lesson has none;
    // the second semester has no lecture.
    EXPECT_EQ(rows(f), QStringLiteral("99951|1|6|Утвержден|Назначен|Нет|УП тактика 2026|1|Общая тактика Б1.О.07 ; "
                                      "99951|2|2|Новый|Нет|Назначен|УП тактика 2026|1|Общая тактика Б1.О.07"));
    // rows() only reads the query, so the label needs this refresh. It then shows the sum over
    // both semesters, 6 + 2 = 8.
    f->Refresh();
    EXPECT_EQ(f->lblHourseTotalValue->text(), QStringLiteral("8"));
    // A semester filter.
    ASSERT_TRUE(SelectComboByKey(f->cbSemester, 99892));
    // The first two fields of the whole text are enough: with the filter ignored, the text would
    // start with the first semester, "99951|1".
    EXPECT_EQ(rows(f).section(u'|', 0, 1), QStringLiteral("99951|2"));
}

// A programme that serves a second curriculum of the same groups' study set:
// its plan is one row per semester naming both curricula, counted once.
TEST_F(LessonPlanList, APlanOfAProgrammeOfTwoCurriculaIsListedAndCountedOnce)
{
    // Gives the second curriculum the same discipline and the same two semesters, and ties it to
    // programme 99881 through the array id_curr_details. The programme's own id_curr_detail still
    // points to the first curriculum, so both links lead to one plan.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (99822, 'УП тактика 2027', 99864); "
                  "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (99873, 99822, 99801); "
                  "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (99822, 99701); "
                  "INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES (99873, 99891, 99721, 40, 't'), "
                  "(99873, 99892, 99721, 20, 't'); "
                  "UPDATE curriculum_course SET id_curr_details = '{99873}' WHERE id_curriculum_course = 99881;")),
              QString());
    TLessonPlanLookForm *f = open();
    ASSERT_TRUE(f);
    ASSERT_TRUE(SelectComboByKey(f->cbYear, 99601));
    QTest::mouseClick(f->RefreshButton, Qt::LeftButton);
    EXPECT_EQ(rows(f), QStringLiteral("99951|1|6|Утвержден|Назначен|Нет|УП тактика 2026, УП тактика 2027|1|Общая тактика Б1.О.07 ; "
                                      "99951|2|2|Новый|Нет|Назначен|УП тактика 2026, УП тактика 2027|1|Общая тактика Б1.О.07"));
    // A plan repeated per curriculum would give 4 records here and 16 hours in the label below,
    // instead of 2 and 8.
    EXPECT_EQ(f->DataSource()->MemTable()->recordCount(), 2);
    EXPECT_EQ(f->lblHourseTotalValue->text(), QStringLiteral("8"));
    // Either curriculum chosen shows the plan once.
    ASSERT_TRUE(SelectComboByKey(f->cbCurriculum, 99822));
    // Rows are joined by ';', so one separator means two rows, one for each semester.
    EXPECT_EQ(rows(f).count(u';'), 1);
}

// The two disciplines differ in one point that matters here: 99801 belongs to meta-discipline
// 99851, while 99802 has NULL there. Choosing one after the other shows the meta-discipline combo
// following in both directions.
TEST_F(LessonPlanList, ADisciplineSelectsItsMetaDisciplineAndTheTopicsListShowsTheLessons)
{
    TLessonPlanLookForm *f = open();
    ASSERT_TRUE(f);
    ASSERT_TRUE(SelectComboByKey(f->cbYear, 99601));
    EXPECT_EQ(items(f->cbMetaCourse), (QStringList{QStringLiteral("Все"), QStringLiteral("Б1 Тактика")}));
    EXPECT_EQ(items(f->cbCourse), (QStringList{QStringLiteral("Все"), QStringLiteral("Общая тактика (Б1.О.07)"),
                                               QStringLiteral("Топография (Б1.О.08)")}));
    ASSERT_TRUE(SelectComboByKey(f->cbCourse, 99801));
    EXPECT_EQ(GetSelectedKey(f->cbMetaCourse, 0), 99851);
    // The disciplines were not refilled by the meta-discipline's change.
    EXPECT_EQ(f->cbCourse->count(), 3);
    // With no meta-discipline to select, the combo must go back to index 0, "Все", and not keep
    // the 99851 set by the previous choice.
    ASSERT_TRUE(SelectComboByKey(f->cbCourse, 99802));
    EXPECT_EQ(f->cbMetaCourse->currentIndex(), 0);
    // TemListSQL is static and takes the plan and the semester, so the topics query is tested
    // without selecting a row in the form. The seminar has no teacher, and concat_ws drops that
    // NULL: its row has six fields where the lecture's has seven.
    const QString lessons = scalar(QStringLiteral("SELECT string_agg(concat_ws('|', id, \"№\", \"Вид занятия\", \"№ темы\", "
                                                  "\"Тема занятия\", \"Преподаватель\", \"Статус\"), ' ; ') FROM (%1) t")
                                       .arg(TLessonPlanLookForm::TemListSQL(99951, 99891)));
    EXPECT_EQ(lessons, QStringLiteral("99961|1|Л|1.1|Бой|Орлов Игорь Андреевич|Утверждено ; 99962|2|С|1.1|Оборона взвода|Утверждено"))
        << lessons.toStdString();
}

// The topography plan made new again (as its editor writes a new plan) with
// a lecture: a teacher of topography without the administrator's rights sees
// that plan and not the tactics one.
TEST_F(LessonPlanList, AUserWithoutAdministratorRightsSeesOnlyHisDisciplines)
{
    // This entry overrides the full level of m_access for the administrator's right alone.
    m_access.Levels = {{QStringLiteral("План проведения занятий. Администратор"), QStringLiteral("Нет")}};
    // Three changes are needed together: the teachers row makes 99802 the user's discipline,
    // status 0 makes its plan one that the list shows, and the new lecture gives it 2 hours in the
    // first semester.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO teachers (mid, cid) VALUES (99502, 99802); "
        "UPDATE course_tema_plan SET status = 0 WHERE id = 99952; "
        "INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, eventtool, num, hours, tema, status) "
        "VALUES (99964, 99952, 99913, 51, 1, 2, 'Карта', 0);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Must come before open(), so that the form starts with this user and not with the 99501 of
    // SetUp.
    xpApp().GetUserInfo()->Mid = 99502;
    TLessonPlanLookForm *f = open();
    ASSERT_TRUE(f);
    ASSERT_TRUE(SelectComboByKey(f->cbYear, 99601));
    EXPECT_EQ(items(f->cbCourse), (QStringList{QStringLiteral("Все"), QStringLiteral("Топография (Б1.О.08)")}));
    QTest::mouseClick(f->RefreshButton, Qt::LeftButton);
    // The new lecture has no timetable row, so neither the lecturer nor the other lessons count as
    // assigned.
    EXPECT_EQ(rows(f), QStringLiteral("99952|1|2|Утвержден|Нет|Нет|УП тактика 2026|1|Топография Б1.О.08"));
    EXPECT_EQ(f->DataSource()->MemTable()->recordCount(), 1);
}

// The run command's demo: both lists of thematic planning show rows.
class ThematicListsDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
        registerThematicPlanningModule(m_modules);
    }
    void TearDown() override
    {
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(ThematicListsDemo, ThePlansListShowsEveryStatus)
{
    xp::TFormRequest request;
    request.Name = QStringLiteral("TCourseTemaLookForm");
    // The unique_ptr owns the widget under its base type, so it is deleted even when the cast
    // below gives null.
    std::unique_ptr<QWidget> w(m_modules.CreateForm(request));
    auto *f = qobject_cast<TCourseTemaLookForm *>(w.get());
    ASSERT_TRUE(f);
    f->show();
    f->cbStudyYears->setCurrentIndex(0);
    QString sql;
    f->GetSQL(sql);
    // PostgreSQL allows ORDER BY in a DISTINCT aggregate only on the aggregated expression itself,
    // so the states come in alphabetical order, not in the order of their codes.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(DISTINCT \"Статус\", ',' ORDER BY \"Статус\") FROM (%1) t").arg(sql)),
              QStringLiteral("Закрыт,Проект,Утвержден"));
    // Read from the table and not from the form: the demo data must hold exactly one plan of
    // version 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM course_tema_plan WHERE ver = 1")), QStringLiteral("1"));
}

} // namespace

namespace {

TEST_F(ThematicListsDemo, TheLessonPlansOfTheCurrentSchoolYearAreListed)
{
    xp::TFormRequest request;
    request.Name = QStringLiteral("TLessonPlanLookForm");
    std::unique_ptr<QWidget> w(m_modules.CreateForm(request));
    auto *f = qobject_cast<TLessonPlanLookForm *>(w.get());
    ASSERT_TRUE(f);
    f->show();
    // The list opens with no school year chosen; the current one has plans in work.
    ASSERT_TRUE(SelectComboByKey(f->cbYear, scalar(QStringLiteral("SELECT xp_fget_cur_school_year(now())")).toInt()));
    QString sql;
    f->GetSQL(sql);
    // The year depends on today's date, so the number of rows is not fixed and the test asks for
    // at least one. A failed query would give 0 through toInt() and fail as well.
    EXPECT_GT(scalar(QStringLiteral("SELECT count(*) FROM (%1) t").arg(sql)).toInt(), 0);
}

} // namespace
