#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace xp::testing {

// Types Text into the widget key by key, as the user does; unlike
// QTest::keyClicks also letters outside ASCII (Cyrillic).
inline void typeText(QWidget *Widget, const QString &Text)
{
    for (const QChar c : Text)
        QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace xp::testing
