// The prints of the built modules on the demo database, through the real
// bridge and the stored templates: each command runs as the user starts it
// and its preview must show the rows of its datasets, in the window and in
// the PDF the window exports.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "TestModuleShell.h"
#include "QStringPrintTo.h"

#include "DMReportUnit.h"
#include "ExportFilter.h"
#include "PreparedReport.h"
#include "PreviewWindow.h"
#include "Report.h"
#include "ReportBridge.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include "xpDepartmentsFormUnit.h"
#include "xpEquipmentFormUnit.h"
#include "xpExamScheduleLookFormUnit.h"
#include "xpScheduleRestrictionLookForms.h"
#include "xpSchedulingGroupFormUnit.h"
#include "xpqdmScheduleTeachersFormUnit.h"
#include "xpqdmSchedulingErrorsFormUnit.h"
#include "CathedraScheduleUnit.h"
#include "ModuleContract.h"
#include "MemTable.h"
#include "DBGridEh.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

void registerOrgStructureModule(xp::TModuleRegistry &Registry);
void registerTimetableSetupModule(xp::TModuleRegistry &Registry);

namespace {

QString pdfText(const QString &Path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), Path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Blanks and line breaks as one blank, so that a text wrapped in a cell
// still reads as one.
QString flat(const QString &Text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(Text).replace(blanks, QStringLiteral(" "));
}

class ReportPrints : public xp::testing::ModuleTest
{
protected:
    // The modules print through the shell; here it hands the runs to the bridge.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};

    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The test database is built without the demo rows: they come in once.
        const QDir demo(QStringLiteral(QOVA_DEMO_SQL_DIR));
        for (const QString &name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile file(demo.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QString error = db().errorOf(QString::fromUtf8(file.readAll()));
            ASSERT_TRUE(error.isEmpty()) << name.toStdString() << ": " << error.toStdString();
        }
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        TxpFindIndicatorForm::SetTimerIntervals(1, 1);
        setReportSleeper([](int) { QCoreApplication::processEvents(); });
        xpApp().GOUName = QStringLiteral("Военный институт связи");
        xpApp().DepName = QStringLiteral("Учебный отдел");
    }
    void TearDown() override
    {
        m_forms.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<xp::report::PreviewWindow *>(w))
                w->close();
        if (TDMReport *dm = DMReportIfExists())
            dm->frxReport.prepared().clear();
        setReportSleeper(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }

    template <class TForm> TForm &open()
    {
        auto *f = new TForm();
        m_forms.emplace_back(f);
        if (auto *look = dynamic_cast<TxpLookForm *>(static_cast<QWidget *>(f)); look && look->DataSource())
            look->DataSource()->ShowIndicator = false;
        f->show();
        QApplication::processEvents();
        return *f;
    }
    static void choose(QComboBox *Combo, qint64 Key)
    {
        for (int i = 0; i < Combo->count(); ++i)
            if (ItemKey(Combo, i) == Key) {
                Combo->setCurrentIndex(i);
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no item with key " << Key;
    }

    // Runs the command with every box it shows recorded (a box fails the
    // test unless expected), then checks the preview it opened: the report,
    // at least one page, each text on the pages and in the exported PDF.
    void expectPrinted(const QString &Report, const std::function<void()> &Command, const QStringList &Texts)
    {
        SCOPED_TRACE(Report.toStdString());
        if (TDMReport *dm = DMReportIfExists())
            dm->Preview = nullptr;
        {
            xp::testing::ModalDriver none;
            Command();
            EXPECT_TRUE(none.seen().isEmpty()) << none.seen().value(0).title.toStdString() << ": "
                                               << none.seen().value(0).text.toStdString();
        }
        TDMReport *dm = DMReportIfExists();
        ASSERT_TRUE(dm && dm->Preview) << "no preview opened";
        xp::report::PreviewWindow &preview = *dm->Preview;
        EXPECT_TRUE(preview.windowTitle().contains(Report)) << preview.windowTitle().toStdString();
        ASSERT_GE(preview.pages().pageCount(), 1);
        QString shown;
        for (const auto &page : preview.pages().pages())
            for (const auto &o : page.objects)
                shown += o.text + u'\n';
        shown = flat(shown);
        for (const QString &t : Texts)
            EXPECT_TRUE(shown.contains(t)) << "not in the preview: " << t.toStdString();

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("print.pdf"));
        xp::report::setPreviewFileQuestion([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        const bool written = preview.exportTo(QStringLiteral("PDF"));
        xp::report::setPreviewFileQuestion(nullptr);
        ASSERT_TRUE(written);
        const QString text = flat(pdfText(path));
        for (const QString &t : Texts)
            EXPECT_TRUE(text.contains(t)) << "not in the PDF: " << t.toStdString();
    }

    // Through the service's connection, which holds the temporary tables.
    QString session(const QString &Sql)
    {
        QString v;
        dm().GetStringFromSQL(v, Sql);
        return v;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<std::unique_ptr<QWidget>> m_forms;
};

// --- timetable --------------------------------------------------------------------

TEST_F(ReportPrints, RestrictionStatementsOfATeacherARoomAndTheGroups)
{
    const QString term = scalar(QStringLiteral("select title from terms where trmid = 5"));
    {
        auto &f = open<TxpScheduleTeacherLookForm>();
        choose(f.Term, 5);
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
        auto &f = open<TxpScheduleRoomLookForm>();
        choose(f.Term, 5);
        choose(f.Room, room.toLongLong());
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
        expectPrinted(QStringLiteral("Выписка по дополнительным ограничениям"), [&f] { f.PrintButtonClick(); },
                      {QStringLiteral("ВЫПИСКА ПО ДОПОЛНИТЕЛЬНЫМ ОГРАНИЧЕНИЯМ"), term, QStringLiteral("Все")});
    }
}

TEST_F(ReportPrints, ExamScheduleOfThePeriod)
{
    auto &f = open<TExamScheduleLookForm>();
    f.Refresh();
    expectPrinted(QStringLiteral("Расписание экзаменов"), [&f] { f.PrintButtonClick(); },
                  {QStringLiteral("РАСПИСАНИЕ ЭКЗАМЕНОВ"), f.cbPeriod->currentText(), QStringLiteral("Дисциплина")});
    // The first exam of the period stands on the page.
    const QString course = session(QStringLiteral("select predmet from tmp_rpt_exams order by examdate, examtime limit 1"));
    ASSERT_FALSE(course.isEmpty()) << "the demo period has exams";
    QString shown;
    for (const auto &o : DMReport()->Preview->pages().page(0).objects)
        shown += o.text + u'\n';
    EXPECT_TRUE(flat(shown).contains(course)) << course.toStdString();
}

TEST_F(ReportPrints, TeacherExtractOfTheWeek)
{
    // The demo teacher with the most lessons of the current term, as the user.
    const QString mid = scalar(QStringLiteral(
        "select t.mid from qdm_schedule s cross join unnest(s.teacher_mid) t(mid) join vw_schedule v on v.sheid = s.sheid "
        "where v.std_trmid = 5 group by t.mid order by count(*) desc, t.mid limit 1"));
    const qint32 own = xpApp().GetUserInfo()->Mid;
    xpApp().GetUserInfo()->Mid = mid.toInt();
    const auto restore = qScopeGuard([own] { xpApp().GetUserInfo()->Mid = own; });
    auto &f = open<TxpqdmScheduleTeachersForm>();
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
    QString shown;
    for (const auto &page : DMReport()->Preview->pages().pages())
        for (const auto &o : page.objects)
            shown += o.text + u'\n';
    EXPECT_TRUE(flat(shown).contains(group)) << group.toStdString();
    EXPECT_TRUE(flat(shown).contains(QStringLiteral("Всего ") + total + u' ')) << total.toStdString();
}

TEST_F(ReportPrints, GroupTimetableOfTheTermWithItsCellsLaidOut)
{
    const QString group = scalar(QStringLiteral(
        "select s.gid from qdm_schedule s join vw_schedule v on v.sheid = s.sheid where v.std_trmid = 5 "
        "group by s.gid order by count(*) desc, s.gid limit 1"));
    auto *f = new TxpSchedulingGroupForm(nullptr);
    m_forms.emplace_back(f);
    f->FormShow();
    ASSERT_TRUE(SelectComboByKey(f->SchoolYear, 3));
    ASSERT_TRUE(SelectComboByKey(f->Facult, scalar(QStringLiteral("select idfaculty from groupname where gid = %1").arg(group)).toLongLong()));
    ASSERT_TRUE(SelectComboByKey(f->Term, 5));
    ASSERT_TRUE(SelectComboByKey(f->Group, group.toLongLong()));
    f->LoadGrid();
    const QString name = scalar(QStringLiteral("select name from group_history where gid = %1 and school_year = 3").arg(group));
    expectPrinted(QStringLiteral("Расписание по группе"), [f] { f->PrintButtonClick(); },
                  {QStringLiteral("РАСПИСАНИЕ ЗАНЯТИЙ"), name, QStringLiteral("Осенний семестр 2026/2027")});
    // The cell of the first lesson, laid out by the form's hook (its discipline on a line of its own).
    const QString course = session(QStringLiteral(
        "select split_part(substr(cell, 4), E'\\n', 1) from tmpGrSchedule where cell is not null order by date, period_starttime limit 1"));
    ASSERT_FALSE(course.isEmpty());
    QString shown;
    for (const auto &o : DMReport()->Preview->pages().page(0).objects)
        shown += o.text + u'\n';
    EXPECT_TRUE(shown.contains(course)) << course.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("#0 "))) << "the layout marks are gone";
}

// --- organisation structure -----------------------------------------------------------

TEST_F(ReportPrints, StaffingMapOfTheInstitution)
{
    auto *f = new TxpDepartmentsForm();
    m_forms.emplace_back(f);
    f->FormShow();
    f->Grid->setCurrentItem(nullptr);
    expectPrinted(QStringLiteral("Структура ВУЗа"), [f] { f->PrintButton->click(); },
                  {QStringLiteral("СТРУКТУРА ВУЗА"), QStringLiteral("Должность")});
    const QString head = session(QStringLiteral("select paramvalue from kmap_rpt_tmp where hasname and coalesce(paramvalue, '') <> '' order by posid limit 1"));
    ASSERT_FALSE(head.isEmpty()) << "the demo units have heads";
    QString shown;
    for (const auto &page : DMReport()->Preview->pages().pages())
        for (const auto &o : page.objects)
            shown += o.text + u'\n';
    EXPECT_TRUE(flat(shown).contains(flat(head))) << head.toStdString();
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
    ASSERT_GE(t->recordCount(), 2);
    const int key = t->indexOfField(u"idequipment");
    QStringList names;
    for (int row : {0, 1}) {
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
    ASSERT_TRUE(f.CheckTerm(1)) << "the demo variant has findings";
    const QString variant = scalar(QStringLiteral("select sh_var_name from qdm_schedule_variants where sh_var_id = 1"));
    expectPrinted(QStringLiteral("Корректность варианта расписания"), [&f] { f.Print_AdvGlowButton->click(); },
                  {QStringLiteral("Ошибки расписания"), variant});
    const QString group = session(QStringLiteral(
        "select coalesce((select groups from tmp_schedule_check_01a limit 1), (select name_group from tmp_schedule_check_02a limit 1))"));
    ASSERT_FALSE(group.isEmpty());
    QString shown;
    for (const auto &page : DMReport()->Preview->pages().pages())
        for (const auto &o : page.objects)
            shown += o.text + u'\n';
    EXPECT_TRUE(flat(shown).contains(flat(group))) << group.toStdString();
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
    ASSERT_TRUE(SelectComboByKey(f->cbYear, 3));
    QApplication::processEvents();
    // The cathedra with the most lessons of the current week.
    const QString week = scalar(QStringLiteral("select week_id from qdm_weeks where current_date between wstart_date and wend_date"));
    ASSERT_TRUE(SelectComboByKey(f->cbWeek, week.toLongLong()));
    const QString cathedra = scalar(QStringLiteral(
        "select c.cathedraid from qdm_schedule s join vw_schedule v on v.sheid = s.sheid join course2cathedra c on c.cid = s.cid "
        "where v.week_id = %1 group by c.cathedraid order by count(*) desc, c.cathedraid limit 1").arg(week));
    ASSERT_TRUE(SelectComboByKey(f->cbCathedra, cathedra.toLongLong()));
    QApplication::processEvents();
    const QString name = scalar(QStringLiteral("select cathedra from cathedras where idcathedra = %1").arg(cathedra));
    expectPrinted(QStringLiteral("Расписание учебных занятий кафедры"), [f] { f->PrintButton->click(); },
                  {QStringLiteral("Расписание учебных занятий кафедры"), QStringLiteral("Преподаватель")});
    const QString teacher = session(QStringLiteral("select teacher from tmp_cathedra_schedule where coalesce(teacher, '') <> '' limit 1"));
    ASSERT_FALSE(teacher.isEmpty()) << "the cathedra teaches in the week";
    QString shown;
    for (const auto &page : DMReport()->Preview->pages().pages())
        for (const auto &o : page.objects)
            shown += o.text + u'\n';
    EXPECT_TRUE(flat(shown).contains(flat(teacher))) << teacher.toStdString();
    (void)name;
}

} // namespace
