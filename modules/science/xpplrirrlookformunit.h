#pragma once

// "Планы ПЛР и ИРР": the yearly plans of patent-licensing and inventive
// work by year and status; opened, added, copied, deleted and printed from
// here. The thematic plans' list is its twin.

#include "xpLookFormUnit.h"

class TAdvGlowButton;
class TcxComboBox;

class TxpPLRIRRLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpPLRIRRLookForm(QObject *Owner = nullptr);
    ~TxpPLRIRRLookForm() override;

    TcxComboBox *cxYear = nullptr;
    TcxComboBox *cxStatus = nullptr;
    TAdvGlowButton *bRefresh = nullptr;
    TAdvGlowButton *PrintButton = nullptr;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void FormShow() override;
    void Refresh() override;
    void GetSQL(QString &SQL) override;

    // The years of the table, "Все" first; the chosen item kept.
    void FillYears();

    // --- handlers
    void bRefreshClick();
    void PrintButtonClick();

protected:
    struct TListKind
    {
        QString Table, KeyField, Caption, AccessSection;
        void (*Print)(qint32) = nullptr;
    };
    TxpPLRIRRLookForm(QObject *Owner, TListKind Kind);

private:
    void buildUi();
    TListKind m_kind;
};
