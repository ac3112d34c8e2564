/*
 * Runs the preview window on a Report of its own, filled from the caller's prepared pages, so
 * edited text reaches the printing and exporting done from here. The toolbar offers just the
 * buttons the report allows, and its actions end in the same methods that code can call directly.
 * The page view draws, scrolls and reports clicks, while the window keeps the selection that
 * searching, copying and editing share. Zoom mode and window place are read from the settings file
 * at construction and written back on closing.
 */
#include "PreviewWindow.h"

#include "DocxExport.h"
#include "IniFile.h"
#include "OdsExport.h"
#include "OdtExport.h"
#include "PagePainter.h"
#include "PdfExport.h"
#include "PreviewPageView.h"
#include "ReportError.h"
#include "XlsxExport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStatusBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace xp::report {

namespace {

// The hook lives in a function-local static, so it exists from the first call on and is shared by
// all preview windows. While it is empty, Qt's own dialog is used.
PreviewFileQuestion &previewFileQuestion()
{
    static PreviewFileQuestion q;
    return q;
}

PreviewPrintQuestion &previewPrintQuestion()
{
    static PreviewPrintQuestion q;
    return q;
}

// Qt's dialog returns an empty name when the user cancels.
QString previewAskFile(QWidget *parent, const QString &caption, const QString &offered, const QString &filter)
{
    if (previewFileQuestion())
        return previewFileQuestion()(parent, caption, offered, filter);
    return QFileDialog::getSaveFileName(parent, caption, offered, filter);
}

bool previewAskPrint(QWidget *parent, QPrinter &printer)
{
    if (previewPrintQuestion())
        return previewPrintQuestion()(parent, printer);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

constexpr QLatin1String kPreviewSection("Preview");

} // namespace

// Replaces the question for the whole process; an empty function brings the file dialog back.
void setPreviewFileQuestion(PreviewFileQuestion question)
{
    previewFileQuestion() = std::move(question);
}

void setPreviewPrintQuestion(PreviewPrintQuestion question)
{
    previewPrintQuestion() = std::move(question);
}

// The settings and callbacks needed later are taken over here. The inner report receives just the
// name, the file name and the pages.
PreviewWindow::PreviewWindow(const Report &report, QWidget *parent)
    : QMainWindow(parent), m_copy(std::make_unique<Report>()), m_buttons(report.previewButtons),
      m_allowEdit(report.previewAllowEdit), m_settingsFile(report.settingsFile), m_printerName(report.printerName),
      m_onPrintPage(report.onPrintPage), m_onShown(report.onPreviewShown)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    // Closing hides the window without deleting it, so its lifetime stays with whoever created it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_copy->name = report.name;
    m_copy->fileName = report.fileName;
    for (const PreparedPage &p : report.prepared().pages())
        m_copy->prepared().addPage(p);
    m_filters.push_back(std::make_unique<PdfExport>());
    m_filters.push_back(std::make_unique<XlsxExport>());
    m_filters.push_back(std::make_unique<OdsExport>());
    m_filters.push_back(std::make_unique<OdtExport>());
    m_filters.push_back(std::make_unique<DocxExport>());
    // The hook gets each filter before buildUi reads the format names for the export menu.
    for (auto &f : m_filters)
        if (report.onCreateExportFilter)
            report.onCreateExportFilter(*f);
    setWindowTitle(report.name.isEmpty() ? QStringLiteral("Предварительный просмотр")
                                         : QStringLiteral("Предварительный просмотр - %1").arg(report.name));
    // The interface must exist before the settings are restored, because a saved percentage is
    // applied to the page view at once.
    buildUi();
    restoreSettings();
}

PreviewWindow::~PreviewWindow() = default;

const PreparedReport &PreviewWindow::pages() const
{
    return m_copy->prepared();
}

// Editing needs both the report's permission and the Edit button. editSelection checks this as
// well, so calling it directly does not get round a missing button.
bool PreviewWindow::editAllowed() const
{
    return m_allowEdit && m_buttons.testFlag(PreviewButton::Edit);
}

// Returns null when the report does not offer the button, so callers must test the result before
// using it. The lambda captures the handler by value because the reference ends with this call,
// long before the action is triggered.
QAction *PreviewWindow::addButtonAction(PreviewButton button, const QString &name, const QString &caption,
                                        const std::function<void()> &handler)
{
    if (!m_buttons.testFlag(button))
        return nullptr;
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, handler] {
        // Nothing of a failed action may unwind through the event loop.
        try {
            handler();
        } catch (const Exception &e) {
            statusBar()->showMessage(e.message());
        }
    });
    return a;
}

void PreviewWindow::buildUi()
{
    m_view = new PreviewPageView(m_copy->prepared(), this);
    setCentralWidget(m_view);
    // Clicks beside the objects arrive as -1, -1, which select turns into an empty selection.
    m_view->onClick = [this](int page, int object) { select(Hit{page, object}); };
    auto *bar = addToolBar(QStringLiteral("Просмотр"));
    bar->setObjectName(QStringLiteral("previewToolBar"));
    auto put = [bar](QAction *a) {
        if (a)
            bar->addAction(a);
    };
    put(addButtonAction(PreviewButton::Print, QStringLiteral("actPrint"), QStringLiteral("Печать"), [this] { print(); }));
    // The handler is empty because a click on this button just opens the menu set below.
    if (QAction *exportAction = addButtonAction(PreviewButton::Export, QStringLiteral("actExport"),
                                                QStringLiteral("Экспорт"), [] {})) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("exportMenu"));
        for (const auto &f : m_filters) {
            const QString format = f->formatName();
            QAction *item = menu->addAction(format);
            // The names follow one pattern: PDF becomes actExportPdf and XLSX becomes
            // actExportXlsx.
            item->setObjectName(QStringLiteral("actExport") + format.left(1) + format.mid(1).toLower());
            // Menu items do not go through addButtonAction, so they catch exceptions themselves.
            // The format name is captured by value, and exportTo looks the filter up again.
            connect(item, &QAction::triggered, this, [this, format] {
                try {
                    exportTo(format);
                } catch (const Exception &e) {
                    statusBar()->showMessage(e.message());
                }
            });
        }
        exportAction->setMenu(menu);
        bar->addAction(exportAction);
        // The tool button exists only once the action is on the bar, so this has to follow
        // addAction.
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(exportAction)))
            b->setPopupMode(QToolButton::InstantPopup);
    }
    put(addButtonAction(PreviewButton::ExportQuick, QStringLiteral("actExportQuick"), QStringLiteral("Быстрый экспорт в PDF"),
                        [this] { exportQuick(); }));
    if (m_buttons.testFlag(PreviewButton::Zoom)) {
        bar->addSeparator();
        put(addButtonAction(PreviewButton::Zoom, QStringLiteral("actZoomPageWidth"), QStringLiteral("По ширине"),
                            [this] { setZoomMode(ZoomMode::PageWidth); }));
        put(addButtonAction(PreviewButton::Zoom, QStringLiteral("actZoomWholePage"), QStringLiteral("Страница целиком"),
                            [this] { setZoomMode(ZoomMode::WholePage); }));
        // Zoom moves in steps of 25 points and setZoomPercent limits the result: zooming out from
        // 25 would give 0 and stops at 10.
        put(addButtonAction(PreviewButton::Zoom, QStringLiteral("actZoomIn"), QStringLiteral("Увеличить"),
                            [this] { setZoomPercent(zoomPercent() + 25); }));
        put(addButtonAction(PreviewButton::Zoom, QStringLiteral("actZoomOut"), QStringLiteral("Уменьшить"),
                            [this] { setZoomPercent(zoomPercent() - 25); }));
    }
    if (m_buttons.testFlag(PreviewButton::Find)) {
        bar->addSeparator();
        m_findText = new QLineEdit(this);
        m_findText->setObjectName(QStringLiteral("findText"));
        m_findText->setPlaceholderText(QStringLiteral("Найти"));
        m_findText->setMaximumWidth(200);
        bar->addWidget(m_findText);
        put(addButtonAction(PreviewButton::Find, QStringLiteral("actFind"), QStringLiteral("Найти"),
                            [this] { find(m_findText->text()); }));
        put(addButtonAction(PreviewButton::Find, QStringLiteral("actFindNext"), QStringLiteral("Найти далее"),
                            [this] { findNext(); }));
        // Enter acts like the Find button and starts again from the first page; the find-next
        // action carries on from the selection.
        connect(m_findText, &QLineEdit::returnPressed, this, [this] { find(m_findText->text()); });
    }
    if (m_buttons.testFlag(PreviewButton::Navigator)) {
        bar->addSeparator();
        put(addButtonAction(PreviewButton::Navigator, QStringLiteral("actFirstPage"), QStringLiteral("Первая страница"),
                            [this] { setCurrentPage(0); }));
        put(addButtonAction(PreviewButton::Navigator, QStringLiteral("actPriorPage"), QStringLiteral("Предыдущая страница"),
                            [this] { setCurrentPage(currentPage() - 1); }));
        m_pageNumber = new QSpinBox(this);
        m_pageNumber->setObjectName(QStringLiteral("pageNumber"));
        // Pages are numbered from 1 here and from 0 inside. Without pages the range shrinks to 0
        // alone.
        m_pageNumber->setRange(pages().pageCount() > 0 ? 1 : 0, pages().pageCount());
        m_pageNumber->setSuffix(QStringLiteral(" из %1").arg(pages().pageCount()));
        bar->addWidget(m_pageNumber);
        // editingFinished waits for Enter or loss of focus, so typing 12 does not jump to page 1
        // on the way.
        connect(m_pageNumber, &QSpinBox::editingFinished, this, [this] { setCurrentPage(m_pageNumber->value() - 1); });
        put(addButtonAction(PreviewButton::Navigator, QStringLiteral("actNextPage"), QStringLiteral("Следующая страница"),
                            [this] { setCurrentPage(currentPage() + 1); }));
        put(addButtonAction(PreviewButton::Navigator, QStringLiteral("actLastPage"), QStringLiteral("Последняя страница"),
                            [this] { setCurrentPage(pages().pageCount() - 1); }));
        // Scrolling by wheel or bar also changes the current page, so the number follows the
        // scroll bar.
        connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateNavigator(); });
    }
    bar->addSeparator();
    // Selects the first object of the current page, or nothing if the page is empty. The page
    // count is tested first, because without pages there is none to look into.
    put(addButtonAction(PreviewButton::Selection, QStringLiteral("actSelection"), QStringLiteral("Выделить объект"),
                        [this] { select(Hit{currentPage(), pages().pageCount() && !pages().page(currentPage()).objects.empty() ? 0 : -1}); }));
    if (QAction *copy = addButtonAction(PreviewButton::Copy, QStringLiteral("actCopy"), QStringLiteral("Копировать"),
                                        [this] { copySelection(); })) {
        copy->setShortcut(QKeySequence::Copy);
        bar->addAction(copy);
    }
    // This condition and the button test inside addButtonAction together match editAllowed.
    if (m_allowEdit)
        put(addButtonAction(PreviewButton::Edit, QStringLiteral("actEdit"), QStringLiteral("Изменить текст"), [this] {
            if (!m_selection.valid())
                return;
            // This flag tells a cancelled dialog from accepted empty text, which does clear the
            // memo.
            bool ok = false;
            const QString text = QInputDialog::getMultiLineText(
                this, QStringLiteral("Изменить текст"), QStringLiteral("Текст"),
                pages().page(m_selection.page).objects[size_t(m_selection.object)].text, &ok);
            if (ok)
                editSelection(text);
        }));
    resize(900, 700);
}

void PreviewWindow::updateNavigator()
{
    // The number field is null when the navigator is not offered. Signals are blocked so that
    // showing the current page cannot set off another move.
    if (m_pageNumber && pages().pageCount() > 0) {
        const QSignalBlocker block(m_pageNumber);
        m_pageNumber->setValue(currentPage() + 1);
    }
}

int PreviewWindow::currentPage() const
{
    return m_view->topPage();
}

// The index may be out of range, as on a step back from the first page: the view limits it. The
// explicit refresh covers the case where the scroll bar does not move and so sends no signal; a
// number typed by the user is then replaced by the page actually on top.
void PreviewWindow::setCurrentPage(int index)
{
    m_view->scrollToPage(index);
    updateNavigator();
}

int PreviewWindow::zoomPercent() const
{
    // Rounding is needed because 0.29 * 100 comes out just under 29 in floating point and a plain
    // cast would give 28.
    return int(std::lround(m_view->scale() * 100));
}

// The fit is computed once from the viewport's present size. Percent just records the mode and
// leaves the scale alone.
void PreviewWindow::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    if (mode == ZoomMode::PageWidth)
        m_view->setScale(m_view->pageWidthScale());
    else if (mode == ZoomMode::WholePage)
        m_view->setScale(m_view->wholePageScale());
}

// Any explicit percentage ends the fitting modes, so showEvent will not replace it. The limits
// give scales from 0.1 to 5, inside the range the view accepts.
void PreviewWindow::setZoomPercent(int percent)
{
    m_zoomMode = ZoomMode::Percent;
    m_view->setScale(std::clamp(percent, 10, 500) / 100.0);
}

bool PreviewWindow::find(const QString &text)
{
    m_lastFind = text;
    // Dropping the selection makes findNext begin at the first object of the first page.
    m_selection = Hit{};
    return findNext();
}

bool PreviewWindow::findNext()
{
    if (m_lastFind.isEmpty())
        return false;
    // The search resumes one object after the selection: with object 4 of page 2 selected it
    // starts at object 5 there, and later pages start at 0. It does not wrap round, so after the
    // last match it reports that nothing was found and the selection stays.
    int page = m_selection.valid() ? m_selection.page : 0;
    int object = m_selection.valid() ? m_selection.object + 1 : 0;
    for (; page < pages().pageCount(); ++page, object = 0) {
        const auto &objects = pages().page(page).objects;
        for (; object < int(objects.size()); ++object) {
            const PreparedObject &o = objects[size_t(object)];
            // Only memos are searched, ignoring case.
            if (o.kind == PreparedKind::Memo && o.text.contains(m_lastFind, Qt::CaseInsensitive)) {
                select(Hit{page, object});
                setCurrentPage(page);
                return true;
            }
        }
    }
    statusBar()->showMessage(QStringLiteral("Текст \"%1\" не найден").arg(m_lastFind));
    return false;
}

void PreviewWindow::select(Hit hit)
{
    // The page is checked before its objects are looked at. Everything out of range becomes an
    // empty hit, and this lets the copy and edit code index the pages after testing just valid().
    if (hit.page < 0 || hit.page >= pages().pageCount() || hit.object < 0 ||
        size_t(hit.object) >= pages().page(hit.page).objects.size())
        hit = Hit{};
    m_selection = hit;
    m_view->setHighlight(hit.page, hit.object);
}

bool PreviewWindow::copySelection()
{
    if (!m_selection.valid())
        return false;
    QApplication::clipboard()->setText(pages().page(m_selection.page).objects[size_t(m_selection.object)].text);
    return true;
}

bool PreviewWindow::editSelection(const QString &text)
{
    if (!editAllowed() || !m_selection.valid())
        return false;
    // This is a reference into the window's own pages, so the new text is what later printing,
    // exporting and searching see.
    PreparedObject &o = m_copy->prepared().page(m_selection.page).objects[size_t(m_selection.object)];
    if (o.kind != PreparedKind::Memo)
        return false;
    o.text = text;
    // A repaint is enough: bounds and page sizes do not change, so the view's layout still holds.
    m_view->viewport()->update();
    return true;
}

void PreviewWindow::printTo(QPrinter &printer)
{
    const PreparedReport &p = pages();
    if (p.pageCount() == 0)
        return;
    auto layoutOf = [](const PreparedPage &page) {
        // The page size is given in portrait form and the orientation turns it: paper of 297 x 210
        // mm becomes 210 x 297 with Landscape. Passing the wide size together with Landscape would
        // turn it twice.
        const bool landscape = page.paperWidth > page.paperHeight;
        const QSizeF portrait = landscape ? QSizeF(page.paperHeight, page.paperWidth) : QSizeF(page.paperWidth, page.paperHeight);
        return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    };
    // With full page on, the origin is the corner of the paper and not that of the printable area,
    // which matches the page coordinates used for painting.
    printer.setFullPage(true);
    // The first page begins together with the painter, so its layout has to be set before begin.
    // Later layouts are set before newPage for the same reason, which allows mixed sizes and
    // orientations in one job.
    printer.setPageLayout(layoutOf(p.page(0)));
    QPainter painter;
    if (!painter.begin(&printer))
        throw EReportError(QStringLiteral("Не удалось начать печать"));
    // Converts engine pixels at 96 per inch to printer dots: at 600 dpi the scale is 6.25.
    const double scale = printer.resolution() / 96.0;
    for (int i = 0; i < p.pageCount(); ++i) {
        if (i > 0) {
            printer.setPageLayout(layoutOf(p.page(i)));
            printer.newPage();
        }
        PagePainter::paint(painter, p.page(i), scale);
        // The callback runs after the page has been painted and gets an index counted from 0.
        if (m_onPrintPage)
            m_onPrintPage(p.page(i), i);
    }
    painter.end();
}

// Returns false when the user declines; a failure to start printing arrives as an exception from
// printTo instead.
bool PreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // An empty name or "Default" in any case leaves the printer that Qt picked.
    if (!m_printerName.isEmpty() && m_printerName.compare(u"Default", Qt::CaseInsensitive) != 0)
        printer.setPrinterName(m_printerName);
    printer.setDocName(m_copy->name);
    if (!previewAskPrint(this, printer))
        return false;
    printTo(printer);
    return true;
}

// Matches the format name without regard to case and returns null if there is none. The filter
// still belongs to m_filters.
ExportFilter *PreviewWindow::exportFilter(const QString &formatName) const
{
    for (const auto &f : m_filters)
        if (f->formatName().compare(formatName, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

bool PreviewWindow::exportTo(const QString &formatName)
{
    ExportFilter *f = exportFilter(formatName);
    if (!f)
        throw EReportError(QStringLiteral("Нет фильтра экспорта %1").arg(formatName));
    const auto keep = f->askFileName;
    // The filter asks through this window for the length of one export, offering a file type such
    // as "XLSX (*.xlsx)".
    f->askFileName = [this, f](const QString &offered) {
        return previewAskFile(this, QStringLiteral("Экспорт в %1").arg(f->formatName()), offered,
                              QStringLiteral("%1 (*%2)").arg(f->formatName(), f->extension()));
    };
    // The guard puts the former question back on every way out, including an exception from the
    // export.
    const auto restore = qScopeGuard([f, keep] { f->askFileName = keep; });
    return f->exportReport(*m_copy);
}

// Exports to PDF with the filter's file question removed for this one call, then restored by the
// guard.
bool PreviewWindow::exportQuick()
{
    ExportFilter *f = exportFilter(QStringLiteral("PDF"));
    const auto keep = f->askFileName;
    f->askFileName = nullptr;
    const auto restore = qScopeGuard([f, keep] { f->askFileName = keep; });
    return f->exportReport(*m_copy);
}

int PreviewWindow::paintedPages() const
{
    return m_view->paintedPages();
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A fitting scale depends on the viewport's size, which is not settled in the constructor, so
    // it is worked out again on each show.
    if (m_zoomMode != ZoomMode::Percent)
        setZoomMode(m_zoomMode);
    if (!m_shownOnce) {
        // The flag is set before the callback runs, so a show caused by the callback cannot call
        // it a second time.
        m_shownOnce = true;
        if (m_onShown)
            m_onShown();
    }
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    // The window's place is a convenience: a settings file that cannot be
    // written must not keep the window open nor escape the event loop.
    try {
        saveSettings();
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    }
    QMainWindow::closeEvent(event);
}

void PreviewWindow::restoreSettings()
{
    if (m_settingsFile.isEmpty())
        return;
    const TIniFile ini(m_settingsFile);
    // Each missing value falls back to the window's present one, so a partly filled section still
    // works. A saved size of 100 or less in either direction is ignored together with its
    // position.
    const QRect r(ini.ReadInteger(kPreviewSection, QStringLiteral("Left"), x()),
                  ini.ReadInteger(kPreviewSection, QStringLiteral("Top"), y()),
                  ini.ReadInteger(kPreviewSection, QStringLiteral("Width"), width()),
                  ini.ReadInteger(kPreviewSection, QStringLiteral("Height"), height()));
    if (r.width() > 100 && r.height() > 100)
        setGeometry(r);
    const QString mode = ini.ReadString(kPreviewSection, QStringLiteral("ZoomMode"), QStringLiteral("PageWidth"));
    // A percentage can be applied now, but the fitting modes are just remembered until showEvent
    // knows the real size. A missing or unknown mode counts as page width.
    if (mode == u"Percent")
        setZoomPercent(ini.ReadInteger(kPreviewSection, QStringLiteral("Zoom"), 100));
    else
        m_zoomMode = mode == u"WholePage" ? ZoomMode::WholePage : ZoomMode::PageWidth;
}

void PreviewWindow::saveSettings() const
{
    if (m_settingsFile.isEmpty())
        return;
    // A first run has no folder for the file yet.
    QDir().mkpath(QFileInfo(m_settingsFile).absolutePath());
    TIniFile ini(m_settingsFile);
    const QRect r = geometry();
    ini.WriteInteger(kPreviewSection, QStringLiteral("Left"), r.x());
    ini.WriteInteger(kPreviewSection, QStringLiteral("Top"), r.y());
    ini.WriteInteger(kPreviewSection, QStringLiteral("Width"), r.width());
    ini.WriteInteger(kPreviewSection, QStringLiteral("Height"), r.height());
    // The list is indexed by the numeric value of ZoomMode, so its order must follow that enum,
    // and its words must match those restoreSettings compares with.
    static const char *const modes[] = {"PageWidth", "WholePage", "Percent"};
    ini.WriteString(kPreviewSection, QStringLiteral("ZoomMode"), QLatin1String(modes[int(m_zoomMode)]));
    // The percentage is written in every mode, though it is read back only for Percent.
    ini.WriteInteger(kPreviewSection, QStringLiteral("Zoom"), zoomPercent());
    ini.UpdateFile();
}

} // namespace xp::report
