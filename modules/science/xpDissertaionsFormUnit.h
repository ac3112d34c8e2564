#pragma once

// The dissertations of a school year: the dissertant, topic, kind and period;
// the list refreshes only by "Обновить" and opens the record itself.

#include "xpLookFormUnit.h"

class TAdvGlowButton;
class TcxComboBox;

class TxpDissertaionsForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpDissertaionsForm(QObject *Owner = nullptr);
    ~TxpDissertaionsForm() override;

    TcxComboBox *SchoolYear = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    // The rights section the opener names.
    QString AccessSection;
    QString GetAccessSection() const override { return AccessSection; }

    void GetSQL(QString &SQL) override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void RefreshButtonClick();

    // The selected school year's key; 0 when none.
    qint64 SchoolYearKey() const;

private:
    void buildUi();
};

// A new list of the table, its school years filled (the latest begun one
// selected); not shown.
TxpDissertaionsForm *CreateDissertationsForm(const QString &TableName, const QString &KeyField, QObject *Owner);
