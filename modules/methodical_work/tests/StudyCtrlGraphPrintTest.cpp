// The three prints of the lesson inspection plan on the demo plan: their
// temporary tables (read back on the client's connection), the report names
// and parameters the shell's printer received, and the dialogs that stop them.
#include "ModuleTest.h"
#include "StudyCtrlGraphFixture.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "lesson_monitoring/metgraphcontrolunit.h"
#include "messagesGUIunit.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpStudyCtrlGraphLookFormUnit.h"

#include <QPushButton>
#include <QScopeGuard>

#include <functional>
#include <memory>

// Declared by hand, so its parameter type has to stay the same as in the module's definition or
// the test stops linking.
void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace ctrl_graph_prints_test {

// One print request, copied by value inside the printer callback. The tests look at it after the
// click has returned, when the request and its parameter list need no longer exist.
struct Printed
{
    // The report name exactly as the form asked for it; the tests use it to tell the three prints
    // apart.
    QString Name;
    // Report parameters by name. A name given twice would keep its last value.
    QVariantMap Values;
};

// Reads one value through the client's own connection, because PostgreSQL shows a temporary table
// only to the session that created it. Sql has to be a select of one column and at most one row,
// since it is wrapped as a scalar subquery. NULL or no row comes back as "-": string_agg over an
// empty table gives "-", so a caller that wants an empty string has to coalesce to '' itself.
QString clientText(const QString &Sql)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, QStringLiteral("SELECT coalesce((%1)::text, '-')").arg(Sql));
    return v.toString();
}

// Runs the form's real print buttons with both ends replaced: the signing dialog is answered from
// m_confirmSigning, and the report request ends in m_printed instead of a printer. A test opens
// the list, sets filters, clicks, then compares m_printed and the temporary tables (clientText)
// with values mostly computed from the demo database (scalar), so that names, ranks and dates
// follow the demo data.
class StudyCtrlGraphPrintTest : public xp::testing::DemoModuleTest
{
protected:
    // The access service and the registry are in place before the shell and any form are created.
    // The closing SQL gives rows 2 to 6 one known state each: 2 is done, 3 and 6 have stat 0, 4
    // has no stat at all, 5 is cancelled. Tests rely on these marks, so changing one changes the
    // expected texts below.
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
        registerMethodicalWorkModule(m_registry);
        // Stands in for the printer. Params may be null, which the loop condition checks before
        // each access; such a request is stored with no values. The callback holds this, so the
        // shell must not outlive the fixture.
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_registry, [this](const xp::TReportRequest &r) {
            Printed p;
            p.Name = r.Name;
            for (int i = 0; r.Params && i < r.Params->Count(); ++i)
                p.Values.insert(r.Params->Name(i), r.Params->Value(i));
            m_printed << p;
        });
        // Answers the signing dialog by its class name without showing it. The report name is
        // recorded before the answer, so a cancelled signing leaves a trace in m_signing too.
        SetSigningDialogFactory(QStringLiteral("TExtendedSignaturesForm"), [this](TSigningDialogRun &r) {
            m_signing << r.ReportName;
            return m_confirmSigning;
        });
        // The demo plan's rows 1 to 6 (the cathedra schedule's autumn inspections are not these cases').
        ASSERT_EQ(db().errorOf(QStringLiteral(
                      "DELETE FROM options WHERE name = 'control_plan_manager'; DELETE FROM f_stdyctrlgraph WHERE f_stdyctrlgraph > 6; "
                      "UPDATE f_stdyctrlgraph SET stat = v.stat, canceled = v.c FROM (VALUES (2, 1, 0), (3, 0, 0), (4, NULL, 0), "
                      "(5, 0, 1), (6, 0, 0)) v(k, stat, c) WHERE f_stdyctrlgraph = v.k")),
                  QString());
    }
    // Undoes SetUp from the user down to the used: the form goes first, while the shell and the
    // access service still exist. The factory and the access service are process-wide settings
    // that point into this fixture, so both are cleared before it is destroyed.
    void TearDown() override
    {
        m_form.reset();
        SetSigningDialogFactory(QStringLiteral("TExtendedSignaturesForm"), nullptr);
        m_shell.reset();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // Creates and shows the list; Mode 0 lists teachers, 1 managers. The form belongs to m_form,
    // so each call destroys the previous one and pointers from earlier calls become invalid.
    // Returns null when creation fails, which callers assert on.
    TxpStudyCtrlGraphLookForm *open(int Mode = 0)
    {
        m_form.reset(ctrl_graph_fixture::createList(m_registry, Mode));
        if (m_form)
            m_form->show();
        return m_form.get();
    }
    // Clicks the button with the busy window passed.
    static void click(TAdvGlowButton *Button)
    {
        // The driver has to be armed before the click and live through it: click() returns only
        // after the print and its modal windows have finished.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        Button->click();
    }
    // The person's name as the database function formats it. Format selects the form of the name:
    // 1 is expected for the chief, 0 for the teacher of a cancelled inspection.
    QString name(qint32 Mid, int Format)
    {
        return scalar(QStringLiteral("select xp_f_get_mid_fio(%1, %2)").arg(Mid).arg(Format));
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Declared before the shell and the form, which use it, so it is destroyed after them.
    xp::TModuleRegistry m_registry;
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::unique_ptr<TxpStudyCtrlGraphLookForm> m_form;
    // Grows with each print. A test either clears it before a click or counts on, as with size 2
    // after the second print.
    QList<Printed> m_printed;
    QStringList m_signing;
    // The answer given to the next signing; false acts as a cancelled dialog.
    bool m_confirmSigning = true;
};

// One form run through cancel, print and then both modes. Besides the parameters it checks that
// npp numbers the rows by date, then by the period's short name, then by key.
TEST_F(StudyCtrlGraphPrintTest, ThePlanOfTheWholeYearAfterTheSigning)
{
    TxpStudyCtrlGraphLookForm *f = open();
    ASSERT_TRUE(f);
    // A cancelled signing prints nothing.
    m_confirmSigning = false;
    click(f->Print_AdvGlowButton);
    // The signing was asked for once, so the empty print list comes from the refusal and not from
    // a click that did nothing.
    EXPECT_EQ(m_signing, QStringList({QStringLiteral("План контроля учебных занятий")}));
    EXPECT_TRUE(m_printed.isEmpty());

    m_confirmSigning = true;
    click(f->Print_AdvGlowButton);
    // Asserted, not expected, because the lines below index element 0.
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed[0].Name, QStringLiteral("План контроля учебных занятий"));
    const QVariantMap &v = m_printed[0].Values;
    // The trailing space belongs to the expected text.
    EXPECT_EQ(v.value(QStringLiteral("Период")).toString(), QStringLiteral("на 2026-2027 учебный год "));
    EXPECT_EQ(v.value(QStringLiteral("Кафедра")).toString(), QString());
    EXPECT_EQ(v.value(QStringLiteral("AsManagement")).toString(), QStringLiteral("0"));
    EXPECT_EQ(v.value(QStringLiteral("GOU_Name")).toString(), xpApp().GOUName);
    EXPECT_EQ(v.value(QStringLiteral("Dep_Name")).toString(), xpApp().DepName);
    EXPECT_EQ(v.value(QStringLiteral("ResidingTown")).toString(), xpApp().ResidingTown);
    // The signing's plan ticks reach the report too.
    EXPECT_EQ(v.value(QStringLiteral("ZEZ")).toString(), QStringLiteral("0"));
    EXPECT_EQ(v.value(QStringLiteral("HidePP")).toString(), QStringLiteral("0"));

    // "Все" terms: the whole year; teachers only (row 1's inspected is none).
    EXPECT_EQ(clientText(QStringLiteral("select string_agg(f_stdyctrlgraph::text, ',' order by npp) from "
                                        "TmpTable_f_stdyctrlgraph")),
              scalar(QStringLiteral("select string_agg(f_stdyctrlgraph::text, ',' order by \"date\", (select short_name from "
                                    "periods where lid = f_periods), f_stdyctrlgraph) from f_stdyctrlgraph where "
                                    "f_stdyctrlgraph between 2 and 6")));
    // Done, with the grade of its evaluation sheet; cancelled with its reason.
    const QString date2 = scalar(QStringLiteral("select to_char(\"date\", 'DD.MM.YYYY') from f_stdyctrlgraph where f_stdyctrlgraph = 2"));
    const QString date5 = scalar(QStringLiteral("select to_char(\"date\", 'DD.MM.YYYY') from f_stdyctrlgraph where f_stdyctrlgraph = 5"));
    // The columns are joined with "|": done is one line, done2 holds status, grade and date on
    // three lines. concat_ws skips NULL, so a person whose rank is "без звания" is expected as the
    // bare name with no leading space. The four arguments go into one arg() call, which replaces
    // them in a single pass and uses the date for both %1.
    EXPECT_EQ(clientText(QStringLiteral("select concat_ws('|', done, done2, teacher, controller, \"group\") from "
                                        "TmpTable_f_stdyctrlgraph where f_stdyctrlgraph = 2")),
              QStringLiteral("Выполнено - %1|Выполнено\nОтлично\n%1|%2|%3|%4")
                  .arg(date2,
                       scalar(QStringLiteral("select concat_ws(' ', (select nullif(mr.title, 'без звания') from xp_personal_file pf "
                                             "join military_rank mr on mr.id_mil_rank = pf.\"MilitaryRank\" where pf.mid = 6), "
                                             "xp_f_get_mid_fio(6, 1))")),
                       scalar(QStringLiteral("select concat_ws(' ', (select nullif(mr.title, 'без звания') from xp_personal_file pf "
                                             "join military_rank mr on mr.id_mil_rank = pf.\"MilitaryRank\" where pf.mid = 3), "
                                             "xp_f_get_mid_fio(3, 1))")),
                       scalar(QStringLiteral("select name from group_history where gid = 7 and school_year = 3"))));
    // For a cancelled row done carries the reason alone, while done2 has the status, the reason
    // and the date on separate lines.
    EXPECT_EQ(clientText(QStringLiteral("select concat_ws('|', done, done2) from TmpTable_f_stdyctrlgraph where "
                                        "f_stdyctrlgraph = 5")),
              QStringLiteral("Преподаватель убыл в командировку|Отменено\nПреподаватель убыл в командировку\n%1").arg(date5));
    // Never marked: nothing in the marks.
    EXPECT_EQ(clientText(QStringLiteral("select concat(coalesce(done, 'NULL'), coalesce(done2, 'NULL')) from "
                                        "TmpTable_f_stdyctrlgraph where f_stdyctrlgraph = 4")),
              QStringLiteral("NULLNULL"));

    // Management: the managers' rows (row 1's head of the faculty, not
    // Лебедев of an added row, a teacher only), the flag in the report.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO f_stdyctrlgraph (f_stdyctrlgraph, \"date\", f_groupname, f_people_tchr) "
                                          "SELECT 108, \"date\", 7, 9 FROM f_stdyctrlgraph WHERE f_stdyctrlgraph = 3")),
              QString());
    // Replaces the form, so the old f is gone and must be taken anew from the return value.
    f = open(1);
    ASSERT_TRUE(f);
    click(f->Print_AdvGlowButton);
    // The list was not cleared: element 0 is the teachers' print, element 1 this one.
    ASSERT_EQ(m_printed.size(), 2);
    EXPECT_EQ(m_printed[1].Values.value(QStringLiteral("AsManagement")).toString(), QStringLiteral("1"));
    // Row 108 is left out here and row 1 is in; the teachers' print below gives the reverse. Rows
    // 2 to 6 appear in both. The table name is the same each time, so the lists also show that a
    // new print replaces the rows of the last one.
    EXPECT_EQ(clientText(QStringLiteral("select string_agg(f_stdyctrlgraph::text, ',' order by f_stdyctrlgraph) from "
                                        "TmpTable_f_stdyctrlgraph")),
              QStringLiteral("1,2,3,4,5,6"));
    f = open();
    ASSERT_TRUE(f);
    click(f->Print_AdvGlowButton);
    EXPECT_EQ(clientText(QStringLiteral("select string_agg(f_stdyctrlgraph::text, ',' order by f_stdyctrlgraph) from "
                                        "TmpTable_f_stdyctrlgraph")),
              QStringLiteral("2,3,4,5,6,108"));
    // An assertion that fails earlier skips this delete; the next SetUp removes keys above 6
    // anyway.
    ASSERT_EQ(db().errorOf(QStringLiteral("DELETE FROM f_stdyctrlgraph WHERE f_stdyctrlgraph = 108")), QString());
}

// A weekly lesson has one f_sheid for many weeks, so finding the grade by f_sheid alone could pick
// the sheet of another week. The added sheet has common_eval 0 and week + 1; the print must still
// say "Отлично".
TEST_F(StudyCtrlGraphPrintTest, ThePlanLineTakesTheGradeOfItsOwnWeek)
{
    // An inspection of the same weekly lesson in another week, stored first.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO journal_monitoring (jmid, f_sheid, f_week, done) SELECT -2, jm.f_sheid, jm.f_week + 1, true "
                  "FROM journal_monitoring jm JOIN f_stdyctrlgraph g ON g.sheid = jm.f_sheid WHERE g.f_stdyctrlgraph = 2 "
                  "ORDER BY jm.jmid LIMIT 1; INSERT INTO evaluation_sheet (jmid, common_eval) VALUES (-2, 0)")),
              QString());
    // Runs on every way out, failed assertions included. The sheet is deleted before the journal
    // row its jmid refers to.
    const auto restore = qScopeGuard([] {
        db().errorOf(QStringLiteral("DELETE FROM evaluation_sheet WHERE jmid = -2; DELETE FROM journal_monitoring WHERE jmid = -2"));
    });
    // INSERT ... SELECT succeeds even when it finds no source row. Without this check the test
    // could pass with no second week to confuse the print.
    ASSERT_EQ(scalar(QStringLiteral("SELECT count(*) FROM journal_monitoring WHERE jmid = -2")), QStringLiteral("1"));
    TxpStudyCtrlGraphLookForm *f = open();
    ASSERT_TRUE(f);
    click(f->Print_AdvGlowButton);
    ASSERT_EQ(m_printed.size(), 1);
    const QString date2 = scalar(QStringLiteral("select to_char(\"date\", 'DD.MM.YYYY') from f_stdyctrlgraph where f_stdyctrlgraph = 2"));
    EXPECT_EQ(clientText(QStringLiteral("select done2 from TmpTable_f_stdyctrlgraph where f_stdyctrlgraph = 2")),
              QStringLiteral("Выполнено\nОтлично\n%1").arg(date2));
}

// One filter combination with the texts and rows it must give. The strings are UTF-8 literals,
// decoded when they are compared.
struct CtrlPeriodCase
{
    // 0 is "Все", 1 the autumn term.
    int Term;      // item index
    int Month;     // key, 0 none
    // Key in the cathedra box; 0 leaves the box as the form opened it.
    qint32 Cathedra;
    const char *Period;
    const char *Cathedral;
    // Keys in ascending order, separated by commas; empty when the plan has no rows.
    const char *Rows;
};

TEST_F(StudyCtrlGraphPrintTest, ThePeriodAndCathedraOfThePlan)
{
    const CtrlPeriodCase cases[] = {
        {1, 0, 0, "на Осенний семестр 2026/2027", "", "2,3,4,5,6"},
        {0, 11, 0, "на ноябрь 2026 года", "", "2,3,4,5,6"},
        // January of a September-June year: the second calendar year.
        {0, 1, 0, "на январь 2027 года", "", ""},
        {0, 0, 1, "на 2026-2027 учебный год ", " по кафедре Кафедра тактики и общевойсковой подготовки", "2,3,6"},
    };
    for (const CtrlPeriodCase &c : cases) {
        // A new form for each case, so a month or cathedra chosen in one case can't narrow the
        // next.
        TxpStudyCtrlGraphLookForm *f = open();
        ASSERT_TRUE(f);
        // Terms are picked by position, months and cathedras by key.
        f->f_terms_cxComboBox->setCurrentIndex(c.Term);
        if (c.Month)
            ASSERT_TRUE(SelectComboByKey(f->cbMonth, c.Month)) << c.Month;
        if (c.Cathedra)
            ASSERT_TRUE(SelectComboByKey(f->f_cathedras_cxComboBox, c.Cathedra));
        // Makes element 0 the print of this case.
        m_printed.clear();
        click(f->Print_AdvGlowButton);
        ASSERT_EQ(m_printed.size(), 1);
        EXPECT_EQ(m_printed[0].Values.value(QStringLiteral("Период")).toString(), QString::fromUtf8(c.Period));
        EXPECT_EQ(m_printed[0].Values.value(QStringLiteral("Кафедра")).toString(), QString::fromUtf8(c.Cathedral));
        // January has no inspections, so string_agg gives NULL; the inner coalesce turns it into
        // the expected empty string before clientText would make it "-".
        EXPECT_EQ(clientText(QStringLiteral("select coalesce(string_agg(f_stdyctrlgraph::text, ',' order by f_stdyctrlgraph), "
                                            "'') from TmpTable_f_stdyctrlgraph")),
                  QString::fromLatin1(c.Rows))
            << c.Period;
    }
}

TEST_F(StudyCtrlGraphPrintTest, TheYearPlanOfACathedraHasNoAugust)
{
    // The inspectors' text of the year plan.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', xp_get_pod_rank_with_mid(3), xp_get_pod_rank_with_mid(1), "
                                    "xp_get_pod_rank_with_mid(10), coalesce(nullif(xp_get_pod_rank_with_mid(999), ''), '-'))")),
              QStringLiteral("Нач. ф-та п-к|Нач. каф. ГП|Преп. к-н|-"));
    TxpStudyCtrlGraphLookForm *f = open();
    ASSERT_TRUE(f);
    ASSERT_TRUE(SelectComboByKey(f->f_cathedras_cxComboBox, 1));
    f->RefreshButtonClick();
    // A disabled Qt button ignores click(), so this tells a button that stayed disabled from a
    // print that failed.
    ASSERT_TRUE(f->btnPrintCtrlGraph->isEnabled());
    click(f->btnPrintCtrlGraph);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed[0].Name, QStringLiteral("График контроля качества проведения учебных занятий ППС кафедры на год"));
    const QVariantMap &v = m_printed[0].Values;
    EXPECT_EQ(v.value(QStringLiteral("Year")).toString(), QStringLiteral("2026-2027"));
    EXPECT_EQ(v.value(QStringLiteral("Faculty")).toString(), QStringLiteral("КТиОП"));
    EXPECT_EQ(v.value(QStringLiteral("Chief")).toString(), name(6, 1));
    // The parameter takes the full rank title, while the table's milRank below takes the short
    // one.
    EXPECT_EQ(v.value(QStringLiteral("MilRankChief")).toString(),
              scalar(QStringLiteral("select mr.title from xp_personal_file pf join military_rank mr on mr.id_mil_rank = "
                                    "pf.\"MilitaryRank\" where pf.mid = 6")));
    // attnum > 0 leaves out PostgreSQL's system columns. The regclass name is in lower case
    // because the unquoted tmpCtrl is folded to it. Months run in school-year order, m9 to m12 and
    // then m1 to m7, with no m8.
    EXPECT_EQ(clientText(QStringLiteral("select string_agg(attname::text, ',' order by attnum) from pg_attribute where "
                                        "attrelid = 'tmpctrl'::regclass and attnum > 0")),
              QStringLiteral("mid,FIO,posName,milRank,m9,m10,m11,m12,m1,m2,m3,m4,m5,m6,m7"));
    // The cathedra's teachers with inspections, all in November: Иванова (2)
    // once by the head of the humanities cathedra (1), Морозов (6) twice by
    // the head of the faculty (3).
    EXPECT_EQ(clientText(QStringLiteral("select string_agg(concat_ws('|', mid, \"milRank\", coalesce(m9, '-'), m11), ';' order "
                                        "by \"FIO\") from tmpCtrl")),
              QStringLiteral("2|ГП|-|Нач. каф. ГП;6|%1|-|Нач. ф-та п-к Нач. ф-та п-к")
                  .arg(scalar(QStringLiteral("select mr.short_title from xp_personal_file pf join military_rank mr on "
                                             "mr.id_mil_rank = pf.\"MilitaryRank\" where pf.mid = 6"))));
}

struct CtrlStaffCase
{
    // Position in the dialog's count box: 0 gives everyone, 1 those with no inspected lesson, 2
    // those with one; 3 gives the person with two.
    int CountIndex;
    // Pairs of person and count, such as "6:2", ordered by person.
    const char *Rows;
};

TEST_F(StudyCtrlGraphPrintTest, TheStaffReportAfterTheFilterDialog)
{
    TxpStudyCtrlGraphLookForm *f = open();
    ASSERT_TRUE(f);
    f->f_terms_cxComboBox->setCurrentIndex(1);
    ASSERT_TRUE(SelectComboByKey(f->f_cathedras_cxComboBox, 1));
    ASSERT_TRUE(f->CheckGraph->isEnabled());
    // Clicks the report button and lets Act answer the filter dialog. Act runs inside click(),
    // while the dialog is open, so the reference to it stays valid. It must close the dialog by
    // one of its buttons, or the click would not return.
    const auto answer = [f](const std::function<void(TMetGraphControlDialog *)> &Act) {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&Act](QWidget *w) {
            auto *d = qobject_cast<TMetGraphControlDialog *>(w);
            ASSERT_TRUE(d);
            Act(d);
        });
        f->CheckGraph->click();
        // Nothing pending means the dialog did open and was answered; otherwise a click that
        // opened nothing would look like a cancelled one.
        EXPECT_EQ(driver.pending(), 0);
    };
    // A cancelled dialog prints nothing.
    answer([](TMetGraphControlDialog *d) { d->BtnCancel->click(); });
    EXPECT_TRUE(m_printed.isEmpty());

    // Иванова (2) has one inspected lesson, Морозов (6) two, Лебедев (9) none.
    const CtrlStaffCase cases[] = {{0, "2:1,6:2,9:0"}, {1, "9:0"}, {2, "2:1"}, {3, "6:2"}};
    // The same form serves all cases: its term and cathedra stay set and only the dialog's count
    // changes.
    for (const CtrlStaffCase &c : cases) {
        m_printed.clear();
        answer([&c](TMetGraphControlDialog *d) {
            d->cbCount->setCurrentIndex(c.CountIndex);
            d->BtnOK->click();
        });
        ASSERT_EQ(m_printed.size(), 1);
        EXPECT_EQ(clientText(QStringLiteral("select coalesce(string_agg(concat(mid, ':', cnt), ',' order by mid), '') from "
                                            "tmp_mplan_graph")),
                  QString::fromLatin1(c.Rows))
            << c.CountIndex;
    }
    // The loop cleared the list each time, so this is the print of its last case, count index 3.
    // The temporary table also holds that case, with person 6 alone, which the checks of his
    // lessons and position need. His count of 2 shows as two lessons with one line break between
    // them.
    EXPECT_EQ(m_printed[0].Name, QStringLiteral("Контроль методических занятий"));
    EXPECT_EQ(m_printed[0].Values.value(QStringLiteral("Период")).toString(), QStringLiteral(" в Осенний семестр 2026/2027"));
    EXPECT_EQ(m_printed[0].Values.value(QStringLiteral("Кафедра")).toString(),
              QStringLiteral(" по кафедре Кафедра тактики и общевойсковой подготовки"));
    // Морозов's lessons, one line each by date; his position in his division.
    EXPECT_EQ(clientText(QStringLiteral("select lessons from tmp_mplan_graph where mid = 6")).count(u'\n'), 1);
    EXPECT_TRUE(clientText(QStringLiteral("select position from tmp_mplan_graph where mid = 6"))
                    .contains(QStringLiteral("Начальник кафедры")));
    // The cancelled inspection of row 5, replaced by row 6.
    EXPECT_EQ(clientText(QStringLiteral("select string_agg(concat_ws('|', f_stdyctrlgraph, teacher, cancel_reason, "
                                        "replace_date), ';') from tmp_mplan_graph_canceled")),
              QStringLiteral("5|%1|Преподаватель убыл в командировку|%2")
                  .arg(name(8, 0), scalar(QStringLiteral("select to_char(\"date\", 'DD.MM.YYYY') from f_stdyctrlgraph where "
                                                         "f_stdyctrlgraph = 6"))));

    // The term weeks bound as the weeks editor binds a year left without a
    // variant (0): the lessons of the weeks' own variants, counted the same.
    {
        // Taken from the last print before the weeks change, as the value the next print must
        // reproduce.
        const QString canceled = clientText(QStringLiteral("select string_agg(concat_ws('|', f_stdyctrlgraph, teacher, "
                                                           "cancel_reason, replace_date), ';') from tmp_mplan_graph_canceled"));
        // Declared before the update so that a failed assertion also restores the weeks. It finds
        // the changed rows by their 0 and takes the variant back from qdm_weeks.
        const xp::testing::SqlOnExit restore{db(), QStringLiteral("update term_weeks tw set sh_var_id = w.sh_var_id from "
                                                                  "qdm_weeks w where w.week_id = tw.week_id and tw.sh_var_id = 0")};
        // Only rows equal to their week's own variant are set to 0, because only for those can the
        // old value be read back from the week.
        ASSERT_EQ(db().errorOf(QStringLiteral("update term_weeks tw set sh_var_id = 0 from qdm_weeks w "
                                              "where w.week_id = tw.week_id and tw.sh_var_id = w.sh_var_id")),
                  QString());
        m_printed.clear();
        answer([](TMetGraphControlDialog *d) {
            // Count index 0 again, so the result can be compared with the first case above,
            // "2:1,6:2,9:0".
            d->cbCount->setCurrentIndex(0);
            d->BtnOK->click();
        });
        ASSERT_EQ(m_printed.size(), 1);
        EXPECT_EQ(clientText(QStringLiteral("select coalesce(string_agg(concat(mid, ':', cnt), ',' order by mid), '') from "
                                            "tmp_mplan_graph")),
                  QStringLiteral("2:1,6:2,9:0"));
        EXPECT_FALSE(canceled.isEmpty());
        EXPECT_EQ(clientText(QStringLiteral("select string_agg(concat_ws('|', f_stdyctrlgraph, teacher, cancel_reason, "
                                            "replace_date), ';') from tmp_mplan_graph_canceled")),
                  canceled);
    }

    // A month within the term: the prepositional month before the term.
    m_printed.clear();
    // The autumn term is still selected, so the month narrows it and does not replace it.
    ASSERT_TRUE(SelectComboByKey(f->cbMonth, 11));
    answer([](TMetGraphControlDialog *d) { d->BtnOK->click(); });
    ASSERT_EQ(m_printed.size(), 1);
    // The leading space is part of the text, as in the term-only period above.
    EXPECT_EQ(m_printed[0].Values.value(QStringLiteral("Период")).toString(),
              QStringLiteral(" в ноябре Осенний семестр 2026/2027"));
}

} // namespace ctrl_graph_prints_test
