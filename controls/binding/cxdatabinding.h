#pragma once

#include "cxproperties.h"

#include <QString>

class TDataSource;
class TField;

// What a data-aware control offers its binding object: its own data
// source, data field and bound field.
class IcxDataBindingOwner
{
public:
    virtual ~IcxDataBindingOwner() = default;
    virtual TDataSource *GetDataSource() const = 0;
    virtual void SetDataSource(TDataSource *dataSource) = 0;
    virtual void SetDataField(const QString &dataField) = 0;
    virtual QString GetDataField() const = 0;
    virtual TField *GetField() const = 0;
};

// The DataBinding object of a data-aware control. It keeps nothing of its
// own: every accessor goes to the owning control's IcxDataBindingOwner, so
// the binding can never disagree with the control's data link. Without that
// interface reads are empty and writes are ignored.
class TcxCustomDataBinding : public TcxInterfacedPersistent
{
    XP_PERSISTENT_CLASS(TcxCustomDataBinding)
public:
    using TcxInterfacedPersistent::TcxInterfacedPersistent;

    // From another binding: DataField first, then DataSource. Anything else
    // raises the assignment error.
    void Assign(const TPersistentObject &source) override;

    TDataSource *DataSource() const;
    void setDataSource(TDataSource *dataSource);
    QString DataField() const;
    void setDataField(const QString &dataField);
    TField *Field() const;

private:
    IcxDataBindingOwner *bindingOwner() const;
};

class TcxDataBinding : public TcxCustomDataBinding
{
    XP_PERSISTENT_CLASS(TcxDataBinding)
public:
    using TcxCustomDataBinding::TcxCustomDataBinding;
};
