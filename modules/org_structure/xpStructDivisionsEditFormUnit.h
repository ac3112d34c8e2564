#pragma once

#include "OrgUnitPattern.h"
#include "xpEditFormUnit.h"

#include <memory>

class QTabWidget;
class QToolButton;
class TPersonnelAssignmentFrame;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TqdmButtonEdit;
class TxpFilesFrame;
class TxpLookFrame;

namespace xp {
class TRefBookLookup;
}

// The record form of one structural division: its data, the superior unit
// and the head above, the units below it, its staff, files, retraining
// plans and the equipment of its rooms.
class TxpStructDivisionsEditForm : public TxpEditForm
{
    Q_OBJECT
    // Set by the organisation tree by name, as for any unit form.
    Q_PROPERTY(qint32 PositionToFocus MEMBER PositionToFocus)
public:
    explicit TxpStructDivisionsEditForm(QObject *Owner = nullptr);
    ~TxpStructDivisionsEditForm() override;

    // --- components
    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr;
    QWidget *tsSubordinates = nullptr;
    QWidget *tsStaff = nullptr;
    QWidget *tsFiles = nullptr;
    QWidget *tsRetraining = nullptr;
    QWidget *tsEquipment = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxDBLookupComboBox *edtLevel = nullptr;
    TcxDBLookupComboBox *edtDirector = nullptr;
    TcxDBLookupComboBox *edtOwner = nullptr;
    TcxDBTextEdit *edtCode = nullptr;
    TcxDBTextEdit *edtShortName = nullptr;
    TqdmButtonEdit *edtTopDivision = nullptr;
    QToolButton *sbTopDivisionClear = nullptr;
    TcxDBLookupComboBox *edtTfo = nullptr;
    TcxDBTextEdit *edtOkpo = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TcxDBTextEdit *edtParental = nullptr;
    TcxDBCheckBox *chbAllowPlans = nullptr;
    TcxDBCheckBox *chbAllowUmk = nullptr;
    TcxDBLookupComboBox *edtOwnerMid = nullptr;
    QToolButton *sbOwnerMidClear = nullptr;
    TPersonnelAssignmentFrame *PersonnelAssignmentFrame = nullptr;
    TxpFilesFrame *Files = nullptr;
    TxpLookFrame *MaterialFrame = nullptr;
    // The shared pieces: subordinate grid, staff totals, retraining plans.
    xp::TOrgUnitPattern Unit;

    // The staff slot to select on the page "Штат" when shown; 0 none.
    qint32 PositionToFocus = 0;

    // The superior unit: its structure id (0 the institution or none) and code.
    qint32 SuperiorId() const;
    QString SuperiorCode() const;

    // --- overrides
    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SetAccess() override;
    bool ValidateData() override;
    void SaveData() override;
    // The id of "StructDivisions\<id>\", 0 for any other path.
    static int MatchRecordPath(const QString &Path);

    // --- handlers
    void CancelButtonClick();
    void edtTopDivisionButtonClick();
    void sbTopDivisionClearClick();
    void sbOwnerMidClearClick();
    void edtOwnercxLookupComboBoxPropertiesEditValueChanged();
    void edtCodeKeyPress(QObject *Sender, QChar &Key);
    void edtCodeExit();
    void cbCalendarYearscxComboBoxPropertiesChange();
    void PageControlChange(int Index);

    // The texts of the fixed lists.
    static QString HeadListSQL(qint32 Key);
    static QString OwnerListSQL();
    // The owner list of a division: the units, the institution as root, without the division itself.
    static QString OwnerListOfSQL(qint32 Key, const QString &InstitutionName);
    static QString EquipmentSQL(qint32 StructureId);

private:
    void buildUi();
    void setPageVisible(QWidget *Page, bool Visible);
    void RefreshSuperiorHeadList();
    void setField(const char *Name, const QVariant &Value);
    qint32 key() const;

    std::unique_ptr<xp::TRefBookLookup> m_levels;
    std::unique_ptr<xp::TRefBookLookup> m_facilities;
    std::unique_ptr<xp::TRefBookLookup> qryDivisions;
    std::unique_ptr<xp::TRefBookLookup> qryKadry;
    std::unique_ptr<xp::TRefBookLookup> qrySuperiorHeads;
};
