// A report from design to file: laid out through the designer's model in the
// template editor, stored as the editor stores it, printed by name through
// the bridge, exported from its preview to PDF and XLSX and read back by
// poppler and openpyxl, with the group totals right.
#include "ModuleTest.h"

#include "DMReportUnit.h"
#include "Designer.h"
#include "ReportDataSet.h"
#include <QUndoStack>
#include <QFileInfo>
#include "PreparedReport.h"
#include "PreviewWindow.h"
#include "Report.h"
#include "ReportBridge.h"
#include "ReportObjects.h"
#include "ReportXml.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpReportEditFormUnit.h"
#include "ModuleContract.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using xp::report::Designer;
using xp::report::DesignerRestriction;

// Two faculties: the command one with two cathedras (30 + 12 hours), the
// engineering one with one (20); each cathedra with its topics.
const char *const kData =
    "CREATE TABLE e2e_units (unit_id integer, faculty text, unit text, hours integer);"
    "INSERT INTO e2e_units VALUES (1, 'Командный факультет', 'Кафедра тактики', 30),"
    " (2, 'Командный факультет', 'Кафедра связи', 12), (3, 'Инженерный факультет', 'Кафедра физики', 20);"
    "CREATE TABLE e2e_topics (unit_id integer, topic text);"
    "INSERT INTO e2e_topics VALUES (1, 'Наступление'), (1, 'Оборона'), (2, 'Радиосети'), (3, 'Оптика');";

// Runs an external reader to its end and hands back what it printed. Failure comes back in the
// same string, as the program name, " failed: " and its error output, so the caller has no
// separate status to check: the later text searches miss and print that message.
QString run(const QString &Program, const QStringList &Args)
{
    QProcess p;
    p.start(Program, Args);
    // waitForFinished is also false when the program could not be started, so a missing tool and a
    // run over 60 seconds both end here, before the exit code is looked at.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return Program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every non-empty cell of the first sheet, one a line, as openpyxl reads it.
const char *const kCells = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            print(str(c.value).replace("\n", " "))
)";

class ReportEndToEnd : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::TModuleRegistry registry;
        registerReportsModule(registry);
        // A delay asked for through this hook returns at once instead of holding up the test.
        setReportSleeper([](int) {});
        // errorOf gives an empty string on success. A fatal failure here skips the test body, but
        // TearDown still runs.
        ASSERT_EQ(db().errorOf(QString::fromUtf8(kData)), QString());
    }
    void TearDown() override
    {
        // The runner and the file question installed by the test capture its local variables by
        // reference. Those are gone by now, so the hooks must be cleared before anything can call
        // them again.
        setReportDesignerRunner(nullptr);
        setReportSleeper(nullptr);
        xp::report::setPreviewFileQuestion(nullptr);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<xp::report::PreviewWindow *>(w))
                w->close();
        // IF EXISTS lets this pass even when SetUp stopped before the tables were made.
        db().errorOf(QStringLiteral("DROP TABLE IF EXISTS e2e_units, e2e_topics"));
        ModuleTest::TearDown();
    }

    // Selects the object, then sets its properties by their template names.
    static void set(Designer &D, xp::report::ReportObject *Object, const QList<QPair<QString, QString>> &Values)
    {
        // setProperty takes no object and works on the selection, so this has to come first.
        D.selectObject(Object);
        for (const auto &[name, value] : Values)
            EXPECT_TRUE(D.setProperty(name, value)) << name.toStdString() << "=" << value.toStdString();
    }
    // Adds a band with Near selected and returns it, so the caller can pass it as Near for the
    // next one. Kind is set ahead of the other values. The check is EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    static xp::report::ReportObject *band(Designer &D, xp::report::ReportObject *Near, const QString &Kind,
                                          const QList<QPair<QString, QString>> &Values)
    {
        D.selectObject(Near);
        xp::report::ReportObject *b = D.addObject(QStringLiteral("Band"));
        EXPECT_NE(b, nullptr);
        set(D, b, QList<QPair<QString, QString>>{{QStringLiteral("Kind"), Kind}} + Values);
        return b;
    }
    // Top and Height are fixed, so memos of one band share a line and must be kept apart by Left
    // and Width: in the master band the first covers 20 to 320 and the second starts at 320. A
    // failed ASSERT leaves only this helper, not the test.
    static void memo(Designer &D, xp::report::ReportObject *Band, const QString &Text, int Left, int Width)
    {
        D.selectObject(Band);
        xp::report::ReportObject *m = D.addObject(QStringLiteral("Memo"));
        ASSERT_NE(m, nullptr);
        set(D, m, {{QStringLiteral("Text"), Text}, {QStringLiteral("Left"), QString::number(Left)},
                   {QStringLiteral("Top"), QStringLiteral("0")}, {QStringLiteral("Width"), QString::number(Width)},
                   {QStringLiteral("Height"), QStringLiteral("20")}});
    }
};

TEST_F(ReportEndToEnd, DesignedStoredPrintedAndReadBackFromPdfAndXlsx)
{
    // The template row and its two queries, the detail linked to the master.
    const QString id = scalar(QStringLiteral(
        "INSERT INTO xp_report (name, category) VALUES ('Нагрузка кафедр', 'Прочие') RETURNING xp_rpt_id"));
    // The sort order matters twice: rows of a faculty must be adjacent for the grouping, and
    // descending order puts Командный before Инженерный. Within the first faculty связи comes
    // before тактики, the reverse of the order of insertion.
    const QString units = scalar(QStringLiteral(
        "INSERT INTO xp_report_query (xp_rpt_id, name, sql, link_field, parent_q_id) VALUES (%1, 'Units', "
        "'select * from e2e_units order by faculty desc, unit', 'unit_id', 0) RETURNING xp_rpt_q_id").arg(id));
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO xp_report_query (xp_rpt_id, name, sql, link_field, parent_q_id) VALUES (%1, 'Topics', "
                  "'select * from e2e_topics order by topic', 'unit_id', %2)").arg(id, units)),
              QString());

    TxpEditFormRef f = CreateEditForm(QStringLiteral("xp_report"), QStringLiteral("xp_rpt_id"), nullptr, QString(), id.toInt());
    ASSERT_TRUE(f);
    f->OnDoShow();
    auto *editor = qobject_cast<TxpReportEditForm *>(f.get());
    ASSERT_NE(editor, nullptr);
    // Filled inside the runner and checked after it, so it is declared outside the lambda.
    QStringList dataSets;
    // Only installed here; the layout is built when DesignReport below calls it with the report
    // being edited.
    setReportDesignerRunner([&](xp::report::Report &R) {
        for (const xp::report::ReportDataSet *ds : R.dataSets())
            dataSets << ds->userName;
        Designer d(R, DesignerRestriction::DontSaveReport);
        xp::report::ReportObject *page = d.addObject(QStringLiteral("Page"));
        ASSERT_NE(page, nullptr);
        auto *title = band(d, page, QStringLiteral("ReportTitle"), {});
        memo(d, title, QStringLiteral("НАГРУЗКА КАФЕДР"), 0, 400);
        auto *group = band(d, title, QStringLiteral("GroupHeader"), {{QStringLiteral("Condition"), QStringLiteral("Units.\"faculty\"")}});
        memo(d, group, QStringLiteral("[Units.\"faculty\"]"), 0, 400);
        auto *master = band(d, group, QStringLiteral("MasterData"), {{QStringLiteral("DataSet"), QStringLiteral("Units")}});
        memo(d, master, QStringLiteral("[Units.\"unit\"]"), 20, 300);
        memo(d, master, QStringLiteral("[Units.\"hours\"]"), 320, 80);
        // Linked through unit_id, so for each master row only its own topics print: two for unit
        // 1, one each for units 2 and 3.
        auto *detail = band(d, master, QStringLiteral("DetailData"), {{QStringLiteral("DataSet"), QStringLiteral("Topics")}});
        memo(d, detail, QStringLiteral("тема: [Topics.\"topic\"]"), 40, 300);
        auto *footer = band(d, detail, QStringLiteral("GroupFooter"), {});
        // The sum must count each unit once, not once per topic: the first group gives 30 + 12 =
        // 42, while counting per topic line would give 30 + 30 + 12 = 72.
        memo(d, footer, QStringLiteral("Итого часов: [SUM(Units.\"hours\")]"), 0, 400);
        EXPECT_TRUE(d.undoStack()->canUndo()) << "the layout is a change of the template";
    });
    // Runs the layout above; the save that follows writes the result to the template row, which
    // the query below confirms.
    editor->DesignReport();
    editor->SaveButtonClick();
    // Sorted so that the comparison does not depend on the order in which the report lists its
    // data sets.
    dataSets.sort();
    EXPECT_EQ(dataSets, (QStringList{QStringLiteral("Emblems"), QStringLiteral("Report_Signatures"), QStringLiteral("Topics"),
                                     QStringLiteral("Units")}));
    ASSERT_EQ(scalar(QStringLiteral("SELECT templatearh IS NOT NULL FROM xp_report WHERE xp_rpt_id = %1").arg(id)),
              QStringLiteral("t"));
    // Lets go of the editor form before printing. The raw editor pointer must not be used after
    // this.
    f = TxpEditFormRef();

    // Printed by name, in another letter case, as a module prints it.
    TxpMemParamManager params;
    ShowReportWithParam(QStringLiteral("НАГРУЗКА КАФЕДР"), params);
    TDMReport *dm = DMReportIfExists();
    ASSERT_TRUE(dm && dm->Preview);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Answers the file question for both exports: the suffix of the offered name is kept, giving
    // print.pdf and print.xlsx in the temporary directory.
    xp::report::setPreviewFileQuestion([&dir](QWidget *, const QString &, const QString &Offered, const QString &) {
        return dir.filePath(QStringLiteral("print.") + QFileInfo(Offered).suffix());
    });
    ASSERT_TRUE(dm->Preview->exportTo(QStringLiteral("PDF")));
    ASSERT_TRUE(dm->Preview->exportTo(QStringLiteral("XLSX")));

    // Line breaks in the extracted text become single spaces, so a phrase split over two lines is
    // still found.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString pdf = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), dir.filePath(QStringLiteral("print.pdf")),
                                                          QStringLiteral("-")})
                            .replace(blanks, QStringLiteral(" "));
    // With -c the script's own argv[0] is "-c", so the file path arrives as sys.argv[1].
    const QString xlsx = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kCells),
                                                          dir.filePath(QStringLiteral("print.xlsx"))})
                             .replace(blanks, QStringLiteral(" "));
    for (const QString *text : {&pdf, &xlsx}) {
        SCOPED_TRACE(text == &pdf ? "PDF" : "XLSX");
        // Groups in the master's order, each unit with its own topics only, each group with its own sum.
        const QStringList order{QStringLiteral("НАГРУЗКА КАФЕДР"), QStringLiteral("Командный факультет"),
                                QStringLiteral("Кафедра связи"),   QStringLiteral("тема: Радиосети"),
                                QStringLiteral("Кафедра тактики"), QStringLiteral("тема: Наступление"),
                                QStringLiteral("тема: Оборона"),   QStringLiteral("Итого часов: 42"),
                                QStringLiteral("Инженерный факультет"), QStringLiteral("Кафедра физики"),
                                QStringLiteral("тема: Оптика"),    QStringLiteral("Итого часов: 20")};
        // Each search starts where the last match ended. That is what proves the order, and ties
        // 42 to the first group and 20 to the second.
        qsizetype at = 0;
        for (const QString &t : order) {
            const qsizetype found = text->indexOf(t, at);
            EXPECT_GE(found, 0) << "missing or out of order: " << t.toStdString() << " in " << text->toStdString();
            // After a miss the position stays put, so one missing text does not make the following
            // ones fail too.
            if (found >= 0)
                at = found + t.size();
        }
        // The ordered search would overlook extra lines. Four is 2 + 1 + 1; topics repeated under
        // every unit would give 12.
        EXPECT_EQ(text->count(QStringLiteral("тема: ")), 4) << text->toStdString();
    }
}

} // namespace
