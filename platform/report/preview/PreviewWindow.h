#pragma once

#include "PreparedReport.h"
#include "Report.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QPrinter;
class QSpinBox;

namespace xp::report {

class ExportFilter;
class PreviewPageView;

// What the preview asks the user; a caller (the report bridge) installs
// its own, tests script them. Defaults: Qt's file dialog and print dialog.
using PreviewFileQuestion =
    std::function<QString(QWidget *parent, const QString &caption, const QString &offeredPath, const QString &filter)>;
using PreviewPrintQuestion = std::function<bool(QWidget *parent, QPrinter &printer)>;
void setPreviewFileQuestion(PreviewFileQuestion question);
void setPreviewPrintQuestion(PreviewPrintQuestion question);

// A non-modal window over a copy of a report's prepared pages: it keeps
// them when the report is prepared again or freed, and needs nothing of the
// report's datasets or template. The actions of the report's button set
// exist, each with an object name (actPrint, actExport, actZoomPageWidth ...).
class PreviewWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum class ZoomMode { PageWidth, WholePage, Percent };
    struct Hit
    {
        int page = -1;
        int object = -1;
        bool valid() const { return page >= 0 && object >= 0; }
        bool operator==(const Hit &) const = default;
    };

    explicit PreviewWindow(const Report &report, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    const PreparedReport &pages() const;
    PreviewButtons buttons() const { return m_buttons; }
    bool editAllowed() const;

    int currentPage() const;
    void setCurrentPage(int index);

    ZoomMode zoomMode() const { return m_zoomMode; }
    int zoomPercent() const;
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent);

    // Case-insensitive search through the memos, pages in order; from the
    // selection on. The found memo is selected and its page shown.
    bool find(const QString &text);
    bool findNext();

    Hit selection() const { return m_selection; }
    void select(Hit hit);
    // The selected object's text on the clipboard; false without a selection.
    bool copySelection();
    // Replaces the selected memo's text; false when editing is not permitted.
    bool editSelection(const QString &text);

    // Prints every page; the print-page callback runs after each page.
    void printTo(QPrinter &printer);
    // Asks the print question, then prints.
    bool print();
    // The filter of a format ("PDF", "XLSX", "ODS", "ODT", "DOCX"); owned.
    ExportFilter *exportFilter(const QString &formatName) const;
    // Through the file question; false when it was cancelled.
    bool exportTo(const QString &formatName);
    // PDF under the offered name in the filter's default folder.
    bool exportQuick();

    // Pages painted since the window was made (only the visible ones are).
    int paintedPages() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    QAction *addButtonAction(PreviewButton button, const QString &name, const QString &caption,
                             const std::function<void()> &handler);
    void restoreSettings();
    void saveSettings() const;
    void updateNavigator();

    std::unique_ptr<Report> m_copy;
    PreviewButtons m_buttons;
    bool m_allowEdit = true;
    QString m_settingsFile;
    QString m_printerName;
    std::function<void(const PreparedPage &, int)> m_onPrintPage;
    std::function<void()> m_onShown;
    std::vector<std::unique_ptr<ExportFilter>> m_filters;
    PreviewPageView *m_view = nullptr;
    QSpinBox *m_pageNumber = nullptr;
    QLineEdit *m_findText = nullptr;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    Hit m_selection;
    QString m_lastFind;
    bool m_shownOnce = false;
};

} // namespace xp::report
