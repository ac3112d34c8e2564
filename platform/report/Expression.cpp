#include "Expression.h"

#include "Clock.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "Format.h"
#include "FloatText.h"
#include "Report.h"
#include "ReportError.h"
#include "VarUtils.h"
#include "Variants.h"

#include <cmath>
#include <limits>

namespace xp::report {

// --- object values

QVariant objectValue(ReportObject *object)
{
    return QVariant::fromValue(ReportObjectRef{object});
}

QVariant reportValue(Report *report)
{
    return QVariant::fromValue(ReportRef{report});
}

QVariant nilValue()
{
    return QVariant::fromValue(ReportObjectRef{});
}

bool isObjectValue(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<ReportObjectRef>() || v.metaType() == QMetaType::fromType<ReportRef>();
}

ReportObject *toObject(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<ReportObjectRef>())
        return v.value<ReportObjectRef>().object;
    return nullptr;
}

Report *toReport(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<ReportRef>())
        return v.value<ReportRef>().report;
    return nullptr;
}

ExpressionContext::~ExpressionContext() = default;

namespace {

[[noreturn]] void exprFail(const QString &message)
{
    throw EReportExpressionError(message);
}

enum class ExprValueClass { Empty, Integer, Float, Boolean, Text, Date, Object, Other };

ExprValueClass exprClassOf(const QVariant &v)
{
    if (isObjectValue(v))
        return ExprValueClass::Object;
    const TVarKind k = varKind(v);
    if (k == TVarKind::Empty || k == TVarKind::Null)
        return ExprValueClass::Empty;
    if (varKindIsInteger(k))
        return ExprValueClass::Integer;
    switch (k) {
    case TVarKind::Single:
    case TVarKind::Double:
    case TVarKind::Currency:
        return ExprValueClass::Float;
    case TVarKind::Boolean:
        return ExprValueClass::Boolean;
    case TVarKind::Date:
        return ExprValueClass::Date;
    default:
        return varKindIsString(k) ? ExprValueClass::Text : ExprValueClass::Other;
    }
}

bool exprIsNumber(ExprValueClass c)
{
    return c == ExprValueClass::Integer || c == ExprValueClass::Float;
}

double exprNumber(const QVariant &v)
{
    if (exprClassOf(v) == ExprValueClass::Empty)
        return 0;
    return varToDouble(v);
}

qint64 exprInteger(const QVariant &v)
{
    if (exprClassOf(v) == ExprValueClass::Empty)
        return 0;
    return varToInt64(v);
}

QString exprOperandText(const QVariant &v)
{
    return valueText(v);
}

// A text that reads as a number compares with a number as that number.
bool exprNumericText(const QVariant &v, double &out)
{
    if (exprClassOf(v) != ExprValueClass::Text)
        return false;
    const QString s = v.toString().trimmed();
    bool ok = false;
    out = s.toDouble(&ok);
    return ok || tryStrToFloat(s, out);
}

QVariant exprArithmetic(const QString &op, const QVariant &a, const QVariant &b)
{
    ExprValueClass ca = exprClassOf(a);
    ExprValueClass cb = exprClassOf(b);
    if (op == u"+" && (ca == ExprValueClass::Text || cb == ExprValueClass::Text))
        return exprOperandText(a) + exprOperandText(b);
    if (ca == ExprValueClass::Empty)
        ca = exprIsNumber(cb) || cb == ExprValueClass::Date ? ExprValueClass::Integer : ca;
    if (cb == ExprValueClass::Empty)
        cb = exprIsNumber(ca) || ca == ExprValueClass::Date ? ExprValueClass::Integer : cb;
    const bool dateA = ca == ExprValueClass::Date;
    const bool dateB = cb == ExprValueClass::Date;
    auto usable = [](ExprValueClass c) {
        return exprIsNumber(c) || c == ExprValueClass::Date || c == ExprValueClass::Empty;
    };
    if (!usable(ca) || !usable(cb))
        exprFail(QStringLiteral("Операция \"%1\" неприменима к значениям \"%2\" и \"%3\"")
                     .arg(op, exprOperandText(a), exprOperandText(b)));
    if (op == u"div" || op == u"mod") {
        const qint64 x = exprInteger(a);
        const qint64 y = exprInteger(b);
        if (y == 0)
            exprFail(QStringLiteral("Деление на ноль"));
        return op == u"div" ? QVariant(qlonglong(x / y)) : QVariant(qlonglong(x % y));
    }
    if (op == u"/") {
        const double y = exprNumber(b);
        if (y == 0)
            exprFail(QStringLiteral("Деление на ноль"));
        return exprNumber(a) / y;
    }
    const bool integers = ca == ExprValueClass::Integer && cb == ExprValueClass::Integer;
    if (integers) {
        const qint64 x = exprInteger(a);
        const qint64 y = exprInteger(b);
        qint64 r = 0;
        bool overflow = false;
        if (op == u"+")
            overflow = __builtin_add_overflow(x, y, &r);
        else if (op == u"-")
            overflow = __builtin_sub_overflow(x, y, &r);
        else
            overflow = __builtin_mul_overflow(x, y, &r);
        if (!overflow)
            return QVariant(qlonglong(r));
    }
    const double x = exprNumber(a);
    const double y = exprNumber(b);
    double r = 0;
    if (op == u"+")
        r = x + y;
    else if (op == u"-")
        r = x - y;
    else
        r = x * y;
    // A date moved by days stays a date; the difference of two dates is days.
    if ((dateA != dateB) && (op == u"+" || (op == u"-" && dateA)))
        return varFromDateTime(r);
    return r;
}

// -1, 0, 1; equalOnly for values that only compare for equality (objects).
int exprCompare(const QVariant &a, const QVariant &b, bool &equalOnly)
{
    equalOnly = false;
    const ExprValueClass ca = exprClassOf(a);
    const ExprValueClass cb = exprClassOf(b);
    if (ca == ExprValueClass::Object || cb == ExprValueClass::Object) {
        equalOnly = true;
        const void *pa = toObject(a) ? static_cast<const void *>(toObject(a)) : static_cast<const void *>(toReport(a));
        const void *pb = toObject(b) ? static_cast<const void *>(toObject(b)) : static_cast<const void *>(toReport(b));
        if (ca != ExprValueClass::Object && ca != ExprValueClass::Empty)
            return 1;
        if (cb != ExprValueClass::Object && cb != ExprValueClass::Empty)
            return 1;
        return pa == pb ? 0 : 1;
    }
    auto numeric = [](ExprValueClass c) {
        return exprIsNumber(c) || c == ExprValueClass::Date || c == ExprValueClass::Boolean;
    };
    if ((numeric(ca) || ca == ExprValueClass::Empty) && (numeric(cb) || cb == ExprValueClass::Empty) &&
        !(ca == ExprValueClass::Empty && cb == ExprValueClass::Empty)) {
        const double x = ca == ExprValueClass::Boolean ? (a.toBool() ? 1 : 0) : exprNumber(a);
        const double y = cb == ExprValueClass::Boolean ? (b.toBool() ? 1 : 0) : exprNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    double na = 0;
    double nb = 0;
    if (numeric(ca) && exprNumericText(b, nb)) {
        const double x = exprNumber(a);
        return x < nb ? -1 : (x > nb ? 1 : 0);
    }
    if (numeric(cb) && exprNumericText(a, na)) {
        const double y = exprNumber(b);
        return na < y ? -1 : (na > y ? 1 : 0);
    }
    const int c = QString::compare(exprOperandText(a), exprOperandText(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QVariant exprCompareOp(const QString &op, const QVariant &a, const QVariant &b)
{
    bool equalOnly = false;
    const int c = exprCompare(a, b, equalOnly);
    if (op == u"=")
        return c == 0;
    if (op == u"<>")
        return c != 0;
    if (equalOnly)
        exprFail(QStringLiteral("Объекты можно сравнивать только на равенство"));
    if (op == u"<")
        return c < 0;
    if (op == u">")
        return c > 0;
    if (op == u"<=")
        return c <= 0;
    return c >= 0;
}

void exprCheckArgs(const ExprNode &call, size_t min, size_t max)
{
    if (call.args.size() < min || call.args.size() > max)
        exprFail(QStringLiteral("Неверное число аргументов функции %1").arg(call.name));
}

bool exprNameIs(const QString &name, const char *builtin)
{
    return name.compare(QLatin1String(builtin), Qt::CaseInsensitive) == 0;
}

QVariant exprToday()
{
    return QVariant(xp::today());
}

// Built-in functions; found false for any other name.
QVariant exprBuiltin(const ExprNode &call, ExpressionContext &ctx, bool &found)
{
    found = true;
    const QString &n = call.name;
    if (exprNameIs(n, "IIF")) {
        exprCheckArgs(call, 3, 3);
        return valueIsTrue(evaluate(*call.args[0], ctx)) ? evaluate(*call.args[1], ctx) : evaluate(*call.args[2], ctx);
    }
    if (isAggregateName(n))
        return ctx.aggregate(call);
    static const char *const known[] = {"UpperCase", "LowerCase", "Trim", "Length", "Copy", "Pos", "IntToStr",
                                        "FloatToStr", "Round", "Trunc", "Abs", "Format", "FormatDateTime",
                                        "DateToStr", "Date", "Time", "Now"};
    bool isKnown = false;
    for (const char *k : known)
        isKnown = isKnown || exprNameIs(n, k);
    if (!isKnown) {
        found = false;
        return QVariant();
    }
    QVariantList a;
    for (const ExprPtr &arg : call.args)
        a.append(evaluate(*arg, ctx));
    auto arity = [&](size_t min, size_t max) { exprCheckArgs(call, min, max); };
    if (exprNameIs(n, "UpperCase")) {
        arity(1, 1);
        return valueText(a[0]).toUpper();
    }
    if (exprNameIs(n, "LowerCase")) {
        arity(1, 1);
        return valueText(a[0]).toLower();
    }
    if (exprNameIs(n, "Trim")) {
        arity(1, 1);
        return valueText(a[0]).trimmed();
    }
    if (exprNameIs(n, "Length")) {
        arity(1, 1);
        return qlonglong(valueText(a[0]).size());
    }
    if (exprNameIs(n, "Copy")) {
        arity(3, 3);
        const QString s = valueText(a[0]);
        const qint64 index = exprInteger(a[1]);
        const qint64 count = exprInteger(a[2]);
        if (index < 1 || count <= 0 || index > s.size())
            return QString();
        return s.mid(index - 1, count);
    }
    if (exprNameIs(n, "Pos")) {
        arity(2, 2);
        return qlonglong(valueText(a[1]).indexOf(valueText(a[0])) + 1);
    }
    if (exprNameIs(n, "IntToStr")) {
        arity(1, 1);
        return QString::number(exprInteger(a[0]));
    }
    if (exprNameIs(n, "FloatToStr")) {
        arity(1, 1);
        return floatToStr(exprNumber(a[0]));
    }
    if (exprNameIs(n, "Round")) {
        arity(1, 1);
        return qlonglong(std::nearbyint(exprNumber(a[0])));
    }
    if (exprNameIs(n, "Trunc")) {
        arity(1, 1);
        return qlonglong(std::trunc(exprNumber(a[0])));
    }
    if (exprNameIs(n, "Abs")) {
        arity(1, 1);
        if (exprClassOf(a[0]) == ExprValueClass::Integer)
            return qlonglong(std::llabs(exprInteger(a[0])));
        return std::fabs(exprNumber(a[0]));
    }
    if (exprNameIs(n, "Format")) {
        if (a.isEmpty())
            exprFail(QStringLiteral("Неверное число аргументов функции %1").arg(n));
        QVariantList rest = a.mid(1);
        for (QVariant &v : rest)
            if (exprClassOf(v) == ExprValueClass::Integer)
                v = QVariant(qlonglong(exprInteger(v)));
        return xp::format(valueText(a[0]), rest);
    }
    if (exprNameIs(n, "FormatDateTime")) {
        arity(2, 2);
        return xp::formatDateTime(valueText(a[0]), varToDateTime(a[1]));
    }
    if (exprNameIs(n, "DateToStr")) {
        arity(1, 1);
        return xp::dateToStr(varToDateTime(a[0]));
    }
    arity(0, 0);
    if (exprNameIs(n, "Date"))
        return exprToday();
    if (exprNameIs(n, "Time"))
        return QVariant(xp::now().time());
    return QVariant(xp::asNaive(xp::now()));
}

// Built-in names that need no surroundings.
bool exprBuiltinName(const QString &name, QVariant &out)
{
    if (exprNameIs(name, "Date")) {
        out = exprToday();
        return true;
    }
    if (exprNameIs(name, "Time")) {
        out = QVariant(xp::now().time());
        return true;
    }
    if (exprNameIs(name, "Now")) {
        out = QVariant(xp::asNaive(xp::now()));
        return true;
    }
    return false;
}

} // namespace

// --- values

QString valueText(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<ReportObjectRef>()) {
        ReportObject *o = toObject(v);
        return o ? o->name : QString();
    }
    if (v.metaType() == QMetaType::fromType<ReportRef>()) {
        Report *r = toReport(v);
        return r ? r->name : QString();
    }
    return varToStr(v);
}

int compareValues(const QVariant &a, const QVariant &b)
{
    bool equalOnly = false;
    return exprCompare(a, b, equalOnly);
}

bool valueIsTrue(const QVariant &v)
{
    switch (exprClassOf(v)) {
    case ExprValueClass::Empty:
        return false;
    case ExprValueClass::Boolean:
        return v.toBool();
    case ExprValueClass::Integer:
    case ExprValueClass::Float:
        return exprNumber(v) != 0;
    case ExprValueClass::Object:
        return toObject(v) || toReport(v);
    case ExprValueClass::Text: {
        const QString s = v.toString();
        if (s.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(u"False", Qt::CaseInsensitive) == 0 || s.isEmpty())
            return false;
        break;
    }
    default:
        break;
    }
    exprFail(QStringLiteral("Значение \"%1\" не является логическим").arg(valueText(v)));
}

QString formatValue(const QVariant &v, const DisplayFormat &format)
{
    if (exprClassOf(v) == ExprValueClass::Empty)
        return QString();
    switch (format.kind) {
    case DisplayFormat::Kind::None:
        return valueText(v);
    case DisplayFormat::Kind::Numeric: {
        // The type letter of the first specifier says which kind the value takes.
        QChar type;
        const QString &f = format.format;
        for (qsizetype i = f.indexOf(u'%'); i >= 0 && i + 1 < f.size(); i = f.indexOf(u'%', i + 2)) {
            if (f[i + 1] == u'%')
                continue;
            for (qsizetype j = i + 1; j < f.size(); ++j) {
                if (f[j].isLetter()) {
                    type = f[j].toLower();
                    break;
                }
            }
            break;
        }
        QVariant arg;
        if (type == u'd' || type == u'u' || type == u'x')
            arg = QVariant(qlonglong(exprInteger(v)));
        else if (type == u's')
            arg = valueText(v);
        else
            arg = exprNumber(v);
        return xp::format(f, {arg});
    }
    case DisplayFormat::Kind::DateTime:
        return xp::formatDateTime(format.format, varToDateTime(v));
    case DisplayFormat::Kind::Boolean: {
        const QStringList parts = format.format.split(u';');
        const bool on = valueIsTrue(v);
        if (parts.size() < 2)
            return on ? format.format : QString();
        return on ? parts[0] : parts[1];
    }
    }
    return valueText(v);
}

bool isAggregateName(const QString &name)
{
    return exprNameIs(name, "SUM") || exprNameIs(name, "COUNT") || exprNameIs(name, "AVG") ||
           exprNameIs(name, "MIN") || exprNameIs(name, "MAX");
}

// --- tokens

QString exprPlace(const QString &label, const QString &source, int line, int column)
{
    if (!label.isEmpty())
        return QStringLiteral("%1 (строка %2, позиция %3)").arg(label).arg(line).arg(column);
    return QStringLiteral("Ошибка в выражении \"%1\" (позиция %2)").arg(source).arg(column);
}

std::vector<ExprToken> tokenizeExpression(const QString &text, bool allowComments, const QString &label)
{
    std::vector<ExprToken> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    qsizetype lineStart = 0;
    auto error = [&](const QString &what, qsizetype at) {
        throw EReportExpressionError(QStringLiteral("%1: %2").arg(exprPlace(label, text, line, int(at - lineStart) + 1), what));
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\n') {
            ++line;
            ++i;
            lineStart = i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (allowComments && c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            while (i < n && text[i] != u'\n')
                ++i;
            continue;
        }
        ExprToken t;
        t.position = int(i);
        t.line = line;
        t.column = int(i - lineStart) + 1;
        if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit() &&
                            (out.empty() || out.back().type == ExprToken::Type::Symbol))) {
            qsizetype j = i;
            while (j < n && text[j].isDigit())
                ++j;
            bool isFloat = false;
            if (j < n && text[j] == u'.' && j + 1 < n && text[j + 1].isDigit()) {
                isFloat = true;
                ++j;
                while (j < n && text[j].isDigit())
                    ++j;
            }
            if (j < n && (text[j] == u'e' || text[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (text[k] == u'+' || text[k] == u'-'))
                    ++k;
                if (k < n && text[k].isDigit()) {
                    isFloat = true;
                    j = k;
                    while (j < n && text[j].isDigit())
                        ++j;
                }
            }
            t.type = ExprToken::Type::Number;
            t.text = text.mid(i, j - i);
            bool ok = false;
            if (!isFloat) {
                const qlonglong v = t.text.toLongLong(&ok);
                t.value = ok ? QVariant(v) : QVariant(t.text.toDouble());
            } else {
                t.value = t.text.toDouble();
            }
            i = j;
        } else if (c == u'\'') {
            QString s;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    error(QStringLiteral("незакрытая строка"), i);
                if (text[j] == u'\'') {
                    if (j + 1 < n && text[j + 1] == u'\'') {
                        s += u'\'';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                if (text[j] == u'\n') {
                    ++line;
                    lineStart = j + 1;
                }
                s += text[j++];
            }
            t.type = ExprToken::Type::String;
            t.value = s;
            t.text = s;
            i = j;
        } else if (c == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            if (close < 0)
                error(QStringLiteral("незакрытое имя поля"), i);
            t.type = ExprToken::Type::QuotedName;
            t.text = text.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_'))
                ++j;
            t.type = ExprToken::Type::Ident;
            t.text = text.mid(i, j - i);
            i = j;
        } else {
            static const char *const two[] = {"<>", "<=", ">=", ":="};
            t.type = ExprToken::Type::Symbol;
            bool matched = false;
            for (const char *s : two) {
                if (i + 1 < n && c == QLatin1Char(s[0]) && text[i + 1] == QLatin1Char(s[1])) {
                    t.text = QString::fromLatin1(s);
                    i += 2;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                if (!QStringLiteral("+-*/=<>(),.;:").contains(c))
                    error(QStringLiteral("недопустимый знак \"%1\"").arg(c), i);
                t.text = QString(c);
                ++i;
            }
        }
        out.push_back(std::move(t));
    }
    ExprToken end;
    end.position = int(n);
    end.line = line;
    end.column = int(n - lineStart) + 1;
    out.push_back(end);
    return out;
}

// --- parser

ExprParser::ExprParser(const std::vector<ExprToken> &tokens, const QString &source, const QString &label)
    : m_tokens(tokens), m_source(source), m_label(label)
{
}

const ExprToken &ExprParser::peek(int ahead) const
{
    const size_t i = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
    return m_tokens[i];
}

const ExprToken &ExprParser::take()
{
    const ExprToken &t = peek();
    if (m_pos < m_tokens.size() - 1)
        ++m_pos;
    return t;
}

bool ExprParser::atKeyword(const char *keyword) const
{
    const ExprToken &t = peek();
    return t.type == ExprToken::Type::Ident && t.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool ExprParser::atSymbol(const char *symbol) const
{
    const ExprToken &t = peek();
    return t.type == ExprToken::Type::Symbol && t.text == QLatin1String(symbol);
}

void ExprParser::fail(const QString &what) const
{
    const ExprToken &t = peek();
    const QString found = t.type == ExprToken::Type::End ? QStringLiteral("конец текста")
                                                          : QStringLiteral("\"%1\"").arg(t.text);
    throw EReportExpressionError(QStringLiteral("%1: ожидается %2, найдено %3")
                                     .arg(exprPlace(m_label, m_source, t.line, t.column), what, found));
}

void ExprParser::expectKeyword(const char *keyword)
{
    if (!atKeyword(keyword))
        fail(QString::fromLatin1(keyword));
    take();
}

void ExprParser::expectSymbol(const char *symbol)
{
    if (!atSymbol(symbol))
        fail(QStringLiteral("\"%1\"").arg(QLatin1String(symbol)));
    take();
}

QString ExprParser::expectIdent()
{
    if (peek().type != ExprToken::Type::Ident)
        fail(QStringLiteral("имя"));
    return take().text;
}

namespace {

std::shared_ptr<ExprNode> exprMake(ExprNode::Kind kind, const QString &name, int position)
{
    auto n = std::make_shared<ExprNode>();
    n->kind = kind;
    n->name = name;
    n->position = position;
    return n;
}

bool exprIsReserved(const QString &word)
{
    static const char *const words[] = {"and", "or", "not", "div", "mod", "then", "begin", "end", "if", "procedure"};
    for (const char *w : words)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

ExprPtr ExprParser::parseExpression()
{
    return parseOr();
}

ExprPtr ExprParser::parseOr()
{
    ExprPtr left = parseAnd();
    while (atKeyword("or")) {
        const int pos = take().position;
        auto n = exprMake(ExprNode::Kind::Binary, QStringLiteral("or"), pos);
        n->args = {left, parseAnd()};
        left = n;
    }
    return left;
}

ExprPtr ExprParser::parseAnd()
{
    ExprPtr left = parseNot();
    while (atKeyword("and")) {
        const int pos = take().position;
        auto n = exprMake(ExprNode::Kind::Binary, QStringLiteral("and"), pos);
        n->args = {left, parseNot()};
        left = n;
    }
    return left;
}

ExprPtr ExprParser::parseNot()
{
    if (atKeyword("not")) {
        const int pos = take().position;
        auto n = exprMake(ExprNode::Kind::Unary, QStringLiteral("not"), pos);
        n->args = {parseNot()};
        return n;
    }
    return parseComparison();
}

ExprPtr ExprParser::parseComparison()
{
    ExprPtr left = parseAdditive();
    static const char *const ops[] = {"=", "<>", "<", ">", "<=", ">="};
    for (const char *op : ops) {
        if (atSymbol(op)) {
            const int pos = take().position;
            auto n = exprMake(ExprNode::Kind::Binary, QString::fromLatin1(op), pos);
            n->args = {left, parseAdditive()};
            return n;
        }
    }
    return left;
}

ExprPtr ExprParser::parseAdditive()
{
    ExprPtr left = parseTerm();
    while (atSymbol("+") || atSymbol("-")) {
        const ExprToken &t = take();
        auto n = exprMake(ExprNode::Kind::Binary, t.text, t.position);
        n->args = {left, parseTerm()};
        left = n;
    }
    return left;
}

ExprPtr ExprParser::parseTerm()
{
    ExprPtr left = parseUnary();
    while (atSymbol("*") || atSymbol("/") || atKeyword("div") || atKeyword("mod")) {
        const ExprToken &t = take();
        auto n = exprMake(ExprNode::Kind::Binary, t.text.toLower(), t.position);
        n->args = {left, parseUnary()};
        left = n;
    }
    return left;
}

ExprPtr ExprParser::parseUnary()
{
    if (atSymbol("-") || atSymbol("+")) {
        const ExprToken &t = take();
        auto n = exprMake(ExprNode::Kind::Unary, t.text, t.position);
        n->args = {parseUnary()};
        return n;
    }
    return parsePostfix();
}

ExprPtr ExprParser::parsePostfix()
{
    ExprPtr node = parsePrimary();
    for (;;) {
        if (atSymbol("(") && node->kind == ExprNode::Kind::Name) {
            take();
            auto call = exprMake(ExprNode::Kind::Call, node->name, node->position);
            if (!atSymbol(")")) {
                call->args.push_back(parseExpression());
                while (atSymbol(",")) {
                    take();
                    call->args.push_back(parseExpression());
                }
            }
            expectSymbol(")");
            node = call;
        } else if (atSymbol(".")) {
            take();
            const ExprToken &t = peek();
            if (t.type == ExprToken::Type::QuotedName && node->kind == ExprNode::Kind::Name) {
                take();
                auto f = exprMake(ExprNode::Kind::Field, node->name, node->position);
                f->field = t.text;
                node = f;
            } else if (t.type == ExprToken::Type::Ident) {
                take();
                auto m = exprMake(ExprNode::Kind::Member, t.text, t.position);
                m->args = {node};
                node = m;
            } else {
                fail(QStringLiteral("имя свойства или поля"));
            }
        } else {
            return node;
        }
    }
}

ExprPtr ExprParser::parsePrimary()
{
    const ExprToken &t = peek();
    switch (t.type) {
    case ExprToken::Type::Number:
    case ExprToken::Type::String: {
        take();
        auto n = exprMake(ExprNode::Kind::Literal, QString(), t.position);
        n->value = t.value;
        return n;
    }
    case ExprToken::Type::Ident: {
        if (t.text.compare(u"true", Qt::CaseInsensitive) == 0 || t.text.compare(u"false", Qt::CaseInsensitive) == 0) {
            take();
            auto n = exprMake(ExprNode::Kind::Literal, QString(), t.position);
            n->value = t.text.compare(u"true", Qt::CaseInsensitive) == 0;
            return n;
        }
        if (t.text.compare(u"nil", Qt::CaseInsensitive) == 0) {
            take();
            auto n = exprMake(ExprNode::Kind::Literal, QString(), t.position);
            n->value = nilValue();
            return n;
        }
        if (exprIsReserved(t.text))
            fail(QStringLiteral("значение"));
        take();
        return exprMake(ExprNode::Kind::Name, t.text, t.position);
    }
    case ExprToken::Type::Symbol:
        if (t.text == u"(") {
            take();
            ExprPtr inner = parseExpression();
            expectSymbol(")");
            return inner;
        }
        break;
    default:
        break;
    }
    fail(QStringLiteral("значение"));
}

ExprPtr parseExpression(const QString &text)
{
    const std::vector<ExprToken> tokens = tokenizeExpression(text, false);
    ExprParser p(tokens, text);
    ExprPtr e = p.parseExpression();
    if (p.peek().type != ExprToken::Type::End)
        p.fail(QStringLiteral("конец выражения"));
    return e;
}

// --- evaluation

namespace {

QVariant exprProperty(const QVariant &target, const QString &prop)
{
    ReportObject *o = toObject(target);
    if (!o) {
        if (toReport(target) && prop.compare(u"Name", Qt::CaseInsensitive) == 0)
            return toReport(target)->name;
        exprFail(QStringLiteral("Свойство %1 запрошено не у объекта").arg(prop));
    }
    auto is = [&](const char *p) { return prop.compare(QLatin1String(p), Qt::CaseInsensitive) == 0; };
    if (is("Visible"))
        return o->visible;
    if (is("Name"))
        return o->name;
    if (is("Left"))
        return o->left;
    if (is("Top"))
        return o->top;
    if (is("Width"))
        return o->width;
    if (is("Height"))
        return o->height;
    if (is("Tag"))
        return o->tag;
    if (is("Text")) {
        if (auto *m = dynamic_cast<Memo *>(o))
            return m->text;
    }
    if (is("Child")) {
        if (auto *b = dynamic_cast<Band *>(o))
            return objectValue(b->child);
    }
    exprFail(QStringLiteral("У объекта \"%1\" нет свойства %2").arg(o->name, prop));
}

} // namespace

QVariant evaluate(const ExprNode &node, ExpressionContext &ctx)
{
    switch (node.kind) {
    case ExprNode::Kind::Literal:
        return node.value;
    case ExprNode::Kind::Name: {
        bool found = false;
        QVariant v = ctx.resolveName(node.name, found);
        if (found)
            return v;
        if (exprBuiltinName(node.name, v))
            return v;
        exprFail(QStringLiteral("Неизвестное имя \"%1\"").arg(node.name));
    }
    case ExprNode::Kind::Field:
        return ctx.fieldValue(node.name, node.field);
    case ExprNode::Kind::Member: {
        const ExprNode &target = *node.args[0];
        if (target.kind == ExprNode::Kind::Name && ctx.isDataSet(target.name))
            return ctx.fieldValue(target.name, node.name);
        return exprProperty(evaluate(target, ctx), node.name);
    }
    case ExprNode::Kind::Unary: {
        const QVariant v = evaluate(*node.args[0], ctx);
        if (node.name == u"not")
            return !valueIsTrue(v);
        const ExprValueClass c = exprClassOf(v);
        if (!exprIsNumber(c) && c != ExprValueClass::Empty)
            exprFail(QStringLiteral("Операция \"%1\" неприменима к значению \"%2\"").arg(node.name, valueText(v)));
        if (node.name == u"+")
            return v;
        if (c == ExprValueClass::Integer && exprInteger(v) != std::numeric_limits<qint64>::min())
            return QVariant(qlonglong(-exprInteger(v)));
        return -exprNumber(v);
    }
    case ExprNode::Kind::Binary: {
        const QString &op = node.name;
        if (op == u"and") {
            if (!valueIsTrue(evaluate(*node.args[0], ctx)))
                return false;
            return valueIsTrue(evaluate(*node.args[1], ctx));
        }
        if (op == u"or") {
            if (valueIsTrue(evaluate(*node.args[0], ctx)))
                return true;
            return valueIsTrue(evaluate(*node.args[1], ctx));
        }
        const QVariant a = evaluate(*node.args[0], ctx);
        const QVariant b = evaluate(*node.args[1], ctx);
        if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=")
            return exprCompareOp(op, a, b);
        return exprArithmetic(op, a, b);
    }
    case ExprNode::Kind::Call: {
        bool found = false;
        QVariant v = exprBuiltin(node, ctx, found);
        if (found)
            return v;
        QVariantList args;
        for (const ExprPtr &arg : node.args)
            args.append(evaluate(*arg, ctx));
        v = ctx.callFunction(node.name, args, found);
        if (found)
            return v;
        exprFail(QStringLiteral("Неизвестная функция \"%1\"").arg(node.name));
    }
    }
    return QVariant();
}

bool mentionsName(const ExprNode &node, const QString &name)
{
    if (node.kind == ExprNode::Kind::Name && node.name.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const ExprPtr &a : node.args)
        if (mentionsName(*a, name))
            return true;
    return false;
}

ExprPtr foldExcept(const ExprPtr &node, const QStringList &names, ExpressionContext &ctx)
{
    bool mentions = false;
    for (const QString &n : names)
        mentions = mentions || mentionsName(*node, n);
    if (!mentions) {
        auto lit = exprMake(ExprNode::Kind::Literal, QString(), node->position);
        lit->value = evaluate(*node, ctx);
        return lit;
    }
    if (node->kind == ExprNode::Kind::Name)
        return node;
    auto copy = std::make_shared<ExprNode>(*node);
    for (ExprPtr &a : copy->args)
        a = foldExcept(a, names, ctx);
    return copy;
}

void collectAggregates(const ExprPtr &node, std::vector<ExprPtr> &out)
{
    if (node->kind == ExprNode::Kind::Call && isAggregateName(node->name)) {
        out.push_back(node);
        return;
    }
    for (const ExprPtr &a : node->args)
        collectAggregates(a, out);
}

// --- memo texts

std::vector<TextSegment> splitMemoText(const QString &text)
{
    std::vector<TextSegment> out;
    QString plain;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c != u'[') {
            plain += c;
            ++i;
            continue;
        }
        if (i + 1 < n && text[i + 1] == u'[') {
            plain += u'[';
            i += 2;
            continue;
        }
        // Find the closing bracket outside quotes.
        qsizetype j = i + 1;
        QChar quote;
        qsizetype close = -1;
        for (; j < n; ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
                continue;
            }
            if (d == u'\'' || d == u'"')
                quote = d;
            else if (d == u']') {
                close = j;
                break;
            }
        }
        if (close < 0) {
            plain += text.mid(i);
            break;
        }
        if (!plain.isEmpty()) {
            out.push_back(TextSegment{plain, false, nullptr});
            plain.clear();
        }
        out.push_back(TextSegment{text.mid(i + 1, close - i - 1), true, nullptr});
        i = close + 1;
    }
    if (!plain.isEmpty())
        out.push_back(TextSegment{plain, false, nullptr});
    return out;
}

} // namespace xp::report
