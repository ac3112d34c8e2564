/*
 * Keeps forms, menu commands and reports under text names, so that they can be found and created
 * without knowing their classes. Registering fills the maps, and the Find methods return a pointer
 * into them or null. One process-wide slot holds the current shell.
 */
#include "ModuleContract.h"

#include <QWidget>

namespace xp {

namespace {

template <class Map> const typename Map::mapped_type *findIn(const Map &map, const QString &Name)
{
    const auto it = map.find(Name);
    // An entry that is present but empty counts as missing, so callers can use what they get
    // without a second check.
    return it == map.end() || !it->second ? nullptr : &it->second;
}

TModuleShell *&shellSlot()
{
    static TModuleShell *shell = nullptr;
    return shell;
}

} // namespace

void TModuleRegistry::RegisterForm(const QString &Name, TFormEntry Entry)
{
    // A second registration under the same name replaces the first.
    m_forms[Name] = std::move(Entry);
}

void TModuleRegistry::UnregisterForm(const QString &Name)
{
    m_forms.erase(Name);
}

const TFormEntry *TModuleRegistry::FindForm(const QString &Name) const
{
    const auto it = m_forms.find(Name);
    return it == m_forms.end() || !it->second.Create ? nullptr : &it->second;
}

QStringList TModuleRegistry::FormNames() const
{
    QStringList out;
    for (const auto &e : m_forms)
        out.append(e.first);
    return out;
}

QWidget *TModuleRegistry::CreateForm(const TFormRequest &Request) const
{
    const TFormEntry *e = FindForm(Request.Name);
    if (!e)
        return nullptr;
    QWidget *form = e->Create(Request);
    // The form remembers the name it was requested by, which moduleClassName later prefers to its
    // C++ class name.
    if (form)
        form->setProperty("xpClassName", Request.Name);
    return form;
}

void TModuleRegistry::RegisterCommand(const QString &Item, TMenuCommand Command)
{
    m_commands[Item] = std::move(Command);
}

const TMenuCommand *TModuleRegistry::FindCommand(const QString &Item) const
{
    return findIn(m_commands, Item);
}

void TModuleRegistry::RegisterReport(const QString &Name, TReportEntry Entry)
{
    m_reports[Name] = std::move(Entry);
}

const TReportEntry *TModuleRegistry::FindReport(const QString &Name) const
{
    return findIn(m_reports, Name);
}

void TModuleRegistry::RegisterRecordForm(const TxpEditFormClass &FormClass, const QString &TableName,
                                         const QString &ParamText)
{
    RegisterEditForm(FormClass, TableName, ParamText);
}

// The leading :: is needed: without it the method would call itself instead of the global
// function.
void TModuleRegistry::RegisterTableRules(const QString &TableName, const QString &TitleField, TxpTableRules Rules)
{
    ::RegisterTableRules(TableName, TitleField, std::move(Rules));
}

TModuleShell *moduleShell()
{
    return shellSlot();
}

void setModuleShell(TModuleShell *Shell)
{
    // Only the pointer is stored; nothing here deletes the shell.
    shellSlot() = Shell;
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
