/*
 * Turns a report's script text into procedures and a main block of statement trees, and runs them
 * against a context supplied by the caller. The constructor parses the whole text at once, so
 * syntax errors surface there and running works on ready trees. Impl::run evaluates expressions in
 * a ScriptFrame; when an expression calls a script procedure, the frame leads back into
 * ReportScript::call, which builds a fresh frame. These calls share the nesting counter in Impl,
 * and failures are reported with the place and line of the innermost statement.
 */
#include "ReportScript.h"

#include "Expression.h"
#include "ReportError.h"
#include "ReportObjects.h"
#include "VarUtils.h"

#include <QHash>
#include <QScopeGuard>

namespace xp::report {

// Internal, named so that the private parts of the class may hold them.
namespace script_detail {

struct ScriptStatement
{
    enum class Kind { Call, Assign, If };
    Kind kind = Kind::Call;
    ExprPtr expr;   // Call: the call (or a bare name); Assign: the value; If: the condition
    ExprPtr target; // Assign: the object
    QString property;
    std::unique_ptr<ScriptStatement> then;
    int line = 1;
};

struct ScriptProcedure
{
    QString name;
    QStringList params;
    std::vector<std::unique_ptr<ScriptStatement>> body;
    int line = 1;
};

// Parameters first, then the script's procedures, then whatever the
// surroundings know.
class ScriptFrame : public ExpressionContext
{
public:
    ScriptFrame(ExpressionContext &outer, ReportScript &script) : m_outer(outer), m_script(script) {}

    QHash<QString, QVariant> locals; // by lower-case name

    QVariant resolveName(const QString &name, bool &found) override
    {
        // A parameter hides an outer name; found is left to the outer context when no parameter
        // matches.
        auto it = locals.find(name.toLower());
        if (it != locals.end()) {
            found = true;
            return it.value();
        }
        return m_outer.resolveName(name, found);
    }
    bool isDataSet(const QString &name) override
    {
        return !locals.contains(name.toLower()) && m_outer.isDataSet(name);
    }
    QVariant fieldValue(const QString &dataSet, const QString &field) override
    {
        return m_outer.fieldValue(dataSet, field);
    }
    // Script procedures are tried before the functions of the outer context. The callee gets
    // m_outer rather than this frame, so it cannot see its caller's parameters, and its result is
    // an empty QVariant.
    QVariant callFunction(const QString &name, const QVariantList &args, bool &found) override
    {
        if (m_script.hasProcedure(name)) {
            found = true;
            m_script.call(name, args, m_outer);
            return QVariant();
        }
        return m_outer.callFunction(name, args, found);
    }
    QVariant aggregate(const ExprNode &call) override { return m_outer.aggregate(call); }

private:
    ExpressionContext &m_outer;
    ReportScript &m_script;
};

class ScriptReader
{
public:
    ScriptReader(const std::vector<ExprToken> &tokens, const QString &source)
        : p(tokens, source, QStringLiteral("Ошибка в сценарии отчёта"))
    {
    }

    ExprParser p;

    // Reads one statement without its closing semicolon. The branch of an if is again a single
    // statement, so "if A then if B then C" becomes two nested If nodes around the call of C.
    std::unique_ptr<ScriptStatement> statement()
    {
        auto s = std::make_unique<ScriptStatement>();
        s->line = p.peek().line;
        if (p.atKeyword("if")) {
            p.take();
            s->kind = ScriptStatement::Kind::If;
            s->expr = p.parseExpression();
            p.expectKeyword("then");
            s->then = statement();
            return s;
        }
        // A call and an assignment can begin alike, so the left side is read as an expression
        // first and := decides. For Memo1.Text := 'x' it is a Member node named Text whose args[0]
        // is Memo1; object and property name are kept apart because the property is to be written,
        // not read.
        ExprPtr e = p.parseExpression();
        if (p.atSymbol(":=")) {
            p.take();
            if (e->kind != ExprNode::Kind::Member)
                p.fail(QStringLiteral("объект и свойство слева от :="));
            s->kind = ScriptStatement::Kind::Assign;
            s->target = e->args[0];
            s->property = e->name;
            s->expr = p.parseExpression();
            return s;
        }
        if (e->kind != ExprNode::Kind::Call && e->kind != ExprNode::Kind::Name)
            p.fail(QStringLiteral("вызов или присваивание"));
        s->kind = ScriptStatement::Kind::Call;
        s->expr = e;
        return s;
    }

    // Statements up to "end" (not taken).
    std::vector<std::unique_ptr<ScriptStatement>> statements()
    {
        std::vector<std::unique_ptr<ScriptStatement>> out;
        for (;;) {
            // Extra semicolons are skipped as empty statements, and the one before end may be left
            // out.
            while (p.atSymbol(";"))
                p.take();
            if (p.atKeyword("end"))
                return out;
            if (p.peek().type == ExprToken::Type::End)
                p.fail(QStringLiteral("end"));
            out.push_back(statement());
            if (!p.atKeyword("end"))
                p.expectSymbol(";");
        }
    }

    std::unique_ptr<ScriptProcedure> procedure()
    {
        auto proc = std::make_unique<ScriptProcedure>();
        proc->line = p.peek().line;
        p.expectKeyword("procedure");
        proc->name = p.expectIdent();
        if (p.atSymbol("(")) {
            p.take();
            while (!p.atSymbol(")")) {
                if (p.atKeyword("var") || p.atKeyword("const"))
                    p.take();
                // Names sharing one type are listed singly: (A, B: T; C: T) gives the parameters
                // A, B, C. The type name is required but dropped, as is a leading var or const, so
                // arguments are not checked against it.
                QStringList group{p.expectIdent()};
                while (p.atSymbol(",")) {
                    p.take();
                    group.append(p.expectIdent());
                }
                p.expectSymbol(":");
                p.expectIdent();
                proc->params += group;
                if (!p.atSymbol(")"))
                    p.expectSymbol(";");
            }
            p.take();
        }
        p.expectSymbol(";");
        p.expectKeyword("begin");
        proc->body = statements();
        p.expectKeyword("end");
        p.expectSymbol(";");
        return proc;
    }
};

} // namespace script_detail

using namespace script_detail;

struct ReportScript::Impl
{
    std::vector<std::unique_ptr<ScriptProcedure>> procedures;
    bool hasMain = false;
    std::vector<std::unique_ptr<ScriptStatement>> main;
    int depth = 0;

    const ScriptProcedure *find(const QString &name) const
    {
        // The first match wins when two procedures have the same name.
        for (const auto &p : procedures)
            if (p->name.compare(name, Qt::CaseInsensitive) == 0)
                return p.get();
        return nullptr;
    }

    // Runs one statement, with where naming the block for the error message. An error that is
    // already an EReportScriptError passes unchanged, since it carries the place of the inner
    // statement; other Exceptions gain block and line here. The more specific handler must
    // therefore stay first.
    void run(const ScriptStatement &s, ScriptFrame &frame, const QString &where)
    {
        try {
            switch (s.kind) {
            case ScriptStatement::Kind::If:
                if (valueIsTrue(evaluate(*s.expr, frame)))
                    run(*s.then, frame, where);
                return;
            case ScriptStatement::Kind::Assign: {
                // The object is settled before the value is evaluated, so a missing target stops
                // the statement before the right side can call anything.
                const QVariant target = evaluate(*s.target, frame);
                ReportObject *o = toObject(target);
                if (!o)
                    throw EReportError(QStringLiteral("Слева от := стоит не объект"));
                setObjectProperty(o, s.property, evaluate(*s.expr, frame));
                return;
            }
            case ScriptStatement::Kind::Call:
                if (s.expr->kind == ExprNode::Kind::Name) {
                    // A procedure called without brackets.
                    ExprNode call = *s.expr;
                    // The change is made on a copy, because the parsed tree is reused on the next
                    // run.
                    call.kind = ExprNode::Kind::Call;
                    evaluate(call, frame);
                } else {
                    evaluate(*s.expr, frame);
                }
                return;
            }
        } catch (const EReportScriptError &) {
            throw;
        } catch (const Exception &e) {
            throw EReportScriptError(QStringLiteral("Ошибка сценария (%1, строка %2): %3").arg(where).arg(s.line).arg(e.message()));
        }
    }
};

ReportScript::ReportScript(const QStringList &lines) : d(std::make_unique<Impl>())
{
    const QString source = lines.join(u'\n');
    std::vector<ExprToken> tokens;
    // Tokeniser and parser errors both leave as EReportScriptError. Procedures must come before
    // the main block, which may be absent; after it just the end of the text is accepted.
    try {
        tokens = tokenizeExpression(source, true, QStringLiteral("Ошибка в сценарии отчёта"));
        ScriptReader r(tokens, source);
        while (r.p.atKeyword("procedure"))
            d->procedures.push_back(r.procedure());
        if (r.p.atKeyword("begin")) {
            r.p.take();
            d->main = r.statements();
            r.p.expectKeyword("end");
            r.p.expectSymbol(".");
            d->hasMain = true;
        }
        if (r.p.peek().type != ExprToken::Type::End)
            r.p.fail(QStringLiteral("procedure или begin"));
    } catch (const EReportExpressionError &e) {
        throw EReportScriptError(e.message());
    }
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
ReportScript::~ReportScript() = default;

bool ReportScript::hasMainBlock() const
{
    return d->hasMain;
}

bool ReportScript::hasProcedure(const QString &name) const
{
    return d->find(name) != nullptr;
}

int ReportScript::parameterCount(const QString &name) const
{
    const ScriptProcedure *proc = d->find(name);
    return proc ? int(proc->params.size()) : -1;
}

void ReportScript::runMainBlock(ExpressionContext &context)
{
    ScriptFrame frame(context, *this);
    for (const auto &s : d->main)
        d->run(*s, frame, QStringLiteral("главный блок"));
}

void ReportScript::call(const QString &name, const QVariantList &args, ExpressionContext &context)
{
    const ScriptProcedure *proc = d->find(name);
    if (!proc)
        throw EReportScriptError(QStringLiteral("В сценарии отчёта нет процедуры %1").arg(name));
    if (args.size() != proc->params.size())
        throw EReportScriptError(QStringLiteral("Процедура %1 ожидает %2 аргумент(а), передано %3")
                                     .arg(proc->name)
                                     .arg(proc->params.size())
                                     .arg(args.size()));
    // A procedure calling itself without end would exhaust the stack.
    if (d->depth >= 64)
        throw EReportScriptError(QStringLiteral("Слишком глубокая вложенность вызовов процедуры %1").arg(proc->name));
    // Up to 64 calls may be active: the 64th enters with depth 63, the next is refused above. The
    // guard lowers the count on exceptions too, so a failed script does not use up depth for later
    // runs.
    ++d->depth;
    const auto leave = qScopeGuard([this] { --d->depth; });
    ScriptFrame frame(context, *this);
    // The counts were compared above, so params[i] exists. Names are lowered to match the lookup
    // in resolveName.
    for (qsizetype i = 0; i < args.size(); ++i)
        frame.locals.insert(proc->params[i].toLower(), args[i]);
    for (const auto &s : proc->body)
        d->run(*s, frame, QStringLiteral("процедура %1").arg(proc->name));
}

void setObjectProperty(ReportObject *o, const QString &prop, const QVariant &value)
{
    auto is = [&](const char *p) { return prop.compare(QLatin1String(p), Qt::CaseInsensitive) == 0; };
    if (is("Visible")) {
        o->visible = valueIsTrue(value);
        return;
    }
    // Text on an object that is not a Memo falls through to the error at the end.
    if (is("Text")) {
        if (auto *m = dynamic_cast<Memo *>(o)) {
            m->text = valueText(value);
            return;
        }
    }
    double *bound = is("Left") ? &o->left : is("Top") ? &o->top : is("Width") ? &o->width : is("Height") ? &o->height : nullptr;
    if (bound) {
        *bound = xp::varToDouble(value);
        return;
    }
    throw EReportError(QStringLiteral("Свойство %1 объекта \"%2\" нельзя изменить").arg(prop, o->name));
}

} // namespace xp::report
