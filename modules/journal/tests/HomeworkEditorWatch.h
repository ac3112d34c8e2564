#pragma once

#include "HomeWorkEditFormUnit.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace journal_test {

// Runs Act on the homework editor once it shows (it is not modal).
inline void whenHomeworkEditorShows(const std::function<void(THomeWorkEditForm *)> &Act, bool &Seen)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Act, &Seen] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<THomeWorkEditForm *>(w); e && e->isVisible()) {
                timer->stop();
                timer->deleteLater();
                Seen = true;
                Act(e);
                return;
            }
    });
    timer->start();
}

} // namespace journal_test
