// The print of study calendars against the real data service: the list of
// a year, the chosen calendars, the two temporary tables the report reads
// (courses by term, day rows, page blocks), the remembered title, hider and
// signature blocks, and the report call.
#include "ModuleTest.h"

#include "Clock.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDateEdit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"

#include "StudyPlanPrintFormUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

// Year 1 runs from September to August (twelve months of terms), year 2 has
// only a draft calendar (of group 4). Group 1 (course 1, intake 2) and group 2 (course 2,
// intake 1) study by curriculum 1; calendar 1 is of intake 2, calendar 2 of
// intake 1, calendar 3 of intake 2 is a draft (status 0).
const char *const kStudyPlanSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (101, '2024-2025', '2024-09-01', '2025-08-31'), (102, '2030-2031', '2030-09-01', '2031-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (101, 'Осенний семестр', 101, '01.09.2024', '31.01.2025', 1), (102, 'Весенний семестр', 101, '01.02.2025', '31.08.2025', 1),
  (103, 'Осенний семестр', 102, '01.09.2030', '31.01.2031', 1);
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (101, '2023', 'Набор 2023 года', 101),
  (102, '2024', 'Набор 2024 года', 101), (103, '2030', 'Набор 2030 года', 102);
INSERT INTO faculty (idfaculty, faculty, "ShortName") VALUES (101, 'Факультет радиосвязи', 'ФРС');
INSERT INTO militaryprofession (mpid, shortname, name) VALUES (101, '11.05.02', 'Радиосвязь');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (101, 101, 'Требования 11.05.02');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (101, 'План 11.05.02', 101);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (101, 101), (101, 102), (101, 103);
INSERT INTO groupname (gid, name, year, f_militaryprofession, syid, idfaculty) VALUES
  (101, 'Р-11', 1, 101, 102, 101), (102, 'Р-21', 2, 101, 101, 101), (103, 'Р-31', 3, 101, 101, NULL),
  (104, 'Р-12', 1, 101, 103, 101);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (101, 101, 'Р-11', 1, 1), (102, 101, 'Р-21', 2, 1), (104, 102, 'Р-12', 1, 1);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES
  (101, NULL, '1 семестр', 1, '1'), (102, NULL, '2 семестр', 2, '2'), (103, NULL, '3 семестр', 3, '3'),
  (104, NULL, '4 семестр', 4, '4');
INSERT INTO processes (pid, name, shortname, color, on_calendar) VALUES
  (101, 'Теоретическое обучение', 'Т', 16777215, true), (102, 'Каникулы', 'К', 255, true);
INSERT INTO studyplans (id, title, idcurriculum, syid, status) VALUES
  (101, 'Календарь набора 2024', 101, 102, 1), (102, 'Календарь набора 2023', 101, 101, 1),
  (103, 'Проект календаря', 101, 102, 0), (104, 'Проект календаря 2030', 101, 103, 0);
INSERT INTO studyplan_dates (studyplan, tlid, process_id, date_from, date_to) VALUES
  (101, 101, 101, '2024-09-01', '2024-12-31'),
  (101, 103, 102, '2024-10-01', '2024-10-10'),
  (102, 103, 101, '2024-09-01', '2024-12-31'),
  (102, 102, 102, '2025-01-01', '2025-01-10'),
  (103, 101, 102, '2024-09-01', '2025-08-31'),
  (104, 101, 101, '2030-09-01', '2030-12-31');
)SQL";

QVariant studyPlanParam(const TReportShowRecorder::Call &Call, const QString &Name)
{
    for (const auto &p : Call.Params)
        if (p.first == Name)
            return p.second;
    return QVariant(QStringLiteral("<none>"));
}

// The seed goes in once for the suite, so its rows are shared by the tests and a test that alters
// a seeded table has to put it back. The remembered blocks are the opposite: they are wiped before
// each test. A test normally opens the form, lists the year, prints, and then looks at three
// places: the temporary tables through value(), the stored blocks through stored(), and the
// recorded report calls in m_reports.
class StudyPlanPrint : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite setup goes first, since the seed needs the database it provides. The
        // whole seed runs as one script, and a failure shows the database's own text.
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kStudyPlanSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Both calls hand out addresses of fixture members, so TearDown has to take them back
        // before the fixture is destroyed.
        SetAccessService(&m_access);
        setReportShower(&m_reports);
        xpApp().GetUserInfo()->Mid = 7;
        // A title or signature left by an earlier test would be read back by the next form and
        // change its defaults. The tests that expect nothing stored depend on this line.
        scalar(QStringLiteral("DELETE FROM xp_report_signatures_new"));
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the report recorder it may use are
        // still installed. The order of the remaining steps mirrors SetUp.
        m_form.reset();
        setReportShower(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    TStudyPlanPrintForm *open(qint64 Year = 101)
    {
        // The new form is built before the assignment destroys the previous one. A pointer from an
        // earlier open() is dead afterwards, which is why tests that reopen the form assign the
        // result to f again.
        m_form = std::make_unique<TStudyPlanPrintForm>();
        m_form->show();
        // The year is chosen by its key and not by its position in the box, so the order of the
        // years does not matter. Key 101 is the year 2024-2025 and key 102 the year 2030-2031.
        SelectComboByKey(m_form->cxYear, Year);
        return m_form.get();
    }
    TStudyPlanPrintForm *openAndList(qint64 Year = 101)
    {
        // Choosing the year does not fill the list. Without this click a print finds no calendars
        // and does nothing.
        open(Year)->ReloadButton->click();
        return m_form.get();
    }
    // A value on the form's connection, where the temporary tables live.
    QString value(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
    QString stored(const QString &Name, const QString &Title)
    {
        return scalar(QStringLiteral("SELECT coalesce(string_agg(sign_value, '|'), '<none>') FROM xp_report_signatures_new "
                                     "WHERE sign_name = '%1' AND sign_title = '%2' AND user_mid = 7 AND report_id = "
                                     "(SELECT xp_rpt_id FROM xp_report WHERE name = '%3')")
                          .arg(Name, Title, TStudyPlanPrintForm::ReportName()));
    }
    // Turns a calendar's key into its record number in the loaded list, so that tests do not
    // depend on the order of the rows. The list must have been filled first.
    int recordOf(int Id)
    {
        xp::MemTable *t = m_form->Studyplans();
        return t->findRecord(t->indexOfField(u"id"), Id);
    }

    // Members are destroyed in reverse order, so the access object and the recorder, declared
    // before the form, outlive it even without the reset in TearDown.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_reports;
    std::unique_ptr<TStudyPlanPrintForm> m_form;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

// Calendars 101 and 103 share year, intake and curriculum and differ in status, 1 against 0. The
// missing title of 103 therefore shows that the status decides.
TEST_F(StudyPlanPrint, TheYearListsItsCalendarsInForce)
{
    TStudyPlanPrintForm *f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Печать учебных календарей"));
    // The list waits for the button.
    EXPECT_EQ(f->Studyplans()->recordCount(), 0);
    f->ReloadButton->click();
    QStringList titles;
    for (int r = 0; r < f->Studyplans()->recordCount(); ++r)
        titles << f->Studyplans()->text(r, f->Studyplans()->indexOfField(u"title"));
    // The order of the list is not part of this test, so the titles are sorted before the
    // comparison.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Календарь набора 2023"), QStringLiteral("Календарь набора 2024")}));
    EXPECT_EQ(f->DataGrid->ColumnByField(QStringLiteral("name"))->Title(), QStringLiteral("Год набора"));
    EXPECT_EQ(f->DataGrid->ColumnByField(QStringLiteral("cname"))->Title(), QStringLiteral("Учебный план"));
    // The key column is hidden but stays in the data, where recordOf() looks it up.
    EXPECT_FALSE(f->DataGrid->ColumnByField(QStringLiteral("id"))->Visible());
}

// The one calendar of year 102 is 104, a draft with status 0, so the list is empty although the
// year has a calendar. Printing then has to stop early: no report call, no stored title and no
// message box.
TEST_F(StudyPlanPrint, AYearWithoutCalendarsGivesAnEmptyListAndAPrintWithoutEffect)
{
    TStudyPlanPrintForm *f = openAndList(102);
    EXPECT_EQ(f->Studyplans()->recordCount(), 0);
    f->PrintButton->click();
    EXPECT_TRUE(m_reports.Calls.isEmpty());
    EXPECT_EQ(stored(QStringLiteral("Title"), QStringLiteral("Title")), QStringLiteral("<none>"));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(StudyPlanPrint, NoTickPrintsEveryListedCalendarAndTicksExactlyThose)
{
    TStudyPlanPrintForm *f = openAndList();
    f->PrintButton->click();
    ASSERT_EQ(m_reports.Calls.size(), 1);
    // A calendar can fill several rows of the temporary table, hence DISTINCT. With nothing
    // marked, both listed calendars must be there.
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(DISTINCT id::text, ',' ORDER BY id::text) FROM tmp_studyplans")),
              QStringLiteral("101,102"));

    // The same form prints again with one row marked. The result 102 alone proves two things: the
    // second print replaces the rows of the first, and the first print left no mark on 101 behind.
    f->DataGrid->setMarked(recordOf(102), true);
    f->PrintButton->click();
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(DISTINCT id::text, ',') FROM tmp_studyplans")), QStringLiteral("102"));
}

// Group 103 has the same intake as group 102 but no row in group_history for the year, so it must
// not show up under calendar 102. The pieces are joined with ||, where a single null makes the
// whole text null and string_agg then drops it. A row with a missing faculty, for example, would
// vanish from the result and not appear with a gap.
TEST_F(StudyPlanPrint, TermsMatchTheCoursesOfTheGroups)
{
    openAndList()->PrintButton->click();
    // Term 1 of calendar 101 goes to the first course, its term 3 to nobody
    // of that intake; term 3 of calendar 102 to the second course, its term 2
    // to nobody.
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(id || ':' || name || ':' || kurs || ':' || process_name || ':' || "
                                   "date_from || ':' || faculty || ':' || color, '; ' ORDER BY id) FROM tmp_studyplans")),
              QStringLiteral("101:Р-11:1:Теоретическое обучение:2024-09-01:ФРС:16777215; "
                             "102:Р-21:2:Теоретическое обучение:2024-09-01:ФРС:16777215"));
}

TEST_F(StudyPlanPrint, DaysOfTheYearInBlocksOfFourMonths)
{
    openAndList()->PrintButton->click();
    // The two calendars have entries for a few months, yet the table must hold every day of the
    // school year. From 1 September 2024 to 31 August 2025 that is 365 days, as February 2025 has
    // 28.
    EXPECT_EQ(value(QStringLiteral("SELECT count(DISTINCT process_date) || ' ' || min(process_date) || ' ' || "
                                   "max(process_date) FROM tmp_studyplan_dates")),
              QStringLiteral("365 2024-09-01 2025-08-31"));
    // Blocks count from the first month of the school year, not from January. September to
    // December are block 1; January is the fifth month and opens block 2; May is the ninth and
    // opens block 3. A month split between two blocks would appear twice in this list.
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(m, ' ' ORDER BY m) FROM (SELECT DISTINCT "
                                   "to_char(process_date, 'YYYY-MM') || '=' || block AS m FROM tmp_studyplan_dates) x")),
              QStringLiteral("2024-09=1 2024-10=1 2024-11=1 2024-12=1 2025-01=2 2025-02=2 2025-03=2 2025-04=2 "
                             "2025-05=3 2025-06=3 2025-07=3 2025-08=3"));
    // The year carries its word, the month is a name, and the day has no leading zero. LIMIT 1 is
    // there because a day may have several rows.
    EXPECT_EQ(value(QStringLiteral("SELECT process_year || '|' || process_month || '|' || process_day FROM "
                                   "tmp_studyplan_dates WHERE process_date = '2025-03-08' LIMIT 1")),
              QStringLiteral("2025 год|Март|8"));
}

TEST_F(StudyPlanPrint, OneRowPerCombinationOfADayAndOneEmptyRowForAnUncoveredDay)
{
    openAndList()->PrintButton->click();
    // On 2 September both calendars in force have a period, so the day has two rows. Draft 103
    // covers the date as well, with a holiday, and would add a further entry if drafts were read.
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(kurs || ':' || name || ':' || process_name, ', ' ORDER BY name) "
                                   "FROM tmp_studyplan_dates WHERE process_date = '2024-09-02'")),
              QStringLiteral("1:Р-11:Теоретическое обучение, 2:Р-21:Теоретическое обучение"));
    // Here count(*) counts rows while count(column) counts non-null values, so "1:0:0:0" means one
    // row whose name, process and course are all null. The ranges of calendars 101 and 102 end by
    // January 2025, which leaves 5 May uncovered; the report still needs the day.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) || ':' || count(name) || ':' || count(process_name) || ':' || "
                                   "count(kurs) FROM tmp_studyplan_dates WHERE process_date = '2025-05-05'")),
              QStringLiteral("1:0:0:0"));
}

// The form is filled with one changed title, one ticked box, one typed post, one set date and one
// emptied date. The blocks not touched show what the report receives by default.
TEST_F(StudyPlanPrint, TheReportCallCarriesTheParameters)
{
    TStudyPlanPrintForm *f = openAndList();
    f->cxTitle->setText(QStringLiteral("График 2024"));
    f->cbHideBuilder->setChecked(true);
    f->edtReportApprovePost->setText(QStringLiteral("Начальник института"));
    // This date reaches two blocks: 5 March 2024 goes out as the approval date with the month name
    // "марта", and its year supplies the footer's "24".
    f->ReportSignApprove->setDate(QDate(2024, 3, 5));
    f->ReportSignSign->clear();
    f->PrintButton->click();
    ASSERT_EQ(m_reports.Calls.size(), 1);
    const auto &call = m_reports.Calls.first();
    EXPECT_EQ(call.Name, QStringLiteral("График календарь учебного процесса из учебных календарей"));
    EXPECT_TRUE(call.TextParams.isEmpty());
    // Values are compared as text. The quotes around the dates belong to the value itself; in a Qt
    // date format two quotes in a row produce one literal quote, so the expression for today gives
    // the same quoted shape as '05.03.2024'.
    const QList<std::pair<const char *, QString>> expected = {
        {"title", QStringLiteral("График 2024")},
        {"HideBuilder", QStringLiteral("1")},
        {"Year", QStringLiteral("2024-2025")},
        {"Approve_Check", QStringLiteral("1")},
        {"Approve_Position", QStringLiteral("Начальник института")},
        {"Approve_Date", QStringLiteral("'05.03.2024'")},
        {"Approve_Date_Month", QStringLiteral("марта")},
        {"Agree_Check", QStringLiteral("1")},
        {"Sign_Check", QStringLiteral("1")},
        // A block never stored shows today; an emptied date prints blank.
        {"Agree_Date", xp::today().toString(QStringLiteral("''dd.MM.yyyy''"))},
        {"Sign_Date", QStringLiteral("«____» ______________ 20___")},
        {"Footer_Check", QStringLiteral("1")},
        {"Footer_Date_Year", QStringLiteral("24")},
    };
    // The check does not stop at the first mismatch, and a failure names the parameter concerned.
    for (const auto &[name, text] : expected)
        EXPECT_EQ(studyPlanParam(call, QString::fromLatin1(name)).toString(), text) << name;
}

TEST_F(StudyPlanPrint, HiderAndTitleAreStoredAndReadBack)
{
    // Nothing stored: the box is cleared, whatever the design says.
    TStudyPlanPrintForm *f = open();
    EXPECT_FALSE(f->cbHideBuilder->isChecked());
    EXPECT_EQ(f->cxTitle->text(), QStringLiteral("ГРАФИК-КАЛЕНДАРЬ УЧЕБНОГО ПРОЦЕССА"));
    // The list has to be filled before the print, because printing an empty list stores nothing.
    f->ReloadButton->click();
    f->cxTitle->setText(QStringLiteral("Мой график"));
    f->cbHideBuilder->setChecked(true);
    f->PrintButton->click();
    EXPECT_EQ(stored(QStringLiteral("Hider"), QStringLiteral("Hider")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("Title"), QStringLiteral("Title")), QStringLiteral("Мой график"));

    // A second form is built from the stored rows alone, so this shows the round trip through the
    // database and not values left in the old controls.
    f = open();
    EXPECT_TRUE(f->cbHideBuilder->isChecked());
    EXPECT_EQ(f->cxTitle->text(), QStringLiteral("Мой график"));
    // Emptied and closed without printing: the stored title stays.
    f->cxTitle->clear();
    // Saving belongs to the print, so closing the form must leave the stored row as it was.
    f->CloseButton->click();
    f = open();
    EXPECT_EQ(f->cxTitle->text(), QStringLiteral("Мой график"));

    // Printed empty and unticked: stored so, and shown as the default title.
    f->ReloadButton->click();
    f->cxTitle->clear();
    f->cbHideBuilder->setChecked(false);
    f->PrintButton->click();
    EXPECT_EQ(stored(QStringLiteral("Title"), QStringLiteral("Title")), QString());
    // An unticked box is written as "0" over the earlier "1", otherwise the next form would come
    // up ticked.
    EXPECT_EQ(stored(QStringLiteral("Hider"), QStringLiteral("Hider")), QStringLiteral("0"));
    f = open();
    EXPECT_EQ(f->cxTitle->text(), QStringLiteral("ГРАФИК-КАЛЕНДАРЬ УЧЕБНОГО ПРОЦЕССА"));
    EXPECT_FALSE(f->cbHideBuilder->isChecked());
}

TEST_F(StudyPlanPrint, SignatureBlocksComeBackAtTheNextOpening)
{
    // The post is a real row, because the reopened form has to find its name again from the stored
    // key. The row stays in the table for the rest of the suite.
    const QString pid = scalar(QStringLiteral("INSERT INTO positions (name) VALUES ('Начальник учебного отдела') RETURNING pid"));
    TStudyPlanPrintForm *f = openAndList();
    f->edtReportAgreePost->setKeyValue(pid.toInt());
    f->ReportSignAgree->setDate(QDate(2024, 9, 2));
    f->ReportSignApprove->setDate(QDate(2024, 8, 30));
    // Never stored: today's date; emptied, it is stored as no date.
    EXPECT_EQ(f->ReportSignSign->Date(), xp::today());
    f->ReportSignSign->clear();
    f->PrintButton->click();
    // A post chosen from the list is stored by key, under a title of its own, and not by its text.
    EXPECT_EQ(stored(QStringLiteral("Agree"), QStringLiteral("Position_int")), pid);
    EXPECT_EQ(stored(QStringLiteral("Agree"), QStringLiteral("Date")), QStringLiteral("02.09.2024"));
    EXPECT_EQ(stored(QStringLiteral("Agree"), QStringLiteral("Check")), QStringLiteral("1"));
    // The stored form of an emptied date is 01.01.1900. It keeps "cleared by the user" apart from
    // "not stored yet", which would show today, and the reopened form turns it back into an empty
    // field.
    EXPECT_EQ(stored(QStringLiteral("Sign"), QStringLiteral("Date")), QStringLiteral("01.01.1900"));
    // The test sets no footer date; the footer is stored with the approval date, 30 August.
    EXPECT_EQ(stored(QStringLiteral("Footer"), QStringLiteral("Date")), QStringLiteral("30.08.2024"));

    f = open();
    EXPECT_EQ(f->edtReportAgreePost->KeyValue(), pid.toInt());
    EXPECT_EQ(f->edtReportAgreePost->Text(), QStringLiteral("Начальник учебного отдела"));
    EXPECT_EQ(f->ReportSignAgree->Date(), QDate(2024, 9, 2));
    EXPECT_TRUE(f->ReportSignSign->IsEmpty());
    EXPECT_EQ(f->ReportSignApprove->Date(), QDate(2024, 8, 30));
    // Typing over a chosen post drops its key.
    QTest::keyClicks(f->edtReportAgreePost->InnerEdit(), QStringLiteral("x"));
    EXPECT_EQ(f->edtReportAgreePost->KeyValue(), 0);
}

TEST_F(StudyPlanPrint, AFailingScriptStoresNothing)
{
    TStudyPlanPrintForm *f = openAndList();
    // With the table gone, the script that fills the temporary tables fails inside the database.
    scalar(QStringLiteral("ALTER TABLE studyplan_dates RENAME TO studyplan_dates_gone"));
    // The guard renames the table back on any way out of the test; the later tests share this
    // schema.
    const auto restore = qScopeGuard([this] { scalar(QStringLiteral("ALTER TABLE studyplan_dates_gone RENAME TO studyplan_dates")); });
    f->cxTitle->setText(QStringLiteral("Не сохранится"));
    // The handler is called directly and not through click(), since Qt does not support exceptions
    // passing through its signal and event code.
    EXPECT_ANY_THROW(f->PrintButtonClick());
    EXPECT_TRUE(m_reports.Calls.isEmpty());
    // The changed title must not have been written, so a failed script leaves the stored blocks
    // untouched.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_signatures_new")), QStringLiteral("0"));
}

TEST_F(StudyPlanPrint, AMissingReportLeavesTheStorageUnboundAndStillPrints)
{
    // The report must be renamed before the form opens, so that the form finds no report under its
    // name and ReportId() gives 0.
    scalar(QStringLiteral("UPDATE xp_report SET name = 'Спрятан' WHERE name = '%1'").arg(TStudyPlanPrintForm::ReportName()));
    const auto restore = qScopeGuard([this] {
        scalar(QStringLiteral("UPDATE xp_report SET name = '%1' WHERE name = 'Спрятан'").arg(TStudyPlanPrintForm::ReportName()));
    });
    TStudyPlanPrintForm *f = openAndList();
    EXPECT_EQ(f->ReportId(), 0);
    f->PrintButton->click();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM tmp_studyplans")), QStringLiteral("2"));
    ASSERT_EQ(m_reports.Calls.size(), 1);
    // stored() cannot be used here, as its lookup by report name finds nothing. DISTINCT returning
    // the single value 0 shows that the rows were saved under report 0 and none under another key.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DISTINCT report_id FROM xp_report_signatures_new")), QStringLiteral("0"));
}

} // namespace
