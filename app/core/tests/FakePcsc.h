#pragma once

#include "PcscApi.h"

#include "PEC.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace xp::testing {

// A personal electronic card as the reader commands see it: transparent
// files by identifier, the identifier command, VERIFY and GET RESPONSE.
struct FakeCard
{
    QByteArray Atr = QByteArray::fromHex("3B88800100FFFF017781A72079");
    std::optional<QByteArray> Uid = QByteArray::fromHex("0102030405060708");
    std::optional<QByteArray> Pin; // unset: any VERIFY passes, else files need it
    QHash<quint16, QByteArray> Files;
    bool Chain = false;            // READ BINARY answers 61 xx, data by GET RESPONSE

    // Answer (data and status word) to one command APDU.
    QByteArray Execute(const QByteArray &Apdu);

    // Layout-1 files: keys 1, 0, 5, 82 and 0; the holder's fields filled by
    // the caller through PutText and PutNumber.
    static FakeCard Layout1();
    void PutBytes(quint16 File, int Offset, const QByteArray &Bytes);
    void PutNumber(quint16 File, int Offset, int Length, quint64 Value);
    // The keys file 1000 and file 102B.
    void PutKeys(quint16 A, quint16 B, quint16 C, quint16 D, quint16 E);

private:
    quint16 m_current = 0;
    QByteArray m_pending;
    bool m_verified = false;
};

// A PC/SC library with one reader set-up, for the connector and the reader
// thread. Calls may come from any thread; every member is guarded.
class FakePcsc
{
public:
    FakePcsc();
    // A table whose entries call this fake; the fake must outlive it.
    std::shared_ptr<const PcscApi> Api();
    // A card reader on this fake that polls often, for the races of a card
    // with the forms that read it; the fake must outlive it.
    std::unique_ptr<TPECReader> QuickReader();

    // Set-up.
    void SetReaders(const QStringList &Readers);
    void SetCard(const FakeCard &Card);
    void SetPresent(bool Present);
    // Extra reader-state bits while the card is present (MUTE, UNAVAILABLE).
    void SetPresentFlags(DWORD Flags);
    void SetEstablishResult(LONG Result);
    void SetReleaseResult(LONG Result);
    void SetAttribResult(LONG Result);
    // Returned by SCardBeginTransaction; a queued result once, before it.
    void SetBeginResult(LONG Result);
    void QueueBeginResult(LONG Result);
    // SCardStatus card state (a bit mask as pcsc-lite gives it).
    void SetStatusState(DWORD State);
    // Results of the next SCardTransmit calls, before the card answers.
    void QueueTransmitResult(LONG Result);
    // Replaces the card's answers.
    void SetAnswer(std::function<QByteArray(const QByteArray &Apdu)> Answer);
    // SCardEstablishContext raises this instead of answering.
    void SetEstablishThrows(bool Throws);

    // What happened.
    struct Sent
    {
        QByteArray Apdu;
        DWORD Protocol = 0;
    };
    std::vector<Sent> Transmitted() const;
    int Calls(const QString &Function) const;
    int OpenContexts() const;
    int ResetDisconnects() const;
    void ResetCounters();

private:
    LONG GetStatusChange(SCARDCONTEXT Context, DWORD Timeout, SCARD_READERSTATE *States, DWORD Count);
    LONG Transmit(const SCARD_IO_REQUEST *SendPci, LPCBYTE Send, DWORD SendLength, LPBYTE Receive,
                  LPDWORD ReceiveLength);
    void Count(const QString &Function);
    DWORD ReaderState() const;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    QStringList m_readers{QStringLiteral("Fake Reader 00 00")};
    FakeCard m_card;
    std::function<QByteArray(const QByteArray &)> m_answer;
    bool m_present = false;
    DWORD m_presentFlags = 0;
    LONG m_establish = SCARD_S_SUCCESS;
    LONG m_release = SCARD_S_SUCCESS;
    LONG m_attrib = SCARD_S_SUCCESS;
    LONG m_begin = SCARD_S_SUCCESS;
    DWORD m_statusState = SCARD_PRESENT | SCARD_POWERED | SCARD_SPECIFIC;
    bool m_establishThrows = false;
    bool m_cancel = false; // SCardCancel ends the wait in progress
    std::deque<LONG> m_transmitResults;
    std::deque<LONG> m_beginResults;
    std::vector<Sent> m_sent;
    QHash<QString, int> m_calls;
    QSet<SCARDCONTEXT> m_contexts;
    SCARDCONTEXT m_nextContext = 100;
    SCARDHANDLE m_nextCard = 500;
    int m_resetDisconnects = 0;
};

} // namespace xp::testing
