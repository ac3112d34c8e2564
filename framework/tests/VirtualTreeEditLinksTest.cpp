/*
 * Drives the in-place cell editors of TVirtualStringTree through an exposed window. Tests hand the
 * fixture a factory for edit links, open an edit with EditNode(), then end it by key, by call or
 * by taking the focus away. The checks cover the cell text, the events that fired, the focus and
 * current row afterwards, and when the editor widget and its link are freed. Editors and links go
 * by deferred deletion, so tests that check lifetimes dispatch those events themselves.
 */
#include "QStringPrintTo.h"
#include "StringList.h"
#include "VirtualStringTree.h"
#include "cxCheckComboBox.h"
#include "qdmButtonEdit.h"
#include "virtualtreeeditorsunit.h"
#include "xpVSTButtonEdit.h"
#include "xpVSTCheckComboBox.h"
#include "xpVSTComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown tree with three rows of two columns; the test sets the link.
class EditLinks : public ::testing::Test
{
protected:
    // Sets up sizes and handlers before showing the tree, so a test starts with known section
    // widths and an activated window; the key and focus checks depend on that. Row 1, for example,
    // reads "r1" and "c1".
    void SetUp() override
    {
        tree.setColumnCount(2);
        // Otherwise the last section would stretch to the window edge, and column 1 would not keep
        // the 150 pixels that a later test compares with.
        tree.header()->setStretchLastSection(false);
        tree.header()->resizeSection(0, 120);
        tree.header()->resizeSection(1, 150);
        tree.resize(400, 200);
        for (int i = 0; i < 3; ++i)
            rows.append(new QTreeWidgetItem(&tree, {QStringLiteral("r%1").arg(i), QStringLiteral("c%1").arg(i)}));
        // A request is recorded even when it yields no link. An empty makeLink gives null, which
        // makes EditNode() fail.
        tree.OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode node, TColumnIndex column) {
            created.append({node, column});
            return makeLink ? makeLink() : nullptr;
        };
        tree.OnNewText = [this](TVirtualStringTree *, PVirtualNode, TColumnIndex, const QString &text) {
            newTexts.append(text);
        };
        tree.show();
        tree.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }

    // The tree still exists here, so the sessions of finished edits are dropped while their
    // delegate is alive.
    void TearDown() override
    {
        // Deferred deletes of editors and links.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Null when no edit is active. The widget comes from the link, so comparing it with a control
    // made by the test shows that the link took that very control.
    QWidget *editor() const
    {
        IVTEditLink *link = tree.EditLink();
        return link ? link->EditorWidget() : nullptr;
    }

    // Sends the key to the focused widget, as a user would, and to the editor only when nothing
    // has the focus. A failed assertion leaves just this helper, not the calling test. Qt's
    // delegate queues the commit it makes for Enter, so events are processed before the caller
    // checks anything.
    void key(Qt::Key k)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : editor();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, k);
        QCoreApplication::processEvents();
    }

    // Declared first and so destroyed last, after the lists its handlers append to; the tree's
    // destructor reports no freed nodes and blocks its own signals.
    TVirtualStringTree tree;
    // Borrowed pointers: the tree owns the items.
    QList<QTreeWidgetItem *> rows;
    // Called for each edit request, so a test can supply a new link every time or hand out one it
    // holds itself.
    std::function<std::shared_ptr<IVTEditLink>()> makeLink;
    QList<std::pair<PVirtualNode, TColumnIndex>> created;
    QStringList newTexts;
};

TEST_F(EditLinks, StringLinkKeepsOnlyTheAllowedCharacters)
{
    // Only digits are allowed below, so a, b, the space and c drop out and the editor opens with
    // 123.
    rows[0]->setText(1, QStringLiteral("a1b2 3c"));
    makeLink = [] { return std::make_shared<TVirtualEditStringLink>(0, QStringLiteral("0123456789")); };
    ASSERT_TRUE(tree.EditNode(rows[0], 1));
    auto *edit = qobject_cast<QLineEdit *>(editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(tree.EndEditNode());
    EXPECT_FALSE(tree.IsEditing());
    // The commit writes the filtered text, so the cell loses its other characters although nobody
    // typed.
    EXPECT_EQ(rows[0]->text(1), QStringLiteral("123"));
    EXPECT_EQ(newTexts, QStringList({QStringLiteral("123")}));
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].first, rows[0]);
    EXPECT_EQ(created[0].second, 1);

    // Letters outside ASCII and an empty set.
    rows[1]->setText(0, QStringLiteral("Ёж-1"));
    // The order of the allowed characters does not matter. Of the four characters in the cell two
    // pass, which just fits the limit of 2.
    makeLink = [] { return std::make_shared<TVirtualEditStringLink>(2, QStringLiteral("жЁ")); };
    ASSERT_TRUE(tree.EditNode(rows[1], 0));
    EXPECT_EQ(qobject_cast<QLineEdit *>(editor())->text(), QStringLiteral("Ёж"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(editor())->maxLength(), 2);
    // Cancelling keeps the full cell text, which the next edit needs as its starting point.
    tree.CancelEditNode();
    // With a limit of 0 and no allowed characters given, all four characters come through.
    makeLink = [] { return std::make_shared<TVirtualEditStringLink>(0, QString()); };
    ASSERT_TRUE(tree.EditNode(rows[1], 0));
    EXPECT_EQ(qobject_cast<QLineEdit *>(editor())->text(), QStringLiteral("Ёж-1"));
    tree.CancelEditNode();
}

TEST_F(EditLinks, EscapeCancelsAndEnterCommitsInTheBaseLinks)
{
    // Counts calls of the link's own callback, which must run for a commit and not for a cancel.
    int ended = 0;
    makeLink = [&] {
        return std::make_shared<TVirtualEditComboLink>(
            QStringList({QStringLiteral("x"), QStringLiteral("y")}),
            [&](TVirtualStringTree *t, PVirtualNode node, TColumnIndex column, QWidget *w) {
                EXPECT_EQ(t, &tree);
                EXPECT_EQ(node, rows[2]);
                EXPECT_EQ(column, 1);
                EXPECT_NE(qobject_cast<QComboBox *>(w), nullptr);
                ++ended;
            });
    };
    rows[2]->setText(1, QStringLiteral("x"));
    ASSERT_TRUE(tree.EditNode(rows[2], 1));
    // The choice is changed first, so an Escape that still wrote would show up as "y" in the cell.
    qobject_cast<QComboBox *>(editor())->setCurrentIndex(1);
    key(Qt::Key_Escape);
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(rows[2]->text(1), QStringLiteral("x"));
    EXPECT_EQ(ended, 0);

    ASSERT_TRUE(tree.EditNode(rows[2], 1));
    auto *combo = qobject_cast<QComboBox *>(editor());
    // The cancelled choice left no trace: the new editor starts from "x" again, at index 0.
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(1);
    key(Qt::Key_Return);
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(rows[2]->text(1), QStringLiteral("y"));
    EXPECT_EQ(ended, 1);
}

TEST_F(EditLinks, CancelledLinkStaysStopped)
{
    // The test keeps its own reference, so the link can still be questioned after the tree has
    // closed the edit.
    auto link = std::make_shared<TVirtualEditStringLink>(0, QString());
    makeLink = [&] { return link; };
    ASSERT_TRUE(tree.EditNode(rows[0], 0));
    // Cancels through the link instead of the tree; the tree's edit must close with it.
    EXPECT_TRUE(link->CancelEdit());
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_TRUE(link->Stopping());
    // A stopped link refuses everything, BeginEdit() included: it serves one edit, and the next
    // edit needs a new link.
    EXPECT_FALSE(link->CancelEdit());
    EXPECT_FALSE(link->EndEdit());
    EXPECT_FALSE(link->BeginEdit());
    EXPECT_EQ(rows[0]->text(0), QStringLiteral("r0"));
    EXPECT_TRUE(newTexts.isEmpty());
}

TEST_F(EditLinks, ListOnlyComboWithAnUnknownTextWritesEmpty)
{
    // The factories capture this by reference, so it has to outlive the edits of this test.
    TStringList items{QStringLiteral("один"), QStringLiteral("два")};
    makeLink = [&] { return TVirtualEditComboLink::CreateFromList(items, nullptr, true); };
    rows[0]->setText(1, QStringLiteral("три"));
    ASSERT_TRUE(tree.EditNode(rows[0], 1));
    auto *combo = qobject_cast<QComboBox *>(editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    // The cell text is not among the two items, so nothing is selected.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->count(), 2);
    tree.EndEditNode();
    // Index -1 carries no text, so ending the edit clears the cell instead of keeping the old
    // word.
    EXPECT_EQ(rows[0]->text(1), QString());

    // Not list-only: an editable drop-down that finds the text.
    makeLink = [&] { return TVirtualEditComboLink::CreateFromList(items, nullptr, false); };
    rows[0]->setText(1, QStringLiteral("два"));
    ASSERT_TRUE(tree.EditNode(rows[0], 1));
    combo = qobject_cast<QComboBox *>(editor());
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentIndex(), 1);
    tree.CancelEditNode();
}

TEST_F(EditLinks, NarrowColumnGetsThirtyPixelsClippedToTheViewport)
{
    makeLink = [] { return std::make_shared<TVirtualEditStringLink>(0, QString()); };
    // The section is narrower than the minimum, so the link widens the editor to 30 pixels,
    // starting at the cell's left edge.
    tree.header()->resizeSection(0, 10);
    ASSERT_TRUE(tree.EditNode(rows[0], 0));
    QRect r = editor()->geometry();
    EXPECT_EQ(r.left(), tree.GetDisplayRect(rows[0], 0).left());
    EXPECT_EQ(r.width(), 30);
    EXPECT_EQ(r.top(), tree.GetDisplayRect(rows[0], 0).top());
    tree.CancelEditNode();

    // A narrow last column at the right edge: clipped to the client width.
    tree.header()->resizeSection(0, tree.viewport()->width() - 12);
    // Column 1 now starts 12 pixels before the viewport's right edge. From there 30 pixels would
    // run 18 past it, so the editor gets only the 12 that remain.
    tree.header()->resizeSection(1, 10);
    ASSERT_TRUE(tree.EditNode(rows[1], 1));
    r = editor()->geometry();
    // The sum gives the exclusive edge; QRect::right() would be one less.
    EXPECT_EQ(r.left() + r.width(), tree.ClientWidth());
    EXPECT_LT(r.width(), 30);
    tree.CancelEditNode();

    // A wide cell keeps its own width.
    tree.header()->resizeSection(0, 120);
    ASSERT_TRUE(tree.EditNode(rows[2], 0));
    // Compared with the cell rectangle and not with 120, because the tree indents the first column
    // inside its section.
    EXPECT_EQ(editor()->geometry().width(), tree.GetDisplayRect(rows[2], 0).width());
    tree.CancelEditNode();
}

TEST_F(EditLinks, ButtonLinkRunsItsHandlerAndTakesNoTyping)
{
    int clicks = 0;
    makeLink = [&] { return std::make_shared<TVirtualEditButtonLink>([&](QObject *) { ++clicks; }); };
    ASSERT_TRUE(tree.EditNode(rows[1], 1));
    auto *edit = qobject_cast<QLineEdit *>(editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->text(), QStringLiteral("c1"));
    // The action is looked up by its object name, so the link and this test must agree on it.
    edit->findChild<QAction *>(QStringLiteral("EditButton"))->trigger();
    EXPECT_EQ(clicks, 1);
    // Read-only blocks the user's typing but not setText(), so a handler can still deliver a
    // chosen value this way.
    edit->setText(QStringLiteral("выбрано"));
    tree.EndEditNode();
    EXPECT_EQ(rows[1]->text(1), QStringLiteral("выбрано"));
}

// The form makes a new, filled control for each edit.
QComboBox *newCombo()
{
    // Created without a parent: the delegate moves it into the viewport when the edit opens, and
    // from then on it goes with the edit.
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("x"), QStringLiteral("y")});
    return combo;
}

TEST_F(EditLinks, ComboLinkEscapeLeavesTheCellAndFiresNothing)
{
    int edited = 0;
    // A QPointer turns null when the control is deleted, which the last check relies on.
    QPointer<QComboBox> combo;
    makeLink = [&] {
        combo = newCombo();
        return std::make_shared<TStringEditLink>(combo, [&](QWidget *, TVirtualStringTree *, PVirtualNode,
                                                            TColumnIndex) { ++edited; });
    };
    tree.setCurrentItem(rows[0], 1);
    ASSERT_TRUE(tree.EditNode(rows[0], 1));
    EXPECT_EQ(editor(), combo.data());
    combo->setCurrentIndex(1);
    key(Qt::Key_Escape);
    EXPECT_FALSE(tree.IsEditing());
    // "c0" is not in the combo's list, so this also shows that merely opening the editor writes
    // nothing.
    EXPECT_EQ(rows[0]->text(1), QStringLiteral("c0"));
    EXPECT_EQ(edited, 0);
    EXPECT_TRUE(tree.hasFocus());
    EXPECT_EQ(tree.currentItem(), rows[0]);
    // The adopted control goes with the link.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(combo.isNull());
}

TEST_F(EditLinks, ComboLinkEnterWritesFiresAndMovesDown)
{
    QStringList edited;
    QPointer<QComboBox> combo;
    makeLink = [&] {
        combo = newCombo();
        return std::make_shared<TStringEditLink>(
            combo, [&](QWidget *w, TVirtualStringTree *, PVirtualNode node, TColumnIndex column) {
                EXPECT_EQ(w, combo.data());
                // Read from the node and not from the control: getting "y" means the cell is
                // written before the callback runs.
                edited.append(node->text(column));
            });
    };
    ASSERT_TRUE(tree.EditNode(rows[0], 1));
    combo->setCurrentIndex(1);
    key(Qt::Key_Return);
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(rows[0]->text(1), QStringLiteral("y"));
    EXPECT_EQ(edited, QStringList({QStringLiteral("y")}));
    // Enter in this link also moves the current row one down and leaves the focus in the tree.
    EXPECT_EQ(tree.currentItem(), rows[1]);
    EXPECT_TRUE(tree.hasFocus());

    // The whole column, whatever the cell rectangle.
    ASSERT_TRUE(tree.EditNode(rows[1], 1));
    // Column 1 follows the 120 pixels of column 0, so with nothing scrolled the bounds are 120 and
    // 270.
    int left = 0, right = 0;
    tree.GetColumnBounds(1, left, right);
    EXPECT_EQ(combo->geometry().left(), left);
    EXPECT_EQ(combo->geometry().width(), right - left);
    tree.CancelEditNode();
}

TEST_F(EditLinks, EditableComboEnterFromItsLineEdit)
{
    QPointer<QComboBox> combo;
    makeLink = [&] {
        combo = newCombo();
        // An editable combo takes its typing in an inner line edit, while the delegate looks up
        // its sessions by the combo itself. Enter has to work from the inner widget too.
        combo->setEditable(true);
        // The callback is optional; the commit and the move down must work without one.
        return std::make_shared<TStringEditLink>(combo, nullptr);
    };
    ASSERT_TRUE(tree.EditNode(rows[1], 0));
    combo->setEditText(QStringLiteral("набрано"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(rows[1]->text(0), QStringLiteral("набрано"));
    EXPECT_EQ(tree.currentItem(), rows[2]);
}

TcxCheckComboBox *newCheckCombo(const QList<qint64> &checked)
{
    // Keys 1, 2 and 3 land at indexes 0, 1 and 2. The argument lists keys, whereas SetChecked()
    // takes an index.
    auto *combo = new TcxCheckComboBox;
    for (qint64 key : {1, 2, 3}) {
        const int i = combo->AddItem(QStringLiteral("k%1").arg(key), key);
        combo->SetChecked(i, checked.contains(key));
    }
    return combo;
}

TEST_F(EditLinks, CheckComboLinkFiresOnlyForChangedKeys)
{
    int edited = 0;
    QPointer<TcxCheckComboBox> combo;
    // Never changed below, so each new combo starts with keys 1 and 3 checked.
    QList<qint64> checked = {1, 3};
    makeLink = [&] {
        combo = newCheckCombo(checked);
        return std::make_shared<TStringEditCheckComboLink>(
            combo, [&](QWidget *, TVirtualStringTree *, PVirtualNode, TColumnIndex) {
                // After the editor was hidden and the tree focused.
                EXPECT_FALSE(combo->isVisible());
                EXPECT_TRUE(tree.hasFocus());
                ++edited;
            });
    };
    rows[0]->setText(1, QStringLiteral("1,3"));
    ASSERT_TRUE(tree.EditNode(rows[0], 1));
    // The keys are the same as when the edit opened: the callback stays silent, but the row still
    // advances.
    key(Qt::Key_Return);
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(rows[0]->text(1), QStringLiteral("1,3"));
    EXPECT_EQ(edited, 0);
    EXPECT_EQ(tree.currentItem(), rows[1]);

    ASSERT_TRUE(tree.EditNode(rows[0], 1));
    // Index 1 is key 2, so the set becomes 1, 2, 3 and the callback runs once.
    combo->SetChecked(1, true);
    key(Qt::Key_Return);
    EXPECT_EQ(rows[0]->text(1), QStringLiteral("1,2,3"));
    EXPECT_EQ(edited, 1);

    ASSERT_TRUE(tree.EditNode(rows[0], 1));
    // Unchecks key 1, a real change that Escape must drop.
    combo->SetChecked(0, false);
    key(Qt::Key_Escape);
    EXPECT_EQ(rows[0]->text(1), QStringLiteral("1,2,3"));
    EXPECT_EQ(edited, 1);
    EXPECT_TRUE(tree.hasFocus());
}

TEST_F(EditLinks, ButtonEditLinkWritesItsTextAndFiresEveryTime)
{
    QStringList edited;
    QPointer<TqdmButtonEdit> button;
    makeLink = [&] {
        button = new TqdmButtonEdit;
        // The cell holds "c1", so a link that loaded the cell text into its control would replace
        // this.
        button->setText(QStringLiteral("Иванов И. И."));
        return std::make_shared<TStringEditButtonEditLink>(
            button, [&](QWidget *editor, TVirtualStringTree *t, PVirtualNode node, TColumnIndex c) {
                // Right after writing: the editor is still the one shown.
                EXPECT_EQ(editor, button.data());
                EXPECT_EQ(t, &tree);
                EXPECT_TRUE(button->isVisible());
                edited << node->text(c);
            });
    };
    ASSERT_TRUE(tree.EditNode(rows[1], 1));
    ASSERT_EQ(editor(), button.data());
    // The form's text stays; the editor spans the whole column.
    EXPECT_EQ(button->Text(), QStringLiteral("Иванов И. И."));
    EXPECT_EQ(button->geometry().left(), tree.header()->sectionViewportPosition(1));
    EXPECT_EQ(button->geometry().width(), 150);
    EXPECT_TRUE(tree.EndEditNode());
    EXPECT_EQ(rows[1]->text(1), QStringLiteral("Иванов И. И."));
    EXPECT_EQ(edited, QStringList({QStringLiteral("Иванов И. И.")}));
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_TRUE(tree.hasFocus());

    // An unchanged text is reported too; each edit adopts a new control,
    // and the link frees the one it had.
    QPointer<TqdmButtonEdit> first = button;
    ASSERT_TRUE(tree.EditNode(rows[1], 1));
    // The first control is only scheduled for deletion at this point, so both still exist and
    // their addresses differ.
    EXPECT_NE(button.data(), first.data());
    EXPECT_TRUE(tree.EndEditNode());
    EXPECT_EQ(edited.size(), 2);
    // Calling processEvents() outside a running event loop leaves deferred deletes waiting, so
    // they are dispatched by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(EditLinks, NoLinkNoEditAndLinksDieWithTheirEditors)
{
    // makeLink is still empty, so no link is made and nothing opens; ending or cancelling then
    // reports false.
    EXPECT_FALSE(tree.EditNode(rows[0], 0));
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_FALSE(tree.EndEditNode());
    EXPECT_FALSE(tree.CancelEditNode());

    std::weak_ptr<IVTEditLink> weak;
    makeLink = [&] {
        auto link = std::make_shared<TVirtualEditStringLink>(0, QString());
        // The test keeps only a weak reference, so the link's life is decided on the tree's side.
        weak = link;
        return link;
    };
    ASSERT_TRUE(tree.EditNode(rows[0], 0));
    QPointer<QWidget> w = editor();
    tree.EndEditNode();
    // Ending the edit does not free the link: the session holds it until the editor widget is
    // really deleted.
    EXPECT_FALSE(weak.expired());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(weak.expired());
}

TEST_F(EditLinks, LosingTheFocusEndsTheEditOnce)
{
    QStringList edited;
    QPointer<QComboBox> combo;
    makeLink = [&] {
        combo = newCombo();
        return std::make_shared<TStringEditLink>(
            combo, [&](QWidget *, TVirtualStringTree *, PVirtualNode node, TColumnIndex c) { edited << node->text(c); });
    };
    QLineEdit other(&tree);
    other.move(300, 150);
    other.show();
    ASSERT_TRUE(tree.EditNode(rows[2], 0));
    combo->setCurrentIndex(1);
    // Qt's delegate commits and closes an editor that loses the focus. Hiding the editor can set
    // off another attempt to end the edit, so the single entry in the list matters.
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(rows[2]->text(0), QStringLiteral("y"));
    EXPECT_EQ(edited, QStringList({QStringLiteral("y")}));
}


TEST_F(EditLinks, EditedFollowsAWrittenEditOnlyAndKeyPressMayTakeTheKey)
{
    QList<std::pair<PVirtualNode, TColumnIndex>> edited;
    tree.OnEdited = [&](TVirtualStringTree *, PVirtualNode node, TColumnIndex column) {
        // The text is written by then.
        EXPECT_EQ(node->text(column), QStringLiteral("42"));
        edited.append({node, column});
    };
    rows[1]->setText(1, QStringLiteral("7"));
    makeLink = [] { return std::make_shared<TVirtualEditStringLink>(4, QStringLiteral("0123456789")); };
    ASSERT_TRUE(tree.EditNode(rows[1], 1));
    qobject_cast<QLineEdit *>(editor())->setText(QStringLiteral("42"));
    EXPECT_TRUE(tree.EndEditNode());
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0].first, rows[1]);
    EXPECT_EQ(edited[0].second, 1);
    ASSERT_TRUE(tree.EditNode(rows[2], 1));
    tree.CancelEditNode();
    EXPECT_EQ(edited.size(), 1) << "a cancelled edit";

    QList<int> keys;
    tree.OnKeyPress = [&](TVirtualStringTree *, QKeyEvent *e, bool &handled) {
        keys.append(e->key());
        // Only Down is claimed; a claimed key must not reach the tree's own navigation.
        handled = e->key() == Qt::Key_Down;
    };
    tree.setFocus();
    tree.SetFocusedNode(rows[0], 0);
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(tree.FocusedNode(), rows[0]) << "the handled key does not move";
    // This handler leaves the flag alone, so the tree moves as usual.
    tree.OnKeyPress = [&](TVirtualStringTree *, QKeyEvent *e, bool &) { keys.append(e->key()); };
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(tree.FocusedNode(), rows[1]);
    // Both presses were reported, including the one that did not move the row.
    EXPECT_EQ(keys, (QList<int>{Qt::Key_Down, Qt::Key_Down}));
}

} // namespace
