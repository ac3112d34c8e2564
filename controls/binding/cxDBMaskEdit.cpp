/*
 * Creates the masked field edit together with the properties object it owns.
 */
#include "cxDBMaskEdit.h"

TcxCustomDBMaskEdit::TcxCustomDBMaskEdit(QWidget *parent)
    : TDBEdit(parent), m_properties(std::make_unique<TcxEditProperties>(this))
{
}

TcxCustomDBMaskEdit::~TcxCustomDBMaskEdit() = default;
