#pragma once

// Where the grades of an attestation import are: the spreadsheet file, its
// sheet and the first row and column of the grades. The import itself is
// the attestation form's.

#include "xpFormUnit.h"

#include <QString>

class QFileDialog;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;
class TAdvGlowButton;

class TxpCertGradesImportForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCertGradesImportForm(QObject *Owner = nullptr);

    QLabel *cxLabel7 = nullptr;
    QLineEdit *SheetName = nullptr;
    QLabel *cxLabel11 = nullptr;
    QSpinBox *SkipRows = nullptr;
    QLabel *cxLabel8 = nullptr;
    QSpinBox *SkipCols = nullptr;
    QLabel *cxLabel9 = nullptr;
    QWidget *Panel1 = nullptr;
    TAdvGlowButton *XLSImport = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    QFileDialog *LoadDialog = nullptr;

    // The chosen file, empty until one is chosen.
    QString FileName;
    // A file was chosen through "Импорт".
    bool Accepted = false;

    void XLSImportClick();
    void CancelButtonClick();

private:
    void buildUi();
};
