/*
 * Reaches a form's card interface by a cross-cast; nullptr without one.
 */
#include "UmkDescriptionCard.h"

#include "xpEditFormUnit.h"

UmkDescriptionCard::~UmkDescriptionCard() = default;

UmkDescriptionCard *xp::umkDescriptionCard(TxpEditForm *Form)
{
    return dynamic_cast<UmkDescriptionCard *>(Form);
}
