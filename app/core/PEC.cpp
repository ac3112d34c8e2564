/*
 * Runs a thread that waits for a smart card, reads an identifier and the holder's data from it,
 * and reports them to subscribers in the thread this object belongs to. run() picks the continuous
 * loop or the single read; both obtain the data through ReadHolderData, which uses either card
 * commands or an external tool, and pass the result on through Post and Deliver. m_lock covers the
 * state shared with other threads, while m_waitLock covers only the end flag, so a pause can be
 * woken without touching the subscribers.
 */
#include "PEC.h"

#include "LogCategories.h"
#include "cxlogger.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTextCodec>

#include <algorithm>
#include <chrono>

namespace {

// Fields of the three layout variants, in the order every layout lists them.
using FieldRow = std::array<TPECFieldDesc, 9>;

// Offsets must be given in the order of the rows below. In the third variant BirthPlace starts at
// 7 and takes 150 + 2 bytes, so it ends at 159, where CardIssueDate begins.
FieldRow variant(quint16 winFile, const std::array<quint16, 9> &offsets, quint16 placeExtra)
{
    return {{
        {QStringLiteral("WIN"), winFile, 1, 5, offsets[0], 0},
        {QStringLiteral("BirthDate"), 0x1002, 3, 2, offsets[1], 0},
        {QStringLiteral("BirthPlace"), 0x1002, 6, 150, offsets[2], placeExtra},
        {QStringLiteral("CardIssueDate"), 0x1002, 3, 2, offsets[3], 0},
        {QStringLiteral("FirstName"), 0x1002, 5, 40, offsets[4], 0},
        {QStringLiteral("GenderCode"), 0x1002, 2, 1, offsets[5], 0},
        {QStringLiteral("LastName"), 0x1002, 5, 40, offsets[6], 0},
        {QStringLiteral("MiddleName"), 0x1002, 5, 40, offsets[7], 0},
        {QStringLiteral("MilitaryPersonalNumber"), 0x1002, 5, 9, offsets[8], 0},
    }};
}

TPECFileFormat layout(quint16 a, quint16 b, quint16 c, quint16 d, quint16 e, const FieldRow &fields)
{
    TPECFileFormat format;
    format.A = a;
    format.B = b;
    format.C = c;
    format.D = d;
    format.E = e;
    format.Fields = fields;
    return format;
}

// The order in which the holder data are read.
const std::array<const char *, 9> ReadOrder = {"WIN",        "BirthDate",  "LastName",
                                               "FirstName",  "MiddleName", "MilitaryPersonalNumber",
                                               "BirthPlace", "GenderCode", "CardIssueDate"};

// A card date: N div 372 years after 1900, (N div 31) mod 12 months, N mod 31 days.
QDate dateFromNumber(const QString &text)
{
    bool ok = false;
    // Example: 33618 / 372 = 90 gives 1990, 33618 / 31 = 1084 and 1084 % 12 = 4 gives May, 33618 %
    // 31 = 14 gives the 15th.
    quint64 n = text.toULongLong(&ok);
    if (!ok)
        n = 0;
    const QDate date(int(n / 372 + 1900), int((n / 31) % 12 + 1), int(n % 31 + 1));
    // Every month has 31 slots in this numbering, so a number can name a day that does not exist:
    // 61 would be 31 February 1900 and gives a null date.
    return date.isValid() ? date : QDate();
}

// "yyyymmdd" as the card tool prints dates.
QDate dateFromTool(const QString &text)
{
    // Missing or non-numeric parts convert to 0, and a month or day of 0 is not valid, so short
    // text ends as a null date.
    const QDate date(text.mid(0, 4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    return date.isValid() ? date : QDate();
}

QString genderText(const QString &code)
{
    return code == QLatin1String("2") ? QStringLiteral("женский") : QStringLiteral("мужской");
}

QString decode1251(const QByteArray &bytes)
{
    // codecForName returns null when Qt has no such codec. The Latin-1 fallback keeps digits and
    // ASCII letters readable, but not Cyrillic.
    if (QTextCodec *codec = QTextCodec::codecForName("windows-1251"))
        return codec->toUnicode(bytes);
    return QString::fromLatin1(bytes);
}

// The default tool runner. Start and finish are waited for separately, each with the full
// time-out, so a call can take up to twice TimeoutMs. Either wait failing gives an unfinished
// result with no output.
TPECToolOutput runProcess(const QString &Program, const QStringList &Arguments, int TimeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Program, Arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(TimeoutMs))
        return {};
    if (!process.waitForFinished(TimeoutMs)) {
        process.kill();
        // kill() does not wait for the process to go. It must be gone before the QProcess is
        // destroyed and before the caller connects to the card reader again.
        process.waitForFinished(-1);
        return {};
    }
    return {true, process.readAll()};
}

} // namespace

// The pointer leads into this format and lives as long as it does; null when no field has that
// name.
const TPECFieldDesc *TPECFileFormat::Field(const QString &Name) const
{
    for (const TPECFieldDesc &field : Fields) {
        if (field.FieldName == Name)
            return &field;
    }
    return nullptr;
}

TPECAccessCode TPECAccessCode::FromIniFile(const QString &FileName)
{
    TPECAccessCode result;
    if (!QFileInfo::exists(FileName))
        return result;
    QSettings ini(FileName, QSettings::IniFormat);
    const QString hex = ini.value(QStringLiteral("PEC/AccessCode")).toString().trimmed();
    bool ok = false;
    // Base 0 lets the prefix choose the base: "0x10" is 16, and "010" is octal 8.
    const uint reference = ini.value(QStringLiteral("PEC/AccessCodeRef")).toString().trimmed().toUInt(&ok, 0);
    const QByteArray code = QByteArray::fromHex(hex.toLatin1());
    // fromHex skips characters that are not hexadecimal digits, so the digits are checked on the
    // text itself. The reference is limited to 0xFF because it travels as a single command byte.
    const bool hexOnly = std::all_of(hex.cbegin(), hex.cend(), [](QChar c) { return isxdigit(c.toLatin1()); });
    if (!ok || reference > 0xFF || hex.size() != 16 || !hexOnly || code.size() != 8)
        return result;
    result.Code = code;
    result.Reference = quint8(reference);
    return result;
}

// Built once, on first use, and never changed, so pointers into it stay valid. The order matters:
// ReadByApdu falls back to the first entry and takes the first match when several layouts agree.
const std::array<TPECFileFormat, 7> &TPECReader::Layouts()
{
    static const std::array<TPECFileFormat, 7> layouts = [] {
        // In x and y the WIN has file 0x1001 to itself, so BirthDate can also start at offset 0 of
        // 0x1002. In z the WIN takes the first five bytes of 0x1002 and BirthDate follows at 5.
        const FieldRow x = variant(0x1001, {0, 0, 2, 152, 304, 344, 345, 385, 427}, 0);
        const FieldRow y = variant(0x1001, {0, 0, 2, 152, 306, 346, 347, 387, 427}, 0);
        const FieldRow z = variant(0x1002, {0, 5, 7, 159, 313, 353, 354, 394, 434}, 2);
        return std::array<TPECFileFormat, 7>{
            layout(1, 0, 5, 82, 0, x), layout(1, 0, 5, 82, 2, y), layout(1, 0, 5, 83, 0, x),
            layout(1, 0, 5, 83, 2, y), layout(1, 0, 5, 85, 1, z), layout(1, 0, 5, 86, 1, z),
            layout(1, 1, 6, 87, 1, z),
        };
    }();
    return layouts;
}

// Compared as whole, case-sensitive text with what GetATR returns, so a new entry needs the same
// form: upper-case digits without separators.
const QStringList &TPECReader::KnownCards()
{
    static const QStringList atrs = {QStringLiteral("3B9E96008031C0654D4700000072F7418107"),
                                     QStringLiteral("3B88800100FFFF017781A72079")};
    return atrs;
}

TPECReader::TPECReader(bool SingleRead, std::unique_ptr<TPCSCConnector> Connector)
    : m_singleRead(SingleRead), m_connector(std::move(Connector)), m_toolRunner(runProcess)
{
    // The other methods use the connector without a null check.
    if (!m_connector)
        m_connector = std::make_unique<TPCSCConnector>();
    // The stack size counts only when the thread starts, so it has to be set before start().
    setStackSize(StackSize);
}

TPECReader::~TPECReader()
{
    // The thread uses the members, so it must have ended before they are destroyed. wait() returns
    // at once if it was never started.
    Terminate();
    wait();
    m_connector->Disconnect();
}

// The list of readers is refreshed before the name is looked up. A running continuous loop copies
// the name at the top of each round, so a change takes effect from the next round.
void TPECReader::SetReaderName(const QString &Name)
{
    std::lock_guard guard(m_lock);
    m_connector->ListReaders();
    const QStringList &readers = m_connector->Readers();
    if (readers.contains(Name))
        m_readerName = Name;
    else
        m_readerName = readers.isEmpty() ? QString() : readers.first();
}

QString TPECReader::ReaderName() const
{
    std::lock_guard guard(m_lock);
    return m_readerName;
}

void TPECReader::GetReaderNames(QStringList &List)
{
    std::lock_guard guard(m_lock);
    m_connector->ListReaders();
    List = m_connector->Readers();
}

void TPECReader::Subscribe(const void *Owner, TCallback Callback)
{
    std::lock_guard guard(m_lock);
    // With the identifier cleared, the next card read counts as changed even if it is the same
    // card.
    m_cardId.clear();
    for (TSubscriberInfo &subscriber : m_subscribers) {
        // An entry that was switched off but not yet erased is revived in place, so an owner has
        // at most one entry.
        if (subscriber.Owner == Owner) {
            subscriber.Callback = std::move(Callback);
            subscriber.Active = true;
            return;
        }
    }
    m_subscribers.push_back({Owner, std::move(Callback), true, QString()});
}

// Only marks the entry. Deliver skips inactive entries, so a delivery already queued no longer
// reaches this owner; the continuous loop erases the entry at the end of its round.
void TPECReader::Unsubscribe(const void *Owner)
{
    std::lock_guard guard(m_lock);
    for (TSubscriberInfo &subscriber : m_subscribers) {
        if (subscriber.Owner == Owner)
            subscriber.Active = false;
    }
}

bool TPECReader::HasSubscribers() const
{
    std::lock_guard guard(m_lock);
    return std::any_of(m_subscribers.cbegin(), m_subscribers.cend(),
                       [](const TSubscriberInfo &s) { return s.Active; });
}

void TPECReader::Terminate()
{
    {
        // Setting the flag under the lock keeps the wake-up from falling between the check and the
        // sleep in Pause, where it would be lost.
        std::lock_guard guard(m_waitLock);
        m_terminated = true;
    }
    m_wake.notify_all();
    // A wait for a card lasts up to ten times the connect time-out otherwise.
    m_connector->Cancel();
}

bool TPECReader::Terminated() const
{
    std::lock_guard guard(m_waitLock);
    return m_terminated;
}

bool TPECReader::Pause(int Ms)
{
    std::unique_lock lock(m_waitLock);
    // wait_for returns the predicate's value, so a thread already told to end does not sleep at
    // all.
    return !m_wake.wait_for(lock, std::chrono::milliseconds(qMax(Ms, 0)), [this] { return m_terminated; });
}

void TPECReader::run()
{
    // An exception leaving run() would end the whole program. Here it is logged and only this
    // thread stops.
    try {
        if (m_singleRead)
            ExecuteSingle();
        else
            ExecuteContinuous();
    } catch (...) {
        const std::unique_ptr<Exception> failure = xp::currentException();
        TLogSystem::GetLogger(QStringLiteral("thread"))->LogException(this, *failure, QStringLiteral("thread.execute"));
    }
    // The card's context belongs to this thread.
    m_connector->Disconnect();
}

// A round connects, reads a known card, queues the deliveries and stays until the card is taken
// out. Removal is reported only by a later round in which Connect finds no card, so the same card
// put back before that causes no second delivery.
void TPECReader::ExecuteContinuous()
{
    while (!Terminated()) {
        const QString reader = ReaderName();
        if (HasSubscribers() && m_connector->Connect(reader, m_timings.ConnectTimeoutMs)) {
            // An unknown card is not read, but its removal is still awaited below, so it is not
            // connected to over and over.
            if (KnownCards().contains(m_connector->GetATR())) {
                const QString id = ReadCardId();
                bool changed = false;
                {
                    // Subscribe may clear m_cardId from another thread, so comparing and storing
                    // are one locked step. The lock is released before the slow reading of the
                    // holder data.
                    std::lock_guard guard(m_lock);
                    changed = id != m_cardId;
                    if (changed)
                        m_cardId = id;
                }
                if (changed) {
                    m_cardData = ReadHolderData(reader);
                    std::vector<const void *> owners;
                    {
                        std::lock_guard guard(m_lock);
                        for (TSubscriberInfo &subscriber : m_subscribers) {
                            // Subscribe resets the shared identifier for all, so this check keeps
                            // owners that already have this card from getting it again.
                            if (subscriber.Active && subscriber.LastCardId != id) {
                                subscriber.LastCardId = id;
                                owners.push_back(subscriber.Owner);
                            }
                        }
                    }
                    Post(id, m_cardData, std::move(owners));
                }
            }
            // Removal is awaited in short turns so that the end flag is looked at between them.
            while (!Terminated() && !m_connector->WaitRemoved(reader, m_timings.RemoveWaitMs))
                Pause(m_timings.RemovePauseMs);
            m_connector->Disconnect();
            Pause(m_timings.AfterRemoveMs);
        } else if (HasSubscribers()) {
            m_cardData = TCardData();
            std::vector<const void *> owners;
            {
                std::lock_guard guard(m_lock);
                m_cardId.clear();
                for (TSubscriberInfo &subscriber : m_subscribers) {
                    // Only subscribers that were told of a card hear of its removal; the others
                    // would otherwise get an empty delivery in every idle round.
                    if (subscriber.Active && !subscriber.LastCardId.isEmpty()) {
                        subscriber.LastCardId.clear();
                        owners.push_back(subscriber.Owner);
                    }
                }
            }
            Post(QString(), m_cardData, std::move(owners));
        }
        {
            std::lock_guard guard(m_lock);
            std::erase_if(m_subscribers, [](const TSubscriberInfo &s) { return !s.Active; });
        }
        Pause(m_timings.IdleMs);
    }
}

// Reads once and ends. A card of unknown type gives no delivery at all, while no card gives one
// with NoCard(). Every active subscriber is addressed, whatever it received before.
void TPECReader::ExecuteSingle()
{
    const QString reader = ReaderName();
    QString id;
    if (m_connector->Connect(reader, m_timings.SingleReadTimeoutMs)) {
        if (!KnownCards().contains(m_connector->GetATR()))
            return;
        id = ReadCardId();
        {
            std::lock_guard guard(m_lock);
            m_cardId = id;
        }
        m_cardData = ReadHolderData(reader);
    } else {
        id = NoCard();
        m_cardData = TCardData();
        // This guard ends with the else branch. The mutex is not recursive, so it must be free
        // before it is locked again below.
        std::lock_guard guard(m_lock);
        m_cardId = id;
    }
    std::vector<const void *> owners;
    {
        std::lock_guard guard(m_lock);
        for (TSubscriberInfo &subscriber : m_subscribers) {
            if (subscriber.Active) {
                subscriber.LastCardId = id;
                owners.push_back(subscriber.Owner);
            }
        }
    }
    Post(id, m_cardData, std::move(owners));
}

// Only the owners' keys travel with the data. Deliver looks the callbacks up again, so a change of
// subscription made in between still counts.
void TPECReader::Post(const QString &CardId, const TCardData &Data, std::vector<const void *> Owners)
{
    if (Owners.empty())
        return;
    // Queued to this object's thread; dropped when the reader is gone first.
    QMetaObject::invokeMethod(
        this, [this, CardId, Data, Owners = std::move(Owners)] { Deliver(CardId, Data, Owners); },
        Qt::QueuedConnection);
}

void TPECReader::Deliver(const QString &CardId, const TCardData &Data, const std::vector<const void *> &Owners)
{
    // Set before the callbacks run, because they fetch the card through CardId() and CardData().
    m_shownId = CardId;
    m_shownData = Data;
    for (const void *owner : Owners) {
        TCallback callback;
        {
            std::lock_guard guard(m_lock);
            for (const TSubscriberInfo &subscriber : m_subscribers) {
                if (subscriber.Owner == owner && subscriber.Active) {
                    // Copied so that the call can be made after the lock is released, and stays
                    // valid even if the entry is changed or erased meanwhile.
                    callback = subscriber.Callback;
                    break;
                }
            }
        }
        if (!callback)
            continue;
        // A failing subscriber is logged and the next ones are still called; the exception must
        // not reach Qt's event loop either.
        try {
            callback(this);
        } catch (...) {
            const std::unique_ptr<Exception> failure = xp::currentException();
            TLogSystem::GetLogger(QStringLiteral("thread"))->LogException(this, *failure, QStringLiteral("TPECReader.Deliver"));
        }
    }
}

// The result is that of Transmit. Answer is written only on success, so callers test the result
// before they look at the bytes or their number.
bool TPECReader::Command(quint8 CLA, quint8 INS, quint8 P1, quint8 P2, const QByteArray &Data, bool WithLe,
                         QByteArray *Answer)
{
    // The buffer size the card commands were made for.
    std::array<quint8, 2048> buffer;
    int length = 0;
    quint8 sw1 = 0;
    quint8 sw2 = 0;
    if (!m_connector->Transmit(CLA, INS, P1, P2, Data, WithLe, length, buffer, sw1, sw2))
        return false;
    if (Answer)
        *Answer = QByteArray(reinterpret_cast<const char *>(buffer.data()), length);
    return true;
}

QString TPECReader::ReadCardId()
{
    // The explicit length is needed because the identifier contains a zero byte, at which a plain
    // C string would end. The same holds for the identifiers in ReadByApdu.
    static const QByteArray masterFile("\x3F\x00", 2);
    if (!Command(0x00, 0xA4, 0x00, 0x0C, masterFile, true))
        return QString();
    QByteArray answer;
    // The first 8 bytes of the answer become 16 upper-case digits.
    if (Command(0x80, 0xFE, 0x06, 0x00, QByteArray(), true, &answer))
        return QString::fromLatin1(answer.left(8).toHex().toUpper());
    // The card still reaches the subscribers, under an identifier no person has.
    QByteArray random(9, '\0');
    for (char &byte : random)
        byte = char(QRandomGenerator::global()->bounded(256));
    // Nine bytes give 18 digits after the prefix. A new value is drawn on each read, so such a
    // card counts as a new one every time.
    return QStringLiteral("FICTIVE_") + QString::fromLatin1(random.toHex().toUpper());
}

TCardData TPECReader::ReadHolderData(const QString &Reader)
{
    // Every field starts empty: a failed read must not show the previous holder.
    TCardData data;
    // An empty tool path sends these readers through the card commands too. With a path set but no
    // file there, the data stay empty and the card commands are not tried.
    if (Reader.contains(QLatin1String("SCAN BIO")) && !m_toolPath.isEmpty()) {
        if (QFileInfo::exists(m_toolPath))
            ReadByTool(Reader, data);
    } else if (!ReadByApdu(data)) {
        data = TCardData();
    }
    return data;
}

bool TPECReader::ReadByApdu(TCardData &Data)
{
    if (!m_accessCode.IsSet()) {
        pecLog()->Log(1, QStringLiteral("Holder data not read: the card access code is not configured"));
        return false;
    }
    // The steps build on each other, and || stops at the first failure. The code is presented once
    // per read; cards commonly count wrong codes, so a retry loop here could block the card.
    if (!Command(0x00, 0xA4, 0x00, 0x0C, QByteArray("\x3F\x00", 2), true)
        || !Command(0x00, 0xA4, 0x00, 0x0C, QByteArray("\x21\x00", 2), true)
        || !Command(0x00, 0x20, 0x00, m_accessCode.Reference, m_accessCode.Code, false))
        return false;

    QByteArray keys;
    QByteArray keyE;
    if (!Command(0x00, 0xA4, 0x00, 0x0C, QByteArray("\x10\x00", 2), true)
        || !Command(0x00, 0xB0, 0x00, 0x00, QByteArray(), true, &keys) || keys.size() < 7
        || !Command(0x00, 0xA4, 0x00, 0x0C, QByteArray("\x10\x2B", 2), true)
        || !Command(0x00, 0xB0, 0x00, 0x00, QByteArray(), true, &keyE) || keyE.size() < 2)
        return false;
    // char may be signed; without the step through quint8 a byte from 0x80 up would be extended to
    // a wrong 16-bit value.
    const auto byte = [](const QByteArray &b, int i) { return quint16(quint8(b[i])); };
    const quint16 a = byte(keys, 0);
    const quint16 b = byte(keys, 1);
    const quint16 c = quint16(byte(keys, 2) << 8 | byte(keys, 3));
    // Byte 4 is skipped. Example: keys 01 00 00 05 xx 00 52 with keyE 00 02 give 1, 0, 5, 82, 2,
    // the second layout.
    const quint16 d = quint16(byte(keys, 5) << 8 | byte(keys, 6));
    const quint16 e = quint16(byte(keyE, 0) << 8 | byte(keyE, 1));

    // The default layout unless one matches on five keys, then four, three, two.
    const auto &layouts = Layouts();
    const TPECFileFormat *format = &layouts[0];
    // A and B must match in every pass; C, D and E are dropped from the last one on. Keys 1, 0, 5,
    // 84, 2 match nothing with five or four keys, and with three they take the first layout.
    const auto matching = [&](int keyCount) -> const TPECFileFormat * {
        for (const TPECFileFormat &f : layouts) {
            const bool match = f.A == a && f.B == b && (keyCount < 3 || f.C == c) && (keyCount < 4 || f.D == d)
                               && (keyCount < 5 || f.E == e);
            if (match)
                return &f;
        }
        return nullptr;
    };
    for (int keyCount = 5; keyCount >= 2; --keyCount) {
        if (const TPECFileFormat *f = matching(keyCount)) {
            format = f;
            break;
        }
    }
    // The selections above bypass this memory, and the card may have changed since the last read.
    // No layout uses file 0, so the first field is sure to select its file.
    m_selectedFile = 0;

    QHash<QString, QString> values;
    // The WIN comes first and the other fields share one file, so at most two files are selected
    // when no selection fails. A field that cannot be read stays empty and the rest are still
    // read.
    for (const char *name : ReadOrder) {
        if (const TPECFieldDesc *field = format->Field(QLatin1String(name)))
            values.insert(QLatin1String(name), ReadField(*field));
    }
    Data.WIN = values.value(QStringLiteral("WIN"));
    Data.LastName = values.value(QStringLiteral("LastName"));
    Data.FirstName = values.value(QStringLiteral("FirstName"));
    Data.MiddleName = values.value(QStringLiteral("MiddleName"));
    Data.MilitaryPersonalNumber = values.value(QStringLiteral("MilitaryPersonalNumber"));
    Data.BirthPlace = values.value(QStringLiteral("BirthPlace"));
    Data.BirthDate = dateFromNumber(values.value(QStringLiteral("BirthDate")));
    Data.CardIssueDate = dateFromNumber(values.value(QStringLiteral("CardIssueDate")));
    Data.Gender = genderText(values.value(QStringLiteral("GenderCode")));
    return true;
}

QString TPECReader::ReadField(const TPECFieldDesc &Field)
{
    // Selecting is skipped while the fields stay in one file. After a failed selection the
    // remembered file is unchanged, so the next field tries again.
    if (Field.FileId != m_selectedFile) {
        const char id[2] = {char(Field.FileId >> 8), char(Field.FileId & 0xFF)};
        const QByteArray file(id, 2);
        if (!Command(0x00, 0xA4, 0x00, 0x04, file, true))
            return QString();
        m_selectedFile = Field.FileId;
    }
    QByteArray answer;
    // The offset is split into high and low byte: 434 is sent as 01 and B2.
    if (!Command(0x00, 0xB0, quint8(Field.Offset >> 8), quint8(Field.Offset & 0xFF), QByteArray(), true, &answer))
        return QString();
    const QByteArray bytes = answer.left(Field.Length + Field.Extra);
    if (Field.Kind >= 1 && Field.Kind <= 4) {
        if (bytes.isEmpty())
            return QString();
        // The bytes are read with the highest first: 83 52 becomes "33618".
        quint64 value = 0;
        for (char byte : bytes)
            value = value << 8 | quint8(byte);
        return QString::number(value);
    }
    if (Field.Kind == 5 || Field.Kind == 6) {
        // The text ends at the first control or zero byte. The cast matters: Cyrillic bytes lie
        // above 0x7F and would be negative in a signed char, cutting the text at its first letter.
        const auto end = std::find_if(bytes.cbegin(), bytes.cend(), [](char byte) { return quint8(byte) < 32; });
        return decode1251(bytes.left(end - bytes.cbegin()));
    }
    return QString();
}

TCardData TPECReader::ParseToolOutput(const QByteArray &Output)
{
    QStringList lines = QString::fromUtf8(Output).split(QLatin1Char('\n'));
    // Only the empty piece after the final line break goes. Other empty lines stay, because a
    // line's position tells which field it is.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    TCardData data;
    // Lines are counted from 1, and a missing one reads as empty text.
    const auto line = [&](int number) { return lines.size() >= number ? lines.at(number - 1) : QString(); };
    const int count = int(lines.size());
    data.WIN = line(1);
    data.LastName = line(2);
    data.FirstName = line(3);
    data.MiddleName = line(4);
    if (count >= 5)
        data.BirthDate = dateFromTool(line(5));
    data.BirthPlace = line(6);
    data.MilitaryPersonalNumber = line(7);
    // genderText gives a text even for an empty code, so a missing line must not reach it.
    if (count >= 8)
        data.Gender = genderText(line(8));
    if (count >= 9)
        data.CardIssueDate = dateFromTool(line(9));
    return data;
}

void TPECReader::ReadByTool(const QString &Reader, TCardData &Data)
{
    // The tool opens the reader itself.
    m_connector->Disconnect();
    // The fields are asked for in the order in which ParseToolOutput expects the lines; a name
    // moved or added here must be matched there.
    const QStringList arguments = {QStringLiteral("--mrz"),        QStringLiteral("--utf8"),
                                   QStringLiteral("WIN"),          QStringLiteral("LastName"),
                                   QStringLiteral("FirstName"),    QStringLiteral("MiddleName"),
                                   QStringLiteral("BirthDate"),    QStringLiteral("BirthPlace"),
                                   QStringLiteral("MilitaryPersonalNumber"), QStringLiteral("GenderCode"),
                                   QStringLiteral("CardIssueDate")};
    const TPECToolOutput output = m_toolRunner ? m_toolRunner(m_toolPath, arguments, m_timings.ToolTimeoutMs)
                                               : TPECToolOutput();
    if (output.Finished)
        Data = ParseToolOutput(output.Output);
    else
        pecLog()->Log(1, QStringLiteral("Card tool did not finish: ") + m_toolPath);
    // Connected again, so that the card's removal can be watched.
    m_connector->Connect(Reader, m_timings.ToolReconnectMs);
}
