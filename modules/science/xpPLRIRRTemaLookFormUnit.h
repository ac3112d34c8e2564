#pragma once

// "Тематические планы патентно-лицензионной, изобретательской и
// рационализаторской работы": the twin of the plans' list over the
// thematic plans.

#include "xpplrirrlookformunit.h"

class TxpPLRIRRTemaLookForm : public TxpPLRIRRLookForm
{
    Q_OBJECT
public:
    explicit TxpPLRIRRTemaLookForm(QObject *Owner = nullptr);
};
