// The tests (question sets): the record form with its question list, the
// use checks before a delete, and the copy to another programme, year,
// term or topic through the copy dialog.

#include "FakeAccess.h"
#include "LookupChoice.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "PgTestDatabase.h"
#include "PickerChoice.h"
#include "TypeText.h"
#include "ModuleTest.h"
#include "QSetCloneDialogUnit.h"
#include "QStringPrintTo.h"
#include "QuestionSetEditFormUnit.h"
#include "QuestionSetTableEvents.h"
#include "ReadOnlySaveTries.h"
#include "AdvGlowButton.h"
#include "DataSource.h"
#include "Field.h"
#include "ModuleSql.h"
#include "MemTable.h"
#include "VirtualStringTree.h"
#include "cxDBControls.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

// Declared at global scope on purpose: inside the unnamed namespace below, the same line would
// name another function, and the call in SetUp would not link to the module's definition.
void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace {

// Programmes 8901, 8902 of discipline 8905; years 8911 (1st), 8912 (2nd)
// with terms 8921 (1), 8922 (3), 8923 (4); topics 8931, 8932 of 8901 in
// term 8922. Set 8951 (year 8912, term 8922) holds 8941 (no term), 8942
// (term 8922, 0 points), 8943 (term 8921, topic 8932), 8945 (term 8923) in
// that order; 8944 is a candidate. Set 8952 is planned and given as
// homework of lesson 8967 and set to learner 8969 alone.
const char *const kSetFixture = R"(
INSERT INTO meta_course (id, name, status, sort_order) VALUES (8905, 'Связь', 0, 1), (8906, 'Тактика', 0, 2);
INSERT INTO courses (cid, title, course_index, status, meta_course) VALUES (8901, 'Связь', 'Б1.О.41', 0, 8905),
  (8902, 'Связь (заочная)', 'Б1.О.42', 0, 8905), (8903, 'Тактика', 'Б1.О.43', 0, 8906);
INSERT INTO educationyears (eyid, name, number) VALUES (8911, '1 курс', 1), (8912, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, number) VALUES (8921, 8911, '1 семестр', '1'), (8922, 8912, '3 семестр', '3'),
  (8923, 8912, '4 семестр', '4');
INSERT INTO organizations (oid, cid, title_index, title, termlist_id) VALUES (8931, 8901, '2.1', 'Антенны', 8922),
  (8932, 8901, '2.2', 'Помехи', 8922);
INSERT INTO enroll_questions (id, cid, eyid, tlid, oid, q_num, q_name, q_pos, question_text, score, worktime, question_type) VALUES
  (8941, 8901, 0, 0, 8931, 1, 'Диполь', '{CCCCCCCC-0000-0000-0000-000000008941}', 'Что такое диполь?', 2, 3, 1),
  (8942, 8901, 8912, 8922, 8931, 2, 'Штырь', NULL, 'Длина штыря?', 0, 2, 3),
  (8943, 8901, 8911, 8921, 8932, 3, 'Шумы', NULL, 'Какие шумы?', 1, 1, 2),
  (8944, 8901, 8912, 8922, 8932, 4, 'Замирания', NULL, 'Что такое замирания?', 3, 2, 1),
  (8945, 8901, 8912, 8923, 8931, 5, 'Рамка', NULL, 'Где рамочная антенна?', 1, 1, 1);
INSERT INTO enroll_answers (question, answer_text, correct, answer_group) VALUES (8943, 'Белый', true, 1),
  (8943, 'Розовый', true, 2);
SELECT setval('enroll_questions_id_seq', 9000);
INSERT INTO questionset (id, cid, name, oid, eyid, tlid, private, author, ball5, ball4, ball3, trying, shuffle_answers)
  VALUES (8951, 8901, 'Тест по антеннам', 0, 8912, 8922, false, 1, 9, 7, 5, 2, true),
  (8952, 8901, 'Домашний тест', 0, 0, 0, false, 1, NULL, NULL, NULL, 1, false);
SELECT setval('questionset_id_seq', 9000);
INSERT INTO questionset_content (id_set, id_question, sortnum) VALUES (8951, 8941, 1), (8951, 8942, 2), (8951, 8943, 3),
  (8951, 8945, 4), (8952, 8941, 1);
INSERT INTO school_year (xp_key, name) VALUES (8961, '2026-2027 (тесты)');
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (8962, 'Осень (тесты)', 8961);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES (8963, '10 неделя', '2026-11-09',
  '2026-11-15', 8962);
INSERT INTO groupname (gid, name, year) VALUES (8966, '221', 2);
INSERT INTO group_history (gid, school_year, name) VALUES (8966, 8961, '221-Р');
INSERT INTO periods (lid, name, short_name, s_year_id) VALUES (8964, '2 пара', '2п', 8961);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid) VALUES (8967, 8962, 3, 8964, 8966, 8901);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (8969, 'Котов', 'Илья', 'Петрович');
)";

// Four ways in which set 8952 can be in use: planned for the whole lesson, planned for one
// learner, held with the whole lesson, held with one learner. In the learner forms the lesson's
// row names no set and the row in qdm_homework_student does, with type 2 beside qdm_homework and
// type 4 beside qdm_homework_fact. AUsedSetIsNotDeleted pairs the entries with its expected texts
// by index, so both lists must keep one order.
const char *const kHomeworkUses[] = {
    "insert into qdm_homework (hwid, sheid, week_id, questionset) values (8971, 8967, 8963, 8952); select 1",
    "insert into qdm_homework (hwid, sheid, week_id) values (8972, 8967, 8963); insert into qdm_homework_student (hwid, "
    "type, student_mid, questionset) values (8972, 2, 8969, 8952); select 1",
    "insert into qdm_homework_fact (hwid, sheid, week_id, questionset) values (8973, 8967, 8963, 8952); select 1",
    "insert into qdm_homework_fact (hwid, sheid, week_id) values (8974, 8967, 8963); insert into qdm_homework_student "
    "(hwid, type, student_mid, questionset) values (8974, 4, 8969, 8952); select 1",
};

// Base of the tests here. The records are inserted once for the suite while the form and the
// registry belong to one test, so tests that change set 8951 put its rows back by hand at their
// end; the next test counts on its four questions.
class QuestionSet : public xp::testing::ModuleTest
{
protected:
    // gtest also runs this for QuestionSetCopy, which inherits it but is a suite of its own. The
    // inserts use fixed ids, so they count on tables that do not hold these rows yet.
    static void SetUpTestSuite()
    {
        // The base comes first, as the line below already needs db().
        ModuleTest::SetUpTestSuite();
        db().scalar(QString::fromUtf8(kSetFixture) + QStringLiteral("select 1"));
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerAttestationModule(m_registry);
    }
    void TearDown() override
    {
        // The form goes before the base is torn down. Left to the member's destructor it would
        // outlive TearDown, since gtest destroys the fixture object only afterwards.
        m_ref.reset();
        ModuleTest::TearDown();
    }
    // Opens the edit form on record Id, with 0 for a new set, and shows it. The reference is good
    // only until m_ref is reset or open is called again, because m_ref holds one form at a time;
    // tests that need a second form reset it or leave the block of the first.
    TQuestionSetEditForm &open(qint32 Id, const QString &ParamText = QString(),
                               const QList<std::pair<const char *, int>> &Params = {})
    {
        m_ref = CreateEditForm(QStringLiteral("questionset"), QStringLiteral("id"), nullptr, ParamText, Id);
        auto *f = qobject_cast<TQuestionSetEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        // Lets the tests drop a changed form without a question box that nobody would answer.
        // ASetOnlyShownWritesNothing switches it back, because there the question is what it looks
        // for.
        f->CloseWithoutQuestion = true;
        // Parameters are set before the form is shown: the new homework set is expected to come up
        // with its programme and year already filled in and locked.
        for (const auto &[name, value] : Params)
            f->setParam(QString::fromLatin1(name), value);
        EXPECT_TRUE(f->ShowIfUnlocked());
        return *f;
    }
    // The caption is asked from GetButtonCaptions and not spelt out, so ModalDriver::press looks
    // for the button under the caption in use.
    static QString ok() { return GetButtonCaptions(mbOK).value(0); }
    // The box shown when no question is left to add. The tests compare the whole string, so the
    // space at its end counts.
    static QString noCandidates()
    {
        return QStringLiteral("Вопросы для добавления отсутствуют. Перейдите в справочник \"Вопросы для тестирования\" и "
                              "добавьте их для вашей дисциплины. ");
    }
    // The page "Вопросы" as its user opens it: its tab clicked.
    static void showQuestions(TQuestionSetEditForm &F)
    {
        QTabBar *bar = F.Pages->tabBar();
        // Page 1 is hidden for a new set that is no homework, so this fails early there. An ASSERT
        // in a helper leaves the helper only; the calling test goes on.
        ASSERT_TRUE(F.Pages->isTabVisible(1));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        ASSERT_EQ(F.Pages->currentWidget(), F.QTab);
    }
    // A row of the question list clicked.
    static void focusRow(TQuestionSetEditForm &F, int Row)
    {
        QTreeWidgetItem *item = F.QList->topLevelItem(Row);
        ASSERT_TRUE(item);
        // Scrolled to first, since the click below goes to the item's rectangle in the viewport
        // and would miss a row outside the visible part.
        F.QList->scrollToItem(item);
        QTest::mouseClick(F.QList->viewport(), Qt::LeftButton, {}, F.QList->visualItemRect(item).center());
        // Checked because the remove and move buttons are then used on the focused row; a missed
        // click would make them act on another question.
        ASSERT_EQ(F.QList->FocusedNode(), item);
    }
    QString field(TQuestionSetEditForm &F, const char *Name)
    {
        // Reads the form's own record, so it shows values chosen but not yet saved. What is stored
        // is read with scalar().
        return F.Table->FieldByName(QString::fromLatin1(Name))->AsString();
    }
    static QStringList names(const TQuestionSetEditForm &F)
    {
        // Taken from the form's rows in their present order, saved or not. A name is the
        // question's number and title together: q_num 1 and q_name 'Диполь' give "1 Диполь".
        QStringList out;
        for (const TQuestionSetEditForm::TRow &r : F.Rows)
            out << r.Name;
        return out;
    }
    // The stored counterpart of names(): pairs of question and position in the order of sortnum,
    // such as "8941:1,8942:2". string_agg gives null over no rows, and coalesce turns that into an
    // empty string for a set without questions.
    QString content(int Set)
    {
        return scalar(QStringLiteral("select coalesce(string_agg(concat(id_question, ':', sortnum), ',' order by sortnum), '') "
                                     "from questionset_content where id_set=%1")
                          .arg(Set));
    }
    std::unique_ptr<TxpTableEvents_questionset> rules()
    {
        return std::make_unique<TxpTableEvents_questionset>(nullptr, QStringLiteral("questionset"), QStringLiteral("id"),
                                                            QStringLiteral("name"), QString());
    }
    xp::TModuleRegistry m_registry;
    // Holds the form that open() returned last. It is declared after the registry, so it is also
    // destroyed before it.
    TxpEditFormRef m_ref;
};

TEST_F(QuestionSet, ANewSetTakesTheAuthorAndTheLessonsKeysForHomework)
{
    // The expected author is the signed-in user, or 0 when there is no user info, so the test does
    // not depend on a fixed user.
    const QString mid = QString::number(xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0);
    {
        // The block ends the use of this reference before the second open() replaces the form
        // behind it.
        TQuestionSetEditForm &f = open(0);
        EXPECT_EQ(field(f, "author"), mid);
        EXPECT_EQ(field(f, "eyid"), QStringLiteral("0"));
        EXPECT_EQ(field(f, "tlid"), QStringLiteral("0"));
        EXPECT_FALSE(f.Pages->isTabVisible(1));
        EXPECT_TRUE(f.edtCourse->isEnabled());
    }
    // A key given with a value is locked and one given as 0 stays open to choice: programme 8901
    // and year 8912 are disabled below, while the term, passed as 0, can still be chosen. A
    // homework set also shows its question page at once, before any save.
    TQuestionSetEditForm &f = open(0, QStringLiteral("homework"), {{"cid", 8901}, {"eyid", 8912}, {"tlid", 0}});
    EXPECT_EQ(field(f, "author"), mid);
    EXPECT_EQ(field(f, "cid"), QStringLiteral("8901"));
    EXPECT_EQ(field(f, "eyid"), QStringLiteral("8912"));
    EXPECT_FALSE(f.edtCourse->isEnabled());
    EXPECT_FALSE(f.edtKurs->isEnabled());
    EXPECT_TRUE(f.edtSemestr->isEnabled());
    EXPECT_TRUE(f.Pages->isTabVisible(1));
}

TEST_F(QuestionSet, AStoredSetListsItsQuestionsAndKeepsTheWarning)
{
    TQuestionSetEditForm &f = open(8951);
    EXPECT_EQ(names(f), (QStringList{"1 Диполь", "2 Штырь", "3 Шумы", "5 Рамка"}));
    // Column 1 is the index of the question's topic: question 8941 has topic 8931, whose
    // title_index is 2.1.
    EXPECT_EQ(f.QList->Text(f.QList->topLevelItem(0), 1), QStringLiteral("2.1"));
    // Points below 1 show nothing.
    EXPECT_EQ(f.QList->Text(f.QList->topLevelItem(1), 2), QString());
    EXPECT_TRUE(f.Pages->isTabVisible(1));
    // Question 8942 has 0 points, which is enough to raise the warning.
    EXPECT_FALSE(f.lblError->isHidden());
    EXPECT_EQ(f.lblError->text(), QStringLiteral("  В закрепленных вопросах отсутствует время и(или) баллы  "));
    f.QList->SetFocusedNode(f.QList->topLevelItem(1));
    // Removes the only question without points. The three that remain all have time and points,
    // yet the warning is expected to stay: removing a row does not take it back.
    f.QRemoveClick();
    EXPECT_EQ(names(f), (QStringList{"1 Диполь", "3 Шумы", "5 Рамка"}));
    EXPECT_FALSE(f.lblError->isHidden());
    EXPECT_TRUE(f.cbshuffleanswers->isChecked());
    // Year and term chosen: only their topics with questions.
    QStringList topics;
    // The lookup's own data set is walked, so the entries come in the order offered. The first one
    // stands for no topic, and the space before its text is part of it.
    TBufDataset *list = f.edtTema->LookupSource()->DataSet();
    for (list->First(); !list->Eof(); list->Next())
        topics << xp::fieldText(*list, "title");
    EXPECT_EQ(topics, (QStringList{" не задана", "2.1 Антенны", "2.2 Помехи"}));
    EXPECT_FALSE(f.QList->isColumnHidden(1));
}

TEST_F(QuestionSet, AddedQuestionsAreSavedInTheListsOrder)
{
    TQuestionSetEditForm &f = open(8951);
    showQuestions(f);
    QStringList offered;
    {
        // The driver has to be set up before the click: the picker is modal, so mouseClick returns
        // only once it is closed, and the lambda does its work in between.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&offered](QWidget *Modal) {
            auto *picker = qobject_cast<TxpLookupForm *>(Modal);
            ASSERT_TRUE(picker);
            // Column 0 of the picker's table holds the question ids. They are collected before the
            // choice, while the picker is still open.
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, 0);
            xp::testing::chooseInPicker(Modal, QStringLiteral("4 Замирания"));
        });
        QTest::mouseClick(f.QAdd, Qt::LeftButton);
    }
    // Programme 8901 has five questions and four are in the set already, so 8944 alone is left to
    // offer.
    EXPECT_EQ(offered, QStringList{QStringLiteral("8944")});
    EXPECT_EQ(names(f).last(), QStringLiteral("4 Замирания"));
    // The new question was appended as row 4, counted from 0. One step up takes it to row 3,
    // before "5 Рамка".
    focusRow(f, 4);
    QTest::mouseClick(f.MoveUp, Qt::LeftButton);
    EXPECT_EQ(names(f), (QStringList{"1 Диполь", "2 Штырь", "3 Шумы", "4 Замирания", "5 Рамка"}));
    focusRow(f, 0);
    QTest::mouseClick(f.MoveDown, Qt::LeftButton);
    EXPECT_EQ(names(f), (QStringList{"2 Штырь", "1 Диполь", "3 Шумы", "4 Замирания", "5 Рамка"}));
    // After the move down "1 Диполь" stands in row 1, so it is the one removed.
    focusRow(f, 1);
    QTest::mouseClick(f.QRemove, Qt::LeftButton);
    EXPECT_EQ(names(f), (QStringList{"2 Штырь", "3 Шумы", "4 Замирания", "5 Рамка"}));
    f.cbPrivate->setChecked(true);
    f.SaveButton->click();
    EXPECT_TRUE(f.LastSaveOK);
    // Positions follow the list as it stands and are counted from 1 without gaps: the removed 8941
    // leaves no hole, and the added 8944 is stored third, where it was moved.
    EXPECT_EQ(content(8951), QStringLiteral("8942:1,8943:2,8944:3,8945:4"));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', private, shuffle_answers) from questionset where id=8951")),
              QStringLiteral("t|t"));
    // Every candidate listed: the warning and no picker.
    m_ref.reset();
    // The save left 8942 to 8945 in the set; with 8941 put back all five questions of the
    // programme are in it and nothing is left to offer.
    db().scalar(QStringLiteral("insert into questionset_content (id_set, id_question, sortnum) values (8951, 8941, 5); select 1"));
    TQuestionSetEditForm &g = open(8951);
    showQuestions(g);
    xp::testing::ModalDriver driver;
    driver.press(ok());
    QTest::mouseClick(g.QAdd, Qt::LeftButton);
    // Exactly one window, the warning, so no picker opened before or after it.
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen().at(0).text, noCandidates());
    m_ref.reset();
    // Puts back the four questions with their positions and the private flag, as the tests that
    // follow read set 8951 as the fixture stored it.
    db().scalar(QStringLiteral("delete from questionset_content where id_set=8951; insert into questionset_content (id_set, "
                               "id_question, sortnum) values (8951, 8941, 1), (8951, 8942, 2), (8951, 8943, 3), (8951, 8945, "
                               "4); update questionset set private=false where id=8951; select 1"));
}

// The set and its questions are one save: the list refused leaves both as
// stored and the form unsaved with the input; the next save stores both.
TEST_F(QuestionSet, ARefusedListLeavesTheSetAsStoredAndTheNextSaveStoresBoth)
{
    const QString stored = QStringLiteral("select name from questionset where id=8951");
    TQuestionSetEditForm &f = open(8951);
    f.edtName->setFocus();
    f.edtName->selectAll();
    xp::testing::typeText(f.edtName, QStringLiteral("Тест по антеннам (итог)"));
    showQuestions(f);
    focusRow(f, 1);
    QTest::mouseClick(f.QRemove, Qt::LeftButton);
    {
        // Refuses deletes from the question list for as long as the block lasts, so the first save
        // fails at the list and the second one, after the block, is free to pass.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("questionset_content"), QStringLiteral("DELETE"),
                                            QStringLiteral("вопрос не снимается"));
        QTest::mouseClick(f.SaveButton, Qt::LeftButton);
    }
    EXPECT_FALSE(f.LastSaveOK);
    EXPECT_TRUE(f.isVisible());
    // The refusal concerns the list, not the set's own row. The old name still stored shows that
    // the new one was not kept without its list.
    EXPECT_EQ(scalar(stored), QStringLiteral("Тест по антеннам"));
    EXPECT_EQ(content(8951), QStringLiteral("8941:1,8942:2,8943:3,8945:4"));
    EXPECT_TRUE(f.Modified);
    EXPECT_EQ(f.edtName->text(), QStringLiteral("Тест по антеннам (итог)"));
    EXPECT_EQ(names(f), (QStringList{"1 Диполь", "3 Шумы", "5 Рамка"}));
    // Nothing is entered again before this click: the name and the shortened list must come from
    // what the form kept after the failure.
    QTest::mouseClick(f.SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f.LastSaveOK);
    EXPECT_EQ(scalar(stored), QStringLiteral("Тест по антеннам (итог)"));
    // 8942 is gone and the rest move up, so 8943 goes from position 3 to 2 and 8945 from 4 to 3.
    EXPECT_EQ(content(8951), QStringLiteral("8941:1,8943:2,8945:3"));
    m_ref.reset();
    db().scalar(QStringLiteral("delete from questionset_content where id_set=8951; insert into questionset_content (id_set, "
                               "id_question, sortnum) values (8951, 8941, 1), (8951, 8942, 2), (8951, 8943, 3), (8951, 8945, "
                               "4); update questionset set name='Тест по антеннам' where id=8951; select 1"));
}

// A set opened for a user who may only read it: "Сохранить" is hidden and
// off, and with a question removed from its list neither its button nor
// the close ask or write anything, the set nor its question list.
TEST_F(QuestionSet, ASetOnlyShownWritesNothing)
{
    // Ties the table questionset to a section of the access list, so that the rights given by
    // FakeAccess apply to this form.
    db().scalar(QStringLiteral("insert into xp_access_rasdel (name, parent, tablename) values ('Тестовые вопросы и задания', 2, "
                               "'questionset'); select 1"));
    xp::testing::FakeAccess access{QStringLiteral("Чтение")};
    SetAccessService(&access);
    // A guard, so that the clean-up also runs when an ASSERT leaves the test early. It is declared
    // after access and therefore runs while that object still lives: the form is released first,
    // then the service is taken away, and no pointer to the local object stays behind.
    const auto restore = qScopeGuard([this] {
        SetStatementObserver({});
        m_ref.reset();
        SetAccessService(nullptr);
        db().scalar(QStringLiteral("delete from xp_access_rasdel where tablename = 'questionset'; select 1"));
    });
    TQuestionSetEditForm &f = open(8951);
    // Its close asks as it asks its user.
    f.CloseWithoutQuestion = false;
    // An ASSERT, because in a form that can be written to the steps below would really save the
    // shortened list.
    ASSERT_TRUE(f.ReadOnly);
    EXPECT_FALSE(f.SaveButton->isVisible());
    EXPECT_FALSE(f.SaveButton->isEnabled());
    showQuestions(f);
    focusRow(f, 1);
    QTest::mouseClick(f.QRemove, Qt::LeftButton);
    // Tries to save and to close as the user would, and collects the boxes shown and the
    // statements that write. Both lists must be empty, although a row was just removed.
    const xp::testing::SaveTries tries = xp::testing::trySavingAsItsUser(f);
    EXPECT_EQ(tries.Boxes, QStringList());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(tries.Writes, QStringList());
    EXPECT_EQ(content(8951), QStringLiteral("8941:1,8942:2,8943:3,8945:4"));
    EXPECT_EQ(scalar(QStringLiteral("select name from questionset where id=8951")), QStringLiteral("Тест по антеннам"));
}

// A topic chosen counts only in its own year and term: chosen first, then
// a year and term it does not belong to, it offers nothing, as the topic
// list no longer offers it.
TEST_F(QuestionSet, ATopicOfAnotherYearOrTermOffersNoQuestions)
{
    // Topic 8933 belongs to term 8921 of the first year. Its question 8946 has neither year nor
    // term of its own, so only the topic can tie it to a term.
    db().scalar(QStringLiteral("insert into organizations (oid, cid, title_index, title, termlist_id) values (8933, 8901, '1.1', "
                               "'Основы связи', 8921); insert into enroll_questions (id, cid, eyid, tlid, oid, q_num, q_name, "
                               "question_text, score, worktime, question_type) values (8946, 8901, 0, 0, 8933, 6, 'Канал', "
                               "'Что такое канал?', 1, 1, 1); select 1"));
    // Both cases choose the same topic and differ in year and term alone: the 3rd term does not
    // own topic 8933 and offers nothing, the 1st term owns it and offers 8946.
    struct Case
    {
        const char *year, *term;
        bool offered;
    } const cases[] = {{"2 курс", "3 семестр", false}, {"1 курс", "1 семестр", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        TQuestionSetEditForm &f = open(8952);
        // The topic must be chosen first. Set 8952 has no year or term, so its topic list still
        // contains 8933; once the 2nd year is chosen it is no longer offered.
        xp::testing::chooseInLookup(f.edtTema, QStringLiteral("1.1 Основы связи"));
        xp::testing::chooseInLookup(f.edtKurs, QString::fromUtf8(c.year));
        xp::testing::chooseInLookup(f.edtSemestr, QString::fromUtf8(c.term));
        // The record still holds the topic after year and term were changed, so an empty offer
        // comes from the search for questions and not from a cleared field.
        ASSERT_EQ(field(f, "oid"), QStringLiteral("8933"));
        showQuestions(f);
        QStringList offered;
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Serves either outcome, picker or warning box: ids are collected only from a picker, and
        // whichever window came up is closed so that the click below can return.
        driver.then([&offered](QWidget *Modal) {
            if (auto *picker = qobject_cast<TxpLookupForm *>(Modal)) {
                xp::MemTable *t = picker->DataSource()->MemTable();
                for (int r = 0; r < t->recordCount(); ++r)
                    offered << t->text(r, 0);
            }
            Modal->close();
        });
        QTest::mouseClick(f.QAdd, Qt::LeftButton);
        bool warned = false;
        for (const auto &box : driver.seen())
            warned = warned || box.text == noCandidates();
        // The two outcomes exclude each other: the warning appears exactly when nothing is
        // offered.
        EXPECT_EQ(warned, !c.offered);
        EXPECT_EQ(offered, c.offered ? QStringList{QStringLiteral("8946")} : QStringList());
        EXPECT_EQ(names(f), QStringList{QStringLiteral("1 Диполь")});
        m_ref.reset();
    }
}

TEST_F(QuestionSet, ValidationNamesTheFirstGapOnItsPage)
{
    // Each case leaves one thing out: the name, the programme, or the questions of a homework set.
    // page is the page on which the form must stand after the warning.
    struct Case
    {
        QString param;
        QString name;
        int cid;
        QString warning;
        int page;
    };
    const Case cases[] = {
        {QString(), QString(), 8901, QStringLiteral("Задайте название теста"), 0},
        {QString(), QStringLiteral("Тест"), 0, QStringLiteral("Выберите дисциплину РПД"), 0},
        {QStringLiteral("homework"), QStringLiteral("Тест"), 8901, QStringLiteral("Необходимо заполнить список вопросов"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warning.toStdString());
        TQuestionSetEditForm &f = open(0, c.param, {{"cid", c.cid}});
        // The record has to be in edit mode before a field is written directly.
        f.Table->Edit();
        f.Table->FieldByName(QStringLiteral("cid"))->SetAsInteger(c.cid);
        f.edtName->setText(c.name);
        // Starts from the other page, so that the index checked at the end shows a switch made by
        // ValidateData and not the page that was open anyway.
        f.Pages->setCurrentIndex(c.page == 0 ? 1 : 0);
        xp::testing::ModalDriver driver;
        driver.press(ok());
        EXPECT_FALSE(f.ValidateData());
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().at(0).text, c.warning);
        EXPECT_EQ(f.Pages->currentIndex(), c.page);
        m_ref.reset();
    }
}

TEST_F(QuestionSet, AUsedSetIsNotDeleted)
{
    // Worked out from the fixture: the week starts on 2026-11-09 and the lesson has day_of_week 3,
    // counted from 1, which gives 11.11.2026. The group's name is the one in group_history for the
    // school year, 221-Р, and not the plain 221 of groupname.
    const QString lesson = QStringLiteral("11.11.2026 группа 221-Р");
    // The short name is asked from the database function, so the test does not fix its format. In
    // the texts below it follows the lesson after a comma without a space.
    const QString learner = scalar(QStringLiteral("select xp_format_fio('Котов','Илья','Петрович',1)"));
    const QString expected[] = {
        QStringLiteral("Тест запланирован для прохождения: ") + lesson,
        QStringLiteral("Тест запланирован для прохождения: ") + lesson + u',' + learner,
        QStringLiteral("Тест был проведен: ") + lesson,
        QStringLiteral("Тест был проведен: ") + lesson + u',' + learner,
    };
    EXPECT_EQ(TxpTableEvents_questionset::WhereUsed(8952), QString());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Clears the use of the pass before, so that each pass sees one use only. The statements
        // of kHomeworkUses are appended to the deletes and run in the same call.
        db().scalar(QStringLiteral("delete from qdm_homework_student; delete from qdm_homework; delete from "
                                   "qdm_homework_fact; ") +
                    QString::fromUtf8(kHomeworkUses[i]));
        xp::testing::ModalDriver driver;
        driver.press(ok());
        EXPECT_FALSE(rules()->CanDelete(8952));
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().at(0).text, expected[i]);
    }
    // The first use found wins.
    db().scalar(QString::fromUtf8(kHomeworkUses[0]).replace(QStringLiteral("8971"), QStringLiteral("8975")));
    EXPECT_TRUE(TxpTableEvents_questionset::WhereUsed(8952).startsWith(QStringLiteral("Тест запланирован")));
    db().scalar(QStringLiteral("delete from qdm_homework_student; delete from qdm_homework; delete from qdm_homework_fact; "
                               "select 1"));
    // No driver is set up here: an unused set is allowed to go without any box.
    EXPECT_TRUE(rules()->CanDelete(8952));
    // Only the text of the statement is checked, including the space at its end; it is not run, so
    // set 8952 keeps its question.
    EXPECT_EQ(rules()->DeleteSQLAfter(8952), QStringLiteral("delete from questionset_content where id_set=8952; "));
}

// The copy through the dialog: Choose sets it, then OK (or Cancel).
struct CopyChoice
{
    // The defaults leave the dialog as it opened. For year, term and topic 0 is a choice of its
    // own, the entry "Все", which is why "unchanged" is -1 there; a programme has no such entry,
    // so 0 will do. Tests fill these by position: {0, -1, 8923} changes the term alone.
    int course = 0, year = -1, term = -1, topic = -1;
    bool cancel = false;
};

class QuestionSetCopy : public QuestionSet
{
protected:
    // Copies set 8951 through the dialog and returns the new set's id, or 0 after a cancel. The
    // lambda runs inside CopyRecord, while the dialog is open. Seen is appended to and not
    // cleared, so a caller that uses one list twice has to empty it.
    int copy(const CopyChoice &Choice, QStringList *Seen = nullptr)
    {
        const auto r = rules();
        xp::testing::ModalDriver driver;
        driver.then([&](QWidget *Modal) {
            auto *d = qobject_cast<TQSetCloneDialog *>(Modal);
            ASSERT_TRUE(d);
            // Recorded before any choice, so it shows how the dialog opened: name, discipline,
            // programme, then "1" or "0" for whether year, term and topic can be changed.
            if (Seen)
                *Seen << d->edtName->text() << QString::number(TQSetCloneDialog::Key(d->cbMeta))
                      << QString::number(TQSetCloneDialog::Key(d->cbCourse)) << QString::number(d->cbYear->isEnabled())
                      << QString::number(d->cbTerm->isEnabled()) << QString::number(d->cbTema->isEnabled());
            // A cancel comes before the choices are looked at, so the other members have no effect
            // then.
            if (Choice.cancel) {
                d->Button2->click();
                return;
            }
            // Each choice is followed by its handler, and the order is programme, year, term,
            // topic: the lists of terms and topics depend on what was chosen before them.
            if (Choice.course > 0) {
                TQSetCloneDialog::Select(d->cbCourse, Choice.course);
                d->cbCourseSelect();
            }
            if (Choice.year >= 0) {
                TQSetCloneDialog::Select(d->cbYear, Choice.year);
                d->cbYearSelect();
            }
            if (Choice.term >= 0) {
                TQSetCloneDialog::Select(d->cbTerm, Choice.term);
                d->cbTermSelect();
            }
            if (Choice.topic >= 0)
                TQSetCloneDialog::Select(d->cbTema, Choice.topic);
            d->Button1->click();
            // A dialog OK left open would hang the test.
            if (d->isVisible()) {
                ADD_FAILURE() << "OK left the dialog open: programme " << d->cbCourse->currentIndex() << " of "
                              << d->cbCourse->count();
                // Cancelling lets CopyRecord return, so the test fails with the message above.
                d->Button2->click();
            }
        });
        const int id = r->CopyRecord(8951, false);
        // Shows that the dialog did come up; otherwise the lambda would still be waiting and none
        // of its checks would have run.
        EXPECT_EQ(driver.pending(), 0);
        return id;
    }
    int questions() { return scalar(QStringLiteral("select count(*) from enroll_questions")).toInt(); }
    // Removes a copied set and every copied question. The fixture sets the sequence to 9000, so
    // questions made by a copy start at 9001 and the fixture's own stay. The answers go first, as
    // they are found through questions that must still be there.
    void drop(int Set)
    {
        db().scalar(QStringLiteral("delete from enroll_answers where question in (select id from enroll_questions where id > "
                                   "9000); delete from enroll_questions where id > 9000; delete from questionset_content "
                                   "where id_set=%1; delete from questionset where id=%1; select 1")
                        .arg(Set));
    }
};

TEST_F(QuestionSetCopy, UnchangedPlacesShareTheQuestions)
{
    const int before = questions();
    QStringList seen;
    const int id = copy({}, &seen);
    ASSERT_GT(id, 0);
    // Name, discipline, programme, then the year, term and topic switches.
    EXPECT_EQ(seen, (QStringList{"Копия Тест по антеннам", "8905", "8901", "1", "1", "1"}));
    // Questions 8943 and 8945 belong to other terms than the set, and are shared all the same:
    // with nothing changed in the dialog none is measured against the term.
    EXPECT_EQ(content(id), QStringLiteral("8941:1,8942:2,8943:3,8945:4"));
    EXPECT_EQ(questions(), before);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', name, cid, eyid, tlid, oid, ball5, trying, shuffle_answers) from "
                                    "questionset where id=%1")
                         .arg(id)),
              QStringLiteral("Копия Тест по антеннам|8901|8912|8922|0|9|2|t"));
    drop(id);
}

TEST_F(QuestionSetCopy, AnotherProgrammeGetsCopiesOfEveryQuestion)
{
    const int id = copy({8902});
    ASSERT_GT(id, 0);
    // concat_ws skips nulls, so the three questions without q_pos show one part less: "Штырь|t"
    // and not "Штырь||t". All four copies take the new programme with the set's year and term,
    // even 8941, which had neither, and lose their topic, as the topics belong to programme 8901.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', c.sortnum, q.cid, q.eyid, q.tlid, q.oid, q.q_name, "
                                    "q.q_pos, q.id > 9000), ',' order by c.sortnum) from questionset_content c join "
                                    "enroll_questions q on q.id=c.id_question where c.id_set=%1")
                         .arg(id)),
              QStringLiteral("1|8902|8912|8922|0|Диполь|{CCCCCCCC-0000-0000-0000-000000008941}|t,"
                             "2|8902|8912|8922|0|Штырь|t,3|8902|8912|8922|0|Шумы|t,4|8902|8912|8922|0|Рамка|t"));
    // The answers went with the copy; the originals keep their programme.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from enroll_answers a join questionset_content c on "
                                    "c.id_question=a.question where c.id_set=%1")
                         .arg(id)),
              QStringLiteral("2"));
    // A single distinct value over the five originals: a question moved instead of copied would
    // add 8902 here.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(distinct cid::text, ',') from enroll_questions where id between 8941 "
                                    "and 8945")),
              QStringLiteral("8901"));
    drop(id);
}

TEST_F(QuestionSetCopy, AnotherTermReusesWhatFitsAndCopiesTheRest)
{
    const int id = copy({0, -1, 8923});
    ASSERT_GT(id, 0);
    // Question 8941 has no year or term and fits anywhere, and 8945 is already in term 8923, so
    // both are reused. 8942 and 8943 belong to other terms and are copied into 8912 and 8923. The
    // topics are kept, since the programme is the same.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', c.sortnum, case when q.id > 9000 then 'копия' else "
                                    "q.id::text end, q.eyid, q.tlid, q.oid), ',' order by c.sortnum) from "
                                    "questionset_content c join enroll_questions q on q.id=c.id_question where c.id_set=%1")
                         .arg(id)),
              QStringLiteral("1|8941|0|0|8931,2|копия|8912|8923|8931,3|копия|8912|8923|8932,4|8945|8912|8923|8931"));
    // The original of a copied question keeps its own year and term.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', eyid, tlid) from enroll_questions where id=8943")),
              QStringLiteral("8911|8921"));
    drop(id);
}

TEST_F(QuestionSetCopy, ACancelledOrUnplacedCopyInsertsNothing)
{
    const QString sets = scalar(QStringLiteral("select count(*) from questionset"));
    EXPECT_EQ(copy({0, -1, -1, -1, true}), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from questionset")), sets);
    // OK without a work programme leaves the dialog open.
    TQSetCloneDialog d;
    // Discipline 8906 has one programme, 8903. It is not selected by itself: with key 0 the box
    // stays without a choice, which is the state OK has to refuse.
    d.FillCourses(8906, 0);
    EXPECT_EQ(d.cbCourse->currentIndex(), -1);
    // Shown without a modal loop, so the clicks return at once and no driver is needed.
    d.show();
    d.Button1->click();
    EXPECT_TRUE(d.isVisible());
    TQSetCloneDialog::Select(d.cbCourse, 8903);
    d.Button1->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
}

TEST_F(QuestionSetCopy, TheDialogsSwitchesFollowItsChoices)
{
    TQSetCloneDialog d;
    d.FillEducationYears(0);
    EXPECT_EQ(d.cbYear->currentText(), QStringLiteral("Все"));
    d.FillTerms(8912, 0);
    // "Все" and the two terms of year 8912.
    EXPECT_EQ(d.cbTerm->count(), 3);
    EXPECT_EQ(d.cbTerm->currentText(), QStringLiteral("Все"));
    // Topics only with more than one entry.
    struct Case
    {
        int course, year, term;
        int entries;
        bool enabled;
    };
    // Programme 8901 has two topics in term 8922, which with "Все" makes three entries. It has
    // none in year 8911, and programme 8903 has none at all, so "Все" stands alone there and the
    // box is off.
    const Case cases[] = {{8901, 8912, 8922, 3, true}, {8901, 8911, 0, 1, false}, {8903, 0, 0, 1, false}};
    for (const Case &c : cases) {
        d.FillTopics(c.course, c.year, c.term, 0);
        EXPECT_EQ(d.cbTema->count(), c.entries) << c.course << ' ' << c.year;
        EXPECT_EQ(d.cbTema->isEnabled(), c.enabled) << c.course << ' ' << c.year;
        EXPECT_EQ(d.cbTema->currentText(), QStringLiteral("Все"));
    }
    // A set without year: year and term off; with a year, no term: term off.
    db().scalar(QStringLiteral("update questionset set tlid=0 where id=8951; select 1"));
    QStringList seen;
    // Cancelled, so the dialog is only looked at and no set is inserted. The switches start at
    // index 3 of the list, after name, discipline and programme.
    copy({0, 0, 0, 0, true}, &seen);
    EXPECT_EQ(seen.mid(3), (QStringList{"1", "0", "1"}));
    db().scalar(QStringLiteral("update questionset set eyid=0 where id=8951; select 1"));
    seen.clear();
    copy({0, 0, 0, 0, true}, &seen);
    // Only year and term are compared here; the topic's switch is left out.
    EXPECT_EQ(seen.mid(3, 2), (QStringList{"0", "0"}));
    // Undoes both updates, so that set 8951 has its year and term again.
    db().scalar(QStringLiteral("update questionset set eyid=8912, tlid=8922 where id=8951; select 1"));
}

} // namespace
