// The results of an event's participants group by group, the goals of a
// month and the event-type editor against the real data service.
#include "ModuleTest.h"

#include "EventsTestHelpers.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "NewsResultsFormUnit.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpEventGoalEditFormUnit.h"
#include "xpEventTypeEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QPointer>

// One data set is loaded for the whole suite, and each test then opens a form on it, drives the
// form through its own handlers and compares the screen, the recorded dialogs and the stored rows.
// The results form is built directly and followed by m_results, while the record editors come from
// the registry through openRecord. Tests that write results call resetComments first, because the
// rows are shared. SetUp must clear and refill the registry and set the access service before a
// form is made, and TearDown destroys the forms before it takes those services away.
void registerEventsModule(xp::TModuleRegistry &Registry);

namespace {

// Абрамов in ТС-31 throughout; Бирюков moved from ТС-31 to ТС-32 during the
// event; Васильев in ТС-31 takes no part; Громова is staff. Event 24801
// (5 to 15 March 2024) has the three participants, event 24802 staff only.
const char *const kResultsSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (24801, 'Абрамов', 'Илья', 'Петрович'), (24802, 'Бирюков', 'Олег', 'Ильич'),
  (24803, 'Васильев', 'Артём', 'Юрьевич'), (24804, 'Громова', 'Нина', 'Павловна');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (24801, '2023/2024', '2023-09-01', '2024-08-31'), (24802, '2024/2025', '2024-09-01', '2025-08-31');
INSERT INTO groupname (gid, cid, name, year, owner_gid, liter, yeargraduation) VALUES
  (24801, -1, 'ТС-21', 2, 0, '1', 24802), (24802, -1, 'ТС-22', 2, 0, '2', 24802);
INSERT INTO group_history (gid, school_year, name, year) VALUES (24801, 24801, 'ТС-31', 3), (24802, 24801, 'ТС-32', 3);
INSERT INTO groupuser (mid, gid, cid) VALUES (24801, 24801, -1), (24803, 24801, -1), (24802, 24802, -1);
INSERT INTO groupuser_transfer (mid, cid, xp_date, group_from, group_to) VALUES
  (24802, -1, '2023-09-01', 0, 24801), (24802, -1, '2024-03-07', 24801, 24802);
INSERT INTO news2 (nid, title, "date", dend) VALUES
  (24801, 'Смотр строя и песни', '2024-03-05 09:00', '2024-03-15 18:00'),
  (24802, 'Совещание преподавателей', '2024-03-06 15:00', '2024-03-06 17:00');
INSERT INTO newsmembers (nid, mid, IsPlan, IsFact, comment) VALUES
  (24801, 24801, 1, 1, 'Первое место'), (24801, 24802, 1, 0, NULL), (24801, 24804, 1, 1, 'Судья'),
  (24802, 24804, 1, 1, NULL);
INSERT INTO event_goal (id, year, month, goal_desc) VALUES (24801, 2024, 3, 'Подготовка к смотру');
SELECT setval('event_goal_id_seq', 24900);
)SQL";

} // namespace

class EventResults : public xp::testing::ModuleTest
{
protected:
    // Runs once for the suite, so the rows inserted here are common to its tests. errorOf gives an
    // empty text on success, and the assertion prints the database's message otherwise.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kResultsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Cleared before registering, so that the registry holds this module's editors and nothing
        // from before.
        EditFormRegistry().Clear();
        registerEventsModule(m_modules);
        SetAccessService(&m_access);
        m_driver = std::make_unique<xp::testing::ModalDriver>();
        m_driver->passBusyWindows();
    }
    void TearDown() override
    {
        // A form the test already deleted leaves the QPointer null, and deleting null does
        // nothing.
        delete m_results.data();
        for (TxpEditForm *f : m_open)
            if (f) {
                // Set before close(), so that a record with unsaved changes raises no question
                // during the clean-up.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // Objects given to deleteLater would otherwise wait for an event loop. Sending the events
        // here finishes them while the access service is still set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_driver->pending(), 0);
        m_driver.reset();
        // The service is a member of the fixture, so the global pointer is dropped before the
        // fixture is destroyed.
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The form has no parent and m_results does not own it: TearDown deletes whatever the pointer
    // holds last. A test that opens several forms must therefore delete each one before the next
    // call. The event is set before show(), and the callers read the groups and the grid right
    // after it.
    TNewsResultsForm *results(qint32 Event)
    {
        m_results = new TNewsResultsForm();
        m_results->NewsID = Event;
        m_results->show();
        return m_results;
    }
    // The grid as "№ name mark result" rows.
    static QStringList grid(TNewsResultsForm *f)
    {
        // Cells are read by each column's item index. An empty result leaves a trailing blank, as
        // in "2 Бирюков Олег Ильич - ".
        QStringList rows;
        for (int i = 0; i < f->NewResults->GetRowsCount(); ++i) {
            TcxTreeListNode *n = f->NewResults->getItem(i);
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(n->getValue(f->Number->GetItemIndex()).toInt())
                        .arg(n->getValue(f->MemberColumn->GetItemIndex()).toString())
                        .arg(n->getValue(f->MarkColumn->GetItemIndex()).toBool() ? QStringLiteral("+") : QStringLiteral("-"))
                        .arg(n->getValue(f->ActionColumn->GetItemIndex()).toString());
        }
        return rows;
    }
    // Each item as "key:text"; the entry for all groups has the key -1 and reads "-1:Все".
    static QStringList groups(TNewsResultsForm *f)
    {
        QStringList items;
        for (int i = 0; i < f->ClassesList->count(); ++i)
            items << QStringLiteral("%1:%2").arg(GetComboKeyAt(f->ClassesList, i, 0)).arg(f->ClassesList->itemText(i));
        return items;
    }
    // Writes a result as the cell editor does.
    static void write(TNewsResultsForm *f, int Row, const QString &Text)
    {
        f->NewResults->getItem(Row)->setValue(f->ActionColumn->GetItemIndex(), Text);
        // The handler is called by hand after the value is set; the test of the group change
        // relies on the edit counting as unsaved.
        f->NewResultsEdited();
    }
    QString comments()
    {
        // A NULL comment would make the whole concatenation NULL, and string_agg skips NULLs, so
        // the participant would vanish from the text. With coalesce he stays visible as
        // "24802=<null>".
        return scalar(QStringLiteral("select string_agg(mid || '=' || coalesce(comment, '<null>'), ';' order by mid) "
                                     "from newsmembers where nid = 24801"));
    }
    void resetComments()
    {
        // The case has no else branch, so 24802 goes back to NULL.
        const QString error = db().errorOf(QStringLiteral(
            "update newsmembers set comment = case mid when 24801 then 'Первое место' when 24804 then 'Судья' end where nid = 24801"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The reference goes to m_refs, which keeps the form alive, and m_open watches it for
    // TearDown. Both are filled before the form is shown, so it is cleaned up even if showing
    // fails. The check is an EXPECT with a return because ASSERT needs a void function.
    TxpEditForm *openRecord(const char *Table, const char *Key, qint32 Id)
    {
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(Table), QString::fromLatin1(Key), nullptr, QString(), Id);
        TxpEditForm *f = ref.get();
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    static void setField(TxpEditForm *f, const char *Name, const QString &Value)
    {
        // Only a browsing table is switched to editing, so a second call keeps the changes of the
        // first.
        if (f->Table->State() == dsBrowse)
            f->Table->Edit();
        f->Table->FieldByName(QString::fromLatin1(Name))->SetAsString(Value);
    }
    QStringList warnings() const
    {
        return events_testing::recordedWarnings(m_dialogs);
    }

    xp::TModuleRegistry m_modules;
    // Handed out by address in SetUp, so it has to outlive the forms.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<xp::testing::ModalDriver> m_driver;
    QPointer<TNewsResultsForm> m_results;
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(EventResults, TheGroupsOfTheLearnersAndTheirParticipantsGroupByGroup)
{
    TNewsResultsForm *f = results(24801);
    // The event starts on 5 March 2024, which lies in 2023/2024, from 1 September 2023 to 31
    // August 2024.
    EXPECT_EQ(f->SchoolYear, 24801);
    EXPECT_TRUE(f->SaveButton->isVisible());
    // This year's names, ordered by the graduation year, the course and the letter.
    EXPECT_EQ(groups(f), (QStringList{QStringLiteral("-1:Все"), QStringLiteral("24801:") + scalar(QStringLiteral("select xp_fget_group_fullname(24801, 24801)")),
                                      QStringLiteral("24802:") + scalar(QStringLiteral("select xp_fget_group_fullname(24802, 24801)"))}));
    // Both sides above come from the same database function, so this pins the name itself: the
    // group is ТС-21 in its own row and ТС-31 in that year's history.
    EXPECT_TRUE(f->ClassesList->itemText(1).contains(QStringLiteral("ТС-31")));
    struct Case
    {
        int index;
        QStringList rows;
    };
    // Бирюков belonged to both groups during the event: under each of them,
    // once under "Все"; staff and learners taking no part are never listed.
    const Case cases[] = {
        {0, {QStringLiteral("1 Абрамов Илья Петрович + Первое место"), QStringLiteral("2 Бирюков Олег Ильич - ")}},
        {1, {QStringLiteral("1 Абрамов Илья Петрович + Первое место"), QStringLiteral("2 Бирюков Олег Ильич - ")}},
        {2, {QStringLiteral("1 Бирюков Олег Ильич - ")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        f->ClassesList->setCurrentIndex(c.index);
        EXPECT_EQ(grid(f), c.rows);
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(EventResults, ResultsAreStoredAsTypedOneRowEach)
{
    resetComments();
    TNewsResultsForm *f = results(24801);
    // Double quotes, an apostrophe and backslashes, one of them at the very end, have to reach the
    // column unchanged.
    const QString typed = QStringLiteral("Приз \"за волю к победе\", 2-е место \\ O'Brien\\");
    write(f, 1, typed);
    f->SaveButtonClick();
    EXPECT_FALSE(f->isVisible());
    // Only the edited participant differs; the other learner and the staff member keep their
    // comments.
    EXPECT_EQ(comments(), QStringLiteral("24801=Первое место;24802=%1;24804=Судья").arg(typed));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(EventResults, ChangingTheGroupAfterAnEditAsksToSaveFirst)
{
    struct Case
    {
        bool yes;
        const char *stored;
    };
    const Case cases[] = {{false, "24801=Первое место;24802=<null>;24804=Судья"},
                          {true, "24801=Первое место;24802=Грамота;24804=Судья"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.yes);
        resetComments();
        // The recorded calls add up over both rounds, so each round counts from here.
        const qsizetype before = m_dialogs.calls().size();
        TNewsResultsForm *f = results(24801);
        write(f, 1, QStringLiteral("Грамота"));
        // The answer is queued first, because the question comes up inside setCurrentIndex.
        m_dialogs.addAnswer(c.yes);
        f->ClassesList->setCurrentIndex(2);
        ASSERT_EQ(m_dialogs.calls().size(), before + 1);
        EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ConfirmYesNo"));
        EXPECT_EQ(m_dialogs.calls().last().texts.value(0), QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        EXPECT_EQ(comments(), QString::fromUtf8(c.stored));
        // The grid shows the stored results and nothing is pending.
        EXPECT_EQ(grid(f), QStringList{QStringLiteral("1 Бирюков Олег Ильич - ") + (c.yes ? QStringLiteral("Грамота") : QString())});
        EXPECT_FALSE(f->Modified);
        f->CloseButtonClick();
        // Modified is already false, so closing asks no second question.
        EXPECT_EQ(m_dialogs.calls().size(), before + 1);
        // Deleted here because the next round's results() overwrites m_results.
        delete m_results.data();
    }
}

TEST_F(EventResults, AStaffEventShowsNoGroupsAndAnEmptyGrid)
{
    TNewsResultsForm *f = results(24802);
    // The only member, Громова, belongs to no group, so just the entry for all remains.
    EXPECT_EQ(groups(f), QStringList{QStringLiteral("-1:Все")});
    EXPECT_EQ(f->NewResults->GetRowsCount(), 0);
}

TEST_F(EventResults, ReadOnlyRightsHideSave)
{
    xp::testing::FakeAccess reader{QStringLiteral("Чтение")};
    SetAccessService(&reader);
    TNewsResultsForm *f = results(24801);
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_FALSE(f->SaveButton->isVisible());
    // Closing a read-only form asks nothing, even after an edit.
    write(f, 0, QStringLiteral("Изменено"));
    f->CloseButtonClick();
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    // reader is destroyed when the test body ends, before TearDown deletes the form, so the global
    // pointer must leave it now.
    SetAccessService(&m_access);
}

TEST_F(EventResults, TheGoalsOfAMonthAreOneRow)
{
    auto *f = qobject_cast<TxpEventGoalEditForm *>(openRecord("event_goal", "id", 24801));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Цели"));
    EXPECT_EQ(f->edtGoals->toPlainText(), QStringLiteral("Подготовка к смотру"));
    // Empty texts are valid.
    setField(f, "goal_desc", QString());
    setField(f, "goal_desc2", QStringLiteral("Провести смотр 15 марта"));
    f->SaveButtonClick();
    EXPECT_TRUE(warnings().isEmpty());
    // concat_ws skips NULLs together with their separator. The coalesce keeps the place of an
    // empty first text, hence the two bars after the month.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', year, month, coalesce(goal_desc, ''), goal_desc2) from event_goal where id = 24801")),
              QStringLiteral("2024|3||Провести смотр 15 марта"));
    // A second row for the same month is refused by the database.
    EXPECT_FALSE(db().errorOf(QStringLiteral("insert into event_goal(year, month) values (2024, 3)")).isEmpty());
    // April goes in with the same columns, so March was refused for its month and not for a
    // missing value.
    EXPECT_TRUE(db().errorOf(QStringLiteral("insert into event_goal(year, month) values (2024, 4)")).isEmpty());
}

TEST_F(EventResults, TheTypeEditorWantsAName)
{
    // The id 0 opens a new record.
    auto *f = qobject_cast<TxpEventTypeEditForm *>(openRecord("xp_evenntypes", "ev_type_id", 0));
    ASSERT_TRUE(f);
    for (const char *blank : {"", "   "}) {
        SCOPED_TRACE(blank);
        f->edtType->setText(QString::fromUtf8(blank));
        f->SaveButtonClick();
        EXPECT_EQ(warnings().last(), QStringLiteral("Заполните поле \"Тип\"."));
        EXPECT_EQ(f->focusWidget(), f->edtType);
    }
    // One warning for each blank text, so neither attempt warned twice.
    EXPECT_EQ(warnings().size(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_evenntypes where coalesce(trim(ev_type), '') = ''")), QStringLiteral("0"));
    setField(f, "ev_type", QStringLiteral("Собрание"));
    f->edtType->setText(QStringLiteral("Собрание"));
    f->SaveButtonClick();
    // Still the two earlier warnings: the named type was saved without a further one.
    EXPECT_EQ(warnings().size(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_evenntypes where ev_type = 'Собрание'")), QStringLiteral("1"));
}
