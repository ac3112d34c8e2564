#include "xpLookFormColumnFilterUnit.h"

#include "DBGridEh.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QListWidgetItem>
#include <QPushButton>
#include <QVBoxLayout>

TxpLookFormColumnFilter::TxpLookFormColumnFilter(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpLookFormColumnFilter::~TxpLookFormColumnFilter() = default;

void TxpLookFormColumnFilter::buildUi()
{
    setObjectName(QStringLiteral("xpLookFormColumnFilter"));
    setWindowTitle(QStringLiteral("Фильтр полей"));
    resize(300, 400);
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);

    ckColumnsList = new TcxCheckListBox(ClientArea());
    ckColumnsList->setObjectName(QStringLiteral("ckColumnsList"));
    layout->addWidget(ckColumnsList, 1);

    Panel1 = new QWidget(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("ОК"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Отмена"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setProperty("cancel", true);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addWidget(Panel1);

    connect(Button1, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnOKClick"), [this] { btnOKClick(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TxpLookFormColumnFilter::DoShow()
{
    FillColumns();
    TxpForm::DoShow();
}

void TxpLookFormColumnFilter::FillColumns()
{
    ckColumnsList->clear();
    if (!Grid)
        return;
    for (TColumnEh *column : Grid->Columns()) {
        if (column->Tag <= 0)
            continue;
        auto *item = new QListWidgetItem(column->Title(), ckColumnsList);
        item->setData(Qt::UserRole, column->Index());
        item->setCheckState(column->Visible() ? Qt::Checked : Qt::Unchecked);
        if (column->Tag == 2) {
            // Pinned: always shown, so it cannot be unchecked.
            item->setCheckState(Qt::Checked);
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
        } else {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
}

void TxpLookFormColumnFilter::SaveChoice()
{
    if (GridName.trimmed().isEmpty())
        return;
    TxpUserInfo *user = xpApp().GetUserInfo();
    const QString mid = QString::number(user ? user->Mid : 0);
    const QString gridName = SqlStringLiteral(GridName);
    QString inserts;
    for (int i = 0; i < ckColumnsList->count(); ++i) {
        const QListWidgetItem *item = ckColumnsList->item(i);
        if (item->checkState() == Qt::Checked)
            continue;
        inserts += QStringLiteral("insert into gridfiltercolumn (mid,gridname,column_name) values(") + mid
                   + QLatin1Char(',') + gridName + QLatin1Char(',') + SqlStringLiteral(item->text()) + QStringLiteral(");");
    }
    xpDataModule()->ExecuteSQL(QStringLiteral("delete from gridfiltercolumn where mid=") + mid
                                   + QStringLiteral(" and gridname = ") + gridName + QLatin1Char(';') + inserts,
                               true);
}

void TxpLookFormColumnFilter::btnOKClick()
{
    SaveChoice();
    SetModalResult(mrOk);
}
