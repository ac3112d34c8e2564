#pragma once

#include "ReportObjects.h"
#include "ReportVariables.h"

#include <QByteArray>
#include <QFlags>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace xp::report {

class PreparedReport;
struct PreparedPage;
class ReportDataSet;

// Named pictures for the whole program (the institution's logos); set at
// start-up. Unknown names give empty bytes.
using PictureProvider = std::function<QByteArray(const QString &name)>;
void setPictureProvider(PictureProvider provider);
QByteArray providedPicture(const QString &name);

enum class PreviewButton {
    Print = 0x1,
    Export = 0x2,
    Zoom = 0x4,
    Find = 0x8,
    Navigator = 0x10,
    ExportQuick = 0x20,
    Copy = 0x40,
    Selection = 0x80,
    Edit = 0x100,
};
Q_DECLARE_FLAGS(PreviewButtons, PreviewButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(PreviewButtons)
inline constexpr PreviewButtons kAllPreviewButtons = PreviewButtons(0x1ff);
// Callers that give the set as a number: its bits as above; bits past the
// known buttons are ignored, so 4095 is the whole set.
inline PreviewButtons previewButtonsFromNumber(int number)
{
    return PreviewButtons(number & 0x1ff);
}

class ExportFilter;

// A report: its template (pages with bands and objects, styles, variables,
// script), the datasets a caller gave it, and the pages its last preparations
// made. Two reports share nothing.
class Report
{
public:
    Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;
    ~Report();

    // --- options (part of the template)
    QString name;
    // The default name of saved and exported files.
    QString fileName;
    QList<QPair<QString, QString>> extraAttributes;

    // --- settings of the report object (not part of the template)
    PreviewButtons previewButtons = kAllPreviewButtons;
    // "Default" or empty: the system's default printer.
    QString printerName = QStringLiteral("Default");
    bool previewAllowEdit = true;
    QString settingsFile;
    bool modified = false;
    // Each may be empty.
    std::function<void(const PreparedPage &page, int pageIndex)> onPrintPage;
    std::function<void()> onPreviewShown;
    std::function<void(Report &report, const QString &templateName)> onLoadTemplate;
    // Run on each export filter a preview makes (folder, callbacks ...).
    std::function<void(ExportFilter &filter)> onCreateExportFilter;

    // --- pages
    int pageCount() const { return int(m_pages.size()); }
    Page *page(int index) const;
    Page *addPage(const QString &pageName = QString());
    Page *insertPage(int index, const QString &pageName = QString());
    Page *insertPage(int index, std::unique_ptr<Page> page);
    std::unique_ptr<Page> takePage(Page *page);
    void removePage(Page *page);
    void movePage(Page *page, int index);
    int indexOfPage(const Page *page) const;
    Page *findPage(const QString &pageName) const;

    // The first object of that name (ignoring case): pages in order, each
    // page itself, then everything on it.
    ReportObject *findObject(const QString &objectName) const;
    // base + the smallest number from 1 that no page or object has.
    QString uniqueName(const QString &base) const;

    // --- styles, variables, script
    std::vector<Style> styles;
    const Style *findStyle(const QString &styleName) const;
    ReportVariables variables;
    // A new report's script is an empty main block: "begin", "", "end.".
    QStringList script;
    static QStringList defaultScript();

    // --- datasets (not owned; a dataset leaves the list when it is freed)
    void addDataSet(ReportDataSet *dataSet);
    void removeDataSet(ReportDataSet *dataSet);
    void clearDataSets();
    ReportDataSet *findDataSet(const QString &userName) const;
    const std::vector<ReportDataSet *> &dataSets() const { return m_dataSets; }

    // Drops the template (pages, styles, variables, script, name, file name,
    // unknown attributes); datasets, settings and prepared pages stay.
    void clearTemplate();
    // Moves the template of another report into this one (after clearTemplate).
    void takeTemplateFrom(Report &other);

    // --- preparation
    // Fills the prepared pages: with clearPrevious they replace those of
    // earlier preparations, without it they follow them. A failure raises
    // an EReportError (or what a dataset raised) and adds no pages.
    void prepare(bool clearPrevious = true);
    PreparedReport &prepared() { return *m_prepared; }
    const PreparedReport &prepared() const { return *m_prepared; }

private:
    std::vector<std::unique_ptr<Page>> m_pages;
    std::vector<ReportDataSet *> m_dataSets;
    std::unique_ptr<PreparedReport> m_prepared;
};

} // namespace xp::report
