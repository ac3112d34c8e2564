// The initial import form: its tabs and grids, the binding of workbook
// sheets to kinds, the preload of cell kinds, gaps and merged cells, the
// yes/no columns and the template workbook read back.

#include "LayoutCheck.h"
#include "InitialImportTestSupport.h"
#include "ModuleTest.h"
#include "initial_import/InitialImportFormUnit.h"
#include "initial_import/InitialImportRun.h"

#include "ModuleContract.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Adjacent literals are joined at compile time, so the macro has to expand to a string literal.
// The trailing slash lets the tests append a bare file name.
const QString initialImportData = QStringLiteral(QOVA_DATA_EXCHANGE_TEST_DATA "/initial_import/");

// Counts the indicator windows that still exist, hidden ones included, because topLevelWidgets()
// lists both. A result of 0 therefore means the indicator was destroyed, not merely hidden.
int openIndicators()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TxpFindIndicatorForm *>(w))
            ++n;
    return n;
}

// Each test gets its own temporary directory and a freshly opened form, so bindings and grid
// contents never carry over from one test to the next.
class InitialImportForm : public xp::testing::ModuleTest
{
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs without a form. The
    // form has to be shown because tests rely on isVisible(), keyboard focus and cell rectangles.
    void SetUp() override
    {
        ModuleTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TInitialImportForm>();
        form->show();
    }
    // Some tests install a runner that captures their locals by reference. Those locals are gone
    // by now, so the runner is dropped before anything else. The form is destroyed before the base
    // class tears down.
    void TearDown() override
    {
        xp::setFileDialogRunner(nullptr);
        form.reset();
        ModuleTest::TearDown();
    }
    // Adds the workbooks through the form's open dialog.
    void add(const QStringList &Files)
    {
        // The list is captured by value because the runner stays installed after this method
        // returns. Several paths travel as one string separated by newlines.
        xp::setFileDialogRunner([Files](QFileDialog &) { return Files.join(u'\n'); });
        form->AddFileButtonClick();
    }
    // Kinds and TabNo count from 1, while Settings and the pages count from 0: kind 6 is
    // Settings[5], whose TabNo 6 gives page 5. Qt signals a page change only when the index
    // differs, so a test must visit another tab to make the form leave the current one.
    void showKind(int Kind) { form->PageControl1->setCurrentIndex(form->Settings[size_t(Kind - 1)].TabNo - 1); }
    QTableWidget *grid(int Kind) const { return form->Settings[size_t(Kind - 1)].Grid; }
    // Data rows as "cell|cell|..." from column 0 on.
    QStringList rows(int Kind) const
    {
        QStringList out;
        QTableWidget *g = grid(Kind);
        // Row 0 is the header, so data starts at 1. GridCell takes the column first and the row
        // second.
        for (int r = 1; r < TInitialImportForm::GridRowCount(g); ++r) {
            QStringList cells;
            for (int c = 0; c < g->columnCount(); ++c)
                cells << TInitialImportForm::GridCell(g, c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    // The result covers the whole test so far, so later checks compare its size with the earlier
    // one.
    QStringList shown(const QString &Operation) const { return initial_import_test::shownTexts(m_dialogs, Operation); }
    QString path(const char *Name) const { return dir.filePath(QString::fromUtf8(Name)); }

    QTemporaryDir dir;
    std::unique_ptr<TInitialImportForm> form;
};

TEST_F(InitialImportForm, TabsGridsAndControlsAsTheFormOpens)
{
    QTabWidget *tabs = form->PageControl1;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Начальная загрузка данных"));
    ASSERT_EQ(tabs->count(), 38);
    // The form opens on the last tab, kind 38, which is why Label1 names ВУС below before any tab
    // is chosen.
    EXPECT_EQ(tabs->currentIndex(), 37);
    // A sample of the kinds. The column count leaves out the row number column, so kind 1 with 6
    // has 7 columns in its grid.
    const struct
    {
        int kind;
        const char *caption;
        int columns;
    } cases[] = {{1, "Струк.подразделения", 6},  {6, "Учебные периоды", 4}, {11, "Группы ВО, СПО, ДПО", 11},
                 {17, "Аудиторный фонд", 12},    {25, "Материально-технические средства", 5},
                 {30, "Виды и рода войск", 3},  {33, "Дополн.литература по дисциплине", 7}, {38, "ВУС", 2}};
    for (const auto &c : cases) {
        EXPECT_EQ(tabs->tabText(c.kind - 1), QString::fromUtf8(c.caption)) << c.kind;
        const TImportKindSettings &s = form->Settings[size_t(c.kind - 1)];
        EXPECT_EQ(s.KindNo, c.kind);
        EXPECT_EQ(s.TabNo, c.kind);
        EXPECT_EQ(s.SheetName, QString::fromUtf8(c.caption));
        EXPECT_EQ(s.BeginRow, 4);
        EXPECT_EQ(s.BeginCol, 1);
        ASSERT_TRUE(s.Grid);
        EXPECT_EQ(s.Grid->columnCount(), c.columns + 1) << c.kind;
        // An unloaded grid has the header and one data row.
        EXPECT_EQ(TInitialImportForm::GridRowCount(s.Grid), 2);
        EXPECT_EQ(TInitialImportForm::GridCell(s.Grid, 0, 0), QStringLiteral("№ строки"));
        EXPECT_EQ(s.Grid->columnWidth(0), 80);
        // A column is as wide as its header needs or as its equal share of the space left beside
        // the 80 pixel number column, whichever is greater. The header is measured in UTF-8 bytes,
        // so a Cyrillic letter counts twice: "Код " is 7 bytes and needs 7 * 4 + 16 = 44.
        const int shared = (TInitialImportForm::GridClientWidth(s.Grid) - 80) / c.columns;
        for (int col = 1; col <= c.columns; ++col) {
            const QString header = TInitialImportForm::GridCell(s.Grid, col, 0);
            EXPECT_EQ(s.Grid->columnWidth(col), std::max(int(header.toUtf8().size()) * 4 + 16, shared)) << c.kind;
        }
    }
    // Doubled and trailing blanks of the headers are the file format.
    EXPECT_EQ(TInitialImportForm::GridCell(grid(2), 1, 0), QStringLiteral("Код (например, 0100  или 171492.0001)"));
    EXPECT_EQ(TInitialImportForm::GridCell(grid(9), 3, 0), QStringLiteral("Стандарт  ФГОС"));
    EXPECT_EQ(TInitialImportForm::GridCell(grid(12), 9, 0), QStringLiteral("Код "));
    EXPECT_EQ(TInitialImportForm::GridCell(grid(21), 2, 0), QStringLiteral("Название цикла "));
    // Index 11 is kind 12. The double quotes are part of the stored field name.
    EXPECT_EQ(ImportKindDefs()[11].Fields.value(3), QStringLiteral("\"EduForm\""));
    // The tags do not follow the kind order throughout: kind 34 has 4 and kind 35 has 3.
    const int tags[] = {1, 2, 4, 3, 5, 6};
    for (int k = 32; k <= 37; ++k)
        EXPECT_EQ(grid(k)->property("Tag").toInt(), tags[k - 32]) << k;

    // Import stays disabled until a preload has run; the preload test sees it enabled.
    EXPECT_FALSE(form->doImport->isEnabled());
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Загружать ВУС из файла"));
    EXPECT_EQ(form->cbFiles->count(), 1);
    EXPECT_EQ(form->cbFiles->itemText(0), QStringLiteral("не загружать"));
    EXPECT_EQ(form->cbCancel->text(), QStringLiteral("Прерывать по ошибке"));
    // Kinds 3 and 4 sit on either side of the limit up to which Panel4 is visible.
    for (int kind : {1, 3, 4, 38}) {
        showKind(kind);
        EXPECT_EQ(form->Panel4->isVisible(), kind <= 3) << kind;
        EXPECT_EQ(form->Label1->text(),
                  QStringLiteral("Загружать %1 из файла").arg(ImportKindDefs()[size_t(kind - 1)].Caption));
    }
    const QStringList filters = form->SelectFile->nameFilters();
    ASSERT_EQ(filters.size(), 4);
    EXPECT_TRUE(filters[1].startsWith(QStringLiteral("Докумет Microsoft Excel 2007 (*.xlsx)"))) << filters[1].toStdString();
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Все файлы для загрузки"))) << filters[0].toStdString();
    const QStringList offences = xp::testing::layoutOffencesAsShown(form.get());
    EXPECT_TRUE(offences.isEmpty()) << offences.join(u'\n').toStdString();
}

TEST_F(InitialImportForm, YesNoTextsEditsAndTheKindOfAPage)
{
    // Blanks around the word and its case do not matter, Cyrillic included, but an extra character
    // does. YesNoText turns whatever is not a yes, even an empty text, into "Нет".
    const struct
    {
        const char *text;
        bool yes;
    } cases[] = {{" ДА ", true}, {"да", true}, {"Да", true}, {"нет", false}, {"-", false}, {"", false}, {"да!", false}};
    for (const auto &c : cases) {
        EXPECT_EQ(TInitialImportForm::IsYes(QString::fromUtf8(c.text)), c.yes) << c.text;
        EXPECT_EQ(TInitialImportForm::YesNoText(QString::fromUtf8(c.text)), c.yes ? QStringLiteral("Да") : QStringLiteral("Нет"));
    }
    // Only Latin letters are compared without case. The first pair differs in "Is" against "iS"
    // and matches; the second differs in Cyrillic case alone and does not.
    EXPECT_TRUE(TInitialImportForm::SameTextAscii(QStringLiteral("Isbn Кафедры"), QStringLiteral("iSBN Кафедры")));
    EXPECT_FALSE(TInitialImportForm::SameTextAscii(QStringLiteral("Кафедры"), QStringLiteral("КАФЕДРЫ")));

    // All tabs share the two begin edits, and their values go to the kind when its tab is left.
    // Text that is not a number, or no text, leaves the stored 4 and 1 as they were.
    showKind(5);
    form->BeginRowEdit->setText(QStringLiteral("abc"));
    form->BeginColumnEdit->setText(QString());
    showKind(6);
    EXPECT_EQ(form->Settings[4].BeginRow, 4);
    EXPECT_EQ(form->Settings[4].BeginCol, 1);
    form->BeginRowEdit->setText(QStringLiteral("7"));
    form->BeginColumnEdit->setText(QStringLiteral("2"));
    showKind(5);
    EXPECT_EQ(form->BeginRowEdit->text(), QStringLiteral("4"));
    EXPECT_EQ(form->Settings[5].BeginRow, 7);
    EXPECT_EQ(form->Settings[5].BeginCol, 2);

    // Two kinds on one tab: the higher kind number answers.
    form->Settings[7].TabNo = 3;
    // The argument is a page index from 0, so 2 means TabNo 3, which kinds 3 and 8 share at this
    // point.
    EXPECT_EQ(form->FindKindSettings(2)->KindNo, 8);
    EXPECT_EQ(form->FindKindSettings(1)->KindNo, 2);
    form->Settings[7].TabNo = 8;
    // A page without a kind gives a null pointer, so a caller has to check the result.
    EXPECT_EQ(form->FindKindSettings(99), nullptr);
}

TEST_F(InitialImportForm, SheetsBindByTheirNamesAndHeaderRows)
{
    QFile csv(path("список.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("a;b\n");
    csv.close();
    // Kind 6 is made current before the files are added, so the test can see that the combo boxes
    // and the begin row edit of the open tab are refreshed by the binding.
    showKind(6);
    add({initialImportData + QStringLiteral("binding.xlsx"), csv.fileName()});
    EXPECT_EQ(openIndicators(), 0);
    // The csv file is not added.
    ASSERT_EQ(form->cbFiles->count(), 2);
    EXPECT_EQ(form->cbFiles->currentIndex(), 1);
    EXPECT_EQ(form->cbSheets->currentText(), QStringLiteral("Учебные периоды"));
    // The index is that of the entry in cbFiles, where 0 is "не загружать" and 1 the first
    // workbook.
    const TSheetList *sheets = form->SheetListOf(1);
    ASSERT_TRUE(sheets);
    // The number is the kind a sheet is bound to, 0 for none. Of the two sheets named "Должности"
    // only the first gets kind 4, so a kind is not bound twice.
    const TSheetList expected = {{QStringLiteral("Учебные периоды"), 6},
                                 {QStringLiteral("УЧЕБНЫЙ РАСПОРЯДОК"), 0},
                                 {QStringLiteral("Должности"), 4},
                                 {QStringLiteral("Должности"), 0},
                                 {QStringLiteral("Основн.литература по дисциплине"), 32}};
    EXPECT_EQ(*sheets, expected);
    const QString book = form->cbFiles->itemText(1);
    // A begin row does not tell whether a kind is bound: kind 32 is bound with 4, while kind 7 is
    // unbound and keeps the default 4. Kind 4 is bound and has its icon although its begin row is
    // 0.
    const struct
    {
        int kind;
        QString file;
        int beginRow;
        bool icon;
    } cases[] = {{6, book, 5, true},
                 {7, QString(), 4, false},
                 {4, book, 0, true},
                 // An ASCII header in another case matches in row 3; the
                 // Cyrillic one in row 2 does not.
                 {32, book, 4, true}};
    for (const auto &c : cases) {
        EXPECT_EQ(form->Settings[size_t(c.kind - 1)].FileName, c.file) << c.kind;
        EXPECT_EQ(form->Settings[size_t(c.kind - 1)].BeginRow, c.beginRow) << c.kind;
        EXPECT_EQ(!form->PageControl1->tabIcon(c.kind - 1).isNull(), c.icon) << c.kind;
    }
    // The begin row found for the tab shows in its edit.
    EXPECT_EQ(form->BeginRowEdit->text(), QStringLiteral("5"));
    // Leaving the tab stores the edit and coming back fills it again, so the found row must
    // survive the round trip.
    showKind(5);
    showKind(6);
    EXPECT_EQ(form->BeginRowEdit->text(), QStringLiteral("5"));

    // A sheet chosen by hand for the unbound kind.
    showKind(7);
    EXPECT_EQ(form->cbFiles->currentIndex(), 0);
    EXPECT_EQ(form->cbSheets->count(), 0);
    // Setting the index from code does not run the close-up handler, so the test calls it.
    // Choosing a file stores its name and lists its 5 sheets with none selected; the tab icon
    // appears only once a sheet is chosen too.
    form->cbFiles->setCurrentIndex(1);
    form->cbFilesCloseUp();
    EXPECT_EQ(form->Settings[6].FileName, book);
    EXPECT_EQ(form->cbSheets->count(), 5);
    EXPECT_EQ(form->cbSheets->currentIndex(), -1);
    EXPECT_TRUE(form->PageControl1->tabIcon(6).isNull());
    form->cbSheets->setCurrentIndex(1);
    form->cbSheetsCloseUp();
    EXPECT_FALSE(form->PageControl1->tabIcon(6).isNull());
    showKind(8);
    EXPECT_EQ(form->Settings[6].SheetName, QStringLiteral("УЧЕБНЫЙ РАСПОРЯДОК"));
    showKind(7);
    // Going back to the first entry unbinds the kind: the sheet list empties at once, and the file
    // name is checked after the tab has been left.
    form->cbFiles->setCurrentIndex(0);
    form->cbFilesCloseUp();
    EXPECT_EQ(form->cbSheets->count(), 0);
    showKind(8);
    EXPECT_TRUE(form->Settings[6].FileName.isEmpty());

    // A workbook that cannot be read raises, and the indicator goes all the same.
    QFile broken(path("плохой.xlsx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("это не книга");
    broken.close();
    xp::setFileDialogRunner([&](QFileDialog &) { return broken.fileName(); });
    EXPECT_ANY_THROW(form->AddFileButtonClick());
    EXPECT_EQ(openIndicators(), 0);
    // The failed workbook leaves no entry behind, so the count is still the first entry plus
    // binding.xlsx.
    EXPECT_EQ(form->cbFiles->count(), 2);
}

TEST_F(InitialImportForm, PreloadPlacesCellsUnderTheirHeadersAndReloads)
{
    showKind(2);
    add({initialImportData + QStringLiteral("preload.xlsx")});
    // The row numbers expected below start at 5, so there is no point in going on if the binding
    // found another begin row.
    ASSERT_EQ(form->Settings[1].BeginRow, 5);
    ASSERT_EQ(form->Settings[37].BeginRow, 5);
    form->BtnPreloadClick();
    EXPECT_EQ(openIndicators(), 0);
    EXPECT_TRUE(form->doImport->isEnabled());
    // The first value is the row number in the sheet, not in the grid, hence the jump from 6 to 8.
    // Codes keep their leading zeros and names their trailing blank, while the last two columns
    // are reduced to "Да" or "Нет".
    const QStringList faculties = {
        QStringLiteral("5|0100|Первый факультет|1 ф-т||Да|Да"),
        // The gap in column 3 stays a gap.
        QStringLiteral("6|0200|Второй факультет||0001|Нет|Нет"),
        QStringLiteral("8|0300|Тре тий факультет |3 ф||Нет|Нет"),
    };
    EXPECT_EQ(rows(2), faculties);
    // Each value type has its own text: a whole number has no decimals, a date is in
    // year-month-day order and a boolean is "true". The merged value is repeated in both rows it
    // spans, 9 and 10.
    const QStringList vus = {
        QStringLiteral("5|12|целое"),       QStringLiteral("6|12.5|дробь"),
        QStringLiteral("7|2026-11-11|дата"), QStringLiteral("8|true|истина"),
        QStringLiteral("9|слитая|первая"),  QStringLiteral("10|слитая|вторая"),
    };
    EXPECT_EQ(rows(38), vus);
    // Both yes/no columns hold a value that is not all yes.
    EXPECT_FALSE(form->cbAllowPlansAll->isChecked());
    EXPECT_FALSE(form->cbAllowUmkAll->isChecked());

    // A second preload is a reload.
    TInitialImportForm::SetGridCell(grid(2), 2, 1, QStringLiteral("исправлено"));
    form->BtnPreloadClick();
    EXPECT_EQ(rows(2), faculties);
    EXPECT_EQ(rows(38), vus);

    // A begin column of 2 reads from column B on.
    showKind(38);
    form->BeginColumnEdit->setText(QStringLiteral("2"));
    // The preload runs without leaving the tab, so it must take the typed begin column from the
    // edit itself. Column B then lands in the first data column and the second stays empty; the
    // row number is unaffected.
    form->BtnPreloadClick();
    EXPECT_EQ(rows(38).first(), QStringLiteral("5|целое|"));
}

TEST_F(InitialImportForm, YesNoColumnsToggleAndFillForAll)
{
    showKind(2);
    add({initialImportData + QStringLiteral("preload.xlsx")});
    form->BtnPreloadClick();
    QTableWidget *g = grid(2);
    // The yes/no columns are the last two of the grid. Kind 2 has 7 columns, so they are 5 and 6.
    const int plans = g->columnCount() - 2;
    const int umk = g->columnCount() - 1;
    const auto column = [&](int c) {
        QStringList out;
        for (int r = 1; r < TInitialImportForm::GridRowCount(g); ++r)
            out << TInitialImportForm::GridCell(g, c, r);
        return out.join(u',');
    };
    // The arguments are column, then row. The loaded column is "Да,Нет,Нет", and its second data
    // row turns to "Да".
    form->ToggleYesNoCell(plans, 2);
    EXPECT_EQ(column(plans), QStringLiteral("Да,Да,Нет"));
    // The space key on the current cell toggles it.
    g->setFocus();
    // Qt takes the row first and does not count the header, so row 2 here is row 3 for GridCell.
    // That is why the last of the three values changes.
    g->setCurrentCell(2, plans);
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_EQ(column(plans), QStringLiteral("Да,Да,Да"));
    EXPECT_TRUE(form->cbAllowPlansAll->isChecked());
    EXPECT_FALSE(form->cbAllowUmkAll->isChecked());
    // A click on the box.
    const QRect cell = g->visualRect(g->model()->index(1, umk));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(column(umk), QStringLiteral("Да,Да,Нет"));
    // An empty cell does not toggle.
    TInitialImportForm::SetGridCell(g, umk, 3, QString());
    form->ToggleYesNoCell(umk, 3);
    EXPECT_EQ(column(umk), QStringLiteral("Да,Да,"));
    // Writing a cell directly does not update the check boxes, so the test asks for it. An empty
    // cell does not stand in the way: "Да,Да," counts as all yes.
    form->SyncAllCheckBoxes();
    EXPECT_TRUE(form->cbAllowUmkAll->isChecked());
    // The box was checked, so this click clears it and writes "Нет" to every row, the empty one
    // included.
    form->cbAllowUmkAll->click();
    EXPECT_EQ(column(umk), QStringLiteral("Нет,Нет,Нет"));
    EXPECT_FALSE(form->cbAllowUmkAll->isChecked());
    // This box has been checked since the space key made its column all yes, so the first click
    // clears the column and the second fills it.
    form->cbAllowPlansAll->click();
    EXPECT_EQ(column(plans), QStringLiteral("Нет,Нет,Нет"));
    form->cbAllowPlansAll->click();
    EXPECT_EQ(column(plans), QStringLiteral("Да,Да,Да"));
    // Other kinds have no yes/no columns.
    showKind(38);
    // The call acts on the kind of the current tab. Cell 1, 1 exists in this grid and has to stay
    // unchanged.
    form->ToggleYesNoCell(1, 1);
    EXPECT_EQ(rows(38).first(), QStringLiteral("5|12|целое"));
}

TEST_F(InitialImportForm, TheTemplateIsTheFileFormatAndReadsBack)
{
    const QString file = path("шаблон.xlsx");
    xp::setFileDialogRunner([&](QFileDialog &) { return file; });
    form->MakeTemplateClick();
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")),
              QStringList{QStringLiteral("Шаблон успешно сохранен в файл \"шаблон.xlsx\"")});
    const xp::Workbook book = xp::readWorkbook(file);
    ASSERT_EQ(book.sheetCount(), 38);
    for (int k = 1; k <= 38; ++k) {
        const TImportKindDef &def = ImportKindDefs()[size_t(k - 1)];
        const xp::Worksheet &sheet = book.sheet(k - 1);
        // Excel limits a sheet name to 31 characters, so a long caption is cut there; cell A1
        // still holds it in full.
        EXPECT_EQ(sheet.name(), def.Caption.left(31)) << k;
        EXPECT_EQ(sheet.value(0, 0).toString(), def.Caption);
        const xp::CellFormat &title = book.format(sheet.formatId(0, 0));
        EXPECT_TRUE(title.bold);
        EXPECT_EQ(title.fontSize, 14);
        // Index 3 is sheet row 4, so data starts in row 5, the begin row expected when the
        // template is read back.
        for (int c = 0; c < def.Headers.size(); ++c) {
            EXPECT_EQ(sheet.value(3, c).toString(), def.Headers[c]) << k << " " << c;
            const xp::CellFormat &h = book.format(sheet.formatId(3, c));
            EXPECT_TRUE(h.bold);
            EXPECT_EQ(h.fillPattern, xp::FillPattern::Gray125);
            // The mask drops the alpha byte. A missing colour becomes 0 and fails the comparison.
            EXPECT_EQ(h.background.value_or(0) & 0xFFFFFF, 0xC0C0C0u);
            EXPECT_FALSE(h.patternColor.has_value());
            EXPECT_EQ(h.top.style, xp::BorderStyle::Thin);
            EXPECT_EQ(h.right.style, xp::BorderStyle::Thin);
            // The frame is checked on two cells: top and right on the header, bottom and left on
            // the cell below it.
            const xp::CellFormat &under = book.format(sheet.formatId(4, c));
            EXPECT_EQ(under.bottom.style, xp::BorderStyle::Thin);
            EXPECT_EQ(under.left.style, xp::BorderStyle::Thin);
            // The width follows the UTF-8 bytes of the header plus one, so Cyrillic letters count
            // twice: "Код " is 7 bytes and gives 8 characters. The tolerance is in inches.
            EXPECT_NEAR(sheet.columnWidth(c).value_or(0),
                        xp::spreadsheetCharsToInches(double(def.Headers[c].toUtf8().size() + 1)), 0.02);
        }
    }

    // The template read back binds every kind whose caption fits a sheet name.
    add({file});
    for (int k = 1; k <= 38; ++k) {
        // Binding compares the sheet name with the full caption, so a cut name finds no kind.
        // "Материально-технические средства" has 32 characters and stays unbound;
        // "Дополн.литература по дисциплине" has exactly 31 and binds.
        const bool fits = ImportKindDefs()[size_t(k - 1)].Caption.size() <= 31;
        EXPECT_EQ(form->Settings[size_t(k - 1)].FileName.isEmpty(), !fits) << k;
        if (fits)
            EXPECT_EQ(form->Settings[size_t(k - 1)].BeginRow, 5) << k;
    }
    // The loop above follows the captions whatever they are; naming these kinds makes a changed
    // caption show up.
    for (int k : {25, 27, 28})
        EXPECT_TRUE(form->Settings[size_t(k - 1)].FileName.isEmpty()) << k;

    // An existing file is replaced only when the user agrees.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The answer is queued first because the question is asked during the click. The add() call
    // above replaced the runner, but with a single file it returns the same path, so the template
    // still goes to this file.
    m_dialogs.addAnswer(false);
    form->MakeTemplateClick();
    EXPECT_EQ(shown(QStringLiteral("ConfirmYesNo")),
              QStringList{QStringLiteral("Файл \"шаблон.xlsx\" уже существует.\r\nЗаменить его?")});
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
    // A refusal shows no success message, so there is still only the first one.
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")).size(), 1);
    m_dialogs.addAnswer(true);
    form->MakeTemplateClick();
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")).size(), 2);
}

// Creates the form by its class name through the registry, as a second instance beside the
// fixture's own. The caller owns the returned widget, so it is held in a unique_ptr.
TEST_F(InitialImportForm, TheModuleRegistersTheForm)
{
    xp::TModuleRegistry registry;
    registerInitialImportForm(registry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TInitialImportForm");
    std::unique_ptr<QWidget> w(registry.CreateForm(request));
    EXPECT_TRUE(qobject_cast<TInitialImportForm *>(w.get()));
}

} // namespace
