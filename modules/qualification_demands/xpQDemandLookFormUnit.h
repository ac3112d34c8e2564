#pragma once

// The list of the qualification demands (working curricula) under the
// level, training-direction and status filters, and the rules of their
// deletes and copies.

#include "TableEvents.h"
#include "xpLookFormUnit.h"

class TcxComboBox;

class TxpQDemandLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpQDemandLookForm(QObject *Owner = nullptr);

    TcxComboBox *cbLevel = nullptr;
    TcxComboBox *cxCbxTrDirect = nullptr;
    TcxComboBox *cxCbxStatus = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;

    void GetSQL(QString &SQL) override;
    void FormShow() override;
    void RefreshButtonClick();
    void cxCbxTrDirectKeyUp(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void cxCbxStatusKeyUp(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void cbLevelKeyUp(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);

private:
    void enterRefreshes(int Key);
};

TxpQDemandLookForm *CreateQDemandLookForm(const QString &TableName, const QString &KeyField, QObject *Owner);

// The comma list of the names of the curricula that use the demand; true
// when there is any.
bool CurriculaOfQDemand(int Id, QString &Names);

class TxpTableEvents_qualif_demands : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;

    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
    QString DeleteSQLBefore(int Id) override;
    QString DeleteSQLAfter(int Id) override;
    bool CanCopy(int Id) override;
    QString CopySelectList(int Id, const TCopyFields &Fields) override;
    void AfterCopy(int NewId, int OldId) override;
    bool CollectDependents(int Id, TxpDependentList &Dependents) override;
    // The files of the demand's folder go once the delete was committed.
    void AfterDelete(int Id) override;

    // What the copy dialog chose, kept until the copy's select list is built.
    QString NewNum;
    int NewMpId = 0;
    int NewKtProjectId = 0;
};
