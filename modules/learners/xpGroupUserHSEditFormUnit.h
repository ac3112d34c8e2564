#pragma once

// The study group card of the lists by education level: the study group
// card with the organisational and curricular fields of a higher or
// additional education group, its members by type and the watch over its
// study periods, which may not overlap.

#include "xpGroupUserEditFormUnit.h"

#include <QHash>

class QCheckBox;
class QTimer;

class TxpGroupUserHSEditForm : public TxpGroupUserEditForm
{
    Q_OBJECT
public:
    explicit TxpGroupUserHSEditForm(QObject *Owner = nullptr);

    TcxComboBox *edtFaculty = nullptr, *edtCathedras = nullptr, *edtEducationLevel = nullptr,
                *MilitaryProf_cxDBLookupComboBox = nullptr, *edtPlacement = nullptr, *edtDivision = nullptr,
                *edtTerm = nullptr, *cbThematicPlan = nullptr, *cxDPOGroupLeader = nullptr, *cbMembersFilter = nullptr,
                *StatusDismiss = nullptr;
    QCheckBox *foreigncitizenEdit = nullptr;
    QLineEdit *CountryArray = nullptr, *MilitaryProfessionShortEdit = nullptr, *DirectEdit = nullptr,
              *Curriculum_cxTextEdit = nullptr, *eDPOPlanNumber = nullptr, *eDPOGroupCode = nullptr,
              *ShortNameEdit = nullptr;
    TAdvGlowButton *CountryArrayButton = nullptr;
    TqdmButtonEdit *IndependentWorkRoomEdit = nullptr;
    TcxRxDateEdit *cxDPOBegin = nullptr, *cxDPOEnd = nullptr;
    QTimer *PeriodTimer = nullptr;

    QString CountryIds;
    bool DataLoaded = false;
    QString HistoryPeriodSignature;

    // The label placed beside a control, by its caption.
    QLabel *LabelOf(const QString &Caption) const { return m_labels.value(Caption); }

    void FormCreate() override;
    void FormShow() override;
    void OnDoShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void UpdatePeriodStates() override;
    void ApplyGroupKind(qint32 Cid, qint32 OwnerGid, qint32 IsElective) override;
    void LoadMembers() override;
    void SaveButtonClick() override;
    void StatusEditPropertiesChange() override;
    void GridDblClick() override;
    void btDelHistoryClick() override;
    // After an edit of a history cell: a period cell's two dates are taken.
    void HistoryPeriodEdited(TcxTreeListColumn *Column);
    void TransferButtonClick() override;
    // The enrol picker's query by group type, nationality and membership.
    QString CandidatesSQL(const QDate &Date) const;

    void edtFacultyPropertiesChange();
    void edtCathedrasPropertiesEditValueChanged();
    void MilitaryProf_cxDBLookupComboBoxPropertiesEditValueChanged();
    void edtEducationLevelPropertiesChange();
    void edtStudyYearcxLookupComboBoxPropertiesChange();
    void foreigncitizenEditChange();
    void CountryArrayButtonClick();
    // The key rules of the two numbers: may the text become Candidate?
    static bool AcceptsNumber(const QString &Candidate, qint32 Max);
    bool eDPOPlanNumberExit();
    bool eDPOGroupCodeExit();
    bool cxDPOBeginAcceptDate(const QDate &Date);
    bool cxDPOEndAcceptDate(const QDate &Date);
    void cbMembersFilterPropertiesChange();
    void LoadIntakeTerms();
    void ShowCurriculumName();
    void ShowOwnerCurriculumName();
    void LoadCourseThematicPlans(qint32 OwnerGid, qint32 Cid);
    bool IsGroupLeaderInMembers() const;

    // The study periods: the overlap rule, the report and the watch.
    static bool PeriodsOverlap(const QDate &B1, const QDate &E1, const QDate &B2, const QDate &E2);
    bool ReportPeriodOverlaps();
    void FocusFirstPeriodOverlap();
    QString GetHistoryPeriodSignature() const;
    void SyncHistoryPeriods();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildHsUi();
    void FillList(TcxComboBox *Box, const QString &Sql, qint32 Selected);
    void SetFieldInt(const char *Name, qint32 Value);
    qint32 IntakeYear() const;
    bool NumberExit(QLineEdit *Edit, qint32 Max, const QString &Message);
    QHash<QString, QLabel *> m_labels;
};
