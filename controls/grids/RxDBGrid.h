#pragma once

#include "DataSource.h"
#include "cxproperties.h"
#include "xpComponent.h"

#include <QFlags>
#include <QString>
#include <QTableView>

#include <memory>
#include <vector>

namespace xp {
class DataSetModel;
}

enum TDBGridOption {
    dgEditing = 0x1,
    dgAlwaysShowEditor = 0x2,
    dgTitles = 0x4,
    dgIndicator = 0x8,
    dgColumnResize = 0x10,
    dgColLines = 0x20,
    dgRowLines = 0x40,
    dgTabs = 0x80,
    dgRowSelect = 0x100,
    dgAlwaysShowSelection = 0x200,
    dgConfirmDelete = 0x400,
    dgCancelOnExit = 0x800,
    dgMultiselect = 0x1000
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridOptions)

enum TOptionRx { rdgAllowQuickSearch = 0x1, rdgAllowFilterForm = 0x2, rdgAllowSortForm = 0x4 };
Q_DECLARE_FLAGS(TOptionsRx, TOptionRx)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOptionsRx)

class TRxDBGrid;

// One column of the grid: the field it shows, its title, width and
// visibility.
class TRxColumn
{
public:
    TRxColumn(TRxDBGrid *grid, QString fieldName) : m_grid(grid), m_fieldName(std::move(fieldName)) {}

    const QString &FieldName() const { return m_fieldName; }
    // The column's field, nullptr when the dataset lacks it.
    TField *Field() const;
    int Index() const;
    QString Title() const;
    void SetTitle(const QString &title);
    int Width() const;
    void SetWidth(int width);
    bool Visible() const;
    void SetVisible(bool visible);

private:
    friend class TRxDBGrid;
    TRxDBGrid *m_grid;
    QString m_fieldName;
    QString m_title;
    int m_width = -1; // -1: the grid's default
    bool m_visible = true;
};

struct TRxSearchOptions
{
    TColor HilightColor = clDefault;
};

// The data grid of the RX set over a data source. The current row follows
// the dataset's cursor and moving in the grid moves the cursor. Without
// columns of its own it shows every field. It edits cells only with
// dgEditing. Typed characters pass through UTF8KeyPress first (a handler
// that empties the key consumes it); clicks call Click.
class TRxDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TRxDBGrid(QWidget *parent = nullptr);
    ~TRxDBGrid() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);

    int ColumnCount() const { return int(m_columns.size()); }
    TRxColumn *Column(int index) const;
    TRxColumn *AddColumn(const QString &fieldName);
    void ClearColumns();

    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);
    TOptionsRx OptionsRx() const { return m_optionsRx; }
    void SetOptionsRx(TOptionsRx options) { m_optionsRx = options; }
    TRxSearchOptions &SearchOptions() { return m_searchOptions; }
    TColor SelectedColor() const { return m_selectedColor; }
    void SetSelectedColor(TColor color);

    // The field of the current column (the first visible one when there is
    // no current cell).
    TField *SelectedField() const;
    // Widths from the titles and the shown texts.
    void AutoSizeColumns();

    XP_EVENT(TNotifyEvent, OnClick)
public:

    xp::DataSetModel *Model() const { return m_model; }

protected:
    // The UTF-8 text of a typed character; emptying it consumes the key.
    virtual void UTF8KeyPress(QString &key);
    virtual void Click();
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class TRxColumn;
    // Widths, visibility and titles of the own columns again (a reset of
    // the rows resets the header).
    void ApplyColumns();
    void FollowCursor(int row);

    xp::DataSetModel *m_model;
    std::vector<std::unique_ptr<TRxColumn>> m_columns;
    TDBGridOptions m_options = dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs
                               | dgConfirmDelete | dgCancelOnExit;
    TOptionsRx m_optionsRx;
    TRxSearchOptions m_searchOptions;
    TColor m_selectedColor = clDefault;
    int m_following = 0;
    int m_applying = 0;
};
