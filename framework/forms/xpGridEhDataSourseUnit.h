#pragma once

#include "DBGridEh.h"
#include "MemTable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QFontMetrics;
class QMenu;
class TqdmQuery;
class TxpFindIndicatorForm;
class TxpForm;
class TxpTableEvents;

// The grid options of the list forms and frames: multi-line titles shaded
// down to the form colour with a vertical margin of 5, the find dialog, hot
// tracking and the (inactive) row-detail panel their descendants may fill.
void SetupListGrid(TDBGridEh *Grid);

// The width of the widest of the texts, or some width of at least Cap once
// one reaches it (what fitting a column to its values needs, without
// measuring every one of a long list).
int MaxTextWidth(const QFontMetrics &Metrics, const QStringList &Texts, int Cap);

// The glue between one list grid and the data service: loads the list from
// the owner's SQL into an in-memory table, sets the columns up, keeps sort,
// filter, column order, widths and hidden columns across reloads and runs,
// and carries out the list's record operations (add, edit, delete, copy,
// export, popup menu). Every list form and list frame owns one. GUI thread.
class TxpGridEhDataSourse
{
public:
    // Events; unassigned by default. Sender is the owner, for OnBeforeDelete
    // the grid.
    using TAllowEvent = std::function<void(QObject *Sender, bool &Allow)>;
    using TCanDeleteEvent = std::function<bool(QObject *Sender, qint32 Id)>;
    using TPopupItemsEvent = std::function<void(QObject *Sender, std::array<bool, 6> &Items, int High)>;
    using TDeleteRecordEvent = std::function<void(QObject *Sender, qint32 Id, bool &Allow)>;
    using TGetSQLEvent = std::function<void(QObject *Sender, QString &SQL)>;
    using TFormEvent = std::function<void(QObject *Sender, TxpForm *Form)>;
    // Exported: set by an owner that exported the list itself.
    using TExportEvent = std::function<void(QObject *Sender, bool &Exported)>;

    // The popup items by tag.
    enum TPopupTag { ptExport = 0, ptFilterBySelection = 1, ptExcludeSelection = 2, ptColumnSettings = 4,
                     ptCopyRecord = 5, ptCopyCellText = 6 };

    // Owner: the form or frame (may be nullptr); Grid: not owned.
    TxpGridEhDataSourse(QObject *Owner, TDBGridEh *Grid);
    virtual ~TxpGridEhDataSourse();
    TxpGridEhDataSourse(const TxpGridEhDataSourse &) = delete;
    TxpGridEhDataSourse &operator=(const TxpGridEhDataSourse &) = delete;

    TAllowEvent OnBeforeAdd;
    TCanDeleteEvent OnCanDelete;
    TPopupItemsEvent OnPopupItems;
    TAllowEvent OnBeforeDelete;
    TDeleteRecordEvent OnDeleteRecord;
    TAllowEvent OnCheckAccess;
    TAllowEvent OnLoadLayout;
    TAllowEvent OnBeforeEdit;
    TGetSQLEvent OnGetSQL;
    TFormEvent OnEditFormCreated;
    TFormEvent OnAfterEdit;
    TExportEvent OnExport;

    QObject *Owner() const { return m_owner; }
    void SetOwner(QObject *Owner) { m_owner = Owner; }
    TDBGridEh *Grid() const { return m_grid; }
    xp::MemTable *MemTable() const { return m_memTable.get(); }
    TqdmQuery *Query() const { return m_query.get(); }
    TxpTableEvents *TableEvents() const { return m_tableEvents.get(); }
    QMenu *PopupMenu() const { return m_popupMenu.get(); }
    TColumnEh *KeyColumn() const { return m_keyColumn; }

    // The record form's parameter text; also part of the grid name and the
    // layout key.
    QString ParamText;
    // Titles of the columns the user hid in this grid.
    QStringList HiddenColumns;
    bool Initialized = false;
    // Owner of the busy form and the column dialog; nullptr: none.
    QPointer<QObject> IndicatorOwner;
    qint32 LastID = -1;
    bool TreeMode = false;
    bool ShowIndicator = true;
    QString TreeKeyField;
    QString TreeParentField;
    // The text OnGetSQL produced last.
    QString SQL;
    QString ExportFileName;

    const QString &TableName() const { return m_tableName; }
    void setTableName(const QString &Name);
    const QString &KeyField() const { return m_keyField; }
    void SetKeyField(const QString &Name);

    void InitSource();
    // Saves the column layout; the next load configures again.
    void CloseData();
    // Loads the list (behind the busy form when ShowIndicator).
    void Refresh();
    // The load; Indicator may be nullptr.
    void ExecuteProcess(TxpFindIndicatorForm *Indicator);
    // Whether the last load finished (false after a failed one: the list
    // shown is not the data).
    bool Loaded() const { return m_loaded; }

    qint32 CurrentID();
    int SelectedCount();
    qint32 SelectedID(int I);
    void SelectedValue(int I, const QString &FieldName, QString &Text);
    void SelectedIDs(QString &Text);
    void KeyLists(QStringList &List, int PerLine, bool StartWithZero);
    int IndexOfColumn(const QString &Text) const;
    TColumnEh *ColumnByField(const QString &FieldName) const;
    void LocateID(qint32 Id);
    void PinColumn(TColumnEh *Column);
    void AddPopupItem(QAction *Item);
    bool CanDelete(qint32 Id);
    bool DeleteDependents(qint32 Id);
    // False when nothing was deleted (refused, lock not taken).
    bool DeleteNode(qint32 Id);
    void ExportToSpreadsheet();
    // Ctrl+C and the popup item: the cell (or row) text to the clipboard.
    void CopyCellText();

    virtual void CallEditForm();
    virtual void CallDeleteForm();
    virtual void CallAddForm();
    // The new key, 0 when nothing was copied.
    virtual qint32 CopyRecord();

    // Layout and hidden columns.
    void SaveColumnLayout();
    void LoadColumnLayout();
    void LoadHiddenColumns();
    void AutoFitColumns();
    // A query column named "index_" + another column's name is that
    // column's sort key: sorting by the column orders by it.
    void SetSortKeyColumns(const QStringList &QueryNames);
    void BuildPopupMenu();
    void PopupItemClick(int Tag);

    // "\Software\xpLumera\LookForms\<owner class>\<table>\<param text>".
    QString RegistryKey() const;
    // ParamText + TableName.
    QString GridName() const { return ParamText + m_tableName; }

    // The bare class name of an object (no namespace), empty for nullptr.
    static QString OwnerClassName(const QObject *Owner);

private:
    void FilterBySelection(bool Exclude);
    void ShowColumnSettings();
    void RunBatch(const QStringList &Statements);
    // The batch under the record's lock, then AfterDelete; false when the
    // lock was not taken (nothing ran).
    bool RunLockedDelete(qint32 Id, const QStringList &Statements);

    QPointer<QObject> m_owner;
    QPointer<TDBGridEh> m_grid;
    std::unique_ptr<xp::MemTable> m_memTable;
    std::unique_ptr<TqdmQuery> m_query;
    std::unique_ptr<QMenu> m_popupMenu;
    std::unique_ptr<TxpTableEvents> m_tableEvents;
    TColumnEh *m_keyColumn = nullptr;
    QString m_tableName;
    QString m_keyField;
    bool m_loaded = false;
};
