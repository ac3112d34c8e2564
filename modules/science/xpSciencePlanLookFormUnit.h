#pragma once

// The science plans of the institution, or of its divisions, by year,
// status and division; plans are opened, added and deleted from here.

#include "xpLookFormUnit.h"

class QFrame;
class TAdvGlowButton;
class TcxComboBox;

class TxpSciencePlanLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpSciencePlanLookForm(QObject *Owner = nullptr);
    ~TxpSciencePlanLookForm() override;

    // --- set by the opener
    bool DivisionMode = false;
    // 2 "Полный", 1 "Чтение", 0 none on the administrator section.
    int AdminLevel2 = 0;

    QFrame *Panel1 = nullptr;
    TcxComboBox *cxYear = nullptr;
    TcxComboBox *cxStatus = nullptr;
    TcxComboBox *cxDivisions = nullptr;
    TAdvGlowButton *bRefresh = nullptr;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    void Refresh() override;
    void GetSQL(QString &SQL) override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void FormShow() override;

    void FillYears();
    void FillDivisions();
    void bRefreshClick();
    void DataGridSelectionChanged();
    void PlanDeleteButtonClick();

private:
    void buildUi();
    void openPlan(qint32 Id, qint32 PresetDivision);
    qint32 userMid() const;
};
