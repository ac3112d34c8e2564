// The sample workbook for newcomers (tests/data/make-sample.py) read into the
// demo database's week: every group, period, discipline, lesson type, room
// and teacher of it is found.

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "QStringPrintTo.h"
#include "TZexApplication.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpqdmSchedulingFormUnit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>

#include <memory>

namespace {

// Keeps the access service and the form in the fixture so that TearDown can part them in a fixed
// order. The form is built in the test body, once the demo rows are in the database.
class ImportSample : public xp::testing::ModuleTest
{
protected:
    void TearDown() override
    {
        // The form goes while m_access is still the registered service; the pointer is withdrawn
        // next, because m_access dies with the fixture object.
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpqdmSchedulingForm> m_form;
};

TEST_F(ImportSample, TheSampleWeekResolvesAgainstTheDemoDatabase)
{
    // The test database is built without the demo rows: they come in here.
    const QDir demo(QStringLiteral(QOVA_DEMO_SQL_DIR));
    // Scripts run sorted by file name, so a script can build on the rows of an earlier one; the
    // first failure ends the test.
    for (const QString &name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(demo.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString error = db().errorOf(QString::fromUtf8(file.readAll()));
        ASSERT_TRUE(error.isEmpty()) << name.toStdString() << ": " << error.toStdString();
    }
    TxpqdmSchedulingForm::SetImportWaits(0, 0);
    SetAccessService(&m_access);
    xpApp().IsLessonPair = true;
    // A variant set on the term's week wins over the week's own. min() over no rows is null, which
    // the check below has to catch.
    const QString week = scalar(QStringLiteral("select min(w.week_id) from qdm_weeks w join term_weeks tw on tw.week_id = w.week_id "
                                               "where coalesce(tw.sh_var_id, w.sh_var_id) = 1"));
    ASSERT_FALSE(week.isEmpty());
    m_form = std::make_unique<TxpqdmSchedulingForm>(nullptr, QStringLiteral("Main"));
    TxpqdmSchedulingForm &f = *m_form;
    f.UpdateAccess();
    SelectComboByKey(f.cxcbxSchoolYears, 3);
    SelectComboByKey(f.cxCbxFacult, 1);
    SelectComboByKey(f.cbWeek, week.toInt());
    SelectComboByKey(f.cxcbxScheduleVariants, 1);
    f.LoadWeekGrid(true, QStringLiteral("0"));
    ASSERT_TRUE(f.Grid->GetFirstNode());
    f.StopImportOnError->setChecked(false);
    f.ByPlan->setChecked(false);
    f.cbXls1Cell->setChecked(true);
    int lessons = 0;
    QStringList refused;
    // First pass: the hook stands in for applying a lesson and counts the calls. It captures
    // locals by reference while the form outlives them, so it has to be cleared before the test
    // ends.
    f.ImportApplyHook = [&](QString &result, int, TcxTreeListNode *, TcxTreeListColumn *, const QStringList &) {
        ++lessons;
        result.clear();
    };

    TZexApplication book(nullptr);
    book.Start();
    book.Open(QStringLiteral(QOVA_TIMETABLE_IMPORT_DATA "/import-sample-week.xlsx"));
    book.SelectSheet(1);
    TxpFindIndicatorForm busy;
    QStringList log;
    f.RunImportReader(0, book, log, busy, 3, 3);
    EXPECT_EQ(log, QStringList()) << "every group and period of the sample is in the week";
    EXPECT_EQ(lessons, 11);

    // Applied for real, the names all resolve.
    f.ImportApplyHook = nullptr;
    // The name table is created before the second pass and dropped after it; the messages are
    // cleared so that the lists checked below hold this pass alone.
    TxpqdmSchedulingForm::CreateImportNameTable();
    f.ClearImportMessages();
    f.TopicDecision = 3;
    f.RunImportReader(0, book, log, busy, 3, 3);
    // A name that was not found would leave a message in the list of its kind; the list's title
    // tells which kind failed.
    for (int list : {TxpqdmSchedulingForm::ilDisciplines, TxpqdmSchedulingForm::ilLessonTypes, TxpqdmSchedulingForm::ilRooms,
                     TxpqdmSchedulingForm::ilTeachers})
        EXPECT_EQ(f.ImportMessages[list], QStringList()) << TxpqdmSchedulingForm::ImportListTitles()[list].toStdString();
    TxpqdmSchedulingForm::DropImportNameTable();
}

} // namespace
