/*
 * Declares the dialog that takes a conference record through SetRow, checks it in Validate and
 * returns the edited copy from Row.
 */
#pragma once

// A row of the science report's section IV: a science conference.

#include "ScienceReportRowDialog.h"
#include "ScienceReportRows.h"

class TScienceReportForumsEditForm : public TScienceReportRowDialog
{
    Q_OBJECT
public:
    explicit TScienceReportForumsEditForm(QObject *Owner = nullptr);

    QLineEdit *cxNum = nullptr, *cxTitle = nullptr, *cxPlace = nullptr, *cxTema = nullptr, *cxLaborFact = nullptr;
    QPlainTextEdit *cxGoal = nullptr, *cxMembers = nullptr, *cxOrators = nullptr, *cxResults = nullptr;

    void SetRow(const TScienceReportForumRec &Row);
    TScienceReportForumRec Row() const;

protected:
    bool Validate() override;

private:
    // Record last given to SetRow. Row copies it and overwrites the copy, so edits never change
    // it.
    TScienceReportForumRec m_row;
};
