/*
 * Passes every read and write of a binding on to the control that owns it, so no copy of the
 * source or field name is kept here.
 */
#include "cxdatabinding.h"

#include "xpControlErrors.h"

void TcxCustomDataBinding::Assign(const TPersistentObject &source)
{
    const auto *binding = dynamic_cast<const TcxCustomDataBinding *>(&source);
    if (!binding)
        xp::assignError(source.ClassName(), ClassName());
    // The field name goes first, so the owner already has it when the new source arrives.
    setDataField(binding->DataField());
    setDataSource(binding->DataSource());
}

IcxDataBindingOwner *TcxCustomDataBinding::bindingOwner() const
{
    // Looked up anew on each call. The result is null without an owner or when the owner lacks the
    // interface, which is why each caller tests it.
    return dynamic_cast<IcxDataBindingOwner *>(Owner());
}

TDataSource *TcxCustomDataBinding::DataSource() const
{
    IcxDataBindingOwner *owner = bindingOwner();
    return owner ? owner->GetDataSource() : nullptr;
}

void TcxCustomDataBinding::setDataSource(TDataSource *dataSource)
{
    if (IcxDataBindingOwner *owner = bindingOwner())
        owner->SetDataSource(dataSource);
}

QString TcxCustomDataBinding::DataField() const
{
    IcxDataBindingOwner *owner = bindingOwner();
    return owner ? owner->GetDataField() : QString();
}

void TcxCustomDataBinding::setDataField(const QString &dataField)
{
    if (IcxDataBindingOwner *owner = bindingOwner())
        owner->SetDataField(dataField);
}

TField *TcxCustomDataBinding::Field() const
{
    IcxDataBindingOwner *owner = bindingOwner();
    return owner ? owner->GetField() : nullptr;
}
