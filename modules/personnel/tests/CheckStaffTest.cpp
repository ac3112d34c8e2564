// The staff checks against the real data service: the checks of the table
// checkers, their findings with the service columns hidden, and the repair
// of one finding from the statement template.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "xpCheckStaffUnit.h"
#include "xpRoleAccessUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

namespace {

// Findings are the rows of a probe table not yet fixed; the repair marks one.
const char *const CheckStaffFixture =
    "DROP TABLE IF EXISTS staff_check_probe;"
    "CREATE TABLE staff_check_probe (id integer PRIMARY KEY, name text, fixed integer DEFAULT 0);"
    "INSERT INTO staff_check_probe (id, name) VALUES (1, 'Андреев'), (2, 'O''Neil\\'), (3, 'a##id##'), (4, 'Борисов');"
    "DELETE FROM checkers;"
    "INSERT INTO checkers (id, title, description, sql_check, can_resolve, sql_resolve, q_symbols, no_view_field_prefix) "
    "VALUES "
    "(1, 'Неисправленные записи', 'Записи без отметки', "
    " 'select id, name, ''служебное'' as srv_note from staff_check_probe where fixed = 0 order by id', 1, "
    " 'update staff_check_probe set fixed = 1 where id = ##ID## and name = ''##name##'' and ##id## = ##Id##', '##', 'srv_'),"
    "(2, 'Ошибочный запрос', 'Запрос с ошибкой', 'select nothing from nowhere_at_all', 0, NULL, NULL, ''),"
    "(3, 'Без шаблона', 'Непарный ограничитель', "
    " 'select id, name, ''служебное'' as srv_note from staff_check_probe where fixed = 0 order by id', 1, "
    " 'update staff_check_probe set fixed = 1 where id = ##id', '##', NULL),"
    "(4, 'Пустой ограничитель', NULL, "
    " 'select id from staff_check_probe where fixed = 0 order by id', 1, "
    " 'update staff_check_probe set fixed = 1', '', NULL);";

// Runs the form against a table of checks that the fixture has replaced by four known ones. They
// search the same probe table for rows with fixed = 0, except the second, whose query fails. A
// repair is therefore visible twice: as a mark in the probe table and as a finding that
// disappears.
class CheckStaff : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(CheckStaffFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Set before the form is created, so that the form finds the access service from its first
        // use of it.
        SetAccessService(&m_access);
        m_form = std::make_unique<TxpCheckStaff>();
        m_form->show();
        // Lets the events queued by show run, so the tests start with a filled list and a selected
        // check.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the data connection it may use still
        // exist.
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Selects by check id, not by position, so a test does not depend on the order of the list.
    // Selecting does not load findings; that takes a click on bRefresh.
    void choose(int Id)
    {
        const int i = m_form->cbTitle->findData(Id);
        ASSERT_GE(i, 0);
        m_form->cbTitle->setCurrentIndex(i);
    }
    // Runs Act with the given button presses already queued and returns each window seen as
    // "title: text". A press left over fails the test, since it means that an expected window
    // never appeared.
    QStringList boxes(const std::function<void()> &Act, const QStringList &Presses = {})
    {
        xp::testing::ModalDriver driver;
        for (const QString &p : Presses)
            driver.press(p);
        Act();
        QStringList out;
        for (const auto &seen : driver.seen())
            out << seen.title + QStringLiteral(": ") + seen.text;
        EXPECT_EQ(driver.pending(), 0) << out.join(u'\n').toStdString();
        return out;
    }
    QStringList findingIds() const
    {
        QStringList out;
        const xp::MemTable *t = m_form->Findings();
        // Column 0 is the id in each working check of the fixture; a new check must select it
        // first as well.
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->text(r, 0);
        return out;
    }
    QStringList visibleColumns() const
    {
        QStringList out;
        // Names are put in lower case, so the expected lists do not depend on how the data layer
        // spells them.
        for (TColumnEh *c : m_form->dbgCheck->Columns())
            if (c->Visible())
                out << c->FieldName().toLower();
        return out;
    }
    // string_agg over no rows gives null, so "nothing repaired" comes back as an empty string, not
    // as "0".
    QString fixed() { return scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from staff_check_probe where fixed = 1")); }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpCheckStaff> m_form;
};

TEST_F(CheckStaff, ShowingListsTheChecksAndPicksTheFirst)
{
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Проверка "));
    EXPECT_EQ(m_form->cbTitle->count(), 4);
    EXPECT_EQ(m_form->cbTitle->currentText(), QStringLiteral("Неисправленные записи"));
    EXPECT_EQ(m_form->DBMemoEh1->toPlainText(), QStringLiteral("Записи без отметки"));
    EXPECT_TRUE(m_form->DataGrid->isHidden());
    EXPECT_TRUE(m_form->AddButton->isHidden());
    EXPECT_TRUE(m_form->DeleteButton->isHidden());
    // The button follows can_resolve, which is 0 only for check 2. Check 3 has a broken template
    // but is still enabled: the template is judged when it is run.
    for (const auto &[id, enabled] : std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {3, true}}) {
        choose(id);
        EXPECT_EQ(m_form->bResolve->isEnabled(), enabled) << id;
    }
}

TEST_F(CheckStaff, TheFindingsHideTheServiceColumnsAndAFailingQueryKeepsTheRows)
{
    m_form->bRefresh->click();
    EXPECT_EQ(findingIds(), (QStringList{"1", "2", "3", "4"}));
    // The query also selects srv_note, which is hidden by the prefix 'srv_' of this check.
    EXPECT_EQ(visibleColumns(), (QStringList{"id", "name"}));
    // The rows are numbered.
    EXPECT_TRUE(m_form->dbgCheck->rowNumbersVisible());
    QList<int> numbers;
    for (int r = 0; r < m_form->Findings()->recordCount(); ++r)
        numbers << m_form->dbgCheck->RowNumber(r);
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4}));
    // An empty prefix hides nothing.
    choose(3);
    m_form->bRefresh->click();
    EXPECT_EQ(visibleColumns(), (QStringList{"id", "name", "srv_note"}));
    choose(2);
    EXPECT_EQ(boxes([&] { m_form->bRefresh->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Информация: Невозможно отобразить список")});
    // These are still the rows loaded for check 3. The failed query reports its error and leaves
    // the earlier findings in place.
    EXPECT_EQ(findingIds(), (QStringList{"1", "2", "3", "4"}));
}

// FillTemplate takes its values from the grid's current record, which is why the findings are
// loaded first and the record is set before each call. It only returns the statement and runs
// nothing.
TEST_F(CheckStaff, TheTemplateTakesTheValuesExactlyInOnePass)
{
    m_form->bRefresh->click();
    struct Case
    {
        int Record;
        QString Template;
        QString Statement;
    };
    // The third case fails if fields are replaced one after another: the name 'a##id##' would
    // first be inserted and then turned into 'a3'.
    const QList<Case> cases = {
        // Two tokens of one field, the case differing: both replaced.
        {0, "id = ##ID## or ##id##", "id = 1 or 1"},
        // A quote doubled, the backslash kept.
        {1, "name = '##name##'", "name = 'O''Neil\\'"},
        // A value holding the marker is not searched again.
        {2, "name = '##name##' and id = ##id##", "name = 'a##id##' and id = 3"},
        {3, "no tokens", "no tokens"},
    };
    for (const Case &c : cases) {
        m_form->dbgCheck->setCurrentRecord(c.Record);
        EXPECT_EQ(m_form->FillTemplate(c.Template, QStringLiteral("##")), c.Statement) << c.Template.toStdString();
    }
    // A marker of letters, written in either case.
    m_form->dbgCheck->setCurrentRecord(0);
    // 'FLDidfld' is read as marker, field id, marker. Both the marker and the field name match in
    // either case, so both tokens become 1.
    EXPECT_EQ(m_form->FillTemplate(QStringLiteral("id = FLDidfld or fldIDFld"), QStringLiteral("fld")),
              QStringLiteral("id = 1 or 1"));
    // Three templates that must throw instead of giving a statement: a marker without its partner,
    // an empty marker even though the text has no token, and a field the findings do not have.
    for (const auto &[text, marker] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("id = ##id"), QStringLiteral("##")},
             {QStringLiteral("id = 1"), QString()},
             {QStringLiteral("id = ##nosuchfield##"), QStringLiteral("##")}})
        EXPECT_ANY_THROW(m_form->FillTemplate(text, marker)) << text.toStdString();
}

TEST_F(CheckStaff, RepairingAFindingRunsTheStatementAndKeepsTheCursorNearIt)
{
    m_form->bRefresh->click();
    // The quoted value with a quote and a backslash reaches the row.
    m_form->dbgCheck->setCurrentRecord(1);
    // Record 1 is id 2. The template also compares the name, so the row is marked only if the
    // quote and the backslash arrive unchanged.
    m_form->bResolve->click();
    EXPECT_EQ(fixed(), QStringLiteral("2"));
    EXPECT_EQ(findingIds(), (QStringList{"1", "3", "4"}));
    // The findings were reloaded and the position kept, so record 1 is now id 3, and the next
    // click repairs that one without any selection.
    EXPECT_EQ(m_form->dbgCheck->currentRecord(), 1);
    EXPECT_EQ(visibleColumns(), (QStringList{"id", "name"}));
    // The marker inside a value is taken as it is.
    m_form->bResolve->click();
    EXPECT_EQ(fixed(), QStringLiteral("2,3"));
    // The last finding: the cursor on the new last row.
    m_form->dbgCheck->setCurrentRecord(1);
    // Of the findings 1 and 4 the second is repaired. Position 1 no longer exists afterwards, so
    // the cursor moves back to 0.
    m_form->bResolve->click();
    EXPECT_EQ(fixed(), QStringLiteral("2,3,4"));
    EXPECT_EQ(findingIds(), QStringList{"1"});
    EXPECT_EQ(m_form->dbgCheck->currentRecord(), 0);
}

// Check 3 has an unpaired marker and check 4 an empty one. The statement of check 4 has no
// condition and would mark every row, so a single id in fixed() would show that it had been run.
TEST_F(CheckStaff, ABrokenTemplateRunsNothing)
{
    for (int id : {3, 4}) {
        choose(id);
        m_form->bRefresh->click();
        // Without a finding there would be no record to repair, and the test could pass without
        // reaching the template.
        ASSERT_FALSE(findingIds().isEmpty());
        EXPECT_EQ(boxes([&] { m_form->bResolve->click(); }, {QStringLiteral("Ок")}),
                  QStringList{QStringLiteral("Информация: Не удалось исправить ошибку")})
            << id;
        EXPECT_EQ(fixed(), QString()) << id;
    }
}

} // namespace
