#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QCheckBox;
class TAdvGlowButton;
class TcxComboBox;
class TcxDateEdit;
class TcxRadioButton;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

// The editor of one plan set: the plans of one admission year, level and
// period, military or civil, one grid row per plan.
class TxpReceivePlanEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit TxpReceivePlanEditForm(QWidget *Parent = nullptr);
    ~TxpReceivePlanEditForm() override;

    TcxComboBox *cbYear = nullptr;
    TcxComboBox *cbLevel = nullptr;
    TcxDateEdit *edDateFrom = nullptr;
    TcxDateEdit *edDateTo = nullptr;
    TcxRadioButton *edPrepMilitary = nullptr;
    TcxRadioButton *edPrepCivil = nullptr;
    QCheckBox *HasCathedra = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *AddButton = nullptr;
    TAdvGlowButton *DeleteButton = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *AdvGlowButton1 = nullptr;
    TcxTreeList *DataGrid = nullptr;
    TcxTreeListColumn *PlanIDCol = nullptr;
    TcxTreeListColumn *MPIDCol = nullptr;
    TcxTreeListColumn *TrainIDCol = nullptr;
    TcxTreeListColumn *MPNameCol = nullptr;
    TcxTreeListColumn *FacultyCol = nullptr;
    TcxTreeListColumn *CivNameCol = nullptr;
    TcxTreeListColumn *amountCol = nullptr;
    TcxTreeListColumn *femaleCol = nullptr;
    TcxTreeListColumn *foreignCol = nullptr;
    TcxTreeListColumn *FacultyIDCol = nullptr;

    enum class TPlanKind { Military, Civil };

    bool InitPlanSet(const QVariant &Year, const QVariant &Start, const QVariant &End, const QVariant &Level, bool New);
    void RefreshPlans();
    void DetectPlanKind(const QDate &Start, const QDate &End, qint64 Year, qint64 Level);
    void LoadPlanRows(const QDate &Start, const QDate &End, qint64 Year, qint64 Level, TPlanKind Kind);
    void UpdateAddButton();
    void AddButtonClick();
    void DeleteButtonClick();
    void SaveButtonClick();
    void SyncPeriodDates(QObject *Sender);
    bool ValidatePlans();
    bool CheckPeriodOverlap();
    void SavePlans();

    // The picker of the professions or directions to add: the query, the
    // table and key; the chosen keys joined by commas. Tests replace it.
    using TPicker = std::function<bool(const QString &SQL, const QString &Table, const QString &Key, QString &Result)>;
    TPicker PickValues;

    bool Changed() const { return m_changed; }
    bool IsNew() const { return m_new; }
    const QList<qint32> &RemovedPlans() const { return m_removed; }
    // The query the picker of Add offers for the grid as it is.
    QString AddPickerSQL() const;
    void AppendPickedRows(const QString &Keys);

private:
    void buildUi();
    void appendRow(const QVariant &PlanId, const QVariant &MpId, const QVariant &MpName, qint32 DirId,
                   const QString &DirName, qint32 Amount, qint32 Female, qint32 Foreign);
    QString cathedraJoin(bool ThroughList) const;
    bool hasKind() const;
    TPlanKind kind() const;
    QDate dateOf(const TcxDateEdit *Edit) const;

    QDate m_openStart;
    QDate m_openEnd;
    QList<qint32> m_removed;
    bool m_loading = false;
    bool m_changed = false;
    bool m_new = false;
};
