// The chain from the learner file to the printed diploma through the
// program's own start-up wiring: a learner typed in and saved in the learner
// file, a diploma of the register printed for him. The diploma prints the
// birth date the learner file stored.

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "ShellModules.h"
#include "TestLog.h"
#include "TestModuleShell.h"
#include "TypeText.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpStartup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

class LearnerDiploma : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        ModuleTest::SetUp();
        InstallShellServices();
        // The service is handed a pointer to a member of this fixture, so TearDown must take it
        // back before the fixture is destroyed.
        SetAccessService(&m_access);
        // The current user is a real people row, and the key the insert returns becomes his Mid.
        xpApp().GetUserInfo()->Mid = scalar(QStringLiteral("insert into people (lastname, firstname, login) values "
                                                            "('Секретарь', 'Анна', 'secretary') returning mid"))
                                         .toInt();
    }
    void TearDown() override
    {
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // A fatal assertion needs a void function, so a missing widget is recorded with EXPECT and
    // null is returned. Callers that go on to use the pointer have to test it themselves.
    template <class T> static T *child(QWidget *W, const char *Name)
    {
        T *c = W->findChild<T *>(QString::fromLatin1(Name));
        EXPECT_TRUE(c) << Name;
        return c;
    }
    // ASSERT_TRUE leaves only this helper, not the test, which is why calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE. A mismatch in the final text is non-fatal and lets the test go on.
    static void typeInto(QWidget *W, const char *Name, const QString &Text)
    {
        auto *e = child<QLineEdit>(W, Name);
        ASSERT_TRUE(e);
        QTest::mouseClick(e, Qt::LeftButton);
        // With everything selected, typing replaces whatever the field already held instead of
        // adding to it.
        e->selectAll();
        xp::testing::typeText(e, Text);
        EXPECT_EQ(e->text(), Text) << Name;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(LearnerDiploma, TheDiplomaPrintsTheBirthDateTypedIntoTheLearnerFile)
{
    // The learner file, new, as the list of learners opens it; typed in and saved.
    TxpEditFormRef file = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                         QStringLiteral("students"), 0);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->ShowIfUnlocked());
    QWidget *f = file.get();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    ASSERT_NO_FATAL_FAILURE(typeInto(f, "LastNameEdit", QStringLiteral("Зимин")));
    ASSERT_NO_FATAL_FAILURE(typeInto(f, "FirstNameEdit", QStringLiteral("Олег")));
    auto *patronymic = child<QCheckBox>(f, "cbPatronymic");
    ASSERT_TRUE(patronymic);
    // No patronymic is typed, so the box has to end up cleared; a click on an already clear box
    // would set it. The point near the left edge hits the indicator, while the default centre of a
    // wide box can miss both indicator and label.
    if (patronymic->isChecked())
        QTest::mouseClick(patronymic, Qt::LeftButton, {}, QPoint(4, patronymic->height() / 2));
    auto *birthday = child<QLineEdit>(f, "BirthdayEdit");
    ASSERT_TRUE(birthday);
    birthday->setFocus();
    birthday->selectAll();
    // Day, month, year without separators: 05032004 must be stored as 2004-03-05 and printed as 5
    // марта 2004 года. Day and month differ and are both below 13, so swapping them would show up
    // as another date.
    QTest::keyClicks(birthday, QStringLiteral("05032004"));
    // Tab takes the focus out of the field, so the entry is finished before the save.
    QTest::keyClick(birthday, Qt::Key_Tab);
    {
        // No reaction is queued: any dialog during the save is recorded and fails the expectation
        // below.
        xp::testing::ModalDriver none;
        QTest::mouseClick(child<QAbstractButton>(f, "SaveButton"), Qt::LeftButton);
        EXPECT_TRUE(none.seen().isEmpty());
    }
    ASSERT_TRUE(file->LastSaveOK);
    const QString mid = scalar(QStringLiteral("select mid from people where lastname = 'Зимин'"));
    // The key is pasted into the SQL that follows, where an empty one would give broken
    // statements.
    ASSERT_FALSE(mid.isEmpty());
    // Checking the stored value here tells a fault in saving from one in printing.
    EXPECT_EQ(scalar(QStringLiteral("select birthday from xp_personal_file where mid = ") + mid), QStringLiteral("2004-03-05"));

    // Moved into a main group of higher education, as the movement form
    // stores a movement; his diploma in the register, as its record stores it.
    scalar(QStringLiteral("insert into education_levels (ideducationlevel, levelname, shortname, title) select 1, "
                          "'Высшее образование', 'ВО', 'ВО' where not exists (select 1 from education_levels where "
                          "ideducationlevel = 1);"
                          "insert into groupname (gid, name, cid, owner_gid, ideducationlevel) values (9981, '501', -1, 0, 1);"
                          "insert into xp_status (xp_key, name, \"Type\") values (9991, 'Зачислен в группу', 'Поступление');"
                          "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values "
                          "(%1, -1, 9991, '2022-09-01', 0, 9981);"
                          "insert into groupuser (mid, gid, cid) values (%1, 9981, -1)")
               .arg(mid));
    // The journal row refers to the two kinds by the fixed keys inserted just before it, and to
    // the learner by his mid as owner.
    scalar(QStringLiteral("insert into docs_kinds (did, docname) values (9961, 'Диплом специалиста');"
                          "insert into docs_owner_kinds (oid, owner_kind) values (9971, 'Выпускник');"
                          "insert into docs_journal (owner, owner_kind, doc_kind, registr_nr, series, nr, date_issued, "
                          "need_diplom_grades) values (%1, 9971, 9961, '41', '107724', '0000041', '2026-07-01', 0)")
               .arg(mid));
    QStringList printed;
    // The callback keeps a reference to printed, which is therefore declared before the shell and
    // outlives it.
    xp::testing::TestModuleShell shell(&xp::shellModules(), [&](const xp::TReportRequest &R) { printed << R.Name; });
    xp::TFormRequest request;
    request.Name = QStringLiteral("CreateDocsJournalLookForm");
    request.TableName = QStringLiteral("docs_journal");
    request.KeyField = QStringLiteral("djid");
    request.AccessGroup = QStringLiteral("Режимы");
    request.AccessSection = QStringLiteral("Документы об образовании. Книга регистрации выданных документов об образовании");
    std::unique_ptr<QWidget> list(shell.CreateForm(request));
    ASSERT_TRUE(list);
    list->show();
    QCoreApplication::processEvents();
    QTest::mouseClick(child<QAbstractButton>(list.get(), "RefreshButton"), Qt::LeftButton);
    xp::testing::ModalDriver print;
    print.passBusyWindows();
    // The answer is queued before the click, because a modal dialog would hold up mouseClick until
    // it is closed.
    print.then([](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Печать")); });
    QTest::mouseClick(child<QAbstractButton>(list.get(), "PrintDocButton"), Qt::LeftButton);
    // A dialog with another title, such as an error message, fails with its text. An empty list
    // passes this loop, so the next check demands that a report was really requested.
    for (const auto &seen : print.seen())
        EXPECT_EQ(seen.title, QStringLiteral("Настройка печати")) << seen.text.toStdString();
    EXPECT_FALSE(printed.isEmpty());
    // concat_ws skips nulls, so a missing birthday would give Зимин|Олег|ВО and fail the
    // comparison.
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT concat_ws('|', familia, imya, birthday, spo_do) FROM reporttable")),
              QStringLiteral("Зимин|Олег|5 марта 2004 года|ВО"));
}

} // namespace
