#pragma once

#include "xpFormUnit.h"

#include <QStringList>

// Registers in files every document of the lesson-detail folders of the
// file store that the table does not list yet. It works while it is made
// and closes itself when shown.
class TCheckTemaPlanForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TCheckTemaPlanForm(QObject *Owner = nullptr);
    ~TCheckTemaPlanForm() override;

    void FormCreate() override;
    void FormShow() override;
    void RunCheck();
    void CollectServerFiles();
    void AddMissingFiles();

    // The store paths found by the last run.
    const QStringList &Paths() const { return m_paths; }
    // Statements sent by the last run's inserts.
    int InsertCount() const { return m_inserts; }

private:
    QStringList m_paths;
    int m_inserts = 0;
};
