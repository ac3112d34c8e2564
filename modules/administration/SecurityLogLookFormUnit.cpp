/*
 * Shows and prints the security log over a range of dates. The two date editors feed
 * periodCondition, which both the list's own query and the print table use. A text given to SetSQL
 * takes the place of the list's query and hides the date panel. The base constructor is told to
 * defer its creation, and FinishLookCreate completes it once the panel and the print button exist.
 */
#include "SecurityLogLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "cxRxDateEdit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

TSecurityLogLookForm::TSecurityLogLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("SecurityLogLookFormUnit"));
    PeriodPanel = new QWidget(ClientArea());
    PeriodPanel->setObjectName(QStringLiteral("PeriodPanel"));
    auto *row = new QHBoxLayout(PeriodPanel);
    row->setContentsMargins(8, 4, 8, 4);
    edFrom = new TcxRxDateEdit(PeriodPanel);
    edFrom->setObjectName(QStringLiteral("edFrom"));
    edTo = new TcxRxDateEdit(PeriodPanel);
    edTo->setObjectName(QStringLiteral("edTo"));
    btnRefresh = new QPushButton(QStringLiteral("Обновить"), PeriodPanel);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setAutoDefault(false);
    row->addWidget(new QLabel(QStringLiteral("Просмотр  с"), PeriodPanel));
    row->addWidget(edFrom);
    row->addWidget(new QLabel(QStringLiteral("по"), PeriodPanel));
    row->addWidget(edTo);
    row->addWidget(btnRefresh);
    row->addStretch(1);
    // Index 0 puts the panel above what the base form has already laid out.
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, PeriodPanel);
    PrintButton = AddCommandButton("PrintButton", QStringLiteral("Печать"), [this] { PrintButtonClick(); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { Refresh(); }); });
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Нарушения безопасности"));
    SetTableName(QStringLiteral("security_log"));
    SetKeyField(QStringLiteral("id"));
    // Three months back, the same day, to today.
    const QDate today = xp::today();
    // QDate shortens a day that the target month lacks, so 31 May gives the last day of February.
    edFrom->setDate(today.addMonths(-3));
    edTo->setDate(today);
}

void TSecurityLogLookForm::SetSQL(const QString &Text)
{
    m_fixedSql = Text;
    TxpLookForm::SetSQL(Text);
    PeriodPanel->setVisible(Text.isEmpty());
}

// The cast to date drops the time of day and BETWEEN includes both ends, so 1 March to 1 March
// finds that whole day, while a start later than the end finds nothing.
QString TSecurityLogLookForm::periodCondition() const
{
    return xp::format(QStringLiteral("issue_time::date BETWEEN %0:s AND %1:s"),
                      {SqlDateLiteral(edFrom->Date()), SqlDateLiteral(edTo->Date())});
}

void TSecurityLogLookForm::GetSQL(QString &SQL)
{
    if (!m_fixedSql.isEmpty()) {
        SQL = m_fixedSql;
        return;
    }
    // The aliases become the column names of the result; id keeps its own, since SetKeyField names
    // it.
    SQL = QStringLiteral("SELECT id, issue_time AS \"Время\", fromip AS \"IP\", computername AS \"Компьютер\", "
                         "subsystem AS \"Подсистема\", username AS \"Пользователь\", message AS \"Сообщение\"\r\n"
                         "  FROM security_log\r\n WHERE ")
          + periodCondition() + QStringLiteral("\r\n ORDER BY issue_time");
}

void TSecurityLogLookForm::SetAccess()
{
    // The base goes first so that the read-only view and the hidden buttons have the last word.
    TxpLookForm::SetAccess();
    // Read only whatever the user's level.
    ReadOnlyView();
    DeleteButton->setVisible(false);
    AddButton->setVisible(false);
    CloneButton->setVisible(false);
}

void TSecurityLogLookForm::PrintButtonClick()
{
    // The table lives as long as the session, so the one from an earlier print is dropped first.
    // Missing addresses and computer names become a dash.
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS TmpTableSecurityLog;\r\n"
                                           "CREATE TEMPORARY TABLE TmpTableSecurityLog AS\r\n"
                                           "SELECT coalesce(fromip, '-') AS ip, coalesce(computername, '-') AS pc, issue_time AS detailtime,\r\n"
                                           "       xp_f_get_mid_fio(mid, 1) AS fio, username, subsystem AS sys, message\r\n"
                                           "  FROM security_log\r\n WHERE ")
                            + periodCondition() + QStringLiteral("\r\n ORDER BY issue_time;"));
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("DateFrom"), edFrom->Date().toString(QStringLiteral("dd.MM.yyyy")));
    params.SetParam(QStringLiteral("DateTo"), edTo->Date().toString(QStringLiteral("dd.MM.yyyy")));
    xp::ShowReportWithParam(QStringLiteral("Журнал безопасности"), params);
}
