/*
 * Exercises the data-bound controls against a small dataset of two records. bound() creates a
 * control on the fixture's window and ties it to a field through the shared data source; show()
 * displays the window and gives a control the focus before input is sent. Input takes the dataset
 * from browse to edit state, Post has the control's value written to the field, and moving to
 * another record or cancelling loads the control again. Handlers append to events, so that their
 * order can be compared.
 */
#include "cxDBControls.h"

#include "ControlsTestSupport.h"
#include "DBTestSupport.h"
#include "TestLog.h"
#include "Exception.h"
#include "Variants.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using xp::testing::typeText;

// One record of a person: the fields the forms bind.
class DBControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        // The gaps matter to the tests: record 1 has a null flag and a null born, record 2 has a
        // null rank and a note that itself reads "(memo)". The tests start on record 1.
        xp::testing::fillDataset(ds,
                                 {{QStringLiteral("id"), ftInteger},
                                  {QStringLiteral("name"), ftString},
                                  {QStringLiteral("note"), ftMemo},
                                  {QStringLiteral("flag"), ftString},
                                  {QStringLiteral("born"), ftDate},
                                  {QStringLiteral("rank"), ftInteger}},
                                 {{1, QStringLiteral("Иванов"), QStringLiteral("Текст заметки"), xp::varNull(),
                                   xp::varNull(), 2},
                                  {2, QStringLiteral("Петров"), QStringLiteral("(memo)"), QStringLiteral("1"),
                                   QDate(2001, 5, 17), xp::varNull()}});
        source.SetDataSet(&ds);
        window.resize(400, 300);
        // Takes the focus away from the control under test.
        other = new QLineEdit(&window);
        other->move(10, 250);
    }

    // The window owns the new control. Once the field is set, the control shows the current
    // record, even before the window is visible.
    template <typename Control>
    Control *bound(const QString &field)
    {
        auto *control = new Control(&window);
        control->move(10, 10);
        control->resize(200, 26);
        control->SetDataSource(&source);
        control->SetDataField(field);
        return control;
    }

    // The window has to be active for setFocus to move the keyboard focus at once; pending events
    // are processed so that this has happened before the test types.
    void show(QWidget *focus)
    {
        xp::testing::showAndWait(&window);
        window.activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    // Members are destroyed from the last to the first: window goes with its controls, then
    // source, then ds, so a control does not outlive the source and dataset it is bound to.
    TBufDataset ds;
    TDataSource source;
    QWidget window;
    QLineEdit *other = nullptr;
    QStringList events;
};

TEST_F(DBControlsTest, TypingMarksTheLinkModifiedThenFiresOnChangeAndEditValueChanged)
{
    auto *edit = bound<TcxDBTextEdit>(QStringLiteral("name"));
    edit->setOnChange([this](QObject *) { events << QStringLiteral("OnChange"); });
    edit->Properties()->setOnEditValueChanged([this, edit](QObject *) {
        events << QStringLiteral("OnEditValueChanged");
        // Checked inside the handler, because the link has to be marked before the event is
        // raised. The comparison of events below proves that the handler ran.
        EXPECT_TRUE(edit->DataLink().IsModified());
    });
    EXPECT_EQ(edit->text(), QStringLiteral("Иванов"));
    show(edit);
    // Position 6 is behind the six letters of "Иванов", so the typed letter gives "Иванова".
    edit->setCursorPosition(6);
    typeText(edit, QStringLiteral("а"));
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(events, (QStringList{QStringLiteral("OnChange"), QStringLiteral("OnEditValueChanged")}));
    EXPECT_TRUE(edit->DataLink().IsModified());
    // The edit still has the focus, so it is Post that brings the typed text into the field.
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"name")->AsString(), QStringLiteral("Иванова"));
}

TEST_F(DBControlsTest, MaxLengthCutsByCharacters)
{
    struct Case
    {
        int maxLength;
        QString expected;
    };
    // 5 cuts the seven letters to "Корот", 0 means no limit, and 7 lets the word through exactly
    // at the limit.
    const Case cases[] = {{5, QStringLiteral("Корот")}, {0, QStringLiteral("Коротыш")}, {7, QStringLiteral("Коротыш")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maxLength);
        auto *edit = bound<TcxDBTextEdit>(QStringLiteral("name"));
        edit->Properties()->setMaxLength(c.maxLength);
        show(edit);
        edit->selectAll();
        typeText(edit, QStringLiteral("Коротыш"));
        EXPECT_EQ(edit->text(), c.expected);
        ds.Post();
        EXPECT_EQ(ds.FieldByName(u"name")->AsString(), c.expected);
        // Removed so that the next case's Post finds one control writing to the name field.
        delete edit;
    }
}

TEST_F(DBControlsTest, MemoPlaceholderIsReplacedByTheFieldText)
{
    struct Case
    {
        const char *what;
        int record;
        QString shown;
        QString expected;
    };
    // The placeholder counts only as the whole text, in either case, so "(memo" without its
    // bracket is kept. In record 2 the field itself reads "(memo)"; putting that in would show the
    // placeholder again, hence the empty text.
    const Case cases[] = {
        {"capitals: the memo's text", 1, QStringLiteral("(MEMO)"), QStringLiteral("Текст заметки")},
        {"a field that reads (memo) leaves it empty", 2, QStringLiteral("(Memo)"), QString()},
        {"no placeholder: kept", 1, QStringLiteral("(memo"), QStringLiteral("(memo")},
    };
    auto *edit = bound<TcxDBTextEdit>(QStringLiteral("note"));
    auto *combo = bound<TcxDBCombobox>(QStringLiteral("note"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ds.SetRecNo(c.record);
        edit->setText(c.shown);
        EXPECT_EQ(edit->text(), c.expected);
        combo->setEditText(c.shown);
        EXPECT_EQ(combo->currentText(), c.expected);
        // Setting the text the way the data link does applies the rule too.
        combo->SetComboText(c.shown);
        EXPECT_EQ(combo->currentText(), c.expected);
    }
}

TEST_F(DBControlsTest, InputIsRefusedWhereTheDatasetCannotBeEdited)
{
    ds.ReadOnly = true;
    auto *edit = bound<TcxDBTextEdit>(QStringLiteral("name"));
    auto *check = bound<TcxDBCheckBox>(QStringLiteral("flag"));
    check->move(10, 60);
    show(edit);
    EXPECT_TRUE(edit->isReadOnly());
    typeText(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("Иванов"));
    // The point lies on the indicator at the left. The null flag shows unchecked, so a click that
    // got through would leave the box checked.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    EXPECT_EQ(check->checkState(), Qt::Unchecked);
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(DBControlsTest, LeavingTheEditWritesTheFieldAndEscapeRestoresIt)
{
    auto *edit = bound<TcxDBTextEdit>(QStringLiteral("name"));
    show(edit);
    edit->selectAll();
    typeText(edit, QStringLiteral("Сидоров"));
    // Losing the focus writes the field but does not post the record, so Cancel can still bring
    // "Иванов" back, and the edit follows.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ds.FieldByName(u"name")->AsString(), QStringLiteral("Сидоров"));
    ds.Cancel();
    EXPECT_EQ(edit->text(), QStringLiteral("Иванов"));

    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    typeText(edit, QStringLiteral("Кузнецов"));
    // Here the edit keeps the focus: Escape alone puts the field's value back.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("Иванов"));
}

TEST_F(DBControlsTest, CheckBoxFollowsTheFieldAndWritesItsValues)
{
    auto *check = bound<TcxDBCheckBox>(QStringLiteral("flag"));
    EXPECT_EQ(check->ValueChecked(), QStringLiteral("1"));
    EXPECT_EQ(check->ValueUnchecked(), QStringLiteral("0"));
    // A null field without AllowGrayed shows unchecked.
    EXPECT_EQ(check->checkState(), Qt::Unchecked);

    check->Properties()->setOnChange([this](QObject *) { events << QStringLiteral("Properties.OnChange"); });
    check->Properties()->setOnEditValueChanged(
        [this](QObject *) { events << QStringLiteral("Properties.OnEditValueChanged"); });
    check->setOnChange([this](QObject *) { events << QStringLiteral("OnChange"); });

    // The state computed from the field.
    ds.Next();
    EXPECT_EQ(check->checkState(), Qt::Checked);
    // The control's own OnChange is absent, because moving to record 2 is not a change by the
    // user.
    EXPECT_EQ(events, (QStringList{QStringLiteral("Properties.OnChange"), QStringLiteral("Properties.OnEditValueChanged")}));

    // A user's change: the properties' events, then the field and OnChange.
    events.clear();
    // The entry carries the field's value at the time of the event: "OnChange=0" shows that the
    // field was written before the handler ran.
    check->setOnChange([this](QObject *) {
        events << QStringLiteral("OnChange=") + ds.FieldByName(u"flag")->AsString();
    });
    show(check);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    EXPECT_EQ(check->checkState(), Qt::Unchecked);
    // (Entering edit state reloads the field's state first.)
    ASSERT_GE(events.size(), 3);
    // The last three entries are compared, since the reload may put others in front of them.
    EXPECT_EQ(events.mid(events.size() - 3),
              (QStringList{QStringLiteral("Properties.OnChange"), QStringLiteral("Properties.OnEditValueChanged"),
                           QStringLiteral("OnChange=0")}));
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    EXPECT_EQ(ds.FieldByName(u"flag")->AsString(), QStringLiteral("1"));
    ds.Post();

    // A text neither value stands for is grayed; without AllowGrayed unchecked.
    ds.Edit();
    ds.FieldByName(u"flag")->SetAsString(QStringLiteral("да"));
    EXPECT_EQ(check->checkState(), Qt::Unchecked);
    check->SetAllowGrayed(true);
    // Reset has the link load the field again, now with the grayed state allowed; "да" is neither
    // "1" nor "0".
    check->DataLink().Reset();
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    // The assignment is refused, yet AllowGrayed reads false afterwards, although it was set to
    // true above.
    EXPECT_THROW(check->setProperties(TcxCheckBoxProperties(nullptr)), EConvertError);
    EXPECT_FALSE(check->AllowGrayed());
}

TEST_F(DBControlsTest, DateEditFiresItsEventsAfterTheLinkAndGivesNullForANullField)
{
    auto *date = bound<TcxDBDateEdit>(QStringLiteral("born"));
    EXPECT_TRUE(xp::varIsNull(date->GetEditValue()));
    EXPECT_TRUE(date->IsEmpty());
    // The entry tells whether the link was already marked as modified, which it must be when the
    // change comes from typing.
    date->Properties()->setOnChange([this, date](QObject *) {
        events << (date->DataLink().IsModified() ? QStringLiteral("OnChange(modified)") : QStringLiteral("OnChange"));
    });
    date->Properties()->setOnEditValueChanged([this](QObject *) { events << QStringLiteral("OnEditValueChanged"); });
    ds.Next();
    EXPECT_EQ(date->text(), QStringLiteral("17.05.2001"));
    EXPECT_EQ(date->GetEditValue().toDateTime().date(), QDate(2001, 5, 17));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last(), QStringLiteral("OnEditValueChanged"));

    show(date);
    events.clear();
    date->setCursorPosition(0);
    // Typed at the start, "01" replaces the two digits of the day: 17.05.2001 becomes 01.05.2001.
    // Only the first two entries are compared below, as the second key may add its own.
    QTest::keyClicks(date, QStringLiteral("01"));
    EXPECT_EQ(ds.State(), dsEdit);
    ASSERT_GE(events.size(), 2);
    EXPECT_EQ(events.mid(0, 2), (QStringList{QStringLiteral("OnChange(modified)"), QStringLiteral("OnEditValueChanged")}));
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"born")->AsDateTime().date(), QDate(2001, 5, 1));

    // An empty text writes Null.
    ds.Edit();
    date->clear();
    // The text was cleared from code, not typed, so the test marks the link itself for Post to
    // take the empty text over.
    date->DataLink().Modified();
    ds.Post();
    EXPECT_TRUE(ds.FieldByName(u"born")->IsNull());
}

TEST_F(DBControlsTest, ComboBoxWheelOnlyWhenEnabledAndPopupEventsInOrder)
{
    auto *combo = bound<TcxDBCombobox>(QStringLiteral("name"));
    combo->Properties()->Items().Assign(
        QStringList{QStringLiteral("Иванов"), QStringLiteral("Петров"), QStringLiteral("Сидоров")});
    // The items arrive after the binding, so the field is loaded once more with the list in place.
    combo->DataLink().Reset();
    EXPECT_EQ(combo->currentText(), QStringLiteral("Иванов"));
    show(combo);
    // Sends one notch downwards. While the wheel is disabled neither the text nor the dataset
    // state may change; once enabled it counts as input, takes the next item and puts the dataset
    // into edit state.
    auto wheel = [combo] {
        QWheelEvent event(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &event);
    };
    wheel();
    EXPECT_EQ(combo->currentText(), QStringLiteral("Иванов"));
    EXPECT_EQ(ds.State(), dsBrowse);
    combo->setMouseWheelEnabled(true);
    wheel();
    EXPECT_EQ(combo->currentText(), QStringLiteral("Петров"));
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"name")->AsString(), QStringLiteral("Петров"));

    combo->setOnDropDown([this](QObject *) { events << QStringLiteral("OnDropDown"); });
    combo->Properties()->setOnPopup([this](QObject *) { events << QStringLiteral("OnPopup"); });
    combo->showPopup();
    combo->hidePopup();
    EXPECT_EQ(events, (QStringList{QStringLiteral("OnDropDown"), QStringLiteral("OnPopup")}));
}

TEST_F(DBControlsTest, MemoAndSpinEditFireTheirPropertiesEvents)
{
    auto *memo = bound<TcxDBMemo>(QStringLiteral("note"));
    memo->setOnChange([this](QObject *) { events << QStringLiteral("OnChange"); });
    memo->Properties()->setOnEditValueChanged([this](QObject *) { events << QStringLiteral("OnEditValueChanged"); });
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Текст заметки"));
    show(memo);
    // The caret goes to the end so that "!" is appended to the note.
    memo->moveCursor(QTextCursor::End);
    typeText(memo, QStringLiteral("!"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("OnChange"), QStringLiteral("OnEditValueChanged")}));
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"note")->AsString(), QStringLiteral("Текст заметки!"));

    // This spin edit is bound to no field; a value set from code still raises the event, once.
    TcxDBSpinEdit spin;
    int fired = 0;
    spin.Properties()->setOnEditValueChanged([&](QObject *) { ++fired; });
    spin.setValue(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(DBControlsTest, LibraryLookupComboAndRadioGroupWriteTheirValues)
{
    TBufDataset ranks;
    xp::testing::fillDataset(ranks, {{QStringLiteral("rank_id"), ftInteger}, {QStringLiteral("title"), ftString}},
                             {{1, QStringLiteral("рядовой")}, {2, QStringLiteral("сержант")}, {3, QStringLiteral("лейтенант")}});
    TDataSource rankSource;
    rankSource.SetDataSet(&ranks);
    auto *lookup = bound<TDBLookupComboBox>(QStringLiteral("rank"));
    lookup->SetListSource(&rankSource);
    lookup->SetKeyField(QStringLiteral("rank_id"));
    lookup->SetListField(QStringLiteral("title"));
    EXPECT_EQ(lookup->count(), 3);
    EXPECT_EQ(lookup->currentText(), QStringLiteral("сержант"));
    // Edit state is entered by hand, because the index is set from code. Row 2 is "лейтенант" with
    // the key 3, and the key goes to the field, not the row or the title.
    ds.Edit();
    lookup->setCurrentIndex(2);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"rank")->AsInteger(), 3);
    ds.Next();
    // Record 2 has a null rank, which matches no key.
    EXPECT_EQ(lookup->currentIndex(), -1);

    auto *group = bound<TDBRadioGroup>(QStringLiteral("flag"));
    group->move(10, 60);
    group->resize(200, 120);
    group->SetItems({QStringLiteral("нет"), QStringLiteral("да")});
    group->SetValues({QStringLiteral("0"), QStringLiteral("1")});
    // The dataset is on record 2, whose flag "1" is the second of the values. Items and values
    // belong together by position, so the click on "нет" below writes "0".
    EXPECT_EQ(group->ItemIndex(), 1);
    show(group);
    QTest::mouseClick(group->Button(0), Qt::LeftButton, {}, QPoint(8, group->Button(0)->height() / 2));
    EXPECT_EQ(ds.FieldByName(u"flag")->AsString(), QStringLiteral("0"));
    ds.Post();
}

// Adds nothing to the fixture; it gives the tests of TcxRxDBDateEdit a suite name of their own.
class RxDBDateEditTest : public DBControlsTest
{
};

TEST_F(RxDBDateEditTest, ReadOnlyFieldKeepsTheCalendarClosed)
{
    auto *date = bound<TcxRxDBDateEdit>(QStringLiteral("born"));
    ds.FieldByName(u"born")->ReadOnly = true;
    // The field became read-only after the control was bound, so the link is reset to take that
    // in. The dataset as a whole can still be edited.
    date->DataLink().Reset();
    show(date);
    EXPECT_TRUE(date->ReadOnly());
    date->ShowCalendarPopup();
    EXPECT_FALSE(date->PopupVisible());
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(RxDBDateEditTest, CalendarOpensOnTheTextAndAnUnreadableTextKeepsItsDate)
{
    auto *date = bound<TcxRxDBDateEdit>(QStringLiteral("born"));
    ds.Next();
    show(date);
    date->ShowCalendarPopup();
    ASSERT_TRUE(date->PopupVisible());
    EXPECT_EQ(date->Calendar()->selectedDate(), QDate(2001, 5, 17));
    date->ClosePopup();

    // Records what the controls would show as dialogs: the unreadable text must open the calendar
    // on the earlier date without an error message.
    xp::testing::ControlDialogsScope dialogs;
    date->setText(QStringLiteral("99.99.2001"));
    date->ShowCalendarPopup();
    ASSERT_TRUE(date->PopupVisible());
    EXPECT_EQ(date->Calendar()->selectedDate(), QDate(2001, 5, 17));
    EXPECT_TRUE(dialogs.dialogs.calls().isEmpty());
    // Below the edit, right edges lined up (within the work area).
    const QRect edit(date->mapToGlobal(QPoint(0, 0)), date->size());
    const QRect work = date->screen()->availableGeometry();
    // Read while the popup is still open, since the expected place depends on its actual size.
    EXPECT_EQ(date->Popup()->pos(),
              xp::rxDatePopupPosition(edit, date->Popup()->size(), work, 0));
    date->ClosePopup();
}

} // namespace
