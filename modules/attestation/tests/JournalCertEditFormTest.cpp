// The sheet editor on the sheets' fixture: what a sheet opens with, the
// admission of the whole group, closing, and what saving writes.

#include "JournalCertFixture.h"

#include "BufDataset.h"
#include "Clock.h"
#include "TestModuleShell.h"
#include "xpEditFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include "xpqdmJournalCertEditFormUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Opens the sheet editor on rows of the sheets' fixture, works its controls and compares what the
// form shows with what the database holds. edit() opens a sheet and keeps it in m_ref, a
// ModalDriver answers the boxes that a control raises, and admissions() or a direct query shows
// what was written. Many tests change rows behind the form, then reopen the sheet so that the
// editor reads them, and put the rows back before they end.
class JournalCertEdit : public JournalCert
{
protected:
    void SetUp() override
    {
        JournalCert::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function, so the failure has
        // to be asked for here.
        if (HasFatalFailure())
            return;
        // The registry is shared between tests. It is emptied before the module registers its
        // editors and again in TearDown(), so no registration carries over.
        EditFormRegistry().Clear();
        registerAttestationModule(m_registry);
        // Makes 3, 4 and 5 the only positive grades and leaves no value counting as a good reason,
        // so the tests know which grades pass.
        const QString error = db().errorOf(QStringLiteral(
            "UPDATE schedule_grades_values SET positive_grade = value IN ('3', '4', '5'), good_reason = 0;"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void TearDown() override
    {
        // The editor is released before its registration and the base fixture go away.
        m_ref.reset();
        EditFormRegistry().Clear();
        JournalCert::TearDown();
    }
    // All calls share m_ref, so tests take the newly returned pointer after each call and do not
    // go on using the previous one.
    TxpqdmJournalCertEditForm *edit(qint32 Jcid)
    {
        // The table name in any letter case.
        return attestation_testing::OpenRecordForm<TxpqdmJournalCertEditForm>(m_ref, QStringLiteral("journalcertification"),
                                                                              QStringLiteral("jcid"), Jcid);
    }
    // Lists the admissions as "mid=grade" pairs, for example "9801=True,9802=True". Ordering by
    // mid gives one fixed text for one state, so two moments can be compared as strings.
    QString admissions()
    {
        return scalar(QStringLiteral("select string_agg(concat(mid, '=', grade), ',' order by mid) from term_grades "
                                     "where cid = 9751 and trmid = 9711 and trmtid = 11"));
    }
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
};

TEST_F(JournalCertEdit, ASheetOpensWithItsFieldsExaminersAndAdmission)
{
    TxpqdmJournalCertEditForm *f = edit(9601);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->ReadOnly);
    EXPECT_EQ(f->DateEdit->text(), QStringLiteral("09.12.2026"));
    EXPECT_EQ(f->edtJNumber->text(), QStringLiteral("Э-7"));
    // The discipline from the list of index and title, not to be changed here.
    EXPECT_EQ(f->RxDBLookupCombo2->currentData().toInt(), 9751);
    // The expected title comes from the database in the same form of index, space and title, so it
    // follows the course's data.
    EXPECT_EQ(f->RxDBLookupCombo2->currentText(),
              scalar(QStringLiteral("SELECT concat(course_index, ' ', title) FROM courses WHERE cid = 9751")));
    // More than one entry shows that the list offers other disciplines too, although the control
    // is disabled.
    EXPECT_GE(f->RxDBLookupCombo2->count(), 2);
    EXPECT_FALSE(f->RxDBLookupCombo2->isEnabled());
    EXPECT_EQ(f->GroupEdit->count(), 2);
    EXPECT_EQ(f->GroupEdit->currentData().toInt(), 9741);
    // The group's name depends on the school year, so it is computed for the sheet's own date, 9
    // December 2026, and not for the day the test runs.
    EXPECT_EQ(f->GroupEdit->currentText(),
              scalar(QStringLiteral("SELECT xp_fget_group_name(9741, xp_fget_cur_school_year('2026-12-09'))")));
    EXPECT_EQ(f->edtJNumber->maxLength(), 10);
    EXPECT_EQ(f->roExamType->text(), QStringLiteral("Экзамен"));
    EXPECT_EQ(f->mExamPeople->toPlainText(), QStringLiteral("Жуков Сергей Павлович"));
    // isVisibleTo(f) tells whether the control would show if the form were shown, so the answer
    // does not depend on the form being on screen.
    EXPECT_FALSE(f->cxRetake->isVisibleTo(f));
    // It has retake sheets: the button makes one more.
    EXPECT_EQ(f->RetakeButton->text(), QStringLiteral("Создать ведомость пересдачи"));
    EXPECT_EQ(f->FNewSheetKind, 1);
    // Григорьев is not admitted.
    EXPECT_FALSE(f->cbAllowance->isChecked());
    EXPECT_TRUE(f->lblNotAllAdmitted->isVisibleTo(f));
    // Filling the controls on opening must not count as an edit by the user.
    EXPECT_FALSE(f->Modified);
    // The group's cathedra is the one candidate; the room list is the rooms table's.
    ASSERT_EQ(f->cxCathedra->count(), 1);
    EXPECT_EQ(f->cxCathedra->itemText(0), QStringLiteral("Кафедра тактики"));
    EXPECT_EQ(f->cbRoom->count(), scalar(QStringLiteral("select count(*) from rooms")).toInt());
    EXPECT_FALSE(f->cbRoom->isEnabled());
    EXPECT_TRUE(f->xpFilesFrame->btnAddFile->isEnabled());
    // A retake sheet shows "Пересдача".
    f = edit(9603);
    EXPECT_TRUE(f->cxRetake->isVisibleTo(f));
    EXPECT_TRUE(f->cxRetake->isChecked());
    EXPECT_TRUE(f->cbAllowance->isChecked());
    EXPECT_FALSE(f->lblNotAllAdmitted->isVisibleTo(f));
}

TEST_F(JournalCertEdit, TheGroupAdmissionIsWrittenOnSaveOnce)
{
    TxpqdmJournalCertEditForm *f = edit(9601);
    ASSERT_NE(f, nullptr);
    const QString before = admissions();
    EXPECT_EQ(before, QStringLiteral("9801=True,9802=True,9803=True,9804=False,9805=True"));
    {
        // The driver must exist before the box is ticked: the question is modal, and setChecked()
        // does not return until it is answered. The scope ends the driver with this one question.
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Да"));
        f->cbAllowance->setChecked(true);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Выдать допуск всей группе?"));
    }
    // Column 3 of row 4 is the admission of learner 9804, the only one who lacked it. The grid
    // changes at once and the table only on saving.
    EXPECT_EQ(f->Grades->Cells(3, 4), QStringLiteral("Допуск"));
    EXPECT_FALSE(f->lblNotAllAdmitted->isVisibleTo(f));
    // Nothing is written before saving.
    EXPECT_EQ(admissions(), before);
    f->SaveData();
    EXPECT_EQ(admissions(), QStringLiteral("9801=True,9802=True,9803=True,9804=True,9805=True"));
    // A second save without a change writes no admission.
    db().errorOf(QStringLiteral("UPDATE term_grades SET grade = 'False' WHERE mid = 9804 AND trmtid = 11 AND cid = 9751"));
    f->SaveData();
    EXPECT_EQ(admissions(), before);
}

TEST_F(JournalCertEdit, TheAdmissionIsNotTakenFromGradedLearners)
{
    // Андреев and Борисов are graded on the main sheet.
    db().errorOf(QStringLiteral("UPDATE term_grades SET grade = 'True' WHERE mid = 9804 AND trmtid = 11 AND cid = 9751"));
    TxpqdmJournalCertEditForm *f = edit(9601);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->cbAllowance->isChecked());
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->cbAllowance->setChecked(false);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text,
                  QStringLiteral("Есть оценка (или информация об отсутствии), нельзя изменить допуск группе"));
        // The refusal ticks the box again and leaves no pending change for a later save.
        EXPECT_TRUE(f->cbAllowance->isChecked());
        EXPECT_FALSE(f->FAdmissionChanged);
    }
    // Without grades the question comes.
    db().errorOf(QStringLiteral("DELETE FROM term_grades WHERE jcid = 9601"));
    f = edit(9601);
    xp::testing::ModalDriver again;
    again.press(QStringLiteral("Нет"));
    f->cbAllowance->setChecked(false);
    // setChecked() signals only a real change, so seeing exactly one question also shows that the
    // box had opened ticked.
    ASSERT_EQ(again.seen().size(), 1);
    EXPECT_EQ(again.seen().first().text, QStringLiteral("Убрать допуск всей группе?"));
    // Answering "Нет" to the question must restore the tick too.
    EXPECT_TRUE(f->cbAllowance->isChecked());
}

// A closed sheet refuses a change of the group admission and shows the box
// as it was, whichever way it was turned.
TEST_F(JournalCertEdit, AClosedSheetPutsTheAdmissionBoxBack)
{
    // Reopens the sheet and withdraws the admission of 9804 however the test ends, as both are
    // changed in the loop and an ASSERT may leave it halfway.
    const auto reopen = qScopeGuard([] {
        xp::testing::ModuleTest::db().errorOf(QStringLiteral(
            "UPDATE journalcertification SET closed = 0 WHERE jcid = 9601; UPDATE term_grades SET grade = 'False' "
            "WHERE mid = 9804 AND trmtid = 11 AND cid = 9751"));
    });
    const struct {
        const char *admission;
        bool checked;
    } cases[] = {
        // Григорьев not admitted: the box is clear and gets ticked.
        {"False", false},
        // Everyone admitted: the box is ticked and gets cleared.
        {"True", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.admission);
        // Each pass sets both the closed flag and the admission of 9804, so it does not depend on
        // what the previous pass left.
        ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE journalcertification SET closed = 1 WHERE jcid = 9601; UPDATE term_grades "
                                              "SET grade = '%1' WHERE mid = 9804 AND trmtid = 11 AND cid = 9751")
                                   .arg(QString::fromLatin1(c.admission))),
                  QString());
        TxpqdmJournalCertEditForm *f = edit(9601);
        ASSERT_NE(f, nullptr);
        // On a closed sheet the box stays enabled, and the refusal comes as a message after the
        // click.
        ASSERT_TRUE(f->cbAllowance->isEnabled());
        ASSERT_EQ(f->cbAllowance->isChecked(), c.checked);
        const QString before = admissions();
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        // click() turns the box from whatever state it is in, so the same line ticks it in the
        // first case and clears it in the second.
        f->cbAllowance->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Ведомость закрыта, нельзя изменить допуск группе"));
        EXPECT_EQ(f->cbAllowance->isChecked(), c.checked);
        EXPECT_FALSE(f->FAdmissionChanged);
        // Saving after the refusal must leave the admissions as they were, which shows that
        // nothing stayed pending inside the form.
        f->SaveData();
        EXPECT_EQ(admissions(), before);
    }
}

TEST_F(JournalCertEdit, ClosingChecksTheSheetFirst)
{
    // Each row breaks one condition for closing and names the message expected for it. A null
    // message means that closing must succeed, and an empty setup means that the data is left as
    // the fixture made it.
    const struct {
        const char *setup;
        const char *message;
    } cases[] = {
        {"UPDATE journalcertification SET closed = 0 WHERE jcid = 9602", "Все досрочные ведомости должны быть закрыты"},
        // Андреев admitted without a grade.
        {"DELETE FROM term_grades WHERE jcid = 9601 AND mid = 9801", "В ведомости не проставлены все оценки"},
        {"UPDATE term_grades SET grade = 'False' WHERE trmtid = 11 AND cid = 9751", "Нет ни одного допущенного обучающегося"},
        // Васильев, on the early sheet, has no main-sheet grade; Григорьев is not admitted.
        {"", nullptr},
    };
    // Reverts every setup at once, whichever was run. The grade of 9801 is deleted before it is
    // inserted, so cases that never removed it do not end up with two. Learner 9804 is excepted
    // because the fixture has him not admitted.
    const char *const undo = "UPDATE journalcertification SET closed = 1 WHERE jcid = 9602;"
                             "DELETE FROM term_grades WHERE jcid = 9601 AND mid = 9801;"
                             "INSERT INTO term_grades (jcid, mid, cid, trmid, trmtid, grade) VALUES (9601, 9801, 9751, 9711, 9, '5');"
                             "UPDATE term_grades SET grade = 'True' WHERE trmtid = 11 AND cid = 9751 AND mid <> 9804;";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setup);
        // Declared inside the loop, so it runs after each case and the next one starts from the
        // fixture's state.
        const auto back = qScopeGuard([undo] { db().errorOf(QString::fromUtf8(undo)); });
        if (*c.setup)
            ASSERT_EQ(db().errorOf(QString::fromUtf8(c.setup)), QString());
        TxpqdmJournalCertEditForm *f = edit(9601);
        ASSERT_NE(f, nullptr);
        xp::testing::ModalDriver boxes;
        // The successful case expects no box, so no answer is prepared for it.
        if (c.message)
            boxes.press(QStringLiteral("Ок"));
        f->cbIsClosed->setChecked(true);
        ASSERT_EQ(boxes.seen().size(), c.message ? 1 : 0);
        if (c.message)
            EXPECT_EQ(boxes.seen().first().text, QString::fromUtf8(c.message));
        // A refused close also has to clear the box again. Only the case without a message keeps
        // it ticked.
        EXPECT_EQ(f->cbIsClosed->isChecked(), c.message == nullptr);
        // The tick reaches the table only through SaveData(). The sheet is reopened by hand
        // afterwards because the undo statements do not touch the closed flag of 9601.
        if (!c.message) {
            f->SaveData();
            EXPECT_EQ(scalar(QStringLiteral("select closed from journalcertification where jcid = 9601")), QStringLiteral("1"));
            db().errorOf(QStringLiteral("UPDATE journalcertification SET closed = 0 WHERE jcid = 9601"));
        }
    }
}

TEST_F(JournalCertEdit, WhoMayChangeASheet)
{
    // Зайцев is on the staff of the sheet's cathedra; Жуков teaches the lesson.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE journalcertification SET idcathedra = 9731 WHERE jcid = 9601;"
                                          "INSERT INTO cathedra_personnel (cid, mid) VALUES (9731, 9812);")),
              QString());
    // The full administrator level lets any user write. The full cathedra level helps only someone
    // on the staff of the sheet's cathedra (9812, not 9813), and the full section level only the
    // lesson's teacher (9811, not 9813). With read levels everywhere, even the teacher cannot
    // write.
    const struct {
        const char *admin, *cathedra, *section;
        qint32 user;
        bool writable;
    } cases[] = {
        {"Полный", "Нет", "Нет", 9813, true},
        {"Нет", "Полный", "Нет", 9812, true},
        {"Нет", "Полный", "Нет", 9813, false},
        {"Нет", "Нет", "Полный", 9811, true},
        {"Нет", "Нет", "Полный", 9813, false},
        {"Чтение", "Чтение", "Чтение", 9811, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.admin) + c.cathedra + c.section + std::to_string(c.user));
        // All three levels are set in every case, since an entry left from the previous case would
        // otherwise still count. They and the user are in place before the sheet is opened.
        m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости. Администратор"), QString::fromUtf8(c.admin));
        m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости. Ответственный кафедры"), QString::fromUtf8(c.cathedra));
        m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости"), QString::fromUtf8(c.section));
        xpApp().GetUserInfo()->Mid = c.user;
        TxpqdmJournalCertEditForm *f = edit(9601);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->ReadOnly, !c.writable);
        // The four checks belong together: a reader must lose the admission box, the retake button
        // and the Apply button at once.
        EXPECT_EQ(f->cbAllowance->isEnabled(), c.writable);
        EXPECT_EQ(f->RetakeButton->isEnabled(), c.writable);
        EXPECT_EQ(f->ApplyButton->isVisibleTo(f), c.writable);
    }
    // Reopening a closed sheet needs its own right; its scans are read-only.
    m_access.Levels.clear();
    db().errorOf(QStringLiteral("UPDATE journalcertification SET closed = 1 WHERE jcid = 9601"));
    // This key is spelled "зачетные", with е, while the three keys above have ё. Copying one of
    // them would set a different entry.
    m_access.Levels.insert(QStringLiteral("Экзамен./зачетные ведомости. Право открыть"), QStringLiteral("Нет"));
    EXPECT_FALSE(edit(9601)->cbIsClosed->isEnabled());
    // Reads the scans of the form that the line above has just opened, which m_ref still holds.
    EXPECT_FALSE(m_ref.get()->findChild<TxpFilesFrame *>()->btnAddFile->isEnabled());
    m_access.Levels.insert(QStringLiteral("Экзамен./зачетные ведомости. Право открыть"), QStringLiteral("Полный"));
    // The sheet is opened again because the changed right has to be seen by a new opening.
    EXPECT_TRUE(edit(9601)->cbIsClosed->isEnabled());
    db().errorOf(QStringLiteral("UPDATE journalcertification SET closed = 0 WHERE jcid = 9601"));
}

TEST_F(JournalCertEdit, ExaminersAreRemovedAtOnceAndRewrittenOnSave)
{
    // Жуков teaches the lesson; Зайцев and Иванов are members of the commission.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO journalcertificationmembers (jcid, mid, \"teacherType\") VALUES "
                                          "(9601, 9812, 'Председатель'), (9601, 9813, 'Дополнительный'), (9601, 9811, NULL);")),
              QString());
    TxpqdmJournalCertEditForm *f = edit(9601);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mExamPeople->toPlainText(),
              QStringLiteral("Жуков Сергей Павлович\nИванов Роман Ильич\nЗайцев Николай Олегович"));
    QStringList rows;
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling())
        rows << n->getValue(f->IDColumn->GetItemIndex()).toString() + u'|' + n->getValue(f->TeacherTypeColumn->GetItemIndex()).toString();
    // The grid lists the examiners in the same order as the text above, which is not the order of
    // their ids: 9813 comes before 9812.
    EXPECT_EQ(rows, (QStringList{"9811|", "9813|Дополнительный", "9812|Председатель"}));
    // Item 1 is the second row, examiner 9813. The query after the click finds him gone although
    // nothing has been saved yet.
    f->Grid->SetFocusedNode(f->Grid->getItem(1));
    f->TransferOutButton->click();
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(mid::text, ',' order by mid) from journalcertificationmembers where jcid = 9601")),
              QStringLiteral("9811,9812"));
    // Saving keeps the lesson's teacher with an empty kind and the typed member.
    f->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(mid, ':', \"teacherType\"), ',' order by mid) from "
                                    "journalcertificationmembers where jcid = 9601")),
              QStringLiteral("9811:,9812:Председатель"));
    // A closed sheet keeps its commission.
    db().errorOf(QStringLiteral("UPDATE journalcertification SET closed = 1 WHERE jcid = 9601"));
    f = edit(9601);
    // A row is focused first, so that the refusal to remove can only come from the sheet being
    // closed and not from having nothing selected.
    f->Grid->SetFocusedNode(f->Grid->getItem(0));
    // Both buttons must refuse, each with its own text. A new driver for each pass keeps the count
    // of seen boxes at one.
    for (TAdvGlowButton *b : {f->TransferInButton, f->TransferOutButton}) {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        b->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, b == f->TransferInButton ? QStringLiteral("Ведомость закрыта, добавление невозможно")
                                                                       : QStringLiteral("Ведомость закрыта, удаление невозможно"));
    }
    db().errorOf(QStringLiteral("UPDATE journalcertification SET closed = 0 WHERE jcid = 9601"));
}

// Goes through the refusals in the order in which the button meets them: the sheet is still open,
// nobody is chosen, a chosen learner is already on an open sheet. Each step removes the obstacle
// of the one before.
TEST_F(JournalCertEdit, ANewSheetNeedsAClosedSheetAndChosenLearners)
{
    TxpqdmJournalCertEditForm *f = edit(9601);
    ASSERT_NE(f, nullptr);
    // Kind 1 is the state in which the button offers to create a retake sheet.
    ASSERT_EQ(f->FNewSheetKind, 1);
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->RetakeButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Закройте ведомость и сохраните изменения"));
    }
    db().errorOf(QStringLiteral("UPDATE journalcertification SET closed = 1 WHERE jcid = 9601"));
    // The sheet was closed directly in the table, so it has to be opened again for the editor to
    // know.
    f = edit(9601);
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->RetakeButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Выберите обучающихся"));
    }
    // Григорьев may sit again; an open retake sheet already lists him.
    db().errorOf(QStringLiteral("INSERT INTO jc_retake_students (jcid, mid) VALUES (9603, 9804)"));
    // Calls the grid's mouse handler directly to choose row 4, learner 9804. The open sheet named
    // in the message below is 9603, where the statement above has just put him.
    f->GradesMouseDown(0, 4);
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->RetakeButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Есть незакрытые ведомости (Э-7/1) для выбранных обучающихся"));
    }
    // Takes the learner off the retake sheet and reopens the main one, leaving both as the fixture
    // made them.
    db().errorOf(QStringLiteral("DELETE FROM jc_retake_students WHERE jcid = 9603 AND mid = 9804;"
                                "UPDATE journalcertification SET closed = 0 WHERE jcid = 9601"));
}

TEST_F(JournalCertEdit, TheCommissionButtonOpensTheFocusedSheet)
{
    // The shell is built on the registry that SetUp() filled, and must be alive while the button
    // is used.
    xp::testing::TestModuleShell shell(&m_registry);
    TxpqdmJournalCertForm *f = loaded();
    // The column's name joins the lesson 9901, the discipline 9751 and the sheet 9603. Focusing it
    // chooses the sheet to open, here the retake and not the main one.
    f->Grid->SetFocusedColumn(f->Grid->ColumnByName(QStringLiteral("c9901c9751c9603")));
    qint32 opened = 0;
    QString number;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // This runs while the click below is still waiting on the modal editor. The values are copied
    // out here because the editor is cancelled before the click returns. If no editor came up,
    // opened would stay 0 and the check after the click would fail.
    driver.then([&](QWidget *w) {
        auto *editor = qobject_cast<TxpqdmJournalCertEditForm *>(w);
        ASSERT_NE(editor, nullptr);
        opened = editor->FJcid;
        number = editor->edtJNumber->text();
        editor->CancelButton->click();
    });
    f->MembersButton->click();
    EXPECT_EQ(opened, 9603);
    EXPECT_EQ(number, QStringLiteral("Э-7/1"));
}

TEST_F(JournalCertEdit, AddingOffersWorkingTeachersNotYetOnTheCommission)
{
    // Learner 9801 has a working status but no teachers row, so he must not be offered. 9813
    // teaches another discipline, 9752, and must be offered all the same.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO xp_personal_file (mid, workstatus) VALUES (9811, 'Работает'), "
                                          "(9812, 'Работает'), (9813, 'Работает'), (9801, 'Работает');"
                                          "INSERT INTO teachers (mid, cid) VALUES (9811, 9751), (9812, 9751), (9813, 9752);")),
              QString());
    TxpqdmJournalCertEditForm *f = edit(9601);
    ASSERT_NE(f, nullptr);
    // Presses the add button, notes the names the picker offers, marks the given key and confirms.
    // The names are read before the choice is made, because the picker closes inside the click.
    const auto offer = [f](const QString &Mark) {
        QStringList offered;
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Выбор экзаменатора"));
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, 1);
            picker->MarkKeys(Mark);
            picker->SelectButtonClick();
        });
        f->TransferInButton->click();
        return offered;
    };
    // 9811, who teaches the lesson, is offered as well: he is shown as an examiner but has no row
    // among the commission's members.
    EXPECT_EQ(offer(QStringLiteral("9812")), (QStringList{"Жуков С.П.", "Зайцев Н.О.", "Иванов Р.И."}));
    // The new member is in the table straight after the picker closes, without SaveData(), and
    // gets the kind "Дополнительный" by default.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(mid, ':', \"teacherType\"), ',') from journalcertificationmembers "
                                    "where jcid = 9601")),
              QStringLiteral("9812:Дополнительный"));
    EXPECT_EQ(f->mExamPeople->toPlainText(), QStringLiteral("Жуков Сергей Павлович\nЗайцев Николай Олегович"));
    // The second time nobody added the first time.
    EXPECT_EQ(offer(QStringLiteral("9813")), (QStringList{"Жуков С.П.", "Иванов Р.И."}));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(mid::text, ',' order by mid) from journalcertificationmembers where jcid = 9601")),
              QStringLiteral("9812,9813"));
}

TEST_F(JournalCertEdit, ControlDebtorsAreAskedAboutAndMayBeLeftOut)
{
    // The exam lesson's planned topic is a control; Григорьев failed it and
    // is not admitted. Андреев is not admitted either but has no debt.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, iscontrol) VALUES (9901, 9791, 1, 1);"
                  "INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade) VALUES (9804, 9901, 9791, '2/н'), "
                  "(9802, 9901, 9791, '5');"
                  "UPDATE term_grades SET grade = 'False' WHERE mid = 9801 AND trmtid = 11 AND cid = 9751;")),
              QString());
    TxpqdmJournalCertEditForm *f = edit(9601);
    ASSERT_NE(f, nullptr);
    const QList<QPair<qint32, QString>> debtors = f->ListControlDebtors();
    ASSERT_EQ(debtors.size(), 1);
    EXPECT_EQ(debtors.first().first, 9804);
    EXPECT_EQ(debtors.first().second, QStringLiteral("Григорьев С.Л."));
    xp::testing::ModalDriver boxes;
    // With debtors present the question has three answers, and "Нет" here means everyone except
    // the debtors and not a refusal.
    boxes.press(QStringLiteral("Нет"));
    f->cbAllowance->setChecked(true);
    ASSERT_EQ(boxes.seen().size(), 1);
    // Only the beginning is compared, up to the first debtor's name, so text after it does not
    // matter.
    EXPECT_TRUE(boxes.seen().first().text.startsWith(QStringLiteral(
        "По данной дисциплине имеются курсанты, не прошедшие РК. Выдать допуск? \r\nДа - выдать всем. Нет - выдать всем, кроме "
        "не прошедших РК. Отмена - не выдавать никому. \r\nГригорьев С.Л.")))
        << boxes.seen().first().text.toStdString();
    // Everybody but the debtor.
    EXPECT_EQ(f->Grades->Cells(3, 1), QStringLiteral("Допуск"));
    EXPECT_EQ(f->Grades->Cells(3, 4), QStringLiteral("н/д"));
    EXPECT_TRUE(f->lblNotAllAdmitted->isVisibleTo(f));
    f->SaveData();
    // The saved rows follow the grid: 9801 turned from False to True and 9804 stayed False.
    EXPECT_EQ(admissions(), QStringLiteral("9801=True,9802=True,9803=True,9804=False,9805=True"));
}

// The third source of control lessons: the lesson's number and topic are a
// control lesson of the thematic plan of the group's curriculum.
TEST_F(JournalCertEdit, AControlLessonOfTheThematicPlanMakesDebtors)
{
    // Builds the whole chain that leads from the group to the control lesson: intake 9764,
    // curriculum 9763, its discipline 9765, programme 9766, thematic plan 9767 and plan lesson
    // 9768. The scheduled lesson then matches the last one by number 3 and topic 9769, and 9804
    // has a failing grade for it.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO qualif_demands (q_demand_id, mpid) VALUES (9761, 9762);"
                  "INSERT INTO curriculum (idcurriculum, q_demand_id) VALUES (9763, 9761);"
                  "UPDATE groupname SET f_militaryprofession = 9762, syid = 9764 WHERE gid = 9741;"
                  "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9763, 9764);"
                  "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (9765, 9763, 9751);"
                  "INSERT INTO curriculum_course (id_curriculum_course, id_curr_detail, status) VALUES (9766, 9765, 2);"
                  "INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status) VALUES (9767, 9766, 9751, 0);"
                  "INSERT INTO course_tema_detail (id, course_tema_plan, oid, tema_num, control) VALUES (9768, 9767, 9769, '3', 1);"
                  "UPDATE qdm_schedule SET lesson_num = 3, f_organizations = 9769 WHERE sheid = 9901;"
                  "INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade) VALUES (9804, 9901, 9791, '2');")),
              QString());
    TxpqdmJournalCertEditForm *f = edit(9601);
    ASSERT_NE(f, nullptr);
    // Each case breaks one link of the chain and gives the statement that mends it. The first case
    // changes nothing, and the empty results of the others mean something only because it finds
    // the debtor.
    struct Case
    {
        const char *what, *change, *undo;
        bool debtor;
    } cases[] = {
        {"a control lesson of the plan", "SELECT 1", "SELECT 1", true},
        {"a lesson of another topic", "UPDATE qdm_schedule SET f_organizations = 9770 WHERE sheid = 9901",
         "UPDATE qdm_schedule SET f_organizations = 9769 WHERE sheid = 9901", false},
        {"another lesson number", "UPDATE qdm_schedule SET lesson_num = 4 WHERE sheid = 9901",
         "UPDATE qdm_schedule SET lesson_num = 3 WHERE sheid = 9901", false},
        {"a plan that is not in force", "UPDATE course_tema_plan SET status = 1 WHERE id = 9767",
         "UPDATE course_tema_plan SET status = 0 WHERE id = 9767", false},
        {"a programme not approved", "UPDATE curriculum_course SET status = 1 WHERE id_curriculum_course = 9766",
         "UPDATE curriculum_course SET status = 2 WHERE id_curriculum_course = 9766", false},
        {"a plan lesson that is no control", "UPDATE course_tema_detail SET control = 0 WHERE id = 9768",
         "UPDATE course_tema_detail SET control = 1 WHERE id = 9768", false},
        {"a curriculum of another intake", "UPDATE studyyears2curriculum SET syid = 9799 WHERE idcurriculum = 9763",
         "UPDATE studyyears2curriculum SET syid = 9764 WHERE idcurriculum = 9763", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(db().errorOf(QString::fromUtf8(c.change)), QString());
        // The editor was opened once, before the loop, so this call has to read the plan from the
        // database each time for the cases to differ.
        const QList<QPair<qint32, QString>> debtors = f->ListControlDebtors();
        // The link is mended before the result is checked, so a failed expectation does not spoil
        // the next case.
        ASSERT_EQ(db().errorOf(QString::fromUtf8(c.undo)), QString());
        EXPECT_EQ(debtors.size(), c.debtor ? 1 : 0);
        // The size check above does not stop the test, so an empty list must be kept away from
        // first().
        if (c.debtor && !debtors.isEmpty())
            EXPECT_EQ(debtors.first().first, 9804);
    }
}

// A sheet opened without a key is a new one: dated today, without the
// examiners' and scans' pages and outside any term. The rights that follow
// enable the admission box again for a writer; without learners it refuses.
TEST_F(JournalCertEdit, ANewSheetStartsTodayWithoutItsPages)
{
    // Key 0 stands for no record, which makes the editor start a new sheet.
    TxpqdmJournalCertEditForm *f = edit(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->DateEdit->text(), xp::today().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_FALSE(f->Pages->isTabVisible(f->Pages->indexOf(f->SostavPage)));
    EXPECT_FALSE(f->Pages->isTabVisible(f->Pages->indexOf(f->PageScan)));
    // Zero means that the sheet belongs to no term.
    EXPECT_EQ(f->FTermId, 0);
    EXPECT_TRUE(f->cbAllowance->isEnabled());
    xp::testing::ModalDriver boxes;
    boxes.passBusyWindows();
    boxes.press(QStringLiteral("Ок"));
    // Turns the box from its present state, since setting the value it already has would signal
    // nothing and raise no message.
    f->cbAllowance->setChecked(!f->cbAllowance->isChecked());
    QStringList said;
    // The driver also records the windows it passes by. Those titled "Поиск" are left out, so that
    // exactly one message has to remain.
    for (const xp::testing::ModalSeen &w : boxes.seen())
        if (w.title != QStringLiteral("Поиск"))
            said << w.text;
    EXPECT_EQ(said, QStringList{QStringLiteral("В ведомости нет обучающихся, нельзя изменить допуск группе")});
    // An opened sheet has both pages.
    f = edit(9601);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Pages->isTabVisible(f->Pages->indexOf(f->SostavPage)));
    EXPECT_TRUE(f->Pages->isTabVisible(f->Pages->indexOf(f->PageScan)));
}

} // namespace
