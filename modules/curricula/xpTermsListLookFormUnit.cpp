#include "xpTermsListLookFormUnit.h"

#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

TxpTermsListLookForm::TxpTermsListLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpTermsListLookForm"));
    FinishLookCreate();
    SetTableName(QStringLiteral("TermsList"));
    SetKeyField(QStringLiteral("tlid"));
    setWindowTitle(QStringLiteral("Список семестров"));
}

void TxpTermsListLookForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral("SELECT t.tlid, StrToInt(t.\"number\") AS \"Номер\", t.sorting AS \"Порядок\", t.name AS \"Название\", \r\n"
                         "  ey.name AS \"Курс\" \r\n"
                         "FROM TermsList t \r\n"
                         "LEFT JOIN educationyears ey ON ey.eyid = t.eyid \r\n"
                         "ORDER BY t.sorting");
}

bool TxpTermsListLookForm::CanDeleteRecord(QObject *Sender, qint32 Id)
{
    QString plans, demands;
    dataModule().GetStringFromSQL(plans, QStringLiteral("SELECT count(*) FROM study_by_terms WHERE tlid = %1").arg(Id));
    dataModule().GetStringFromSQL(demands, QStringLiteral("SELECT (SELECT count(*) FROM q_demand_practice WHERE tlid = %1) + "
                                                          "(SELECT count(*) FROM q_gos_attestat WHERE tlid = %1)")
                                               .arg(Id));
    QStringList lines;
    if (plans.toInt() > 0)
        lines << QStringLiteral("Для данного семестра есть распределения в учебных планах");
    if (demands.toInt() > 0)
        lines << QStringLiteral("Для данного семестра есть распределения в рабочих учебных планах");
    if (!lines.isEmpty()) {
        ShowWarning(lines.join(QStringLiteral("\r\n")));
        return false;
    }
    // The table's own rules come after the list's veto.
    return TxpLookForm::CanDeleteRecord(Sender, Id);
}
