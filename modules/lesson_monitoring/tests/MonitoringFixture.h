#pragma once

// The demo institution's inspections of the current week: journal row 1 the
// lecture of 121 on Monday (inspected 1, inspector 2, sheet graded
// "Отлично"), 2 the practical lesson of 111 on Saturday with its teachers 6
// and 3 and none named (inspector 1, no sheet), 3 the seminar of 121 on
// Tuesday (inspected 2, inspector 1, sheet graded "Хорошо"). Lesson types
// 90 and 91 map to the other names of the group and tactical system kinds,
// 92 to the tactical one; 9 has no system kind. User 4 works in the
// division of teacher 3 (Учебно-методическое управление).
#include "ModuleTest.h"

#include "ModuleContract.h"
#include "TestModuleShell.h"
#include "xpMemParamManagerUnit.h"

#include "FakeAccess.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

void registerLessonMonitoringModule(xp::TModuleRegistry &Registry);

namespace lesson_monitoring_tests {

// The tests stand on the inspections of the current week (3, schedule
// variant 1): the demo's inspections of the term's other weeks are left out.
inline const char *const kMonitoringFixture = R"SQL(
DELETE FROM evaluation_sheet WHERE jmid IN (SELECT jmid FROM journal_monitoring WHERE f_week <> 3);
DELETE FROM journal_monitoring WHERE f_week <> 3;
DELETE FROM f_stdyctrlgraph WHERE sheid NOT IN (SELECT sheid FROM qdm_schedule WHERE sh_var_id = 1);
INSERT INTO eventtools_system_type (id, name, sort) VALUES (8, 'Групповое упражнение', 8),
  (9, 'Тактико-специальное занятие', 9);
INSERT INTO eventtools (typeid, alias, typename, name, system_typeid) VALUES
  (90, 'ГрУ', 'Групповое упражнение на местности', 'Групповое упражнение на местности', 8),
  (91, 'ТСЗ', 'Тактико-специальное занятие', 'Тактико-специальное занятие', 9),
  (92, 'ТЗ', 'Тактическое занятие', 'Тактическое занятие', 7);
INSERT INTO division_personnel (sdid, mid, positionid) VALUES (1, 4, 1);
-- The methodical plan's own demo rows: these forms are tested on the
-- control schedule's one row.
DELETE FROM f_stdyctrlgraph WHERE f_stdyctrlgraph BETWEEN 2 AND 6;
)SQL";

// A print as the test's shell got it: name, mode and parameters in order.
struct PrintedReport
{
    QString Name;
    int Mode = 0;
    QStringList Names;
    QStringList Values;
    QString value(const char *Name) const
    {
        const qsizetype at = Names.indexOf(QString::fromUtf8(Name));
        return at < 0 ? QStringLiteral("<unset>") : Values.at(at);
    }
    static PrintedReport of(const xp::TReportRequest &R)
    {
        PrintedReport p;
        p.Name = R.Name;
        p.Mode = R.Part;
        for (int i = 0; R.Params && i < R.Params->Count(); ++i) {
            p.Names << R.Params->Name(i);
            p.Values << R.Params->Value(i).toString();
        }
        return p;
    }
};

class MonitoringTest : public xp::testing::DemoModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        DemoModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kMonitoringFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
        xpApp().GetUserInfo()->Mid = 1;
    }
    void TearDown() override
    {
        SetAccessService(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DemoModuleTest::TearDown();
    }
    QStringList shown(const QString &Operation) const
    {
        QStringList texts;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == Operation)
                texts << c.texts.value(0);
        return texts;
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

// With the module registered in the test's own registry and shell.
template <class Form> class MonitoringFormTest : public MonitoringTest
{
protected:
    void SetUp() override
    {
        MonitoringTest::SetUp();
        registerLessonMonitoringModule(m_registry);
    }
    void TearDown() override
    {
        m_form.reset();
        EditFormRegistry().Clear();
        MonitoringTest::TearDown();
    }
    xp::TModuleRegistry m_registry;
    xp::testing::TestModuleShell m_shell{&m_registry};
    std::unique_ptr<Form> m_form;
};

} // namespace lesson_monitoring_tests
