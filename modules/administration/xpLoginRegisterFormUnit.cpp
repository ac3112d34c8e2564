/*
 * Lists who logged in during a chosen period, one row per person, computer, group and web flag,
 * and prints the same journal. LoadData checks the period, copies its logins into a temporary
 * table, sums them up per person and fills the tree. PrintClick reads xp_login_register directly
 * into a temporary table of its own and then starts the report. Both take their conditions from
 * periodFilter and compositionFilter, so a change in either filter reaches the list and the
 * printout together.
 */
#include "xpLoginRegisterFormUnit.h"
#include "xpJournalPeriod.h"

#include "RoleStatements.h"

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

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// Passes the base form its captions, column titles and sort kinds. The two lists run in parallel,
// seven entries each, in the order of the column enum: the fifth title goes with Number and the
// sixth with Date. A new column has to be put at the same place in all three.
TxpLoginRegisterForm::TxpLoginRegisterForm(QObject *Owner)
    : TxpSecurityJournalForm(Owner, {"xpLoginRegisterForm",
                                     "Журнал входов",
                                     "Роль",
                                     "Преподаватели",
                                     "Обучающиеся",
                                     "cbRole",
                                     "Роль пользователя",
                                     {QStringLiteral("Логин"), QStringLiteral("ФИО"), QStringLiteral("MAC-адрес"),
                                      QStringLiteral("Группа"), QStringLiteral("Кол. вх."), QStringLiteral("Дата посл. вх."),
                                      QStringLiteral("Web")},
                                     {TSortKind::Text, TSortKind::Text, TSortKind::Text, TSortKind::Text, TSortKind::Number,
                                      TSortKind::Date, TSortKind::Text},
                                     false,
                                     true,
                                     QSize(960, 540)})
{
    // These are second names for the base form's filter label and box, not new widgets. They are
    // set before FinishCreate because FillFilter and compositionFilter work through cbRole.
    lblRole = lblFilter;
    cbRole = cbFilter;
    FinishCreate();
}

void TxpLoginRegisterForm::FillFilter()
{
    // The item key is pmid, which compositionFilter compares with permission2mid.pmid.
    dataModule().FillComboFromSQL(cbRole, QStringLiteral("SELECT pmid AS xp_key, name FROM permission_groups ORDER BY name"), true, false);
}

// The condition expects the register under the alias r, so each query using it must name the table
// so. The cast to date drops the time and BETWEEN includes both ends: with the same day in both
// fields, the logins of that whole day match. Without coalesce, NOT LIKE on a null version would
// give null and drop the row.
QString TxpLoginRegisterForm::periodFilter() const
{
    // The kiosk's logins never count; a row without a version is no kiosk's.
    return QStringLiteral("coalesce(r.version, '') NOT LIKE '%/kiosk' AND r.dateenter::date BETWEEN ") + SqlDateLiteral(edFrom->Date())
           + QStringLiteral(" AND ") + SqlDateLiteral(edTo->Date());
}

// Returns either nothing or text that starts with AND, so the caller must already have a condition
// in its WHERE. Mid is put in as a column name, not as a quoted value. EXISTS is used instead of a
// join: a person who belongs to two matching groups would otherwise have each login counted twice.
QString TxpLoginRegisterForm::compositionFilter(const QString &Mid) const
{
    // Index 2 is the learners: the chosen group, or with key 0 any group whose cid is -1.
    if (cbComposition->currentIndex() == 2) {
        if (const qint64 group = GetSelectedKey(cbGroup, 0))
            return xp::format(QStringLiteral(" AND EXISTS (SELECT 1 FROM groupuser gu WHERE gu.mid = %0:s AND gu.gid = %1:d)"),
                              {Mid, group});
        return xp::format(QStringLiteral(" AND EXISTS (SELECT 1 FROM groupuser gu JOIN groupname g ON g.gid = gu.gid "
                                         "WHERE gu.mid = %0:s AND g.cid = -1)"),
                          {Mid});
    }
    // Index 1 is the teachers, narrowed by the role if one is chosen. The remaining composition
    // adds no condition.
    if (cbComposition->currentIndex() == 1) {
        QString filter = xp::format(QStringLiteral(" AND xp_fmid_is_teacher(%0:s) = 1"), {Mid});
        if (const qint64 role = GetSelectedKey(cbRole, 0))
            filter += xp::format(QStringLiteral(" AND EXISTS (SELECT 1 FROM permission2mid pm WHERE pm.mid = %0:s AND pm.pmid = %1:d)"),
                                 {Mid, role});
        return filter;
    }
    return QString();
}

// Returns false for a refused period before anything is touched, so the rows already shown stay in
// the grid.
bool TxpLoginRegisterForm::LoadData()
{
    if (!xp::admin::journalPeriodAccepted(edFrom, edTo))
        return false;
    const auto busy = showLoading();
    // A temporary table lives as long as the database session, so a second refresh would fail on
    // CREATE without the DROP in front.
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_xp_login_register;\r\n"
                                           "CREATE TEMPORARY TABLE tmp_xp_login_register AS\r\n"
                                           "SELECT r.mid, r.isparent, r.dateenter, r.isweb, r.frommac FROM xp_login_register r\r\n"
                                           " WHERE ")
                            + periodFilter()
                            + QStringLiteral(";\r\nCREATE INDEX ON tmp_xp_login_register (mid, dateenter, isparent);"));
    busy->SetPosition(2);
    // Each combination of person, web flag and frommac gets its own row: three desktop logins from
    // one address and two web logins from another give two rows, with counts 3 and 2. The lateral
    // query yields a single group name per person, the first by alphabet, so the join doesn't
    // multiply the counts. WHERE true gives compositionFilter something to follow.
    std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT p.login, t.mid, xp_f_get_mid_fio(t.mid, 0) AS fio, t.frommac, grp.name AS groupname,\r\n"
                       "       coalesce(t.isweb, 0) AS isweb,\r\n"
                       "       count(*) FILTER (WHERE coalesce(t.isparent, 0) = 0) AS own,\r\n"
                       "       count(*) FILTER (WHERE t.isparent = 1) AS parent,\r\n"
                       "       max(t.dateenter) FILTER (WHERE coalesce(t.isparent, 0) = 0) AS lastown,\r\n"
                       "       max(t.dateenter) FILTER (WHERE t.isparent = 1) AS lastparent\r\n"
                       "  FROM tmp_xp_login_register t\r\n"
                       "  JOIN people p ON p.mid = t.mid\r\n"
                       "  LEFT JOIN LATERAL (SELECT min(g.name) AS name FROM groupuser gu JOIN groupname g ON g.gid = gu.gid\r\n"
                       "                      WHERE gu.mid = t.mid AND g.cid = -1) grp ON true\r\n"
                       " WHERE true")
        + compositionFilter(QStringLiteral("t.mid"))
        + QStringLiteral("\r\n GROUP BY p.login, t.mid, grp.name, coalesce(t.isweb, 0), t.frommac\r\n ORDER BY fio")));
    busy->SetPosition(3);
    Grid->clear();
    const QIcon web = style()->standardIcon(QStyle::SP_DriveNetIcon);
    const QIcon desktop = style()->standardIcon(QStyle::SP_ComputerIcon);
    for (q->First(); !q->Eof(); q->Next()) {
        auto *item = new QTreeWidgetItem(Grid);
        item->setText(colLogin, q->FieldByName(QStringLiteral("login"))->AsString());
        item->setData(colLogin, Qt::UserRole, q->FieldByName(QStringLiteral("mid"))->AsInteger());
        item->setText(colName, q->FieldByName(QStringLiteral("fio"))->AsString());
        item->setText(colMac, q->FieldByName(QStringLiteral("frommac"))->AsString());
        item->setText(colGroup, q->FieldByName(QStringLiteral("groupname"))->AsString());
        const int own = q->FieldByName(QStringLiteral("own"))->AsInteger();
        item->setText(colCount, QString::number(own));
        // The number is stored beside its text, since as text 10 would sort before 9.
        item->setData(colCount, Qt::UserRole, own);
        TField *last = q->FieldByName(QStringLiteral("lastown"));
        // A person with only parent logins has a null lastown; the invalid date then shows as an
        // empty cell.
        const QDate date = last->IsNull() ? QDate() : last->AsDateTime().date();
        item->setText(colLast, date.toString(QStringLiteral("dd.MM.yyyy")));
        item->setData(colLast, Qt::UserRole, date);
        const int isWeb = q->FieldByName(QStringLiteral("isweb"))->AsInteger();
        item->setText(colWeb, QString::number(isWeb));
        item->setIcon(colWeb, isWeb == 1 ? web : desktop);
    }
    // The group column is hidden for teachers.
    Grid->setColumnHidden(colGroup, cbComposition->currentIndex() == 1);
    busy->SetPosition(4);
    busy->close();
    return true;
}

// Fills the report's table before the report is started. Unlike the list, it groups by the group
// name itself, so a person in two groups with cid -1 gets a line for each.
void TxpLoginRegisterForm::PrintClick()
{
    dataModule().ExecuteSQL(
        QStringLiteral("DROP TABLE IF EXISTS temp_print_login_register;\r\n"
                       "CREATE TEMPORARY TABLE temp_print_login_register (login character varying(100), mid integer,\r\n"
                       "  name character varying(500), groupname character varying(100), logincount integer,\r\n"
                       "  parentlogincount integer, lastlogindate timestamp, lastparentlogindate timestamp);\r\n"
                       "INSERT INTO temp_print_login_register\r\n"
                       "SELECT p.login, r.mid, concat_ws(' ', p.lastname, p.firstname, p.patronymic), g.name,\r\n"
                       "       count(*) FILTER (WHERE coalesce(r.isparent, 0) = 0), count(*) FILTER (WHERE r.isparent = 1),\r\n"
                       "       max(r.dateenter) FILTER (WHERE coalesce(r.isparent, 0) = 0), max(r.dateenter) FILTER (WHERE r.isparent = 1)\r\n"
                       "  FROM xp_login_register r\r\n"
                       "  JOIN people p ON p.mid = r.mid\r\n"
                       "  LEFT JOIN groupuser gu ON gu.mid = r.mid\r\n"
                       "  LEFT JOIN groupname g ON g.gid = gu.gid\r\n"
                       " WHERE (gu.mid IS NULL OR g.cid = -1) AND ")
        + periodFilter() + compositionFilter(QStringLiteral("r.mid"))
        + QStringLiteral("\r\n GROUP BY p.login, r.mid, concat_ws(' ', p.lastname, p.firstname, p.patronymic), g.name;"));
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Role"), cbComposition->currentText());
    params.SetParam(QStringLiteral("MyPeriod"), periodText());
    const qint64 group = GetSelectedKey(cbGroup, 0);
    // The group caption is passed only if learners are selected and a group is chosen; otherwise
    // the parameter is empty.
    params.SetParam(QStringLiteral("Class"), cbComposition->currentIndex() == 2 && group != 0
                                                 ? QStringLiteral("Группа: ") + cbGroup->currentText()
                                                 : QString());
    xp::ShowReportWithParam(QStringLiteral("Журнал входов в систему"), params);
}
