#pragma once

// What the two admission plan trees (plan sets, campaign plans) share: their
// read-only columns and bottom buttons, the period text, the access rule and
// the node records kept alive beside the tree.

#include "cxTreeList.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QHBoxLayout;
class QWidget;
class TAdvGlowButton;
class TxpForm;

namespace receive_plan {

TcxTreeListColumn *AddColumn(TcxTreeList *Grid, TcxTreeListBand *Band, const char *Name, const QString &Caption,
                             const char *Type, int Width);
TAdvGlowButton *AddButton(QWidget *Owner, QHBoxLayout *Row, const char *Name, const QString &Caption);
// "dd.MM.yyyy - dd.MM.yyyy".
QString PeriodText(const QDateTime &Start, const QDateTime &End);
// True where the user's right on the form's section is "Чтение".
bool ReadOnlyByAccess(const TxpForm &Form);

// The records of the tree's nodes; a node points at its record.
template <class TData>
class TNodeStore
{
public:
    static TData *Data(const TcxTreeListNode *Node)
    {
        return Node ? static_cast<TData *>(Node->Data()) : nullptr;
    }
    void Clear(TcxTreeList *Grid)
    {
        if (Grid)
            Grid->Clear();
        m_records.clear();
    }
    TcxTreeListNode *Append(TcxTreeList *Grid, TcxTreeListNode *Parent, std::unique_ptr<TData> Record)
    {
        TcxTreeListNode *node = Parent ? Parent->AddChild() : Grid->Add();
        node->setData(Record.get());
        m_records.push_back(std::move(Record));
        return node;
    }

private:
    std::vector<std::unique_ptr<TData>> m_records;
};

} // namespace receive_plan
