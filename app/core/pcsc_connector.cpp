/*
 * Talks to a smart card through the table of PC/SC entry points in m_api. Connect waits for a card
 * and opens it; GetATR and Transmit work only while m_card is nonzero, and Transmit reconnects by
 * itself when the card was reset. Disconnect gives up the card and its context, and also runs at
 * the start of Connect and in the destructor. Most calls pass through Ok, which keeps the code for
 * LastResult and does not raise. Cancel reaches the working thread through two atomics,
 * m_cancelled and m_waitContext.
 */
#include "pcsc_connector.h"

#include "LogCategories.h"
#include "cxlogger.h"

#include <cstring>

namespace {

constexpr DWORD PreferredProtocols = SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1;
constexpr DWORD AtrLength = MAX_ATR_SIZE;
// SCardStatus states from "present" on; pcsc-lite gives a bit mask.
constexpr DWORD CardThere = SCARD_PRESENT | SCARD_SWALLOWED | SCARD_POWERED | SCARD_NEGOTIABLE | SCARD_SPECIFIC;

// Under ISO 7816, 0x90 opens the success status and 0x62 and 0x63 are warnings, which may come
// with data. Warnings count as success here, so a caller that cares must look at SW1 and SW2.
bool dataFollows(quint8 sw1)
{
    return sw1 == 0x90 || sw1 == 0x62 || sw1 == 0x63;
}

QString hexBytes(const quint8 *data, qsizetype length)
{
    return QByteArray(reinterpret_cast<const char *>(data), length).toHex().toUpper();
}

} // namespace

TPCSCConnector::TPCSCConnector() : TPCSCConnector(PcscApi::Bind())
{
}

TPCSCConnector::TPCSCConnector(std::shared_ptr<const PcscApi> Api) : m_api(std::move(Api))
{
    // A null argument becomes a default-built table, so m_api can be dereferenced without a test
    // from here on.
    if (!m_api)
        m_api = std::make_shared<const PcscApi>();
    Init();
}

void TPCSCConnector::Init()
{
    // A failed binding is only logged; the object still exists, and its methods return early
    // through Bound.
    if (!Bound())
        pecLog()->Log(1, QStringLiteral("Error loading libpcsclite.so.1: ") + MissingFunction());
}

TPCSCConnector::~TPCSCConnector()
{
    Disconnect();
}

bool TPCSCConnector::Bound() const
{
    return m_api->MissingFunction().isEmpty();
}

QString TPCSCConnector::ErrorText(quint32 Code) const
{
    if (Code == 0)
        return QString();
    // This entry point, like SCardStatus, SCardCancel and the two transaction calls, is tested
    // before use; the others are called without a test.
    if (m_api->pcsc_stringify_error) {
        if (const char *text = m_api->pcsc_stringify_error(LONG(Code)))
            return QString::fromLocal8Bit(text);
    }
    return QStringLiteral("Unknown SmartCard Error");
}

bool TPCSCConnector::CheckResult(const QString &FunctionName, quint32 Code, bool Silent)
{
    if (Code == 0)
        return true;
    if (!Silent) {
        // Padded to eight digits: code 31 prints as 0000001F.
        const QString hex = QStringLiteral("%1").arg(Code, 8, 16, QLatin1Char('0')).toUpper();
        throw EPcscError(QStringLiteral("%1 returned 0x%2 - %3").arg(FunctionName, hex, ErrorText(Code)));
    }
    return false;
}

bool TPCSCConnector::Ok(const char *FunctionName, LONG Code)
{
    m_lastResult.store(quint32(Code));
    return CheckResult(QLatin1String(FunctionName), quint32(Code), true);
}

void TPCSCConnector::ListReaders()
{
    // Cleared first, so an early return leaves an empty list and not the previous one.
    m_readers.clear();
    if (!Bound())
        return;
    // A context of its own: the card-reader thread may be using the
    // connector's context meanwhile.
    SCARDCONTEXT context = 0;
    LONG rv = m_api->SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context);
    m_lastResult.store(quint32(rv));
    if (rv != SCARD_S_SUCCESS)
        return;
    if (m_api->SCardIsValidContext(context) == SCARD_S_SUCCESS) {
        DWORD length = 0;
        // With a null buffer the call only reports the length needed; the second call fetches the
        // names.
        rv = m_api->SCardListReaders(context, nullptr, nullptr, &length);
        m_lastResult.store(quint32(rv));
        if (rv == SCARD_S_SUCCESS && length > 0) {
            QByteArray buffer(qsizetype(length), '\0');
            rv = m_api->SCardListReaders(context, nullptr, buffer.data(), &length);
            m_lastResult.store(quint32(rv));
            if (rv == SCARD_S_SUCCESS) {
                // The length is cut to the buffer's size, in case the second call reports more.
                // The names come NUL-separated with a closing NUL: "A", NUL, "B", NUL, NUL splits
                // into A, B and two empty pieces, which are skipped.
                m_rawReadersLength = int(qMin<DWORD>(length, DWORD(buffer.size())));
                for (const QByteArray &name : buffer.left(m_rawReadersLength).split('\0')) {
                    if (!name.isEmpty())
                        m_readers.append(QString::fromUtf8(name));
                }
            }
        }
    }
    rv = m_api->SCardReleaseContext(context);
    m_lastResult.store(quint32(rv));
    // Not silent, unlike the calls made through Ok: a failed release raises EPcscError.
    CheckResult(QStringLiteral("SCardReleaseContext"), quint32(rv), false);
}

bool TPCSCConnector::FailConnect()
{
    // Zeroed before the release, so that a Cancel arriving later does not pick up a context
    // already given up.
    m_waitContext.store(0);
    // Called without Ok, so LastResult keeps the code that made Connect fail.
    if (m_context != 0)
        m_api->SCardReleaseContext(m_context);
    m_context = 0;
    m_card = 0;
    m_readerName.clear();
    return false;
}

void TPCSCConnector::SetSendPci(DWORD Protocol)
{
    // The header sent with each command must name the protocol SCardConnect settled on, so this
    // has to run after every connect.
    if (Protocol & SCARD_PROTOCOL_T0)
        m_sendPci.dwProtocol = SCARD_PROTOCOL_T0;
    else if (Protocol & SCARD_PROTOCOL_T1)
        m_sendPci.dwProtocol = SCARD_PROTOCOL_T1;
    else
        m_sendPci.dwProtocol = SCARD_PROTOCOL_RAW;
    m_sendPci.cbPciLength = sizeof(SCARD_IO_REQUEST);
}

bool TPCSCConnector::Connect(const QString &ReaderName, int TimeoutMs)
{
    if (!Bound() || ReaderName.isEmpty() || m_cancelled.load())
        return false;
    // Drops an earlier connection, whose handles would be overwritten below.
    Disconnect();
    if (!Ok("SCardEstablishContext", m_api->SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &m_context))) {
        m_context = 0;
        return false;
    }
    // Published before the flag is read again. Cancel sets the flag first and reads the context
    // second, so either it sees this context or the next test sees the flag.
    m_waitContext.store(m_context);
    // Cancel may have come while the context was being made.
    if (m_cancelled.load())
        return FailConnect();
    // Kept after the call as well: Reconnect finds the reader by the same bytes.
    m_readerNameBytes = ReaderName.toUtf8();
    m_state = SCARD_READERSTATE{};
    m_state.szReader = m_readerNameBytes.constData();
    m_state.dwCurrentState = SCARD_STATE_UNAWARE;
    m_state.cbAtr = AtrLength;
    // With no known state and a zero timeout the call reports the reader's present state without
    // waiting.
    if (!Ok("SCardGetStatusChange", m_api->SCardGetStatusChange(m_context, 0, &m_state, 1)))
        return FailConnect();
    // Handing the last seen state back as the current one makes the next call block until
    // something changes. A change without a card uses up a round too, so with 500 ms the whole
    // wait is at most about 5 seconds, and may be shorter.
    for (int wait = 0; wait < 10 && !(m_state.dwEventState & SCARD_STATE_PRESENT); ++wait) {
        m_state.dwCurrentState = m_state.dwEventState;
        const LONG rv = m_api->SCardGetStatusChange(m_context, DWORD(qMax(TimeoutMs, 0)), &m_state, 1);
        m_lastResult.store(quint32(rv));
        if (rv == SCARD_E_TIMEOUT && !m_cancelled.load())
            continue;
        if (rv != SCARD_S_SUCCESS)
            return FailConnect();
    }
    const DWORD state = m_state.dwEventState;
    // Ten rounds without a card end here. A card can also be present but held exclusively
    // elsewhere or unresponsive, and then no connection is tried.
    if (!(state & SCARD_STATE_PRESENT) || (state & SCARD_STATE_UNAVAILABLE) || (state & SCARD_STATE_MUTE))
        return FailConnect();
    DWORD protocol = 0;
    if (!Ok("SCardConnect", m_api->SCardConnect(m_context, m_readerNameBytes.constData(), SCARD_SHARE_SHARED,
                                                PreferredProtocols, &m_card, &protocol)))
        return FailConnect();
    m_activeProtocol = protocol;
    SetSendPci(protocol);
    m_readerName = ReaderName;
    return true;
}

bool TPCSCConnector::WaitRemoved(const QString &ReaderName, int TimeoutMs)
{
    if (!Bound() || m_cancelled.load())
        return false;
    // Without a context (a reconnect after the card tool failed) there is no
    // card to watch: waiting would never end.
    if (m_context == 0)
        return true;
    m_readerNameBytes = ReaderName.toUtf8();
    m_state = SCARD_READERSTATE{};
    m_state.szReader = m_readerNameBytes.constData();
    // Claims that a card is there, so that its absence counts as a change.
    m_state.dwCurrentState = SCARD_STATE_PRESENT;
    m_state.cbAtr = AtrLength;
    // A timeout gives false just as a failure does; LastResult tells them apart.
    if (!Ok("SCardGetStatusChange", m_api->SCardGetStatusChange(m_context, DWORD(qMax(TimeoutMs, 0)), &m_state, 1)))
        return false;
    if (m_state.dwEventState & SCARD_STATE_PRESENT) {
        m_lastEventState = m_state.dwEventState;
        return false;
    }
    // Only the name is cleared: m_card and the context stay until Disconnect or the next Connect,
    // so HasCard can still be true.
    m_readerName.clear();
    return true;
}

void TPCSCConnector::Disconnect()
{
    if (!Bound())
        return;
    // The card handle belongs to the context, so it goes first. Failures are only recorded, and
    // the fields are zeroed in any case.
    if (m_card != 0)
        Ok("SCardDisconnect", m_api->SCardDisconnect(m_card, SCARD_LEAVE_CARD));
    m_card = 0;
    m_waitContext.store(0);
    if (m_context != 0)
        Ok("SCardReleaseContext", m_api->SCardReleaseContext(m_context));
    m_context = 0;
    m_readerName.clear();
}

void TPCSCConnector::Cancel()
{
    // The flag is set before the context is read, the reverse of the order in Connect, and it
    // stays set for the life of the object.
    m_cancelled.store(true);
    const SCARDCONTEXT context = m_waitContext.load();
    if (context != 0 && m_api->SCardCancel)
        m_api->SCardCancel(context);
}

QString TPCSCConnector::GetATR()
{
    if (!Bound() || m_card == 0)
        return QString();
    DWORD length = AtrLength;
    // The first call asks for the length only, the second fills a buffer of that size.
    if (Ok("SCardGetAttrib", m_api->SCardGetAttrib(m_card, SCARD_ATTR_ATR_STRING, nullptr, &length)) && length > 0) {
        std::vector<quint8> atr(length);
        if (Ok("SCardGetAttrib", m_api->SCardGetAttrib(m_card, SCARD_ATTR_ATR_STRING, atr.data(), &length)))
            return hexBytes(atr.data(), qMin<qsizetype>(length, qsizetype(atr.size())));
    }
    // Not every reader driver answers the attribute; the status has the ATR too.
    if (!m_api->SCardStatus)
        return QString();
    char name[1024];
    DWORD nameLength = sizeof(name);
    DWORD state = 0;
    DWORD protocol = 0;
    quint8 atr[255];
    DWORD atrLength = sizeof(atr);
    if (!Ok("SCardStatus", m_api->SCardStatus(m_card, name, &nameLength, &state, &protocol, atr, &atrLength)))
        return QString();
    return hexBytes(atr, qMin<qsizetype>(atrLength, qsizetype(sizeof(atr))));
}

// Relies on the context and reader name left by Connect. The card is reset, so what was set up on
// it before, such as a checked access code, has to be done again.
bool TPCSCConnector::Reconnect()
{
    if (!Ok("SCardDisconnect", m_api->SCardDisconnect(m_card, SCARD_RESET_CARD)))
        return false;
    m_card = 0;
    DWORD protocol = 0;
    if (!Ok("SCardConnect", m_api->SCardConnect(m_context, m_readerNameBytes.constData(), SCARD_SHARE_SHARED,
                                                PreferredProtocols, &m_card, &protocol)))
        return false;
    m_activeProtocol = protocol;
    SetSendPci(protocol);
    return true;
}

void TPCSCConnector::TraceCommand(const QByteArray &Apdu) const
{
    const auto *bytes = reinterpret_cast<const quint8 *>(Apdu.constData());
    // The data of VERIFY is the card's access code: never in a log.
    const bool secret = Apdu.size() > 5 && bytes[1] == 0x20;
    // The first five bytes are CLA, INS, P1, P2 and the data length. A VERIFY of 13 bytes thus
    // shows five bytes and then eight masked ones.
    QString text = QString::fromLatin1(Apdu.left(secret ? 5 : Apdu.size()).toHex(' ').toUpper());
    if (secret)
        text += QStringLiteral(" **").repeated(int(Apdu.size() - 5));
    pecLog()->Log(3, QStringLiteral("> ") + text);
}

bool TPCSCConnector::Transmit(quint8 CLA, quint8 INS, quint8 P1, quint8 P2, const QByteArray &Data, bool WithLe,
                              int &Length, std::span<quint8> Response, quint8 &SW1, quint8 &SW2)
{
    // Zeroed first, so zeros after a failure mean no answer came. Once the card has answered, SW1
    // and SW2 keep its last status even when the result is false, while Length is set only on
    // success.
    Length = 0;
    SW1 = 0;
    SW2 = 0;
    // The data length is sent as a single byte, hence the limit of 255.
    if (!Bound() || m_card == 0 || Data.size() > 255)
        return false;
    // The transaction keeps other applications from slipping a command in between this one and the
    // GET RESPONSE that fetches its answer.
    if (m_api->SCardBeginTransaction) {
        LONG rv = m_api->SCardBeginTransaction(m_card);
        // pcsc-lite reports a reset by another application here already,
        // before any command could see it.
        if (rv == SCARD_W_RESET_CARD) {
            if (!Reconnect())
                return false;
            rv = m_api->SCardBeginTransaction(m_card);
        }
        if (!Ok("SCardBeginTransaction", rv))
            return false;
    }

    // A lambda, so that each early return inside it still passes the end of the transaction below.
    const auto exchange = [&]() -> bool {
        if (m_api->SCardStatus) {
            char name[1024];
            DWORD nameLength = sizeof(name);
            DWORD state = 0;
            DWORD protocol = 0;
            quint8 atr[255];
            DWORD atrLength = sizeof(atr);
            if (!Ok("SCardStatus", m_api->SCardStatus(m_card, name, &nameLength, &state, &protocol, atr, &atrLength)))
                return false;
            if (!(state & CardThere))
                return false;
        }

        QByteArray apdu;
        // Four header bytes, the data length and Le make up the 6. For example 00 A4 00 00 with
        // data 3F 00 and Le becomes 00 A4 00 00 02 3F 00 FF; without data the length byte is left
        // out.
        apdu.reserve(6 + Data.size());
        apdu.append(char(CLA)).append(char(INS)).append(char(P1)).append(char(P2));
        if (!Data.isEmpty())
            apdu.append(char(Data.size())).append(Data);
        if (WithLe)
            apdu.append(char(0xFF));
        TraceCommand(apdu);

        quint8 answer[ReceiveBufferSize];
        DWORD answerLength = ReceiveAnnounced;
        const auto *command = reinterpret_cast<const quint8 *>(apdu.constData());
        LONG rv = m_api->SCardTransmit(m_card, &m_sendPci, command, DWORD(apdu.size()), nullptr, answer, &answerLength);
        while (rv == SCARD_W_RESET_CARD) {
            if (!Reconnect())
                return false;
            // The length is both input and output, so it is set again before the repeat. Reconnect
            // has refilled m_sendPci, so the repeat uses the new connection's protocol.
            answerLength = ReceiveAnnounced;
            rv = m_api->SCardTransmit(m_card, &m_sendPci, command, DWORD(apdu.size()), nullptr, answer, &answerLength);
        }
        // An answer has at least the two status bytes; the subtractions below rely on it.
        if (!Ok("SCardTransmit", rv) || answerLength < 2 || answerLength > sizeof(answer))
            return false;

        std::size_t written = 0;
        const auto append = [&](DWORD total) {
            const std::size_t count = total - 2;
            // Tested before copying, against the sum of all pieces so far, because a chained
            // answer arrives in several.
            if (written + count > Response.size())
                return false;
            std::memcpy(Response.data() + written, answer, count);
            written += count;
            return true;
        };
        SW1 = answer[answerLength - 2];
        SW2 = answer[answerLength - 1];
        // Only the status word is logged, not the answer's data.
        pecLog()->Log(3, QStringLiteral("< ") + hexBytes(answer + answerLength - 2, 2));
        if (dataFollows(SW1)) {
            if (!append(answerLength))
                return false;
            Length = int(written);
            return true;
        }
        // Any other status is a refusal; the caller finds it in SW1 and SW2.
        if (SW1 != 0x61)
            return false;
        while (SW1 == 0x61) {
            if (!append(answerLength))
                return false;
            // Status 61 xx says that xx more bytes are waiting, and SW2 asks for just that many.
            // After 61 10 the command is 00 C0 00 00 10; an answer of 18 bytes ending in 90 00
            // adds 16 to Response.
            const quint8 getResponse[5] = {0x00, 0xC0, 0x00, 0x00, SW2};
            answerLength = sizeof(answer);
            // With the protocol in use: a T=0 header on a T=1 card is refused.
            rv = m_api->SCardTransmit(m_card, &m_sendPci, getResponse, sizeof(getResponse), nullptr, answer,
                                      &answerLength);
            if (!Ok("SCardTransmit", rv) || answerLength < 2 || answerLength > sizeof(answer))
                return false;
            SW1 = answer[answerLength - 2];
            SW2 = answer[answerLength - 1];
            if (dataFollows(SW1)) {
                if (!append(answerLength))
                    return false;
                Length = int(written);
                return true;
            }
        }
        return false;
    };

    const bool result = exchange();
    // m_card is 0 when a reconnect inside the exchange failed, and then there is no handle to end
    // a transaction on.
    if (m_api->SCardEndTransaction && m_card != 0)
        Ok("SCardEndTransaction", m_api->SCardEndTransaction(m_card, SCARD_LEAVE_CARD));
    return result;
}
