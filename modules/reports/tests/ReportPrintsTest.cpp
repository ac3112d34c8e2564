// The prints of the built modules on the demo database, through the real
// bridge and the stored templates: each command runs as the user starts it
// and its preview must show the rows of its datasets, in the window and in
// the PDF the window exports.
#include "PdfText.h"
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"

#include "CathedraScheduleUnit.h"
#include "CurriculaCheckForms.h"
#include "CurriculumListForms.h"
#include "DBGridEh.h"
#include "DMReportUnit.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "PlanHoursCheckFormUnit.h"
#include "PreparedReport.h"
#include "PreviewWindow.h"
#include "RatingSchemaEditFormUnit.h"
#include "report_frames/rptFrameUnit.h"
#include "Report.h"
#include "ReportBridge.h"
#include "StudyPlanPrintFormUnit.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpCurrDetailFormUnit.h"
#include "xpCurriculumLookFormUnit.h"
#include "xpCurriculumModuleEditFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDepartmentsFormUnit.h"
#include "xpEditFormUnit.h"
#include "xpEquipmentFormUnit.h"
#include "xpExamScheduleLookFormUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpScheduleRestrictionLookForms.h"
#include "xpSchedulingGroupFormUnit.h"
#include "xpqdmJournalFormUnit.h"
#include "xpqdmJournalStudentFormUnit.h"
#include "xpqdmScheduleTeachersFormUnit.h"
#include "xpqdmSchedulingErrorsFormUnit.h"
#include "xpqdmSchedulingFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

// Drives real forms up to their print command and compares the resulting preview with the
// database. A test picks its input from the demo rows with scalar(), opens and fills the form, and
// hands the command to expectPrinted(), which checks the boxes, the preview and an exported PDF.
// Afterwards it usually reads a temporary table of the print through session() and looks for that
// value on the pages. The order matters: the temporary tables hold the data of the command just
// run, and shownText() reads the preview it left open. The functions declared here register the
// forms of their modules.
void registerOrgStructureModule(xp::TModuleRegistry &Registry);
void registerReportFramesModule(xp::TModuleRegistry &Registry);
void registerTimetableSetupModule(xp::TModuleRegistry &Registry);
void registerCurriculaModule(xp::TModuleRegistry &Registry);
void registerJournalModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::flat;
using xp::testing::pdfText;

// The demo's working curriculum of the current intake.
constexpr int DemoCurriculum = 1;

// Fixture shared by the print tests. It installs process-wide hooks in SetUp() and takes them back
// in TearDown(), and it owns the forms, so a test may return early from a failed ASSERT without
// leaking them.
class ReportPrints : public xp::testing::ModuleTest
{
protected:
    // The modules print through the shell; here it hands the runs to the bridge.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};

    static void SetUpTestSuite()
    {
        // The base goes first, since the scripts below are run through db().
        ModuleTest::SetUpTestSuite();
        // The test database is built without the demo rows: they come in once.
        const QDir demo(QStringLiteral(QOVA_DEMO_SQL_DIR));
        // Sorted by name, which fixes the order of loading: a script that needs rows of another
        // one has to sort after it.
        for (const QString &name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile file(demo.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            // The whole script is sent in one call, and an empty string means success. A failed
            // script stops the loading, since later ones may build on it.
            const QString error = db().errorOf(QString::fromUtf8(file.readAll()));
            ASSERT_TRUE(error.isEmpty()) << name.toStdString() << ": " << error.toStdString();
        }
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The service is kept as a pointer to a member of the fixture, so TearDown() has to
        // withdraw it before the fixture is destroyed.
        SetAccessService(&m_access);
        TxpFindIndicatorForm::SetTimerIntervals(1, 1);
        // Replaces the waiting of the report code: instead of sleeping it handles the pending
        // events and returns at once, whatever duration was asked for.
        setReportSleeper([](int) { QCoreApplication::processEvents(); });
        // Institution and department names are application-wide values; the study card test hands
        // them on as report parameters.
        xpApp().GOUName = QStringLiteral("Военный институт связи");
        xpApp().DepName = QStringLiteral("Учебный отдел");
    }
    void TearDown() override
    {
        // Forms go first, while the access service and the base's environment are still in place
        // for their destructors.
        m_forms.clear();
        // topLevelWidgets() returns a list of its own, so closing windows inside the loop does not
        // disturb the iteration.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<xp::report::PreviewWindow *>(w))
                w->close();
        // Asks for an existing report module instead of creating one just to empty it. Pages left
        // prepared here could otherwise turn up in the next test.
        if (TDMReport *dm = DMReportIfExists())
            dm->frxReport.prepared().clear();
        setReportSleeper(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }

    // Creates and shows a form and returns a reference that stays valid until TearDown(). Meant
    // for forms with a default constructor; the tests construct or request the others themselves
    // and add them to m_forms.
    template <class TForm> TForm &open()
    {
        auto *f = new TForm();
        m_forms.emplace_back(f);
        // Applies to forms derived from TxpLookForm that have a data source; for others the cast
        // gives null and the step is skipped. It precedes show(), so that a load started by
        // showing already runs without the indicator.
        if (auto *look = dynamic_cast<TxpLookForm *>(static_cast<QWidget *>(f)); look && look->DataSource())
            look->DataSource()->ShowIndicator = false;
        f->show();
        // Lets the work queued by show() finish before the test touches the controls.
        QApplication::processEvents();
        return *f;
    }
    // Selects by the key behind an item, not by its text or position. A missing key is recorded as
    // a failure, but the test goes on with the old selection.
    static void choose(QComboBox *Combo, qint64 Key)
    {
        for (int i = 0; i < Combo->count(); ++i)
            if (ItemKey(Combo, i) == Key) {
                Combo->setCurrentIndex(i);
                // Handlers may queue work for the new selection, so it is run before the caller
                // goes on.
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no item with key " << Key;
    }

    // Runs the command with every box it shows recorded (a box fails the
    // test unless expected), then checks the preview it opened: the report,
    // at least one page, each text on the pages and in the exported PDF.
    // Presses answers the questions the command asks, in order.
    void expectPrinted(const QString &Report, const std::function<void()> &Command, const QStringList &Texts,
                       const QList<xp::testing::ModalDriver::Action> &Answers = {})
    {
        // Names the report in failure messages. The ASSERTs below leave this function and not the
        // calling test, so the caller's later checks still run.
        SCOPED_TRACE(Report.toStdString());
        // Forgets the preview of an earlier print; otherwise a command that opens nothing would
        // pass on the old window.
        if (TDMReport *dm = DMReportIfExists())
            dm->Preview = nullptr;
        {
            // The driver lives for this block, so it answers boxes raised by the command and is
            // gone before the preview is examined.
            xp::testing::ModalDriver boxes;
            for (const auto &a : Answers)
                boxes.then(a);
            Command();
            // Two separate checks: an answer left over means a question did not come, and a
            // differing count of boxes means something unexpected was shown. With one answer and
            // two boxes, value(1) is the surplus box quoted in the message; value() also copes
            // with an index past the end.
            EXPECT_EQ(boxes.pending(), 0) << "a question was not asked";
            EXPECT_EQ(boxes.seen().size(), Answers.size()) << boxes.seen().value(Answers.size()).title.toStdString() << ": "
                                                           << boxes.seen().value(Answers.size()).text.toStdString();
        }
        // Fetched again, because the command may have created the report module that was absent
        // before.
        TDMReport *dm = DMReportIfExists();
        ASSERT_TRUE(dm && dm->Preview) << "no preview opened";
        xp::report::PreviewWindow &preview = *dm->Preview;
        // A partial match on purpose: "Учебный план" also accepts a title with a longer template
        // name.
        EXPECT_TRUE(preview.windowTitle().contains(Report)) << preview.windowTitle().toStdString();
        ASSERT_GE(preview.pages().pageCount(), 1);
        // The page texts are flattened here and the PDF text below, but the expected texts are
        // compared as given. A value that can hold line breaks should pass through flat() first.
        const QString shown = shownText();
        for (const QString &t : Texts)
            EXPECT_TRUE(shown.contains(t)) << "not in the preview: " << t.toStdString();

        // The directory and the PDF in it are removed when this object goes out of scope.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("print.pdf"));
        // Answers the export's question for a file name with a fixed path, so that no dialog
        // opens.
        xp::report::setPreviewFileQuestion([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        const bool written = preview.exportTo(QStringLiteral("PDF"));
        // Reset before the result is asserted; a failed export would otherwise leave the hook in
        // place for later tests.
        xp::report::setPreviewFileQuestion(nullptr);
        ASSERT_TRUE(written);
        const QString text = flat(pdfText(path));
        for (const QString &t : Texts)
            EXPECT_TRUE(text.contains(t)) << "not in the PDF: " << t.toStdString();
    }

    static xp::testing::ModalDriver::Action press(const QString &Caption)
    {
        // The caption is captured by value, because the action runs later, when the driver meets
        // the box.
        return [Caption](QWidget *w) { xp::testing::clickButton(w, Caption); };
    }
    // The texts of one page of the preview, a line each.
    static QString pageText(int Page)
    {
        // Page counts from zero and a preview must be open. Line breaks are kept, so callers that
        // look for longer texts flatten the result.
        QString shown;
        for (const auto &o : DMReport()->Preview->pages().page(Page).objects)
            shown += o.text + u'\n';
        return shown;
    }
    // The texts of all pages, blanks flattened.
    static QString shownText()
    {
        // Rebuilt from the open preview on each call, so it reflects the latest print.
        QString shown;
        for (int i = 0; i < DMReport()->Preview->pages().pageCount(); ++i)
            shown += pageText(i);
        return flat(shown);
    }

    // The curricula list as the menu opens it, on the demo curriculum.
    void openCurriculumList(xp::TModuleRegistry &registry, TxpCurriculumLookForm *&f)
    {
        // The list's registration must come before CreateForm(), which looks the form up by the
        // name in the request. The form comes back through a reference because an ASSERT needs a
        // function returning void; callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop when
        // it fails.
        registerCurriculumListForms(registry);
        xp::TFormRequest request;
        request.Name = QStringLiteral("CreateCurriculumLookForm");
        request.TableName = QStringLiteral("curriculum");
        request.KeyField = QStringLiteral("idcurriculum");
        request.AccessGroup = QStringLiteral("Справочники");
        request.AccessSection = QStringLiteral("Учебные планы");
        f = qobject_cast<TxpCurriculumLookForm *>(registry.CreateForm(request));
        ASSERT_NE(f, nullptr);
        m_forms.emplace_back(f);
        f->show();
        // The registry's entry loads the rows, and locating the curriculum is possible after that.
        registry.FindForm(request.Name)->Refresh(f);
        f->DataSource()->LocateID(DemoCurriculum);
        // Confirms that the cursor really moved: without this, a missing demo curriculum would
        // show up later as a wrong printout.
        ASSERT_EQ(f->DataSource()->CurrentID(), DemoCurriculum);
    }

    // Through the service's connection, which holds the temporary tables.
    QString session(const QString &Sql)
    {
        // Temporary tables belong to one connection, so a query for them goes through dm(), whose
        // connection the forms use. The callers take an empty result as "no such row".
        QString v;
        dm().GetStringFromSQL(v, Sql);
        return v;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Owns the opened forms as plain widgets; the virtual destructor of QWidget makes that enough.
    // TearDown() empties it well before the members are destroyed.
    std::vector<std::unique_ptr<QWidget>> m_forms;
};

// --- timetable --------------------------------------------------------------------

TEST_F(ReportPrints, RestrictionStatementsOfATeacherARoomAndTheGroups)
{
    const QString term = scalar(QStringLiteral("select title from terms where trmid = 5"));
    {
        auto &f = open<TxpScheduleTeacherLookForm>();
        choose(f.Term, 5);
        // The teacher of the earliest restriction in the term, with the dates as sort order, gives
        // a name the statement has to show.
        const QString teacher = scalar(QStringLiteral(
            "select xp_f_get_mid_fio(mid, 2) from schedule_teachers where term_id = 5 order by begin_date, end_date limit 1"));
        expectPrinted(QStringLiteral("Выписка по преподавателю"), [&f] { f.PrintButtonClick(); },
                      {QStringLiteral("ВЫПИСКА ПО ПРЕПОДАВАТЕЛЮ"), teacher, term, QStringLiteral("Дата нач.")});
    }
    {
        // The list offers the rooms of no building and no discipline, and every
        // demo room stands in a building: a room of its own with a restriction.
        const QString room = scalar(QStringLiteral(
            "insert into rooms (name, short_name, status, type) select 'Ауд. 999', '999', 1, min(rtid) from roomtypes "
            "returning rid"));
        ASSERT_FALSE(room.isEmpty());
        ASSERT_EQ(db().errorOf(QStringLiteral(
                      "insert into schedule_rooms (term_id, day_of_week, period_id, begin_date, end_date, reason_id, rid) "
                      "select 5, '{2}', '{}', '2026-11-02', '2026-11-06', min(clrid), %1 from cancellessonreasons").arg(room)),
                  QString());
        // Opened after both inserts, so that the room is already there when the form fills its
        // lists.
        auto &f = open<TxpScheduleRoomLookForm>();
        choose(f.Term, 5);
        choose(f.Room, room.toLongLong());
        // Reads the reason back through the restriction of this very room, so the expected text
        // does not depend on which reason has the lowest key.
        const QString reason = scalar(QStringLiteral(
            "select r.name from schedule_rooms s join cancellessonreasons r on r.clrid = s.reason_id where s.rid = %1 "
            "and s.term_id = 5 order by s.begin_date limit 1").arg(room));
        expectPrinted(QStringLiteral("Выписка по аудитории"), [&f] { f.PrintButtonClick(); },
                      {QStringLiteral("ВЫПИСКА ПО АУДИТОРИИ"),
                       scalar(QStringLiteral("select name from rooms where rid = %1").arg(room)), reason});
    }
    {
        auto &f = open<TxpScheduleGroupLookForm>();
        choose(f.Term, 5);
        // The group statement is printed without choosing a group, and the word "Все" is expected
        // on it.
        expectPrinted(QStringLiteral("Выписка по дополнительным ограничениям"), [&f] { f.PrintButtonClick(); },
                      {QStringLiteral("ВЫПИСКА ПО ДОПОЛНИТЕЛЬНЫМ ОГРАНИЧЕНИЯМ"), term, QStringLiteral("Все")});
    }
}

TEST_F(ReportPrints, ExamScheduleOfThePeriod)
{
    auto &f = open<TExamScheduleLookForm>();
    f.Refresh();
    // The period's caption is read while the argument list is built, before the command runs.
    expectPrinted(QStringLiteral("Расписание экзаменов"), [&f] { f.PrintButtonClick(); },
                  {QStringLiteral("РАСПИСАНИЕ ЭКЗАМЕНОВ"), f.cbPeriod->currentText(), QStringLiteral("Дисциплина")});
    // The first exam of the period stands on the page.
    const QString course = session(QStringLiteral("select predmet from tmp_rpt_exams order by examdate, examtime limit 1"));
    ASSERT_FALSE(course.isEmpty()) << "the demo period has exams";
    const QString shown = pageText(0);
    EXPECT_TRUE(flat(shown).contains(course)) << course.toStdString();
}

// Report 105 as the report centre prints it: its frame fills the table for
// the school year of the demo's graduates, the stored template shows them.
TEST_F(ReportPrints, GraduatesServiceIndicatorsOfTheDemoGraduationYear)
{
    // One string serves three purposes: it selects the report, names the stored template and is
    // looked for in the window title.
    const QString caption = QStringLiteral("Показатели служебной деятельности выпускников по видам подготовки");
    xp::TModuleRegistry registry;
    // The frames have to be registered before the report system can select the caption.
    registerReportFramesModule(registry);
    // The page, the indicator and the button play the part of the report centre's own controls,
    // which the frame is given to work with.
    QWidget page;
    page.show();
    TxpFindIndicatorForm indicator;
    QPushButton printButton;
    ASSERT_TRUE(ReportSystem().SelectReport(caption));
    ASSERT_EQ(ReportSystem().ShowFrame(105, &page, &indicator, &printButton), 1);
    TReportFrame *f = ReportSystem().CurrentFrame();
    ASSERT_TRUE(f);
    // Found by object name, so renaming the control in the frame breaks this test.
    auto *years = f->findChild<QComboBox *>(QStringLiteral("edtSchoolYear"));
    ASSERT_TRUE(years);
    // The latest school year without a parent in which some transfer has the status "Выпуск"; the
    // transfer date must lie within the year. Text that is no number converts to 0, which the
    // assertion below rejects.
    const qint64 year =
        session(QStringLiteral("select y.xp_key from school_year y where y.main is null and exists (select 1 from "
                               "groupuser_transfer t join xp_status s on s.xp_key = t.xp_status where s.name = 'Выпуск' "
                               "and t.xp_date between y.begdate and y.enddate) order by y.begdate desc limit 1"))
            .toLongLong();
    ASSERT_GT(year, 0) << "the demo has graduates";
    choose(years, year);
    TxpMemParamManager params;
    // Fills the temporary table and the parameters but prints nothing; the print further down is a
    // separate step that receives those parameters.
    f->BuildReport(105, params, &indicator);
    const QString faculty = session(QStringLiteral("select division from tmp_report_105 order by division limit 1"));
    ASSERT_FALSE(faculty.isEmpty()) << "the frame found the year's graduates";
    expectPrinted(caption, [&] { ShowReportWithParam(caption, params); },
                  {QStringLiteral("Учебный год: ") + years->currentText(), faculty, QStringLiteral("Выпускники")});
    // The frame was given the local page, indicator and button, so it is released while they still
    // exist.
    ReportSystem().FreeFrame();
}

TEST_F(ReportPrints, TeacherExtractOfTheWeek)
{
    // The demo teacher with the most lessons of the current term, as the user.
    const QString mid = scalar(QStringLiteral(
        "select t.mid from qdm_schedule s cross join unnest(s.teacher_mid) t(mid) join vw_schedule v on v.sheid = s.sheid "
        "where v.std_trmid = 5 group by t.mid order by count(*) desc, t.mid limit 1"));
    // The user is application-wide. The new key is set before the form is created, and the guard
    // puts the old one back even if an ASSERT returns early.
    const qint32 own = xpApp().GetUserInfo()->Mid;
    xpApp().GetUserInfo()->Mid = mid.toInt();
    const auto restore = qScopeGuard([own] { xpApp().GetUserInfo()->Mid = own; });
    auto &f = open<TxpqdmScheduleTeachersForm>();
    // The week with the most lessons of that teacher, so that the extract has rows. Among equals
    // the lowest week key wins.
    const QString week = scalar(QStringLiteral(
        "select v.week_id from qdm_schedule s join vw_schedule v on v.sheid = s.sheid where %1 = any(s.teacher_mid) "
        "and v.std_trmid = 5 group by v.week_id order by count(*) desc, v.week_id limit 1").arg(mid));
    ASSERT_TRUE(SelectComboByKey(f.WeekEdit, week.toLongLong()));
    QApplication::processEvents();
    f.cbVypiska->setCurrentIndex(0);
    expectPrinted(QStringLiteral("Выписка по преподавателям"), [&f] { f.PrintButtonClick(); },
                  {QStringLiteral("ВЫПИСКА ИЗ РАСПИСАНИЯ ЗАНЯТИЙ"), f.TeacherEdit->currentText()});
    const QString group = session(QStringLiteral("select groupname from tmp_teacher_load order by lesson_date, starttime limit 1"));
    const QString total = session(QStringLiteral("select total from tmp_vypiska_totals"));
    ASSERT_FALSE(group.isEmpty());
    EXPECT_TRUE(shownText().contains(group)) << group.toStdString();
    // The trailing blank ends the number: with a total of 12, the text "Всего 120 " does not
    // match.
    EXPECT_TRUE(shownText().contains(QStringLiteral("Всего ") + total + u' ')) << total.toStdString();
}

TEST_F(ReportPrints, GroupTimetableOfTheTermWithItsCellsLaidOut)
{
    // The busiest group of the term, with ties settled by key, so that the grid has cells to lay
    // out.
    const QString group = scalar(QStringLiteral(
        "select s.gid from qdm_schedule s join vw_schedule v on v.sheid = s.sheid where v.std_trmid = 5 "
        "group by s.gid order by count(*) desc, s.gid limit 1"));
    auto *f = new TxpSchedulingGroupForm(nullptr);
    m_forms.emplace_back(f);
    // Called directly instead of showing the window; the lists are chosen from afterwards.
    f->FormShow();
    ASSERT_TRUE(SelectComboByKey(f->SchoolYear, 3));
    // The faculty is derived from the group, as the group is then looked for in the form's list.
    // An assertion on each choice names the list that lacks its key.
    ASSERT_TRUE(SelectComboByKey(f->Facult, scalar(QStringLiteral("select idfaculty from groupname where gid = %1").arg(group)).toLongLong()));
    ASSERT_TRUE(SelectComboByKey(f->Term, 5));
    ASSERT_TRUE(SelectComboByKey(f->Group, group.toLongLong()));
    // Loads the grid for the chosen term and group; the print follows it.
    f->LoadGrid();
    // The name a group had in school year 3, taken from the history because a group's name can
    // differ between years.
    const QString name = scalar(QStringLiteral("select name from group_history where gid = %1 and school_year = 3").arg(group));
    expectPrinted(QStringLiteral("Расписание по группе"), [f] { f->PrintButtonClick(); },
                  {QStringLiteral("РАСПИСАНИЕ ЗАНЯТИЙ"), name, QStringLiteral("Осенний семестр 2026/2027")});
    // The cell of the first lesson, laid out by the form's hook (its discipline on a line of its own).
    const QString course = session(QStringLiteral(
        "select split_part(substr(cell, 4), E'\\n', 1) from tmpGrSchedule where cell is not null order by date, period_starttime limit 1"));
    ASSERT_FALSE(course.isEmpty());
    const QString shown = pageText(0);
    // Searched in the unflattened page text, as the value is a single line by construction.
    EXPECT_TRUE(shown.contains(course)) << course.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("#0 "))) << "the layout marks are gone";
}

// --- organisation structure -----------------------------------------------------------

TEST_F(ReportPrints, StaffingMapOfTheInstitution)
{
    auto *f = new TxpDepartmentsForm();
    m_forms.emplace_back(f);
    f->FormShow();
    // With no current item in the tree the print covers the whole institution and not one unit.
    f->Grid->setCurrentItem(nullptr);
    expectPrinted(QStringLiteral("Структура ВУЗа"), [f] { f->PrintButton->click(); },
                  {QStringLiteral("СТРУКТУРА ВУЗА"), QStringLiteral("Должность")});
    // The first position that carries a non-empty name; it is flattened before the search because
    // the value may contain line breaks.
    const QString head = session(QStringLiteral("select paramvalue from kmap_rpt_tmp where hasname and coalesce(paramvalue, '') <> '' order by posid limit 1"));
    ASSERT_FALSE(head.isEmpty()) << "the demo units have heads";
    EXPECT_TRUE(shownText().contains(flat(head))) << head.toStdString();
}

TEST_F(ReportPrints, LabelsOfTheMarkedEquipment)
{
    xp::TModuleRegistry modules;
    registerOrgStructureModule(modules);
    xp::TFormRequest r;
    r.Name = QStringLiteral("TxpEquipmentForm");
    auto *list = qobject_cast<TxpEquipmentForm *>(modules.CreateForm(r));
    ASSERT_NE(list, nullptr);
    m_forms.emplace_back(list);
    list->show();
    QApplication::processEvents();
    xp::MemTable *t = list->DataSource()->MemTable();
    // Two records are needed, since rows 0 and 1 are marked below.
    ASSERT_GE(t->recordCount(), 2);
    const int key = t->indexOfField(u"idequipment");
    QStringList names;
    for (int row : {0, 1}) {
        // The same row number addresses the grid and the memory table, so the names read by key
        // are those of the marked records. The labels must then show both names and a count of 2.
        list->DataGrid->setMarked(row, true);
        names << scalar(QStringLiteral("select equipname from equipment where idequipment = %1").arg(t->value(row, key).toInt()));
    }
    expectPrinted(QStringLiteral("Этикетка (Оборудование и ТМЦ)"), [list] { list->PrintButtonClick(); },
                  {QStringLiteral("ЭТИКЕТКИ ОБОРУДОВАНИЯ И ТМЦ"), names[0], names[1], QStringLiteral("Всего наименований: 2")});
}

// --- timetable settings -----------------------------------------------------------------

TEST_F(ReportPrints, ChecksOfTheTimetableVariant)
{
    TxpqdmSchedulingErrorsForm f;
    // The check has to run before the print, which reports its findings. The argument 1 is the
    // variant whose name is looked up next.
    ASSERT_TRUE(f.CheckTerm(1)) << "the demo variant has findings";
    const QString variant = scalar(QStringLiteral("select sh_var_name from qdm_schedule_variants where sh_var_id = 1"));
    expectPrinted(QStringLiteral("Корректность варианта расписания"), [&f] { f.Print_AdvGlowButton->click(); },
                  {QStringLiteral("Ошибки расписания"), variant});
    // Takes a group from the first check's table and falls back to the second when that one has
    // none, so the test works with findings of either kind.
    const QString group = session(QStringLiteral(
        "select coalesce((select groups from tmp_schedule_check_01a limit 1), (select name_group from tmp_schedule_check_02a limit 1))"));
    ASSERT_FALSE(group.isEmpty());
    EXPECT_TRUE(shownText().contains(flat(group))) << group.toStdString();
}

TEST_F(ReportPrints, WeekOfACathedra)
{
    xp::TModuleRegistry registry;
    registerTimetableSetupModule(registry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TCathedraSchedule");
    auto *f = qobject_cast<TCathedraSchedule *>(registry.CreateForm(request));
    ASSERT_NE(f, nullptr);
    m_forms.emplace_back(f);
    f->show();
    QApplication::processEvents();
    // The year is chosen before the week, and the events are processed in between so that the list
    // of weeks can follow it.
    ASSERT_TRUE(SelectComboByKey(f->cbYear, 3));
    QApplication::processEvents();
    // The cathedra with the most lessons of the current week.
    const QString week = scalar(QStringLiteral("select week_id from qdm_weeks where current_date between wstart_date and wend_date"));
    ASSERT_TRUE(SelectComboByKey(f->cbWeek, week.toLongLong()));
    // The cathedra is reached through the disciplines of the week's lessons; the one with the most
    // rows is taken, and the lowest key breaks a tie.
    const QString cathedra = scalar(QStringLiteral(
        "select c.cathedraid from qdm_schedule s join vw_schedule v on v.sheid = s.sheid join course2cathedra c on c.cid = s.cid "
        "where v.week_id = %1 group by c.cathedraid order by count(*) desc, c.cathedraid limit 1").arg(week));
    ASSERT_TRUE(SelectComboByKey(f->cbCathedra, cathedra.toLongLong()));
    QApplication::processEvents();
    expectPrinted(QStringLiteral("Расписание учебных занятий кафедры"), [f] { f->PrintButton->click(); },
                  {QStringLiteral("Расписание учебных занятий кафедры"), QStringLiteral("Преподаватель")});
    const QString teacher = session(QStringLiteral("select teacher from tmp_cathedra_schedule where coalesce(teacher, '') <> '' limit 1"));
    ASSERT_FALSE(teacher.isEmpty()) << "the cathedra teaches in the week";
    EXPECT_TRUE(shownText().contains(flat(teacher))) << teacher.toStdString();
    // The cathedra's name comes from the permanent table and not from the print's own data, so it
    // confirms that the chosen cathedra was printed.
    EXPECT_TRUE(shownText().contains(flat(scalar(QStringLiteral("select cathedra from cathedras where idcathedra = %1").arg(cathedra)))));
}

// --- curricula ----------------------------------------------------------------------------

TEST_F(ReportPrints, ControlOfTheProgrammesAndPlansOfACurriculum)
{
    xp::TModuleRegistry registry;
    TxpCurriculumLookForm *f = nullptr;
    ASSERT_NO_FATAL_FAILURE(openCurriculumList(registry, f));
    // Marks the record that openCurriculumList() made current. The command then asks one question,
    // which is answered with "Да".
    f->DataGrid->setMarked(f->DataGrid->currentRecord(), true);
    expectPrinted(QStringLiteral("Контроль списка рабочих программ дисциплин и тематических планов"),
                  [f] { f->OVP_AdvGlowButton1->click(); },
                  {QStringLiteral("Контроль списка рабочих программ"),
                   scalar(QStringLiteral("select cname from curriculum where idcurriculum = %1").arg(DemoCurriculum))},
                  {press(QStringLiteral("Да"))});
    // Picks a discipline that has a programme, so the expected row is one with content.
    const QString dis = session(QStringLiteral("select dis from tmp_cur_rpd_tp_control where coalesce(rpd, '') <> '' limit 1"));
    ASSERT_FALSE(dis.isEmpty()) << "the demo plan has programmes";
    EXPECT_TRUE(shownText().contains(flat(dis))) << dis.toStdString();
}

TEST_F(ReportPrints, CurriculumPrintout)
{
    xp::TModuleRegistry registry;
    TxpCurriculumLookForm *f = nullptr;
    ASSERT_NO_FATAL_FAILURE(openCurriculumList(registry, f));
    // The name follows the plan's level and standard: one of the "Учебный план ..." templates.
    // The printout's progress window is left to close itself.
    expectPrinted(QStringLiteral("Учебный план"), [f] { f->PrintButton->click(); }, {QStringLiteral("УЧЕБНЫЙ ПЛАН")},
                  {[](QWidget *) {}});
    const QString discipline = session(QStringLiteral("select discipline from tmp_plan where cid > 0 order by id_row limit 1"));
    ASSERT_FALSE(discipline.isEmpty());
    EXPECT_TRUE(shownText().contains(flat(discipline))) << discipline.toStdString();
}

TEST_F(ReportPrints, ProgrammesAndPlansByCathedras)
{
    xp::TModuleRegistry registry;
    xp::registerCurriculaCheckForms(registry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TPlanHoursCheckForm");
    auto *f = qobject_cast<TPlanHoursCheckForm *>(registry.CreateForm(request));
    ASSERT_NE(f, nullptr);
    m_forms.emplace_back(f);
    f->show();
    // The list is searched by key, since the position of the curriculum in it is not fixed. If the
    // key were absent, nothing would be checked and the print would lack its input.
    for (int i = 0; i < f->cbPlan->Count(); ++i)
        if (f->cbPlan->GetItemKey(i) == DemoCurriculum)
            f->cbPlan->SetChecked(i, true);
    expectPrinted(QStringLiteral("Сведения о заполнении рабочих программ и тематических планов дисциплин по кафедрам"),
                  [f] { f->CntButton->click(); },
                  {QStringLiteral("Сведения о заполнении рабочих программ и тематических планов дисциплин по кафедрам")});
    const QString cathedra = session(QStringLiteral("select cathedra from tmp_cnt order by num limit 1"));
    ASSERT_FALSE(cathedra.isEmpty()) << "the demo has approved curricula";
    EXPECT_TRUE(shownText().contains(flat(cathedra))) << cathedra.toStdString();
}

// Adds the opening of the curriculum's detail form to the fixture, for the two prints started from
// there.
class ReportPrintsOfThePlan : public ReportPrints
{
protected:
    TxpCurrDetailForm *openPlan()
    {
        auto *f = new TxpCurrDetailForm();
        m_forms.emplace_back(f);
        // Key, standard and name are set by hand, and all of them before LoadPlan(), because no
        // list opens the form here.
        f->CurriculumId = DemoCurriculum;
        f->StandardGeneration = QStringLiteral("3++");
        f->CurriculumName = scalar(QStringLiteral("select cname from curriculum where idcurriculum = %1").arg(DemoCurriculum));
        // Fills the plan's data on the service's connection; it has to run before LoadPlan() and
        // on the same connection.
        dm().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_new2(%1); ").arg(DemoCurriculum));
        f->LoadPlan();
        return f;
    }
};

TEST_F(ReportPrintsOfThePlan, CurriculumByCathedras)
{
    TxpCurrDetailForm *f = openPlan();
    // Answers the print's own dialog. The combo is found by object name, and the dialog is left
    // through its print button, after which the command goes on.
    const auto dialog = [](QWidget *modal) {
        auto *combo = modal->findChild<QComboBox *>(QStringLiteral("cbCathedras"));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findText(QStringLiteral("Все")));
        xp::testing::clickButton(modal, QStringLiteral("Печать"));
    };
    expectPrinted(QStringLiteral("Учебный план (распределение по кафедрам)"), [f] { f->CathedraLoad->click(); },
                  {QStringLiteral("Учебный план (распределение по кафедрам)"), f->CurriculumName}, {dialog});
    // Joins two columns of one row with a bar, so both expected texts belong to the same
    // discipline. A row "Физика|Кафедра 1" is checked as "Физика" and "Кафедра 1".
    const QString row = session(QStringLiteral("select discipline || '|' || cathedra from tmp_print_plan where cid > 0 order by id_row limit 1"));
    ASSERT_FALSE(row.isEmpty());
    for (const QString &part : row.split(u'|'))
        EXPECT_TRUE(shownText().contains(flat(part))) << part.toStdString();
}

TEST_F(ReportPrintsOfThePlan, CompetenceMatrix)
{
    TxpCurrDetailForm *f = openPlan();
    // No answers are passed, so any box shown by this command fails the test.
    expectPrinted(QStringLiteral("Матрица компетенций"), [f] { f->Competences->click(); }, {QStringLiteral("МАТРИЦА КОМПЕТЕНЦИЙ")});
    const QString discipline = session(QStringLiteral("select discipline from tmp_competences_matrix order by npp limit 1"));
    ASSERT_FALSE(discipline.isEmpty()) << "the demo programmes name indicators";
    EXPECT_TRUE(shownText().contains(flat(discipline))) << discipline.toStdString() << " in " << shownText().toStdString();
}

TEST_F(ReportPrints, ProgrammeOfACurriculumModule)
{
    xp::TModuleRegistry modules;
    // The registry of edit forms is global. It is emptied before the registration and again by the
    // guard, so that no entry of this test remains for another one.
    EditFormRegistry().Clear();
    registerCurriculaModule(modules);
    const auto clear = qScopeGuard([] { EditFormRegistry().Clear(); });
    // Opens record 1 of the table by its key field. The reference is held to the end of the test,
    // as the pointer below merely looks into it.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("curriculum_module"), QStringLiteral("id"), nullptr, QString(), 1);
    auto *f = qobject_cast<TxpCurriculumModuleEditForm *>(ref.get());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->ShowIfUnlocked());
    // Guards run in reverse order of declaration, so the form is closed before the registry is
    // cleared. The flag suppresses the question on closing, and the posted deletions are delivered
    // by hand because no event loop runs at this point.
    const auto close = qScopeGuard([f] {
        f->CloseWithoutQuestion = true;
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    expectPrinted(QStringLiteral("Рабочая программа модуля"), [f] { f->PrintButtonClick(); },
                  {QStringLiteral("РАБОЧАЯ ПРОГРАММА МОДУЛЯ"), scalar(QStringLiteral("select title from curriculum_module where id = 1"))});
    // Taken at a level above 0, so the expected text is an entry below the top level.
    const QString theme = session(QStringLiteral("select title from tmp_themes where level > 0 order by mode, tlid, sortnum limit 1"));
    ASSERT_FALSE(theme.isEmpty()) << "the demo module has approved programmes";
    EXPECT_TRUE(shownText().contains(flat(theme))) << theme.toStdString();
}

TEST_F(ReportPrints, CalendarOfTheStudyProcess)
{
    auto *f = new TStudyPlanPrintForm();
    m_forms.emplace_back(f);
    f->show();
    ASSERT_TRUE(SelectComboByKey(f->cxYear, 3));
    // The calendar is loaded anew for the chosen year before it is printed.
    f->ReloadButton->click();
    expectPrinted(QStringLiteral("График календарь учебного процесса из учебных календарей"), [f] { f->PrintButton->click(); },
                  {QStringLiteral("ГРАФИК-КАЛЕНДАРЬ УЧЕБНОГО ПРОЦЕССА"), f->cxYear->currentText()});
    // Group and process of the first record. The query for the grid's row label uses the same sort
    // order, so both describe the same record.
    const QString row = session(QStringLiteral("select name || '|' || process_name from tmp_studyplans order by faculty, kurs, name, date_from limit 1"));
    ASSERT_FALSE(row.isEmpty()) << "the demo calendar covers groups of the year";
    for (const QString &part : row.split(u'|'))
        EXPECT_TRUE(shownText().contains(flat(part))) << part.toStdString();
    // The week grid: each group's row and the legend of the codes.
    EXPECT_TRUE(shownText().contains(QStringLiteral("Группа / неделя с")));
    // For year of study 2 and a group "21" the expected label is "2 курс, 21".
    EXPECT_TRUE(shownText().contains(session(QStringLiteral(
        "select concat(kurs, ' курс, ', name) from tmp_studyplans order by faculty, kurs, name, date_from limit 1"))));
    // The second half of the pair is the process name, expected here after a dash as the legend
    // writes it.
    EXPECT_TRUE(shownText().contains(QStringLiteral("— ") + row.section(u'|', 1, 1)));
}

// --- journal ------------------------------------------------------------------------------

TEST_F(ReportPrints, ClassJournalOfAGroupAndDiscipline)
{
    const QString group = QStringLiteral("5");
    // The discipline with the most lessons for this group in the term, so that the journal has
    // columns to print.
    const QString course = scalar(QStringLiteral(
        "select s.cid from qdm_schedule s join vw_schedule v on v.sheid = s.sheid where s.gid = %1 and v.std_trmid = 5 "
        "group by s.cid order by count(*) desc, s.cid limit 1").arg(group));
    auto *f = new TxpqdmJournalForm(nullptr);
    m_forms.emplace_back(f);
    f->show();
    QApplication::processEvents();
    ASSERT_TRUE(SelectComboByKey(f->ClassNameEdit, group.toLongLong()));
    ASSERT_TRUE(SelectComboByKey(f->PredmetEdit, course.toLongLong()));
    // The journal is reloaded after group and discipline are both set, and the print follows the
    // loaded table.
    f->RefreshButton->click();
    expectPrinted(QStringLiteral("Журнал занятий"), [f] { f->PrintButton->click(); },
                  {QStringLiteral("ЖУРНАЛ УЧЕТА УЧЕБНЫХ ЗАНЯТИЙ"), scalar(QStringLiteral("select title from courses where cid = %1").arg(course))});
    const QString student = session(QStringLiteral("select student from ReportTable where coalesce(student, '') <> '' order by student limit 1"));
    ASSERT_FALSE(student.isEmpty()) << "the demo group has learners in the journal";
    EXPECT_TRUE(shownText().contains(flat(student))) << student.toStdString();
}

TEST_F(ReportPrints, PracticeJournalOfAGroup)
{
    // Process 5 is the journal's practice; the demo holds one such lesson.
    const QString lesson = scalar(QStringLiteral(
        "select s.gid || '|' || s.cid from qdm_schedule s join eventtools e on e.typeid = s.pair_type_id "
        "join vw_schedule v on v.sheid = s.sheid where e.processtypeid = 5 and v.std_trmid = 5 order by s.sheid limit 1"));
    ASSERT_FALSE(lesson.isEmpty());
    auto *f = new TxpqdmJournalForm(nullptr);
    m_forms.emplace_back(f);
    f->show();
    QApplication::processEvents();
    ASSERT_TRUE(SelectComboByKey(f->ClassNameEdit, lesson.section(u'|', 0, 0).toLongLong()));
    ASSERT_TRUE(SelectComboByKey(f->PredmetEdit, lesson.section(u'|', 1, 1).toLongLong()));
    // The demo's process 5 is outside the summary groups the list offers: the item as the journal's own tests add it.
    if (!SelectComboByKey(f->ProcessTypeEdit, 5)) {
        // The key is stored as a 64-bit integer, the type SelectComboByKey() is given, and the
        // selection is then tried a second time.
        f->ProcessTypeEdit->addItem(QStringLiteral("Практика"), QVariant(qint64(5)));
        ASSERT_TRUE(SelectComboByKey(f->ProcessTypeEdit, 5));
    }
    f->RefreshButton->click();
    expectPrinted(QStringLiteral("Журнал группы.Практика и войсковая стажировка"), [f] { f->PrintButton->click(); },
                  {scalar(QStringLiteral("select title from courses where cid = %1").arg(lesson.section(u'|', 1, 1)))});
}

TEST_F(ReportPrints, GradeBookOfALearner)
{
    // The lowest key among the students, which makes the choice repeatable.
    const qint32 student = scalar(QStringLiteral("select min(mid) from students")).toInt();
    // A self-study hour of his group has no discipline: it makes no row of the book.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, "
                                          "teacher_mid, rid, hours) SELECT 99001, 1, 6, 6, gu.gid, NULL, '{}', '{}', 2 "
                                          "FROM groupuser gu WHERE gu.mid = %1 LIMIT 1").arg(student)),
              QString());
    // Declared right after the insert, so the extra lesson is removed however the test ends.
    const auto drop = qScopeGuard([] { db().errorOf(QStringLiteral("DELETE FROM qdm_schedule WHERE sheid = 99001")); });
    auto *f = new TxpqdmJournalStudentForm(nullptr);
    m_forms.emplace_back(f);
    // Set before show(), so the form already knows its learner when it loads.
    f->StudentMid = student;
    f->show();
    QApplication::processEvents();
    f->NextButton->click(); // "Обновить"
    // This question goes through the fixture's dialog service and not through a modal window, so
    // the answer is queued here and expectPrinted() receives none.
    m_dialogs.addAnswer(false); // without the photo
    expectPrinted(QStringLiteral("Электронная зачетка"), [f] { f->PrintButton->click(); },
                  {QStringLiteral("Электронная зачетная книжка")});
    const QString course = session(QStringLiteral("select title from report_gradebook order by title limit 1"));
    ASSERT_FALSE(course.isEmpty()) << "the learner has disciplines";
    // The inserted lesson has no discipline, so a row for it would have an empty cid, which
    // coalesce() turns into 0 and the count would catch.
    EXPECT_EQ(session(QStringLiteral("select count(*) from report_gradebook where coalesce(cid, 0) <= 0")),
              QStringLiteral("0"));
    EXPECT_TRUE(shownText().contains(flat(course))) << course.toStdString();
}

TEST_F(ReportPrints, RatingSchemaWithItsIndicators)
{
    xp::TModuleRegistry modules;
    EditFormRegistry().Clear();
    registerJournalModule(modules);
    const auto clear = qScopeGuard([] { EditFormRegistry().Clear(); });
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("rating_schema"), QStringLiteral("id"), nullptr, QString(), 1);
    auto *f = qobject_cast<TRatingSchemaEditForm *>(ref.get());
    ASSERT_NE(f, nullptr);
    // The form must obtain its record before it can print; a lock held elsewhere would make this
    // false.
    ASSERT_TRUE(f->ShowIfUnlocked());
    const auto close = qScopeGuard([f] {
        f->CloseWithoutQuestion = true;
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    expectPrinted(QStringLiteral("Рейтинговая схема"), [f] { f->btnPrintClick(); },
                  {scalar(QStringLiteral("select title from rating_schema where id = 1"))});
    // The first indicator by its number, read from the table the print has just filled.
    const QString indicator = session(QStringLiteral("select title from tmp_indicators order by dnum limit 1"));
    ASSERT_FALSE(indicator.isEmpty());
    EXPECT_TRUE(shownText().contains(flat(indicator))) << indicator.toStdString();
}

TEST_F(ReportPrints, WorkTableOfTheTimetableEditor)
{
    xpApp().IsLessonPair = true;
    auto *f = new TxpqdmSchedulingForm(nullptr, QStringLiteral("Main"));
    m_forms.emplace_back(f);
    f->UpdateAccess();
    // These selections are not asserted one by one; a wrong one shows up as an empty course below.
    SelectComboByKey(f->cxcbxSchoolYears, 3);
    SelectComboByKey(f->cxCbxFacult, 1);
    // Like the cathedra test, this needs a demo week that contains the current date.
    const QString week = scalar(QStringLiteral("select week_id from qdm_weeks where current_date between wstart_date and wend_date"));
    SelectComboByKey(f->cbWeek, week.toLongLong());
    SelectComboByKey(f->cxcbxScheduleVariants, 1);
    f->LoadWeekGrid(true, QStringLiteral("0"));
    // Read before the print, because loading the week already fills this table. Rows without a
    // discipline are left out.
    const QString course = session(QStringLiteral(
        "select coursename from schedulingt where coalesce(sh_cid, 0) > 0 order by day_of_week, starttime, groupname limit 1"));
    ASSERT_FALSE(course.isEmpty()) << "the demo week has lessons";
    expectPrinted(QStringLiteral("Расписание (New)"), [f] { f->PrintButtonClick(); },
                  {QStringLiteral("РАСПИСАНИЕ ЗАНЯТИЙ"), course});
}

// --- the main window's two prints, through the shell's report service ---------------------

TEST_F(ReportPrints, QrCodeInstructionsAndStudyCards)
{
    expectPrinted(QStringLiteral("Порядок использования QR-кода"),
                  [] { ShowReportRequest({QStringLiteral("Порядок использования QR-кода"), {}, {}, 0}); },
                  {QStringLiteral("QR")});
    // The card of each chosen personal file is one part; the preview shows them all.
    const QStringList files = scalar(QStringLiteral("select string_agg(xp_pf_id::text, ',' order by xp_pf_id) from "
                                                    "(select xp_pf_id from xp_personal_file order by xp_pf_id limit 2) f"))
                                  .split(u',');
    ASSERT_EQ(files.size(), 2);
    expectPrinted(QStringLiteral("Учебная карточка курсанта"),
                  [this, &files] {
                      for (int i = 0; i < files.size(); ++i) {
                          // The card's data is filled again before each request, as the request
                          // prints what the function has just prepared.
                          dm().ExecuteSQL(QStringLiteral("SELECT xp_fill_report_card(%1, False)").arg(files[i]));
                          ShowReportRequest({QStringLiteral("Учебная карточка курсанта"),
                                             {QStringLiteral("UserName"), QStringLiteral("GOU_Name"), QStringLiteral("Dep_Name")},
                                             {QStringLiteral("Админ"), xpApp().GOUName, xpApp().DepName},
                                             i + 1});
                      }
                      // Called once after the loop, so that the window shows the collected parts
                      // together.
                      PreviewPreparedReport();
                  },
                  {QStringLiteral("УЧЕБНАЯ КАРТОЧКА КУРСАНТА"),
                   scalar(QStringLiteral("select xp_f_get_mid_fio(mid, 0) from xp_personal_file where xp_pf_id = %1").arg(files[1]))});
    // Two files give two pages. Along with the name from the second file, this shows that the
    // later part was added and did not replace the first.
    EXPECT_EQ(DMReport()->Preview->pages().pageCount(), 2);
}

} // namespace
