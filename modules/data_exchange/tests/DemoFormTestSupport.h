#pragma once

// What the tests of the demo-database form and its steps share: the log
// folder, quick timers of the busy window, the SQL log under a temporary
// folder of the test's own, and a click that answers the boxes it raises.

#include "ModalDriver.h"
#include "ModuleTest.h"
#include "TestLog.h"

#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"

#include <QPushButton>
#include <QTemporaryDir>

class DemoFormTest : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        ModuleTest::SetUp();
        TxpFindIndicatorForm::SetTimerIntervals(0, 1);
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("TMPDIR", m_oldTmp);
        TxpFindIndicatorForm::SetTimerIntervals(1000, 1000);
        ModuleTest::TearDown();
    }
    // Clicks the button and presses OK on each of the message boxes it
    // brings up; their captions and texts as "caption|text", in order.
    static QStringList click(QPushButton *button, int boxes)
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        for (int i = 0; i < boxes; ++i)
            driver.press(MsgDlgButtonCaption(2));
        button->click();
        EXPECT_EQ(driver.pending(), 0);
        QStringList texts;
        for (const auto &seen : driver.seen())
            if (seen.icon >= 0)
                texts << seen.title + QLatin1Char('|') + seen.text;
        return texts;
    }

    QTemporaryDir m_tmp;
    QByteArray m_oldTmp;
};
