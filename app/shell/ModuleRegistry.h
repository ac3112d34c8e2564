#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>

class QWidget;

namespace xp {

// What the main window hands a module form it opens: the owner and the named
// values the command sets (caption, access group and section, parameter
// text, tag, mode, table, key field, list query ...).
struct TModuleRequest
{
    QString Name;
    QWidget *Owner = nullptr;
    QVariantMap Args;
};

// How the main window reaches a module form it opens by class or factory
// name. Create makes the form with the values applied (unshown; the caller
// owns it). Refresh reloads a list form's rows; empty when the form has none.
struct TModuleEntry
{
    std::function<QWidget *(const TModuleRequest &)> Create;
    std::function<void(QWidget *)> Refresh;
};

// Class and factory names of the module forms the menu opens, each with the
// factory its module registered. A module not built yet is absent: the menu
// then tells the user so and opens nothing. GUI thread.
class ModuleRegistry
{
public:
    // Replaces an entry of the same name.
    void Register(const QString &Name, TModuleEntry Entry);
    void Unregister(const QString &Name);
    bool Contains(const QString &Name) const;
    const TModuleEntry *Find(const QString &Name) const;
    // Sorted.
    QStringList Names() const;

    // The form made by the registered factory, its class name kept in the
    // property "xpClassName"; nullptr when the name is not registered.
    QWidget *Create(const TModuleRequest &Request) const;

    // The registry of the run, with what this build registers.
    static ModuleRegistry &Instance();

private:
    std::map<QString, TModuleEntry> m_entries;
};

// The warning shown for a name without a registered module.
QString moduleNotAvailableText(const QString &Name);

// Registers the forms of the shell and the framework ("CreateLookForm").
void registerShellModules(ModuleRegistry &Registry);

// The class name a form was made under (see ModuleRegistry::Create), else its
// meta-object's.
QString moduleClassName(const QWidget *Form);

} // namespace xp
