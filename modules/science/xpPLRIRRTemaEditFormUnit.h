#pragma once

// "Тематический план патентно-лицензионной, изобретательской и
// рационализаторской работы": the yearly thematic plan with its works on
// four tabs, whose order differs from the section numbers.

#include "xpPLRIRRBaseEditForm.h"

class TxpPLRIRRTemaEditForm : public TxpPLRIRRBaseEditForm
{
    Q_OBJECT
public:
    explicit TxpPLRIRRTemaEditForm(QObject *Owner = nullptr);

    // "plrirr_tema\<id>\".
    static int MatchRecordPath(const QString &Path);

    // Tab 1 → 1, 2 → 3, 3 → 4, 4 → 2, any other → 0.
    int SectionOfPage(int Page) const override;
    void NewData() override;
    void MoveWork(bool Up);
    void DataGridDblClick();

protected:
    QString WorkingCopySQL(int Section) const override;
    QString WriteBackSQL(int Section) const override;
    std::unique_ptr<TxpPLRIRRRowEditForm> CreateRowDialog() override;
    void Print(qint32 Key) override;
};

// Prints the thematic plan of that key by the sections the user ticks.
void PrintPLRIRRTema(qint32 Id);
