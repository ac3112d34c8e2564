// The recognisers of the built-in layouts on files written in code.
#include "ImportFixtures.h"
#include "ScheduleFileChecks.h"

#include "Exception.h"
#include "Workbook.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

// Expected as the only message in the cases where the first lesson does not count as the start of
// a month.
const QString kPreviousMonth = QStringLiteral("Возможно, файл содержит даты предыдущего месяца. Они будут пропущены.");

class FileChecks : public ::testing::Test
{
protected:
    // The directory is a member, so each test writes into a fresh one that is removed with the
    // fixture. The same file name in two tests cannot collide.
    QString path(const QString &Name) const { return m_dir.filePath(Name); }
    QTemporaryDir m_dir;
};

TEST_F(FileChecks, Layout2FindsTheTableAndTheFirstDate)
{
    // The flag is not a plain test for day 1: "| 05. 10" is expected to count as a start, while "|
    // 03. 09 101" is not and brings the warning.
    const struct
    {
        const char *file;
        const char *firstLesson;
        bool startsOnFirst;
    } cases[] = {
        {"a.xlsx", "| 03. 09 101", false}, {"a.xls", "| 03. 09 101", false}, {"a.xlsm", "| 03. 09 101", false},
        {"b.xlsx", "| 01. 09", true},      {"c.xlsx", "| 05. 10", true},
    };
    for (const auto &c : cases) {
        const QString file = path(QString::fromLatin1(c.file));
        writeSheet(file, [&](xp::Worksheet &S) { fillLayout2(S, QString::fromUtf8(c.firstLesson)); });
        TLayout2FileCheck check;
        const std::unique_ptr<TCheckResult> r = check.Check(file);
        EXPECT_EQ(r->StartsOnFirst, c.startsOnFirst) << c.file << c.firstLesson;
        EXPECT_EQ(r->Messages, c.startsOnFirst ? QStringList() : QStringList{kPreviousMonth}) << c.file;
        // These positions are zero-based and follow from fillLayout2: titles in row 3, Monday in
        // column 2, Friday in 2 + 4 = 6, and column 2 filled down to the default row 20.
        EXPECT_EQ(check.HeaderRow, 3);
        EXPECT_EQ(check.MondayColumn, 2);
        EXPECT_EQ(check.LastDayColumn, 6);
        EXPECT_EQ(check.LastRow, 20);
        // The check keeps a plain pointer to the result it hands out. The caller owns it, so
        // check.Result is good only while r lives.
        EXPECT_EQ(check.Result, r.get());
    }
}

TEST_F(FileChecks, Layout2RaisesWhereItCannotLocateTheTable)
{
    // Both texts are compared as beginnings of the raised message, so whatever follows them is
    // left open.
    const QString weeks = QStringLiteral("Не удалось определить недели.");
    const QString days = QStringLiteral("Не удалось определить дни недели.");
    const struct
    {
        const char *what;
        std::function<void(xp::Worksheet &)> change;
        QString message;
    } cases[] = {
        {"week column only in column 21",
         [](xp::Worksheet &S) {
             // The title is moved, not copied. With the one at (3,0) still in place the search
             // would succeed and the column limit would go untested.
             S.clearCell(3, 0);
             S.setValue(3, 21, QStringLiteral("№_недели"));
         },
         weeks},
        {"week column only in row 101",
         [](xp::Worksheet &S) {
             S.clearCell(3, 0);
             S.setValue(101, 0, QStringLiteral("№_недели"));
         },
         weeks},
        {"no Monday", [](xp::Worksheet &S) { S.clearCell(3, 2); }, days},
        {"no Friday", [](xp::Worksheet &S) { S.clearCell(3, 6); }, days},
        {"column filled past row 500",
         [](xp::Worksheet &S) {
             // Rows 21 to 510 continue the run that ends at row 20, so column 2 has no gap from
             // row 4 on. The weekday titles stay intact, yet the error is the weekday one.
             for (int row = 21; row <= 510; ++row)
                 S.setValue(row, 2, QStringLiteral("x"));
         },
         days},
    };
    for (const auto &c : cases) {
        const QString file = path(QStringLiteral("bad.xlsx"));
        writeSheet(file, [&](xp::Worksheet &S) {
            // A good table is laid down first and then changed, so each case differs from a
            // readable file by one defect.
            fillLayout2(S, QStringLiteral("| 01. 09"));
            c.change(S);
        });
        TLayout2FileCheck check;
        try {
            check.Check(file);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.message().startsWith(c.message)) << c.what << ": " << e.message().toStdString();
        }
    }
}

TEST_F(FileChecks, Layout2SundayAfterFridayEndsTheDaysWithoutSaturday)
{
    const QString file = path(QStringLiteral("sunday.xlsx"));
    writeSheet(file, [](xp::Worksheet &S) {
        fillLayout2(S, QStringLiteral("| 01. 09"));
        // Friday is in column 6, so column 7 stays empty where a Saturday would stand.
        S.setValue(3, 8, QStringLiteral("Воскресенье"));
    });
    TLayout2FileCheck check;
    check.Check(file);
    EXPECT_EQ(check.LastDayColumn, 8);
    // DayColumns counts from Monday at 0: Sunday is item 6 and the absent Saturday, item 5, holds
    // -1.
    EXPECT_EQ(check.DayColumns[6], 8);
    EXPECT_EQ(check.DayColumns[5], -1);
}

TEST_F(FileChecks, Layout3ComparesTheHeaderLine)
{
    QStringList header = TLayout3FileCheck::ExpectedHeader();
    // The leading line break makes this a second line. The first case has no such line and passes
    // with a wrong header, so the names are compared only when data follows.
    const QString data = QStringLiteral("\r\n101;25;1;1;204");
    QStringList lower = header;
    lower[2] = QStringLiteral("day");
    // A wrong name is reported with its position from 1, the name found and the expected one in
    // brackets: index 2 gives "3: day (Day)". A header cut to 21 names gets the short message
    // without a position.
    const struct
    {
        const char *what;
        QString text;
        QStringList messages;
    } cases[] = {
        {"one line only", QStringLiteral("что-то;ещё"), {}},
        {"the exact header", header.join(u';') + data, {}},
        {"third name in other letter case", lower.join(u';') + data, {QStringLiteral("Неверный формат 3: day (Day)")}},
        {"21 names", header.mid(0, 21).join(u';') + data, {QStringLiteral("Неверный формат")}},
    };
    for (const auto &c : cases) {
        const QString file = path(QStringLiteral("l3.csv"));
        writeAnsi(file, c.text);
        TLayout3FileCheck check;
        const std::unique_ptr<TCheckResult> r = check.Check(file);
        EXPECT_EQ(r->Messages, c.messages) << c.what;
        EXPECT_TRUE(r->StartsOnFirst);
    }
}

TEST_F(FileChecks, CsvLinesAreReadAsWindows1251)
{
    const QString file = path(QStringLiteral("ansi.csv"));
    // Ё lies outside the main Cyrillic block of windows-1251. The text also mixes both kinds of
    // line ends, and the closing one must not add an empty line.
    writeAnsi(file, QStringLiteral("Группа;Ёлка\r\nвторая\n"));
    EXPECT_EQ(ReadAnsiLines(file), (QStringList{QStringLiteral("Группа;Ёлка"), QStringLiteral("вторая")}));
}

TEST_F(FileChecks, Layout5FindsTheDesignationTableAndTheGroups)
{
    const QString file = path(QStringLiteral("l5.xls"));
    const auto fill = [](xp::Worksheet &S, bool WithTable) {
        S.setValue(0, 0, QStringLiteral("Расписание"));
        if (WithTable) {
            S.setValue(1, 0, QStringLiteral("Обозначение"));
            S.setValue(1, 1, QStringLiteral("Наименование дисциплины"));
            S.setValue(1, 2, QStringLiteral("Воинское звание, фамилия"));
            S.setValue(1, 3, QStringLiteral("Номера группы"));
        }
        S.setValue(4, 0, QStringLiteral("8 час"));
        S.setValue(7, 0, QStringLiteral("101"));
        // The merge covers rows 10 and 11, and the value goes to its top cell. The group must be
        // found there as in a plain cell.
        S.mergeCells({10, 0, 11, 0});
        S.setValue(10, 0, QStringLiteral("999"));
    };
    writeSheet(file, [&](xp::Worksheet &S) { fill(S, true); });
    // Group 101 is in the list and passes. 999 is not, and "8 час" in the same column must not be
    // taken for a group.
    TLayout5FileCheck check(2, {QStringLiteral("Все"), QStringLiteral("101"), QStringLiteral("102")});
    EXPECT_EQ(check.Check(file)->Messages, QStringList{QStringLiteral("Группа 999 не найдена.")});

    writeSheet(file, [&](xp::Worksheet &S) { fill(S, false); });
    TLayout5FileCheck without(1, {QStringLiteral("101")});
    // 999 is missing from this list too, but without the table only the table is reported.
    EXPECT_EQ(without.Check(file)->Messages, QStringList{QStringLiteral("Не найдена таблица с обозначениями.")});
}

TEST_F(FileChecks, OtherLayoutsAcceptAnyFile)
{
    // Plain text under a .txt name: these checks must not refuse it, though it is no workbook.
    const QString file = path(QStringLiteral("any.txt"));
    writeAnsi(file, QStringLiteral("anything"));
    std::vector<std::unique_ptr<TFileCheck>> checks;
    checks.push_back(std::make_unique<TXlsFileCheck>());
    checks.push_back(std::make_unique<TLayout1And4FileCheck>());
    checks.push_back(std::make_unique<TLayout6FileCheck>());
    checks.push_back(std::make_unique<TLayout11FileCheck>());
    checks.push_back(std::make_unique<TLayout17FileCheck>());
    for (const auto &c : checks) {
        const std::unique_ptr<TCheckResult> r = c->Check(file);
        EXPECT_TRUE(r->Messages.isEmpty());
        EXPECT_TRUE(r->StartsOnFirst);
    }
}

} // namespace
