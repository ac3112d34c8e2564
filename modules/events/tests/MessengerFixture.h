#pragma once

// The messenger tests: the user switched to the viewer of the suite's
// dialogs, no poll unless a case drives one, and the messenger window shown.

#include "ModuleTest.h"

#include "xpAppUnit.h"
#include "xpMessagesFormUnit.h"

#include <QApplication>
#include <QPointer>

class MessengerTest : public xp::testing::ModuleTest
{
protected:
    explicit MessengerTest(int Viewer) : m_viewer(Viewer) {}
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_oldMid = xpApp().GetUserInfo()->Mid;
        m_oldNoRole = xpApp().GetUserInfo()->NoRole;
        xpApp().GetUserInfo()->Mid = m_viewer;
        xpApp().GetUserInfo()->NoRole = false;
        TxpMessagesForm::SetCheckInterval(3600 * 1000);
    }
    void TearDown() override
    {
        delete m_form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TxpMessagesForm::SetCheckInterval(5000);
        xpApp().GetUserInfo()->Mid = m_oldMid;
        xpApp().GetUserInfo()->NoRole = m_oldNoRole;
        ModuleTest::TearDown();
    }
    TxpMessagesForm *open()
    {
        m_form = new TxpMessagesForm();
        m_form->show();
        QApplication::processEvents();
        return m_form;
    }

    QPointer<TxpMessagesForm> m_form;

private:
    int m_viewer;
    int m_oldMid = 0;
    bool m_oldNoRole = false;
};
