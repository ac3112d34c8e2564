// The lesson parts plan against the real database: loading the record's own
// rows per mode and the plan lesson's template, the times, the one save text
// and its rows, the delete of an untouched template, and the edit rules of
// the tree and the memos.

#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "LessonPartsPlan.h"
#include "VirtualStringTree.h"
#include "cxeditors.h"
#include "xpDataModuleUnit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

namespace {

using PNode = TLessonPartsPlan::PNode;

// Record 9801: plan rows (an empty-named intro row, two questions of the main
// part, one of them with null part, a final row with null num, a stored total
// row and a question under it) and fact rows of the same key.
const char *const PartsFixture = R"SQL(
INSERT INTO qdm_schedule_modules_parts (id, sh_mod_id, isfact, part, num, name, content, questions, part_time) VALUES
  (98001, 9801, false, 0, 0, '', 'Цель занятия', 'Проверка готовности', 5),
  (98002, 9801, false, 1, 1, 'Устройство автомата', 'Неполная разборка', 'Назначение частей', 20),
  (98003, 9801, NULL, NULL, 2, 'Сборка автомата', NULL, NULL, 25),
  (98004, 9801, false, 2, NULL, 'Подведение итогов', 'Итоги', NULL, 10),
  (98005, 9801, false, 3, 0, 'ИТОГО', NULL, NULL, 60),
  (98006, 9801, false, 3, 1, 'Под итогом', NULL, NULL, 7),
  (98007, 9801, true, 1, 1, 'Фактический вопрос', NULL, NULL, 30),
  (98008, 9801, true, 0, 0, 'Вступление', NULL, NULL, 4);
INSERT INTO lesson_parts (id, course_tema_detail, part, num, name, content, questions, part_time) VALUES
  (98101, 9811, 0, 0, '', 'Вводный инструктаж', NULL, 0),
  (98102, 9811, 0, 1, 'Проверка наличия', NULL, NULL, 5),
  (98103, 9811, 0, 2, 'Доведение темы', NULL, NULL, 5),
  (98104, 9811, 1, 1, 'Отработка нормативов', 'Норматив 1', 'Порядок выполнения', 30),
  (98105, 9811, 2, 1, 'Подведение итогов', NULL, NULL, 5),
  (98106, 9811, 5, 1, 'Чужая часть', NULL, NULL, 99);
)SQL";

// Works a TLessonPartsPlan without its surrounding program: rows are loaded into the tree from a
// record or from a plan lesson's template, edited through the tree or the memos, and saved as one
// SQL text through the ExecuteSQL hook. The tree has four fixed top rows, indexed 0 to 3 like the
// part column, with the total last and the questions as children. Tag carries the state between
// the steps: 0 for an untouched template or nothing loaded, 1 for the record's own rows or a
// change. InitPartsTree comes before a load, as the loaders fill the top rows it makes.
class LessonPartsPlan : public xp::testing::ModuleTest
{
protected:
    // The fixture rows go in once for the suite, after the base has prepared the database. The
    // tests that write keep to different records: 9801 in the save test, 9802 and 9803 in the two
    // after it.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        db().scalar(QString::fromUtf8(PartsFixture));
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_plan = std::make_unique<TLessonPartsPlan>();
        // The plan does not run SQL itself but hands it to this hook. Recording each text before
        // running it lets a test check the exact statement, and m_sent.size() shows how many calls
        // a save made.
        m_plan->ExecuteSQL = [this](const QString &sql) {
            m_sent << sql;
            dm().ExecuteSQL(sql);
        };
    }
    void TearDown() override
    {
        // The plan holds a hook that captures this fixture and uses its data module, so it is
        // destroyed before the base tears down.
        m_plan.reset();
        ModuleTest::TearDown();
    }

    // The tree as "name|time|key" lines, questions indented.
    QString tree() const
    {
        QStringList lines;
        // The index is also the part number: 0 introduction, 1 main part, 2 conclusion, 3 total.
        for (int i = 0; i < 4; ++i) {
            PNode top = m_plan->TopRow(i);
            lines << line(top);
            for (PNode child : m_plan->lParts->Children(top))
                lines << QStringLiteral("  ") + line(child);
        }
        return lines.join(u'\n');
    }
    // Gives, for example, "Сборка автомата|25|98003"; a key of 0 marks a row that is not tied to a
    // stored one. Both texts go in with one arg call, so a "%2" inside a name is not taken for a
    // placeholder.
    QString line(PNode node) const
    {
        const TLessonPartRow *r = TLessonPartsPlan::Row(node);
        return QStringLiteral("%1|%2|%3").arg(m_plan->lParts->Text(node, 0), m_plan->lParts->Text(node, 1)).arg(r->id);
    }
    // The stored rows of a record and mode as "part|num|name|time" lines.
    QString stored(int key, bool fact)
    {
        // A null isfact counts as plan, the same reading the plan's own delete uses. concat_ws
        // leaves out nulls, so a row saved with a null part or num would show as a line with fewer
        // fields. No rows give an empty text.
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('|', part, num, name, part_time), E'\\n' "
                                     "ORDER BY part, num, id) FROM qdm_schedule_modules_parts "
                                     "WHERE sh_mod_id = %1 AND coalesce(isfact, false) = %2")
                          .arg(key)
                          .arg(fact ? QStringLiteral("true") : QStringLiteral("false")));
    }
    // Yields null when the part has no question at that index, because value() returns a default
    // for an index out of range.
    PNode child(int part, int index) const { return m_plan->lParts->Children(m_plan->TopRow(part)).value(index); }

    std::unique_ptr<TLessonPartsPlan> m_plan;
    QStringList m_sent;
};

// The plan rows cover the odd cases. The nameless intro row 98001 keeps the default title, 98003
// with null part lands in the main part, and 98004 with null num becomes the top row of its part.
// The main part adds up its questions, 20 + 25 = 45, and the total is 5 + 45 + 10 = 60.
TEST_F(LessonPartsPlan, RecordRowsFillTopRowsAndQuestionsOfTheirMode)
{
    struct Case
    {
        bool fact;
        QString expected;
    };
    // In both modes the total is computed and has key 0: the stored total 98005 and the question
    // 98006 under it are not taken over. In the fact mode 4 + 30 gives 34, and the conclusion
    // without a row keeps its default title and an empty time.
    const Case cases[] = {
        {false, QStringLiteral("Вводная часть|5|98001\n"
                               "Основная часть|45|0\n"
                               "  Устройство автомата|20|98002\n"
                               "  Сборка автомата|25|98003\n"
                               "Подведение итогов|10|98004\n"
                               "ИТОГО|60|0")},
        {true, QStringLiteral("Вступление|4|98008\n"
                              "Основная часть|30|0\n"
                              "  Фактический вопрос|30|98007\n"
                              "Заключительная часть||0\n"
                              "ИТОГО|34|0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fact ? "fact" : "plan");
        // Cleared so that the 1 checked below can only come from the load.
        m_plan->Tag = 0;
        m_plan->InitPartsTree();
        m_plan->LoadPartsFromRecord(9801, c.fact);
        EXPECT_EQ(tree(), c.expected);
        EXPECT_EQ(m_plan->Tag, 1);
        EXPECT_TRUE(m_plan->lParts->Expanded(m_plan->TopRow(1)));
    }
    // The loop ended on the fact rows, so the plan rows are loaded again before the intro's texts
    // are checked.
    m_plan->InitPartsTree();
    m_plan->LoadPartsFromRecord(9801, false);
    const TLessonPartRow *intro = TLessonPartsPlan::Row(m_plan->TopRow(0));
    EXPECT_EQ(intro->content, QStringLiteral("Цель занятия"));
    EXPECT_EQ(intro->questions, QStringLiteral("Проверка готовности"));
}

// Tag 0 after this load tells the caller that the record has no parts of its own and that the
// template may be shown instead. Zero times appear as empty text.
TEST_F(LessonPartsPlan, RecordWithoutRowsKeepsTagZero)
{
    m_plan->InitPartsTree();
    m_plan->LoadPartsFromRecord(9899, false);
    EXPECT_EQ(m_plan->Tag, 0);
    EXPECT_EQ(tree(), QStringLiteral("Вводная часть||0\nОсновная часть||0\nЗаключительная часть||0\nИТОГО||0"));
}

// Template rows lose their own keys: all show 0, so a later save inserts them for the record
// instead of updating rows by a lesson_parts key. The row with part 5 and time 99 belongs to no
// top row and is dropped; the total stays 10 + 30 + 5 = 45.
TEST_F(LessonPartsPlan, TemplateRowsComeWithoutKeysAndTagZero)
{
    // Starts from 1 to show that loading a template sets the Tag back.
    m_plan->Tag = 1;
    m_plan->InitPartsTree();
    m_plan->LoadPartsFromPlan(9811);
    EXPECT_EQ(m_plan->Tag, 0);
    EXPECT_EQ(tree(), QStringLiteral("Вводная часть|10|0\n"
                                     "  Проверка наличия|5|0\n"
                                     "  Доведение темы|5|0\n"
                                     "Основная часть|30|0\n"
                                     "  Отработка нормативов|30|0\n"
                                     "Заключительная часть|5|0\n"
                                     "  Подведение итогов|5|0\n"
                                     "ИТОГО|45|0"));
    // The template's num 0 row gives its content to the top row instead of becoming a question.
    EXPECT_EQ(TLessonPartsPlan::Row(m_plan->TopRow(0))->content, QStringLiteral("Вводный инструктаж"));
    EXPECT_EQ(TLessonPartsPlan::Row(child(1, 0))->questions, QStringLiteral("Порядок выполнения"));
}

// Follows one edited plan through the save text, the stored rows and a second save. It changes a
// time, deletes the question 98002 and adds a new one, so the text holds updates of known keys,
// inserts of rows without a key and a delete of the rest.
TEST_F(LessonPartsPlan, SaveSendsOneTextAndKeepsOnlyTheTreeRows)
{
    m_plan->InitPartsTree();
    m_plan->LoadPartsFromRecord(9801, false);
    m_plan->lParts->SetText(child(1, 1), 1, QStringLiteral("15"));
    m_plan->lParts->SetFocusedNode(child(1, 0));
    m_plan->btnDeletePartClick();
    // After a delete the focus moves to the question's top row, so it does not stay on a row that
    // is gone.
    EXPECT_EQ(m_plan->lParts->FocusedNode(), m_plan->TopRow(1));
    m_plan->lParts->SetFocusedNode(m_plan->TopRow(2));
    m_plan->btnAddPartClick();
    // The apostrophe is there to check the quoting: it must come out escaped in an E'' literal and
    // be stored as typed.
    m_plan->lParts->SetText(child(2, 0), 0, QStringLiteral("Доклад д'Артаньяна"));
    // Once a part has a question, its time is the sum of its questions: the conclusion drops from
    // its own 10 to 3, and the total becomes 5 + 15 + 3 = 23.
    m_plan->lParts->SetText(child(2, 0), 1, QStringLiteral("3"));

    m_plan->SaveParts(9801, false);
    ASSERT_EQ(m_sent.size(), 1);
    // The text is compared to the last space. The delete comes first and spares the listed keys,
    // so 98002, the old total 98005 and the stray 98006 disappear, and the total is inserted anew.
    // 0 stands in the list once although three rows have no key. Questions are renumbered from 1
    // by position, which turns 98003 from num 2 into 1, and null texts are written as empty
    // strings.
    EXPECT_EQ(m_sent.first(),
              QStringLiteral(
                  "DELETE FROM qdm_schedule_modules_parts WHERE sh_mod_id = 9801 AND id NOT IN (0,98001,98003,98004) "
                  "and coalesce(isfact,false)=false; "
                  "UPDATE qdm_schedule_modules_parts SET  num = 0, name='Вводная часть', content='Цель занятия', "
                  "questions='Проверка готовности', part_time=5, part=0 WHERE id = 98001; "
                  "INSERT INTO qdm_schedule_modules_parts(sh_mod_id,isfact, num, name, content, questions, part_time, "
                  "part) VALUES (9801,false, 0, 'Основная часть', '', '', 15, 1); "
                  "UPDATE qdm_schedule_modules_parts SET  num = 1, name='Сборка автомата', content='', questions='', "
                  "part_time=15, part=1 WHERE id=98003; "
                  "UPDATE qdm_schedule_modules_parts SET  num = 0, name='Подведение итогов', content='Итоги', "
                  "questions='', part_time=3, part=2 WHERE id = 98004; "
                  "INSERT INTO qdm_schedule_modules_parts(sh_mod_id, isfact, num, name, content, questions, part_time, "
                  "part) VALUES (9801,false, 1, E'Доклад д\\'Артаньяна', '', '', 3, 2); "
                  "INSERT INTO qdm_schedule_modules_parts(sh_mod_id,isfact, num, name, content, questions, part_time, "
                  "part) VALUES (9801,false, 0, 'ИТОГО', '', '', 23, 3); "));
    // 98003 is found here although its isfact is null, because both the filter and the save treat
    // null as plan.
    EXPECT_EQ(stored(9801, false), QStringLiteral("0|0|Вводная часть|5\n"
                                                  "1|0|Основная часть|15\n"
                                                  "1|1|Сборка автомата|15\n"
                                                  "2|0|Подведение итогов|3\n"
                                                  "2|1|Доклад д'Артаньяна|3\n"
                                                  "3|0|ИТОГО|23"));
    // The fact rows of the same key stay as they were.
    EXPECT_EQ(stored(9801, true), QStringLiteral("0|0|Вступление|4\n1|1|Фактический вопрос|30"));

    // Read back: the stored rows with their new keys; the next save keeps them.
    m_plan->InitPartsTree();
    m_plan->LoadPartsFromRecord(9801, false);
    // Rows that were inserted without a key carry one after reloading, so the next save updates
    // them in place.
    EXPECT_NE(TLessonPartsPlan::Row(m_plan->TopRow(1))->id, 0);
    EXPECT_NE(TLessonPartsPlan::Row(child(2, 0))->id, 0);
    m_plan->SaveParts(9801, false);
    // Saving the reloaded tree leaves the same six lines: no part, question or total is doubled.
    EXPECT_EQ(stored(9801, false), QStringLiteral("0|0|Вводная часть|5\n"
                                                  "1|0|Основная часть|15\n"
                                                  "1|1|Сборка автомата|15\n"
                                                  "2|0|Подведение итогов|3\n"
                                                  "2|1|Доклад д'Артаньяна|3\n"
                                                  "3|0|ИТОГО|23"));
}

// StoreParts decides by Tag. With an untouched template it only deletes the record's rows of that
// mode, so the record goes on following the template; once something was changed it saves the
// whole tree.
TEST_F(LessonPartsPlan, UntouchedTemplateRemovesTheRecordsPartsOfItsMode)
{
    // One old row per mode: the plan row must go, the fact row with the same record key must stay.
    db().scalar(QStringLiteral(
        "INSERT INTO qdm_schedule_modules_parts (sh_mod_id, isfact, part, num, name, part_time) VALUES "
        "(9802, false, 1, 1, 'Старый вопрос', 10), (9802, true, 1, 1, 'Фактический', 20)"));
    m_plan->InitPartsTree();
    m_plan->LoadPartsFromPlan(9811);
    m_plan->StoreParts(9802, false);
    ASSERT_EQ(m_sent.size(), 1);
    EXPECT_EQ(m_sent.first(), QStringLiteral("DELETE FROM qdm_schedule_modules_parts WHERE sh_mod_id = 9802 and "
                                             "coalesce(isfact,false)=false; "));
    EXPECT_EQ(stored(9802, false), QString());
    EXPECT_EQ(stored(9802, true), QStringLiteral("1|1|Фактический|20"));

    // Next time the record has none of its own and the template shows again.
    m_plan->InitPartsTree();
    m_plan->LoadPartsFromRecord(9802, false);
    // This is the order a caller follows: load the record first, and the template only if Tag
    // stayed 0.
    ASSERT_EQ(m_plan->Tag, 0);
    m_plan->LoadPartsFromPlan(9811);
    EXPECT_EQ(m_plan->lParts->Text(child(0, 0), 0), QStringLiteral("Проверка наличия"));

    // One time changed: every row of the tree becomes a new row of the record.
    m_plan->lParts->SetText(child(1, 0), 1, QStringLiteral("35"));
    EXPECT_EQ(m_plan->Tag, 1);
    m_plan->StoreParts(9802, false);
    // All eight tree rows are new ones for record 9802, since template rows come with key 0.
    EXPECT_EQ(stored(9802, false), QStringLiteral("0|0|Вводная часть|10\n"
                                                  "0|1|Проверка наличия|5\n"
                                                  "0|2|Доведение темы|5\n"
                                                  "1|0|Основная часть|35\n"
                                                  "1|1|Отработка нормативов|35\n"
                                                  "2|0|Заключительная часть|5\n"
                                                  "2|1|Подведение итогов|5\n"
                                                  "3|0|ИТОГО|50"));
    // The template itself is only read; its six rows, the one with part 5 included, are still
    // there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM lesson_parts WHERE course_tema_detail = 9811")),
              QStringLiteral("6"));
}

// A question can be added under the total, but it takes no part in the sums. It is stored once
// with part 3, is skipped by the next load, and is then deleted by the next save because its key
// is not among the tree's rows.
TEST_F(LessonPartsPlan, QuestionUnderTotalCountsNowhereAndGoesWithTheNextSave)
{
    m_plan->InitPartsTree();
    m_plan->LoadPartsFromPlan(9811);
    m_plan->lParts->SetFocusedNode(m_plan->TopRow(3));
    m_plan->btnAddPartClick();
    PNode extra = child(3, 0);
    // Stops the test if no row was added, as child() gives null then and the calls below need a
    // node.
    ASSERT_NE(extra, nullptr);
    m_plan->lParts->SetText(extra, 0, QStringLiteral("Лишний вопрос"));
    m_plan->lParts->SetText(extra, 1, QStringLiteral("7"));
    // Still 45; counting the extra 7 would show 52.
    EXPECT_EQ(m_plan->lParts->Text(m_plan->TopRow(3), 1), QStringLiteral("45"));
    m_plan->StoreParts(9803, false);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', num, name, part_time), ',' ORDER BY num) FROM "
                                    "qdm_schedule_modules_parts WHERE sh_mod_id = 9803 AND part = 3")),
              QStringLiteral("0|ИТОГО|45,1|Лишний вопрос|7"));

    m_plan->InitPartsTree();
    m_plan->LoadPartsFromRecord(9803, false);
    // The stored question exists at this point but is not loaded, which is why the next save no
    // longer keeps it.
    EXPECT_EQ(m_plan->lParts->ChildCount(m_plan->TopRow(3)), 0);
    m_plan->SaveParts(9803, false);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', num, name, part_time), ',' ORDER BY num) FROM "
                                    "qdm_schedule_modules_parts WHERE sh_mod_id = 9803 AND part = 3")),
              QStringLiteral("0|ИТОГО|45"));
}

// Covers the rules for typed text, for the add and delete buttons, and for what counts as a
// change.
TEST_F(LessonPartsPlan, TypedTextsAndEditRules)
{
    m_plan->InitPartsTree();
    m_plan->LoadPartsFromPlan(9811);
    PNode question = child(1, 0);

    // Only study questions edit in place.
    bool allowed = true;
    m_plan->lPartsEditing(m_plan->lParts, m_plan->TopRow(1), 0, allowed);
    EXPECT_FALSE(allowed);
    // The variable still holds false from the call before, so a true here shows that the handler
    // sets the answer itself instead of leaving it as it came.
    m_plan->lPartsEditing(m_plan->lParts, question, 1, allowed);
    EXPECT_TRUE(allowed);

    struct Case
    {
        const char *name;
        int column;
        QString typed;
        QString name0;
        QString time;
    };
    // Sixty characters: 10 + 10 + 40. The first 50 are the ten Ж, the ten digits and thirty я, so
    // the cut falls inside the last run.
    const QString sixty = QString(10, QChar(u'Ж')) + QStringLiteral("0123456789") + QString(40, QChar(u'я'));
    // The cases build on one another, as they all type into the same question. The name stays cut
    // after the first one, and the refused "12а", which ends in a Cyrillic letter, leaves the 12
    // of the case before it.
    const Case cases[] = {
        {"long name cut to 50 characters", 0, sixty, sixty.left(50), QStringLiteral("30")},
        {"integer time", 1, QStringLiteral("12"), sixty.left(50), QStringLiteral("12")},
        {"time not an integer", 1, QStringLiteral("12а"), sixty.left(50), QStringLiteral("12")},
        {"zero time shows empty", 1, QStringLiteral("0"), sixty.left(50), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_plan->Tag = 0;
        m_plan->lParts->SetText(question, c.column, c.typed);
        // Typing marks the plan as changed even when the time was refused and the row kept its
        // value.
        EXPECT_EQ(m_plan->Tag, 1);
        EXPECT_EQ(TLessonPartsPlan::Row(question)->name.size(), c.name0.size());
        EXPECT_EQ(m_plan->lParts->Text(question, 0), c.name0);
        EXPECT_EQ(m_plan->lParts->Text(question, 1), c.time);
    }
    // The last case set the only main question to zero, so the total is 10 + 0 + 5 = 15.
    EXPECT_EQ(m_plan->lParts->Text(m_plan->TopRow(3), 1), QStringLiteral("15"));

    // Part rows are not deleted; without a focused row nothing is added.
    m_plan->Tag = 0;
    m_plan->lParts->SetFocusedNode(m_plan->TopRow(0));
    m_plan->btnDeletePartClick();
    EXPECT_EQ(m_plan->lParts->topLevelItemCount(), 4);
    EXPECT_EQ(m_plan->lParts->FocusedNode(), m_plan->TopRow(0));
    EXPECT_EQ(m_plan->Tag, 0);
    // Takes the focus away altogether; adding then has no row to work from and must do nothing.
    m_plan->lParts->setCurrentItem(nullptr);
    m_plan->btnAddPartClick();
    EXPECT_EQ(m_plan->lParts->ChildCount(m_plan->TopRow(0)), 2);
    EXPECT_EQ(m_plan->Tag, 0);
    // Added from a question: the new row goes under its top row.
    m_plan->lParts->SetFocusedNode(child(0, 1));
    m_plan->btnAddPartClick();
    EXPECT_EQ(m_plan->lParts->ChildCount(m_plan->TopRow(0)), 3);
    EXPECT_EQ(m_plan->Tag, 1);
}

// The click handler is called directly, after the focus was set to the row and column a click
// would hit.
TEST_F(LessonPartsPlan, ClickEditsOnlyTheStudyQuestionsInPlace)
{
    m_plan->show();
    m_plan->InitPartsTree();
    m_plan->LoadPartsFromPlan(9811);
    m_plan->lParts->SetFocusedNode(m_plan->TopRow(1), 0);
    m_plan->lPartsClick();
    EXPECT_FALSE(m_plan->lParts->IsEditing());

    m_plan->lParts->SetFocusedNode(child(1, 0), 1);
    m_plan->lPartsClick();
    ASSERT_TRUE(m_plan->lParts->IsEditing());
    // Opening and cancelling an editor must leave Tag at 0, or a mere click would turn the
    // template into the record's own rows.
    m_plan->lParts->CancelEditNode();
    EXPECT_EQ(m_plan->Tag, 0);

    // A typed time goes through the new-text handler: the part and the total follow.
    m_plan->lPartsClick();
    ASSERT_TRUE(m_plan->lParts->IsEditing());
    auto *edit = qobject_cast<QLineEdit *>(m_plan->lParts->EditLink()->EditorWidget());
    ASSERT_NE(edit, nullptr);
    // The editor starts with the cell's current time, which is replaced as a whole below.
    EXPECT_EQ(edit->text(), QStringLiteral("30"));
    edit->setText(QStringLiteral("40"));
    EXPECT_TRUE(m_plan->lParts->EndEditNode());
    EXPECT_EQ(m_plan->Tag, 1);
    EXPECT_EQ(m_plan->lParts->Text(m_plan->TopRow(1), 1), QStringLiteral("40"));
    // The introduction's 10, the new 40 and the conclusion's 5 make 55.
    EXPECT_EQ(m_plan->lParts->Text(m_plan->TopRow(3), 1), QStringLiteral("55"));
}

// The memos edit the focused row's content and questions. Filling them on a focus change must not
// count as typing, otherwise browsing through a template would mark it as changed.
TEST_F(LessonPartsPlan, MemosFollowTheFocusedRowAndChangeItOnlyWhenTyped)
{
    m_plan->show();
    m_plan->InitPartsTree();
    m_plan->LoadPartsFromPlan(9811);
    m_plan->lParts->setCurrentItem(nullptr);
    // With no focused row there is nothing to write to, so the memo is disabled.
    EXPECT_FALSE(m_plan->pContent->isEnabled());

    m_plan->lParts->SetFocusedNode(child(1, 0));
    EXPECT_TRUE(m_plan->pContent->isEnabled());
    EXPECT_TRUE(m_plan->pQuestion->isEnabled());
    EXPECT_EQ(m_plan->pContent->toPlainText(), QStringLiteral("Норматив 1"));
    EXPECT_EQ(m_plan->pQuestion->toPlainText(), QStringLiteral("Порядок выполнения"));
    EXPECT_EQ(m_plan->Tag, 0) << "showing a row is no change";

    // Typed keys go in at the cursor, so it is moved to the end for the text to be appended.
    m_plan->pQuestion->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_plan->pQuestion, QStringLiteral(" X"));
    // The row is updated while typing, without leaving the memo or the row.
    EXPECT_EQ(TLessonPartsPlan::Row(child(1, 0))->questions, QStringLiteral("Порядок выполнения X"));
    EXPECT_EQ(m_plan->Tag, 1);

    // A top row's content changes through the memo too.
    m_plan->Tag = 0;
    m_plan->lParts->SetFocusedNode(m_plan->TopRow(0));
    EXPECT_EQ(m_plan->pContent->toPlainText(), QStringLiteral("Вводный инструктаж"));
    m_plan->pContent->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_plan->pContent, QStringLiteral("!"));
    EXPECT_EQ(TLessonPartsPlan::Row(m_plan->TopRow(0))->content, QStringLiteral("Вводный инструктаж!"));
    EXPECT_EQ(m_plan->Tag, 1);
    // Moving the focus and typing into the other memo left the question's earlier change
    // untouched.
    EXPECT_EQ(TLessonPartsPlan::Row(child(1, 0))->questions, QStringLiteral("Порядок выполнения X"));
}

} // namespace
