// The material-base report against the real data service: the table the
// server functions fill, reloading, collapsing in the view and the .xls
// written from it, read back by python3-xlrd.

#include "OrgFormFixture.h"

#include "umbreporteditform.h"
#include "FacilityTestDriver.h"
#include "RefBookForm.h"
#include "xpEquipmentEditFormUnit.h"
#include "xpEquipmentFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "MemTable.h"
#include "xpAppUnit.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <cmath>

namespace {

using Model = xp::TUMBReportModel;

// One standard base (9101) whose two equipment types require 6 and 4 and
// whose items hold 3 and 5 units; a standard type without a base; a
// sample of the first weapon category in group 9001.
const char *const UmbFixture =
    "DELETE FROM equipment; DELETE FROM rooms_equipment; DELETE FROM equip_type; DELETE FROM roomtypes;"
    "DELETE FROM training_facilites_object_types; DELETE FROM training_facilites_object_bases;"
    "INSERT INTO std_base_types (id, name, sorting) VALUES (9001, 'Учебно-лабораторная база', 1);"
    "INSERT INTO std_object_types (id, name, object_type) VALUES (9011, 'ЭВМ', 3), (9012, 'Проектор', 3);"
    "INSERT INTO training_facilites_object_bases (tfobid, title, standard_type) VALUES (9101, 'Учебный городок', 9001);"
    "INSERT INTO equip_type (id, name, std_amount, standard_type, tfobid) VALUES "
    "(9401, 'ЭВМ', 6, 9011, 9101), (9402, 'Проекторы', 4, 9012, 9101), (9403, 'Макеты', 2, 9012, NULL);"
    "INSERT INTO equip_group (idequipgroup, groupname) VALUES (9001, 'Стрелковое оружие');"
    "INSERT INTO equipment (idequipment, inventnumber, equipname, id_type, quantity, broken, operable, canceled, samples, "
    "idequipgroup, ek001) VALUES "
    "(9801, 'И-1', 'Компьютер', 9401, 3, 20, true, 0, 'нет', NULL, NULL), "
    "(9802, 'И-2', 'Проектор', 9402, 5, 40, false, 1, 'нет', NULL, NULL), "
    "(9803, 'В-1', 'Автомат учебный', NULL, 4, 10, true, 0, "
    "'современные (новейшие) образцы вооружения и военной техники', 9001, NULL);";

// Every test here starts from the same seeded tables and from two replaced names in the shared
// xpApp() object. The form reads the tables through the data service, and the names end up in the
// exported sheet. Row numbers in the tests follow from the fixture rows, so adding a row to
// UmbFixture shifts sums and positions that several tests state literally.
class UmbReport : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(UmbFixture));
        // The names belong to the application object, which outlives a single test, so the old
        // values are kept for TearDown to put back. They must be read before the two assignments
        // below.
        m_short = xpApp().GOUShort;
        m_name = xpApp().GOUName;
        // Picked to strain the sheet name: it holds brackets, a colon, asterisks and a slash,
        // which Excel forbids there, and it is longer than the 31 characters Excel allows. The
        // export test checks what becomes of it.
        xpApp().GOUShort = QStringLiteral("Институт [связи]: *филиал* / Новосибирск");
        xpApp().GOUName = QStringLiteral("Военный институт связи и управления");
    }
    void TearDown() override
    {
        xpApp().GOUShort = m_short;
        xpApp().GOUName = m_name;
        OrgFormTest::TearDown();
    }
    // Finds the first data row whose title block begins on that row. A merged block gives the same
    // BlockText on each row it covers, so the StartRow test keeps a lower row of the block from
    // matching. The search skips the header rows and returns -1 when nothing matches, so callers
    // assert on the result before using it as an index.
    static int rowTitled(const Model &M, const QString &Title)
    {
        for (int r = Model::FixedRows; r < M.RowCount(); ++r)
            if (M.BlockText(3, r) == Title && M.Cell(3, r).StartRow == r)
                return r;
        return -1;
    }
    static QString python()
    {
        // The system interpreter comes first because a distribution package such as python3-xlrd
        // installs for that one; another python3 found earlier on PATH may not see it.
        return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                       : QStringLiteral("python3");
    }
    // The .xls read back by python3-xlrd: its sheets, cell texts, merges,
    // sizes and the formats of the Probes ("row,column"). The set-up script
    // installs xlrd, so its absence fails the test.
    static void readBack(const QString &File, const QStringList &Probes, QJsonObject &Out)
    {
        // The ASSERT macros need a function returning void, hence the Out parameter. A failed one
        // leaves just this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the
        // test as well.
        QProcess probe;
        probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import xlrd")});
        ASSERT_TRUE(probe.waitForFinished(30000) && probe.exitCode() == 0)
            << "python3-xlrd is missing: scripts/install-deps.sh installs it";
        // The script is passed by -c, so its lines must begin at column 0. formatting_info=True is
        // needed for the fonts, borders, merges and row sizes. Heights are stored in twentieths of
        // a point, hence the divisions by 20: 460 becomes 23. Empty cells are left out of "cells",
        // which lets a test check that a cell is blank by the absence of its key.
        const char *script = R"PY(
import json, sys, xlrd
wb = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sh = wb.sheet_by_index(0)
def fmt(r, c):
    xf = wb.xf_list[sh.cell_xf_index(r, c)]
    font = wb.font_list[xf.font_index]
    b = xf.border
    return {"bold": font.weight >= 700, "italic": bool(font.italic), "font": font.name, "size": font.height / 20,
            "h": xf.alignment.hor_align, "v": xf.alignment.vert_align, "wrap": bool(xf.alignment.text_wrapped),
            "borders": [b.left_line_style, b.top_line_style, b.right_line_style, b.bottom_line_style]}
cells = {}
for r in range(sh.nrows):
    for c in range(sh.ncols):
        v = sh.cell_value(r, c)
        if v != "":
            cells["%d,%d" % (r, c)] = v
print(json.dumps({"sheets": wb.sheet_names(), "cells": cells,
                  "merged": sorted([list(x) for x in sh.merged_cells]),
                  "heights": {str(r): sh.rowinfo_map[r].height / 20 for r in sh.rowinfo_map},
                  "widths": {str(c): sh.colinfo_map[c].width for c in sh.colinfo_map},
                  "fmt": {k: fmt(*map(int, k.split(","))) for k in sys.argv[2:]}}))
)PY";
        QProcess py;
        // With -c, sys.argv[0] is "-c" itself, so the file is argv[1] and the probes start at
        // argv[2]. The order of this list has to match the script.
        py.start(python(), QStringList{QStringLiteral("-c"), QString::fromUtf8(script), File} + Probes);
        ASSERT_TRUE(py.waitForFinished(60000));
        ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
        Out = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    }
    // The application's names as they were before SetUp replaced them.
    QString m_short, m_name;
};

TEST_F(UmbReport, ReloadLaysOutWhatTheServerFunctionsFill)
{
    TxpUMBReportForm f;
    f.show();
    // Showing the form does not load anything: the table holds just its header until the first
    // refresh.
    EXPECT_EQ(f.Model().RowCount(), Model::FixedRows);
    EXPECT_TRUE(f.cbExpand->isChecked());
    f.bRefresh->click();
    const Model &m = f.Model();
    const int computers = rowTitled(m, QStringLiteral("ЭВМ"));
    const int projectors = rowTitled(m, QStringLiteral("Проекторы"));
    // The first element sits directly under the header. This also shows that no other base
    // precedes 9101.
    ASSERT_EQ(computers, Model::FixedRows);
    ASSERT_GT(projectors, computers);
    EXPECT_EQ(m.Cell(3, computers + 1).Text, QStringLiteral("Компьютер"));
    // This type has no tfobid, so it belongs to no base and must not appear.
    EXPECT_EQ(rowTitled(m, QStringLiteral("Макеты")), -1);
    // Base 1: required 10, units 8, provision 80; operable 3 of 8.
    const int total = projectors + 2;
    EXPECT_EQ(m.Cell(3, total).Text, QStringLiteral("Итого"));
    QStringList values;
    for (int c = 5; c <= 10; ++c)
        values << m.Cell(c, total).Text;
    // Columns 5 to 10 in order: required 6 + 4 = 10; units 3 + 5 = 8; wear (3 x 20 + 5 x 40) / 8 =
    // 32.5, cut to 32; provision 8 x 100 / 10 = 80; operability (3 x 100 + 5 x 0) / 8 = 37.5, cut
    // to 37; to be written off 5, the units of the projector item, which is marked canceled.
    EXPECT_EQ(values, (QStringList{"10", "8", "32", "80", "37", "5"}));
    // The base title is one merged block reaching down to the total row, so it is read with
    // BlockText; the cell's own text need not hold it.
    EXPECT_EQ(m.BlockText(2, total), QStringLiteral("Учебный городок"));
    // The projector element: 5 of 4 required.
    EXPECT_EQ(m.Cell(8, projectors).Text, QStringLiteral("125"));
    // The weapon section: category, group, item.
    const int category = rowTitled(m, Model::Categories()[0]);
    const int group = rowTitled(m, QStringLiteral("Стрелковое оружие"));
    ASSERT_GT(category, total);
    EXPECT_EQ(m.RowData(group).Parent, category);
    EXPECT_EQ(m.Cell(6, group).Text, QStringLiteral("4"));
    EXPECT_EQ(m.Cell(0, category).Text, QStringLiteral("-"));

    // A press on column 0 collapses the category: its rows are hidden and
    // cannot be selected.
    const int item = group + 1;
    // The signal is emitted directly, so the test depends on the form's connection to it and not
    // on where the cell lies on screen.
    emit f.Grid->pressed(f.Grid->model()->index(category, 0));
    EXPECT_TRUE(f.Grid->isRowHidden(group));
    EXPECT_TRUE(f.Grid->isRowHidden(item));
    EXPECT_FALSE(f.Grid->isRowHidden(category));
    f.Grid->setCurrentIndex(f.Grid->model()->index(item, 3));
    EXPECT_NE(f.Grid->currentIndex().row(), item);

    // F5 reloads, expanded again, keeping the selection.
    f.Grid->setCurrentIndex(f.Grid->model()->index(projectors, 6));
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the reload is finished when the next line
    // looks at the grid.
    QCoreApplication::sendEvent(&f, &f5);
    // The category was collapsed by hand above. The reload takes the state from cbExpand, still
    // checked, and so opens it again.
    EXPECT_FALSE(f.Grid->isRowHidden(item));
    EXPECT_EQ(f.Grid->currentIndex().row(), projectors);
    EXPECT_EQ(f.Grid->currentIndex().column(), 6);
    EXPECT_EQ(f.Model().RowCount(), m.RowCount());
    f.close();
}

// An item row shows the item's own wear and operability; the rows above it
// the sums weighted by units: on screen and in the file alike.
TEST_F(UmbReport, ItemRowsShowTheirOwnPercentagesAndSumsWeighThemByUnits)
{
    // One more sample in the group: 1 unit at 70 %, out of order.
    sql(QStringLiteral("INSERT INTO equipment (idequipment, inventnumber, equipname, quantity, broken, operable, canceled, "
                       "samples, idequipgroup) VALUES (9804, 'В-2', 'Пулемёт учебный', 1, 70, false, 0, "
                       "'современные (новейшие) образцы вооружения и военной техники', 9001)"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TxpUMBReportForm f;
    f.show();
    f.Reload();
    const Model &m = f.Model();
    // Title: units, wear %, operability %.
    const struct
    {
        const char *Title;
        const char *Units, *Wear, *Operable;
    } rows[] = {
        {"Компьютер", "3", "20", "100"},
        {"Проектор", "5", "40", "0"},
        {"Автомат учебный", "4", "10", "100"},
        {"Пулемёт учебный", "1", "70", "0"},
        // (5 x 40) / 5: an element with one item ("ЭВМ", the first row,
        // holds the first base's totals).
        {"Проекторы", "5", "40", "0"},
        // (4 x 10 + 1 x 70) / 5, (4 x 100) / 5.
        {"Стрелковое оружие", "5", "22", "80"},
    };
    const QString file = dir.filePath(QStringLiteral("umb.xls"));
    ASSERT_TRUE(f.ExportToFile(file));
    QJsonObject out;
    ASSERT_NO_FATAL_FAILURE(readBack(file, {}, out));
    const QJsonObject cells = out[u"cells"].toObject();
    // The table starts six rows down in the sheet, below the title rows, while columns keep their
    // numbers: model cell (6, 4) is read at "10,6". Numbers come back as doubles, so 3.0 is turned
    // into "3" to compare with the model's text.
    const auto sheetText = [&cells](int Row, int Col) {
        const QJsonValue v = cells[QStringLiteral("%1,%2").arg(Row + 6).arg(Col)];
        return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
    };
    for (const auto &c : rows) {
        SCOPED_TRACE(c.Title);
        const int r = rowTitled(m, QString::fromUtf8(c.Title));
        ASSERT_GT(r, 0);
        const QStringList want{QString::fromLatin1(c.Units), QString::fromLatin1(c.Wear), QString::fromLatin1(c.Operable)};
        QStringList shown, model, sheet;
        // Units, wear and operability. Columns 5 and 8, required and provision, are skipped
        // because an item has no such values of its own.
        for (int col : {6, 7, 9}) {
            shown << f.Grid->model()->index(r, col).data().toString();
            model << m.Cell(col, r).Text;
            sheet << sheetText(r, col);
        }
        // The same three values are taken from the model, from what the view's item model displays
        // and from the file, so a difference points to the layer that changed them.
        EXPECT_EQ(model, want);
        EXPECT_EQ(shown, want);
        EXPECT_EQ(sheet, want);
    }
    // The base: (3 x 20 + 5 x 40) / 8 and (3 x 100) / 8.
    const int total = rowTitled(m, QStringLiteral("Проекторы")) + 2;
    EXPECT_EQ(m.Cell(7, total).Text, QStringLiteral("32"));
    EXPECT_EQ(m.Cell(9, total).Text, QStringLiteral("37"));
    // The file holds the truncated 32 and not 32.5, so the sheet agrees with the screen.
    EXPECT_EQ(sheetText(total, 7), QStringLiteral("32"));
    f.close();
}

TEST_F(UmbReport, ExportWritesTheTableBelowTheTitleRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TxpUMBReportForm f;
    f.show();
    f.Reload();
    const int category = rowTitled(f.Model(), Model::Categories()[0]);
    // One category is collapsed and then the whole view, so that the export starts with hidden
    // rows. It has to expand them first, which the check of cbExpand after it shows; otherwise
    // rows of height 0 would go into the file.
    f.GridMouseDown(0, category);
    f.cbExpand->setChecked(false);
    const QString file = dir.filePath(QStringLiteral("umb.xls"));
    ASSERT_TRUE(f.ExportToFile(file));
    EXPECT_TRUE(f.cbExpand->isChecked());
    const Model &m = f.Model();
    const int group = rowTitled(m, QStringLiteral("Стрелковое оружие"));

    // Sheet positions as "row,column": the main title, the table label, a header block, the base
    // title in the first data row, a group title and an empty cell of the group row. Model rows
    // get 6 added for the title rows.
    const QStringList probes{QStringLiteral("1,1"), QStringLiteral("0,15"), QStringLiteral("6,5"),
                             QStringLiteral("%1,2").arg(Model::FixedRows + 6), QStringLiteral("%1,3").arg(group + 6),
                             QStringLiteral("%1,12").arg(group + 6)};
    QJsonObject out;
    ASSERT_NO_FATAL_FAILURE(readBack(file, probes, out));

    // Each forbidden character becomes one underscore, so "]:" gives two, and the result is cut to
    // 31 characters, which leaves "Но" of the last word.
    EXPECT_EQ(out[u"sheets"].toArray(), QJsonArray{QStringLiteral("Институт _связи__ _филиал_ _ Но")});
    const QJsonObject cells = out[u"cells"].toObject();
    EXPECT_EQ(cells[u"0,15"].toString(), QStringLiteral("Таблица 10А\r\nк форме № 1/ВУЗ"));
    EXPECT_TRUE(cells[u"1,1"].toString().startsWith(QStringLiteral("Сведения\r\nо состоянии учебно-материальной базы")));
    EXPECT_EQ(cells[u"4,1"].toString(), QStringLiteral("Военный институт связи и управления"));
    EXPECT_EQ(cells[u"6,2"].toString(), QStringLiteral("Основные элементы УМБ"));
    EXPECT_EQ(cells[u"6,5"].toString(), QStringLiteral("Фактическое состояние УМБ"));
    EXPECT_EQ(cells[QStringLiteral("%1,3").arg(group + 6)].toString(), QStringLiteral("Стрелковое оружие"));
    // Each block's text once.
    EXPECT_FALSE(cells.contains(QStringLiteral("6,6")));
    // Sheet cells (6,6) and (7,2) lie inside merged header blocks but are not their top left
    // corners, so they must stay blank.
    EXPECT_FALSE(cells.contains(QStringLiteral("7,2")));
    // The header block over model columns 2 to 4 and rows 0 to 3 becomes sheet rows 6 to 9, and
    // with exclusive ends reads 6, 10, 2, 5. The three title merges run through column 16, one
    // past the table's last column.
    const QJsonArray merged = out[u"merged"].toArray();
    // xlrd gives (first row, row past the last, first column, column past the last).
    for (const QJsonArray &want : {QJsonArray{1, 3, 1, 17}, QJsonArray{3, 4, 1, 17}, QJsonArray{4, 5, 1, 17},
                                  QJsonArray{6, 10, 2, 5}, QJsonArray{6, 7, 5, 16}, QJsonArray{8, 9, 11, 13}})
        EXPECT_TRUE(merged.contains(want)) << QJsonDocument(want).toJson(QJsonDocument::Compact).toStdString();

    const QJsonObject fmt = out[u"fmt"].toObject();
    for (const QString &k : probes) {
        const QJsonObject c = fmt[k].toObject();
        EXPECT_EQ(c[u"font"].toString(), QStringLiteral("Times New Roman")) << k.toStdString();
        EXPECT_EQ(c[u"size"].toDouble(), 12) << k.toStdString();
    }
    EXPECT_TRUE(fmt[u"1,1"].toObject()[u"bold"].toBool());
    EXPECT_FALSE(fmt[u"0,15"].toObject()[u"bold"].toBool());
    const QJsonObject header = fmt[u"6,5"].toObject();
    EXPECT_EQ(header[u"h"].toInt(), 2); // centred
    EXPECT_EQ(header[u"v"].toInt(), 1); // centred vertically
    EXPECT_TRUE(header[u"wrap"].toBool());
    // Line style 1 is a thin line; the four values are left, top, right and bottom.
    EXPECT_EQ(header[u"borders"].toArray(), (QJsonArray{1, 1, 1, 1}));
    EXPECT_TRUE(fmt[QStringLiteral("%1,2").arg(Model::FixedRows + 6)].toObject()[u"bold"].toBool());
    // This cell has no text. Its borders show that the grid is drawn around empty cells too.
    EXPECT_EQ(fmt[QStringLiteral("%1,12").arg(group + 6)].toObject()[u"borders"].toArray(), (QJsonArray{1, 1, 1, 1}));

    const QJsonObject heights = out[u"heights"].toObject();
    for (int r = 0; r < 6; ++r)
        EXPECT_DOUBLE_EQ(heights[QString::number(r)].toDouble(), 23) << r;
    // The grid's height plus 2 points. The file rounds heights to a twentieth of a point, hence
    // the tolerance.
    for (int r : {0, Model::FixedRows, group})
        EXPECT_NEAR(heights[QString::number(r + 6)].toDouble(), m.RowHeight(r) + 2, 0.1) << r;
    // .xls widths count 1/256 of a 7-pixel digit, at 96 pixels an inch: the
    // grid's width + 2 points, column by column.
    const QJsonObject widths = out[u"widths"].toObject();
    for (int c = 1; c < Model::ColCount; ++c) {
        // For a column 80 points wide: 82 x 96 / 72 = 109.33, rounded to 109 pixels, then 109 / 7
        // x 256 = 3986.3, stored as 3986. The rounding to whole pixels comes first; without it the
        // result would be 3998.
        const double pixels = std::round((m.ColWidth(c) + 2) * 96.0 / 72.0);
        // The default of -1 makes a column with no stored width fail instead of reading as 0.
        EXPECT_EQ(widths[QString::number(c)].toInt(-1), int(std::lround(pixels / 7.0 * 256))) << c;
    }
    f.close();
}

TEST_F(UmbReport, F5AndRefreshKeepTheTopRowTheLeftColumnAndTheSelection)
{
    TxpUMBReportForm f;
    f.show();
    // Small enough that the table overflows both ways. Without a scroll range the test would prove
    // nothing, which the two assertions on maximum() guard.
    f.resize(520, 260);
    f.Reload();
    // Lets pending resize and layout events run, so the scroll bars have their final ranges before
    // they are read.
    QCoreApplication::processEvents();
    QScrollBar *v = f.Grid->verticalScrollBar();
    QScrollBar *h = f.Grid->horizontalScrollBar();
    ASSERT_GT(v->maximum(), 0);
    ASSERT_GT(h->maximum(), 0);
    const int projectors = rowTitled(f.Model(), QStringLiteral("Проекторы"));
    // The current cell is set before the scroll bars, because setCurrentIndex scrolls the view to
    // the cell and would undo their positions.
    f.Grid->setCurrentIndex(f.Grid->model()->index(projectors, 7));
    v->setValue(v->maximum() / 2);
    h->setValue(h->maximum() / 2);
    // rowAt(0) and columnAt(0) give the row and column at the viewport's top left corner. Joined
    // with the current cell in one string, a failure prints the whole position.
    const auto place = [&f] {
        return QStringLiteral("top %1 left %2 current %3,%4")
            .arg(f.Grid->rowAt(0))
            .arg(f.Grid->columnAt(0))
            .arg(f.Grid->currentIndex().row())
            .arg(f.Grid->currentIndex().column());
    };
    const QString before = place();
    // The view must really be scrolled away from the first row and column, or a reload that jumps
    // back to the start would pass unnoticed.
    ASSERT_GT(f.Grid->rowAt(0), 0);
    ASSERT_GT(f.Grid->columnAt(0), 0);
    // Data changed meanwhile, so each reload is seen to happen.
    sql(QStringLiteral("UPDATE equipment SET quantity = 7 WHERE idequipment = 9801"));
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &f5);
    const int computer = rowTitled(f.Model(), QStringLiteral("Компьютер"));
    EXPECT_EQ(f.Model().Cell(6, computer).Text, QStringLiteral("7"));
    EXPECT_EQ(place(), before);
    sql(QStringLiteral("UPDATE equipment SET quantity = 9 WHERE idequipment = 9801"));
    f.bRefresh->click();
    EXPECT_EQ(f.Model().Cell(6, computer).Text, QStringLiteral("9"));
    EXPECT_EQ(place(), before);
    f.close();
}

TEST_F(UmbReport, DoubleClickOnAnElementOpensTheRefreshedListAndReloadsAfterIt)
{
    TxpUMBReportForm f;
    f.show();
    f.Reload();
    const int element = rowTitled(f.Model(), QStringLiteral("ЭВМ"));
    ASSERT_GT(element, 0);
    QStringList listed;
    {
        xp::testing::ModalDriver driver;
        // The handler is registered before the double click, because the list opens modally and
        // the emit below does not return until it is closed.
        facility_tests::onWindow(driver, [this, &listed](QWidget *w) {
            auto *list = qobject_cast<TxpEquipmentForm *>(w);
            ASSERT_TRUE(list) << w->metaObject()->className();
            xp::MemTable *t = list->DataSource()->MemTable();
            // The name column is found by its caption, so reordering the list's columns does not
            // break the test.
            int name = -1;
            for (int i = 0; i < t->fieldCount(); ++i)
                if (t->column(i).Caption() == QStringLiteral("Название"))
                    name = i;
            ASSERT_GE(name, 0);
            for (int r = 0; r < t->recordCount(); ++r)
                listed << t->text(r, name);
            // A change made while the list is open shows in the report afterwards.
            sql(QStringLiteral("UPDATE equipment SET equipname = 'Компьютер учебный' WHERE idequipment = 9801"));
            // The list is closed by reject, and the report must still reload: edits made inside
            // the list are saved on their own, whatever way it is left.
            list->reject();
        });
        emit f.Grid->doubleClicked(f.Grid->model()->index(element, 3));
        // No handler left waiting means the window did open; without this check a double click
        // that did nothing would show up just as an empty list.
        EXPECT_EQ(driver.pending(), 0);
    }
    // The names were read before the update, hence the old "Компьютер". The list is not narrowed
    // to the clicked element: it also holds the weapon sample, which has no equipment type.
    EXPECT_EQ(listed, (QStringList{"Автомат учебный", "Компьютер", "Проектор"}));
    EXPECT_GT(rowTitled(f.Model(), QStringLiteral("Компьютер учебный")), 0);
    f.close();
}

TEST_F(UmbReport, DoubleClickOnAnItemOpensItsRecordAndReloadsAfterASave)
{
    TxpUMBReportForm f;
    f.show();
    f.Reload();
    const int item = rowTitled(f.Model(), QStringLiteral("Компьютер"));
    ASSERT_GT(item, 0);
    {
        xp::testing::ModalDriver driver;
        facility_tests::onWindow(driver, [](QWidget *w) {
            auto *e = qobject_cast<TxpEquipmentEditForm *>(w);
            ASSERT_TRUE(e) << w->metaObject()->className();
            EXPECT_EQ(e->ID.toInt(), 9801);
            e->CancelButton->click();
        });
        // Column 4 here and column 3 below: the item has no second title, so both belong to one
        // merged title block and either opens the record.
        emit f.Grid->doubleClicked(f.Grid->model()->index(item, 4));
    }
    // Closed without a save: nothing written.
    EXPECT_EQ(f.Model().Cell(3, item).Text, QStringLiteral("Компьютер"));
    sql(QStringLiteral("INSERT INTO rooms (rid, name, short_name) VALUES (9501, 'Класс', '101');"
                       "UPDATE equipment SET rid = 9501 WHERE idequipment = 9801;"));
    {
        xp::testing::ModalDriver driver;
        facility_tests::onWindow(driver, [](QWidget *w) {
            auto *e = qobject_cast<TxpEquipmentEditForm *>(w);
            ASSERT_TRUE(e) << w->metaObject()->className();
            xp::setRowField(e, "EquipName", QStringLiteral("Компьютер учебный"));
            e->SaveButton->click();
        });
        emit f.Grid->doubleClicked(f.Grid->model()->index(item, 3));
    }
    // The row number found before the reload is still valid, since the new name does not move the
    // item: it remains the one item under its element.
    EXPECT_EQ(f.Model().Cell(3, item).Text, QStringLiteral("Компьютер учебный"));
    // A click on a number column opens nothing.
    emit f.Grid->doubleClicked(f.Grid->model()->index(item, 6));
    f.close();
}

TEST_F(UmbReport, AFileThatCannotBeWrittenIsReported)
{
    TxpUMBReportForm f;
    f.show();
    f.Reload();
    xp::testing::ModalDriver boxes;
    // The answer is queued before the export, since the message box is modal and would otherwise
    // wait for a user.
    boxes.press(QStringLiteral("Ок"));
    // The folder does not exist, so the file cannot be created. The failure must be returned as
    // false as well as shown in the box.
    EXPECT_FALSE(f.ExportToFile(QStringLiteral("/nonexistent-folder/umb.xls")));
    // An assertion and not an expectation, because the next line indexes the first box. It also
    // requires that the failure is reported once.
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Не удалось сохранить файл. Возможно, файл занят другим процессом"));
    f.close();
}

} // namespace
