#include "BSON.h"
#include "BsonReader.h"

#include "DateUtils.h"

#include <QFile>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(QOVA_SANITIZER_ADDRESS)
#define XP_BSON_POOL 0
#else
#define XP_BSON_POOL 1
#endif

// Memory of elements, documents and their lists. A read allocates all of
// them from one arena by bumping a pointer: reading is most of the work of
// every answer. Everything else comes from per-thread free lists. Each
// block has a header naming its arena (none for free-list blocks), so any
// block can be freed on its own, on any thread; an arena goes when its last
// block does. Under AddressSanitizer all of it is plain new/delete.

namespace {

constexpr std::size_t Header = 16; // keeps blocks 16-byte aligned
constexpr std::size_t Granule = 16;
constexpr std::size_t Classes = 32;
constexpr std::size_t MaxPooled = Granule * Classes;

class Arena;

// The library is linked, never loaded at run time, so its thread-locals can
// sit in the static TLS block: one instruction to reach instead of a call.
#if defined(__GNUC__)
#define XP_FAST_TLS __attribute__((tls_model("initial-exec")))
#else
#define XP_FAST_TLS
#endif

Arena *&currentArena()
{
    static thread_local Arena *arena XP_FAST_TLS = nullptr;
    return arena;
}

class Arena
{
public:
    static constexpr std::size_t FirstChunk = 4096;
    static constexpr std::size_t MaxChunk = 256 * 1024;

    // inputSize: the bytes the read may take; its elements need a few times
    // that, so that most reads fill a single chunk.
    explicit Arena(qint64 inputSize)
        : m_chunkSize(std::clamp<std::size_t>(std::size_t(std::max<qint64>(inputSize, 0)) * 8, FirstChunk, MaxChunk) / 2)
    {
    }

    [[gnu::always_inline]] void *allocate(std::size_t size)
    {
        const std::size_t n = (size + Header + 15) & ~std::size_t(15);
        if (std::size_t(m_end - m_next) < n)
            addChunk(n);
        char *block = m_next;
        m_next += n;
        ++m_live;
        *reinterpret_cast<Arena **>(block) = this;
        return block + Header;
    }

    void release(std::size_t blocks = 1)
    {
        m_live -= blocks;
        if (m_live == 0 && !m_filling)
            destroy();
    }

    // While a read fills the arena it stays even when empty.
    void finishFilling()
    {
        m_filling = false;
        if (m_live == 0)
            delete this;
    }

    // Kept out of the release above, which runs once for every block freed.
    [[gnu::noinline]] void destroy() { delete this; }

    ~Arena()
    {
        while (m_chunks) {
            Chunk *next = m_chunks->next;
            std::free(m_chunks);
            m_chunks = next;
        }
    }

private:
    struct Chunk
    {
        Chunk *next;
        std::size_t size;
    };
    static constexpr std::size_t ChunkHeader = (sizeof(Chunk) + 15) & ~std::size_t(15);

    [[gnu::noinline]] void addChunk(std::size_t need)
    {
        m_chunkSize = std::min(MaxChunk, m_chunkSize ? m_chunkSize * 2 : FirstChunk);
        const std::size_t size = std::max(m_chunkSize, need + ChunkHeader);
        auto *chunk = static_cast<Chunk *>(std::aligned_alloc(16, (size + 15) & ~std::size_t(15)));
        if (!chunk)
            throw std::bad_alloc();
        chunk->next = m_chunks;
        chunk->size = size;
        m_chunks = chunk;
        m_next = reinterpret_cast<char *>(chunk) + ChunkHeader;
        m_end = reinterpret_cast<char *>(chunk) + size;
    }

    Chunk *m_chunks = nullptr;
    char *m_next = nullptr;
    char *m_end = nullptr;
    std::size_t m_chunkSize = 0;
    std::size_t m_live = 0;
    bool m_filling = true;
};

// Per-thread free lists of blocks in 16-byte classes. A block freed on
// another thread simply joins that thread's list; lists are emptied when
// their thread ends.
constexpr quint32 capacityOf(std::size_t cls)
{
    return quint32((256u * 1024u) / ((cls + 1) * Granule + Header)); // about 256 KiB a class
}

// What sits in front of every block.
struct BlockHeader
{
    Arena *arena;      // null for free-list and heap blocks
    BlockHeader *next; // next free block while the block is in a free list
};
static_assert(sizeof(BlockHeader) == Header);

struct FreeLists
{
    BlockHeader *head[Classes];
    quint32 count[Classes];
    bool registered;
    bool gone;
};

FreeLists &freeLists()
{
    // Trivial type: zero-initialised, no guard on access.
    static thread_local FreeLists lists XP_FAST_TLS;
    return lists;
}

struct FreeListReaper
{
    ~FreeListReaper()
    {
        FreeLists &lists = freeLists();
        for (std::size_t c = 0; c < Classes; ++c) {
            while (BlockHeader *b = lists.head[c]) {
                lists.head[c] = b->next;
                ::operator delete(b);
            }
            lists.count[c] = 0;
        }
        // Blocks freed later on this thread (static destructors) go to the heap.
        lists.gone = true;
    }
};

void registerReaper(FreeLists &lists)
{
    static thread_local FreeListReaper reaper;
    (void)reaper;
    lists.registered = true;
}

void *heapBlock(std::size_t bytes)
{
    auto *block = static_cast<BlockHeader *>(::operator new(bytes));
    block->arena = nullptr;
    return reinterpret_cast<char *>(block) + Header;
}

// Makes the reads on this thread allocate from a fresh arena until it ends.
// The arena owns itself: it goes with the last of its blocks.
class ArenaScope
{
public:
    explicit ArenaScope(qint64 inputSize)
    {
        if (XP_BSON_POOL) {
            m_previous = currentArena();
            m_arena = new Arena(inputSize);
            currentArena() = m_arena;
        }
    }
    ~ArenaScope()
    {
        if (m_arena) {
            currentArena() = m_previous;
            m_arena->finishFilling();
        }
    }
    ArenaScope(const ArenaScope &) = delete;
    ArenaScope &operator=(const ArenaScope &) = delete;

private:
    Arena *m_arena = nullptr;
    Arena *m_previous = nullptr;
};

// The free-list and heap paths of bsonAllocate and bsonDeallocate, out of
// line so that the arena's paths (every element of a read) stay short enough
// to inline into the reader.
[[gnu::noinline]] void *allocateOutsideArena(std::size_t size)
{
    if (size > MaxPooled)
        return heapBlock(size + Header);
    const std::size_t cls = size == 0 ? 0 : (size - 1) / Granule;
    FreeLists &lists = freeLists();
    if (BlockHeader *b = lists.head[cls]) {
        lists.head[cls] = b->next;
        --lists.count[cls];
        return reinterpret_cast<char *>(b) + Header;
    }
    return heapBlock((cls + 1) * Granule + Header);
}

[[gnu::noinline]] void deallocateOutsideArena(BlockHeader *base, std::size_t size) noexcept
{
    if (size > MaxPooled) {
        ::operator delete(base);
        return;
    }
    const std::size_t cls = size == 0 ? 0 : (size - 1) / Granule;
    FreeLists &lists = freeLists();
    if (lists.gone || lists.count[cls] >= capacityOf(cls)) {
        ::operator delete(base);
        return;
    }
    if (!lists.registered)
        registerReaper(lists);
    base->next = lists.head[cls];
    lists.head[cls] = base;
    ++lists.count[cls];
}

// An element of a read: straight from the arena, with no call, when a read
// fills one (as it always does).
[[gnu::always_inline]] inline void *readBlock(std::size_t size)
{
    Arena *arena = XP_BSON_POOL ? currentArena() : nullptr;
    return arena ? arena->allocate(size) : xp::bsonAllocate(size);
}

template <typename T, typename... Args> [[gnu::always_inline]] inline std::unique_ptr<T> newReadItem(Args... args)
{
    return std::unique_ptr<T>(::new (readBlock(sizeof(T))) T(args...));
}

// The arena a block of bsonAllocate came from; null for the others.
Arena *arenaOf(void *block)
{
    if (!XP_BSON_POOL)
        return nullptr;
    return reinterpret_cast<BlockHeader *>(static_cast<char *>(block) - Header)->arena;
}

} // namespace

namespace xp {

void *bsonAllocate(std::size_t size)
{
    if (!XP_BSON_POOL)
        return ::operator new(size);
    if (Arena *arena = currentArena())
        return arena->allocate(size);
    return allocateOutsideArena(size);
}

void bsonDeallocate(void *block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (!XP_BSON_POOL) {
        ::operator delete(block);
        return;
    }
    auto *base = reinterpret_cast<BlockHeader *>(static_cast<char *>(block) - Header);
    if (Arena *arena = base->arena) {
        arena->release();
        return;
    }
    deallocateOutsideArena(base, size);
}

// The reader's own strings, inline: a fresh one filled from the read's arena,
// and one of an arena being emptied counted with the rest of its blocks. From
// inside the library the exported entry points above each cost a call through
// the symbol table.
struct BsonStringAccess
{
    [[gnu::always_inline]] static void fillFresh(BsonString &s, std::string_view v)
    {
        const std::size_t n = v.size();
        Arena *arena = XP_BSON_POOL && n > BsonString::Inline && s.m_size == 0 ? currentArena() : nullptr;
        if (!arena || n > std::numeric_limits<quint32>::max()) {
            s.assignFresh(v);
            return;
        }
        auto *heap = static_cast<char *>(arena->allocate(n));
        std::memcpy(heap, v.data(), n);
        s.m_heap = heap;
        s.m_size = quint32(n);
    }

    // For an element that is not destroyed: its string's block goes with
    // the batch when it belongs to that arena, else on its own.
    [[gnu::always_inline]] static void drop(const BsonString &s, const Arena *batch, std::size_t &blocks) noexcept
    {
        if (s.m_size <= BsonString::Inline)
            return;
        if (arenaOf(s.m_heap) == batch)
            ++blocks;
        else
            bsonDeallocate(s.m_heap, s.m_size);
    }
};

void BsonString::assign(const char *data, std::size_t size)
{
    if (size > std::numeric_limits<quint32>::max())
        throw std::length_error("BSON text too long");
    if (size > Inline) {
        // The source may be our own bytes; copy before letting them go.
        char *heap = static_cast<char *>(bsonAllocate(size));
        std::memcpy(heap, data, size);
        release();
        m_heap = heap;
        m_size = quint32(size);
        return;
    }
    // Short copies without a library call: two overlapping words, read into
    // registers first (the source may be our own bytes).
    if (size >= 8) {
        quint64 a, b;
        std::memcpy(&a, data, 8);
        std::memcpy(&b, data + size - 8, 8);
        release();
        std::memcpy(m_inline, &a, 8);
        std::memcpy(m_inline + size - 8, &b, 8);
    } else if (size >= 4) {
        quint32 a, b;
        std::memcpy(&a, data, 4);
        std::memcpy(&b, data + size - 4, 4);
        release();
        std::memcpy(m_inline, &a, 4);
        std::memcpy(m_inline + size - 4, &b, 4);
    } else if (size > 0) {
        const char a = data[0], b = data[size / 2], c = data[size - 1];
        release();
        m_inline[0] = a;
        m_inline[size / 2] = b;
        m_inline[size - 1] = c;
    } else {
        release();
    }
    m_size = quint32(size);
}


// Collects the output in one buffer and hands it to the stream in large
// pieces; document lengths are patched in once the document is complete.
class BsonWriter
{
public:
    BsonWriter(TStream &stream, qint64 sizeHint)
        : m_stream(stream), m_origin(stream.Position()),
          m_cap(std::clamp<qint64>(sizeHint, 64, MaxBuffer)), m_buf(new char[size_t(m_cap)])
    {
    }

    qint64 pos() const { return m_flushed + m_size; }

    void put(const void *data, qint64 n)
    {
        if (n > m_cap - m_size) {
            slowPut(data, n);
            return;
        }
        std::memcpy(m_buf.get() + m_size, data, size_t(n));
        m_size += n;
    }

    void byte(quint8 b)
    {
        if (m_size == m_cap)
            slowPut(&b, 1);
        else
            m_buf[size_t(m_size++)] = char(b);
    }

    template <typename T> void fixed(T v)
    {
        v = qToLittleEndian(v);
        put(&v, sizeof v);
    }

    void float64(double v) { fixed(std::bit_cast<quint64>(v)); }

    void cstring(std::string_view s)
    {
        put(s.data(), qint64(s.size()));
        byte(0);
    }

    void string(std::string_view s)
    {
        fixed(qint32(s.size() + 1));
        cstring(s);
    }

    void patch32(qint64 at, qint32 value)
    {
        value = qToLittleEndian(value);
        if (at >= m_flushed) {
            std::memcpy(m_buf.get() + (at - m_flushed), &value, sizeof value);
            return;
        }
        m_stream.Seek(m_origin + at, TSeekOrigin::soBeginning);
        m_stream.WriteBuffer(&value, sizeof value);
        m_stream.Seek(m_origin + m_flushed, TSeekOrigin::soBeginning);
    }

    void finish() { flush(); }

private:
    static constexpr qint64 MaxBuffer = 1 << 20;

    void flush()
    {
        if (m_size > 0) {
            m_stream.WriteBuffer(m_buf.get(), m_size);
            m_flushed += m_size;
            m_size = 0;
        }
    }

    void slowPut(const void *data, qint64 n)
    {
        if (m_size + n <= MaxBuffer) {
            const qint64 cap = std::min<qint64>(MaxBuffer, std::max(m_cap * 2, m_size + n));
            std::unique_ptr<char[]> buf(new char[size_t(cap)]);
            std::memcpy(buf.get(), m_buf.get(), size_t(m_size));
            m_buf = std::move(buf);
            m_cap = cap;
        } else {
            flush();
            if (n > m_cap) {
                m_stream.WriteBuffer(data, n);
                m_flushed += n;
                return;
            }
        }
        std::memcpy(m_buf.get() + m_size, data, size_t(n));
        m_size += n;
    }

    TStream &m_stream;
    qint64 m_origin;
    qint64 m_cap;
    std::unique_ptr<char[]> m_buf;
    qint64 m_size = 0;
    qint64 m_flushed = 0;
};

} // namespace xp

using xp::BsonReader;
using xp::BsonWriter;

namespace {

constexpr quint8 BsonKindNull = 10;

// Runs a read over the stream's bytes and moves the stream past what it took.
template <typename F> void readFromStream(TStream &stream, F &&read)
{
    xp::TStreamSpan span(stream);
    BsonReader reader(span.data(), span.size());
    try {
        read(reader);
    } catch (...) {
        span.setConsumed(reader.consumed());
        throw;
    }
    span.setConsumed(reader.consumed());
}

TBSONObjectID objectIdFromText(const QString &text)
{
    TBSONObjectID id{};
    if (text.size() != 12)
        return id;
    for (int i = 0; i < 12; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c));
        id[size_t(i)] = quint8(c.unicode() - '0');
    }
    return id;
}

QString objectIdHex(const TBSONObjectID &id)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(id.data()), 12).toHex().toUpper());
}

QString bsonText(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

xp::BsonString toUtf8(const QString &s)
{
    const QByteArray b = s.toUtf8();
    return xp::BsonString(b.constData(), size_t(b.size()));
}


// Whole seconds of a millisecond count, an exact half going to the even
// second. The integer split keeps it exact for any 64-bit count; nearbyint
// rounds the remaining fraction (in [0, 2)) half to even.
qint64 roundedSeconds(qint64 msecs)
{
    qint64 q = msecs / 1000;
    qint64 r = msecs % 1000;
    if (r < 0) {
        --q;
        r += 1000;
    }
    const qint64 odd = q & 1;
    return q - odd + qint64(std::nearbyint(double(odd) + double(r) / 1000.0));
}

qint64 secondsToMSecs(qint64 seconds)
{
    constexpr qint64 Limit = std::numeric_limits<qint64>::max() / 1000;
    return std::clamp(seconds, -Limit, Limit) * 1000;
}

// The millisecond count with the milliseconds of the second dropped.
qint64 wholeSecondMSecs(qint64 msecs)
{
    qint64 q = msecs / 1000;
    if (msecs % 1000 < 0)
        --q;
    return secondsToMSecs(q);
}

// Inline into the reader's loop: one allocation site for every kind.
[[gnu::always_inline]] inline std::unique_ptr<TBSONItem> makeItem(quint8 kind)
{
    switch (kind) {
    case 1: return newReadItem<TBSONDoubleItem>();
    case 2: return newReadItem<TBSONStringItem>();
    case 3: return newReadItem<TBSONDocumentItem>();
    case 4: return newReadItem<TBSONArrayItem>();
    case 5: return newReadItem<TBSONBinaryItem>();
    case 7: return newReadItem<TBSONObjectIDItem>();
    case 8: return newReadItem<TBSONBooleanItem>();
    case 9: return newReadItem<TBSONDatetimeItem>();
    case 10:
    case 127:
    case 255: return newReadItem<TBSONItem>(kind);
    case 11: return newReadItem<TBSONRegExItem>();
    case 12: return newReadItem<TBSONDBRefItem>();
    case 13: return newReadItem<TBSONJSItem>();
    case 14: return newReadItem<TBSONSymbolItem>();
    case 15: return newReadItem<TBSONScopedJSItem>();
    case 16: return newReadItem<TBSONIntItem>();
    case 18: return newReadItem<TBSONInt64Item>();
    default: throw EBSONException(QStringLiteral("Unimplemented element handler %1").arg(kind));
    }
}

} // namespace

TBSONItem *NullItem()
{
    // Made on first use and never changed: every setter of the base class is
    // a no-op and only documents give names.
    static TBSONItem item(BsonKindNull);
    return &item;
}

// TBSONItem


void TBSONItem::SetAsDouble(double) {}
void TBSONItem::SetAsInteger(qint32) {}
void TBSONItem::SetAsInt64(qint64) {}
void TBSONItem::SetAsBoolean(bool) {}
void TBSONItem::SetAsString(const QString &) {}
void TBSONItem::SetAsObjectID(const TBSONObjectID &) {}
void TBSONItem::SetAsDocument(std::unique_ptr<TBSONDocument>) {}
void TBSONItem::SetAsDateTime(const QDateTime &) {}
void TBSONItem::SetAsBinary(const QByteArray &) {}
void TBSONItem::SetItem(int, std::unique_ptr<TBSONItem> item)
{
    if (item.get() == NullItem())
        item.release();
}
void TBSONItem::SetValue(const QString &, std::unique_ptr<TBSONItem> item)
{
    if (item.get() == NullItem())
        item.release();
}

double TBSONItem::GetAsDouble() const { return 0.0; }
qint32 TBSONItem::GetAsInteger() const { return 0; }
qint64 TBSONItem::GetAsInt64() const { return 0; }
bool TBSONItem::GetAsBoolean() const { return false; }
QString TBSONItem::GetAsString() const { return QString(); }
TBSONObjectID TBSONItem::GetAsObjectID() const { return TBSONObjectID{}; }
TBSONDocument *TBSONItem::GetAsDocument() const { return nullptr; }
QDateTime TBSONItem::GetAsDateTime() const { return QDateTime(); }
QByteArray TBSONItem::GetAsBinary() const { return QByteArray(); }
TBSONItem *TBSONItem::GetItem(int) const { return NullItem(); }
TBSONItem *TBSONItem::GetValue(const QString &) const { return NullItem(); }

void TBSONItem::WriteStream(TStream &stream) const
{
    BsonWriter writer(stream, GetSize());
    writeElement(writer);
    writer.finish();
}

void TBSONItem::ReadStream(TStream &stream)
{
    ArenaScope arena(stream.Size() - stream.Position());
    readFromStream(stream, [this](BsonReader &r) { readValue(r); });
}

qint32 TBSONItem::GetSize() const
{
    return qint32(2 + m_name.size()) + valueSize();
}

std::unique_ptr<TBSONItem> TBSONItem::Clone() const
{
    return std::make_unique<TBSONItem>(m_kind);
}

QString TBSONItem::ToString() const
{
    return Name() + QStringLiteral(": null");
}

void TBSONItem::readValue(BsonReader &) {}
void TBSONItem::writeValue(BsonWriter &) const {}
qint32 TBSONItem::valueSize() const { return 0; }

QString TBSONItem::quotedName() const
{
    return QLatin1Char('"') + Name() + QStringLiteral("\": ");
}

void TBSONItem::writeElement(BsonWriter &writer) const
{
    writer.byte(m_kind);
    writer.cstring(m_name);
    writeValue(writer);
}

// TBSONDocument

// Open addressing over item positions; only the first element of a name is
// entered, as lookups find the first. Each slot keeps the name's hash, so
// growing never hashes again and most mismatches skip the byte comparison.
class TBSONDocument::NameIndex
{
public:
    struct Probe
    {
        qint32 *position; // -1: the free slot the name would take
        quint32 hash;
    };

    explicit NameIndex(const ItemList &items) : m_items(items)
    {
        resize(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const Probe p = probe(items[i]->m_name);
            if (*p.position < 0)
                enter(p, int(i));
        }
    }

    static quint32 hashOf(std::string_view s)
    {
        quint64 h = 0x9E3779B97F4A7C15ULL ^ s.size();
        const char *p = s.data();
        size_t n = s.size();
        for (; n >= 8; p += 8, n -= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
            h ^= h >> 32;
        }
        if (n > 0) {
            quint64 w = 0;
            std::memcpy(&w, p, n);
            h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
        }
        h ^= h >> 29;
        return quint32(h);
    }

    Probe probe(std::string_view name)
    {
        const quint32 hash = hashOf(name);
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot &slot = m_slots[i];
            if (slot.position < 0
                || (slot.hash == hash && m_items[size_t(slot.position)]->m_name == name))
                return {&slot.position, hash};
        }
    }

    // Enters an element just appended at the free slot that probe found.
    void enter(const Probe &p, int position)
    {
        *p.position = position;
        // The hash sits right after the position in its slot.
        reinterpret_cast<Slot *>(p.position)->hash = p.hash;
        if (++m_used * 2 > m_slots.size())
            grow();
    }

private:
    struct Slot
    {
        qint32 position;
        quint32 hash;
    };

    // Room for twice the entries, so that probes stay short.
    void resize(size_t entries)
    {
        size_t n = 32;
        while (n < entries * 4)
            n *= 2;
        m_slots.assign(n, Slot{-1, 0});
        m_mask = n - 1;
        m_used = 0;
    }

    void grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        resize(m_used);
        for (const Slot &s : old) {
            if (s.position < 0)
                continue;
            size_t i = s.hash & m_mask;
            while (m_slots[i].position >= 0)
                i = (i + 1) & m_mask;
            m_slots[i] = s;
            ++m_used;
        }
    }

    const ItemList &m_items;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_used = 0;
};

namespace {
// Short documents (the usual payload) are scanned; longer ones hashed.
constexpr size_t IndexThreshold = 16;
} // namespace

TBSONDocument::TBSONDocument() = default;
TBSONDocument::~TBSONDocument() { destroyItems(); }

void TBSONDocument::Clear()
{
    m_index.reset();
    destroyItems();
}

void TBSONDocument::destroyItems() noexcept
{
    // Elements of one read share an arena: each is destroyed in place and
    // the arena is told once how many blocks went, instead of once a block.
    Arena *batch = nullptr;
    std::size_t blocks = 0;
    for (auto &slot : m_items) {
        TBSONItem *item = slot.release();
        Arena *arena = item ? arenaOf(item) : nullptr;
        if (!arena) {
            delete item;
            continue;
        }
        if (arena != batch) {
            if (batch)
                batch->release(blocks);
            batch = arena;
            blocks = 0;
        }
        // Only a read puts elements in an arena, and it makes each kind as
        // exactly its own class. The usual kinds own nothing but their name
        // and a text: those go with the batch, with no destructor to call.
        switch (item->m_kind) {
        case 2: xp::BsonStringAccess::drop(static_cast<TBSONStringItem *>(item)->m_text, batch, blocks); [[fallthrough]];
        case 1:
        case 8:
        case 16:
        case 18: xp::BsonStringAccess::drop(item->m_name, batch, blocks); break;
        default: item->~TBSONItem(); break;
        }
        ++blocks;
    }
    if (batch)
        batch->release(blocks);
    m_items.clear();
}

int TBSONDocument::IndexOf(std::string_view name) const
{
    if (m_items.size() <= IndexThreshold) {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i]->m_name == name)
                return int(i);
        }
        return -1;
    }
    if (!m_index)
        m_index = std::make_unique<NameIndex>(m_items);
    return *m_index->probe(name).position;
}

int TBSONDocument::IndexOf(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    return IndexOf(std::string_view(utf8.constData(), size_t(utf8.size())));
}

TBSONItem *TBSONDocument::Values(std::string_view name) const
{
    return Items(IndexOf(name));
}

TBSONItem *TBSONDocument::Values(const QString &name) const
{
    return Items(IndexOf(name));
}

TBSONItem *TBSONDocument::SetValue(std::string_view name, std::unique_ptr<TBSONItem> item)
{
    if (!item)
        throw Exception(QStringLiteral("SetValue: no element"));
    if (item.get() == NullItem()) {
        item.release();
        throw Exception(QStringLiteral("SetValue: NullItem cannot be stored"));
    }
    TBSONItem *stored = item.get();
    NameIndex::Probe probe{nullptr, 0};
    int index;
    if (m_items.size() < IndexThreshold) {
        index = IndexOf(name);
    } else {
        if (!m_index)
            m_index = std::make_unique<NameIndex>(m_items);
        probe = m_index->probe(name);
        index = *probe.position;
    }
    if (index >= 0) {
        if (m_items[size_t(index)].get() == stored) {
            item.release(); // already in place
        } else {
            item->m_name.assign(name);
            m_items[size_t(index)] = std::move(item);
        }
        return stored;
    }
    item->m_name.assign(name);
    m_items.push_back(std::move(item));
    if (probe.position)
        m_index->enter(probe, Count() - 1);
    return stored;
}

TBSONItem *TBSONDocument::SetValue(const QString &name, std::unique_ptr<TBSONItem> item)
{
    const QByteArray utf8 = name.toUtf8();
    return SetValue(std::string_view(utf8.constData(), size_t(utf8.size())), std::move(item));
}

qint32 TBSONDocument::GetSize() const
{
    qint32 size = 5;
    for (const auto &item : m_items)
        size += item->GetSize();
    return size;
}

void TBSONDocument::readFrom(BsonReader &reader)
{
    if (!m_items.empty() || m_index)
        Clear(); // also drops the name index; it is rebuilt when first needed
    reader.enter();
    if (reader.left() < 4)
        throw Exception(QStringLiteral("_ReadDocument: cannot read length"));
    // The length is not trusted (the document ends at its zero kind byte),
    // but it is a fair guess of the element count: about 24 bytes each.
    // Inner documents guess small, so that thousands of them each claiming
    // the whole input cannot make a small input take much memory.
    const qint64 length = reader.fixed<qint32>();
    const qint64 most = reader.depth() == 1 ? 4096 : 16;
    m_items.reserve(size_t(std::clamp<qint64>(std::min(length, reader.left()) / 24, 4, most)));
    // The cursor of the loop is a copy of the caller's, so that it can stay
    // in a register; the caller's is brought up to date when the loop ends,
    // however it ends.
    BsonReader in = reader;
    try {
        for (;;) {
            if (in.left() < 1)
                throw Exception(QStringLiteral("_ReadDocument: missing terminating zero"));
            const quint8 kind = quint8(*in.pos());
            in.seek(in.pos() + 1);
            if (kind == 0)
                break;
            const std::string_view name = in.cstring("_ReadDocument: element name not terminated");
            // The element is made at one place for every kind; the usual kinds of
            // a payload row are then read here without a virtual call.
            std::unique_ptr<TBSONItem> owned = makeItem(kind);
            TBSONItem *made = owned.get();
            xp::BsonStringAccess::fillFresh(made->m_name, name);
            // The element is stored before its value is read, so that a short
            // read leaves it in the document as it would any other element.
            m_items.push_back(std::move(owned));
            switch (kind) {
            case 1: static_cast<TBSONDoubleItem *>(made)->TBSONDoubleItem::SetAsDouble(in.float64()); break;
            case 2: xp::BsonStringAccess::fillFresh(static_cast<TBSONStringItem *>(made)->m_text, in.string()); break;
            case 8: static_cast<TBSONBooleanItem *>(made)->TBSONBooleanItem::SetAsBoolean(in.byte() == 1); break;
            case 16: static_cast<TBSONIntItem *>(made)->TBSONIntItem::SetAsInteger(in.fixed<qint32>()); break;
            case 18: static_cast<TBSONInt64Item *>(made)->TBSONInt64Item::SetAsInt64(in.fixed<qint64>()); break;
            default:
                // The element's own read takes the caller's reader, brought up to date.
                reader.seek(in.pos());
                try {
                    made->readValue(reader);
                } catch (...) {
                    in.seek(reader.pos());
                    throw;
                }
                in.seek(reader.pos());
                break;
            }
        }
    } catch (...) {
        reader.seek(in.pos());
        throw;
    }
    reader.seek(in.pos());
    reader.leave();
}

void TBSONDocument::writeTo(BsonWriter &writer) const
{
    const qint64 start = writer.pos();
    writer.fixed<qint32>(0);
    for (const auto &item : m_items)
        item->writeElement(writer);
    writer.byte(0);
    writer.patch32(start, qint32(writer.pos() - start));
}

void TBSONDocument::ReadStream(TStream &stream)
{
    ArenaScope arena(stream.Size() - stream.Position());
    readFromStream(stream, [this](BsonReader &r) { readFrom(r); });
}

void TBSONDocument::WriteStream(TStream &stream) const
{
    BsonWriter writer(stream, GetSize());
    writeTo(writer);
    writer.finish();
}

void TBSONDocument::LoadFromFile(const QString &fileName)
{
    TMemoryStream stream;
    stream.LoadFromFile(fileName);
    ReadStream(stream);
}

void TBSONDocument::SaveToFile(const QString &fileName) const
{
    TMemoryStream stream;
    WriteStream(stream);
    stream.SaveToFile(fileName);
}

std::unique_ptr<TBSONDocument> TBSONDocument::Clone() const
{
    auto copy = std::make_unique<TBSONDocument>();
    cloneInto(*copy);
    return copy;
}

void TBSONDocument::cloneInto(TBSONDocument &target) const
{
    target.Clear();
    target.m_items.reserve(m_items.size());
    for (const auto &item : m_items) {
        std::unique_ptr<TBSONItem> c = item->Clone();
        c->m_name = item->m_name;
        target.m_items.push_back(std::move(c));
    }
}

QString TBSONDocument::elementTexts(bool valuesOnly) const
{
    QString text;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        const QString t = m_items[i]->ToString();
        // An array shows each element's text from just after its first colon.
        text += valuesOnly ? t.mid(t.indexOf(QLatin1Char(':')) + 1) : t;
    }
    return text;
}

QString TBSONDocument::ToString() const
{
    return QLatin1Char('{') + elementTexts(false) + QLatin1Char('}');
}

// TBSONDoubleItem


std::unique_ptr<TBSONItem> TBSONDoubleItem::Clone() const
{
    return std::make_unique<TBSONDoubleItem>(m_value);
}

QString TBSONDoubleItem::ToString() const
{
    return quotedName() + QString::number(m_value, 'f', 2);
}

void TBSONDoubleItem::readValue(BsonReader &reader) { m_value = reader.float64(); }
void TBSONDoubleItem::writeValue(BsonWriter &writer) const { writer.float64(m_value); }

// TBSONStringItem

TBSONStringItem::TBSONStringItem(const QString &text) : TBSONStringItem(2, text) {}
TBSONStringItem::TBSONStringItem(quint8 kind, const QString &text) : TBSONItem(kind)
{
    if (!text.isEmpty())
        m_text = toUtf8(text);
}

void TBSONStringItem::SetAsString(const QString &value) { m_text = toUtf8(value); }
QString TBSONStringItem::GetAsString() const { return bsonText(m_text); }

std::unique_ptr<TBSONItem> TBSONStringItem::Clone() const
{
    auto c = std::make_unique<TBSONStringItem>();
    c->m_text = m_text;
    return c;
}

QString TBSONStringItem::ToString() const
{
    return quotedName() + QLatin1Char('"') + bsonText(m_text) + QLatin1Char('"');
}

void TBSONStringItem::readValue(BsonReader &reader)
{
    m_text.assignFresh(reader.string());
}
void TBSONStringItem::writeValue(BsonWriter &writer) const { writer.string(m_text); }

// TBSONJSItem, TBSONSymbolItem

TBSONJSItem::TBSONJSItem(const QString &code) : TBSONStringItem(13, code) {}

std::unique_ptr<TBSONItem> TBSONJSItem::Clone() const
{
    auto c = std::make_unique<TBSONJSItem>();
    c->m_text = m_text;
    return c;
}

TBSONSymbolItem::TBSONSymbolItem(const QString &text) : TBSONStringItem(14, text) {}

std::unique_ptr<TBSONItem> TBSONSymbolItem::Clone() const
{
    auto c = std::make_unique<TBSONSymbolItem>();
    c->m_text = m_text;
    return c;
}

// TBSONDBRefItem

TBSONDBRefItem::TBSONDBRefItem(const QString &ns, const QString &text)
    : TBSONStringItem(12, ns), m_id(objectIdFromText(text))
{
}

std::unique_ptr<TBSONItem> TBSONDBRefItem::Clone() const
{
    auto c = std::make_unique<TBSONDBRefItem>();
    c->m_text = m_text;
    c->m_id = m_id;
    return c;
}

QString TBSONDBRefItem::ToString() const
{
    return quotedName() + QStringLiteral("DBRef(\"") + bsonText(m_text) + QStringLiteral("\", \"")
        + objectIdHex(m_id) + QStringLiteral("\")");
}

void TBSONDBRefItem::readValue(BsonReader &reader)
{
    TBSONStringItem::readValue(reader);
    reader.raw(m_id.data(), 12);
}

void TBSONDBRefItem::writeValue(BsonWriter &writer) const
{
    TBSONStringItem::writeValue(writer);
    writer.put(m_id.data(), 12);
}

// TBSONDocumentItem


int TBSONDocumentItem::Count() const { return document()->Count(); }

void TBSONDocumentItem::SetAsDocument(std::unique_ptr<TBSONDocument> value)
{
    if (value.get() == document()) {
        value.release();
        return;
    }
    // The old document goes; without a new one the element holds an empty one.
    m_own.Clear();
    m_replacement = std::move(value);
}

void TBSONDocumentItem::SetValue(const QString &name, std::unique_ptr<TBSONItem> item)
{
    document()->SetValue(name, std::move(item));
}

TBSONItem *TBSONDocumentItem::GetValue(const QString &name) const { return document()->Values(name); }
TBSONItem *TBSONDocumentItem::GetItem(int index) const { return document()->Items(index); }

std::unique_ptr<TBSONItem> TBSONDocumentItem::Clone() const
{
    auto c = std::make_unique<TBSONDocumentItem>();
    document()->cloneInto(c->m_own);
    return c;
}

QString TBSONDocumentItem::ToString() const
{
    return quotedName() + document()->ToString();
}

void TBSONDocumentItem::readValue(BsonReader &reader) { document()->readFrom(reader); }

void TBSONDocumentItem::writeValue(BsonWriter &writer) const
{
    try {
        document()->writeTo(writer);
    } catch (const Exception &e) {
        throw Exception(QStringLiteral("%1 %2").arg(Name(), e.message()));
    }
}

qint32 TBSONDocumentItem::valueSize() const { return document()->GetSize(); }

// TBSONArrayItem


int TBSONArrayItem::Count() const { return m_document.Count(); }

void TBSONArrayItem::SetItem(int index, std::unique_ptr<TBSONItem> item)
{
    // Decimal text of the index, built by hand: arrays of rows call this a lot.
    char digits[12];
    char *end = digits + sizeof digits;
    char *p = end;
    quint32 v = index < 0 ? 0u - quint32(index) : quint32(index);
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (index < 0)
        *--p = '-';
    m_document.SetValue(std::string_view(p, size_t(end - p)), std::move(item));
}

TBSONItem *TBSONArrayItem::GetItem(int index) const { return m_document.Items(index); }

std::unique_ptr<TBSONItem> TBSONArrayItem::Clone() const
{
    auto c = std::make_unique<TBSONArrayItem>();
    m_document.cloneInto(c->m_document);
    return c;
}

QString TBSONArrayItem::ToString() const
{
    return quotedName() + QLatin1Char('[') + m_document.elementTexts(true) + QLatin1Char(']');
}

void TBSONArrayItem::readValue(BsonReader &reader) { m_document.readFrom(reader); }

void TBSONArrayItem::writeValue(BsonWriter &writer) const { m_document.writeTo(writer); }

qint32 TBSONArrayItem::valueSize() const { return m_document.GetSize(); }

// TBSONBinaryItem


TBSONBinaryItem::TBSONBinaryItem(const QByteArray &bytes) : TBSONItem(5)
{
    SetAsBinary(bytes);
}

TBSONBinaryItem::TBSONBinaryItem(TStream &stream) : TBSONItem(5)
{
    stream.SetPosition(0);
    QByteArray bytes(stream.Size(), Qt::Uninitialized);
    stream.ReadBuffer(bytes.data(), bytes.size());
    SetAsBinary(bytes);
}


qint64 TBSONBinaryItem::Length() const
{
    return m_stream ? m_stream->Size() : m_bytes.size();
}

const char *TBSONBinaryItem::dataPtr() const
{
    return m_stream ? m_stream->Memory() : m_bytes.constData();
}

void TBSONBinaryItem::SetAsBinary(const QByteArray &value)
{
    if (value.size() <= MaxArraySize) {
        m_stream.reset();
        m_bytes = value;
    } else {
        m_bytes.clear();
        m_stream = std::make_unique<TMemoryStream>(value);
    }
}

QByteArray TBSONBinaryItem::GetAsBinary() const
{
    return m_stream ? m_stream->Bytes() : m_bytes;
}

void TBSONBinaryItem::SaveToStream(TStream &target) const
{
    const qint64 n = Length();
    target.SetSize(target.Position() + n);
    target.WriteBuffer(dataPtr(), n);
}

std::unique_ptr<TBSONItem> TBSONBinaryItem::Clone() const
{
    auto c = std::make_unique<TBSONBinaryItem>(GetAsBinary());
    c->m_subtype = m_subtype;
    return c;
}

QString TBSONBinaryItem::ToString() const
{
    return quotedName() + QStringLiteral("Binary");
}

void TBSONBinaryItem::readValue(BsonReader &reader)
{
    const std::string_view bytes = reader.binary(m_subtype);
    if (qint64(bytes.size()) <= MaxArraySize) {
        m_stream.reset();
        m_bytes = QByteArray(bytes.data(), qsizetype(bytes.size()));
    } else {
        m_bytes.clear();
        m_stream = std::make_unique<TMemoryStream>(QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
}

void TBSONBinaryItem::writeValue(BsonWriter &writer) const
{
    const qint64 n = Length();
    writer.fixed(qint32(n));
    writer.byte(m_subtype);
    writer.put(dataPtr(), n);
}

// TBSONObjectIDItem

TBSONObjectIDItem::TBSONObjectIDItem(const QString &text) : TBSONItem(7), m_id(objectIdFromText(text)) {}

std::unique_ptr<TBSONItem> TBSONObjectIDItem::Clone() const
{
    return std::make_unique<TBSONObjectIDItem>(m_id);
}

QString TBSONObjectIDItem::ToString() const
{
    return quotedName() + QStringLiteral("ObjectID(\"") + objectIdHex(m_id) + QStringLiteral("\")");
}

void TBSONObjectIDItem::readValue(BsonReader &reader) { reader.raw(m_id.data(), 12); }
void TBSONObjectIDItem::writeValue(BsonWriter &writer) const { writer.put(m_id.data(), 12); }

// TBSONBooleanItem


std::unique_ptr<TBSONItem> TBSONBooleanItem::Clone() const
{
    return std::make_unique<TBSONBooleanItem>(m_value);
}

QString TBSONBooleanItem::ToString() const
{
    return quotedName() + (m_value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TBSONBooleanItem::readValue(BsonReader &reader) { m_value = reader.byte() == 1; }
void TBSONBooleanItem::writeValue(BsonWriter &writer) const { writer.byte(m_value ? 1 : 0); }

// TBSONDatetimeItem


TBSONDatetimeItem::TBSONDatetimeItem(const QDateTime &value) : TBSONItem(9), m_msecs(0)
{
    SetAsDateTime(value);
}

void TBSONDatetimeItem::SetAsDateTime(const QDateTime &value)
{
    // The fields count: a local value in a daylight-saving gap is invalid
    // yet holds them.
    m_msecs = value.date().isValid() ? xp::naiveMSecsSinceEpoch(value) : DayZeroMSecs;
}

QDateTime TBSONDatetimeItem::GetAsDateTime() const
{
    return xp::naiveFromMSecsSinceEpoch(m_msecs);
}

std::unique_ptr<TBSONItem> TBSONDatetimeItem::Clone() const
{
    auto c = std::make_unique<TBSONDatetimeItem>();
    c->m_msecs = m_msecs;
    return c;
}

QString TBSONDatetimeItem::ToString() const
{
    // The program's short date "dd.mm.yyyy" and long time "hh:nn:ss"; the
    // fields are read in UTC so that no zone touches the wall-clock value.
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(m_msecs, Qt::UTC);
    QString text = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    const QTime t = dt.time();
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        text += QLatin1Char(' ') + t.toString(QStringLiteral("hh:mm:ss"));
    return quotedName() + text;
}

void TBSONDatetimeItem::readValue(BsonReader &reader)
{
    m_msecs = secondsToMSecs(roundedSeconds(reader.fixed<qint64>()));
}

void TBSONDatetimeItem::writeValue(BsonWriter &writer) const
{
    try {
        writer.fixed(wholeSecondMSecs(m_msecs));
    } catch (const Exception &e) {
        throw Exception(QStringLiteral("%1 %2").arg(Name(), e.message()));
    }
}

// TBSONRegExItem

TBSONRegExItem::TBSONRegExItem(const QString &pattern, const QString &options)
    : TBSONItem(11), m_pattern(toUtf8(pattern)), m_options(toUtf8(options))
{
}

QString TBSONRegExItem::Pattern() const { return bsonText(m_pattern); }
QString TBSONRegExItem::Options() const { return bsonText(m_options); }

std::unique_ptr<TBSONItem> TBSONRegExItem::Clone() const
{
    auto c = std::make_unique<TBSONRegExItem>();
    c->m_pattern = m_pattern;
    c->m_options = m_options;
    return c;
}

QString TBSONRegExItem::ToString() const
{
    return quotedName() + QLatin1Char('"') + Pattern() + QStringLiteral("\" \"") + Options() + QLatin1Char('"');
}

void TBSONRegExItem::readValue(BsonReader &reader)
{
    m_pattern.assign(reader.cstring("_ReadRegEx: pattern not terminated"));
    m_options.assign(reader.cstring("_ReadRegEx: options not terminated"));
}

void TBSONRegExItem::writeValue(BsonWriter &writer) const
{
    writer.cstring(m_pattern);
    writer.cstring(m_options);
}

// TBSONScopedJSItem


QString TBSONScopedJSItem::Code() const { return bsonText(m_code); }
void TBSONScopedJSItem::SetCode(const QString &code) { m_code = toUtf8(code); }

std::unique_ptr<TBSONItem> TBSONScopedJSItem::Clone() const
{
    auto c = std::make_unique<TBSONScopedJSItem>();
    c->m_code = m_code;
    m_scope.cloneInto(c->m_scope);
    c->m_totalLength = m_totalLength;
    return c;
}

QString TBSONScopedJSItem::ToString() const
{
    return quotedName() + QLatin1Char('"') + Code() + QStringLiteral("\" ") + m_scope.ToString();
}

void TBSONScopedJSItem::readValue(BsonReader &reader)
{
    m_totalLength = reader.fixed<qint32>();
    m_code.assign(reader.string());
    m_scope.readFrom(reader);
}

void TBSONScopedJSItem::writeValue(BsonWriter &writer) const
{
    const qint64 start = writer.pos();
    writer.fixed<qint32>(0);
    writer.string(m_code);
    m_scope.writeTo(writer);
    writer.patch32(start, qint32(writer.pos() - start));
}

qint32 TBSONScopedJSItem::valueSize() const
{
    return qint32(4 + 5 + m_code.size()) + m_scope.GetSize();
}

// TBSONIntItem


std::unique_ptr<TBSONItem> TBSONIntItem::Clone() const
{
    return std::make_unique<TBSONIntItem>(m_value);
}

QString TBSONIntItem::ToString() const
{
    return quotedName() + QString::number(m_value);
}

void TBSONIntItem::readValue(BsonReader &reader) { m_value = reader.fixed<qint32>(); }
void TBSONIntItem::writeValue(BsonWriter &writer) const { writer.fixed(m_value); }

// TBSONInt64Item


qint32 TBSONInt64Item::GetAsInteger() const
{
    if (m_value < std::numeric_limits<qint32>::min() || m_value > std::numeric_limits<qint32>::max())
        throw ERangeError(QStringLiteral("Range check error"));
    return qint32(m_value);
}

std::unique_ptr<TBSONItem> TBSONInt64Item::Clone() const
{
    return std::make_unique<TBSONInt64Item>(m_value);
}

QString TBSONInt64Item::ToString() const
{
    return quotedName() + QString::number(m_value);
}

void TBSONInt64Item::readValue(BsonReader &reader) { m_value = reader.fixed<qint64>(); }
void TBSONInt64Item::writeValue(BsonWriter &writer) const { writer.fixed(m_value); }

// xp::BsonBuilder

namespace xp {

BsonBuilder::BsonBuilder(qsizetype reserve)
    : m_bytes(std::max<qsizetype>(reserve, 16), Qt::Uninitialized), m_data(m_bytes.data()), m_capacity(m_bytes.size())
{
    m_size = 4;
    m_open.append(0);
}

BsonBuilder::BsonBuilder(QByteArray reuse) : m_bytes(std::move(reuse))
{
    // All of the memory there is, without touching its bytes.
    m_bytes.resize(std::max<qsizetype>(m_bytes.capacity(), 256));
    m_data = m_bytes.data();
    m_capacity = m_bytes.size();
    m_size = 4;
    m_open.append(0);
}

void BsonBuilder::clear()
{
    m_size = 4;
    m_open.clear();
    m_open.append(0);
}

void BsonBuilder::grow(qsizetype need)
{
    if (need > std::numeric_limits<qint32>::max() - m_size)
        throw EBSONException(QStringLiteral("BSON document too large"));
    qsizetype capacity = std::max<qsizetype>(m_capacity, 16);
    while (capacity - m_size < need)
        capacity *= 2;
    m_bytes.resize(capacity);
    m_data = m_bytes.data();
    m_capacity = capacity;
}

void BsonBuilder::end()
{
    if (m_open.isEmpty())
        throw EBSONException(QStringLiteral("BsonBuilder: nothing open to end"));
    if (m_capacity - m_size < 1)
        grow(1);
    m_data[m_size++] = 0;
    const qsizetype start = m_open.last();
    m_open.removeLast();
    put32(m_data + start, quint32(m_size - start));
    if (!m_open.isEmpty() && m_open.last() < 0) {
        const qsizetype total = ~m_open.last();
        m_open.removeLast();
        put32(m_data + total, quint32(m_size - total));
    }
}

void BsonBuilder::appendString(std::string_view name, const QString &text)
{
    // The conversion QString::toUtf8 makes, as the string element writes it
    // (an unpaired surrogate becomes "?").
    const QByteArray utf8 = text.toUtf8();
    appendText(2, name, std::string_view(utf8.constData(), size_t(utf8.size())));
}

void BsonBuilder::appendDateTime(std::string_view name, const QDateTime &value)
{
    // The fields count: a local value in a daylight-saving gap is invalid
    // yet holds them.
    const qint64 ms = value.date().isValid() ? naiveMSecsSinceEpoch(value) : TBSONDatetimeItem::DayZeroMSecs;
    appendDateTime(name, wholeSecondMSecs(ms));
}

void BsonBuilder::appendRegEx(std::string_view name, std::string_view pattern, std::string_view options)
{
    char *p = element(11, name, qsizetype(pattern.size() + options.size()) + 2);
    std::memcpy(p, pattern.data(), pattern.size());
    p[pattern.size()] = 0;
    std::memcpy(p + pattern.size() + 1, options.data(), options.size());
    p[pattern.size() + 1 + options.size()] = 0;
}

void BsonBuilder::beginCodeWithScope(std::string_view name, std::string_view code)
{
    char *p = element(15, name, 4 + 5 + qsizetype(code.size()) + 4);
    const qsizetype total = p - m_data;
    put32(p + 4, quint32(code.size() + 1));
    std::memcpy(p + 8, code.data(), code.size());
    p[8 + code.size()] = 0;
    m_open.append(~total);
    m_open.append(m_size - 4);
}

QByteArray BsonBuilder::finish()
{
    while (!m_open.isEmpty())
        end();
    m_bytes.truncate(m_size);
    QByteArray out = std::move(m_bytes);
    // A new document, its memory taken when it is written to.
    m_bytes = QByteArray();
    m_data = nullptr;
    m_capacity = 0;
    m_size = 4;
    m_open.append(0);
    return out;
}

} // namespace xp
