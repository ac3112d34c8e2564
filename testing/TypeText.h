#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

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
// an empty text, which clears the editor).
inline void typeOver(QWidget *Widget, const QString &Text)
{
    QTest::keyClick(Widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Widget, Qt::Key_Backspace);
    typeText(Widget, Text);
}

} // namespace xp::testing
