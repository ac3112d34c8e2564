#pragma once

// The list of the educational standards under a status filter; the delete
// takes the standard's requirement rows and stored files with it.

#include "xpLookFormUnit.h"

class TcxComboBox;

class TxpFGOS_WPOLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpFGOS_WPOLookForm(QObject *Owner = nullptr);

    TcxComboBox *cxCbxStatus = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    // The condition the opener gives, starting with "and".
    QString Filter;

    void GetSQL(QString &SQL) override;
    void Refresh() override;
    void OnDoShow() override;
    void FormShow() override;
    void RefreshButtonClick();
    void DeleteButtonClick();
};

TxpFGOS_WPOLookForm *CreateFGOSLookForm(const QString &TableName, const QString &KeyField, QObject *Owner,
                                        const QString &ParamText, const QString &Filter);
