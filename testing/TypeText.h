#pragma once

#include "TabChangeWays.h"

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace xp::testing {

// Types Text into the widget key by key, as the user does, each key with
// its key code and its text so that widgets that read either get it; unlike
// QTest::keyClicks also letters outside Latin-1 (Cyrillic).
inline void typeText(QWidget *Widget, const QString &Text)
{
    for (const QChar c : Text)
        QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Types Text over what the editor shows, as the user replaces it: Ctrl+A
// selects it all, Backspace takes it away, then the keys of Text (none for
// an empty text, which clears the editor). A line whose key filter takes no
// Ctrl+A (digits only) is emptied from its end with Backspace.
inline void typeOver(QWidget *Widget, const QString &Text)
{
    QTest::keyClick(Widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Widget, Qt::Key_Backspace);
    if (auto *line = qobject_cast<QLineEdit *>(Widget); line && !line->text().isEmpty()) {
        QTest::keyClick(line, Qt::Key_End);
        for (qsizetype guard = line->text().size(); guard > 0 && !line->text().isEmpty(); --guard)
            QTest::keyClick(line, Qt::Key_Backspace);
    }
    typeText(Widget, Text);
}

// A field of a form typed over as the user edits it: its page brought up by
// clicks on its tabs, then typeOver. A field hidden or disabled fails the
// test.
inline void typeIntoField(QWidget *Field, const QString &Text)
{
    showPageOf(Field);
    ASSERT_TRUE(Field->isVisible() && Field->isEnabled()) << Field->objectName().toStdString();
    typeOver(Field, Text);
}

// A text typed over what an editor holds (all of it selected, as a masked
// editor keeps its mask), its page brought up first and the editor clicked
// into, then left by Tab as the user goes on to the next one.
inline void typeAndLeave(QWidget *Edit, const QString &Text)
{
    showPageOf(Edit);
    QTest::mouseClick(Edit, Qt::LeftButton);
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    typeText(Edit, Text);
    QTest::keyClick(Edit, Qt::Key_Tab);
}

} // namespace xp::testing
