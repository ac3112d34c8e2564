/*
 * Holds the small steps the lists put around marked records: a check that a form is registered,
 * the turning of file keys into person keys, and a direct update of the files of those people.
 */
#include "PersonnelListCommands.h"

#include "ModuleContract.h"
#include "TableEventsCatalogue.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

bool personnelFormMissing(const QString &Name)
{
    xp::TModuleShell *shell = xp::moduleShell();
    if (shell && shell->HasForm(Name))
        return false;
    if (shell)
        shell->ModuleMissing(Name);
    else
        ShowWarning(xp::moduleNotAvailableText(Name));
    return true;
}

QString PersonMidsOfFiles(const QString &PersonalFileIds)
{
    QString mids;
    SortedMidList(mids, xp::SafeKeyList(PersonalFileIds));
    return mids.trimmed();
}

void BlockPersonalFilesPEK(const QString &Mids)
{
    if (Mids.isEmpty()) {
        ShowInformation(QStringLiteral("Не отмечено ни одного личного дела."));
        return;
    }
    // The return above also keeps the list from ending as "in ()", which is a syntax error in SQL.
    dataModule().ExecuteSQL(QStringLiteral("UPDATE xp_personal_file SET \"PEKBlock\" = 1 WHERE mid in (")
                            + xp::SafeKeyList(Mids) + QStringLiteral(")"));
    // Counts the keys passed in, not the rows updated: "5,7,9" gives 3.
    const int count = int(Mids.split(QLatin1Char(','), Qt::SkipEmptyParts).size());
    ShowInformation(QStringLiteral("Установлена блокировка ") + QString::number(count) + QStringLiteral(" ПЭК."));
}
