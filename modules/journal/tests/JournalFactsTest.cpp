// The lesson facts of the class journal's right part against the real
// database and the data service's file store: marking a lesson conducted
// with the copies of its plan, parts, homework and files, rebuilding and
// removing the fact, the concurrent and failing paths, the notes, the date
// block and the grade grid following the right part.
#include "ModuleTest.h"

#include "Clock.h"
#include "Exception.h"
#include "HomeWorkEditFormUnit.h"
#include "HomeworkEditorWatch.h"
#include "ModalDriver.h"
#include "FakeAccess.h"
#include "JournalFolders.h"
#include "JournalTestForms.h"
#include "QStringPrintTo.h"
#include "StringList.h"
#include "Streams.h"
#include "TestLog.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "genmessagesunit.h"
#include "xpqdmJournalFormUnit.h"
#include "xpqdmTemaPlannerEditFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace journal_folders;
using xp::testing::FakeAccess;

// Milliseconds handed to the code as its tick count. The value is a global that SetUp doesn't
// reset, so a case may only move it forward and must measure relative to it, as the date block
// case does with steps of 499 and 2.
qint64 g_factsTick = 100000;
// Plain function, because SetUp hands its address to the tick source. Time stands still between
// two calls unless a case adds to g_factsTick, so intervals are exact.
qint64 factsTestTick()
{
    return g_factsTick;
}

// Fixed at noon of 05.03.2024, four days after the period end of 01.03.2024 that kFacts writes
// into the options and on the very date of the lesson in the date block case. A shift here may
// move the lessons to the other side of these dates.
QDateTime factsTestNow()
{
    return QDateTime(QDate(2024, 3, 5), QTime(12, 0));
}

// The plan of 1057 in week 3: its own topic, type and texts, the rest from
// the thematic-plan lesson 97901; two plan parts; a plan homework with an
// individual assignment of learner 951. 1059 loses its plan (no plan, no
// thematic-plan lesson). The period end moves back so that the week is open.
const char *const kFacts =
    "INSERT INTO organizations (oid, title) VALUES (97801, 'Тема 1. Основы тактики');"
    "INSERT INTO course_tema_detail (id, title, tema, tema_num, num, content, books, homework, eventtool) VALUES"
    " (97901, 'Занятие 1', 'Тема из плана', '1.1', 7, 'Изучить основы', 'Боевой устав', 'Повторить конспект', 931);"
    "UPDATE qdm_schedule_modules SET event_type = 933, module_id = 97801, work_count = 2, tema = 'Взвод в обороне',"
    " course_tema_detail = 97901, methodical = 'Групповое занятие' WHERE sheid = 1057 AND week_id = 3;"
    "INSERT INTO qdm_schedule_modules_parts (sh_mod_id, isfact, part, num, name, content, part_time)"
    " SELECT sh_mod_id, false, 1, 0, 'Вводная часть', 'Проверка готовности', 10 FROM qdm_schedule_modules"
    "  WHERE sheid = 1057 AND week_id = 3 UNION ALL"
    " SELECT sh_mod_id, false, 2, 0, 'Основная часть', 'Отработка вопросов', 70 FROM qdm_schedule_modules"
    "  WHERE sheid = 1057 AND week_id = 3;"
    "INSERT INTO qdm_homework (hwid, sheid, week_id, gid, teacher_mid, text, work_hours)"
    " VALUES (97701, 1057, 3, 941, 954, 'Прочитать главу 1', 2);"
    "INSERT INTO qdm_homework_student (hwid, type, student_mid, text) VALUES (97701, 2, 951, 'Доклад о разведке');"
    "DELETE FROM qdm_schedule_modules WHERE sheid = 1059 AND week_id = 3;"
    "UPDATE options SET value = convert_to('01.03.2024', 'UTF8') WHERE name = 'educ_periodend';"
    "UPDATE options SET value = convert_to('Новый', 'UTF8') WHERE name = 'class_journal_style';";

// Plan data is loaded once for the whole suite, while facts and fact files are cleared before each
// case. A case that changes the plan, the timetable or the homework texts therefore has to put
// them back itself, which is why several cases carry a scope guard. The fact of 1061 belongs to
// the loaded data and survives the clearing, so counts over the whole fact table leave it out.
class JournalFacts : public xp::testing::ModuleTest
{
protected:
    // Hides the base class's static function of the same name, so the base part has to be called
    // here by hand, and first, since the statements below already use db().
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        QFile f(QStringLiteral(QOVA_JOURNAL_FIXTURE));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The fixture goes in before kFacts: the updates of 1057 and the INSERT ... SELECT of its
        // parts work on rows that must already exist. The other way round they would match nothing
        // and raise no error.
        db().scalar(QString::fromUtf8(f.readAll()));
        db().scalar(QString::fromUtf8(kFacts));
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Every case starts from the plan alone.
        db().scalar(QStringLiteral(
            "DELETE FROM qdm_schedule_modules_parts WHERE isfact; DELETE FROM qdm_homework_student WHERE type = 4;"
            "DELETE FROM qdm_homework_fact; DELETE FROM qdm_sh_module_fact WHERE sheid <> 1061;"));
        // Files live outside the database, so the deletes above don't reach them. Each folder that
        // the cases on 1057 read or fill is emptied here; the files of 1058 are not covered and
        // their case cleans up after itself.
        for (const QString &folder : {FactFiles(1057, 3), HomeworkFact(1057, 3), HomeworkStudentFact(951, 1057, 3),
                                      HomeworkStudentFact(952, 1057, 3), Planner(1057, 3), Homework(1057, 3),
                                      HomeworkStudent(951, 1057, 3), JournalLessonDetail(1057, 3)})
            clearFolder(folder);
        // One file for each source of a copy. The planner's and the lesson detail's files both end
        // in FactFiles, the homework's in HomeworkFact and learner 951's in HomeworkStudentFact,
        // so the different names tell which source arrived.
        upload(Planner(1057, 3) + QStringLiteral("\\план.txt"));
        upload(JournalLessonDetail(1057, 3) + QStringLiteral("\\схема.txt"));
        upload(Homework(1057, 3) + QStringLiteral("\\задание.txt"));
        upload(HomeworkStudent(951, 1057, 3) + QStringLiteral("\\доклад.txt"));
        xp::setClock(&factsTestNow);
        xp::setTickSource(&factsTestTick);
        // The user is global to the application, so the old one is kept for TearDown. 954 is the
        // teacher of plan homework 97701 and is expected again as teacher_mid of the fact
        // homework.
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 954;
        // Full access to the journal but none to its administrator part, so the cases run with the
        // rights of an ordinary teacher. The levels are in place before a form is loaded.
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий"), QStringLiteral("Полный"));
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий. Администратор"), QStringLiteral("Нет"));
        // Only the address is passed. The service has to be taken out again in TearDown, before
        // the fixture and m_access with it are destroyed.
        SetAccessService(&m_access);
    }
    // Undoes SetUp in an order that matters: the forms go first, while the access service, the
    // user and the test clock they were loaded with are still there, and the base class comes
    // last.
    void TearDown() override
    {
        // A case may have deleted its journal already. The QPointer is null then and delete does
        // nothing.
        for (QPointer<TxpqdmJournalForm> &f : m_forms)
            delete f.data();
        SetAccessService(nullptr);
        xpApp().GetUserInfo()->Mid = m_mid;
        xp::setClock(nullptr);
        xp::setTickSource(nullptr);
        ModuleTest::TearDown();
    }

    // Goes over a listing taken beforehand, so removing files doesn't disturb the loop. The folder
    // itself is not removed here.
    void clearFolder(const QString &Folder)
    {
        for (const QString &name : listing(Folder))
            dm().qdmConnection()->RemoveFile(Folder + u'\\' + name);
    }
    // Takes the full path with a backslash before the file name. The content is the same for each
    // file, so the cases can tell files apart by name only, never by what is in them.
    void upload(const QString &Path)
    {
        TMemoryStream stream(QByteArrayLiteral("содержимое"));
        dm().qdmConnection()->UploadStream(stream, Path, false);
    }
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

    // Switches off the check for a link with the thematic plan. With it on, a tick of 1059, which
    // has no plan, ends in a message and no fact. Passing m_forms along ties the form to the
    // cleanup in TearDown.
    TxpqdmJournalForm *loaded()
    {
        TxpqdmJournalForm *f = journal_test::loadedJournal(m_forms);
        f->cbCheckThemPlan->setChecked(false);
        return f;
    }
    // Walks the siblings from the first node, skips rows without a record and returns the first
    // one of the lesson, or nullptr when there is none. Callers assert the result before they use
    // it for a tick.
    static TcxTreeListNode *factRow(TxpqdmJournalForm *f, int Sheid)
    {
        for (TcxTreeListNode *n = f->cxGridRightPart->GetFirstNode(); n; n = n->GetNext())
            if (TqdmRigtPartJournalNodeInfo *info = TxpqdmJournalForm::RightPartInfo(n); info && info->Sheid == Sheid)
                return n;
        return nullptr;
    }
    // The user sets the check box of the row.
    static void tick(TxpqdmJournalForm *f, TcxTreeListNode *n, bool On)
    {
        // The handler gets no arguments, so the row has to be focused and must hold the new value
        // before the call. Exceptions pass through, and the cases that expect one repeat these
        // three steps themselves.
        f->cxGridRightPart->SetFocusedNode(n);
        n->setValue(f->PassedColumn->GetItemIndex(), On);
        f->PassedColumnPropertiesChange();
    }
    // Reads the cell and not the database. After a refused or failed tick it therefore shows
    // whether the journal has set the box back.
    static bool ticked(TxpqdmJournalForm *f, TcxTreeListNode *n)
    {
        return VariantIsTrue(n->getValue(f->PassedColumn->GetItemIndex()));
    }
    // One string for the lesson's facts in week 3. A second fact would show up after a semicolon.
    // concat_ws drops NULL arguments, so the nullable columns are wrapped to keep their places:
    // some print null, while the homework text, goal, topic, books, topic number and method print
    // as empty. The cast to text makes issecret read true or false.
    QString fact(int Sheid)
    {
        return scalar(QStringLiteral(
                          "SELECT string_agg(concat_ws('|', event_type, coalesce(module_type, 'null'), coalesce(module_id::text, 'null'),"
                          " work_count, coalesce(hw_text, ''), coalesce(lesson_number::text, 'null'),"
                          " coalesce(course_tema_detail::text, 'null'), coalesce(goal, ''), coalesce(tema, ''),"
                          " coalesce(books, ''), coalesce(tema_num, ''), coalesce(methodical, ''),"
                          " coalesce(issecret::text, 'null'), coalesce(teacher_comments, 'null')), ';')"
                          " FROM qdm_sh_module_fact WHERE sheid = %1 AND week_id = 3")
                          .arg(Sheid));
    }
    // Parts of all facts in insertion order. The leading t means that the part's key belongs to an
    // existing fact. For a part whose fact is gone the LEFT JOIN yields NULL, concat_ws drops it
    // and the entry starts with the part number instead, for example 1|Вводная часть|10.
    QString factParts()
    {
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('|', p.sh_mod_id = f.sh_mod_fact_id, p.part, p.name,"
                                     " p.part_time), ';' ORDER BY p.id) FROM qdm_schedule_modules_parts p"
                                     " LEFT JOIN qdm_sh_module_fact f ON f.sh_mod_fact_id = p.sh_mod_id WHERE p.isfact"));
    }
    // Counts sessions of this database that sit in an unfinished transaction. The pattern's
    // trailing percent sign also takes in the aborted state. The session that runs the count is
    // active meanwhile and stays out of it. A result of 0 after a failure shows that the rollback
    // was really sent.
    QString openTransactions()
    {
        return scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                     " AND state LIKE 'idle in transaction%'"));
    }
    // Gives each recorded message box as operation:text, several texts joined by a bar. The list
    // grows over the whole case, so later checks cut off the earlier part with mid().
    QStringList dialogTexts() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out << c.operation + u':' + c.texts.join(u'|');
        return out;
    }

    // The four timetable columns that ApplyPlanToSchedule fills: type, topic organization,
    // thematic-plan lesson and lesson number. NULLs are spelled out so that an untouched row reads
    // 931|null|null|null.
    static QString scheduleRow(int Sheid)
    {
        return db().scalar(
            QStringLiteral("SELECT concat_ws('|', pair_type_id, coalesce(f_organizations::text, 'null'),"
                           " coalesce(course_tema_detail_id::text, 'null'), coalesce(lesson_num::text, 'null'))"
                           " FROM qdm_schedule WHERE sheid = %1")
                .arg(Sheid));
    }

    // SetUp leaves the timetable alone, so the cases that write a plan into it call this before
    // each round and at the end. The topic number goes back to NULL because the copy test expects
    // 1.1 from the thematic-plan lesson, which a number left in the plan row would displace. The
    // extra week is dropped as it gives lessons a second occurrence.
    static void resetSchedule()
    {
        db().scalar(QStringLiteral(
            "UPDATE qdm_schedule SET pair_type_id = 931, f_organizations = NULL, course_tema_detail_id = NULL,"
            " lesson_num = NULL WHERE sheid IN (1057, 1058);"
            "UPDATE qdm_schedule_modules SET tema_num = NULL WHERE sheid = 1057 AND week_id = 3;"
            "DELETE FROM qdm_weeks WHERE week_id = 97604;"));
    }

    FakeAccess m_access{QStringLiteral("Полный")};
    // QPointers, since some cases delete their journal early. A plain pointer would be deleted a
    // second time in TearDown.
    QList<QPointer<TxpqdmJournalForm>> m_forms;
    qint32 m_mid = 0;
};

// Follows one tick through the tables, the file store and the row. Where plan and thematic-plan
// lesson both have a value the plan wins: type 933 over 931, topic Взвод в обороне over Тема из
// плана. What the plan lacks comes from 97901: lesson number 7, topic number 1.1, goal and books.
TEST_F(JournalFacts, TickCopiesThePlanItsPartsHomeworkAndFiles)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1057);
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(ticked(f, row));
    tick(f, row, true);
    // The plan's values first, then the thematic-plan lesson's, the plan homework's text.
    EXPECT_EQ(fact(1057), QStringLiteral("933|module|97801|2|Прочитать главу 1|7|97901|Изучить основы|Взвод в обороне|"
                                         "Боевой устав|1.1|Групповое занятие|true|null"));
    EXPECT_EQ(factParts(), QStringLiteral("t|1|Вводная часть|10;t|2|Основная часть|70"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', count(*), min(gid), min(text), min(teacher_mid))"
                                    " FROM qdm_homework_fact WHERE sheid = 1057 AND week_id = 3")),
              QStringLiteral("1|941|Прочитать главу 1|954"));
    // Type 2 marks the assignment of the plan homework, type 4 its copy under the fact homework.
    // The join shows that the copy hangs on the new hwid and not on 97701.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', s.type, s.student_mid, s.text), ';') FROM"
                                    " qdm_homework_student s JOIN qdm_homework_fact h ON h.hwid = s.hwid")),
              QStringLiteral("4|951|Доклад о разведке"));
    // Two source folders flow into one: the first name comes from the planner's files, the second
    // from the lesson detail's.
    EXPECT_EQ(listing(FactFiles(1057, 3)), (QStringList{QStringLiteral("план.txt"), QStringLiteral("схема.txt")}));
    EXPECT_EQ(listing(HomeworkFact(1057, 3)), QStringList{QStringLiteral("задание.txt")});
    EXPECT_EQ(listing(HomeworkStudentFact(951, 1057, 3)), QStringList{QStringLiteral("доклад.txt")});
    // The row was read again.
    const TqdmRigtPartJournalNodeInfo *info = TxpqdmJournalForm::RightPartInfo(row);
    // The key is read from the database and compared with both places where the row keeps it, the
    // record and the RecordIDColumn cell. Later ticks decide by it whether a fact is known.
    const QString key = scalar(QStringLiteral("SELECT sh_mod_fact_id FROM qdm_sh_module_fact WHERE sheid = 1057"));
    EXPECT_EQ(QString::number(info->FactID), key);
    EXPECT_EQ(row->getValue(f->RecordIDColumn->GetItemIndex()).toString(), key);
    EXPECT_EQ(QString::number(info->HomeworkFactID), scalar(QStringLiteral("SELECT hwid FROM qdm_homework_fact")));
    EXPECT_EQ(info->EventType, 933);
    EXPECT_EQ(row->getValue(f->ShModFactColumn->GetItemIndex()).toString(), QStringLiteral("Взвод в обороне"));
    EXPECT_EQ(row->getValue(f->HWColumn->GetItemIndex()).toString(), QStringLiteral("Прочитать главу 1"));
    EXPECT_EQ(row->getValue(f->EvTypeColumn->GetItemIndex()).toString(), QStringLiteral("ПЗ"));
    EXPECT_TRUE(ticked(f, row));
    EXPECT_EQ(openTransactions(), QStringLiteral("0"));
}

// The same tick twice on a lesson without a plan, first with the check on, then off. The first
// must leave neither a fact nor a set box, otherwise the second would run as a rebuild and not as
// an insert.
TEST_F(JournalFacts, WithoutPlanTheCheckDecidesBetweenABareFactAndNone)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1059);
    ASSERT_NE(row, nullptr);
    f->cbCheckThemPlan->setChecked(true);
    tick(f, row, true);
    // Compares the whole list of dialogs, so a second box would fail the case as well.
    EXPECT_EQ(dialogTexts(), QStringList{QStringLiteral(
                                 "ShowInformation:Для данного занятия не отработана взаимосвязь с тематическим планом")});
    EXPECT_FALSE(ticked(f, row));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_sh_module_fact WHERE sheid = 1059")), QStringLiteral("0"));
    f->cbCheckThemPlan->setChecked(false);
    tick(f, row, true);
    // The timetable's type, one work, no texts, no parts, no homework.
    EXPECT_EQ(fact(1059), QStringLiteral("933|module|null|1||null|null||||||null|null"));
    // string_agg over no rows gives NULL, which arrives here as an empty string: no parts were
    // made.
    EXPECT_EQ(factParts(), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_fact")), QStringLiteral("0"));
    EXPECT_TRUE(ticked(f, row));
    // 0 stands for no fact homework. Removing the fact later relies on it to leave the homework
    // tables alone.
    EXPECT_EQ(TxpqdmJournalForm::RightPartInfo(row)->HomeworkFactID, 0);
}

// The foreign fact is inserted after the journal has loaded, so the row still believes there is
// none and the tick takes the insert path. The journal has to notice the existing fact, warn, and
// show that one with its key.
TEST_F(JournalFacts, AFactOfAnotherClientIsTakenAndNothingOfOursStays)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1057);
    ASSERT_NE(row, nullptr);
    const QString theirs = scalar(QStringLiteral("INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id, tema)"
                                                 " VALUES (1057, 3, 0, 'Чужой факт') RETURNING sh_mod_fact_id"));
    tick(f, row, true);
    EXPECT_EQ(dialogTexts(), QStringList{QStringLiteral("ShowWarning:Занятие уже проведено")});
    EXPECT_EQ(QString::number(TxpqdmJournalForm::RightPartInfo(row)->FactID), theirs);
    EXPECT_TRUE(ticked(f, row));
    // The foreign fact is unchanged. Only four columns were given in its INSERT, so the zeros for
    // type and work count and the false come from the table's defaults; none of the plan's values
    // were written over them.
    EXPECT_EQ(fact(1057), QStringLiteral("0|null|0|0||null|null||Чужой факт||||false|null"));
    // Parts, homework and files are checked one by one, because a copy begun before the conflict
    // was noticed would leave its traces there.
    EXPECT_EQ(factParts(), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_fact")), QStringLiteral("0"));
    EXPECT_EQ(listing(FactFiles(1057, 3)), QStringList());
    EXPECT_EQ(openTransactions(), QStringLiteral("0"));
}

// Neither outcome of a normal tick is possible here: the insert adds no row and the search for
// somebody else's fact finds none either. The journal must then report an error and must not show
// the lesson as conducted.
TEST_F(JournalFacts, NoFactInsertedNorFoundIsAnErrorAfterTheRollback)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1058);
    ASSERT_NE(row, nullptr);
    // The timetable lesson went away meanwhile: the insert finds no occurrence.
    TqdmRigtPartJournalNodeInfo *info = TxpqdmJournalForm::RightPartInfo(row);
    // Only the row's record is changed, to a lesson that the timetable doesn't have. The database
    // stays as it is, which has the same effect on the insert as a lesson deleted since the load.
    info->Sheid = 97999;
    f->cxGridRightPart->SetFocusedNode(row);
    row->setValue(f->PassedColumn->GetItemIndex(), true);
    try {
        f->PassedColumnPropertiesChange();
        // Reached only if the handler returns normally. Without it a missing exception would pass
        // unnoticed, since the check of the message sits in the catch block.
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Не удалось найти уже проведенное занятие."));
    }
    EXPECT_EQ(info->FactID, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_sh_module_fact WHERE sheid <> 1061")), QStringLiteral("0"));
    EXPECT_EQ(openTransactions(), QStringLiteral("0"));
}

// The failure is arranged by occupying the key that the learner copy will need. The sequence tells
// the next hwid: with last_value 12 already handed out it is 13, with is_called false it is 12
// itself. A type 4 row for learner 951 is planted under that number, so the copy collides only
// after the fact and the homework are in.
TEST_F(JournalFacts, AFailingStatementRollsBackAndTheRowShowsWhatIsStored)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1057);
    ASSERT_NE(row, nullptr);
    // The learner copy fails on its key after the fact and its homework were inserted.
    db().scalar(QStringLiteral("INSERT INTO qdm_homework_student (hwid, type, student_mid)"
                               " SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END, 4, 951"
                               " FROM qdm_homework_fact_hwid_seq"));
    // Removes the planted row even if an assertion ends the case early.
    const auto cleanup = qScopeGuard([] { db().scalar(QStringLiteral("DELETE FROM qdm_homework_student WHERE type = 4")); });
    f->cxGridRightPart->SetFocusedNode(row);
    row->setValue(f->PassedColumn->GetItemIndex(), true);
    // The error has to reach the caller as an exception; the checks below then show that the
    // inserts before it are gone too.
    EXPECT_THROW(f->PassedColumnPropertiesChange(), std::exception);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_sh_module_fact WHERE sheid = 1057")), QStringLiteral("0"));
    EXPECT_EQ(factParts(), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_fact")), QStringLiteral("0"));
    // The box was set before the handler ran. It is off again only because the row is read anew
    // after the failure.
    EXPECT_FALSE(ticked(f, row));
    EXPECT_EQ(TxpqdmJournalForm::RightPartInfo(row)->FactID, 0);
    EXPECT_EQ(openTransactions(), QStringLiteral("0"));
}

// Database and file store don't share a transaction. A copy that fails is only written to the log,
// while the fact, its homework and the ticked row remain.
TEST_F(JournalFacts, AFailingFileCopyIsLoggedAndTheFactStays)
{
    xp::testing::useTestLogFolder();
    // The log may hold entries from earlier cases, so the number before the tick is kept and
    // exactly one more is expected afterwards.
    const int before = xp::testing::logOccurrences(QStringLiteral("forms"), QStringLiteral("CopyFileToFact"));
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1058);
    ASSERT_NE(row, nullptr);
    // A file where the fact's folder should be: no copy can go in. Only this
    // case touches the files of 1058, so that folder never comes to be.
    upload(Planner(1058, 3) + QStringLiteral("\\план.txt"));
    // The path of the folder itself is used as a file name here, with no name appended. As long as
    // this file exists nothing can be stored below it.
    upload(FactFiles(1058, 3));
    // SetUp clears only folders of 1057, so these two have to be emptied here.
    const auto cleanup = qScopeGuard([this] {
        dm().qdmConnection()->RemoveFile(FactFiles(1058, 3));
        clearFolder(Planner(1058, 3));
    });
    tick(f, row, true);
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("forms"), QStringLiteral("CopyFileToFact")), before + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_sh_module_fact WHERE sheid = 1058")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_fact WHERE sheid = 1058")), QStringLiteral("1"));
    EXPECT_TRUE(ticked(f, row));
    EXPECT_NE(TxpqdmJournalForm::RightPartInfo(row)->FactID, 0);
    EXPECT_EQ(row->getValue(f->HWColumn->GetItemIndex()).toString(), QStringLiteral("Изучить главу 2"));
}

// Three steps on one row: tick, untick, tick. The keys of both facts are compared, because the
// untick leaves the fact parts behind and only a new key keeps them apart from the parts of the
// second fact.
TEST_F(JournalFacts, UntickRemovesTheFactAndTickAgainCopiesOnceMore)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1057);
    ASSERT_NE(row, nullptr);
    tick(f, row, true);
    const QString first = scalar(QStringLiteral("SELECT sh_mod_fact_id FROM qdm_sh_module_fact WHERE sheid = 1057"));
    tick(f, row, false);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_sh_module_fact WHERE sheid = 1057")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_fact")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_student WHERE type = 4")), QStringLiteral("0"));
    // The plan's own assignment has to survive. A delete that looked at the learner or the lesson
    // but not at the type would take it along.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_student WHERE type = 2")), QStringLiteral("1"));
    EXPECT_EQ(listing(FactFiles(1057, 3)), QStringList());
    EXPECT_EQ(listing(HomeworkFact(1057, 3)), QStringList());
    EXPECT_EQ(listing(HomeworkStudentFact(951, 1057, 3)), QStringList());
    // The fact parts stay with the removed key.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(sh_mod_id::text, ',') FROM qdm_schedule_modules_parts WHERE isfact")),
              first + u',' + first);
    const TqdmRigtPartJournalNodeInfo *info = TxpqdmJournalForm::RightPartInfo(row);
    EXPECT_EQ(info->FactID, 0);
    EXPECT_EQ(info->HomeworkFactID, 0);
    // The cell is NULL and not 0, although the record's FactID is 0.
    EXPECT_TRUE(row->getValue(f->RecordIDColumn->GetItemIndex()).isNull());
    EXPECT_FALSE(ticked(f, row));
    EXPECT_EQ(row->getValue(f->ShModFactColumn->GetItemIndex()).toString(), QString());
    tick(f, row, true);
    const QString second = scalar(QStringLiteral("SELECT sh_mod_fact_id FROM qdm_sh_module_fact WHERE sheid = 1057"));
    EXPECT_NE(second, first);
    // Counts the parts for each key. With keys 17 and 18, for example, the result is 17:2,18:2:
    // two parts left from the removed fact and two from the new one. The order by key puts the
    // older fact first.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', sh_mod_id, count), ',' ORDER BY sh_mod_id) FROM"
                                    " (SELECT sh_mod_id, count(*) FROM qdm_schedule_modules_parts WHERE isfact"
                                    " GROUP BY sh_mod_id) x")),
              first + QStringLiteral(":2,") + second + QStringLiteral(":2"));
    EXPECT_EQ(listing(FactFiles(1057, 3)), (QStringList{QStringLiteral("план.txt"), QStringLiteral("схема.txt")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_student WHERE type = 4")), QStringLiteral("1"));
}

// The trigger refuses the delete of the learner rows, by which time the fact and its homework have
// been deleted within the transaction. All three have to come back, and the files may not go
// before the deletes have succeeded.
TEST_F(JournalFacts, AFailingUntickKeepsTheFactWithItsHomework)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1057);
    ASSERT_NE(row, nullptr);
    tick(f, row, true);
    // Kept to show that the row ends with the same fact and not with one made again.
    const qint32 key = TxpqdmJournalForm::RightPartInfo(row)->FactID;
    // The last of the three deletes fails.
    const xp::testing::RefusingTrigger refuse(db(), QStringLiteral("qdm_homework_student"), QStringLiteral("DELETE"),
                                              QStringLiteral("удаление запрещено"));
    f->cxGridRightPart->SetFocusedNode(row);
    row->setValue(f->PassedColumn->GetItemIndex(), false);
    EXPECT_THROW(f->PassedColumnPropertiesChange(), std::exception);
    // Nothing of the fact went; the row shows it again, its files stay.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_sh_module_fact WHERE sheid = 1057")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_fact")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_student WHERE type = 4")), QStringLiteral("1"));
    // The user had cleared the box, so a set box proves that the row was read again from the
    // database after the error.
    EXPECT_TRUE(ticked(f, row));
    EXPECT_EQ(TxpqdmJournalForm::RightPartInfo(row)->FactID, key);
    EXPECT_EQ(listing(FactFiles(1057, 3)), (QStringList{QStringLiteral("план.txt"), QStringLiteral("схема.txt")}));
    EXPECT_EQ(openTransactions(), QStringLiteral("0"));
}

// 1059 has no homework, so its fact has HomeworkFactID 0. The planted homework 97702 with its
// learner row belongs to 1058 and would be lost if the untick deleted more than the row's own key
// allows.
TEST_F(JournalFacts, UntickWithoutFactHomeworkLeavesTheHomeworkTables)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1059);
    ASSERT_NE(row, nullptr);
    tick(f, row, true);
    // Someone else's fact homework of the lesson with its learner row.
    db().scalar(QStringLiteral("INSERT INTO qdm_homework_fact (hwid, sheid, week_id, gid, text) VALUES (97702, 1058, 3,"
                               " 941, 'Другое'); INSERT INTO qdm_homework_student (hwid, type, student_mid) VALUES"
                               " (97702, 4, 952);"));
    // The premise of the case: only with 0 here does the untick run without a homework key.
    ASSERT_EQ(TxpqdmJournalForm::RightPartInfo(row)->HomeworkFactID, 0);
    tick(f, row, false);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_sh_module_fact WHERE sheid = 1059")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_fact")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_student WHERE type = 4")), QStringLiteral("1"));
}

// Setting the box on a row that already has a FactID takes the rebuild path. The fact keeps its
// key but gets its values, parts, homework and files from the plan as it is now, and whatever was
// added to the fact alone is lost, the teacher's note included.
TEST_F(JournalFacts, TickOfAKnownFactRebuildsItFromThePlan)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1057);
    ASSERT_NE(row, nullptr);
    tick(f, row, true);
    const QString key = scalar(QStringLiteral("SELECT sh_mod_fact_id FROM qdm_sh_module_fact WHERE sheid = 1057"));
    // The fact drifted from its plan; the plan changed; a stray fact file.
    db().scalar(QStringLiteral("UPDATE qdm_sh_module_fact SET tema = 'Старая тема', teacher_comments = 'Заметка'"
                               " WHERE sheid = 1057; UPDATE qdm_schedule_modules SET tema = 'Взвод в наступлении'"
                               " WHERE sheid = 1057 AND week_id = 3; UPDATE qdm_homework SET text = 'Прочитать главу 3'"
                               " WHERE hwid = 97701;"));
    // A file that none of the plan folders has. It must be gone afterwards, so the folder has to
    // be emptied before the copy.
    upload(FactFiles(1057, 3) + QStringLiteral("\\лишний.txt"));
    // kFacts runs once for the suite, so the changed topic and homework text would otherwise reach
    // the next cases.
    const auto plan = qScopeGuard([] {
        db().scalar(QStringLiteral("UPDATE qdm_schedule_modules SET tema = 'Взвод в обороне' WHERE sheid = 1057 AND"
                                   " week_id = 3; UPDATE qdm_homework SET text = 'Прочитать главу 1' WHERE hwid = 97701;"));
    });
    tick(f, row, true);
    EXPECT_EQ(fact(1057), QStringLiteral("933|module|97801|2|Прочитать главу 3|7|97901|Изучить основы|"
                                         "Взвод в наступлении|Боевой устав|1.1|Групповое занятие|true|null"));
    // Same key as before, unlike untick and tick again, which gives a new one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sh_mod_fact_id FROM qdm_sh_module_fact WHERE sheid = 1057")), key);
    // Two parts and not four: the old ones are replaced.
    EXPECT_EQ(factParts(), QStringLiteral("t|1|Вводная часть|10;t|2|Основная часть|70"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', count(*), min(text)) FROM qdm_homework_fact")),
              QStringLiteral("1|Прочитать главу 3"));
    // The learners' fact rows are not made again on this path.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_student WHERE type = 4")), QStringLiteral("0"));
    EXPECT_EQ(listing(FactFiles(1057, 3)), (QStringList{QStringLiteral("план.txt"), QStringLiteral("схема.txt")}));
    EXPECT_EQ(row->getValue(f->ShModFactColumn->GetItemIndex()).toString(), QStringLiteral("Взвод в наступлении"));
    // The plan has no counterpart to the note, so Заметка is cleared in the fact and disappears
    // from the row.
    EXPECT_EQ(row->getValue(f->TeacherCommentColumn->GetItemIndex()).toString(), QString());
    EXPECT_EQ(openTransactions(), QStringLiteral("0"));
}

// A note can create a fact by itself, without the plan's copies. The steps build on one another on
// a single row: no fact, a new fact, an update under the same key, and finally an emptied note
// that leaves the fact in place.
TEST_F(JournalFacts, NotesInsertUpdateAndClearTheFact)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1058);
    ASSERT_NE(row, nullptr);
    f->cxGridRightPart->SetFocusedNode(row);
    // Sets the cell and then reports the column, as an edit in the grid would. The handler finds
    // the row through the focus set above.
    auto note = [&](const QString &Text) {
        row->setValue(f->TeacherCommentColumn->GetItemIndex(), Text);
        f->cxGridRightPartEditValueChanged(f->TeacherCommentColumn);
    };
    // Includes the key, so an insert where an update was due shows up as a different key or as a
    // second entry after the semicolon.
    auto stored = [&] {
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('|', sh_mod_fact_id, event_type,"
                                     " coalesce(module_id::text, 'null'), coalesce(teacher_comments, 'null')), ';')"
                                     " FROM qdm_sh_module_fact WHERE sheid = 1058"));
    };
    // No fact and no text: nothing.
    note(QString());
    // An empty note on a lesson without a fact must not mark the lesson as conducted.
    EXPECT_EQ(stored(), QString());
    // No fact: a fact with the note and the journal's values, its key on the row.
    note(QStringLiteral("Взвод O'Брайена опоздал"));
    const QString key = scalar(QStringLiteral("SELECT sh_mod_fact_id FROM qdm_sh_module_fact WHERE sheid = 1058"));
    ASSERT_FALSE(key.isEmpty());
    // The apostrophe in the note has to come back as typed, which proves that the text is quoted
    // on its way into the statement. The type is the timetable's 931, and the topic stays NULL as
    // nothing is copied from a plan.
    EXPECT_EQ(stored(), key + QStringLiteral("|931|null|Взвод O'Брайена опоздал"));
    EXPECT_EQ(QString::number(TxpqdmJournalForm::RightPartInfo(row)->FactID), key);
    EXPECT_EQ(row->getValue(f->RecordIDColumn->GetItemIndex()).toString(), key);
    // The next note updates the same fact; clearing writes NULL.
    note(QStringLiteral("Все на месте"));
    EXPECT_EQ(stored(), key + QStringLiteral("|931|null|Все на месте"));
    note(QString());
    // The last field reads null and not empty, so a cleared note is stored as NULL.
    EXPECT_EQ(stored(), key + QStringLiteral("|931|null|null"));
    // The other columns leave the notes alone.
    f->cxGridRightPartEditValueChanged(f->PassedColumn);
    EXPECT_EQ(stored(), key + QStringLiteral("|931|null|null"));
}

// Checks which cells may be edited by calling the Editing handler directly. The first part goes
// through a table of date and box states, the second times the message box, the third switches on
// one lock after another with the date block out of the way.
TEST_F(JournalFacts, EditingRulesAndTheDateBlock)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1058);
    ASSERT_NE(row, nullptr);
    f->cxGridRightPart->SetFocusedNode(row);
    f->cxGridRightPart->setFocus();
    // Lets the focus change take effect before it is asserted; the handler is tried with the right
    // part as the focused widget.
    QApplication::processEvents();
    ASSERT_TRUE(f->cxGridRightPart->hasFocus());
    // Starts from true, as the handler is only expected to take permission away.
    auto allowed = [&](TcxTreeListColumn *c) {
        bool allow = true;
        f->cxGridRightPartEditing(c, allow);
        return allow;
    };
    // The lesson of 05.03 on the server's date 05.03.
    f->FServerDate = QDate(2024, 3, 5);
    // The lesson date of 05.03 is held against the server's date plus the block days. With the
    // server on 04.03 and 0 days the limit is 04.03 and the lesson is blocked; with 1 day the
    // limit is 05.03 and it is open. With -1 there is no limit, even from 01.01. Notes need a set
    // box besides.
    struct Case
    {
        const char *what;
        int blockDays;
        QDate server;
        bool passed;
        bool passedAllowed, notesAllowed;
    } cases[] = {
        {"unticked: only the box", 0, QDate(2024, 3, 5), false, true, false},
        {"ticked: box and notes", 0, QDate(2024, 3, 5), true, true, true},
        {"a day after the server's date", 0, QDate(2024, 3, 4), true, false, false},
        {"within the days", 1, QDate(2024, 3, 4), true, true, true},
        {"no block below 0", -1, QDate(2024, 1, 1), true, true, true},
    };
    for (const Case &c : cases) {
        f->FGradeBlockDays = c.blockDays;
        f->FServerDate = c.server;
        // Back to 0 so that the message of one row isn't held back by the row before it.
        f->FBlockMessageTick = 0;
        row->setValue(f->PassedColumn->GetItemIndex(), c.passed);
        EXPECT_EQ(allowed(f->PassedColumn), c.passedAllowed) << c.what;
        EXPECT_EQ(allowed(f->TeacherCommentColumn), c.notesAllowed) << c.what;
        // The topic is never edited in the grid; its own editor opens on a double click.
        EXPECT_FALSE(allowed(f->ShModFactColumn)) << c.what;
    }
    // The block's box at most once per 500 ms.
    const qsizetype shown = m_dialogs.calls().size();
    f->FGradeBlockDays = 0;
    f->FServerDate = QDate(2024, 3, 4);
    f->FBlockMessageTick = 0;
    allowed(f->PassedColumn);
    // The interval runs from the last box shown, not from the last attempt. The box appears at
    // tick T, the attempt at T+499 is refused silently, and the one at T+501 shows the box again.
    // Had the silent attempt restarted the interval, only 2 ms would have passed and the second
    // box would be missing.
    g_factsTick += 499;
    allowed(f->TeacherCommentColumn);
    EXPECT_EQ(dialogTexts().mid(shown),
              QStringList{QStringLiteral("ShowInformation:Изменение на дату занятия заблокировано")});
    g_factsTick += 2;
    allowed(f->PassedColumn);
    EXPECT_EQ(dialogTexts().mid(shown).size(), 2);
    // Locked by others, read-only or a row that may not change: nothing.
    f->FServerDate = QDate(2024, 3, 5);
    // Each lock is tried alone and taken back before the next, so each refusal has a single cause.
    // The row's Editable flag comes last and is not restored.
    f->FLockedByOthers = true;
    EXPECT_FALSE(allowed(f->PassedColumn));
    f->FLockedByOthers = false;
    f->ReadOnly = true;
    EXPECT_FALSE(allowed(f->PassedColumn));
    f->ReadOnly = false;
    TxpqdmJournalForm::RightPartInfo(row)->Editable = false;
    EXPECT_FALSE(allowed(f->PassedColumn));
}

// Moving to a row of the right part moves the grade grid to the column of the same lesson.
// FSyncingFocus has to be set while the grid reports that move and cleared afterwards, or the two
// grids would answer each other.
TEST_F(JournalFacts, ARightPartRowFocusesItsLessonColumn)
{
    TxpqdmJournalForm *f = loaded();
    ASSERT_TRUE(journal_test::focus(f, 951, "c3c1058"));
    bool syncing = false;
    // The grade grid hears of the move while the journal marks it as its own.
    auto onColumn = f->Grid->OnFocusedColumnChanged();
    // Wraps the journal's handler and still calls it, so the behaviour is unchanged while the flag
    // is observed. The value is collected with an or, as the event may come more than once during
    // a move.
    f->Grid->setOnFocusedColumnChanged([&](TcxCustomTreeList *s, TcxTreeListColumn *p, TcxTreeListColumn *c) {
        syncing = syncing || f->FSyncingFocus;
        if (onColumn)
            onColumn(s, p, c);
    });
    // The wrapper refers to locals of this case, but the form lives on until TearDown. The old
    // handler therefore has to be back before the locals go.
    const auto restore = qScopeGuard([&] { f->Grid->setOnFocusedColumnChanged(onColumn); });
    f->cxGridRightPartFocusedNodeChanged(nullptr, factRow(f, 1059));
    ASSERT_NE(f->Grid->GetFocusedColumn(), nullptr);
    EXPECT_EQ(f->Grid->GetFocusedColumn()->Name(), QStringLiteral("c3c1059"));
    EXPECT_TRUE(syncing);
    EXPECT_FALSE(f->FSyncingFocus);
    // A lesson without a column in the grade grid leaves the focus.
    TcxTreeListNode *row = factRow(f, 1057);
    ASSERT_NE(row, nullptr);
    TcxTreeListColumn *own = journal_test::col(f, "c3c1057");
    // Hides the column of 1057, so the lesson still has its row in the right part but no place for
    // the focus in the grade grid.
    own->setVisible(false);
    f->Grid->ApplyBands(0);
    TcxTreeListColumn *before = f->Grid->GetFocusedColumn();
    ASSERT_NE(before, nullptr);
    // Makes sure the focus isn't on 1057 already, as an unchanged focus would then prove nothing.
    ASSERT_NE(f->GetColumnInfo(before)->Sheid, 1057);
    f->cxGridRightPartFocusedNodeChanged(nullptr, row);
    EXPECT_EQ(f->Grid->GetFocusedColumn(), before);
    // Tab stays in the right part.
    int key = Qt::Key_Tab;
    f->cxGridRightPartKeyDown(key, Qt::NoModifier);
    // A key set to 0 counts as handled, so the grid doesn't pass the focus on.
    EXPECT_EQ(key, 0);
}

// Checks the wiring which the other cases bypass by calling the handlers directly.
TEST_F(JournalFacts, TheCheckBoxAndTheRowsAreBound)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1059);
    ASSERT_NE(row, nullptr);
    f->cxGridRightPart->SetFocusedNode(row);
    row->setValue(f->PassedColumn->GetItemIndex(), true);
    ASSERT_TRUE(f->PassedColumn->Properties()->OnEditValueChanged());
    // Goes through the event assigned to the column's properties, not through the form's method as
    // tick() does. A stored fact shows that the two are connected.
    f->PassedColumn->Properties()->OnEditValueChanged()(f->cxGridRightPart);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_sh_module_fact WHERE sheid = 1059")), QStringLiteral("1"));
    // The grid's column fields by name.
    TcxTreeListColumn *passed = f->PassedColumn;
    f->PassedColumn = nullptr;
    f->TeacherCommentColumn = nullptr;
    // Both fields were set to null, so valid pointers afterwards can only come from the lookup by
    // name.
    f->cxGridRightPartLoaded();
    EXPECT_EQ(f->PassedColumn, passed);
    EXPECT_EQ(f->TeacherCommentColumn, f->cxGridRightPart->ColumnByName(QStringLiteral("TeacherCommentColumn")));
    // A deleted row takes its record with it.
    auto *info = new TqdmRigtPartJournalNodeInfo;
    TcxTreeListNode *extra = f->cxGridRightPart->Add();
    extra->setData(info);
    f->cxGridRightPartDeletion(extra);
    // The record was freed by the handler, so only the node's pointer is checked and info must not
    // be touched any more.
    EXPECT_EQ(extra->Data(), nullptr);
}

TEST_F(JournalFacts, TheHolidayHintShowsOnlyOverHolidayRows)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *holiday = nullptr;
    // Reads the record of each row without a null check, so holiday rows and lesson rows alike
    // need one.
    for (TcxTreeListNode *n = f->cxGridRightPart->GetFirstNode(); n; n = n->GetNext())
        if (TxpqdmJournalForm::RightPartInfo(n)->HolidayName == QStringLiteral("День памяти"))
            holiday = n;
    ASSERT_NE(holiday, nullptr);
    TcxTreeListNode *ordinary = factRow(f, 1058);
    ASSERT_NE(ordinary, nullptr);
    // Points inside a cell are computed from the grid's own geometry, because the mouse handler
    // finds the row by its coordinates.
    const QPoint overHoliday = f->cxGridRightPart->CellRect(f->EvDateColumn->GridCol(), holiday->Row()).center();
    const QPoint overOrdinary = f->cxGridRightPart->CellRect(f->EvDateColumn->GridCol(), ordinary->Row()).center();
    f->cxGridRightPartMouseMove(Qt::NoModifier, overHoliday.x(), overHoliday.y());
    ASSERT_FALSE(f->FHolidayHint.isNull());
    // The QPointer serves two checks: that the second move keeps the same label, and that the
    // label is really destroyed, not just hidden, once the mouse is over an ordinary row.
    QPointer<QLabel> hint = f->FHolidayHint;
    EXPECT_EQ(hint->text(), QStringLiteral("День памяти"));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_LE(hint->width(), 300);
    // Created once while the mouse stays over holiday rows.
    f->cxGridRightPartMouseMove(Qt::NoModifier, overHoliday.x() + 1, overHoliday.y());
    EXPECT_EQ(f->FHolidayHint, hint);
    f->cxGridRightPartMouseMove(Qt::NoModifier, overOrdinary.x(), overOrdinary.y());
    EXPECT_TRUE(hint.isNull());
}

// --- the editors opened from the right part and the lesson headers

QStringList names(const TStringList *List)
{
    // Keeps the first word of each entry, so the expected lists need only that and don't depend on
    // what follows in the line.
    QStringList out;
    for (int i = 0; i < List->Count(); ++i)
        out << List->Strings(i).section(u' ', 0, 0);
    return out;
}

// Calls ApplyPlanToSchedule directly with lists of further lessons. Each round begins with an
// untouched timetable and a chosen topic number, so the two resulting rows depend on that round
// alone.
TEST_F(JournalFacts, ThePlanGoesIntoTheLessonsOwnAndFurtherTimetableRows)
{
    TxpqdmJournalForm *f = loaded();
    const auto cleanup = qScopeGuard([] { resetSchedule(); });
    // Taken before the rounds and compared at the end: none of the list texts may cost the
    // timetable a row.
    const QString rows = scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule"));
    struct Case
    {
        const char *further;
        const char *temaNum;
        bool secondWeek;
        const char *row1057;
        const char *row1058;
    } cases[] = {
        // No further lessons: the lesson's own row, a whole number taken.
        {"", "12", false, "933|97801|97901|12", "931|null|null|null"},
        // A further lesson too; a number that is no whole one leaves NULL.
        {"1058", "1.1", false, "933|97801|97901|null", "933|97801|97901|null"},
        // Only whole numbers of the further list reach the statement.
        {"1058); delete from qdm_schedule; --", " 7 ", false, "933|97801|97901|7", "931|null|null|null"},
        // A lesson with two occurrences keeps its row.
        {"1058", "3", true, "931|null|null|null", "931|null|null|null"},
    };
    // Traced by topic number: 12 is stored as 12, 1.1 is no whole number and gives NULL, 7 between
    // spaces gives 7. In the third round the list entry isn't a number as a whole, so 1058 isn't
    // updated although the text begins with it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.further);
        resetSchedule();
        db().scalar(QStringLiteral("UPDATE qdm_schedule_modules SET tema_num = '%1' WHERE sheid = 1057 AND week_id = 3")
                        .arg(QString::fromLatin1(c.temaNum)));
        // Another week in the timetable variant gives 1057 a second occurrence. One timetable row
        // then serves two dates, and the plan of a single date may not be written into it.
        if (c.secondWeek)
            db().scalar(QStringLiteral("INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id)"
                                       " VALUES (97604, '4 неделя', '2024-03-11', '2024-03-17', 985)"));
        f->ApplyPlanToSchedule(1057, 3, QString::fromLatin1(c.further));
        EXPECT_EQ(scheduleRow(1057), QString::fromLatin1(c.row1057));
        EXPECT_EQ(scheduleRow(1058), QString::fromLatin1(c.row1058));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule")), rows);
}

// Double clicks on the topic and on the homework column open two different editors, both in fact
// mode. Each editor is closed with mrCancel after the database was changed behind it, so a new
// value in the row proves that it is read again whatever the result.
TEST_F(JournalFacts, DoubleClicksOpenTheFactEditorsOfAConductedEditableRow)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1057);
    ASSERT_NE(row, nullptr);
    tick(f, row, true);
    TqdmRigtPartJournalNodeInfo *info = TxpqdmJournalForm::RightPartInfo(row);
    ASSERT_TRUE(info->Editable);
    f->cxGridRightPart->SetFocusedNode(row);
    xp::testing::ModalDriver driver;

    f->cxGridRightPart->SetFocusedColumn(f->ShModFactColumn);
    // Queued before the double click, because the call opens a modal window and returns only when
    // that is closed.
    driver.then([&](QWidget *w) {
        auto *e = qobject_cast<TxpqdmTemaPlannerEditForm *>(w);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->PlanMode());
        EXPECT_EQ(e->Sheid, 1057);
        EXPECT_EQ(e->WeekId, 3);
        EXPECT_EQ(e->TermId, f->FTermKey);
        EXPECT_TRUE(e->Editable);
        EXPECT_EQ(e->PredmetLabel->text(), f->PredmetEdit->currentText());
        // The homework tab is hidden, as the homework of a fact has its own editor.
        EXPECT_FALSE(e->cxpagePlanAndHomeWork->isTabVisible(e->cxpagePlanAndHomeWork->indexOf(e->cxHomeWorkTabSheet)));
        // The learners of the lesson: no service rows, no transferred learner.
        EXPECT_EQ(names(e->Students), (QStringList{QStringLiteral("Абрамов"), QStringLiteral("Борисова")}));
        db().scalar(QStringLiteral("UPDATE qdm_sh_module_fact SET tema = 'Тема из редактора' WHERE sheid = 1057"));
        e->SetModalResult(mrCancel);
    });
    f->cxGridRightPartDblClick();
    // 0 means that the step was used up. Had no window opened, the checks inside it would have
    // been skipped silently.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(row->getValue(f->ShModFactColumn->GetItemIndex()).toString(), QStringLiteral("Тема из редактора"));

    f->cxGridRightPart->SetFocusedColumn(f->HWColumn);
    // A std::function and not auto, since the lambda queues itself again when the window is not
    // yet the editor. Both it and the driver are captured by reference and outlive the modal call.
    std::function<void(QWidget *)> homework = [&](QWidget *w) {
        auto *e = qobject_cast<THomeWorkEditForm *>(w);
        // The busy window of the learners' load comes first.
        if (!e) {
            driver.then(homework);
            return;
        }
        EXPECT_TRUE(e->FactMode);
        EXPECT_EQ(e->HomeworkTable, QStringLiteral("qdm_homework_fact"));
        EXPECT_EQ(std::make_tuple(e->sheid, e->week_id, e->gid), std::make_tuple(1057, 3, 941));
        EXPECT_EQ(e->LessonDateLabel->text(), info->LessonDate.toString(QStringLiteral("dd.MM")));
        EXPECT_EQ(e->ClassNameLabel->text(), row->getValue(f->GroupNameColumn->GetItemIndex()).toString());
        EXPECT_EQ(e->TextEdit->toPlainText(), QStringLiteral("Прочитать главу 1"));
        EXPECT_EQ(names(e->Learners.get()), (QStringList{QStringLiteral("Абрамов"), QStringLiteral("Борисова")}));
        db().scalar(QStringLiteral("UPDATE qdm_homework_fact SET text = 'Задание из редактора' WHERE sheid = 1057"));
        e->SetModalResult(mrCancel);
    };
    driver.then(homework);
    f->cxGridRightPartDblClick();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(row->getValue(f->HWColumn->GetItemIndex()).toString(), QStringLiteral("Задание из редактора"));
    // At least two and not exactly two, because the busy window may be among those seen. The first
    // and the last are therefore compared by name.
    ASSERT_GE(driver.seen().size(), 2);
    EXPECT_EQ(driver.seen().front().className, QStringLiteral("TxpqdmTemaPlannerEditForm"));
    EXPECT_EQ(driver.seen().back().className, QStringLiteral("THomeWorkEditForm"));
}

// Opposite of the case before: one condition is missing each time and no editor may appear. A fact
// written by somebody else after the load shows whether the row was read, as its topic reaches the
// cell only by a new read.
TEST_F(JournalFacts, DoubleClicksElsewhereOpenNoEditor)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 1057);
    ASSERT_NE(row, nullptr);
    xp::testing::ModalDriver driver;
    // Not conducted: nothing, not even a read.
    f->cxGridRightPart->SetFocusedNode(row);
    f->cxGridRightPart->SetFocusedColumn(f->ShModFactColumn);
    const QVariant before = row->getValue(f->ShModFactColumn->GetItemIndex());
    db().scalar(QStringLiteral("INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id, tema)"
                               " VALUES (1057, 3, 0, 'Записано другим')"));
    f->cxGridRightPartDblClick();
    EXPECT_EQ(row->getValue(f->ShModFactColumn->GetItemIndex()), before);
    // Conducted but not editable: the row is only read again.
    row->setValue(f->PassedColumn->GetItemIndex(), true);
    TxpqdmJournalForm::RightPartInfo(row)->Editable = false;
    for (TcxTreeListColumn *c : {f->ShModFactColumn, f->HWColumn}) {
        f->cxGridRightPart->SetFocusedColumn(c);
        f->cxGridRightPartDblClick();
    }
    EXPECT_EQ(row->getValue(f->ShModFactColumn->GetItemIndex()).toString(), QStringLiteral("Записано другим"));
    EXPECT_TRUE(driver.seen().isEmpty());
}

// Opens the topic editor by a click on the band caption and plays three results through it. The
// journal goes by the editor's Changed flag and not by the modal result, which is mrCancel each
// time.
TEST_F(JournalFacts, ABandCaptionOpensThePlanTopicAndTheJournalFollowsItsResult)
{
    const auto cleanup = qScopeGuard([] { resetSchedule(); });
    struct Case
    {
        bool changed;
        int eventType;
    } cases[] = {{true, 0}, {true, 932}, {false, 932}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.eventType);
        SCOPED_TRACE(c.changed);
        resetSchedule();
        // Gives the plan a whole topic number, so the timetable row ends with 5 when the plan is
        // applied and stays NULL when it isn't.
        db().scalar(QStringLiteral("UPDATE qdm_schedule_modules SET tema_num = '5' WHERE sheid = 1057 AND week_id = 3"));
        TxpqdmJournalForm *f = loaded();
        // Closed before the next load: its range locks would lock that one.
        const auto close = qScopeGuard([f] { delete f; });
        TcxTreeListColumn *lesson = journal_test::col(f, "c3c1057");
        TcxTreeListColumn *control = journal_test::col(f, "c3c1057_ctl");
        ASSERT_TRUE(lesson && control);
        ASSERT_FALSE(control->Visible());
        TcxTreeListBand *band = lesson->Band();
        const QString caption = band->Caption()->Text();
        ASSERT_TRUE(journal_test::focus(f, 951, "c3c1057"));
        TcxTreeListNode *factNode = factRow(f, 1057);
        ASSERT_NE(factNode, nullptr);
        xp::testing::ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *e = qobject_cast<TxpqdmTemaPlannerEditForm *>(w);
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(e->PlanMode());
            EXPECT_EQ(std::make_tuple(e->Sheid, e->WeekId), std::make_tuple(1057, 3));
            EXPECT_EQ(e->LessonSheids, f->GetColumnInfo(lesson)->ExtraSheids);
            EXPECT_FALSE(e->HasControlGrades);
            EXPECT_TRUE(e->Editable);
            EXPECT_EQ(names(e->Students), (QStringList{QStringLiteral("Абрамов"), QStringLiteral("Борисова")}));
            // The four values are set on the editor without saving, so what the journal shows
            // afterwards was taken from the editor itself. In the unchanged round they are set
            // just the same and have to be ignored.
            e->IsControlEdit->setChecked(true);
            e->EventTypeId = c.eventType;
            e->HeaderText = QStringLiteral("Взвод в обороне (план)");
            e->Changed = c.changed;
            e->SetModalResult(mrCancel);
        });
        // The band caption of the lesson, a real click.
        QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {},
                          f->Grid->CellRect(lesson->GridCol(), 0).center());
        EXPECT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(control->Visible(), c.changed);
        EXPECT_EQ(f->GetColumnInfo(control)->IsControlLesson, c.changed);
        // Stays empty if the band has no hint, which also satisfies the unchanged round.
        QString hint;
        for (const auto &h : f->FBandHints)
            if (h.first == band)
                hint = h.second;
        const TqdmRigtPartJournalNodeInfo *fact = TxpqdmJournalForm::RightPartInfo(factNode);
        if (!c.changed) {
            EXPECT_EQ(scheduleRow(1057), QStringLiteral("931|null|null|null"));
            EXPECT_NE(hint, QStringLiteral("Взвод в обороне (план)"));
            EXPECT_EQ(band->Caption()->Text(), caption);
            continue;
        }
        // Type 933 comes from the stored plan, although the editor reported 0 or 932. The right
        // part's row, in contrast, follows the editor, as the check of EventType below shows.
        EXPECT_EQ(scheduleRow(1057), QStringLiteral("933|97801|97901|5"));
        EXPECT_EQ(hint, QStringLiteral("Взвод в обороне (план)"));
        // Without a type the band caption becomes 0#0; with 932 it stays as it was.
        EXPECT_EQ(band->Caption()->Text(), c.eventType < 1 ? QStringLiteral("0#0") : caption);
        EXPECT_EQ(fact->EventType, c.eventType);
        // max with coalesce always gives one row, so type 0 without an entry in eventtools yields
        // an empty string and the cell is expected to be empty.
        EXPECT_EQ(factNode->getValue(f->EvTypeColumn->GetItemIndex()).toString(),
                  scalar(QStringLiteral("SELECT coalesce(max(alias), '') FROM eventtools WHERE typeid = %1")
                             .arg(c.eventType)));
    }
}

// An empty text doesn't mean an empty homework: the learner's task and the common test have to
// survive a save of the topic. Both ways into the editor are tried, by the band caption in plan
// mode and by the double click in fact mode.
TEST_F(JournalFacts, SavingTheTopicKeepsAHomeworkOfTasksAndATestWithoutText)
{
    // The homework of 1057 has a learner's task; here also a common test and no text.
    const auto cleanup = qScopeGuard([this] {
        resetSchedule();
        scalar(QStringLiteral("UPDATE qdm_homework SET text = 'Прочитать главу 1', questionset = NULL, work_hours = 2 "
                              "WHERE hwid = 97701"));
    });
    // Puts the plan homework and the type 2 assignments into one string, so a lost row, a new key
    // or a changed field all show in one comparison.
    auto homework = [this] {
        return scalar(QStringLiteral("SELECT concat_ws('|', (SELECT string_agg(concat_ws(':', hwid, text, work_hours, "
                                     "questionset), ',') FROM qdm_homework WHERE sheid = 1057), (SELECT "
                                     "string_agg(concat_ws(':', hwid, student_mid, text), ',') FROM qdm_homework_student "
                                     "WHERE type = 2))"));
    };
    // The two colons after 97701 are the empty text. concat_ws keeps an empty string but drops
    // NULL, so a text turned into NULL would read 97701:2:97611 and fail.
    const QString kept = QStringLiteral("97701::2:97611|97701:951:Доклад о разведке");
    const bool plan[] = {true, false};
    for (bool planMode : plan) {
        SCOPED_TRACE(planMode);
        resetSchedule();
        scalar(QStringLiteral("UPDATE qdm_homework SET text = '', questionset = 97611 WHERE hwid = 97701"));
        ASSERT_EQ(homework(), kept);
        TxpqdmJournalForm *f = loaded();
        const auto close = qScopeGuard([f] { delete f; });
        xp::testing::ModalDriver driver;
        bool saved = false;
        driver.then([&](QWidget *w) {
            auto *e = qobject_cast<TxpqdmTemaPlannerEditForm *>(w);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->PlanMode(), planMode);
            EXPECT_TRUE(e->HomeWorkMemo->toPlainText().isEmpty());
            // Presses the real button so that the editor's own save runs. Changed is copied at
            // once, as the editor may not outlive its modal call.
            e->OkButton->click();
            saved = e->Changed;
        });
        if (planMode) {
            TcxTreeListColumn *lesson = journal_test::col(f, "c3c1057");
            ASSERT_NE(lesson, nullptr);
            ASSERT_TRUE(journal_test::focus(f, 951, "c3c1057"));
            QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {},
                              f->Grid->CellRect(lesson->GridCol(), 0).center());
        } else {
            TcxTreeListNode *row = factRow(f, 1057);
            ASSERT_NE(row, nullptr);
            tick(f, row, true);
            f->cxGridRightPart->SetFocusedNode(row);
            f->cxGridRightPart->SetFocusedColumn(f->ShModFactColumn);
            f->cxGridRightPartDblClick();
        }
        EXPECT_EQ(driver.pending(), 0);
        // Without this check the unchanged homework could also mean that nothing was saved at all.
        EXPECT_TRUE(saved);
        EXPECT_EQ(homework(), kept);
    }
}

using journal_test::whenHomeworkEditorShows;

// A click on the column caption opens the plan homework, and the caption's style then tells
// whether the lesson has one. 1057 keeps the style with an empty text because learner 951 has a
// task of his own, 1059 loses it. After a cancel, or when the editor is gone, the style stays as
// it was.
TEST_F(JournalFacts, AColumnCaptionOpensThePlanHomeworkAndTheHeaderFollowsIt)
{
    struct Case
    {
        const char *column;
        const char *text; // nullptr: the editor frees itself
        int result;
        const char *header;
    } cases[] = {
        {"c3c1059", "Подготовить доклад", mrOk, "cxDZStyle"},
        {"c3c1057", "", mrOk, "cxDZStyle"}, // the learner's own task keeps it
        {"c3c1059", "", mrOk, ""},
        {"c3c1059", "Подготовить доклад", mrCancel, "unchanged"},
        {"c3c1059", nullptr, mrOk, "unchanged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.column) + u' ' + QString::fromUtf8(c.text ? c.text : "freed")).toStdString());
        TxpqdmJournalForm *f = loaded();
        const auto close = qScopeGuard([f] { delete f; });
        TcxTreeListColumn *lesson = journal_test::col(f, c.column);
        ASSERT_NE(lesson, nullptr);
        const TColumnInfo *info = f->GetColumnInfo(lesson);
        ASSERT_TRUE(journal_test::focus(f, 951, c.column));
        const QString before = lesson->Styles()->Header();
        bool seen = false;
        // The hook is set up before the click. It records in seen that the editor came, so a click
        // that opens nothing can't pass.
        whenHomeworkEditorShows(
            [&](THomeWorkEditForm *e) {
                EXPECT_FALSE(e->FactMode);
                EXPECT_EQ(std::make_tuple(e->sheid, e->week_id, e->gid),
                          std::make_tuple(info->Sheid, info->Instance, info->Gid));
                EXPECT_EQ(e->LessonDateLabel->text(), lesson->Caption()->Text());
                EXPECT_EQ(e->ClassNameLabel->text(), info->GroupTitle);
                EXPECT_TRUE(e->ClearButton->isEnabled());
                EXPECT_EQ(names(e->Learners.get()), (QStringList{QStringLiteral("Абрамов"), QStringLiteral("Борисова")}));
                if (!c.text) {
                    // The editor disappears during its own run, and the journal must not read a
                    // result from it afterwards. The return keeps the lambda from touching it as
                    // well.
                    delete e;
                    return;
                }
                e->TextEdit->setPlainText(QString::fromUtf8(c.text));
                e->SetModalResult(c.result);
            },
            seen);
        // The last fixed row holds the column captions; row 0, used in the topic cases, holds the
        // band captions.
        QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {},
                          f->Grid->CellRect(lesson->GridCol(), f->Grid->FixedRows() - 1).center());
        EXPECT_TRUE(seen);
        EXPECT_EQ(lesson->Styles()->Header(),
                  QString::fromLatin1(c.header) == u"unchanged" ? before : QString::fromLatin1(c.header));
    }
}

TEST_F(JournalFacts, ALessonLockedByAnotherJournalOpensItsPlanReadOnly)
{
    // The first journal stays open and holds its locks, so the second one finds the lessons taken.
    // Its form is deleted only in TearDown.
    loaded();
    TxpqdmJournalForm *f = loaded();
    ASSERT_TRUE(f->FLockedByOthers);
    ASSERT_TRUE(journal_test::focus(f, 951, "c3c1057"));
    TcxTreeListColumn *lesson = journal_test::col(f, "c3c1057");
    {
        // Own scope, so the driver is gone before the homework editor is awaited by other means
        // below.
        xp::testing::ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *e = qobject_cast<TxpqdmTemaPlannerEditForm *>(w);
            ASSERT_NE(e, nullptr);
            EXPECT_FALSE(e->Editable);
            e->SetModalResult(mrCancel);
        });
        f->OpenPlanTopic(lesson->Band());
        EXPECT_EQ(driver.seen().size(), 1);
    }
    bool seen = false;
    whenHomeworkEditorShows(
        [](THomeWorkEditForm *e) {
            // Locked means looking only: the text can be read but neither changed nor cleared.
            EXPECT_FALSE(e->ClearButton->isEnabled());
            EXPECT_TRUE(e->TextEdit->isReadOnly());
            e->SetModalResult(mrCancel);
        },
        seen);
    f->OpenPlanHomework(lesson, lesson->Band());
    EXPECT_TRUE(seen);
}

// Two checks on the way from a band to the editor: control grades of the lesson are reported to
// it, and bands that hold no lesson are ignored.
TEST_F(JournalFacts, ThePlanTopicKnowsOfControlGradesAndFixedBandsOpenNothing)
{
    TxpqdmJournalForm *f = loaded();
    ASSERT_TRUE(journal_test::focus(f, 951, "c3c1059"));
    TcxTreeListColumn *lesson = journal_test::col(f, "c3c1059");
    xp::testing::ModalDriver driver;
    driver.then([&](QWidget *w) {
        auto *e = qobject_cast<TxpqdmTemaPlannerEditForm *>(w);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Sheid, 1059);
        // Learner 951 has a control grade there.
        EXPECT_TRUE(e->HasControlGrades);
        e->SetModalResult(mrCancel);
    });
    f->OpenPlanTopic(lesson->Band());
    // The learners' band is no lesson: no editor.
    f->OpenPlanTopic(f->StudentColumn->Band());
    // The header click is tried as well as the direct call, since it is the way a user would get
    // there. No further step is queued, and the count of one window covers both attempts.
    f->JournalHeaderClick(f->StudentColumn);
    EXPECT_EQ(driver.seen().size(), 1);
}

} // namespace
