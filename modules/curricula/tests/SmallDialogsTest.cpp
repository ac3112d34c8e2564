// The book form of a lesson's literature, the change-proposal dialog and the
// discipline picker, against the real data service.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TypeText.h"
#include "QStringPrintTo.h"
#include "SelectMetaCourseToCourseFormUnit.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpBookPPZEditFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLimitedMemo.h"
#include "xpRecChangesShowFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "Clock.h"
#include "thematic_planning/ThematicPlanOpeners.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

// Declared by hand; SetUp calls it to fill the fixture's own registry, from which Picker later
// creates its form by name.
void registerCurriculaModule(xp::TModuleRegistry &Registry);

namespace {

// The rows carry the edge cases. Person 4901 is on no cathedra's staff, 4999 is on the staff of
// 4913 but has no row in people, and 4902 is inserted before 4903 although Андреев sorts before
// Петров. Course 4933, the sole one under 4922, has status 1, while 4932 has NULL. Cathedra 4912
// has no short name, and 4931 lists it ahead of its main cathedra 4911. Changing a row here shifts
// expectations in several tests below.
const char *const kSmallDialogsSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (4901, 'Иванов', 'Иван', 'Иванович'),
  (4902, 'Петров', 'Пётр', 'Петрович'), (4903, 'Андреев', 'Андрей', 'Андреевич');
INSERT INTO cathedras (idcathedra, cathedra, "ShortName") VALUES (4911, 'Кафедра тактики', 'КТ'), (4912, 'Кафедра связи', NULL),
  (4913, 'Кафедра без штата', NULL);
INSERT INTO cathedra_personnel (cid, mid) VALUES (4911, 4902), (4911, 4903), (4913, 4999);
INSERT INTO meta_course (id, name, code) VALUES (4921, 'Тактика', 'ТК-01'), (4922, 'Архивная', 'АР'), (4923, 'Связь', 'СВ');
INSERT INTO courses (cid, title, course_index, meta_course, status) VALUES
  (4931, 'ТАКТИКА общая', 'Б1.01', 4921, 0), (4932, 'Тактика специальная', 'Б1.02', 4921, NULL),
  (4933, 'Старый курс', 'Б9.01', 4922, 1), (4934, 'Радиосвязь', 'Б1.05', 4923, 0), (4935, 'Проводная связь', 'Б1.06', 4923, 0);
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (4931, 4912, 0), (4931, 4911, 1);
INSERT INTO ppz_literature (id, title, note) VALUES (4941, 'Боевой устав', 'Глава 2');
)SQL";

TMetaCourseNodeData *mRec(PVirtualNode node)
{
    return TVirtualStringTree::GetNodeData<TMetaCourseNodeData>(node);
}

// Shared fixture: the rows are inserted once per suite, while the module registry, the access
// service and the current user are set up anew for each test.
class SmallDialogs : public xp::testing::ModuleTest
{
protected:
    // googletest calls this for SmallDialogs and again for Picker, which inherits it, so the same
    // fixed ids are inserted for both suites. The base call comes first because db() is used right
    // after it.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kSmallDialogsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The edit form registry outlives the fixture, so it is emptied before the module
        // registers and again in TearDown; forms of one test are then not left for the next.
        EditFormRegistry().Clear();
        registerCurriculaModule(m_modules);
        SetAccessService(&m_access);
        ASSERT_NE(xpApp().GetUserInfo(), nullptr);
        // The user info belongs to the application, not to the fixture, so the old Mid is kept
        // here and put back in TearDown. The tests run as person 4901.
        m_oldMid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 4901;
    }
    void TearDown() override
    {
        xpApp().GetUserInfo()->Mid = m_oldMid;
        // Objects released with deleteLater wait for an event loop, and none runs between tests.
        // They are deleted here, while the access service is still installed; a null receiver
        // means the events of all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The service is a member of this fixture, so the global pointer has to be dropped before
        // the fixture is destroyed.
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    QStringList items(QComboBox *c) const
    {
        QStringList list;
        for (int i = 0; i < c->count(); ++i)
            list << c->itemText(i);
        return list;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    qint32 m_oldMid = 0;
};

// The first pass changes the note and the second opens the same row and saves it untouched.
// Comparing the note alone could not tell a skipped save from a repeated one, so a trigger counts
// the writes. PostgreSQL fires a row trigger on an UPDATE even when the new values equal the old
// ones. The trigger is created after the fixture's rows, so their insertion is not counted.
TEST_F(SmallDialogs, TheBookFormSavesTheCommentAndSavesEvenWithoutAChange)
{
    // Every write of the row leaves a mark.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "CREATE TABLE test_ppz_writes (id integer);"
                    "CREATE FUNCTION test_ppz_write() RETURNS trigger LANGUAGE plpgsql AS "
                    "$$ BEGIN INSERT INTO test_ppz_writes VALUES (NEW.id); RETURN NEW; END $$;"
                    "CREATE TRIGGER test_ppz_write AFTER INSERT OR UPDATE ON ppz_literature FOR EACH ROW "
                    "EXECUTE FUNCTION test_ppz_write()"))
                    .isEmpty());
    const auto writes = [this] { return scalar(QStringLiteral("SELECT count(*) FROM test_ppz_writes WHERE id = 4941")).toInt(); };
    for (const bool change : {true, false}) {
        const int before = writes();
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("ppz_literature"), QStringLiteral("id"), nullptr, QString(), 4941);
        // The ref owns the form and f only borrows it, so f must not be used after the end of this
        // pass.
        auto *f = qobject_cast<TxpBookPPZEditForm *>(ref.get());
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->ShowIfUnlocked());
        EXPECT_EQ(f->cxTextEdit1->text(), QStringLiteral("Боевой устав"));
        EXPECT_TRUE(f->cxTextEdit1->ReadOnly());
        if (change)
            f->cxTextEdit2->setText(QStringLiteral("Глава 3, статьи 10–12"));
        f->SaveButton->click();
        EXPECT_TRUE(f->LastSaveOK) << change;
        EXPECT_TRUE(f->Accepted);
        // One expectation serves both passes: the first writes this note, the second must leave it
        // as it was.
        EXPECT_EQ(scalar(QStringLiteral("SELECT note FROM ppz_literature WHERE id = 4941")),
                  QStringLiteral("Глава 3, статьи 10–12"));
        EXPECT_EQ(writes(), before + 1) << "the row was written, changed: " << change;
        // No ModalDriver is armed in this test, so a question asked on closing would have nobody
        // to answer it.
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

// Types Text into Widget key by key, Cyrillic letters too.
void typeProposalText(QWidget *Widget, const QString &Text)
{
    // The key code is the upper-case letter and the text is the letter as given: 'ж' (U+0436) is
    // sent with key 0x0416 and text "ж". The memo inserts the text, so the explicit string is what
    // makes Cyrillic work.
    for (const QChar c : Text)
        QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// What the proposal dialog showed when the plans' opener ran it, and what
// the opener got back.
struct TProposalRun
{
    // The fields from Caption to SaveShown are read while the dialog is open, because its widgets
    // cannot be relied on afterwards.
    bool Confirmed = false;
    QString Caption, Authors, Hint, Memo;
    qint64 Selected = 0;
    QDate Day;
    QStringList Boxes;
    bool SaveShown = false;
    // Begins as a copy of the proposal passed in; the opener then works on its fields by
    // reference, so after a cancel it shows whether they were left alone.
    TProposalData Result;
};

// Runs the dialog the module installed, as the plans' editors do; Boxes
// message boxes before it are answered "Ок", then Act runs on the dialog
// and "Подтвердить" is pressed when it is shown, else "Отменить".
TProposalRun runProposal(const QString &Caption, qint32 Cathedra, TProposalData Proposal, int Boxes = 0,
                         const std::function<void(TxpRecChangesShowFm *)> &Act = {})
{
    TProposalRun run;
    // Steps have to be queued before the dialog is run, since RunProposalDialog does not return
    // until the dialog is closed. They hold run by reference, and both locals live until that call
    // is over.
    xp::testing::ModalDriver driver;
    for (int i = 0; i < Boxes; ++i)
        driver.then([&](QWidget *w) {
            // A window of another kind is not recorded, so a wrong one shows up as a missing text
            // in Boxes.
            if (auto *box = qobject_cast<QMessageBox *>(w))
                run.Boxes << box->text();
            xp::testing::clickButton(w, QStringLiteral("Ок"));
        });
    driver.then([&](QWidget *w) {
        auto *d = qobject_cast<TxpRecChangesShowFm *>(w);
        if (!d) {
            // ADD_FAILURE does not leave the function, which lets the window be closed; left open,
            // it would keep the modal call from returning.
            ADD_FAILURE() << "not the proposal dialog: " << w->metaObject()->className();
            w->close();
            return;
        }
        run.Caption = d->windowTitle();
        QStringList names;
        for (int i = 0; i < d->cbTeacherFIO->count(); ++i)
            names << d->cbTeacherFIO->itemText(i);
        run.Authors = names.join(u'|');
        run.Selected = GetSelectedKey(d->cbTeacherFIO, 0);
        // The tooltip counts only while hints are switched on; otherwise Hint stays empty,
        // whatever the tooltip holds.
        run.Hint = d->cbTeacherFIO->ShowHint() ? d->cbTeacherFIO->toolTip() : QString();
        run.Day = d->edRecDate->Date();
        // Visibility has to be read while the dialog is on screen, and it decides below which
        // button ends the run.
        run.SaveShown = d->SaveButton->isVisible();
        // Calling an empty std::function throws, and most callers pass no Act.
        if (Act)
            Act(d);
        // Read after Act, unlike the fields above, so it includes what Act typed.
        run.Memo = d->cxRecChangesMemo->toPlainText();
        xp::testing::clickButton(w, run.SaveShown ? QStringLiteral("Подтвердить") : QStringLiteral("Отменить"));
    });
    // The opener gets the copy's fields, so Proposal stays as the caller built it. ReadOnly is
    // only an input and is taken from Proposal.
    run.Result = Proposal;
    run.Confirmed = RunProposalDialog(Caption, Cathedra, run.Result.Text, run.Result.Author, run.Result.AuthorName, run.Result.Date,
                                      Proposal.ReadOnly);
    return run;
}

// User 4901 is not on the staff of 4911 yet heads the list; the staff follow by surname, Андреев
// before Петров. The 9:15 is there because the date box gives only a day, so a result rebuilt from
// the box alone would lose the time.
TEST_F(SmallDialogs, TheProposalListsTheCurrentUserFirstAndDatesANewOneToday)
{
    TProposalData fresh;
    fresh.Date = QDateTime(xp::today(), QTime(9, 15));
    TProposalRun run = runProposal(QStringLiteral("Предложение"), 4911, fresh);
    EXPECT_EQ(run.Caption, QStringLiteral("Предложение"));
    EXPECT_EQ(run.Authors, QStringLiteral("Иванов Иван Иванович|Андреев Андрей Андреевич|Петров Пётр Петрович"));
    EXPECT_EQ(run.Selected, 4901);
    EXPECT_EQ(run.Day, xp::today());
    EXPECT_TRUE(run.Hint.isEmpty());
    EXPECT_TRUE(run.SaveShown);
    EXPECT_TRUE(run.Boxes.isEmpty());
    ASSERT_TRUE(run.Confirmed);
    EXPECT_EQ(run.Result.Author, 4901);
    EXPECT_EQ(run.Result.AuthorName, QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(run.Result.Date, QDateTime(xp::today(), QTime(9, 15))) << "the day stays, and so does the time";

    // An existing proposal keeps its date and its author; the text typed on
    // stops at the 250 characters the note holds.
    const TProposalData stored{QStringLiteral("Перенести занятие"), 4902, QStringLiteral("Петров П.П."),
                               QDateTime(QDate(2026, 3, 2), QTime(14, 0))};
    run = runProposal(QStringLiteral("Предложения по составлению расписания дисциплины Тактика"), 4911, stored, 0,
                      [](TxpRecChangesShowFm *d) {
                          d->cxRecChangesMemo->setFocus();
                          // The cursor goes to the end so that typing appends, which is what the
                          // joined string expected below assumes.
                          d->cxRecChangesMemo->moveCursor(QTextCursor::End);
                          typeProposalText(d->cxRecChangesMemo, QStringLiteral(" на среду") + QString(240, QChar(u'ж')));
                      });
    EXPECT_EQ(run.Day, QDate(2026, 3, 2));
    EXPECT_EQ(run.Selected, 4902);
    ASSERT_TRUE(run.Confirmed);
    const QString typed = QStringLiteral("Перенести занятие на среду") + QString(240, QChar(u'ж'));
    // The stored text has 17 characters, " на среду" adds 9 and the run of ж 240, which makes 266.
    // The memo takes the first 224 ж and refuses the last 16.
    EXPECT_EQ(run.Result.Text, typed.left(250));
    EXPECT_EQ(run.Result.Date, QDateTime(QDate(2026, 3, 2), QTime(14, 0)));
    EXPECT_EQ(run.Result.Author, 4902);
}

// Typing or pasting into the middle of a text near the limit: what would
// pass 250 characters is refused where the user puts it; the text, the
// cursor and the undo steps stay. What fits goes in.
TEST_F(SmallDialogs, TheProposalRefusesInputPastItsLimitWhereItIsTyped)
{
    // 248 characters leave room for exactly two more. The halves use different letters, so a text
    // cut at its end to make room would not pass for the original.
    const QString stored = QString(120, QChar(u'а')) + QString(128, QChar(u'б'));
    ASSERT_EQ(stored.size(), 248);
    // At the moment of input the text has 250 characters. One typed letter would make 251 and two
    // pasted ones 252, so both are refused; with one or two characters selected, the input
    // replaces as many as it adds and the length stays 250.
    const struct
    {
        const char *what;
        int selected;    // characters selected after the cursor before the input
        QString pasted;  // empty: the key "в" is typed
        bool taken;
    } cases[] = {
        {"a key on a full text", 0, QString(), false},
        {"a key in place of a selection", 1, QString(), true},
        {"a paste past the limit", 0, QStringLiteral("гг"), false},
        {"a paste in place of a selection", 2, QStringLiteral("гг"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, so a paste cannot pick up the text of the case before.
        QGuiApplication::clipboard()->setText(c.pasted);
        QString before, after, undone;
        int cursorBefore = -1, cursorAfter = -1;
        const TProposalData proposal{stored, 4902, QStringLiteral("Петров П.П."), QDateTime(QDate(2026, 3, 2), QTime(0, 0))};
        // The lambda only records; the checks come after the dialog has closed, because a failed
        // ASSERT inside it would leave the lambda and not the test.
        runProposal(QStringLiteral("Предложение"), 4911, proposal, 0, [&](TxpRecChangesShowFm *d) {
            xp::LimitedMemo *memo = d->cxRecChangesMemo;
            memo->setFocus();
            QTextCursor cursor = memo->textCursor();
            cursor.setPosition(100);
            // textCursor() returns a copy, so moving it has no effect on the memo until it is set
            // back.
            memo->setTextCursor(cursor);
            // Two letters typed in the middle fill the text to 250.
            typeProposalText(memo, QStringLiteral("жж"));
            // The selection starts at 102, after the two typed letters, and runs to 102 +
            // selected.
            for (int i = 0; i < c.selected; ++i)
                QTest::keyClick(memo, Qt::Key_Right, Qt::ShiftModifier);
            before = memo->toPlainText();
            cursorBefore = memo->textCursor().position();
            if (c.pasted.isEmpty())
                typeProposalText(memo, QStringLiteral("в"));
            else
                QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
            after = memo->toPlainText();
            cursorAfter = memo->textCursor().position();
            // The bound ends the loop even if undo stays available without getting anywhere.
            for (int i = 0; i < 10 && memo->document()->isUndoAvailable(); ++i)
                QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
            undone = memo->toPlainText();
        });
        ASSERT_EQ(before, stored.left(100) + QStringLiteral("жж") + stored.mid(100));
        const QString input = c.pasted.isEmpty() ? QStringLiteral("в") : c.pasted;
        if (c.taken) {
            // With one character selected this is 102 + 1 + 147 = 250: the letter at index 102
            // gives way to "в" and the rest keeps its place.
            EXPECT_EQ(after, before.left(102) + input + before.mid(102 + c.selected));
            EXPECT_EQ(cursorAfter, 102 + int(input.size()));
        } else {
            EXPECT_EQ(after, before);
            EXPECT_EQ(cursorAfter, cursorBefore);
        }
        // The undo steps are the user's: back to the stored text.
        EXPECT_EQ(undone, stored);
    }
    QGuiApplication::clipboard()->clear();
}

// Author 4999 is on the staff of 4913, not of 4911, so for 4911 he counts as gone and the current
// user takes his place.
TEST_F(SmallDialogs, AnAuthorWhoLeftIsReplacedAndACathedraWithoutStaffGetsTheHint)
{
    const TProposalData left{QStringLiteral("Перенести занятие"), 4999, QStringLiteral("Кузнецов К.К."),
                             QDateTime(QDate(2026, 3, 2), QTime(0, 0))};
    // The final 1 queues a step for the message box that comes before the dialog. Without it the
    // dialog's step would receive the box and report a failure.
    TProposalRun run = runProposal(QStringLiteral("Предложение"), 4911, left, 1);
    // The opener names the cathedra itself.
    EXPECT_EQ(run.Boxes, QStringList{QStringLiteral("Ранее автором предложения был указанКузнецов К.К., не работающий на "
                                                    "кафедре «Кафедра тактики».\r\nЗаменён текущим пользователем.")});
    EXPECT_EQ(run.Selected, 4901);
    EXPECT_EQ(run.Result.Author, 4901);

    // Two ways to have nobody to choose from: no cathedra has id 0, and the one staff entry of
    // 4913 points to a person who is not in people. In both the list holds just the current user,
    // and the hint appears that the first proposal test finds absent.
    const struct
    {
        qint32 Cathedra;
        const char *Name;
    } cases[] = {{0, ""}, {4913, "Кафедра без штата"}};
    for (const auto &c : cases) {
        run = runProposal(QStringLiteral("Предложение"), c.Cathedra, TProposalData{});
        EXPECT_EQ(run.Authors, QStringLiteral("Иванов Иван Иванович")) << c.Cathedra;
        EXPECT_EQ(run.Hint, QStringLiteral("Для выбора преподавателя его необходимо внести в Штат кафедры «") + QString::fromUtf8(c.Name)
                                + QStringLiteral("»"))
            << c.Cathedra;
    }
}

// With ReadOnly set the save button is hidden, so runProposal ends the dialog with "Отменить" and
// the opener must report no confirmation.
TEST_F(SmallDialogs, AReadOnlyPlansProposalIsOnlyShown)
{
    TProposalData shown{QStringLiteral("Перенести занятие"), 4902, QStringLiteral("Петров П.П."), QDateTime(QDate(2026, 3, 2), QTime(0, 0))};
    shown.ReadOnly = true;
    const TProposalRun run = runProposal(QStringLiteral("Предложение"), 4911, shown);
    EXPECT_FALSE(run.SaveShown);
    EXPECT_FALSE(run.Confirmed);
    EXPECT_EQ(run.Result.Text, QStringLiteral("Перенести занятие"));
}

// Adds the discipline picker to the same data and services. The fixture owns the form, while grid
// points into it and is valid only until the next create().
class Picker : public SmallDialogs
{
protected:
    // The picker as the staff file asks the module for it: by its name, with
    // the keys to leave out.
    void create(const QString &ids)
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TSelectMetaCourseToCourseForm");
        request.Ids = ids;
        // The new form is built before reset deletes the old one. Nodes taken from the earlier
        // grid must not be used after this.
        form.reset(qobject_cast<TSelectMetaCourseToCourseForm *>(m_modules.CreateForm(request)));
        ASSERT_TRUE(form);
        grid = form->Grid;
    }
    void show(const QString &ids)
    {
        create(ids);
        form->show();
    }
    // The search text typed over the box's content.
    void typeFind(const QString &Text)
    {
        form->eFind->setFocus();
        // Select all first, so the typed text replaces the previous search instead of extending
        // it.
        QTest::keyClick(form->eFind, Qt::Key_A, Qt::ControlModifier);
        xp::testing::typeText(form->eFind, Text);
    }
    // The row's box ticked or cleared as the user does: a click on the row's
    // first cell, then Space.
    bool tick(PVirtualNode N)
    {
        // The click goes to viewport coordinates, so the row has to be scrolled into view before
        // its rectangle is taken.
        grid->scrollToItem(N);
        const QRect row = grid->visualItemRect(N);
        if (!row.isValid())
            return false;
        // The row gives only the height to click at; the middle of column 0 comes from the header,
        // which knows the current widths and scroll position.
        const int x = grid->header()->sectionViewportPosition(0) + grid->header()->sectionSize(0) / 2;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(x, row.center().y()));
        // Read between the click and the key, so the result tells whether Space itself changed the
        // box.
        const bool before = grid->Checked(N);
        QTest::keyClick(grid, Qt::Key_Space);
        return grid->Checked(N) != before;
    }
    // Looks through the top level only and compares the exact name; nullptr means there is no such
    // head, which a test below relies on.
    PVirtualNode head(const char *name) const
    {
        for (PVirtualNode n : grid->Children(nullptr))
            if (mRec(n)->Name == QString::fromUtf8(name))
                return n;
        return nullptr;
    }
    std::unique_ptr<TSelectMetaCourseToCourseForm> form;
    TVirtualStringTree *grid = nullptr;
};

TEST_F(Picker, EveryHeadAndActiveDisciplineAndTheTicksOfDirectChildren)
{
    // Created but not shown, because ShowModal shows it.
    create(QString());
    // Opened modally as its opener opens it; the user works it meanwhile.
    xp::testing::ModalDriver driver;
    driver.then([&](QWidget *w) {
        ASSERT_EQ(w, form.get());
        QStringList heads;
        for (PVirtualNode n : grid->Children(nullptr))
            heads << grid->Text(n, 1) + u'/' + QString::number(grid->ChildCount(n));
        // Heads come by name, not by id. Архивная stays with 0 children since its one course has
        // status 1, while Тактика has 2 because a NULL status counts as active.
        EXPECT_EQ(heads.join(u' '), QStringLiteral("Архивная/0 Связь/2 Тактика/2"));
        PVirtualNode tactics = head("Тактика");
        ASSERT_TRUE(tactics);
        EXPECT_EQ(grid->Text(tactics, 0), QStringLiteral("ТК-01"));
        EXPECT_EQ(grid->Text(tactics->child(0), 1), QStringLiteral("ТАКТИКА общая"));
        // The main cathedra comes first although its link was inserted second, by its short name
        // КТ; Кафедра связи has no short name, so its full one is used.
        EXPECT_EQ(grid->Text(tactics->child(0), 2), QStringLiteral("КТ, Кафедра связи"));
        // A head carries -1 where a discipline carries its course key, which is how the search
        // test tells them apart.
        EXPECT_EQ(mRec(tactics)->Cid, -1);
        EXPECT_EQ(grid->CheckType(tactics), TCheckType::ctCheckBox);
        EXPECT_GE(grid->NodeHeight(tactics), grid->DefaultNodeHeight);
        EXPECT_EQ(grid->NodeHeight(tactics->child(0)),
                  qMax(grid->DefaultNodeHeight, grid->ComputeCellTextHeight(tactics->child(0), 2) + 4));
        // Nothing ticked: the box, answered by the driver's next step.
        QTest::mouseClick(form->SelectButton, Qt::LeftButton);
        ASSERT_EQ(driver.seen().size(), 2);
        EXPECT_EQ(driver.seen()[1].text, QStringLiteral("Ничего не выбрано"));
        EXPECT_FALSE(form->property("Selected").toBool());
        EXPECT_TRUE(form->isVisible());
        // A head without children adds nothing.
        EXPECT_TRUE(tick(head("Архивная")));
        EXPECT_EQ(form->CollectChoice(), QString());
        // Ticking the head ticks both of its children. Clearing the first one leaves the head
        // ticked, so the choice must come from the children: only 4932 remains, and that is the
        // value expected in CourseIds.
        EXPECT_TRUE(tick(tactics));
        EXPECT_TRUE(grid->Checked(tactics->child(1)));
        EXPECT_TRUE(tick(tactics->child(0)));
        EXPECT_TRUE(grid->Checked(tactics)) << "a child never changes its head";
        QTest::mouseClick(form->SelectButton, Qt::LeftButton);
    });
    driver.press(QStringLiteral("Ок"));
    EXPECT_EQ(form->ShowModal(), mrOk);
    // A step still pending would mean that the empty-choice box never appeared.
    EXPECT_EQ(driver.pending(), 0);
    // What the opener reads.
    EXPECT_TRUE(form->property("Selected").toBool());
    // Both values are read as Qt properties by name, so renaming either one breaks the reader
    // without a compile error.
    EXPECT_EQ(form->property("CourseIds").toString(), QStringLiteral("4932"));
}

// Split at the commas, the list gives 4934, "x;1", 4935 and an empty end. The two integers count
// despite the spaces, and the other pieces are ignored.
TEST_F(Picker, TheCallersKeysAreLeftOutAsIntegers)
{
    show(QStringLiteral("4934, x;1, 4935,"));
    // With both of its courses left out, the head goes too.
    EXPECT_EQ(head("Связь"), nullptr);
    ASSERT_NE(head("Тактика"), nullptr);
    show(QStringLiteral("4931"));
    EXPECT_EQ(grid->ChildCount(head("Тактика")), 1);
}

// The search ignores case and begins after the focused node. "тк" occurs only in the code ТК-01;
// "такт" then passes over the focused head, although its name matches, and stops at 4931 and next
// at 4932.
TEST_F(Picker, TheSearchGoesOnFromTheFocusedNodeAndOffersToStartAgain)
{
    show(QString());
    typeFind(QStringLiteral("тк"));
    QTest::mouseClick(form->SelectButton1, Qt::LeftButton);
    ASSERT_NE(grid->FocusedNode(), nullptr);
    EXPECT_EQ(mRec(grid->FocusedNode())->Name, QStringLiteral("Тактика")) << "the head's code";
    typeFind(QStringLiteral("такт"));
    QTest::mouseClick(form->SelectButton1, Qt::LeftButton);
    EXPECT_EQ(mRec(grid->FocusedNode())->Cid, 4931);
    EXPECT_TRUE(grid->Selected(grid->FocusedNode()));
    QTest::mouseClick(form->SelectButton1, Qt::LeftButton);
    EXPECT_EQ(mRec(grid->FocusedNode())->Cid, 4932);
    {
        // The driver must exist before the click, which blocks while the box is open. A new one
        // per block also starts seen() from zero.
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        QTest::mouseClick(form->SelectButton1, Qt::LeftButton);
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Ничего не найдено. Начать сначала?"));
        // Starting again from the top, the first match is the head itself, since neither Архивная
        // nor Связь contains "такт".
        EXPECT_EQ(mRec(grid->FocusedNode())->Name, QStringLiteral("Тактика"));
    }
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        // Two boxes this time: the offer to start again, then the plain notice once the second
        // pass finds nothing either. The focus stays on the node it had before the search.
        driver.press(QStringLiteral("Ок"));
        typeFind(QStringLiteral("яяя"));
        QTest::mouseClick(form->SelectButton1, Qt::LeftButton);
        ASSERT_EQ(driver.seen().size(), 2);
        EXPECT_EQ(driver.seen()[1].text, QStringLiteral("Ничего не найдено"));
        EXPECT_EQ(mRec(grid->FocusedNode())->Name, QStringLiteral("Тактика"));
    }
}

} // namespace
