#pragma once

#include "DBCtrls.h"
#include "cxdatabinding.h"
#include "cxproperties.h"

#include <memory>

// The masked edit bound to a field: the class library's data-aware edit,
// whose failed mask check raises EDBEditError. Forms bind it through
// DataSource and DataField; its DataBinding holds no object.
class TcxCustomDBMaskEdit : public TDBEdit, public IcxDataBindingOwner
{
    Q_OBJECT
public:
    explicit TcxCustomDBMaskEdit(QWidget *parent = nullptr);
    ~TcxCustomDBMaskEdit() override;

    TcxEditProperties *Properties() const { return m_properties.get(); }
    void setProperties(const TcxEditProperties &properties) { m_properties->Assign(properties); }
    TcxDataBinding *DataBinding() const { return nullptr; }
    void setDataBinding(const TcxDataBinding &) {}

    TDataSource *GetDataSource() const override { return DataSource(); }
    void SetDataSource(TDataSource *dataSource) override { xp::DBControlLink::SetDataSource(dataSource); }
    void SetDataField(const QString &dataField) override { xp::DBControlLink::SetDataField(dataField); }
    QString GetDataField() const override { return DataField(); }
    TField *GetField() const override { return Field(); }

private:
    std::unique_ptr<TcxEditProperties> m_properties;
};

class TcxDBMaskEdit : public TcxCustomDBMaskEdit
{
    Q_OBJECT
public:
    explicit TcxDBMaskEdit(QWidget *parent = nullptr) : TcxCustomDBMaskEdit(parent) {}
};
