// The current-progress preparations where the page cannot lead by itself:
// the choices a case file cannot make (a cathedra "Все", a kind of sheet
// outside the list, a group list holding only "Все", a paper other than the
// first), the month of the certification report on the dispatch path, and
// the course list of report 108 ticked only for the statement.
#include "ModuleTest.h"

#include "ModalDriver.h"
#include "ReportRun.h"
#include "StatementRecorder.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

#include <memory>
#include <stdexcept>

namespace {

// Runs a report's preparation straight from the registry, with no walk through the pages. m_run
// works on m_variables, so what a preparation sets is read back with var(). One m_run serves the
// whole test: two prepare() calls in one test share the same variables unless the test clears
// them.
class ProgressPreparations : public xp::testing::ModuleTest
{
protected:
    // The form lives inside the base fixture's span: it is built after the base SetUp and
    // destroyed before the base TearDown.
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_form = std::make_unique<TxpLumeraMainForm>();
    }
    void TearDown() override
    {
        m_form.reset();
        ModuleTest::TearDown();
    }
    QComboBox *combo(const char *Name) { return m_form->ParamControlAs<QComboBox>(QString::fromLatin1(Name)); }
    // Replaces the list with keys and texts of the test's own. The keys matter most, because the
    // expected statements carry them: {46101, "ФС"} chosen at index 1 shows up as 46101 in the
    // SQL. The index is set last, since clear() drops the selection.
    void items(const char *Name, std::initializer_list<std::pair<qint64, const char *>> Items, int Current)
    {
        QComboBox *c = combo(Name);
        c->clear();
        for (const auto &[key, text] : Items)
            AddComboItem(c, key, QString::fromUtf8(text));
        c->setCurrentIndex(Current);
    }
    // setChecked() emits toggled() but not clicked(), so only handlers bound to the state change
    // run here.
    void radio(const char *Name) { m_form->ParamControlAs<QRadioButton>(QString::fromLatin1(Name))->setChecked(true); }
    // The report's preparation on the form as it stands; its statements.
    bool prepare(int Report, QStringList &Sent)
    {
        // No page was opened, so the report number that navigation would have set is written by
        // hand before the preparation reads the form.
        m_form->FReportNo = Report;
        const TReportPreparation *p = ReportPreparations().Find(Report);
        EXPECT_NE(p, nullptr) << Report;
        xp::testing::StatementRecorder recorder;
        // The recorder exists only around this call, so Sent holds the preparation's own
        // statements and nothing from filling the controls. If the preparation throws, Sent keeps
        // its former content.
        const bool done = (*p)(*m_form, m_run);
        Sent = recorder.texts();
        return done;
    }
    // Compares as text only. Where the type counts as well, the tests take GetParam() and compare
    // it with a QVariant.
    QString var(const char *Name) { return m_variables.GetParam(QString::fromLatin1(Name)).toString(); }
    // Gives "operation: first text" for each recorded dialog. A second text is left out here; the
    // test that cares about the caption looks at it separately.
    QStringList dialogs() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out << c.operation + QStringLiteral(": ") + c.texts.value(0);
        return out;
    }

    std::unique_ptr<TxpLumeraMainForm> m_form;
    // Both managers must stay declared above m_run: members are initialised in declaration order
    // and m_run is built from them.
    TxpMemParamManager m_variables, m_parameters;
    TReportRun m_run{m_variables, m_parameters, QString()};
};

TEST_F(ProgressPreparations, TheCertificationByMonthSendsTheMonthsNumber)
{
    // Report 6 on the dispatch path: the month of the list's index plus 1.
    items("edtSchoolYear", {{46001, "2026-2027"}}, 0);
    // Eleven months, the last one chosen: index 10 gives 10 + 1 = 11, the third argument of the
    // expected statement.
    items("edtMonth", {{1, "Январь"}, {2, "Февраль"}, {3, "Март"}, {4, "Апрель"}, {5, "Май"}, {6, "Июнь"}, {7, "Июль"},
                       {8, "Август"}, {9, "Сентябрь"}, {10, "Октябрь"}, {11, "Ноябрь"}},
          10);
    items("edtFaculty", {{0, "Все"}, {46101, "ФС"}}, 1);
    items("edtCathedra", {{0, "Все"}}, 0);
    items("edtGroup", {{0, "Все"}}, 0);
    items("edtEducationYear", {{0, "Все"}, {2, "2 курс"}}, 1);
    radio("rbMonth");
    m_form->cbCommon_01->setChecked(false);
    QStringList sent;
    ASSERT_TRUE(prepare(6, sent));
    // 46001, 46101 and 2 are the keys of the chosen year, faculty and course; the lists standing
    // on "Все" contribute their key 0.
    EXPECT_EQ(sent, QStringList{QStringLiteral("SELECT xp_fill_report_certification_by_month(46001, 0, 11, 46101, 0, 0, 2);")});
    EXPECT_EQ(var("Period"), QStringLiteral("Ноябрь, учебный год: 2026-2027"));
    EXPECT_EQ(var("Group"), QStringLiteral("Факультет: ФС"));
    EXPECT_EQ(var("Course"), QStringLiteral("Курс: 2 курс"));
    // The frame's template reads these: no school year 46001 here, so no rows
    // but the period line.
    QString rows;
    // Both counts come back as one string, rows of tmp_report_6 before the slash and rows of
    // tmp_report_6_columns after it. The query also fails unless the preparation has left both
    // tables on this connection.
    dm().GetStringFromSQL(rows, QStringLiteral("select (select count(*) from tmp_report_6) || '/' || count(*) from tmp_report_6_columns"));
    EXPECT_EQ(rows, QStringLiteral("0/1"));
}

TEST_F(ProgressPreparations, ACathedraNotChosenStopsReport108WithAPlainMessage)
{
    // A real cathedra is in the list, but the choice stands on "Все" with key 0, so the refusal
    // comes from the choice and not from an empty list.
    items("edtCathedra", {{0, "Все"}, {46202, "Кафедра радиотехники"}}, 0);
    QStringList sent;
    EXPECT_FALSE(prepare(108, sent));
    EXPECT_TRUE(sent.isEmpty()) << sent.join(u'\n').toStdString();
    EXPECT_EQ(dialogs(), QStringList{QStringLiteral("ShowMessageBox: Необходимо выбрать кафедру!")});
    // value(1) yields an empty string both for an empty caption and for a call recorded with one
    // text only.
    EXPECT_EQ(m_dialogs.calls().constLast().texts.value(1), QString()) << "no caption";
}

TEST_F(ProgressPreparations, Report108TicksAllCoursesOnlyForItsStatementEvenWhenItFails)
{
    // No "Все" item this time: index 0 is a real cathedra, and its key 46202 goes into both
    // statements.
    items("edtCathedra", {{46202, "Кафедра радиотехники"}}, 0);
    TcxCheckComboBox *courses = m_form->cbEducationYear;
    courses->Clear();
    courses->AddItem(QStringLiteral("1 курс"), 1);
    courses->AddItem(QStringLiteral("2 курс"), 2);
    courses->SetEmptyText(QStringLiteral("Все"));
    // The empty text shows only while nothing is ticked, so this fixes the starting state that the
    // checks after each run compare with.
    ASSERT_EQ(courses->DisplayText(), QStringLiteral("Все"));
    auto *faculties = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("cbFaculty"));
    faculties->Clear();
    faculties->AddItem(QStringLiteral("ФРЭ"), 46102);
    radio("rbDateFromTo");
    // Both dates are the same day, which gives the short period "за 02.11.2026"; report 115 below,
    // with two different days, gets "за период с ... по ...".
    m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->setDate(QDate(2026, 11, 2));
    m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->setDate(QDate(2026, 11, 2));
    struct Case
    {
        bool ByFaculties;
        QString Statement;
        int Version2;
    };
    // The check box picks the function: unticked calls the _v2 one without a faculty list and sets
    // Version2 to 0, ticked calls the other one with the extra array and sets it to 1.
    const Case cases[] = {
        {false, QStringLiteral("select xp_fill_report_108_v2('2026-11-02', '2026-11-02', 46202, ARRAY[1,2]::integer[])"), 0},
        // No faculty ticked: a typed empty list, which the function reads as all faculties.
        {true, QStringLiteral("SELECT xp_fill_report_108('2026-11-02', '2026-11-02', 46202, ARRAY[]::integer[], ARRAY[1,2]::integer[])"),
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Statement.toStdString());
        m_form->cbCommon_01->setChecked(c.ByFaculties);
        // Without the drop, the second case would find the table of the first and the check at the
        // end of the loop would prove nothing.
        dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_report_108"));
        QStringList sent;
        EXPECT_TRUE(prepare(108, sent));
        // The statement carried ARRAY[1,2], yet both courses are unticked once the preparation
        // returns: the ticks lasted only while the statement was made.
        EXPECT_FALSE(courses->Checked(0));
        EXPECT_FALSE(courses->Checked(1));
        EXPECT_EQ(courses->DisplayText(), QStringLiteral("Все"));
        EXPECT_EQ(sent, QStringList{c.Statement});
        EXPECT_EQ(var("Period"), QStringLiteral("за 02.11.2026"));
        EXPECT_EQ(m_variables.GetParam(QStringLiteral("Version2")), QVariant(c.Version2));
        // The server made the report's table.
        QString made;
        // to_regclass gives NULL instead of an error for a missing table, so the answer is 1 or 0;
        // pg_temp limits the search to this session's temporary tables.
        dm().GetStringFromSQL(made, QStringLiteral("select (to_regclass('pg_temp.tmp_report_108') is not null)::int"));
        EXPECT_EQ(made, QStringLiteral("1"));
    }

    // A statement the server refuses still leaves the courses unticked.
    m_form->cbCommon_01->setChecked(false);
    // Renaming the function makes the server refuse an otherwise correct statement. The argument
    // types pick the exact overload.
    dm().ExecuteSQL(QStringLiteral("ALTER FUNCTION xp_fill_report_108_v2(date, date, integer, integer[]) RENAME TO xp_fill_report_108_v2_gone"));
    QStringList sent;
    EXPECT_THROW(prepare(108, sent), std::exception);
    // EXPECT_THROW does not end the test, so the old name comes back even when the expectation
    // fails, and before the remaining checks.
    dm().ExecuteSQL(QStringLiteral("ALTER FUNCTION xp_fill_report_108_v2_gone(date, date, integer, integer[]) RENAME TO xp_fill_report_108_v2"));
    EXPECT_FALSE(courses->Checked(0));
    EXPECT_FALSE(courses->Checked(1));
    EXPECT_EQ(courses->DisplayText(), QStringLiteral("Все"));
}

TEST_F(ProgressPreparations, ASheetKindOutsideTheListSendsNothing)
{
    QComboBox *kind = combo("edtTypeIntelligence");
    ASSERT_EQ(kind->count(), 3);
    EXPECT_EQ(kind->currentIndex(), 0) << "the first item";
    // Index -1 is a combo box with no choice. The preparation must return false quietly: no
    // statement and, unlike report 108 without a cathedra, no message either.
    kind->setCurrentIndex(-1);
    QStringList sent;
    EXPECT_FALSE(prepare(112, sent));
    EXPECT_TRUE(sent.isEmpty()) << sent.join(u'\n').toStdString();
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(ProgressPreparations, Report115WithOnlyTheAllItemSendsGroupZero)
{
    items("edtGroup", {{0, "Все"}}, 0);
    items("edtFaculty", {{0, "Все"}}, 0);
    radio("rbDateFromTo");
    m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->setDate(QDate(2026, 9, 1));
    m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->setDate(QDate(2026, 11, 11));
    QStringList sent;
    ASSERT_TRUE(prepare(115, sent));
    // "Все" travels as its key, ARRAY[0], and not as an empty array. The two spaces before ARRAY
    // belong to the expected text, which is compared exactly.
    EXPECT_EQ(sent, QStringList{QStringLiteral("SELECT xp_fill_report_115('2026-09-01', '2026-11-11',  ARRAY[0],0)")});
    EXPECT_EQ(var("Period"), QStringLiteral("за период с 01.09.2026 по 11.11.2026"));
}

TEST_F(ProgressPreparations, TheAnalysisAsksThePaperAndTakesTheChosenOne)
{
    items("edtSchoolYear", {{46001, "2026-2027"}}, 0);
    items("edtSemester", {{46011, "1 семестр"}}, 0);
    items("edtFaculty", {{0, "Все"}, {46101, "ФС"}}, 1);
    items("edtEducationYear", {{0, "Все"}}, 0);
    radio("rbSemester");
    m_form->cbCommon_01->setChecked(false);
    m_form->cbCommon_02->setChecked(false);
    QString title, labels;
    QSize size;
    xp::testing::ModalDriver windows;
    // Queued before prepare(), because the modal window opens inside that call and blocks it until
    // the handler presses OK. The handler writes to the locals above by reference, so they have to
    // outlive the run.
    windows.then([&](QWidget *w) {
        title = w->windowTitle();
        size = w->size();
        const QList<QRadioButton *> papers = w->findChildren<QRadioButton *>();
        for (QRadioButton *r : papers)
            labels += r->text() + u' ';
        // An ASSERT inside the lambda leaves only the lambda; it guards the index in the next
        // line.
        ASSERT_EQ(papers.size(), 3);
        // Index 1 is "А3", so the result cannot be mistaken for a default first paper.
        papers[1]->setChecked(true);
        xp::testing::clickButton(w, QStringLiteral("OK"));
    });
    QStringList sent;
    ASSERT_TRUE(prepare(53, sent));
    EXPECT_EQ(windows.pending(), 0);
    EXPECT_EQ(title, QStringLiteral("Формат отчета"));
    EXPECT_EQ(size, QSize(320, 240));
    EXPECT_EQ(labels, QStringLiteral("А4 А3 А2 "));
    EXPECT_EQ(var("ReportFormat"), QStringLiteral("А3"));
    EXPECT_EQ(m_variables.GetParam(QStringLiteral("ShortPredm")), QVariant(0));
    EXPECT_EQ(var("Period"), QStringLiteral("2026-2027")) << "the only term has index 0";
    EXPECT_EQ(sent, QStringList{QStringLiteral("SELECT xp_fill_report_53(46101,0,46001,46011,NULL,NULL,0);")});
}

} // namespace

namespace {

TEST_F(ProgressPreparations, TheRatingGoesToTheBuilderOfItsRadioAndToNoneWithoutOne)
{
    items("edtSchoolYear", {{46001, "2026-2027"}}, 0);
    items("edtSemester", {{46011, "1 семестр"}}, 0);
    m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->setDate(QDate(2026, 9, 1));
    m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->setDate(QDate(2026, 11, 11));
    auto *year = m_form->ParamControlAs<QRadioButton>(QStringLiteral("rbSchoolYear"));
    struct Case
    {
        const char *Radio;
        QString First;
    };
    // The row without a radio must stay last: its branch switches the button group's exclusivity
    // off, and nothing in the loop switches it on again.
    const Case cases[] = {
        {"rbSchoolYear", QStringLiteral("SELECT begdate FROM school_year WHERE xp_key=46001")},
        {"rbSemester", QStringLiteral("SELECT to_date(term_begin,'DD.MM.YYYY') FROM terms WHERE trmid=46011")},
        {"rbDateFromTo", QStringLiteral("SELECT calc_group, formula, name,  value  FROM calc_rates WHERE  calc_group = 1 AND "
                                        "formula = 1 AND name = 'weight_avg'")},
        {nullptr, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Radio ? c.Radio : "none");
        // The cases share one m_run, so variables of the previous radio would spoil the check that
        // the last case sets none.
        m_variables.Clear();
        if (c.Radio) {
            radio(c.Radio);
        } else {
            // The page always has one; the preparation must not guess one.
            year->group()->setExclusive(false);
            // An exclusive group refuses to untick its checked button, which is why exclusivity
            // goes off before this loop.
            for (QAbstractButton *b : year->group()->buttons())
                b->setChecked(false);
        }
        QStringList sent;
        ASSERT_TRUE(prepare(15, sent));
        // value(0) of an empty list is an empty string, which matches the row without a radio.
        EXPECT_EQ(sent.value(0), c.First);
        EXPECT_EQ(sent.isEmpty(), !c.Radio);
        EXPECT_EQ(m_variables.Count() == 0, !c.Radio);
    }
}

} // namespace

TEST_F(ProgressPreparations, AFailedAbsenceBuildStopsTheRunAfterItsBox)
{
    // A first run leaves its table; the second one fails on the server.
    m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->setDate(QDate(2026, 11, 2));
    m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->setDate(QDate(2026, 11, 9));
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    QStringList sent;
    ASSERT_TRUE(prepare(35, sent));
    ASSERT_TRUE(driver.seen().isEmpty());
    // A view of the table's name: the build cannot drop it.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ReportTable35; CREATE TEMP VIEW ReportTable35 AS SELECT 1 AS mid"));
    driver.then([](QWidget *w) { w->close(); });
    // The result is kept and the view dropped before any check, so the name is free again whatever
    // the outcome.
    const bool printed = prepare(35, sent);
    dm().ExecuteSQL(QStringLiteral("DROP VIEW IF EXISTS ReportTable35"));
    EXPECT_FALSE(printed);
    EXPECT_EQ(driver.pending(), 0);
    // Windows met and dialogs recorded are added up: the failure has to show exactly one box,
    // whichever way it is raised.
    EXPECT_EQ(driver.seen().size() + m_dialogs.calls().size(), 1);
}
