/*
 * Turns a report template into finished sheets. For each visible page it arranges the bands into a
 * plan, walks the data rows, builds bands into instances of evaluated objects and places those
 * instances on the current sheet, cutting or moving them when room runs out. Expressions are
 * answered by the Impl itself from its current band, object and data stack, so these must be set
 * before evaluating. The plan and the accumulators must exist before a sheet starts, because
 * starting one already prints the page header. Texts that read page numbers are recorded while
 * placing and completed once the last sheet is closed.
 */
#include "Preparer.h"

#include "Barcode.h"
#include "CrossTab.h"
#include "Expression.h"
#include "FunctionRegistry.h"
#include "MemoLayout.h"
#include "PreparedReport.h"
#include "Report.h"
#include "ReportDataSet.h"
#include "ReportError.h"
#include "ReportScript.h"
#include "VarUtils.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace xp::report {

// Internal, named so that the private parts of the class may hold them.
namespace preparer_detail {

// Page and TotalPages are known only when the object has its place: texts
// that read them are finished after the last sheet.
const QStringList &prepLateNames()
{
    // The same list decides which expressions are deferred and which names stay unfolded inside
    // them. A name added here also needs an answer in the context of finishLateTexts.
    static const QStringList names{QStringLiteral("Page"), QStringLiteral("TotalPages")};
    return names;
}

// One level of grouping around a data band, with the state that tells when the group breaks.
struct PrepGroup
{
    Band *header = nullptr;
    Band *footer = nullptr;
    // Null when the header's condition is blank. groupValue then yields an empty text for each
    // row, so the group opens once and breaks only together with a group outside it.
    ExprPtr condition;
    QString lastValue;
    // Keeps "no row seen yet" apart from an empty group value, and lets footers print only for
    // groups that were opened.
    bool started = false;
};

// A data band with the bands that belong to it. Details hang below their master as a tree of plain
// pointers; the objects themselves are owned by PrepPlan::all.
struct PrepData
{
    Band *band = nullptr;
    Band *header = nullptr;
    Band *footer = nullptr;
    // Outermost group first. runData relies on this order: a break at one index also breaks the
    // groups after it.
    std::vector<PrepGroup> groups;
    std::vector<PrepData *> details;
    // The row number from 1, read by expressions as Line. It is still 0 while the band's header
    // prints.
    int line = 0;
};

// The bands of one template page sorted by role. It points into the template and is rebuilt for
// each page.
struct PrepPlan
{
    Band *title = nullptr;
    Band *summary = nullptr;
    Band *pageHeader = nullptr;
    Band *pageFooter = nullptr;
    // Kept in the order of the bands on the page, because footers are matched by searching it from
    // the end.
    std::vector<std::unique_ptr<PrepData>> all;
    std::vector<PrepData *> masters;
    // Tells registerAggregates whose rows a footer totals when the aggregate call names no band.
    std::map<const Band *, PrepData *> dataOfFooter;
};

// What remains of a memo's text when it reads a page number: finished pieces and expressions in
// which only the page numbers are open.
struct PrepLateText
{
    std::vector<TextSegment> parts; // plain, or an expression left with Page/TotalPages
    DisplayFormat format;
    // The description of the memo for error messages, worked out while the memo is at hand,
    // because finishLateTexts works from the record alone.
    QString where;
};

// One object of a built band, not yet on a sheet.
struct PrepItem
{
    PreparedObject object; // bounds relative to the band
    // Null unless the memo's text reads a late name. Shared, so that copying an item does not copy
    // its parts.
    std::shared_ptr<PrepLateText> late;
};

// A band evaluated for one row, with its height settled but no place on a sheet yet. Placing may
// move it to a new sheet or cut it without evaluating the band again.
struct PrepInstance
{
    const Band *band = nullptr;
    double height = 0;
    std::vector<PrepItem> items;
    // Placed after this one, each in turn (a cross table's rows and the
    // parts of its columns that start a new sheet).
    std::vector<PrepInstance> following;
    // Set on the header row of each further column part of a cross table. place() then starts a
    // sheet without asking whether there is still room.
    bool newSheetBefore = false;
    // A cross table's header row, placed again above this row when the row
    // has to start a new sheet.
    std::shared_ptr<const PrepInstance> repeatHeader;
};

// The running result of one aggregate call in one footer band.
struct PrepAccumulator
{
    QString function;
    ExprPtr call;
    // For COUNT this counts rows. For the other functions it counts only the rows whose value is
    // not null, which makes it the divisor of AVG.
    qint64 count = 0;
    double sum = 0;
    // Kept beside sum so that integers add up to an integer. For the values 1, 2 and 0.5 it ends
    // at 3, but integers has turned false and SUM returns the 3.5 held in sum.
    qint64 integerSum = 0;
    bool integers = true;
    QVariant min;
    QVariant max;

    // Clears the totals only. The function and the call stay as registerAggregates set them.
    void reset()
    {
        count = 0;
        sum = 0;
        integerSum = 0;
        integers = true;
        min = QVariant();
        max = QVariant();
    }
};

// Describes an object for error messages from the inside out: object, band, page. The band is
// found by climbing the parents. A band or page passed in is not also listed as an object, and
// null gives an empty text.
QString prepWhere(const ReportObject *object)
{
    QStringList parts;
    if (object && !dynamic_cast<const Band *>(object) && !dynamic_cast<const Page *>(object))
        parts << QStringLiteral("объект \"%1\"").arg(object->name);
    const ReportObject *o = object;
    while (o && !dynamic_cast<const Band *>(o))
        o = o->parent();
    if (o)
        parts << QStringLiteral("бэнд \"%1\"").arg(o->name);
    if (object && object->page())
        parts << QStringLiteral("страница \"%1\"").arg(object->page()->name);
    return parts.join(QStringLiteral(", "));
}

// Replaces font, fill and frame as a whole, so it has to run after the memo's own values were
// copied. An empty or unknown style name leaves those values in place.
void prepApplyStyle(const Report &report, const QString &styleName, PreparedObject &po)
{
    if (styleName.isEmpty())
        return;
    if (const Style *s = report.findStyle(styleName)) {
        po.font = s->font;
        po.fill = s->fill;
        po.frame = s->frame;
    }
}

} // namespace preparer_detail

using namespace preparer_detail;

// The working state of one preparation, and at the same time the context in which its expressions
// are evaluated.
struct Preparer::Impl : public ExpressionContext
{
    explicit Impl(Report &r) : report(r) {}

    Report &report;
    std::unique_ptr<ReportScript> script;
    std::vector<PreparedPage> sheets;
    // True from startSheet to finishSheet. It can stay true from one template page to the next,
    // which is how a page continues on the previous sheet.
    bool haveSheet = false;
    // The top of the next band, in pixels from the paper's upper edge, top margin included.
    double curY = 0;
    // True while the sheet holds nothing but its page header. A band that does not fit on a fresh
    // sheet is cut rather than moved on, since another sheet would offer no more room.
    bool fresh = true;
    bool noSplit = false; // page header and footer stay whole
    Page *page = nullptr;
    std::unique_ptr<PrepPlan> plan;
    // The data bands being run, innermost last, so Line inside a detail band means the detail's
    // row and not the master's.
    std::vector<PrepData *> dataStack;
    // Half of the key under which aggregate() looks up a total, so a footer finds its totals only
    // while it is the band being built.
    const Band *currentBand = nullptr;
    ReportObject *currentObject = nullptr;
    // Each distinct text is parsed once. The nodes kept here also identify the accumulators, so
    // dropping and parsing a text again would cut a footer off from its totals.
    QHash<QString, std::vector<TextSegment>> parsedTexts;
    // The band is part of the key because footers with the same text share the same parsed nodes,
    // yet each needs its own total.
    std::map<std::pair<const Band *, const ExprNode *>, PrepAccumulator> accumulators;
    // The totals to update when a row of the given band is printed. The pointers lead into
    // accumulators and stay good because a std::map does not move its elements.
    std::multimap<const Band *, PrepAccumulator *> listeners;
    // Names an object on a sheet by index, since both vectors may move their elements as they
    // grow. Until finishLateTexts has run, objects may be appended to a sheet but not removed or
    // reordered.
    struct LateRecord
    {
        size_t sheet;
        size_t object;
        std::shared_ptr<PrepLateText> text;
    };
    std::vector<LateRecord> late;

    // --- ExpressionContext

    QVariant resolveName(const QString &name, bool &found) override
    {
        // Built-in names come first, then report variables, then objects. A variable called Line
        // or Page is therefore hidden by the built-in one.
        found = true;
        auto is = [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
        // A provisional answer: the number of sheets begun so far. It gives memos a text to be
        // measured with until the true numbers are known.
        if (is("Page") || is("TotalPages"))
            return qlonglong(sheets.size());
        // Gives 0 outside data bands, for example in the report title.
        if (is("Line"))
            return qlonglong(dataStack.empty() ? 0 : dataStack.back()->line);
        if (is("Report"))
            return reportValue(&report);
        if (report.variables.contains(name))
            return report.variables.value(name);
        if (ReportObject *o = report.findObject(name))
            return objectValue(o);
        found = false;
        return QVariant();
    }

    bool isDataSet(const QString &name) override { return report.findDataSet(name) != nullptr; }

    QVariant fieldValue(const QString &dataSet, const QString &field) override
    {
        // Reads the row the dataset currently stands on, so it must be called before runData moves
        // to the next row. An unknown dataset and an unknown field each raise an error of their
        // own.
        ReportDataSet *ds = report.findDataSet(dataSet);
        if (!ds)
            throw EReportExpressionError(QStringLiteral("Неизвестный набор данных \"%1\"").arg(dataSet));
        if (!ds->hasField(field))
            throw EReportExpressionError(QStringLiteral("В наборе данных \"%1\" нет поля \"%2\"").arg(dataSet, field));
        return ds->value(field);
    }

    QVariant callFunction(const QString &name, const QVariantList &args, bool &found) override
    {
        const FunctionEntry *f = FunctionRegistry::instance().find(name);
        // An entry without a handler counts as unknown, just like a missing one.
        if (!f || !f->handler) {
            found = false;
            return QVariant();
        }
        found = true;
        CallContext context(report, currentObject);
        QVariant v = f->handler(args, context);
        // A procedure yields an empty value whatever its handler returned.
        return f->isProcedure() ? QVariant() : v;
    }

    QVariant aggregate(const ExprNode &call) override
    {
        // Computes nothing: the total was gathered row by row in accumulate(), and this only reads
        // it. A call that registerAggregates did not register for the current band ends in the
        // error.
        auto it = accumulators.find({currentBand, &call});
        if (it == accumulators.end())
            throw EReportExpressionError(
                QStringLiteral("Функция %1 допустима только в подвалах данных, групп, страницы и отчёта").arg(call.name));
        const PrepAccumulator &a = it->second;
        const QString f = a.function.toUpper();
        if (f == u"COUNT")
            return qlonglong(a.count);
        if (f == u"SUM")
            return a.integers ? QVariant(qlonglong(a.integerSum)) : QVariant(a.sum);
        // The average of no values is 0, which also avoids dividing by zero.
        if (f == u"AVG")
            return a.count ? a.sum / double(a.count) : 0.0;
        // Without any non-null value, MIN and MAX give an empty variant.
        return f == u"MIN" ? a.min : a.max;
    }

    // --- texts

    const std::vector<TextSegment> &segments(const QString &text)
    {
        // The returned reference holds only until another text is inserted, because the hash may
        // move its values. Callers finish with one text before asking for the next.
        auto it = parsedTexts.find(text);
        if (it != parsedTexts.end())
            return it.value();
        std::vector<TextSegment> segs = splitMemoText(text);
        for (TextSegment &s : segs) {
            if (!s.isExpression)
                continue;
            const QString trimmed = s.text.trimmed();
            // A variable whose name is no identifier ("**ReportSubTitle").
            if (report.variables.contains(trimmed)) {
                // The node is made by hand, so resolveName later receives the whole name, signs
                // included.
                auto n = std::make_shared<ExprNode>();
                n->kind = ExprNode::Kind::Name;
                n->name = trimmed;
                s.expr = n;
            } else {
                s.expr = parseExpression(s.text);
            }
        }
        return parsedTexts.insert(text, std::move(segs)).value();
    }

    // Raises the error again with the expression and its place added. Because it never returns,
    // callers may use the parsed segments after their catch block without testing for null.
    [[noreturn]] void failIn(const ReportObject *object, const QString &expression, const Exception &e)
    {
        throw EReportExpressionError(QStringLiteral("Ошибка в выражении \"%1\" (%2): %3")
                                         .arg(expression, prepWhere(object), e.message()));
    }

    QString memoText(Memo &m, std::shared_ptr<PrepLateText> &lateOut)
    {
        // Returns the text as far as it is known now and, if the memo reads a page number, also
        // the parts needed to complete it later. With three sheets begun, "Sheet [Page] of
        // [TotalPages]" returns "Sheet 3 of 3" and hands over the four parts "Sheet ", [Page], "
        // of " and [TotalPages].
        QString out;
        if (!m.allowExpressions) {
            out = m.text;
        } else {
            const std::vector<TextSegment> *segs = nullptr;
            try {
                segs = &segments(m.text);
            } catch (const Exception &e) {
                failIn(&m, m.text, e);
            }
            std::shared_ptr<PrepLateText> lateText;
            for (const TextSegment &s : *segs) {
                if (!s.isExpression) {
                    out += s.text;
                    if (lateText)
                        lateText->parts.push_back(s);
                    continue;
                }
                try {
                    bool isLate = false;
                    for (const QString &n : prepLateNames())
                        isLate = isLate || mentionsName(*s.expr, n);
                    if (isLate) {
                        if (!lateText) {
                            lateText = std::make_shared<PrepLateText>();
                            lateText->format = m.displayFormat;
                            lateText->where = prepWhere(&m);
                            // The text gathered before the first late expression becomes one plain
                            // part. From here on each further piece is added both to the text and
                            // to the parts.
                            lateText->parts.push_back(TextSegment{out, false, nullptr});
                        }
                        // Everything except the page numbers is evaluated now, while the dataset
                        // still stands on this row. For an expression that adds a field to Page,
                        // the field's value is fixed here and only Page stays open.
                        TextSegment folded{QLatin1Char('[') + s.text + QLatin1Char(']'), true,
                                           foldExcept(s.expr, prepLateNames(), *this)};
                        // The provisional value goes into the text so that width and height can be
                        // measured.
                        out += formatValue(evaluate(*folded.expr, *this), m.displayFormat);
                        lateText->parts.push_back(folded);
                    } else {
                        const QString part = formatValue(evaluate(*s.expr, *this), m.displayFormat);
                        out += part;
                        if (lateText)
                            lateText->parts.push_back(TextSegment{part, false, nullptr});
                    }
                } catch (const Exception &e) {
                    failIn(&m, QLatin1Char('[') + s.text + QLatin1Char(']'), e);
                }
            }
            lateOut = lateText;
        }
        // The field is a fallback for an empty result, so it also steps in when the expressions of
        // a text all came out empty.
        if (out.isEmpty() && !m.dataField.isEmpty()) {
            const Band *band = dynamic_cast<const Band *>(m.parent());
            // A memo without a dataset of its own reads from the dataset of the band it lies on.
            const QString ds = !m.dataSet.isEmpty() ? m.dataSet : (band ? band->dataSetName : QString());
            try {
                out = formatValue(fieldValue(ds, m.dataField), m.displayFormat);
            } catch (const Exception &e) {
                failIn(&m, QStringLiteral("%1.\"%2\"").arg(ds, m.dataField), e);
            }
        }
        return out;
    }

    // A text with [expression] parts, without the late page numbers.
    QString expandText(ReportObject &o, const QString &text)
    {
        // Serves bar codes, whose content must be final at once. Page and TotalPages read here
        // give the number of sheets begun so far.
        const std::vector<TextSegment> *segs = nullptr;
        try {
            segs = &segments(text);
        } catch (const Exception &e) {
            failIn(&o, text, e);
        }
        QString out;
        for (const TextSegment &s : *segs) {
            if (!s.isExpression) {
                out += s.text;
                continue;
            }
            try {
                out += formatValue(evaluate(*s.expr, *this), DisplayFormat());
            } catch (const Exception &e) {
                failIn(&o, QLatin1Char('[') + s.text + QLatin1Char(']'), e);
            }
        }
        return out;
    }

    // The header row of the table's first columns joins the band; its other
    // rows follow the band, and the columns beyond the page's width repeat
    // the whole table on new sheets. Rows that run onto another sheet get
    // the header row again.
    void crossTabParts(CrossTab &ct, double bandWidth, PrepInstance &inst)
    {
        ReportDataSet *ds = report.findDataSet(ct.dataSet);
        if (!ds)
            throw EReportError(QStringLiteral("Неизвестный набор данных \"%1\" (%2)").arg(ct.dataSet, prepWhere(&ct)));
        CrossTab::Grid grid;
        try {
            grid = ct.compute(*ds);
        } catch (const Exception &e) {
            throw EReportError(QStringLiteral("%1 (%2)").arg(e.message(), prepWhere(&ct)));
        }
        const int dataColumns = int(grid.columnHeaders.size());
        // Totals of rows are shown only for summed cells, even if the option is set for another
        // kind of cell.
        const bool totalColumn = ct.cells == CrossTabCells::Sum && ct.rowTotals;
        // Columns after the row header: the data columns, then the total.
        const int columns = dataColumns + (totalColumn ? 1 : 0);
        // The width left for cells once the row header has taken its share. The row header is
        // repeated in each part.
        const double room = std::max(0.0, bandWidth - ct.left - ct.rowHeaderWidth);
        // With 600 pixels of room and cells of 80, 600 / 80 = 7.5 gives 7 columns per part. The
        // small addition keeps an exact fit from being rounded down, the inner limit avoids
        // dividing by zero, and the outer one puts at least one column in each part so that the
        // loop below advances.
        const int perPart = std::max(1, int(room / std::max(1.0, ct.cellWidth) + 1e-6));
        auto cell = [&](const QString &cellName, double x, double w, const QString &text, bool header) {
            PrepItem item;
            PreparedObject &o = item.object;
            o.kind = PreparedKind::Memo;
            o.name = cellName;
            o.bounds = QRectF(x, 0, w, ct.cellHeight);
            o.text = text;
            o.font = ct.font;
            o.font.bold = header;
            o.frame.setAll(true);
            o.vAlign = VAlign::Center;
            o.hAlign = header ? HAlign::Center : HAlign::Right;
            o.wordWrap = false;
            return item;
        };
        // Builds one row of a part from the columns from (included) to to (excluded). The texts
        // start with the row header, so column c takes text c + 1, and a row with too few texts
        // gets empty cells. The texts must not be empty.
        auto row = [&](int from, int to, const std::vector<QString> &texts, bool header) {
            PrepInstance r;
            r.band = inst.band;
            r.height = ct.cellHeight;
            PrepItem head = cell(ct.name, ct.left, ct.rowHeaderWidth, texts[0], header);
            head.object.hAlign = header ? HAlign::Center : HAlign::Left;
            r.items.push_back(std::move(head));
            for (int c = from; c < to; ++c)
                r.items.push_back(cell(ct.name, ct.left + ct.rowHeaderWidth + double(c - from) * ct.cellWidth,
                                       ct.cellWidth, size_t(c + 1) < texts.size() ? texts[size_t(c + 1)] : QString(),
                                       header));
            return r;
        };
        std::vector<QString> headerTexts{ct.cornerText};
        for (const QString &h : grid.columnHeaders)
            headerTexts.push_back(h);
        if (totalColumn)
            headerTexts.push_back(ct.totalText);
        // Ten columns at 7 per part give the parts 0 to 7 and 7 to 10. The limit of at least 1
        // lets a table without columns still print its header and row names.
        for (int from = 0; from < std::max(columns, 1); from += perPart) {
            const int to = std::min(columns, from + perPart);
            PrepInstance header = row(from, to, headerTexts, true);
            // Copied before the header's items are shifted and moved away below, so the repeated
            // header starts at the top of its own row.
            const auto repeated = std::make_shared<const PrepInstance>(header);
            std::vector<PrepInstance> body;
            for (const auto &r : grid.rows)
                body.push_back(row(from, to, r, false));
            if (!grid.totalRow.empty()) {
                body.push_back(row(from, to, grid.totalRow, false));
                for (PrepItem &i : body.back().items)
                    i.object.font.bold = true;
            }
            for (PrepInstance &b : body)
                b.repeatHeader = repeated;
            // The first header row becomes part of the band itself, moved down to the table's top,
            // and the band grows to hold it.
            if (from == 0) {
                for (PrepItem &i : header.items) {
                    i.object.bounds.translate(0, ct.top);
                    inst.items.push_back(std::move(i));
                }
                inst.height = std::max(inst.height, ct.top + ct.cellHeight);
            } else {
                header.newSheetBefore = true;
                inst.following.push_back(std::move(header));
            }
            // Added after the header of the same part, because place() prints the following
            // instances strictly in this order.
            for (PrepInstance &b : body)
                inst.following.push_back(std::move(b));
        }
    }

    // --- band instances

    void runEvent(Band &band)
    {
        if (band.onBeforePrint.isEmpty())
            return;
        try {
            // A handler that is named but not found in the script is an error and is not passed
            // over.
            if (!script || !script->hasProcedure(band.onBeforePrint))
                throw EReportScriptError(QStringLiteral("В сценарии отчёта нет процедуры %1").arg(band.onBeforePrint));
            QVariantList args;
            // The band is handed over only to a procedure that takes exactly one parameter; any
            // other is called without arguments.
            if (script->parameterCount(band.onBeforePrint) == 1)
                args.append(objectValue(&band));
            script->call(band.onBeforePrint, args, *this);
        } catch (const Exception &e) {
            throw EReportScriptError(QStringLiteral("Ошибка в обработчике %1 (%2): %3")
                                         .arg(band.onBeforePrint, prepWhere(&band), e.message()));
        }
    }

    std::optional<PrepInstance> build(Band &band)
    {
        // Evaluates a band for the current row without touching a sheet. Band and object are set
        // first because the event handler and the expressions both depend on them.
        currentBand = &band;
        currentObject = &band;
        runEvent(band);
        // Tested after the event, so a handler that changes the band's visibility decides about
        // this very row.
        if (!band.visible)
            return std::nullopt;
        PrepInstance inst;
        inst.band = &band;
        inst.height = band.height;
        const double bandWidth = page->printableWidth();
        // The right edge of the aligned memos so far. In a band 700 wide, aligned memos of 100 and
        // 150 followed by one of kind Width start at 0, 100 and 250, and the last becomes 450
        // wide. Memos without alignment neither move nor count.
        double leftX = 0;
        std::vector<std::pair<size_t, double>> highest; // items that take the highest memo's height
        // The lowest point that stretching memos and the cross table's header row need. It starts
        // at the band's own height, so a stretched band can grow but not shrink.
        double stretchedBottom = band.height;
        for (const auto &owned : band.objects()) {
            ReportObject *obj = owned.get();
            if (!obj->visible)
                continue;
            currentObject = obj;
            PrepItem item;
            PreparedObject &po = item.object;
            po.name = obj->name;
            po.bounds = obj->bounds();
            if (auto *m = dynamic_cast<Memo *>(obj)) {
                po.kind = PreparedKind::Memo;
                po.font = m->font;
                po.frame = m->frame;
                po.fill = m->fill;
                po.styleName = m->style;
                // Comes after the memo's own font, frame and fill, because a style that is found
                // replaces them.
                prepApplyStyle(report, m->style, po);
                po.hAlign = m->hAlign;
                po.vAlign = m->vAlign;
                po.gapLeft = m->gapLeft;
                po.gapTop = m->gapTop;
                po.gapRight = m->gapRight;
                po.gapBottom = m->gapBottom;
                po.stretchMode = m->stretchMode;
                po.rotation = m->rotation;
                po.wordWrap = m->wordWrap;
                po.wordBreak = m->wordBreak;
                // The text must be known before the steps below, since automatic width and
                // stretching both measure it.
                po.text = memoText(*m, item.late);
                const bool upright = m->rotation != 90 && m->rotation != 270;
                if (m->autoWidth && upright) {
                    // Measured without wrapping, so the width is that of the text as it stands.
                    // The gaps are added because the layout knows only the text.
                    const MemoLayout natural(po.text, po.font, 1, false, false, HAlign::Left);
                    po.bounds.setWidth(natural.naturalWidth() + po.gapLeft + po.gapRight);
                }
                // Follows the automatic width, so the next aligned memo starts at this memo's real
                // right edge.
                if (m->align != BandAlign::None) {
                    po.bounds.moveLeft(leftX);
                    if (m->align == BandAlign::Width)
                        po.bounds.setWidth(std::max(0.0, bandWidth - leftX));
                    leftX = po.bounds.right();
                }
                // Needs the final width, because the width decides where lines wrap and so how
                // high the text is.
                if (m->stretchMode != StretchMode::None && upright) {
                    const double needed = PreparedReport::textHeight(po);
                    if (m->stretchMode == StretchMode::ActualHeight) {
                        po.bounds.setHeight(needed);
                        stretchedBottom = std::max(stretchedBottom, po.bounds.top() + needed);
                    } else {
                        // The common height is not known until all objects of the band are built.
                        // Only the position in the list and the needed height are noted here.
                        highest.emplace_back(inst.items.size(), needed);
                        stretchedBottom = std::max(stretchedBottom, po.bounds.top() + needed);
                    }
                }
            } else if (auto *p = dynamic_cast<Picture *>(obj)) {
                po.kind = PreparedKind::Picture;
                po.transparent = p->transparent;
                po.keepAspect = p->keepAspect;
                po.stretch = p->stretch;
                // The sources rank as field, then named picture, then the data stored in the
                // object. A field that is set wins even when its value is empty.
                if (!p->dataField.isEmpty()) {
                    const QString ds = !p->dataSet.isEmpty() ? p->dataSet : band.dataSetName;
                    QVariant v;
                    try {
                        v = fieldValue(ds, p->dataField);
                    } catch (const Exception &e) {
                        failIn(p, QStringLiteral("%1.\"%2\"").arg(ds, p->dataField), e);
                    }
                    // A value that is not a byte array leaves the picture empty and raises no
                    // error.
                    if (v.metaType().id() == QMetaType::QByteArray)
                        po.picture = v.toByteArray();
                } else if (!p->pictureName.isEmpty()) {
                    po.picture = providedPicture(p->pictureName);
                } else {
                    po.picture = p->data;
                }
            } else if (auto *l = dynamic_cast<Line *>(obj)) {
                po.kind = PreparedKind::Line;
                po.frame.color = l->color;
                po.frame.width = l->lineWidth;
            } else if (auto *s = dynamic_cast<Shape *>(obj)) {
                po.kind = PreparedKind::Shape;
                po.shape = s->shape;
                po.fill = s->fill;
                po.frame.color = s->frameColor;
                po.frame.width = s->frameWidth;
            } else if (auto *bc = dynamic_cast<Barcode *>(obj)) {
                po.kind = PreparedKind::Barcode;
                po.barcodeKind = bc->barcodeKind;
                po.barcodeText = bc->showText;
                po.frame.color = bc->color;
                po.text = expandText(*bc, bc->text);
                try {
                    // The result is dropped: the encoding is tried only so that a text the code
                    // cannot carry fails here, where the object can still be named.
                    if (bc->barcodeKind == BarcodeKind::QR)
                        Barcode::qrMatrix(po.text);
                    else
                        Barcode::code128Modules(po.text);
                } catch (const Exception &e) {
                    throw EReportError(QStringLiteral("%1 (%2)").arg(e.message(), prepWhere(bc)));
                }
            } else if (auto *ct = dynamic_cast<CrossTab *>(obj)) {
                // Puts its cells into the instance itself, so the item prepared for this object is
                // abandoned by the continue below.
                crossTabParts(*ct, bandWidth, inst);
                stretchedBottom = std::max(stretchedBottom, ct->top + ct->cellHeight);
                continue;
            } else {
                continue;
            }
            inst.items.push_back(std::move(item));
        }
        // Without this setting the band keeps its height, and a memo that has grown may reach into
        // the area below it.
        if (band.stretched)
            inst.height = std::max(band.height, stretchedBottom);
        if (!inst.following.empty()) {
            // A band with a cross table ends at its lowest object, so that the
            // table's rows follow its header row.
            double bottom = 0;
            for (const PrepItem &i : inst.items)
                bottom = std::max(bottom, i.object.bounds.bottom());
            inst.height = bottom;
        }
        if (!highest.empty()) {
            // In a stretched band these memos reach down to the band's bottom, otherwise to the
            // lowest bottom among themselves. Memos at 2 and 10 that need 40 and 20 give a bottom
            // of 42 in an unstretched band, so they become 40 and 32 high.
            double bottom = band.stretched ? inst.height : 0;
            if (!band.stretched)
                for (const auto &[index, needed] : highest)
                    bottom = std::max(bottom, inst.items[index].object.bounds.top() + needed);
            for (const auto &[index, needed] : highest) {
                QRectF &b = inst.items[index].object.bounds;
                b.setHeight(std::max(needed, bottom - b.top()));
            }
        }
        currentObject = &band;
        return inst;
    }

    // --- sheets

    double pageBottom() const { return (page->paperHeight - page->bottomMargin) * kPixelsPerMm; }

    // The lowest point open to bands. The page footer's room is kept free from the start, although
    // the footer itself is built only when the sheet is finished.
    double limit() const
    {
        double l = pageBottom();
        if (plan->pageFooter && plan->pageFooter->visible)
            l -= plan->pageFooter->height;
        return l;
    }

    // Moves the objects from band coordinates to sheet coordinates. It checks no room and leaves
    // curY alone; that is up to the caller.
    void emitInstance(const PrepInstance &inst, double y)
    {
        PreparedPage &sheet = sheets.back();
        const double x0 = page->leftMargin * kPixelsPerMm;
        for (const PrepItem &item : inst.items) {
            PreparedObject po = item.object;
            po.bounds.translate(x0, y);
            sheet.objects.push_back(std::move(po));
            // The indexes are those of the sheet and object just appended, so this has to follow
            // the push directly.
            if (item.late)
                late.push_back(LateRecord{sheets.size() - 1, sheet.objects.size() - 1, item.late});
        }
    }

    void startSheet()
    {
        PreparedPage s;
        s.name = page->name;
        s.paperWidth = page->paperWidth;
        s.paperHeight = page->paperHeight;
        // Added before the header is built, so that Page read in the header already counts this
        // sheet.
        sheets.push_back(std::move(s));
        haveSheet = true;
        curY = page->topMargin * kPixelsPerMm;
        // Totals in the page footer begin again with each sheet.
        resetAccumulators(plan->pageFooter);
        if (plan->pageHeader) {
            // A header too tall for the sheet is then printed as it is. If it could ask for a new
            // sheet, that sheet would print the header again, and so on without end.
            noSplit = true;
            // Clears the flag even when building the header raises an error.
            const auto leave = qScopeGuard([this] { noSplit = false; });
            std::set<const Band *> chain;
            printWithChildren(plan->pageHeader, chain);
        }
        // Set after the header, since placing the header has just marked the sheet as used.
        fresh = true;
    }

    void finishSheet()
    {
        if (!haveSheet)
            return;
        // The footer is built now, so its totals hold the rows counted on this sheet. It stands at
        // a fixed place above the bottom margin whatever curY is, and it is emitted directly,
        // without a Child chain.
        if (plan && plan->pageFooter) {
            if (std::optional<PrepInstance> inst = build(*plan->pageFooter))
                emitInstance(*inst, pageBottom() - plan->pageFooter->height);
        }
        haveSheet = false;
    }

    void newSheet()
    {
        // Both steps build other bands and so change currentBand and currentObject. Code that
        // evaluates anything after placing has to set them again.
        finishSheet();
        startSheet();
    }

    // Cuts an instance at a height: what fits stays, the rest moves up to the
    // top of the remainder. A memo across the cut is cut between its lines.
    PrepInstance split(const PrepInstance &inst, double cut, PrepInstance &rest)
    {
        PrepInstance part;
        part.band = inst.band;
        part.height = cut;
        rest.band = inst.band;
        rest.items.clear();
        // The remainder is at least as high as the uncut rest, so empty space at the band's end is
        // kept. A band of 100 cut at 60 leaves 40, and an object at 70 moves to 10.
        double restBottom = inst.height - cut;
        for (const PrepItem &item : inst.items) {
            const QRectF &b = item.object.bounds;
            if (b.bottom() <= cut + 1e-6) {
                part.items.push_back(item);
                continue;
            }
            if (b.top() >= cut - 1e-6) {
                PrepItem moved = item;
                moved.object.bounds.translate(0, -cut);
                rest.items.push_back(moved);
                restBottom = std::max(restBottom, moved.object.bounds.bottom());
                continue;
            }
            const PreparedObject &o = item.object;
            if (o.kind == PreparedKind::Memo && o.rotation != 90 && o.rotation != 270) {
                const MemoLayout layout(o.text, o.font, o.bounds.width() - o.gapLeft - o.gapRight, o.wordWrap,
                                        o.wordBreak, o.hAlign);
                // Both gaps are subtracted because the cut piece keeps its upper and its lower
                // gap.
                const double room = cut - b.top() - o.gapTop - o.gapBottom;
                size_t fit = 0;
                while (fit < layout.lines().size() &&
                       layout.lines()[fit].top + layout.lines()[fit].height <= room + 1e-6)
                    ++fit;
                if (fit == 0 && b.top() > 1e-6) {
                    // Not one line fits below what stands above it: the memo starts the next part.
                    PrepItem moved = item;
                    moved.object.bounds.moveTop(0);
                    rest.items.push_back(moved);
                    restBottom = std::max(restBottom, moved.object.bounds.bottom());
                    continue;
                }
                // A memo at the very top gives up at least one line even if that line does not
                // fit. Otherwise a line higher than the sheet would be carried on for ever.
                fit = std::max<size_t>(fit, 1);
                PrepItem first = item;
                first.late.reset();
                first.object.bounds.setHeight(cut - b.top());
                first.object.text = layout.textBefore(fit);
                part.items.push_back(first);
                PrepItem second = item;
                second.late.reset();
                second.object.text = layout.textFrom(fit);
                // The larger of the uncut height and what the remaining lines need. A memo 102
                // high with four lines of 25 and gaps of 1 and 1, cut at 60, has room for 58 and
                // so keeps two lines. The uncut height is 42, but the other two lines need 50 + 2,
                // so the second piece becomes 52 high.
                const double left = b.height() - (cut - b.top());
                double h = left;
                if (fit < layout.lines().size()) {
                    const double linesLeft = layout.height() - layout.lines()[fit].top;
                    h = std::max(left, linesLeft + o.gapTop + o.gapBottom);
                }
                second.object.bounds = QRectF(b.left(), 0, b.width(), std::max(0.0, h));
                rest.items.push_back(second);
                restBottom = std::max(restBottom, second.object.bounds.bottom());
                continue;
            }
            if (o.kind == PreparedKind::Picture || o.kind == PreparedKind::Memo) {
                // Pictures and turned texts are not cut: they stay whole on this part.
                part.items.push_back(item);
                continue;
            }
            // Objects of the remaining kinds are divided at the cut itself, and the lower piece
            // starts at the top of the remainder.
            PrepItem first = item;
            first.object.bounds.setHeight(cut - b.top());
            part.items.push_back(first);
            PrepItem second = item;
            second.object.bounds = QRectF(b.left(), 0, b.width(), b.bottom() - cut);
            rest.items.push_back(second);
            restBottom = std::max(restBottom, second.object.bounds.bottom());
        }
        // With no items left the height is 0, and placeOne drops the remainder instead of opening
        // a sheet for empty space.
        rest.height = rest.items.empty() ? 0 : restBottom;
        return part;
    }

    void place(PrepInstance inst)
    {
        // Taken out first: the instance is placed alone, and the rows then follow one by one, each
        // with its own test for room.
        std::vector<PrepInstance> following = std::move(inst.following);
        inst.following.clear();
        placeOne(std::move(inst));
        for (PrepInstance &f : following) {
            if (f.newSheetBefore) {
                // The header of a further column part opens its sheet itself, so it carries no
                // repeated header.
                newSheet();
            } else if (f.repeatHeader && !fresh && !noSplit && f.height > limit() - curY + 1e-6) {
                // The table's rows run onto the next sheet under their header.
                newSheet();
                placeOne(*f.repeatHeader);
            }
            place(std::move(f));
        }
    }

    // Places a single instance at curY and moves curY below it, using as many sheets as needed.
    // One that does not fit is first tried whole on a new sheet; only what is too high for a fresh
    // sheet is cut.
    void placeOne(PrepInstance inst)
    {
        for (;;) {
            const double avail = limit() - curY;
            if (inst.height <= avail + 1e-6 || noSplit) {
                emitInstance(inst, curY);
                curY += inst.height;
                fresh = false;
                return;
            }
            if (!fresh) {
                newSheet();
                continue;
            }
            if (avail < 1) {
                // Page header and footer leave no room: print it anyway rather than page on for ever.
                emitInstance(inst, curY);
                curY += inst.height;
                fresh = false;
                return;
            }
            // The sheet is fresh here and still too short. With 900 pixels of room, a band of 2000
            // goes out as 900, 900 and 200, unless a cut memo makes the remainder higher.
            PrepInstance rest;
            const PrepInstance part = split(inst, avail, rest);
            emitInstance(part, curY);
            curY += part.height;
            fresh = false;
            if (rest.items.empty())
                return;
            newSheet();
            inst = std::move(rest);
        }
    }

    // Places a built band and then its Child chain; bands that keep their
    // child start a new page with it rather than leave it alone. afterPlaced
    // runs once the first band has its place.
    void printBuilt(Band *band, PrepInstance inst, std::set<const Band *> &chain,
                    const std::function<void()> &afterPlaced = {})
    {
        // Makes the callback run for the first band only, not for its children.
        bool first = true;
        auto placed = [&] {
            if (first && afterPlaced)
                afterPlaced();
            first = false;
        };
        for (;;) {
            // Kept children are built ahead of placing, because their heights must be known to
            // decide whether the whole run still fits.
            if (band->keepChild && band->child) {
                std::vector<PrepInstance> kept;
                double total = inst.height;
                kept.push_back(std::move(inst));
                Band *last = band;
                bool stopped = false;
                while (last->keepChild && last->child) {
                    Band *next = last->child;
                    if (!chain.insert(next).second) {
                        // A link back into the chain, or a child that is not visible, ends the
                        // run. The bands gathered so far still print, but nothing behind the break
                        // does.
                        stopped = true;
                        break;
                    }
                    std::optional<PrepInstance> ci = build(*next);
                    if (!ci) {
                        stopped = true;
                        break;
                    }
                    total += ci->height;
                    kept.push_back(std::move(*ci));
                    last = next;
                }
                // On a fresh sheet a new one would not help, so a run higher than a whole sheet is
                // simply placed band by band.
                if (!noSplit && !fresh && total > limit() - curY + 1e-6)
                    newSheet();
                for (PrepInstance &k : kept) {
                    place(std::move(k));
                    placed();
                }
                if (stopped)
                    return;
                // Goes on with the first child behind the kept run, which may be placed apart from
                // it.
                band = last->child;
            } else {
                place(std::move(inst));
                placed();
                band = band->child;
            }
            // A Child link back into the chain ends it.
            if (!band || !chain.insert(band).second)
                return;
            std::optional<PrepInstance> next = build(*band);
            if (!next)
                return;
            inst = std::move(*next);
        }
    }

    void printWithChildren(Band *band, std::set<const Band *> &chain)
    {
        // Null is accepted, so callers can pass a header or footer the template does not have. A
        // band that is not visible prints nothing, and its children are left out too.
        if (!band || !chain.insert(band).second)
            return;
        std::optional<PrepInstance> inst = build(*band);
        if (inst)
            printBuilt(band, std::move(*inst), chain);
    }

    void printBand(Band *band)
    {
        // Each printing starts with an empty chain, since the chain only guards against links that
        // run in a circle and the same band prints again for later rows.
        std::set<const Band *> chain;
        printWithChildren(band, chain);
    }

    // --- aggregates

    void resetAccumulators(const Band *footer)
    {
        // Called when the span a footer totals begins. A null footer has nothing to reset.
        if (!footer)
            return;
        for (auto &[key, acc] : accumulators)
            if (key.first == footer)
                acc.reset();
    }

    void accumulate(const Band *dataBand)
    {
        // Adds the current row to each total that listens to this band. The dataset must still
        // stand on the printed row, because the arguments are evaluated here.
        auto range = listeners.equal_range(dataBand);
        for (auto it = range.first; it != range.second; ++it) {
            PrepAccumulator &a = *it->second;
            const QString f = a.function.toUpper();
            if (f == u"COUNT") {
                ++a.count;
                continue;
            }
            const QVariant v = evaluate(*a.call->args[0], *this);
            // Null values are skipped altogether: the values 4, null and 8 give a count of 2 and
            // an average of 6.
            if (xp::varIsEmptyOrNull(v))
                continue;
            ++a.count;
            const TVarKind k = varKind(v);
            if (varKindIsInteger(k))
                a.integerSum += v.toLongLong();
            else
                a.integers = false;
            // Kept up for integers as well, so that SUM can switch to it as soon as one value is
            // not an integer.
            a.sum += varToDouble(v);
            if (!a.min.isValid() || compareValues(v, a.min) < 0)
                a.min = v;
            if (!a.max.isValid() || compareValues(v, a.max) > 0)
                a.max = v;
        }
    }

    void registerAggregates()
    {
        // Finds the aggregate calls in the footers of this page before any row is printed. The
        // listeners point into the accumulators, so both are always cleared together.
        accumulators.clear();
        listeners.clear();
        for (Band *b : page->bands()) {
            if (b->kind != BandKind::Footer && b->kind != BandKind::GroupFooter && b->kind != BandKind::ReportSummary &&
                b->kind != BandKind::PageFooter)
                continue;
            const Band *dataBand = nullptr;
            // Without a band named in the call, a footer totals the data band it closes. The
            // report summary and the page footer close none and take the first master band.
            auto owner = plan->dataOfFooter.find(b);
            if (owner != plan->dataOfFooter.end())
                dataBand = owner->second->band;
            else if (!plan->masters.empty())
                dataBand = plan->masters.front()->band;
            for (const auto &o : b->objects()) {
                auto *m = dynamic_cast<Memo *>(o.get());
                if (!m || !m->allowExpressions)
                    continue;
                const std::vector<TextSegment> *segs = nullptr;
                try {
                    segs = &segments(m->text);
                } catch (const Exception &e) {
                    failIn(m, m->text, e);
                }
                for (const TextSegment &s : *segs) {
                    if (!s.isExpression)
                        continue;
                    std::vector<ExprPtr> calls;
                    collectAggregates(s.expr, calls);
                    for (const ExprPtr &call : calls) {
                        // The band is the first argument of COUNT but the second of the other
                        // functions, as in COUNT(Band1) and SUM(expression, Band1).
                        const bool isCount = call->name.compare(u"COUNT", Qt::CaseInsensitive) == 0;
                        const size_t bandArg = isCount ? 0 : 1;
                        const Band *source = dataBand;
                        if (call->args.size() > bandArg && call->args[bandArg]->kind == ExprNode::Kind::Name) {
                            // A name in this place must be a band of the same page; anything else
                            // is reported before printing starts.
                            auto *named = dynamic_cast<Band *>(page->findObject(call->args[bandArg]->name));
                            if (!named)
                                failIn(m, QLatin1Char('[') + s.text + QLatin1Char(']'),
                                       EReportExpressionError(
                                           QStringLiteral("нет бэнда \"%1\"").arg(call->args[bandArg]->name)));
                            source = named;
                        }
                        if (!isCount && call->args.empty())
                            failIn(m, QLatin1Char('[') + s.text + QLatin1Char(']'),
                                   EReportExpressionError(QStringLiteral("у функции %1 нет аргумента").arg(call->name)));
                        PrepAccumulator &acc = accumulators[{b, call.get()}];
                        acc.function = call->name;
                        // Holding the call keeps the node alive whose address is part of the key.
                        acc.call = call;
                        // On a page without data bands an unnamed source stays null. The total is
                        // still registered, so reading it gives the result for no rows.
                        if (source)
                            listeners.emplace(source, &acc);
                    }
                }
            }
        }
    }

    // --- plan

    std::unique_ptr<PrepPlan> buildPlan(Page &p)
    {
        auto pl = std::make_unique<PrepPlan>();
        const std::vector<Band *> bands = p.bands();
        // Bands linked as a child are left out of the order below, because they print through the
        // band that links to them.
        std::set<const Band *> children;
        for (Band *b : bands)
            if (b->child)
                children.insert(b->child);
        std::vector<Band *> order;
        for (Band *b : bands)
            if (!children.count(b))
                order.push_back(b);
        // The vertical position in the template decides what belongs together. Bands at the same
        // height keep the order in which the page lists them.
        std::stable_sort(order.begin(), order.end(), [](const Band *a, const Band *b) { return a->top < b->top; });
        // Waits for the next data band below it. A second header before that band takes the place
        // of the first.
        Band *pendingHeader = nullptr;
        // Collected from top to bottom, which makes the upper header the outer group.
        std::vector<Band *> pendingGroups;
        PrepData *lastMaster = nullptr;
        PrepData *lastDetail = nullptr;
        for (Band *b : order) {
            switch (b->kind) {
            case BandKind::ReportTitle:
                // Of several bands of this kind the uppermost is used; the same goes for the
                // summary, the page header and the page footer.
                if (!pl->title)
                    pl->title = b;
                break;
            case BandKind::ReportSummary:
                if (!pl->summary)
                    pl->summary = b;
                break;
            case BandKind::PageHeader:
                if (!pl->pageHeader)
                    pl->pageHeader = b;
                break;
            case BandKind::PageFooter:
                if (!pl->pageFooter)
                    pl->pageFooter = b;
                break;
            case BandKind::Header:
                pendingHeader = b;
                break;
            case BandKind::GroupHeader:
                pendingGroups.push_back(b);
                break;
            case BandKind::MasterData:
            case BandKind::DetailData:
            case BandKind::SubDetailData: {
                auto d = std::make_unique<PrepData>();
                d->band = b;
                d->header = pendingHeader;
                for (Band *g : pendingGroups) {
                    PrepGroup group;
                    group.header = g;
                    if (!g->condition.trimmed().isEmpty()) {
                        try {
                            group.condition = parseExpression(g->condition);
                        } catch (const Exception &e) {
                            failIn(g, g->condition, e);
                        }
                    }
                    d->groups.push_back(std::move(group));
                }
                pendingHeader = nullptr;
                pendingGroups.clear();
                PrepData *raw = d.get();
                // The first data band is run as a master whatever its kind, so the branches below
                // can rely on lastMaster.
                if (b->kind == BandKind::MasterData || (!lastMaster && !lastDetail)) {
                    pl->masters.push_back(raw);
                    lastMaster = raw;
                    // Forgetting the detail keeps a later sub-detail from being attached below the
                    // previous master.
                    lastDetail = nullptr;
                } else if (b->kind == BandKind::DetailData || !lastDetail) {
                    lastMaster->details.push_back(raw);
                    lastDetail = raw;
                } else {
                    lastDetail->details.push_back(raw);
                }
                pl->all.push_back(std::move(d));
                break;
            }
            case BandKind::Footer:
                // A footer goes to the nearest data band above it that has none yet, so footers
                // close from the inside out. After a master and its detail, the first footer
                // belongs to the detail and the second to the master.
                for (auto it = pl->all.rbegin(); it != pl->all.rend(); ++it) {
                    if (!(*it)->footer) {
                        (*it)->footer = b;
                        pl->dataOfFooter[b] = it->get();
                        break;
                    }
                }
                break;
            case BandKind::GroupFooter: {
                bool done = false;
                for (auto it = pl->all.rbegin(); it != pl->all.rend() && !done; ++it) {
                    // Group footers also close from the inside: with two group headers above the
                    // data, the first footer ends the inner group and the second the outer one. A
                    // footer that finds no open group is not printed.
                    for (auto g = (*it)->groups.rbegin(); g != (*it)->groups.rend(); ++g) {
                        if (!g->footer) {
                            g->footer = b;
                            pl->dataOfFooter[b] = it->get();
                            done = true;
                            break;
                        }
                    }
                }
                break;
            }
            case BandKind::Child:
                break;
            }
        }
        return pl;
    }

    // --- data

    QString groupValue(PrepGroup &g)
    {
        // The value is compared as text, so two values that read the same belong to one group.
        if (!g.condition)
            return QString();
        currentBand = g.header;
        currentObject = g.header;
        try {
            return valueText(evaluate(*g.condition, *this));
        } catch (const Exception &e) {
            failIn(g.header, g.header->condition, e);
        }
    }

    void runData(PrepData &d)
    {
        // Prints a data band with header, groups, rows and footer, and calls itself for the
        // details after each row. Without any row it returns before the header, so neither header
        // nor footer appears.
        Band &band = *d.band;
        ReportDataSet *ds = nullptr;
        int count = 0;
        if (!band.dataSetName.isEmpty()) {
            // A dataset the caller did not give: the band has no rows.
            ds = report.findDataSet(band.dataSetName);
            if (!ds)
                return;
            // Goes back to the first row each time, so a detail band runs through its dataset
            // again for each master row.
            ds->first();
            if (ds->eof())
                return;
        } else {
            // A band without a dataset prints a fixed number of times.
            count = band.rowCount;
            if (count <= 0)
                return;
        }
        dataStack.push_back(&d);
        // Removes the entry even when a row raises an error, so Line does not go on reading a band
        // that has ended.
        const auto leave = qScopeGuard([this] { dataStack.pop_back(); });
        d.line = 0;
        printBand(d.header);
        // The totals of a detail's footer start anew for each master row, because runData is
        // called once per row.
        resetAccumulators(d.footer);
        for (PrepGroup &g : d.groups)
            g.started = false;
        int row = 0;
        for (;;) {
            ++d.line;
            if (!d.groups.empty()) {
                // The values of all groups are taken before anything prints, since a break is
                // decided from the outermost group inwards.
                std::vector<QString> values;
                values.reserve(d.groups.size());
                for (PrepGroup &g : d.groups)
                    values.push_back(groupValue(g));
                // The outermost group that changed; equal to the number of groups when none did.
                // Going from (North, A) to (North, B) gives 1 and renews only the inner group.
                // Going on to (South, B) gives 0 and renews both, though the inner text is the
                // same.
                size_t changed = d.groups.size();
                for (size_t i = 0; i < d.groups.size(); ++i) {
                    if (!d.groups[i].started || d.groups[i].lastValue != values[i]) {
                        changed = i;
                        break;
                    }
                }
                if (changed < d.groups.size()) {
                    // Closes from the inner group outwards, and the loop below opens from the
                    // outer group inwards, so groups stay nested.
                    for (size_t j = d.groups.size(); j-- > changed;)
                        if (d.groups[j].started)
                            printBand(d.groups[j].footer);
                    for (size_t j = changed; j < d.groups.size(); ++j) {
                        d.groups[j].lastValue = values[j];
                        d.groups[j].started = true;
                        // Happens after the old footer has read its totals and before the first
                        // row of the new group is counted.
                        resetAccumulators(d.groups[j].footer);
                        printBand(d.groups[j].header);
                    }
                }
            }
            printRow(d);
            // Runs even when the row itself was not visible, because printRow reports nothing
            // back.
            for (PrepData *detail : d.details)
                runData(*detail);
            if (ds) {
                ds->next();
                if (ds->eof())
                    break;
            } else if (++row >= count) {
                break;
            }
        }
        // Closes the groups still open after the last row, inner ones first, before the band's own
        // footer.
        for (size_t j = d.groups.size(); j-- > 0;)
            if (d.groups[j].started)
                printBand(d.groups[j].footer);
        printBand(d.footer);
    }

    void printRow(PrepData &d)
    {
        Band &band = *d.band;
        // Starts with the band itself, so a Child link back to it ends the chain.
        std::set<const Band *> chain{&band};
        std::optional<PrepInstance> inst = build(band);
        // A row that is not visible is not counted in any total.
        if (!inst)
            return;
        // Totals count the row where it is printed (page totals too).
        printBuilt(&band, std::move(*inst), chain, [&] {
            // Set again because placing the row may have started a sheet, and its footer and
            // header were then the last bands built. Counting only after the placing also keeps a
            // row that moved to the next sheet out of the previous sheet's footer.
            currentBand = &band;
            currentObject = &band;
            try {
                accumulate(&band);
            } catch (const Exception &e) {
                failIn(&band, QStringLiteral("SUM/COUNT/AVG/MIN/MAX"), e);
            }
        });
    }

    // --- page

    void preparePage(Page &p)
    {
        // Must come before page and plan change, because the open sheet still needs the footer and
        // measures of its own page. A page that continues on the previous sheet leaves that sheet
        // open.
        if (!(p.printOnPreviousPage && haveSheet))
            finishSheet();
        page = &p;
        plan = buildPlan(p);
        // Has to precede startSheet, which resets the page footer's totals and builds the page
        // header.
        registerAggregates();
        resetAccumulators(plan->summary);
        if (!haveSheet)
            startSheet();
        printBand(plan->title);
        for (PrepData *m : plan->masters)
            runData(*m);
        printBand(plan->summary);
    }

    void finishLateTexts()
    {
        // Knows only the two page numbers. That is enough because memoText has already folded
        // everything else, and rows and functions are no longer to be read at this stage.
        struct LateContext : public ExpressionContext
        {
            qlonglong page = 0;
            qlonglong total = 0;
            QVariant resolveName(const QString &name, bool &found) override
            {
                found = true;
                if (name.compare(u"Page", Qt::CaseInsensitive) == 0)
                    return page;
                if (name.compare(u"TotalPages", Qt::CaseInsensitive) == 0)
                    return total;
                found = false;
                return QVariant();
            }
            bool isDataSet(const QString &) override { return false; }
            QVariant fieldValue(const QString &ds, const QString &) override
            {
                throw EReportExpressionError(QStringLiteral("Неизвестный набор данных \"%1\"").arg(ds));
            }
            QVariant callFunction(const QString &, const QVariantList &, bool &found) override
            {
                found = false;
                return QVariant();
            }
            QVariant aggregate(const ExprNode &call) override
            {
                throw EReportExpressionError(QStringLiteral("Функция %1 здесь недопустима").arg(call.name));
            }
        } ctx;
        ctx.total = qlonglong(sheets.size());
        for (const LateRecord &r : late) {
            // Sheets are stored from 0 but numbered from 1 across the whole report, not anew for
            // each template page.
            ctx.page = qlonglong(r.sheet + 1);
            QString text;
            for (const TextSegment &s : r.text->parts) {
                if (!s.isExpression) {
                    text += s.text;
                    continue;
                }
                try {
                    text += formatValue(evaluate(*s.expr, ctx), r.text->format);
                } catch (const Exception &e) {
                    throw EReportExpressionError(
                        QStringLiteral("Ошибка в выражении \"%1\" (%2): %3").arg(s.text, r.text->where, e.message()));
                }
            }
            // Only the text is replaced. Width, height and the place on the sheet remain those
            // measured with the provisional number.
            sheets[r.sheet].objects[r.object].text = text;
        }
    }

    std::vector<PreparedPage> run()
    {
        script = std::make_unique<ReportScript>(report.script);
        // The main block runs before the first page is planned, with no current object.
        if (script->hasMainBlock()) {
            currentObject = nullptr;
            script->runMainBlock(*this);
        }
        for (int i = 0; i < report.pageCount(); ++i) {
            Page *p = report.page(i);
            if (p->visible)
                preparePage(*p);
        }
        // The last sheet is still open after the loop, as each page closes only the sheet of the
        // one before it.
        finishSheet();
        // Must follow the last finishSheet: that footer may add late texts of its own, and the
        // number of sheets has to be final.
        finishLateTexts();
        return std::move(sheets);
    }
};

// Only a reference to the report is kept, so the report must outlive the Preparer.
Preparer::Preparer(Report &report) : d(std::make_unique<Impl>(report)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which is known only in
// this source file.
Preparer::~Preparer() = default;

std::vector<PreparedPage> Preparer::run()
{
    return d->run();
}

} // namespace xp::report
