#pragma once

#include "xpEditFormUnit.h"

#include <functional>
#include <memory>

class IMonitoringJournalOwner;
class QCheckBox;
class QLabel;
class TDataSource;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TqdmButtonEdit;
class TqdmQuery;
class TxpEvaluationSheetFrame;

// One row of the lesson-control journal: the inspected lesson, its
// inspector with the reason of a change, done and unplanned marks, and the
// evaluation sheet of the lesson.
class TxpMonitoringEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpMonitoringEditForm(QObject *Owner = nullptr);
    ~TxpMonitoringEditForm() override;

    // --- components
    TcxRxDBDateEdit *edtDate = nullptr;
    QLabel *lGroupname = nullptr;
    QLabel *lCourse = nullptr;
    QLabel *lTeacher = nullptr;
    QLabel *lCathedra = nullptr;
    TqdmButtonEdit *cxAuditor = nullptr;
    TcxDBTextEdit *cxAuditorChangeReason = nullptr;
    TcxDBCheckBox *cbDone = nullptr;
    TcxDBCheckBox *cbUnplanned = nullptr;
    TxpEvaluationSheetFrame *frEvaluationSheet = nullptr;
    TAdvGlowButton *PrintButton1 = nullptr;
    TcxDBLookupComboBox *edtGroup = nullptr;
    TcxDBLookupComboBox *edtPredmet = nullptr;
    TcxDBLookupComboBox *edtInspector = nullptr;
    TqdmQuery *qryGroup = nullptr;
    TqdmQuery *qryPredmet = nullptr;
    TqdmQuery *qryInspector = nullptr;

    // --- state
    bool ManagementMode = false;
    qint32 InspectedMid = 0;
    qint32 LessonType = 0;
    qint32 LoadedInspectorMid = 0;
    QString LoadedInspectorName;

    // The inspector picker runs behind this; tests give the chosen key.
    std::function<bool(QString &Key)> InspectorPicker;

    // --- overrides
    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SetAccess() override;
    void SaveButtonClick() override;
    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;

    // --- operations
    void RefreshListsForDate();
    void LoadLessonInfo();

    // --- handlers
    void CancelButtonClick();
    void PrintButton1Click();
    void cxAuditorButtonClick();
    void cbDonecxCheckBoxPropertiesChange();
    void cbUnplannedcxCheckBoxPropertiesEditValueChanged();
    void edtDatePropertiesChange();
    void qryInspectorAfterOpen();

private:
    void buildUi();
    IMonitoringJournalOwner *Journal() const;
    bool OwnerIsClassJournal() const;
    // The current user is the inspected teacher (with none named: one of
    // the lesson's teachers).
    bool InspectsHimself() const;
    void ShowInspector(qint32 Mid);

    std::unique_ptr<TqdmQuery> m_qryGroup;
    std::unique_ptr<TqdmQuery> m_qryPredmet;
    std::unique_ptr<TqdmQuery> m_qryInspector;
    QString m_accessGroup;
    QString m_accessSection;
    bool m_refreshing = false;
};
