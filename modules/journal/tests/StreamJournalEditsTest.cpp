// What the stream journal changes, against the real database and the data
// service's file store: typed and menu grades with their refusals, the fact
// of a lesson ticked, rebuilt and taken back with its parts, homework,
// learners' tasks and files, the notes, and the editors opened from the
// lesson headers and the fact rows, driven as the user drives them.
#include "StreamJournalTestFixture.h"

#include "HomeWorkEditFormUnit.h"
#include "HomeworkEditorWatch.h"
#include "JournalFolders.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "StringList.h"
#include "Streams.h"
#include "Variants.h"
#include "cxtreeeditors.h"
#include "xpEventGuard.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "xpqdmHomeWorkFactEditFormUnit.h"
#include "xpqdmTemaPlannerEditFormUnit.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>

#include <functional>

namespace {

using namespace journal_folders;
using namespace stream_journal_test;

// The clock the journal reads while a case runs. It stands still until a case adds to it, so a
// span such as 500 ms passes exactly when the case says so, whatever the speed of the machine. It
// is not reset between cases and so does not run backwards.
qint64 g_streamTick = 100000;
// Handed over as a plain function pointer in SetUp, which is why the value lives in the namespace
// and not in the fixture.
qint64 streamTestTick()
{
    return g_streamTick;
}

// The third pair of the stream: 84111 of 311 gets its plan topic (kind,
// topic, plan lesson, number, two plan parts) and an individual task of
// 8351 on its plan homework; 84113 of 313 has no plan at all.
const char *const kEdits =
    "INSERT INTO organizations (oid, title) VALUES (84501, 'Тема 6. Огневое поражение');"
    "INSERT INTO course_tema_detail (id, title, tema, tema_num, num, content, books, homework, eventtool) VALUES"
    " (84511, 'Занятие 6', 'Огневое поражение противника', '6.1', 11, 'Изучить виды огня', 'Боевой устав',"
    "  'Повторить виды огня', 8332);"
    "INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, event_type, work_count, tema, course_tema_detail,"
    " tema_num, iscontrol, issecret, isopen, methodical) VALUES"
    " (84111, 8381, 84501, 8332, 2, 'Огонь и манёвр', 84511, '7', 0, true, false, 'Лекция с показом');"
    "INSERT INTO qdm_schedule_modules_parts (sh_mod_id, isfact, part, num, name, content, part_time)"
    " SELECT sh_mod_id, false, 1, 0, 'Вводная часть', 'Объявление темы', 10 FROM qdm_schedule_modules"
    "  WHERE sheid = 84111 AND week_id = 8381 UNION ALL"
    " SELECT sh_mod_id, false, 2, 0, 'Основная часть', 'Виды огня', 70 FROM qdm_schedule_modules"
    "  WHERE sheid = 84111 AND week_id = 8381;"
    "INSERT INTO qdm_homework_student (hwid, type, student_mid, text)"
    " SELECT hwid, 2, 8351, 'Доклад об огне' FROM qdm_homework WHERE sheid = 84111;";

// The SQL in kEdits, in SetUp and in the cases spells these ids out as numbers, so a change here
// has to be made there as well.
constexpr qint32 kLesson = 84111;  // 311, third pair, with its plan
constexpr qint32 kBare = 84113;    // 313, third pair, no plan
constexpr qint32 kEarlier = 84101; // 311, second pair, held

// Base of the cases below. It adds the plan rows of kEdits to the base fixture's data, brings
// facts, grades and files back to one starting point before each case, and wraps the user's steps
// (focus, tick, menu pick) and the table contents as short strings that can be compared whole. The
// helpers take the form as an argument because several cases load a new one in each pass.
class StreamJournalEdits : public StreamJournalFixture
{
protected:
    // The base has to run first: the statements below go through its connection, and kEdits
    // selects from its homework row of lesson 84111, so without that row the learner's task would
    // silently not be inserted.
    void SetUp() override
    {
        StreamJournalFixture::SetUp();
        // The rows of kEdits outlive a case, and topic 84501 marks that they are in. Running the
        // script again would add the plan lesson, its parts and the task a second time. For the
        // same reason a case that changes these rows has to put them back itself.
        if (db().scalar(QStringLiteral("select count(*) from organizations where oid = 84501")) == u"0")
            db().scalar(QString::fromUtf8(kEdits));
        // Every case starts from the fixture's facts and grades.
        db().scalar(QStringLiteral(
            "DELETE FROM qdm_schedule_modules_parts WHERE isfact AND sh_mod_id <> 84201;"
            "DELETE FROM qdm_homework_student WHERE type = 4; DELETE FROM qdm_homework_fact WHERE hwid <> 84211;"
            "DELETE FROM qdm_sh_module_fact WHERE sh_mod_fact_id <> 84201;"
            "DELETE FROM qdm_sh_grades WHERE id_sh_grade NOT BETWEEN 84301 AND 84308;"
            "UPDATE qdm_schedule SET pair_type_id = 8331, f_organizations = NULL, course_tema_detail_id = NULL,"
            " lesson_num = 1 WHERE sheid IN (84111, 84113); select 1"));
        // Options are stored too. The joined-lesson case switches unite_lessons_in_journal on and
        // leaves it on, so without these two lines the cases after it would write their grades
        // into the earlier period.
        dropOption(QStringLiteral("JournalGradeBlockDays"));
        dropOption(QStringLiteral("unite_lessons_in_journal"));
        // The file store is not reached by the deletes above. The untick case, for one, leaves a
        // file in the folder of lesson 84113 on purpose, and it would turn up in a later case's
        // listing.
        for (const QString &folder : factFolders())
            clearFolder(folder);
        xp::setTickSource(&streamTestTick);
        // The grid's refusal of a typed value reaches the recording dialogs.
        xp::setControlDialogs(&m_dialogs);
    }
    // The dialogs hook goes first because it points into this fixture object, which ends with the
    // case. The clock is given back after the base has torn down, so anything that runs there
    // still sees the test's tick.
    void TearDown() override
    {
        xp::setControlDialogs(nullptr);
        StreamJournalFixture::TearDown();
        xp::setTickSource(nullptr);
        setOption(QStringLiteral("educ_periodend"), QStringLiteral("01.03.2025"));
    }

    // Two lessons with one fact folder, one homework folder and five learner folders each, 14 in
    // all. Each learner is paired with both lessons, whatever the group, so a file left under the
    // wrong pair is found as well.
    static QStringList factFolders()
    {
        QStringList out;
        for (int sheid : {kLesson, kBare}) {
            out << FactFiles(sheid, kWeek) << HomeworkFact(sheid, kWeek);
            for (int mid : {kLearnerA, kLearnerB, kLearnerC, kLearnerD, kLearnerE})
                out << HomeworkStudentFact(mid, sheid, kWeek);
        }
        return out;
    }
    // The listing returns bare names, so the path is put together again with a backslash. The
    // names are collected before the first removal, so removing does not disturb the loop.
    void clearFolder(const QString &Folder)
    {
        for (const QString &name : listing(Folder))
            xpDataModule()->qdmConnection()->RemoveFile(Folder + u'\\' + name);
    }
    // The content is the same few bytes each time, as the cases compare file names and never read
    // a file back.
    void upload(const QString &Path)
    {
        TMemoryStream stream(QByteArrayLiteral("содержимое"));
        xpDataModule()->qdmConnection()->UploadStream(stream, Path, false);
    }
    // Sorted because the cases compare the whole list, and the order the service returns is not
    // part of what they check. A folder with nothing in it gives an empty list.
    QStringList listing(const QString &Folder)
    {
        TStringList list;
        xpDataModule()->qdmConnection()->GetDirectoryListing(Folder, list);
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names << list.Strings(i);
        names.sort();
        return names;
    }

    // The stream of the third pair, loaded with "Обновить".
    TStreamJournalForm *loaded() { return loadedJournal(kPair3); }
    // The learner's cell of the group's column focused, and the fact row of
    // that column, as clicking them does.
    static void focusCell(TStreamJournalForm *f, qint32 RowGid, qint32 Mid, qint32 ColumnGid)
    {
        // Both grids need their focus: editing a grade is refused when the right part has no fact
        // row, even if the learner's cell itself would allow it.
        f->cxGridRightPart->SetFocusedNode(factRow(f, ColumnGid));
        f->Grid->SetFocusedNode(learnerRow(f, RowGid, Mid));
        f->Grid->SetFocusedColumn(groupColumn(f, ColumnGid));
    }
    // Asks the grid's handler directly, without opening an editor. The flag starts as true, so a
    // false can come from the handler alone. A refusal may also show a message, so cases that
    // count messages have to count these calls too.
    static bool mayEdit(TStreamJournalForm *f)
    {
        bool allow = true;
        f->GridEditing(f->Grid->GetFocusedColumn(), allow);
        return allow;
    }
    // Looks an item up by its exact caption, which is the reference value as the menu shows it,
    // for example "зач" in lower case. Gives null when there is no such item.
    static QAction *menuItem(TStreamJournalForm *f, const QString &Caption)
    {
        for (QAction *a : f->GradesPopup->actions())
            if (a->text() == Caption)
                return a;
        return nullptr;
    }
    // The user sets the check box of the fact row.
    static void tick(TStreamJournalForm *f, TcxTreeListNode *Row, bool On)
    {
        // The order matters. The handler is given the column and no row, so the row has to be
        // focused and has to hold the new value before the call.
        f->cxGridRightPart->SetFocusedNode(Row);
        Row->setValue(f->PassedColumn->GetItemIndex(), On);
        f->cxGridRightPartEditValueChanged(f->PassedColumn);
    }
    // What the check box shows, not what is stored. The cases check it next to fact(), since after
    // a refusal or an error the two must agree again.
    static bool ticked(TStreamJournalForm *f, TcxTreeListNode *Row)
    {
        return VariantIsTrue(Row->getValue(f->PassedColumn->GetItemIndex()));
    }
    // A null cell comes out as an empty string, so this cannot tell a cleared cell from an empty
    // text. Where that matters, the case looks at the value itself.
    static QString text(TcxTreeListNode *Row, TcxTreeListColumn *Column)
    {
        return Row->getValue(Column->GetItemIndex()).toString();
    }
    // The grades the cases write (the fixture's own rows left out).
    QString grades()
    {
        // One string for all new grades: lesson, week, learner, grade, teacher, type, as in
        // "84111|8381|8352|45|8361|0", with ';' between rows. string_agg over no rows is null, and
        // coalesce turns that into the empty string the cases expect when nothing was stored.
        return scalar(QStringLiteral("SELECT coalesce(string_agg(concat_ws('|', sheid, week_id, student_mid, grade,"
                                     " teacher_mid, grade_type), ';' ORDER BY sheid, student_mid), '')"
                                     " FROM qdm_sh_grades WHERE id_sh_grade NOT BETWEEN 84301 AND 84308"));
    }
    // concat_ws leaves null arguments out, which would shift the fields after them, so nullable
    // columns are wrapped: ids, numbers and the note read 'null', the other texts read empty. A
    // bare fact gives "8331|module|null|1||null|null|||||null", always twelve fields. A second
    // fact for the same lesson would follow after ';' and fail the comparison.
    QString fact(int Sheid)
    {
        return scalar(QStringLiteral(
                          "SELECT coalesce(string_agg(concat_ws('|', event_type, coalesce(module_type, 'null'),"
                          " coalesce(module_id::text, 'null'), work_count, coalesce(hw_text, ''),"
                          " coalesce(lesson_number::text, 'null'), coalesce(course_tema_detail::text, 'null'),"
                          " coalesce(goal, ''), coalesce(tema, ''), coalesce(tema_num, ''), coalesce(methodical, ''),"
                          " coalesce(teacher_comments, 'null')), ';'), '')"
                          " FROM qdm_sh_module_fact WHERE sheid = %1 AND week_id = 8381")
                          .arg(Sheid));
    }
    // The parts of the lesson's facts: part, name, content, minutes.
    QString factParts(int Sheid)
    {
        // Goes through the fact, in the order the parts were inserted. Parts whose fact is gone do
        // not show up here, so the cases that check a removal count the parts table itself with
        // countOf().
        return scalar(QStringLiteral("SELECT coalesce(string_agg(concat_ws('|', coalesce(p.part::text, 'null'),"
                                     " coalesce(p.name, 'null'), coalesce(p.content, 'null'),"
                                     " coalesce(p.part_time::text, 'null')), ';' ORDER BY p.id), '')"
                                     " FROM qdm_schedule_modules_parts p JOIN qdm_sh_module_fact f"
                                     " ON f.sh_mod_fact_id = p.sh_mod_id WHERE p.isfact AND f.sheid = %1")
                          .arg(Sheid));
    }
    // The argument starts with the table name and may go on with a condition. The count comes back
    // as text, so it is compared with "0" and not with a number.
    QString countOf(const QString &Where)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM ") + Where);
    }
    // The learners' fact tasks: the lesson of their homework fact, learner, text.
    QString factTasks()
    {
        // The left join keeps a task whose homework fact is missing. concat_ws then drops the
        // lesson, and "84111|8351|…" becomes "8351|…", so an orphaned task fails the comparison
        // and does not vanish from it.
        return scalar(QStringLiteral("SELECT coalesce(string_agg(concat_ws('|', hf.sheid, s.student_mid, s.text), ';'"
                                     " ORDER BY s.student_mid), '') FROM qdm_homework_student s"
                                     " LEFT JOIN qdm_homework_fact hf ON hf.hwid = s.hwid WHERE s.type = 4"));
    }
    QString openTransactions()
    {
        // Counts the sessions of this database that hold a transaction open without working in it.
        // The pattern also matches the state of a session whose transaction has failed and was not
        // ended. After an error the cases expect "0": the journal has to roll back and not merely
        // stop.
        return scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                     " AND state LIKE 'idle in transaction%'"));
    }
    // Gives each entry as "name:object", for example "Алексеев Антон Ильич:8351", so that one
    // comparison covers names, learner ids and order.
    static QStringList names(const TStringList *List)
    {
        QStringList out;
        for (int i = 0; i < List->Count(); ++i)
            out << List->Strings(i) + u':' + List->Objects(i).toString();
        return out;
    }
    // Kind, topic, plan lesson and number of the timetable row. SetUp leaves both lessons of the
    // third pair at "8331|null|null|1", so anything else was written by the case.
    static QString scheduleRow(int Sheid)
    {
        return db().scalar(
            QStringLiteral("SELECT concat_ws('|', pair_type_id, coalesce(f_organizations::text, 'null'),"
                           " coalesce(course_tema_detail_id::text, 'null'), coalesce(lesson_num::text, 'null'))"
                           " FROM qdm_schedule WHERE sheid = %1")
                .arg(Sheid));
    }
};

const QStringList kLearners311{QStringLiteral("Алексеев Антон Ильич:8351"), QStringLiteral("Белова Вера Олеговна:8352")};
// Messages are compared as the dialog operation, a colon and the text, so a change of dialog kind
// fails a case just as a change of wording does.
const QString kGradeLocked = QStringLiteral("ShowInformation:Изменение оценки на дату занятия заблокировано");

// --- grades ----------------------------------------------------------------------------

TEST_F(StreamJournalEdits, TypedGradesTakeTheReferenceValuesAndDigitsOneToFive)
{
    TStreamJournalForm *f = loaded();
    struct Case
    {
        const char *typed;
        bool valid;
        const char *shown;
    } cases[] = {
        {"", true, ""},         {"5", true, "5"},     {"45", true, "45"},  {"12345", true, "12345"},
        {"Н", true, "н"},       {"ЗАЧ", true, "зач"}, {"6", false, ""},    {"0", false, ""},
        {"5н", false, ""},      {"4 5", false, ""},   {"зачёт", false, ""},
    };
    // A grade is either a whole reference value in any letter case or a run of digits from 1 to 5
    // of any length: "12345" passes, while "6", "0", "4 5" and the mix "5н" do not. An empty text
    // is valid, as it clears the grade. An accepted text is put into lower case in both the value
    // and the editor; a refused one empties the value and is quoted in the error text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit editor;
        const QString typed = QString::fromUtf8(c.typed);
        editor.setText(typed);
        // The value goes in as typed and is the handler's output as well, so the checks below read
        // the same variable.
        QVariant value = typed;
        QString errorText;
        bool error = false;
        f->GradeColumnValidate(groupColumn(f, kGroup1), &editor, value, errorText, error);
        EXPECT_EQ(error, !c.valid);
        EXPECT_EQ(value.toString(), QString::fromUtf8(c.shown));
        if (c.valid) {
            EXPECT_EQ(editor.text(), QString::fromUtf8(c.shown));
            EXPECT_TRUE(errorText.isEmpty());
        } else {
            EXPECT_EQ(errorText, QStringLiteral("Некорректная оценка ") + typed);
        }
    }
    // The menu: one item per reference value, in the value order, nothing else.
    QStringList items;
    for (QAction *a : f->GradesPopup->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                  QStringLiteral("зач"), QStringLiteral("н")}));
}

TEST_F(StreamJournalEdits, ATypedGradeIsStoredForTheLessonOfTheLearnersOwnColumn)
{
    TStreamJournalForm *f = loaded();
    focusCell(f, kGroup1, kLearnerB, kGroup1);
    ASSERT_TRUE(mayEdit(f));
    // Typed into the cell and confirmed, as the user does.
    f->Grid->setFocus();
    // The first key opens the cell editor and becomes its text, and the next one is typed into the
    // open editor, so together they give "45". The editor exists only from here on, which is why
    // it is fetched after this line.
    QTest::keyClick(f->Grid, '4');
    QWidget *editor = f->Grid->Editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("5"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grades(), QStringLiteral("84111|8381|8352|45|8361|0"));
    EXPECT_TRUE(messages().isEmpty());

    // A text that is no grade is refused in the editor; the stored grade stays.
    focusCell(f, kGroup1, kLearnerA, kGroup1);
    // The dialog recorder already holds the calls made so far, so the check is that exactly one
    // was added and that the last one is the refusal.
    const qsizetype before = m_dialogs.calls().size();
    QTest::keyClick(f->Grid, '6');
    ASSERT_NE(f->Grid->Editor(), nullptr);
    QTest::keyClick(f->Grid->Editor(), Qt::Key_Return);
    ASSERT_EQ(m_dialogs.calls().size(), before + 1);
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowMessageBox"));
    EXPECT_EQ(m_dialogs.calls().last().texts.value(0), QStringLiteral("Некорректная оценка 6"));
    EXPECT_EQ(cell(f, kGroup1, kLearnerA, kGroup1), QStringLiteral("3"));
    // This is one of the fixture's own grades, which grades() leaves out, so the row is read
    // directly.
    EXPECT_EQ(scalar(QStringLiteral("SELECT grade FROM qdm_sh_grades WHERE id_sh_grade = 84302")), QStringLiteral("3"));

    // Read back by the next load, in the learner's own column only.
    load(f, kPair3);
    EXPECT_EQ(cell(f, kGroup1, kLearnerB, kGroup1), QStringLiteral("45"));
    EXPECT_EQ(cell(f, kGroup1, kLearnerB, kGroup3), QString());

    // A learner of 313 in the column of 311, the group rows: no editing.
    focusCell(f, kGroup3, kLearnerE, kGroup1);
    EXPECT_FALSE(mayEdit(f));
    f->Grid->SetFocusedNode(groupRow(f, kGroup1));
    // Makes sure the focus really moved to the group row. Otherwise the refusal below could come
    // from the cell focused before, which is closed to editing as well.
    ASSERT_EQ(f->Grid->GetFocusedNode(), groupRow(f, kGroup1));
    ASSERT_EQ(f->Grid->GetFocusedColumn(), groupColumn(f, kGroup1));
    EXPECT_FALSE(mayEdit(f));
    // Without a fact row the journal refuses too.
    focusCell(f, kGroup3, kLearnerE, kGroup3);
    // The cell is shown to be editable first, so the refusal after Clear() can only come from the
    // missing fact rows.
    EXPECT_TRUE(mayEdit(f));
    f->cxGridRightPart->Clear();
    EXPECT_FALSE(mayEdit(f));
}

TEST_F(StreamJournalEdits, AMenuGradeIsStoredOnlyWhereTypingWouldBe)
{
    struct Case
    {
        const char *name;
        // Runs after the form is loaded and puts it into the state the case needs. The flags are
        // set on the form itself, so no option or second client is involved.
        std::function<void(TStreamJournalForm *)> setUp;
        qint32 rowGid, mid;
        // The expected result of grades(); an empty string means that nothing may be stored and
        // that the cell stays empty.
        const char *stored;
        int messages;
    } cases[] = {
        {"own group", [](TStreamJournalForm *) {}, kGroup1, kLearnerB, "84111|8381|8352|зач|8361|0", 0},
        {"other group", [](TStreamJournalForm *) {}, kGroup3, kLearnerE, "", 0},
        {"read-only lessons", [](TStreamJournalForm *f) { f->FReadOnlyLessons = true; }, kGroup1, kLearnerB, "", 0},
        {"locked by others", [](TStreamJournalForm *f) { f->FLockedByOthers = true; }, kGroup1, kLearnerB, "", 0},
        // The closed educational period refuses the menu as it refuses typing.
        {"closed period", [](TStreamJournalForm *f) { f->FPeriodClosed = true; }, kGroup1, kLearnerB, "", 0},
        // The fixture's week lies in the past: the service's date moves instead.
        {"locked date",
         [](TStreamJournalForm *f) {
             // With one blocked day and the service's date one day before the lesson, the lesson
             // lies one day ahead and is locked.
             f->FGradeBlockDays = 1;
             f->FServerDate = lessonDate().addDays(-1);
         },
         kGroup1, kLearnerB, "", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, not for each pass, so the grade stored by the first
        // pass has to be removed here.
        db().scalar(QStringLiteral("DELETE FROM qdm_sh_grades WHERE id_sh_grade NOT BETWEEN 84301 AND 84308; select 1"));
        TStreamJournalForm *f = loaded();
        // Each pass gets a form of its own, and the guard frees it also when an assertion leaves
        // the test early. The flags set by one pass cannot reach the next one.
        const auto close = qScopeGuard([f] { delete f; });
        forgetMessages();
        c.setUp(f);
        focusCell(f, c.rowGid, c.mid, kGroup1);
        QAction *item = menuItem(f, QStringLiteral("зач"));
        ASSERT_NE(item, nullptr);
        // Picked twice on purpose. In the learner's own group the second pick must leave a single
        // row, and on a locked date it must bring a second message.
        item->trigger();
        item->trigger();
        EXPECT_EQ(grades(), QString::fromUtf8(c.stored));
        EXPECT_EQ(cell(f, c.rowGid, c.mid, kGroup1),
                  QString::fromUtf8(c.stored).isEmpty() ? QString() : QStringLiteral("зач"));
        // On a locked date every pick says so, without the typing's 500 ms limit.
        EXPECT_EQ(messages(), QStringList(c.messages, kGradeLocked));
    }
}

TEST_F(StreamJournalEdits, AJoinedDoubleLessonTakesItsGradesInTheEarlierPeriod)
{
    // Has to be set before the form is loaded; the assertion below makes sure that the form took
    // it up.
    setOption(QStringLiteral("unite_lessons_in_journal"), QStringLiteral("1"));
    TStreamJournalForm *f = loaded();
    ASSERT_TRUE(f->FUniteLessons);
    focusCell(f, kGroup1, kLearnerA, kGroup1);
    menuItem(f, QStringLiteral("4"))->trigger();
    focusCell(f, kGroup3, kLearnerE, kGroup3);
    menuItem(f, QStringLiteral("5"))->trigger();
    // The focused columns belong to the third pair, lessons 84111 and 84113, but the grades go to
    // 84101 and 84103, the lessons of the same groups in the pair before.
    EXPECT_EQ(grades(), QStringLiteral("84101|8381|8351|4|8361|0;84103|8381|8356|5|8361|0"));
}

TEST_F(StreamJournalEdits, TypingIsRefusedOnALockedDateAndAClosedPeriod)
{
    TStreamJournalForm *f = loaded();
    focusCell(f, kGroup1, kLearnerB, kGroup1);
    ASSERT_TRUE(mayEdit(f));
    forgetMessages();
    // One day of blocking: tomorrow is locked, today is not.
    f->FGradeBlockDays = 1;
    f->FServerDate = lessonDate();
    EXPECT_TRUE(mayEdit(f));
    f->FServerDate = lessonDate().addDays(-1);
    EXPECT_FALSE(mayEdit(f));
    EXPECT_FALSE(mayEdit(f)); // within 500 ms of the message: no second one
    // Just past the 500 ms during which a repeated refusal stays silent. Three refusals therefore
    // give two messages: the first, and the one after this step.
    g_streamTick += 501;
    EXPECT_FALSE(mayEdit(f));
    EXPECT_EQ(messages(), (QStringList{kGradeLocked, kGradeLocked}));
    // With 7 days the seventh day from today is the first locked one.
    f->FGradeBlockDays = 7;
    // The lesson is locked when the days from the service's date to it reach the limit. Seven days
    // ahead with a limit of 7 is locked, six days ahead is not. Both edges are checked, so a
    // change between "more than" and "at least" shows up here.
    f->FServerDate = lessonDate().addDays(-7);
    EXPECT_TRUE(f->DateLocked());
    f->FServerDate = lessonDate().addDays(-6);
    EXPECT_FALSE(f->DateLocked());
    // Zero switches the blocking off altogether: even a lesson 30 days ahead stays open. Without
    // this exception the rule above would lock every lesson from today on.
    f->FGradeBlockDays = 0;
    f->FServerDate = lessonDate().addDays(-30);
    EXPECT_FALSE(f->DateLocked());
    forgetMessages();
    // The blocking days are 0 at this point, so the refusal can come from the closed period alone.
    // Unlike the locked date it is silent.
    f->FPeriodClosed = true;
    EXPECT_FALSE(mayEdit(f));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(StreamJournalEdits, AGradeTheServerRefusesShowsItsErrorText)
{
    TStreamJournalForm *f = loaded();
    forgetMessages();
    // No such learner: the function says so in its error table.
    f->SaveGrade(kLesson, kWeek, 0, QStringLiteral("5"), QString(), 0);
    EXPECT_EQ(messages(), QStringList(QStringLiteral(
                              "ShowErrorReport:Ошибка при сохранении оценки.Занятие или обучающийся не найдены.")));
    EXPECT_EQ(grades(), QString());
    // A stored grade leaves no stale error behind; a quote is only text.
    forgetMessages();
    // This path does not go through GradeColumnValidate, so a text that is no grade gets as far as
    // the table. It has to come back character for character, with the quote and the dashes in it.
    f->SaveGrade(kLesson, kWeek, kLearnerB, QStringLiteral("5');--"), QStringLiteral("x'); --"), 0);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(grades(), QStringLiteral("84111|8381|8352|5');--|8361|0"));
}

TEST_F(StreamJournalEdits, ReadOnlyLessonsGetNoGradeMenu)
{
    TStreamJournalForm *f = loaded();
    ASSERT_FALSE(f->FReadOnlyLessons);
    focusCell(f, kGroup1, kLearnerB, kGroup1);
    auto *editor = dynamic_cast<TCellEditorBase *>(cellEditorOf(groupColumn(f, kGroup1)->GetEditor()));
    ASSERT_NE(editor, nullptr);
    // Called on the same editor before and after the flag changes, since the handler must also
    // take the menu away from an editor that already has it, not merely leave it out on a new one.
    f->GradeEditorInit(learnerRow(f, kGroup1, kLearnerB), groupColumn(f, kGroup1), editor);
    EXPECT_EQ(editor->PopupMenu(), f->GradesPopup);
    f->FReadOnlyLessons = true;
    f->GradeEditorInit(learnerRow(f, kGroup1, kLearnerB), groupColumn(f, kGroup1), editor);
    EXPECT_EQ(editor->PopupMenu(), nullptr);
    // The menu closes as soon as it opens: its close is posted as it shows.
    f->GradesPopup->popup(QPoint(10, 10));
    // Delivers the queued close at once, without running an event loop, so the check below does
    // not depend on timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_FALSE(f->GradesPopup->isVisible());
    // The counter-check: with the flag off the same steps leave the menu open, so the closing
    // above was caused by the flag and not by the way the test opens it.
    f->FReadOnlyLessons = false;
    f->GradesPopup->popup(QPoint(10, 10));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_TRUE(f->GradesPopup->isVisible());
    f->GradesPopup->close();
}

// --- lesson facts ----------------------------------------------------------------------

const char *const kPlanFact = "8332|module|84501|2|Прочитать гл. 3 боевого устава|11|84511|Изучить виды огня|"
                              "Огонь и манёвр|7|Лекция с показом|null";
// The parts as factParts() prints them: part, name, content and minutes, with 10 and 70 minutes
// taken from the plan rows of kEdits.
const char *const kPlanParts = "1|Вводная часть|Объявление темы|10;2|Основная часть|Виды огня|70";

TEST_F(StreamJournalEdits, TickCopiesThePlanItsPartsHomeworkAndTasks)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, kGroup1);
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(ticked(f, row));
    // The user clicks the check box of the row.
    f->cxGridRightPart->setFocus();
    f->cxGridRightPart->SetFocusedNode(row);
    // The hit area is the box inside the cell and not the whole cell, so its rectangle is worked
    // out from the cell's and the click goes to its centre.
    const QRect box = TBooleanCellEditor::CheckBoxRect(f->cxGridRightPart->CellRect(f->PassedColumn->GridCol(), row->Row()));
    QTest::mouseClick(f->cxGridRightPart->viewport(), Qt::LeftButton, {}, box.center());
    // The fact draws on several tables. Kind 8332, the topic text, number "7" and the count 2 come
    // from the plan module; lesson number 11 and the goal come from the plan lesson 84511. The
    // homework text is that of the lesson's own homework, not the "Повторить виды огня" of the
    // plan lesson. The timetable's own kind, 8331, is not used.
    EXPECT_EQ(fact(kLesson), QString::fromUtf8(kPlanFact));
    EXPECT_EQ(factParts(kLesson), QString::fromUtf8(kPlanParts));
    EXPECT_EQ(factTasks(), QStringLiteral("84111|8351|Доклад об огне"));
    const auto *data = TStreamJournalForm::RightPartInfo(row);
    // The row's record has to carry the new ids, because unticking, the notes and the homework
    // editor work from them without a new load.
    EXPECT_EQ(QString::number(data->FactID),
              scalar(QStringLiteral("SELECT sh_mod_fact_id FROM qdm_sh_module_fact WHERE sheid = 84111")));
    EXPECT_EQ(QString::number(data->HomeworkFactID),
              scalar(QStringLiteral("SELECT hwid FROM qdm_homework_fact WHERE sheid = 84111")));
    EXPECT_TRUE(ticked(f, row));
    EXPECT_EQ(row->getValue(f->RecordIDColumn->GetItemIndex()).toInt(), data->FactID);
    EXPECT_EQ(text(row, f->ShModFactColumn), QStringLiteral("Огонь и манёвр"));
    EXPECT_EQ(text(row, f->HWColumn), QStringLiteral("Прочитать гл. 3 боевого устава"));
    // The short name of the plan's kind 8332. The timetable row still says 8331, which would show
    // as "Лекц", so this tells the two sources apart.
    EXPECT_EQ(text(row, f->EvTypeColumn), QStringLiteral("ПЗ"));
    // The other groups' rows are untouched.
    EXPECT_EQ(fact(kBare), QString());
    EXPECT_FALSE(ticked(f, factRow(f, kGroup3)));
}

TEST_F(StreamJournalEdits, TickWithoutPlanTopicGivesABareFactWithOneEmptyPart)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, kGroup3);
    ASSERT_NE(row, nullptr);
    tick(f, row, true);
    // With no plan to copy, the kind is the timetable's 8331 and the count is 1, while topic, plan
    // lesson and number stay null.
    EXPECT_EQ(fact(kBare), QStringLiteral("8331|module|null|1||null|null|||||null"));
    // A single part whose four columns are all null. An empty result would mean that there is no
    // part at all.
    EXPECT_EQ(factParts(kBare), QStringLiteral("null|null|null|null"));
    EXPECT_EQ(TStreamJournalForm::RightPartInfo(row)->HomeworkFactID, 0);
    EXPECT_EQ(factTasks(), QString());
    EXPECT_TRUE(ticked(f, row));
    EXPECT_EQ(text(row, f->EvTypeColumn), QStringLiteral("Лекц"));
}

TEST_F(StreamJournalEdits, TickOfAHeldLessonRebuildsItFromThePlanWithTheLearnersTasks)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, kGroup1);
    tick(f, row, true);
    const auto *data = TStreamJournalForm::RightPartInfo(row);
    // Copied as numbers, because data points at the row's live record, which the second tick
    // changes.
    const qint32 factId = data->FactID;
    const qint32 firstHomework = data->HomeworkFactID;
    // Meanwhile: a note, a changed plan, files of the fact.
    db().scalar(QStringLiteral("UPDATE qdm_sh_module_fact SET teacher_comments = 'Заметка' WHERE sheid = 84111;"
                               "UPDATE qdm_schedule_modules SET tema = 'Огонь, манёвр и удар' WHERE sheid = 84111;"
                               "UPDATE qdm_homework_student SET text = 'Доклад о манёвре' WHERE type = 2; select 1"));
    // SetUp does not restore the plan rows, as kEdits is inserted once. The guard puts the texts
    // back even if the case fails halfway, or later cases would compare against the changed plan.
    const auto restore = qScopeGuard([] {
        db().scalar(QStringLiteral("UPDATE qdm_schedule_modules SET tema = 'Огонь и манёвр' WHERE sheid = 84111;"
                                   "UPDATE qdm_homework_student SET text = 'Доклад об огне' WHERE type = 2; select 1"));
    });
    upload(FactFiles(kLesson, kWeek) + QStringLiteral("\\план.txt"));
    upload(HomeworkFact(kLesson, kWeek) + QStringLiteral("\\задание.txt"));
    upload(HomeworkStudentFact(kLearnerA, kLesson, kWeek) + QStringLiteral("\\доклад.txt"));
    // The box is already on and is set on again, with no untick between. This must rebuild the
    // lesson: the fact keeps its id and takes the changed topic, while the note, the old parts and
    // the old files go.
    tick(f, row, true);
    EXPECT_EQ(data->FactID, factId);
    EXPECT_EQ(fact(kLesson), QString::fromUtf8(kPlanFact).replace(QStringLiteral("Огонь и манёвр"),
                                                                  QStringLiteral("Огонь, манёвр и удар")));
    // The parts once, the homework fact new, the learner's task with it.
    EXPECT_EQ(factParts(kLesson), QString::fromUtf8(kPlanParts));
    // The homework fact is replaced and not updated, so its id changes. The learner's task has to
    // hang on the new one, which factTasks() shows by printing lesson 84111 in front of it.
    EXPECT_NE(data->HomeworkFactID, firstHomework);
    EXPECT_EQ(QString::number(data->HomeworkFactID),
              scalar(QStringLiteral("SELECT hwid FROM qdm_homework_fact WHERE sheid = 84111")));
    EXPECT_EQ(factTasks(), QStringLiteral("84111|8351|Доклад о манёвре"));
    EXPECT_EQ(text(row, f->ShModFactColumn), QStringLiteral("Огонь, манёвр и удар"));
    EXPECT_EQ(text(row, f->TeacherCommentColumn), QString());
    for (const QString &folder : factFolders())
        EXPECT_EQ(listing(folder), QStringList()) << folder.toStdString();
}

TEST_F(StreamJournalEdits, UntickRemovesTheFactWithItsPartsHomeworkTasksAndFiles)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, kGroup1);
    tick(f, row, true);
    upload(FactFiles(kLesson, kWeek) + QStringLiteral("\\план.txt"));
    upload(HomeworkFact(kLesson, kWeek) + QStringLiteral("\\задание.txt"));
    upload(HomeworkStudentFact(kLearnerA, kLesson, kWeek) + QStringLiteral("\\доклад.txt"));
    // The plan has a task for learner 8351 only. This second learner's file shows that the folders
    // are cleared for the learners of the group and not just for those with a task.
    upload(HomeworkStudentFact(kLearnerB, kLesson, kWeek) + QStringLiteral("\\доклад.txt"));
    // Files of another group's lesson stay.
    upload(FactFiles(kBare, kWeek) + QStringLiteral("\\чужое.txt"));
    tick(f, row, false);
    EXPECT_EQ(fact(kLesson), QString());
    EXPECT_EQ(countOf(QStringLiteral("qdm_schedule_modules_parts WHERE isfact AND sh_mod_id <> 84201")),
              QStringLiteral("0"));
    EXPECT_EQ(countOf(QStringLiteral("qdm_homework_fact WHERE sheid = 84111")), QStringLiteral("0"));
    EXPECT_EQ(countOf(QStringLiteral("qdm_homework_student WHERE type = 4")), QStringLiteral("0"));
    // Taking the lesson back removes the fact's tasks, type 4, but must leave the task of the
    // plan, type 2, or the next tick would have nothing to copy.
    EXPECT_EQ(countOf(QStringLiteral("qdm_homework_student WHERE type = 2")), QStringLiteral("1"));
    for (const QString &folder : {FactFiles(kLesson, kWeek), HomeworkFact(kLesson, kWeek),
                                  HomeworkStudentFact(kLearnerA, kLesson, kWeek),
                                  HomeworkStudentFact(kLearnerB, kLesson, kWeek)})
        EXPECT_EQ(listing(folder), QStringList()) << folder.toStdString();
    EXPECT_EQ(listing(FactFiles(kBare, kWeek)), QStringList(QStringLiteral("чужое.txt")));
    const auto *data = TStreamJournalForm::RightPartInfo(row);
    EXPECT_EQ(data->FactID, 0);
    EXPECT_EQ(data->HomeworkFactID, 0);
    EXPECT_FALSE(ticked(f, row));
    // Checked as a value and not as text: the cell has to be empty, and a leftover 0 would still
    // read as a record id.
    EXPECT_TRUE(xp::varIsEmptyOrNull(row->getValue(f->RecordIDColumn->GetItemIndex())));
    for (TcxTreeListColumn *c : {f->ShModFactColumn, f->HWColumn, f->TeacherCommentColumn})
        EXPECT_EQ(text(row, c), QString());
}

TEST_F(StreamJournalEdits, AFailingUntickKeepsTheWholeFactAndItsFiles)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, kGroup1);
    tick(f, row, true);
    const auto *data = TStreamJournalForm::RightPartInfo(row);
    const qint32 factId = data->FactID;
    const qint32 homework = data->HomeworkFactID;
    upload(FactFiles(kLesson, kWeek) + QStringLiteral("\\план.txt"));
    // The last of the four deletes fails.
    const xp::testing::RefusingTrigger refuse(db(), QStringLiteral("qdm_homework_fact"), QStringLiteral("DELETE"),
                                              QStringLiteral("удаление запрещено"));
    // The steps of tick() are written out here so that the expected exception covers the handler
    // alone; an error while focusing or setting the value would fail the case.
    f->cxGridRightPart->SetFocusedNode(row);
    row->setValue(f->PassedColumn->GetItemIndex(), false);
    EXPECT_THROW(f->cxGridRightPartEditValueChanged(f->PassedColumn), std::exception);
    EXPECT_EQ(fact(kLesson), QString::fromUtf8(kPlanFact));
    EXPECT_EQ(factParts(kLesson), QString::fromUtf8(kPlanParts));
    EXPECT_EQ(factTasks(), QStringLiteral("84111|8351|Доклад об огне"));
    EXPECT_EQ(data->FactID, factId);
    EXPECT_EQ(data->HomeworkFactID, homework);
    // The box was set to off before the call. The handler has to set it on again before the
    // exception leaves it, or the row would show a lesson as not held whose fact is still stored.
    EXPECT_TRUE(ticked(f, row));
    // Removing a file cannot be rolled back with the transaction, so the files may go only after
    // the database deletes have succeeded. The file still being here proves that order.
    EXPECT_EQ(listing(FactFiles(kLesson, kWeek)), QStringList(QStringLiteral("план.txt")));
    EXPECT_EQ(openTransactions(), QStringLiteral("0"));
}

TEST_F(StreamJournalEdits, AFailingTickRollsBackAndTheRowShowsWhatIsStored)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, kGroup1);
    // A learner's task refers to the homework fact by its hwid, so when this insert is refused
    // there are already rows written that the rollback has to take back.
    const xp::testing::RefusingTrigger refuse(db(), QStringLiteral("qdm_homework_student"), QStringLiteral("INSERT"),
                                              QStringLiteral("вставка запрещена"));
    f->cxGridRightPart->SetFocusedNode(row);
    row->setValue(f->PassedColumn->GetItemIndex(), true);
    EXPECT_THROW(f->cxGridRightPartEditValueChanged(f->PassedColumn), std::exception);
    EXPECT_EQ(fact(kLesson), QString());
    EXPECT_EQ(countOf(QStringLiteral("qdm_schedule_modules_parts WHERE isfact AND sh_mod_id <> 84201")),
              QStringLiteral("0"));
    EXPECT_EQ(countOf(QStringLiteral("qdm_homework_fact WHERE sheid = 84111")), QStringLiteral("0"));
    EXPECT_FALSE(ticked(f, row));
    EXPECT_EQ(TStreamJournalForm::RightPartInfo(row)->FactID, 0);
    EXPECT_EQ(openTransactions(), QStringLiteral("0"));
}

TEST_F(StreamJournalEdits, AFactAnotherClientStoredMeanwhileStandsAlone)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, kGroup1);
    // Inserted past the form after it was loaded, so the row still believes that the lesson has no
    // fact. The returned id is kept to recognise this fact later.
    const QString theirs = scalar(QStringLiteral("INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id, tema)"
                                                 " VALUES (84111, 8381, 0, 'Записано другим') RETURNING sh_mod_fact_id"));
    tick(f, row, true);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(sh_mod_fact_id::text, ',') FROM qdm_sh_module_fact"
                                    " WHERE sheid = 84111")),
              theirs);
    EXPECT_EQ(countOf(QStringLiteral("qdm_schedule_modules_parts WHERE isfact AND sh_mod_id <> 84201")),
              QStringLiteral("0"));
    EXPECT_EQ(countOf(QStringLiteral("qdm_homework_fact WHERE sheid = 84111")), QStringLiteral("0"));
    // The journal takes over the stored fact: the row gets its id and topic, the tick stays on,
    // and no parts or homework of the plan are added to it.
    EXPECT_EQ(QString::number(TStreamJournalForm::RightPartInfo(row)->FactID), theirs);
    EXPECT_TRUE(ticked(f, row));
    EXPECT_EQ(text(row, f->ShModFactColumn), QStringLiteral("Записано другим"));
    EXPECT_EQ(openTransactions(), QStringLiteral("0"));
}

TEST_F(StreamJournalEdits, ALockedDateTurnsTheTickBackAndRefusesTheNote)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, kGroup1);
    forgetMessages();
    f->FGradeBlockDays = 1;
    f->FServerDate = lessonDate().addDays(-1);
    f->cxGridRightPart->setFocus();
    f->cxGridRightPart->SetFocusedNode(row);
    // Starts as false, so the true below has to come from the handler. The check box may be
    // clicked even on a locked date; the refusal comes when the value changes, and then the box is
    // turned back.
    bool allow = false;
    f->cxGridRightPartEditing(f->PassedColumn, allow);
    ASSERT_TRUE(allow);
    tick(f, row, true);
    EXPECT_EQ(messages(), QStringList(QStringLiteral("ShowInformation:Изменение факта проведения занятия заблокировано")));
    EXPECT_FALSE(ticked(f, row));
    EXPECT_EQ(fact(kLesson), QString());
    // Today the tick goes through; the note of a held lesson on a locked date does not.
    f->FServerDate = lessonDate();
    tick(f, row, true);
    EXPECT_TRUE(ticked(f, row));
    f->FServerDate = lessonDate().addDays(-1);
    f->cxGridRightPartEditing(f->TeacherCommentColumn, allow);
    EXPECT_FALSE(allow);
    // Still the one message from the refused tick: the note is refused without a word, at the
    // moment its editor would open.
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(StreamJournalEdits, NotesOfAHeldLessonAreStoredAndEmptiedToNull)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, kGroup1);
    f->cxGridRightPart->setFocus();
    f->cxGridRightPart->SetFocusedNode(row);
    bool allow = true;
    // Not held: only the check box.
    f->cxGridRightPartEditing(f->TeacherCommentColumn, allow);
    EXPECT_FALSE(allow);
    // The same variable is passed on from call to call, so the handler has to write true as well
    // as false and cannot rely on what it is given.
    f->cxGridRightPartEditing(f->PassedColumn, allow);
    EXPECT_TRUE(allow);
    f->cxGridRightPartEditing(f->HWColumn, allow);
    EXPECT_FALSE(allow);
    tick(f, row, true);
    f->cxGridRightPartEditing(f->TeacherCommentColumn, allow);
    EXPECT_TRUE(allow);
    struct Case
    {
        const char *typed;
        const char *stored;
    } cases[] = {{"Вопросы разобраны", "Вопросы разобраны"}, {"O'Brien", "O'Brien"}, {"", "null"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The three texts overwrite each other on the same fact. The last one is empty and has to
        // be stored as null, which the coalesce below makes visible, since an empty string would
        // come back empty.
        row->setValue(f->TeacherCommentColumn->GetItemIndex(), QString::fromUtf8(c.typed));
        f->cxGridRightPartEditValueChanged(f->TeacherCommentColumn);
        EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(teacher_comments, 'null') FROM qdm_sh_module_fact"
                                        " WHERE sheid = 84111")),
                  QString::fromUtf8(c.stored));
    }
    // Read-only lessons, or a lesson another window holds: nothing to edit.
    for (bool *flag : {&f->FReadOnlyLessons, &f->FLockedByOthers}) {
        *flag = true;
        // The check box is the one column that stays open even for a lesson not held, so its
        // refusal shows the strongest lock. Each flag is set back before the next pass and is
        // thereby proved by itself.
        f->cxGridRightPartEditing(f->PassedColumn, allow);
        EXPECT_FALSE(allow);
        *flag = false;
    }
}

TEST_F(StreamJournalEdits, ANoteWithoutAFactInsertsOneWithTheLessonsValues)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, kGroup1);
    f->cxGridRightPart->SetFocusedNode(row);
    row->setValue(f->TeacherCommentColumn->GetItemIndex(), QStringLiteral("Перенести"));
    f->cxGridRightPartEditValueChanged(f->TeacherCommentColumn);
    // A note on a lesson without a fact does not copy the plan as a tick does. The new fact takes
    // kind, topic and homework from the column's own data, and its count is 1.
    const auto *info = f->ColumnInfo(groupColumn(f, kGroup1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', event_type, module_id, work_count, hw_text,"
                                    " teacher_comments) FROM qdm_sh_module_fact WHERE sheid = 84111 AND week_id = 8381")),
              QStringLiteral("%1|%2|1|%3|Перенести").arg(info->EventTypeID).arg(info->ModuleID).arg(info->Homework));
    // The row is not read again.
    EXPECT_EQ(TStreamJournalForm::RightPartInfo(row)->FactID, 0);
}

// --- the editors -----------------------------------------------------------------------

TEST_F(StreamJournalEdits, DoubleClicksOpenTheFactEditorsOfAHeldLessonOnly)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, kGroup1);
    f->cxGridRightPart->SetFocusedNode(row);
    // Watches for windows that open modally, records them and runs the queued step for each. A
    // step has to be queued before the call that opens the window, because that call does not
    // return until the window is closed.
    xp::testing::ModalDriver driver;
    for (TcxTreeListColumn *c : {f->ShModFactColumn, f->HWColumn}) {
        f->cxGridRightPart->SetFocusedColumn(c);
        f->cxGridRightPartDblClick();
    }
    // Without a fact a double click must open nothing in either column. This has to be checked
    // before the tick, and no step is queued, so an opened editor would appear in this list.
    EXPECT_TRUE(driver.seen().isEmpty());

    tick(f, row, true);
    const auto *data = TStreamJournalForm::RightPartInfo(row);
    const auto *info = f->ColumnInfo(groupColumn(f, kGroup1));
    f->cxGridRightPart->SetFocusedColumn(f->ShModFactColumn);
    driver.then([&](QWidget *w) {
        auto *e = qobject_cast<TxpqdmTemaPlannerEditForm *>(w);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->PlanMode());
        EXPECT_EQ(std::make_tuple(e->Sheid, e->WeekId, e->TermId), std::make_tuple(kLesson, kWeek, kTerm));
        EXPECT_TRUE(e->Editable);
        EXPECT_EQ(e->PredmetLabel->text(), QStringLiteral("Общая тактика"));
        EXPECT_FALSE(e->cxpagePlanAndHomeWork->isTabVisible(e->cxpagePlanAndHomeWork->indexOf(e->cxHomeWorkTabSheet)));
        EXPECT_EQ(e->cxpagePlanAndHomeWork->currentIndex(), 0);
        EXPECT_EQ(names(e->Students), kLearners311);
        // Written to the table while the editor is open, and the editor is then closed with
        // cancel. The row showing this text afterwards proves that it is read again from the
        // database whatever the result of the editor.
        db().scalar(QStringLiteral("UPDATE qdm_sh_module_fact SET tema = 'Тема из редактора' WHERE sheid = 84111"));
        e->SetModalResult(mrCancel);
    });
    f->cxGridRightPartDblClick();
    // Shows that the queued step has run. If no window had opened, none of the checks inside it
    // would have been made and the case could pass without them.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(text(row, f->ShModFactColumn), QStringLiteral("Тема из редактора"));

    f->cxGridRightPart->SetFocusedColumn(f->HWColumn);
    // A named std::function, so that the step can queue itself again when a busy window comes
    // first. It is captured by reference and therefore has to outlive the double click below.
    std::function<void(QWidget *)> homework = [&](QWidget *w) {
        auto *e = qobject_cast<TxpqdmHomeWorkFactEditForm *>(w);
        if (!e) { // a busy window first
            driver.then(homework);
            return;
        }
        EXPECT_EQ(std::make_tuple(e->gid, e->sheid, e->week_id), std::make_tuple(kGroup1, kLesson, kWeek));
        EXPECT_EQ(e->ID.toInt(), data->HomeworkFactID);
        EXPECT_TRUE(e->Editable);
        EXPECT_EQ(e->LessonDateLabel->text(), QStringLiteral("03.03"));
        EXPECT_EQ(e->PredmetLabel->text(), info->Subject);
        EXPECT_EQ(e->ClassNameLabel->text(), QStringLiteral("311"));
        EXPECT_EQ(names(e->Learners.get()), kLearners311);
        db().scalar(QStringLiteral("UPDATE qdm_homework_fact SET text = 'Задание из редактора' WHERE sheid = 84111"));
        e->SetModalResult(mrCancel);
    };
    driver.then(homework);
    f->cxGridRightPartDblClick();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(text(row, f->HWColumn), QStringLiteral("Задание из редактора"));
    // The busy window may be recorded too, so the number is a lower bound and the editor is looked
    // for at the end of the list.
    ASSERT_GE(driver.seen().size(), 2);
    EXPECT_EQ(driver.seen().back().className, QStringLiteral("TxpqdmHomeWorkFactEditForm"));
}

TEST_F(StreamJournalEdits, ABandCaptionOpensThePlanTopicAndItsResultReachesTheTimetable)
{
    struct Case
    {
        bool changed;
        int eventType;
        bool held;
    } cases[] = {{true, 0, false}, {true, 8331, false}, {true, 8331, true}, {false, 8331, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.eventType);
        SCOPED_TRACE(c.changed);
        SCOPED_TRACE(c.held);
        // The same reset as in SetUp, repeated because each pass writes the timetable and may tick
        // the lesson.
        db().scalar(QStringLiteral("UPDATE qdm_schedule SET pair_type_id = 8331, f_organizations = NULL,"
                                   " course_tema_detail_id = NULL, lesson_num = 1 WHERE sheid IN (84111, 84113);"
                                   "DELETE FROM qdm_schedule_modules_parts WHERE isfact AND sh_mod_id <> 84201;"
                                   "DELETE FROM qdm_homework_fact WHERE hwid <> 84211;"
                                   "DELETE FROM qdm_homework_student WHERE type = 4;"
                                   "DELETE FROM qdm_sh_module_fact WHERE sh_mod_fact_id <> 84201; select 1"));
        TStreamJournalForm *f = loaded();
        const auto close = qScopeGuard([f] { delete f; });
        TcxTreeListColumn *lesson = groupColumn(f, kGroup1);
        ASSERT_NE(lesson, nullptr);
        TStreamJournalForm::TcxColumnInfo *info = f->ColumnInfo(lesson);
        // The lecture has a picture of its own.
        ASSERT_NE(f->LoadEventTypeIcon(36, 8331).toImage(), f->LoadEventTypeIcon(36, 0).toImage());
        if (c.held)
            tick(f, info->FactNode, true);
        // Caption, picture and kind are taken before the editor opens, as these are what the
        // unchanged and the held passes must find again afterwards.
        const QString kindShown = text(info->FactNode, f->EvTypeColumn);
        const QImage picture = lesson->Band()->Caption()->Glyph().toImage();
        const QString caption = lesson->Band()->Caption()->Text();
        focusCell(f, kGroup1, kLearnerB, kGroup1);
        QString editorType;
        xp::testing::ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *e = qobject_cast<TxpqdmTemaPlannerEditForm *>(w);
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(e->PlanMode());
            EXPECT_EQ(std::make_tuple(e->Sheid, e->WeekId, e->TermId), std::make_tuple(kLesson, kWeek, kTerm));
            EXPECT_EQ(e->LessonSheids, QStringLiteral("0,84111"));
            EXPECT_TRUE(e->Editable);
            EXPECT_EQ(e->PredmetLabel->text(), info->Subject);
            EXPECT_FALSE(e->cxpagePlanAndHomeWork->isTabVisible(e->cxpagePlanAndHomeWork->indexOf(e->cxHomeWorkTabSheet)));
            EXPECT_EQ(names(e->Students), kLearners311);
            // Stands in for a user who saves: the kind and the flag are set by hand and nothing is
            // written to the plan. The window is closed with cancel in all passes, so the journal
            // has to go by Changed and not by the result of the window.
            e->EventTypeId = c.eventType;
            // Setting the kind above also fills the editor's text field, which is read while the
            // editor still exists and later compared with the name kept by the column.
            editorType = e->EventTypeEdit->Text();
            e->Changed = c.changed;
            e->SetModalResult(mrCancel);
        });
        // The band caption, a real click.
        QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {}, f->Grid->CellRect(lesson->GridCol(), 0).center());
        // The click returns only after the editor has closed, so what follows already sees the
        // journal's reaction.
        EXPECT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(lesson->Band()->Caption()->Text(), caption);
        if (!c.changed) {
            EXPECT_EQ(scheduleRow(kLesson), QStringLiteral("8331|null|null|1"));
            EXPECT_EQ(lesson->Band()->Caption()->Glyph().toImage(), picture);
            continue;
        }
        // The plan's kind, topic, plan lesson and number; the other groups' lessons keep theirs.
        EXPECT_EQ(scheduleRow(kLesson), QStringLiteral("8332|84501|84511|7"));
        EXPECT_EQ(scheduleRow(kBare), QStringLiteral("8331|null|null|1"));
        EXPECT_EQ(info->EventTypeID, c.eventType);
        EXPECT_EQ(info->EventTypeName, c.eventType < 1 ? QString() : editorType);
        EXPECT_EQ(lesson->Band()->Caption()->Glyph().toImage(), f->LoadEventTypeIcon(36, c.eventType).toImage());
        // A held lesson keeps the kind of its fact.
        EXPECT_EQ(text(info->FactNode, f->EvTypeColumn),
                  c.held ? kindShown : c.eventType < 1 ? QString() : QStringLiteral("Лекц"));
    }
}

TEST_F(StreamJournalEdits, SavingTheTopicKeepsAHomeworkWithATestAndNoText)
{
    // The homework belongs to the base data and is not among the rows that SetUp resets, so the
    // guard has to put text and test back for the other cases.
    const auto restore = qScopeGuard([] {
        db().scalar(QStringLiteral("UPDATE qdm_homework SET text = 'Прочитать гл. 3 боевого устава', questionset = NULL "
                                   "WHERE sheid = 84111; select 1"));
    });
    db().scalar(QStringLiteral("UPDATE qdm_homework SET text = '', questionset = 84611 WHERE sheid = 84111; select 1"));
    // Read as "text:test". An empty text keeps the colon in front, as in ":84611"; a null text
    // would be left out by concat_ws and give "84611", so the two can be told apart.
    auto homework = [] {
        return db().scalar(QStringLiteral("SELECT string_agg(concat_ws(':', text, questionset), ',') FROM qdm_homework "
                                          "WHERE sheid = 84111 AND week_id = 8381"));
    };
    const bool plan[] = {true, false};
    // Both ways into the same editor are tried: the band caption opens it on the plan, a double
    // click in the fact row opens it on the fact. Saving the topic with an empty homework field
    // must not remove the homework in either.
    for (bool planMode : plan) {
        SCOPED_TRACE(planMode);
        TStreamJournalForm *f = loaded();
        const auto close = qScopeGuard([f] { delete f; });
        TcxTreeListColumn *lesson = groupColumn(f, kGroup1);
        ASSERT_NE(lesson, nullptr);
        xp::testing::ModalDriver driver;
        // Set inside the step, because the editor can no longer be asked once the call that opened
        // it has returned.
        bool saved = false;
        driver.then([&](QWidget *w) {
            auto *e = qobject_cast<TxpqdmTemaPlannerEditForm *>(w);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->PlanMode(), planMode);
            EXPECT_TRUE(e->HomeWorkMemo->toPlainText().isEmpty());
            e->OkButton->click();
            saved = e->Changed;
        });
        if (planMode) {
            focusCell(f, kGroup1, kLearnerB, kGroup1);
            QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {},
                              f->Grid->CellRect(lesson->GridCol(), 0).center());
        } else {
            TcxTreeListNode *row = factRow(f, kGroup1);
            ASSERT_NE(row, nullptr);
            // The fact row opens its editor for a held lesson only, so the lesson is ticked first.
            tick(f, row, true);
            f->cxGridRightPart->SetFocusedNode(row);
            f->cxGridRightPart->SetFocusedColumn(f->ShModFactColumn);
            f->cxGridRightPartDblClick();
        }
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(saved);
        EXPECT_EQ(homework(), QStringLiteral(":84611"));
    }
}

using journal_test::whenHomeworkEditorShows;

TEST_F(StreamJournalEdits, AColumnCaptionOpensThePlanHomeworkAndTheJournalWaitsForIt)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListColumn *lesson = groupColumn(f, kGroup1);
    ASSERT_NE(lesson, nullptr);
    focusCell(f, kGroup1, kLearnerB, kGroup1);
    const auto *info = f->ColumnInfo(lesson);
    bool seen = false;
    // Queued before the click, since the click does not return while the journal waits for the
    // editor. seen tells afterwards that the checks inside really ran.
    whenHomeworkEditorShows(
        [&](THomeWorkEditForm *e) {
            EXPECT_FALSE(e->FactMode);
            EXPECT_EQ(std::make_tuple(e->sheid, e->week_id, e->gid), std::make_tuple(kLesson, kWeek, kGroup1));
            EXPECT_TRUE(e->ClearButton->isEnabled());
            EXPECT_EQ(e->LessonDateLabel->text(), QStringLiteral("03.03.2025"));
            EXPECT_EQ(e->PredmetLabel->text(), info->Subject);
            EXPECT_EQ(e->ClassNameLabel->text(), QStringLiteral("311"));
            EXPECT_EQ(names(e->Learners.get()), kLearners311);
            EXPECT_EQ(e->TextEdit->toPlainText(), QStringLiteral("Прочитать гл. 3 боевого устава"));
            EXPECT_FALSE(e->TextEdit->isReadOnly());
            // Hiding the window is enough to end the journal's wait; the read-only pass below ends
            // it with a modal result instead, so both ways of closing are covered.
            e->hide();
        },
        seen);
    // The last of the fixed rows holds the column captions, while row 0 holds the band captions,
    // which open the topic editor.
    QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {},
                      f->Grid->CellRect(lesson->GridCol(), f->Grid->FixedRows() - 1).center());
    EXPECT_TRUE(seen);
    // The pointer from the step may be dangling by now, so it is not touched; the list of
    // top-level windows is searched for an editor that was left behind.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<THomeWorkEditForm *>(w), nullptr) << "the editor is freed";

    // Read-only lessons open it read-only.
    f->FReadOnlyLessons = true;
    seen = false;
    whenHomeworkEditorShows(
        [](THomeWorkEditForm *e) {
            EXPECT_FALSE(e->ClearButton->isEnabled());
            EXPECT_TRUE(e->TextEdit->isReadOnly());
            e->SetModalResult(mrCancel);
        },
        seen);
    f->OpenPlanHomework(lesson);
    EXPECT_TRUE(seen);
}

TEST_F(StreamJournalEdits, ClosingTheJournalWhileThePlanHomeworkIsOpenClosesBothInTurn)
{
    TStreamJournalForm *f = loaded();
    // The journal and the editor delete themselves. The guarded pointers turn null when that
    // happens, so the case can ask about it without touching freed memory, and f must not be used
    // once the click has returned.
    QPointer<TStreamJournalForm> journal(f);
    TcxTreeListColumn *lesson = groupColumn(f, kGroup1);
    focusCell(f, kGroup1, kLearnerB, kGroup1);
    QPointer<THomeWorkEditForm> editor;
    bool seen = false;
    whenHomeworkEditorShows(
        [&](THomeWorkEditForm *e) {
            editor = e;
            // The main window closes its windows.
            journal->close();
            // The close is asked for from inside the journal's own wait for the editor. Freeing
            // the journal here would pull it away from under the call still running in it, so it
            // has to be alive at this point while the editor is already hidden.
            EXPECT_TRUE(journal);
            EXPECT_FALSE(e->isVisible());
        },
        seen);
    QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {},
                      f->Grid->CellRect(lesson->GridCol(), f->Grid->FixedRows() - 1).center());
    EXPECT_TRUE(seen);
    EXPECT_FALSE(editor);
    // The journal closes once the wait is over, and frees itself.
    EXPECT_TRUE(QTest::qWaitFor([&journal] { return !journal; }, 60000));
}

} // namespace
