#pragma once

#include "DCControlTypesUnit.h"
#include "StringList.h"
#include "cxCommonTypes.h"
#include "cxStyle.h"
#include "cxproperties.h"
#include "xpComponent.h"
#include "xpStringGrid.h"

#include <QPixmap>
#include <QRect>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QPainter;
class TImageList;
class TcxCustomTreeList;
class TcxTreeListNode;
class TcxTreeListColumn;
class TcxTreeListBand;
class TColumnCollection;
class TcxTreeListBands;
class TcxColumnProperties;

// The tree-list grid: nodes with one value per column shown as rows of a
// string grid, columns grouped under (nested) bands, merged cells, in-place
// editors. Rows count from the top including the header rows.

XP_ENUM(TcxTreeDataOption, tlCaseInsensitive, tlDeleting, tlInserting, tlEditing)
using TcxTreeDataOptions = xp::TSet<TcxTreeDataOption>;
XP_ENUM(TcxTreeSelectionOption, CellSelect, HideFocusRect, InvertSelect, MultiSelect)
using TcxTreeSelectionOptions = xp::TSet<TcxTreeSelectionOption>;
XP_ENUM(TColumnEditorClass, ceDefault, ceTextEdit, ceMemo, ceCheckBox, ceComboBox, ceCheckListBox, ceSpinEdit,
        ceDatePicker, ceButtonEdit, ceLookUp)
XP_ENUM(TcxTreeListBandFixedKind, tlbfNone, tlbfLeft, tlbfRight)
XP_ENUM(TcxTreeListGridLines, tlglNone, tlglHorz, tlglVert, tlglBoth)
XP_ENUM(TcxTreeListPaintStyle, tlpsStandard, tlpsCategorized)

// The kind of a column's values, from DataBinding.ValueType.
enum class TcxValueKind { vkString, vkInteger, vkFloat, vkDateTime, vkBoolean, vkObject, vkTime };

// How the grid talks to its in-place cell editors (see cxtreeeditors.h).
class IcxTreeColumnInterface
{
public:
    virtual ~IcxTreeColumnInterface() = default;
    virtual void ApplyProperties(TcxColumnProperties *properties) = 0;
    virtual void ApplyStyle(TcxStyle *style) = 0;
    virtual void GetValue(QVariant &value) = 0;
    virtual void SetValue(const QVariant &value) = 0;
    // Starts editing from a typed character; value is the cell's value.
    virtual void ApplyKey(const QVariant &value, QChar &key) = 0;
    virtual void DrawCell(QPainter &canvas, const QRect &rect, int col, int row) = 0;
    virtual void SetColumn(TcxTreeListColumn *column) = 0;
    virtual TcxTreeListColumn *GetColumn() = 0;
    virtual void PrepareEdit() = 0;
    virtual void MergePopupMenu(QMenu *menu) = 0;
};

// The interface of an editor widget; nullptr for a widget that is no cell editor.
IcxTreeColumnInterface *cellEditorOf(QWidget *editor);

// --- option objects ------------------------------------------------------------------

class TcxItemDataBinding : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxItemDataBinding)
public:
    const QString &ValueType() const { return m_valueType; }
    // Mapped ignoring case: Integer, Float/Double, DateTime/Date, Boolean,
    // Object; any other text is a String.
    void setValueType(const QString &valueType);
    TcxValueKind Kind() const { return m_kind; }
    // Module code may choose the time kind, which no ValueType text selects.
    void setKind(TcxValueKind kind) { m_kind = kind; }
    void Assign(const TPersistentObject &source) override;

private:
    QString m_valueType = QStringLiteral("String");
    TcxValueKind m_kind = TcxValueKind::vkString;
};

// Text, alignment and glyph of a column or band header.
class TcxTreeListCaption : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxTreeListCaption)
public:
    explicit TcxTreeListCaption(std::function<TcxCustomTreeList *()> grid = {});
    void Assign(const TPersistentObject &source) override;

    // With the grid's Images and an ImageIndex of 0 or more, the glyph is
    // that image, drawn into the bitmap at the image size.
    QPixmap Glyph() const;
    void setGlyph(const QPixmap &glyph) { m_glyph = glyph; }

    XP_PROPERTY(QString, Text, QString())
    XP_PROPERTY(TAlignment, AlignHorz, taLeftJustify)
    XP_PROPERTY(TcxAlignmentVert, AlignVert, TcxAlignmentVert::vaTop)
    XP_PROPERTY(TAlignment, GlyphAlignHorz, taLeftJustify)
    XP_PROPERTY(TcxAlignmentVert, GlyphAlignVert, TcxAlignmentVert::vaTop)
    XP_PROPERTY(qint32, ImageIndex, -1)
    XP_PROPERTY(bool, Multiline, false)

private:
    std::function<TcxCustomTreeList *()> m_grid;
    mutable QPixmap m_glyph;
};

// Style names of a column or band, and the styles they resolved to.
class TcxTreeListColumnStyles : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxTreeListColumnStyles)
public:
    void Assign(const TPersistentObject &source) override;

    XP_PROPERTY(QString, Content, QString())
    XP_PROPERTY(QString, Header, QString())
    XP_PROPERTY(QString, Footer, QString())

public:
    TcxStyle *ContentStyle() const { return m_contentStyle; }
    TcxStyle *HeaderStyle() const { return m_headerStyle; }
    TcxStyle *FooterStyle() const { return m_footerStyle; }
    void setResolved(TcxStyle *content, TcxStyle *header, TcxStyle *footer);
    void setHeaderStyle(TcxStyle *style) { m_headerStyle = style; }

private:
    TcxStyle *m_contentStyle = nullptr;
    TcxStyle *m_headerStyle = nullptr;
    TcxStyle *m_footerStyle = nullptr;
};

class TcxTreeListColumnPosition : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxTreeListColumnPosition)
public:
    // Copies BandIndex, ColIndex and LineCount.
    void Assign(const TPersistentObject &source) override;

    XP_PROPERTY(qint32, BandIndex, 0)
    XP_PROPERTY(qint32, ColIndex, 0)
    XP_PROPERTY(qint32, LineCount, 1)
    XP_PROPERTY(qint32, RowIndex, 0)

public:
    // The band the last layout placed the column in.
    TcxTreeListBand *Band() const { return m_band; }
    void setBand(TcxTreeListBand *band) { m_band = band; }

private:
    TcxTreeListBand *m_band = nullptr;
};

class TcxTreeListBandOptions : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxTreeListBandOptions)
public:
    void Assign(const TPersistentObject &source) override;

    XP_PROPERTY(bool, Customizing, true)
    XP_PROPERTY(bool, Hidden, false)
    XP_PROPERTY(bool, Moving, true)
    XP_PROPERTY(bool, OnlyOwnColumns, false)
    XP_PROPERTY(bool, Sizing, true)
    XP_PROPERTY(bool, VertSizing, true)
};

class TcxTreeListBandPosition : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxTreeListBandPosition)
public:
    void Assign(const TPersistentObject &source) override;

    // -1: a top-level band; else the index of the parent band.
    XP_PROPERTY(qint32, BandIndex, -1)
    XP_PROPERTY(qint32, ColIndex, 0)
    XP_PROPERTY(bool, Fixed, false)

public:
    TcxTreeListBand *ParentBand() const { return m_parent; }
    void setParentBand(TcxTreeListBand *band) { m_parent = band; }

private:
    TcxTreeListBand *m_parent = nullptr;
};

using TcxValidateEvent = std::function<void(TcxTreeListColumn *column, QWidget *editor, QVariant &displayValue,
                                            QString &errorText, bool &error)>;
using TcxInitEditorEvent =
    std::function<void(TcxTreeListNode *node, TcxTreeListColumn *column, IcxTreeColumnInterface *editor)>;

// The editing properties of a column.
class TcxColumnProperties : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxColumnProperties)
public:
    TcxColumnProperties();
    ~TcxColumnProperties() override;
    void Assign(const TPersistentObject &source) override;

    TcxEditAlignment *Alignment() const { return m_alignment.get(); }
    TStringList &Items() { return m_items; }
    const TStringList &Items() const { return m_items; }
    void setItems(const TStringList &items) { m_items = items; }

    XP_PROPERTY(bool, ReadOnly, false)
    XP_PROPERTY(qint32, MaxLength, 0)
    XP_PROPERTY(float, MinValue, 0)
    XP_PROPERTY(float, MaxValue, 0)
    XP_PROPERTY(QVariant, TrueValue, QStringLiteral("+"))
    XP_PROPERTY(QVariant, FalseValue, QString())
    XP_PROPERTY(TColumnEditorClass, ColumnEditorClass, TColumnEditorClass::ceDefault)
    XP_PROPERTY(TDCControlPosition, DCControlPosition, TDCControlPosition::dccpDefault)
    XP_PROPERTY(TDCLabelPosition, DCLabelPosition, TDCLabelPosition::dclpDefault)
    XP_PROPERTY(bool, DCNotNull, false)
    XP_PROPERTY(bool, DCShowInDialog, true)
    XP_PROPERTY(QString, DCLabel, QString())
    XP_PROPERTY(bool, DCReadOnly, false)
    XP_EVENT(TNotifyEvent, OnEditValueChanged)
    XP_EVENT(TNotifyEvent, OnChange)
    XP_EVENT(TNotifyEvent, OnInitPopup)
    XP_EVENT(TcxValidateEvent, OnValidate)
    XP_EVENT(TcxInitEditorEvent, OnInitEditor)
    XP_EVENT(TNotifyEvent, OnButtonClick)

private:
    std::unique_ptr<TcxEditAlignment> m_alignment;
    TStringList m_items;
};

using TcxGetColumnHeaderStyleEvent =
    std::function<void(TcxCustomTreeList *sender, TcxTreeListColumn *column, TcxStyle *&style)>;
using TcxGetContentStyleEvent = std::function<void(TcxCustomTreeList *sender, TcxTreeListColumn *column,
                                                   TcxTreeListNode *node, TcxStyle *&style)>;

// The grid's style names, the styles they resolved to, and the two built-in
// defaults.
class TcxTreeListStyles : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxTreeListStyles)
public:
    TcxTreeListStyles();
    ~TcxTreeListStyles() override;
    void Assign(const TPersistentObject &source) override;

    XP_PROPERTY(QString, Content, QString())
    XP_PROPERTY(QString, Footer, QString())
    XP_PROPERTY(QString, Header, QString())
    XP_PROPERTY(QString, Selection, QString())
    XP_EVENT(TcxGetColumnHeaderStyleEvent, OnGetColumnHeaderStyle)
    XP_EVENT(TcxGetContentStyleEvent, OnGetContentStyle)

public:
    // "(авто)": the grid's font and colours.
    TcxStyle *ContentDefault() const { return m_contentDefault.get(); }
    // "Выделение(авто)": the grid's font on clActiveCaption with clCaptionText.
    TcxStyle *SelectionDefault() const { return m_selectionDefault.get(); }
    TcxStyle *ContentStyle() const { return m_contentStyle; }
    TcxStyle *FooterStyle() const { return m_footerStyle; }
    TcxStyle *HeaderStyle() const { return m_headerStyle; }
    TcxStyle *SelectionStyle() const { return m_selectionStyle; }
    void setResolved(TcxStyle *content, TcxStyle *footer, TcxStyle *header, TcxStyle *selection);

private:
    std::unique_ptr<TcxStyle> m_contentDefault;
    std::unique_ptr<TcxStyle> m_selectionDefault;
    TcxStyle *m_contentStyle = nullptr;
    TcxStyle *m_footerStyle = nullptr;
    TcxStyle *m_headerStyle = nullptr;
    TcxStyle *m_selectionStyle = nullptr;
};

class TcxTreeListOptionsView : public TPersistentObject
{
    XP_PERSISTENT_CLASS(TcxTreeListOptionsView)
public:
    explicit TcxTreeListOptionsView(TcxCustomTreeList *grid = nullptr) : m_grid(grid) {}
    void Assign(const TPersistentObject &source) override;

    const QString &CategorizedColumn() const { return m_categorizedColumn; }
    // Resolved with ColumnByName now and at every layout.
    void setCategorizedColumn(const QString &name);
    TcxTreeListColumn *CategorizedColumnObject() const { return m_categorized; }
    void ResolveCategorizedColumn();

    XP_PROPERTY(bool, Bands, false)
    XP_PROPERTY(TcxTreeListGridLines, GridLines, TcxTreeListGridLines::tlglNone)
    XP_PROPERTY(TcxTreeListPaintStyle, PaintStyle, TcxTreeListPaintStyle::tlpsStandard)
    XP_PROPERTY(bool, Buttons, true)
    XP_PROPERTY(bool, Indicator, false)
    XP_PROPERTY(bool, Headers, true)
    XP_PROPERTY(qint32, BandLineHeight, 0)
    XP_PROPERTY(qint32, FixedSeparatorWidth, 2)

private:
    TcxCustomTreeList *m_grid;
    QString m_categorizedColumn;
    TcxTreeListColumn *m_categorized = nullptr;
};

// --- view-info objects of the custom-draw events -----------------------------------------

class TcxEditCellViewInfo
{
public:
    virtual ~TcxEditCellViewInfo() = default;
    // The grid draws into the rectangle the event leaves here.
    QRect Rect;
};

class TcxTreeListHeaderCellViewInfo : public TcxEditCellViewInfo
{
public:
    TcxTreeListColumn *Column = nullptr; // nil for a band header
    TcxTreeListBand *Band = nullptr;
};

class TcxTreeListEditCellViewInfo : public TcxTreeListHeaderCellViewInfo
{
public:
    TcxTreeListNode *Node = nullptr;
    bool Selected = false;
    // Set by a custom-draw handler that lets the grid paint: runs after the
    // grid's background and text, before its grid lines (a corner mark).
    std::function<void(QPainter &canvas, const QRect &rect)> AfterDraw;
};

// --- nodes ---------------------------------------------------------------------

class TcxTreeListNode
{
public:
    TcxTreeListNode(TcxCustomTreeList *owner, TcxTreeListNode *parent);
    ~TcxTreeListNode();
    TcxTreeListNode(const TcxTreeListNode &) = delete;
    TcxTreeListNode &operator=(const TcxTreeListNode &) = delete;

    int Row() const { return m_row; }
    int Index() const { return m_index; }
    TcxCustomTreeList *Owner() const { return m_owner; }
    TcxTreeListNode *Parent() const { return m_parent; }
    bool Expanded() const { return m_expanded; }
    int Level() const { return m_level; }
    bool Visible() const { return m_visible; }
    void *Data() const { return m_data; }
    void setData(void *data) { m_data = data; }
    const std::vector<QVariant> &Values() const { return m_values; }

    // Null with an error line in the "cxtreelist" log outside the slots.
    QVariant getValue(int index) const;
    // Stores the value when its kind or value differs; the cell is not
    // repainted. An index outside the slots is logged and ignored.
    void setValue(int index, const QVariant &value);

    TcxTreeListNode *AddChild();
    TcxTreeListNode *Insert(TcxTreeListNode *before);
    // Raises "Cannot find node" when before is none of the children.
    TcxTreeListNode *InsertChild(TcxTreeListNode *before);
    // Removes the node with its rows and descendants and frees it.
    void Delete();
    void Clear();
    // Raises "TcxTreeListNode.getItem(%d) not in [0..%d]" outside the children.
    TcxTreeListNode *getItem(int index) const;
    int GetCount() const { return int(m_children.size()); }
    bool HasChildren() const { return !m_children.empty(); }
    TcxTreeListNode *GetFirstChild() const;
    TcxTreeListNode *GetLastChild() const;
    TcxTreeListNode *GetNextSibling() const;
    TcxTreeListNode *GetPrevSibling() const;
    // Depth-first order, whatever is expanded.
    TcxTreeListNode *GetNext() const;
    TcxTreeListNode *GetPrev() const;

    void SetExpanded(bool value);
    void Expand(bool recursive);
    void Collapse();
    void SetVisible(bool value);
    bool GetFocused() const;
    void SetFocused();
    void MoveUp();
    void MoveDown();

    void UpdateView();
    void UpdateCell(TcxTreeListColumn *column);
    void Repaint(bool refresh);
    void OptimalHeight();
    QString GetDisplayText(TcxTreeListColumn *column) const;
    TcxStyle *GetContentStyle(TcxTreeListColumn *column) const;

    // 1 for the node itself (0 for the root) plus, when it is expanded, its
    // children's counts.
    int VisibleRowCount() const;
    // Puts the node into row r and its expanded descendants into the rows
    // after it; the last row used.
    int AssignRows(int row);

private:
    friend class TcxCustomTreeList;
    friend class TColumnCollection;

    TcxTreeListNode *insertAt(int position);
    void renumber();
    void writeCells();
    bool ownsRow() const;
    bool childrenShown() const;
    void setSubtreeRow(int row);
    void addSlot();
    void deleteSlot(int index);
    int sharedObjectRows(int col) const;

    int m_row = -1;
    int m_index = 0;
    TcxCustomTreeList *m_owner;
    std::vector<QVariant> m_values;
    std::vector<TcxTreeListNode *> m_children;
    TcxTreeListNode *m_parent;
    bool m_expanded = true;
    int m_level;
    bool m_visible = true;
    void *m_data = nullptr;
};

// --- columns ------------------------------------------------------------------

using TcxGetDisplayTextEvent =
    std::function<void(TcxTreeListColumn *sender, TcxTreeListNode *node, QString &value)>;
using TcxColumnClickEvent = std::function<void(TcxTreeListColumn *sender, TcxTreeListNode *node)>;
using TcxColumnHeaderClickEvent = std::function<void(TcxTreeListColumn *sender)>;

class TcxTreeListColumn
{
public:
    explicit TcxTreeListColumn(TColumnCollection *collection);
    ~TcxTreeListColumn();
    TcxTreeListColumn(const TcxTreeListColumn &) = delete;
    TcxTreeListColumn &operator=(const TcxTreeListColumn &) = delete;

    TcxTreeListCaption *Caption() const { return m_caption.get(); }
    TcxTreeListColumnPosition *Position() const { return m_position.get(); }
    TcxTreeListColumnStyles *Styles() const { return m_styles.get(); }
    TcxItemDataBinding *DataBinding() const { return m_dataBinding.get(); }
    TcxColumnProperties *Properties() const { return m_properties.get(); }
    // The editor made so far (GetEditor makes it).
    QWidget *Editor() const { return m_editor; }

    int GetItemIndex() const { return m_itemIndex; }
    int ItemIndex() const { return m_itemIndex; }
    int GridCol() const { return m_gridCol; }
    TcxCustomTreeList *TreeList() const;
    // The band the column belongs to: that of the last layout, else the one
    // at Position.BandIndex; nullptr when there is none.
    TcxTreeListBand *Band() const;

    bool IsVisible() const;
    bool CanEdit() const;
    bool GetFocused() const;
    void Delete();
    void ApplyBestFit();
    // The in-place editor for this column, made on first use; nullptr when
    // the column is not shown, may not be edited or needs no editor.
    QWidget *GetEditor();
    TcxStyle *DoGetHeaderStyle();
    QString GetDisplayName() const;
    // Copies caption, position, properties, styles, data binding, options,
    // name, tag, visibility, width and OnGetDisplayText.
    void Assign(const TcxTreeListColumn &source);

    XP_PROPERTY(bool, Visible, true)
    XP_PROPERTY(qint32, Width, 80)
    XP_PROPERTY(QString, Name, QString())
    XP_PROPERTY(qint64, Tag, 0)
    // The form's own value for the column (a reference to its record), as
    // a row has its Data; 0 for none.
    XP_PROPERTY(qint64, Data, 0)
    XP_PROPERTY(TcxTreeDataOptions, Options, {})
    XP_PROPERTY(QString, PropertiesClassName, QString())
    XP_PROPERTY(qint32, MaxWidth, 0)
    XP_EVENT(TcxGetDisplayTextEvent, OnGetDisplayText)
    XP_EVENT(TcxColumnClickEvent, OnClick)
    XP_EVENT(TcxColumnHeaderClickEvent, OnHeaderClick)

private:
    friend class TcxCustomTreeList;
    friend class TColumnCollection;
    void freeEditor();

    TColumnCollection *m_collection;
    std::unique_ptr<TcxTreeListCaption> m_caption;
    std::unique_ptr<TcxTreeListColumnPosition> m_position;
    std::unique_ptr<TcxTreeListColumnStyles> m_styles;
    std::unique_ptr<TcxItemDataBinding> m_dataBinding;
    std::unique_ptr<TcxColumnProperties> m_properties;
    QWidget *m_editor = nullptr;
    int m_itemIndex = 0;
    int m_gridCol = -1;
    int m_serial;
};

class TColumnCollection
{
public:
    explicit TColumnCollection(TcxCustomTreeList *grid) : m_grid(grid) {}
    ~TColumnCollection();
    TColumnCollection(const TColumnCollection &) = delete;
    TColumnCollection &operator=(const TColumnCollection &) = delete;

    int Count() const { return int(m_items.size()); }
    // nullptr for an empty collection; otherwise EListError outside 0..Count-1.
    TcxTreeListColumn *GetColumn(int index) const;
    TcxTreeListColumn *operator[](int index) const { return GetColumn(index); }
    // A new column; every node gains a Null value.
    TcxTreeListColumn *Add();
    // Removes the column and slot index from every node.
    void Delete(int index);
    void DeleteColumn(TcxTreeListColumn *column);
    int IndexOf(const TcxTreeListColumn *column) const;
    TcxCustomTreeList *Grid() const { return m_grid; }

private:
    void renumber();

    TcxCustomTreeList *m_grid;
    std::vector<std::unique_ptr<TcxTreeListColumn>> m_items;
};

// --- bands --------------------------------------------------------------------

using TcxBandHeaderClickEvent = std::function<void(TcxTreeListBand *sender)>;

class TcxTreeListBand
{
public:
    explicit TcxTreeListBand(TcxTreeListBands *collection);
    ~TcxTreeListBand();
    TcxTreeListBand(const TcxTreeListBand &) = delete;
    TcxTreeListBand &operator=(const TcxTreeListBand &) = delete;

    TcxTreeListCaption *Caption() const { return m_caption.get(); }
    TcxTreeListBandOptions *Options() const { return m_options.get(); }
    TcxTreeListBandPosition *Position() const { return m_position.get(); }
    TcxTreeListColumnStyles *Styles() const { return m_styles.get(); }

    int Index() const;
    // Appends the column to the band's list, BandIndex := the band's index.
    void AddColumn(TcxTreeListColumn *column);
    // Takes the column out, BandIndex := -1.
    void RemoveColumn(TcxTreeListColumn *column);
    // nullptr when the band has no columns; else EListError outside the list.
    TcxTreeListColumn *getColumn(int index) const;
    int GetColumnCount() const { return int(m_columns.size()); }
    TcxTreeListBand *GetChildBand(int index) const;
    int GetChildBandCount() const { return int(m_childBands.size()); }
    TcxTreeListBand *GetTopBand();
    TcxCustomTreeList *GetTreeList() const;
    bool IsShown() const;
    bool HasShownColumn() const;

    int Level() const { return m_level; }
    int FirstCol() const { return m_firstCol; }
    int LastCol() const { return m_lastCol; }
    int RowSpan() const { return m_rowSpan; }
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }

    XP_PROPERTY(qint32, MinWidth, 0)
    XP_PROPERTY(qint32, Width, 0)
    XP_PROPERTY(bool, Visible, true)
    XP_PROPERTY(TcxTreeListBandFixedKind, FixedKind, TcxTreeListBandFixedKind::tlbfNone)
    // A value of the band's user (the weekly timetable keeps its course here).
    XP_PROPERTY(qint64, Tag, 0)
    XP_EVENT(TcxBandHeaderClickEvent, OnHeaderClick)

private:
    friend class TcxCustomTreeList;
    friend class TcxTreeListBands;
    friend class TcxTreeListColumn;

    TcxTreeListBands *m_collection;
    std::unique_ptr<TcxTreeListCaption> m_caption;
    std::unique_ptr<TcxTreeListBandOptions> m_options;
    std::unique_ptr<TcxTreeListBandPosition> m_position;
    std::unique_ptr<TcxTreeListColumnStyles> m_styles;
    std::vector<TcxTreeListBand *> m_childBands;
    std::vector<TcxTreeListColumn *> m_columns;
    bool m_readOnly = false;
    int m_level = 0;
    int m_firstCol = -1;
    int m_lastCol = -1;
    int m_rowSpan = 1;
};

class TcxTreeListBands
{
public:
    explicit TcxTreeListBands(TcxCustomTreeList *grid) : m_grid(grid) {}
    ~TcxTreeListBands();
    TcxTreeListBands(const TcxTreeListBands &) = delete;
    TcxTreeListBands &operator=(const TcxTreeListBands &) = delete;

    int Count() const { return int(m_items.size()); }
    TcxTreeListBand *Add();
    // EListError "List index (%d) out of bounds" outside 0..Count-1.
    TcxTreeListBand *GetItem(int index) const;
    TcxTreeListBand *operator[](int index) const { return GetItem(index); }
    // Frees the band and the columns in its list.
    void Delete(int index);
    int IndexOf(const TcxTreeListBand *band) const;
    int GetRootBandCount() const { return int(m_rootBands.size()); }
    TcxTreeListBand *GetRootBand(int index) const;
    const std::vector<TcxTreeListBand *> &RootBands() const { return m_rootBands; }
    int BandRowCount() const { return m_bandRowCount; }
    int LastCol() const { return m_lastCol; }
    TcxCustomTreeList *Grid() const { return m_grid; }

private:
    friend class TcxCustomTreeList;
    TcxCustomTreeList *m_grid;
    std::vector<std::unique_ptr<TcxTreeListBand>> m_items;
    std::vector<TcxTreeListBand *> m_rootBands;
    int m_bandRowCount = 1;
    int m_lastCol = 0;
};

// --- the grid --------------------------------------------------------------------

using TcxTreeListNodeEvent = std::function<void(TcxCustomTreeList *sender, TcxTreeListNode *node)>;
using TcxTreeListAllowNodeEvent =
    std::function<void(TcxCustomTreeList *sender, TcxTreeListNode *node, bool &allow)>;
using TcxTreeListAllowColumnEvent =
    std::function<void(TcxCustomTreeList *sender, TcxTreeListColumn *column, bool &allow)>;
using TcxTreeListNodeChangedEvent =
    std::function<void(TcxCustomTreeList *sender, TcxTreeListNode *node, TcxTreeListColumn *column)>;
using TcxTreeListCustomDrawDataCellEvent =
    std::function<void(TcxCustomTreeList *sender, QPainter &canvas, TcxTreeListEditCellViewInfo *viewInfo, bool &done)>;
using TcxTreeListCustomDrawHeaderCellEvent = std::function<void(
    TcxCustomTreeList *sender, QPainter &canvas, TcxTreeListHeaderCellViewInfo *viewInfo, bool &done)>;
using TcxTreeListFocusedNodeChangedEvent =
    std::function<void(TcxCustomTreeList *sender, TcxTreeListNode *prevNode, TcxTreeListNode *node)>;
using TcxTreeListFocusedColumnChangedEvent =
    std::function<void(TcxCustomTreeList *sender, TcxTreeListColumn *prevColumn, TcxTreeListColumn *column)>;
using TcxTreeListColumnEvent = std::function<void(TcxCustomTreeList *sender, TcxTreeListColumn *column)>;
using TcxTreeListInitEditEvent = std::function<void(TcxCustomTreeList *sender, QObject *item, QWidget *edit)>;
using TcxTreeListBeforeSetValueEvent = std::function<void(TcxCustomTreeList *sender, TcxTreeListNode *node,
                                                          TcxTreeListColumn *column, QVariant &value)>;
// Mouse and key events of the grid, as the window library gives them to a
// form: the button, the modifiers and the position in the grid's viewport.
using TcxTreeListMouseEvent =
    std::function<void(TcxCustomTreeList *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
using TcxTreeListMouseMoveEvent = std::function<void(TcxCustomTreeList *sender, Qt::KeyboardModifiers shift, int x, int y)>;
// A key pressed in the grid or its cell editor (KeyDown); a key set to 0 by
// a handler stops the grid's own handling.
using TcxTreeListKeyEvent = std::function<void(TcxCustomTreeList *sender, int &key, Qt::KeyboardModifiers shift)>;
// The hint of a grid cell (column and row of the string grid, headers
// included); an empty hint shows none.
using TcxTreeListGetCellHintEvent = std::function<void(TcxCustomTreeList *sender, int col, int row, QString &hint)>;

class TcxCustomTreeList : public xp::StringGrid, public xp::TLoadable
{
    Q_OBJECT
public:
    explicit TcxCustomTreeList(QWidget *parent = nullptr);
    ~TcxCustomTreeList() override;

    TColumnCollection &Columns() { return *m_columns; }
    TcxTreeListBands &Bands() { return *m_bands; }
    TcxTreeListStyles *Styles() const { return m_styles.get(); }
    TcxTreeListOptionsView *OptionsView() const { return m_optionsView.get(); }
    TcxTreeListNode *Root() const { return m_root.get(); }

    TcxStyleRepository *StyleRepository() const { return m_styleRepository; }
    void setStyleRepository(TcxStyleRepository *repository) { m_styleRepository = repository; }
    TImageList *Images() const { return m_images; }
    void setImages(TImageList *images) { m_images = images; }

    TcxTreeDataOptions OptionsData() const { return m_optionsData; }
    void setOptionsData(TcxTreeDataOptions options) { m_optionsData = options; }
    TcxTreeSelectionOptions OptionsSelection() const { return m_optionsSelection; }
    // MultiSelect adds goRangeSelect and goRowSelect to Options; without it
    // both go.
    void setOptionsSelection(TcxTreeSelectionOptions options);

    bool Empty() const { return m_empty; }
    const QString &IncrementalSearch() const { return m_incrementalSearch; }
    bool ValidateOnMouseDown() const { return m_validateOnMouseDown; }
    void setValidateOnMouseDown(bool value) { m_validateOnMouseDown = value; }
    // The first data row: the one after the header rows.
    int FirstDataRow() const { return FixedRows(); }
    // The value the last edit took from the editor.
    const QVariant &LastEditorValue() const { return m_lastEditorValue; }

    // --- nodes ---
    TcxTreeListNode *Add();
    TcxTreeListNode *Insert(TcxTreeListNode *before);
    void Clear();
    TcxTreeListNode *GetFirstNode() const;
    TcxTreeListNode *GetLastNode() const;
    TcxTreeListNode *getItem(int index) const;
    int GetRowsCount() const;
    TcxTreeListNode *GetFocusedNode() const;
    void SetFocusedNode(TcxTreeListNode *node);
    TcxTreeListColumn *GetFocusedColumn() const;
    void SetFocusedColumn(TcxTreeListColumn *column);
    TcxTreeListNode *GetNodeByRow(int row) const;
    TcxTreeListColumn *GetColumnByCol(int col) const;
    TcxTreeListNode *GetNodeAt(int x, int y) const;
    TcxTreeListColumn *GetColumnAt(int x, int y) const;
    TcxTreeListBand *BandByPos(int col, int row) const;
    // The header row of the last mouse press: 0 the band captions, 1 the
    // column captions, -1 outside the header.
    int LastClickHeaderRow() const { return m_lastClickHeaderRow; }
    int GetSelectionCount() const;
    TcxTreeListNode *getSelected(int index) const;

    // --- columns ---
    int GetColumnCount() const { return m_columns->Count(); }
    int GetVisibleColumnCount() const;
    TcxTreeListColumn *GetVisibleColumn(int index) const;
    TcxTreeListColumn *ColumnByName(const QString &name) const;
    TcxTreeListColumn *CreateColumn(TcxTreeListBand *band = nullptr);

    // --- updates and layout ---
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return m_updateCount > 0; }
    void UpdateView();
    void FullRefresh();
    void FullExpand();
    void ApplyBestFit();
    void ApplyBands(int headerHeight);
    void FitColumns(int headerHeight);
    void ApplyStyles();
    void MoveToFirstCell();
    void FocusCell(int col, int row);
    void RefreshEditorValue();
    void updateEditors();
    void DoCallAddForm();
    void DoCallDeleteForm();

    // The merged extent of a cell.
    TGridRect CalcCellSpan(int col, int row);
    // Column editing test: may the cells of grid column col be edited?
    bool ColumnEditingAllowed(int col) const;
    // Design pixels to device pixels (the form's pixels per inch / 96).
    int Scaled(int designPixels) const;
    // Absolute height of the grid font in pixels.
    int FontPixelHeight() const;

    void loaded() override;

    XP_EVENT(TNotifyEvent, OnLoaded)
    XP_EVENT(TNotifyEvent, OnCallAddForm)
    XP_EVENT(TNotifyEvent, OnCallDeleteForm)
    XP_EVENT(TNotifyEvent, OnCallEditForm)
    XP_EVENT(TcxTreeListAllowNodeEvent, OnCanSelectNode)
    XP_EVENT(TcxTreeListAllowColumnEvent, OnCanSelectColumn)
    XP_EVENT(TcxTreeListAllowNodeEvent, OnExpanding)
    XP_EVENT(TcxTreeListAllowNodeEvent, OnCollapsing)
    XP_EVENT(TcxTreeListNodeEvent, OnExpanded)
    XP_EVENT(TcxTreeListNodeEvent, OnCollapsed)
    XP_EVENT(TcxTreeListNodeChangedEvent, OnNodeChanged)
    XP_EVENT(TcxTreeListCustomDrawDataCellEvent, OnCustomDrawDataCell)
    XP_EVENT(TcxTreeListCustomDrawHeaderCellEvent, OnCustomDrawHeaderCell)
    XP_EVENT(TcxTreeListCustomDrawHeaderCellEvent, OnCustomDrawBandHeaderCell)
    XP_EVENT(TcxTreeListCustomDrawHeaderCellEvent, OnCustomDrawBandCell)
    XP_EVENT(TcxTreeListNodeEvent, OnDeletion)
    XP_EVENT(TcxTreeListFocusedNodeChangedEvent, OnFocusedNodeChanged)
    XP_EVENT(TcxTreeListFocusedColumnChangedEvent, OnFocusedColumnChanged)
    XP_EVENT(TNotifyEvent, OnSelectionChanged)
    XP_EVENT(TcxTreeListAllowColumnEvent, OnEditing)
    XP_EVENT(TcxTreeListColumnEvent, OnEdited)
    XP_EVENT(TcxTreeListColumnEvent, OnEditValueChanged)
    XP_EVENT(TcxTreeListInitEditEvent, OnInitEdit)
    XP_EVENT(TcxTreeListBeforeSetValueEvent, OnBeforeSetValue)
    XP_EVENT(TcxTreeListMouseEvent, OnMouseDown)
    XP_EVENT(TcxTreeListMouseMoveEvent, OnMouseMove)
    XP_EVENT(TcxTreeListMouseEvent, OnMouseUp)
    XP_EVENT(TcxTreeListKeyEvent, OnKeyDown)
    XP_EVENT(TcxTreeListKeyEvent, OnKeyUp)
    XP_EVENT(TcxTreeListGetCellHintEvent, OnGetCellHint)

public:
    // With goCellHints, what OnGetCellHint gives for the cell; empty without
    // the option, the handler or outside the grid.
    QString CellHint(int col, int row);

public:
    void EditButtonClicked(QWidget *sender) override;
    // Grid hooks, public for the editors and for tests of the protocol.
    void EditorDoGetValue() override;
    void EditorDoResetValue() override;

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) override;
    void CalcCellExtent(int col, int row, QRect &rect) override;
    bool SelectCell(int col, int row) override;
    void SelectEditor() override;
    void EditorShow(bool selectAll) override;
    bool EditorIsReadOnly() override;
    bool CanEditShow() override;
    void EditorApplyChar(const QString &ch) override;
    bool ValidateEntry(int col, int row, const QString &oldValue, QString &newValue) override;
    void HeaderClick(bool isColumn, int index) override;
    void CellClick(int col, int row, Qt::MouseButton button) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos) override;
    void Click() override;
    void DblClick() override;
    void KeyDown(int &key, Qt::KeyboardModifiers shift) override;
    // With the left button held the focus follows the mouse over data cells.
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void UTF8KeyPress(QString &key) override;
    void AfterMoveSelection(int prevCol, int prevRow) override;
    // The cell hints of goCellHints.
    bool viewportEvent(QEvent *event) override;

private:
    friend class TcxTreeListNode;
    friend class TcxTreeListColumn;
    friend class TColumnCollection;
    friend class TcxTreeListBands;

    // Row bookkeeping of the nodes.
    void insertNodeRows(int row, int count);
    void removeNodeRows(int row, int count);
    // The nodes shown from fromRow on take the rows they are in now.
    void renumberNodeRows(int fromRow);
    void enterEmpty();
    void nodeFreed(TcxTreeListNode *node);
    void columnFreed(TcxTreeListColumn *column);
    void giveColumns(TcxTreeListBand *band, int level, int &col);
    void drawBandHeader(QPainter &painter, int col, int row, QRect rect);
    void drawColumnHeader(QPainter &painter, int col, int row, QRect rect);
    void drawDataCell(QPainter &painter, TcxTreeListNode *node, TcxTreeListColumn *column, int col, int row,
                      QRect rect, bool selected);
    void drawCaption(QPainter &painter, const TcxTreeListCaption *caption, const QString &text, QRect rect);
    void drawCellText(QPainter &painter, const QString &text, QRect rect, TAlignment horz, TcxAlignmentVert vert,
                      bool current, bool selected);
    void applyStyleToPainter(QPainter &painter, const TcxStyle *style, bool header);
    bool runValidate(TcxTreeListColumn *column, QVariant &value);
    void showValidationError(const QString &text);
    void fireEdited(TcxTreeListColumn *column, QObject *propertiesSender);
    bool treeEditorAllowed();

    std::unique_ptr<TColumnCollection> m_columns;
    std::unique_ptr<TcxTreeListBands> m_bands;
    std::unique_ptr<TcxTreeListStyles> m_styles;
    std::unique_ptr<TcxTreeListOptionsView> m_optionsView;
    std::unique_ptr<TcxTreeListNode> m_root;
    TcxStyleRepository *m_styleRepository = nullptr;
    TImageList *m_images = nullptr;
    TcxTreeDataOptions m_optionsData;
    TcxTreeSelectionOptions m_optionsSelection;
    int m_updateCount = 0;
    bool m_empty = true;
    TcxTreeListNode *m_focusedNode = nullptr;
    TcxTreeListColumn *m_focusedColumn = nullptr;
    QString m_incrementalSearch;
    QPoint m_lastInitCell{-1, -1};
    bool m_validateOnMouseDown = false;
    QVariant m_lastEditorValue;
    bool m_entryValidated = false;
    QVariant m_validatedValue;
    bool m_pressMissedData = true;
    TcxTreeListBand *m_pressedBand = nullptr;
    int m_lastClickHeaderRow = -1;
    QPoint m_releasePoint;
    bool m_mouseSection = false;
    bool m_clearing = false;
};

class TcxTreeList : public TcxCustomTreeList
{
    Q_OBJECT
public:
    explicit TcxTreeList(QWidget *parent = nullptr) : TcxCustomTreeList(parent) {}
};

class TxpTreeList : public TcxTreeList
{
    Q_OBJECT
public:
    explicit TxpTreeList(QWidget *parent = nullptr) : TcxTreeList(parent) {}
};

Q_DECLARE_METATYPE(TcxTreeListNode *)
Q_DECLARE_METATYPE(TcxTreeListColumn *)
Q_DECLARE_METATYPE(TcxTreeListBand *)
Q_DECLARE_METATYPE(TcxStyle *)
