// The bindings list: the delete button only with lesson ids, the answers,
// and the one text that deletes the bindings of the nine tables.

#include "ModuleTest.h"

#include "DBGridEh.h"
#include "ModalDriver.h"
#include "FakeAccess.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "MemTable.h"
#include "schedulebindformunit.h"
#include "xpGridEhDataSourseUnit.h"

#include <QApplication>
#include <QHeaderView>

#include <functional>

namespace {

// SetUp, left() and allLeft() all walk this array, so its order does not matter to them. The
// expected text of DeleteBindingsSQL below spells the tables out separately; a new binding table
// has to be added in both places.
const char *const BindTables[] = {"qdm_homework",          "qdm_homework_fact",     "qdm_ind_homework",
                                  "qdm_sh_grades_comments", "qdm_sh_grades_student", "qdm_sh_grades",
                                  "qdm_ind_sh_grades",      "qdm_schedule_modules",  "qdm_sh_module_fact"};

// The tests open the form over a prepared list, answer the question of its delete button, and
// compare what remains in all nine tables through left() and allLeft(). The fixture owns the form
// and the access service that is registered while the form lives.
class ScheduleBind : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Lessons 9701 and 9702 are to be cleared, 9703 stays; each has a row in every binding table.
        QString sql;
        for (const char *t : BindTables) {
            const QString table = QString::fromLatin1(t);
            // The two module tables get a week and a module besides the lesson id; for the others
            // the lesson id is enough.
            const bool modules = table == QStringLiteral("qdm_schedule_modules") || table == QStringLiteral("qdm_sh_module_fact");
            for (int sheid : {9701, 9702, 9703})
                sql += modules ? QStringLiteral("INSERT INTO %1 (sheid, week_id, module_id) VALUES (%2, 1, 1);").arg(table).arg(sheid)
                               : QStringLiteral("INSERT INTO %1 (sheid) VALUES (%2);").arg(table).arg(sheid);
        }
        // The 27 inserts, three lessons in nine tables, run as one text.
        const QString error = db().errorOf(sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form is destroyed while the access service is still registered; the pointer is
        // cleared next, before m_access itself goes away with the fixture.
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // As the weekly editor opens it: its own list of the grades and homework.
    TScheduleBindForm *open(const QString &LessonIds)
    {
        // The fixture keeps ownership and the returned pointer is only borrowed: a second call to
        // open() destroys the earlier form.
        m_form = std::make_unique<TScheduleBindForm>();
        // The list names lessons 9701 and 9702 itself and does not depend on LessonIds. Two
        // lessons in two tables give the 4 records the tests count. The quoted alias keeps its
        // capitals, as PostgreSQL would otherwise fold it to lower case, and matches the key field
        // set below.
        m_form->SetSQL(QStringLiteral("SELECT sheid AS \"SheID\", 'Задание на самост. работу' AS \"Где\" FROM qdm_homework "
                                      "WHERE sheid IN (9701, 9702) UNION ALL "
                                      "SELECT sheid, 'Оценки' FROM qdm_sh_grades WHERE sheid IN (9701, 9702) ORDER BY 2, 1"));
        m_form->SetTableName(QStringLiteral("qdm_schedule"));
        m_form->SetKeyField(QStringLiteral("SheID"));
        m_form->AutoRefresh = true;
        m_form->LessonIds = LessonIds;
        m_form->DataSource()->ShowIndicator = false;
        // The form has to be shown, since isVisible() is false for any child of a hidden window
        // and the button checks would mean nothing.
        m_form->show();
        QApplication::processEvents();
        m_form->Refresh();
        return m_form.get();
    }
    // Gives one line such as "qdm_homework=9701,9702,9703 qdm_homework_fact=...". The ORDER BY
    // inside the aggregate fixes the order of the ids, so the text can be compared directly.
    QString left()
    {
        QStringList parts;
        for (const char *t : BindTables)
            parts << QString::fromLatin1(t) + u'=' + scalar(QStringLiteral("SELECT string_agg(sheid::text, ',' ORDER BY sheid) FROM %1").arg(QString::fromLatin1(t)));
        return parts.join(u' ');
    }
    // The expected counterpart of left(), in the same format, for the case that every table holds
    // the same lessons.
    static QString allLeft(const char *Ids)
    {
        QStringList parts;
        for (const char *t : BindTables)
            parts << QString::fromLatin1(t) + u'=' + QString::fromLatin1(Ids);
        return parts.join(u' ');
    }
    // Presses the delete button, answers the question with the given button and returns the texts
    // that were shown, so a test can check the wording as well as the effect.
    QStringList pressOn(const QString &Button)
    {
        QStringList seen;
        {
            xp::testing::ModalDriver d;
            // The step is queued before the click, because the click blocks in the modal question.
            // The text is taken before the answer is given, while the window is still open.
            d.then([&seen, Button](QWidget *w) {
                seen << xp::testing::ModalDriver::describe(w).text;
                xp::testing::clickButton(w, Button);
            });
            m_form->DeleteBindButton->click();
        }
        return seen;
    }

    // Declared before m_form, and so destroyed after it, as members go in reverse order.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TScheduleBindForm> m_form;
};

TEST_F(ScheduleBind, WithoutLessonIdsItIsAPlainList)
{
    open(QString());
    EXPECT_FALSE(m_form->DeleteBindButton->isVisible());
    for (TAdvGlowButton *b : {m_form->AddButton, m_form->EditButton, m_form->DeleteButton, m_form->CloneButton})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_EQ(m_form->DataSource()->MemTable()->recordCount(), 4);
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Занятия с привязками"));
    // The grid's options.
    TDBGridEh *g = m_form->DataGrid;
    EXPECT_TRUE(g->header()->isVisible()) << "titles";
    for (int c = 0; c < g->header()->count(); ++c)
        EXPECT_EQ(g->header()->sectionResizeMode(c), QHeaderView::Interactive) << c;
    EXPECT_TRUE(g->columnLines());
    EXPECT_TRUE(g->rowLines());
    EXPECT_TRUE(g->tabKeyNavigation());
    EXPECT_TRUE(g->alwaysShowSelection());
}

TEST_F(ScheduleBind, NoOrCancelOnlyReloads)
{
    open(QStringLiteral("9701,9702"));
    EXPECT_TRUE(m_form->DeleteBindButton->isVisible());
    // Both answers are given on the same form, so the second round also shows that a refusal
    // leaves the button working.
    for (const QString &button : {QStringLiteral("Нет"), QStringLiteral("Отмена")}) {
        EXPECT_EQ(pressOn(button),
                  QStringList{QStringLiteral("Будут удалены все связанные записи для удаляемых ячеек. Продолжить?")});
        EXPECT_EQ(left(), allLeft("9701,9702,9703")) << button.toStdString();
        EXPECT_EQ(m_form->DataSource()->MemTable()->recordCount(), 4);
    }
}

TEST_F(ScheduleBind, YesDeletesTheBindingsOfTheLessonsInOneText)
{
    // The space after the comma must not lose the second id.
    open(QStringLiteral("9701, 9702"));
    pressOn(QStringLiteral("Да"));
    // Lesson 9703 survives in every table, which shows that each delete is limited to the given
    // ids.
    EXPECT_EQ(left(), allLeft("9703"));
    // The test does not call Refresh after the answer; the reload comes from the button.
    EXPECT_EQ(m_form->DataSource()->MemTable()->recordCount(), 0) << "the refreshed list is empty";
    // The list is cut at the commas, and a piece that is not an integer is dropped whole: " x;DROP
    // TABLE qdm_homework" leaves nothing behind. The "--" lines stand only between the statements,
    // none after the last, and are plain SQL comments when the text runs as one.
    EXPECT_EQ(TScheduleBindForm::DeleteBindingsSQL(QStringLiteral("9701, x;DROP TABLE qdm_homework, 9702")),
              QStringLiteral("DELETE FROM qdm_homework WHERE sheid IN (9701,9702);\r\n--\r\n"
                             "DELETE FROM qdm_homework_fact WHERE sheid IN (9701,9702);\r\n--\r\n"
                             "DELETE FROM qdm_ind_homework WHERE sheid IN (9701,9702);\r\n--\r\n"
                             "DELETE FROM qdm_sh_grades_comments WHERE sheid IN (9701,9702);\r\n--\r\n"
                             "DELETE FROM qdm_sh_grades_student WHERE sheid IN (9701,9702);\r\n--\r\n"
                             "DELETE FROM qdm_sh_grades WHERE sheid IN (9701,9702);\r\n--\r\n"
                             "DELETE FROM qdm_ind_sh_grades WHERE sheid IN (9701,9702);\r\n--\r\n"
                             "DELETE FROM qdm_schedule_modules WHERE sheid IN (9701,9702);\r\n--\r\n"
                             "DELETE FROM qdm_sh_module_fact WHERE sheid IN (9701,9702);"))
        << "only the integers of the list reach the text";
}

// The trigger sits on the last table of the text, so the other eight deletes come before the
// error. Were they kept, left() would show 9702,9703 for those tables.
TEST_F(ScheduleBind, AFailingLastDeleteLeavesEveryTableAsItWas)
{
    // A row trigger fires only if a row matches, so the test relies on SetUp having put lesson
    // 9701 into qdm_sh_module_fact.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "CREATE FUNCTION bind_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'запрещено'; END; $$ "
                                 "LANGUAGE plpgsql; CREATE TRIGGER bind_refuse BEFORE DELETE ON qdm_sh_module_fact "
                                 "FOR EACH ROW EXECUTE FUNCTION bind_refuse()"))
                    .isEmpty());
    open(QStringLiteral("9701"));
    // The failure goes to the handler of the button; the text stands or falls whole.
    pressOn(QStringLiteral("Да"));
    EXPECT_EQ(left(), allLeft("9701,9702,9703"));
}

} // namespace
