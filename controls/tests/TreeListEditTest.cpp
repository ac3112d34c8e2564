/*
 * Exercises how a tree grid edits, checks and stores cell values, and how it answers keys, clicks
 * and focus moves. The tests add columns and nodes to the fixture's tree, lay the columns out with
 * ApplyBands, and in most cases refresh and show the grid before sending Qt key and mouse events
 * to it. Handlers append lines to the shared events list, so one comparison covers both which
 * callbacks ran and in what order. In the text tests the path runs from FocusCell to the column's
 * editor, then on Return through validation into the node, where getValue reads the result back.
 */
#include "TreeListTestSupport.h"

#include "DateFormat.h"
#include "VarUtils.h"
#include "cxtreeeditors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using xp::testing::TreeListTest;

// Fixture whose grid has editing switched on. GoogleTest builds a new object for each test, so
// events starts empty and no handler carries over. The lambdas below capture this and write into
// that list while the test runs.
class TreeListEditing : public TreeListTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first because the next line uses tree. setOptionsData takes
        // the whole option set, so a later call with other options drops tlEditing unless it names
        // it again.
        TreeListTest::SetUp();
        tree->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    }

    // Editing needs tlEditing twice: on the grid, from SetUp, and on the column, from here. A
    // column made with plain addColumn stays read-only, which KeysInAReadOnlyColumnSearchItsRows
    // relies on.
    TcxTreeListColumn *editable(const QString &name, const QString &valueType = QStringLiteral("String"))
    {
        TcxTreeListColumn *c = addColumn(name, valueType);
        c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        return c;
    }

    void record()
    {
        // The old text is read from the node while the handler runs. A line such as "старое ->
        // новое" therefore also proves that the node still held the old value at that moment; had
        // the store come first, both halves would be equal.
        tree->setOnBeforeSetValue([this](TcxCustomTreeList *, TcxTreeListNode *n, TcxTreeListColumn *c, QVariant &v) {
            events << QStringLiteral("OnBeforeSetValue %1 -> %2").arg(n->getValue(c->ItemIndex()).toString(),
                                                                      v.toString());
        });
        tree->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *) { events << "OnEditValueChanged"; });
        tree->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) { events << "OnEdited"; });
    }

    // Kept apart from record() because this event belongs to one column's Properties. The sender
    // tells which route changed the value: the column's editor for typed text, the grid for a
    // check box toggled in place. c->Editor() is asked when the event fires, so this may be called
    // before the editor exists.
    void watchColumn(TcxTreeListColumn *c)
    {
        c->Properties()->setOnEditValueChanged([this, c](QObject *sender) {
            const QString who = sender == tree ? QStringLiteral("grid") : sender == c->Editor() ? QStringLiteral("editor") : QStringLiteral("?");
            events << QStringLiteral("Properties.OnEditValueChanged(%1)").arg(who);
        });
    }

    QStringList events;
};

// One row of the table below: the column settings that go in, and the class name that Qt's
// meta-object must report. items asks for one entry in the column's Items, enough to turn a
// default Integer column from a number editor into a lookup.
struct EditorChoice
{
    TColumnEditorClass editorClass;
    const char *valueType;
    bool items;
    const char *expected; // nullptr: no editor
};

TEST_F(TreeListEditing, TheEditorClassFollowsEditorClassAndValueKind)
{
    // With ceDefault the value type decides, and for Integer also whether Items has an entry. An
    // explicit class wins over both: ceTextEdit on an Integer column gives the string editor, and
    // ceSpinEdit gives the integer editor even for a String column with Items.
    const EditorChoice cases[] = {
        {TColumnEditorClass::ceDefault, "String", false, "TStringCellEditor"},
        {TColumnEditorClass::ceDefault, "Object", false, "TStringCellEditor"},
        {TColumnEditorClass::ceDefault, "Integer", false, "TIntCellEditor"},
        {TColumnEditorClass::ceDefault, "Integer", true, "TLookupCellEditor"},
        {TColumnEditorClass::ceDefault, "Float", false, "TFloatCellEditor"},
        {TColumnEditorClass::ceDefault, "Date", false, "TDateCellEditor"},
        {TColumnEditorClass::ceDefault, "Boolean", false, nullptr},
        {TColumnEditorClass::ceTextEdit, "Integer", false, "TStringCellEditor"},
        {TColumnEditorClass::ceMemo, "String", false, "TStringCellEditor"},
        {TColumnEditorClass::ceCheckBox, "Boolean", false, nullptr},
        {TColumnEditorClass::ceComboBox, "String", false, "TListCellEditor"},
        {TColumnEditorClass::ceCheckListBox, "String", false, "TCheckListCellEditor"},
        {TColumnEditorClass::ceSpinEdit, "String", true, "TIntCellEditor"},
        {TColumnEditorClass::ceDatePicker, "String", false, "TDateCellEditor"},
        {TColumnEditorClass::ceButtonEdit, "String", false, "TTextButtonCellEditor"},
        {TColumnEditorClass::ceLookUp, "String", false, "TLookupCellEditor"},
    };
    std::vector<TcxTreeListColumn *> columns;
    for (const EditorChoice &c : cases) {
        // columns.size() is read before the push, so the number in the name equals the index in
        // both cases and columns: the third row becomes col2. The object name check in the second
        // loop depends on this.
        TcxTreeListColumn *column = editable(QStringLiteral("col%1").arg(columns.size()), QString::fromLatin1(c.valueType));
        column->Properties()->setColumnEditorClass(c.editorClass);
        if (c.items)
            column->Properties()->Items().AddObject(QStringLiteral("один"), 1);
        columns.push_back(column);
    }
    tree->ApplyBands(36);
    EXPECT_EQ(columns[0]->GetEditor(), nullptr) << "no editor in the empty state";
    tree->Add();
    for (size_t i = 0; i < columns.size(); ++i) {
        QWidget *editor = columns[i]->GetEditor();
        // Both Boolean rows land here. A null editor is a regular answer for them, so callers of
        // GetEditor have to allow for it even on an editable column with a node present.
        if (!cases[i].expected) {
            EXPECT_EQ(editor, nullptr) << i;
            continue;
        }
        ASSERT_NE(editor, nullptr) << i;
        EXPECT_STREQ(editor->metaObject()->className(), cases[i].expected) << i;
        EXPECT_EQ(columns[i]->GetEditor(), editor) << "made once";
        // Both sides are cut to 12 characters, the length of "tlPlan_col0_". For the two-digit
        // columns the pattern is one longer, so "tlPlan_col10_" is compared as "tlPlan_col10",
        // without its last underscore.
        EXPECT_EQ(editor->objectName().left(12), QStringLiteral("tlPlan_col%1_").arg(i).left(12));
        EXPECT_TRUE(editor->objectName().endsWith(QStringLiteral("_Editor")));
        EXPECT_EQ(cellEditorOf(editor)->GetColumn(), columns[i]);
        EXPECT_EQ(xp::gridEditorOf(editor)->editorOptions(), 32u) << "the protocol flag only";
    }
    // Without tlEditing on the column, or on the grid, there is no editor.
    columns[0]->setOptions({});
    EXPECT_FALSE(columns[0]->CanEdit());
    tree->setOptionsData({});
    // columns[2] still has its own tlEditing, so this null comes from the grid's empty option set
    // alone. The check on columns[0] above is the reverse: the grid still allowed editing there.
    EXPECT_EQ(columns[2]->GetEditor(), nullptr);
}

// Visits one cell twice, first confirming the unchanged text and then a new one, with the same
// handlers attached throughout.
TEST_F(TreeListEditing, StoringRunsTheEventsInOrderAndAnEqualValueNone)
{
    TcxTreeListColumn *c = editable(QStringLiteral("colName"));
    tree->ApplyBands(36);
    TcxTreeListNode *n = tree->Add();
    n->setValue(0, QStringLiteral("старое"));
    tree->UpdateView();
    show();
    // The starting value is already stored by now, so the log holds only what the edits cause.
    record();
    watchColumn(c);
    c->Properties()->setOnValidate([this](TcxTreeListColumn *, QWidget *, QVariant &v, QString &, bool &) {
        events << QStringLiteral("OnValidate ") + v.toString();
    });

    // FocusCell does more than move the focus: it also opens the column's editor, filled with the
    // node's value.
    tree->FocusCell(c->GridCol(), n->Row());
    auto *editor = qobject_cast<TStringCellEditor *>(tree->Editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(tree->EditorVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("старое"));
    // Return on the unchanged text closes the editor before any step of storing begins. Even
    // OnValidate, attached above, stays silent.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(events.isEmpty()) << events.join(u',').toStdString();
    EXPECT_FALSE(tree->EditorVisible());

    // editor still points to the widget from the first visit. Closing only hides it and the column
    // hands out the same one again, so the pointer stays usable.
    tree->FocusCell(c->GridCol(), n->Row());
    // Without the selection the typed text would be added to the old one instead of replacing it.
    editor->selectAll();
    xp::testing::typeText(editor, QStringLiteral("новое"));
    QTest::keyClick(editor, Qt::Key_Return);
    // OnValidate comes first and can still stop the store. OnBeforeSetValue runs next, with the
    // old value in the node. The column's own change event then precedes the grid's, and OnEdited
    // closes the sequence.
    EXPECT_EQ(events, (QStringList{"OnValidate новое", "OnBeforeSetValue старое -> новое",
                                    "Properties.OnEditValueChanged(editor)", "OnEditValueChanged", "OnEdited"}));
    EXPECT_EQ(n->getValue(0), QVariant(QStringLiteral("новое")));
    EXPECT_EQ(tree->Cells(c->GridCol(), n->Row()), QStringLiteral("новое"));
    EXPECT_TRUE(scope.dialogs.calls().isEmpty());
}

// The same refusal runs twice, once without a reason and once with one. Only the text decides
// whether a message box appears; the value is turned down both times.
TEST_F(TreeListEditing, ARefusedValueIsNotStoredAndShowsOnlyAGivenText)
{
    TcxTreeListColumn *c = editable(QStringLiteral("colName"));
    tree->ApplyBands(36);
    TcxTreeListNode *n = tree->Add();
    n->setValue(0, QStringLiteral("было"));
    tree->UpdateView();
    show();
    record();
    QString reason;
    // reason is captured by reference, so this one handler serves both rounds and picks up the
    // text set at the top of the loop. Setting error is what refuses the value.
    c->Properties()->setOnValidate([&](TcxTreeListColumn *, QWidget *, QVariant &, QString &text, bool &error) {
        error = true;
        text = reason;
    });
    for (const QString &why : {QString(), QStringLiteral("Слишком длинно")}) {
        reason = why;
        tree->FocusCell(c->GridCol(), n->Row());
        auto *editor = qobject_cast<QLineEdit *>(tree->Editor());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        xp::testing::typeText(editor, QStringLiteral("другое"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(n->getValue(0), QVariant(QStringLiteral("было")));
        // A refusal ends the chain before OnBeforeSetValue. The validate handler of this test
        // writes no line of its own, so an empty list means that none of the storing events ran.
        EXPECT_TRUE(events.isEmpty());
        EXPECT_TRUE(tree->EditorVisible()) << "the editor stays for another try";
        EXPECT_EQ(editor->text(), QStringLiteral("было")) << "the node's value is back in the editor";
        // A refused value leaves the editor open, so it is closed by hand here and the next round
        // starts from a fresh FocusCell.
        tree->setEditorMode(false);
    }
    ASSERT_EQ(scope.dialogs.calls().size(), 1) << "no box for an empty text";
    const xp::testing::DialogCall &call = scope.dialogs.calls().front();
    EXPECT_EQ(call.operation, QStringLiteral("ShowMessageBox"));
    // The handler's text is the first string of the call, followed by the second text that the
    // grid supplies. The front entry belongs to the second round, as the first one made no call.
    EXPECT_EQ(call.texts, (QStringList{"Слишком длинно", "Некорректные данные"}));
    EXPECT_EQ(call.arguments, (QVariantList{int(TMsgDlgType::mtWarning), mbOK}));
}

TEST_F(TreeListEditing, OnInitEditorFiresOncePerCell)
{
    TcxTreeListColumn *c = editable(QStringLiteral("colName"));
    tree->ApplyBands(36);
    TcxTreeListNode *a = tree->Add();
    TcxTreeListNode *b = tree->Add();
    tree->UpdateView();
    show();
    QList<TcxTreeListNode *> inits;
    c->Properties()->setOnInitEditor([&](TcxTreeListNode *n, TcxTreeListColumn *column, IcxTreeColumnInterface *e) {
        EXPECT_EQ(column, c);
        EXPECT_EQ(e, cellEditorOf(tree->Editor()));
        inits << n;
    });
    bool allow = false;
    // allow is captured by reference, so changing the variable below switches the answer without a
    // new handler. Inside the lambda a is the event's bool argument and hides the node a.
    tree->setOnEditing([&](TcxCustomTreeList *, TcxTreeListColumn *, bool &a) { a = allow; });
    tree->FocusCell(c->GridCol(), a->Row());
    EXPECT_FALSE(tree->EditorVisible()) << "OnEditing refused";
    allow = true;
    tree->FocusCell(c->GridCol(), a->Row());
    tree->FocusCell(c->GridCol(), a->Row());
    tree->FocusCell(c->GridCol(), b->Row());
    // Four FocusCell calls lead to two entries. Neither the refused attempt nor the second visit
    // to a adds one, while moving to b counts as a new cell.
    EXPECT_EQ(inits, (QList<TcxTreeListNode *>{a, b}));
}

TEST_F(TreeListEditing, TypingIntoAnIntegerCellStartsItsEditorWithTheDigit)
{
    TcxTreeListColumn *c = editable(QStringLiteral("colCount"), QStringLiteral("Integer"));
    tree->ApplyBands(36);
    TcxTreeListNode *n = tree->Add();
    n->setValue(0, 41);
    tree->UpdateView();
    show();
    tree->setFocus();
    tree->MoveTo(c->GridCol(), n->Row());
    // The key goes to the grid, not to an editor. The digit has to open the editor and also become
    // its content in place of 41; appended to the old value it would read 417.
    QTest::keyClick(tree, Qt::Key_7);
    auto *editor = qobject_cast<TIntCellEditor *>(tree->Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(tree->EditorVisible());
    EXPECT_EQ(editor->Value(), 7);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(n->getValue(0), QVariant(qint64(7)));
    EXPECT_EQ(tree->Cells(c->GridCol(), n->Row()), QStringLiteral("7"));
}

// A date typed into a date cell and confirmed with Return is stored as the
// editor's date; an emptied editor confirmed with Return stores Null.
TEST_F(TreeListEditing, ADateCellStoresATypedAndAnEmptiedDateOnReturn)
{
    // No editor class is set: the value type DateTime by itself leads to the date editor that the
    // cast below expects.
    TcxTreeListColumn *c = editable(QStringLiteral("colDone"), QStringLiteral("DateTime"));
    tree->ApplyBands(36);
    TcxTreeListNode *n = tree->Add();
    tree->UpdateView();
    show();
    record();
    struct Case
    {
        const char *typed; // empty: the text is erased
        QDate stored;      // invalid: Null
    };
    // All rounds write to the same node, so their order matters. The erasing round follows a
    // stored date and therefore changes something; run first, it would meet a cell that is still
    // Null, and the OnEditValueChanged check at the end of the loop would have no change to
    // report.
    const Case cases[] = {{"15.12.2026", QDate(2026, 12, 15)}, {"", QDate()}, {"01.09.2024", QDate(2024, 9, 1)}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed);
        events.clear();
        tree->FocusCell(c->GridCol(), n->Row());
        auto *editor = qobject_cast<TDateCellEditor *>(tree->Editor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(tree->EditorVisible());
        editor->selectAll();
        // Typing replaces the selected text, but sending no keys would leave it in place. Erasing
        // thus needs a key of its own.
        if (*k.typed)
            QTest::keyClicks(editor, QString::fromLatin1(k.typed));
        else
            QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(tree->EditorVisible());
        const QVariant v = n->getValue(0);
        if (k.stored.isValid()) {
            ASSERT_FALSE(xp::varIsEmptyOrNull(v));
            EXPECT_EQ(xp::daysToDate(xp::varToDateTime(v)), k.stored);
        } else {
            EXPECT_TRUE(xp::varIsEmptyOrNull(v));
        }
        EXPECT_TRUE(events.contains(QStringLiteral("OnEditValueChanged"))) << events.join(u',').toStdString();
    }
}

TEST_F(TreeListEditing, ACheckBoxCellTogglesOnClicksInsideTheBox)
{
    TcxTreeListColumn *c = editable(QStringLiteral("colDone"), QStringLiteral("Boolean"));
    c->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
    tree->ApplyBands(36);
    TcxTreeListNode *n = tree->Add();
    tree->UpdateView();
    show();
    record();
    watchColumn(c);
    // CellRect is used directly as a position in the viewport, which is why the clicks go to
    // tree->viewport() and not to the tree. The box is worked out from the cell by the same static
    // function wherever these tests need it.
    const QRect cell = tree->CellRect(c->GridCol(), n->Row());
    const QRect box = TBooleanCellEditor::CheckBoxRect(cell);
    ASSERT_TRUE(cell.contains(box));
    // Two pixels from the left edge is inside the cell but outside the box. The value must stay
    // Null, not turn into false, so a miss leaves no trace.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 2, cell.center().y()));
    EXPECT_TRUE(xp::varIsNull(n->getValue(0))) << "a click beside the box";
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(n->getValue(0), QVariant(true));
    // record() also listens for OnBeforeSetValue, and its absence is part of this exact list: a
    // toggle in place does not raise it, unlike a typed value. Null counts as unchecked, so the
    // first hit gives true, and the next two give false and true.
    EXPECT_EQ(events, (QStringList{"Properties.OnEditValueChanged(grid)", "OnEditValueChanged", "OnEdited"}));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(n->getValue(0), QVariant(false));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(n->getValue(0), QVariant(true));
    EXPECT_EQ(tree->Editor(), nullptr) << "check-box columns have no editor";
}

// A click on the check box of a cell cut by the right edge toggles that
// cell, whether the hand keeps still or trembles a pixel while pressing; the
// grid then shows the cell whole.
TEST_F(TreeListEditing, AClickOnACellCutAtTheRightEdgeActsOnItThenShowsIt)
{
    addColumn(QStringLiteral("colName"));
    std::vector<TcxTreeListColumn *> marks;
    // Six columns of 150 pixels take 900 together, to make one of them straddle the right edge of
    // the viewport. The ASSERT_NE below ends the test if none does.
    for (int i = 1; i <= 6; ++i) {
        TcxTreeListColumn *c = editable(QStringLiteral("colMark%1").arg(i), QStringLiteral("Boolean"));
        c->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
        c->setWidth(150);
        marks.push_back(c);
    }
    tree->ApplyBands(36);
    TcxTreeListNode *n = tree->Add();
    n->setValue(0, QStringLiteral("a"));
    tree->UpdateView();
    show();
    QWidget *vp = tree->viewport();
    for (const int tremble : {0, 1}) {
        // The round before scrolled the grid to show its cell whole. Going back to the first
        // scrollable column gives both rounds the same starting layout.
        tree->setLeftCol(tree->FixedCols());
        TcxTreeListColumn *cut = nullptr;
        for (TcxTreeListColumn *c : marks) {
            const QRect box = TBooleanCellEditor::CheckBoxRect(tree->CellRect(c->GridCol(), n->Row()));
            // Wanted is a cell whose box is fully visible while its right part is not.
            // QRect::right() is left + width - 1, so a cell at 300 with width 150 ends at 449 and
            // is cut in a viewport 400 wide, whose last pixel is 399.
            if (!cut && box.right() < vp->width() && tree->CellRect(c->GridCol(), n->Row()).right() >= vp->width())
                cut = c;
        }
        ASSERT_NE(cut, nullptr) << "no check box column cut by the right edge";
        // The point is fixed before the press and used again for the release. If the grid scrolled
        // on the press, the release would fall on another place of the content, and the checks
        // below would notice.
        const QPoint at = TBooleanCellEditor::CheckBoxRect(tree->CellRect(cut->GridCol(), n->Row())).center();
        QTest::mousePress(vp, Qt::LeftButton, {}, at);
        const QPoint moved = at - QPoint(tremble, 0);
        if (tremble) {
            // A move names no button as its cause but reports the left one as held, which makes it
            // a move during a press. sendEvent delivers it at once, so it arrives before the
            // release.
            QMouseEvent move(QEvent::MouseMove, QPointF(moved), vp->mapToGlobal(QPointF(moved)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(vp, &move);
        }
        QTest::mouseRelease(vp, Qt::LeftButton, {}, moved);
        EXPECT_EQ(tree->GetFocusedColumn(), cut) << "tremble " << tremble;
        // All six columns are checked, so a toggle that landed on a neighbour fails here as well
        // as one that did not happen.
        for (TcxTreeListColumn *c : marks)
            EXPECT_EQ(n->getValue(c->ItemIndex()) == QVariant(true), c == cut)
                << c->Name().toStdString() << " tremble " << tremble;
        const QRect shown = tree->CellRect(cut->GridCol(), n->Row());
        EXPECT_LE(shown.right(), vp->width()) << "tremble " << tremble;
        EXPECT_GE(shown.left(), tree->FixedWidth()) << "tremble " << tremble;
        // Clears the mark for the next round. Left at true, a second click on the same cell would
        // turn it to false and the check above would fail.
        n->setValue(cut->ItemIndex(), QVariant());
    }
}

TEST_F(TreeListEditing, KeysInAReadOnlyColumnSearchItsRows)
{
    TcxTreeListColumn *c = addColumn(QStringLiteral("colName")); // no tlEditing: read-only
    tree->ApplyBands(36);
    for (const char *text : {"вектор", "apple", "Abacus", "abd", "banana"})
        tree->Add()->setValue(0, QString::fromUtf8(text));
    tree->UpdateView();
    show();
    tree->setFocus();
    tree->MoveTo(c->GridCol(), tree->FirstDataRow());
    QTest::keyClick(tree, Qt::Key_A);
    EXPECT_EQ(tree->IncrementalSearch(), QStringLiteral("a"));
    EXPECT_EQ(tree->GetFocusedNode()->getValue(0), QVariant(QStringLiteral("apple")));
    QTest::keyClick(tree, Qt::Key_B);
    EXPECT_EQ(tree->IncrementalSearch(), QStringLiteral("ab"));
    EXPECT_EQ(tree->GetFocusedNode()->getValue(0), QVariant(QStringLiteral("Abacus")));
    QTest::keyClick(tree, Qt::Key_Z);
    EXPECT_EQ(tree->IncrementalSearch(), QStringLiteral("ab")) << "no row starts with abz";
    EXPECT_EQ(tree->GetFocusedNode()->getValue(0), QVariant(QStringLiteral("Abacus")));
    // Succeeds only because the refused z was dropped from the search text: "ab" plus d finds
    // "abd", while "abzd" would match no row.
    QTest::keyClick(tree, Qt::Key_D);
    EXPECT_EQ(tree->GetFocusedNode()->getValue(0), QVariant(QStringLiteral("abd")));
    QTest::keyClick(tree, Qt::Key_Backspace);
    EXPECT_EQ(tree->IncrementalSearch(), QStringLiteral("ab"));
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_EQ(tree->IncrementalSearch(), QString());
    // The match is the first row, above the one in focus, so the search is not limited to the rows
    // below the current one.
    xp::testing::typeText(tree, QStringLiteral("в"));
    EXPECT_EQ(tree->GetFocusedNode()->getValue(0), QVariant(QStringLiteral("вектор")));
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->IncrementalSearch(), QString()) << "an arrow key clears the search";
}

TEST_F(TreeListEditing, DeleteRemovesTheFocusedSubtreeOnlyWithTlDeleting)
{
    addColumn(QStringLiteral("colName"));
    tree->ApplyBands(36);
    TcxTreeListNode *a = node(nullptr, QStringLiteral("A"));
    node(a, QStringLiteral("a1"));
    node(nullptr, QStringLiteral("B"));
    tree->UpdateView();
    show();
    tree->setFocus();
    tree->SetFocusedNode(a);
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(rowNames(), (QStringList{"A", "a1", "B"}));
    // The first press did nothing although the node had the focus, since the grid's options held
    // only tlEditing. The focus is still on A, so the same key now removes it together with a1.
    tree->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlDeleting});
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(rowNames(), (QStringList{"B"}));
    EXPECT_EQ(tree->GetRowsCount(), 1);
}

TEST_F(TreeListEditing, FocusEventsFireColumnThenNodeThenSelection)
{
    TcxTreeListColumn *first = addColumn(QStringLiteral("colA"));
    TcxTreeListColumn *second = addColumn(QStringLiteral("colB"));
    tree->ApplyBands(36);
    TcxTreeListNode *a = tree->Add();
    TcxTreeListNode *b = tree->Add();
    tree->UpdateView();
    show();
    // Focus is placed on first and a before the handlers are attached, which gives the later
    // events a known previous column and node and keeps these two calls out of the log.
    tree->SetFocusedColumn(first);
    tree->SetFocusedNode(a);
    bool refuse = false;
    tree->setOnCanSelectNode([&](TcxCustomTreeList *, TcxTreeListNode *n, bool &allow) {
        // The comparisons are logged as 1 or 0, so "1 1" in the focus events below means that both
        // the previous and the new item were the expected ones.
        events << QStringLiteral("OnCanSelectNode %1").arg(n == b);
        allow = !refuse;
    });
    tree->setOnFocusedColumnChanged([&](TcxCustomTreeList *, TcxTreeListColumn *prev, TcxTreeListColumn *now) {
        events << QStringLiteral("OnFocusedColumnChanged %1 %2").arg(prev == first).arg(now == second);
    });
    tree->setOnFocusedNodeChanged([&](TcxCustomTreeList *, TcxTreeListNode *prev, TcxTreeListNode *now) {
        events << QStringLiteral("OnFocusedNodeChanged %1 %2").arg(prev == a).arg(now == b);
    });
    tree->setOnSelectionChanged([&](QObject *) { events << QStringLiteral("OnSelectionChanged"); });
    refuse = true;
    tree->MoveTo(second->GridCol(), b->Row());
    EXPECT_EQ(tree->GetFocusedNode(), a);
    // Refusing the node stops the whole move: the column would have changed too, but no
    // OnFocusedColumnChanged is logged. The permission is thus asked before either focus moves.
    EXPECT_EQ(events, QStringList{"OnCanSelectNode 1"});
    events.clear();
    refuse = false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->CellRect(second->GridCol(), b->Row()).center());
    EXPECT_EQ(events, (QStringList{"OnCanSelectNode 1", "OnFocusedColumnChanged 1 1", "OnFocusedNodeChanged 1 1",
                                    "OnSelectionChanged"}));
    EXPECT_EQ(tree->GetFocusedNode(), b);
    EXPECT_EQ(tree->GetFocusedColumn(), second);
}

TEST_F(TreeListEditing, ColumnAndBandClicksReachTheirHandlers)
{
    TcxTreeListColumn *c = addColumn(QStringLiteral("colName"));
    tree->OptionsView()->setBands(true);
    tree->ApplyBands(36);
    TcxTreeListNode *n = tree->Add();
    tree->UpdateView();
    show();
    QStringList clicks;
    c->setOnClick([&](TcxTreeListColumn *, TcxTreeListNode *node) { clicks << QStringLiteral("cell %1").arg(node == n); });
    // The row is read inside the handler, so the grid has to set LastClickHeaderRow before it
    // calls out. The handler of the band below needs the same.
    c->setOnHeaderClick([&](TcxTreeListColumn *) {
        clicks << QStringLiteral("header %1").arg(tree->LastClickHeaderRow());
    });
    tree->Bands()[0]->setOnHeaderClick([&](TcxTreeListBand *) {
        clicks << QStringLiteral("band %1").arg(tree->LastClickHeaderRow());
    });
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->CellRect(c->GridCol(), n->Row()).center());
    EXPECT_EQ(tree->LastClickHeaderRow(), -1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->CellRect(c->GridCol(), 1).center());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->CellRect(c->GridCol(), 0).center());
    // The numbers differ in meaning: "cell 1" says that the node matched, while "header 1" and
    // "band 0" are header rows. With bands shown, row 0 holds the bands and row 1 the column
    // captions.
    EXPECT_EQ(clicks, (QStringList{"cell 1", "header 1", "band 0"}));
}

} // namespace
