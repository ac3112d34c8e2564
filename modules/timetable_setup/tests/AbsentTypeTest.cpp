// Absence kinds: the ordered list with entry 1 last, its input box, the
// statements of add, edit, delete and the moves, and read-only access.

#include "ModuleTest.h"
#include "ModalDriver.h"
#include "FakeAccess.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "xpAbsentTypeLookFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "MemTable.h"

#include <QApplication>
#include <QLineEdit>

#include <functional>

namespace {

// Entries 2, 3 and 1 with sort 1, 2, 3; grade values 'Н' and 'НР' use entry 3.
const char *const AbsentTypeFixture = R"SQL(
DELETE FROM absent_type;
INSERT INTO absent_type (atid, title, sort) VALUES (2, 'Болезнь', 1), (3, 'Наряд', 2), (1, 'Без уважительной причины', 3);
SELECT setval('absent_type_atid_seq', 3);
INSERT INTO schedule_grades_values (value, text, atid) VALUES ('Н', 'Наряд', 3), ('НР', 'Наряд (караул)', 3);
)SQL";

// One answer of a box: the text typed into an input box (null: "Отмена"),
// or the button to press.
struct AbsentBoxAnswer
{
    // Null and empty differ here: a null text stands for cancelling, an empty one for typing
    // nothing and confirming.
    QString Text;
    QString Button;
};

// Each test opens the form with open(), clicks a button inside answer(), which serves the modal
// boxes that follow, and then checks the table through order() or scalar(). The form is kept in
// m_form, so the helpers and the click lambdas work on the same one.
class AbsentTypes : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(AbsentTypeFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Set before any form exists, because the form asks for its access level while it is being
        // opened.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the base fixture it was opened with
        // are still in place.
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    TxpAbsentTypeLookForm *open()
    {
        m_form = std::make_unique<TxpAbsentTypeLookForm>();
        m_form->DataSource()->ShowIndicator = false;
        m_form->show();
        QApplication::processEvents();
        m_form->Refresh();
        return m_form.get();
    }
    // Gives atid:sort pairs by rising sort; the fixture reads "2:1 3:2 1:3", that is entry 2 first
    // and entry 1 last.
    QString order() { return scalar(QStringLiteral("SELECT string_agg(atid || ':' || sort, ' ' ORDER BY sort) FROM absent_type")); }
    // Runs Act with its boxes answered in order; "title: text (default)" of each.
    static QStringList answer(const std::function<void()> &Act, const QList<AbsentBoxAnswer> &Answers)
    {
        QStringList seen;
        {
            // The inner scope ends the driver before the list is returned, as its handlers write
            // into seen by reference. Each handler keeps its own copy of the answer.
            xp::testing::ModalDriver d;
            for (const AbsentBoxAnswer &a : Answers)
                d.then([&seen, a](QWidget *w) {
                    const xp::testing::ModalSeen s = xp::testing::ModalDriver::describe(w);
                    QLineEdit *edit = w->findChild<QLineEdit *>();
                    // Noted before anything is typed, so the brackets show what the input box held
                    // when it opened. Message boxes have no field and no brackets.
                    seen << s.title + QStringLiteral(": ") + s.text
                                + (edit ? QStringLiteral(" [") + edit->text() + QStringLiteral("]") : QString());
                    // A named button wins over the text, then a null text cancels. Other texts are
                    // typed if there is an input field; a box without one is simply closed.
                    if (!a.Button.isEmpty()) {
                        xp::testing::clickButton(w, a.Button);
                    } else if (a.Text.isNull()) {
                        xp::testing::clickButton(w, QStringLiteral("Отмена"));
                    } else if (edit) {
                        edit->setText(a.Text);
                        xp::testing::clickButton(w, QStringLiteral("OK"));
                    } else {
                        w->close();
                    }
                });
            Act();
        }
        return seen;
    }
    // A failed assertion leaves only this helper; the calling test runs on, with the failure
    // recorded.
    void select(int Atid)
    {
        m_form->DataSource()->LocateID(Atid);
        ASSERT_EQ(m_form->DataSource()->CurrentID(), Atid);
    }
    static AbsentBoxAnswer typed(const QString &Text) { return {Text, QString()}; }
    static AbsentBoxAnswer cancel() { return {QString(), QString()}; }
    static AbsentBoxAnswer press(const QString &Button) { return {QString(), Button}; }
    // The text is not null, so this answer does not cancel. On a message box, which has no input
    // field, it closes the box.
    static AbsentBoxAnswer ok() { return {QStringLiteral(""), QString()}; }

    // Full access unless a test enters another level for a list in Levels.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpAbsentTypeLookForm> m_form;
};

const QString AbsentAddTitle = QStringLiteral("Новое значение: Вид отсутствия:");
// Compared letter for letter. The refusal after an edit is worded differently and is written out
// in its own test.
const QString AbsentAddRefused = QStringLiteral("Информация: Значение не должно быть пустьм и быть не более 50 символов");

TEST_F(AbsentTypes, TheListIsOrderedAndHasOneColumn)
{
    open();
    const xp::MemTable *t = m_form->DataSource()->MemTable();
    ASSERT_EQ(t->fieldCount(), 2);
    EXPECT_EQ(t->column(1).DisplayLabel, QStringLiteral("Название"));
    QStringList titles;
    // The titles must come in the order of sort, that is entries 2, 3, 1, not in the order of the
    // ids.
    for (int r = 0; r < t->recordCount(); ++r)
        titles << t->text(r, 1);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Болезнь"), QStringLiteral("Наряд"), QStringLiteral("Без уважительной причины")}));
    EXPECT_FALSE(m_form->CloneButton->isVisible());
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Виды отсутствий"));
}

TEST_F(AbsentTypes, AddPutsTheNewEntryJustBeforeEntryOne)
{
    open();
    // 30 Cyrillic letters take 60 bytes in UTF-8, so the limit of 50 has to count characters for
    // this name to pass.
    const QString name30 = QString(30, QChar(0x0416));
    const QStringList seen = answer([this] { m_form->AddButton->click(); }, {typed(name30)});
    EXPECT_EQ(seen, QStringList{AbsentAddTitle + QStringLiteral(" []")});
    // The fixture leaves the sequence at 3, so the new entry gets id 4. It takes sort 3, and entry
    // 1 moves from 3 to 4.
    EXPECT_EQ(order(), QStringLiteral("2:1 3:2 4:3 1:4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT title FROM absent_type WHERE atid = 4")), name30);
    EXPECT_EQ(m_form->DataSource()->CurrentID(), 4) << "the list moves to the new entry";
}

TEST_F(AbsentTypes, AnOverlongNameReopensTheBoxWithIt)
{
    open();
    // One character over the limit. Three boxes follow: the input, the refusal, and the input
    // again with the refused text still in it; cancelling that one ends the add.
    const QString name51 = QString(51, QChar(0x0416));
    const QStringList seen =
        answer([this] { m_form->AddButton->click(); }, {typed(name51), ok(), cancel()});
    EXPECT_EQ(seen, (QStringList{AbsentAddTitle + QStringLiteral(" []"), AbsentAddRefused,
                                 AbsentAddTitle + QStringLiteral(" [") + name51 + QStringLiteral("]")}));
    EXPECT_EQ(order(), QStringLiteral("2:1 3:2 1:3")) << "nothing added";
}

TEST_F(AbsentTypes, CancellingTheFirstBoxShowsTheMessageOnce)
{
    open();
    // The first cancel is answered with the refusal and a new empty box, the second ends the add
    // silently. A further box would make the list longer than three.
    const QStringList seen = answer([this] { m_form->AddButton->click(); }, {cancel(), ok(), cancel()});
    EXPECT_EQ(seen, (QStringList{AbsentAddTitle + QStringLiteral(" []"), AbsentAddRefused, AbsentAddTitle + QStringLiteral(" []")}));
    EXPECT_EQ(order(), QStringLiteral("2:1 3:2 1:3"));
}

TEST_F(AbsentTypes, EditRenamesAndRefusesEntryOne)
{
    open();
    select(1);
    EXPECT_EQ(answer([this] { m_form->EditButton->click(); }, {ok()}),
              QStringList{QStringLiteral("Информация: Эту запись изменять нельзя")});
    select(2);
    // The same title ends the edit at once.
    EXPECT_EQ(answer([this] { m_form->EditButton->click(); }, {typed(QStringLiteral("Болезнь"))}).size(), 1);
    // Two blanks count as empty and are refused, and the box comes back with them.
    EXPECT_EQ(answer([this] { m_form->EditButton->click(); }, {typed(QStringLiteral("  ")), ok(),
                                                              typed(QStringLiteral(" Болезнь (справка)"))}),
              (QStringList{QStringLiteral("Новое значение: Вид отсутствия: [Болезнь]"),
                           QStringLiteral("Информация: Значение не должно быть пустым и быть не более 50 символов"),
                           QStringLiteral("Новое значение: Вид отсутствия: [  ]")}));
    // The brackets in the query make the leading blank visible: it is tested for, but not trimmed
    // away on saving.
    EXPECT_EQ(scalar(QStringLiteral("SELECT '[' || title || ']' FROM absent_type WHERE atid = 2")),
              QStringLiteral("[ Болезнь (справка)]"))
        << "saved as typed";
}

TEST_F(AbsentTypes, DeleteRenumbersOrNamesTheGradeValues)
{
    open();
    // Two grade values use entry 3, so the message has to name both, and the entry stays.
    select(3);
    EXPECT_EQ(answer([this] { m_form->DeleteButton->click(); }, {ok()}),
              QStringList{QStringLiteral("Информация: Вид отсутствия используется при описании оценки(-ок) \"Н, НР\" Эту запись удалять нельзя")});
    EXPECT_EQ(order(), QStringLiteral("2:1 3:2 1:3"));
    select(2);
    answer([this] { m_form->DeleteButton->click(); }, {press(QStringLiteral("Нет"))});
    EXPECT_EQ(order(), QStringLiteral("2:1 3:2 1:3"));
    select(2);
    EXPECT_EQ(answer([this] { m_form->DeleteButton->click(); }, {press(QStringLiteral("Да"))}),
              QStringList{QStringLiteral("Подтверждение: Удалить запись?")});
    // The gap closes after the deletion: entry 3 moves from sort 2 to 1, entry 1 from 3 to 2.
    EXPECT_EQ(order(), QStringLiteral("3:1 1:2"));
    select(1);
    EXPECT_EQ(answer([this] { m_form->DeleteButton->click(); }, {ok()}),
              QStringList{QStringLiteral("Информация: Эту запись удалять нельзя")});
}

TEST_F(AbsentTypes, MovesKeepEntryOneLast)
{
    open();
    // Order is the expected result of order() after the click.
    struct Case
    {
        int Atid;
        bool Down;
        const char *Order;
    };
    // The cases run one after the other on the same table, so each starts from the order the one
    // before it left: the third swaps entries 2 and 3, the fourth swaps them back. Reordering the
    // lines would break the expectations.
    const Case cases[] = {
        {3, true, "2:1 3:2 1:3"},  // just before entry 1: nothing changes
        {2, false, "2:1 3:2 1:3"}, // the first entry up: nothing changes
        {2, true, "3:1 2:2 1:3"},
        {2, false, "2:1 3:2 1:3"},
    };
    for (const Case &c : cases) {
        select(c.Atid);
        (c.Down ? m_form->DownButton : m_form->UpButton)->click();
        EXPECT_EQ(order(), QString::fromLatin1(c.Order)) << c.Atid << (c.Down ? " down" : " up");
    }
    // Entry 1 cannot be moved at all: the click brings up a message.
    select(1);
    EXPECT_EQ(answer([this] { m_form->UpButton->click(); }, {ok()}),
              QStringList{QStringLiteral("Информация: Эту запись сортировать нельзя")});
}

TEST_F(AbsentTypes, WithoutFullAccessTheFormIsReadOnly)
{
    // The level is entered under the bare list name, while the form asks with the section in
    // front, as the check below shows. It has to be in place before open().
    m_access.Levels.insert(QStringLiteral("Виды отсутствий"), QStringLiteral("Чтение"));
    open();
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Справочники/Виды отсутствий")));
    EXPECT_TRUE(m_form->ReadOnly);
    for (TAdvGlowButton *b : {m_form->AddButton, m_form->EditButton, m_form->DeleteButton, m_form->UpButton, m_form->DownButton})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Read-only access still loads all three entries; only the changes are barred.
    EXPECT_EQ(m_form->DataSource()->MemTable()->recordCount(), 3);
}

} // namespace
