#pragma once

#include "OrgUnitEditForm.h"

#include <memory>

class QTabWidget;
class QToolButton;
class TPersonnelAssignmentFrame;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TqdmButtonEdit;
class TxpLookFrame;

namespace xp {
class TRefBookLookup;
}

// The record form of one faculty: its data, the division above it and the
// head above, the units below, its staff, retraining plans and equipment.
class TxpFacultyEditForm : public TxpOrgUnitEditForm
{
    Q_OBJECT
public:
    explicit TxpFacultyEditForm(QObject *Owner = nullptr);
    ~TxpFacultyEditForm() override;

    // --- components
    QWidget *tsSubordinates = nullptr;
    QWidget *tsRetraining = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxDBTextEdit *edtPrefixCode = nullptr;
    TcxDBCombobox *cbState = nullptr;
    TcxDBTextEdit *edtSubdivisionCode = nullptr;
    TcxDBTextEdit *edtShortName = nullptr;
    TcxDBLookupComboBox *edtOwner = nullptr;
    TcxDBLookupComboBox *edtDean = nullptr;
    TcxDBLookupComboBox *edtAssistantDean = nullptr;
    TcxDBLookupComboBox *edtEducationYearOfficer = nullptr;
    TcxDBLookupComboBox *edtEducationYearChief = nullptr;
    TcxDBLookupComboBox *edtTfo = nullptr;
    TcxDBTextEdit *edtParental = nullptr;


    // --- overrides
    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SetAccess() override;
    bool ValidateData() override;
    void SaveData() override;

    // --- handlers
    void edtTopDivisionButtonClick() override;
    void edtTopDivisionChange();
    void edtSubdivisionCodeKeyPress(QObject *Sender, QChar &Key);
    void edtSubdivisionCodeExit();
    void cbCalendarYearscxComboBoxPropertiesChange();
    void GridCathedrasLoaded();

    // The fixed texts.
    static QString HeadListSQL(qint32 Key);
    static QString OwnerListSQL();
    // The owner list: the divisions, the institution as root, without the faculty.
    static QString OwnerListOfSQL(qint32 Key, const QString &FacultyName, const QString &InstitutionName);
    // The units below no faculty or cathedra that the faculty may be put under.
    static QString SuperiorCandidatesSQL(qint32 Key);

private:
    void buildUi();

    std::unique_ptr<xp::TRefBookLookup> m_facilities;
    std::unique_ptr<xp::TRefBookLookup> qryDivisions;
    std::unique_ptr<xp::TRefBookLookup> qryKadry;
    std::unique_ptr<xp::TRefBookLookup> qryKadryZam;
};
