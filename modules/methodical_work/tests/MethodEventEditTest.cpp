// A methodical plan's event record, its responsibles dialog, its change
// record and the plan's table rules against the real data service.
#include "FakeAccess.h"
#include "xpEditFormUnit.h"
#include "PickerChoice.h"
#include "MethodPlanEditFormUnit.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TypeText.h"

#include "BufDataset.h"
#include "Field.h"
#include "Format.h"
#include "MethodPlanMonthTree.h"
#include "MethodPlanServices.h"
#include "MethodPlanEventResponsiblesUnit.h"
#include "ModuleContract.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTest>

#include <memory>

// Opens the module's edit forms and dialogs on a small seeded plan, drives them with clicks,
// typing or direct calls, then compares the database rows, the form state and the recorded
// messages with literal values. The event fixture loads the rows, registers the module and
// installs a fake access service. A derived fixture adds the dialog for responsibles on top of
// that. Both are torn down in reverse, windows before the services they use. Expected numbers and
// titles come from the seeded rows, so changing a row there changes the results of several tests.
// Month trees are compared as flat text lists, and refused saves are provoked by temporary
// database triggers.
void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

// Plan 9401 of 2024/25 with section 91 holding group 81 (events 1-3) and
// group 82 (events 4-5); an archived plan 9402 of 2023/24 with an event
// ending on 29 February; a faculty with a cathedra, a division, a position
// and two people, one of whom has the position's number as key.
const char *const EventFixture = R"sql(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (9101, '2023-2024', '2023-09-01', '2024-07-31'), (9102, '2024-2025', '2024-09-01', '2025-07-31'),
  (9103, '2025-2026', '2025-09-01', '2026-07-31');
INSERT INTO faculty (idfaculty, faculty) VALUES (9701, 'Факультет управления');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (9711, 'Кафедра тактики', 9701), (9712, 'Кафедра связи', 9701);
INSERT INTO struct_divisions (sdid, divisionname) VALUES (9721, 'Учебный отдел');
INSERT INTO positions (pid, name, shortname) VALUES (9301, 'Начальник учебного отдела', 'Нач. УО'),
  (9302, 'начальник учебного отдела', NULL), (9303, 'Преподаватель', ' ');
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (9301, 'Орлов', 'Павел', 'Ильич', 'orlov9301'), (9202, 'Сомов', 'Игорь', 'Петрович', 'somov9202'),
  (9203, 'Уволенный', 'Иван', 'Иванович', 'gone9203');
INSERT INTO xp_personal_file (mid, workstatus) VALUES (9301, 'Работает'), (9202, 'Работает'), (9203, 'Уволен');
INSERT INTO cathedra_personnel (cid, positionid, mid) VALUES (9711, 9301, 9301), (9711, 9303, 9301), (9712, 9302, 9202);
INSERT INTO method_plan (id, school_year, status, description) VALUES (9401, 9102, 1, NULL), (9402, 9101, 4, 'Архивный');
INSERT INTO method_plan_event_sections (id, title) VALUES (91, 'Раздел А'), (92, 'Раздел Б');
INSERT INTO method_plan_event_groups (id, title) VALUES (81, 'Группа один'), (82, 'Группа два'), (83, 'Группа три');
INSERT INTO method_plan_events (mpeid, mpid, event_type, event_section, event_group, event_level, code_section, code_group,
                                event_number, code, title, from_day, from_month, from_year, to_day, to_month, to_year) VALUES
  (9601, 9401, 0, 91, 81, 1, 1, 1, 1, '1.1', 'Первое', 0, 9, 2024, 0, 9, 2024),
  (9602, 9401, 0, 91, 81, 1, 1, 1, 2, '1.2', 'Второе', 0, 10, 2024, 0, 10, 2024),
  (9603, 9401, 0, 91, 81, 1, 1, 1, 3, '1.3', 'Третье', 0, 0, 2024, 0, 0, 2025),
  (9604, 9401, 0, 91, 82, 1, 1, 2, 4, '1.4', 'Четвёртое', 0, 11, 2024, 0, 11, 2024),
  (9605, 9401, 0, 91, 82, 1, 1, 2, 5, '1.5', 'Пятое', 0, 12, 2024, 0, 12, 2024),
  (9606, 9402, 0, 91, 81, 1, 1, 1, 1, '1.1', 'Високосное', 1, 2, 2024, 29, 2, 2024),
  (9607, 9402, 0, 91, 81, 1, 1, 1, 2, '1.2', 'Без года', 0, 0, 0, 0, 0, 0);
UPDATE method_plan_events SET from_date = 'Сентябрь, 2024', to_date = 'Сентябрь, 2024' WHERE mpeid = 9601;
UPDATE method_plan_events SET from_date = 'текст без года', to_date = 'как был' WHERE mpeid = 9607;
INSERT INTO method_plan_events_responsibles (mpe_id, resp_type, resp_year, resp_month, resp_id, title) VALUES
  (9602, 1, 2024, 10, 536880623, 'Кафедра тактики'), (9602, 4, 0, 0, 0, 'Учебный отдел');
INSERT INTO method_plan_events_members (mpe_id, mem_type, mem_year, mem_month, mem_id, title) VALUES
  (9602, 3, 2024, 10, 9301, 'Орлов П.И.');
INSERT INTO method_plan_event_changes (mpec_id, mp_id, change_number, punkt) VALUES
  (9501, 9401, 1, 'п.1'), (9502, 9401, 4, 'п.4');
)sql";

// Holds one event form at a time, together with the helpers that turn combo boxes, trees, recorded
// messages and stored events into comparable text. The base class supplies the database and the
// dialog recorder that the helpers read.
class MethodEvent : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the seeding below already needs its database. A seeding
        // error is fatal here, as each test relies on the seeded keys.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(EventFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Emptied before registering, so the forms found later are the ones this module adds and
        // not leftovers from an earlier test.
        EditFormRegistry().Clear();
        registerMethodicalWorkModule(m_registry);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form is destroyed while the registry, the access service and the database are still
        // in place. The access pointer is cleared afterwards because it refers to a member of this
        // fixture and would dangle once the fixture is gone.
        m_form.reset();
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Opens an event of plan 9401 in school year 9102. Id 0 means a new event, and Current is the
    // event whose section and group a new one takes over. The fixture keeps ownership, so the
    // pointer from an earlier call is invalid after the next one.
    TMethodEventEditForm *open(qint32 Id, qint32 Current = 0, qint32 Type = 0)
    {
        m_form = std::make_unique<TMethodEventEditForm>();
        TMethodEventEditForm::TOpenValues v;
        v.ID = Id;
        v.PlanID = 9401;
        v.SchoolYearID = 9102;
        v.EventType = Type;
        v.CurrentEventID = Current;
        m_form->SetOpenValues(v);
        // A non-fatal check, because googletest's fatal ones can't be used in a function that
        // returns a value. Callers get the pointer even when the form refused to show.
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        QApplication::processEvents();
        return m_form.get();
    }
    // Collects the first text of each recorded dialog call of one kind. The record grows through
    // the whole test, so a test that looks at several steps has to skip the earlier entries
    // itself.
    QStringList messages(const char *Operation) const
    {
        QStringList out;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == QLatin1String(Operation))
                out << c.texts.value(0);
        return out;
    }
    static QStringList items(const QComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << Box->itemText(i);
        return out;
    }
    // Flattens two levels. Top-level rows give their bare title and entries give two spaces, type,
    // id and title, as in "  1:536880623 Кафедра тактики". An entry that found no month sits at
    // the top level and therefore shows up without indent, type or id.
    static QStringList tree(TVirtualStringTree *Tree)
    {
        QStringList out;
        for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *m = Tree->topLevelItem(i);
            out << MonthItem(m)->title;
            for (int c = 0; c < m->childCount(); ++c) {
                const TMonthItem *d = MonthItem(m->child(c));
                // The title is substituted last, so a percent sign and digit inside it can't be
                // taken for a placeholder.
                out << QStringLiteral("  %1:%2 %3").arg(d->type).arg(d->id).arg(d->title);
            }
        }
        return out;
    }
    // A new event of the plan in section and group, saved.
    void addEvent(qint32 Section, qint32 Group, const QString &Title)
    {
        // Fatal checks in this helper leave the helper and not the calling test, which then fails
        // on its own comparison of the numbers.
        TMethodEventEditForm *f = open(0);
        ASSERT_TRUE(SelectComboByKey(f->cbSection, Section));
        ASSERT_TRUE(SelectComboByKey(f->cbGroup, Group));
        ASSERT_TRUE(SelectComboByKey(f->cbLevel, 1));
        f->mTitle->setPlainText(Title);
        // The title is set from code and not typed, so the form is marked as changed explicitly
        // before the save.
        f->MarkModified();
        f->SaveButton->click();
        QApplication::processEvents();
        EXPECT_TRUE(f->Accepted) << qPrintable(Title);
    }
    // Gives the ordinary events of plan 9401 as title=section/group/code in their stored order.
    // The event id breaks ties, so the text stays deterministic even if two events carried the
    // same number.
    QString numbers()
    {
        return scalar(QStringLiteral("SELECT string_agg(title || '=' || code_section || '/' || code_group || '/' || code, ' ' "
                                     "ORDER BY code_section, event_number, mpeid) FROM method_plan_events "
                                     "WHERE mpid = 9401 AND event_type = 0"));
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    std::unique_ptr<TMethodEventEditForm> m_form;
};

// Works on bare combo boxes without a form. In each of them the blank or the value is found by
// key, and later fills depend on what the other boxes currently show.
TEST_F(MethodEvent, ThePeriodBoxesFollowTheChosenYearAndMonth)
{
    QComboBox year, month, day;
    // The list spans two years either side of 2024. The selected 2019 lies outside it and is
    // appended at the end, not sorted in, so a stored year is never lost from the box.
    FillYearItems(&year, 2024, 2019);
    EXPECT_EQ(items(&year), (QStringList{"2022", "2023", "2024", "2025", "2026", "2019"}));
    EXPECT_EQ(year.currentText(), QStringLiteral("2019"));
    // The same box is filled again with a year inside the range. A count of 5 shows that the old
    // items, including the extra 2019, were replaced.
    FillYearItems(&year, 2024, 2022);
    EXPECT_EQ(year.count(), 5);
    EXPECT_EQ(year.currentText(), QStringLiteral("2022"));
    FillMonthItems(&month);
    // A blank item comes before the twelve months, which makes the index equal to the month
    // number; the tests below use that when they set month 2 or 11 by index.
    EXPECT_EQ(month.count(), 13);
    EXPECT_EQ(month.itemText(0), QString());
    EXPECT_EQ(month.itemText(1), QStringLiteral("Январь"));
    EXPECT_EQ(month.itemText(12), QStringLiteral("Декабрь"));

    const struct
    {
        // Days excludes the blank item. February 2024 gives 29 days and so 30 items, while a blank
        // month gives 0 days and leaves the blank alone.
        int Year, Month, Days;
    } cases[] = {{2024, 2, 29}, {2023, 2, 28}, {2022, 2, 28}, {2024, 0, 0}, {2024, 12, 31}};
    for (const auto &c : cases) {
        // The year has to be among the items already in the box. The fill above left 2022 to 2026,
        // which covers all the cases.
        SelectPeriodKey(&year, c.Year);
        month.setCurrentIndex(c.Month);
        FillDayItems(&day, &month, &year);
        EXPECT_EQ(day.count(), c.Days + 1) << c.Year << "-" << c.Month;
        EXPECT_EQ(day.itemText(0), QString());
    }
    // A chosen day stays while the month has it and is cleared otherwise.
    SelectPeriodKey(&year, 2024);
    // Starts from 31 January 2024. March keeps the 31, February has 29 days and drops it to blank
    // instead of moving it to the 29th. A later 10 is dropped as well when the month itself is
    // cleared.
    month.setCurrentIndex(1);
    FillDayItems(&day, &month, &year);
    SelectPeriodKey(&day, 31);
    month.setCurrentIndex(3);
    FillDayItems(&day, &month, &year);
    EXPECT_EQ(PeriodBoxKey(&day), 31);
    month.setCurrentIndex(2);
    FillDayItems(&day, &month, &year);
    EXPECT_EQ(PeriodBoxKey(&day), 0);
    SelectPeriodKey(&day, 10);
    month.setCurrentIndex(0);
    FillDayItems(&day, &month, &year);
    EXPECT_EQ(PeriodBoxKey(&day), 0);
}

TEST_F(MethodEvent, PeriodTextsOfBoxesAndOfNumbers)
{
    // The boxes hand over display text, so the day arrives as "7" and the month as a name; the
    // full date must come out padded, as 07.03.2025.
    const struct
    {
        const char *Day, *Month, *Year, *Text;
    } combos[] = {
        {"", "Март", "2025", "Март, 2025"},
        {"", "", "2025", "2025"},
        {"7", "Март", "2025", "07.03.2025"},
        // A day without its month makes no date.
        {"7", "", "2025", "2025"},
    };
    for (const auto &c : combos)
        EXPECT_EQ(PeriodTextFromCombos(QString::fromUtf8(c.Day), QString::fromUtf8(c.Month), QString::fromUtf8(c.Year)),
                  QString::fromUtf8(c.Text))
            << c.Day << c.Month << c.Year;
    // The numeric variant treats 0 as not given. It differs from the box variant for a day without
    // a month: 5, 0, 2025 yields empty text here, whereas the boxes fall back to the bare year.
    const struct
    {
        int Day, Month, Year;
        const char *Text;
    } numbers[] = {{7, 3, 2025, "07.03.2025"}, {0, 3, 2025, "Март, 2025"}, {0, 0, 2025, "2025"}, {0, 0, 0, ""}, {5, 0, 2025, ""}};
    for (const auto &c : numbers)
        EXPECT_EQ(PeriodTextFromNumbers(c.Day, c.Month, c.Year), QString::fromUtf8(c.Text)) << c.Day << c.Month << c.Year;
}

TEST_F(MethodEvent, MonthTreesAreBuiltCopiedAndCopiedBack)
{
    // The two trees play the form's list and the dialog's list. The dialog has a row for each
    // month of the period, while the form has rows just for what was entered.
    TVirtualStringTree form, dialog;
    // Both ends are included and the year boundary is crossed: 11/2024 to 2/2025 makes four months
    // after the row for the whole period.
    BuildMonthTree(&dialog, 11, 2024, 2, 2025);
    EXPECT_EQ(tree(&dialog),
              (QStringList{"Весь период", "Ноябрь, 2024", "Декабрь, 2024", "Январь, 2025", "Февраль, 2025"}));
    // The start, May 2025, lies after the end, April 2025. No month is added, but the row for the
    // whole period remains.
    BuildMonthTree(&form, 5, 2025, 4, 2025);
    EXPECT_EQ(tree(&form), QStringList{"Весь период"});

    // The form's entries: one of the whole period, one of December, one of
    // a month the dialog's period no longer has.
    form.Clear();
    // The first item keeps its default year and month and stands for the whole period. Year and
    // month identify a row, and its title is derived from them by the formatting step below.
    TMonthItem whole, december, march;
    december.year = 2024, december.month = 12;
    march.year = 2025, march.month = 3;
    for (TMonthItem *m : {&whole, &december, &march})
        FormatMonthNode(*m);
    QTreeWidgetItem *w = AddMonthNode(&form, nullptr, whole);
    QTreeWidgetItem *d = AddMonthNode(&form, nullptr, december);
    QTreeWidgetItem *m = AddMonthNode(&form, nullptr, march);
    // The initializer order is year, month, title, type, id. Free text has type 4 and id 0, so it
    // can be recognised by its title alone.
    AddMonthNode(&form, w, {0, 0, QStringLiteral("Учебный отдел"), 4, 0});
    AddMonthNode(&form, d, {2024, 12, QStringLiteral("Кафедра тактики"), 1, 536880623});
    AddMonthNode(&form, m, {2025, 3, QStringLiteral("Орлов П.И."), 3, 9301});
    // Entries are matched to rows by year and month. March 2025 isn't in the dialog's period, so
    // its entry is appended as a top-level row after February, where the user can still see it.
    CopyItemsIntoTree(&form, &dialog);
    EXPECT_EQ(tree(&dialog), (QStringList{"Весь период", "  4:0 Учебный отдел", "Ноябрь, 2024", "Декабрь, 2024",
                                          "  1:536880623 Кафедра тактики", "Январь, 2025", "Февраль, 2025",
                                          "Орлов П.И."}));
    // Copying back replaces the form's rows with the dialog rows that have entries under them. The
    // empty November, January and February disappear, and so does the stray March entry, because
    // it has no children of its own.
    CopyTreeBack(&dialog, &form);
    EXPECT_EQ(tree(&form),
              (QStringList{"Весь период", "  4:0 Учебный отдел", "Декабрь, 2024", "  1:536880623 Кафедра тактики"}));
}

TEST_F(MethodEvent, ANewEventTakesTheFocusedEventsSectionAndGroupAndTheSchoolYear)
{
    // Event 9604 lies in section 91 and group 82, and these are taken over. The level is
    // deliberately expected blank, so the user has to choose it.
    TMethodEventEditForm *f = open(0, 9604);
    EXPECT_EQ(GetSelectedKey(f->cbSection, 0), 91);
    EXPECT_EQ(GetSelectedKey(f->cbGroup, 0), 82);
    EXPECT_EQ(f->cbLevel->currentIndex(), -1);
    EXPECT_EQ(items(f->cbLevel).size(), 4);
    EXPECT_EQ(items(f->cbFromYear), (QStringList{"2022", "2023", "2024", "2025", "2026"}));
    // The years start as the two halves of school year 9102, from 2024 to 2025, with no month.
    // Without a month the day list holds just its blank.
    EXPECT_EQ(f->cbFromYear->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(f->cbToYear->currentText(), QStringLiteral("2025"));
    EXPECT_EQ(f->cbFromMonth->currentIndex(), 0);
    EXPECT_EQ(f->cbFromDay->count(), 1);
    EXPECT_TRUE(f->cbToCalendar->isHidden());
    // The button puts the exact limits of the school year into the boxes, 1 September 2024 and 31
    // July 2025 in the seeded row. The day lists must be refilled for the new months before a 31
    // can be selected.
    f->SpeedButton2Click();
    EXPECT_EQ(f->cbFromDay->currentText() + u'.' + f->cbFromMonth->currentText() + u'.' + f->cbFromYear->currentText(),
              QStringLiteral("1.Сентябрь.2024"));
    EXPECT_EQ(f->cbToDay->currentText() + u'.' + f->cbToMonth->currentText() + u'.' + f->cbToYear->currentText(),
              QStringLiteral("31.Июль.2025"));

    // With no focused event there is nothing to take over, so section and group stay unselected.
    // The previous form is destroyed by this call.
    f = open(0, 0);
    EXPECT_EQ(f->cbSection->currentIndex(), -1);
    EXPECT_EQ(f->cbGroup->currentIndex(), -1);

    // A stored year outside the five is offered as a sixth.
    db().errorOf(QStringLiteral("UPDATE method_plan_events SET from_year = 2019 WHERE mpeid = 9601"));
    // The boxes follow the numeric columns. The stored period text of event 9601 still says 2024,
    // yet the form shows 2019 because from_year was changed.
    f = open(9601);
    EXPECT_EQ(items(f->cbFromYear), (QStringList{"2022", "2023", "2024", "2025", "2026", "2019"}));
    EXPECT_EQ(f->cbFromYear->currentText(), QStringLiteral("2019"));
    EXPECT_EQ(f->cbFromMonth->currentText(), QStringLiteral("Сентябрь"));
}

// Each refused row has one thing wrong, so the message and the focused field can be tied to that
// one check. A new form is opened per row to keep earlier input out of the result.
TEST_F(MethodEvent, TheChecksRunInTheirOrder)
{
    const struct
    {
        // A 0 leaves the box unselected, as it was when the form opened without a focused event.
        int Section, Group, Level;
        // The dates are compared by year first, then by month, with a blank month counting as 0.
        // May 2024 to a blank month of 2024 is refused because 5 is greater than 0, while a blank
        // month to May 2024 passes.
        const char *Title;
        // from month, from year, to month, to year (-1 leaves the box)
        int FromMonth, FromYear, ToMonth, ToYear;
        // A null message marks a row that must be accepted without any message.
        const char *Message;
        const char *Focus;
    } cases[] = {
        {0, 81, 1, "Т", -1, -1, -1, -1, "Выберите раздел", "cbSection"},
        {91, 0, 1, "Т", -1, -1, -1, -1, "Выберите группу", "cbGroup"},
        {91, 81, 0, "Т", -1, -1, -1, -1, "Выберите уровень", "cbLevel"},
        {91, 81, 1, "", -1, -1, -1, -1, "Укажите наименование", "mTitle"},
        {91, 81, 1, "Т", 0, 2025, 0, 2024, "Дата начала планируемого периода не может быть больше даты окончания.",
         "cbFromYear"},
        {91, 81, 1, "Т", 5, 2024, 0, 2024, "Дата начала планируемого периода не может быть больше даты окончания.",
         "cbFromMonth"},
        {91, 81, 1, "Т", 0, 2024, 5, 2024, nullptr, nullptr},
        {91, 81, 1, "Т", -1, -1, -1, -1, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        TMethodEventEditForm *f = open(0);
        if (c.Section)
            SelectComboByKey(f->cbSection, c.Section);
        if (c.Group)
            SelectComboByKey(f->cbGroup, c.Group);
        if (c.Level)
            SelectComboByKey(f->cbLevel, c.Level);
        f->mTitle->setPlainText(QString::fromUtf8(c.Title));
        // Rows with -1 keep the default period of the school year, which is valid, so they don't
        // touch the period check.
        if (c.FromYear > 0) {
            FillYearItems(f->cbToYear, 2024, c.ToYear);
            FillYearItems(f->cbFromYear, 2024, c.FromYear);
            f->cbFromMonth->setCurrentIndex(c.FromMonth);
            f->cbToMonth->setCurrentIndex(c.ToMonth);
        }
        // Messages from earlier rows are still in the record, so only those added after this point
        // are compared.
        const qsizetype before = messages("ShowInformation").size();
        // Validation is called directly and nothing is saved. It also sets Accepted, which must
        // agree with the returned value.
        const bool ok = f->ValidateData();
        EXPECT_EQ(ok, c.Message == nullptr) << c.Title << c.FromMonth;
        EXPECT_EQ(f->Accepted, ok);
        const QStringList seen = messages("ShowInformation").mid(before);
        if (!c.Message) {
            EXPECT_TRUE(seen.isEmpty());
            continue;
        }
        EXPECT_EQ(seen, QStringList{QString::fromUtf8(c.Message)});
        // The window's own focus child is compared instead of the application's focus widget, so
        // the check doesn't depend on the window being active. The expected field is looked up by
        // object name.
        EXPECT_EQ(f->focusWidget(), f->findChild<QWidget *>(QString::fromLatin1(c.Focus))) << c.Focus;
    }
}

// Event numbers run through a whole section, not through one group, so an insertion into an early
// group moves the events of later groups.
TEST_F(MethodEvent, NewEventsAreNumberedAcrossTheGroupsOfTheirSection)
{
    // Group 81 holds 1.1 to 1.3, so the new event becomes 1.4. The two events of group 82 move
    // from 1.4 and 1.5 to 1.5 and 1.6.
    addEvent(91, 81, QStringLiteral("Новое первой"));
    EXPECT_EQ(numbers(), QStringLiteral("Первое=1/1/1.1 Второе=1/1/1.2 Третье=1/1/1.3 Новое первой=1/1/1.4 "
                                        "Четвёртое=1/2/1.5 Пятое=1/2/1.6"));
    // Group 83 comes after the others, so its event takes 1.7 and moves nothing. The event in
    // section 92 starts that section's own count at 2.1.
    addEvent(91, 83, QStringLiteral("Новая группа"));
    addEvent(92, 81, QStringLiteral("Новый раздел"));
    EXPECT_EQ(numbers(), QStringLiteral("Первое=1/1/1.1 Второе=1/1/1.2 Третье=1/1/1.3 Новое первой=1/1/1.4 "
                                        "Четвёртое=1/2/1.5 Пятое=1/2/1.6 Новая группа=1/3/1.7 Новый раздел=2/1/2.1"));
}

TEST_F(MethodEvent, AStoredEventIsRenumberedOnlyWhenItsPlaceChanged)
{
    // Another title keeps the number.
    TMethodEventEditForm *f = open(9602);
    f->mTitle->setPlainText(QStringLiteral("Второе, уточнённое"));
    f->MarkModified();
    f->SaveButton->click();
    QApplication::processEvents();
    EXPECT_EQ(scalar(QStringLiteral("SELECT code || ' ' || title FROM method_plan_events WHERE mpeid = 9602")),
              QStringLiteral("1.2 Второе, уточнённое"));
    // Moved to the second group, its old group keeps its gap.
    f = open(9602);
    // Choosing the other group raises GroupChanged, and the save follows without an explicit
    // modified mark. The event goes to the end of group 82 as 1.6; 1.3 to 1.5 stay as they are and
    // 1.2 remains unused.
    ASSERT_TRUE(SelectComboByKey(f->cbGroup, 82));
    EXPECT_TRUE(f->GroupChanged);
    f->SaveButton->click();
    QApplication::processEvents();
    EXPECT_EQ(numbers(), QStringLiteral("Первое=1/1/1.1 Третье=1/1/1.3 Четвёртое=1/2/1.4 Пятое=1/2/1.5 "
                                        "Второе, уточнённое=1/2/1.6"));
}

TEST_F(MethodEvent, AFailedSaveRenumbersNoOtherEvent)
{
    const QString before = numbers();
    TMethodEventEditForm *f = open(0);
    ASSERT_TRUE(SelectComboByKey(f->cbSection, 91));
    ASSERT_TRUE(SelectComboByKey(f->cbGroup, 81));
    ASSERT_TRUE(SelectComboByKey(f->cbLevel, 1));
    f->mTitle->setPlainText(QStringLiteral("Не сохранится"));
    f->MarkModified();
    // Saving is called directly, without the validation that normally sets this flag.
    f->Accepted = true;
    // The insert of the new event is refused by the database. Had the save gone through, the
    // events of group 82 would have moved to 1.5 and 1.6, so any trace of that shift would show in
    // the comparison.
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("method_plan_events"), QStringLiteral("INSERT"),
                                        QStringLiteral("мероприятие не принимается"));
    // Called directly, a failed save must reach the caller as an exception. Through the button the
    // same kind of failure ends up as an error report, as the next tests show.
    EXPECT_ANY_THROW(f->SaveData());
    EXPECT_EQ(numbers(), before);
}

// A save whose transaction is refused at its commit, after the renumbering
// and the event went through: nothing is renumbered, the form stays open and
// unsaved with the new group, and the next "Сохранить" renumbers and stores it.
TEST_F(MethodEvent, ARollbackLeavesTheEventUnsavedAndTheNextSaveStoresIt)
{
    const QString before = numbers();
    TMethodEventEditForm *f = open(9602);
    ASSERT_TRUE(SelectComboByKey(f->cbGroup, 82));
    {
        // The refusal lasts as long as this block. It has to be lifted before the second click,
        // which repeats the same update.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("method_plan_events"), QStringLiteral("UPDATE"),
                                            QStringLiteral("мероприятие не принимается"),
                                            xp::testing::RefusingTrigger::AtCommit);
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        QApplication::processEvents();
    }
    EXPECT_EQ(messages("ShowErrorReport").size(), 1);
    EXPECT_EQ(numbers(), before);
    ASSERT_TRUE(f->isVisible());
    // Modified and the chosen group are what the second save works from. If either were reset
    // here, the retry would skip the renumbering or the save.
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(GetSelectedKey(f->cbGroup, 0), 82);

    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(f->Accepted);
    EXPECT_FALSE(f->isVisible());
    // The retry counts from the rolled-back numbers, so the event gets 1.6 once, the same result
    // as a save that succeeds at the first attempt.
    EXPECT_EQ(numbers(), QStringLiteral("Первое=1/1/1.1 Третье=1/1/1.3 Четвёртое=1/2/1.4 Пятое=1/2/1.5 Второе=1/2/1.6"));
}

// The event and its lists are one save: the members refused leave the event
// as stored with its lists, the form open and unsaved with the typed title;
// the next "Сохранить" stores it all.
TEST_F(MethodEvent, ARefusedListLeavesTheEventAsStoredAndTheNextSaveStoresAll)
{
    // Condenses the event into title, ids of the responsibles, number of members and number of
    // calendar entries. Calendar entries are found by the negative event id in mid.
    const QString stored = QStringLiteral(
        "SELECT concat_ws('|', e.title, (SELECT string_agg(r.resp_id::text, ',' ORDER BY r.resp_id) FROM "
        "method_plan_events_responsibles r WHERE r.mpe_id = e.mpeid), (SELECT count(*) FROM method_plan_events_members m "
        "WHERE m.mpe_id = e.mpeid), (SELECT count(*) FROM news2 n WHERE n.mid = -e.mpeid)) FROM method_plan_events e "
        "WHERE e.mpeid = 9602");
    const QString before = scalar(stored);
    ASSERT_EQ(before, QStringLiteral("Второе|0,536880623|1|0"));
    TMethodEventEditForm *f = open(9602);
    // The title is replaced by real key presses, so it is the typing that has to mark the form as
    // modified; no explicit mark is set in this test.
    f->mTitle->setFocus();
    f->mTitle->selectAll();
    xp::testing::typeText(f->mTitle, QStringLiteral("Второе, уточнённое"));
    {
        // The members are refused while the title and the responsibles have nothing wrong with
        // them. They must still be taken back with the failed list.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("method_plan_events_members"), QStringLiteral("INSERT"),
                                            QStringLiteral("участник не принимается"));
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        QApplication::processEvents();
    }
    EXPECT_EQ(messages("ShowErrorReport").size(), 1);
    EXPECT_EQ(scalar(stored), before);
    ASSERT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->mTitle->toPlainText(), QStringLiteral("Второе, уточнённое"));
    // The tree in the form has to survive the failure, because the second save writes the members
    // from it.
    EXPECT_EQ(tree(f->vtMembers), (QStringList{"Весь период", "Октябрь, 2024", "  3:9301 Орлов П.И."}));

    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(f->isVisible());
    // The lists come out unchanged and not doubled. The last figure goes from 0 to 1 because this
    // event has a responsible unit and so gets its calendar entry with the successful save.
    EXPECT_EQ(scalar(stored), QStringLiteral("Второе, уточнённое|0,536880623|1|1"));
}

TEST_F(MethodEvent, SavingWritesThePeriodTheListsAndTheCalendarEntryOnce)
{
    TMethodEventEditForm *f = open(9602);
    EXPECT_EQ(tree(f->vtResponsibles), (QStringList{"Весь период", "  4:0 Учебный отдел", "Октябрь, 2024",
                                                    "  1:536880623 Кафедра тактики"}));
    EXPECT_EQ(tree(f->vtMembers), (QStringList{"Весь период", "Октябрь, 2024", "  3:9301 Орлов П.И."}));
    // A responsible unit: the calendar box is offered ticked.
    EXPECT_FALSE(f->cbToCalendar->isHidden());
    EXPECT_TRUE(f->cbToCalendar->isChecked());
    // Day indexes equal day numbers because of the blank first item, so these choose 5 and 20
    // October.
    f->cbFromDay->setCurrentIndex(5);
    f->cbToDay->setCurrentIndex(20);
    f->MarkModified();
    f->SaveButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(f->Accepted);
    // Text and numbers are stored side by side: the text becomes the full date once a day is
    // chosen, and from_day holds the bare 5.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', from_date, to_date, from_day, tocalendar) FROM method_plan_events "
                                    "WHERE mpeid = 9602")),
              QStringLiteral("05.10.2024|20.10.2024|5|1"));
    // The rows must equal the seeded ones. Saving an unchanged list may neither duplicate an entry
    // nor lose the free text, whose year, month and id are all 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(resp_type || ':' || resp_year || '-' || resp_month || ':' || resp_id "
                                    "|| ':' || title, ' ' ORDER BY resp_type) FROM method_plan_events_responsibles "
                                    "WHERE mpe_id = 9602")),
              QStringLiteral("1:2024-10:536880623:Кафедра тактики 4:0-0:0:Учебный отдел"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM method_plan_events_members WHERE mpe_id = 9602")),
              QStringLiteral("1"));
    // The entry is counted before its columns are read through min(), so a second entry would show
    // up as a 2 in front. Its divisions are joined by the entry's own id.
    const QString entry = QStringLiteral(
        "SELECT concat_ws('|', count(*), min(n.title), min(n.\"date\")::date, min(n.dend)::date, min(n.ev_type_id), "
        "min(n.show), min(n.author), (SELECT string_agg(divisionid::text, ',') FROM newsdivisions d "
        "WHERE d.nid = min(n.nid))) FROM news2 n WHERE n.mid = -9602");
    // One entry with the event's title and days, linked to the cathedra alone. The free-text
    // responsible has no unit id and adds no division.
    EXPECT_EQ(scalar(entry), QStringLiteral("1|Второе|2024-10-05|2024-10-20|0|1||536880623"));

    // Saved again: the same entry, updated.
    f = open(9602);
    f->mTitle->setPlainText(QStringLiteral("Второе, перенесённое"));
    // Index 11 is November, and the 20th is kept because November has it. The entry must move to
    // 20 November with the count still at 1 and the division listed once.
    f->cbToMonth->setCurrentIndex(11);
    f->MarkModified();
    f->SaveButton->click();
    QApplication::processEvents();
    EXPECT_EQ(scalar(entry), QStringLiteral("1|Второе, перенесённое|2024-10-05|2024-11-20|0|1||536880623"));
}

// The units an event is sent to stay stored when the event is saved: the
// form's list of them is hidden and holds nothing the user could have
// unticked.
TEST_F(MethodEvent, ASaveKeepsTheEventsStoredUnits)
{
    // Three units belong to the saved event and one to event 9601, so the comparison also notices
    // a save that reaches into another event's units.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO method_plan_events_tocalendar (mpeid, struct_id) VALUES "
                                          "(9602, 9701), (9602, 536880623), (9602, 268445177), (9601, 9701)")),
              QString());
    const QString units = QStringLiteral("SELECT string_agg(mpeid || ':' || struct_id, ' ' ORDER BY mpeid, struct_id) "
                                         "FROM method_plan_events_tocalendar");
    const QString before = scalar(units);
    TMethodEventEditForm *f = open(9602);
    f->mTitle->setFocus();
    // The cursor goes to the end of the text first, so the typed words are appended to the old
    // title.
    QTest::keyClick(f->mTitle, Qt::Key_End, Qt::ControlModifier);
    xp::testing::typeText(f->mTitle, QStringLiteral(" (уточнено)"));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT title FROM method_plan_events WHERE mpeid = 9602")),
              QStringLiteral("Второе (уточнено)"));
    EXPECT_EQ(scalar(units), before);
}

// The types count from 0, so the third is 2. The event still has its cathedra among the
// responsibles, which would offer the calendar box for an ordinary event.
TEST_F(MethodEvent, AnEventOfTheThirdTypeIsNeverSentToTheCalendar)
{
    db().errorOf(QStringLiteral("UPDATE method_plan_events SET event_type = 2 WHERE mpeid = 9602"));
    // The type is passed at opening as well as stored in the row, so that both agree.
    TMethodEventEditForm *f = open(9602, 0, 2);
    EXPECT_TRUE(f->cbToCalendar->isHidden());
    EXPECT_FALSE(f->cbToCalendar->isChecked());
    f->MarkModified();
    f->SaveButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM news2 WHERE mid = -9602")), QStringLiteral("0"));
}

TEST_F(MethodEvent, TheDialogRoundTripDropsMonthsOutsideANarrowedPeriod)
{
    // Shows what a narrowed period does to stored entries: it takes effect in the form's list when
    // the dialog is saved, not when the boxes change.
    TMethodEventEditForm *f = open(9602);
    // The period is narrowed to November, where the October entry has no month.
    f->cbFromMonth->setCurrentIndex(11);
    f->cbToMonth->setCurrentIndex(11);
    {
        // The answer is queued before the click, since the dialog runs inside that call.
        // Cancelling must leave all four rows, October included.
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Отменить"));
        f->sbResponsiblesClick();
    }
    EXPECT_EQ(tree(f->vtResponsibles).size(), 4);
    {
        xp::testing::ModalDriver d;
        d.then([](QWidget *W) {
            auto *dialog = qobject_cast<TMethodPlanEventResponsibles *>(W);
            ASSERT_TRUE(dialog);
            // The period is now November alone. The October entry has no row to go under and is
            // shown at the top level by its bare title, so the user sees what is about to be
            // dropped.
            EXPECT_EQ(tree(dialog->vtMonths), (QStringList{"Весь период", "  4:0 Учебный отдел", "Ноябрь, 2024",
                                                           "Кафедра тактики"}));
            dialog->bSave->click();
        });
        f->sbResponsiblesClick();
    }
    // Saving copies back rows that have entries. The stray cathedra and the empty November are
    // gone, and the entry of the whole period stays because no month limits it.
    EXPECT_EQ(tree(f->vtResponsibles), (QStringList{"Весь период", "  4:0 Учебный отдел"}));
    // No unit left among the responsibles: no calendar.
    EXPECT_TRUE(f->cbToCalendar->isHidden());
}

// Shows the dialog on its own, without an event form and without running it modally, so the tests
// can call its buttons directly and look at its tree between steps.
class EventResponsibles : public MethodEvent
{
protected:
    void SetUp() override
    {
        MethodEvent::SetUp();
        m_dialog = std::make_unique<TMethodPlanEventResponsibles>();
        m_dialog->show();
        QApplication::processEvents();
        // Fixes the row numbers used below: 0 is the whole period, 1 is October 2024 and 2 is
        // November 2024.
        BuildMonthTree(m_dialog->vtMonths, 10, 2024, 11, 2024);
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture, which takes down the registry and the access
        // service.
        m_dialog.reset();
        MethodEvent::TearDown();
    }
    // Ticks the first item whose text begins with Start. For cathedras the prefix must include the
    // three leading spaces of their indent. When nothing matches, the test is marked failed and
    // null is returned, so callers that use the item have to check it.
    QListWidgetItem *tick(QListWidget *List, const QString &Start)
    {
        for (int i = 0; i < List->count(); ++i)
            if (List->item(i)->text().startsWith(Start)) {
                List->item(i)->setCheckState(Qt::Checked);
                return List->item(i);
            }
        ADD_FAILURE() << qPrintable(Start);
        return nullptr;
    }
    // Replaces the selection and does not extend it. Rows are top-level indexes, so entries under
    // a month can't be selected this way.
    void selectMonths(std::initializer_list<int> Rows)
    {
        m_dialog->vtMonths->clearSelection();
        for (int r : Rows)
            m_dialog->vtMonths->topLevelItem(r)->setSelected(true);
    }
    std::unique_ptr<TMethodPlanEventResponsibles> m_dialog;
};

TEST_F(EventResponsibles, TheListsShowUnitsPositionsAndWorkingPeople)
{
    QStringList divisions;
    for (int i = 0; i < m_dialog->clbDivisions->count(); ++i)
        divisions << m_dialog->clbDivisions->item(i)->text();
    // Cathedras come before the faculty they belong to, indented and in alphabetical order, and
    // the division without a faculty closes the list.
    EXPECT_EQ(divisions.mid(divisions.indexOf(QStringLiteral("   Кафедра связи")) - 0, 3),
              (QStringList{"   Кафедра связи", "   Кафедра тактики", "Факультет управления"}));
    EXPECT_EQ(divisions.last(), QStringLiteral("Учебный отдел"));
    // The filter leaves the cathedras, recognised here by their indent.
    m_dialog->cbDivisionType->setCurrentIndex(2);
    for (int i = 0; i < m_dialog->clbDivisions->count(); ++i)
        EXPECT_TRUE(m_dialog->clbDivisions->item(i)->text().startsWith(QStringLiteral("   "))) << i;
    // A cathedra's key in this list is its own id plus 536870912, so 9711 becomes 536880623. That
    // is the id stored for the responsible unit in the seeded rows.
    EXPECT_EQ(ItemKey(m_dialog->clbDivisions, 1), 9711 + 536870912);

    QStringList positions;
    for (int i = 0; i < m_dialog->clbPositions->count(); ++i)
        positions << m_dialog->clbPositions->item(i)->text();
    // Positions 9301 and 9302 differ just in the case of the first letter and are listed as one
    // item.
    EXPECT_EQ(positions.filter(QStringLiteral("учебного отдела"), Qt::CaseInsensitive).size(), 1);
    QStringList people;
    for (int i = 0; i < m_dialog->clbPeoples->count(); ++i)
        people << m_dialog->clbPeoples->item(i)->text();
    EXPECT_TRUE(people.filter(QStringLiteral("Уволенный")).isEmpty());
    // One item per post, by the short name, else the full name.
    EXPECT_EQ(people.filter(QStringLiteral("Орлов")).size(), 2);
    // The first post has a short name and shows it. The short name of the other is a single space,
    // which counts as missing, so the full name follows the comma. The second person's position
    // has no short name either, which keeps this count at 1.
    EXPECT_EQ(people.filter(QStringLiteral("Нач. УО")).size(), 1);
    EXPECT_EQ(people.filter(QStringLiteral(", Преподаватель")).size(), 1);
}

TEST_F(EventResponsibles, AddingPutsEachTickedItemOnceUnderEachSelectedMonth)
{
    // No month is selected yet, so the click ends with a message and adds nothing.
    m_dialog->bAddClick();
    EXPECT_EQ(messages("ShowInformation"), QStringList{QStringLiteral("Выделите период")});
    tick(m_dialog->clbDivisions, QStringLiteral("   Кафедра тактики"));
    selectMonths({1});
    // The tick survives the first click, so the second one offers the same unit to October again
    // and must skip it. With both months selected afterwards, just November gains an entry.
    m_dialog->bAddClick();
    m_dialog->bAddClick();
    selectMonths({1, 2});
    m_dialog->bAddClick();
    // The position 9301 and the person 9301 are different responsibles.
    m_dialog->pcSelect->setCurrentIndex(1);
    // The selection of October and November still stands from above, so the position goes under
    // both months.
    tick(m_dialog->clbPositions, QStringLiteral("Начальник"));
    m_dialog->bAddClick();
    m_dialog->pcSelect->setCurrentIndex(2);
    const QListWidgetItem *person = tick(m_dialog->clbPeoples, QStringLiteral("Орлов"));
    ASSERT_TRUE(person);
    const QString orlov = person->text().trimmed();
    selectMonths({1});
    m_dialog->bAddClick();
    m_dialog->pcSelect->setCurrentIndex(3);
    // Free text is kept as typed, leading spaces included, which is why the expected row has three
    // spaces after 4:0.
    m_dialog->mFree->setPlainText(QStringLiteral("  Все преподаватели"));
    // The whole period receives the free text alone, although a unit, a position and a person were
    // ticked on the other pages. Adding takes the current page and ignores the rest.
    selectMonths({0});
    m_dialog->bAddClick();
    const QStringList got = tree(m_dialog->vtMonths);
    EXPECT_EQ(got, (QStringList{"Весь период", "  4:0   Все преподаватели", "Октябрь, 2024",
                                "  1:536880623 Кафедра тактики", "  2:9301 Начальник учебного отдела",
                                QStringLiteral("  3:9301 %1").arg(orlov), "Ноябрь, 2024",
                                "  1:536880623 Кафедра тактики", "  2:9301 Начальник учебного отдела"}));
    // Only an entry selected: nothing added, no message.
    const qsizetype before = m_dialog->vtMonths->topLevelItem(1)->childCount();
    m_dialog->vtMonths->clearSelection();
    m_dialog->vtMonths->topLevelItem(1)->child(0)->setSelected(true);
    m_dialog->bAddClick();
    EXPECT_EQ(m_dialog->vtMonths->topLevelItem(1)->childCount(), before);
    EXPECT_EQ(messages("ShowInformation").size(), 1);
}

TEST_F(EventResponsibles, DeletingTakesEntriesOfOneMonthOnly)
{
    // Two units under two months give four entries, enough to try deleting across months and
    // within one.
    tick(m_dialog->clbDivisions, QStringLiteral("   Кафедра тактики"));
    tick(m_dialog->clbDivisions, QStringLiteral("   Кафедра связи"));
    selectMonths({1, 2});
    m_dialog->bAddClick();
    QTreeWidgetItem *october = m_dialog->vtMonths->topLevelItem(1);
    QTreeWidgetItem *november = m_dialog->vtMonths->topLevelItem(2);
    m_dialog->vtMonths->clearSelection();
    m_dialog->bDeleteClick();
    EXPECT_EQ(messages("ShowInformation").value(0), QStringLiteral("Выделите для удаления"));
    const QString refused = QStringLiteral("Удалять можно только позиции в пределах одного периода");
    // One entry from each month is selected, and the deletion is refused as a whole; neither entry
    // goes.
    october->child(0)->setSelected(true);
    november->child(0)->setSelected(true);
    m_dialog->bDeleteClick();
    m_dialog->vtMonths->clearSelection();
    // Selecting the month row itself gives the same refusal, since it is not an entry. The count
    // of four confirms that both attempts changed nothing.
    october->setSelected(true);
    m_dialog->bDeleteClick();
    EXPECT_EQ(messages("ShowInformation").mid(1), (QStringList{refused, refused}));
    EXPECT_EQ(october->childCount() + november->childCount(), 4);
    m_dialog->vtMonths->clearSelection();
    // Several entries of the same month go in one step. November keeps its own two, although they
    // are the same units.
    october->child(0)->setSelected(true);
    october->child(1)->setSelected(true);
    m_dialog->bDeleteClick();
    EXPECT_EQ(october->childCount(), 0);
    EXPECT_EQ(november->childCount(), 2);
}

TEST_F(MethodEvent, ChangesAreNumberedWithinTheirPlanOnce)
{
    const struct
    {
        // Id 0 asks for a new change record; another id opens a stored one.
        qint32 Id, Plan;
        const char *Expected;
    } cases[] = {
        {0, 9401, "5"}, // after 1 and 4
        {0, 9402, "1"},
        {9502, 9401, "4"},
    };
    for (const auto &c : cases) {
        TMethodPlanChangesEdit f;
        f.ID = c.Id;
        f.PlanID = c.Plan;
        ASSERT_TRUE(f.ShowIfUnlocked());
        QApplication::processEvents();
        // Validation runs here in addition to the save, and the new record must still end up with
        // the single number expected for it.
        EXPECT_TRUE(f.ValidateData());
        f.MarkModified();
        f.SaveButton->click();
        QApplication::processEvents();
        EXPECT_TRUE(f.Accepted);
        // A new record learns its id from the save, so the form is read afterwards; a stored one
        // is looked up by the id it was opened with.
        const qint32 id = c.Id ? c.Id : qint32(xp::varToInt64(f.ID));
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', mp_id, change_number) FROM method_plan_event_changes "
                                        "WHERE mpec_id = %1")
                             .arg(id)),
                  QStringLiteral("%1|%2").arg(c.Plan).arg(QString::fromLatin1(c.Expected)))
            << c.Id << c.Plan;
    }
}

TEST_F(MethodEvent, ThePlanRulesGuardDeletesEditsAndCopies)
{
    // The rules are obtained by table name, the way generic code would get them. The cast then
    // gives access to the members that belong to plans; rules keeps ownership of the object.
    const std::unique_ptr<TxpTableEvents> rules =
        TxpTableEvents::CreateFor(nullptr, QStringLiteral("method_plan"), QStringLiteral("id"), QString());
    ASSERT_TRUE(rules);
    auto *plan = dynamic_cast<TxpTableEvents_method_plan *>(rules.get());
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->GetKeyField(), QStringLiteral("id"));
    // The question alone deletes nothing. Plan 9401 has status 1 and may go; 9402 has status 4 and
    // is refused with a message, and it is still needed as the source of the copy.
    EXPECT_TRUE(plan->CanDelete(9401));
    EXPECT_FALSE(plan->CanDelete(9402));
    EXPECT_EQ(messages("ShowInformation"), QStringList{QStringLiteral("План со статусом «Архив» удалить нельзя")});
    EXPECT_TRUE(plan->CanOpenEditForm(QStringLiteral("method_plan")));

    // The archived plan of 2023/24 copied to 2025/26, the year picked in the
    // copy's year picker, is a project there.
    {
        // The picker opens inside CanCopy, so its answer is queued first. No step left pending
        // proves that the picker really appeared.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *w) { xp::testing::chooseInPicker(w, QStringLiteral("2025-2026")); });
        EXPECT_TRUE(plan->CanCopy(9402));
        EXPECT_EQ(driver.pending(), 0);
    }
    // CanCopy stores the chosen year here and InsertCopy reads it, so the two have to be called in
    // this order on the same object.
    EXPECT_EQ(plan->TargetSchoolYear, 9103);
    const int copy = plan->InsertCopy(9402, false);
    ASSERT_GT(copy, 0);
    // The copy takes the description over, but the archived status 4 becomes 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', school_year, status, description) FROM method_plan WHERE id = %1")
                         .arg(copy)),
              QStringLiteral("9103|1|Архивный"));
    // The years move by the distance between the school years, here two, so 2024 becomes 2026. As
    // 2026 is no leap year, 29 February ends as 28, and the period text is rebuilt from the new
    // numbers. An event with no year keeps its zeros and its free text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', title, from_year, to_day, to_year, from_date, to_date, "
                                    "code), ' ' ORDER BY title) FROM method_plan_events WHERE mpid = %1")
                         .arg(copy)),
              QStringLiteral("Без года|0|0|0|текст без года|как был|1.2 "
                             "Високосное|2026|28|2026|01.02.2026|28.02.2026|1.1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM method_plan_events_responsibles r JOIN method_plan_events e "
                                    "ON e.mpeid = r.mpe_id WHERE e.mpid = %1")
                         .arg(copy)),
              QStringLiteral("0"));
}

TEST_F(MethodEvent, FillingAPlanTakesOnlyTheSourcesNonBlankTexts)
{
    // Sets up three different cases: a source text of spaces, a source text that is NULL, and one
    // real source text that the target lacks.
    db().errorOf(QStringLiteral("UPDATE method_plan SET description = '   ', ukaz = 'Указания', goal1_name = NULL "
                                "WHERE id = 9402; UPDATE method_plan SET description = 'Своё', goal1_name = 'Цель' "
                                "WHERE id = 9401"));
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM method_plan WHERE id = 9401"));
    // The description and the goal count as content. Plan 9403 below has a responsible person and
    // an event, and neither of these counts.
    EXPECT_TRUE(TxpTableEvents_method_plan::HasPlanContent(*q));
    // A plan with events but no text has no content.
    db().errorOf(QStringLiteral("INSERT INTO method_plan (id, school_year, status, resp_mid) VALUES (9403, 9102, 1, 9301);"
                                "INSERT INTO method_plan_events (mpid, title) VALUES (9403, 'Событие')"));
    const std::unique_ptr<TqdmQuery> empty =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM method_plan WHERE id = 9403"));
    EXPECT_FALSE(TxpTableEvents_method_plan::HasPlanContent(*empty));
    // "Заполнить из другого плана" of plan 9401: asked, since it has content,
    // then the plan of 2023/24 picked.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("method_plan"), QStringLiteral("id"), nullptr, QString(), 9401);
    auto *plan = qobject_cast<TMethodPlanEditForm *>(ref.get());
    ASSERT_TRUE(plan);
    plan->CloseWithoutQuestion = true;
    ASSERT_TRUE(plan->ShowIfUnlocked());
    QStringList asked;
    {
        xp::testing::ModalDriver driver;
        // Two answers are queued in the order the windows appear, the confirmation and then the
        // picker. Nothing left pending means that both were shown.
        driver.passBusyWindows();
        driver.press(QStringLiteral("Да"));
        driver.then([](QWidget *w) { xp::testing::chooseInPicker(w, QStringLiteral("2023-2024")); });
        QTest::mouseClick(plan->FillPlanButton, Qt::LeftButton);
        EXPECT_EQ(driver.pending(), 0);
        for (const auto &box : driver.seen())
            if (box.text.startsWith(QStringLiteral("Часть")))
                asked << box.text;
    }
    EXPECT_EQ(asked, QStringList{QStringLiteral("Часть ранее введенных данных текущего плана будет заменена. Продолжить?")});
    TqdmTable &target = *plan->Table;
    // The plan's own description stays because the source holds just spaces, and the goal stays
    // because the source is NULL. The instructions are taken over, being the one text with content
    // in the source.
    EXPECT_EQ(target.FieldByName(QStringLiteral("description"))->AsString(), QStringLiteral("Своё"));
    EXPECT_EQ(target.FieldByName(QStringLiteral("goal1_name"))->AsString(), QStringLiteral("Цель"));
    EXPECT_EQ(target.FieldByName(QStringLiteral("ukaz"))->AsString(), QStringLiteral("Указания"));
    // The texts sit in the form's table and wait for a save. The copied events, by contrast, are
    // already in the database under plan 9401, though the form was never saved.
    EXPECT_TRUE(plan->Modified);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(title, ',' ORDER BY title) FROM method_plan_events WHERE mpid = 9401 "
                                    "AND title IN ('Високосное', 'Без года')")),
              QStringLiteral("Без года,Високосное"));
}

} // namespace
