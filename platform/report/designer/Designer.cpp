#include "Designer.h"

#include "Barcode.h"
#include "CrossTab.h"
#include "FunctionRegistry.h"
#include "Report.h"
#include "ReportDataSet.h"
#include "ReportError.h"
#include "ReportXml.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace xp::report {

namespace {

DesignerFileQuestion &designerFileQuestion()
{
    static DesignerFileQuestion q;
    return q;
}

QString designerAskFile(QWidget *parent, bool save, const QString &offered)
{
    if (designerFileQuestion())
        return designerFileQuestion()(parent, save, offered);
    const QString filter = QStringLiteral("Шаблоны отчётов (*.xml);;Все файлы (*)");
    return save ? QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить шаблон"), offered, filter)
                : QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть шаблон"), offered, filter);
}

ReportObject *designerObjectOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<ReportObject *>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// Properties shown even while they hold their defaults.
QStringList designerShownProperties(const ReportObject &o)
{
    QStringList names{QStringLiteral("Name")};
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

std::unique_ptr<ReportObject> designerNewObject(const QString &kindName)
{
    auto o = createObject(kindName);
    if (!o)
        return nullptr;
    if (auto *m = dynamic_cast<Memo *>(o.get())) {
        m->setBounds(QRectF(0, 0, 200, 20));
    } else if (auto *b = dynamic_cast<Barcode *>(o.get())) {
        b->setBounds(QRectF(0, 0, 200, 60));
        b->text = QStringLiteral("0123456789");
    } else if (auto *c = dynamic_cast<CrossTab *>(o.get())) {
        c->setBounds(QRectF(0, 0, 300, 60));
    } else if (dynamic_cast<Line *>(o.get())) {
        o->setBounds(QRectF(0, 0, 200, 0));
    } else {
        o->setBounds(QRectF(0, 0, 100, 50));
    }
    return o;
}

} // namespace

void setDesignerFileQuestion(DesignerFileQuestion question)
{
    designerFileQuestion() = std::move(question);
}

Designer::Designer(Report &report, DesignerRestrictions restrictions, QWidget *parent)
    : QDialog(parent), m_report(report), m_restrictions(restrictions)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(report.name.isEmpty() ? QStringLiteral("Дизайнер отчёта")
                                         : QStringLiteral("Дизайнер отчёта - %1").arg(report.name));
    setModal(true);
    buildUi();
    rebuildTree();
    fillLists();
}

Designer::~Designer() = default;

void Designer::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("designerToolBar"));
    layout->addWidget(bar);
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
    if (!m_restrictions.testFlag(DesignerRestriction::DontSaveReport)) {
        action(QStringLiteral("actSave"), QStringLiteral("Сохранить шаблон"), [this] {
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
    const std::pair<const char *, const char *> kinds[] = {
        {"Page", "Страница"}, {"Band", "Бэнд"},   {"Memo", "Текст"},        {"Picture", "Рисунок"},
        {"Line", "Линия"},   {"Shape", "Фигура"}, {"CrossTab", "Кросс-таблица"}, {"Barcode", "Штрихкод"}};
    for (const auto &[kind, caption] : kinds) {
        const QString k = QString::fromLatin1(kind);
        action(QStringLiteral("actAdd") + k, QStringLiteral("Добавить: ") + QString::fromUtf8(caption), [this, k] { addObject(k); });
    }
    action(QStringLiteral("actDelete"), QStringLiteral("Удалить"), [this] { deleteSelected(); });

    auto *split = new QSplitter(this);
    layout->addWidget(split, 1);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(QStringLiteral("objectTree"));
    m_tree->setHeaderLabel(QStringLiteral("Объекты"));
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { showProperties(); });

    auto *middle = new QWidget(split);
    auto *ml = new QVBoxLayout(middle);
    ml->setContentsMargins(0, 0, 0, 0);
    m_properties = new QTableWidget(0, 2, middle);
    m_properties->setObjectName(QStringLiteral("propertyGrid"));
    m_properties->setHorizontalHeaderLabels({QStringLiteral("Свойство"), QStringLiteral("Значение")});
    m_properties->horizontalHeader()->setStretchLastSection(true);
    m_properties->verticalHeader()->hide();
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
    connect(m_memoText, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling)
            return;
        ReportObject *o = selectedObject();
        const QString text = m_memoText->toPlainText();
        if (auto *m = dynamic_cast<Memo *>(o); m && m->text != text) {
            m->text = text;
            touched();
        } else if (auto *b = dynamic_cast<Barcode *>(o); b && b->text != text) {
            b->text = text;
            touched();
        }
    });
    ml->addWidget(m_memoText, 1);

    auto *tabs = new QTabWidget(split);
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
        if (m_memoText->isEnabled() && !expression.isEmpty())
            m_memoText->insertPlainText(u'[' + expression + u']');
    };
    connect(m_dataFields, &QListWidget::itemDoubleClicked, this, [insert](QListWidgetItem *i) { insert(i->text()); });
    connect(m_variables, &QListWidget::itemDoubleClicked, this, [insert](QListWidgetItem *i) { insert(i->text()); });
    connect(m_functions, &QTreeWidget::itemDoubleClicked, this, [insert](QTreeWidgetItem *i) {
        if (i->parent())
            insert(i->text(0) + QStringLiteral("()"));
    });

    auto *buttons = new QDialogButtonBox(this);
    auto *close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(1000, 700);
}

void Designer::fillTreeItem(QTreeWidgetItem *item, ReportObject *object)
{
    item->setText(0, QStringLiteral("%1 (%2)").arg(object->name, object->kindName()));
    item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(object)));
    for (const auto &child : object->objects())
        fillTreeItem(new QTreeWidgetItem(item), child.get());
}

void Designer::rebuildTree()
{
    ReportObject *keep = selectedObject();
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    for (int i = 0; i < m_report.pageCount(); ++i)
        fillTreeItem(new QTreeWidgetItem(m_tree), m_report.page(i));
    m_tree->expandAll();
    selectObject(keep);
    showProperties();
}

ReportObject *Designer::selectedObject() const
{
    return designerObjectOf(m_tree->currentItem());
}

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

void Designer::showProperties()
{
    m_filling = true;
    const auto done = qScopeGuard([this] { m_filling = false; });
    m_properties->setRowCount(0);
    ReportObject *o = selectedObject();
    auto *memo = dynamic_cast<Memo *>(o);
    auto *barcode = dynamic_cast<Barcode *>(o);
    m_memoText->setEnabled(memo || barcode);
    m_memoText->setPlainText(memo ? memo->text : barcode ? barcode->text : QString());
    if (!o)
        return;
    AttributeList attrs;
    o->saveAttributes(attrs);
    QList<QPair<QString, QString>> rows;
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
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        m_properties->setItem(i, 0, name);
        m_properties->setItem(i, 1, new QTableWidgetItem(rows[i].second));
    }
}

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
        auto *top = new QTreeWidgetItem(m_functions, {category});
        for (const FunctionEntry *f : functions.functions(category)) {
            auto *item = new QTreeWidgetItem(top, {f->name});
            item->setToolTip(0, f->declaration + QStringLiteral("\n") + f->description);
        }
    }
    m_functions->expandAll();
}

void Designer::touched()
{
    m_report.modified = true;
}

ReportObject *Designer::addObject(const QString &kindName)
{
    ReportObject *sel = selectedObject();
    ReportObject *added = nullptr;
    if (kindName == u"Page") {
        added = m_report.addPage(m_report.uniqueName(QStringLiteral("Page")));
    } else if (kindName == u"Band") {
        Page *page = sel ? sel->page() : (m_report.pageCount() ? m_report.page(0) : nullptr);
        if (!page)
            return nullptr;
        double bottom = 0;
        for (Band *b : page->bands())
            bottom = std::max(bottom, b->top + b->height);
        Band *band = page->addBand(BandKind::MasterData, m_report.uniqueName(QStringLiteral("MasterData")));
        band->top = bottom + 10;
        band->height = 20;
        added = band;
    } else {
        ReportObject *band = sel;
        while (band && !dynamic_cast<Band *>(band))
            band = band->parent();
        std::unique_ptr<ReportObject> o = designerNewObject(kindName);
        if (!band || !o)
            return nullptr;
        o->name = m_report.uniqueName(kindName);
        added = band->addObject(std::move(o));
    }
    touched();
    rebuildTree();
    selectObject(added);
    return added;
}

bool Designer::deleteSelected()
{
    ReportObject *o = selectedObject();
    if (!o)
        return false;
    if (auto *page = dynamic_cast<Page *>(o))
        m_report.removePage(page);
    else if (o->parent())
        o->parent()->removeObject(o);
    else
        return false;
    m_tree->setCurrentItem(nullptr);
    touched();
    rebuildTree();
    return true;
}

void Designer::moveSelected(double dx, double dy)
{
    ReportObject *o = selectedObject();
    if (!o || dynamic_cast<Page *>(o))
        return;
    o->left += dx;
    o->top += dy;
    touched();
    showProperties();
}

void Designer::resizeSelected(double dw, double dh)
{
    ReportObject *o = selectedObject();
    if (!o || dynamic_cast<Page *>(o))
        return;
    o->width = std::max(0.0, o->width + dw);
    o->height = std::max(0.0, o->height + dh);
    touched();
    showProperties();
}

bool Designer::setProperty(const QString &name, const QString &value)
{
    ReportObject *o = selectedObject();
    if (!o)
        return false;
    AttributeList before;
    o->saveAttributes(before);
    AttributeList in;
    in.put(name, value);
    try {
        o->loadAttributes(in);
    } catch (const Exception &) {
        return false;
    }
    // A name the object does not know stays unread: nothing changed.
    if (!in.items.isEmpty())
        return false;
    AttributeList after;
    o->saveAttributes(after);
    if (after.items != before.items)
        touched();
    rebuildTree();
    return true;
}

bool Designer::openTemplate(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    try {
        ReportXml::load(m_report, bytes);
    } catch (const Exception &) {
        return false;
    }
    if (m_report.onLoadTemplate)
        m_report.onLoadTemplate(m_report, fileName);
    // A template read from a file counts as a change even when its bytes are the same.
    touched();
    m_tree->setCurrentItem(nullptr);
    rebuildTree();
    fillLists();
    return true;
}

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
