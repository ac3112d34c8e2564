#pragma once

#include "OrgUnitEditForm.h"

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
class TxpStructDivisionsEditForm : public TxpOrgUnitEditForm
{
    Q_OBJECT
public:
    explicit TxpStructDivisionsEditForm(QObject *Owner = nullptr);
    ~TxpStructDivisionsEditForm() override;

    // --- components
    QWidget *tsSubordinates = nullptr;
    QWidget *tsRetraining = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxDBLookupComboBox *edtLevel = nullptr;
    TcxDBLookupComboBox *edtDirector = nullptr;
    TcxDBLookupComboBox *edtOwner = nullptr;
    TcxDBTextEdit *edtCode = nullptr;
    TcxDBTextEdit *edtShortName = nullptr;
    TcxDBLookupComboBox *edtTfo = nullptr;
    TcxDBTextEdit *edtOkpo = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TcxDBTextEdit *edtParental = nullptr;
    // The shared pieces: subordinate grid, staff totals, retraining plans.

    // The superior unit: its structure id (0 the institution or none) and code.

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
    void edtTopDivisionButtonClick() override;
    void edtOwnercxLookupComboBoxPropertiesEditValueChanged();
    void edtCodeKeyPress(QObject *Sender, QChar &Key);
    void edtCodeExit();
    void cbCalendarYearscxComboBoxPropertiesChange();

    // The texts of the fixed lists.
    static QString HeadListSQL(qint32 Key);
    static QString OwnerListSQL();
    // The owner list of a division: the units, the institution as root, without the division itself.
    static QString OwnerListOfSQL(qint32 Key, const QString &InstitutionName);
    static QString EquipmentSQL(qint32 StructureId);

private:
    void buildUi();
    void RefreshSuperiorHeadList() override;

    std::unique_ptr<xp::TRefBookLookup> m_levels;
    std::unique_ptr<xp::TRefBookLookup> m_facilities;
    std::unique_ptr<xp::TRefBookLookup> qryDivisions;
    std::unique_ptr<xp::TRefBookLookup> qryKadry;
};
