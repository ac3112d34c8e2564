#pragma once

#include "DataSource.h"
#include "cxeditors.h"

#include <QString>
#include <QVariant>

// A whole-number spin editor bound to a field of a record form. A null
// field shows as an empty text one step below the lower bound, and that
// step writes null back; the field is written only when the user changes
// the value, and the editor is read-only while the dataset cannot be edited.
class TPersonnelDBSpinEdit : public TcxSpinEdit
{
    Q_OBJECT
public:
    TPersonnelDBSpinEdit(QWidget *Parent, TDataSource *Source, const QString &Field, int Minimum, int Maximum);
    ~TPersonnelDBSpinEdit() override;

    // The value as the field would take it: null for the empty step.
    QVariant FieldValue() const;
    int Lowest() const { return m_lowest; }
    // Shows the field again (after the form wrote it itself).
    void Refresh() { show(); }

private:
    void show();
    void write();

    TFieldDataLink m_link;
    int m_lowest;
    bool m_showing = false;
};
