/*
 * Shows the clients connected to the data service and lets the user send them messages or drop the
 * record locks one of them holds. Each tree node carries a TClientNode filled by LoadClients, and
 * the text callback, the message buttons and the lock button read it back through NodeOf. Both
 * message buttons end in sendTo, which leaves out this connection and the kiosks before the
 * message form opens. The lock window is built for one client ID and passes it with every load and
 * removal. In both windows the static Execute loads the rows first and then shows the form
 * modally.
 */
#include "xpClientConnectionsFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "StringList.h"
#include "VirtualStringTree.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpSendMessageFormUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>

#include <memory>

namespace {

// A column missing from the result and one that is null both come back as an empty string, so
// callers need no check of their own but cannot tell the two apart.
QString fieldString(TBufDataset &Rows, const char16_t *Name)
{
    TField *f = Rows.FindField(QString::fromUtf16(Name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Gives 0 for a missing or null column. LoadClients relies on this: a row without ClientType reads
// as type 0 and falls outside the accepted range.
qint64 fieldNumber(TBufDataset &Rows, const char16_t *Name)
{
    TField *f = Rows.FindField(QString::fromUtf16(Name));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

TAdvGlowButton *formButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    // In a Qt dialog a focused autoDefault button answers Enter. With this off, Enter stays with
    // the button made default explicitly, which is btnClientLocks in the client window.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The comparison is exact and case-sensitive, and just one word is looked at: "PC12 Kiosk 3"
// matches, while "PC12 kiosk" and "PC12 Desk Kiosk" do not.
bool IsKioskClient(const QString &ClientName)
{
    QString word = ClientName;
    const qsizetype blank = ClientName.indexOf(u' ');
    if (blank >= 0) {
        // Trimming drops extra blanks, so "PC12  POS" with two of them still yields "POS". Without
        // it the next search would find a blank at position 0 and cut the word to nothing.
        word = ClientName.mid(blank + 1).trimmed();
        const qsizetype next = word.indexOf(u' ');
        if (next >= 0)
            word = word.left(next);
    }
    return word == QLatin1String("Kiosk") || word == QLatin1String("POS");
}

// --- the clients

TxpClientConnectionsForm::TxpClientConnectionsForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpClientConnectionsFormUnit"));
    setWindowTitle(QStringLiteral("Подключенные пользователи"));
    auto *root = new QVBoxLayout(ClientArea());
    tlClientConnections = new TVirtualStringTree(ClientArea());
    tlClientConnections->setObjectName(QStringLiteral("tlClientConnections"));
    tlClientConnections->setColumnCount(5);
    tlClientConnections->setHeaderLabels({QStringLiteral("Id"), QStringLiteral("IP-адрес"), QStringLiteral("Время"),
                                          QStringLiteral("Сведения"), QStringLiteral("Блок.")});
    tlClientConnections->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tlClientConnections->setRootIsDecorated(false);
    tlClientConnections->setSortingEnabled(true);
    tlClientConnections->header()->setSectionsMovable(true);
    // Cell text is derived here from the node's TClientNode, and the case numbers must follow the
    // order of the header labels above. A node without such data leaves Text as it was passed in.
    tlClientConnections->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const TClientNode *n = NodeOf(Node);
        if (!n)
            return;
        switch (Column) {
        case 0: Text = QString::number(n->ID); break;
        case 1: Text = n->Host; break;
        case 2: Text = n->LastActivity; break;
        case 3: Text = n->ClientName; break;
        // A count of 0 gives a blank cell, so the clients that do hold locks stand out.
        case 4: Text = n->LocksCount < 1 ? QString() : QString::number(n->LocksCount); break;
        default: break;
        }
    };
    root->addWidget(tlClientConnections, 1);
    auto *buttons = new QHBoxLayout;
    btnRefresh = formButton(ClientArea(), "btnRefresh", QStringLiteral("Обновить"));
    btnSend = formButton(ClientArea(), "btnSend", QStringLiteral("Сообщение"));
    btnSendAll = formButton(ClientArea(), "btnSendAll", QStringLiteral("Сообщение всем"));
    btnClientLocks = formButton(ClientArea(), "btnClientLocks", QStringLiteral("Блокировки"));
    btnClientLocks->setDefault(true);
    btnClose = formButton(ClientArea(), "btnClose", QStringLiteral("Закрыть"));
    btnClose->setProperty("cancel", true);
    for (TAdvGlowButton *b : {btnRefresh, btnSend, btnSendAll, btnClientLocks})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    connect(btnSend, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnSendClick"), [this] { btnSendClick(); }); });
    connect(btnSendAll, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnSendAllClick"), [this] { btnSendAllClick(); }); });
    connect(btnClientLocks, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnClientLocksClick"), [this] { btnClientLocksClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); close(); });
    connect(tlClientConnections, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guard(QStringLiteral("tlClientConnectionsDblClick"), [this] { tlClientConnectionsDblClick(); }); });
    resize(760, 420);
    // SetAccess is virtual and works on the tree and the buttons, so they are created before the
    // deferred creation is completed.
    FinishCreate();
}

// Gives null for a null item, an item of another class, a node without data and data of another
// type, so callers have one result to test. The pointer leads into the node's own storage and must
// not be kept across LoadClients, which clears the tree.
TxpClientConnectionsForm::TClientNode *TxpClientConnectionsForm::NodeOf(QTreeWidgetItem *Node)
{
    auto *n = dynamic_cast<TVirtualNode *>(Node);
    return n && n->Data.has_value() ? std::any_cast<TClientNode>(&n->Data) : nullptr;
}

void TxpClientConnectionsForm::Execute()
{
    TxpClientConnectionsForm form;
    form.LoadClients();
    form.ShowModal();
}

void TxpClientConnectionsForm::SetAccess()
{
    // The base runs first so that updateButtons reads ReadOnly as the access check left it.
    TxpForm::SetAccess();
    updateButtons();
}

// An empty list or read-only access turns off the lock button and both message buttons together;
// refreshing and closing stay possible. LoadClients calls this too, because the row count is half
// of the condition.
void TxpClientConnectionsForm::updateButtons()
{
    const bool usable = tlClientConnections->topLevelItemCount() > 0 && !ReadOnly;
    for (TAdvGlowButton *b : {btnClientLocks, btnSend, btnSendAll})
        b->setEnabled(usable);
}

void TxpClientConnectionsForm::LoadClients()
{
    // The rows are fetched before the tree is touched, so if the query throws, the old list
    // remains.
    std::unique_ptr<TqdmIDDataSet> rows = dataModule().qdmConnection()->GetClients();
    tlClientConnections->BeginUpdate();
    tlClientConnections->Clear();
    // A null result is taken as an empty list: the condition tests rows before Eof, and Next runs
    // only after the condition has held.
    for (rows ? rows->First() : void(); rows && !rows->Eof(); rows->Next()) {
        const QString name = fieldString(*rows, u"ClientName");
        const qint64 type = fieldNumber(*rows, u"ClientType");
        // Rows with a blank name or a type outside 1 to 3 get no node, so they are neither shown
        // nor reached by btnSendAllClick.
        if (name.trimmed().isEmpty() || type < 1 || type > 3)
            continue;
        PVirtualNode node = tlClientConnections->AddChild(nullptr);
        TClientNode *n = TVirtualStringTree::GetNodeData<TClientNode>(node);
        n->ID = fieldNumber(*rows, u"ID");
        // Keeps the part before the first colon: "host1:5000" becomes "host1".
        n->Host = fieldString(*rows, u"EndPoint").section(u':', 0, 0);
        n->LastActivity = fieldString(*rows, u"LastActivity");
        n->ClientName = name;
        n->LocksCount = int(fieldNumber(*rows, u"LocksCount"));
    }
    tlClientConnections->EndUpdate();
    updateButtons();
    // A row is focused at once because btnClientLocksClick works on the focused node, not on the
    // selection.
    if (PVirtualNode first = tlClientConnections->GetFirst())
        tlClientConnections->SetFocusedNode(first);
}

void TxpClientConnectionsForm::btnRefreshClick()
{
    LoadClients();
}

void TxpClientConnectionsForm::sendTo(const QList<QTreeWidgetItem *> &Nodes)
{
    const qint64 own = dataModule().qdmConnection()->GetClientID();
    TStringList recipients;
    for (QTreeWidgetItem *node : Nodes) {
        const TClientNode *n = NodeOf(node);
        // Filtering here serves both callers, so a selection that contains this client or a kiosk
        // is reduced silently. From the IDs 4, 7 and 9, with 7 as this connection and no kiosk
        // among them, 4 and 9 remain.
        if (!n || n->ID == own || IsKioskClient(n->ClientName))
            continue;
        // The ID travels with the host text, so an entry still identifies its client when two of
        // them share a host.
        recipients.AddObject(n->Host, n->ID);
    }
    if (recipients.Count() == 0) {
        ShowInformation(QStringLiteral("Нет клиентов для отправки."));
        return;
    }
    ShowSendMessageForm(recipients, recipients.Count() > 1);
}

void TxpClientConnectionsForm::btnSendClick()
{
    // With a single row in the list the user gets the specific reason for a refusal, whatever is
    // selected. With more rows this test is skipped, and sendTo reports just that nobody is left.
    if (tlClientConnections->topLevelItemCount() == 1) {
        const TClientNode *n = NodeOf(tlClientConnections->topLevelItem(0));
        if (n && n->ID == dataModule().qdmConnection()->GetClientID()) {
            ShowWarning(QStringLiteral("Нельзя отправить сообщение на свой компьютер."));
            return;
        }
        if (n && IsKioskClient(n->ClientName)) {
            ShowWarning(QStringLiteral("Нельзя отправить сообщение киоску."));
            return;
        }
    }
    sendTo(tlClientConnections->GetSelectedNodes());
}

void TxpClientConnectionsForm::btnSendAllClick()
{
    // Reloading first brings in clients that connected since the last refresh. It also has to
    // precede the collecting, because LoadClients clears the tree and would leave the gathered
    // pointers dangling.
    LoadClients();
    QList<QTreeWidgetItem *> all;
    for (int i = 0; i < tlClientConnections->topLevelItemCount(); ++i)
        all << tlClientConnections->topLevelItem(i);
    sendTo(all);
}

void TxpClientConnectionsForm::btnClientLocksClick()
{
    // NodeOf turns a missing focus into null, and then no window opens.
    if (const TClientNode *n = NodeOf(tlClientConnections->FocusedNode()))
        TxpClientLocksForm::Execute(qint32(n->ID));
}

void TxpClientConnectionsForm::tlClientConnectionsDblClick()
{
    // Going through the button gives a double click the same rule as the button, so it does
    // nothing for a read-only user.
    if (btnClientLocks->isEnabled())
        btnClientLocks->click();
}

// --- the locks of a client

TxpClientLocksForm::TxpClientLocksForm(qint32 ClientID, QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{}), m_clientId(ClientID)
{
    setObjectName(QStringLiteral("xpClientLocksFormUnit"));
    setWindowTitle(QStringLiteral("Блокировки"));
    auto *root = new QVBoxLayout(ClientArea());
    lvClientLocks = new QTreeWidget(ClientArea());
    lvClientLocks->setObjectName(QStringLiteral("lvClientLocks"));
    lvClientLocks->setColumnCount(3);
    lvClientLocks->setHeaderLabels({QStringLiteral("Таблица"), QStringLiteral("Ключ"), QStringLiteral("Значение")});
    lvClientLocks->setRootIsDecorated(false);
    lvClientLocks->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvClientLocks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    root->addWidget(lvClientLocks, 1);
    auto *buttons = new QHBoxLayout;
    btnDropLock = formButton(ClientArea(), "btnDropLock", QStringLiteral("Удалить"));
    btnClose = formButton(ClientArea(), "btnClose", QStringLiteral("Закрыть"));
    btnClose->setProperty("cancel", true);
    buttons->addWidget(btnDropLock);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
    connect(btnDropLock, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDropLockClick"), [this] { btnDropLockClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); close(); });
    connect(lvClientLocks, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guard(QStringLiteral("lvClientLocksDblClick"), [this] { lvClientLocksDblClick(); }); });
    resize(520, 320);
    FinishCreate();
}

void TxpClientLocksForm::Execute(qint32 ClientID)
{
    TxpClientLocksForm form(ClientID);
    form.LoadLocks();
    form.ShowModal();
}

void TxpClientLocksForm::LoadLocks()
{
    std::unique_ptr<TqdmIDDataSet> rows = dataModule().qdmConnection()->GetClientLocks(m_clientId);
    lvClientLocks->clear();
    btnDropLock->setEnabled(rows && rows->RecordCount() > 0);
    // The constructor adds the item to the tree, which then owns it. The column order matters:
    // btnDropLockClick reads the cells back as arguments of the removal.
    for (rows ? rows->First() : void(); rows && !rows->Eof(); rows->Next())
        new QTreeWidgetItem(lvClientLocks, {fieldString(*rows, u"Table"), fieldString(*rows, u"KeyField"),
                                            fieldString(*rows, u"KeyValue")});
    if (lvClientLocks->topLevelItemCount() > 0)
        lvClientLocks->setCurrentItem(lvClientLocks->topLevelItem(0));
}

void TxpClientLocksForm::btnDropLockClick()
{
    QTreeWidgetItem *item = lvClientLocks->currentItem();
    if (!item || !ConfirmYesNo(QStringLiteral("Удалить указанную блокировку?")))
        return;
    // The lock is identified by the row's table, key field and key value together with the client
    // ID. The call precedes the delete because it reads the item's texts, and an exception here
    // leaves the row in place.
    dataModule().qdmConnection()->RemoveLockByID(item->text(0), item->text(1), item->text(2).toLongLong(), m_clientId);
    // A QTreeWidgetItem takes itself out of its tree when destroyed, so the counts below no longer
    // include it: after the last row they are 0 and the button goes off.
    delete item;
    btnDropLock->setEnabled(lvClientLocks->topLevelItemCount() > 0);
    if (lvClientLocks->topLevelItemCount() > 0)
        lvClientLocks->setCurrentItem(lvClientLocks->topLevelItem(0));
}

void TxpClientLocksForm::lvClientLocksDblClick()
{
    if (btnDropLock->isEnabled())
        btnDropLock->click();
}
