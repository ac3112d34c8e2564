#pragma once

// "Работа": one work of a thematic plan, edited in the section's working
// copy, with its period and the author picked from the staff (only the
// texts are kept).

#include "xpPLRIRRRowEditForm.h"

class QCheckBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxDateEdit;

class TxpPLRIRRTemaWorkEditForm : public TxpPLRIRRRowEditForm
{
    Q_OBJECT
public:
    explicit TxpPLRIRRTemaWorkEditForm(QObject *Owner = nullptr);

    // The working copy's computed columns: the author "fio, position", and
    // the period "dd.mm - dd.mm" with an empty part for a missing date.
    static QString AuthorExpression();
    static QString PeriodExpression();

    // --- components
    TcxDBTextEdit *cxNum = nullptr;
    TcxDBMemo *cxTitle = nullptr;
    TcxDateEdit *cxDateFrom = nullptr, *cxDateTo = nullptr;
    TcxDBTextEdit *cxPos = nullptr, *cxFIO = nullptr, *cxDivision = nullptr;
    TAdvGlowButton *sbPos = nullptr, *sbFIO = nullptr, *sbDivision = nullptr;
    TcxDBMemo *cxProposal = nullptr;
    QCheckBox *cxDone = nullptr;

    // --- state
    // The keys last chosen through the buttons; 0 at every opening.
    qint32 PositionKey = 0, PersonKey = 0, DivisionKey = 0;

    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void FormShow() override;

    // --- handlers
    void sbPosClick();
    void sbFIOClick();
    void sbDivisionClick();

private:
    void buildUi();
    void setText(const char *Field, const QString &Text);
};
