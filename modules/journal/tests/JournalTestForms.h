#pragma once

// The journal form as the form, grades and attendance cases open and probe it.
#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpqdmJournalFormUnit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QList>
#include <QPointer>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

namespace journal_test {

// A journal shown in term mode; the fixture deletes what stays in Forms.
inline TxpqdmJournalForm *openJournal(QList<QPointer<TxpqdmJournalForm>> &Forms)
{
    auto *f = new TxpqdmJournalForm(nullptr);
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    Forms.append(f);
    f->show();
    QApplication::processEvents();
    return f;
}

// Group 941 and the discipline chosen, loaded.
inline TxpqdmJournalForm *loadedJournal(QList<QPointer<TxpqdmJournalForm>> &Forms, qint64 Course = 971)
{
    TxpqdmJournalForm *f = openJournal(Forms);
    EXPECT_TRUE(SelectComboByKey(f->ClassNameEdit, 941));
    EXPECT_TRUE(SelectComboByKey(f->PredmetEdit, Course));
    f->RefreshButton->click();
    return f;
}

inline TcxTreeListColumn *col(TxpqdmJournalForm *f, const char *name)
{
    TcxTreeListColumn *c = f->Grid->ColumnByName(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Focuses the learner's cell; false when there is none.
inline bool focus(TxpqdmJournalForm *f, qint32 Key, const char *name)
{
    TcxTreeListNode *n = f->FindRowByKey(Key);
    TcxTreeListColumn *c = f->Grid->ColumnByName(QString::fromLatin1(name));
    if (!n || !c)
        return false;
    // Totals and control columns start hidden; the grid focuses shown ones.
    if (!c->IsVisible()) {
        c->setVisible(true);
        f->Grid->ApplyBands(0);
    }
    f->Grid->SetFocusedNode(n);
    f->Grid->SetFocusedColumn(c);
    return f->Grid->GetFocusedNode() == n && f->Grid->GetFocusedColumn() == c;
}

// Focuses a cell the user cannot select (a service row, the average column)
// as other code may; the journal's selection rules apply again afterwards.
inline void forceFocus(TxpqdmJournalForm *f, TcxTreeListNode *n, TcxTreeListColumn *c)
{
    auto onNode = f->Grid->OnCanSelectNode();
    auto onColumn = f->Grid->OnCanSelectColumn();
    f->Grid->setOnCanSelectNode(nullptr);
    f->Grid->setOnCanSelectColumn(nullptr);
    if (n)
        f->Grid->SetFocusedNode(n);
    if (c)
        f->Grid->SetFocusedColumn(c);
    f->Grid->setOnCanSelectNode(onNode);
    f->Grid->setOnCanSelectColumn(onColumn);
}

// The width the font-size step fits a column to: its caption in bold + 8,
// at least each value + 8, the last column 8 more.
inline int fittedWidth(TcxCustomTreeList *g, TcxTreeListColumn *c)
{
    QFont bold = g->font();
    bold.setBold(true);
    int w = QFontMetrics(bold).horizontalAdvance(c->Caption()->Text()) + 8;
    for (TcxTreeListNode *n = g->GetFirstNode(); n; n = n->GetNext())
        w = std::max(w, QFontMetrics(g->font()).horizontalAdvance(n->GetDisplayText(c)) + 8);
    return c->GetItemIndex() == g->GetColumnCount() - 1 ? w + 8 : w;
}

inline void put(TxpqdmJournalForm *f, qint32 Key, const char *name, const QString &v)
{
    f->FindRowByKey(Key)->setValue(f->Grid->ColumnByName(QString::fromLatin1(name))->GetItemIndex(), v);
}

} // namespace journal_test
