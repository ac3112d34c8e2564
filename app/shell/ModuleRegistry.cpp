/*
 * Keeps module factories in a map by name and makes forms through them. Create looks up its
 * factory with Find and tags the form with the requested name, and moduleClassName reads that tag
 * back.
 */
#include "ModuleRegistry.h"

#include <QWidget>

namespace xp {

void ModuleRegistry::Register(const QString &Name, TModuleEntry Entry)
{
    m_entries[Name] = std::move(Entry);
}

void ModuleRegistry::Unregister(const QString &Name)
{
    m_entries.erase(Name);
}

bool ModuleRegistry::Contains(const QString &Name) const
{
    return m_entries.count(Name) != 0;
}

const TModuleEntry *ModuleRegistry::Find(const QString &Name) const
{
    const auto it = m_entries.find(Name);
    // An entry with an empty Create counts as not found here, though Contains and Names still
    // report it, so Create can call the factory unchecked.
    return it == m_entries.end() || !it->second.Create ? nullptr : &it->second;
}

QStringList ModuleRegistry::Names() const
{
    QStringList out;
    for (const auto &e : m_entries)
        out.append(e.first);
    return out;
}

QWidget *ModuleRegistry::Create(const TModuleRequest &Request) const
{
    const TModuleEntry *e = Find(Request.Name);
    if (!e)
        return nullptr;
    QWidget *form = e->Create(Request);
    if (form)
        form->setProperty("xpClassName", Request.Name);
    return form;
}

QString moduleNotAvailableText(const QString &Name)
{
    return QStringLiteral("Модуль \"%1\" недоступен в этой сборке программы.").arg(Name);
}

QString moduleClassName(const QWidget *Form)
{
    if (!Form)
        return QString();
    const QString named = Form->property("xpClassName").toString();
    return named.isEmpty() ? QString::fromLatin1(Form->metaObject()->className()) : named;
}

} // namespace xp

xp::ModuleRegistry &xp::ModuleRegistry::Instance()
{
    // Registration fills the local r; calling Instance() from registerShellModules would re-enter
    // the initialization of this static, which is undefined behaviour.
    static ModuleRegistry registry = [] {
        ModuleRegistry r;
        registerShellModules(r);
        return r;
    }();
    return registry;
}
