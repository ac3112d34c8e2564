#pragma once

#include "xpEditFormUnit.h"

class TcxDBCombobox;
class TcxDBTextEdit;
class TcxSpinEdit;

// One state of the lesson-control journal: its title, whether it is in
// force, and its place in the list.
class TxpJournalMonitoringOptionsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpJournalMonitoringOptionsEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtTitle = nullptr;
    TcxDBCombobox *cbState = nullptr;
    TcxSpinEdit *edtSort = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
