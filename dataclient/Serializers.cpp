#include "Serializers.h"

#include "BSON.h"
#include "BsonReader.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Streams.h"
#include "Utf8.h"
#include "Variants.h"

#include <QDate>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

// --- TDictionarySV

int TDictionarySV::indexOf(const QString &name) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_names[size_t(i)] == name)
            return i;
    }
    return -1;
}

void TDictionarySV::Add(const QString &name, const QVariant &value)
{
    if (m_count >= Capacity)
        throw ERangeError(QStringLiteral("only 32 entries supported"));
    m_names[size_t(m_count)] = name;
    m_values[size_t(m_count)] = value;
    ++m_count;
}

void TDictionarySV::SetValue(const QString &name, const QVariant &value)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_values[size_t(i)] = value;
    else
        Add(name, value);
}

bool TDictionarySV::TryGetValue(const QString &name, QVariant &value) const
{
    const int i = indexOf(name);
    if (i < 0) {
        value = xp::varNull();
        return false;
    }
    value = m_values[size_t(i)];
    return true;
}

QString TDictionarySV::GetName(int index) const
{
    if (index < 0)
        throw ERangeError(QStringLiteral("Name index < 0"));
    if (index >= m_count)
        throw ERangeError(QStringLiteral("Name index >= count"));
    return m_names[size_t(index)];
}

QVariant TDictionarySV::GetValue(int index) const
{
    if (index < 0)
        throw ERangeError(QStringLiteral("Value index < 0"));
    if (index >= m_count)
        throw ERangeError(QStringLiteral("Value index >= count"));
    return m_values[size_t(index)];
}

// --- TDataNode

TDataNode::TDataNode() : m_ownDataSet(std::make_unique<TBufDataset>()), m_dataSet(m_ownDataSet.get()) {}

TDataNode::~TDataNode() = default;

void TDataNode::SetDataSet(TBufDataset *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    m_ownDataSet.reset();
    m_dataSet = dataSet;
}

QVariant TDataNode::GetVar(const QString &name) const
{
    QVariant value;
    if (!Vars.TryGetValue(name, value))
        throw Exception(name);
    return value;
}

QVariant TDataNode::GetVarDef(const QString &name, const QVariant &defaultValue) const
{
    QVariant value;
    return Vars.TryGetValue(name, value) ? value : defaultValue;
}

// --- formats

std::unique_ptr<TDataNode> TBSONFormat::Deserialize(const QByteArray &bytes, bool)
{
    // String columns keep the size "DataStruct" gives; the flag has no effect here.
    if (bytes.isEmpty())
        return nullptr;
    auto node = std::make_unique<TDataNode>();
    TBytesStream stream(bytes);
    DataNodeFromBson(stream, *node);
    return node;
}

void TBSONFormat::Serialize(QByteArray &bytes, TDataNode &node)
{
    bytes = xp::bsonPayloadOf(node);
}

std::unique_ptr<TDataNode> TJSONFormat::Deserialize(const QByteArray &, bool) { return nullptr; }
void TJSONFormat::Serialize(QByteArray &, TDataNode &) {}
std::unique_ptr<TDataNode> TXMLFormat::Deserialize(const QByteArray &, bool) { return nullptr; }
void TXMLFormat::Serialize(QByteArray &, TDataNode &) {}

TDataFormatFactory::TDataFormatFactory(qint32 format) : m_format(format)
{
    switch (format) {
    case dfBSON:
        m_impl = std::make_unique<TBSONFormat>();
        break;
    case dfJSON:
        m_impl = std::make_unique<TJSONFormat>();
        break;
    case dfXML:
        m_impl = std::make_unique<TXMLFormat>();
        break;
    default:
        throw DataFormatException(nullptr);
    }
}

TDataFormatFactory::~TDataFormatFactory() = default;

std::unique_ptr<TDataNode> TDataFormatFactory::Deserialize(const QByteArray &bytes, bool fitStrings)
{
    if (bytes.isEmpty())
        return nullptr;
    try {
        return m_impl->Deserialize(bytes, fitStrings);
    } catch (...) {
        throw DeserializationException(std::shared_ptr<Exception>(xp::currentException()));
    }
}

void TDataFormatFactory::Serialize(QByteArray &bytes, TDataNode *node)
{
    bytes.clear();
    if (!node)
        return;
    try {
        m_impl->Serialize(bytes, *node);
    } catch (...) {
        throw SerializationException(std::shared_ptr<Exception>(xp::currentException()));
    }
}

// --- writing

namespace {

enum : quint8 {
    KindDouble = 1,
    KindString = 2,
    KindDocument = 3,
    KindArray = 4,
    KindBinary = 5,
    KindBoolean = 8,
    KindDateTime = 9,
    KindNull = 10,
    KindInt32 = 16,
    KindInt64 = 18,
};

// Writes what a variable travels as (b null: only tells); false for the
// values that stay out.
bool appendVariable(xp::BsonBuilder *b, std::string_view name, const QVariant &value)
{
    if (!value.isValid() || xp::varIsNull(value))
        return false;
    switch (value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        if (b)
            b->appendInt32(name, qint32(value.toLongLong()));
        return true;
    case QMetaType::Float:
    case QMetaType::Double:
        if (b)
            b->appendDouble(name, value.toDouble());
        return true;
    case QMetaType::QDateTime:
        if (b)
            b->appendDateTime(name, value.toDateTime());
        return true;
    case QMetaType::QDate:
        if (b)
            b->appendDateTime(name, xp::naiveDateTime(value.toDate()));
        return true;
    case QMetaType::QString:
        if (b)
            b->appendString(name, value.toString());
        return true;
    case QMetaType::Bool:
        if (b)
            b->appendBoolean(name, value.toBool());
        return true;
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        if (b)
            b->appendInt64(name, value.toLongLong());
        return true;
    default:
        return false; // byte arrays, lists and everything else stay out
    }
}

bool fieldTravels(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftBytes:
    case ftVarBytes:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
    case ftOraClob:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

void appendField(xp::BsonBuilder &b, std::string_view name, TBufDataset &table, TField &field)
{
    // A cleared value travels as null, not as the type's empty value (a
    // cleared date would otherwise come back as 1899-12-30).
    if (field.IsNull()) {
        b.appendNull(name);
        return;
    }
    switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
        b.appendInt32(name, field.AsInteger());
        break;
    case ftBoolean:
        b.appendBoolean(name, field.AsBoolean());
        break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        b.appendDouble(name, field.AsFloat());
        break;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        b.appendDateTime(name, field.AsDateTime());
        break;
    case ftBytes:
    case ftVarBytes:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary: {
        const QByteArray bytes = field.AsBytes();
        b.appendBinary(name, bytes.constData(), bytes.size());
        break;
    }
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
    case ftOraClob: {
        auto blob = table.CreateBlobStream(&field, TBlobStreamMode::bmRead);
        blob->SetPosition(0);
        QByteArray bytes(blob->Size(), Qt::Uninitialized);
        blob->ReadBuffer(bytes.data(), bytes.size());
        b.appendBinary(name, bytes.constData(), bytes.size());
        break;
    }
    case ftLargeint:
        b.appendInt64(name, field.AsLargeInt());
        break;
    default:
        b.appendString(name, field.AsString());
        break;
    }
}

// The elements of a payload document in writing order, each from the last
// of the sources sharing its name: a name met again takes the place of the
// first (the values of a BSON document are looked up by name).
template <typename Source> struct Slot
{
    QByteArray name;
    Source source;
};

template <typename Source> void placeByName(std::vector<Slot<Source>> &placed, const QString &name, Source source)
{
    const QByteArray utf8 = name.toUtf8();
    for (Slot<Source> &s : placed) {
        if (s.name == utf8) {
            s.source = source;
            return;
        }
    }
    placed.push_back({utf8, source});
}

std::string_view viewOf(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

} // namespace

void BsonFromDataNode(TDataNode &node, TStream &stream)
{
    const QByteArray bytes = xp::bsonPayloadOf(node);
    stream.WriteBuffer(bytes.constData(), bytes.size());
}

QByteArray xp::bsonPayloadOf(TDataNode &node)
{
    TBufDataset &table = *node.DataSet();
    if (node.Vars.Count() == 0 && (!table.Active() || table.IsEmpty()))
        return QByteArray();

    std::vector<Slot<int>> vars;
    for (int i = 0; i < node.Vars.Count(); ++i) {
        if (appendVariable(nullptr, {}, node.Vars.GetValue(i)))
            placeByName(vars, node.Vars.GetName(i), i);
    }
    std::vector<Slot<TField *>> fields;
    if (table.Active()) {
        for (int f = 0; f < table.FieldCount(); ++f) {
            TField *field = table.Fields()[f];
            if (fieldTravels(field->DataType()))
                placeByName(fields, field->FieldName(), field);
        }
    }

    xp::BsonBuilder b(1024);
    b.beginDocument("Vars");
    for (const Slot<int> &v : vars)
        appendVariable(&b, viewOf(v.name), node.Vars.GetValue(v.source));
    b.end();
    b.beginArray("DataStruct");
    b.end();
    b.beginArray("Data");
    if (table.Active()) {
        quint32 rowIndex = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            b.beginDocument(xp::BsonBuilder::Index(rowIndex++));
            for (const Slot<TField *> &f : fields)
                appendField(b, viewOf(f.name), table, *f.source);
            b.end();
        }
    }
    b.end();
    return b.finish();
}

// --- reading

namespace xp {

bool payloadColumnType(qint32 elementType, qint32 size, TFieldType &fieldType, int &fieldSize)
{
    fieldSize = 0;
    switch (elementType) {
    case etFloat:
        fieldType = ftFloat;
        return true;
    case etString: {
        // Above 4090 characters, or negative, the column is a memo.
        const qint32 s = size > 4090 ? -1 : size == 0 ? 1 : size;
        if (s < 0) {
            fieldType = ftMemo;
        } else {
            fieldType = ftString;
            fieldSize = s * 2 + 2;
        }
        return true;
    }
    case etBinary:
        fieldType = ftBlob;
        return true;
    case etBoolean:
        fieldType = ftBoolean;
        return true;
    case etDateTime:
        fieldType = ftDateTime;
        return true;
    case etInt32:
        fieldType = ftInteger;
        return true;
    case etInt64:
        fieldType = ftLargeint;
        return true;
    default:
        return false;
    }
}

} // namespace xp

namespace {

// The payload is read straight from its bytes, without building a document:
// answers of many rows spend most of their decoding time there otherwise.
// A first pass checks the whole payload exactly as the BSON unit reads it
// (same errors, same order, same nesting limit), so that a malformed payload
// fails the same way before anything is set; the second pass then converts.
class PayloadReader : public xp::BsonReader
{
public:
    using BsonReader::BsonReader;

    // Checks one document (its length already ahead) and returns its element
    // count; at the top level also where "Vars", "DataStruct" and "Data" first
    // are, and where each row document of that "Data" starts.
    int checkDocument(const char **top = nullptr, quint8 *topKinds = nullptr,
                      std::vector<const char *> *rows = nullptr, int *dataCount = nullptr)
    {
        enter();
        if (left() < 4)
            throw Exception(QStringLiteral("_ReadDocument: cannot read length"));
        fixed<qint32>(); // not trusted: the document ends at its zero kind byte
        int count = 0;
        for (;;) {
            if (left() < 1)
                throw Exception(QStringLiteral("_ReadDocument: missing terminating zero"));
            const quint8 kind = byte();
            if (kind == 0)
                break;
            const std::string_view name = cstring("_ReadDocument: element name not terminated");
            bool counted = false;
            if (top) {
                for (int i = 0; i < 3; ++i) {
                    if (!top[i] && name == TopNames[i]) {
                        top[i] = pos();
                        topKinds[i] = kind;
                        if (i == 2 && kind == 4) {
                            *dataCount = checkRows(*rows);
                            counted = true;
                        }
                    }
                }
            }
            if (!counted)
                checkValue(kind);
            ++count;
        }
        leave();
        return count;
    }

    // checkDocument for the "Data" array, noting its row documents.
    int checkRows(std::vector<const char *> &rows)
    {
        enter();
        if (left() < 4)
            throw Exception(QStringLiteral("_ReadDocument: cannot read length"));
        const qint64 length = fixed<qint32>();
        int count = 0;
        // Rows are rarely under 16 bytes: a fair first guess of their number.
        rows.reserve(size_t(std::clamp<qint64>(std::min(length, left()) / 64, 0, 1 << 20)));
        for (;;) {
            if (left() < 1)
                throw Exception(QStringLiteral("_ReadDocument: missing terminating zero"));
            const quint8 kind = byte();
            if (kind == 0)
                break;
            cstring("_ReadDocument: element name not terminated");
            if (kind == KindDocument)
                rows.push_back(pos());
            checkValue(kind);
            ++count;
        }
        leave();
        return count;
    }

    void checkValue(quint8 kind)
    {
        switch (kind) {
        case 1: case 9: case 18: skip(8); break;
        case 2: case 13: case 14: string(); break;
        case 3: case 4: checkDocument(); break;
        case 5: binary(); break;
        case 7: skip(12); break;
        case 8: skip(1); break;
        case 10: case 127: case 255: break;
        case 11:
            cstring("_ReadRegEx: pattern not terminated");
            cstring("_ReadRegEx: options not terminated");
            break;
        case 12: string(); skip(12); break;
        case 15: fixed<qint32>(); string(); checkDocument(); break;
        case 16: skip(4); break;
        default: throw EBSONException(QStringLiteral("Unimplemented element handler %1").arg(kind));
        }
    }

    static constexpr std::string_view TopNames[3] = {"Vars", "DataStruct", "Data"};
};

// One element of a checked document.
struct Element
{
    const char *start; // the kind byte
    quint8 kind;
    std::string_view name;
    const char *value;
};

// Walks the elements of a document that has passed the check.
class ElementCursor
{
public:
    ElementCursor(const char *document, const char *end) : m_reader(document, end - document), m_end(end)
    {
        m_reader.fixed<qint32>();
    }

    bool next(Element &e)
    {
        if (m_current.kind != 0) {
            m_reader.seek(m_current.value);
            m_reader.checkValue(m_current.kind);
        }
        e.start = m_reader.pos();
        e.kind = m_reader.byte();
        if (e.kind == 0)
            return false;
        e.name = m_reader.cstring("");
        e.value = m_reader.pos();
        m_current = e;
        return true;
    }
    // A reader at the current element's value.
    PayloadReader value() const { return PayloadReader(m_current.value, m_end - m_current.value); }
    // Just past the current element's value.
    const char *valueEnd() const
    {
        PayloadReader r = value();
        r.checkValue(m_current.kind);
        return r.pos();
    }

private:
    PayloadReader m_reader;
    const char *m_end;
    Element m_current{nullptr, 0, {}, nullptr};
};

// Whole seconds of a millisecond count, an exact half to the even second,
// and back to milliseconds: the value the BSON unit reads for a datetime.
qint64 readDateTimeMSecs(qint64 msecs)
{
    qint64 q = msecs / 1000;
    qint64 r = msecs % 1000;
    if (r < 0) {
        --q;
        r += 1000;
    }
    const qint64 odd = q & 1;
    const qint64 seconds = q - odd + qint64(std::nearbyint(double(odd) + double(r) / 1000.0));
    constexpr qint64 Limit = std::numeric_limits<qint64>::max() / 1000;
    return std::clamp(seconds, -Limit, Limit) * 1000;
}

QString fromUtf8(std::string_view s)
{
    return xp::utf8ToQString(s.data(), qsizetype(s.size()));
}

// The value an element sets into a column, as the BSON unit's accessors give
// it; false for kinds that set nothing. The element's value is consumed.
bool elementValue(quint8 kind, PayloadReader &r, const QVariant &null, QVariant &value)
{
    switch (kind) {
    case KindDouble:
        value = std::bit_cast<double>(r.fixed<quint64>());
        return true;
    case KindString:
        value = fromUtf8(r.string());
        return true;
    case KindBinary: {
        const std::string_view b = r.binary();
        value = QByteArray(b.data(), qsizetype(b.size()));
        return true;
    }
    case KindBoolean:
        value = r.byte() == 1;
        return true;
    case KindDateTime:
        value = xp::naiveFromMSecsSinceEpoch(readDateTimeMSecs(r.fixed<qint64>()));
        return true;
    case KindNull:
        value = null;
        return true;
    case KindInt32:
        value = r.fixed<qint32>();
        return true;
    case KindInt64:
        value = qlonglong(r.fixed<qint64>());
        return true;
    default:
        return false;
    }
}

// The element's value in its diagnostic text form, from the BSON unit's own
// element so that the text is the same as it would show.
QString elementValueText(const Element &e, const char *end)
{
    QByteArray bytes;
    const qint32 length = qint32(4 + (end - e.start) + 1);
    bytes.resize(4);
    qToLittleEndian(length, bytes.data());
    bytes.append(e.start, qsizetype(end - e.start));
    bytes.append('\0');
    TBSONDocument doc;
    TBytesStream stream(bytes);
    doc.ReadStream(stream);
    const QString text = doc.Items(0)->ToString();
    const int colon = text.indexOf(QLatin1String(": "));
    return colon < 0 ? text : text.mid(colon + 2);
}

void readVariables(const char *vars, const char *end, TDataNode &node, const QVariant &null)
{
    ElementCursor cursor(vars, end);
    Element e;
    while (cursor.next(e)) {
        if (e.kind == KindNull)
            continue;
        QVariant value;
        PayloadReader r = cursor.value();
        if (!elementValue(e.kind, r, null, value))
            continue;
        node.Vars.Add(fromUtf8(e.name), value);
    }
}

void readStructure(const char *structure, const char *end, TDataNode &node)
{
    ElementCursor cursor(structure, end);
    Element e;
    while (cursor.next(e)) {
        if (e.kind != KindDocument)
            continue;
        // The first "Name", "Type" and "Size" of the entry count.
        const Element *found[3] = {nullptr, nullptr, nullptr};
        Element fields[3];
        ElementCursor entry(e.value, end);
        Element f;
        while (entry.next(f)) {
            static constexpr std::string_view Names[3] = {"Name", "Type", "Size"};
            for (int i = 0; i < 3; ++i) {
                if (!found[i] && f.name == Names[i]) {
                    fields[i] = f;
                    found[i] = &fields[i];
                }
            }
        }
        auto isInteger = [](const Element *x) { return x && (x->kind == KindInt32 || x->kind == KindInt64); };
        if (!found[0] || found[0]->kind != KindString || !isInteger(found[1]) || !isInteger(found[2]))
            continue;
        auto integerOf = [end](const Element *x) -> qint64 {
            PayloadReader r(x->value, end - x->value);
            return x->kind == KindInt32 ? r.fixed<qint32>() : r.fixed<qint64>();
        };
        PayloadReader nameReader(found[0]->value, end - found[0]->value);
        const QString name = fromUtf8(nameReader.string());
        // The entry keeps the size after the size rule; numbers beyond 32 bits
        // are clamped rather than cut, so that they cannot turn into small ones.
        const qint64 t = integerOf(found[1]);
        const qint64 raw = integerOf(found[2]);
        const qint64 s = raw > 4090 ? -1 : raw == 0 ? 1 : raw;
        node.ElementTypes.Add({name, qint32(std::clamp<qint64>(t, INT32_MIN, INT32_MAX)),
                               qint32(std::clamp<qint64>(s, INT32_MIN, INT32_MAX))});
    }
    TBufDataset &table = *node.DataSet();
    int defined = 0;
    for (int i = 0; i < node.ElementTypes.Count(); ++i) {
        const TElementType &t = node.ElementTypes[i];
        TFieldType type;
        int size;
        if (xp::payloadColumnType(t.DataType, t.Size, type, size)) {
            table.FieldDefs().Add(t.Name, type, size);
            ++defined;
        }
    }
    table.MergeChangeLog();
    if (defined > 0)
        table.CreateDataset();
}

// Text columns repeat values a lot (group names, kinds, places): the texts
// of one column made lately are kept by their bytes and shared. A column
// whose values hardly ever repeat stops looking after a while.
class TextCache
{
public:
    QString get(std::string_view utf8)
    {
        if (m_off)
            return fromUtf8(utf8);
        Slot &slot = m_slots[hashOf(utf8) & (Slots - 1)];
        if (slot.size == utf8.size() && slot.bytes && std::memcmp(slot.bytes, utf8.data(), utf8.size()) == 0) {
            ++m_hits;
            return slot.text;
        }
        QString text = fromUtf8(utf8);
        slot.bytes = utf8.data();
        slot.size = utf8.size();
        slot.text = text;
        if (++m_lookups == Trial && m_hits < Trial / 8) {
            m_off = true;
            m_slots = {};
        }
        return text;
    }

private:
    static constexpr size_t Slots = 512;
    static constexpr quint32 Trial = 4096;

    // The bytes point into the payload, which outlives the decode.
    struct Slot
    {
        const char *bytes = nullptr;
        size_t size = 0;
        QString text;
    };

    static quint32 hashOf(std::string_view s)
    {
        quint64 h = 0x9E3779B97F4A7C15ULL ^ s.size();
        const char *p = s.data();
        size_t n = s.size();
        for (; n >= 8; p += 8, n -= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
        }
        quint64 w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
        return quint32(h >> 32);
    }

    std::array<Slot, Slots> m_slots{};
    quint32 m_lookups = 0;
    quint32 m_hits = 0;
    bool m_off = false;
};

// What every row decoder reads: the columns and their names as they travel.
struct RowColumns
{
    TBufDataset *table = nullptr;
    std::vector<const TField *> fields;
    std::vector<std::string> utf8Names;
    const char *end = nullptr; // of the checked payload
    QVariant null;
};

// Converts row documents (already checked) into column values. One decoder
// per thread: it keeps its own caches.
class RowDecoder
{
public:
    explicit RowDecoder(const RowColumns &columns) : m_c(columns), m_texts(columns.fields.size()) {}

    // Rows [from, to) of starts into out, in order; stops early when stop()
    // turns true.
    template <typename Stop>
    void decode(const std::vector<const char *> &starts, size_t from, size_t to,
                std::vector<std::vector<QVariant>> &out, Stop &&stop)
    {
        out.resize(to - from);
        for (size_t i = from; i < to; ++i) {
            if ((i - from) % 1024 == 1023 && stop())
                return;
            decodeRow(starts[i], out[i - from]);
        }
    }

private:
    void decodeRow(const char *start, std::vector<QVariant> &values)
    {
        const int fieldCount = int(m_c.fields.size());
        // Columns the row does not set are Null.
        values.assign(size_t(fieldCount), m_c.null);
        PayloadReader r(start, m_c.end - start);
        r.fixed<qint32>();
        for (int j = 0;; ++j) {
            Element e;
            e.start = r.pos();
            e.kind = r.byte();
            if (e.kind == 0)
                break;
            e.name = r.cstring("");
            e.value = r.pos();
            int index;
            if (j < fieldCount && e.name == m_c.utf8Names[size_t(j)])
                index = j;
            else
                index = lookUp(e.name);
            if (index < 0) {
                r.checkValue(e.kind);
                continue;
            }
            try {
                bool sets = false;
                QVariant value = columnValue(index, e.kind, r, sets);
                if (sets) {
                    values[size_t(index)] = std::move(value);
                } else {
                    r.seek(e.value);
                    r.checkValue(e.kind);
                }
            } catch (const Exception &x) {
                PayloadReader v(e.value, m_c.end - e.value);
                v.checkValue(e.kind);
                throw DeserializationException(DeserializationException::PlainMessage{},
                                               QStringLiteral("SET FIELD[%1]={%2}::%3 ERROR(%4)={%5}")
                                                   .arg(fromUtf8(e.name), elementValueText(e, v.pos()))
                                                   .arg(e.kind)
                                                   .arg(x.className(), x.message()));
            }
        }
    }

    // Names found by lookup, for rows whose order differs from the columns'.
    int lookUp(std::string_view name)
    {
        auto it = m_lookedUp.find(std::string(name));
        if (it == m_lookedUp.end()) {
            const TField *f = m_c.table->FindField(fromUtf8(name));
            it = m_lookedUp.emplace(std::string(name), f ? f->Index() : -1).first;
        }
        return it->second;
    }

    // Converts one element into what its column stores. The usual pairs (the
    // column type the element kind defines) are made directly; everything
    // else goes through the field's own conversion, which also raises the
    // refusals. sets false: the kind sets nothing, and its value may not
    // have been consumed.
    QVariant columnValue(int index, quint8 kind, PayloadReader &r, bool &sets)
    {
        sets = true;
        const TField &field = *m_c.fields[size_t(index)];
        const TFieldType type = field.DataType();
        switch (kind) {
        case KindInt32:
            if (type == ftInteger)
                return QVariant(int(r.fixed<qint32>()));
            if (type == ftLargeint)
                return QVariant(qlonglong(r.fixed<qint32>()));
            break;
        case KindInt64:
            if (type == ftLargeint)
                return QVariant(qlonglong(r.fixed<qint64>()));
            break;
        case KindDouble:
            if (type == ftFloat)
                return QVariant(std::bit_cast<double>(r.fixed<quint64>()));
            break;
        case KindString:
            if (type == ftString || type == ftMemo)
                return QVariant(m_texts[size_t(index)].get(r.string()));
            break;
        case KindBoolean:
            if (type == ftBoolean)
                return QVariant(r.byte() == 1);
            break;
        case KindDateTime:
            if (type == ftDateTime) {
                const QDateTime dt = xp::naiveFromMSecsSinceEpoch(readDateTimeMSecs(r.fixed<qint64>()));
                if (dt.isValid())
                    return QVariant(dt);
                return field.ConvertValue(QVariant(dt));
            }
            break;
        case KindNull:
            return m_c.null;
        default:
            break;
        }
        QVariant value;
        if (!elementValue(kind, r, m_c.null, value)) {
            sets = false;
            return QVariant();
        }
        return field.ConvertValue(value);
    }

    const RowColumns &m_c;
    std::vector<TextCache> m_texts;
    std::unordered_map<std::string, int> m_lookedUp;
};

// Threads for one answer's rows: large answers are converted in pieces side
// by side, since making a million values is most of a large query's time.
int rowThreads(size_t rows, size_t fieldCount)
{
    constexpr size_t ValuesPerThread = 100000;
    const size_t byWork = rows * std::max<size_t>(fieldCount, 1) / ValuesPerThread;
    const int cores = std::max(1, QThread::idealThreadCount());
    return int(std::clamp<size_t>(byWork, 1, size_t(std::min(cores, 8))));
}

void readRows(const char *end, int elementCount, const std::vector<const char *> &starts, TDataNode &node,
              const QVariant &null)
{
    if (elementCount == 0)
        return;
    TBufDataset &table = *node.DataSet();
    if (!table.Active())
        throw EDatabaseError(QStringLiteral("Dataset not active"));
    RowColumns columns;
    columns.table = &table;
    columns.end = end;
    columns.null = null;
    const int fieldCount = table.FieldCount();
    for (int f = 0; f < fieldCount; ++f) {
        columns.fields.push_back(table.Fields()[f]);
        columns.utf8Names.push_back(table.Fields()[f]->FieldName().toStdString());
    }

    const size_t n = starts.size();
    const int threadCount = rowThreads(n, size_t(fieldCount));
    // The rows go in chunks that each thread takes in turn as it gets to
    // them, so that a thread the machine keeps waiting does not hold up the
    // rest. The first failure in row order is the one reported, as a decode
    // in one go would: a chunk is skipped or stopped early only once an
    // earlier chunk has failed.
    const size_t chunkRows = threadCount == 1 ? std::max<size_t>(n, 1)
                                               : std::max<size_t>(512, n / (size_t(threadCount) * 8));
    const size_t chunks = (n + chunkRows - 1) / chunkRows;
    std::vector<std::exception_ptr> failures(chunks);
    std::atomic<size_t> firstFailed{chunks};
    std::atomic<size_t> nextChunk{0};
    // Each chunk fills rows of its own, so that the memory they take is first
    // touched by the threads that convert them.
    std::vector<std::vector<std::vector<QVariant>>> rows(chunks);
    auto work = [&] {
        std::optional<RowDecoder> decoder;
        for (;;) {
            const size_t k = nextChunk.fetch_add(1);
            if (k >= chunks)
                return;
            if (firstFailed.load(std::memory_order_relaxed) < k)
                continue;
            try {
                if (!decoder)
                    decoder.emplace(columns);
                decoder->decode(starts, k * chunkRows, std::min(n, (k + 1) * chunkRows), rows[k],
                                [&] { return firstFailed.load(std::memory_order_relaxed) < k; });
            } catch (...) {
                failures[k] = std::current_exception();
                size_t seen = firstFailed.load();
                while (k < seen && !firstFailed.compare_exchange_weak(seen, k)) {
                }
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < threadCount; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error &) {
            break; // no more threads to be had: the others take the chunks
        }
    }
    // Made while the other threads convert.
    std::vector<std::vector<QVariant>> loaded(n);
    work();
    for (std::thread &t : threads)
        t.join();
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    auto to = loaded.begin();
    for (auto &chunk : rows)
        to = std::move(chunk.begin(), chunk.end(), to);
    rows.clear();
    table.AppendRows(std::move(loaded));
    table.MergeChangeLog();
}

} // namespace

void DataNodeFromBson(TStream &stream, TDataNode &node)
{
    try {
        xp::TStreamSpan bytes(stream);
        const char *end = bytes.data() + bytes.size();
        const char *top[3] = {nullptr, nullptr, nullptr};
        quint8 kinds[3] = {0, 0, 0};
        std::vector<const char *> rows;
        int dataCount = 0;
        {
            PayloadReader check(bytes.data(), bytes.size());
            try {
                check.checkDocument(top, kinds, &rows, &dataCount);
            } catch (...) {
                bytes.setConsumed(check.consumed());
                throw;
            }
            bytes.setConsumed(check.consumed());
            end = check.pos();
        }
        const QVariant null = xp::varNull();
        if (top[0] && kinds[0] == KindDocument)
            readVariables(top[0], end, node, null);
        if (top[1] && kinds[1] == KindArray)
            readStructure(top[1], end, node);
        if (top[2] && kinds[2] == KindArray)
            readRows(end, dataCount, rows, node, null);
    } catch (...) {
        const std::shared_ptr<Exception> origin(xp::currentException());
        throw CommandException(origin, 201, origin->message());
    }
}

// --- xp::IncomingPayload

namespace {

// Thrown inside the early decode when it is told to stop.
struct EarlyStop
{
};

class EarlyDecode final : public xp::IncomingPayload
{
public:
    // Rows are handed to the converting threads in pieces of this many.
    static constexpr size_t ChunkRows = 1024;

    struct Chunk
    {
        std::vector<const char *> starts;
        std::vector<std::vector<QVariant>> rows;
    };

    EarlyDecode(const char *d, qint64 n) : data(d), size(n) {}

    const char *const data;
    const qint64 size;
    QByteArray kept;

    std::mutex lock;
    // Separate waits, so that a batch of bytes wakes only the checking
    // thread and a checked piece of rows only one converting thread.
    std::condition_variable bytesCame, rowsCame, ended;
    // What the checking thread last saw of available (its own).
    qint64 have = 0;
    // Guarded by lock.
    qint64 available = 0;
    qint64 wanted = 0; // what the checking thread waits for
    bool stopping = false;
    bool failed = false;
    bool rowsDone = false;
    bool finished = false;
    std::deque<Chunk> chunks;
    size_t published = 0;
    size_t nextChunk = 0;
    // Read by the converting threads between chunks.
    std::atomic<bool> quit{false};

    std::unique_ptr<TDataNode> node;
    RowColumns columns;
    std::vector<std::thread> workers;
    std::thread checker;

    // Waits until the bytes up to offset end (at most the whole payload) are
    // in; returns how many are.
    qint64 waitFor(qint64 end)
    {
        end = std::min(end, size);
        if (end <= have)
            return have;
        std::unique_lock l(lock);
        wanted = end;
        bytesCame.wait(l, [&] { return stopping || failed || available >= end; });
        if (stopping || failed)
            throw EarlyStop{};
        have = available;
        return have;
    }

    // Runs step on a reader over the bytes that are in, from at, inside depth open
    // documents; a step that fails short of the payload's end runs again over
    // more bytes. A success on fewer bytes is the same success on all of them.
    template <typename F> const char *unit(const char *at, int depth, qint64 want, F &&step)
    {
        qint64 need = std::max<qint64>(want, at - data + 1);
        for (;;) {
            const qint64 got = waitFor(need);
            PayloadReader r(at, data + got - at);
            for (int d = 0; d < depth; ++d)
                r.enter();
            try {
                step(r);
                return r.pos();
            } catch (const Exception &) {
                if (got >= size)
                    throw;
                need = got + 1;
            }
        }
    }

    // The kind and name of the element at p (kind 0 ends the document);
    // returns where its value begins.
    const char *elementHead(const char *p, int depth, quint8 &kind)
    {
        return unit(p, depth, 0, [&](PayloadReader &r) {
            if (r.left() < 1)
                throw Exception(QString());
            kind = r.byte();
            if (kind != 0)
                r.cstring("");
        });
    }

    // Checks the value of the given kind at v; returns where it ends.
    const char *valueEnd(const char *v, int depth, quint8 kind)
    {
        return unit(v, depth, v - data + lengthHint(v, kind), [&](PayloadReader &r) { r.checkValue(kind); });
    }

    // The declared length at p, as a hint of how far a value reaches.
    qint64 lengthHint(const char *p, quint8 kind)
    {
        if (kind != KindDocument && kind != KindArray && kind != KindString && kind != KindBinary)
            return 0;
        if (waitFor(p - data + 4) < p - data + 4)
            return 0;
        qint32 n;
        std::memcpy(&n, p, 4);
        n = qFromLittleEndian(n);
        return n > 0 ? qint64(n) : 0;
    }

    void publish(std::vector<const char *> &starts)
    {
        // Told to stop while the bytes are all there: no wait would notice.
        if (quit.load(std::memory_order_relaxed))
            throw EarlyStop{};
        if (starts.empty())
            return;
        {
            std::lock_guard l(lock);
            chunks.push_back({std::move(starts), {}});
            ++published;
        }
        starts = {};
        starts.reserve(ChunkRows);
        rowsCame.notify_one();
        if (workers.empty())
            startWorkers();
    }

    void startWorkers()
    {
        const int cores = std::max(1, QThread::idealThreadCount());
        const int n = int(std::clamp<qint64>(size / MinSize, 1, std::max(1, std::min(cores, 8) - 1)));
        for (int t = 0; t < n; ++t) {
            try {
                workers.emplace_back([this] { convert(); });
            } catch (const std::system_error &) {
                break;
            }
        }
        if (workers.empty())
            throw EarlyStop{}; // no thread to convert: the usual decode does it
    }

    void convert()
    {
        std::optional<RowDecoder> decoder;
        for (;;) {
            Chunk *chunk = nullptr;
            {
                std::unique_lock l(lock);
                rowsCame.wait(l, [&] { return stopping || failed || nextChunk < published || rowsDone; });
                if (stopping || failed || nextChunk >= published)
                    return;
                chunk = &chunks[nextChunk++];
            }
            try {
                if (!decoder)
                    decoder.emplace(columns);
                decoder->decode(chunk->starts, 0, chunk->starts.size(), chunk->rows,
                                [this] { return quit.load(std::memory_order_relaxed); });
            } catch (...) {
                giveUp();
                return;
            }
        }
    }

    void giveUp()
    {
        {
            std::lock_guard l(lock);
            failed = true;
        }
        quit.store(true);
        wakeAll();
    }

    void wakeAll()
    {
        bytesCame.notify_all();
        rowsCame.notify_all();
        ended.notify_all();
    }

    // The same walk as PayloadReader::checkDocument at the top level, element
    // by element as the bytes come; the rows of "Data" go to the converting
    // threads as soon as they are checked.
    void decode()
    {
        node = std::make_unique<TDataNode>();
        const char *top[3] = {nullptr, nullptr, nullptr};
        quint8 kinds[3] = {0, 0, 0};
        int dataCount = 0;
        bool structureRead = false;
        const char *p = unit(data, 0, 4, [](PayloadReader &r) {
            if (r.left() < 4)
                throw Exception(QString());
            r.fixed<qint32>();
        });
        for (;;) {
            quint8 kind = 0;
            const char *value = elementHead(p, 1, kind);
            if (kind == 0) {
                p = value;
                break;
            }
            const std::string_view name(p + 1, size_t(value - p - 2));
            int which = -1;
            for (int i = 0; i < 3; ++i) {
                if (!top[i] && name == PayloadReader::TopNames[i]) {
                    top[i] = value;
                    kinds[i] = kind;
                    which = i;
                }
            }
            if (which == 2 && kind == KindArray) {
                // Rows can only be converted once the columns are known.
                if (!structureRead)
                    throw EarlyStop{};
                p = rows(value, dataCount);
                continue;
            }
            p = valueEnd(value, 1, kind);
            if (which == 1 && kind == KindArray) {
                readStructure(value, p, *node);
                structureRead = true;
            }
        }
        const char *end = p;
        {
            std::unique_lock l(lock);
            rowsDone = true;
        }
        rowsCame.notify_all();
        if (top[0] && kinds[0] == KindDocument)
            readVariables(top[0], end, *node, xp::varNull());
        for (std::thread &t : workers)
            t.join();
        workers.clear();
        {
            std::lock_guard l(lock);
            if (failed || stopping)
                throw EarlyStop{};
        }
        if (dataCount == 0)
            return;
        TBufDataset &table = *node->DataSet();
        if (!table.Active())
            throw EarlyStop{};
        size_t total = 0;
        for (const Chunk &c : chunks)
            total += c.rows.size();
        std::vector<std::vector<QVariant>> loaded;
        loaded.reserve(total);
        for (Chunk &c : chunks) {
            if (c.rows.size() != c.starts.size())
                throw EarlyStop{};
            std::move(c.rows.begin(), c.rows.end(), std::back_inserter(loaded));
        }
        chunks.clear();
        table.AppendRows(std::move(loaded));
        table.MergeChangeLog();
    }

    // PayloadReader::checkRows over the "Data" array at value.
    const char *rows(const char *value, int &count)
    {
        const char *p = unit(value, 1, value - data + 4, [](PayloadReader &r) {
            r.enter();
            if (r.left() < 4)
                throw Exception(QString());
            r.fixed<qint32>();
        });
        std::vector<const char *> starts;
        starts.reserve(ChunkRows);
        for (;;) {
            quint8 kind = 0;
            const char *v = elementHead(p, 2, kind);
            if (kind == 0) {
                p = v;
                break;
            }
            if (kind == KindDocument && columns.table == nullptr)
                prepareColumns();
            p = valueEnd(v, 2, kind);
            ++count;
            if (kind == KindDocument) {
                starts.push_back(v);
                if (starts.size() == ChunkRows)
                    publish(starts);
            }
        }
        publish(starts);
        return p;
    }

    void prepareColumns()
    {
        TBufDataset &table = *node->DataSet();
        if (!table.Active())
            throw EarlyStop{};
        columns.table = &table;
        columns.end = data + size;
        columns.null = xp::varNull();
        for (int f = 0; f < table.FieldCount(); ++f) {
            columns.fields.push_back(table.Fields()[f]);
            columns.utf8Names.push_back(table.Fields()[f]->FieldName().toStdString());
        }
    }

    void run()
    {
        try {
            decode();
        } catch (...) {
            giveUp();
        }
        for (std::thread &t : workers)
            t.join();
        workers.clear();
        std::lock_guard l(lock);
        if (failed || stopping)
            node.reset();
        finished = true;
        ended.notify_all();
    }

    void arrived(qint64 bytes) override
    {
        bool wake;
        {
            std::lock_guard l(lock);
            available = std::clamp<qint64>(bytes, available, size);
            wake = available >= wanted;
        }
        if (wake)
            bytesCame.notify_one();
    }

    void stop() override
    {
        {
            std::lock_guard l(lock);
            stopping = true;
        }
        quit.store(true);
        wakeAll();
        if (checker.joinable())
            checker.join();
    }

    void keep(const QByteArray &payload) override { kept = payload; }

    bool covers(const QByteArray &bytes) const override { return bytes.constData() == data && bytes.size() == size; }

    std::unique_ptr<TDataNode> take() override
    {
        {
            std::unique_lock l(lock);
            ended.wait(l, [&] { return finished; });
        }
        if (checker.joinable())
            checker.join();
        return std::move(node);
    }

    ~EarlyDecode() override { stop(); }
};

} // namespace

std::shared_ptr<xp::IncomingPayload> xp::IncomingPayload::start(const char *data, qint64 size)
{
    auto d = std::make_shared<EarlyDecode>(data, size);
    d->checker = std::thread([raw = d.get()] { raw->run(); });
    return d;
}
