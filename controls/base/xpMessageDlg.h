#pragma once

#include "genmessagesunit.h"

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>

class QWidget;

namespace xp {

// A modal message box with the caption, kind and buttons the caller names
// (result and caption of each, in order); the result of the pressed button,
// closeResult when the box is closed without one.
TModalResult messageDlg(QWidget *parent, const QString &caption, const QString &text, QMessageBox::Icon kind,
                        const QList<QPair<TModalResult, QString>> &buttons, TModalResult closeResult);

} // namespace xp
