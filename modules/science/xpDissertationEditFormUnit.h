#pragma once

// A dissertation: dissertant (chosen or typed), supervisor (chosen or typed),
// topic, kind, period and defence, branch and specialty, council, state, the
// plans it is in, its division and labour.

#include "xpEditFormUnit.h"

#include <memory>

class QLineEdit;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TqdmButtonEdit;
class TqdmQuery;

class TxpDissertationEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpDissertationEditForm(QObject *Owner = nullptr);
    ~TxpDissertationEditForm() override;

    // --- components; the chosen persons' ids are the KeyValue (Tag) of
    // PeopleEdit and edtChief, 0 when typed.
    TcxDBLookupComboBox *SchoolYearEdit = nullptr, *edtScienceSpec = nullptr, *edFaculty = nullptr;
    TqdmButtonEdit *PeopleEdit = nullptr, *edtChief = nullptr;
    QLineEdit *ScnDegreeEdit = nullptr, *ScienceTitleEdit = nullptr;
    TcxDBTextEdit *TopicEdit = nullptr, *ProblemsEdit = nullptr, *directionEdit = nullptr, *RejectionReasonEdit = nullptr,
                  *UnscheduledDefenseReasonEdit = nullptr, *edtLaborCosts = nullptr;
    TcxDBCombobox *TypeEdit = nullptr, *ScienceBranchEdit = nullptr, *DissertationCouncilEdit = nullptr,
                  *DissertationStateEdit = nullptr;
    TcxRxDBDateEdit *BegDateEdit = nullptr, *EndDateEdit = nullptr, *PlanDefenseDateEdit = nullptr;
    TcxDBMemo *ResultEdit = nullptr;
    TcxDBCheckBox *IsIncludedByOrderEdit = nullptr, *IsIncludedInProspectivePlanEdit = nullptr,
                  *IsIncludedInAnnualPlanEdit = nullptr, *IsPreviouslyGraduatedEdit = nullptr;

    // The supervisor text column: "сhief_text" (a Cyrillic first letter)
    // where the database has it, else "chief_text".
    QString ChiefTextColumn = QStringLiteral("chief_text");

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void ShowPersonInfo();
    void DetectChiefTextColumn();

    // --- handlers
    void PeopleEditButtonClick();
    void PeopleEditExit();
    void edtChiefButtonClick();
    void edtLaborCostsChange();
    void ScienceBranchEditPropertiesChange();

    // The specialty list as open now.
    TqdmQuery *SpecialtyQuery() const { return m_specialties.get(); }

private:
    void buildUi();
    int pickPerson(bool WithLearners, int Current);

    std::unique_ptr<TqdmQuery> m_years, m_specialties, m_faculties;
};
