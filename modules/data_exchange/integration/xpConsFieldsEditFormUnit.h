#pragma once

// One field of a table of the consolidation exchange: its column, chosen
// once from the catalogue, and the conversions on insert and update.

#include "xpEditFormUnit.h"

class QGroupBox;
class TAdvGlowButton;
class TcxComboBox;
class TcxDBTextEdit;

class TxpConsFieldsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpConsFieldsEditForm(QObject *Owner = nullptr);
    ~TxpConsFieldsEditForm() override;

    // --- components
    TcxComboBox *cxCBxConsFields = nullptr;
    TcxDBTextEdit *cxDBEdtInsConvertClause = nullptr;
    TcxDBTextEdit *cxDBEdtUpdConvertClause = nullptr;
    QGroupBox *gbOrganizations = nullptr;
    TAdvGlowButton *AdvGlowBtCheckAll = nullptr;
    TAdvGlowButton *AdvGlowBtUnCheckAll = nullptr;

    // --- state: the exchanged table, from the owner's Tag
    qint32 FExpTableId = 0;
    QString FExpTableName;

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    void SetReadOnly() override;
    bool ValidateData() override;
    void SaveData() override;
    // "I" offers only the columns without a description yet; "E" all.
    void FillColumnList(const QString &Mode);

    // The group's buttons are left without an effect.
    void AdvGlowBtCheckAllClick() {}
    void AdvGlowBtUnCheckAllClick() {}

private:
    void buildUi();
    // The caption NewData or LoadData made; the base's read-only step would
    // put its own.
    QString m_caption;
};
