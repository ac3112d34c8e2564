#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace xp::report {

class ExpressionContext;

// The report's small statement language:
//   procedure Name(Param: Type; ...); begin ... end;
//   begin ... end.            (the main block, run when preparation starts)
// with the statements Call(args);  Object.Property := expression;  and
// if expression then statement;  nil, and // comments. Names of objects and
// parameters evaluate to objects; writable properties are Visible, Text and
// the bounds.
class ReportScript
{
public:
    // Raises EReportScriptError naming the line of a syntax error.
    explicit ReportScript(const QStringList &lines);
    ~ReportScript();

    bool hasMainBlock() const;
    bool hasProcedure(const QString &name) const;
    // The number of parameters, -1 when there is no such procedure.
    int parameterCount(const QString &name) const;
    void runMainBlock(ExpressionContext &context);
    // Arguments by position; raises EReportScriptError for an unknown
    // procedure or a wrong count, and for any failure of a statement.
    void call(const QString &name, const QVariantList &args, ExpressionContext &context);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Sets a writable property of an object; raises EReportError otherwise.
class ReportObject;
void setObjectProperty(ReportObject *object, const QString &property, const QVariant &value);

} // namespace xp::report
