// The GOS-2 import of the standard's form over the workbooks of data/ (made
// by data/make-fixtures.py) and over rows given cell by cell.
#include "StandardTabsFixture.h"

#include "AdvGlowButton.h"
#include "QStringPrintTo.h"
#include "TZexApplication.h"
#include "cxTreeList.h"
#include "office_auto.h"
#include "xpFileDialogs.h"

#include <QFileDialog>

#include <map>
#include <stdexcept>

using stdtabs::StandardTabsTest;

namespace {

// These texts are compared with the error_text column character for character, so a change of
// wording in the import has to be repeated here.
const QString kBadKind = QStringLiteral("Некорректное значение в 3-м столбце.");
const QString kNoGroup = QStringLiteral("Для дисциплины не задана группа");
const QString kPresent = QStringLiteral("Дисциплина уже присутствует в списке");
const QString kUnknown = QStringLiteral("Не удалось определить дисциплину");

// The phrase has 38 characters, so ten of them make 380 and the cut leaves 300. That is more than
// the 255 at which the error list cuts a row's data, and too much for the discipline to be added.
QString longName()
{
    return QStringLiteral("Очень длинное наименование дисциплины ").repeated(10).left(300);
}

// QOVA_ES_TEST_DATA has to be defined as a string literal, because it is joined to the slash at
// compile time.
QString fixture(const char *Name)
{
    return QStringLiteral(QOVA_ES_TEST_DATA "/") + QString::fromLatin1(Name);
}

// Reads the grid and not the working copy, so a test can tell that the import also refreshed what
// the user sees. An empty grid gives an empty list.
QStringList treeTexts(TxpFGOS_WPOEditForm *f)
{
    QStringList r;
    for (TcxTreeListNode *n = f->GridGOS2->GetFirstNode(); n; n = n->GetNext())
        r << n->getValue(f->cxDisciplineColumn->ItemIndex()).toString().trimmed();
    return r;
}

} // namespace

// The tests feed the import either a workbook, through the button's handler, or a function that
// answers for single cells, through RunGos2Import. run() collects the boxes and the listed errors
// on the way. Afterwards the working copy is read with work() and the stored tables with scalar(),
// which keeps apart what the import only prepared and what it already wrote.
class Gos2Import : public StandardTabsTest
{
protected:
    void SetUp() override
    {
        StandardTabsTest::SetUp();
        // Leaves exactly the one application registered on the next line, whatever was in the
        // selector before.
        AppSelector().Clear();
        TZexApplication::Register();
    }
    void TearDown() override
    {
        // The runner outlives the test body and may hold references to its local variables, so it
        // is dropped before anything else can open a file dialog.
        xp::setFileDialogRunner(nullptr);
        AppSelector().Clear();
        StandardTabsTest::TearDown();
    }
    struct TResult
    {
        // data | error text, in the order of the rows; the error list's caption.
        QStringList Errors;
        // Stays empty when no error list came up.
        QString ListTitle;
        // Texts of the other boxes, such as the closing "Импортировано 4 записей.".
        QStringList Shown;
    };
    // Runs Import; the error list, when it comes, is read and closed, and
    // the closing information confirmed.
    TResult run(const std::function<void()> &Import, bool ExpectList)
    {
        TResult r;
        // The errors have to be read while the list is still open: the import drops their table
        // before it returns, as errorTableExists() confirms afterwards. The rows are joined with
        // '§' because their own text already holds commas and bars.
        auto readList = [this, &r](QWidget *w) {
            r.ListTitle = w->windowTitle();
            r.Errors = work(QStringLiteral("select string_agg(concat(excel_data, ' | ', error_text), '§' order by id) from "
                                           "tmp_Exce_Import"))
                           .split(u'§');
            // Closing the list lets the import go on to its closing information.
            w->close();
        };
        const QList<xp::testing::ModalSeen> seen =
            answer(Import, {QStringLiteral("Ок")}, ExpectList ? std::function<void(QWidget *)>(readList) : nullptr);
        // The list itself is left out by its title. Without an expected list ListTitle is empty,
        // and an untitled box would match it and be lost; the second condition keeps every box in
        // that case.
        for (const xp::testing::ModalSeen &s : seen)
            if (s.title != r.ListTitle || !ExpectList)
                r.Shown << s.text;
        return r;
    }
    TResult importFile(TxpFGOS_WPOEditForm *f, const char *File, bool ExpectList = true)
    {
        // The path is captured by value, since the runner stays installed after this method has
        // returned.
        const QString path = fixture(File);
        xp::setFileDialogRunner([path](QFileDialog &) { return path; });
        return run([f] { f->ImportExcel2Click(); }, ExpectList);
    }
    // id:title:hours of the working copy, newest last.
    QString copy()
    {
        // New rows carry the keys -1, -2 and so on, so the descending order puts the first
        // imported one in front: "-1:Тактика:40" comes before "-4:Физика:100".
        return work(QStringLiteral("select string_agg(concat(d.direct_demand2_id, ':', c.title, ':', d.hours_total), ',' order by "
                                   "d.direct_demand2_id desc) from tmp_dd2 d join courses c on c.cid = d.cid"));
    }
    // The name is given in lower case because PostgreSQL folds the unquoted tmp_Exce_Import of the
    // statements to it.
    bool errorTableExists() { return work(QStringLiteral("select xp_exists_tmptable('tmp_exce_import')")).toInt() > 0; }
};

TEST_F(Gos2Import, AWorkbookFillsTheCopyAndListsTheRowsItCannotTake)
{
    // The row's data is its cells joined with ", ". With an empty index it starts with the
    // separator, so the cut to 255 leaves 253 characters of the name and nothing of the hours.
    const QString tooLong = (QStringLiteral(", ") + longName()).left(255);
    // The heading row is read like any other and fails on "Часы" in the third column. The second
    // row comes before any group, which is reported but does not stop it from being added:
    // "Тактика" is in the copy below.
    const QStringList errorsOfFirstRows{QStringLiteral("Индекс, Наименование, Часы | ") + kBadKind,
                                        QStringLiteral("Т.1, Тактика, 40 | ") + kNoGroup};
    // Disciplines the import had to create carry " (импорт)" in their title, those it found do
    // not. Both standards expect the same text, so the second file must reuse the two created
    // courses.
    const QString added = QStringLiteral("-1:Тактика:40,-2:Основы радиолокации (импорт):120,-3:Метод Д'Аламбера (импорт):60,"
                                         "-4:Физика:100");
    struct Case
    {
        qint32 Standard;
        const char *File;
        bool Again;
    };
    // The second file finds what the first created; the same file again adds nothing.
    const Case cases[] = {{14231, "gos2.xlsx", false}, {14232, "gos2.ods", false}, {14232, "gos2.ods", true}};
    // Declared outside the loop because the repeated case imports into the form that the case
    // before it opened.
    TxpFGOS_WPOEditForm *f = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.File) + (c.Again ? " again" : ""));
        if (!c.Again) {
            f = open(c.Standard);
            ASSERT_TRUE(f);
            EXPECT_FALSE(f->ImportExcel2->isHidden());
            EXPECT_EQ(f->ImportExcel2->Caption(), QStringLiteral("Импорт из Excel"));
            EXPECT_TRUE(f->ImportExcel3->isHidden());
            EXPECT_FALSE(f->ImportExcel3->isEnabled());
            EXPECT_FALSE(f->Modified);
        }
        const TResult r = importFile(f, c.File);
        EXPECT_EQ(r.ListTitle, QStringLiteral("Ошибки импорта"));
        // Five are the two first rows, the Cyrillic letter and two for the too long name. The
        // repeated import adds four for disciplines already present: "Тактика", the two created
        // ones and "Физика".
        ASSERT_EQ(r.Errors.size(), c.Again ? 9 : 5);
        QStringList expected = errorsOfFirstRows;
        if (c.Again)
            expected << QStringLiteral("Т.1, Тактика, 40 | ") + kPresent
                     << QStringLiteral("СД.01.1, Основы радиолокации, 120 | ") + kPresent
                     << QStringLiteral("СД.01.2, Метод Д'Аламбера, 60 | ") + kPresent;
        // The letter in the third column is the Cyrillic "С", which looks like the Latin "C" of a
        // cycle row but is not accepted for it.
        expected << QStringLiteral("Х, Кириллическая буква, С | ") + kBadKind;
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(r.Errors.at(i), expected.at(i));
        // The too long name: the function's error and the row's, both listed cut.
        const int at = int(expected.size());
        EXPECT_TRUE(r.Errors.at(at).startsWith(tooLong + QStringLiteral(" | Добавление дисциплины. Ошибка: "))) << r.Errors.at(at).toStdString();
        // What remains after the data and the three characters of " | " is the error text, which
        // has a limit of 255 of its own.
        EXPECT_LE(r.Errors.at(at).size() - tooLong.size() - 3, 255);
        EXPECT_EQ(r.Errors.at(at + 1), tooLong + QStringLiteral(" | ") + kUnknown);
        if (c.Again)
            EXPECT_EQ(r.Errors.at(at + 2), QStringLiteral("ОПД.Ф.10, Физика, 100 | ") + kPresent);
        EXPECT_EQ(r.Shown, QStringList{QStringLiteral("Импортировано %1 записей.").arg(c.Again ? 0 : 4)});
        EXPECT_EQ(copy(), added);
        EXPECT_TRUE(f->Modified);
        EXPECT_TRUE(treeTexts(f).contains(QStringLiteral("Основы радиолокации (импорт)")));
        // The table must be gone after a successful run too, or the repeated import would meet the
        // rows of the one before.
        EXPECT_FALSE(errorTableExists());
    }
    // What the first import created, once: the unnumbered cycle in capitals.
    EXPECT_EQ(scalar(QStringLiteral(
                  "select concat_ws('|', y.dis_cycle, coalesce(y.dis_cycle_index, '~'), g.discipline_group, g.discipline_index, "
                  "(select string_agg(concat_ws(':', c.title, c.course_index, c.createby = '' and c.xp_split = '' and "
                  "c.alias = '' and c.createdate is not null), ',' order by c.cid) from courses c where c.dis_group_id = "
                  "g.dis_group_id)) from discipline_cycles y join discipline_groups g on g.dis_cycle_id = y.dis_cycle_id "
                  "where y.dis_cycle like '%(импорт)'")),
              QStringLiteral("СПЕЦИАЛЬНЫЕ ДИСЦИПЛИНЫ (импорт)|~|Радиолокация (импорт)|СД.01|"
                             "Основы радиолокации (импорт):СД.01.1:t,Метод Д'Аламбера (импорт):СД.01.2:t"));
    // Two files and three runs, yet only the two titles made by the first run.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from courses where title like '%(импорт)'")), QStringLiteral("2"));
    // Stored with the standard only.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from direct_demand_2 where edu_direct_id in (14231, 14232)")),
              QStringLiteral("0"));
}

// The third cell decides what a row is: "C" a cycle, "G" a group, a number the hours of a
// discipline. Reading ends at the first row where that cell is empty.
TEST_F(Gos2Import, RowsAreReadUntilAnEmptyKindOrRow1000)
{
    TxpFGOS_WPOEditForm *f = open(14231);
    ASSERT_TRUE(f);
    struct Case
    {
        const char *Name;
        // Cells in column order: index, name, kind or hours.
        std::vector<QStringList> Rows;
        QStringList Errors;
        QString Copy;
    };
    // The " C " with blanks is still taken as a cycle, as its error comes from adding one. Its
    // failure leaves the group without a cycle, and the discipline after it without a group; both
    // disciplines are added all the same.
    const Case cases[] = {
        // Created without a group; a group after a cycle that failed goes to no group.
        {"no group",
         {{QStringLiteral("Н.1"), QStringLiteral("Новая без группы"), QStringLiteral("12")},
          {QStringLiteral("ОЧЕНЬ-ДЛИННЫЙ-ИНДЕКС"), QStringLiteral("Отказной цикл"), QStringLiteral(" C ")},
          {QStringLiteral("Н.2"), QStringLiteral("Отказная группа"), QStringLiteral("G")},
          {QStringLiteral("ОПД.Ф.2"), QStringLiteral("Математика"), QStringLiteral("50")}},
         {QStringLiteral("Н.1, Новая без группы, 12 | ") + kNoGroup,
          QStringLiteral("Н.2, Отказная группа, G | Для группы дисциплин не задан цикл"),
          QStringLiteral("ОПД.Ф.2, Математика, 50 | ") + kNoGroup},
         QStringLiteral("-1:Новая без группы (импорт):12,-2:Математика:50")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TResult r = run(
            [f, &c] {
                // Columns and rows count from 1. Past the last row an empty text comes back, which
                // ends the import, and value() gives the same for a missing cell.
                f->RunGos2Import([&c](int Col, int Row) {
                    return Row <= int(c.Rows.size()) ? c.Rows[Row - 1].value(Col - 1) : QString();
                });
            },
            true);
        // One more than listed in the case: the failed cycle's message continues with the
        // database's own text, so it is checked by its beginning and the others are compared
        // around it.
        ASSERT_EQ(r.Errors.size(), c.Errors.size() + 1);
        EXPECT_TRUE(r.Errors.at(1).startsWith(QStringLiteral("ОЧЕНЬ-ДЛИННЫЙ-ИНДЕКС, Отказной цикл | Добавление цикла. Ошибка: ")))
            << r.Errors.at(1).toStdString();
        EXPECT_EQ(r.Errors.at(0), c.Errors.at(0));
        EXPECT_EQ(r.Errors.mid(2), c.Errors.mid(1));
        EXPECT_EQ(copy(), c.Copy);
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(dis_group_id::text, '~') from courses where title = 'Новая без группы (импорт)'")),
                  QStringLiteral("~"));
    }
    // Every row filled: row 1000 is never read.
    std::map<int, int> reads;
    // "x" is no valid kind, so each row read leaves exactly one error and adds nothing. The map is
    // ordered by row, which makes its last key the highest row asked for.
    const TResult r = run(
        [f, &reads] {
            f->RunGos2Import([&reads](int Col, int Row) {
                ++reads[Row];
                return Col == 3 ? QStringLiteral("x") : QStringLiteral("a");
            });
        },
        true);
    EXPECT_EQ(reads.rbegin()->first, 999);
    EXPECT_EQ(r.Errors.size(), 999);
    EXPECT_EQ(r.Shown, QStringList{QStringLiteral("Импортировано 0 записей.")});
}

TEST_F(Gos2Import, WithoutErrorsNoListIsShown)
{
    TxpFGOS_WPOEditForm *f = open(14231);
    ASSERT_TRUE(f);
    // A cycle, its group and a discipline in this order give the discipline a group, so nothing is
    // reported and run() is told to expect no list.
    const std::vector<QStringList> rows{{QStringLiteral("ОПД"), QStringLiteral("Цикл"), QStringLiteral("C")},
                                        {QStringLiteral("ОПД.Ф"), QStringLiteral("Группа"), QStringLiteral("G")},
                                        {QStringLiteral("ОПД.Ф.10"), QStringLiteral("Физика"), QStringLiteral("100")}};
    const TResult r = run(
        [f, &rows] {
            f->RunGos2Import([&rows](int Col, int Row) { return Row <= 3 ? rows[Row - 1].value(Col - 1) : QString(); });
        },
        false);
    EXPECT_EQ(r.Shown, QStringList{QStringLiteral("Импортировано 1 записей.")});
    EXPECT_EQ(copy(), QStringLiteral("-1:Физика:100"));
}

TEST_F(Gos2Import, CellsHoldingPlaceholdersAreStoredAsTyped)
{
    TxpFGOS_WPOEditForm *f = open(14231);
    ASSERT_TRUE(f);
    // A later arg() of a statement would read these as its own placeholders.
    const QString group = QStringLiteral("Группа 10%1 раз, %2 и %10");
    // With chained arg() calls a cell holding "%2" would be replaced by the next value. Each kind
    // of row therefore carries such marks in both its index and its name.
    const std::vector<QStringList> rows{{QStringLiteral("Ц%1"), QStringLiteral("Цикл %2"), QStringLiteral("C")},
                                        {QStringLiteral("Г.%1%2%10"), group, QStringLiteral("G")},
                                        {QStringLiteral("Г.%1.1"), QStringLiteral("Предмет %10"), QStringLiteral("30")}};
    const TResult r = run(
        [f, &rows] {
            f->RunGos2Import([&rows](int Col, int Row) { return Row <= 3 ? rows[Row - 1].value(Col - 1) : QString(); });
        },
        false);
    EXPECT_EQ(r.Shown, QStringList{QStringLiteral("Импортировано 1 записей.")});
    // The cycle's name is stored in capitals and the group's as typed; both get the suffix, while
    // the indexes stay untouched. The percent sign after "Г." in the condition is the wildcard of
    // LIKE.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', g.discipline_group, g.discipline_index, c.dis_cycle, "
                                    "c.dis_cycle_index) from discipline_groups g join discipline_cycles c on "
                                    "c.dis_cycle_id = g.dis_cycle_id where g.discipline_index like 'Г.%'")),
              group + QStringLiteral(" (импорт)|Г.%1%2%10|ЦИКЛ %2 (импорт)|Ц%1"));
    EXPECT_EQ(copy(), QStringLiteral("-1:Предмет %10 (импорт):30"));
}

TEST_F(Gos2Import, AnEmptyFilterWarnsAndAFailureStillDropsTheErrorTable)
{
    TxpFGOS_WPOEditForm *f = open(14231);
    ASSERT_TRUE(f);
    // Without a registered application the dialog has no filter to offer. It still opens once, and
    // the empty path returned here stands for a user who cancels.
    AppSelector().Clear();
    int dialogs = 0;
    QString suffix;
    xp::setFileDialogRunner([&](QFileDialog &d) {
        ++dialogs;
        suffix = d.defaultSuffix();
        return QString();
    });
    EXPECT_EQ(texts(answer([f] { f->ImportExcel2Click(); }, {QStringLiteral("Ок")})),
              QStringList{QStringLiteral("Нет установленных табличных приложений")});
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(suffix, QStringLiteral("xls"));
    EXPECT_EQ(copy(), QString());
    EXPECT_FALSE(f->Modified);

    // A failure past the find-or-create functions ends the import.
    TZexApplication::Register();
    const QString path = fixture("gos2.xlsx");
    xp::setFileDialogRunner([path](QFileDialog &) { return path; });
    // Errors of the find-or-create functions are listed and the import continues. A missing
    // working copy is met outside them, so the exception has to reach the caller, and the error
    // table must be dropped on that way as well.
    dm().ExecuteSQL(QStringLiteral("drop table tmp_dd2"));
    EXPECT_ANY_THROW(answer([f] { f->ImportExcel2Click(); }, {}));
    EXPECT_FALSE(errorTableExists());
}
