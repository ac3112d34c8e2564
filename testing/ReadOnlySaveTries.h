#pragma once

// What a user who may only read a record form can do to keep its state (a
// record form has no save key): "Сохранить" clicked, and the form closed,
// which asks to save what was changed. A box met fails the case and is
// dismissed.

#include "ModalDriver.h"
#include "StatementRecorder.h"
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

inline SaveTries trySavingAsItsUser(TxpEditForm &Form)
{
    SaveTries tries;
    StatementRecorder sent;
    {
        ModalDriver driver;
        driver.passBusyWindows();
        QTest::mouseClick(Form.SaveButton, Qt::LeftButton);
        Form.close();
        tries.Boxes = metTexts(driver, BoxTitle);
    }
    tries.Writes = sent.writes();
    return tries;
}

} // namespace xp::testing
