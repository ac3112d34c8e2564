#pragma once

#include "MonitoringJournalOwner.h"
#include "xpLookFormUnit.h"

class QLabel;
class QRadioButton;
class TcxComboBox;
class TcxDateEdit;
class TxpMemParamManager;
class TxpTransaction;

namespace xp {
class TModuleRegistry;
}

// The lesson-control journal: the inspections planned and carried out, in
// the cathedras' mode or the management's. Rows come from the control plan;
// a row's record form (with its evaluation sheet) is edited inside one
// transaction.
class TxpMonitoringLookForm : public TxpLookForm, public IMonitoringJournalOwner
{
    Q_OBJECT
public:
    explicit TxpMonitoringLookForm(QObject *Owner = nullptr);
    ~TxpMonitoringLookForm() override;

    // --- filters
    QRadioButton *rbOnDate = nullptr;
    TcxDateEdit *BegDateEdit = nullptr;
    QRadioButton *rbPeriod = nullptr;
    TcxComboBox *YearEdit = nullptr;
    TcxComboBox *TrimestrEdit = nullptr;
    TcxComboBox *cbMonth = nullptr;
    TcxComboBox *cxCbxFacult = nullptr;
    TcxComboBox *cxCbxCath = nullptr;
    TcxComboBox *ClassNameEdit = nullptr;
    TcxComboBox *TeacherEdit = nullptr;
    QLabel *lblTypeSession = nullptr;
    TcxComboBox *edTypeSession = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *Journal_AdvGlowButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    TAdvGlowButton *PrintControlList = nullptr;

    // --- state
    bool ManagementMode = false;
    // "True" or "False": goes into SQL as a boolean.
    QString ManagementModeText = QStringLiteral("False");
    bool Loading = false;
    bool Committed = false;

    void SetManagementMode(bool Value);
    QString GetAccessSection() const override;

    void FillYears();
    void FillTerms(qint64 Year);
    void SelectYearAndTermForDate(const QDate &Date);
    void FillFaculties();
    void FillCathedras(qint64 Faculty);
    void FillGroups(qint64 Cathedra, qint64 Faculty);
    void FillTeachers(qint64 Cathedra);
    void FillLessonTypes();

    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void EditFormSaved(QObject *Sender, TxpForm *Form) override;
    void SetAccess() override;

    // --- handlers
    void EditButtonClick();
    void DeleteButtonClick();
    void RefreshButtonClick();
    void rbOnDateClick();
    void rbPeriodClick();
    void YearEditPropertiesChange();
    void TrimestrEditPropertiesChange();
    void cxCbxFacultPropertiesChange();
    void cxCbxCathPropertiesChange();
    void ClassNameEditPropertiesChange();
    void Journal_AdvGlowButtonClick();
    // The control list of the scope's teachers and the batch of the list's
    // evaluation sheets.
    void PrintControlListClick();
    void PrintButtonClick();

    // --- the reports' period and scope
    // The range narrowed to the month's days in the first year whose month
    // overlaps it; false when none does.
    static bool NarrowToMonth(QDate &Begin, QDate &End, int Month);
    // The chosen cathedra or faculty in the genitive ("5 кафедры"), else
    // the institution (its short name, or "вуза").
    QString ScopeTitle(bool WithInstitution) const;
    // The chosen date, or month, school year and term, in words.
    QString PeriodText() const;

    // --- what the record form reads
    QString JournalAccessGroup() const override;
    QString JournalAccessSection() const override;
    bool JournalManagementMode() const override;
    bool JournalReadOnly() const override;
    QDate JournalOnDate() const override;
    qint32 JournalGroup() const override;

private:
    void buildFilters();
    qint64 Key(const TcxComboBox *Combo) const;
    QString AdminLevel() const;
    // The row's column value of the grid; empty without a row.
    QVariant CurrentValue(const QString &Field) const;
    // managers, Period (after its preposition) and Scope of both reports.
    void SetReportScope(TxpMemParamManager &Params, const QString &Preposition, bool WithInstitution) const;

    TxpTransaction *m_edit = nullptr;
};

void registerMonitoringLookForm(xp::TModuleRegistry &Registry);
