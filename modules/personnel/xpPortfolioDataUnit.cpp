/*
 * Builds one count query that ORs a not-blank test for each listed column and turns the count into
 * a yes or no.
 */
#include "xpPortfolioDataUnit.h"

#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QStringList>

bool PortfolioHasData(const QVariant &Key)
{
    static const char *const columns[] = {
        "I_Family", "InPeople", "InCurYear", "IPride",     "LikeCourse", "IWantYear", "IMast",     "MyDO",
        "IHopeDO",  "Dost1",    "Vpechat1",  "Dumayu1",    "Dost2",      "Vpechat2",  "Dumayu2",   "Dost3",
        "Vpechat3", "Dumayu3",  "KD_Pansion", "KD_Edu",    "KD_Sport",   "KD_Social", "KD_Other",  "KD_I",
        "MCH_1",    "MCH_2",    "MCH_3",     "MCH_4",      "MCH_5",      "MCH_6",     "MCH_7",     "MCH_8",
        "Parent1",  "Parent2",  "Dost4",     "Dumayu4",    "Vpechat4"};
    QStringList filled;
    // The cast gives each column the same text test whatever its type, and the coalesce makes NULL
    // count as blank, just like a value of spaces alone.
    for (const char *c : columns)
        filled << QStringLiteral("trim(coalesce(%1::text, '')) <> ''").arg(QString::fromLatin1(c));
    // The key goes in as an integer whatever the caller holds.
    QVariant count;
    dataModule().GetValueFromSQLDef(count,
                                    QStringLiteral("SELECT Count(*) AS Count FROM xp_portfolio WHERE xp_Key = ")
                                        + QString::number(VarToIntDef(Key, 0)) + QStringLiteral(" AND (")
                                        + filled.join(QStringLiteral(" OR ")) + QStringLiteral(")"),
                                    QVariant(0));
    // No row with this key gives a count of 0, so a missing portfolio reads as one without data.
    return VarToIntDef(count, 0) != 0;
}
