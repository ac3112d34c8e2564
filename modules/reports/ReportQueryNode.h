#pragma once

#include <QString>
#include <QTreeWidgetItem>

class TqdmReportDataSet;

// One stored query of a template in the query tree.
struct TReportQueryNode
{
    qint32 Id = 0;
    QString Name;
    QString Description;
    QString SQL;
    QString LinkField;
    qint32 ParentId = 0;
    bool IsMaster = false;
    bool IsDetail = false;
    // Built from the node during a preparation; not owned.
    TqdmReportDataSet *DataSet = nullptr;
};

// The tree item that carries a node; columns Name, Description, LinkField.
class TReportQueryItem : public QTreeWidgetItem
{
public:
    explicit TReportQueryItem(const TReportQueryNode &Node) : Data(Node)
    {
        setText(0, Data.Name);
        setText(1, Data.Description);
        setText(2, Data.LinkField);
    }
    TReportQueryNode Data;
};
