// The printed KT document: the report the model builds from the document
// (title page, a page per tab, the paragraph and table bands, styles,
// variables, script, the table datasets) and what its preparation prints.
#include "KTEditorFixture.h"
#include "QStringPrintTo.h"
#include "PdfExport.h"
#include "PreparedReport.h"
#include "Report.h"
#include "ReportDataSet.h"
#include "ReportXml.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace xp::report;

namespace ktprinttest {
namespace {

// Follows one stored document from the database to its printed output: Load builds the model,
// BuildReport or Print turns it into a report, and the tests read that report back as page names,
// script lines, dumped text or PDF text. The ShowPreview and ShowDesigner callbacks receive the
// report in the middle of Print, so they have to be set before Print is called. Load comes first
// in the tests that use doc, because it makes the object and fills the title page table. The last
// test needs no document and checks the SQL function alone.
class KTPrintDb : public kteditortest::KTEditorTest
{
protected:
    // The document loaded without pages, as the project list prints it.
    void Load()
    {
        // A new object is made on each call, so a second Load in one test starts from the database
        // and keeps nothing of an earlier print or design.
        doc = std::make_unique<KTProekt>(15701);
        doc->mpid = 15701;
        doc->intakeYear = QStringLiteral("2025");
        doc->Load();
        doc->RegisterLinks();
        doc->ResolveDependents();
        // As the edit form does before printing, on the program's connection.
        QString done;
        // Key 0 leaves the title table with one row and no project data; the last test checks this
        // as a count of 1 and a null milprof.
        xpDataModule()->GetStringFromSQL(done, QStringLiteral("SELECT fill_report_kt_title_page(0); "));
        ASSERT_EQ(done, QStringLiteral("1"));
    }
    // Prints without design; the text of the prepared pages.
    QString Printed(QByteArray &Template)
    {
        // Stays empty if Print never reaches the preview, so callers can tell a print that did not
        // happen. The callback refers to this local, so set a new one before printing the same
        // document again outside this helper.
        QString text;
        doc->ShowPreview = [&text](Report &R) { text = R.prepared().dumpText(); };
        doc->Print(false, Template);
        return text;
    }
    static QStringList PageNames(const Report &R)
    {
        QStringList out;
        for (int i = 0; i < R.pageCount(); ++i)
            out << R.page(i)->name;
        return out;
    }
};

TEST_F(KTPrintDb, BuildMakesTheTitleAPagePerTabTheBandsStylesAndVariables)
{
    Load();
    Report report;
    TxpMemParamManager params;
    doc->BuildReport(report, params, true);
    EXPECT_EQ(PageNames(report), (QStringList{QStringLiteral("Title_page"), QStringLiteral("Page_15711"), QStringLiteral("Page_15712")}));
    // Pages are tied to their tabs by id: the name is "Page_" plus the id and the tag is the id
    // alone.
    EXPECT_EQ(report.page(1)->tag, QStringLiteral("15711"));
    EXPECT_FALSE(report.page(1)->printOnPreviousPage) << "the first tab starts a sheet";
    EXPECT_TRUE(report.page(2)->printOnPreviousPage);
    QStringList styles;
    for (const Style &s : report.styles)
        styles << s.name;
    EXPECT_EQ(styles, (QStringList{QStringLiteral("Страница"), QStringLiteral("Заголовок поля"), QStringLiteral("Значение поля"),
                                   QStringLiteral("Заголовок таблицы"), QStringLiteral("Заголовок колонки"),
                                   QStringLiteral("Значение колонки"), QStringLiteral("Группировка 1"),
                                   QStringLiteral("Группировка 2"), QStringLiteral("Группировка 3")}));
    EXPECT_NE(report.findObject(QStringLiteral("QOVA_TabHeader15741")), nullptr);
    // The cast gives null both for a missing object and for one of another type, so the assertion
    // below covers both cases.
    auto *data = dynamic_cast<Band *>(report.findObject(QStringLiteral("QOVA_DataBand15741")));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->dataSetName, QStringLiteral("Q15741"));
    // One object per column: table 15741 has five, from "Специальность" to "Допуски".
    EXPECT_EQ(data->objectCount(), 5);
    ASSERT_NE(report.findDataSet(QStringLiteral("Q15741")), nullptr);
    EXPECT_NE(report.findDataSet(QStringLiteral("DSTitlePage")), nullptr);
    // The parameter holds the plain value. The report variable of the same naming scheme holds a
    // quoted literal instead, as the next test shows.
    EXPECT_EQ(params.GetParam(QStringLiteral("paragraph_15723")).toString(), QStringLiteral("заочная"));
    // The main block has to close the script, after the procedures. The comparison is exact,
    // including the blank after "begin".
    EXPECT_EQ(report.script.mid(report.script.size() - 2), (QStringList{QStringLiteral("begin "), QStringLiteral("end.")}));
    EXPECT_TRUE(report.script.join(u'\n').contains(QStringLiteral(".Child = nil then ")));
    // The report table's rows in group order, then row order; numbers with two decimals.
    ReportDataSet *q = report.findDataSet(QStringLiteral("Q15741"));
    QList<std::pair<double, int>> hours;
    for (q->first(); !q->eof(); q->next())
        hours.append({q->value(QStringLiteral("kt_field15754")).toDouble(), q->value(QStringLiteral("kt_tab_order15741")).toInt()});
    // The hours are stored as whole numbers times 10000, so the stored 125000 has to come out of
    // the dataset as 12.5.
    EXPECT_EQ(hours, (QList<std::pair<double, int>>{{12.5, 1}, {3.0, 2}}));
}

TEST_F(KTPrintDb, ThePreparedDocumentPrintsTheValuesTheTitleAndTheTables)
{
    Load();
    // A value with a quote and a line break prints as it is.
    dynamic_cast<KTParagraph *>(doc->GetTab(0)->GetBlock(4))->value = QStringLiteral("Текст с 'кавычкой'\r\nи второй строкой");
    // An empty template means no stored layout, so the whole report is laid out from the document.
    QByteArray none;
    const QString text = Printed(none);
    ASSERT_FALSE(text.isEmpty());
    // The number is expected with a decimal comma and inside quotation marks, which is how the
    // page dump shows this cell; the dataset itself gives 12.5.
    for (const char *expected : {"СОГЛАСОВАНО", "УТВЕРЖДАЮ", "(для набора 2025 г.)", "Основное", "Форма обучения",
                                 "заочная", "Применение АСУ", "Текст с 'кавычкой'", "и второй строкой", "Дисциплины",
                                 "Специальность", "Часы", "Общепрофессиональный", "09.05.01", "11.05.02", "\"12,5\""})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // A placeholder left in the text would mean a paragraph that was not bound to its value.
    EXPECT_FALSE(text.contains(QStringLiteral("[paragraph_"))) << text.toStdString();
    // A tab of tables only: its page's heading band has no child and is hidden.
    EXPECT_FALSE(text.contains(QStringLiteral("\r\nТаблицы\r\n")));
    // As a script literal the value is wrapped in quotes and its inner quotes are doubled, so
    // 'кавычкой' becomes ''кавычкой'' while the line break stays. The report is still held by the
    // document after Print.
    EXPECT_EQ(doc->report->variables.text(QStringLiteral("paragraph_15725")),
              QStringLiteral("'Текст с ''кавычкой''\r\nи второй строкой'"));
}

TEST_F(KTPrintDb, TheExportedPdfHoldsTheTitleTheValuesAndTheTablesInOrder)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils (scripts/install-deps.sh) is not installed";
    Load();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("КТ.pdf"));
    bool written = false;
    // The export runs inside the callback, where Print hands over the prepared report.
    doc->ShowPreview = [&](Report &R) {
        PdfExport pdf;
        written = pdf.exportReport(R, path);
    };
    QByteArray none;
    doc->Print(false, none);
    // Fails both when the export reports an error and when the callback was never called.
    ASSERT_TRUE(written);
    QProcess tool;
    tool.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    // The -layout option pads columns with blanks; simplified() folds runs of white space into
    // one, so the searches do not depend on the spacing.
    const QString text = QString::fromUtf8(tool.readAllStandardOutput()).simplified();
    // The title page first, then the tab's paragraphs, then its table's rows in order.
    qsizetype at = -1;
    for (const char *expected : {"СОГЛАСОВАНО", "УТВЕРЖДАЮ", "Форма обучения", "заочная", "Дисциплины", "09.05.01", "11.05.02"}) {
        // Searching from just behind the last hit makes this a check of order, not only of
        // presence. A missing word gives -1, fails the comparison and leaves the position alone,
        // so the remaining words are still checked.
        const qsizetype next = text.indexOf(QString::fromUtf8(expected), at + 1);
        EXPECT_GT(next, at) << expected << "\n" << text.toStdString();
        if (next > at)
            at = next;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("12,5"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("[paragraph_"))) << text.toStdString();
}

TEST_F(KTPrintDb, AStoredLayoutKeepsItsPagesAndAMissingTabPageIsLaidOut)
{
    Load();
    QByteArray layout;
    doc->ShowDesigner = [](Report &R) {
        // The author adds a line to the first tab's page and drops the second.
        auto *first = dynamic_cast<Band *>(R.findPage(QStringLiteral("Page_15711"))->object(0));
        Memo *m = first->addMemo(QStringLiteral("AuthorNote"));
        m->text = QStringLiteral("Примечание составителя");
        m->top = 20;
        m->height = 20;
        m->width = 300;
        // Removing the page here makes the stored layout lack a tab that the document still has.
        R.removePage(R.findPage(QStringLiteral("Page_15712")));
    };
    doc->Print(true, layout);
    ASSERT_FALSE(layout.isEmpty());
    Report stored;
    // Read into a separate report to see what the layout itself contains, before the document adds
    // anything to it.
    ReportXml::load(stored, layout);
    EXPECT_EQ(PageNames(stored), (QStringList{QStringLiteral("Title_page"), QStringLiteral("Page_15711")}));

    Load();
    const QString text = Printed(layout);
    EXPECT_TRUE(text.contains(QStringLiteral("Примечание составителя"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("заочная"))) << "the data still bound";
    // The page that the layout lacked is back in its place after the first tab.
    EXPECT_EQ(PageNames(*doc->report),
              (QStringList{QStringLiteral("Title_page"), QStringLiteral("Page_15711"), QStringLiteral("Page_15712")}));
    EXPECT_TRUE(text.contains(QStringLiteral("Общепрофессиональный"))) << "the missing page laid out";
    // The stored procedures are kept, the main block stays last.
    for (const char *page : {"Page_15711", "Page_15712"}) {
        auto *first = dynamic_cast<Band *>(doc->report->findPage(QString::fromLatin1(page))->object(0));
        ASSERT_NE(first, nullptr);
        // The name is matched up to its bracket, so a longer name with the same beginning does not
        // count. Exactly one hit means that binding a stored layout did not add a second copy of
        // the procedure.
        EXPECT_EQ(doc->report->script.filter(QStringLiteral("procedure ") + first->onBeforePrint + u'(').size(), 1) << page;
    }
    EXPECT_EQ(doc->report->script.mid(doc->report->script.size() - 2), (QStringList{QStringLiteral("begin "), QStringLiteral("end.")}));
}

TEST_F(KTPrintDb, TheTitlePageFunctionFillsTheProjectsData)
{
    // The direction points to code 09.05.01, whose parent 09.00.00 supplies the group line of the
    // title page.
    ASSERT_TRUE(db().errorOf(QStringLiteral(R"SQL(
INSERT INTO c_okso (id, code, title, id_group) VALUES (15701, '09.00.00', 'Информатика и вычислительная техника', NULL),
  (15702, '09.05.01', 'Применение АСУ', 15701);
INSERT INTO training_directions (training_direct_id, training_index, training_direct, okso, specialization) VALUES
  (15701, '09.05.01', 'Применение и эксплуатация АСУ', 15702, 'АСУ войсками');
INSERT INTO edu_direction (edu_direct_id, training_direct_id, program_name) VALUES (15701, 15701, 'Специалитет');
UPDATE militaryprofession SET edu_direct_id = 15701, specialization = 'Командная' WHERE mpid = 15701;
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (15701, 'Иванов', 'Пётр', 'Сергеевич');
INSERT INTO xp_kt_proekt (id, kt_maket, name, mpid, sogl_mid, sogl_date) VALUES (15701, 15701, 'Проект', 15701, 15701, '2025-03-01');
)SQL")).isEmpty());
    ASSERT_EQ(scalar("select fill_report_kt_title_page(15701)"), QStringLiteral("1"));
    // concat_ws skips nulls: no approving person is set, so utverd_name leaves no field and the
    // date is followed directly by the group.
    EXPECT_EQ(scalar("select concat_ws('|', sogl_name, sogl_date, utverd_name, great_group, direct, specialization, milprof, milspec) "
                     "from tmp_kt_title_page"),
              QStringLiteral("%1|01.03.2025|09.00.00 Информатика и вычислительная техника|09.05.01 Применение и эксплуатация АСУ|"
                             "АСУ войсками|Применение АСУ|Командная")
                  .arg(scalar("select xp_f_get_mid_fio(15701, 1)")));
    // Called again: made anew, one row.
    ASSERT_EQ(scalar("select fill_report_kt_title_page(0)"), QStringLiteral("1"));
    // max() over a null milprof gives null, shown as '-'. A row left from the first call would
    // raise the count to 2 or show its profession.
    EXPECT_EQ(scalar("select count(*)||':'||coalesce(max(milprof),'-') from tmp_kt_title_page"), QStringLiteral("1:-"));
}

} // namespace
} // namespace ktprinttest
