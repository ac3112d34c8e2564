#include "ScienceTableEvents.h"

using namespace xp::catalogue;

std::shared_ptr<const TxpTableRules> OrdersRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("idorder");
        const QString used = QStringLiteral("Нельзя удалить приказ %s. Приказ уже используется.");
        r.UsageChecks = {
            Use(P(QStringLiteral("SELECT COUNT(1) FROM faculty_personnel WHERE orderid = ")), used),
            Use(P(QStringLiteral("SELECT COUNT(1) FROM cathedra_personnel WHERE orderid = ")), used),
            Use(P(QStringLiteral("SELECT COUNT(1) FROM division_personnel WHERE orderid = ")), used),
        };
        r.DeleteBefore = {P(QStringLiteral("DELETE FROM order_okr_phases WHERE id_order = "))};
        r.CopyNameColumn = QStringLiteral("ordernum");
        r.CopyNameUpdate = QStringLiteral("UPDATE orders SET ordernum = %s WHERE idorder = %d");
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

bool TxpTableEvents_orders::GetAccessSection(QString &Group, QString &Section)
{
    Group = QStringLiteral("Режимы");
    if (ParamText == QLatin1String("O"))
        Section = QStringLiteral("Приказы");
    else if (ParamText == QLatin1String("S"))
        Section = QStringLiteral("Научные работы");
    else
        return false;
    return true;
}
