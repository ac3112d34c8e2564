#pragma once

#include "ModalDriver.h"
#include "TypeText.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace xp::testing {

// The colour dialog answered as the user answers it: the colour typed into
// its HTML field and OK, or Cancel when Html is empty.
inline void answerColour(ModalDriver &Boxes, const QString &Html)
{
    Boxes.then([Html](QWidget *w) {
        auto *d = qobject_cast<QColorDialog *>(w);
        ASSERT_TRUE(d) << w->metaObject()->className();
        QDialogButtonBox *buttons = d->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(buttons);
        if (Html.isEmpty()) {
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        }
        QLineEdit *html = nullptr;
        for (QLineEdit *e : d->findChildren<QLineEdit *>())
            if (e->isVisible() && e->text().startsWith(u'#'))
                html = e;
        if (!html) {
            ADD_FAILURE() << "no HTML field in the colour dialog";
            d->reject();
            return;
        }
        QTest::mouseClick(html, Qt::LeftButton);
        QTest::keyClick(html, Qt::Key_A, Qt::ControlModifier);
        typeText(html, Html);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
}

} // namespace xp::testing
