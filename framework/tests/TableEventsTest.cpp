/*
 * Exercises the rules that a table applies when its records are copied, deleted, titled or checked
 * for access. The first tests compare generated SQL text and registry lookups without a database;
 * the rest create small tables and run the real statements. A rules object is built directly or
 * through the registry, and its calls may open modal boxes, so the buttons are queued on a
 * ModalDriver beforehand. Access depends on the section and grant rows that a test writes for the
 * current user. Registered rules live in one shared collection keyed by table name, where a later
 * registration replaces an earlier one.
 */
#include "DataModuleFixture.h"

#include "ModalDriver.h"
#include "TableEvents.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <gtest/gtest.h>

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

// Turns a QString into UTF-8 text that gtest can print in a failure message.
inline std::string str(const QString &s)
{
    return s.toStdString();
}

// ----- text operations and the registry (no database)

TEST(TableEventsText, FieldLists)
{
    const QStringList fields = {QStringLiteral("name"), QStringLiteral("Note"), QStringLiteral("kind")};
    // Quoting keeps the capital in Note, which PostgreSQL would otherwise fold to lower case and
    // then fail to find.
    EXPECT_EQ(TxpTableEvents::QuotedFieldList(fields), QStringLiteral("\"name\",\"Note\",\"kind\""));
    EXPECT_EQ(TxpTableEvents::QuotedFieldList(QStringList()), QString());
    // Expressions are matched to fields by position. A given expression replaces the column and
    // takes its name as alias, while an empty one leaves the quoted column.
    EXPECT_EQ(TxpTableEvents::CopyFieldList(fields, {QStringLiteral("upper(name)"), QString(), QStringLiteral("1")}),
              QStringLiteral("upper(name) as \"name\",\"Note\",1 as \"kind\""));
    // Missing expressions count as empty.
    EXPECT_EQ(TxpTableEvents::CopyFieldList(fields, {QString()}), QStringLiteral("\"name\",\"Note\",\"kind\""));
    // Here the overrides are matched by name, ignoring case. Both NOTE and note fit the field
    // Note, and the first wins, giving 'x'. Unlike CopyFieldList, no alias is added.
    EXPECT_EQ(TxpTableEvents::FieldListWithOverrides(fields, {QStringLiteral("NOTE"), QStringLiteral("note")},
                                                     {QStringLiteral("'x'"), QStringLiteral("'y'")}),
              QStringLiteral("\"name\", 'x', \"kind\""));
    // The number stored beside a field name has no effect on the list.
    EXPECT_EQ(TxpTableEvents::QuotedFieldList(TCopyFields{{QStringLiteral("a"), 10}, {QStringLiteral("b"), 4}}),
              QStringLiteral("\"a\",\"b\""));
}

TEST(TableEventsText, KeyedStatements)
{
    // The prefix form puts the key between two fixed pieces of text, so a percent sign in them
    // would need no doubling.
    EXPECT_EQ(TKeyedSql::Prefix(QStringLiteral("select count(*) from t where k = "), QStringLiteral(" and x")).For(7),
              QStringLiteral("select count(*) from t where k = 7 and x"));
    // Both placeholder spellings receive the same single key, and the doubled percent sign comes
    // out as one.
    EXPECT_EQ(TKeyedSql::Format(QStringLiteral("select %d, %0:d, '%%'")).For(12), QStringLiteral("select 12, 12, '%'"));
    // The first statement has no terminator and gets a semicolon and a line break. The second
    // already ends in "; " and is added unchanged, so no empty statement appears between them.
    EXPECT_EQ(TxpRuleTableEvents::DeleteStatements({TKeyedSql::Prefix(QStringLiteral("DELETE FROM a WHERE k = ")),
                                                    TKeyedSql::Format(QStringLiteral("update b set k=null where k=%d; "))},
                                                   5),
              QStringLiteral("DELETE FROM a WHERE k = 5;\r\nupdate b set k=null where k=5; "));
}

// A registered class whose key column differs from the one the caller passes, so a test can tell
// the two apart.
class OrdersRules : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("idorder"); }
};

// Has no behaviour of its own. It is a second, distinct type by which the replaced registration
// can be recognised.
class OtherOrdersRules : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
};

TEST(TableEventsRegistry, LookupIgnoresCaseAndSecondRegistrationReplaces)
{
    RegisterTableEvents<OrdersRules>(QStringLiteral("orders_r"), QStringLiteral("ordernum"));
    // The count is taken after the first registration, so the comparison below shows that the
    // second one replaced the entry and did not add another.
    const int count = TableEventCollection().Count();
    std::unique_ptr<TxpTableEvents> events =
        CreateTableEventsFor(nullptr, QStringLiteral("Orders_R"), QStringLiteral("id"), QStringLiteral("readonly"));
    // The assertion stops the test on a null or wrong object before the lines below dereference
    // it.
    ASSERT_NE(dynamic_cast<OrdersRules *>(events.get()), nullptr);
    EXPECT_EQ(events->TitleField, QStringLiteral("ordernum"));
    // The object keeps the table name as the caller wrote it, although the entry was found under
    // orders_r.
    EXPECT_EQ(events->TableName, QStringLiteral("Orders_R"));
    // KeyField holds the caller's value, while GetKeyField answers with the override in the
    // registered class. Code that needs the registered key must call the method.
    EXPECT_EQ(events->KeyField, QStringLiteral("id"));
    EXPECT_EQ(events->GetKeyField(), QStringLiteral("idorder"));
    EXPECT_EQ(events->ParamText, QStringLiteral("readonly"));

    RegisterTableEvents<OtherOrdersRules>(QStringLiteral("ORDERS_R"), QStringLiteral("num2"));
    EXPECT_EQ(TableEventCollection().Count(), count);
    const int i = TableEventCollection().IndexOf(QStringLiteral("orders_r"));
    ASSERT_GE(i, 0);
    // Registering as ORDERS_R changes the title and the class but leaves the entry's first
    // spelling of the name.
    EXPECT_EQ(TableEventCollection().Items(i).TableName, QStringLiteral("orders_r"));
    EXPECT_EQ(TableEventCollection().Items(i).TitleField, QStringLiteral("num2"));
    events = TxpTableEvents::CreateFor(nullptr, QStringLiteral("orders_r"), QStringLiteral("id"), QString());
    EXPECT_NE(dynamic_cast<OtherOrdersRules *>(events.get()), nullptr);
    EXPECT_EQ(events->TitleField, QStringLiteral("num2"));
}

// An unregistered table still gets a usable object: it permits everything, adds no delete
// statements and belongs to no access section.
TEST(TableEventsRegistry, UnknownTableGetsThePlainRules)
{
    std::unique_ptr<TxpTableEvents> events =
        CreateTableEventsFor(nullptr, QStringLiteral("never_registered"), QStringLiteral("id"), QString());
    ASSERT_NE(events, nullptr);
    const TxpTableEvents &made = *events;
    // typeid on a reference gives the object's real type, so this proves it is exactly the base
    // class. A dynamic_cast would accept a derived class too.
    EXPECT_EQ(typeid(made), typeid(TxpTableEvents));
    EXPECT_EQ(events->TitleField, QString());
    EXPECT_TRUE(events->CanDelete(1));
    EXPECT_TRUE(events->CanEdit(1));
    EXPECT_TRUE(events->CanOpenEditForm(QStringLiteral("never_registered")));
    EXPECT_EQ(events->DeleteSQLBefore(1), QString());
    EXPECT_EQ(events->DeleteSQLAfter(1), QString());
    // Both strings start out filled to show that the call empties them even though it returns
    // false.
    QString group = QStringLiteral("g");
    QString section = QStringLiteral("s");
    EXPECT_FALSE(events->GetAccessSection(group, section));
    EXPECT_EQ(group + section, QString());
    // Without a title field every column is copied as it is.
    EXPECT_EQ(events->CopySelectList(1, {{QStringLiteral("name"), 202}}), QStringLiteral("\"name\""));
    for (const bool yes : {true, false}) {
        // A fresh driver for each answer keeps the count of boxes seen at one.
        ModalDriver driver;
        driver.press(yes ? QStringLiteral("Да") : QStringLiteral("Нет"));
        EXPECT_EQ(events->CanCopy(1), yes);
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().first().text, QStringLiteral("Создать точную копию записи?"));
    }
}

// ----- against the database

class TableEvents : public DataModuleTest
{
protected:
    // The person is created and made the current user here because the access tests write their
    // grants for m_mid, and the rights are looked up for the user in GetUserInfo().
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        m_mid = addPerson(QStringLiteral("editor"), QStringLiteral("Редакторов"));
        xpApp().GetUserInfo()->Mid = m_mid;
        // The sections are the tests' own, in place of the seeded catalogue.
        sql(QStringLiteral("delete from xp_access_rasdel"));
        // The columns differ in length on purpose: name holds 100 characters, title has no limit,
        // code holds just 8, and num has no length at all. The copy tests rely on these sizes.
        sql(QStringLiteral("create table t_copy (id serial primary key, name varchar(100), title text, note text, "
                           "code varchar(8), num integer)"));
    }

    // The name goes into both name and title, so a test can see which of the two a copy changed.
    // Passing both values to one arg() call fills the placeholders in a single pass, so a percent
    // sign and digit inside the name are not replaced again.
    int addRow(const QString &name, const QString &note = QStringLiteral("n"))
    {
        return scalar(QStringLiteral("insert into t_copy (name, title, note, code) values ('%1', '%1', '%2', 'c') "
                                     "returning id")
                          .arg(name, note))
            .toInt();
    }
    int rows() { return scalar(QStringLiteral("select count(*) from t_copy")).toInt(); }
    // Builds the plain base rules directly, bypassing the registry, so rules registered for t_copy
    // by another test have no effect. The title may be a column, an SQL expression or empty.
    TxpTableEvents events(const QString &title = QStringLiteral("name"))
    {
        return TxpTableEvents(nullptr, QStringLiteral("t_copy"), QStringLiteral("id"), title, QString());
    }
    // A section bound to the table, and the user's level on it.
    void bindSection(int key, const QString &table, int adminKey = 0)
    {
        // The key is also part of the section's name, so section 40 is called "Раздел 40". An
        // adminKey of 0 is written as null, meaning that no administration section is set.
        sql(QStringLiteral("insert into xp_access_rasdel (xp_key, name, parent, tablename, admin_access) values "
                           "(%1, 'Раздел %1', 2, '%2', %3)")
                .arg(key)
                .arg(table)
                .arg(adminKey ? QString::number(adminKey) : QStringLiteral("null")));
    }
    // Gives the current user a level on a section through a role. A further grant on the same
    // section adds a row beside the earlier one and does not replace it.
    void grant(int rasdel, const QString &level)
    {
        // The role is created on the first grant and reused afterwards, so all grants in a test
        // belong to one role.
        if (!m_role) {
            m_role = scalar(QStringLiteral("insert into permission_groups (name) values ('Редакторы') returning pmid")).toInt();
            sql(QStringLiteral("insert into permission2mid (pmid, mid) values (%1, %2)").arg(m_role).arg(m_mid));
        }
        sql(QStringLiteral("insert into xp_access (role, rasdel, value) values (%1, %2, '%3')").arg(m_role).arg(rasdel).arg(level));
    }

    int m_mid = 0;
    // Zero means that no role has been created yet.
    int m_role = 0;
};

// PostgreSQL rejects a value too long for its varchar column, so the new title is cut in the query
// itself. The prefix takes 6 characters: a name of 98 would give 104 and is cut to 100.
TEST_F(TableEvents, CopySelectListCutsTheTitleToTheColumnLength)
{
    TxpTableEvents e = events();
    // The dataset's size is not what counts: the catalogue's length is.
    EXPECT_EQ(e.CopySelectList(1, {{QStringLiteral("name"), 202}, {QStringLiteral("note"), 4}}),
              QStringLiteral("left('Копия ' || name,100)  as \"name\",\"note\""));
    EXPECT_EQ(e.CopySelectList(1, {{QStringLiteral("name"), 4}}), QStringLiteral("left('Копия ' || name,100)  as \"name\""));
    // A column without a length is not cut.
    TxpTableEvents number = events(QStringLiteral("num"));
    EXPECT_EQ(number.CopySelectList(1, {{QStringLiteral("name"), 202}, {QStringLiteral("num"), 4}}),
              QStringLiteral("\"name\",'Копия ' || num as \"num\""));
    // The title is matched exactly.
    TxpTableEvents upper = events(QStringLiteral("NAME"));
    // NAME does not equal name, so no column counts as the title and the field is copied without a
    // prefix.
    EXPECT_EQ(upper.CopySelectList(1, {{QStringLiteral("name"), 202}}), QStringLiteral("\"name\""));
}

TEST_F(TableEvents, CopyRecordAsksInsertsAndReturnsTheNewKey)
{
    const int id = addRow(QStringLiteral("Образец"));
    TxpTableEvents text = events(QStringLiteral("title"));
    {
        // The inner scope ends this driver before the next one is created. The answer No must
        // return 0 and leave the table with its single row.
        ModalDriver driver;
        driver.press(QStringLiteral("Нет"));
        EXPECT_EQ(text.CopyRecord(id, false), 0);
        EXPECT_EQ(rows(), 1);
    }
    int copy = 0;
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        copy = text.CopyRecord(id, false);
    }
    // Keys come from a serial column, so a new row has a greater key than its source.
    ASSERT_GT(copy, id);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', name, title, note, code) from t_copy where id = %1").arg(copy)),
              QStringLiteral("Образец|Копия Образец|n|c"));
    // The exact copy asks nothing and keeps the title.
    const int exact = text.CopyRecord(id, true);
    ASSERT_GT(exact, copy);
    EXPECT_EQ(scalar(QStringLiteral("select title from t_copy where id = %1").arg(exact)), QStringLiteral("Образец"));
    // A long text title survives whole.
    const QString longTitle(300, u'ж');
    sql(QStringLiteral("update t_copy set title = '%1' where id = %2").arg(longTitle).arg(id));
    ModalDriver driver;
    driver.press(QStringLiteral("Да"));
    const int longCopy = text.CopyRecord(id, false);
    EXPECT_EQ(scalar(QStringLiteral("select title from t_copy where id = %1").arg(longCopy)),
              QStringLiteral("Копия ") + longTitle);
}

// Copies a child row, then fails.
class FailingCopyRules : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    // Called by CopyRecord once the new row exists, with the new key first and the old one second.
    void AfterCopy(int NewId, int OldId) override
    {
        // This insert succeeds, so there is a child row as well as the copied record to undo when
        // the next statement fails.
        xpDataModule()->ExecuteSQL(QStringLiteral("insert into t_child (pid, label) select %1, label from t_child where "
                                                  "pid = %2;")
                                       .arg(NewId)
                                       .arg(OldId));
        // No t_copy row has the key -1, so the foreign key on pid rejects this insert and an
        // exception is thrown.
        xpDataModule()->ExecuteSQL(QStringLiteral("insert into t_child (pid, label) values (-1, 'broken');"));
    }
};

// The copied record and whatever AfterCopy writes form one unit: if a later statement fails,
// neither the new t_copy row nor its child may stay.
TEST_F(TableEvents, FailedCopyLeavesNothingBehind)
{
    sql(QStringLiteral("create table t_child (id serial primary key, pid integer not null references t_copy (id), label "
                       "text)"));
    const int id = addRow(QStringLiteral("Роль"));
    sql(QStringLiteral("insert into t_child (pid, label) values (%1, 'право')").arg(id));
    FailingCopyRules rules(nullptr, QStringLiteral("t_copy"), QStringLiteral("id"), QStringLiteral("name"), QString());
    EXPECT_THROW(rules.CopyRecord(id, true), std::exception);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t_child")), QStringLiteral("1"));
    // The session is usable again, outside any transaction.
    EXPECT_EQ(value(QStringLiteral("select count(*) from t_copy")), QStringLiteral("1"));
    // PostgreSQL refuses further statements in a failed transaction until it is rolled back, so
    // this insert would fail if the copy had left one open.
    dm().ExecuteSQL(QStringLiteral("insert into t_copy (name) values ('after');"));
    EXPECT_EQ(rows(), 2);
}

// The base name is found by taking off an existing copy suffix with its number. Then the suffix is
// tried without a number, then with 1, 2 and so on. With the bare suffix and 1, 10 and 2 taken,
// the result is 3, so the numbers are not simply continued after the highest.
TEST_F(TableEvents, MakeCopyNameTakesTheFirstFreeName)
{
    const struct
    {
        QStringList existing;
        const char16_t *copied;
        const char16_t *expected;
    } cases[] = {
        {{}, u"A", u"A_копия"},
        {{QStringLiteral("A_копия"), QStringLiteral("A_копия1")}, u"A", u"A_копия2"},
        // Copying a copy starts again from its base.
        {{QStringLiteral("A_копия"), QStringLiteral("A_копия1")}, u"A_копия1", u"A_копия2"},
        // A gap and text order: "A_копия10" sorts before "A_копия2".
        {{QStringLiteral("A_копия"), QStringLiteral("A_копия1"), QStringLiteral("A_копия10"), QStringLiteral("A_копия2")}, u"A", u"A_копия3"},
        {{QStringLiteral("A_копия1")}, u"A", u"A_копия"},
        // Rows that only a wildcard would admit are not copies.
        {{QStringLiteral("AZкопия"), QStringLiteral("A_копияX")}, u"A", u"A_копия"},
        {{QStringLiteral("50%_копия"), QStringLiteral("5_%_копия")}, u"5_%", u"5_%_копия1"},
        {{QStringLiteral("a\\b_копия")}, u"a\\b", u"a\\b_копия1"},
    };
    TxpTableEvents e = events();
    for (const auto &c : cases) {
        // The cases share one table, so it is emptied first. Otherwise names from an earlier case
        // would count as taken.
        sql(QStringLiteral("delete from t_copy"));
        for (const QString &name : c.existing)
            sql(QStringLiteral("insert into t_copy (name) values (%1)").arg(SqlStringLiteral(name)));
        const QString copied = QString::fromUtf16(c.copied);
        // SqlStringLiteral is needed because the names contain characters such as the backslash.
        // The row being copied is inserted along with the existing names and its key is passed on.
        const int id = scalar(QStringLiteral("insert into t_copy (name) values (%1) returning id").arg(SqlStringLiteral(copied))).toInt();
        QString text;
        EXPECT_TRUE(e.MakeCopyName(QStringLiteral("t_copy"), QStringLiteral("name"), QStringLiteral("id"), id, text));
        EXPECT_EQ(text, QString::fromUtf16(c.expected)) << str(copied);
    }
}

// The suffix takes 6 characters and the column holds 8. AB gives exactly 8 and passes, while ABC
// gives 9 and is refused.
TEST_F(TableEvents, MakeCopyNameRefusesWhatDoesNotFit)
{
    const int fits = scalar(QStringLiteral("insert into t_copy (code) values ('AB') returning id")).toInt();
    const int tooLong = scalar(QStringLiteral("insert into t_copy (code) values ('ABC') returning id")).toInt();
    TxpTableEvents e = events();
    QString text;
    EXPECT_TRUE(e.MakeCopyName(QStringLiteral("t_copy"), QStringLiteral("code"), QStringLiteral("id"), fits, text));
    EXPECT_EQ(text, QStringLiteral("AB_копия"));
    EXPECT_FALSE(e.MakeCopyName(QStringLiteral("t_copy"), QStringLiteral("code"), QStringLiteral("id"), tooLong, text));
    // On refusal the output text carries the message for the user in place of a name, so a caller
    // must look at the return value before using it.
    EXPECT_EQ(text, QStringLiteral("Невозможно создать запись ABC_копия из-за превышения длины."));
}

TEST_F(TableEvents, UniqueNameCopyFromRules)
{
    TxpTableRules rules;
    rules.CopyNameColumn = QStringLiteral("code");
    // %s stands without quotes in the template, so the name must be filled in as a finished SQL
    // literal. %d takes the key of the row to rename.
    rules.CopyNameUpdate = QStringLiteral("update t_copy set code = %s where id = %d");
    RegisterTableRules(QStringLiteral("t_copy"), QStringLiteral("name"), rules);
    const int id = scalar(QStringLiteral("insert into t_copy (name, code) values ('Группа', 'AB') returning id")).toInt();
    // The object is created after the registration, since this is when the rules for t_copy are
    // looked up.
    std::unique_ptr<TxpTableEvents> e = TxpTableEvents::CreateFor(nullptr, QStringLiteral("t_copy"), QStringLiteral("id"), QString());
    int copy = 0;
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        copy = e->CopyRecord(id, false);
    }
    ASSERT_GT(copy, 0);
    // Both mechanisms apply to the same copy: the title column gets the prefix, and the code
    // column gets the first free copy name.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', name, code) from t_copy where id = %1").arg(copy)),
              QStringLiteral("Копия Группа|AB_копия"));
    // The next copy name would be too long for the column: refused with the reason.
    sql(QStringLiteral("update t_copy set code = 'ABCD' where id = %1").arg(id));
    {
        ModalDriver driver;
        // Two presses are needed: the first agrees to the copy, the second closes the refusal.
        // ABCD with its suffix would take 10 characters in a column of 8.
        driver.press(QStringLiteral("Да"));
        driver.press(QStringLiteral("Ок"));
        EXPECT_EQ(e->CopyRecord(id, false), 0);
        ASSERT_EQ(driver.seen().size(), 2);
        EXPECT_EQ(driver.seen().at(1).text, QStringLiteral("Невозможно создать запись ABCD_копия из-за превышения длины."));
    }
    // The rows are the source and the first copy, so the refused attempt has left no record.
    EXPECT_EQ(rows(), 2);
    // An exact copy asks nothing and keeps the column as it is.
    const int exact =
        TxpTableEvents::CreateFor(nullptr, QStringLiteral("t_copy"), QStringLiteral("id"), QString())->CopyRecord(id, true);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', name, code) from t_copy where id = %1").arg(exact)),
              QStringLiteral("Группа|ABCD"));
}

TEST_F(TableEvents, RecordTitleAndFieldValue)
{
    const int id = addRow(QStringLiteral("Заголовок"));
    // Recording starts before the first calls so that the empty log below proves that a zero key
    // and an empty title field are answered without a query.
    record();
    EXPECT_EQ(events().GetRecordTitle(0), QString());
    EXPECT_EQ(events(QString()).GetRecordTitle(id), QString());
    EXPECT_TRUE(sqlOf(QueryCode).isEmpty());
    EXPECT_EQ(events().GetRecordTitle(id), QStringLiteral("Заголовок"));
    // The title is placed in the query as SQL, so an expression over several columns works like a
    // plain column name.
    EXPECT_EQ(events(QStringLiteral("upper(name) || '/' || note")).GetRecordTitle(id), QStringLiteral("ЗАГОЛОВОК/n"));
    EXPECT_EQ(events().GetFieldValue(QStringLiteral("t_copy"), QStringLiteral("note"), QStringLiteral("id"), id),
              QStringLiteral("n"));
    // A key with no record gives an empty title and no error.
    EXPECT_EQ(events().GetRecordTitle(id + 100), QString());
}

// t_copy has both a section and a dataset name, and the section wins. t_other has just the dataset
// name, and t_none has neither, which gives an empty string.
TEST_F(TableEvents, TableTitleFromSectionElseDataSet)
{
    sql(QStringLiteral("insert into qdm_datasets (dsname, dstranslate) values ('t_copy', 'Копии'), ('t_other', 'Другие')"));
    bindSection(40, QStringLiteral("t_copy"));
    EXPECT_EQ(TxpTableEvents::GetTableTitle(QStringLiteral("t_copy")), QStringLiteral("Раздел 40"));
    EXPECT_EQ(TxpTableEvents::GetTableTitle(QStringLiteral("t_other")), QStringLiteral("Другие"));
    EXPECT_EQ(TxpTableEvents::GetTableTitle(QStringLiteral("t_none")), QString());
}

// Rights are added step by step, and the check must stay false until both section 41 and its
// administration section 42 are at the full level. Reading alone does not count.
TEST_F(TableEvents, TableAccessNeedsFullOnTheSectionAndItsAdministration)
{
    // No section names the table: everybody passes.
    EXPECT_TRUE(events().HasTableAccess());
    bindSection(41, QStringLiteral("t_copy"), 42);
    sql(QStringLiteral("insert into xp_access_rasdel (xp_key, name, parent) values (42, 'Администрирование', 0)"));
    EXPECT_FALSE(events().HasTableAccess());
    grant(41, QStringLiteral("Чтение"));
    EXPECT_FALSE(events().HasTableAccess());
    grant(41, QStringLiteral("Полный"));
    EXPECT_FALSE(events().HasTableAccess());
    grant(42, QStringLiteral("Полный"));
    EXPECT_TRUE(events().HasTableAccess());
    // Without an administration section the table's own section suffices.
    bindSection(43, QStringLiteral("t_plain"));
    // No table t_plain is created. The access check works from the section rows and the user's
    // grants, so the name is enough.
    TxpTableEvents plain(nullptr, QStringLiteral("t_plain"), QStringLiteral("id"), QString(), QString());
    EXPECT_FALSE(plain.HasTableAccess());
    grant(43, QStringLiteral("Полный"));
    EXPECT_TRUE(plain.HasTableAccess());
    // Another user has none of it.
    xpApp().GetUserInfo()->Mid = addPerson(QStringLiteral("stranger"), QStringLiteral("Чужой"));
    // The same object now answers differently, so the rights are read for the current user at each
    // call and not kept in the rules object.
    EXPECT_FALSE(plain.HasTableAccess());
}

// Parent, child and grandchild tables with data-driven dependents.
class Cascade : public TableEvents
{
protected:
    void SetUp() override
    {
        TableEvents::SetUp();
        // Parent 1 has children 10 and 11, with grandchild 100 under the first and 101 and 102
        // under the second. Parent 2 with child 12 and its log row must survive the deletes.
        // c_parent_log has no foreign key, so it is handled by a delete statement and not as a
        // dependent.
        sql(QStringLiteral(
            "create table c_parent (pid serial primary key, name text); "
            "create table c_child (cid serial primary key, pid integer references c_parent (pid), name text); "
            "create table c_grand (gid serial primary key, cid integer references c_child (cid), name text); "
            "create table c_parent_log (pid integer); "
            "insert into c_parent (pid, name) values (1, 'Родитель'), (2, 'Другой'); "
            "insert into c_child (cid, pid, name) values (10, 1, 'Сын'), (11, 1, 'Дочь'), (12, 2, 'Чужой'); "
            "insert into c_grand (gid, cid, name) values (100, 10, 'Внук'), (101, 11, 'Внучка'), (102, 11, 'Внучок'); "
            "insert into c_parent_log values (1), (2);"));
        TxpTableRules parent;
        parent.KeyField = QStringLiteral("pid");
        // A dependent is given by its table, its key column and a query for the rows below one
        // parent. The query returns the key first and the title second, and %d takes the parent's
        // key.
        parent.Dependents = {{QStringLiteral("c_child"), QStringLiteral("cid"),
                              QStringLiteral("select cid, name from c_child where pid = %d order by cid")}};
        parent.DeleteBefore = {TKeyedSql::Prefix(QStringLiteral("delete from c_parent_log where pid = "))};
        RegisterTableRules(QStringLiteral("c_parent"), QStringLiteral("name"), parent);
        TxpTableRules child;
        child.KeyField = QStringLiteral("cid");
        child.Dependents = {{QStringLiteral("c_grand"), QStringLiteral("gid"),
                             QStringLiteral("select gid, name from c_grand where cid = %d order by gid")}};
        RegisterTableRules(QStringLiteral("c_child"), QStringLiteral("name"), child);
        m_parent = TxpTableEvents::CreateFor(nullptr, QStringLiteral("c_parent"), QStringLiteral("pid"), QString());
    }

    // Renders one entry as text, joining title and key, such as "Сын#10". The key is stored in the
    // item's object slot and is turned back into a number.
    static QStringList itemsOf(const TxpDependentList &list, int i)
    {
        QStringList out;
        for (int j = 0; j < list.Items(i).Count(); ++j)
            out.append(list.Items(i).Strings(j) + u'#' + QString::number(xp::objectToInt(list.Items(i).Objects(j))));
        return out;
    }

    std::unique_ptr<TxpTableEvents> m_parent;
};

// The walk goes down before it deletes: grandchild 100, then child 10, then 101 and 102, then
// child 11. The parent's own DeleteBefore statement follows, and the parent comes last.
TEST_F(Cascade, DeepestDependentsFirstTheRecordLast)
{
    QStringList statements;
    TxpDependentList whereUsed;
    ASSERT_TRUE(m_parent->CollectCascade(1, statements, whereUsed));
    EXPECT_EQ(statements, QStringList({
                              QStringLiteral("delete from c_grand where gid=100; "),
                              QStringLiteral("delete from c_child where cid=10; "),
                              QStringLiteral("delete from c_grand where gid=101; "),
                              QStringLiteral("delete from c_grand where gid=102; "),
                              QStringLiteral("delete from c_child where cid=11; "),
                              QStringLiteral("delete from c_parent_log where pid = 1;\r\n"),
                              QStringLiteral("delete from c_parent where pid=1; "),
                          }));
    // The list is grouped by table and not by parent: the grandchildren found under children 10
    // and 11 share one entry.
    ASSERT_EQ(whereUsed.Count(), 2);
    EXPECT_EQ(whereUsed.Names(0), QStringLiteral("c_child=cid"));
    EXPECT_EQ(itemsOf(whereUsed, 0), QStringList({QStringLiteral("Сын#10"), QStringLiteral("Дочь#11")}));
    EXPECT_EQ(whereUsed.Names(1), QStringLiteral("c_grand=gid"));
    EXPECT_EQ(itemsOf(whereUsed, 1),
              QStringList({QStringLiteral("Внук#100"), QStringLiteral("Внучка#101"), QStringLiteral("Внучок#102")}));
    // The statements delete in an order the foreign keys accept.
    dm().ExecuteSQL(QStringLiteral("start transaction; ") + statements.join(QString()) + QStringLiteral("commit; "));
    // What remains is parent 2, child 12 and the log row of parent 2. All grandchildren belonged
    // to parent 1.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', (select count(*) from c_parent), (select count(*) from "
                                    "c_child), (select count(*) from c_grand), (select count(*) from c_parent_log))")),
              QStringLiteral("1|1|0|1"));
}

TEST_F(Cascade, DeniedDependentTableStopsTheCascade)
{
    // The section is bound without a grant, so the user has no right on c_grand although the other
    // two tables stay open to him.
    bindSection(50, QStringLiteral("c_grand"));
    QStringList statements;
    TxpDependentList whereUsed;
    EXPECT_FALSE(m_parent->CollectCascade(1, statements, whereUsed));
    // The third entry is no table but a marker with no items, which tells the user why the cascade
    // stopped.
    ASSERT_EQ(whereUsed.Count(), 3);
    EXPECT_EQ(whereUsed.Names(1), QStringLiteral("c_grand=gid"));
    EXPECT_EQ(whereUsed.Names(2), QStringLiteral("* недостаточно прав доступа"));
    EXPECT_EQ(whereUsed.Items(2).Count(), 0);
    // The statements gathered so far may be incomplete, so after a false result the caller must
    // not run them. The record's own delete is missing.
    EXPECT_FALSE(statements.contains(QStringLiteral("delete from c_parent where pid=1; ")));
    grant(50, QStringLiteral("Полный"));
    // Both collections are emptied so that the second run is not mixed with what the refused one
    // left in them.
    statements.clear();
    whereUsed.Clear();
    EXPECT_TRUE(m_parent->CollectCascade(1, statements, whereUsed));
}

// The right on the record's own table is checked before anything is gathered, so there is not even
// a marker entry, unlike a refusal further down.
TEST_F(Cascade, NoFullRightOnTheOwnTableAddsNothing)
{
    bindSection(51, QStringLiteral("c_parent"));
    grant(51, QStringLiteral("Чтение"));
    QStringList statements;
    TxpDependentList whereUsed;
    EXPECT_FALSE(m_parent->CollectCascade(1, statements, whereUsed));
    EXPECT_TRUE(statements.isEmpty());
    EXPECT_EQ(whereUsed.Count(), 0);
}

// The return value is the number of rows found. An entry is added even for none, and a second call
// for the same table adds its own entry and does not merge into the first.
TEST_F(Cascade, AddDependentsKeepsEmptyEntries)
{
    TxpDependentList list;
    EXPECT_EQ(m_parent->AddDependents(1, list, QStringLiteral("c_child"), QStringLiteral("cid"),
                                      QStringLiteral("select cid, name from c_child where pid = %d and false")),
              0);
    EXPECT_EQ(m_parent->AddDependents(2, list, QStringLiteral("c_child"), QStringLiteral("cid"),
                                      QStringLiteral("select cid, name from c_child where pid = %d")),
              1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Names(0), QStringLiteral("c_child=cid"));
    EXPECT_EQ(list.Items(0).Count(), 0);
    EXPECT_EQ(itemsOf(list, 1), QStringList({QStringLiteral("Чужой#12")}));
}

TEST_F(TableEvents, ServerFunctionAndUsageChecks)
{
    // The three kinds of answer are an empty text for key 1, null for key 2 and a message for any
    // other key.
    sql(QStringLiteral("create function t_check(id integer) returns text language sql as $$ select case id when 1 then '' "
                       "when 2 then null else 'Запись ' || id || ' используется' end $$"));
    TxpTableEvents e = events();
    {
        ModalDriver driver;
        EXPECT_TRUE(e.CheckByServerFunction(QStringLiteral("t_check"), 1));
        EXPECT_TRUE(e.CheckByServerFunction(QStringLiteral("t_check"), 2));
        // One press is queued for three calls, because an empty or null answer passes without a
        // box. A text is shown as it came from the server.
        driver.press(QStringLiteral("Ок"));
        EXPECT_FALSE(e.CheckByServerFunction(QStringLiteral("t_check"), 3));
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().first().title, QStringLiteral("Внимание"));
        EXPECT_EQ(driver.seen().first().text, QStringLiteral("Запись 3 используется"));
    }
    const int id = addRow(QStringLiteral("Кафедра"));
    // A check may return a count or a boolean. Zero and false mean unused, and the numeric case
    // shows that the type of the zero does not matter.
    const struct
    {
        const char16_t *query;
        bool passes;
    } cases[] = {
        {u"select count(*) from t_copy where id < 0", true},
        {u"select count(*) from t_copy", false},
        {u"SELECT\r\n  EXISTS(SELECT * FROM t_copy WHERE id < 0) AS F;", true},
        {u"SELECT\r\n  EXISTS(SELECT * FROM t_copy) AS F;", false},
        {u"select 0::numeric", true},
    };
    for (const auto &c : cases) {
        ModalDriver driver;
        if (!c.passes)
            driver.press(QStringLiteral("Ок"));
        EXPECT_EQ(e.CheckUsage(id, QString::fromUtf16(c.query), QStringLiteral("Нельзя удалить кафедру %s. Она уже используется.")),
                  c.passes)
            << str(QString::fromUtf16(c.query));
        // The title is stored in RecordTitle on a passing check too, so it is available whatever
        // the result.
        EXPECT_EQ(e.RecordTitle, QStringLiteral("Кафедра"));
        if (!c.passes) {
            ASSERT_EQ(driver.seen().size(), 1);
            EXPECT_EQ(driver.seen().first().text, QStringLiteral("Нельзя удалить кафедру Кафедра. Она уже используется."));
        }
    }
}

// The checks run in the order usage, list, server function, and the first refusal ends them.
// t_check refuses any record, so a row reaches its message just when no earlier check has matched,
// as with note 'c'.
TEST_F(TableEvents, RulesFromDataRefuseInOrder)
{
    sql(QStringLiteral("create function t_check(id integer) returns text language sql as $$ select 'занято' $$"));
    TxpTableRules rules;
    rules.KeyField = QStringLiteral("id");
    rules.UsageChecks = {
        {TKeyedSql::Prefix(QStringLiteral("select count(*) from t_copy where id = "), QStringLiteral(" and note = 'a'")),
         QStringLiteral("Первая %s")},
        {TKeyedSql::Format(QStringLiteral("select count(*) from t_copy where id = %d and note = 'b'")),
         QStringLiteral("Вторая %s")},
    };
    // The query returns the names that hold the record, and they are appended to the message. For
    // the row named Г this gives "Четвёртая Г: Г".
    rules.ListChecks = {{TKeyedSql::Format(QStringLiteral("select string_agg(name, ',') from t_copy where id = %d and "
                                                          "note = 'd'")),
                         QStringLiteral("Четвёртая %s: ")}};
    rules.CheckFunction = QStringLiteral("t_check");
    // No table t_log is created here. The test compares the text of the statement and does not run
    // it.
    rules.DeleteAfter = {TKeyedSql::Prefix(QStringLiteral("delete from t_log where id = "))};
    rules.AccessGroup = QStringLiteral("Группа");
    rules.AccessSection = QStringLiteral("Раздел");
    RegisterTableRules(QStringLiteral("t_copy"), QStringLiteral("name"), rules);
    // The lookup ignores the case of the table name. The key passed is ID, but GetKeyField returns
    // id from the rules.
    std::unique_ptr<TxpTableEvents> e = TxpTableEvents::CreateFor(nullptr, QStringLiteral("T_COPY"), QStringLiteral("ID"), QString());
    EXPECT_EQ(e->GetKeyField(), QStringLiteral("id"));
    EXPECT_EQ(e->DeleteSQLBefore(3), QString());
    EXPECT_EQ(e->DeleteSQLAfter(3), QStringLiteral("delete from t_log where id = 3;\r\n"));
    QString group;
    QString section;
    EXPECT_TRUE(e->GetAccessSection(group, section));
    EXPECT_EQ(group + u'/' + section, QStringLiteral("Группа/Раздел"));
    const struct
    {
        const char *note;
        const char16_t *message;
    } cases[] = {{"a", u"Первая А"}, {"b", u"Вторая Б"}, {"d", u"Четвёртая Г: Г"}, {"c", u"занято"}};
    for (const auto &c : cases) {
        // The record is named after the last letter of its expected message, so "Первая А" needs a
        // row called А. The note selects which check will match.
        const int id = scalar(QStringLiteral("insert into t_copy (name, note) values ('%1', '%2') returning id")
                                  .arg(QString::fromUtf16(c.message).right(1), QString::fromLatin1(c.note)))
                           .toInt();
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        EXPECT_FALSE(e->CanDelete(id));
        // Exactly one box proves that the checks after the first refusal were not shown, although
        // the server function would have refused as well.
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().first().text, QString::fromUtf16(c.message));
    }
}

} // namespace
} // namespace xp::ds::testing
