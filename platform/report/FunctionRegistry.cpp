/*
 * Keeps the program's own report functions in one list and looks them up by name, ignoring letter
 * case. Each entry sits in its own heap object, so a pointer from a lookup survives the list
 * growing and ends only when that entry is removed.
 */
#include "FunctionRegistry.h"

#include "Report.h"

namespace xp::report {

ReportObject *CallContext::findObject(const QString &name) const
{
    return m_report.findObject(name);
}

bool FunctionEntry::isProcedure() const
{
    return declaration.trimmed().startsWith(QLatin1String("procedure"), Qt::CaseInsensitive);
}

FunctionRegistry &FunctionRegistry::instance()
{
    static FunctionRegistry registry;
    return registry;
}

void FunctionRegistry::add(FunctionEntry entry)
{
    // Assigning into the existing object keeps its position and the pointers to it; adding "SUM"
    // after "Sum" overwrites that entry.
    for (auto &e : m_entries) {
        if (e->name.compare(entry.name, Qt::CaseInsensitive) == 0) {
            *e = std::move(entry);
            return;
        }
    }
    m_entries.push_back(std::make_unique<FunctionEntry>(std::move(entry)));
}

bool FunctionRegistry::remove(const QString &name)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->name.compare(name, Qt::CaseInsensitive) == 0) {
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

const FunctionEntry *FunctionRegistry::find(const QString &name) const
{
    for (const auto &e : m_entries)
        if (e->name.compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

QStringList FunctionRegistry::categories() const
{
    QStringList out;
    // Unlike names, categories are compared exactly: "Math" and "math" are two.
    for (const auto &e : m_entries)
        if (!out.contains(e->category))
            out.append(e->category);
    return out;
}

std::vector<const FunctionEntry *> FunctionRegistry::functions(const QString &category) const
{
    std::vector<const FunctionEntry *> out;
    for (const auto &e : m_entries)
        if (e->category == category)
            out.push_back(e.get());
    return out;
}

} // namespace xp::report
