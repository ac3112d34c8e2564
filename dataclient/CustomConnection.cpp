#include "CustomConnection.h"

#include <algorithm>

TCustomConnection::TCustomConnection(QObject *Owner) : QObject(Owner) {}

TCustomConnection::~TCustomConnection() = default;

void TCustomConnection::SetConnected(bool Value)
{
    if (Value == GetConnected())
        return;
    if (Value) {
        if (BeforeConnect)
            BeforeConnect(this);
        DoConnect();
        if (AfterConnect)
            AfterConnect(this);
    } else {
        if (BeforeDisconnect)
            BeforeDisconnect(this);
        DoDisconnect();
        if (AfterDisconnect)
            AfterDisconnect(this);
    }
}

void TCustomConnection::RegisterClient(void *Client, TConnectChangeEvent Event)
{
    for (const TClientEntry &e : m_clients)
        if (e.Client == Client)
            return;
    m_clients.push_back({Client, std::move(Event)});
}

void TCustomConnection::UnRegisterClient(void *Client)
{
    std::erase_if(m_clients, [Client](const TClientEntry &e) { return e.Client == Client; });
}
