#pragma once

// "Индивидуальные планы работы преподавателей на год": the teachers' plans
// of one school year by division and by the user's rights; "Сформировать"
// makes the plans of a division's teaching staff.

#include "TableEvents.h"
#include "xpLookFormUnit.h"

class QLabel;
class TcxComboBox;

class TxpIndividualPlanLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpIndividualPlanLookForm(QObject *Owner = nullptr);
    ~TxpIndividualPlanLookForm() override;

    TAdvGlowButton *RefreshButton = nullptr;
    QLabel *lblFaculty = nullptr;
    QLabel *lblYear = nullptr;
    TcxComboBox *cbYear = nullptr;
    TcxComboBox *cxDepartmentSelector = nullptr;
    TAdvGlowButton *Print_AdvGlowButton = nullptr;
    TAdvGlowButton *formrecordsButton = nullptr;

    // 0 none, 1 read, 2 full.
    int AdminLevel = 0;
    int DepartmentLevel = 0;
    int OwnLevel = 0;
    bool CanCheck = false;
    bool CanForm = false;

    QString GetAccessGroup() const override { return QStringLiteral("Справочники"); }
    void OnDoShow() override;
    void SetAccess() override;
    void BeforeDeleteRecord(QObject *Sender, qint32 Id, bool &Allow) override;
    void Refresh() override;
    void GetSQL(QString &SQL) override;
    void FillDepartmentSelector();
    // The chosen division, 0 for "all".
    qint32 Division() const;
    qint32 Year() const;
    // The candidates' query of "Сформировать" for the chosen division and year.
    QString CandidatesSQL() const;

    void EditButtonClick();
    void DataGridDblClick();
    void DataGridSelectedRowsItemChanged();
    void RefreshButtonClick();
    void formrecordsButtonClick();
    void Print_AdvGlowButtonClick();
    void cxDepartmentSelectorcxComboBoxPropertiesChange();
    void cxDepartmentSelectorcxComboBoxPropertiesInitPopup();

private:
    void buildUi();
    void updateRowButtons();
};

// The rules of the plans: the details, budget rows and tasks go in the
// delete's own batch; a copy takes the year and staff position of the dialog.
class TxpTableEvents_individual_plans : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("id"); }
    bool CanDelete(int Id) override;
    QString DeleteSQLAfter(int Id) override;
    // The copy dialog instead of the question; its choice is kept.
    bool CanCopy(int Id) override;
    QString CopySelectList(int Id, const TCopyFields &Fields) override;
    // The budget rows and the tasks, in one text.
    void AfterCopy(int NewId, int OldId) override;

    // The chosen staff position and year, and the position's division,
    // position and rate.
    qint32 StaffPosition = 0;
    qint32 SchoolYear = 0;
    qint32 Division = 0;
    qint32 Position = 0;
    qint32 Rate = 0;
};
