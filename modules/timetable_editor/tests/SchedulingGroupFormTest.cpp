// The group term editor against the real data service: the filters, the
// load of a term into month bands, week columns and day rows, the merged
// cells of long lessons and non-study days, the calendar marks, the cell
// text and colours, and the lock of the term's variants for the group.

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "FixtureLogin.h"
#include "ModalDriver.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "Variants.h"
#include "varcellunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpSchedulingGroupFormUnit.h"
#include "xpqdmSchedulingFormUnit.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "timetable_setup/PrintTextLayoutUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

using xp::testing::ModalDriver;

// A term from Wednesday 3 September to Tuesday 7 October 2025 over six weeks,
// each with its own variant; three study periods and a non-study one; the
// group А-11 (9051) with its subgroup А-11/1 (9054) and the group А-12 (9052)
// of the same faculty. Lessons: a 4-hour one on Wednesday 3.09 in the first
// period, a 4-hour one in the day's last period, a subgroup's lesson on the
// holiday Monday 8.09, a 6-hour one on Tuesday 16.09. A holiday on Thursday
// 11.09 without lessons; an approved calendar with a study period over
// 1-3.09 and a period outside the timetable on Friday 19.09.
const char *const GroupFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9001, '2025-2026', '2025-09-01', '2026-07-31'),"
    " (9002, '2024-2025', '2024-09-01', '2025-07-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (9011, 'Осенний', 9001, '03.09.2025', '07.10.2025'),"
    " (9012, 'Весенний', 9001, '01.02.2026', '30.06.2026'), (9013, 'Весенний', 9002, '01.02.2025', '30.06.2025'),"
    " (9014, 'Осенний', 9002, '01.09.2024', '31.01.2025');"
    "INSERT INTO periods (lid, name, s_year_id, starttime, stoptime, status) VALUES (9021, '1 пара', 9001, 540, 630, 1),"
    " (9022, '2 пара', 9001, 640, 730, 1), (9023, '3 пара', 9001, 780, 870, 1), (9024, 'Самоподготовка', 9001, 1020, 1200, 0);"
    "INSERT INTO faculty (idfaculty, faculty, state) VALUES (9031, 'Факультет управления', 'Действующий'),"
    " (9033, 'Факультет связи', 'Действующий');"
    "INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (9032, 'Кафедра тактики', 9031);"
    "INSERT INTO groupname (gid, name, year, idfaculty, idcathedra, owner_gid, cid) VALUES"
    " (9051, 'А-11', 1, 9031, NULL, 0, -1), (9052, 'А-12', 1, NULL, 9032, 0, -1), (9054, 'А-11/1', 1, 9031, NULL, 9051, -1),"
    " (9056, 'С-11', 1, 9033, NULL, 0, -1);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (9051, 9001, 'А-11', 1), (9052, 9001, 'А-12', 1),"
    " (9054, 9001, 'А-11/1', 1), (9056, 9001, 'С-11', 1);"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9061, 'Неделя 1', 9001),"
    " (9062, 'Неделя 2', 9001), (9063, 'Неделя 3', 9001), (9064, 'Неделя 4', 9001), (9065, 'Неделя 5', 9001),"
    " (9066, 'Неделя 6', 9001), (9067, 'Чужой', 9001);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (9071, '1 неделя', '2025-09-01', '2025-09-07', 9061), (9072, '2 неделя', '2025-09-08', '2025-09-14', 9062),"
    " (9073, '3 неделя', '2025-09-15', '2025-09-21', 9063), (9074, '4 неделя', '2025-09-22', '2025-09-28', 9064),"
    " (9075, '5 неделя', '2025-09-29', '2025-10-05', 9065), (9076, '6 неделя', '2025-10-06', '2025-10-12', 9066);"
    // The third as the weeks editor binds a year left without a variant (0):
    // the week's own.
    "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9071, 9011, 9061), (9072, 9011, 9062), (9073, 9011, 0),"
    " (9074, 9011, 9064), (9075, 9011, 9065), (9076, 9011, 9066);"
    "INSERT INTO meta_course (id, name, shortname) VALUES (9083, 'История', 'Ист');"
    "INSERT INTO courses (cid, title, alias, meta_course) VALUES (9081, 'Тактика', 'ТАК', NULL), (9082, 'История России', '', 9083);"
    "INSERT INTO rooms (rid, name, short_name) VALUES (9091, 'Лекционная', '301'), (9092, 'Класс', '112');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9101, 'Кузнецов', 'Олег', 'Сергеевич'),"
    " (9102, 'Ершова', 'Галина', 'Павловна'), (9103, 'Морозов', 'Виктор', 'Николаевич');"
    "INSERT INTO xp_personal_file (mid, workstatus, \"ShedulingName\") VALUES (9101, 'Работает', 'Кузнецов О.'),"
    " (9102, 'Работает', ''), (9103, 'Работает', '');"
    "INSERT INTO eventtools (typeid, alias, typename) VALUES (9111, 'ПЗ', 'Практическое занятие'),"
    " (9112, 'Л', 'Лекция');"
    "INSERT INTO organizations (oid, title, title_index) VALUES (9121, 'Наступательный бой подразделения', '');"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part,"
    " pair_type_id, f_organizations, lesson_num) VALUES"
    " (9201, 9061, 3, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 4, 0, 9111, 9121, 3),"
    " (9202, 9061, 3, 9023, 9051, 9082, ARRAY[9102], ARRAY[9092], 4, 0, 9112, NULL, NULL),"
    " (9203, 9062, 1, 9021, 9054, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9112, NULL, NULL),"
    " (9204, 9063, 2, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 6, 0, 9111, NULL, NULL),"
    " (9205, 9063, 4, 9021, 9052, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9112, NULL, NULL);"
    "INSERT INTO holidays (hid, name, date) VALUES (9131, 'День знаний', '2025-09-11'), (9132, 'Праздник', '2025-09-08');"
    "INSERT INTO processes (pid, name, shortname, out_schedule, color) VALUES (9141, 'Теоретическое обучение', 'Т', false, 1),"
    " (9142, 'Полевой выход', 'ПВ', true, 2);"
    "INSERT INTO schedule_calendar (id_si, title, term_id, status) VALUES (9151, 'График', 9011, 1);"
    "INSERT INTO schedule_calendar_dates (id_si, gid, date_from, date_to, process_id) VALUES"
    " (9151, 9051, '2025-09-01', '2025-09-03', 9141), (9151, 9051, '2025-09-19', '2025-09-19', 9142);";

// Base fixture of the group editor tests. SetUp fills the database with GroupFixture and installs
// the access service, the helpers open or load one form held in m_form, and date and period are
// turned into grid places through the form's own FindCell. Derived fixtures add commands, saving
// and lesson editing on top, so a change to the helpers reaches the tests of this file at large.
class GroupEditor : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next line already runs the fixture SQL
        // through db(). A failed insert ends SetUp through the ASSERT, before a user or an access
        // service is installed.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(GroupFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
        // The load writes this user into its lock row, and the lock test expects 9103 there. It is
        // also the user of the conflict case in which the same person works in a second program.
        xpApp().GetUserInfo()->Mid = 9103;
        // The lock test calls LockConfirmTimerTimer by hand and does not wait for this interval to
        // run out.
        TxpSchedulingGroupForm::SetLockConfirmInterval(60000);
    }
    void TearDown() override
    {
        // The form goes before the access service is withdrawn and before the base tear-down. Its
        // destructor still works with the database: it frees the lock row that a load took, as
        // DestroyingTheEditorFreesItsLock checks.
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }

    // Builds a fresh form and chooses the filters without loading the grid. The order matters: a
    // change of the year refills the terms and groups, and a change of the faculty refills the
    // groups, so the term and the group are chosen last. When a form is already held, the new one
    // is constructed first and the old one is destroyed by the assignment.
    TxpSchedulingGroupForm &open()
    {
        m_form = std::make_unique<TxpSchedulingGroupForm>(nullptr);
        m_form->FormShow();
        SelectComboByKey(m_form->SchoolYear, 9001);
        SelectComboByKey(m_form->Facult, 9031);
        SelectComboByKey(m_form->Term, 9011);
        SelectComboByKey(m_form->Group, 9051);
        return *m_form;
    }
    // The reference stays valid until m_form is reset or open() runs again. No ModalDriver is set
    // up here, so a test whose load is expected to ask or refuse calls open() and LoadGrid()
    // itself, under a driver of its own.
    TxpSchedulingGroupForm &loaded()
    {
        TxpSchedulingGroupForm &f = open();
        f.LoadGrid();
        return f;
    }
    // Reads through the form's data module, which is how the tests reach the work table
    // SchedulingT. A value that does not convert to a number comes back as 0, so an expected 0
    // cannot be told apart from a failed query.
    int intOf(const QString &sql)
    {
        QVariant v;
        dm().GetValueFromSQL(v, sql);
        return v.toInt();
    }
    // The row follows from the weekday and the period, the column from the week. For 16.09 and
    // period 9022 this is Tuesday's second row, while the column is the one headed 15. Both
    // pointers start as null, so a place that FindCell does not fill is returned as null.
    TcxTreeListNode *node(const QDate &d, int period)
    {
        TcxTreeListNode *n = nullptr;
        TcxTreeListColumn *c = nullptr;
        m_form->FindCell(d, period, n, c);
        return n;
    }
    // The period passed here does not matter, since a column stands for a whole week: 15.09 and
    // 16.09 give the same one. It only has to be a period that has a row, and 9021 is shown with
    // or without the non-study periods.
    TcxTreeListColumn *column(const QDate &d)
    {
        TcxTreeListNode *n = nullptr;
        TcxTreeListColumn *c = nullptr;
        m_form->FindCell(d, 9021, n, c);
        return c;
    }
    // Rows merged into one cell give the same pointer, so the tests prove a merge by comparing
    // pointers, not by comparing texts. A place without a cell gives null, which the callers check
    // where it matters.
    TxpCellInfoGroup *cell(const QDate &d, int period)
    {
        return m_form->GetCellInfo(node(d, period), column(d));
    }
    // The raw grid value: a reference to cell data where the term has rows, the short name of a
    // calendar period as plain text, or nothing. VarIsCellData tells the first two apart.
    QVariant value(const QDate &d, int period)
    {
        return node(d, period)->getValue(column(d)->ItemIndex());
    }
    // The driver also records the busy windows that it lets pass, so the list is narrowed to
    // message boxes before a test counts them or reads one by its index.
    static QList<xp::testing::ModalSeen> messages(const ModalDriver &boxes)
    {
        QList<xp::testing::ModalSeen> out;
        for (const auto &b : boxes.seen())
            if (b.className == QLatin1String("QMessageBox"))
                out << b;
        return out;
    }
    // A second client of the same server and database, with a client ID of its own, which lets a
    // test ask for record locks as somebody else would. The caller owns the connection and keeps
    // it as long as that client has to count as present.
    std::unique_ptr<TqdmConnection> peer()
    {
        TqdmConnection *mine = dm().qdmConnection();
        auto c = std::make_unique<TqdmConnection>();
        c->SetRemoteHost(mine->RemoteHost());
        c->SetRemotePort(mine->RemotePort());
        c->Database = mine->Database;
        c->ClientRunMode = rmStandard;
        c->SetTimeOut(20);
        c->Open();
        // EXPECT and not ASSERT, because the fatal macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(xp::testing::logInAsFixture(*c));
        return c;
    }
    // Writes the lock row another editor would have left. Both lists are comma-separated keys
    // placed inside ARRAY[...], for example "9061,9062", and need at least one key, because
    // PostgreSQL cannot tell the type of an empty ARRAY[]. The ASSERT leaves only this helper, so
    // a failed insert is reported but the calling test runs on.
    void takenBy(qint64 client, int user, const QString &variants, const QString &groups)
    {
        const QString error = db().errorOf(QStringLiteral("INSERT INTO sh_var_lock (sh_var_id, gid, flag, userid, clientid, confirm) "
                                                          "VALUES (ARRAY[%1], ARRAY[%2], 1, %3, %4, now())")
                                               .arg(variants, groups)
                                               .arg(user)
                                               .arg(client));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // SetUp passes the address of this member to SetAccessService, so TearDown has to clear the
    // service while the fixture still exists. A test changes the rights by setting Fallback before
    // it opens a form.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpSchedulingGroupForm> m_form;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

// Month first, then day: day(9, 3) is 3 September. The year is fixed, since the whole term 9011
// lies in 2025.
QDate day(int m, int d)
{
    return QDate(2025, m, d);
}

// --- filters

TEST_F(GroupEditor, FiltersFillTermsAndRealGroupsOfTheFacultyAndYear)
{
    TxpSchedulingGroupForm &f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Редактирование расписания группы на семестр"));
    QList<qint64> terms;
    for (int i = 0; i < f.Term->count(); ++i)
        terms << ItemKey(f.Term, i);
    // term_begin is stored as text with the day first, so this order shows that real dates are
    // compared. As text, '01.02.2026' would come before '03.09.2025' and put 9012 first. The terms
    // of 9002 have the same trap, and there the order of the keys would be wrong as well: 9014
    // begins in 2024 but has the larger key.
    EXPECT_EQ(terms, (QList<qint64>{9011, 9012})) << "by the begin date";
    SelectComboByKey(f.SchoolYear, 9002);
    ASSERT_EQ(f.Term->count(), 2);
    EXPECT_EQ(ItemKey(f.Term, 0), 9014);
    EXPECT_EQ(GetSelectedKey(f.Term, 0), 9014) << "no current term in the year: the first";
    SelectComboByKey(f.SchoolYear, 9001);
    ASSERT_EQ(scalar(QStringLiteral("select xp_fget_cur_trim(now())")), QStringLiteral("9012"));
    EXPECT_EQ(GetSelectedKey(f.Term, 0), 9012) << "the current term";
    QList<qint64> groups;
    for (int i = 0; i < f.Group->count(); ++i)
        groups << ItemKey(f.Group, i);
    // Each group of the fixture stands for one rule. 9054 has the owner 9051, so it is a subgroup;
    // 9056 belongs to faculty 9033; 9052 has no faculty of its own, but its cathedra 9032 belongs
    // to 9031.
    EXPECT_EQ(groups, (QList<qint64>{9051, 9052})) << "no subgroup, no group of another faculty; 9052 by its cathedra";
    EXPECT_EQ(GetSelectedKey(f.Group, 0), 9051);
    SelectComboByKey(f.Facult, 9033);
    ASSERT_EQ(f.Group->count(), 1);
    EXPECT_EQ(ItemKey(f.Group, 0), 9056);
}

TEST_F(GroupEditor, RefreshWithoutTermOrGroupWarns)
{
    // The flag says whether the term stays chosen; when it does, the group is cleared instead. So
    // each turn leaves exactly one filter empty, and the message has to name that one.
    const struct {
        bool Term;
        const char *Text;
    } cases[] = {{false, "Выберите учебный период"}, {true, "Выберите группу"}};
    for (const auto &c : cases) {
        TxpSchedulingGroupForm &f = open();
        if (!c.Term)
            f.Term->setCurrentIndex(-1);
        else
            f.Group->setCurrentIndex(-1);
        // The driver must exist and know its answers before the call that shows the box, because a
        // modal box holds that call until somebody answers it.
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f.RefreshButtonClick();
        ASSERT_EQ(messages(boxes).size(), 1) << c.Text;
        EXPECT_EQ(messages(boxes)[0].text, QString::fromUtf8(c.Text));
        // The loaded keys still being -1 shows that the refusal came before anything was loaded,
        // not after a load that was then cleared.
        EXPECT_EQ(f.LoadedTermId, -1);
        EXPECT_EQ(f.Grid->GetRowsCount(), 0);
    }
}

TEST_F(GroupEditor, AFilterChangeClearsTheGrid)
{
    TxpSchedulingGroupForm &f = loaded();
    ASSERT_GT(f.Grid->GetRowsCount(), 0);
    // Nothing was edited since the load, so the change goes through without a question about
    // saving. The test of unsaved edits before a filter change is in GroupSave.
    SelectComboByKey(f.Group, 9052);
    EXPECT_EQ(f.Grid->GetRowsCount(), 0);
    EXPECT_EQ(f.LoadedGroupId, -1);
    EXPECT_TRUE(f.Cells.empty());
    // The month bands go with the grid. The one that stays is band 0, which stands before them; a
    // loaded term has the months from index 1 on.
    EXPECT_EQ(f.Grid->Bands().Count(), 1);
    EXPECT_FALSE(f.ErrorButton->isEnabled());
}

// --- the grid

TEST_F(GroupEditor, WeeksFromTheMondayOfTheFirstWeekInMonthBands)
{
    TxpSchedulingGroupForm &f = loaded();
    // Band 0 is followed by one band for each month. A week belongs to the month of its Monday:
    // the column of 29.09 to 5.10 stands under September, so September gets five columns and
    // October only the one headed 6.
    ASSERT_EQ(f.Grid->Bands().Count(), 3);
    EXPECT_EQ(f.Grid->Bands().GetItem(1)->Caption()->Text(), QStringLiteral("Сентябрь"));
    EXPECT_EQ(f.Grid->Bands().GetItem(2)->Caption()->Text(), QStringLiteral("Октябрь"));
    QStringList captions;
    for (int i = 0; i < f.Grid->GetColumnCount(); ++i)
        if (f.IsWeekColumn(f.Grid->Columns()[i]))
            captions << f.Grid->Columns()[i]->Caption()->Text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("1"), QStringLiteral("8"), QStringLiteral("15"), QStringLiteral("22"),
                                     QStringLiteral("29"), QStringLiteral("6")}))
        << "the term begins on a Wednesday: its first column is that Monday";
    EXPECT_EQ(f.Grid->Bands().GetItem(2)->GetColumnCount(), 1);
    EXPECT_FALSE(f.IsWeekColumn(f.WeekDayCol));
    EXPECT_FALSE(f.IsWeekColumn(f.PairCol));
    // Seven days of the three study periods.
    EXPECT_EQ(f.Grid->GetRowsCount(), 21);
    TcxTreeListNode *first = f.Grid->GetFirstNode();
    EXPECT_EQ(first->getValue(f.WeekDayCol->ItemIndex()).toString(), QStringLiteral("понедельник"));
    EXPECT_EQ(first->getValue(f.PairCol->ItemIndex()).toString(), QStringLiteral("1 пара"));
    EXPECT_EQ(f.Grid->GetLastNode()->getValue(f.WeekDayCol->ItemIndex()).toString(), QStringLiteral("воскресенье"));
    // CellDate is the way back from FindCell: the column's Monday plus the weekday of the row.
    // Column 15 and a Wednesday row give 17 September. A column that is not a week gives an
    // invalid date, which the next check uses.
    EXPECT_EQ(f.CellDate(node(day(9, 17), 9022), column(day(9, 17))), day(9, 17));
    EXPECT_FALSE(f.CellDate(first, f.PairCol).isValid());
    EXPECT_TRUE(f.ErrorButton->isEnabled());
    EXPECT_EQ(f.LoadedTermId, 9011);
    EXPECT_EQ(f.LoadedGroupId, 9051);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from SchedulingT where IsEdited is null")),
              intOf(QStringLiteral("select count(*) from SchedulingT")))
        << "the load adds IsEdited";
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from SchedulingT where hours = 0")), 0);
    // With the non-study periods every day has four rows.
    f.cbStatus0->setChecked(true);
    // The check box is set in code and the load is called after it. Period 9024, with status 0,
    // now adds a row to each of the seven days: 7 times 4 is 28, where 7 times 3 gave 21.
    f.LoadGrid();
    EXPECT_EQ(f.Grid->GetRowsCount(), 28);
}

TEST_F(GroupEditor, LongLessonsFillTheirRowsButNeverTheNextDay)
{
    loaded();
    // 4 hours in the first period: one cell over the first two rows.
    TxpCellInfoGroup *wed = cell(day(9, 3), 9021);
    ASSERT_NE(wed, nullptr);
    EXPECT_EQ(cell(day(9, 3), 9022), wed);
    EXPECT_EQ(wed->Hours, 4);
    // A row of the grid stands for two hours, so 4 hours need one period more than the lesson's
    // own and 6 hours need two. ExtraPeriods holds just these further periods, in the order of the
    // rows, and not the first one.
    EXPECT_EQ(wed->ExtraPeriods, (std::vector<qint32>{9022}));
    // 4 hours in the last period: not into Thursday.
    TxpCellInfoGroup *last = cell(day(9, 3), 9023);
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last, wed);
    // The row below Wednesday's last period is Thursday's first, so filling by row position alone
    // would run into the next day. The lesson has 4 hours but finds no further row in its own day,
    // and ExtraPeriods stays empty.
    EXPECT_NE(cell(day(9, 4), 9021), last);
    EXPECT_TRUE(last->ExtraPeriods.empty());
    // 6 hours: three rows.
    TxpCellInfoGroup *tue = cell(day(9, 16), 9021);
    ASSERT_NE(tue, nullptr);
    EXPECT_EQ(cell(day(9, 16), 9022), tue);
    EXPECT_EQ(cell(day(9, 16), 9023), tue);
    EXPECT_EQ(tue->ExtraPeriods, (std::vector<qint32>{9022, 9023}));
    // Every cell in Cells is one a grid place holds.
    for (const auto &c : m_form->Cells)
        EXPECT_GT(c->LessonCount(), 0);
}

TEST_F(GroupEditor, HolidaysAndCalendarPeriodsAsMarksAndMergedDays)
{
    loaded();
    // A holiday without lessons: one cell over the day.
    TxpCellInfoGroup *holiday = cell(day(9, 11), 9021);
    ASSERT_NE(holiday, nullptr);
    // Lesson cells and merged day cells are the same type; IsNonStudy tells them apart. The
    // commands depend on the difference, and the menu does not open on such a day.
    EXPECT_TRUE(holiday->IsNonStudy);
    EXPECT_EQ(cell(day(9, 11), 9022), holiday);
    EXPECT_EQ(cell(day(9, 11), 9023), holiday);
    // A holiday with a lesson: not merged.
    TxpCellInfoGroup *monday = cell(day(9, 8), 9021);
    ASSERT_NE(monday, nullptr);
    // Monday 8.09 is a holiday with the subgroup's lesson 9203. The lesson keeps a cell of its
    // own, and the second period does not share it, so the lesson can still be reached and edited.
    EXPECT_EQ(monday->ActiveLessonCount(), 1);
    EXPECT_NE(cell(day(9, 8), 9022), monday);
    // A period outside the timetable: the day merged.
    TxpCellInfoGroup *field = cell(day(9, 19), 9021);
    ASSERT_NE(field, nullptr);
    // Process 9142 has out_schedule set, which makes 19.09 one merged cell as a holiday would be.
    // Process 9141 does not have it and leaves no more than its short name.
    EXPECT_TRUE(field->IsNonStudy);
    EXPECT_EQ(cell(day(9, 19), 9023), field);
    // A study period: its short name only where the term has no rows (1 and
    // 2 September), and the days keep their own cells.
    EXPECT_EQ(value(day(9, 1), 9021).toString(), QStringLiteral("Т"));
    EXPECT_EQ(value(day(9, 2), 9023).toString(), QStringLiteral("Т"));
    // The first weeks mix both kinds of value. The calendar period covers 1 to 3 September, but
    // the term begins on the 3rd, so the first two days hold text while the 3rd holds cell data
    // although the period covers it too.
    EXPECT_FALSE(VarIsCellData(value(day(9, 1), 9021)));
    EXPECT_TRUE(VarIsCellData(value(day(9, 3), 9023)));
    EXPECT_FALSE(cell(day(9, 3), 9023)->IsNonStudy);
    // Days after the term's end have no rows and no mark.
    EXPECT_TRUE(xp::varIsEmptyOrNull(value(day(10, 8), 9021)));
}

TEST_F(GroupEditor, ManyCalendarRowsAreAllKept)
{
    // More periods than a fixed table of marks would hold.
    QString sql = QStringLiteral("INSERT INTO schedule_calendar_dates (id_si, gid, date_from, date_to, process_id) VALUES ");
    // The rows share one INSERT, so the separating comma is left out for the first. All of them
    // fall on Friday 10.10, which is after the term's end on 7.10 but still inside the sixth week:
    // the day has a column and no lesson rows, and the period's name can be seen there.
    for (int i = 0; i < 200; ++i)
        sql += QStringLiteral("%1(9151, 9051, '2025-10-10', '2025-10-10', 9141)").arg(i ? QStringLiteral(",") : QString());
    ASSERT_TRUE(db().errorOf(sql).isEmpty());
    TxpSchedulingGroupForm &f = loaded();
    // Two calendar rows from the fixture, the 200 added here and the two holidays: marks of both
    // kinds are kept in one list.
    EXPECT_EQ(f.Marks.size(), size_t(2 + 200 + 2));
    EXPECT_EQ(value(day(10, 10), 9021).toString(), QStringLiteral("Т"));
}

TEST_F(GroupEditor, OneVariantUnderTwoWeeksRefusesTheTerm)
{
    // A lesson is stored by variant, weekday and period and has no date. With variant 9061 under
    // both the first and the second week, a lesson of 3.09 would also be one of 10.09, and a
    // change in one column would silently change the other. The row has to be altered before the
    // load, which reads the term's weeks.
    ASSERT_TRUE(db().errorOf(QStringLiteral("update term_weeks set sh_var_id = 9061 where week_id = 9072")).isEmpty());
    TxpSchedulingGroupForm &f = open();
    ModalDriver boxes;
    // The load shows a busy window before the refusal, and the driver has to let it pass in order
    // to get to the message box.
    boxes.passBusyWindows();
    boxes.press(QStringLiteral("Ок"));
    f.LoadGrid();
    ASSERT_EQ(messages(boxes).size(), 1);
    EXPECT_EQ(messages(boxes)[0].text,
              QStringLiteral("Редактирование невозможно!\r\nОдин вариант расписания назначен нескольким неделям"));
    EXPECT_EQ(f.Grid->GetRowsCount(), 0);
    EXPECT_TRUE(f.Cells.empty());
    EXPECT_TRUE(f.isEnabled()) << "the form comes back after the refusal";
}

// --- cell text and colours

TEST_F(GroupEditor, CellTextLinesFromTheLessons)
{
    loaded();
    // The lines are discipline, kind with lesson number and topic, room and teacher. The topic
    // "Наступательный бой подразделения" is cut after 14 letters, a blank and 2 more letters,
    // which makes 17, and the dots follow. The teacher comes from ShedulingName, which is filled
    // for 9101.
    EXPECT_EQ(cell(day(9, 3), 9021)->GetText(),
              QStringLiteral("ТАК\r\nПЗ (3/Наступательный бо...)\r\n301\r\nКузнецов О."))
        << "the topic cut to 17 characters, the lesson number before it";
    // Teacher 9102 has an empty ShedulingName, so her name is formed from its parts. The expected
    // text is taken from the database function, so that the test does not repeat the format.
    const QString ershova = scalar(QStringLiteral("select xp_format_fio('Ершова', 'Галина', 'Павловна', 1)"));
    // Discipline 9082 has an empty alias and belongs to the meta course 9083, whose short name
    // "Ист" is shown instead of the full title.
    EXPECT_EQ(cell(day(9, 8), 9021)->GetText(), QStringLiteral("А-11/1\r\nИст\r\nЛ\r\n112\r\n") + ershova)
        << "a subgroup's lesson names the subgroup";
    // A second lesson in the cell appends what differs.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, "
                                            "teacher_mid, rid, hours, pair_type_id) VALUES "
                                            "(9206, 9062, 1, 9021, 9051, 9082, ARRAY[9101], ARRAY[9092], 2, 9112)"))
                    .isEmpty());
    m_form->LoadGrid();
    EXPECT_EQ(cell(day(9, 8), 9021)->GetText(),
              QStringLiteral("А-11/1\r\nИст\r\nЛ\r\n112\r\n") + ershova + QStringLiteral("/Кузнецов О."));
    EXPECT_TRUE(cell(day(9, 9), 9021)->GetText().isEmpty()) << "a slot row shows nothing";
}

TEST_F(GroupEditor, SearchColoursInTheOrderDisciplineTeacherRoomTopic)
{
    TxpSchedulingGroupForm &f = loaded();
    // The first four searches hit one part each. The last one, "а", occurs in the discipline "ТАК"
    // and in the topic as well, so it shows which part wins. The lower-case searches also show
    // that case does not matter. The style is kept as a pointer to member, because the form and
    // its styles exist only at run time.
    const struct {
        const char *Search;
        TcxStyle *TxpSchedulingGroupForm::*Style;
    } cases[] = {{"так", &TxpSchedulingGroupForm::styleCourse},
                 {"кузнецов", &TxpSchedulingGroupForm::styleTeacher},
                 {"301", &TxpSchedulingGroupForm::styleRoom},
                 {"наступ", &TxpSchedulingGroupForm::styleTheme},
                 {"а", &TxpSchedulingGroupForm::styleCourse}};
    f.ColorSelect_cxCheckBox->setChecked(true);
    TxpCellInfoGroup *c = cell(day(9, 3), 9021);
    // PartText takes the lessons of one part of a cell and returns text, size and colour through
    // its reference arguments. Calling it directly checks the colour without painting the grid.
    TLessonList lessons{c->GetLesson(0)};
    for (const auto &k : cases) {
        f.LookFor_cxTextEdit->setText(QString::fromUtf8(k.Search));
        QString text;
        qint32 width = 0, lines = 0, color = 0;
        c->PartText(lessons, text, width, lines, color);
        EXPECT_EQ(color, (f.*k.Style)->Color()) << k.Search;
    }
    // Nothing found: no colour; the option off: no colour either.
    f.LookFor_cxTextEdit->setText(QStringLiteral("999"));
    QString text;
    qint32 width = 0, lines = 0, color = 0;
    c->PartText(lessons, text, width, lines, color);
    EXPECT_EQ(color, CellPartNoColor);
    f.LookFor_cxTextEdit->setText(QStringLiteral("301"));
    f.cbHighlightFullColor->setChecked(true);
    // setChecked does not emit clicked, so the test calls the handler itself. The handler switches
    // the search colouring off, and after that even a search that matched before gives no colour.
    f.cbHighlightFullColorClick();
    EXPECT_FALSE(f.ColorSelect_cxCheckBox->isChecked());
    c->PartText(lessons, text, width, lines, color);
    EXPECT_EQ(color, CellPartNoColor);
}

TEST_F(GroupEditor, EmptySearchHighlightsTheFocusedCellsDiscipline)
{
    TxpSchedulingGroupForm &f = loaded();
    f.ColorSelect_cxCheckBox->setChecked(true);
    f.LookFor_cxTextEdit->clear();
    // Node and column are set separately, and the focused cell follows from both. With the search
    // box empty, the discipline of this cell, 9081, takes the place of the search text: lesson
    // 9201 on 3.09 shares it and lesson 9203 on 8.09 has 9082.
    f.Grid->SetFocusedNode(node(day(9, 16), 9021));
    f.Grid->SetFocusedColumn(column(day(9, 16)));
    ASSERT_EQ(f.FocusedCellInfo(), cell(day(9, 16), 9021));
    const auto colour = [](TxpCellInfoGroup *c) {
        TLessonList lessons{c->GetLesson(0)};
        QString text;
        qint32 width = 0, lines = 0, color = 0;
        c->PartText(lessons, text, width, lines, color);
        return color;
    };
    EXPECT_EQ(colour(cell(day(9, 3), 9021)), f.styleCourse->Color()) << "the same discipline";
    EXPECT_EQ(colour(cell(day(9, 8), 9021)), CellPartNoColor) << "another discipline";
    EXPECT_EQ(colour(cell(day(9, 16), 9021)), CellPartNoColor) << "the focused cell itself";
}

TEST_F(GroupEditor, TheColourOptionsExcludeEachOther)
{
    TxpSchedulingGroupForm &f = open();
    // Imitates a user's click: the new state first, then the handler, because setting the state in
    // code does not emit the clicked signal.
    const auto click = [&f](QCheckBox *box) {
        box->setChecked(true);
        if (box == f.ColorSelect_cxCheckBox)
            f.ColorSelect_cxCheckBoxClick();
        else if (box == f.cbStreamsHighlightColor)
            f.cbStreamsHighlightColorClick();
        else
            f.cbHighlightFullColorClick();
    };
    QCheckBox *boxes[] = {f.ColorSelect_cxCheckBox, f.cbStreamsHighlightColor, f.cbHighlightFullColor};
    for (QCheckBox *on : boxes) {
        // All three boxes are checked first, a state the user cannot reach by clicking. Each
        // handler therefore has to clear both of the others, and one that forgot a box would be
        // found.
        for (QCheckBox *b : boxes)
            b->setChecked(true);
        click(on);
        for (QCheckBox *b : boxes)
            EXPECT_EQ(b->isChecked(), b == on) << on->objectName().toStdString() << " " << b->objectName().toStdString();
    }
}

TEST_F(GroupEditor, ContentStylesByDayVariantAndFocus)
{
    TxpSchedulingGroupForm &f = loaded();
    // 8.09 is a Monday, weekday 1, and 9.09 a Tuesday, weekday 2, so the two rows stand for the
    // odd and the even days. The focus is set later on the same Tuesday place, which shows that
    // the focus style wins over the one of the day.
    TcxTreeListNode *monday = node(day(9, 8), 9021);
    TcxTreeListNode *tuesday = node(day(9, 9), 9021);
    EXPECT_EQ(f.GridContentStyle(f.PairCol, monday), f.style2) << "odd day";
    EXPECT_EQ(f.GridContentStyle(f.PairCol, tuesday), f.style1) << "even day";
    EXPECT_EQ(f.GridContentStyle(column(day(9, 9)), tuesday), f.style1);
    // 8 October lies in the sixth week but after the term's end on the 7th, so its place has a row
    // and a column and still no cell.
    EXPECT_EQ(f.GridContentStyle(column(day(10, 8)), node(day(10, 8), 9021)), f.style3) << "no cell";
    f.Grid->SetFocusedNode(tuesday);
    f.Grid->SetFocusedColumn(column(day(9, 9)));
    EXPECT_EQ(f.GridContentStyle(column(day(9, 9)), tuesday), f.style4);
    // Colours are packed with the first component in the lowest byte. Equal components cannot show
    // the order, so the room style is checked too: 190, 190 and 255 make 16760510, with 255 in the
    // third byte.
    EXPECT_EQ(f.style1->Color(), 240 | (240 << 8) | (240 << 16));
    EXPECT_EQ(f.styleRoom->Color(), 190 | (190 << 8) | (255 << 16));
}

TEST_F(GroupEditor, HintNamesTheDayAndMonth)
{
    TxpSchedulingGroupForm &f = loaded();
    // The form and the grid get a size, and the pending events are handled, before a cell
    // rectangle is asked for. Without a real layout the centre of a cell would not lead back to
    // the same node and column, which the two ASSERT lines make sure of.
    f.resize(1600, 900);
    f.Grid->resize(1500, 800);
    QCoreApplication::processEvents();
    // The column is asked for by Monday's date and the row by Tuesday's. The hint has to combine
    // them into the 16th and not repeat the date of the column heading.
    TcxTreeListColumn *c = column(day(9, 15));
    TcxTreeListNode *n = node(day(9, 16), 9022);
    const QPoint p = f.Grid->CellRect(c->GridCol(), n->Row()).center();
    ASSERT_EQ(f.Grid->GetNodeAt(p.x(), p.y()), n);
    ASSERT_EQ(f.Grid->GetColumnAt(p.x(), p.y()), c);
    EXPECT_EQ(f.GridShowHint(p.x(), p.y()), QStringLiteral("16 сентября"));
    const QPoint q = f.Grid->CellRect(f.PairCol->GridCol(), n->Row()).center();
    EXPECT_TRUE(f.GridShowHint(q.x(), q.y()).isEmpty()) << "not a week column";
}

// --- the lock

TEST_F(GroupEditor, ALoadLocksTheTermsVariantsForTheGroup)
{
    TxpSchedulingGroupForm &f = loaded();
    ASSERT_GT(f.LockId, 0);
    EXPECT_FALSE(f.EditLocked);
    EXPECT_TRUE(f.Grid->OptionsData().contains(TcxTreeDataOption::tlEditing));
    // The lock row names the six variants, the one group, the user and the client. 9063 is among
    // them although the term's binding of the third week holds 0: the week's own variant was taken
    // in its place.
    EXPECT_EQ(scalar(QStringLiteral("select array_to_string(sh_var_id, ',') || ';' || array_to_string(gid, ',') || ';' || "
                                    "flag || ';' || userid || ';' || clientid from sh_var_lock where id = %1")
                         .arg(f.LockId)),
              QStringLiteral("9061,9062,9063,9064,9065,9066;9051;1;9103;%1").arg(dm().qdmConnection()->GetClientID()));
    // The load leaves two marks: the row in sh_var_lock with flag 1, and a record lock on that row
    // held by the client's connection. The peer finds the second one through the exception.
    std::unique_ptr<TqdmConnection> other = peer();
    EXPECT_THROW(other->AddLock(QStringLiteral("sh_var_lock"), QStringLiteral("id"), f.LockId), QdmDbClientLockException);
    for (int v : {9061, 9066}) {
        // The variants' own record locks are needed only while the lock row is being made. The
        // first and the last variant are tried, and the peer gives each of them back at once,
        // since the next load has to take them again.
        EXPECT_NO_THROW(other->AddLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), v))
            << "the variants' record locks go after the take";
        other->RemoveLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), v);
    }
    // The next load frees the row and takes a new one.
    const int first = f.LockId;
    f.LoadGrid();
    EXPECT_NE(f.LockId, first);
    EXPECT_EQ(scalar(QStringLiteral("select flag || ';' || userid || ';' || coalesce(confirm::text, 'null') from sh_var_lock "
                                    "where id = %1")
                         .arg(first)),
              QStringLiteral("0;0;null"));
    EXPECT_NO_THROW(other->AddLock(QStringLiteral("sh_var_lock"), QStringLiteral("id"), first));
    other->RemoveLock(QStringLiteral("sh_var_lock"), QStringLiteral("id"), first);
    // The timer confirms; after the release nothing.
    const int held = f.LockId;
    // The confirmation time is moved an hour back first. Otherwise the time written by the load
    // would still be fresh and would pass for the work of the timer.
    dm().ExecuteSQL(QStringLiteral("update sh_var_lock set confirm = now() - interval '1 hour' where id = %1").arg(held));
    f.LockConfirmTimerTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where id = %1 and confirm > now() - interval '1 minute'")
                        .arg(held)),
              1);
    f.ReleaseLock();
    EXPECT_EQ(f.LockId, 0);
    // After the release LockId is 0, so the timer has no row to confirm. Had it kept the old key,
    // it would write a time into a row that is already free, and the null below would be gone.
    f.LockConfirmTimerTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(scalar(QStringLiteral("select flag || ';' || userid || ';' || coalesce(confirm::text, 'null') from sh_var_lock "
                                    "where id = %1")
                         .arg(held)),
              QStringLiteral("0;0;null"));
    EXPECT_NO_THROW(other->AddLock(QStringLiteral("sh_var_lock"), QStringLiteral("id"), held))
        << "the record lock goes with the release";
}

TEST_F(GroupEditor, DestroyingTheEditorFreesItsLock)
{
    // The key is copied out of the form, which no longer exists when the queries run. The editor
    // is destroyed without a close question or a ReleaseLock call, so the freeing has to come from
    // the destructor.
    const int id = loaded().LockId;
    ASSERT_GT(id, 0);
    m_form.reset();
    EXPECT_EQ(scalar(QStringLiteral("select flag || ';' || userid from sh_var_lock where id = %1").arg(id)),
              QStringLiteral("0;0"));
    std::unique_ptr<TqdmConnection> other = peer();
    EXPECT_NO_THROW(other->AddLock(QStringLiteral("sh_var_lock"), QStringLiteral("id"), id));
}

TEST_F(GroupEditor, ConflictingLocksGiveAReadOnlyGrid)
{
    // A conflict needs a shared variant and a shared group, held by another client. In the second
    // case 9063 and 9051 are common to both sides; in the last two the variants or the groups have
    // nothing in common. The third case has the same user, which shows that the client counts and
    // not the person.
    const struct {
        const char *Name;
        int User;
        const char *Variants;
        const char *Groups;
        bool Conflict;
    } cases[] = {
        {"another user's group editor", 9102, "9061,9062,9063,9064,9065,9066", "9051", true},
        {"another user's weekly editor on one variant", 9102, "9063", "9051,9052", true},
        {"the same user in a second program", 9103, "9062", "9051", true},
        {"another group", 9102, "9061,9062,9063,9064,9065,9066", "9052", false},
        {"another variant", 9102, "9067", "9051", false},
    };
    // The peer stays connected through all the cases. A load removes the lock rows of clients that
    // are gone, so a row with the ID of a closed connection would not cause a conflict.
    std::unique_ptr<TqdmConnection> other = peer();
    for (const auto &c : cases) {
        db().errorOf(QStringLiteral("delete from sh_var_lock"));
        takenBy(other->GetClientID(), c.User, QString::fromUtf8(c.Variants), QString::fromUtf8(c.Groups));
        TxpSchedulingGroupForm &f = open();
        ModalDriver boxes;
        boxes.passBusyWindows();
        // An answer is prepared only where a message is expected. In the other cases the check
        // below that no message was seen shows that the lock was taken without a word.
        if (c.Conflict)
            boxes.press(QStringLiteral("Ок"));
        f.LoadGrid();
        EXPECT_EQ(f.EditLocked, c.Conflict) << c.Name;
        EXPECT_EQ(f.LockId > 0, !c.Conflict) << c.Name;
        EXPECT_EQ(f.Grid->OptionsData().contains(TcxTreeDataOption::tlEditing), !c.Conflict) << c.Name;
        EXPECT_EQ(f.Grid->GetRowsCount(), 21) << "the grid is shown either way: " << c.Name;
        if (c.Conflict) {
            // The name is asked from the database function, so the message is compared with
            // whatever form of the name that function gives for the user of the case.
            const QString name = scalar(QStringLiteral("select xp_f_get_mid_fio(%1,1)").arg(c.User));
            ASSERT_EQ(messages(boxes).size(), 1) << c.Name;
            EXPECT_EQ(messages(boxes)[0].text,
                      QStringLiteral("Расписание для выбранной группы редактируется другим пользователем: \r\n") + name);
        } else {
            EXPECT_TRUE(messages(boxes).isEmpty()) << c.Name;
        }
        // Destroying the form frees the lock it may have taken, before the next turn empties the
        // table and writes a new row.
        m_form.reset();
    }
}

TEST_F(GroupEditor, RowsOfGoneClientsGoAtTheNextLoad)
{
    // No client with this ID is connected. The variant and the group are the ones the load needs,
    // so the row would refuse it if it were still counted.
    takenBy(987654, 9102, QStringLiteral("9061"), QStringLiteral("9051"));
    TxpSchedulingGroupForm &f = loaded();
    EXPECT_GT(f.LockId, 0);
    EXPECT_FALSE(f.EditLocked);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where clientid = 987654")), 0);
}

TEST_F(GroupEditor, AVariantHeldByAnotherClientRefusesTheLock)
{
    std::unique_ptr<TqdmConnection> other = peer();
    // The peer holds a record lock on one variant and has no row in sh_var_lock. So the refusal
    // comes at a different point from that of the conflict test, with a text of its own that names
    // no user.
    other->AddLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9064);
    TxpSchedulingGroupForm &f = open();
    ModalDriver boxes;
    boxes.passBusyWindows();
    boxes.press(QStringLiteral("Ок"));
    f.LoadGrid();
    ASSERT_EQ(messages(boxes).size(), 1);
    EXPECT_EQ(messages(boxes)[0].text,
              QStringLiteral("Выбранный Вами вариант расписания в данный момент редактируется другим пользователем"));
    EXPECT_TRUE(f.EditLocked);
    EXPECT_EQ(f.LockId, 0);
    // The refusal must leave nothing half done: no row with flag 1 stays in the table, and variant
    // 9061, which the peer does not hold, can be locked by the peer afterwards.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock where flag = 1")), 0);
    other->RemoveLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9064);
    // The variants this client took before the refusal are free again.
    EXPECT_NO_THROW(other->AddLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), 9061));
}

TEST_F(GroupEditor, ReadOnlyRightsLockNothing)
{
    // The rights are changed before the form is made. With read-only rights EditLocked is set
    // although nobody holds the term, so the rest of the form needs to look at only one flag.
    m_access.Fallback = QStringLiteral("Чтение");
    TxpSchedulingGroupForm &f = loaded();
    EXPECT_TRUE(f.RightsReadOnly);
    EXPECT_TRUE(f.EditLocked);
    // isVisibleTo asks whether the button would be seen if its form were shown. Plain isVisible
    // would also be false merely because the window is not on the screen.
    EXPECT_FALSE(f.OkButton->isVisibleTo(&f));
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from sh_var_lock")), 0);
    EXPECT_EQ(f.Grid->GetRowsCount(), 21);
}

} // namespace

namespace {

// --- lessons, copy and drag

class GroupCommands : public GroupEditor
{
protected:
    // The commands act on the focused place and take no cell as an argument. A merged cell can be
    // focused through any row that it covers.
    void focus(const QDate &d, int period)
    {
        m_form->Grid->SetFocusedNode(node(d, period));
        m_form->Grid->SetFocusedColumn(column(d));
    }
    // Joins the chosen columns with semicolons and the matching rows with "|", in the order of
    // tid. By default a row reads as sheid, deleted, IsEdited and discipline: "0;9203;0;0" is a
    // row without a lesson that remembers 9203 as deleted. The coalesce calls are needed because
    // one null makes the whole concatenation null, and string_agg would then leave the row out.
    QString row(const QString &where, const QString &columns = QStringLiteral(
                                                           "coalesce(sheid, 0) || ';' || coalesce(deleted, 0) || ';' || "
                                                           "coalesce(IsEdited, 0) || ';' || coalesce(sh_cid, 0)"))
    {
        QString text;
        dm().GetStringFromSQL(text, QStringLiteral("select string_agg(%1, '|' order by tid) from SchedulingT where %2").arg(columns, where));
        return text;
    }
    // Runs setup statements against the stored tables, so a test that needs the rows in its grid
    // calls this before the load. A failure is reported here but does not end the calling test.
    void sql(const QString &text)
    {
        const QString error = db().errorOf(text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

TEST_F(GroupCommands, TheMenuOpensOnlyOnAnEditablePlace)
{
    TxpSchedulingGroupForm &f = loaded();
    // A place can be edited when it has a cell of a study day, with or without a lesson in it. The
    // merged holiday and the day after the term's end have none, and the last case has the right
    // row but a column that is no week.
    const struct {
        const char *Name;
        QDate Day;
        bool WeekColumn;
        bool Opens;
    } cases[] = {{"a lesson", day(9, 8), true, true},       {"a slot", day(9, 9), true, true},
                 {"a holiday", day(9, 11), true, false},    {"after the term", day(10, 8), true, false},
                 {"the period column", day(9, 8), false, false}};
    for (const auto &c : cases) {
        f.Grid->SetFocusedNode(node(c.Day, 9021));
        f.Grid->SetFocusedColumn(c.WeekColumn ? column(c.Day) : f.PairCol);
        EXPECT_EQ(f.PopupMenuPopup(), c.Opens) << c.Name;
    }
    focus(day(9, 8), 9021);
    ASSERT_TRUE(f.PopupMenuPopup());
    EXPECT_TRUE(f.DeleteMenuItem->isEnabled());
    EXPECT_TRUE(f.CopyMenuItem->isEnabled());
    EXPECT_FALSE(f.PasteMenuItem->isEnabled());
    // Copying fills the clipboard, and from then on an empty place offers Paste alone. There is no
    // lesson on 9.09 to delete or to copy, while the lesson on 8.09 offered exactly these two.
    f.CopyCell();
    focus(day(9, 9), 9021);
    ASSERT_TRUE(f.PopupMenuPopup());
    EXPECT_FALSE(f.DeleteMenuItem->isEnabled());
    EXPECT_FALSE(f.CopyMenuItem->isEnabled());
    EXPECT_TRUE(f.PasteMenuItem->isEnabled());
    // Closing the menu enables all three actions again, so the state set for one place does not
    // last beyond the menu that was opened on it.
    f.PopupMenuClose();
    EXPECT_TRUE(f.DeleteMenuItem->isEnabled() && f.CopyMenuItem->isEnabled() && f.PasteMenuItem->isEnabled());
    // The flag is set by hand to stand for a refused lock. The place is the same one on which the
    // menu opened a moment ago.
    f.EditLocked = true;
    EXPECT_FALSE(f.PopupMenuPopup());
}

TEST_F(GroupCommands, DeletingKeepsTheKeyForTheSaveAndTheRowAsTheSlot)
{
    TxpSchedulingGroupForm &f = loaded();
    focus(day(9, 8), 9021);
    TxpCellInfoGroup *c = cell(day(9, 8), 9021);
    const int tid = c->Lesson(0)->Tid;
    f.DeleteChosenLesson(true);
    // sheid is back to 0 and the stored key has moved to the deleted column, where the save finds
    // what to remove from the timetable. The row itself stays, because a cell without any row
    // would have nowhere to put a new lesson.
    EXPECT_EQ(row(QStringLiteral("tid = %1").arg(tid)), QStringLiteral("0;9203;0;0"));
    EXPECT_EQ(c->ActiveLessonCount(), 0);
    EXPECT_EQ(c->LessonCount(), 1) << "the emptied row stays the cell's slot";
    EXPECT_TRUE(c->GetText().isEmpty());
    EXPECT_TRUE(f.OkButton->isEnabled());
    // A new lesson copied into that row and deleted again keeps the first deletion.
    focus(day(9, 3), 9023);
    f.CopyCell();
    focus(day(9, 8), 9021);
    {
        // The deleted lesson is still in the timetable: both clash questions.
        ModalDriver boxes;
        // The clash check looks at the stored timetable, where 9203 is still present. The copied
        // lesson 9202 has the same room 9092 and teacher 9102, so the room and the teacher are
        // both asked about.
        boxes.press(QStringLiteral("Да"));
        boxes.press(QStringLiteral("Да"));
        f.PasteFromClipboard();
    }
    ASSERT_EQ(c->ActiveLessonCount(), 1);
    f.DeleteChosenLesson(true);
    // The lesson pasted in between had no stored key, so deleting it has nothing to add. It must
    // not overwrite the 9203 already noted either, or the save would leave that lesson in the
    // timetable.
    EXPECT_EQ(row(QStringLiteral("tid = %1").arg(tid)), QStringLiteral("0;9203;1;0"));
}

TEST_F(GroupCommands, TheGuardAndTheControlScheduleStopADeletion)
{
    // The grade is tied to lesson 9201 by its key. The control entry has no lesson key and is
    // found by group 9051, discipline 9081 and date 16.09, which are those of lesson 9204.
    sql(QStringLiteral("INSERT INTO qdm_sh_grades (sheid, grade, week_id) VALUES (9201, '5', 9071);"
                       "INSERT INTO f_stdyctrlgraph (f_people_tchr, f_groupname, f_courses, \"date\") VALUES (0, 9051, 9081, '2025-09-16');"));
    TxpSchedulingGroupForm &f = loaded();
    const struct {
        QDate Day;
        const char *Text;
    } cases[] = {{day(9, 3), "Существуют выставленные оценки."}, {day(9, 16), "Занятие включено в график контроля."}};
    for (const auto &k : cases) {
        focus(k.Day, 9021);
        // The whole day is noted, not one row, so that a refusal which had already changed a
        // neighbouring row would be seen as well.
        const QString before = row(QStringLiteral("date = '%1'").arg(k.Day.toString(Qt::ISODate)));
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f.DeleteChosenLesson(true);
        ASSERT_EQ(messages(boxes).size(), 1) << k.Text;
        EXPECT_TRUE(messages(boxes)[0].text.endsWith(QString::fromUtf8(k.Text))) << messages(boxes)[0].text.toStdString();
        EXPECT_EQ(row(QStringLiteral("date = '%1'").arg(k.Day.toString(Qt::ISODate))), before);
        EXPECT_EQ(cell(k.Day, 9021)->ActiveLessonCount(), 1);
        EXPECT_FALSE(f.OkButton->isEnabled());
    }
}

TEST_F(GroupCommands, PasteCopiesIntoTheSlotAndKeepsTheClipboard)
{
    TxpSchedulingGroupForm &f = loaded();
    focus(day(9, 8), 9021);
    f.CopyCell();
    const int source = cell(day(9, 8), 9021)->Lesson(0)->Tid;
    // The slot's row key is read before the paste. The check afterwards uses the same key, which
    // shows that the lesson was written into the existing row and no second row was made.
    const int slot = cell(day(9, 10), 9021)->Lesson(0)->Tid;
    focus(day(9, 10), 9021);
    f.PasteFromClipboard();
    // -1 marks a lesson that has no key in the timetable yet. Discipline, subgroup and room come
    // from the source, while date and period stay those of the slot. No question comes up, since
    // nothing is stored for Wednesday of variant 9062.
    EXPECT_EQ(row(QStringLiteral("tid = %1").arg(slot),
                  QStringLiteral("sheid || ';' || IsEdited || ';' || sh_cid || ';' || gid1 || ';' || date || ';' || period_id "
                                 "|| ';' || roomname")),
              QStringLiteral("-1;1;9082;9054;2025-09-10;9021;112"));
    EXPECT_EQ(row(QStringLiteral("tid = %1").arg(source)), QStringLiteral("9203;0;0;9082")) << "the source stays";
    EXPECT_EQ(cell(day(9, 10), 9021)->ActiveLessonCount(), 1);
    EXPECT_TRUE(cell(day(9, 10), 9021)->GetText().contains(QStringLiteral("Ист")));
    EXPECT_TRUE(f.Clipboard);
    EXPECT_TRUE(f.OkButton->isEnabled());
    // Occupied now: a second paste changes nothing.
    const QString before = row(QStringLiteral("date = '2025-09-10'"));
    f.PasteFromClipboard();
    EXPECT_EQ(row(QStringLiteral("date = '2025-09-10'")), before);
    // Without a clipboard.
    f.Clipboard.reset();
    ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    f.PasteFromClipboard();
    ASSERT_EQ(messages(boxes).size(), 1);
    EXPECT_EQ(messages(boxes)[0].text, QStringLiteral("Буфер обмена пуст. Сначала скопируйте занятие."));
}

TEST_F(GroupCommands, TwoCopiedLessonsGetARowEach)
{
    // The added lesson shares the cell of Monday 8.09 with 9203. The target has a single slot row,
    // so one lesson takes it and the other gets a row of its own. In the order of tid the
    // subgroup's lesson comes first.
    sql(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, pair_type_id) "
                       "VALUES (9206, 9062, 1, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 9111)"));
    TxpSchedulingGroupForm &f = loaded();
    focus(day(9, 8), 9021);
    f.CopyCell();
    focus(day(9, 9), 9021);
    f.PasteFromClipboard();
    EXPECT_EQ(row(QStringLiteral("date = '2025-09-09' and period_id = 9021"), QStringLiteral("sheid || ';' || sh_cid || ';' || gid1")),
              QStringLiteral("-1;9082;9054|-1;9081;9051"));
    EXPECT_EQ(cell(day(9, 9), 9021)->ActiveLessonCount(), 2);
}

TEST_F(GroupCommands, ClashQuestionsCanStopThePaste)
{
    // Room 112 and teacher Ершова are taken on Thursday 18.09 in the first period by А-12.
    const struct {
        // The copied lesson uses room 9092 and teacher 9102, and lesson 9205 of variant 9063 has
        // both of them on that Thursday. The room is asked about first, and Нет there ends the
        // paste before the teacher is looked at, hence one question in the first case and two in
        // the others.
        const char *Room;
        const char *Teacher;
        bool Pasted;
        int Questions;
    } cases[] = {{"Нет", nullptr, false, 1}, {"Да", "Нет", false, 2}, {"Да", "Да", true, 2}};
    for (const auto &c : cases) {
        TxpSchedulingGroupForm &f = loaded();
        focus(day(9, 8), 9021);
        f.CopyCell();
        focus(day(9, 18), 9021);
        ModalDriver boxes;
        boxes.press(QString::fromUtf8(c.Room));
        if (c.Teacher)
            boxes.press(QString::fromUtf8(c.Teacher));
        f.PasteFromClipboard();
        ASSERT_EQ(messages(boxes).size(), c.Questions);
        EXPECT_EQ(messages(boxes)[0].text, QStringLiteral("На выбранное время найдены совпадения в расписании по аудитории. Продолжить?"));
        if (c.Questions > 1) {
            EXPECT_EQ(messages(boxes)[1].text,
                      QStringLiteral("На выбранное время найдены совпадения в расписании по преподавателю. Продолжить?"));
        }
        // A refused paste leaves the slot row as it was, with sheid 0; an accepted one turns it
        // into a new lesson with -1.
        EXPECT_EQ(row(QStringLiteral("date = '2025-09-18' and period_id = 9021"), QStringLiteral("coalesce(sheid, 0)::text")),
                  c.Pasted ? QStringLiteral("-1") : QStringLiteral("0"));
        m_form.reset();
    }
}

TEST_F(GroupCommands, AMoveSwapsTheLessonAndTheSlotRow)
{
    TxpSchedulingGroupForm &f = loaded();
    const int lesson = cell(day(9, 8), 9021)->Lesson(0)->Tid;
    const int slot = cell(day(9, 10), 9022)->Lesson(0)->Tid;
    // The lesson keeps its row and its key 9203; what changes is the date and the period. The slot
    // row goes the other way, to 8.09 and the first period, so both cells still have exactly one
    // row. Both rows are marked as edited.
    f.MoveLesson(node(day(9, 8), 9021), column(day(9, 8)), node(day(9, 10), 9022), column(day(9, 10)), true);
    const QString place = QStringLiteral("coalesce(sheid, 0) || ';' || date || ';' || period_id || ';' || coalesce(IsEdited, 0)");
    EXPECT_EQ(row(QStringLiteral("tid = %1").arg(lesson), place), QStringLiteral("9203;2025-09-10;9022;1"));
    EXPECT_EQ(row(QStringLiteral("tid = %1").arg(slot), place), QStringLiteral("0;2025-09-08;9021;1"));
    TxpCellInfoGroup *target = cell(day(9, 10), 9022);
    TxpCellInfoGroup *source = cell(day(9, 8), 9021);
    // KeysCsv writes a leading 0 and then the row keys of the cell. A list with the lesson's row
    // alone shows that the cells exchanged their rows and the target did not merely gain one.
    EXPECT_EQ(target->KeysCsv(), QStringLiteral("0,%1").arg(lesson)) << "the slot row is no longer the target's";
    EXPECT_EQ(source->KeysCsv(), QStringLiteral("0,%1").arg(slot));
    EXPECT_EQ(source->ActiveLessonCount(), 0);
    EXPECT_TRUE(target->HasSheid(9203));
    EXPECT_TRUE(f.Clipboard) << "the move copies the source";
    EXPECT_TRUE(f.OkButton->isEnabled());
}

TEST_F(GroupCommands, AGradedLessonIsCopiedButNotMoved)
{
    sql(QStringLiteral("INSERT INTO qdm_sh_grades (sheid, grade, week_id) VALUES (9203, '5', 9072)"));
    TxpSchedulingGroupForm &f = loaded();
    {
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        // The last argument decides between a move and a copy. A move takes the lesson away from
        // its place, so the guard that protects graded lessons from deletion applies here too.
        f.MoveLesson(node(day(9, 8), 9021), column(day(9, 8)), node(day(9, 10), 9022), column(day(9, 10)), true);
        EXPECT_EQ(messages(boxes).size(), 1) << "the guard's refusal";
    }
    EXPECT_EQ(cell(day(9, 8), 9021)->ActiveLessonCount(), 1);
    EXPECT_EQ(row(QStringLiteral("sheid = 9203"), QStringLiteral("date::text")), QStringLiteral("2025-09-08"));
    // This driver has no answers prepared and only watches. The copy leaves the graded lesson
    // where it is, so the guard has nothing to refuse, and the target has no clash that would be
    // asked about.
    ModalDriver none;
    f.MoveLesson(node(day(9, 8), 9021), column(day(9, 8)), node(day(9, 10), 9022), column(day(9, 10)), false);
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_EQ(row(QStringLiteral("date = '2025-09-10' and period_id = 9022"), QStringLiteral("sheid || ';' || sh_cid")),
              QStringLiteral("-1;9082"));
    EXPECT_EQ(cell(day(9, 8), 9021)->ActiveLessonCount(), 1);
}

TEST_F(GroupCommands, MoveLessonChecksItsArguments)
{
    TxpSchedulingGroupForm &f = loaded();
    TcxTreeListNode *from = node(day(9, 8), 9021);
    TcxTreeListNode *to = node(day(9, 10), 9022);
    TcxTreeListColumn *fc = column(day(9, 8));
    TcxTreeListColumn *tc = column(day(9, 10));
    // Each case spoils a single argument and leaves the others valid, so the text has to come from
    // the check of that argument. The last two have valid nodes and columns but wrong contents:
    // 8.10 has no cell to take from, and 3.09 already has a lesson in the first period.
    const struct {
        TcxTreeListNode *FromNode;
        TcxTreeListColumn *FromColumn;
        TcxTreeListNode *ToNode;
        TcxTreeListColumn *ToColumn;
        const char *Text;
    } cases[] = {{nullptr, fc, to, tc, "invalid fromNode argument"},
                 {from, f.PairCol, to, tc, "invalid fromColumn argument"},
                 {from, fc, nullptr, tc, "invalid toNode argument"},
                 {from, fc, to, nullptr, "invalid toColumn argument"},
                 {node(day(10, 8), 9021), column(day(10, 8)), to, tc, "invalid source data"},
                 {from, fc, node(day(9, 3), 9021), column(day(9, 3)), "invalid destination data"}};
    for (const auto &c : cases) {
        try {
            f.MoveLesson(c.FromNode, c.FromColumn, c.ToNode, c.ToColumn, true);
            // Reached only when nothing was thrown. Without this line a missing check would let
            // the case pass, since the comparison stands in the catch block.
            ADD_FAILURE() << "no exception: " << c.Text;
        } catch (const std::exception &e) {
            EXPECT_STREQ(e.what(), c.Text);
        }
    }
}

TEST_F(GroupCommands, DragCursorsAndTheDrop)
{
    TxpSchedulingGroupForm &f = loaded();
    f.resize(1600, 900);
    f.Grid->resize(1500, 800);
    QCoreApplication::processEvents();
    // Gives the centre of the cell for a date and a period. It asks the grid anew on each call, so
    // the point fits the present layout.
    const auto at = [&](const QDate &d, int period) {
        return f.Grid->CellRect(column(d)->GridCol(), node(d, period)->Row()).center();
    };
    const QPoint source = at(day(9, 8), 9021);
    // Ctrl is already held when the button goes down, so the copy cursor appears at once, before
    // any movement. The cursor numbers go with Qt shapes: -16 with the copy cursor and, further
    // down, -12 with the move cursor.
    f.GridMouseDown(Qt::LeftButton, Qt::ControlModifier, source.x(), source.y());
    EXPECT_EQ(f.DragCursor, -16);
    EXPECT_EQ(f.Grid->cursor().shape(), Qt::DragCopyCursor);
    // Over a place that refuses: -13, and Ctrl does not change it.
    f.Grid->SetFocusedColumn(column(day(9, 3)));
    const QPoint busy = at(day(9, 3), 9021);
    f.GridMouseMove(Qt::NoModifier, busy.x(), busy.y());
    EXPECT_EQ(f.DragCursor, -13);
    int key = Qt::Key_Control;
    f.GridKeyDown(key, Qt::ControlModifier);
    EXPECT_EQ(f.DragCursor, -13);
    f.Grid->SetFocusedColumn(column(day(9, 10)));
    const QPoint free = at(day(9, 10), 9022);
    f.GridMouseMove(Qt::NoModifier, free.x(), free.y());
    EXPECT_EQ(f.DragCursor, -12);
    // Ctrl changes the cursor over a free place without a movement of the mouse, and letting it go
    // changes it back. Both key handlers are needed for that, as the mouse may stand still.
    f.GridKeyDown(key, Qt::ControlModifier);
    EXPECT_EQ(f.DragCursor, -16);
    f.GridKeyUp(key, Qt::NoModifier);
    EXPECT_EQ(f.DragCursor, -12);
    EXPECT_EQ(f.Grid->cursor().shape(), Qt::DragMoveCursor);
    // Released without Ctrl on the focused place: a move.
    f.Grid->SetFocusedNode(node(day(9, 10), 9022));
    f.GridMouseUp(Qt::LeftButton, Qt::NoModifier, free.x(), free.y());
    // The source is forgotten after the drop. A node left here would make the next mouse movement
    // look like a drag that is still going on.
    EXPECT_EQ(f.DragSourceNode, nullptr);
    EXPECT_EQ(row(QStringLiteral("sheid = 9203"), QStringLiteral("date || ';' || period_id")), QStringLiteral("2025-09-10;9022"));
    EXPECT_EQ(cell(day(9, 8), 9021)->ActiveLessonCount(), 0);
    // With Ctrl: a copy.
    const QPoint back = at(day(9, 10), 9022);
    f.GridMouseDown(Qt::LeftButton, Qt::NoModifier, back.x(), back.y());
    f.Grid->SetFocusedNode(node(day(9, 8), 9021));
    f.Grid->SetFocusedColumn(column(day(9, 8)));
    {
        ModalDriver boxes;
        // The move before was not saved, so the stored timetable still has 9203 on Monday 8.09.
        // Copying it back there meets its own room and teacher, and both questions come up.
        boxes.press(QStringLiteral("Да"));
        boxes.press(QStringLiteral("Да"));
        f.GridMouseUp(Qt::LeftButton, Qt::ControlModifier, source.x(), source.y());
    }
    EXPECT_EQ(row(QStringLiteral("sheid = 9203"), QStringLiteral("date || ';' || period_id")), QStringLiteral("2025-09-10;9022"));
    EXPECT_EQ(row(QStringLiteral("date = '2025-09-08' and period_id = 9021"), QStringLiteral("sheid::text")), QStringLiteral("-1"));
}

TEST_F(GroupCommands, ACommentLineCannotEndEarly)
{
    TLessonDataGroup l;
    l.Tid = 5;
    // The text begins with a comment line that carries the names. PostgreSQL ends such a comment
    // at a carriage return as well as at a line feed, and the rest of a name would then run as a
    // statement. One name has the first character and the other has the second, so each is tested
    // by itself.
    l.GroupName = QStringLiteral("А-11\r; drop table qdm_schedule; --");
    l.CourseName = QStringLiteral("ТАК\n");
    QString text;
    l.CopyFromRowSQL(text, 7);
    // The generated lines are separated by CR and LF together. The first section is therefore the
    // comment, and the rest has to start with the update.
    const QString comment = text.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_TRUE(comment.startsWith(QStringLiteral("-- ")));
    EXPECT_FALSE(comment.contains(QLatin1Char('\r')));
    EXPECT_FALSE(comment.contains(QLatin1Char('\n')));
    EXPECT_TRUE(text.section(QStringLiteral("\r\n"), 1).startsWith(QStringLiteral("update SchedulingT t set")));
    // Run against the work table it changes only the row it names.
    loaded();
    const int slot = cell(day(9, 9), 9021)->Lesson(0)->Tid;
    const int from = cell(day(9, 8), 9021)->Lesson(0)->Tid;
    // Tid names the row that is written, and the argument names the row that is read. The result
    // in the target is the lesson of 8.09, marked as new with -1.
    l.Tid = slot;
    l.CopyFromRowSQL(text, from);
    dm().ExecuteSQL(text);
    EXPECT_EQ(row(QStringLiteral("tid = %1").arg(slot), QStringLiteral("sheid || ';' || sh_cid")), QStringLiteral("-1;9082"));
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule")), 5);
}

} // namespace

namespace {

// --- the save

class GroupSave : public GroupCommands
{
protected:
    void SetUp() override
    {
        GroupCommands::SetUp();
        // The keys of lessons whose exam sheets are to go are kept behind a free function and not
        // in the form. They outlast it, so they are cleared before and after each test; a key left
        // over could change what the next save removes.
        RemovedSheetLessons().clear();
    }
    void TearDown() override
    {
        RemovedSheetLessons().clear();
        GroupCommands::TearDown();
    }
    // One stored lesson reads as key, variant, weekday, period, group, discipline, hours, extra
    // periods and room, with "null" written out for the last two, because a real null would wipe
    // out the whole text. "9202:9061:5:9022:9051:9082:2:null:{9092}" is lesson 9202 on Friday of
    // the first week. No matching lesson gives an empty text.
    QString lessons(const QString &where = QStringLiteral("true"))
    {
        return scalar(QStringLiteral("select string_agg(sheid || ':' || sh_var_id || ':' || day_of_week || ':' || period || ':' || "
                                     "gid || ':' || cid || ':' || hours || ':' || coalesce(extra_periods::text, 'null') || ':' "
                                     "|| coalesce(rid::text, 'null'), ' ' order by sheid) from qdm_schedule where %1")
                          .arg(where));
    }
};

TEST_F(GroupSave, ChangedRemovedAndNewLessonsReachTheTimetable)
{
    TxpSchedulingGroupForm &f = loaded();
    // Removed: the subgroup's lesson on Monday 8.09.
    focus(day(9, 8), 9021);
    f.DeleteChosenLesson(true);
    // Moved: Wednesday's last-period lesson to Friday.
    f.MoveLesson(node(day(9, 3), 9023), column(day(9, 3)), node(day(9, 5), 9022), column(day(9, 5)), true);
    // New: a copy of the Tuesday lesson into Friday 26.09 without a room.
    focus(day(9, 16), 9021);
    f.CopyCell();
    focus(day(9, 26), 9023);
    f.PasteFromClipboard();
    const int slot = cell(day(9, 26), 9023)->Lesson(0)->Tid;
    // The room is taken away directly in the work table, so that the save has to write a missing
    // room as null. The hours are set to 2 for the single row that the copy has.
    dm().ExecuteSQL(QStringLiteral("update SchedulingT set roomid = null, hours = 2 where tid = %1").arg(slot));
    ASSERT_TRUE(f.OkButton->isEnabled());
    ASSERT_TRUE(f.SaveGroupTimetable());
    EXPECT_FALSE(f.OkButton->isEnabled());
    EXPECT_EQ(lessons(QStringLiteral("sheid = 9203")), QString()) << "deleted";
    EXPECT_EQ(lessons(QStringLiteral("sheid = 9202")), QStringLiteral("9202:9061:5:9022:9051:9082:2:null:{9092}"))
        << "moved, its key kept; the hours of the cell it went to";
    // The save replaces the -1 of the new row with the key it received from the timetable. That is
    // what lets the second save below treat the lesson as a stored one and not insert it again.
    const int key = row(QStringLiteral("tid = %1").arg(slot), QStringLiteral("sheid::text")).toInt();
    EXPECT_GT(key, 0) << "the key is written back";
    const QString inserted = lessons(QStringLiteral("sheid not between 9201 and 9205"));
    EXPECT_EQ(inserted, QStringLiteral("%1:9064:5:9023:9051:9081:2:null:null").arg(key));
    // A second save without a reload inserts nothing again.
    f.OkButton->setEnabled(true);
    ASSERT_TRUE(f.SaveGroupTimetable());
    EXPECT_EQ(lessons(QStringLiteral("sheid not between 9201 and 9205")), inserted);
    // Five lessons at the start, one deleted and one inserted: still five, also after the second
    // save.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule")), 5);
}

TEST_F(GroupSave, ExamSheetsGoOnlyWithTheLessonsTheSaveDeletes)
{
    // One exam sheet each for a lesson that will be deleted, one that will be moved and one of
    // another group that this editor does not touch. Only 9401 may disappear.
    sql(QStringLiteral("INSERT INTO journalcertification (jcid, f_qdm_schedule) VALUES (9401, 9203), (9402, 9202), (9403, 9205);"));
    TxpSchedulingGroupForm &f = loaded();
    {
        ModalDriver boxes;
        // Both commands ask about the sheet of their lesson, the move as well, and both get Да. So
        // the move is agreed to in the same way as the deletion, and the save has to tell the two
        // apart by what it really deletes.
        boxes.press(QStringLiteral("Да"));
        focus(day(9, 8), 9021);
        f.DeleteChosenLesson(true);
        boxes.press(QStringLiteral("Да"));
        f.MoveLesson(node(day(9, 3), 9023), column(day(9, 3)), node(day(9, 5), 9022), column(day(9, 5)), true);
        EXPECT_EQ(messages(boxes).size(), 2);
    }
    // A key of a lesson no save deletes, from an earlier refused command.
    RemovedSheetLessons() += QStringLiteral(",9205");
    ASSERT_TRUE(f.SaveGroupTimetable());
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule where sheid = 9203")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(jcid::text, ',' order by jcid) from journalcertification")),
              QStringLiteral("9402,9403"))
        << "the moved lesson and the untouched one keep their sheets";
    EXPECT_EQ(scalar(QStringLiteral("select day_of_week || ':' || period from qdm_schedule where sheid = 9202")), QStringLiteral("5:9022"));
}

TEST_F(GroupSave, ADroppedDeletionKeepsLessonAndSheet)
{
    sql(QStringLiteral("INSERT INTO journalcertification (jcid, f_qdm_schedule) VALUES (9401, 9203);"));
    TxpSchedulingGroupForm &f = loaded();
    {
        // Да agrees to lose the sheet of 9203 together with the lesson. The agreement holds only
        // as long as the deletion itself does.
        ModalDriver boxes;
        boxes.press(QStringLiteral("Да"));
        focus(day(9, 8), 9021);
        f.DeleteChosenLesson(true);
    }
    ASSERT_TRUE(f.OkButton->isEnabled());
    {
        // Нет at the question of the next load drops the deletion.
        ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QStringLiteral("Нет"));
        f.LoadGrid();
    }
    // An edit that has nothing to do with 9203 gives the next save something to write. A key
    // remembered from the dropped deletion would take sheet 9401 away at this point.
    focus(day(9, 3), 9023);
    f.CopyCell();
    focus(day(9, 26), 9023);
    f.PasteFromClipboard();
    ASSERT_TRUE(f.SaveGroupTimetable());
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule where sheid = 9203")), 1);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from journalcertification where jcid = 9401")), 1);
}

TEST_F(GroupSave, AFailingSaveRollsBackAndKeepsTheEdits)
{
    // The fixture has no Friday lesson, so the constraint can be added. The move to 5.09 then
    // breaks it when it is saved, while the deletion of 9203 in the same save is allowed. The
    // check that nothing changed shows that the allowed part is undone as well.
    sql(QStringLiteral("ALTER TABLE qdm_schedule ADD CONSTRAINT no_friday CHECK (day_of_week <> 5)"));
    TxpSchedulingGroupForm &f = loaded();
    const QString before = lessons();
    focus(day(9, 8), 9021);
    f.DeleteChosenLesson(true);
    f.MoveLesson(node(day(9, 3), 9023), column(day(9, 3)), node(day(9, 5), 9022), column(day(9, 5)), true);
    RemovedSheetLessons() = QStringLiteral("9203");
    // Taken after the edits and before the save. The save also writes to the work table, for
    // example the new keys, and all of that has to be taken back, so that a second attempt starts
    // from the same rows.
    const QString work = row(QStringLiteral("true"));
    {
        ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.closeWindow();
        EXPECT_FALSE(f.SaveGroupTimetable());
        // The busy window comes first and the error window second, so the error is read at index
        // 1.
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_EQ(boxes.seen()[1].title, QStringLiteral("Ошибка"));
        EXPECT_TRUE(boxes.seen()[1].text.contains(QStringLiteral("Ошибка при сохранении расписания:")))
            << boxes.seen()[1].text.toStdString();
        EXPECT_TRUE(boxes.seen()[1].text.contains(QStringLiteral("no_friday")));
        EXPECT_TRUE(boxes.seen()[1].text.contains(QStringLiteral("Расписание не сохранено.")));
        EXPECT_EQ(lessons(), before);
        EXPECT_EQ(row(QStringLiteral("true")), work) << "the work table as before the transaction";
        EXPECT_TRUE(f.OkButton->isEnabled());
        EXPECT_EQ(RemovedSheetLessons(), QStringLiteral("9203"));
    }
    // The close question's Да over a failing save keeps the form open.
    ModalDriver close;
    close.passBusyWindows();
    close.press(QStringLiteral("Да"));
    close.closeWindow();
    // The variable starts as true, so the false at the end is really the answer of the form.
    // Closing after a failed save would lose the edits that the rollback has kept.
    bool can = true;
    f.FormCloseQuery(can);
    EXPECT_FALSE(can);
}

TEST_F(GroupSave, TheSaveButtonReloadsAndKeepsTheCheckButton)
{
    TxpSchedulingGroupForm &f = loaded();
    focus(day(9, 3), 9023);
    f.CopyCell();
    focus(day(9, 26), 9023);
    f.PasteFromClipboard();
    ModalDriver boxes;
    boxes.passBusyWindows();
    // Unlike SaveGroupTimetable, the button also loads the grid again. The pasted lesson is
    // therefore read back from the timetable: five stored lessons and the new one make six.
    f.OkButtonClick();
    EXPECT_FALSE(f.OkButton->isEnabled());
    EXPECT_TRUE(f.ErrorButton->isEnabled());
    ASSERT_NE(cell(day(9, 26), 9023), nullptr);
    EXPECT_EQ(cell(day(9, 26), 9023)->ActiveLessonCount(), 1) << "reloaded from the saved timetable";
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule")), 6);
}

TEST_F(GroupSave, QuestionsBeforeAFilterChangeAndClosing)
{
    // The first answer saves the pasted lesson, the second drops it. The filter change goes on in
    // both cases and leaves an empty grid.
    const struct {
        const char *Answer;
        int Saved;
    } cases[] = {{"Да", 6}, {"Нет", 5}};
    for (const auto &c : cases) {
        // Takes away the lesson that the turn before may have saved, so that each count starts
        // again from five.
        sql(QStringLiteral("delete from qdm_schedule where sheid not between 9201 and 9205"));
        TxpSchedulingGroupForm &f = loaded();
        focus(day(9, 3), 9023);
        f.CopyCell();
        focus(day(9, 26), 9023);
        f.PasteFromClipboard();
        ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QString::fromUtf8(c.Answer));
        SelectComboByKey(f.Group, 9052);
        EXPECT_EQ(messages(boxes).size(), 1);
        EXPECT_EQ(messages(boxes)[0].text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule")), c.Saved) << c.Answer;
        EXPECT_EQ(f.Grid->GetRowsCount(), 0);
        EXPECT_FALSE(f.OkButton->isEnabled());
        m_form.reset();
    }
    // Отмена at the close question keeps the form.
    TxpSchedulingGroupForm &f = loaded();
    // Nothing was edited; enabling the button is enough to bring up the question. The enabled save
    // button is what the form takes as its sign of unsaved changes, so code that changes rows has
    // to enable it.
    f.OkButton->setEnabled(true);
    ModalDriver boxes;
    boxes.press(QStringLiteral("Отмена"));
    bool can = true;
    f.FormCloseQuery(can);
    EXPECT_FALSE(can);
    EXPECT_TRUE(f.OkButton->isEnabled());
}

TEST_F(GroupSave, TheCheckButtonWithoutAGrid)
{
    TxpSchedulingGroupForm &f = open();
    ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    // open() has chosen a term, yet the message asks for one. The check works on the loaded term,
    // and nothing has been loaded here.
    f.ErrorButtonClick();
    ASSERT_EQ(messages(boxes).size(), 1);
    EXPECT_EQ(messages(boxes)[0].text, QStringLiteral("Выберите учебный период."));
}

} // namespace

namespace {

// --- length and clearing

using GroupRange = GroupSave;

TEST_F(GroupRange, LengtheningTakesTheNextRowOfTheDayAndShorteningGivesItBack)
{
    // Variant 9064 belongs to the week from 22.09, so weekday 2 is Tuesday 23.09. The second
    // period of that day has only a slot row, which the lesson can take over.
    sql(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, pair_type_id) "
                       "VALUES (9206, 9064, 2, 9021, 9054, 9082, ARRAY[9102], ARRAY[9092], 2, 9112)"));
    TxpSchedulingGroupForm &f = loaded();
    // The subgroup's lesson on Tuesday 23.09, first period.
    focus(day(9, 23), 9021);
    TxpCellInfoGroup *c = cell(day(9, 23), 9021);
    const int tid = c->Lesson(0)->Tid;
    {
        ModalDriver boxes;
        f.PeriodAddClick();
        EXPECT_TRUE(boxes.seen().isEmpty()) << "no clash in the second period";
    }
    // The lengthened cell now stands in both rows. Its hours go from 2 to 4 and the second period
    // becomes an extra one. In the work table only the lesson's own row records this.
    EXPECT_EQ(cell(day(9, 23), 9022), c);
    EXPECT_EQ(c->Hours, 4);
    EXPECT_EQ(c->ExtraPeriods, (std::vector<qint32>{9022}));
    EXPECT_EQ(row(QStringLiteral("tid = %1").arg(tid), QStringLiteral("hours || ';' || extra_periods::text || ';' || IsEdited")),
              QStringLiteral("4;{9022};1"));
    EXPECT_TRUE(f.OkButton->isEnabled());
    // Saved: the cell's hours and extra periods reach the timetable.
    ASSERT_TRUE(f.SaveGroupTimetable());
    EXPECT_EQ(lessons(QStringLiteral("sheid = 9206")), QStringLiteral("9206:9064:2:9021:9054:9082:4:{9022}:{9092}"));
    // Shortened once: one row again, the second row a new empty cell.
    f.OkButton->setEnabled(false);
    // The focus is on the second row of the merged cell, which shows that the command finds the
    // cell from any row it covers. It gives up the last row and not the focused lesson.
    focus(day(9, 23), 9022);
    f.PeriodRemoveClick();
    EXPECT_EQ(c->Hours, 2);
    EXPECT_TRUE(c->ExtraPeriods.empty());
    TxpCellInfoGroup *e = cell(day(9, 23), 9022);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e, c);
    EXPECT_EQ(e->Period, 9022);
    EXPECT_EQ(e->ActiveLessonCount(), 0);
    // The slot row taken over by the lengthening was not lost: it comes back into the new cell.
    // Without a row this cell could not take a lesson later on.
    EXPECT_EQ(e->LessonCount(), 1) << "the slot row it held";
    EXPECT_EQ(row(QStringLiteral("tid = %1").arg(tid), QStringLiteral("hours::text")), QStringLiteral("2"));
    ASSERT_TRUE(f.SaveGroupTimetable());
    // After the shortening extra_periods is null again and not an empty array, the same as for a
    // lesson that was never lengthened.
    EXPECT_EQ(lessons(QStringLiteral("sheid = 9206")), QStringLiteral("9206:9064:2:9021:9054:9082:2:null:{9092}"));
}

TEST_F(GroupRange, LengtheningRefusals)
{
    // The added rows make the cases below: 9207 is a lesson of 22.09 with xp_part 1, 9208 and 9209
    // share the cell of 29.09, and 9210 and 9211 stand one below the other on 6.10. The other
    // cases use lessons of the fixture.
    sql(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id) "
                       "VALUES (9207, 9064, 1, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 1, 9111),"
                       " (9208, 9065, 1, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111),"
                       " (9209, 9065, 1, 9021, 9054, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9112),"
                       " (9210, 9066, 1, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111),"
                       " (9211, 9066, 1, 9022, 9051, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9112)"));
    TxpSchedulingGroupForm &f = loaded();
    const struct {
        const char *Name;
        QDate Day;
        int Period;
    } cases[] = {{"the last period of a day", day(9, 3), 9023},
                 {"one hour of a pair", day(9, 22), 9021},
                 {"a cell with two lessons", day(9, 29), 9021},
                 {"an occupied next row", day(10, 6), 9021},
                 {"a merged holiday after it", day(9, 8), 9021}};
    for (const auto &k : cases) {
        TxpCellInfoGroup *c = cell(k.Day, k.Period);
        ASSERT_NE(c, nullptr) << k.Name;
        const qint32 hours = c->Hours;
        focus(k.Day, k.Period);
        // No driver is set up: the command does nothing and says nothing when it cannot lengthen
        // the cell. The unchanged hours and the disabled save button are how the refusal shows.
        f.PeriodAddClick();
        EXPECT_EQ(c->Hours, hours) << k.Name;
        EXPECT_FALSE(f.OkButton->isEnabled()) << k.Name;
    }
    EXPECT_NE(cell(day(9, 4), 9021), cell(day(9, 3), 9023)) << "never into the next day";
}

TEST_F(GroupRange, ClearingADayKeepsTheKeysAndOneRowPerCell)
{
    TxpSchedulingGroupForm &f = loaded();
    // Wednesday 3.09: a 4-hour lesson over two rows and the last-period lesson;
    // a lesson made since the load is pasted into Monday 8.09's second period.
    focus(day(9, 8), 9021);
    f.CopyCell();
    focus(day(9, 10), 9022);
    f.PasteFromClipboard();
    const int fresh = cell(day(9, 10), 9022)->Lesson(0)->Tid;
    // The focus is on the first period, while the pasted lesson is in the second. The command
    // takes the day from the focused place and clears the whole of it.
    focus(day(9, 10), 9021);
    {
        ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QStringLiteral("Да"));
        f.mntClearDayClick();
        // Busy windows are recorded too, so more than one window may have been seen. The question
        // is the first of them.
        ASSERT_GE(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Очистить расписание на 10.09.2025 ?"));
    }
    // The pasted lesson had no key in the timetable, so nothing is noted as deleted. The row is
    // emptied, stays marked as edited and goes on as the slot of its cell.
    EXPECT_EQ(row(QStringLiteral("tid = %1").arg(fresh)), QStringLiteral("0;0;1;0")) << "the cell's first row stays its slot";
    EXPECT_EQ(cell(day(9, 10), 9022)->ActiveLessonCount(), 0);
    EXPECT_EQ(cell(day(9, 10), 9022)->LessonCount(), 1);
    focus(day(9, 3), 9021);
    {
        ModalDriver again;
        again.passBusyWindows();
        again.press(QStringLiteral("Да"));
        f.mntClearDayClick();
    }
    // Both lessons of the day are noted, the one over two rows just once. The save then removes
    // them by these keys.
    EXPECT_EQ(row(QStringLiteral("deleted > 0"), QStringLiteral("deleted::text")), QStringLiteral("9201|9202"));
    EXPECT_EQ(cell(day(9, 3), 9021)->ActiveLessonCount(), 0);
    EXPECT_EQ(cell(day(9, 3), 9023)->ActiveLessonCount(), 0);
    EXPECT_TRUE(cell(day(9, 3), 9021)->GetText().isEmpty());
    ASSERT_TRUE(f.SaveGroupTimetable());
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule where sheid in (9201, 9202)")), 0);
}

TEST_F(GroupRange, ClearingACellWithTwoSavedLessonsRemovesBoth)
{
    // The second lesson makes a cell with two stored ones. Each needs its row as a carrier of its
    // deleted key, so the extra row must not be dropped here, although it would be for a new
    // lesson.
    sql(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, pair_type_id) "
                       "VALUES (9206, 9062, 1, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 9111)"));
    TxpSchedulingGroupForm &f = loaded();
    ASSERT_EQ(cell(day(9, 8), 9021)->ActiveLessonCount(), 2);
    // Two lessons made since the load, one in a row of its own.
    focus(day(9, 8), 9021);
    f.CopyCell();
    focus(day(9, 9), 9021);
    f.PasteFromClipboard();
    ASSERT_EQ(intOf(QStringLiteral("select count(*) from SchedulingT where date = '2025-09-09' and period_id = 9021")), 2);
    for (const QDate &d : {day(9, 8), day(9, 9)}) {
        focus(d, 9021);
        ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QStringLiteral("Да"));
        f.mntClearDayClick();
    }
    EXPECT_EQ(row(QStringLiteral("deleted > 0"), QStringLiteral("deleted::text")), QStringLiteral("9203|9206"));
    // The two pasted lessons were never stored, so no key would be lost with their rows. One row
    // remains as the slot and the other is removed.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from SchedulingT where date = '2025-09-09' and period_id = 9021")), 1)
        << "the new lesson's own row goes";
    EXPECT_EQ(cell(day(9, 9), 9021)->LessonCount(), 1);
    ASSERT_TRUE(f.SaveGroupTimetable());
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from qdm_schedule where sheid in (9203, 9206)")), 0);
}

TEST_F(GroupRange, BindingsAndControlEntriesRefuseTheClearing)
{
    // Both rows are tied to lesson 9201 of 3.09, by a module and by a control entry. The number in
    // each text is the count of what was found, 1 in both cases.
    const struct {
        const char *Setup;
        const char *Question;
    } cases[] = {
        {"INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (9201, 9071, 1)",
         "Нельзя очистить расписание для группы, есть 1 связок (оценки, темы, задания). Вывести список?"},
        {"INSERT INTO f_stdyctrlgraph (sheid, f_people_tchr, f_groupname, f_courses, \"date\") VALUES (9201, 9101, 9051, 9081, '2025-09-03')",
         "Нельзя очистить расписание для группы, есть контролируемые занятия (1). Вывести список?"},
    };
    for (const auto &c : cases) {
        // Both tables are emptied in each turn, so that the refusal has a single possible cause.
        sql(QStringLiteral("delete from qdm_schedule_modules; delete from f_stdyctrlgraph;"));
        sql(QString::fromUtf8(c.Setup));
        TxpSchedulingGroupForm &f = loaded();
        focus(day(9, 3), 9021);
        const QString before = row(QStringLiteral("date = '2025-09-03'"));
        ModalDriver boxes;
        boxes.passBusyWindows();
        // Да confirms the clearing itself, and only then are the bindings looked for. Нет declines
        // the list of what was found. The day has to stay as it was in spite of the first answer.
        boxes.press(QStringLiteral("Да"));
        boxes.press(QStringLiteral("Нет"));
        f.mntClearDayClick();
        ASSERT_EQ(messages(boxes).size(), 2) << c.Question;
        EXPECT_EQ(messages(boxes)[1].text, QString::fromUtf8(c.Question));
        EXPECT_EQ(row(QStringLiteral("date = '2025-09-03'")), before);
        EXPECT_EQ(cell(day(9, 3), 9021)->ActiveLessonCount(), 1);
        EXPECT_FALSE(f.OkButton->isEnabled());
        m_form.reset();
    }
}

TEST_F(GroupRange, ClearingQuestionsOfTheWeekAndTheTerm)
{
    TxpSchedulingGroupForm &f = loaded();
    focus(day(9, 16), 9021);
    {
        ModalDriver boxes;
        boxes.press(QStringLiteral("Нет"));
        f.mntClearWekClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        // The dates are those of the whole week around the focused day: 16.09 is a Tuesday, so the
        // range runs from Monday 15.09 to Sunday 21.09.
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Очистить расписание на неделю с 15.09.2025 по 21.09.2025 ?"));
    }
    EXPECT_EQ(cell(day(9, 16), 9021)->ActiveLessonCount(), 1);
    ModalDriver boxes;
    boxes.passBusyWindows();
    boxes.press(QStringLiteral("Да"));
    f.mntClearGroupClick();
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Очистить расписание на весь период ?"));
    // Four of the five stored lessons. 9205 belongs to А-12 and is no part of this group's term,
    // whereas 9203 of the subgroup is cleared along with the group's own.
    EXPECT_EQ(row(QStringLiteral("deleted > 0"), QStringLiteral("deleted::text")), QStringLiteral("9201|9202|9203|9204"));
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from SchedulingT where sheid > 0")), 0);
}

} // namespace

namespace {

// --- the lesson edit

// The lesson edit form as the editor sees it: it writes a lesson into the
// row it was given when told to save.
class FakeLessonEdit : public TScheduleLessonEditForm
{
public:
    explicit FakeLessonEdit(bool Save) : m_save(Save) {}
    QWidget *Window() override { return nullptr; }
    void ShowPeriods(TxpCellInfo *Cell, TLessonData *) override { Shown = Cell; }
    void SetParam(const QString &, qint32) override {}
    // ID is the row the editor handed over, and it is noted even when nothing is saved, so that a
    // test can tell which row was used. The update leaves sheid and IsEdited alone, so the values
    // a test finds there were written by the editor.
    void ShowIfUnlocked() override
    {
        Rows.append(ID);
        if (m_save)
            xpDataModule()->ExecuteSQL(QStringLiteral("update SchedulingT set sh_cid = 9081, pair_type_id = 9111, gid1 = 9051, "
                                                      "roomid = ARRAY[9091], teachermid = ARRAY[9101], coursename = 'ТАК', "
                                                      "roomname = '301', pair_type = 'ПЗ' where tid = %1")
                                           .arg(ID));
    }
    void SetField(const QString &, const QVariant &) override {}
    void SetLabels(const QString &, const QString &) override {}
    // This answer tells the editor whether to keep the lesson or to take back what it prepared.
    bool Saved() override { return m_save; }

    // Static, because the factory makes a new object for each edit and the test never holds one.
    // SetUp of GroupEdit empties it for that reason.
    static inline QList<qint32> Rows;
    TxpCellInfo *Shown = nullptr;

private:
    bool m_save;
};

// Puts FakeLessonEdit in the place of the real lesson form. The test chooses with saving() whether
// the user confirms or cancels, and the rest of the editor runs unchanged.
class GroupEdit : public GroupCommands
{
protected:
    void SetUp() override
    {
        GroupCommands::SetUp();
        FakeLessonEdit::Rows.clear();
    }
    void TearDown() override
    {
        // The factory belongs to the class and not to one form, so without this reset it would
        // stay in use in the tests that follow.
        TxpSchedulingGroupForm::SetLessonEditForm(nullptr);
        GroupCommands::TearDown();
    }
    static void saving(bool Save)
    {
        TxpSchedulingGroupForm::SetLessonEditForm(
            [Save](TxpSchedulingGroupForm *) { return std::make_unique<FakeLessonEdit>(Save); });
    }
};

TEST_F(GroupEdit, AddingUsesTheSlotRowAndMarksItNew)
{
    saving(true);
    TxpSchedulingGroupForm &f = loaded();
    const int slot = cell(day(9, 9), 9021)->Lesson(0)->Tid;
    focus(day(9, 9), 9021);
    f.AddLesson();
    EXPECT_EQ(FakeLessonEdit::Rows, (QList<qint32>{slot}));
    // The lesson form wrote the discipline; the editor added the -1 for a lesson without a stored
    // key and the mark for an edited row.
    EXPECT_EQ(row(QStringLiteral("tid = %1").arg(slot)), QStringLiteral("-1;0;1;9081"));
    EXPECT_EQ(cell(day(9, 9), 9021)->ActiveLessonCount(), 1);
    EXPECT_TRUE(cell(day(9, 9), 9021)->GetText().startsWith(QStringLiteral("ТАК")));
    EXPECT_TRUE(f.OkButton->isEnabled());
}

TEST_F(GroupEdit, CancellingANewLessonKeepsTheSlotButDropsARowMadeForIt)
{
    saving(false);
    TxpSchedulingGroupForm &f = loaded();
    // A slot row: kept as it was.
    const int slot = cell(day(9, 9), 9021)->Lesson(0)->Tid;
    focus(day(9, 9), 9021);
    f.AddLesson();
    // Cancelling must leave the slot row exactly as it was, without the -1 of a new lesson;
    // otherwise a later save would take the empty row for a lesson.
    EXPECT_EQ(row(QStringLiteral("tid = %1").arg(slot)), QStringLiteral("0;0;0;0"));
    EXPECT_EQ(cell(day(9, 9), 9021)->KeysCsv(), QStringLiteral("0,%1").arg(slot));
    // A cell with a lesson only: the row made for the new lesson goes again.
    const int rows = intOf(QStringLiteral("select count(*) from SchedulingT"));
    focus(day(9, 8), 9021);
    f.AddLesson();
    ASSERT_EQ(FakeLessonEdit::Rows.size(), 2);
    EXPECT_NE(FakeLessonEdit::Rows[1], cell(day(9, 8), 9021)->Lesson(0)->Tid);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from SchedulingT")), rows);
    EXPECT_EQ(cell(day(9, 8), 9021)->LessonCount(), 1);
    EXPECT_FALSE(f.OkButton->isEnabled());
}

TEST_F(GroupEdit, AControlledTeacherCannotBeEdited)
{
    // The first entry names the teacher of lesson 9203 herself, so editing is refused. The second
    // belongs to lesson 9201 but names another teacher, so it does not stand in the way.
    sql(QStringLiteral("INSERT INTO f_stdyctrlgraph (sheid, f_people_tchr, f_groupname, f_courses, \"date\") "
                       "VALUES (9203, 9102, 9051, 9082, '2025-09-08'), (9201, 12, 9051, 9081, '2025-09-03')"));
    saving(true);
    TxpSchedulingGroupForm &f = loaded();
    {
        focus(day(9, 8), 9021);
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f.EditLesson();
        ASSERT_EQ(messages(boxes).size(), 1);
        EXPECT_EQ(messages(boxes)[0].text, QStringLiteral("Преподаватель на контроле, редактирование невозможно"));
    }
    // The refusal comes before the lesson form is opened, not when it tries to save.
    EXPECT_TRUE(FakeLessonEdit::Rows.isEmpty());
    // Teacher 12 is not teacher 9101 (no substring test): editable.
    focus(day(9, 3), 9021);
    f.EditLesson();
    EXPECT_EQ(FakeLessonEdit::Rows.size(), 1);
}

} // namespace

namespace {

// --- print and curriculum

using GroupPrint = GroupCommands;

TEST_F(GroupPrint, ThePrintFillsItsTableAndKeepsTheWorkTable)
{
    sql(QStringLiteral("update faculty set \"ShortName\" = 'ФУ' where idfaculty = 9031"));
    TReportShowRecorder reports;
    setReportShower(&reports);
    // The guard puts the normal report output back even when an ASSERT leaves the test early. It
    // is declared after the recorder and therefore runs before the recorder is destroyed.
    const auto restore = qScopeGuard([] { setReportShower(nullptr); });
    TxpSchedulingGroupForm &f = loaded();
    focus(day(9, 8), 9021);
    // An unsaved deletion is left in the work table on purpose. The print builds a table of its
    // own and must neither save this edit nor drop it.
    f.DeleteChosenLesson(true);
    const QString work = row(QStringLiteral("true"));
    f.PrintButtonClick();
    ASSERT_EQ(reports.Calls.size(), 1);
    const auto &call = reports.Calls[0];
    EXPECT_EQ(call.Name, QStringLiteral("Расписание по группе"));
    EXPECT_TRUE(call.HasFieldValueHook);
    QStringList params;
    for (const auto &p : call.Params)
        params << p.first + QLatin1Char('=') + p.second.toString();
    // The line end is part of each value. The short faculty name set above is used, with the word
    // "Факультет" before it.
    for (const QString &expected : {QStringLiteral("Период=Осенний\r\n"), QStringLiteral("уч. год=2025-2026 учебный год\r\n"),
                                    QStringLiteral("Факультет=Факультет ФУ\r\n"), QStringLiteral("уч.гр=А-11\r\n"),
                                    QStringLiteral("курс=1\r\n")})
        EXPECT_TRUE(params.contains(expected)) << expected.toStdString() << " in " << params.join(u'|').toStdString();
    EXPECT_EQ(row(QStringLiteral("true")), work) << "the unsaved edits stay";
    // Period 9024 has status 0, so it is printed only when the check box for such periods is set,
    // the same rule as for the grid.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from tmpGrSchedule where lid = 9024")), 0);
    EXPECT_GT(intOf(QStringLiteral("select count(*) from tmpGrSchedule where cell is not null")), 0);
    f.cbStatus0->setChecked(true);
    f.PrintButtonClick();
    EXPECT_GT(intOf(QStringLiteral("select count(*) from tmpGrSchedule where lid = 9024")), 0);
    // The hook lays out the two cell fields and passes the others through.
    EXPECT_EQ(TxpSchedulingGroupForm::PrintFieldValue(QStringLiteral("cell"), QStringLiteral("ТАК$#1 301")).toString(),
              PrintTextLayout(QStringLiteral("ТАК$#1 301"), QLatin1Char('$'), 7));
    EXPECT_EQ(TxpSchedulingGroupForm::PrintFieldValue(QStringLiteral("lesson_desc"), QStringLiteral("ТАК")).toString(),
              QStringLiteral("ТАК\r\n"));
    EXPECT_EQ(TxpSchedulingGroupForm::PrintFieldValue(QStringLiteral("period_name"), QStringLiteral("1 пара")).toString(),
              QStringLiteral("1 пара"));
}

TEST_F(GroupPrint, TheCurriculumComparisonTakesTheFirstWeekStrictlyInsideTheTerm)
{
    QList<QDate> shown;
    // The hook stands in for the comparison window and only notes what it is asked to show. The
    // guard below installs the normal forms again, whichever way the test ends.
    SetScheduleCurriculumHours([&shown](QWidget *, qint32 Group, const QDate &Date, const QDate &From, const QDate &To) {
        EXPECT_EQ(Group, 9051);
        shown << Date << From << To;
    });
    const auto restore = qScopeGuard([] { InstallScheduleSetupForms(); });
    // The term begins on the first week's Monday: that week is skipped.
    sql(QStringLiteral("update terms set term_begin = '01.09.2025' where trmid = 9011"));
    TxpSchedulingGroupForm &f = loaded();
    f.CheckButtonClick();
    EXPECT_EQ(shown, (QList<QDate>{day(9, 8), day(9, 8), day(9, 14)}));
    // Without a loaded term no week is found.
    SelectComboByKey(f.Term, 9012);
    ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    f.CheckButtonClick();
    ASSERT_EQ(messages(boxes).size(), 1);
    EXPECT_EQ(messages(boxes)[0].text, QStringLiteral("Не найден семестр для группы"));
}

} // namespace

namespace {

// --- mass replacement

using GroupReplace = GroupCommands;

TEST_F(GroupReplace, TheReplacementReReadsOnlyTheChangedLessons)
{
    TxpSchedulingGroupForm &f = loaded();
    const int changed = cell(day(9, 8), 9021)->Lesson(0)->Tid;
    const int other = cell(day(9, 3), 9021)->Lesson(0)->Tid;
    const QString before = cell(day(9, 3), 9021)->GetText();
    // Changes the room key alone, for two lessons, and leaves the room names as they were. The
    // shown text can only change for a lesson whose name is read again from its key.
    dm().ExecuteSQL(QStringLiteral("update SchedulingT set roomid = ARRAY[9091] where tid in (%1, %2)").arg(changed).arg(other));
    // The list is meant to be untidy: a blank before the key, an empty entry and one that is no
    // number. The key has to be found and the rest passed over.
    f.ApplyReplacement(QStringLiteral(" %1, ,x").arg(changed));
    const QString ershova = scalar(QStringLiteral("select xp_format_fio('Ершова', 'Галина', 'Павловна', 1)"));
    EXPECT_EQ(cell(day(9, 8), 9021)->GetText(), QStringLiteral("А-11/1\r\nИст\r\nЛ\r\n301\r\n") + ershova);
    EXPECT_EQ(cell(day(9, 3), 9021)->GetText(), before) << "a lesson not in the list keeps what it showed";
    // Without a focused lesson nothing opens.
    focus(day(9, 9), 9021);
    // The place on 9.09 has a slot row but no lesson. The save button is switched off first, so
    // that it would show any change made by the command.
    f.OkButton->setEnabled(false);
    f.MassReplace(1);
    EXPECT_FALSE(f.OkButton->isEnabled());
}

} // namespace

namespace {

// --- the disciplines against the curriculum

using GroupCurriculum = GroupCommands;

TEST_F(GroupCurriculum, TheDisciplineCheckReplacesWhatTheUserConfirmedAndOffersTheSave)
{
    // А-11's curriculum has История and Тактика связи, not Тактика.
    sql(QStringLiteral(
        "INSERT INTO edu_direction (edu_direct_id, name) VALUES (9311, 'Управление');"
        "INSERT INTO militaryprofession (mpid, name, shortname, edu_direct_id) VALUES (9301, 'Командная', 'КТ', 9311);"
        "UPDATE groupname SET f_militaryprofession = 9301, syid = 9321 WHERE gid = 9051;"
        "INSERT INTO courses (cid, title, alias) VALUES (9084, 'Тактика связи', 'ТС');"
        "INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num) VALUES (9331, 9301, 'Командная', '1');"
        "INSERT INTO curriculum (idcurriculum, q_demand_id, cname) VALUES (9341, 9331, 'РУП 1');"
        "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9341, 9321);"
        "INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (9331, 9082), (9331, 9084);"
        "INSERT INTO organizations (oid, cid, title_index, title) VALUES (9122, 9084, '', 'Наступательный бой подразделения');"
        "INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (9084, 17, 1), (9084, 12, 1), (9084, 5, 0);"));
    QStringList shownDialogs;
    int answer = 5;
    // Stands in for the window in which the user chooses replacements. It returns a query with the
    // demand, the old discipline and the new one, here 9081 to 9084, and the answer decides what
    // the editor does with it: with 5 nothing happens, with 1 the replacement is made.
    SetScheduleCourseReplace([&](QWidget *, const QString &Courses, qint32 Demand, const QString &Caption, QString &Sql) {
        shownDialogs << QStringLiteral("%1;%2;%3").arg(Courses).arg(Demand).arg(Caption);
        Sql = QStringLiteral("select %1, 9081, 9084").arg(Demand);
        return answer;
    });
    const auto restore = qScopeGuard([] { InstallScheduleSetupForms(); });
    TxpSchedulingGroupForm &f = loaded();
    // Only on a cell.
    f.Grid->SetFocusedNode(node(day(9, 3), 9021));
    // The period column is no place for a lesson, so the command ends before the replacement
    // window is asked for.
    f.Grid->SetFocusedColumn(f.PairCol);
    f.FixRUPClick();
    EXPECT_TRUE(shownDialogs.isEmpty());
    focus(day(9, 3), 9021);
    {
        ModalDriver none;
        f.FixRUPClick();
        EXPECT_TRUE(none.seen().isEmpty()) << "skipped: no update, no message";
    }
    ASSERT_EQ(shownDialogs.size(), 1);
    // The window receives the disciplines outside the curriculum, the demand that was found and
    // the name of the group as the filter shows it.
    EXPECT_EQ(shownDialogs[0], QStringLiteral("9081;9331;") + f.Group->currentText());
    EXPECT_FALSE(f.OkButton->isEnabled());
    answer = 1;
    {
        ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QStringLiteral("Да"));
        f.FixRUPClick();
        ASSERT_GE(messages(boxes).size(), 1);
        EXPECT_EQ(messages(boxes)[0].text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
    }
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from tmp_rup")), 1);
    // The discipline is replaced in both lessons. The topic of 9201 becomes 9122, which has the
    // same title under the new discipline; lesson 9204 had no topic and gets -1. concat_ws leaves
    // nulls out, so the -1 is a stored value.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', cid, f_organizations), ',' order by sheid) from "
                                    "qdm_schedule where sheid in (9201, 9204)")),
              QStringLiteral("9084|9122,9084|-1"));
    // The grid shows the replaced discipline as well, so the cell agrees with the timetable after
    // the save.
    EXPECT_EQ(cell(day(9, 3), 9021)->Lesson(0)->CourseId, 9084);
    // Nothing outside the curriculum now: the message.
    focus(day(9, 3), 9021);
    ModalDriver d;
    d.press(QStringLiteral("Ок"));
    // The same command on the same place now finds 9084, which the curriculum has. It ends with a
    // message and does not open the replacement window.
    f.FixRUPClick();
    ASSERT_EQ(messages(d).size(), 1);
    EXPECT_EQ(messages(d)[0].text, QStringLiteral("Дисциплины расписания соответствуют учебному плану"));
}

} // namespace
