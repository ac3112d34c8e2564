/*
 * Supplies small button and tree list helpers, and keeps proposals as grid rows until they are
 * saved. Fill loads the rows, while Add and EditFocused pass a proposal through an editing
 * callback and mark the row as changed. Store hands the marked rows to a writing callback and
 * returns the ids to keep. deleteOtherProposals takes such a list and builds the statement that
 * removes the current user's other records, so Store has to come first.
 */
#include "ThematicPlanningShared.h"

#include "AdvGlowButton.h"
#include "BufDataset.h"
#include "Clock.h"
#include "Field.h"
#include "TableEventsCatalogue.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QLayout>

namespace tp {

TAdvGlowButton *glowButton(QWidget *Parent, QLayout *Layout, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setCaption(Caption);
    // In a Qt dialog an auto-default button can be pressed by Enter, which this prevents.
    b->setAutoDefault(false);
    Layout->addWidget(b);
    return b;
}

// Returns a copied list of the top-level nodes; nested nodes are not included.
QList<TcxTreeListNode *> topRows(TcxTreeList *Grid)
{
    QList<TcxTreeListNode *> rows;
    for (int i = 0; i < Grid->Root()->GetCount(); ++i)
        rows << Grid->Root()->getItem(i);
    return rows;
}

QVariant cell(TcxTreeListNode *Row, TcxTreeListColumn *Column)
{
    return Row ? Row->getValue(Column->ItemIndex()) : QVariant();
}

// Text of spaces alone is blank, but a numeric 0 is not, since it reads as "0".
bool isBlank(const QVariant &Value)
{
    return !Value.isValid() || Value.isNull() || Value.toString().trimmed().isEmpty();
}

// Reads from the query's current position to its end and appends without clearing the grid.
// Changed is left unset, so Store treats loaded rows as already saved.
void TProposalGrid::Fill(TBufDataset &Query, const QString &IdField) const
{
    while (!Query.Eof()) {
        TcxTreeListNode *n = Grid->Add();
        n->setValue(Id->ItemIndex(), Query.FieldByName(IdField)->AsInteger());
        n->setValue(Mid->ItemIndex(), Query.FieldByName(u"mid")->IsNull() ? 0 : Query.FieldByName(u"mid")->AsInteger());
        n->setValue(Teacher->ItemIndex(), Query.FieldByName(u"teacher")->AsString());
        n->setValue(Date->ItemIndex(), Query.FieldByName(u"date")->AsVariant().toDateTime());
        n->setValue(Text->ItemIndex(), Query.FieldByName(u"note")->AsString());
        Query.Next();
    }
}

TProposal TProposalGrid::Read(TcxTreeListNode *Row) const
{
    const QVariant mid = cell(Row, Mid);
    return {cell(Row, Text).toString(), mid.isNull() ? 0 : VarToIntDef(mid, 0), cell(Row, Teacher).toString(),
            cell(Row, Date).toDateTime()};
}

void TProposalGrid::Write(TcxTreeListNode *Row, const TProposal &Proposal) const
{
    Row->setValue(Mid->ItemIndex(), Proposal.Author);
    Row->setValue(Teacher->ItemIndex(), Proposal.AuthorName);
    Row->setValue(Date->ItemIndex(), Proposal.Date);
    Row->setValue(Text->ItemIndex(), Proposal.Text);
    Row->setValue(Changed->ItemIndex(), true);
}

// The node is created only after the callback accepts a non-empty text, so a cancelled entry
// leaves no row behind. Its id is not set, and Store reads it as 0.
TcxTreeListNode *TProposalGrid::Add(const TEdit &Edit) const
{
    TProposal p;
    p.Date = xp::now();
    if (!Edit(p) || p.Text.isEmpty())
        return nullptr;
    TcxTreeListNode *n = Grid->Add();
    Write(n, p);
    Grid->FullRefresh();
    return n;
}

bool TProposalGrid::EditFocused(const TEdit &Edit) const
{
    TcxTreeListNode *n = Grid->GetFocusedNode();
    if (!n)
        return false;
    const TProposal old = Read(n);
    TProposal p = old;
    if (!Edit(p))
        return false;
    // The author's name is not compared; a callback that confirms the same text, author and date
    // leaves the row unmarked.
    if (p.Text == old.Text && p.Author == old.Author && p.Date == old.Date)
        return false;
    // Clearing the text deletes the row, so its id will be missing from the list Store returns.
    if (p.Text.isEmpty())
        n->Delete();
    else
        Write(n, p);
    Grid->FullRefresh();
    return true;
}

// Having no focused row gives null silently; a row of another author gives null with a message.
TcxTreeListNode *TProposalGrid::FocusedOwn() const
{
    TcxTreeListNode *n = Grid->GetFocusedNode();
    if (!n)
        return nullptr;
    const TxpUserInfo *user = xpApp().GetUserInfo();
    if (!user || Read(n).Author != qint32(user->Mid)) {
        ShowInformation(QStringLiteral("Удалять можно только записи созданные текущим пользователем."));
        return nullptr;
    }
    return n;
}

QStringList TProposalGrid::Store(const TStore &Write, bool KeepUnstored) const
{
    QStringList kept;
    for (TcxTreeListNode *r : topRows(Grid)) {
        const qint32 id = VarToIntDef(cell(r, Id), 0);
        if (!cell(r, Changed).toBool()) {
            // With KeepUnstored an unchanged row without an id adds "0" to the list; otherwise it
            // is left out.
            if (id > 0 || KeepUnstored)
                kept << QString::number(id);
            continue;
        }
        const TProposal p = Read(r);
        // The day precedes the month in this literal, so the database must read dates in that
        // order.
        const QString date =
            QStringLiteral("'") + p.Date.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")) + QStringLiteral("'");
        // The callback's result is kept instead of the old id, which is how a new row gets its key
        // into the list.
        kept << QString::number(Write(r, id, QString::number(p.Author), SqlStringLiteral(p.Text), date));
    }
    return kept;
}

QString deleteOtherProposals(const QString &Table, const QString &PlanField, qint32 Plan, const QString &IdField,
                             const QStringList &Kept, const QString &Separator)
{
    const TxpUserInfo *user = xpApp().GetUserInfo();
    QString del = QStringLiteral("delete from ") + Table + QStringLiteral(" where   ") + PlanField + QStringLiteral(" = ")
                  + QString::number(Plan) + QStringLiteral("  and mid = ") + QString::number(user ? qint32(user->Mid) : 0);
    // An empty list adds no exclusion, so the statement then covers all of this user's proposals
    // for the plan. With 5 and 8 kept, it spares those two.
    if (!Kept.isEmpty())
        del += QStringLiteral("  and ") + IdField + QStringLiteral(" not in (")
               + xp::SafeKeyList(Kept.join(u',')).replace(u',', Separator) + QStringLiteral(")");
    return del;
}

} // namespace tp
