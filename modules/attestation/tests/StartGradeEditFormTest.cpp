// The grade dialog of a learner's grades before admission, on the working
// copy tmp_pfg of the test's connection, against the real data service.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "FakeAccess.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "StartGradeEditFormUnit.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCheckBox>
#include <QDate>

#include <memory>

namespace {

// Learner 9951 of group 9952, whose curriculum sets Тактика an exam in
// semester 1 and a credit in semester 2, and Связь a credit in semester 1.
// 9959 is the user, 9958 another teacher. The working copy holds one
// grade: Тактика 5 in semester 1, set by 9958.
const char *const kStartGradeFixture = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9951, 'Жуков', 'Антон', 'Игоревич'),
  (9958, 'Павлов', 'Сергей', 'Андреевич'), (9959, 'Гришин', 'Олег', 'Петрович');
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (1, 1, '1 семестр', 1, '1'), (2, 1, '2 семестр', 2, '2'),
  (3, 2, '3 семестр', 3, '3'), (8, 2, '4 семестр', 4, '4');
INSERT INTO militaryprofession (mpid, name) VALUES (9953, 'Связь');
INSERT INTO groupname (gid, cid, name, year, owner_gid, f_militaryprofession, syid) VALUES (9952, -1, '141', 1, 0, 9953, 9954);
INSERT INTO groupuser (mid, gid, cid) VALUES (9951, 9952, -1);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9955, 9953, 'Требования');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (9956, 'План', 9955);
INSERT INTO discipline_blocks (id, name, block_type) VALUES (9957, 'Блок 1', 0), (9960, 'Факультативы', 1);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle, block) VALUES (9961, 'Цикл', 9957), (9962, 'Факультатив', 9960);
INSERT INTO discipline_groups (dis_group_id, discipline_group, dis_cycle_id) VALUES (9963, 'Базовая', 9961), (9964, 'Доп', 9962);
INSERT INTO meta_course (id, name) VALUES (9965, 'Тактика');
INSERT INTO courses (cid, title, meta_course, dis_group_id) VALUES (9966, 'Тактика (курс)', 9965, 9963),
  (9967, 'Связь', null, 9963), (9968, 'Риторика', null, 9964);
INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (9955, 9966), (9955, 9967), (9955, 9968);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9956, 9954);
INSERT INTO curriculum_detail (idcurriculum, cid, fin_exam, fin_test) VALUES (9956, 9966, '{1}', '{2}'),
  (9956, 9967, null, '{1,8}'), (9956, 9968, null, '{1}');
)SQL";

// Fixture whose tests script the dialog first and open it second: steps are queued on m_driver,
// ShowModal blocks while they run, and the test then reads the dialog's results and the rows of
// tmp_pfg.
class StartGrade : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // A failed insert ends the set-up here. GoogleTest then skips the test body but still runs
        // TearDown, which copes with m_driver being null.
        const QString error = db().errorOf(QString::fromUtf8(kStartGradeFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
        // The dialog takes this user as the teacher of a new grade, so the 9959 expected below
        // comes from here.
        xpApp().GetUserInfo()->Mid = 9959;
        // CREATE TABLE AS copies columns but no defaults, so the key and mid defaults are put back
        // by hand. The seeded row names its key 9981 itself and uses no sequence value. After
        // setval to 9990 the first grade saved by a test therefore gets 9991.
        dm().ExecuteSQL(QStringLiteral(
            "DROP TABLE IF EXISTS tmp_pfg; CREATE TEMPORARY TABLE tmp_pfg AS SELECT * FROM xp_personal_file_grades "
            "WHERE mid = 9951; ALTER TABLE tmp_pfg ALTER COLUMN xp_pf_g_id SET DEFAULT "
            "NEXTVAL('xp_personal_file_grades_xp_pf_g_id_seq'); ALTER TABLE tmp_pfg ALTER COLUMN mid SET DEFAULT 9951; "
            "SELECT setval('xp_personal_file_grades_xp_pf_g_id_seq', 9990); INSERT INTO tmp_pfg (xp_pf_g_id, cid, "
            "course_name, klass, semestr, typeid, grade, teacher_mid, to_diplom, cert_date, cert_number) VALUES (9981, "
            "9966, 'Тактика', 1, 1, 54, '5', 9958, 1, '2024-01-20', 'В-12')"));
        m_driver = std::make_unique<xp::testing::ModalDriver>();
    }
    void TearDown() override
    {
        // The driver goes first, then the access service is detached, because m_access dies with
        // the fixture and the global pointer must not outlive it.
        m_driver.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Key 0 opens a new grade and a real key an existing one. Course and Semester are presets,
    // with 0 for none. The tests script no confirmation after Cancel, which is why
    // CloseWithoutQuestion is set here.
    std::unique_ptr<TStartGradeEditForm> dialog(qint32 Key, qint32 Course, qint32 Semester)
    {
        auto d = std::make_unique<TStartGradeEditForm>();
        d->PersonId = 9951;
        d->InitialCourse = Course;
        d->InitialSemester = Semester;
        d->ID = QVariant(Key);
        d->CloseWithoutQuestion = true;
        return d;
    }
    // Reads through dm(), the connection that created tmp_pfg, since a temporary table can't be
    // seen from another session.
    QString copy(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<xp::testing::ModalDriver> m_driver;
};

// One faulty input and the message it must raise. The fields before the fault are valid, so a case
// gets past the earlier checks and stops at its own.
struct TRefusal
{
    const char *Name;
    // Passed as the preset semester; 0 leaves the semester unchosen.
    int Semester;
    const char *Course;
    // Null means no choice, as it does for Grade; the script turns it into combo index -1.
    const char *Type;
    const char *Grade;
    const char *Message;
};

// The fourth case asks for an exam in semester 2, where the plan gives Тактика a credit. The fifth
// asks for the planned exam in semester 1, which the seeded row 9981 already holds.
TEST_F(StartGrade, TheChecksRunInOrderAndKeepTheDialogOpen)
{
    const TRefusal cases[] = {
        {"no semester", 0, "Связь", "Зачет", "Зач.", "Укажите семестр"},
        {"no control type", 1, "Связь", nullptr, "Зач.", "Укажите тип итогового контроля"},
        {"no grade", 1, "Связь", "Зачет", nullptr, "Укажите оценку"},
        {"control not in the plan", 2, "Тактика", "Экзамен", "4",
         "В учебном плане не предусмотрен контроль \"Экзамен\" для дисциплины \"Тактика\" за 2 семестр семестр"},
        {"second grade of a semester", 1, "Тактика", "Экзамен", "4",
         "Уже выставлена оценка за \"Экзамен\" для дисциплины \"Тактика\" за 1 семестр семестр"},
    };
    for (const TRefusal &c : cases) {
        SCOPED_TRACE(c.Name);
        // Reset before the new driver is built, because a plain assignment would construct the
        // second while the first still existed. A new driver also starts with an empty seen()
        // list, on which the index used below depends.
        m_driver.reset();
        m_driver = std::make_unique<xp::testing::ModalDriver>();
        auto d = dialog(0, 0, c.Semester);
        // The lambda may hold c by reference because it runs inside ShowModal, within this
        // iteration. A failed ASSERT leaves just the lambda, not the test.
        m_driver->then([&c](QWidget *Modal) {
            auto *f = qobject_cast<TStartGradeEditForm *>(Modal);
            ASSERT_TRUE(f);
            f->cxCourse->setCurrentIndex(f->cxCourse->findText(QString::fromUtf8(c.Course)));
            f->cxFinTestType->setCurrentIndex(c.Type ? f->cxFinTestType->findText(QString::fromUtf8(c.Type)) : -1);
            f->cxGrade->setCurrentIndex(c.Grade ? f->cxGrade->findText(QString::fromUtf8(c.Grade)) : -1);
            // The refusal message opens inside this click, so the next queued step has to answer
            // it before the click returns.
            f->SaveButton->click();
        });
        m_driver->press(QStringLiteral("Ок"));
        m_driver->then([](QWidget *Modal) {
            // Still open after the message.
            auto *f = qobject_cast<TStartGradeEditForm *>(Modal);
            ASSERT_TRUE(f);
            f->CancelButton->click();
        });
        // Blocks until the last step presses Cancel.
        d->ShowModal();
        // Entry 0 is the dialog and entry 1 the message. The size is asserted first because at(1)
        // on a shorter list is out of range.
        ASSERT_GE(m_driver->seen().size(), 2);
        EXPECT_EQ(m_driver->seen().at(1).text, QString::fromUtf8(c.Message));
        EXPECT_FALSE(d->Accepted);
        // A refused save leaves the seeded row alone in the table, and the next case relies on
        // that too.
        EXPECT_EQ(copy(QStringLiteral("select count(*) from tmp_pfg")), QStringLiteral("1"));
    }
    // The courses of an optional block are not offered.
    auto d = dialog(0, 0, 1);
    m_driver.reset();
    m_driver = std::make_unique<xp::testing::ModalDriver>();
    QStringList courses;
    m_driver->then([&courses](QWidget *Modal) {
        auto *f = qobject_cast<TStartGradeEditForm *>(Modal);
        ASSERT_TRUE(f);
        for (int i = 0; i < f->cxCourse->count(); ++i)
            courses << f->cxCourse->itemText(i);
        f->CancelButton->click();
    });
    d->ShowModal();
    // Риторика is missing although the plan gives it a credit in semester 1: its group 9964 leads
    // through cycle 9962 to block 9960 of block_type 1. Course 9966 appears under its meta_course
    // name Тактика, not its title, while Связь has no meta_course and shows its title.
    EXPECT_EQ(courses, (QStringList{QStringLiteral("Связь"), QStringLiteral("Тактика")}));
}

TEST_F(StartGrade, ANewGradeIsWrittenToTheCopyWithTheUserAndNoDate)
{
    auto d = dialog(0, 9967, 1);
    m_driver->then([](QWidget *Modal) {
        auto *f = qobject_cast<TStartGradeEditForm *>(Modal);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cxCourse->currentText(), QStringLiteral("Связь"));
        EXPECT_EQ(f->cxSemestr->currentText(), QStringLiteral("1 семестр"));
        // The teacher is filled in before the script touches anything.
        EXPECT_EQ(f->cxTeacher->KeyValue(), 9959);
        EXPECT_EQ(f->cxTeacher->Text(), QStringLiteral("Гришин Олег Петрович"));
        f->cxFinTestType->setCurrentIndex(f->cxFinTestType->findText(QStringLiteral("Зачет")));
        f->cxGrade->setCurrentIndex(f->cxGrade->findText(QStringLiteral("Зач.")));
        f->cxCertNumber->setText(QStringLiteral("В-31"));
        f->SaveButton->click();
    });
    d->ShowModal();
    ASSERT_TRUE(d->Accepted);
    // The results are read from the dialog's properties after it has closed, as it still exists
    // here.
    EXPECT_EQ(d->property("Grade").toString(), QStringLiteral("Зач."));
    EXPECT_FALSE(d->property("ToDiplom").toBool());
    EXPECT_EQ(d->property("Semester").toInt(), 1);
    EXPECT_EQ(d->property("CourseId").toInt(), 9967);
    // The save replaces the initial key 0 with the one drawn from the sequence.
    EXPECT_EQ(d->ID.toInt(), 9991);
    // concat_ws drops null arguments, so the date is turned into the word null to keep its place
    // visible. Зачет is stored as typeid 49, and the untouched date field ends up as a null, not
    // as today.
    EXPECT_EQ(copy(QStringLiteral("select concat_ws('/', mid, cid, course_name, klass, semestr, typeid, grade, teacher_mid, "
                                  "to_diplom, coalesce(cert_date::text, 'null'), cert_number) from tmp_pfg where "
                                  "xp_pf_g_id = 9991")),
              QStringLiteral("9951/9967/Связь/1/1/49/Зач./9959/0/null/В-31"));
}

// The fourth semester has number 4 and key 8. With two semesters to a year, number 4 falls in year
// 2, whereas reckoning from the key would give 4. The plan lists Связь under 8, so the plan check
// has to go by the key while the row stores the number.
TEST_F(StartGrade, TheStudyYearComesFromTheSemestersNumberNotItsKey)
{
    struct Case
    {
        const char *semester;
        const char *course;
        const char *type;
        const char *grade;
        // Expected klass and semestr, joined by a slash.
        QString stored;
    };
    // The fourth semester's key is 8.
    const Case cases[] = {
        {"2 семестр", "Тактика", "Зачет", "Зач.", QStringLiteral("1/2")},
        {"4 семестр", "Связь", "Зачет", "Зач.", QStringLiteral("2/4")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.semester);
        m_driver.reset();
        m_driver = std::make_unique<xp::testing::ModalDriver>();
        auto d = dialog(0, 0, 0);
        m_driver->then([&c](QWidget *Modal) {
            auto *f = qobject_cast<TStartGradeEditForm *>(Modal);
            ASSERT_TRUE(f);
            f->cxCourse->setCurrentIndex(f->cxCourse->findText(QString::fromUtf8(c.course)));
            f->cxSemestr->setCurrentIndex(f->cxSemestr->findText(QString::fromUtf8(c.semester)));
            f->cxFinTestType->setCurrentIndex(f->cxFinTestType->findText(QString::fromUtf8(c.type)));
            f->cxGrade->setCurrentIndex(f->cxGrade->findText(QString::fromUtf8(c.grade)));
            f->SaveButton->click();
        });
        d->ShowModal();
        ASSERT_TRUE(d->Accepted);
        // ID now holds the new row's key, so the query can't pick up the seeded grade or the
        // previous case's row.
        EXPECT_EQ(copy(QStringLiteral("select concat_ws('/', klass, semestr) from tmp_pfg where xp_pf_g_id = %1").arg(d->ID.toInt())),
                  c.stored);
    }
}

// The user is 9959 but the grade was set by 9958, so an edit that overwrote the teacher would show
// up in the final query.
TEST_F(StartGrade, AnExistingGradeLoadsItsValuesAndKeepsItsTeacher)
{
    auto d = dialog(9981, 0, 0);
    m_driver->then([](QWidget *Modal) {
        auto *f = qobject_cast<TStartGradeEditForm *>(Modal);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cxCourse->currentText(), QStringLiteral("Тактика"));
        EXPECT_EQ(f->cxSemestr->currentText(), QStringLiteral("1 семестр"));
        EXPECT_EQ(f->cxFinTestType->currentText(), QStringLiteral("Экзамен"));
        EXPECT_EQ(f->cxCertDate->Date(), QDate(2024, 1, 20));
        EXPECT_EQ(f->cxCertNumber->text(), QStringLiteral("В-12"));
        EXPECT_EQ(f->cxTeacher->Text(), QStringLiteral("Павлов Сергей Андреевич"));
        EXPECT_EQ(f->cxGrade->currentText(), QStringLiteral("5"));
        EXPECT_TRUE(f->cxDiplom->isChecked());
        // No duplicate check on a change.
        f->cxGrade->setCurrentIndex(f->cxGrade->findText(QStringLiteral("4")));
        f->cxDiplom->setChecked(false);
        // An invalid QDate empties the field, and the save must turn that into a null.
        f->cxCertDate->setDate(QDate());
        f->SaveButton->click();
    });
    d->ShowModal();
    ASSERT_TRUE(d->Accepted);
    EXPECT_EQ(d->property("Grade").toString(), QStringLiteral("4"));
    EXPECT_FALSE(d->property("ToDiplom").toBool());
    // The count of 1 shows that the row was updated in place, not inserted again; with a single
    // row, max() simply returns its values.
    EXPECT_EQ(copy(QStringLiteral("select concat_ws('/', count(*), max(grade), max(teacher_mid), max(to_diplom), "
                                  "coalesce(max(cert_date)::text, 'null')) from tmp_pfg")),
              QStringLiteral("1/4/9958/0/null"));
}

} // namespace
