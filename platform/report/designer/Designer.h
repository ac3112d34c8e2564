#pragma once

#include <QDialog>
#include <QFlags>
#include <QString>

#include <functional>

class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace xp::report {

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
// objects, a property grid, the memo text with the report's datasets and
// fields, variables and registered functions by category. Every change marks
// the report modified; opening a template file calls the report's
// load-template callback and marks it modified as well. Actions carry object
// names (actAddPage, actAddMemo ..., actDelete, actOpen, actSave, actSaveAs).
class Designer : public QDialog
{
    Q_OBJECT

public:
    explicit Designer(Report &report, DesignerRestrictions restrictions = {}, QWidget *parent = nullptr);
    ~Designer() override;

    Report &report() const { return m_report; }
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

private:
    void buildUi();
    void rebuildTree();
    void fillTreeItem(QTreeWidgetItem *item, ReportObject *object);
    void showProperties();
    void fillLists();
    void touched();

    Report &m_report;
    DesignerRestrictions m_restrictions;
    QTreeWidget *m_tree = nullptr;
    QTableWidget *m_properties = nullptr;
    QPlainTextEdit *m_memoText = nullptr;
    QListWidget *m_dataFields = nullptr;
    QListWidget *m_variables = nullptr;
    QTreeWidget *m_functions = nullptr;
    bool m_filling = false;
};

} // namespace xp::report
