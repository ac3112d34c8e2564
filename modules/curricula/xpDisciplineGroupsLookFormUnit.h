#pragma once

#include "xpLookFormUnit.h"

class TcxComboBox;

// The discipline groups with their cycles, filtered by block, part and status.
class TxpDisciplineGroupsLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpDisciplineGroupsLookForm(QObject *Owner = nullptr);

    TcxComboBox *cbBlock = nullptr;
    TcxComboBox *cbPart = nullptr;
    TcxComboBox *cbStatus = nullptr;

    void FormShow() override;
    void GetSQL(QString &SQL) override;
    // The WHERE part of the filters.
    QString FilterCondition() const;
    void cbBlockChange();
    void cbStatusChange();

private:
    bool m_built = false;
};
