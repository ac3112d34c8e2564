// The weekly editor's import panel: the layout list and the first data row
// and column it sets, the order of the cell parts, the summary of an import's
// messages and the hidden expression test.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "TCSVTable.h"
#include "ModalDriver.h"
#include "cxComboBox.h"
#include "xpqdmSchedulingFormUnit.h"

#include <QListWidget>
#include <QLineEdit>
#include <QSpinBox>

#include <memory>

namespace {

using xp::testing::ModalDriver;

// The form keeps a pointer to m_access, a plain member here, so the service is set before the form
// is built and taken back only after the form is gone. Nothing is loaded into the form; the tests
// work on its controls and call its methods directly.
class ImportPanel : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        m_form = std::make_unique<TxpqdmSchedulingForm>(nullptr, QStringLiteral("Main"));
        m_form->UpdateAccess();
    }
    void TearDown() override
    {
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpqdmSchedulingForm> m_form;
};

TEST_F(ImportPanel, ALayoutSetsItsFirstRowAndColumnAndTheLastTwoKeepThem)
{
    TxpqdmSchedulingForm &f = *m_form;
    ASSERT_EQ(f.cbImportFormat->count(), 14);
    EXPECT_EQ(f.cbImportFormat->currentIndex(), 0);
    EXPECT_EQ(f.SkipRows->value(), 3);
    EXPECT_EQ(f.SkipCols->value(), 3);
    EXPECT_FALSE(f.RegPanel->isVisibleTo(&f));
    // One entry per layout index. Zero marks the layouts that set nothing, 12 and 13: layout 1
    // must give 9 and 3, while layout 12 must leave 17 and 19 as they were.
    const int rows[] = {3, 9, 5, 3, 4, 11, 7, 8, 3, 2, 8, 2, 0, 0};
    const int cols[] = {3, 3, 5, 3, 3, 3, 5, 3, 3, 3, 3, 2, 0, 0};
    // Index 0 is already current, so starting with it would change nothing in the combo box. This
    // order visits all fourteen layouts, each different from the one before, and reaches 12 and 13
    // both early on and after other layouts.
    for (int i : {13, 1, 2, 12, 5, 6, 11, 0, 3, 4, 7, 8, 9, 10}) {
        SCOPED_TRACE(i);
        // 17 and 19 occur in neither table, so a kept value cannot pass for one the layout has
        // set.
        f.SkipRows->setValue(17);
        f.SkipCols->setValue(19);
        f.cbImportFormat->setCurrentIndex(i);
        EXPECT_EQ(f.SkipRows->value(), rows[i] ? rows[i] : 17);
        EXPECT_EQ(f.SkipCols->value(), cols[i] ? cols[i] : 19);
    }
}

TEST_F(ImportPanel, TheCellPartsMoveWithTheirKind)
{
    TxpqdmSchedulingForm &f = *m_form;
    f.FormCreate();
    ASSERT_EQ(f.CellView->count(), 4);
    f.CellView->setCurrentRow(3);
    f.CellPartUp->click();
    // The second click works only because the current row follows the moved part: 3, then 2, then
    // 1.
    f.CellPartUp->click();
    EXPECT_EQ(f.CellView->item(1)->text(), QStringLiteral("Преподаватель"));
    EXPECT_EQ(f.CellView->currentRow(), 1);
    f.CellView->item(3)->setCheckState(Qt::Unchecked); // "Кабинет"
    f.StoreCellPartOrder();
    // Дисциплина, Преподаватель, Вид занятия: kinds 0, 3, 1 plus one each.
    EXPECT_EQ(f.CellPartOrder, quint16(1 | (4 << 3) | (2 << 6)));
    f.CellView->setCurrentRow(0);
    f.CellPartUp->click();
    EXPECT_EQ(f.CellView->item(0)->text(), QStringLiteral("Дисциплина")) << "the first stays first";
    f.CellView->setCurrentRow(3);
    f.CellPartDown->click();
    EXPECT_EQ(f.CellView->item(3)->text(), QStringLiteral("Кабинет")) << "the last stays last";
}

TEST_F(ImportPanel, TheSummaryGroupsTheLinesByTheirFirstCategoryWord)
{
    TxpqdmSchedulingForm &f = *m_form;
    f.ClearImportMessages();
    QString text;
    f.BuildImportSummary(text, {});
    EXPECT_EQ(text, QString()) << "nothing to show";
    // These two go straight into the form's own lists, so their category is fixed by the list. The
    // second begins with "Группа" and still belongs under the disciplines.
    f.ImportMessages[TxpqdmSchedulingForm::ilTopics] << QStringLiteral("Тема 1 (А-11, 01.09.2025, 1 пара)");
    f.ImportMessages[TxpqdmSchedulingForm::ilDisciplines] << QStringLiteral("Группа А-11 (пн, 1 пара): Химия - дисциплина не найдена.");
    // These lines are sorted by their wording: case does not matter ("ПРЕПОДАВАТЕЛЬ"), "Вид
    // занятия" wins over the later "аудитория", and a line with no known word falls to the groups.
    f.BuildImportSummary(text, {QStringLiteral("Столбец 4 , \"Б-1\" - группа не найдена"),
                                QStringLiteral("Строка 9 - не найдена часть в периоде 7 пара"),
                                QStringLiteral("Не найден ПРЕПОДАВАТЕЛЬ Петров"), QStringLiteral("что-то иное"),
                                QStringLiteral("Вид занятия \"Х\" и аудитория 1")});
    // The sections come in a fixed order, not in the order of the messages. Each one, the last
    // included, ends with an empty line, and a category without lines gets no heading.
    EXPECT_EQ(text, QStringLiteral("Не найдены группы:\r\nСтолбец 4 , \"Б-1\" - группа не найдена\r\nчто-то иное\r\n\r\n"
                                   "Не найдены учебные периоды:\r\nСтрока 9 - не найдена часть в периоде 7 пара\r\n\r\n"
                                   "Не найдены дисциплины:\r\nГруппа А-11 (пн, 1 пара): Химия - дисциплина не найдена.\r\n\r\n"
                                   "Не найдены виды занятий:\r\nВид занятия \"Х\" и аудитория 1\r\n\r\n"
                                   "Не найдены преподаватели:\r\nНе найден ПРЕПОДАВАТЕЛЬ Петров\r\n\r\n"
                                   "Не найдены темы:\r\nТема 1 (А-11, 01.09.2025, 1 пара)\r\n\r\n"));
}

TEST_F(ImportPanel, TheExpressionTestTakesTheSixModifiers)
{
    struct Case
    {
        const char *expression, *text, *options, *shown;
    };
    // Most modifiers are shown by a pair that differs only in that option. "ё" lies outside the
    // range а-я until R is ticked, S lets the dot match a line break, M lets ^ and $ match at
    // inner lines, and X ignores the space in the pattern.
    for (const Case &c : {Case{"^(.+)$", "  текст \t", "", "OK"}, Case{"^ЛЕКЦИЯ$", "лекция", "", "error"},
                          Case{"^ЛЕКЦИЯ$", "лекция", "I", "OK"}, Case{"^[а-я]+$", "ёлка", "R", "OK"},
                          Case{"^[а-я]+$", "ёлка", "", "error"}, Case{"^a.b$", "a\nb", "", "error"},
                          Case{"^a.b$", "a\nb", "S", "OK"}, Case{"^b$", "a\nb", "SM", "OK"},
                          Case{"^b$", "a\nb", "S", "error"}, Case{"^a b$", "ab", "X", "OK"},
                          Case{"^a b$", "ab", "", "error"}}) {
        SCOPED_TRACE(std::string(c.expression) + " / " + c.options);
        TxpqdmSchedulingForm &f = *m_form;
        f.RegCheck->setText(QString::fromUtf8(c.expression));
        f.RegString->setText(QString::fromUtf8(c.text));
        const QString options = QString::fromLatin1(c.options);
        // Every box is set both ways, since the same form serves all cases and ticks would carry
        // over.
        for (int k = 0; k < f.RegOpt->count(); ++k)
            f.RegOpt->item(k)->setCheckState(options.contains(f.RegOpt->item(k)->text()) ? Qt::Checked : Qt::Unchecked);
        ModalDriver boxes;
        // Queued before the call, because the result box is modal and the call returns only once
        // it is closed.
        boxes.closeWindow();
        f.CheckRegExprButtonClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QString::fromUtf8(c.shown));
    }
}

TEST_F(ImportPanel, TheSheetIsTakenByNumberThenByNameElseReported)
{
    struct Case
    {
        const char *sheetName, *text;
        int sheet;
        const char *warning;
    };
    // Sheets count from 1 and 0 means none found. With one sheet in the book, "2" is out of range
    // as a number, so it is tried as a name: found when the sheet is called 2, otherwise reported.
    for (const Case &c : {Case{"Расписание", "", 1, nullptr}, Case{"Расписание", "1", 1, nullptr},
                          Case{"Расписание", "РАСПИСАНИЕ", 1, nullptr}, Case{"2", "2", 1, nullptr},
                          Case{"Расписание", "2", 0, "Лист 2 не найден"}, Case{"Расписание", "Неделя", 0, "Лист Неделя не найден"}}) {
        SCOPED_TRACE(std::string(c.sheetName) + " / " + c.text);
        TCSVTable book(nullptr);
        book.NewDocument();
        book.SetSheetName(QString::fromUtf8(c.sheetName));
        ModalDriver boxes;
        if (c.warning)
            boxes.closeWindow();
        EXPECT_EQ(TxpqdmSchedulingForm::ChooseImportSheet(book, QString::fromUtf8(c.text)), c.sheet);
        ASSERT_EQ(boxes.seen().size(), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_EQ(boxes.seen()[0].text, QString::fromUtf8(c.warning));
        }
    }
}

} // namespace
