#pragma once

#include <QDialog>
#include <QFlags>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;

namespace xp::report {

class DesignerCanvas;
class PreviewWindow;
class Report;
class ReportObject;

enum class DesignerRestriction {
    // The designer offers no saving of its own (the caller stores the template).
    DontSaveReport = 0x1,
};
Q_DECLARE_FLAGS(DesignerRestrictions, DesignerRestriction)
Q_DECLARE_OPERATORS_FOR_FLAGS(DesignerRestrictions)

// Asks for a template file to open (save false) or to save to; empty cancels.
// Default: Qt's file dialogs.
using DesignerFileQuestion = std::function<QString(QWidget *parent, bool save, const QString &offeredPath)>;
void setDesignerFileQuestion(DesignerFileQuestion question);

// A modal dialog over a report's template: the tree of pages, bands and
// objects, the page canvas, a property grid, the memo text with the report's
// datasets and fields, variables and registered functions by category.
// Every change is one step of the undo stack; the report counts as modified
// while the stack is away from where the designer opened (or once a template
// file was opened, which calls the report's load-template callback). Actions
// carry object names (actAddPage, actAddMemo ..., actDelete, actUndo,
// actRedo, actZoomPageWidth, actZoom100, actOpen, actSave, actSaveAs,
// actPreview, actExport with actExportPdf, actExportXlsx ... as in the
// preview window).
class Designer : public QDialog
{
    Q_OBJECT

public:
    explicit Designer(Report &report, DesignerRestrictions restrictions = {}, QWidget *parent = nullptr);
    ~Designer() override;

    Report &report() const { return m_report; }
    DesignerCanvas *canvas() const { return m_canvas; }
    QUndoStack *undoStack() const { return m_undo; }
    ReportObject *selectedObject() const;
    void selectObject(ReportObject *object);

    // Adds below the selection (a band to the selected page or the band's
    // page, an object to the selected band or the object's band); the new
    // object is selected. Null when there is no place for it.
    ReportObject *addObject(const QString &kindName);
    bool deleteSelected();
    void moveSelected(double dx, double dy);
    void resizeSelected(double dw, double dh);
    // A property of the selection by its template-text name ("Text", "Left",
    // "Font.Size" ...); false when the value does not read.
    bool setProperty(const QString &name, const QString &value);

    bool openTemplate(const QString &fileName);
    bool saveTemplate(const QString &fileName);

    // Prepares the report as designed with the datasets it was given and
    // opens the preview window over the pages (modal to the designer); a
    // preparation error is shown and gives null. The window lives until the
    // next preview or the designer's end.
    PreviewWindow *preview();
    // Prepares and exports through the preview window's filter of that
    // format ("PDF", "XLSX", "ODS", "ODT", "DOCX"), asking for the file as
    // the preview does; false when cancelled or the preparation failed.
    bool exportTo(const QString &formatName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Step;

    void buildUi();
    // A change between the two is one undo step named text; nothing is
    // recorded when the template text stays the same. Steps of one merge
    // kind on the same object join (typing in the text editor).
    void beginStep();
    void endStep(const QString &text, int mergeKind = -1);
    void restoreTemplate(const QByteArray &bytes, const QList<int> &selection);
    void updateModified();
    void selectionShown();
    QList<int> objectPath(const ReportObject *object) const;
    ReportObject *objectAtPath(const QList<int> &path) const;
    void rebuildTree();
    void fillTreeItem(QTreeWidgetItem *item, ReportObject *object);
    void showProperties();
    void fillLists();
    bool prepareShown(const QString &caption);

    Report &m_report;
    DesignerRestrictions m_restrictions;
    QTreeWidget *m_tree = nullptr;
    QTableWidget *m_properties = nullptr;
    QPlainTextEdit *m_memoText = nullptr;
    QListWidget *m_dataFields = nullptr;
    QListWidget *m_variables = nullptr;
    QTreeWidget *m_functions = nullptr;
    QScrollArea *m_canvasArea = nullptr;
    DesignerCanvas *m_canvas = nullptr;
    QUndoStack *m_undo = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    bool m_filling = false;
    bool m_startModified = false;
    bool m_templateOpened = false;
    QByteArray m_stepBefore;
    std::unique_ptr<PreviewWindow> m_preview;
    QList<int> m_stepSelection;
};

} // namespace xp::report
