/*
 * Carries out option commands on two ticks and stores, restores and reports their states as "1" or
 * "0". Commands run in list order, while the tick store reads and writes the widgets directly and
 * keeps no copy of their state.
 */
#include "xpUniversalSignaturesUnit.h"

#include "xpMemParamManagerUnit.h"

#include <QCheckBox>

void TElementsCommander::Execute(const TActiveCommands *List)
{
    if (!List)
        throw ECommandsListIsEmpty();
    // An empty list is accepted and changes nothing; only a null pointer throws.
    for (const TActiveCommand &c : *List)
        Apply(c);
}

void TElementsCommander::Apply(const TActiveCommand &Command)
{
    // The first digit selects the action and the last one the tick: 101 shows the first, 202
    // captions the second. Other codes are skipped without stopping the list.
    switch (Command.Code) {
    case 101:
        m_element1->setVisible(true);
        break;
    case 102:
        m_element2->setVisible(true);
        break;
    case 201:
        m_element1->setText(Command.Text);
        break;
    case 202:
        m_element2->setText(Command.Text);
        break;
    default:
        break;
    }
}

namespace universal_signatures {

void TCheckValues::Save(const QString &Name)
{
    Connector()->WriteValue(Name, QStringLiteral("UniversalOneIsChecked"), BoolText(m_one->isChecked()));
    Connector()->WriteValue(Name, QStringLiteral("UniversalTwoIsChecked"), BoolText(m_two->isChecked()));
}

void TCheckValues::Load(const QString &Name)
{
    // Any value other than exactly "1", an empty one included, clears the tick.
    m_one->setChecked(Connector()->ReadValue(Name, QStringLiteral("UniversalOneIsChecked")) == QStringLiteral("1"));
    m_two->setChecked(Connector()->ReadValue(Name, QStringLiteral("UniversalTwoIsChecked")) == QStringLiteral("1"));
}

void TCheckValues::ToReport(const QString &Prefix, TxpMemParamManager &Params)
{
    TSignature::ToReport(Prefix, Params);
    // With the prefix "UCheked" the parameter is named UCheked_UniversalOneIsChecked.
    Params.SetParam(Prefix + QStringLiteral("_UniversalOneIsChecked"), BoolText(m_one->isChecked()));
    Params.SetParam(Prefix + QStringLiteral("_UniversalTwoIsChecked"), BoolText(m_two->isChecked()));
}

} // namespace universal_signatures
