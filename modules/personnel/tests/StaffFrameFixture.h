#pragma once

// The staff frame bound to the division staff of the shared small fixture:
// two divisions with main rows, parts and vacant rows, four positions and
// three people.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "StaffFixtures.h"
#include "PersonnelAssignmentFrameUnit.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "cxRxDateEdit.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpPersonnelEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QDate>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>

// A named namespace: the fixture class is one class in every unit that
// includes it, as GoogleTest wants of one suite.
namespace personnel_staff_frame_test {

class StaffFrame : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(xp::testing::DivisionStaffFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
        m_access.Levels.insert(QStringLiteral("Полные коды должностей"), QStringLiteral("Нет"));
        m_frame = std::make_unique<TPersonnelAssignmentFrame>();
        m_frame->Setup(QStringLiteral("division_personnel"), QStringLiteral("dpid"), QStringLiteral("sdid"),
                       QStringLiteral("divisionname"), QStringLiteral("struct_divisions"), QStringLiteral("sdid"),
                       268435456, 0);
    }
    void TearDown() override
    {
        m_frame.reset();
        SetAccessService(nullptr);
        xpApp().UserInfo->Mid = 0;
        ModuleTest::TearDown();
    }

    void load(qint32 Owner)
    {
        m_frame->PrepareWorkTables(Owner);
        m_frame->LoadTree();
    }
    QString cell(qint32 Id, int Column)
    {
        QTreeWidgetItem *node = m_frame->FindNodeById(Id);
        EXPECT_TRUE(node) << Id;
        return node ? node->text(Column) : QString();
    }
    // The ids of the top-level nodes in tree order.
    QList<qint32> topIds()
    {
        QList<qint32> ids;
        for (int i = 0; i < m_frame->GridPersonnel->topLevelItemCount(); ++i)
            ids << m_frame->RowOf(m_frame->GridPersonnel->topLevelItem(i))->id;
        return ids;
    }
    QString stored(qint32 Owner) { return scalar(xp::testing::DivisionStaffRows(Owner)); }
    // A value from the frame's work tables, "" for null.
    QString work(const QString &Sql) { return xp::testing::workValue(dm(), Sql); }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TPersonnelAssignmentFrame> m_frame;
};

using xp::testing::workRows;

} // namespace personnel_staff_frame_test

using namespace personnel_staff_frame_test;
