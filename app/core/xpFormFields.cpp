/*
 * Walks the form layouts under a root widget and limits the width of each row's editor according
 * to its type. A property on the editor records that it was handled, so a repeated pass only
 * affects rows added since.
 */
#include "xpFormFields.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace xp {

namespace {

constexpr int kWidestField = 60;
constexpr const char *kFittedProperty = "xpFieldFitted";

// With an average character width of 6 pixels, 60 characters give 384.
int widthOfChars(const QWidget *W, int Chars)
{
    return W->fontMetrics().averageCharWidth() * Chars + 24;
}

void keepToHint(QWidget *W)
{
    QSizePolicy p = W->sizePolicy();
    p.setHorizontalPolicy(QSizePolicy::Maximum);
    W->setSizePolicy(p);
}

void capWidth(QWidget *W, int Chars)
{
    // Only a widget without a maximum width gets one, and never below its minimum size hint.
    if (W->maximumWidth() == QWIDGETSIZE_MAX)
        W->setMaximumWidth(qMax(widthOfChars(W, Chars), W->minimumSizeHint().width()));
}

void fitField(QWidget *W)
{
    if (!W || W->property(kFittedProperty).toBool())
        return;
    W->setProperty(kFittedProperty, true);
    if (qobject_cast<QAbstractButton *>(W) || qobject_cast<QAbstractSpinBox *>(W)) {
        keepToHint(W);
    } else if (auto *c = qobject_cast<QComboBox *>(W)) {
        if (c->sizeAdjustPolicy() != QComboBox::AdjustToContents)
            fitComboBox(c);
        capWidth(W, kWidestField);
    } else if (auto *e = qobject_cast<QLineEdit *>(W)) {
        // 32767 is QLineEdit's default limit and counts as no limit. Lengths of 3, 20 and 200 give
        // 6, 20 and 60 characters.
        const int chars = e->maxLength() < 32767 ? qBound(6, e->maxLength(), kWidestField) : kWidestField;
        capWidth(W, chars);
    } else if (qobject_cast<QPlainTextEdit *>(W) || qobject_cast<QTextEdit *>(W)) {
        capWidth(W, kWidestField);
    } else if (const int chars = W->property(FieldCharsProperty).toInt(); chars > 0) {
        capWidth(W, chars);
    }
}

} // namespace

void fitComboBox(QComboBox *Box)
{
    // Long items show cut in the box and whole in its list.
    Box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A larger minimum set earlier is kept.
    Box->setMinimumContentsLength(qMax(Box->minimumContentsLength(), 16));
}

// A row whose field is a nested layout has no widget and is skipped, though form layouts nested
// inside it are found by the recursive search.
void fitFormFields(QWidget *Root)
{
    if (!Root)
        return;
    for (QFormLayout *form : Root->findChildren<QFormLayout *>())
        for (int r = 0; r < form->rowCount(); ++r)
            for (QFormLayout::ItemRole role : {QFormLayout::FieldRole, QFormLayout::SpanningRole})
                if (QLayoutItem *item = form->itemAt(r, role))
                    fitField(item->widget());
}

} // namespace xp
