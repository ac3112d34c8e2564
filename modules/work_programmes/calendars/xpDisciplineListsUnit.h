#pragma once

// The reference lists of discipline cycles and discipline blocks, each with
// a status box that reloads the list when changed.

#include "xpLookFormUnit.h"

class TcxComboBox;

class TxpDisciplineStatusLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpDisciplineStatusLookForm(QObject *Owner = nullptr);

    // "Все", "Действует", "Архив"; shows "Действует" on opening.
    TcxComboBox *cbStatus = nullptr;

    void cbStatusChange();

protected:
    // Empty for "Все", else "WHERE " and the status condition.
    QString StatusFilter() const;
};

class TxpDisciplineCyclesLookForm : public TxpDisciplineStatusLookForm
{
    Q_OBJECT
public:
    explicit TxpDisciplineCyclesLookForm(QObject *Owner = nullptr);
    void GetSQL(QString &SQL) override;
    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
};

class TxpDisciplineBlocksLookForm : public TxpDisciplineStatusLookForm
{
    Q_OBJECT
public:
    explicit TxpDisciplineBlocksLookForm(QObject *Owner = nullptr);
    void GetSQL(QString &SQL) override;
};
