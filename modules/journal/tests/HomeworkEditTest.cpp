// The homework assignment editor of a lesson occurrence against the real
// database and file store: loading (plan defaults, copied material, test
// states), the four ways of saving, the learner rows, clearing, the test
// removal questions and the opening of a learner's test result.

#include "TestModuleShell.h"
#include "HomeWorkEditFormUnit.h"
#include "BufDataset.h"
#include "DBCtrls.h"
#include "cxDBControls.h"
#include "xpqdmHomeWorkFactEditFormUnit.h"
#include "HomeworkShared.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "TreeListCells.h"
#include "QStringPrintTo.h"
#include "StringList.h"
#include "Streams.h"
#include "cxTreeList.h"
#include "genmessagesunit.h"
#include "qdmButtonEdit.h"
#include "Field.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Ids that must agree with the rows of the SQL fixture. Lesson opens with the plan's text, hours
// and material, Bare opens with an empty text, and Held serves the fact-mode tests. Store folders
// are named from the lesson and the week, so Lesson in this week is 8201_8211.
const int Lesson = 8201;
const int Bare = 8202;
const int Held = 8203;
const int Week = 8211;
const int Group = 8251;
// The learner ids stand in the order in which open and openFact add them, so tree node 0 is L1,
// node 1 is L2 and node 2 is L3. Assertions rely on that mapping.
const int L1 = 8291, L2 = 8292, L3 = 8293;

// Drives two editors through one set of helpers: THomeWorkEditForm through open, and
// TxpqdmHomeWorkFactEditForm through openFact. Results are checked in the database tables, the
// store folders, the recorded dialogs and the recorded form requests.
class HomeworkEdit : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite setup runs first because db() is used right after it.
        ModuleTest::SetUpTestSuite();
        QFile f(QStringLiteral(QOVA_HOMEWORK_FIXTURE));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The whole fixture goes to the server as one batch, once per suite. Tests must therefore
        // leave its rows as they are; only the three homework tables are emptied between tests.
        db().scalar(QString::fromUtf8(f.readAll()));
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Every test starts without homework rows, which is why later counts can run over a whole
        // table without a filter. The closing select gives the scalar call a value to return.
        db().scalar(QStringLiteral("delete from qdm_homework; delete from qdm_homework_fact; "
                                   "delete from qdm_homework_student; select 1"));
        // Files in the store are not touched by the deletes above, so a file left by one test
        // would show up in the cells of the next. Folders are cleared one by one, the nested
        // result folders included.
        for (int sheid : {Lesson, Bare, Held}) {
            clearFolder(QStringLiteral("homework\\%1_%2").arg(sheid).arg(Week));
            for (int mid : {L1, L2, L3}) {
                clearFolder(QStringLiteral("homework\\%1_%2\\result\\%3").arg(sheid).arg(Week).arg(mid));
                // The learner comes first in this path although it is the last argument: 8201,
                // 8211 and 8291 give homework_student\8291\8201_8211.
                clearFolder(QStringLiteral("homework_student\\%3\\%1_%2").arg(sheid).arg(Week).arg(mid));
                clearFolder(QStringLiteral("homework_student\\%3\\%1_%2\\result").arg(sheid).arg(Week).arg(mid));
                clearFolder(QStringLiteral("homework_student_Fact\\%3\\%1_%2").arg(sheid).arg(Week).arg(mid));
            }
        }
        clearFolder(QStringLiteral("lesson_detail\\8301\\students"));
        // The user info outlives the test, so the original id is kept for TearDown. The id 8299 is
        // what the saved rows must carry as teacher_mid, and it is also the author of the private
        // question set 8323.
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 8299;
        xp::TFormEntry recorder;
        // Stands in for the real result window: it stores the request and returns no widget, so
        // the tests can compare the inputs without a window being built.
        recorder.Create = [this](const xp::TFormRequest &r) -> QWidget * {
            m_opened << r;
            return nullptr;
        };
        m_registry.RegisterForm(QStringLiteral("TStudentTestResultForm"), recorder);
    }
    void TearDown() override
    {
        // The forms have no parent, so the fixture owns them. A QPointer turns null once its form
        // is gone, and deleting null does nothing, so tests that opened only one of the two forms,
        // or neither, need no special case.
        delete m_form.data();
        delete m_fact.data();
        // Other suites look at the whole lesson folder of the store.
        clearFolder(QStringLiteral("lesson_detail\\8301\\students"));
        xpApp().GetUserInfo()->Mid = m_mid;
        ModuleTest::TearDown();
    }

    // Removes the files that one listing of the folder returns. The names are collected before the
    // first removal, so the loop does not walk a list that changes under it.
    void clearFolder(const QString &Folder)
    {
        TStringList list;
        dm().qdmConnection()->GetDirectoryListing(Folder, list);
        for (int i = 0; i < list.Count(); ++i)
            dm().qdmConnection()->RemoveFile(Folder + QStringLiteral("\\") + list.Strings(i));
    }
    // The path includes the file name. The default content is a placeholder, since the tests look
    // at file names and not at what the files hold.
    void upload(const QString &Path, const QByteArray &Data = QByteArrayLiteral("содержимое"))
    {
        TMemoryStream stream(Data);
        dm().qdmConnection()->UploadStream(stream, Path, false);
    }
    // Names are sorted so that comparisons do not depend on the order in which the store lists
    // them.
    QStringList listing(const QString &Folder)
    {
        TStringList list;
        dm().qdmConnection()->GetDirectoryListing(Folder, list);
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names << list.Strings(i);
        names.sort();
        return names;
    }

    // Mode, lesson, access and learners are all set before LoadHomework, which works from them.
    // The previous form is deleted first, so a reference from an earlier call dangles after the
    // next one; tests that open twice go on through m_form or take the new reference.
    THomeWorkEditForm &open(int Sheid, bool Fact = false, bool Editable = true)
    {
        delete m_form.data();
        m_form = new THomeWorkEditForm(nullptr);
        m_form->FactMode = Fact;
        m_form->SetLesson(Sheid, Week, Group);
        m_form->SetEditable(Editable);
        m_form->Learners->AddObject(QStringLiteral("Ершов Д.О."), L1);
        m_form->Learners->AddObject(QStringLiteral("Жукова М.И."), L2);
        m_form->Learners->AddObject(QStringLiteral("Зайцев А.П."), L3);
        m_form->LoadHomework();
        return *m_form;
    }
    // Works on the Held lesson. Id 0 starts a new record through NewData, any other id loads that
    // stored row, and SetAccess follows in both cases, once the record is there. As with open, an
    // earlier reference is dead after the next call.
    TxpqdmHomeWorkFactEditForm &openFact(int Id, bool Editable = true)
    {
        delete m_fact.data();
        m_fact = new TxpqdmHomeWorkFactEditForm(nullptr);
        m_fact->sheid = Held;
        m_fact->week_id = Week;
        m_fact->gid = Group;
        m_fact->Editable = Editable;
        m_fact->ID = Id;
        m_fact->Learners->AddObject(QStringLiteral("Ершов Д.О."), L1);
        m_fact->Learners->AddObject(QStringLiteral("Жукова М.И."), L2);
        m_fact->Learners->AddObject(QStringLiteral("Зайцев А.П."), L3);
        if (Id == 0)
            m_fact->NewData();
        else
            m_fact->LoadData();
        m_fact->SetAccess();
        return *m_fact;
    }
    // A null value and an empty text both come out as an empty string here; a test that must tell
    // them apart reads the node and uses varIsNull.
    QString factCell(int Index, TcxTreeListColumn *Column)
    {
        return m_fact->gdPersonalHW->getItem(Index)->getValue(Column->ItemIndex()).toString();
    }
    TcxTreeListNode *row(int Index) { return m_form->gdPersonalHW->getItem(Index); }
    // Values are addressed by the column's item index, the same index the tests use when they
    // write into a node.
    QString cell(int Index, TcxTreeListColumn *Column)
    {
        return row(Index)->getValue(Column->ItemIndex()).toString();
    }
    // Node and column are set together because the result and folder commands act on the focused
    // cell: the node gives the learner, the column gives the kind of test or file.
    void focus(int Index, TcxTreeListColumn *Column)
    {
        m_form->gdPersonalHW->SetFocusedNode(row(Index));
        m_form->gdPersonalHW->SetFocusedColumn(Column);
    }
    // Returns a single value as text, so counts are compared with strings such as "0".
    QString rows(const QString &Sql) { return scalar(Sql); }

    // Filled by open and reset by itself when the form is destroyed, which keeps the delete in
    // open and TearDown from hitting a dead pointer.
    QPointer<THomeWorkEditForm> m_form;
    QPointer<TxpqdmHomeWorkFactEditForm> m_fact;
    xp::TModuleRegistry m_registry;
    // Declared after the registry because it takes the registry's address: members are built in
    // order of declaration and destroyed in reverse, so the registry outlives the shell.
    xp::testing::TestModuleShell m_shell{&m_registry};
    QList<xp::TFormRequest> m_opened;
    int m_mid = 0;
};

// Needs neither database nor store, hence a plain TEST outside the fixture.
TEST(HomeworkFileCaption, NamesOfAListingInOneCell)
{
    struct Case
    {
        QStringList names;
        QString expected;
    };
    // Blank names are neither shown nor counted. In the last case four entries hold one blank, so
    // three names remain: the first is shown and the other two become "+2".
    const Case cases[] = {
        {{}, QString()},
        {{QStringLiteral("  ")}, QString()},
        {{QStringLiteral("a.doc")}, QStringLiteral("a.doc")},
        // the listing's order: the larger age value first
        {{QStringLiteral("a.doc"), QStringLiteral("b.doc")}, QStringLiteral("a.doc +1")},
        {{QStringLiteral("a.doc"), QStringLiteral(" "), QStringLiteral("b.doc"), QStringLiteral("c.doc")},
         QStringLiteral("a.doc +2")},
    };
    for (const Case &c : cases) {
        TStringList list;
        for (const QString &n : c.names)
            list.Add(n);
        EXPECT_EQ(homework::FileListCaption(list), c.expected) << c.names.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(HomeworkEdit, OpensWithThePlanLessonsTaskHoursAndMaterial)
{
    // Material attached to the plan lesson for students; loading must copy it into the homework
    // folder of this occurrence.
    upload(QStringLiteral("lesson_detail\\8301\\students\\карта.pdf"));
    THomeWorkEditForm &f = open(Lesson);
    // No homework row exists yet, so the text and hours checked below come from the plan and not
    // from a saved assignment.
    EXPECT_EQ(f.hwid, 0);
    EXPECT_EQ(f.TextEdit->toPlainText(), QStringLiteral("Прочитать главу 3"));
    EXPECT_DOUBLE_EQ(f.HoursReq->value(), 2.5);
    EXPECT_EQ(listing(QStringLiteral("homework\\8201_8211")), QStringList{QStringLiteral("карта.pdf")});
    EXPECT_EQ(f.Files->lbFiles->count(), 1);
    // Filling in the defaults and copying files must not count as an edit, or a mere look at the
    // lesson would lead to the unsaved changes question.
    EXPECT_FALSE(f.SaveButton->isEnabled());
    // the group's second term of its course year: the even entry
    EXPECT_EQ(f.getParam(QStringLiteral("cid")), 8281);
    EXPECT_EQ(f.getParam(QStringLiteral("eyid")), 8261);
    EXPECT_EQ(f.getParam(QStringLiteral("tlid")), 8272);
    EXPECT_FALSE(f.CommonTestPanel->isHidden());
    EXPECT_TRUE(f.gcPersonalHWTest->Visible());
    EXPECT_EQ(cell(1, f.gcPersonalHWStudent), QStringLiteral("Жукова М.И."));

    // With nothing changed, cancelling closes at once without a dialog. The copied file stays in
    // the folder although no homework row was written.
    f.CancelButtonClick();
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(f.ModalResult(), mrCancel);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework")), QStringLiteral("0"));
    EXPECT_EQ(listing(QStringLiteral("homework\\8201_8211")), QStringList{QStringLiteral("карта.pdf")});

    // the common folder holds a file now: nothing more is copied
    upload(QStringLiteral("lesson_detail\\8301\\students\\схема.pdf"));
    // This deletes the form behind f, so f must not be used from here on.
    open(Lesson);
    EXPECT_EQ(listing(QStringLiteral("homework\\8201_8211")), QStringList{QStringLiteral("карта.pdf")});
}

TEST_F(HomeworkEdit, FirstSaveInsertsTheRowAndTheLearnersTasks)
{
    // Gives L2 a submitted answer but no task of his own, the case checked at the end of the test.
    upload(QStringLiteral("homework\\8202_8211\\result\\8292\\ответ.docx"));
    THomeWorkEditForm &f = open(Bare);
    EXPECT_TRUE(f.TextEdit->toPlainText().isEmpty());
    EXPECT_EQ(cell(1, f.gcPersonalHWGroupFiles), QStringLiteral("ответ.docx"));
    // The quotes inside the text show that it reaches the table unchanged and does not break the
    // statement.
    f.TextEdit->setPlainText(QStringLiteral("Решить задачу 5 'по карте'"));
    f.HoursReq->setValue(3);
    // Writes straight into the node, without the editor or its change event; the save takes the
    // learner's text from the node.
    row(0)->setValue(f.gcPersonalHWText->ItemIndex(), QStringLiteral("Подготовить доклад"));
    f.SaveButtonClick();
    ASSERT_GT(f.hwid, 0);
    EXPECT_EQ(f.ModalResult(), mrOk);
    // concat_ws leaves out NULL values, so a column saved as NULL would shorten the string and
    // fail the comparison. The cast to int prints the hours as 3 whatever scale the column has.
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', sheid, week_id, gid, text, work_hours::int, teacher_mid, "
                                  "filescount, questionset) from qdm_homework where hwid = %1").arg(f.hwid)),
              QStringLiteral("8202|8211|8251|Решить задачу 5 'по карте'|3|8299|0|0"));
    // the learner with only a result file keeps a row with an empty text
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws(':', type, student_mid, text, questionset), ',' "
                                  "order by student_mid) from qdm_homework_student where hwid = %1").arg(f.hwid)),
              QStringLiteral("2:8291:Подготовить доклад:0,2:8292::0"));
}

TEST_F(HomeworkEdit, SaveUpdatesAndEmptyingDeletesOnlyThisModesRows)
{
    // The stored row has group 0, and a learner row of type 4 hangs on the same hwid. This editor
    // works with type 2 when it is not in fact mode, so that row must be neither shown nor
    // deleted.
    db().scalar(QStringLiteral("insert into qdm_homework (hwid, sheid, week_id, gid, text, work_hours, questionset) "
                               "values (8401, 8202, 8211, 0, 'Старый текст', 2, 8321); "
                               "insert into qdm_homework_student (hwid, type, student_mid, text, questionset) values "
                               "(8401, 4, 8291, 'Факт другого занятия', 0); select 1"));
    THomeWorkEditForm &f = open(Bare);
    EXPECT_EQ(f.hwid, 8401);
    EXPECT_EQ(f.edtTest->Text(), QStringLiteral("Тест по ориентированию"));
    EXPECT_EQ(f.HoursReq->value(), 2);
    // The column speaks for each learner separately: for the same common test, L1 shows the title
    // of the set while L2 shows the text for a test not started.
    EXPECT_EQ(cell(0, f.gcPersonalHWCommonTest), QStringLiteral("Тест по ориентированию"));
    EXPECT_EQ(cell(1, f.gcPersonalHWCommonTest), QStringLiteral("Не приступал"));
    // the learner rows are those of the homework row's group: gid 0 shows none
    EXPECT_TRUE(cell(0, f.gcPersonalHWText).isEmpty());
    f.TextEdit->setPlainText(QStringLiteral("Новый текст"));
    f.SaveButtonClick();
    // The row is updated in place under the same hwid, the group becomes the one the form was
    // opened with, and the untouched common test is kept.
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', text, gid, questionset) from qdm_homework where hwid = 8401")),
              QStringLiteral("Новый текст|8251|8321"));

    // Since the save above the homework row carries group 8251, so this learner row is found on
    // the next load, unlike under group 0.
    db().scalar(QStringLiteral("insert into qdm_homework_student (hwid, type, student_mid, text, questionset) values "
                               "(8401, 2, 8291, 'Своё', 0); select 1"));
    open(Bare);
    EXPECT_EQ(cell(0, m_form->gcPersonalHWText), QStringLiteral("Своё"));
    // Text, common test and the learner's text are all emptied. The hours are raised to 5 on
    // purpose: hours alone do not keep a row alive, and the save turns into a delete.
    m_form->TextEdit->clear();
    m_form->SetCommonTest(0, QString());
    row(0)->setValue(m_form->gcPersonalHWText->ItemIndex(), QString());
    m_form->HoursReq->setValue(5);
    m_form->SaveButtonClick();
    EXPECT_EQ(m_form->ModalResult(), mrOk);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework")), QStringLiteral("0"));
    // the fact task with the same key belongs to another homework and stays
    EXPECT_EQ(rows(QStringLiteral("select string_agg(type::text, ',') from qdm_homework_student")), QStringLiteral("4"));
}

TEST_F(HomeworkEdit, RefusedAndEmptySavesKeepTheFormOpen)
{
    THomeWorkEditForm &f = open(Bare);
    // With nothing entered, the save writes nothing and shows no message. The dialog count of
    // exactly 1 further down covers this call too.
    f.SaveButtonClick();
    EXPECT_EQ(f.ModalResult(), 0);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework")), QStringLiteral("0"));

    // A common test needs a description, so this save is refused with a message and the form stays
    // open.
    f.SetCommonTest(8321, QStringLiteral("Тест по ориентированию"));
    f.SaveButtonClick();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().at(0).texts.value(0), QStringLiteral("Не заполнено поле описания задания."));
    EXPECT_EQ(f.ModalResult(), 0);

    // an individual test without a text is refused the same way
    f.SetCommonTest(0, QString());
    // The common text is filled this time, so the refusal can only come from L3, who has a test
    // but no text.
    f.TextEdit->setPlainText(QStringLiteral("Задание"));
    // Title and id of a learner's test sit in two separate columns, and a test that sets one by
    // hand has to set both.
    row(2)->setValue(f.gcPersonalHWTest->ItemIndex(), QStringLiteral("Тест по картам"));
    row(2)->setValue(f.gcPersonalHWTestID->ItemIndex(), 8322);
    f.SaveButtonClick();
    EXPECT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework")), QStringLiteral("0"));
}

TEST_F(HomeworkEdit, HoursAloneAreAChange)
{
    THomeWorkEditForm &f = open(Bare);
    ASSERT_FALSE(f.SaveButton->isEnabled());
    // Enables the save button without any text. Compare the emptying test above, where hours do
    // not save a row from deletion.
    f.HoursReq->setValue(4);
    EXPECT_TRUE(f.SaveButton->isEnabled());
}

TEST_F(HomeworkEdit, AFailingLearnerRowLeavesNothingWritten)
{
    THomeWorkEditForm &f = open(Bare);
    f.TextEdit->setPlainText(QStringLiteral("Задание"));
    row(0)->setValue(f.gcPersonalHWText->ItemIndex(), QStringLiteral("Своё"));
    // Pointing the learner rows at a table that does not exist makes the save fail part way, after
    // valid input has passed the checks.
    f.LearnerTable = QStringLiteral("qdm_homework_student_missing");
    EXPECT_ANY_THROW(f.SaveData());
    // The id must still be 0 after the failure. If it kept a value from the undone insert, the
    // retry below would treat the homework as stored and update a row that is not there.
    EXPECT_EQ(f.hwid, 0);
    EXPECT_EQ(f.ModalResult(), 0);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework")), QStringLiteral("0"));
    // The same form, with its entries intact, must be able to save once the cause is gone.
    f.LearnerTable = QStringLiteral("qdm_homework_student");
    f.SaveData();
    ASSERT_GT(f.hwid, 0);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework_student where hwid = %1").arg(f.hwid)),
              QStringLiteral("1"));
}

TEST_F(HomeworkEdit, RemovingAStartedTestAsksFirst)
{
    // L1 has the individual test 8321, which has answers, while the common test is 8322, which has
    // none. The two removals below differ only in that.
    db().scalar(QStringLiteral("insert into qdm_homework (hwid, sheid, week_id, gid, text, questionset) values "
                               "(8402, 8202, 8211, 8251, 'Текст', 8322); "
                               "insert into qdm_homework_student (hwid, type, student_mid, text, questionset) values "
                               "(8402, 2, 8291, 'Тест', 8321); select 1"));
    THomeWorkEditForm &f = open(Bare);
    EXPECT_EQ(cell(0, f.gcPersonalHWIndTest), QStringLiteral("Тест по ориентированию"));
    focus(0, f.gcPersonalHWTest);
    // Clearing the title is what the cell editor would leave behind. The change handler is then
    // called by hand, since setting a node value does not run it.
    row(0)->setValue(f.gcPersonalHWTest->ItemIndex(), QString());
    // The answer is queued before the handler runs, because the question is asked inside it.
    m_dialogs.addAnswer(false);
    f.gdPersonalHWEditValueChanged(f.gcPersonalHWTest);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().at(0).texts.value(0), homework::AnswersQuestion());
    EXPECT_TRUE(homework::AnswersQuestion().contains(QStringLiteral("прохождения.\r\nПри")));
    // Refusing brings back both the title and the id, and the form does not count as changed.
    EXPECT_EQ(cell(0, f.gcPersonalHWTest), QStringLiteral("Тест по ориентированию"));
    EXPECT_EQ(row(0)->getValue(f.gcPersonalHWTestID->ItemIndex()).toInt(), 8321);
    EXPECT_FALSE(f.SaveButton->isEnabled());

    row(0)->setValue(f.gcPersonalHWTest->ItemIndex(), QString());
    m_dialogs.addAnswer(true);
    f.gdPersonalHWEditValueChanged(f.gcPersonalHWTest);
    // Agreeing sets the id to 0, the value that means no test, and now there is a change to save.
    EXPECT_EQ(row(0)->getValue(f.gcPersonalHWTestID->ItemIndex()).toInt(), 0);
    EXPECT_TRUE(f.SaveButton->isEnabled());

    // the common test 8322 has no answers: removed without a question
    f.btnDelTestClick();
    // Still two dialogs, both from the learner's test: the common one went without asking.
    EXPECT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(f.CommonTestId(), 0);
}

TEST_F(HomeworkEdit, TestResultOpensWithTheFiveInputs)
{
    THomeWorkEditForm &f = open(Bare);
    // No homework is stored for this lesson, so the result cannot be opened and the message asks
    // to save first.
    focus(0, f.gcPersonalHWCommonTest);
    f.ShowTestResult();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().at(0).texts.value(0), QStringLiteral("Тестовые задания не выданы: сначала сохраните задание."));

    db().scalar(QStringLiteral("insert into qdm_homework (hwid, sheid, week_id, gid, text, questionset) values "
                               "(8403, 8202, 8211, 8251, 'Текст', 8321); "
                               "insert into qdm_homework_student (hwid, type, student_mid, text, questionset) values "
                               "(8403, 2, 8292, 'Инд.', 8322); select 1"));
    open(Bare);
    // The homework exists now, but L1 has no individual test, which leads to a different message
    // from the one for an unsaved homework.
    focus(0, m_form->gcPersonalHWIndTest);
    m_form->ShowTestResult();
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(m_dialogs.calls().at(1).texts.value(0), QStringLiteral("Тестовые задания не выданы."));
    // The cell button goes by the focused column: the individual column opens L2's own set 8322,
    // the common column opens the homework's set 8321 for L1.
    focus(1, m_form->gcPersonalHWIndTest);
    m_form->PersonalCellButtonClick();
    focus(0, m_form->gcPersonalHWCommonTest);
    m_form->PersonalCellButtonClick();
    ASSERT_EQ(m_opened.size(), 2);
    // One row per opened result in the order of the clicks: learner, question set, lesson, week,
    // homework. For example, the first click must give 8292, 8322, 8202, 8211, 8403.
    const int expected[2][5] = {{L2, 8322, Bare, Week, 8403}, {L1, 8321, Bare, Week, 8403}};
    for (int i = 0; i < 2; ++i) {
        const xp::TFormRequest &r = m_opened.at(i);
        EXPECT_EQ(r.PersonId, expected[i][0]);
        EXPECT_EQ(r.QuestionSet, expected[i][1]);
        EXPECT_EQ(r.LessonId, expected[i][2]);
        EXPECT_EQ(r.WeekId, expected[i][3]);
        EXPECT_EQ(r.HomeworkId, expected[i][4]);
        EXPECT_EQ(r.Owner, m_form.data());
    }
}

TEST_F(HomeworkEdit, ClearRemovesFilesAndRows)
{
    // Again one learner row of each type under the same hwid, so that clearing has something to
    // remove and something it must leave.
    db().scalar(QStringLiteral("insert into qdm_homework (hwid, sheid, week_id, gid, text) values "
                               "(8404, 8202, 8211, 8251, 'Текст'); "
                               "insert into qdm_homework_student (hwid, type, student_mid, text, questionset) values "
                               "(8404, 2, 8291, 'Своё', 0), (8404, 4, 8292, 'Чужой факт', 0); select 1"));
    upload(QStringLiteral("homework\\8202_8211\\задание.pdf"));
    upload(QStringLiteral("homework_student\\8291\\8202_8211\\личное.pdf"));
    upload(QStringLiteral("homework\\8202_8211\\result\\8292\\ответ.pdf"));
    THomeWorkEditForm &f = open(Bare);
    EXPECT_EQ(cell(0, f.gcPersonalHWFiles), QStringLiteral("личное.pdf"));
    // Declining the question leaves the homework row in place; only the second click, answered
    // with yes, clears.
    m_dialogs.addAnswer(false);
    f.ClearButtonClick();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework")), QStringLiteral("1"));
    m_dialogs.addAnswer(true);
    f.ClearButtonClick();
    EXPECT_EQ(f.ModalResult(), mrOk);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework")), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("select string_agg(type::text, ',') from qdm_homework_student")), QStringLiteral("4"));
    // Clearing covers the common folder, the learner's own assignment files and the answers handed
    // in under result.
    EXPECT_TRUE(listing(QStringLiteral("homework\\8202_8211")).isEmpty());
    EXPECT_TRUE(listing(QStringLiteral("homework_student\\8291\\8202_8211")).isEmpty());
    EXPECT_TRUE(listing(QStringLiteral("homework\\8202_8211\\result\\8292")).isEmpty());
}

TEST_F(HomeworkEdit, TheThreeAnswersOfTheUnsavedChangesQuestion)
{
    // The answer given, the ModalResult expected (0 means the form stays open) and the number of
    // homework rows afterwards.
    struct Case
    {
        int answer;
        int result;
        const char *rows;
    };
    // Cancel keeps the form open with the edit unsaved, No closes it as cancelled and drops the
    // edit, Yes saves and closes it with mrOk.
    const Case cases[] = {{mrCancel, 0, "0"}, {mrNo, mrCancel, "0"}, {mrYes, mrOk, "1"}};
    for (const Case &c : cases) {
        // Starts each case from an unsaved homework, so the row count speaks for that case alone.
        db().scalar(QStringLiteral("delete from qdm_homework; select 1"));
        THomeWorkEditForm &f = open(Bare);
        f.TextEdit->setPlainText(QStringLiteral("Задание"));
        m_dialogs.addAnswer(c.answer);
        f.CancelButtonClick();
        EXPECT_EQ(m_dialogs.calls().last().texts.value(0), QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        EXPECT_EQ(f.ModalResult(), c.result) << c.answer;
        EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework")), QString::fromLatin1(c.rows)) << c.answer;
    }
}

TEST_F(HomeworkEdit, FactModeUsesItsTablesAndTheLearnersFactFolder)
{
    // The same learner has a file in the fact folder and one in the plan folder; in fact mode the
    // cell must show the first and not the second.
    upload(QStringLiteral("homework_student_Fact\\8291\\8203_8211\\факт.pdf"));
    upload(QStringLiteral("homework_student\\8291\\8203_8211\\план.pdf"));
    THomeWorkEditForm &f = open(Held, true);
    EXPECT_EQ(f.HomeworkTable, QStringLiteral("qdm_homework_fact"));
    EXPECT_EQ(f.LearnerRowType, 4);
    EXPECT_EQ(cell(0, f.gcPersonalHWFiles), QStringLiteral("факт.pdf"));
    // The folder follows the focused column: the learner's fact files, the answers to the common
    // task, and the answers to his own task. Only the first of the three lies under the fact
    // folder.
    focus(0, f.gcPersonalHWFiles);
    EXPECT_EQ(f.FocusedCellFolder(), QStringLiteral("homework_student_Fact\\8291\\8203_8211"));
    focus(0, f.gcPersonalHWGroupFiles);
    EXPECT_EQ(f.FocusedCellFolder(), QStringLiteral("homework\\8203_8211\\result\\8291"));
    focus(0, f.gcPersonalHWIndFiles);
    EXPECT_EQ(f.FocusedCellFolder(), QStringLiteral("homework_student\\8291\\8203_8211\\result"));
    f.TextEdit->setPlainText(QStringLiteral("Разобрать ошибки"));
    f.SaveButtonClick();
    ASSERT_GT(f.hwid, 0);
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', sheid, text) from qdm_homework_fact where hwid = %1").arg(f.hwid)),
              QStringLiteral("8203|Разобрать ошибки"));
    // the learner with assignment files only has no row of his own
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework_student")), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework")), QStringLiteral("0"));
}

TEST_F(HomeworkEdit, PickerListsTheLessonsUsableSetsTopicFirst)
{
    // The lambda takes the excluded set first and the user second, the reverse of their order in
    // TestPickerSQL. The ids are joined in the order the query returns them, so the comparison
    // checks the sorting as well as the content.
    auto list = [this](int Excluded, int User) {
        std::unique_ptr<TqdmQuery> q =
            dm().CreateDataSetFromSQL(homework::TestPickerSQL(Lesson, Week, 8261, 8272, User, Excluded));
        QStringList ids;
        for (; !q->Eof(); q->Next())
            ids << q->FieldByName(u"id")->AsString();
        return ids.join(QLatin1Char(','));
    };
    // private 8323 only for its author, 8324 without questions and 8325 of
    // another year never; the lesson's topic (8341) first
    EXPECT_EQ(list(0, 8291), QStringLiteral("8321,8322"));
    EXPECT_EQ(list(0, 8299), QStringLiteral("8321,8322,8323"));
    // Excluding 8321 takes out just that set; the rest of the list stays as for the same user
    // above.
    EXPECT_EQ(list(8321, 8291), QStringLiteral("8322"));
}

TEST_F(HomeworkEdit, FactRecordNewSavedGivesEveryLearnerARow)
{
    // Id 0 makes a new record, so the id read after SaveData must come from the insert.
    TxpqdmHomeWorkFactEditForm &f = openFact(0);
    ASSERT_TRUE(f.IsNewRecord());
    f.TextEdit->setPlainText(QStringLiteral("Разобрать ошибки контрольной"));
    f.cxDBSpinEdit1->setValue(2);
    f.SaveData();
    const int id = int(f.ID.toInt());
    ASSERT_GT(id, 0);
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', sheid, week_id, gid, text, work_hours::int, teacher_mid, questionset) "
                                  "from qdm_homework_fact where hwid = %1").arg(id)),
              QStringLiteral("8203|8211|8251|Разобрать ошибки контрольной|2|8299|0"));
    // Unlike the other editor, this form writes a row for each learner even when nothing was
    // entered for him. The brackets make an empty text visible, and coalesce is needed because
    // concat_ws would silently drop a NULL question set.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws(':', type, student_mid, '[' || text || ']', "
                                  "coalesce(questionset::text, 'NULL')), ',' order by student_mid) "
                                  "from qdm_homework_student where hwid = %1").arg(id)),
              QStringLiteral("4:8291:[]:NULL,4:8292:[]:NULL,4:8293:[]:NULL"));
}

// A learner's own task typed into the row of a new fact record is what "Сохранить"
// stores; a read-only form's row takes no typing.
TEST_F(HomeworkEdit, FactRecordTypedLearnerTaskIsStored)
{
    TxpqdmHomeWorkFactEditForm &f = openFact(0);
    f.show();
    f.activateWindow();
    // Typing is sent as real key events, which need an active window to reach the cell editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.PageControl->setCurrentWidget(f.tabIndividual);
    f.TextEdit->setPlainText(QStringLiteral("Разобрать ошибки"));
    TcxTreeListNode *first = f.gdPersonalHW->getItem(0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(xp::testing::typeIntoCell(f.gdPersonalHW, f.Text, first, QStringLiteral("Повторить главу 2")));
    // The name column must not open an editor; only the text column takes typing.
    EXPECT_EQ(xp::testing::openCell(f.gdPersonalHW, f.Student, first), nullptr);
    // Goes through the button and not SaveData, so that text typed into the cell is seen to reach
    // the table by the way a user takes.
    QTest::mouseClick(f.SaveButton, Qt::LeftButton);
    const int id = int(f.ID.toInt());
    ASSERT_GT(id, 0);
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws(':', student_mid, text), ',' order by student_mid) "
                                  "from qdm_homework_student where hwid = %1").arg(id)),
              QStringLiteral("8291:Повторить главу 2,8292:,8293:"));

    // Opening again deletes the form behind f; the id was copied out before that.
    TxpqdmHomeWorkFactEditForm &shown = openFact(id, false);
    shown.show();
    shown.PageControl->setCurrentWidget(shown.tabIndividual);
    EXPECT_EQ(xp::testing::openCell(shown.gdPersonalHW, shown.Text, shown.gdPersonalHW->getItem(0)), nullptr);
}

TEST_F(HomeworkEdit, FactRecordShowsBothCommonFoldersAndCommaTexts)
{
    // L1's row refers to set 8399, which does not exist, L2 has an empty text with test 0, and L3
    // has no row at all. The save at the end treats each of them differently.
    db().scalar(QStringLiteral("insert into qdm_homework_fact (hwid, sheid, week_id, gid, text, work_hours, questionset) "
                               "values (8501, 8203, 8211, 8251, 'Факт', 3, 8321); "
                               "insert into qdm_homework_student (hwid, type, student_mid, text, questionset) values "
                               "(8501, 4, 8291, 'Своё', 8399), (8501, 4, 8292, '', 0); select 1"));
    upload(QStringLiteral("homework\\8203_8211\\план.pdf"));
    upload(QStringLiteral("homeworkFact\\8203_8211\\факт.pdf"));
    upload(QStringLiteral("homework_student\\8291\\8203_8211\\глава 1.pdf"));
    upload(QStringLiteral("homework_student_Fact\\8291\\8203_8211\\c.pdf"));
    upload(QStringLiteral("homework\\8203_8211\\result\\8291\\ответ.pdf"));
    TxpqdmHomeWorkFactEditForm &f = openFact(8501);
    EXPECT_EQ(f.xpCommonFiles->Folders(),
              (QStringList{QStringLiteral("homework\\8203_8211"), QStringLiteral("homeworkFact\\8203_8211")}));
    EXPECT_EQ(f.xpCommonFiles->DefaultFolder(), QStringLiteral("homeworkFact\\8203_8211"));
    // Both common folders feed one list, one file from each.
    ASSERT_EQ(f.xpCommonFiles->lbFiles->count(), 2);
    // The low four bits of an item's options depend on its folder: 7 for a file of the fact
    // folder, 6 for one of the plan folder. The folder is asked per item, so the order of the list
    // does not matter.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(f.xpCommonFiles->ItemOptions(i) & 15, f.xpCommonFiles->FolderOf(i).startsWith(QStringLiteral("homeworkFact")) ? 7 : 6);
    EXPECT_EQ(f.edtTest->Text(), QStringLiteral("Тест по ориентированию"));
    EXPECT_EQ(f.cxDBSpinEdit1->value(), 3);
    EXPECT_EQ(factCell(0, f.Text), QStringLiteral("Своё"));
    // The learner's plan and fact files share one cell as comma text, in which a name with a space
    // is quoted and a plain one is not.
    EXPECT_EQ(factCell(0, f.Files), QStringLiteral("\"глава 1.pdf\",c.pdf"));
    EXPECT_EQ(factCell(0, f.CommonRes), QStringLiteral("ответ.pdf"));
    // The unknown set 8399 is already null in the tree after loading, not only once it is saved.
    EXPECT_TRUE(xp::varIsNull(f.gdPersonalHW->getItem(0)->getValue(f.gcPersonalHWTestID->ItemIndex())));

    // a cleared text with a removed test (the number 0) gives no row; a
    // test that names no set is written as NULL
    f.gdPersonalHW->getItem(2)->setValue(f.Text->ItemIndex(), QStringLiteral(""));
    f.gdPersonalHW->getItem(2)->setValue(f.gcPersonalHWTestID->ItemIndex(), 0);
    f.SaveData();
    // L3 gets no row, since an emptied text and test 0 leave nothing to store. L2's stored 0 comes
    // back as NULL, and L1 keeps his text but loses the set that does not exist.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws(':', student_mid, text, coalesce(questionset::text, 'NULL')), "
                                  "',' order by student_mid) from qdm_homework_student where hwid = 8501")),
              QStringLiteral("8291:Своё:NULL,8292::NULL"));
}

TEST_F(HomeworkEdit, FactRecordResultsOpenForTheIndividualElseTheStoredCommonTest)
{
    db().scalar(QStringLiteral("insert into qdm_homework_fact (hwid, sheid, week_id, gid, text, questionset) "
                               "values (8502, 8203, 8211, 8251, 'Факт', 8321); "
                               "insert into qdm_homework_student (hwid, type, student_mid, text, questionset) values "
                               "(8502, 4, 8292, 'Инд.', 8322); select 1"));
    TxpqdmHomeWorkFactEditForm &f = openFact(8502);
    // L1 has no individual test, so his personal result falls back to the common set 8321; L2 has
    // 8322 and gets that.
    f.gdPersonalHW->SetFocusedNode(f.gdPersonalHW->getItem(0));
    f.PersonalTestResult();
    f.gdPersonalHW->SetFocusedNode(f.gdPersonalHW->getItem(1));
    f.PersonalTestResult();
    // L2 is still focused, and the common result ignores his individual set: the third request is
    // for 8292 with 8321.
    f.CommonTestResult();
    ASSERT_EQ(m_opened.size(), 3);
    const int expected[3][2] = {{L1, 8321}, {L2, 8322}, {L2, 8321}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_opened.at(i).PersonId, expected[i][0]);
        EXPECT_EQ(m_opened.at(i).QuestionSet, expected[i][1]);
        EXPECT_EQ(m_opened.at(i).LessonId, Held);
        EXPECT_EQ(m_opened.at(i).WeekId, Week);
        EXPECT_EQ(m_opened.at(i).HomeworkId, 8502);
    }
}

TEST_F(HomeworkEdit, FactRecordCancelYesSavesAndStaysOpen)
{
    TxpqdmHomeWorkFactEditForm &f = openFact(0);
    f.TextEdit->setPlainText(QStringLiteral("Повторить"));
    ASSERT_TRUE(f.SaveButton->isEnabled());
    m_dialogs.addAnswer(mrYes);
    f.CancelEdit();
    EXPECT_EQ(m_dialogs.calls().last().texts.value(0), QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
    // The table held no rows before, so this single value also shows that the save was an insert.
    EXPECT_EQ(rows(QStringLiteral("select text from qdm_homework_fact")), QStringLiteral("Повторить"));
    // Here Yes saves but does not close, whereas THomeWorkEditForm ends with mrOk on the same
    // answer.
    EXPECT_EQ(f.ModalResult(), 0);
    EXPECT_TRUE(f.SaveButton->isEnabled());
}

TEST_F(HomeworkEdit, FactRecordFailedLearnerRowsUndoTheWholeSave)
{
    TxpqdmHomeWorkFactEditForm &f = openFact(0);
    f.TextEdit->setPlainText(QStringLiteral("Повторить"));
    f.LearnerTable = QStringLiteral("qdm_homework_student_missing");
    EXPECT_ANY_THROW(f.SaveData());
    // The record must return to its inserting state, not just lose its row: the second SaveData
    // then inserts again instead of updating something that was undone.
    EXPECT_TRUE(f.IsNewRecord());
    EXPECT_EQ(f.Table->State(), dsInsert);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework_fact")), QStringLiteral("0"));
    f.LearnerTable = QStringLiteral("qdm_homework_student");
    f.SaveData();
    EXPECT_EQ(rows(QStringLiteral("select text from qdm_homework_fact")), QStringLiteral("Повторить"));
    // All three learners have their rows after the retry, and none is left over from the failed
    // attempt.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework_student")), QStringLiteral("3"));
}

TEST_F(HomeworkEdit, ChosenCommonTestNamesAnEmptyDescription)
{
    THomeWorkEditForm &f = open(Bare);
    ASSERT_TRUE(f.TextEdit->toPlainText().isEmpty());
    QStringList offered;
    {
        // The driver has to be prepared before the button is clicked, because the click does not
        // return until the picker is closed, and only the callback closes it.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&offered](QWidget *modal) {
            auto *picker = qobject_cast<TxpLookupForm *>(modal);
            ASSERT_NE(picker, nullptr) << modal->metaObject()->className();
            xp::MemTable *t = picker->DataSource()->MemTable();
            // The first column is read for every row before the choice is made, so both the
            // content and the order of the offer can be compared afterwards.
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, 0);
            // No row is chosen by hand, so the picker returns its first one, 8322.
            picker->SelectButton->click();
        });
        f.edtTestButtonClick();
    }
    // the user's own private set is offered; the lesson's topic comes first
    EXPECT_EQ(offered, (QStringList{QStringLiteral("8322"), QStringLiteral("8323"), QStringLiteral("8321")}));
    EXPECT_EQ(f.CommonTestId(), 8322);
    EXPECT_EQ(f.edtTest->Text(), QStringLiteral("Тест по картам"));
    // The description was empty, so it takes the title of the chosen test. That also meets the
    // rule that a test needs a text.
    EXPECT_EQ(f.TextEdit->toPlainText(), QStringLiteral("Тест по картам"));
    EXPECT_TRUE(f.SaveButton->isEnabled());
}

TEST_F(HomeworkEdit, ReadOnlyFormsCopyThePlanMaterialButChangeNothing)
{
    upload(QStringLiteral("lesson_detail\\8301\\students\\карта.pdf"));
    // The material is copied even though the form is opened without edit rights, so a reader sees
    // the plan's files too.
    THomeWorkEditForm &f = open(Lesson, false, false);
    EXPECT_EQ(listing(QStringLiteral("homework\\8201_8211")), QStringList{QStringLiteral("карта.pdf")});
    EXPECT_TRUE(f.Files->ReadOnly());
    EXPECT_TRUE(f.persFiles->ReadOnly());
    EXPECT_TRUE(f.TextEdit->isReadOnly());
    // A read-only text box still accepts text set by code. This shows that the form itself, and
    // not just the widget, refuses the change.
    f.TextEdit->setPlainText(QStringLiteral("Правка"));
    EXPECT_FALSE(f.SaveButton->isEnabled());
    // Calls the handler directly, past the disabled button; it must write nothing all the same.
    f.SaveButtonClick();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework")), QStringLiteral("0"));

    db().scalar(QStringLiteral("insert into qdm_homework_fact (hwid, sheid, week_id, gid, text) values "
                               "(8503, 8203, 8211, 8251, 'Факт'); select 1"));
    TxpqdmHomeWorkFactEditForm &g = openFact(8503, false);
    EXPECT_TRUE(g.ReadOnly);
    EXPECT_TRUE(g.xpCommonFiles->ReadOnly());
    EXPECT_TRUE(g.PersFiles->ReadOnly());
    EXPECT_FALSE(g.SaveButton->isEnabled());
    // On an editable record this call would give each learner a row, so a count of 0 shows that
    // the read-only form stopped before writing.
    g.SaveData();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from qdm_homework_student")), QStringLiteral("0"));
}

} // namespace
