#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace xp::report {

class Report;
class ReportObject;

// What a registered function sees of the preparation or design that calls it.
class CallContext
{
public:
    explicit CallContext(Report &report, ReportObject *current = nullptr) : m_report(report), m_current(current) {}

    Report &report() const { return m_report; }
    // The first object of that name on the report's pages.
    ReportObject *findObject(const QString &name) const;
    // The memo or band being prepared; null in the report's main block.
    ReportObject *currentObject() const { return m_current; }

private:
    Report &m_report;
    ReportObject *m_current;
};

// Arguments by position; objects come as object values (Expression.h).
using FunctionHandler = std::function<QVariant(const QVariantList &args, CallContext &context)>;

struct FunctionEntry
{
    QString name;
    // "function Name(a: string): string" or "procedure Name(...)".
    QString declaration;
    QString category;
    QString description;
    FunctionHandler handler;

    // Procedures return nothing.
    bool isProcedure() const;
};

// The functions the program adds to report expressions and scripts, one list
// for the whole program. Names are compared ignoring letter case.
class FunctionRegistry
{
public:
    static FunctionRegistry &instance();

    // A function of the same name is replaced in its place.
    void add(FunctionEntry entry);
    bool remove(const QString &name);
    const FunctionEntry *find(const QString &name) const;
    // Categories in the order of their first function.
    QStringList categories() const;
    // The functions of a category in registration order.
    std::vector<const FunctionEntry *> functions(const QString &category) const;

private:
    FunctionRegistry() = default;
    std::vector<std::unique_ptr<FunctionEntry>> m_entries;
};

} // namespace xp::report
