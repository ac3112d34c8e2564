#pragma once

// The file of an export to a spreadsheet, remembered per caller in the
// per-user registry.

#include "xpFormUnit.h"

#include <QString>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QToolButton;
class TAdvGlowButton;

class TSaveToXLSDialogForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TSaveToXLSDialogForm(QObject *Owner = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *FieldNameEdit = nullptr;
    QToolButton *FieldNameEditButton = nullptr;
    QCheckBox *ShowExcelCheckBox = nullptr;
    QCheckBox *HeaderExportCheckBox = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    QFileDialog *SaveDialog = nullptr;

    QString DefaultFileName;
    // Set by the caller; the name remembered under it is shown in the edit.
    QString RegistryKey;
    void SetRegistryKey(const QString &Key);
    // "\Software\xpLumera\" + the form's name + the caller's key.
    QString RegistryPath() const;

    void FormCreate() override;
    void FieldNameEditButtonClick();
    void SaveButtonClick();
    void CancelButtonClick();

private:
    void buildUi();
};
