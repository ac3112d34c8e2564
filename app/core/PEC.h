#pragma once

#include "pcsc_connector.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QThread>

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Holder data of a personal electronic card.
struct TCardData
{
    QString LastName;
    QString FirstName;
    QString MiddleName;
    QDate BirthDate; // null when the card gives no valid day
    QString BirthPlace;
    QString Gender;
    QString WIN;
    QString MilitaryPersonalNumber;
    QDate CardIssueDate;
};

// One field of a card layout: it occupies Length + Extra bytes from Offset
// of the file FileId. Kinds 1 to 4 are numbers, 5 and 6 texts.
struct TPECFieldDesc
{
    QString FieldName;
    quint16 FileId = 0;
    qint32 Kind = 0;
    quint16 Length = 0;
    quint16 Offset = 0;
    quint16 Extra = 0;
};

// A card layout: the five keys the card answers with, and its fields.
struct TPECFileFormat
{
    quint16 A = 0, B = 0, C = 0, D = 0, E = 0;
    std::array<TPECFieldDesc, 9> Fields;

    const TPECFieldDesc *Field(const QString &Name) const;
};

// The access code the holder-data read presents with VERIFY. It lives in
// the configuration, never in the program.
struct TPECAccessCode
{
    QByteArray Code; // 8 bytes
    quint8 Reference = 0;

    bool IsSet() const { return Code.size() == 8; }
    // Section "PEC" of an ini file: "AccessCode" as 16 hexadecimal digits,
    // "AccessCodeRef" the reference number (decimal or 0x...). Anything else
    // leaves the code unset.
    static TPECAccessCode FromIniFile(const QString &FileName);
};

// The waits of the reader thread, in milliseconds.
struct TPECReaderTimings
{
    int ConnectTimeoutMs = 2000;    // one of up to 10 waits for a card
    int SingleReadTimeoutMs = 1000; // the same in single-read mode
    int RemoveWaitMs = 2000;        // one wait for the card's removal
    int RemovePauseMs = 100;        // between those waits
    int AfterRemoveMs = 1000;
    int IdleMs = 200;               // at the end of every round
    int ToolReconnectMs = 100;      // reconnect after the card tool ran
    int ToolTimeoutMs = 30000;      // the card tool is killed after this
};

// What the card tool printed (standard output and error together), and
// whether it ended in time.
struct TPECToolOutput
{
    bool Finished = false;
    QByteArray Output;
};
using TPECToolRunner =
    std::function<TPECToolOutput(const QString &Program, const QStringList &Arguments, int TimeoutMs)>;

// Watches one PC/SC reader for a personal electronic card, reads its
// identifier and holder data, and hands them to the subscribers.
//
// Everything that talks to the card, including the card tool, runs in the
// reader thread. Deliveries are queued to the thread the reader was created
// in (the GUI thread) and carry their own copy of the card data; no lock is
// held while a callback runs, so a callback may Subscribe, Unsubscribe or
// GetReaderNames.
class TPECReader : public QThread
{
    Q_OBJECT
public:
    using TCallback = std::function<void(TPECReader *Reader)>;

    static constexpr uint StackSize = 4 * 1024 * 1024;
    static QString NoCard() { return QStringLiteral("!!NO_CARD!!"); }
    static QString DefaultToolPath() { return QStringLiteral("/usr/bin/pecapi2"); }
    static const std::array<TPECFileFormat, 7> &Layouts();
    // Answers to reset of the cards the reader reads; any other is ignored.
    static const QStringList &KnownCards();

    // Created without running; the creator sets the reader name and starts
    // it. Without a connector the reader binds pcsc-lite itself.
    explicit TPECReader(bool SingleRead, std::unique_ptr<TPCSCConnector> Connector = nullptr);
    // Stops the thread and waits for it.
    ~TPECReader() override;

    // Name when a reader of exactly that name is installed, else the first
    // reader, else the empty text.
    void SetReaderName(const QString &Name);
    QString ReaderName() const;
    void GetReaderNames(QStringList &List);
    bool SingleRead() const { return m_singleRead; }

    // Set before the thread starts.
    void SetToolPath(const QString &Path) { m_toolPath = Path; }
    QString ToolPath() const { return m_toolPath; }
    void SetToolRunner(TPECToolRunner Runner) { m_toolRunner = std::move(Runner); }
    void SetAccessCode(const TPECAccessCode &Code) { m_accessCode = Code; }
    void SetTimings(const TPECReaderTimings &Timings) { m_timings = Timings; }

    // Clears the card identifier, so that the next card read is delivered
    // anew. Owner is only a key.
    void Subscribe(const void *Owner, TCallback Callback);
    void Unsubscribe(const void *Owner);

    // What the delivery being handled carries; read in the GUI thread. The
    // identifier is empty for "card removed" and NoCard() when a single read
    // found none.
    QString CardId() const { return m_shownId; }
    const TCardData &CardData() const { return m_shownData; }

    // Asks the thread to end; every pause and wait for a card ends at once.
    // Wait for it with wait().
    void Terminate();
    bool Terminated() const;

    // The tool's output lines, by position, as holder data.
    static TCardData ParseToolOutput(const QByteArray &Output);

protected:
    void run() override;

private:
    struct TSubscriberInfo
    {
        const void *Owner = nullptr;
        TCallback Callback;
        bool Active = true;
        QString LastCardId;
    };

    void ExecuteContinuous();
    void ExecuteSingle();
    bool HasSubscribers() const;
    // False once the thread is told to end.
    bool Pause(int Ms);

    QString ReadCardId();
    TCardData ReadHolderData(const QString &Reader);
    bool ReadByApdu(TCardData &Data);
    void ReadByTool(const QString &Reader, TCardData &Data);
    QString ReadField(const TPECFieldDesc &Field);
    bool Command(quint8 CLA, quint8 INS, quint8 P1, quint8 P2, const QByteArray &Data, bool WithLe,
                 QByteArray *Answer = nullptr);

    void Post(const QString &CardId, const TCardData &Data, std::vector<const void *> Owners);
    void Deliver(const QString &CardId, const TCardData &Data, const std::vector<const void *> &Owners);

    const bool m_singleRead;
    std::unique_ptr<TPCSCConnector> m_connector;
    QString m_toolPath = DefaultToolPath();
    TPECToolRunner m_toolRunner;
    TPECAccessCode m_accessCode;
    TPECReaderTimings m_timings;

    // Guards the subscribers, the reader name and the card identifier.
    mutable std::mutex m_lock;
    std::vector<TSubscriberInfo> m_subscribers;
    QString m_readerName;
    QString m_cardId;

    // Reader thread only.
    TCardData m_cardData;
    quint16 m_selectedFile = 0;

    // GUI thread only.
    QString m_shownId;
    TCardData m_shownData;

    mutable std::mutex m_waitLock;
    std::condition_variable m_wake;
    bool m_terminated = false;
};
