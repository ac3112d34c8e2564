// The workbook back-end: which extensions select it, how cells of each kind
// read, merged ranges, and a new one-sheet file written and read back.

#include "TCSVTable.h"
#include "TZexApplication.h"
#include "Variants.h"
#include "Workbook.h"

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Registers both back-ends afresh for each test and gives it a temporary directory that is removed
// with the fixture. The applications are created inside the test bodies, so m_owner outlives them.
class ZexApplication : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppSelector().Clear();
        TCSVTable::Register();
        TZexApplication::Register();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { AppSelector().Clear(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A sheet of every cell kind, saved in the format of the name.
    QString sample(const QString &name)
    {
        xp::Workbook book;
        xp::Worksheet &s = book.addSheet(QStringLiteral("Данные"));
        book.addSheet(QStringLiteral("Второй"));
        // The worksheet takes row, then column, from 0, while TZexApplication takes column, then
        // row, from 1: the 12.5 set at (0, 1) is read back as cell (2, 1).
        s.setValue(0, 0, QStringLiteral("Физика"));
        s.setValue(0, 1, 12.5);
        s.setValue(0, 2, 1234567);
        s.setValue(0, 3, true);
        s.setValue(1, 0, QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        s.setValue(1, 1, QTime(14, 30));
        s.setValue(1, 2, QDate(2024, 3, 5));
        xp::CellFormat bold;
        bold.bold = true;
        // This cell gets a format but no value, and has to read as empty text.
        s.setFormatId(1, 3, book.addFormat(bold));
        // Only the top left cell of the coming merge holds text; the other cells of the range must
        // report the same text when read.
        s.setValue(3, 1, QStringLiteral("Общая"));
        s.mergeCells({3, 1, 4, 3}); // rows 4-5, columns 2-4 (1-based)
        const QString file = path(name);
        book.save(file);
        return file;
    }
    QTemporaryDir m_dir;
    QObject m_owner;
};

TEST_F(ZexApplication, TheSpreadsheetExtensionsInAnyCaseSelectItTheOthersDoNot)
{
    struct Case
    {
        const char *extension;
        const char *backEnd; // nullptr: none
    };
    for (const Case &c : {Case{".xlsx", "zex"}, Case{".Xlsx", "zex"}, Case{".XLS", "zex"}, Case{".ods", "zex"},
                          Case{".csv", "csv"}, Case{".CSV", "csv"}, Case{".txt", nullptr}, Case{"", nullptr}}) {
        SCOPED_TRACE(c.extension);
        for (int purpose : {TTableApplication::PurposeOpen, TTableApplication::PurposeCreate}) {
            auto app = AppSelector().CreateApplication(&m_owner, QString::fromLatin1(c.extension), purpose);
            if (!c.backEnd) {
                // No registered class accepts the extension, so the pointer is empty and the
                // checks below must be skipped.
                EXPECT_FALSE(app);
                continue;
            }
            ASSERT_TRUE(app);
            EXPECT_EQ(app->Owner, &m_owner);
            // The cast has to succeed exactly when zex is expected, so the csv cases also prove
            // that the workbook back-end was not taken.
            EXPECT_EQ(dynamic_cast<TZexApplication *>(app.get()) != nullptr, QByteArray(c.backEnd) == "zex");
        }
    }
    // SetUp registers the CSV table first, yet its entry comes last: the filter does not follow
    // registration order.
    QString filter;
    AppSelector().GetFileFilter(filter, TTableApplication::PurposeOpen);
    EXPECT_EQ(filter, QStringLiteral("Таблица Microsoft Excel 2007 (*.xlsx)|*.xlsx|Таблица Microsoft Excel 97-2003 (*.xls)|*.xls|"
                                     "Электронная таблица ODF (*.ods)|*.ods|Файл с разделителями (табуляция) CSV (*.csv)|*.csv|"));
}

TEST_F(ZexApplication, CellsReadByKindThroughMergedRangesInEveryFormat)
{
    for (const char *name : {"kinds.xlsx", "kinds.ods", "kinds.xls"}) {
        SCOPED_TRACE(name);
        TZexApplication app(&m_owner);
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(app.Open(sample(QString::fromLatin1(name))));
        ASSERT_EQ(app.SheetCount(), 2);
        QString text;
        app.SheetName(text, 2);
        EXPECT_EQ(text, QStringLiteral("Второй"));
        app.SelectSheet(1);
        struct Case
        {
            int col, row;
            const char *text;
        };
        // A date with a time shows only its date as text, a time gains seconds, and a boolean
        // becomes a word. Cells (4, 5) and (3, 4) lie in the merged range and give the text of (2,
        // 4), while the formatted cell (4, 2) and the absent (9, 9) are empty.
        for (const Case &c : {Case{1, 1, "Физика"}, Case{2, 1, "12.5"}, Case{3, 1, "1234567"}, Case{4, 1, "true"},
                              Case{1, 2, "2024-03-05"}, Case{2, 2, "14:30:00"}, Case{3, 2, "2024-03-05"}, Case{4, 2, ""},
                              Case{2, 4, "Общая"}, Case{4, 5, "Общая"}, Case{3, 4, "Общая"}, Case{9, 9, ""}}) {
            SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
            app.GetCellText(text, c.col, c.row);
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        }
        // The range merged as rows 3 to 4 and columns 1 to 3 from 0 comes back as left 2, top 4,
        // right 4, bottom 5 from 1. A cell outside a merge gives itself.
        EXPECT_EQ(app.CellRect(3, 5), (TRect{2, 4, 4, 5}));
        EXPECT_EQ(app.CellRect(1, 1), (TRect{1, 1, 1, 1}));
        QVariant v;
        app.GetCellValue(v, 2, 1);
        EXPECT_DOUBLE_EQ(v.toDouble(), 12.5);
        app.GetCellValue(v, 1, 2);
        // The value keeps the time of day that the text of the same cell leaves out.
        EXPECT_EQ(v.toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        app.GetCellValue(v, 9, 9);
        EXPECT_FALSE(v.isValid()) << "a missing cell is unassigned";
        // The book has two sheets, so selecting a third leaves none current, and reading must then
        // clear the text and not fail.
        app.SelectSheet(3);
        app.GetCellText(text, 1, 1);
        EXPECT_EQ(text, QString()) << "no current sheet";
        app.Quit();
    }
}

TEST_F(ZexApplication, ANewDocumentOfOneSheetIsWrittenAndReadBack)
{
    for (const char *name : {"new.xlsx", "new.ods", "new.xls"}) {
        SCOPED_TRACE(name);
        const QString file = path(QString::fromLatin1(name));
        {
            // The writer is gone before the reader opens the file, so whatever is read back can
            // only come from the disk.
            TZexApplication app(&m_owner);
            app.Start();
            app.NewDocument();
            EXPECT_EQ(app.SheetCount(), 1);
            app.SelectSheet(1);
            app.SetSheetName(QStringLiteral("Расписание"));
            // One filled cell in column 2, row 3 gives 3 rows and 2 columns: the counts measure
            // the extent from the first cell, not the number of filled cells.
            app.SetCellText(2, 3, QStringLiteral("Л(2) Физика"));
            EXPECT_EQ(app.RowCount(), 3);
            EXPECT_EQ(app.ColCount(), 2);
            ASSERT_TRUE(app.SaveAs(file));
            app.Quit();
        }
        TZexApplication back(&m_owner);
        back.Start();
        back.Open(file);
        ASSERT_EQ(back.SheetCount(), 1);
        QString text;
        back.SheetName(text, 1);
        EXPECT_EQ(text, QStringLiteral("Расписание"));
        back.SelectSheet(1);
        back.GetCellText(text, 2, 3);
        EXPECT_EQ(text, QStringLiteral("Л(2) Физика"));
    }
}

TEST_F(ZexApplication, AFileThatIsNoWorkbookRaises)
{
    TZexApplication app(&m_owner);
    app.Start();
    // Unlike TCSVTable::Open, which returns false, this one throws for a missing file. The same
    // object is then used again, so it must stay usable after a failed Open.
    EXPECT_ANY_THROW(app.Open(path(QStringLiteral("missing.xlsx"))));
    QFile junk(path(QStringLiteral("junk.xlsx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    EXPECT_ANY_THROW(app.Open(junk.fileName()));
}

} // namespace
