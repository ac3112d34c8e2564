/*
 * Runs a modal editor for a report template, in which the object tree holds the selection and the
 * canvas, property grid and text editor follow it. Edits change the live report between
 * beginStep() and endStep(), which save the whole template as text before and after and push the
 * pair on an undo stack. Undo and redo load such a text back, which replaces the page objects, so
 * selections are stored as index paths and raw pointers are dropped before loading. Preview and
 * export prepare the same report first. Opening a file replaces the template and clears the stack.
 */
#include "Designer.h"

#include "Barcode.h"
#include "PreviewWindow.h"
#include "PdfExport.h"
#include "XlsxExport.h"
#include "OdsExport.h"
#include "OdtExport.h"
#include "DocxExport.h"
#include "DesignerCanvas.h"
#include "CrossTab.h"
#include "FunctionRegistry.h"
#include "Report.h"
#include "ReportDataSet.h"
#include "ReportError.h"
#include "ReportXml.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace xp::report {

namespace {

// Returns a reference to the one stored question, so setDesignerFileQuestion() can assign through
// it. While it is empty, designerAskFile() shows the standard dialogs.
DesignerFileQuestion &designerFileQuestion()
{
    static DesignerFileQuestion q;
    return q;
}

// An installed question takes the place of the dialog for both opening and saving. An empty result
// means the user cancelled, and the callers then do nothing.
QString designerAskFile(QWidget *parent, bool save, const QString &offered)
{
    if (designerFileQuestion())
        return designerFileQuestion()(parent, save, offered);
    const QString filter = QStringLiteral("Шаблоны отчётов (*.xml);;Все файлы (*)");
    return save ? QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить шаблон"), offered, filter)
                : QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть шаблон"), offered, filter);
}

// Tree items carry the object's address as a number and do not own the object. The result is valid
// as long as that object lives, so the tree has to be cleared or rebuilt when objects are
// destroyed. A null item gives null.
ReportObject *designerObjectOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<ReportObject *>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// Properties shown even while they hold their defaults.
QStringList designerShownProperties(const ReportObject &o)
{
    QStringList names{QStringLiteral("Name")};
    // A page has just its name in the fixed part; its other attributes follow in the grid as
    // showProperties() appends whatever saveAttributes() delivers.
    if (dynamic_cast<const Page *>(&o))
        return names;
    names << QStringLiteral("Left") << QStringLiteral("Top") << QStringLiteral("Width") << QStringLiteral("Height")
          << QStringLiteral("Visible");
    if (dynamic_cast<const Band *>(&o))
        names << QStringLiteral("DataSet");
    else if (dynamic_cast<const Memo *>(&o))
        names << QStringLiteral("Text") << QStringLiteral("Font.Name") << QStringLiteral("Font.Size");
    else if (dynamic_cast<const CrossTab *>(&o))
        names << QStringLiteral("DataSet") << QStringLiteral("RowField") << QStringLiteral("ColumnField")
              << QStringLiteral("ValueField");
    else if (dynamic_cast<const Barcode *>(&o))
        names << QStringLiteral("BarType") << QStringLiteral("Text");
    return names;
}

// Gives a new object a visible starting size, since addObject() places it without asking for one.
// Returns null when createObject() makes nothing for the kind.
std::unique_ptr<ReportObject> designerNewObject(const QString &kindName)
{
    auto o = createObject(kindName);
    if (!o)
        return nullptr;
    if (auto *m = dynamic_cast<Memo *>(o.get())) {
        m->setBounds(QRectF(0, 0, 200, 20));
    } else if (auto *b = dynamic_cast<Barcode *>(o.get())) {
        b->setBounds(QRectF(0, 0, 200, 60));
        // A barcode starts with sample digits, so it has something to encode before the user types
        // a text.
        b->text = QStringLiteral("0123456789");
    } else if (auto *c = dynamic_cast<CrossTab *>(o.get())) {
        c->setBounds(QRectF(0, 0, 300, 60));
    } else if (dynamic_cast<Line *>(o.get())) {
        // Zero height makes the new line horizontal, 200 wide.
        o->setBounds(QRectF(0, 0, 200, 0));
    } else {
        o->setBounds(QRectF(0, 0, 100, 50));
    }
    return o;
}

// Command id shared by typing steps. QUndoStack offers a new command to the previous one for
// merging when both have the same id and it is not -1.
constexpr int kDesignerMergeText = 1;

// Name in quotation marks for step captions; a null object gives an empty string, so the caption
// then ends after its verb.
QString designerQuoted(const ReportObject *o)
{
    return o ? QStringLiteral("«%1»").arg(o->name) : QString();
}

} // namespace

// One edit as the template text before and after it: undoing reads the text
// back, so every step returns exactly the bytes it started from.
class Designer::Step : public QUndoCommand
{
public:
    // Selections come as index paths, not pointers, because loading a template text creates new
    // objects and the old addresses mean nothing afterwards.
    Step(Designer &designer, const QString &text, QByteArray before, QByteArray after, QList<int> selectionBefore,
         QList<int> selectionAfter, int mergeKind)
        : QUndoCommand(text), m_designer(designer), m_before(std::move(before)), m_after(std::move(after)),
          m_selectionBefore(std::move(selectionBefore)), m_selectionAfter(std::move(selectionAfter)), m_mergeKind(mergeKind)
    {
    }

    int id() const override { return m_mergeKind; }

    // Joins a run of typing into one step: this step keeps its own "before" and takes over the
    // newer "after". The selection must be the same across the seam, so typing in memo [0,1,0] and
    // then in memo [0,1,1] stays two steps. The cast relies on the designer's stack holding Step
    // commands alone.
    bool mergeWith(const QUndoCommand *other) override
    {
        auto *next = static_cast<const Step *>(other);
        if (next->m_mergeKind != m_mergeKind || next->m_selectionBefore != m_selectionAfter)
            return false;
        m_after = next->m_after;
        m_selectionAfter = next->m_selectionAfter;
        // Typing a letter and deleting it again brings the text back to m_before. The step then
        // does nothing, and QUndoStack drops a command marked obsolete.
        setObsolete(m_after == m_before);
        return true;
    }

    void undo() override { m_designer.restoreTemplate(m_before, m_selectionBefore); }

    void redo() override
    {
        // Pushed after the change was made.
        if (m_done) {
            // QUndoStack::push() calls redo() at once. Skipping that first call keeps the edited
            // objects and the pointers to them alive; later calls really load m_after.
            m_done = false;
            return;
        }
        m_designer.restoreTemplate(m_after, m_selectionAfter);
    }

private:
    // A reference is enough: the stack that owns the steps is a child of this designer.
    Designer &m_designer;
    QByteArray m_before;
    QByteArray m_after;
    QList<int> m_selectionBefore;
    QList<int> m_selectionAfter;
    int m_mergeKind;
    // True until the redo() made by push() has been swallowed.
    bool m_done = true;
};

// Applies to designers created before or after the call, since the question is looked up each time
// a file is asked for. Passing an empty function brings the standard dialogs back.
void setDesignerFileQuestion(DesignerFileQuestion question)
{
    designerFileQuestion() = std::move(question);
}

// The order matters: the stack must exist before buildUi() connects actions to it, and the widgets
// must exist before rebuildTree() and fillLists() fill them.
Designer::Designer(Report &report, DesignerRestrictions restrictions, QWidget *parent)
    : QDialog(parent), m_report(report), m_restrictions(restrictions)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(report.name.isEmpty() ? QStringLiteral("Дизайнер отчёта")
                                         : QStringLiteral("Дизайнер отчёта - %1").arg(report.name));
    setModal(true);
    // Taken before any edit, so that undoing the edits later returns the flag to this value
    // instead of simply clearing it.
    m_startModified = report.modified;
    m_undo = new QUndoStack(this);
    connect(m_undo, &QUndoStack::indexChanged, this, [this] { updateModified(); });
    connect(m_undo, &QUndoStack::cleanChanged, this, [this] { updateModified(); });
    buildUi();
    rebuildTree();
    fillLists();
}

// The stack is a child object and is deleted by the base class, after this class's members are
// gone. Clearing itself there, it would still signal updateModified() if the connections were left
// in place.
Designer::~Designer()
{
    // The stack empties itself as it goes; the report keeps its flag.
    disconnect(m_undo, nullptr, this, nullptr);
}

void Designer::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("designerToolBar"));
    layout->addWidget(bar);
    // Makes a toolbar action whose handler may raise a report Exception without it leaving the Qt
    // event loop. The action is returned for callers that go on to set shortcuts, enabling or
    // check state.
    auto action = [this, bar](const QString &name, const QString &caption, const std::function<void()> &handler) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [handler] {
            try {
                handler();
            } catch (const Exception &) {
                // The model refused the change; the dialog shows the report as it is.
            }
        });
        bar->addAction(a);
        return a;
    };
    action(QStringLiteral("actOpen"), QStringLiteral("Открыть шаблон"), [this] {
        const QString f = designerAskFile(this, false, QString());
        if (!f.isEmpty())
            openTemplate(f);
    });
    // With this restriction the two save actions are not created at all; saveTemplate() tests the
    // flag again for direct calls.
    if (!m_restrictions.testFlag(DesignerRestriction::DontSaveReport)) {
        action(QStringLiteral("actSave"), QStringLiteral("Сохранить шаблон"), [this] {
            // A report named Invoice is offered as Invoice.xml, while "save as" offers no name.
            const QString f = designerAskFile(this, true, m_report.name + QStringLiteral(".xml"));
            if (!f.isEmpty())
                saveTemplate(f);
        });
        action(QStringLiteral("actSaveAs"), QStringLiteral("Сохранить шаблон как"), [this] {
            const QString f = designerAskFile(this, true, QString());
            if (!f.isEmpty())
                saveTemplate(f);
        });
    }
    bar->addSeparator();
    action(QStringLiteral("actPreview"), QStringLiteral("Предварительный просмотр"), [this] { preview(); });
    {
        auto *exportAction = new QAction(QStringLiteral("Экспорт"), this);
        exportAction->setObjectName(QStringLiteral("actExport"));
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("exportMenu"));
        // The formats of the preview window, in its order.
        const QString formats[] = {PdfExport().formatName(), XlsxExport().formatName(), OdsExport().formatName(),
                                   OdtExport().formatName(), DocxExport().formatName()};
        for (const QString &format : formats) {
            QAction *item = menu->addAction(format);
            // Builds a stable object name from the format name by keeping the first letter and
            // lowering the rest: a format called XYZ gets actExportXyz.
            item->setObjectName(QStringLiteral("actExport") + format.left(1) + format.mid(1).toLower());
            connect(item, &QAction::triggered, this, [this, format] { exportTo(format); });
        }
        exportAction->setMenu(menu);
        bar->addAction(exportAction);
        // The export action has no handler of its own, so a click on its button has to open the
        // menu directly.
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(exportAction)))
            b->setPopupMode(QToolButton::InstantPopup);
    }
    bar->addSeparator();
    // The first text is the kind name given to addObject() and part of the action's object name,
    // so it must stay a name the model knows. The second is a caption in UTF-8.
    const std::pair<const char *, const char *> kinds[] = {
        {"Page", "Страница"}, {"Band", "Бэнд"},   {"Memo", "Текст"},        {"Picture", "Рисунок"},
        {"Line", "Линия"},   {"Shape", "Фигура"}, {"CrossTab", "Кросс-таблица"}, {"Barcode", "Штрихкод"}};
    for (const auto &[kind, caption] : kinds) {
        const QString k = QString::fromLatin1(kind);
        action(QStringLiteral("actAdd") + k, QStringLiteral("Добавить: ") + QString::fromUtf8(caption), [this, k] { addObject(k); });
    }
    action(QStringLiteral("actDelete"), QStringLiteral("Удалить"), [this] { deleteSelected(); });
    bar->addSeparator();
    m_undoAction = action(QStringLiteral("actUndo"), QStringLiteral("Отменить"), [this] { m_undo->undo(); });
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redoAction = action(QStringLiteral("actRedo"), QStringLiteral("Повторить"), [this] { m_undo->redo(); });
    // eventFilter() reads these lists, so a shortcut added here also works while the text editor
    // has the focus.
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The stack signals changes of its state, not the state at the start, so the empty stack's
    // "nothing to undo" is set by hand.
    m_undoAction->setEnabled(false);
    m_redoAction->setEnabled(false);
    connect(m_undo, &QUndoStack::canUndoChanged, m_undoAction, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, m_redoAction, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::undoTextChanged, this, [this](const QString &text) {
        m_undoAction->setText(text.isEmpty() ? QStringLiteral("Отменить") : QStringLiteral("Отменить: ") + text);
    });
    connect(m_undo, &QUndoStack::redoTextChanged, this, [this](const QString &text) {
        m_redoAction->setText(text.isEmpty() ? QStringLiteral("Повторить") : QStringLiteral("Повторить: ") + text);
    });
    bar->addSeparator();
    auto *zoom = new QActionGroup(this);
    // The handlers use m_canvas, which is created further down. That works because they run on a
    // click, after buildUi() has finished.
    QAction *pageWidth = action(QStringLiteral("actZoomPageWidth"), QStringLiteral("По ширине страницы"),
                                [this] { m_canvas->setFitWidth(true); });
    QAction *actual = action(QStringLiteral("actZoom100"), QStringLiteral("100 %"), [this] {
        m_canvas->setFitWidth(false);
        m_canvas->setScale(1);
    });
    for (QAction *a : {pageWidth, actual}) {
        a->setCheckable(true);
        zoom->addAction(a);
    }
    // setChecked() does not emit triggered, so the handler does not run here with the canvas still
    // missing. The check mark matches the setFitWidth(true) given to the canvas below.
    pageWidth->setChecked(true);

    auto *split = new QSplitter(this);
    layout->addWidget(split, 1);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(QStringLiteral("objectTree"));
    m_tree->setHeaderLabel(QStringLiteral("Объекты"));
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { selectionShown(); });

    m_canvasArea = new QScrollArea(split);
    m_canvasArea->setObjectName(QStringLiteral("canvasArea"));
    m_canvasArea->setBackgroundRole(QPalette::Dark);
    m_canvas = new DesignerCanvas;
    // The scroll area takes ownership of the canvas, which was created without a parent.
    m_canvasArea->setWidget(m_canvas);
    m_canvas->setFitWidth(true);
    // A click on the canvas goes through the tree, whose change of current item then updates the
    // grid, the editor and the canvas. A null object clears the selection.
    connect(m_canvas, &DesignerCanvas::objectClicked, this, [this](ReportObject *o) { selectObject(o); });
    // Whatever changes between dragStarted and dragFinished becomes one undo step. A drag that
    // ends where it began leaves the template text equal, and endStep() records nothing.
    connect(m_canvas, &DesignerCanvas::dragStarted, this, [this] { beginStep(); });
    connect(m_canvas, &DesignerCanvas::dragFinished, this, [this](bool sized) {
        endStep((sized ? QStringLiteral("Размер ") : QStringLiteral("Перемещение ")) + designerQuoted(selectedObject()));
        showProperties();
    });
    connect(m_canvas, &DesignerCanvas::stepRequested, this, [this](double dx, double dy, bool sized) {
        if (sized)
            resizeSelected(dx, dy);
        else
            moveSelected(dx, dy);
    });
    connect(m_canvas, &DesignerCanvas::deleteRequested, this, [this] { deleteSelected(); });

    auto *side = new QSplitter(Qt::Vertical, split);
    auto *middle = new QWidget(side);
    auto *ml = new QVBoxLayout(middle);
    ml->setContentsMargins(0, 0, 0, 0);
    m_properties = new QTableWidget(0, 2, middle);
    m_properties->setObjectName(QStringLiteral("propertyGrid"));
    m_properties->setHorizontalHeaderLabels({QStringLiteral("Свойство"), QStringLiteral("Значение")});
    m_properties->horizontalHeader()->setStretchLastSection(true);
    m_properties->verticalHeader()->hide();
    // Filling the grid also emits cellChanged; m_filling keeps that from being taken as an edit.
    // Both texts are copied out before setProperty() works, because its tree rebuild refills the
    // grid and deletes these items. A refused value is replaced by the object's current one.
    connect(m_properties, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (m_filling || column != 1)
            return;
        const QString name = m_properties->item(row, 0)->text();
        if (!setProperty(name, m_properties->item(row, 1)->text()))
            showProperties();
    });
    ml->addWidget(m_properties, 2);
    ml->addWidget(new QLabel(QStringLiteral("Текст объекта"), middle));
    m_memoText = new QPlainTextEdit(middle);
    m_memoText->setObjectName(QStringLiteral("memoText"));
    // Typing is undone by the designer's own steps.
    m_memoText->setUndoRedoEnabled(false);
    m_memoText->installEventFilter(this);
    connect(m_memoText, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling)
            return;
        ReportObject *o = selectedObject();
        const QString text = m_memoText->toPlainText();
        auto *m = dynamic_cast<Memo *>(o);
        auto *b = dynamic_cast<Barcode *>(o);
        // Stops when the object already holds this text or has none to edit, so a signal without a
        // real change starts no step.
        if ((m && m->text == text) || (b && b->text == text) || (!m && !b))
            return;
        beginStep();
        if (m)
            m->text = text;
        else
            b->text = text;
        // Typing "abc" arrives here three times, and the merge kind folds it into one step.
        // Calling showProperties() at this point would set the editor's text anew and lose the
        // cursor position.
        endStep(QStringLiteral("Текст ") + designerQuoted(o), kDesignerMergeText);
        m_canvas->update();
    });
    ml->addWidget(m_memoText, 1);

    auto *tabs = new QTabWidget(side);
    tabs->setObjectName(QStringLiteral("listTabs"));
    m_dataFields = new QListWidget(tabs);
    m_dataFields->setObjectName(QStringLiteral("dataFieldList"));
    m_variables = new QListWidget(tabs);
    m_variables->setObjectName(QStringLiteral("variableList"));
    m_functions = new QTreeWidget(tabs);
    m_functions->setObjectName(QStringLiteral("functionTree"));
    m_functions->setHeaderLabel(QStringLiteral("Функции"));
    tabs->addTab(m_dataFields, QStringLiteral("Данные"));
    tabs->addTab(m_variables, QStringLiteral("Переменные"));
    tabs->addTab(m_functions, QStringLiteral("Функции"));
    // A double click puts the expression into the object's text.
    auto insert = [this](const QString &expression) {
        // The insertion fires textChanged and so becomes an undoable text step like typing. The
        // editor is enabled just for memos and barcodes. A variable Total goes in as [Total], a
        // function Sum as [Sum()].
        if (m_memoText->isEnabled() && !expression.isEmpty())
            m_memoText->insertPlainText(u'[' + expression + u']');
    };
    connect(m_dataFields, &QListWidget::itemDoubleClicked, this, [insert](QListWidgetItem *i) { insert(i->text()); });
    connect(m_variables, &QListWidget::itemDoubleClicked, this, [insert](QListWidgetItem *i) { insert(i->text()); });
    connect(m_functions, &QTreeWidget::itemDoubleClicked, this, [insert](QTreeWidgetItem *i) {
        // Items without a parent are category headings and insert nothing.
        if (i->parent())
            insert(i->text(0) + QStringLiteral("()"));
    });

    auto *buttons = new QDialogButtonBox(this);
    auto *close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 1);
    resize(1100, 750);
}

// Children are added in the order of objects(), so the tree mirrors the model's nesting and order.
void Designer::fillTreeItem(QTreeWidgetItem *item, ReportObject *object)
{
    item->setText(0, QStringLiteral("%1 (%2)").arg(object->name, object->kindName()));
    item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(object)));
    for (const auto &child : object->objects())
        fillTreeItem(new QTreeWidgetItem(item), child.get());
}

// Refills the tree from the report and selects the same object again if it is still there. Signals
// are blocked while items come and go, so selectionShown() is called by hand at the end.
void Designer::rebuildTree()
{
    // This pointer is just compared with the addresses in the new items. Callers that destroy
    // objects clear the selection first, so that no dead address is carried over.
    ReportObject *keep = selectedObject();
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    for (int i = 0; i < m_report.pageCount(); ++i)
        fillTreeItem(new QTreeWidgetItem(m_tree), m_report.page(i));
    m_tree->expandAll();
    selectObject(keep);
    selectionShown();
}

ReportObject *Designer::selectedObject() const
{
    return designerObjectOf(m_tree->currentItem());
}

// Walks the tree for the item holding this address; null or an object not in the tree leaves
// nothing selected. Unless signals are blocked, a change of current item runs selectionShown().
void Designer::selectObject(ReportObject *object)
{
    QTreeWidgetItemIterator it(m_tree);
    for (; *it; ++it) {
        if (designerObjectOf(*it) == object) {
            m_tree->setCurrentItem(*it);
            return;
        }
    }
    m_tree->setCurrentItem(nullptr);
}

// Picks the page to draw: that of the selected object, else the one already on the canvas, else
// the first page. Clearing the selection on page 2 thus stays on page 2. The canvas must hold a
// live page or null when this runs, so code that removes a page detaches it beforehand.
void Designer::selectionShown()
{
    showProperties();
    ReportObject *o = selectedObject();
    Page *page = o ? o->page() : m_canvas->page();
    if (!page && m_report.pageCount())
        page = m_report.page(0);
    if (page != m_canvas->page())
        m_canvas->setPage(page);
    else
        m_canvas->refresh();
    m_canvas->setSelected(o);
}

void Designer::showProperties()
{
    m_filling = true;
    // The guard resets the flag on the early return too; left set, it would make the grid and the
    // text editor ignore the user's edits.
    const auto done = qScopeGuard([this] { m_filling = false; });
    m_properties->setRowCount(0);
    ReportObject *o = selectedObject();
    auto *memo = dynamic_cast<Memo *>(o);
    auto *barcode = dynamic_cast<Barcode *>(o);
    m_memoText->setEnabled(memo || barcode);
    m_memoText->setPlainText(memo ? memo->text : barcode ? barcode->text : QString());
    if (!o)
        return;
    // Values left at their defaults are shown as the defaults.
    AttributeList attrs;
    attrs.withDefaults = true;
    o->saveAttributes(attrs);
    QList<QPair<QString, QString>> rows;
    // The fixed names come first, in their own order, with an empty value if the object did not
    // deliver one. The other attributes follow in saving order without repeating a name: a memo
    // starts with Name, Left, Top, Width, Height, Visible, Text, Font.Name and Font.Size.
    for (const QString &name : designerShownProperties(*o)) {
        QString value;
        for (const auto &[n, v] : attrs.items)
            if (n == name)
                value = v;
        rows.append({name, value});
    }
    for (const auto &[n, v] : attrs.items) {
        bool shown = false;
        for (const auto &r : rows)
            shown = shown || r.first == n;
        if (!shown)
            rows.append({n, v});
    }
    m_properties->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto *name = new QTableWidgetItem(rows[i].first);
        // The name column is read-only because the cellChanged handler takes its text as the
        // property to set.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        m_properties->setItem(i, 0, name);
        m_properties->setItem(i, 1, new QTableWidgetItem(rows[i].second));
    }
}

// Writes the entries in the form a double click inserts, a field for instance as Orders."Total".
// Run again after opening a file, since a new template brings its own variables.
void Designer::fillLists()
{
    m_dataFields->clear();
    for (ReportDataSet *ds : m_report.dataSets())
        for (const ReportField &f : ds->fields())
            m_dataFields->addItem(QStringLiteral("%1.\"%2\"").arg(ds->userName, f.name));
    m_variables->clear();
    for (const auto &category : m_report.variables.categories())
        for (const auto &v : category.variables)
            m_variables->addItem(v.name);
    m_functions->clear();
    const FunctionRegistry &functions = FunctionRegistry::instance();
    for (const QString &category : functions.categories()) {
        // Categories are top-level items and functions their children; the double-click handler
        // tells them apart by that.
        auto *top = new QTreeWidgetItem(m_functions, {category});
        for (const FunctionEntry *f : functions.functions(category)) {
            auto *item = new QTreeWidgetItem(top, {f->name});
            item->setToolTip(0, f->declaration + QStringLiteral("\n") + f->description);
        }
    }
    m_functions->expandAll();
}

bool Designer::eventFilter(QObject *watched, QEvent *event)
{
    // The text editor leaves Ctrl+Z and Ctrl+Y to the designer's steps.
    if (watched == m_memoText && event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction *a : {m_undoAction, m_redoAction}) {
            if (a->shortcuts().contains(pressed)) {
                // An editor that accepts ShortcutOverride gets the key as ordinary input and the
                // shortcut does not fire. Ignoring the event and returning true keeps it from the
                // editor, so the undo or redo action runs instead.
                event->ignore();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Must run before the change it is to record. A step given up halfway needs no cleanup, because
// the next beginStep() overwrites this snapshot.
void Designer::beginStep()
{
    m_stepBefore = ReportXml::save(m_report);
    m_stepSelection = objectPath(selectedObject());
}

// Compares the saved texts and pushes a step if they differ, so an edit without effect adds
// nothing to the undo list. The new selection has to be in place before the call, as its path is
// stored for redo. Pushing also drops steps that could still be redone and updates the modified
// flag.
void Designer::endStep(const QString &text, int mergeKind)
{
    QByteArray after = ReportXml::save(m_report);
    QByteArray before = std::exchange(m_stepBefore, QByteArray());
    if (after == before)
        return;
    m_undo->push(new Step(*this, text, std::move(before), std::move(after), m_stepSelection,
                          objectPath(selectedObject()), mergeKind));
}

void Designer::restoreTemplate(const QByteArray &bytes, const QList<int> &selection)
{
    // Every pointer into the old pages goes before the text is read back.
    m_canvas->setPage(nullptr);
    {
        // Unblocked, clearing the tree would run selectionShown(), which would put the first of
        // the old pages back on the canvas just before they are replaced.
        const QSignalBlocker block(m_tree);
        m_tree->clear();
    }
    ReportXml::load(m_report, bytes);
    rebuildTree();
    // The path is looked up among the newly created objects; if it no longer leads anywhere,
    // nothing is selected.
    selectObject(objectAtPath(selection));
    selectionShown();
}

// For a report that came in unmodified, one edit sets the flag and undoing it clears the flag
// again. If it came in modified, or a file was opened, the flag stays set whatever is undone.
void Designer::updateModified()
{
    m_report.modified = m_startModified || m_templateOpened || !m_undo->isClean();
}

// Position as indexes from the page down: the third object in the first band of the second page is
// [1,0,2]. Null gives an empty path. An object without a parent is taken to be a page.
QList<int> Designer::objectPath(const ReportObject *object) const
{
    QList<int> path;
    if (!object)
        return path;
    for (const ReportObject *o = object; o; o = o->parent()) {
        if (o->parent())
            path.prepend(o->parent()->indexOfObject(o));
        else
            path.prepend(m_report.indexOfPage(static_cast<const Page *>(o)));
    }
    return path;
}

// Reverse of objectPath(). Each index is checked against the present counts, and an empty path or
// one that leads outside gives null.
ReportObject *Designer::objectAtPath(const QList<int> &path) const
{
    if (path.isEmpty() || path[0] < 0 || path[0] >= m_report.pageCount())
        return nullptr;
    ReportObject *o = m_report.page(path[0]);
    for (int i = 1; i < path.size(); ++i) {
        if (path[i] < 0 || path[i] >= o->objectCount())
            return nullptr;
        o = o->object(path[i]);
    }
    return o;
}

// A page goes to the report and a band to the selected object's page, or to the first page without
// a selection. Other kinds go into the selected band or the nearest band above the selection, and
// without one nothing is added and null is returned.
ReportObject *Designer::addObject(const QString &kindName)
{
    ReportObject *sel = selectedObject();
    ReportObject *band = sel;
    while (band && !dynamic_cast<Band *>(band))
        band = band->parent();
    Page *page = sel ? sel->page() : (m_report.pageCount() ? m_report.page(0) : nullptr);
    std::unique_ptr<ReportObject> made;
    // The object is created and the target checked before beginStep(), so a refusal leaves the
    // report untouched.
    if (kindName != u"Page" && kindName != u"Band") {
        made = designerNewObject(kindName);
        if (!band || !made)
            return nullptr;
    } else if (kindName == u"Band" && !page) {
        return nullptr;
    }
    beginStep();
    ReportObject *added = nullptr;
    if (kindName == u"Page") {
        added = m_report.addPage(m_report.uniqueName(QStringLiteral("Page")));
    } else if (kindName == u"Band") {
        double bottom = 0;
        // Puts the new band 10 below the lowest edge: with bands ending at 100 and 150 its top is
        // 160, on an empty page 10.
        for (Band *b : page->bands())
            bottom = std::max(bottom, b->top + b->height);
        Band *b = page->addBand(BandKind::MasterData, m_report.uniqueName(QStringLiteral("MasterData")));
        b->top = bottom + 10;
        b->height = 20;
        added = b;
    } else {
        made->name = m_report.uniqueName(kindName);
        // The band takes ownership; the returned pointer stays usable for the selection below.
        added = band->addObject(std::move(made));
    }
    // The tree has to know the new object before it can be selected, and it must be selected
    // before endStep() so that redo selects it again.
    rebuildTree();
    selectObject(added);
    endStep(QStringLiteral("Добавление ") + designerQuoted(added));
    return added;
}

// Returns false when nothing is selected or the object is neither a page nor inside a parent. Undo
// brings the object back and selects it, since beginStep() notes its path before the selection is
// cleared.
bool Designer::deleteSelected()
{
    ReportObject *o = selectedObject();
    if (!o || (!dynamic_cast<Page *>(o) && !o->parent()))
        return false;
    // The caption is built now because the object is gone by the time endStep() needs it.
    const QString text = QStringLiteral("Удаление ") + designerQuoted(o);
    beginStep();
    // Without this, rebuildTree() would remember the address of the deleted object.
    m_tree->setCurrentItem(nullptr);
    if (m_canvas->page() == o->page())
        m_canvas->setSelected(nullptr);
    if (auto *page = dynamic_cast<Page *>(o)) {
        // The canvas lets go of the page before it is destroyed; rebuildTree() then shows the
        // first remaining page, if there is one.
        if (m_canvas->page() == page)
            m_canvas->setPage(nullptr);
        m_report.removePage(page);
    } else {
        o->parent()->removeObject(o);
    }
    rebuildTree();
    endStep(text);
    return true;
}

// The objects stay the same, so the tree is not rebuilt; refreshing the grid and the canvas is
// enough. Pages have no position to move and are skipped.
void Designer::moveSelected(double dx, double dy)
{
    ReportObject *o = selectedObject();
    if (!o || dynamic_cast<Page *>(o))
        return;
    beginStep();
    o->left += dx;
    o->top += dy;
    endStep(QStringLiteral("Перемещение ") + designerQuoted(o));
    showProperties();
    m_canvas->refresh();
}

void Designer::resizeSelected(double dw, double dh)
{
    ReportObject *o = selectedObject();
    if (!o || dynamic_cast<Page *>(o))
        return;
    beginStep();
    // Sizes stop at zero: a width of 5 changed by -8 becomes 0. Shrinking an object already at 0
    // by 0 leaves equal text and adds no step.
    o->width = std::max(0.0, o->width + dw);
    o->height = std::max(0.0, o->height + dh);
    endStep(QStringLiteral("Размер ") + designerQuoted(o));
    showProperties();
    m_canvas->refresh();
}

// Returns false without a selection, for a value the object refuses and for a name it does not
// read. Setting the value already held returns true but adds no step.
bool Designer::setProperty(const QString &name, const QString &value)
{
    ReportObject *o = selectedObject();
    if (!o)
        return false;
    AttributeList in;
    in.put(name, value);
    beginStep();
    try {
        // One value either reads or leaves the object as it was.
        o->loadAttributes(in);
    } catch (const Exception &) {
        return false;
    }
    // A name the object does not know stays unread: nothing changed.
    if (!in.items.isEmpty())
        return false;
    // Band children are linked by name once the page is read.
    if (auto *band = dynamic_cast<Band *>(o); band && name == u"Child") {
        // The old link goes first, so an empty name, an unknown one, a name that is not a band or
        // the band's own name leaves it without a child.
        band->child = nullptr;
        if (!band->pendingChildName.isEmpty()) {
            if (auto *c = dynamic_cast<Band *>(band->page()->findObject(band->pendingChildName)); c && c != band)
                band->child = c;
            band->pendingChildName.clear();
        }
    }
    endStep(QStringLiteral("Свойство %1 ").arg(name) + designerQuoted(o));
    // A changed name has to appear in the tree. The rebuild also refills the grid, which then
    // shows the value as the object stored it.
    rebuildTree();
    return true;
}

// Preview and export both start here. A failure is shown to the user under the given caption and
// reported as false, so callers simply stop.
bool Designer::prepareShown(const QString &caption)
{
    try {
        m_report.prepare(true);
        return true;
    } catch (const Exception &e) {
        QMessageBox::warning(this, caption, e.message());
        return false;
    }
}

// The designer keeps ownership of the returned window, which lasts until the next preview or the
// designer's end. Null means that preparing failed.
PreviewWindow *Designer::preview()
{
    // The old window goes before the report is prepared again, so it does not stay open over pages
    // that are being replaced.
    m_preview.reset();
    if (!prepareShown(QStringLiteral("Предварительный просмотр")))
        return nullptr;
    m_preview = std::make_unique<PreviewWindow>(m_report, this);
    // With a parent it would otherwise be embedded in the dialog; the flag makes it a window of
    // its own.
    m_preview->setWindowFlag(Qt::Window);
    m_preview->show();
    return m_preview.get();
}

bool Designer::exportTo(const QString &formatName)
{
    if (!prepareShown(QStringLiteral("Экспорт")))
        return false;
    // Serves for its export code alone and is not shown here; it goes away when the function
    // returns.
    PreviewWindow pages(m_report, this);
    try {
        return pages.exportTo(formatName);
    } catch (const Exception &e) {
        QMessageBox::warning(this, QStringLiteral("Экспорт"), e.message());
        return false;
    }
}

// Returns false if the file cannot be opened or read as a template, with the current template,
// selection and undo steps unchanged.
bool Designer::openTemplate(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // The text is first loaded into a spare report, so a faulty file is found before the canvas
    // and the tree are emptied.
    Report probe;
    try {
        ReportXml::load(probe, bytes);
    } catch (const Exception &) {
        return false;
    }
    m_canvas->setPage(nullptr);
    {
        const QSignalBlocker block(m_tree);
        m_tree->clear();
    }
    ReportXml::load(m_report, bytes);
    // Runs after loading and before the tree and lists are filled, so changes the callback makes
    // to the report are shown.
    if (m_report.onLoadTemplate)
        m_report.onLoadTemplate(m_report, fileName);
    // A template read from a file counts as a change even when its bytes are
    // the same; the steps before it belong to the other template.
    m_templateOpened = true;
    m_undo->clear();
    // Needed beside the stack's signals: clearing a stack that is already empty emits none, and
    // m_templateOpened would not reach the report.
    updateModified();
    rebuildTree();
    fillLists();
    return true;
}

// Returns false if saving is restricted, the file cannot be opened or the write reports an error.
// An existing file is emptied on opening, so nothing of a longer old template remains behind the
// new text.
bool Designer::saveTemplate(const QString &fileName)
{
    if (m_restrictions.testFlag(DesignerRestriction::DontSaveReport))
        return false;
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(ReportXml::save(m_report)) >= 0;
}

} // namespace xp::report
