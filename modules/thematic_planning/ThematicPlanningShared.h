#pragma once

// What the thematic-plan forms build and read the same way: glow buttons in
// a row, the top rows of a grid, blank cells, and the proposals grid of a
// complex thematic plan, of a discipline's as of a stream's.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QLayout;
class QWidget;
class TAdvGlowButton;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TBufDataset;

namespace tp {

// A glow button that is never the default button, added to Layout.
TAdvGlowButton *glowButton(QWidget *Parent, QLayout *Layout, const char *Name, const QString &Caption);

// The grid's top-level rows, in order.
QList<TcxTreeListNode *> topRows(TcxTreeList *Grid);
QVariant cell(TcxTreeListNode *Row, TcxTreeListColumn *Column);
// Null, unset or only blanks.
bool isBlank(const QVariant &Value);

// One proposal as its dialog edits it.
struct TProposal
{
    QString Text;
    qint32 Author = 0;
    QString AuthorName;
    QDateTime Date;
};

// The proposals grid: its hidden key, author and changed mark, and the
// author's name, date and text it shows.
struct TProposalGrid
{
    TcxTreeList *Grid = nullptr;
    TcxTreeListColumn *Id = nullptr;
    TcxTreeListColumn *Mid = nullptr;
    TcxTreeListColumn *Changed = nullptr;
    TcxTreeListColumn *Teacher = nullptr;
    TcxTreeListColumn *Date = nullptr;
    TcxTreeListColumn *Text = nullptr;

    using TEdit = std::function<bool(TProposal &)>;

    // Rows from a query of IdField, mid, teacher, date and note.
    void Fill(TBufDataset &Query, const QString &IdField) const;
    TProposal Read(TcxTreeListNode *Row) const;
    // Writes the proposal into the row and marks it changed.
    void Write(TcxTreeListNode *Row, const TProposal &Proposal) const;
    // A new proposal from the dialog; the new row, or null when the dialog
    // was cancelled or left the text empty.
    TcxTreeListNode *Add(const TEdit &Edit) const;
    // The focused proposal through the dialog; true when something changed
    // (a proposal emptied is taken out).
    bool EditFocused(const TEdit &Edit) const;
    // The focused row when it is the current user's; otherwise says that
    // only one's own can go, and gives null.
    TcxTreeListNode *FocusedOwn() const;

    // The changed rows written: Store gets the row's stored key (0 for a new
    // one) and the SQL literals of author, text and date, and gives the key
    // stored. The keys of the rows kept, unchanged ones among them (with
    // KeepUnstored also those without a key).
    using TStore = std::function<qint32(TcxTreeListNode *Row, qint32 Id, const QString &Mid, const QString &Text, const QString &Date)>;
    QStringList Store(const TStore &Write, bool KeepUnstored) const;
};

// The user's proposals of the plan that are not among Kept go:
// "delete from <Table> where   <PlanField> = <Plan>  and mid = <user>
//  and <IdField> not in (<Kept joined by Separator>)".
QString deleteOtherProposals(const QString &Table, const QString &PlanField, qint32 Plan, const QString &IdField,
                             const QStringList &Kept, const QString &Separator);

} // namespace tp
