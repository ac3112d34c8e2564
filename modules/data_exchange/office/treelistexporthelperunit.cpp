/*
 * Turns the shown bands and columns of a tree list into cell positions on a sheet, writes the
 * headers and node rows there and saves the workbook. SaveToFile drives it: layOut first fills the
 * band rectangles, the column positions and the style cache, and the write methods then read them,
 * so layOut has to run before any of them. Styles are found again by a text key made of the band
 * or column, the part of the cell and the style name, and that key must be built the same way
 * where a style is registered and where it is looked up. The rectangles and positions are added to
 * and not cleared, so one helper object serves one save.
 */
#include "treelistexporthelperunit.h"

#include "Colors.h"
#include "Exception.h"
#include "Utf8.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxTreeList.h"
#include "xpMessageUnit.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Fixed-left bands first, fixed-right last; then by ColIndex, then index.
int treeExportFixOrder(const TcxTreeListBand *b)
{
    switch (b->FixedKind()) {
    case TcxTreeListBandFixedKind::tlbfLeft:
        return 0;
    case TcxTreeListBandFixedKind::tlbfRight:
        return 2;
    default:
        return 1;
    }
}

void treeExportSortBands(std::vector<TcxTreeListBand *> &Bands)
{
    // The three ranks are compared in turn, so a right-fixed band with ColIndex 0 still comes
    // after an unfixed one with ColIndex 5.
    std::stable_sort(Bands.begin(), Bands.end(), [](const TcxTreeListBand *a, const TcxTreeListBand *b) {
        if (treeExportFixOrder(a) != treeExportFixOrder(b))
            return treeExportFixOrder(a) < treeExportFixOrder(b);
        if (a->Position()->ColIndex() != b->Position()->ColIndex())
            return a->Position()->ColIndex() < b->Position()->ColIndex();
        return a->Index() < b->Index();
    });
}

// The results are the numeric values of THorz, because registerStyle casts them straight to that
// enum; a change in one place needs the same change in the other. An alignment not listed counts
// as left.
int treeExportHorz(TAlignment a)
{
    switch (a) {
    case taRightJustify:
        return 3;
    case taCenter:
        return 2;
    default:
        return 1;
    }
}

// Gives the numeric values of TVert in the same way; an alignment not listed counts as top.
int treeExportVert(TcxAlignmentVert v)
{
    switch (v) {
    case TcxAlignmentVert::vaBottom:
        return 3;
    case TcxAlignmentVert::vaCenter:
        return 2;
    default:
        return 1;
    }
}

} // namespace

// The tree list is held as a plain pointer and has to outlive the helper, while the workbook
// belongs to the helper.
TcxTreeListExportHelper::TcxTreeListExportHelper(TcxCustomTreeList *TreeList)
    : m_treeList(TreeList), m_workbook(std::make_unique<xp::Workbook>())
{
}

// Defined here and not in the header, because the header only forward-declares xp::Workbook and
// unique_ptr needs the full type to delete it.
TcxTreeListExportHelper::~TcxTreeListExportHelper() = default;

void TcxTreeListExportHelper::SaveToFile(const QString &SheetName, const QString &FileName)
{
    QString name = SheetName;
    // 31 characters is the longest sheet name Excel accepts. A cancelled dialog leaves here,
    // before a sheet is added or a file is touched.
    if (xp::utf8Length(name) > 31 && !AskSheetName(name))
        return;
    m_sheet = &m_workbook->addSheet(name);
    m_treeList->update();
    // Needed even when the band headers are off, since it also finds the sheet column of each
    // shown tree column.
    layOut();
    int row = 0;
    // With bands on two levels m_headerBottom is 2: the bands take rows 0 and 1, the column
    // captions row 2 and the first node row 3. With band headers off the captions go to row 0 and
    // the nodes start at row 1.
    if (m_treeList->OptionsView()->Bands()) {
        writeBandHeaders(row);
        row += m_headerBottom;
    }
    writeColumnHeaders(row);
    ++row;
    // The root itself gets no row. The counter is passed by reference through the recursion, so
    // each top node goes on where the subtree before it ended.
    for (int i = 0; i < m_treeList->Root()->GetCount(); ++i)
        writeNodeRows(m_treeList->Root()->getItem(i), row);
    // A failed file creation becomes a warning; other exceptions go on to the caller.
    try {
        xp::writeWorkbook(*m_workbook, FileName);
    } catch (const EFCreateError &) {
        ShowWarning(QStringLiteral("Сохранение в выбранный файл невозможно, вероятно он используется другим приложением."));
    }
}

// Works in two passes: the recursion gives each band its columns and its top level, and after that
// the bands without child bands are stretched to the deepest level. The stretching has to wait,
// since the depth is known only when the last band is placed.
void TcxTreeListExportHelper::layOut()
{
    std::vector<TcxTreeListBand *> top;
    for (TcxTreeListBand *b : m_treeList->Bands().RootBands())
        if (b->Visible())
            top.push_back(b);
    treeExportSortBands(top);
    int next = 0;
    for (TcxTreeListBand *b : top)
        next += layOutBand(b, next, 0);
    int deepest = 0;
    for (const auto &r : m_bandRects)
        deepest = std::max(deepest, r->Top);
    // If band A has no child bands and band B has one level of them, deepest is 1 and A gets Top 0
    // and Bottom 1, so its caption cell is as tall as B and B's children together.
    for (const auto &r : m_bandRects)
        if (r->Band->GetChildBandCount() == 0)
            r->Bottom = deepest;
    m_headerRight = int(m_columns.size());
    // Levels count from 0, so the number of header rows is one more than the deepest level.
    m_headerBottom = deepest + 1;
}

// Places the band from sheet column Col on and returns how many columns it took, which tells the
// caller where the next band starts. The child bands come first and the band's own columns to
// their right: with Col 2, children taking 3 columns and 2 own columns, the own ones land in 5 and
// 6, Right is 6 and the result is 5.
int TcxTreeListExportHelper::layOutBand(TcxTreeListBand *Band, int Col, int Level)
{
    // Registered here for writeBandHeaders, which only looks the style up and leaves the cell
    // without a format when the key is not found.
    registerStyle(Band->Styles()->HeaderStyle(), treeExportHorz(Band->Caption()->AlignHorz()),
                  treeExportVert(Band->Caption()->AlignVert()), QStringLiteral("band[%1].header").arg(Band->Index()));
    std::vector<TcxTreeListBand *> children;
    for (int i = 0; i < Band->GetChildBandCount(); ++i)
        if (Band->GetChildBand(i)->Visible())
            children.push_back(Band->GetChildBand(i));
    treeExportSortBands(children);
    auto rect = std::make_unique<TBandRect>();
    rect->Left = Col;
    rect->Top = Level;
    rect->Bottom = Level;
    rect->Band = Band;
    // The plain pointer stays good while the recursion below adds to m_bandRects, because growing
    // the vector moves the unique_ptr objects and not the rectangles they own.
    TBandRect *r = rect.get();
    m_bandRects.push_back(std::move(rect));
    int taken = 0;
    for (TcxTreeListBand *c : children)
        taken += layOutBand(c, Col + taken, Level + 1);
    std::vector<TcxTreeListColumn *> columns;
    for (int i = 0; i < Band->GetColumnCount(); ++i)
        if (Band->getColumn(i)->Visible())
            columns.push_back(Band->getColumn(i));
    std::stable_sort(columns.begin(), columns.end(), [](TcxTreeListColumn *a, TcxTreeListColumn *b) {
        if (a->Position()->ColIndex() != b->Position()->ColIndex())
            return a->Position()->ColIndex() < b->Position()->ColIndex();
        return a->ItemIndex() < b->ItemIndex();
    });
    for (TcxTreeListColumn *c : columns) {
        registerStyle(c->Styles()->HeaderStyle(), treeExportHorz(c->Caption()->AlignHorz()),
                      treeExportVert(c->Caption()->AlignVert()), c->Name() + QStringLiteral(".header"));
        registerStyle(c->Styles()->ContentStyle(), treeExportHorz(c->Properties()->Alignment()->Horz()),
                      treeExportVert(c->Properties()->Alignment()->Vert()), c->Name() + QStringLiteral(".content"));
        auto p = std::make_unique<TColumnPosition>();
        p->SheetColumn = Col + taken;
        p->Column = c;
        m_columns.push_back(std::move(p));
        ++taken;
    }
    // A band that took no columns ends with Right one less than Left, and writeBandHeaders knows
    // it by that.
    r->Right = Col + taken - 1;
    return taken;
}

// Returns the cached style for the key or makes it on first use; the first registration wins and
// later ones don't change it. The alignments are not part of the key, which works because they
// come from the same band or column that KeyBase names. The returned pointer stays valid as long
// as the helper, which removes no entries.
TcxTreeListExportHelper::TCellStyle *TcxTreeListExportHelper::registerStyle(TcxStyle *Style, int Horz, int Vert,
                                                                              const QString &KeyBase)
{
    // For a column "colName" with a style "stBold" the content key is "colname.contentstbold";
    // without a style it is "colname.content".
    const QString key = (Style ? KeyBase + Style->Name() : KeyBase).toLower();
    auto found = m_styles.find(key);
    if (found != m_styles.end())
        return found->second.get();
    auto s = std::make_unique<TCellStyle>();
    const QPalette palette = m_treeList->palette();
    s->Background = xp::tcolorToQColor(Style ? Style->Color() : m_treeList->Color(), palette).rgb();
    s->Font = Style ? Style->Font() : m_treeList->font();
    // Without a style the four font flags and the text colour keep the defaults of TCellStyle,
    // since applyStyle takes them from these fields and not from Font.
    if (Style) {
        s->Bold = Style->Font().bold();
        s->Italic = Style->Font().italic();
        s->StrikeOut = Style->Font().strikeOut();
        s->Underline = Style->Font().underline();
        s->FontColor = xp::tcolorToQColor(Style->TextColor(), palette).rgb();
    }
    s->Horz = THorz(Horz);
    s->Vert = TVert(Vert);
    TCellStyle *result = s.get();
    m_styles.emplace(key, std::move(s));
    return result;
}

// Lowers the key as registerStyle does, and gives null for a key that was not registered.
TcxTreeListExportHelper::TCellStyle *TcxTreeListExportHelper::findStyle(const QString &Key) const
{
    auto found = m_styles.find(Key.toLower());
    return found == m_styles.end() ? nullptr : found->second.get();
}

void TcxTreeListExportHelper::applyStyle(int Row, int Col, const TCellStyle *Style)
{
    xp::CellFormat f;
    f.fontName = Style->Font.family();
    // Qt reports a point size of -1 for a font whose size was set in pixels; such a size is passed
    // on as 0.
    f.fontSize = Style->Font.pointSizeF() > 0 ? Style->Font.pointSizeF() : 0;
    f.fontColor = Style->FontColor;
    f.bold = Style->Bold;
    f.italic = Style->Italic;
    f.strikeOut = Style->StrikeOut;
    f.underline = Style->Underline;
    f.background = Style->Background;
    f.setBorders(xp::BorderStyle::Thin);
    f.horizontal = Style->Horz == THorz::Right    ? xp::HorizontalAlignment::Right
                   : Style->Horz == THorz::Center ? xp::HorizontalAlignment::Center
                                                  : xp::HorizontalAlignment::Left;
    f.vertical = Style->Vert == TVert::Bottom   ? xp::VerticalAlignment::Bottom
                 : Style->Vert == TVert::Center ? xp::VerticalAlignment::Center
                                                : xp::VerticalAlignment::Top;
    f.wrapText = true;
    m_sheet->setFormatId(Row, Col, m_workbook->addFormat(f));
}

// Moves the stored rectangles down by Row while writing them, so it may run once per layout; a
// second run with a Row above 0 would shift them again.
void TcxTreeListExportHelper::writeBandHeaders(int Row)
{
    for (const auto &r : m_bandRects) {
        r->Top += Row;
        r->Bottom += Row;
        if (r->Right < r->Left)
            continue; // a band without shown columns takes no cell
        // A band that covers one cell is not merged; merging is for a range of at least two.
        if (r->Top != r->Bottom || r->Left != r->Right)
            m_sheet->mergeCells(xp::CellRange{r->Top, r->Left, r->Bottom, r->Right});
        m_sheet->setCell(r->Top, r->Left, r->Band->Caption()->Text(), 0);
        TcxStyle *hs = r->Band->Styles()->HeaderStyle();
        // Must give the same text as the key in layOutBand, style name included.
        const QString key = hs ? QStringLiteral("band[%1].header%2").arg(r->Band->Index()).arg(hs->Name())
                               : QStringLiteral("band[%1].header").arg(r->Band->Index());
        if (const TCellStyle *s = findStyle(key))
            applyStyle(r->Top, r->Left, s);
    }
}

void TcxTreeListExportHelper::writeColumnHeaders(int Row)
{
    for (const auto &p : m_columns) {
        m_sheet->setCell(Row, p->SheetColumn, p->Column->Caption()->Text(), 0);
        // The sheet takes widths in inches: a column of 192 pixels at 96 per inch becomes 2.0.
        m_sheet->setColumnWidth(p->SheetColumn, double(p->Column->Width()) / m_pixelsPerInch);
        TcxStyle *hs = p->Column->Styles()->HeaderStyle();
        const QString key = hs ? p->Column->Name() + QStringLiteral(".header") + hs->Name()
                               : p->Column->Name() + QStringLiteral(".header");
        if (const TCellStyle *s = findStyle(key))
            applyStyle(Row, p->SheetColumn, s);
    }
}

// Writes the node, moves Row on and then goes into its children, so the sheet shows the tree from
// top to bottom. Children of a collapsed node are left out.
void TcxTreeListExportHelper::writeNodeRows(TcxTreeListNode *Node, int &Row)
{
    // A node that is hidden or has no row in the view still takes a sheet row, with height 0; the
    // check also keeps a negative row number from RowHeights.
    const int height = Node->Visible() && Node->Row() >= 0 ? m_treeList->RowHeights(Node->Row()) : 0;
    m_sheet->setRowHeight(Row, double(height) / m_pixelsPerInch);
    auto contentStyle = [&](TcxTreeListColumn *c) {
        TcxStyle *st = Node->GetContentStyle(c);
        // A style font without a usable point size is set to 8 points. This has to come before
        // registerStyle, which copies the font into the cache, and it changes the style object
        // that the node returned, not a copy.
        if (st && st->Font().pointSizeF() <= 0) {
            QFont f = st->Font();
            f.setPointSize(8);
            st->setFont(f);
        }
        return registerStyle(st, treeExportHorz(c->Properties()->Alignment()->Horz()),
                             treeExportVert(c->Properties()->Alignment()->Vert()), c->Name() + QStringLiteral(".content"));
    };
    TcxTreeListColumn *categorized = m_treeList->OptionsView()->CategorizedColumnObject();
    // In the categorized view a parent node is one text across the whole width. An empty column
    // list goes to the other branch, which then writes nothing, so front() and back() are not
    // called on an empty vector.
    if (m_treeList->OptionsView()->PaintStyle() == TcxTreeListPaintStyle::tlpsCategorized && Node->HasChildren() &&
        categorized && !m_columns.empty()) {
        // layOutBand hands out sheet columns in rising order, so the first and last entries are
        // the left and right edges.
        const int first = m_columns.front()->SheetColumn, last = m_columns.back()->SheetColumn;
        if (last > first)
            m_sheet->mergeCells(xp::CellRange{Row, first, Row, last});
        const TCellStyle *s = contentStyle(categorized);
        m_sheet->setCell(Row, first, Node->GetDisplayText(categorized), 0);
        applyStyle(Row, first, s);
    } else {
        for (const auto &p : m_columns) {
            const TCellStyle *s = contentStyle(p->Column);
            m_sheet->setCell(Row, p->SheetColumn, Node->GetDisplayText(p->Column), 0);
            applyStyle(Row, p->SheetColumn, s);
        }
    }
    ++Row;
    if (Node->Expanded())
        for (int i = 0; i < Node->GetCount(); ++i)
            writeNodeRows(Node->getItem(i), Row);
}

// SheetName is changed only when the dialog is accepted; on cancel the caller's text stays as it
// was.
bool TcxTreeListExportHelper::AskSheetName(QString &SheetName)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Название листа"));
    dialog.setFixedSize(460, 128);
    auto *label = new QLabel(
        QStringLiteral("Длина названия листа превышает допустимую (не более 31 символа). Сократите название листа."),
        &dialog);
    label->setWordWrap(true);
    label->setGeometry(12, 12, 436, 36);
    auto *edit = new QLineEdit(SheetName, &dialog);
    edit->setGeometry(12, 56, 436, 23);
    auto *save = new QPushButton(QStringLiteral("Сохранить"), &dialog);
    save->setObjectName(QStringLiteral("btnSave"));
    save->setGeometry(262, 92, 90, 25);
    save->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), &dialog);
    cancel->setGeometry(358, 92, 90, 25);
    cancel->setProperty("cancel", true);
    QObject::connect(save, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Save can be pressed only with 1 to 31 characters, so an accepted name needs no further
    // check.
    auto check = [edit, save] {
        const qsizetype n = xp::utf8Length(edit->text());
        save->setEnabled(n >= 1 && n <= 31);
    };
    QObject::connect(edit, &QLineEdit::textChanged, &dialog, check);
    // textChanged comes only with an edit, so the first state is set by hand; a name that is too
    // long starts with Save disabled.
    check();
    edit->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    SheetName = edit->text();
    return true;
}
