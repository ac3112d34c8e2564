#pragma once

#include "StructureReportTable.h"
#include "xpFormUnit.h"

#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <memory>

class QPushButton;
class QToolButton;
class TxpDepartmentsForm;

// The record of one node of the structure tree; freed with the node.
class TDepartmentNode : public QTreeWidgetItem, public TOrgTreeNodeData
{
public:
    // The parent id under which the row was placed.
    qint32 owner = 0;

    qint32 Did() const { return did.toInt(); }
    // The texts of the three columns and the colour of the unchecked mark.
    void ShowValues();
};

// The tree of the form: internal drag and drop by the form's rules.
class TDepartmentsTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TDepartmentsTree(TxpDepartmentsForm *Form, QWidget *Parent);
    // Off for a read-only user: no dragging, no double click.
    bool HandlersAttached = true;

protected:
    void startDrag(Qt::DropActions Actions) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    TxpDepartmentsForm *m_form;
};

// The organisation of the institution as one tree: units and their staff
// positions, opened in the units' record forms, moved by drag and drop,
// ordered among siblings, rebuilt by the server and printed as the
// staffing map.
class TxpDepartmentsForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpDepartmentsForm(QObject *Owner = nullptr);
    ~TxpDepartmentsForm() override;

    // --- components
    TDepartmentsTree *Grid = nullptr;
    QWidget *Panel = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *EditButton = nullptr;
    QToolButton *UpButton = nullptr;
    QToolButton *DownButton = nullptr;
    QPushButton *NewDataButton = nullptr;
    QPushButton *PrintButton = nullptr;

    // --- options
    qint32 position = 0;
    qint32 Zam1 = 0;
    qint32 Zam2 = 0;
    bool StructureClosed = false;

    QString GetAccessSection() const override;
    void SetAccess() override;
    void FormCreate() override;
    void FormShow() override;
    void FormResize();

    void LoadTree();
    void FillTree(TDepartmentNode *Node, qint32 P);
    void EditFocusedNode();
    void RefreshNode(TDepartmentNode *Node);
    void SaveSiblingOrder(TDepartmentNode *Node);

    // --- handlers
    void EditButtonClick();
    void GridColumnDblClick();
    void NewDataButtonClick();
    void UpButtonClick();
    void DownButtonClick();
    void PrintButtonClick();
    // Whether S may be dropped onto T.
    bool GridDragOver(TDepartmentNode *S, TDepartmentNode *T) const;
    // Moves S under T and writes the move; a T inside S's own subtree is
    // refused with an error before anything is sent.
    void GridDragDrop(TDepartmentNode *S, TDepartmentNode *T);

    // --- the staffing map
    void FillReportTable();
    void AddReportRow(int PosRoot, int PosLvl, bool IsGroup, bool HasName, const QString &ParamName,
                      const QString &ParamValue, const QString &GroupName, const QString &HeaderCode, QString Rate,
                      QString RateOverlay, const QString &Tariff, const QString &MilKode);
    // The statements the print has collected, sent as one text.
    const QString &ReportStatements() const;

    TDepartmentNode *FocusedNode() const;
    TDepartmentNode *RootNode() const;
    static TDepartmentNode *NodeOf(QTreeWidgetItem *Item);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildUi();
    void moveSibling(TDepartmentNode *Node, int NewIndex);

    static TOrgTreeNode StructureNodeOf(TDepartmentNode *Node);
    std::unique_ptr<TStructureReportTable> m_table;
};
