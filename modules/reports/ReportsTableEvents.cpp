// Rules of the report templates: a template goes with its rights, and its
// copy takes the queries of its source.

#include "ReportsTableEvents.h"

#include "ModuleContract.h"
#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "xpDataModuleUnit.h"

// Named so that the unity batches keep these rules apart from the other files'.
namespace reports_table_events {

using namespace xp::catalogue;

namespace {

class TxpTableEvents_xp_report : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("xp_rpt_id"); }
    QString DeleteSQLAfter(int Id) override
    {
        return QStringLiteral("DELETE FROM xp_Access WHERE Report_id = ") + QString::number(Id) + QStringLiteral(";\r\n");
    }
    // The copied queries keep the negated key of their source until the
    // second statement points each at the copy of its source's parent.
    void AfterCopy(int NewId, int OldId) override
    {
        Exec(xp::format(QStringLiteral("insert into xp_report_query(xp_rpt_id,name,sql,description,link_field,parent_q_id) "
                                       "select %0:d, name,sql,description,link_field,-xp_rpt_q_id from xp_report_query "
                                       "where xp_rpt_id=%1:d "),
                        {NewId, OldId}));
        Exec(xp::format(QStringLiteral("UPDATE  xp_report_query q SET  parent_q_id = q3.xp_rpt_q_id FROM xp_report_query q1  "
                                       "join xp_report_query q2 on q2.xp_rpt_q_id=q1.parent_q_id   join  xp_report_query q3 on "
                                       "q2.xp_rpt_q_id=-q3.parent_q_id WHERE q.xp_rpt_id=%0:d and q1.xp_rpt_id=%1:d and "
                                       "q1.xp_rpt_q_id=-q.parent_q_id; "),
                        {NewId, OldId}));
    }
};

} // namespace

} // namespace reports_table_events

void registerReportsTableEvents(xp::TModuleRegistry &Registry)
{
    using namespace reports_table_events;
    Registry.RegisterTableRules<TxpTableEvents_xp_report>(QStringLiteral("xp_report"), QStringLiteral("name"));
}
