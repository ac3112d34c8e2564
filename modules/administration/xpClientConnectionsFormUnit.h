#pragma once

#include "xpFormUnit.h"

#include <QList>

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TAdvGlowButton;
class TVirtualStringTree;

// A kiosk's or cash point's connection: the word after the computer name
// (or the whole name without a blank) is "Kiosk" or "POS".
bool IsKioskClient(const QString &ClientName);

// "Подключенные пользователи": the client programs connected to the data
// service, with messages to them and their record locks.
class TxpClientConnectionsForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpClientConnectionsForm(QObject *Owner = nullptr);

    struct TClientNode
    {
        qint64 ID = 0;
        QString Host;
        QString LastActivity;
        QString ClientName;
        int LocksCount = 0;
    };

    TVirtualStringTree *tlClientConnections = nullptr;
    TAdvGlowButton *btnRefresh = nullptr;
    TAdvGlowButton *btnSend = nullptr;
    TAdvGlowButton *btnSendAll = nullptr;
    TAdvGlowButton *btnClientLocks = nullptr;
    TAdvGlowButton *btnClose = nullptr;

    QString GetAccessGroup() const override { return QStringLiteral("Настройка"); }
    QString GetAccessSection() const override { return QStringLiteral("Подключенные пользователи"); }
    void SetAccess() override;

    static void Execute();
    void LoadClients();
    void btnRefreshClick();
    void btnSendClick();
    void btnSendAllClick();
    void btnClientLocksClick();
    void tlClientConnectionsDblClick();

    static TClientNode *NodeOf(QTreeWidgetItem *Node);

private:
    void updateButtons();
    // The nodes that may get a message: not this connection, not a kiosk.
    void sendTo(const QList<QTreeWidgetItem *> &Nodes);
};

// "Блокировки": the record locks one client holds.
class TxpClientLocksForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpClientLocksForm(qint32 ClientID, QObject *Owner = nullptr);

    QTreeWidget *lvClientLocks = nullptr;
    TAdvGlowButton *btnDropLock = nullptr;
    TAdvGlowButton *btnClose = nullptr;

    static void Execute(qint32 ClientID);
    void LoadLocks();
    void btnDropLockClick();
    void lvClientLocksDblClick();
    qint32 ClientID() const { return m_clientId; }

private:
    qint32 m_clientId = 0;
};
