// The lesson-control journal: its two modes, the filters it starts with,
// the list's query, the edit inside one transaction, delete and the jump
// into the class journal; its control list and batch of evaluation sheets.
#include "MonitoringFixture.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "DateFormat.h"
#include "ModalDriver.h"
#include "ModuleSql.h"
#include "ModuleContract.h"
#include "TableEventsCatalogue.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpEditFormUnit.h"
#include "xpEvaluationSheetFrameUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "MemTable.h"
#include "xpMonitoringEditFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMonitoringLookFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "Field.h"
#include "qdm_data_components.h"
#include "qdmDBClient.h"
#include "TypeText.h"
#include "Exception.h"

#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

using xp::testing::ModalDriver;

// Opens the journal form the way the program's shell would and reads its list back for the tests
// below. A test works on one form at a time, held in m_form.
class MonitoringJournal : public lesson_monitoring_tests::MonitoringFormTest<TxpMonitoringLookForm>
{
protected:
    // Builds the form from a request, so the module's registration is tested along with the form
    // itself. m_form owns the result; the returned reference is good until the next reset. A test
    // that opens the other mode resets m_form first, so that two journals never stand side by
    // side.
    TxpMonitoringLookForm &open(bool Management)
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpMonitoringLookForm");
        request.Caption = Management ? QStringLiteral("Журнал контроля учебных занятий руководящим составом")
                                     : QStringLiteral("Журнал контроля занятий кафедр, факультетов");
        request.ManagementMode = Management;
        QWidget *w = m_shell.CreateForm(request);
        auto *f = qobject_cast<TxpMonitoringLookForm *>(w);
        EXPECT_NE(f, nullptr);
        m_form.reset(f);
        f->show();
        // The refresh goes through the registry's entry for the form, after show(), so the list
        // holds its rows when open() returns.
        m_registry.FindForm(request.Name)->Refresh(f);
        return *f;
    }
    // The keys come from column 0 as text and are sorted as text, so the result does not depend on
    // the list's order. Duplicates stay: a journal row shown on two lines gives its key twice,
    // which the mode test relies on.
    QStringList keys(TxpMonitoringLookForm &F)
    {
        QStringList k;
        for (int i = 0; i < F.DataSource()->MemTable()->recordCount(); ++i)
            k << F.DataSource()->MemTable()->text(i, 0);
        k.sort();
        return k;
    }
    // Makes a journal row current, as edit, delete and the jump work on the current row. It
    // returns nothing because ASSERT needs a void function; a failed ASSERT leaves this helper
    // only.
    void locate(TxpMonitoringLookForm &F, qint32 Jmid)
    {
        F.DataSource()->LocateID(Jmid);
        ASSERT_EQ(F.DataSource()->CurrentID(), Jmid);
    }
};

// Each mode must show its own journal rows under its own caption and access section. The expected
// keys show the split: row 3, once marked as a management inspection, is missing from the first
// list and present in the second.
TEST_F(MonitoringJournal, TheModesTakeTheirRowsSectionAndCaption)
{
    // The row is moved before any form opens, so both lists are loaded from the changed table.
    db().errorOf(QStringLiteral("UPDATE journal_monitoring SET \"IsManagment\" = true WHERE jmid = 3"));
    TxpMonitoringLookForm &cathedra = open(false);
    EXPECT_EQ(cathedra.ManagementModeText, QStringLiteral("False"));
    EXPECT_EQ(cathedra.windowTitle(), QStringLiteral("Журнал контроля занятий кафедр, факультетов"));
    EXPECT_EQ(cathedra.GetAccessSection(), QStringLiteral("Журнал контроля занятий"));
    EXPECT_EQ(cathedra.AddButton->text(), QStringLiteral("Добавить из плана"));
    EXPECT_EQ(cathedra.EditButton->text(), QStringLiteral("Лист оценки"));
    // Row 2 names no teacher: one line per teacher of the lesson.
    EXPECT_EQ(keys(cathedra), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")}));
    // The first form is destroyed before the second is built, so the second mode cannot lean on
    // anything the first one holds.
    m_form.reset();
    TxpMonitoringLookForm &management = open(true);
    EXPECT_EQ(management.ManagementModeText, QStringLiteral("True"));
    EXPECT_TRUE(management.ManagementMode);
    EXPECT_EQ(management.windowTitle(), QStringLiteral("Журнал контроля учебных занятий руководящим составом"));
    EXPECT_EQ(management.GetAccessSection(), QStringLiteral("Журнал контроля учебных занятий руководящим составом"));
    EXPECT_EQ(management.JournalAccessSection(), management.GetAccessSection());
    // The demo's two inspections by the management, and row 3 moved there.
    EXPECT_EQ(keys(management), (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
}

// In the cathedra mode the full level of either the section or its administrator's section shows
// the button, and the management's level does not help. In the management mode its own section
// alone decides. The level's letter case does not matter: "полный" and "ПОЛНЫЙ" both count.
TEST_F(MonitoringJournal, DeleteIsShownByTheRightsOfTheMode)
{
    // mode, level of the section, of the administrator's, of the management's: shown
    const struct
    {
        bool Management;
        const char *Section, *Admin, *Managers;
        bool Shown;
    } cases[] = {
        {false, "Полный", "Нет", "Нет", true},   {false, "Чтение", "полный", "Нет", true},
        {false, "Чтение", "Чтение", "Полный", false}, {true, "Полный", "Полный", "Чтение", false},
        {true, "Нет", "Нет", "ПОЛНЫЙ", true},
    };
    for (const auto &c : cases) {
        // The levels are set before the form opens, since the button's visibility is read right
        // after opening.
        m_access.Levels = {{QStringLiteral("Журнал контроля занятий"), QString::fromUtf8(c.Section)},
                           {QStringLiteral("Журнал контроля занятий. Администратор"), QString::fromUtf8(c.Admin)},
                           {QStringLiteral("Журнал контроля учебных занятий руководящим составом"),
                            QString::fromUtf8(c.Managers)}};
        TxpMonitoringLookForm &f = open(c.Management);
        // Qt's isVisible() is true only when the parents are shown too, so this check depends on
        // open() having shown the form.
        EXPECT_EQ(f.DeleteButton->isVisible(), c.Shown) << c.Section << c.Admin << c.Managers;
        m_form.reset();
    }
}

// Pins the state a user meets before touching a filter: the period choice, the test's fixed day
// 2026-11-11, the school year and term, and the "all" entry at the top of the lists.
TEST_F(MonitoringJournal, TheFiltersStartOnTodaysYearAndTerm)
{
    TxpMonitoringLookForm &f = open(false);
    EXPECT_FALSE(f.Loading);
    EXPECT_TRUE(f.rbPeriod->isChecked());
    EXPECT_EQ(f.BegDateEdit->Date(), QDate(2026, 11, 11));
    // The expected year comes from the database's own function for the same day, so the test does
    // not repeat the rule for where a school year begins.
    EXPECT_EQ(GetSelectedKey(f.YearEdit, -1), scalar(QStringLiteral("SELECT xp_fget_cur_school_year('2026-11-11')")).toLongLong());
    // The empty year closes the list.
    EXPECT_EQ(ItemKey(f.YearEdit, f.YearEdit->count() - 1), 0);
    EXPECT_EQ(f.YearEdit->itemText(f.YearEdit->count() - 1), QString());
    EXPECT_GT(GetSelectedKey(f.TrimestrEdit, 0), 0);
    EXPECT_EQ(f.TrimestrEdit->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(f.cbMonth->itemText(0), QStringLiteral("Все месяцы"));
    EXPECT_EQ(f.edTypeSession->itemText(f.edTypeSession->count() - 1), QStringLiteral("Нет"));
    EXPECT_FALSE(f.edTypeSession->isVisible());
    for (TcxComboBox *c : {f.cxCbxFacult, f.cxCbxCath, f.ClassNameEdit, f.TeacherEdit})
        EXPECT_EQ(c->itemText(0), QStringLiteral("Все")) << c->objectName().toStdString();
}

// Sets every filter, then checks the built text piece by piece and has the database check it as a
// whole. Later steps change one choice at a time on the same form, so their order matters: each
// GetSQL call sees all the choices made before it.
TEST_F(MonitoringJournal, TheQueryAppendsTheFiltersInOrder)
{
    TxpMonitoringLookForm &f = open(false);
    // Without the administrator's right the query is limited to a division, which is the EXISTS
    // part over vw_staff expected last below.
    m_access.Levels = {{QStringLiteral("Журнал контроля занятий. Администратор"), QStringLiteral("Нет")}};
    // The entry is added by hand so that key 5 can be chosen whatever the demo's own cathedras
    // are; the query needs only the key.
    AddComboItem(f.cxCbxCath, 5, QStringLiteral("Кафедра 5"));
    SelectComboByKey(f.cxCbxCath, 5);
    AddComboItem(f.cxCbxFacult, 4, QStringLiteral("Факультет 4"));
    SelectComboByKey(f.cxCbxFacult, 4);
    AddComboItem(f.TeacherEdit, 9, QStringLiteral("Преподаватель 9"));
    // The group after the units: choosing a unit fills the groups again.
    if (!SelectComboByKey(f.ClassNameEdit, 7)) {
        AddComboItem(f.ClassNameEdit, 7, QStringLiteral("121"));
        SelectComboByKey(f.ClassNameEdit, 7);
    }
    const qint64 group = 7;
    // The teacher is added once more and chosen after the units and the group, so the choice holds
    // even if the earlier selections filled this list again.
    AddComboItem(f.TeacherEdit, 9, QStringLiteral("Преподаватель 9"));
    SelectComboByKey(f.TeacherEdit, 9);
    // Key -1 becomes coalesce(ctrl.lesson_type,-1)=-1, a condition that also finds rows whose
    // lesson_type is NULL.
    SelectComboByKey(f.edTypeSession, -1);
    QString sql;
    f.GetSQL(sql);
    // The search is cut to the text from WHERE on, so a similar piece in the select list or the
    // joins cannot satisfy it.
    const QString where = sql.mid(sql.indexOf(QStringLiteral("WHERE 1=1")));
    const QStringList parts = {QStringLiteral("and m.checkdate BETWEEN"), QStringLiteral("and cs.idcathedra = 5"),
                               QStringLiteral("and f.idfaculty = 4"), QStringLiteral("m.\"IsManagment\" = FALSE"),
                               QStringLiteral("and pft.mid = 9"), QStringLiteral("coalesce(ctrl.lesson_type,-1)=-1"),
                               QStringLiteral("AND EXISTS (SELECT 1 FROM vw_staff st1")};
    // The search for each part starts at the place of the one before, which is how the order is
    // checked. A part that is not found gives -1: for the first part, with at = 0, the test is -1
    // > -1 and fails.
    qsizetype at = 0;
    for (const QString &p : parts) {
        const qsizetype next = where.indexOf(p, at);
        EXPECT_GT(next, at - 1) << p.toStdString();
        at = next;
    }
    // The group's condition stands next to the week's condition on the schedule, so it is looked
    // for in the whole query and not in the cut one.
    EXPECT_TRUE(sql.contains(QStringLiteral("s.week_id = m.f_week  and (s.main_gid = %1)").arg(group)));
    // A join's condition can refer only to tables joined before it, so the order of these two
    // joins matters once both filters are set.
    EXPECT_TRUE(sql.indexOf(QStringLiteral("LEFT JOIN cathedras cs")) < sql.indexOf(QStringLiteral("LEFT JOIN faculty f")));
    // EXPLAIN makes the database parse and plan the query without running it, which catches a
    // wrong column, a missing join or broken syntax that the text checks above would let through.
    EXPECT_TRUE(db().errorOf(QStringLiteral("EXPLAIN ") + sql).isEmpty()) << db().errorOf(QStringLiteral("EXPLAIN ") + sql).toStdString();
    // "На дату" replaces the period; the empty year finds no dates.
    f.rbOnDate->setChecked(true);
    f.GetSQL(sql);
    EXPECT_TRUE(sql.contains(QStringLiteral("\tand m.checkdate = '2026-11-11'\r\n")));
    EXPECT_FALSE(sql.contains(QStringLiteral("BETWEEN")));
    f.rbPeriod->setChecked(true);
    // Key 0 is the empty year. With the term on "Все" as well there is nothing to take dates from,
    // so the query must carry no date condition at all.
    SelectComboByKey(f.YearEdit, 0);
    f.TrimestrEdit->setCurrentIndex(0);
    f.GetSQL(sql);
    EXPECT_FALSE(sql.contains(QStringLiteral("and m.checkdate")));
    // The management mode has no division restriction.
    f.SetManagementMode(true);
    f.GetSQL(sql);
    EXPECT_TRUE(sql.contains(QStringLiteral("m.\"IsManagment\" = TRUE")));
    EXPECT_FALSE(sql.contains(QStringLiteral("vw_staff st1")));
}

// 31 February has the shape of a date but is none. Refresh and add each refuse with their own
// message, and neither the loaded list nor the table's five rows change.
TEST_F(MonitoringJournal, AnInvalidDateRefusesRefreshAndAdd)
{
    TxpMonitoringLookForm &f = open(false);
    const QStringList before = keys(f);
    f.rbOnDate->setChecked(true);
    f.BegDateEdit->setText(QStringLiteral("31.02.2026"));
    f.RefreshButton->click();
    f.AddButton->click();
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")),
              (QStringList{QStringLiteral("Установите корректную дату"), QStringLiteral("Укажите дату")}));
    EXPECT_EQ(keys(f), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM journal_monitoring")), QStringLiteral("5"));
}

// Two rules of deletion in turn: a row about the user is refused outright, and a row with grades
// goes only after its questions are answered, taking its sheet along.
TEST_F(MonitoringJournal, TheUserCannotDeleteHimselfAndSheetsGoWithTheRow)
{
    // The rules of the table, as start-up registers them.
    RegisterCurriculaTableEvents();
    m_access.Levels = {{QStringLiteral("Очистка БД"), QStringLiteral("Нет")}};
    ModalDriver none; // any window but the list's busy one fails the test
    none.passBusyWindows();
    TxpMonitoringLookForm &f = open(false);
    // Row 1 has the inspected person 1, and SetUp signs the user in with Mid 1, so this is the
    // user's own row.
    locate(f, 1);
    f.DeleteButtonClick();
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")),
              QStringList{QStringLiteral("Пользователь не может удалить сам себя из журнала")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM journal_monitoring WHERE jmid = 1")), QStringLiteral("1"));
    // User 4 is neither the inspected person nor the inspector of row 3, so the first rule no
    // longer stands in the way.
    xpApp().GetUserInfo()->Mid = 4;
    locate(f, 3);
    // Answers are laid out for both ways a question can come: two presses for real message windows
    // and one answer for the dialog service. The questions are then gathered from both places, so
    // the test does not depend on which way each was asked.
    none.press(QStringLiteral("Да"));
    none.press(QStringLiteral("Да"));
    m_dialogs.addAnswer(true);
    f.DeleteButtonClick();
    QStringList asked = shown(QStringLiteral("ConfirmYesNo"));
    for (const auto &seen : none.seen())
        asked << seen.text;
    EXPECT_TRUE(asked.contains(QStringLiteral("Удалить запись?")));
    EXPECT_TRUE(asked.contains(QStringLiteral("В данной строке журнала проставлены оценки. Все равно удалить?")))
        << asked.join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM journal_monitoring WHERE jmid = 3")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM evaluation_sheet WHERE jmid = 3")), QStringLiteral("0"));
}

// The form deletes a sheet at once, but inside a transaction the list holds around the edit. The
// first half cancels and must find the sheet again; the second half saves and must find the new
// grade stored.
TEST_F(MonitoringJournal, TheRecordFormRunsInOneTransaction)
{
    TxpMonitoringLookForm &f = open(false);
    locate(f, 3);
    {
        // Cancel after deleting the sheet: nothing stays.
        ModalDriver d;
        d.passBusyWindows();
        // The handler runs inside the form's modal loop, while the click on the edit button below
        // is still waiting. It must close the form itself, or that click would not return.
        d.then([this](QWidget *w) {
            auto *form = qobject_cast<TxpMonitoringEditForm *>(w);
            ASSERT_NE(form, nullptr);
            // The answer is for the question asked by the delete action and has to be queued
            // before the action is triggered.
            m_dialogs.addAnswer(true);
            form->frEvaluationSheet->acDeleteEval->trigger();
            // The form has already deleted the sheet, yet this count still gives 1: the reading is
            // done from outside the held transaction and does not see what is not committed.
            EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM evaluation_sheet WHERE jmid = 3")), QStringLiteral("1"));
            // Spares the form's question on closing, which would otherwise need an answer of its
            // own.
            form->CloseWithoutQuestion = true;
            form->CancelButton->click();
        });
        f.EditButton->click();
        // Shows that the handler really ran. If the form had not opened, the checks inside the
        // handler would be skipped without a failure.
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_FALSE(f.Committed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM evaluation_sheet WHERE jmid = 3")), QStringLiteral("1"));
    EXPECT_TRUE(f.EditButton->isEnabled());
    {
        // Saved: committed.
        ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *form = qobject_cast<TxpMonitoringEditForm *>(w);
            ASSERT_NE(form, nullptr);
            // The array counts from 0 and the columns from 1, so cbEval[1] is eval2. Entry 1 of
            // that list is stored as 0, the value read back below.
            form->frEvaluationSheet->cbEval[1]->setCurrentIndex(1);
            form->SaveButton->click();
        });
        locate(f, 3);
        f.EditButton->click();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_TRUE(f.Committed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT eval2 FROM evaluation_sheet WHERE jmid = 3")), QStringLiteral("0"));
    // No transaction is left open on the program's connection.
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT (now() = statement_timestamp())::text")), QStringLiteral("true"));
}

// The record form runs inside the list's held transaction. A save the
// database refuses takes back only its own attempt: during its error box the
// connection still serves, the corrected save goes through in the same
// transaction with what the form wrote before (the deleted sheet), and the
// closed form leaves no lock behind.
TEST_F(MonitoringJournal, ARefusedSaveInTheHeldTransactionCanBeCorrectedAndSavedAndItsLockGoes)
{
    // Reads the two columns as a ready SET list for the restoring UPDATE below. quote_nullable
    // turns NULL into the word NULL, so an empty column does not make the whole text NULL.
    const QString rowBefore = scalar(QStringLiteral(
        "SELECT 'execmid_change_reason = ' || quote_nullable(execmid_change_reason) || ', done = ' || quote_nullable(done) "
        "FROM journal_monitoring WHERE jmid = 3"));
    // An empty text would leave the UPDATE in the guard without its SET list, so the test stops
    // here, before the table is changed.
    ASSERT_FALSE(rowBefore.isEmpty());
    // A reason longer than twelve characters does not fit.
    ASSERT_EQ(db().errorOf(QStringLiteral("CREATE TABLE t_sheet_3 AS SELECT * FROM evaluation_sheet WHERE jmid = 3; "
                                          "ALTER TABLE journal_monitoring ADD CONSTRAINT t_reason_short "
                                          "CHECK (char_length(execmid_change_reason) <= 12) NOT VALID")),
              QString());
    // The form commits for real, so row 3 and its sheet are put back by hand, also when an ASSERT
    // ends the test early. The constraint is dropped first, so that the old reason can be written
    // back whatever its length.
    const auto undo = qScopeGuard([&] {
        db().errorOf(QStringLiteral("ALTER TABLE journal_monitoring DROP CONSTRAINT IF EXISTS t_reason_short; "
                                    "UPDATE journal_monitoring SET %1 WHERE jmid = 3; "
                                    "DELETE FROM evaluation_sheet WHERE jmid = 3; "
                                    "INSERT INTO evaluation_sheet SELECT * FROM t_sheet_3; DROP TABLE t_sheet_3")
                         .arg(rowBefore));
    });
    ASSERT_EQ(scalar(QStringLiteral("SELECT count(*) FROM evaluation_sheet WHERE jmid = 3")), QStringLiteral("1"));
    // Names the tables on which the database holds locks for the program's own connection, found
    // by its client id. It is used twice: while the form is open, to show the lock is there, and
    // at the end, to show it is gone.
    const auto myLocks = [this] {
        QStringList texts;
        TqdmConnection &c = *dm().qdmConnection();
        const auto rows = c.GetClientLocks(qint32(c.GetClientID()));
        for (rows->First(); !rows->Eof(); rows->Next())
            texts.append(rows->FindField(u"Table")->AsString());
        return texts;
    };
    TxpMonitoringLookForm &f = open(false);
    locate(f, 3);
    QStringList servedDuringBox;
    // The hook runs for each dialog of the service, so it picks out the box of the refused save by
    // the constraint's name in its text.
    m_dialogs.setWhileShown([&](const xp::testing::DialogCall &Call) {
        // The error box of the refused save, not the question before it.
        if (!Call.texts.join(u'|').contains(QStringLiteral("t_reason_short")))
            return;
        // After a failed statement PostgreSQL refuses further ones in the same transaction until
        // it is rolled back, at least to a savepoint. The query therefore answers only if the
        // failed attempt was taken back before the box appeared. An error is recorded as text, so
        // the comparison below shows it and nothing is thrown through the dialog.
        try {
            servedDuringBox << xp::sqlText(QStringLiteral("SELECT 'обслужено'"));
        } catch (const std::exception &e) {
            servedDuringBox << xp::exceptionMessage(e);
        }
    });
    // The hook holds references to local variables and must not outlive them. Locals are destroyed
    // in reverse order, so this guard, declared after servedDuringBox, clears the hook while that
    // list still exists.
    const auto noHook = qScopeGuard([this] { m_dialogs.setWhileShown(nullptr); });
    QString keptInForm, lockedWhileOpen;
    bool openAfterRefusal = false, closedBySave = false;
    qsizetype boxesBefore = 0;
    {
        ModalDriver d;
        d.passBusyWindows();
        d.then([&](QWidget *w) {
            auto *form = qobject_cast<TxpMonitoringEditForm *>(w);
            ASSERT_NE(form, nullptr);
            // Taken before the handler changes anything, so the lock on the journal's table comes
            // from opening the record and not from a later write.
            lockedWhileOpen = myLocks().join(u',');
            m_dialogs.addAnswer(true);
            form->frEvaluationSheet->acDeleteEval->trigger();
            // Not done yet: the inspector and the reason open for edits.
            if (form->cbDone->isChecked())
                QTest::mouseClick(form->cbDone, Qt::LeftButton, {}, QPoint(8, form->cbDone->height() / 2));
            // The reason can be typed only once the inspection is not marked done; a disabled
            // field would ignore the keys sent below.
            EXPECT_TRUE(form->cxAuditorChangeReason->isEnabled());
            // Ctrl+A selects the old text first, so the typed text replaces it. Without this the
            // second, short reason would be added to the long one and be refused again.
            const auto type = [&](const QString &Text) {
                form->cxAuditorChangeReason->setFocus();
                QTest::keyClick(form->cxAuditorChangeReason, Qt::Key_A, Qt::ControlModifier);
                xp::testing::typeText(form->cxAuditorChangeReason, Text);
            };
            // This reason has 31 characters and breaks the limit of 12; "болезнь", with 7, fits.
            type(QStringLiteral("замена по болезни преподавателя"));
            // Counted after the question about deleting the sheet, so the difference measured
            // later holds only the boxes raised by saving.
            boxesBefore = m_dialogs.calls().size();
            form->SaveButton->click();
            openAfterRefusal = form->isVisible();
            keptInForm = form->cxAuditorChangeReason->text();
            type(QStringLiteral("болезнь"));
            form->SaveButton->click();
            // mrOk tells that the second save closed the form. Otherwise the form is cancelled
            // here, so that a failing test ends its modal loop and goes on to the checks below.
            closedBySave = form->ModalResult() == mrOk;
            if (!closedBySave) {
                form->CloseWithoutQuestion = true;
                form->CancelButton->click();
            }
        });
        f.EditButton->click();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_TRUE(lockedWhileOpen.contains(QStringLiteral("journal_monitoring"))) << lockedWhileOpen.toStdString();
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(keptInForm, QStringLiteral("замена по болезни преподавателя"));
    // One box, with the database's cause; the connection served during it.
    EXPECT_EQ(m_dialogs.calls().size(), boxesBefore + 1);
    EXPECT_TRUE(m_dialogs.calls().last().texts.join(u'|').contains(QStringLiteral("t_reason_short")))
        << m_dialogs.calls().last().texts.join(u'|').toStdString();
    EXPECT_EQ(servedDuringBox, QStringList{QStringLiteral("обслужено")});
    EXPECT_TRUE(closedBySave);
    EXPECT_TRUE(f.Committed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT execmid_change_reason FROM journal_monitoring WHERE jmid = 3")),
              QStringLiteral("болезнь"));
    // The sheet was deleted before the refused save. That it is gone now shows that the refusal
    // took back its own attempt and not the whole transaction.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM evaluation_sheet WHERE jmid = 3")), QStringLiteral("0"));
    EXPECT_TRUE(myLocks().isEmpty()) << myLocks().join(u',').toStdString();
    EXPECT_FALSE(dm().qdmConnection()->TransactionOpen());
}

// The journal row and its plan row are one save inside the list's held
// transaction: a refused plan row takes the journal row back with it, the
// form tells why and stays open, and the save tried again stores both with
// what the form wrote before (the deleted sheet).
TEST_F(MonitoringJournal, ARefusedPlanRowTakesItsSaveBackAndTheNextSaveStoresBoth)
{
    // Gives row 3 a plan row with the same lesson and date, teacher 2 and inspector 1, the same
    // people as in the journal row. Both rows thus start equal, and a new inspector has to reach
    // both.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO f_stdyctrlgraph (f_stdyctrlgraph, sheid, \"date\", f_people_tchr, f_people_ctrl) "
                  "SELECT 801, jm.f_sheid, jm.checkdate, 2, 1 FROM journal_monitoring jm WHERE jm.jmid = 3")),
              QString());
    // The test ends by checking that the sheet is gone, which says something only if it was there
    // at the start.
    ASSERT_EQ(scalar(QStringLiteral("SELECT count(*) FROM evaluation_sheet WHERE jmid = 3")), QStringLiteral("1"));
    // The first write of the plan row is refused, the next goes through.
    const xp::testing::RefusingTrigger refuse(db(), QStringLiteral("f_stdyctrlgraph"), QStringLiteral("UPDATE"),
                                              QStringLiteral("план не записан"), xp::testing::RefusingTrigger::AtStatement, 1);
    TxpMonitoringLookForm &f = open(false);
    locate(f, 3);
    bool openAfterRefusal = false, closedBySave = false;
    qsizetype boxesBefore = 0;
    {
        ModalDriver d;
        d.passBusyWindows();
        d.then([&](QWidget *w) {
            auto *form = qobject_cast<TxpMonitoringEditForm *>(w);
            ASSERT_NE(form, nullptr);
            m_dialogs.addAnswer(true);
            form->frEvaluationSheet->acDeleteEval->trigger();
            if (form->cbDone->isChecked())
                QTest::mouseClick(form->cbDone, Qt::LeftButton, {}, QPoint(8, form->cbDone->height() / 2));
            // Stands in for the window that offers inspectors: it hands back key 3 and reports a
            // choice. It must be set before the button click that asks for the inspector.
            form->InspectorPicker = [](QString &Key) {
                Key = QStringLiteral("3");
                return true;
            };
            form->cxAuditor->ButtonClick();
            boxesBefore = m_dialogs.calls().size();
            form->SaveButton->click();
            // The form has to be visible and also without an mrOk result, so a form that took the
            // save for a success does not pass as open.
            openAfterRefusal = form->isVisible() && form->ModalResult() != mrOk;
            // Nothing is corrected between the two clicks: the trigger refuses one statement only,
            // so the same data must now go through.
            form->SaveButton->click();
            closedBySave = form->ModalResult() == mrOk;
            if (!closedBySave) {
                form->CloseWithoutQuestion = true;
                form->CancelButton->click();
            }
        });
        f.EditButton->click();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_TRUE(openAfterRefusal);
    // Guards the access by index below: with no box at all, at(boxesBefore) would lie past the end
    // of the list.
    ASSERT_GT(m_dialogs.calls().size(), boxesBefore);
    EXPECT_TRUE(m_dialogs.calls().at(boxesBefore).texts.join(u'|').contains(QStringLiteral("план не записан")))
        << m_dialogs.calls().at(boxesBefore).texts.join(u'|').toStdString();
    EXPECT_EQ(m_dialogs.calls().size(), boxesBefore + 1) << m_dialogs.calls().last().texts.join(u'|').toStdString();
    EXPECT_TRUE(closedBySave);
    EXPECT_TRUE(f.Committed);
    // Inspector 3 must stand in the journal's execmid and in the plan's f_people_ctrl alike; one
    // of them still at 1 would mean half a save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT execmid FROM journal_monitoring WHERE jmid = 3")), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT f_people_ctrl FROM f_stdyctrlgraph WHERE f_stdyctrlgraph = 801")),
              QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM evaluation_sheet WHERE jmid = 3")), QStringLiteral("0"));
    EXPECT_FALSE(dm().qdmConnection()->TransactionOpen());
}

// The jump must carry the lesson of the current row: row 3 is the Tuesday seminar, so the request
// holds 10 November 2026, course 5 and group 7, with the mark that it came from the monitoring.
TEST_F(MonitoringJournal, TheClassJournalOpensAtTheLesson)
{
    TxpMonitoringLookForm &f = open(false);
    locate(f, 3);
    f.Journal_AdvGlowButton->click();
    ASSERT_EQ(m_shell.Opened.size(), 1);
    const xp::TFormRequest &r = m_shell.Opened.front();
    EXPECT_EQ(r.Name, QStringLiteral("TxpqdmJournalForm"));
    EXPECT_TRUE(r.OpenedFromMonitoring);
    EXPECT_EQ(xp::daysToDate(r.CheckDate), QDate(2026, 11, 10));
    EXPECT_EQ(r.CourseId, 5);
    EXPECT_EQ(r.GroupId, 7);
    // With the list emptied there is no current lesson, so the second call must end in a warning
    // and not in another request.
    f.DataSource()->MemTable()->clearRows();
    f.Journal_AdvGlowButtonClick();
    // The test's shell builds no class journal: it says so, then the warning.
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")).value(1), QStringLiteral("Выберите занятие."));
}

} // namespace

namespace {

// Finds the key column by name, so the order of the picker's columns does not matter. A missing
// column gives -1, the loop does not start, and the list comes back empty.
QStringList pickerKeys(TxpLookupForm *Picker)
{
    QStringList k;
    const xp::MemTable *t = Picker->DataSource()->MemTable();
    const int column = t->indexOfField(u"f_stdyctrlgraph");
    for (int i = 0; column >= 0 && i < t->recordCount(); ++i)
        k << t->text(i, column);
    return k;
}

// Follows one planned lesson through its life: offered once, taken into the journal as one row,
// then no longer offered. The last part looks at the picker's query in the management mode.
TEST_F(MonitoringJournal, ThePlanOffersItsRowsOnceAndEachBecomesOneJournalRow)
{
    // The plan's Thursday lesson of 121, its timetable also held in the
    // next week; a cancelled plan row beside it.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) "
                                            "SELECT 904, 'Следующая', wstart_date + 7, wend_date + 7, sh_var_id FROM "
                                            "qdm_weeks WHERE week_id = 3; INSERT INTO f_stdyctrlgraph (f_stdyctrlgraph, sheid, \"date\", "
                                            "f_people_tchr, f_people_ctrl, canceled, change_reason) SELECT 901, "
                                            "sheid, \"date\", f_people_tchr, 1, 1, NULL FROM f_stdyctrlgraph LIMIT 1; "
                                            "UPDATE f_stdyctrlgraph SET change_reason = 'Замена проверяющего' WHERE "
                                            "f_stdyctrlgraph <> 901"))
                    .isEmpty());
    // The fixture leaves one plan row, and 901 is the cancelled one added above, so this reads the
    // single key the picker should offer.
    const QString planned = scalar(QStringLiteral("SELECT f_stdyctrlgraph FROM f_stdyctrlgraph WHERE f_stdyctrlgraph <> 901"));
    // The plan's teacher holds a teacher's post in the demo.
    db().errorOf(QStringLiteral("UPDATE positions SET is_teacher = true WHERE pid IN (SELECT positionid FROM vw_staff "
                                "WHERE mid = (SELECT f_people_tchr FROM f_stdyctrlgraph WHERE f_stdyctrlgraph <> 901))"));
    TxpMonitoringLookForm &f = open(false);
    QStringList offered;
    {
        ModalDriver d;
        d.passBusyWindows();
        // Marks everything offered and confirms. The keys are also kept for the check after the
        // click, where a cancelled or repeated row would show up as an extra entry.
        d.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Выберите занятия из плана контроля"));
            offered = pickerKeys(picker);
            picker->MarkKeys(offered.join(u','));
            picker->ConfirmSelection();
        });
        f.AddButton->click();
        EXPECT_EQ(d.pending(), 0);
    }
    // Once, though the timetable view has the lesson in every week.
    EXPECT_EQ(offered, QStringList{planned});
    // One text checks several things. string_agg would put a comma between two journal rows, so
    // the lack of one proves a single row. Within it stand: date as planned, not done, inspector
    // 2, teacher as planned, not the management's, and the reason copied. concat_ws leaves out
    // NULL, so an unfilled column would shorten the text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', jm.checkdate = f.\"date\", jm.done, jm.execmid, "
                                    "jm.controlled_mid = f.f_people_tchr, jm.\"IsManagment\", jm.execmid_change_reason), "
                                    "',') FROM journal_monitoring jm JOIN f_stdyctrlgraph f ON f.sheid = jm.f_sheid AND "
                                    "f.f_stdyctrlgraph = %1")
                         .arg(planned)),
              QStringLiteral("t|f|2|t|f|Замена проверяющего"));
    // Now in the journal: not offered again.
    {
        ModalDriver d;
        d.passBusyWindows();
        d.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            offered = pickerKeys(picker);
            picker->close();
        });
        f.AddButton->click();
    }
    EXPECT_TRUE(offered.isEmpty()) << offered.join(u',').toStdString();
    // The management mode offers managers only.
    m_form.reset();
    TxpMonitoringLookForm &management = open(true);
    QString sqlSeen;
    {
        ModalDriver d;
        d.passBusyWindows();
        d.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            // The picker's query is read here instead of its rows, so the check does not depend on
            // whether any plan row has a manager as its inspector.
            sqlSeen = picker->SQL();
            picker->close();
        });
        management.AddButton->click();
    }
    EXPECT_TRUE(sqlSeen.contains(QStringLiteral(" AND st.is_manager IS TRUE "))) << sqlSeen.toStdString();
}

} // namespace

namespace {

using lesson_monitoring_tests::PrintedReport;

// Adds a printer that records each report instead of showing it, so the tests can check the name,
// mode and parameters of what was sent.
class JournalReports : public MonitoringJournal
{
protected:
    void SetUp() override
    {
        MonitoringJournal::SetUp();
        // PrintedReport::of copies the parameters out of the request during the call, so a print
        // can still be examined after the click has returned.
        m_shell.Printer = [this](const xp::TReportRequest &R) { m_prints << PrintedReport::of(R); };
    }
    // The control list's rows on the program's connection: fio|plan|fact.
    QStringList controlList()
    {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT fio, plan_cnt, fact_cnt, lesson FROM tmp_monitoring_ctl ORDER BY fio"));
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next())
            rows << QStringList{q->Fields()[0]->AsString(), q->Fields()[1]->AsString(), q->Fields()[2]->AsString()}.join(u'|');
        return rows;
    }
    // Written by the same database function that gives the other expected names, so the texts can
    // be compared directly. The fixture leaves one plan row, hence the LIMIT 1.
    QString planTeacherFio()
    {
        return scalar(QStringLiteral("SELECT xp_f_get_mid_fio(f_people_tchr, 0) FROM f_stdyctrlgraph LIMIT 1"));
    }
    QList<PrintedReport> m_prints;
};

// NarrowToMonth changes both dates in place and tells whether the month lies in the period.
// January in September 2026 to June 2027 falls in 2027; a period that begins on 15 September or
// ends on 10 June keeps that edge. July is not in it: the result is false and the dates stay. Of
// two Septembers the first is taken.
TEST_F(JournalReports, AMonthNarrowsThePeriodInTheYearItFirstFallsIn)
{
    const struct
    {
        QDate Begin, End;
        int Month;
        bool Found;
        QDate NarrowBegin, NarrowEnd;
    } cases[] = {
        {{2026, 9, 1}, {2027, 6, 30}, 1, true, {2027, 1, 1}, {2027, 1, 31}},
        {{2026, 9, 1}, {2027, 6, 30}, 9, true, {2026, 9, 1}, {2026, 9, 30}},
        {{2026, 9, 15}, {2027, 6, 30}, 9, true, {2026, 9, 15}, {2026, 9, 30}},
        {{2026, 9, 1}, {2027, 6, 10}, 6, true, {2027, 6, 1}, {2027, 6, 10}},
        {{2026, 9, 1}, {2027, 6, 30}, 7, false, {2026, 9, 1}, {2027, 6, 30}},
        {{2026, 9, 1}, {2027, 9, 30}, 9, true, {2026, 9, 1}, {2026, 9, 30}},
    };
    for (const auto &c : cases) {
        // Fresh copies for each case, since the call overwrites its arguments.
        QDate begin = c.Begin, end = c.End;
        EXPECT_EQ(TxpMonitoringLookForm::NarrowToMonth(begin, end, c.Month), c.Found) << c.Month;
        EXPECT_EQ(begin, c.NarrowBegin) << c.Month;
        EXPECT_EQ(end, c.NarrowEnd) << c.Month;
    }
}

// The texts go into the reports' headings as they are, so spaces and word endings are checked to
// the letter. The steps build on one form, and each check depends on the choices left by those
// before it.
TEST_F(JournalReports, ThePeriodAndScopeInWords)
{
    // The cathedra's title is made from this short name: "КТиОП-24" gives "24 кафедры", the number
    // behind the dash and the word after it.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE cathedras SET \"ShortName\" = 'КТиОП-24' WHERE idcathedra = 1")).isEmpty());
    TxpMonitoringLookForm &f = open(false);
    const QString year = f.YearEdit->currentText();
    ASSERT_FALSE(year.isEmpty());
    const QString term = scalar(QStringLiteral("SELECT title FROM terms WHERE trmid = %1").arg(GetSelectedKey(f.TrimestrEdit, 0)));
    // On a date: day without its leading zero.
    f.rbOnDate->setChecked(true);
    // 05.03.2027 becomes 5.03.2027: only the day loses its zero, the month keeps it.
    f.BegDateEdit->setText(QStringLiteral("05.03.2027"));
    EXPECT_EQ(f.PeriodText(), QStringLiteral("5.03.2027"));
    f.rbPeriod->setChecked(true);
    // With no month chosen its place stays empty, but the space before the term remains, so the
    // text begins with a space.
    EXPECT_EQ(f.PeriodText(), QLatin1Char(' ') + term);
    SelectComboByKey(f.cbMonth, 11);
    EXPECT_EQ(f.PeriodText(), QStringLiteral("Ноябрь ") + term);
    f.TrimestrEdit->setCurrentIndex(0);
    ASSERT_EQ(GetSelectedKey(f.TrimestrEdit, -1), 0);
    f.cbMonth->setCurrentIndex(f.cbMonth->findText(QStringLiteral("Январь")));
    // The month and the year with nothing between them.
    EXPECT_EQ(f.PeriodText(), QStringLiteral("Январь") + year + QStringLiteral(" учебного года"));
    f.cbMonth->setCurrentIndex(0);
    // Without a month the year stands in the nominative, "учебный год"; after a month it is
    // "учебного года".
    EXPECT_EQ(f.PeriodText(), year + QStringLiteral(" учебный год"));

    // Scope: the cathedra, else the group's cathedra, else the faculty, else
    // the institution.
    xpApp().GOUShort = QStringLiteral("ВАС");
    // Without a unit the short form says "вуза" whatever the institution is called; its name is
    // used only with the argument true.
    EXPECT_EQ(f.ScopeTitle(false), QStringLiteral("вуза"));
    EXPECT_EQ(f.ScopeTitle(true), QStringLiteral("ВАС"));
    SelectComboByKey(f.cxCbxFacult, 1);
    EXPECT_EQ(f.ScopeTitle(false), QStringLiteral("ФУ"));
    ASSERT_TRUE(SelectComboByKey(f.cxCbxCath, 1));
    EXPECT_EQ(f.ScopeTitle(true), QStringLiteral("24 кафедры"));
    f.cxCbxCath->setCurrentIndex(0);
    const qint64 group = scalar(QStringLiteral("SELECT gid FROM groupname WHERE idcathedra = 1 AND cid = -1 LIMIT 1")).toLongLong();
    ASSERT_GT(group, 0);
    // The group may be missing from the list as it is now filled, so it is added when it cannot be
    // selected.
    if (!SelectComboByKey(f.ClassNameEdit, group)) {
        AddComboItem(f.ClassNameEdit, group, QStringLiteral("группа"));
        SelectComboByKey(f.ClassNameEdit, group);
    }
    EXPECT_EQ(f.ScopeTitle(false), QStringLiteral("24 кафедры"));
}

// Prints the list several times while the journal and the filters change, and reads the table
// behind it after each print. First come the plan and done counts, then the lesson's text, then
// the management mode, and last a period without dates.
TEST_F(JournalReports, TheControlListHasEveryTeacherOfTheScopeWithPlanAndDone)
{
    // The plan's teacher holds a teacher's post.
    db().errorOf(QStringLiteral("UPDATE positions SET is_teacher = true WHERE pid IN (SELECT positionid FROM vw_staff "
                                "WHERE mid = (SELECT f_people_tchr FROM f_stdyctrlgraph LIMIT 1))"));
    const QString teacher = planTeacherFio();
    // The expected names come straight from the staff view: main posts with the given flag, each
    // name once. They are sorted here, as namesOf does, so both sides use the same order and not
    // the database's.
    const auto staff = [this](const char *Flag) {
        QStringList names = scalar(QStringLiteral("SELECT string_agg(DISTINCT xp_f_get_mid_fio(mid, 0), '|') FROM vw_staff "
                                                  "WHERE is_main AND %1").arg(QString::fromLatin1(Flag)))
                                .split(u'|');
        names.sort();
        return names;
    };
    // Takes the part before the first bar and drops repeats, so a teacher with several lines
    // counts once.
    const auto namesOf = [](const QStringList &Rows) {
        QStringList names;
        for (const QString &r : Rows)
            if (!names.contains(r.section(u'|', 0, 0)))
                names << r.section(u'|', 0, 0);
        names.sort();
        return names;
    };
    // With a single teacher the list could not show that it holds the whole staff and not just the
    // planned one.
    ASSERT_GT(staff("is_teacher").size(), 1);
    TxpMonitoringLookForm &f = open(false);
    f.PrintControlList->click();
    ASSERT_EQ(m_prints.size(), 1);
    const PrintedReport &p = m_prints.front();
    EXPECT_EQ(p.Name, QStringLiteral("Лист контроля занятий"));
    EXPECT_EQ(p.Mode, 0);
    EXPECT_EQ(p.Names, (QStringList{QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Name"), QStringLiteral("Dep_Logo"),
                                    QStringLiteral("Dep_Name"), QStringLiteral("UserName"), QStringLiteral("managers"),
                                    QStringLiteral("Period"), QStringLiteral("Scope")}));
    // The parameter is passed but empty; one that was not passed would read as "<unset>".
    EXPECT_EQ(p.value("managers"), QString());
    EXPECT_EQ(p.value("Period"), QStringLiteral("на ") + f.PeriodText());
    EXPECT_EQ(p.value("Scope"), QStringLiteral("вуза"));
    QStringList rows = controlList();
    // Every teacher of the staff, by main post; planned, with no done
    // journal row yet: not counted.
    EXPECT_EQ(namesOf(rows), staff("is_teacher"));
    EXPECT_TRUE(rows.contains(teacher + QStringLiteral("|1|0"))) << rows.join(u',').toStdString();
    // The lines without a plan and the one planned line must add up to the whole list, so a line
    // of any other kind breaks the sum.
    EXPECT_EQ(rows.filter(QStringLiteral("|Нет|0")).size() + rows.filter(teacher + QStringLiteral("|1|0")).size(), rows.size());
    // A done journal row of that teacher and lesson counts; another
    // teacher's done row of the lesson does not.
    const QString journalRow =
        QStringLiteral("INSERT INTO journal_monitoring (checkdate, gid, checkcid, f_sheid, f_week, controlled_mid, execmid, "
                       "done) SELECT f.\"date\", f.f_groupname, f.f_courses, f.sheid, 3, %1, 2, %2 FROM f_stdyctrlgraph f");
    ASSERT_TRUE(db().errorOf(journalRow.arg(QStringLiteral("f.f_people_tchr"), QStringLiteral("false"))
                             + QStringLiteral("; ") + journalRow.arg(QStringLiteral("f.f_people_tchr + 100"), QStringLiteral("true")))
                    .isEmpty());
    // The click handler is called again on the same form and has to build the table anew; the done
    // count changing from 0 to 1 below depends on it.
    f.PrintControlListClick();
    EXPECT_TRUE(controlList().contains(teacher + QStringLiteral("|1|0")));
    db().errorOf(QStringLiteral("UPDATE journal_monitoring SET done = true WHERE controlled_mid = (SELECT f_people_tchr FROM "
                                "f_stdyctrlgraph LIMIT 1) AND f_week = 3 AND f_sheid = (SELECT sheid FROM f_stdyctrlgraph LIMIT 1)"));
    f.PrintControlListClick();
    rows = controlList();
    EXPECT_TRUE(rows.contains(teacher + QStringLiteral("|1|1"))) << rows.join(u',').toStdString();
    // The planned lesson in words: group, kind, discipline, date.
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT lesson FROM tmp_monitoring_ctl WHERE plan_cnt = '1'"));
    q->First();
    const QString expected = scalar(QStringLiteral(
        "SELECT concat_ws(', ', gh.name, et.alias, COALESCE(NULLIF(c.alias, ''), c.title), to_char(f.\"date\", 'dd.mm.yyyy')) "
        "FROM f_stdyctrlgraph f JOIN qdm_schedule s ON s.sheid = f.sheid JOIN courses c ON c.cid = s.cid "
        "JOIN eventtools et ON et.typeid = s.pair_type_id JOIN group_history gh ON gh.gid = s.gid "
        "AND gh.school_year = xp_fget_cur_school_year(f.\"date\")"));
    // The lesson's text is compared only up to its line break, as more may follow. The group's
    // name is the one valid in the school year of the planned date, and the discipline falls back
    // to its title when the alias is NULL or empty.
    EXPECT_TRUE(q->Fields()[0]->AsString().startsWith(expected + QStringLiteral("\r\n")))
        << q->Fields()[0]->AsString().toStdString() << " / " << expected.toStdString();

    // A month without plan rows; the management's staff in management mode.
    m_prints.clear();
    // The term is set to "Все" so that the period is the whole school year; January then lies
    // inside it, and the month narrows it to a time without planned lessons.
    f.TrimestrEdit->setCurrentIndex(0);
    f.cbMonth->setCurrentIndex(f.cbMonth->findText(QStringLiteral("Январь")));
    ASSERT_EQ(GetSelectedKey(f.cbMonth, 0), 1);
    f.SetManagementMode(true);
    f.PrintControlListClick();
    ASSERT_EQ(m_prints.size(), 1);
    EXPECT_EQ(m_prints.front().value("managers"), QStringLiteral("руководящим составом "));
    // No plan in the period does not shorten the list: every manager is still there, each with
    // "Нет" and 0.
    EXPECT_EQ(controlList().filter(QStringLiteral("|Нет|0")).size(), controlList().size());
    EXPECT_EQ(namesOf(controlList()), staff("is_manager"));
    // The empty year entry has no dates.
    m_prints.clear();
    // The empty year together with all terms gives no dates, so the click must stop with a message
    // before anything is printed.
    SelectComboByKey(f.YearEdit, 0);
    f.TrimestrEdit->setCurrentIndex(0);
    f.PrintControlListClick();
    EXPECT_TRUE(m_prints.isEmpty());
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")), QStringList{QStringLiteral("Не удалось получить даты периода")});
}

// Checks first that the batch refuses without the right and without a unit, then that it passes
// over rows with nobody inspected, and last that only the first printed sheet carries the heading
// data.
TEST_F(JournalReports, TheBatchPrintsOneSheetPerInspectedRowThenShowsThem)
{
    // Row 1 without an inspected teacher (one line per teacher of its
    // lesson, each skipped); row 2 names one.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE journal_monitoring SET controlled_mid = NULL WHERE jmid = 1; "
                                            "UPDATE journal_monitoring SET controlled_mid = 6, unplanned = true WHERE jmid = 2"))
                    .isEmpty());
    TxpMonitoringLookForm &f = open(false);
    // Refused: no right, then no cathedra or group.
    m_access.Levels = {{QStringLiteral("Журнал контроля занятий"), QStringLiteral("нет")}};
    f.PrintButton->click();
    // Clearing the levels brings the right back, so the second click gets as far as the next
    // check, the missing cathedra.
    m_access.Levels.clear();
    f.PrintButton->click();
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")),
              (QStringList{QStringLiteral("Вы не имеете права составлять данный отчёт."), QStringLiteral("Укажите кафедру")}));
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Отчётность/Журнал контроля занятий")));
    EXPECT_TRUE(m_prints.isEmpty());
    EXPECT_EQ(m_shell.Previews, 0);

    // By date, the skipped row first; the current row stays.
    TColumnEh *date = nullptr;
    // The column is found by its caption, and the same index is used for the grid, whose columns
    // follow the fields of the list's table.
    for (int i = 0; i < f.DataSource()->MemTable()->fieldCount(); ++i)
        if (f.DataSource()->MemTable()->column(i).Caption() == QStringLiteral("Дата занятия"))
            date = f.DataGrid->Column(i);
    ASSERT_NE(date, nullptr);
    date->SetSortMarker(TSortMarkerEh::smDownEh);
    f.DataGrid->ApplySorting();
    // Row 2 is made current after the sorting; the batch walks through the list and has to come
    // back to it, which is checked below.
    locate(f, 2);
    ASSERT_TRUE(SelectComboByKey(f.cxCbxCath, 1));
    f.PrintButton->click();
    // Sorted by date the rows are 1 on Monday, 3 on Tuesday and 2 on Saturday. Row 1 has nobody
    // inspected and is skipped, so two sheets remain: teacher 2 from row 3, then teacher 6 from
    // row 2. Both end in one preview.
    ASSERT_EQ(m_prints.size(), 2);
    EXPECT_EQ(m_shell.Previews, 1);
    EXPECT_EQ(f.DataSource()->CurrentID(), 2);
    // The mode is 1 for the first sheet and 2 for the next, and only the first asks for the front
    // page. Though a skipped row stands ahead of it, the first printed sheet still gets mode 1, so
    // printed sheets count and not rows.
    const struct
    {
        int Mode;
        const char *FirstPage, *Teacher, *Unplanned;
    } expected[] = {{1, "1", "2", "Плановый"}, {2, "0", "6", "Внеплановый"}};
    for (int i = 0; i < 2; ++i) {
        const PrintedReport &p = m_prints.at(i);
        EXPECT_EQ(p.Name, QStringLiteral("Лист оценки"));
        EXPECT_EQ(p.Mode, expected[i].Mode);
        EXPECT_EQ(p.value("ShowFirstPage"), QString::fromLatin1(expected[i].FirstPage));
        EXPECT_EQ(p.value("Checked_Full_Name"),
                  scalar(QStringLiteral("SELECT xp_f_get_mid_fio(%1, 0)").arg(QString::fromLatin1(expected[i].Teacher))));
        EXPECT_EQ(p.value("Unplanned_Control"), QString::fromUtf8(expected[i].Unplanned));
        EXPECT_NE(p.value("EventTypeName"), QStringLiteral("<unset>"));
    }
    // The first page carries the batch's period and scope.
    const PrintedReport &first = m_prints.front();
    EXPECT_EQ(first.value("Period"), QStringLiteral("за ") + f.PeriodText());
    EXPECT_EQ(first.value("Scope"), f.ScopeTitle(true));
    EXPECT_EQ(first.value("Management"), QStringLiteral("0"));
    EXPECT_EQ(first.value("managers"), QString());
    // The period is sent with the first sheet only; on the second it must be absent, not merely
    // empty.
    EXPECT_EQ(m_prints.at(1).value("Period"), QStringLiteral("<unset>"));
}

} // namespace
