#pragma once

#include "Exception.h"
#include "Streams.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVarLengthArray>
#include <QtEndian>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

// In-memory BSON documents: the payload of every data-service packet.
// Names and texts are kept as UTF-8 bytes as they travel; QString is made
// only when a caller asks for text.

XP_DECLARE_EXCEPTION(EBSONException, Exception)

using TBSONObjectID = std::array<quint8, 12>;

class TBSONDocument;
class TBSONItem;

namespace xp {
class BsonReader;
class BsonWriter;
struct BsonStringAccess;

// Elements, documents and their texts are many and small: a read takes them
// from one arena, everything else from per-thread free lists, instead of the
// general heap (plain new/delete under AddressSanitizer).
void *bsonAllocate(std::size_t size);
void bsonDeallocate(void *block, std::size_t size) noexcept;

template <typename T> struct BsonAllocator
{
    using value_type = T;
    BsonAllocator() = default;
    template <typename U> BsonAllocator(const BsonAllocator<U> &) {}
    T *allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(bsonAllocate(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) noexcept { bsonDeallocate(p, n * sizeof(T)); }
    template <typename U> bool operator==(const BsonAllocator<U> &) const { return true; }
};

// Names and texts as UTF-8 bytes. Up to 16 bytes (most names) live inside;
// longer ones in the same memory as their elements.
class BsonString
{
public:
    static constexpr std::size_t Inline = 16;

    BsonString() = default;
    BsonString(const char *data, std::size_t size) { assign(data, size); }
    BsonString(const BsonString &other) { assign(other.data(), other.size()); }
    BsonString &operator=(const BsonString &other)
    {
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }
    ~BsonString() { release(); }

    void assign(const char *data, std::size_t size);
    void assign(std::string_view s) { assign(s.data(), s.size()); }
    // assign, quicker for a string still empty (a name or text just read):
    // no old bytes to let go, short ones copied inline.
    [[gnu::always_inline]] void assignFresh(std::string_view s)
    {
        const std::size_t n = s.size();
        if (m_size != 0 || n > Inline) {
            assign(s.data(), n);
            return;
        }
        if (n >= 8) {
            std::memcpy(m_inline, s.data(), 8);
            std::memcpy(m_inline + n - 8, s.data() + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(m_inline, s.data(), 4);
            std::memcpy(m_inline + n - 4, s.data() + n - 4, 4);
        } else if (n > 0) {
            m_inline[0] = s[0];
            m_inline[n / 2] = s[n / 2];
            m_inline[n - 1] = s[n - 1];
        }
        m_size = quint32(n);
    }

    const char *data() const { return m_size > Inline ? m_heap : m_inline; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    operator std::string_view() const { return std::string_view(data(), m_size); }
    bool operator==(std::string_view s) const
    {
        if (s.size() != m_size)
            return false;
        if (m_size > Inline)
            return std::memcmp(m_heap, s.data(), m_size) == 0;
        return shortEquals(m_inline, s.data(), m_size);
    }

private:
    // The reader fills and frees strings of its arena without the calls above.
    friend struct BsonStringAccess;

    // Up to 16 bytes compared as two overlapping words, without a library call.
    static bool shortEquals(const char *a, const char *b, std::size_t n)
    {
        if (n >= 8) {
            quint64 a0, a1, b0, b1;
            std::memcpy(&a0, a, 8);
            std::memcpy(&b0, b, 8);
            std::memcpy(&a1, a + n - 8, 8);
            std::memcpy(&b1, b + n - 8, 8);
            return ((a0 ^ b0) | (a1 ^ b1)) == 0;
        }
        if (n >= 4) {
            quint32 a0, a1, b0, b1;
            std::memcpy(&a0, a, 4);
            std::memcpy(&b0, b, 4);
            std::memcpy(&a1, a + n - 4, 4);
            std::memcpy(&b1, b + n - 4, 4);
            return ((a0 ^ b0) | (a1 ^ b1)) == 0;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    void release()
    {
        if (m_size > Inline)
            bsonDeallocate(m_heap, m_size);
        m_size = 0;
    }

    union {
        char m_inline[Inline];
        char *m_heap;
    };
    quint32 m_size = 0;
};
} // namespace xp

// The element every failed lookup returns (kind 10, no name). It belongs to
// the library: never free it and never store it in a document.
TBSONItem *NullItem();

// Element base; on its own it stands for null (10), max key (127) and min key (255).
// Every accessor here is neutral: setters do nothing, getters give 0, empty
// text, no document or NullItem. Each subclass answers only for its own value.
class TBSONItem
{
public:
    explicit TBSONItem(quint8 kind) : m_kind(kind) {}
    virtual ~TBSONItem() = default;
    TBSONItem(const TBSONItem &) = delete;
    TBSONItem &operator=(const TBSONItem &) = delete;

    static void *operator new(std::size_t size) { return xp::bsonAllocate(size); }
    static void operator delete(void *block, std::size_t size) { xp::bsonDeallocate(block, size); }

    quint8 Kind() const { return m_kind; }
    QString Name() const { return QString::fromUtf8(m_name.data(), qsizetype(m_name.size())); }
    std::string_view NameUtf8() const { return m_name; }

    virtual void SetAsDouble(double value);
    virtual void SetAsInteger(qint32 value);
    virtual void SetAsInt64(qint64 value);
    virtual void SetAsBoolean(bool value);
    virtual void SetAsString(const QString &value);
    virtual void SetAsObjectID(const TBSONObjectID &value);
    // Takes ownership; the old document is freed unless it is the same one.
    virtual void SetAsDocument(std::unique_ptr<TBSONDocument> value);
    virtual void SetAsDateTime(const QDateTime &value);
    virtual void SetAsBinary(const QByteArray &value);
    virtual void SetItem(int index, std::unique_ptr<TBSONItem> item);
    virtual void SetValue(const QString &name, std::unique_ptr<TBSONItem> item);

    virtual double GetAsDouble() const;
    virtual qint32 GetAsInteger() const;
    virtual qint64 GetAsInt64() const;
    virtual bool GetAsBoolean() const;
    virtual QString GetAsString() const;
    virtual TBSONObjectID GetAsObjectID() const;
    // Not owned by the caller; nullptr when the element holds no document.
    virtual TBSONDocument *GetAsDocument() const;
    virtual QDateTime GetAsDateTime() const;
    virtual QByteArray GetAsBinary() const;
    virtual TBSONItem *GetItem(int index) const;
    virtual TBSONItem *GetValue(const QString &name) const;

    // Whole element: kind byte, name, value.
    virtual void WriteStream(TStream &stream) const;
    // The value only: the kind byte and the name have been read already.
    virtual void ReadStream(TStream &stream);
    // Exactly the number of bytes WriteStream writes.
    virtual qint32 GetSize() const;
    // Same kind and value, no name.
    virtual std::unique_ptr<TBSONItem> Clone() const;
    virtual QString ToString() const;

protected:
    virtual void readValue(xp::BsonReader &reader);
    virtual void writeValue(xp::BsonWriter &writer) const;
    virtual qint32 valueSize() const;
    // "\"name\": "
    QString quotedName() const;

private:
    friend class TBSONDocument;
    void writeElement(xp::BsonWriter &writer) const;

    xp::BsonString m_name;
    quint8 m_kind;
};

// Ordered list of owned elements; names may repeat, lookups find the first.
class TBSONDocument
{
public:
    TBSONDocument();
    ~TBSONDocument();
    TBSONDocument(const TBSONDocument &) = delete;
    TBSONDocument &operator=(const TBSONDocument &) = delete;

    static void *operator new(std::size_t size) { return xp::bsonAllocate(size); }
    static void operator delete(void *block, std::size_t size) { xp::bsonDeallocate(block, size); }

    void Clear();
    int Count() const { return int(m_items.size()); }
    // NullItem when the index is out of range.
    TBSONItem *Items(int index) const
    {
        return index >= 0 && index < Count() ? m_items[size_t(index)].get() : NullItem();
    }
    // Exact byte comparison of the UTF-8 names; -1 when absent.
    int IndexOf(std::string_view name) const;
    int IndexOf(const char *name) const { return IndexOf(std::string_view(name)); }
    int IndexOf(const QString &name) const;
    bool HasItem(std::string_view name) const { return IndexOf(name) >= 0; }
    bool HasItem(const char *name) const { return IndexOf(name) >= 0; }
    bool HasItem(const QString &name) const { return IndexOf(name) >= 0; }
    // The first element with the name, else NullItem.
    TBSONItem *Values(std::string_view name) const;
    TBSONItem *Values(const char *name) const { return Values(std::string_view(name)); }
    TBSONItem *Values(const QString &name) const;
    // Appends under the name, or takes the place of the first element of that
    // name (which is freed). Returns the stored element, owned by the document.
    TBSONItem *SetValue(std::string_view name, std::unique_ptr<TBSONItem> item);
    TBSONItem *SetValue(const char *name, std::unique_ptr<TBSONItem> item)
    {
        return SetValue(std::string_view(name), std::move(item));
    }
    TBSONItem *SetValue(const QString &name, std::unique_ptr<TBSONItem> item);

    qint32 GetSize() const;
    // Replaces the contents with the document at the stream's position and
    // leaves the stream after it.
    void ReadStream(TStream &stream);
    void WriteStream(TStream &stream) const;
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    std::unique_ptr<TBSONDocument> Clone() const;
    QString ToString() const;

private:
    friend class TBSONDocumentItem;
    friend class TBSONArrayItem;
    friend class TBSONScopedJSItem;
    class NameIndex;
    void readFrom(xp::BsonReader &reader);
    void destroyItems() noexcept;
    void writeTo(xp::BsonWriter &writer) const;
    void cloneInto(TBSONDocument &target) const;
    QString elementTexts(bool valuesOnly) const;

    using ItemList = std::vector<std::unique_ptr<TBSONItem>, xp::BsonAllocator<std::unique_ptr<TBSONItem>>>;
    ItemList m_items;
    // Hash of first occurrences, made on demand for long documents (payload
    // rows, arrays) so that lookups and SetValue do not scan.
    mutable std::unique_ptr<NameIndex> m_index;
};

class TBSONDoubleItem : public TBSONItem
{
public:
    explicit TBSONDoubleItem(double value = 0.0) : TBSONItem(1), m_value(value) {}

    void SetAsDouble(double value) override { m_value = value; }
    double GetAsDouble() const override { return m_value; }
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

protected:
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override { return 8; }

private:
    double m_value;
};

// Kind 2; also the base of code (13), symbol (14) and DB reference (12).
class TBSONStringItem : public TBSONItem
{
public:
    TBSONStringItem() : TBSONItem(2) {}
    explicit TBSONStringItem(const QString &text);

    void SetAsString(const QString &value) override;
    QString GetAsString() const override;
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

    // The text as it travels, without conversion.
    std::string_view Utf8() const { return m_text; }
    void SetUtf8(std::string_view text) { m_text.assign(text); }

protected:
    friend class TBSONDocument;
    explicit TBSONStringItem(quint8 kind) : TBSONItem(kind) {}
    TBSONStringItem(quint8 kind, const QString &text);
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override { return qint32(5 + m_text.size()); }

    xp::BsonString m_text;
};

class TBSONDocumentItem : public TBSONItem
{
public:
    TBSONDocumentItem() : TBSONItem(3) {}

    int Count() const;
    void SetAsDocument(std::unique_ptr<TBSONDocument> value) override;
    TBSONDocument *GetAsDocument() const override { return document(); }
    void SetValue(const QString &name, std::unique_ptr<TBSONItem> item) override;
    TBSONItem *GetValue(const QString &name) const override;
    TBSONItem *GetItem(int index) const override;
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

protected:
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override;

private:
    TBSONDocument *document() const { return m_replacement ? m_replacement.get() : &m_own; }

    // The inner document lives inside the element (one allocation less per
    // level); a document handed over by SetAsDocument takes its place.
    mutable TBSONDocument m_own;
    std::unique_ptr<TBSONDocument> m_replacement;
};

// Kind 4: the inner document's names are the positions "0", "1", ...
class TBSONArrayItem : public TBSONItem
{
public:
    TBSONArrayItem() : TBSONItem(4) {}

    int Count() const;
    // Stores under the decimal text of the index.
    void SetItem(int index, std::unique_ptr<TBSONItem> item) override;
    TBSONItem *GetItem(int index) const override;
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

protected:
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override;

private:
    mutable TBSONDocument m_document;
};

// Kind 5. Up to 1024 bytes live in a byte array, longer values in a memory
// stream (the array then stays empty); both write the same bytes.
class TBSONBinaryItem : public TBSONItem
{
public:
    static constexpr qint64 MaxArraySize = 1024;

    TBSONBinaryItem() : TBSONItem(5) {}
    explicit TBSONBinaryItem(const QByteArray &bytes);
    // A copy of the whole content of the stream.
    explicit TBSONBinaryItem(TStream &stream);

    quint8 Subtype() const { return m_subtype; }
    void SetSubtype(quint8 subtype) { m_subtype = subtype; }
    qint64 Length() const;
    const QByteArray &ArrayData() const { return m_bytes; }
    const TMemoryStream *StreamData() const { return m_stream.get(); }

    void SetAsBinary(const QByteArray &value) override;
    QByteArray GetAsBinary() const override;
    // Sizes the target to its position plus the value's length, then writes
    // the value there.
    void SaveToStream(TStream &target) const;
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

protected:
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override { return qint32(5 + Length()); }

private:
    const char *dataPtr() const;

    QByteArray m_bytes;
    std::unique_ptr<TMemoryStream> m_stream;
    quint8 m_subtype = 0;
};

class TBSONObjectIDItem : public TBSONItem
{
public:
    // 12 characters: byte i is character i read as a decimal digit; any
    // other length gives 12 zero bytes.
    TBSONObjectIDItem() : TBSONItem(7) {}
    explicit TBSONObjectIDItem(const QString &text);
    explicit TBSONObjectIDItem(const TBSONObjectID &id) : TBSONItem(7), m_id(id) {}

    void SetAsObjectID(const TBSONObjectID &value) override { m_id = value; }
    TBSONObjectID GetAsObjectID() const override { return m_id; }
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

protected:
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override { return 12; }

private:
    TBSONObjectID m_id{};
};

class TBSONBooleanItem : public TBSONItem
{
public:
    explicit TBSONBooleanItem(bool value = false) : TBSONItem(8), m_value(value) {}

    void SetAsBoolean(bool value) override { m_value = value; }
    bool GetAsBoolean() const override { return m_value; }
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

protected:
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override { return 1; }

private:
    bool m_value;
};

// Kind 9: a naive wall-clock value, never shifted by a time zone. An invalid
// QDateTime stands for the zero date 1899-12-30 00:00.
class TBSONDatetimeItem : public TBSONItem
{
public:
    // 1899-12-30 00:00, the zero date of the system's day numbers: 25569
    // days before 1970-01-01.
    static constexpr qint64 DayZeroMSecs = -25569LL * 86400000LL;

    // The zero date.
    TBSONDatetimeItem() : TBSONItem(9), m_msecs(DayZeroMSecs) {}
    explicit TBSONDatetimeItem(const QDateTime &value);

    void SetAsDateTime(const QDateTime &value) override;
    QDateTime GetAsDateTime() const override;
    // Milliseconds since 1970-01-01 00:00:00 of the wall-clock value.
    qint64 MSecs() const { return m_msecs; }
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

protected:
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override { return 8; }

private:
    qint64 m_msecs;
};

class TBSONRegExItem : public TBSONItem
{
public:
    TBSONRegExItem() : TBSONItem(11) {}
    TBSONRegExItem(const QString &pattern, const QString &options);

    QString Pattern() const;
    QString Options() const;
    std::string_view PatternUtf8() const { return m_pattern; }
    std::string_view OptionsUtf8() const { return m_options; }
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

protected:
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override { return qint32(m_pattern.size() + m_options.size() + 2); }

private:
    xp::BsonString m_pattern;
    xp::BsonString m_options;
};

// Kind 12: the inherited text is the namespace.
class TBSONDBRefItem : public TBSONStringItem
{
public:
    TBSONDBRefItem() : TBSONStringItem(12) {}
    TBSONDBRefItem(const QString &ns, const QString &text);

    void SetAsObjectID(const TBSONObjectID &value) override { m_id = value; }
    TBSONObjectID GetAsObjectID() const override { return m_id; }
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

protected:
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override { return TBSONStringItem::valueSize() + 12; }

private:
    TBSONObjectID m_id{};
};

class TBSONJSItem : public TBSONStringItem
{
public:
    TBSONJSItem() : TBSONStringItem(13) {}
    explicit TBSONJSItem(const QString &code);
    std::unique_ptr<TBSONItem> Clone() const override;
};

class TBSONSymbolItem : public TBSONStringItem
{
public:
    TBSONSymbolItem() : TBSONStringItem(14) {}
    explicit TBSONSymbolItem(const QString &text);
    std::unique_ptr<TBSONItem> Clone() const override;
};

// Kind 15: code with a scope document.
class TBSONScopedJSItem : public TBSONItem
{
public:
    TBSONScopedJSItem() : TBSONItem(15) {}

    QString Code() const;
    void SetCode(const QString &code);
    std::string_view CodeUtf8() const { return m_code; }
    TBSONDocument &Scope() const { return m_scope; }
    // As read; written anew from the code and the scope.
    qint32 TotalLength() const { return m_totalLength; }
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

protected:
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override;

private:
    xp::BsonString m_code;
    mutable TBSONDocument m_scope;
    qint32 m_totalLength = 0;
};

class TBSONIntItem : public TBSONItem
{
public:
    explicit TBSONIntItem(qint32 value = 0) : TBSONItem(16), m_value(value) {}

    void SetAsInteger(qint32 value) override { m_value = value; }
    qint32 GetAsInteger() const override { return m_value; }
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

protected:
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override { return 4; }

private:
    qint32 m_value;
};

class TBSONInt64Item : public TBSONItem
{
public:
    explicit TBSONInt64Item(qint64 value = 0) : TBSONItem(18), m_value(value) {}

    void SetAsInt64(qint64 value) override { m_value = value; }
    qint64 GetAsInt64() const override { return m_value; }
    void SetAsInteger(qint32 value) override { m_value = value; }
    // ERangeError when the value does not fit in 32 bits.
    qint32 GetAsInteger() const override;
    std::unique_ptr<TBSONItem> Clone() const override;
    QString ToString() const override;

protected:
    void readValue(xp::BsonReader &reader) override;
    void writeValue(xp::BsonWriter &writer) const override;
    qint32 valueSize() const override { return 8; }

private:
    qint64 m_value;
};

namespace xp {

// Writes a BSON document straight into one buffer, element by element: no
// element objects, no allocation per value. This is the way to encode;
// TBSONDocument is for documents read or edited as a whole. Documents and
// arrays are opened and closed in order; each length is patched in when it
// closes. Names and texts are UTF-8 bytes as they travel.
class BsonBuilder
{
public:
    // Opens the top document; reserve is a first guess of the whole size.
    explicit BsonBuilder(qsizetype reserve = 256);
    // Writes into the memory of an earlier document, so that long documents
    // written again and again do not touch fresh memory each time.
    explicit BsonBuilder(QByteArray reuse);

    // Drops what was written and opens a new top document, keeping the memory.
    void clear();

    void appendDouble(std::string_view name, double value)
    {
        char *p = element(1, name, 8);
        put64(p, std::bit_cast<quint64>(value));
    }
    void appendString(std::string_view name, std::string_view utf8) { appendText(2, name, utf8); }
    void appendString(std::string_view name, const QString &text);
    void beginDocument(std::string_view name) { beginNested(3, name); }
    void beginArray(std::string_view name) { beginNested(4, name); }
    // Closes the innermost open document or array.
    void end();
    void appendBinary(std::string_view name, const void *data, qsizetype size, quint8 subtype = 0)
    {
        char *p = element(5, name, 5 + size);
        put32(p, quint32(size));
        p[4] = char(subtype);
        if (size > 0)
            std::memcpy(p + 5, data, size_t(size));
    }
    // A binary element of size bytes that the caller fills in at the place returned.
    char *appendBinarySpace(std::string_view name, qsizetype size, quint8 subtype = 0)
    {
        char *p = element(5, name, 5 + size);
        put32(p, quint32(size));
        p[4] = char(subtype);
        return p + 5;
    }
    void appendObjectID(std::string_view name, const TBSONObjectID &id)
    {
        std::memcpy(element(7, name, 12), id.data(), 12);
    }
    void appendBoolean(std::string_view name, bool value) { *element(8, name, 1) = value ? 1 : 0; }
    // Milliseconds since 1970-01-01 00:00 of a wall-clock value, as they are.
    void appendDateTime(std::string_view name, qint64 msecs) { put64(element(9, name, 8), quint64(msecs)); }
    // As TBSONDatetimeItem writes it: whole seconds, no value at all as the
    // zero date 1899-12-30.
    void appendDateTime(std::string_view name, const QDateTime &value);
    void appendNull(std::string_view name) { element(10, name, 0); }
    void appendRegEx(std::string_view name, std::string_view pattern, std::string_view options);
    void appendDBRef(std::string_view name, std::string_view ns, const TBSONObjectID &id)
    {
        appendText(12, name, ns, 12);
        std::memcpy(m_data + m_size - 12, id.data(), 12);
    }
    void appendCode(std::string_view name, std::string_view code) { appendText(13, name, code); }
    void appendSymbol(std::string_view name, std::string_view text) { appendText(14, name, text); }
    // Code with a scope: the scope's elements follow, then end().
    void beginCodeWithScope(std::string_view name, std::string_view code);
    void appendInt32(std::string_view name, qint32 value) { put32(element(16, name, 4), quint32(value)); }
    void appendInt64(std::string_view name, qint64 value) { put64(element(18, name, 8), quint64(value)); }
    void appendMinKey(std::string_view name) { element(255, name, 0); }
    void appendMaxKey(std::string_view name) { element(127, name, 0); }

    qsizetype size() const { return m_size; }
    // The bytes written so far (lengths of open documents not yet in place).
    const char *data() const { return m_data; }
    // Closes what is still open and hands over the bytes; the builder then
    // holds a new empty document.
    QByteArray finish();

    // The decimal name of an array element.
    class Index
    {
    public:
        explicit Index(quint32 i)
        {
            char *p = m_digits + sizeof m_digits;
            do {
                *--p = char('0' + i % 10);
                i /= 10;
            } while (i);
            m_begin = p;
        }
        operator std::string_view() const
        {
            return std::string_view(m_begin, size_t(m_digits + sizeof m_digits - m_begin));
        }

    private:
        char m_digits[10];
        const char *m_begin;
    };

private:
    // Room for kind, name and n value bytes; returns where the value goes.
    char *element(quint8 kind, std::string_view name, qsizetype n)
    {
        const qsizetype need = qsizetype(name.size()) + 2 + n;
        if (m_capacity - m_size < need)
            grow(need);
        char *p = m_data + m_size;
        p[0] = char(kind);
        std::memcpy(p + 1, name.data(), name.size());
        p[1 + name.size()] = 0;
        m_size += need;
        return p + 2 + name.size();
    }
    // A length-prefixed text, and extra bytes after it left to the caller.
    void appendText(quint8 kind, std::string_view name, std::string_view text, qsizetype extra = 0)
    {
        char *p = element(kind, name, 5 + qsizetype(text.size()) + extra);
        put32(p, quint32(text.size() + 1));
        std::memcpy(p + 4, text.data(), text.size());
        p[4 + text.size()] = 0;
    }
    void beginNested(quint8 kind, std::string_view name)
    {
        element(kind, name, 4);
        m_open.append(m_size - 4);
    }
    void grow(qsizetype need);
    static void put32(char *p, quint32 v)
    {
        v = qToLittleEndian(v);
        std::memcpy(p, &v, 4);
    }
    static void put64(char *p, quint64 v)
    {
        v = qToLittleEndian(v);
        std::memcpy(p, &v, 8);
    }

    QByteArray m_bytes;
    char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    // Where the length of each open document sits, the top one first. Code
    // with a scope opens two: its total length (kept as ~offset), then the
    // scope's; closing the scope closes both.
    QVarLengthArray<qsizetype, 32> m_open;
};

} // namespace xp
