#pragma once

#include <QObject>

#include <functional>
#include <vector>

class TCustomConnection;

// Base of the connection components: Connected := true runs DoConnect and
// Connected := false runs DoDisconnect, each only when the state changes,
// between the Before and After events; a list of clients is told about
// connect changes.
class TCustomConnection : public QObject
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TCustomConnection *Sender)>;
    // Connecting false means "disconnected".
    using TConnectChangeEvent = std::function<void(void *Client, TCustomConnection *Connection, bool Connecting)>;

    explicit TCustomConnection(QObject *Owner = nullptr);
    // The derived class closes the connection in its own destructor.
    ~TCustomConnection() override;

    bool Connected() const { return GetConnected(); }
    void SetConnected(bool Value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // Clients are not owned; a client registered twice keeps its first entry.
    void RegisterClient(void *Client, TConnectChangeEvent Event = nullptr);
    void UnRegisterClient(void *Client);
    int ClientCount() const { return int(m_clients.size()); }

    TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

protected:
    struct TClientEntry
    {
        void *Client = nullptr;
        TConnectChangeEvent Event;
    };

    virtual void DoConnect() {}
    virtual void DoDisconnect() {}
    virtual bool GetConnected() const = 0;

    const std::vector<TClientEntry> &Clients() const { return m_clients; }

private:
    std::vector<TClientEntry> m_clients;
};
