// The rules of the dictionary's tables: a described table stays while its
// table exists or the change log holds rows of it; its fields go with it.
#include "ModuleContract.h"
#include "TableEventsCatalogueSupport.h"

using namespace xp::catalogue;

namespace {

TxpTableRules datasetRules()
{
    TxpTableRules r;
    r.KeyField = QStringLiteral("dataset_id");
    r.UsageChecks = {
        Use(P(QStringLiteral("SELECT Count(*) FROM xp_log l inner join qdm_datasets d on (l.TableName = d.DSName and "
                             "d.DSType = 't' and d.dataset_id = "),
              QStringLiteral(")")),
            QStringLiteral("Нельзя удалить таблицу %s. Имеются данные в журнале событий.")),
        Use(P(QStringLiteral("SELECT Count(*)\r\nFROM INFORMATION_SCHEMA.TABLES t inner join qdm_datasets d on "
                             "(t.TABLE_NAME = d.DSName\r\n"
                             "and d.DSType = 't'\r\n"
                             "and t.TABLE_SCHEMA = current_schema\r\n"
                             "and t.table_catalog = current_database()\r\n"
                             "and d.dataset_id = "),
              QStringLiteral(")")),
            QStringLiteral("Нельзя удалить таблицу. Таблица присутствует в базе данных.")),
    };
    r.DeleteAfter = {P(QStringLiteral("DELETE FROM qdm_fields WHERE dataset_id = "))};
    return r;
}

} // namespace

void registerDictionaryTableEvents(xp::TModuleRegistry &Registry)
{
    Registry.RegisterTableRules(QStringLiteral("qdm_datasets"), QStringLiteral("dsname"), datasetRules());
}
