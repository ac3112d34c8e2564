#pragma once

#include <QDialog>

class QFileDialog;
class QPlainTextEdit;
class QPushButton;

// "Журнал импорта": the log text of a timetable import, which can be
// saved to a text file.
class TxpImportLogForm : public QDialog
{
    Q_OBJECT
public:
    explicit TxpImportLogForm(QWidget *Owner = nullptr);
    ~TxpImportLogForm() override;

    QPlainTextEdit *memoLog = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;
    QFileDialog *dlgSave = nullptr;

    // Shows the text modally.
    void ShowLog(const QString &Text);

    void btnCloseClick();
    void btnSaveClick();
};
