// What the stream journal changes, against the real database and the data
// service's file store: typed and menu grades with their refusals, the fact
// of a lesson ticked, rebuilt and taken back with its parts, homework,
// learners' tasks and files, the notes, and the editors opened from the
// lesson headers and the fact rows, driven as the user drives them.
#include "ModuleTest.h"

#include "Clock.h"
#include "FakeAccess.h"
#include "HomeWorkEditFormUnit.h"
#include "JournalFolders.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "StreamJournalFormUnit.h"
#include "StringList.h"
#include "Streams.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "cxtreeeditors.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpqdmHomeWorkFactEditFormUnit.h"
#include "xpqdmTemaPlannerEditFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace journal_folders;
using xp::testing::FakeAccess;

qint64 g_streamTick = 100000;
qint64 streamTestTick()
{
    return g_streamTick;
}

QDateTime streamTestNow()
{
    return QDateTime(QDate(2024, 3, 6), QTime(11, 0));
}

const QDate kLessonDate(2024, 3, 6);

// On top of the class journal's fixture (group 941 with 951 and 952, teacher
// 954, week 3 of the spring term 912): group 944 "112" with 956 and 957, and
// the lecture both groups hear from 954 on Wednesday 06.03.2024 in the second
// pair: 1071 for 941 with its plan topic, two plan parts, the plan homework
// and an individual task of 951; 1072 for 944 without any plan. 941 hears the
// same lecture in the first pair too (1073), a double lesson.
const char *const kStream =
    "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (3, 912, 985);"
    "INSERT INTO groupname (gid, name, year, cid, ideducationlevel, idfaculty, idcathedra, owner_gid) VALUES"
    " (944, '112', 1, -1, 1, 981, 982, 0);"
    "INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES (944, 901, '112', 1, 1);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES"
    " (956, 'Волков', 'Денис', 'Олегович'), (957, 'Егорова', 'Мария', 'Ивановна');"
    "INSERT INTO groupuser (mid, gid) VALUES (956, 944), (957, 944);"
    "INSERT INTO schedule_grades_values (value, text, isgrade, absent_sign) VALUES ('зач', 'зачтено', 1, 0);"
    "INSERT INTO organizations (oid, title) VALUES (97811, 'Тема 6. Огневое поражение');"
    "INSERT INTO course_tema_detail (id, title, tema, tema_num, num, content, books, homework, eventtool) VALUES"
    " (97911, 'Занятие 6', 'Огневое поражение противника', '6.1', 11, 'Изучить виды огня', 'Боевой устав',"
    "  'Повторить виды огня', 933);"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, pair_type_id, title)"
    " VALUES (1071, 985, 3, 992, 941, 971, '{954}', '{5}', 931, 'Поточная лекция'),"
    " (1072, 985, 3, 992, 944, 971, '{954}', '{5}', 931, 'Поточная лекция'),"
    " (1073, 985, 3, 991, 941, 971, '{954}', '{5}', 931, 'Поточная лекция');"
    "INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, event_type, work_count, tema, course_tema_detail,"
    " tema_num, iscontrol, issecret, isopen, methodical) VALUES"
    " (1071, 3, 97811, 933, 2, 'Огонь и манёвр', 97911, '7', 0, true, false, 'Лекция с показом');"
    "INSERT INTO qdm_schedule_modules_parts (sh_mod_id, isfact, part, num, name, content, part_time)"
    " SELECT sh_mod_id, false, 1, 0, 'Вводная часть', 'Объявление темы', 10 FROM qdm_schedule_modules"
    "  WHERE sheid = 1071 AND week_id = 3 UNION ALL"
    " SELECT sh_mod_id, false, 2, 0, 'Основная часть', 'Виды огня', 70 FROM qdm_schedule_modules"
    "  WHERE sheid = 1071 AND week_id = 3;"
    "INSERT INTO qdm_homework (hwid, sheid, week_id, gid, teacher_mid, text, work_hours)"
    " VALUES (97721, 1071, 3, 941, 954, 'Законспектировать главу 6', 2);"
    "INSERT INTO qdm_homework_student (hwid, type, student_mid, text) VALUES (97721, 2, 951, 'Доклад об огне');";

class StreamJournalEdits : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        static bool loaded = false;
        if (!loaded) {
            QFile f(QStringLiteral(QOVA_JOURNAL_FIXTURE));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            db().scalar(QString::fromUtf8(f.readAll()));
            db().scalar(QString::fromUtf8(kStream));
            loaded = true;
        }
        // Every case starts from the plan alone.
        db().scalar(QStringLiteral(
            "DELETE FROM qdm_schedule_modules_parts WHERE isfact; DELETE FROM qdm_homework_student WHERE type = 4;"
            "DELETE FROM qdm_homework_fact; DELETE FROM qdm_sh_module_fact WHERE sheid IN (1071, 1072);"
            "DELETE FROM qdm_sh_grades WHERE sheid IN (1071, 1072, 1073);"
            "DELETE FROM options WHERE name = 'unite_lessons_in_journal';"
            "UPDATE qdm_schedule SET pair_type_id = 931, f_organizations = NULL, course_tema_detail_id = NULL,"
            " lesson_num = NULL WHERE sheid IN (1071, 1072);"
            "UPDATE options SET value = convert_to('0', 'UTF8') WHERE name = 'JournalGradeBlockDays';"
            "UPDATE options SET value = convert_to('04.03.2024', 'UTF8') WHERE name = 'educ_periodend'; select 1"));
        for (const QString &folder : factFolders())
            clearFolder(folder);
        xp::setClock(&streamTestNow);
        xp::setTickSource(&streamTestTick);
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 954;
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий потоков"), QStringLiteral("Полный"));
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий потоков. Администратор"),
                               QStringLiteral("Нет"));
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        for (QPointer<TStreamJournalForm> &f : m_forms)
            delete f.data();
        SetAccessService(nullptr);
        xpApp().GetUserInfo()->Mid = m_mid;
        xp::setClock(nullptr);
        xp::setTickSource(nullptr);
        ModuleTest::TearDown();
    }

    static QStringList factFolders()
    {
        QStringList out;
        for (int sheid : {1071, 1072}) {
            out << FactFiles(sheid, 3) << HomeworkFact(sheid, 3);
            for (int mid : {951, 952, 956, 957})
                out << HomeworkStudentFact(mid, sheid, 3);
        }
        return out;
    }
    void clearFolder(const QString &Folder)
    {
        for (const QString &name : listing(Folder))
            dm().qdmConnection()->RemoveFile(Folder + u'\\' + name);
    }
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

    // The stream of 954 in the second pair of 06.03.2024, loaded.
    TStreamJournalForm *loaded(qint32 Teacher = 954)
    {
        auto *f = new TStreamJournalForm(nullptr);
        m_forms.append(f);
        f->show();
        QApplication::processEvents();
        f->edtDate->setDate(kLessonDate);
        f->LoadJournal(901, 992, Teacher, kLessonDate);
        return f;
    }
    static TcxTreeListColumn *column(TStreamJournalForm *f, int Gid)
    {
        for (int i = 0; i < f->Grid->GetColumnCount(); ++i)
            if (const auto *info = f->ColumnInfo(f->Grid->Columns().GetColumn(i)); info && info->GroupID == Gid)
                return f->Grid->Columns().GetColumn(i);
        return nullptr;
    }
    static TcxTreeListNode *learner(TStreamJournalForm *f, int Mid)
    {
        for (TcxTreeListNode *g = f->Grid->GetFirstNode(); g; g = g->GetNextSibling())
            for (TcxTreeListNode *n = g->GetFirstChild(); n; n = n->GetNextSibling())
                if (n->getValue(f->IDColumn->GetItemIndex()).toInt() == Mid)
                    return n;
        return nullptr;
    }
    static TcxTreeListNode *factRow(TStreamJournalForm *f, int Gid)
    {
        TcxTreeListColumn *c = column(f, Gid);
        return c ? f->ColumnInfo(c)->FactNode : nullptr;
    }
    // The learner's cell of the group's column focused, and the fact row of
    // that column, as clicking them does.
    static void focusCell(TStreamJournalForm *f, int Mid, int Gid)
    {
        f->cxGridRightPart->SetFocusedNode(factRow(f, Gid));
        f->Grid->SetFocusedNode(learner(f, Mid));
        f->Grid->SetFocusedColumn(column(f, Gid));
    }
    static bool mayEdit(TStreamJournalForm *f)
    {
        bool allow = true;
        f->GridEditing(f->Grid->GetFocusedColumn(), allow);
        return allow;
    }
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
        f->cxGridRightPart->SetFocusedNode(Row);
        Row->setValue(f->PassedColumn->GetItemIndex(), On);
        f->cxGridRightPartEditValueChanged(f->PassedColumn);
    }
    static bool ticked(TStreamJournalForm *f, TcxTreeListNode *Row)
    {
        return VariantIsTrue(Row->getValue(f->PassedColumn->GetItemIndex()));
    }
    static QString cell(TStreamJournalForm *f, TcxTreeListNode *Row, TcxTreeListColumn *Column)
    {
        return Row->getValue(Column->GetItemIndex()).toString();
    }
    QString grades()
    {
        return scalar(QStringLiteral("SELECT coalesce(string_agg(concat_ws('|', sheid, week_id, student_mid, grade,"
                                     " teacher_mid, grade_type), ';' ORDER BY sheid, student_mid), '')"
                                     " FROM qdm_sh_grades WHERE sheid IN (1071, 1072, 1073)"));
    }
    QString fact(int Sheid)
    {
        return scalar(QStringLiteral(
                          "SELECT coalesce(string_agg(concat_ws('|', event_type, coalesce(module_type, 'null'),"
                          " coalesce(module_id::text, 'null'), work_count, coalesce(hw_text, ''),"
                          " coalesce(lesson_number::text, 'null'), coalesce(course_tema_detail::text, 'null'),"
                          " coalesce(goal, ''), coalesce(tema, ''), coalesce(tema_num, ''), coalesce(methodical, ''),"
                          " coalesce(teacher_comments, 'null')), ';'), '')"
                          " FROM qdm_sh_module_fact WHERE sheid = %1 AND week_id = 3")
                          .arg(Sheid));
    }
    // Parts of facts: whether they belong to the lesson's fact, part, name, minutes.
    QString factParts(int Sheid)
    {
        return scalar(QStringLiteral("SELECT coalesce(string_agg(concat_ws('|', coalesce(p.part::text, 'null'),"
                                     " coalesce(p.name, 'null'), coalesce(p.content, 'null'),"
                                     " coalesce(p.part_time::text, 'null')), ';' ORDER BY p.id), '')"
                                     " FROM qdm_schedule_modules_parts p JOIN qdm_sh_module_fact f"
                                     " ON f.sh_mod_fact_id = p.sh_mod_id WHERE p.isfact AND f.sheid = %1")
                          .arg(Sheid));
    }
    // The learners' fact tasks: the homework fact they belong to, learner, text.
    QString factTasks()
    {
        return scalar(QStringLiteral("SELECT coalesce(string_agg(concat_ws('|', hf.sheid, s.student_mid, s.text), ';'"
                                     " ORDER BY s.student_mid), '') FROM qdm_homework_student s"
                                     " LEFT JOIN qdm_homework_fact hf ON hf.hwid = s.hwid WHERE s.type = 4"));
    }
    QString openTransactions()
    {
        return scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                     " AND state LIKE 'idle in transaction%'"));
    }
    // The boxes of that kind shown since the last mark.
    QStringList shown(const QString &Operation) const
    {
        QStringList out;
        for (qsizetype i = m_mark; i < m_dialogs.calls().size(); ++i)
            if (m_dialogs.calls()[i].operation == Operation)
                out << m_dialogs.calls()[i].texts.join(u'|');
        return out;
    }
    void mark() { m_mark = m_dialogs.calls().size(); }
    static QStringList names(const TStringList *List)
    {
        QStringList out;
        for (int i = 0; i < List->Count(); ++i)
            out << List->Strings(i) + u':' + List->Objects(i).toString();
        return out;
    }
    static QString scheduleRow(int Sheid)
    {
        return db().scalar(
            QStringLiteral("SELECT concat_ws('|', pair_type_id, coalesce(f_organizations::text, 'null'),"
                           " coalesce(course_tema_detail_id::text, 'null'), coalesce(lesson_num::text, 'null'))"
                           " FROM qdm_schedule WHERE sheid = %1")
                .arg(Sheid));
    }

    FakeAccess m_access{QStringLiteral("Нет")};
    QList<QPointer<TStreamJournalForm>> m_forms;
    qint32 m_mid = 0;
    qsizetype m_mark = 0;
};

const QStringList kLearners941{QStringLiteral("Абрамов Иван Петрович:951"),
                               QStringLiteral("Борисова Анна Сергеевна:952")};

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
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit editor;
        const QString typed = QString::fromUtf8(c.typed);
        editor.setText(typed);
        QVariant value = typed;
        QString errorText;
        bool error = false;
        f->GradeColumnValidate(column(f, 941), &editor, value, errorText, error);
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
    TcxTreeListColumn *own = column(f, 941);
    ASSERT_NE(own, nullptr);
    focusCell(f, 951, 941);
    ASSERT_TRUE(mayEdit(f));
    // Typed into the cell and confirmed, as the user does.
    f->Grid->setFocus();
    QTest::keyClick(f->Grid, '4');
    QWidget *editor = f->Grid->Editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("5"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grades(), QStringLiteral("1071|3|951|45|954|0"));
    EXPECT_TRUE(shown(QStringLiteral("ShowErrorReport")).isEmpty());

    // Read back by the next load, in the learner's own column only.
    f->LoadJournal(901, 992, 954, kLessonDate);
    EXPECT_EQ(cell(f, learner(f, 951), column(f, 941)), QStringLiteral("45"));
    EXPECT_EQ(cell(f, learner(f, 951), column(f, 944)), QString());

    // A learner of 944 in the column of 941, the group rows: no editing.
    focusCell(f, 956, 941);
    EXPECT_FALSE(mayEdit(f));
    f->Grid->SetFocusedNode(f->ColumnInfo(column(f, 941))->GroupNode);
    ASSERT_EQ(f->Grid->GetFocusedNode(), f->ColumnInfo(column(f, 941))->GroupNode);
    ASSERT_EQ(f->Grid->GetFocusedColumn(), column(f, 941));
    EXPECT_FALSE(mayEdit(f));
    // Without a fact row the journal refuses too.
    focusCell(f, 956, 944);
    EXPECT_TRUE(mayEdit(f));
    f->cxGridRightPart->Clear();
    EXPECT_FALSE(mayEdit(f));
}

TEST_F(StreamJournalEdits, AMenuGradeIsStoredOnlyWhereTypingWouldBe)
{
    struct Case
    {
        const char *name;
        std::function<void(TStreamJournalForm *)> setUp;
        int mid;
        const char *stored;
        int messages;
    } cases[] = {
        {"own group", [](TStreamJournalForm *) {}, 951, "1071|3|951|зач|954|0", 0},
        {"other group", [](TStreamJournalForm *) {}, 956, "", 0},
        {"read-only lessons", [](TStreamJournalForm *f) { f->FReadOnlyLessons = true; }, 951, "", 0},
        {"locked by others", [](TStreamJournalForm *f) { f->FLockedByOthers = true; }, 951, "", 0},
        // The closed educational period refuses the menu as it refuses typing.
        {"closed period", [](TStreamJournalForm *f) { f->FPeriodClosed = true; }, 951, "", 0},
        // The fixture's week lies in the past: the service's date moves instead.
        {"locked date",
         [](TStreamJournalForm *f) {
             f->FGradeBlockDays = 1;
             f->FServerDate = kLessonDate.addDays(-1);
         },
         951, "", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().scalar(QStringLiteral("DELETE FROM qdm_sh_grades WHERE sheid IN (1071, 1072, 1073); select 1"));
        mark();
        TStreamJournalForm *f = loaded();
        c.setUp(f);
        focusCell(f, c.mid, 941);
        QAction *item = menuItem(f, QStringLiteral("зач"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        item->trigger();
        EXPECT_EQ(grades(), QString::fromUtf8(c.stored));
        EXPECT_EQ(cell(f, learner(f, c.mid), column(f, 941)), QString::fromUtf8(c.stored).isEmpty() ? QString()
                                                                                                   : QStringLiteral("зач"));
        // On a locked date every pick says so, without the typing's 500 ms limit.
        EXPECT_EQ(shown(QStringLiteral("ShowInformation")),
                  QStringList(c.messages, QStringLiteral("Изменение оценки на дату занятия заблокировано")));
        delete f;
    }
}

TEST_F(StreamJournalEdits, AJoinedDoubleLessonTakesItsGradesInTheEarlierPeriod)
{
    db().scalar(QStringLiteral("INSERT INTO options (name, value) VALUES ('unite_lessons_in_journal',"
                               " convert_to('1', 'UTF8')); select 1"));
    TStreamJournalForm *f = loaded();
    ASSERT_TRUE(f->FUniteLessons);
    focusCell(f, 952, 941);
    menuItem(f, QStringLiteral("4"))->trigger();
    focusCell(f, 956, 944);
    menuItem(f, QStringLiteral("5"))->trigger();
    EXPECT_EQ(grades(), QStringLiteral("1072|3|956|5|954|0;1073|3|952|4|954|0"));
}

TEST_F(StreamJournalEdits, TypingIsRefusedOnALockedDateAndAClosedPeriod)
{
    TStreamJournalForm *f = loaded();
    focusCell(f, 951, 941);
    ASSERT_TRUE(mayEdit(f));
    // One day of blocking: tomorrow is locked, today is not.
    f->FGradeBlockDays = 1;
    f->FServerDate = kLessonDate;
    EXPECT_TRUE(mayEdit(f));
    f->FServerDate = kLessonDate.addDays(-1);
    const QString message = QStringLiteral("Изменение оценки на дату занятия заблокировано");
    EXPECT_FALSE(mayEdit(f));
    EXPECT_FALSE(mayEdit(f)); // within 500 ms of the message: no second one
    g_streamTick += 501;
    EXPECT_FALSE(mayEdit(f));
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")), (QStringList{message, message}));
    // With 7 days the seventh day from today is the first locked one.
    f->FGradeBlockDays = 7;
    f->FServerDate = kLessonDate.addDays(-7);
    EXPECT_TRUE(f->DateLocked());
    f->FServerDate = kLessonDate.addDays(-6);
    EXPECT_FALSE(f->DateLocked());
    f->FGradeBlockDays = 0;
    f->FServerDate = kLessonDate.addDays(-30);
    EXPECT_FALSE(f->DateLocked());
    mark();
    f->FPeriodClosed = true;
    EXPECT_FALSE(mayEdit(f));
    EXPECT_EQ(m_dialogs.calls().size(), m_mark);
}

TEST_F(StreamJournalEdits, AGradeTheServerRefusesShowsItsErrorText)
{
    TStreamJournalForm *f = loaded();
    // No such learner: the function says so in its error table.
    f->SaveGrade(1071, 3, 0, QStringLiteral("5"), QString(), 0);
    EXPECT_EQ(shown(QStringLiteral("ShowErrorReport")),
              QStringList(QStringLiteral("Ошибка при сохранении оценки.Занятие или обучающийся не найдены.")));
    EXPECT_EQ(grades(), QString());
    // A stored grade leaves no stale error behind; a quote is only text.
    mark();
    f->SaveGrade(1071, 3, 952, QStringLiteral("5');--"), QStringLiteral("x'); --"), 0);
    EXPECT_TRUE(shown(QStringLiteral("ShowErrorReport")).isEmpty());
    EXPECT_EQ(grades(), QStringLiteral("1071|3|952|5');--|954|0"));
}

TEST_F(StreamJournalEdits, ReadOnlyLessonsGetNoGradeMenu)
{
    TStreamJournalForm *f = loaded();
    ASSERT_FALSE(f->FReadOnlyLessons);
    focusCell(f, 951, 941);
    auto *editor = dynamic_cast<TCellEditorBase *>(cellEditorOf(column(f, 941)->GetEditor()));
    ASSERT_NE(editor, nullptr);
    f->GradeEditorInit(learner(f, 951), column(f, 941), editor);
    EXPECT_EQ(editor->PopupMenu(), f->GradesPopup);
    f->FReadOnlyLessons = true;
    f->GradeEditorInit(learner(f, 951), column(f, 941), editor);
    EXPECT_EQ(editor->PopupMenu(), nullptr);
    // The menu closes as soon as it opens.
    f->GradesPopup->popup(QPoint(10, 10));
    QTRY_VERIFY_WITH_TIMEOUT(!f->GradesPopup->isVisible(), 2000);
    f->FReadOnlyLessons = false;
    f->GradesPopup->popup(QPoint(10, 10));
    QTest::qWait(50);
    EXPECT_TRUE(f->GradesPopup->isVisible());
    f->GradesPopup->close();
}

// --- lesson facts ----------------------------------------------------------------------

TEST_F(StreamJournalEdits, TickCopiesThePlanItsPartsHomeworkAndTasks)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 941);
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(ticked(f, row));
    // The user clicks the check box of the row.
    f->cxGridRightPart->setFocus();
    f->cxGridRightPart->SetFocusedNode(row);
    const QRect box = TBooleanCellEditor::CheckBoxRect(f->cxGridRightPart->CellRect(f->PassedColumn->GridCol(), row->Row()));
    QTest::mouseClick(f->cxGridRightPart->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(fact(1071), QStringLiteral("933|module|97811|2|Законспектировать главу 6|11|97911|Изучить виды огня|"
                                         "Огонь и манёвр|7|Лекция с показом|null"));
    EXPECT_EQ(factParts(1071), QStringLiteral("1|Вводная часть|Объявление темы|10;2|Основная часть|Виды огня|70"));
    EXPECT_EQ(factTasks(), QStringLiteral("1071|951|Доклад об огне"));
    const auto *data = TStreamJournalForm::RightPartInfo(row);
    EXPECT_EQ(QString::number(data->FactID), scalar(QStringLiteral("SELECT sh_mod_fact_id FROM qdm_sh_module_fact"
                                                                   " WHERE sheid = 1071")));
    EXPECT_EQ(QString::number(data->HomeworkFactID),
              scalar(QStringLiteral("SELECT hwid FROM qdm_homework_fact WHERE sheid = 1071")));
    EXPECT_TRUE(ticked(f, row));
    EXPECT_EQ(row->getValue(f->RecordIDColumn->GetItemIndex()).toInt(), data->FactID);
    EXPECT_EQ(cell(f, row, f->ShModFactColumn), QStringLiteral("Огонь и манёвр"));
    EXPECT_EQ(cell(f, row, f->HWColumn), QStringLiteral("Законспектировать главу 6"));
    EXPECT_EQ(cell(f, row, f->EvTypeColumn), QStringLiteral("ПЗ"));
    // The other group's row is untouched.
    EXPECT_EQ(fact(1072), QString());
    EXPECT_FALSE(ticked(f, factRow(f, 944)));
}

TEST_F(StreamJournalEdits, TickWithoutPlanTopicGivesABareFactWithOneEmptyPart)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 944);
    ASSERT_NE(row, nullptr);
    tick(f, row, true);
    EXPECT_EQ(fact(1072), QStringLiteral("931|module|null|1||null|null|||||null"));
    EXPECT_EQ(factParts(1072), QStringLiteral("null|null|null|null"));
    EXPECT_EQ(TStreamJournalForm::RightPartInfo(row)->HomeworkFactID, 0);
    EXPECT_EQ(factTasks(), QString());
    EXPECT_TRUE(ticked(f, row));
    EXPECT_EQ(cell(f, row, f->EvTypeColumn), QStringLiteral("Лекц"));
}

TEST_F(StreamJournalEdits, TickOfAHeldLessonRebuildsItFromThePlanWithTheLearnersTasks)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 941);
    tick(f, row, true);
    const auto *data = TStreamJournalForm::RightPartInfo(row);
    const qint32 factId = data->FactID;
    const qint32 firstHomework = data->HomeworkFactID;
    // Meanwhile: a note, a changed plan, files of the fact.
    db().scalar(QStringLiteral("UPDATE qdm_sh_module_fact SET teacher_comments = 'Заметка' WHERE sheid = 1071;"
                               "UPDATE qdm_schedule_modules SET tema = 'Огонь, манёвр и удар' WHERE sheid = 1071;"
                               "UPDATE qdm_homework_student SET text = 'Доклад о манёвре' WHERE type = 2; select 1"));
    const auto restore = qScopeGuard([] {
        db().scalar(QStringLiteral("UPDATE qdm_schedule_modules SET tema = 'Огонь и манёвр' WHERE sheid = 1071;"
                                   "UPDATE qdm_homework_student SET text = 'Доклад об огне' WHERE type = 2; select 1"));
    });
    upload(FactFiles(1071, 3) + QStringLiteral("\\план.txt"));
    upload(HomeworkFact(1071, 3) + QStringLiteral("\\задание.txt"));
    upload(HomeworkStudentFact(951, 1071, 3) + QStringLiteral("\\доклад.txt"));
    tick(f, row, true);
    EXPECT_EQ(data->FactID, factId);
    EXPECT_EQ(fact(1071), QStringLiteral("933|module|97811|2|Законспектировать главу 6|11|97911|Изучить виды огня|"
                                         "Огонь, манёвр и удар|7|Лекция с показом|null"));
    // The parts once, the homework fact new, the learner's task with it.
    EXPECT_EQ(factParts(1071), QStringLiteral("1|Вводная часть|Объявление темы|10;2|Основная часть|Виды огня|70"));
    EXPECT_NE(data->HomeworkFactID, firstHomework);
    EXPECT_EQ(QString::number(data->HomeworkFactID),
              scalar(QStringLiteral("SELECT hwid FROM qdm_homework_fact WHERE sheid = 1071")));
    EXPECT_EQ(factTasks(), QStringLiteral("1071|951|Доклад о манёвре"));
    EXPECT_EQ(cell(f, row, f->ShModFactColumn), QStringLiteral("Огонь, манёвр и удар"));
    EXPECT_EQ(cell(f, row, f->TeacherCommentColumn), QString());
    for (const QString &folder : factFolders())
        EXPECT_EQ(listing(folder), QStringList()) << folder.toStdString();
}

TEST_F(StreamJournalEdits, UntickRemovesTheFactWithItsPartsHomeworkTasksAndFiles)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 941);
    tick(f, row, true);
    upload(FactFiles(1071, 3) + QStringLiteral("\\план.txt"));
    upload(HomeworkFact(1071, 3) + QStringLiteral("\\задание.txt"));
    upload(HomeworkStudentFact(951, 1071, 3) + QStringLiteral("\\доклад.txt"));
    upload(HomeworkStudentFact(952, 1071, 3) + QStringLiteral("\\доклад.txt"));
    // Files of the other group's lesson stay.
    upload(FactFiles(1072, 3) + QStringLiteral("\\чужое.txt"));
    tick(f, row, false);
    EXPECT_EQ(fact(1071), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules_parts WHERE isfact")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_fact")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_student WHERE type = 4")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_student WHERE type = 2")), QStringLiteral("1"));
    for (const QString &folder : {FactFiles(1071, 3), HomeworkFact(1071, 3), HomeworkStudentFact(951, 1071, 3),
                                  HomeworkStudentFact(952, 1071, 3)})
        EXPECT_EQ(listing(folder), QStringList()) << folder.toStdString();
    EXPECT_EQ(listing(FactFiles(1072, 3)), QStringList(QStringLiteral("чужое.txt")));
    const auto *data = TStreamJournalForm::RightPartInfo(row);
    EXPECT_EQ(data->FactID, 0);
    EXPECT_EQ(data->HomeworkFactID, 0);
    EXPECT_FALSE(ticked(f, row));
    EXPECT_TRUE(xp::varIsEmptyOrNull(row->getValue(f->RecordIDColumn->GetItemIndex())));
    for (TcxTreeListColumn *c : {f->ShModFactColumn, f->HWColumn, f->TeacherCommentColumn})
        EXPECT_EQ(cell(f, row, c), QString());
}

TEST_F(StreamJournalEdits, AFailingUntickKeepsTheWholeFactAndItsFiles)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 941);
    tick(f, row, true);
    const auto *data = TStreamJournalForm::RightPartInfo(row);
    const qint32 factId = data->FactID;
    const qint32 homework = data->HomeworkFactID;
    upload(FactFiles(1071, 3) + QStringLiteral("\\план.txt"));
    // The last of the four deletes fails.
    db().scalar(QStringLiteral(
        "CREATE FUNCTION stream_test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
        " RAISE EXCEPTION 'удаление запрещено'; END $$;"
        "CREATE TRIGGER stream_test_refuse BEFORE DELETE ON qdm_homework_fact"
        " FOR EACH ROW EXECUTE FUNCTION stream_test_refuse();"));
    const auto drop = qScopeGuard([] {
        db().scalar(QStringLiteral("DROP TRIGGER stream_test_refuse ON qdm_homework_fact;"
                                   " DROP FUNCTION stream_test_refuse();"));
    });
    f->cxGridRightPart->SetFocusedNode(row);
    row->setValue(f->PassedColumn->GetItemIndex(), false);
    EXPECT_THROW(f->cxGridRightPartEditValueChanged(f->PassedColumn), std::exception);
    EXPECT_NE(fact(1071), QString());
    EXPECT_EQ(factParts(1071), QStringLiteral("1|Вводная часть|Объявление темы|10;2|Основная часть|Виды огня|70"));
    EXPECT_EQ(factTasks(), QStringLiteral("1071|951|Доклад об огне"));
    EXPECT_EQ(data->FactID, factId);
    EXPECT_EQ(data->HomeworkFactID, homework);
    EXPECT_TRUE(ticked(f, row));
    EXPECT_EQ(listing(FactFiles(1071, 3)), QStringList(QStringLiteral("план.txt")));
    EXPECT_EQ(openTransactions(), QStringLiteral("0"));
}

TEST_F(StreamJournalEdits, AFailingTickRollsBackAndTheRowShowsWhatIsStored)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 941);
    db().scalar(QStringLiteral(
        "CREATE FUNCTION stream_test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
        " RAISE EXCEPTION 'вставка запрещена'; END $$;"
        "CREATE TRIGGER stream_test_refuse BEFORE INSERT ON qdm_homework_student"
        " FOR EACH ROW EXECUTE FUNCTION stream_test_refuse();"));
    const auto drop = qScopeGuard([] {
        db().scalar(QStringLiteral("DROP TRIGGER stream_test_refuse ON qdm_homework_student;"
                                   " DROP FUNCTION stream_test_refuse();"));
    });
    f->cxGridRightPart->SetFocusedNode(row);
    row->setValue(f->PassedColumn->GetItemIndex(), true);
    EXPECT_THROW(f->cxGridRightPartEditValueChanged(f->PassedColumn), std::exception);
    EXPECT_EQ(fact(1071), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules_parts WHERE isfact")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_fact")), QStringLiteral("0"));
    EXPECT_FALSE(ticked(f, row));
    EXPECT_EQ(TStreamJournalForm::RightPartInfo(row)->FactID, 0);
    EXPECT_EQ(openTransactions(), QStringLiteral("0"));
}

TEST_F(StreamJournalEdits, AFactAnotherClientStoredMeanwhileStandsAlone)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 941);
    const QString theirs = scalar(QStringLiteral("INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id, tema)"
                                                 " VALUES (1071, 3, 0, 'Записано другим') RETURNING sh_mod_fact_id"));
    tick(f, row, true);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(sh_mod_fact_id::text, ',') FROM qdm_sh_module_fact"
                                    " WHERE sheid = 1071")),
              theirs);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules_parts WHERE isfact")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework_fact")), QStringLiteral("0"));
    EXPECT_EQ(QString::number(TStreamJournalForm::RightPartInfo(row)->FactID), theirs);
    EXPECT_TRUE(ticked(f, row));
    EXPECT_EQ(cell(f, row, f->ShModFactColumn), QStringLiteral("Записано другим"));
    EXPECT_EQ(openTransactions(), QStringLiteral("0"));
}

TEST_F(StreamJournalEdits, ALockedDateTurnsTheTickBackAndRefusesTheNote)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 941);
    f->FGradeBlockDays = 1;
    f->FServerDate = kLessonDate.addDays(-1);
    f->cxGridRightPart->setFocus();
    f->cxGridRightPart->SetFocusedNode(row);
    bool allow = false;
    f->cxGridRightPartEditing(f->PassedColumn, allow);
    ASSERT_TRUE(allow);
    tick(f, row, true);
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")),
              QStringList(QStringLiteral("Изменение факта проведения занятия заблокировано")));
    EXPECT_FALSE(ticked(f, row));
    EXPECT_EQ(fact(1071), QString());
    // Today the tick goes through; the note of a held lesson on a locked date does not.
    f->FServerDate = kLessonDate;
    tick(f, row, true);
    EXPECT_TRUE(ticked(f, row));
    f->FServerDate = kLessonDate.addDays(-1);
    f->cxGridRightPartEditing(f->TeacherCommentColumn, allow);
    EXPECT_FALSE(allow);
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")).size(), 1);
}

TEST_F(StreamJournalEdits, NotesOfAHeldLessonAreStoredAndEmptiedToNull)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 941);
    f->cxGridRightPart->setFocus();
    f->cxGridRightPart->SetFocusedNode(row);
    bool allow = true;
    // Not held: only the check box.
    f->cxGridRightPartEditing(f->TeacherCommentColumn, allow);
    EXPECT_FALSE(allow);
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
        row->setValue(f->TeacherCommentColumn->GetItemIndex(), QString::fromUtf8(c.typed));
        f->cxGridRightPartEditValueChanged(f->TeacherCommentColumn);
        EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(teacher_comments, 'null') FROM qdm_sh_module_fact"
                                        " WHERE sheid = 1071")),
                  QString::fromUtf8(c.stored));
    }
    // Read-only lessons, or a lesson another window holds: nothing to edit.
    for (bool *flag : {&f->FReadOnlyLessons, &f->FLockedByOthers}) {
        *flag = true;
        f->cxGridRightPartEditing(f->PassedColumn, allow);
        EXPECT_FALSE(allow);
        *flag = false;
    }
}

TEST_F(StreamJournalEdits, ANoteWithoutAFactInsertsOneWithTheLessonsValues)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 941);
    f->cxGridRightPart->SetFocusedNode(row);
    row->setValue(f->TeacherCommentColumn->GetItemIndex(), QStringLiteral("Перенести"));
    f->cxGridRightPartEditValueChanged(f->TeacherCommentColumn);
    const auto *info = f->ColumnInfo(column(f, 941));
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', event_type, module_id, work_count, hw_text,"
                                    " teacher_comments) FROM qdm_sh_module_fact WHERE sheid = 1071 AND week_id = 3")),
              QStringLiteral("%1|%2|1|%3|Перенести").arg(info->EventTypeID).arg(info->ModuleID).arg(info->Homework));
    // The row is not read again.
    EXPECT_EQ(TStreamJournalForm::RightPartInfo(row)->FactID, 0);
}

// --- the editors -----------------------------------------------------------------------

TEST_F(StreamJournalEdits, DoubleClicksOpenTheFactEditorsOfAHeldLessonOnly)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListNode *row = factRow(f, 941);
    f->cxGridRightPart->SetFocusedNode(row);
    xp::testing::ModalDriver driver;
    for (TcxTreeListColumn *c : {f->ShModFactColumn, f->HWColumn}) {
        f->cxGridRightPart->SetFocusedColumn(c);
        f->cxGridRightPartDblClick();
    }
    EXPECT_TRUE(driver.seen().isEmpty());

    tick(f, row, true);
    const auto *data = TStreamJournalForm::RightPartInfo(row);
    const auto *info = f->ColumnInfo(column(f, 941));
    f->cxGridRightPart->SetFocusedColumn(f->ShModFactColumn);
    driver.then([&](QWidget *w) {
        auto *e = qobject_cast<TxpqdmTemaPlannerEditForm *>(w);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->PlanMode());
        EXPECT_EQ(std::make_tuple(e->Sheid, e->WeekId, e->TermId), std::make_tuple(1071, 3, 912));
        EXPECT_TRUE(e->Editable);
        EXPECT_EQ(e->PredmetLabel->text(), QStringLiteral("Тактика"));
        EXPECT_FALSE(e->cxpagePlanAndHomeWork->isTabVisible(e->cxpagePlanAndHomeWork->indexOf(e->cxHomeWorkTabSheet)));
        EXPECT_EQ(e->cxpagePlanAndHomeWork->currentIndex(), 0);
        EXPECT_EQ(names(e->Students), kLearners941);
        db().scalar(QStringLiteral("UPDATE qdm_sh_module_fact SET tema = 'Тема из редактора' WHERE sheid = 1071"));
        e->SetModalResult(mrCancel);
    });
    f->cxGridRightPartDblClick();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(cell(f, row, f->ShModFactColumn), QStringLiteral("Тема из редактора"));

    f->cxGridRightPart->SetFocusedColumn(f->HWColumn);
    std::function<void(QWidget *)> homework = [&](QWidget *w) {
        auto *e = qobject_cast<TxpqdmHomeWorkFactEditForm *>(w);
        if (!e) { // a busy window first
            driver.then(homework);
            return;
        }
        EXPECT_EQ(std::make_tuple(e->gid, e->sheid, e->week_id), std::make_tuple(941, 1071, 3));
        EXPECT_EQ(e->ID.toInt(), data->HomeworkFactID);
        EXPECT_TRUE(e->Editable);
        EXPECT_EQ(e->LessonDateLabel->text(), QStringLiteral("06.03"));
        EXPECT_EQ(e->PredmetLabel->text(), info->Subject);
        EXPECT_EQ(e->ClassNameLabel->text(), QStringLiteral("111"));
        EXPECT_EQ(names(e->Learners.get()), kLearners941);
        db().scalar(QStringLiteral("UPDATE qdm_homework_fact SET text = 'Задание из редактора' WHERE sheid = 1071"));
        e->SetModalResult(mrCancel);
    };
    driver.then(homework);
    f->cxGridRightPartDblClick();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(cell(f, row, f->HWColumn), QStringLiteral("Задание из редактора"));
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
    } cases[] = {{true, 0, false}, {true, 932, false}, {true, 932, true}, {false, 932, false}};
    // The exam has a picture of its own, the other kinds the program's.
    QImage red(12, 12, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    db().scalar(QStringLiteral("UPDATE eventtools SET bmp = decode('%1', 'hex') WHERE typeid = 932; select 1")
                    .arg(QString::fromLatin1(png.toHex())));
    const auto noPicture = qScopeGuard([] { db().scalar(QStringLiteral("UPDATE eventtools SET bmp = NULL; select 1")); });

    for (const Case &c : cases) {
        SCOPED_TRACE(c.eventType);
        SCOPED_TRACE(c.changed);
        SCOPED_TRACE(c.held);
        db().scalar(QStringLiteral("UPDATE qdm_schedule SET pair_type_id = 931, f_organizations = NULL,"
                                   " course_tema_detail_id = NULL, lesson_num = NULL WHERE sheid IN (1071, 1072);"
                                   "DELETE FROM qdm_schedule_modules_parts WHERE isfact; DELETE FROM qdm_homework_fact;"
                                   "DELETE FROM qdm_homework_student WHERE type = 4;"
                                   "DELETE FROM qdm_sh_module_fact WHERE sheid IN (1071, 1072); select 1"));
        TStreamJournalForm *f = loaded();
        const auto close = qScopeGuard([f] { delete f; });
        TcxTreeListColumn *lesson = column(f, 941);
        ASSERT_NE(lesson, nullptr);
        TStreamJournalForm::TcxColumnInfo *info = f->ColumnInfo(lesson);
        ASSERT_NE(f->LoadEventTypeIcon(36, 932).toImage(), f->LoadEventTypeIcon(36, 0).toImage());
        if (c.held)
            tick(f, info->FactNode, true);
        const QString kindShown = cell(f, info->FactNode, f->EvTypeColumn);
        const QString caption = lesson->Band()->Caption()->Text();
        focusCell(f, 951, 941);
        QString editorType;
        xp::testing::ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *e = qobject_cast<TxpqdmTemaPlannerEditForm *>(w);
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(e->PlanMode());
            EXPECT_EQ(std::make_tuple(e->Sheid, e->WeekId, e->TermId), std::make_tuple(1071, 3, 912));
            EXPECT_EQ(e->LessonSheids, QStringLiteral("0,1071"));
            EXPECT_TRUE(e->Editable);
            EXPECT_EQ(e->PredmetLabel->text(), info->Subject);
            EXPECT_FALSE(e->cxpagePlanAndHomeWork->isTabVisible(e->cxpagePlanAndHomeWork->indexOf(e->cxHomeWorkTabSheet)));
            EXPECT_EQ(names(e->Students), kLearners941);
            e->EventTypeId = c.eventType;
            editorType = e->EventTypeEdit->Text();
            e->Changed = c.changed;
            e->SetModalResult(mrCancel);
        });
        // The band caption, a real click.
        QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {}, f->Grid->CellRect(lesson->GridCol(), 0).center());
        EXPECT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(lesson->Band()->Caption()->Text(), caption);
        if (!c.changed) {
            EXPECT_EQ(scheduleRow(1071), QStringLiteral("931|null|null|null"));
            continue;
        }
        // The plan's kind, topic, plan lesson and number; the other group's lesson keeps its own.
        EXPECT_EQ(scheduleRow(1071), QStringLiteral("933|97811|97911|7"));
        EXPECT_EQ(scheduleRow(1072), QStringLiteral("931|null|null|null"));
        EXPECT_EQ(info->EventTypeID, c.eventType);
        EXPECT_EQ(info->EventTypeName, c.eventType < 1 ? QString() : editorType);
        EXPECT_EQ(lesson->Band()->Caption()->Glyph().toImage(), f->LoadEventTypeIcon(36, c.eventType).toImage());
        // A held lesson keeps the kind of its fact.
        EXPECT_EQ(cell(f, info->FactNode, f->EvTypeColumn),
                  c.held ? kindShown : c.eventType < 1 ? QString() : QStringLiteral("Экз"));
    }
}

// Runs Act on the homework editor once it shows (it is not modal).
void whenHomeworkEditorShows(const std::function<void(THomeWorkEditForm *)> &Act, bool &Seen)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Act, &Seen] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<THomeWorkEditForm *>(w); e && e->isVisible()) {
                timer->stop();
                timer->deleteLater();
                Seen = true;
                Act(e);
                return;
            }
    });
    timer->start();
}

TEST_F(StreamJournalEdits, AColumnCaptionOpensThePlanHomeworkAndTheJournalWaitsForIt)
{
    TStreamJournalForm *f = loaded();
    TcxTreeListColumn *lesson = column(f, 941);
    ASSERT_NE(lesson, nullptr);
    focusCell(f, 951, 941);
    const auto *info = f->ColumnInfo(lesson);
    bool seen = false;
    whenHomeworkEditorShows(
        [&](THomeWorkEditForm *e) {
            EXPECT_FALSE(e->FactMode);
            EXPECT_EQ(std::make_tuple(e->sheid, e->week_id, e->gid), std::make_tuple(1071, 3, 941));
            EXPECT_TRUE(e->ClearButton->isEnabled());
            EXPECT_EQ(e->LessonDateLabel->text(), QStringLiteral("06.03.2024"));
            EXPECT_EQ(e->PredmetLabel->text(), info->Subject);
            EXPECT_EQ(e->ClassNameLabel->text(), QStringLiteral("111"));
            EXPECT_EQ(names(e->Learners.get()), kLearners941);
            EXPECT_EQ(e->TextEdit->toPlainText(), QStringLiteral("Законспектировать главу 6"));
            EXPECT_FALSE(e->TextEdit->isReadOnly());
            e->hide();
        },
        seen);
    QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {},
                      f->Grid->CellRect(lesson->GridCol(), f->Grid->FixedRows() - 1).center());
    EXPECT_TRUE(seen);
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
    QPointer<TStreamJournalForm> journal(f);
    TcxTreeListColumn *lesson = column(f, 941);
    focusCell(f, 951, 941);
    QPointer<THomeWorkEditForm> editor;
    bool seen = false;
    whenHomeworkEditorShows(
        [&](THomeWorkEditForm *e) {
            editor = e;
            // The main window closes its windows.
            journal->close();
            EXPECT_TRUE(journal);
            EXPECT_FALSE(e->isVisible());
        },
        seen);
    QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {},
                      f->Grid->CellRect(lesson->GridCol(), f->Grid->FixedRows() - 1).center());
    EXPECT_TRUE(seen);
    EXPECT_FALSE(editor);
    // The journal closes once the wait is over, and frees itself.
    QTRY_VERIFY_WITH_TIMEOUT(!journal, 3000);
}

} // namespace
