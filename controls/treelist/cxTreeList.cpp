/*
 * Implements a tree shown as a grid: a hidden root holds the nodes, and a node on show owns one
 * grid row, linked both ways by its m_row and by the pointer in column 0 of that row. Node changes
 * go through insertNodeRows and removeNodeRows, which keep these links and the single blank row of
 * an empty tree in step. A column finds its value in each node by its item index, while ApplyBands
 * and FitColumns give it a grid column and fill the header rows; until then its cells are not
 * written. UpdateView puts display texts and styles into the cells, and drawing works from the
 * nodes and those cells. Editing passes values between the focused node and the column's editor,
 * with validation and events on the way.
 */
#include "cxTreeList.h"

#include "Colors.h"
#include "DateFormat.h"
#include "Exception.h"
#include "FloatText.h"
#include "Format.h"
#include "TImageList.h"
#include "Utf8.h"
#include "VarUtils.h"
#include "cxlogger.h"
#include "xpControlErrors.h"
#include "cxtreeeditors.h"
#include "genmessagesunit.h"
#include "varcellunit.h"

#include <QLineEdit>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

TLogger *cxLogger()
{
    return TLogSystem::GetLogger(QStringLiteral("cxtreelist"));
}

// Runs a step whose failures the tree list reports to its log before they
// travel on.
template <typename F>
auto logged(const QString &sender, const QString &name, F &&step) -> decltype(step())
{
    try {
        return step();
    } catch (const std::exception &e) {
        cxLogger()->LogExceptionAs(sender, e, name);
        // The bare throw passes on the same exception object, so a caller can still catch it by
        // its own type. An exception not derived from std::exception goes by without a log entry.
        throw;
    }
}

// Both Null, or of one kind with equal values.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = xp::varIsNull(a);
    const bool bNull = xp::varIsNull(b);
    if (aNull || bNull)
        return aNull == bNull;
    if (a.isValid() != b.isValid())
        return false;
    // The types must match before the values are compared, since QVariant by itself finds an int 5
    // and a 64-bit 5 equal. Here they count as different, so setValue stores the new value
    // together with its new type.
    if (a.metaType() != b.metaType())
        return false;
    return a == b;
}

QVariant nullValue()
{
    return xp::varNull();
}

// Reads a cell value as a boolean. A string is true when it is the word true in any letter case or
// a number other than zero: " TRUE " and "2" are true, "0" and "yes" are false. Other kinds are
// true when they convert to a non-zero number, and fall back on QVariant's own rule when they do
// not convert to a number.
bool isTrue(const QVariant &v)
{
    switch (xp::varKind(v)) {
    case xp::TVarKind::Boolean: return v.toBool();
    case xp::TVarKind::String:
    case xp::TVarKind::UString:
    case xp::TVarKind::OleStr: {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0;
    }
    default: break;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d != 0 : v.toBool();
}

QColor qcolor(TColor c, const QPalette &p)
{
    return xp::tcolorToQColor(c, p);
}

Qt::Alignment horzFlag(TAlignment a)
{
    switch (a) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

Qt::Alignment vertFlag(TcxAlignmentVert a)
{
    switch (a) {
    case TcxAlignmentVert::vaBottom: return Qt::AlignBottom;
    case TcxAlignmentVert::vaCenter: return Qt::AlignVCenter;
    default: return Qt::AlignTop;
    }
}

[[noreturn]] void listIndexError(int index)
{
    throw EListError(QStringLiteral("List index (%1) out of bounds").arg(index));
}

// Grows with each column made and is not reset, so the serial in an editor's object name tells
// columns apart even when their names are equal.
int g_columnSerial = 0;

} // namespace

// Finds the column interface of an editor widget at run time. The result is null for a widget
// without the interface and also for a null pointer, so callers can pass Editor() straight in and
// test only the answer.
IcxTreeColumnInterface *cellEditorOf(QWidget *editor)
{
    return dynamic_cast<IcxTreeColumnInterface *>(editor);
}

// --- option objects ------------------------------------------------------------------

void TcxItemDataBinding::setValueType(const QString &valueType)
{
    // Keeps the type name as given and turns it into the kind that the display and editing code
    // switches on. Letter case is ignored and an unknown name falls back to a string: "Float" and
    // "double" both give vkFloat, "currency" gives vkString.
    logged(QStringLiteral("TcxItemDataBinding"), QStringLiteral("setValueType"), [&] {
        m_valueType = valueType;
        const QString t = valueType.toLower();
        if (t == QLatin1String("integer"))
            m_kind = TcxValueKind::vkInteger;
        else if (t == QLatin1String("float") || t == QLatin1String("double"))
            m_kind = TcxValueKind::vkFloat;
        else if (t == QLatin1String("datetime") || t == QLatin1String("date"))
            m_kind = TcxValueKind::vkDateTime;
        else if (t == QLatin1String("boolean"))
            m_kind = TcxValueKind::vkBoolean;
        else if (t == QLatin1String("object"))
            m_kind = TcxValueKind::vkObject;
        else
            m_kind = TcxValueKind::vkString;
    });
}

void TcxItemDataBinding::Assign(const TPersistentObject &source)
{
    logged(QStringLiteral("TcxItemDataBinding"), QStringLiteral("Assign"), [&] {
        const auto &s = sameClass<TcxItemDataBinding>(source, *this);
        m_valueType = s.m_valueType;
        // The kind is copied along with the name it was worked out from, so the two stay in step
        // without reading the name again.
        m_kind = s.m_kind;
    });
}

// Takes a function that finds the grid rather than the grid itself; the column or band that owns
// the caption answers through its collection each time an image is needed.
TcxTreeListCaption::TcxTreeListCaption(std::function<TcxCustomTreeList *()> grid)
{
    logged(QStringLiteral("TcxTreeListCaption"), QStringLiteral("Create"), [&] { m_grid = std::move(grid); });
}

// The link to the grid is left alone: a caption copied from another list takes over the image
// index but looks it up in the images of its own list.
void TcxTreeListCaption::Assign(const TPersistentObject &source)
{
    logged(QStringLiteral("TcxTreeListCaption"), QStringLiteral("Assign"), [&] {
        const auto &s = sameClass<TcxTreeListCaption>(source, *this);
        m_Text = s.m_Text;
        m_AlignHorz = s.m_AlignHorz;
        m_AlignVert = s.m_AlignVert;
        m_GlyphAlignHorz = s.m_GlyphAlignHorz;
        m_GlyphAlignVert = s.m_GlyphAlignVert;
        m_ImageIndex = s.m_ImageIndex;
        m_Multiline = s.m_Multiline;
        m_glyph = s.m_glyph;
    });
}

// Refreshes the stored glyph from the grid's image list on each call, provided there is a grid
// with images and the index is not negative. Otherwise the stored pixmap comes back as it stands,
// so a caption can also carry a picture of its own.
QPixmap TcxTreeListCaption::Glyph() const
{
    TcxCustomTreeList *grid = m_grid ? m_grid() : nullptr;
    if (grid && grid->Images() && m_ImageIndex >= 0)
        grid->Images()->GetBitmap(m_ImageIndex, m_glyph);
    return m_glyph;
}

// Copies the style names only. The resolved pointers stay as they were until ApplyStyles looks the
// names up again.
void TcxTreeListColumnStyles::Assign(const TPersistentObject &source)
{
    const auto &s = sameClass<TcxTreeListColumnStyles>(source, *this);
    m_Content = s.m_Content;
    m_Header = s.m_Header;
    m_Footer = s.m_Footer;
}

// The pointers are kept but not owned. Null is allowed and means that the column or band has no
// style of its own, so the search goes on to a wider one.
void TcxTreeListColumnStyles::setResolved(TcxStyle *content, TcxStyle *header, TcxStyle *footer)
{
    m_contentStyle = content;
    m_headerStyle = header;
    m_footerStyle = footer;
}

// The pointer to the band is not copied, as it belongs to the source's list; ApplyBands finds the
// band in this list from the copied index.
void TcxTreeListColumnPosition::Assign(const TPersistentObject &source)
{
    const auto &s = sameClass<TcxTreeListColumnPosition>(source, *this);
    m_BandIndex = s.m_BandIndex;
    m_ColIndex = s.m_ColIndex;
    m_LineCount = s.m_LineCount;
}

void TcxTreeListBandOptions::Assign(const TPersistentObject &source)
{
    const auto &s = sameClass<TcxTreeListBandOptions>(source, *this);
    m_Customizing = s.m_Customizing;
    m_Hidden = s.m_Hidden;
    m_Moving = s.m_Moving;
    m_OnlyOwnColumns = s.m_OnlyOwnColumns;
    m_Sizing = s.m_Sizing;
    m_VertSizing = s.m_VertSizing;
}

void TcxTreeListBandPosition::Assign(const TPersistentObject &source)
{
    const auto &s = sameClass<TcxTreeListBandPosition>(source, *this);
    m_BandIndex = s.m_BandIndex;
    m_ColIndex = s.m_ColIndex;
    m_Fixed = s.m_Fixed;
}

TcxColumnProperties::TcxColumnProperties() : m_alignment(std::make_unique<TcxEditAlignment>()) {}

TcxColumnProperties::~TcxColumnProperties() = default;

void TcxColumnProperties::Assign(const TPersistentObject &source)
{
    const auto &s = sameClass<TcxColumnProperties>(source, *this);
    // The alignment is held through an owning pointer, so its contents are copied and two sets of
    // properties do not share one object. The rest is copied member by member, event handlers
    // included.
    logged(QStringLiteral("TcxEditAlignment"), QStringLiteral("Assign"),
           [&] { m_alignment->Assign(*s.m_alignment); });
    m_items = s.m_items;
    m_ReadOnly = s.m_ReadOnly;
    m_MaxLength = s.m_MaxLength;
    m_MinValue = s.m_MinValue;
    m_MaxValue = s.m_MaxValue;
    m_TrueValue = s.m_TrueValue;
    m_FalseValue = s.m_FalseValue;
    m_ColumnEditorClass = s.m_ColumnEditorClass;
    m_DCControlPosition = s.m_DCControlPosition;
    m_DCLabelPosition = s.m_DCLabelPosition;
    m_DCNotNull = s.m_DCNotNull;
    m_DCShowInDialog = s.m_DCShowInDialog;
    m_DCLabel = s.m_DCLabel;
    m_DCReadOnly = s.m_DCReadOnly;
    m_OnEditValueChanged = s.m_OnEditValueChanged;
    m_OnChange = s.m_OnChange;
    m_OnInitPopup = s.m_OnInitPopup;
    m_OnValidate = s.m_OnValidate;
    m_OnInitEditor = s.m_OnInitEditor;
    m_OnButtonClick = s.m_OnButtonClick;
}

// Builds the two fallback styles and marks colour, font and text colour as assigned in both. The
// closing setResolved call with four nulls points every list-level style at a fallback, so they
// can be read before any style name has been looked up.
TcxTreeListStyles::TcxTreeListStyles()
    : m_contentDefault(std::make_unique<TcxStyle>()), m_selectionDefault(std::make_unique<TcxStyle>())
{
    m_contentDefault->setName(QStringLiteral("(авто)"));
    m_contentDefault->setColor(clWindow);
    m_contentDefault->setTextColor(clWindowText);
    m_selectionDefault->setName(QStringLiteral("Выделение(авто)"));
    m_selectionDefault->setColor(clActiveCaption);
    m_selectionDefault->setTextColor(clCaptionText);
    const TcxStyleValues all{TcxStyleValue::svColor, TcxStyleValue::svFont, TcxStyleValue::svTextColor};
    m_contentDefault->setAssignedValues(all);
    m_selectionDefault->setAssignedValues(all);
    setResolved(nullptr, nullptr, nullptr, nullptr);
}

TcxTreeListStyles::~TcxTreeListStyles() = default;

void TcxTreeListStyles::Assign(const TPersistentObject &source)
{
    const auto &s = sameClass<TcxTreeListStyles>(source, *this);
    m_Content = s.m_Content;
    m_Footer = s.m_Footer;
    m_Header = s.m_Header;
    m_Selection = s.m_Selection;
    m_OnGetColumnHeaderStyle = s.m_OnGetColumnHeaderStyle;
    m_OnGetContentStyle = s.m_OnGetContentStyle;
}

// Replaces each null by an owned default: the selection gets its own one, the other three share
// the content default. These pointers are therefore never null, which lets a search that starts at
// a column or band end here. Styles passed in are not owned.
void TcxTreeListStyles::setResolved(TcxStyle *content, TcxStyle *footer, TcxStyle *header, TcxStyle *selection)
{
    m_contentStyle = content ? content : m_contentDefault.get();
    m_footerStyle = footer ? footer : m_contentDefault.get();
    m_headerStyle = header ? header : m_contentDefault.get();
    m_selectionStyle = selection ? selection : m_selectionDefault.get();
}

void TcxTreeListOptionsView::Assign(const TPersistentObject &source)
{
    logged(QStringLiteral("TcxTreeListOptionsView"), QStringLiteral("Assign"), [&] {
        const auto &s = sameClass<TcxTreeListOptionsView>(source, *this);
        m_Bands = s.m_Bands;
        m_GridLines = s.m_GridLines;
        m_PaintStyle = s.m_PaintStyle;
        m_Buttons = s.m_Buttons;
        m_Indicator = s.m_Indicator;
        m_Headers = s.m_Headers;
        m_BandLineHeight = s.m_BandLineHeight;
        m_FixedSeparatorWidth = s.m_FixedSeparatorWidth;
        setCategorizedColumn(s.m_categorizedColumn);
    });
}

// The column is kept by name because it may not exist yet when the name is set. The lookup runs at
// once, and again in FitColumns and when the column is freed.
void TcxTreeListOptionsView::setCategorizedColumn(const QString &name)
{
    m_categorizedColumn = name;
    ResolveCategorizedColumn();
}

void TcxTreeListOptionsView::ResolveCategorizedColumn()
{
    // Null stands for no grid, no name or no such column, so the code that handles category rows
    // only has to test the pointer.
    m_categorized = m_grid && !m_categorizedColumn.isEmpty() ? m_grid->ColumnByName(m_categorizedColumn) : nullptr;
}

// --- nodes ---------------------------------------------------------------------

TcxTreeListNode::TcxTreeListNode(TcxCustomTreeList *owner, TcxTreeListNode *parent)
    : m_owner(owner), m_parent(parent), m_level(parent ? parent->m_level + 1 : -1)
{
    // A node has one value for each column. A child takes the count from its parent, which keeps
    // the slot counts of the whole tree equal; only the root asks the grid. The root stands at
    // level -1, so top-level nodes come out at level 0.
    const size_t slotCount = parent ? parent->m_values.size() : size_t(owner ? owner->GetColumnCount() : 0);
    m_values.assign(slotCount, nullValue());
}

// The deletion handler runs first, while the values and children are still there to be read; the
// root is not announced. Then the children go, and last the links that the grid still holds to
// this node are cut.
TcxTreeListNode::~TcxTreeListNode()
{
    TcxCustomTreeList *grid = m_owner;
    if (grid && grid->m_OnDeletion && m_parent)
        grid->m_OnDeletion(grid, this);
    // A child leaves the list before it is deleted, so its own deletion handler does not meet a
    // half-destroyed node among its parent's children.
    while (!m_children.empty()) {
        TcxTreeListNode *child = m_children.back();
        m_children.pop_back();
        delete child;
    }
    m_values.clear();
    if (grid) {
        // By now the row may be gone or belong to another node, so column 0 is cleared only where
        // it still points here. A pointer left behind would be taken for a live node by
        // GetNodeByRow.
        if (m_row >= grid->FirstDataRow() && m_row < grid->RowCount()
            && grid->Objects(0, m_row).value<TcxTreeListNode *>() == this)
            grid->setObjects(0, m_row, QVariant());
        grid->nodeFreed(this);
    }
}

// A wrong index is written to the log and reads as Null. The error object is built only for its
// log entry and is not thrown, so a caller gets a usable value either way.
QVariant TcxTreeListNode::getValue(int index) const
{
    if (index < 0 || index >= int(m_values.size())) {
        const ERangeError error(QStringLiteral("Range check error"));
        cxLogger()->LogExceptionAs(QStringLiteral("TcxTreeListNode"), error,
                                   xp::format(QStringLiteral("неверный номер колонки %d из 0..%d"),
                                              {index, int(m_values.size()) - 1}));
        return nullValue();
    }
    return m_values[size_t(index)];
}

void TcxTreeListNode::setValue(int index, const QVariant &value)
{
    if (index < 0 || index >= int(m_values.size())) {
        // Sound form: the same range report as getValue; the write is dropped.
        const ERangeError error(QStringLiteral("Range check error"));
        cxLogger()->LogExceptionAs(QStringLiteral("TcxTreeListNode"), error,
                                   xp::format(QStringLiteral("неверный номер колонки %d из 0..%d"),
                                              {index, int(m_values.size()) - 1}));
        return;
    }
    QVariant &slot = m_values[size_t(index)];
    // An equal value is not written again. The grid cell is not touched in either case, so a
    // caller that wants the change on show follows with UpdateCell.
    if (!sameValue(slot, value))
        slot = value;
}

// True when this node and all its ancestors up to the root are expanded, which is the condition
// for its children to have rows. Visibility plays no part: a node hidden by SetVisible keeps its
// row at height zero.
bool TcxTreeListNode::childrenShown() const
{
    for (const TcxTreeListNode *n = this; n; n = n->m_parent)
        if (!n->m_expanded)
            return false;
    return true;
}

// Guards the row changes. A node in a collapsed branch carries the row number of the collapsed
// node above it, so m_row alone proves nothing; only the pointer in column 0 tells who owns the
// row. The root, an empty grid and a row out of range give false.
bool TcxTreeListNode::ownsRow() const
{
    if (!m_owner || !m_parent || m_owner->m_empty)
        return false;
    if (m_row < m_owner->FirstDataRow() || m_row >= m_owner->RowCount())
        return false;
    return m_owner->Objects(0, m_row).value<TcxTreeListNode *>() == this;
}

// Hands the row of a collapsed node to all its descendants. They then have a row number but not
// the row itself, which ownsRow tells apart.
void TcxTreeListNode::setSubtreeRow(int row)
{
    for (TcxTreeListNode *child : m_children) {
        child->m_row = row;
        child->setSubtreeRow(row);
    }
}

// Counts the rows this subtree takes when its ancestors are open: one for the node, none for the
// root, plus those of the children if it is expanded. An expanded node with three leaves gives 4,
// the same node collapsed gives 1. Nodes hidden by SetVisible count too, since they keep a row.
int TcxTreeListNode::VisibleRowCount() const
{
    int count = m_parent ? 1 : 0;
    if (m_expanded)
        for (const TcxTreeListNode *child : m_children)
            count += child->VisibleRowCount();
    return count;
}

// GetNextSibling, GetPrevSibling and MoveUp trust m_index to be the node's place in its parent's
// list, so an insertion or a removal from the middle has to end with this call.
void TcxTreeListNode::renumber()
{
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->m_index = int(i);
}

// Works out the row before the list changes. With the children on show, it is the row of the child
// now at that position, or the one after the last child's whole subtree, or the first row below
// this node. If the last child stands on row 4 and shows two children of its own, the new row is 4
// + 3 = 7. With the children hidden, the new node just shares this node's row.
TcxTreeListNode *TcxTreeListNode::insertAt(int position)
{
    TcxCustomTreeList *grid = m_owner;
    const bool shown = childrenShown();
    int row;
    if (position >= int(m_children.size())) {
        if (!shown)
            row = m_row;
        else if (!m_children.empty())
            row = m_children.back()->m_row + m_children.back()->VisibleRowCount();
        else
            row = m_parent ? m_row + 1 : grid->FirstDataRow();
    } else {
        row = shown ? m_children[size_t(position)]->m_row : m_row;
    }
    auto *node = new TcxTreeListNode(grid, this);
    node->m_values.assign(m_values.size(), nullValue());
    m_children.insert(m_children.begin() + position, node);
    renumber();
    node->m_row = row;
    if (shown) {
        // The row has to exist before the pointer is written into it, and insertNodeRows also
        // tells the nodes below their new rows. In an empty grid it reuses the blank row, which is
        // the first data row worked out above.
        grid->insertNodeRows(row, 1);
        grid->setObjects(0, row, QVariant::fromValue(node));
        node->m_row = row;
    }
    // Only the node pointer is on the grid at this point; texts and styles appear with the next
    // UpdateCell or UpdateView, once the caller has set the values.
    return node;
}

TcxTreeListNode *TcxTreeListNode::AddChild()
{
    return insertAt(int(m_children.size()));
}

// A null node means to append. A node that is not a child of this one raises the list index error.
TcxTreeListNode *TcxTreeListNode::Insert(TcxTreeListNode *before)
{
    if (!before)
        return AddChild();
    const auto it = std::find(m_children.begin(), m_children.end(), before);
    if (it == m_children.end())
        listIndexError(-1);
    return insertAt(int(it - m_children.begin()));
}

// Stricter than Insert: null is not found among the children, so it raises an exception here
// instead of appending.
TcxTreeListNode *TcxTreeListNode::InsertChild(TcxTreeListNode *before)
{
    if (std::find(m_children.begin(), m_children.end(), before) == m_children.end())
        throw Exception(QStringLiteral("Cannot find node"));
    return Insert(before);
}

// Removes the node with its whole subtree. The object is gone when the call returns, so the caller
// must not touch it again. The root ignores the call.
void TcxTreeListNode::Delete()
{
    TcxTreeListNode *parent = m_parent;
    TcxCustomTreeList *grid = m_owner;
    if (!parent)
        return;
    const auto it = std::find(parent->m_children.begin(), parent->m_children.end(), this);
    if (it == parent->m_children.end())
        throw Exception(grid->objectName() + QStringLiteral(" Node not found"));
    // The open editor belongs to a cell that may be about to vanish, so it is closed before any
    // row or node goes.
    if (grid->EditorVisible())
        grid->setEditorMode(false);
    parent->m_children.erase(it);
    // The rows go while the subtree is still whole, because VisibleRowCount reads their number
    // from the nodes.
    if (parent->childrenShown() && ownsRow())
        grid->removeNodeRows(m_row, VisibleRowCount());
    delete this;
    // Uses the local copy of the parent, as the members of this node no longer exist after the
    // delete.
    parent->renumber();
}

// Deletes the children but keeps the node. The rows are removed first, since their number comes
// from the nodes: the root gives up all data rows, any other node only the rows below its own,
// which is why one is taken off its count.
void TcxTreeListNode::Clear()
{
    TcxCustomTreeList *grid = m_owner;
    if (m_children.empty())
        return;
    if (grid->EditorVisible())
        grid->setEditorMode(false);
    if (!m_parent) {
        if (!grid->m_empty)
            grid->removeNodeRows(grid->FirstDataRow(), grid->RowCount() - grid->FirstDataRow());
    } else if (childrenShown() && ownsRow()) {
        grid->removeNodeRows(m_row + 1, VisibleRowCount() - 1);
    }
    while (!m_children.empty()) {
        TcxTreeListNode *child = m_children.back();
        m_children.pop_back();
        delete child;
    }
}

TcxTreeListNode *TcxTreeListNode::getItem(int index) const
{
    if (index < 0 || index >= int(m_children.size()))
        throw Exception(xp::format(QStringLiteral("TcxTreeListNode.getItem(%d) not in [0..%d]"),
                                   {index, int(m_children.size()) - 1}));
    return m_children[size_t(index)];
}

TcxTreeListNode *TcxTreeListNode::GetFirstChild() const
{
    return m_children.empty() ? nullptr : m_children.front();
}

TcxTreeListNode *TcxTreeListNode::GetLastChild() const
{
    return m_children.empty() ? nullptr : m_children.back();
}

TcxTreeListNode *TcxTreeListNode::GetNextSibling() const
{
    if (!m_parent)
        return nullptr;
    const size_t i = size_t(m_index) + 1;
    return i < m_parent->m_children.size() ? m_parent->m_children[i] : nullptr;
}

TcxTreeListNode *TcxTreeListNode::GetPrevSibling() const
{
    if (!m_parent || m_index <= 0)
        return nullptr;
    return m_parent->m_children[size_t(m_index) - 1];
}

// Steps through the tree depth first, whether or not the nodes are expanded: the first child, else
// the next sibling of this node or of the nearest ancestor that has one. If the first top node has
// two leaves, the order is that node, its leaves, then the second top node, and null after the
// last.
TcxTreeListNode *TcxTreeListNode::GetNext() const
{
    if (!m_children.empty())
        return m_children.front();
    for (const TcxTreeListNode *n = this; n; n = n->m_parent)
        if (TcxTreeListNode *s = n->GetNextSibling())
            return s;
    return nullptr;
}

// The reverse of GetNext: the deepest last descendant of the previous sibling, or the parent where
// there is no such sibling. For the first top-level node this gives the hidden root and not null,
// so a backward walk has to stop there.
TcxTreeListNode *TcxTreeListNode::GetPrev() const
{
    TcxTreeListNode *prev = GetPrevSibling();
    if (!prev)
        return m_parent;
    while (!prev->m_children.empty())
        prev = prev->m_children.back();
    return prev;
}

// Lets the handlers refuse the change. OnExpanded and OnCollapsed are raised only from here, so
// code that calls Expand or Collapse directly, as FullExpand does, does not trigger them.
void TcxTreeListNode::SetExpanded(bool value)
{
    if (m_expanded == value || !m_parent)
        return;
    TcxCustomTreeList *grid = m_owner;
    bool allow = true;
    if (!grid->Destroying()) {
        if (value && grid->m_OnExpanding)
            grid->m_OnExpanding(grid, this, allow);
        else if (!value && grid->m_OnCollapsing)
            grid->m_OnCollapsing(grid, this, allow);
    }
    if (!allow)
        return;
    if (value) {
        Expand(false);
        if (grid->m_OnExpanded)
            grid->m_OnExpanded(grid, this);
    } else {
        Collapse();
        if (grid->m_OnCollapsed)
            grid->m_OnCollapsed(grid, this);
    }
}

// Opens this node and, if recursive, its whole subtree, then inserts the missing rows in one go.
// OnExpanding is asked about this node only; the descendants are opened without asking.
void TcxTreeListNode::Expand(bool recursive)
{
    if (!m_parent)
        return;
    TcxCustomTreeList *grid = m_owner;
    bool allow = true;
    if (!grid->Destroying() && grid->m_OnExpanding)
        grid->m_OnExpanding(grid, this, allow);
    if (!allow)
        return;
    // Taken before the flags change, so the difference is what the grid lacks. A collapsed node
    // with three leaves goes from 1 to 4, and three rows are inserted below it.
    const int before = VisibleRowCount();
    bool changed = false;
    std::function<void(TcxTreeListNode *, bool)> set = [&](TcxTreeListNode *n, bool deep) {
        if (!n->m_expanded) {
            n->m_expanded = true;
            changed = true;
        }
        if (deep)
            for (TcxTreeListNode *c : n->m_children)
                set(c, true);
    };
    set(this, recursive);
    if (!changed)
        return;
    if (m_parent->childrenShown() && ownsRow()) {
        const int added = VisibleRowCount() - before;
        if (added > 0) {
            if (grid->EditorVisible())
                grid->setEditorMode(false);
            grid->insertNodeRows(m_row + 1, added);
        }
        // The blank rows all went in right below this node, even where they belong deeper down, so
        // the whole subtree is laid over its rows again from this row on.
        AssignRows(m_row);
    }
}

void TcxTreeListNode::Collapse()
{
    if (!m_parent)
        return;
    TcxCustomTreeList *grid = m_owner;
    bool allow = true;
    if (!grid->Destroying() && grid->m_OnCollapsing)
        grid->m_OnCollapsing(grid, this, allow);
    if (!allow)
        return;
    if (m_expanded && m_parent->childrenShown() && ownsRow()) {
        // Counted while the node is still marked as expanded. Once the flag is cleared the count
        // would be 1, and no row would be removed.
        const int removed = VisibleRowCount() - 1;
        if (removed > 0) {
            if (grid->EditorVisible())
                grid->setEditorMode(false);
            grid->removeNodeRows(m_row + 1, removed);
        }
    }
    m_expanded = false;
    // removeNodeRows has set the rows of the hidden descendants to -1; here they take the row of
    // the node that now stands for them.
    setSubtreeRow(m_row);
}

// Writes this node and its shown descendants onto the grid from the given row down and returns the
// last row used. The rows must already exist. An expanded node put on row 5 with two leaves takes
// rows 5 to 7 and returns 7. The root takes no row, so its first child lands on the row after the
// one passed.
int TcxTreeListNode::AssignRows(int row)
{
    TcxCustomTreeList *grid = m_owner;
    if (m_parent) {
        grid->setObjects(0, row, QVariant::fromValue(this));
        m_row = row;
        writeCells();
    }
    if (!m_expanded) {
        setSubtreeRow(row);
        return row;
    }
    int last = row;
    for (TcxTreeListNode *child : m_children)
        last = child->AssignRows(last + 1);
    return last;
}

// A hidden node keeps its row at height zero, so no row numbers shift, and showing it again works
// its height out afresh. For a node without a row of its own only the flag changes.
void TcxTreeListNode::SetVisible(bool value)
{
    if (m_visible == value)
        return;
    m_visible = value;
    if (!ownsRow())
        return;
    if (value)
        OptimalHeight();
    else
        m_owner->setRowHeights(m_row, 0);
}

bool TcxTreeListNode::GetFocused() const
{
    return m_owner->GetFocusedNode() == this;
}

void TcxTreeListNode::SetFocused()
{
    if (m_row > 0 && ownsRow())
        m_owner->setRow(m_row);
}

void TcxTreeListNode::MoveUp()
{
    TcxTreeListNode *prev = GetPrevSibling();
    if (!prev)
        return;
    // The list entries and the stored indices are swapped together, which saves a renumbering of
    // all the siblings.
    std::swap(m_parent->m_children[size_t(m_index)], m_parent->m_children[size_t(prev->m_index)]);
    std::swap(m_index, prev->m_index);
    bool visible = true;
    for (const TcxTreeListNode *n = this; n; n = n->m_parent)
        visible = visible && n->m_visible;
    // Rows only move where the parent's children are on the grid.
    if (!visible || !m_parent->childrenShown() || (m_parent->m_parent && !m_parent->ownsRow()))
        return;
    // All the children are written again because the two swapped subtrees may differ in length. If
    // a subtree of three rows stood at row 5 with a leaf at row 8, the leaf now takes row 5 and
    // the subtree rows 6 to 8. The total stays the same, so no row is inserted or removed.
    int row = m_parent->m_parent ? m_parent->m_row + 1 : m_owner->FirstDataRow();
    for (TcxTreeListNode *child : m_parent->m_children) {
        const int last = child->AssignRows(row);
        child->UpdateView();
        row = last + 1;
    }
}

// Moving down is the same swap as the next sibling moving up; the last child stays where it is.
void TcxTreeListNode::MoveDown()
{
    if (TcxTreeListNode *next = GetNextSibling())
        next->MoveUp();
}

void TcxTreeListNode::writeCells()
{
    // Without this test a node in a collapsed branch would write over the cells of the collapsed
    // node whose row number it carries.
    if (!ownsRow())
        return;
    TcxCustomTreeList *grid = m_owner;
    const QString sign = m_children.empty() ? QString() : (m_expanded ? QStringLiteral("-") : QStringLiteral("+"));
    grid->setCells(0, m_row, sign);
    TColumnCollection &columns = grid->Columns();
    for (int i = 0; i < columns.Count(); ++i)
        UpdateCell(columns.GetColumn(i));
}

// Rewrites the cells of this node and its shown descendants from the node values. A collapsed node
// ends the walk, as nothing below it has a row. The root has no row of its own and only passes the
// call on.
void TcxTreeListNode::UpdateView()
{
    if (ownsRow()) {
        m_owner->updateEditors();
        writeCells();
    }
    if (m_expanded)
        for (TcxTreeListNode *child : m_children)
            child->UpdateView();
}

void TcxTreeListNode::UpdateCell(TcxTreeListColumn *column)
{
    // Grid column 0 is kept for the sign, and -1 marks a column that has not been laid out;
    // neither may be written here.
    if (!column || !column->IsVisible() || column->GridCol() <= 0 || !ownsRow())
        return;
    TcxCustomTreeList *grid = m_owner;
    // The cell text is what the search in UTF8KeyPress compares, and the cell object is the style
    // that drawDataCell looks for first.
    grid->setCells(column->GridCol(), m_row, GetDisplayText(column));
    grid->setObjects(column->GridCol(), m_row, QVariant::fromValue(GetContentStyle(column)));
    grid->InvalidateCell(column->GridCol(), m_row);
}

void TcxTreeListNode::Repaint(bool refresh)
{
    if (refresh)
        UpdateView();
    if (m_row > 0)
        m_owner->InvalidateRow(m_row);
}

// Counts the unbroken run of siblings that hold the same cell object in this slot, this node
// included. It is meant for a slot that does hold a cell: without one the pointer is null, and
// neighbours without a cell would match each other.
int TcxTreeListNode::sharedObjectRows(int index) const
{
    TCellData *cell = VarToCellData(getValue(index));
    int count = 1;
    for (TcxTreeListNode *s = GetPrevSibling(); s && VarToCellData(s->getValue(index)) == cell; s = s->GetPrevSibling())
        ++count;
    for (TcxTreeListNode *s = GetNextSibling(); s && VarToCellData(s->getValue(index)) == cell; s = s->GetNextSibling())
        ++count;
    return count;
}

// Fits the row to its tallest cell. A cell object shared by several rows spreads its lines over
// them, so 6 lines over 3 rows ask for 2 in each; plain text counts its line breaks plus one.
// Expanded nodes pass the call on to their children.
void TcxTreeListNode::OptimalHeight()
{
    TcxCustomTreeList *grid = m_owner;
    if (m_parent && m_row > 0 && ownsRow() && m_visible) {
        double lines = 1;
        TColumnCollection &columns = grid->Columns();
        for (int i = 0; i < columns.Count(); ++i) {
            TcxTreeListColumn *column = columns.GetColumn(i);
            if (!column->IsVisible() || column->GridCol() <= 0)
                continue;
            const QVariant value = getValue(column->ItemIndex());
            double n;
            if (TCellData *cell = VarToCellData(value))
                n = double(cell->GetSize().first) / sharedObjectRows(column->ItemIndex());
            else
                n = 1 + GetDisplayText(column).count(u'\n');
            lines = std::max(lines, n);
        }
        const int p = grid->Scaled(grid->FontPixelHeight());
        // For a 12-pixel font at 96 dpi and two lines this gives 12 * 1.5 * 2 + 6 = 42 pixels.
        grid->setRowHeights(m_row, int(std::nearbyint(p * 1.5 * lines)) + 6);
    }
    if (m_expanded)
        for (TcxTreeListNode *child : m_children)
            child->OptimalHeight();
}

// Turns the node's value into the text on show. The kind of the column picks the conversion, and
// the column's handler has the last word, even when the value is empty.
QString TcxTreeListNode::GetDisplayText(TcxTreeListColumn *column) const
{
    if (!column)
        return QString();
    const QVariant v = getValue(column->ItemIndex());
    QString text;
    if (xp::varIsEmptyOrNull(v)) {
        text.clear();
    } else if (VarIsCellData(v)) {
        if (TCellData *cell = VarToCellData(v))
            text = cell->GetText();
    } else if (v.metaType().flags().testFlag(QMetaType::PointerToQObject) && !v.value<QObject *>()) {
        // A typed pointer to a QObject that is null counts as no value and is not converted to
        // text.
        text.clear();
    } else {
        const TcxColumnProperties *p = column->Properties();
        switch (column->DataBinding()->Kind()) {
        case TcxValueKind::vkInteger: {
            const TColumnEditorClass ec = p->ColumnEditorClass();
            if (ec == TColumnEditorClass::ceLookUp
                || (ec == TColumnEditorClass::ceDefault && p->Items().Count() > 0)) {
                // The value is a key, and each item keeps its key in its object. With items "Yes"
                // for 1 and "No" for 0, the value 1 shows "Yes", while 2 matches no item and shows
                // as empty text, not as a number.
                const qint64 key = xp::varToInt64(v);
                for (int i = 0; i < p->Items().Count(); ++i)
                    if (xp::objectToInt(p->Items().Objects(i)) == key) {
                        text = p->Items().Strings(i);
                        break;
                    }
            } else {
                text = xp::varToStr(v);
            }
            break;
        }
        case TcxValueKind::vkFloat: {
            // A text the record dialog wrote (an emptied number among them)
            // shows as a number when it is one, else as it stands.
            double number = 0;
            if (v.typeId() != QMetaType::QString)
                text = xp::floatToStrF(xp::varToDouble(v), xp::TFloatFormat::ffFixed, 15, 2);
            else if (xp::tryStrToFloat(v.toString().trimmed(), number))
                text = xp::floatToStrF(number, xp::TFloatFormat::ffFixed, 15, 2);
            else
                text = v.toString();
            break;
        }
        case TcxValueKind::vkDateTime:
        case TcxValueKind::vkTime:
            // The time of day is dropped; a column that needs it can put its own text in through
            // OnGetDisplayText below.
            text = xp::dateToStr(xp::varToDateTime(v));
            break;
        case TcxValueKind::vkBoolean:
            // The stored value may be a boolean, a number or a text; isTrue settles which it means
            // before the column's own wording is taken.
            text = xp::varToStr(isTrue(v) ? p->TrueValue() : p->FalseValue());
            break;
        case TcxValueKind::vkObject:
            text.clear();
            break;
        case TcxValueKind::vkString:
            text = xp::varToStr(v);
            break;
        }
    }
    if (column->OnGetDisplayText())
        column->OnGetDisplayText()(column, const_cast<TcxTreeListNode *>(this), text);
    return text;
}

// Searches from the narrowest style to the widest: the column's, its band's, then the list's,
// which always has a default. The list's handler runs last and may replace the result for a single
// node or column.
TcxStyle *TcxTreeListNode::GetContentStyle(TcxTreeListColumn *column) const
{
    TcxCustomTreeList *grid = m_owner;
    TcxStyle *style = column ? column->Styles()->ContentStyle() : nullptr;
    if (!style && column)
        if (TcxTreeListBand *band = column->Band())
            style = band->Styles()->ContentStyle();
    if (!style)
        style = grid->Styles()->ContentStyle();
    if (grid->Styles()->OnGetContentStyle())
        grid->Styles()->OnGetContentStyle()(grid, column, const_cast<TcxTreeListNode *>(this), style);
    return style;
}

// Called on the root when a column is added, so that all nodes grow together. The new slot goes to
// the end, where the item index of the new column points.
void TcxTreeListNode::addSlot()
{
    m_values.push_back(nullValue());
    for (TcxTreeListNode *child : m_children)
        child->addSlot();
}

// Values behind the removed slot move down by one, matching the item indices that
// TColumnCollection::renumber gives the remaining columns.
void TcxTreeListNode::deleteSlot(int index)
{
    if (index >= 0 && index < int(m_values.size()))
        m_values.erase(m_values.begin() + index);
    for (TcxTreeListNode *child : m_children)
        child->deleteSlot(index);
}

// --- columns ------------------------------------------------------------------

TcxTreeListColumn::TcxTreeListColumn(TColumnCollection *collection)
    : m_collection(collection),
      m_caption(std::make_unique<TcxTreeListCaption>([collection] { return collection->Grid(); })),
      m_position(std::make_unique<TcxTreeListColumnPosition>()),
      m_styles(std::make_unique<TcxTreeListColumnStyles>()), m_dataBinding(std::make_unique<TcxItemDataBinding>()),
      m_properties(std::make_unique<TcxColumnProperties>()), m_serial(++g_columnSerial)
{
}

TcxTreeListColumn::~TcxTreeListColumn()
{
    freeEditor();
}

void TcxTreeListColumn::freeEditor()
{
    if (!m_editor)
        return;
    QWidget *editor = m_editor;
    // The column and the grid both let go of the widget before it is deleted, so neither can reach
    // it afterwards.
    m_editor = nullptr;
    TcxCustomTreeList *grid = TreeList();
    if (grid && grid->Editor() == editor)
        grid->setEditor(nullptr);
    delete editor;
}

TcxCustomTreeList *TcxTreeListColumn::TreeList() const
{
    return m_collection ? m_collection->Grid() : nullptr;
}

// The pointer set by AddColumn or ApplyBands comes first; without it the band index decides. An
// index outside the list of bands gives null and not an error, so callers have to allow for a
// column without a band.
TcxTreeListBand *TcxTreeListColumn::Band() const
{
    if (TcxTreeListBand *band = m_position->Band())
        return band;
    TcxCustomTreeList *grid = TreeList();
    const int index = m_position->BandIndex();
    if (grid && index >= 0 && index < grid->Bands().Count())
        return grid->Bands().GetItem(index);
    return nullptr;
}

// A column shows only if its own flag and those of all bands above it are set. A column without a
// band depends on its own flag alone.
bool TcxTreeListColumn::IsVisible() const
{
    if (!m_Visible)
        return false;
    for (TcxTreeListBand *band = Band(); band; band = band->Position()->ParentBand())
        if (!band->Visible())
            return false;
    return true;
}

// A read-only band locks all columns beneath it. The ReadOnly property of the column is not tested
// here: such a column still gets its editor, whose button can be used, and EditorShow locks the
// text.
bool TcxTreeListColumn::CanEdit() const
{
    if (!m_Options.contains(TcxTreeDataOption::tlEditing))
        return false;
    for (TcxTreeListBand *band = Band(); band; band = band->Position()->ParentBand())
        if (band->ReadOnly())
            return false;
    return true;
}

bool TcxTreeListColumn::GetFocused() const
{
    TcxCustomTreeList *grid = TreeList();
    return grid && m_gridCol > 0 && grid->Col() == m_gridCol;
}

// The collection destroys the column, so the object must not be used after this call.
void TcxTreeListColumn::Delete()
{
    if (TcxTreeListBand *band = Band())
        band->RemoveColumn(this);
    if (m_collection)
        m_collection->DeleteColumn(this);
}

// Fits the width to the longest line of text in the shown rows, counted in units and multiplied by
// the width of the letter m. The column's own width is the lower limit and the maximum width the
// upper one; if they conflict, the maximum wins. With 9 units, an m of 10 pixels and a width of 60
// the result is (9 + 1) * 10 = 100, or 80 with a maximum of 80.
void TcxTreeListColumn::ApplyBestFit()
{
    TcxCustomTreeList *grid = TreeList();
    if (!grid || !IsVisible() || m_gridCol <= 0)
        return;
    const int m = QFontMetrics(grid->font()).horizontalAdvance(QLatin1Char('m'));
    const bool categorized = grid->OptionsView()->PaintStyle() == TcxTreeListPaintStyle::tlpsCategorized;
    qint64 k = 0;
    for (int row = grid->FirstDataRow(); row < grid->RowCount(); ++row) {
        TcxTreeListNode *node = grid->GetNodeByRow(row);
        // In the categorized style a node with children shows as one text across all columns, so
        // it must not widen this one.
        if (!node || (categorized && node->HasChildren()))
            continue;
        const QVariant value = node->getValue(m_itemIndex);
        if (xp::varIsNull(value))
            continue;
        if (TCellData *cell = VarToCellData(value)) {
            k = std::max<qint64>(k, cell->GetSize().second);
        } else {
            const QStringList lines = node->GetDisplayText(this).split(u'\n');
            for (const QString &line : lines)
                k = std::max<qint64>(k, xp::utf8Length(line));
        }
    }
    int width = int((k + 1) * m);
    width = std::max(width, m_Width);
    if (m_MaxWidth > 0)
        width = std::min(width, m_MaxWidth);
    grid->setColWidths(m_gridCol, width);
}

// Creates the editor on first use and keeps it until freeEditor. The properties are applied on
// every call, so later changes to them still take effect, but the popup handler is attached only
// when the editor is created. Null means that editing is not allowed or that no widget was made
// for this editor class.
QWidget *TcxTreeListColumn::GetEditor()
{
    TcxCustomTreeList *grid = TreeList();
    if (!grid || m_gridCol <= 0 || !grid->ColumnEditingAllowed(m_gridCol))
        return nullptr;
    if (!m_editor) {
        m_editor = xp::createCellEditor(m_properties->ColumnEditorClass(), m_dataBinding->Kind(),
                                        m_properties->Items().Count() > 0, grid->viewport());
        if (!m_editor)
            return nullptr;
        m_editor->hide();
        m_editor->setObjectName(
            xp::format(QStringLiteral("%s_%s_%d_Editor"), {grid->objectName(), m_Name, m_serial}));
        if (IcxTreeColumnInterface *intf = cellEditorOf(m_editor))
            intf->SetColumn(this);
        if (auto *combo = dynamic_cast<TComboCellEditor *>(m_editor))
            combo->setOnDropDown(m_properties->OnInitPopup());
    }
    if (IcxTreeColumnInterface *intf = cellEditorOf(m_editor))
        intf->ApplyProperties(m_properties.get());
    if (auto *edit = qobject_cast<QLineEdit *>(m_editor))
        edit->setFrame(false);
    else if (auto *combo = qobject_cast<QComboBox *>(m_editor))
        combo->setFrame(false);
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(m_editor))
        spin->setFrame(false);
    if (auto *base = dynamic_cast<TCellEditorBase *>(m_editor))
        if (!base->PopupMenu() && grid->PopupMenu())
            base->setPopupMenu(grid->PopupMenu());
    return m_editor;
}

TcxStyle *TcxTreeListColumn::DoGetHeaderStyle()
{
    TcxCustomTreeList *grid = TreeList();
    TcxStyle *style = m_styles->HeaderStyle();
    if (grid && grid->Styles()->OnGetColumnHeaderStyle()) {
        grid->Styles()->OnGetColumnHeaderStyle()(grid, this, style);
        // The handler's choice is stored in the column, so painting can read it without asking
        // again. ApplyStyles makes this call after it has resolved the names, which would
        // otherwise overwrite the choice.
        m_styles->setHeaderStyle(style);
    }
    return style;
}

// Builds a label from the names and captions: a column Sum in band 2, captioned Price under a band
// captioned Goods, gives "Sum[2](Price[Goods])". A band index of 0 or less is left out.
QString TcxTreeListColumn::GetDisplayName() const
{
    QString text = m_Name.isEmpty() ? QStringLiteral("TcxTreeListColumn") : m_Name;
    if (m_position->BandIndex() > 0)
        text += QStringLiteral("[%1]").arg(m_position->BandIndex());
    if (!m_caption->Text().isEmpty()) {
        TcxTreeListBand *band = Band();
        text += QLatin1Char('(') + m_caption->Text()
                + QStringLiteral("[%1]").arg(band ? band->Caption()->Text() : QString()) + QLatin1Char(')');
    }
    return text;
}

// Copies settings, not place: the item index, grid column, serial and editor remain this column's
// own. The position arrives as a band index, so a layout with ApplyBands has to follow.
void TcxTreeListColumn::Assign(const TcxTreeListColumn &source)
{
    m_caption->Assign(*source.m_caption);
    m_position->Assign(*source.m_position);
    m_properties->Assign(*source.m_properties);
    m_styles->Assign(*source.m_styles);
    m_dataBinding->Assign(*source.m_dataBinding);
    m_Options = source.m_Options;
    m_Name = source.m_Name;
    m_Tag = source.m_Tag;
    m_Visible = source.m_Visible;
    m_Width = source.m_Width;
    m_OnGetDisplayText = source.m_OnGetDisplayText;
}

TColumnCollection::~TColumnCollection()
{
    while (!m_items.empty())
        m_items.pop_back();
}

// An empty collection gives null for whatever index is asked, while a wrong index in a filled one
// raises an error.
TcxTreeListColumn *TColumnCollection::GetColumn(int index) const
{
    if (m_items.empty())
        return nullptr;
    if (index < 0 || index >= int(m_items.size()))
        listIndexError(index);
    return m_items[size_t(index)].get();
}

TcxTreeListColumn *TColumnCollection::Add()
{
    m_items.push_back(std::make_unique<TcxTreeListColumn>(this));
    TcxTreeListColumn *column = m_items.back().get();
    // The new index and the slot that addSlot appends to each node both stand at the end, so
    // column and values line up at once.
    column->m_itemIndex = int(m_items.size()) - 1;
    if (m_grid)
        m_grid->Root()->addSlot();
    return column;
}

// Takes the column out but keeps it alive to the end, because columnFreed still reads its grid
// column, band and editor. All nodes lose the same slot: when column 1 of three goes, column 2
// becomes 1 and its values move from slot 2 to slot 1.
void TColumnCollection::Delete(int index)
{
    if (index < 0 || index >= int(m_items.size()))
        listIndexError(index);
    std::unique_ptr<TcxTreeListColumn> column = std::move(m_items[size_t(index)]);
    m_items.erase(m_items.begin() + index);
    renumber();
    if (m_grid) {
        m_grid->Root()->deleteSlot(index);
        m_grid->columnFreed(column.get());
    }
    column.reset();
}

void TColumnCollection::DeleteColumn(TcxTreeListColumn *column)
{
    const int index = IndexOf(column);
    if (index >= 0)
        Delete(index);
}

int TColumnCollection::IndexOf(const TcxTreeListColumn *column) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == column)
            return int(i);
    return -1;
}

void TColumnCollection::renumber()
{
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->m_itemIndex = int(i);
}

// --- bands --------------------------------------------------------------------

TcxTreeListBand::TcxTreeListBand(TcxTreeListBands *collection)
    : m_collection(collection),
      m_caption(std::make_unique<TcxTreeListCaption>([collection] { return collection->Grid(); })),
      m_options(std::make_unique<TcxTreeListBandOptions>()), m_position(std::make_unique<TcxTreeListBandPosition>()),
      m_styles(std::make_unique<TcxTreeListColumnStyles>())
{
}

TcxTreeListBand::~TcxTreeListBand() = default;

int TcxTreeListBand::Index() const
{
    return m_collection ? m_collection->IndexOf(this) : -1;
}

// A column is listed once however often it is added. Both the index and the pointer are set;
// ApplyBands later rebuilds the list and the pointer from the index.
void TcxTreeListBand::AddColumn(TcxTreeListColumn *column)
{
    if (!column)
        return;
    if (std::find(m_columns.begin(), m_columns.end(), column) == m_columns.end())
        m_columns.push_back(column);
    column->Position()->setBandIndex(Index());
    column->Position()->setBand(this);
}

// Leaves the column with band index -1. ApplyBands looks each column's band up by that index and
// raises an error for -1, so the column has to be given another band, or be deleted, before the
// next layout.
void TcxTreeListBand::RemoveColumn(TcxTreeListColumn *column)
{
    const auto it = std::find(m_columns.begin(), m_columns.end(), column);
    if (it != m_columns.end())
        m_columns.erase(it);
    if (column) {
        column->Position()->setBandIndex(-1);
        if (column->Position()->Band() == this)
            column->Position()->setBand(nullptr);
    }
}

TcxTreeListColumn *TcxTreeListBand::getColumn(int index) const
{
    if (m_columns.empty())
        return nullptr;
    if (index < 0 || index >= int(m_columns.size()))
        listIndexError(index);
    return m_columns[size_t(index)];
}

TcxTreeListBand *TcxTreeListBand::GetChildBand(int index) const
{
    if (index < 0 || index >= int(m_childBands.size()))
        listIndexError(index);
    return m_childBands[size_t(index)];
}

TcxTreeListBand *TcxTreeListBand::GetTopBand()
{
    TcxTreeListBand *band = this;
    while (band->m_position->ParentBand())
        band = band->m_position->ParentBand();
    return band;
}

TcxCustomTreeList *TcxTreeListBand::GetTreeList() const
{
    return m_collection ? m_collection->Grid() : nullptr;
}

bool TcxTreeListBand::IsShown() const
{
    for (const TcxTreeListBand *b = this; b; b = b->m_position->ParentBand())
        if (!b->m_Visible)
            return false;
    return true;
}

// Tells whether there is anything on the grid beneath this band. FitColumns writes no caption for
// a band where the answer is false. The band's own Visible flag is not looked at, only those of
// its child bands and columns.
bool TcxTreeListBand::HasShownColumn() const
{
    for (const TcxTreeListColumn *c : m_columns)
        if (c->Visible() && c->GridCol() > 0)
            return true;
    for (const TcxTreeListBand *b : m_childBands)
        if (b->Visible() && b->HasShownColumn())
            return true;
    return false;
}

TcxTreeListBands::~TcxTreeListBands()
{
    // The root list holds bare pointers into m_items, so it is emptied before the bands it points
    // to.
    m_rootBands.clear();
    while (!m_items.empty())
        m_items.pop_back();
}

TcxTreeListBand *TcxTreeListBands::Add()
{
    m_items.push_back(std::make_unique<TcxTreeListBand>(this));
    return m_items.back().get();
}

TcxTreeListBand *TcxTreeListBands::GetItem(int index) const
{
    if (index < 0 || index >= int(m_items.size()))
        listIndexError(index);
    return m_items[size_t(index)].get();
}

// Deletes the band together with its columns. Before the object goes, the pointers to it are
// cleared from the header cells, from the child lists and parent links of other bands, from the
// root list and from the columns.
void TcxTreeListBands::Delete(int index)
{
    TcxTreeListBand *band = GetItem(index);
    // Works on a copy, because deleting a column also takes it out of the band's own list while
    // the loop runs.
    const std::vector<TcxTreeListColumn *> columns = band->m_columns;
    for (TcxTreeListColumn *column : columns)
        column->Delete();
    if (m_grid)
        for (int row = 0; row < m_grid->FixedRows(); ++row)
            for (int col = 0; col < m_grid->ColCount(); ++col)
                if (m_grid->Objects(col, row).value<TcxTreeListBand *>() == band)
                    m_grid->setObjects(col, row, QVariant());
    for (auto &b : m_items) {
        auto &children = b->m_childBands;
        children.erase(std::remove(children.begin(), children.end(), band), children.end());
        if (b->m_position->ParentBand() == band)
            b->m_position->setParentBand(nullptr);
    }
    m_rootBands.erase(std::remove(m_rootBands.begin(), m_rootBands.end(), band), m_rootBands.end());
    if (m_grid)
        for (int i = 0; i < m_grid->Columns().Count(); ++i)
            if (m_grid->Columns().GetColumn(i)->Position()->Band() == band)
                m_grid->Columns().GetColumn(i)->Position()->setBand(nullptr);
    m_items.erase(m_items.begin() + index);
}

int TcxTreeListBands::IndexOf(const TcxTreeListBand *band) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == band)
            return int(i);
    return -1;
}

TcxTreeListBand *TcxTreeListBands::GetRootBand(int index) const
{
    if (index < 0 || index >= int(m_rootBands.size()))
        listIndexError(index);
    return m_rootBands[size_t(index)];
}

// --- the grid: creation and nodes ---------------------------------------------------------

TcxCustomTreeList::TcxCustomTreeList(QWidget *parent)
    : xp::StringGrid(parent), m_columns(std::make_unique<TColumnCollection>(this)),
      m_bands(std::make_unique<TcxTreeListBands>(this)), m_styles(std::make_unique<TcxTreeListStyles>()),
      m_optionsView(std::make_unique<TcxTreeListOptionsView>(this)),
      m_root(std::make_unique<TcxTreeListNode>(this, nullptr))
{
    // The root never gets a row; -1 lies below the first data row, so it fails the row tests.
    m_root->m_row = -1;
    m_optionsSelection = TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect};
    // The smallest shape of the list: column 0 for the signs, one header row and one data row,
    // which stays even when there are no nodes.
    setColCount(1);
    setFixedCols(1);
    setRowCount(2);
    setFixedRows(1);
    setColWidths(0, 20);
    m_styles->ContentDefault()->setFont(font());
    m_styles->SelectionDefault()->setFont(font());
    m_styles->setResolved(nullptr, nullptr, nullptr, nullptr);
}

// The flag goes up first, so that code which tests Destroying holds back. The nodes go before the
// bands and columns, because their deletion handlers still run here and may look at them. The
// columns come last and delete their editors while the viewport that holds those still exists.
TcxCustomTreeList::~TcxCustomTreeList()
{
    setDestroying();
    setEditor(nullptr);
    m_root.reset();
    m_bands.reset();
    m_columns.reset();
}

// Range and row selection change at once. The CellSelect flag is looked at only by FitColumns, so
// a change to it needs a new layout.
void TcxCustomTreeList::setOptionsSelection(TcxTreeSelectionOptions options)
{
    m_optionsSelection = options;
    TGridOptions o = Options();
    if (options.contains(TcxTreeSelectionOption::MultiSelect))
        o.include(TGridOption::goRangeSelect).include(TGridOption::goRowSelect);
    else
        o.exclude(TGridOption::goRangeSelect).exclude(TGridOption::goRowSelect);
    setOptions(o);
}

// One blank data row stands in for an empty tree, and m_empty tells it from the row of a node.
// Callers bring the grid down to that single row first; its height is reset because the last node
// may have given it another one.
void TcxCustomTreeList::enterEmpty()
{
    m_empty = true;
    for (int col = 0; col < ColCount(); ++col) {
        setCells(col, FirstDataRow(), QString());
        setObjects(col, FirstDataRow(), QVariant());
    }
    setRowHeights(FirstDataRow(), DefaultRowHeight());
}

// Run after rows have shifted: column 0 says which node sits on a row, and the node is told the
// new number. A collapsed node passes it on to its hidden descendants. Rows without a node, such
// as freshly inserted ones, are skipped.
void TcxCustomTreeList::renumberNodeRows(int fromRow)
{
    for (int row = fromRow; row < RowCount(); ++row) {
        if (auto *node = Objects(0, row).value<TcxTreeListNode *>()) {
            node->m_row = row;
            if (!node->m_expanded)
                node->setSubtreeRow(row);
        }
    }
}

// Makes room only; the caller writes the node pointers. The nodes below the gap are given their
// new row numbers.
void TcxCustomTreeList::insertNodeRows(int row, int count)
{
    if (count <= 0 || row < 0)
        return;
    logged(objectName(), QStringLiteral("InflateRows"), [&] {
        const int first = FirstDataRow();
        if (m_empty) {
            // The blank row of the empty grid is the first of the new rows.
            m_empty = false;
            for (int col = 0; col < ColCount(); ++col) {
                setCells(col, first, QString());
                setObjects(col, first, QVariant());
            }
            // One row is there already, so three new rows need only two inserted. There are no
            // other nodes to renumber in an empty grid.
            if (count > 1)
                InsertRows(first + 1, count - 1);
            return;
        }
        InsertRows(row, count);
        renumberNodeRows(row + count);
    });
}

// Takes rows off the grid without deleting any nodes, so the caller must delete them or mark them
// as hidden. At least one data row remains in every case.
void TcxCustomTreeList::removeNodeRows(int row, int count)
{
    if (m_empty || count <= 0 || row < 0)
        return;
    const int first = FirstDataRow();
    for (int r = row; r < row + count && r < RowCount(); ++r)
        if (auto *node = Objects(0, r).value<TcxTreeListNode *>())
            node->m_row = -1;
    const int dataRows = RowCount() - first;
    if (row <= first && row + count >= RowCount()) {
        // No data row would remain: one blank row stays.
        if (dataRows > 1)
            DeleteRows(first + 1, dataRows - 1);
        enterEmpty();
    } else {
        DeleteRows(row, count);
        renumberNodeRows(row);
    }
    // The focus goes to the row above the gap: after rows 4 and 5 are removed it stands on row 3.
    // If the gap began at the first data row, it stays there.
    const int target = row > first ? row - 1 : first;
    setRow(std::min(target, RowCount() - 1));
}

void TcxCustomTreeList::nodeFreed(TcxTreeListNode *node)
{
    // This pointer is passed to OnFocusedNodeChanged as the previous node, so a deleted node must
    // not stay in it.
    if (m_focusedNode == node)
        m_focusedNode = nullptr;
}

// Cuts the grid's ties to a column that has left the collection but still exists. The grid column
// itself stays, without an owner, until the next layout.
void TcxCustomTreeList::columnFreed(TcxTreeListColumn *column)
{
    if (m_focusedColumn == column)
        m_focusedColumn = nullptr;
    if (m_optionsView->CategorizedColumnObject() == column)
        m_optionsView->ResolveCategorizedColumn();
    if (Destroying())
        return;
    const int gridCol = column->GridCol();
    // The cursor leaves while the header cell still points to a live column, because the move can
    // raise events that look the column up.
    if (gridCol > 0 && gridCol == Col())
        MoveTo(FixedCols() < ColCount() ? FixedCols() : Col(), FirstDataRow());
    if (gridCol >= 0 && gridCol < ColCount() && FixedRows() > 0)
        setObjects(gridCol, FixedRows() - 1, QVariant());
    column->freeEditor();
    if (TcxTreeListBand *band = column->Band()) {
        auto &list = band->m_columns;
        list.erase(std::remove(list.begin(), list.end(), column), list.end());
    }
}

TcxTreeListNode *TcxCustomTreeList::Add()
{
    return m_root->AddChild();
}

TcxTreeListNode *TcxCustomTreeList::Insert(TcxTreeListNode *before)
{
    return m_root->Insert(before);
}

void TcxCustomTreeList::Clear()
{
    if (!m_root->HasChildren() && m_empty)
        return;
    m_root->Clear();
    // Clearing the root normally leaves the grid on its blank row; this covers a grid that has
    // data rows but no nodes.
    if (!m_empty) {
        const int dataRows = RowCount() - FirstDataRow();
        if (dataRows > 1)
            DeleteRows(FirstDataRow() + 1, dataRows - 1);
        enterEmpty();
    }
    m_focusedNode = nullptr;
}

TcxTreeListNode *TcxCustomTreeList::GetFirstNode() const
{
    return m_root->GetFirstChild();
}

// Gives the node on the last row, which may be a deep descendant if the last branch is expanded,
// and not the last top-level node.
TcxTreeListNode *TcxCustomTreeList::GetLastNode() const
{
    return GetNodeByRow(RowCount() - 1);
}

TcxTreeListNode *TcxCustomTreeList::getItem(int index) const
{
    // An index past the end gives null, while a negative one is passed on to the root and raises
    // an exception.
    if (index >= GetRowsCount())
        return nullptr;
    return m_root->getItem(index);
}

int TcxCustomTreeList::GetRowsCount() const
{
    return m_root->GetCount();
}

TcxTreeListNode *TcxCustomTreeList::GetFocusedNode() const
{
    return m_empty ? nullptr : GetNodeByRow(Row());
}

// A node inside a collapsed branch has no row and is not focused; its ancestors are not opened for
// it.
void TcxCustomTreeList::SetFocusedNode(TcxTreeListNode *node)
{
    if (!node || !node->ownsRow())
        return;
    setRow(node->Row());
    m_focusedNode = node;
}

TcxTreeListColumn *TcxCustomTreeList::GetFocusedColumn() const
{
    return GetColumnByCol(Col());
}

void TcxCustomTreeList::SetFocusedColumn(TcxTreeListColumn *column)
{
    if (!column || !column->IsVisible() || column->GridCol() <= 0)
        return;
    setCol(column->GridCol());
    m_focusedColumn = column;
}

TcxTreeListNode *TcxCustomTreeList::GetNodeByRow(int row) const
{
    if (m_empty || row < FirstDataRow() || row >= RowCount())
        return nullptr;
    return Objects(0, row).value<TcxTreeListNode *>();
}

// The last header row holds the column objects. FitColumns puts them there, so before the first
// layout this gives null.
TcxTreeListColumn *TcxCustomTreeList::GetColumnByCol(int col) const
{
    if (col <= 0 || col >= ColCount() || FixedRows() < 1)
        return nullptr;
    return Objects(col, FixedRows() - 1).value<TcxTreeListColumn *>();
}

TcxTreeListNode *TcxCustomTreeList::GetNodeAt(int x, int y) const
{
    const QPoint cell = MouseToCell(QPoint(x, y));
    return cell.y() < 0 ? nullptr : GetNodeByRow(cell.y());
}

TcxTreeListColumn *TcxCustomTreeList::GetColumnAt(int x, int y) const
{
    const QPoint cell = MouseToCell(QPoint(x, y));
    return cell.x() < 0 ? nullptr : GetColumnByCol(cell.x());
}

// Starts at the column's own band and climbs until the band's level fits the row. For a band on
// level 2, row 1 gives its parent and row 0 the band above that. The last header row belongs to
// the columns and gives null.
TcxTreeListBand *TcxCustomTreeList::BandByPos(int col, int row) const
{
    if (!m_optionsView->Bands() || col <= 0 || row < 0 || row >= m_bands->BandRowCount() || row >= FixedRows() - 1)
        return nullptr;
    TcxTreeListColumn *column = GetColumnByCol(col);
    if (!column)
        return nullptr;
    TcxTreeListBand *band = column->Band();
    while (band && row < band->Level())
        band = band->Position()->ParentBand();
    return band;
}

int TcxCustomTreeList::GetSelectionCount() const
{
    int count = 0;
    for (int i = 0; i < SelectedRangeCount(); ++i) {
        const TGridRect r = SelectedRange(i);
        count += r.Bottom - r.Top + 1;
    }
    return count;
}

// Treats the selected ranges as if joined end to end: with rows 2 to 4 and 7 to 8 selected, index
// 3 is the node on row 7. An index past the end gives null.
TcxTreeListNode *TcxCustomTreeList::getSelected(int index) const
{
    for (int i = 0; i < SelectedRangeCount(); ++i) {
        const TGridRect r = SelectedRange(i);
        const int rows = r.Bottom - r.Top + 1;
        if (index < rows)
            return GetNodeByRow(r.Top + index);
        index -= rows;
    }
    return nullptr;
}

int TcxCustomTreeList::GetVisibleColumnCount() const
{
    int count = 0;
    for (int i = 0; i < m_columns->Count(); ++i)
        if (m_columns->GetColumn(i)->IsVisible())
            ++count;
    return count;
}

TcxTreeListColumn *TcxCustomTreeList::GetVisibleColumn(int index) const
{
    for (int i = 0; i < m_columns->Count(); ++i) {
        TcxTreeListColumn *column = m_columns->GetColumn(i);
        // The index goes down only for a visible column, since the test stops before it otherwise.
        // Columns are counted in the order of the collection, which may differ from their order on
        // the grid.
        if (column->IsVisible() && index-- == 0)
            return column;
    }
    return nullptr;
}

// Only the letters A to Z are compared without regard to case; Cyrillic names must match exactly.
// Where several columns share a name, the first in the collection wins.
TcxTreeListColumn *TcxCustomTreeList::ColumnByName(const QString &name) const
{
    auto asciiLower = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
    for (int i = 0; i < m_columns->Count(); ++i) {
        TcxTreeListColumn *column = m_columns->GetColumn(i);
        const QString &n = column->Name();
        if (n.size() != name.size())
            continue;
        bool same = true;
        for (qsizetype k = 0; k < n.size() && same; ++k)
            same = asciiLower(n.at(k)) == asciiLower(name.at(k));
        if (same)
            return column;
    }
    return nullptr;
}

// Without a band given, the first one takes the column and is created if there is none. Every node
// gets a slot for the new column at once, but the column has no place on the grid until ApplyBands
// runs.
TcxTreeListColumn *TcxCustomTreeList::CreateColumn(TcxTreeListBand *band)
{
    TcxTreeListColumn *column = m_columns->Add();
    if (!band)
        band = m_bands->Count() > 0 ? m_bands->GetItem(0) : m_bands->Add();
    band->AddColumn(column);
    column->setName(xp::format(QStringLiteral("%sBand%dColumn%d"), {objectName(), band->Index(), m_columns->Count()}));
    column->Position()->setBandIndex(band->Index());
    column->Position()->setColIndex(band->GetColumnCount() - 1);
    return column;
}

// --- updates and layout --------------------------------------------------------------

void TcxCustomTreeList::BeginUpdate()
{
    ++m_updateCount;
    BeginGridUpdate();
}

// Calls nest, and only the outermost one rewrites the cells and places the editor. A call without
// a matching BeginUpdate is ignored, so the count cannot fall below zero.
void TcxCustomTreeList::EndUpdate()
{
    if (m_updateCount == 0)
        return;
    --m_updateCount;
    EndGridUpdate();
    if (m_updateCount == 0) {
        UpdateView();
        EditorPos();
        std::this_thread::yield();
    }
}

void TcxCustomTreeList::UpdateView()
{
    m_root->UpdateView();
}

void TcxCustomTreeList::FullRefresh()
{
    UpdateView();
    viewport()->update();
}

void TcxCustomTreeList::FullExpand()
{
    for (TcxTreeListNode *node : m_root->m_children)
        node->Expand(true);
}

void TcxCustomTreeList::ApplyBestFit()
{
    for (int i = 0; i < m_columns->Count(); ++i)
        m_columns->GetColumn(i)->ApplyBestFit();
}

// Hands out grid columns depth first: the child bands take theirs, then the band's own columns by
// ColIndex. The counter is passed by reference and holds the next free column. Starting at 1, a
// child with two columns takes 1 and 2, the band's own column takes 3, and the band spans 1 to 3.
void TcxCustomTreeList::giveColumns(TcxTreeListBand *band, int level, int &col)
{
    band->m_firstCol = col;
    band->m_level = level;
    // A band with neither columns nor child bands is given a column, since without one it would
    // have no width to show its caption over. This also adds a slot to every node.
    if (band->m_columns.empty() && band->m_childBands.empty()) {
        TcxTreeListColumn *column = m_columns->Add();
        band->AddColumn(column);
    }
    for (TcxTreeListBand *child : band->m_childBands)
        if (child->Visible())
            giveColumns(child, level + 1, col);
    std::vector<TcxTreeListColumn *> own;
    for (TcxTreeListColumn *column : band->m_columns)
        if (column->Visible())
            own.push_back(column);
    std::stable_sort(own.begin(), own.end(), [](TcxTreeListColumn *a, TcxTreeListColumn *b) {
        if (a->Position()->ColIndex() != b->Position()->ColIndex())
            return a->Position()->ColIndex() < b->Position()->ColIndex();
        return a->ItemIndex() < b->ItemIndex();
    });
    for (TcxTreeListColumn *column : own)
        column->m_gridCol = col++;
    // For a band with nothing on show this is one less than the first column, an empty range that
    // the loops over the band skip.
    band->m_lastCol = col - 1;
}

// Rebuilds the whole layout from the stored indices: links the bands, attaches the columns, sorts
// the root bands, numbers the grid columns and ends with FitColumns. Earlier results are wiped
// first, so it can run again after any change. A band index that names no band raises an error.
void TcxCustomTreeList::ApplyBands(int headerHeight)
{
    if (m_bands->Count() == 0)
        m_bands->Add()->Position()->setBandIndex(-1);
    m_bands->m_rootBands.clear();
    for (auto &band : m_bands->m_items) {
        band->m_childBands.clear();
        band->m_columns.clear();
        band->m_position->setParentBand(nullptr);
        band->m_level = 0;
        band->m_firstCol = -1;
        band->m_lastCol = -1;
    }
    // Needs a pass of its own: a parent may come later in the list than its child, and clearing it
    // in the same pass would wipe the child just linked to it.
    for (auto &band : m_bands->m_items) {
        const int parent = band->m_position->BandIndex();
        if (parent < 0) {
            m_bands->m_rootBands.push_back(band.get());
        } else {
            TcxTreeListBand *p = m_bands->GetItem(parent);
            p->m_childBands.push_back(band.get());
            band->m_position->setParentBand(p);
        }
    }
    for (int i = 0; i < m_columns->Count(); ++i) {
        TcxTreeListColumn *column = m_columns->GetColumn(i);
        // Columns in hidden bands are not reached by the numbering below and keep -1, which marks
        // them as having no place on the grid.
        column->m_gridCol = -1;
        TcxTreeListBand *band = m_bands->GetItem(column->Position()->BandIndex());
        band->m_columns.push_back(column);
        column->Position()->setBand(band);
    }
    std::vector<TcxTreeListBand *> roots;
    for (TcxTreeListBand *band : m_bands->m_rootBands)
        if (band->Visible())
            roots.push_back(band);
    // Bands fixed on the left sort before the scrolling ones and those fixed on the right after
    // them; ColIndex decides within each group.
    auto rank = [](const TcxTreeListBand *b) {
        switch (b->FixedKind()) {
        case TcxTreeListBandFixedKind::tlbfLeft: return 0;
        case TcxTreeListBandFixedKind::tlbfRight: return 2;
        default: return 1;
        }
    };
    std::stable_sort(roots.begin(), roots.end(), [&](TcxTreeListBand *a, TcxTreeListBand *b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return a->Position()->ColIndex() < b->Position()->ColIndex();
    });
    int col = 1;
    for (TcxTreeListBand *band : roots)
        giveColumns(band, 0, col);
    m_bands->m_lastCol = col - 1;
    int levels = 0;
    for (auto &band : m_bands->m_items)
        levels = std::max(levels, band->m_level);
    // Levels start at 0, so a deepest level of 1 gives two rows of bands.
    m_bands->m_bandRowCount = levels + 1;
    FitColumns(headerHeight);
}

// Turns the column numbers from ApplyBands into the shape of the grid: sizes and options first,
// then header and data rows, then captions and widths, and the node cells last. The node cells
// must wait because updateEditors, called on the way, finds the focused column through the header
// cells written here.
void TcxCustomTreeList::FitColumns(int headerHeight)
{
    setEditor(nullptr);
    ResetColWidths();
    const int colCount = m_bands->LastCol() + 1;
    setColCount(colCount);
    setColWidths(0, 20);
    m_optionsView->ResolveCategorizedColumn();
    // No cell matches (-1, -1), so the next EditorShow runs the column's initialiser again for the
    // editor it has to create anew.
    m_lastInitCell = QPoint(-1, -1);
    for (int i = 0; i < m_columns->Count(); ++i)
        m_columns->GetColumn(i)->freeEditor();
    int lines = 1;
    for (int i = 0; i < m_columns->Count(); ++i) {
        TcxTreeListColumn *column = m_columns->GetColumn(i);
        if (column->IsVisible() && column->GridCol() > 0)
            lines = std::max(lines, column->Position()->LineCount());
    }
    TGridOptions o = Options();
    o.include(TGridOption::goFixedVertLine)
        .include(TGridOption::goFixedHorzLine)
        .include(TGridOption::goEditing)
        .include(TGridOption::goColSpanning)
        .include(TGridOption::goHeaderPushedLook);
    const TcxTreeListGridLines gl = m_optionsView->GridLines();
    if (gl == TcxTreeListGridLines::tlglHorz || gl == TcxTreeListGridLines::tlglBoth)
        o.include(TGridOption::goHorzLine);
    if (gl == TcxTreeListGridLines::tlglVert || gl == TcxTreeListGridLines::tlglBoth)
        o.include(TGridOption::goVertLine);
    if (m_optionsSelection.contains(TcxTreeSelectionOption::MultiSelect))
        o.include(TGridOption::goRangeSelect);
    if (!m_optionsSelection.contains(TcxTreeSelectionOption::CellSelect))
        o.include(TGridOption::goRowSelect);
    setOptions(o);

    const int bandRows = m_optionsView->Bands() ? m_bands->BandRowCount() : 0;
    // The column captions take one row and each level of bands another above it, so two levels
    // give three fixed rows.
    const int headerRows = bandRows + 1;
    const int oldFixed = FixedRows();
    if (headerRows != oldFixed) {
        // The data rows keep their cells; the nodes follow them.
        if (headerRows > oldFixed)
            InsertRows(oldFixed, headerRows - oldFixed);
        else
            DeleteRows(headerRows, oldFixed - headerRows);
        setFixedRows(headerRows);
        // The first data row has moved, so the nodes read their new row numbers before anything is
        // written by row.
        renumberNodeRows(headerRows);
    }
    const int nodeRows = m_root->VisibleRowCount();
    setRowCount(headerRows + (m_root->HasChildren() ? nodeRows : 1));
    if (!m_root->HasChildren() && !m_empty)
        enterEmpty();
    // Wipes all header rows first: a row that used to hold columns may now hold bands, and
    // GetColumnByCol trusts the object it finds.
    for (int row = 0; row < headerRows; ++row)
        for (int c = 0; c < ColCount(); ++c) {
            setCells(c, row, QString());
            setObjects(c, row, QVariant());
        }
    int bandHeight = headerHeight >= 1 ? Scaled(headerHeight) : FontPixelHeight() + 4;
    for (int row = 0; row < bandRows; ++row)
        setRowHeights(row, bandHeight);
    setRowHeights(headerRows - 1, DefaultRowHeight() * lines + 4);

    int fixedCols = 1;
    for (auto &band : m_bands->m_items)
        if (band->Visible() && band->Position()->Fixed())
            fixedCols = std::min(band->LastCol() + 1, ColCount() - 1);
    setFixedCols(std::max(1, fixedCols));

    if (m_optionsView->Bands()) {
        std::function<void(TcxTreeListBand *)> write = [&](TcxTreeListBand *band) {
            if (!band->Visible() || !band->HasShownColumn())
                return;
            // A band without children reaches down to the column captions. With three header rows,
            // one on level 0 spans 3 - 1 - 0 = 2 rows, while a band with children takes a single
            // row. CalcCellSpan uses this to merge the cells.
            band->m_rowSpan = band->m_childBands.empty() ? headerRows - 1 - band->Level() : 1;
            const int row = band->Level();
            if (band->FirstCol() >= 0 && band->FirstCol() < ColCount())
                setCells(band->FirstCol(), row, band->Caption()->Text());
            for (int c = band->FirstCol(); c <= band->LastCol() && c < ColCount(); ++c)
                if (c >= 0)
                    setObjects(c, row, QVariant::fromValue(band));
            for (TcxTreeListBand *child : band->m_childBands)
                write(child);
        };
        for (TcxTreeListBand *band : m_bands->m_rootBands)
            write(band);
    }
    for (int i = 0; i < m_columns->Count(); ++i) {
        TcxTreeListColumn *column = m_columns->GetColumn(i);
        if (!column->IsVisible() || column->GridCol() <= 0 || column->GridCol() >= ColCount())
            continue;
        setCells(column->GridCol(), headerRows - 1, column->Caption()->Text());
        setObjects(column->GridCol(), headerRows - 1, QVariant::fromValue(column));
        // A width below 1 asks for the default; others are given in pixels at 96 dpi and scaled to
        // the screen.
        setColWidths(column->GridCol(), column->Width() < 1 ? DefaultColWidth() : Scaled(column->Width()));
    }
    if (!m_empty)
        UpdateView();
    InvalidateGrid();
}

// Looks up the style names of the list, its columns and its bands. With an empty name or no
// repository the result is null, and a wider style or a default takes over. Run it again after
// names change; the cells themselves take over new content styles with the next UpdateView.
void TcxCustomTreeList::ApplyStyles()
{
    logged(objectName(), QStringLiteral("Resolve"), [&] {
        auto find = [this](const QString &name) -> TcxStyle * {
            if (!m_styleRepository || name.isEmpty())
                return nullptr;
            return m_styleRepository->Styles().FindByName(name);
        };
        m_styles->setResolved(find(m_styles->Content()), find(m_styles->Footer()), find(m_styles->Header()),
                              find(m_styles->Selection()));
        for (int i = 0; i < m_columns->Count(); ++i) {
            TcxTreeListColumnStyles *s = m_columns->GetColumn(i)->Styles();
            s->setResolved(find(s->Content()), find(s->Header()), find(s->Footer()));
        }
        for (auto &band : m_bands->m_items) {
            TcxTreeListColumnStyles *s = band->Styles();
            s->setResolved(find(s->Content()), find(s->Header()), find(s->Footer()));
        }
        if (m_styles->OnGetColumnHeaderStyle())
            for (int i = 0; i < m_columns->Count(); ++i)
                if (m_columns->GetColumn(i)->Visible())
                    m_columns->GetColumn(i)->DoGetHeaderStyle();
    });
}

void TcxCustomTreeList::loaded()
{
    // New nodes take their number of slots from their parent, so the root has to match the columns
    // before the first node is added.
    m_root->m_values.resize(size_t(m_columns->Count()), nullValue());
    for (TcxStyle *style : {m_styles->ContentDefault(), m_styles->SelectionDefault()})
        style->setFont(font());
    m_styles->ContentDefault()->setColor(Color());
    ApplyBands(36);
    ApplyStyles();
    if (!Destroying() && m_OnLoaded)
        m_OnLoaded(this);
}

void TcxCustomTreeList::MoveToFirstCell()
{
    if (Destroying())
        return;
    // While this is set, Click and dragging do nothing, so the move cannot open an editor or call
    // a click handler.
    m_mouseSection = true;
    MoveTo(FixedCols(), FirstDataRow());
    m_mouseSection = false;
}

void TcxCustomTreeList::FocusCell(int col, int row)
{
    // The move comes first, since both calls after it work on whichever cell has the focus.
    MoveTo(col, row);
    SelectEditor();
    EditorShow(true);
}

void TcxCustomTreeList::RefreshEditorValue()
{
    EditorDoResetValue();
}

// Brings the focused column's editor in line with its properties and the node's value after the
// data has changed. A value typed but not yet stored is replaced by the node's.
void TcxCustomTreeList::updateEditors()
{
    if (Col() <= 0 || m_empty || !m_optionsData.contains(TcxTreeDataOption::tlEditing))
        return;
    for (int i = 0; i < m_columns->Count(); ++i) {
        TcxTreeListColumn *column = m_columns->GetColumn(i);
        // The first editable column that has no editor yet ends the call, so nothing happens until
        // all of them have one.
        if (column->CanEdit() && !column->Editor())
            return;
    }
    TcxTreeListColumn *column = GetFocusedColumn();
    if (!column || !column->Editor())
        return;
    if (IcxTreeColumnInterface *intf = cellEditorOf(column->Editor()))
        intf->ApplyProperties(column->Properties());
    if (auto *edit = qobject_cast<QLineEdit *>(column->Editor()))
        edit->setFrame(false);
    if (auto *base = dynamic_cast<TCellEditorBase *>(column->Editor()))
        if (!base->PopupMenu() && PopupMenu())
            base->setPopupMenu(PopupMenu());
    if (Editor() != column->Editor())
        setEditor(column->Editor());
    EditorDoResetValue();
}

void TcxCustomTreeList::DoCallAddForm()
{
    if (m_OnCallAddForm)
        m_OnCallAddForm(this);
}

void TcxCustomTreeList::DoCallDeleteForm()
{
    if (m_OnCallDeleteForm)
        m_OnCallDeleteForm(this);
}

int TcxCustomTreeList::Scaled(int designPixels) const
{
    const int dpi = window() ? window()->logicalDpiY() : logicalDpiY();
    // Design pixels count at 96 dpi: 20 become 25 at 120 dpi. A screen that reports no resolution
    // leaves them as they are.
    return dpi == 96 || dpi <= 0 ? designPixels : int(std::lround(double(designPixels) * dpi / 96.0));
}

int TcxCustomTreeList::FontPixelHeight() const
{
    const QFont f = font();
    if (f.pixelSize() > 0)
        return f.pixelSize();
    // A size in points is turned into pixels at 72 points to the inch: 9 points at 96 dpi give 12.
    return int(std::lround(f.pointSizeF() * logicalDpiY() / 72.0));
}

// --- merged cells --------------------------------------------------------------------

TGridRect TcxCustomTreeList::CalcCellSpan(int col, int row)
{
    // Starts from the single cell, which also stands for no merging; all four borders are
    // inclusive. Data rows merge a category row across the columns or equal cell objects down the
    // rows. Header rows merge a band over its columns and its spare rows. Column 0 is never
    // merged.
    TGridRect r{col, row, col, row};
    if (col == 0)
        return r;
    if (row >= FirstDataRow()) {
        if (m_empty)
            return r;
        TcxTreeListNode *node = GetNodeByRow(row);
        if (!node)
            return r;
        if (m_optionsView->PaintStyle() == TcxTreeListPaintStyle::tlpsCategorized
            && m_optionsView->CategorizedColumnObject() && node->HasChildren()) {
            r.Left = FixedCols();
            r.Right = ColCount() - 1;
            return r;
        }
        TcxTreeListColumn *column = GetColumnByCol(col);
        if (!column || node->HasChildren())
            return r;
        TCellData *cell = VarToCellData(node->getValue(column->ItemIndex()));
        if (!cell)
            return r;
        static TLogger *log = TLogSystem::GetLogger(QStringLiteral("treelist"));
        const bool debug = TLogSystem::Instance().Enabled() && log->Level() >= 3;
        auto note = [&](const QString &what, int at) {
            if (debug)
                log->Log(3, xp::format(QStringLiteral("CalcCellSpan(%d,%d) = %s"),
                                       {col, row, node->GetDisplayText(column)})
                                + what + QString::number(at));
        };
        // Compares the cell objects by pointer, so two separate objects with the same contents are
        // not merged. A sibling that has children, is hidden or holds something else ends the run.
        auto joins = [&](const TcxTreeListNode *s) {
            return !s->HasChildren() && s->Visible() && VarToCellData(s->getValue(column->ItemIndex())) == cell;
        };
        for (TcxTreeListNode *s = node->GetPrevSibling(); s && joins(s); s = s->GetPrevSibling()) {
            r.Top = s->Row();
            note(QStringLiteral("Top="), r.Top);
        }
        for (TcxTreeListNode *s = node->GetNextSibling(); s && joins(s); s = s->GetNextSibling()) {
            r.Bottom = s->Row();
            note(QStringLiteral("Bottom="), r.Bottom);
        }
        return r;
    }
    if (m_optionsView->Bands() && row < m_bands->BandRowCount()) {
        if (TcxTreeListBand *band = BandByPos(col, row)) {
            if (band->FirstCol() != band->LastCol()) {
                r.Left = band->FirstCol();
                r.Right = band->LastCol();
            }
            if (band->RowSpan() > 1) {
                r.Top = band->Level();
                r.Bottom = band->Level() + band->RowSpan() - 1;
            }
        }
    }
    return r;
}

// Widens the rectangle to the whole merged block. It stays as passed in when the cell stands alone
// or when CellRect gives no rectangle for one of the corners.
void TcxCustomTreeList::CalcCellExtent(int col, int row, QRect &rect)
{
    const TGridRect span = CalcCellSpan(col, row);
    if (span == TGridRect{col, row, col, row})
        return;
    const QRect first = CellRect(span.Left, span.Top);
    const QRect last = CellRect(span.Right, span.Bottom);
    if (first.isNull() || last.isNull())
        return;
    rect = QRect(first.topLeft(), last.bottomRight());
}

// --- drawing --------------------------------------------------------------------------

void TcxCustomTreeList::applyStyleToPainter(QPainter &painter, const TcxStyle *style, bool header)
{
    // The brush carries the background and the pen the text colour; the drawing steps that follow
    // take both from the painter. Without a style the grid's own font and colours apply.
    if (style) {
        painter.setFont(style->Font());
        painter.setBrush(qcolor(style->Color(), palette()));
        painter.setPen(qcolor(style->TextColor(), palette()));
    } else {
        painter.setFont(font());
        painter.setBrush(qcolor(header ? FixedColor() : Color(), palette()));
        painter.setPen(palette().color(QPalette::Text));
    }
}

void TcxCustomTreeList::DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    // The base class draws the sign column, and the whole grid while nodes and columns may be
    // incomplete.
    if (xp::isLoading(this) || Destroying() || IsUpdating() || col == 0) {
        StringGrid::DrawCell(painter, col, row, rect, state);
        return;
    }
    const TGridRect span = CalcCellSpan(col, row);
    // A merged block counts as current wherever in it the cursor stands.
    const bool current = span.contains(Col(), Row()) && !m_empty;
    const bool selected = current || (state.contains(TGridDrawStateItem::gdSelected) && !m_empty);
    // One cell paints for the whole merged block, normally its left one. If that has scrolled
    // away, the first column on show takes over; without this the block would vanish as soon as
    // its start left the view. The next test does the same for rows.
    if (col != span.Left && col != LeftCol())
        return;
    if (row != span.Top && row != TopRow() && row >= FixedRows())
        return;
    if (row < FixedRows() && row != span.Top)
        return;
    painter.save();
    const int bandRows = m_optionsView->Bands() ? m_bands->BandRowCount() : 0;
    if (row < bandRows && row < FixedRows() - 1) {
        drawBandHeader(painter, col, row, rect);
    } else if (row == FixedRows() - 1) {
        drawColumnHeader(painter, col, row, rect);
    } else {
        TcxTreeListNode *node = GetNodeByRow(row);
        TcxTreeListColumn *column = GetColumnByCol(col);
        if (node && column)
            drawDataCell(painter, node, column, col, row, rect, selected);
        else
            painter.fillRect(rect, QColor(176, 176, 176));
    }
    painter.restore();
}

void TcxCustomTreeList::drawCaption(QPainter &painter, const TcxTreeListCaption *caption, const QString &text,
                                    QRect rect)
{
    QRect textRect = rect.adjusted(2, 2, -2, -2);
    const QPixmap glyph = caption ? caption->Glyph() : QPixmap();
    if (caption && glyph.width() > 0 && rect.height() > 0) {
        // The width bound is made so large that the height decides: a 16 x 16 glyph in a cell 32
        // pixels high is fitted into 512 x 32 and becomes 32 x 32. The text then gives way to it
        // on the left or right, while a centred glyph fills the cell and lies under the text.
        const QSize size = glyph.size().scaled(glyph.width() * rect.height(), rect.height(), Qt::KeepAspectRatio);
        if (caption->GlyphAlignHorz() == taLeftJustify) {
            painter.drawPixmap(QRect(rect.left(), rect.top(), size.width(), rect.height()), glyph);
            textRect.setLeft(rect.left() + size.width() + 2);
        } else if (caption->GlyphAlignHorz() == taRightJustify) {
            painter.drawPixmap(QRect(rect.right() - size.width() + 1, rect.top(), size.width(), rect.height()), glyph);
            textRect.setRight(rect.right() - size.width() - 2);
        } else {
            painter.drawPixmap(rect, glyph);
        }
    }
    const TAlignment horz = caption ? caption->AlignHorz() : taLeftJustify;
    const TcxAlignmentVert vert = caption ? caption->AlignVert() : TcxAlignmentVert::vaTop;
    painter.drawText(textRect, int(horzFlag(horz) | vertFlag(vert) | Qt::TextWordWrap), text);
}

void TcxCustomTreeList::drawBandHeader(QPainter &painter, int col, int row, QRect rect)
{
    TcxTreeListBand *band = BandByPos(col, row);
    TcxStyle *style = band && band->Styles()->HeaderStyle() ? band->Styles()->HeaderStyle() : m_styles->HeaderStyle();
    applyStyleToPainter(painter, style, true);
    TcxTreeListHeaderCellViewInfo info;
    info.Rect = rect;
    info.Band = band;
    bool done = false;
    // The handler may paint the cell itself and set done, or only change the rectangle, which is
    // used from then on. It can also change the painter's brush, since the fill below reads it
    // back.
    if (m_OnCustomDrawBandHeaderCell)
        m_OnCustomDrawBandHeaderCell(this, painter, &info, done);
    if (done)
        return;
    rect = info.Rect;
    painter.fillRect(rect, painter.brush());
    const TGridRect span = CalcCellSpan(col, row);
    // FitColumns stores the caption in the first column of the band only, so it is read from there
    // and not from col, which is a later column once the start has scrolled away.
    drawCaption(painter, band ? band->Caption() : nullptr, Cells(span.Left, row), rect);
    TGridDrawState state;
    state.include(TGridDrawStateItem::gdFixed);
    DrawCellGrid(painter, col, row, rect, state);
}

void TcxCustomTreeList::drawColumnHeader(QPainter &painter, int col, int row, QRect rect)
{
    TcxTreeListColumn *column = GetColumnByCol(col);
    TcxStyle *style = column && column->Styles()->HeaderStyle() ? column->Styles()->HeaderStyle()
                                                                 : m_styles->HeaderStyle();
    applyStyleToPainter(painter, style, true);
    TcxTreeListHeaderCellViewInfo info;
    info.Rect = rect;
    info.Column = column;
    info.Band = column ? column->Band() : nullptr;
    bool done = false;
    if (m_OnCustomDrawHeaderCell)
        m_OnCustomDrawHeaderCell(this, painter, &info, done);
    if (done)
        return;
    rect = info.Rect;
    painter.fillRect(rect, painter.brush());
    drawCaption(painter, column ? column->Caption() : nullptr, Cells(col, row), rect);
    TGridDrawState state;
    state.include(TGridDrawStateItem::gdFixed);
    DrawCellGrid(painter, col, row, rect, state);
}

void TcxCustomTreeList::drawDataCell(QPainter &painter, TcxTreeListNode *node, TcxTreeListColumn *column, int col,
                                     int row, QRect rect, bool selected)
{
    // The style stored by UpdateCell comes first, as it includes the choice of the content
    // handler; the other two cover a cell that has not been written yet.
    TcxStyle *style = Objects(col, row).value<TcxStyle *>();
    if (!style)
        style = column->Styles()->ContentStyle();
    if (!style)
        style = m_styles->ContentStyle();
    const QVariant value = node->getValue(column->ItemIndex());
    TGridDrawState plain;
    // A cell object paints itself, selection included, and the custom draw handler is not called
    // for it.
    if (TCellData *cell = VarToCellData(value)) {
        DrawCellGrid(painter, col, row, rect, plain);
        cell->PrepareCanvas(painter, style, selected);
        cell->Draw(painter, rect);
        return;
    }
    applyStyleToPainter(painter, style, false);
    if (selected) {
        const TcxStyle *sel = m_styles->SelectionStyle();
        painter.setBrush(qcolor(sel->Color(), palette()));
        painter.setPen(qcolor(sel->TextColor(), palette()));
    }
    TcxTreeListEditCellViewInfo info;
    info.Rect = rect;
    info.Column = column;
    info.Band = column->Band();
    info.Node = node;
    info.Selected = selected;
    bool done = false;
    if (m_OnCustomDrawDataCell)
        m_OnCustomDrawDataCell(this, painter, &info, done);
    if (done)
        return;
    rect = info.Rect;
    painter.fillRect(rect, painter.brush());
    const TcxColumnProperties *p = column->Properties();
    if (p->ColumnEditorClass() == TColumnEditorClass::ceCheckBox) {
        TBooleanCellEditor::DrawCheckBox(painter, rect, value);
    } else {
        const bool current = col == Col() && row == Row();
        drawCellText(painter, node->GetDisplayText(column), rect, p->Alignment()->Horz(), p->Alignment()->Vert(),
                     current, selected);
    }
    // A draw handler can leave a function here to paint over the finished content; the grid lines
    // still come after it.
    if (info.AfterDraw)
        info.AfterDraw(painter, rect);
    DrawCellGrid(painter, col, row, rect, plain);
}

QString TcxCustomTreeList::CellHint(int col, int row)
{
    QString hint;
    if (Options().contains(TGridOption::goCellHints) && m_OnGetCellHint && col >= 0 && row >= 0 && col < ColCount()
        && row < RowCount())
        m_OnGetCellHint(this, col, row, hint);
    return hint;
}

bool TcxCustomTreeList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && Options().contains(TGridOption::goCellHints)) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QPoint cell = MouseToCell(help->pos());
        const QString hint = CellHint(cell.x(), cell.y());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport(), CellRect(cell.x(), cell.y()));
        // The event counts as handled even when there is no hint. The cell rectangle passed above
        // makes Qt hide the hint once the pointer leaves the cell.
        return true;
    }
    return xp::StringGrid::viewportEvent(event);
}

void TcxCustomTreeList::drawCellText(QPainter &painter, const QString &text, QRect rect, TAlignment horz,
                                     TcxAlignmentVert vert, bool current, bool selected)
{
    Q_UNUSED(selected)
    painter.save();
    const auto restore = qScopeGuard([&painter] { painter.restore(); });
    QRect textRect = rect.adjusted(2, 2, -2, -2);
    // Italic letters can lean past their measured width, so four pixels are kept free for them and
    // the clipping is left off.
    const bool italic = painter.font().italic();
    if (italic)
        textRect.setRight(textRect.right() - 4);
    else
        painter.setClipRect(textRect, Qt::IntersectClip);
    const QFontMetrics fm(painter.font());
    // Shows how much of the current cell the typed search has matched by drawing that part in
    // swapped colours. This is done only for text aligned to the left and top, because the head is
    // placed from the top left corner.
    if (current && horz == taLeftJustify && vert == TcxAlignmentVert::vaTop && !m_incrementalSearch.isEmpty()
        && text.startsWith(m_incrementalSearch, Qt::CaseInsensitive)) {
        const QString head = text.left(m_incrementalSearch.size());
        const QString tail = text.mid(m_incrementalSearch.size());
        const QColor fg = painter.pen().color();
        const QColor bg = painter.brush().color();
        const QRect headRect(textRect.topLeft(), QSize(fm.horizontalAdvance(head), fm.height()));
        painter.fillRect(headRect, fg);
        painter.setPen(bg);
        painter.drawText(headRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, head);
        painter.setPen(fg);
        painter.drawText(QRect(headRect.right() + 1, textRect.top(), textRect.width() - headRect.width(),
                               textRect.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, tail);
        return;
    }
    const int flags = int(horzFlag(horz) | vertFlag(vert));
    // Below two lines of height the text stays on one line and is shortened at its end; from there
    // on it wraps. With a line height of 16, a text area of 31 pixels takes one line and one of 32
    // wraps.
    if (textRect.height() < 2 * fm.height()) {
        painter.drawText(textRect, flags | Qt::TextSingleLine,
                         fm.elidedText(text, Qt::ElideRight, std::max(0, textRect.width())));
    } else {
        painter.drawText(textRect, flags | Qt::TextWordWrap, text);
    }
}

// --- editing --------------------------------------------------------------------------

bool TcxCustomTreeList::ColumnEditingAllowed(int col) const
{
    if (col < 1 || m_empty)
        return false;
    if (!m_optionsData.contains(TcxTreeDataOption::tlEditing))
        return false;
    TcxTreeListColumn *column = GetColumnByCol(col);
    // A grid column without a column object passes this test, but SelectEditor then finds no
    // editor for it.
    return column ? column->CanEdit() : true;
}

bool TcxCustomTreeList::CanEditShow()
{
    return StringGrid::CanEditShow() && ColumnEditingAllowed(Col());
}

bool TcxCustomTreeList::treeEditorAllowed()
{
    bool allow = true;
    if (m_OnEditing)
        m_OnEditing(this, GetFocusedColumn(), allow);
    return allow;
}

bool TcxCustomTreeList::EditorIsReadOnly()
{
    // The fixed settings are tested first, so OnEditing is asked only about a cell that could be
    // edited at all.
    if (StringGrid::EditorIsReadOnly() || !ColumnEditingAllowed(Col()))
        return true;
    return !treeEditorAllowed();
}

void TcxCustomTreeList::SelectEditor()
{
    QWidget *editor = nullptr;
    if (Col() > 0 && !m_empty && ColumnEditingAllowed(Col())) {
        TcxTreeListColumn *column = GetFocusedColumn();
        if (column && column->CanEdit())
            editor = column->GetEditor();
    }
    if (editor)
        if (auto *base = dynamic_cast<TCellEditorBase *>(editor))
            if (!base->PopupMenu() && PopupMenu())
                base->setPopupMenu(PopupMenu());
    // Null is passed on too, so that the editor of the previous column does not stay active on a
    // cell that cannot be edited.
    setEditor(editor);
}

void TcxCustomTreeList::EditorShow(bool selectAll)
{
    if (!Editor() || EditorIsReadOnly())
        return;
    // A column whose text is read-only (its value comes from its button)
    // opens its editor for the button only; its initialiser may do more.
    if (auto *line = qobject_cast<QLineEdit *>(Editor()))
        if (TcxTreeListColumn *column = GetFocusedColumn(); column && column->Properties()->ReadOnly())
            line->setReadOnly(true);
    if (IcxTreeColumnInterface *intf = cellEditorOf(Editor())) {
        intf->PrepareEdit();
        const QPoint cell(Col(), Row());
        // The initialiser runs once for each stay in a cell: again only after the cell has changed
        // or the editor was closed. It comes before the base class shows the editor, so its
        // changes are in place by then.
        if (cell != m_lastInitCell || !EditorVisible()) {
            TcxTreeListColumn *column = GetFocusedColumn();
            if (column && column->Properties()->OnInitEditor())
                column->Properties()->OnInitEditor()(GetFocusedNode(), column, intf);
        }
        m_lastInitCell = cell;
    }
    StringGrid::EditorShow(selectAll);
}

void TcxCustomTreeList::EditorApplyChar(const QString &ch)
{
    IcxTreeColumnInterface *intf = cellEditorOf(Editor());
    TcxTreeListNode *node = GetFocusedNode();
    TcxTreeListColumn *column = GetFocusedColumn();
    if (!intf || !node || !column || ch.isEmpty()) {
        StringGrid::EditorApplyChar(ch);
        return;
    }
    // Only the first character of the text reaches the editor, together with the node's stored
    // value.
    QChar key = ch.at(0);
    intf->ApplyKey(node->getValue(column->ItemIndex()), key);
}

void TcxCustomTreeList::EditorDoResetValue()
{
    if (Col() <= 0 || m_empty)
        return;
    IcxTreeColumnInterface *intf = cellEditorOf(Editor());
    TcxTreeListNode *node = GetFocusedNode();
    TcxTreeListColumn *column = GetFocusedColumn();
    if (!intf || !node || !column) {
        // The base class resets the value only where there is no cell editor at all; with an
        // editor but no node or column, nothing happens.
        if (!intf)
            StringGrid::EditorDoResetValue();
        return;
    }
    intf->SetValue(node->getValue(column->ItemIndex()));
}

// Returns whether the value may be stored. The handler receives it by reference and may correct
// it, so the caller goes on with the changed value. A refusal without an error text stays silent,
// and a column without a handler accepts everything.
bool TcxCustomTreeList::runValidate(TcxTreeListColumn *column, QVariant &value)
{
    const TcxValidateEvent &validate = column->Properties()->OnValidate();
    if (!validate)
        return true;
    QString errorText;
    bool error = false;
    validate(column, Editor(), value, errorText, error);
    if (!error)
        return true;
    if (!errorText.isEmpty())
        showValidationError(errorText);
    return false;
}

void TcxCustomTreeList::showValidationError(const QString &text)
{
    // Without dialogs set up for the controls, the warning goes to the log and the user sees no
    // message.
    if (TUserDialogs *dialogs = xp::controlDialogs())
        dialogs->ShowMessageBox(text, QStringLiteral("Некорректные данные"), TMsgDlgType::mtWarning, mbOK);
    else
        cxLogger()->Log(0, QStringLiteral("Некорректные данные: ") + text);
}

// Raises the column's handler first, then the list's two. The node must already hold the new
// value, as handlers may read it.
void TcxCustomTreeList::fireEdited(TcxTreeListColumn *column, QObject *propertiesSender)
{
    if (column->Properties()->OnEditValueChanged())
        column->Properties()->OnEditValueChanged()(propertiesSender);
    if (m_OnEditValueChanged)
        m_OnEditValueChanged(this, column);
    if (m_OnEdited)
        m_OnEdited(this, column);
}

// Moves the editor's value into the focused node: read, compare, validate, offer to
// OnBeforeSetValue, store, report, redraw. An unchanged value ends the call early, so the handlers
// hear of real changes only. In an object column the value is remembered in m_lastEditorValue but
// not stored.
void TcxCustomTreeList::EditorDoGetValue()
{
    // The mark is read and cleared before any early return, so a check made by ValidateEntry
    // counts for this one call and cannot let a later value through.
    const bool validated = m_entryValidated;
    m_entryValidated = false;
    if (Destroying() || Col() <= 0 || m_empty)
        return;
    TcxTreeListColumn *column = GetFocusedColumn();
    TcxTreeListNode *node = GetFocusedNode();
    IcxTreeColumnInterface *intf = cellEditorOf(Editor());
    if (!column || !node || !intf)
        return;
    QVariant value;
    intf->GetValue(value);
    m_lastEditorValue = value;
    if (column->DataBinding()->Kind() == TcxValueKind::vkObject)
        return;
    if (sameValue(value, node->getValue(column->ItemIndex())))
        return;
    // ValidateEntry has already run the handler; its corrected value is taken, and the user is not
    // asked or warned a second time.
    if (validated)
        value = m_validatedValue;
    else if (!runValidate(column, value))
        return;
    // This handler can still change the value, and no validation follows it.
    if (m_OnBeforeSetValue)
        m_OnBeforeSetValue(this, node, column, value);
    node->setValue(column->ItemIndex(), value);
    fireEdited(column, Editor());
    node->UpdateCell(column);
}

// Checks the entry before it is stored. A refusal puts the node's old value back into the editor,
// returns the focus to it and gives false. Acceptance is remembered together with the value, which
// the handler may have corrected, for EditorDoGetValue to use.
bool TcxCustomTreeList::ValidateEntry(int col, int row, const QString &oldValue, QString &newValue)
{
    m_entryValidated = false;
    if (!StringGrid::ValidateEntry(col, row, oldValue, newValue))
        return false;
    TcxTreeListColumn *column = GetColumnByCol(col);
    TcxTreeListNode *node = GetNodeByRow(row);
    IcxTreeColumnInterface *intf = cellEditorOf(Editor());
    if (!column || !node || !intf || !column->Properties()->OnValidate())
        return true;
    QVariant value;
    intf->GetValue(value);
    if (!runValidate(column, value)) {
        intf->SetValue(node->getValue(column->ItemIndex()));
        Editor()->setFocus();
        return false;
    }
    m_entryValidated = true;
    m_validatedValue = value;
    return true;
}

void TcxCustomTreeList::EditButtonClicked(QWidget *)
{
    if (m_empty || Col() <= 0)
        return;
    if (TcxTreeListColumn *column = GetFocusedColumn())
        if (column->Properties()->OnButtonClick())
            column->Properties()->OnButtonClick()(Editor());
}

// --- focus, mouse and keys --------------------------------------------------------------

bool TcxCustomTreeList::SelectCell(int col, int row)
{
    if (!StringGrid::SelectCell(col, row))
        return false;
    if (Destroying())
        return true;
    bool allow = true;
    // The handlers are asked only about what would change: the node if the row differs, the column
    // if the column differs and the node was not refused already.
    if (row != Row() && m_OnCanSelectNode)
        m_OnCanSelectNode(this, GetNodeByRow(row), allow);
    if (allow && col != Col() && m_OnCanSelectColumn)
        m_OnCanSelectColumn(this, GetColumnByCol(col), allow);
    return allow;
}

void TcxCustomTreeList::AfterMoveSelection(int prevCol, int prevRow)
{
    StringGrid::AfterMoveSelection(prevCol, prevRow);
    if (Destroying())
        return;
    if (Col() != prevCol && m_OnFocusedColumnChanged)
        m_OnFocusedColumnChanged(this, m_focusedColumn, GetFocusedColumn());
    if (Row() != prevRow && m_OnFocusedNodeChanged)
        m_OnFocusedNodeChanged(this, m_focusedNode, GetFocusedNode());
    if (m_OnSelectionChanged)
        m_OnSelectionChanged(this);
    // Updated only after the handlers have run, since they are given the old value as the previous
    // node.
    m_focusedNode = GetFocusedNode();
    // The old and new rows and columns are redrawn whole, because a merged cell changes its look
    // wherever in its span the cursor stands.
    InvalidateCol(prevCol);
    InvalidateCol(Col());
    InvalidateRow(prevRow);
    InvalidateRow(Row());
}

void TcxCustomTreeList::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos)
{
    // The entry is checked before the base class can move the focus; a refused value swallows the
    // click, and the user stays in the cell.
    if (m_validateOnMouseDown && EditorVisible()) {
        auto *edit = qobject_cast<QLineEdit *>(Editor());
        TcxTreeListColumn *column = GetFocusedColumn();
        if (edit && column && column->Properties()->OnValidate()) {
            QVariant value = edit->text();
            if (!runValidate(column, value))
                return;
        }
    }
    StringGrid::MouseDown(button, shift, pos);
    const QPoint cell = MouseToCell(pos);
    // A row that refused the focus counts as missed: the click and the
    // double-click are not the focused row's.
    m_pressMissedData = !(cell.x() >= 0 && GetNodeByRow(cell.y()) && GetColumnByCol(cell.x())) || Row() != cell.y();
    m_pressedBand = cell.x() >= 0 ? BandByPos(cell.x(), cell.y()) : nullptr;
    // Sorts the press by place: -1 outside the header rows, 1 on the row of column captions, 0 on
    // a band row.
    m_lastClickHeaderRow = cell.y() < 0 || cell.y() >= FixedRows() ? -1 : cell.y() == FixedRows() - 1 ? 1 : 0;
    if (m_OnMouseDown)
        m_OnMouseDown(this, button, shift, pos.x(), pos.y());
}

void TcxCustomTreeList::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos)
{
    // CellClick compares this point with the check box, so it is stored before the base class
    // handles the release.
    m_releasePoint = pos;
    m_pressedBand = nullptr;
    StringGrid::MouseUp(button, shift, pos);
    if (m_OnMouseUp)
        m_OnMouseUp(this, button, shift, pos.x(), pos.y());
}

void TcxCustomTreeList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Dragging with the left button carries the focus from cell to cell, unless the press itself
    // missed the data. The cell that already has the focus is left out, so small movements within
    // it do not move anything.
    if ((event->buttons() & Qt::LeftButton) && !m_pressMissedData && !m_mouseSection) {
        const QPoint cell = MouseToCell(pos);
        if (cell.x() >= FixedCols() && cell.y() >= FixedRows() && GetNodeByRow(cell.y()) && GetColumnByCol(cell.x())
            && cell != QPoint(Col(), Row()))
            MoveTo(cell.x(), cell.y());
    }
    if (m_OnMouseMove)
        m_OnMouseMove(this, event->modifiers(), pos.x(), pos.y());
    StringGrid::mouseMoveEvent(event);
}

void TcxCustomTreeList::keyReleaseEvent(QKeyEvent *event)
{
    int key = event->key();
    if (m_OnKeyUp)
        m_OnKeyUp(this, key, event->modifiers());
    StringGrid::keyReleaseEvent(event);
}

void TcxCustomTreeList::Click()
{
    if (m_mouseSection)
        return;
    if (m_pressedBand && m_pressedBand->OnHeaderClick())
        m_pressedBand->OnHeaderClick()(m_pressedBand);
    if (m_pressMissedData)
        return;
    StringGrid::Click();
    TcxTreeListColumn *column = GetFocusedColumn();
    TcxTreeListNode *node = GetFocusedNode();
    if (column && node && column->OnClick())
        column->OnClick()(column, node);
    else if (column && !node && column->OnHeaderClick())
        column->OnHeaderClick()(column);
    // A click goes straight into editing, except in a combo box column, whose editor is not opened
    // from here.
    if (column && node && column->Properties()->ColumnEditorClass() != TColumnEditorClass::ceComboBox) {
        SelectEditor();
        EditorShow(true);
    }
}

void TcxCustomTreeList::DblClick()
{
    if (m_pressMissedData)
        return;
    StringGrid::DblClick();
}

void TcxCustomTreeList::HeaderClick(bool isColumn, int index)
{
    StringGrid::HeaderClick(isColumn, index);
    // Only a press on the row of captions counts for a column; the header rows above it belong to
    // the bands.
    if (!isColumn || PressedCell().y() != FixedRows() - 1)
        return;
    if (TcxTreeListColumn *column = GetColumnByCol(index))
        if (column->OnHeaderClick())
            column->OnHeaderClick()(column);
}

void TcxCustomTreeList::CellClick(int col, int row, Qt::MouseButton button)
{
    StringGrid::CellClick(col, row, button);
    m_incrementalSearch.clear();
    if (button != Qt::LeftButton || !ColumnEditingAllowed(col) || !treeEditorAllowed())
        return;
    TcxTreeListColumn *column = GetColumnByCol(col);
    TcxTreeListNode *node = GetNodeByRow(row);
    if (!column || !node || column->DataBinding()->Kind() != TcxValueKind::vkBoolean
        || column->Properties()->ColumnEditorClass() != TColumnEditorClass::ceCheckBox)
        return;
    // The click has to land on the box itself; elsewhere in the cell it only does what an ordinary
    // click does.
    if (!TBooleanCellEditor::CheckBoxRect(CellRect(col, row)).contains(m_releasePoint))
        return;
    const QVariant value = node->getValue(column->ItemIndex());
    // An empty value counts as unchecked, so the first click makes it true. The value is stored
    // directly, without an editor.
    const bool checked = xp::varIsEmptyOrNull(value) || !isTrue(value);
    node->setValue(column->ItemIndex(), checked);
    node->UpdateCell(column);
    fireEdited(column, this);
}

void TcxCustomTreeList::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (m_OnKeyDown) {
        m_OnKeyDown(this, key, shift);
        // A handler takes the key for itself by setting it to 0.
        if (key == 0)
            return;
    }
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The typed prefix belongs to the cell it was found in, so moving away with the arrows
        // starts a new search.
        m_incrementalSearch.clear();
        break;
    case Qt::Key_Delete:
        m_incrementalSearch.clear();
        if (m_optionsData.contains(TcxTreeDataOption::tlDeleting))
            if (TcxTreeListNode *node = GetFocusedNode()) {
                // Deletes the focused node with its whole subtree and no question asked, then
                // marks the key as used.
                node->Delete();
                key = 0;
                return;
            }
        break;
    default: break;
    }
    StringGrid::KeyDown(key, shift);
}

// In a column that cannot be edited, typing searches it instead: the focus jumps to the first row
// whose text begins with what has been typed, in any letter case. Backspace shortens the search
// and Escape ends it.
void TcxCustomTreeList::UTF8KeyPress(QString &key)
{
    if (key.isEmpty())
        return;
    if (ColumnEditingAllowed(Col())) {
        StringGrid::UTF8KeyPress(key);
        return;
    }
    const QChar c = key.at(0);
    QString search;
    if (c == u'\b') {
        search = m_incrementalSearch.left(std::max<qsizetype>(0, m_incrementalSearch.size() - 1));
    } else if (c == QChar(0x1B)) {
        m_incrementalSearch.clear();
        key.clear();
        viewport()->update();
        return;
    } else if (c >= u' ') {
        search = m_incrementalSearch + key;
    } else {
        return;
    }
    key.clear();
    if (!m_empty)
        for (int row = FirstDataRow(); row < RowCount(); ++row)
            if (Cells(Col(), row).startsWith(search, Qt::CaseInsensitive)) {
                // The search changes only when a row matches. With rows "abc" and "abd" and "ab"
                // typed, a "d" moves to the second row, while an "x" matches nothing and leaves
                // both the search and the focus as they were.
                m_incrementalSearch = search;
                MoveTo(Col(), row);
                break;
            }
    viewport()->update();
}
