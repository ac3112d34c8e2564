#include "xpConnectionFormUnit.h"

#include "StringList.h"
#include "TextUtils.h"
#include "genmessagesunit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

void warn(const QString &text)
{
    TxpDataModule *dm = xpDataModule();
    if (dm && dm->Dialogs)
        dm->Dialogs->ShowWarning(text);
}

TqdmConnection &connection()
{
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        throw Exception(QStringLiteral("Модуль данных не создан"));
    return *dm->qdmConnection();
}

} // namespace

TxpConnectionForm::TxpConnectionForm(QObject *Owner)
    : TxpConnectionForm(Owner, TDeferredCreate{})
{
    FinishCreate();
}

TxpConnectionForm::TxpConnectionForm(QObject *Owner, TDeferredCreate)
    : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
}

TxpConnectionForm::~TxpConnectionForm() = default;

void TxpConnectionForm::buildUi()
{
    setObjectName(QStringLiteral("xpConnectionForm"));
    setWindowTitle(QStringLiteral("Параметры подключения к серверу"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout(ClientArea());
    Label1 = new QLabel(QStringLiteral("Сервер"), ClientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    ServerEdit = new QLineEdit(ClientArea());
    ServerEdit->setObjectName(QStringLiteral("ServerEdit"));
    Label3 = new QLabel(QStringLiteral("Порт"), ClientArea());
    Label3->setObjectName(QStringLiteral("Label3"));
    PortEdit = new QLineEdit(ClientArea());
    PortEdit->setObjectName(QStringLiteral("PortEdit"));
    Label2 = new QLabel(QStringLiteral("База"), ClientArea());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setEnabled(false);
    DataBaseEdit = new QComboBox(ClientArea());
    DataBaseEdit->setObjectName(QStringLiteral("DataBaseEdit"));
    DataBaseEdit->setEditable(false);
    DataBaseEdit->setEnabled(false);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), ClientArea());
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setAutoDefault(false);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    CancelButton->setProperty("cancel", true);
    OkButton = new QPushButton(QStringLiteral("Сохранить"), ClientArea());
    OkButton->setObjectName(QStringLiteral("OkButton"));

    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ServerEdit, 0, 1, 1, 2);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(PortEdit, 1, 1);
    grid->addWidget(RefreshButton, 1, 2);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(DataBaseEdit, 2, 1, 1, 2);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 3, 0, 1, 3);

    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(OkButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("OkButtonClick"), [this] { OkButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TxpConnectionForm::FormCreate()
{
    TxpForm::FormCreate();
    Names = std::make_unique<TStringList>();
    // The dialog keeps the size it is built with.
    adjustSize();
    setMinimumSize(size());
}

void TxpConnectionForm::FormShow()
{
    TxpForm::FormShow();
}

bool TxpConnectionForm::CheckFields()
{
    if (ServerEdit->text().isEmpty()) {
        warn(QStringLiteral("Укажите сервер."));
        ServerEdit->setFocus();
        return false;
    }
    int port = 0;
    if (!xp::tryStrToInt(PortEdit->text(), port) || port < 1 || port > 65535) {
        warn(QStringLiteral("Неправильно задан порт."));
        PortEdit->setFocus();
        return false;
    }
    return true;
}

void TxpConnectionForm::RefreshButtonClick()
{
    if (!CheckFields())
        return;
    TqdmConnection &c = connection();
    c.Close();
    c.SetRemoteHost(ServerEdit->text());
    c.SetRemotePort(quint16(xp::strToInt(PortEdit->text())));
    c.ConnectionTag = xpApp().ComputerName + QStringLiteral("  Подключение");
    QString message;
    {
        const auto restore = qScopeGuard([&c, saved = c.TimeOut()] { c.SetTimeOut(saved); });
        c.SetTimeOut(5);
        TStringList titles;
        Names->Clear();
        DataBaseEdit->clear();
        try {
            c.NewService = true;
            QString error;
            c.GetDatabaseNames(error, *Names, titles);
            for (int i = 0; i < titles.Count(); ++i)
                DataBaseEdit->addItem(titles.Strings(i));
        } catch (const Exception &e) {
            message = e.message();
        } catch (const std::exception &e) {
            message = QString::fromLocal8Bit(e.what());
        }
        if (!message.isEmpty()) {
            message.clear();
            Names->Clear();
            DataBaseEdit->clear();
            try {
                c.NewService = false;
                QString error;
                titles.Clear();
                c.GetDatabaseNames(error, *Names, titles);
                for (int i = 0; i < titles.Count(); ++i)
                    DataBaseEdit->addItem(titles.Strings(i));
            } catch (const Exception &e) {
                message = e.message();
            } catch (const std::exception &e) {
                message = QString::fromLocal8Bit(e.what());
            }
        }
    }
    if (!message.isEmpty()) {
        warn(message);
    } else if (DataBaseEdit->count() > 0) {
        int index = 0;
        for (int i = 0; i < Names->Count(); ++i)
            if (Names->Strings(i).compare(Database, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        DataBaseEdit->setCurrentIndex(index);
    }
    const bool any = DataBaseEdit->count() > 0;
    DataBaseEdit->setEnabled(any);
    Label2->setEnabled(any);
}

void TxpConnectionForm::OkButtonClick()
{
    if (!CheckFields())
        return;
    if (DataBaseEdit->currentIndex() >= 0) {
        SetModalResult(mrOk);
        return;
    }
    warn(QStringLiteral("Укажите базу данных."));
    if (DataBaseEdit->isEnabled() && DataBaseEdit->isVisible())
        DataBaseEdit->setFocus();
}

bool TxpConnectionForm::Execute(QString &Database, QString &Host, quint16 &Port)
{
    const quint16 port = Port == 0 ? 7079 : Port;
    const std::unique_ptr<TxpConnectionForm> form = std::make_unique<TxpConnectionForm>(nullptr);
    form->ServerEdit->setText(Host);
    form->PortEdit->setText(QString::number(port));
    form->Database = Database;
    if (form->ShowModal() != mrOk)
        return false;
    Host = form->ServerEdit->text();
    Port = quint16(xp::strToInt(form->PortEdit->text()));
    const int index = form->DataBaseEdit->currentIndex();
    Database = index >= 0 && index < form->Names->Count() ? form->Names->Strings(index) : QString();
    return true;
}
