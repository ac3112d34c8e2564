#pragma once

#include "Exception.h"
#include "PcscApi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <span>

// Raised by CheckResult when a PC/SC call it is not silent about fails.
XP_DECLARE_EXCEPTION(EPcscError, Exception)

// The program's thin layer over PC/SC: lists readers, connects to the card
// on a named reader, reads its ATR, exchanges APDUs (GET RESPONSE chaining,
// reconnect after a card reset) and watches for the card's removal.
//
// One connector belongs to one thread at a time and has no lock; only
// ListReaders and Cancel may be called from another thread: ListReaders uses
// a context of its own and touches nothing but the reader list.
class TPCSCConnector
{
public:
    // Binds pcsc-lite.
    TPCSCConnector();
    // Uses the given table (tests hand in a fake reader).
    explicit TPCSCConnector(std::shared_ptr<const PcscApi> Api);
    ~TPCSCConnector();
    TPCSCConnector(const TPCSCConnector &) = delete;
    TPCSCConnector &operator=(const TPCSCConnector &) = delete;

    // Fills Readers; an installation without readers leaves it empty.
    void ListReaders();
    const QStringList &Readers() const { return m_readers; }

    // Waits for a card on the reader, up to 10 waits of TimeoutMs, and
    // connects to it. False at once for a reader that is not installed.
    bool Connect(const QString &ReaderName, int TimeoutMs);
    // True once the card is no longer on the reader (also when there is no
    // context to watch it with).
    bool WaitRemoved(const QString &ReaderName, int TimeoutMs);
    void Disconnect();
    // From any thread, to stop the thread that uses the connector: ends a
    // wait for a card in progress, and every later Connect or WaitRemoved
    // gives False at once.
    void Cancel();
    // Upper-case hexadecimal; empty when unbound or not connected.
    QString GetATR();

    // Sends CLA INS P1 P2 [Lc Data] [Le FF]. On success Length bytes of the
    // answer, without the status word, are in Response; an answer that would
    // not fit in Response fails the exchange, nothing is written past it.
    bool Transmit(quint8 CLA, quint8 INS, quint8 P1, quint8 P2, const QByteArray &Data, bool WithLe,
                  int &Length, std::span<quint8> Response, quint8 &SW1, quint8 &SW2);

    // True for 0; otherwise "%s returned 0x%s - %s", raised as EPcscError
    // unless Silent.
    bool CheckResult(const QString &FunctionName, quint32 Code, bool Silent);
    // Empty for 0, the library's text when it has one, else
    // "Unknown SmartCard Error".
    QString ErrorText(quint32 Code) const;

    // The binding check: true when the library and every required entry
    // point are there.
    bool Bound() const;
    QString MissingFunction() const { return m_api->MissingFunction(); }
    quint32 LastResult() const { return m_lastResult.load(); }
    QString ConnectedReader() const { return m_readerName; }
    bool HasCard() const { return m_card != 0; }

    static constexpr int ReceiveBufferSize = 1024;
    static constexpr DWORD ReceiveAnnounced = 1000;

private:
    void Init();
    // Silent CheckResult that also keeps the last result.
    bool Ok(const char *FunctionName, LONG Code);
    // Connect's failure path: context released, handles and name cleared.
    bool FailConnect();
    bool Reconnect();
    void SetSendPci(DWORD Protocol);
    void TraceCommand(const QByteArray &Apdu) const;

    std::shared_ptr<const PcscApi> m_api;
    std::atomic<quint32> m_lastResult{0};
    std::atomic<bool> m_cancelled{false};
    // The context a wait may be blocked on, for Cancel.
    std::atomic<SCARDCONTEXT> m_waitContext{0};
    SCARDCONTEXT m_context = 0;
    SCARDHANDLE m_card = 0;
    DWORD m_activeProtocol = 0;
    QStringList m_readers;
    int m_rawReadersLength = 0;
    SCARD_IO_REQUEST m_sendPci{};
    QString m_readerName;
    QByteArray m_readerNameBytes; // keeps the reader-state record's name alive
    SCARD_READERSTATE m_state{};
    DWORD m_lastEventState = 0;
};
