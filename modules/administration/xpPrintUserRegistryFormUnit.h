#pragma once

#include "xpLookFormUnit.h"

class QComboBox;
class QPushButton;

// "Реестр пользователей": the rights of persons or of roles on the objects
// of one access section, from the server's registry functions.
class TxpPrintUserRegistryForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpPrintUserRegistryForm(QObject *Owner = nullptr);

    QComboBox *cbRole = nullptr;
    QComboBox *cbSection = nullptr;
    QComboBox *cbGrouping = nullptr;
    QPushButton *btnRefresh = nullptr;
    TAdvGlowButton *btnExport = nullptr;
    bool HideEditButtons = false;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    void FormCreate() override;
    void SetAccess() override;
    void GetSQL(QString &SQL) override;
};
