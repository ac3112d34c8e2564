// The discipline check of the imports that match a file's discipline by the
// course's title or short name: a withdrawn course matches nothing.
#include "fixtures/ImportMonthWorkbooks.h"
#include "fixtures/ImportWeeklyTest.h"

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

class ImportWithdrawnCourse : public ImportWeeklyTest
{
protected:
    void SetUp() override
    {
        ImportWeeklyTest::SetUp();
        openCounted(17, 0);
    }
};

TEST_F(ImportWithdrawnCourse, AFileDisciplineOfAWithdrawnCourseIsNotFound)
{
    // The file's lesson of "Химия" (layout 17's group rows) against a course
    // of that title, in force or withdrawn.
    const struct
    {
        int Status;
        bool Reported;
    } cases[] = {{0, false}, {1, true}};
    const QString path = file(QStringLiteral("rows.xlsx"));
    writeGroupRows(path);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Status);
        dm().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM courses WHERE cid = 9981; INSERT INTO courses (cid, title, status) "
                                                  "VALUES (9981, 'Химия', %d)"),
                                   {c.Status}));
        m_form->FFiles = {path};
        m_form->FScript.clear();
        m_form->Memo1->clear();
        ASSERT_TRUE(m_form->ParseLayout17(nullptr));
        EXPECT_EQ(m_form->LogLines().contains(QStringLiteral("Не найдены дисциплины: Химия")), c.Reported)
            << m_form->LogLines().join(u'\n').toStdString();
    }
}

} // namespace
