/*
 * Keeps a tree beside the plan grid so that a cell's value can be carried to the rows above it.
 * AddChild builds the tree downwards and FindByPath finds a place in it, while the two sum methods
 * climb the Parent links. Children own their nodes; the other pointers are plain links.
 */
#include "TPlanNodeData.h"

#include "Variants.h"
#include "cxTreeList.h"

namespace {

// Reads a cell as a whole number, cutting the fraction: "12.9" gives 12, " 7 " gives 7 and "abc"
// gives 0.
int planNodeCellInt(const QVariant &v)
{
    if (xp::varIsEmptyOrNull(v))
        return 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? int(d) : 0;
}

} // namespace

// Destroys the whole subtree, so pointers obtained from AddChild or FindByPath below this node
// become invalid.
void TPlanNodeData::ClearChildren()
{
    Children.clear();
}

TPlanNodeData *TPlanNodeData::AddChild(TcxTreeListNode *Row, int Type, int Id)
{
    auto child = std::make_unique<TPlanNodeData>();
    child->NodeType = Type;
    child->Id = Id;
    child->GridNode = Row;
    child->Parent = this;
    if (Row)
        Row->setData(child.get());
    Children.push_back(std::move(child));
    return Children.back().get();
}

TPlanNodeData *TPlanNodeData::FindByPath(int Block, int Cycle, int Group, int Module)
{
    TPlanNodeData *node = this;
    for (int key : {Block, Cycle, Group, Module}) {
        // The first key below 1 ends the walk: (2, 0, 5, 0) returns block 2 without looking for
        // group 5.
        if (key < 1)
            break;
        TPlanNodeData *next = nullptr;
        for (const auto &c : node->Children)
            if (c->Id == key) {
                next = c.get();
                break;
            }
        if (!next)
            break;
        node = next;
    }
    return node;
}

void TPlanNodeData::AddToParents(TcxTreeListColumn *Column)
{
    if (!GridNode || !Column)
        return;
    const int index = Column->ItemIndex();
    const QVariant own = GridNode->getValue(index);
    if (xp::varIsEmptyOrNull(own) || own.toString().trimmed().isEmpty())
        return;
    const int v = planNodeCellInt(own);
    for (TPlanNodeData *p = Parent; p; p = p->Parent) {
        if (!p->GridNode)
            continue;
        const int sum = planNodeCellInt(p->GridNode->getValue(index)) + v;
        p->GridNode->setValue(index, sum == 0 ? QVariant() : QVariant(sum));
    }
}

void TPlanNodeData::ApplyValueChange(TcxTreeListColumn *Column, const QVariant &NewValue)
{
    if (!GridNode || !Column)
        return;
    const int index = Column->ItemIndex();
    const QVariant old = GridNode->getValue(index);
    const bool oldEmpty = xp::varIsEmptyOrNull(old), newEmpty = xp::varIsEmptyOrNull(NewValue);
    if (oldEmpty && newEmpty)
        return;
    if (!oldEmpty && !newEmpty && old.toString() == NewValue.toString())
        return;
    // Only the difference travels up: changing 4 to 6 turns an ancestor's 10 into 12.
    const int d = planNodeCellInt(NewValue) - planNodeCellInt(old);
    if (d == 0)
        return;
    for (TPlanNodeData *p = Parent; p; p = p->Parent) {
        if (!p->GridNode)
            continue;
        const int sum = planNodeCellInt(p->GridNode->getValue(index)) + d;
        p->GridNode->setValue(index, sum == 0 ? QVariant() : QVariant(sum));
        p->GridNode->UpdateCell(Column);
    }
}
