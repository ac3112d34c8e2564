/*
 * Helpers for the control tests: a scope that puts a recorder in place of the controls' dialog
 * service, pixel checks on images, and waits for windows. A null area stands for the whole image,
 * and a wait that runs out adds a test failure and lets the test go on.
 */
#include "ControlsTestSupport.h"

#include "xpComponent.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace xp::testing {

ControlDialogsScope::ControlDialogsScope()
{
    xp::setControlDialogs(&dialogs);
}

ControlDialogsScope::~ControlDialogsScope()
{
    xp::setControlDialogs(nullptr);
}

QRect inkBounds(const QImage &image, const QColor &background, const QRect &area)
{
    const QRect r = area.isNull() ? image.rect() : area;
    // rgb() is fully opaque, so a transparent pixel counts as ink as well.
    const QRgb bg = background.rgb();
    QRect bounds;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != bg)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

int countPixels(const QImage &image, const QColor &color, const QRect &area)
{
    const QRect r = area.isNull() ? image.rect() : area;
    const QRgb c = color.rgb();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) == c)
                ++n;
    return n;
}

void whenModalShown(std::function<void(QWidget *dialog)> action)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    // Polling is needed because the caller is about to block in the dialog's event loop, where
    // this timer keeps firing.
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // Stopped first, since the action may process events and would otherwise be started
            // again. deleteLater keeps this lambda and the action it holds alive until it has
            // returned.
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(modal);
        } else if (clock->elapsed() > 30000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
    timer->start();
}

void showAndWait(QWidget *widget)
{
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget))
        ADD_FAILURE() << "window not exposed";
}

} // namespace xp::testing
