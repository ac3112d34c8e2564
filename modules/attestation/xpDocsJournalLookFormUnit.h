#pragma once

// The register of issued education documents: the list with its filters,
// the document prints, the register book and the copy of a document's
// discipline list to other documents.

#include "xpLookFormUnit.h"

#include <QString>

class QComboBox;
class TAdvGlowButton;
class TcxRxDateEdit;
class TxpMemParamManager;

class TxpDocsJournalLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpDocsJournalLookForm(QObject *Owner = nullptr);
    ~TxpDocsJournalLookForm() override;

    QComboBox *cbxOwnerKind = nullptr;
    QComboBox *cbxDocKind = nullptr;
    QComboBox *school_year_TcxComboBox = nullptr;
    TcxRxDateEdit *edtDateFrom = nullptr;
    TcxRxDateEdit *edtDateTo = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *PrintDocButton = nullptr;
    TAdvGlowButton *btnReference = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    TAdvGlowButton *btnCopyDisc = nullptr;
    TAdvGlowButton *btnPEKControl = nullptr;
    TAdvGlowButton *btnPEKWrite = nullptr;

    // Which print a kind name leads to: "diploma", "reference", "certificate"
    // or empty; every letter lowered first.
    static QString PrintKindOf(const QString &KindName);

    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    // Without the document's record form adding and editing name it missing.
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void RefreshButtonClick();
    void cbxDocKindPropertiesChange();
    void PrintDocButtonClick();
    void PrintButtonClick();
    void btnCopyDiscClick();
    // The diploma's holder row (reporttable) of one document, on this
    // connection.
    void BuildDiplomaReportTable(qint32 Djid);
    // The institution's documents of the holder's training direction
    // (reporttablegoudocs), from the holder row; the server fills the grade
    // tables from the holder's sheets again in the same request.
    void BuildGouDocsTable();
    // The diploma of higher or vocational education of one document.
    void PrintDiploma(qint32 Djid);
    // The diploma's grade tables from one document's discipline list, on
    // this connection; Spo counts every line in hours.
    void BuildDiplomaGradeTables(qint32 Djid, bool Spo);
    // The retraining diploma's tmp_diplom and tmp_diplom_grades of one
    // document, on this connection; empty unless the holder's latest group
    // learns a retraining programme.
    void BuildRetrainingTables(qint32 Djid);
    // The retraining diploma; ProgramType 1 prints its qualification page at
    // once, else the pages are chosen.
    void PrintRetrainingDiploma(qint32 Djid, qint32 ProgramType);
    // The academic certificate's (Academic) or the certificate's holder row
    // and graded lines.
    void BuildCertificateTables(qint32 Djid, bool Academic);
    void PrintCertificate(qint32 Djid, bool Academic);

private:
    void buildUi();
    // The list's conditions on category, kind and dates (the school year
    // on the given date column).
    QString FilterConditions(const QString &YearDate, const QString &RowFilter = QString()) const;
    bool RecordFormPresent() const;
    // The institution and the document's signatures, as every diploma prints them.
    void LoadDocumentParams(qint32 Djid, TxpMemParamManager &Params);
};

TxpDocsJournalLookForm *CreateDocsJournalLookForm(const QString &TableName, const QString &KeyField, QObject *Owner);
