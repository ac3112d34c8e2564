#pragma once

#include "ControlsTestSupport.h"
#include "cxTreeList.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace xp::testing {

// A shown tree list in a window, with named columns made through
// CreateColumn and laid out.
class TreeListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(640, 420);
        tree = new TcxTreeList(&window);
        tree->setObjectName(QStringLiteral("tlPlan"));
        tree->setGeometry(0, 0, 640, 420);
        QFont f = tree->font();
        f.setPixelSize(12);
        tree->setFont(f);
    }

    TcxTreeListColumn *addColumn(const QString &name, const QString &valueType = QStringLiteral("String"))
    {
        TcxTreeListColumn *column = tree->CreateColumn();
        column->setName(name);
        column->Caption()->setText(name);
        column->DataBinding()->setValueType(valueType);
        return column;
    }

    void show() { showAndWait(&window); }

    // Names of the nodes in the grid rows after the header, "" for a row
    // without node.
    QStringList rowNames(int column = 0) const
    {
        QStringList names;
        for (int row = tree->FirstDataRow(); row < tree->RowCount(); ++row) {
            TcxTreeListNode *node = tree->GetNodeByRow(row);
            names << (node ? node->getValue(column).toString() : QString());
        }
        return names;
    }

    TcxTreeListNode *node(TcxTreeListNode *parent, const QString &name)
    {
        TcxTreeListNode *n = parent ? parent->AddChild() : tree->Add();
        n->setValue(0, name);
        return n;
    }

    ControlDialogsScope scope;
    QWidget window;
    TcxTreeList *tree = nullptr;
};

} // namespace xp::testing
