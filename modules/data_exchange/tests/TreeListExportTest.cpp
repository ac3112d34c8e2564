// The tree-list export: a banded grid written to xlsx and ods and read back
// with openpyxl and odfpy; a file that cannot be written gives the warning.
#include "ModuleTest.h"
#include "xpDataModuleUnit.h"

#include "ModalDriver.h"
#include "cxTreeList.h"
#include "office/treelistexporthelperunit.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {

// Prints "sheet|merged ranges|row texts joined by ';'" of the file.
const char *const kReadBack = R"PY(
import sys
name = sys.argv[1]
if name.endswith('.xlsx'):
    import openpyxl
    wb = openpyxl.load_workbook(name)
    ws = wb.worksheets[0]
    merged = ' '.join(sorted(str(r) for r in ws.merged_cells.ranges))
    rows = []
    for row in ws.iter_rows(values_only=True):
        rows.append(','.join('' if v is None else str(v) for v in row))
    print(ws.title + '|' + merged + '|' + ';'.join(rows))
else:
    from odf.opendocument import load
    from odf.table import Table, TableRow, TableCell
    from odf import teletype
    doc = load(name)
    t = doc.spreadsheet.getElementsByType(Table)[0]
    rows = []
    for r in t.getElementsByType(TableRow):
        cells = []
        for c in r.getElementsByType(TableCell):
            rep = int(c.getAttribute('numbercolumnsrepeated') or 1)
            cells += [teletype.extractText(c)] * min(rep, 8)
        while cells and cells[-1] == '':
            cells.pop()
        rows.append(','.join(cells))
    print(t.getAttribute('name') + '||' + ';'.join(rows))
)PY";

// The grid has a name band, an hours band with a child term band, five columns of which one is
// hidden, and a parent node with one child. Tests export it and read the file back through python,
// so the result is judged by a separate reader.
class TreeListExport : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        grid = new TcxTreeList(&window);
        grid->OptionsView()->setBands(true);
        TcxTreeListBand *name = grid->Bands().Add();
        name->Caption()->setText(QStringLiteral("Дисциплина"));
        TcxTreeListBand *hours = grid->Bands().Add();
        hours->Caption()->setText(QStringLiteral("Часы"));
        TcxTreeListBand *term = grid->Bands().Add();
        term->Caption()->setText(QStringLiteral("1 семестр"));
        // Bands are indexed in the order they were added, so 1 is the hours band and the term band
        // becomes its child.
        term->Position()->setBandIndex(1);
        title = column(name, "Title", "Наименование");
        total = column(hours, "Total", "Всего");
        t1 = column(term, "T1", "час.");
        s1 = column(term, "S1", "сам.");
        hidden = column(hours, "Key", "Ключ");
        hidden->setVisible(false);
        grid->ApplyBands(36);
        TcxTreeListNode *cycle = grid->Add();
        cycle->setValue(title->ItemIndex(), QStringLiteral("Цикл"));
        cycle->setValue(total->ItemIndex(), 180);
        TcxTreeListNode *d = cycle->AddChild();
        d->setValue(title->ItemIndex(), QStringLiteral("Тактика"));
        d->setValue(total->ItemIndex(), 180);
        d->setValue(t1->ItemIndex(), 120);
        d->setValue(s1->ItemIndex(), 60);
        // A value in the hidden column, so that a leak would show up as a 7 in the text read back.
        d->setValue(hidden->ItemIndex(), 7);
    }
    // The name is what setCategorizedColumn() is given later, the caption is what the file shows.
    // The Cyrillic captions need fromUtf8.
    TcxTreeListColumn *column(TcxTreeListBand *band, const char *n, const char *caption)
    {
        TcxTreeListColumn *c = grid->CreateColumn(band);
        c->setName(QString::fromLatin1(n));
        c->Caption()->setText(QString::fromUtf8(caption));
        return c;
    }
    static std::string readBack(const QString &file) { return readBackText(file).toStdString(); }
    // Writes the script to a temporary file, runs it on the exported file and returns what it
    // prints. A timeout or a non-zero exit code fails the test with python's error text and gives
    // an empty string.
    static QString readBackText(const QString &file)
    {
        QTemporaryFile script(QDir::tempPath() + QStringLiteral("/readback-XXXXXX.py"));
        EXPECT_TRUE(script.open());
        script.write(kReadBack);
        // The script must be on disk before the other process opens it; write() alone may leave it
        // in the buffer.
        script.flush();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {script.fileName(), file});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            ADD_FAILURE() << "python3: " << p.readAllStandardError().toStdString();
            return QString();
        }
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    QWidget window;
    TcxTreeList *grid = nullptr;
    TcxTreeListColumn *title = nullptr, *total = nullptr, *t1 = nullptr, *s1 = nullptr, *hidden = nullptr;
    QTemporaryDir dir;
};

// In the xlsx, rows 1 and 2 are the bands, row 3 the column captions, and the nodes follow from
// row 4. The name band has no children and spans A1:A2, the hours band covers its three columns as
// B1:D1, and the term band covers час. and сам. as B2:C2.
TEST_F(TreeListExport, BandsHeadersAndRowsReachBothFormats)
{
    xp::testing::ModalDriver boxes; // any box fails the test
    {
        TcxTreeListExportHelper e(grid);
        e.SaveToFile(QStringLiteral("План.xlsx"), dir.filePath(QStringLiteral("План.xlsx")));
        ASSERT_EQ(e.ColumnPositions().size(), 4u) << "the hidden column stays out";
        EXPECT_EQ(e.HeaderRows(), 2);
    }
    // Leaf bands reach the last band row; a band's child bands come before
    // its own columns.
    EXPECT_EQ(readBack(dir.filePath(QStringLiteral("План.xlsx"))),
              "План.xlsx|A1:A2 B1:D1 B2:C2|Дисциплина,Часы,,;,1 семестр,,;Наименование,час.,сам.,Всего;"
              "Цикл,,,180;Тактика,120,60,180");
    {
        TcxTreeListExportHelper e(grid);
        e.SaveToFile(QStringLiteral("Лист"), dir.filePath(QStringLiteral("план.ods")));
    }
    // Cells covered by a merge are a different element in ods, so the script skips them and the
    // second row starts with the term band. It also drops empty cells at the end of a row and
    // prints no merged ranges, which leaves the middle field empty.
    EXPECT_EQ(readBack(dir.filePath(QStringLiteral("план.ods"))),
              "Лист||Дисциплина,Часы;1 семестр;Наименование,час.,сам.,Всего;Цикл,,,180;Тактика,120,60,180");
    EXPECT_TRUE(boxes.seen().isEmpty());
}

TEST_F(TreeListExport, CollapsedChildrenAreLeftOut)
{
    grid->GetFirstNode()->Collapse();
    TcxTreeListExportHelper e(grid);
    e.SaveToFile(QStringLiteral("a"), dir.filePath(QStringLiteral("a.xlsx")));
    // Compares the rows alone, without the title and the merged ranges: Цикл comes last, as the
    // collapse took its child out.
    EXPECT_EQ(readBackText(dir.filePath(QStringLiteral("a.xlsx"))).section(u'|', 2).toStdString(),
              "Дисциплина,Часы,,;,1 семестр,,;Наименование,час.,сам.,Всего;Цикл,,,180");
}

// Categorized paint: a node with children is one merged row of the
// categorized column's text, a leaf a normal row; a hidden node is written
// with row height 0; a shown band without shown columns takes no cell.
TEST_F(TreeListExport, CategorizedParentsHiddenNodesAndAnEmptyBand)
{
    TcxTreeListBand *empty = grid->Bands().Add();
    empty->Caption()->setText(QStringLiteral("Примечание"));
    column(empty, "Note", "Текст")->setVisible(false);
    // Puts the empty band between the other two. If it took a cell, the hours band would start at
    // C and not give the B1:D1 expected below.
    grid->Bands()[0]->Position()->setColIndex(0);
    empty->Position()->setColIndex(1);
    grid->Bands()[1]->Position()->setColIndex(2);
    grid->ApplyBands(36);
    TcxTreeListNode *cycle = grid->GetFirstNode();
    TcxTreeListNode *hiddenNode = cycle->AddChild();
    hiddenNode->setValue(title->ItemIndex(), QStringLiteral("Связь"));
    hiddenNode->setValue(total->ItemIndex(), 40);
    hiddenNode->SetVisible(false);
    grid->OptionsView()->setPaintStyle(TcxTreeListPaintStyle::tlpsCategorized);
    grid->OptionsView()->setCategorizedColumn(QStringLiteral("Title"));
    const QString file = dir.filePath(QStringLiteral("c.xlsx"));
    {
        TcxTreeListExportHelper e(grid);
        e.SaveToFile(QStringLiteral("c"), file);
        EXPECT_EQ(e.ColumnPositions().size(), 4u);
    }
    // A4:D4 is the parent's row: its 180 is gone because the merged row holds the title alone. The
    // hidden node is still written, as row 6 with its 40.
    EXPECT_EQ(readBack(file), "c|A1:A2 A4:D4 B1:D1 B2:C2|Дисциплина,Часы,,;,1 семестр,,;Наименование,час.,сам.,Всего;"
                              "Цикл,,,;Тактика,120,60,180;Связь,,,40");
    // Height 0 is a hidden row in the file.
    QProcess p;
    // Rows 4 to 6 are the parent, Тактика and the hidden Связь, so the last one alone must be
    // hidden.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import openpyxl,sys\nws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                                  "print(','.join(str(ws.row_dimensions[r].hidden) for r in (4, 5, 6)))"),
             file});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("False,False,True"))
        << p.readAllStandardError().toStdString();
}

TEST_F(TreeListExport, AFileThatCannotBeCreatedGivesTheWarningOnly)
{
    xp::testing::ModalDriver boxes;
    // The answer is set up first, since SaveToFile() does not return until the box is closed.
    boxes.press(QStringLiteral("Ок"));
    TcxTreeListExportHelper e(grid);
    // The folders in this path do not exist, so the file cannot be created; the caller gets a box
    // and no exception.
    EXPECT_NO_THROW(e.SaveToFile(QStringLiteral("a"), dir.filePath(QStringLiteral("нет/такой/папки.xlsx"))));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title.toStdString(), "Внимание");
    EXPECT_EQ(boxes.seen()[0].text.toStdString(),
              "Сохранение в выбранный файл невозможно, вероятно он используется другим приложением.");
}

TEST_F(TreeListExport, ALongSheetNameIsAskedAgainAndCancelWritesNothing)
{
    // Excel allows at most 31 characters in a sheet name, so 40 force the question.
    const QString longName = QString(40, QChar(0x0436));
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Отмена"));
        TcxTreeListExportHelper e(grid);
        e.SaveToFile(longName, dir.filePath(QStringLiteral("b.xlsx")));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title.toStdString(), "Название листа");
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("b.xlsx"))));
    {
        xp::testing::ModalDriver boxes;
        // Runs inside the open dialog. The button has to react to setText() at once, since click()
        // does nothing on a disabled button.
        boxes.then([](QWidget *modal) {
            auto *edit = modal->findChild<QLineEdit *>();
            auto *save = modal->findChild<QPushButton *>(QStringLiteral("btnSave"));
            EXPECT_FALSE(save->isEnabled()) << "40 characters are too many";
            edit->setText(QStringLiteral("План"));
            EXPECT_TRUE(save->isEnabled());
            save->click();
        });
        TcxTreeListExportHelper e(grid);
        e.SaveToFile(longName, dir.filePath(QStringLiteral("b.xlsx")));
    }
    // The first half showed that b.xlsx did not exist, so this file comes from the second save and
    // carries the name typed in the dialog.
    EXPECT_EQ(readBackText(dir.filePath(QStringLiteral("b.xlsx"))).section(u'|', 0, 0).toStdString(), "План");
}

} // namespace
