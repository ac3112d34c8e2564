#include "xpPersonNumbers.h"

#include "MaskEdit.h"

#include <QPalette>
#include <QRegularExpression>
#include <QString>
#include <QWidget>


namespace {

int innCheckDigit(const QString &Digits, const int *Weights, int Count)
{
    int sum = 0;
    for (int i = 0; i < Count; ++i)
        sum += Digits.at(i).digitValue() * Weights[i];
    return sum % 11 % 10;
}

} // namespace

bool xp::innValid(const QString &Text)
{
    if (Text.isEmpty())
        return true;
    static const QRegularExpression digits(QStringLiteral("^([0-9]{10}|[0-9]{12})$"));
    if (!digits.match(Text).hasMatch())
        return false;
    static const int ten[] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
    static const int eleven[] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    static const int twelve[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    if (Text.size() == 10)
        return innCheckDigit(Text, ten, 9) == Text.at(9).digitValue();
    return innCheckDigit(Text, eleven, 10) == Text.at(10).digitValue()
           && innCheckDigit(Text, twelve, 11) == Text.at(11).digitValue();
}

QString xp::innWithCheckDigits(const QString &TenDigits)
{
    static const int eleven[] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    static const int twelve[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    QString inn = TenDigits + QString::number(innCheckDigit(TenDigits, eleven, 10));
    return inn + QString::number(innCheckDigit(inn, twelve, 11));
}

int xp::snilsCheckNumber(const QString &NineDigits)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += NineDigits.at(i).digitValue() * (9 - i);
    const int rest = sum % 101;
    return rest == 100 ? 0 : rest;
}

bool xp::snilsValid(const QString &Text)
{
    if (Text.isEmpty())
        return true;
    static const QRegularExpression form(QStringLiteral("^([0-9]{3})-([0-9]{3})-([0-9]{3}) ([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(Text);
    if (!m.hasMatch())
        return false;
    const QString nine = m.captured(1) + m.captured(2) + m.captured(3);
    if (nine.toInt() <= 1001998)
        return true;
    return snilsCheckNumber(nine) == m.captured(4).toInt();
}

QString xp::numberEditText(const TCustomMaskEdit *Editor)
{
    if (Editor->IsMasked() && Editor->displayText() == Editor->Mask().blankForm())
        return QString();
    return Editor->Text().trimmed();
}

void xp::markInvalidValue(QWidget *Editor, const QString &Message)
{
    Editor->setToolTip(Message);
    if (Message.isEmpty()) {
        Editor->setPalette(QPalette());
        return;
    }
    QPalette p = Editor->palette();
    p.setColor(QPalette::Base, QColor(255, 214, 214));
    Editor->setPalette(p);
}
