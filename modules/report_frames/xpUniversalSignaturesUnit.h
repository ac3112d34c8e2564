#pragma once

// The option commands of the universal signing dialog and the store of its
// two option ticks.

#include "Exception.h"
#include "xpSignatures.h"
#include "xpSignaturesForms.h"

class QCheckBox;
class QWidget;

class ECommandsListIsEmpty : public Exception
{
public:
    ECommandsListIsEmpty() : Exception(QStringLiteral("Commands list is empty")) {}
};

// Shows and captions two option ticks by the caller's commands (not owned).
class TElementsCommander
{
public:
    TElementsCommander(QCheckBox *Element1, QCheckBox *Element2) : m_element1(Element1), m_element2(Element2) {}

    // Throws ECommandsListIsEmpty without a list; later commands win.
    void Execute(const TActiveCommands *List);
    void Apply(const TActiveCommand &Command);

private:
    QCheckBox *m_element1;
    QCheckBox *m_element2;
};

namespace universal_signatures {

// The two ticks as "UniversalOneIsChecked" and "UniversalTwoIsChecked".
class TCheckValues : public TSignature
{
public:
    TCheckValues(qint32 ReportId, qint32 UserMid, QCheckBox *One, QCheckBox *Two)
        : TSignature(ReportId, UserMid), m_one(One), m_two(Two)
    {
    }

    void Save(const QString &Name) override;
    void Load(const QString &Name) override;
    void ToReport(const QString &Prefix, TxpMemParamManager &Params) override;
    static QString BoolText(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

private:
    QCheckBox *m_one;
    QCheckBox *m_two;
};

} // namespace universal_signatures
