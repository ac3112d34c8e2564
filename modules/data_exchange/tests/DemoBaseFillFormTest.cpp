// The demonstration-database form: the year choice, the validations and the
// order of the steps of a run, the report mode's options, the clearing of
// marked rows, the SQL log, the id lists and the paste of a list into a grid.
// The database is the real one behind the data service; the steps record
// what the run asked of them.

#include "DemoFormTestSupport.h"
#include "LayoutCheck.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TestLog.h"
#include "demo/DemoBaseFillFormUnit.h"

#include "Clock.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "ModuleContract.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpStringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Each call as "member|indicator title|position|maximum".
class RecordingSteps : public TDemoSteps
{
public:
    // The recorder keeps a reference to the caller's list, not a copy, so the calls can still be
    // read after the form that owns the recorder is gone. The list has to outlive the recorder.
    explicit RecordingSteps(QStringList &Calls) : m_calls(Calls) {}
    // The member after which the break button counts as pressed.
    QString BreakAfter;
    // What a step does besides being recorded, by member name.
    std::function<void(const QString &Name)> OnStep;

    // The sixteen overrides do nothing except pass their own name to record(), so a run writes no
    // demonstration data unless a test supplies OnStep. A step added to a run needs an override
    // here to show up in the expected sequences.
    void GenerateSchoolYears(TxpFindIndicatorForm *f) override
    {
        record("GenerateSchoolYears", f);
    }
    void LoadStaffPool(TxpFindIndicatorForm *f) override { record("LoadStaffPool", f); }
    void LoadPositions(TxpFindIndicatorForm *f) override { record("LoadPositions", f); }
    void PrepareDisciplineNames(TxpFindIndicatorForm *f) override { record("PrepareDisciplineNames", f); }
    void PrepareSpecialityNames(TxpFindIndicatorForm *f) override { record("PrepareSpecialityNames", f); }
    void GenerateStandards(TxpFindIndicatorForm *f) override { record("GenerateStandards", f); }
    void GenerateFaculties(TxpFindIndicatorForm *f) override { record("GenerateFaculties", f); }
    void GenerateBuildings(TxpFindIndicatorForm *f) override { record("GenerateBuildings", f); }
    void GenerateCurricula(TxpFindIndicatorForm *f) override { record("GenerateCurricula", f); }
    void GenerateTeachers(TxpFindIndicatorForm *f) override { record("GenerateTeachers", f); }
    void GenerateLearners(TxpFindIndicatorForm *f) override { record("GenerateLearners", f); }
    void GenerateTimetable(TxpFindIndicatorForm *f) override { record("GenerateTimetable", f); }
    void LoadFaculties(TxpFindIndicatorForm *f) override { record("LoadFaculties", f); }
    void LoadFreeDisciplines(TxpFindIndicatorForm *f) override { record("LoadFreeDisciplines", f); }
    void LoadRooms(TxpFindIndicatorForm *f) override { record("LoadRooms", f); }
    void LoadDisciplineTeachers(TxpFindIndicatorForm *f) override { record("LoadDisciplineTeachers", f); }

private:
    // The order inside matters. The call is listed first, so a step whose OnStep throws still
    // counts as called. The break flag is set last, as if the button had been pressed while the
    // step was working, and the run sees it only after the step returns.
    void record(const char *Name, TxpFindIndicatorForm *f)
    {
        const QString name = QString::fromLatin1(Name);
        // The indicator is read on entry, before OnStep can change it, so the entry shows what the
        // run itself had set. LoadPositions in a full run gives "LoadPositions|Анализ списка
        // должностей|1|3341".
        m_calls << QStringLiteral("%1|%2|%3|%4").arg(name, f->Title()).arg(f->GetPosition()).arg(f->GetMax());
        if (OnStep)
            OnStep(name);
        // An empty BreakAfter matches no recorded name, so by default nothing interrupts the run.
        if (name == BreakAfter)
            f->BreakPressed = true;
    }
    QStringList &m_calls;
};

// All forms a test makes write into the one list m_calls. A test that runs a second form or a
// second case has to clear the list first, or the old calls mix with the new.
class DemoBaseFillForm : public DemoFormTest
{
protected:
    // Builds a form whose steps only record. The form owns the recorder, so m_steps is valid only
    // while the newest form lives, and each call redirects it to the recorder of the form just
    // made.
    std::unique_ptr<TDemoBaseFillForm> makeForm()
    {
        auto form = std::make_unique<TDemoBaseFillForm>();
        auto steps = std::make_unique<RecordingSteps>(m_calls);
        // The plain pointer is taken before the move, because afterwards the local unique_ptr is
        // empty.
        m_steps = steps.get();
        form->SetSteps(std::move(steps));
        return form;
    }
    // Cuts every entry at its first bar, so "LoadRooms|Подготовка данных|0|0" becomes "LoadRooms".
    // It serves the tests that care which steps ran but not about the indicator.
    QStringList names() const
    {
        QStringList result;
        for (const QString &c : m_calls)
            result << c.section(QLatin1Char('|'), 0, 0);
        return result;
    }
    // Lists the operations recorded by the dialog double, in call order. An empty list means the
    // form asked and showed nothing through it.
    QStringList operations() const
    {
        QStringList result;
        for (const auto &call : m_dialogs.calls())
            result << call.operation;
        return result;
    }
    // Runs statements for their effect through the scalar call and drops the result. The text may
    // hold several statements separated by semicolons.
    void sql(const QString &text) { db().scalar(text); }
    // The closing box as "title|text". It ends every run in these tests, including broken-off and
    // failed ones, so it says nothing about success.
    static QString done() { return QStringLiteral("Информация|Завершено"); }

    QStringList m_calls;
    RecordingSteps *m_steps = nullptr;
};

// Of the four years, 9003 drops out because it has a timetable variant, and 9004 is not offered
// either, its main column pointing to 9002. That leaves 9002 and 9001, the later begdate first.
TEST_F(DemoBaseFillForm, YearChoiceOffersYearsWithoutTimetableNewestFirst)
{
    // Both tables are emptied first, so the expected counts depend on these rows alone.
    sql(QStringLiteral("delete from qdm_schedule_variants; delete from school_year;"
                       "insert into school_year (xp_key, name, main, begdate) values"
                       " (9001, '2024-2025', null, '2024-09-01'), (9002, '2025-2026', null, '2025-09-01'),"
                       " (9003, '2026-2027', null, '2026-09-01'), (9004, '2025 (выпуск)', 9002, '2025-09-02');"
                       "insert into qdm_schedule_variants (sh_var_id, name, s_year_id) values (9101, 'Основное', 9003)"));
    {
        // The list is checked without showing the form: it is already filled when makeForm()
        // returns.
        auto form = makeForm();
        ASSERT_EQ(form->cbYear->count(), 2);
        EXPECT_EQ(form->cbYear->itemText(0), QStringLiteral("2025-2026"));
        EXPECT_EQ(form->cbYear->itemText(1), QStringLiteral("2024-2025"));
        EXPECT_EQ(form->cbYear->currentIndex(), 0);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Формирование демо-базы"));
    }
    // Now 9001, 9002 and 9003 all have a variant. Year 9004 still has none and is still not
    // offered, so the only entry left is the one for creating a year.
    sql(QStringLiteral("insert into qdm_schedule_variants (sh_var_id, name, s_year_id) values"
                       " (9102, 'a', 9001), (9103, 'b', 9002)"));
    auto form = makeForm();
    ASSERT_EQ(form->cbYear->count(), 1);
    EXPECT_EQ(form->cbYear->itemText(0), QStringLiteral("создать"));
}

TEST_F(DemoBaseFillForm, DefaultsAndShowFitTheScreen)
{
    auto form = makeForm();
    // Each triple is minimum, maximum, initial value. A maximum of 0 means that no exact limit is
    // expected, only one above a million: nHours with {6, 0, 30000} starts at 30000 and must
    // accept at least 6.
    const std::pair<QSpinBox *, std::array<int, 3>> spins[] = {
        {form->edtYears, {1, 0, 5}},     {form->nFaculties, {1, 0, 3}}, {form->nCathedras, {1, 0, 10}},
        {form->edtFGOS, {1, 0, 6}},      {form->edtMilitary, {1, 0, 20}}, {form->nBuilding, {1, 0, 3}},
        {form->nRoom, {1, 0, 300}},      {form->nHours1, {6, 24, 18}},  {form->nWeeks, {1, 21, 16}},
        {form->nHours, {6, 0, 30000}},   {form->nLogins, {10, 0, 2000}},
    };
    for (const auto &[box, v] : spins) {
        EXPECT_EQ(box->minimum(), v[0]) << box->objectName().toStdString();
        if (v[1])
            EXPECT_EQ(box->maximum(), v[1]) << box->objectName().toStdString();
        else
            EXPECT_GT(box->maximum(), 1000000) << box->objectName().toStdString();
        EXPECT_EQ(box->value(), v[2]) << box->objectName().toStdString();
    }
    EXPECT_FALSE(form->cbSchedule->isChecked());
    EXPECT_FALSE(form->cbFictive->isChecked());
    EXPECT_EQ(form->btnRun->text(), QStringLiteral("Заполнить"));
    EXPECT_EQ(form->btnClear->text(), QStringLiteral("Очистить"));
    // The log may already hold such lines from earlier forms, so the test compares the count
    // before and after instead of expecting exactly one line.
    const int before = xp::testing::logOccurrences(QStringLiteral("forms"),
                                                   QStringLiteral("TDemoBaseFillForm.FormShow(Sender: TObject)"));
    form->show();
    // Showing a window leaves events pending. They are handled here so that the sizes and the
    // layout below are the final ones.
    QApplication::processEvents();
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("forms"),
                                          QStringLiteral("TDemoBaseFillForm.FormShow(Sender: TObject)")),
              before + 1);
    // isHidden() is true only for a widget hidden on its own account, so this holds although its
    // parent form is now on screen.
    EXPECT_TRUE(form->LogView->isHidden());
    // frameGeometry() includes the window frame, so the whole window has to fit 1366 by 768, not
    // just its contents.
    EXPECT_LE(form->frameGeometry().width(), 1366);
    EXPECT_LE(form->frameGeometry().height(), 768);
    EXPECT_EQ(xp::testing::layoutOffences(form.get()), QStringList());
}

// Runs with the untouched defaults, which pass all the validations. The positions are not a plain
// count of steps: the indicator goes from 3 to 5 before the standards, and the teachers and the
// learners share position 9.
TEST_F(DemoBaseFillForm, AFullRunCallsTheStepsInOrder)
{
    auto form = makeForm();
    EXPECT_EQ(click(form->btnRun, 1), QStringList{done()});
    // The busy window's own title stands until the first step sets one.
    const QStringList expected = {
        QStringLiteral("GenerateSchoolYears|Подготовка данных|0|0"),
        QStringLiteral("LoadStaffPool|Анализ списка должностей|0|3341"),
        QStringLiteral("LoadPositions|Анализ списка должностей|1|3341"),
        QStringLiteral("PrepareDisciplineNames|Дисциплины|2|3341"),
        QStringLiteral("PrepareSpecialityNames|Направления подготовки|3|3341"),
        QStringLiteral("GenerateStandards|Направления подготовки|5|3341"),
        QStringLiteral("GenerateFaculties|Факультеты|6|3341"),
        QStringLiteral("GenerateBuildings|Аудиторный фонд|7|3341"),
        QStringLiteral("GenerateCurricula|Учебные планы|8|3341"),
        QStringLiteral("GenerateTeachers|Преподаватели|9|3341"),
        QStringLiteral("GenerateLearners|Студенты|9|3341"),
        QStringLiteral("GenerateTimetable|Расписание|10|3341"),
    };
    EXPECT_EQ(m_calls, expected);
    // The expected 20 agrees with the default 30000 lessons divided by 18 x 16 x 5 = 1440, which
    // is 20.8, rounded down.
    EXPECT_EQ(form->FGroupsPerCourse, 20);
    EXPECT_EQ(form->FGroupsPerProgramme.Quotient, 1);
    // The default 10 cathedras over 3 faculties give 3 each with 1 left over, since 10 = 3 x 3 +
    // 1. Quotient and remainder are kept apart so that the odd one is not lost.
    EXPECT_EQ(form->FCathedrasPerFaculty.Quotient, 3);
    EXPECT_EQ(form->FCathedrasPerFaculty.Remainder, 1);
    EXPECT_EQ(form->FTermDisciplines.Max, 10);
}

// Stopping quietly means that the run ends with the usual closing box and no error box. The step
// that was interrupted is finished, and the flag takes effect at the next check between steps.
TEST_F(DemoBaseFillForm, TheBreakFlagStopsQuietlyAfterAStep)
{
    const struct
    {
        const char *breakAfter;
        const char *lastCalled;
    } cases[] = {
        {"GenerateFaculties", "GenerateFaculties"},
        // No check follows the teachers: the learners still come.
        {"GenerateTeachers", "GenerateLearners"},
        {"LoadStaffPool", "LoadStaffPool"},
    };
    for (const auto &c : cases) {
        // The list belongs to the fixture and still holds the previous case's calls, which would
        // spoil the search for the timetable step below.
        m_calls.clear();
        auto form = makeForm();
        m_steps->BreakAfter = QString::fromLatin1(c.breakAfter);
        EXPECT_EQ(click(form->btnRun, 1), QStringList{done()}) << c.breakAfter;
        EXPECT_EQ(names().last(), QString::fromLatin1(c.lastCalled)) << c.breakAfter;
        EXPECT_FALSE(names().contains(QStringLiteral("GenerateTimetable"))) << c.breakAfter;
    }
}

// In this mode the loaders take the place of most generators, while the school years and the
// curricula are still generated. The indicator stays at 0 of 0, and its title changes only before
// the timetable itself.
TEST_F(DemoBaseFillForm, OnlyTimetableRunsTheLoadersThenTheTimetable)
{
    auto form = makeForm();
    form->cbSchedule->setChecked(true);
    EXPECT_EQ(click(form->btnRun, 1), QStringList{done()});
    const QStringList expected = {
        QStringLiteral("GenerateSchoolYears|Подготовка данных|0|0"),    QStringLiteral("LoadFaculties|Подготовка данных|0|0"),
        QStringLiteral("LoadFreeDisciplines|Подготовка данных|0|0"),    QStringLiteral("LoadRooms|Подготовка данных|0|0"),
        QStringLiteral("GenerateCurricula|Подготовка данных|0|0"),      QStringLiteral("LoadDisciplineTeachers|Подготовка данных|0|0"),
        QStringLiteral("GenerateTimetable|Расписание|0|0"),
    };
    EXPECT_EQ(m_calls, expected);
    m_calls.clear();
    // The first form is still alive, but m_steps now points to the recorder of this second one, so
    // the break below applies to the right run. Stopping after the rooms means that the curricula
    // are never reached.
    auto stopped = makeForm();
    stopped->cbSchedule->setChecked(true);
    m_steps->BreakAfter = QStringLiteral("LoadRooms");
    EXPECT_EQ(click(stopped->btnRun, 1), QStringList{done()});
    EXPECT_EQ(names().last(), QStringLiteral("LoadRooms"));
}

// Each case changes one field and leaves the rest at their defaults: 3 faculties, 10 cathedras, 6
// standards, 20 programmes, 3 buildings. The value 5 breaks two rules at once, being below both 6
// and 10, and the expected message shows that the standards are compared first. The value 8 passes
// that rule and fails only against the cathedras.
TEST_F(DemoBaseFillForm, ValidationFailuresAreLoggedShownAndClosed)
{
    const struct
    {
        // A pointer to member lets the table name a field before any form exists. It is applied to
        // the fresh form of each case, so no value carries over.
        QSpinBox *TDemoBaseFillForm::*box;
        int value;
        QString message;
        bool schoolYears;
    } cases[] = {
        {&TDemoBaseFillForm::nCathedras, 2, QStringLiteral("Недостсточно кафедр (меньше чем факультетов)"), false},
        {&TDemoBaseFillForm::edtMilitary, 5, QStringLiteral("Недостсточно образовательных программ (меньше чем ФГОС)"),
         false},
        {&TDemoBaseFillForm::edtMilitary, 8,
         QStringLiteral("Недостсточно образовательных программ (меньше чем кафедр)"), false},
        {&TDemoBaseFillForm::nRoom, 2, QStringLiteral("Недостсточно кабинетов (меньше чем зданий)"), false},
    };
    for (const auto &c : cases) {
        m_calls.clear();
        auto form = makeForm();
        (form.get()->*c.box)->setValue(c.value);
        // Two boxes are expected, the error first and the closing box after it, since a failed
        // validation still ends the run in the normal way.
        const QStringList boxes = click(form->btnRun, 2);
        EXPECT_EQ(names().contains(QStringLiteral("GenerateSchoolYears")), c.schoolYears) << c.message.toStdString();
        EXPECT_TRUE(m_calls.filter(QStringLiteral("Load")).isEmpty()) << c.message.toStdString();
        ASSERT_GE(form->LogView->count(), 1);
        // The failure is the last line of the list, with the kind of exception before the message.
        // The error box carries the same message under its own title.
        EXPECT_EQ(form->LogView->item(form->LogView->count() - 1)->text(), QStringLiteral("!!! Exception ") + c.message);
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Ошибка|"))) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains(c.message)) << boxes[0].toStdString();
        EXPECT_EQ(boxes[1], done());
    }
    // Too few lessons for the years: the school years are made, then it stops.
    m_calls.clear();
    // These values leave every rule of the table above satisfied, so only the check on lessons can
    // fail. The 600 in its message agrees with 6 x 1 x 5 x 20 programmes, against the 6 lessons
    // entered. This check comes after the school years are generated, the others before.
    auto form = makeForm();
    form->nHours->setValue(6);
    form->nWeeks->setValue(1);
    form->nHours1->setValue(6);
    form->edtYears->setValue(5);
    const QStringList boxes = click(form->btnRun, 2);
    EXPECT_EQ(names(), QStringList{QStringLiteral("GenerateSchoolYears")});
    EXPECT_EQ(form->FGroupsPerCourse, 0);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("\nНедостсточно занятий (600)"))) << boxes[0].toStdString();
    EXPECT_EQ(form->LogView->item(form->LogView->count() - 1)->text(),
              QStringLiteral("!!! Exception Недостсточно занятий (600)"));
    EXPECT_EQ(boxes[1], done());
}

TEST_F(DemoBaseFillForm, AFailedStatementStopsTheRunAndKeepsWhatWasWritten)
{
    auto form = makeForm();
    // The callback sends real statements through the form from inside two steps: the first
    // succeeds, the second names a table that does not exist. The exception passes through
    // record() after the step was listed, so GenerateFaculties is the last name and no later step
    // runs.
    m_steps->OnStep = [&](const QString &name) {
        if (name == QLatin1String("GenerateStandards"))
            form->ExecSql(QStringLiteral("insert into options (name, value) values ('demoStep', '1'::bytea)"));
        if (name == QLatin1String("GenerateFaculties"))
            form->ExecSql(QStringLiteral("insert into no_such_table values (1)"));
    };
    const QStringList boxes = click(form->btnRun, 2);
    EXPECT_EQ(names().last(), QStringLiteral("GenerateFaculties"));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Ошибка|")) && boxes[0].contains(QStringLiteral("no_such_table")))
        << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], done());
    const QString last = form->LogView->item(form->LogView->count() - 1)->text();
    // A database failure is logged under its own kind, CommandException, where a failed validation
    // is logged as plain Exception.
    EXPECT_TRUE(last.startsWith(QStringLiteral("!!! CommandException "))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("no_such_table"))) << last.toStdString();
    // The row written two steps earlier is still there, so a run is not one transaction and a
    // failure does not undo the steps before it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from options where name = 'demoStep'")), QStringLiteral("1"));
}

// With this box checked a run calls no step and only stores the fields as options. The second run
// changes two fields and must update the existing rows: inserting again would show the names twice
// in the joined text. The foreign option has to stay as it was.
TEST_F(DemoBaseFillForm, ReportModeWritesAndUpdatesTheEightOptions)
{
    sql(QStringLiteral("insert into options (name, value) values ('otherOption', 'x'::bytea)"));
    auto form = makeForm();
    form->cbFictive->setChecked(true);
    EXPECT_EQ(click(form->btnRun, 1), QStringList{done()});
    // The "C" collation sorts by byte value, so capitals come before small letters and fakeFGOS
    // stands before fakeFaculties whatever the database's locale. The values are stored as bytes
    // and are decoded for the comparison.
    const QString read = QStringLiteral("select string_agg(name || '=' || convert_from(value, 'UTF8'), ','"
                                        " order by name collate \"C\") from options"
                                        " where name like 'fake%' or name = 'otherOption'");
    EXPECT_EQ(scalar(read), QStringLiteral("fakeBuildings=3,fakeCathedras=10,fakeFGOS=6,fakeFaculties=3,fakeLesson=30000,"
                                           "fakePrograms=20,fakeRooms=300,fakeUsers=2000,otherOption=x"));
    EXPECT_TRUE(m_calls.isEmpty());
    form->nFaculties->setValue(4);
    form->nLogins->setValue(150);
    EXPECT_EQ(click(form->btnRun, 1), QStringList{done()});
    EXPECT_EQ(scalar(read), QStringLiteral("fakeBuildings=3,fakeCathedras=10,fakeFGOS=6,fakeFaculties=4,fakeLesson=30000,"
                                           "fakePrograms=20,fakeRooms=300,fakeUsers=150,otherOption=x"));
    EXPECT_TRUE(m_calls.isEmpty());
}

// One marked row (key 9901) and one unmarked (9902) in every table the
// clearing reaches; people 9903 is marked 'fake'.
struct ClearTable
{
    const char *table;
    const char *key;
    // The rest of an insert statement after the table name: the column list and the rows. It holds
    // Cyrillic text and is therefore read as UTF-8, unlike the two names above.
    const char *rows;
};
// The unmarked rows are often near misses, such as '1-' beside '-1' or '2030-2031!!' beside
// '!!2030-2031', so a pattern that is too wide fails the test. Rows without a mark of their own go
// with their parent, and only through the right link: l_cath_milprof 9902 points to the marked
// profession 9901 and term_weeks 9902 to the marked week 9901, yet both must stay.
const ClearTable ClearTables[] = {
    {"people", "mid", "(mid, lastname, information) values (9901, 'А', '***'), (9902, 'Б', 'обычный'), (9903, 'В', 'fake')"},
    {"groupuser_transfer", "xp_key", "(xp_key, mid) values (9901, 9901), (9902, 9902)"},
    {"groupuser", "id", "(id, mid, gid) values (9901, 9901, 9902), (9902, 9902, 9902)"},
    {"teachers", "pid", "(pid, mid) values (9901, 9901), (9902, 9902)"},
    {"students", "mid", "(mid) values (9901), (9902)"},
    {"xp_personal_file", "xp_pf_id", "(xp_pf_id, mid) values (9901, 9901), (9902, 9902)"},
    {"faculty", "idfaculty", "(idfaculty, subdivision_code) values (9901, '-1'), (9902, '1-')"},
    {"cathedras", "idcathedra", "(idcathedra, subdivision_code) values (9901, '-1'), (9902, '1')"},
    {"l_cath_milprof", "l_cath_milprof",
     "(l_cath_milprof, f_cathedras, f_militaryprofession) values (9901, 9901, 9902), (9902, 9902, 9901)"},
    {"faculty_personnel", "fpid", "(fpid, facultyid, tariff) values (9901, 9902, '***'), (9902, 9902, '10')"},
    {"cathedra_personnel", "cpid", "(cpid, cid, tariff) values (9901, 9902, 'FAKE'), (9902, 9902, null)"},
    {"division_personnel", "dpid", "(dpid, sdid, tariff) values (9901, 9902, '***'), (9902, 9902, '12')"},
    {"orders", "idorder", "(idorder, okr_code) values (9901, '***'), (9902, 'ОКР-1')"},
    {"l_order_division", "id", "(id, f_order) values (9901, 9901), (9902, 9902)"},
    {"rooms", "rid", "(rid, extra_info) values (9901, '***'), (9902, 'окна')"},
    {"training_facilites_objects", "tfoid", "(tfoid, measurements) values (9901, '***'), (9902, '10x10')"},
    {"courses", "cid", "(cid, title, createby) values (9901, 'Ф', '***'), (9902, 'Р', 'admin')"},
    {"course2cathedra", "cid", "(cid, cathedraid) values (9901, 9902), (9902, 9902)"},
    {"discipline_groups", "dis_group_id", "(dis_group_id, discipline_index) values (9901, '**.1'), (9902, '*1')"},
    {"discipline_cycles", "dis_cycle_id", "(dis_cycle_id, dis_cycle_index) values (9901, '*.1'), (9902, '1.*')"},
    {"groupname", "gid", "(gid, name, liter) values (9901, 'Ф', '*'), (9902, 'Р', 'А')"},
    {"group_history", "ghid", "(ghid, gid, liter) values (9901, 9902, '*'), (9902, 9902, '**')"},
    {"school_year", "xp_key", "(xp_key, name) values (9901, '!!2030-2031'), (9902, '2030-2031!!')"},
    {"studyyears", "syid", "(syid, number) values (9901, '*2030'), (9902, '2030')"},
    {"periods", "lid", "(lid, short_name) values (9901, '*1'), (9902, '1')"},
    {"terms", "trmid", "(trmid, title, school_year) values (9901, 'I', '***'), (9902, 'I', null)"},
    {"term_weeks", "tw_id", "(tw_id, week_id, trmid) values (9901, 9902, 9901), (9902, 9901, 9902)"},
    {"militaryprofession", "mpid", "(mpid, code) values (9901, '***'), (9902, '11.05.01')"},
    {"edu_direction", "edu_direct_id", "(edu_direct_id, program_name) values (9901, '***'), (9902, 'Программа')"},
    {"training_directions", "training_direct_id",
     "(training_direct_id, parentGroupName) values (9901, '***'), (9902, 'Связь')"},
    {"qualif_demands", "q_demand_id", "(q_demand_id, d_num) values (9901, 'Д.РУП-1'), (9902, 'Д-1')"},
    {"q_demand_disciplines", "q_discipline_id", "(q_discipline_id, q_demand_id) values (9901, 9901), (9902, 9902)"},
    {"curriculum", "idcurriculum", "(idcurriculum, agree_rank) values (9901, '***'), (9902, 'полковник')"},
    {"curriculum_detail", "id_curr_detail", "(id_curr_detail, idcurriculum) values (9901, 9901), (9902, 9902)"},
    {"curr_detail_assign", "id", "(id, idcurriculum) values (9901, 9901), (9902, 9902)"},
    {"studyyears2curriculum", "id", "(id, idcurriculum) values (9901, 9901), (9902, 9902)"},
    {"study_by_terms", "id", "(id, id_curr_detail) values (9901, 9901), (9902, 9902)"},
    {"qdm_schedule", "sheid", "(sheid, title) values (9901, '***'), (9902, 'Лекция')"},
    {"qdm_weeks", "week_id", "(week_id, week_comment) values (9901, '***'), (9902, 'неделя')"},
    {"qdm_schedule_variants", "sh_var_id", "(sh_var_id, sh_var_comments) values (9901, 'fake'), (9902, 'Основное')"},
};

// The report box wins over the timetable box: with it checked only the options are cleared.
// Without it, the timetable box limits the clearing to four tables, and with neither box checked
// every table of the list loses its marked row.
TEST_F(DemoBaseFillForm, ClearingDeletesTheMarkedRowsOfItsMode)
{
    const QStringList timetable = {QStringLiteral("qdm_schedule"), QStringLiteral("qdm_weeks"),
                                   QStringLiteral("qdm_schedule_variants"), QStringLiteral("term_weeks")};
    const struct
    {
        bool report;
        bool onlyTimetable;
        bool all;
        QStringList cleared;
    } cases[] = {
        {true, false, false, {}},
        {true, true, false, {}},
        {false, true, false, timetable},
        {false, false, true, {}},
    };
    // The inserts are joined into one text, which is run again for each case. otherOption stands
    // for an option without the prefix, which no mode may delete.
    QString fixture = QStringLiteral("insert into options (name, value) values ('otherOption', 'x'::bytea),"
                                     " ('fakeRooms', '3'::bytea), ('fakeLesson', '6'::bytea);");
    for (const ClearTable &t : ClearTables)
        fixture += QStringLiteral("insert into %1 %2;").arg(QString::fromLatin1(t.table), QString::fromUtf8(t.rows));
    for (const auto &c : cases) {
        const QString label = QStringLiteral("report %1 timetable %2").arg(c.report).arg(c.onlyTimetable);
        sql(QStringLiteral("delete from options where name in ('otherOption', 'fakeRooms', 'fakeLesson');"));
        // The previous case leaves at least the unmarked rows behind. They are removed by key
        // first, or the inserts below would add them a second time.
        for (const ClearTable &t : ClearTables)
            sql(QStringLiteral("delete from %1 where %2 between 9901 and 9903")
                    .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.key)));
        sql(fixture);
        auto form = makeForm();
        form->cbFictive->setChecked(c.report);
        form->cbSchedule->setChecked(c.onlyTimetable);
        EXPECT_TRUE(click(form->btnClear, 0).isEmpty());
        // The options with the prefix are gone in all four modes, including the two that touch no
        // table of the list.
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(name, ',' order by name) from options"
                                        " where name like 'fake%' or name = 'otherOption'")),
                  QStringLiteral("otherOption"))
            << label.toStdString();
        for (const ClearTable &t : ClearTables) {
            const QString table = QString::fromLatin1(t.table);
            // Only the first two places are filled here. The third stays open as %3 and takes the
            // key 9901 or 9902 in the checks below.
            const QString count = QStringLiteral("select count(*) from %1 where %2 = %3").arg(table, QString::fromLatin1(t.key));
            const bool cleared = c.all || c.cleared.contains(table);
            EXPECT_EQ(scalar(count.arg(9901)), cleared ? QStringLiteral("0") : QStringLiteral("1")) << label.toStdString() << " " << table.toStdString();
            EXPECT_EQ(scalar(count.arg(9902)), QStringLiteral("1")) << label.toStdString() << " " << table.toStdString();
        }
        // Key 9903 carries the second mark used for people, 'fake' instead of '***'. Both have to
        // be recognised.
        if (c.all)
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where mid = 9903")), QStringLiteral("0"));
        EXPECT_TRUE(operations().isEmpty()) << label.toStdString() << " asks and shows nothing";
    }
}

// The clearing works table by table without a common transaction. What came before the failing
// statement stays deleted: the options, the curricula and the cathedra links. The course links,
// the rooms and the people come later and keep their marked rows.
TEST_F(DemoBaseFillForm, AFailingDeletionStopsThereAndReachesTheGuard)
{
    QString fixture = QStringLiteral("insert into options (name, value) values ('fakeRooms', '3'::bytea);");
    for (const ClearTable &t : ClearTables)
        fixture += QStringLiteral("insert into %1 %2;").arg(QString::fromLatin1(t.table), QString::fromUtf8(t.rows));
    sql(fixture);
    // The links of the marked courses cannot be found any more.
    sql(QStringLiteral("alter table courses rename column createby to createby_gone"));
    auto form = makeForm();
    EXPECT_TRUE(click(form->btnClear, 0).isEmpty());
    // The column gets its name back right after the click, so the table has its usual shape
    // whatever the checks below find.
    sql(QStringLiteral("alter table courses rename column createby_gone to createby"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from options where name = 'fakeRooms'")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum where idcurriculum = 9901")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from l_cath_milprof where l_cath_milprof = 9901")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from course2cathedra where cid = 9901")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rooms where rid = 9901")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where mid = 9901")), QStringLiteral("1"));
    // The click itself brings up no message box. The error arrives once, as an error report
    // through the dialog double.
    EXPECT_EQ(operations(), QStringList{QStringLiteral("ShowErrorReport")});
}

TEST_F(DemoBaseFillForm, TheSqlLogHoldsDatesAndStepsButNoStatements)
{
    const QDateTime fixed(QDate(2026, 11, 11), QTime(10, 30, 0));
    // The clock function captures nothing, so the time it returns has to be static. It is assigned
    // separately because a static keeps its value if the test is repeated in the same process.
    static QDateTime clock;
    clock = fixed;
    xp::setClock([] { return clock; });
    auto form = makeForm();
    const QString file = form->SqlLogFileName();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.startsWith(QDir(m_tmp.path()).filePath(QStringLiteral("qova/logs/demo_"))));
    EXPECT_TRUE(file.endsWith(QStringLiteral(".sql")));
    // The form knows its file name from the start, but the folder does not exist yet, so a form
    // that is only opened leaves nothing on disk.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).absolutePath()));
    // One line is written through the form and one through the free function DemoLog, which is
    // given no form. Both must land in this form's file, in the order written.
    m_steps->OnStep = [&](const QString &name) {
        if (name != QLatin1String("GenerateSchoolYears"))
            return;
        form->LogStep(QStringLiteral("Уч. года"));
        DemoLog(QStringLiteral("Распределение дисциплин по семестрам"));
    };
    form->cbSchedule->setChecked(true);
    const QString date = QStringLiteral("-- ") + xp::dateTimeToStr(xp::dateTimeToDays(fixed));
    // Opens and reads the file anew on every call, so each check sees its present content. Empty
    // parts are skipped because the last line ends with a line break.
    const auto lines = [&] {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    EXPECT_EQ(click(form->btnRun, 1), QStringList{done()});
    EXPECT_EQ(lines(), (QStringList{date, QStringLiteral("-- Уч. года"),
                                    QStringLiteral("-- Распределение дисциплин по семестрам")}));
    // Appending would give six lines after the second run, so three show that the old content was
    // dropped.
    EXPECT_EQ(click(form->btnRun, 1), QStringList{done()});
    EXPECT_EQ(lines().size(), 3) << "each run starts the file afresh";
    EXPECT_TRUE(click(form->btnClear, 0).isEmpty());
    // Clearing starts the file afresh too. Although it deletes from many tables, the file holds
    // only the date and the one step line.
    EXPECT_EQ(lines(), (QStringList{date, QStringLiteral("-- Очистка базы")}));
    // The clock is shared by the whole process, so the fixed one must not outlive the test.
    xp::setClock(nullptr);
}

// Each list has its own reading position. The first call hands out 11, and after two complete runs
// the next one gives 12, so a run neither rewinds nor empties the lists. Past the end the result
// is 0 and the text is cleared, and list 5, which was never filled, gives 0 at once.
TEST_F(DemoBaseFillForm, IdListsHandOutTheirEntriesAndKeepThemAcrossRuns)
{
    auto form = makeForm();
    form->RememberId(4, 11, QStringLiteral("Физика"));
    form->RememberId(4, 12, QStringLiteral("Химия"));
    form->FSchedule->AddFaculty();
    TSchedule *model = form->FSchedule.get();
    QString text;
    EXPECT_EQ(form->NextIdText(4, text), 11);
    EXPECT_EQ(text, QStringLiteral("Физика"));
    EXPECT_EQ(click(form->btnRun, 1), QStringList{done()});
    EXPECT_EQ(click(form->btnRun, 1), QStringList{done()});
    // The same pointer and the one faculty show that a run neither replaces the schedule model nor
    // adds to it when the steps only record.
    EXPECT_EQ(form->FSchedule.get(), model);
    EXPECT_EQ(model->Faculties.size(), 1u);
    // Handing out an entry moves the position but does not remove the entry, so the size is still
    // 2.
    EXPECT_EQ(form->FIdLists[4].size(), 2u);
    EXPECT_EQ(form->NextId(4), 12);
    EXPECT_EQ(form->NextId(4), 0);
    EXPECT_EQ(form->NextIdText(4, text), 0);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(form->NextId(5), 0);
}

// Semicolons and tabs separate cells, a comma does not. The first line loses its control character
// and then the quotes around the last word. In the second, two quotes give an empty cell, while
// "x" y and the lone quote are not enclosed and stay whole. The third has neither separator and is
// split at blanks, its fourth word dropped because the grid has three columns.
TEST_F(DemoBaseFillForm, PasteWritesTheClipboardLinesIntoTheGrid)
{
    auto form = makeForm();
    xp::StringGrid grid;
    grid.setColCount(3);
    grid.setRowCount(2);
    grid.setCells(0, 1, QStringLiteral("старое"));
    QApplication::clipboard()->setText(QStringLiteral("Иванов; Пётр, Ильич ;\"Связь\"\x01\r\n"
                                                      "\"\"\t\"x\" y\t\"\r\n"
                                                      "один два три четыре\r\n"));
    // Not the popup's item, or no grid under the popup: nothing happens.
    form->PopupComponent = &grid;
    form->mntPasteListClick(form->btnRun);
    QLabel label;
    form->PopupComponent = &label;
    form->mntPasteListClick(form->mntPasteList);
    EXPECT_EQ(grid.RowCount(), 2);
    form->PopupComponent = &grid;
    // Triggering the menu item, instead of calling the handler, also proves that the two are
    // connected.
    form->mntPasteList->trigger();
    // Row 0 is kept as the heading, three lines fill rows 1 to 3, and the empty piece after the
    // last line break makes row 4, which gives 5. The grid grows from its 2 rows to take them.
    ASSERT_EQ(grid.RowCount(), 5);
    const QStringList expected[] = {
        // Blanks are no characters below the blank: they stay.
        {QStringLiteral("Иванов"), QStringLiteral(" Пётр, Ильич "), QStringLiteral("Связь")},
        {QString(), QStringLiteral("\"x\" y"), QStringLiteral("\"")},
        {QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три")},
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(grid.Cells(j, 1 + i), expected[i][j]) << i << " " << j;
    EXPECT_TRUE(grid.Cells(0, 4).isEmpty());
}

// The form is created by name alone, the way the program asks for it. The cast fails both for a
// null result and for a widget of another class.
TEST_F(DemoBaseFillForm, TheModuleRegistersTheForm)
{
    xp::TModuleRegistry registry;
    registerDemoBaseFillForm(registry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TDemoBaseFillForm");
    std::unique_ptr<QWidget> form(registry.CreateForm(request));
    ASSERT_NE(dynamic_cast<TDemoBaseFillForm *>(form.get()), nullptr);
}

} // namespace
