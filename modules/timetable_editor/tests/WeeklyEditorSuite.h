#pragma once

// What the weekly editor's suites share: the editor loaded on a week of
// their fixture, values read through the editor's connection (where its work
// table lives), the cells of the grid and the message boxes the driver met.

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpqdmSchedulingFormUnit.h"


#include <memory>

class WeeklyEditorSuite : public xp::testing::ModuleTest
{
protected:
    // The fixture rows in, the full right, the fixture's user and pairs.
    void SetUpWith(const char *Fixture)
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(Fixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
        xpApp().GetUserInfo()->Mid = 9103;
        xpApp().IsLessonPair = true;
        RemovedSheetLessons().clear();
    }

    TxpqdmSchedulingForm &loadedOn(int Week, const QString &Mode)
    {
        m_form = std::make_unique<TxpqdmSchedulingForm>(nullptr, Mode);
        TxpqdmSchedulingForm &f = *m_form;
        f.UpdateAccess();
        SelectComboByKey(f.cxcbxSchoolYears, 9001);
        SelectComboByKey(f.cxCbxFacult, 9031);
        SelectComboByKey(f.cbWeek, Week);
        SelectComboByKey(f.cxcbxScheduleVariants, 9061);
        f.LoadWeekGrid(true, QStringLiteral("0"));
        return f;
    }
    void sql(const QString &text)
    {
        const QString error = db().errorOf(text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    int intOf(const QString &text)
    {
        QVariant v;
        dm().GetValueFromSQL(v, text);
        return v.toInt();
    }
    QString textOf(const QString &text)
    {
        QVariant v;
        dm().GetValueFromSQL(v, text);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    QString work() const { return m_form->WorkTable; }

    TcxTreeListNode *node(int day, int period) { return m_form->GetPeriodNode(day, period); }
    TcxTreeListColumn *column(int gid) { return m_form->GetGroupColumn(gid); }
    TxpCellInfoSheduling *cell(int day, int period, int gid) { return m_form->GetCellInfo(node(day, period), column(gid)); }
    void focus(int day, int period, int gid)
    {
        m_form->Grid->SetFocusedNode(node(day, period));
        m_form->Grid->SetFocusedColumn(column(gid));
    }
    // The courses of the lessons shown in a cell.
    QString shown(int day, int period, int gid)
    {
        TxpCellInfoSheduling *c = cell(day, period, gid);
        if (!c)
            return QStringLiteral("<none>");
        QStringList out;
        for (int i = 0; i < c->LessonCount(); ++i)
            if (!c->GetLesson(i)->IsPlaceholder)
                out << c->Lesson(i)->CourseName;
        return out.join(u',');
    }

    static QList<xp::testing::ModalSeen> boxes(const xp::testing::ModalDriver &d)
    {
        QList<xp::testing::ModalSeen> out;
        for (const auto &b : d.seen())
            if (b.className == QLatin1String("QMessageBox"))
                out << b;
        return out;
    }
    // The windows are modal: each scripted one was met and answered inside the call.
    static void settle(const xp::testing::ModalDriver &d)
    {
        EXPECT_EQ(d.pending(), 0);
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpqdmSchedulingForm> m_form;
};
