// The material-base table over fixture rows: header, merges, totals, the
// hierarchy of categories and groups, sums, collapsing and the targets of
// a double click.

#include "UMBReportModel.h"
#include "Workbook.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using Model = xp::TUMBReportModel;
using Row = Model::TSourceRow;

// sort, base, base title, title, title2, item type, type id, ek001, data id, lvl, req, total, broken, operable, canceled
Row src(const char *Base, const char *Title, const char *Title2, int ItemType, int DataId, int Lvl, QVariant Req = {},
        QVariant Total = {}, QVariant Broken = {}, QVariant Operable = {}, QVariant Canceled = {}, int Ek = 0)
{
    Row r;
    r.base_id = QString::fromUtf8(Base);
    r.base_title = r.base_id.isEmpty() ? QString() : QStringLiteral("База ") + r.base_id;
    r.title = QString::fromUtf8(Title);
    r.title2 = QString::fromUtf8(Title2);
    r.item_type = ItemType;
    r.item_ek001_id = Ek;
    r.data_id = DataId;
    r.lvl = Lvl;
    r.req = Req;
    r.total = Total;
    r.broken = Broken;
    r.operable = Operable;
    r.canceled = Canceled;
    return r;
}

const QString &cat(int I) { return Model::Categories()[I]; }

// Base 1: element "ПЭВМ" (req 6) with items of 3 and 5 units, element
// "Проекторы" (req 4) with no items. Base 2: element "Тир" (req 0) with
// one object. Then the weapon section: category 1 with an ungrouped item,
// a group with two items, and an empty group; category 3 with one group
// and its item. Items carry their own wear and operability percentages.
std::vector<Row> fixture()
{
    std::vector<Row> rows{
        src("1", "ПЭВМ", "", 3, 0, 1, 6),
        src("1", "Компьютер", "", 3, 11, 0, {}, 3, 20, 100, 1),
        src("1", "Ноутбук", "", 3, 12, 0, {}, 5, 20, 80, 0),
        src("1", "Проекторы", "", 3, 0, 1, 4),
        src("2", "Тир", "", 1, 0, 1, 0),
        src("2", "Тир № 1", "", 1, 21, 0, {}, 1, 30, 100, 0),
    };
    Row c1 = src("", "", "", 3, 0, 1, 0);
    c1.title = cat(0);
    rows.push_back(c1);
    rows.push_back(src("", "Планшет", "П-1", 3, 31, 0, {}, 2, 0, 100, 0));
    rows.push_back(src("", "Стрелковое оружие", "", 3, 0, 10));
    rows.push_back(src("", "Автомат", "А-1", 3, 32, 0, {}, 10, 15, 100, 0, 5));
    rows.push_back(src("", "Пистолет", "А-2", 3, 33, 0, {}, 6, "x", 100, 2));
    rows.push_back(src("", "Пустая группа", "", 3, 0, 10));
    Row c3 = c1;
    c3.title = cat(2);
    rows.push_back(c3);
    rows.push_back(src("", "Бронетехника", "", 3, 0, 10));
    rows.push_back(src("", "БТР", "Б-1", 3, 34, 0, {}, 1, 85, 0, 1));
    return rows;
}

int rowTitled(const Model &M, const QString &Title)
{
    for (int r = Model::FixedRows; r < M.RowCount(); ++r)
        if (M.Cell(3, r).Text == Title)
            return r;
    return -1;
}

QStringList values(const Model &M, int Row)
{
    QStringList out;
    for (int c = 5; c <= 10; ++c)
        out << M.Cell(c, Row).Text;
    return out;
}

QString range(const Model &M, int Col, int Row)
{
    const Model::TCellData &d = M.Cell(Col, Row);
    return QStringLiteral("%1,%2-%3,%4").arg(d.StartCol).arg(d.StartRow).arg(d.EndCol).arg(d.EndRow);
}

TEST(UMBReportModel, HeaderTextsAndRanges)
{
    Model m;
    EXPECT_EQ(m.RowCount(), 4);
    struct Case
    {
        int Col, Row;
        const char *Range, *Text;
    };
    const Case cases[] = {
        {0, 0, "0,0-0,3", ""},
        {1, 2, "1,0-1,3", "№ п/п"},
        {3, 3, "2,0-4,3", "Основные элементы УМБ"},
        {9, 0, "5,0-15,0", "Фактическое состояние УМБ"},
        {5, 1, "5,1-5,3", "Требуется, ед."},
        {6, 1, "6,1-15,1", "наличие"},
        {6, 2, "6,2-6,3", "всего, ед."},
        {7, 3, "7,2-7,3", "износ (выработка) %"},
        {8, 2, "8,2-8,3", "обеспеченность, %"},
        {9, 2, "9,2-9,3", "исправность, %"},
        {10, 2, "10,2-10,3", "подлежит списанию, ед."},
        {12, 2, "11,2-12,2", "включено в план на очередной календарный год"},
        {11, 3, "11,3-11,3", "поставки (строительства), ед"},
        {12, 3, "12,3-12,3", "ремонта, ед."},
        {13, 2, "13,2-14,2", "выполнено по плану за текущий календарный год"},
        {13, 3, "13,3-13,3", "поставлено (построено), ед."},
        {14, 3, "14,3-14,3", "отремонтировано, ед."},
        {15, 3, "15,2-15,3", "примечание"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(range(m, c.Col, c.Row), QString::fromLatin1(c.Range)) << c.Text;
        EXPECT_EQ(m.BlockText(c.Col, c.Row), QString::fromUtf8(c.Text));
        EXPECT_EQ(m.Cell(c.Col, c.Row).Align, Model::taCenter);
    }
    const int widths[] = {20, 30, 200, 200, 200, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 150};
    for (int c = 0; c < Model::ColCount; ++c)
        EXPECT_EQ(m.ColWidth(c), widths[c]);
}

TEST(UMBReportModel, OneTotalRowPerBaseWithTheBaseBlocksAndSums)
{
    Model m;
    m.Load(fixture(), true);
    QStringList totals;
    for (int r = Model::FixedRows; r < m.RowCount(); ++r)
        if (m.RowData(r).Lvl == Model::LvlTotal)
            totals << QString::number(r);
    // After base 1, after base 2, after the weapon section.
    EXPECT_EQ(totals, (QStringList{"8", "11", "21"}));
    EXPECT_EQ(m.Cell(3, 8).Text, QStringLiteral("Итого"));
    EXPECT_EQ(range(m, 3, 8), QStringLiteral("3,8-4,8"));
    EXPECT_EQ(m.Cell(5, 8).Background, QRgb(0xC0C0C0));
    EXPECT_TRUE(m.Cell(7, 8).FontStyle & Model::fsBold);
    // The base's number and title over its rows and its total row.
    EXPECT_EQ(range(m, 1, 6), QStringLiteral("1,4-1,8"));
    EXPECT_EQ(range(m, 2, 9), QStringLiteral("2,9-2,11"));
    EXPECT_EQ(m.BlockText(2, 10), QStringLiteral("База 2"));
    // Base 1 requires 10 and holds 8: provision 80; wear (3 x 20 + 5 x 20) / 8,
    // operability (3 x 100 + 5 x 80) / 8.
    EXPECT_EQ(values(m, 8), (QStringList{"10", "8", "20", "80", "87", "1"}));
    // The first block's totals also stand in the first data row.
    EXPECT_EQ(values(m, 4), (QStringList{"10", "8", "20", "80", "87", "1"}));
    // Base 2: nothing required, provision "0".
    EXPECT_EQ(values(m, 11), (QStringList{"0", "1", "30", "0", "100", "0"}));
}

TEST(UMBReportModel, ElementsAndGroupsSumTheirItems)
{
    Model m;
    m.Load(fixture(), true);
    const int projectors = rowTitled(m, QStringLiteral("Проекторы"));
    EXPECT_EQ(values(m, projectors), (QStringList{"4", "0", "0", "0", "0", "0"}));
    const int shooting = rowTitled(m, QStringLiteral("Тир"));
    // Required 0: provision "0".
    EXPECT_EQ(values(m, shooting), (QStringList{"0", "1", "30", "0", "100", "0"}));
    // A non-number counts 0; divisions truncate.
    const int group = rowTitled(m, QStringLiteral("Стрелковое оружие"));
    EXPECT_EQ(m.Cell(6, group).Text, QStringLiteral("16"));
    EXPECT_EQ(m.Cell(7, group).Text, QStringLiteral("9"));
    EXPECT_EQ(m.Cell(9, group).Text, QStringLiteral("100"));
    EXPECT_EQ(m.Cell(10, group).Text, QStringLiteral("2"));
    const int empty = rowTitled(m, QStringLiteral("Пустая группа"));
    EXPECT_EQ(m.Cell(6, empty).Text, QStringLiteral("0"));
    EXPECT_EQ(m.Cell(7, empty).Text, QStringLiteral("0"));
    EXPECT_EQ(m.Cell(9, empty).Text, QStringLiteral("0"));
    // The category sums its items, grouped or not.
    const int category = rowTitled(m, cat(0));
    EXPECT_EQ(values(m, category), (QStringList{"0", "18", "8", "0", "100", "2"}));
    // Items: "-" for required and provision, their own values as given.
    const int item = rowTitled(m, QStringLiteral("Автомат"));
    EXPECT_EQ(values(m, item), (QStringList{"-", "10", "15", "-", "100", "0"}));
    EXPECT_EQ(values(m, rowTitled(m, QStringLiteral("Ноутбук"))), (QStringList{"-", "5", "20", "-", "80", "0"}));
    EXPECT_EQ(m.Cell(3, item).Background, QRgb(0xFFFFFF));
    EXPECT_EQ(m.Cell(3, group).Background, QRgb(0xE9E9F0));
    EXPECT_TRUE(m.Cell(3, group).FontStyle & Model::fsUnderline);
    EXPECT_EQ(m.Cell(15, category).Background, QRgb(0xD9D9E0));
    EXPECT_FALSE(m.Cell(2, category).Background.has_value());
}

TEST(UMBReportModel, TitleMergesFollowTheRowsAbove)
{
    Model m;
    std::vector<Row> rows{
        src("1", "Учебные классы", "", 2, 0, 1, 2),
        src("1", "", "Класс 101", 2, 0, 2),
        src("1", "Классы", "Класс 102", 2, 0, 2),
        src("1", "Классы", "Класс 103", 2, 0, 3),
    };
    m.Load(rows, true);
    // An empty title2 merges the two title columns; an empty title one
    // level below extends that block over the row.
    EXPECT_EQ(range(m, 4, 4), QStringLiteral("3,4-4,5"));
    EXPECT_EQ(range(m, 3, 5), QStringLiteral("3,4-4,5"));
    EXPECT_EQ(m.BlockText(3, 5), QStringLiteral("Учебные классы"));
    // Same level: no merge; an equal title one level below extends it.
    EXPECT_EQ(m.Cell(3, 6).StartRow, 6);
    EXPECT_EQ(range(m, 3, 7), QStringLiteral("3,6-3,7"));
    EXPECT_EQ(m.Cell(4, 7).Text, QStringLiteral("Класс 103"));
}

TEST(UMBReportModel, CategoriesAndGroupsCollapseTheirItemsTwoLevelsDeep)
{
    Model m;
    m.Load(fixture(), true);
    const int category = rowTitled(m, cat(0));
    const int group = rowTitled(m, QStringLiteral("Стрелковое оружие"));
    const int grouped = rowTitled(m, QStringLiteral("Автомат"));
    const int loose = rowTitled(m, QStringLiteral("Планшет"));
    const int element = rowTitled(m, QStringLiteral("ПЭВМ"));
    EXPECT_EQ(m.RowData(loose).Parent, category);
    EXPECT_EQ(m.RowData(group).Parent, category);
    EXPECT_EQ(m.RowData(grouped).Parent, group);
    EXPECT_EQ(m.RowData(element + 1).Parent, element);
    EXPECT_EQ(m.RowData(element + 2).Parent, element);
    for (int r : {category, group, element})
        EXPECT_TRUE(m.RowData(r).Expandable) << r;
    EXPECT_FALSE(m.RowData(rowTitled(m, QStringLiteral("Проекторы"))).Expandable);
    EXPECT_EQ(m.Cell(0, category).Text, QStringLiteral("-"));

    m.SetExpanded(category, false);
    EXPECT_EQ(m.Cell(0, category).Text, QStringLiteral("+"));
    for (int r : {loose, group, grouped})
        EXPECT_EQ(m.RowHeight(r), 0) << r;
    EXPECT_GT(m.RowHeight(category), 0);
    EXPECT_GT(m.RowHeight(element + 1), 0);
    m.SetExpanded(category, true);
    for (int r : {loose, group, grouped})
        EXPECT_GE(m.RowHeight(r), Model::DefaultRowHeight) << r;

    // One press toggles once; other columns and plain rows do nothing.
    EXPECT_TRUE(m.Toggle(0, group));
    EXPECT_TRUE(m.RowData(group).Collapsed);
    EXPECT_EQ(m.RowHeight(grouped), 0);
    EXPECT_FALSE(m.Toggle(3, group));
    EXPECT_TRUE(m.RowData(group).Collapsed);
    EXPECT_FALSE(m.Toggle(0, loose));

    // Collapsed at load when the view is not expanded.
    Model c;
    c.Load(fixture(), false);
    EXPECT_EQ(c.RowHeight(rowTitled(c, QStringLiteral("Компьютер"))), 0);
    EXPECT_EQ(c.Cell(0, rowTitled(c, QStringLiteral("ПЭВМ"))).Text, QStringLiteral("+"));
}

TEST(UMBReportModel, ColumnZeroMergesDownExceptBelowATotalRow)
{
    Model m;
    m.Load(fixture(), true);
    const int projectors = rowTitled(m, QStringLiteral("Проекторы"));
    // The element without items has no marker: merged with the item above
    // it, which has none either.
    EXPECT_EQ(m.Cell(0, projectors).StartRow, projectors - 2);
    // The first row of base 2 follows a total row: not merged upwards.
    EXPECT_EQ(m.Cell(0, 9).StartRow, 9);
}

TEST(UMBReportModel, DoubleClickTargetsFollowTheTypeRule)
{
    Model m;
    std::vector<Row> rows{
        src("2", "Тир", "", 1, 0, 1, 1),     src("2", "Тир № 1", "", 1, 21, 0, {}, 1),
        src("2", "Класс", "", 2, 0, 1, 1),   src("2", "101", "", 2, 41, 0, {}, 1),
        src("2", "ЭВМ", "", 3, 0, 1, 1),     src("2", "ПК", "", 3, 51, 0, {}, 1),
        src("2", "Прочее", "", 7, 0, 1, 1),  src("2", "Вещь", "", 7, 61, 0, {}, 1),
        src("2", "Прочее", "Код", 7, 62, 0, {}, 1, {}, {}, {}, 3),
    };
    m.Load(rows, true);
    struct Case
    {
        int Col, Row;
        Model::TTarget Target;
        int Id;
    };
    using T = Model::TTarget;
    const Case cases[] = {
        {3, 5, T::ObjectForm, 21}, {4, 5, T::ObjectForm, 21}, {3, 4, T::ObjectList, 0}, {3, 7, T::RoomForm, 41},
        {3, 6, T::RoomList, 0},    {3, 9, T::EquipmentForm, 51}, {3, 8, T::EquipmentList, 0}, {3, 11, T::None, 0},
        {4, 12, T::EquipmentForm, 62}, {5, 5, T::None, 0},      {2, 5, T::None, 0},
    };
    for (const Case &c : cases) {
        int id = -1;
        EXPECT_EQ(m.TargetAt(c.Col, c.Row, id), c.Target) << c.Col << "," << c.Row;
        EXPECT_EQ(id, c.Id) << c.Col << "," << c.Row;
    }
}

TEST(UMBReportModel, ReloadRebuildsFromTheHeaderRows)
{
    Model m;
    m.Load(fixture(), true);
    const int rows = m.RowCount();
    m.Load(fixture(), true);
    EXPECT_EQ(m.RowCount(), rows);
    m.Load({}, true);
    EXPECT_EQ(m.RowCount(), Model::FixedRows);
}

// No row kind is italic; a cell styled so is written so, as bold and
// underlined ones are.
class StyledModel : public Model
{
public:
    void SetFontStyle(int Col, int Row, int Style) { cell(Col, Row).FontStyle = Style; }
};

TEST(UMBReportModel, ExportWritesEachBlocksFontStyle)
{
    StyledModel m;
    m.Load(fixture(), true);
    const int computer = rowTitled(m, QStringLiteral("Компьютер"));
    const int tablet = rowTitled(m, QStringLiteral("Планшет"));
    const int total = rowTitled(m, QStringLiteral("Итого"));
    ASSERT_GT(computer, 0);
    ASSERT_GT(tablet, 0);
    m.SetFontStyle(3, computer, Model::fsItalic);
    m.SetFontStyle(4, tablet, Model::fsItalic | Model::fsBold);
    xp::Workbook book;
    m.Export(book, QStringLiteral("УМБ"), QStringLiteral("Институт"));
    const xp::Worksheet &sheet = book.sheet(0);
    const auto style = [&](int Col, int Row) {
        const xp::CellFormat &f = book.format(sheet.formatId(Row + 6, Col));
        return QString(QChar(f.bold ? u'b' : u'-')) + QChar(f.italic ? u'i' : u'-');
    };
    // The merged title block of the computer row (columns 3 and 4) is italic throughout.
    EXPECT_EQ(style(3, computer), QStringLiteral("-i"));
    EXPECT_EQ(style(4, computer), QStringLiteral("-i"));
    EXPECT_EQ(style(6, computer), QStringLiteral("--"));
    EXPECT_EQ(style(3, tablet), QStringLiteral("--"));
    EXPECT_EQ(style(4, tablet), QStringLiteral("bi"));
    EXPECT_EQ(style(3, total), QStringLiteral("b-"));
    EXPECT_EQ(style(2, computer), QStringLiteral("b-"));
}

} // namespace
