#pragma once

#include "OrgUnitPattern.h"
#include "xpEditFormUnit.h"

#include <initializer_list>

class QTabWidget;
class TqdmButtonEdit;

// The base of the record forms of the organisation units (structural
// division, faculty, cathedra): the page control, the superior picker, the
// shared pattern and the row helpers the three forms use alike.
class TxpOrgUnitEditForm : public TxpEditForm
{
    Q_OBJECT
    // Set by the organisation tree by name, as for any unit form.
    Q_PROPERTY(qint32 PositionToFocus MEMBER PositionToFocus)
public:
    QTabWidget *PageControl = nullptr;
    TqdmButtonEdit *edtTopDivision = nullptr;
    xp::TOrgUnitPattern Unit;

    // The staff slot to select on the page "Штат" when shown; 0 none.
    qint32 PositionToFocus = 0;

    qint32 SuperiorId() const;
    QString SuperiorCode() const;

protected:
    // Builds nothing; the most derived constructor builds and calls
    // FinishCreate (see TxpForm).
    TxpOrgUnitEditForm(QObject *Owner, xp::TOrgUnitKind Kind);

    // One page of the page control: where its widget goes, its name, caption.
    struct TPage
    {
        QWidget **Page;
        const char *Name;
        const char *Caption;
    };
    // The page control filling the client panel, with the pages in order.
    void makePages(std::initializer_list<TPage> Pages);
    void setPageVisible(QWidget *Page, bool Visible);
    void setField(const char *Name, const QVariant &Value);
    // No field, Null or 0.
    bool fieldEmpty(const char *Name) const;
    qint32 key() const;
};
