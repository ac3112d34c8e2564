#pragma once

// What a user who may only read a record form can do to keep its state:
// "Сохранить" clicked, Return and Ctrl+Return in an editor, and the form
// closed, a question to save answered "Да".

#include "ModalDriver.h"
#include "StatementRecorder.h"
#include "genmessagesunit.h"
#include "xpEditFormUnit.h"

#include <QStringList>
#include <QTest>

namespace xp::testing {

struct SaveTries
{
    // What the data service was sent besides reads.
    QStringList Writes;
    // The boxes met ("title:text" as metTexts with BoxTitle).
    QStringList Boxes;
};

inline SaveTries trySavingAsItsUser(TxpEditForm &Form, QWidget *Editor)
{
    SaveTries tries;
    StatementRecorder sent;
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.press(GetButtonCaptions(mbYes).value(0));
        QTest::mouseClick(Form.SaveButton, Qt::LeftButton);
        Editor->setFocus();
        QTest::keyClick(Editor, Qt::Key_Return);
        QTest::keyClick(Editor, Qt::Key_Return, Qt::ControlModifier);
        Form.close();
        tries.Boxes = metTexts(driver, BoxTitle);
    }
    tries.Writes = sent.writes();
    return tries;
}

} // namespace xp::testing
