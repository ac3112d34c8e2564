#include "xpBlockedLoginsFormUnit.h"
#include "xpJournalPeriod.h"

#include "RoleStatements.h"
#include "xpChangePasswordFormUnit.h"

#include "Clock.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>


TxpBlockedLoginsForm::TxpBlockedLoginsForm(QObject *Owner)
    : TxpSecurityJournalForm(Owner, {"xpBlockedLoginsForm",
                                     "Журнал заблокированных учётных записей",
                                     "Состав",
                                     "Постоянный состав",
                                     "Переменный состав",
                                     "cbDivision",
                                     "Подразделение",
                                     {QStringLiteral("ФИО"), QStringLiteral("Логин"), QStringLiteral("Подразделение / Группа"),
                                      QStringLiteral("Дата блокировки"), QStringLiteral("Причина блокировки")},
                                     {TSortKind::Text, TSortKind::Text, TSortKind::Text, TSortKind::Date, TSortKind::None},
                                     true,
                                     false,
                                     QSize(900, 520)})
{
    lblDivision = lblFilter;
    cbDivision = cbFilter;
    connect(btnPassword, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnPasswordClick"), [this] { PasswordClick(); }); });
    connect(Grid, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guard(QStringLiteral("GridDblClick"), [this] { PasswordClick(); }); });
    FinishCreate();
}

void TxpBlockedLoginsForm::FillFilter()
{
    cbDivision->clear();
    AddComboItem(cbDivision, 0, QStringLiteral("Все"));
    std::unique_ptr<TqdmQuery> divisions(dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT id, name FROM vw_divisions ORDER BY kind, name")));
    for (divisions->First(); !divisions->Eof(); divisions->Next())
        AddComboItem(cbDivision, divisions->Fields()[0]->AsLargeInt(), divisions->Fields()[1]->AsString());
}

bool TxpBlockedLoginsForm::LoadData()
{
    if (!xp::admin::journalPeriodAccepted(edFrom, edTo))
        return false;
    const auto busy = showLoading();
    QString filter;
    if (cbComposition->currentIndex() == 1) {
        filter = QStringLiteral(" AND xp_fmid_is_teacher(p.mid) = 1");
        if (const qint64 division = GetSelectedKey(cbDivision, 0))
            filter += xp::format(QStringLiteral(" AND EXISTS (SELECT 1 FROM vw_staff s WHERE s.mid = p.mid AND s.depid = %d)"), {division});
    } else if (cbComposition->currentIndex() == 2) {
        if (const qint64 group = GetSelectedKey(cbGroup, 0))
            filter = xp::format(QStringLiteral(" AND EXISTS (SELECT 1 FROM groupuser gu WHERE gu.mid = p.mid AND gu.gid = %d)"), {group});
        else
            filter = QStringLiteral(" AND xp_fmid_is_teacher(p.mid) <> 1");
    }
    dataModule().ExecuteSQL(
        QStringLiteral("DROP TABLE IF EXISTS tmp_pers_blocked;\r\n"
                       "CREATE TEMPORARY TABLE tmp_pers_blocked AS\r\n"
                       "SELECT p.mid, p.login, xp_f_get_mid_fio(p.mid, 0) AS name,\r\n"
                       "       CASE WHEN xp_fmid_is_teacher(p.mid) = 1\r\n"
                       "            THEN (SELECT string_agg(DISTINCT d.name, ',') FROM vw_staff s JOIN vw_divisions d ON d.id = s.depid\r\n"
                       "                   WHERE s.mid = p.mid)\r\n"
                       "            ELSE (SELECT min(g.name) FROM groupuser gu JOIN groupname g ON g.gid = gu.gid\r\n"
                       "                   WHERE gu.mid = p.mid AND g.cid = -1) END AS groupname,\r\n"
                       "       p.date_blocked,\r\n"
                       "       CASE WHEN p.block_mid IS NULL THEN ''\r\n"
                       "            WHEN p.block_mid = p.mid THEN 'подбор пароля'\r\n"
                       "            ELSE (SELECT xp_format_fio(b.lastname, b.firstname, b.patronymic, 1) FROM people b\r\n"
                       "                   WHERE b.mid = p.block_mid) END AS reason\r\n"
                       "  FROM people p\r\n"
                       " WHERE coalesce(p.blocked, 0) = 1 AND p.date_blocked::date BETWEEN ")
        + SqlDateLiteral(edFrom->Date()) + QStringLiteral(" AND ") + SqlDateLiteral(edTo->Date()) + filter
        + QStringLiteral("\r\n ORDER BY name;"));
    busy->SetPosition(3);
    std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT mid, name, login, groupname, date_blocked, reason FROM tmp_pers_blocked ORDER BY name")));
    Grid->clear();
    for (q->First(); !q->Eof(); q->Next()) {
        auto *item = new QTreeWidgetItem(Grid);
        item->setData(colName, Qt::UserRole, q->Fields()[0]->AsInteger());
        item->setText(colName, q->Fields()[1]->AsString());
        item->setText(colLogin, q->Fields()[2]->AsString());
        item->setText(colUnit, q->Fields()[3]->AsString());
        const QDate date = q->Fields()[4]->IsNull() ? QDate() : q->Fields()[4]->AsDateTime().date();
        item->setText(colDate, date.toString(QStringLiteral("dd.MM.yyyy")));
        item->setData(colDate, Qt::UserRole, date);
        item->setText(colReason, q->Fields()[5]->AsString());
    }
    busy->SetPosition(4);
    busy->close();
    return true;
}

void TxpBlockedLoginsForm::PasswordClick()
{
    QTreeWidgetItem *item = Grid->currentItem();
    if (!item)
        return;
    if (ChangeUserPassword(item->data(colName, Qt::UserRole).toInt(), item->text(colLogin)))
        LoadData();
}

void TxpBlockedLoginsForm::PrintClick()
{
    if (Grid->topLevelItemCount() == 0)
        return;
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Period"), periodText());
    xp::ShowReportWithParam(QStringLiteral("Журнал заблокированных учётных записей"), params);
}
