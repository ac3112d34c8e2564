/*
 * Checks dialogs that TDialogConstructor builds at run time: validation order, results, closing,
 * layout, buttons, single controls, and the dialogs that add or edit a tree row. Message boxes are
 * recorded by the fixture's scope, and a test reads them back through shown. Execute blocks until
 * the dialog closes, so the user's actions are registered with whenShown beforehand. Tests that
 * call Validate themselves show the form first, because the focus they check needs an exposed
 * window.
 */
#include "DialogConstructorUnit.h"

#include "AdvGlowButton.h"
#include "ControlsTestSupport.h"
#include "DCControlTypesInternalUnit.h"
#include "TImageList.h"
#include "VarUtils.h"
#include "cxTreeList.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using xp::testing::DialogCall;

// The scope is a member, so message boxes are caught for the whole test and the calls add up from
// one step to the next.
class DialogConstructor : public ::testing::Test
{
protected:
    // Gives one line per recorded call, such as "ShowInformation: text", with several texts joined
    // by "|". The list is never reset, which is why later steps look at its last entry or its
    // size.
    QStringList shown() const
    {
        QStringList texts;
        for (const DialogCall &call : scope.dialogs.calls())
            texts << call.operation + QStringLiteral(": ") + call.texts.join(u'|');
        return texts;
    }

    // Runs action on the dialog once Execute shows it.
    static void whenShown(std::function<void(QDialog *)> action)
    {
        // The action gets a null pointer if the modal widget is not a QDialog.
        xp::testing::whenModalShown([action](QWidget *w) { action(qobject_cast<QDialog *>(w)); });
    }
    // A failed ASSERT leaves this helper but not the calling test. The click is handled before
    // press returns, so a caller can check its effect on the next line.
    static void press(QDialog *dialog, const char *button)
    {
        auto *b = dialog->findChild<TAdvGlowButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr);
        b->click();
    }

    xp::testing::ControlDialogsScope scope;
};

// The fields are checked as added: count, sum, date, name. Each step mends the field that failed
// and expects the message of the next one in line.
TEST_F(DialogConstructor, ChecksRunInListOrderAndTheFirstFailureWins)
{
    TDialogConstructor dc;
    TDCControl *count = dc.AddInteger(QStringLiteral("edCount"), QStringLiteral("Количество"));
    TDCControl *sum = dc.AddFloat(QStringLiteral("edSum"), QStringLiteral("Сумма"));
    TDCControl *date = dc.AddDate(QStringLiteral("edDate"), QStringLiteral("Дата"));
    TDCControl *name = dc.AddEdit(QStringLiteral("edName"), QStringLiteral("ФИО"));
    name->NotNull = true;
    dc.Form()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dc.Form()));

    EXPECT_FALSE(dc.Validate()) << "an empty integer cannot be confirmed";
    // A single message, although the required name is empty too: checking stops at the first
    // failure.
    EXPECT_EQ(shown(), QStringList{"ShowInformation: В поле \"Количество\" некорректное значение целого"});
    EXPECT_EQ(QApplication::focusWidget(), count->Control());

    count->SetText(QStringLiteral("12"));
    sum->SetText(QStringLiteral("abc"));
    EXPECT_FALSE(dc.Validate());
    EXPECT_EQ(shown().last(), QStringLiteral("ShowInformation: В поле \"Сумма\" некорректное значение \"числа с запятой\""));
    EXPECT_EQ(QApplication::focusWidget(), sum->Control());

    sum->SetText(QString()); // an empty decimal passes
    // Writes straight into the editor, as typing would. SetText cannot be used to get the bad date
    // in, since it throws for a day that does not exist.
    static_cast<QLineEdit *>(date->Control())->setText(QStringLiteral("31.02.2024"));
    EXPECT_THROW(date->SetText(QStringLiteral("31.02.2024")), EConvertError);
    EXPECT_FALSE(dc.Validate());
    EXPECT_EQ(shown().last(), QStringLiteral("ShowInformation: В поле \"Дата\" некорректное значение даты"));

    // An empty date counts as valid and gives an empty value, so the check goes on to the required
    // name.
    date->SetText(DCEmptyDate);
    EXPECT_TRUE(date->IsValidDate());
    EXPECT_EQ(date->GetValue(), QVariant(QString()));
    EXPECT_EQ(date->GetText(), QString());
    EXPECT_FALSE(dc.Validate());
    EXPECT_EQ(shown().last(), QStringLiteral("ShowInformation: Поле \"ФИО\" должно быть заполнено"));
    // Now the date is required as well, and it stands before the still empty name, so its message
    // comes first.
    date->NotNull = true;
    EXPECT_FALSE(dc.Validate());
    EXPECT_EQ(shown().last(), QStringLiteral("ShowInformation: Поле \"Дата\" должно быть заполнено"));

    date->SetText(QStringLiteral("01.09.2024"));
    name->SetText(QStringLiteral("Петров"));
    // Counted beforehand to show that a valid dialog adds no message.
    const qsizetype before = scope.dialogs.calls().size();
    EXPECT_TRUE(dc.Validate());
    EXPECT_EQ(scope.dialogs.calls().size(), before);
    // 45536 is the day number of 01.09.2024, counted from 30.12.1899.
    EXPECT_DOUBLE_EQ(xp::varToDateTime(date->GetValue()), xp::varToDateTime(xp::varFromDateTime(45536)));
}

// The order under test is the field checks, then OnCheckData, then OnOkClose.
TEST_F(DialogConstructor, CallerChecksComeAfterTheFieldChecks)
{
    TDialogConstructor dc;
    dc.AddEdit(QStringLiteral("edA"), QStringLiteral("А"));
    TDCControl *b = dc.AddEdit(QStringLiteral("edB"), QStringLiteral("Б"));
    dc.Form()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dc.Form()));
    // Captured by reference, so the assignment further down changes the control that the same
    // callback names.
    QString target = QStringLiteral("edUnknown");
    QStringList order;
    dc.setOnCheckData([&](TDialogConstructor *d, bool &result, QString &controlName, QString &errorMsg) {
        // The unknown edNone adds an empty text, so the entry is "check б".
        order << QStringLiteral("check ") + DialogResultText(d, QStringLiteral("edB"))
                     + DialogResultText(d, QStringLiteral("edNone"));
        result = false;
        controlName = target;
        errorMsg = QStringLiteral("Неверно");
    });
    b->SetText(QStringLiteral("б"));
    EXPECT_FALSE(dc.Validate()) << "an unknown control name is skipped";
    // The error text is shown even though its control cannot be found.
    EXPECT_EQ(shown(), QStringList{"ShowInformation: Неверно"});
    target = QStringLiteral("edB");
    EXPECT_FALSE(dc.Validate());
    EXPECT_EQ(QApplication::focusWidget(), b->Control());

    // Leaves result untouched, which counts as a pass: OnOkClose gets its turn only after this.
    dc.setOnCheckData([&](TDialogConstructor *, bool &, QString &, QString &) { order << QStringLiteral("check"); });
    dc.setOnOkClose([&](TDialogConstructor *, bool &result, QString &errorMsg) {
        order << QStringLiteral("close");
        // Refuses the close without a text, so Validate fails silently.
        result = false;
        errorMsg = QString();
    });
    const qsizetype before = scope.dialogs.calls().size();
    EXPECT_FALSE(dc.Validate());
    EXPECT_EQ(scope.dialogs.calls().size(), before) << "no box for an empty text";
    // Three Validate calls: the first two stop at the failing callback, the third reaches both
    // callbacks.
    EXPECT_EQ(order, (QStringList{"check б", "check б", "check", "close"}));
    EXPECT_EQ(DialogResultText(nullptr, QStringLiteral("edB")), QString());
}

// Results are read by name after Execute, when the controls no longer exist, so they must have
// been copied before that.
TEST_F(DialogConstructor, ExecuteKeepsTheResultsOfAConfirmedDialogOnly)
{
    TDialogConstructor dc;
    dc.setCaption(QStringLiteral("Выбор страниц"));
    dc.AddEdit(QStringLiteral("edName"), QStringLiteral("ФИО"), QStringLiteral("Иванов"));
    dc.AddCheckBox(QStringLiteral("cbAll"), QStringLiteral("Все страницы"), true);
    TDCControl *pages = dc.AddComboBox(QStringLiteral("cbPages"), QStringLiteral("Страницы"));
    pages->SetItems(QStringList{"1-2", "3-4"});
    pages->SetStyle(TComboBoxStyle::csDropDownList);
    // In a list-only combo the number is an index: 1 chooses "3-4". The result keeps both, the
    // item as text and the index as value.
    pages->SetValue(1);
    whenShown([](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Выбор страниц"));
        auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("cbAll"));
        ASSERT_NE(box, nullptr);
        // The box starts checked, so one click turns it off and the result is FALSE.
        QTest::mouseClick(box, Qt::LeftButton);
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edName"));
        // Selecting the text first makes the typing replace the initial name instead of adding to
        // it.
        edit->selectAll();
        xp::testing::typeText(edit, QStringLiteral("Сидоров"));
        press(dialog, "OkButton");
    });
    ASSERT_TRUE(dc.Execute());
    EXPECT_EQ(dc.ResultText(QStringLiteral("edName")), QStringLiteral("Сидоров"));
    EXPECT_EQ(dc.ResultText(QStringLiteral("cbAll")), QStringLiteral("FALSE"));
    EXPECT_EQ(dc.Result(QStringLiteral("cbAll"))->Value, QVariant(false));
    EXPECT_EQ(dc.ResultText(QStringLiteral("cbPages")), QStringLiteral("3-4"));
    EXPECT_EQ(dc.Result(QStringLiteral("cbPages"))->Value, QVariant(1));
    EXPECT_EQ(dc.ResultText(QStringLiteral("edNone")), QString());
    EXPECT_EQ(dc.Controls().Count(), 0) << "the controls are freed";
    // No action is registered for this call, because no dialog is expected to appear.
    EXPECT_FALSE(dc.Execute()) << "a dialog without controls";
    EXPECT_TRUE(scope.dialogs.calls().isEmpty()) << shown().join(u',').toStdString();
}

// Three dialogs in their own blocks share one recording scope, so the number of calls carries over
// from block to block.
TEST_F(DialogConstructor, ClosingAskOnlyAboutChangedData)
{
    {
        TDialogConstructor dc;
        dc.AddEdit(QStringLiteral("edName"), QStringLiteral("ФИО"), QStringLiteral("Иванов"));
        whenShown([](QDialog *dialog) { dialog->close(); });
        EXPECT_FALSE(dc.Execute());
        EXPECT_TRUE(scope.dialogs.calls().isEmpty()) << "an unchanged dialog closes without a question";
        // A dialog that was not confirmed gives no result, not even its initial value.
        EXPECT_EQ(dc.ResultText(QStringLiteral("edName")), QString());
    }
    {
        TDialogConstructor dc;
        dc.AddEdit(QStringLiteral("edName"), QStringLiteral("ФИО"));
        // Answers are used up in order: the Cancel button gets "no" and the dialog stays, Escape
        // then gets "yes" and it closes.
        scope.dialogs.addAnswer(false);
        scope.dialogs.addAnswer(true);
        whenShown([](QDialog *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edName"));
            xp::testing::typeText(edit, QStringLiteral("x"));
            // A changed editor is marked by its background colour.
            EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xCC));
            press(dialog, "CancelButton");
            EXPECT_TRUE(dialog->isVisible()) << "the user said no";
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        EXPECT_FALSE(dc.Execute());
        EXPECT_EQ(shown(), (QStringList{"ConfirmYesNo: Данные были изменены. Закрыть без сохранения?",
                                         "ConfirmYesNo: Данные были изменены. Закрыть без сохранения?"}));
        EXPECT_EQ(dc.ResultText(QStringLiteral("edName")), QString());
    }
    {
        TDialogConstructor dc;
        dc.setSilentClose(true);
        dc.AddEdit(QStringLiteral("edName"), QStringLiteral("ФИО"));
        whenShown([](QDialog *dialog) {
            xp::testing::typeText(dialog->findChild<QLineEdit *>(QStringLiteral("edName")), QStringLiteral("x"));
            dialog->close();
        });
        EXPECT_FALSE(dc.Execute());
        // The two calls are the questions of the block before; this dialog added none.
        EXPECT_EQ(scope.dialogs.calls().size(), 2) << "SilentClose asks nothing";
    }
}

// Three rows are built: edShort with edTall beside it, edLeft with its caption at the left, and
// the memo.
TEST_F(DialogConstructor, ControlsOfOneRowShareTheBaselineOfTheirEditors)
{
    TDialogConstructor dc;
    dc.AddEdit(QStringLiteral("edShort"), QStringLiteral("Имя"));
    TDCControl *tall = dc.AddEdit(QStringLiteral("edTall"), QStringLiteral("Очень длинная подпись\nв две строки"),
                                  QString(), TDCControlPosition::dccpSameLine);
    TDCControl *left = dc.AddEdit(QStringLiteral("edLeft"), QStringLiteral("Слева"), QString(),
                                  TDCControlPosition::dccpNextLine, TDCLabelPosition::dclpLeft);
    TDCControl *memo = dc.AddMemo(QStringLiteral("edMemo"), QStringLiteral("Примечание"));
    dc.Form()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dc.Form()));
    TDCControl *shortOne = dc.ControlByName(QStringLiteral("edShort"));
    // Without a taller caption in the row, equal editor positions below would prove nothing about
    // the alignment.
    ASSERT_GT(tall->CaptionLabel()->height(), shortOne->CaptionLabel()->height());
    EXPECT_EQ(shortOne->Control()->y(), tall->Control()->y());
    EXPECT_GT(tall->Control()->x(), shortOne->Control()->x() + shortOne->Control()->width());
    EXPECT_FALSE(shortOne->Stretch) << "only the last control of a row stretches";
    // QRect::right() is one less than x plus width, hence the + 1. The last editor of the row ends
    // 11 pixels before the form's edge.
    EXPECT_EQ(tall->Control()->geometry().right() + 1, dc.Form()->width() - 11);
    EXPECT_EQ(left->CaptionLabel()->x(), 8);
    // The caption starts at 8, and the editor follows 4 pixels after its end.
    EXPECT_EQ(left->Control()->x(), 8 + left->CaptionLabel()->width() + 4);
    EXPECT_GT(left->Control()->y(), tall->Control()->geometry().bottom());
    EXPECT_EQ(memo->Control()->height(), 50);
    EXPECT_EQ(dc.Form()->minimumSize(), dc.Form()->size());
}

TEST_F(DialogConstructor, LargeContentIsCappedAndScrolls)
{
    TDialogConstructor dc;
    for (int i = 0; i < 30; ++i)
        dc.AddEdit(QStringLiteral("ed%1").arg(i), QStringLiteral("Поле %1").arg(i));
    TDCControl *wide = dc.AddEdit(QStringLiteral("edWide"), QStringLiteral("Широкое"));
    // Wider than the form may become, which forces the horizontal bar; the 31 rows force the
    // vertical one.
    wide->SetWidth(1400);
    dc.Form()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dc.Form()));
    EXPECT_EQ(dc.Form()->width(), 1000);
    EXPECT_EQ(dc.Form()->height(), 600);
    EXPECT_GT(dc.ScrollBox()->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(dc.ScrollBox()->horizontalScrollBar()->maximum(), 0);
}

TEST_F(DialogConstructor, ButtonsFollowTheOkTypeAndTakeTheMainWindowImages)
{
    TImageList images(nullptr, 16, 16);
    // The red value is ten times the index, so a pixel tells which image a button took: 220 is
    // image 22 and 10 is image 1. The 23 images are just enough for index 22.
    for (int i = 0; i < 23; ++i) {
        QPixmap p(16, 16);
        p.fill(QColor(i * 10, 0, 0));
        images.Add(p);
    }
    // The images are set around the constructor alone. That the buttons still have them afterwards
    // shows they are taken during construction, and the reset keeps the global pointer from
    // outliving the local list.
    xp::setProgrammButtonImages(&images);
    TDialogConstructor dc;
    xp::setProgrammButtonImages(nullptr);
    EXPECT_EQ(dc.OkButton()->Caption(), QStringLiteral("Сохранить"));
    EXPECT_EQ(dc.OkButton()->Picture().toImage().pixelColor(0, 0), QColor(220, 0, 0));
    EXPECT_EQ(dc.CancelButton()->Caption(), QStringLiteral("Отменить"));
    EXPECT_EQ(dc.CancelButton()->Picture().toImage().pixelColor(0, 0), QColor(10, 0, 0));
    dc.setOkButtonType(TDCOkButtonType::dcokPrint);
    EXPECT_EQ(dc.OkButton()->Caption(), QStringLiteral("Печать"));
    EXPECT_EQ(dc.OkButton()->size(), QSize(90, 30));
    EXPECT_EQ(dc.ButtonPanel()->height(), 41);
    // The positions count from the right edge in steps of 98, the 90 of a button plus a gap of 8:
    // Cancel starts 98 before the edge and OK 196.
    EXPECT_EQ(dc.CancelButton()->x(), dc.Form()->width() - 98);
    EXPECT_EQ(dc.OkButton()->x(), dc.Form()->width() - 196);
    dc.setReadOnly(true);
    EXPECT_FALSE(dc.OkButton()->isEnabled());
    dc.setReadOnly(false);
    EXPECT_FALSE(dc.OkButton()->isEnabled()) << "ReadOnly off does not enable it again";
}

TEST_F(DialogConstructor, WrongUsesRaiseTheirErrors)
{
    QWidget parent;
    // These kinds are refused by the constructor itself. The exception is caught by hand because
    // the message is compared too, and FAIL is reached only if nothing was thrown.
    for (int kind : {0, 6, 10}) {
        try {
            TDCControl control(kind, QStringLiteral("x"), QString(), &parent);
            FAIL() << kind;
        } catch (const EUnknownControlType &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unknown control type"));
        }
    }
    TDCControl edit(dcctEdit, QStringLiteral("edA"), QStringLiteral("А"), &parent);
    try {
        // An edit has no item list, so the property is refused instead of being ignored.
        edit.SetItems(QStringList{"a"});
        FAIL();
    } catch (const EUnknowProperty &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unknown property for this control type"));
    }
    EXPECT_THROW(edit.IsValidDate(), EUnknowProperty);
    edit.SetMaxLength(3); // ignored by nobody: an edit kind
    // The length limit also cuts text set by the program: six characters become three.
    edit.SetText(QStringLiteral("abcdef"));
    EXPECT_EQ(edit.GetText(), QStringLiteral("abc"));
    // A label is read-only from the start and keeps its caption as text, so GetCaption is empty.
    TDCControl label(dcctLabel, QStringLiteral("lbA"), QStringLiteral("Подпись"), &parent);
    EXPECT_TRUE(label.GetReadOnly());
    EXPECT_EQ(label.GetCaption(), QString());
    EXPECT_EQ(label.GetText(), QStringLiteral("Подпись"));
    // The widget is destroyed behind the control's back; the next access must raise the error
    // instead of using the dead widget.
    delete edit.Control();
    try {
        edit.GetText();
        FAIL();
    } catch (const EUninitedControl &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Control not initializated"));
    }
}

// Read-only stops the user, not the program.
TEST_F(DialogConstructor, ReadOnlyControlsKeepTheirValues)
{
    QWidget parent;
    TDCControl box(dcctCheckBox, QStringLiteral("cbA"), QStringLiteral("Да"), &parent);
    box.SetReadOnly(true);
    box.SetValue(true);
    EXPECT_EQ(box.GetText(), QStringLiteral("TRUE")) << "SetValue reaches a read-only box";
    // The click has no effect, and Modified stays false because neither SetValue nor the click
    // counts as a change by the user.
    QTest::mouseClick(box.Control(), Qt::LeftButton);
    EXPECT_EQ(box.GetText(), QStringLiteral("TRUE"));
    EXPECT_FALSE(box.Modified);
    TDCControl combo(dcctComboBox, QStringLiteral("cbB"), QStringLiteral("Выбор"), &parent);
    combo.SetItems(QStringList{"10", "20", "30"});
    EXPECT_EQ(combo.GetValue(), QVariant(-1)) << "new items choose nothing";
    combo.SetValue(20);
    EXPECT_EQ(combo.GetText(), QStringLiteral("20")) << "an editable combo looks the number up as text";
    // The same kind of call now means something else: in a list-only combo a number is an index,
    // so 2 chooses "30".
    combo.SetStyle(TComboBoxStyle::csDropDownList);
    combo.SetValue(2);
    EXPECT_EQ(combo.GetText(), QStringLiteral("30"));
    // An index beyond the three items clears the choice.
    combo.SetValue(7);
    EXPECT_EQ(combo.GetText(), QString());
    // A string is looked up among the items even in this style, and "10" is found at index 0.
    combo.SetValue(QStringLiteral("10"));
    EXPECT_EQ(combo.GetValue(), QVariant(0));
    combo.SetReadOnly(true);
    EXPECT_FALSE(combo.Control()->isEnabled());
    // The combo was list-only before it became read-only, and must not come back editable.
    combo.SetReadOnly(false);
    EXPECT_TRUE(combo.Control()->isEnabled());
    EXPECT_FALSE(static_cast<QComboBox *>(combo.Control())->isEditable()) << "the style comes back";
}

// Adds a tree with a text, an integer, a check box and a hidden column. The tree is a child of
// window and is destroyed with it, so the pointers need no cleanup.
class TreeDialogs : public DialogConstructor
{
protected:
    void SetUp() override
    {
        tree = new TcxTreeList(&window);
        tree->setObjectName(QStringLiteral("tlStaff"));
        name = column(QStringLiteral("colName"), QStringLiteral("ФИО"));
        count = column(QStringLiteral("colCount"), QStringLiteral("Количество"));
        count->DataBinding()->setValueType(QStringLiteral("Integer"));
        done = column(QStringLiteral("colDone"), QStringLiteral("Выполнено"));
        done->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
        // The cells of this column hold these two words, not a boolean, and the dialog has to
        // translate in both directions.
        done->Properties()->setTrueValue(QStringLiteral("да"));
        done->Properties()->setFalseValue(QStringLiteral("нет"));
        hidden = column(QStringLiteral("colKey"), QStringLiteral("Ключ"));
        // The column stays in the tree but gets no editor in the dialog.
        hidden->Properties()->setDCShowInDialog(false);
        tree->ApplyBands(36);
    }
    // The name given here is also the object name of the dialog's editor, by which the tests find
    // it.
    TcxTreeListColumn *column(const QString &n, const QString &caption)
    {
        TcxTreeListColumn *c = tree->CreateColumn();
        c->setName(n);
        c->Caption()->setText(caption);
        return c;
    }

    QWidget window;
    TcxTreeList *tree = nullptr;
    TcxTreeListColumn *name = nullptr;
    TcxTreeListColumn *count = nullptr;
    TcxTreeListColumn *done = nullptr;
    TcxTreeListColumn *hidden = nullptr;
};

TEST_F(TreeDialogs, ANewRowTakesTheEnteredValues)
{
    whenShown([](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Новая запись"));
        EXPECT_EQ(dialog->width(), 600);
        // A hidden column leaves no widget of its name behind.
        EXPECT_EQ(dialog->findChild<QWidget *>(QStringLiteral("colKey")), nullptr);
        xp::testing::typeText(dialog->findChild<QLineEdit *>(QStringLiteral("colName")), QStringLiteral("Иванов"));
        xp::testing::typeText(dialog->findChild<QLineEdit *>(QStringLiteral("colCount")), QStringLiteral("5"));
        QTest::mouseClick(dialog->findChild<QCheckBox *>(QStringLiteral("colDone")), Qt::LeftButton);
        press(dialog, "OkButton");
    });
    int checks = 0;
    // The caller's check runs once per confirmation and already sees the entered text. It leaves
    // the result alone, which lets the dialog close.
    ASSERT_TRUE(AddTreeRowByDialog(tree, [&](TDialogConstructor *dc, bool &, QString &, QString &) {
        ++checks;
        EXPECT_EQ(DialogResultText(dc, QStringLiteral("colCount")), QStringLiteral("5"));
    }));
    EXPECT_EQ(checks, 1);
    ASSERT_EQ(tree->GetRowsCount(), 1);
    TcxTreeListNode *n = tree->GetFirstNode();
    EXPECT_EQ(n->getValue(name->ItemIndex()), QVariant(QStringLiteral("Иванов")));
    // The entered number is stored as the text "5", although the column's value type is Integer.
    EXPECT_EQ(n->getValue(count->ItemIndex()), QVariant(QStringLiteral("5")));
    EXPECT_EQ(n->getValue(done->ItemIndex()), QVariant(QStringLiteral("да")));
    // The row has a place for the hidden column, but its value stays null.
    EXPECT_TRUE(xp::varIsNull(n->getValue(hidden->ItemIndex())));
    // Cells takes the column first, then the row, and shows the same value as the node.
    EXPECT_EQ(tree->Cells(name->GridCol(), n->Row()), QStringLiteral("Иванов"));
}

TEST_F(TreeDialogs, EditingShowsTheFocusedRowAndWritesItBack)
{
    // Returns without a dialog, so no action is registered for it.
    EXPECT_FALSE(EditTreeRowByDialog(tree, nullptr)) << "no focused node";
    // The count is left unset, so its editor opens empty and typing "3" gives exactly "3".
    TcxTreeListNode *n = tree->Add();
    n->setValue(name->ItemIndex(), QStringLiteral("Петров"));
    n->setValue(done->ItemIndex(), QStringLiteral("да"));
    // The dialog works on the focused node, so the focus must be set before it is called.
    tree->SetFocusedNode(n);
    whenShown([](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Изменение"));
        EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("colName"))->text(), QStringLiteral("Петров"));
        auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("colDone"));
        EXPECT_TRUE(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        xp::testing::typeText(dialog->findChild<QLineEdit *>(QStringLiteral("colCount")), QStringLiteral("3"));
        press(dialog, "OkButton");
    });
    // Writes back what was changed, "да" to "нет" and the new count, while the untouched name
    // keeps its value.
    ASSERT_TRUE(EditTreeRowByDialog(tree, nullptr));
    EXPECT_EQ(n->getValue(done->ItemIndex()), QVariant(QStringLiteral("нет")));
    EXPECT_EQ(n->getValue(count->ItemIndex()), QVariant(QStringLiteral("3")));
    EXPECT_EQ(n->getValue(name->ItemIndex()), QVariant(QStringLiteral("Петров")));

    // Nothing was edited, so Cancel closes without a question, and the row keeps the values of the
    // first edit.
    whenShown([](QDialog *dialog) { press(dialog, "CancelButton"); });
    EXPECT_FALSE(EditTreeRowByDialog(tree, nullptr, true));
    EXPECT_EQ(n->getValue(done->ItemIndex()), QVariant(QStringLiteral("нет")));
}

} // namespace
