// The achievement-index settings against the real database: the grids on
// showing and on F5, the one update batch of both tables, the six
// coefficients saved through calc_rates, the conversion error of a cell and
// the key filter of the weight column.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "cxeditors.h"
#include "xpKoefAchievementFormUnit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// Runs the real form against the test database and compares what its grids and edits show with
// what SQL reads back. Tests take the form from open(), change cells or coefficients, save with
// OkButton or reload with F5, and then look at the tables through scalar(). The form lives in
// m_form, so a pointer from open() is good until the next reset or open(). Grid contents are
// compared as one flat string, which the expected SQL builds in the same layout.
class KoefAchievement : public xp::testing::ModuleTest
{
protected:
    // The coefficients are emptied after the base set-up so that the form starts from its built-in
    // defaults. A stored row would change both the values and the zero Tags the first test
    // expects.
    void SetUp() override
    {
        ModuleTest::SetUp();
        scalar(QStringLiteral("DELETE FROM calc_rates"));
    }
    void TearDown() override
    {
        // The form goes first, while everything the base class set up for it still stands.
        m_form.reset();
        ModuleTest::TearDown();
    }
    // Replaces any form still held. The new one is constructed before the old one is destroyed, so
    // a test that needs the old form gone first calls m_form.reset() itself. Events are processed
    // once so that work queued by showing is done before the caller looks.
    TxpKoefAchievementForm *open()
    {
        m_form = std::make_unique<TxpKoefAchievementForm>(nullptr);
        m_form->show();
        QApplication::processEvents();
        return m_form.get();
    }
    // Flattens a grid to text: cells joined by '|', rows by ';', so two rows of two columns read
    // "a|1;b|2". An empty grid gives an empty string. All columns are included, so the SQL it is
    // compared with must list the same columns in the same order.
    static QString grid(TVirtualStringTree *g)
    {
        QStringList rows;
        for (PVirtualNode n = g->GetFirst(); n; n = g->GetNext(n)) {
            QStringList cells;
            for (int c = 0; c < g->columnCount(); ++c)
                cells << n->text(c);
            rows << cells.join(u'|');
        }
        return rows.join(u';');
    }
    // Counts from zero, so row(g, 1) is the second row. Returns null when the grid has fewer rows,
    // because the loop stops as soon as GetNext runs out.
    static PVirtualNode row(TVirtualStringTree *g, int Index)
    {
        PVirtualNode n = g->GetFirst();
        for (int i = 0; n && i < Index; ++i)
            n = g->GetNext(n);
        return n;
    }
    // PostgreSQL gives a row version the id of the transaction that wrote it in xmin, so an UPDATE
    // that stores the same value still changes it. The result is the argument rows, a ';', then
    // the interval rows, both ordered by key so that positions match between two readings. If
    // either table is empty the whole text is null, since || with null gives null.
    QString xmins() { return scalar(QStringLiteral("SELECT (SELECT string_agg(xmin::text, ',' ORDER BY kaaid) FROM "
                                                   "koef_achievement_argument) || ';' || (SELECT string_agg(xmin::text, "
                                                   "',' ORDER BY kaiid) FROM koef_achievement_interval)")); }
    std::unique_ptr<TxpKoefAchievementForm> m_form;
};

// With calc_rates empty, the six edits must show their defaults and the grids must match the
// tables row for row.
TEST_F(KoefAchievement, ShowingLoadsBothGridsAndTheDefaults)
{
    TxpKoefAchievementForm *f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Настройка индекса успеваемости"));
    EXPECT_EQ(f->PageControl->tabText(0), QStringLiteral("Индекс успеваемости"));
    EXPECT_EQ(f->PageControl->tabText(1), QStringLiteral("Рейтинг по итогам учебной деятельности"));
    EXPECT_EQ(f->Grid1->headerItem()->text(1), QStringLiteral("Коэф. веса"));
    EXPECT_EQ(f->Grid2->headerItem()->text(2), QStringLiteral("Макс. граница"));
    EXPECT_EQ(grid(f->Grid1), scalar(QStringLiteral("SELECT string_agg(name || '|' || val, ';' ORDER BY kaaid) FROM "
                                                    "koef_achievement_argument")));
    EXPECT_EQ(grid(f->Grid2), scalar(QStringLiteral("SELECT string_agg(kurs || '|' || minval || '|' || maxval, ';' ORDER "
                                                    "BY kurs) FROM koef_achievement_interval")));
    // Without this, two empty texts would satisfy the comparison for Grid1.
    EXPECT_FALSE(grid(f->Grid1).isEmpty());
    const QList<std::pair<TcxCalcEdit *, double>> defaults = {{f->edtWeightAVG, 150}, {f->edtWeight5, 150},
                                                              {f->edtWeight45, 150}, {f->edtWeightNA, 130},
                                                              {f->edtWeight2, 130},  {f->edtBonus, 300}};
    for (const auto &[edit, value] : defaults) {
        EXPECT_DOUBLE_EQ(edit->Value(), value) << edit->objectName().toStdString();
        // A Tag of 0 means the coefficient has no stored row yet; after a save it holds the key of
        // that row.
        EXPECT_EQ(edit->property("Tag").toInt(), 0);
    }
    EXPECT_EQ(f->lblWeightNA->text(), QStringLiteral("Штраф за неаттестации"));
}

// A save writes the grids whether or not they were edited, but a coefficient only when it differs
// from what was loaded.
TEST_F(KoefAchievement, SavingUnchangedRewritesEveryRowAndLeavesCoefficientsAlone)
{
    TxpKoefAchievementForm *f = open();
    const QString before = xmins();
    f->OkButton->click();
    // Saving does not close the form.
    EXPECT_TRUE(f->isVisible());
    const QString after = xmins();
    // Splitting on both separators turns the two tables into one list with an entry per row.
    const QStringList b = before.split(QRegularExpression(QStringLiteral("[,;]")));
    const QStringList a = after.split(QRegularExpression(QStringLiteral("[,;]")));
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
        EXPECT_NE(a[i], b[i]) << "row " << i << " not rewritten";
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM calc_rates")), QStringLiteral("0"));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// The name and course cells are changed on purpose along with the values; they may differ in the
// grid but must not reach the statements or the tables.
TEST_F(KoefAchievement, TheBatchUpdatesValuesAndBoundsNeverNamesOrCourses)
{
    TxpKoefAchievementForm *f = open();
    f->Grid1->SetText(row(f->Grid1, 0), 0, QStringLiteral("Другое имя"));
    f->Grid1->SetText(row(f->Grid1, 0), 1, QStringLiteral("410"));
    f->Grid2->SetText(row(f->Grid2, 1), 0, QStringLiteral("9"));
    f->Grid2->SetText(row(f->Grid2, 1), 1, QStringLiteral("15"));
    f->Grid2->SetText(row(f->Grid2, 1), 2, QStringLiteral("985"));
    // Read before the click, so the test covers both the text and what running it does to the
    // rows.
    const QString text = f->GridsUpdateText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("update koef_achievement_argument set val = 410 where kaaid = 1;\r\n")))
        << text.toStdString();
    // The run of spaces before maxval is part of the expected text, so a change in the layout of
    // the statement fails here.
    EXPECT_TRUE(text.contains(
        QStringLiteral("update koef_achievement_interval set minval = 15,     maxval = 985 where kaiid = 2;\r\n")))
        << text.toStdString();
    f->OkButton->click();
    // The name is still the stored one although the cell said otherwise; only val moved to 410.
    EXPECT_EQ(scalar(QStringLiteral("SELECT name || '|' || val FROM koef_achievement_argument WHERE kaaid = 1")),
              QStringLiteral("Средний балл|410"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT kurs || '|' || minval || '|' || maxval FROM koef_achievement_interval WHERE "
                                    "kaiid = 2")),
              QStringLiteral("2|15|985"));
}

// The rows are deleted before open(), so the form loads two empty grids. An empty batch must not
// stop the coefficients from being saved.
TEST_F(KoefAchievement, TwoEmptyTablesGiveNoStatement)
{
    scalar(QStringLiteral("DELETE FROM koef_achievement_argument; DELETE FROM koef_achievement_interval"));
    TxpKoefAchievementForm *f = open();
    EXPECT_EQ(f->Grid1->GetFirst(), nullptr);
    EXPECT_EQ(f->GridsUpdateText(), QString());
    f->edtBonus->setValue(310);
    f->OkButton->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT name || '=' || value FROM calc_rates")), QStringLiteral("bonus=310"));
}

// The Tag decides between insert and update: 0 before the first save, the new row's key after it.
// If the key were not kept, the second save would add a second weight_5 row.
TEST_F(KoefAchievement, AChangedCoefficientSavedTwiceIsInsertedThenUpdated)
{
    TxpKoefAchievementForm *f = open();
    f->edtWeight5->setValue(150.5);
    f->OkButton->click();
    const int id = f->edtWeight5->property("Tag").toInt();
    EXPECT_GT(id, 0);
    // Aggregating over the whole table also shows that the five untouched coefficients were not
    // inserted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(calc_group || '/' || formula || '/' || name || '/' || hint || "
                                    "'/' || value, ';') FROM calc_rates")),
              QStringLiteral("1/1/weight_5/Вес отличных оценок/150.5"));
    f->edtWeight5->setValue(160);
    f->OkButton->click();
    EXPECT_EQ(f->edtWeight5->property("Tag").toInt(), id);
    // One row, the new value and the old key: "1/160/" followed by id.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) || '/' || max(value) || '/' || max(id) FROM calc_rates")),
              QStringLiteral("1/160/%1").arg(id));
    // A new form reads the stored value with its key.
    m_form.reset();
    TxpKoefAchievementForm *g = open();
    EXPECT_DOUBLE_EQ(g->edtWeight5->Value(), 160);
    EXPECT_EQ(g->edtWeight5->property("Tag").toInt(), id);
}

// F5 reloads the grids only. The cell edit is lost, while the unsaved 333 in edtBonus stays.
TEST_F(KoefAchievement, F5DiscardsCellEditsAndKeepsTheCoefficients)
{
    TxpKoefAchievementForm *f = open();
    const QString loaded = grid(f->Grid1);
    f->Grid1->SetText(row(f->Grid1, 0), 1, QStringLiteral("999"));
    f->edtBonus->setValue(333);
    // Makes sure the edit is visible; otherwise the equality after F5 would prove nothing.
    EXPECT_NE(grid(f->Grid1), loaded);
    // With a modifier F5 is not the reload.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier);
    QApplication::sendEvent(f, &shifted);
    EXPECT_NE(grid(f->Grid1), loaded);
    QTest::keyClick(f, Qt::Key_F5);
    EXPECT_EQ(grid(f->Grid1), loaded);
    EXPECT_DOUBLE_EQ(f->edtBonus->Value(), 333);
}

// A cell that does not convert to an integer must leave both the node's data and the shown text as
// they were.
TEST_F(KoefAchievement, ANonIntegerCellReachesTheErrorBoxAndKeepsTheValue)
{
    TxpKoefAchievementForm *f = open();
    PVirtualNode n = row(f->Grid1, 1);
    const QString before = n->text(1);
    // Through the cell editor, as typed.
    ASSERT_TRUE(f->Grid1->EditNode(n, 1));
    // The line edit exists as a child of the grid while the cell is being edited, so it is looked
    // up after EditNode.
    auto *edit = f->Grid1->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("12a"));
    // Ending the edit commits "12a", which sets off the conversion and its error.
    f->Grid1->EndEditNode();
    QApplication::processEvents();
    // Has to stop the test when no box came up, since last() on an empty list is not allowed.
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_TRUE(m_dialogs.calls().last().texts.join(u' ').contains(QStringLiteral("12a")))
        << m_dialogs.calls().last().texts.join(u' ').toStdString();
    EXPECT_EQ(f->Grid1->GetNodeData<TKoefArgumentData>(n)->val, before.toInt());
    EXPECT_EQ(grid(f->Grid1).split(u';')[1].split(u'|')[1], before);
}

// Checks the key rule as a plain function first, then that the grid applies it in the weight
// column alone.
TEST_F(KoefAchievement, TheWeightColumnLetsOnlyTheListedKeysThrough)
{
    // The modifier matters: Enter passes with the keypad modifier, while the digit 5 passes only
    // from the main row. Up is refused although Left and Right are allowed, so the arrows cannot
    // leave the row.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool allowed;
    } cases[] = {
        {Qt::Key_Backspace, Qt::NoModifier, true}, {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true}, {Qt::Key_Left, Qt::NoModifier, true},
        {Qt::Key_Right, Qt::NoModifier, true},     {Qt::Key_Delete, Qt::NoModifier, true},
        {Qt::Key_0, Qt::NoModifier, true},         {Qt::Key_9, Qt::NoModifier, true},
        {Qt::Key_D, Qt::NoModifier, true},         {Qt::Key_N, Qt::NoModifier, true},
        {Qt::Key_C, Qt::NoModifier, false},        {Qt::Key_O, Qt::NoModifier, false},
        {Qt::Key_Up, Qt::NoModifier, false},       {Qt::Key_Minus, Qt::NoModifier, false},
        {Qt::Key_5, Qt::KeypadModifier, false},    {Qt::Key_Space, Qt::NoModifier, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TxpKoefAchievementForm::Grid1KeyAllowed(c.key, c.modifiers), c.allowed) << c.key;

    TxpKoefAchievementForm *f = open();
    // The value columns open their editor as they take the focus, the others not.
    f->Grid1->setCurrentItem(row(f->Grid1, 1), 1);
    EXPECT_TRUE(f->Grid1->IsEditing());
    // Closes the editor so that the next check starts from a grid that is not editing.
    f->Grid1->CancelEditNode();
    f->Grid2->setCurrentItem(row(f->Grid2, 0), 0);
    EXPECT_FALSE(f->Grid2->IsEditing());
    f->Grid2->setCurrentItem(row(f->Grid2, 0), 2);
    EXPECT_TRUE(f->Grid2->IsEditing());
    f->Grid2->CancelEditNode();

    // The filter works only while the weight column has the focus.
    PVirtualNode first = row(f->Grid1, 0);
    PVirtualNode second = row(f->Grid1, 1);
    f->Grid1->setFocus();
    f->Grid1->CancelEditNode();
    f->Grid1->setCurrentItem(first, 1);
    // Selecting the weight column opens the editor. It is closed again so that the key goes to the
    // grid itself and meets the filter.
    f->Grid1->CancelEditNode();
    QApplication::processEvents();
    QTest::keyClick(f->Grid1, Qt::Key_Down);
    // Down was swallowed, so the current row did not move; from column 0 below, the same key
    // reaches the second row.
    EXPECT_EQ(f->Grid1->currentItem(), first);
    f->Grid1->setCurrentItem(first, 0);
    f->Grid1->CancelEditNode();
    QTest::keyClick(f->Grid1, Qt::Key_Down);
    EXPECT_EQ(f->Grid1->currentItem(), second);
}

} // namespace
