/*
 * Three fakes answer the rules' questions from public fields and note what they were asked;
 * CatalogueRulesTest installs them in SetUp and takes them out again in TearDown. A test hands an
 * array of plain structs to one of the check templates, which makes the rules through rules(),
 * runs one of their operations and compares the message boxes, rows or lists with the struct's
 * text. Boxes are met by a ModalDriver that lives for one step only. ModuleRulesTest puts a
 * module's own registration in front, so that the fakes set after it are the ones in force.
 */
#pragma once

// What the tests of the registered table rules share, in the framework and
// in the modules that own the tables: the data module on the in-process
// data service, the rules' services faked, the list forms' way of making
// rules and of deleting, and the runners of the table-driven cases.

#include "DataModuleFixture.h"

#include "Format.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TableEvents.h"
#include "TableEventsCatalogue.h"
#include "TestLog.h"
#include "xpUtilUnit.h"

#include <QPlainTextEdit>

#include <cstddef>

namespace xp {
class TModuleRegistry;
}

namespace xp::ds::testing {

using xp::testing::ModalDriver;

// Captions handed to ModalDriver::press. "Ок" is spelt in Cyrillic, so a Latin "OK" is a different
// string.
inline const QString Ok = QStringLiteral("Ок");
inline const QString Yes = QStringLiteral("Да");
inline const QString No = QStringLiteral("Нет");

// The defaults let a deletion through: teacher and person are free and both questions are answered
// yes. A test flips one field to reach one refusal. Calls keeps the order of the questions; the
// two methods that return SQL leave no entry there.
class FakePeople : public IPersonDeleteServices
{
public:
    bool SecAdmin = false;
    bool TeacherFree = true;
    QString TeacherList;
    bool AskTeacher = true;
    bool PeopleFree = true;
    QString PeopleList;
    bool JustEntered = false;
    bool AskStudent = true;
    QStringList Calls;

    // The comma operator notes the call first and then returns the field, so the answer does not
    // depend on the id asked about.
    bool IsSecurityAdministrator(int Id) override { return note(QStringLiteral("IsSecurityAdministrator"), Id), SecAdmin; }
    bool checkDeleteTeacher(int Mid, QString &List) override
    {
        note(QStringLiteral("checkDeleteTeacher"), Mid);
        // The list is handed over even when the answer is "free", so a test that sets TeacherList
        // alone does not cause a refusal.
        List = TeacherList;
        return TeacherFree;
    }
    bool askDeleteTeacher(int Mid) override { return note(QStringLiteral("askDeleteTeacher"), Mid), AskTeacher; }
    QString DeleteTeacherLinksSQL(int Mid) override { return QStringLiteral("DELETE FROM teachers WHERE mid = %1").arg(Mid); }
    bool checkDeletePeople(int Mid, QString &List) override
    {
        note(QStringLiteral("checkDeletePeople"), Mid);
        List = PeopleList;
        return PeopleFree;
    }
    bool IsHumanJustEntered(int Mid) override { return note(QStringLiteral("IsHumanJustEntered"), Mid), JustEntered; }
    bool askDeleteStudent(int Mid) override { return note(QStringLiteral("askDeleteStudent"), Mid), AskStudent; }
    QString DeletePersonLinksSQL(int Mid) override
    {
        // %1 stands twice and a single arg() fills both places. The text holds two statements but
        // is passed on as one piece of a delete batch.
        return QStringLiteral("DELETE FROM teachers WHERE mid = %1;\r\nDELETE FROM students WHERE mid = %1;").arg(Mid);
    }

private:
    // An entry is the method's name, a space and the key, for example "checkDeletePeople 12".
    void note(const QString &what, int key) { Calls.append(what + QLatin1Char(' ') + QString::number(key)); }
};

class FakeCurricula : public ICurriculumServices
{
public:
    bool Accept = true;
    TCopyCurriculumRequest Answer;
    TCopyCurriculumRequest Given;
    QList<int> Recounted;

    bool CopyCurriculum(QObject *, TCopyCurriculumRequest &Request) override
    {
        // The request is kept as it came in, before Answer is written over it, and also when the
        // copy is refused.
        Given = Request;
        if (!Accept)
            return false;
        // Only these four fields come from Answer; whatever else the request holds stays as the
        // caller filled it.
        Request.Distribution = Answer.Distribution;
        Request.ExcludedCourseIds = Answer.ExcludedCourseIds;
        Request.QDemandId = Answer.QDemandId;
        Request.Name = Answer.Name;
        return true;
    }
    int GetResourceRefCount(int ResourceId) override
    {
        // The count is 0 for every resource; what a test can check is which ids were asked about,
        // and in what order.
        Recounted.append(ResourceId);
        return 0;
    }
};

class FakePicker : public ICataloguePicker
{
public:
    // Empty: cancelled.
    QString Choice;
    QString Sql, Table, Key, Caption;
    QStringList Lists;

    bool SelectValue(const QString &SQL, const QString &T, const QString &K, const QString &C, QString &Value) override
    {
        Sql = SQL;
        Table = T;
        Key = K;
        Caption = C;
        // Value is overwritten on a cancel too, with the empty Choice; the result false is what
        // tells the two apart.
        Value = Choice;
        return !Choice.isEmpty();
    }
    // One entry per list shown, as caption|SQL. Sql and Caption are left alone, so they still
    // describe the last SelectValue.
    void ShowList(const QString &C, const QString &SQL) override { Lists.append(C + QLatin1Char('|') + SQL); }
};

// Usage checks: a free record passes silently, a used one shows the exact
// message with its title and is refused.

struct UsageCase
{
    const char *table;
    // Inserts the record, returning its key.
    const char *record;
    // Puts it in use; %1 is its key.
    const char *use;
    // The warning; %1 is nothing (the title is in the text).
    const char *message;
};

struct ServerCheckCase
{
    // record inserts the row and returns its key, check goes into the first column of
    // delete_check_reasons, and shown is the whole text of the one box expected.
    const char *table, *record, *check, *shown;
};

struct CopyNameCase
{
    // read selects the name of the record whose key replaces %1; it serves for the original and
    // for both copies.
    const char *table, *record, *read;
};

struct DeleteStatementCase
{
    // children inserts rows that belong to the record %1, and remaining counts what is left of
    // them after the deletion, which has to be 0.
    const char *table, *record, *children, *remaining;
};

struct DependentsCase
{
    // Unlike the other cases there is no insert here: id is used as it stands, so the rows it
    // leads to must be in the database before the check runs.
    const char *table;
    int id;
    const char *entries; // "name:title|title;..."
};

struct RegistryEntry
{
    // key and title are the column names that GetKeyField and GetTitleField of the made rules have
    // to return.
    const char *table, *key, *title;
};

class CatalogueRulesTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        DataModuleTest::SetUp();
        connectModule();
        // The static is shared by every test of the program that comes through this SetUp, so the
        // registration runs once per process and not once per test.
        static bool registered = false;
        if (!registered) {
            RegisterCatalogueTableEvents();
            registered = true;
        }
        // Addresses of this object's own members are handed over. GoogleTest makes a new fixture
        // object for each test, so TearDown has to put nullptr back before this one goes.
        SetPersonDeleteServices(&people);
        SetCurriculumServices(&curricula);
        SetCataloguePicker(&picker);
    }
    void TearDown() override
    {
        SetPersonDeleteServices(nullptr);
        SetCurriculumServices(nullptr);
        SetCataloguePicker(nullptr);
        DataModuleTest::TearDown();
    }

    std::unique_ptr<TxpTableEvents> rules(const QString &table, const QString &param = QString())
    {
        // As the list forms make them: with the table's key column.
        auto r = CreateTableEventsFor(nullptr, table, QString(), param);
        // This reads the key column the rules know for the table and sets that same name
        // explicitly. The caller owns the result, and each call makes a new object.
        r->SetKeyField(r->GetKeyField());
        return r;
    }
    // The statement has to return the key as its first value. Text that is no number gives 0,
    // which a check for a key above 0 catches.
    int key(const QString &insert) { return scalar(insert).toInt(); }
    int count(const QString &sqlText) { return scalar(sqlText).toInt(); }

    // What the grid's single delete sends: the rules' statements around the
    // DELETE in one transaction; every piece ends its statement.
    void deleteRecord(TxpTableEvents &r, int id, const QString &extra = QString())
    {
        // The order matters: rows that hang on the record go before it, what the rules do
        // afterwards follows, and extra comes last, still inside the transaction.
        QStringList pieces{r.DeleteSQLBefore(id),
                           xp::format(QStringLiteral("delete from %s where %s=%d; "), {r.TableName, r.GetKeyField(), id}),
                           r.DeleteSQLAfter(id), extra};
        QString batch = QStringLiteral("start transaction; ");
        for (QString p : pieces) {
            p = p.trimmed();
            if (p.isEmpty())
                continue;
            // "DELETE FROM teachers WHERE mid = 7" gets its semicolon here, while the middle
            // piece, trimmed of its last space, already ends in one. Without this, two pieces
            // would run together into one broken statement.
            if (!p.endsWith(QLatin1Char(';')))
                p += QLatin1Char(';');
            batch += p + QLatin1Char(' ');
        }
        batch += QStringLiteral("commit; ");
        try {
            dm().ExecuteSQL(batch);
        } catch (...) {
            // A failed statement keeps the batch from reaching its commit. The rollback ends the
            // transaction before the exception goes on, so that a test expecting the failure can
            // still query the database.
            dm().ExecuteSQL(QStringLiteral("rollback; "));
            throw;
        }
    }

    // The texts of the boxes the driver met.
    static QStringList texts(const ModalDriver &d)
    {
        QStringList out;
        for (const auto &s : d.seen())
            out.append(s.text);
        return out;
    }
    // Reads the memo of an information form and closes it.
    static void readMemo(ModalDriver &d, QString &text)
    {
        // text is captured by reference and filled only when the form opens, so the caller's
        // string must outlive that moment. With no memo in the form it keeps its old value; the
        // form is closed either way.
        d.then([&text](QWidget *w) {
            if (auto *memo = w->findChild<QPlainTextEdit *>())
                text = memo->toPlainText().remove(QLatin1Char('\r'));
            w->close();
        });
    }

    // The table-driven cases, each test with the rows of its own tables.
    template <std::size_t N> void checkUsageCases(const UsageCase (&UsageCases)[N])
    {
        for (const UsageCase &c : UsageCases) {
            SCOPED_TRACE(c.message);
            const QString table = QString::fromUtf8(c.table);
            const int id = key(QString::fromUtf8(c.record));
            ASSERT_GT(id, 0);
            {
                // No answer is queued, since a free record must not ask anything. The inner block
                // ends this driver before the next one is made.
                ModalDriver none;
                EXPECT_TRUE(rules(table)->CanDelete(id));
                EXPECT_TRUE(none.seen().isEmpty());
            }
            sql(QString::fromUtf8(c.use).arg(id));
            ModalDriver boxes;
            // The answer is queued before CanDelete is called, because the box is modal and the
            // call does not return until it has been closed.
            boxes.press(Ok);
            EXPECT_FALSE(rules(table)->CanDelete(id));
            // ASSERT rather than EXPECT: first() on an empty list must not be reached.
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen().first().text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Внимание"));
        }
    }
    template <std::size_t N> void checkServerCases(const ServerCheckCase (&cases)[N])
    {
        using Case = ServerCheckCase;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.table);
            const int id = key(QString::fromUtf8(c.record));
            {
                ModalDriver none;
                EXPECT_TRUE(rules(QString::fromUtf8(c.table))->CanDelete(id));
            }
            // The record that has just passed is refused once a row with its check and key lies in
            // the table. The first arg() fills %1 with the check, the second %2 with the key.
            sql(QStringLiteral("insert into delete_check_reasons values ('%1', %2, 'Есть занятия')").arg(QLatin1String(c.check)).arg(id));
            ModalDriver boxes;
            boxes.press(Ok);
            EXPECT_FALSE(rules(QString::fromUtf8(c.table))->CanDelete(id));
            EXPECT_EQ(texts(boxes), QStringList{QString::fromUtf8(c.shown)});
        }
    }
    template <std::size_t N> void checkCopyNameCases(const CopyNameCase (&cases)[N])
    {
        using Case = CopyNameCase;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.table);
            const int id = key(QString::fromUtf8(c.record));
            const QString base = scalar(QString::fromUtf8(c.read).arg(id));
            ModalDriver boxes;
            // Two answers for two copies, used in turn. Both copies are made from the original:
            // for a record named "План" they must be "План_копия" and, as that name is then taken,
            // "План_копия1".
            boxes.press(Yes);
            boxes.press(Yes);
            const int first = rules(QString::fromUtf8(c.table))->CopyRecord(id, false);
            const int second = rules(QString::fromUtf8(c.table))->CopyRecord(id, false);
            EXPECT_EQ(scalar(QString::fromUtf8(c.read).arg(first)), base + QStringLiteral("_копия"));
            EXPECT_EQ(scalar(QString::fromUtf8(c.read).arg(second)), base + QStringLiteral("_копия1"));
        }
    }
    template <std::size_t N> void checkDeleteStatementCases(const DeleteStatementCase (&cases)[N])
    {
        using Case = DeleteStatementCase;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.table);
            const int id = key(QString::fromUtf8(c.record));
            sql(QString::fromUtf8(c.children).arg(id));
            auto r = rules(QString::fromUtf8(c.table));
            deleteRecord(*r, id);
            EXPECT_EQ(count(QString::fromUtf8(c.remaining).arg(id)), 0);
        }
    }
    // The rows of the other tables that the dependents cases list.
    void seedDependentRows()
    {
        // Fixed keys from 9501 to 9513 let a case name its id and expected titles in advance. Rows
        // are inserted before those that refer to them, for example curriculum 9509, then its
        // detail 9510, then the course on that detail.
        sql(QStringLiteral(
            "insert into people(mid, lastname) values (9501, 'Ветров');"
            "insert into positions(pid, name) values (9502, 'Инженер');"
            "insert into faculty(idfaculty, faculty) values (9503, 'Ф');"
            "insert into cathedras(idcathedra, cathedra) values (9504, 'К');"
            "insert into struct_divisions(sdid, divisionname) values (9505, 'Д');"
            "insert into vus(id) values (9506);"
            "insert into xp_personal_file(mid, vus) values (9501, '9506');"
            "insert into faculty_personnel(facultyid, positionid, vus) values (9503, 9502, '9506');"
            "insert into cathedra_personnel(cid, positionid, vus) values (9504, 9502, '9506');"
            "insert into division_personnel(sdid, positionid, vus) values (9505, 9502, '9506');"
            "insert into training_directions(training_direct_id) values (9507);"
            "insert into preparation_structure(ps_id) values (9508);"
            "insert into edu_direction(dir_reg_num, program_name, training_direct_id, program_level) values ('01', 'П', 9507, 9508);"
            "insert into curriculum(idcurriculum) values (9509);"
            "insert into curriculum_detail(id_curr_detail, idcurriculum) values (9510, 9509);"
            "insert into curriculum_course(title, id_curr_detail) values ('Программа', 9510);"
            "insert into methodical_work_kinds(kid) values (9511);"
            "insert into courses(cid, title) values (9512, 'Курс');"
            "insert into school_year(xp_key, name) values (9513, '2027');"
            "insert into methodical_work_accounting(kind, cid, school_year) values (9511, 9512, 9513);"));
    }
    template <std::size_t N> void checkDependentCases(const DependentsCase (&cases)[N])
    {
        using Case = DependentsCase;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.table);
            TxpDependentList d;
            EXPECT_TRUE(rules(QString::fromUtf8(c.table))->CollectDependents(c.id, d));
            QStringList entries;
            for (int i = 0; i < d.Count(); ++i) {
                QStringList titles;
                for (int j = 0; j < d.Items(i).Count(); ++j)
                    titles.append(d.Items(i).Strings(j));
                // A dependent "people" with the titles A and B becomes "people:A|B", and the
                // entries are joined by ";". Order counts, and a name without titles still shows
                // as "people:".
                entries.append(d.Names(i) + QLatin1Char(':') + titles.join(QLatin1Char('|')));
            }
            EXPECT_EQ(entries.join(QLatin1Char(';')), QString::fromUtf8(c.entries));
        }
    }

    FakePeople people;
    FakeCurricula curricula;
    FakePicker picker;
};

// Every table of the entries with its key column and registered title,
// after the test registered its rules.
template <std::size_t N> void expectRegisteredRules(const RegistryEntry (&entries)[N])
{
    using Entry = RegistryEntry;
    const TxpTableEventCollection &registry = TableEventCollection();
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.table);
        const int i = registry.IndexOf(QString::fromUtf8(e.table));
        // A missing table ends the check here, before Items(i) would be read with a negative
        // index.
        ASSERT_GE(i, 0);
        // Registered under the name as written (MilitaryProfession).
        EXPECT_EQ(registry.Items(i).TableName, QString::fromUtf8(e.table));
        // The lower-case name and the wrong key are deliberate: the rules must be found whatever
        // the case, and the registered key column must win over the one passed in.
        auto r = CreateTableEventsFor(nullptr, QString::fromUtf8(e.table).toLower(), QStringLiteral("other_key"), QString());
        EXPECT_EQ(r->GetKeyField(), QString::fromUtf8(e.key));
        EXPECT_EQ(r->GetTitleField(), QString::fromUtf8(e.title));
    }
}

// The rules one module's entry point registers, registered once per
// program as start-up does, before each test. First: the entry point may
// install its own services, which the fixture then replaces by its fakes.
template <void (*Register)(xp::TModuleRegistry &)>
class ModuleRulesTest : public CatalogueRulesTest
{
public:
    static void RegisterOnce()
    {
        // Each Register argument makes a class of its own with its own statics, so several modules
        // in one program register once each. The registry lives until the program ends.
        static xp::TModuleRegistry registry;
        // The comma expression runs Register as part of initialising the static, which happens on
        // the first call only.
        static const bool registered = (Register(registry), true);
        (void)registered;
    }

protected:
    void SetUp() override
    {
        RegisterOnce();
        CatalogueRulesTest::SetUp();
    }
};

} // namespace xp::ds::testing
