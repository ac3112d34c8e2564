#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPushButton;
class QStyleOptionViewItem;
class QTableView;
class QWidget;
class TBufDataset;
class TDataSource;
class TStringList;

namespace xp {
class SimpleTableBufferModel;
}

// Edits a small reference table in place: rows are added, changed, marked
// for deletion or reverted in a memory buffer and written together, in one
// transaction, on Save. The opener creates it, sets the table, the column
// specifications and the key, calls LoadData and shows it modally; the form
// frees itself when closed.
class TxpSimpleTableEdit : public QDialog
{
    Q_OBJECT
public:
    // Row states kept in the buffer's last field; a loaded row holds Null,
    // which counts as unchanged.
    enum TRowStatus { rsUnchanged = 0, rsEdited = 1, rsNew = 2, rsDeleted = 3 };
    // Bits of Buttons.
    enum TButtonBit { bbAdd = 0, bbEdit = 1, bbDelete = 2, bbRevert = 3, bbSave = 4, bbCancel = 5 };

    explicit TxpSimpleTableEdit(QWidget *Owner = nullptr);
    ~TxpSimpleTableEdit() override;

    // --- set by the opener before LoadData. Table, key, specifications and
    // order come from code, never from user input: they go into the SQL as
    // they are.
    QString TableName;
    // Select items "column[::type] AS \"caption\"".
    QStringList FieldSpecs;
    QString KeyField;
    // Empty: the column of the first specification.
    QString OrderBy;
    // Columns whose names occur in this text cannot be edited.
    QString ReadOnlyFields;
    // One "%s" for the key; the record is in use when it returns a row.
    QString InUseSQL;

    // The rights object that decides whether the table may be edited; the
    // competence categories' unless the opener names another one.
    QString AccessSection = QStringLiteral("Справочники");
    QString AccessObject = QStringLiteral("Категории компетенций");
    void SetAccessObject(const QString &Section, const QString &Object);

    // Visible buttons, bit TButtonBit; 63 with full rights.
    int Buttons = 0;
    bool Loading = false;
    QColor EditedColor;
    QColor NewColor;
    QColor DeletedColor;

    void LoadData();

    // --- components
    QTableView *Grid = nullptr;
    TDataSource *dsBuf = nullptr;
    QWidget *BottomPanel = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *bAdd = nullptr;
    QPushButton *bEdit = nullptr;
    QPushButton *bDelete = nullptr;
    QPushButton *bRevert = nullptr;
    QPushButton *CancelButton1 = nullptr;
    TBufDataset &Buf() const { return *m_buf; }

    // The column name of a specification: before the first ":" when there is
    // one, else before the first blank; trimmed.
    static QString SpecColumnName(const QString &Spec);
    // Status of a buffer row shown in the grid (model row).
    int RowStatus(int Row) const;

    // --- handlers
    void FormCreate();
    void FormShow();
    // False refuses closing.
    bool FormCloseQuery();
    void FormClose();
    // Colours one cell by its row's status.
    void GridAdvDrawDataCell(int Status, QStyleOptionViewItem &Option) const;
    void SaveButtonClick();
    void CancelButtonClick();
    void CancelButton1Click();
    void bAddClick();
    void bEditClick();
    void bDeleteClick();
    void bRevertClick();
    void BufAfterEdit();
    void BufAfterInsert();
    void BufBeforePost();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void buildUi();
    void applyAccess();
    QString SelectText() const;
    bool IsRecordFree();
    void RevertRow();
    void SaveChanges();
    void MakeUpdateSQL();
    void MakeInsertSQL();
    void MakeDeleteSQL();
    QStringList ColumnNames() const;
    QString ValueLiteral(int Field) const;
    int CurrentStatus() const;
    void SetCurrentStatus(int Status);
    void CancelEditing();
    void updateColumns();
    void guard(const QString &Label, const std::function<void()> &Handler);

    std::unique_ptr<TBufDataset> m_buf;
    std::unique_ptr<TStringList> m_script;
    xp::SimpleTableBufferModel *m_model = nullptr;
    bool m_readOnly = true;
    // The grid's current row is being set from the buffer.
    bool m_syncing = false;
};
