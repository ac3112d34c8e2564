#pragma once

#include "xpFormUnit.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TStringList;

// The modal dialog in which the user enters the data service's address and
// picks a database from the list the service reports. It works on the data
// module's connection; warnings go through the data module's dialogs.
class TxpConnectionForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpConnectionForm(QObject *Owner = nullptr);
    ~TxpConnectionForm() override;

    // True and the three values when the user confirmed; a port of 0 is shown as 7079.
    static bool Execute(QString &Database, QString &Host, quint16 &Port);

    QLabel *Label1 = nullptr;
    QLineEdit *ServerEdit = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *PortEdit = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *DataBaseEdit = nullptr;
    QPushButton *RefreshButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *OkButton = nullptr;

    // Database names, in the order of the titles in DataBaseEdit.
    std::unique_ptr<TStringList> Names;
    // The database to preselect.
    QString Database;

    void FormCreate() override;
    void FormShow() override;
    void RefreshButtonClick();
    void OkButtonClick();
    bool CheckFields();

protected:
    TxpConnectionForm(QObject *Owner, TDeferredCreate);

private:
    void buildUi();
};
