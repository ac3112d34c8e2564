// The rules of a student project, registered by the module's entry point:
// its reviews go in the delete, its folders only after the delete committed.
#include "CatalogueRulesFixture.h"
#include "ModuleContract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Runs the delete rules that the module registers for xp_student_project against a real table and
// a file store. One test builds a project with two reviews and five files, lets a delete fail,
// then deletes it properly and compares rows and files after each attempt. The other checks the
// registry entry itself. The rules object comes from the registry, so both tests depend on
// registerAttestationModule.
void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using StudentProjectRules = ModuleRulesTest<&registerAttestationModule>;

TEST_F(StudentProjectRules, TheFilesGoOnlyAfterTheCommittedDelete)
{
    const int project = key(QStringLiteral("insert into xp_student_project(title) values ('Проект') returning xp_key"));
    // Both %1 markers take the same key, so the project gets two reviews; the count of 2 after the
    // failed delete shows that the rows came back.
    sql(QStringLiteral("insert into xp_student_project_review(project) values (%1), (%1)").arg(project));
    const QString root = storePath() + QStringLiteral("/projects/%1").arg(project);
    const QStringList files{QStringLiteral("/tasks/t.doc"), QStringLiteral("/result/r.pdf"), QStringLiteral("/reviews/Иванов/1.doc"),
                            QStringLiteral("/reviews/Петров/2.doc"), QStringLiteral("/main.doc")};
    for (const QString &f : files) {
        // QFile::open creates no folders, so the nested paths must exist first.
        QDir().mkpath(QFileInfo(root + f).absolutePath());
        QFile file(root + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    auto r = rules(QStringLiteral("xp_student_project"));
    EXPECT_EQ(r->GetKeyField(), QStringLiteral("xp_key"));
    // A failed delete leaves the documents where they are.
    EXPECT_ANY_THROW(deleteRecord(*r, project, QStringLiteral("select 1/0")));
    for (const QString &f : files)
        EXPECT_TRUE(QFile::exists(root + f)) << f.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from xp_student_project_review where project = %1").arg(project)), 2);
    deleteRecord(*r, project);
    // A separate step that follows deleteRecord; the failed attempt above throws and gets no such
    // call.
    r->AfterDelete(project);
    for (const QString &f : files)
        EXPECT_FALSE(QFile::exists(root + f)) << f.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from xp_student_project_review where project = %1").arg(project)), 0);
}

TEST_F(StudentProjectRules, TheModuleRegistersTheTableWithItsKey)
{
    const RegistryEntry entries[] = {{"xp_student_project", "xp_key", ""}};
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
