#pragma once

// The hierarchy block -> cycle -> group -> module -> discipline kept beside
// the flat rows of the plan grid, so that sums can be carried upwards.

#include <QVariant>

#include <memory>
#include <vector>

class TcxTreeListNode;
class TcxTreeListColumn;

class TPlanNodeData
{
public:
    TPlanNodeData() = default;
    ~TPlanNodeData() = default;
    TPlanNodeData(const TPlanNodeData &) = delete;
    TPlanNodeData &operator=(const TPlanNodeData &) = delete;

    // 1 block, 2 cycle, 3 group, 4 module, 5 discipline; 0 the root.
    int NodeType = 0;
    int Id = 0;
    TcxTreeListNode *GridNode = nullptr;
    TPlanNodeData *Parent = nullptr;
    std::vector<std::unique_ptr<TPlanNodeData>> Children;

    void ClearChildren();
    // Creates the child, appends it and links it with the row both ways.
    TPlanNodeData *AddChild(TcxTreeListNode *Row, int Type, int Id);
    // Walks down by the keys that are at least 1; the deepest node reached.
    TPlanNodeData *FindByPath(int Block, int Cycle, int Group, int Module);
    // Adds the integer value of this node's cell to the same cell of every
    // ancestor with a row; a sum of 0 is shown empty.
    void AddToParents(TcxTreeListColumn *Column);
    // Moves the ancestors' cells of the column by new - old (integers, 0 when
    // empty or not a number) before the new value is stored.
    void ApplyValueChange(TcxTreeListColumn *Column, const QVariant &NewValue);
};
