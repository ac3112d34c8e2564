#pragma once

#include "xpEditFormUnit.h"
#include "xpLookFormUnit.h"

class QCheckBox;
class QComboBox;
class TcxDBMemo;
class TcxDBTextEdit;

// "Таблицы": the described tables of the database, the field list of one,
// the dictionary's print and, in the reference database only, its
// synchronisation with the live structure.
class TxpDBTablesLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpDBTablesLookForm(QObject *Owner = nullptr);

    TAdvGlowButton *SyncButton = nullptr;
    TAdvGlowButton *FieldListButton = nullptr;
    TAdvGlowButton *PrintButtonPlan = nullptr;

    void FormCreate() override;
    void UpdateButtons() override;
    void GetSQL(QString &SQL) override;

    void FieldListButtonClick();
    void PrintButtonPlanClick();
    void SyncButtonClick();

    // The field list's query of a dataset.
    static QString FieldListSQL(qint32 DatasetId);
};

// The record forms of the dictionary: a table's name, translation and
// description; a field's position, name, translation, description, type,
// default, flags and linked table.
class TxpDatasetEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpDatasetEditForm(QObject *Owner = nullptr);
    TcxDBTextEdit *edName = nullptr;
    TcxDBTextEdit *edTranslate = nullptr;
    TcxDBMemo *edDescript = nullptr;
    void NewData() override;
    bool ValidateData() override;
    void SaveData() override;
};

class TxpFieldEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpFieldEditForm(QObject *Owner = nullptr);
    TcxDBTextEdit *edNum = nullptr;
    TcxDBTextEdit *edName = nullptr;
    TcxDBTextEdit *edTranslate = nullptr;
    TcxDBMemo *edDescript = nullptr;
    TcxDBTextEdit *edType = nullptr;
    TcxDBTextEdit *edDefault = nullptr;
    QCheckBox *cbIsNull = nullptr;
    QCheckBox *cbPrimaryKey = nullptr;
    QCheckBox *cbIdentity = nullptr;
    QCheckBox *cbDescription = nullptr;
    QComboBox *cbLinked = nullptr;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void fillLinked();
};
