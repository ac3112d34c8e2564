// Student projects: the list's filter chain and query, what it hands the
// record, the record's rights, checks and status rule, and the reviews.

#include "AttestationTestSupport.h"
#include "ModalDriver.h"

#include "AdvGlowButton.h"
#include "MemTable.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpStudentProjectEditFormUnit.h"
#include "xpStudentProjectLookFormUnit.h"
#include "xpStudentProjectReviewEditFormUnit.h"

#include <QPushButton>

namespace {

// One year and term, a group of two learners whose demand lists two
// disciplines; a course outside it; projects inside and outside the term.
const char *const kProjectFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9591, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (9591, 'Осенний семестр', 9591, '01.09.2026', '31.01.2027', 1);
INSERT INTO studyyears (syid, number, name, school_year) VALUES (9591, 1, 'Набор 2026', 9591);
INSERT INTO groupname (gid, name, f_militaryprofession, syid) VALUES (9591, 'ПР-11', 9591, 9591);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES (9591, 9591, 'ПР-11', 1, 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9591, 'Яковлев', 'Илья', 'Петрович'),
  (9592, 'Абрамов', 'Олег', 'Ильич'), (9593, 'Учитель', 'Анна', 'Сергеевна'), (9594, 'Другой', 'Пётр', 'Петрович');
INSERT INTO students (mid) VALUES (9591), (9592);
INSERT INTO groupuser (mid, gid) VALUES (9591, 9591), (9592, 9591);
INSERT INTO courses (cid, title) VALUES (9591, 'Теория связи'), (9592, 'Антенны'), (9593, 'Вне плана');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9591, 9591, 'ТК');
INSERT INTO curriculum (idcurriculum, q_demand_id) VALUES (9591, 9591);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9591, 9591);
INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (9591, 9591), (9591, 9592);
INSERT INTO xp_student_project (xp_key, type, cid, student, teacher, task, result, issuedate, duedate, status, grade) VALUES
  (9591, '1', 9591, 9591, 9593, 'Задание 1', NULL, '2026-09-10', '2026-12-01', 0, NULL),
  (9592, '2', 9592, 9592, 9594, 'Задание 2', 'Текст', '2026-08-20', '2026-09-15', 1, NULL),
  (9593, '3', 9593, 9591, 9593, 'Задание 3', NULL, '2026-08-01', '2026-08-20', 1, NULL),
  (9594, '4', 9591, 9592, 9593, 'Задание 4', NULL, '2026-10-01', '2026-11-01', 1, NULL);
INSERT INTO xp_student_project_review (xp_key, project, mid, reviewdate, review) VALUES
  (9591, 9591, 9594, '2026-10-01', 'Чужая'), (9592, 9591, 9593, '2026-10-05', 'Своя'), (9593, 9591, 9593, '2026-10-05', 'Своя 2');
)SQL";

// The user acts as teacher 9593, the author of projects 9591, 9593 and 9594, while 9592 belongs to
// teacher 9594. The seeded rows thus cover both an author's rights and a stranger's without
// switching users.
class StudentProjects : public attestation_testing::WithAttestationForms<attestation_testing::RowsModuleTest<&kProjectFixture>>
{
protected:
    void SetUp() override
    {
        WithAttestationForms::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // check the code below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The user object belongs to the application and outlives the test, so the old value is
        // kept for TearDown.
        m_user = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 9593;
    }
    void TearDown() override
    {
        // The list form is destroyed while the base fixture is still standing, before its TearDown
        // runs.
        m_list.reset();
        xpApp().GetUserInfo()->Mid = m_user;
        WithAttestationForms::TearDown();
    }
    // Puts the seeded rows back by hand. Rows added by tests are deleted, project 9591 returns to
    // an ungraded draft, and review 9593, which one test deletes, is inserted again if it is gone.
    // NOT EXISTS keeps that insert from repeating the key. A test that changes other seeded
    // columns needs its own line here.
    void cleanUpRows() override
    {
        db().errorOf(QStringLiteral("DELETE FROM xp_student_project WHERE xp_key NOT IN (9591, 9592, 9593, 9594); "
                                    "DELETE FROM xp_student_project_review WHERE xp_key NOT IN (9591, 9592, 9593); "
                                    "UPDATE xp_student_project SET status = 0, grade = NULL WHERE xp_key = 9591; "
                                    "INSERT INTO xp_student_project_review (xp_key, project, mid, reviewdate, review) SELECT "
                                    "9593, 9591, 9593, '2026-10-05', 'Своя 2' WHERE NOT EXISTS (SELECT 1 FROM "
                                    "xp_student_project_review WHERE xp_key = 9593)"));
    }
    // The form is handed over through m_ref, so callers must not delete the pointer; they check it
    // for null before use.
    TxpStudentProjectEditForm *open(qint32 Id)
    {
        return attestation_testing::OpenRecordForm<TxpStudentProjectEditForm>(m_ref, QStringLiteral("xp_student_project"),
                                                                               QStringLiteral("xp_key"), Id);
    }
    // Texts in display order, so a comparison covers the sorting and the leading Все entry as well
    // as the contents.
    static QStringList items(QComboBox *C)
    {
        QStringList out;
        for (int i = 0; i < C->count(); ++i)
            out << C->itemText(i);
        return out;
    }
    // Needs openList() first, since m_list is null until then. It reads the table behind the grid
    // in record order, so the tests can check sorting. The column may be given by field name or by
    // caption.
    QStringList listed(const char16_t *Column) const
    {
        QStringList out;
        const xp::MemTable *t = m_list->DataSource()->MemTable();
        const int c = m_list->DataSource()->IndexOfColumn(QString::fromUtf16(Column));
        // An unknown column gives a telling text instead of an empty list, which would look like a
        // list without rows.
        if (c < 0)
            return {QStringLiteral("no column")};
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->value(r, c).toString();
        return out;
    }
    // The year is chosen before the term and the rows are loaded last. The group isn't picked
    // here: the fixture has just one, and the list settles on it by itself, as the gid handed to
    // the card shows.
    void openList()
    {
        m_list = std::make_unique<TxpStudentProjectLookForm>(nullptr);
        m_list->show();
        QApplication::processEvents();
        SelectComboByKey(m_list->cbSchoolYear, 9591);
        SelectComboByKey(m_list->cbTerms, 9591);
        QApplication::processEvents();
        m_list->Refresh();
    }
    // Runs an action and returns the text of the last modal window it raised, or an empty string
    // if there was none. The driver must exist before the action, because a message box blocks
    // inside it. One press is queued, so this suits actions that raise a single message.
    QString warningOf(const std::function<void()> &Action)
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Ок"));
        Action();
        QApplication::processEvents();
        return driver.seen().isEmpty() ? QString() : driver.seen().last().text;
    }

    std::unique_ptr<TxpStudentProjectLookForm> m_list;
    qint32 m_user = 0;
};

// The term runs from 2026-09-01 to 2027-01-31. Project 9592 was issued on 20 August but is due on
// 15 September, so it counts; 9593 is due on 20 August and drops out. The due dates 15 September,
// 1 November and 1 December give the order 9592, 9594, 9591.
TEST_F(StudentProjects, TheFilterChainAndTheTermOfDueOrIssueDate)
{
    openList();
    EXPECT_EQ(m_list->windowTitle(), QStringLiteral("Работы/проекты обучающегося"));
    EXPECT_FALSE(m_list->CloneButton->isVisible());
    EXPECT_EQ(items(m_list->cbGroups), QStringList{QStringLiteral("ПР-11")});
    // Вне плана is absent because the demand behind the group's curriculum lists courses 9591 and
    // 9592 alone.
    EXPECT_EQ(items(m_list->cbCourses),
              (QStringList{QStringLiteral("Все"), QStringLiteral("Антенны"), QStringLiteral("Теория связи")}));
    EXPECT_EQ(items(m_list->cbStudents), (QStringList{QStringLiteral("Все"), QStringLiteral("Абрамов Олег Ильич"),
                                                      QStringLiteral("Яковлев Илья Петрович")}));
    // 9593 lies before the term; 9592 only by its due date; by due date.
    EXPECT_EQ(listed(u"xp_key"), (QStringList{QStringLiteral("9592"), QStringLiteral("9594"), QStringLiteral("9591")}));
    EXPECT_EQ(listed(u"Вид работы").first(), QStringLiteral("Лабораторные и расчетно-графические работы"));
    EXPECT_EQ(listed(u"Статус"), (QStringList{QStringLiteral("Выдано"), QStringLiteral("Выдано"), QStringLiteral("Черновик")}));
    // Learner 9592 has projects 9592 and 9594, and of these 9594 is the one on course 9591, so the
    // two filters together leave a single row.
    SelectComboByKey(m_list->cbStudents, 9592);
    SelectComboByKey(m_list->cbCourses, 9591);
    m_list->RefreshButton->click();
    EXPECT_EQ(listed(u"xp_key"), QStringList{QStringLiteral("9594")});

    TxpStudentProjectEditForm card(nullptr);
    // Called directly on a card that isn't shown, to see which filter values the list passes on as
    // parameters.
    m_list->EditFormCreated(m_list.get(), &card);
    EXPECT_EQ(card.getParam(QStringLiteral("gid")), 9591);
    EXPECT_EQ(card.getParam(QStringLiteral("cid")), 9591);
    EXPECT_EQ(card.getParam(QStringLiteral("student")), 9592);
    EXPECT_EQ(card.getParam(QStringLiteral("trmid")), 9591);
}

// ComputeStatus is static and gets its whole input as arguments, so the rule is tested without a
// form or a stored project.
TEST_F(StudentProjects, TheStatusRule)
{
    struct Case
    {
        // 0 stands for no grade.
        int grade;
        bool stored;
        // An invalid QVariant plays the part of a database null.
        QVariant storedGrade, storedStatus;
        const char *result;
        int expected;
    };
    // A grade gives 4 whatever was stored. Without one, a stored 4 falls back to 1, with or
    // without a stored grade. A draft, 0, stays a draft even with a result text, and 2 is kept. An
    // issued project, 1, moves to 3 once it has a result. A new project whose result is just
    // spaces gets 1, and so does a stored one with a null status.
    const Case cases[] = {
        {4, true, QVariant(), QVariant(0), "", 4},      {0, true, QVariant(QStringLiteral("4")), QVariant(4), "", 1},
        {0, true, QVariant(), QVariant(4), "", 1},      {0, true, QVariant(), QVariant(0), "текст", 0},
        {0, true, QVariant(), QVariant(2), "", 2},      {0, true, QVariant(), QVariant(1), " текст ", 3},
        {0, false, QVariant(), QVariant(), "  ", 1},    {0, true, QVariant(), QVariant(), "", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TxpStudentProjectEditForm::ComputeStatus(c.grade, c.stored, c.storedGrade, c.storedStatus,
                                                           QString::fromUtf8(c.result)),
                  c.expected)
            << c.grade << " " << c.storedStatus.toInt() << " " << c.result;
}

TEST_F(StudentProjects, SavingADraftThenAGradeThenNone)
{
    // Joining a null with || would make the whole text null, so a missing grade is spelled out.
    const auto stored = [this] {
        return scalar(QStringLiteral("SELECT coalesce(grade, 'NULL') || '|' || status FROM xp_student_project WHERE xp_key = 9591"));
    };
    // The steps build on each other and can't be reordered. The task flag is what the form must
    // show on opening, before that step's save: it is false in the third step because the second
    // stored status 4.
    const struct
    {
        int grade;
        const char *expected;
        bool task;
    } steps[] = {{0, "NULL|0", true}, {4, "4|4", true}, {0, "NULL|1", false}};
    for (const auto &s : steps) {
        // Reopened in each step, so the rights come from what the previous save stored.
        TxpStudentProjectEditForm *f = open(9591);
        ASSERT_TRUE(f);
        // A closed project keeps only its grade open, for its author.
        EXPECT_EQ(f->CanEditTask, s.task);
        EXPECT_TRUE(f->cbGrade->isEnabled());
        // Key 0 is the entry for no grade, and it must be stored as null, not as 0.
        SelectComboByKey(f->cbGrade, s.grade);
        f->SaveButton->click();
        QApplication::processEvents();
        EXPECT_EQ(stored(), QString::fromLatin1(s.expected));
    }
}

// Project 9592 belongs to teacher 9594 while the user is 9593, so its own fields are locked and
// adding a review stays possible.
TEST_F(StudentProjects, AnotherTeachersProjectOnlyTakesReviews)
{
    TxpStudentProjectEditForm *f = open(9592);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->IsAuthor);
    EXPECT_FALSE(f->cbType->isEnabled());
    EXPECT_FALSE(f->cbCourse->isEnabled());
    EXPECT_FALSE(f->cbGrade->isEnabled());
    EXPECT_TRUE(f->mmTask->isReadOnly());
    EXPECT_TRUE(f->btnReviewAdd->isEnabled());
}

// Course 9593 isn't among the group's disciplines, yet the stored value has to be visible when the
// card opens. The project row holds no group, so GroupID must be worked out; learner 9591 belongs
// to group 9591.
TEST_F(StudentProjects, AStoredCourseOutsideTheGroupsListIsShown)
{
    TxpStudentProjectEditForm *f = open(9593);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GroupID, 9591);
    EXPECT_EQ(f->cbCourse->currentText(), QStringLiteral("Вне плана"));
    EXPECT_EQ(f->cbStudent->currentText(), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9591, 0)")));
    // Types start at 1 and combo indexes at 0, so the stored type 3 sits at index 2.
    EXPECT_EQ(f->cbType->currentIndex(), 2);
}

// Reviews 9592 and 9593 share the date 2026-10-05, so the larger key comes first; 9591 of 1
// October is last.
TEST_F(StudentProjects, ReviewsNewestFirstWithTheirAuthorsRights)
{
    TxpStudentProjectEditForm *f = open(9591);
    ASSERT_TRUE(f);
    // Fatal, because the loop below reads items 0 to 2.
    ASSERT_EQ(f->tlReviews->GetRowsCount(), 3);
    QStringList keys;
    for (int i = 0; i < 3; ++i)
        keys << f->tlReviews->getItem(i)->getValue(f->colReviewID->GetItemIndex()).toString();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("9593"), QStringLiteral("9592"), QStringLiteral("9591")}));
    // Nothing has been selected yet, so the buttons already reflect the first review, 9593, which
    // is the user's own.
    EXPECT_EQ(f->btnReviewEdit->text(), QStringLiteral("Изменить"));
    EXPECT_TRUE(f->btnReviewDelete->isEnabled());
    // The third item is review 9591, written by 9594: it can be viewed but not changed or deleted.
    f->tlReviews->SetFocusedNode(f->tlReviews->getItem(2));
    EXPECT_EQ(f->btnReviewEdit->text(), QStringLiteral("Просмотр"));
    EXPECT_FALSE(f->btnReviewDelete->isEnabled());
    // A disabled button ignores click(), so the handler is called directly to show that it checks
    // the author itself.
    EXPECT_EQ(warningOf([f] { f->btnReviewDeleteClick(); }), QStringLiteral("Удалить рецензию может только её автор"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_student_project_review WHERE project = 9591")), QStringLiteral("3"));
    // The own newest one, after the question.
    f->tlReviews->SetFocusedNode(f->tlReviews->getItem(0));
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Да"));
        f->btnReviewDelete->click();
        QApplication::processEvents();
        // Nothing pending means that the question did appear and was answered; a delete without
        // asking would leave the press in the queue.
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(xp_key::text, ',' ORDER BY xp_key) FROM xp_student_project_review "
                                    "WHERE project = 9591")),
              QStringLiteral("9591,9592"));
    // The tree must have dropped the deleted review without the card being reopened.
    EXPECT_EQ(f->tlReviews->GetRowsCount(), 2);
}

// The script saves an untouched card, confirms the refusal, and then finds the same card still
// open for the second attempt.
TEST_F(StudentProjects, AReviewIsWrittenByItsAuthorAndOnlyShownToOthers)
{
    TxpStudentProjectEditForm *f = open(9591);
    ASSERT_TRUE(f);
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([](QWidget *w) {
        auto *r = qobject_cast<TxpStudentProjectReviewEditForm *>(w);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->windowTitle(), QStringLiteral("Карточка рецензии"));
        // The text is still empty here, which provokes the refusal.
        r->SaveButton->click();
    });
    driver.press(QStringLiteral("Ок"));
    driver.then([](QWidget *w) {
        auto *r = qobject_cast<TxpStudentProjectReviewEditForm *>(w);
        ASSERT_TRUE(r);
        r->mmReview->setPlainText(QStringLiteral("Новая рецензия"));
        r->SaveButton->click();
    });
    f->btnReviewAdd->click();
    QApplication::processEvents();
    // The empty text was refused once, then the review went in.
    ASSERT_GE(driver.seen().size(), 2);
    EXPECT_EQ(driver.seen().at(1).text, QStringLiteral("Укажите текст рецензии"));
    // The script enters neither project, author nor date, so these values must be filled in by the
    // card.
    EXPECT_EQ(scalar(QStringLiteral("SELECT project || '|' || mid || '|' || (reviewdate = DATE '2026-11-11') FROM "
                                    "xp_student_project_review WHERE review = 'Новая рецензия'")),
              QStringLiteral("9591|9593|true"));
    // Three seeded reviews and the new one.
    EXPECT_EQ(f->tlReviews->GetRowsCount(), 4);

    // Another author's review opens read-only.
    TxpStudentProjectReviewEditForm other(f);
    // Just the review's key is set; the project checked at the end has to be loaded from the row.
    other.ID = QVariant(qint32(9591));
    ASSERT_TRUE(other.ShowIfUnlocked());
    QApplication::processEvents();
    EXPECT_TRUE(other.ReadOnly);
    EXPECT_TRUE(other.mmReview->isReadOnly());
    EXPECT_EQ(other.ProjectID, 9591);
}

// The list's filters serve as presets for a new card, and the save is then attempted with one more
// field filled in after each refusal.
TEST_F(StudentProjects, ANewProjectPresetsChecksAndRefusesReviews)
{
    openList();
    SelectComboByKey(m_list->cbStudents, 9591);
    SelectComboByKey(m_list->cbCourses, 9592);
    TxpStudentProjectEditForm *f = nullptr;
    m_ref = CreateEditForm(QStringLiteral("xp_student_project"), QStringLiteral("xp_key"), nullptr, QString(), 0);
    f = qobject_cast<TxpStudentProjectEditForm *>(m_ref.get());
    ASSERT_TRUE(f);
    // Must come before the card is shown, so that the presets are in place when it fills its
    // fields.
    m_list->EditFormCreated(m_list.get(), f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    QApplication::processEvents();
    EXPECT_EQ(GetSelectedKey(f->cbCourse, 0), 9592);
    EXPECT_EQ(GetSelectedKey(f->cbStudent, 0), 9591);
    EXPECT_EQ(f->cbGrade->currentText(), QStringLiteral("не указано"));
    EXPECT_EQ(f->edStatus->text(), QStringLiteral("Выдано"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Карточка работы/проекта"));
    // An unsaved project has no key for a review to refer to, so the handler refuses.
    EXPECT_EQ(warningOf([f] { f->btnReviewAddClick(); }), QStringLiteral("Сохраните работу/проект перед добавлением рецензии"));
    // Course and learner are already preset, so the first gap is the type; once that is chosen,
    // the same click complains about the task text.
    EXPECT_EQ(warningOf([f] { f->SaveButton->click(); }), QStringLiteral("Укажите тип задания"));
    SelectComboByKey(f->cbType, 2);
    EXPECT_EQ(warningOf([f] { f->SaveButton->click(); }), QStringLiteral("Укажите текст задания"));
    f->mmTask->setPlainText(QStringLiteral("Новое задание"));
    f->SaveButton->click();
    QApplication::processEvents();
    // Course and learner come from the list's filters, the teacher is the current user, and status
    // 1 agrees with the rule for a new project with neither grade nor result.
    EXPECT_EQ(scalar(QStringLiteral("SELECT type || '|' || cid || '|' || student || '|' || teacher || '|' || status || '|' || "
                                    "(issuedate = DATE '2026-11-11') FROM xp_student_project WHERE task = 'Новое задание'")),
              QStringLiteral("2|9592|9591|9593|1|true"));
}

} // namespace
