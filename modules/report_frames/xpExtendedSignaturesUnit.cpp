#include "xpExtendedSignaturesUnit.h"

#include "xpMemParamManagerUnit.h"

#include <QCheckBox>
#include <QLineEdit>

void TAttachment::Load(const QString &Name)
{
    if (CheckBox)
        CheckBox->setChecked(Connector()->ReadValue(Name, QStringLiteral("Check")) == QStringLiteral("1"));
    if (TextEdit)
        TextEdit->setText(Connector()->ReadValue(Name, QStringLiteral("Text")));
}

void TAttachment::Save(const QString &Name)
{
    Connector()->WriteValue(Name, QStringLiteral("Text"), TextEdit ? TextEdit->text() : QString());
    Connector()->WriteValue(Name, QStringLiteral("Check"),
                            CheckBox && CheckBox->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TAttachment::ToReport(const QString &Prefix, TxpMemParamManager &Params)
{
    const QString text = TextEdit ? TextEdit->text() : QString();
    Params.SetParam(Prefix + QStringLiteral("_Attach"), text);
    if (text.isEmpty() || !CheckBox || !CheckBox->isChecked())
        Params.SetParam(Prefix + QStringLiteral("_Attach"), QString());
}
