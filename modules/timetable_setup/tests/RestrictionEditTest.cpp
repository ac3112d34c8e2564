// The restriction record forms of teachers, rooms and groups against the
// real data service: opening a new and a stored row, the "Все" boxes, the
// year and term handlers, the checks and what a save stores.

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "Field.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpDataModuleUnit.h"
#include "xpScheduleGroupEditFormUnit.h"
#include "xpScheduleRoomEditFormUnit.h"
#include "xpScheduleTeacherEditFormUnit.h"

#include <QApplication>
#include <QListWidget>
#include <QStackedWidget>

#include <functional>
#include <memory>

// The tests open the teacher, room and group restriction forms on database rows, work their
// controls, save and read the table back. A form opened with key 0 starts a new record, and with
// another key it loads the stored one. StubRestrictionList acts as the form's owner and supplies
// the term and subject that a new record starts from. A refused save shows a message box, so the
// answer to it is queued in m_boxes before the save. This function fills the registry for the test
// that creates the forms by table name.
void registerTimetableSetupModule(xp::TModuleRegistry &Registry);

namespace {

// Year 95001 with two pairs and a period that is no pair, its term 95021;
// year 95002 with no pairs and its term 95022; a teacher, a room, two groups
// of year 95001, a discipline of the curriculum of the first group.
const char *const RestrictionFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES"
    " (95001, '2026-2027', '2026-09-01', '2027-08-31'), (95002, '2027-2028', '2027-09-01', '2028-08-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES"
    " (95021, 'Осень 26', 95001, '01.09.2026', '31.01.2027'), (95022, 'Осень 27', 95002, '01.09.2027', '31.01.2028');"
    "INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime, status, dopstatus) VALUES"
    " (95012, '2 пара', '2п', 95001, 640, 730, 1, 0), (95011, '1 пара', '1п', 95001, 540, 630, 1, 0),"
    " (95013, 'Обед', 'О', 95001, 735, 780, 0, 0);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (95501, 'Иванов', 'Иван', 'Иванович');"
    "INSERT INTO teachers (mid, cid) VALUES (95501, 0);"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (95501, 'Работает');"
    "INSERT INTO rooms (rid, name, short_name, status) VALUES (95601, 'Аудитория 101', '101', 1);"
    "INSERT INTO groupname (gid, cid, name, year, owner_gid) VALUES (95101, -1, 'Л-11', 1, 0), (95102, -1, 'Л-12', 1, 0);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (95101, 95001, 'Л-11', 1), (95102, 95001, 'Л-12', 1);"
    "INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_term) VALUES (95701, 'КТП Л-11', 95101, 95021);"
    "INSERT INTO eventtools (typeid, typename) VALUES (95401, 'Лекция');"
    "INSERT INTO complex_thematic_planning_items (id_ctp, event_tools_id) VALUES (95701, 95401);";

// A restriction list that hands its filters over.
class StubRestrictionList : public TxpForm, public IxpScheduleRestrictionList
{
public:
    // The term and subject are what a real list would have chosen in its filters; 0 stands for no
    // subject.
    StubRestrictionList(const QString &Table, qint32 TermKey, qint32 Subject)
        : TxpForm(nullptr), m_table(Table), m_term(TermKey), m_subject(Subject)
    {
    }
    // A form compares this with its own table and takes the two keys only if they match.
    QString RestrictionTableName() const override { return m_table; }
    qint32 RestrictionTermKey() const override { return m_term; }
    // The kind of key depends on the table: a teacher for schedule_teachers, a room for
    // schedule_rooms.
    qint32 RestrictionSubjectKey() const override { return m_subject; }

private:
    QString m_table;
    qint32 m_term;
    qint32 m_subject;
};

class RestrictionEdit : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(RestrictionFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Made for each test anew, so boxes seen in one test do not count in the next.
        m_boxes = std::make_unique<xp::testing::ModalDriver>();
        // The service gets a pointer to a member of this fixture, which is why TearDown takes it
        // back before the fixture goes.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        SetAccessService(nullptr);
        EXPECT_EQ(m_boxes->pending(), 0) << "a scripted box was not shown";
        m_boxes.reset();
        ModuleTest::TearDown();
    }
    // Opens a form the way the program does and returns it shown. Owner is the list whose filters
    // a new record may take over; without one the form falls back to the current year, term and
    // user.
    template <class T> std::unique_ptr<T> open(qint32 Key, QObject *Owner = nullptr)
    {
        auto f = std::make_unique<T>(Owner);
        // The key must be set before the form is shown, since opening decides by it between a new
        // and a stored record.
        f->ID = QVariant(Key);
        // A fatal ASSERT cannot be used in a function that returns a value, so a refused opening
        // is noted and the test goes on.
        EXPECT_TRUE(f->ShowIfUnlocked());
        // Lets events posted during the opening run before the test looks at the controls.
        QApplication::processEvents();
        return f;
    }
    QStringList warnings() const
    {
        QStringList out;
        // Boxes before m_base belong to earlier steps. A test moves m_base to the current count
        // just before the save it examines.
        for (qsizetype i = m_base; i < m_boxes->seen().size(); ++i)
            if (m_boxes->seen().at(i).title == QStringLiteral("Внимание"))
                out << m_boxes->seen().at(i).text;
        return out;
    }
    static QStringList marked(const QListWidget *List)
    {
        QStringList out;
        for (int i = 0; i < List->count(); ++i)
            if (List->item(i)->checkState() == Qt::Checked)
                out << List->item(i)->text();
        return out;
    }
    static QString dateOf(TxpEditForm &f, const char16_t *Field)
    {
        // A null date is reported as the word null, so a cleared field cannot be mistaken for a
        // date.
        TField *d = f.Table->FieldByName(QString::fromUtf16(Field));
        return d->IsNull() ? QStringLiteral("null") : d->AsDateTime().date().toString(Qt::ISODate);
    }

    std::unique_ptr<xp::testing::ModalDriver> m_boxes;
    // Index of the first box that warnings() looks at.
    qsizetype m_base = 0;
    // Full rights by default; the read-only test lowers them through Fallback.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(RestrictionEdit, NewTeacherRestrictionOutsideAListTakesTheCurrentYearTermAndUser)
{
    // The current user is also the teacher of the fixture, so a new record can preset that person.
    xpApp().GetUserInfo()->Mid = 95501;
    auto f = open<TxpScheduleTeacherEditForm>(0);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись"));
    ASSERT_EQ(f->DaysOfWeek->count(), 6);
    // The items carry the keys 1 for Monday to 6 for Saturday; these keys are what goes into
    // day_of_week.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f->DaysOfWeek->item(i)->data(Qt::UserRole).toInt(), i + 1);
    EXPECT_EQ(f->DaysOfWeek->item(5)->text(), QStringLiteral("суббота"));
    // Both expectations are asked from the database at run time, because the current year and term
    // depend on the day the test runs. Outside any year the functions give null, which counts as
    // 0.
    EXPECT_EQ(QString::number(f->SelectedYear()), scalar(QStringLiteral("select coalesce(xp_fget_cur_school_year(now()), 0)")));
    EXPECT_EQ(QString::number(f->SelectedTerm()), scalar(QStringLiteral("select coalesce(xp_fget_cur_trim(now()), 0)")));
    EXPECT_EQ(f->Mid->KeyValue(), 95501);
    EXPECT_EQ(f->Mid->Text(), QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(marked(f->DaysOfWeek).size(), 6);
    EXPECT_TRUE(f->DaysOfWeeksAll->isChecked());
    // Compared with the list's own count, since the number of pairs depends on the current year;
    // it may be zero, and the "Все" box is checked even then.
    EXPECT_EQ(marked(f->Periods).size(), f->Periods->count());
    EXPECT_TRUE(f->PeriodsAll->isChecked());
    // Filling in the defaults must not count as a change by the user.
    EXPECT_FALSE(f->Modified);
}

TEST_F(RestrictionEdit, ANewRecordFromItsListTakesTheListsTermAndSubjectAndSavesTheArrays)
{
    StubRestrictionList list(QStringLiteral("schedule_teachers"), 95021, 95501);
    auto f = open<TxpScheduleTeacherEditForm>(0, &list);
    // The list hands over just the term; the year follows from it.
    EXPECT_EQ(f->SelectedYear(), 95001);
    EXPECT_EQ(f->SelectedTerm(), 95021);
    EXPECT_EQ(dateOf(*f, u"begin_date"), QStringLiteral("2026-09-01"));
    EXPECT_EQ(dateOf(*f, u"end_date"), QStringLiteral("2027-01-31"));
    EXPECT_EQ(f->Mid->KeyValue(), 95501);
    // 95013 has status 0 and is left out. 95011 starts at 540 and so precedes 95012 at 640,
    // although it was inserted later.
    EXPECT_EQ(marked(f->Periods), (QStringList{QStringLiteral("1п"), QStringLiteral("2п")})) << "pairs only, by start";
    // The reason has no default, and a save without it is refused.
    f->Table->FieldByName(u"reason_id")->SetAsInteger(13);
    // Item 5 is Saturday, key 6, which is then missing from the stored array.
    f->DaysOfWeek->item(6 - 1)->setCheckState(Qt::Unchecked);
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', term_id, mid, reason_id, day_of_week, period_id, begin_date) "
                                    "from schedule_teachers")),
              QStringLiteral("95021|95501|13|{1,2,3,4,5}|{95011,95012}|2026-09-01"));
}

TEST_F(RestrictionEdit, AListOfAnotherKindDoesNotHandItsFiltersOver)
{
    StubRestrictionList list(QStringLiteral("schedule_rooms"), 95022, 95601);
    auto f = open<TxpScheduleTeacherEditForm>(0, &list);
    EXPECT_NE(f->SelectedTerm(), 95022);
    // 95601 is a room key; taken over here, it would be stored as a teacher.
    EXPECT_NE(f->Mid->KeyValue(), 95601);
}

TEST_F(RestrictionEdit, LoadKeepsTheStoredDatesAndDropsElementsWithoutAnItem)
{
    // Day 7 has no item in a list of six days, and 95999 is no period of the year. The second row
    // has null instead of arrays.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO schedule_teachers (id_st, term_id, day_of_week, period_id, begin_date, end_date, reason_id, mid) VALUES"
        " (95901, 95021, '{2,7}', '{95012,95999}', '2026-10-01', '2026-10-31', 13, 95501),"
        " (95902, 95021, NULL, NULL, '2026-10-01', '2026-10-31', 13, 95501)")).isEmpty());
    auto f = open<TxpScheduleTeacherEditForm>(95901);
    EXPECT_EQ(f->SelectedTerm(), 95021);
    // Selecting the term while loading must not replace the stored October dates with the term's
    // own, 1 September to 31 January.
    EXPECT_EQ(dateOf(*f, u"begin_date"), QStringLiteral("2026-10-01"));
    EXPECT_EQ(dateOf(*f, u"end_date"), QStringLiteral("2026-10-31"));
    EXPECT_EQ(marked(f->DaysOfWeek), QStringList{QStringLiteral("вторник")});
    EXPECT_FALSE(f->DaysOfWeeksAll->isChecked());
    EXPECT_EQ(marked(f->Periods), QStringList{QStringLiteral("2п")});
    EXPECT_FALSE(f->PeriodsAll->isChecked());
    EXPECT_EQ(f->Mid->KeyValue(), 95501);
    // Dropping the two unknown elements does not mark the record as changed.
    EXPECT_FALSE(f->Modified);
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    // The arrays are written anew from the marked items, so 7 and 95999 disappear with the save.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', day_of_week, period_id, begin_date) from schedule_teachers where id_st = 95901")),
              QStringLiteral("{2}|{95012}|2026-10-01"));

    auto empty = open<TxpScheduleTeacherEditForm>(95902);
    // A stored null marks nothing, whereas a new record starts with everything marked.
    EXPECT_TRUE(marked(empty->DaysOfWeek).isEmpty());
    EXPECT_FALSE(empty->DaysOfWeeksAll->isChecked());
}

TEST_F(RestrictionEdit, TheAllBoxFollowsTheMarks)
{
    StubRestrictionList list(QStringLiteral("schedule_teachers"), 95021, 95501);
    auto f = open<TxpScheduleTeacherEditForm>(0, &list);
    // The "Все" box has to go off here without passing its new state on to the other days.
    f->DaysOfWeek->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(f->DaysOfWeeksAll->isChecked());
    EXPECT_EQ(marked(f->DaysOfWeek).size(), 5) << "the other days stay marked";
    EXPECT_TRUE(f->Modified);
    // Marking the last missing day switches the box on again.
    f->DaysOfWeek->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(f->DaysOfWeeksAll->isChecked());
    // Switched by hand, the box does act on the list and clears each pair.
    f->PeriodsAll->setChecked(false);
    EXPECT_TRUE(marked(f->Periods).isEmpty());
}

TEST_F(RestrictionEdit, AYearChangeClearsTermDatesAndPairsAndATermSetsItsDates)
{
    StubRestrictionList list(QStringLiteral("schedule_teachers"), 95021, 95501);
    auto f = open<TxpScheduleTeacherEditForm>(0, &list);
    f->Table->FieldByName(u"reason_id")->SetAsInteger(13);
    // The old term and its dates do not belong to the new year, so they are emptied instead of
    // kept.
    SelectComboByKey(f->Year, 95002);
    EXPECT_EQ(f->Term->currentIndex(), -1);
    EXPECT_EQ(dateOf(*f, u"begin_date"), QStringLiteral("null"));
    EXPECT_EQ(dateOf(*f, u"end_date"), QStringLiteral("null"));
    EXPECT_EQ(f->Periods->count(), 0) << "year 95002 has no pairs";
    SelectComboByKey(f->Term, 95022);
    EXPECT_EQ(dateOf(*f, u"begin_date"), QStringLiteral("2027-09-01"));
    EXPECT_EQ(dateOf(*f, u"end_date"), QStringLiteral("2028-01-31"));
    m_base = m_boxes->seen().size();
    // The answer is queued first, because the save waits inside the message box.
    m_boxes->press(QStringLiteral("Ок"));
    f->SaveButtonClick();
    EXPECT_FALSE(f->Accepted);
    // Days, teacher and reason are still filled in, and the new term gave its dates, so the
    // missing pairs are the first thing refused.
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Укажите пары.")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from schedule_teachers")), QStringLiteral("0"));
}

TEST_F(RestrictionEdit, TheChecksRefuseInTheirOrder)
{
    struct Case
    {
        const char *message;
        // Breaks a form that would otherwise pass each check.
        std::function<void(TxpScheduleTeacherEditForm &)> spoil;
    };
    auto setDate = [](TxpEditForm &f, const char16_t *field, int y, int m, int d) {
        f.Table->FieldByName(QString::fromUtf16(field))->SetAsDateTime(QDateTime(QDate(y, m, d), QTime(0, 0)));
    };
    // The cases follow the order of the checks. The dates 2 and 1 December both lie within the
    // term, so only their order is wrong. 31 August and 1 February miss the term, 1 September to
    // 31 January, by one day each.
    const Case cases[] = {
        {"Укажите учебный год.", [](auto &f) { f.Year->SetItemIndex(-1); }},
        {"Укажите период.", [](auto &f) { f.Term->SetItemIndex(-1); }},
        {"Укажите преподавателя.", [](auto &f) { f.Mid->setKeyValue(0); }},
        {"Укажите причину.", [](auto &f) { f.Table->FieldByName(u"reason_id")->Clear(); }},
        {"Укажите дату начала.", [](auto &f) { f.Table->FieldByName(u"begin_date")->Clear(); }},
        {"Укажите дату окончания.", [](auto &f) { f.Table->FieldByName(u"end_date")->Clear(); }},
        {"Дата начала не может быть больше даты окончания.", [&](auto &f) { setDate(f, u"begin_date", 2026, 12, 2); setDate(f, u"end_date", 2026, 12, 1); }},
        {"Дата начала не попадает в учебный период.", [&](auto &f) { setDate(f, u"begin_date", 2026, 8, 31); }},
        {"Дата окончания не попадает в учебный период.", [&](auto &f) { setDate(f, u"end_date", 2027, 2, 1); }},
        {"Укажите дни недели.", [](auto &f) { f.DaysOfWeeksAll->setChecked(false); }},
        {"Укажите пары.", [](auto &f) { f.PeriodsAll->setChecked(false); }},
    };
    StubRestrictionList list(QStringLiteral("schedule_teachers"), 95021, 95501);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // A new form for each case, so damage from one does not carry over to the next.
        auto f = open<TxpScheduleTeacherEditForm>(0, &list);
        // Set before the damage is done, because one of the cases clears it again.
        f->Table->FieldByName(u"reason_id")->SetAsInteger(13);
        c.spoil(*f);
        m_base = m_boxes->seen().size();
        m_boxes->press(QStringLiteral("Ок"));
        f->SaveButtonClick();
        EXPECT_FALSE(f->Accepted);
        // Exactly one warning: the save stops at the first check that fails.
        EXPECT_EQ(warnings(), QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from schedule_teachers")), QStringLiteral("0"));
}

TEST_F(RestrictionEdit, AFailedArrayUpdateRollsThePostBackAndASecondSaveInsertsAgain)
{
    // The trigger fires only for an update of day_of_week. The insert of the row thus succeeds and
    // the following update with the arrays fails, which is the moment when a half-written
    // restriction could remain.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "CREATE FUNCTION test_refuse_arrays() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'arrays refused'; END $$;"
        "CREATE TRIGGER test_refuse_arrays BEFORE UPDATE OF day_of_week ON schedule_teachers "
        "FOR EACH ROW EXECUTE FUNCTION test_refuse_arrays();")).isEmpty());
    StubRestrictionList list(QStringLiteral("schedule_teachers"), 95021, 95501);
    auto f = open<TxpScheduleTeacherEditForm>(0, &list);
    f->Table->FieldByName(u"reason_id")->SetAsInteger(13);
    EXPECT_ANY_THROW(f->SaveButtonClick());
    EXPECT_FALSE(f->Accepted);
    // The form must go back to a new record along with the database; otherwise the next save would
    // update a row that no longer exists.
    EXPECT_TRUE(f->IsNewRecord());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from schedule_teachers")), QStringLiteral("0"))
        << "no restriction without its days and pairs";
    ASSERT_TRUE(db().errorOf(QStringLiteral("DROP TRIGGER test_refuse_arrays ON schedule_teachers")).isEmpty());
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    // One row with all six days: the second save inserted the record completely and the first left
    // no trace.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', count(*), min(mid), min(reason_id), min(day_of_week::text)) "
                                    "from schedule_teachers")),
              QStringLiteral("1|95501|13|{1,2,3,4,5,6}"));
}

TEST_F(RestrictionEdit, RoomReasonOtherThanThirteenEmptiesGroupAndDiscipline)
{
    StubRestrictionList list(QStringLiteral("schedule_rooms"), 95021, 95601);
    auto f = open<TxpScheduleRoomEditForm>(0, &list);
    EXPECT_EQ(f->Room->KeyValue(), 95601);
    EXPECT_TRUE(f->Table->FieldByName(u"reason_id")->IsNull());
    // Group and discipline are open for reason 13 only; with no reason yet they are closed.
    EXPECT_FALSE(f->Group->isEnabled());
    // The value is set in the data field, and the controls must follow that just as they follow a
    // choice on screen.
    f->Table->FieldByName(u"reason_id")->SetAsInteger(13);
    EXPECT_TRUE(f->Group->isEnabled());
    EXPECT_TRUE(f->Course->isEnabled());
    EXPECT_EQ(f->Group->count(), 2);
    m_base = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    // Reason 13 makes the group mandatory, so this save is refused.
    f->SaveButtonClick();
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Укажите группу.")});
    SelectComboByKey(f->Group, 95101);
    // Any group chosen under reason 13 has to go, or it would be stored with a reason that does
    // not use it.
    f->Table->FieldByName(u"reason_id")->SetAsInteger(4);
    EXPECT_FALSE(f->Group->isEnabled());
    EXPECT_EQ(f->Group->currentIndex(), -1);
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    // Both keys are stored as null, not as 0 or the group chosen before.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', rid, reason_id, coalesce(gid::text, 'null'), coalesce(cid::text, 'null')) "
                                    "from schedule_rooms")),
              QStringLiteral("95601|4|null|null"));
}

TEST_F(RestrictionEdit, GroupFormOpensItsStoredTypes)
{
    auto fresh = open<TxpScheduleGroupEditForm>(0);
    EXPECT_EQ(fresh->PagesType->currentWidget(), fresh->PageByGroup);
    QString groups;
    // The form fills tmp_groups for its group picker, and the picker filters it by school year.
    dm().GetStringFromSQL(groups, QStringLiteral("select string_agg(\"Группа\", ',' order by \"Группа\") from tmp_groups where school_year = 95001"));
    EXPECT_EQ(groups, QStringLiteral("Л-11,Л-12"));
    EXPECT_TRUE(fresh->GroupsAll->isChecked());
    // While all groups are meant, there is nothing to pick.
    EXPECT_FALSE(fresh->Group->isEnabled());

    // Type 0 is a restriction by group, where gid -1 means all groups. Types 1 and 2 are by plan,
    // with and without the stream mark.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO schedule_groups (id_sg, term_id, begin_date, end_date, reason_id, type, gid, id_ctp, event_tools_id) VALUES"
        " (95911, 95021, '2026-09-01', '2027-01-31', NULL, 1, NULL, 95701, 95401),"
        " (95912, 95021, '2026-09-01', '2027-01-31', NULL, 2, NULL, 95701, 95401),"
        " (95913, 95021, '2026-09-01', '2027-01-31', 13, 0, -1, NULL, NULL)")).isEmpty());
    struct Case
    {
        qint32 key;
        bool ctpPage, stream, all;
    };
    for (const Case &c : {Case{95911, true, true, false}, Case{95912, true, false, false}, Case{95913, false, false, true}}) {
        SCOPED_TRACE(c.key);
        auto f = open<TxpScheduleGroupEditForm>(c.key);
        EXPECT_EQ(f->PagesType->currentWidget(), c.ctpPage ? f->PageByCTP : f->PageByGroup);
        EXPECT_EQ(f->TypeSelectIndex(), c.ctpPage ? 1 : 0);
        EXPECT_EQ(f->CtpIsStream->isChecked(), c.stream);
        // The "Все" box for groups belongs to the page by group, so it is not compared for the
        // plan types.
        if (!c.ctpPage) {
            EXPECT_EQ(f->GroupsAll->isChecked(), c.all);
            EXPECT_FALSE(f->Group->isEnabled());
        }
    }
    auto plan = open<TxpScheduleGroupEditForm>(95912);
    // The plan is found through the term, 95021, and its lesson kinds through the plan's items.
    EXPECT_EQ(plan->qCtp->RecordCount(), 1) << "the plans of the term";
    EXPECT_EQ(plan->qEventTools->RecordCount(), 1) << "the lesson kinds of the plan";
    plan->SaveButtonClick();
    EXPECT_TRUE(plan->Accepted);
    // Saving an opened plan record keeps type 2 and does not turn the null group into 0 or -1.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', type, coalesce(gid::text, 'null'), id_ctp, event_tools_id, "
                                    "coalesce(day_of_week::text, 'null')) from schedule_groups where id_sg = 95912")),
              QStringLiteral("2|null|95701|95401|null")) << "a group restriction needs no day";
}

TEST_F(RestrictionEdit, GroupFormRefusesAGroupRestrictionWithoutAGroup)
{
    StubRestrictionList list(QStringLiteral("schedule_groups"), 95021, 0);
    auto f = open<TxpScheduleGroupEditForm>(0, &list);
    f->Table->FieldByName(u"reason_id")->SetAsInteger(13);
    // Opens the picker, which is empty because the list passed 0 as its subject.
    f->GroupsAll->setChecked(false);
    EXPECT_TRUE(f->Group->isEnabled());
    m_base = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    f->SaveButtonClick();
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Укажите группу.")});
    // With the box on again the same record passes without a group being picked.
    f->GroupsAll->setChecked(true);
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    // All groups are stored as gid -1, the value that checks the box when a record is opened.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', type, gid, reason_id) from schedule_groups")), QStringLiteral("0|-1|13"));
}

TEST_F(RestrictionEdit, TheListsOpenTheFormsByTableName)
{
    xp::TModuleRegistry registry;
    // Has to precede CreateEditForm, which is given a table and a key field but no form class.
    registerTimetableSetupModule(registry);
    struct Case
    {
        const char *table, *key, *className;
    };
    for (const Case &c : {Case{"schedule_teachers", "id_st", "TxpScheduleTeacherEditForm"},
                          Case{"schedule_rooms", "id_sr", "TxpScheduleRoomEditForm"},
                          Case{"schedule_groups", "id_sg", "TxpScheduleGroupEditForm"}}) {
        SCOPED_TRACE(c.table);
        StubRestrictionList list(QString::fromLatin1(c.table), 95021, 0);
        m_boxes->passBusyWindows(); // the registry's busy window goes by
        TxpEditFormRef f = CreateEditForm(QString::fromLatin1(c.table), QString::fromLatin1(c.key), &list, QString(), 0);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ClassName(), QString::fromLatin1(c.className));
        // All three forms ask for their rights under the same group.
        EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Режимы"));
    }
}

TEST_F(RestrictionEdit, GroupFormByPlanNeedsAPlanAndALessonKind)
{
    StubRestrictionList list(QStringLiteral("schedule_groups"), 95021, 0);
    auto f = open<TxpScheduleGroupEditForm>(0, &list);
    EXPECT_EQ(f->Group->DBFilter(), QStringLiteral("school_year = 95001")) << "the picker follows the year";
    // Changes the restriction from by group to by plan, and with it the page and the fields that
    // are required.
    f->SetTypeSelectIndex(1);
    EXPECT_EQ(f->PagesType->currentWidget(), f->PageByCTP);
    EXPECT_EQ(f->qCtp->RecordCount(), 1) << "the plans of the chosen term";
    m_base = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    f->SaveButtonClick();
    // Plan and lesson kind are both missing, and the plan is asked for first, since the lesson
    // kinds depend on it.
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Укажите КТП.")});
    // A new plan key reloads the lesson kinds without any further call.
    f->Table->FieldByName(u"id_ctp")->SetAsInteger(95701);
    EXPECT_EQ(f->qEventTools->RecordCount(), 1) << "the lesson kinds of the chosen plan";
    // Moved on, so that the warning about the plan is not counted again.
    m_base = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    f->SaveButtonClick();
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Укажите вид занятия.")});
    f->Table->FieldByName(u"event_tools_id")->SetAsInteger(95401);
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    // Type 2, because the stream box was left off. A restriction by plan is saved without a
    // reason, unlike one by group.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', type, coalesce(gid::text, 'null'), coalesce(reason_id::text, 'null'), "
                                    "id_ctp, event_tools_id) from schedule_groups")),
              QStringLiteral("2|null|null|95701|95401"));
}

TEST_F(RestrictionEdit, ReadOnlyRightsDisableTheUnboundControls)
{
    // Must be set before the form opens, as the rights are applied while opening.
    m_access.Fallback = QStringLiteral("Чтение");
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO schedule_groups (id_sg, term_id, begin_date, end_date, reason_id, type, gid) VALUES"
        " (95921, 95021, '2026-09-01', '2027-01-31', 13, 0, 95101)")).isEmpty());
    auto f = open<TxpScheduleGroupEditForm>(95921);
    EXPECT_TRUE(f->ReadOnly);
    // These controls write to the record through the form's own handlers, so a read-only table
    // would not stop the user from changing them; they have to be disabled one by one.
    for (QWidget *w : std::initializer_list<QWidget *>{f->Year, f->Term, f->TypeSelect, f->GroupsAll, f->DaysOfWeek,
                                                       f->PeriodsAll, f->Group})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Disabled, but still showing the stored group.
    EXPECT_EQ(f->Group->Text(), QStringLiteral("Л-11"));
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Режимы/Выписки по дополнительным ограничениям")));
}

} // namespace
