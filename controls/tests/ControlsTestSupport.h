#pragma once

#include "RecordingUserDialogs.h"
#include "QStringPrintTo.h"
#include "TypeText.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>
#include <ostream>


namespace xp::testing {

// Installs a recording dialog service for the controls while it lives.
class ControlDialogsScope
{
public:
    ControlDialogsScope();
    ~ControlDialogsScope();
    RecordingUserDialogs dialogs;
};

// Bounding box of the pixels that differ from the background colour.
QRect inkBounds(const QImage &image, const QColor &background, const QRect &area = QRect());
// Number of pixels of exactly that colour.
int countPixels(const QImage &image, const QColor &color, const QRect &area = QRect());

// Runs action on the next modal dialog once it is shown (waits up to 5 s);
// call before the code that opens it.
void whenModalShown(std::function<void(QWidget *dialog)> action);

// Shows a top-level widget and waits until it is exposed.
void showAndWait(QWidget *widget);

} // namespace xp::testing
