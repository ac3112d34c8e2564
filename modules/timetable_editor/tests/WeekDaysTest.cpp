// The weeks directory against the real data service: the list by year and
// study period with the variant and lesson count of each week, the lesson
// count label, generating, the record form, the deletion rules, the move of
// a week to another variant with its guards, and binding variants to the
// marked weeks.

#include "ModuleTest.h"
#include "PickerChoice.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TableEvents.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpWeekDaysFormUnit.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <memory>

void registerTimetableEditorModule(xp::TModuleRegistry &Registry);

// A week record form that notes how it was opened.
class TTestWeekForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TTestWeekForm(QObject *Owner = nullptr) : TxpEditForm(Owner) {}
};

namespace {

using xp::testing::ModalDriver;

// Years 9000 (last year) and 9001 with its sub-year 9003 that starts a week
// early; the autumn period 9011 runs to 07.02 through its limits, the spring
// period 9012. Weeks: 9104 in the sub-year only, 9101 bound to 9062 through
// the autumn period (own 9061), 9102 with a 0 there (own 9063, Tuesday to
// Saturday), 9103 without an own variant (9064 through spring), 9105 of the
// last year.
const char *const WeeksFixture =
    "INSERT INTO school_year (xp_key, name, main, begdate, enddate) VALUES"
    " (9000, '2024-2025', NULL, '2024-09-01', '2025-07-31'), (9001, '2025-2026', NULL, '2025-09-01', '2026-07-31'),"
    " (9003, '2025-2026 подготовка', 9001, '2025-08-25', '2025-12-27');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES"
    " (9011, 'Осенний', 9001, '01.09.2025', '31.01.2026'), (9012, 'Весенний', 9001, '01.02.2026', '30.06.2026'),"
    " (9010, 'Прошлый', 9000, '01.09.2024', '30.06.2025');"
    "INSERT INTO term_limits (trmid, period_start, period_finish) VALUES (9011, '2025-09-01', '2026-02-07');"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id, sh_var_comments) VALUES"
    " (9061, 'Основной', 9001, NULL), (9062, 'Запасной', 9001, NULL), (9063, 'Третий', 9001, NULL),"
    " (9064, 'Весенний', 9001, NULL), (9065, 'Резерв', 9001, NULL), (9066, 'Летний', 9001, NULL),"
    " (9060, 'Прошлогодний', 9000, NULL);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, day_start, day_end, sh_var_id) VALUES"
    " (9101, '1 неделя', '2025-09-01', '2025-09-07', NULL, NULL, 9061),"
    " (9102, '2 неделя', '2025-09-08', '2025-09-14', 1, 5, 9063),"
    " (9103, 'Весна', '2026-02-02', '2026-02-08', NULL, NULL, NULL),"
    " (9104, 'Подготовка', '2025-08-25', '2025-08-31', NULL, NULL, NULL),"
    " (9105, 'Прошлый год', '2024-09-02', '2024-09-08', NULL, NULL, 9060);"
    "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9101, 9011, 9062), (9102, 9011, 0), (9103, 9012, 9064);"
    "INSERT INTO groupname (gid, name) VALUES (9051, 'А-11');"
    "INSERT INTO courses (cid, title) VALUES (9081, 'Тактика');"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, xp_part) VALUES"
    " (9201, 9061, 1, 1, 9051, 9081, 0), (9202, 9061, 2, 1, 9051, 9081, 0),"
    " (9211, 9062, 1, 1, 9051, 9081, 0), (9212, 9062, 3, 1, 9051, 9081, 0), (9213, 9062, 7, 1, 9051, 9081, 0),"
    " (9221, 9063, 1, 1, 9051, 9081, 0), (9222, 9063, 2, 1, 9051, 9081, 0), (9223, 9063, 6, 1, 9051, 9081, 0),"
    " (9224, 9063, 7, 1, 9051, 9081, 0);";

struct WeekRow
{
    QString key, variant, lessons;
    bool operator==(const WeekRow &o) const { return key == o.key && variant == o.variant && lessons == o.lessons; }
};

void PrintTo(const WeekRow &r, std::ostream *os)
{
    *os << "{" << r.key.toStdString() << ", " << r.variant.toStdString() << ", " << r.lessons.toStdString() << "}";
}

class WeekDays : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(WeeksFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_access.Levels.insert(QStringLiteral("Очистка БД"), QStringLiteral("Нет"));
        SetAccessService(&m_access);
        TxpFindIndicatorForm::SetTimerIntervals(1, 1);
        RegisterTableEvents<TxpTableEvents_qdm_weeks>(QStringLiteral("qdm_weeks"), QStringLiteral("week_name"));
    }
    void TearDown() override
    {
        m_form.reset();
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }

    TxpWeekDaysForm &open()
    {
        m_form.reset(CreateWeekDaysForm(QStringLiteral("qdm_weeks"), QStringLiteral("week_id"), nullptr));
        m_form->AccessGroup = QStringLiteral("Справочники");
        m_form->AccessObject = QStringLiteral("Недели");
        m_form->DataSource()->ShowIndicator = false;
        m_form->show();
        m_form->Refresh();
        return *m_form;
    }
    QList<WeekRow> rows() const
    {
        QList<WeekRow> out;
        xp::MemTable *t = m_form->DataSource()->MemTable();
        for (int r = 0; t && r < t->recordCount(); ++r)
            out << WeekRow{t->text(r, 0), t->text(r, 6), t->text(r, 7)};
        return out;
    }
    int recordOf(qint32 Key) const
    {
        xp::MemTable *t = m_form->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            if (t->text(r, 0) == QString::number(Key))
                return r;
        return -1;
    }
    void choosePeriod(qint32 Key)
    {
        for (int i = 0; i < m_form->cxcbxTerms->count(); ++i)
            if (GetComboKeyAt(m_form->cxcbxTerms, i, -1) == Key)
                m_form->cxcbxTerms->setCurrentIndex(i);
    }
    // The windows are modal: each scripted one was met and answered inside the call.
    static void settle(const ModalDriver &Boxes)
    {
        EXPECT_EQ(Boxes.pending(), 0);
    }
    // Queues on Boxes one dispatcher per Script entry: "pick" hands the window
    // to m_pick, "list" closes a result list, "form" notes the caption and text
    // of the window into m_form and closes it, any other entry presses that
    // button of a message box. Busy windows go by. The windows met go into
    // m_seen ("title: text").
    void answer(ModalDriver &Boxes, const QStringList &Script)
    {
        m_script = Script;
        m_next = 0;
        m_seen.clear();
        m_formSeen.clear();
        // A busy window shows only while its work runs, so it may be met or
        // not; it takes no step of the script.
        Boxes.passBusyWindows();
        m_act = [this](QWidget *w) {
            const xp::testing::ModalSeen d = ModalDriver::describe(w);
            const QString step = m_script.value(m_next++);
            if (step == QStringLiteral("pick")) {
                m_pick(w);
                return;
            }
            m_seen << d.title + QStringLiteral(": ") + QString(d.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (step == QStringLiteral("form")) {
                const auto *memo = w->findChild<QPlainTextEdit *>();
                m_formSeen = QStringList{w->windowTitle(), memo ? memo->toPlainText() : d.text};
            }
            if (step == QStringLiteral("list") || step == QStringLiteral("form")) {
                w->close();
                return;
            }
            xp::testing::clickButton(w, step);
        };
        for (qsizetype i = 0; i < Script.size(); ++i)
            Boxes.then(m_act);
    }
    QStringList m_script, m_seen, m_formSeen;
    qsizetype m_next = 0;
    std::function<void(QWidget *)> m_act;
    // The step "pick" of a script.
    std::function<void(QWidget *)> m_pick;
    QString variantOf(qint32 Week) { return scalar(QStringLiteral("select coalesce(sh_var_id::text, 'null') from qdm_weeks where week_id = %1").arg(Week)); }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpWeekDaysForm> m_form;
};

TEST_F(WeekDays, TheListShowsTheWeeksOfTheYearOrPeriodWithTheirVariantAndLessons)
{
    TxpWeekDaysForm &f = open();
    EXPECT_EQ(f.cxcbxSchoolYears->currentText(), QStringLiteral("2025-2026"));
    ASSERT_EQ(f.cxcbxTerms->count(), 3);
    EXPECT_EQ(f.cxcbxTerms->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(f.cxcbxTerms->currentIndex(), 0);
    EXPECT_EQ(f.cxcbxTerms->itemText(1), QStringLiteral("Осенний"));
    struct Case
    {
        qint32 period;
        QList<WeekRow> expected;
    };
    const Case cases[] = {
        // The sub-year's early week too; a 0 in the period falls back to the week's own variant.
        {0,
         {{"9104", "", "0"}, {"9101", "Запасной", "3"}, {"9102", "Третий", "2"}, {"9103", "Весенний", "0"}}},
        // The autumn period reaches into February through its limits; spring's binding does not count there.
        {9011, {{"9101", "Запасной", "3"}, {"9102", "Третий", "2"}, {"9103", "", "0"}}},
        {9012, {{"9103", "Весенний", "0"}}},
    };
    for (const Case &c : cases) {
        choosePeriod(c.period);
        f.Refresh();
        EXPECT_EQ(rows(), c.expected) << c.period;
    }
    QStringList titles;
    for (TColumnEh *col : f.DataGrid->Columns())
        titles << col->Title();
    EXPECT_EQ(titles.mid(1), (QStringList{QStringLiteral("Название"), QStringLiteral("Календарная неделя"),
                                          QStringLiteral("Начало"), QStringLiteral("Конец"), QStringLiteral("Примечание"),
                                          QStringLiteral("Вар-т расп."), QStringLiteral("Занятий по расписанию")}));
}

TEST_F(WeekDays, TheLessonCountFollowsRefreshNotTheCombo)
{
    // The view counts the lessons of the variant each week's period binds it
    // to, else (0) of its own: 3 of 9062 and 4 of 9063, both autumn.
    TxpWeekDaysForm &f = open();
    EXPECT_EQ(f.lblLessonCount->text(), QStringLiteral("Всего 7 занятий по расписанию"));
    choosePeriod(9012);
    EXPECT_EQ(f.lblLessonCount->text(), QStringLiteral("Всего 7 занятий по расписанию"));
    QTest::mouseClick(f.RefreshButton, Qt::LeftButton);
    EXPECT_EQ(f.lblLessonCount->text(), QStringLiteral("Всего 0 занятий по расписанию"));
    EXPECT_EQ(rows().size(), 1);
    choosePeriod(9011);
    QTest::mouseClick(f.RefreshButton, Qt::LeftButton);
    EXPECT_EQ(f.lblLessonCount->text(), QStringLiteral("Всего 7 занятий по расписанию"));
}

TEST_F(WeekDays, GeneratingAsksAboutVariantsAndReloads)
{
    const QString mondays = scalar(QStringLiteral(
        "select count(*) from generate_series('2025-08-25'::date, '2026-07-31'::date, interval '7 days')"));
    for (const bool variants : {false, true}) {
        SCOPED_TRACE(variants);
        ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM term_weeks WHERE week_id NOT BETWEEN 9101 AND 9105;"
                                                "DELETE FROM qdm_weeks WHERE week_id NOT BETWEEN 9101 AND 9105;"
                                                "DELETE FROM qdm_schedule_variants WHERE sh_var_id NOT BETWEEN 9061 AND 9066;"))
                        .isEmpty());
        TxpWeekDaysForm &f = open();
        ModalDriver boxes;
        boxes.press(variants ? QStringLiteral("Да") : QStringLiteral("Нет"));
        QTest::mouseClick(f.advbtWeekGen, Qt::LeftButton);
        settle(boxes);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Сформировать также варианты расписания?"));
        // Every Monday of the year and its sub-year, the four that exist skipped.
        const int added = mondays.toInt() - 4;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from qdm_weeks where week_id not between 9101 and 9105")),
                  QString::number(added));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from qdm_weeks w join qdm_schedule_variants v on v.sh_var_id = "
                                        "w.sh_var_id and v.s_year_id = 9001 where week_id not between 9101 and 9105")),
                  QString::number(variants ? added : 0));
        EXPECT_EQ(rows().size(), 4 + added) << "reloaded";
        // The week at the turn of the periods belongs to both.
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(tw.trmid::text, ',' order by tw.trmid) from term_weeks tw "
                                        "join qdm_weeks w on w.week_id = tw.week_id where w.wstart_date = '2026-01-26'")),
                  QStringLiteral("9011,9012"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from term_weeks tw join qdm_weeks w on w.week_id = tw.week_id "
                                        "where w.wstart_date = '2026-07-06'")),
                  QStringLiteral("0"));
    }
}

TEST_F(WeekDays, RightsDecideGeneratingAndBindingButtons)
{
    struct Case
    {
        const char *level;
        bool full;
    };
    for (const Case c : {Case{"Полный", true}, Case{"Чтение", false}}) {
        m_access.Levels.insert(QStringLiteral("Недели"), QString::fromUtf8(c.level));
        m_access.Levels.insert(QStringLiteral("Недели. Администратор"), QStringLiteral("Нет"));
        TxpWeekDaysForm &f = open();
        EXPECT_EQ(f.SelectVarBtn->isVisible(), c.full) << c.level;
        EXPECT_EQ(f.advbtWeekGen->isEnabled(), c.full) << c.level;
        EXPECT_EQ(f.AddButton->isEnabled(), c.full) << c.level;
        EXPECT_EQ(f.DeleteButton->isEnabled(), c.full) << c.level;
        EXPECT_TRUE(f.CloneButton->isHidden());
    }
}

TEST_F(WeekDays, AddAndEditOpenTheRecordFormWithTheYearAndPeriodAndReloadOnlyAfterASave)
{
    RegisterEditForm<TTestWeekForm>(QStringLiteral("qdm_weeks"));
    TxpWeekDaysForm &f = open();
    choosePeriod(9011);
    f.Refresh();
    struct Case
    {
        bool edit, save;
        const char *name;
    };
    const Case cases[] = {{false, false, "Без сохранения"}, {false, true, "Новая"}, {true, true, "Правка"}};
    int shownRows = rows().size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.DataSource()->LocateID(9102);
        ModalDriver boxes;
        boxes.passBusyWindows();
        qint32 id = -1, year = -1, period = -1;
        boxes.then([&](QWidget *w) {
            auto *record = qobject_cast<TTestWeekForm *>(w);
            ASSERT_TRUE(record) << ModalDriver::describe(w).className.toStdString();
            id = record->ID.toInt();
            year = record->getParam(QStringLiteral("YearID"));
            period = record->getParam(QStringLiteral("TrimestrID"));
            db().errorOf(QStringLiteral("INSERT INTO qdm_weeks (week_name, wstart_date, wend_date) VALUES ('%1', "
                                        "'2025-09-15', '2025-09-21')")
                             .arg(QString::fromUtf8(c.name)));
            record->Accepted = c.save;
            record->CloseWithoutQuestion = true;
            w->close();
        });
        if (c.edit)
            QTest::mouseClick(f.EditButton, Qt::LeftButton);
        else
            QTest::mouseClick(f.AddButton, Qt::LeftButton);
        settle(boxes);
        EXPECT_EQ(id, c.edit ? 9102 : 0);
        EXPECT_EQ(year, 9001);
        EXPECT_EQ(period, c.edit ? 0 : 9011);
        // A cancelled form leaves the list as it was; a save reloads it with every week written so far.
        if (c.save)
            shownRows = int(scalar(QStringLiteral("select count(*) from qdm_weeks where wstart_date between '2025-09-01' "
                                                  "and '2026-02-08'")).toInt());
        EXPECT_EQ(rows().size(), shownRows);
    }
}

TEST_F(WeekDays, AWeekStillReferredToStaysAndAFreeOneGoesWithItsPeriodRows)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9201, 1, '5', 9101);"
                                            "INSERT INTO qdm_ind_sh_grades (week_id) VALUES (9102);"))
                    .isEmpty());
    TxpWeekDaysForm &f = open();
    struct Case
    {
        qint32 week;
        bool deleted;
        const char *reason;
    };
    const Case cases[] = {{9101, false, "оценки: 1"}, {9102, false, "оценки индивидуального расписания: 1"}, {9103, true, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.week);
        f.DataSource()->LocateID(c.week);
        ModalDriver boxes;
        boxes.press(QStringLiteral("Да")); // "Удалить запись?"
        if (!c.deleted)
            boxes.closeWindow();
        QTest::mouseClick(f.DeleteButton, Qt::LeftButton);
        settle(boxes);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from qdm_weeks where week_id = %1").arg(c.week)),
                  c.deleted ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from term_weeks where week_id = %1").arg(c.week)),
                  c.deleted ? QStringLiteral("0") : QStringLiteral("1"));
        QStringList warnings;
        for (const auto &seen : boxes.seen())
            if (seen.title == QStringLiteral("Внимание"))
                warnings << seen.text;
        if (c.deleted)
            EXPECT_TRUE(warnings.isEmpty());
        else
            EXPECT_TRUE(warnings.value(0).startsWith(QStringLiteral("Невозможно удалить неделю: "))
                        && warnings.value(0).contains(QString::fromUtf8(c.reason)))
                << [&] {
                       QStringList all;
                       for (const auto &seen : boxes.seen())
                           all << seen.title + u':' + seen.text;
                       return all.join(u'|').toStdString();
                   }();
    }
    TxpTableEvents_qdm_weeks rules(nullptr, QStringLiteral("qdm_weeks"), QStringLiteral("week_id"),
                                   QStringLiteral("week_name"), QString());
    EXPECT_EQ(rules.GetKeyField(), QStringLiteral("week_id"));
    EXPECT_EQ(rules.DeleteSQLAfter(9103), QStringLiteral("delete from term_weeks where week_id=9103; "));
}

// The guards and the move of one week, called as the binding calls them.
TEST_F(WeekDays, MovingAWeekChecksItsVariantAndGradesBeforeTheServerMove)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    // A graded lesson of 9063 in week 9102 without a twin in 9065 (9065 has its Tuesday
                    // lesson in the second half of the pair).
                    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, xp_part) VALUES"
                    " (9231, 9065, 2, 1, 9051, 9081, 2), (9241, 9066, 2, 1, 9051, 9081, 0);"
                    "INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9222, 1, '4', 9102);"
                    // Homework of 9101 on a lesson of 9061 that 9066 lacks: the server move refuses.
                    "INSERT INTO qdm_homework (sheid, task, week_id) VALUES (9201, 'Устав', 9101);"))
                    .isEmpty());
    // The server move as called, passed on to the real one.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "ALTER FUNCTION xp_upshift_week_schedule(integer, integer, integer) RENAME TO test_upshift_real;"
                    "CREATE TABLE test_upshift_calls (n serial, w integer, o integer, v integer);"
                    "CREATE FUNCTION xp_upshift_week_schedule(w integer, o integer, v integer) RETURNS void LANGUAGE plpgsql AS "
                    "$$ BEGIN INSERT INTO test_upshift_calls (w, o, v) VALUES (w, o, v); PERFORM test_upshift_real(w, o, v); END $$;"))
                    .isEmpty());
    struct Case
    {
        qint32 week, variant;
        QVariant current;
        QStringList answers; // the windows of the week's variant change, in order
        bool success;
        const char *message;
    };
    const QVariant null = xp::varNull();
    const QString no = QStringLiteral("Нет"), yes = QStringLiteral("Да");
    const Case cases[] = {
        // A variant of another week; also for a week without one of its own.
        {9102, 9061, 9063, {}, false, "2 неделя: Вариант расписания: Основной уже используется для недели: 1 неделя"},
        {9104, 9061, null, {}, false, "Подготовка: Вариант расписания: Основной уже используется для недели: 1 неделя"},
        // The grades: the warning and the list of the week's variant change.
        {9102, 9065, 9063, {QStringLiteral("Ок"), QStringLiteral("list")}, false,
         "2 неделя: По несовпадающим занятиям есть оценки. Невозможно изменить вариант расписания."},
        // Homework on a lesson 9066 lacks: declined, nothing to report ...
        {9101, 9066, 9061, {no, no}, false, ""},
        // ... agreed: the homework stays on its lesson and the week moves.
        {9101, 9066, 9061, {no, yes}, true, "1 неделя: "},
        // The week's own variant again passes both guards.
        {9102, 9063, 9063, {}, true, "2 неделя: "},
        // Nothing to carry for a week without a variant; the grade of another week is no obstacle.
        {9104, 9065, null, {}, true, "Подготовка: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        bool success = !c.success;
        QString message;
        {
            ModalDriver boxes;
            answer(boxes, c.answers);
            MoveWeekToVariant(c.week, c.variant, c.current, success, message);
            settle(boxes);
        }
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        if (c.success) {
            EXPECT_EQ(variantOf(c.week), QString::number(c.variant)) << "the move writes the week's variant";
        }
    }
    // Only the weeks with a variant that passed the checks reached the server.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(w || ':' || o || ':' || v, ',' order by n) from test_upshift_calls")),
              QStringLiteral("9101:9061:9066,9102:9063:9063"));
    // The homework of the lesson without twin stays with it.
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_homework where week_id = 9101")), QStringLiteral("9201"));
}

// A failure after the server's carry-over undoes it: the week's records and
// its variant change together or not at all.
TEST_F(WeekDays, TheCarryOverAndTheWeeksVariantGoInOneTransaction)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, xp_part) VALUES"
                    " (9251, 9066, 1, 1, 9051, 9081, 0), (9252, 9066, 2, 1, 9051, 9081, 0);"
                    "INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9201, 1, '5', 9101);"))
                    .isEmpty());
    TxpWeekDaysForm &f = open();
    // The week marked by a click on its row, the variant by a click on its row in the picker.
    xp::testing::clickRow(f.DataGrid, QStringLiteral("1 неделя"));
    ASSERT_EQ(f.DataGrid->markedRecords(), QList<int>{recordOf(9101)});
    {
        const xp::testing::RefusingTrigger refuse(db(), QStringLiteral("qdm_weeks"), QStringLiteral("UPDATE"),
                                                  QStringLiteral("неделя занята"));
        ModalDriver boxes;
        QString pickerTitle;
        m_pick = [&](QWidget *w) {
            auto *p = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(p) << ModalDriver::describe(w).className.toStdString();
            pickerTitle = p->windowTitle();
            xp::testing::clickRow(p->DataGrid, QStringLiteral("Летний"));
            ASSERT_EQ(p->DataGrid->markedCount(), 1);
            QTest::mouseClick(p->SelectButton, Qt::LeftButton);
        };
        // The picker only: the refused move ends the run with the error box,
        // neither a question nor a closing message that calls it faultless.
        answer(boxes, {QStringLiteral("pick")});
        QTest::mouseClick(f.SelectVarBtn, Qt::LeftButton);
        settle(boxes);
        EXPECT_EQ(pickerTitle, QStringLiteral("Выберите варианты для привязки "));
        EXPECT_EQ(m_seen, QStringList()) << m_seen.join(u'|').toStdString();
    }
    QStringList errors;
    for (const xp::testing::DialogCall &c : m_dialogs.calls())
        errors << c.operation + u':' + c.texts.join(u'|');
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("ShowErrorReport:"))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("неделя занята"))) << errors.first().toStdString();
    EXPECT_EQ(variantOf(9101), QStringLiteral("9061"));
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_sh_grades where week_id = 9101")), QStringLiteral("9201"))
        << "the grade stays with the variant the week keeps";
}

// Weeks and chosen variants pair by position; failures come together at the end.
TEST_F(WeekDays, BindingPairsMarkedWeeksWithChosenVariantsAndCollectsTheFailures)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9222, 1, '4', 9102);"
                                            // Homework of 9101 on a lesson of 9061 that 9066 lacks: a question.
                                            "INSERT INTO qdm_homework (sheid, task, week_id) VALUES (9201, 'Устав', 9101);"))
                    .isEmpty());
    struct Case
    {
        QList<qint32> weeks;
        QString variants;
        QString bound; // 9104, 9102, 9103 afterwards
        QStringList checks; // the windows of the checks between the picker and the end
        QString errors; // empty: the information instead
    };
    const QStringList graded{QStringLiteral("Ок"), QStringLiteral("list")};
    const Case cases[] = {
        // Three weeks and two variants: the third week keeps what it had.
        {{9104, 9102, 9103}, QStringLiteral("9064,9066"), QStringLiteral("9064,9063,null"), graded,
         QStringLiteral("2 неделя: По несовпадающим занятиям есть оценки. Невозможно изменить вариант расписания.")},
        // One week and three variants: the first chosen only.
        {{9103}, QStringLiteral("9064,9065,9066"), QStringLiteral("null,9063,9064"), {}, QString()},
        {{9104, 9102, 9103}, QStringLiteral("9061,9065,9066"), QStringLiteral("null,9063,9066"), graded,
         QStringLiteral("Подготовка: Вариант расписания: Основной уже используется для недели: 1 неделя\n\r"
                        "2 неделя: По несовпадающим занятиям есть оценки. Невозможно изменить вариант расписания.")},
        // "Нет" to the homework list and to "Заменить расписание?": the week
        // stays as it was, and the closing message names it.
        {{9101}, QStringLiteral("9066"), QStringLiteral("null,9063,null"),
         {QStringLiteral("Нет"), QStringLiteral("Нет")},
         QStringLiteral("1 неделя: Замена расписания отменена, вариант недели не изменен.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variants.toStdString());
        ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE qdm_weeks SET sh_var_id = NULL WHERE week_id IN (9103, 9104);"
                                                "UPDATE qdm_weeks SET sh_var_id = 9063 WHERE week_id = 9102;"))
                        .isEmpty());
        TxpWeekDaysForm &f = open();
        const QString before = rows().value(recordOf(9104)).variant;
        for (qint32 w : c.weeks)
            xp::testing::clickRow(f.DataGrid, scalar(QStringLiteral("select week_name from qdm_weeks where week_id = %1").arg(w)),
                     Qt::ControlModifier);
        ASSERT_EQ(f.DataGrid->markedCount(), c.weeks.size());
        ModalDriver boxes;
        QString pickerTitle;
        m_pick = [&](QWidget *w) {
            auto *p = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(p) << ModalDriver::describe(w).className.toStdString();
            pickerTitle = p->windowTitle();
            const QStringList keys = c.variants.split(u',');
            for (const QString &v : keys)
                xp::testing::clickRow(p->DataGrid,
                         scalar(QStringLiteral("select sh_var_name from qdm_schedule_variants where sh_var_id = %1").arg(v)),
                         Qt::ControlModifier);
            ASSERT_EQ(p->DataGrid->markedCount(), keys.size());
            QTest::mouseClick(p->SelectButton, Qt::LeftButton);
        };
        answer(boxes, QStringList{QStringLiteral("pick")} + c.checks + QStringList{QStringLiteral("form")});
        QTest::mouseClick(f.SelectVarBtn, Qt::LeftButton);
        settle(boxes);
        ASSERT_EQ(m_formSeen.size(), 2);
        const QString formTitle = m_formSeen[0], formText = m_formSeen[1];
        EXPECT_EQ(pickerTitle, QStringLiteral("Выберите варианты для привязки "));
        EXPECT_EQ(variantOf(9104) + u',' + variantOf(9102) + u',' + variantOf(9103), c.bound);
        EXPECT_EQ(variantOf(9101), QStringLiteral("9061"));
        if (c.errors.isEmpty()) {
            EXPECT_EQ(formTitle, QStringLiteral("Информация"));
            EXPECT_EQ(formText, QStringLiteral("Выбор вариантов произведен без ошибок."));
        } else {
            EXPECT_EQ(formTitle, QStringLiteral("Ошибки при привязки вариантов"));
            // The memo shows the text as the form was given it.
            QPlainTextEdit same;
            same.setPlainText(c.errors);
            EXPECT_EQ(formText, same.toPlainText());
        }
        EXPECT_EQ(f.DataGrid->markedCount(), 0);
        EXPECT_EQ(rows().value(recordOf(9104)).variant, before) << "not reloaded";
    }
}

TEST_F(WeekDays, NoWeeksInTheListWarns)
{
    TxpWeekDaysForm &f = open();
    choosePeriod(9012);
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM term_weeks; DELETE FROM qdm_weeks;")).isEmpty());
    f.Refresh();
    ModalDriver boxes;
    boxes.closeWindow();
    QTest::mouseClick(f.SelectVarBtn, Qt::LeftButton);
    settle(boxes);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Внимание"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Не выбраны недели!"));
}

TEST_F(WeekDays, TheModuleRegistersTheDirectoryAndTheWeeksRules)
{
    xp::TModuleRegistry registry;
    registerTimetableEditorModule(registry);
    const xp::TFormEntry *entry = registry.FindForm(QStringLiteral("CreateWeekDaysForm"));
    ASSERT_TRUE(entry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("CreateWeekDaysForm");
    request.TableName = QStringLiteral("qdm_weeks");
    request.KeyField = QStringLiteral("week_id");
    request.AccessGroup = QStringLiteral("Справочники");
    request.AccessSection = QStringLiteral("Недели");
    std::unique_ptr<QWidget> w(entry->Create(request));
    auto *f = qobject_cast<TxpWeekDaysForm *>(w.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TableName(), QStringLiteral("qdm_weeks"));
    EXPECT_EQ(f->KeyField(), QStringLiteral("week_id"));
    EXPECT_EQ(f->AccessGroup, QStringLiteral("Справочники"));
    EXPECT_EQ(f->AccessObject, QStringLiteral("Недели"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Справочник недель"));
    ASSERT_TRUE(entry->Refresh);
    f->DataSource()->ShowIndicator = false;
    entry->Refresh(f);
    EXPECT_EQ(f->DataSource()->MemTable()->recordCount(), 4);
    std::unique_ptr<TxpTableEvents> rules = CreateTableEventsFor(nullptr, QStringLiteral("qdm_weeks"), QStringLiteral("week_id"), QString());
    EXPECT_TRUE(dynamic_cast<TxpTableEvents_qdm_weeks *>(rules.get()));
    EXPECT_EQ(rules->TitleField, QStringLiteral("week_name"));
}


TEST_F(WeekDays, TheServerMoveCarriesTheWeeksRecordsToTheTwinLessons)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, xp_part) VALUES"
                    " (9251, 9066, 1, 1, 9051, 9081, 0), (9252, 9066, 2, 1, 9051, 9081, 0);"
                    "INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (9201, 1, '5', 9101), (9201, 1, '3', 9102);"
                    "INSERT INTO qdm_homework (sheid, task, week_id) VALUES (9202, 'Устав', 9101);"
                    "INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (9201, 9101, 1);"))
                    .isEmpty());
    dm().ExecuteSQL(QStringLiteral("call xp_upshift_week_schedule(9101, 9061, 9066)"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(sheid::text || ':' || week_id, ',' order by week_id) from qdm_sh_grades")),
              QStringLiteral("9251:9101,9201:9102"));
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_homework")), QStringLiteral("9252"));
    EXPECT_EQ(scalar(QStringLiteral("select sheid from qdm_schedule_modules")), QStringLiteral("9251"));
    // A second call on the same connection starts with an empty ErrMsg.
    QVariant left;
    dm().GetValueFromSQL(left, QStringLiteral("select count(*) from ErrMsg"));
    EXPECT_EQ(left.toInt(), 0);
}

} // namespace

#include "WeekDaysTest.moc"
