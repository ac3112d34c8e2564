#pragma once

// The institution's documents by type: the delete with their links and
// scans, and the print of the provision with governing documents.

#include "xpLookFormUnit.h"

class TcxComboBox;

class TxpHSDocumentsLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpHSDocumentsLookForm(QObject *Owner = nullptr);

    TcxComboBox *cxcbxTypeDoc = nullptr;
    TAdvGlowButton *PrintButton = nullptr;

    void FormCreate() override;
    void GetSQL(QString &SQL) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void cxcbxTypeDocChange();
    void cxcbxTypeDoccxComboBoxPropertiesChange() {}
    void DeleteButtonClick();
    void PrintButtonClick();
    // "0" and the keys of the documents whose scan folder holds a file.
    QString ListScannedDocuments();
};

TxpHSDocumentsLookForm *CreateHSDocumentsLookForm(const QString &TableName, const QString &KeyField, QObject *Owner);
