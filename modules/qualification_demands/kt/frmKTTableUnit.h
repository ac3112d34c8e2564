#pragma once

// The frame of a table block: in value mode a tree grid of group rows and
// data rows for the document's specialty; in design mode the editors of the
// header, the footer, the columns and the grouping levels.

#include "frmKTBlockUnit.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class KTColumnHeader;
class KTRow;
class KTTable;
class KTTableGroupDesc;
class KTTableGroupRow;

class TKTTableFrame : public TKTBlockFrame
{
public:
    explicit TKTTableFrame(QWidget *Parent = nullptr);
    ~TKTTableFrame() override;

    // Value mode.
    TcxTreeList *ValueGrid = nullptr;
    TcxTreeListColumn *RowIDColumn = nullptr;
    QToolButton *AddRow = nullptr;
    QToolButton *DeleteRow = nullptr;
    QToolButton *UpRow = nullptr;
    QToolButton *DownRow = nullptr;
    QToolButton *AddSub = nullptr;
    // Design mode.
    QWidget *PnlEditHeader = nullptr;
    QCheckBox *cbShowHeader = nullptr;
    QPlainTextEdit *EdtHeader = nullptr;
    QWidget *PnlEditFooter = nullptr;
    QCheckBox *cbShowFooter = nullptr;
    QPlainTextEdit *EdtFooter = nullptr;
    QTabWidget *TableEditPC = nullptr;
    QListWidget *lbFields = nullptr;
    QPushButton *btnAddCol = nullptr;
    QPushButton *btnRemoveCol = nullptr;
    QPushButton *btnColUp = nullptr;
    QPushButton *btnColDown = nullptr;
    QWidget *pnlColumn = nullptr;
    QLineEdit *edtColTitle = nullptr;
    QComboBox *cbFieldType = nullptr;
    QLineEdit *edtFieldName = nullptr;
    QComboBox *cbColQuery = nullptr;
    QPlainTextEdit *edtFieldQuery = nullptr;
    QCheckBox *edtMultiValue = nullptr;
    QListWidget *lbGroups = nullptr;
    QPushButton *btnAddGroup = nullptr;
    QPushButton *btnRemoveGroup = nullptr;
    QWidget *pnlGroup = nullptr;
    QLineEdit *EdtGroupTitle = nullptr;
    QComboBox *cbGroupType = nullptr;
    QLineEdit *edtGroup_link = nullptr;
    QComboBox *cbGrpQuery = nullptr;
    QPlainTextEdit *edtGroupQuery = nullptr;

    TcxStyleRepository *cxStyleRepository1 = nullptr;
    TcxStyle *StyleGroup1 = nullptr;
    TcxStyle *StyleGroup2 = nullptr;
    TcxStyle *StyleGroup3 = nullptr;
    TcxStyle *StyleGroup4 = nullptr;
    TcxStyle *StyleHeader = nullptr;

    int editedColumn = -1;
    int editedGroup = -1;

    // The value picker of "Поле БД" cells: runs the query, the first column
    // the key; the chosen keys as a comma list, true when confirmed.
    std::function<bool(const QString &SQL, const QString &KeyField, const QString &Caption, bool MultiSelect,
                       QString &Result)>
        PickValues;

    int GetDefaultHeight() override;
    void SetDesign(bool On) override;
    void ShowBlock() override;
    void StoreValues() override;
    void LoadDesign() override;
    void ApplyDesign() override;

    void AddRowClick();
    void AddSubClick();
    void DeleteRowClick();
    void UpRowClick();
    void DownRowClick();
    void ValueGridExit();
    void LinkEditorPropertiesButtonClick();
    void btnAddColClick();
    void btnRemoveColClick();
    void btnColUpClick();
    void btnColDownClick();
    void lbFieldsClick();
    void cbFieldTypeChange();
    void cbColQuerySelect();
    void btnAddGroupClick();
    void btnRemoveGroupClick();
    void lbGroupsClick();
    void cbGrpQueryChange();

    KTTable *Table() const;
    KTColumnHeader *EditedColumn() const;
    KTTableGroupDesc *EditedGroup() const;

private:
    void ShowColumn();
    void StoreColumn();
    void ShowGroup();
    void StoreGroup();
    void FillColumnList();
    void FillGroupList();
    void SetupColumnEditor(KTColumnHeader *Column);
    void MoveColumn(int Step);
    void MoveRow(bool Up);
    void RefreshGrid();
    void TakeColumnWidths();
    TcxTreeListNode *AppendNode(TcxTreeListNode *Parent);
    // The cell's text and key come from the link picker only.
    bool IsPickedCell(const TcxTreeListNode *Node, const TcxTreeListColumn *Column) const;
    static KTRow *RowOf(const TcxTreeListNode *Node);
    static KTTableGroupRow *GroupRowOf(const TcxTreeListNode *Node);
};
