/*
 * Stores the read-only switch and tells the derived frame when it changes.
 */
#include "EditFrameUnit.h"

TEditFrame::TEditFrame(QWidget *parent) : QFrame(parent)
{
}

TEditFrame::~TEditFrame() = default;

void TEditFrame::SetReadOnly(bool Value)
{
    if (Value == m_readOnly)
        return;
    m_readOnly = Value;
    ReadOnlyChanged(Value);
}
