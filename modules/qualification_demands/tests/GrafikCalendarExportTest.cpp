// The calendar graph of a school year written to a workbook: the half-year
// bounds, the day split, the study-group and calendar-group rows, blocks
// merged over rows, the Sundays and the file types.

#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "Workbook.h"
#include "WorkbookIO.h"
#include "XlsGraficCalendarUnit.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Year 97001 from 1 September 2026; three groups of the first course of one
// faculty share a one-day practice on 7 September and a five-day session
// from 5 October; the third one also has a range outside both half-years;
// a calendar group without streams has two days in March.
const char *const ExportFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (97001, '2026-2027', '2026-09-01', '2027-08-31'),"
    " (97002, 'Без начала', NULL, NULL);"
    "INSERT INTO processes (pid, name, shortname, color) VALUES (97101, 'Практика', 'П', 10079487),"
    " (97102, 'Экзамены', 'Э', 13421823), (97103, 'Отпуск', 'О', 16777215);"
    "INSERT INTO faculty (idfaculty, faculty, \"ShortName\") VALUES (97201, 'Факультет связи', 'ФС');"
    "INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (97211, 'Кафедра связи', 97201);"
    // С-13 is a main group stored with a NULL owner, as the data exchange writes it.
    "INSERT INTO groupname (gid, cid, name, year, owner_gid, idcathedra) VALUES"
    " (97301, -1, 'С-11', 1, 0, 97211), (97302, -1, 'С-12', 1, 0, 97211), (97303, -1, 'С-13', 1, NULL, 97211);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (97301, 97001, 'С-11', 1),"
    " (97302, 97001, 'С-12', 1), (97303, 97001, 'С-13', 1);"
    "INSERT INTO schedule_calendar (id_si, title, term_id, status) VALUES (97601, 'График', NULL, 1);"
    "INSERT INTO schedule_calendar_dates (id_si, gid, process_id, date_from, date_to, transfer_term) VALUES"
    " (97601, 97301, 97101, '2026-09-07', '2026-09-07', 0), (97601, 97302, 97101, '2026-09-07', '2026-09-07', 0),"
    " (97601, 97303, 97101, '2026-09-07', '2026-09-07', 0),"
    " (97601, 97301, 97102, '2026-10-05', '2026-10-09', 0), (97601, 97302, 97102, '2026-10-05', '2026-10-09', 0),"
    " (97601, 97303, 97102, '2026-10-05', '2026-10-09', 0), (97601, 97303, 97103, '2026-07-01', '2027-08-15', 0);"
    "INSERT INTO calendar_groups (id, name, owner_group, sorting) VALUES (97401, 'Сборы', NULL, 1);"
    "INSERT INTO cg_assign (id, calendar_group, school_year) VALUES (97411, 97401, 97001);"
    "INSERT INTO calendar_group_dates (id_si, cg_assign, process_id, date_from, date_to) VALUES"
    " (97601, 97411, 97101, '2027-03-01', '2027-03-02');";

class GrafikCalendarExport : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ExportFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(m_dir.isValid());
    }
    // Exports the year with the split into the file; the progress window is left open.
    void exportTo(qint32 Year, int Split, const QString &File)
    {
        xp::testing::ModalDriver driver;
        driver.leaveOpen();
        exportUnwatched(Year, Split, File);
    }
    // A failing export: its window may close before anyone sees it.
    static void exportUnwatched(qint32 Year, int Split, const QString &File)
    {
        TXlsGrafikCalendar exporter;
        exporter.SchoolYear = Year;
        exporter.LoadProcesses();
        exporter.ExportToSpreadsheet(Split, File);
    }
    static bool merged(const xp::Worksheet &Ws, int Row, int Column, int LastRow, int LastColumn)
    {
        const std::optional<xp::CellRange> r = Ws.mergedRangeAt(Row, Column);
        return r && *r == xp::CellRange{Row, Column, LastRow, LastColumn};
    }
    QTemporaryDir m_dir;
};

TEST_F(GrafikCalendarExport, TheYearGoesOutInTwoHalvesWithGroupsBlocksAndSundays)
{
    const QString file = m_dir.filePath(QStringLiteral("graph.xlsx"));
    exportTo(97001, 2, file);
    const xp::Workbook book = xp::readWorkbook(file);
    ASSERT_EQ(book.sheetCount(), 1);
    const xp::Worksheet &ws = book.sheet(0);
    EXPECT_EQ(ws.name(), QStringLiteral("График-клендарь"));
    // Rows 5 and 6: August to January from column 6; the header turned.
    EXPECT_EQ(ws.value(4, 5).toString(), QStringLiteral("август"));
    EXPECT_TRUE(merged(ws, 4, 5, 4, 35)) << "31 days of August";
    EXPECT_EQ(ws.value(5, 5).toInt(), 1);
    EXPECT_EQ(ws.value(5, 188).toInt(), 31) << "31 January in column 189";
    EXPECT_EQ(ws.value(4, 0).toString(), QStringLiteral("Курс"));
    EXPECT_TRUE(merged(ws, 4, 0, 5, 0));
    EXPECT_EQ(ws.value(4, 3).toString(), QStringLiteral("Группа"));
    // The groups from row 7: course and faculty blocks.
    EXPECT_EQ(ws.value(6, 3).toString(), QStringLiteral("С-11"));
    EXPECT_EQ(ws.value(8, 3).toString(), QStringLiteral("С-13"));
    EXPECT_EQ(ws.value(6, 0).toInt(), 1);
    EXPECT_TRUE(merged(ws, 6, 0, 8, 0));
    EXPECT_EQ(ws.value(6, 1).toString(), QStringLiteral("Факультет связи"));
    EXPECT_TRUE(merged(ws, 6, 1, 8, 2));
    // One day of practice in three rows: one block, the short name.
    EXPECT_TRUE(merged(ws, 6, 42, 8, 42));
    EXPECT_EQ(ws.value(6, 42).toString(), QStringLiteral("П"));
    // Five days of a 16-byte name: the short name too.
    EXPECT_TRUE(merged(ws, 6, 70, 8, 74));
    EXPECT_EQ(ws.value(6, 70).toString(), QStringLiteral("Э"));
    EXPECT_EQ(book.format(ws.formatId(6, 70)).background, std::optional<QRgb>(qRgb(0xFF, 0xCC, 0xCC)));
    // A range outside both half-years is not shown.
    EXPECT_FALSE(ws.value(8, 14).isValid() && !ws.value(8, 14).toString().isEmpty());
    // Sundays: 2 August is the first.
    EXPECT_EQ(book.format(ws.formatId(5, 6)).background, std::optional<QRgb>(qRgb(0xFF, 0, 0)));
    EXPECT_EQ(book.format(ws.formatId(5, 7)).background, std::optional<QRgb>(qRgb(0xFF, 0xFF, 0xFF)));
    // No exams: the exam column 191 stays empty.
    for (int r = 0; r < ws.rowCount(); ++r)
        EXPECT_FALSE(ws.value(r, 190).isValid() && !ws.value(r, 190).toString().isEmpty()) << r;
    // The calendar group has no dates in the first half: it is left out.
    EXPECT_NE(ws.value(9, 0).toString(), QStringLiteral("Сборы"));
    // The second half-year one row below: February to July.
    EXPECT_EQ(ws.value(10, 5).toString(), QStringLiteral("февраль"));
    EXPECT_EQ(ws.value(15, 0).toString(), QStringLiteral("Сборы"));
    EXPECT_TRUE(merged(ws, 15, 0, 15, 3)) << "a group without streams over the four columns";
    EXPECT_TRUE(merged(ws, 15, 33, 15, 34)) << "1 and 2 March";
}

TEST_F(GrafikCalendarExport, TheOtherSplitsAndFileTypes)
{
    struct Case
    {
        int split;
        const char *file;
        const char *firstMonth, *secondMonth;
    };
    for (const Case &c : {Case{0, "a.ods", "июнь", "декабрь"}, Case{1, "b.xlsx", "июль", "январь"}}) {
        SCOPED_TRACE(c.file);
        const QString file = m_dir.filePath(QString::fromLatin1(c.file));
        exportTo(97001, c.split, file);
        const xp::Worksheet &ws = xp::readWorkbook(file).sheet(0);
        EXPECT_EQ(ws.value(4, 5).toString(), QString::fromUtf8(c.firstMonth));
        bool found = false;
        for (int r = 6; r < ws.rowCount() && !found; ++r)
            found = ws.value(r, 5).toString() == QString::fromUtf8(c.secondMonth);
        EXPECT_TRUE(found) << "the second half-year begins with its month";
    }
    const QString xml = m_dir.filePath(QStringLiteral("c.xml"));
    exportTo(97001, 2, xml);
    QFile in(xml);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("progid=\"Excel.Sheet\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("ss:Name=\"График-клендарь\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("ss:MergeDown=\"2\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("ss:Rotate=\"90\"")));
    // A year without a start date fails before anything is written.
    const QString none = m_dir.filePath(QStringLiteral("none.xlsx"));
    EXPECT_ANY_THROW(exportUnwatched(97002, 2, none));
    EXPECT_FALSE(QFile::exists(none));
    EXPECT_ANY_THROW(exportUnwatched(97001, 2, m_dir.filePath(QStringLiteral("d.txt"))));
}

} // namespace
