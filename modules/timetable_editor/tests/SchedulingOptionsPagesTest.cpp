// The teacher and group pages of the timetable settings against the real
// data service: the page frame of the all-pages mode, group difficulty,
// teachers' wishes and teachers' hours per group, and the room pages' keys.

#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "TreeListCells.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "xpAppUnit.h"
#include "xpEventGuard.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpSchedulingOptionsFormUnit.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

// Declared outside the unnamed namespace below, so that it refers to the module's own function and
// not to a local one. The last test calls it to fill a registry.
void registerTimetableEditorModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

// A school year around today with two active pairs and a break; two terms
// of it. Courses of status 2: two parts of fire training that share one
// name (sorted 20 and 10) and drill; a closed course. Groups: two top-level
// ones, a graduated one and a subgroup of the first for fire training.
// Teachers: 9201 (days off 0) and 9202 (2 days off) working, 9203 dismissed.
const char *const PagesFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES "
    "(9501, 'Текущий', current_date - 100, current_date + 200);"
    "INSERT INTO periods (lid, name, short_name, s_year_id, starttime, status) VALUES "
    "(9601, '1 пара', '1', 9501, 540, 1), (9602, '2 пара', '2', 9501, 640, 1), (9603, 'Обед', 'О', 9501, 730, 0);"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES "
    "(9702, 'Весна', 9501, '01.02.2027', '30.06.2027'), (9701, 'Осень', 9501, '01.09.2026', '31.01.2027');"
    "INSERT INTO courses (cid, title, status, xp_sort) VALUES (9811, 'Огневая 1', 2, 20), (9812, 'Огневая 2', 2, 10), "
    "(9813, 'Строевая', 2, 30), (9814, 'Связь', 0, 5);"
    "INSERT INTO groupname (gid, name, cid, yeargraduation, year, liter) VALUES (9401, 'Г-11', -1, 0, 1, '1'), "
    "(9402, 'Г-12', -1, 0, 1, '2'), (9403, 'Г-05', -1, 7, 5, '5');"
    "INSERT INTO groupname (gid, name, cid, owner_gid, yeargraduation) VALUES (9404, 'Г-11/1', 9811, 9401, 0);"
    "INSERT INTO xp_groups2course (gid, coursename, value) VALUES (9401, 'Огневая', 3), (9402, 'Строевая', 2), "
    "(9401, 'Старая', 4);"
    "INSERT INTO people (mid, lastname, firstname, patronymic, xp_DaysOffQuantity) VALUES "
    "(9201, 'Морозов', 'Андрей', 'Петрович', 0), (9202, 'Ершова', 'Ольга', 'Ивановна', 2), "
    "(9203, 'Зуев', 'Олег', 'Ильич', 1);"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9201, 'Работает'), (9202, 'Работает'), (9203, 'Уволен');"
    "INSERT INTO teachers (mid, cid) VALUES (9201, 9811), (9201, 9813), (9202, -1), (9203, 9811);"
    "INSERT INTO xp_teachers2time (mid, dayofweek, period, value) VALUES (9201, 1, 9601, -1), (9201, 7, 9601, 2), "
    "(9202, 6, 9602, 2), (9203, 1, 9601, 1);"
    "INSERT INTO xp_teacher_group_course (mid, cid, gid, hours, trmid) VALUES (9201, 9811, 9401, 10, 9701), "
    "(9201, 9811, 9404, 4, 9701), (9201, 9813, 9402, 6, 9702);";

// Differs from the room tests in opening the all-pages mode by default, and adds helpers that work
// on cells either through the editor, as a user does, or directly on the node. open() hands out a
// pointer that m_form owns, valid until discard() or the next open().
class SchedulingPages : public xp::testing::ModuleTest
{
protected:
    // The fixture rows must be stored before open(), because the filters and pages are filled from
    // them. A failed insert ends the test here, with the database's message.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(PagesFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        // One test routes the messages of the controls to m_dialogs. Resetting that here covers a
        // test that stopped halfway, and it comes before the base, which owns m_dialogs, is torn
        // down.
        xp::setControlDialogs(nullptr);
        ModuleTest::TearDown();
    }
    void discard()
    {
        if (!m_form)
            return;
        // One save button for each of the six pages. An enabled one would make close() ask, and no
        // answer is queued at this point.
        for (TAdvGlowButton *b : {m_form->Ok1Button, m_form->Ok2Button, m_form->Ok6Button, m_form->Ok3Button,
                                  m_form->Ok4Button, m_form->SaveButton5})
            b->setEnabled(false);
        m_form->close();
        m_form.reset();
    }
    // Without arguments the form opens with an empty mode and room 0, which gives all the pages.
    // The room pages are reached with "Courses" or "Teachers" and a room key.
    TxpSchedulingOptionsForm *open(const QString &Mode = QString(), qint32 Room = 0)
    {
        m_form = std::make_unique<TxpSchedulingOptionsForm>(nullptr);
        m_form->Mode = Mode;
        m_form->RoomId = Room;
        m_form->show();
        return m_form.get();
    }
    // Gives name and caption of each column in grid order, such as "e9401=Г-11". A column that is
    // missing, surplus or misplaced therefore shows in one comparison.
    static QStringList captions(TcxTreeList *Grid)
    {
        QStringList out;
        for (int i = 0; i < Grid->GetColumnCount(); ++i)
            out << Grid->Columns().GetColumn(i)->Name() + u'=' + Grid->Columns().GetColumn(i)->Caption()->Text();
        return out;
    }
    // Every row as its cells, "|" between them, in column order.
    static QStringList cells(TcxTreeList *Grid)
    {
        QStringList out;
        for (int i = 0; i < Grid->GetRowsCount(); ++i) {
            QStringList row;
            // The loop counts columns by position, while the values of a node are addressed by the
            // column's ItemIndex(); the one has to be turned into the other.
            for (int c = 0; c < Grid->GetColumnCount(); ++c)
                row << Grid->getItem(i)->getValue(Grid->Columns().GetColumn(c)->ItemIndex()).toString();
            out << row.join(u'|');
        }
        return out;
    }
    static TcxTreeListColumn *column(TcxTreeList *Grid, const QString &Name)
    {
        TcxTreeListColumn *c = Grid->ColumnByName(Name);
        EXPECT_TRUE(c) << Name.toStdString();
        return c;
    }
    // On the hours page the Tag of a group column is the gid of its group, so 9404 finds the
    // column of Г-11/1. A missing column records a failure and gives null, which the callers
    // assert on where they go on using it.
    static TcxTreeListColumn *columnByTag(TcxTreeList *Grid, qint64 Tag)
    {
        for (int i = 0; i < Grid->GetColumnCount(); ++i)
            if (Grid->Columns().GetColumn(i)->Tag() == Tag)
                return Grid->Columns().GetColumn(i);
        ADD_FAILURE() << "no column " << Tag;
        return nullptr;
    }
    // Finds a row by the key the form keeps with it: the mid of the teacher on the wishes page,
    // the cid of the discipline on the hours page. Rows can so be named without relying on their
    // order.
    static TcxTreeListNode *rowByKey(TcxTreeList *Grid, qint32 Key)
    {
        for (int i = 0; i < Grid->GetRowsCount(); ++i)
            if (TxpSchedulingOptionsForm::NodeKey(Grid->getItem(i)) == Key)
                return Grid->getItem(i);
        ADD_FAILURE() << "no row " << Key;
        return nullptr;
    }
    // Writes into the node without opening an editor, so neither the check of the column nor the
    // enabling of the save button takes part. Tests that need those use typeInto().
    static void setCell(TcxTreeListNode *Node, TcxTreeListColumn *Column, const QVariant &Value)
    {
        Node->setValue(Column->ItemIndex(), Value);
    }
    static QVariant cell(TcxTreeListNode *Node, TcxTreeListColumn *Column) { return Node->getValue(Column->ItemIndex()); }
    // Types Text into the cell as its user does: the cell focused, its
    // editor opened with F2, its text replaced (emptied when Text is), Enter.
    static void typeInto(TcxCustomTreeList *Grid, TcxTreeListNode *Node, TcxTreeListColumn *Column, const QString &Text)
    {
        Grid->setFocus();
        // Row and column must both be focused before F2, since the key opens the editor of the
        // focused cell.
        Grid->SetFocusedNode(Node);
        Grid->SetFocusedColumn(Column);
        QTest::keyClick(Grid, Qt::Key_F2);
        QWidget *editor = Grid->EditorVisible() ? Grid->Editor() : nullptr;
        // A read-only cell opens no editor. ASSERT leaves only this helper, so the test goes on
        // and its later checks may fail as well.
        ASSERT_NE(editor, nullptr) << Column->Name().toStdString();
        // Everything is selected and deleted first, so an empty Text really empties the cell
        // instead of leaving the old value.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, Text);
        QTest::keyClick(editor, Qt::Key_Return);
        // A value refused by the column's check would not arrive in the node, so this also proves
        // that the input was accepted.
        EXPECT_EQ(cell(Node, Column).toString(), Text) << Column->Name().toStdString();
    }
    // The column's check of a typed value: the message, empty when accepted.
    static QString validate(TcxTreeListColumn *Column, const QString &Typed)
    {
        QVariant value(Typed);
        QString errorText;
        bool error = false;
        EXPECT_TRUE(bool(Column->Properties()->OnValidate()));
        // The handler reports through its reference parameters. No node is passed, so the verdict
        // rests on the column and the typed value alone; the text counts only when the error flag
        // is set.
        Column->Properties()->OnValidate()(Column, nullptr, value, errorText, error);
        return error ? errorText : QString();
    }
    void showPage(QWidget *Page) { m_form->PageControl->setCurrentWidget(Page); }
    // Choosing a teacher loads the hours at once, under the term chosen at that moment. Tests
    // therefore call chooseTerm() first.
    void chooseTeacher(qint32 Mid)
    {
        // findData() gives -1 for a teacher who is not offered, and the assertion stops before
        // that would clear the choice.
        const int index = m_form->PrepodEdit->findData(Mid);
        ASSERT_GE(index, 0) << Mid;
        m_form->PrepodEdit->SetItemIndex(index);
    }
    // A term chosen after the load does not load again; it counts only for the next load.
    void chooseTerm(qint32 Trmid)
    {
        const int index = m_form->TrimestrEdit->findData(Trmid);
        ASSERT_GE(index, 0) << Trmid;
        m_form->TrimestrEdit->setCurrentIndex(index);
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpSchedulingOptionsForm> m_form;
};

TEST_F(SchedulingPages, AnyOtherModeShowsSixPagesAndSwitchingClearsThreeGrids)
{
    // The modes are compared with regard to case: "courses" is not "Courses" and so falls to the
    // all-pages mode.
    auto *f = open(QStringLiteral("courses"));
    EXPECT_TRUE(f->PageControl->tabBar()->isVisible());
    ASSERT_EQ(f->PageControl->count(), 6);
    QStringList tabs;
    for (int i = 0; i < f->PageControl->count(); ++i)
        tabs << f->PageControl->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Преподаватели-Дисциплины", "Аудитории-Дисциплины", "Кабинеты-Преподаватели",
                                 "Сложность Группы-Дисциплины", "Преподаватели-Пары", "Нагрузка преподавателей по группам"}));
    EXPECT_EQ(f->PageControl->currentWidget(), f->TabSheet1);
    EXPECT_EQ(f->Grid1->GetRowsCount(), 0);
    EXPECT_FALSE(f->Ok1Button->isEnabled());
    // The filters: terms by their begin date, the last chosen; teachers with
    // a discipline, nobody chosen; cycles start at "Все".
    QStringList terms;
    for (int i = 0; i < f->TrimestrEdit->count(); ++i)
        terms << f->TrimestrEdit->itemText(i);
    EXPECT_EQ(terms, (QStringList{"Осень (01.09.2026-31.01.2027)", "Весна (01.02.2027-30.06.2027)"}));
    EXPECT_EQ(f->TrimestrEdit->currentIndex(), 1);
    // Of the three teachers only Морозов is offered: Ершова has no discipline but the placeholder
    // -1, and Зуев is dismissed.
    EXPECT_EQ(f->PrepodEdit->count(), 1);
    EXPECT_EQ(f->PrepodEdit->itemText(0), QStringLiteral("Морозов Андрей Петрович"));
    EXPECT_EQ(f->PrepodEdit->currentIndex(), -1);
    EXPECT_EQ(f->R1CicleEdit->currentText(), QStringLiteral("Все"));

    showPage(f->TabSheet3);
    EXPECT_GT(f->Grid3->GetRowsCount(), 0);
    EXPECT_TRUE(f->PageControl->isEnabled());
    // Makes the page look unsaved. The switch below still has to clear the grid, with no answer
    // queued for a question.
    f->Ok3Button->setEnabled(true);
    showPage(f->TabSheet4);
    EXPECT_EQ(f->Grid3->GetRowsCount(), 0);
    EXPECT_EQ(captions(f->Grid3), QStringList{"Name3Column=Дисциплина"});
    EXPECT_GT(f->Grid4->GetRowsCount(), 0);
    // A failing load still enables the page control again.
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE xp_groups2course RENAME TO xp_groups2course_away")).isEmpty());
    // The page load fails in the database because the table has another name. The table is renamed
    // back before the checks, so a failed check does not leave it away.
    showPage(f->TabSheet3);
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE xp_groups2course_away RENAME TO xp_groups2course")).isEmpty());
    EXPECT_TRUE(f->PageControl->isEnabled());
    // The page that was left is cleared although the load of the new one failed.
    EXPECT_EQ(f->Grid4->GetRowsCount(), 0);
}

// The rows follow xp_sort, 10, 20 and 30, so the two parts of fire training come before drill; the
// closed course is left out. Only the two top-level groups get a column: Г-05 has graduated and
// Г-11/1 is a subgroup.
TEST_F(SchedulingPages, DifficultyShowsTheCoursesByOrderAndAGroupColumnEach)
{
    auto *f = open();
    showPage(f->TabSheet3);
    EXPECT_EQ(captions(f->Grid3), (QStringList{"Name3Column=Дисциплина", "e9401=Г-11", "e9402=Г-12"}));
    // On this page the Tag only marks a column as made by the load, and the group is found in the
    // name, "e" followed by the gid. The fixed first column has no such name and stays when the
    // grid is cleared.
    EXPECT_EQ(f->Grid3->ColumnByName(QStringLiteral("e9401"))->Tag(), TxpSchedulingOptionsForm::LoadedColumnTag);
    // Two rows of one name: the value in the first; the stored name without
    // a course at the end.
    EXPECT_EQ(cells(f->Grid3), (QStringList{"Огневая|3|", "Огневая||", "Строевая||2", "Старая|4|"}));

    bool allow = true;
    // The handler is called directly with allow set to true beforehand, so a false can only come
    // from it. A refused cell must not enable the save button, while an allowed one does so as
    // soon as the edit starts.
    f->Grid3->OnEditing()(f->Grid3, f->Name3Column, allow);
    EXPECT_FALSE(allow);
    EXPECT_FALSE(f->Ok3Button->isEnabled());
    allow = true;
    f->Grid3->OnEditing()(f->Grid3, column(f->Grid3, QStringLiteral("e9402")), allow);
    EXPECT_TRUE(allow);
    EXPECT_TRUE(f->Ok3Button->isEnabled());
    // Whole numbers pass, negative ones included, and so does an empty text, which stands for no
    // value. A fraction and letters get the message.
    const struct
    {
        const char *Typed;
        const char *Message;
    } checks[] = {{"7", ""}, {"-3", ""}, {"", ""}, {"2.5", "Введите целое число."}, {"аб", "Введите целое число."}};
    for (const auto &c : checks)
        EXPECT_EQ(validate(column(f->Grid3, QStringLiteral("e9402")), QString::fromUtf8(c.Typed)), QString::fromUtf8(c.Message))
            << c.Typed;

    // Enter goes down a row, on the difficulty and the wishes grid alike.
    for (QWidget *page : {f->TabSheet3, f->TabSheet4}) {
        showPage(page);
        TcxTreeList *grid = page == f->TabSheet3 ? f->Grid3 : f->Grid4;
        // The first row is focused with no editor open, so the key reaches the grid itself and not
        // a cell's text field.
        grid->SetFocusedNode(grid->getItem(0));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->GetFocusedNode(), grid->getItem(1)) << grid->objectName().toStdString();
    }
}

TEST_F(SchedulingPages, ADifficultyTypedIntoItsCellIsCheckedAndTheFocusGoesDown)
{
    // From here on the controls hand their messages to m_dialogs, so the refusal of a value is
    // recorded and does not wait for a user.
    xp::setControlDialogs(&m_dialogs);
    auto *f = open();
    showPage(f->TabSheet3);
    TcxTreeListColumn *g12 = column(f->Grid3, QStringLiteral("e9402"));
    // The first key goes to the grid and opens the editor of the focused cell. Enter must then go
    // to that editor; if none has opened, it goes to the grid.
    auto type = [f](const QString &Text) {
        QTest::keyClicks(f->Grid3, Text);
        QTest::keyClick(f->Grid3->EditorVisible() ? f->Grid3->Editor() : static_cast<QWidget *>(f->Grid3), Qt::Key_Return);
    };
    f->Grid3->setFocus();
    f->Grid3->SetFocusedNode(f->Grid3->getItem(0));
    f->Grid3->SetFocusedColumn(g12);
    // A value that is no whole number is refused: the cell keeps its own and
    // the focus stays.
    type(QStringLiteral("x"));
    QStringList messages;
    for (const auto &call : m_dialogs.calls())
        messages << call.texts.join(u'|');
    // A single message is expected: one refused Enter must not run the check twice.
    ASSERT_EQ(messages.size(), 1) << messages.join(u';').toStdString();
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Введите целое число."))) << messages.first().toStdString();
    EXPECT_TRUE(cell(f->Grid3->getItem(0), g12).toString().isEmpty());
    EXPECT_EQ(f->Grid3->GetFocusedNode(), f->Grid3->getItem(0));
    // A whole number is taken, starts the edit and Enter goes down a row.
    ASSERT_TRUE(f->Grid3->EditorVisible());
    // Goes into the editor that the refusal left open. The cell ends as "7", so the refused "x"
    // does not remain in front of it.
    QTest::keyClicks(f->Grid3->Editor(), QStringLiteral("7"));
    QTest::keyClick(f->Grid3->Editor(), Qt::Key_Return);
    EXPECT_EQ(cell(f->Grid3->getItem(0), g12).toString(), QStringLiteral("7"));
    // The focus moves only after a value has been accepted; after the refusal above it was still
    // on row 0.
    EXPECT_EQ(f->Grid3->GetFocusedNode(), f->Grid3->getItem(1));
    EXPECT_TRUE(f->Ok3Button->isEnabled());
    xp::setControlDialogs(nullptr);
}

TEST_F(SchedulingPages, DifficultySaveKeepsTheValuesOfRowsThatShareAName)
{
    auto *f = open();
    showPage(f->TabSheet3);
    TcxTreeListColumn *g12 = column(f->Grid3, QStringLiteral("e9402"));
    TcxTreeListColumn *g11 = column(f->Grid3, QStringLiteral("e9401"));
    // The second row of the shared name gets a value of its own, the first
    // keeps its; a later row's value for a pair already written is not doubled.
    ASSERT_FALSE(f->Ok3Button->isEnabled());
    // Row 0 has 3 for Г-11 and nothing for Г-12. So the 5 typed here for Г-12 is the first value
    // of its pair and is kept, while the 9 for Г-11 comes after the 3 of row 0 and is dropped.
    typeInto(f->Grid3, f->Grid3->getItem(1), g12, QStringLiteral("5"));
    typeInto(f->Grid3, f->Grid3->getItem(1), g11, QStringLiteral("9"));
    // Row 2 is drill. Emptying its 2 for Г-12 removes that stored pair, and the 1 for Г-11 adds a
    // new one.
    typeInto(f->Grid3, f->Grid3->getItem(2), g12, QString());
    typeInto(f->Grid3, f->Grid3->getItem(2), g11, QStringLiteral("1"));
    ASSERT_TRUE(f->Ok3Button->isEnabled()) << "the page enables its button as the user types";
    ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    // The click returns only when the box with the result is closed, so the driver already holds
    // its answer.
    QTest::mouseClick(f->Ok3Button, Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Выполнено."));
    EXPECT_FALSE(f->Ok3Button->isEnabled());
    // Four pairs remain. The name that belongs to no course, Старая, keeps its 4, because its row
    // is saved like the others.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(gid || ':' || coursename || ':' || value, ',' ORDER BY coursename, gid) "
                                    "FROM xp_groups2course")),
              QStringLiteral("9401:Огневая:3,9402:Огневая:5,9401:Старая:4,9401:Строевая:1"));
}

// A pair column is named "z", the day from 1 to 6, "z" and the lid of the pair. Six days by two
// active pairs make twelve columns next to the two fixed ones; the break with status 0 gets none.
// The dismissed teacher is not listed, though a wish of his is stored.
TEST_F(SchedulingPages, WishesShowWorkingTeachersWithTheirPairsAndDaysOff)
{
    auto *f = open();
    showPage(f->TabSheet4);
    EXPECT_EQ(captions(f->Grid4),
              (QStringList{"Name4Column=Преподаватель", "Kolvo4Column=Кол-во вых. кроме вс", "z1z9601=пн 1", "z1z9602=пн 2",
                           "z2z9601=вт 1", "z2z9602=вт 2", "z3z9601=ср 1", "z3z9602=ср 2", "z4z9601=чт 1", "z4z9602=чт 2",
                           "z5z9601=пт 1", "z5z9602=пт 2", "z6z9601=сб 1", "z6z9602=сб 2"}));
    // Ascending names; 0 days off shows empty; a Sunday wish has no column.
    EXPECT_EQ(cells(f->Grid4), (QStringList{"Ершова О.И.|2||||||||||||2", "Морозов А.П.||-1|||||||||||"}));
    // The key of a row is the mid. Морозов stands second by name although his key is the lower
    // one.
    EXPECT_EQ(TxpSchedulingOptionsForm::NodeKey(f->Grid4->getItem(1)), 9201);
}

TEST_F(SchedulingPages, AWishCellCyclesOnDoubleClickAndTakesOnlyTheFiveValues)
{
    auto *f = open();
    showPage(f->TabSheet4);
    TcxTreeListNode *morozov = rowByKey(f->Grid4, 9201);
    TcxTreeListColumn *tue = column(f->Grid4, QStringLiteral("z2z9601"));
    f->Grid4->SetFocusedNode(morozov);
    f->Grid4->SetFocusedColumn(tue);
    QStringList seen;
    // The cell starts empty. Each double click moves it on: empty to -1, -1 to 1, 1 to 0, and 0
    // back to -1. The values -2 and 2 are not on this path and can only be typed.
    for (int i = 0; i < 4; ++i) {
        f->Grid4DblClick();
        seen << cell(morozov, tue).toString();
    }
    EXPECT_EQ(seen, (QStringList{"-1", "1", "0", "-1"}));
    EXPECT_TRUE(f->Ok4Button->isEnabled());
    // The name and days-off columns do not cycle.
    f->Grid4->SetFocusedColumn(f->Kolvo4Column);
    f->Grid4DblClick();
    EXPECT_TRUE(cell(morozov, f->Kolvo4Column).toString().isEmpty());

    const QString refused = QStringLiteral("Недопустимый символ. Можно вводить только: -2, -1, 0, 1, 2");
    // The text itself is compared, not its number: "+1" is refused although it would equal 1. An
    // empty text is accepted and means no wish.
    const struct
    {
        const char *Typed;
        bool Refused;
    } checks[] = {{"-2", false}, {"-1", false}, {"0", false}, {"1", false}, {"2", false}, {"", false},
                  {"3", true},   {"+1", true},  {"x", true}};
    for (const auto &c : checks)
        EXPECT_EQ(validate(tue, QString::fromUtf8(c.Typed)), c.Refused ? refused : QString()) << c.Typed;
    // The days-off column has its own rule, any whole number, so 3 passes here while a wish cell
    // refuses it.
    EXPECT_EQ(validate(f->Kolvo4Column, QStringLiteral("1,5")), QStringLiteral("Введите целое число."));
    EXPECT_EQ(validate(f->Kolvo4Column, QStringLiteral("3")), QString());
}

TEST_F(SchedulingPages, WishCellsPaintTheirSignAndNoNumber)
{
    auto *f = open();
    showPage(f->TabSheet4);
    TcxTreeListNode *morozov = rowByKey(f->Grid4, 9201);
    // The sign picks the colour: both negative values paint red and the positive one green, and
    // zero leaves the white ground.
    const struct
    {
        QVariant Value;
        QColor Fill;
    } cases[] = {{-1, QColor(255, 0, 0)}, {-2, QColor(255, 0, 0)}, {2, QColor(0, 128, 0)}, {0, QColor(Qt::white)}};
    for (const auto &c : cases) {
        setCell(morozov, column(f->Grid4, QStringLiteral("z1z9601")), c.Value);
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBrush(Qt::white);
        TcxTreeListEditCellViewInfo info;
        // The cell covers x from 0 to 34 of the 40 pixel wide image. The pixel read at x 34 is
        // therefore the last column of the cell, where its grey border line runs, and x 10 lies
        // inside.
        info.Rect = QRect(0, 0, 35, 20);
        info.Column = column(f->Grid4, QStringLiteral("z1z9601"));
        info.Node = morozov;
        bool done = false;
        // Setting done tells the grid that the cell is finished, so its own drawing, which would
        // write the number, does not follow.
        f->Grid4CustomDrawDataCell(painter, &info, done);
        // The painter is ended before the pixels are read, so that its drawing is complete in the
        // image.
        painter.end();
        EXPECT_TRUE(done);
        EXPECT_EQ(image.pixelColor(10, 10), c.Fill) << c.Value.toInt();
        EXPECT_EQ(image.pixelColor(34, 10), QColor(128, 128, 128)) << c.Value.toInt();
    }
}

TEST_F(SchedulingPages, WishesSaveRewritesEachShownTeacher)
{
    // A wish under a mid that no listed teacher has. It shows whether the save deletes only the
    // wishes of the teachers in the grid.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO xp_teachers2time (mid, dayofweek, period, value) VALUES "
                                            "(9999, 1, 9601, 1)"))
                    .isEmpty());
    auto *f = open();
    showPage(f->TabSheet4);
    TcxTreeListNode *morozov = rowByKey(f->Grid4, 9201);
    TcxTreeListNode *ershova = rowByKey(f->Grid4, 9202);
    ASSERT_FALSE(f->Ok4Button->isEnabled());
    // Turns the stored -1 into 0. A zero is not stored, so the Monday row of 9201 disappears with
    // this save.
    typeInto(f->Grid4, morozov, column(f->Grid4, QStringLiteral("z1z9601")), QStringLiteral("0"));
    typeInto(f->Grid4, morozov, column(f->Grid4, QStringLiteral("z3z9602")), QStringLiteral("-2"));
    typeInto(f->Grid4, morozov, f->Kolvo4Column, QStringLiteral("1"));
    // An emptied number of days off is saved as 0, just as a stored 0 is shown as an empty cell.
    typeInto(f->Grid4, ershova, f->Kolvo4Column, QString());
    ASSERT_TRUE(f->Ok4Button->isEnabled()) << "the page enables its button as the user types";
    ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    QTest::mouseClick(f->Ok4Button, Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Выполнено."));
    EXPECT_FALSE(f->Ok4Button->isEnabled());
    // The Sunday wish of a shown teacher goes with the rest; teachers not
    // shown keep theirs.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mid || ':' || dayofweek || ':' || period || ':' || value, ',' "
                                    "ORDER BY mid, dayofweek) FROM xp_teachers2time")),
              QStringLiteral("9201:3:9602:-2,9202:6:9602:2,9203:1:9601:1,9999:1:9601:1"));
    // 9201 goes from 0 to 1 and 9202 from 2 to 0. The dismissed 9203 is not in the grid and keeps
    // his 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mid || ':' || xp_DaysOffQuantity, ',' ORDER BY mid) FROM people")),
              QStringLiteral("9201:1,9202:0,9203:1"));
}

// The chosen teacher has hours for 9811 in term 9701 and for 9813 only in term 9702. Both
// disciplines get a row, but only the hours of the chosen term are filled in.
TEST_F(SchedulingPages, HoursLoadOnATeacherAndShowOnlyTheLoadedLinksAsEditable)
{
    auto *f = open();
    showPage(f->TabSheet5);
    EXPECT_EQ(f->Grid5->GetRowsCount(), 0);
    chooseTerm(9701);
    chooseTeacher(9201);
    // The form remembers which teacher the shown hours belong to, so that it can go back to him
    // when another choice is called off.
    EXPECT_EQ(f->LastTeacherIndex, f->PrepodEdit->currentIndex());
    ASSERT_EQ(f->Grid5->GetRowsCount(), 2);
    TcxTreeListNode *fire = rowByKey(f->Grid5, 9811);
    TcxTreeListNode *drill = rowByKey(f->Grid5, 9813);
    ASSERT_TRUE(fire && drill);
    EXPECT_EQ(cell(fire, f->CourseColumn).toString(), QStringLiteral("Огневая 1"));
    TcxTreeListColumn *g11 = columnByTag(f->Grid5, 9401);
    TcxTreeListColumn *g12 = columnByTag(f->Grid5, 9402);
    TcxTreeListColumn *sub = columnByTag(f->Grid5, 9404);
    ASSERT_TRUE(g11 && g12 && sub);
    EXPECT_EQ(g11->Caption()->Text(), QStringLiteral("Г-11"));
    EXPECT_EQ(sub->Caption()->Text(), QStringLiteral("Г-11/1"));
    EXPECT_EQ(cell(fire, g11).toInt(), 10);
    EXPECT_EQ(cell(fire, sub).toInt(), 4);
    // The other term's hours are not shown.
    EXPECT_TRUE(cell(drill, g12).toString().isEmpty()) << cell(drill, g12).toString().toStdString();
    EXPECT_FALSE(f->SaveButton5->isEnabled());

    // A cell can be edited when the group takes the discipline of its row, stored hours or not:
    // drill for Г-12 is empty and still editable. The subgroup 9404 belongs to course 9811, so it
    // is closed in the drill row. The name column is closed in any row.
    const struct
    {
        TcxTreeListNode *Node;
        TcxTreeListColumn *Column;
        bool Editable;
    } cases[] = {{fire, g11, true}, {fire, sub, true}, {drill, g12, true}, {drill, sub, false}, {fire, f->CourseColumn, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(f->HoursCellEditable(c.Node, c.Column), c.Editable) << c.Column->Caption()->Text().toStdString();
        QImage image(10, 10, QImage::Format_RGB32);
        // Declared after its image and so destroyed before it; a painter must not outlive the
        // device it paints on.
        QPainter painter(&image);
        TcxTreeListEditCellViewInfo info;
        info.Rect = image.rect();
        info.Node = c.Node;
        info.Column = c.Column;
        bool done = false;
        // The focus is put on the other row, because a focused cell has a colour of its own that
        // would hide the one tested here.
        f->Grid5->SetFocusedNode(c.Node == fire ? drill : fire);
        f->Grid5CustomDrawDataCell(painter, &info, done);
        // The handler only chooses the brush and leaves done unset, so the grid goes on to draw
        // the text itself.
        EXPECT_FALSE(done);
        EXPECT_EQ(painter.brush().color(), c.Editable ? QColor(255, 251, 240) : QColor(255, 255, 255));
        bool allow = true;
        f->Grid5->SetFocusedNode(c.Node);
        // The handler looks at the focused row, which is why the focus is set just before. Its
        // answer must agree with HoursCellEditable(), or a cell would look open and refuse the
        // input, or the reverse.
        f->Grid5->OnEditing()(f->Grid5, c.Column, allow);
        EXPECT_EQ(allow, c.Editable);
    }
    // Starting an allowed edit marked the page unsaved.
    EXPECT_TRUE(f->HoursUnsaved());
    EXPECT_TRUE(f->SaveButton5->isEnabled());
    // Now the painted cell is the focused one, and the focus colour takes the place of the colour
    // for editable cells.
    f->Grid5->SetFocusedNode(fire);
    f->Grid5->SetFocusedColumn(g11);
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    TcxTreeListEditCellViewInfo info;
    info.Rect = image.rect();
    info.Node = fire;
    info.Column = g11;
    bool done = false;
    f->Grid5CustomDrawDataCell(painter, &info, done);
    EXPECT_EQ(painter.brush().color(), QColor(166, 202, 240));
    EXPECT_EQ(validate(g11, QStringLiteral("4.5")), QStringLiteral("Введите целое число."));
}

// For term 9701 the 10 of Г-11 stays, 8 is added for Г-12 and the emptied cell of the subgroup
// loses its row. The drill hours belong to term 9702 and must come through unchanged.
TEST_F(SchedulingPages, HoursAreSavedUnderTheLoadedTermAndTeacher)
{
    auto *f = open();
    showPage(f->TabSheet5);
    chooseTerm(9701);
    chooseTeacher(9201);
    TcxTreeListNode *fire = rowByKey(f->Grid5, 9811);
    ASSERT_TRUE(fire);
    ASSERT_FALSE(f->SaveButton5->isEnabled());
    typeInto(f->Grid5, fire, columnByTag(f->Grid5, 9402), QStringLiteral("8"));
    typeInto(f->Grid5, fire, columnByTag(f->Grid5, 9404), QString());
    ASSERT_TRUE(f->SaveButton5->isEnabled()) << "the page enables its button as the user types";
    // A term chosen after the load does not reload nor take the hours.
    chooseTerm(9702);
    // The save uses the term of the load, not the one now shown in the filter. Otherwise these
    // hours would be written under 9702.
    EXPECT_EQ(f->LoadedTermId(), 9701);
    QTest::mouseClick(f->SaveButton5, Qt::LeftButton);
    EXPECT_FALSE(f->SaveButton5->isEnabled());
    EXPECT_FALSE(f->HoursUnsaved());
    // The cast keeps the comparison free of decimals, whatever the type of the column.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(trmid || ':' || cid || ':' || gid || ':' || hours::integer, ',' "
                                    "ORDER BY trmid, cid, gid) FROM xp_teacher_group_course WHERE mid = 9201")),
              QStringLiteral("9701:9811:9401:10,9701:9811:9402:8,9702:9813:9402:6"));
}

TEST_F(SchedulingPages, HoursWarnOfAMissingTermOrTeacher)
{
    // With the institution's word empty the warning falls back to its own word, "триместр".
    xpApp().EduPeriod = QString();
    auto *f = open();
    showPage(f->TabSheet5);
    struct Case
    {
        int Term;
        int Teacher;
        const char *Warning;
    };
    // In each case one filter is empty, index -1, and the other is set to its first entry, so it
    // is clear which of them raised the warning.
    const Case cases[] = {{-1, 0, "Укажите триместр."}, {0, -1, "Укажите преподавателя."}};
    for (const Case &c : cases) {
        f->TrimestrEdit->setCurrentIndex(c.Term);
        // The events are locked while the teacher is set, because the choice itself would start a
        // load. The warning then comes from the button click alone.
        f->PrepodEdit->SetEventsLocked(true, false);
        f->PrepodEdit->setCurrentIndex(c.Teacher);
        f->PrepodEdit->SetEventsLocked(false, false);
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->AdvGlowButton3->click();
        ASSERT_EQ(boxes.seen().size(), 1) << c.Warning;
        EXPECT_EQ(boxes.seen().first().text, QString::fromUtf8(c.Warning));
        EXPECT_EQ(f->Grid5->GetRowsCount(), 0);
    }
    // The institution's own word for the period, in lower case.
    xpApp().EduPeriod = QStringLiteral("Семестр");
    // The teacher is still unset from the last case, so both filters are empty now. Just one box
    // appears and it names the term, which is therefore checked first.
    f->TrimestrEdit->setCurrentIndex(-1);
    ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    // The save makes the same check as the refresh and stops with the warning. The handler is
    // called directly, so the state of the button does not matter.
    f->SaveButton5Click();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Укажите семестр."));
    // The word belongs to the whole application and would otherwise carry over into later tests.
    xpApp().EduPeriod = QString();
}

TEST_F(SchedulingPages, UnsavedHoursAskBeforeAnotherTeacherAndNoKeepsThePrevious)
{
    // The fixture offers only one teacher in the filter. This one works and has a discipline, so
    // there is somebody to change to.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO people (mid, lastname, firstname, patronymic) VALUES "
                                            "(9204, 'Яковлев', 'Ян', 'Янович');"
                                            "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9204, 'Работает');"
                                            "INSERT INTO teachers (mid, cid) VALUES (9204, 9813);"))
                    .isEmpty());
    auto *f = open();
    showPage(f->TabSheet5);
    chooseTerm(9701);
    chooseTeacher(9201);
    const int first = f->PrepodEdit->currentIndex();
    TcxTreeListNode *fire = rowByKey(f->Grid5, 9811);
    // Typed through the editor, since it is the start of an edit that marks the hours as unsaved.
    // The stored value is 10, so a reload would be seen by the 12 being gone.
    ASSERT_TRUE(xp::testing::typeIntoCell(f->Grid5, columnByTag(f->Grid5, 9401), fire, QStringLiteral("12")));
    ASSERT_TRUE(f->HoursUnsaved());
    {
        ModalDriver boxes;
        // Presses the button for No, under its English caption when there is no Russian one.
        boxes.then([](QWidget *box) {
            if (!xp::testing::findButton(box, QStringLiteral("Нет")))
                xp::testing::clickButton(box, QStringLiteral("No"));
            else
                xp::testing::clickButton(box, QStringLiteral("Нет"));
        });
        // The choice has already changed in the filter when the question appears. On No the form
        // puts the filter back to the previous teacher and keeps the grid, its unsaved mark and
        // the loaded teacher as they were.
        chooseTeacher(9204);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Данные не сохранены.\nПродолжить?"));
    }
    EXPECT_EQ(f->PrepodEdit->currentIndex(), first);
    EXPECT_EQ(cell(fire, columnByTag(f->Grid5, 9401)).toInt(), 12);
    EXPECT_TRUE(f->HoursUnsaved());
    EXPECT_EQ(f->LoadedTeacherId(), 9201);
    // The refresh asks the same.
    {
        ModalDriver boxes;
        boxes.then([](QWidget *box) {
            if (!xp::testing::findButton(box, QStringLiteral("Нет")))
                xp::testing::clickButton(box, QStringLiteral("No"));
            else
                xp::testing::clickButton(box, QStringLiteral("Нет"));
        });
        // The refresh would load the same teacher again and lose the 12 just as surely, so it has
        // to ask as well.
        f->AdvGlowButton3->click();
        ASSERT_EQ(boxes.seen().size(), 1);
    }
    EXPECT_EQ(cell(fire, columnByTag(f->Grid5, 9401)).toInt(), 12);
}

TEST_F(SchedulingPages, ReadOnlyUsersEditNoPage)
{
    // Both objects are set to reading, since full rights on either would make the form editable.
    m_access.Levels.insert(QStringLiteral("Аудиторный фонд"), QStringLiteral("Чтение"));
    m_access.Levels.insert(QStringLiteral("Аудиторный фонд. Администратор"), QStringLiteral("Чтение"));
    auto *f = open();
    ASSERT_TRUE(f->ReadOnly);
    showPage(f->TabSheet3);
    ASSERT_GT(f->Grid3->GetRowsCount(), 0);
    TcxTreeListNode *first = f->Grid3->getItem(0);
    EXPECT_EQ(xp::testing::openCell(f->Grid3, column(f->Grid3, QStringLiteral("e9401")), first), nullptr);
    // Makes sure that the click did reach the cell: only then does the null editor above mean a
    // refusal.
    EXPECT_EQ(f->Grid3->GetFocusedNode(), first) << "the cell was clicked";
    EXPECT_FALSE(f->Ok3Button->isEnabled());
    showPage(f->TabSheet4);
    TcxTreeListNode *morozov = rowByKey(f->Grid4, 9201);
    TcxTreeListColumn *z2 = column(f->Grid4, QStringLiteral("z2z9601"));
    ASSERT_TRUE(xp::testing::clickCell(f->Grid4, z2, morozov));
    // A real double click instead of a call of the handler, so that the whole way from the mouse
    // to the cycling of the value is covered. The cell has to stay empty.
    QTest::mouseDClick(f->Grid4->viewport(), Qt::LeftButton, {}, f->Grid4->CellRect(z2->GridCol(), morozov->Row()).center());
    EXPECT_TRUE(cell(morozov, column(f->Grid4, QStringLiteral("z2z9601"))).toString().isEmpty());
    EXPECT_FALSE(f->Ok4Button->isEnabled());
    // Nothing to save: closing asks nothing.
    m_form->close();
    // No answer is queued, so the form must close without its question.
    EXPECT_FALSE(m_form->isVisible());
}

// The room pages with a discipline key beyond 16 bits and with no room.
TEST_F(SchedulingPages, RoomPagesKeepLargeKeysAndRefuseARoomThatIsNotStored)
{
    // The keys 40001 and 40002 lie above 32767, the largest signed 16-bit number. A key cut down
    // on its way through the grid would come back as another value and neither be found nor saved
    // properly.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO rooms (rid, name, short_name, status) VALUES (9901, 'Тир', '7', 1);"
                                            "INSERT INTO courses (cid, title) VALUES (40001, 'Стрельба'), (40002, 'Вождение');"
                                            "INSERT INTO rooms2course (rid, cid) VALUES (9901, 40002);"))
                    .isEmpty());
    auto *f = open(QStringLiteral("Courses"), 9901);
    using F = TxpSchedulingOptionsForm;
    int shooting = -1, driving = -1;
    // The rows are found by key because the disciplines of the fixture are listed too. The start
    // value -1 shows a key that did not turn up, and the assertions below stop on it.
    for (int i = 0; i < f->Grid2->GetRowsCount(); ++i) {
        const int cid = f->Grid2->getItem(i)->getValue(F::ccCid).toInt();
        if (cid == 40001)
            shooting = i;
        if (cid == 40002)
            driving = i;
    }
    ASSERT_GE(shooting, 0);
    ASSERT_GE(driving, 0);
    EXPECT_TRUE(f->Grid2->getItem(driving)->getValue(F::ccLinked).toBool());
    f->SetLinked(f->Grid2, shooting, true);
    f->SetLinked(f->Grid2, driving, false);
    f->SaveRoomCourses();
    // One save adds 40001 and removes 40002. The whole table is read, as the fixture itself stores
    // no room links, so a link under a wrong key would show here.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(rid || ':' || cid, ',') FROM rooms2course")), QStringLiteral("9901:40001"));
    discard();

    // Room 0 is not stored, so either mode must leave both lists empty and both save buttons
    // disabled, including those of the page that is not shown.
    for (const char *mode : {"Courses", "Teachers"}) {
        f = open(QString::fromLatin1(mode), 0);
        EXPECT_EQ(f->Grid2->GetRowsCount(), 0) << mode;
        EXPECT_EQ(f->Grid6->GetRowsCount(), 0) << mode;
        EXPECT_FALSE(f->Ok2Button->isEnabled());
        EXPECT_FALSE(f->Ok6Button->isEnabled());
        discard();
    }
}

// The form is made through the registry, by its class name as text, with no direct constructor
// call. It is not shown and loads nothing, so the room key need not exist in the fixture.
TEST_F(SchedulingPages, TheRoomFormOpensTheSettingsByName)
{
    xp::TModuleRegistry registry;
    registerTimetableEditorModule(registry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpSchedulingOptionsForm");
    request.ModeText = QStringLiteral("Teachers");
    // The key of the request becomes RoomId and ModeText becomes Mode; both must be on the form
    // when Create() returns, since showing it relies on them.
    request.KeyValue = 9901;
    const xp::TFormEntry *entry = registry.FindForm(request.Name);
    ASSERT_TRUE(entry);
    // The widget belongs to the test here, not to m_form, so TearDown() has nothing to close.
    std::unique_ptr<QWidget> w(entry->Create(request));
    auto *f = qobject_cast<TxpSchedulingOptionsForm *>(w.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Mode, QStringLiteral("Teachers"));
    EXPECT_EQ(f->RoomId, 9901);
}

} // namespace
