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


TxpBlockedLoginsForm::TxpBlockedLoginsForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpBlockedLoginsForm"));
    setWindowTitle(QStringLiteral("Журнал заблокированных учётных записей"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout;
    edFrom = new TcxRxDateEdit(ClientArea());
    edFrom->setObjectName(QStringLiteral("edFrom"));
    edTo = new TcxRxDateEdit(ClientArea());
    edTo->setObjectName(QStringLiteral("edTo"));
    cbComposition = new QComboBox(ClientArea());
    cbComposition->setObjectName(QStringLiteral("cbComposition"));
    lblGroup = new QLabel(QStringLiteral("Группа"), ClientArea());
    cbGroup = new QComboBox(ClientArea());
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    lblDivision = new QLabel(QStringLiteral("Подразделение"), ClientArea());
    cbDivision = new QComboBox(ClientArea());
    cbDivision->setObjectName(QStringLiteral("cbDivision"));
    btnRefresh = new QPushButton(QStringLiteral("Обновить"), ClientArea());
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setAutoDefault(false);
    top->addWidget(new QLabel(QStringLiteral("Период с"), ClientArea()));
    top->addWidget(edFrom);
    top->addWidget(new QLabel(QStringLiteral("по"), ClientArea()));
    top->addWidget(edTo);
    top->addWidget(new QLabel(QStringLiteral("Состав"), ClientArea()));
    top->addWidget(cbComposition);
    top->addWidget(lblGroup);
    top->addWidget(cbGroup);
    top->addWidget(lblDivision);
    top->addWidget(cbDivision);
    top->addWidget(btnRefresh);
    root->addLayout(top);
    Grid = new QTreeWidget(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setRootIsDecorated(false);
    Grid->setHeaderLabels({QStringLiteral("ФИО"), QStringLiteral("Логин"), QStringLiteral("Подразделение / Группа"),
                           QStringLiteral("Дата блокировки"), QStringLiteral("Причина блокировки")});
    Grid->header()->setSectionsClickable(true);
    root->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    btnPassword = new QPushButton(QStringLiteral("Пароль"), ClientArea());
    btnPassword->setObjectName(QStringLiteral("btnPassword"));
    btnPrint = new QPushButton(QStringLiteral("Печать"), ClientArea());
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnClose = new QPushButton(QStringLiteral("Закрыть"), ClientArea());
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {btnPassword, btnPrint, btnClose})
        b->setAutoDefault(false);
    buttons->addWidget(btnPassword);
    buttons->addWidget(btnPrint);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { LoadData(); }); });
    connect(btnPassword, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnPasswordClick"), [this] { PasswordClick(); }); });
    connect(Grid, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guard(QStringLiteral("GridDblClick"), [this] { PasswordClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnPrintClick"), [this] { PrintClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cbComposition, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cbCompositionChange"), [this] { CompositionChange(); }); });
    connect(Grid->header(), &QHeaderView::sectionClicked, this,
            [this](int Column) { Guard(QStringLiteral("GridTitleClick"), [this, Column] { SortBy(Column); }); });
    resize(900, 520);
    FinishCreate();
}

void TxpBlockedLoginsForm::FormShow()
{
    TxpForm::FormShow();
    const QDate yesterday = xp::today().addDays(-1);
    edFrom->setDate(QDate(yesterday.year(), yesterday.month(), 1));
    edTo->setDate(xp::today());
    const QSignalBlocker block(cbComposition);
    cbComposition->clear();
    cbComposition->addItems({QStringLiteral("Все"), ApplyVocabulary(QStringLiteral("Постоянный состав")),
                             ApplyVocabulary(QStringLiteral("Переменный состав"))});
    cbGroup->clear();
    AddComboItem(cbGroup, 0, QStringLiteral("Все"));
    std::unique_ptr<TqdmQuery> groups(dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT gid, name FROM groupname WHERE cid = -1 AND coalesce(yeargraduation, 0) <= 0 ORDER BY year, liter, name")));
    for (groups->First(); !groups->Eof(); groups->Next())
        AddComboItem(cbGroup, groups->Fields()[0]->AsLargeInt(), groups->Fields()[1]->AsString());
    cbDivision->clear();
    AddComboItem(cbDivision, 0, QStringLiteral("Все"));
    std::unique_ptr<TqdmQuery> divisions(dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT id, name FROM vw_divisions ORDER BY kind, name")));
    for (divisions->First(); !divisions->Eof(); divisions->Next())
        AddComboItem(cbDivision, divisions->Fields()[0]->AsLargeInt(), divisions->Fields()[1]->AsString());
    cbComposition->setCurrentIndex(0);
    cbGroup->setCurrentIndex(0);
    cbDivision->setCurrentIndex(0);
    CompositionChange();
}

void TxpBlockedLoginsForm::CompositionChange()
{
    const bool learners = cbComposition->currentIndex() == 2;
    const bool staff = cbComposition->currentIndex() == 1;
    lblGroup->setEnabled(learners);
    cbGroup->setEnabled(learners);
    lblDivision->setEnabled(staff);
    cbDivision->setEnabled(staff);
}

bool TxpBlockedLoginsForm::LoadData()
{
    if (!xp::admin::journalPeriodAccepted(edFrom, edTo))
        return false;
    auto busy = std::make_unique<TxpFindIndicatorForm>(this);
    busy->SetTitle(QStringLiteral("Загрузка..."));
    busy->SetDetail(QStringLiteral("Идет загрузка данных"));
    busy->SetMax(4);
    busy->SetPosition(1);
    busy->show();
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

void TxpBlockedLoginsForm::SortBy(int Column)
{
    if (Column == colReason)
        return;
    QList<QTreeWidgetItem *> items;
    while (Grid->topLevelItemCount() > 0)
        items << Grid->takeTopLevelItem(0);
    std::stable_sort(items.begin(), items.end(), [Column](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        if (Column == colDate)
            return a->data(colDate, Qt::UserRole).toDate() < b->data(colDate, Qt::UserRole).toDate();
        return xp::roles::journalSortKey(a->text(Column)) < xp::roles::journalSortKey(b->text(Column));
    });
    Grid->addTopLevelItems(items);
}

void TxpBlockedLoginsForm::PasswordClick()
{
    QTreeWidgetItem *item = Grid->currentItem();
    if (!item)
        return;
    if (ChangeUserPassword(item->data(colName, Qt::UserRole).toInt(), item->text(colLogin)))
        LoadData();
}

QString TxpBlockedLoginsForm::periodText() const
{
    return QStringLiteral("с ") + edFrom->Date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" по ")
           + edTo->Date().toString(QStringLiteral("dd.MM.yyyy"));
}

void TxpBlockedLoginsForm::PrintClick()
{
    if (Grid->topLevelItemCount() == 0)
        return;
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Period"), periodText());
    xp::ShowReportWithParam(QStringLiteral("Журнал заблокированных учётных записей"), params);
}

void TxpBlockedLoginsForm::keyPressEvent(QKeyEvent *E)
{
    if (E->key() == Qt::Key_F5 && E->modifiers() == Qt::NoModifier) {
        Guard(QStringLiteral("FormKeyDown"), [this] { LoadData(); });
        E->accept();
        return;
    }
    TxpForm::keyPressEvent(E);
}
