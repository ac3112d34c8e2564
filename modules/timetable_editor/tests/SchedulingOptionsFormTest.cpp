// The timetable settings of one room against the real data service: the
// disciplines and teachers pages the room form opens, their ticks, saves,
// the close question and the rights.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "cxTreeList.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpSchedulingOptionsFormUnit.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

using xp::testing::ModalDriver;

// Room 9701 serves 9801 and 9803; room 9702 none. Teachers: 9201 on two
// cathedras, 9202 on a faculty and linked to 9701, 9203 on a division,
// 9204 without any unit, 9205 on a cathedra but dismissed.
const char *const SchedulingFixture =
    "INSERT INTO rooms (rid, name, short_name, status) VALUES (9701, 'Лекционная', '301', 1), (9702, 'Класс', NULL, 1);"
    "INSERT INTO courses (cid, title, course_index) VALUES (9801, 'Тактика', 'Б1.01'), (9802, 'История', 'Б1.02'), "
    "(9803, 'Связь', 'Б1.03');"
    "INSERT INTO rooms2course (rid, cid) VALUES (9701, 9801), (9701, 9803);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9201, 'Морозов', 'Андрей', 'Петрович'), "
    "(9202, 'Ершова', 'Ольга', 'Ивановна'), (9203, 'Титов', 'Павел', 'Сергеевич'), (9204, 'Белов', 'Игорь', 'Львович'), "
    "(9205, 'Зуев', 'Олег', 'Ильич');"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9201, 'Работает'), (9202, 'Работает'), (9203, 'Работает'), "
    "(9204, 'Работает'), (9205, 'Уволен');"
    "INSERT INTO teachers (mid, cid) VALUES (9201, -1), (9202, -1), (9203, -1), (9204, -1), (9205, -1);"
    "INSERT INTO cathedras (idcathedra, cathedra) VALUES (9601, 'Кафедра связи'), (9602, 'Кафедра тактики');"
    "INSERT INTO faculty (idfaculty, faculty) VALUES (9501, 'Инженерный факультет');"
    "INSERT INTO struct_divisions (sdid, divisionname) VALUES (9301, 'Учебный отдел');"
    "INSERT INTO cathedra_personnel (cpid, cid, mid) VALUES (9901, 9601, 9201), (9902, 9602, 9201), (9903, 9601, 9205);"
    "INSERT INTO faculty_personnel (fpid, facultyid, mid) VALUES (9911, 9501, 9202);"
    "INSERT INTO division_personnel (dpid, sdid, mid) VALUES (9921, 9301, 9203);"
    "INSERT INTO xp_teacher_room (teacher, room) VALUES (9202, '9701');";

// Each test works on its own inserted rows, with the access service answered by m_access. The
// pointer that open() returns belongs to m_form and is valid until discard() or the next open(),
// so a test that opens a second form must take the new pointer.
class SchedulingOptions : public xp::testing::ModuleTest
{
protected:
    // The base goes first because db() is used right after it. A failed ASSERT here keeps the test
    // body from running, while TearDown() still runs, so TearDown() must cope with a form that was
    // never opened.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(SchedulingFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
    }
    // Runs in the reverse order of the setup: the form goes while the database and the access
    // service are still there, and the service pointer is cleared before m_access dies with the
    // fixture.
    void TearDown() override
    {
        discard();
        // deleteLater() frees an object only when an event loop gets to it, and the test ends
        // without returning to one. The pending deletes are therefore run by hand, before the
        // services are taken away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Closes and frees the form without its question.
    void discard()
    {
        if (!m_form)
            return;
        // The form asks its question while a save button is enabled. With both disabled, close()
        // goes through without a modal box that nobody would answer.
        m_form->Ok2Button->setEnabled(false);
        m_form->Ok6Button->setEnabled(false);
        m_form->close();
        m_form.reset();
    }
    // Opened as the room form opens it, but not modally; the page is loaded
    // once the busy form has run.
    TxpSchedulingOptionsForm *open(const QString &Mode, qint32 Room)
    {
        m_form = std::make_unique<TxpSchedulingOptionsForm>(nullptr);
        // Mode and room are set before show(), since showing picks the page and loads it. The
        // tests read the grids as soon as open() returns.
        m_form->Mode = Mode;
        m_form->RoomId = Room;
        m_form->show();
        return m_form.get();
    }
    // Turns the chosen columns of each row into one string, so that a whole grid compares with a
    // literal list. Row order counts. An unlinked discipline reads "История|Б1.02|0|9802".
    static QStringList rows(TcxTreeList *Grid, const QList<int> &Columns)
    {
        QStringList out;
        for (int i = 0; i < Grid->GetRowsCount(); ++i) {
            QStringList cells;
            for (int c : Columns) {
                const QVariant v = Grid->getItem(i)->getValue(c);
                // A QVariant would write a bool as "true" or "false"; ticks and change marks are
                // shown as 1 and 0 to keep the expected lists short.
                cells << (v.typeId() == QMetaType::Bool ? QString::number(v.toBool() ? 1 : 0) : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // Finds the first row whose cell text equals Text exactly; later rows with the same text are
    // not reached. A missing row records a failure and gives -1, but does not stop the test.
    // Sorting moves rows, so an index must be looked up again after it.
    static int rowOf(TcxTreeList *Grid, int Column, const QString &Text)
    {
        for (int i = 0; i < Grid->GetRowsCount(); ++i)
            if (Grid->getItem(i)->getValue(Column).toString() == Text)
                return i;
        ADD_FAILURE() << "no row " << Text.toStdString();
        return -1;
    }
    // The stored disciplines of room 9701, sorted by cid so that the order of the inserts does not
    // matter. The fixture gives "9801,9803"; a link stored twice would show as a repeated number.
    QString links() { return scalar(QStringLiteral("SELECT string_agg(cid::text, ',' ORDER BY cid) FROM rooms2course WHERE rid = 9701")); }

    // Declared before m_form and so destroyed after it, should a form still exist when the fixture
    // goes. A test changes the rights of single objects through Levels before it opens the form.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpSchedulingOptionsForm> m_form;
};

// The rooms2course rows of room 9701 name 9801 and 9803, so those two carry the tick and 9802 does
// not. The unlinked discipline must still be listed, and the order is that of the titles.
TEST_F(SchedulingOptions, CoursesModeShowsOnePageWithEveryDisciplineAndTheRoomTitle)
{
    auto *f = open(QStringLiteral("Courses"), 9701);
    EXPECT_EQ(f->PageControl->currentWidget(), f->TabSheet2);
    EXPECT_FALSE(f->PageControl->tabBar()->isVisible());
    using F = TxpSchedulingOptionsForm;
    EXPECT_EQ(rows(f->Grid2, {F::ccTitle, F::ccIndex, F::ccLinked, F::ccCid}),
              (QStringList{"История|Б1.02|0|9802", "Связь|Б1.03|1|9803", "Тактика|Б1.01|1|9801"}));
    EXPECT_EQ(f->Grid2->ColumnByName(QStringLiteral("linked"))->Caption()->Text(), QStringLiteral("№ 301 \"Лекционная\""));
    EXPECT_FALSE(f->Ok2Button->isEnabled());
    // An empty number keeps the blank and the quotes.
    f->RoomId = 9702;
    EXPECT_EQ(f->RoomTitle(), QStringLiteral("№  \"Класс\""));
    // No room has this key, so the title is wholly empty, without even the sign and the quotes.
    // RoomTitle() follows the present RoomId, which is why the form need not be opened again.
    f->RoomId = 9999;
    EXPECT_EQ(f->RoomTitle(), QString());
}

// Four rows come out of five teachers: 9202 and 9203 give one each, 9201 gives two for two
// cathedras, 9204 drops out for want of a unit and 9205 as dismissed, although a cathedra names
// him.
TEST_F(SchedulingOptions, TeachersModeListsWorkingTeachersWithAUnitOncePerCathedra)
{
    auto *f = open(QStringLiteral("Teachers"), 9701);
    EXPECT_EQ(f->PageControl->currentWidget(), f->TabSheet6);
    EXPECT_FALSE(f->PageControl->tabBar()->isVisible());
    using F = TxpSchedulingOptionsForm;
    // The expected names come from the same database function that formats names, so the test does
    // not fix the format itself.
    const QString ershova = scalar(QStringLiteral("SELECT xp_format_fio('Ершова','Ольга','Ивановна',0)"));
    const QString morozov = scalar(QStringLiteral("SELECT xp_format_fio('Морозов','Андрей','Петрович',0)"));
    const QString titov = scalar(QStringLiteral("SELECT xp_format_fio('Титов','Павел','Сергеевич',0)"));
    QStringList got = rows(f->Grid6, {F::tcFio, F::tcDivision, F::tcLinked});
    // The linked teacher first, then by name.
    ASSERT_EQ(got.size(), 4) << got.join(u';').toStdString();
    EXPECT_EQ(got.first(), ershova + QStringLiteral("|Инженерный факультет|1"));
    // Past the linked teacher the rows are compared without regard to order: both lists are
    // sorted, so it does not matter which of the two rows of 9201 comes first.
    got.removeFirst();
    got.sort();
    QStringList expected{morozov + QStringLiteral("|Кафедра связи|0"), morozov + QStringLiteral("|Кафедра тактики|0"),
                         titov + QStringLiteral("|Учебный отдел|0")};
    expected.sort();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(f->Grid6->ColumnByName(QStringLiteral("linked"))->Caption()->Text(), QStringLiteral("№ 301 \"Лекционная\""));
}

TEST_F(SchedulingOptions, DisciplinesAreSavedByTheirFinalTickWithoutDuplicates)
{
    auto *f = open(QStringLiteral("Courses"), 9701);
    using F = TxpSchedulingOptionsForm;
    // The three indexes are taken once and used for every tick below, which holds because
    // SetLinked() leaves the rows where they are.
    const int history = rowOf(f->Grid2, F::ccTitle, QStringLiteral("История"));
    const int tactics = rowOf(f->Grid2, F::ccTitle, QStringLiteral("Тактика"));
    const int signals_ = rowOf(f->Grid2, F::ccTitle, QStringLiteral("Связь"));
    f->SetLinked(f->Grid2, history, true);
    f->SetLinked(f->Grid2, history, false);
    f->SetLinked(f->Grid2, history, true);
    // Linked before, unticked and ticked again: stays one row.
    f->SetLinked(f->Grid2, tactics, false);
    f->SetLinked(f->Grid2, tactics, true);
    // The final ticks decide: 9801 goes off and on and stays, 9802 ends on and is added, 9803 ends
    // off and is removed. That turns "9801,9803" into "9801,9802".
    f->SetLinked(f->Grid2, signals_, false);
    EXPECT_TRUE(f->Ok2Button->isEnabled());
    ModalDriver boxes;
    // The answer is queued before the click, because click() does not return until the modal box
    // has been closed.
    boxes.press(QStringLiteral("Ок"));
    f->Ok2Button->click();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Выполнено."));
    EXPECT_EQ(links(), QStringLiteral("9801,9802"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM rooms2course WHERE rid = 9701 AND cid = 9801")), QStringLiteral("1"));
    EXPECT_FALSE(f->Ok2Button->isEnabled());
    // A save clears the change marks along with the button, so the next save starts from what is
    // now stored.
    EXPECT_EQ(rows(f->Grid2, {F::ccChanged}), (QStringList{"0", "0", "0"}));
}

// xp_teacher_room holds the room as text, so the link must be written as '9701'. One save both
// adds 9203 and removes 9202.
TEST_F(SchedulingOptions, TeachersAreLinkedWithTheRoomAsText)
{
    auto *f = open(QStringLiteral("Teachers"), 9701);
    using F = TxpSchedulingOptionsForm;
    const QString titov = scalar(QStringLiteral("SELECT xp_format_fio('Титов','Павел','Сергеевич',0)"));
    const QString ershova = scalar(QStringLiteral("SELECT xp_format_fio('Ершова','Ольга','Ивановна',0)"));
    f->SetLinked(f->Grid6, rowOf(f->Grid6, F::tcFio, titov), true);
    f->SetLinked(f->Grid6, rowOf(f->Grid6, F::tcFio, ershova), false);
    EXPECT_TRUE(f->Ok6Button->isEnabled());
    ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    f->Ok6Button->click();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Выполнено."));
    // The query reads the whole table, not just the room. The only link of the fixture is removed
    // and one is added, so a single pair remains and needs no sort order.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(teacher::text || ':' || room, ',') FROM xp_teacher_room")),
              QStringLiteral("9203:9701"));
    EXPECT_FALSE(f->Ok6Button->isEnabled());
}

TEST_F(SchedulingOptions, ClosingWithUnsavedTicksAsks)
{
    using F = TxpSchedulingOptionsForm;
    struct Case
    {
        const char *Answer;
        bool StaysOpen;
        const char *Stored;
    };
    // The tick adds 9802 to the stored "9801,9803". Cancel keeps the form open and No closes it,
    // both with the table untouched; Yes saves first and then closes.
    const Case cases[] = {{"Cancel", true, "9801,9803"}, {"No", false, "9801,9803"}, {"Yes", false, "9801,9802,9803"}};
    for (const Case &c : cases) {
        auto *f = open(QStringLiteral("Courses"), 9701);
        f->SetLinked(f->Grid2, rowOf(f->Grid2, F::ccTitle, QStringLiteral("История")), true);
        ModalDriver boxes;
        // The callback runs inside close(), within the same pass of the loop, so it may hold c by
        // reference.
        boxes.then([&c](QWidget *box) {
            // The captions of the buttons are the dialog's own; press by role.
            QString caption = QString::fromLatin1(c.Answer);
            // The buttons may carry English or Russian captions, depending on the translation in
            // effect. The English one is tried first, then its Russian counterpart.
            if (!xp::testing::findButton(box, caption)) {
                const char *ru = caption == QLatin1String("Yes") ? "Да" : caption == QLatin1String("No") ? "Нет" : "Отмена";
                caption = QString::fromUtf8(ru);
            }
            xp::testing::clickButton(box, caption);
        });
        f->close();
        // Checked with ASSERT because first() on an empty list is not allowed.
        ASSERT_EQ(boxes.seen().size(), 1) << c.Answer;
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        EXPECT_EQ(f->isVisible(), c.StaysOpen) << c.Answer;
        EXPECT_EQ(links(), QString::fromLatin1(c.Stored)) << c.Answer;
        if (c.StaysOpen) {
            EXPECT_TRUE(f->Ok2Button->isEnabled());
            EXPECT_EQ(f->Grid2->getItem(rowOf(f->Grid2, F::ccTitle, QStringLiteral("История")))->getValue(F::ccLinked).toBool(),
                      true);
        }
        // After Cancel the form is still open with its save button enabled. discard() disables the
        // button first, so the question does not come up a second time.
        discard();
        // Takes out the link that the Yes case stored, so each case starts from "9801,9803". After
        // the other cases the statement deletes no row, which is no error.
        ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM rooms2course WHERE cid = 9802")).isEmpty());
    }
}

// Two access objects count. The user is read-only while neither gives full rights, and one of the
// two is enough to edit.
TEST_F(SchedulingOptions, ReadOnlyUsersCannotTick)
{
    m_access.Levels.insert(QStringLiteral("Аудиторный фонд"), QStringLiteral("Чтение"));
    m_access.Levels.insert(QStringLiteral("Аудиторный фонд. Администратор"), QStringLiteral("Нет"));
    auto *f = open(QStringLiteral("Courses"), 9701);
    using F = TxpSchedulingOptionsForm;
    EXPECT_TRUE(f->ReadOnly);
    // SetLinked() is called directly, past the grid, so the refusal has to come from the method
    // itself: no tick, no enabled button.
    f->SetLinked(f->Grid2, rowOf(f->Grid2, F::ccTitle, QStringLiteral("История")), true);
    EXPECT_FALSE(f->Ok2Button->isEnabled());
    EXPECT_EQ(rows(f->Grid2, {F::ccLinked}), (QStringList{"0", "1", "1"}));
    // Full rights on the administrator object are enough.
    discard();
    // The level is written in lower case here, so the comparison must ignore case. The other
    // object stays at reading. The form is opened anew to take up the changed rights.
    m_access.Levels.insert(QStringLiteral("Аудиторный фонд. Администратор"), QStringLiteral("полный"));
    f = open(QStringLiteral("Courses"), 9701);
    EXPECT_FALSE(f->ReadOnly);
}

TEST_F(SchedulingOptions, AFailedSaveKeepsTheMarksForTheNextOne)
{
    auto *f = open(QStringLiteral("Courses"), 9701);
    using F = TxpSchedulingOptionsForm;
    f->SetLinked(f->Grid2, rowOf(f->Grid2, F::ccTitle, QStringLiteral("История")), true);
    // With the table renamed the save fails in the database itself, after the tick has been set in
    // the grid.
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE rooms2course RENAME TO rooms2course_away")).isEmpty());
    // Called directly rather than through the button, so the exception reaches the test.
    EXPECT_ANY_THROW(f->SaveRoomCourses());
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE rooms2course_away RENAME TO rooms2course")).isEmpty());
    EXPECT_TRUE(f->Ok2Button->isEnabled());
    // Nothing is ticked again before this save. It can add 9802 only if the failed one left the
    // change mark in place.
    f->SaveRoomCourses();
    EXPECT_EQ(links(), QStringLiteral("9801,9802,9803"));
}

// The answer to the close question, by the role of its button.
void answerClose(ModalDriver &Boxes, const QString &Answer)
{
    // The callback runs after this function has returned, so it keeps a copy of Answer. When the
    // English caption is not found, "Yes" becomes "Да" and any other answer "Нет".
    Boxes.then([Answer](QWidget *box) {
        QString caption = Answer;
        if (!xp::testing::findButton(box, caption))
            caption = Answer == QLatin1String("Yes") ? QStringLiteral("Да") : QStringLiteral("Нет");
        xp::testing::clickButton(box, caption);
    });
}

TEST_F(SchedulingOptions, AFailedSaveOnClosingKeepsTheFormAndItsTicks)
{
    auto *f = open(QStringLiteral("Courses"), 9701);
    using F = TxpSchedulingOptionsForm;
    f->SetLinked(f->Grid2, rowOf(f->Grid2, F::ccTitle, QStringLiteral("История")), true);
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE rooms2course RENAME TO rooms2course_away")).isEmpty());
    {
        ModalDriver boxes;
        answerClose(boxes, QStringLiteral("Yes"));
        // The save behind the answer fails, but unlike the direct call of SaveRoomCourses() its
        // error does not leave close(): it goes to the error box and the closing is called off.
        f->close();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
    }
    // The error of the save reaches the error box.
    QStringList errors;
    // The error box is recorded by m_dialogs, not by the ModalDriver, which sees only the
    // question. Exactly one call is expected, and its text must name the table that could not be
    // found.
    for (const auto &call : m_dialogs.calls())
        errors << call.operation + u':' + call.texts.join(u' ');
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("rooms2course"))) << errors.first().toStdString();
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE rooms2course_away RENAME TO rooms2course")).isEmpty());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Ok2Button->isEnabled());
    const int history = rowOf(f->Grid2, F::ccTitle, QStringLiteral("История"));
    EXPECT_TRUE(f->Grid2->getItem(history)->getValue(F::ccLinked).toBool());
    // Asked again, the save goes through and the form closes.
    {
        // A new driver for the second question, so its count starts at zero. The table is back
        // under its name, and the same tick is saved without being set again.
        ModalDriver boxes;
        answerClose(boxes, QStringLiteral("Yes"));
        f->close();
        ASSERT_EQ(boxes.seen().size(), 1);
    }
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(links(), QStringLiteral("9801,9802,9803"));
}

// A click on the title of a column, as the user makes it.
void clickTitle(TcxTreeList *Grid, const char *Column)
{
    TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(Column));
    // ASSERT leaves only this helper; the calling test goes on with the recorded failure.
    ASSERT_TRUE(c) << Column;
    // The titles stand in the last of the fixed rows, hence FixedRows() - 1. The click goes to the
    // viewport because the cell rectangle is measured there.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->CellRect(c->GridCol(), Grid->FixedRows() - 1).center());
}

TEST_F(SchedulingOptions, ColumnTitlesSortTheRoomListsAndTheTicksGoWithTheirRows)
{
    auto *f = open(QStringLiteral("Courses"), 9701);
    using F = TxpSchedulingOptionsForm;
    // Gives one row a change mark, 0 for linked and 1 for changed, so that a mark left behind at
    // its old position by a sort would show up in the lists below.
    f->SetLinked(f->Grid2, rowOf(f->Grid2, F::ccTitle, QStringLiteral("Связь")), false);
    f->Grid2->SetFocusedNode(f->Grid2->getItem(rowOf(f->Grid2, F::ccTitle, QStringLiteral("История"))));
    const QList<int> shown{F::ccTitle, F::ccIndex, F::ccLinked, F::ccChanged};
    // The steps build on one another. Before the first click on "linked" the ticks read 0, 0, 1,
    // so ascending order changes nothing. The second click brings the 1 to the front, and the two
    // zeros keep Связь before История.
    const struct
    {
        const char *Column;
        QStringList Rows;
    } steps[] = {
        {"course_index", {"Тактика|Б1.01|1|0", "История|Б1.02|0|0", "Связь|Б1.03|0|1"}},
        // The same title again: the other way round.
        {"course_index", {"Связь|Б1.03|0|1", "История|Б1.02|0|0", "Тактика|Б1.01|1|0"}},
        // Equal ticks keep the order they had.
        {"linked", {"Связь|Б1.03|0|1", "История|Б1.02|0|0", "Тактика|Б1.01|1|0"}},
        {"linked", {"Тактика|Б1.01|1|0", "Связь|Б1.03|0|1", "История|Б1.02|0|0"}},
        {"course_title", {"История|Б1.02|0|0", "Связь|Б1.03|0|1", "Тактика|Б1.01|1|0"}},
    };
    for (const auto &step : steps) {
        clickTitle(f->Grid2, step.Column);
        EXPECT_EQ(rows(f->Grid2, shown), step.Rows) << step.Column;
        // The focus stays on its discipline.
        ASSERT_TRUE(f->Grid2->GetFocusedNode());
        EXPECT_EQ(f->Grid2->GetFocusedNode()->getValue(F::ccCid).toInt(), 9802) << step.Column;
    }
    // The change mark moved with its row: the save unlinks that discipline.
    f->SaveRoomCourses();
    // Only Связь was unticked, so 9803 goes and 9801 stays. Had the mark stayed at a row position,
    // another discipline would have been saved instead.
    EXPECT_EQ(links(), QStringLiteral("9801"));

    discard();
    f = open(QStringLiteral("Teachers"), 9701);
    clickTitle(f->Grid6, "division");
    EXPECT_EQ(rows(f->Grid6, {F::tcDivision}),
              (QStringList{"Инженерный факультет", "Кафедра связи", "Кафедра тактики", "Учебный отдел"}));
}

// The fixture holds three disciplines, yet none is listed for key 0: without a stored room there
// is nothing they could be linked to.
TEST_F(SchedulingOptions, ARoomThatIsNotStoredListsNothing)
{
    auto *f = open(QStringLiteral("Courses"), 0);
    EXPECT_EQ(f->Grid2->GetRowsCount(), 0);
}

} // namespace
