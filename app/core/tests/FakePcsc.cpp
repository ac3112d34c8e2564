/*
 * Answers the PC/SC calls of a PcscApi table from memory, so that code above it runs without a
 * reader or a system library. The entries built by Api() work on the state behind m_lock, count
 * the call (validity checks aside) and return a result set beforehand or one worked out from the
 * readers and the card. A command goes through Transmit, which records it and hands it to the
 * card's Execute or to the function given by SetAnswer. Waiting for a card goes through
 * GetStatusChange, which sleeps on m_changed until SetPresent, a cancel or the timeout ends it.
 */
#include "FakePcsc.h"

#include "pcsc_connector.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace xp::testing {

namespace {

// The length is given because the second byte is zero: read as a C string, the constant would lose
// it and hold one byte.
const QByteArray Ok("\x90\x00", 2);
const QByteArray NotFound("\x6A\x82", 2);

} // namespace

// Matches the class and instruction bytes one command at a time. The selected file, the PIN result
// and the data waiting for GET RESPONSE stay in the card between calls, so the order of commands
// matters.
QByteArray FakeCard::Execute(const QByteArray &Apdu)
{
    if (Apdu.size() < 4)
        return QByteArray("\x67\x00", 2);
    // The cast to quint8 keeps bytes from 0x80 up positive where char is signed; without it 0xA4
    // would not match.
    const auto byte = [&](int i) { return quint8(Apdu[i]); };
    const quint8 cla = byte(0), ins = byte(1), p1 = byte(2), p2 = byte(3);
    // Five bytes are a header with a length and no body. In a longer command byte 4 is the body
    // length, so 00 A4 00 00 02 10 01 gives the body 10 01, and a length byte after the body is
    // left out.
    const QByteArray body = Apdu.size() > 5 ? Apdu.mid(5, byte(4)) : QByteArray();
    if (cla == 0x00 && ins == 0xA4) {
        if (body.size() != 2)
            return NotFound;
        const quint16 file = quint16(quint8(body[0]) << 8 | quint8(body[1]));
        // These two identifiers are accepted without an entry in Files and leave the current file
        // as it was.
        if (file == 0x3F00 || file == 0x2100)
            return Ok;
        if (!Files.contains(file))
            return NotFound;
        // Reached only for a known file, so a failed select keeps the earlier choice.
        m_current = file;
        return Ok;
    }
    if (cla == 0x80 && ins == 0xFE && p1 == 0x06 && p2 == 0x00)
        return Uid ? *Uid + Ok : NotFound;
    if (cla == 0x00 && ins == 0x20) {
        // Overwritten by each VERIFY: a wrong PIN after a right one locks the files again. No
        // count of tries is kept, so the refusal has the same status each time.
        m_verified = !Pin || body == *Pin;
        return m_verified ? Ok : QByteArray("\x63\xC0", 2);
    }
    if (cla == 0x00 && ins == 0xB0) {
        // The PIN is checked before the file, so a locked card answers 69 82 even when no file is
        // selected.
        if (Pin && !m_verified)
            return QByteArray("\x69\x82", 2);
        if (!Files.contains(m_current))
            return QByteArray("\x69\x86", 2);
        // In a five-byte command the last byte is the wanted length, and zero stands for 256.
        // Commands of another size also ask for 256.
        int le = Apdu.size() == 5 ? byte(4) : 0;
        if (le == 0)
            le = 256;
        // P1 and P2 form the offset, high byte first: 01 and 10 hex give 272. The read is cut at
        // the end of the file, and an offset beyond it gives no data, only the status word.
        const QByteArray data = Files.value(m_current).mid((p1 << 8) | p2, le);
        if (Chain) {
            // The data waits here for GET RESPONSE, and the answer carries the low byte of its
            // size: 436 is beyond one read, while 256 bytes are announced as 61 00.
            m_pending = data;
            return QByteArray(1, char(0x61)) + char(data.size() & 0xFF);
        }
        return data + Ok;
    }
    if (cla == 0x00 && ins == 0xC0) {
        const QByteArray data = m_pending;
        // Cleared on the first GET RESPONSE, so a second one brings the bare status word. The
        // length asked for is not looked at.
        m_pending.clear();
        return data + Ok;
    }
    return NotFound;
}

FakeCard FakeCard::Layout1()
{
    FakeCard card;
    card.PutKeys(1, 0, 5, 82, 0);
    card.Files.insert(0x1001, QByteArray(5, '\0'));
    card.Files.insert(0x1002, QByteArray(436, '\0'));
    return card;
}

// Creates the file if it is missing and grows it with zeros, but does not shrink it. Three bytes
// at offset 4 of an empty file make seven bytes, the first four zero.
void FakeCard::PutBytes(quint16 File, int Offset, const QByteArray &Bytes)
{
    QByteArray &file = Files[File];
    if (file.size() < Offset + Bytes.size())
        file.resize(Offset + Bytes.size(), '\0');
    file.replace(Offset, Bytes.size(), Bytes);
}

// Writes the number with its highest byte first: 1000 in four bytes is 00 00 03 E8. Bits that do
// not fit are dropped, so 300 in one byte leaves 2C.
void FakeCard::PutNumber(quint16 File, int Offset, int Length, quint64 Value)
{
    QByteArray bytes(Length, '\0');
    for (int i = Length - 1; i >= 0; --i, Value >>= 8)
        bytes[i] = char(Value & 0xFF);
    PutBytes(File, Offset, bytes);
}

void FakeCard::PutKeys(quint16 A, quint16 B, quint16 C, quint16 D, quint16 E)
{
    // A and B take one byte each, C and D two with the high byte first, and a zero byte stands
    // before D. The keys 1, 0, 5 and 82 become 01 00 00 05 00 00 52.
    const char keys[7] = {char(A), char(B), char(C >> 8), char(C & 0xFF), '\0', char(D >> 8), char(D & 0xFF)};
    const char keyE[2] = {char(E >> 8), char(E & 0xFF)};
    Files[0x1000] = QByteArray(keys, 7);
    Files[0x102B] = QByteArray(keyE, 2);
}

FakePcsc::FakePcsc() = default;

// The caller must hold m_lock. Taking it here would block for good, since std::mutex cannot be
// locked twice by one thread.
void FakePcsc::Count(const QString &Function)
{
    ++m_calls[Function];
}

// Also needs m_lock held by the caller. The extra flags count only while a card is present.
DWORD FakePcsc::ReaderState() const
{
    return m_present ? SCARD_STATE_PRESENT | m_presentFlags : SCARD_STATE_EMPTY;
}

// Each call builds a new table, but all tables work on this one object, so contexts and counters
// add up across them.
std::shared_ptr<const PcscApi> FakePcsc::Api()
{
    auto api = std::make_shared<PcscApi>();
    api->Loaded = true;
    api->pcsc_stringify_error = [](LONG) { return "Fake PC/SC error."; };
    api->SCardEstablishContext = [this](DWORD, LPCVOID, LPCVOID, LPSCARDCONTEXT Context) -> LONG {
        std::lock_guard guard(m_lock);
        Count(QStringLiteral("SCardEstablishContext"));
        // Raised after the count, so the failed attempt still shows in Calls; the guard frees the
        // lock on the way out.
        if (m_establishThrows)
            throw std::runtime_error("fake library failure");
        if (m_establish != SCARD_S_SUCCESS)
            return m_establish;
        *Context = m_nextContext++;
        m_contexts.insert(*Context);
        return SCARD_S_SUCCESS;
    };
    api->SCardReleaseContext = [this](SCARDCONTEXT Context) -> LONG {
        std::lock_guard guard(m_lock);
        Count(QStringLiteral("SCardReleaseContext"));
        // The context is dropped even when the set result is an error, so OpenContexts goes down
        // either way.
        m_contexts.remove(Context);
        return m_release;
    };
    api->SCardCancel = [this](SCARDCONTEXT) -> LONG {
        {
            std::lock_guard guard(m_lock);
            Count(QStringLiteral("SCardCancel"));
            // Stays set until a status call takes it, so a cancel that comes just before the wait
            // is not lost.
            m_cancel = true;
        }
        m_changed.notify_all();
        return SCARD_S_SUCCESS;
    };
    api->SCardIsValidContext = [this](SCARDCONTEXT Context) -> LONG {
        std::lock_guard guard(m_lock);
        return m_contexts.contains(Context) ? SCARD_S_SUCCESS : SCARD_E_INVALID_HANDLE;
    };
    api->SCardListReaders = [this](SCARDCONTEXT, LPCSTR, LPSTR Readers, LPDWORD Length) -> LONG {
        std::lock_guard guard(m_lock);
        Count(QStringLiteral("SCardListReaders"));
        if (m_readers.isEmpty())
            return SCARD_E_NO_READERS_AVAILABLE;
        QByteArray multi;
        for (const QString &name : m_readers)
            multi += name.toUtf8() + '\0';
        // Names end with a zero and the list with one more: the default reader's 17 characters
        // take 19 bytes.
        multi += '\0';
        // A null buffer asks only for the length. Too small a buffer is refused before anything is
        // copied.
        if (Readers && *Length < DWORD(multi.size()))
            return SCARD_E_INSUFFICIENT_BUFFER;
        if (Readers)
            std::memcpy(Readers, multi.constData(), multi.size());
        *Length = DWORD(multi.size());
        return SCARD_S_SUCCESS;
    };
    api->SCardGetStatusChange = [this](SCARDCONTEXT Context, DWORD Timeout, SCARD_READERSTATE *States,
                                       DWORD Count) { return GetStatusChange(Context, Timeout, States, Count); };
    api->SCardConnect = [this](SCARDCONTEXT Context, LPCSTR Reader, DWORD, DWORD, LPSCARDHANDLE Card,
                               LPDWORD Protocol) -> LONG {
        std::lock_guard guard(m_lock);
        Count(QStringLiteral("SCardConnect"));
        if (!m_contexts.contains(Context))
            return SCARD_E_INVALID_HANDLE;
        if (!m_readers.contains(QString::fromUtf8(Reader)))
            return SCARD_E_UNKNOWN_READER;
        if (!m_present)
            return SCARD_E_NO_SMARTCARD;
        *Card = m_nextCard++;
        *Protocol = SCARD_PROTOCOL_T1;
        return SCARD_S_SUCCESS;
    };
    api->SCardDisconnect = [this](SCARDHANDLE, DWORD Disposition) -> LONG {
        std::lock_guard guard(m_lock);
        Count(QStringLiteral("SCardDisconnect"));
        // Only a disconnect that resets the card is counted apart; the others show just in the
        // call count.
        if (Disposition == SCARD_RESET_CARD)
            ++m_resetDisconnects;
        return SCARD_S_SUCCESS;
    };
    api->SCardGetAttrib = [this](SCARDHANDLE, DWORD Attribute, LPBYTE Buffer, LPDWORD Length) -> LONG {
        std::lock_guard guard(m_lock);
        Count(QStringLiteral("SCardGetAttrib"));
        // A set failure comes first, whatever attribute is asked for.
        if (m_attrib != SCARD_S_SUCCESS)
            return m_attrib;
        if (Attribute != SCARD_ATTR_ATR_STRING)
            return SCARD_E_UNSUPPORTED_FEATURE;
        if (Buffer && *Length < DWORD(m_card.Atr.size()))
            return SCARD_E_INSUFFICIENT_BUFFER;
        if (Buffer)
            std::memcpy(Buffer, m_card.Atr.constData(), m_card.Atr.size());
        *Length = DWORD(m_card.Atr.size());
        return SCARD_S_SUCCESS;
    };
    api->SCardStatus = [this](SCARDHANDLE, LPSTR, LPDWORD, LPDWORD State, LPDWORD Protocol, LPBYTE Atr,
                              LPDWORD AtrLength) -> LONG {
        std::lock_guard guard(m_lock);
        Count(QStringLiteral("SCardStatus"));
        *State = m_statusState;
        *Protocol = SCARD_PROTOCOL_T1;
        // Without a large enough buffer the ATR is left out and the call still succeeds with the
        // state and protocol.
        if (Atr && *AtrLength >= DWORD(m_card.Atr.size())) {
            std::memcpy(Atr, m_card.Atr.constData(), m_card.Atr.size());
            *AtrLength = DWORD(m_card.Atr.size());
        }
        return SCARD_S_SUCCESS;
    };
    api->SCardBeginTransaction = [this](SCARDHANDLE) -> LONG {
        std::lock_guard guard(m_lock);
        Count(QStringLiteral("SCardBeginTransaction"));
        // Queued results are used up in order, one a call; after them m_begin answers for as long
        // as it stays set.
        if (!m_beginResults.empty()) {
            const LONG result = m_beginResults.front();
            m_beginResults.pop_front();
            return result;
        }
        return m_begin;
    };
    api->SCardEndTransaction = [this](SCARDHANDLE, DWORD) -> LONG {
        std::lock_guard guard(m_lock);
        Count(QStringLiteral("SCardEndTransaction"));
        return SCARD_S_SUCCESS;
    };
    api->SCardTransmit = [this](SCARDHANDLE, const SCARD_IO_REQUEST *SendPci, LPCBYTE Send, DWORD SendLength,
                                SCARD_IO_REQUEST *, LPBYTE Receive, LPDWORD ReceiveLength) {
        return Transmit(SendPci, Send, SendLength, Receive, ReceiveLength);
    };
    return api;
}

// Takes one reader a call and compares the caller's known state with the present one. It returns
// at once on a difference, else it waits up to Timeout milliseconds.
LONG FakePcsc::GetStatusChange(SCARDCONTEXT Context, DWORD Timeout, SCARD_READERSTATE *States, DWORD Count)
{
    std::unique_lock lock(m_lock);
    // The parameter Count hides the method of that name, hence this->.
    this->Count(QStringLiteral("SCardGetStatusChange"));
    if (!m_contexts.contains(Context))
        return SCARD_E_INVALID_HANDLE;
    if (Count != 1)
        return SCARD_E_INVALID_PARAMETER;
    SCARD_READERSTATE &state = States[0];
    if (!m_readers.contains(QString::fromUtf8(state.szReader)))
        return SCARD_E_UNKNOWN_READER;
    // An unaware caller is told the state at once. Otherwise only the present bit is compared, so
    // a change of the extra flags ends no wait.
    const auto differs = [&] {
        return state.dwCurrentState == SCARD_STATE_UNAWARE
               || (state.dwCurrentState & SCARD_STATE_PRESENT) != (ReaderState() & SCARD_STATE_PRESENT);
    };
    bool changed = differs();
    // The wait frees m_lock while it sleeps, which lets SetPresent and SCardCancel in. A zero
    // timeout skips it and makes the call a poll.
    if (!changed && Timeout > 0)
        changed = m_changed.wait_for(lock, std::chrono::milliseconds(Timeout), [&] { return m_cancel || differs(); });
    // Looked at before the state, so a cancel wins over a card that came at the same time.
    // Clearing it ends one wait only.
    if (m_cancel) {
        m_cancel = false;
        return SCARD_E_CANCELLED;
    }
    state.dwEventState = ReaderState() | (changed ? SCARD_STATE_CHANGED : 0);
    if (m_present) {
        std::memcpy(state.rgbAtr, m_card.Atr.constData(), m_card.Atr.size());
        state.cbAtr = DWORD(m_card.Atr.size());
    }
    return changed ? SCARD_S_SUCCESS : SCARD_E_TIMEOUT;
}

LONG FakePcsc::Transmit(const SCARD_IO_REQUEST *SendPci, LPCBYTE Send, DWORD SendLength, LPBYTE Receive,
                        LPDWORD ReceiveLength)
{
    std::lock_guard guard(m_lock);
    Count(QStringLiteral("SCardTransmit"));
    const QByteArray apdu(reinterpret_cast<const char *>(Send), qsizetype(SendLength));
    // Recorded before a result is chosen, so commands that fail are listed by Transmitted too.
    m_sent.push_back({apdu, SendPci ? DWORD(SendPci->dwProtocol) : 0});
    if (!m_transmitResults.empty()) {
        const LONG result = m_transmitResults.front();
        m_transmitResults.pop_front();
        // A queued success falls through to the card. Queueing a success and then an error lets
        // one command pass and fails the second.
        if (result != SCARD_S_SUCCESS)
            return result;
    }
    // Runs with m_lock held, so a function given to SetAnswer must not call this fake back.
    const QByteArray answer = m_answer ? m_answer(apdu) : m_card.Execute(apdu);
    if (*ReceiveLength < DWORD(answer.size()))
        return SCARD_E_INSUFFICIENT_BUFFER;
    std::memcpy(Receive, answer.constData(), answer.size());
    *ReceiveLength = DWORD(answer.size());
    return SCARD_S_SUCCESS;
}

// Does not wake a wait in progress, whose condition looks only at the card and the cancel.
void FakePcsc::SetReaders(const QStringList &Readers)
{
    std::lock_guard guard(m_lock);
    m_readers = Readers;
}

void FakePcsc::SetCard(const FakeCard &Card)
{
    std::lock_guard guard(m_lock);
    // The copy brings the card's selected file, PIN result and waiting data along, so a newly made
    // card starts afresh.
    m_card = Card;
}

void FakePcsc::SetPresent(bool Present)
{
    {
        std::lock_guard guard(m_lock);
        m_present = Present;
    }
    // Notified after the lock is freed, so the woken thread can take it straight away.
    m_changed.notify_all();
}

void FakePcsc::SetPresentFlags(DWORD Flags)
{
    std::lock_guard guard(m_lock);
    m_presentFlags = Flags;
}

void FakePcsc::SetEstablishResult(LONG Result)
{
    std::lock_guard guard(m_lock);
    m_establish = Result;
}

void FakePcsc::SetReleaseResult(LONG Result)
{
    std::lock_guard guard(m_lock);
    m_release = Result;
}

void FakePcsc::SetAttribResult(LONG Result)
{
    std::lock_guard guard(m_lock);
    m_attrib = Result;
}

void FakePcsc::SetBeginResult(LONG Result)
{
    std::lock_guard guard(m_lock);
    m_begin = Result;
}

void FakePcsc::QueueBeginResult(LONG Result)
{
    std::lock_guard guard(m_lock);
    m_beginResults.push_back(Result);
}

void FakePcsc::SetStatusState(DWORD State)
{
    std::lock_guard guard(m_lock);
    m_statusState = State;
}

void FakePcsc::QueueTransmitResult(LONG Result)
{
    std::lock_guard guard(m_lock);
    m_transmitResults.push_back(Result);
}

// An empty function gives the answers back to the card.
void FakePcsc::SetAnswer(std::function<QByteArray(const QByteArray &)> Answer)
{
    std::lock_guard guard(m_lock);
    m_answer = std::move(Answer);
}

void FakePcsc::SetEstablishThrows(bool Throws)
{
    std::lock_guard guard(m_lock);
    m_establishThrows = Throws;
}

std::vector<FakePcsc::Sent> FakePcsc::Transmitted() const
{
    std::lock_guard guard(m_lock);
    return m_sent;
}

int FakePcsc::Calls(const QString &Function) const
{
    std::lock_guard guard(m_lock);
    // A function that was not called gives 0 and adds no entry.
    return m_calls.value(Function);
}

int FakePcsc::OpenContexts() const
{
    std::lock_guard guard(m_lock);
    return int(m_contexts.size());
}

int FakePcsc::ResetDisconnects() const
{
    std::lock_guard guard(m_lock);
    return m_resetDisconnects;
}

// Clears the history only: open contexts, queued results and the card stay as they are.
void FakePcsc::ResetCounters()
{
    std::lock_guard guard(m_lock);
    m_calls.clear();
    m_sent.clear();
    m_resetDisconnects = 0;
}

std::unique_ptr<TPECReader> FakePcsc::QuickReader()
{
    auto reader = std::make_unique<TPECReader>(false, std::make_unique<TPCSCConnector>(Api()));
    // Waits of 10 and 20 milliseconds let a test see a card come and go quickly.
    TPECReaderTimings t;
    t.ConnectTimeoutMs = 20;
    t.IdleMs = 10;
    t.RemoveWaitMs = 20;
    t.AfterRemoveMs = 10;
    reader->SetTimings(t);
    return reader;
}

} // namespace xp::testing
