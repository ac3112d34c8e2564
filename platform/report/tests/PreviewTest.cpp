/*
 * Drives the preview window through its named actions, mouse clicks and direct calls, then checks
 * the resulting window state, clipboard, printed PDF and exported files. Most tests fill a report
 * with previewPages, open a PreviewWindow on it and trigger actions found by object name. The
 * window's calls count pages and objects from zero, while the page texts and the page number box
 * count from one. The print and file questions are answered by hooks set outside the window, so a
 * test that sets one also holds a PreviewSeams to clear it.
 */
#include "ReportTestSupport.h"

#include "PdfExport.h"
#include "PreparedReport.h"
#include "PreviewPageView.h"
#include "PreviewWindow.h"

#include "QStringPrintTo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace xp::report;

namespace {

// Pages of one memo each, "Страница N", with extra texts on some pages.
std::unique_ptr<Report> previewPages(int count, const std::map<int, QString> &extra = {})
{
    // Pages go straight into the prepared report without prepare(), so the tests know the exact
    // page count and object order. The number memo is object 0 and an extra text is object 1. Keys
    // of extra are zero-based: key 3 adds its text to the page reading "Страница 4".
    auto report = std::make_unique<Report>();
    report->name = QStringLiteral("Ведомость");
    report->fileName = QStringLiteral("Ведомость");
    for (int i = 0; i < count; ++i) {
        PreparedPage page;
        page.name = QStringLiteral("Page1");
        PreparedObject memo;
        memo.name = QStringLiteral("Number");
        memo.bounds = QRectF(40, 40, 300, 20);
        memo.text = QStringLiteral("Страница %1").arg(i + 1);
        page.objects.push_back(memo);
        auto it = extra.find(i);
        if (it != extra.end()) {
            PreparedObject more = memo;
            more.name = QStringLiteral("Extra");
            // Far below the number memo, which ends at y = 60, so a click on one of them cannot
            // also hit the other.
            more.bounds = QRectF(40, 400, 300, 20);
            more.text = it->second;
            page.objects.push_back(more);
        }
        report->prepared().addPage(std::move(page));
    }
    return report;
}

// The prefix test drops actions that Qt widgets create for themselves. The result is sorted
// because findChildren follows the object tree, so an expected list has to be sorted as well
// before it is compared.
QStringList previewActionNames(const PreviewWindow &w)
{
    QStringList names;
    for (QAction *a : w.findChildren<QAction *>())
        if (a->objectName().startsWith(u"act"))
            names << a->objectName();
    names.sort();
    return names;
}

QAction *previewAction(const PreviewWindow &w, const char *name)
{
    // A fatal gtest assertion only compiles in a function returning void, so a missing action is
    // recorded with its name and null is returned.
    QAction *a = w.findChild<QAction *>(QString::fromLatin1(name));
    if (!a)
        ADD_FAILURE() << "no action " << name;
    return a;
}

void previewShow(PreviewWindow &w)
{
    // Page positions and the number of visible pages depend on both window size and zoom, so both
    // are fixed here. The zoom comes last, so that 100 % is in force when the test goes on.
    w.resize(800, 600);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w, 30000));
    w.setZoomPercent(100);
}

QString previewTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    // A tool that cannot start, runs longer than 30 seconds or exits with an error is a test
    // failure. The exit code is read only once the process has finished. The empty result then
    // fails the caller's text checks too.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed";
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Resets the seams whatever the test did.
struct PreviewSeams
{
    // The hooks are lambdas that may refer to locals of the test. A failed ASSERT leaves the test
    // early, and the destructor still clears them then, so that no later test calls into a dead
    // stack frame.
    ~PreviewSeams()
    {
        setPreviewFileQuestion(nullptr);
        setPreviewPrintQuestion(nullptr);
    }
};

} // namespace

TEST(Preview, ShowsExactlyTheActionsOfItsButtonSet)
{
    const QStringList exportItems{QStringLiteral("actExport"), QStringLiteral("actExportDocx"), QStringLiteral("actExportOds"),
                                  QStringLiteral("actExportOdt"), QStringLiteral("actExportPdf"), QStringLiteral("actExportXlsx")};
    const QStringList zoom{QStringLiteral("actZoomIn"), QStringLiteral("actZoomOut"), QStringLiteral("actZoomPageWidth"),
                           QStringLiteral("actZoomWholePage")};
    const QStringList navigator{QStringLiteral("actFirstPage"), QStringLiteral("actLastPage"), QStringLiteral("actNextPage"),
                                QStringLiteral("actPriorPage")};
    const QStringList find{QStringLiteral("actFind"), QStringLiteral("actFindNext")};
    const QStringList rest{QStringLiteral("actCopy"), QStringLiteral("actExportQuick"), QStringLiteral("actPrint"),
                           QStringLiteral("actSelection")};
    // Named after the eight buttons, not the actions: Export alone stands for six actions, and
    // together the eight give twenty.
    QStringList eight = exportItems + zoom + navigator + find + rest;
    eight.sort();
    QStringList full = eight + QStringList{QStringLiteral("actEdit")};
    full.sort();
    struct Case
    {
        const char *what;
        PreviewButtons buttons;
        bool allowEdit;
        QStringList expected;
    };
    const PreviewButtons ofPreparedReport = PreviewButton::Print | PreviewButton::Export | PreviewButton::Zoom |
                                            PreviewButton::Find | PreviewButton::Navigator | PreviewButton::ExportQuick |
                                            PreviewButton::Copy | PreviewButton::Selection;
    QStringList printZoom = zoom + QStringList{QStringLiteral("actPrint")};
    printZoom.sort();
    // The third and fourth cases expect the same list for opposite reasons. One has the edit
    // button but no permission, the other has permission but no edit button, so actEdit must need
    // both. 4095 is 2^12 - 1, twelve set bits, and must equal the full set.
    const Case cases[] = {
        {"full set", kAllPreviewButtons, true, full},
        {"the number 4095", previewButtonsFromNumber(4095), true, full},
        {"full set, editing not permitted", kAllPreviewButtons, false, eight},
        {"the eight buttons of the prepared-pages preview", ofPreparedReport, true, eight},
        {"print and zoom", PreviewButton::Print | PreviewButton::Zoom, true, printZoom},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto report = previewPages(2);
        // Both settings are in place before the window is constructed, because its actions are
        // inspected right afterwards, without showing it.
        report->previewButtons = c.buttons;
        report->previewAllowEdit = c.allowEdit;
        PreviewWindow w(*report);
        EXPECT_EQ(previewActionNames(w), c.expected);
        // The page number box is a widget, not an action, so the name list cannot cover it. It
        // must exist exactly when the navigator button is in the set.
        EXPECT_EQ(w.findChild<QSpinBox *>(QStringLiteral("pageNumber")) != nullptr,
                  c.buttons.testFlag(PreviewButton::Navigator));
    }
}

TEST(Preview, NavigatorAndFindMoveToTheRightPage)
{
    // The two texts spell the name in different letter case, so one lower-case search has to match
    // both. Page 5 gets no extra text and so ends the run of matches.
    auto report = previewPages(6, {{3, QStringLiteral("Итог: Иванов И.И.")}, {4, QStringLiteral("ИВАНОВ П.П.")}});
    PreviewWindow w(*report);
    previewShow(w);
    auto *number = w.findChild<QSpinBox *>(QStringLiteral("pageNumber"));
    ASSERT_NE(number, nullptr);
    previewAction(w, "actLastPage")->trigger();
    EXPECT_EQ(w.currentPage(), 5);
    EXPECT_EQ(number->value(), 6);
    previewAction(w, "actPriorPage")->trigger();
    EXPECT_EQ(w.currentPage(), 4);
    previewAction(w, "actFirstPage")->trigger();
    EXPECT_EQ(w.currentPage(), 0);
    previewAction(w, "actNextPage")->trigger();
    EXPECT_EQ(w.currentPage(), 1);
    number->setValue(3);
    // setValue does not emit editingFinished, so the signal a user's Enter would cause is sent by
    // hand. The typed 3 is the page with index 2.
    emit number->editingFinished();
    EXPECT_EQ(w.currentPage(), 2);

    // Found case-insensitively, the found memo selected, page after page.
    ASSERT_TRUE(w.find(QStringLiteral("иванов")));
    EXPECT_EQ(w.currentPage(), 3);
    // A Hit is page index, then object index. The object is 1 because the number memo comes first
    // on the page.
    EXPECT_EQ(w.selection(), (PreviewWindow::Hit{3, 1}));
    previewAction(w, "actFindNext")->trigger();
    EXPECT_EQ(w.currentPage(), 4);
    EXPECT_EQ(w.selection(), (PreviewWindow::Hit{4, 1}));
    // The last match was on page 4, so a search that wrapped round to page 3 would return true
    // here.
    EXPECT_FALSE(w.findNext());
    EXPECT_FALSE(w.find(QStringLiteral("Петров")));
    // A failed search must not leave the previous hit selected, or a copy would take text that
    // does not match.
    EXPECT_FALSE(w.selection().valid());
}

TEST(Preview, ClickSelectsAnObjectAndCopyPutsItsTextOnTheClipboard)
{
    auto report = previewPages(2, {{0, QStringLiteral("Курсант Петров")}});
    PreviewWindow w(*report);
    previewShow(w);
    // Known old content makes sure that the text read back later was put there by the copy action.
    QApplication::clipboard()->setText(QStringLiteral("прежнее"));
    auto *view = w.findChild<PreviewPageView *>(QStringLiteral("pageView"));
    ASSERT_NE(view, nullptr);
    // The rectangle is taken after the window is shown and zoomed, since both affect where the
    // object lies. Clicks are sent to the viewport, in whose coordinates it is given.
    const QPoint at = view->objectRect(0, 1).center().toPoint();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w.selection(), (PreviewWindow::Hit{0, 1}));
    previewAction(w, "actCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Курсант Петров"));
    // A click beside every object clears the selection; copy then leaves the clipboard alone.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->objectRect(0, 1).bottomRight().toPoint() + QPoint(40, 40));
    EXPECT_FALSE(w.selection().valid());
    // Called directly rather than through the action, because the return value is what tells that
    // nothing was copied.
    EXPECT_FALSE(w.copySelection());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Курсант Петров"));
}

TEST(Preview, PrintWritesEveryPageAndRunsThePrintPageCallback)
{
    PreviewSeams seams;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto report = previewPages(4);
    std::vector<int> printed;
    // Checks that the index passed belongs to the page passed: index 2 must come with the text
    // "Страница 3".
    report->onPrintPage = [&](const PreparedPage &page, int index) {
        EXPECT_EQ(page.objects.at(0).text, QStringLiteral("Страница %1").arg(index + 1));
        printed.push_back(index);
    };
    const QString file = dir.filePath(QStringLiteral("печать.pdf"));
    // Stands in for the print dialog. Returning true lets printing go on, and the output is turned
    // into a PDF file, so no real printer is needed and the result can be read back.
    setPreviewPrintQuestion([&](QWidget *, QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    PreviewWindow w(*report);
    previewAction(w, "actPrint")->trigger();
    EXPECT_EQ(printed, (std::vector<int>{0, 1, 2, 3}));
    const QString info = previewTool(QStringLiteral("pdfinfo"), {file});
    // The line break at the end of the pattern pins the number, so that a count of 40 would not
    // match.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n")))) << info.toStdString();
    // "-f 4" starts the extraction at the fourth page and "-" writes to standard output, so the
    // text found also proves the page order.
    const QString text = previewTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("4"), file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Страница 4"))) << text.toStdString();

    // A cancelled print dialog prints nothing.
    printed.clear();
    setPreviewPrintQuestion([](QWidget *, QPrinter &) { return false; });
    EXPECT_FALSE(w.print());
    EXPECT_TRUE(printed.empty());
}

TEST(Preview, KeepsItsPagesWhenTheReportIsPreparedAgainOrFreed)
{
    reporttest::OneMemo one;
    one.memo->text = QStringLiteral("[Title]");
    // The value is an expression, hence the inner quotes: they make it a string literal and do not
    // appear in the printed text.
    one.report.variables.setVariable(QStringLiteral("Title"), QStringLiteral("'Первый вариант'"));
    one.report.prepare();
    PreviewWindow w(one.report);
    one.report.variables.setVariable(QStringLiteral("Title"), QStringLiteral("'Второй вариант'"));
    one.report.prepare();
    // The plain prepare() replaces the earlier page and prepare(false) adds one to it, which gives
    // two pages. Three would mean that the first page had survived.
    one.report.prepare(false);
    ASSERT_EQ(one.report.prepared().pageCount(), 2);
    ASSERT_EQ(w.pages().pageCount(), 1);
    EXPECT_EQ(w.pages().page(0).objects.at(0).text, QStringLiteral("Первый вариант"));

    auto freed = previewPages(1);
    PreviewWindow kept(*freed);
    // The report dies before the window is first shown, so showing and painting must work from the
    // pages the window holds.
    freed.reset();
    previewShow(kept);
    EXPECT_EQ(kept.pages().page(0).objects.at(0).text, QStringLiteral("Страница 1"));
}

TEST(Preview, PaintsOnlyTheVisiblePagesOfALongReport)
{
    auto report = previewPages(300);
    PreviewWindow w(*report);
    previewShow(w);
    auto *view = w.findChild<PreviewPageView *>(QStringLiteral("pageView"));
    ASSERT_NE(view, nullptr);
    // repaint() paints at once, unlike update(), so the counter is current on the next line.
    view->viewport()->repaint();
    // The counter adds up over all repaints. With two pages visible at a time, the limit of 12
    // below leaves room for about six repaints, while painting the whole report even once would
    // add 300.
    const int first = w.paintedPages();
    EXPECT_GT(first, 0);
    previewAction(w, "actLastPage")->trigger();
    view->viewport()->repaint();
    EXPECT_EQ(w.currentPage(), 299);
    // A 600-pixel window shows at most two pages at 100 %, whatever was painted before.
    EXPECT_LE(w.paintedPages(), 12) << w.paintedPages();
    EXPECT_GT(w.paintedPages(), first);
}

TEST(Preview, EmptyReportOpensAndExportsWithoutPages)
{
    PreviewSeams seams;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Report empty;
    empty.fileName = QStringLiteral("Пусто");
    // Sends the files to the temporary folder; the export name itself comes from fileName.
    empty.onCreateExportFilter = [&](ExportFilter &f) { f.defaultFolder = dir.path(); };
    PreviewWindow w(empty);
    previewShow(w);
    EXPECT_EQ(w.pages().pageCount(), 0);
    // The current page stays 0 even though no page has that index, so code using it has to check
    // the page count first.
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_FALSE(w.find(QStringLiteral("текст")));
    previewAction(w, "actNextPage")->trigger();
    EXPECT_TRUE(w.exportQuick());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Пусто.pdf"))));
    // Accepts whatever path is offered, as a user pressing Save would.
    setPreviewFileQuestion([](QWidget *, const QString &, const QString &offered, const QString &) { return offered; });
    for (const char *format : {"XLSX", "ODS", "ODT", "DOCX"}) {
        SCOPED_TRACE(format);
        EXPECT_TRUE(w.exportTo(QString::fromLatin1(format)));
        // The extension is the format name in lower case: "XLSX" gives "Пусто.xlsx".
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Пусто.") + QString::fromLatin1(format).toLower())));
    }
}

TEST(Preview, ExportAsksForTheFileAndACancelledQuestionWritesNothing)
{
    PreviewSeams seams;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto report = previewPages(2);
    QStringList events;
    report->onCreateExportFilter = [&](ExportFilter &f) {
        f.onBeforeExport = [&](ExportFilter &filter) {
            events << QStringLiteral("before");
            // The folder is set only in this callback, so the offered path can contain it only if
            // the callback runs before the path is put together.
            filter.defaultFolder = dir.path();
        };
        f.onBeginExport = [&](ExportFilter &) { events << QStringLiteral("begin"); };
    };
    QString offered;
    // Starts out empty, which counts as cancelling. The hook captures it by reference, so
    // assigning a path later changes the next answer.
    QString answer;
    setPreviewFileQuestion([&](QWidget *, const QString &, const QString &path, const QString &filter) {
        events << QStringLiteral("question ") + filter;
        offered = path;
        return answer;
    });
    PreviewWindow w(*report);
    // Every export below runs after the report is gone, so the window must still have the file
    // name and the filter callback.
    report.reset();
    previewAction(w, "actExportXlsx")->trigger();
    EXPECT_EQ(events, (QStringList{QStringLiteral("before"), QStringLiteral("begin"), QStringLiteral("question XLSX (*.xlsx)")}));
    EXPECT_EQ(offered, dir.filePath(QStringLiteral("Ведомость.xlsx")));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // Differs from the offered name, to show that the answer decides where the file goes.
    answer = dir.filePath(QStringLiteral("выбранный.ods"));
    events.clear();
    previewAction(w, "actExportOds")->trigger();
    EXPECT_EQ(events.size(), 3);
    EXPECT_TRUE(QFile::exists(answer));

    // Quick export asks nothing: the PDF goes under the offered name.
    events.clear();
    previewAction(w, "actExportQuick")->trigger();
    EXPECT_EQ(events, (QStringList{QStringLiteral("before"), QStringLiteral("begin")}));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Ведомость.pdf"))));
}

TEST(Preview, ShownCallbackEditAndSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Its folder does not exist yet, as on a first run.
    const QString settings = dir.filePath(QStringLiteral("selvaro/fr5.ini"));
    auto report = previewPages(2);
    report->settingsFile = settings;
    int shown = 0;
    report->onPreviewShown = [&] { ++shown; };
    {
        // The inner scope closes and destroys the first window before the settings file is read.
        PreviewWindow w(*report);
        // Construction alone must not run the callback; showing the window runs it once.
        EXPECT_EQ(shown, 0);
        previewShow(w);
        EXPECT_EQ(shown, 1);
        w.select(PreviewWindow::Hit{1, 0});
        EXPECT_TRUE(w.editSelection(QStringLiteral("Исправлено")));
        EXPECT_EQ(w.pages().page(1).objects.at(0).text, QStringLiteral("Исправлено"));
        w.setZoomPercent(150);
        w.setGeometry(QRect(50, 60, 700, 500));
        w.close();
    }
    const QByteArray ini = reporttest::readBytes(settings);
    EXPECT_TRUE(ini.contains("Zoom=150")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("ZoomMode=Percent")) << ini.toStdString();
    report->previewAllowEdit = false;
    PreviewWindow again(*report);
    EXPECT_EQ(again.zoomPercent(), 150);
    EXPECT_EQ(again.zoomMode(), PreviewWindow::ZoomMode::Percent);
    // Only the size is compared, since the window system may have its say about the position.
    EXPECT_EQ(again.geometry().size(), QSize(700, 500));
    again.select(PreviewWindow::Hit{1, 0});
    EXPECT_FALSE(again.editSelection(QStringLiteral("Нельзя")));
    // The edit in the first window changed that window's pages only, so a new window on the same
    // report shows the original text.
    EXPECT_EQ(again.pages().page(1).objects.at(0).text, QStringLiteral("Страница 2"));
}
