// The event's record form against the real data service: the flags of its
// rhythm and marks, its span and month, the checks and the save of the
// event row.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpEventEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QTabWidget>

// Declared by hand for the last test. The parameter type must match the definition, or the program
// will not link.
void registerEventsModule(xp::TModuleRegistry &Registry);

namespace {

// The logged-in user. In the seed he is a working employee and holds position 24741 in the
// cathedra, so he can appear among the responsible persons and among the candidates.
constexpr int kEventUser = 24701;

// Event 24721 is the stored one, with a faculty link, an employee link and one participant. The
// units form a chain: group 24733 in cathedra 24732 in faculty 24731. Two rows are there to be
// left out: 24703 is dismissed and nobody holds position 24742. The school year runs from 2000 to
// 2100, so it covers both the stored dates of 2024 and the test clock. setval moves the sequence
// past the seeded key, so that new events cannot collide with it.
const char *const kEventEditSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (24701, 'Морозов', 'Сергей', 'Петрович');
INSERT INTO acttype (acid, name) VALUES (24711, 'Конференция');
INSERT INTO news2 (nid, title, author, message, "date", dend, show, ev_type_id, participants_type, acid, mid, lang) VALUES
  (24721, 'Военно-научная конференция', 'Актовый зал', 'Пленарное заседание', '2024-03-28 09:00', '2024-04-05 17:00',
   601, 2, 1, 24711, 24702, '');
SELECT setval('news2_nid_seq', 24800);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (24702, 'Ковалёв', 'Игорь', 'Николаевич'),
  (24703, 'Волков', 'Иван', 'Петрович');
INSERT INTO teachers (mid, cid) VALUES (24701, -1), (24702, -1), (24703, -1);
INSERT INTO xp_personal_file (mid, workstatus) VALUES (24701, 'Работает'), (24702, 'Работает'), (24703, 'Уволен');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (24730, 'Текущий', '2000-09-01', '2100-08-31');
INSERT INTO faculty (idfaculty, faculty) VALUES (24731, 'Факультет связи');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (24732, 'Кафедра радиосвязи', 24731);
INSERT INTO groupname (gid, name, idcathedra) VALUES (24733, 'С-11', 24732);
INSERT INTO positions (pid, name) VALUES (24741, 'Начальник кафедры'), (24742, 'Вакантная должность');
INSERT INTO cathedra_personnel (cid, positionid, mid) VALUES (24732, 24741, 24701);
INSERT INTO newsclass (nid, gid, gtype) VALUES (24721, 24731, 0);
INSERT INTO newsteachers (nid, mid) VALUES (24721, 24702);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (24751, 'Белов', 'Андрей', 'Ильич');
INSERT INTO students (mid) VALUES (24751);
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_to) VALUES (24751, -1, NULL, '2020-01-01', 24733);
INSERT INTO faculty_personnel (facultyid, mid) VALUES (24731, 24702);
INSERT INTO newsmembers (nid, mid, IsPlan, IsFact, IsWinner, IsPrizer, comment) VALUES
  (24721, 24702, 1, 1, -1, 0, 'Доклад');
)SQL";

// A fixed moment in the middle of November 2026. The default span and month of a new event are
// derived from it, so the expected dates do not depend on the day of the run.
QDateTime eventEditClock()
{
    return QDateTime(QDate(2026, 11, 11), QTime(9, 30));
}

} // namespace

// The form is made the way the program makes it, by table name through the edit form registry,
// with a fake access service and a fixed clock behind it. A test calls open() with a key, or with
// 0 for a new event, changes the widgets, saves or cancels, and then compares the tables and the
// recorded warnings. The members are put in place before open(), because the form takes rights,
// user and date from them.
class EventEditForm : public xp::testing::ModuleTest
{
protected:
    // The base class goes first, since db() is used straight after it. A failing script ends the
    // suite with the database's own message.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kEventEditSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The registry is global. It is emptied first, so that "news2" leads to this form and to
        // nothing registered earlier.
        EditFormRegistry().Clear();
        RegisterEditForm<TxpEventEditForm>(QStringLiteral("news2"));
        SetAccessService(&m_access);
        m_oldMid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = kEventUser;
        xp::setClock(&eventEditClock);
    }
    void TearDown() override
    {
        // m_form is null when a test never opened the form or could not get it. The flag
        // suppresses the question about unsaved changes, which would otherwise wait for an answer
        // nobody gives.
        if (m_form) {
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        // Lets go of the form while the clock, the user and the access service are still in place,
        // as its destruction may still need them.
        m_ref.reset();
        // Objects given to deleteLater() are destroyed by an event loop, and none is running here.
        // Sending these events by hand destroys them before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        xp::setClock(nullptr);
        xpApp().GetUserInfo()->Mid = m_oldMid;
        // The service is a member of the fixture and dies with it, so the global pointer must not
        // outlive this call.
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Id 0 asks for a new record. Level is set between creation and showing, so that the form
    // already has it when it fills its fields. ASSERT macros cannot be used in a function that
    // returns a value, so a failure is recorded and null is returned; the tests check for that
    // before going on.
    TxpEventEditForm *open(qint32 Id, int Level = 0)
    {
        m_ref = CreateEditForm(QStringLiteral("news2"), QStringLiteral("nID"), nullptr, QString(), Id);
        m_form = qobject_cast<TxpEventEditForm *>(m_ref.get());
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        m_form->Level = Level;
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        QApplication::processEvents();
        return m_form;
    }
    // The texts of warnings and error reports, in order of appearance. An empty list after a save
    // means that nothing was refused and nothing failed.
    QStringList warnings() const
    {
        QStringList texts;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == QLatin1String("ShowWarning") || c.operation == QLatin1String("ShowErrorReport"))
                texts.append(c.texts.value(0));
        return texts;
    }
    // The place as typed into its bound edit.
    void setPlace(const QString &Text)
    {
        // A field can be written only while the table is in an edit or insert state. A browsing
        // table is switched first; a new record is already being inserted and is left as it is.
        if (m_form->Table->State() == dsBrowse)
            m_form->Table->Edit();
        m_form->Table->FieldByName(QStringLiteral("author"))->SetAsString(Text);
    }

    // Full rights by default. The read-only test changes Fallback before it opens the form.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Holds the form; m_form below merely watches it and turns null when the form is destroyed.
    TxpEditFormRef m_ref;
    QPointer<TxpEventEditForm> m_form;
    int m_oldMid = 0;
};

// The flags are one number built from the widgets. 601 is 1 + 8 + 16 + 64 + 512 and brings back
// several widgets at once, so a single part lost on the way would change the sum.
TEST_F(EventEditForm, TheShowFlagsGoBackAsTheyCame)
{
    TxpEventEditForm *f = open(0);
    ASSERT_TRUE(f);
    // A new event is a shown daily one.
    EXPECT_EQ(f->GetShowFlags(), 5);
    // All values go through the same form one after another. 601 is followed by 7, so weekdays
    // left ticked from the weekly value would show up in the next result.
    for (const int show : {1, 601, 7, 5}) {
        SCOPED_TRACE(show);
        // The value passes through the radio buttons, boxes and weekday list and is put together
        // again from them.
        f->SetShowFlags(show);
        EXPECT_EQ(f->GetShowFlags(), show);
    }
    // Weekly on Tuesday and Friday, highlighted, shown.
    f->SetShowFlags(601);
    EXPECT_TRUE(f->rbWeekly->isChecked());
    // isHidden() tells whether the list itself was hidden, whatever page or window it is on.
    EXPECT_FALSE(f->cbWeekDays->isHidden());
    QList<int> days;
    // The list counts the days from Monday as 0, so Tuesday and Friday are 1 and 4.
    for (int i = 0; i < 7; ++i)
        if (f->cbWeekDays->Checked(i))
            days.append(i);
    EXPECT_EQ(days, QList<int>({1, 4}));
    EXPECT_TRUE(f->edtFavourite->isChecked());
    EXPECT_FALSE(f->cbSport->isEnabled());
    // Leaving the weekly rhythm must also hide the weekday list.
    f->SetShowFlags(1);
    EXPECT_TRUE(f->rbUnique->isChecked());
    EXPECT_TRUE(f->cbWeekDays->isHidden());
}

TEST_F(EventEditForm, AHighlightedEventIsNoSportEvent)
{
    TxpEventEditForm *f = open(0);
    ASSERT_TRUE(f);
    // Ticked first, so that the click on the highlight has something to clear.
    f->cbSport->setChecked(true);
    // click() acts like the user and runs the handler. It both unticks the sport box and locks it.
    f->edtFavourite->click();
    EXPECT_FALSE(f->cbSport->isChecked());
    EXPECT_FALSE(f->cbSport->isEnabled());
    // Taking the highlight off unlocks the box but does not bring the old tick back.
    f->edtFavourite->click();
    EXPECT_TRUE(f->cbSport->isEnabled());
    EXPECT_FALSE(f->cbSport->isChecked());
}

TEST_F(EventEditForm, ANewEventStartsWithTheMonthAndIsSavedWithItsLevel)
{
    // Level 2 must reach the event type box and, through it, ev_type_id in the saved row.
    TxpEventEditForm *f = open(0, 2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Календарь основных мероприятий. Новая запись."));
    EXPECT_EQ(f->PageControl->currentWidget(), f->MainPage);
    // The clock says 11 November, and the span is the whole month around it, from the 1st to the
    // 30th, with hours from 8:00 to 18:00.
    EXPECT_EQ(f->edtDateFrom->Date(), QDate(2026, 11, 1));
    EXPECT_EQ(f->edtDateTo->Date(), QDate(2026, 11, 30));
    EXPECT_EQ(f->edtTimeFrom->time(), QTime(8, 0));
    EXPECT_EQ(f->edtTimeTo->time(), QTime(18, 0));
    EXPECT_TRUE(f->rbDaily->isChecked());
    EXPECT_EQ(f->cbMonthandYear->currentText(), QStringLiteral("Ноябрь 2026"));
    EXPECT_EQ(f->cbEventType->currentIndex(), 2);
    f->NameEdit->setPlainText(QStringLiteral("Смотр строя и песни"));
    setPlace(QStringLiteral("Плац"));
    f->EventEdit->setPlainText(QStringLiteral("Строевой смотр подразделений."));
    // Calls the handler directly, so an exception from the save would surface in the test itself.
    f->SaveButtonClick();
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    // In the expected row 5 is the shown daily rhythm, 2 the level passed to open() and 24701 the
    // logged-in user as the creator. The last "t" says that lang is an empty string: with a NULL
    // the comparison would be NULL too, and concat_ws would leave it out.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', title, author, message, \"date\", dend, show, ev_type_id, "
                                    "participants_type, mid, lang = '') FROM news2 WHERE title = 'Смотр строя и песни'")),
              QStringLiteral("Смотр строя и песни|Плац|Строевой смотр подразделений.|2026-11-01 08:00:00|2026-11-30 18:00:00"
                             "|5|2|0|24701|t"));
}

TEST_F(EventEditForm, TheChecksComeInOrderOnTheMainPage)
{
    struct Case
    {
        QDate from, to;
        QTime start, end;
        QString title, place, warning;
        const char *focused;
    };
    // Each row breaks one rule and keeps the other three, so the warning can come from that rule
    // alone. The dates and the times are compared separately: in the second row the event ends a
    // day later, and 10:00 to 9:00 is refused all the same.
    const QList<Case> cases = {
        {QDate(2024, 3, 5), QDate(2024, 3, 4), QTime(8, 0), QTime(9, 0), QStringLiteral("Т"), QStringLiteral("М"),
         QStringLiteral("Дата начала периода не может быть больше даты конца периода."), "edtDateFrom"},
        // A later end date does not let the start time pass the end time.
        {QDate(2024, 3, 5), QDate(2024, 3, 6), QTime(10, 0), QTime(9, 0), QStringLiteral("Т"), QStringLiteral("М"),
         QStringLiteral("Время начала мероприятия не может быть больше времени окончания мероприятия."), "edtTimeFrom"},
        {QDate(2024, 3, 5), QDate(2024, 3, 5), QTime(8, 0), QTime(9, 0), QStringLiteral("  \n "), QStringLiteral("М"),
         QStringLiteral("Укажите название."), "NameEdit"},
        {QDate(2024, 3, 5), QDate(2024, 3, 5), QTime(8, 0), QTime(9, 0), QStringLiteral("Т"), QStringLiteral("   "),
         QStringLiteral("Укажите место проведения мероприятия."), "PlaceEdit"},
    };
    TxpEventEditForm *f = open(0);
    ASSERT_TRUE(f);
    // Without an active window there is no focus widget, and the checks at the end of the loop
    // would fail.
    f->activateWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warning.toStdString());
        // Every case starts from the first page, whatever the previous one left open.
        f->PageControl->setCurrentIndex(0);
        f->edtDateFrom->setDate(c.from);
        f->edtDateTo->setDate(c.to);
        f->edtTimeFrom->setTime(c.start);
        f->edtTimeTo->setTime(c.end);
        f->NameEdit->setPlainText(c.title);
        setPlace(c.place);
        // The calls of earlier cases are still in the log, so the difference is checked: one
        // dialog for each attempt.
        const qsizetype before = m_dialogs.calls().size();
        f->SaveButtonClick();
        ASSERT_EQ(m_dialogs.calls().size(), before + 1);
        EXPECT_EQ(m_dialogs.calls().last().texts.value(0), c.warning);
        EXPECT_EQ(f->PageControl->currentWidget(), f->MainPage);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focused));
    }
    // The one row is the seeded event; none of the four refused saves added another.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM news2")), QStringLiteral("1"));
}

TEST_F(EventEditForm, AStoredEventOpensOnItsMiddleMonthAndAMonthChoiceSetsTheSpan)
{
    TxpEventEditForm *f = open(24721);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Календарь основных мероприятий. Изменение."));
    EXPECT_EQ(f->NameEdit->toPlainText(), QStringLiteral("Военно-научная конференция"));
    EXPECT_EQ(f->PlaceEdit->text(), QStringLiteral("Актовый зал"));
    EXPECT_EQ(f->EventEdit->toPlainText(), QStringLiteral("Пленарное заседание"));
    // The stored timestamps are split into separate date and time editors.
    EXPECT_EQ(f->edtDateFrom->Date(), QDate(2024, 3, 28));
    EXPECT_EQ(f->edtDateTo->Date(), QDate(2024, 4, 5));
    EXPECT_EQ(f->edtTimeFrom->time(), QTime(9, 0));
    EXPECT_EQ(f->edtTimeTo->time(), QTime(17, 0));
    // The span runs from 28 March to 5 April, eight days; four days on from its start is 1 April,
    // hence April and not the month the event begins in.
    EXPECT_EQ(f->cbMonthandYear->currentText(), QStringLiteral("Апрель 2024"));
    EXPECT_EQ(f->cxNewsType->Text(), QStringLiteral("Конференция"));
    EXPECT_EQ(f->GetShowFlags(), 601);

    // Choosing a month replaces both dates. February 2024 is in a leap year, so the last day must
    // be the 29th.
    f->cbMonthandYear->setCurrentIndex(f->cbMonthandYear->findText(QStringLiteral("Февраль 2024")));
    EXPECT_EQ(f->edtDateFrom->Date(), QDate(2024, 2, 1));
    EXPECT_EQ(f->edtDateTo->Date(), QDate(2024, 2, 29));

    // A one-off event: one day, the day's hours.
    f->edtDateFrom->setDate(QDate(2024, 2, 10));
    // The click pulls the end date back from 29 to 10 February and replaces the stored hours 9:00
    // to 17:00 with 8:00 to 18:00.
    f->rbUnique->click();
    EXPECT_EQ(f->edtDateTo->Date(), QDate(2024, 2, 10));
    EXPECT_EQ(f->edtTimeFrom->time(), QTime(8, 0));
    EXPECT_EQ(f->edtTimeTo->time(), QTime(18, 0));
    // Of the flags 601 the one-off event leaves 17, which is 1 + 16: the weekly rhythm and its
    // days are gone, while shown and highlighted stay. The level becomes 0, as open() was called
    // without one, though the row held 2. The creator remains 24702 although 24701 saves, and the
    // news type 24711 is kept.
    f->SaveButtonClick();
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    // The creator stays; the level is the one chosen.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', \"date\", dend, show, ev_type_id, mid, acid) FROM news2 WHERE nid = 24721")),
              QStringLiteral("2024-02-10 08:00:00|2024-02-10 18:00:00|17|0|24702|24711"));
}

TEST_F(EventEditForm, CancellingAsksOnlyAfterTheDescriptionChanged)
{
    {
        TxpEventEditForm *f = open(24721);
        ASSERT_TRUE(f);
        // Watches for modal windows. No answer is prepared, as an unchanged form must close
        // without asking.
        xp::testing::ModalDriver driver;
        f->CancelEdit();
        QApplication::processEvents();
        EXPECT_TRUE(driver.seen().isEmpty());
        EXPECT_FALSE(f->isVisible());
    }
    // The form is hidden but still held by m_ref. It is released here, so that the second form
    // opens the record afresh.
    m_form->CloseWithoutQuestion = true;
    m_ref.reset();
    TxpEventEditForm *f = open(24721);
    ASSERT_TRUE(f);
    // The description is changed through its editor and not saved, which is what makes the next
    // cancel ask.
    f->EventEdit->setPlainText(QStringLiteral("Изменённое описание"));
    xp::testing::ModalDriver driver;
    // The answer has to be prepared before CancelEdit(), which does not return until the question
    // is closed.
    driver.then([](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Нет")); });
    f->CancelEdit();
    QApplication::processEvents();
    // Asserted before first(), and it also shows that the question was asked once.
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen().first().text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
    // "Нет" discards the change: the row keeps its old description.
    EXPECT_EQ(scalar(QStringLiteral("SELECT message FROM news2 WHERE nid = 24721")), QStringLiteral("Пленарное заседание"));
}

// A list is a string with a comma before and after each key, and an empty list is an empty string
// without commas. The commas let a key be matched whole: looking for ",2," cannot hit the 2 inside
// ",12,".
TEST_F(EventEditForm, KeyListsMatchWholeKeysOnly)
{
    struct Case
    {
        QString list;
        qint64 key;
        bool add;
        QString result;
    };
    // Adding a key that is there already changes nothing, and neither does removing one that is
    // not. Taking out the last key gives the empty string and not a lone comma, so a test for
    // emptiness keeps working.
    const QList<Case> cases = {
        {QString(), 3, true, QStringLiteral(",3,")},
        {QStringLiteral(",3,"), 17, true, QStringLiteral(",3,17,")},
        {QStringLiteral(",3,17,"), 17, true, QStringLiteral(",3,17,")},
        {QStringLiteral(",12,2,"), 2, false, QStringLiteral(",12,")},
        {QStringLiteral(",12,"), 2, false, QStringLiteral(",12,")},
        {QStringLiteral(",12,"), 12, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        EXPECT_EQ(c.add ? TxpEventEditForm::AddListKey(c.list, c.key) : TxpEventEditForm::RemoveListKey(c.list, c.key), c.result);
    }
    // The outer commas are dropped and the inner ones stay; an empty list stays empty.
    EXPECT_EQ(TxpEventEditForm::ListKeys(QStringLiteral(",3,17,")), QStringLiteral("3,17"));
    EXPECT_EQ(TxpEventEditForm::ListKeys(QString()), QString());
}

TEST_F(EventEditForm, TheTickedGroupsAndResponsiblePersonsAreStored)
{
    TxpEventEditForm *f = open(24721);
    ASSERT_TRUE(f);
    // The stored faculty link is ticked; the cathedra and its group below it.
    ASSERT_EQ(f->ComboClasses->count(), 3);
    // Each level is indented by two more spaces: faculty, cathedra, group.
    EXPECT_EQ(f->ComboClasses->item(0)->text(), QStringLiteral("Факультет связи"));
    EXPECT_EQ(f->ComboClasses->item(1)->text(), QStringLiteral("  Кафедра радиосвязи"));
    EXPECT_EQ(f->ComboClasses->item(2)->text(), QStringLiteral("    С-11"));
    EXPECT_EQ(f->ComboClasses->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(f->GroupsList, QStringLiteral(",24731,"));
    f->ComboClasses->item(2)->setCheckState(Qt::Checked);
    // The group's key is not its bare gid: 805331101 is 24733 + 3 * 268435456, and 3 is the gtype
    // saved with it further down. The faculty has gtype 0 and keeps its plain 24731. Thus one list
    // can hold units of different kinds without their keys colliding.
    EXPECT_EQ(f->GroupsList, QStringLiteral(",24731,805331101,"));
    // Unticking the faculty removes its key and leaves the group's tick alone.
    f->ComboClasses->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(f->GroupsList, QStringLiteral(",805331101,"));
    // Employees at work, the user first; the stored one ticked.
    EXPECT_TRUE(f->ResponsibilityType[2]->isChecked());
    // 24703 is dismissed and not offered. The user stands first although Ковалёв would precede him
    // by the alphabet.
    ASSERT_EQ(f->TeachersCheckListBox->count(), 2);
    EXPECT_EQ(f->TeachersCheckListBox->item(0)->text(), QStringLiteral("Морозов Сергей Петрович"));
    EXPECT_EQ(f->TeachersCheckListBox->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(f->ResponsiblesList, QStringLiteral(",24702,"));
    // By position now: only held positions; the employee links go at the save.
    f->ResponsibilityType[0]->click();
    // Position 24742 has no holder and is left out. The switch of kind refills the box with other
    // records, so the ticked employee keys must not be carried over as position keys.
    ASSERT_EQ(f->TeachersCheckListBox->count(), 1);
    EXPECT_EQ(f->TeachersCheckListBox->item(0)->text(), QStringLiteral("Начальник кафедры"));
    EXPECT_EQ(f->ResponsiblesList, QString());
    // The handler puts the position's key on the list, which the save then writes.
    f->TeachersCheckListBox->item(0)->setCheckState(Qt::Checked);
    f->SaveButtonClick();
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    // The combined key goes into newsclass as it is, next to its gtype, and the faculty's old link
    // is gone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(gid || ':' || gtype, ',' ORDER BY gid) FROM newsclass WHERE nid = 24721")),
              QStringLiteral("805331101:3"));
    // The responsible position lands in its own table, and the employee link the event had before
    // must disappear from newsteachers, so that one kind of responsible person remains.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(positionid::text, ',') FROM newspositions WHERE nid = 24721")),
              QStringLiteral("24741"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM newsteachers WHERE nid = 24721")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT participants_type FROM news2 WHERE nid = 24721")), QStringLiteral("1"));
}

TEST_F(EventEditForm, ANewEventWithNothingTickedHasNoLinks)
{
    TxpEventEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GroupsList, QString());
    // Employees are the kind chosen for a new event, but nobody is ticked.
    EXPECT_TRUE(f->ResponsibilityType[2]->isChecked());
    f->NameEdit->setPlainText(QStringLiteral("Без участников"));
    setPlace(QStringLiteral("Клуб"));
    f->SaveButtonClick();
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    // The key comes from the sequence, so it is read back by the title. It is asserted because an
    // empty value would break the next statement.
    const QString nid = scalar(QStringLiteral("SELECT nid FROM news2 WHERE title = 'Без участников'"));
    ASSERT_FALSE(nid.isEmpty());
    // Counts cannot be negative, so a sum of 0 proves that each of the four link tables is empty
    // for this event.
    EXPECT_EQ(scalar(QStringLiteral("SELECT (SELECT count(*) FROM newsclass WHERE nid = %1) + (SELECT count(*) FROM newsteachers "
                                    "WHERE nid = %1) + (SELECT count(*) FROM newspositions WHERE nid = %1) + "
                                    "(SELECT count(*) FROM newsdivisions WHERE nid = %1)")
                         .arg(nid)),
              QStringLiteral("0"));
}

TEST_F(EventEditForm, AFailingLinkLeavesEveryLinkAsItWas)
{
    TxpEventEditForm *f = open(24721);
    ASSERT_TRUE(f);
    // Two kinds of links are changed, a unit and an employee, so a partly kept save would be
    // visible in either table.
    f->ComboClasses->item(2)->setCheckState(Qt::Checked);
    f->TeachersCheckListBox->item(0)->setCheckState(Qt::Checked);
    {
        // The members' batch fails after the links' one went through.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("newsmembers"), QStringLiteral("UPDATE"),
                                            QStringLiteral("no update"));
        // Runs the save the way the program does, with Guard turning the failure into the single
        // report counted below. Called directly, the error would leave the test instead.
        f->Guard(QStringLiteral("SaveButtonClick"), [f] { f->SaveButtonClick(); });
    }
    ASSERT_EQ(warnings().size(), 1);
    // The added group and employee are absent and the seeded links are still there, though their
    // own statements had succeeded.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(gid::text, ',') FROM newsclass WHERE nid = 24721")), QStringLiteral("24731"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mid::text, ',') FROM newsteachers WHERE nid = 24721")), QStringLiteral("24702"));
    // The participant's row is compared whole, with the -1 of the winner's mark as it was seeded.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', mid, isplan, isfact, iswinner, comment) FROM newsmembers WHERE nid = 24721")),
              QStringLiteral("24702|1|1|-1|Доклад"));
}

namespace {

// "mid:plan/fact/winner/prizer:result" per row of the grid.
QStringList eventMembers(TxpEventEditForm *f)
{
    // The rows are listed in the order of the grid, so comparing the result also checks the
    // sorting.
    QStringList rows;
    for (int i = 0; i < f->MembersGrid->GetRowsCount(); ++i) {
        TcxTreeListNode *n = f->MembersGrid->getItem(i);
        // Reads a mark as true for any number but zero, so that the seeded -1 and a 1 are both
        // shown as "1".
        const auto m = [n](TcxTreeListColumn *c) { return n->getValue(c->GetItemIndex()).toBool() ? QStringLiteral("1") : QStringLiteral("0"); };
        rows << QStringLiteral("%1:%2%3%4%5:%6")
                    .arg(n->getValue(f->MidColumn->GetItemIndex()).toString(), m(f->PlanColumn), m(f->FactColumn),
                         m(f->WinnerColumn), m(f->PrizerColumn), n->getValue(f->CommentColumn->GetItemIndex()).toString());
    }
    return rows;
}

// Finds a participant by the key in the row and returns null if he is not in the grid. The tests
// call it after ticking units, because a tick refills the grid and a node found earlier might be
// gone.
TcxTreeListNode *eventMember(TxpEventEditForm *f, int Mid)
{
    for (int i = 0; i < f->MembersGrid->GetRowsCount(); ++i)
        if (f->MembersGrid->getItem(i)->getValue(f->MidColumn->GetItemIndex()).toInt() == Mid)
            return f->MembersGrid->getItem(i);
    return nullptr;
}

} // namespace

TEST_F(EventEditForm, TheCandidatesFollowTheTickedUnitsAndKeepTheirMarks)
{
    TxpEventEditForm *f = open(24721);
    ASSERT_TRUE(f);
    // The faculty's staff, with the stored marks.
    EXPECT_EQ(eventMembers(f), QStringList({QStringLiteral("24702:1110:Доклад")}));
    // The one row is planned, so all rows are, and the button offers to clear the marks.
    EXPECT_EQ(f->PlanCount, 1);
    EXPECT_EQ(f->btSelAllPlan->Caption(), QStringLiteral("Снять все отметки План"));
    // The cathedra and its group add their people; the marks stay.
    f->ComboClasses->item(1)->setCheckState(Qt::Checked);
    f->ComboClasses->item(2)->setCheckState(Qt::Checked);
    // The learner comes first, then the staff by surname. 24702 belongs to the faculty and keeps
    // the marks and the result he had before the grid was filled again.
    EXPECT_EQ(eventMembers(f), QStringList({QStringLiteral("24751:0000:"), QStringLiteral("24702:1110:Доклад"),
                                            QStringLiteral("24701:0000:")}));
    // One of three rows is planned now, so the button goes back to offering to mark everybody. All
    // three units are ticked, so the button for the units offers to clear them.
    EXPECT_EQ(f->btSelAllPlan->Caption(), QStringLiteral("Выделить всех План"));
    EXPECT_EQ(f->btSelAllgroups->Caption(), QStringLiteral("Снять отметки"));
    TcxTreeListNode *learner = eventMember(f, 24751);
    ASSERT_TRUE(learner);
    // setValue() changes the cell alone. MemberEdited() is what the grid would call after an edit,
    // and it applies the rules and keeps the mark.
    learner->setValue(f->PlanColumn->GetItemIndex(), true);
    f->MemberEdited(learner, f->PlanColumn);
    // Both kinds of quotes and a backslash have to survive the filter and the save unchanged.
    learner->setValue(f->CommentColumn->GetItemIndex(), QStringLiteral("Кавычки ' \" и \\"));
    f->MemberEdited(learner, f->CommentColumn);
    // Participants only, and back: nothing lost.
    f->AdvGlBtFilterMembers->click();
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    EXPECT_EQ(f->AdvGlBtFilterMembers->Caption(), QStringLiteral("Все"));
    // The working table's rows, in no particular order.
    QStringList only = eventMembers(f);
    // Sorted here, because the order of the filtered rows is not promised.
    only.sort();
    EXPECT_EQ(only, QStringList({QStringLiteral("24702:1110:Доклад"), QStringLiteral("24751:1000:Кавычки ' \" и \\")}));
    f->AdvGlBtFilterMembers->click();
    EXPECT_EQ(f->AdvGlBtFilterMembers->Caption(), QStringLiteral("Только участники"));
    // With everybody shown again, the unmarked 24701 is back, the order is the former one, and the
    // marks made before the filter are still there.
    EXPECT_EQ(eventMembers(f), QStringList({QStringLiteral("24751:1000:Кавычки ' \" и \\"),
                                            QStringLiteral("24702:1110:Доклад"), QStringLiteral("24701:0000:")}));

    f->SaveButtonClick();
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    // 24701 has no mark and gets no row. The untouched winner's mark stays -1, while the learner's
    // new row has 1 for the plan and 0 for the rest.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', mid, isplan, isfact, iswinner, isprizer, comment), ';' ORDER BY mid) "
                                    "FROM newsmembers WHERE nid = 24721")),
              QStringLiteral("24702|1|1|-1|0|Доклад;24751|1|0|0|0|Кавычки ' \" и \\"));
}

TEST_F(EventEditForm, TheMarkRulesKeepWinnersToFactsAndResultsToMarks)
{
    TxpEventEditForm *f = open(24721);
    ASSERT_TRUE(f);
    // Brings in 24701, who has no marks, beside the marked 24702.
    f->ComboClasses->item(1)->setCheckState(Qt::Checked);
    TcxTreeListNode *staff = eventMember(f, 24701);
    ASSERT_TRUE(staff);
    // No fact: the winner's and prize-winner's cells take no edit.
    f->MembersGrid->SetFocusedNode(staff);
    // The handler reports through this variable. It is not reset before the second call, so the
    // result column must actively set it to true again.
    bool allow = true;
    f->MembersGridEditing(f->WinnerColumn, allow);
    EXPECT_FALSE(allow);
    f->MembersGridEditing(f->CommentColumn, allow);
    EXPECT_TRUE(allow);
    // A result without any mark goes at once.
    staff->setValue(f->CommentColumn->GetItemIndex(), QStringLiteral("Ничего"));
    // The result is accepted by the cell and then emptied by the rule, as this row has neither
    // plan nor fact.
    f->MemberEdited(staff, f->CommentColumn);
    EXPECT_EQ(staff->getValue(f->CommentColumn->GetItemIndex()).toString(), QString());
    // Clearing a fact clears winner and prize-winner.
    TcxTreeListNode *winner = eventMember(f, 24702);
    // Winner is set already; prize-winner is added, so that one cleared fact has two marks to take
    // away.
    winner->setValue(f->PrizerColumn->GetItemIndex(), true);
    winner->setValue(f->FactColumn->GetItemIndex(), false);
    f->MemberEdited(winner, f->FactColumn);
    // 24702 keeps his result because his plan mark is still there.
    EXPECT_EQ(eventMembers(f), QStringList({QStringLiteral("24702:1000:Доклад"), QStringLiteral("24701:0000:")}));
    EXPECT_EQ(f->btSelectAllFact->Caption(), QStringLiteral("Выделить всех Факт"));
    // Every plan mark, then the plan into the fact.
    f->btSelAllPlan->click();
    // The count follows the button: 24702 was planned already, 24701 is added, and two of two turn
    // the caption round.
    EXPECT_EQ(f->PlanCount, 2);
    EXPECT_EQ(f->btSelAllPlan->Caption(), QStringLiteral("Снять все отметки План"));
    f->InFactTransferButton->click();
    // The plan is copied into the fact for both rows. Winner and prize-winner cleared earlier do
    // not return with the fact.
    EXPECT_EQ(eventMembers(f), QStringList({QStringLiteral("24702:1100:Доклад"), QStringLiteral("24701:1100:")}));
    EXPECT_EQ(f->btSelectAllFact->Caption(), QStringLiteral("Снять все отметки Факт"));
    // Every row has a fact, so the same button now clears them, and its caption turns back.
    f->btSelectAllFact->click();
    EXPECT_EQ(f->FactCount, 0);
    EXPECT_EQ(f->btSelectAllFact->Caption(), QStringLiteral("Выделить всех Факт"));
}

TEST_F(EventEditForm, AnEmptyGridAtTheSaveRemovesEveryParticipant)
{
    TxpEventEditForm *f = open(24721);
    ASSERT_TRUE(f);
    // The faculty is the one ticked unit. Without it there are no candidates, and even 24702 with
    // his stored marks leaves the grid.
    f->ComboClasses->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(f->GroupsList, QString());
    EXPECT_EQ(f->MembersGrid->GetRowsCount(), 0);
    // The grid decides what is stored: a participant who is not in it loses his row, and the unit
    // link goes too.
    f->SaveButtonClick();
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM newsmembers WHERE nid = 24721")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM newsclass WHERE nid = 24721")), QStringLiteral("0"));
}

TEST_F(EventEditForm, ReadOnlyTheEditorsAreOffButTheFilter)
{
    // Set before open(), as the form settles its editors by the rights it finds when it is opened.
    m_access.Fallback = QStringLiteral("Чтение");
    TxpEventEditForm *f = open(24721);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Календарь основных мероприятий. Просмотр."));
    EXPECT_FALSE(f->SaveButton->isEnabled());
    // The widgets are of different classes, and a braced list in a range-for needs one common
    // type, hence the casts. A failure names the widget that is still enabled.
    for (QWidget *w : {static_cast<QWidget *>(f->btSelAllgroups), static_cast<QWidget *>(f->btSelAllPlan),
                       static_cast<QWidget *>(f->btSelectAllFact), static_cast<QWidget *>(f->MembersGrid),
                       static_cast<QWidget *>(f->InFactTransferButton), static_cast<QWidget *>(f->cxNewsLevel),
                       static_cast<QWidget *>(f->cxEducDir), static_cast<QWidget *>(f->cxNewsType),
                       static_cast<QWidget *>(f->edtFavourite), static_cast<QWidget *>(f->EventEdit),
                       static_cast<QWidget *>(f->ShowEdit)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The filter changes the view and not the data, so a reader may use it.
    EXPECT_TRUE(f->AdvGlBtFilterMembers->isEnabled());
}

TEST_F(EventEditForm, IsTheRecordFormOfNews2)
{
    // SetUp has registered the form itself. That entry is removed, so the form found below can
    // come from the module's own registration alone.
    EditFormRegistry().Clear();
    xp::TModuleRegistry registry;
    registerEventsModule(registry);
    // The form is created but not shown, and m_form stays null, so TearDown has nothing to close;
    // ref lets go of it at the end of the test.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("news2"), QStringLiteral("nID"), nullptr, QString(), 24721);
    // The cast gives null for another class, so this checks the type of the form and not just that
    // one was made.
    EXPECT_TRUE(qobject_cast<TxpEventEditForm *>(ref.get()));
}
