#pragma once

// Modal windows of the facility tests: the busy window of a list's load may
// or may not come before the window a test acts on; it is let be.

#include "ModalDriver.h"
#include "xpFindIndicatorFormUnit.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <functional>

namespace facility_tests {

// Acts on the next modal window that is not a busy window. Later answers
// are queued by the action itself, after it has acted.
inline void onWindow(xp::testing::ModalDriver &Driver, std::function<void(QWidget *)> Act)
{
    Driver.then([&Driver, Act](QWidget *w) {
        if (qobject_cast<TxpFindIndicatorForm *>(w)) {
            onWindow(Driver, Act);
            return;
        }
        Act(w);
    });
}

// The windows met, without the busy windows.
inline QList<xp::testing::ModalSeen> seenWithoutBusy(const xp::testing::ModalDriver &Driver)
{
    QList<xp::testing::ModalSeen> out;
    for (const auto &s : Driver.seen())
        if (s.className != QLatin1String("TxpFindIndicatorForm"))
            out << s;
    return out;
}

// Types Text key by key over what a number editor shows, as a user would.
inline void typeOver(QWidget *Editor, const QString &Text)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(Editor))
        spin->selectAll();
    else if (auto *line = qobject_cast<QLineEdit *>(Editor))
        line->selectAll();
    QTest::keyClicks(Editor, Text);
}

} // namespace facility_tests
