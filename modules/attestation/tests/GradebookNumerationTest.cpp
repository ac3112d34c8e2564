// The record-book numbering of the learners' list: the lengths, the checks
// of the first number, the running numbers from the chosen learner on, the
// overflow refusal and the question about a learner who has a number.

#include "AttestationTestSupport.h"
#include "ModalDriver.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "GradebookNumerationFormUnit.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Four learners of group 9341; Борисов has a number already.
const char *const kNumerationFixture = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9351, 'Алексеев', 'Иван', 'Ильич'),
  (9352, 'Борисов', 'Пётр', 'Львович'), (9353, 'Власов', 'Олег', 'Юрьевич'), (9354, 'Гусев', 'Яков', 'Ильич');
INSERT INTO xp_personal_file (mid, gradebook) VALUES (9351, NULL), (9352, 'ЗК-77'), (9353, ''), (9354, NULL);
INSERT INTO groupname (gid, cid, name) VALUES (9341, -1, 'Р-11');
INSERT INTO groupuser (mid, gid, cid) VALUES (9351, 9341, -1), (9352, 9341, -1), (9353, 9341, -1), (9354, 9341, -1);
)SQL";

// Checks the form that hands out record-book numbers, working on a temporary table that holds one
// row per learner to number. A test first fills that table, then opens the form through the
// registry, sets the lengths and the first number, picks the starting row and presses the check
// button. The check writes the numbers into gradebook_new, where the tests read them back. A
// temporary table is visible only to the connection that made it, so it is created and read
// through the same data service the form uses.
class GradebookNumeration
    : public attestation_testing::WithAttestationForms<attestation_testing::RowsModuleTest<&kNumerationFixture>>
{
protected:
    void TearDown() override
    {
        // The form goes before the base class takes down what it works with.
        m_form.reset();
        WithAttestationForms::TearDown();
    }
    // The session table as the learners' list makes it, for the learners.
    void table(const QList<qint32> &Mids)
    {
        // The drop lets a test start afresh on a connection that still has the table. There is no
        // key, so the same learner may be entered several times.
        QString sql = QStringLiteral("DROP TABLE IF EXISTS gradebook_numeration; CREATE TEMPORARY TABLE gradebook_numeration "
                                     "(mid int, gradebook_old varchar(15), gradebook_new varchar(15)); ");
        for (qint32 m : Mids)
            sql += QStringLiteral("INSERT INTO gradebook_numeration (mid) VALUES (%1); ").arg(m);
        dm().ExecuteSQL(sql);
    }
    // The form as the learners' list opens it, by name.
    TGradebookNumerationForm *open()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TGradebookNumerationForm");
        request.TableName = QStringLiteral("gradebook_numeration");
        request.KeyField = QStringLiteral("mid");
        const xp::TFormEntry *entry = m_registry.FindForm(request.Name);
        // ASSERT_ macros cannot be used in a function that returns a value, hence the EXPECT and
        // the separate return.
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return nullptr;
        // reset() deletes the form of an earlier open(), so pointers from that call are dead
        // afterwards. A form of another class casts to null and is reported below.
        m_form.reset(qobject_cast<TGradebookNumerationForm *>(entry->Create(request)));
        EXPECT_NE(m_form, nullptr);
        if (!m_form)
            return nullptr;
        m_form->show();
        QApplication::processEvents();
        return m_form.get();
    }
    static void setup(TGradebookNumerationForm *F, int Length, int Const, const QString &First)
    {
        // The length comes first: changing it rebuilds the list of constant lengths and limits
        // what the number box accepts. That list starts at 0, so the index equals the constant
        // length.
        F->seMaxLen->setValue(Length);
        F->cbConstPartLength->setCurrentIndex(Const);
        F->eFirstNumber->setText(First);
    }
    static void start(TGradebookNumerationForm *F, int Row)
    {
        // Rows count from 0: start(f, 1) begins with the second learner.
        F->DataGrid->setCurrentRecord(Row);
    }
    // The message boxes of a check, answered in turn.
    static QStringList check(TGradebookNumerationForm *F, const QStringList &Answers)
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The answers are button captions, pressed in this order. An empty list says that the
        // check should run through without asking.
        for (const QString &a : Answers)
            driver.press(a);
        F->CheckButton->click();
        QApplication::processEvents();
        QStringList texts;
        // Only windows with an icon are message boxes; others that were seen, such as busy
        // windows, are left out of the texts.
        for (const xp::testing::ModalSeen &s : driver.seen())
            if (s.icon >= 0)
                texts << s.text;
        return texts;
    }
    // The session table is the data service's, as the form's.
    QString session(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
    QString numbers()
    {
        // concat drops NULL, so without coalesce a missing number would look the same as an empty
        // one.
        return session(QStringLiteral("SELECT string_agg(concat(mid, '=', coalesce(gradebook_new, 'NULL')), ',' ORDER BY mid) FROM "
                                      "gradebook_numeration"));
    }

    // Owns the form; the tests work with plain pointers to it.
    std::unique_ptr<TGradebookNumerationForm> m_form;
};

TEST_F(GradebookNumeration, TheLengthsStayWithinTheirBounds)
{
    table({9351});
    TGradebookNumerationForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Формирование номеров зачетных книжек"));
    EXPECT_EQ(f->CloseButton->text(), QStringLiteral("Отменить"));
    EXPECT_FALSE(f->AddButton->isVisible());
    EXPECT_EQ(f->NumberLength(), 15);
    EXPECT_EQ(f->ConstLength(), 9);
    struct Case
    {
        int typed, length, items, constLength;
    };
    // One form goes through all the cases, so each starts from the state the last one left. Length
    // 9 offers the constant lengths 0 to 9, ten items, and the chosen 9 survives. Length 5 offers
    // 0 to 5, so 9 is gone and 5 is taken. A typed 0 is raised to 1.
    const Case cases[] = {
        {20, 15, 16, 9}, // past the bound: back to 15
        {9, 9, 10, 9},   // the chosen position still there
        {5, 5, 6, 5},    // no longer there: the last item
        {0, 1, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        f->seMaxLen->setValue(c.typed);
        EXPECT_EQ(f->seMaxLen->value(), c.length);
        EXPECT_EQ(f->cbConstPartLength->count(), c.items);
        EXPECT_EQ(f->ConstLength(), c.constLength);
        EXPECT_EQ(f->eFirstNumber->maxLength(), c.length);
    }
}

TEST_F(GradebookNumeration, TheFirstNumberIsCheckedInOrder)
{
    table({9351});
    TGradebookNumerationForm *f = open();
    ASSERT_TRUE(f);
    struct Case
    {
        int length, constLength;
        QString first, message;
    };
    // The limit of 9 applies to the room left by the lengths, not to the digits typed: 15 - 3 = 12
    // is refused although "AB-1" has a single digit. With 9 and 3 the room is 6, and "AB" fails
    // earlier because its 2 characters cannot fill a constant part of 3.
    const Case cases[] = {
        {9, 3, QStringLiteral("  "), QStringLiteral("Введите начальный номер. ")},
        {9, 3, QStringLiteral("AB-12"), QString()},
        {9, 3, QStringLiteral("AB"), QStringLiteral("Длина введенного первого номера меньше количества сохраняемых символов. ")},
        {15, 3, QStringLiteral("AB-1"), QStringLiteral("Переменная часть не должна быть более 9 символов. ")},
        {9, 3, QStringLiteral("AB-12x"), QStringLiteral("Переменная часть 12x не является числом.")},
        // Letters count as characters: a Cyrillic constant part is cut alike.
        {6, 3, QStringLiteral("ЗКБ007"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        setup(f, c.length, c.constLength, c.first);
        xp::testing::ModalDriver driver;
        if (!c.message.isEmpty())
            driver.press(QStringLiteral("Ок"));
        // The result is true exactly when no message is expected.
        EXPECT_EQ(f->ParseFirstNumber(), c.message.isEmpty());
        EXPECT_EQ(driver.seen().isEmpty() ? QString() : driver.seen().first().text, c.message);
    }
    EXPECT_EQ(f->ConstPart(), QStringLiteral("ЗКБ"));
    // Still the parts of the last case: "ЗКБ007" cut after 3 characters leaves "007", kept as the
    // number 7. The leading zeros are not part of it.
    EXPECT_EQ(f->FirstVariable(), 7);
    // The length box holds no more than the length; the check of a longer
    // number stands for the typed text the box would not take.
    f->seMaxLen->setValue(9);
    f->eFirstNumber->setText(QStringLiteral("AB-0001234"));
    // Ten characters were set and nine fit, so the last digit is cut off.
    EXPECT_EQ(f->eFirstNumber->text(), QStringLiteral("AB-000123"));
}

TEST_F(GradebookNumeration, NumbersRunFromTheChosenLearnerWithTheirDigits)
{
    table({9351, 9353, 9354});
    TGradebookNumerationForm *f = open();
    ASSERT_TRUE(f);
    struct Case
    {
        QString first, numbers;
    };
    // The digits fill the length, whatever was typed: 9 - 3 = 6 places turn 15 into 000015. The
    // learner above the starting row keeps NULL. The second case also shows that numbers from an
    // earlier run are overwritten without a question.
    const Case cases[] = {
        {QStringLiteral("AB-000123"), QStringLiteral("9351=NULL,9353=AB-000123,9354=AB-000124")},
        {QStringLiteral("AB-15"), QStringLiteral("9351=NULL,9353=AB-000015,9354=AB-000016")},
    };
    for (const Case &c : cases) {
        setup(f, 9, 3, c.first);
        start(f, 1);
        EXPECT_EQ(check(f, {}), QStringList());
        EXPECT_EQ(numbers(), c.numbers);
        // Back on the learner it started from.
        EXPECT_EQ(f->DataSource()->CurrentID(), 9353);
    }
    // A run that stops writes nothing of it: no variable part has no number.
    setup(f, 3, 3, QStringLiteral("ЗК-"));
    start(f, 2);
    EXPECT_EQ(check(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Переменная часть  не является числом.")});
    // The numbers of the run before are untouched, also for the learner the failed run started
    // from.
    EXPECT_EQ(numbers(), QStringLiteral("9351=NULL,9353=AB-000015,9354=AB-000016"));
}

TEST_F(GradebookNumeration, ANumberPastTheLengthIsRefusedWhole)
{
    QList<qint32> mids;
    // Twenty rows of one learner without a number, so that no question interrupts the run.
    for (int i = 0; i < 20; ++i)
        mids << 9351;
    table(mids);
    TGradebookNumerationForm *f = open();
    ASSERT_TRUE(f);
    // Length 4 less a constant part of 3 leaves one digit, enough for 5 to 9 only.
    setup(f, 4, 3, QStringLiteral("AB-5"));
    start(f, 0);
    EXPECT_EQ(check(f, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Значение AB-24 превысит ограничение по длине в 4 символа(ов) номера зачетной книжки.")});
    // count of a column skips NULL, so 0 means that not even the rows whose numbers would fit were
    // written.
    EXPECT_EQ(session(QStringLiteral("SELECT count(gradebook_new) FROM gradebook_numeration")), QStringLiteral("0"));
}

TEST_F(GradebookNumeration, ALearnerWithANumberIsAskedAboutAndOnlyYesGoesOn)
{
    table({9351, 9352, 9353});
    TGradebookNumerationForm *f = open();
    ASSERT_TRUE(f);
    // The name comes from the same database function, so the expected text follows its format.
    const QString question = scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9352, 0)"))
                             + QStringLiteral(" уже имеет номер зачетной книжки. Установить новый номер? ");
    for (const QString &answer : {QStringLiteral("Нет"), QStringLiteral("Отмена")}) {
        SCOPED_TRACE(answer.toStdString());
        setup(f, 9, 3, QStringLiteral("AB-000001"));
        start(f, 0);
        EXPECT_EQ(check(f, {answer}), QStringList{question});
        // The first learner stays without a number too, although the run had passed that row
        // before the question came.
        EXPECT_EQ(numbers(), QStringLiteral("9351=NULL,9352=NULL,9353=NULL"));
    }
    // A blank number is no number: asked once.
    start(f, 0);
    EXPECT_EQ(check(f, {QStringLiteral("Да")}), QStringList{question});
    // The lengths and first number are still those set in the loop. The third learner's stored
    // number is an empty string, which raises no question.
    EXPECT_EQ(numbers(), QStringLiteral("9351=AB-000001,9352=AB-000002,9353=AB-000003"));
}

TEST_F(GradebookNumeration, OnlySaveTellsTheOpenerToCopyTheNumbers)
{
    table({9351});
    TGradebookNumerationForm *f = open();
    ASSERT_TRUE(f);
    f->CloseButton->click();
    // A property that was never set also reads as false here.
    EXPECT_FALSE(f->property("Accepted").toBool());
    // Closing does not reopen anything, so saving is tried on a new form, and f has to be taken
    // anew.
    f = open();
    ASSERT_TRUE(f);
    // No check was run before: saving alone sets the mark and closes the form.
    f->SaveButton->click();
    EXPECT_TRUE(f->property("Accepted").toBool());
    EXPECT_FALSE(f->isVisible());
}

} // namespace
