#pragma once

#include "OrgUnitPattern.h"
#include "xpEditFormUnit.h"

#include <initializer_list>
#include <memory>

class QTabWidget;
class QToolButton;
class TPersonnelAssignmentFrame;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TqdmButtonEdit;
class TxpFilesFrame;
class TxpLookFrame;

namespace xp {
class TRefBookEditors;
class TRefBookLookup;
}

// The base of the record forms of the organisation units (structural
// division, faculty, cathedra): the page control, the superior picker, the
// staff, files and equipment pages, the shared pattern and the row helpers
// the three forms use alike.
class TxpOrgUnitEditForm : public TxpEditForm
{
    Q_OBJECT
    // Set by the organisation tree by name, as for any unit form.
    Q_PROPERTY(qint32 PositionToFocus MEMBER PositionToFocus)
public:
    ~TxpOrgUnitEditForm() override;

    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr;
    QWidget *tsStaff = nullptr;
    QWidget *tsFiles = nullptr;
    QWidget *tsEquipment = nullptr;
    TqdmButtonEdit *edtTopDivision = nullptr;
    QToolButton *sbTopDivisionClear = nullptr;
    TcxDBCheckBox *chbAllowPlans = nullptr;
    TcxDBCheckBox *chbAllowUmk = nullptr;
    TcxDBLookupComboBox *edtOwnerMid = nullptr;
    QToolButton *sbOwnerMidClear = nullptr;
    TPersonnelAssignmentFrame *PersonnelAssignmentFrame = nullptr;
    // Only the division and the cathedra keep files.
    TxpFilesFrame *Files = nullptr;
    TxpLookFrame *MaterialFrame = nullptr;
    xp::TOrgUnitPattern Unit;

    // The staff slot to select on the page "Штат" when shown; 0 none.
    qint32 PositionToFocus = 0;

    qint32 SuperiorId() const;
    QString SuperiorCode() const;

    // --- handlers the three forms share
    void CancelButtonClick();
    virtual void edtTopDivisionButtonClick() = 0;
    void sbTopDivisionClearClick();
    void sbOwnerMidClearClick();
    void PageControlChange(int Index);

protected:
    // Builds nothing; the most derived constructor builds and calls
    // FinishCreate (see TxpForm). SuperiorField is the row's field of the
    // superior unit.
    TxpOrgUnitEditForm(QObject *Owner, xp::TOrgUnitKind Kind, const char *SuperiorField = "f_owner");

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

    // --- building
    // "Код подчиненности": the read-only superior picker with its clear button.
    void makeSuperiorRow(xp::TRefBookEditors &Editors);
    // The two list boxes (stored as 1/0) and the superior-head row below them.
    void makeListRows(xp::TRefBookEditors &Editors, bool UmkFirst);
    void makeStaffPage();
    void makeFilesPage();
    void makeEquipmentPage();
    // The cancel, the superior clears and the page change.
    void connectUnitHandlers();

    // --- loading
    // The staff page with the slot to focus, else the main page.
    void showFocusedPosition();
    // The equipment of the unit's rooms; KeepAdd leaves the list's add button working.
    void loadEquipment(bool KeepAdd);
    void loadFiles(const QString &Folder);
    void showSuperior(qint32 Id, const QString &Code);
    // The staff page for a saved unit with staff rights, the list boxes for full rights.
    void setStaffAccess();

    virtual void RefreshSuperiorHeadList();

    std::unique_ptr<xp::TRefBookLookup> qrySuperiorHeads;

private:
    const char *m_superiorField;
};
