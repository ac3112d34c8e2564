// The attestation questions and tasks of the work-programme editor against
// the real data service: loading per term, the dialog and its checks, adding,
// editing, deleting and moving, the term switch, the transactional save and
// the files the items name.
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "RecordingUserDialogs.h"
#include "xpEventGuard.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "VirtualStringTree.h"
#include "course/xpCurriculumCourseAttestationEditFormUnit.h"
#include "course/xpCurriculumCourseEditFormUnit.h"
#include "cxComboBox.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpRoleAccessUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>

// Drives the programme editor through its own widgets and checks both what the lists show and what
// the database then holds. The base rows go in once for the suite; each test opens programme 1960
// afresh, and a snapshot of the stored items taken before the test is the yardstick for "nothing
// was written". Modal dialogs block the call that raises them, so the answers are queued on a
// driver before the click or term switch that brings the dialog up. Tests that save put the item
// rows back through a scope guard, because the database outlives the single test.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

// Programme 1960 ends in an exam in term 1971 and a test in term 1972: two
// questions and a task (naming a file) for the first, one question for the
// second.
const char *const kAttestationSql = R"SQL(
INSERT INTO courses (cid, title, course_index) VALUES (1961, 'Огневая подготовка', 'Б1.О.51');
INSERT INTO curriculum (idcurriculum, cname, confirm_date) VALUES (1961, 'План огневой 2024', '2024-06-01');
INSERT INTO termslist (tlid, name, "number") VALUES (1971, '1 семестр', '1'), (1972, '2 семестр', '2');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, fin_exam, fin_test) VALUES
  (19611, 1961, 1961, 20, ARRAY[1971], ARRAY[1972]);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version) VALUES (1960, 'РПД Огневая', 19611, 1, 2);
)SQL";
// Kept apart from the base rows because restore() runs this text again after deleting the items;
// the course, curriculum and term rows stay in place and must not be inserted twice.
const char *const kItemsSql = R"SQL(
INSERT INTO curriculum_course_attestation_questions (id_curriculum_course, tlid, qnumber, qtext, file_name) VALUES
  (1960, 1971, 1, 'Устройство автомата', ''), (1960, 1971, 2, 'Меры безопасности', ''), (1960, 1972, 1, 'Баллистика', '');
INSERT INTO curriculum_course_attestation_tasks (id_curriculum_course, tlid, tnumber, ttext, file_name) VALUES
  (1960, 1971, 1, 'Неполная разборка', 'схема.pdf');
)SQL";

class CurriculumCourseAttestation : public xp::testing::ModuleTest
{
protected:
    // Runs once for all tests here. An empty string from errorOf means both scripts went through;
    // otherwise its text becomes the failure message.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kAttestationSql) + QString::fromUtf8(kItemsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The registry is emptied before the module registers, so no form left by another test can
    // answer for this one. The access level has to be in place before a form is opened, which
    // happens in the test body.
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Полный"));
        SetAccessService(&m_access);
        // Taken before the test touches anything. A test compares against it to tell whether a
        // save reached the tables.
        m_stored = storedItems();
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the registered forms it was opened
        // with are still there.
        close();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Can be called with no form open: open() calls it before each new form and TearDown() calls
    // it once more.
    void close()
    {
        if (m_form) {
            // Tests may end with lists still marked as changed, so the flag is set ahead of
            // close(); a question here would have no driver to answer it.
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        // No event loop runs between tests, so deletions posted with deleteLater() are delivered
        // by hand. Without this the old form could live on into the next open().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns nullptr after recording a failure. ASSERT macros cannot be used in a function that
    // returns a value, so the callers assert the result themselves before using it.
    TxpCurriculumCourseEditForm *open()
    {
        close();
        m_ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr, QString(), 1960);
        m_form = qobject_cast<TxpCurriculumCourseEditForm *>(m_ref.get());
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        // Only the attestation page is brought forward; the files page stays unvisited, which the
        // adding test relies on when it looks at the files offered.
        m_form->PageControl1->setCurrentWidget(m_form->AttestationPage);
        return m_form;
    }
    // "number text|file" per item.
    static QStringList items(TVirtualStringTree *List)
    {
        QStringList l;
        for (PVirtualNode n = List->GetFirst(); n; n = List->GetNextSibling(n)) {
            const TAttestationItemData *d = TxpCurriculumCourseEditForm::AttestationItem(n);
            // An item without a file ends in a bare bar, as in "1 Баллистика|". Text and file name
            // are filled in by one arg() call, so a percent sign and digit inside the text are not
            // taken for a placeholder.
            l << QStringLiteral("%1 %2|%3").arg(d->Number).arg(d->Text, d->FileName);
        }
        return l;
    }
    // "term:number:text:file" of every stored item, questions then tasks.
    QString storedItems()
    {
        // The ordering inside the aggregates makes the string comparable from run to run.
        // concat_ws keeps empty strings but skips nulls: an empty file name leaves a trailing
        // colon, as in "1972:1:Баллистика:", while a table with no rows for the programme drops
        // out together with the " / ".
        return scalar(QStringLiteral(
            "SELECT concat_ws(' / ', (SELECT string_agg(concat_ws(':', tlid, qnumber, qtext, file_name), ',' ORDER BY tlid, qnumber) "
            "FROM curriculum_course_attestation_questions WHERE id_curriculum_course = 1960), "
            "(SELECT string_agg(concat_ws(':', tlid, tnumber, ttext, file_name), ',' ORDER BY tlid, tnumber) "
            "FROM curriculum_course_attestation_tasks WHERE id_curriculum_course = 1960))"));
    }
    // Deletes before inserting, so it gives the same rows whether the test saved, failed halfway
    // or changed nothing.
    void restore()
    {
        db().errorOf(QStringLiteral("DELETE FROM curriculum_course_attestation_questions WHERE id_curriculum_course = 1960; "
                                    "DELETE FROM curriculum_course_attestation_tasks WHERE id_curriculum_course = 1960; ")
                     + QString::fromUtf8(kItemsSql));
    }
    // Answers the item dialog: the text typed, the file chosen (empty: "Не
    // выбран"); what it offered is noted.
    static ModalDriver::Action answer(const QString &Text, const QString &File, QStringList *Offered = nullptr,
                                      QString *Caption = nullptr)
    {
        // The action runs later, when the dialog is up, so text and file are captured by copy.
        // Offered and Caption are copied as pointers: what they point to must outlive the driver.
        return [=](QWidget *w) {
            auto *d = qobject_cast<TxpCurriculumCourseAttestationFormEdit *>(w);
            // An unexpected window is reported by its class and closed, otherwise the modal call
            // would keep the test waiting.
            if (!d) {
                ADD_FAILURE() << ModalDriver::describe(w).className.toStdString();
                w->close();
                return;
            }
            if (Offered)
                for (int i = 0; i < d->cbFiles->count(); ++i)
                    *Offered << d->cbFiles->itemText(i);
            if (Caption)
                *Caption = d->windowTitle();
            d->Memo->setPlainText(Text);
            // Entry 0 is "Не выбран". A name that is not in the list gives -1 from findText, which
            // leaves the box with no selection.
            d->cbFiles->setCurrentIndex(File.isEmpty() ? 0 : d->cbFiles->findText(File));
            d->SaveButton->click();
        };
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
    // Turns null by itself when the form is destroyed, so close() can test it without knowing who
    // deleted the form.
    QPointer<TxpCurriculumCourseEditForm> m_form;
    QString m_stored;
};

TEST_F(CurriculumCourseAttestation, TheTermsListsAreLoadedPerTerm)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbAttestationTerms->count(), 2);
    EXPECT_EQ(f->CurrentAttestationTerm, 1971);
    EXPECT_EQ(items(f->vtQuestions), QStringList({"1 Устройство автомата|", "2 Меры безопасности|"}));
    EXPECT_EQ(items(f->vtTasks), QStringList({"1 Неполная разборка|схема.pdf"}));
    // The text column shows the file name on a second line below the task, though the item holds
    // the two separately.
    QString shown;
    f->vtTasks->OnGetText(f->vtTasks, f->vtTasks->GetFirst(), 1, shown);
    EXPECT_EQ(shown, QStringLiteral("Неполная разборка\nсхема.pdf"));
    // No driver is waiting here: with nothing changed, the switch is expected to go through
    // without a question.
    f->cbAttestationTerms->setCurrentIndex(1);
    EXPECT_EQ(f->CurrentAttestationTerm, 1972);
    EXPECT_EQ(items(f->vtQuestions), QStringList({"1 Баллистика|"}));
    EXPECT_TRUE(items(f->vtTasks).isEmpty());
    // The first term sits at position 0; an id that is not in the box gives -1.
    EXPECT_EQ(f->IndexOfAttestationTerm(1971), 0);
    EXPECT_EQ(f->IndexOfAttestationTerm(1), -1);
}

TEST_F(CurriculumCourseAttestation, AddingEditingDeletingAndMovingKeepTheNumbersAndTheSaveStoresThem)
{
    // This test saves, so the rows are put back even when an ASSERT leaves the body early.
    const auto cleanup = qScopeGuard([this] { restore(); });
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    QStringList offered;
    QString caption;
    {
        ModalDriver driver;
        // The apostrophe and backslash are there to be carried unchanged through the dialog, the
        // list and the SQL of the save.
        driver.then(answer(QStringLiteral("Ствол д'Арси \\ канал"), QString(), &offered, &caption));
        f->bAttestationQuestionAdd->click();
        // Nothing left pending proves that the dialog did come up and took the answer.
        EXPECT_EQ(driver.pending(), 0);
    }
    // The files tab was never opened: nothing but "Не выбран".
    EXPECT_EQ(offered, QStringList{QStringLiteral("Не выбран")});
    EXPECT_EQ(caption, QStringLiteral("Вопросы к экзамену (зачёту)"));
    EXPECT_EQ(items(f->vtQuestions), QStringList({"1 Устройство автомата|", "2 Меры безопасности|", "3 Ствол д'Арси \\ канал|"}));
    EXPECT_TRUE(f->IsControlChanged(f->vtQuestions));

    // From 1 Устройство, 2 Меры, 3 Ствол, moving the third up gives Устройство, Ствол, Меры;
    // deleting the first then leaves Ствол as 1 and Меры as 2. The numbers follow the position,
    // not the item.
    f->vtQuestions->SetFocusedNode(f->vtQuestions->topLevelItem(2));
    f->bAttestationQuestionUp->click();
    f->vtQuestions->SetFocusedNode(f->vtQuestions->topLevelItem(0));
    f->bAttestationQuestionDelete->click();
    EXPECT_EQ(items(f->vtQuestions), QStringList({"1 Ствол д'Арси \\ канал|", "2 Меры безопасности|"}));
    f->vtQuestions->SetFocusedNode(f->vtQuestions->topLevelItem(1));
    {
        ModalDriver driver;
        driver.then(answer(QStringLiteral("Меры безопасности на стрельбище"), QString()));
        f->bAttestationQuestionEdit->click();
    }
    {
        ModalDriver driver;
        driver.then(answer(QStringLiteral("Снаряжение магазина"), QString(), nullptr, &caption));
        f->bAttestationTaskAdd->click();
    }
    EXPECT_EQ(caption, QStringLiteral("Практические к экзамену (зачёту)"));
    // The new task was appended as number 2; moving it up makes it 1 and pushes the loaded one,
    // with its file, to 2.
    f->vtTasks->SetFocusedNode(f->vtTasks->topLevelItem(1));
    f->bAttestationTaskUp->click();
    EXPECT_EQ(items(f->vtTasks), QStringList({"1 Снаряжение магазина|", "2 Неполная разборка|схема.pdf"}));

    f->SaveAttestationQuestions();
    f->SaveAttestationTasks();
    EXPECT_FALSE(f->IsControlChanged(f->vtQuestions));
    EXPECT_FALSE(f->IsControlChanged(f->vtTasks));
    // The question of term 1972 is still there: the save replaced the items of the current term
    // and left the other term alone.
    EXPECT_EQ(storedItems(), QStringLiteral("1971:1:Ствол д'Арси \\ канал:,1971:2:Меры безопасности на стрельбище:,1972:1:Баллистика: / "
                                            "1971:1:Снаряжение магазина:,1971:2:Неполная разборка:схема.pdf"));
}

TEST_F(CurriculumCourseAttestation, AFailingInsertLeavesTheStoredItemsAndTheMark)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // Longer than the column takes.
    TxpCurriculumCourseEditForm::AttestationItem(f->vtQuestions->topLevelItem(1))->FileName = QString(300, u'ф');
    // The name was written straight into the item, past the buttons, so the mark has to be set by
    // hand.
    f->MarkControlChanged(f->vtQuestions);
    EXPECT_ANY_THROW(f->SaveAttestationQuestions());
    // The bad value sits on the second question. Equality with the snapshot shows that neither the
    // removal of the old rows nor an insert of the first question survived the error.
    EXPECT_EQ(storedItems(), m_stored);
    EXPECT_TRUE(f->IsControlChanged(f->vtQuestions));
}

TEST_F(CurriculumCourseAttestation, TheTermSwitchAsksAboutChanges)
{
    const auto cleanup = qScopeGuard([this] { restore(); });
    // The answer pressed, then what must hold after it: the box position, the current term, the
    // questions shown, whether the list is still marked, and whether the tables differ from the
    // snapshot.
    struct Case
    {
        const char *answer;
        int index;
        qint32 term;
        QStringList questions;
        bool marked;
        bool stored;
    };
    // The order matters. "Отмена" and "Нет" write nothing, so each following case starts from the
    // original rows; "Да" changes them and comes last, and the check after the loop reads its
    // result. After "Нет" the second term is loaded but the mark stays.
    const Case cases[] = {
        {"Отмена", 0, 1971, {"1 Меры безопасности|"}, true, false},
        {"Нет", 1, 1972, {"1 Баллистика|"}, true, false},
        {"Да", 1, 1972, {"1 Баллистика|"}, false, true},
    };
    for (const Case &c : cases) {
        // Opening again drops the previous case's unsaved deletion and reads both questions from
        // the database.
        TxpCurriculumCourseEditForm *f = open();
        ASSERT_TRUE(f);
        f->vtQuestions->SetFocusedNode(f->vtQuestions->topLevelItem(0));
        f->bAttestationQuestionDelete->click();
        ModalDriver driver;
        // Queued before the switch, because setCurrentIndex does not return until the question is
        // answered.
        driver.press(QString::fromUtf8(c.answer));
        f->cbAttestationTerms->setCurrentIndex(1);
        ASSERT_EQ(driver.seen().size(), 1) << c.answer;
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Сохранить вопросы и задачи за семестр?"));
        EXPECT_EQ(f->cbAttestationTerms->currentIndex(), c.index) << c.answer;
        EXPECT_EQ(f->CurrentAttestationTerm, c.term) << c.answer;
        EXPECT_EQ(items(f->vtQuestions), c.questions) << c.answer;
        EXPECT_EQ(f->IsControlChanged(f->vtQuestions), c.marked) << c.answer;
        EXPECT_EQ(storedItems() != m_stored, c.stored) << c.answer;
    }
    // Deleting the first question renumbered the second to 1 before it was stored; the task and
    // the other term's question are as before.
    EXPECT_EQ(storedItems(), QStringLiteral("1971:1:Меры безопасности:,1972:1:Баллистика: / 1971:1:Неполная разборка:схема.pdf"));
}

TEST_F(CurriculumCourseAttestation, TheDialogRefusesAnEmptyOrTooLongTextAndPutsAChosenFileOnALineOfItsOwn)
{
    // Stands alone without a form or server; the dialog takes its choices from this list, which is
    // filled by hand.
    TxpFilesFrame files;
    files.lbFiles->addItem(QStringLiteral("схема.pdf"));
    files.lbFiles->addItem(QStringLiteral("таблица д'Арси.xlsx"));
    struct Case
    {
        const char *name;
        QString text;
        QString file;
        QString warning;
        QString stored;
    };
    // The letter takes one QChar, so this text has exactly the permitted length; one letter more
    // is the shortest text that is refused.
    const QString longest(TxpCurriculumCourseAttestationFormEdit::MaxTextLength, u'ё');
    // An empty warning means the text is accepted. With a file chosen, "Разобрать" is stored with
    // a line break added, while "Разобрать\n" already ends in one and gets no second.
    const Case cases[] = {
        {"blank", QStringLiteral("  \n "), QString(), QStringLiteral("Введите текст задания"), QString()},
        {"too long", longest + u'ё', QString(), QStringLiteral("Текст задания превышает допустимую длину"), QString()},
        {"longest", longest, QString(), QString(), longest},
        {"with a file", QStringLiteral("Разобрать"), QStringLiteral("таблица д'Арси.xlsx"), QString(), QStringLiteral("Разобрать\n")},
        {"file after an empty line", QStringLiteral("Разобрать\n"), QStringLiteral("схема.pdf"), QString(), QStringLiteral("Разобрать\n")},
    };
    for (const Case &c : cases) {
        TxpCurriculumCourseAttestationFormEdit d;
        d.FilesFrame = &files;
        // Set beforehand to show that the dialog opens with the item's present file selected
        // rather than entry 0.
        d.FileName = QStringLiteral("схема.pdf");
        QStringList offered;
        QString preselected;
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            for (int i = 0; i < d.cbFiles->count(); ++i)
                offered << d.cbFiles->itemText(i);
            preselected = d.cbFiles->currentText();
            d.Memo->setPlainText(c.text);
            d.cbFiles->setCurrentIndex(c.file.isEmpty() ? 0 : d.cbFiles->findText(c.file));
            d.SaveButton->click();
            if (!c.warning.isEmpty())
                QCoreApplication::processEvents();
        });
        // A refusal leaves the dialog open: after the warning is dismissed it has to be cancelled,
        // or ShowModal would not return.
        if (!c.warning.isEmpty()) {
            driver.press(QStringLiteral("Ок"));
            driver.then([](QWidget *w) { qobject_cast<TxpCurriculumCourseAttestationFormEdit *>(w)->CancelButton->click(); });
        }
        const int result = d.ShowModal();
        EXPECT_EQ(offered, QStringList({"Не выбран", "схема.pdf", "таблица д'Арси.xlsx"})) << c.name;
        EXPECT_EQ(preselected, QStringLiteral("схема.pdf")) << c.name;
        if (c.warning.isEmpty()) {
            EXPECT_EQ(result, mrOk) << c.name;
            EXPECT_EQ(d.Text, c.stored) << c.name;
            EXPECT_EQ(d.FileName, c.file) << c.name;
        } else {
            // The first window seen is the dialog itself and the second the warning; the dialog
            // may be counted again when it is cancelled.
            ASSERT_GE(driver.seen().size(), 2) << c.name;
            EXPECT_EQ(driver.seen()[1].text, c.warning) << c.name;
            EXPECT_NE(result, mrOk) << c.name;
        }
    }
}

TEST_F(CurriculumCourseAttestation, AFileAnItemOfAnyTermNamesCannotBeDeleted)
{
    TqdmConnection *c = dm().qdmConnection();
    QTemporaryDir dir;
    const QString folder = QStringLiteral("curriculum-course\\1960\\files\\");
    for (const QString &name : {QStringLiteral("схема.pdf"), QStringLiteral("лишний.pdf")}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        // Closed before the upload so that the bytes are on disk when the file is read by its
        // path.
        file.close();
        c->UploadFile(dir.filePath(name), folder + name, false, nullptr);
    }
    // Sorted, so the comparisons do not depend on the order in which the service lists the folder.
    const auto listing = [c, folder] {
        TStringList l;
        c->GetDirectoryListing(folder, l);
        QStringList r;
        for (int i = 0; i < l.Count(); ++i)
            r << l.Strings(i);
        r.sort();
        return r;
    };
    // Covers the named file alone; the free one is deleted by the test's last step.
    const auto cleanup = qScopeGuard([c, folder] { c->RemoveFile(folder + QStringLiteral("схема.pdf")); });
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // Seen from the second term, the first term's task still names it.
    f->cbAttestationTerms->setCurrentIndex(1);
    f->PageControl1->setCurrentWidget(f->FilesPage);
    ASSERT_EQ(f->CourseFiles->lbFiles->count(), 2);
    // Selects the files, the last one focused.
    const auto pick = [f](const QStringList &Names) {
        QListWidget *l = f->CourseFiles->lbFiles;
        l->clearSelection();
        for (const QString &name : Names)
            for (int i = 0; i < l->count(); ++i)
                if (l->item(i)->text() == name) {
                    // The Select flag adds the row to the selection while making it current. Plain
                    // setCurrentRow would drop the rows picked before it, and the two-file case
                    // would shrink to one.
                    l->setCurrentRow(i, QItemSelectionModel::Select);
                    l->item(i)->setSelected(true);
                }
    };
    // The named file alone, or focused beside it the free one.
    for (const QStringList &chosen : {QStringList{QStringLiteral("схема.pdf")},
                                      QStringList{QStringLiteral("схема.pdf"), QStringLiteral("лишний.pdf")}}) {
        // In the second round the focus is on the free file and the named one is merely selected.
        // The whole deletion must still be refused, with both files left on the server.
        pick(chosen);
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        f->CourseFiles->btnDeleteFile->click();
        ASSERT_EQ(driver.seen().size(), 1) << chosen.join(u',').toStdString();
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Невозможно удалить файл, так как он используется в промежуточной аттестации"));
        EXPECT_EQ(listing(), QStringList({"лишний.pdf", "схема.pdf"}));
    }
    {
        // The frame's own question goes through the controls' dialogs.
        xp::testing::RecordingUserDialogs dialogs;
        dialogs.addAnswer(true);
        xp::setControlDialogs(&dialogs);
        // Declared after the recorder, so it runs first on leaving the block and the global
        // pointer does not outlast the object.
        const auto reset = qScopeGuard([] { xp::setControlDialogs(nullptr); });
        pick({QStringLiteral("лишний.pdf")});
        f->CourseFiles->btnDeleteFile->click();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].operation, QStringLiteral("ConfirmYesNo"));
        EXPECT_EQ(dialogs.calls()[0].texts, QStringList{QStringLiteral("Удалить с сервера указанный файл(ы)?")});
    }
    // The free file went after the confirmation, and the file that the task names is still there.
    EXPECT_EQ(listing(), QStringList{QStringLiteral("схема.pdf")});
}

} // namespace
