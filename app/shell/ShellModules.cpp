// The forms this build registers for the main window's commands.
#include "ModuleRegistry.h"

#include "xpLookFormUnit.h"

#include <QVariantMap>

void xp::registerShellModules(ModuleRegistry &Registry)
{
    // A reference list of the main window: the framework's list form over
    // the list's query, table and rights section.
    TModuleEntry list;
    list.Create = [](const TModuleRequest &r) -> QWidget * {
        const QVariantMap &a = r.Args;
        TxpLookForm *f = CreateLookForm(a.value(QStringLiteral("TableName")).toString(),
                                        a.value(QStringLiteral("KeyField")).toString(), r.Owner, QString());
        if (a.contains(QStringLiteral("Caption")))
            f->setWindowTitle(a.value(QStringLiteral("Caption")).toString());
        if (a.contains(QStringLiteral("AccessGroup")))
            f->AccessGroup = a.value(QStringLiteral("AccessGroup")).toString();
        f->AccessObject = a.value(QStringLiteral("AccessSection")).toString();
        f->SetParamText(a.value(QStringLiteral("ParamText")).toString());
        f->SetSQL(a.value(QStringLiteral("SQL")).toString());
        f->setProperty("Tag", a.value(QStringLiteral("Tag"), 0));
        if (a.value(QStringLiteral("HideCopy")).toBool())
            f->HiddenButtons |= 1 << 3;
        f->AutoRefresh = a.value(QStringLiteral("AutoRefresh")).toBool();
        return f;
    };
    list.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpLookForm *>(w))
            f->Refresh();
    };
    Registry.Register(QStringLiteral("CreateLookForm"), list);
}
