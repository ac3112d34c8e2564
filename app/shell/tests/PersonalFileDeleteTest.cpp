// A staff member's personal file deleted through the program's own start-up
// wiring: the shell installs its services and the modules' registrations,
// and the delete rule of personal files reaches the data-exchange module's
// person checks (no test doubles).

#include "ModalDriver.h"
#include "ModuleTest.h"
#include "TableEvents.h"
#include "TestLog.h"
#include "xpDataModuleUnit.h"
#include "xpStartup.h"

namespace {

using xp::testing::ModalDriver;

// Button captions handed to ModalDriver::press: Ok answers a refusal, Yes a question.
const QString Ok = QStringLiteral("Ок");
const QString Yes = QStringLiteral("Да");

class PersonalFileDelete : public xp::testing::ModuleTest
{
protected:
    // The log folder is chosen before the base fixture starts. The shell's services follow it and
    // must be in place before deleteFile asks CreateTableEventsFor for the rule.
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        ModuleTest::SetUp();
        InstallShellServices();
    }
    // toInt turns a value that is not a number into 0, so an insert that returned nothing would
    // show up as key 0.
    int key(const QString &sql) { return scalar(sql).toInt(); }
    int count(const QString &sql) { return scalar(sql).toInt(); }

    // What the list's single delete does once the rule allows it: the rule's
    // statements around the DELETE, in one transaction.
    bool deleteFile(int file)
    {
        auto rules = CreateTableEventsFor(nullptr, QStringLiteral("xp_personal_file"), QString(), QString());
        rules->SetKeyField(rules->GetKeyField());
        // The rule shows its boxes before any statement runs, so a refusal returns here with the
        // database untouched.
        if (!rules->CanDelete(file))
            return false;
        // The DELETE names only the personal file's row. The person, teacher, education and
        // portfolio rows that the tests expect to vanish must go through the rule's own statements
        // or the database itself.
        TxpTransaction::RunBatch(dm(), {rules->DeleteSQLBefore(file),
                                        QStringLiteral("DELETE FROM xp_personal_file WHERE xp_pf_id = %1;").arg(file),
                                        rules->DeleteSQLAfter(file)});
        return true;
    }
    // Returns the personal file's key and hands the person's key back through mid; the two come
    // from different tables and must not be swapped. The fixed first name and patronymic give the
    // initials "О.И." in the refusal text.
    int staffMember(const QString &lastName, int &mid)
    {
        mid = key(QStringLiteral("insert into people(lastname, firstname, patronymic) values ('%1', 'Олег', 'Ильич') "
                                 "returning mid")
                      .arg(lastName));
        // One arg(mid) fills every %1 in the three inserts. The signed curriculum is a reference
        // that does not block the delete.
        scalar(QStringLiteral("insert into teachers(mid) values (%1);"
                              "insert into curriculum(cname, sign_mid) values ('Учебный план 2026', %1);"
                              "insert into xp_teacher_edu(mid, name) values (%1, 'Академия');")
                   .arg(mid));
        return key(QStringLiteral("insert into xp_personal_file(mid) values (%1) returning xp_pf_id").arg(mid));
    }
};

TEST_F(PersonalFileDelete, WithoutReferencesThePersonGoesWithTheFile)
{
    int mid = 0;
    const int file = staffMember(QStringLiteral("Сидоров"), mid);
    // No press is queued, as an unreferenced person must be deleted without a box.
    ModalDriver none;
    ASSERT_TRUE(deleteFile(file));
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from xp_personal_file where xp_pf_id = %1").arg(file)), 0);
    // Counts are never negative, so a sum of 0 proves that each of the three tables lost its rows.
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from people where mid = %1) + (select count(*) from teachers where "
                                   "mid = %1) + (select count(*) from xp_teacher_edu where mid = %1)")
                        .arg(mid)),
              0);
    // The curriculum itself survives with its signature cleared. The count is not limited to this
    // person, so it needs a table with no other unsigned curriculum.
    EXPECT_EQ(count(QStringLiteral("select count(*) from curriculum where sign_mid is null")), 1);
}

TEST_F(PersonalFileDelete, PersonalDataIsAskedAbout)
{
    int mid = 0;
    const int file = staffMember(QStringLiteral("Лосев"), mid);
    scalar(QStringLiteral("insert into xp_portfolio(mid) values (%1);").arg(mid));
    ModalDriver boxes;
    // Two questions come up, so two answers are queued; a "Да" to both lets the delete go on.
    boxes.press(Yes);
    boxes.press(Yes);
    ASSERT_TRUE(deleteFile(file));
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("заполнено портфолио\r\nУдалить?"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from xp_portfolio")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from people where mid = %1").arg(mid)), 0);
}

TEST_F(PersonalFileDelete, AReferenceRefusesAndLeavesEverything)
{
    int mid = 0;
    const int file = staffMember(QStringLiteral("Гусев"), mid);
    // Unlike a curriculum signature, leading a group blocks the delete, and the message names the
    // group.
    scalar(QStringLiteral("insert into groupname(name, class_teacher) values ('Г-21', %1);").arg(mid));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(deleteFile(file));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Невозможно удалить сотрудника Гусев О.И., поскольку он включен в список: \r\n"
                                                   "преподаватель назначен руководителем группы: Г-21."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from xp_personal_file where xp_pf_id = %1").arg(file)), 1);
    // One person, one teacher and one curriculum still signed by them make 1 + 1 + 1 = 3; a
    // cleared signature would give 2.
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from people where mid = %1) + (select count(*) from teachers where "
                                   "mid = %1) + (select count(*) from curriculum where sign_mid = %1)")
                        .arg(mid)),
              3);
}

TEST_F(PersonalFileDelete, ASecurityAdministratorIsRefused)
{
    int mid = 0;
    const int file = staffMember(QStringLiteral("Орехов"), mid);
    // The group's key is set by hand so that the membership row in the same batch can refer to it.
    scalar(QStringLiteral("insert into permission_groups(pmid, name, is_sec_admin) values (9731, 'АБИ', 1);"
                          "insert into permission2mid(pmid, mid) values (9731, %1);")
               .arg(mid));
    ModalDriver boxes;
    boxes.press(Ok);
    EXPECT_FALSE(deleteFile(file));
    ASSERT_EQ(boxes.seen().size(), 1);
    // Only the opening of the message is checked, leaving the rest of its wording free to change.
    EXPECT_TRUE(boxes.seen()[0].text.startsWith(QStringLiteral("Удаление запрещено.")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from people where mid = %1").arg(mid)), 1);
}

} // namespace
