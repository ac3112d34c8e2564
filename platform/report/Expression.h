#pragma once

#include "ReportObjects.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

namespace xp::report {

class Report;
class ReportObject;

// Values that stand for objects: an object's name evaluates to the object,
// Report to the report, nil to no object.
struct ReportObjectRef
{
    ReportObject *object = nullptr;
    bool operator==(const ReportObjectRef &) const = default;
};
struct ReportRef
{
    Report *report = nullptr;
    bool operator==(const ReportRef &) const = default;
};

QVariant objectValue(ReportObject *object);
QVariant reportValue(Report *report);
QVariant nilValue();
bool isObjectValue(const QVariant &v);
// Null for a value that is no object (or nil).
ReportObject *toObject(const QVariant &v);
Report *toReport(const QVariant &v);

// The text a value prints as: empty for empty and Null, numbers and dates as
// the format settings write them, an object as its name.
QString valueText(const QVariant &v);
QString formatValue(const QVariant &v, const DisplayFormat &format);
// Order of two values as comparisons see it: -1, 0 or 1.
int compareValues(const QVariant &a, const QVariant &b);
// Truth of a condition: booleans, numbers other than 0; Null is false.
bool valueIsTrue(const QVariant &v);

struct ExprNode
{
    enum class Kind {
        Literal, // value
        Name,    // name
        Field,   // name (dataset), field
        Member,  // args[0] (object), name (property)
        Unary,   // name (operator), args[0]
        Binary,  // name (operator), args[0], args[1]
        Call,    // name (function), args
    };
    Kind kind = Kind::Literal;
    QVariant value;
    QString name;
    QString field;
    std::vector<std::shared_ptr<const ExprNode>> args;
    int position = 0; // in the source text, from 0
};
using ExprPtr = std::shared_ptr<const ExprNode>;

// What an expression reads from its surroundings (the preparation, a script
// procedure's parameters). Built-in names and functions are answered by the
// evaluator itself.
class ExpressionContext
{
public:
    virtual ~ExpressionContext();
    // A variable, an object, a parameter ...; found false when unknown.
    virtual QVariant resolveName(const QString &name, bool &found) = 0;
    virtual bool isDataSet(const QString &name) = 0;
    // Raises for an unknown dataset or field.
    virtual QVariant fieldValue(const QString &dataSet, const QString &field) = 0;
    // A function that is no built-in; found false when unknown.
    virtual QVariant callFunction(const QString &name, const QVariantList &args, bool &found) = 0;
    // SUM, COUNT, AVG, MIN, MAX: the value collected for this call.
    virtual QVariant aggregate(const ExprNode &call) = 0;
};

bool isAggregateName(const QString &name);

// Raises EReportExpressionError naming the place of a syntax error.
ExprPtr parseExpression(const QString &text);
// Raises EReportExpressionError for unknown names, wrong arguments, division
// by zero ...
QVariant evaluate(const ExprNode &node, ExpressionContext &context);
// True when the expression reads the name anywhere (ignoring case).
bool mentionsName(const ExprNode &node, const QString &name);
// The expression with every part that does not read one of the names
// evaluated now (a literal); the rest is left to be evaluated later.
ExprPtr foldExcept(const ExprPtr &node, const QStringList &names, ExpressionContext &context);
// Every aggregate call inside the expression.
void collectAggregates(const ExprPtr &node, std::vector<ExprPtr> &out);

// A memo text cut into plain text and [expression] parts; "[[" is a plain "[",
// a "[" without its "]" stays plain text.
struct TextSegment
{
    QString text; // plain text, or the expression's source
    bool isExpression = false;
    ExprPtr expr; // parsed by whoever evaluates it
};
std::vector<TextSegment> splitMemoText(const QString &text);

// --- shared by the script reader

struct ExprToken
{
    enum class Type { End, Number, String, Ident, QuotedName, Symbol };
    Type type = Type::End;
    QString text;  // identifier, symbol, quoted name, source of a number
    QVariant value; // number or string value
    int position = 0; // in the whole text, from 0
    int line = 1;
    int column = 1;
};

// "//" comments are skipped when allowComments. Messages begin with the
// label, or with the text itself when there is none.
std::vector<ExprToken> tokenizeExpression(const QString &text, bool allowComments, const QString &label = QString());

class ExprParser
{
public:
    ExprParser(const std::vector<ExprToken> &tokens, const QString &source, const QString &label = QString());

    ExprPtr parseExpression();
    const ExprToken &peek(int ahead = 0) const;
    const ExprToken &take();
    bool atKeyword(const char *keyword) const;
    bool atSymbol(const char *symbol) const;
    void expectKeyword(const char *keyword);
    void expectSymbol(const char *symbol);
    QString expectIdent();
    [[noreturn]] void fail(const QString &what) const;

private:
    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parseComparison();
    ExprPtr parseAdditive();
    ExprPtr parseTerm();
    ExprPtr parseUnary();
    ExprPtr parsePostfix();
    ExprPtr parsePrimary();

    const std::vector<ExprToken> &m_tokens;
    QString m_source;
    QString m_label;
    size_t m_pos = 0;
};

} // namespace xp::report

Q_DECLARE_METATYPE(xp::report::ReportObjectRef)
Q_DECLARE_METATYPE(xp::report::ReportRef)
