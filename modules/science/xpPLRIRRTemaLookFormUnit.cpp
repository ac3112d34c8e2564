/*
 * Sets the shared plan list to the thematic plans by giving it their table, key field, texts and
 * print function; the list's behaviour itself stays in the base class.
 */
#include "xpPLRIRRTemaLookFormUnit.h"

#include "xpPLRIRRTemaEditFormUnit.h"

TxpPLRIRRTemaLookForm::TxpPLRIRRTemaLookForm(QObject *Owner)
    : TxpPLRIRRLookForm(Owner, {QStringLiteral("plrirr_tema"), QStringLiteral("plrirrt_id"),
                                QStringLiteral("Тематические планы патентно-лицензионной, изобретательской и рационализаторской работы"),
                                QStringLiteral("Тематический план ПЛР и ИРР"), &PrintPLRIRRTema})
{
    setObjectName(QStringLiteral("xpPLRIRRTemaLookForm"));
    UnitName = QStringLiteral("xpPLRIRRTemaLookFormUnit");
    AutoRefresh = true;
}
