#pragma once

// "План ПЛР и ИРР": the yearly plan of patent-licensing and inventive and
// rationalisation work with its events in five sections.

#include "xpPLRIRRBaseEditForm.h"

class TxpPLRIRREditForm : public TxpPLRIRRBaseEditForm
{
    Q_OBJECT
public:
    explicit TxpPLRIRREditForm(QObject *Owner = nullptr);

    // "plrirr\<id>\".
    static int MatchRecordPath(const QString &Path);

    void MoveEvent(bool Up);

protected:
    QString WorkingCopySQL(int Section) const override;
    QString WriteBackSQL(int Section) const override;
    std::unique_ptr<TxpPLRIRRRowEditForm> CreateRowDialog() override;
    void Print(qint32 Key) override;
};

// Prints the plan of that key by the sections the user ticks; the report
// reads the saved rows only.
void PrintPLRIRRPlan(qint32 Id);
