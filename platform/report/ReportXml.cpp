/*
 * Writes a report template as XML and reads it back, with data held in attributes rather than in
 * element text. Saving walks variables, styles, script and pages, and builds the text line by
 * line. Loading lets a recursive reader fill a separate Report, which replaces the caller's
 * template after the whole input has been accepted. Unknown attributes of the root, pages and
 * objects are carried along in extraAttributes and written again; on categories, variables, styles
 * and script lines they are errors. Both directions must change together, since the reader refuses
 * elements it does not know.
 */
#include "ReportXml.h"
#include "ObjectsEnum.h"

#include "Report.h"
#include "ReportError.h"

#include <QIODevice>
#include <QXmlStreamReader>

namespace xp::report {

namespace {

// Tabs and line breaks are written as character references, because an XML parser turns literal
// ones in an attribute into spaces. A value a<b followed by a newline becomes a&lt;b&#10;.
void xmlEscapeInto(QString &out, const QString &value)
{
    for (QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\t': out += QLatin1String("&#9;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default:
            // Other control characters cannot stand in XML 1.0 at all.
            if (c.unicode() >= 0x20)
                out += c;
        }
    }
}

class XmlLineWriter
{
public:
    QString out;

    // With closed true the element is complete; otherwise the caller must follow with close() at
    // the same depth and name. Values are escaped, names and keys are written as given, and no key
    // may stand in both lists, since XML forbids a repeated attribute.
    void element(int depth, const QString &name, const QList<QPair<QString, QString>> &attributes,
                 const QList<QPair<QString, QString>> &extra, bool closed)
    {
        out += QString(depth * 2, u' ');
        out += u'<';
        out += name;
        for (const auto &list : {attributes, extra}) {
            for (const auto &[key, value] : list) {
                out += u' ';
                out += key;
                out += QLatin1String("=\"");
                xmlEscapeInto(out, value);
                out += u'"';
            }
        }
        out += closed ? QLatin1String("/>\n") : QLatin1String(">\n");
    }

    void close(int depth, const QString &name)
    {
        out += QString(depth * 2, u' ');
        out += QLatin1String("</");
        out += name;
        out += QLatin1String(">\n");
    }
};

// Writes an object and then its children in the order of objects(); pages come through here as
// well.
void xmlWriteObject(XmlLineWriter &w, const ReportObject &o, int depth)
{
    AttributeList attrs;
    o.saveAttributes(attrs);
    const bool leaf = o.objects().empty();
    w.element(depth, o.kindName(), attrs.items, o.extraAttributes, leaf);
    if (leaf)
        return;
    for (const auto &child : o.objects())
        xmlWriteObject(w, *child, depth + 1);
    w.close(depth, o.kindName());
}

void xmlPutStyle(AttributeList &out, const Style &s)
{
    out.putText(QStringLiteral("Name"), s.name);
    putFont(out, s.font);
    out.putColor(QStringLiteral("Fill"), s.fill, QColor());
    putFrame(out, s.frame);
}

// Must take each key that xmlPutStyle writes: the caller treats what remains as an error.
void xmlTakeStyle(AttributeList &in, Style &s)
{
    in.take(QStringLiteral("Name"), s.name);
    takeFont(in, s.font);
    in.takeColor(QStringLiteral("Fill"), s.fill);
    takeFrame(in, s.frame);
}

// Recursive reader over one QXmlStreamReader. Each handler begins on its start element, reads the
// attributes before moving on, and must consume input up to the matching end element, through
// children() or noChildren().
class XmlTemplateReader
{
public:
    XmlTemplateReader(QXmlStreamReader &xml, Report &report) : m_xml(xml), m_report(report) {}

    void read()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                if (m_xml.name() != u"Report")
                    fail(QStringLiteral("ожидается элемент Report"));
                AttributeList a = attributes();
                a.take(QStringLiteral("Name"), m_report.name);
                a.take(QStringLiteral("FileName"), m_report.fileName);
                m_report.extraAttributes = a.items;
                readReportChildren();
                // Nothing may follow the root but whitespace and comments.
                while (!m_xml.atEnd())
                    m_xml.readNext();
                break;
            }
        }
        if (!m_sawRoot)
            fail(QStringLiteral("нет элемента Report"));
        if (m_xml.hasError())
            fail(m_xml.errorString());
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw EReportXmlError(QStringLiteral("Ошибка в шаблоне отчёта (строка %1): %2").arg(m_xml.lineNumber()).arg(what));
    }

    AttributeList attributes()
    {
        AttributeList a;
        for (const QXmlStreamAttribute &attr : m_xml.attributes())
            a.items.append({attr.qualifiedName().toString(), attr.value().toString()});
        return a;
    }

    // Reads up to the end of the current element, calling onChild for each child.
    template <typename F>
    void children(F &&onChild)
    {
        // The first end element seen here is taken as the current element's own, so onChild must
        // have consumed its child to the end. For a Styles element holding one Style, the
        // callback's noChildren() eats the end of Style, and the next end belongs to Styles.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement())
                return;
            if (m_xml.isStartElement())
                onChild(m_xml.name().toString());
        }
        if (m_xml.hasError())
            fail(m_xml.errorString());
    }

    // Call it after the take() calls, which remove what they recognise; whatever is left is
    // unknown.
    void strict(AttributeList &a)
    {
        if (!a.items.isEmpty())
            fail(QStringLiteral("неизвестный атрибут %1").arg(a.items.front().first));
    }

    void noChildren()
    {
        // Needed even for an element that is empty, since it also reads past the end element.
        children([this](const QString &name) { fail(QStringLiteral("неожиданный элемент %1").arg(name)); });
    }

    void readReportChildren()
    {
        m_sawRoot = true;
        bool sawScript = false;
        // Sections may come in varied order and may repeat: variables, styles and pages add up,
        // while a later Script replaces an earlier one.
        children([&](const QString &name) {
            if (name == u"Variables") {
                children([&](const QString &catName) {
                    if (catName != u"Category")
                        fail(QStringLiteral("неожиданный элемент %1").arg(catName));
                    AttributeList ca = attributes();
                    QString category;
                    ca.take(QStringLiteral("Name"), category);
                    strict(ca);
                    // Added before its variables are read, so an empty category survives a save
                    // and load.
                    m_report.variables.addCategory(category);
                    children([&](const QString &varName) {
                        if (varName != u"Variable")
                            fail(QStringLiteral("неожиданный элемент %1").arg(varName));
                        AttributeList va = attributes();
                        QString n;
                        QString v;
                        va.take(QStringLiteral("Name"), n);
                        va.take(QStringLiteral("Value"), v);
                        strict(va);
                        m_report.variables.addVariable(category, n, v);
                        noChildren();
                    });
                });
            } else if (name == u"Styles") {
                children([&](const QString &styleName) {
                    if (styleName != u"Style")
                        fail(QStringLiteral("неожиданный элемент %1").arg(styleName));
                    AttributeList sa = attributes();
                    Style s;
                    xmlTakeStyle(sa, s);
                    strict(sa);
                    m_report.styles.push_back(s);
                    noChildren();
                });
            } else if (name == u"Script") {
                // An empty Script element means a script with no lines; a missing one means the
                // default script, set at the end.
                sawScript = true;
                m_report.script.clear();
                children([&](const QString &lineName) {
                    if (lineName != u"ScriptLine")
                        fail(QStringLiteral("неожиданный элемент %1").arg(lineName));
                    AttributeList la = attributes();
                    QString text;
                    la.take(QStringLiteral("Text"), text);
                    strict(la);
                    m_report.script.append(text);
                    noChildren();
                });
            } else if (name == u"Page") {
                Page *page = m_report.addPage(QStringLiteral("-"));
                // Cleared so that "-" does not stay as the name when the attributes give none.
                page->name.clear();
                AttributeList pa = attributes();
                try {
                    page->loadAttributes(pa);
                } catch (const EReportXmlError &e) {
                    fail(e.message());
                }
                page->extraAttributes = pa.items;
                children([&](const QString &objName) { readObject(*page, objName); });
                // Done after the whole page is read, since a band may name one that comes later.
                resolveChildLinks(*page);
            } else {
                fail(QStringLiteral("неожиданный элемент %1").arg(name));
            }
        });
        if (!sawScript)
            m_report.script = Report::defaultScript();
    }

    void readObject(ReportObject &parent, const QString &kind)
    {
        std::unique_ptr<ReportObject> o = createObject(kind);
        if (!o)
            fail(QStringLiteral("неизвестный вид объекта %1").arg(kind));
        AttributeList a = attributes();
        ReportObject *added = nullptr;
        try {
            // The object is filled before it is handed over: after std::move o is empty, and
            // ownership lies with the parent. added then points to it for reading its children.
            o->loadAttributes(a);
            o->extraAttributes = a.items;
            added = parent.addObject(std::move(o));
        } catch (const EReportError &e) {
            fail(e.message());
        }
        children([&](const QString &childKind) { readObject(*added, childKind); });
    }

    // Turns the child names noted while loading into pointers within the page. Matching is exact
    // in case, the last band of that name is taken, and a band naming itself or a name not on the
    // page is an error.
    void resolveChildLinks(Page &page)
    {
        for (Band *b : page.bands()) {
            if (b->pendingChildName.isEmpty())
                continue;
            Band *target = nullptr;
            for (Band *c : page.bands())
                if (c->name == b->pendingChildName)
                    target = c;
            if (!target || target == b)
                fail(QStringLiteral("у бэнда %1 нет дочернего бэнда %2 на странице").arg(b->name, b->pendingChildName));
            b->child = target;
            b->pendingChildName.clear();
        }
    }

    QXmlStreamReader &m_xml;
    Report &m_report;
    bool m_sawRoot = false;
};

} // namespace

QByteArray ReportXml::save(const Report &report)
{
    XmlLineWriter w;
    w.out += QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    AttributeList ra;
    ra.putText(QStringLiteral("Name"), report.name);
    ra.putText(QStringLiteral("FileName"), report.fileName);
    const bool defaultScript = report.script == Report::defaultScript();
    // Must cover each section written below, because an empty report is closed at once and nothing
    // more is written. A default script is left out, and load puts it back.
    const bool empty = report.variables.categories().empty() && report.styles.empty() && defaultScript &&
                       report.pageCount() == 0;
    w.element(0, QStringLiteral("Report"), ra.items, report.extraAttributes, empty);
    if (empty)
        return w.out.toUtf8();
    if (!report.variables.categories().empty()) {
        w.element(1, QStringLiteral("Variables"), {}, {}, false);
        for (const auto &c : report.variables.categories()) {
            w.element(2, QStringLiteral("Category"), {{QStringLiteral("Name"), c.name}}, {}, c.variables.empty());
            if (c.variables.empty())
                continue;
            for (const auto &v : c.variables)
                w.element(3, QStringLiteral("Variable"), {{QStringLiteral("Name"), v.name}, {QStringLiteral("Value"), v.value}},
                          {}, true);
            w.close(2, QStringLiteral("Category"));
        }
        w.close(1, QStringLiteral("Variables"));
    }
    if (!report.styles.empty()) {
        w.element(1, QStringLiteral("Styles"), {}, {}, false);
        for (const Style &s : report.styles) {
            AttributeList sa;
            xmlPutStyle(sa, s);
            w.element(2, QStringLiteral("Style"), sa.items, {}, true);
        }
        w.close(1, QStringLiteral("Styles"));
    }
    if (!defaultScript) {
        // An empty script is written as a closed element to set it apart from the omitted default.
        w.element(1, QStringLiteral("Script"), {}, {}, report.script.isEmpty());
        if (!report.script.isEmpty()) {
            for (const QString &line : report.script)
                w.element(2, QStringLiteral("ScriptLine"), {{QStringLiteral("Text"), line}}, {}, true);
            w.close(1, QStringLiteral("Script"));
        }
    }
    for (int i = 0; i < report.pageCount(); ++i)
        xmlWriteObject(w, *report.page(i), 1);
    w.close(0, QStringLiteral("Report"));
    return w.out.toUtf8();
}

void ReportXml::save(const Report &report, QIODevice &device)
{
    const QByteArray bytes = save(report);
    // write() returns the number of bytes taken or -1, so a short write fails as well.
    if (device.write(bytes) != bytes.size())
        throw EReportXmlError(QStringLiteral("Не удалось записать шаблон отчёта: %1").arg(device.errorString()));
}

void ReportXml::load(Report &report, const QByteArray &bytes)
{
    // Parsing fills a local report, and takeTemplateFrom runs after read() has succeeded; a
    // parsing error thus leaves the caller's report as it was.
    Report loaded;
    loaded.script.clear();
    QXmlStreamReader xml(bytes);
    XmlTemplateReader(xml, loaded).read();
    report.takeTemplateFrom(loaded);
}

void ReportXml::load(Report &report, QIODevice &device)
{
    // A device with nothing left to read gives an empty array, which fails for lack of a Report
    // element.
    load(report, device.readAll());
}

} // namespace xp::report
